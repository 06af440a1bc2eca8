/*
 * Shows a modal window in which one SQL property is edited beside a tree of database objects, and
 * fills the same tree in an unshown window when a caller just wants the metadata. Edit and
 * ReadObjects each create a form, point form_ at it and call FillMetadata. The tree is the shared
 * model: statement generation, completion and Objects read names, keys and parameters back from
 * its nodes, whose picture index tells what they are. The form reaches the property editor through
 * propertyEditor_, and generated text comes back through form_.
 */
#include "studio/sqleditor/sql_editor_window.h"

#include <algorithm>
#include <memory>

#include "platform/classes/string_list.h"
#include "platform/editor/syn_completion.h"
#include "platform/editor/syn_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/group_box.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/gui/panel.h"
#include "platform/gui/splitters.h"
#include "platform/gui/tree_view.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/extended_dialect_highlighter.h"

// g++ 12's optimiser pairs the destroying delete of components with the global
// operator new and warns of a mismatch that is not one (the destroying delete
// frees through the global operator delete).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

VELKO_CLASS_DEFINE(TSQLEditForm, TForm, nullptr)

TSQLEditForm* SQLEditForm = nullptr;

// Chooses what the tree lists for a statement kind: a select may read from tables, views and
// procedures, while insert, update, delete and an unknown kind get tables alone.
int MetadataKindsOf(int StatementKind) {
  switch (StatementKind) {
    case skSelectAll:
    case skSelect: return mkTables | mkViews | mkProcedures;
    case skExecProc: return mkProcedures;
    default: return mkTables;
  }
}

namespace {

constexpr int kWindowWidth = 1100;

TPanel* sidePanel(TWinControl* Parent, TComponent* Owner, TAlign Align, int Size) {
  auto* panel = new TPanel(Owner);
  panel->SetParent(Parent);
  panel->SetAlign(Align);
  // Size is the height of a panel docked at the top or bottom and the width of one docked at a
  // side; the alignment decides the other dimension.
  if (Align == alTop || Align == alBottom) panel->SetHeight(Size);
  else panel->SetWidth(Size);
  panel->SetCaption("");
  return panel;
}

TButton* placeButton(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left,
                     TModalResult Result) {
  auto* button = new TButton(Owner);
  button->SetParent(Parent);
  button->SetBounds(Left, 7, 110, 27);
  button->SetCaption(Caption);
  // A result other than mrNone closes the modal window with that answer, so "Generate SQL" passes
  // mrNone and stays open.
  button->ModalResult = Result;
  return button;
}

// The tree's pictures, one colour each: table, view, field, procedure, input
// and output parameter, key field.
void addPicture(TImageList* List, TColor Fill, bool Round) {
  TBitmap bitmap;
  bitmap.SetSize(List->Width(), List->Height());
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, List->Width(), List->Height()});
  canvas->Brush()->SetColor(Fill);
  canvas->Pen()->SetColor(clBlack);
  if (Round) canvas->Ellipse(3, 3, 13, 13);
  else canvas->Rectangle(2, 3, 14, 13);
  // White is the mask colour, so the background filled above turns transparent. A picture whose
  // Fill is white would vanish but for its outline.
  List->AddMasked(&bitmap, clWhite);
}

// The kind label of a completion row and its colours, other rows / selected row.
struct TKindLabel {
  // Padded to seven characters for each kind, so that the names after it line up in a fixed-width
  // font.
  const char* Text;
  TColor Normal;
  TColor Selected;
  bool Coloured;
};

TKindLabel kindLabel(int Kind) {
  switch (Kind) {
    case sckKeyword: return {"SQL    ", 0xFF0000, 0xFFFF, true};
    case sckTable: return {"Table  ", 0x800080, 0x80, true};
    case sckView: return {"View   ", 0x800080, 0xFF00FF, true};
    case sckField: return {"Field  ", 0x80, 0x8080, true};
    case sckProcedure: return {"Proc   ", 0x800000, 0xFF0000, true};
    case sckVariable: return {"Var    ", 0x800000, 0xFF0000, true};
    case sckReturned: return {"Return ", 0x800000, 0xFF0000, true};
    case sckInput: return {"Input  ", 0x800000, 0xFF0000, true};
    case sckType: return {"Type   ", 0x8000, 0xFF00, true};
    default: return {"?????  ", 0, 0, false};
  }
}

}  // namespace

