/*
 * Turns the text of a filter into a test that can be called again for record after record.
 * tokenize cuts the text into tokens, TFilterParser reads them by recursive descent, and each rule
 * returns a closure built from the closures of its parts. Constants are converted and checked
 * while the test is built, so a bad one is refused then; fields are read through their pointers at
 * each call. The closures hold copies and field pointers but not the parser, which is gone when
 * TBufFilter keeps the result, so the fields have to outlive the filter.
 */
#include "platform/db/buf_filter.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/point_format.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/nesting_level.h"
#include "platform/rtl/utf8.h"

namespace {

// Keywords such as AND, LIKE and NULL come out as Name; the parser tells them apart by their text.
enum class TTokenKind { Name, Text, Number, Operator, End };
struct TToken {
  TTokenKind Kind;
  std::string Value;
};

// Marked as not returning, so functions that give a value can end a path with it.
[[noreturn]] void refuse(const std::string& Text, const std::string& Why) {
  DatabaseErrorFmt("Cannot evaluate the filter \"%s\": %s", {Text, Why});
}

// "Price >= 1.5" becomes a name, an operator, a number and the end mark. Each branch either moves
// i forward or refuses the text, so the loop ends.
std::vector<TToken> tokenize(const std::string& Text) {
  std::vector<TToken> tokens;
  std::size_t i = 0;
  // Bytes from 0x80 up count as name characters, so names with UTF-8 letters need no brackets. The
  // argument is unsigned because isalnum is undefined for negative values other than EOF.
  auto isNameChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
  while (i < Text.size()) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '\'') {
      std::string value;
      for (++i;; ++i) {
        if (i >= Text.size()) refuse(Text, "a text constant is not closed");
        if (Text[i] == '\'') {
          // Two quotes in a row stand for one: 'It''s' gives It's.
          if (i + 1 < Text.size() && Text[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += Text[i];
      }
      tokens.push_back({TTokenKind::Text, value});
    } else if (c == '[') {
      std::size_t close = Text.find(']', i);
      if (close == std::string::npos) refuse(Text, "a field name in brackets is not closed");
      // Everything up to the bracket is the name, so "[Unit price]" may hold a space.
      tokens.push_back({TTokenKind::Name, Text.substr(i + 1, close - i - 1)});
      // Tested before names, since isNameChar accepts digits as well. ".5" is a number, while a
      // point with no digit after it falls through and is refused.
      i = close + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < Text.size() && std::isdigit((unsigned char)Text[i + 1]))) {
      std::size_t start = i;
      while (i < Text.size() && (std::isdigit((unsigned char)Text[i]) || Text[i] == '.')) ++i;
      // "1.2.3" is taken here as one token; operand refuses it when it fails to read as a number.
      tokens.push_back({TTokenKind::Number, Text.substr(start, i - start)});
    } else if (isNameChar(c)) {
      std::size_t start = i;
      while (i < Text.size() && isNameChar(static_cast<unsigned char>(Text[i]))) ++i;
      tokens.push_back({TTokenKind::Name, Text.substr(start, i - start)});
    } else {
      // The longer operators come first: otherwise "<=" would be read as "<" followed by "=".
      static const char* const operators[] = {"<>", "<=", ">=", "=", "<", ">", "(", ")", "-"};
      bool matched = false;
      for (const char* op : operators)
        if (Text.compare(i, std::strlen(op), op) == 0) {
          tokens.push_back({TTokenKind::Operator, op});
          i += std::strlen(op);
          matched = true;
          break;
        }
      if (!matched) refuse(Text, std::string("unexpected \"") + char(c) + "\"");
    }
  }
  // Lets peek look past the last real token without testing the length.
  tokens.push_back({TTokenKind::End, ""});
  return tokens;
}

using TNode = std::function<bool()>;

// One side of a comparison: a field, a constant (its text as written, and
// whether it was a number) or NULL.
struct TOperand {
  TField* Field = nullptr;
  std::string Text;
  bool Number = false;
  bool Null = false;
  bool Partial = false;  // a text constant that ended in "*"
};

// What a comparison compares its sides as, from the type of its field.
enum class TDomain { Text, Date, Integer, Float, Currency, Decimal, Boolean };

// Currency here means the domain of ftBCD fields, compared as scaled integers; ftCurrency fields
// are compared as floats. A type not listed is compared as text.
TDomain domainOf(TFieldType Type) {
  switch (Type) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return TDomain::Date;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return TDomain::Integer;
    case ftFloat:
    case ftCurrency: return TDomain::Float;
    case ftBCD: return TDomain::Currency;
    case ftFMTBcd: return TDomain::Decimal;
    case ftBoolean: return TDomain::Boolean;
    default: return TDomain::Text;
  }
}

