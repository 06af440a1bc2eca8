/*
 * Rebuilds the DDL script of a Firebird database, or of one object in it, from the RDB$ system
 * tables. ExtractObject clears the shared line list items_, checks the connection and dispatches
 * to the extract methods, which read metadata through query() and append finished statements with
 * add() or addTerminated(). Names pass through DDLName so that they read back as stored. The order
 * of the steps for a whole database matters: an object must exist before a later statement refers
 * to it, so keys, triggers and grants come after tables.
 */
#include "platform/db/fb/ddl_extract.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <tuple>
#include <memory>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"

// The factory passes no owner, so an instance made through the class registry is not freed by an
// owning component.
VELKO_CLASS_DEFINE(TIBExtract, TComponent, [] { return static_cast<TObject*>(new TIBExtract(nullptr)); })

namespace {
// ExtractObject indexes this table by the enum value for its error text, and the type info below
// pairs it with the enum, so the order here must stay that of TExtractObjectTypes.
constexpr const char* extractObjectNames[] = {
    "eoDatabase",   "eoDomain", "eoTable",   "eoView",    "eoProcedure", "eoFunction", "eoGenerator", "eoException",
    "eoBLOBFilter", "eoRole",   "eoTrigger", "eoForeign", "eoIndexes",   "eoChecks",   "eoData"};
constexpr const char* extractTypeNames[] = {"etDomain", "etTable", "etRole",  "etTrigger", "etForeign",
                                            "etIndex",  "etData",  "etGrant", "etCheck",   "etAlterProc"};

// Words the parser keeps for itself: a name that is one needs quotes.
constexpr const char* reservedWords[] = {
    "ADD",       "ALL",       "ALTER",    "AND",      "ANY",       "AS",         "AT",      "BEGIN",    "BETWEEN",
    "BY",        "CASE",      "CAST",     "CHAR",     "CHECK",     "COLUMN",     "COMMIT",  "CONNECT",  "CONSTRAINT",
    "COUNT",     "CREATE",    "CROSS",    "CURRENT",  "DATE",      "DAY",        "DECIMAL", "DECLARE",  "DEFAULT",
    "DELETE",    "DISTINCT",  "DOUBLE",   "DROP",     "ELSE",      "END",        "ESCAPE",  "EXECUTE",  "EXISTS",
    "EXTERNAL",  "FILTER",    "FLOAT",    "FOR",      "FOREIGN",   "FROM",       "FULL",    "FUNCTION", "GRANT",
    "GROUP",     "HAVING",    "HOUR",     "IN",       "INDEX",     "INNER",      "INSERT",  "INT",      "INTEGER",
    "INTO",      "IS",        "JOIN",     "KEY",      "LEFT",      "LIKE",       "MERGE",   "MINUTE",   "MONTH",
    "NATURAL",   "NOT",       "NULL",     "NUMERIC",  "OF",        "ON",         "OR",      "ORDER",    "OUTER",
    "PARAMETER", "PLAN",      "POSITION", "PRIMARY",  "PROCEDURE", "REFERENCES", "RETURNS", "REVOKE",   "RIGHT",
    "ROLLBACK",  "ROWS",      "SECOND",   "SELECT",   "SET",       "SMALLINT",   "SOME",    "TABLE",    "THEN",
    "TIME",      "TIMESTAMP", "TO",       "TRIGGER",  "UNION",     "UNIQUE",     "UPDATE",  "USER",     "USING",
    "VALUE",     "VALUES",    "VARCHAR",  "VARIABLE", "VIEW",      "WHEN",       "WHERE",   "WHILE",    "WITH",
    "YEAR"};

// Strips blanks and line breaks at both ends but leaves tabs alone. System tables pad names with
// blanks, and without this a name would fail comparisons such as index != constraint and would be
// quoted with its padding.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // For a text of blanks alone the loop above has already emptied it, so first stays 0 and the
  // result is empty.
  std::size_t first = 0;
  while (first < text.size() && (text[first] == ' ' || text[first] == '\n' || text[first] == '\r')) ++first;
  return text.substr(first);
}

std::string quotedText(const std::string& Text) {
  std::string out = "'";
  // A quote inside the text is doubled, the SQL way to keep it from ending the literal: it's
  // becomes 'it''s'.
  for (char c : Text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Field values of the current row by column number.
std::string text(TIBSQL& Sql, int Column) {
  // NULL and a blank value both come out as an empty string. Callers that must tell them apart ask
  // isNull first.
  TIBXSQLVAR* var = Sql.Fields(Column);
  return var->IsNull() ? std::string() : trimmed(var->AsString());
}
// NULL reads as 0, so a flag column that was never set compares as off and a missing scale, length
// or precision counts as none. The value is narrowed to int, which is why the trigger type is read
// another way.
int number(TIBSQL& Sql, int Column) {
  TIBXSQLVAR* var = Sql.Fields(Column);
  return var->IsNull() ? 0 : int(var->AsInt64());
}
bool isNull(TIBSQL& Sql, int Column) { return Sql.Fields(Column)->IsNull(); }

// The columns of an index or a key, as DDL lists them.
std::string nameList(const std::vector<std::string>& Names) {
  // Gives the names in the order received, which for an index is significant. An empty out marks
  // the first name, so no comma leads the list; no names give an empty string.
  std::string out;
  for (const std::string& name : Names) out += (out.empty() ? "" : ", ") + DDLName(name);
  return out;
}
}  // namespace

constinit const TTypeInfo TI_TExtractObjectTypes = EnumTypeInfo("TExtractObjectTypes", extractObjectNames);
constinit const TTypeInfo TI_TExtractType = EnumTypeInfo("TExtractType", extractTypeNames);
constinit const TTypeInfo TI_TExtractTypes = SetTypeInfo("TExtractTypes", &TI_TExtractType);

// Decides whether a name can stand bare in a script. Firebird folds unquoted names to upper case,
// so only a name already in that form survives without quotes: ORDERS stays as it is, while
// Orders, ORDER (reserved) and 2020_SALES (leading digit) are quoted.
std::string DDLName(const std::string& Name) {
  // The first character must be a capital letter, since digits, _ and $ are accepted only after
  // it. An empty name is not plain and goes to QuotedIdentifier.
  bool plain = !Name.empty() && std::isupper(static_cast<unsigned char>(Name[0]));
  for (char c : Name)
    if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
          c == '$'))
      plain = false;
  // The word list is compared by exact case. That is enough because a name with lower case letters
  // has already lost its plain mark.
  if (plain && std::find(std::begin(reservedWords), std::end(reservedWords), Name) == std::end(reservedWords))
    return Name;
  return QuotedIdentifier(Name);
}

