/*
 * Builds the object tree by recursive descent. next() scans one token into the shared fields tok_,
 * text_, int_, float_, suffix_ and sym_; the parse methods test that token and call next() to step
 * past it, so its value must be copied out first. Nested objects recurse through parseObject,
 * nested lists and collections through parseValue, and TNesting counts both on one counter. Syntax
 * errors go through fail(), which throws, so a caller gets a whole tree or none.
 */
#include "platform/classes/object_text_parser.h"

#include <cerrno>
#include <cstdlib>

#include "platform/classes/name_compare.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(EParserError, Exception, nullptr)

namespace {
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Needs a character that passed isHex. Setting bit 0x20 folds to lower case: 'B' becomes 'b', and
// 'b' - 'a' + 10 is 11.
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

enum class Tok { End, Ident, Integer, Float, String, Symbol };

// One pass over the text, one token of look-ahead.
class Parser {
 public:
  // Loads the first token at once, because parseObject looks at tok_ before it calls next().
  explicit Parser(std::string_view text) : s_(text) { next(); }

  TTextObject parseObject() {
    const TNesting level(*this);
    TTextObject obj;
    obj.Line = tokLine_;
    obj.Column = column_;
    if (isKeyword("object")) obj.Kind = TTextObject::okObject;
    else if (isKeyword("inherited")) obj.Kind = TTextObject::okInherited;
    else if (isKeyword("inline")) obj.Kind = TTextObject::okInline;
    else fail("Wrong token type: object expected but " + describe() + " found");
    next();
    // This identifier is a name or a class, and only the token after it tells: "object Form1:
    // TForm1" has both, "object TForm1" leaves Name empty.
    std::string first = expectIdent();
    if (isSymbol(':')) {
      next();
      obj.Name = first;
      obj.ClassName = expectIdent();
    } else {
      obj.ClassName = first;
    }
    if (isSymbol('[')) {
      next();
      obj.Index = int(expectInteger());
      expectSymbol(']');
    }
    // Properties and children may alternate in the text but land in separate vectors, so their
    // order relative to each other is not kept. At the end of the text parseProperty fails on its
    // expectIdent, so a missing "end" cannot loop forever.
    while (!isKeyword("end")) {
      if (isKeyword("object") || isKeyword("inherited") || isKeyword("inline")) {
        obj.Children.push_back(parseObject());
      } else {
        obj.Props.push_back(parseProperty());
      }
    }
    next();
    return obj;
  }

  bool atEnd() const { return tok_ == Tok::End; }

  void expectEnd() {
    if (tok_ != Tok::End) fail("Wrong token type: EOF expected but " + describe() + " found");
  }

 private:
  // One level of objects, lists or collections, counted while it is read; the
  // level that would pass the limit fails at its opening token.
  class TNesting {
   public:
    explicit TNesting(Parser& parser) : parser_(parser) {
      // Counted before the test, so level 256 is still accepted and level 257 fails.
      if (++parser_.depth_ > ObjectTextMaxDepth)
        parser_.fail("Nesting deeper than " + std::to_string(ObjectTextMaxDepth) + " levels");
    }
    ~TNesting() { --parser_.depth_; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    Parser& parser_;
  };

  TTextProp parseProperty() {
    TTextProp p;
    p.Line = tokLine_;
    // A dotted path such as Font.Name arrives as one identifier, because readIdent takes the dots
    // in.
    p.Path = expectIdent();
    expectSymbol('=');
    p.Value = parseValue();
    return p;
  }

