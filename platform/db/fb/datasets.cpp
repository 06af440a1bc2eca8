/*
 * Runs Firebird selects into rows held in memory and writes edits back through the same database
 * and transaction. Opening prepares the select, fills its parameters and derives fields from its
 * columns; LoadRows copies the whole result and closes the cursor. A posted or deleted record goes
 * to writeChange at once or, with cached updates on, into pending_, which ApplyUpdates plays back
 * under a savepoint. writeChange looks for an update object, then for a given statement text, and
 * otherwise builds the SQL from the select's table. TIBDataSet and TIBQuery add ordering,
 * parameters and master links to this base.
 */
#include "platform/db/fb/datasets.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/blob_stream.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/field_classes.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/fb/order_fields.h"
#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/locate_match.h"
#include "platform/rtl/scoped_value.h"

namespace {
// The type info receives names without numbers, so a name's position is all that ties it to its
// enumerator: the order here must follow the enum.
constexpr const char* updateActionNames[] = {"uaFail", "uaAbort", "uaSkip", "uaRetry", "uaApply", "uaApplied"};
constexpr const char* cachedUpdateStatusNames[] = {"cusUnmodified", "cusModified", "cusInserted", "cusDeleted",
                                                   "cusUninserted"};
// pfVar marks UpdateAction as passed by reference. The handler's answer comes back through it, and
// applyPending acts on the value it finds there.
constexpr TParamInfo updateErrorParams[] = {{0, "DataSet", "TDataSet", &TI_ClassParameter},
                                            {0, "E", "EDatabaseError", &TI_ClassParameter},
                                            {0, "UpdateKind", "TUpdateKind", &TI_TUpdateKind},
                                            {pfVar, "UpdateAction", "TIBUpdateAction", &TI_TIBUpdateAction}};
constexpr TParamInfo updateRecordParams[] = {{0, "DataSet", "TDataSet", &TI_ClassParameter},
                                             {0, "UpdateKind", "TUpdateKind", &TI_TUpdateKind},
                                             {pfVar, "UpdateAction", "TIBUpdateAction", &TI_TIBUpdateAction}};
// The savepoint that makes ApplyUpdates all or none inside the script's transaction.
constexpr const char* applySavepoint = "VELKO_APPLY_UPDATES";
}  // namespace

constinit const TTypeInfo TI_TIBUpdateAction = EnumTypeInfo("TIBUpdateAction", updateActionNames);
constinit const TTypeInfo TI_TCachedUpdateStatus = EnumTypeInfo("TCachedUpdateStatus", cachedUpdateStatusNames);
constinit const TTypeInfo TI_TIBUpdateErrorEvent =
    MethodTypeInfo("TIBUpdateErrorEvent", mkProcedure, updateErrorParams);
constinit const TTypeInfo TI_TIBUpdateRecordEvent =
    MethodTypeInfo("TIBUpdateRecordEvent", mkProcedure, updateRecordParams);

namespace {
constexpr const char* generatorApplyNames[] = {"gaeOnNewRecord", "gaeOnPostRecord"};
}  // namespace
constinit const TTypeInfo TI_TIBGeneratorApplyOnEvent = EnumTypeInfo("TIBGeneratorApplyOnEvent", generatorApplyNames);

constexpr const char* detailConditionNames[] = {"dcForceOpen", "dcWaitEndMasterScroll"};
constinit const TTypeInfo TI_TDetailCondition = EnumTypeInfo("TDetailCondition", detailConditionNames);
constinit const TTypeInfo TI_TDetailConditions = SetTypeInfo("TDetailConditions", &TI_TDetailCondition);

VELKO_CLASS_DEFINE(TIBGeneratorField, TPersistent, [] { return static_cast<TObject*>(new TIBGeneratorField); })
VELKO_CLASS_DEFINE(TIBCustomDataSet, TRowStoreDataSet, nullptr)
VELKO_CLASS_DEFINE(TIBDataSet, TIBCustomDataSet, nullptr)
VELKO_CLASS_DEFINE(TIBQuery, TIBCustomDataSet, nullptr)

using namespace Published;

VELKO_PUBLISH(TIBGeneratorField) {
  using C = TIBGeneratorField;
  P.List({
      Field("Generator", &TI_AnsiString, &C::Generator),
      Field("Field", &TI_AnsiString, &C::Field),
      Field("IncrementBy", &TI_LongInt, &C::IncrementBy).Default(1),
      Field("ApplyOnEvent", &TI_TIBGeneratorApplyOnEvent, &C::ApplyOnEvent).Default(gaeOnNewRecord),
  });
}

// Assignments through the published properties run the C++ setters and so follow the same rules;
// Database and Transaction, for instance, can change only while the dataset is closed.
VELKO_PUBLISH(TIBCustomDataSet) {
  using C = TIBCustomDataSet;
  P.List({
      Property("GeneratorField", ClassTypeInfo(TIBGeneratorField::StaticClass()), &C::GeneratorField,
               &C::SetGeneratorField),
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Property("CachedUpdates", &TI_Boolean, &C::CachedUpdates, &C::SetCachedUpdates),
      Property("UpdateObject", ClassTypeInfo(TIBDataSetUpdateObject::StaticClass()), &C::UpdateObject,
               &C::SetUpdateObject),
      Event("OnUpdateError", &C::OnUpdateError),
      Event("OnUpdateRecord", &C::OnUpdateRecord),
  });
}

