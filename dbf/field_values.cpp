/*
 * Converts one field between its bytes in a record and the typed buffers the dataset passes.
 * KindOf first sorts the field by letter, level and size into a binary layout or text, and
 * DecodeFieldValue and EncodeFieldValue then branch to the matching pair of routines. On the
 * dataset side those routines mostly go through IntOf, FloatOf, PutInt, PutFloat and the two date
 * helpers, so a value type need not match the field's own type. The same level and date-time
 * handling must be used for writing and reading, because the bytes do not record either.
 */
#include "dbf/field_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "dbf/byte_order.h"
#include "dbf/engine_errors.h"
#include "dbf/number_text.h"
#include "dbf/time_stamp.h"
#include "platform/rtl/date_time.h"

namespace {

constexpr std::int32_t kJulianDelta = 1721425;  // FoxPro Julian day of time-stamp day 0

enum class Kind { Text, IntDbase, IntFox, Timestamp, Double, FoxDateTime, FoxCurrency, FoxDouble, BinaryBlockNo };

Kind KindOf(const TDbfFieldDef& f, TXBaseVersion level) {
  bool fox = level == tlFoxPro;
  // The level matters as much as the letter: T, Y and B are binary only for FoxPro, and the
  // integer letters change byte order and sign coding with it.
  switch (f.NativeFieldType()) {
    case '+':
    case 'I': return fox ? Kind::IntFox : Kind::IntDbase;
    case '@': return Kind::Timestamp;
    case 'O': return Kind::Double;
    case 'T': return fox ? Kind::FoxDateTime : Kind::Text;
    case 'Y': return fox ? Kind::FoxCurrency : Kind::Text;
    case 'B': return fox ? Kind::FoxDouble : Kind::Text;
    // FoxPro keeps memo and general fields as 4-byte block numbers.
    case 'M':
    case 'G': return f.Size() == 4 ? Kind::BinaryBlockNo : Kind::Text;
    default: return Kind::Text;
  }
}

bool AllZero(const std::uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// --- values in the dataset's buffers ---------------------------------------

std::int64_t IntOf(TFieldType t, const void* src) {
  // Fractions are dropped toward zero: a BCD buffer holding 129999 (12.9999) gives 12, and a
  // double of -2.7 gives -2. Types not listed, ftInteger and ftAutoInc among them, are read as
  // int32.
  switch (t) {
    case ftSmallint: return *static_cast<const std::int16_t*>(src);
    case ftWord: return *static_cast<const std::uint16_t*>(src);
    case ftBoolean: return *static_cast<const std::int16_t*>(src) ? 1 : 0;
    case ftLargeint: return *static_cast<const std::int64_t*>(src);
    case ftBCD: return *static_cast<const std::int64_t*>(src) / 10000;
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime: return std::int64_t(std::trunc(*static_cast<const double*>(src)));
    default: return *static_cast<const std::int32_t*>(src);
  }
}

double FloatOf(TFieldType t, const void* src) {
  switch (t) {
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime: return *static_cast<const double*>(src);
    case ftBCD: return double(*static_cast<const std::int64_t*>(src)) / 10000.0;
    default: return double(IntOf(t, src));
  }
}

void PutInt(TFieldType t, void* dst, std::int64_t v) {
  switch (t) {
    case ftSmallint: *static_cast<std::int16_t*>(dst) = std::int16_t(v); break;
    case ftWord: *static_cast<std::uint16_t*>(dst) = std::uint16_t(v); break;
    // True is written as -1, all sixteen bits set, while IntOf takes any nonzero value as true.
    case ftBoolean: *static_cast<std::int16_t*>(dst) = v ? -1 : 0; break;
    case ftLargeint: *static_cast<std::int64_t*>(dst) = v; break;
    case ftBCD: *static_cast<std::int64_t*>(dst) = v * 10000; break;
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime: *static_cast<double*>(dst) = double(v); break;
    default: *static_cast<std::int32_t*>(dst) = std::int32_t(v);
  }
}

void PutFloat(TFieldType t, void* dst, double v) {
  switch (t) {
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftDateTime: *static_cast<double*>(dst) = v; break;
    // Digits past the fourth decimal are cut, not rounded: 1.23456 becomes 12345.
    case ftBCD: *static_cast<std::int64_t*>(dst) = std::int64_t(std::trunc(v * 10000.0)); break;
    default: PutInt(t, dst, std::int64_t(std::trunc(v)));
  }
}

// A date-time delivered: a day number for a native date, else the TDateTime.
void PutDateTime(TFieldType t, bool native, void* dst, TDateTime v) {
  // Only ftDate has a native form; a native ftDateTime is still delivered as a double.
  if (t == ftDate && native) *static_cast<std::int32_t*>(dst) = DateTimeToTimeStamp(v).Date;
  else PutFloat(t, dst, v);
}

TDateTime DateTimeOf(TFieldType t, bool native, const void* src) {
  // The inverse of PutDateTime: the day number is paired with time 0, so the result is midnight of
  // that day.
  if (t == ftDate && native) return TimeStampToDateTime(TTimeStamp{0, *static_cast<const std::int32_t*>(src)});
  return FloatOf(t, src);
}

[[noreturn]] void RaiseTooWide(const TDbfFieldDef& f, const std::string& text) {
  throw EDbfError(DbfMessages::ValueTooWide(f.FieldName, text, f.Size()));
}

// --- binary letters ----------------------------------------------------------

bool DecodeBinary(Kind k, const TFieldCodecContext& ctx, TFieldType t, bool native, const std::uint8_t* p, void* dst) {
  // The answer is worked out the same way whether or not dst is null, so a caller can test for a
  // value without supplying a buffer.
  switch (k) {
    case Kind::IntDbase: {
      if (AllZero(p, 4)) return false;
      // The sign bit is stored flipped and the bytes are big-endian: 80 00 00 01 is 1 and 7F FF FF
      // FF is -1. Number 0 therefore has a nonzero byte, which leaves four zero bytes free to mean
      // empty.
      if (dst) PutInt(t, dst, std::int32_t(GetIntBE(p) ^ 0x80000000u));
      return true;
    }
    case Kind::IntFox:
      // Zero bytes are the number 0 in this layout, so there is no empty test. The same holds for
      // FoxCurrency and FoxDouble, and a null written by EncodeBinary reads back from these three
      // as 0.
      if (dst) PutInt(t, dst, std::int32_t(GetIntLE(p)));
      return true;
    case Kind::BinaryBlockNo: {
      std::uint32_t block = GetIntLE(p);
      if (block == 0) return false;
      if (dst) PutInt(t, dst, std::int64_t(block));
      return true;
    }
    case Kind::Timestamp: {
      // Only eight zero bytes are empty: midnight of a day has a zero half.
      if (AllZero(p, 8)) return false;
      double v = GetDoubleBE(p);
      // A day outside the years 1 to 9999, or no number at all, is no date.
      double day = ctx.DateTimeHandling == dtBDETimeStamp ? std::floor(v / MSecsPerDay) : std::floor(v) + DateDelta;
      // Written as a negated range test because every comparison with NaN is false; testing for
      // below or above the range instead would let NaN through.
      if (!(day >= 0 && day <= MaxTimeStampDate)) return false;
      if (dst) PutDateTime(t, native, dst, ctx.DateTimeHandling == dtBDETimeStamp ? BDETimeStampToDateTime(v) : v);
      return true;
    }
    case Kind::Double: {
      if (AllZero(p, 8)) return false;
      std::uint64_t bits = GetInt64BE(p);
      // Undoes the coding in EncodeBinary. A clear top bit marks a negative number with all its
      // bits inverted; a set top bit marks a positive one, which reads as its own negative and is
      // negated back.
      double v = std::int64_t(bits) >= 0 ? std::bit_cast<double>(~bits) : -std::bit_cast<double>(bits);
      if (dst) PutFloat(t, dst, v);
      return true;
    }
    case Kind::FoxDateTime: {
      if (AllZero(p, 8)) return false;
      // Widened to 64 bits before the subtraction, so a very low stored day cannot overflow. For
      // example 2440588 becomes 719163, which is 1 January 1970.
      std::int64_t day = std::int64_t(std::int32_t(GetIntLE(p))) - kJulianDelta;
      if (day < 0 || day > MaxTimeStampDate) return false;
      TTimeStamp ts{std::int32_t(GetIntLE(p + 4)), std::int32_t(day)};
      if (dst) PutDateTime(t, native, dst, TimeStampToDateTime(ts));
      return true;
    }
    case Kind::FoxCurrency: {
      std::int64_t scaled = std::int64_t(GetInt64LE(p));
      if (!dst) return true;
      // Both sides count ten-thousandths, so the integer is copied as it is; going through a
      // double would lose digits of large amounts.
      if (t == ftBCD) *static_cast<std::int64_t*>(dst) = scaled;
      else PutFloat(t, dst, double(scaled) / 10000.0);
      return true;
    }
    case Kind::FoxDouble:
      if (dst) PutFloat(t, dst, GetDoubleLE(p));
      return true;
    case Kind::Text: break;
  }
  return false;
}

std::int32_t CheckedInt32(const TDbfFieldDef& f, std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) RaiseTooWide(f, std::to_string(v));
  return std::int32_t(v);
}

// Gives 8 for Text as well, so callers rule that kind out first.
int BinaryWidth(Kind k) { return k == Kind::IntDbase || k == Kind::IntFox || k == Kind::BinaryBlockNo ? 4 : 8; }

void EncodeBinary(Kind k, const TDbfFieldDef& f, const TFieldCodecContext& ctx, TFieldType t, bool native,
                  const void* src, std::uint8_t* p) {
  int size = BinaryWidth(k);
  if (!src) {
    std::memset(p, 0, std::size_t(size));
    return;
  }
  switch (k) {
    case Kind::IntDbase: PutIntBE(p, std::uint32_t(CheckedInt32(f, IntOf(t, src))) ^ 0x80000000u); break;
    case Kind::IntFox: PutIntLE(p, std::uint32_t(CheckedInt32(f, IntOf(t, src)))); break;
    case Kind::BinaryBlockNo: PutIntLE(p, std::uint32_t(IntOf(t, src))); break;
    case Kind::Timestamp: {
      TDateTime v = DateTimeOf(t, native, src);
      // The buffer holds days with a fraction, whereas the BDE form counts milliseconds;
      // DecodeBinary divides by MSecsPerDay under the same setting.
      PutDoubleBE(p, ctx.DateTimeHandling == dtBDETimeStamp ? DateTimeToBDETimeStamp(v) : v);
      break;
    }
    case Kind::Double: {
      double v = FloatOf(t, src);
      std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
      // Makes the big-endian bytes sort in numeric order: positives get the top bit set, negatives
      // have every bit inverted. 1.0 is stored as BF F0 followed by zeros, and -1.0 as 40 0F
      // followed by FF bytes.
      PutInt64BE(p, std::signbit(v) ? ~bits : bits | 0x8000000000000000ull);
      break;
    }
    case Kind::FoxDateTime: {
      TTimeStamp ts = DateTimeToTimeStamp(DateTimeOf(t, native, src));
      PutIntLE(p, std::uint32_t(ts.Date + kJulianDelta));
      PutIntLE(p + 4, std::uint32_t(ts.Time));
      break;
    }
    case Kind::FoxCurrency: {
      std::int64_t scaled;
      if (t == ftBCD) {
        scaled = *static_cast<const std::int64_t*>(src);
      } else {
        double v = FloatOf(t, src) * 10000.0;
        // The limit lies just under 2^63, about 9.22e18. It has to be tested before the cast,
        // since converting an infinite, NaN or too large double to an integer is undefined.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) RaiseTooWide(f, std::to_string(FloatOf(t, src)));
        scaled = std::int64_t(std::trunc(v));
      }
      PutInt64LE(p, std::uint64_t(scaled));
      break;
    }
    case Kind::FoxDouble: PutDoubleLE(p, FloatOf(t, src)); break;
    case Kind::Text: break;
  }
}

// --- text letters ------------------------------------------------------------

int CurrentCentury() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Integer division drops the last two digits, so 2031 gives 2000.
  return (tm.tm_year + 1900) / 100 * 100;
}