using namespace Published;

VELKO_PUBLISH(TIBExtract) {
  using C = TIBExtract;
  // Database and Transaction are published through their setters, so a value assigned through the
  // property system also registers for free notification. ShowSystem has no side effects and is
  // exposed as a bare field.
  P.List({
      Property("Database", ClassTypeInfo(TIBDatabase::StaticClass()), &C::Database, &C::SetDatabase),
      Property("Transaction", ClassTypeInfo(TIBTransaction::StaticClass()), &C::Transaction, &C::SetTransaction),
      Field("ShowSystem", &TI_Boolean, &C::ShowSystem),
  });
}

TIBExtract::TIBExtract(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TStringList>()) {}

TIBExtract::~TIBExtract() {}

// Moves the free notification from the old database to the new one, so that Notification hears
// when the database in use is destroyed. Null is accepted and detaches the extractor.
void TIBExtract::SetDatabase(TIBDatabase* Value) {
  if (database_) database_->RemoveFreeNotification(this);
  database_ = Value;
  // The cached character set belongs to the previous database. Kept, it would make
  // GetCharacterSets drop or add CHARACTER SET clauses by the wrong default.
  defaultCharset_.clear();
  if (database_) {
    database_->FreeNotification(this);
    // The database's default transaction is taken only when none is set. A transaction chosen
    // earlier stays in place even when the database changes.
    if (!transaction_) SetTransaction(database_->DefaultTransaction());
  }
}

void TIBExtract::SetTransaction(TIBTransaction* Value) {
  if (transaction_) transaction_->RemoveFreeNotification(this);
  transaction_ = Value;
  if (transaction_) transaction_->FreeNotification(this);
}

// Clears a pointer when the component behind it is being destroyed, which keeps later calls from
// using freed memory. The two tests are separate because either component can go first.
void TIBExtract::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == database_) database_ = nullptr;
  if (AComponent == transaction_) transaction_ = nullptr;
}

// Builds a statement bound to the current database and transaction but does not run it: the caller
// sets its parameters, then calls ExecQuery. The caller owns the result, and the statement goes
// away with the unique_ptr. Without a database it throws before anything is created.
std::unique_ptr<TIBSQL> TIBExtract::query(const std::string& Text) {
  if (!database_) throw EIBError("Database not assigned");
  auto sql = std::make_unique<TIBSQL>();
  sql->SetDatabase(database_);
  // The fallback covers a transaction that was cleared by its setter or destroyed after it was
  // assigned.
  sql->SetTransaction(transaction_ ? transaction_ : database_->DefaultTransaction());
  sql->SQL()->SetText(Text);
  return sql;
}

// Ends a plain statement with a semicolon and a blank line. The text goes through a string list
// first so that a statement with line breaks lands in items_ as separate lines.
void TIBExtract::add(const std::string& Statement) {
  TStringList lines;
  lines.SetText(Statement + ";");
  items_->AddStrings(&lines);
  items_->Add("");
}

// Used for statements with a PSQL body. Such a body holds semicolons of its own, at which isql
// would cut the statement, so the terminator is switched to ^ for this one statement and then
// restored.
void TIBExtract::addTerminated(const std::string& Body) {
  items_->Add("SET TERM ^ ;");
  TStringList lines;
  lines.SetText(Body + "^");
  items_->AddStrings(&lines);
  items_->Add("SET TERM ; ^");
  items_->Add("");
}

