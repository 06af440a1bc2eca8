/*
 * Builds the run-time type descriptions for the enums, sets, integer ranges and event signatures
 * used by controls, and converts cursors and shortcuts to and from text. Private arrays of names
 * and parameters feed the constant type infos, which other code reaches by address. The cursor
 * table serves lookups in both directions, and a start-up initialiser registers those lookups for
 * the cursor type. Shortcuts travel as one packed number: a key code in the low byte with modifier
 * bits above it. Writing and parsing their text share the same key and modifier tables, so both
 * sides use the same names.
 */
#include "platform/gui/control_types.h"

#include "platform/classes/int_consts.h"
#include "platform/classes/name_compare.h"
#include "platform/gui/ident_lookup.h"
#include "platform/classes/publish.h"
#include "platform/gui/integer_type_info.h"

namespace {
// EnumTypeInfo receives these lists without any values, so a name's position is what ties it to an
// enumerator. Keep each list in the order of its enum, and add or move names in both places
// together; otherwise values would be shown and read under the wrong names.
constexpr const char* shiftNames[] = {"ssShift",  "ssAlt",    "ssCtrl",   "ssLeft",  "ssRight",  "ssMiddle",
                                      "ssDouble", "ssMeta",   "ssSuper",  "ssHyper", "ssAltGr",  "ssCaps",
                                      "ssNum",    "ssScroll", "ssTriple", "ssQuad",  "ssExtra1", "ssExtra2"};
constexpr const char* mouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle", "mbExtra1", "mbExtra2"};
constexpr const char* alignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
// Also supplies the element names of the TAnchors set, which is described through TI_TAnchorKind.
constexpr const char* anchorNames[] = {"akTop", "akLeft", "akRight", "akBottom"};
constexpr const char* verticalNames[] = {"taAlignTop", "taAlignBottom", "taVerticalCenter"};
constexpr const char* layoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
constexpr const char* dragStateNames[] = {"dsDragEnter", "dsDragLeave", "dsDragMove"};
constexpr const char* dragModeNames[] = {"dmManual", "dmAutomatic"};
constexpr const char* dragKindNames[] = {"dkDrag", "dkDock"};
constexpr const char* bevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
constexpr const char* childLayoutNames[] = {"cclNone", "cclLeftToRightThenTopToBottom",
                                            "cclTopToBottomThenLeftToRight"};
constexpr const char* resizeStyleNames[] = {"crsAnchorAligning", "crsScaleChilds", "crsHomogenousChildResize",
                                            "crsHomogenousSpaceResize"};
// The first two names do double duty: TI_TBorderStyle is the sub-range 0 to 1 of this list, so
// bsNone and bsSingle must stay in front.
constexpr const char* borderStyleNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                            "bsDialog", "bsToolWindow", "bsSizeToolWin"};
constexpr const char* roleNames[] = {"crffDefault", "crffCancel"};
constexpr const char* biDiNames[] = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                     "bdRightToLeftReadingOnly"};
constexpr const char* helpTypeNames[] = {"htKeyword", "htContext"};
constexpr const char* windowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized", "wsFullScreen"};
constexpr const char* formStyleNames[] = {"fsNormal",    "fsMDIChild", "fsMDIForm",
                                          "fsStayOnTop", "fsSplash",   "fsSystemStayOnTop"};
constexpr const char* borderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
constexpr const char* positionNames[] = {"poDesigned",        "poDefault",         "poDefaultPosOnly",
                                         "poDefaultSizeOnly", "poScreenCenter",    "poDesktopCenter",
                                         "poMainFormCenter",  "poOwnerFormCenter", "poWorkAreaCenter"};
constexpr const char* defaultMonitorNames[] = {"dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm"};
constexpr const char* closeActionNames[] = {"caNone", "caHide", "caFree", "caMinimize"};
constexpr const char* formStateNames[] = {
    "fsCreating",           "fsVisible",          "fsShowing",   "fsModal",          "fsCreatedMDIChild",
    "fsBorderStyleChanged", "fsFormStyleChanged", "fsFirstShow", "fsDisableAutoSize"};
constexpr const char* scrollBarKindNames[] = {"sbHorizontal", "sbVertical"};
constexpr const char* scrollBarStyleNames[] = {"ssRegular", "ssFlat", "ssHotTrack"};
constexpr const char* monitorDefaultNames[] = {"mdNearest", "mdNull", "mdPrimary"};