VELKO_PUBLISH(TIBDataSet) {
  using C = TIBDataSet;
  P.List({
      Property("SelectSQL", ClassTypeInfo(TStrings::StaticClass()), &C::SelectSQL, &C::SetSelectSQL),
      Property("InsertSQL", ClassTypeInfo(TStrings::StaticClass()), &C::InsertSQL, &C::SetInsertSQL),
      Property("ModifySQL", ClassTypeInfo(TStrings::StaticClass()), &C::ModifySQL, &C::SetModifySQL),
      Property("DeleteSQL", ClassTypeInfo(TStrings::StaticClass()), &C::DeleteSQL, &C::SetDeleteSQL),
      Property("RefreshSQL", ClassTypeInfo(TStrings::StaticClass()), &C::RefreshSQL, &C::SetRefreshSQL),
      Property("OrderFields", &TI_AnsiString, &C::OrderFields, &C::SetOrderFields),
  });
}

VELKO_PUBLISH(TIBQuery) {
  using C = TIBQuery;
  P.List({
      Property("SQL", ClassTypeInfo(TStrings::StaticClass()), &C::SQL, &C::SetSQL),
      Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &C::DataSource, &C::SetDataSource),
  });
}

namespace {

// System tables pad names with blanks to the full column width. keyColumns cuts them so that the
// names compare equal to those in columns_.
std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Picks the field type for a column and sets size to what the field definition needs: the column's
// length for texts, the decimal places for scaled numbers, 0 for the rest. A type not listed
// raises, which makes the open fail.
TFieldType fieldTypeOf(const TIBXSQLVAR& var, int& size) {
  size = 0;
  switch (var.SQLType()) {
    case SQL_TEXT:
    // At least 1, so a column of length zero still gets a string field with room for a character.
    case SQL_VARYING: size = std::max(var.Size(), 1); return ftString;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (var.Scale() == 0)
        return var.SQLType() == SQL_SHORT ? ftSmallint : var.SQLType() == SQL_LONG ? ftInteger : ftLargeint;
      // Scale is the negated number of decimal places. NUMERIC(9,2) comes as SQL_LONG with scale
      // -2 and gives size 2 and ftBCD; NUMERIC(18,6) comes as SQL_INT64 with scale -6 and gives
      // size 6 and ftFMTBcd.
      size = -var.Scale();
      // Beyond four places a currency no longer holds the value: the
      // decimal field keeps every digit.
      return var.Scale() >= -4 ? ftBCD : ftFMTBcd;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ftFloat;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BOOLEAN: return ftBoolean;
    case SQL_BLOB: return var.SQLSubtype() == isc_blob_text ? ftMemo : ftBlob;
    default: throw EIBError("Unsupported column type in column " + var.Name());
  }
}

// Writes a column's value in a field's storage form into Slot (after the null flag).
void storeValue(const TIBXSQLVAR& var, TField* field, std::uint8_t* slot) {
  // The slot begins one byte after the null flag and may be unaligned, so values are copied with
  // memcpy instead of being written through a typed pointer. The caller, storeRow, has already
  // dealt with nulls and with values kept outside the image.
  const int bytes = field->DataSize();
  switch (field->DataType()) {
    case ftString: {
      const std::string text = var.AsString();
      // Clearing the slot and keeping back one byte makes the text end in a zero: with 11 bytes,
      // at most 10 are copied.
      std::memset(slot, 0, std::size_t(bytes));
      std::memcpy(slot, text.data(), std::min<std::size_t>(text.size(), std::size_t(bytes - 1)));
      break;
    }
    case ftSmallint: {
      const auto v = std::int16_t(var.AsInt64());
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftInteger: {
      const auto v = std::int32_t(var.AsInt64());
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftLargeint: {
      const std::int64_t v = var.AsInt64();
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftBCD: {
      const std::int64_t v = var.AsCurrency();
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftFMTBcd: {
      std::string canonical;
      // The value travels as decimal text and not as a double, so its digits are not rounded on
      // the way into the packed form.
      TryCanonicalDecimal(var.AsString(), '.', canonical);
      const std::string packed = BCDBytesOf(canonical);
      std::memcpy(slot, packed.data(), std::min<std::size_t>(packed.size(), std::size_t(bytes)));
      break;
    }
    case ftFloat: {
      const double v = var.AsDouble();
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
      const double v = var.AsDateTime();
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    case ftBoolean: {
      // True is stored as -1, all 16 bits set, and false as 0.
      const std::int16_t v = var.AsBoolean() ? -1 : 0;
      std::memcpy(slot, &v, sizeof v);
      break;
    }
    default: break;
  }
}

}  // namespace

// ---- TIBCustomDataSet -----------------------------------------------------------

TIBCustomDataSet::TIBCustomDataSet(TComponent* AOwner)
    : TRowStoreDataSet(AOwner),
      selectSQL_(std::make_unique<TStringList>()),
      insertSQL_(std::make_unique<TStringList>()),
      modifySQL_(std::make_unique<TStringList>()),
      deleteSQL_(std::make_unique<TStringList>()),
      refreshSQL_(std::make_unique<TStringList>()),
      select_(std::make_unique<TIBSQL>()),
      insert_(std::make_unique<TIBSQL>()),
      modify_(std::make_unique<TIBSQL>()),
      delete_(std::make_unique<TIBSQL>()),
      refresh_(std::make_unique<TIBSQL>()),
      generatorField_(std::make_unique<TIBGeneratorField>()) {
  // Only the owner is set here. select_ gets its database and transaction in the two setters;
  // statementOf sets them on a statement as it hands it out.
  for (TIBSQL* statement : {select_.get(), insert_.get(), modify_.get(), delete_.get(), refresh_.get()})
    statement->SetBaseOwner(this);
}

TIBCustomDataSet::~TIBCustomDataSet() {
  // Detaching clears the update object's pointer back to this dataset. The close has to happen
  // here too, while select_ and pending_ still exist and InternalClose still means this class's
  // version; in a base destructor neither would hold.
  SetUpdateObject(nullptr);
  try {
    Close();
  } catch (...) {
    // A destructor cannot report a failed close.
  }
}

TClass TIBCustomDataSet::GetFieldClass(TFieldType DataType) {
  switch (DataType) {
    case ftString: return TIBStringField::StaticClass();
    case ftBCD: return TIBBCDField::StaticClass();
    case ftBoolean: return TIBBooleanField::StaticClass();
    default: return TRowStoreDataSet::GetFieldClass(DataType);
  }
}

// A dataset without a transaction takes over the database's default one, while one already set is
// kept. Notification compares addresses, so news of a former database is ignored.
void TIBCustomDataSet::SetDatabase(TIBDatabase* Value) {
  if (database_ == Value) return;
  CheckInactive();
  database_ = Value;
  select_->SetDatabase(Value);
  if (Value) {
    Value->FreeNotification(this);
    if (!transaction_ && Value->DefaultTransaction()) SetTransaction(Value->DefaultTransaction());
  }
}

// Closing drops the rows read with the old text, together with changes still pending. The new text
// reaches the server at the next prepareSelect.
void TIBCustomDataSet::SetSelectSQL(TStrings* Value) {
  if (Active()) Close();
  selectSQL_->Assign(Value);
}

// These three texts are looked at only when a change is written, so they can be replaced while the
// dataset is open.
void TIBCustomDataSet::SetInsertSQL(TStrings* Value) { insertSQL_->Assign(Value); }
void TIBCustomDataSet::SetModifySQL(TStrings* Value) { modifySQL_->Assign(Value); }
void TIBCustomDataSet::SetDeleteSQL(TStrings* Value) { deleteSQL_->Assign(Value); }

void TIBCustomDataSet::SetTransaction(TIBTransaction* Value) {
  if (transaction_ == Value) return;
  CheckInactive();
  transaction_ = Value;
  select_->SetTransaction(Value);
  if (Value) Value->FreeNotification(this);
}

void TIBCustomDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TRowStoreDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == updateObject_) updateObject_ = nullptr;
  if (AComponent == database_ || AComponent == transaction_) {
    // The close runs while both pointers are still set; afterwards only the one that belongs to
    // the departing component is cleared.
    if (Active()) Close();
    if (AComponent == database_) database_ = nullptr;
    if (AComponent == transaction_) transaction_ = nullptr;
  }
}

std::string TIBCustomDataSet::SelectText() { return selectSQL_->Text(); }

void TIBCustomDataSet::defineFields() {
  FieldDefs()->Clear();
  // Entry 0 is a filler: FieldNo counts from 1, so columns_[FieldNo] is the column behind a field.
  columns_.assign(1, std::string());
  tableName_.clear();
  for (int i = 0; i < select_->FieldCount(); ++i) {
    const TIBXSQLVAR& var = *select_->Fields(i);
    int size;
    const TFieldType type = fieldTypeOf(var, size);
    FieldDefs()->Add(var.Name(), type, size);
    if (tableName_.empty()) tableName_ = var.RelationName();
    // The first table found becomes the one that changes go to; columns of other tables get an
    // empty name and stay out of built statements. With ORDERS.ID, ORDERS.QTY and CUSTOMERS.NAME
    // selected, columns_ holds "", ID, QTY, "" and only ORDERS is written.
    columns_.push_back(var.RelationName() == tableName_ ? var.SQLName() : std::string());
  }
}

// The order of steps matters: preparing makes the statement type, parameters and columns known,
// parameters are filled next, and the fields are defined before the inherited open. keysRead_ is
// reset because the select may read another table than last time.
void TIBCustomDataSet::InternalOpen() {
  if (!database_) throw EIBError("Database not assigned");
  if (!transaction_) throw EIBError("Transaction not assigned");
  prepareSelect();
  if (select_->SQLType() != SQLSelect && select_->SQLType() != SQLSelectForUpdate &&
      select_->SQLType() != SQLExecProcedure)
    throw EIBError("The statement of " + Name() + " does not return rows");
  SetParamsFromCursor();
  if (DefaultFields() || Fields()->Count() == 0 || FieldDefs()->Count() == 0) defineFields();
  keysRead_ = false;
  TRowStoreDataSet::InternalOpen();
}

// The text is assigned only when it differs, so repeated calls from Params, StatementType or an
// open do not disturb an unchanged statement. An order in orderFields_ changes only the text that
// is sent; SelectSQL stays as written.
void TIBCustomDataSet::prepareSelect() {
  const std::string text = SelectText();
  const std::string wanted = orderFields_.empty() ? text : ReplaceOrderBy(text, orderFields_);
  if (select_->SQL()->Text() != wanted) select_->SQL()->SetText(wanted);
  select_->Prepare();
}

// Looks the fields up by column name once per statement, so that storeRow need not search for each
// row. A column without a field gives a null entry, which storeRow skips.
std::vector<TField*> TIBCustomDataSet::fieldsOf(TIBSQL& Statement) {
  std::vector<TField*> fields;
  for (int i = 0; i < Statement.FieldCount(); ++i) fields.push_back(FindField(Statement.Fields(i)->Name()));
  return fields;
}

// In the row image a field has a flag byte, 1 for a value and 0 for null, followed by its storage
// form. Fields that KeptBeside names go into Row.Blobs under their field number instead, null as
// an empty string. A FieldNo of 0 or less has no place in the image.
void TIBCustomDataSet::storeRow(TIBSQL& Statement, const std::vector<TField*>& Fields, TStoredRow& Row) {
  for (int i = 0; i < Statement.FieldCount(); ++i) {
    TField* field = Fields[std::size_t(i)];
    const TIBXSQLVAR& var = *Statement.Fields(i);
    if (!field || field->FieldNo() <= 0) continue;
    std::uint8_t* slot = Row.Image.data() + FieldOffset(field->FieldNo());
    slot[0] = var.IsNull() ? 0 : 1;
    if (KeptBeside(field)) Row.Blobs[std::size_t(field->FieldNo())] = var.IsNull() ? std::string() : var.AsString();
    else if (!var.IsNull()) storeValue(var, field, slot + 1);
  }
}

// Brings a statement up to date before use. The text is compared first, so changing row after row
// with the same SQL does not assign it again.
TIBSQL* TIBCustomDataSet::statementOf(TIBSQL* Statement, TStringList* Text) {
  Statement->SetDatabase(database_);
  Statement->SetTransaction(transaction_);
  if (Statement->SQL()->Text() != Text->Text()) Statement->SQL()->Assign(Text);
  return Statement;
}

// Reads the row back after a write, so that values set by the server, such as those of a trigger,
// show up. Without RefreshSQL, or when it returns nothing, the row keeps the values it has.
void TIBCustomDataSet::refreshRow(TStoredRow& Row, const TValueOf& NewValue, const TValueOf& OldValue) {
  if (!refreshSQL_->Count()) return;
  TIBSQL* statement = QRefresh();
  bindChangeParams(*statement, NewValue, OldValue);
  statement->ExecQuery();
  if (!statement->Eof()) storeRow(*statement, fieldsOf(*statement), Row);
  statement->Close();
}

// The rows are collected aside and handed over in one step at the end, so an error while fetching
// leaves the previous rows in place.
void TIBCustomDataSet::LoadRows() {
  select_->ExecQuery();
  const std::vector<TField*> fields = fieldsOf(*select_);
  TStoredRows rows;
  while (!select_->Eof()) {
    TStoredRowPtr row = NewRow();
    storeRow(*select_, fields, *row);
    rows.push_back(std::move(row));
    // An executed procedure returns a single row, so there is nothing further to fetch.
    if (select_->SQLType() == SQLExecProcedure) break;
    select_->Next();
  }
  select_->Close();
  SetRows(std::move(rows));
}

// Runs the select again with parameters taken anew and restores the cursor by position, not by
// key: from position 7, a result of 5 rows gives 4 and an empty one gives -1.
void TIBCustomDataSet::InternalRefresh() {
  const int position = cursorPosition();
  SetParamsFromCursor();
  LoadRows();
  setCursorPosition(std::min(position, int(Rows().size()) - 1));
}

// Changes not applied by now are dropped, since their entries refer to rows that go with the
// close.
void TIBCustomDataSet::InternalClose() {
  pending_.clear();
  select_->Close();
  TRowStoreDataSet::InternalClose();
}

// Reads the primary key's columns in key order from the system tables, the first time a built
// UPDATE or DELETE needs them after an open. keysRead_, not a filled list, marks the query as
// done, so a table without a key is not asked about again.
std::vector<std::string> TIBCustomDataSet::keyColumns() {
  if (keysRead_) return keys_;
  keys_.clear();
  TIBSQL query;
  query.SetDatabase(database_);
  query.SetTransaction(transaction_);
  query.SQL()->SetText(
      "SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c JOIN RDB$INDEX_SEGMENTS s "
      "ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE c.RDB$RELATION_NAME = :T "
      "AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY s.RDB$FIELD_POSITION");
  query.ParamByName("T")->SetAsString(tableName_);
  for (query.ExecQuery(); !query.Eof(); query.Next()) keys_.push_back(trimmedRight(query.Fields(0)->AsString()));
  query.Close();
  keysRead_ = true;
  return keys_;
}

// Builds the INSERT, UPDATE or DELETE for the select's table: new values as
// :FIELD, the server's (in the key) as :OLD_FIELD.
std::string TIBCustomDataSet::buildStatement(TUpdateKind Kind, const TValueOf& OldValue) {
  if (tableName_.empty()) throw EIBError(Name() + " cannot be changed: its statement reads no table");
  std::string where;
  if (Kind != ukInsert) {
    std::vector<std::string> keys = keyColumns();
    // Without a primary key, the non-blob columns that the select reads from the table together
    // identify the row. If another user changed one of them in the meantime, the statement finds
    // nothing and writeChange raises.
    if (keys.empty())
      for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields()->Fields(i);
        if (f->FieldNo() > 0 && !f->IsBlob() && !columns_[std::size_t(f->FieldNo())].empty())
          keys.push_back(columns_[std::size_t(f->FieldNo())]);
      }
    // A null old value becomes IS NULL without a parameter, because in SQL an equality with null
    // is never true. The text therefore depends on the values and is built anew for each change.
    for (const std::string& key : keys) {
      TField* f = nullptr;
      for (int i = 0; i < FieldCount() && !f; ++i)
        if (Fields()->Fields(i)->FieldNo() > 0 && columns_[std::size_t(Fields()->Fields(i)->FieldNo())] == key)
          f = Fields()->Fields(i);
      // With part of a key missing, the WHERE could hit several rows, so the change is refused.
      if (!f) throw EIBError(Name() + " cannot be changed: its statement does not read key column " + key);
      where += (where.empty() ? " WHERE " : " AND ") + QuotedIdentifier(key) +
               (OldValue(f).isNull() ? " IS NULL" : " = :" + QuotedIdentifier("OLD_" + f->FieldName()));
    }
  }
  if (Kind == ukDelete) return "DELETE FROM " + QuotedIdentifier(tableName_) + where;
  // For table T with fields ID and NAME and key ID, quoting aside, this gives UPDATE T SET ID =
  // :ID, NAME = :NAME WHERE ID = :OLD_ID, or INSERT INTO T (ID, NAME) VALUES (:ID, :NAME).
  // Parameters carry the field's name, not the column's, because bindChangeParams finds them with
  // FindField.
  std::string names, values, sets;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    if (f->FieldNo() <= 0 || columns_[std::size_t(f->FieldNo())].empty()) continue;
    const std::string column = QuotedIdentifier(columns_[std::size_t(f->FieldNo())]);
    const std::string param = ":" + QuotedIdentifier(f->FieldName());
    names += (names.empty() ? "" : ", ") + column;
    values += (values.empty() ? "" : ", ") + param;
    sets += (sets.empty() ? "" : ", ") + column + " = " + param;
  }
  if (Kind == ukInsert)
    return "INSERT INTO " + QuotedIdentifier(tableName_) + " (" + names + ") VALUES (" + values + ")";
  return "UPDATE " + QuotedIdentifier(tableName_) + " SET " + sets + where;
}

void TIBCustomDataSet::bindChangeParams(TIBSQL& Statement, const TValueOf& NewValue, const TValueOf& OldValue) {
  TIBXSQLDA* params = Statement.Params();
  for (int i = 0; i < params->Count(); ++i) {
    TIBXSQLVAR* param = params->Vars(i);
    std::string name = param->Name();
    // OLD_ID asks for the value of field ID before the change, plain ID for the new one. The
    // prefix counts in all upper or all lower case, and only with something after it. Built
    // statements, given texts and update objects share this naming.
    const bool old = name.size() > 4 && (name.compare(0, 4, "OLD_") == 0 || name.compare(0, 4, "old_") == 0);
    if (old) name.erase(0, 4);
    TField* field = FindField(name);
    if (!field) throw EIBError("Parameter " + param->Name() + " names no field of " + Name());
    param->SetAsVariant(old ? OldValue(field) : NewValue(field));
  }
}

// The first source present wins even when others are set too. Errors leave as exceptions, and
// callers rely on that: InternalPost and InternalDelete touch the stored rows only after this
// returns.
void TIBCustomDataSet::writeChange(TUpdateKind Kind, const TValueOf& NewValue, const TValueOf& OldValue) {
  if (updateObject_) {
    TIBSQL* statement = updateObject_->Query(Kind);
    bindChangeParams(*statement, NewValue, OldValue);
    statement->ExecQuery();
    statement->Close();
    return;
  }
  TStringList* given = Kind == ukInsert ? insertSQL_.get() : Kind == ukModify ? modifySQL_.get() : deleteSQL_.get();
  if (given->Count()) {
    TIBSQL* statement = Kind == ukInsert ? QInsert() : Kind == ukModify ? QModify() : QDelete();
    bindChangeParams(*statement, NewValue, OldValue);
    statement->ExecQuery();
    statement->Close();
    return;
  }
  TIBSQL statement;
  statement.SetDatabase(database_);
  statement.SetTransaction(transaction_);
  statement.SQL()->SetText(buildStatement(Kind, OldValue));
  bindChangeParams(statement, NewValue, OldValue);
  statement.ExecQuery();
  // No affected row means the WHERE no longer matches: the row is gone, its key was changed or, in
  // a table without a key, one of the compared columns differs.
  if (Kind != ukInsert && statement.RowsAffected() == 0)
    throw EIBError("Record not found: another user changed or deleted it");
}

// A source of another class is left to the inherited Assign.
void TIBGeneratorField::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TIBGeneratorField*>(Source);
  if (!other) return TPersistent::Assign(Source);
  Generator = other->Generator;
  Field = other->Field;
  IncrementBy = other->IncrementBy;
  ApplyOnEvent = other->ApplyOnEvent;
}