// Reads the database default once and keeps it until SetDatabase clears it, since GetCharacterSets
// asks for it again and again during one extraction.
std::string TIBExtract::defaultCharacterSet() {
  if (defaultCharset_.empty()) {
    auto sql = query("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
    sql->ExecQuery();
    defaultCharset_ = text(*sql, 0);
    // A database without a default set counts as NONE. Storing that word also keeps the cache from
    // looking empty, which would repeat the query on each call.
    if (defaultCharset_.empty()) defaultCharset_ = "NONE";
  }
  return defaultCharset_;
}

// Turns the numeric type code of RDB$FIELDS into its SQL type name. FieldSize is the length in
// bytes, or the segment size for a blob, and FieldLen the length in characters. An unknown code
// throws, so no half-made column gets into the script.
std::string TIBExtract::GetFieldType(int FieldType, int FieldSubType, int FieldScale, int FieldSize, int FieldPrec,
                                     int FieldLen) {
  switch (FieldType) {
    case 7:
    case 8:
    case 16:
      // Exact decimals are stored as scaled integers, and a negative scale or a positive sub type
      // gives them away. Type 8 with scale -2, sub type 1 and precision 9 becomes NUMERIC(9, 2);
      // with scale 0 and sub type 0 it is plain INTEGER.
      if (FieldScale < 0 || FieldSubType > 0) {
        // If no precision is recorded, the digits the storage can hold in full are used: 4 for
        // type 7, 9 for type 8 and 18 for type 16. Type 7 with scale -2 and no precision thus
        // gives NUMERIC(4, 2).
        const int precision = FieldPrec > 0 ? FieldPrec : FieldType == 7 ? 4 : FieldType == 8 ? 9 : 18;
        return std::string(FieldSubType == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision) + ", " +
               std::to_string(-FieldScale) + ")";
      }
      return FieldType == 7 ? "SMALLINT" : FieldType == 8 ? "INTEGER" : "BIGINT";
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 23: return "BOOLEAN";
    // The character length comes first because the byte length grows with the character set: ten
    // UTF8 characters are stored as 40 bytes but must be declared as CHAR(10). The byte length
    // serves only where no character length is recorded.
    case 14: return "CHAR(" + std::to_string(FieldLen > 0 ? FieldLen : FieldSize) + ")";
    case 37: return "VARCHAR(" + std::to_string(FieldLen > 0 ? FieldLen : FieldSize) + ")";
    case 40: return "CSTRING(" + std::to_string(FieldLen > 0 ? FieldLen : FieldSize) + ")";
    case 261: {
      std::string type = "BLOB SUB_TYPE ";
      // Sub types 1 and 0 have names; other sub types are written as their number.
      type += FieldSubType == 1 ? "TEXT" : FieldSubType == 0 ? "BINARY" : std::to_string(FieldSubType);
      if (FieldSize > 0) type += " SEGMENT SIZE " + std::to_string(FieldSize);
      return type;
    }
    case 9: return "QUAD";
    default: throw EIBError("Unknown field type " + std::to_string(FieldType));
  }
}

// Returns the clauses to put after a type, each with a leading blank so that the caller can append
// them directly. With ACollateOnly the character set is left out, as extractTable needs for a
// column that only overrides the collation. An unknown character set id gives an empty string.
std::string TIBExtract::GetCharacterSets(int CharSetId, int Collation, bool ACollateOnly) {
  auto sql = query(
      "SELECT c.RDB$CHARACTER_SET_NAME, o.RDB$COLLATION_NAME, c.RDB$DEFAULT_COLLATE_NAME FROM RDB$CHARACTER_SETS c "
      "LEFT JOIN RDB$COLLATIONS o ON o.RDB$CHARACTER_SET_ID = c.RDB$CHARACTER_SET_ID AND o.RDB$COLLATION_ID = :COLL "
      "WHERE c.RDB$CHARACTER_SET_ID = :CS");
  sql->ParamByName("COLL")->SetAsInteger(Collation);
  sql->ParamByName("CS")->SetAsInteger(CharSetId);
  sql->ExecQuery();
  if (sql->Eof()) return {};
  const std::string charset = text(*sql, 0), collation = text(*sql, 1), defaultCollation = text(*sql, 2);
  std::string out;
  // Clauses that repeat a default are dropped. In a database defaulting to NONE, a UTF8 column
  // with collation UNICODE_CI gives CHARACTER SET UTF8 COLLATE UNICODE_CI; in one defaulting to
  // UTF8 only the COLLATE part remains.
  if (!ACollateOnly && charset != defaultCharacterSet()) out += " CHARACTER SET " + DDLName(charset);
  // The collation is empty when the LEFT JOIN finds no row for the id. One named like its
  // character set is taken as the default and not written.
  if (!collation.empty() && collation != defaultCollation && collation != charset)
    out += " COLLATE " + DDLName(collation);
  return out;
}

// Builds the bounds of an array column, one lower:upper pair per dimension. Dimensions 1 to 3 and
// 0 to 9 give [1:3, 0:9]. With no rows the result is empty, without a stray bracket.
std::string TIBExtract::GetArrayField(const std::string& FieldName) {
  auto sql = query(
      "SELECT RDB$LOWER_BOUND, RDB$UPPER_BOUND FROM RDB$FIELD_DIMENSIONS WHERE RDB$FIELD_NAME = :F "
      "ORDER BY RDB$DIMENSION");
  sql->ParamByName("F")->SetAsString(FieldName);
  std::string bounds;
  for (sql->ExecQuery(); !sql->Eof(); sql->Next())
    bounds += (bounds.empty() ? "[" : ", ") + std::to_string(number(*sql, 0)) + ":" + std::to_string(number(*sql, 1));
  return bounds.empty() ? bounds : bounds + "]";
}

// The columns 0..9 of Field from TypeColumn on: type, sub type, scale, length,
// precision, character length, character set, collation, segment length,
// dimensions; and the field's name at TypeColumn + 10.
std::string TIBExtract::columnType(TIBSQL& Field, int TypeColumn) {
  const int type = number(Field, TypeColumn);
  // For a blob (type 261) the segment length takes the place of the byte length, because
  // GetFieldType writes that argument as SEGMENT SIZE.
  std::string out = GetFieldType(type, number(Field, TypeColumn + 1), number(Field, TypeColumn + 2),
                                 type == 261 ? number(Field, TypeColumn + 8) : number(Field, TypeColumn + 3),
                                 number(Field, TypeColumn + 4), number(Field, TypeColumn + 5));
  // The dimension count is NULL for ordinary fields and reads as 0, so the extra query for bounds
  // runs for arrays alone.
  if (number(Field, TypeColumn + 9) > 0) out += " " + GetArrayField(text(Field, TypeColumn + 10));
  // Only character types and text blobs can carry a character set. Asking for other types would
  // put a clause after them that the parser rejects.
  const bool hasCharacters = type == 14 || type == 37 || type == 40 ||
                             (type == 261 && number(Field, TypeColumn + 1) == 1);
  if (hasCharacters && !isNull(Field, TypeColumn + 6))
    out += GetCharacterSets(number(Field, TypeColumn + 6), number(Field, TypeColumn + 7), false);
  return out;
}

// The field columns columnType reads, for a query on RDB$FIELDS aliased f.
#define FIELD_COLUMNS                                                                                            \
  "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_SCALE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_PRECISION, "       \
  "f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID, f.RDB$COLLATION_ID, f.RDB$SEGMENT_LENGTH, f.RDB$DIMENSIONS, " \
  "f.RDB$FIELD_NAME"

void TIBExtract::ExtractObject(TExtractObjectTypes ObjectType, const std::string& ObjectName,
                               TExtractTypes ExtractTypes) {
  // The list is emptied before any check, so a call that throws leaves no lines of an earlier
  // script behind.
  items_->Clear();
  if (!database_) throw EIBError("Database not assigned");
  database_->CheckActive();
  switch (ObjectType) {
    // The order follows the dependencies. Domains precede the tables that use them; procedure
    // stubs follow tables, whose columns their parameters may name, and precede views, which may
    // select from them; the real bodies come once the views exist. Foreign keys wait for all
    // tables, and grants come last because they name tables, views and procedures. Table rows are
    // not part of this script.
    case eoDatabase:
      extractRoles("");
      extractDomains("");
      extractGenerators("");
      extractExceptions("");
      // The empty type set does no harm here, as extractTables ignores it without a table name.
      // Indexes, keys, checks and triggers get their own passes below.
      extractTables("", {});
      extractProcedures("", true, false);
      extractViews("");
      extractProcedures("", false, true);
      extractIndexes("");
      extractForeignKeys("");
      extractChecks("");
      extractTriggers("", "");
      extractGrants("");
      break;
    case eoDomain: extractDomains(ObjectName); break;
    case eoTable: extractTables(ObjectName, ExtractTypes); break;
    case eoView: extractViews(ObjectName); break;
    case eoProcedure:
      // With etAlterProc the stub step is off and only ALTER PROCEDURE is written, for a target
      // where the procedure already exists. Without it, a single named procedure comes out as one
      // CREATE.
      extractProcedures(ObjectName, !ExtractTypes.Contains(etAlterProc), true);
      if (ExtractTypes.Contains(etGrant) && !ObjectName.empty()) extractGrants(ObjectName);
      break;
    case eoGenerator: extractGenerators(ObjectName); break;
    case eoException: extractExceptions(ObjectName); break;
    case eoRole: extractRoles(ObjectName); break;
    case eoTrigger:
      // ObjectName is a table name when etTable is in the set and a trigger name otherwise. The
      // argument left empty places no limit on the query.
      extractTriggers(ExtractTypes.Contains(etTable) ? ObjectName : "",
                      ExtractTypes.Contains(etTable) ? "" : ObjectName);
      break;
    case eoForeign: extractForeignKeys(ObjectName); break;
    case eoIndexes: extractIndexes(ObjectName); break;
    case eoChecks: extractChecks(ObjectName); break;
    case eoData: extractData(ObjectName); break;
    case eoFunction:
    case eoBLOBFilter: throw EIBError(std::string(extractObjectNames[ObjectType]) + " extraction is not supported");
  }
}

// Lists the columns of an index by their position. The order must be kept, since an index on (A,
// B) is not one on (B, A), and in a foreign key the two column lists match up by position. An
// expression index has no segments, so extractIndexes does not call this for one.
std::vector<std::string> TIBExtract::indexSegments(const std::string& Index) {
  auto segments =
      query("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I ORDER BY RDB$FIELD_POSITION");
  segments->ParamByName("I")->SetAsString(Index);
  std::vector<std::string> fields;
  for (segments->ExecQuery(); !segments->Eof(); segments->Next()) fields.push_back(text(*segments, 0));
  return fields;
}

void TIBExtract::extractDomains(const std::string& Name) {
  // FIELD_COLUMNS fills columns 0 to 10 as columnType expects, so the added ones start at 11.
  // Fields named RDB$ are those the server makes for columns declared without a domain;
  // extractTable writes their type inline instead.
  auto sql = query("SELECT " FIELD_COLUMNS
                   ", f.RDB$DEFAULT_SOURCE, f.RDB$NULL_FLAG, f.RDB$VALIDATION_SOURCE FROM RDB$FIELDS f "
                   "WHERE f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$' AND COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 "
                   "AND (CAST(:N AS VARCHAR(63)) = '' OR f.RDB$FIELD_NAME = :N) ORDER BY f.RDB$FIELD_NAME");
  sql->ParamByName("N")->SetAsString(Name);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    std::string ddl = "CREATE DOMAIN " + DDLName(text(*sql, 10)) + " AS " + columnType(*sql, 0);
    // The stored sources for the default and the check already carry their keywords DEFAULT and
    // CHECK, so they are appended as they are.
    if (!isNull(*sql, 11)) ddl += " " + text(*sql, 11);
    if (number(*sql, 12) == 1) ddl += " NOT NULL";
    if (!isNull(*sql, 13)) ddl += " " + text(*sql, 13);
    add(ddl);
  }
}

