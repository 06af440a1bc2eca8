/*
 * Splits SQL text into tokens with a code, line and column range, and holds the keyword list that
 * tells keywords from plain words. SetText loads the text and resets the scan; Parse then calls
 * NextToken until the end, turns each raw kind into a token code through tokenCode, and appends an
 * end token to a TSQLTokens list. That list is then walked by index, with comments stepped over.
 * The scan state, from tokenStart_ and position_ to line_ and inComment_, is shared by the
 * parser's methods, so TokenText and tokenCode describe only the token that NextToken found last.
 */
#include "studio/editor/sql_tokenizer.h"

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/ident_hash.h"

namespace {

// The tokenizer's keywords: the n-th word gets code 28 + n. "key" and
// "message" stand twice; the second of each is not added, so its code is
// never produced.
constexpr const char* kKeywords[] = {"active",
                                     "add",
                                     "after",
                                     "all",
                                     "alter",
                                     "and",
                                     "any",
                                     "as",
                                     "asc",
                                     "ascending",
                                     "at",
                                     "auto",
                                     "autoddl",
                                     "based",
                                     "basename",
                                     "base_name",
                                     "before",
                                     "begin",
                                     "between",
                                     "block",
                                     "blobedit",
                                     "buffer",
                                     "by",
                                     "cache",
                                     "character_length",
                                     "char_length",
                                     "check",
                                     "check_point_len",
                                     "check_point_length",
                                     "collate",
                                     "collation",
                                     "column",
                                     "commit",
                                     "commited",
                                     "compiletime",
                                     "computed",
                                     "close",
                                     "conditional",
                                     "connect",
                                     "constraint",
                                     "containing",
                                     "continue",
                                     "create",
                                     "current",
                                     "current_date",
                                     "current_time",
                                     "current_timestamp",
                                     "cursor",
                                     "database",
                                     "day",
                                     "key",
                                     "debug",
                                     "dec",
                                     "declare",
                                     "default",
                                     "delete",
                                     "desc",
                                     "descending",
                                     "describe",
                                     "descriptor",
                                     "disconnect",
                                     "distinct",
                                     "do",
                                     "domain",
                                     "drop",
                                     "echo",
                                     "edit",
                                     "else",
                                     "end",
                                     "entry_point",
                                     "escape",
                                     "event",
                                     "exception",
                                     "execute",
                                     "exists",
                                     "exit",
                                     "extern",
                                     "external",
                                     "extract",
                                     "fetch",
                                     "file",
                                     "filter",
                                     "for",
                                     "foreign",
                                     "found",
                                     "from",
                                     "full",
                                     "function",
                                     "gdscode",
                                     "generator",
                                     "global",
                                     "goto",
                                     "grant",
                                     "group",
                                     "group_commit_wait",
                                     "group_commit_wait_time",
                                     "having",
                                     "help",
                                     "hour",
                                     "if",
                                     "immediate",
                                     "in",
                                     "inactive",
                                     "index",
                                     "indicator",
                                     "init",
                                     "inner",
                                     "input",
                                     "input_type",
                                     "insert",
                                     "int",
                                     "into",
                                     "is",
                                     "isolation",
                                     "isql",
                                     "join",
                                     "key",
                                     "message",
                                     "lc_type",
                                     "left",
                                     "length",
                                     "lev",
                                     "level",
                                     "like",
                                     "logfile",
                                     "buffer_size",
                                     "log_buf_size",
                                     "long",
                                     "manual",
                                     "maximum",
                                     "maximum_segment",
                                     "max_segment",
                                     "merge",
                                     "message",
                                     "minimum",
                                     "minute",
                                     "module_name",
                                     "month",
                                     "names",
                                     "national",
                                     "natural",
                                     "nchar",
                                     "no",
                                     "noauto",
                                     "not",
                                     "null",
                                     "num_log_buffs",
                                     "num_log_buffers",
                                     "octet_length",
                                     "of",
                                     "on",
                                     "only",
                                     "open",
                                     "option",
                                     "or",
                                     "order",
                                     "outer",
                                     "output",
                                     "output_tye",
                                     "overflow",
                                     "page",
                                     "pagelength",
                                     "pages",
                                     "page_size",
                                     "parameter",
                                     "password",
                                     "plan",
                                     "position",
                                     "post_event",
                                     "precision",
                                     "prepare",
                                     "procedure",
                                     "protected",
                                     "primaty",
                                     "privileges",
                                     "public",
                                     "quit",
                                     "raw_partitions",
                                     "read",
                                     "real",
                                     "record_version",
                                     "references",
                                     "release",
                                     "reserv",
                                     "reserving",
                                     "retain",
                                     "return",
                                     "returning",
                                     "returning_values",
                                     "returns",
                                     "revoke",
                                     "right",
                                     "rollback",
                                     "runtime",
                                     "schema",
                                     "second",
                                     "segment",
                                     "select",
                                     "set",
                                     "shadow",
                                     "shared",
                                     "shell",
                                     "show",
                                     "singular",
                                     "size",
                                     "snapshot",
                                     "some",
                                     "sort",
                                     "sql",
                                     "sqlcode",
                                     "sqlerror",
                                     "sqlwarning",
                                     "stability",
                                     "starting",
                                     "starts",
                                     "statement",
                                     "static",
                                     "statistics",
                                     "sub_type",
                                     "suspend",
                                     "table",
                                     "terminator",
                                     "then",
                                     "to",
                                     "transaction",
                                     "translate",
                                     "translation",
                                     "trigger",
                                     "trim",
                                     "type",
                                     "uncommitted",
                                     "union",
                                     "unique",
                                     "update",
                                     "user",
                                     "using",
                                     "value",
                                     "values",
                                     "variable",
                                     "varying",
                                     "version",
                                     "view",
                                     "wait",
                                     "weekday",
                                     "when",
                                     "whenever",
                                     "where",
                                     "while",
                                     "with",
                                     "work",
                                     "write",
                                     "year",
                                     "yearday",
                                     "bigint",
                                     "blob",
                                     "char",
                                     "character",
                                     "date",
                                     "decimal",
                                     "double",
                                     "float",
                                     "integer",
                                     "numeric",
                                     "smallint",
                                     "time",
                                     "timestamp",
                                     "varchar",
                                     "avg",
                                     "cast",
                                     "count",
                                     "gen_id",
                                     "lower",
                                     "max",
                                     "min",
                                     "sum",
                                     "upper"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Bytes from 128 up count as letters, so a UTF-8 character of several bytes stays inside one word.
// The cast matters because a plain char may be signed, and such bytes would then compare as
// negative.
bool isWordStart(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b >= 128;
}
bool isWordChar(char c) { return isWordStart(c) || isDigit(c); }
// The '\0' that SetText appends counts as a line end too, so loops that stop here need no separate
// length check.
bool endsLine(char c) { return c == '\0' || c == '\r' || c == '\n'; }
// Bytes that start a character of UTF-8 text: everything but continuation bytes.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The symbol must not be empty, since the switch reads its first character. The two-character
// symbols are compared first because the switch looks no further than that character: ">=" would
// otherwise come out as sqtGreater.
int symbolCode(std::string_view symbol) {
  if (symbol == ">=") return sqtGreaterEqual;
  if (symbol == "<=") return sqtLessEqual;
  if (symbol == "<>") return sqtNotEqual;
  switch (symbol[0]) {
    case ';': return sqtSemicolon;
    case ',': return sqtComma;
    case '.': return sqtPeriod;
    case ':': return sqtColon;
    case '(': return sqtOpenParen;
    case ')': return sqtCloseParen;
    case '>': return sqtGreater;
    case '<': return sqtLess;
    case '[': return sqtOpenBracket;
    case ']': return sqtCloseBracket;
    case '=': return sqtEqual;
    case '+': return sqtPlus;
    case '-': return sqtMinus;
    case '*': return sqtStar;
    case '/': return sqtSlash;
    case '?': return sqtQuestion;
    default: return sqtOtherSymbol;
  }
}

}  // namespace

// The first entry for a name wins: a name already in the list, in whatever letter case, is ignored
// together with its new code.
void THashKeywordList::AddKeyword(const std::string& Name, int Code) {
  if (FindKeyword(Name)) return;
  const std::string lower = AsciiLowerCase(Name);
  // The hash is taken from the lower-case form, just as FindKeyword does it. If the two differed,
  // an entry could not be found again.
  words_.push_back({static_cast<int>(lower.size()), lower, NameHash(lower), Code});
}

// Scans the list in order, ignoring ASCII letter case. The hash comparison rejects most entries
// cheaply, and the name comparison after it settles words that share a hash. The result points at
// the list's own entry, so the caller must not free it; an unknown name gives null.
const THashKeyWord* THashKeywordList::FindKeyword(std::string_view Name) const {
  const std::string lower = AsciiLowerCase(Name);
  const std::uint32_t hash = NameHash(lower);
  for (const THashKeyWord& word : words_)
    if (word.Hash == hash && word.Name == lower) return &word;
  return nullptr;
}

// Out-of-range indexes are answered rather than rejected, so a reader may look ahead without
// checking bounds. With three tokens, at(7) and at(-1) both give items_[2], which after Parse is
// the end token. An empty list gives a shared default token, which is static so that the returned
// reference stays valid.
const TSQLToken& TSQLTokens::at(int Index) const {
  static const TSQLToken kEndToken;
  if (items_.empty()) return kEndToken;
  if (Index < 0 || Index >= Count()) return items_.back();
  return items_[static_cast<std::size_t>(Index)];
}

// Moves at least one token on, then past any run of comments, so a reader of the list needs no
// comment handling of its own. The bound on Count() ends the loop when nothing but comments is
// left.
void TSQLTokens::Next() {
  ++index_;
  while (index_ < Count() && Current().Code == sqtComment) ++index_;
}

// Mirror of Next. When only comments stand before the current token, index_ ends at -1, and the
// test for index_ >= 0 stops the loop there.
void TSQLTokens::Prev() {
  --index_;
  while (index_ >= 0 && Current().Code == sqtComment) --index_;
}

// The index goes back to 0 along with the items, so a position in the old list is not carried over
// into the next one.
void TSQLTokens::Clear() {
  items_.clear();
  index_ = 0;
}

TSQLParser::TSQLParser() {
  int code = sqtFirstKeyword;
  // The code goes up even when AddKeyword ignores a repeated word, which keeps every later code
  // tied to the word's place in kKeywords. Inserting or removing a word in the middle of that
  // table therefore shifts the codes of all words after it.
  for (const char* word : kKeywords) keywords_.AddKeyword(word, code++);
}

// Must be called before each Parse, because Parse does not move position_ back to the start of the
// text.
void TSQLParser::SetText(const std::string& SQL) {
  hasText_ = !SQL.empty();
  text_ = SQL;
  text_.push_back('\0');
  tokenStart_ = position_ = lineStart_ = columnBytePos_ = 0;
  columnAtBytePos_ = 0;
  line_ = 0;
  // Without this, a block comment left open in the previous text would swallow the start of the
  // new one.
  inComment_ = false;
}

// The view points into text_ and holds only until the next SetText, which is why Parse copies it
// into the token. After sqrEnd it is empty, since tokenStart_ and position_ are then equal.
std::string_view TSQLParser::TokenText() const {
  if (!hasText_) return {};
  return std::string_view(text_).substr(tokenStart_, position_ - tokenStart_);
}

// Gives the zero-based column of a byte position in the current line, counted in characters rather
// than bytes. In a line that begins with a two-byte letter, a space and "=", the "=" stands at
// byte 3 but in column 2. The last answer is kept and counting resumes from it, so rising
// positions on a long line do not rescan it each time.
int TSQLParser::columnOf(std::size_t BytePos) {
  // The kept position is useless once a new line has begun or when an earlier byte is asked for;
  // counting then restarts at the line's start.
  if (columnBytePos_ < lineStart_ || columnBytePos_ > BytePos) {
    columnBytePos_ = lineStart_;
    columnAtBytePos_ = 0;
  }
  for (; columnBytePos_ < BytePos; ++columnBytePos_)
    if (startsCharacter(text_[columnBytePos_])) ++columnAtBytePos_;
  return columnAtBytePos_;
}

void TSQLParser::scanBlockComment() {
  inComment_ = true;
  // The search starts at the comment's first character, so "/*/" is whole.
  std::size_t p = tokenStart_;
  while (!endsLine(text_[p])) {
    // Reading p + 1 stays inside the text, because the loop condition has already ruled out '\0'
    // at p.
    if (text_[p] == '*' && text_[p + 1] == '/') {
      position_ = p + 2;
      inComment_ = false;
      return;
    }
    ++p;
  }
  // The line ended before the comment did. The line break is left unread so that NextToken counts
  // it, and inComment_ stays true.
  position_ = p;
}

// Finds the next token, leaves its bytes between tokenStart_ and position_, and returns its raw
// kind. No token runs past a line end, which lets Parse use one line number for both of its
// columns. The order of the tests below matters, as several tokens begin with characters that
// would also pass as single symbols.
int TSQLParser::NextToken() {
  if (!hasText_) return sqrEnd;
  tokenStart_ = position_;
  // The end mark is never stepped over, so further calls keep returning sqrEnd.
  if (text_[position_] == '\0') return sqrEnd;
  for (;;) {
    const char c = text_[position_];
    if (c == ' ' || c == '\b' || c == '\r') {
      ++position_;
    } else if (c == '\n') {
      ++position_;
      // Only '\n' raises the line number, so a "\r\n" pair counts as one line.
      ++line_;
      // columnOf counts from here, so this must change together with line_.
      lineStart_ = position_;
    } else {
      break;
    }
  }
  // Set a second time so that the skipped blanks do not become part of the token.
  tokenStart_ = position_;
  const char* p = text_.data() + position_;
  // Blanks up to the end of the text give no token: an open block comment
  // ends there rather than yielding an empty comment.
  if (*p == '\0') return sqrEnd;
  // Tested before everything else: inside an open comment, quotes, digits and "--" are only
  // comment text, and a quote there must not start a string.
  if (inComment_ || (p[0] == '/' && p[1] == '*')) {
    scanBlockComment();
    return sqrComment;
  }
  // Comes before the symbol case, which would otherwise return two minus signs and then read the
  // comment's words as SQL. The line break stays outside the token.
  if (p[0] == '-' && p[1] == '-') {
    while (!endsLine(text_[position_])) ++position_;
    return sqrComment;
  }
  const char first = *p;
  // Single and double quotes are scanned alike, and the string ends only at the kind of quote that
  // opened it. The quotes stay in the token text. A string with no closing quote ends at the line
  // end and still counts as sqrString.
  if (first == '"' || first == '\'') {
    std::size_t q = position_ + 1;
    for (;;) {
      const char c = text_[q];
      if (endsLine(c)) break;
      ++q;
      if (c == first) {
        // Here q is already past the quote just read. In 'it''s' the quote at byte 3 is followed
        // by another, so the scan goes on; the one at byte 6 is not, so the token ends at byte 7.
        if (text_[q] != first) break;
        ++q;  // two quotes in a row stand for one quote inside the string
      }
    }
    position_ = q;
    return sqrString;
  }
  // A sign is not part of a number: "-5" gives a minus symbol and then the integer 5.
  if (isDigit(first)) {
    // Must come before the plain digit scan, which would split "0x1F" into the integer 0 and the
    // word x1F.
    if (first == '0' && (p[1] == 'x' || p[1] == 'X')) {
      position_ += 2;
      while (isHexDigit(text_[position_])) ++position_;
      return sqrHexNumber;
    }
    // Lets one point at most into a number, and only with a digit behind it. "1.5" is a decimal,
    // "1." is the integer 1 and a period, and "1.2.3" gives the decimal 1.2, a period and the
    // integer 3.
    bool decimal = false;
    ++position_;
    for (;;) {
      const char c = text_[position_];
      if (isDigit(c)) {
        ++position_;
      } else if (c == '.' && !decimal && isDigit(text_[position_ + 1])) {
        decimal = true;
        ++position_;
      } else {
        break;
      }
    }
    return decimal ? sqrDecimal : sqrInteger;
  }
  // Keywords are not told apart here; they come back as sqrWord and tokenCode looks them up.
  // Digits may follow the first character, so "t1" is a single word.
  if (isWordStart(first)) {
    while (isWordChar(text_[position_])) ++position_;
    return sqrWord;
  }
  // Only "<=", "<>" and ">=" are joined; "!=" comes back as two symbols. These pairs must match
  // the ones symbolCode compares as whole strings.
  const bool twoChars = (first == '<' && (p[1] == '=' || p[1] == '>')) || (first == '>' && p[1] == '=');
  // Whatever no earlier case took is consumed as a symbol, so each call moves forward and the loop
  // in Parse must end. Bytes from 128 up were taken as word characters before this point, so no
  // multi-byte character is cut in two.
  position_ += twoChars ? 2 : 1;
  return sqrSymbol;
}

// Must run before the next NextToken call, since symbols and words are classified by the current
// TokenText.
int TSQLParser::tokenCode(int RawKind) const {
  switch (RawKind) {
    case sqrSymbol: return symbolCode(TokenText());
    case sqrWord: {
      const THashKeyWord* keyword = keywords_.FindKeyword(TokenText());
      // A word missing from the keyword list, such as a table or column name, gets the general
      // code sqtWord.
      return keyword ? keyword->Code : sqtWord;
    }
    // Decimal and hexadecimal integers share one code; a caller that needs to tell them apart has
    // to look at the token text.
    case sqrInteger:
    case sqrHexNumber: return sqtIntegerNumber;
    case sqrDecimal: return sqtDecimalNumber;
    case sqrString: return sqtString;
    case sqrComment: return sqtComment;
    default: return sqtEnd;
  }
}

// Replaces the contents of Tokens with the tokens of the text given to SetText. Comments are kept
// as tokens of their own, and the list closes with an end token, so it is not empty even for an
// empty text.
void TSQLParser::Parse(TSQLTokens& Tokens) {
  Tokens.Clear();
  line_ = 0;
  for (int kind = NextToken(); kind != sqrEnd; kind = NextToken()) {
    TSQLToken token;
    token.Text = std::string(TokenText());
    token.Code = tokenCode(kind);
    token.Line = line_;
    // Col comes before EndCol so that columnOf can count on from the start of the token. EndCol is
    // the column just behind it: in "a >= 10" the symbol has Col 2 and EndCol 4, and the number
    // has 5 and 7.
    token.Col = columnOf(tokenStart_);
    token.EndCol = columnOf(position_);
    Tokens.Add(std::move(token));
  }
  // Code and Text keep their defaults; only the place where the text ran out is filled in. Reads
  // past the last real token land here through TSQLTokens::at.
  TSQLToken end;
  end.Line = line_;
  // Without text there is nothing to count, so both columns keep their defaults.
  if (hasText_) end.Col = end.EndCol = columnOf(position_);
  Tokens.Add(std::move(end));
}
