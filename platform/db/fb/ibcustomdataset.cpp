/*
 * Runs a select through one TIBSQL, copies its whole result into in-memory rows and sends each
 * edit back as a single statement. Opening prepares the select, lets the subclass fill its
 * parameters and records which table column stands behind each field; LoadRows then executes it
 * and builds the row images. Posting and deleting run the given statement or one built from that
 * column map, and touch the stored rows only after the server has accepted it. The primary key is
 * looked up at the first built update or delete and kept until the next open. TIBQuery also uses
 * the same TIBSQL for statements run without opening.
 */
#include "platform/db/fb/ibcustomdataset.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/ib_errors.h"
#include "platform/db/fb/ibdatabase.h"
#include "platform/db/fb/ibsql.h"
#include "platform/db/fb/order_fields.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/locate_match.h"

VELKO_CLASS_DEFINE(TIBCustomDataSet, TRowStoreDataSet, nullptr)
VELKO_CLASS_DEFINE(TIBDataSet, TIBCustomDataSet, nullptr)
VELKO_CLASS_DEFINE(TIBQuery, TIBCustomDataSet, nullptr)

using namespace Published;

VELKO_PUBLISH(TIBCustomDataSet) {}

VELKO_PUBLISH(TIBDataSet) {
  using C = TIBDataSet;
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Property("SelectSQL", ClassTypeInfo(TStrings::StaticClass()), &C::SelectSQL, &C::SetSelectSQL),
      Property("OrderFields", &TI_AnsiString, &C::OrderFields, &C::SetOrderFields),
  });
}

// SQL is the base class's select text under another name, so the query keeps no second copy.
VELKO_PUBLISH(TIBQuery) {
  using C = TIBQuery;
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Property("SQL", ClassTypeInfo(TStrings::StaticClass()), &C::SQL, &C::SetSQL),
  });
}

