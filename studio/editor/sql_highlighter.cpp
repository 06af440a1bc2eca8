/*
 * Splits a line of SQL into tokens by the rules of the chosen dialect. SetLine scans the first
 * token at once and each Next scans one more from run_, choosing a scanner by the first character,
 * or by range_ while a block comment or single-quoted string is still open from the line before.
 * Words are looked up in hash buckets, refilled when the dialect or the table names change, and
 * the entry found gives the token kind that GetTokenAttribute turns into an attribute. For a
 * continued line SetRange must come before SetLine, which already reads the range.
 */
#include "studio/editor/sql_highlighter.h"

#include <cstdint>

#include "studio/editor/sql_word_lists.h"

VELKO_CLASS_DEFINE(TSynSQLSynEx, TSynCustomHighlighter, nullptr)

namespace {

// Values of characters for keyword hashing and comparing: "_" is 1, letters 2
// to 27 without regard to case, everything else 0, so digits, "#" and "$"
// compare equal to one another.
struct TCharValues {
  std::array<std::uint8_t, 256> value{};
  TCharValues() {
    value['_'] = 1;
    // Both cases of a letter get their value in one pass: "C" and "c" are both 67 - 65 + 2 = 4.
    for (int c = 'A'; c <= 'Z'; ++c) value[c] = value[c + ('a' - 'A')] = static_cast<std::uint8_t>(c - 'A' + 2);
  }
};
const TCharValues kCharValues;

bool isMSSQL(TSQLDialect Dialect) { return Dialect == sqlMSSQL7 || Dialect == sqlMSSQL2K; }

bool isDigit(char C) { return C >= '0' && C <= '9'; }

const char* const kSampleStandard =
    "-- ANSI SQL sample\n"
    "select name, count(*) as total\n"
    "from employee\n"
    "where salary between 1000 and 2000\n"
    "group by name;\n";
const char* const kSampleInterbase =
    "/* Firebird and InterBase sample */\n"
    "create procedure add_emp (id integer, name varchar(40))\n"
    "as\n"
    "begin\n"
    "  insert into employee (emp_no, full_name) values (:id, :name);\n"
    "  suspend;\n"
    "end\n";
const char* const kSampleMSSQL =
    "/* SQL Server sample */\n"
    "declare @total int\n"
    "select @total = count(*) from orders where shipped = 0\n"
    "print @@version\n";
// The doubled backslashes put \' into the text, the escape that singleQuoteStringProc skips for
// this dialect alone.
const char* const kSampleMySQL =
    "# MySQL sample\n"
    "select concat(first_name, ' ', last_name) as 'Full \\'name\\''\n"
    "from customers\n"
    "where created > now() - interval 7 day;\n";
const char* const kSampleOracle =
    "REM Oracle sample\n"
    "declare\n"
    "  v_total number := 0;\n"
    "begin\n"
    "  select sum(amount) into v_total from payments where paid_on > sysdate - 30;\n"
    "  dbms_output.put_line(v_total);\n"
    "exception\n"
    "  when no_data_found then null;\n"
    "end;\n";
const char* const kSampleSybase =
    "/* Sybase sample */\n"
    "select title, price from titles\n"
    "where price > 10\n"
    "order by price desc\n";
const char* const kSampleIngres =
    "/* Ingres sample */\n"
    "select name, date('today') from staff\n"
    "where dept = :dept;\n";
const char* const kSamplePostgres =
    "-- PostgreSQL sample\n"
    "create table invoice (id serial primary key, total numeric(12, 2), issued timestamp);\n"
    "select coalesce(sum(total), 0) from invoice where issued > now() - interval '1 month';\n";

}  // namespace

// The highlighter can be placed on forms from the moment its unit is linked in.
static const bool kRegistered = (RegisterPlaceableHighlighter(TSynSQLSynEx::StaticClass()), true);