// "yyyymmdd[hhnnss]" of the raw field bytes; 0 for an impossible date or time.
TDateTime DateFromText(const char* s, int len, bool withTime) {
  // Parts the text is too short for count as 1, so "2024" alone gives 1 January 2024.
  auto part = [&](int from, int count) { return from + count <= len ? IntFromText(s + from, count, 1) : 1; };
  int year = part(0, 4), month = part(4, 2), day = part(6, 2);
  // A year with its first two places blank lacks its century and gets the current one: in the
  // 2000s, "  95" becomes 2095. The blanks are tested so that a year written as "0095" stays 95.
  if (year < 100 && len >= 2 && s[0] == ' ' && s[1] == ' ') year += CurrentCentury();
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return 0;
  if (!withTime) return date;
  auto timePart = [&](int from) { return from + 2 <= len ? IntFromText(s + from, 2, 0) : 0; };
  TDateTime time = 0;
  if (!TryEncodeTime(timePart(8), timePart(10), timePart(12), 0, time)) return 0;
  return date + time;
}

bool DecodeText(const TDbfFieldDef& f, TFieldType t, bool native, const std::uint8_t* p, void* dst) {
  const char* s = reinterpret_cast<const char*>(p);
  // Trailing blanks and zero bytes are padding for every value type. Leading blanks are skipped
  // only for the other types; in a string they are part of the value.
  int end = f.Size();
  while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0')) --end;
  bool asString = t == ftString || t == ftFixedChar || t == ftWideString;
  int begin = 0;
  if (!asString)
    while (begin < end && s[begin] == ' ') ++begin;
  if (begin == end) {
    if (dst && asString) *static_cast<char*>(dst) = '\0';
    return false;
  }
  if (!dst) return true;
  const char* v = s + begin;
  int n = end - begin;
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
      std::memcpy(dst, v, std::size_t(n));
      static_cast<char*>(dst)[n] = '\0';
      break;
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc: PutInt(t, dst, IntFromText(v, n, 0)); break;
    case ftLargeint: PutInt(t, dst, Int64FromText(v, n, 0)); break;
    // Other programs write 'Y' for true as well as 'T'.
    case ftBoolean: PutInt(ftBoolean, dst, std::strchr("TtYy", v[0]) && v[0]); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
      double number = FloatFromText(v, n);
      // A BCD value counts ten-thousandths in 64 bits.
      if (t == ftBCD && !(std::fabs(number) < 9.2e14)) return false;
      PutFloat(t, dst, number);
      break;
    }
    case ftDate:
    case ftDateTime:
      // Takes the text from s, not v, because the date parts sit at fixed positions and the
      // century test needs the leading blanks. The time is read only when both the field and the
      // requested value are date-times.
      PutDateTime(t, native, dst, DateFromText(s, end, f.FieldType() == ftDateTime && t == ftDateTime));
      break;
    default: std::memcpy(dst, v, std::size_t(n)); break;
  }
  return true;
}

