/*
 * Runs the code editor's window: tab pages holding the open modules, a message list below them,
 * and the menus, shortcuts and dialogs that work on the active page. An action takes the active
 * page, does nothing without one, and hands the work to that page's editor control. Whatever
 * belongs to the project, such as saving, module texts and designers, goes through the EditorHost
 * callbacks, which may be unset and are tested before each call. Pages leave through releasePage,
 * after the save question asked by ClosePage or by the window's close query. The last page takes
 * the window with it and clears the global EditorForm, so callers get a window from
 * EnsureEditorForm rather than keep a pointer to it.
 */
#include "studio/editor/editor_form.h"

#include <unistd.h>

#include <algorithm>

#include "platform/classes/data_module.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphic.h"
#include "platform/gui/keys.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/int_text.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/editor_search.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "studio/editor/extended_dialect_highlighter.h"

VELKO_CLASS_DEFINE(TEditorForm, TForm, nullptr)

TEditorForm* EditorForm = nullptr;

namespace {
// Modifier bits lie above the key code, so adding them to a key works as a bitwise or: ctrl + 'F'
// is 0x4000 + 0x46 = 0x4046, and shift + VK_TAB is 0x2009.
constexpr TShortCut ctrl = 0x4000, shift = 0x2000;

bool sameAscii(const std::string& a, const std::string& b) { return AsciiLowerCase(a) == AsciiLowerCase(b); }

// A prefix longer than s gives false, since compare clamps the range to the length of s and the
// shorter text then differs.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Cuts blanks, tabs and line ends at both ends and keeps those inside. For "  /a b " the first
// kept index is 2 and the last is 5, so 5 - 2 + 1 = 4 characters remain: "/a b". A text of blanks
// alone gives an empty string; without that early return, npos would go to substr and throw.
std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Small pictures of the marks: a breakpoint dot, the execution arrow and the
// ten bookmark numbers.
void addPicture(TImageList* list, const std::function<void(TCanvas*)>& draw) {
  TBitmap bitmap;
  bitmap.SetSize(list->Width(), list->Height());
  TCanvas* canvas = bitmap.Canvas();
  // White is both the background and the mask colour given to AddMasked, so whatever a drawing
  // leaves or paints white becomes transparent. The fill has to come before draw, or it would
  // cover the picture.
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect{0, 0, list->Width(), list->Height()});
  draw(canvas);
  list->AddMasked(&bitmap, clWhite);
}
}  // namespace

