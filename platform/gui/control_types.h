// The value types of controls and forms with the platform's names and ordinals,
// their type information, and the event types of mouse, keyboard, drag, dock
// and form events with the native signatures their handlers have.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/alignment.h"
#include "platform/classes/events.h"
#include "platform/classes/geometry.h"
#include "platform/classes/set_of.h"

// Supplies the shared vocabulary of the control code: enums and sets of them, integer aliases for
// cursors, modal results and shortcuts, and the event types. Each event alias joins the address of
// its own TTypeInfo with a handler signature, so TDragDropEvent and TDockDropEvent are built from
// different template arguments although their signatures are equal. Handlers report back through
// reference parameters such as Key, Handled or Accept. The enums are unscoped, so their members
// share the global namespace with those of the headers that include this one, and a member name
// can be used only once.
class TControl;
class TWinControl;
class TDragObject;
class TDragDockObject;
class TBasicAction;

using Word = std::uint16_t;

// The order fixes the ordinals, and the mouse buttons are not contiguous: ssLeft, ssRight and
// ssMiddle are 3 to 5, while ssExtra1 and ssExtra2 are 16 and 17. With 18 members, a mask of one
// bit per member does not fit a 16-bit Word.
enum TShiftStateEnum {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble,
  ssMeta,
  ssSuper,
  ssHyper,
  ssAltGr,
  ssCaps,
  ssNum,
  ssScroll,
  ssTriple,
  ssQuad,
  ssExtra1,
  ssExtra2
};
using TShiftState = TSetOf<TShiftStateEnum>;
// Adding 3 to the ordinal gives the matching TShiftStateEnum member for the first three buttons
// only: mbMiddle (2) becomes ssMiddle (5), but mbExtra1 (3) would become ssDouble (6) instead of
// ssExtra1 (16).
enum TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };
// A value-initialized TAlign is alNone, because that member has ordinal 0.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSetOf<TAlign>;
// The sides are ordered differently from TAlign: akLeft is 1 where alLeft is 3. Convert between
// the two by name, not by ordinal.
enum TAnchorKind { akTop, akLeft, akRight, akBottom };
using TAnchors = TSetOf<TAnchorKind>;
// The centre comes last here but in the middle of TTextLayout: taVerticalCenter is 2, while
// tlCenter is 1 and 2 means tlBottom. A cast between the two enums would swap centre and bottom.
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Passed to the drag-over and dock-over handlers, which thus learn of entering, leaving and moving
// through one event.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMode { dmManual, dmAutomatic };
// The dk prefix is shared with TDialogKind in dialogs.h, which includes this header, so a new
// member must not repeat a name from there.
enum TDragKind { dkDrag, dkDock };
enum TGraphicsBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TControlChildrenLayout { cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight };
enum TChildControlResizeStyle {
  crsAnchorAligning,
  crsScaleChilds,
  crsHomogenousChildResize,
  crsHomogenousSpaceResize
};
// TBorderStyle is the sub-range bsNone .. bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
// The two roles are combined in a set, so one control can be both the default and the cancel
// control of a form.
enum TControlRoleForForm { crffDefault, crffCancel };
using TControlRolesForForm = TSetOf<TControlRoleForForm>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum THelpType { htKeyword, htContext };
enum TWindowState { wsNormal, wsMinimized, wsMaximized, wsFullScreen };
// Shares the fs prefix with TFormStateType below. The style is a single value, whereas the states
// are collected in a set and can hold together.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSetOf<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter,
  poWorkAreaCenter
};
// Shares the dm prefix with TDragMode. The dm members of TDesignMessage are nested in that struct
// and so cannot clash with these.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
// TCloseEvent passes this by reference, so a handler changes what closing does by assigning
// another value.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
// Nine members, with fsDisableAutoSize at ordinal 8, so a mask of one bit per state needs more
// than a byte.
enum TFormStateType {
  fsCreating,
  fsVisible,
  fsShowing,
  fsModal,
  fsCreatedMDIChild,
  fsBorderStyleChanged,
  fsFormStyleChanged,
  fsFirstShow,
  fsDisableAutoSize
};
using TFormState = TSetOf<TFormStateType>;
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };
// The ordinals differ from the Windows MONITOR_DEFAULTTO values, where null is 0, primary 1 and
// nearest 2. A call to that API needs a mapping, not a cast.
enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