void PutDigits(std::uint8_t* p, int& at, int value, int width) {
  // Fills from the right with leading zeros, so 7 in width 2 gives "07"; the value must not be
  // negative.
  for (int i = width - 1; i >= 0; --i) {
    p[at + i] = std::uint8_t('0' + value % 10);
    value /= 10;
  }
  at += width;
}

void EncodeText(const TDbfFieldDef& f, TFieldType t, bool native, const void* src, std::uint8_t* p) {
  int size = f.Size();
  char* d = reinterpret_cast<char*>(p);
  // The blanks are both the padding around shorter values and the whole empty form when src is
  // null.
  std::memset(p, ' ', std::size_t(size));
  if (!src) return;
  switch (t) {
    case ftString:
    case ftFixedChar:
    case ftWideString: {
      const char* s = static_cast<const char*>(src);
      // Bounded by the field size, so a longer string is cut without an error, unlike a number
      // that does not fit.
      std::size_t n = strnlen(s, std::size_t(size));
      std::memcpy(p, s, n);
      break;
    }
    case ftBoolean: d[0] = IntOf(ftBoolean, src) ? 'T' : 'F'; break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: {
      double v = FloatOf(t, src);
      if (!FloatToText(size, f.Precision(), d, v)) RaiseTooWide(f, std::to_string(v));
      break;
    }
    case ftDate:
    case ftDateTime: {
      int year, month, day, hour, minute, second, msec;
      TDateTime v = DateTimeOf(t, native, src);
      DecodeDate(v, year, month, day);
      DecodeTime(v, hour, minute, second, msec);
      std::uint8_t text[14];
      int at = 0;
      PutDigits(text, at, year, 4);
      PutDigits(text, at, month, 2);
      PutDigits(text, at, day, 2);
      if (t == ftDateTime) {
        PutDigits(text, at, hour, 2);
        PutDigits(text, at, minute, 2);
        PutDigits(text, at, second, 2);
      }
      // Writes 8 or 14 digits, but no more than the field holds: a date-time put into an 8-byte D
      // field keeps its date and loses its time.
      std::memcpy(p, text, std::size_t(std::min(at, size)));
      break;
    }
    default: {
      // Block numbers of memo, binary and picture fields are zero-padded.
      char pad = (t == ftInteger && f.IsBlob()) ? '0' : ' ';
      std::int64_t v = IntOf(t, src);
      // A whole number going into a field with decimals is formatted with the field's precision,
      // which IntToText does not receive.
      if (f.Precision() > 0 && (f.NativeFieldType() == 'N' || f.NativeFieldType() == 'F')) {
        if (!FloatToText(size, f.Precision(), d, double(v))) RaiseTooWide(f, std::to_string(v));
      } else if (!IntToText(size, pad, d, v)) {
        RaiseTooWide(f, std::to_string(v));
      }
    }
  }
}

}  // namespace