// Builds the window in code, in an order that matters: the actions before the menus that show
// them, the dialogs before their handlers are set, and the highlighters before
// ApplyHighlighterSettings, which writes to all three of them.
TEditorForm::TEditorForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("EditorForm");
  SetCaption("CodeEditor");
  SetBounds(Left(), Top(), 1147, 705);

  ImageList1 = new TImageList(this);
  ImageList1->SetSize(16, 16);
  addPicture(ImageList1, [](TCanvas* c) {
    c->Brush()->SetColor(clRed);
    c->Pen()->SetColor(clMaroon);
    c->Ellipse(2, 2, 14, 14);
  });
  addPicture(ImageList1, [](TCanvas* c) {
    c->Brush()->SetColor(clLime);
    c->Pen()->SetColor(clGreen);
    c->Polygon({{2, 4}, {8, 4}, {8, 1}, {14, 8}, {8, 15}, {8, 12}, {2, 12}});
  });
  imgBookMarks = new TImageList(this);
  imgBookMarks->SetSize(16, 16);
  // Pictures are added in the order 0 to 9, so a picture's index in the list equals the number
  // drawn on it.
  for (int n = 0; n < 10; ++n)
    addPicture(imgBookMarks, [n](TCanvas* c) {
      c->Brush()->SetColor(clNavy);
      c->FillRect(TRect{2, 1, 14, 15});
      c->Font()->SetColor(clWhite);
      c->Font()->SetSize(8);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(5, 1, std::to_string(n));
    });

  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);
  PageControl1->SetTabStop(false);
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetParent(this);
  StatusBar1->SetSimplePanel(false);
  for (int width : {150, 50, 200}) StatusBar1->Panels()->Add()->SetWidth(width);
  ListBox1 = new TListBox(this);
  ListBox1->SetParent(this);
  ListBox1->SetHeight(128);
  ListBox1->SetAlign(alBottom);
  ListBox1->SetStyle(lbOwnerDrawVariable);
  Splitter1 = new TSplitter(this);
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alBottom);
  Splitter1->SetHeight(3);
  // Puts the splitter directly above the message list; the 3 subtracted is the splitter's own
  // height.
  Splitter1->SetTop(ListBox1->Top() - 3);

  ActionList1 = new TActionList(this);
  ActCloseModule = newAction("Закрыть", 0, TNotifyEvent::Of<&TEditorForm::ActCloseModuleExecute>(this));
  ActFindDialog = newAction("Найти", ctrl + 'F', TNotifyEvent::Of<&TEditorForm::ActFindDialogExecute>(this));
  ActFindNext = newAction("Найти далее", VK_F3, TNotifyEvent::Of<&TEditorForm::ActFindNextExecute>(this));
  ActReplace = newAction("Заменить", ctrl + 'R', TNotifyEvent::Of<&TEditorForm::ActReplaceExecute>(this));
  ActBreakPoint =
      newAction("Поставить точку останова (F5)", 0, TNotifyEvent::Of<&TEditorForm::ActBreakPointExecute>(this));
  // newAction has used the caption as the hint, so the hint is set again here without the key name
  // in brackets.
  ActBreakPoint->SetHint("Поставить точку останова");
  ActSelectCopy = newAction("Копировать", ctrl + 'C', TNotifyEvent::Of<&TEditorForm::ActSelectCopyExecute>(this));
  ActSelectCut = newAction("Вырезать", ctrl + 'X', TNotifyEvent::Of<&TEditorForm::ActSelectCutExecute>(this));
  ActPaste = newAction("Вставить", ctrl + 'V', TNotifyEvent::Of<&TEditorForm::ActPasteExecute>(this));
  ActSetComment =
      newAction("Закомментировать", ctrl + VK_OEM_2, TNotifyEvent::Of<&TEditorForm::ActSetCommentExecute>(this));
  ActBlockIndent =
      newAction("Увеличить отступ выделенного", VK_TAB, TNotifyEvent::Of<&TEditorForm::ActBlockIndentExecute>(this));
  ActBlockUnIndent = newAction("Уменьшить отступ выделенного", shift + VK_TAB,
                               TNotifyEvent::Of<&TEditorForm::ActBlockUnIndentExecute>(this));
  ActChangeReadOnly = newAction("Только чтение", 0, TNotifyEvent::Of<&TEditorForm::ActChangeReadOnlyExecute>(this));
  ActFindDeclaration =
      newAction("Найти объявление", 0, TNotifyEvent::Of<&TEditorForm::ActFindDeclarationExecute>(this));
  // The four actions share one update handler, which sets the state of all of them whichever one
  // asks.
  for (TAction* a : {ActSelectCopy, ActSelectCut, ActPaste, ActChangeReadOnly})
    a->OnUpdate = TNotifyEvent::Of<&TEditorForm::ActionsUpdate>(this);
  buildMenus();

  FindDialog1 = new TFindDialog(this);
  ReplaceDialog1 = new TReplaceDialog(this);
  // Both dialogs send their find requests to the same handler, which tells them apart by Sender.
  // With frDown among the options, searches start out going forward.
  for (TFindDialog* d : {static_cast<TFindDialog*>(FindDialog1), static_cast<TFindDialog*>(ReplaceDialog1)}) {
    d->Options = {frDown, frFindNext, frHideEntireScope, frHidePromptOnReplace};
    d->OnFind = TNotifyEvent::Of<&TEditorForm::FindDialog1Find>(this);
  }
  ReplaceDialog1->OnReplace = TNotifyEvent::Of<&TEditorForm::ReplaceDialog1Replace>(this);

  OnShow = TNotifyEvent::Of<&TEditorForm::FormShow>(this);
  OnClose = TCloseEvent::Of<&TEditorForm::FormClose>(this);
  OnCloseQuery = TCloseQueryEvent::Of<&TEditorForm::FormCloseQuery>(this);
  OnActivate = TNotifyEvent::Of<&TEditorForm::FormActivate>(this);
  PageControl1->OnChange = TNotifyEvent::Of<&TEditorForm::PageControl1Change>(this);
  PageControl1->OnMouseDown = TMouseEvent::Of<&TEditorForm::PageControl1MouseDown>(this);
  ListBox1->OnDrawItem = TDrawItemEvent::Of<&TEditorForm::ListBox1DrawItem>(this);
  ListBox1->OnKeyDown = TKeyEvent::Of<&TEditorForm::ListBox1KeyDown>(this);
  ListBox1->OnMouseDown = TMouseEvent::Of<&TEditorForm::ListBox1MouseDown>(this);
  ListBox1->OnMouseUp = TMouseEvent::Of<&TEditorForm::ListBox1MouseUp>(this);

  // FormCreate: the window's own highlighters.
  vpasSyn_ = new TSynVPasSyn(this);
  rpasSyn_ = new TSynRPasSyn(this);
  graySyn_ = new TSynVPasSyn(this);
  ApplyHighlighterSettings();
}

TEditorForm::~TEditorForm() {
  // FormDestroy.
  if (EditorForm == this) EditorForm = nullptr;
}

