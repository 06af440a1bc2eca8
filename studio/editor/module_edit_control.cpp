/*
 * Extends the text editor with the IDE's shortcuts, breakpoint and execution marks, declaration
 * links and code tools. KeyDown offers each key to controlKeys first and passes on to the base
 * class what that does not take. Commands that work on the code go through a TCodeTools object
 * made for the single call. Breakpoints live both as gutter marks and as entries in breakpoints_,
 * and changes to them are reported through the EditorHost callbacks, which are tested before use
 * because they may be unset.
 */
#include "studio/editor/module_edit_control.h"

#include <algorithm>

#include "platform/gui/form.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "studio/editor/code_map.h"
#include "studio/editor/code_tools.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"

VELKO_CLASS_DEFINE(TZoSynEdit, TSynEdit, nullptr)

namespace {
// Drops all other flags, such as those for mouse buttons, so that callers can compare the result
// for equality with an exact set of modifiers.
TShiftState modifiersOf(TShiftState Shift) { return Shift * TShiftState{ssShift, ssCtrl, ssAlt}; }
}  // namespace

// APage may be null: language() then falls back to "PASCAL" and caption() to an empty string.
TZoSynEdit::TZoSynEdit(TComponent* AOwner, TPageModule* APage) : TSynEdit(AOwner), page_(APage) {
  SetTabWidth(2);
  SetOptions(Options() - TSynEditorOptions{eoSmartTabs} + TSynEditorOptions{eoTabIndent});
  MouseOptions.Include(emShowCtrlMouseLinks);
  Gutter().AutoSize = true;
  Gutter().Marks.AutoSize = false;
  Gutter().Marks.Width = 30;
  MarkupWordGroup().MarkupInfo.Background = 0xF0FBFF;
  if (EditorHost().PascalHighlighter)
    if (TSynCustomHighlighter* pascal = EditorHost().PascalHighlighter(0))
      if (TSynHighlighterAttributes* keyword = pascal->GetDefaultAttribute(SYN_ATTR_KEYWORD))
        MarkupWordGroup().MarkupInfo.Foreground = keyword->Foreground;
  // A single left click with Ctrl held triggers the link when the button is released.
  TSynEditMouseAction link;
  link.Button = mbLeft;
  link.ClickCount = ccSingle;
  link.ClickDir = cdUp;
  link.Shift = {ssCtrl};
  link.ShiftMask = {ssCtrl};
  link.Command = emcMouseLink;
  MouseActions.push_back(link);
  MarkupCtrlMouseLink().MarkupInfo = {0xFF0000, clNone, {fsUnderline}};
  MouseLinkColor = 0xFF0000;
  // Decides whether the word under the mouse becomes a link. The keyword test comes before the
  // costlier declaration lookup, which runs with Open false because it only has to answer whether
  // a declaration exists. LinkWord stays filled only for an allowed link, and MouseUp depends on
  // that.
  OnMouseLink = [this](TObject*, int X, int Y, bool& Allow) {
    LinkWord = GetWordAtRowCol({X, Y});
    Allow = !LinkWord.empty() && !(Highlighter() && Highlighter()->IsKeyword(LinkWord)) &&
            FindDeclaration(LinkWord, X, Y, false);
    if (!Allow) LinkWord.clear();
  };
  // The execution mark exists from the start but stays hidden until SetExecutionLine. The plain
  // pointer has to be taken before the move hands the mark over to the editor.
  auto mark = std::make_unique<TSynEditMark>();
  mark->ImageIndex = 1;
  mark->Visible = false;
  executionMark_ = mark.get();
  executionMarkIndex_ = AddMark(std::move(mark));
}

TZoSynEdit::~TZoSynEdit() = default;

// Leaves the old list's free notification and joins the new one's, so Notification can clear the
// pointer when the list is destroyed. Bookmarks are passed over because they have their own
// images, set through SetBookmarkImages. A null Value is allowed.
void TZoSynEdit::SetMarkImages(TCustomImageList* Value) {
  if (markImages_) markImages_->RemoveFreeNotification(this);
  markImages_ = Value;
  if (Value) Value->FreeNotification(this);
  for (int i = 0; i < MarkCount(); ++i)
    if (!Mark(i)->IsBookmark()) Mark(i)->ImageList = Value;
  InvalidateGutter();
}

void TZoSynEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TSynEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == markImages_) markImages_ = nullptr;
}

std::string TZoSynEdit::language() const { return page_ ? page_->Language : "PASCAL"; }

std::string TZoSynEdit::caption() const { return page_ ? page_->Caption() : std::string(); }

