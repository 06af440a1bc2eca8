/*
 * Describes the dataset layer to the script compiler as constant tables and builds the TDataImport
 * importer from them. The class table pairs native classes with the Import functions of
 * db_members.cpp, and the other tables supply the types, constants and event bridges that those
 * members' declarations and the published events refer to. kTables gathers them for the macro on
 * the last line, so adding to the layer mostly means adding a row.
 */
#include "bindings/data/dataset_importer.h"

#include "bindings/classlib/control_event_bridges.h"
#include "bindings/data/data_bridges.h"
#include "bindings/data/db_members.h"
#include "platform/db/check_constraints.h"
#include "platform/db/custom_connection.h"
#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_binary.h"
#include "platform/db/field_blob.h"
#include "platform/db/field_boolean.h"
#include "platform/db/field_datetime.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/db/field_variant.h"
#include "platform/db/lookup_list.h"
#include "platform/db/params.h"

// In data_bridges.h the mask picks the argument read back after the script handler ran: 0b10 is
// the second, Accept, and 0b100 the third, the data action.
VELKO_BRIDGE_DEFINE(TFilterRecordHandler)
VELKO_BRIDGE_DEFINE(TDataSetErrorHandler)

namespace {

// Ancestors stand before their descendants, as TField before TNumericField before TIntegerField. A
// nullptr in the third place means that db_members.cpp adds nothing by hand for that class.
const TClassEntry kClasses[] = {
    {classOf<EDatabaseError>, "", nullptr},
    {classOf<EUpdateError>, "", nullptr},
    {classOf<TFieldDef>, "", ImportFieldDefMembers},
    {classOf<TFieldDefs>, "", ImportFieldDefsMembers},
    {classOf<TFields>, "", ImportFieldsMembers},
    {classOf<TLookupList>, "", nullptr},
    {classOf<TCustomConnection>, "", ImportCustomConnectionMembers},
    {classOf<TField>, "", ImportFieldMembers},
    {classOf<TStringField>, "", nullptr, false},
    {classOf<TWideStringField>, "", nullptr, false},
    {classOf<TNumericField>, "", nullptr, false},
    {classOf<TIntegerField>, "", nullptr, false},
    {classOf<TSmallintField>, "", nullptr, false},
    {classOf<TLargeintField>, "", nullptr, false},
    {classOf<TLongintField>, "", nullptr, false},
    {classOf<TWordField>, "", nullptr, false},
    {classOf<TAutoIncField>, "", nullptr, false},
    {classOf<TFloatField>, "", nullptr, false},
    {classOf<TCurrencyField>, "", nullptr, false},
    {classOf<TBooleanField>, "", nullptr, false},
    {classOf<TDateTimeField>, "", nullptr, false},
    {classOf<TDateField>, "", nullptr, false},
    {classOf<TTimeField>, "", nullptr, false},
    {classOf<TBinaryField>, "", nullptr, false},
    {classOf<TBytesField>, "", nullptr, false},
    {classOf<TVarBytesField>, "", nullptr, false},
    {classOf<TBCDField>, "", nullptr, false},
    {classOf<TBlobField>, "", ImportBlobFieldMembers},
    {classOf<TMemoField>, "", nullptr, false},
    {classOf<TWideMemoField>, "", nullptr, false},
    {classOf<TGraphicField>, "", nullptr, false},
    {classOf<TVariantField>, "", nullptr, false},
    {classOf<TGuidField>, "", nullptr, false},
    {classOf<TDataLink>, "", nullptr},
    {classOf<TDetailDataLink>, "", nullptr},
    {classOf<TMasterDataLink>, "", nullptr},
    {classOf<TDataSource>, "", nullptr},
    {classOf<TCheckConstraint>, "", nullptr},
    {classOf<TCheckConstraints>, "", nullptr},
    {classOf<TParam>, "", ImportParamMembers},
    {classOf<TParams>, "", ImportParamsMembers},
    {classOf<TDataSet>, "", ImportDataSetMembers},
};

// A set type follows its enumeration where both are listed. TResyncMode stands without one: its
// members come from kConsts as plain integers.
const TTypeEntry kTypes[] = {
    {&TI_TFieldType},     {&TI_TDataSetState},   {&TI_TDataEvent},    {&TI_TUpdateStatus},  {&TI_TUpdateStatusSet},
    {&TI_TUpdateAction},  {&TI_TUpdateMode},     {&TI_TUpdateKind},   {&TI_TIndexOption},   {&TI_TIndexOptions},
    {&TI_TFieldKind},     {&TI_TFieldKinds},     {&TI_TBlobType},     {&TI_TParamType},     {&TI_TParamTypes},
    {&TI_TDataAction},    {&TI_TBlobStreamMode}, {&TI_TLocateOption}, {&TI_TLocateOptions}, {&TI_TFilterOption},
    {&TI_TFilterOptions}, {&TI_TResyncMode},
};

// TBookMark is an integer because scripts hold a handle issued by BookmarkHandles, not the native
// bookmark.
const TSimpleTypeEntry kSimpleTypes[] = {{"TBlobData", btString}, {"TEditMask", btString}, {"TBookMark", btInt}};

// The values are set member numbers, not masks: a set of both has bits 0 and 1, which is 3, the
// mask the Resync wrapper applies.
const TIntegerConst kConsts[] = {{"rmExact", 0}, {"rmCenter", 1}};

// The dataset and field notifications share one handler class, since both pass a single object and
// bring nothing back.
const TEventBridgeEntry kBridges[] = {
    {&TI_TDataSetNotifyEvent, classOf<TZoNotifyHandler>},
    {&TI_TFilterRecordEvent, classOf<TFilterRecordHandler>},
    {&TI_TFieldNotifyEvent, classOf<TZoNotifyHandler>},
    {&TI_TDataSetErrorEvent, classOf<TDataSetErrorHandler>},
};

// Designated initializers must keep the order in which TImportTables declares its members, or this
// does not compile.
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .Consts = kConsts,
                            .EventBridges = kBridges};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TDataImport, kTables)
