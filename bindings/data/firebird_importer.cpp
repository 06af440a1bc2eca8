/*
 * Gives scripts the Firebird component classes: databases, transactions, statements, datasets,
 * services, batch files, events and errors. For each class that adds members, a function takes the
 * script-side type and registers methods and properties on it, pairing a declaration in Pascal
 * syntax with a native member or with a lambda that converts the arguments. The functions are
 * listed in kClasses, which kTables joins with tables for enum and set types, simple type names,
 * event bridges and free routines. The importer defined on the last line is built from kTables, so
 * a function or type that no table lists stays out of reach of scripts. The registering functions
 * keep no state of their own; they work on the type passed in.
 */
#include "bindings/data/firebird_importer.h"

#include "bindings/classlib/event_bridge.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "bindings/data/db_members.h"
#include "core/type_descriptors.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/blob_stream.h"
#include "platform/db/fb/batch_files.h"
#include "platform/db/fb/batch_move.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/custom_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/database_info.h"
#include "platform/db/fb/event_alerts.h"
#include "platform/db/fb/ddl_extract.h"
#include "platform/db/fb/field_classes.h"
#include "platform/db/fb/server_services.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/sql_monitor.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/field.h"

// The multi-database binding has a bridge of the same name for its own event
// type: this one lives in a namespace of its own.
namespace ibx {
VELKO_BRIDGE(TEventAlertHandler, TIBEvents::TEventAlert, 1u << 3)
VELKO_BRIDGE_DEFINE(TEventAlertHandler)
}  // namespace ibx

namespace {
// The bridges let a script procedure stand in for a native event handler of the given type. One
// takes three steps: the declaration here, the matching VELKO_BRIDGE_DEFINE below, and a row in
// kBridges that ties it to the descriptor of the event type. TEventAlertHandler goes through the
// same steps from inside ibx.
VELKO_BRIDGE(TIBDatabaseLoginEventHandler, TIBDatabaseLoginEvent, 0)
VELKO_BRIDGE(TLoginEventHandler, TLoginEvent, 0)
VELKO_BRIDGE(TSQLEventHandler, TSQLEvent, 0)
VELKO_BRIDGE(TIBUpdateErrorEventHandler, TIBUpdateErrorEvent, 1u << 3)
VELKO_BRIDGE(TIBUpdateRecordEventHandler, TIBUpdateRecordEvent, 1u << 2)
}  // namespace

// These stand outside the unnamed namespace, yet still find the classes declared in it, because
// its names are visible at file scope. The ibx bridge is different: its definition has to stay
// within ibx, where the unqualified name resolves.
VELKO_BRIDGE_DEFINE(TIBDatabaseLoginEventHandler)
VELKO_BRIDGE_DEFINE(TLoginEventHandler)
VELKO_BRIDGE_DEFINE(TSQLEventHandler)
VELKO_BRIDGE_DEFINE(TIBUpdateErrorEventHandler)
VELKO_BRIDGE_DEFINE(TIBUpdateRecordEventHandler)

namespace {

// BatchInput and BatchOutput of a statement, or of a dataset's select.
template <class C, TIBSQL* (*StatementOf)(C*)>
void addBatchMethods(TVpType* AType) {
  // StatementOf is a template argument, not a captured value, so the lambda has no captures and
  // the choice of statement is fixed at compile time. The statement is looked up again on each
  // call, so nothing is held between calls.
  AType->AddTypeMethod("procedure BatchInput(InputObject: TIBBatchInput)", ArgProcedure<C>([](C* c, Variant& p) {
                         StatementOf(c)->BatchInput(ObjectArg<TIBBatchInput>(p.at(0)));
                       }));
  // Works as BatchInput does, on the same statement, but takes the object that receives rows. The
  // two object types are distinct, so an input object doesn't fit here.
  AType->AddTypeMethod("procedure BatchOutput(OutputObject: TIBBatchOutput)", ArgProcedure<C>([](C* c, Variant& p) {
                         StatementOf(c)->BatchOutput(ObjectArg<TIBBatchOutput>(p.at(0)));
                       }));
}
// Identity function that gives TIBSQL the same shape as a dataset for addBatchMethods: the
// statement to run the batch on is the object itself.
TIBSQL* itself(TIBSQL* Statement) { return Statement; }
// Picks the select statement of a dataset, so that a batch called on TIBDataSet or TIBQuery runs
// on QSelect. It is a template because the two classes are handled separately, each through its
// own QSelect.
template <class C>
TIBSQL* selectOf(C* DataSet) {
  return DataSet->QSelect();
}

// SQLCode and IBErrorCode are data members of the exception, hence FieldGetter with a member
// pointer. The null setter leaves them readable but not writable, so a script that catches the
// error can inspect the codes and not alter them.
void importErrorMembers(TVpType* AType) {
  AType->AddProperty("SQLCode", "Integer", FieldGetter<EIBError>(&EIBError::SQLCode), nullptr);
  AType->AddProperty("IBErrorCode", "Integer", FieldGetter<EIBError>(&EIBError::IBErrorCode), nullptr);
}

// Most members bind straight to the native method through Native, which takes the argument types
// from the C++ signature. Lambdas appear where the declaration has a default value or where an
// indexed property needs its index unpacked. A change to a native signature has to be matched in
// the declaration string beside it, since the compiler doesn't compare the two.
void importDatabaseMembers(TVpType* AType) {
  using C = TIBDatabase;
  AType->AddTypeMethod("procedure Open", Native<C>(&C::Open));
  AType->AddTypeMethod("procedure Close", Native<C>(&C::Close));
  AType->AddTypeMethod("procedure CreateDatabase", Native<C>(&C::CreateDatabase));
  AType->AddTypeMethod("procedure DropDatabase", Native<C>(&C::DropDatabase));
  AType->AddTypeMethod("procedure CheckActive", Native<C>(&C::CheckActive));
  AType->AddTypeMethod("procedure CheckInactive", Native<C>(&C::CheckInactive));
  AType->AddTypeMethod("procedure ForceClose", Native<C>(&C::ForceClose));
  AType->AddTypeMethod("procedure CheckDatabaseName", Native<C>(&C::CheckDatabaseName));
  AType->AddTypeMethod("procedure RemoveTransactions", Native<C>(&C::RemoveTransactions));
  AType->AddTypeMethod("procedure GetFieldNames(const TableName: string; List: TStrings)",
                       Native<C>(&C::GetFieldNames));
  AType->AddTypeMethod("procedure GetTableNames(List: TStrings; SystemTables: Boolean = False)",
                       ArgProcedure<C>([](C* d, Variant& p) {
                         // An empty second argument counts as False, which is the default given in
                         // the declaration. The isEmpty test comes first so that toBool isn't
                         // asked to convert an empty value. GetTableNames(List) therefore calls
                         // the native method with false, and GetTableNames(List, True) with true.
                         d->GetTableNames(ObjectArg<TStrings>(p.at(0)), !p.at(1).isEmpty() && p.at(1).toBool());
                       }));
  AType->AddTypeMethod("function TestConnected: Boolean", Native<C>(&C::TestConnected));
  AType->AddTypeMethod("function AddTransaction(TR: TIBTransaction): Integer", Native<C>(&C::AddTransaction));
  AType->AddTypeMethod("function FindTransaction(TR: TIBTransaction): Integer", Native<C>(&C::FindTransaction));
  AType->AddTypeMethod("function FindDefaultTransaction: TIBTransaction", Native<C>(&C::FindDefaultTransaction));
  AType->AddTypeMethod("procedure RemoveTransaction(Idx: Integer)", Native<C>(&C::RemoveTransaction));
  AType->AddTypeMethod("function GenID(const GeneratorName: string; Increment: Integer = 1): LargeInt",
                       Function<C>([](C* d, Variant& p) {
                         // An empty increment becomes 1, the declared default. An explicit 0 is
                         // not empty, so it is passed on as 0 and not replaced by 1. The value is
                         // read as 64 bits although the declaration says Integer, which keeps an
                         // increment above 2147483647 whole.
                         return d->GenID(p.at(0).toString(), p.at(1).isEmpty() ? 1 : p.at(1).toInt64());
                       }));
  AType->AddTypeMethod("procedure CloseDataSets", Native<C>(&C::CloseDataSets));
  AType->AddTypeMethod("function IndexOfDBConst(st: String): Integer", Native<C>(&C::IndexOfDBConst));
  // With one accessor as template argument the property can be read but not written. A second one
  // adds the writer, as with AsString and SetAsString in importVarMembers.
  AddAccessorProperty<&C::IsReadOnly>(AType, {{"IsReadOnly", "Boolean"}});
  AddAccessorProperty<&C::SQLObjectCount>(AType, {{"SQLObjectCount", "Integer"}});
  AddAccessorProperty<&C::HandleIsShared>(AType, {{"HandleIsShared", "Boolean"}});
  AddAccessorProperty<&C::TransactionCount>(AType, {{"TransactionCount", "Integer"}});
  AddAccessorProperty<&C::InternalTransaction>(AType, {{"InternalTransaction", "TIBTransaction"}});
  // Indexed access: p.at(0) holds the index the script put in brackets, read as a 32-bit integer
  // and handed to SQLObjects unchanged. ObjectResult wraps the returned object for the script.
  // SQLObjectCount above gives the number of entries, and the null setter keeps the list
  // read-only.
  AType->AddIndexedProperty(
      "SQLObjects", "TIBBase", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->SQLObjects(p.at(0).toInt32())); }, nullptr);
  AType->AddIndexedProperty(
      "Transactions", "TIBTransaction", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Transactions(p.at(0).toInt32())); }, nullptr);
}