TSQLEditForm::TSQLEditForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("SQLEditForm");
  SetCaption("SQL Editor");
  // Wide enough for the six statement kinds side by side at the default font.
  SetBounds(Left(), Top(), kWindowWidth, 641);
  SetPosition(poScreenCenter);

  ImageList1 = new TImageList(this);
  ImageList1->SetSize(16, 16);
  // Needs the size set just before, because addPicture makes its bitmaps as large as the list's
  // pictures.
  buildImages();

  Panel2 = sidePanel(this, this, alTop, 52);
  Panel3 = sidePanel(Panel2, this, alLeft, 242);
  Panel3->Font()->SetStyle({fsBold});
  Panel3->Font()->SetColor(clNavy);
  Panel3->Font()->SetHeight(19);
  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->SetParent(Panel2);
  RadioGroup1->SetAlign(alClient);
  RadioGroup1->SetColumns(6);
  for (const char* item : {"Select *", "Select", "Insert", "Update", "Delete", "Execute procedure"})
    RadioGroup1->Items()->Add(item);
  RadioGroup1->SetItemIndex(skSelectAll);

  Panel1 = sidePanel(this, this, alBottom, 41);
  Button1 = placeButton(Panel1, this, "Generate SQL", 8, mrNone);
  Button1->OnClick = TNotifyEvent::Of<&TSQLEditForm::Button1Click>(this);
  Button2 = placeButton(Panel1, this, "ОК", kWindowWidth - 240, mrOk);
  Button2->SetAnchors({akTop, akRight});
  Button3 = placeButton(Panel1, this, "Отмена", kWindowWidth - 120, mrCancel);
  Button3->SetAnchors({akTop, akRight});
  Button3->SetCancel(true);  // Escape leaves the text as it was

  NameList = new TTreeView(this);
  NameList->SetParent(this);
  NameList->SetAlign(alLeft);
  NameList->SetWidth(248);
  NameList->SetReadOnly(true);
  NameList->SetImages(ImageList1);
  // A double click does the same as the "Generate SQL" button; Enter in the tree gets there
  // through NameListKeyDown.
  NameList->OnDblClick = TNotifyEvent::Of<&TSQLEditForm::Button1Click>(this);
  NameList->OnKeyDown = TKeyEvent::Of<&TSQLEditForm::NameListKeyDown>(this);
  Splitter1 = new TSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alLeft);
  Splitter1->SetLeft(NameList->Width());

  SynEdit1 = new TSynEdit(this);
  SynEdit1->SetParent(this);
  SynEdit1->SetAlign(alClient);
  SynEdit1->Font()->SetName(EditorSettings().EditorFontName);
  SynEdit1->Font()->SetSize(EditorSettings().EditorFontSize);
  SynEdit1->Font()->SetQuality(fqDefault);
  SynEdit1->SetTabWidth(2);
  SynEdit1->SetOptions((SynEdit1->Options() - TSynEditorOptions{eoSmartTabs}) + TSynEditorOptions{eoTabIndent});

  highlighter_ = new TSynSQLSynEx(this);
  takeEditorLook();
  SynEdit1->SetHighlighter(highlighter_);

  completion_ = new TSynCompletion(this);
  completion_->LongLineHint = false;
  completion_->SelectedColor = 0xA56D53;
  // Done after the text area's font is set up, so the list takes the name and size from the editor
  // settings.
  completion_->Font()->Assign(SynEdit1->Font());
  completion_->Width = 500;
  completion_->SetEditor(SynEdit1);
  completion_->OnExecute = [this](TObject*) { CollectCompletion(); };
  completion_->OnSearchPosition = [this](int& position) { filterCompletion(position); };
  completion_->OnPaintItem = [this](const std::string& key, TCanvas* canvas, int x, int y, bool selected, int index) {
    return paintCompletionRow(key, canvas, x, y, selected, index);
  };
  completion_->OnCodeCompletion = [this](std::string& value, const std::string&, TTextPoint&, TTextPoint&,
                                         const std::string& keyChar,
                                         TShiftState) { acceptCompletion(value, keyChar); };
  completion_->OnKeyPrevChar = [this](TObject*) { moveInWord(-1); };
  completion_->OnKeyNextChar = [this](TObject*) { moveInWord(1); };
  completion_->OnUTF8KeyPress = [this](TObject*, std::string& key) { completionKey(key); };

  // Attached last, after the first SetItemIndex, so building the form does not count as the user
  // choosing a kind.
  RadioGroup1->OnSelectionChanged = TNotifyEvent::Of<&TSQLEditForm::RadioGroup1Click>(this);
}