// An empty Name selects all user generators, while a given one must match the stored name exactly,
// case included. Only the definition is written, not the current value.
void TIBExtract::extractGenerators(const std::string& Name) {
  auto sql = query(
      "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$GENERATOR_NAME = :N) ORDER BY RDB$GENERATOR_NAME");
  sql->ParamByName("N")->SetAsString(Name);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) add("CREATE SEQUENCE " + DDLName(text(*sql, 0)));
}

void TIBExtract::extractExceptions(const std::string& Name) {
  auto sql = query(
      "SELECT RDB$EXCEPTION_NAME, RDB$MESSAGE FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$EXCEPTION_NAME = :N) ORDER BY RDB$EXCEPTION_NAME");
  sql->ParamByName("N")->SetAsString(Name);
  // The message is read without text(), whose trimming would strip blanks that belong to it.
  for (sql->ExecQuery(); !sql->Eof(); sql->Next())
    add("CREATE EXCEPTION " + DDLName(text(*sql, 0)) + " " + quotedText(sql->Fields(1)->AsString()));
}

void TIBExtract::extractRoles(const std::string& Name) {
  auto sql = query(
      "SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$ROLE_NAME = :N) ORDER BY RDB$ROLE_NAME");
  sql->ParamByName("N")->SetAsString(Name);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) add("CREATE ROLE " + DDLName(text(*sql, 0)));
}

// Writes one table, or all of them when Name is empty. Views share RDB$RELATIONS and are told
// apart by RDB$VIEW_BLR, which is NULL for a table. System tables appear only when ShowSystem is
// on.
void TIBExtract::extractTables(const std::string& Name, TExtractTypes Types) {
  auto sql = query(
      "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL "
      "AND (COALESCE(RDB$SYSTEM_FLAG, 0) = 0 OR CAST(:SYS AS INTEGER) = 1) "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$RELATION_NAME = :N) ORDER BY RDB$RELATION_NAME");
  sql->ParamByName("SYS")->SetAsInteger(ShowSystem ? 1 : 0);
  sql->ParamByName("N")->SetAsString(Name);
  // The names are read to the end before any table is written, so the nested queries of
  // extractTable and the others do not run in the middle of this cursor.
  std::vector<std::string> tables;
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) tables.push_back(text(*sql, 0));
  for (const std::string& table : tables) {
    extractTable(table);
    // Types applies only to a table asked for by name. When all tables are written, the caller
    // runs separate passes so that, for example, no foreign key precedes its target.
    if (Name.empty()) continue;
    if (Types.Contains(etIndex)) extractIndexes(table);
    if (Types.Contains(etForeign)) extractForeignKeys(table);
    if (Types.Contains(etCheck)) extractChecks(table);
    if (Types.Contains(etTrigger)) extractTriggers(table, "");
    if (Types.Contains(etGrant)) extractGrants(table);
    if (Types.Contains(etData)) extractData(table);
  }
}

namespace {

// Writes two hex digits per byte, high half first: byte 0x4A gives 4A. The loop variable is
// unsigned because a negative char would index outside digits.
std::string hexLiteral(const std::string& Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : Bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

std::string twoDigits(int Value) { return (Value < 10 ? "0" : "") + std::to_string(Value); }

// The year is padded to four digits, so year 987 gives 0987. A longer year gets no padding; the
// test avoids an unsigned subtraction that would wrap.
std::string dateText(TDateTime Value) {
  int year, month, day;
  DecodeDate(Value, year, month, day);
  std::string y = std::to_string(year);
  return std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::string timeText(TDateTime Value) {
  int hour, minute, second, msec;
  DecodeTime(Value, hour, minute, second, msec);
  // Milliseconds are a fraction and need leading zeros: 7 must be written .007, as .7 would mean
  // 700. The padding relies on a value of at most three digits.
  std::string ms = std::to_string(msec);
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second) + "." + std::string(3 - ms.size(), '0') +
         ms;
}

// A column's value as the literal isql reads back into the same value.
std::string literalOf(const TIBXSQLVAR& Column) {
  if (Column.IsNull()) return "NULL";
  constexpr int octets = 1;  // the character set of bytes
  switch (Column.SQLType()) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      char digits[32];
      // to_chars without a precision gives the shortest digits that read back as the same double,
      // and it ignores the locale, so the decimal sign is always a point. The longest such text
      // fits the 32 bytes; no terminator is written, hence the range constructor.
      return std::string(digits, std::to_chars(digits, digits + sizeof digits, Column.AsDouble()).ptr);
    }
    case SQL_BOOLEAN: return Column.AsBoolean() ? "TRUE" : "FALSE";
    case SQL_TYPE_DATE: return "'" + dateText(Column.AsDateTime()) + "'";
    case SQL_TYPE_TIME: return "'" + timeText(Column.AsDateTime()) + "'";
    case SQL_TIMESTAMP: return "'" + dateText(Column.AsDateTime()) + " " + timeText(Column.AsDateTime()) + "'";
    // Only text blobs (sub type 1) are written as quoted text. Others may hold arbitrary bytes and
    // go out in hex.
    case SQL_BLOB: return Column.SQLSubtype() == 1 ? quotedText(Column.AsString()) : hexLiteral(Column.AsString());
    case SQL_TEXT:
    case SQL_VARYING:
      // For CHAR and VARCHAR the sub type tells the character set rather than a kind of blob, so
      // bytes are recognised by comparing it with octets.
      return Column.SQLSubtype() == octets ? hexLiteral(Column.AsString()) : quotedText(Column.AsString());
    default: return Column.AsString();  // integers and exact decimals, as their digits
  }
}

}  // namespace

