// The boundary between the class library and the native toolkit. Windowed
// controls own a handle made by the widget set; the handle shows the control's
// state and reports what the user does through the control's TWidgetOwner side.
// Geometry is ours: handles are told where to be, they never lay anything out.
// The Qt implementation lives in platform/gui/qt; nothing here names Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/control_types.h"
#include "platform/gui/graphics_types.h"
#include "platform/gui/stdctrl_types.h"

class TCanvasDevice;
class TFont;
class TMenuItem;
class TPopupMenu;
class TBitmap;
class TIcon;
class TClipboard;
struct TDialogRequest;
struct TDialogAnswer;
class TCodeEditHandle;
class TCodeEditOwner;

// What a windowed control hears from its native window. Every call arrives from
// the toolkit's event dispatch, already guarded so that exceptions go to the
// application's exception handling; the control may be freed inside any of them.
class TWidgetOwner {
 public:
  virtual ~TWidgetOwner() = default;
  virtual TObject* WidgetControl() = 0;
  // The window paints: Device is the surface for this paint only.
  virtual void WidgetPaint(TCanvasDevice* Device) = 0;
  // Mouse positions are in client coordinates.
  virtual void WidgetMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void WidgetMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void WidgetMouseMove(TShiftState Shift, int X, int Y) = 0;
  virtual void WidgetMouseEnter() = 0;
  virtual void WidgetMouseLeave() = 0;
  // Answers whether the wheel turn was handled (the native window then ignores it).
  virtual bool WidgetMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) = 0;
  virtual bool WidgetContextPopup(int X, int Y) = 0;
  // Keys: the virtual key code (layout-independent) and the shift state; the
  // answer tells whether the key was used up (the native window then ignores it).
  virtual bool WidgetKeyDown(Word& Key, TShiftState Shift) = 0;
  virtual bool WidgetKeyUp(Word& Key, TShiftState Shift) = 0;
  // One typed character as UTF-8; a changed text is typed instead, an empty one
  // not at all.
  virtual void WidgetKeyPress(std::string& UTF8Key) = 0;
  virtual void WidgetFocusChanged(bool Focused) = 0;
  // Native state changed by the user (the control reads it back from its handle).
  virtual void WidgetClicked() {}
  virtual void WidgetTextChanged() {}
  virtual void WidgetStateChanged() {}
  virtual void WidgetSelectionChanged() {}
  virtual void WidgetDropDown(bool Open) { (void)Open; }
  virtual void WidgetScrolled(TScrollCode Code, int& Position) { (void)Code, (void)Position; }
  // The user moved one of the window's own scroll bars (scrolling controls).
  virtual void WidgetControlScrolled(TScrollBarKind Kind, int Position) { (void)Kind, (void)Position; }
  // What the user did to one of the window's own scroll bars, as a scroll code
  // with the position the bar would move to; the owner may change Position and
  // the bar ends there. Each step is followed by scEndScroll.
  virtual void WidgetControlScrollCode(TScrollBarKind Kind, TScrollCode Code, int& Position) {
    (void)Kind, (void)Code, (void)Position;
  }
  // An owner-drawn list item (list and combo boxes) is painted on Device.
  virtual void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) {
    (void)Device, (void)Index, (void)ARect, (void)State;
  }
  // Top-level windows: the user closes, moves or resizes them.
  virtual bool WidgetCloseQuery() { return true; }
  virtual void WidgetBoundsChanged(const TRect& Bounds) { (void)Bounds; }
  virtual void WidgetActivated(bool Active) { (void)Active; }
  virtual void WidgetWindowStateChanged(TWindowState State) { (void)State; }
  // Files dropped on the window from other programs.
  virtual void WidgetDropFiles(const std::vector<std::string>& FileNames) { (void)FileNames; }
  // A designed control: its designer took the input, the native window gets none.
  virtual bool WidgetDesigning() { return false; }
};

// A scroll bar of a window: shown or not, scrolling 0 .. Range - Page with the
// thumb Page long; without Tracking the position changes only when the user
// lets go of the thumb. With DisableNoScroll a bar that has nothing to scroll
// is shown disabled instead of being hidden.
struct TScrollBarInfo {
  bool Visible = false;
  int Range = 0, Page = 0, Position = 0, Increment = 1;
  bool Tracking = false;
  bool DisableNoScroll = false;
};

// The thickness of a window's own scroll bar and the gap between it and the
// client area.
constexpr int WindowScrollBarSize = 17, WindowScrollBarSpacing = 0;

