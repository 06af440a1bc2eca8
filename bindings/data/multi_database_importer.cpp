/*
 * Makes a database library's connections, datasets, sequences, SQL monitor, script processor and
 * event alerters usable from a script engine. The tables at the end drive it: a class row can name
 * a function that adds the members scripts may call, and two further tables list enumerations and
 * event bridges. A member is declared as signature text in the script language and tied to a
 * native method, an accessor or a small lambda. Events run the other way: native code calls a
 * handler object, which fills the parameters of a script routine and starts it.
 */
#include "bindings/data/multi_database_importer.h"

#include "bindings/classlib/event_bridge.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/type_descriptors.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "platform/db/multi/firebird_event_alerter.h"
#include "platform/db/multi/postgres_event_alerter.h"
#include "platform/db/multi/sequence.h"
#include "platform/db/multi/sql_monitor.h"
#include "platform/db/multi/sql_script_processor.h"
#include "platform/db/multi/update_sql.h"
#include "platform/db/params.h"

namespace {

// Runs the routine only when it takes all three parameters; the action it
// leaves in the third one comes back as its ordinal.
class TUpdateRecordHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TUpdateRecordHandler)
 public:
  // Hands out CallHandler as the code of a TUpdateRecordEvent, so native code raising the event
  // lands there. The parameters of CallHandler have to stay in step with that event type.
  const TMethodCode* GetHandlerCode() override {
    return TUpdateRecordEvent::CodeOf<&TUpdateRecordHandler::CallHandler>();
  }
  // UpdateAction is both input and output: its ordinal goes into the third parameter before the
  // call and is read back from there afterwards. A routine that leaves the parameter alone
  // therefore returns the action the caller came with.
  void CallHandler(TObject* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction) {
    TVpCustomProc* proc = Proc;
    // The lines below index parameters 0 to 2, so the count is tested first. With no routine, or
    // one of two parameters, no script code runs and UpdateAction keeps the caller's value.
    if (!proc || proc->ParamCount() != 3) return;
    proc->Params(0)->SetValue(ObjectResult(DataSet));
    // The enumerations travel as integers, so the script sees ordinals here, while the dataset
    // above goes in as an object.
    proc->Params(1)->SetValue(Variant(int(UpdateKind)));
    proc->Params(2)->SetValue(Variant(int(UpdateAction)));
    proc->Call();
    // This has to follow Call, since the routine assigns the parameter while it runs.
    UpdateAction = TUpdateAction(proc->Params(2)->Get().toInt32());
  }
};

}  // namespace

// The unnamed namespace is closed before this line and reopened after it, so the macro expands at
// file scope. The class can still be named here, because members of an unnamed namespace are
// visible in the rest of the file.
VELKO_BRIDGE_DEFINE(TUpdateRecordHandler)

namespace {
// The routine's fourth parameter, CancelAlerts, comes back.
VELKO_BRIDGE(TEventAlertHandler, TZIBEventAlerter::TEventAlert, 1u << 3)
VELKO_BRIDGE(TZPgNotifyEventHandler, TZPgNotifyEvent, 0)
}  // namespace

// In the masks above, 1u << 3 sets bit 3; bits count from zero, which makes it the fourth
// parameter. The 0 of the other bridge marks no parameter as coming back.
VELKO_BRIDGE_DEFINE(TEventAlertHandler)
VELKO_BRIDGE_DEFINE(TZPgNotifyEventHandler)

