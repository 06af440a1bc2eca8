/*
 * Ties one module's editor to its tab page, the editor window and the completion list. Read-only
 * and modified states are combined from the editor, the project and the designer form. For
 * completion, FillCompletionList collects the candidates into CompletionItems, filterCompletion
 * narrows them to what is typed, and painting and accepting find the chosen item through
 * shownRows_. That vector must stay in step with the visible ItemList, since each of its entries
 * is the index in CompletionItems of the row at the same place.
 */
#include "studio/editor/page_module.h"

#include "platform/gui/canvas.h"
#include "platform/gui/status_bar.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/ascii_case.h"
#include <algorithm>

#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/editor_settings.h"

VELKO_CLASS_DEFINE(TPageModule, TTabSheet, nullptr)

TPageModule::TPageModule(TEditorForm* AOwner) : TTabSheet(AOwner), window_(AOwner) {
  SetPageControl(AOwner->PageControl1);
  editor_ = new TZoSynEdit(this, this);
  // The font is set before the editor has a window, which then loads only it.
  editor_->Font()->SetName(EditorSettings().EditorFontName);
  editor_->Font()->SetSize(EditorSettings().EditorFontSize);
  editor_->SetParent(this);
  editor_->SetAlign(alClient);
  editor_->SetBookmarkImages(AOwner->imgBookMarks);
  editor_->SetMarkImages(AOwner->ImageList1);
  editor_->OnStatusChange = [this](TObject*, TSynStatusChanges changes) { statusChanged(changes); };
  editor_->OnOpenDeclaration = [this](const std::string& unit, const std::string& name, int col, int line) {
    openDeclaration(unit, name, col, line);
  };
  editor_->OnBuildModuleCodeMap = [this](const std::string& name) { return window_->BuildModuleCodeMap(name); };
  editor_->SetOptions2(editor_->Options2() + TSynEditorOptions2{eoFoldedCopyPaste});
  // A selection mode other than the four known ones is pasted as normal text, and the paste then
  // goes on.
  editor_->OnPaste = [](TObject*, std::string&, TSynSelectionMode& mode, TTextPoint, TSynCopyPasteAction& action) {
    if (mode != smNormal && mode != smLine && mode != smColumn && mode != smCurrent) mode = smNormal;
    action = scaContinue;
  };
  completion_ = new TSynCompletion(this);
  completion_->SelectedColor = 0xA56D53;
  completion_->Width = 500;
  // Copies the editor's font, so it has to come after the font name and size have been set above.
  completion_->Font()->Assign(editor_->Font());
  completion_->SetEditor(editor_);
  // Opening the list runs this handler, which is how completionKey gets fresh rows after a dot
  // just by calling Execute.
  completion_->OnExecute = [this](TObject*) { FillCompletionList(); };
  completion_->OnSearchPosition = [this](int& position) { filterCompletion(position); };
  completion_->OnPaintItem = [this](const std::string& key, TCanvas* canvas, int x, int y, bool selected, int index) {
    return paintCompletionRow(key, canvas, x, y, selected, index);
  };
  completion_->OnCodeCompletion = [this](std::string& value, const std::string& source, TTextPoint& start,
                                         TTextPoint& end, const std::string& keyChar,
                                         TShiftState) { acceptCompletion(value, source, start, end, keyChar); };
  completion_->OnKeyPrevChar = [this](TObject*) { moveInWord(-1); };
  completion_->OnKeyNextChar = [this](TObject*) { moveInWord(1); };
  completion_->OnUTF8KeyPress = [this](TObject*, std::string& key) { completionKey(key); };
}

TPageModule::~TPageModule() = default;

// Moves the free notification from the old root to the new one, so Notification can drop the
// pointer in time. RootName is a copy and keeps its value after the root has been destroyed.
void TPageModule::SetRoot(TComponent* Value) {
  if (root_) root_->RemoveFreeNotification(this);
  root_ = Value;
  RootName = Value ? Value->Name() : std::string();
  if (Value) Value->FreeNotification(this);
}