// The mirror of importDatabaseMembers: a transaction lists its databases just as a database lists
// its transactions, with the same add, find, remove, count and indexed members. Keep the two sides
// alike when adding a member to either.
void importTransactionMembers(TVpType* AType) {
  using C = TIBTransaction;
  AType->AddTypeMethod("procedure StartTransaction", Native<C>(&C::StartTransaction));
  AType->AddTypeMethod("procedure Commit", Native<C>(&C::Commit));
  AType->AddTypeMethod("procedure Rollback", Native<C>(&C::Rollback));
  AType->AddTypeMethod("procedure CommitRetaining", Native<C>(&C::CommitRetaining));
  AType->AddTypeMethod("procedure RollbackRetaining", Native<C>(&C::RollbackRetaining));
  AType->AddTypeMethod("procedure CheckInTransaction", Native<C>(&C::CheckInTransaction));
  AType->AddTypeMethod("procedure CheckNotInTransaction", Native<C>(&C::CheckNotInTransaction));
  AType->AddTypeMethod("procedure RemoveDatabases", Native<C>(&C::RemoveDatabases));
  AType->AddTypeMethod("procedure CheckDatabasesInList", Native<C>(&C::CheckDatabasesInList));
  AType->AddTypeMethod("function AddDatabase(db: TIBDatabase): Integer", Native<C>(&C::AddDatabase));
  AType->AddTypeMethod("function FindDatabase(db: TIBDatabase): Integer", Native<C>(&C::FindDatabase));
  AType->AddTypeMethod("function FindDefaultDatabase: TIBDatabase", Native<C>(&C::FindDefaultDatabase));
  // The script name differs from the native one: RemoveDatabase(Idx) calls RemoveDatabaseAt, which
  // takes a position in the list. To remove a known database, a script gets its position from
  // FindDatabase first.
  AType->AddTypeMethod("procedure RemoveDatabase(Idx: Integer)", Native<C>(&C::RemoveDatabaseAt));
  AddAccessorProperty<&C::InTransaction>(AType, {{"InTransaction", "Boolean"}});
  AddAccessorProperty<&C::DatabaseCount>(AType, {{"DatabaseCount", "Integer"}});
  AddAccessorProperty<&C::SQLObjectCount>(AType, {{"SQLObjectCount", "Integer"}});
  AddAccessorProperty<&C::HandleIsShared>(AType, {{"HandleIsShared", "Boolean"}});
  AType->AddIndexedProperty(
      "Databases", "TIBDatabase", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Databases(p.at(0).toInt32())); }, nullptr);
  AType->AddIndexedProperty(
      "SQLObjects", "TIBBase", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->SQLObjects(p.at(0).toInt32())); }, nullptr);
}

// Gives one value of a row or parameter in many typed views, where each view reads and writes
// through its own accessor pair. AsFloat has no pair of its own: it goes through AsDouble and
// narrows to float in both directions, so writing 0.1 stores 0.10000000149011612, the nearest
// single-precision number.
void importVarMembers(TVpType* AType) {
  using C = TIBXSQLVAR;
  AddAccessorProperty<&C::AsString, &C::SetAsString>(AType, {{"AsString", "string"}});
  AddAccessorProperty<&C::AsInteger, &C::SetAsInteger>(AType, {{"AsInteger", "Integer"}});
  // The type names Long and Short come from kSimpleTypes at the end, where both map to btInt. A
  // script therefore handles AsLong and AsShort as integers, whatever width the native accessors
  // use.
  AddAccessorProperty<&C::AsLong, &C::SetAsLong>(AType, {{"AsLong", "Long"}});
  AddAccessorProperty<&C::AsShort, &C::SetAsShort>(AType, {{"AsShort", "Short"}});
  AddAccessorProperty<&C::AsInt64, &C::SetAsInt64>(AType, {{"AsInt64", "Int64"}});
  AddAccessorProperty<&C::AsDouble, &C::SetAsDouble>(AType, {{"AsDouble", "Double"}});
  // Single precision, both ways.
  AType->AddProperty(
      "AsFloat", "Float", [](TObject* i) { return Variant::ofSingle(float(As<C>(i)->AsDouble())); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetAsDouble(double(float(v.toDouble()))); });
  AddAccessorProperty<&C::AsBoolean, &C::SetAsBoolean>(AType, {{"AsBoolean", "Boolean"}});
  AddAccessorProperty<&C::AsDateTime, &C::SetAsDateTime>(AType, {{"AsDateTime", "TDateTime"}});
  AddAccessorProperty<&C::AsDate, &C::SetAsDate>(AType, {{"AsDate", "TDateTime"}});
  AddAccessorProperty<&C::AsTime, &C::SetAsTime>(AType, {{"AsTime", "TDateTime"}});
  // Currency has its own lambdas so that the result is built with Variant::ofCurrency and arrives
  // in the script as a currency value, not as a plain number. Writing takes the opposite way
  // through toCurrency.
  AType->AddProperty(
      "AsCurrency", "Currency", [](TObject* i) { return Variant::ofCurrency(As<C>(i)->AsCurrency()); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetAsCurrency(v.toCurrency()); });
  // One getter and one setter serve two names, so AsVariant and Value can't come to differ. The
  // value keeps the variant type that the native side gives it, with no conversion here.
  AddProperties(
      AType, {{"AsVariant", "Variant"}, {"Value", "Variant"}}, [](TObject* i) { return As<C>(i)->AsVariant(); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetAsVariant(v); });
  // Writable, unlike IsNullable on the next line: the first is the state of the value, the second
  // describes the column or parameter. Modified can be set as well, so a script may change the
  // flag without touching the value.
  AddAccessorProperty<&C::IsNull, &C::SetIsNull>(AType, {{"IsNull", "Boolean"}});
  AddAccessorProperty<&C::IsNullable>(AType, {{"IsNullable", "Boolean"}});
  AddAccessorProperty<&C::Modified, &C::SetModified>(AType, {{"Modified", "Boolean"}});
  AddAccessorProperty<&C::Name>(AType, {{"Name", "string"}});
  AddAccessorProperty<&C::Index>(AType, {{"Index", "Integer"}});
  AddAccessorProperty<&C::Size>(AType, {{"Size", "Integer"}});
  AddAccessorProperty<&C::SQLType>(AType, {{"SQLType", "Integer"}});
  AType->AddTypeMethod("procedure Clear", Native<C>(&C::Clear));
  AType->AddTypeMethod("procedure Assign(Source: TIBXSQLVAR)", Native<C>(&C::Assign));
  AType->AddTypeMethod("procedure LoadFromFile(const FileName: String)", Native<C>(&C::LoadFromFile));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<C>(&C::LoadFromStream));
  AType->AddTypeMethod("procedure SaveToFile(const FileName: String)", Native<C>(&C::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<C>(&C::SaveToStream));
}