namespace {

// The row for TZConnection names no member function, so what scripts need from a connection is
// added here, on the abstract class.
void importConnectionMembers(TVpType* AType) {
  using C = TZAbstractConnection;
  AType->AddTypeMethod("procedure Connect", Native<C>(&C::Connect));
  AType->AddTypeMethod("procedure Disconnect", Native<C>(&C::Disconnect));
  AType->AddTypeMethod("procedure Reconnect", Native<C>(&C::Reconnect));
  AType->AddTypeMethod("function Ping: Boolean", Native<C>(&C::Ping));
  AType->AddTypeMethod("procedure StartTransaction", Native<C>(&C::StartTransaction));
  AType->AddTypeMethod("procedure Commit", Native<C>(&C::Commit));
  AType->AddTypeMethod("procedure Rollback", Native<C>(&C::Rollback));
  // These three calls share an identifier: a transaction prepared under one name is later
  // committed or rolled back by giving the same name.
  AType->AddTypeMethod("procedure PrepareTransaction(const transactionid: string)", Native<C>(&C::PrepareTransaction));
  AType->AddTypeMethod("procedure CommitPrepared(const transactionid: string)", Native<C>(&C::CommitPrepared));
  AType->AddTypeMethod("procedure RollbackPrepared(const transactionid: string)", Native<C>(&C::RollbackPrepared));
  AType->AddTypeMethod("function PingServer: Boolean", Native<C>(&C::PingServer));
  // The lambda unpacks the call itself: p.at(0) is the SQL text, and the native result becomes the
  // function's Boolean.
  AType->AddTypeMethod("function ExecuteDirect(SQL:string):boolean",
                       Function<C>([](C* c, Variant& p) { return c->ExecuteDirect(p.at(0).toString()); }));
  // The five list calls return nothing and take the list as an argument, so a script needs a
  // TStrings at hand before it calls them.
  AType->AddTypeMethod("procedure GetProtocolNames(List: TStrings)", Native<C>(&C::GetProtocolNames));
  AType->AddTypeMethod("procedure GetCatalogNames(List: TStrings)", Native<C>(&C::GetCatalogNames));
  AType->AddTypeMethod("procedure GetSchemaNames(List: TStrings)", Native<C>(&C::GetSchemaNames));
  AType->AddTypeMethod("procedure GetTableNames(const Pattern: string; List: TStrings)", Native<C>(&C::GetTableNames));
  AType->AddTypeMethod("procedure GetStoredProcNames(const Pattern: string; List: TStrings)",
                       Native<C>(&C::GetStoredProcNames));
  AType->AddTypeMethod("procedure ShowSQLHourGlass", Native<C>(&C::ShowSQLHourGlass));
  AType->AddTypeMethod("procedure HideSQLHourGlass", Native<C>(&C::HideSQLHourGlass));
  // Just a getter is given for these three, so scripts can read but not assign them.
  AddAccessorProperty<&C::InTransaction>(AType, {{"InTransaction", "Boolean"}});
  AddAccessorProperty<&C::ClientVersionStr>(AType, {{"ClientVersionStr", "String"}});
  AddAccessorProperty<&C::ServerVersionStr>(AType, {{"ServerVersionStr", "String"}});
}

void importRODatasetMembers(TVpType* AType) {
  using D = TZAbstractRODataset;
  AType->AddTypeMethod("procedure FetchAll", Native<D>(&D::FetchAll));
  AType->AddTypeMethod("procedure ExecSQL", Native<D>(&D::ExecSQL));
  AType->AddTypeMethod("function RowsAffected: LongInt", Native<D>(&D::RowsAffected));
  // Both names lead to the same native method, so PN('id') and ParamByName('id') are the same
  // call.
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<D>(&D::ParamByName));
  AType->AddTypeMethod("procedure Prepare", Native<D>(&D::Prepare));
  AType->AddTypeMethod("procedure Unprepare", Native<D>(&D::Unprepare));
  // With a setter given too, assigning Prepared is a second way to do what Prepare and Unprepare
  // do.
  AddAccessorProperty<&D::Prepared, &D::SetPrepared>(AType, {{"Prepared", "Boolean"}});
}

// With cached updates the order counts: ApplyUpdates writes the pending changes to the database
// and CommitUpdates then clears the cache, while CancelUpdates drops them.
void importDatasetMembers(TVpType* AType) {
  using D = TZAbstractDataset;
  AType->AddTypeMethod("procedure ApplyUpdates", Native<D>(&D::ApplyUpdates));
  AType->AddTypeMethod("procedure CommitUpdates", Native<D>(&D::CommitUpdates));
  AType->AddTypeMethod("procedure CancelUpdates", Native<D>(&D::CancelUpdates));
  AType->AddTypeMethod("procedure RevertRecord", Native<D>(&D::RevertRecord));
  AType->AddTypeMethod("procedure RefreshCurrentRow(const RefreshDetails:Boolean)", Native<D>(&D::RefreshCurrentRow));
  AType->AddTypeMethod("procedure EmptyDataSet", Native<D>(&D::EmptyDataSet));
  AddAccessorProperty<&D::UpdatesPending>(AType, {{"UpdatesPending", "Boolean"}});
  AddAccessorProperty<&D::Sequence, &D::SetSequence>(AType, {{"Sequence", "TZSequence"}});
  AddAccessorProperty<&D::SequenceField, &D::SetSequenceField>(AType, {{"SequenceField", "string"}});
}

void importUpdateSqlMembers(TVpType* AType) {
  AddAccessorProperty<&TZUpdateSQL::DataSet, &TZUpdateSQL::SetDataSet>(AType, {{"DataSet", "TDataSet"}});
  AddAccessorProperty<&TZUpdateSQL::ParamCount>(AType, {{"ParamCount", "Word"}});
}

void importStoredProcMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure ExecProc", Native<TZStoredProc>(&TZStoredProc::ExecProc));
}