class TWidgetHandle {
 public:
  // Handles are not deleted by the control: Release detaches the control and the
  // native window goes once the toolkit is idle again.
  virtual void Release() = 0;
  // An identifier that stands for the window (the platform's window handle).
  virtual std::uint32_t WindowId() = 0;
  // Children are placed in the parent's client area; nullptr: a top-level window.
  virtual void SetParent(TWidgetHandle* Parent) = 0;
  // In the parent's client coordinates (top-level: screen coordinates).
  virtual void SetBounds(const TRect& Bounds) = 0;
  // Where the client area lies inside the control's own rectangle.
  virtual void SetClientRect(const TRect& Client) = 0;
  virtual void SetVisible(bool Visible) = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  virtual void SetFont(const TFont& Font) = 0;
  // clDefault: the native window's own colour.
  virtual void SetColor(TColor Color) = 0;
  virtual void SetCursor(TCursor Cursor) = 0;
  virtual void SetHint(const std::string& Hint) = 0;
  virtual void SetTabStop(bool TabStop) = 0;
  // Stacks the window above (or below) its siblings.
  virtual void SetZOrder(bool Top) = 0;
  virtual void Invalidate() = 0;
  // Plain windows: the native sunken frame around the client area (Edge) or
  // none. The first call gives the window a client area of its own, so call it
  // before the children's windows are made.
  virtual void SetClientEdge(bool Edge) { (void)Edge; }
  // Only that part of the client area, in the coordinates the control paints in.
  virtual void InvalidateRect(const TRect& R) {
    (void)R;
    Invalidate();
  }
  virtual void Repaint() = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() = 0;
  virtual TPoint ClientToScreen(TPoint P) = 0;
  // The caption or text of controls that show one.
  virtual void SetText(const std::string& Text) { (void)Text; }
  virtual std::string GetText() { return {}; }
  // The window's own scroll bar of that kind, beside the client area.
  virtual void SetScrollBar(TScrollBarKind Kind, const TScrollBarInfo& Info) { (void)Kind, (void)Info; }
  // A surface for drawing on the window outside its paint, for the part Area
  // of its client area; what is drawn shows over the window's next paint.
  virtual TCanvasDevice* OffscreenDevice(const TRect& Area) {
    (void)Area;
    return nullptr;
  }

 protected:
  ~TWidgetHandle() = default;
};

class TFormHandle : public TWidgetHandle {
 public:
  // A transparent layer over the client area and every child window, painted
  // by Paint (the designer's handles and outlines); nullptr removes it. The
  // layer takes no input.
  virtual void SetDesignOverlay(std::function<void(TCanvasDevice*)> Paint) { (void)Paint; }
  virtual void UpdateDesignOverlay() {}
  virtual void SetBorder(TFormBorderStyle Style, TBorderIcons Icons) = 0;
  virtual void SetStayOnTop(bool OnTop) = 0;
  virtual void SetWindowState(TWindowState State) = 0;
  virtual void SetModal(bool Modal) = 0;
  virtual void SetIcon(TIcon* Icon) = 0;
  virtual void SetAlphaBlend(int Alpha) = 0;  // 255: opaque
  virtual void SetShowInTaskBar(bool Show) = 0;
  virtual void SetAcceptDropFiles(bool Accept) = 0;
  // A window that does not take focus is shown and raised without becoming
  // the active window.
  virtual void SetTakesFocus(bool Takes) { (void)Takes; }
  // The menu bar above the client area, Height pixels high, rebuilt from the
  // items (nullptr: no bar).
  virtual void SetMenu(TMenuItem* Items, int Height) = 0;
  virtual void Activate() = 0;
  virtual bool Active() = 0;

 protected:
  ~TFormHandle() = default;
};

enum TButtonKind { bkPush, bkCheck, bkRadio, bkToggle };

class TButtonHandle : public TWidgetHandle {
 public:
  virtual void SetState(TCheckBoxState State) = 0;
  virtual TCheckBoxState GetState() = 0;
  virtual void SetAllowGrayed(bool Allow) = 0;
  virtual void SetDefault(bool Default) = 0;
  // The picture beside the caption (push buttons only); Glyph holds NumGlyphs
  // state images side by side, the first being the normal one. Null or empty:
  // no picture.
  virtual void SetGlyph(const TBitmap* /*Glyph*/, int /*NumGlyphs*/) {}

 protected:
  ~TButtonHandle() = default;
};