// GenID advances the generator on the server, outside the transaction's control, so a record that
// is cancelled or rolled back later leaves a gap in the numbers.
void TIBCustomDataSet::applyGenerator() {
  if (!database_) throw EIBError("Database not assigned");
  FieldByName(generatorField_->Field)
      ->SetAsLargeInt(database_->GenID(generatorField_->Generator, generatorField_->IncrementBy));
}

// The number is fetched as soon as the record is begun, before the inherited step, which already
// finds it in the field.
void TIBCustomDataSet::DoOnNewRecord() {
  if (generatorField_->ValidateGenerator() && generatorField_->ApplyOnEvent == gaeOnNewRecord) applyGenerator();
  TRowStoreDataSet::DoOnNewRecord();
}

void TIBCustomDataSet::InternalPost() {
  // Only an insert draws a number; an edited record keeps its value. This comes before the
  // inherited post and writeChange so that both work with the generated value.
  if (State() == dsInsert && generatorField_->ValidateGenerator() && generatorField_->ApplyOnEvent == gaeOnPostRecord)
    applyGenerator();
  TDataSet::InternalPost();
  // The server takes the change first, so a refused one leaves the rows as they were.
  const TValueOf newValue = [](TField* f) { return ExactFieldValue(f); };
  const TValueOf oldValue = [this](TField* f) { return exactOldValue(f); };
  if (!cachedUpdates_) writeChange(State() == dsInsert ? ukInsert : ukModify, newValue, oldValue);
  TRowStoreDataSet::InternalPost();
  if (!cachedUpdates_) {
    // The row can be looked up only now that the inherited post has stored it. Both value sources
    // read this stored row, so an OLD_ parameter in RefreshSQL also gets the posted value and
    // finds the row after a change of key.
    TStoredRow& row = *Rows()[std::size_t(cursorPosition())];
    refreshRow(
        row, [&](TField* f) { return exactRowValue(row, f); }, [&](TField* f) { return exactRowValue(row, f); });
  }
}

