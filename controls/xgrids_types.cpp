// Type information of the grid engine's enumerations, sets and events, and its
// exception class.
#include "controls/xgrids.h"
#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(xEGridException, Exception, nullptr)

namespace {
// A name is tied to its value by position alone, since EnumTypeInfo is handed no ordinals:
// xgoFixedVertLine stands at index 0, xgoEditing at 10 and xgoRowHightLight last at 30. The order
// therefore has to match the enumeration's declaration; inserting or swapping a name shifts what
// the later ones stand for. The spelling is data too: changing it changes the name the descriptor
// is given.
constexpr const char* optionNames[] = {"xgoFixedVertLine",
                                       "xgoFixedHorzLine",
                                       "xgoVertLine",
                                       "xgoHorzLine",
                                       "xgoRangeSelect",
                                       "xgoDrawFocusSelected",
                                       "xgoRowSizing",
                                       "xgoColSizing",
                                       "xgoRowMoving",
                                       "xgoColMoving",
                                       "xgoEditing",
                                       "xgoAutoAddRows",
                                       "xgoTabs",
                                       "xgoRowSelect",
                                       "xgoAlwaysShowEditor",
                                       "xgoThumbTracking",
                                       "xgoColSpanning",
                                       "xgoRelaxedRowSelect",
                                       "xgoDblClickAutoSize",
                                       "xgoSmoothScroll",
                                       "xgoFixedRowNumbering",
                                       "xgoScrollKeepVisible",
                                       "xgoHeaderHotTracking",
                                       "xgoHeaderPushedLook",
                                       "xgoSelectionActive",
                                       "xgoFixedColSizing",
                                       "xgoDontScrollPartCell",
                                       "xgoCellHints",
                                       "xgoTruncCellHints",
                                       "xgoCellEllipsis",
                                       "xgoRowHightLight"};
// These names also reach an event: TI_TxGridDrawState is a set over the descriptor built from
// them, and it types the aState parameter in prepareCanvasParams.
constexpr const char* drawStateNames[] = {"xgdSelected", "xgdFocused", "xgdFixed", "xgdHot", "xgdPushed"};
// Index 0 is xgsNormal and index 7 xgsButtonColumnClicking. Unlike the draw states, these get no
// set descriptor, so a published value of this type is a single state.
constexpr const char* stateNames[] = {"xgsNormal",    "xgsSelecting", "xgsRowSizing",      "xgsColSizing",
                                      "xgsRowMoving", "xgsColMoving", "xgsHeaderClicking", "xgsButtonColumnClicking"};
constexpr const char* zoneNames[] = {"xgzNormal", "xgzFixedCols", "xgzFixedRows", "xgzFixedCells", "xgzInvalid"};
// Index 0 is no movement, 1 to 3 are the single directions, and 4 to 7 the combined ones.
constexpr const char* autoAdvanceNames[] = {"aaNone",      "aaDown",     "aaRight",   "aaLeft",
                                            "aaRightDown", "aaLeftDown", "aaRightUp", "aaLeftUp"};
constexpr const char* buttonStyleNames[] = {"cbsxAuto",           "cbsxEllipsis", "cbsxNone",        "cbsxPickList",
                                            "cbsxCheckboxColumn", "cbsxButton",   "cbsxButtonColumn"};
constexpr const char* titleStyleNames[] = {"tsxLazarus", "tsxStandard", "tsxNative"};
// Eleven elements, index 0 to 10, for the set TI_TxGridFlags. A flag added at the end of both the
// enumeration and this list takes index 11 and leaves the others where they are.
constexpr const char* flagNames[] = {"gfxEditorUpdateLock", "gfxNeedsSelectActive", "gfxEditorTab",
                                     "gfxRevEditorTab",     "gfxVisualChange",      "gfxDefRowHeightChanged",
                                     "gfxColumnsLocked",    "gfxEditingDone",       "gfxSizingStarted",
                                     "gfxPainting",         "gfxUpdatingSize"};
constexpr const char* prefixNames[] = {"poxNone", "poxHeaderClick"};
constexpr const char* wheelNames[] = {"mwxCursor", "mwxGrid"};
constexpr const char* hintPriorityNames[] = {"chpxAll", "chpxAllNoDefault", "chpxTruncOnly"};
constexpr const char* saveOptionNames[] = {"soxDesign", "soxAttributes", "soxContent", "soxPosition"};

// One descriptor serves every class-typed parameter below. TObject, TWinControl and TBitmap differ
// only in the type name beside it, so the name string is what tells the classes apart.
constexpr const TTypeInfo* obj = &TI_ClassParameter;
// Entries follow the handler's parameter order: Sender, then column before row. Each holds the
// passing flags, the parameter's name, its type's name and its type descriptor; 0 means no
// modifier. No count is passed along with the table, so adding an entry is enough to lengthen the
// signature.
constexpr TParamInfo selectParams[] = {{0, "Sender", "TObject", obj},
                                       {0, "aCol", "Integer", &TI_LongInt},
                                       {0, "aRow", "Integer", &TI_LongInt}};
// TI_TxGridDrawState is defined further down, but only its address is needed here. That address is
// a constant, so the table can be constexpr whatever the order of the definitions.
constexpr TParamInfo prepareCanvasParams[] = {{0, "Sender", "TObject", obj},
                                              {0, "aCol", "Integer", &TI_LongInt},
                                              {0, "aRow", "Integer", &TI_LongInt},
                                              {0, "aState", "TxGridDrawState", &TI_TxGridDrawState}};
// pfVar marks Editor as passed by reference, so a handler can replace the control it is given.
constexpr TParamInfo selectEditorParams[] = {{0, "Sender", "TObject", obj},
                                             {0, "aCol", "Integer", &TI_LongInt},
                                             {0, "aRow", "Integer", &TI_LongInt},
                                             {pfVar, "Editor", "TWinControl", obj}};
// OldValue is read-only for the handler, while NewValue can be rewritten through the reference.
// The type names "string" and "String" differ in case only, which Pascal ignores, and both entries
// use TI_AnsiString.
constexpr TParamInfo validateParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "aCol", "Integer", &TI_LongInt},
                                         {0, "aRow", "Integer", &TI_LongInt},
                                         {pfConst, "OldValue", "string", &TI_AnsiString},
                                         {pfVar, "NewValue", "String", &TI_AnsiString}};