TSynSQLSynEx::TSynSQLSynEx(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {
  (void)kRegistered;
  CommentAttri = AddAttribute("Comment", "Comment");
  CommentAttri->SetDefaults({fsItalic});
  DataTypeAttri = AddAttribute("Data type", "Data type");
  DataTypeAttri->SetDefaults({fsBold});
  DefaultPackageAttri = AddAttribute("Default packages", "Default packages");
  DefaultPackageAttri->SetDefaults({fsBold});
  ExceptionAttri = AddAttribute("Exception", "Exception");
  ExceptionAttri->SetDefaults({fsItalic});
  FunctionAttri = AddAttribute("Function", "Function");
  FunctionAttri->SetDefaults({fsBold});
  IdentifierAttri = AddAttribute("Identifier", "Identifier");
  KeyAttri = AddAttribute("Reserved word", "Reserved word");
  KeyAttri->SetDefaults({fsBold});
  NumberAttri = AddAttribute("Number", "Number");
  PLSQLAttri = AddAttribute("Reserved word (PL/SQL)", "Reserved word (PL/SQL)");
  PLSQLAttri->SetDefaults({fsBold});
  SpaceAttri = AddAttribute("Space", "Space");
  SQLPlusAttri = AddAttribute("SQL*Plus command", "SQL*Plus command");
  SQLPlusAttri->SetDefaults({fsBold});
  StringAttri = AddAttribute("String", "String");
  SymbolAttri = AddAttribute("Symbol", "Symbol");
  TableNameAttri = AddAttribute("Table Name", "Table Name");
  VariableAttri = AddAttribute("Variable", "Variable");
  SetDefaultFilter("SQL Files (*.sql)|*.sql");
  tableNames_ = std::make_unique<TStringList>();
  tableNames_->OnChange = TNotifyEvent::Of<&TSynSQLSynEx::tableNamesChanged>(this);
  // Has to come after the table name list is created, because the rebuild it starts reads that
  // list. The keyword list is still empty here, which gets the call past the early return even if
  // dialect_ already equals sqlSybase.
  SetSQLDialect(sqlSybase);
}

// Detaches the handler first, so that no change notice from the list can reach this object while
// its members are being destroyed.
TSynSQLSynEx::~TSynSQLSynEx() { tableNames_->OnChange.Clear(); }

void TSynSQLSynEx::SetSQLDialect(TSQLDialect Value) {
  if (Value == dialect_ && !keywordList_.empty()) return;
  dialect_ = Value;
  rebuildKeywordTables();
  DefHighlightChange();
}

void TSynSQLSynEx::SetTableNames(TStrings* Value) {
  tableNames_->Assign(Value);  // the list's change notice rebuilds the tables
}

// Refills everything instead of adding the new names, since a name taken off the list must lose
// its entry too.
void TSynSQLSynEx::tableNamesChanged(TObject*) {
  rebuildKeywordTables();
  DefHighlightChange();
}

bool TSynSQLSynEx::isIdentChar(unsigned char C) const {
  if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || isDigit(static_cast<char>(C))) return true;
  if (C == '_' || C == '#' || C == '$') return true;
  return C == '@' && isMSSQL(dialect_);
}

// The result, 0 to 255, picks the bucket. "IN" gives 10, then 15 + 2 * 10 = 35, and "in" gives the
// same. Each later character doubles the share of the earlier ones modulo 256, so only the last
// eight characters count and longer words with the same ending share a bucket.
int TSynSQLSynEx::hashOf(const char* Word, std::size_t Length) const {
  int hash = 0;
  for (std::size_t i = 0; i < Length; ++i) {
    const auto c = static_cast<unsigned char>(Word[i]);
    // This makes the hash depend on the dialect: a word with "@" stored under one dialect may not
    // be found under another unless the buckets are refilled.
    const int value = (c == '@' && isMSSQL(dialect_)) ? 28 : kCharValues.value[c];
    hash = (value + 2 * hash) & 0xFF;
  }
  return hash;
}

// Reads Length bytes of both words without looking for a terminator, so the caller has to compare
// the lengths first.
bool TSynSQLSynEx::sameWord(const char* A, const char* B, std::size_t Length) const {
  for (std::size_t i = 0; i < Length; ++i)
    if (kCharValues.value[static_cast<unsigned char>(A[i])] != kCharValues.value[static_cast<unsigned char>(B[i])])
      return false;
  return true;
}