// A delete the server refuses throws before the row is removed here. With cached updates nothing
// is sent, and RowDeleting logs the change instead.
void TIBCustomDataSet::InternalDelete() {
  if (!cachedUpdates_)
    writeChange(
        ukDelete, [](TField* f) { return ExactFieldValue(f); }, [this](TField* f) { return exactOldValue(f); });
  TRowStoreDataSet::InternalDelete();
}

// ---- cached updates

void TIBCustomDataSet::SetCachedUpdates(bool Value) {
  if (Value == cachedUpdates_) return;
  // Changes left pending would be lost unseen.
  if (!Value && UpdatesPending()) throw EIBError("Cached updates are pending in " + Name());
  cachedUpdates_ = Value;
}

// Keeps the link one to one from both ends. An update object serving another dataset is taken from
// it first; that nested call clears the object's dataSet_, so it has to run before dataSet_ is set
// to this dataset.
void TIBCustomDataSet::SetUpdateObject(TIBDataSetUpdateObject* Value) {
  if (Value == updateObject_) return;
  if (updateObject_) {
    updateObject_->RemoveFreeNotification(this);
    if (updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
  }
  updateObject_ = Value;
  if (updateObject_) {
    if (updateObject_->dataSet_ && updateObject_->dataSet_ != this) updateObject_->dataSet_->SetUpdateObject(nullptr);
    updateObject_->FreeNotification(this);
    updateObject_->dataSet_ = this;
  }
}

// Finds an entry by the identity of its row, not by content. The pointer leads into pending_ and
// must not be used after an entry is added or removed.
TIBCustomDataSet::TPendingUpdate* TIBCustomDataSet::pendingOf(const TStoredRowPtr& Row) {
  for (TPendingUpdate& update : pending_)
    if (update.Row == Row) return &update;
  return nullptr;
}

// Keeps one entry per row however often it is posted; Previous is null for a new record. An insert
// edited twice stays one ukInsert with the last values, and two edits of a server row stay one
// ukModify whose Original is the row as first read.
void TIBCustomDataSet::RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) {
  TRowStoreDataSet::RowPosted(Row, Previous);
  if (!cachedUpdates_) return;
  TPendingUpdate* logged = Previous ? pendingOf(Previous) : nullptr;
  if (logged) {
    // A post can put a new row object in place of the old one. The entry has to follow it, or the
    // next lookup would miss the row and log it twice.
    logged->Row = Row;
  } else {
    pending_.push_back({Previous ? ukModify : ukInsert, Row, Previous});
    logged = &pending_.back();
  }
  // OldValue keeps showing what the server has (nothing for a new row).
  Row->Original = logged->Original;
  Row->Status = logged->Kind == ukInsert ? usInserted : usModified;
}