  TTextValue parseValue() {
    TTextValue v;
    v.Line = tokLine_;
    v.Column = column_;
    switch (tok_) {
      case Tok::Integer:
        v.Kind = TTextValue::vaInteger;
        v.Int = int_;
        next();
        return v;
      case Tok::Float:
        v.Kind = TTextValue::vaFloat;
        v.Ext = float_;
        v.FloatSuffix = suffix_;
        next();
        return v;
      case Tok::String:
        v.Kind = TTextValue::vaString;
        v.Str = text_;
        next();
        // "+" joins strings across lines.
        while (isSymbol('+')) {
          next();
          if (tok_ != Tok::String) fail("Wrong token type: String expected but " + describe() + " found");
          // Each part passed the limit alone in readString; the sum is tested before appending, so
          // the joined string cannot pass it either.
          if (v.Str.size() + text_.size() > ObjectTextMaxValueSize) fail("Value too large");
          v.Str += text_;
          next();
        }
        return v;
      case Tok::Ident:
        // Only nil gets its own kind. True, False, enumeration values, constants and component
        // names all stay vaIdent, to be interpreted by the type of the property.
        v.Kind = SameName(text_, "nil") ? TTextValue::vaNil : TTextValue::vaIdent;
        v.Str = text_;
        next();
        return v;
      case Tok::Symbol: break;
      case Tok::End: fail("Wrong token type: Symbol expected but EOF found");
    }
    switch (sym_) {
      case '[':
        v.Kind = TTextValue::vaSet;
        next();
        // A comma directly before "]" is accepted, while two names without a comma between them
        // fail.
        while (!isSymbol(']')) {
          v.Elements.push_back(expectIdent());
          if (isSymbol(',')) next();
          else if (!isSymbol(']')) fail("Wrong token type: , expected but " + describe() + " found");
        }
        next();
        return v;
      case '(': {
        // Items follow one another without commas, and each may be a list or collection itself.
        // End of text inside the list fails in parseValue.
        const TNesting level(*this);
        v.Kind = TTextValue::vaList;
        next();
        while (!isSymbol(')')) v.List.push_back(parseValue());
        next();
        return v;
      }
      case '<': {
        const TNesting level(*this);
        v.Kind = TTextValue::vaCollection;
        next();
        while (!isSymbol('>')) {
          if (!isKeyword("item")) fail("Wrong token type: item expected but " + describe() + " found");
          next();
          // An index after "item" is checked for form and then dropped; items keep the order of
          // the text.
          if (isSymbol('[')) {
            next();
            expectInteger();
            expectSymbol(']');
          }
          std::vector<TTextProp> props;
          while (!isKeyword("end")) props.push_back(parseProperty());
          next();
          v.Items.push_back(std::move(props));
        }
        next();
        return v;
      }
      case '{':
        v.Kind = TTextValue::vaBinary;
        // next() must not run before this call: it would split the hex digits into identifiers and
        // numbers. The call after it loads the token behind "}".
        v.Str = readBinary();
        next();
        return v;
      default: fail("Invalid property value");
    }
  }

  // The bytes of "{hex}"; the scanner stands just after "{".
  std::string readBinary() {
    std::string bytes;
    // Holds the first digit of a byte until the second comes, -1 when there is none. Blanks do not
    // reset it, so a pair may be split over two lines: "4" and then "1" still give the byte 0x41.
    int pending = -1;
    for (;;) {
      if (pos_ >= s_.size()) fail("Unterminated byte value");
      char c = s_[pos_];
      if (c == '}') break;
      advance();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      if (!isHex(c)) fail("Invalid binary data");
      // Tested at each digit rather than at "}", so a value of exactly the limit passes and one
      // more digit fails.
      if (bytes.size() >= ObjectTextMaxValueSize) fail("Value too large");
      if (pending < 0) {
        pending = hexValue(c);
      } else {
        bytes += char(pending * 16 + hexValue(c));
        pending = -1;
      }
    }
    // A digit without a partner means an odd number of digits.
    if (pending >= 0) fail("Unterminated byte value");
    advance();  // "}"
    return bytes;
  }

  // ---- tokens
  void advance() {
    // pos_ moves only here, which keeps line_ and lineStart_ in step with it. The caller must have
    // checked that pos_ is inside the text.
    if (s_[pos_] == '\n') {
      ++line_;
      lineStart_ = pos_ + 1;
    }
    ++pos_;
  }