using TCursor = std::int32_t;
// Apart from crDefault the predefined cursors are negative. crSize and crSizeAll are both -22, so
// the number alone cannot tell which of the two names was meant.
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSizeNW = -23, crSizeN = -24,
                  crSizeNE = -25, crSizeW = -26, crSizeE = -27, crSizeSW = -28, crSizeS = -29, crSizeSE = -30;
// Both conversions work on 64-bit integers while TCursor has 32 bits, so a TCursor variable cannot
// be bound to the reference parameter; pass a std::int64_t and narrow it afterwards.
bool IdentToCursor(std::string_view Ident, std::int64_t& Cursor);
bool CursorToIdent(std::int64_t Cursor, std::string& Ident);

// A caption without its accelerator marks ("&&" stays one "&").
std::string StripHotkey(const std::string& Caption);

using TModalResult = std::int32_t;
// The values 1 to 7 equal IDOK to IDNO in dialogs.h, and MessageBoxFlags returns modal results as
// ID answers on the strength of that. From 8 on the two lists part: mrAll is 8, but so is IDCLOSE,
// while mrClose is 11.
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                       mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

// A key with its modifiers: the virtual key code in the low byte, scShift,
// scCtrl, scAlt, scMeta above.
using TShortCut = Word;
// Each modifier is a single bit above the key byte, so they combine by OR: Ctrl+Shift+S with key
// code 0x53 is 0x4000 + 0x2000 + 0x53 = 0x6053. scAlt takes the top bit, which is why the type
// must stay unsigned.
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scMeta = 0x1000;
// Only Shift, Ctrl, Alt and Meta have a bit in the result; mouse buttons, lock keys and the other
// members of TShiftState have no place in a TShortCut.
TShortCut ShortCut(Word Key, TShiftState Shift);
// Splits a shortcut into its two parts, both handed back through references: 0x6053 stands for key
// 0x53 with Shift and Ctrl.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+Shift+S", "Alt+F4", "Del": the platform's key names with modifier prefixes.
VELKO_SHARED std::string ShortCutToText(TShortCut ShortCut);
// Zero is also the value of no key without modifiers, so the result alone does not tell an unknown
// text from an empty shortcut.
TShortCut TextToShortCut(std::string_view Text);  // 0 for an unknown text

// Aliases such as TBorderStyle and TFormBorderStyle, or TCursor and TModalResult, are one and the
// same type to the compiler. Their separate type information objects are what keeps them apart, so
// pick the object by the declared name, not by the underlying type.
extern const TTypeInfo TI_TShiftStateEnum, TI_TShiftState, TI_TMouseButton, TI_TAlign, TI_TAlignSet, TI_TAnchorKind,
    TI_TAnchors, TI_TVerticalAlignment, TI_TTextLayout, TI_TDragState, TI_TDragMode, TI_TDragKind,
    TI_TGraphicsBevelCut, TI_TControlChildrenLayout, TI_TChildControlResizeStyle, TI_TFormBorderStyle, TI_TBorderStyle,
    TI_TControlRoleForForm, TI_TControlRolesForForm, TI_TBiDiMode, TI_THelpType, TI_TWindowState, TI_TFormStyle,
    TI_TBorderIcon, TI_TBorderIcons, TI_TPosition, TI_TDefaultMonitor, TI_TCloseAction, TI_TFormStateType,
    TI_TFormState, TI_TScrollBarKind, TI_TScrollBarStyle, TI_TMonitorDefaultTo, TI_TCursor, TI_TModalResult,
    TI_TShortCut, TI_TTabOrder, TI_TBorderWidth, TI_THelpContext, TI_TConstraintSize, TI_TSpacingSize;

