/*
 * Datasets that run SQL through a connection, hold the returned rows in memory and write edits
 * back as statements. Opening goes from openResult, which has its own form for stored procedures
 * and metadata, to InternalOpen, which derives field definitions from the result, and then to
 * LoadRows, which turns the held result into stored rows. The editable branch makes each posted or
 * deleted row an update that is either sent at once or kept in pending_ until ApplyUpdates.
 * tableName_ links reading and writing: it is taken from the select text, and while it is empty
 * the dataset cannot be modified.
 */
#include "platform/db/multi/zdataset.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/index_defs.h"
#include "platform/db/multi/sql_bind.h"
#include "platform/db/multi/sql_text.h"
#include "platform/db/multi/zconnection.h"
#include "platform/db/multi/zsqlupdate.h"
#include "platform/db/params.h"
#include "platform/rtl/utf8.h"

namespace {
// Names are matched to enum values by position, so an entry added or moved here has to follow the
// order of the enum.
constexpr const char* metadataTypeNames[] = {
    "mdProcedures",     "mdProcedureColumns", "mdTables",           "mdSchemas",         "mdCatalogs",
    "mdTableTypes",     "mdColumns",          "mdColumnPrivileges", "mdTablePrivileges", "mdBestRowIdentifier",
    "mdVersionColumns", "mdPrimaryKeys",      "mdImportedKeys",     "mdExportedKeys",    "mdCrossReference",
    "mdTypeInfo",       "mdIndexInfo",        "mdSequences",        "mdUserDefinedTypes"};
constexpr const char* updateModeNames[] = {"umUpdateChanged", "umUpdateAll"};
constexpr const char* whereModeNames[] = {"wmWhereKeyOnly", "wmWhereAll"};
constexpr TTypeInfo dataSetParam{tkClass, "TDataSet"};
// pfVar marks UpdateAction as passed by reference: the handler's answer comes back through it to
// applyUpdate.
constexpr TParamInfo updateRecordParams[] = {{0, "DataSet", "TDataSet", &dataSetParam},
                                             {0, "UpdateKind", "TUpdateKind", &TI_TUpdateKind},
                                             {pfVar, "UpdateAction", "TUpdateAction", &TI_TUpdateAction}};
// The index that IndexFieldNames orders by.
constexpr const char* sortIndexName = "ZIndexFieldNames";
// Texts of unknown length get room to grow when edited.
constexpr int minimumTextSize = 255;
}  // namespace

constinit const TTypeInfo TI_TZMetadataType = EnumTypeInfo("TZMetadataType", metadataTypeNames);
constinit const TTypeInfo TI_TZUpdateMode = EnumTypeInfo("TZUpdateMode", updateModeNames);
constinit const TTypeInfo TI_TZWhereMode = EnumTypeInfo("TZWhereMode", whereModeNames);
constinit const TTypeInfo TI_TUpdateRecordEvent =
    MethodTypeInfo("TUpdateRecordEvent", mkProcedure, updateRecordParams);

VELKO_CLASS_DEFINE(TZAbstractRODataset, TCustomBufDataset, nullptr)
VELKO_CLASS_DEFINE(TZAbstractDataset, TZAbstractRODataset, nullptr)
VELKO_CLASS_DEFINE(TZQuery, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZReadOnlyQuery, TZAbstractRODataset, nullptr)
VELKO_CLASS_DEFINE(TZTable, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZStoredProc, TZAbstractDataset, nullptr)
VELKO_CLASS_DEFINE(TZSQLMetadata, TZAbstractRODataset, nullptr)