TSQLEditForm::~TSQLEditForm() {
  // The window made by ReadObjects is not registered in SQLEditForm, so its end must leave a
  // pointer to another window alone.
  if (SQLEditForm == this) SQLEditForm = nullptr;
}

// The text area does not own its highlighter, and components of one owner are
// not told of each other's end: it lets go before either is freed.
void TSQLEditForm::BeforeDestruction() {
  SynEdit1->SetHighlighter(nullptr);
  TForm::BeforeDestruction();
}

// The order is fixed: nodes use the img constants as indexes into this list, and SQLObjectOf reads
// the same numbers back as the kind of node. A new picture must keep the two in step.
void TSQLEditForm::buildImages() {
  addPicture(ImageList1, clTeal, false);    // table
  addPicture(ImageList1, clOlive, false);   // view
  addPicture(ImageList1, clSilver, true);   // field
  addPicture(ImageList1, clPurple, false);  // procedure
  addPicture(ImageList1, clLime, true);     // input parameter
  addPicture(ImageList1, clRed, true);      // output parameter
  addPicture(ImageList1, clYellow, true);   // key field
}

// The SQL text looks like the code editor's: its reserved words, comments,
// strings and symbols.
void TSQLEditForm::takeEditorLook() {
  // Without an editor form or its Pascal highlighter the SQL highlighter keeps its own default
  // look.
  if (!EditorForm || !EditorForm->VPasHighlighter()) return;
  // The attributes themselves: the Pascal highlighter names no default
  // attribute for symbols.
  const TSynPascalHighlighter* pascal = EditorForm->VPasHighlighter();
  highlighter_->KeyAttri->Assign(pascal->KeyAttri);
  highlighter_->CommentAttri->Assign(pascal->CommentAttri);
  highlighter_->StringAttri->Assign(pascal->StringAttri);
  highlighter_->SymbolAttri->Assign(pascal->SymbolAttri);
}

// Rereads the tree for the chosen kind and leaves the SQL text alone. The old nodes go first, so
// objects of the former kind do not stay in the list.
void TSQLEditForm::RadioGroup1Click(TObject*) {
  if (!propertyEditor_) return;
  propertyEditor_->ClearNames();
  propertyEditor_->FillMetadata(MetadataKindsOf(RadioGroup1->ItemIndex()));
}

void TSQLEditForm::Button1Click(TObject*) {
  TTreeNode* node = NameList->Selected();
  if (!node || !propertyEditor_) return;
  // A root node stands for a whole object and yields a statement that replaces the text; a child
  // is a field or parameter whose name is inserted at the caret.
  if (node->Level() == 0) propertyEditor_->Generate(RadioGroup1->ItemIndex());
  else SynEdit1->InsertTextAtCaret(node->Text());
  if (SynEdit1->CanFocus()) SynEdit1->SetFocus();
}

void TSQLEditForm::NameListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) Button1->Click();
}

// ---- completion ----

void TSQLEditForm::CollectCompletion() {
  // The three lists go together: row i of ItemList shows completionItems_[shownRows_[i]]. Whoever
  // changes one must keep the others in step, since painting and accepting rely on it.
  completionItems_.clear();
  shownRows_.clear();
  completion_->ItemList.clear();
  const TSQLCompletionScan scan = ScanSQLForCompletion(SynEdit1->Text(), SynEdit1->CaretXY());
  std::vector<TSQLObjectInfo> objects;
  // With no property editor attached, completion still offers keywords and the names found in the
  // statement.
  if (propertyEditor_) objects = propertyEditor_->Objects();
  for (const TSQLCompletionRow& row : CollectSQLCompletion(scan, objects, highlighter_->KeywordList())) {
    completionItems_.push_back({row.Text, row.Kind});
    shownRows_.push_back(int(completionItems_.size()) - 1);
    completion_->ItemList.push_back(row.Text);
  }
}

void TSQLEditForm::filterCompletion(int& Position) {
  completion_->ItemList.clear();
  shownRows_.clear();
  // Filters the rows collected when completion was started, not those now shown, so a shorter word
  // can bring rows back. With the items A, BA, BC and the word "b", shownRows_ becomes {1, 2}, and
  // row 0 is BA.
  for (std::size_t i = 0; i < completionItems_.size(); ++i)
    if (SQLCompletionMatches(completionItems_[i].Text, completion_->CurrentString())) {
      completion_->ItemList.push_back(completionItems_[i].Text);
      shownRows_.push_back(int(i));
    }
  // -1 stands for no row; acceptCompletion checks for it.
  Position = completion_->ItemList.empty() ? -1 : 0;
}