// Two fields compare in the domain both share; mixed numbers as floats;
// anything else as texts.
TDomain sharedDomain(TDomain A, TDomain B) {
  if (A == B) return A;
  auto numeric = [](TDomain d) {
    return d == TDomain::Integer || d == TDomain::Float || d == TDomain::Currency || d == TDomain::Decimal;
  };
  // An integer and a decimal field meet as floats; a date and an integer field meet as texts.
  return numeric(A) && numeric(B) ? TDomain::Float : TDomain::Text;
}

// 86400 seconds of a million microseconds. A double holds the product exactly, so the casts to a
// 64-bit integer lose nothing.
constexpr double microsPerDay = 86400e6;

// A moment in microseconds from the start of day 0, in order for dates
// before 30 December 1899 too (their time counts down from the day's number).
std::int64_t ticksOf(TDateTime Value) {
  // The fraction is added as a positive time whatever the sign of the day. -1.25 is day -1 at
  // 06:00: -86400000000 + 21600000000 = -64800000000. Rounding to whole microseconds lets a
  // field's float value meet an ISO constant exactly.
  const double day = std::trunc(Value);
  return std::int64_t(day) * std::int64_t(microsPerDay) + std::llround(std::fabs(Value - day) * microsPerDay);
}

// Reads exactly Count digits at Pos.
bool isoDigits(std::string_view Text, std::size_t& Pos, std::size_t Count, int& Value) {
  // After a failure Pos may have moved past some digits, so callers give up instead of trying
  // another form from there.
  if (Pos + Count > Text.size()) return false;
  Value = 0;
  for (std::size_t i = 0; i < Count; ++i, ++Pos) {
    if (!std::isdigit(static_cast<unsigned char>(Text[Pos]))) return false;
    Value = Value * 10 + (Text[Pos] - '0');
  }
  return true;
}

// "hh:mm[:ss[.f...]]" at Pos, as microseconds of the day.
bool isoTime(std::string_view Text, std::size_t& Pos, std::int64_t& Micros) {
  int hour, minute, second = 0;
  if (!isoDigits(Text, Pos, 2, hour) || Pos >= Text.size() || Text[Pos++] != ':' || !isoDigits(Text, Pos, 2, minute))
    return false;
  std::int64_t fraction = 0;
  if (Pos < Text.size() && Text[Pos] == ':') {
    ++Pos;
    if (!isoDigits(Text, Pos, 2, second)) return false;
    if (Pos < Text.size() && Text[Pos] == '.') {
      ++Pos;
      int places = 0;
      for (; Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos])); ++Pos, ++places)
        if (places < 6) fraction = fraction * 10 + (Text[Pos] - '0');
      if (places == 0) return false;
      for (; places < 6; ++places) fraction *= 10;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  // "01:30:15.5" is 5415 seconds, so 5415000000 + 500000 = 5415500000.
  Micros = ((hour * 60 + minute) * 60 + second) * std::int64_t(1000000) + fraction;
  return true;
}