// Describes a whole row or parameter set, whose elements are the TIBXSQLVAR objects of
// importVarMembers. They can be reached by name through ByName or by position through Vars.
void importDAMembers(TVpType* AType) {
  using C = TIBXSQLDA;
  AddAccessorProperty<&C::Count, &C::SetCount>(AType, {{"Count", "Integer"}});
  AType->AddTypeMethod("procedure AddName(FieldName: String; Idx: Integer)", Native<C>(&C::AddName));
  // The parameter is called Idx but is a string, so the lookup goes by name. An integer position
  // belongs to Vars below.
  AType->AddTypeMethod("function ByName(Idx: String): TIBXSQLVAR", Native<C>(&C::ByName));
  AddAccessorProperty<&C::Modified>(AType, {{"Modified", "Boolean"}});
  AddAccessorProperty<&C::Names>(AType, {{"Names", "String"}});
  AddAccessorProperty<&C::RecordSize>(AType, {{"RecordSize", "Integer"}});
  AddAccessorProperty<&C::UniqueRelationName>(AType, {{"UniqueRelationName", "String"}});
  AType->AddIndexedProperty(
      "Vars", "TIBXSQLVAR", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Vars(p.at(0).toInt32())); }, nullptr);
}

// The file and stream methods carry the same names as those of TIBXSQLVAR but act on the blob
// stream itself. CheckReadable and CheckWritable are bound too, so a script can make the test
// before it starts a transfer.
void importBlobStreamMembers(TVpType* AType) {
  using C = TIBBlobStream;
  AType->AddTypeMethod("procedure Finalize", Native<C>(&C::Finalize));
  AType->AddTypeMethod("procedure Truncate", Native<C>(&C::Truncate));
  AType->AddTypeMethod("procedure CheckReadable", Native<C>(&C::CheckReadable));
  AType->AddTypeMethod("procedure CheckWritable", Native<C>(&C::CheckWritable));
  AType->AddTypeMethod("procedure LoadFromFile(Filename: string)", Native<C>(&C::LoadFromFile));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<C>(&C::LoadFromStream));
  AType->AddTypeMethod("procedure SaveToFile(Filename: string)", Native<C>(&C::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<C>(&C::SaveToStream));
  // Mode crosses to the script as the ordinal of the enum and is cast back when written. That is
  // why it has lambdas: the integer conversion is spelled out on both sides.
  AType->AddProperty(
      "Mode", "TBlobStreamMode", [](TObject* i) { return Variant(int(As<C>(i)->Mode())); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetMode(TBlobStreamMode(v.toInt32())); });
  AddAccessorProperty<&C::Modified>(AType, {{"Modified", "Boolean"}});
  AddAccessorProperty<&C::Database, &C::SetDatabase>(AType, {{"Database", "TIBDatabase"}});
}

// Database and Transaction can be replaced by a script, while Owner has no writer. The same class
// is the result type of the SQLObjects lists of databases and transactions, so a script can go
// from there to the owning object.
void importBaseMembers(TVpType* AType) {
  using C = TIBBase;
  AType->AddTypeMethod("procedure CheckDatabase", Native<C>(&C::CheckDatabase));
  AType->AddTypeMethod("procedure CheckTransaction", Native<C>(&C::CheckTransaction));
  AddAccessorProperty<&C::Database, &C::SetDatabase>(AType, {{"Database", "TIBDatabase"}});
  AddAccessorProperty<&C::Transaction, &C::SetTransaction>(AType, {{"Transaction", "TIBTransaction"}});
  AddAccessorProperty<&C::Owner>(AType, {{"Owner", "TObject"}});
}

// The statement class carries the widest set of members, since the datasets hand out objects of
// this type too, for example through QSelect and QInsert. What is registered here is therefore
// also what a script can do with a dataset's inner statements.
void importSQLMembers(TVpType* AType) {
  using C = TIBSQL;
  // The statement is its own batch target, so the identity function fills the place that selectOf
  // takes for datasets.
  addBatchMethods<C, &itself>(AType);
  AType->AddTypeMethod("procedure CheckClosed", Native<C>(&C::CheckClosed));
  AType->AddTypeMethod("procedure CheckOpen", Native<C>(&C::CheckOpen));
  AType->AddTypeMethod("procedure CheckValidStatement", Native<C>(&C::CheckValidStatement));
  // The same native accessor is published twice, as a function here and as a property on the next
  // line, so scripts written in either style get the same answer.
  AType->AddTypeMethod("function GetUniqueRelationName: String", Native<C>(&C::UniqueRelationName));
  AddAccessorProperty<&C::UniqueRelationName>(AType, {{"UniqueRelationName", "String"}});
  // Indexed by a string, not by a number: FieldIndex['NAME'] takes a field name and gives its
  // position as an Integer. The position can then be used with Fields, which is indexed by number.
  AType->AddIndexedProperty(
      "FieldIndex", "Integer", "String",
      [](TObject* i, const Variant& p) { return Variant(As<C>(i)->FieldIndex(p.at(0).toString())); }, nullptr);
  // The enum is cast to int because the script sees TIBSQLTypes as ordinals. The type itself is in
  // kTypes; despite its plural name it is a single enum value and not a set.
  AType->AddProperty(
      "SQLType", "TIBSQLTypes", [](TObject* i) { return Variant(int(As<C>(i)->SQLType())); }, nullptr);
  AType->AddTypeMethod("procedure ExecQuery", Native<C>(&C::ExecQuery));
  AType->AddTypeMethod("function Next: TIBXSQLDA", Native<C>(&C::Next));
  AType->AddTypeMethod("procedure Close", Native<C>(&C::Close));
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure Unprepare", Native<C>(&C::Unprepare));
  AType->AddTypeMethod("procedure FreeHandle", Native<C>(&C::FreeHandle));
  // AddMethods binds several declarations to one native method, so the long and the short name
  // always behave alike. FieldByName below is registered in the same way.
  AddMethods(AType, {"function ParamByName(Idx: string): TIBXSQLVAR", "function PN(Idx: string): TIBXSQLVAR"},
             Native<C>(&C::ParamByName));
  AddMethods(AType,
             {"function FieldByName(FieldName: string): TIBXSQLVAR", "function FN(FieldName: string): TIBXSQLVAR"},
             Native<C>(&C::FieldByName));
  AType->AddIndexedProperty(
      "Fields", "TIBXSQLVAR", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Fields(p.at(0).toInt32())); }, nullptr);
  // Returns the parameter object itself, wrapped by ObjectResult. The property has no writer, but
  // a script can still change the values inside the object through the members of TIBXSQLDA and
  // TIBXSQLVAR.
  AType->AddProperty(
      "Params", "TIBXSQLDA", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
  AType->AddProperty(
      "Current", "TIBXSQLDA", [](TObject* i) { return ObjectResult(As<C>(i)->Current()); }, nullptr);
  // Both spellings are registered for the same accessor, so the property is found whichever of the
  // two a script uses. Bof follows suit.
  AddAccessorProperty<&C::Eof>(AType, {{"Eof", "Boolean"}, {"EOF", "Boolean"}});
  AddAccessorProperty<&C::Bof>(AType, {{"Bof", "Boolean"}, {"BOF", "Boolean"}});
  // Open is a state to read here and not a command, unlike the Open procedure of TIBDatabase. A
  // statement is run with ExecQuery and ended with Close; CheckOpen and CheckClosed are the
  // procedures that go with this state.
  AddAccessorProperty<&C::Open>(AType, {{"Open", "Boolean"}});
  AddAccessorProperty<&C::Prepared>(AType, {{"Prepared", "Boolean"}});
  AddAccessorProperty<&C::FieldCount>(AType, {{"FieldCount", "Integer"}});
  AddAccessorProperty<&C::RecordCount>(AType, {{"RecordCount", "Integer"}});
  AddAccessorProperty<&C::RowsAffected>(AType, {{"RowsAffected", "Integer"}});
  AddAccessorProperty<&C::Plan>(AType, {{"Plan", "string"}});
  AddAccessorProperty<&C::Base>(AType, {{"Base", "TIBBase"}});
  // A data member in TIBSQL, so it is bound through FieldGetter and FieldSetter with a member
  // pointer. In TIBQuery the property of the same name is an accessor pair and uses
  // AddAccessorProperty; the two forms are not interchangeable.
  AType->AddProperty("GenerateParamNames", "Boolean", FieldGetter<C>(&C::GenerateParamNames),
                     FieldSetter<C>(&C::GenerateParamNames));
  // The statement handle as a number (0 while unprepared).
  AType->AddProperty(
      "Handle", "LongInt", [](TObject* i) { return Variant((long long)*As<C>(i)->Handle()); }, nullptr);
}

