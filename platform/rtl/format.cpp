/*
 * Expands a "%" template over a list of Variants into one string. Format builds a short-lived
 * Formatter whose run copies literal text and hands each "%" to specifier, which reads index,
 * width and precision and then picks the integer, text or float routine by type letter. Values and
 * "*" parameters are drawn through one shared cursor, next_, so the order in which the parts are
 * read decides which argument each one gets. An error leaves as EConvertError and the text built
 * so far is lost.
 */
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rtl/decimal_digits.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The argument kinds of the platform's formatter.
enum class ArgKind { Integer, Int64, QWord, Extended, Currency, Boolean, Text, Other };

// Boolean and Other suit none of the type letters, so formatting such a value ends in badIndex.
ArgKind kindOf(const Variant& v) {
  switch (v.type()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varError: return ArgKind::Integer;
    case varInt64: return ArgKind::Int64;
    case varQWord: return ArgKind::QWord;
    case varSingle:
    case varDouble:
    case varDate: return ArgKind::Extended;
    case varCurrency: return ArgKind::Currency;
    case varBoolean: return ArgKind::Boolean;
    case varString:
    case varOleStr:
    case varUString:
    case varEmpty:
    case varNull: return ArgKind::Text;
    default: return ArgKind::Other;
  }
}

// Formatting keeps 21 significant digits of a float before its own rounding,
// as the platform's extended conversion does; 17 is all a double can show in
// the general and exponent forms.
constexpr int kFloatDigits = 21;
constexpr int kMaxShownDigits = 17;

class Formatter {
 public:
  Formatter(std::string_view format, std::span<const Variant> args, const TFormatSettings& fs)
      : f_(format), args_(args), fs_(fs) {}

