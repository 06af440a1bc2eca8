/*
 * Converts, formats and measures variants by switching on their type code, with texts recognised
 * through isText. VarToHex and HexToVar take their byte counts from the same fixedWidth, which
 * keeps the two directions in step. For a code they do not cover these two return an empty result,
 * while the formatting, range and ordinal routines throw the exception class named after them.
 * MachEps stands apart and needs no variant.
 */
#include "builtins/variant_bytes.h"

#include <cstring>
#include <limits>

#include "builtins/extra_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/core_shared.h"

VELKO_CLASS_DEFINE(EFormatVar, Exception, []() -> TObject* { return new EFormatVar; })
VELKO_CLASS_DEFINE(EVarRangeMin, Exception, []() -> TObject* { return new EVarRangeMin; })
VELKO_CLASS_DEFINE(EVarRangeMax, Exception, []() -> TObject* { return new EVarRangeMax; })
VELKO_CLASS_DEFINE(EOrdVar, Exception, []() -> TObject* { return new EOrdVar; })

namespace {

// The hexadecimal conversions ask this before fixedWidth, which answers 0 for texts as well as for
// codes without a binary form here.
bool isText(VarType Code) { return Code == varOleStr || Code == varString || Code == varUString; }

// The width in bytes of a fixed-size binary form; 0 for the others.
std::size_t fixedWidth(VarType Code) {
  switch (Code) {
    case varShortInt:
    case varByte:
    case varBoolean: return 1;
    case varSmallint:
    case varWord: return 2;
    case varInteger:
    case varError:
    case varLongWord:
    case varSingle: return 4;
    case varDouble:
    case varDate:
    case varCurrency:
    case varInt64:
    case varQWord: return 8;
    default: return 0;
  }
}

// The bytes come out in the machine's own order, so the least significant one is first only on a
// little-endian processor.
template <class T>
std::string bytesOf(T Value) {
  std::string bytes(sizeof Value, '\0');
  std::memcpy(bytes.data(), &Value, sizeof Value);
  return bytes;
}

// Bytes must point to at least sizeof(T) readable bytes but need not be aligned, since they are
// copied. The eight-byte buffer in HexToVar covers the widest type used.
template <class T>
T valueOf(const unsigned char* Bytes) {
  T value;
  std::memcpy(&value, Bytes, sizeof value);
  return value;
}

std::string message(const char* Routine, VarType Code) {
  return std::string("Invalid ") + Routine + " type " + std::to_string(Code) + ".";
}

}  // namespace

std::string VarToHex(const Variant& Val) {
  const VarType code = Val.type();
  if (isText(code)) return StrToHex(Val.rawString());
  const std::size_t width = fixedWidth(code);
  if (width == 0) return {};
  std::string bytes;
  switch (code) {
    // Narrowed first, so that the result is the four bytes of a single and not a piece of a
    // double: 1.0 gives 00 00 80 3F.
    case varSingle: bytes = bytesOf(static_cast<float>(Val.rawDouble())); break;
    case varDouble:
    case varDate: bytes = bytesOf(Val.rawDouble()); break;
    case varCurrency: bytes = bytesOf(Val.toCurrency()); break;
    case varBoolean: bytes = std::string(1, Val.toBool() ? '\1' : '\0'); break;
    // A varSmallint of 258 (0x0102) is cut to its two low bytes, 02 01.
    default: bytes = bytesOf(Val.rawInt()).substr(0, width);  // little-endian: the low bytes come first
  }
  return StrToHex(bytes);
}

Variant HexToVar(const std::string& Hex, std::int32_t VarType) {
  const std::string bytes = HexToStr(Hex);
  if (bytes.empty()) return Variant();
  // The parameter hides the type of the same name, hence the leading colons.
  const auto code = static_cast<::VarType>(VarType);
  if (isText(code)) return Variant(bytes);
  const std::size_t width = fixedWidth(code);
  if (width == 0 || VarType < 0) return Variant();
  // The zeros stand in for bytes the text does not supply, and bytes beyond the width are ignored.
  // A single byte 05 read as varInteger gives 5.
  unsigned char buffer[8] = {};
  std::memcpy(buffer, bytes.data(), std::min(width, bytes.size()));
  switch (code) {
    case varSingle: return Variant::ofSingle(valueOf<float>(buffer));
    case varDouble: return Variant(valueOf<double>(buffer));
    case varDate: return Variant::ofDate(valueOf<double>(buffer));
    case varCurrency: return Variant::ofCurrency(valueOf<std::int64_t>(buffer));
    case varBoolean: return Variant(buffer[0] != 0);
    case varError: return Variant(valueOf<std::int32_t>(buffer));
    case varQWord: return Variant(valueOf<std::uint64_t>(buffer));
    // Signed kinds are read at their own width so that the sign bit counts: FF as varShortInt is
    // -1, whereas a read of eight bytes would give 255.
    case varShortInt: return Variant::ofInt(code, valueOf<std::int8_t>(buffer));
    case varSmallint: return Variant::ofInt(code, valueOf<std::int16_t>(buffer));
    case varInteger: return Variant::ofInt(code, valueOf<std::int32_t>(buffer));
    // The bytes above the width are still zero, so FF FF as varWord gives 65535 with no sign
    // extension.
    default: return Variant::ofInt(code, valueOf<std::int64_t>(buffer));  // unsigned kinds and Int64
  }
}