  void next() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
      advance();
    // Taken after the blanks, so it marks the start of the token; it counts bytes from 1. With
    // lineStart_ 10 and pos_ 12 the column is 3. An error in the middle of a token or binary block
    // reports this start too.
    column_ = int(pos_ - lineStart_) + 1;
    tokLine_ = line_;
    if (pos_ >= s_.size()) {
      tok_ = Tok::End;
      return;
    }
    char c = s_[pos_];
    if (isLetter(c)) return readIdent();
    // A sign begins a number only when a digit follows, which leaves the "+" between two strings a
    // symbol.
    if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && pos_ + 1 < s_.size() && isDigit(s_[pos_ + 1])))
      return readNumber();
    if (c == '\'' || c == '#') return readString();
    tok_ = Tok::Symbol;
    sym_ = c;
    advance();  // after "{" the binary data is read raw by readBinary
  }

  void readIdent() {
    std::size_t start = pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (isLetter(c) || isDigit(c)) advance();
      else if (c == '.' && pos_ + 1 < s_.size() && isLetter(s_[pos_ + 1])) advance();
      else break;
    }
    tok_ = Tok::Ident;
    text_.assign(s_.substr(start, pos_ - start));
  }

  void readNumber() {
    std::size_t start = pos_;
    if (s_[pos_] == '$') {
      advance();
      // Unsigned, so that all 16 digits fit: $FFFFFFFFFFFFFFFF ends up as -1.
      std::uint64_t v = 0;
      if (pos_ >= s_.size() || !isHex(s_[pos_])) fail("Invalid integer number");
      while (pos_ < s_.size() && isHex(s_[pos_])) {
        v = v * 16 + hexValue(s_[pos_]);
        advance();
      }
      tok_ = Tok::Integer;
      int_ = std::int64_t(v);
      return;
    }
    if (s_[pos_] == '-' || s_[pos_] == '+') advance();
    bool isFloat = false;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (isDigit(c)) {
        advance();
      } else if (c == '.' && !isFloat) {
        isFloat = true;
        advance();
      } else if ((c == 'e' || c == 'E') && pos_ + 1 < s_.size() &&
                 (isDigit(s_[pos_ + 1]) || s_[pos_ + 1] == '-' || s_[pos_ + 1] == '+')) {
        isFloat = true;
        // Two steps take the "e" together with the digit or sign after it; in 1e-3 the minus would
        // otherwise end the number.
        advance();
        advance();
      } else {
        break;
      }
    }
    std::string number(s_.substr(start, pos_ - start));
    // Cleared for each number, as the field still holds the suffix of an earlier one.
    suffix_ = 0;
    // The suffix is read after number was cut, so strtold does not see it. It also makes a float
    // of a number without a point: 12c gives the value 12 with the suffix 'c'.
    if (pos_ < s_.size() && (s_[pos_] == 's' || s_[pos_] == 'c' || s_[pos_] == 'd' || s_[pos_] == 'S' ||
                             s_[pos_] == 'C' || s_[pos_] == 'D')) {
      suffix_ = char(s_[pos_] | 0x20);
      isFloat = true;
      advance();
    }
    // The conversions set errno on failure but do not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    if (isFloat) {
      tok_ = Tok::Float;
      float_ = std::strtold(number.c_str(), &end);
    } else {
      tok_ = Tok::Integer;
      int_ = std::strtoll(number.c_str(), &end, 10);
    }
    // ERANGE catches values out of range, such as integers beyond 64 bits; a character left at end
    // catches incomplete ones such as "1e+".
    if (errno == ERANGE || *end) fail("Invalid number: " + number);
  }

  // Quoted parts and #nnn character codes, adjacent, form one string. A code
  // below 256 is a byte (UTF-8 text written byte by byte); larger codes are
  // Unicode code points.
  void readString() {
    text_.clear();
    tok_ = Tok::String;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\'') {
        advance();
        for (;;) {
          // A quoted part must close on its own line; longer text is continued with "+" and line
          // breaks are written as codes.
          if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') fail("Unterminated string");
          char d = s_[pos_];
          advance();
          if (d == '\'') {
            // Two quotes inside a string stand for one, so 'it''s' gives it's; a single quote ends
            // the part.
            if (pos_ < s_.size() && s_[pos_] == '\'') {
              text_ += '\'';
              advance();
              continue;
            }
            break;
          }
          text_ += d;
        }
      } else if (c == '#') {
        advance();
        std::uint32_t code = 0;
        bool hex = pos_ < s_.size() && s_[pos_] == '$';
        if (hex) advance();
        std::size_t digits = 0;
        // Stopping once code passes 0x10FFFF keeps the multiplication within 32 bits however many
        // digits follow.
        while (pos_ < s_.size() && (hex ? isHex(s_[pos_]) : isDigit(s_[pos_])) && code <= 0x10FFFF) {
          code = code * (hex ? 16 : 10) + std::uint32_t(hexValue(s_[pos_]));
          advance();
          ++digits;
        }
        if (digits == 0 || code > 0x10FFFF) fail("Invalid character code");
        // #195#169 gives those two bytes, which together are one UTF-8 character; #8364 is a code
        // point and gives the three bytes E2 82 AC.
        if (code < 256) text_ += char(code);
        else UTF8Append(text_, char32_t(code));
      } else {
        break;
      }
    }
    if (text_.size() > ObjectTextMaxValueSize) fail("Value too large");
  }

  // ---- helpers
  bool isKeyword(const char* word) const { return tok_ == Tok::Ident && SameName(text_, word); }
  bool isSymbol(char c) const { return tok_ == Tok::Symbol && sym_ == c; }

  std::string expectIdent() {
    if (tok_ != Tok::Ident) fail("Wrong token type: Symbol expected but " + describe() + " found");
    std::string s = text_;
    next();
    return s;
  }
  std::int64_t expectInteger() {
    if (tok_ != Tok::Integer) fail("Wrong token type: Integer expected but " + describe() + " found");
    std::int64_t v = int_;
    next();
    return v;
  }
  void expectSymbol(char c) {
    if (!isSymbol(c)) fail(std::string("Wrong token type: ") + c + " expected but " + describe() + " found");
    next();
  }

  std::string describe() const {
    switch (tok_) {
      case Tok::End: return "EOF";
      case Tok::Ident: return "Symbol";
      case Tok::Integer: return "Integer";
      case Tok::Float: return "Float";
      case Tok::String: return "String";
      case Tok::Symbol: return std::string(1, sym_);
    }
    return "";
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw EParserError(what + " (at " + std::to_string(tokLine_) + "," + std::to_string(column_) + ")");
  }

  // A view only: the caller's text must outlive the parser. Tokens are copied into text_, so the
  // tree does not depend on it.
  std::string_view s_;
  // pos_ and line_ stand behind the current token, where scanning goes on; tokLine_ and column_
  // keep its start for messages.
  std::size_t pos_ = 0;
  std::size_t lineStart_ = 0;
  int line_ = 1;
  int tokLine_ = 1;
  int column_ = 1;
  Tok tok_ = Tok::End;
  char sym_ = 0;
  std::string text_;
  std::int64_t int_ = 0;
  long double float_ = 0;
  char suffix_ = 0;
  int depth_ = 0;
};
}  // namespace

TTextObject ParseObjectText(std::string_view text) {
  // A UTF-8 byte order mark is dropped here, since the scanner would take it for symbols.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parser p(text);
  TTextObject root = p.parseObject();
  // Anything but blanks after the closing "end" is an error here, whereas ParseObjectTexts reads
  // it as the next object.
  p.expectEnd();
  return root;
}

std::vector<TTextObject> ParseObjectTexts(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Parser p(text);
  std::vector<TTextObject> objects;
  // The body runs before the test, so empty text fails in parseObject instead of giving an empty
  // vector.
  do objects.push_back(p.parseObject());
  while (!p.atEnd());
  return objects;
}
