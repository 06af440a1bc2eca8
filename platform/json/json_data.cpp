/*
 * Builds, edits, copies and searches a tree of JSON values. Arrays and objects hold their children
 * through unique_ptr, and a nullptr handed in is stored as a TJSONNull, so code that reads a
 * stored child uses it without a null check. The typed adders and setters wrap their argument in a
 * node and pass it to one core routine, such as AddItem, InsertItem, AddData or SetItems, where
 * ownership changes hands. Path lookup moves from node to node, each consuming its own part of the
 * text. Objects also keep a lazily built name index whose keys point into the member names, so
 * code that moves or removes members must drop it first.
 */
#include "platform/json/json_data.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/rtl/bool_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"

// The third argument builds a default instance, such as zero, empty text or false. It is nullptr
// for the abstract classes, for EJSON, and for the enumerator, which cannot be constructed without
// a value to walk.
VELKO_CLASS_DEFINE(EJSON, Exception, nullptr)
VELKO_CLASS_DEFINE(TJSONData, TObject, nullptr)
VELKO_CLASS_DEFINE(TJSONNumber, TJSONData, nullptr)
VELKO_CLASS_DEFINE(TJSONFloatNumber, TJSONNumber, [] { return static_cast<TObject*>(new TJSONFloatNumber); })
VELKO_CLASS_DEFINE(TJSONIntegerNumber, TJSONNumber, [] { return static_cast<TObject*>(new TJSONIntegerNumber); })
VELKO_CLASS_DEFINE(TJSONInt64Number, TJSONNumber, [] { return static_cast<TObject*>(new TJSONInt64Number); })
VELKO_CLASS_DEFINE(TJSONQWordNumber, TJSONNumber, [] { return static_cast<TObject*>(new TJSONQWordNumber); })
VELKO_CLASS_DEFINE(TJSONString, TJSONData, [] { return static_cast<TObject*>(new TJSONString); })
VELKO_CLASS_DEFINE(TJSONBoolean, TJSONData, [] { return static_cast<TObject*>(new TJSONBoolean); })
VELKO_CLASS_DEFINE(TJSONNull, TJSONData, [] { return static_cast<TObject*>(new TJSONNull); })
VELKO_CLASS_DEFINE(TJSONArray, TJSONData, [] { return static_cast<TObject*>(new TJSONArray); })
VELKO_CLASS_DEFINE(TJSONObject, TJSONData, [] { return static_cast<TObject*>(new TJSONObject); })
VELKO_CLASS_DEFINE(TBaseJSONEnumerator, TObject, nullptr)

namespace {

// Number texts inside JSON always use ".", whatever the program's settings say.
const TFormatSettings& pointSettings() {
  // Built once, on first use, from a copy of the global settings. Later changes to the global
  // settings do not reach it, and setting the separators here does not alter them.
  static const TFormatSettings fs = [] {
    TFormatSettings s = FormatSettings();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
  }();
  return fs;
}

// These words end up inside the conversion error messages, as in "Cannot convert data from array
// value".
const char* valueKindName(TJSONtype t) {
  switch (t) {
    case jtNull: return "Null";
    case jtArray: return "array";
    case jtObject: return "object";
    case jtNumber: return "number";
    case jtString: return "string";
    case jtBoolean: return "boolean";
    default: return "unknown";
  }
}

// Round half to even, as the platform's Round does; beyond Int64 is an invalid operation.
std::int64_t roundToInt64(double v) {
  double r = std::nearbyint(v);
  // The test is written as a negated range so that NaN, for which each comparison is false, is
  // refused too. The upper bound is exclusive because 2^63 is a double but not an Int64, while
  // -2^63 is both.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) throw EInvalidOp(SInvalidOp);
  return std::int64_t(r);
}

double textToFloat(const std::string& s) {
  double v;
  if (!TryStrToFloat(s, v, pointSettings())) throw EConvertError("Invalid float value : " + s);
  return v;
}

// Holds the current factory and returns it by reference, so that SetJSONFloatFactory can assign
// through it. As a function-local static it is ready even when another file's static initializer
// creates a float.
TJSONFloatFactory& floatFactory() {
  static TJSONFloatFactory f = [](TJSONFloat v) { return new TJSONFloatNumber(v); };
  return f;
}

[[noreturn]] void indexError(int index) {
  throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}

// Takes ownership and upholds the rule that no container slot holds nullptr. Clone, Types and the
// path walk dereference children on the strength of it.
std::unique_ptr<TJSONData> orNull(TJSONData* d) { return std::unique_ptr<TJSONData>(d ? d : new TJSONNull); }

// The first matching test picks the node class, and whatever none of them claims is stored as its
// text. The caller owns the result.
TJSONData* elementFromVariant(const Variant& v) {
  if (v.isEmpty() || v.isNull()) return new TJSONNull;
  if (v.baseType() == varBoolean) return new TJSONBoolean(v.toBool());
  if (v.isInteger()) {
    std::int64_t i = v.toInt64();
    // The smallest class that fits is chosen: 2147483647 becomes a TJSONIntegerNumber, 2147483648
    // a TJSONInt64Number.
    if (i >= INT32_MIN && i <= INT32_MAX) return new TJSONIntegerNumber(std::int32_t(i));
    return new TJSONInt64Number(i);
  }
  if (v.isFloat()) return CreateJSONFloat(v.toDouble());
  return new TJSONString(v.toString());
}

// Folds only A to Z. Other bytes must match exactly, so accented letters in UTF-8 still compare
// case-sensitively.
bool sameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

constexpr std::size_t kIndexFrom = 16;  // below this many members a scan is faster

}  // namespace