// "YYYY-MM-DD[ hh:mm[:ss[.f...]]]" (or "T" between), or a time alone.
bool isoTicks(std::string_view Text, std::int64_t& Ticks) {
  std::size_t pos = 0;
  std::int64_t micros = 0;
  // The length test makes index 4 valid and covers the first "-" read below. Text without a "-"
  // there is tried as a time alone.
  if (Text.size() >= 10 && Text[4] == '-') {
    int year, month, day;
    TDateTime date;
    if (!isoDigits(Text, pos, 4, year) || Text[pos++] != '-' || !isoDigits(Text, pos, 2, month) ||
        pos >= Text.size() || Text[pos++] != '-' || !isoDigits(Text, pos, 2, day) ||
        !TryEncodeDate(year, month, day, date))
      return false;
    if (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == 'T')) {
      ++pos;
      if (!isoTime(Text, pos, micros)) return false;
    }
    // The day may be negative while the time is added forward, the same scale ticksOf uses.
    Ticks = std::int64_t(date) * std::int64_t(microsPerDay) + micros;
  } else {
    if (!isoTime(Text, pos, micros)) return false;
    // A time alone lies on day 0, where ticksOf puts a value that has no date part.
    Ticks = micros;
  }
  // Anything left over makes the form fail. Ticks may already be written then, so callers go by
  // the result.
  return pos == Text.size();
}

// A constant as a moment for a field of Type: ISO, else the locale's own form.
bool dateTicks(const std::string& Text, TFieldType Type, std::int64_t& Ticks) {
  // ISO is tried first, so such a constant means the same under every locale.
  if (isoTicks(Text, Ticks)) return true;
  TDateTime value;
  const bool read = Type == ftDate   ? TryStrToDate(Text, value)
                    : Type == ftTime ? TryStrToTime(Text, value)
                                     : TryStrToDateTime(Text, value);
  if (!read) return false;
  Ticks = ticksOf(value);
  return true;
}

// A number's text with a point: written with one in the filter, or as the
// locale writes it in a text constant.
std::string pointNumber(const TOperand& Constant) {
  // With a comma as the locale's decimal separator, the text constant '1,5' becomes "1.5", while a
  // bare number in the filter is already written with a point.
  if (Constant.Number) return Constant.Text;
  std::string text = Constant.Text;
  const char separator = FormatSettings().DecimalSeparator;
  for (char& c : text)
    if (c == separator) c = '.';
  return text;
}

// The value of a side in one domain: a field's read at each record, a
// constant's converted once (a constant that does not convert is refused,
// named, when the filter is built).
template <class T>
using TGetter = std::function<std::optional<T>()>;

// Each rule calls the one that binds tighter: OR, then AND, then NOT, then a comparison or
// brackets. pos_ does not go back, so one parser serves one call of Parse.
class TFilterParser {
 public:
  TFilterParser(TDataSet* DataSet, const std::string& Text, TFilterOptions Options)
      : dataSet_(DataSet), text_(Text), options_(Options), tokens_(tokenize(Text)) {}

  TNode Parse() {
    TNode node = orExpression();
    // A complete expression may still leave tokens behind, as in "A = 1 B"; these are refused
    // instead of being ignored.
    if (peek().Kind != TTokenKind::End) refuse(text_, "unexpected \"" + peek().Value + "\"");
    return node;
  }

 private:
  const TToken& peek() const { return tokens_[pos_]; }
  // Steps past the token when it matches and leaves it otherwise. Word has to be in upper case,
  // because the token alone is folded.
  bool keyword(const char* Word) {
    if (peek().Kind != TTokenKind::Name || UTF8UpperCase(peek().Value) != Word) return false;
    ++pos_;
    return true;
  }
  bool op(const char* Operator) {
    if (peek().Kind != TTokenKind::Operator || peek().Value != Operator) return false;
    ++pos_;
    return true;
  }

