// The code editor control: text, caret, selections in four modes, insert and
// overwrite, grouped undo, block indent, marks and bookmarks, folding from the
// highlighter's fold events, the word-pair and Ctrl+mouse link markups, and a
// gutter with marks, line numbers, change marks and fold signs. Everything is
// kept here; the native window (platform/gui/code_edit_handle.h) only shows it
// and reports keys and mouse. Caret and selection count from 1 in characters.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/editor/highlighted_lines.h"
#include "platform/editor/text_buffer.h"
#include "platform/gui/code_edit_handle.h"
#include "platform/gui/keys.h"
#include "platform/gui/win_control.h"

class TCustomImageList;
class TCanvas;

enum TSynSelectionMode { smNormal, smLine, smColumn, smCurrent };

enum TSynEditorOption {
  eoAutoIndent,
  eoGroupUndo,
  eoKeepCaretX,
  eoScrollPastEol,
  eoSmartTabs,
  eoTabIndent,
  eoTabsToSpaces,
  eoTrimTrailingSpaces,
  eoBracketHighlight,
  eoEnhanceHomeKey,
};
using TSynEditorOptions = TSetOf<TSynEditorOption>;

enum TSynEditorOption2 { eoFoldedCopyPaste, eoOverwriteBlock, eoPersistentBlock };
using TSynEditorOptions2 = TSetOf<TSynEditorOption2>;

enum TSynEditorMouseOption { emShowCtrlMouseLinks, emDragDropEditing };
using TSynEditorMouseOptions = TSetOf<TSynEditorMouseOption>;

enum TSynStatusChange {
  scCaretX,
  scCaretY,
  scLeftChar,
  scTopLine,
  scInsertMode,
  scModified,
  scSelection,
  scReadOnly,
};
using TSynStatusChanges = TSetOf<TSynStatusChange>;

enum TSynCopyPasteAction { scaContinue, scaPlainText, scaAbort };

// The editor's own commands, as the key table and programs run them.
enum TSynEditorCommand {
  ecNone,
  ecLeft,
  ecRight,
  ecUp,
  ecDown,
  ecWordLeft,
  ecWordRight,
  ecLineStart,
  ecLineEnd,
  ecPageUp,
  ecPageDown,
  ecEditorTop,
  ecEditorBottom,
  ecSelectAll,
  ecDeleteLastChar,
  ecDeleteChar,
  ecLineBreak,
  ecTab,
  ecShiftTab,
  ecBlockIndent,
  ecBlockUnindent,
  ecToggleMode,
  ecCopy,
  ecCut,
  ecPaste,
  ecUndo,
  ecRedo,
  ecNormalSelect,
  ecLineSelect,
  ecColumnSelect,
  ecSetMarker0,  // ecSetMarker0 + n toggles bookmark n at the caret
  ecGotoMarker0 = ecSetMarker0 + 10,
  ecFoldCurrent = ecGotoMarker0 + 10,
  ecUnfoldCurrent,
};

// A mark in the gutter: a bookmark (0..9) or a mark of the program's own
// (breakpoints, the execution point), shown with an image of its list.
class TSynEditMark {
 public:
  TSynEditMark() = default;
  int Line = 1;
  int Column = 1;
  int ImageIndex = -1;
  int BookmarkNumber = -1;
  bool Visible = true;
  TCustomImageList* ImageList = nullptr;  // nullptr: the editor's bookmark images
  bool IsBookmark() const { return BookmarkNumber >= 0; }
};

// One mouse gesture bound to a command of the mouse.
enum TSynMouseButton { mbXLeft, mbXRight, mbXMiddle };
enum TSynMAClickCount { ccSingle, ccDouble, ccTriple, ccAny };
enum TSynMAClickDir { cdDown, cdUp };
enum TSynEditorMouseCommand { emcNone, emcStartSelections, emcMouseLink, emcContextMenu };

struct TSynEditMouseAction {
  TMouseButton Button = mbLeft;
  TSynMAClickCount ClickCount = ccSingle;
  TSynMAClickDir ClickDir = cdUp;
  TShiftState Shift;
  TShiftState ShiftMask;
  TSynEditorMouseCommand Command = emcNone;
  int Option = 0;
  bool Matches(TMouseButton AButton, TSynMAClickCount ACount, TSynMAClickDir ADir, TShiftState AShift) const;
};

// The parts of the gutter, left to right.
struct TSynGutterMarks {
  int Width = 30;
  bool AutoSize = true;
  bool Visible = true;
};
struct TSynGutterLineNumber {
  bool Visible = true;
  int DigitCount = 2;
};
struct TSynGutterChanges {
  bool Visible = true;
  TColor ModifiedColor = 0x00E9FC;  // yellow: changed and not saved
  TColor SavedColor = clGreen;
};
struct TSynGutterCodeFolding {
  bool Visible = true;
};