// The first two functions return a number from the sequence; the two ending in SQL return the
// statement text for it instead.
void importSequenceMembers(TVpType* AType) {
  using S = TZSequence;
  AType->AddTypeMethod("function GetCurrentValue: Int64", Native<S>(&S::GetCurrentValue));
  AType->AddTypeMethod("function GetNextValue: Int64", Native<S>(&S::GetNextValue));
  AType->AddTypeMethod("function  GetCurrentValueSQL: string", Native<S>(&S::GetCurrentValueSQL));
  AType->AddTypeMethod("function  GetNextValueSQL: string", Native<S>(&S::GetNextValueSQL));
  AType->AddTypeMethod("procedure CloseSequence", Native<S>(&S::CloseSequence));
}

void importSqlMonitorMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Save", Native<TZSQLMonitor>(&TZSQLMonitor::Save));
  AType->AddTypeMethod("procedure SaveToFile(const FileName: string)",
                       Native<TZSQLMonitor>(&TZSQLMonitor::SaveToFile));
}

// Two rows of kClasses name this function, so keep it free of steps that must run just once.
void importIBEventAlerterMembers(TVpType* AType) {
  using A = TZIBEventAlerter;
  AType->AddTypeMethod("procedure RegisterEvents", Native<A>(&A::RegisterEvents));
  AType->AddTypeMethod("procedure UnRegisterEvents", Native<A>(&A::UnRegisterEvents));
}

// Loading, parsing and running are separate calls: a stream or file brings the text in, and Parse
// splits it into the statements that StatementCount and Statements expose.
void importSqlProcessorMembers(TVpType* AType) {
  using P = TZSQLProcessor;
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<P>(&P::LoadFromStream));
  AType->AddTypeMethod("procedure LoadFromFile(const FileName: string)", Native<P>(&P::LoadFromFile));
  AType->AddTypeMethod("procedure Execute", Native<P>(&P::Execute));
  AType->AddTypeMethod("procedure Parse", Native<P>(&P::Parse));
  AType->AddTypeMethod("procedure Clear", Native<P>(&P::Clear));
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<P>(&P::ParamByName));
  AddAccessorProperty<&P::StatementCount>(AType, {{"StatementCount", "Integer"}});
  // The index comes in as the first argument, so Statements[2] arrives with 2 in p.at(0). The
  // closing nullptr stands where a setter would go and leaves the property read only.
  AType->AddIndexedProperty(
      "Statements", "string", "Integer",
      [](TObject* i, const Variant& p) { return Variant(As<P>(i)->Statements(p.at(0).toInt32())); }, nullptr);
}

// Rows with nullptr add no members of their own, and in this table they also end in false, which
// leaves them unclaimed.
const TClassEntry kClasses[] = {
    {classOf<TZAbstractConnection>, "", importConnectionMembers},
    {classOf<TZConnection>, "", nullptr, false},
    {classOf<TZAbstractRODataset>, "", importRODatasetMembers},
    {classOf<TZAbstractDataset>, "", importDatasetMembers},
    {classOf<TZReadOnlyQuery>, "", nullptr, false},
    {classOf<TZQuery>, "", nullptr, false},
    {classOf<TZTable>, "", nullptr, false},
    {classOf<TZUpdateSQL>, "", importUpdateSqlMembers},
    {classOf<TZStoredProc>, "", importStoredProcMembers},
    {classOf<TZSequence>, "", importSequenceMembers},
    {classOf<TZLoggingEvent>, "", nullptr, false},
    {classOf<TZSQLMonitor>, "", importSqlMonitorMembers},
    {classOf<TZSQLMetadata>, "", nullptr, false},
    {classOf<TZSQLProcessor>, "", importSqlProcessorMembers},
    // Registered twice in a row; the second call finds the same descriptor.
    {classOf<TZIBEventAlerter>, "", importIBEventAlerterMembers},
    {classOf<TZIBEventAlerter>, "", importIBEventAlerterMembers},
    {classOf<TZPgEventAlerter>, "", nullptr, false},
};

// The types of the published MetadataType, TransactIsolationLevel and
// DelimiterType too, so that scripts can set them by their values' names.
const TTypeEntry kTypes[] = {{&TI_TZUpdateMode},
                             {&TI_TZWhereMode},
                             {&TI_TZMetadataType},
                             {&TI_TZTransactIsolationLevel},
                             {&TI_TZDelimiterType}};

// Each row ties the type description of an event to the handler class that carries it. A new event
// needs the class, its VELKO_BRIDGE_DEFINE line and a row here.
const TEventBridgeEntry kBridges[] = {{&TI_TUpdateRecordEvent, classOf<TUpdateRecordHandler>},
                                      {&TI_TZEventAlert, classOf<TEventAlertHandler>},
                                      {&TI_TZPgNotifyEvent, classOf<TZPgNotifyEventHandler>}};

// The arrays are constants with static lifetime, so the tables can refer to them for the whole
// run.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

// The importer is built from kTables, so a new class, enumeration or event is added as a table row
// and needs no change here.
VELKO_TABLE_IMPORTER_DEFINE(TZEOSImport, kTables)