const TSynSQLSynEx::TKeywordEntry* TSynSQLSynEx::findKeyword(const char* Word, std::size_t Length) const {
  for (const TKeywordEntry& entry : buckets_[static_cast<std::size_t>(hashOf(Word, Length))]) {
    // Buckets are sorted by word length, so the first longer entry proves that no match follows.
    if (entry.word.size() > Length) break;
    // Of several entries that compare equal, the one added first is returned.
    if (entry.word.size() == Length && sameWord(entry.word.data(), Word, Length)) return &entry;
  }
  return nullptr;
}

bool TSynSQLSynEx::bucketHolds(const std::string& Word, std::size_t Length) const {
  return findKeyword(Word.data(), Length) != nullptr;
}

void TSynSQLSynEx::addWord(const std::string& Word, TtkTokenKind Kind) {
  std::string upper = Word;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  // The list holds each word once, in capitals. The bucket still receives a repeated word, but
  // findKeyword stops at the earlier entry, so the first kind stays in force.
  if (keywordListSet_.insert(upper).second) keywordList_.push_back(upper);
  addToBucket(Word, Kind);
}

void TSynSQLSynEx::addToBucket(const std::string& Word, TtkTokenKind Kind) {
  // Buckets are ordered by word length, entries of one length in the order added.
  auto& bucket = buckets_[static_cast<std::size_t>(hashOf(Word.data(), Word.size()))];
  // Stepping past equal lengths as well puts a new word behind its peers: a four-letter word added
  // to lengths 2, 4, 6 goes just before the 6. findKeyword relies on this for its early stop and
  // for letting the first entry win.
  auto at = bucket.begin();
  while (at != bucket.end() && at->word.size() <= Word.size()) ++at;
  bucket.insert(at, TKeywordEntry{Word, Kind});
}

void TSynSQLSynEx::addWordList(const char* List, TtkTokenKind Kind) {
  // Decides where the words of a list are split, and is not the same set as isIdentChar: bytes
  // from 128 on count here, while "#" and "$" count for Oracle only and "-" for the standard
  // dialect only.
  auto isWordChar = [this](unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(static_cast<char>(c)) || c == '_' || c >= 128)
      return true;
    if (c == '@') return isMSSQL(dialect_);
    if (c == '#' || c == '$') return dialect_ == sqlOracle;
    return c == '-' && dialect_ == sqlStandard;
  };
  std::string word;
  // The terminator goes through the same path as a separator, so the last word is added without
  // needing one after it. Several separators in a row add nothing, because the word is empty by
  // then.
  for (const char* p = List;; ++p) {
    if (*p != '\0' && isWordChar(static_cast<unsigned char>(*p))) {
      word.push_back(*p);
      continue;
    }
    if (!word.empty()) addWord(word, Kind);
    word.clear();
    if (*p == '\0') break;
  }
}

