// Type information of the data grid's enumerations, sets and events, and its
// exception class.
#include "controls/xdbgrids.h"
#include "platform/classes/publish.h"

// Defines the data grid's two exception classes and builds constant run-time descriptions of its
// enumerations, sets and event types. Data flows downwards: the name and parameter tables in the
// unnamed namespace feed the TI_ objects at the end. Parameter tables also point back to some of
// those objects, so an event's description leads to the descriptions of its argument types.
// Nothing here raises the exceptions or fires the events.
VELKO_CLASS_DEFINE(EInvalidGridOperation, Exception, nullptr)
VELKO_CLASS_DEFINE(EResNotFound, Exception, nullptr)

namespace {
// EnumTypeInfo receives names without ordinals, so position alone ties a name to its value:
// xdgTabs, at index 7, describes the value 7. An option inserted, removed or moved in the
// enumeration needs the same change here, or later names shift onto the wrong values.
constexpr const char* optionNames[] = {"xdgEditing",
                                       "xdgTitles",
                                       "xdgIndicator",
                                       "xdgColumnResize",
                                       "xdgColumnMove",
                                       "xdgColLines",
                                       "xdgRowLines",
                                       "xdgTabs",
                                       "xdgAlwaysShowEditor",
                                       "xdgRowSelect",
                                       "xdgAlwaysShowSelection",
                                       "xdgConfirmDelete",
                                       "xdgCancelOnExit",
                                       "xdgMultiselect",
                                       "xdgHeaderHotTracking",
                                       "xdgHeaderPushedLook",
                                       "xdgPersistentMultiSelect",
                                       "xdgAutoSizeColumns",
                                       "xdgAnyButtonCanSelect",
                                       "xdgDisableDelete",
                                       "xdgDisableInsert",
                                       "xdgCellHints",
                                       "xdgTruncCellHints",
                                       "xdgCellEllipsis",
                                       "xdgAutoLocate",
                                       "xdgAutoSortIcon",
                                       "xdgRowHighLight"};
constexpr const char* extraOptionNames[] = {"dgeAutoColumns", "dgeCheckboxColumn"};
// The text xgsNormal also names the first value of TxGridState in the base grid. The two
// enumerations are unrelated, so a name has to be looked up through its own type's description.
constexpr const char* styleNames[] = {"xgsNormal", "xgsClassic"};
constexpr const char* cellCursorNames[] = {"ccpTop", "ccpBottom"};
constexpr const char* sortOrderNames[] = {"soxNone", "soxAscending", "soxDescending"};

// Class-typed parameters share this one description, so only the type name text beside it, such as
// TxColumn or TField, tells which class is meant.
constexpr const TTypeInfo* obj = &TI_ClassParameter;
// There is no Sender entry here: the column comes first. The address of TI_TCellCursorPos can be
// taken before its definition below because a constant address needs only a declaration.
constexpr TParamInfo clickParams[] = {{0, "Column", "TxColumn", obj},
                                      {0, "CellPos", "TCellCursorPos", &TI_TCellCursorPos}};
constexpr TParamInfo movedParams[] = {{0, "Sender", "TObject", obj},
                                      {0, "FromIndex", "Integer", &TI_LongInt},
                                      {0, "ToIndex", "Integer", &TI_LongInt}};
// Rect carries nullptr in place of a type description, so code that walks these entries must test
// the pointer before following it; the name TRect is still there as text.
constexpr TParamInfo drawColumnCellParams[] = {{0, "Sender", "TObject", obj},
                                               {pfConst, "Rect", "TRect", nullptr},
                                               {0, "DataCol", "Integer", &TI_LongInt},
                                               {0, "Column", "TxColumn", obj},
                                               {0, "State", "TxGridDrawState", &TI_TxGridDrawState}};
// pfVar marks Value as passed by reference, so the handler hands the mask back through it. Field
// is pfConst: the handler cannot replace the reference.
constexpr TParamInfo editMaskParams[] = {{0, "Sender", "TObject", obj},
                                         {pfConst, "Field", "TField", obj},
                                         {pfVar, "Value", "string", &TI_AnsiString}};
// The handler can put another control in Editor, since the reference itself is passed as pfVar.
constexpr TParamInfo selEditorParams[] = {{0, "Sender", "TObject", obj},
                                          {0, "Column", "TxColumn", obj},
                                          {pfVar, "Editor", "TWinControl", obj}};
constexpr TParamInfo prepareCanvasParams[] = {{0, "Sender", "TObject", obj},
                                              {0, "DataCol", "Integer", &TI_LongInt},
                                              {0, "Column", "TxColumn", obj},
                                              {0, "AState", "TxGridDrawState", &TI_TxGridDrawState}};
// The state is input only; the handler's answer goes back through ABitmap.
constexpr TParamInfo checkBoxBitmapParams[] = {{0, "Sender", "TObject", obj},
                                               {pfConst, "CheckedState", "TCheckBoxState", &TI_TCheckBoxState},
                                               {pfVar, "ABitmap", "TBitmap", obj}};
// Here the state itself is the answer, unlike in the bitmap event above, where it is pfConst.
constexpr TParamInfo checkBoxStateParams[] = {{0, "Sender", "TObject", obj},
                                              {0, "Column", "TxColumn", obj},
                                              {pfVar, "AState", "TCheckBoxState", &TI_TCheckBoxState}};
constexpr TParamInfo cellHintParams[] = {{0, "Sender", "TObject", obj},
                                         {0, "Column", "TxColumn", obj},
                                         {pfVar, "AText", "string", &TI_AnsiString}};
// The answer is the function's result rather than a pfVar parameter, so its type is given where
// the event is described below.
constexpr TParamInfo imageIndexParams[] = {{0, "F", "TField", obj}, {0, "ColIndex", "Integer", &TI_LongInt}};
constexpr TParamInfo editButtonParams[] = {{0, "Sender", "TObject", obj},
                                           {0, "Column", "TxColumn", obj},
                                           {0, "CCPos", "TCellCursorPos", &TI_TCellCursorPos}};
}  // namespace