// Members shared by the dataset classes, most of them about cached updates and refreshing. Classes
// such as TIBDataSet and TIBQuery register what they add in functions of their own.
void importDataSetMembers(TVpType* AType) {
  using C = TIBCustomDataSet;
  AType->AddTypeMethod("procedure ApplyUpdates", Native<C>(&C::ApplyUpdates));
  AType->AddTypeMethod("procedure CancelUpdates", Native<C>(&C::CancelUpdates));
  AType->AddTypeMethod("procedure FetchAll", Native<C>(&C::FetchAll));
  AType->AddTypeMethod("procedure FullRefresh", Native<C>(&C::FullRefresh));
  // An alias of FullRefresh: despite the name, it runs the same native method as the line above
  // and so does not restrict itself to visible rows.
  AType->AddTypeMethod("procedure RefreshVisibleRows", Native<C>(&C::FullRefresh));
  AType->AddTypeMethod("procedure RevertRecord", Native<C>(&C::RevertRecord));
  AType->AddTypeMethod("procedure Undelete", Native<C>(&C::Undelete));
  AType->AddTypeMethod("function CachedUpdateStatus: TCachedUpdateStatus", Native<C>(&C::CachedUpdateStatus));
  AType->AddTypeMethod("procedure RecordModified(Value: Boolean)", Native<C>(&C::RecordModified));
  AType->AddTypeMethod(
      "function LocateNext(const KeyFields: String; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      Function<C>([](C* d, Variant& p) {
        // The field list is read into a local first because it is needed twice, once for the
        // search itself and once by KeyValuesArg to decide how many key values belong to it.
        const std::string fields = p.at(0).toString();
        // KeyValuesArg drops the extra empty element that an array literal brings along. With
        // fields 'ID;NAME' and the values 7 and 'X', the array arrives with three elements against
        // two fields, so the last one goes and the two values line up with the fields.
        return d->LocateNext(fields, KeyValuesArg(fields, p.at(1)), SetOfArg<TLocateOptions>(p.at(2)));
      }));
  AddAccessorProperty<&C::UpdatesPending>(AType, {{"UpdatesPending", "Boolean"}});
  AddAccessorProperty<&C::TableName>(AType, {{"TableName", "string"}});
}

// Adds the statement side of the dataset: preparing and executing, parameters, and the inner
// statements for select, insert, modify, delete and refresh. These statements have no writer, but
// each is a TIBSQL object that a script can work on directly.
void importIBDataSetMembers(TVpType* AType) {
  using C = TIBDataSet;
  // BatchInput and BatchOutput called on the dataset go to QSelect. For a batch on another
  // statement, such as the insert, a script calls the methods on that object, as in
  // DataSet.QInsert.BatchInput(...), since TIBSQL has them as well.
  addBatchMethods<C, &selectOf<C>>(AType);
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure UnPrepare", Native<C>(&C::UnPrepare));
  AType->AddTypeMethod("procedure ExecSQL", Native<C>(&C::ExecSQL));
  // Parameters here are TIBXSQLVAR objects, whereas the method of the same name in TIBQuery
  // returns TParam. Script code moved from one dataset class to the other has to allow for the
  // different members.
  AddMethods(AType,
             {"function ParamByName(ParamName: String): TIBXSQLVAR", "function PN(ParamName: String): TIBXSQLVAR"},
             Native<C>(&C::ParamByName));
  AType->AddTypeMethod("function FindParam(ParamName: string): TIBXSQLVAR", Native<C>(&C::FindParam));
  AddAccessorProperty<&C::QDelete>(AType, {{"QDelete", "TIBSQL"}});
  AddAccessorProperty<&C::QInsert>(AType, {{"QInsert", "TIBSQL"}});
  AddAccessorProperty<&C::QRefresh>(AType, {{"QRefresh", "TIBSQL"}});
  AddAccessorProperty<&C::QSelect>(AType, {{"QSelect", "TIBSQL"}});
  AddAccessorProperty<&C::QModify>(AType, {{"QModify", "TIBSQL"}});
  AddAccessorProperty<&C::StatementType>(AType, {{"StatementType", "TIBSQLTypes"}});
  AddAccessorProperty<&C::Params>(AType, {{"Params", "TIBXSQLDA"}});
  AddAccessorProperty<&C::OrderFields, &C::SetOrderFields>(AType, {{"OrderFields", "string"}});
}

// Resembles importIBDataSetMembers but works with TParam and TParams, and adds output parameters.
// QSelect is the one inner statement published here.
void importQueryMembers(TVpType* AType) {
  using C = TIBQuery;
  addBatchMethods<C, &selectOf<C>>(AType);
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure UnPrepare", Native<C>(&C::UnPrepare));
  AType->AddTypeMethod("procedure ExecSQL", Native<C>(&C::ExecSQL));
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<C>(&C::ParamByName));
  AType->AddTypeMethod("function FindParam(const Value: string): TParam", Native<C>(&C::FindParam));
  AType->AddTypeMethod("function OutParamByName(const Value: string): TParam", Native<C>(&C::OutParamByName));
  // Writable, in addition to the Prepare and UnPrepare procedures above, so a script can also
  // change the state by assigning to the property.
  AddAccessorProperty<&C::Prepared, &C::SetPrepared>(AType, {{"Prepared", "Boolean"}});
  AddAccessorProperty<&C::GenerateParamNames, &C::SetGenerateParamNames>(AType, {{"GenerateParamNames", "Boolean"}});
  AddAccessorProperty<&C::OutParams>(AType, {{"OutParams", "TParams"}});
  AddAccessorProperty<&C::OutParamCount>(AType, {{"OutParamCount", "Integer"}});
  // The count is cut to 16 bits to match the declared type Word, then widened to int for the
  // variant. Ordinary counts pass unchanged, 3 stays 3, while 65537 would come out as 1.
  AType->AddProperty(
      "ParamCount", "Word", [](TObject* i) { return Variant(int(std::uint16_t(As<C>(i)->ParamCount()))); }, nullptr);
  AddAccessorProperty<&C::StatementType>(AType, {{"StatementType", "TIBSQLTypes"}});
  AddAccessorProperty<&C::RowsAffected>(AType, {{"RowsAffected", "Integer"}});
  // A shortcut that reads the text of the SQL string list at the moment of the call, so it follows
  // later changes to SQL. There is no writer; the statement is changed through SQL itself.
  AType->AddProperty(
      "Text", "string", [](TObject* i) { return Variant(As<C>(i)->SQL()->Text()); }, nullptr);
  AddAccessorProperty<&C::QSelect>(AType, {{"QSelect", "TIBSQL"}});
  AType->AddProperty(
      "Params", "TParams", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
}