// Makes an action owned by the form and listed in ActionList1, with the caption doubling as the
// hint. A ShortCut of 0 means no key.
TAction* TEditorForm::newAction(const std::string& Caption, TShortCut ShortCut, TNotifyEvent Execute) {
  auto* action = new TAction(this);
  action->SetActionList(ActionList1);
  action->SetCaption(Caption);
  action->SetHint(Caption);
  action->SetShortCut(ShortCut);
  action->OnExecute = Execute;
  return action;
}

// Needs the actions to exist already, because the menu items take their pointers here.
// PagePopupMenu belongs to the tabs; EditPopup is a single menu that OpenModulePage gives to the
// editor of each page it makes.
void TEditorForm::buildMenus() {
  PagePopupMenu = new TPopupMenu(this);
  auto item = [this](TMenu* menu, TAction* action) {
    auto* mi = new TMenuItem(this);
    mi->SetAction(action);
    menu->Items()->Add(mi);
  };
  item(PagePopupMenu, ActCloseModule);
  PageControl1->SetPopupMenu(PagePopupMenu);
  EditPopup = new TPopupMenu(this);
  for (TAction* a : {ActFindDialog, ActFindNext, ActReplace, ActFindDeclaration}) item(EditPopup, a);
  EditPopup->Items()->AddSeparator();
  item(EditPopup, ActBreakPoint);
  EditPopup->Items()->AddSeparator();
  for (TAction* a : {ActSelectCopy, ActSelectCut, ActPaste}) item(EditPopup, a);
  EditPopup->Items()->AddSeparator();
  for (TAction* a : {ActSetComment, ActBlockIndent, ActBlockUnIndent}) item(EditPopup, a);
  EditPopup->Items()->AddSeparator();
  item(EditPopup, ActChangeReadOnly);
}

// Returns the one shared window, making it when there is none, and shows it either way. A place is
// worked out on creation alone: with an inspector whose right edge is at 300 the window starts at
// 316, and it starts 38 below the main window. FormShow may then replace these bounds with the
// ones the host supplies.
TEditorForm* EnsureEditorForm() {
  if (!EditorForm) {
    EditorForm = new TEditorForm(Application);
    TEditorHost& host = EditorHost();
    if (host.ObjectInspectorBounds) EditorForm->SetLeft(host.ObjectInspectorBounds().Right + 16);
    if (host.MainWindowBounds) EditorForm->SetTop(host.MainWindowBounds().Bottom + 38);
  }
  EditorForm->Show();
  return EditorForm;
}

// ---- pages ----

TPageModule* TEditorForm::OpenModulePage(TComponent* Root, TComponent* HostForm, const std::string& ModuleName,
                                         const std::string& Source, const std::string& Language) {
  // Makes a new page without looking for one already open under that name, so a caller that wants
  // the existing page asks FindPageByName first. With two pages of one name, that search would
  // return the one with the lower index.
  auto* page = new TPageModule(this);
  page->SetRoot(Root);
  page->HostForm = HostForm;
  page->Editor()->SetPopupMenu(EditPopup);
  page->SetCaption(ModuleName);
  page->Language = Language;
  // The dialect picks the highlighter: "PASCAL" in any letter case gets rpasSyn_, any other
  // language vpasSyn_. ApplyEditorSettings makes the same choice, so the two places have to change
  // together.
  page->Editor()->SetHighlighter(sameAscii(Language, "PASCAL") ? static_cast<TSynCustomHighlighter*>(rpasSyn_)
                                                               : static_cast<TSynCustomHighlighter*>(vpasSyn_));
  page->Editor()->SetText(Source);
  PageControl1->SetActivePage(page);
  statusOfActivePage();
  return page;
}

// Null when no page is active or the active tab is not a module page, which is why the callers
// test the result.
TPageModule* TEditorForm::ActivePageModule() const { return dynamic_cast<TPageModule*>(PageControl1->ActivePage()); }

int TEditorForm::PageCount() const { return PageControl1->PageCount(); }

TPageModule* TEditorForm::GetPage(int Index) const { return dynamic_cast<TPageModule*>(PageControl1->Page(Index)); }

TPageModule* TEditorForm::FindPageByName(const std::string& Name) const {
  for (int i = 0; i < PageCount(); ++i)
    if (TPageModule* page = GetPage(i); page && sameAscii(page->Caption(), Name)) return page;
  return nullptr;
}

// A null Root finds nothing, so pages that have no root are not mistaken for a match.
TPageModule* TEditorForm::FindPageByRoot(TComponent* Root) const {
  for (int i = 0; i < PageCount(); ++i)
    if (TPageModule* page = GetPage(i); page && Root && page->Root() == Root) return page;
  return nullptr;
}

