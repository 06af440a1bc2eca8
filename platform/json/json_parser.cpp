/*
 * Turns JSON text into a tree of value objects by recursive descent. A Reader moves one cursor
 * over text it does not own: readValue skips blanks and picks a reading method by the next
 * character, and the container readers call it back for their elements. Each reading method leaves
 * the cursor just past what it took. Malformed text ends in an exception, and the containers still
 * under construction are then freed by the unique_ptr holding them. The parser class and the free
 * functions differ in where the text comes from and all go through readRoot.
 */
#include "platform/json/json_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(EJSONParser, EParserError, nullptr)
VELKO_CLASS_DEFINE(EScannerError, EParserError, nullptr)
VELKO_CLASS_DEFINE(TJSONParser, TObject, nullptr)

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Digits count too, so an unquoted member name may begin with one.
bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The string given to the constructor must outlive the Reader, which keeps only pointers into it.
class Reader {
 public:
  Reader(const std::string& text, bool useUTF8)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), useUTF8_(useUTF8) {}

  TJSONData* readRoot() { return readValue(0).release(); }

 private:
  using Owned = std::unique_ptr<TJSONData>;

  // ---- positions and errors

  // "line L, pos P" of a cursor: lines from 1, characters from 0.
  void locate(const char* at, int& line, std::size_t& column) const {
    line = 1;
    const char* lineStart = begin_;
    // Counting from the start of the text takes time in proportion to its length, but is done only
    // when an error is raised.
    for (const char* q = begin_; q < at; ++q)
      if (*q == '\n') {
        ++line;
        lineStart = q + 1;
      }
    column = UTF8Length(std::string_view(lineStart, at - lineStart));
  }

  [[noreturn]] void parserError(const char* at, const std::string& message) const {
    int line;
    std::size_t column;
    locate(at, line, column);
    throw EJSONParser("Error at line " + std::to_string(line) + ", Pos " + std::to_string(column) + ": " + message);
  }

  [[noreturn]] void scannerError(const char* at) const {
    int line;
    std::size_t column;
    locate(at, line, column);
    std::string where = "line " + std::to_string(line) + ", pos " + std::to_string(column);
    // The end is tested first because no character can be decoded there. Elsewhere decoding gives
    // the character's length, so a multibyte one is quoted whole.
    if (at >= end_) throw EScannerError("Unexpected end of text at " + where);
    UTF8Char c = UTF8Decode(std::string_view(at, end_ - at), 0);
    throw EScannerError("Invalid character at " + where + ": '" + std::string(at, c.length) + "'");
  }

  // The token at the cursor as error messages quote it.
  std::string tokenText() const {
    if (p_ >= end_) return "EOF";
    const char* q = p_;
    if (isWordChar(*q) || *q == '-' || *q == '.') {
      while (q < end_ && (isWordChar(*q) || *q == '-' || *q == '+' || *q == '.')) ++q;
    } else if (*q == '"' || *q == '\'') {
      // A quoted token is reported without its quotes, and an unclosed one runs to the end of the
      // text.
      const char* close = static_cast<const char*>(std::memchr(q + 1, *q, end_ - q - 1));
      return std::string(q + 1, close ? close : end_);
    } else {
      ++q;
    }
    return std::string(p_, q);
  }

  [[noreturn]] void unexpectedToken() {
    if (p_ >= end_) parserError(p_, "Unexpected EOF encountered.");
    std::string token = tokenText();
    // The position named is just past the token: for the stray bracket in "[1,]" it is 4.
    parserError(p_ + token.size(), "Unexpected token (" + token + ") encountered.");
  }

  [[noreturn]] void expected(const char* what) {
    std::string token = tokenText();
    parserError(p_ >= end_ ? p_ : p_ + 1, std::string("Expected ") + what + ", got token \"" + token + "\".");
  }

  void skipBlanks() {
    while (p_ < end_ && isBlank(*p_)) ++p_;
  }

  // ---- values

  Owned readValue(int depth) {
    skipBlanks();
    if (p_ >= end_) unexpectedToken();
    char c = *p_;
    if (c == '{' || c == '[') {
      // The outermost container is met at depth 0, so 1000 levels are accepted and the 1001st is
      // refused before it recurses.
      if (depth >= JSONMaxDepth) parserError(p_, "Nesting deeper than " + std::to_string(JSONMaxDepth) + " levels.");
      ++p_;
      return c == '{' ? readObject(depth + 1) : readArray(depth + 1);
    }
    if (c == '"' || c == '\'') return Owned(new TJSONString(readString()));
    // Must come before the word test: isWordChar accepts digits as well and would send "12" to
    // readKeyword.
    if (c == '-' || c == '.' || isDigit(c)) return readNumber();
    if (isWordChar(c)) return readKeyword();
    // These are proper tokens in the wrong place, hence a parser error; a character that starts no
    // token falls through to the scanner error.
    if (c == ']' || c == '}' || c == ',' || c == ':') unexpectedToken();
    scannerError(p_);
  }

  // Entered with the cursor past the opening bracket. The empty array returns before the loop, so
  // inside it a value must follow each comma, and "[1,]" fails in readValue.
  Owned readArray(int depth) {
    auto array = std::make_unique<TJSONArray>();
    skipBlanks();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return array;
    }
    for (;;) {
      array->AddItem(readValue(depth).release());
      skipBlanks();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        return array;
      }
      expected("comma (,) or square bracket (])");
    }
  }

  Owned readObject(int depth) {
    auto object = std::make_unique<TJSONObject>();
    skipBlanks();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return object;
    }
    for (;;) {
      skipBlanks();
      std::string name;
      if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
        name = readString();
      } else if (p_ < end_ && isWordChar(*p_)) {
        const char* start = p_;
        while (p_ < end_ && isWordChar(*p_)) ++p_;
        name.assign(start, p_);
      } else if (p_ < end_ && *p_ == '}') {
        // A closing brace can stand here only after a comma, since the empty object has already
        // returned.
        unexpectedToken();
      } else {
        parserError(p_, "Expected element name, got token \"" + tokenText() + "\"");
      }
      skipBlanks();
      if (p_ >= end_ || *p_ != ':') expected("colon (:)");
      ++p_;
      // Members are handed over in text order, and a repeated name is passed on to AddData like
      // any other.
      object->AddData(std::move(name), readValue(depth).release());
      skipBlanks();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        return object;
      }
      expected("comma (,) or brace (})");
    }
  }

  Owned readKeyword() {
    const char* start = p_;
    while (p_ < end_ && isWordChar(*p_)) ++p_;
    // The whole run is taken before comparing, so "nullx" is refused as one word instead of being
    // read as null with an x left over.
    std::string word(start, p_);
    std::string lower = word;
    for (char& ch : lower)
      if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
    if (lower == "true") return Owned(new TJSONBoolean(true));
    if (lower == "false") return Owned(new TJSONBoolean(false));
    if (lower == "null") return Owned(new TJSONNull);
    parserError(p_, "Unexpected token (" + word + ") encountered.");
  }

  // Checks the form first and converts afterwards. A number without point or exponent gets the
  // first integer type that holds it, in the order 32-bit, 64-bit, unsigned 64-bit; everything
  // else becomes a float, including integers too large for all three.
  Owned readNumber() {
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    while (p_ < end_ && isDigit(*p_)) ++p_;
    bool integral = true;
    bool anyDigit = p_ > digits;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      const char* frac = ++p_;
      while (p_ < end_ && isDigit(*p_)) ++p_;
      // A digit must follow the point, so "5." is refused, with the point itself as the position.
      if (p_ == frac) scannerError(frac - 1);
      anyDigit = true;
    }
    // A lone "-" ends here.
    if (!anyDigit) scannerError(p_);
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      const char* exp = p_;
      while (p_ < end_ && isDigit(*p_)) ++p_;
      if (p_ == exp) scannerError(p_);
    }
    if (integral) {
      std::uint64_t magnitude = 0;
      bool overflow = false;
      for (const char* q = digits; q < p_; ++q) {
        unsigned d = unsigned(*q - '0');
        // Asks whether magnitude * 10 + d would exceed UINT64_MAX without computing it. After
        // 1844674407370955161 a digit 5 still fits, while a 6 sets the flag. The flag is never
        // cleared, so the wrapped products that follow do no harm.
        if (magnitude > (UINT64_MAX - d) / 10) overflow = true;
        magnitude = magnitude * 10 + d;
      }
      if (!overflow) {
        if (!negative) {
          // 2147483647 stays in 32 bits, 2147483648 takes 64, and 9223372036854775808 needs the
          // unsigned type.
          if (magnitude <= INT32_MAX) return Owned(new TJSONIntegerNumber(std::int32_t(magnitude)));
          if (magnitude <= INT64_MAX) return Owned(new TJSONInt64Number(std::int64_t(magnitude)));
          return Owned(new TJSONQWordNumber(magnitude));
        }
        // The negative side reaches one further, to -2147483648; widening before the negation
        // keeps that case from overflowing.
        if (magnitude <= 2147483648ull) return Owned(new TJSONIntegerNumber(std::int32_t(-std::int64_t(magnitude))));
        // Negating while still unsigned lets -9223372036854775808 through, whose positive
        // counterpart has no signed 64-bit form.
        if (magnitude <= 9223372036854775808ull) return Owned(new TJSONInt64Number(std::int64_t(0 - magnitude)));
      }
    }
    // from_chars wants a digit before the point.
    std::string text(start, p_);
    // The offset skips a sign, so "-.5" becomes "-0.5".
    if (*digits == '.') text.insert(std::size_t(digits - start), "0");
    double value = 0;
    // from_chars takes "." as the point in any locale. It leaves value alone when the result is
    // out of range, which is why the branch sets it.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
      // A magnitude too small for a double is as near to 0 as one can be; one
      // too large has no value to stand for it.
      if (decimalExponent(digits, p_) > 0) parserError(start, "Number " + text + " is out of the range of a float.");
      value = negative ? -0.0 : 0.0;
    }
    return Owned(CreateJSONFloat(value));
  }

  // Roughly the power of ten of a number's first significant digit, from its
  // digits (after any sign) to its end: the sign of the answer tells a
  // magnitude out of range as too large or too small.
  static long decimalExponent(const char* digits, const char* end) {
    long position = 0;  // of the first significant digit, 0 just before the point
    bool significant = false, afterPoint = false;
    const char* q = digits;
    for (; q < end && *q != 'e' && *q != 'E'; ++q) {
      if (*q == '.') {
        afterPoint = true;
        continue;
      }
      if (!significant && *q != '0') significant = true;
      // Digits before the point count up from the first significant one, zeros after it count
      // down: "123.4" gives 3, "0.001" gives -2, and "1e400" gives 1 + 400 = 401.
      if (!afterPoint && significant) ++position;
      if (afterPoint && !significant) --position;
    }
    long exponent = 0;
    if (q < end) {
      ++q;
      const bool negative = q < end && *q == '-';
      if (q < end && (*q == '+' || *q == '-')) ++q;
      // The cap keeps a long run of exponent digits from overflowing, and lies far beyond the
      // exponents a double can hold.
      for (; q < end; ++q) exponent = std::min(exponent * 10 + (*q - '0'), 100000L);
      if (negative) exponent = -exponent;
    }
    return position + exponent;
  }

  // Entered on the opening quote. Only the same quote closes the string, so the other kind may
  // stand inside unescaped.
  std::string readString() {
    char quote = *p_++;
    std::string out;
    for (;;) {
      // Stretches without escapes are copied in one piece, raw line breaks included. Comparing
      // bytes is enough in UTF-8, where neither a quote nor a backslash occurs inside a multibyte
      // character.
      const char* run = p_;
      while (p_ < end_ && *p_ != quote && *p_ != '\\') ++p_;
      out.append(run, p_);
      if (p_ >= end_) {
        int line;
        std::size_t column;
        locate(p_, line, column);
        throw EScannerError("Unterminated string at line " + std::to_string(line) + ", pos " + std::to_string(column));
      }
      if (*p_ == quote) {
        ++p_;
        return out;
      }
      readEscape(out);
    }
  }

  void readEscape(std::string& out) {
    // Remembered so that an unknown escape is reported at the character after the backslash.
    const char* at = ++p_;  // past the backslash
    if (p_ >= end_) scannerError(p_);
    char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
      case '\'': out += c; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': break;
      default: scannerError(at);
    }
    char32_t code = readHex4();
    // Six more characters are needed for a second escape, so the length is tested before looking
    // at them. D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00 && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
      // When the second escape is no low surrogate, the cursor returns here and that escape is
      // read again on its own.
      const char* save = p_;
      p_ += 2;
      char32_t low = readHex4();
      if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      else p_ = save;
    }
    if (useUTF8_) UTF8Append(out, code);
    else out += code < 256 ? char(code) : '?';
  }

  char32_t readHex4() {
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      // The end of the text counts as a bad digit, so a cut-off escape raises the same kind of
      // error.
      int h = p_ < end_ ? hexValue(*p_) : -1;
      if (h < 0) scannerError(p_);
      code = code * 16 + char32_t(h);
      ++p_;
    }
    return code;
  }

  const char* begin_;
  // The cursor, kept between begin_ and end_. Reads are bounded by end_ and do not rely on a
  // terminating zero.
  const char* p_;
  const char* end_;
  bool useUTF8_;
};

}  // namespace

TJSONParser::TJSONParser(std::string Source, bool AUseUTF8) : source_(std::move(Source)), useUTF8_(AUseUTF8) {}

// The caller owns the parser returned.
TJSONParser* TJSONParser::CreateFromStream(TStream* Source, bool AUseUTF8) {
  std::string text;
  char buffer[65536];
  for (;;) {
    // A read may give less than the buffer holds; only a count of zero or below ends the loop.
    std::int64_t n = Source->Read(buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, std::size_t(n));
  }
  return new TJSONParser(std::move(text), AUseUTF8);
}

// Each call makes a new Reader, so parsing again starts from the beginning and builds a separate
// tree.
TJSONData* TJSONParser::Parse() { return Reader(source_, useUTF8_).readRoot(); }

TJSONData* GetJSON(const std::string& JSON, bool UseUTF8) { return Reader(JSON, UseUTF8).readRoot(); }

TJSONData* GetJSONFromStream(TStream* JSON, bool UseUTF8) {
  // Frees the parser even when Parse throws.
  std::unique_ptr<TJSONParser> parser(TJSONParser::CreateFromStream(JSON, UseUTF8));
  return parser->Parse();
}