  std::string run() {
    std::string out;
    std::size_t i = 0;
    while (i < f_.size()) {
      const std::size_t percent = f_.find('%', i);
      if (percent == std::string_view::npos) {
        out.append(f_.substr(i));
        break;
      }
      out.append(f_.substr(i, percent - i));
      i = percent + 1;
      if (i >= f_.size()) break;  // a lone "%" at the end writes nothing
      if (f_[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      // specifier advances i past the type letter, so the scan resumes at the text after it.
      out += specifier(i);
    }
    return out;
  }

 private:
  [[noreturn]] void badIndex() const {
    throw EConvertError("Invalid argument index in format \"" + std::string(f_) + "\"");
  }
  [[noreturn]] void badSpecifier() const {
    throw EConvertError("Invalid format specifier : \"" + std::string(f_) + "\"");
  }

  // Bounds-checked read: a text that ends inside a specifier, such as "%5", raises instead of
  // reading past the view.
  char at(std::size_t i) const {
    if (i >= f_.size()) badSpecifier();
    return f_[i];
  }

  const Variant& nextArg() {
    if (next_ >= args_.size()) badIndex();
    return args_[next_++];
  }

  // Digits or "*" (the next argument, which must be an integer); -1 when absent.
  long number(std::size_t& i) {
    if (at(i) == '*') {
      ++i;
      const Variant& v = nextArg();
      // An Int64 or QWord is refused here even when its value is small.
      if (kindOf(v) != ArgKind::Integer) badSpecifier();
      return std::int32_t(v.rawInt());
    }
    if (!(f_[i] >= '0' && f_[i] <= '9')) return -1;
    long n = 0;
    while (at(i) >= '0' && f_[i] <= '9') {
      // Capping at 1048576 on each step keeps n * 10 from overflowing however many digits follow.
      n = std::min(n * 10 + (f_[i] - '0'), 1L << 20);
      ++i;
    }
    return n;
  }

  std::string specifier(std::size_t& i) {
    // The first number may be an index or a width, and only a ":" after it tells which: "%1:5d"
    // reads 1 as the index and 5 as the width, while "%5d" keeps 5 as the width.
    long first = at(i) == ':' ? 0 : number(i);
    if (at(i) == ':') {
      // The index moves the shared cursor for good: after "%1:s" a plain "%s" takes argument 2.
      next_ = std::size_t(std::max(first, 0L));
      ++i;
      first = -1;
    }
    bool left = false;
    if (first < 0 && at(i) == '-') {
      left = true;
      ++i;
    }
    long width = first >= 0 ? first : number(i);
    long precision = -1;
    if (at(i) == '.') {
      ++i;
      // A bare "." or a negative "*" counts as 0, leaving -1 to mean that no precision was given.
      precision = std::max(number(i), 0L);
    }
    const char type = char(at(i++) | 0x20);
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x':
      // The value is taken after any "*" parameters: "%*.*f" with 8, 2 and 3.14159 gives "3.14"
      // behind four spaces.
      case 'p': text = integerText(type, nextArg(), precision); break;
      case 's': text = stringText(nextArg(), precision); break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': text = floatText(type, nextArg(), precision); break;
      // Returns before a value is taken, so the next specifier gets that argument.
      default: return {};  // an unknown type letter writes nothing
    }
    // Compared as signed numbers, so an absent (-1) or negative width adds no padding.
    if (width > long(text.size())) {
      const std::string pad(std::size_t(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  std::string integerText(char type, const Variant& v, long precision) {
    const ArgKind kind = kindOf(v);
    if (kind != ArgKind::Integer && kind != ArgKind::Int64 && kind != ArgKind::QWord) badIndex();
    const bool narrow = kind == ArgKind::Integer;
    // Narrow kinds are cut to 32 bits and sign-extended: a LongWord of 4294967295 prints as -1
    // with "d", and "u" turns it back into 4294967295.
    const std::int64_t bits = narrow ? std::int32_t(v.rawInt()) : v.rawInt();
    std::string digits;
    bool negative = false;
    if (type == 'p') return IntToHex(bits, 16);
    if (type == 'x') {
      digits = narrow ? IntToHex(std::int32_t(bits), 0) : IntToHex(bits, 0);
    } else if (type == 'u') {
      digits = std::to_string(narrow ? std::uint64_t(std::uint32_t(bits)) : std::uint64_t(bits));
    } else {
      negative = bits < 0;
      // Negating in unsigned arithmetic keeps the lowest 64-bit value defined, where -bits would
      // overflow.
      digits = std::to_string(negative ? 0 - std::uint64_t(bits) : std::uint64_t(bits));
    }
    // Zeros go in before the sign is added, so "%.5d" of -42 gives "-00042".
    if (precision > long(digits.size())) digits.insert(0, std::size_t(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
  }

  std::string stringText(const Variant& v, long precision) {
    if (kindOf(v) != ArgKind::Text) badIndex();
    std::string s = v.isString() ? v.rawString() : std::string();
    // Precision is a maximum length in bytes; a shorter string stays as it is.
    if (precision >= 0 && precision < long(s.size())) s.resize(std::size_t(precision));
    return s;
  }

  std::string floatText(char type, const Variant& v, long precision) {
    const ArgKind kind = kindOf(v);
    if (kind != ArgKind::Extended && kind != ArgKind::Currency) badIndex();
    const double value = kind == ArgKind::Extended ? v.toDouble() : 0;
    if (kind == ArgKind::Extended && !std::isfinite(value)) return NonFiniteText(value);
    // Currency goes to decimal digits straight from its scaled integer, so it never passes through
    // a double.
    const DecimalDigits d = kind == ArgKind::Currency ? DecimalFromCurrency(v.rawInt())
                                                      : DecimalFromDouble(value, kFloatDigits);
    switch (type) {
      case 'e':
        return FormatDecimal(d, ffExponent,
                             precision < 0 ? kMaxShownDigits : std::clamp<int>(int(precision), 2, kMaxShownDigits), 3,
                             fs_);
      case 'g':
        return FormatDecimal(d, ffGeneral,
                             precision < 0 ? kMaxShownDigits : std::clamp<int>(int(precision), 1, kMaxShownDigits), 3,
                             fs_);
      // The 0 is a filler, since FormatDecimal ignores precision for the fixed layouts; it also
      // limits the decimals to 18.
      case 'f': return FormatDecimal(d, ffFixed, 0, precision < 0 ? 2 : int(precision), fs_);
      case 'n': return FormatDecimal(d, ffNumber, 0, precision < 0 ? 2 : int(precision), fs_);
      default: return FormatDecimal(d, ffCurrency, 0, precision < 0 ? fs_.CurrencyDecimals : int(precision), fs_);
    }
  }

  std::string_view f_;
  std::span<const Variant> args_;
  // Held by reference, so the settings must outlive the formatter.
  const TFormatSettings& fs_;
  std::size_t next_ = 0;
};

}  // namespace

std::string Format(std::string_view format, std::span<const Variant> args) {
  return Format(format, args, FormatSettings());
}

std::string Format(std::string_view format, std::span<const Variant> args, const TFormatSettings& fs) {
  return Formatter(format, args, fs).run();
}

std::string Format(std::string_view format, std::initializer_list<Variant> args) {
  return Format(format, std::span<const Variant>(args.begin(), args.size()));
}
