/*
 * Publishes the InterBase and Firebird access classes to scripts: databases, transactions, direct
 * SQL, datasets, queries and stored procedures. Import functions attach Pascal declarations to C++
 * members, and the tables at the end connect them to their classes and pass everything to the
 * importer macro. Objects lead to one another: a TIBSQL returns a TIBXSQLDA for its parameters or
 * current row, and that returns the TIBXSQLVAR holding a single value. One global routine sets
 * which parts of a database error are shown.
 */
#include "bindings/data/zoibx.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/vp_type.h"
#include "platform/db/fb/ib_errors.h"
#include "platform/db/fb/ibcustomdataset.h"
#include "platform/db/fb/ibdatabase.h"
#include "platform/db/fb/ibsql.h"
#include "platform/db/fb/ibstoredproc.h"

namespace {

// Both codes are fields filled in on the C++ side; with no setter, a script that catches the
// exception can only read them.
void importErrorMembers(TVpType* AType) {
  AType->AddProperty("SQLCode", "Integer", FieldGetter<EIBError>(&EIBError::SQLCode), nullptr);
  AType->AddProperty("IBErrorCode", "Integer", FieldGetter<EIBError>(&EIBError::IBErrorCode), nullptr);
}

void importDatabaseMembers(TVpType* AType) {
  using C = TIBDatabase;
  AType->AddTypeMethod("procedure Open", Native<C>(&C::Open));
  AType->AddTypeMethod("procedure Close", Native<C>(&C::Close));
  AType->AddTypeMethod("procedure CreateDatabase", Native<C>(&C::CreateDatabase));
  AType->AddTypeMethod("procedure DropDatabase", Native<C>(&C::DropDatabase));
  AType->AddTypeMethod("procedure CheckActive", Native<C>(&C::CheckActive));
  // The increment is 1 only when the argument is left out. An explicit 0 is not an empty Variant,
  // so it goes through as 0 and is not replaced.
  AType->AddTypeMethod("function GenID(GeneratorName: string; Increment: Int64 = 1): Int64",
                       Function<C>([](C* d, Variant& p) {
                         return d->GenID(p.at(0).toString(), p.at(1).isEmpty() ? 1 : p.at(1).toInt64());
                       }));
  AddAccessorProperty<&C::TransactionCount>(AType, {{"TransactionCount", "Integer"}});
  // Transactions is read-only, and TransactionCount above gives the number to loop over. The index
  // is passed on as the script gave it.
  AType->AddIndexedProperty(
      "Transactions", "TIBTransaction", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Transactions(p.at(0).toInt32())); }, nullptr);
}

// The link between databases and transactions can be followed from both ends: Databases here
// mirrors Transactions on TIBDatabase. The list is changed through AddDatabase and RemoveDatabase,
// since the indexed property has no setter.
void importTransactionMembers(TVpType* AType) {
  using C = TIBTransaction;
  AType->AddTypeMethod("procedure StartTransaction", Native<C>(&C::StartTransaction));
  AType->AddTypeMethod("procedure Commit", Native<C>(&C::Commit));
  AType->AddTypeMethod("procedure Rollback", Native<C>(&C::Rollback));
  AType->AddTypeMethod("procedure CommitRetaining", Native<C>(&C::CommitRetaining));
  AType->AddTypeMethod("procedure RollbackRetaining", Native<C>(&C::RollbackRetaining));
  AType->AddTypeMethod("procedure CheckInTransaction", Native<C>(&C::CheckInTransaction));
  AType->AddTypeMethod("function AddDatabase(db: TIBDatabase): Integer", Native<C>(&C::AddDatabase));
  AType->AddTypeMethod("procedure RemoveDatabase(db: TIBDatabase)", Native<C>(&C::RemoveDatabase));
  AddAccessorProperty<&C::InTransaction>(AType, {{"InTransaction", "Boolean"}});
  AddAccessorProperty<&C::DatabaseCount>(AType, {{"DatabaseCount", "Integer"}});
  AType->AddIndexedProperty(
      "Databases", "TIBDatabase", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Databases(p.at(0).toInt32())); }, nullptr);
}