void TEditorForm::ActivatePageOfRoot(TComponent* Root) {
  if (TPageModule* page = FindPageByRoot(Root)) {
    PageControl1->SetActivePage(page);
    statusOfActivePage();
  }
}

// Returns the answer to the save question: IDNO without asking when the page is unmodified,
// otherwise what the user chose, with the host's save called on IDYES. It leaves the page open,
// and callers treat IDCANCEL as the order to stop.
int TEditorForm::askToStore(TPageModule* Page) {
  if (!Page->GetModified()) return IDNO;
  const int answer =
      MessageBoxFlags("Сохранить " + Page->Caption() + "?", Page->Caption(), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES && EditorHost().SaveModulePage) EditorHost().SaveModulePage(Page);
  return answer;
}

// False means the page is still there: either Page was null or the user cancelled. After true the
// pointer is dead, and if it was the last page the window is on its way out too, so loops over
// pages must check before they touch the form again.
bool TEditorForm::ClosePage(TPageModule* Page) {
  if (!Page) return false;
  if (askToStore(Page) == IDCANCEL) return false;
  releasePage(Page);
  return true;
}

// Closes a page without asking, so the save question must already have been answered. The steps
// run from the outside in: the design form and the designer let go while the root and the page
// still exist, then the page is deleted, then the host is told, and the window's own end comes
// last.
void TEditorForm::releasePage(TPageModule* Page) {
  TEditorHost& host = EditorHost();
  // If the form being designed on this page is the active one, the editor window takes its place,
  // so that the host is not left pointing at the form of a closed page.
  if (Page->HostForm && host.ActiveDesignForm && host.SetActiveDesignForm && host.ActiveDesignForm() == Page->HostForm)
    host.SetActiveDesignForm(this);
  Page->Editor()->ReleaseExecutionMark();
  if (TComponent* root = Page->Root(); root && host.ReleaseDesigner) {
    // The keep flag is true just for a data module that still has its node in the project; for any
    // other root, or when the host cannot tell, it is false.
    bool keep = dynamic_cast<TDataModule*>(root) && host.ProjectHasModuleNode && host.ProjectHasModuleNode(root);
    host.ReleaseDesigner(root, Page->HostForm, keep);
  }
  // The name is copied now because the host is told after the page, and its caption with it, has
  // been deleted.
  const std::string moduleName = Page->Caption();
  Page->Hide();
  delete Page;  // a closed page goes; the designer was let go of first
  if (host.ModulePageClosed) host.ModulePageClosed(moduleName);
  if (!ReleaseIfEmpty()) statusOfActivePage();
}

// Tells whether the window has run out of pages, and on the first such call starts its release.
// closing_ keeps a second call from releasing twice, which matters because both releasePage and
// FormClose come here. The global is cleared at once, so EnsureEditorForm builds a new window
// instead of showing one that is going away.
bool TEditorForm::ReleaseIfEmpty() {
  if (PageCount() > 0) return false;
  if (!closing_) {
    closing_ = true;
    if (EditorForm == this) EditorForm = nullptr;
    Release();
  }
  return true;
}

void TEditorForm::CloseAllPages() {
  // Closing a page runs a message box and host callbacks, during which the window itself may go.
  // The weak token lives on the stack and can still be read then, and it is tested before
  // closing_, which is a member.
  std::weak_ptr<bool> alive = AliveToken();
  // Runs from the last page down so that removing one does not shift the indexes still to be
  // visited. A cancelled question ends the loop and leaves the remaining pages open.
  for (int i = PageCount() - 1; i >= 0; --i) {
    if (!ClosePage(GetPage(i))) return;
    if (alive.expired() || closing_) return;
  }
}

// ---- messages and positions ----

void TEditorForm::AddMessage(const std::string& Text) {
  TStrings* items = ListBox1->Items();
  // Inside a batch, the list's update is held from the first message on and not from
  // BeginMessages, so an empty batch does not touch the list. Outside a batch the new line is
  // selected straight away.
  if (messageBatches_ > 0 && !messagesHeld_) {
    items->BeginUpdate();
    messagesHeld_ = true;
  }
  items->Add(Text);
  if (!messagesHeld_) ListBox1->SetItemIndex(items->Count() - 1);
}

void TEditorForm::BeginMessages() { ++messageBatches_; }

// Batches nest: with two BeginMessages, the first EndMessages merely lowers the count from 2 to 1
// and the second shows the lines. An EndMessages without a matching begin is ignored, so the count
// does not fall below zero.
void TEditorForm::EndMessages() {
  if (messageBatches_ > 0 && --messageBatches_ == 0) ShowHeldMessages();
}