VELKO_PUBLISH(TZAbstractRODataset) {
  P.Property("Connection", ClassTypeInfo(TZAbstractConnection::StaticClass()), &TZAbstractRODataset::Connection,
             &TZAbstractRODataset::SetConnection);
  P.Property("SQL", ClassTypeInfo(TStringList::StaticClass()), &TZAbstractRODataset::SQL,
             &TZAbstractRODataset::SetSQL);
  P.Property("Params", ClassTypeInfo(TParams::StaticClass()), &TZAbstractRODataset::Params,
             &TZAbstractRODataset::SetParams);
  P.Field("ParamCheck", &TI_Boolean, &TZAbstractRODataset::ParamCheck).Default = 1;
  P.Property("ReadOnly", &TI_Boolean, &TZAbstractRODataset::ReadOnly, &TZAbstractRODataset::SetReadOnly).Default = 0;
  P.Property("IndexFieldNames", &TI_AnsiString, &TZAbstractRODataset::IndexFieldNames,
             &TZAbstractRODataset::SetIndexFieldNames);
}
VELKO_PUBLISH(TZAbstractDataset) {
  P.Property("CachedUpdates", &TI_Boolean, &TZAbstractDataset::CachedUpdates, &TZAbstractDataset::SetCachedUpdates)
      .Default = 0;
  P.Field("UpdateMode", &TI_TZUpdateMode, &TZAbstractDataset::UpdateMode).Default = umUpdateChanged;
  P.Field("WhereMode", &TI_TZWhereMode, &TZAbstractDataset::WhereMode).Default = wmWhereKeyOnly;
  P.Event("OnUpdateRecord", &TZAbstractDataset::OnUpdateRecord);
  P.Property("UpdateObject", ClassTypeInfo(TZUpdateSQL::StaticClass()), &TZAbstractDataset::UpdateObject,
             &TZAbstractDataset::SetUpdateObject);
}
VELKO_PUBLISH(TZQuery) {}
VELKO_PUBLISH(TZReadOnlyQuery) {}
VELKO_PUBLISH(TZTable) { P.Field("TableName", &TI_AnsiString, &TZTable::TableName); }
VELKO_PUBLISH(TZSQLMetadata) {
  P.Field("MetadataType", &TI_TZMetadataType, &TZSQLMetadata::MetadataType).Default = mdTables;
  P.Field("TableName", &TI_AnsiString, &TZSQLMetadata::TableName);
  P.Field("ColumnName", &TI_AnsiString, &TZSQLMetadata::ColumnName);
  P.Field("ProcedureName", &TI_AnsiString, &TZSQLMetadata::ProcedureName);
}
VELKO_PUBLISH(TZStoredProc) {
  P.Property("StoredProcName", &TI_AnsiString, &TZStoredProc::StoredProcName, &TZStoredProc::SetStoredProcName);
}

// ---- TZAbstractRODataset

TZAbstractRODataset::TZAbstractRODataset(TComponent* AOwner)
    : TCustomBufDataset(AOwner), sql_(new TStringList), params_(new TParams(this)) {}

TZAbstractRODataset::~TZAbstractRODataset() {
  Close();
  SetConnection(nullptr);
  delete params_;
  delete sql_;
}

// Closes the dataset while the old connection is still set, then leaves that connection and joins
// the new one.
void TZAbstractRODataset::SetConnection(TZAbstractConnection* Value) {
  if (Value == connection_) return;
  if (Active()) Close();
  if (connection_) {
    connection_->UnregisterDataSet(this);
    connection_->RemoveFreeNotification(this);
  }
  connection_ = Value;
  if (connection_) {
    connection_->RegisterDataSet(this);
    connection_->FreeNotification(this);
  }
}

void TZAbstractRODataset::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomBufDataset::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == connection_) {
    if (Active()) Close();
    connection_ = nullptr;
  }
}

void TZAbstractRODataset::SetSQL(TStringList* Value) {
  if (Active()) Close();
  sql_->Assign(Value);
}