// ---- TJSONData

TJSONData* TJSONData::Items(int) const { return nullptr; }
// A value takes over the item it is given; one without items frees it.
void TJSONData::SetItems(int, TJSONData* Value) { delete Value; }

void TJSONData::convertFromError() const {
  throw EJSON(std::string("Cannot convert data from ") + valueKindName(JSONType()) + " value");
}
void TJSONData::convertToError() const {
  throw EJSON(std::string("Cannot convert data to ") + valueKindName(JSONType()) + " value");
}

// The step for a value without children: an empty path means the walk has arrived here, and any
// text left over cannot be found.
TJSONData* TJSONData::pathStep(std::string_view& path, std::string& notFound) const {
  if (path.empty()) return const_cast<TJSONData*>(this);
  notFound = std::string(path);
  return nullptr;
}

// Each step shortens the local view, and the walk ends when a node returns itself, which means the
// path is used up. For "list[2].x" the root takes "list", the array takes "[2]", the next object
// skips the "." and takes "x", and that last value returns itself. An empty path gives the
// starting value.
TJSONData* TJSONData::findPathFrom(std::string_view path, std::string& notFound) const {
  const TJSONData* d = this;
  for (;;) {
    TJSONData* next = d->pathStep(path, notFound);
    if (next == d || !next) return next;
    d = next;
  }
}

TJSONData* TJSONData::FindPath(std::string_view APath) const {
  std::string notFound;
  return findPathFrom(APath, notFound);
}

// The message quotes both the whole path and the part that failed, which is why the walk reports
// notFound separately.
TJSONData* TJSONData::GetPath(std::string_view APath) const {
  std::string notFound;
  TJSONData* d = findPathFrom(APath, notFound);
  if (!d) throw EJSON("Path \"" + std::string(APath) + "\" invalid: element \"" + notFound + "\" not found.");
  return d;
}

TBaseJSONEnumerator* TJSONData::GetEnumerator() const { return new TBaseJSONEnumerator(this); }

// ---- numbers

std::string TJSONFloatNumber::FloatText() const {
  // NaN and the infinities have no exponent part, so they must leave before the text is searched
  // for 'E'.
  if (std::isnan(value_)) return "Nan";
  if (std::isinf(value_)) return value_ > 0 ? "+Inf" : "-Inf";
  // The longest result is 24 characters, a sign, 17 digits, the point and an exponent such as
  // "E-308", so the buffer cannot truncate it. Seventeen significant digits are enough to read the
  // same double back.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16E", value_);
  // The platform writes at least three exponent digits.
  std::string s = buf;
  // Skipping two characters from 'E' passes the letter and the exponent's sign, leaving only
  // digits to pad. For 0.25 the text "2.5000000000000000E-01" gives "01", which becomes "001", and
  // the result ends in "E-001".
  std::size_t e = s.find('E');
  std::string digits = s.substr(e + 2);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return s.substr(0, e + 2) + digits;
}