// Writes one INSERT per row for one table, or for all user tables when Name is empty. The column
// list is built once and drives both the SELECT and the INSERT head, so each value lines up with
// its column by position.
void TIBExtract::extractData(const std::string& Name) {
  // Only names the database itself gives reach the SELECT, and quoted.
  auto tables = query(
      "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$RELATION_NAME = :N) ORDER BY RDB$RELATION_NAME");
  tables->ParamByName("N")->SetAsString(Name);
  std::vector<std::string> names;
  for (tables->ExecQuery(); !tables->Eof(); tables->Next()) names.push_back(text(*tables, 0));
  for (const std::string& table : names) {
    // Computed columns take no values.
    auto columns = query(
        "SELECT r.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
        "WHERE r.RDB$RELATION_NAME = :T AND f.RDB$COMPUTED_BLR IS NULL ORDER BY r.RDB$FIELD_POSITION");
    columns->ParamByName("T")->SetAsString(table);
    std::vector<std::string> fields;
    for (columns->ExecQuery(); !columns->Eof(); columns->Next()) fields.push_back(text(*columns, 0));
    // A table with only computed columns has nothing to insert, and the SELECT below would have an
    // empty column list.
    if (fields.empty()) continue;
    std::string selected;
    // Names in the SELECT are always quoted, whereas the script uses DDLName and quotes only where
    // it must.
    for (const std::string& field : fields) selected += (selected.empty() ? "" : ", ") + QuotedIdentifier(field);
    auto rows = query("SELECT " + selected + " FROM " + QuotedIdentifier(table));
    const std::string head = "INSERT INTO " + DDLName(table) + " (" + nameList(fields) + ") VALUES (";
    for (rows->ExecQuery(); !rows->Eof(); rows->Next()) {
      std::string values;
      for (int i = 0; i < rows->FieldCount(); ++i) values += (i ? ", " : "") + literalOf(*rows->Fields(i));
      // Added directly rather than through add(), which would put a blank line after each row and
      // split a value holding line breaks over several items.
      items_->Add(head + values + ");");
    }
    items_->Add("");
  }
}

// Writes CREATE TABLE with its columns and then its primary and unique keys. The added query
// columns are 11 name, 12 domain, 13 default, 14 null flag, 15 computed source, 16 own collation
// and 17 identity type; the code below reads them by these numbers, so a change to the SELECT must
// be carried over.
void TIBExtract::extractTable(const std::string& Name) {
  auto columns = query("SELECT " FIELD_COLUMNS
                       ", r.RDB$FIELD_NAME, r.RDB$FIELD_SOURCE, r.RDB$DEFAULT_SOURCE, r.RDB$NULL_FLAG, "
                       "f.RDB$COMPUTED_SOURCE, r.RDB$COLLATION_ID, r.RDB$IDENTITY_TYPE "
                       "FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                       "WHERE r.RDB$RELATION_NAME = :T ORDER BY r.RDB$FIELD_POSITION");
  columns->ParamByName("T")->SetAsString(Name);
  std::string body;
  for (columns->ExecQuery(); !columns->Eof(); columns->Next()) {
    const std::string source = text(*columns, 12);
    std::string column = DDLName(text(*columns, 11)) + " ";
    // A computed column has its type from the expression and takes no default, null or collation
    // clause, so the whole other branch is passed over.
    if (!isNull(*columns, 15)) {
      column += "COMPUTED BY " + text(*columns, 15);
    } else {
      // A source named RDB$ was made by the server for this column, so the type is spelled out.
      // Other sources are user domains and are named, which keeps the column tied to its domain.
      column += source.rfind("RDB$", 0) == 0 ? columnType(*columns, 0) : DDLName(source);
      if (!isNull(*columns, 17)) column += " GENERATED BY DEFAULT AS IDENTITY";
      if (!isNull(*columns, 13)) column += " " + text(*columns, 13);
      // An identity column is NOT NULL by definition, so the clause is left out for it.
      if (number(*columns, 14) == 1 && isNull(*columns, 17)) column += " NOT NULL";
      // A collation is added only where the column's own differs from that of its field. The
      // character set must be known, since collation ids count within one character set.
      if (!isNull(*columns, 16) && number(*columns, 16) != number(*columns, 7) && !isNull(*columns, 6))
        column += GetCharacterSets(number(*columns, 6), number(*columns, 16), true);
    }
    body += (body.empty() ? "" : ",\n  ") + column;
  }
  // Primary and unique keys go with the table; foreign keys and checks come
  // once every table exists.
  auto keys = query(
      "SELECT c.RDB$CONSTRAINT_NAME, c.RDB$CONSTRAINT_TYPE, c.RDB$INDEX_NAME, i.RDB$INDEX_TYPE "
      "FROM RDB$RELATION_CONSTRAINTS c JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
      "WHERE c.RDB$RELATION_NAME = :T AND c.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
      "ORDER BY c.RDB$CONSTRAINT_TYPE, c.RDB$CONSTRAINT_NAME");
  keys->ParamByName("T")->SetAsString(Name);
  for (keys->ExecQuery(); !keys->Eof(); keys->Next()) {
    const std::string constraint = text(*keys, 0), index = text(*keys, 2);
    const std::vector<std::string> fields = indexSegments(index);
    // Names starting with INTEG_ are made by the server for unnamed constraints. Leaving them out
    // lets the target database pick its own, as a fixed one could clash there.
    std::string key = constraint.rfind("INTEG_", 0) == 0 ? "" : "CONSTRAINT " + DDLName(constraint) + " ";
    key += text(*keys, 1) + " (" + nameList(fields) + ")";
    // An index named apart from its constraint (or descending) is named too.
    const bool systemIndex = index.rfind("RDB$", 0) == 0;
    // Constraint PK_ORDERS on column ID with index IX_ORDERS gives CONSTRAINT PK_ORDERS PRIMARY
    // KEY (ID) USING INDEX IX_ORDERS. If both are called PK_ORDERS and the index ascends, the
    // USING part is dropped, since the server names it that way itself.
    if ((!systemIndex && index != constraint) || number(*keys, 3) == 1)
      key += std::string(" USING ") + (number(*keys, 3) == 1 ? "DESCENDING " : "") + "INDEX " + DDLName(index);
    body += ",\n  " + key;
  }
  add("CREATE TABLE " + DDLName(Name) + " (\n  " + body + ")");
}

void TIBExtract::extractViews(const std::string& Name) {
  // Views are sorted by relation id rather than by name. Ids usually rise in order of creation,
  // which puts a view after the ones it selects from.
  auto sql = query(
      "SELECT RDB$RELATION_NAME, RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL "
      "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$RELATION_NAME = :N) "
      "ORDER BY RDB$RELATION_ID");
  sql->ParamByName("N")->SetAsString(Name);
  auto columns =
      query("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :V ORDER BY RDB$FIELD_POSITION");
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    const std::string view = text(*sql, 0);
    std::vector<std::string> names;
    columns->ParamByName("V")->SetAsString(view);
    for (columns->ExecQuery(); !columns->Eof(); columns->Next()) names.push_back(text(*columns, 0));
    // The one statement serves all views; it is closed so that it can run again with the next
    // name.
    columns->Close();
    // The column list is always written out, because the stored source holds only the SELECT and
    // the view may name its columns differently.
    add("CREATE VIEW " + DDLName(view) + " (" + nameList(names) + ")\nAS\n" + trimmed(sql->Fields(1)->AsString()));
  }
}