// Drops line breaks at the end, so trailing blank lines do not count as changed text in
// syncParams.
std::string TZAbstractRODataset::sqlText() const {
  std::string text = sql_->Text();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Rebuilds the params when the SQL text differs from the one they were built from. Values are
// carried over by name: going from ":a, :b" to ":b, :c" drops a, keeps b with its value and adds a
// new c. A name used twice gets one param. With ParamCheck off the list is left as it is.
void TZAbstractRODataset::syncParams() {
  std::string text = sqlText();
  if (!ParamCheck || text == paramsText_) return;
  paramsText_ = text;
  TParams kept;
  kept.Assign(params_);
  params_->Clear();
  for (const std::string& name : SplitSqlParams(text).Names) {
    if (params_->FindParam(name)) continue;
    TParam* p = params_->CreateParam(ftUnknown, name, ptInput);
    if (TParam* old = kept.FindParam(name)) p->Assign(old);
  }
}

TParams* TZAbstractRODataset::Params() {
  syncParams();
  return params_;
}

void TZAbstractRODataset::SetParams(TParams* Value) { Params()->AssignValues(Value); }

TParam* TZAbstractRODataset::ParamByName(const std::string& Value) { return Params()->ParamByName(Value); }

void TZAbstractRODataset::Prepare() {
  syncParams();
  prepared_ = true;
}

TSqlSession& TZAbstractRODataset::session() {
  if (!connection_) DatabaseError("Database connection component is not assigned", this);
  return connection_->Session();
}

TSqlResult TZAbstractRODataset::execute(const std::string& Sql) {
  TSqlSession& s = session();
  // With ParamCheck off the text is passed on unchanged and without values, so a colon in it is
  // not taken as a param marker here.
  if (!ParamCheck) return s.Execute(Sql, {});
  syncParams();
  return ExecuteBound(s, Sql, *params_);
}

void TZAbstractRODataset::ExecSQL() {
  if (Active()) Close();
  rowsAffected_ = int(execute(sqlText()).RowsAffected);
}

TSqlResult TZAbstractRODataset::openResult() {
  std::string sql = SelectSql();
  if (sql.empty()) DatabaseError("SQL statement is empty", this);
  TSqlResult result = execute(sql);
  tableName_ = SelectTableName(sql);
  return result;
}

// The steps build on each other: the fetched columns give the field definitions, and the sort
// index names those fields, so both come before the inherited open. A statement that returns no
// columns, such as a plain UPDATE, has already run by the time it is refused here.
void TZAbstractRODataset::InternalOpen() {
  fetched_ = openResult();
  if (fetched_.Columns.empty()) DatabaseError("Can not open a Resultset", this);
  rowsAffected_ = int(fetched_.Rows.size());
  defineFields(fetched_);
  applyIndexFieldNames();
  TCustomBufDataset::InternalOpen();
}

void TZAbstractRODataset::defineFields(const TSqlResult& Result) {
  FieldDefs()->Clear();
  for (std::size_t c = 0; c < Result.Columns.size(); ++c) {
    const TSqlColumn& column = Result.Columns[c];
    switch (column.Kind) {
      case TSqlColumnKind::Integer: FieldDefs()->Add(column.Name, ftLargeint); break;
      case TSqlColumnKind::Float: FieldDefs()->Add(column.Name, ftFloat); break;
      case TSqlColumnKind::Boolean: FieldDefs()->Add(column.Name, ftBoolean); break;
      case TSqlColumnKind::Blob: FieldDefs()->Add(column.Name, ftBlob); break;
      case TSqlColumnKind::Text: {
        // The longest fetched value sets the size in bytes, with 255 as the floor: a longest value
        // of 40 gives 255, one of 300 gives 300.
        std::size_t longest = 0;
        for (const auto& row : Result.Rows)
          if (row[c].isString()) longest = std::max(longest, row[c].toString().size());
        FieldDefs()->Add(column.Name, ftString, std::max(int(longest), minimumTextSize));
      }
    }
  }
}

namespace {

template <class T>
void putNumber(std::uint8_t* Slot, T Value) {
  std::memcpy(Slot, &Value, sizeof Value);
}

// Writes a fetched value into a row in the field's storage form.
void storeValue(TField* Field, const Variant& Value, TStoredRow& Row, std::uint8_t* Slot) {
  // Null leaves the slot untouched, so the row keeps the state NewRow gave it. Otherwise the first
  // byte of the slot is set to 1 to mark a value, and the data follows from the second byte.
  if (Value.isNull()) return;
  if (Field->IsBlob()) {
    Row.Blobs[std::size_t(Field->FieldNo())] = Value.toString();
    Slot[0] = 1;
    return;
  }
  std::uint8_t* data = Slot + 1;
  switch (Field->DataType()) {
    case ftString:
    case ftFixedChar: {
      std::string text = Value.toString();
      // Cuts the text to the field size in bytes and adds a zero byte: with size 5, "abcdefg" is
      // stored as "abcde" and uses seven bytes of the slot, flag included.
      std::size_t n = std::min(text.size(), std::size_t(Field->Size()));
      std::memcpy(data, text.data(), n);
      data[n] = 0;
      break;
    }
    case ftSmallint: putNumber(data, std::int16_t(Value.toInt64())); break;
    case ftWord: putNumber(data, std::uint16_t(Value.toInt64())); break;
    case ftInteger:
    case ftAutoInc: putNumber(data, std::int32_t(Value.toInt64())); break;
    case ftLargeint: putNumber(data, std::int64_t(Value.toInt64())); break;
    case ftFloat:
    case ftCurrency: putNumber(data, Value.toDouble()); break;
    case ftBoolean: putNumber(data, std::int16_t(Value.toBool() ? -1 : 0)); break;
    default:
      DatabaseErrorFmt("Field \"%s\" of type %s cannot hold a fetched value",
                       {Field->FieldName(), GetEnumName(&TI_TFieldType, Field->DataType())});
  }
  Slot[0] = 1;
}

}  // namespace

void TZAbstractRODataset::LoadRows() {
  TCustomBufDataset::LoadRows();
  // The result is moved out to avoid a copy, and fetched_ is then given a fresh value, since a
  // moved-from object has no guaranteed contents.
  TSqlResult result = std::move(fetched_);
  fetched_ = TSqlResult();
  std::vector<TField*> fields;
  // One entry per column, in column order, so it can be indexed alongside the row values. Null
  // marks a column with no stored field, whose values are dropped.
  for (const TSqlColumn& column : result.Columns) {
    TField* f = FindField(column.Name);
    fields.push_back(f && f->FieldNo() > 0 ? f : nullptr);
  }
  std::vector<TStoredRowPtr> rows;
  rows.reserve(result.Rows.size());
  for (const std::vector<Variant>& values : result.Rows) {
    TStoredRowPtr row = NewRow();
    for (std::size_t c = 0; c < fields.size(); ++c)
      if (fields[c]) storeValue(fields[c], values[c], *row, row->Image.data() + FieldOffset(fields[c]->FieldNo()));
    rows.push_back(std::move(row));
  }
  TakeLoadedRows(std::move(rows));
}


bool TZAbstractRODataset::GetCanModify() { return !readOnly_ && !tableName_.empty(); }

namespace {

// "name DESC; id" -> fields "name;id", descending "name".
void splitOrder(const std::string& Value, std::string& Fields, std::string& DescFields) {
  std::string item;
  // Splits one item into words, with the added blank closing the last one. A direction counts only
  // after another word, so a lone "desc" is a field name. The remaining words are rejoined with
  // single blanks: "unit price desc" gives the field "unit price", descending. An item without
  // words is skipped, so a trailing semicolon adds nothing.
  auto take = [&] {
    std::vector<std::string> words;
    std::string word;
    for (char c : item + " ") {
      if (c == ' ' || c == '\t') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    item.clear();
    if (words.empty()) return;
    std::string last = words.size() > 1 ? UTF8LowerCase(words.back()) : std::string();
    bool descending = last == "desc" || last == "descending";
    if (descending || last == "asc" || last == "ascending") words.pop_back();
    std::string name;
    for (const std::string& w : words) name += (name.empty() ? "" : " ") + w;
    Fields += (Fields.empty() ? "" : ";") + name;
    if (descending) DescFields += (DescFields.empty() ? "" : ";") + name;
  };
  for (char c : Value) {
    if (c == ';' || c == ',') take();
    else item += c;
  }
  take();
}

}  // namespace

// Applies the new order at once and goes back to the previous one if that raises, for instance on
// a field name the open dataset lacks. The exception still reaches the caller.
void TZAbstractRODataset::SetIndexFieldNames(const std::string& Value) {
  std::string previous = zIndexFieldNames_;
  zIndexFieldNames_ = Value;
  try {
    applyIndexFieldNames();
  } catch (...) {
    zIndexFieldNames_ = previous;
    applyIndexFieldNames();
    throw;
  }
}

// An empty list drops the index in use. Otherwise one definition under a fixed name is created or
// rewritten, so repeated changes do not pile up definitions.
void TZAbstractRODataset::applyIndexFieldNames() {
  std::string fields, descFields;
  splitOrder(zIndexFieldNames_, fields, descFields);
  if (fields.empty()) {
    if (!IndexName().empty()) SetIndexName(std::string());
    return;
  }
  TIndexDef* def = nullptr;
  for (int i = 0; i < IndexDefs()->Count(); ++i)
    if (IndexDefs()->Items(i)->Name() == sortIndexName) def = IndexDefs()->Items(i);
  if (!def) def = IndexDefs()->Add(sortIndexName, fields, {});
  def->SetFields(fields);
  def->SetDescFields(descFields);
  // Ordering an open dataset checks the names; a closed one checks them on opening.
  SetIndexName(sortIndexName);
}

// ---- TZAbstractDataset

namespace {
// Two nulls are equal and a null differs from any value. Types must match before the texts are
// compared, so the number 1 and the string "1" count as different.
bool sameValue(const Variant& A, const Variant& B) {
  if (A.isNull() || B.isNull()) return A.isNull() == B.isNull();
  return A.type() == B.type() && A.toString() == B.toString();
}

bool isPlainName(const std::string& Name) {
  return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
}
}  // namespace

// Turning caching off first sends the waiting changes. If ApplyUpdates raises, the flag is not
// reached and caching stays on with the changes still waiting.
void TZAbstractDataset::SetCachedUpdates(bool Value) {
  if (Value == cachedUpdates_) return;
  if (!Value && Active() && UpdatesPending()) ApplyUpdates();
  cachedUpdates_ = Value;
}

// The two objects point at each other, so the old pair is undone before the new one is made. The
// old object's link is cleared only if it still names this dataset.
void TZAbstractDataset::SetUpdateObject(TZUpdateSQL* Value) {
  if (Value == updateObject_) return;
  if (updateObject_) {
    updateObject_->RemoveFreeNotification(this);
    if (updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  }
  updateObject_ = Value;
  if (updateObject_) {
    updateObject_->FreeNotification(this);
    updateObject_->SetDataSet(this);
  }
}

void TZAbstractDataset::Notification(TComponent* AComponent, TOperation Operation) {
  TZAbstractRODataset::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == updateObject_) updateObject_ = nullptr;
}

// Runs the update object's text for this kind of change, statement by statement. A name is looked
// up as a field first and then among the object's own params. For a field "id", ":id" reads the
// new row and ":OLD_id" the original; an insert has no original, so there both read the new row.
void TZAbstractDataset::runUpdateObject(const TPendingUpdate& Update) {
  TParams* own = updateObject_->Params();
  auto valueOf = [&](const std::string& Name) {
    bool old = Name.size() > 4 && UTF8LowerCase(Name.substr(0, 4)) == "old_";
    TField* f = FindField(old ? std::string_view(Name).substr(4) : std::string_view(Name));
    if (!f || f->FieldNo() <= 0) return own->ParamByName(Name)->Value();
    return RowFieldValue(old && Update.Original ? *Update.Original : *Update.Row, f);
  };
  for (const std::string& statement : SplitSqlScript(updateObject_->SQLFor(Update.Kind), TSqlScriptEnd::Delimiter))
    ExecuteBound(session(), statement, valueOf);
}

void TZAbstractDataset::InternalClose() {
  pending_.clear();
  TZAbstractRODataset::InternalClose();
}

void TZAbstractDataset::RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) {
  if (!cachedUpdates_) {
    // The server takes the change first: a refused one leaves the record in edit.
    applyUpdate({Previous ? ukModify : ukInsert, Row, Previous});
    TZAbstractRODataset::RowPosted(Row, Previous);
    Row->Status = usUnmodified;
    Row->Original.reset();
    Row->LogOrder = -1;
    return;
  }
  TZAbstractRODataset::RowPosted(Row, Previous);
  // A row that is already logged is found through its previous version, and its entry takes the
  // new one while keeping kind and original. An insert edited twice is still one INSERT with the
  // last values, and a changed row still carries the first server values for its WHERE.
  auto logged = std::find_if(pending_.begin(), pending_.end(),
                             [&](const TPendingUpdate& u) { return Previous && u.Row == Previous; });
  if (logged != pending_.end()) logged->Row = Row;
  else pending_.push_back({Previous ? ukModify : ukInsert, Row, Previous});
}

void TZAbstractDataset::RowDeleting(const TStoredRowPtr& Row) {
  if (!cachedUpdates_) {
    // A delete passes the row as its own original, since writeUpdate builds the WHERE from
    // Original.
    applyUpdate({ukDelete, Row, Row});
    TZAbstractRODataset::RowDeleting(Row);
    MergeChangeLog();
    return;
  }
  // A row inserted and deleted before applying needs no statement, so its entry goes. A modified
  // row's entry becomes a delete and keeps its original, because the server still has those
  // values.
  auto logged = std::find_if(pending_.begin(), pending_.end(), [&](const TPendingUpdate& u) { return u.Row == Row; });
  if (logged == pending_.end()) {
    pending_.push_back({ukDelete, Row, Row});
  } else if (logged->Kind == ukInsert) {
    pending_.erase(logged);
  } else {
    logged->Kind = ukDelete;
  }
  TZAbstractRODataset::RowDeleting(Row);
}

// Sends the pending changes in the order they were logged. A transaction is started, committed and
// rolled back here only when none was open; otherwise that is left to whoever opened it. The log
// is cleared after the last change has gone through, so when a handler aborts or a statement
// raises, the changes stay pending and can be applied again.
void TZAbstractDataset::ApplyUpdates() {
  CheckBrowseMode();
  if (pending_.empty()) return;
  TZAbstractConnection* connection = Connection();
  if (!connection) DatabaseError("Database connection component is not assigned", this);
  bool ownTransaction = !connection->InTransaction();
  if (ownTransaction) connection->StartTransaction();
  try {
    for (const TPendingUpdate& update : pending_)
      if (!applyUpdate(update)) {
        if (ownTransaction) connection->Rollback();
        return;
      }
  } catch (...) {
    if (ownTransaction) connection->Rollback();
    throw;
  }
  if (ownTransaction) connection->Commit();
  clearChangeLog();
}

void TZAbstractDataset::CommitUpdates() {
  CheckBrowseMode();
  clearChangeLog();
}

void TZAbstractDataset::clearChangeLog() {
  pending_.clear();
  MergeChangeLog();
}

void TZAbstractDataset::CancelUpdates() {
  pending_.clear();
  TZAbstractRODataset::CancelUpdates();
}

void TZAbstractDataset::RevertRecord() {
  CheckBrowseMode();
  if (!Active() || IsEmpty()) return;
  UpdateCursorPos();
  int position = cursorPosition();
  if (position < 0 || position >= int(view().size())) return;
  TStoredRowPtr row = view()[std::size_t(position)];
  auto logged = std::find_if(pending_.begin(), pending_.end(), [&](const TPendingUpdate& u) { return u.Row == row; });
  if (logged == pending_.end()) return;
  if (logged->Kind == ukInsert) {
    // Deleting a row that was only inserted here drops it and its change.
    Delete();
    return;
  }
  // The row takes back the values the server has; the buffered dataset keeps
  // the same row object, so the change is undone in place.
  row->Image = logged->Original->Image;
  row->Blobs = logged->Original->Blobs;
  row->Status = usUnmodified;
  row->Original.reset();
  row->LogOrder = -1;
  // The entry is erased last because Original is read through it above.
  pending_.erase(logged);
  Resync({});
}

void TZAbstractDataset::EmptyDataSet() {
  CheckBrowseMode();
  DisableControls();
  // The catch block keeps DisableControls and EnableControls paired when a deletion raises.
  try {
    First();
    while (!IsEmpty()) Delete();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TZAbstractDataset::RefreshCurrentRow(bool) {
  CheckBrowseMode();
  Refresh();
}

// Tells the caller whether to go on: false comes only from uaAbort. With no handler the statement
// is written directly. The action starts as uaFail, so a handler that sets nothing raises an
// error; uaApplied and uaSkip write nothing here, and uaRetry has the statement built and run.
bool TZAbstractDataset::applyUpdate(const TPendingUpdate& Update) {
  if (!OnUpdateRecord.Assigned()) {
    writeUpdate(Update);
    return true;
  }
  TUpdateAction action = uaFail;
  OnUpdateRecord(this, Update.Kind, action);
  switch (action) {
    case uaApplied:
    case uaSkip: return true;
    case uaAbort: return false;
    case uaRetry: writeUpdate(Update); return true;
    default: DatabaseError("The update of a record failed", this);
  }
}

// Picks the fields that identify a record in a WHERE clause. In key-only mode these are the
// primary key columns the dataset has as fields. If that gives none, or all fields are asked for,
// every stored field except blobs is used.
std::vector<TField*> TZAbstractDataset::keyFields() {
  std::vector<TField*> keys;
  if (WhereMode == wmWhereKeyOnly)
    for (const std::string& name : session().PrimaryKey(tableName_))
      if (TField* f = FindField(name)) keys.push_back(f);
  if (keys.empty())
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->FieldNo() > 0 && !f->IsBlob()) keys.push_back(f);
    }
  return keys;
}

// Builds and runs one statement for a change. Take a row whose name changed, with id as its key:
// SET gets placeholder 1 with the new name, WHERE gets placeholder 2 with the original id, and
// values holds them in that order. An update object replaces all of this with its own statements.
void TZAbstractDataset::writeUpdate(const TPendingUpdate& Update) {
  if (updateObject_) {
    runUpdateObject(Update);
    return;
  }
  TSqlSession& s = session();
  std::vector<Variant> values;
  // Adding the value and asking for its number in one step keeps the numbering, which starts at 1,
  // in line with values. Calls must follow the order in which the text is built.
  auto placeholder = [&](const Variant& Value) {
    values.push_back(Value);
    return s.Placeholder(int(values.size()));
  };
  std::vector<TField*> dataFields;
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields()->Fields(i)->FieldNo() > 0) dataFields.push_back(Fields()->Fields(i));
  std::string sql;
  if (Update.Kind == ukInsert) {
    std::string names, marks;
    for (TField* f : dataFields) {
      Variant value = RowFieldValue(*Update.Row, f);
      if (value.isNull()) continue;  // the server's default applies
      names += (names.empty() ? "" : ", ") + s.QuoteName(f->FieldName());
      marks += (marks.empty() ? "" : ", ") + placeholder(value);
    }
    sql = names.empty() ? "INSERT INTO " + tableName_ + " DEFAULT VALUES"
                        : "INSERT INTO " + tableName_ + " (" + names + ") VALUES (" + marks + ")";
  } else {
    if (Update.Kind == ukModify) {
      std::string assignments;
      for (TField* f : dataFields) {
        Variant value = RowFieldValue(*Update.Row, f);
        // In umUpdateChanged mode only columns that differ are written, which leaves other users'
        // changes to the remaining columns in place.
        if (UpdateMode == umUpdateChanged && sameValue(value, RowFieldValue(*Update.Original, f))) continue;
        assignments += (assignments.empty() ? "" : ", ") + s.QuoteName(f->FieldName()) + " = " + placeholder(value);
      }
      if (assignments.empty()) return;
      sql = "UPDATE " + tableName_ + " SET " + assignments;
    } else {
      sql = "DELETE FROM " + tableName_;
    }
    std::string where;
    for (TField* f : keyFields()) {
      // The original values are used so that a record is still found after its key was edited. A
      // null needs IS NULL, because in SQL "= NULL" is never true.
      Variant old = RowFieldValue(*Update.Original, f);
      where += (where.empty() ? " WHERE " : " AND ") + s.QuoteName(f->FieldName()) +
               (old.isNull() ? std::string(" IS NULL") : " = " + placeholder(old));
    }
    sql += where;
  }
  TSqlResult result = s.Execute(sql, values);
  // A row that another user changed or removed must not count as written.
  if (Update.Kind != ukInsert && result.RowsAffected == 0)
    DatabaseError("The record was changed or deleted by another user", this);
}