void TSynSQLSynEx::rebuildKeywordTables() {
  for (auto& bucket : buckets_) bucket.clear();
  // The order of the lists within a dialect matters, because the first entry wins. A word in both
  // the types and the reserved words is a data type for sqlInterbase6, which loads types first,
  // but a reserved word for sqlOracle, which loads them second.
  switch (dialect_) {
    case sqlStandard: addWordList(kStandardReserved, tkKey); break;
    case sqlInterbase6:
      addWordList(kInterbase6Types, tkDatatype);
      addWordList(kInterbase6Functions, tkFunction);
      addWordList(kInterbase6Reserved, tkKey);
      break;
    case sqlMSSQL7:
      addWordList(kMSSQL7Reserved, tkKey);
      addWordList(kMSSQL7Types, tkDatatype);
      addWordList(kMSSQL7Functions, tkFunction);
      break;
    case sqlMySQL:
      addWordList(kMySQLReserved, tkKey);
      addWordList(kMySQLTypes, tkDatatype);
      addWordList(kMySQLFunctions, tkFunction);
      break;
    case sqlOracle:
      addWordList(kOracleReserved, tkKey);
      addWordList(kOracleTypes, tkDatatype);
      addWordList(kOracleExceptions, tkException);
      addWordList(kOracleFunctions, tkFunction);
      addWordList(kOracleCommentWords, tkComment);
      addWordList(kOracleDefaultPackages, tkDefaultPackage);
      addWordList(kOraclePLSQL, tkPLSQL);
      addWordList(kOracleSQLPlus, tkSQLPlus);
      break;
    case sqlSybase: addWordList(kSybaseReserved, tkKey); break;
    case sqlIngres:
      addWordList(kIngresTypes, tkDatatype);
      addWordList(kIngresReserved, tkKey);
      addWordList(kIngresFunctions, tkFunction);
      break;
    case sqlMSSQL2K:
      addWordList(kMSSQL2KReserved, tkKey);
      addWordList(kMSSQL2KTypes, tkDatatype);
      addWordList(kMSSQL2KFunctions, tkFunction);
      break;
    case sqlPostgres:
      addWordList(kPostgresReserved, tkKey);
      addWordList(kPostgresTypes, tkDatatype);
      addWordList(kPostgresFunctions, tkFunction);
      addWordList(kPostgresExceptions, tkException);
      break;
    case sqlSQLite:
      addWordList(kSQLiteTypes, tkDatatype);
      addWordList(kSQLiteFunctions, tkFunction);
      addWordList(kSQLiteReserved, tkKey);
      break;
    case sqlFirebird:
      addWordList(kInterbase6Types, tkDatatype);
      addWordList(kInterbase6Functions, tkFunction);
      addWordList(kFirebirdReserved, tkKey);
      break;
  }
  for (int i = 0; i < tableNames_->Count(); ++i) {
    const std::string name = tableNames_->Get(i);
    // Keywords take precedence over table names, and a name given twice is entered once. The names
    // bypass addWord, so they stay out of keywordList_.
    if (!name.empty() && !bucketHolds(name, name.size())) addToBucket(name, tkTableName);
  }
}

TSynSQLSynEx::TtkTokenKind TSynSQLSynEx::WordKind(const std::string& Word) const {
  const TKeywordEntry* entry = findKeyword(Word.data(), Word.size());
  return entry ? entry->kind : tkIdentifier;
}

// Narrower than being in the buckets: table names, SQL*Plus commands and words that start a
// comment have entries there but give false.
bool TSynSQLSynEx::IsKeyword(const std::string& AKeyword) const {
  switch (WordKind(AKeyword)) {
    case tkDatatype:
    case tkDefaultPackage:
    case tkException:
    case tkFunction:
    case tkKey:
    case tkPLSQL: return true;
    default: return false;
  }
}

// The state is a small number carried in the pointer value itself. Nothing is allocated or owned,
// and the pointer must not be dereferenced.
TSynRange TSynSQLSynEx::GetRange() const { return reinterpret_cast<TSynRange>(static_cast<std::intptr_t>(range_)); }

void TSynSQLSynEx::SetRange(TSynRange Value) {
  range_ = static_cast<TRangeState>(reinterpret_cast<std::intptr_t>(Value));
}

void TSynSQLSynEx::ResetRange() { range_ = rsUnknown; }

void TSynSQLSynEx::SetLine(const std::string& NewValue, int LineNumber) {
  TSynCustomHighlighter::SetLine(NewValue, LineNumber);
  // Leaves the first token ready, so a caller reads it before calling Next.
  Next();
}

TSynHighlighterAttributes* TSynSQLSynEx::GetTokenAttribute() const {
  switch (tokenKind_) {
    case tkComment: return CommentAttri;
    case tkDatatype: return DataTypeAttri;
    case tkDefaultPackage: return DefaultPackageAttri;
    case tkException: return ExceptionAttri;
    case tkFunction: return FunctionAttri;
    case tkIdentifier:
    case tkUnknown: return IdentifierAttri;
    case tkKey: return KeyAttri;
    case tkNumber: return NumberAttri;
    case tkSpace: return SpaceAttri;
    case tkPLSQL: return PLSQLAttri;
    case tkSQLPlus: return SQLPlusAttri;
    case tkString: return StringAttri;
    case tkSymbol: return SymbolAttri;
    case tkTableName: return TableNameAttri;
    case tkVariable: return VariableAttri;
    case tkNull: return nullptr;
  }
  return nullptr;
}