// Lists the parameters of one procedure in brackets, inputs for Kind 0 and outputs for Kind 1. No
// parameters give an empty string, by which extractProcedures knows to leave out the brackets or
// the whole RETURNS clause.
std::string TIBExtract::procedureParameters(const std::string& Name, int Kind) {
  auto sql = query("SELECT " FIELD_COLUMNS
                   ", p.RDB$PARAMETER_NAME, p.RDB$FIELD_SOURCE, p.RDB$NULL_FLAG, p.RDB$PARAMETER_MECHANISM, "
                   "p.RDB$RELATION_NAME, p.RDB$FIELD_NAME, p.RDB$DEFAULT_SOURCE "
                   "FROM RDB$PROCEDURE_PARAMETERS p JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                   "WHERE p.RDB$PROCEDURE_NAME = :P AND p.RDB$PARAMETER_TYPE = :K "
                   "AND p.RDB$PACKAGE_NAME IS NULL ORDER BY p.RDB$PARAMETER_NUMBER");
  sql->ParamByName("P")->SetAsString(Name);
  sql->ParamByName("K")->SetAsInteger(Kind);
  std::string list;
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    const std::string source = text(*sql, 12);
    std::string parameter = DDLName(text(*sql, 11)) + " ";
    // The form of declaration is tried from the most specific: a parameter bound to a table
    // column, then an inline type for a field the server made, then a domain. TYPE OF before a
    // domain takes its type without its checks and default, so dropping it would change the
    // behaviour.
    if (!isNull(*sql, 15)) parameter += "TYPE OF COLUMN " + DDLName(text(*sql, 15)) + "." + DDLName(text(*sql, 16));
    else if (source.rfind("RDB$", 0) == 0) parameter += columnType(*sql, 0);
    else parameter += (number(*sql, 14) == 1 ? "TYPE OF " : "") + DDLName(source);
    if (number(*sql, 13) == 1) parameter += " NOT NULL";
    if (!isNull(*sql, 17)) parameter += " " + text(*sql, 17);
    list += (list.empty() ? "" : ",\n  ") + parameter;
  }
  return list.empty() ? list : "(\n  " + list + ")";
}

// Stubs asks for CREATE with an empty body and Bodies for ALTER with the real one. A whole
// database uses two calls, with the views written between them; a single procedure gets both flags
// in one call.
void TIBExtract::extractProcedures(const std::string& Name, bool Stubs, bool Bodies) {
  auto sql = query(
      "SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
      "AND RDB$PACKAGE_NAME IS NULL AND (CAST(:N AS VARCHAR(63)) = '' OR RDB$PROCEDURE_NAME = :N) "
      "ORDER BY RDB$PROCEDURE_NAME");
  sql->ParamByName("N")->SetAsString(Name);
  struct TProcedure {
    std::string Name, Header, Body;
  };
  std::vector<TProcedure> procedures;
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    TProcedure p{text(*sql, 0), "", trimmed(sql->Fields(1)->AsString())};
    procedures.push_back(p);
  }
  sql->Close();
  // Headers are built in a second pass, after the listing is closed, because each one runs two
  // more queries. Stub and body share the header, so both declare the same parameters.
  for (TProcedure& p : procedures) {
    p.Header = DDLName(p.Name);
    const std::string inputs = procedureParameters(p.Name, 0), outputs = procedureParameters(p.Name, 1);
    if (!inputs.empty()) p.Header += " " + inputs;
    if (!outputs.empty()) p.Header += "\nRETURNS " + outputs;
  }
  // Empty bodies first, so procedures (and views) that call each other can
  // be made in any order; the real bodies follow.
  if (Stubs && Bodies && procedures.size() == 1) {
    addTerminated("CREATE PROCEDURE " + procedures[0].Header + "\nAS\n" + procedures[0].Body);
    return;
  }
  // The stub holds SUSPEND when the header has a RETURNS clause, so that it counts as selectable
  // and a view can read from it before the real body is in place.
  if (Stubs)
    for (const TProcedure& p : procedures)
      addTerminated("CREATE PROCEDURE " + p.Header + "\nAS\nBEGIN\n  " +
                    (p.Header.find("RETURNS") != std::string::npos ? "SUSPEND;" : "EXIT;") + "\nEND");
  if (Bodies)
    for (const TProcedure& p : procedures) addTerminated("ALTER PROCEDURE " + p.Header + "\nAS\n" + p.Body);
}