void TPageModule::Notification(TComponent* AComponent, TOperation Operation) {
  TTabSheet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, because the same component may be both the root and the host form.
  if (AComponent == root_) root_ = nullptr;
  if (AComponent == HostForm) HostForm = nullptr;
}

bool TPageModule::GetReadOnly() const {
  return (EditorHost().ProjectReadOnly && EditorHost().ProjectReadOnly()) || readOnly_;
}

void TPageModule::SetReadOnly(bool Value) {
  // A read-only project overrides the caller, so even SetReadOnly(false) sets the flag then. It
  // stays set until a later call with false while the project is writable.
  if (EditorHost().ProjectReadOnly && EditorHost().ProjectReadOnly()) Value = true;
  if (Value == readOnly_) return;
  readOnly_ = Value;
  editor_->SetReadOnly(Value);
  window_->ApplyEditorSettings();
}

// The module counts as modified when either its text or its designer form is. SetModified
// therefore writes to both, or clearing one would leave the page modified.
bool TPageModule::GetModified() const {
  if (editor_->Modified()) return true;
  return HostForm && EditorHost().DesignerModified && EditorHost().DesignerModified(HostForm);
}

void TPageModule::SetModified(bool Value) {
  editor_->SetModified(Value);
  if (HostForm && EditorHost().SetDesignerModified) EditorHost().SetDesignerModified(HostForm, Value);
}

void TPageModule::UpdateCaretPanel() {
  window_->StatusBar1->Panels()->Items(0)->SetText("   " + std::to_string(editor_->CaretY()) + " : " +
                                                   std::to_string(editor_->CaretX()));
}

void TPageModule::UpdateInsertPanel() {
  window_->StatusBar1->Panels()->Items(1)->SetText(editor_->InsertMode() ? "ВСТ" : "ЗАМ");
}

void TPageModule::statusChanged(TSynStatusChanges Changes) {
  // The pages share the window's status bar, so a page in the background must not write its caret
  // position there.
  if (window_->ActivePageModule() != this) return;
  if (Changes.Contains(scCaretX) || Changes.Contains(scCaretY)) UpdateCaretPanel();
  if (Changes.Contains(scInsertMode)) UpdateInsertPanel();
}

// Shows a declaration in this page or in another module's page. Names are compared without regard
// to case. If the host cannot open the module, or no page is found for it afterwards, the caret
// stays where it is.
void TPageModule::openDeclaration(const std::string& UnitName, const std::string& LowerName, int Col, int Line) {
  (void)LowerName;
  TPageModule* page = this;
  // A declaration of this module needs no other page.
  if (AsciiLowerCase(UnitName) != AsciiLowerCase(Caption())) {
    if (!EditorHost().OpenModuleByName || !EditorHost().OpenModuleByName(UnitName)) return;
    page = window_->FindPageByName(UnitName);
    if (!page) return;
    window_->PageControl1->SetActivePage(page);
  }
  TZoSynEdit* editor = page->Editor();
  editor->FocusEditor();
  editor->SetCaretXY({Col + 1, Line + 1});
  editor->EnsureCursorPosVisible();
}

// ---- completion ----

namespace {
// Both sides are lowered as UTF-8, so Cyrillic names match in either case too. An empty prefix
// matches every name, and a name shorter than the prefix matches none.
bool startsWithText(const std::string& name, const std::string& prefix) {
  return UTF8LowerCase(name).compare(0, UTF8LowerCase(prefix).size(), UTF8LowerCase(prefix)) == 0;
}
}  // namespace

// Adds one row to all three lists together. A name that does not start with Prefix is not stored
// at all, so filterCompletion cannot bring it back before the next fill.
void TPageModule::AddCompletionItem(int Kind, const std::string& Name, const std::string& Params,
                                    const std::string& TypeText) {
  if (!startsWithText(Name, Prefix)) return;
  CompletionItems.push_back({Name, TCompletionItem{Kind, Params, TypeText}});
  shownRows_.push_back(int(CompletionItems.size()) - 1);
  completion_->ItemList.push_back(Name);
}