TSynHighlighterAttributes* TSynSQLSynEx::GetDefaultAttribute(int Index) const {
  switch (Index) {
    case SYN_ATTR_COMMENT: return CommentAttri;
    case SYN_ATTR_IDENTIFIER: return IdentifierAttri;
    case SYN_ATTR_KEYWORD: return KeyAttri;
    case SYN_ATTR_STRING: return StringAttri;
    case SYN_ATTR_WHITESPACE: return SpaceAttri;
    case SYN_ATTR_SYMBOL: return SymbolAttri;
    case SYN_ATTR_NUMBER: return NumberAttri;
    case SYN_ATTR_VARIABLE: return VariableAttri;
    default: return nullptr;
  }
}

std::string TSynSQLSynEx::GetSampleSource() const {
  switch (dialect_) {
    case sqlStandard: return kSampleStandard;
    case sqlInterbase6:
    case sqlFirebird: return kSampleInterbase;
    case sqlMSSQL7:
    case sqlMSSQL2K: return kSampleMSSQL;
    case sqlMySQL: return kSampleMySQL;
    case sqlOracle: return kSampleOracle;
    case sqlSybase: return kSampleSybase;
    case sqlIngres: return kSampleIngres;
    case sqlPostgres: return kSamplePostgres;
    case sqlSQLite: return {};
  }
  return {};
}

void TSynSQLSynEx::blockCommentProc() {
  tokenKind_ = tkComment;
  while (line_[run_] != '\0') {
    if (line_[run_] == '*' && line_[run_ + 1] == '/') {
      run_ += 2;
      range_ = rsUnknown;
      return;
    }
    ++run_;
  }
  range_ = rsComment;
}

// Expects run_ to be behind the opening quote, or at the start of a continued line. A doubled
// quote needs no case of its own: 'it''s' comes out as two string tokens, 'it' and 's', in the
// same colour. Without a closing quote the string goes on in the next line.
void TSynSQLSynEx::singleQuoteStringProc() {
  tokenKind_ = tkString;
  const bool backslashEscapes = dialect_ == sqlMySQL;
  while (line_[run_] != '\0') {
    const char c = line_[run_++];
    if (c == '\\' && backslashEscapes && line_[run_] == '\'') {
      ++run_;
    } else if (c == '\'') {
      range_ = rsUnknown;
      return;
    }
  }
  range_ = rsString;
}

// Unlike the single-quoted form it starts on the quote itself and leaves range_ alone, so an
// unclosed string ends with its line. A doubled quote stays inside: "a""b" is one token.
void TSynSQLSynEx::doubleQuoteStringProc() {
  tokenKind_ = tkString;
  ++run_;
  while (line_[run_] != '\0') {
    const char c = line_[run_++];
    if (c == '\\' && line_[run_] == '"') {
      ++run_;
    } else if (c == '"') {
      if (line_[run_] != '"') return;
      ++run_;
    }
  }
}

void TSynSQLSynEx::numberProc() {
  tokenKind_ = tkNumber;
  run_ = decimalNumberEnd(run_);
}

void TSynSQLSynEx::wordProc() {
  while (isIdentChar(static_cast<unsigned char>(line_[run_]))) ++run_;
  // The word is taken from tokenPos_, not from where this method was entered, so nothing of the
  // token may be consumed before the call.
  const TKeywordEntry* entry = findKeyword(line_.data() + tokenPos_, run_ - tokenPos_);
  tokenKind_ = entry ? entry->kind : tkIdentifier;
  if (tokenKind_ == tkComment)  // Oracle's REM: the rest of the line is a remark
    while (line_[run_] != '\0') ++run_;
}

void TSynSQLSynEx::variableProc() {
  tokenKind_ = tkVariable;
  ++run_;
  while (isIdentChar(static_cast<unsigned char>(line_[run_]))) ++run_;
}