// Either argument narrows the result and an empty one does not. Triggers that implement check
// constraints are left out, since extractChecks writes those as constraints and they would
// otherwise be made twice.
void TIBExtract::extractTriggers(const std::string& Relation, const std::string& Name) {
  auto sql = query(
      "SELECT t.RDB$TRIGGER_NAME, t.RDB$RELATION_NAME, t.RDB$TRIGGER_TYPE, t.RDB$TRIGGER_SEQUENCE, "
      "t.RDB$TRIGGER_INACTIVE, t.RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS t "
      "WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS c "
      "WHERE c.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME) "
      "AND (CAST(:R AS VARCHAR(63)) = '' OR t.RDB$RELATION_NAME = :R) "
      "AND (CAST(:N AS VARCHAR(63)) = '' OR t.RDB$TRIGGER_NAME = :N) "
      "ORDER BY t.RDB$RELATION_NAME, t.RDB$TRIGGER_TYPE, t.RDB$TRIGGER_SEQUENCE, t.RDB$TRIGGER_NAME");
  sql->ParamByName("R")->SetAsString(Relation);
  sql->ParamByName("N")->SetAsString(Name);
  static const char* const actions[] = {"", "INSERT", "UPDATE", "DELETE"};
  static const char* const databaseEvents[] = {"CONNECT", "DISCONNECT", "TRANSACTION START", "TRANSACTION COMMIT",
                                               "TRANSACTION ROLLBACK"};
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    // Read in its full 64 bits, because number() would narrow it to int.
    const long long type = sql->Fields(2)->AsInt64();
    std::string ddl = "CREATE TRIGGER " + DDLName(text(*sql, 0));
    // A database trigger belongs to no table and has no FOR clause.
    if (!isNull(*sql, 1)) ddl += " FOR " + DDLName(text(*sql, 1));
    ddl += number(*sql, 4) == 1 ? "\nINACTIVE " : "\nACTIVE ";
    // Types 8192 to 8196 are the database events in the order of databaseEvents, so 8193 gives ON
    // DISCONNECT.
    if (type >= 8192 && type <= 8196) {
      ddl += std::string("ON ") + databaseEvents[type - 8192];
    } else {
      // Before or after, then up to three actions in two bits each.
      ddl += ((type + 1) & 1) ? "AFTER " : "BEFORE ";
      for (int slot = 0; slot < 3; ++slot) {
        const int action = int(((type + 1) >> (slot * 2 + 1)) & 3);
        // A pair of 0 is an unused slot, so the empty first entry of actions is never printed.
        if (action) ddl += std::string(slot ? " OR " : "") + actions[action];
      }
    }
    ddl += " POSITION " + std::to_string(number(*sql, 3)) + "\n" + trimmed(sql->Fields(5)->AsString());
    addTerminated(ddl);
  }
}

void TIBExtract::extractIndexes(const std::string& Relation) {
  // Indexes that back a constraint are left out: the server makes them along with the primary,
  // unique or foreign key, and a second CREATE INDEX would clash or duplicate them.
  auto sql = query(
      "SELECT i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, i.RDB$INDEX_INACTIVE, "
      "i.RDB$EXPRESSION_SOURCE FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 "
      "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS c WHERE c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
      "AND (CAST(:R AS VARCHAR(63)) = '' OR i.RDB$RELATION_NAME = :R) "
      "ORDER BY i.RDB$RELATION_NAME, i.RDB$INDEX_NAME");
  sql->ParamByName("R")->SetAsString(Relation);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    const std::string index = text(*sql, 0);
    std::string ddl = std::string("CREATE ") + (number(*sql, 2) == 1 ? "UNIQUE " : "") +
                      (number(*sql, 3) == 1 ? "DESCENDING " : "") + "INDEX " + DDLName(index) + " ON " +
                      DDLName(text(*sql, 1));
    // An expression index has a source text instead of segments; the stored text brings its own
    // brackets.
    if (!isNull(*sql, 5)) {
      ddl += " COMPUTED BY " + text(*sql, 5);
    } else {
      ddl += " (" + nameList(indexSegments(index)) + ")";
    }
    add(ddl);
    // CREATE INDEX has no clause for an inactive index, so it is made active and switched off by a
    // second statement.
    if (number(*sql, 4) == 1) add("ALTER INDEX " + DDLName(index) + " INACTIVE");
  }
}

// Written as ALTER TABLE so that tables may refer to each other in any order. The query joins the
// constraint c to the key p it points to, whose table and index give the REFERENCES part.
void TIBExtract::extractForeignKeys(const std::string& Relation) {
  auto sql = query(
      "SELECT c.RDB$CONSTRAINT_NAME, c.RDB$RELATION_NAME, c.RDB$INDEX_NAME, p.RDB$RELATION_NAME, p.RDB$INDEX_NAME, "
      "r.RDB$UPDATE_RULE, r.RDB$DELETE_RULE, i.RDB$INDEX_TYPE FROM RDB$RELATION_CONSTRAINTS c "
      "JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
      "JOIN RDB$RELATION_CONSTRAINTS p ON p.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ "
      "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
      "WHERE c.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND (CAST(:R AS VARCHAR(63)) = '' OR c.RDB$RELATION_NAME = :R) "
      "ORDER BY c.RDB$RELATION_NAME, c.RDB$CONSTRAINT_NAME");
  sql->ParamByName("R")->SetAsString(Relation);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    const std::string constraint = text(*sql, 0), index = text(*sql, 2);
    std::string ddl = "ALTER TABLE " + DDLName(text(*sql, 1)) + " ADD ";
    if (constraint.rfind("INTEG_", 0) != 0) ddl += "CONSTRAINT " + DDLName(constraint) + " ";
    // Both column lists come from index segments in position order, which pairs each referencing
    // column with the one it refers to.
    ddl += "FOREIGN KEY (" + nameList(indexSegments(index)) + ") REFERENCES " + DDLName(text(*sql, 3)) + " (" +
           nameList(indexSegments(text(*sql, 4))) + ")";
    // The numbers are the query columns of the update and delete rules. RESTRICT is what the
    // server records when no rule was given, so it is not written; a delete rule of CASCADE gives
    // ON DELETE CASCADE.
    for (const auto& [column, word] : {std::pair{5, "UPDATE"}, std::pair{6, "DELETE"}}) {
      const std::string rule = text(*sql, column);
      if (!rule.empty() && rule != "RESTRICT") ddl += std::string(" ON ") + word + " " + rule;
    }
    // The index is named only if a user chose a name apart from the constraint's.
    if (index.rfind("RDB$", 0) != 0 && index != constraint)
      ddl += std::string(" USING ") + (number(*sql, 7) == 1 ? "DESCENDING " : "") + "INDEX " + DDLName(index);
    add(ddl);
  }
}