// Pairs a cursor's name with its number, for lookup either way.
struct CursorIdent {
  const char* Name;
  TCursor Value;
};
// IdentToCursor and CursorToIdent both search this one table, so a row added here becomes known in
// both directions.
constexpr CursorIdent cursorIdents[] = {
    {"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
    {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSize", crSize},
    {"crSizeNESW", crSizeNESW},   {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE},       {"crSizeNW", crSizeNW},       {"crSizeN", crSizeN},
    {"crSizeNE", crSizeNE},       {"crSizeW", crSizeW},         {"crSizeE", crSizeE},
    {"crSizeSW", crSizeSW},       {"crSizeS", crSizeS},         {"crSizeSE", crSizeSE},
    {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
    {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
    {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
    {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
    {"crSizeAll", crSizeAll},
};

// One shared type info stands for parameters of class type. The actual class is told apart only by
// the type name in the entry, such as TObject or TDragDockObject.
constexpr const TTypeInfo* obj = &TI_ClassParameter;
// Entries follow the order of the handler's parameters, and each gives flags, parameter name, type
// name and type info. These arrays can point at type infos defined further down, because a
// constant expression may take the address of a declared object without reading its contents.
constexpr TParamInfo mouseParams[] = {{0, "Sender", "TObject", obj},
                                      {0, "Button", "TMouseButton", &TI_TMouseButton},
                                      {0, "Shift", "TShiftState", &TI_TShiftState},
                                      {0, "X", "LongInt", &TI_LongInt},
                                      {0, "Y", "LongInt", &TI_LongInt}};
constexpr TParamInfo mouseMoveParams[] = {{0, "Sender", "TObject", obj},
                                          {0, "Shift", "TShiftState", &TI_TShiftState},
                                          {0, "X", "LongInt", &TI_LongInt},
                                          {0, "Y", "LongInt", &TI_LongInt}};
// pfVar marks a parameter passed by reference, so a handler can change Key for its caller. Shift
// has no flag and goes by value.
constexpr TParamInfo keyParams[] = {{0, "Sender", "TObject", obj},
                                    {pfVar, "Key", "Word", &TI_Word},
                                    {0, "Shift", "TShiftState", &TI_TShiftState}};
constexpr TParamInfo keyPressParams[] = {{0, "Sender", "TObject", obj}, {pfVar, "Key", "Char", &TI_Char}};
// A null type info means that only the type's name is described, as also for TPoint and TRect
// below. Code that walks these lists must check for null before following the pointer.
constexpr TParamInfo utf8KeyParams[] = {{0, "Sender", "TObject", obj}, {pfVar, "UTF8Key", "TUTF8Char", nullptr}};
// Differs from the wheel up and down list by WheelDelta. The two lists cannot be shared, because
// the parameters after it would be out of step.
constexpr TParamInfo wheelParams[] = {{0, "Sender", "TObject", obj},
                                      {0, "Shift", "TShiftState", &TI_TShiftState},
                                      {0, "WheelDelta", "LongInt", &TI_LongInt},
                                      {0, "MousePos", "TPoint", nullptr},
                                      {pfVar, "Handled", "Boolean", &TI_Boolean}};
constexpr TParamInfo wheelUpDownParams[] = {{0, "Sender", "TObject", obj},
                                            {0, "Shift", "TShiftState", &TI_TShiftState},
                                            {0, "MousePos", "TPoint", nullptr},
                                            {pfVar, "Handled", "Boolean", &TI_Boolean}};
constexpr TParamInfo contextPopupParams[] = {{0, "Sender", "TObject", obj},
                                             {0, "MousePos", "TPoint", nullptr},
                                             {pfVar, "Handled", "Boolean", &TI_Boolean}};
constexpr TParamInfo dragDropParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "Source", "TObject", obj},
                                         {0, "X", "LongInt", &TI_LongInt},
                                         {0, "Y", "LongInt", &TI_LongInt}};
constexpr TParamInfo dragOverParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "Source", "TObject", obj},
                                         {0, "X", "LongInt", &TI_LongInt},
                                         {0, "Y", "LongInt", &TI_LongInt},
                                         {0, "State", "TDragState", &TI_TDragState},
                                         {pfVar, "Accept", "Boolean", &TI_Boolean}};
// DragObject is passed by reference, so a handler can put its own object there.
constexpr TParamInfo startDragParams[] = {{0, "Sender", "TObject", obj}, {pfVar, "DragObject", "TDragObject", obj}};
constexpr TParamInfo endDragParams[] = {{0, "Sender", "TObject", obj},
                                        {0, "Target", "TObject", obj},
                                        {0, "X", "LongInt", &TI_LongInt},
                                        {0, "Y", "LongInt", &TI_LongInt}};
constexpr TParamInfo startDockParams[] = {{0, "Sender", "TObject", obj},
                                          {pfVar, "DragObject", "TDragDockObject", obj}};
constexpr TParamInfo dockDropParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "Source", "TDragDockObject", obj},
                                         {0, "X", "LongInt", &TI_LongInt},
                                         {0, "Y", "LongInt", &TI_LongInt}};