constexpr TParamInfo cellHintParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "ACol", "Integer", &TI_LongInt},
                                         {0, "ARow", "Integer", &TI_LongInt},
                                         {pfVar, "HintText", "String", &TI_AnsiString}};
// CheckedState only goes in; ABitmap is by reference and carries the handler's choice back.
constexpr TParamInfo checkBoxBitmapParams[] = {{0, "Sender", "TObject", obj},
                                               {0, "aCol", "Integer", &TI_LongInt},
                                               {0, "aRow", "Integer", &TI_LongInt},
                                               {0, "CheckedState", "TCheckBoxState", &TI_TCheckBoxState},
                                               {pfVar, "ABitmap", "TBitmap", obj}};
}  // namespace

// constinit makes the compiler reject a descriptor that cannot be built at compile time. The
// descriptors are therefore complete before any dynamic initializer runs, in whatever order the
// program's units start, and can point at one another freely.
constinit const TTypeInfo TI_TxGridOption = EnumTypeInfo("TxGridOption", optionNames);
// A set is given no names of its own, only the address of its element type, so optionNames serves
// both descriptors.
constinit const TTypeInfo TI_TxGridOptions = SetTypeInfo("TxGridOptions", &TI_TxGridOption);
constinit const TTypeInfo TI_TxGridDrawStateItem = EnumTypeInfo("TxGridDrawStateItem", drawStateNames);
constinit const TTypeInfo TI_TxGridDrawState = SetTypeInfo("TxGridDrawState", &TI_TxGridDrawStateItem);
constinit const TTypeInfo TI_TxGridState = EnumTypeInfo("TxGridState", stateNames);
constinit const TTypeInfo TI_TxGridZone = EnumTypeInfo("TxGridZone", zoneNames);
constinit const TTypeInfo TI_TxGridZoneSet = SetTypeInfo("TxGridZoneSet", &TI_TxGridZone);
constinit const TTypeInfo TI_TxAutoAdvance = EnumTypeInfo("TxAutoAdvance", autoAdvanceNames);
constinit const TTypeInfo TI_TxColumnButtonStyle = EnumTypeInfo("TxColumnButtonStyle", buttonStyleNames);
constinit const TTypeInfo TI_TxTitleStyle = EnumTypeInfo("TxTitleStyle", titleStyleNames);
constinit const TTypeInfo TI_TxGridFlagsOption = EnumTypeInfo("TxGridFlagsOption", flagNames);
constinit const TTypeInfo TI_TxGridFlags = SetTypeInfo("TxGridFlags", &TI_TxGridFlagsOption);
constinit const TTypeInfo TI_TxPrefixOption = EnumTypeInfo("TxPrefixOption", prefixNames);
constinit const TTypeInfo TI_TxMouseWheelOption = EnumTypeInfo("TxMouseWheelOption", wheelNames);
constinit const TTypeInfo TI_TxCellHintPriority = EnumTypeInfo("TxCellHintPriority", hintPriorityNames);
// Despite its plural name this is the enumeration, with soxDesign at index 0 and soxPosition at 3;
// the set over it is TI_TxSaveOptions.
constinit const TTypeInfo TI_TxGridSaveOptions = EnumTypeInfo("TxGridSaveOptions", saveOptionNames);
constinit const TTypeInfo TI_TxSaveOptions = SetTypeInfo("TxSaveOptions", &TI_TxGridSaveOptions);

// The events here are all mkProcedure, so a handler returns no result and can answer only through
// a pfVar parameter. This one has none: it just tells the handler which cell is concerned.
constinit const TTypeInfo TI_TxOnSelectEvent = MethodTypeInfo("TxOnSelectEvent", mkProcedure, selectParams);
constinit const TTypeInfo TI_TxOnPrepareCanvasEvent =
    MethodTypeInfo("TxOnPrepareCanvasEvent", mkProcedure, prepareCanvasParams);
constinit const TTypeInfo TI_TxOnSelectEditorEvent =
    MethodTypeInfo("TxOnSelectEditorEvent", mkProcedure, selectEditorParams);
constinit const TTypeInfo TI_TxOnValidateEvent = MethodTypeInfo("TxOnValidateEvent", mkProcedure, validateParams);
constinit const TTypeInfo TI_TxGetCellHintEvent = MethodTypeInfo("TxGetCellHintEvent", mkProcedure, cellHintParams);
constinit const TTypeInfo TI_TxUserCheckBoxBitmapEvent =
    MethodTypeInfo("TxUserCheckBoxBitmapEvent", mkProcedure, checkBoxBitmapParams);