void TIBExtract::extractChecks(const std::string& Relation) {
  // The server keeps a check as a pair of triggers, one before insert and one before update, with
  // the same source. Type 1 picks the insert one, so each check comes out once.
  auto sql = query(
      "SELECT DISTINCT c.RDB$CONSTRAINT_NAME, c.RDB$RELATION_NAME, t.RDB$TRIGGER_SOURCE "
      "FROM RDB$RELATION_CONSTRAINTS c JOIN RDB$CHECK_CONSTRAINTS k ON k.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
      "JOIN RDB$TRIGGERS t ON t.RDB$TRIGGER_NAME = k.RDB$TRIGGER_NAME AND t.RDB$TRIGGER_TYPE = 1 "
      "WHERE c.RDB$CONSTRAINT_TYPE = 'CHECK' AND (CAST(:R AS VARCHAR(63)) = '' OR c.RDB$RELATION_NAME = :R) "
      "ORDER BY c.RDB$RELATION_NAME, c.RDB$CONSTRAINT_NAME");
  sql->ParamByName("R")->SetAsString(Relation);
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    const std::string constraint = text(*sql, 0);
    std::string ddl = "ALTER TABLE " + DDLName(text(*sql, 1)) + " ADD ";
    if (constraint.rfind("INTEG_", 0) != 0) ddl += "CONSTRAINT " + DDLName(constraint) + " ";
    // The trigger source begins with the word CHECK and needs nothing put before it.
    add(ddl + trimmed(sql->Fields(2)->AsString()));
  }
}

// Gathers the one-letter privilege rows into GRANT statements for tables, views, procedures and
// roles. An empty Object takes them all. Object types 0 and 1 are relations, 5 procedures and 13
// roles; the three joins find the owner and at most one of them matches a row.
void TIBExtract::extractGrants(const std::string& Object) {
  // Privileges of an object's owner come with the object and are left out.
  auto sql = query(
      "SELECT p.RDB$USER, p.RDB$PRIVILEGE, p.RDB$RELATION_NAME, p.RDB$FIELD_NAME, p.RDB$GRANT_OPTION, "
      "p.RDB$USER_TYPE, p.RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES p "
      "LEFT JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = p.RDB$RELATION_NAME AND p.RDB$OBJECT_TYPE IN (0, 1) "
      "LEFT JOIN RDB$PROCEDURES q ON q.RDB$PROCEDURE_NAME = p.RDB$RELATION_NAME AND p.RDB$OBJECT_TYPE = 5 "
      "LEFT JOIN RDB$ROLES o ON o.RDB$ROLE_NAME = p.RDB$RELATION_NAME AND p.RDB$OBJECT_TYPE = 13 "
      "WHERE p.RDB$USER <> COALESCE(r.RDB$OWNER_NAME, q.RDB$OWNER_NAME, o.RDB$OWNER_NAME, '') "
      "AND p.RDB$OBJECT_TYPE IN (0, 1, 5, 13) AND COALESCE(r.RDB$SYSTEM_FLAG, q.RDB$SYSTEM_FLAG, 0) = 0 "
      "AND p.RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND p.RDB$RELATION_NAME NOT STARTING WITH 'MON$' "
      "AND (CAST(:O AS VARCHAR(63)) = '' OR p.RDB$RELATION_NAME = :O) "
      "ORDER BY p.RDB$RELATION_NAME, p.RDB$USER, p.RDB$GRANT_OPTION, p.RDB$FIELD_NAME, p.RDB$PRIVILEGE");
  sql->ParamByName("O")->SetAsString(Object);
  // One GRANT per object, grantee, column and grant option.
  struct TKey {
    std::string Object, Grantee, Column;
    int UserType, ObjectType, Option;
    // The ordering compares all six fields, because std::map treats keys that compare equal as
    // one. A field left out would merge grants that differ in it, such as one with and one without
    // the grant option.
    bool operator<(const TKey& o) const {
      return std::tie(Object, Grantee, Column, UserType, ObjectType, Option) <
             std::tie(o.Object, o.Grantee, o.Column, o.UserType, o.ObjectType, o.Option);
    }
  };
  std::map<TKey, std::string> privileges;
  // Remembers the keys as they first appear, so the script follows the ORDER BY of the query and
  // not the sort order of the map.
  std::vector<TKey> order;
  for (sql->ExecQuery(); !sql->Eof(); sql->Next()) {
    TKey key{text(*sql, 2), text(*sql, 0), text(*sql, 3), number(*sql, 5), number(*sql, 6), number(*sql, 4)};
    if (!privileges.count(key)) order.push_back(key);
    privileges[key] += text(*sql, 1);
  }
  for (const TKey& key : order) {
    const std::string& codes = privileges[key];
    std::string ddl;
    // Membership in a role has its own syntax, without a privilege list or ON, and its option is
    // called ADMIN rather than GRANT.
    if (key.ObjectType == 13) {
      ddl = "GRANT " + DDLName(key.Object) + " TO " + DDLName(key.Grantee);
      if (key.Option) ddl += " WITH ADMIN OPTION";
      add(ddl);
      continue;
    }
    std::string what;
    static const std::pair<char, const char*> names[] = {{'S', "SELECT"}, {'D', "DELETE"},     {'I', "INSERT"},
                                                         {'U', "UPDATE"}, {'R', "REFERENCES"}, {'X', "EXECUTE"}};
    // The list is walked in table order, so the wording does not depend on the order in which the
    // codes were read.
    for (const auto& [code, name] : names)
      if (codes.find(code) != std::string::npos) {
        what += (what.empty() ? "" : ", ") + std::string(name);
        // Only UPDATE and REFERENCES can be limited to a column. Since the column is part of the
        // key, each such column gets a GRANT of its own, as in UPDATE (PRICE).
        if (!key.Column.empty() && (code == 'U' || code == 'R')) what += " (" + DDLName(key.Column) + ")";
      }
    // Codes outside the table give no words, and the statement is left out rather than written
    // without a privilege.
    if (what.empty()) continue;
    // PUBLIC is a keyword here and stays bare. The prefixes below tell the server which kind of
    // object the name means; a plain user gets none.
    std::string grantee = key.Grantee == "PUBLIC" ? "PUBLIC" : DDLName(key.Grantee);
    if (key.UserType == 5) grantee = "PROCEDURE " + grantee;
    else if (key.UserType == 2) grantee = "TRIGGER " + grantee;
    else if (key.UserType == 1) grantee = "VIEW " + grantee;
    else if (key.UserType == 13) grantee = "ROLE " + grantee;
    ddl =
        "GRANT " + what + " ON " + (key.ObjectType == 5 ? "PROCEDURE " : "") + DDLName(key.Object) + " TO " + grantee;
    if (key.Option) ddl += " WITH GRANT OPTION";
    add(ddl);
  }
}