// Text that does not parse raises EConvertError before the assignment, so the old value stays.
void TJSONFloatNumber::SetAsString(const std::string& Value) { value_ = textToFloat(Value); }
std::int64_t TJSONFloatNumber::AsInt64() const { return roundToInt64(value_); }
// Creates the copy through the runtime class instead of naming TJSONFloatNumber, so a derived
// float from a replaced factory keeps its class and its own FloatText. The cast requires that
// class to derive from TJSONFloatNumber.
TJSONData* TJSONFloatNumber::Clone() const {
  auto* copy = static_cast<TJSONFloatNumber*>(ClassType()->createPlain());
  copy->value_ = value_;
  return copy;
}

// The storage kind picks the parser at compile time. A further kind would fall into the unsigned
// branch unless it is given its own.
template <class T, TJSONNumberType Kind>
void TJSONIntegralNumber<T, Kind>::SetAsString(const std::string& Value) {
  if constexpr (Kind == ntInteger) value_ = StrToInt(Value);
  else if constexpr (Kind == ntInt64) value_ = StrToInt64(Value);
  else {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a leftover value would
    // make good text look bad.
    errno = 0;
    unsigned long long u = std::strtoull(Value.c_str(), &end, 10);
    // Each test catches something strtoull lets through: empty text leaves end on the terminator,
    // "12x" stops at the x, 18446744073709551616 overflows and sets errno, and a leading minus
    // would be accepted and wrapped round to a large number. The throw comes before the
    // assignment, so value_ is kept.
    if (Value.empty() || *end || errno || Value[0] == '-')
      throw EConvertError("\"" + Value + "\" is an invalid integer");
    value_ = u;
  }
}

template <class T, TJSONNumberType Kind>
void TJSONIntegralNumber<T, Kind>::SetAsFloat(TJSONFloat Value) {
  // Rounds to the nearest integer, halves to even, so 2.5 stores 2 and 3.5 stores 4. NaN or a
  // value beyond Int64 raises EInvalidOp and leaves value_ as it was.
  value_ = T(roundToInt64(Value));
}

// The two bodies above are visible only in this file, so each storage type used elsewhere must be
// instantiated here or its users will not link.
template class TJSONIntegralNumber<std::int32_t, ntInteger>;
template class TJSONIntegralNumber<std::int64_t, ntInt64>;
template class TJSONIntegralNumber<std::uint64_t, ntQWord>;

// ---- strings and Booleans

TJSONFloat TJSONString::AsFloat() const { return textToFloat(value_); }
// Writes with the same point settings that AsFloat reads with, so the stored text does not depend
// on the program's decimal separator.
void TJSONString::SetAsFloat(TJSONFloat Value) { value_ = FloatToStr(Value, pointSettings()); }
std::int32_t TJSONString::AsInteger() const { return StrToInt(value_); }
std::int64_t TJSONString::AsInt64() const { return StrToInt64(value_); }
bool TJSONString::AsBoolean() const { return StrToBool(value_); }
void TJSONBoolean::SetAsString(const std::string& Value) { value_ = StrToBool(Value); }

// ---- arrays

TJSONArray* TJSONArray::CreateOf(const std::vector<Variant>& Elements) {
  // Holding the array in a unique_ptr until the end frees it and the elements already added if a
  // later one throws.
  auto a = std::make_unique<TJSONArray>();
  for (const Variant& v : Elements) a->AddItem(elementFromVariant(v));
  return a.release();
}

// allowEnd is for insertion, where the position just past the last element is valid. With three
// elements, index 3 passes for InsertItem and raises EListError for Items.
void TJSONArray::checkIndex(int Index, bool allowEnd) const {
  if (Index < 0 || Index > Count() || (Index == Count() && !allowEnd)) indexError(Index);
}

TJSONData* TJSONArray::Items(int Index) const {
  checkIndex(Index);
  return items_[Index].get();
}

void TJSONArray::SetItems(int Index, TJSONData* Value) {
  checkIndex(Index);
  // Storing the element already in the slot must do nothing. Without the test the assignment would
  // free that object and leave the slot pointing at it.
  if (items_[Index].get() != Value) items_[Index] = orNull(Value);
}