// Shared by the Query and SQL properties of TIBUpdateSQL to read their index, which is the first
// element of the parameter array for reading and writing alike.
TUpdateKind UpdateKindArg(const Variant& Params) {
  const int kind = Params.at(0).toInt32();
  // The range is tested on the plain integer, before the cast, so that no TUpdateKind outside
  // ukModify to ukDelete is ever formed and passed on. An index of -1, for example, throws
  // EIBError with the number in its message. The test relies on ukModify and ukDelete being the
  // first and last values of the enum.
  if (kind < ukModify || kind > ukDelete) throw EIBError("Update kind out of range: " + std::to_string(kind));
  return TUpdateKind(kind);
}

// Query hands out the statement for an update kind and SQL the text it is made from. Both are
// indexed by the kind; SQL alone can be assigned.
void importUpdateSQLMembers(TVpType* AType) {
  using C = TIBUpdateSQL;
  AddAccessorProperty<&C::DataSet>(AType, {{"DataSet", "TIBCustomDataSet"}});
  AType->AddIndexedProperty(
      "Query", "TIBSQL", "TUpdateKind",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Query(UpdateKindArg(p))); }, nullptr);
  AType->AddIndexedProperty(
      "SQL", "TStrings", "TUpdateKind",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->SQL(UpdateKindArg(p))); },
      [](TObject* i, const Variant& p) {
        // For a write the array holds the index first and the new value second. Both arguments are
        // converted before SetSQL is entered, so a kind out of range throws with nothing changed.
        // The callback has to return a Variant, hence the empty one that follows.
        As<C>(i)->SetSQL(UpdateKindArg(p), ObjectArg<TStrings>(p.at(1)));
        return Variant();
      });
}

// Operations on the table as a database object, such as creating, emptying or indexing it,
// together with the index fields. Navigation and editing aren't registered here, as they aren't
// particular to tables.
void importTableMembers(TVpType* AType) {
  using C = TIBTable;
  AType->AddTypeMethod("procedure CreateTable", Native<C>(&C::CreateTable));
  AType->AddTypeMethod("procedure DeleteTable", Native<C>(&C::DeleteTable));
  AType->AddTypeMethod("procedure EmptyTable", Native<C>(&C::EmptyTable));
  AType->AddTypeMethod(
      "procedure AddIndex(const Name, Fields: string; Options: TIndexOptions; const DescFields: string = '')",
      ArgProcedure<C>([](C* t, Variant& p) {
        // Name, Fields and Options are taken as given, while an empty DescFields turns into the
        // empty string that the declaration names as its default. The default has to be repeated
        // in the lambda because the native method is called with four arguments in any case.
        t->AddIndex(p.at(0).toString(), p.at(1).toString(), SetOfArg<TIndexOptions>(p.at(2)),
                    p.at(3).isEmpty() ? std::string() : p.at(3).toString());
      }));
  AType->AddTypeMethod("procedure DeleteIndex(const Name: string)", Native<C>(&C::DeleteIndex));
  AType->AddTypeMethod("procedure GetIndexNames(List: TStrings)", Native<C>(&C::GetIndexNames));
  AType->AddTypeMethod("procedure GetDetailLinkFields(MasterFields, DetailFields: TList)",
                       Native<C>(&C::GetDetailLinkFields));
  AType->AddTypeMethod("procedure GotoCurrent(Table: TIBTable)", Native<C>(&C::GotoCurrent));
  AddAccessorProperty<&C::Exists>(AType, {{"Exists", "Boolean"}});
  AddAccessorProperty<&C::IndexFieldCount>(AType, {{"IndexFieldCount", "Integer"}});
  AddAccessorProperty<&C::TableNames>(AType, {{"TableNames", "TStrings"}});
  AType->AddIndexedProperty(
      "IndexFields", "TField", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->IndexFields(p.at(0).toInt32())); },
      [](TObject* i, const Variant& p) {
        // Index first, value second, the same layout as in the SQL property of TIBUpdateSQL.
        // ObjectArg<TField> turns the script value into the field object that SetIndexFields
        // expects.
        As<C>(i)->SetIndexFields(p.at(0).toInt32(), ObjectArg<TField>(p.at(1)));
        return Variant();
      });
}

// Columns, Params and Filename are data members. The first two are set up on the native side and
// are read-only for scripts, whereas Filename can be assigned and so has to be chosen before
// ReadyFile is called.
void importBatchMembers(TVpType* AType) {
  using C = TIBBatch;
  AType->AddTypeMethod("procedure ReadyFile", Native<C>(&C::ReadyFile));
  AType->AddProperty("Columns", "TIBXSQLDA", FieldGetter<C>(&C::Columns), nullptr);
  AType->AddProperty("Filename", "String", FieldGetter<C>(&C::Filename), FieldSetter<C>(&C::Filename));
  AType->AddProperty("Params", "TIBXSQLDA", FieldGetter<C>(&C::Params), nullptr);
}

// The Boolean result tells the caller whether a set of parameters was read, which lets a script
// drive the input by hand in a loop instead of passing the object to BatchInput.
void importBatchInputMembers(TVpType* AType) {
  AType->AddTypeMethod("function ReadParameters: Boolean", Native<TIBBatchInput>(&TIBBatchInput::ReadParameters));
}

// Counterpart of ReadParameters for output: one call per row, with a Boolean result that the
// caller can act on.
void importBatchOutputMembers(TVpType* AType) {
  AType->AddTypeMethod("function WriteColumns: Boolean", Native<TIBBatchOutput>(&TIBBatchOutput::WriteColumns));
}

// Creates the object with its default constructor and returns the bare pointer. No reference is
// kept here and nothing here deletes it, so ownership passes to whoever receives the result. It is
// a template so that both delimited file classes can use it.
template <class C>
C* makeOwnedByScript() {
  return new C;
}

// The delimiters and the titles switch are plain data members, so an assignment runs no further
// code and takes effect when the object next reads them. Set them before the object is handed to
// BatchOutput.
void importOutputFileMembers(TVpType* AType) {
  using C = TIBOutputDelimitedFile;
  // Native takes no class argument here, since a constructor has no instance to work on; the free
  // function makes one.
  AType->AddTypeMethod("constructor Create", Native(&makeOwnedByScript<C>));
  AType->AddProperty("ColDelimiter", "string", FieldGetter<C>(&C::ColDelimiter), FieldSetter<C>(&C::ColDelimiter));
  AType->AddProperty("OutputTitles", "Boolean", FieldGetter<C>(&C::OutputTitles), FieldSetter<C>(&C::OutputTitles));
  AType->AddProperty("RowDelimiter", "string", FieldGetter<C>(&C::RowDelimiter), FieldSetter<C>(&C::RowDelimiter));
}

// The reading side of the delimited format. Its delimiters have to agree with those the file was
// written with, and SkipTitles corresponds to OutputTitles of the output class.
void importInputFileMembers(TVpType* AType) {
  using C = TIBInputDelimitedFile;
  AType->AddTypeMethod("constructor Create", Native(&makeOwnedByScript<C>));
  // Written as a raw callback because Col is a var parameter: the native method fills a
  // std::string by reference, and that text has to be carried back to the script by hand. The
  // value Col had before the call is not read.
  AType->AddTypeMethod("function GetColumn(var Col: string): Integer", [](TObject* i, Variant& p) {
    std::string column;
    const int result = As<C>(i)->GetColumn(column);
    // Puts the text back into argument slot 0, which is how the script's variable receives it. The
    // function result was saved before this, so the script gets both. If GetColumn throws, this
    // step is skipped and the slot keeps its old value.
    p.put(0, Variant(column));
    return Variant(result);
  });
  AType->AddProperty("ColDelimiter", "string", FieldGetter<C>(&C::ColDelimiter), FieldSetter<C>(&C::ColDelimiter));
  AType->AddProperty("ReadBlanksAsNull", "Boolean", FieldGetter<C>(&C::ReadBlanksAsNull),
                     FieldSetter<C>(&C::ReadBlanksAsNull));
  AType->AddProperty("RowDelimiter", "string", FieldGetter<C>(&C::RowDelimiter), FieldSetter<C>(&C::RowDelimiter));
  AType->AddProperty("SkipTitles", "Boolean", FieldGetter<C>(&C::SkipTitles), FieldSetter<C>(&C::SkipTitles));
}