// Extends the drop signature with the drag state and an Accept flag by reference, through which
// the handler gives its answer.
constexpr TParamInfo dockOverParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "Source", "TDragDockObject", obj},
                                         {0, "X", "LongInt", &TI_LongInt},
                                         {0, "Y", "LongInt", &TI_LongInt},
                                         {0, "State", "TDragState", &TI_TDragState},
                                         {pfVar, "Accept", "Boolean", &TI_Boolean}};
constexpr TParamInfo unDockParams[] = {{0, "Sender", "TObject", obj},
                                       {0, "Client", "TControl", obj},
                                       {0, "NewTarget", "TWinControl", obj},
                                       {pfVar, "Allow", "Boolean", &TI_Boolean}};
// InfluenceRect and CanDock are by reference and carry the handler's answers, while MousePos
// between them is input. The mixture follows the signature's order, so do not group them.
constexpr TParamInfo siteInfoParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "DockClient", "TControl", obj},
                                         {pfVar, "InfluenceRect", "TRect", nullptr},
                                         {0, "MousePos", "TPoint", nullptr},
                                         {pfVar, "CanDock", "Boolean", &TI_Boolean}};
// All four limits are by reference, so a handler can adjust them. The order is both minimums and
// then both maximums, unlike the published list of TSizeConstraints.
constexpr TParamInfo constrainedParams[] = {{0, "Sender", "TObject", obj},
                                            {pfVar, "MinWidth", "TConstraintSize", &TI_TConstraintSize},
                                            {pfVar, "MinHeight", "TConstraintSize", &TI_TConstraintSize},
                                            {pfVar, "MaxWidth", "TConstraintSize", &TI_TConstraintSize},
                                            {pfVar, "MaxHeight", "TConstraintSize", &TI_TConstraintSize}};
// Sender is described as a TWinControl here, not as a TObject. The Boolean answer is the
// function's result, given with the type info below, so the list has no by-reference parameter.
constexpr TParamInfo alignInsertParams[] = {{0, "Sender", "TWinControl", obj},
                                            {0, "Control1", "TControl", obj},
                                            {0, "Control2", "TControl", obj}};
constexpr TParamInfo closeParams[] = {{0, "Sender", "TObject", obj},
                                      {pfVar, "CloseAction", "TCloseAction", &TI_TCloseAction}};
constexpr TParamInfo closeQueryParams[] = {{0, "Sender", "TObject", obj}, {pfVar, "CanClose", "Boolean", &TI_Boolean}};
// Has no Sender: the first parameter is the command. The event also returns a Boolean, separate
// from the CallHelp flag passed by reference.
constexpr TParamInfo helpParams[] = {{0, "Command", "Word", &TI_Word},
                                     {0, "Data", "Int64", &TI_PtrInt},
                                     {pfVar, "CallHelp", "Boolean", &TI_Boolean}};
constexpr TParamInfo exceptionParams[] = {{0, "Sender", "TObject", obj}, {0, "E", "Exception", obj}};
constexpr TParamInfo idleParams[] = {{0, "Sender", "TObject", obj}, {pfVar, "Done", "Boolean", &TI_Boolean}};
// Starts with Key rather than a Sender. Key and Handled are both by reference, so a handler can
// alter the key as well as report that it dealt with it.
constexpr TParamInfo shortCutParams[] = {{pfVar, "Key", "Word", &TI_Word},
                                         {0, "Shift", "TShiftState", &TI_TShiftState},
                                         {pfVar, "Handled", "Boolean", &TI_Boolean}};