  // The test is a tree of calls: each AND and OR nests the calls before it, and
  // brackets and NOT nest the parser itself. Together they are bounded, so a
  // long or deep filter is refused rather than running out of stack.
  static constexpr int kMaxNesting = 1000;
  [[noreturn]] void tooDeep() const {
    refuse(text_, "more than " + std::to_string(kMaxNesting) + " operators and brackets nested");
  }
  // The result has to be kept in a local for as long as the nested part is parsed, since the level
  // counts while it lives. Operators already joined reduce the depth that is left.
  auto nested() {
    return TNestingLevel(nesting_, kMaxNesting - operators_, [this] { tooDeep(); });
  }
  void joined() {
    // operators_ is not lowered again, because closures already built stay nested in the test. 998
    // operators with 2 open levels just fit in 1000; one more is refused.
    if (++operators_ + nesting_ > kMaxNesting) tooDeep();
  }

  TNode orExpression() {
    TNode left = andExpression();
    while (keyword("OR")) {
      joined();
      TNode right = andExpression();
      // The old left side moves inside the new closure, so a chain groups from the left. The right
      // side is not evaluated when the left already decides.
      left = [l = std::move(left), r = std::move(right)] { return l() || r(); };
    }
    return left;
  }
  TNode andExpression() {
    TNode left = notExpression();
    while (keyword("AND")) {
      joined();
      TNode right = notExpression();
      left = [l = std::move(left), r = std::move(right)] { return l() && r(); };
    }
    return left;
  }
  TNode notExpression() {
    // NOT takes the next comparison alone: "NOT A = 1 AND B = 2" means (NOT A = 1) AND B = 2. It
    // counts twice, once for the parser's own recursion and once for the closure it adds.
    if (keyword("NOT")) {
      const auto level = nested();
      joined();
      TNode inner = notExpression();
      // There is no third, unknown result: "F = 1" is false for a null F, so "NOT F = 1" is true
      // for it.
      return [i = std::move(inner)] { return !i(); };
    }
    return comparison();
  }
  TNode comparison() {
    if (op("(")) {
      // Brackets add no closure of their own, so they use up depth without a call to joined.
      const auto level = nested();
      TNode inner = orExpression();
      if (!op(")")) refuse(text_, "\")\" expected");
      return inner;
    }
    TOperand left = operand();
    if (keyword("LIKE")) return like(left, operand());
    static const char* const comparisons[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* c : comparisons)
      if (op(c)) return compare(left, operand(), c);
    // A field alone is not a test: a Boolean one has to be written out, as in "Active = true".
    refuse(text_, "a comparison expected");
  }
  TOperand operand() {
    TToken t = peek();
    bool negative = false;
    // A minus is accepted as the sign of a number and nowhere else, so a field cannot be negated.
    if (op("-")) {
      negative = true;
      t = peek();
      if (t.Kind != TTokenKind::Number) refuse(text_, "a number expected after \"-\"");
    }
    ++pos_;
    TOperand o;
    switch (t.Kind) {
      case TTokenKind::Text:
        o.Text = t.Value;
        // One trailing "*" is taken off. '*' alone leaves an empty start, so "=" then holds for
        // any value that is not null. With foNoPartialCompare the star stays an ordinary
        // character.
        if (!o.Text.empty() && o.Text.back() == '*' && !options_.Contains(foNoPartialCompare)) {
          o.Text.pop_back();
          o.Partial = true;
        }
        return o;
      case TTokenKind::Number: {
        // The float only checks the syntax. The text is what is kept, so long integers and
        // decimals do not lose digits through a double.
        double d;
        if (!TryStrToFloat(t.Value, d, PointFormatSettings())) refuse(text_, "\"" + t.Value + "\" is not a number");
        o.Text = (negative ? "-" : "") + t.Value;
        o.Number = true;
        return o;
      }
      case TTokenKind::Name:
        // Tested before the field lookup, so the word wins over a field of that name.
        if (UTF8UpperCase(t.Value) == "NULL") {
          o.Null = true;
          return o;
        }
        o.Field = dataSet_->FindField(t.Value);
        if (!o.Field) refuse(text_, "no field \"" + t.Value + "\"");
        return o;
      default: refuse(text_, "a field or a constant expected");
    }
  }