bool TSQLEditForm::paintCompletionRow(const std::string& Key, TCanvas* Canvas, int X, int Y, bool Selected,
                                      int Index) {
  // Index counts the shown rows, so it goes through shownRows_ to reach the kind. An index out of
  // range draws nothing and answers false.
  if (Index < 0 || Index >= int(shownRows_.size())) return false;
  const TKindLabel label = kindLabel(completionItems_[std::size_t(shownRows_[std::size_t(Index)])].Kind);
  Canvas->Brush()->SetStyle(bsClear);
  // Kept so that the kind colour applies to the label alone: the name after it is drawn in the
  // colour the canvas came with.
  const TColor textColor = Canvas->Font()->Color();
  if (label.Coloured) Canvas->Font()->SetColor(Selected ? label.Selected : label.Normal);
  Canvas->TextOut(X + 2, Y, label.Text);
  const int x = X + 2 + Canvas->TextWidth(label.Text);
  Canvas->Font()->SetColor(textColor);
  Canvas->TextOut(x, Y, Key);
  return true;
}

void TSQLEditForm::acceptCompletion(std::string& Value, const std::string& KeyChar) {
  const int position = completion_->Position();
  if (position < 0 || position >= int(shownRows_.size())) return;
  // A procedure's text already carries its parentheses and parameters, as in "P(:A)", so a typed
  // "(" is not added to it.
  if (completionItems_[std::size_t(shownRows_[std::size_t(position)])].Kind == sckProcedure) return;
  if (KeyChar == "." || KeyChar == ";" || KeyChar == "(" || KeyChar == ")") Value += KeyChar;
}

void TSQLEditForm::completionKey(std::string& UTF8Key) {
  static const std::string spaced[] = {"=", ":", "+", "-", "*", "/"};
  static const std::string plain[] = {";", "(", "[", "]"};
  // A copy, because UTF8Key is emptied below while the character is still needed for the
  // insertion.
  const std::string key = UTF8Key;
  const bool isSpaced = std::find(std::begin(spaced), std::end(spaced), key) != std::end(spaced);
  const bool isPlain = std::find(std::begin(plain), std::end(plain), key) != std::end(plain);
  if (key != "." && !isSpaced && !isPlain) return;
  UTF8Key.clear();
  completion_->Accept();
  // Operators get a blank on both sides, so "=" becomes " = "; the period and the plain characters
  // go in as typed.
  SynEdit1->InsertTextAtCaret(isSpaced ? " " + key + " " : key);
  // The list opens again right after the period, where the scan finds the word before it as the
  // qualifier and can offer that table's fields.
  if (key == ".") completion_->ExecuteAtCaret();
}

void TSQLEditForm::moveInWord(int Step) {
  int start = 0, end = 0;
  const TTextPoint caret = SynEdit1->CaretXY();
  // Outside a word both bounds fall on the caret, so the clamp below leaves it where it is and the
  // search string becomes empty.
  if (!SynEdit1->WordBoundsAt(caret, start, end)) start = end = caret.X;
  const int x = std::clamp(caret.X + Step, start, end);
  SynEdit1->SetCaretXY({x, caret.Y});
  // The search string is the part of the word left of the new caret. For a word from 5 to 9 and
  // the caret at 7, a step of -1 gives x = 6 and a string of one character.
  completion_->SetCurrentString(UTF8Copy(SynEdit1->Line(caret.Y), start, x - start));
}

// ---- the property editor ----

namespace {
// Lets go of the editor's window when the window goes, also on an error.
struct TForgetWindow {
  // A reference to the editor's own form_ pointer, so clearing it here clears the member.
  TSQLEditForm*& Window;
  ~TForgetWindow() { Window = nullptr; }
};
}  // namespace

// Lines may be nullptr for an editor used just for ReadObjects; Edit reads and writes through it.
TSQLPropertyEditor::TSQLPropertyEditor(TComponent* Component, TStrings* Lines, std::string PropertyName)
    : component_(Component), lines_(Lines), propertyName_(std::move(PropertyName)) {}

TSQLPropertyEditor::~TSQLPropertyEditor() = default;