// The flags combine to describe a constant array parameter, so the type name and type info are
// those of one element, not of the array.
constexpr TParamInfo dropFilesParams[] = {{0, "Sender", "TObject", obj},
                                          {pfConst | pfArray, "FileNames", "AnsiString", &TI_AnsiString}};
constexpr TParamInfo canResizeParams[] = {{0, "Sender", "TObject", obj},
                                          {pfVar, "NewSize", "Integer", &TI_LongInt},
                                          {pfVar, "Accept", "Boolean", &TI_Boolean}};
}  // namespace

// constinit makes the compiler reject any of these that would need code at start-up. They are
// therefore complete before dynamic initialisers run, and such initialisers in other source files
// can use them in any order.
constinit const TTypeInfo TI_TShiftStateEnum = EnumTypeInfo("TShiftStateEnum", shiftNames);
// A set description holds no names of its own; it points to the enum description for its elements.
constinit const TTypeInfo TI_TShiftState = SetTypeInfo("TShiftState", &TI_TShiftStateEnum);
constinit const TTypeInfo TI_TMouseButton = EnumTypeInfo("TMouseButton", mouseButtonNames);
constinit const TTypeInfo TI_TAlign = EnumTypeInfo("TAlign", alignNames);
constinit const TTypeInfo TI_TAlignSet = SetTypeInfo("TAlignSet", &TI_TAlign);
constinit const TTypeInfo TI_TAnchorKind = EnumTypeInfo("TAnchorKind", anchorNames);
constinit const TTypeInfo TI_TAnchors = SetTypeInfo("TAnchors", &TI_TAnchorKind);
constinit const TTypeInfo TI_TVerticalAlignment = EnumTypeInfo("TVerticalAlignment", verticalNames);
constinit const TTypeInfo TI_TTextLayout = EnumTypeInfo("TTextLayout", layoutNames);
constinit const TTypeInfo TI_TDragState = EnumTypeInfo("TDragState", dragStateNames);
constinit const TTypeInfo TI_TDragMode = EnumTypeInfo("TDragMode", dragModeNames);
constinit const TTypeInfo TI_TDragKind = EnumTypeInfo("TDragKind", dragKindNames);
constinit const TTypeInfo TI_TGraphicsBevelCut = EnumTypeInfo("TGraphicsBevelCut", bevelNames);
constinit const TTypeInfo TI_TControlChildrenLayout = EnumTypeInfo("TControlChildrenLayout", childLayoutNames);
constinit const TTypeInfo TI_TChildControlResizeStyle = EnumTypeInfo("TChildControlResizeStyle", resizeStyleNames);
// constexpr: the sub-range below reads it while being constant-initialised.
constexpr TTypeInfo TI_TFormBorderStyle = EnumTypeInfo("TFormBorderStyle", borderStyleNames);
// Covers ordinals 0 and 1 of the form border styles, which are bsNone and bsSingle. Building it
// reads the base description's contents and not just its address, hence the constexpr above.
constinit const TTypeInfo TI_TBorderStyle = EnumSubrangeTypeInfo("TBorderStyle", &TI_TFormBorderStyle, 0, 1);
constinit const TTypeInfo TI_TControlRoleForForm = EnumTypeInfo("TControlRoleForForm", roleNames);
constinit const TTypeInfo TI_TControlRolesForForm = SetTypeInfo("TControlRolesForForm", &TI_TControlRoleForForm);
constinit const TTypeInfo TI_TBiDiMode = EnumTypeInfo("TBiDiMode", biDiNames);
constinit const TTypeInfo TI_THelpType = EnumTypeInfo("THelpType", helpTypeNames);
constinit const TTypeInfo TI_TWindowState = EnumTypeInfo("TWindowState", windowStateNames);
constinit const TTypeInfo TI_TFormStyle = EnumTypeInfo("TFormStyle", formStyleNames);
constinit const TTypeInfo TI_TBorderIcon = EnumTypeInfo("TBorderIcon", borderIconNames);
constinit const TTypeInfo TI_TBorderIcons = SetTypeInfo("TBorderIcons", &TI_TBorderIcon);
constinit const TTypeInfo TI_TPosition = EnumTypeInfo("TPosition", positionNames);
constinit const TTypeInfo TI_TDefaultMonitor = EnumTypeInfo("TDefaultMonitor", defaultMonitorNames);
constinit const TTypeInfo TI_TCloseAction = EnumTypeInfo("TCloseAction", closeActionNames);
constinit const TTypeInfo TI_TFormStateType = EnumTypeInfo("TFormStateType", formStateNames);
constinit const TTypeInfo TI_TFormState = SetTypeInfo("TFormState", &TI_TFormStateType);
constinit const TTypeInfo TI_TScrollBarKind = EnumTypeInfo("TScrollBarKind", scrollBarKindNames);
constinit const TTypeInfo TI_TScrollBarStyle = EnumTypeInfo("TScrollBarStyle", scrollBarStyleNames);
constinit const TTypeInfo TI_TMonitorDefaultTo = EnumTypeInfo("TMonitorDefaultTo", monitorDefaultNames);
// The signed 16-bit range leaves room for negative cursor numbers.
constinit const TTypeInfo TI_TCursor = IntegerTypeInfo("TCursor", otSWord, -32768, 32767);
constinit const TTypeInfo TI_TModalResult = IntegerTypeInfo("TModalResult", otSLong, INT32_MIN, INT32_MAX);
// Unsigned 16 bits hold the packed form that ShortCut makes: the key in the low byte and the
// modifiers above it.
constinit const TTypeInfo TI_TShortCut = IntegerTypeInfo("TShortCut", otUWord, 0, 65535);
// The range reaches down to -1, one below the first tab position of 0.
constinit const TTypeInfo TI_TTabOrder = IntegerTypeInfo("TTabOrder", otSWord, -1, 32767);
constinit const TTypeInfo TI_TBorderWidth = IntegerTypeInfo("TBorderWidth", otSLong, 0, INT32_MAX);
constinit const TTypeInfo TI_THelpContext = IntegerTypeInfo("THelpContext", otSLong, INT32_MIN, INT32_MAX);
// The lower bound of 0 agrees with TSizeConstraints, which stores negative limits as 0.
constinit const TTypeInfo TI_TConstraintSize = IntegerTypeInfo("TConstraintSize", otSLong, 0, INT32_MAX);
constinit const TTypeInfo TI_TSpacingSize = IntegerTypeInfo("TSpacingSize", otSLong, 0, INT32_MAX);