void TIBCustomDataSet::RowDeleting(const TStoredRowPtr& Row) {
  TRowStoreDataSet::RowDeleting(Row);
  if (!cachedUpdates_) return;
  TPendingUpdate* logged = pendingOf(Row);
  if (!logged) {
    // The row was not changed here before, so it serves as its own original.
    pending_.push_back({ukDelete, Row, Row});
  } else if (logged->Kind == ukInsert) {
    // The server never received this row, so nothing is left to send.
    pending_.erase(pending_.begin() + (logged - pending_.data()));
  } else {
    // Original still holds the server's values, so the DELETE finds the row even if its key was
    // edited first.
    logged->Kind = ukDelete;
  }
}

TStream* TIBCustomDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  // The stored value (emptied for bmWrite), read through the record's own stream,
  // which also refuses writing outside an edit.
  std::unique_ptr<TStream> stored(TRowStoreDataSet::CreateBlobStream(Field, Mode));
  std::string value(std::size_t(stored->GetSize()), '\0');
  stored->SetPosition(0);
  if (!value.empty()) stored->ReadBuffer(value.data(), std::int64_t(value.size()));
  auto blob = std::make_unique<TIBBlobStream>();
  blob->SetMode(Mode);
  blob->SetDatabase(database_);
  // The callback puts a written value back into the record. It names the TRowStoreDataSet method
  // outright, since a virtual call would come back here and recurse. It holds this and Field, so
  // the stream must not be written to after either is gone.
  blob->Attach(value, [this, Field](const std::string& Value) {
    std::unique_ptr<TStream> target(TRowStoreDataSet::CreateBlobStream(Field, bmWrite));
    target->WriteBuffer(Value.data(), std::int64_t(Value.size()));
  });
  // Ownership passes to the caller.
  return blob.release();
}