  [[noreturn]] void notConvertible(const TOperand& Constant, const TField* Field, const char* What) const {
    refuse(text_, "'" + Constant.Text + "' is not " + What + " (field \"" + Field->FieldName() + "\")");
  }

  // A text side: a field's text (AsString), a constant's as written.
  TGetter<std::string> textOf(const TOperand& Side) const {
    // Captures the field and not its value, so each call sees the record current at that moment.
    if (TField* f = Side.Field)
      return [f]() -> std::optional<std::string> {
        if (f->IsNull()) return std::nullopt;
        return f->AsString();
      };
    return [text = Side.Text] { return std::optional<std::string>(text); };
  }

  // A side in a domain other than text; Field is the field a constant
  // stands beside, for its type and for the error that names it.
  template <class T>
  TGetter<T> typedOf(const TOperand& Side, TDomain Domain, const TField* Field) const;

  TNode like(const TOperand& Left, const TOperand& Right) {
    if (Left.Null || Right.Null) return [] { return false; };
    const bool caseless = options_.Contains(foCaseInsensitive);
    TGetter<std::string> value = textOf(Left), pattern = textOf(Right);
    return [value, pattern, caseless] {
      std::optional<std::string> v = value(), p = pattern();
      // A null field does not match any pattern, not even "%".
      if (!v || !p) return false;
      return caseless ? LikeMatches(UTF8LowerCase(*v), UTF8LowerCase(*p)) : LikeMatches(*v, *p);
    };
  }

  TNode compare(const TOperand& Left, const TOperand& Right, const std::string& Operator) {
    // NULL equals nothing, and differs from every value but itself.
    if (Left.Null || Right.Null) {
      // "F <> NULL" is therefore the way to test that a field has a value; "F = NULL" holds for no
      // record.
      if (Operator != "<>") return [] { return false; };
      const TOperand& other = Left.Null ? Right : Left;
      if (other.Null) return [] { return false; };
      if (TField* f = other.Field) return [f] { return !f->IsNull(); };
      return [] { return true; };
    }
    // Null when both sides are constants. The domain is then Float or Text, and operand has
    // already read both numbers, so no conversion error needs a field to name.
    const TField* field = Left.Field ? Left.Field : Right.Field;
    TDomain domain;
    if (Left.Field && Right.Field)
      domain = sharedDomain(domainOf(Left.Field->DataType()), domainOf(Right.Field->DataType()));
    else if (field) domain = domainOf(field->DataType());
    else domain = Left.Number && Right.Number ? TDomain::Float : TDomain::Text;
    // A constant beside an integer field that has a fraction compares as a float.
    std::int64_t whole;
    // "Qty > 2.5" is compared as floats, while "Qty = 5" stays with exact integers. A text such as
    // 'abc' moves to Float too and is refused there as not a number.
    if (domain == TDomain::Integer && ((!Left.Field && !TryStrToInt64(pointNumber(Left), whole)) ||
                                       (!Right.Field && !TryStrToInt64(pointNumber(Right), whole))))
      domain = TDomain::Float;
    switch (domain) {
      case TDomain::Text: return compareText(Left, Right, Operator);
      case TDomain::Date:
        return ordered(typedOf<std::int64_t>(Left, domain, field), typedOf<std::int64_t>(Right, domain, field),
                       Operator);
      case TDomain::Integer:
      case TDomain::Currency:
      case TDomain::Boolean:
        return ordered(typedOf<std::int64_t>(Left, domain, field), typedOf<std::int64_t>(Right, domain, field),
                       Operator);
      case TDomain::Float:
        return ordered(typedOf<double>(Left, domain, field), typedOf<double>(Right, domain, field), Operator);
      case TDomain::Decimal:
        // Decimals are compared by their digits as text, since a double could make two long values
        // equal.
        return ordered(typedOf<std::string>(Left, domain, field), typedOf<std::string>(Right, domain, field), Operator,
                       [](const std::string& A, const std::string& B) { return CompareDecimals(A, B); });
    }
    return [] { return false; };
  }