// Attach and Detach are bound here for the service classes in general; what a service does once
// attached is registered by the functions that follow.
void importServiceMembers(TVpType* AType) {
  using C = TIBCustomService;
  AType->AddTypeMethod("procedure Attach", Native<C>(&C::Attach));
  AType->AddTypeMethod("procedure Detach", Native<C>(&C::Detach));
  // The index is the numeric parameter code and the value is a string in both directions, so
  // numeric settings have to be written as text too.
  AType->AddIndexedProperty(
      "ServiceParamBySPB", "String", "Integer",
      [](TObject* i, const Variant& p) { return Variant(As<C>(i)->ServiceParamBySPB(p.at(0).toInt32())); },
      [](TObject* i, const Variant& p) {
        As<C>(i)->SetServiceParamBySPB(p.at(0).toInt32(), p.at(1).toString());
        return Variant();
      });
}

void importControlServiceMembers(TVpType* AType) {
  using C = TIBControlService;
  AType->AddTypeMethod("procedure ServiceStart", Native<C>(&C::ServiceStart));
  AddAccessorProperty<&C::IsServiceRunning>(AType, {{"IsServiceRunning", "Boolean"}});
}

// Adds the reading of a service's output, by line or by chunk. Both return a string, so the end of
// the output is to be told from Eof and not from the text.
void importQueryServiceMembers(TVpType* AType) {
  using C = TIBControlAndQueryService;
  AType->AddTypeMethod("function GetNextLine: String", Native<C>(&C::GetNextLine));
  AType->AddTypeMethod("function GetNextChunk: String", Native<C>(&C::GetNextChunk));
  AddAccessorProperty<&C::Eof>(AType, {{"Eof", "boolean"}});
}

// The settings are procedures and not properties: a script can send a new value but can't read the
// present one from this class. TIBDatabaseInfo has readable counterparts, such as SweepInterval
// and ReadOnly.
void importConfigServiceMembers(TVpType* AType) {
  using C = TIBConfigService;
  AType->AddTypeMethod("procedure ActivateShadow", Native<C>(&C::ActivateShadow));
  AType->AddTypeMethod("procedure BringDatabaseOnline", Native<C>(&C::BringDatabaseOnline));
  // Options takes one TShutdownMode value and not a set, in spite of the plural name; kTypes has
  // no set type for it.
  AType->AddTypeMethod("procedure ShutdownDatabase (Options: TShutdownMode; Wait: Integer)",
                       Native<C>(&C::ShutdownDatabase));
  AType->AddTypeMethod("procedure SetSweepInterval (Value: Integer)", Native<C>(&C::SetSweepInterval));
  AType->AddTypeMethod("procedure SetDBSqlDialect (Value: Integer)", Native<C>(&C::SetDBSqlDialect));
  AType->AddTypeMethod("procedure SetPageBuffers (Value: Integer)", Native<C>(&C::SetPageBuffers));
  AType->AddTypeMethod("procedure SetReserveSpace (Value: Boolean)", Native<C>(&C::SetReserveSpace));
  AType->AddTypeMethod("procedure SetAsyncMode (Value: Boolean)", Native<C>(&C::SetAsyncMode));
  AType->AddTypeMethod("procedure SetReadOnly (Value: Boolean)", Native<C>(&C::SetReadOnly));
}

// A record of plain data members, readable and writable throughout. State, Advise and Action are
// enums whose descriptors are listed in kTypes, so a script can use their value names.
void importLimboMembers(TVpType* AType) {
  using C = TLimboTransactionInfo;
  AType->AddProperty("MultiDatabase", "Boolean", FieldGetter<C>(&C::MultiDatabase), FieldSetter<C>(&C::MultiDatabase));
  AType->AddProperty("ID", "Integer", FieldGetter<C>(&C::ID), FieldSetter<C>(&C::ID));
  AType->AddProperty("HostSite", "String", FieldGetter<C>(&C::HostSite), FieldSetter<C>(&C::HostSite));
  AType->AddProperty("RemoteSite", "String", FieldGetter<C>(&C::RemoteSite), FieldSetter<C>(&C::RemoteSite));
  AType->AddProperty("RemoteDatabasePath", "String", FieldGetter<C>(&C::RemoteDatabasePath),
                     FieldSetter<C>(&C::RemoteDatabasePath));
  AType->AddProperty("State", "TTransactionState", FieldGetter<C>(&C::State), FieldSetter<C>(&C::State));
  AType->AddProperty("Advise", "TTransactionAdvise", FieldGetter<C>(&C::Advise), FieldSetter<C>(&C::Advise));
  AType->AddProperty("Action", "TTransactionAction", FieldGetter<C>(&C::Action), FieldSetter<C>(&C::Action));
}

// The two procedures take no arguments and work on the service's own list of transactions. A
// script walks that list with the count and the indexed property below.
void importValidationMembers(TVpType* AType) {
  using C = TIBValidationService;
  AType->AddTypeMethod("procedure FetchLimboTransactionInfo", Native<C>(&C::FetchLimboTransactionInfo));
  AType->AddTypeMethod("procedure FixLimboTransactionErrors", Native<C>(&C::FixLimboTransactionErrors));
  AddAccessorProperty<&C::LimboTransactionInfoCount>(AType, {{"LimboTransactionInfoCount", "Integer"}});
  // The list itself has no writer, but the members of the record returned do, which is how a
  // script can set Action for a single transaction.
  AType->AddIndexedProperty(
      "LimboTransactionInfo", "TLimboTransactionInfo", "integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->LimboTransactionInfo(p.at(0).toInt32())); },
      nullptr);
}

void importUserInfoMembers(TVpType* AType) {
  using C = TUserInfo;
  AType->AddProperty("UserName", "string", FieldGetter<C>(&C::UserName), FieldSetter<C>(&C::UserName));
  AType->AddProperty("FirstName", "string", FieldGetter<C>(&C::FirstName), FieldSetter<C>(&C::FirstName));
  AType->AddProperty("MiddleName", "string", FieldGetter<C>(&C::MiddleName), FieldSetter<C>(&C::MiddleName));
  AType->AddProperty("LastName", "string", FieldGetter<C>(&C::LastName), FieldSetter<C>(&C::LastName));
  AType->AddProperty("GroupID", "Integer", FieldGetter<C>(&C::GroupID), FieldSetter<C>(&C::GroupID));
  AType->AddProperty("UserID", "Integer", FieldGetter<C>(&C::UserID), FieldSetter<C>(&C::UserID));
}

// AddUser, DeleteUser and ModifyUser take no arguments, so the account they work on comes from the
// state of the service object and has to be set before the call. DisplayUser differs in taking the
// name directly.
void importSecurityMembers(TVpType* AType) {
  using C = TIBSecurityService;
  AType->AddTypeMethod("procedure DisplayUsers", Native<C>(&C::DisplayUsers));
  AType->AddTypeMethod("procedure AddUser", Native<C>(&C::AddUser));
  AType->AddTypeMethod("procedure DeleteUser", Native<C>(&C::DeleteUser));
  AType->AddTypeMethod("procedure ModifyUser", Native<C>(&C::ModifyUser));
  AType->AddTypeMethod("procedure DisplayUser(UserName: string)", Native<C>(&C::DisplayUser));
  AddAccessorProperty<&C::UserInfoCount>(AType, {{"UserInfoCount", "Integer"}});
  AType->AddIndexedProperty(
      "UserInfo", "TUserInfo", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->UserInfo(p.at(0).toInt32())); }, nullptr);
}

// The counters have no writer and are meant to be read after Execute, as the result of the run.
void importBatchMoveMembers(TVpType* AType) {
  using C = TIBBatchMove;
  AType->AddTypeMethod("procedure Execute", Native<C>(&C::Execute));
  AddAccessorProperty<&C::ChangedCount>(AType, {{"ChangedCount", "Longint"}});
  AddAccessorProperty<&C::KeyViolCount>(AType, {{"KeyViolCount", "Longint"}});
  AddAccessorProperty<&C::MovedCount>(AType, {{"MovedCount", "Longint"}});
  AddAccessorProperty<&C::ProblemCount>(AType, {{"ProblemCount", "Longint"}});
}