TCachedUpdateStatus TIBCustomDataSet::CachedUpdateStatus() {
  if (!Active() || IsEmpty() || State() != dsBrowse) return cusUnmodified;
  // Brings the cursor to the current record; without it the position could still be that of
  // another record in the buffer.
  UpdateCursorPos();
  const int position = cursorPosition();
  if (position < 0 || position >= int(Rows().size())) return cusUnmodified;
  const TPendingUpdate* logged = pendingOf(Rows()[std::size_t(position)]);
  if (!logged) return cusUnmodified;
  return logged->Kind == ukInsert ? cusInserted : logged->Kind == ukModify ? cusModified : cusDeleted;
}

// Works with a statement of its own, so savepoint commands leave the kept statements and their
// parameters alone.
void TIBCustomDataSet::runOnTransaction(const std::string& Statement) {
  TIBSQL sql;
  sql.SetDatabase(database_);
  sql.SetTransaction(transaction_);
  sql.SQL()->SetText(Statement);
  sql.ExecQuery();
}

// Presents Row as the current record for the length of the call. Thus the usual field code can
// read a row that is not under the cursor, even one already deleted.
Variant TIBCustomDataSet::exactRowValue(const TStoredRow& Row, TField* Field) {
  Variant value;
  withRowAsRecord(Row, [&] {
    value = ExactFieldValue(Field);
    return true;
  });
  return value;
}

Variant TIBCustomDataSet::exactOldValue(TField* Field) {
  const TDataSetState state = SetTempState(dsOldValue);
  Variant value;
  // Resets the state even when reading the value throws; otherwise the dataset would stay in
  // dsOldValue.
  TScopeExit restoreState([&] { RestoreState(state); });
  value = ExactFieldValue(Field);
  return value;
}