// ---- TZTable

std::string TZTable::SelectSql() {
  if (TableName.empty()) DatabaseError("Table name is not set", this);
  // A name that is not a plain identifier is quoted, so it names a table and nothing more.
  return "SELECT * FROM " + (isPlainName(TableName) ? TableName : session().QuoteName(TableName));
}

// ---- TZStoredProc

void TZStoredProc::SetStoredProcName(const std::string& Value) {
  if (Value == storedProcName_) return;
  if (Active()) Close();
  storedProcName_ = Value;
  described_ = false;
  Params()->Clear();
  // With the connection open the parameters are there at once, for
  // ParamByName; a name the server does not know yet raises at the call.
  if (!Value.empty() && Connection() && Connection()->Connected()) {
    try {
      describe();
    } catch (const EDatabaseError&) {
    }
  }
}

// Asks the server for the procedure's params. Params already in the list stop the lookup, so a
// hand-made list is kept; described_ stops it for a procedure that has none.
void TZStoredProc::describe() {
  if (storedProcName_.empty()) DatabaseError("Stored procedure name is empty", this);
  if (described_ || Params()->Count() > 0) return;
  // Indexed by the value of p.Mode, so the order has to match TSqlParamMode.
  static constexpr TParamType types[] = {ptInput, ptOutput, ptInputOutput, ptResult};
  for (const TSqlProcParam& p : session().ProcedureParams(storedProcName_))
    Params()->CreateParam(ftUnknown, p.Name, types[int(p.Mode)]);
  described_ = true;
}