// One value is offered under many types, and the name a script picks decides which conversion
// runs. AsLong is declared as Integer, so 64-bit columns need AsInt64; AsFloat is declared as
// Double, the same as AsDouble.
void importVarMembers(TVpType* AType) {
  using C = TIBXSQLVAR;
  AddAccessorProperty<&C::AsString, &C::SetAsString>(AType, {{"AsString", "string"}});
  AddAccessorProperty<&C::AsInteger, &C::SetAsInteger>(AType, {{"AsInteger", "Integer"}});
  AddAccessorProperty<&C::AsLong, &C::SetAsLong>(AType, {{"AsLong", "Integer"}});
  AddAccessorProperty<&C::AsShort, &C::SetAsShort>(AType, {{"AsShort", "SmallInt"}});
  AddAccessorProperty<&C::AsInt64, &C::SetAsInt64>(AType, {{"AsInt64", "Int64"}});
  AddAccessorProperty<&C::AsDouble, &C::SetAsDouble>(AType, {{"AsDouble", "Double"}});
  AddAccessorProperty<&C::AsFloat, &C::SetAsFloat>(AType, {{"AsFloat", "Double"}});
  AddAccessorProperty<&C::AsBoolean, &C::SetAsBoolean>(AType, {{"AsBoolean", "Boolean"}});
  AddAccessorProperty<&C::AsDateTime, &C::SetAsDateTime>(AType, {{"AsDateTime", "TDateTime"}});
  AddAccessorProperty<&C::AsDate, &C::SetAsDate>(AType, {{"AsDate", "TDateTime"}});
  AddAccessorProperty<&C::AsTime, &C::SetAsTime>(AType, {{"AsTime", "TDateTime"}});
  // Written by hand so that the result is marked as Currency in the Variant, which keeps money in
  // its fixed-point form rather than turning it into a floating-point number.
  AType->AddProperty(
      "AsCurrency", "Currency", [](TObject* i) { return Variant::ofCurrency(As<C>(i)->AsCurrency()); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetAsCurrency(v.toCurrency()); });
  // Value and AsVariant share one getter and one setter, so they are two names for the same access
  // and cannot drift apart.
  AddProperties(
      AType, {{"AsVariant", "Variant"}, {"Value", "Variant"}}, [](TObject* i) { return As<C>(i)->AsVariant(); },
      [](TObject* i, const Variant& v) { As<C>(i)->SetAsVariant(v); });
  // IsNull can be assigned, while IsNullable only reports on the column.
  AddAccessorProperty<&C::IsNull, &C::SetIsNull>(AType, {{"IsNull", "Boolean"}});
  AddAccessorProperty<&C::IsNullable>(AType, {{"IsNullable", "Boolean"}});
  AddAccessorProperty<&C::Name>(AType, {{"Name", "string"}});
  AddAccessorProperty<&C::Index>(AType, {{"Index", "Integer"}});
  AddAccessorProperty<&C::Size>(AType, {{"Size", "Integer"}});
  AddAccessorProperty<&C::SQLType>(AType, {{"SQLType", "Integer"}});
  AType->AddTypeMethod("procedure Clear", Native<C>(&C::Clear));
}

void importDAMembers(TVpType* AType) {
  using C = TIBXSQLDA;
  AddAccessorProperty<&C::Count>(AType, {{"Count", "Integer"}});
  // ByName and Vars reach the same kind of object, by name or by number; Count gives the limit for
  // the numbers.
  AType->AddTypeMethod("function ByName(Idx: string): TIBXSQLVAR", Native<C>(&C::ByName));
  AType->AddIndexedProperty(
      "Vars", "TIBXSQLVAR", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Vars(p.at(0).toInt32())); }, nullptr);
}

// The usual order in a script is to fill the parameters, call ExecQuery, read fields and call Next
// until Eof, then Close. Next also returns the row as a TIBXSQLDA, the type Current gives.
void importSQLMembers(TVpType* AType) {
  using C = TIBSQL;
  AType->AddTypeMethod("procedure ExecQuery", Native<C>(&C::ExecQuery));
  AType->AddTypeMethod("function Next: TIBXSQLDA", Native<C>(&C::Next));
  AType->AddTypeMethod("procedure Close", Native<C>(&C::Close));
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure Unprepare", Native<C>(&C::Unprepare));
  AType->AddTypeMethod("procedure FreeHandle", Native<C>(&C::FreeHandle));
  // The short names PN and FN are bound to the same functions as ParamByName and FieldByName, so a
  // change to one binding reaches both spellings.
  AddMethods(AType, {"function ParamByName(Idx: string): TIBXSQLVAR", "function PN(Idx: string): TIBXSQLVAR"},
             Native<C>(&C::ParamByName));
  AddMethods(AType,
             {"function FieldByName(FieldName: string): TIBXSQLVAR", "function FN(FieldName: string): TIBXSQLVAR"},
             Native<C>(&C::FieldByName));
  AType->AddIndexedProperty(
      "Fields", "TIBXSQLVAR", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<C>(i)->Fields(p.at(0).toInt32())); }, nullptr);
  // Params and Current have no setter: scripts change the values inside the returned object, not
  // the object itself.
  AType->AddProperty(
      "Params", "TIBXSQLDA", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
  AType->AddProperty(
      "Current", "TIBXSQLDA", [](TObject* i) { return ObjectResult(As<C>(i)->Current()); }, nullptr);
  // Both spellings are registered, so a lookup that minds letter case finds either one.
  AddAccessorProperty<&C::Eof>(AType, {{"Eof", "Boolean"}, {"EOF", "Boolean"}});
  AddAccessorProperty<&C::Bof>(AType, {{"Bof", "Boolean"}, {"BOF", "Boolean"}});
  // Open is a state to be read here, whereas on TIBDatabase it is a procedure; a statement is
  // started with ExecQuery.
  AddAccessorProperty<&C::Open>(AType, {{"Open", "Boolean"}});
  AddAccessorProperty<&C::Prepared>(AType, {{"Prepared", "Boolean"}});
  AddAccessorProperty<&C::FieldCount>(AType, {{"FieldCount", "Integer"}});
  AddAccessorProperty<&C::RecordCount>(AType, {{"RecordCount", "Integer"}});
  AddAccessorProperty<&C::RowsAffected>(AType, {{"RowsAffected", "Integer"}});
  AddAccessorProperty<&C::Plan>(AType, {{"Plan", "string"}});
}