  template <class T, class Compare>
  static TNode ordered(TGetter<T> A, TGetter<T> B, const std::string& Operator, Compare Order) {
    // The operator is resolved once, so testing a record involves no string comparison.
    const int wanted = Operator == "="    ? 0
                       : Operator == "<>" ? 1
                       : Operator == "<"  ? 2
                       : Operator == ">"  ? 3
                       : Operator == "<=" ? 4
                                          : 5;
    return [A, B, wanted, Order] {
      std::optional<T> a = A(), b = B();
      // With A null and B 5, "A <> B" is true and the other operators give false. With both null
      // all of them give false, "=" included.
      if (!a || !b) return wanted == 1 && a.has_value() != b.has_value();
      const int c = Order(*a, *b);
      switch (wanted) {
        case 0: return c == 0;
        case 1: return c != 0;
        case 2: return c < 0;
        case 3: return c > 0;
        case 4: return c <= 0;
        default: return c >= 0;
      }
    };
  }
  template <class T>
  static TNode ordered(TGetter<T> A, TGetter<T> B, const std::string& Operator) {
    return ordered(std::move(A), std::move(B), Operator, [](const T& X, const T& Y) {
      return X < Y ? -1 : Y < X ? 1 : 0;
    });
  }

  TNode compareText(const TOperand& Left, const TOperand& Right, const std::string& Operator) {
    const bool caseless = options_.Contains(foCaseInsensitive);
    // A constant ending in "*" matches the start of the other side.
    const bool partial = Left.Partial || Right.Partial;
    const bool partialLeft = Left.Partial;
    TGetter<std::string> a = textOf(Left), b = textOf(Right);
    auto order = [caseless, partial, partialLeft](const std::string& X, const std::string& Y) {
      std::string x = caseless ? UTF8LowerCase(X) : X, y = caseless ? UTF8LowerCase(Y) : Y;
      // City = 'Ber*' cuts "Berlin" to "Ber" and finds the two equal. The cut applies to every
      // operator, so "Berlin" is not greater than 'Ber*'. It comes after case folding, which can
      // change a text's length in bytes.
      if (partial) {
        if (partialLeft) y = y.substr(0, x.size());
        else x = x.substr(0, y.size());
      }
      return x.compare(y) < 0 ? -1 : x == y ? 0 : 1;
    };
    return ordered(std::move(a), std::move(b), Operator, order);
  }

  TDataSet* dataSet_;
  // A reference, so the text has to outlive the parser; the closures do not use it.
  const std::string& text_;
  TFilterOptions options_;
  std::vector<TToken> tokens_;
  std::size_t pos_ = 0;
  // nesting_ stands for the brackets and NOTs open now, operators_ for all those joined so far.
  int nesting_ = 0, operators_ = 0;
};