constinit const TTypeInfo TI_TMouseEvent = MethodTypeInfo("TMouseEvent", mkProcedure, mouseParams);
constinit const TTypeInfo TI_TMouseMoveEvent = MethodTypeInfo("TMouseMoveEvent", mkProcedure, mouseMoveParams);
constinit const TTypeInfo TI_TKeyEvent = MethodTypeInfo("TKeyEvent", mkProcedure, keyParams);
constinit const TTypeInfo TI_TKeyPressEvent = MethodTypeInfo("TKeyPressEvent", mkProcedure, keyPressParams);
constinit const TTypeInfo TI_TUTF8KeyPressEvent = MethodTypeInfo("TUTF8KeyPressEvent", mkProcedure, utf8KeyParams);
constinit const TTypeInfo TI_TMouseWheelEvent = MethodTypeInfo("TMouseWheelEvent", mkProcedure, wheelParams);
constinit const TTypeInfo TI_TMouseWheelUpDownEvent =
    MethodTypeInfo("TMouseWheelUpDownEvent", mkProcedure, wheelUpDownParams);
constinit const TTypeInfo TI_TContextPopupEvent =
    MethodTypeInfo("TContextPopupEvent", mkProcedure, contextPopupParams);
constinit const TTypeInfo TI_TDragDropEvent = MethodTypeInfo("TDragDropEvent", mkProcedure, dragDropParams);
constinit const TTypeInfo TI_TDragOverEvent = MethodTypeInfo("TDragOverEvent", mkProcedure, dragOverParams);
constinit const TTypeInfo TI_TStartDragEvent = MethodTypeInfo("TStartDragEvent", mkProcedure, startDragParams);
constinit const TTypeInfo TI_TEndDragEvent = MethodTypeInfo("TEndDragEvent", mkProcedure, endDragParams);
constinit const TTypeInfo TI_TStartDockEvent = MethodTypeInfo("TStartDockEvent", mkProcedure, startDockParams);
constinit const TTypeInfo TI_TDockDropEvent = MethodTypeInfo("TDockDropEvent", mkProcedure, dockDropParams);
constinit const TTypeInfo TI_TDockOverEvent = MethodTypeInfo("TDockOverEvent", mkProcedure, dockOverParams);
constinit const TTypeInfo TI_TUnDockEvent = MethodTypeInfo("TUnDockEvent", mkProcedure, unDockParams);
constinit const TTypeInfo TI_TGetSiteInfoEvent = MethodTypeInfo("TGetSiteInfoEvent", mkProcedure, siteInfoParams);
constinit const TTypeInfo TI_TConstrainedResizeEvent =
    MethodTypeInfo("TConstrainedResizeEvent", mkProcedure, constrainedParams);