// The text is locked by the editor's own flag, by a running program or by a read-only project. An
// unset host callback counts as "no".
bool TZoSynEdit::IsReadOnly() const {
  if (TSynEdit::IsReadOnly()) return true;
  if (EditorHost().ProgramRunning && EditorHost().ProgramRunning()) return true;
  return EditorHost().ProjectReadOnly && EditorHost().ProjectReadOnly();
}

// Built anew for each call, so a change of the page's Language takes effect with the next command.
TCodeTools TZoSynEdit::tools() { return TCodeTools(*this, language()); }

void TZoSynEdit::AddComponentField(TComponent* Root, TComponent* Component) {
  tools().AddComponentField(Root, Component);
}

void TZoSynEdit::RemoveComponentField(TComponent* Root, TComponent* Component) {
  tools().RemoveComponentField(Root, Component);
}

void TZoSynEdit::CreateEventMethod(const std::string& MethodName, const std::string& ClassName,
                                   const std::string& Declaration, const std::string& ImplementationHeading) {
  tools().CreateEventMethod(MethodName, ClassName, Declaration, ImplementationHeading);
}

void TZoSynEdit::ShowMethodBody(const std::string& MethodName, const std::string& ClassName) {
  tools().ShowMethodBody(MethodName, ClassName);
}

void TZoSynEdit::CompleteClassMethod() {
  if (IsReadOnly() || WordAtCaret().empty()) return;
  tools().CompleteClassMethod();
}

void TZoSynEdit::JumpHeadingBody() { tools().JumpHeadingBody(); }

// Open tells a jump from a mere question: the mouse link passes false while hovering, the keys and
// the click pass true. The module callbacks are copied into the lookup at each call, so handlers
// installed after construction are used.
bool TZoSynEdit::FindDeclaration(const std::string& Word, int Col, int Line, bool Open) {
  TDeclarationLookup lookup;
  lookup.BuildModuleCodeMap = OnBuildModuleCodeMap;
  lookup.OpenDeclaration = OnOpenDeclaration;
  lookup.OpenModuleByName = [](const std::string& name) {
    if (EditorHost().OpenModuleByName) EditorHost().OpenModuleByName(name);
  };
  return tools().FindDeclaration(lookup, Word, Col, Line, Open);
}

void TZoSynEdit::GetUsedUnits(std::vector<std::string>& List) { tools().GetUsedUnits(List); }

void TZoSynEdit::AddUsedUnit(const std::string& ModuleName) { tools().AddUsedUnit(ModuleName); }

void TZoSynEdit::RenameComponent(TComponent* Component, const std::string& NewName, const std::string& OldName) {
  tools().RenameComponent(Component, NewName, OldName);
}

void TZoSynEdit::RenameUnit(const std::string& NewName) { tools().RenameUnit(NewName); }

void TZoSynEdit::ToggleComment() {
  if (IsReadOnly()) return;
  tools().ToggleComment();
}

std::string TZoSynEdit::breakpointText(int Line) const { return caption() + "=" + std::to_string(Line - 1); }

// Removes the breakpoints on the caret line, or sets one if there was none. Marks without an entry
// in breakpoints_, such as bookmarks and the execution mark, are left alone.
void TZoSynEdit::ToggleBreakpoint() {
  const int line = CaretY();
  bool removed = false;
  for (TSynEditMark* mark : MarksOfLine(line)) {
    auto entry = std::find_if(breakpoints_.begin(), breakpoints_.end(),
                              [&](const TBreakpointMark& b) { return b.Mark == mark; });
    if (entry == breakpoints_.end()) continue;
    // The text is copied because erase destroys the entry while the host still needs its position.
    // The entry goes before the mark, so breakpoints_ holds no pointer to a mark that has been
    // removed.
    const std::string position = entry->Position;
    breakpoints_.erase(entry);
    RemoveMark(mark);
    removed = true;
    if (EditorHost().DeleteBreakPoint) EditorHost().DeleteBreakPoint(position);
  }
  if (removed || line == 1 || Line(line).empty()) return;
  auto mark = std::make_unique<TSynEditMark>();
  mark->Line = line;
  mark->ImageIndex = 0;
  mark->ImageList = markImages_;
  // The entry is made first because mark is empty once it has been moved into AddMark.
  breakpoints_.push_back({mark.get(), breakpointText(line)});
  AddMark(std::move(mark));
  if (EditorHost().AddBreakPoint) EditorHost().AddBreakPoint(breakpoints_.back().Position);
}

