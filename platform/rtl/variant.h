// The script value: every value a script holds, passes or returns is a Variant.
// Type codes, conversions and operator rules follow the platform's Variant so that
// stored programs compute what their authors saw; strings are UTF-8 byte strings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/shared_symbols.h"

using VarType = std::uint16_t;

class TUtf8Index;

// The platform's type codes.
constexpr VarType varEmpty = 0;
constexpr VarType varNull = 1;
constexpr VarType varSmallint = 2;
constexpr VarType varInteger = 3;
constexpr VarType varSingle = 4;
constexpr VarType varDouble = 5;
constexpr VarType varCurrency = 6;
constexpr VarType varDate = 7;
constexpr VarType varOleStr = 8;
constexpr VarType varDispatch = 9;
constexpr VarType varError = 10;
constexpr VarType varBoolean = 11;
constexpr VarType varVariant = 12;
constexpr VarType varUnknown = 13;
constexpr VarType varShortInt = 16;
constexpr VarType varByte = 17;
constexpr VarType varWord = 18;
constexpr VarType varLongWord = 19;
constexpr VarType varInt64 = 20;
constexpr VarType varQWord = 21;
constexpr VarType varUString = 0x0102;
constexpr VarType varString = 0x0100;
// Our own kinds: a 256-element set bitmap and a native record buffer travel as
// values (copied on assignment), never as raw addresses.
constexpr VarType varSet = 0x0110;
constexpr VarType varRecord = 0x0111;
// A script record's value: its fields, each a value of its own. Copies share
// the fields until one of them writes, so a record stored into an array
// element, a Variant or a field is a copy of the one given.
constexpr VarType varFields = 0x0112;
constexpr VarType varTypeMask = 0x0FFF;
constexpr VarType varArray = 0x2000;
constexpr VarType varByRef = 0x4000;

// A set of elements 0..255: element n is bit (n mod 8) of byte (n div 8).
struct SetBits {
  std::uint8_t bytes[32] = {};
  bool has(unsigned n) const { return n < 256 && (bytes[n >> 3] >> (n & 7)) & 1; }
  void include(unsigned n) {
    if (n < 256) bytes[n >> 3] |= std::uint8_t(1u << (n & 7));
  }
  void exclude(unsigned n) {
    if (n < 256) bytes[n >> 3] &= std::uint8_t(~(1u << (n & 7)));
  }
  bool operator==(const SetBits&) const = default;
};

struct VarArrayBound {
  int low = 0;
  int high = -1;  // high < low: an empty dimension
  int count() const { return high >= low ? int(std::min<std::int64_t>(std::int64_t(high) - low + 1, INT32_MAX)) : 0; }
};