// May also be called in the middle of a batch to show what has come so far; the next AddMessage
// then starts holding again. The flag pairs each EndUpdate with one BeginUpdate.
void TEditorForm::ShowHeldMessages() {
  if (!messagesHeld_) return;
  messagesHeld_ = false;
  TStrings* items = ListBox1->Items();
  items->EndUpdate();
  ListBox1->SetItemIndex(items->Count() - 1);
}

void TEditorForm::ShowExecutionPoint(const std::string& Text) {
  std::size_t eq = Text.find('=');
  std::string name = Text.substr(0, eq);
  std::string rest = eq == std::string::npos ? std::string() : Text.substr(eq + 1);
  std::size_t comma = rest.find(',');
  int column = StrToInt(rest.substr(0, comma));
  int line = StrToInt(comma == std::string::npos ? std::string() : rest.substr(comma + 1));
  // The host gets the chance to open the module first, and its refusal ends the call. Without that
  // callback, the module has to be open already for FindPageByName to find it.
  if (EditorHost().OpenModuleByName && !EditorHost().OpenModuleByName(name)) return;
  TPageModule* page = FindPageByName(name);
  if (!page) return;
  PageControl1->SetActivePage(page);
  statusOfActivePage();
  page->Editor()->SetExecutionLine({column, line});
}

// Goes through all pages and not just the active one, since the mark may sit on a page the user
// has left. Marks are hidden and kept, and the gutter is redrawn to take the arrow off the screen.
void TEditorForm::ClearExecutionPoint() {
  for (int i = 0; i < PageCount(); ++i)
    if (TPageModule* page = GetPage(i); page && page->Editor()->ExecutionMark()) {
      page->Editor()->ExecutionMark()->Visible = false;
      page->Editor()->InvalidateGutter();
    }
}

void TEditorForm::GotoModulePosition(const std::string& ModuleName, int Line, int Column) {
  if (EditorHost().OpenModuleByName && !EditorHost().OpenModuleByName(ModuleName)) return;
  TPageModule* page = FindPageByName(ModuleName);
  if (!page) return;
  PageControl1->SetActivePage(page);
  statusOfActivePage();
  TZoSynEdit* editor = page->Editor();
  // The parameters come as line, then column, but the caret point takes the column first.
  editor->SetCaretXY({Column, Line});
  editor->FocusEditor();
  editor->EnsureCursorPosVisible();
}

void TEditorForm::gotoSelectedMessage() {
  int index = ListBox1->ItemIndex();
  if (index < 0) return;
  const std::string text = ListBox1->Items()->Get(index);
  std::size_t close = text.find(']');
  if (!startsWith(text, "[") || close == std::string::npos) return;
  std::size_t open = text.find('(', close);
  // The name starts two places after the bracket, past the blank. When the parenthesis comes
  // sooner, as in "[E](1,2)", the unsigned length open - close - 2 would wrap round to a huge
  // value, so the line is passed over.
  if (open == std::string::npos || close + 2 > open) return;
  std::size_t end = text.find(')', open);
  if (end == std::string::npos) return;
  std::string module = text.substr(close + 2, open - close - 2);
  std::string numbers = text.substr(open + 1, end - open - 1);
  std::size_t comma = numbers.find(',');
  if (comma == std::string::npos) return;
  int line = StrToInt(numbers.substr(0, comma));
  int column = StrToInt(numbers.substr(comma + 1));
  GotoModulePosition(module, line, column);
}

void TEditorForm::ListBox1DrawItem(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
  TCanvas* canvas = ListBox1->Canvas();
  const std::string text = ListBox1->Items()->Get(Index);
  bool selected = State.Contains(odSelected);
  canvas->Brush()->SetColor(selected ? TColor(0xF0CAA6) : clWhite);
  canvas->FillRect(ARect);
  TColor color = selected ? TColor(0x800000) : clBlack;
  // The message kind is told by its opening tag, and its colour also replaces the selection's text
  // colour, so a selected error still looks like an error on the selected background.
  if (startsWith(text, "[Подсказка]")) color = 0xFF0000;
  else if (startsWith(text, "[Предупреждение]")) color = 0x000080;
  else if (startsWith(text, "[Ошибка]")) color = 0x0000FF;
  canvas->Font()->SetColor(color);
  // Centres the text in the row: a row of 20 with a text height of 14 gives 3 above and 3 at the
  // left. In a tight row of 16 the offset drops to 1, but the left margin stays at 2.
  int offset = (ARect.Height() - canvas->TextHeight("W")) / 2;
  // A clear brush keeps the text from painting a box of its own over the row's fill.
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(ARect.Left + std::max(offset, 2), ARect.Top + offset, text);
}

void TEditorForm::ListBox1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) gotoSelectedMessage();
}