// Described as a function with a Boolean result, so the result type's name has to be passed as
// well. THelpEvent is the other event of this kind here.
constinit const TTypeInfo TI_TAlignInsertBeforeEvent =
    MethodTypeInfo("TAlignInsertBeforeEvent", mkFunction, alignInsertParams, "Boolean");
constinit const TTypeInfo TI_TCloseEvent = MethodTypeInfo("TCloseEvent", mkProcedure, closeParams);
constinit const TTypeInfo TI_TCloseQueryEvent = MethodTypeInfo("TCloseQueryEvent", mkProcedure, closeQueryParams);
constinit const TTypeInfo TI_THelpEvent = MethodTypeInfo("THelpEvent", mkFunction, helpParams, "Boolean");
constinit const TTypeInfo TI_TExceptionEvent = MethodTypeInfo("TExceptionEvent", mkProcedure, exceptionParams);
constinit const TTypeInfo TI_TIdleEvent = MethodTypeInfo("TIdleEvent", mkProcedure, idleParams);
constinit const TTypeInfo TI_TShortCutEvent = MethodTypeInfo("TShortCutEvent", mkProcedure, shortCutParams);
constinit const TTypeInfo TI_TDropFilesEvent = MethodTypeInfo("TDropFilesEvent", mkProcedure, dropFilesParams);
constinit const TTypeInfo TI_TCanResizeEvent = MethodTypeInfo("TCanResizeEvent", mkProcedure, canResizeParams);

// Fits the table search to the signature that RegisterIntegerConsts takes, with the number as a
// 64-bit integer. The result tells whether the name was found.
bool IdentToCursor(std::string_view Ident, std::int64_t& Cursor) {
  return IdentToValue(std::span<const CursorIdent>(cursorIdents), Ident, Cursor);
}

bool CursorToIdent(std::int64_t Cursor, std::string& Ident) {
  return ValueToIdent(std::span<const CursorIdent>(cursorIdents), Cursor, Ident);
}

namespace {
// The variable exists only so that its initialiser runs the registration during start-up. Until
// that has run, the names in the table are not registered for TI_TCursor. The type info itself is
// constant-initialised, so its address and contents are ready by then.
[[maybe_unused]] const bool cursorNamesRegistered = [] {
  RegisterIntegerConsts(&TI_TCursor, IdentToCursor, CursorToIdent);
  return true;
}();
}  // namespace

// Packs a key and its modifiers into one number. Only Shift, Ctrl, Alt and Meta are kept; other
// members of the set, such as mouse buttons, are dropped. For key 65 with ssCtrl the result is 65
// with the scCtrl bit added.
TShortCut ShortCut(Word Key, TShiftState Shift) {
  // Keeps only the low byte, so a key code above 255 loses its upper bits instead of setting
  // modifier bits by accident.
  TShortCut s = Key & 0xFF;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  if (Shift.Contains(ssMeta)) s |= scMeta;
  return s;
}

// Reverses ShortCut, which relies on the modifier bits lying above the low byte. Both outputs are
// overwritten: clearing Shift first keeps the caller's earlier modifiers from leaking into the
// result.
void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = {};
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
  if (Value & scMeta) Shift.Include(ssMeta);
}