void TSynSQLSynEx::Next() {
  tokenPos_ = run_;
  // Tested before the range, so an empty line inside a comment or string gives tkNull at once and
  // leaves the range open for the line after it.
  if (line_[run_] == '\0') {
    tokenKind_ = tkNull;
    return;
  }
  if (range_ == rsComment) return blockCommentProc();
  if (range_ == rsString) return singleQuoteStringProc();
  const char* p = line_.data() + run_;
  const auto c = static_cast<unsigned char>(*p);
  auto symbol = [this](std::size_t Length) {
    tokenKind_ = tkSymbol;
    run_ += Length;
  };
  // Takes a second character only if it is one of Followers: with "+=" as followers, "+=" and "++"
  // are one token, while "+1" gives "+" alone.
  auto symbolWith = [&](const char* Followers) {
    const char next = p[1];
    symbol(next != '\0' && std::char_traits<char>::find(Followers, std::char_traits<char>::length(Followers), next)
               ? 2
               : 1);
  };
  switch (c) {
    case '\n':
      tokenKind_ = tkSpace;
      ++run_;
      return;
    case '\r':
      tokenKind_ = tkSpace;
      run_ += p[1] == '\n' ? 2 : 1;
      return;
    case '!':
    case '%':
    case '*':
    case '^': return symbolWith("=");
    case '&': return symbolWith("&=");
    case '+': return symbolWith("+=");
    case '|': return symbolWith("=|");
    case '=': return symbolWith("=>");
    case '>': return symbolWith("=>");
    case '<':
      // The shift forms have to be tried before "<=": "<<=" is one token of three characters and
      // "<<" one of two. "<>" is not joined and gives two symbols.
      if (p[1] == '<') return symbol(p[2] == '=' ? 3 : 2);
      return symbolWith("=");
    case '-':
      if (p[1] == '-') {
        tokenKind_ = tkComment;
        while (line_[run_] != '\0') ++run_;
        return;
      }
      return symbol(1);
    case '/':
      if (p[1] == '*') {
        run_ += 2;
        return blockCommentProc();
      }
      return symbolWith("=");
    case '"': return doubleQuoteStringProc();
    case '\'': ++run_; return singleQuoteStringProc();
    case ':':
      if (dialect_ == sqlOracle || dialect_ == sqlIngres) return variableProc();
      return symbol(1);
    case '@':
      if (dialect_ == sqlMySQL || dialect_ == sqlOracle) return symbol(1);
      // Goes through the keyword lookup, so a listed "@@" name gets its list's kind and an
      // unlisted one is an identifier. For sqlMSSQL2K the same text is a single variable token,
      // since "@" counts as a word character there.
      if (dialect_ == sqlMSSQL7 && p[1] == '@') return wordProc();
      return variableProc();
    case '#':
      // Only a "#" in the first column starts a comment; further along it falls through to the
      // stray characters at the end.
      if (dialect_ == sqlMySQL && run_ == 0) {
        tokenKind_ = tkComment;
        while (line_[run_] != '\0') ++run_;
        return;
      }
      break;
    case '(':
    case ')':
    case ',':
    case '.':
    case ';':
    case '?':
    case '[':
    case ']':
    case '{':
    case '}':
    case '~': return symbol(1);
    default: break;
  }
  if (c <= 32) {
    tokenKind_ = tkSpace;
    // Line breaks are left out of the run because they form tokens of their own, with "\r\n" taken
    // as one.
    while (line_[run_] != '\0' && static_cast<unsigned char>(line_[run_]) <= 32 && line_[run_] != '\n' &&
           line_[run_] != '\r')
      ++run_;
    return;
  }
  if (isDigit(static_cast<char>(c))) return numberProc();
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return wordProc();
  // "#", "$", "\", "`" and bytes from 127 on: stray characters, drawn as identifiers.
  tokenKind_ = tkUnknown;
  for (;;) {
    const auto s = static_cast<unsigned char>(line_[run_]);
    // The run stops at the first letter, so in "#tmp" the "#" is one token and "tmp" is then
    // looked up as a word.
    if (s == '#' || s == '$' || s == '\\' || s == '`' || s >= 127) ++run_;
    else break;
  }
  // Guarantees that a call moves forward, as a caller looping until tkNull would otherwise never
  // finish.
  if (run_ == tokenPos_) ++run_;
}