// Recursive through each child's Clone, so the copy shares no node with the original.
TJSONData* TJSONArray::Clone() const {
  auto copy = std::make_unique<TJSONArray>();
  copy->items_.reserve(items_.size());
  for (const auto& d : items_) copy->items_.emplace_back(d->Clone());
  return copy.release();
}

// Compares addresses, not contents: an equal value in another node is not found.
int TJSONArray::IndexOf(const TJSONData* obj) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == obj) return int(i);
  return -1;
}

// Returns the new element's position. The typed adders below pass that on, so AddInt64 also
// returns a position and not the number.
int TJSONArray::AddItem(TJSONData* Item) {
  items_.push_back(orNull(Item));
  return Count() - 1;
}
int TJSONArray::AddInteger(std::int32_t I) { return AddItem(new TJSONIntegerNumber(I)); }
std::int64_t TJSONArray::AddInt64(std::int64_t I) { return AddItem(new TJSONInt64Number(I)); }
int TJSONArray::AddStr(const std::string& S) { return AddItem(new TJSONString(S)); }
int TJSONArray::Add() { return AddItem(new TJSONNull); }
int TJSONArray::AddFloat(TJSONFloat F) { return AddItem(CreateJSONFloat(F)); }
int TJSONArray::AddBoolean(bool B) { return AddItem(new TJSONBoolean(B)); }
// Defined here and not in the class because the header only forward-declares TJSONObject at that
// point, and the conversion to TJSONData* needs the full type. InsertObject and SetObjects are
// here for the same reason.
int TJSONArray::AddObject(TJSONObject* AnObject) { return AddItem(AnObject); }

void TJSONArray::Delete(int Index) {
  checkIndex(Index);
  items_.erase(items_.begin() + Index);
}

void TJSONArray::Exchange(int Index1, int Index2) {
  // Both indexes are checked before anything moves, so a bad one leaves the order unchanged.
  checkIndex(Index1);
  checkIndex(Index2);
  std::swap(items_[Index1], items_[Index2]);
}

TJSONData* TJSONArray::Extract(int Index) {
  checkIndex(Index);
  // The pointer is released first, so the erase destroys an empty slot and the caller receives a
  // live object it must free.
  TJSONData* d = items_[Index].release();
  items_.erase(items_.begin() + Index);
  return d;
}

TJSONData* TJSONArray::ExtractItem(TJSONData* Item) {
  int i = IndexOf(Item);
  return i < 0 ? nullptr : Extract(i);
}

void TJSONArray::Insert(int Index) { InsertItem(Index, new TJSONNull); }
void TJSONArray::InsertItem(int Index, TJSONData* Item) {
  // Ownership is taken before the index check, so an item refused for a bad position is freed and
  // not leaked.
  std::unique_ptr<TJSONData> owned = orNull(Item);
  checkIndex(Index, true);
  items_.insert(items_.begin() + Index, std::move(owned));
}
void TJSONArray::InsertInteger(int Index, std::int32_t I) { InsertItem(Index, new TJSONIntegerNumber(I)); }
void TJSONArray::InsertInt64(int Index, std::int64_t I) { InsertItem(Index, new TJSONInt64Number(I)); }
void TJSONArray::InsertString(int Index, const std::string& S) { InsertItem(Index, new TJSONString(S)); }
void TJSONArray::InsertFloat(int Index, TJSONFloat F) { InsertItem(Index, CreateJSONFloat(F)); }
void TJSONArray::InsertBoolean(int Index, bool B) { InsertItem(Index, new TJSONBoolean(B)); }
void TJSONArray::InsertObject(int Index, TJSONObject* AnObject) { InsertItem(Index, AnObject); }

// NewIndex is the position in the finished array, since the element is removed before it is
// inserted again. Move(0, 2) on a, b, c, d gives b, c, a, d.
void TJSONArray::Move(int CurIndex, int NewIndex) {
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  std::unique_ptr<TJSONData> d = std::move(items_[CurIndex]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(d));
}

// Matches by identity and frees the element. An item that is not in the array is left alone.
void TJSONArray::Remove(TJSONData* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
}