// Event types. Class-typed parameters travel as TObject*; var parameters as
// references.
extern const TTypeInfo TI_TMouseEvent, TI_TMouseMoveEvent, TI_TKeyEvent, TI_TKeyPressEvent, TI_TUTF8KeyPressEvent,
    TI_TMouseWheelEvent, TI_TMouseWheelUpDownEvent, TI_TContextPopupEvent, TI_TDragDropEvent, TI_TDragOverEvent,
    TI_TStartDragEvent, TI_TEndDragEvent, TI_TStartDockEvent, TI_TDockDropEvent, TI_TDockOverEvent, TI_TUnDockEvent,
    TI_TGetSiteInfoEvent, TI_TConstrainedResizeEvent, TI_TAlignInsertBeforeEvent, TI_TCloseEvent, TI_TCloseQueryEvent,
    TI_THelpEvent, TI_TExceptionEvent, TI_TIdleEvent, TI_TShortCutEvent, TI_TDropFilesEvent, TI_TCanResizeEvent;

using TMouseEvent =
    TEvent<&TI_TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TEvent<&TI_TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TEvent<&TI_TKeyEvent, void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<&TI_TKeyPressEvent, void(TObject* Sender, char& Key)>;
// UTF8Key holds one character as UTF-8.
using TUTF8KeyPressEvent = TEvent<&TI_TUTF8KeyPressEvent, void(TObject* Sender, std::string& UTF8Key)>;
using TMouseWheelEvent = TEvent<&TI_TMouseWheelEvent, void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                                           TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    TEvent<&TI_TMouseWheelUpDownEvent, void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TContextPopupEvent = TEvent<&TI_TContextPopupEvent, void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TDragDropEvent = TEvent<&TI_TDragDropEvent, void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent =
    TEvent<&TI_TDragOverEvent, void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
// DragObject: a TDragObject or nullptr.
using TStartDragEvent = TEvent<&TI_TStartDragEvent, void(TObject* Sender, TObject*& DragObject)>;
using TEndDragEvent = TEvent<&TI_TEndDragEvent, void(TObject* Sender, TObject* Target, int X, int Y)>;
// DragObject: a TDragDockObject or nullptr.
using TStartDockEvent = TEvent<&TI_TStartDockEvent, void(TObject* Sender, TObject*& DragObject)>;
using TDockDropEvent = TEvent<&TI_TDockDropEvent, void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDockOverEvent =
    TEvent<&TI_TDockOverEvent, void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TUnDockEvent = TEvent<&TI_TUnDockEvent, void(TObject* Sender, TObject* Client, TObject* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent = TEvent<&TI_TGetSiteInfoEvent, void(TObject* Sender, TObject* DockClient,
                                                             TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;
using TConstrainedResizeEvent =
    TEvent<&TI_TConstrainedResizeEvent,
           void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;
using TAlignInsertBeforeEvent =
    TEvent<&TI_TAlignInsertBeforeEvent, bool(TObject* Sender, TObject* Control1, TObject* Control2)>;
using TCloseEvent = TEvent<&TI_TCloseEvent, void(TObject* Sender, TCloseAction& CloseAction)>;
using TCloseQueryEvent = TEvent<&TI_TCloseQueryEvent, void(TObject* Sender, bool& CanClose)>;
using THelpEvent = TEvent<&TI_THelpEvent, bool(Word Command, std::int64_t Data, bool& CallHelp)>;
// E: the Exception raised.
using TExceptionEvent = TEvent<&TI_TExceptionEvent, void(TObject* Sender, TObject* E)>;
using TIdleEvent = TEvent<&TI_TIdleEvent, void(TObject* Sender, bool& Done)>;
// The key (its virtual key code and shift state) a form is asked to treat as a
// shortcut.
using TShortCutEvent = TEvent<&TI_TShortCutEvent, void(Word& Key, TShiftState Shift, bool& Handled)>;
// A splitter asks whether it may resize its control to NewSize.
using TCanResizeEvent = TEvent<&TI_TCanResizeEvent, void(TObject* Sender, int& NewSize, bool& Accept)>;
using TDropFilesEvent = TEvent<&TI_TDropFilesEvent, void(TObject* Sender, const std::vector<std::string>& FileNames)>;