bool TSQLPropertyEditor::Edit() {
  // The window lives for this edit only, also when reading the metadata fails.
  std::unique_ptr<TSQLEditForm> window(new TSQLEditForm(Application));
  SQLEditForm = window.get();
  form_ = window.get();
  // Declared after window and therefore destroyed before it: form_ is already null while the form
  // is being torn down.
  const TForgetWindow forget{form_};
  std::string text;
  // Line breaks go between the lines and not after the last, so the editor shows no extra empty
  // line.
  for (int i = 0; i < lines_->Count(); ++i) text += (i ? "\n" : "") + lines_->Get(i);
  window->SynEdit1->SetText(text);
  window->Panel3->SetCaption(propertyName_);
  window->SetPropertyEditor(this);
  window->Highlighter()->SetSQLDialect(Dialect);
  if (KindFixed) window->RadioGroup1->SetVisible(false);
  // The property editor is already attached, so changing the index with the handler in place would
  // read the metadata once here and again through FillMetadata below.
  window->RadioGroup1->OnSelectionChanged = {};
  window->RadioGroup1->SetItemIndex(DefaultKind);
  window->RadioGroup1->OnSelectionChanged = TNotifyEvent::Of<&TSQLEditForm::RadioGroup1Click>(window.get());
  FillMetadata(DefaultMetadataKinds());
  // Any answer but OK leaves the property's lines untouched, including text generated in the
  // meantime.
  if (window->ShowModal() != mrOk) return false;
  lines_->BeginUpdate();
  lines_->Clear();
  for (const std::string& line : window->SynEdit1->Lines()) lines_->Add(line);
  lines_->EndUpdate();
  return true;
}

void TSQLPropertyEditor::Generate(int StatementKind) {
  switch (StatementKind) {
    case skSelectAll: GenSelectAllSQL(); break;
    case skSelect: GenSelectSQL(); break;
    case skInsert: GenInsertSQL(); break;
    case skUpdate: GenUpdateSQL(); break;
    case skDelete: GenDeleteSQL(); break;
    case skExecProc: GenExecProcSQL(); break;
    default: break;
  }
}

void TSQLPropertyEditor::generate(std::string (*Make)(const TSQLObjectInfo&, const TSQLGenOptions&)) {
  TSQLObjectInfo object;
  // With no root node selected nothing is generated and the text stays as it is.
  if (!SelectedObject(object)) return;
  // The Refresh option follows from the property's name, not from the statement kind, so the same
  // "Select" choice gives another statement when RefreshSQL is being edited.
  writeText(Make(object, TSQLGenOptions{propertyName_ == "RefreshSQL", UseReturning}));
}

// The leading :: picks the free function that makes the text; without it the name would mean this
// member.
void TSQLPropertyEditor::GenSelectAllSQL() { generate(&::GenSelectAllSQL); }
void TSQLPropertyEditor::GenSelectSQL() { generate(&::GenSelectSQL); }
void TSQLPropertyEditor::GenInsertSQL() { generate(&::GenInsertSQL); }
void TSQLPropertyEditor::GenUpdateSQL() {
  // The free function takes no options, so a lambda adapts it to the signature generate expects.
  // It must capture nothing, or it would not convert to a function pointer.
  generate([](const TSQLObjectInfo& Object, const TSQLGenOptions&) { return ::GenUpdateSQL(Object); });
}
void TSQLPropertyEditor::GenDeleteSQL() {
  generate([](const TSQLObjectInfo& Object, const TSQLGenOptions&) { return ::GenDeleteSQL(Object); });
}
void TSQLPropertyEditor::GenExecProcSQL() {
  generate([](const TSQLObjectInfo& Object, const TSQLGenOptions&) { return ::GenExecProcSQL(Object); });
}

// The whole text is replaced as one change, so one undo brings the old text back.
void TSQLPropertyEditor::writeText(const std::string& Text) {
  TSynEdit* edit = form_->SynEdit1;
  const int lastLine = std::max(edit->LineCount(), 1);
  // The end lies one column past the last character: a third and last line "FROM T" gives {7, 3}.
  // An empty editor gives {1, 1}, so the text is simply inserted.
  const TTextPoint end{int(UTF8Length(edit->LineCount() ? edit->Line(lastLine) : std::string())) + 1, lastLine};
  edit->SetTextBetweenPoints({1, 1}, end, Text);
}

void TSQLPropertyEditor::ClearNames() {
  if (form_) form_->NameList->Items()->Clear();
}