void TEditorForm::ListBox1MouseDown(TObject*, TMouseButton, TShiftState Shift, int, int) {
  // The double click is noted on the press and acted on at the release, because the jump moves the
  // focus to the editor while the list would still be in the middle of the click.
  listDoubleClicked_ = Shift.Contains(ssDouble);
}

void TEditorForm::ListBox1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (!listDoubleClicked_) return;
  listDoubleClicked_ = false;
  gotoSelectedMessage();
}

// ---- settings ----

void TEditorForm::ApplyEditorSettings() {
  // Brings the open pages into line with the settings: font, background, keyword colour and
  // highlighter. An editable page gets white and its dialect's highlighter; a read-only page gets
  // the read-only background and, if the settings ask for it, the gray highlighter.
  TEditorHost& host = EditorHost();
  const TEditorSettings& settings = EditorSettings();
  TSynCustomHighlighter* pascal = host.PascalHighlighter ? host.PascalHighlighter(0) : nullptr;
  TColor keywordColor = clNone;
  if (pascal)
    if (TSynHighlighterAttributes* keyword = pascal->GetDefaultAttribute(SYN_ATTR_KEYWORD))
      keywordColor = keyword->Foreground;
  for (int i = 0; i < PageCount(); ++i) {
    TPageModule* page = GetPage(i);
    if (!page) continue;
    TZoSynEdit* editor = page->Editor();
    editor->Font()->SetName(settings.EditorFontName);
    editor->Font()->SetSize(settings.EditorFontSize);
    editor->MarkupWordGroup().MarkupInfo.Foreground = keywordColor;
    // The project's language, when the host gives one, wins over the language the page was opened
    // with.
    std::string language = host.ProjectLanguage ? host.ProjectLanguage() : page->Language;
    bool pascalDialect = sameAscii(language, "PASCAL");
    TSynCustomHighlighter* normal = pascalDialect ? static_cast<TSynCustomHighlighter*>(rpasSyn_)
                                                  : static_cast<TSynCustomHighlighter*>(vpasSyn_);
    if (!page->GetReadOnly()) {
      editor->SetColor(0xFFFFFF);
      editor->SetHighlighter(normal);
      continue;
    }
    editor->SetColor(settings.ReadOnlyEditorColor);
    if (!settings.ReadOnlyGrayFont) {
      editor->SetHighlighter(normal);
      continue;
    }
    // Undoes the keyword colour set above, so that marked word groups do not stand out in colour
    // in a gray text.
    editor->MarkupWordGroup().MarkupInfo.Foreground = 0;
    TSynCustomHighlighter* gray = graySyn_;
    if (pascalDialect && host.PascalHighlighter)
      if (TSynCustomHighlighter* second = host.PascalHighlighter(1)) gray = second;
    editor->SetHighlighter(gray);
  }
}

// Copies the host's colour schemes into the window's own highlighters: scheme 0 for both dialects,
// scheme 1 for the gray one. Pages point to these same objects, so no page has to be given a new
// highlighter here.
void TEditorForm::ApplyHighlighterSettings() {
  if (!EditorHost().PascalHighlighter) return;
  if (TSynCustomHighlighter* first = EditorHost().PascalHighlighter(0)) {
    vpasSyn_->Assign(first);
    rpasSyn_->Assign(first);
  }
  if (TSynCustomHighlighter* second = EditorHost().PascalHighlighter(1)) graySyn_->Assign(second);
}

std::unique_ptr<TZoCodeMap> TEditorForm::BuildModuleCodeMap(const std::string& ModuleName) {
  // Prefers the text of an open page to the host's, so edits not yet saved are in the map. Null
  // means that the module is unknown or its text is empty; a caller must test for it.
  std::string text, language;
  bool found = false;
  for (int i = 0; i < PageCount() && !found; ++i)
    if (TPageModule* page = GetPage(i); page && page->Caption() == ModuleName) {
      text = page->Editor()->Text();
      language = page->Language;
      found = true;
    }
  if (!found) {
    if (!EditorHost().ModuleText || !EditorHost().ModuleText(ModuleName, text)) return nullptr;
    language = EditorHost().ProjectLanguage ? EditorHost().ProjectLanguage() : "PASCAL";
  }
  if (text.empty()) return nullptr;
  return BuildCodeMap(text, language);
}

// ---- window events ----

void TEditorForm::FormShow(TObject*) {
  ActCloseModule->SetCaption("Закрыть");
  if (EditorHost().EditorWindowBounds) SetBoundsRect(EditorHost().EditorWindowBounds());
}