void importExtractMembers(TVpType* AType) {
  using C = TIBExtract;
  AType->AddTypeMethod("function GetArrayField(FieldName : String) : String", Native<C>(&C::GetArrayField));
  AType->AddTypeMethod(
      "function GetFieldType(FieldType, FieldSubType, FieldScale, FieldSize, FieldPrec, FieldLen : Integer) : String",
      Native<C>(&C::GetFieldType));
  AType->AddTypeMethod("function GetCharacterSets(CharSetId, Collation: integer; ACollateOnly: Boolean): String",
                       Native<C>(&C::GetCharacterSets));
  AType->AddTypeMethod(
      "procedure ExtractObject(ObjectType : TExtractObjectTypes; ObjectName : String = ''; "
      "ExtractTypes : TExtractTypes = [])",
      ArgProcedure<C>([](C* e, Variant& p) {
        // ObjectType arrives as an ordinal and is cast to the enum. An empty ObjectName becomes
        // the empty string declared as its default, while ExtractTypes goes to SetOfArg as it is,
        // without a test of its own here.
        e->ExtractObject(TExtractObjectTypes(p.at(0).toInt32()),
                         p.at(1).isEmpty() ? std::string() : p.at(1).toString(), SetOfArg<TExtractTypes>(p.at(2)));
      }));
}

void importEventsMembers(TVpType* AType) {
  using C = TIBEvents;
  AType->AddTypeMethod("procedure RegisterEvents", Native<C>(&C::RegisterEvents));
  AType->AddTypeMethod("procedure UnRegisterEvents", Native<C>(&C::UnRegisterEvents));
  // A plain data member, so assigning it neither registers nor unregisters anything at that
  // moment; RegisterEvents and UnRegisterEvents do that.
  AType->AddProperty("DeferredRegister", "boolean", FieldGetter<C>(&C::DeferredRegister),
                     FieldSetter<C>(&C::DeferredRegister));
}

// Release is the one member added for the monitor object. Switching monitoring on and off isn't
// done through it but by the free routines in kRoutines.
void importMonitorMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Release", Native<TIBSQLMonitor>(&TIBSQLMonitor::Release));
}

// Facts about a database, published without writers. Changing settings such as the sweep interval
// is the business of TIBConfigService.
void importDatabaseInfoMembers(TVpType* AType) {
  using C = TIBDatabaseInfo;
  AddAccessorProperty<&C::Allocation>(AType, {{"Allocation", "Long"}});
  AddAccessorProperty<&C::BaseLevel>(AType, {{"BaseLevel", "Long"}});
  AddAccessorProperty<&C::DBFileName>(AType, {{"DBFileName", "String"}});
  AddAccessorProperty<&C::DBSiteName>(AType, {{"DBSiteName", "String"}});
  AddAccessorProperty<&C::DBImplementationNo>(AType, {{"DBImplementationNo", "Long"}});
  AddAccessorProperty<&C::DBImplementationClass>(AType, {{"DBImplementationClass", "Long"}});
  AddAccessorProperty<&C::NoReserve>(AType, {{"NoReserve", "Long"}});
  AddAccessorProperty<&C::ODSMinorVersion>(AType, {{"ODSMinorVersion", "Long"}});
  AddAccessorProperty<&C::ODSMajorVersion>(AType, {{"ODSMajorVersion", "Long"}});
  AddAccessorProperty<&C::PageSize>(AType, {{"PageSize", "Long"}});
  AddAccessorProperty<&C::Version>(AType, {{"Version", "String"}});
  AddAccessorProperty<&C::CurrentMemory>(AType, {{"CurrentMemory", "Long"}});
  // Declared as Long although it reads like a switch, and the same goes for NoReserve and
  // ReadOnly. Scripts have to compare the number, as in ForcedWrites <> 0, instead of using it as
  // a Boolean.
  AddAccessorProperty<&C::ForcedWrites>(AType, {{"ForcedWrites", "Long"}});
  AddAccessorProperty<&C::MaxMemory>(AType, {{"MaxMemory", "Long"}});
  AddAccessorProperty<&C::NumBuffers>(AType, {{"NumBuffers", "Long"}});
  AddAccessorProperty<&C::SweepInterval>(AType, {{"SweepInterval", "Long"}});
  AddAccessorProperty<&C::UserNames>(AType, {{"UserNames", "TStringList"}});
  AddAccessorProperty<&C::Fetches>(AType, {{"Fetches", "Long"}});
  AddAccessorProperty<&C::Marks>(AType, {{"Marks", "Long"}});
  AddAccessorProperty<&C::Reads>(AType, {{"Reads", "Long"}});
  AddAccessorProperty<&C::Writes>(AType, {{"Writes", "Long"}});
  // From here to UpdateCount the properties are string lists and not numbers, despite the word
  // Count in their names. Fetches, Marks, Reads and Writes above are single numbers.
  AddAccessorProperty<&C::BackoutCount>(AType, {{"BackoutCount", "TStringList"}});
  AddAccessorProperty<&C::DeleteCount>(AType, {{"DeleteCount", "TStringList"}});
  AddAccessorProperty<&C::ExpungeCount>(AType, {{"ExpungeCount", "TStringList"}});
  AddAccessorProperty<&C::InsertCount>(AType, {{"InsertCount", "TStringList"}});
  AddAccessorProperty<&C::PurgeCount>(AType, {{"PurgeCount", "TStringList"}});
  AddAccessorProperty<&C::ReadIdxCount>(AType, {{"ReadIdxCount", "TStringList"}});
  AddAccessorProperty<&C::ReadSeqCount>(AType, {{"ReadSeqCount", "TStringList"}});
  AddAccessorProperty<&C::UpdateCount>(AType, {{"UpdateCount", "TStringList"}});
  AddAccessorProperty<&C::DBSQLDialect>(AType, {{"DBSQLDialect", "Long"}});
  AddAccessorProperty<&C::ReadOnly>(AType, {{"ReadOnly", "Long"}});
}

