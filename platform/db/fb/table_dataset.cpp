/*
 * Presents one table as a dataset by composing its select from the table name, an index order and
 * the master's current record. Both the ORDER BY and the master conditions take their columns from
 * orderFieldNames, so a change of index closes and reopens an active table. Index definitions are
 * cached from the system tables, and methods that change the table or its indexes mark that cache
 * stale. The remaining methods build DDL from field and index definitions, passing names through
 * storedName and QuotedIdentifier.
 */
#include "platform/db/fb/table_dataset.h"

#include <cctype>

#include "platform/classes/list.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/index_defs.h"

VELKO_CLASS_DEFINE(TIBTable, TIBCustomDataSet, [] { return static_cast<TObject*>(new TIBTable(nullptr)); })

using namespace Published;

VELKO_PUBLISH(TIBTable) {
  using C = TIBTable;
  P.List({
      Property("TableName", &TI_AnsiString, &C::TableName, &C::SetTableName),
      Property("IndexName", &TI_AnsiString, &C::IndexName, &C::SetIndexName),
      Property("IndexFieldNames", &TI_AnsiString, &C::IndexFieldNames, &C::SetIndexFieldNames),
      Property("MasterSource", ClassTypeInfo(TDataSource::StaticClass()), &C::MasterSource, &C::SetMasterSource),
      Property("MasterFields", &TI_AnsiString, &C::MasterFields, &C::SetMasterFields),
  });
}