// Closing the window closes its pages: each modified one is asked about
// first, as closing it alone asks, and Cancel for any keeps the window with
// every page and its text.
void TEditorForm::FormCloseQuery(TObject*, bool& CanClose) {
  // This step asks and closes nothing, so a Cancel on a later page leaves the earlier ones open as
  // well, though any that were answered with yes have been saved by then.
  std::weak_ptr<bool> alive = AliveToken();
  for (int i = PageCount() - 1; i >= 0 && CanClose; --i) {
    if (TPageModule* page = GetPage(i)) CanClose = askToStore(page) != IDCANCEL;
    // A question may outlive the window; the loop must not read the page list again once the token
    // has expired.
    if (alive.expired()) return;
  }
}

// Every question was answered: the pages go as a closed page goes (designers
// let go, the project told), and the window with its last page.
void TEditorForm::FormClose(TObject*, TCloseAction& CloseAction) {
  std::weak_ptr<bool> alive = AliveToken();
  // The token is tested ahead of closing_ because closing_ lies in the object that may be gone.
  // Releasing the last page sets closing_, which ends the loop.
  for (int i = PageCount() - 1; i >= 0 && !alive.expired() && !closing_; --i) releasePage(GetPage(i));
  // Covers a window closed with no pages at all, where the loop had nothing to release.
  if (!alive.expired()) ReleaseIfEmpty();
  // The release is already under way through ReleaseIfEmpty, so the form's standard closing has
  // nothing left to do.
  CloseAction = caNone;
}

void TEditorForm::FormActivate(TObject*) {
  if (EditorHost().SetActiveDesignForm) EditorHost().SetActiveDesignForm(this);
}

// Called after each change of the active page made in this code, so the status bar follows the new
// page's caret and insert mode. With no page, the panels keep their last text.
void TEditorForm::statusOfActivePage() {
  TPageModule* page = ActivePageModule();
  if (!page) return;
  page->UpdateCaretPanel();
  page->UpdateInsertPanel();
}

void TEditorForm::PageControl1Change(TObject*) {
  statusOfActivePage();
  TPageModule* page = ActivePageModule();
  // The object inspector follows the page: it is enabled for an editable module and disabled for a
  // read-only one, as ActChangeReadOnlyExecute does when the mode changes.
  if (page && EditorHost().EnableObjectInspector) EditorHost().EnableObjectInspector(!page->GetReadOnly());
  if (EditorHost().ProgramRunning && EditorHost().ProgramRunning()) ClearExecutionPoint();
}

void TEditorForm::PageControl1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->FocusEditor();
}

bool TEditorForm::findInActivePage(const TFindDialog& Dialog) {
  TPageModule* page = ActivePageModule();
  if (!page) return false;
  TEditorSearch search{Dialog.FindText, Dialog.Options.Contains(frMatchCase), Dialog.Options.Contains(frWholeWord),
                       Dialog.Options.Contains(frDown)};
  return FindInEditor(*page->Editor(), search);
}

void TEditorForm::FindDialog1Find(TObject* Sender) {
  // Each dialog keeps its own text and options, so the search has to read the one that sent the
  // request.
  findInActivePage(Sender == ReplaceDialog1 ? *ReplaceDialog1 : *FindDialog1);
}

void TEditorForm::ReplaceDialog1Replace(TObject*) {
  TPageModule* page = ActivePageModule();
  if (!page) return;
  TZoSynEdit* editor = page->Editor();
  // A single replace works on the present selection and runs no search itself; replacing all
  // builds a search from the dialog's fields.
  if (!ReplaceDialog1->Options.Contains(frReplaceAll)) {
    editor->ReplaceSelection(ReplaceDialog1->ReplaceText);
    return;
  }
  if (editor->IsReadOnly()) return;
  TEditorSearch search{ReplaceDialog1->FindText, ReplaceDialog1->Options.Contains(frMatchCase),
                       ReplaceDialog1->Options.Contains(frWholeWord), ReplaceDialog1->Options.Contains(frDown)};
  ReplaceAllInEditor(*editor, search, ReplaceDialog1->ReplaceText);
}

// ---- actions ----

void TEditorForm::ActCloseModuleExecute(TObject*) { ClosePage(ActivePageModule()); }

void TEditorForm::ActFindDialogExecute(TObject*) {
  // The word at the caret becomes the proposed text; with no page open, the dialog keeps its
  // previous text.
  if (TPageModule* page = ActivePageModule()) FindDialog1->FindText = page->Editor()->WordAtCaret();
  FindDialog1->Execute();
}

void TEditorForm::ActFindNextExecute(TObject*) {
  // Repeats the find dialog's search and takes no notice of the replace dialog's text. Before a
  // first search the text is empty and nothing happens.
  if (!FindDialog1->FindText.empty()) findInActivePage(*FindDialog1);
}

void TEditorForm::ActReplaceExecute(TObject*) {
  TPageModule* page = ActivePageModule();
  if (!page) return;
  if (page->GetReadOnly()) {
    ShowMessage("Module is ReadOnly");
    return;
  }
  ReplaceDialog1->FindText = page->Editor()->WordAtCaret();
  ReplaceDialog1->Execute();
}