// Single-line and multi-line text editors.
class TEditHandle : public TWidgetHandle {
 public:
  // Selection in characters.
  virtual int SelStart() = 0;
  virtual int SelLength() = 0;
  virtual void SetSelection(int Start, int Length) = 0;
  virtual std::string SelText() = 0;
  virtual void ReplaceSelection(const std::string& Text) = 0;
  virtual void Undo() = 0;
  virtual void SetReadOnly(bool ReadOnly) = 0;
  virtual void SetMaxLength(int MaxLength) = 0;  // 0: unlimited
  // 0: plain text; else each character is shown as this one.
  virtual void SetPasswordChar(char32_t Char) = 0;
  virtual void SetAlignment(TAlignment Alignment) = 0;
  virtual void SetTextHint(const std::string& Hint) = 0;
  virtual void SetBorder(bool Border) = 0;
  // Multi-line editors only.
  virtual void SetWordWrap(bool WordWrap) { (void)WordWrap; }
  virtual void SetScrollBars(bool Horizontal, bool Vertical, bool Auto) {
    (void)Horizontal, (void)Vertical, (void)Auto;
  }

 protected:
  ~TEditHandle() = default;
};

class TListHandle : public TWidgetHandle {
 public:
  virtual void SetItems(const std::vector<std::string>& Items) = 0;
  virtual int ItemIndex() = 0;
  virtual void SetItemIndex(int Index) = 0;
  virtual bool Selected(int Index) = 0;
  virtual void SetSelected(int Index, bool Selected) = 0;
  virtual void SetMultiSelect(bool Multi, bool Extended) = 0;
  virtual int TopIndex() = 0;
  virtual void SetTopIndex(int Index) = 0;
  virtual int ItemAt(int X, int Y) = 0;  // -1 when no item is there
  virtual TRect ItemRect(int Index) = 0;
  virtual void SetItemHeight(int Height) = 0;  // 0: the font's
  // The owner draws the items (WidgetDrawItem).
  virtual void SetOwnerDraw(bool OwnerDraw) = 0;
  // Items flow top to bottom into columns of the window's width divided by
  // Columns (0: one column as wide as the window).
  virtual void SetColumns(int Columns) = 0;
  // The window's height is cut down to whole items.
  virtual void SetIntegralHeight(bool Integral) = 0;

 protected:
  ~TListHandle() = default;
};

class TComboHandle : public TWidgetHandle {
 public:
  virtual void SetItems(const std::vector<std::string>& Items) = 0;
  virtual int ItemIndex() = 0;
  virtual void SetItemIndex(int Index) = 0;
  virtual void SetEditable(bool Editable) = 0;
  virtual bool DroppedDown() = 0;
  virtual void SetDroppedDown(bool Down) = 0;
  virtual void SetDropDownCount(int Count) = 0;
  virtual void SetMaxLength(int MaxLength) = 0;
  virtual int SelStart() = 0;
  virtual int SelLength() = 0;
  virtual void SetSelection(int Start, int Length) = 0;
  // The owner draws the items of the list (WidgetDrawItem), Height pixels high
  // (0: the font's).
  virtual void SetOwnerDraw(bool OwnerDraw, int ItemHeight) = 0;

 protected:
  ~TComboHandle() = default;
};

class TScrollBarHandle : public TWidgetHandle {
 public:
  virtual void SetKind(TScrollBarKind Kind) = 0;
  virtual void SetParams(int Min, int Max, int PageSize, int SmallChange, int LargeChange) = 0;
  virtual int Position() = 0;
  virtual void SetPosition(int Position) = 0;

 protected:
  ~TScrollBarHandle() = default;
};

// The native range controls: a progress bar shows a position, a track bar and
// an up-down let the user change one (reported through WidgetScrolled).
enum TRangeKind { rkProgressBar, rkTrackBar, rkUpDown };
enum TRangeTicks { rtNone, rtBottomRight, rtTopLeft, rtBoth };

class TRangeHandle : public TWidgetHandle {
 public:
  virtual void SetRange(int Min, int Max) = 0;
  virtual int Position() = 0;
  virtual void SetPosition(int Position) = 0;
  // Reversed: a progress bar filling from the right or top.
  virtual void SetOrientation(bool Vertical, bool Reversed) = 0;
  // Track bars: the steps of the arrow and page keys, the tick marks.
  virtual void SetSteps(int LineSize, int PageSize) = 0;
  virtual void SetTicks(TRangeTicks Ticks, int Frequency) = 0;
  // Progress bars: a busy bar without a position; the percentage shown.
  virtual void SetBusy(bool Busy) = 0;
  virtual void SetShowText(bool Show) = 0;

 protected:
  ~TRangeHandle() = default;
};

// A program's icon in the desktop's tray (notification area).
class TTrayHandle {
 public:
  virtual ~TTrayHandle() = default;
  virtual void SetIcon(TIcon* Icon) = 0;
  virtual void SetHint(const std::string& Hint) = 0;
  virtual void SetVisible(bool Visible) = 0;
  // A balloon message; Kind 0 none, 1 information, 2 warning, 3 error.
  virtual void ShowMessage(const std::string& Title, const std::string& Text, int Kind, int Timeout) = 0;
};