class TSynGutter {
 public:
  bool AutoSize = true;
  bool Visible = true;
  int Width = 30;  // used without AutoSize
  TColor Color = clBtnFace;
  TSynGutterMarks Marks;
  TSynGutterLineNumber LineNumber;
  TSynGutterChanges Changes;
  TSynGutterCodeFolding CodeFolding;
};

// A markup drawn over the text: its colours and styles.
struct TSynSelectedColor {
  TColor Foreground = clNone;
  TColor Background = clNone;
  TFontStyles Style;
};

// The word pair (begin/end, repeat/until ...) of the keyword at the caret.
struct TSynEditMarkupWordGroup {
  bool Enabled = true;
  TSynSelectedColor MarkupInfo{clNone, 0xF0FBFF, {}};
};

// The identifier under the mouse while Ctrl is held, drawn as a link.
struct TSynEditMarkupCtrlMouseLink {
  bool Enabled = true;
  TSynSelectedColor MarkupInfo{0xFF0000, clNone, {fsUnderline}};
};

// One foldable block: its opening line and the last line it hides.
struct TSynFoldRange {
  int Line = 0;     // 1-based, the line with the opener
  int EndLine = 0;  // 1-based, the line with the closer
};

// Something that sees the editor's keys before the editor does (the
// completion list); true consumes the key.
class TSynEditKeyHook {
 public:
  virtual ~TSynEditKeyHook() = default;
  virtual bool HookKeyDown(Word& Key, TShiftState Shift) = 0;
  virtual bool HookKeyPress(std::string& UTF8Key) = 0;
};

class TCustomSynEdit : public TWinControl, public TCodeEditOwner, public TTextBuffer {
  VELKO_CLASS_DECLARE(TCustomSynEdit)
 public:
  explicit TCustomSynEdit(TComponent* AOwner);
  ~TCustomSynEdit() override;

  // Text.
  int LineCount() const override { return int(lines_.size()); }
  std::string Line(int Y) const override;
  std::string Text() const override;
  void SetText(const std::string& Value) override;
  std::string GetText() const override { return Text(); }
  std::vector<std::string> Lines() const { return lines_; }

  // Caret and selection (TTextBuffer).
  TTextPoint CaretXY() const override { return caret_; }
  void SetCaretXY(TTextPoint Caret) override;
  int CaretX() const { return caret_.X; }
  int CaretY() const { return caret_.Y; }
  TTextPoint BlockBegin() const override;
  TTextPoint BlockEnd() const override;
  void SetSelection(TTextPoint Start, TTextPoint End) override;
  void SetBlockBegin(TTextPoint Value);
  void SetBlockEnd(TTextPoint Value);
  bool SelAvail() const { return HasSelection(); }
  std::string SelText() const;
  void SetSelText(const std::string& Value);
  void ClearSelection();
  void SelectAll();
  TSynSelectionMode SelectionMode() const { return selectionMode_; }
  void SetSelectionMode(TSynSelectionMode Value);
  // The mode of the current selection (smCurrent: the default mode).
  TSynSelectionMode ActiveSelectionMode() const { return activeMode_; }