TSqlResult TZStoredProc::call() {
  describe();
  // Params the script made itself stand for the procedure's own.
  std::vector<TSqlProcParam> params;
  std::vector<Variant> values;
  for (int i = 0; i < Params()->Count(); ++i) {
    TParam* p = Params()->Items(i);
    TSqlParamMode mode = p->ParamType() == ptOutput        ? TSqlParamMode::Out
                         : p->ParamType() == ptInputOutput ? TSqlParamMode::InOut
                         : p->ParamType() == ptResult      ? TSqlParamMode::Result
                                                           : TSqlParamMode::In;
    params.push_back({p->Name(), mode});
    values.push_back(p->Value());
  }
  TSqlResult result = session().CallProcedure(storedProcName_, params, values);
  // The first row carries the outputs in order. With an input a and outputs b and c, a row (5, 7)
  // sets b to 5 and c to 7. A row with fewer values leaves the remaining params unchanged.
  if (!result.Rows.empty()) {
    std::size_t column = 0;
    for (int i = 0; i < Params()->Count() && column < result.Rows[0].size(); ++i)
      if (Params()->Items(i)->ParamType() != ptInput) Params()->Items(i)->SetValue(result.Rows[0][column++]);
  }
  return result;
}

void TZStoredProc::ExecProc() {
  if (Active()) Close();
  call();
}