struct TMonitorInfo {
  TRect Bounds;
  TRect WorkArea;
  int PixelsPerInch = 96;
  bool Primary = false;
};

class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;

  // Plain windows (panels, frames, custom-drawn controls), forms and the native controls.
  virtual TWidgetHandle* CreateCustom(TWidgetOwner* Owner) = 0;
  virtual TWidgetHandle* CreateGroupBox(TWidgetOwner* Owner) = 0;
  virtual TFormHandle* CreateForm(TWidgetOwner* Owner) = 0;
  virtual TButtonHandle* CreateButton(TWidgetOwner* Owner, TButtonKind Kind) = 0;
  virtual TEditHandle* CreateEdit(TWidgetOwner* Owner, bool MultiLine) = 0;
  virtual TListHandle* CreateListBox(TWidgetOwner* Owner) = 0;
  virtual TComboHandle* CreateComboBox(TWidgetOwner* Owner) = 0;
  virtual TScrollBarHandle* CreateScrollBar(TWidgetOwner* Owner) = 0;
  virtual TRangeHandle* CreateRange(TWidgetOwner* Owner, TRangeKind Kind) = 0;
  // The code editor's window (platform/gui/code_edit_handle.h).
  virtual TCodeEditHandle* CreateCodeEdit(TWidgetOwner* Owner, TCodeEditOwner* CodeOwner) = 0;

  // The message loop: handle what is pending (answering whether there was
  // anything), or wait for something and handle it.
  virtual bool ProcessMessages() = 0;
  virtual void WaitMessage() = 0;
  // Handles what is pending except the user's input, which waits, in its
  // order, for the next ProcessMessages: what a control's own notifications
  // need while the handling of one key or click still runs.
  virtual void ProcessMessagesKeepingInput() { ProcessMessages(); }
  // Handles what is pending while a long task the user asked for runs:
  // windows paint, while the user's input and the program's timers are held
  // back (dropped). Answers whether the user pressed Escape meanwhile.
  virtual bool ProcessMessagesWhileBusy() { return false; }
  // Ends a WaitMessage from any thread.
  virtual void WakeUp() = 0;
  // Runs Call from the message loop, after what is pending now.
  virtual void QueueCall(std::function<void()> Call) = 0;
  // Repeating timers; answers an identifier for StopTimer.
  virtual int StartTimer(int Interval, std::function<void()> OnTimer) = 0;
  virtual void StopTimer(int Id) = 0;

  virtual std::vector<TMonitorInfo> Monitors() = 0;
  virtual TPoint CursorPos() = 0;
  // A hint window with Text at screen position (X, Y), until CancelHint.
  virtual void ShowHint(int X, int Y, const std::string& Text) = 0;
  virtual void CancelHint() = 0;
  virtual void SetScreenCursor(TCursor Cursor) = 0;  // crDefault: each window's own
  virtual std::vector<std::string> FontNames() = 0;
  // The windowed control that has the keyboard focus (nullptr: none of ours).
  virtual TObject* FocusedControl() = 0;

  // Shows the menu at screen position (X, Y) without waiting for a choice.
  virtual void Popup(TPopupMenu* Menu, int X, int Y) = 0;
  virtual TClipboard* CreateClipboard() = 0;
  // A tray icon that calls OnClick when clicked; nullptr when no tray host runs.
  virtual TTrayHandle* CreateTrayIcon(std::function<void()> OnClick) {
    (void)OnClick;
    return nullptr;
  }
  // The toolkit's own texts (standard buttons, dialogs) in the interface
  // language Language ("ru"), as far as the system has them; true when it does.
  virtual bool LoadTranslations(const std::string& Language) {
    (void)Language;
    return false;
  }
  // The real dialog, shown modally.
  virtual TDialogAnswer ShowDialog(const TDialogRequest& Request) = 0;
  // The real find or replace dialog, shown without waiting: each button the
  // user presses gives OnAnswer an answer, the last one mrCancel as the dialog
  // closes. The function answered closes the dialog without an answer.
  virtual std::function<void()> ShowModelessDialog(const TDialogRequest& Request,
                                                   std::function<void(const TDialogAnswer&)> OnAnswer) = 0;
};

// The process's widget set (the toolkit is started on first use).
TWidgetSet& WidgetSet();

// Runs one entry from the toolkit into the library: an exception it raises is
// handed to the application's exception handling with Sender as the source.
VELKO_SHARED void GuiEntry(TObject* Sender, const std::function<void()>& Entry);