  // Edits (TTextBuffer).
  void SetTextBetweenPoints(TTextPoint Start, TTextPoint End, const std::string& NewText) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void BeginUndoBlock() { BeginUpdate(); }
  void EndUndoBlock() { EndUpdate(); }
  bool Modified() const override { return modified_; }
  void SetModified(bool Value) override;
  bool ReadOnly() const override { return IsReadOnly(); }
  void SetReadOnly(bool Value);
  // The query every editing path asks; descendants add their own reasons.
  virtual bool IsReadOnly() const { return readOnly_; }
  bool InsertMode() const { return insertMode_; }
  void SetInsertMode(bool Value);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();
  bool CanPaste() const;
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // Runs one command, as a key of the key table does; AChar is the typed text
  // of ecChar-like input (empty for commands).
  void ExecuteCommand(TSynEditorCommand Command);
  // Types Text at the caret (overwriting in overwrite mode).
  void InsertTextAtCaret(const std::string& Text);

  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int Value);
  int BlockIndent = 2;
  TSynEditorOptions Options() const { return options_; }
  void SetOptions(TSynEditorOptions Value) { options_ = Value; }
  TSynEditorOptions2 Options2() const { return options2_; }
  void SetOptions2(TSynEditorOptions2 Value) { options2_ = Value; }
  TSynEditorMouseOptions MouseOptions;

  // View.
  int TopLine();
  void SetTopLine(int Value);
  int LinesInWindow();
  void EnsureCursorPosVisible();
  // The text position under a client point, 1-based.
  TTextPoint PixelsToLogicalPos(int X, int Y);

  // Highlighter: not owned; its change hook rescans the text.
  TSynCustomHighlighter* Highlighter() const { return highlighter_; }
  void SetHighlighter(TSynCustomHighlighter* Value);
  // The word at a position, and its start and end columns (End excluded).
  std::string GetWordAtRowCol(TTextPoint XY) const;
  std::string WordAtCaret() const { return GetWordAtRowCol(caret_); }
  bool WordBoundsAt(TTextPoint XY, int& StartX, int& EndX) const;

  // Marks.
  int MarkCount() const { return int(marks_.size()); }
  TSynEditMark* Mark(int Index) const { return marks_.at(std::size_t(Index)).get(); }
  // Takes the mark; answers its index.
  int AddMark(std::unique_ptr<TSynEditMark> Mark);
  // Hands the mark back without freeing it.
  std::unique_ptr<TSynEditMark> RemoveMark(TSynEditMark* Mark);
  std::vector<TSynEditMark*> MarksOfLine(int Line) const;
  void SetBookMark(int BookMark, int X, int Y);
  void ClearBookMark(int BookMark);
  bool GetBookMark(int BookMark, int& X, int& Y) const;
  bool IsBookmarkSet(int BookMark) const;
  void GotoBookMark(int BookMark);
  TCustomImageList* BookmarkImages() const { return bookmarkImages_; }
  void SetBookmarkImages(TCustomImageList* Value);
  void InvalidateGutter();

  // Folding.
  std::vector<TSynFoldRange> FoldRanges();
  // The fold opening on that line, if any.
  std::optional<TSynFoldRange> FoldAt(int Line);
  bool FoldLine(int Line);
  bool UnfoldLine(int Line);
  void UnfoldAll();
  bool IsLineFolded(int Line) const;  // the opener of a folded block
  bool IsLineHidden(int Line) const;

  // Markups.
  TSynEditMarkupWordGroup& MarkupWordGroup() { return wordGroup_; }
  TSynEditMarkupCtrlMouseLink& MarkupCtrlMouseLink() { return mouseLinkMarkup_; }
  TColor MouseLinkColor = 0xFF0000;
  // The other keyword of the pair at the caret: its line and columns; none
  // when the caret is on no paired keyword.
  struct TWordPair {
    TTextPoint Start;
    int EndX = 0;
  };
  std::optional<TWordPair> WordGroupPairAt(TTextPoint XY);
  // The identifier shown as a link, empty when none.
  TTextPoint LinkStart() const { return linkStart_; }
  int LinkEndX() const { return linkEndX_; }

  void AddKeyHook(TSynEditKeyHook* Hook);
  void RemoveKeyHook(TSynEditKeyHook* Hook);
  // Screen position of the caret's line bottom, for popups under it.
  TPoint CaretScreenPos();

  TSynGutter& Gutter() { return gutter_; }
  std::vector<TSynEditMouseAction> MouseActions;
  TSynSelectedColor SelectedColor{clHighlightText, clHighlight, {}};
  TColor LineHighlightColor = clNone;

  // Events.
  std::function<void(TObject* Sender, TSynStatusChanges Changes)> OnStatusChange;
  std::function<void(TObject* Sender, std::string& AText, TSynSelectionMode& AMode, TTextPoint ALogStartPos,
                     TSynCopyPasteAction& AnAction)>
      OnPaste;
  std::function<void(TObject* Sender, int X, int Y, bool& AllowMouseLink)> OnMouseLink;
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnClickLink;
  std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Line)> OnGutterClick;

  // TCodeEditOwner.
  std::vector<TCodeEditRun> CodeLineRuns(int Line) override;
  TColor CodeLineDivider(int Line) override;
  int CodeGutterWidth() override;
  void CodeGutterPaint(TCanvasDevice* Device, const std::vector<TCodeEditGutterRow>& Rows) override;
  void CodeGutterClick(TMouseButton Button, TShiftState Shift, int X, int Line) override;
  void CodeViewChanged() override;

  // TTextBuffer's window requests.
  void FocusEditor() override;
  void CenterCaretLine() override;

 protected:
  TWidgetHandle* CreateWidget() override;
  void InitializeWidget() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  // Tab and Return belong to the text; every other key the editor leaves
  // alone reaches the shortcuts of its form and of the program's main window.
  bool WantsKey(Word Key, TShiftState) override { return Key == VK_TAB || Key == VK_RETURN; }
  bool TabStopDefault() const override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FontChanged() override;
  // The mouse selects text, runs the mouse actions and shows Ctrl+mouse links.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // The command a key stands for in the default key table.
  TSynEditorCommand CommandOfKey(Word Key, TShiftState Shift) const;
  void statusChanged(TSynStatusChanges Changes);
  // Lines were inserted or deleted above some marks, which moved with their text.
  virtual void MarksMoved() {}

 private:
  struct TUndoStep {
    int First = 0;
    std::vector<std::string> Removed;
    int InsertedCount = 0;
    TTextPoint CaretBefore, CaretAfter;
    int Group = 0;
  };
  TCodeEditHandle* codeHandle() const { return static_cast<TCodeEditHandle*>(handle_); }
  // The one primitive edit: lines First .. First+RemoveCount-1 become NewLines.
  void replaceLines(int First, int RemoveCount, std::vector<std::string> NewLines, bool ForUndo = true);
  void applyStep(TUndoStep& Step, std::vector<TUndoStep>& Opposite);
  // Undoes (or redoes) the last group of From, recording its opposite in To.
  void replayGroup(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To, bool Forward);
  void moveMarks(int First, int RemoveCount, int InsertCount);
  // A run of typing, or of deleting with one key, at the caret with nothing
  // else between undoes as one group while eoGroupUndo is set: the next
  // update joins the run's group when it continues it.
  enum TEditRun { erNone, erTyping, erDeleteBack, erDeleteForward };
  void joinEditRun(TEditRun Run);
  void noteEditRun(TEditRun Run, int Group);
  void deleteSelection();
  std::string textBetween(TTextPoint Start, TTextPoint End) const;
  void moveCaret(TTextPoint To, bool Select);
  void setCaretNoStatus(TTextPoint Caret);
  // Moves the caret and keeps the selection's anchor.
  void placeCaret(TTextPoint Caret);
  void blockIndent(bool Unindent);
  void insertTab();
  void lineBreak();
  void deleteChar(bool Backward);
  void toggleBookmark(int BookMark);
  void updateView();
  void updateAreas();
  void restyleLines(int First, int Count);
  void rescanAll();
  void highlighterChanged();
  // The line opens a foldable block (its end is not looked for).
  bool opensFold(int Line) const;
  void setLink(TTextPoint Start, int EndX);
  TCanvas& gutterCanvas();

  std::vector<std::string> lines_{""};
  std::vector<char> changedLines_;  // 0 unchanged, 1 changed since saved, 2 changed and saved
  std::unique_ptr<TSynHighlightedLines> highlighted_;
  TSynCustomHighlighter* highlighter_ = nullptr;
  int highlighterHook_ = 0;
  TTextPoint caret_;
  TTextPoint anchor_;
  bool selecting_ = false;  // anchor_ is set
  TSynSelectionMode selectionMode_ = smNormal;
  TSynSelectionMode activeMode_ = smNormal;
  bool insertMode_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
  int tabWidth_ = 8;
  TSynEditorOptions options_{eoAutoIndent,   eoGroupUndo,          eoScrollPastEol,   eoSmartTabs,
                             eoTabsToSpaces, eoTrimTrailingSpaces, eoBracketHighlight};
  TSynEditorOptions2 options2_;
  std::vector<TUndoStep> undo_, redo_;
  int updateDepth_ = 0;
  int undoGroup_ = 0;
  int nextGroup_ = 1;
  int joinGroup_ = 0;  // the group the next outermost update continues, 0: a new one
  TEditRun runKind_ = erNone;
  int runGroup_ = 0;
  TTextPoint runCaret_;
  // The caret was asked into view inside an update.
  bool scrollPending_ = false;
  std::vector<std::unique_ptr<TSynEditMark>> marks_;
  TCustomImageList* bookmarkImages_ = nullptr;
  std::vector<char> hidden_;  // per line
  std::vector<int> foldedLines_;
  TSynGutter gutter_;
  TSynEditMarkupWordGroup wordGroup_;
  TSynEditMarkupCtrlMouseLink mouseLinkMarkup_;
  TTextPoint linkStart_{0, 0};
  int linkEndX_ = 0;
  int lastClickCount_ = 0;
  bool mouseSelecting_ = false;
  std::unique_ptr<TCanvas> gutterCanvas_;
  std::vector<TSynEditKeyHook*> keyHooks_;
};

class TSynEdit : public TCustomSynEdit {
  VELKO_CLASS_DECLARE(TSynEdit)
 public:
  using TCustomSynEdit::TCustomSynEdit;
};