TSqlResult TZStoredProc::openResult() {
  tableName_.clear();
  return call();
}

// ---- TZSQLMetadata

TSqlResult TZSQLMetadata::openResult() {
  tableName_.clear();
  TSqlCatalogKind kind;
  switch (MetadataType) {
    case mdTables: kind = TSqlCatalogKind::Tables; break;
    case mdColumns: kind = TSqlCatalogKind::Columns; break;
    case mdPrimaryKeys: kind = TSqlCatalogKind::PrimaryKeys; break;
    case mdIndexInfo: kind = TSqlCatalogKind::Indexes; break;
    case mdProcedures: kind = TSqlCatalogKind::Procedures; break;
    default: DatabaseErrorFmt("Metadata type %s is not supported", {GetEnumName(&TI_TZMetadataType, MetadataType)});
  }
  // Columns, primary keys and indexes belong to one table, so they need TableName; for tables and
  // procedures the name may be empty.
  bool perTable = kind != TSqlCatalogKind::Tables && kind != TSqlCatalogKind::Procedures;
  if (perTable && TableName.empty()) DatabaseError("Table name is not defined", this);
  TSqlResult result = session().Catalog(kind, kind == TSqlCatalogKind::Procedures ? ProcedureName : TableName);
  // The filter on ColumnName is applied here, after the fetch: it compares the fourth value of
  // each row exactly, case included.
  if (kind == TSqlCatalogKind::Columns && !ColumnName.empty())
    std::erase_if(result.Rows, [&](const std::vector<Variant>& Row) { return Row[3].toString() != ColumnName; });
  return result;
}