// A field side gives a closure that reads the field at each call; a constant side is converted now
// and refused now if it cannot be. T picks the form: double for Float, text for Decimal, and a
// 64-bit integer for the rest, where Domain decides what it means.
template <class T>
TGetter<T> TFilterParser::typedOf(const TOperand& Side, TDomain Domain, const TField* Field) const {
  if (TField* f = Side.Field) {
    return [f, Domain]() -> std::optional<T> {
      if (f->IsNull()) return std::nullopt;
      if constexpr (std::is_same_v<T, double>) return f->AsFloat();
      else if constexpr (std::is_same_v<T, std::string>) {
        std::string canonical;
        // AsString writes the locale's decimal separator, so that is the one to read it back with.
        // Both sides then have the same form for CompareDecimals.
        TryCanonicalDecimal(f->AsString(), FormatSettings().DecimalSeparator, canonical);
        return canonical;
      } else {
        switch (Domain) {
          case TDomain::Date: return ticksOf(f->AsDateTime());
          case TDomain::Currency: return f->AsCurrency();
          case TDomain::Boolean: return f->AsBoolean() ? 1 : 0;
          default: return f->AsLargeInt();
        }
      }
    };
  }
  T value{};
  const std::string number = pointNumber(Side);
  if constexpr (std::is_same_v<T, double>) {
    if (!TryStrToFloat(number, value, PointFormatSettings())) notConvertible(Side, Field, "a number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!TryCanonicalDecimal(number, '.', value)) notConvertible(Side, Field, "a number");
  } else {
    switch (Domain) {
      case TDomain::Date:
        // A bare number beside a date field counts days: 1.5 is noon on 31 December 1899, day 0
        // being the 30th.
        if (Side.Number) {
          double days;
          TryStrToFloat(Side.Text, days, PointFormatSettings());
          value = ticksOf(days);
        } else if (!dateTicks(Side.Text, Field->DataType(), value)) {
          notConvertible(Side, Field, Field->DataType() == ftTime ? "a time" : "a date");
        }
        break;
      case TDomain::Currency:
        // Gives the same scaled integer as AsCurrency on the field side, so the comparison is
        // exact.
        if (!TryStrToCurr(number, value, PointFormatSettings())) notConvertible(Side, Field, "a number");
        break;
      case TDomain::Boolean: {
        // Takes true, false, 1 and 0, in any letter case and whether or not they are quoted; other
        // constants are refused.
        const std::string word = UTF8LowerCase(Side.Text);
        if (word == "true" || word == "1") value = 1;
        else if (word == "false" || word == "0") value = 0;
        else notConvertible(Side, Field, "a Boolean");
        break;
      }
      default:
        // compare has already moved constants that are not whole numbers to the Float domain, so
        // integers arrive here.
        if (!TryStrToInt64(number, value)) notConvertible(Side, Field, "a whole number");
    }
  }
  // The converted value is held by copy, so testing a record does not convert the constant again.
  return [value] { return std::optional<T>(value); };
}

}  // namespace

// "%" stands for any run of characters, also an empty one, and "_" for exactly one. The comparison
// is by bytes; the caller folds both texts first when case does not matter.
bool LikeMatches(std::string_view Value, std::string_view Pattern) {
  // The last "%" met and where the value stood then: a mismatch after it
  // lets that "%" take one more character.
  std::size_t v = 0, p = 0, starP = std::string_view::npos, starV = 0;
  // Length of a UTF-8 character from its first byte, cut at the end of the text so that an
  // incomplete one is not read past.
  auto charLength = [](std::string_view s, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - at);
  };
  while (v < Value.size()) {
    if (p < Pattern.size() && Pattern[p] == '%') {
      starP = ++p;
      starV = v;
      continue;
    }
    if (p < Pattern.size()) {
      const std::size_t n = charLength(Pattern, p);
      if (Pattern[p] == '_') {
        // Steps over one whole character of the value, so "_" matches a letter of several bytes.
        v += charLength(Value, v);
        ++p;
        continue;
      }
      if (Value.compare(v, n, Pattern.substr(p, n)) == 0) {
        v += n;
        p += n;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    // For "aab" and "%ab", the first try matches "a" and then fails on "b". The pattern goes back
    // to just after "%" and the value to its second character, and "ab" matches. Returning to the
    // last "%" is enough, since it can take whatever an earlier one would have.
    v = starV += charLength(Value, starV);
  }
  while (p < Pattern.size() && Pattern[p] == '%') ++p;
  // The value is used up, so what remains of the pattern may be "%" alone: "ab" does not match
  // "ab_".
  return p == Pattern.size();
}

// The parser is a temporary, gone at the end of this initializer; test_ keeps the closures it
// built. A refused filter throws here, so no filter object comes to exist.
TBufFilter::TBufFilter(TDataSet* DataSet, const std::string& Text, TFilterOptions Options)
    : test_(TFilterParser(DataSet, Text, Options).Parse()) {}