bool IsBinaryField(const TDbfFieldDef& Field, TXBaseVersion Level) { return KindOf(Field, Level) != Kind::Text; }

int FieldValueWidth(const TDbfFieldDef& Field, TXBaseVersion Level) {
  Kind k = KindOf(Field, Level);
  // Binary routines touch 4 or 8 bytes whatever size the definition gives, so a FoxPro B field of
  // size 4 still needs 8 readable bytes.
  return k == Kind::Text ? Field.Size() : std::max(Field.Size(), BinaryWidth(k));
}

bool DecodeFieldValue(const TDbfFieldDef& Field, const TFieldCodecContext& Ctx, TFieldType ValueType,
                      bool NativeFormat, const std::uint8_t* FieldBytes, void* Dst) {
  if (!FieldBytes) return false;
  Kind k = KindOf(Field, Ctx.Level);
  if (k != Kind::Text) return DecodeBinary(k, Ctx, ValueType, NativeFormat, FieldBytes, Dst);
  return DecodeText(Field, ValueType, NativeFormat, FieldBytes, Dst);
}

void EncodeFieldValue(const TDbfFieldDef& Field, const TFieldCodecContext& Ctx, TFieldType ValueType,
                      bool NativeFormat, const void* Src, std::uint8_t* FieldBytes) {
  // Encoded aside first, so that a refused value leaves the field as it was.
  std::vector<std::uint8_t> bytes(std::size_t(std::max(Field.Size(), 8)), 0);
  Kind k = KindOf(Field, Ctx.Level);
  if (k != Kind::Text) EncodeBinary(k, Field, Ctx, ValueType, NativeFormat, Src, bytes.data());
  else EncodeText(Field, ValueType, NativeFormat, Src, bytes.data());
  // Reached only when encoding did not raise. The scratch buffer has at least 8 bytes for the
  // binary layouts, but only the field's own size is copied, so the next field in the record is
  // not overwritten.
  std::memcpy(FieldBytes, bytes.data(), std::size_t(Field.Size()));
}
