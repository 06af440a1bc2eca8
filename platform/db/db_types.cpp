/*
 * Builds the type records that describe the dataset layer's enumerations and sets by name. Each
 * enumeration has an array of names from which its record is made; a set record is built on the
 * address of its element's record, and TBlobType is a range over TI_TFieldType. The arrays and the
 * element record of TResyncMode are private to this file, while the TI_ records are reached
 * through the extern declarations in the header.
 */
#include "platform/db/db_types.h"

#include "platform/classes/publish.h"

namespace {
// Nothing but position ties a name to its value, here and in the arrays below: ftBlob is 15 and
// its name stands at index 15, ftWideMemo is 39 and stands last. A name left out or moved would
// shift the names after it against the enum in the header.
constexpr const char* fieldTypeNames[] = {
    "ftUnknown",     "ftString",    "ftSmallint",  "ftInteger",       "ftWord",     "ftBoolean",    "ftFloat",
    "ftCurrency",    "ftBCD",       "ftDate",      "ftTime",          "ftDateTime", "ftBytes",      "ftVarBytes",
    "ftAutoInc",     "ftBlob",      "ftMemo",      "ftGraphic",       "ftFmtMemo",  "ftParadoxOle", "ftDBaseOle",
    "ftTypedBinary", "ftCursor",    "ftFixedChar", "ftWideString",    "ftLargeint", "ftADT",        "ftArray",
    "ftReference",   "ftDataSet",   "ftOraBlob",   "ftOraClob",       "ftVariant",  "ftInterface",  "ftIDispatch",
    "ftGuid",        "ftTimeStamp", "ftFMTBcd",    "ftFixedWideChar", "ftWideMemo"};
constexpr const char* dataSetStateNames[] = {
    "dsInactive", "dsBrowse",   "dsEdit",     "dsInsert",    "dsSetKey",       "dsCalcFields", "dsFilter",
    "dsNewValue", "dsOldValue", "dsCurValue", "dsBlockRead", "dsInternalCalc", "dsOpening",    "dsRefreshFields"};
constexpr const char* dataEventNames[] = {
    "deFieldChange",  "deRecordChange", "deDataSetChange",   "deDataSetScroll",  "deLayoutChange",
    "deUpdateRecord", "deUpdateState",  "deCheckBrowseMode", "dePropertyChange", "deFieldListChange",
    "deFocusControl", "deParentScroll", "deConnectChange",   "deReconcileError", "deDisabledStateChange"};
constexpr const char* updateStatusNames[] = {"usUnmodified", "usModified", "usInserted", "usDeleted"};
constexpr const char* updateActionNames[] = {"uaFail", "uaAbort", "uaSkip", "uaRetry", "uaApplied"};
constexpr const char* updateModeNames[] = {"upWhereAll", "upWhereChanged", "upWhereKeyOnly"};
constexpr const char* updateKindNames[] = {"ukModify", "ukInsert", "ukDelete"};
constexpr const char* indexOptionNames[] = {"ixPrimary",         "ixUnique",     "ixDescending",
                                            "ixCaseInsensitive", "ixExpression", "ixNonMaintained"};
constexpr const char* fieldKindNames[] = {"fkData", "fkCalculated", "fkLookup", "fkInternalCalc"};
constexpr const char* paramTypeNames[] = {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"};
constexpr const char* dataActionNames[] = {"daFail", "daAbort", "daRetry"};
constexpr const char* blobStreamModeNames[] = {"bmRead", "bmWrite", "bmReadWrite"};
constexpr const char* locateOptionNames[] = {"loCaseInsensitive", "loPartialKey"};
constexpr const char* filterOptionNames[] = {"foCaseInsensitive", "foNoPartialCompare"};
constexpr const char* resyncModeNames[] = {"rmExact", "rmCenter"};
constexpr const char* fieldAttributeNames[] = {"faHiddenCol", "faReadonly", "faRequired",
                                               "faLink",      "faUnNamed",  "faFixed"};
constexpr const char* providerFlagNames[] = {"pfInUpdate", "pfInWhere",         "pfInKey",
                                             "pfHidden",   "pfRefreshOnInsert", "pfRefreshOnUpdate"};

// The element type of TResyncMode has no name of its own on the platform.
constinit const TTypeInfo resyncModeItem = EnumTypeInfo("", resyncModeNames);
}  // namespace

// Being constexpr, unlike the records below, lets another constant initializer read this record's
// contents and not just take its address; TI_TBlobType is initialized from it.
constexpr TTypeInfo TI_TFieldType = EnumTypeInfo("TFieldType", fieldTypeNames);
// With constinit the build fails if a record would need run-time initialization, so code that runs
// during static initialization in other files finds the records complete. A new record also needs
// its extern declaration in the header, as a const object without one is local to this file.
constinit const TTypeInfo TI_TDataSetState = EnumTypeInfo("TDataSetState", dataSetStateNames);
constinit const TTypeInfo TI_TDataEvent = EnumTypeInfo("TDataEvent", dataEventNames);
constinit const TTypeInfo TI_TUpdateStatus = EnumTypeInfo("TUpdateStatus", updateStatusNames);
// A set record receives no names of its own, only the address of the element's record, so
// updateStatusNames is the one list to keep up to date.
constinit const TTypeInfo TI_TUpdateStatusSet = SetTypeInfo("TUpdateStatusSet", &TI_TUpdateStatus);
constinit const TTypeInfo TI_TUpdateAction = EnumTypeInfo("TUpdateAction", updateActionNames);
constinit const TTypeInfo TI_TUpdateMode = EnumTypeInfo("TUpdateMode", updateModeNames);
constinit const TTypeInfo TI_TUpdateKind = EnumTypeInfo("TUpdateKind", updateKindNames);
constinit const TTypeInfo TI_TIndexOption = EnumTypeInfo("TIndexOption", indexOptionNames);
constinit const TTypeInfo TI_TIndexOptions = SetTypeInfo("TIndexOptions", &TI_TIndexOption);
constinit const TTypeInfo TI_TFieldKind = EnumTypeInfo("TFieldKind", fieldKindNames);
constinit const TTypeInfo TI_TFieldKinds = SetTypeInfo("TFieldKinds", &TI_TFieldKind);
// The bounds are inclusive ordinals, 15 to 39, so the range covers 25 field types, among them
// ftCursor (22) and ftGuid (35). A type added after ftWideMemo stays outside until the upper bound
// is moved.
constinit const TTypeInfo TI_TBlobType = EnumSubrangeTypeInfo("TBlobType", &TI_TFieldType, ftBlob, ftWideMemo);
constinit const TTypeInfo TI_TParamType = EnumTypeInfo("TParamType", paramTypeNames);
constinit const TTypeInfo TI_TParamTypes = SetTypeInfo("TParamTypes", &TI_TParamType);
constinit const TTypeInfo TI_TDataAction = EnumTypeInfo("TDataAction", dataActionNames);
constinit const TTypeInfo TI_TBlobStreamMode = EnumTypeInfo("TBlobStreamMode", blobStreamModeNames);
constinit const TTypeInfo TI_TLocateOption = EnumTypeInfo("TLocateOption", locateOptionNames);
constinit const TTypeInfo TI_TLocateOptions = SetTypeInfo("TLocateOptions", &TI_TLocateOption);
constinit const TTypeInfo TI_TFilterOption = EnumTypeInfo("TFilterOption", filterOptionNames);
constinit const TTypeInfo TI_TFilterOptions = SetTypeInfo("TFilterOptions", &TI_TFilterOption);
// The element record is the file-local one above, since the header declares none for
// TResyncModeItem.
constinit const TTypeInfo TI_TResyncMode = SetTypeInfo("TResyncMode", &resyncModeItem);
constinit const TTypeInfo TI_TFieldAttribute = EnumTypeInfo("TFieldAttribute", fieldAttributeNames);
constinit const TTypeInfo TI_TFieldAttributes = SetTypeInfo("TFieldAttributes", &TI_TFieldAttribute);
constinit const TTypeInfo TI_TProviderFlag = EnumTypeInfo("TProviderFlag", providerFlagNames);
constinit const TTypeInfo TI_TProviderFlags = SetTypeInfo("TProviderFlags", &TI_TProviderFlag);