std::string FormatVar(const std::string& Fmt, const Variant& Val) {
  if (Fmt.empty()) return {};
  const VarType code = Val.type();
  switch (code) {
    case varSmallint:
    case varInteger:
    case varError:
    case varShortInt:
    case varByte:
    case varWord:
    // These kinds reach Format as a 32-bit integer and not under their own type codes.
    case varLongWord: return Format(Fmt, {Variant(Val.toInt32())});
    case varBoolean:
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency:
    case varInt64:
    case varQWord: return Format(Fmt, {Val});
    default:
      if (isText(code)) return Format(Fmt, {Variant(Val.rawString())});
      throw EFormatVar(message("FormatVar", code));
  }
}

Variant VarRangeMin(const Variant& Value) {
  const VarType code = Value.type();
  // The range of a text is its positions: 1 here and the byte count in VarRangeMax. An empty text
  // thus gives 1 and 0, and a loop from minimum to maximum does not run.
  if (isText(code)) return Variant::ofInt(varByte, 1);
  switch (code) {
    case varSmallint: return Variant::ofInt(code, -32768);
    case varInteger:
    case varError: return Variant(std::numeric_limits<std::int32_t>::min());
    // For floating types min() is the smallest positive normal number, about 1.18E-38 for a float,
    // and not the most negative one.
    case varSingle: return Variant(double(std::numeric_limits<float>::min()));
    case varDouble: return Variant(std::numeric_limits<double>::min());
    case varCurrency: return Variant::ofCurrency(std::numeric_limits<std::int64_t>::min());
    case varDate: return Variant::ofDate(-693593.99999999);
    case varBoolean: return Variant(false);
    case varShortInt: return Variant::ofInt(code, -128);
    case varByte:
    case varWord:
    case varLongWord:
    // The unsigned kinds share the value 0 but each result keeps the type code of the argument.
    case varQWord: return Variant::ofInt(code, 0);
    case varInt64: return Variant(std::numeric_limits<long long>::min());
    default: throw EVarRangeMin(message("VarRangeMin", code));
  }
}

Variant VarRangeMax(const Variant& Value) {
  const VarType code = Value.type();
  if (isText(code)) return Variant(static_cast<std::int32_t>(Value.rawString().size()));
  switch (code) {
    case varSmallint: return Variant::ofInt(code, 32767);
    case varInteger:
    case varError: return Variant(std::numeric_limits<std::int32_t>::max());
    case varSingle: return Variant(double(std::numeric_limits<float>::max()));
    case varDouble: return Variant(std::numeric_limits<double>::max());
    case varCurrency: return Variant::ofCurrency(std::numeric_limits<std::int64_t>::max());
    case varDate: return Variant::ofDate(2958465.99999999);
    case varBoolean: return Variant(true);
    case varShortInt: return Variant::ofInt(code, 127);
    case varByte: return Variant::ofInt(code, 255);
    case varWord: return Variant::ofInt(code, 65535);
    case varLongWord: return Variant::ofInt(code, 4294967295LL);
    case varInt64: return Variant(std::numeric_limits<long long>::max());
    // This value does not fit a signed 64-bit integer, so it goes to the constructor as an
    // unsigned one.
    case varQWord: return Variant(std::numeric_limits<unsigned long long>::max());
    default: throw EVarRangeMax(message("VarRangeMax", code));
  }
}

std::int32_t OrdVar(const Variant& Value) {
  const VarType code = Value.type();
  if (isText(code)) {
    const std::string& text = Value.rawString();
    // Valid UTF-8 is converted so that the ordinal belongs to a character of the code page; under
    // code page 1251 the letter Я gives 223 and not its first UTF-8 byte, 208. Other bytes are
    // taken as they are.
    const std::string bytes = UTF8IsValid(text) ? UTF8ToAnsiCP(text) : text;
    return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  }
  switch (code) {
    case varSmallint:
    case varInteger:
    case varError:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    // Keeps the low 32 bits and reads them as signed: 4294967295 gives -1.
    case varQWord: return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value.rawInt()));
    case varBoolean: return Value.toBool() ? 1 : 0;
    default: throw EOrdVar(message("OrdVar", code));
  }
}

double MachEps() {
  static const double epsilon = [] {
    // Volatile makes each step pass through a stored double, so that neither wider registers nor
    // constant folding can change where the loop stops. The sum starts at 2 only to let the loop
    // begin.
    volatile double e = 1;
    volatile double sum = 2;
    while (sum != 1.0) {
      e = e / 2;
      sum = 1.0 + e;
    }
    // The loop stops at the first e that is lost in the addition, 2^-53, because 1 + 2^-53 rounds
    // to even and gives 1. The value before it, 2^-52 or about 2.22E-16, is the answer.
    return 2 * e;
  }();
  return epsilon;
}