void TJSONArray::SetIntegers(int Index, std::int32_t Value) { SetItems(Index, new TJSONIntegerNumber(Value)); }
void TJSONArray::SetInt64s(int Index, std::int64_t Value) { SetItems(Index, new TJSONInt64Number(Value)); }
void TJSONArray::SetStrings(int Index, const std::string& Value) { SetItems(Index, new TJSONString(Value)); }
void TJSONArray::SetFloats(int Index, TJSONFloat Value) { SetItems(Index, CreateJSONFloat(Value)); }
void TJSONArray::SetBooleans(int Index, bool Value) { SetItems(Index, new TJSONBoolean(Value)); }
void TJSONArray::SetObjects(int Index, TJSONObject* Value) { SetItems(Index, Value); }

TJSONArray* TJSONArray::Arrays(int Index) const {
  TJSONData* d = Items(Index);
  // The JSON type is what makes the static_cast valid, so a class reporting jtArray must derive
  // from TJSONArray.
  if (d->JSONType() != jtArray) throw EInvalidCast(SInvalidCast);
  return static_cast<TJSONArray*>(d);
}

TJSONObject* TJSONArray::Objects(int Index) const {
  TJSONData* d = Items(Index);
  if (d->JSONType() != jtObject) throw EInvalidCast(SInvalidCast);
  return static_cast<TJSONObject*>(d);
}

// Consumes one "[n]" and leaves the rest, including any ".", for the next value: "[12].x" selects
// element 12 and leaves ".x".
TJSONData* TJSONArray::pathStep(std::string_view& path, std::string& notFound) const {
  if (path.empty()) return const_cast<TJSONArray*>(this);
  std::size_t close = path.find(']');
  // The bracket must close and enclose at least one character, so "[]" is not found.
  if (path[0] == '[' && close != std::string_view::npos && close > 1) {
    std::string_view digits = path.substr(1, close - 1);
    // Nine digits at most keep the number below 1000000000, so atoi cannot overflow an int. Signs
    // and spaces fail the digit test.
    bool numeric = digits.size() <= 9;
    for (char c : digits) numeric = numeric && c >= '0' && c <= '9';
    if (numeric) {
      int i = std::atoi(std::string(digits).c_str());
      if (i < Count()) {
        path.remove_prefix(close + 1);
        return items_[std::size_t(i)].get();
      }
    }
  }
  // Reports up to and including the "]", or the whole remaining path when there is none.
  notFound = std::string(path.substr(0, close == std::string_view::npos ? path.size() : close + 1));
  return nullptr;
}

// ---- objects

TJSONObject* TJSONObject::CreateOf(const std::vector<Variant>& Elements) {
  if (Elements.size() % 2) throw EJSON("TJSONObject must be constructed with name,value pairs");
  // As with arrays, the unique_ptr frees the half-built object when a bad name, or a duplicate
  // refused by AddData, throws.
  auto o = std::make_unique<TJSONObject>();
  for (std::size_t i = 0; i < Elements.size(); i += 2) {
    // The reported position counts single elements, not pairs, so the second pair's name is at pos
    // 2.
    if (!Elements[i].isString())
      throw EJSON("TJSONObject constructor element name at pos " + std::to_string(i) + " is not a string");
    o->AddData(Elements[i].toString(), elementFromVariant(Elements[i + 1]));
  }
  return o.release();
}

void TJSONObject::checkIndex(int Index) const {
  if (Index < 0 || Index >= Count()) indexError(Index);
}

TJSONData* TJSONObject::Items(int Index) const {
  checkIndex(Index);
  return members_[Index].value.get();
}

void TJSONObject::SetItems(int Index, TJSONData* Value) {
  checkIndex(Index);
  // Only the value is replaced. The name and position stay, so the name index remains valid and
  // need not be dropped.
  if (members_[Index].value.get() != Value) members_[Index].value = orNull(Value);
}

// Members are copied directly, without AddData's duplicate search, because the source names are
// already unique. The index is not copied, as its keys point into the source's strings; the copy
// builds its own when it needs one.
TJSONData* TJSONObject::Clone() const {
  auto copy = std::make_unique<TJSONObject>();
  copy->members_.reserve(members_.size());
  for (const Member& m : members_) copy->members_.push_back({m.name, std::unique_ptr<TJSONData>(m.value->Clone())});
  return copy.release();
}