void TPageModule::FillCompletionList() {
  CompletionItems.clear();
  shownRows_.clear();
  completion_->ItemList.clear();
  Qualifiers.clear();
  Prefix.clear();
  TCompletionRequest request;
  request.Text = editor_->Text();
  request.Language = Language;
  request.Caret = editor_->CaretXY();
  request.BuildModuleCodeMap = [this](const std::string& name) { return window_->BuildModuleCodeMap(name); };
  request.Compiler = EditorHost().IDECompiler ? EditorHost().IDECompiler() : nullptr;
  request.EnumEngineSymbols = EditorHost().EnumEngineSymbols;
  TCompletionContext context;
  // Rows are added once the prefix is known, so the context is filled first.
  std::vector<std::pair<std::string, TCompletionItem>> rows;
  CollectCompletionRows(request, context,
                        [&](int kind, const std::string& name, const std::string& params, const std::string& type) {
                          rows.push_back({name, TCompletionItem{kind, params, type}});
                        });
  // Must be set before the loop below, because AddCompletionItem filters by it.
  Prefix = context.Prefix;
  Qualifiers = context.Qualifiers;
  for (const auto& [name, item] : rows) AddCompletionItem(item.Kind, name, item.Params, item.TypeText);
}

// Rebuilds the visible rows from the full CompletionItems each time, so deleting a typed character
// brings rows back. With Caption, Clear and Count stored and "co" typed, ItemList holds only Count
// and shownRows_ is {2}. Position becomes -1 when nothing matches.
void TPageModule::filterCompletion(int& Position) {
  std::string typed = completion_->CurrentString();
  // The "@" of an address expression is not part of the name: "@But" is matched as "But".
  if (!typed.empty() && typed[0] == '@') typed.erase(0, 1);
  completion_->ItemList.clear();
  shownRows_.clear();
  for (std::size_t i = 0; i < CompletionItems.size(); ++i)
    if (startsWithText(CompletionItems[i].first, typed)) {
      completion_->ItemList.push_back(CompletionItems[i].first);
      shownRows_.push_back(int(i));
    }
  Position = completion_->ItemList.empty() ? -1 : 0;
}

// Draws the kind tag, the bold name and then the parameters and type, each starting where the
// previous text ended. Returns false for an index that has no row.
bool TPageModule::paintCompletionRow(const std::string& Key, TCanvas* Canvas, int X, int Y, bool Selected, int Index) {
  if (Index < 0 || Index >= int(shownRows_.size())) return false;
  const TCompletionItem& item = CompletionItems[std::size_t(shownRows_[std::size_t(Index)])].second;
  TCompletionTag tag = CompletionTag(item.Kind);
  Canvas->Brush()->SetStyle(bsClear);
  int x = X + 2;
  Canvas->Font()->SetStyle({});
  if (*tag.Text) {
    Canvas->Font()->SetColor(Selected ? tag.Selected : tag.Normal);
    Canvas->TextOut(x, Y, tag.Text);
    x += Canvas->TextWidth(tag.Text);
  }
  Canvas->Font()->SetStyle({fsBold});
  Canvas->Font()->SetColor(Selected ? TColor(0xFFFFFF) : TColor(0));
  Canvas->TextOut(x, Y, Key);
  // Measured while the font is still bold, since the plain style would give a different width and
  // misplace the text that follows.
  x += Canvas->TextWidth(Key);
  Canvas->Font()->SetStyle({});
  std::string rest;
  // Parameters "A: Integer" with type "string" are shown as "(A: Integer): string"; an indexed
  // property gets square brackets instead.
  if (!item.Params.empty()) rest = item.Kind == ckIndexedProperty ? "[" + item.Params + "]" : "(" + item.Params + ")";
  if (!item.TypeText.empty()) rest += ": " + item.TypeText;
  if (!rest.empty()) Canvas->TextOut(x, Y, rest);
  return true;
}