// A breakpoint's entry follows its mark: the run stops on the line the dot
// is on, not on the line it was set on.
void TZoSynEdit::MarksMoved() {
  for (TBreakpointMark& breakpoint : breakpoints_) {
    std::string position = breakpointText(breakpoint.Mark->Line);
    if (position == breakpoint.Position) continue;
    if (EditorHost().DeleteBreakPoint) EditorHost().DeleteBreakPoint(breakpoint.Position);
    breakpoint.Position = std::move(position);
    if (EditorHost().AddBreakPoint) EditorHost().AddBreakPoint(breakpoint.Position);
  }
}

void TZoSynEdit::SetExecutionLine(TTextPoint Point) {
  SetCaretXY(Point);
  if (!executionMark_) return;
  // Reads the line back from the caret instead of using Point, so the mark stands where the caret
  // really went.
  executionMark_->Line = CaretY();
  executionMark_->Visible = true;
  InvalidateGutter();
  if (CaretY() >= TopLine() + LinesInWindow() - 2) CenterCaretLine();
  ShowEditorWindow();
  FocusEditor();
}

// The pointer must become null because the mark is gone after RemoveMark. From then on
// SetExecutionLine only moves the caret, and a second call here does nothing.
void TZoSynEdit::ReleaseExecutionMark() {
  if (!executionMark_) return;
  executionMark_->Visible = false;
  RemoveMark(executionMark_);
  executionMark_ = nullptr;
  executionMarkIndex_ = -1;
}

void TZoSynEdit::BlockIndent() { ExecuteCommand(ecBlockIndent); }

void TZoSynEdit::BlockUnindent() { ExecuteCommand(ecBlockUnindent); }

// Without a selection nothing happens, so the text is not inserted at the caret by accident.
void TZoSynEdit::ReplaceSelection(const std::string& Text) {
  if (!SelText().empty()) SetSelText(Text);
}

void TZoSynEdit::ShowEditorWindow() {
  if (TCustomForm* form = ParentForm(); form && !form->Visible()) form->Show();
}

// Returns true when the key is taken, even if the command itself had nothing to do. The order of
// the tests matters: the configured modifiers come before the fixed Ctrl keys, so if they are set
// to Ctrl, Ctrl+S completes the class method instead of copying and Ctrl+digit sets a bookmark
// instead of jumping to it.
bool TZoSynEdit::controlKeys(Word Key, TShiftState Mods) {
  const TShiftState configured = EditorSettings().EditorControlKeys;
  const TShiftState ctrl{ssCtrl}, alt{ssAlt};
  if ((Key == 'C' || Key == 'S') && Mods == configured) {
    CompleteClassMethod();
  } else if (Key == VK_UP && Mods == configured) {
    JumpHeadingBody();
  } else if ((Key == VK_RETURN && Mods == ctrl) || (Key == VK_UP && Mods == alt)) {
    FindDeclaration(WordAtCaret(), CaretX(), CaretY(), true);
  } else if (Key == VK_F5 && Mods.Empty()) {
    ToggleBreakpoint();
  } else if (Key >= '0' && Key <= '9' && Mods == configured) {
    int number = Key - '0', x = 0, y = 0;
    // Pressing the same digit again on the bookmark's line clears it; on any other line the
    // bookmark is set at the caret.
    if (GetBookMark(number, x, y) && y == CaretY()) ClearBookMark(number);
    else SetBookMark(number, CaretX(), CaretY());
  } else if (Key >= '0' && Key <= '9' && Mods == ctrl) {
    // A digit without a bookmark still counts as handled, so the base class does not see the key.
    if (!IsBookmarkSet(Key - '0')) return true;
    GotoBookMark(Key - '0');
    CenterCaretLine();
  } else if ((Key == VK_OEM_2 || Key == VK_DIVIDE) && Mods == ctrl) {
    ToggleComment();
  } else if (Key == 'M' && Mods == ctrl) {
    if (!IsReadOnly()) PasteFromClipboard();
  } else if (Key == 'S' && Mods == ctrl) {
    CopyToClipboard();
  } else if (Key == 'X' && Mods == ctrl) {
    if (!IsReadOnly()) CutToClipboard();
  } else if (Key == 'Q' && Mods == ctrl) {
    Undo();
  } else {
    return false;
  }
  return true;
}

void TZoSynEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (controlKeys(Key, modifiersOf(Shift))) {
    // A zero Key tells the caller that the key has been used up.
    Key = 0;
    return;
  }
  TSynEdit::KeyDown(Key, Shift);
}

// The base class handles the release first, and the lookup then uses the caret as that left it.
// LinkWord is filled only by OnMouseLink, so a Ctrl+click on a word without a declaration stops
// here.
void TZoSynEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSynEdit::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || modifiersOf(Shift) != TShiftState{ssCtrl} || LinkWord.empty()) return;
  if (FindDeclaration(LinkWord, CaretX(), CaretY(), true)) LinkWord.clear();
}