namespace {

// The system tables store names in blank-padded CHAR columns; with the padding left on, a key name
// would not equal the column names in columns_.
std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Size is the length for text (at least 1), the number of decimals for ftBCD and 0 for the rest.
// An unknown type raises, so a column is not dropped silently.
TFieldType fieldTypeOf(const TIBXSQLVAR& var, int& size) {
  size = 0;
  switch (var.SQLType()) {
    case SQL_TEXT:
    case SQL_VARYING: size = std::max(var.Size(), 1); return ftString;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (var.Scale() == 0)
        return var.SQLType() == SQL_SHORT ? ftSmallint : var.SQLType() == SQL_LONG ? ftInteger : ftLargeint;
      // Scale is a negative power of ten: NUMERIC(9,2) has scale -2 and becomes ftBCD with size 2.
      // Currency holds four decimals, so a scale of -6 goes to ftFloat instead.
      if (var.Scale() >= -4) {
        size = -var.Scale();
        return ftBCD;
      }
      return ftFloat;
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
  // The field's type picks the storage form, not the column's. Values are copied with memcpy
  // because the slot follows a one-byte null flag and need not be aligned.
  const int bytes = field->DataSize();
  switch (field->DataType()) {
    case ftString: {
      const std::string text = var.AsString();
      // The slot is cleared first and at most bytes - 1 characters are copied, so a terminating
      // zero remains: a DataSize of 11 keeps 10 characters.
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
      // True is stored as a 16-bit -1, with all bits set, and false as 0.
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
      selectSQL_(new TStringList),
      insertSQL_(new TStringList),
      modifySQL_(new TStringList),
      deleteSQL_(new TStringList),
      select_(new TIBSQL) {}

TIBCustomDataSet::~TIBCustomDataSet() {
  try {
    // Closing an open dataset still uses select_, so it has to come before the deletes below.
    Close();
  } catch (...) {
    // A destructor cannot report a failed close.
  }
  delete select_;
  delete selectSQL_;
  delete insertSQL_;
  delete modifySQL_;
  delete deleteSQL_;
}

void TIBCustomDataSet::SetDatabase(TIBDatabase* Value) {
  if (database_ == Value) return;
  // An open dataset holds rows and a statement of the old database, so the change is refused until
  // it is closed.
  CheckInactive();
  database_ = Value;
  select_->SetDatabase(Value);
  if (Value) {
    Value->FreeNotification(this);
    // The database's default transaction is taken only when none was assigned, so an explicit
    // choice made earlier stays.
    if (!transaction_ && Value->DefaultTransaction()) SetTransaction(Value->DefaultTransaction());
  }
}

void TIBCustomDataSet::SetSelectSQL(TStrings* Value) {
  if (Active()) Close();
  selectSQL_->Assign(Value);
}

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
  if (AComponent == database_ || AComponent == transaction_) {
    // Closing comes before the pointers are cleared, while the dataset still knows its database
    // and transaction.
    if (Active()) Close();
    if (AComponent == database_) database_ = nullptr;
    if (AComponent == transaction_) transaction_ = nullptr;
  }
}

void TIBCustomDataSet::defineFields() {
  FieldDefs()->Clear();
  // Field numbers start at 1, so entry 0 is a filler and select column i lands at columns_[i + 1].
  columns_.assign(1, std::string());
  tableName_.clear();
  for (int i = 0; i < select_->FieldCount(); ++i) {
    const TIBXSQLVAR& var = *select_->Fields(i);
    int size;
    const TFieldType type = fieldTypeOf(var, size);
    FieldDefs()->Add(var.Name(), type, size);
    // The first relation name found becomes the table for edits. For a join selecting C.ID, C.NAME
    // and R.TITLE the map is "", "ID", "NAME", "": TITLE belongs to another relation and is left
    // out of built statements.
    if (tableName_.empty()) tableName_ = var.RelationName();
    columns_.push_back(var.RelationName() == tableName_ ? var.SQLName() : std::string());
  }
}

void TIBCustomDataSet::InternalOpen() {
  if (!database_) throw EIBError("Database not assigned");
  if (!transaction_) throw EIBError("Transaction not assigned");
  const std::string text = selectSQL_->Text();
  // The replaced ORDER BY goes only into the prepared text; selectSQL_ keeps what the application
  // set, so clearing orderFields_ brings the original order back.
  select_->SQL()->SetText(orderFields_.empty() ? text : ReplaceOrderBy(text, orderFields_));
  select_->Prepare();
  // The statement type is known only after Prepare. A stored procedure is accepted because it can
  // answer one row of output values.
  if (select_->SQLType() != SQLSelect && select_->SQLType() != SQLSelectForUpdate &&
      select_->SQLType() != SQLExecProcedure)
    throw EIBError("The statement of " + Name() + " does not return rows");
  // Parameters are set after Prepare and before the statement runs.
  SetParamsFromCursor();
  if (DefaultFields() || Fields()->Count() == 0 || FieldDefs()->Count() == 0) defineFields();
  // The table's key may have changed since the last open, so the next built update or delete reads
  // it again.
  keysRead_ = false;
  TRowStoreDataSet::InternalOpen();
}

// Executes the prepared select with the parameters already set, and replaces the stored rows only
// once every row has been read.
void TIBCustomDataSet::LoadRows() {
  select_->ExecQuery();
  std::vector<TField*> fields;
  // Columns are matched to fields by name once, before the loop; a column without a field gives a
  // null pointer and is skipped for each row.
  for (int i = 0; i < select_->FieldCount(); ++i) fields.push_back(FindField(select_->Fields(i)->Name()));
  std::vector<TStoredRowPtr> rows;
  while (!select_->Eof()) {
    TStoredRowPtr row = NewRow();
    for (int i = 0; i < select_->FieldCount(); ++i) {
      TField* field = fields[std::size_t(i)];
      const TIBXSQLVAR& var = *select_->Fields(i);
      // A null column leaves its slot as NewRow made it, with the flag below not set.
      if (!field || field->FieldNo() <= 0 || var.IsNull()) continue;
      std::uint8_t* slot = row->Image.data() + FieldOffset(field->FieldNo());
      // The first byte of a slot marks that a value is present; the value itself starts one byte
      // later.
      slot[0] = 1;
      // Blob contents have no fixed size, so they are kept beside the image, indexed by field
      // number.
      if (field->IsBlob()) row->Blobs[std::size_t(field->FieldNo())] = var.AsString();
      else storeValue(var, field, slot + 1);
    }
    rows.push_back(std::move(row));
    // A procedure run this way answers a single row, so there is nothing more to fetch.
    if (select_->SQLType() == SQLExecProcedure) break;
    select_->Next();
  }
  // The rows are all in memory now, so the cursor need not stay open while the dataset is browsed.
  select_->Close();
  SetRows(std::move(rows));
}

void TIBCustomDataSet::InternalRefresh() {
  const int position = cursorPosition();
  SetParamsFromCursor();
  LoadRows();
  // If fewer rows came back, the cursor goes to the last one: position 7 with 5 rows left becomes
  // min(7, 4) = 4, and no rows give -1.
  setCursorPosition(std::min(position, int(Rows().size()) - 1));
}

void TIBCustomDataSet::InternalClose() {
  select_->Close();
  TRowStoreDataSet::InternalClose();
}

// Answers the primary key columns of tableName_ in key order. A table without a primary key gives
// an empty list, which is remembered too, so the system tables are asked once per open.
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

// Builds INSERT ('I'), UPDATE ('U') or DELETE ('D') for the select's table:
// new values as :FIELD, old ones (in the key) as :OLD_FIELD.
std::string TIBCustomDataSet::buildStatement(char Kind) {
  // For a table EMP with key ID and a field NAME, 'U' gives, quoting aside, UPDATE EMP SET ID =
  // :ID, NAME = :NAME WHERE ID = :OLD_ID. The names after the colons are what bindChangeParams
  // looks up.
  if (tableName_.empty()) throw EIBError(Name() + " cannot be changed: its statement reads no table");
  std::string where;
  if (Kind != 'I') {
    std::vector<std::string> keys = keyColumns();
    // Without a primary key the row is identified by the old values of all its table columns
    // except blobs.
    if (keys.empty())
      for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields()->Fields(i);
        if (f->FieldNo() > 0 && !f->IsBlob() && !columns_[std::size_t(f->FieldNo())].empty())
          keys.push_back(columns_[std::size_t(f->FieldNo())]);
      }
    for (const std::string& key : keys) {
      TField* f = nullptr;
      for (int i = 0; i < FieldCount() && !f; ++i)
        if (Fields()->Fields(i)->FieldNo() > 0 && columns_[std::size_t(Fields()->Fields(i)->FieldNo())] == key)
          f = Fields()->Fields(i);
      // Without the key's old value the condition could not single out the record, so the change
      // is refused.
      if (!f) throw EIBError(Name() + " cannot be changed: its statement does not read key column " + key);
      where += (where.empty() ? " WHERE " : " AND ") + QuotedIdentifier(key) +
               (f->OldValue().isNull() ? " IS NULL" : " = :" + QuotedIdentifier("OLD_" + f->FieldName()));
    }
  }
  if (Kind == 'D') return "DELETE FROM " + QuotedIdentifier(tableName_) + where;
  std::string names, values, sets;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    // Calculated fields have no field number, and computed or joined columns have an empty name
    // here; neither can be written.
    if (f->FieldNo() <= 0 || columns_[std::size_t(f->FieldNo())].empty()) continue;
    const std::string column = QuotedIdentifier(columns_[std::size_t(f->FieldNo())]);
    // The parameter takes the field's name and not the column's: NAME selected as N gives NAME =
    // :N, which FindField can resolve.
    const std::string param = ":" + QuotedIdentifier(f->FieldName());
    names += (names.empty() ? "" : ", ") + column;
    values += (values.empty() ? "" : ", ") + param;
    // Key columns are set as well, so an edited key works: SET takes the new value while WHERE
    // still looks for the old one.
    sets += (sets.empty() ? "" : ", ") + column + " = " + param;
  }
  if (Kind == 'I') return "INSERT INTO " + QuotedIdentifier(tableName_) + " (" + names + ") VALUES (" + values + ")";
  return "UPDATE " + QuotedIdentifier(tableName_) + " SET " + sets + where;
}

// Fills each parameter from the current record: OLD_X takes the value field X had before the edit,
// X its present one. Given statements follow the same naming as built ones.
void TIBCustomDataSet::bindChangeParams(TIBSQL& Statement) {
  TIBXSQLDA* params = Statement.Params();
  for (int i = 0; i < params->Count(); ++i) {
    TIBXSQLVAR* param = params->Vars(i);
    std::string name = param->Name();
    // The length test keeps a parameter named just OLD_ from turning into an empty field name.
    const bool old = name.size() > 4 && (name.compare(0, 4, "OLD_") == 0 || name.compare(0, 4, "old_") == 0);
    if (old) name.erase(0, 4);
    TField* field = FindField(name);
    if (!field) throw EIBError("Parameter " + param->Name() + " names no field of " + Name());
    param->SetAsVariant(old ? field->OldValue() : field->Value());
  }
}

void TIBCustomDataSet::applyChange(TStringList* Given, char Kind) {
  TIBSQL statement;
  statement.SetDatabase(database_);
  statement.SetTransaction(transaction_);
  statement.SQL()->SetText(Given->Count() ? Given->Text() : buildStatement(Kind));
  bindChangeParams(statement);
  statement.ExecQuery();
  // Only built updates and deletes are checked, since their condition names one existing record. A
  // given statement may call a procedure, where a count of zero need not mean a lost record.
  if (Kind != 'I' && !Given->Count() && statement.RowsAffected() == 0)
    throw EIBError("Record not found: another user changed or deleted it");
}

void TIBCustomDataSet::InternalPost() {
  TDataSet::InternalPost();
  // The server takes the change first, so a refused one leaves the rows as they were.
  if (State() == dsInsert) applyChange(insertSQL_, 'I');
  else applyChange(modifySQL_, 'U');
  TRowStoreDataSet::InternalPost();
}

void TIBCustomDataSet::InternalDelete() {
  // As with posting, a refused delete raises here, before the stored row is removed.
  applyChange(deleteSQL_, 'D');
  TRowStoreDataSet::InternalDelete();
}

bool TIBCustomDataSet::LocateNext(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  const std::vector<TField*> keys = GetFieldList(KeyFields);
  // The search moves the real cursor, so the starting place is kept to return to when nothing
  // matches.
  TBookmark start = GetBookmark();
  DisableControls();
  bool found = false;
  try {
    // Moving on before the first test keeps the current record from matching itself, so repeated
    // calls walk through the matches.
    for (Next(); !Eof(); Next())
      if (RecordMatches(keys, KeyValues, Options)) {
        found = true;
        break;
      }
    if (!found) GotoBookmark(start);
  } catch (...) {
    // DisableControls must be undone on this path too, or the attached controls would stay frozen.
    EnableControls();
    throw;
  }
  EnableControls();
  return found;
}

// ---- TIBDataSet -----------------------------------------------------------------

void TIBDataSet::SetOrderFields(const std::string& Value) {
  if (orderFields_ == Value) return;
  // The order is applied only while opening, so an open dataset has to be closed and opened again
  // to show it.
  const bool wasActive = Active();
  if (wasActive) Close();
  orderFields_ = Value;
  if (wasActive) Open();
}

// ---- TIBQuery -------------------------------------------------------------------

TIBQuery::TIBQuery(TComponent* AOwner) : TIBCustomDataSet(AOwner), params_(new TParams(this)) {}

TIBQuery::~TIBQuery() { delete params_; }

TParams* TIBQuery::Params() {
  const std::string text = SQL()->Text();
  // Changes to SQL are noticed here, by comparing the text, so parameters must be reached through
  // this method to match the current statement.
  if (text == paramsText_) return params_;
  std::vector<std::string> names;
  PreprocessSQL(text, names);
  // The new set is built aside and then assigned, so values can be carried over from the old one
  // and params_ stays the same object for callers that hold it.
  TParams fresh;
  // A name used twice, as in A = :X OR B = :X, gets one parameter.
  for (const std::string& name : names)
    if (!fresh.FindParam(name)) fresh.CreateParam(ftUnknown, name, ptInput);
  fresh.AssignValues(params_);
  params_->Assign(&fresh);
  paramsText_ = text;
  return params_;
}

// Copies the TParams values into the prepared statement by name, so one parameter serves each
// place where its name appears. A statement parameter with no counterpart is left alone.
void TIBQuery::SetParamsFromCursor() {
  TParams* params = Params();
  TIBXSQLDA* vars = QSelect()->Params();
  for (int i = 0; i < vars->Count(); ++i) {
    TParam* param = params->FindParam(vars->Vars(i)->Name());
    if (!param) continue;
    if (param->DataType() == ftBlob || param->DataType() == ftMemo) vars->Vars(i)->SetAsString(param->AsBlob());
    else vars->Vars(i)->SetAsVariant(param->Value());
  }
}

void TIBQuery::ExecSQL() {
  // The statement is shared with the open dataset, and its text is about to be replaced.
  CheckInactive();
  TIBSQL* statement = QSelect();
  statement->SQL()->SetText(SQL()->Text());
  // The statement's parameters are matched after Prepare, in the same order of steps as when
  // opening.
  statement->Prepare();
  SetParamsFromCursor();
  statement->ExecQuery();
  statement->Close();
}