namespace {
// A key code and the text used for it in shortcuts.
struct KeyName {
  Word Key;
  const char* Name;
};
// Keys whose text cannot be worked out from their code. The names are used for writing and for
// parsing, so renaming one also changes which shortcut texts are understood.
constexpr KeyName keyNames[] = {
    {8, "BkSp"},  {9, "Tab"},   {13, "Enter"}, {27, "Esc"},   {32, "Space"}, {33, "PgUp"}, {34, "PgDn"}, {35, "End"},
    {36, "Home"}, {37, "Left"}, {38, "Up"},    {39, "Right"}, {40, "Down"},  {45, "Ins"},  {46, "Del"},
};
// Runs parallel to modifierBits: entry i here names bit i there, and the loops index both arrays
// with one counter, so they must keep the same length and order. The order also fixes how
// modifiers are written, with Shift first and Meta last. The plus sign is part of the name, so no
// separator is added elsewhere.
constexpr const char* modifierNames[] = {"Shift+", "Ctrl+", "Alt+", "Meta+"};
constexpr TShortCut modifierBits[] = {scShift, scCtrl, scAlt, scMeta};

// Gives the text of a key without modifiers, or an empty string for a code that has none. Both
// callers take the empty string to mean that the code is not a usable shortcut key.
std::string keyText(Word key) {
  for (const KeyName& k : keyNames)
    if (k.Key == key) return k.Name;
  // For digits and capital letters the key code equals the character code, so 65 gives "A". Small
  // letters are not accepted as codes: 97 falls through to the empty string.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  // Function keys are numbered from their code: 112 - 111 gives F1 and 135 - 111 gives F24.
  if (key >= 112 && key <= 135) return "F" + std::to_string(key - 111);
  return {};
}
}  // namespace

// Writes the modifiers in table order and then the key, so C with Ctrl and Shift gives
// "Shift+Ctrl+C". If the key has no text the result is empty even when modifier bits are set,
// since modifiers alone make no shortcut.
std::string ShortCutToText(TShortCut Value) {
  std::string key = keyText(Value & 0xFF);
  if (key.empty()) return {};
  std::string out;
  for (std::size_t i = 0; i < std::size(modifierBits); ++i)
    if (Value & modifierBits[i]) out += modifierNames[i];
  return out + key;
}

// Strips modifier names from the front, then matches what is left against the key names. For
// "Ctrl+Shift+F5" the first pass removes "Ctrl+", the second removes "Shift+", and the third finds
// nothing and ends the loop. "F5" then matches code 116, and the result is 116 with both modifier
// bits.
TShortCut TextToShortCut(std::string_view Text) {
  TShortCut mods = 0;
  // Repeats until a pass removes nothing, because a single pass would only accept modifiers
  // written in table order. It must end, as each further pass needs the text to have become
  // shorter.
  for (bool found = true; found;) {
    found = false;
    for (std::size_t i = 0; i < std::size(modifierNames); ++i) {
      std::string_view m = modifierNames[i];
      // The text must be longer than the modifier name, so something always remains to serve as
      // the key. "Ctrl+" alone is therefore left as it is, and matches no key name below.
      if (Text.size() > m.size() && SameName(Text.substr(0, m.size()), m)) {
        mods |= modifierBits[i];
        Text.remove_prefix(m.size());
        found = true;
      }
    }
  }
  // Tries the codes through keyText instead of using a second table, so parsing accepts the names
  // that ShortCutToText writes. Codes stop at 255 because a shortcut has one byte for its key.
  // Starting at 1 leaves 0 free to mean no shortcut.
  for (Word key = 1; key < 256; ++key) {
    std::string name = keyText(key);
    // Codes without a name are skipped, so an empty remainder cannot match one of them.
    if (!name.empty() && SameName(name, Text)) return TShortCut(mods | key);
  }
  // Modifiers found earlier are dropped when the key is unknown, so callers see 0 and not a
  // shortcut without a key.
  return 0;
}

// Removes the & that marks a hotkey letter and turns a doubled && into one literal &. "Save &&
// &Exit" becomes "Save & Exit". It works byte by byte, which leaves UTF-8 text whole because the
// bytes of a multi-byte character never equal '&'.
std::string StripHotkey(const std::string& Caption) {
  std::string out;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      // The length is tested before looking at the next character, so a lone & at the end is
      // simply dropped. The extra ++i steps over the second & of a pair, which would otherwise be
      // taken as a new marker. In "A&&&B" the first two give one & and the third is removed,
      // leaving "A&B".
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += Caption[i];
  }
  return out;
}