void TEditorForm::ActBreakPointExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->ToggleBreakpoint();
}

void TEditorForm::ActSelectCopyExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->CopyToClipboard();
}

void TEditorForm::ActSelectCutExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->CutToClipboard();
}

void TEditorForm::ActPasteExecute(TObject*) {
  if (TPageModule* page = ActivePageModule(); page && !page->GetReadOnly()) page->Editor()->PasteFromClipboard();
}

void TEditorForm::ActSetCommentExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->ToggleComment();
}

void TEditorForm::ActBlockIndentExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->BlockIndent();
}

void TEditorForm::ActBlockUnIndentExecute(TObject*) {
  if (TPageModule* page = ActivePageModule()) page->Editor()->BlockUnindent();
}

void TEditorForm::ActFindDeclarationExecute(TObject*) {
  TPageModule* page = ActivePageModule();
  if (!page) return;
  TZoSynEdit* editor = page->Editor();
  // The caret position goes along with the word, because the same name can mean different things
  // in different places; the final true asks for the declaration to be shown and not merely looked
  // up.
  editor->FindDeclaration(editor->WordAtCaret(), editor->CaretX(), editor->CaretY(), true);
}

void TEditorForm::ActionsUpdate(TObject*) {
  TPageModule* page = ActivePageModule();
  bool editable = page && !page->GetReadOnly();
  bool selected = page && page->Editor()->HasSelection();
  ActSelectCopy->SetEnabled(selected && editable);
  ActSelectCut->SetEnabled(selected && editable);
  ActPaste->SetEnabled(page && page->Editor()->CanPaste());
  ActChangeReadOnly->SetChecked(page && page->GetReadOnly());
}

// Looks through the host's semicolon-separated folders for a writable source of the module.
// LastCandidate holds the last path tried, so after a false the caller can name it; it is left
// untouched if no entry was usable.
bool TEditorForm::externalFileWritable(const std::string& ModuleName, std::string& LastCandidate) const {
  TEditorHost& host = EditorHost();
  std::string paths = host.ExternalPath ? host.ExternalPath() : std::string();
  bool vpascal = host.ProjectLanguage && sameAscii(host.ProjectLanguage(), "VPASCAL");
  std::size_t start = 0;
  // The test is <= so that the last entry, which has no semicolon after it, is handled too. For
  // "/a;/b", of length 5, start goes 0, 3, 6 and the loop ends; an empty list gives one empty
  // entry, which is skipped.
  while (start <= paths.size()) {
    std::size_t end = paths.find(';', start);
    if (end == std::string::npos) end = paths.size();
    std::string entry = paths.substr(start, end - start);
    start = end + 1;
    if (host.ExpandPathVariables) entry = host.ExpandPathVariables(entry);
    // Trimmed after the variables are expanded, since their values may bring blanks of their own.
    entry = trimmed(entry);
    std::string lower = AsciiLowerCase(entry);
    // Web and FTP entries are skipped, because access can test local files and nothing else.
    if (entry.empty() || startsWith(lower, "ftp://") || startsWith(lower, "http://") || startsWith(lower, "https://"))
      continue;
    if (entry.back() != '/') entry += '/';
    LastCandidate = entry + ModuleName + (vpascal ? ".vp" : ".pas");
    if (access(LastCandidate.c_str(), F_OK) == 0 && access(LastCandidate.c_str(), W_OK) == 0) return true;
  }
  return false;
}

void TEditorForm::ActChangeReadOnlyExecute(TObject*) {
  TPageModule* page = ActivePageModule();
  if (!page) return;
  // The checks guard one direction, from read-only to editable, and external modules alone. Making
  // a page read-only, or freeing a module of the project itself, goes straight to the switch
  // below.
  if (page->GetReadOnly() && page->External) {
    std::string candidate;
    if (!externalFileWritable(page->Caption(), candidate)) {
      ShowMessage("Файл " + candidate + " защищен от записи.\nРедактирование недоступно.");
      return;
    }
    int answer = MessageBoxFlags("Модуль " + page->Caption() + " является внешним (External).\n" +
                                     "Его редактирование может повлиять на работу других программ VelkoPascal.\n" +
                                     "Вы уверены, что хотите перейти в режим редактирования?",
                                 "Предупреждение: внешний модуль", MB_YESNOCANCEL | MB_ICONWARNING);
    // Anything but a clear yes, including No and Cancel, leaves the page read-only.
    if (answer != IDYES) return;
  }
  page->SetReadOnly(!page->GetReadOnly());
  if (EditorHost().EnableObjectInspector) EditorHost().EnableObjectInspector(!page->GetReadOnly());
}