// Returns true once the change is written or a handler reports it as done, and false when it is
// skipped and remains pending. Other outcomes leave as exceptions, on which ApplyUpdates rolls
// back.
bool TIBCustomDataSet::applyPending(const TPendingUpdate& Update) {
  const TValueOf newValue = [&](TField* f) { return exactRowValue(*Update.Row, f); };
  // An insert has no Original, so its old values are empty.
  const TValueOf oldValue = [&](TField* f) {
    return Update.Original ? exactRowValue(*Update.Original, f) : Variant();
  };
  for (;;) {
    TIBUpdateAction action = TIBUpdateAction::uaApply;
    try {
      if (OnUpdateRecord.Assigned()) {
        // A handler that leaves the action alone fails the change. It answers uaApply to have the
        // dataset write it, or uaApplied when it has done the writing itself.
        action = TIBUpdateAction::uaFail;
        OnUpdateRecord(this, Update.Kind, action);
      }
      if (action == TIBUpdateAction::uaApply) {
        writeChange(Update.Kind, newValue, oldValue);
        if (Update.Kind != ukDelete) refreshRow(*Update.Row, newValue, oldValue);
        action = TIBUpdateAction::uaApplied;
      }
    } catch (EDatabaseError& e) {
      action = TIBUpdateAction::uaFail;
      if (OnUpdateError.Assigned()) OnUpdateError(this, &e, Update.Kind, action);
      // Without a handler the action is uaFail and the error goes on to the caller. After an error
      // uaApply counts as failure too; uaRetry is the answer that tries again.
      if (action == TIBUpdateAction::uaFail || action == TIBUpdateAction::uaApply) throw;
    }
    switch (action) {
      case TIBUpdateAction::uaApplied: return true;
      case TIBUpdateAction::uaSkip: return false;
      // Starts over from the top, including the call of OnUpdateRecord.
      case TIBUpdateAction::uaRetry: continue;
      case TIBUpdateAction::uaAbort: throw EAbort("Operation aborted");
      // Reached with uaFail from OnUpdateRecord. No error has been raised at that point, so one is
      // made here to stop ApplyUpdates.
      default: throw EIBError("User abort: the update handler of " + Name() + " failed the change");
    }
  }
}

// Sends the pending changes in the order they were logged and, on an error, takes back those
// already sent. Nothing is committed: a transaction started here stays open for the caller to end.
void TIBCustomDataSet::ApplyUpdates() {
  if (State() == dsEdit || State() == dsInsert) Post();
  CheckActive();
  if (pending_.empty()) return;
  if (!transaction_) throw EIBError("Transaction not assigned");
  if (!transaction_->InTransaction()) transaction_->StartTransaction();
  runOnTransaction(std::string("SAVEPOINT ") + applySavepoint);
  std::vector<TPendingUpdate> skipped;
  // The first error says what went wrong: the guard drops the rollback's own
  // failure (a lost connection fails there too).
  TScopeExit rollBackToSavepoint([&] { runOnTransaction(std::string("ROLLBACK TO SAVEPOINT ") + applySavepoint); });
  for (const TPendingUpdate& update : pending_)
    if (!applyPending(update)) skipped.push_back(update);
  // Every change was applied or skipped, so the guard is called off before the savepoint it names
  // is released.
  rollBackToSavepoint.Dismiss();
  runOnTransaction(std::string("RELEASE SAVEPOINT ") + applySavepoint);
  // The log is touched only after the release, so an earlier error leaves pending_ whole for
  // another attempt. Skipped entries keep their status and Original and become the new log.
  for (const TPendingUpdate& update : pending_) {
    const bool stays =
        std::any_of(skipped.begin(), skipped.end(), [&](const TPendingUpdate& s) { return s.Row == update.Row; });
    if (stays) continue;
    update.Row->Status = usUnmodified;
    update.Row->Original.reset();
  }
  pending_ = std::move(skipped);
}

// Changes are not undone one by one: the log is emptied and the select runs again, which replaces
// the edited rows with the server's.
void TIBCustomDataSet::CancelUpdates() {
  if (State() == dsEdit || State() == dsInsert) Cancel();
  if (pending_.empty()) return;
  pending_.clear();
  if (Active()) Refresh();
}

void TIBCustomDataSet::RevertRecord() {
  CheckBrowseMode();
  if (!Active() || IsEmpty()) return;
  UpdateCursorPos();
  const int position = cursorPosition();
  if (position < 0 || position >= int(Rows().size())) return;
  TStoredRowPtr row = Rows()[std::size_t(position)];
  TPendingUpdate* logged = pendingOf(row);
  if (!logged) return;
  if (logged->Kind == ukInsert) {
    // A row that only exists here goes, and its change with it.
    Delete();
    // Delete has led to RowDeleting, which removed the entry, so logged must not be used any more.
    return;
  }
  // The old content is copied into the existing row, which stays the same object in Rows().
  // Original is set here, because only inserts lack it and they were handled above.
  row->Image = logged->Original->Image;
  row->Blobs = logged->Original->Blobs;
  row->Status = usUnmodified;
  row->Original.reset();
  pending_.erase(pending_.begin() + (logged - pending_.data()));
  // The record buffers still hold the reverted values until they are filled again from the rows.
  Resync({});
}

void TIBCustomDataSet::Undelete() {
  CheckBrowseMode();
  if (Active() && !IsEmpty() && CachedUpdateStatus() == cusDeleted) RevertRecord();
}

bool TIBCustomDataSet::LocateNext(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  const std::vector<TField*> keys = GetFieldList(KeyFields);
  TBookmark start = GetBookmark();
  DisableControls();
  bool found = false;
  TScopeExit enableControls([&] { EnableControls(); });
  // Starts after the current record, so repeated calls step from match to match.
  for (Next(); !Eof(); Next())
    if (RecordMatches(keys, KeyValues, Options)) {
      found = true;
      break;
    }
  // A search without a match has run to the end. The cursor goes back before the controls are
  // enabled again.
  if (!found) GotoBookmark(start);
  return found;
}

// ---- TIBDataSet -----------------------------------------------------------------