int TJSONObject::IndexOf(const TJSONData* Item) const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i].value.get() == Item) return int(i);
  return -1;
}

// Returns the position or -1. Ignoring case costs a full scan at any size and gives the first
// match, since names differing only in case may coexist.
int TJSONObject::IndexOfName(std::string_view AName, bool CaseInsensitive) const {
  if (CaseInsensitive) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (sameTextAscii(members_[i].name, AName)) return int(i);
    return -1;
  }
  if (members_.size() < kIndexFrom) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].name == AName) return int(i);
    return -1;
  }
  // Built by the first exact lookup once there are 16 members, and possible in a const method
  // because byName_ is mutable. The keys are views into members_, so they hold only while those
  // strings stay where they are.
  if (!byName_) {
    byName_ = std::make_unique<std::unordered_map<std::string_view, int>>();
    byName_->reserve(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i) byName_->emplace(members_[i].name, int(i));
  }
  auto it = byName_->find(AName);
  return it == byName_->end() ? -1 : it->second;
}

TJSONData* TJSONObject::Find(std::string_view AName) const {
  int i = IndexOfName(AName);
  return i < 0 ? nullptr : members_[i].value.get();
}

// A member of another type counts as absent. The typed getters below rely on this: GetInteger on
// the string "5" or on null returns the default instead of converting or raising.
TJSONData* TJSONObject::FindOfType(std::string_view AName, TJSONtype AType) const {
  TJSONData* d = Find(AName);
  return d && d->JSONType() == AType ? d : nullptr;
}

// A missing member and a stored null both read as Null. An array or object member raises EJSON,
// because containers have no script value.
Variant TJSONObject::Get(std::string_view AName) const {
  TJSONData* d = Find(AName);
  return d ? d->Value() : Variant::null();
}

TJSONFloat TJSONObject::GetFloat(std::string_view AName, TJSONFloat ADefault) const {
  TJSONData* d = FindOfType(AName, jtNumber);
  return d ? d->AsFloat() : ADefault;
}
std::int32_t TJSONObject::GetInteger(std::string_view AName, std::int32_t ADefault) const {
  TJSONData* d = FindOfType(AName, jtNumber);
  return d ? d->AsInteger() : ADefault;
}
std::int64_t TJSONObject::GetInt64(std::string_view AName, std::int64_t ADefault) const {
  TJSONData* d = FindOfType(AName, jtNumber);
  return d ? d->AsInt64() : ADefault;
}
bool TJSONObject::GetBoolean(std::string_view AName, bool ADefault) const {
  TJSONData* d = FindOfType(AName, jtBoolean);
  return d ? d->AsBoolean() : ADefault;
}
std::string TJSONObject::GetString(std::string_view AName, const std::string& ADefault) const {
  TJSONData* d = FindOfType(AName, jtString);
  return d ? d->AsString() : ADefault;
}
// The array found still belongs to this object, and ADefault is handed back as it came, so the
// caller gains no ownership either way.
TJSONArray* TJSONObject::GetArray(std::string_view AName, TJSONArray* ADefault) const {
  TJSONData* d = FindOfType(AName, jtArray);
  return d ? static_cast<TJSONArray*>(d) : ADefault;
}
TJSONObject* TJSONObject::GetObject(std::string_view AName, TJSONObject* ADefault) const {
  TJSONData* d = FindOfType(AName, jtObject);
  return d ? static_cast<TJSONObject*>(d) : ADefault;
}

int TJSONObject::AddData(std::string AName, TJSONData* AValue) {
  // Owned before the duplicate check, so a value refused for its name is freed when the exception
  // leaves.
  std::unique_ptr<TJSONData> owned = orNull(AValue);
  if (IndexOfName(AName) >= 0) throw EJSON("Duplicate object member: \"" + AName + "\"");
  int at = Count();
  // Growing may move the names the index points into.
  if (members_.size() == members_.capacity()) dropIndex();
  members_.push_back({std::move(AName), std::move(owned)});
  // An index that survived must learn the new name, or the next lookup would miss it. The key is
  // taken from the stored member because AName has been moved from, and a view of the parameter
  // would dangle after the return.
  if (byName_) byName_->emplace(members_.back().name, at);
  return at;
}
int TJSONObject::Add(const std::string& AName) { return AddData(AName, new TJSONNull); }
int TJSONObject::AddBoolean(const std::string& AName, bool AValue) { return AddData(AName, new TJSONBoolean(AValue)); }
int TJSONObject::AddFloat(const std::string& AName, TJSONFloat AValue) {
  return AddData(AName, CreateJSONFloat(AValue));
}
int TJSONObject::AddString(const std::string& AName, const std::string& AValue) {
  return AddData(AName, new TJSONString(AValue));
}
int TJSONObject::AddInteger(const std::string& AName, std::int32_t AValue) {
  return AddData(AName, new TJSONIntegerNumber(AValue));
}
int TJSONObject::AddInt64(const std::string& AName, std::int64_t AValue) {
  return AddData(AName, new TJSONInt64Number(AValue));
}