// Needs form_, so nodes can be added only while Edit or ReadObjects is running. The same picture
// is set for the selected state, so a node keeps its look when it is clicked.
TTreeNode* TSQLPropertyEditor::addRootNode(const std::string& Name, int Image) {
  TTreeNode* node = form_->NameList->Items()->Add(nullptr, Name);
  node->SetImageIndex(Image);
  node->SetSelectedIndex(Image);
  return node;
}

TTreeNode* TSQLPropertyEditor::addChildNode(TTreeNode* Parent, const std::string& Name, int Image) {
  TTreeNode* node = form_->NameList->Items()->AddChild(Parent, Name);
  node->SetImageIndex(Image);
  node->SetSelectedIndex(Image);
  return node;
}

TTreeNode* TSQLPropertyEditor::AddTableNode(const std::string& Name) { return addRootNode(Name, imgTable); }
TTreeNode* TSQLPropertyEditor::AddViewNode(const std::string& Name) { return addRootNode(Name, imgView); }
TTreeNode* TSQLPropertyEditor::AddProcedureNode(const std::string& Name) { return addRootNode(Name, imgProcedure); }

TTreeNode* TSQLPropertyEditor::AddFieldNode(TTreeNode* Parent, const std::string& Name, bool IsKey) {
  // The key picture is the sole record that a field belongs to the primary key; SQLObjectOf gets
  // KeyFields from it.
  return addChildNode(Parent, Name, IsKey ? imgKeyField : imgField);
}

TTreeNode* TSQLPropertyEditor::AddParamNode(TTreeNode* Parent, const std::string& Name, bool IsInput) {
  return addChildNode(Parent, Name, IsInput ? imgInputParam : imgOutputParam);
}

// Ignores case and looks at the root nodes of every kind, so a view or procedure with that name is
// found as well. The first match is returned, or nullptr.
TTreeNode* TSQLPropertyEditor::FindTableNode(const std::string& Name) const {
  if (!form_) return nullptr;
  const std::string lower = UTF8LowerCase(Name);
  TTreeNodes* items = form_->NameList->Items();
  for (int i = 0; i < items->TopLvlCount(); ++i)
    if (UTF8LowerCase(items->TopLvlItems(i)->Text()) == lower) return items->TopLvlItems(i);
  return nullptr;
}

bool TSQLPropertyEditor::SelectedObject(TSQLObjectInfo& Object) const {
  TTreeNode* node = form_ ? form_->NameList->Selected() : nullptr;
  // A selected field or parameter does not stand for its parent: the answer is false and Object is
  // left unchanged.
  if (!node || node->Level() != 0) return false;
  Object = SQLObjectOf(node);
  return true;
}

std::vector<TSQLObjectInfo> TSQLPropertyEditor::Objects() const {
  std::vector<TSQLObjectInfo> objects;
  if (!form_) return objects;
  TTreeNodes* items = form_->NameList->Items();
  for (int i = 0; i < items->TopLvlCount(); ++i) objects.push_back(SQLObjectOf(items->TopLvlItems(i)));
  return objects;
}

// Fills a window that is never shown, since the tree is where FillMetadata puts its results.
// SetPropertyEditor is not called, so the form's own handlers do nothing here.
std::vector<TSQLObjectInfo> TSQLPropertyEditor::ReadObjects(int Kinds) {
  std::unique_ptr<TSQLEditForm> window(new TSQLEditForm(nullptr));
  form_ = window.get();
  const TForgetWindow forget{form_};
  FillMetadata(Kinds);
  return Objects();
}

TSQLObjectInfo SQLObjectOf(const TTreeNode* Node) {
  TSQLObjectInfo object;
  object.Name = Node->Text();
  object.Image = Node->ImageIndex();
  for (int i = 0; i < Node->Count(); ++i) {
    const TTreeNode* child = Node->Items(i);
    switch (child->ImageIndex()) {
      // A key field belongs to both lists, hence the fall through. With ID as key and NAME as a
      // plain field, KeyFields is {ID} and Fields is {ID, NAME}, in tree order.
      case imgKeyField: object.KeyFields.push_back(child->Text()); [[fallthrough]];
      case imgField: object.Fields.push_back(child->Text()); break;
      case imgInputParam: object.InputParams.push_back(child->Text()); break;
      case imgOutputParam: object.OutputParams.push_back(child->Text()); break;
      default: break;
    }
  }
  return object;
}

// Changes the message in place. The mask is three stars for a short or a long password alike, so
// the length does not show.
void HidePasswordIn(std::string& Message, const std::string& Password) {
  Message = StringReplace(Message, Password, "***", rfReplaceAll);
}