void TIBDataSet::SetOrderFields(const std::string& Value) {
  if (orderFields_ == Value) return;
  const bool wasActive = Active();
  if (wasActive) Close();
  orderFields_ = Value;
  if (wasActive) Open();
}

void TIBDataSet::UnPrepare() {
  CheckInactive();
  QSelect()->FreeHandle();
}

// Runs the statement without producing rows. Its parameters keep the values given earlier through
// Params or ParamByName.
void TIBDataSet::ExecSQL() {
  CheckInactive();
  prepareSelect();
  QSelect()->ExecQuery();
  QSelect()->Close();
}

// The parameters belong to the select statement, so a changed text is taken in and prepared before
// they are handed out.
TIBXSQLDA* TIBDataSet::Params() {
  prepareSelect();
  return QSelect()->Params();
}

TIBXSQLVAR* TIBDataSet::ParamByName(const std::string& ParamName) {
  TIBXSQLVAR* param = FindParam(ParamName);
  if (!param) throw EIBError("Parameter not found: " + ParamName);
  return param;
}

TIBXSQLVAR* TIBDataSet::FindParam(const std::string& ParamName) { return Params()->ByName(ParamName); }

TIBSQLTypes TIBDataSet::StatementType() {
  prepareSelect();
  return QSelect()->SQLType();
}

// ---- TIBQuery -------------------------------------------------------------------

TIBQuery::TIBQuery(TComponent* AOwner)
    : TIBCustomDataSet(AOwner),
      params_(std::make_unique<TParams>(this)),
      outParams_(std::make_unique<TParams>(this)),
      masterLink_(std::make_unique<TMasterDataLink>(this)) {
  masterLink_->OnMasterChange = TNotifyEvent::Of<&TIBQuery::masterChanged>(this);
}

TIBQuery::~TIBQuery() {}

TDataSource* TIBQuery::DataSource() const { return masterLink_->DataSource(); }

void TIBQuery::SetDataSource(TDataSource* Value) {
  // A query fed by a source that depends on it would set off its own reopening again and again.
  if (Value && Value->IsLinkedTo(this)) throw EIBError("Circular data links are not allowed");
  masterLink_->SetDataSource(Value);
}

// Reopening runs SetParamsFromCursor, which picks up the values of the new master record. A closed
// query stays closed.
void TIBQuery::masterChanged(TObject*) {
  if (!Active()) return;
  Close();
  Open();
}

void TIBQuery::SetGenerateParamNames(bool Value) {
  QSelect()->GenerateParamNames = Value;
  paramsText_.clear();  // the parameters are made anew
}

// The list is rebuilt only when the text has changed, so values set by the caller survive repeated
// calls. A name used several times in the text gives one parameter.
TParams* TIBQuery::Params() {
  const std::string text = SQL()->Text();
  if (text == paramsText_) return params_.get();
  std::vector<std::string> names;
  PreprocessSQL(text, names, GenerateParamNames());
  TParams fresh;
  for (const std::string& name : names)
    if (!fresh.FindParam(name)) fresh.CreateParam(ftUnknown, name, ptInput);
  // Carries values over by name. If A is 5 and the text goes from X = :A to X = :A AND Y = :B, the
  // new list has A with 5 and B still unset.
  fresh.AssignValues(params_.get());
  params_->Assign(&fresh);
  paramsText_ = text;
  return params_.get();
}

void TIBQuery::SetParamsFromCursor() {
  TParams* params = Params();
  // The source's current record gives the parameters named like its fields.
  TDataSet* master = masterLink_->DataSet();
  if (master && master->Active()) {
    std::string linked;
    for (int i = 0; i < params->Count(); ++i)
      if (TField* f = master->FindField(params->Items(i)->Name())) {
        params->Items(i)->SetValue(f->AsVariant());
        linked += (linked.empty() ? "" : ";") + f->FieldName();
      }
    // Only the master fields that feed a parameter are linked, joined like ID;KIND.
    masterLink_->SetFieldNames(linked);
  }
  // Goes through the statement's parameters and looks each up by name, so several that share a
  // name all receive the value. One without a counterpart in the list is left as it is.
  TIBXSQLDA* vars = QSelect()->Params();
  for (int i = 0; i < vars->Count(); ++i) {
    TParam* param = params->FindParam(vars->Vars(i)->Name());
    if (!param) continue;
    if (param->DataType() == ftBlob || param->DataType() == ftMemo) vars->Vars(i)->SetAsString(param->AsBlob());
    else vars->Vars(i)->SetAsVariant(param->Value());
  }
}

// The statement is prepared first because SetParamsFromCursor writes into its parameters.
void TIBQuery::ExecSQL() {
  CheckInactive();
  prepareSelect();
  SetParamsFromCursor();
  TIBSQL* statement = QSelect();
  statement->ExecQuery();
  // Cleared on each run, so outputs of an earlier statement do not linger when this one returns
  // none.
  outParams_->Clear();
  // The row a procedure returns becomes one output parameter per column; rows of a select are not
  // kept here.
  if (statement->SQLType() != SQLSelect && statement->SQLType() != SQLSelectForUpdate && !statement->Eof())
    for (int i = 0; i < statement->FieldCount(); ++i)
      outParams_->CreateParam(ftUnknown, statement->Fields(i)->Name(), ptOutput)
          ->SetValue(statement->Fields(i)->AsVariant());
  statement->Close();
}

void TIBQuery::Prepare() { prepareSelect(); }

void TIBQuery::UnPrepare() {
  CheckInactive();
  QSelect()->FreeHandle();
}

bool TIBQuery::Prepared() const { return QSelect()->Prepared(); }

TIBSQLTypes TIBQuery::StatementType() {
  prepareSelect();
  return QSelect()->SQLType();
}

// -1 tells a statement that is not prepared from one that ran and changed no rows, which gives 0.
int TIBQuery::RowsAffected() { return QSelect()->Prepared() ? QSelect()->RowsAffected() : -1; }