namespace {

// Names in the system tables come padded with blanks; untrimmed they would not match names given
// by callers.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The name as the system tables keep it: a plain identifier in upper case,
// anything else exactly as written.
std::string storedName(const std::string& Name) {
  // One character outside letters, digits, "_" and "$" keeps the whole name unchanged: "Order
  // Lines" stays as it is, while "order_lines" becomes "ORDER_LINES". The cast matters because
  // isalnum is undefined for negative char values.
  for (char c : Name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return Name;
  std::string upper = Name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Accepts both ";" and "," as separators, trims blanks around each name and drops empty entries:
// "A; B,,C" gives A, B and C. Blanks inside a name are kept.
std::vector<std::string> splitNames(const std::string& Names) {
  std::vector<std::string> out;
  std::string current;
  // The added ";" flushes the last name, which otherwise would never reach the output.
  for (char c : Names + ";") {
    if (c == ';' || c == ',') {
      while (!current.empty() && current.front() == ' ') current.erase(0, 1);
      current = trimmed(current);
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

// Writes names in the form splitNames reads back; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& Names) {
  std::string out;
  for (const std::string& name : Names) out += (out.empty() ? "" : ";") + name;
  return out;
}

// Maps a field definition to its Firebird column type. Missing sizes fall back to defaults: a
// string of size 0 becomes VARCHAR(255), a fixed one CHAR(1).
std::string columnType(const TFieldDef& Def) {
  switch (Def.DataType()) {
    case ftString:
    case ftWideString: return "VARCHAR(" + std::to_string(Def.Size() > 0 ? Def.Size() : 255) + ")";
    case ftFixedChar: return "CHAR(" + std::to_string(Def.Size() > 0 ? Def.Size() : 1) + ")";
    case ftSmallint: return "SMALLINT";
    case ftInteger:
    // An auto-increment field becomes a plain INTEGER; nothing here creates a generator for it.
    case ftAutoInc: return "INTEGER";
    case ftLargeint: return "BIGINT";
    case ftFloat: return "DOUBLE PRECISION";
    case ftCurrency: return "NUMERIC(18,4)";
    // Size serves as the scale here: precision 10 with size 2 gives NUMERIC(10,2), and precision 0
    // falls back to 18.
    case ftBCD:
    case ftFMTBcd:
      return "NUMERIC(" + std::to_string(Def.Precision() > 0 ? Def.Precision() : 18) + "," +
             std::to_string(Def.Size()) + ")";
    case ftDate: return "DATE";
    case ftTime: return "TIME";
    case ftDateTime: return "TIMESTAMP";
    case ftBoolean: return "BOOLEAN";
    case ftMemo:
    case ftWideMemo: return "BLOB SUB_TYPE TEXT";
    case ftBlob:
    case ftGraphic: return "BLOB SUB_TYPE BINARY";
    // CreateTable builds its column list before running any statement, so an unsupported type
    // stops it with nothing created.
    default: throw EIBError("Field " + Def.Name() + " has a type a table cannot keep");
  }
}

std::string quotedList(const std::vector<std::string>& Names) {
  std::string out;
  for (const std::string& name : Names) out += (out.empty() ? "" : ", ") + QuotedIdentifier(storedName(name));
  return out;
}

}  // namespace

TIBTable::TIBTable(TComponent* AOwner)
    : TIBCustomDataSet(AOwner),
      masterLink_(std::make_unique<TMasterDataLink>(this)),
      indexDefs_(std::make_unique<TIndexDefs>(this)),
      tableNames_(std::make_unique<TStringList>()) {
  // The link reports moves and shutdown of the master; the two handlers bring the detail rows into
  // line.
  masterLink_->OnMasterChange = TNotifyEvent::Of<&TIBTable::masterChanged>(this);
  masterLink_->OnMasterDisable = TNotifyEvent::Of<&TIBTable::masterDisabled>(this);
}

// An exception leaving a destructor would end the program, so a failing close is swallowed and the
// master link is still detached.
TIBTable::~TIBTable() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report a failed close.
  }
  masterLink_->SetDataSource(nullptr);
}

// The table must be closed to change its name. Cached indexes and field definitions describe the
// old table, so both are dropped.
void TIBTable::SetTableName(const std::string& Value) {
  if (Value == tableName_) return;
  CheckInactive();
  tableName_ = Value;
  indexDefsRead_ = false;
  FieldDefs()->Clear();
}

// IndexName and IndexFieldNames exclude each other: setting one clears the other. The early return
// therefore needs both an equal value and an empty counterpart; setting an empty name still
// removes an order given by fields.
void TIBTable::SetIndexName(const std::string& Value) {
  if (Value == indexName_ && indexFieldNames_.empty()) return;
  indexName_ = Value;
  indexFieldNames_.clear();
  if (Active()) {
    // The order is part of the select text, so an open table has to be opened again to take it up.
    Close();
    Open();
  }
}

void TIBTable::SetIndexFieldNames(const std::string& Value) {
  if (Value == indexFieldNames_ && indexName_.empty()) return;
  indexFieldNames_ = Value;
  indexName_.clear();
  if (Active()) {
    Close();
    Open();
  }
}

// Rejects a source that shows this very table, since it would then be its own master. A null
// source detaches the table from its master.
void TIBTable::SetMasterSource(TDataSource* Value) {
  if (Value && Value->DataSet() == this) throw EIBError("Circular datalinks are not allowed");
  masterLink_->SetDataSource(Value);
}

std::string TIBTable::quotedTable() const {
  if (tableName_.empty()) throw EIBError("Table name is not set in " + Name());
  return QuotedIdentifier(storedName(tableName_));
}

// IndexFieldNames takes precedence and is ascending. An index name is looked up among the
// definitions in its stored form, and its direction then applies to the whole order. With neither
// set, the list is empty and the select has no ORDER BY.
std::vector<std::string> TIBTable::orderFieldNames(bool& Descending) {
  Descending = false;
  if (!indexFieldNames_.empty()) return splitNames(indexFieldNames_);
  if (indexName_.empty()) return {};
  TIndexDef* def = IndexDefs()->Find(storedName(indexName_));
  if (!def) throw EIBError("Index " + indexName_ + " not found in table " + tableName_);
  Descending = def->Options().Contains(ixDescending);
  return splitNames(def->Fields());
}

// With table ITEMS, IndexFieldNames "ORDER_ID;LINE" and one master field, the text is SELECT *
// FROM ITEMS WHERE ORDER_ID = :MASTER_0 ORDER BY ORDER_ID, LINE, apart from quoting.
// SetParamsFromCursor relies on the same MASTER_ numbering.
std::string TIBTable::SelectText() {
  std::string text = "SELECT * FROM " + quotedTable();
  bool descending;
  const std::vector<std::string> order = orderFieldNames(descending);
  // Remembered so that masterChanged can tell whether this text already has the master conditions.
  openedAsDetail_ = masterLink_->Active() && !masterLink_->Fields().empty();
  if (openedAsDetail_) {
    // The detail's fields are its index fields, else the master's names.
    const std::vector<std::string> detail = order.empty() ? splitNames(MasterFields()) : order;
    for (std::size_t i = 0; i < masterLink_->Fields().size(); ++i) {
      // Master and detail fields pair up by position. Index fields beyond the master's count only
      // affect the order, but too few leave a master field without a partner.
      if (i >= detail.size()) throw EIBError(Name() + " has fewer index fields than MasterFields names");
      text += (i ? " AND " : " WHERE ") + QuotedIdentifier(storedName(detail[i])) + " = :MASTER_" + std::to_string(i);
    }
  }
  if (!order.empty()) {
    std::string by;
    for (const std::string& name : order)
      by += (by.empty() ? "" : ", ") + QuotedIdentifier(storedName(name)) + (descending ? " DESC" : "");
    text += " ORDER BY " + by;
  }
  return text;
}

// Copies the master's current values into the numbered placeholders. The lookup tolerates a
// missing one, as when the select was made before the master became active.
void TIBTable::SetParamsFromCursor() {
  if (!masterLink_->Active()) return;
  TIBXSQLDA* params = QSelect()->Params();
  for (std::size_t i = 0; i < masterLink_->Fields().size(); ++i)
    if (TIBXSQLVAR* param = params->ByName("MASTER_" + std::to_string(i)))
      param->SetAsVariant(masterLink_->Fields()[i]->Value());
}

// Runs when the master moves to another record; a closed table ignores it.
void TIBTable::masterChanged(TObject*) {
  if (!Active()) return;
  CheckBrowseMode();
  if (!openedAsDetail_) {
    // The select has no condition on the master yet.
    Close();
    Open();
    return;
  }
  // The conditions stay the same and only the master's values differ, so a refresh is enough,
  // without a new select.
  Refresh();
  First();
}

// Opening again lets the select be made without the master conditions once the link is inactive.
void TIBTable::masterDisabled(TObject*) {
  if (!Active()) return;
  Close();
  Open();
}

// Runs one statement and leaves the commit to the caller. A null transaction means the dataset's
// own.
void TIBTable::execute(const std::string& Statement, TIBTransaction* InTransaction) {
  TIBSQL sql;
  sql.SetDatabase(Database());
  sql.SetTransaction(InTransaction ? InTransaction : Transaction());
  sql.SQL()->SetText(Statement);
  sql.ExecQuery();
  sql.Close();
}

// Reads the definitions once, when a table name and a live connection are there; otherwise the
// list is returned as it stands.
TIndexDefs* TIBTable::IndexDefs() {
  if (!indexDefsRead_ && !tableName_.empty() && Database() && Database()->Connected()) UpdateIndexDefs();
  return indexDefs_.get();
}

// Two statements work together: the outer one walks the table's indexes, and the inner one runs
// again for each to collect its columns in position order. The LEFT JOIN keeps indexes that back
// no constraint.
void TIBTable::UpdateIndexDefs() {
  indexDefs_->Clear();
  TIBSQL indexes, segments;
  for (TIBSQL* sql : {&indexes, &segments}) {
    sql->SetDatabase(Database());
    sql->SetTransaction(Transaction());
  }
  indexes.SQL()->SetText(
      "SELECT i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, c.RDB$CONSTRAINT_TYPE FROM RDB$INDICES i "
      "LEFT JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
      "WHERE i.RDB$RELATION_NAME = :T ORDER BY i.RDB$INDEX_NAME");
  segments.SQL()->SetText(
      "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I ORDER BY RDB$FIELD_POSITION");
  indexes.ParamByName("T")->SetAsString(storedName(tableName_));
  for (indexes.ExecQuery(); !indexes.Eof(); indexes.Next()) {
    const std::string name = trimmed(indexes.Fields(0)->AsString());
    TIndexOptions options;
    if (trimmed(indexes.Fields(3)->AsString()) == "PRIMARY KEY") options.Include(ixPrimary);
    if (indexes.Fields(1)->AsInt64() == 1) options.Include(ixUnique);
    if (indexes.Fields(2)->AsInt64() == 1) options.Include(ixDescending);
    std::vector<std::string> fields;
    segments.ParamByName("I")->SetAsString(name);
    for (segments.ExecQuery(); !segments.Eof(); segments.Next())
      fields.push_back(trimmed(segments.Fields(0)->AsString()));
    // Closed before the next index binds a new name and runs the same statement again.
    segments.Close();
    indexDefs_->Add(name, joined(fields), options);
  }
  indexes.Close();
  // Reached only when the whole read succeeds, so after an error IndexDefs reads the definitions
  // afresh.
  indexDefsRead_ = true;
}

// Answers false without a connection. Views live in RDB$RELATIONS too, so a view's name also
// counts as existing.
bool TIBTable::Exists() {
  if (!Database() || !Database()->Connected()) return false;
  TIBSQL sql;
  sql.SetDatabase(Database());
  sql.SetTransaction(Transaction());
  sql.SQL()->SetText("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T");
  sql.ParamByName("T")->SetAsString(storedName(tableName_));
  sql.ExecQuery();
  // COUNT(*) gives exactly one row even when nothing matches, so no end-of-data test is needed.
  return sql.Fields(0)->AsInt64() > 0;
}

// A missing system flag counts as 0, a user table, and the view test leaves views out. The list
// belongs to this object and the next call refills it.
TStrings* TIBTable::TableNames() {
  tableNames_->Clear();
  if (!Database() || !Database()->Connected()) return tableNames_.get();
  TIBSQL sql;
  sql.SetDatabase(Database());
  sql.SetTransaction(Transaction());
  sql.SQL()->SetText(
      "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND RDB$VIEW_BLR IS NULL ORDER BY RDB$RELATION_NAME");
  for (sql.ExecQuery(); !sql.Eof(); sql.Next()) tableNames_->Add(trimmed(sql.Fields(0)->AsString()));
  return tableNames_.get();
}

void TIBTable::GetIndexNames(TStrings* List) {
  List->Clear();
  TIndexDefs* defs = IndexDefs();
  for (int i = 0; i < defs->Count(); ++i) List->Add(defs->Items(i)->Name());
}

int TIBTable::IndexFieldCount() {
  bool descending;
  return int(orderFieldNames(descending).size());
}

// The order comes from orderFieldNames, but the field itself comes from the dataset, so it must
// exist there under that name.
TField* TIBTable::IndexFields(int Index) {
  bool descending;
  const std::vector<std::string> names = orderFieldNames(descending);
  if (Index < 0 || Index >= int(names.size()))
    throw EIBError("Index field " + std::to_string(Index) + " out of range");
  return FieldByName(names[std::size_t(Index)]);
}

// Replaces one field of the order, or appends when Index equals the count: with A;B, index 2 adds
// a third field and index 3 is an error. The result is stored as IndexFieldNames, so an IndexName
// in use is cleared and an open table reopens.
void TIBTable::SetIndexFields(int Index, TField* Value) {
  bool descending;
  std::vector<std::string> names = orderFieldNames(descending);
  if (Index < 0 || Index > int(names.size())) throw EIBError("Index field " + std::to_string(Index) + " out of range");
  if (!Value) throw EIBError("An index field needs a field");
  if (Index == int(names.size())) names.push_back(Value->FieldName());
  else names[std::size_t(Index)] = Value->FieldName();
  SetIndexFieldNames(joined(names));
}

// Fills both lists so that equal positions belong together. Detail fields stop at the shorter of
// the index order and the master fields. Both lists stay empty while the link is inactive.
void TIBTable::GetDetailLinkFields(TList* MasterFields, TList* DetailFields) {
  MasterFields->Clear();
  DetailFields->Clear();
  if (!masterLink_->Active()) return;
  for (TField* f : masterLink_->Fields()) MasterFields->Add(f);
  for (int i = 0; i < IndexFieldCount() && i < int(masterLink_->Fields().size()); ++i)
    DetailFields->Add(IndexFields(i));
}

void TIBTable::GotoCurrent(TIBTable* Table) {
  if (!Table) throw EIBError("GotoCurrent needs a table");
  // Names are compared in stored form, so "orders" and "ORDERS" count as the same table.
  if (storedName(Table->TableName()) != storedName(tableName_) || Table->Database() != Database())
    throw EIBError(Table->Name() + " is not a view of the same table as " + Name());
  Table->CheckBrowseMode();
  CheckBrowseMode();
  std::string keys;
  for (int i = 0; i < IndexDefs()->Count(); ++i)
    if (IndexDefs()->Items(i)->Options().Contains(ixPrimary)) keys = IndexDefs()->Items(i)->Fields();
  std::vector<std::string> names = splitNames(keys);
  // Without a primary key, the non-blob fields together identify the record; where rows are equal
  // in them, the search can land on another one.
  if (names.empty())
    for (int i = 0; i < FieldCount(); ++i)
      if (!Fields()->Fields(i)->IsBlob()) names.push_back(Fields()->Fields(i)->FieldName());
  // Array bounds are inclusive, hence the minus one: three names give 0 to 2. A single key is
  // passed to Locate as a plain value instead of an array.
  Variant values = Variant::createArray(0, int(names.size()) - 1);
  for (std::size_t i = 0; i < names.size(); ++i) values.put(int(i), Table->FieldByName(names[i])->Value());
  Locate(joined(names), names.size() == 1 ? values.at(0) : values, {});
}

// Columns and primary key go into CREATE TABLE itself; the other indexes follow as separate
// statements.
void TIBTable::CreateTable() {
  CheckInactive();
  if (!Database()) throw EIBError("Database not assigned");
  if (FieldDefs()->Count() == 0) throw EIBError("No field definitions for table " + tableName_);
  std::string columns;
  for (int i = 0; i < FieldDefs()->Count(); ++i) {
    const TFieldDef& def = *FieldDefs()->Items(i);
    // A required NAME field of type ftString and size 40 yields NAME VARCHAR(40) NOT NULL, apart
    // from quoting.
    columns += (columns.empty() ? "" : ", ") + QuotedIdentifier(storedName(def.Name())) + " " + columnType(def) +
               (def.Required() ? " NOT NULL" : "");
  }
  // Uses indexDefs_ directly: going through IndexDefs() could read the system tables and replace
  // the definitions the caller prepared.
  for (int i = 0; i < indexDefs_->Count(); ++i)
    if (indexDefs_->Items(i)->Options().Contains(ixPrimary))
      columns += ", PRIMARY KEY (" + quotedList(splitNames(indexDefs_->Items(i)->Fields())) + ")";
  // A new table touches nobody's work: it is made and committed on its own,
  // since its indexes can only be made once it exists.
  TIBTransaction own;
  own.SetDefaultDatabase(Database());
  execute("CREATE TABLE " + quotedTable() + " (" + columns + ")", &own);
  own.Commit();
  for (int i = 0; i < indexDefs_->Count(); ++i) {
    const TIndexDef& def = *indexDefs_->Items(i);
    if (def.Options().Contains(ixPrimary)) continue;
    execute(indexStatement(def.Name(), def.Fields(), def.Options(), def.DescFields()), &own);
    // Each index is committed by itself, so an error in a later one leaves the table and the
    // earlier indexes in place.
    own.Commit();
  }
  // The next use of IndexDefs reads what the database really holds.
  indexDefsRead_ = false;
}

void TIBTable::DeleteTable() {
  CheckInactive();
  // A prepared select keeps the table in use, and Firebird refuses to drop an object in use, so
  // the handle is released first.
  QSelect()->FreeHandle();
  execute("DROP TABLE " + quotedTable());
  indexDefsRead_ = false;
}

// Works on an open table too. The delete has no condition, so on a detail it removes rows of other
// masters as well.
void TIBTable::EmptyTable() {
  if (Active()) CheckBrowseMode();
  execute("DELETE FROM " + quotedTable());
  if (Active()) Refresh();
}

// For ix_a on "A;B" with ixUnique the text is CREATE UNIQUE INDEX IX_A ON the table (A, B), apart
// from quoting. A primary key becomes a constraint instead, and the other options are not
// consulted.
std::string TIBTable::indexStatement(const std::string& Name, const std::string& Fields, TIndexOptions Options,
                                     const std::string& DescFields) {
  const std::string fields = quotedList(splitNames(Fields));
  if (Options.Contains(ixPrimary))
    return "ALTER TABLE " + quotedTable() + " ADD CONSTRAINT " + QuotedIdentifier(storedName(Name)) +
           " PRIMARY KEY (" + fields + ")";
  // A Firebird index has one direction for its whole key, so a non-empty DescFields makes all of
  // it descending, whichever fields it names.
  const bool descending = Options.Contains(ixDescending) || !DescFields.empty();
  return std::string("CREATE ") + (Options.Contains(ixUnique) ? "UNIQUE " : "") + (descending ? "DESCENDING " : "") +
         "INDEX " + QuotedIdentifier(storedName(Name)) + " ON " + quotedTable() + " (" + fields + ")";
}

void TIBTable::AddIndex(const std::string& Name, const std::string& Fields, TIndexOptions Options,
                        const std::string& DescFields) {
  execute(indexStatement(Name, Fields, Options, DescFields));
  // Marks the cached definitions stale, so the new index appears on the next IndexDefs call.
  indexDefsRead_ = false;
}

// An index behind a primary key cannot be dropped directly; its constraint has to go, and the
// index goes with it. A name not found among the definitions still gets DROP INDEX, leaving the
// database to report it.
void TIBTable::DeleteIndex(const std::string& Name) {
  TIndexDef* def = IndexDefs()->Find(storedName(Name));
  if (def && def->Options().Contains(ixPrimary)) {
    TIBSQL sql;
    sql.SetDatabase(Database());
    sql.SetTransaction(Transaction());
    // The constraint may be named differently from its index, so its name is looked up.
    sql.SQL()->SetText("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$INDEX_NAME = :I");
    sql.ParamByName("I")->SetAsString(storedName(Name));
    sql.ExecQuery();
    const std::string constraint = trimmed(sql.Fields(0)->AsString());
    sql.Close();
    execute("ALTER TABLE " + quotedTable() + " DROP CONSTRAINT " + QuotedIdentifier(constraint));
  } else {
    execute("DROP INDEX " + QuotedIdentifier(storedName(Name)));
  }
  indexDefsRead_ = false;
}