// Completes the text about to be inserted for the chosen row. With no valid row, as when the
// filter left the list empty, Value is not changed.
void TPageModule::acceptCompletion(std::string& Value, const std::string&, TTextPoint& SourceStart,
                                   TTextPoint& SourceEnd, const std::string& KeyChar) {
  int position = completion_->Position();
  if (position < 0 || position >= int(shownRows_.size())) return;
  const TCompletionItem& item = CompletionItems[std::size_t(shownRows_[std::size_t(position)])].second;
  const std::string line = editor_->Line(SourceStart.Y);
  // Columns count from 1, so for a word starting at column 5 this reads column 4. A word at column
  // 1 has nothing before it.
  std::string before = SourceStart.X > 1 ? UTF8Copy(line, SourceStart.X - 1, 1) : std::string();
  std::string after = UTF8Copy(line, SourceEnd.X, 1);
  // A routine's parameters are added as a template: "Foo" becomes "Foo(A: Integer)". They are left
  // out after "@", where only the address is wanted, and when a "(" already follows or is the
  // accepting key, which would double the bracket.
  if (item.Kind == ckIndexedProperty) {
    Value += "[" + item.Params + "]";
  } else if ((item.Kind == ckProcedure || item.Kind == ckFunction) && !item.Params.empty() && before != "@" &&
             after != "(" && KeyChar != "(") {
    Value += "(" + item.Params + ")";
  }
  // The accepting character becomes part of Value, so it lands after any parameters: ";" gives
  // "Foo(A: Integer);".
  if (KeyChar == "." || KeyChar == ";" || KeyChar == "(" || KeyChar == ")") Value += KeyChar;
}

// Lets punctuation accept the selected row. Each key handled here is cleared so that it is not
// typed a second time; other keys pass through unchanged.
void TPageModule::completionKey(std::string& UTF8Key) {
  const std::string key = UTF8Key;
  static const std::string spaced[] = {"=", ":", "+", "-", "*", "/"};
  static const std::string plain[] = {"(", ")", "[", "]"};
  if (key == ".") {
    completion_->Accept(".");
    UTF8Key.clear();
    // The position is read after Accept, because the insertion has moved the caret and the new
    // list belongs at its new place.
    TPoint at = editor_->CaretScreenPos();
    completion_->Execute("", at.X, at.Y);
    return;
  }
  if (std::find(std::begin(spaced), std::end(spaced), key) != std::end(spaced)) {
    completion_->Accept();
    // Operators get a blank on each side: accepting Count with "+" leaves "Count + " in the text.
    editor_->InsertTextAtCaret(" " + key + " ");
    UTF8Key.clear();
    return;
  }
  if (std::find(std::begin(plain), std::end(plain), key) != std::end(plain)) {
    // Accepting by "(" or ")" writes the character itself.
    bool written = key == "(" || key == ")";
    completion_->Accept(written ? key : "");
    // Square brackets are not among the characters acceptCompletion appends, so they are inserted
    // here, after the name is in place.
    if (!written) editor_->InsertTextAtCaret(key);
    UTF8Key.clear();
  }
}

// Moves the caret one step inside the word and takes the text left of it as the new filter string.
// For a word starting at column 5 with the caret at 7, a step of -1 gives column 6 and a string of
// one character. The clamp keeps the caret within the word; outside any word it stays put and the
// string becomes empty.
void TPageModule::moveInWord(int Step) {
  int start = 0, end = 0;
  TTextPoint caret = editor_->CaretXY();
  if (!editor_->WordBoundsAt(caret, start, end)) {
    start = end = caret.X;
  }
  int x = std::clamp(caret.X + Step, start, end);
  editor_->SetCaretXY({x, caret.Y});
  completion_->SetCurrentString(UTF8Copy(editor_->Line(caret.Y), start, x - start));
}