// A name that is not there is ignored, without an error.
void TJSONObject::Delete(std::string_view AName) {
  int i = IndexOfName(AName);
  if (i >= 0) DeleteIndex(i);
}

// The object owns its members: the one taken out is freed.
void TJSONObject::DeleteIndex(int Index) { delete ExtractIndex(Index); }

void TJSONObject::Remove(TJSONData* Item) {
  int i = IndexOf(Item);
  if (i >= 0) DeleteIndex(i);
}

// Hands the value to the caller, who must free it; an unknown name gives nullptr.
TJSONData* TJSONObject::Extract(std::string_view AName) {
  int i = IndexOfName(AName);
  return i < 0 ? nullptr : ExtractIndex(i);
}

TJSONData* TJSONObject::ExtractIndex(int Index) {
  checkIndex(Index);
  // Erasing shifts the later members down, which changes their positions and moves the strings the
  // index keys point into. The next lookup that needs an index rebuilds it.
  dropIndex();
  TJSONData* d = members_[Index].value.release();
  members_.erase(members_.begin() + Index);
  return d;
}

void TJSONObject::Clear() {
  // The index goes first because its keys view the names about to be destroyed.
  dropIndex();
  members_.clear();
}

const std::string& TJSONObject::Names(int Index) const {
  checkIndex(Index);
  return members_[Index].name;
}

// The strict counterpart of Find: the typed readers dereference its result directly, so a missing
// name has to raise here.
TJSONData* TJSONObject::Elements(std::string_view AName) const {
  TJSONData* d = Find(AName);
  if (!d) throw EJSON("Unknown object member: \"" + std::string(AName) + "\"");
  return d;
}

// Replacing keeps the member's place in the order, while a new name goes to the end.
void TJSONObject::SetElements(const std::string& AName, TJSONData* Value) {
  int i = IndexOfName(AName);
  if (i < 0) AddData(AName, Value);
  else SetItems(i, Value);
}

void TJSONObject::SetNulls(const std::string& AName, bool Value) {
  if (!Value) throw EJSON("IsNull cannot be set to False");
  SetElements(AName, new TJSONNull);
}
void TJSONObject::SetFloats(const std::string& AName, TJSONFloat Value) { SetElements(AName, CreateJSONFloat(Value)); }
void TJSONObject::SetIntegers(const std::string& AName, std::int32_t Value) {
  SetElements(AName, new TJSONIntegerNumber(Value));
}
void TJSONObject::SetInt64s(const std::string& AName, std::int64_t Value) {
  SetElements(AName, new TJSONInt64Number(Value));
}
void TJSONObject::SetStrings(const std::string& AName, const std::string& Value) {
  SetElements(AName, new TJSONString(Value));
}
void TJSONObject::SetBooleans(const std::string& AName, bool Value) { SetElements(AName, new TJSONBoolean(Value)); }

TJSONArray* TJSONObject::Arrays(std::string_view AName) const {
  TJSONData* d = Elements(AName);
  if (d->JSONType() != jtArray) throw EInvalidCast(SInvalidCast);
  return static_cast<TJSONArray*>(d);
}

TJSONObject* TJSONObject::Objects(std::string_view AName) const {
  TJSONData* d = Elements(AName);
  if (d->JSONType() != jtObject) throw EInvalidCast(SInvalidCast);
  return static_cast<TJSONObject*>(d);
}