class VELKO_SHARED Variant {
 public:
  Variant() noexcept : type_(varEmpty) { u_.i = 0; }
  // Copies and moves are inline: the interpreter copies values on every step.
  Variant(const Variant& other) noexcept : type_(other.type_), u_(other.u_) {
    if (ownsHeap(type_)) retain();
  }
  Variant(Variant&& other) noexcept : type_(other.type_), u_(other.u_) {
    other.type_ = varEmpty;
    other.u_.i = 0;
  }
  Variant& operator=(const Variant& other) noexcept {
    // Taken before releasing: other may be this Variant, or live inside the
    // payload the release frees (an element of this array).
    const VarType type = other.type_;
    const Payload payload = other.u_;
    if (ownsHeap(type)) other.retain();
    if (ownsHeap(type_)) release();
    type_ = type;
    u_ = payload;
    return *this;
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~Variant() {
    if (ownsHeap(type_)) release();
  }

  // Native values. Integers up to 32 bits become varInteger, wider ones varInt64;
  // text becomes varString.
  Variant(bool v) noexcept : type_(varBoolean) { u_.i = v ? -1 : 0; }  // platform's VARIANT_TRUE
  Variant(int v) noexcept : type_(varInteger) { u_.i = v; }
  Variant(unsigned v) noexcept : type_(varLongWord) { u_.i = v; }
  Variant(long v) noexcept : type_(varInt64) { u_.i = v; }
  Variant(long long v) noexcept : type_(varInt64) { u_.i = v; }
  Variant(unsigned long v) noexcept : type_(varQWord) { u_.u = v; }
  Variant(unsigned long long v) noexcept : type_(varQWord) { u_.u = v; }
  Variant(double v) noexcept : type_(varDouble) { u_.d = v; }
  Variant(const char* s);
  Variant(std::string_view s);
  Variant(const std::string& s) : Variant(std::string_view(s)) {}
  Variant(const SetBits& s);

  static Variant null() noexcept {
    Variant v;
    v.type_ = varNull;
    return v;
  }
  // An integer of an exact ordinal kind (varSmallint, varShortInt, varByte, varWord,
  // varLongWord, varInteger, varInt64, varQWord); the value is narrowed to the kind.
  static Variant ofInt(VarType kind, std::int64_t value);
  static Variant ofSingle(float v);
  static Variant ofCurrency(std::int64_t scaledBy10000);
  static Variant ofDate(double dateTime);
  static Variant ofError(std::int32_t code);
  static Variant ofOleStr(std::string_view utf8);
  static Variant ofRecord(const void* data, std::size_t size);
  // A script record of the record type Type (the language core's, opaque
  // here) holding Fields.
  static Variant ofFields(const void* type, std::vector<Variant> fields);
  // An array of the given element type (varVariant for mixed contents) with one
  // entry per dimension; every element starts as that type's zero (Empty for varVariant).
  static Variant createArray(std::span<const VarArrayBound> bounds, VarType elementType = varVariant);
  static Variant createArray(int low, int high, VarType elementType = varVariant);
  // VarArrayOf: a one-dimensional Variant array 0..n-1 holding the values.
  static Variant arrayOf(std::initializer_list<Variant> values);

  VarType type() const noexcept { return type_; }
  VarType baseType() const noexcept { return type_ & varTypeMask; }
  bool isEmpty() const noexcept { return type_ == varEmpty; }
  bool isNull() const noexcept { return type_ == varNull; }
  bool isArray() const noexcept { return (type_ & varArray) != 0; }
  bool isString() const noexcept { return type_ == varString || type_ == varOleStr || type_ == varUString; }
  bool isOrdinal() const noexcept;  // the integer kinds and Boolean
  bool isInteger() const noexcept;  // the integer kinds
  bool isFloat() const noexcept;    // single, double, currency, date
  bool isNumeric() const noexcept { return isInteger() || isFloat(); }
  bool isSet() const noexcept { return type_ == varSet; }
  bool isRecord() const noexcept { return type_ == varRecord; }
  bool isFields() const noexcept { return type_ == varFields; }

  // Conversions with the platform's rules; an impossible one raises EVariantError
  // "Invalid variant type cast" (a text that is no number, an array),
  // EVariantTypeCastError (Null) or EInvalidOp (a float beyond the integer range).
  std::int64_t toInt64() const;
  std::int32_t toInt32() const;
  std::uint64_t toQWord() const;
  double toDouble() const;
  std::int64_t toCurrency() const;  // scaled by 10000
  bool toBool() const;
  std::string toString() const;  // Empty gives "", Null raises
  SetBits toSet() const;         // Empty gives the empty set
  // VarAsType: the value converted to another type code.
  Variant castTo(VarType target) const;

  // Raw payloads; only valid for the matching type.
  std::int64_t rawInt() const noexcept { return u_.i; }
  double rawDouble() const noexcept { return u_.d; }
  const std::string& rawString() const;                // varString/varOleStr/varUString
  const SetBits& rawSet() const;                       // varSet
  const std::vector<std::uint8_t>& rawRecord() const;  // varRecord
  std::vector<std::uint8_t>& mutableRecord();          // varRecord, unshared first
  const void* fieldsType() const noexcept;             // varFields; nullptr for other values
  std::span<const Variant> fields() const noexcept;    // varFields; empty for other values
  std::span<Variant> ownFields();                      // varFields, unshared first

  // Arrays (copy-on-write: copies share elements until one of them writes).
  int dimCount() const;
  int lowBound(int dim = 1) const;  // dimensions count from 1 as in VarArrayLowBound
  int highBound(int dim = 1) const;
  VarType elementType() const;
  const Variant& at(std::span<const int> indices) const;  // raises on a bad index
  const Variant& at(int index) const { return at(std::span<const int>(&index, 1)); }
  void put(std::span<const int> indices, Variant value);  // converts to the element type
  void put(int index, Variant value) { put(std::span<const int>(&index, 1), std::move(value)); }
  void redim(int newHigh);  // VarArrayRedim: the last dimension's high bound
  // Every element in storage order, unshared first, for filling an array of
  // Variants in place; what is written is not converted to the element type.
  std::span<Variant> elements();

  void clear() noexcept {
    if (ownsHeap(type_)) release();
    type_ = varEmpty;
    u_.i = 0;
  }
  // Whether both hold the same value without comparing it: the same type and
  // the same payload (for strings and arrays, the same shared copy).
  bool samePayload(const Variant& other) const noexcept { return type_ == other.type_ && u_.i == other.u_.i; }
  void swap(Variant& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(u_, other.u_);
  }
  // Appends text to a string value, in place when no other Variant shares the
  // text (so a loop that keeps appending to one variable does not copy it each
  // time); any other value becomes its own text with s appended.
  void appendText(std::string_view s);

  // Where the characters of a string value's text start: made on first use and
  // kept with the text, shared by its copies, until the text changes; nullptr
  // for a value that holds no text.
  const TUtf8Index* textIndex() const;

  // The ref-counted payload of strings, sets, records and arrays: its definition
  // (variant_heap.h) is for the Variant units and the executor's element access.
  struct Heap;

 private:
  static constexpr bool ownsHeap(VarType t) noexcept { return t == varOleStr || t >= varString; }
  Variant(VarType t, Heap* h) noexcept : type_(t) { u_.h = h; }
  static Variant retyped(Variant v, VarType t) noexcept {
    v.type_ = t;
    return v;
  }
  void retain() const noexcept;
  void release() noexcept;
  Heap* unshared();  // the payload, copied first when another Variant shares it
  VarType type_;
  union Payload {
    std::int64_t i;
    std::uint64_t u;
    double d;
    Heap* h;
  } u_;
};

// A text of at most one character: the empty text and the ASCII characters are
// made once and shared, so code that hands out a text's characters one at a
// time (S[I], Copy(S, I, 1)) makes no text for each of them.
VELKO_SHARED Variant CharacterText(std::string_view Character);

// Values are copied everywhere (arguments, elements, fields): keep them small.
static_assert(sizeof(Variant) <= 24);

// Operators with the platform's rules. Integer results are computed in Int64 and
// come back as Integer when they fit (Int64 when an operand is LongWord, Int64 or
// QWord); Int64 overflow goes to Double; "/" gives Double (Currency for currency
// operands); a text meets a number through Double and two texts concatenate; an
// Empty operand makes the result Empty (but "/", div and mod raise EDivByZero);
// Null propagates. Operators on arrays, sets and records raise
// EVariantInvalidOpError.
enum class VarOp { Add, Sub, Mul, Divide, IntDiv, Mod, And, Or, Xor, Shl, Shr };
Variant VarBinaryOp(VarOp op, const Variant& left, const Variant& right);
Variant VarNegate(const Variant& v);
Variant VarNot(const Variant& v);

// Comparison as the platform's Variant comparison: Empty equals only Empty and
// sorts first, Null next; strings compare as bytes, numbers by value, string
// against number through Double, Boolean against string as "True"/"False".
// Sets and records (native and script ones) are only Equal or NotEqual, by
// content.
enum class VarCompareResult { Less, Equal, Greater, NotEqual };
VarCompareResult VarCompare(const Variant& left, const Variant& right);
bool VarEquals(const Variant& left, const Variant& right);

// VarToStr: like toString, but Null gives "".
std::string VarToStr(const Variant& v);
std::string VarTypeName(VarType t);  // "Integer", "String", ... for messages