// constinit makes the compiler reject an initializer that needs run-time work. The descriptions
// are therefore ready before any dynamic initialization, whatever the order of the source files.
constinit const TTypeInfo TI_TxDBGridOption = EnumTypeInfo("TxDBGridOption", optionNames);
// A set is described through its element type and has no names of its own, so a change to
// optionNames reaches it too.
constinit const TTypeInfo TI_TxDbGridOptions = SetTypeInfo("TxDbGridOptions", &TI_TxDBGridOption);
constinit const TTypeInfo TI_TxDbGridExtraOption = EnumTypeInfo("TxDbGridExtraOption", extraOptionNames);
constinit const TTypeInfo TI_TxDbGridExtraOptions = SetTypeInfo("TxDbGridExtraOptions", &TI_TxDbGridExtraOption);
constinit const TTypeInfo TI_TxGridStyle = EnumTypeInfo("TxGridStyle", styleNames);
constinit const TTypeInfo TI_TCellCursorPos = EnumTypeInfo("TCellCursorPos", cellCursorNames);
constinit const TTypeInfo TI_TxSortOrder = EnumTypeInfo("TxSortOrder", sortOrderNames);

constinit const TTypeInfo TI_TxDBGridClickEvent = MethodTypeInfo("TxDBGridClickEvent", mkProcedure, clickParams);
constinit const TTypeInfo TI_TxMovedEvent = MethodTypeInfo("TxMovedEvent", mkProcedure, movedParams);
constinit const TTypeInfo TI_TxDrawColumnCellEvent =
    MethodTypeInfo("TxDrawColumnCellEvent", mkProcedure, drawColumnCellParams);
constinit const TTypeInfo TI_TxGetDbEditMaskEvent =
    MethodTypeInfo("TxGetDbEditMaskEvent", mkProcedure, editMaskParams);
constinit const TTypeInfo TI_TxDbGridSelEditorEvent =
    MethodTypeInfo("TxDbGridSelEditorEvent", mkProcedure, selEditorParams);
constinit const TTypeInfo TI_TxPrepareDbGridCanvasEvent =
    MethodTypeInfo("TxPrepareDbGridCanvasEvent", mkProcedure, prepareCanvasParams);
constinit const TTypeInfo TI_TxDbGridCheckBoxBitmapEvent =
    MethodTypeInfo("TxDbGridCheckBoxBitmapEvent", mkProcedure, checkBoxBitmapParams);
constinit const TTypeInfo TI_TxDbGridCheckboxStateEvent =
    MethodTypeInfo("TxDbGridCheckboxStateEvent", mkProcedure, checkBoxStateParams);
constinit const TTypeInfo TI_TxDbGridCellHintEvent =
    MethodTypeInfo("TxDbGridCellHintEvent", mkProcedure, cellHintParams);
// The one mkFunction among these events, and so the one with a fourth argument: the name of the
// result type.
constinit const TTypeInfo TI_TOnGetImageIndexFromField =
    MethodTypeInfo("TOnGetImageIndexFromField", mkFunction, imageIndexParams, "Integer");
constinit const TTypeInfo TI_TOnEditButtonClick = MethodTypeInfo("TOnEditButtonClick", mkProcedure, editButtonParams);