// KeyValues is passed on as a Variant, so an array of values for several key fields arrives whole.
void importDataSetMembers(TVpType* AType) {
  using C = TIBCustomDataSet;
  AType->AddTypeMethod(
      "function LocateNext(const KeyFields: String; const KeyValues: Variant; Options: TLocateOptions): Boolean",
      Function<C>([](C* d, Variant& p) {
        // Only the first byte of the set is used, which covers ordinals 0 to 7. With the two
        // standard locate options both given, bits 0 and 1 are set and the byte is 3.
        const SetBits bits = p.at(2).toSet();
        return d->LocateNext(p.at(0).toString(), p.at(1), TLocateOptions::FromOrdinal(bits.bytes[0]));
      }));
  AddAccessorProperty<&C::TableName>(AType, {{"TableName", "string"}});
}

// The parameters here are TParam objects, not the TIBXSQLVAR that the same method names return on
// TIBSQL, so script code cannot be moved between the two classes unread.
void importQueryMembers(TVpType* AType) {
  using C = TIBQuery;
  AType->AddTypeMethod("procedure ExecSQL", Native<C>(&C::ExecSQL));
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<C>(&C::ParamByName));
  AType->AddProperty(
      "Params", "TParams", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
}

// Offers the same parameter access as the query, but runs through ExecProc.
void importStoredProcMembers(TVpType* AType) {
  using C = TIBStoredProc;
  AType->AddTypeMethod("procedure ExecProc", Native<C>(&C::ExecProc));
  AddMethods(AType, {"function ParamByName(const Value: string): TParam", "function PN(const Value: string): TParam"},
             Native<C>(&C::ParamByName));
  AType->AddProperty(
      "Params", "TParams", [](TObject* i) { return ObjectResult(As<C>(i)->Params()); }, nullptr);
}

// The mask keeps three bits, one for each name in errorMessageNames. A script passing ShowSQLCode
// and ShowSQLMessage sets bits 0 and 2, so the value handed on is 5.
Variant setErrorMessages(TObject*, Variant& Params) {
  SetBits bits = Params.at(0).toSet();
  SetIBDataBaseErrorMessages(bits.bytes[0] & 0x7);
  // The script declares this as a procedure, so the empty Variant only satisfies the common
  // signature.
  return Variant();
}

// A nullptr in the third column registers the class without adding members by hand.
const TClassEntry kClasses[] = {
    {classOf<EIBError>, "", importErrorMembers},
    {classOf<EIBInterBaseError>, "", nullptr},
    {classOf<EIBClientError>, "", nullptr},
    {classOf<TIBDatabase>, "", importDatabaseMembers},
    {classOf<TIBTransaction>, "", importTransactionMembers},
    {classOf<TIBXSQLVAR>, "", importVarMembers},
    {classOf<TIBXSQLDA>, "", importDAMembers},
    {classOf<TIBSQL>, "", importSQLMembers},
    {classOf<TIBCustomDataSet>, "", importDataSetMembers},
    {classOf<TIBDataSet>, "", nullptr},
    {classOf<TIBQuery>, "", importQueryMembers},
    {classOf<TIBStoredProc>, "", importStoredProcMembers},
};

// Position gives the bit number in the set, so reordering these names would change what
// setErrorMessages passes on. A fourth name would also need a wider mask there.
constexpr const char* errorMessageNames[] = {"ShowSQLCode", "ShowIBMessage", "ShowSQLMessage"};
constinit const TTypeInfo TI_TIBDataBaseErrorMessage = EnumTypeInfo("TIBDataBaseErrorMessage", errorMessageNames);
// The set type holds a pointer to its element type, so the element's type data must have static
// lifetime, as it does here.
constinit const TTypeInfo TI_TIBDataBaseErrorMessages =
    SetTypeInfo("TIBDataBaseErrorMessages", &TI_TIBDataBaseErrorMessage);

// SetIBDataBaseErrorMessages names the set type in its declaration, so both the set and its
// element type are listed.
const TTypeEntry kTypes[] = {{&TI_TTransactionAction}, {&TI_TIBDataBaseErrorMessage}, {&TI_TIBDataBaseErrorMessages}};

const TRoutineEntry kRoutines[] = {
    {"procedure SetIBDataBaseErrorMessages(Value: TIBDataBaseErrorMessages)", setErrorMessages},
};

// Consts is simply left out, as there are none to publish; the remaining names keep the declared
// order.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .Routines = kRoutines};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TIBXImport, kTables)