// Input and output parameters are kept apart: Params and ParamByName serve the former, OutParam
// and FindOutParam the latter, each side with its own count.
void importStoredProcMembers(TVpType* AType) {
  using C = TIBStoredProc;
  AType->AddTypeMethod("procedure ExecProc", Native<C>(&C::ExecProc));
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure UnPrepare", Native<C>(&C::UnPrepare));
  AType->AddTypeMethod("function FindOutParam(const ParamName: string): TParam", Native<C>(&C::FindOutParam));
  AType->AddTypeMethod("function OutParam(const ParamName: string): TParam", Native<C>(&C::OutParam));
  // Cut to 16 bits for the declared type Word, as in TIBQuery. OutParamCount below is handled in
  // the same way.
  AType->AddProperty(
      "ParamCount", "Word", [](TObject* i) { return Variant(int(std::uint16_t(As<C>(i)->ParamCount()))); }, nullptr);
  AType->AddProperty(
      "OutParamCount", "Word", [](TObject* i) { return Variant(int(std::uint16_t(As<C>(i)->OutParamCount()))); },
      nullptr);
  AddAccessorProperty<&C::Prepared, &C::SetPrepared>(AType, {{"Prepared", "Boolean"}});
  AddAccessorProperty<&C::StoredProcedureNames>(AType, {{"StoredProcedureNames", "TStrings"}});
  AddMethods(AType,
             {"function ParamByName(const Value: string): TIBXSQLVAR", "function PN(const Value: string): TIBXSQLVAR"},
             Native<C>(&C::ParamByName));
  AType->AddProperty(
      "Params", "TParams", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
}

// Written by hand because the argument is a script set, which has to be unpacked into bits. The
// object parameter is unnamed and unused, since a free routine has no instance.
Variant setErrorMessages(TObject*, Variant& Params) {
  SetBits bits = Params.at(0).toSet();
  // Bit n stands for value n of errorMessageNames, so three names need the three lowest bits, and
  // the mask 0x7 removes the rest. [ShowSQLCode, ShowSQLMessage] sets bits 0 and 2 and passes 5;
  // an empty set passes 0. A fourth name would need a wider mask.
  SetIBDataBaseErrorMessages(bits.bytes[0] & 0x7);
  return Variant();
}

// Lists the classes scripts can name, with the function that registers their members. A null
// function means that the class adds none here, though it still has to be listed to be known by
// name. Declarations may mention classes that come later: TIBDatabase already refers to
// TIBTransaction, the entry after it.
const TClassEntry kClasses[] = {
    {classOf<TIBStringField>, "", nullptr, false},
    {classOf<TIBBCDField>, "", nullptr, false},
    {classOf<TIBBooleanField>, "", nullptr, false},
    {classOf<TIBBlobStream>, "", importBlobStreamMembers},
    {classOf<TIBDatabase>, "", importDatabaseMembers},
    {classOf<TIBTransaction>, "", importTransactionMembers},
    {classOf<TIBBase>, "", importBaseMembers},
    {classOf<TIBXSQLVAR>, "", importVarMembers},
    {classOf<TIBXSQLDA>, "", importDAMembers},
    {classOf<TIBCustomDataSet>, "", importDataSetMembers},
    {classOf<TIBDataSet>, "", importIBDataSetMembers},
    {classOf<TIBQuery>, "", importQueryMembers},
    {classOf<TIBUpdateSQL>, "", importUpdateSQLMembers},
    {classOf<TIBSQL>, "", importSQLMembers},
    {classOf<TIBStoredProc>, "", importStoredProcMembers},
    {classOf<TIBEvents>, "", importEventsMembers},
    {classOf<TIBDatabaseInfo>, "", importDatabaseInfoMembers},
    {classOf<TIBSQLMonitor>, "", importMonitorMembers},
    {classOf<TIBBatchMove>, "", importBatchMoveMembers},
    {classOf<TIBTable>, "", importTableMembers},
    {classOf<TIBExtract>, "", importExtractMembers},
    {classOf<TIBBatch>, "", importBatchMembers},
    {classOf<TIBBatchInput>, "", importBatchInputMembers},
    {classOf<TIBBatchOutput>, "", importBatchOutputMembers},
    {classOf<TIBOutputDelimitedFile>, "", importOutputFileMembers},
    {classOf<TIBInputDelimitedFile>, "", importInputFileMembers},
    {classOf<TIBCustomService>, "", importServiceMembers},
    {classOf<TIBControlService>, "", importControlServiceMembers},
    {classOf<TIBControlAndQueryService>, "", importQueryServiceMembers},
    {classOf<TIBConfigService>, "", importConfigServiceMembers},
    {classOf<TIBStatisticalService>, "", nullptr, false},
    {classOf<TIBLogService>, "", nullptr, false},
    {classOf<TIBBackupRestoreService>, "", nullptr, false},
    {classOf<TIBBackupService>, "", nullptr, false},
    {classOf<TIBRestoreService>, "", nullptr, false},
    {classOf<TLimboTransactionInfo>, "", importLimboMembers},
    {classOf<TIBValidationService>, "", importValidationMembers},
    {classOf<TUserInfo>, "", importUserInfoMembers},
    {classOf<TIBSecurityService>, "", importSecurityMembers},
    // The type of the datasets' published GeneratorField, whose own published
    // properties scripts then reach.
    {classOf<TIBGeneratorField>, "", nullptr, false},
    // The errors Firebird raises, for scripts that catch them by class.
    {classOf<EIBError>, "", importErrorMembers},
    {classOf<EIBInterBaseError>, "", nullptr},
    {classOf<EIBClientError>, "", nullptr},
};

// The position in this array is the ordinal of the value, and setErrorMessages relies on it for
// its bit mask. Add new names at the end, or the existing bits change their meaning.
constexpr const char* errorMessageNames[] = {"ShowSQLCode", "ShowIBMessage", "ShowSQLMessage"};
// Defined here and not taken from a header like the other descriptors in kTypes. constinit makes
// the compiler build them ahead of run time, so other static tables can point to them without
// depending on initialisation order. The set descriptor holds the address of the enum descriptor
// and so follows it.
constinit const TTypeInfo TI_TIBDataBaseErrorMessage = EnumTypeInfo("TIBDataBaseErrorMessage", errorMessageNames);
constinit const TTypeInfo TI_TIBDataBaseErrorMessages =
    SetTypeInfo("TIBDataBaseErrorMessages", &TI_TIBDataBaseErrorMessage);

// Enum and set types that the member declarations or published properties mention by name. A set
// stands right after its element type; keep the pair together when adding one, since the set is
// described in terms of the element.
const TTypeEntry kTypes[] = {{&TI_TTransactionAction},
                             {&TI_TCachedUpdateStatus},
                             {&TI_TIBGeneratorApplyOnEvent},
                             {&TI_TIBUpdateAction},
                             {&TI_TProtocol},
                             {&TI_TOutputBufferOption},
                             {&TI_TPropertyOption},
                             {&TI_TPropertyOptions},
                             {&TI_TShutdownMode},
                             {&TI_TStatOption},
                             {&TI_TStatOptions},
                             {&TI_TBackupOption},
                             {&TI_TBackupOptions},
                             {&TI_TRestoreOption},
                             {&TI_TRestoreOptions},
                             {&TI_TDetailCondition},
                             {&TI_TDetailConditions},
                             {&TI_TValidateOption},
                             {&TI_TValidateOptions},
                             {&TI_TSecurityAction},
                             {&TI_TSecurityModifyParam},
                             {&TI_TSecurityModifyParams},
                             {&TI_TTraceFlag},
                             {&TI_TTraceFlags},
                             {&TI_TBatchMode},
                             {&TI_TIBSQLTypes},
                             {&TI_TExtractObjectTypes},
                             {&TI_TExtractType},
                             {&TI_TExtractTypes},
                             {&TI_TTransactionState},
                             {&TI_TTransactionAdvise},
                             {&TI_TIBDataBaseErrorMessage},
                             {&TI_TIBDataBaseErrorMessages}};

// Names used in declarations that stand for basic script types. Long and Short share btInt, so the
// script draws no distinction between them, and TIBFileName is simply a string.
const TSimpleTypeEntry kSimpleTypes[] = {{"Long", btInt},
                                         {"Short", btInt},
                                         {"Float", btFloat},
                                         {"TIBFileName", btString}};

// Ties the descriptor of an event type to the bridge class that carries its calls to a script. The
// descriptor and the bridge in a row have to belong to the same event type, since the bridge was
// declared with that handler's signature.
const TEventBridgeEntry kBridges[] = {{&TI_TIBDatabaseLoginEvent, classOf<TIBDatabaseLoginEventHandler>},
                                      {&TI_TLoginEvent, classOf<TLoginEventHandler>},
                                      {&TI_TSQLEvent, classOf<TSQLEventHandler>},
                                      {&TI_TEventAlert, classOf<ibx::TEventAlertHandler>},
                                      {&TI_TIBUpdateErrorEvent, classOf<TIBUpdateErrorEventHandler>},
                                      {&TI_TIBUpdateRecordEvent, classOf<TIBUpdateRecordEventHandler>}};

// Routines called without an object. The monitoring functions are bound directly, with the
// function as template argument; the last one goes through setErrorMessages because its set
// argument needs unpacking first.
const TRoutineEntry kRoutines[] = {
    {"procedure EnableMonitoring", NativeRoutine<&EnableMonitoring>},
    {"procedure DisableMonitoring", NativeRoutine<&DisableMonitoring>},
    {"function MonitoringEnabled: Boolean", NativeRoutine<&MonitoringEnabled>},
    {"procedure SetIBDataBaseErrorMessages(Value: TIBDataBaseErrorMessages)", setErrorMessages},
};

// Designated initialisers have to follow the order in which TImportTables declares its members, so
// a new table goes in at its declared place. The arrays have static storage and therefore outlive
// any use made of kTables.
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .EventBridges = kBridges,
                            .Routines = kRoutines};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TIBXImport, kTables)