TJSONData* TJSONObject::pathStep(std::string_view& path, std::string& notFound) const {
  // The "." left over from the previous step is dropped here, so "a.b" and ".a.b" lead to the same
  // member.
  if (!path.empty() && path[0] == '.') path.remove_prefix(1);
  if (path.empty()) return const_cast<TJSONObject*>(this);
  // The name runs up to the next "." or "[", or to the end when neither follows, so "a[0].b" looks
  // up "a" and leaves "[0].b". A member whose own name contains either character cannot be reached
  // by a path.
  std::size_t end = path.find_first_of(".[");
  std::string_view name = path.substr(0, end);
  if (TJSONData* d = Find(name)) {
    path.remove_prefix(name.size());
    return d;
  }
  // The delimiter is included in the report: when "a" is missing, "a.b" reports "a.".
  notFound = std::string(path.substr(0, end == std::string_view::npos ? path.size() : end + 1));
  return nullptr;
}

// ---- enumeration

TJSONData* TJSONEnum::Value() const {
  // A zero reference means that the entry has no value, as for a scalar, and is not an error.
  if (!ValueRef) return nullptr;
  auto* d = dynamic_cast<TJSONData*>(LiveObjects::Resolve(ValueRef));
  if (!d) throw EAccessViolation("Access violation: invalid object reference");
  return d;
}

void TJSONEnum::SetValue(TJSONData* AValue) { ValueRef = LiveObjects::RefOf(AValue); }

TBaseJSONEnumerator::TBaseJSONEnumerator(const TJSONData* AData) : dataRef_(LiveObjects::RefOf(AData)) {}

bool TBaseJSONEnumerator::MoveNext() {
  auto* d = static_cast<const TJSONData*>(LiveObjects::Resolve(dataRef_));
  // A scalar's Count() is 0, yet it is walked as one entry. The count is read again on each step,
  // so members appended during the walk are visited as well.
  int count = d->JSONType() == jtArray || d->JSONType() == jtObject ? d->Count() : 1;
  // Starting from -1, a two-element array gives 0, 1 and then 2 with false. The index stops at the
  // count, so further calls keep returning false unless the container has grown.
  if (index_ < count) ++index_;
  return index_ < count;
}

// Valid only after MoveNext has returned true; before the first call the index is -1, which a
// container refuses with EListError. For a scalar the key stays empty and the value reference
// zero.
TJSONEnum TBaseJSONEnumerator::Current() const {
  auto* d = static_cast<const TJSONData*>(LiveObjects::Resolve(dataRef_));
  TJSONEnum e;
  e.KeyNum = index_;
  if (d->JSONType() == jtArray) {
    e.Key = std::to_string(index_);
    e.SetValue(d->Items(index_));
  } else if (d->JSONType() == jtObject) {
    e.Key = static_cast<const TJSONObject*>(d)->Names(index_);
    e.SetValue(d->Items(index_));
  }
  return e;
}

// ---- routines

std::string JSONTypeName(TJSONtype JSONType) {
  // Indexed by ordinal, so the order must follow TJSONtype, and a new type needs its name at the
  // same place.
  static const char* const names[] = {"jtUnknown", "jtNumber", "jtString", "jtBoolean",
                                      "jtNull",    "jtArray",  "jtObject"};
  return names[JSONType];
}

// Affects only floats created afterwards; nodes already in a tree keep their class.
void SetJSONFloatFactory(TJSONFloatFactory Factory) { floatFactory() = Factory; }
TJSONFloatNumber* CreateJSONFloat(TJSONFloat Data) { return floatFactory()(Data); }
TJSONNull* CreateJSONNull() { return new TJSONNull; }
TJSONBoolean* CreateJSONBoolean(bool Data) { return new TJSONBoolean(Data); }
TJSONIntegerNumber* CreateJSONInteger(std::int32_t Data) { return new TJSONIntegerNumber(Data); }
TJSONInt64Number* CreateJSONInt64(std::int64_t Data) { return new TJSONInt64Number(Data); }
TJSONString* CreateJSONstring(const std::string& Data) { return new TJSONString(Data); }
TJSONArray* CreateJSONArray(const std::vector<Variant>& Data) { return TJSONArray::CreateOf(Data); }
TJSONObject* CreateJSONObject(const std::vector<Variant>& Data) { return TJSONObject::CreateOf(Data); }
