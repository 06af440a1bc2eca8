// The JSON value tree: numbers of four kinds, strings, Booleans, null, arrays
// and objects whose members keep their order. Containers own their children:
// a value added to one is freed with it, and Extract hands it back to the caller.
// Every value is a TObject, so scripts hold and check references to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

using TJSONFloat = double;
using TJSONStringType = std::string;
using TJSONCharType = char;

enum TJSONtype { jtUnknown, jtNumber, jtString, jtBoolean, jtNull, jtArray, jtObject };
using TJSONType = TJSONtype;
enum TJSONInstanceType {
  jitUnknown,
  jitNumberInteger,
  jitNumberInt64,
  jitNumberQWord,
  jitNumberFloat,
  jitString,
  jitBoolean,
  jitNull,
  jitArray,
  jitObject
};
enum TJSONNumberType { ntFloat, ntInteger, ntInt64, ntQWord };
enum TFormatOption {
  foSingleLineArray,
  foSingleLineObject,
  foDoNotQuoteMembers,
  foUseTabchar,
  foSkipWhiteSpace,
  foSkipWhiteSpaceOnlyLeading
};
// Bit n set for the option of ordinal n, as the set travels in scripts.
using TFormatOptions = unsigned;
constexpr TFormatOptions FormatOption(TFormatOption o) { return 1u << unsigned(o); }

VELKO_EXCEPTION(EJSON, Exception)

class TJSONArray;
class TJSONObject;
class TBaseJSONEnumerator;

class TJSONData : public TObject {
  VELKO_CLASS_DECLARE(TJSONData)
 public:
  virtual TJSONtype JSONType() const = 0;
  virtual int Count() const { return 0; }
  // The member at that position; nullptr for a value that has none.
  virtual TJSONData* Items(int Index) const;
  // Puts Value at that position, freeing the member there.
  virtual void SetItems(int Index, TJSONData* Value);

  virtual std::string AsString() const = 0;
  virtual void SetAsString(const std::string& Value) = 0;
  virtual TJSONFloat AsFloat() const = 0;
  virtual void SetAsFloat(TJSONFloat Value) = 0;
  virtual std::int32_t AsInteger() const = 0;
  virtual void SetAsInteger(std::int32_t Value) = 0;
  virtual std::int64_t AsInt64() const = 0;
  virtual void SetAsInt64(std::int64_t Value) = 0;
  virtual std::uint64_t AsQWord() const { return std::uint64_t(AsInt64()); }
  virtual bool AsBoolean() const = 0;
  virtual void SetAsBoolean(bool Value) = 0;
  virtual bool IsNull() const { return false; }
  // The value as a script value; containers raise EJSON.
  virtual Variant Value() const = 0;

  std::string AsJSON() const;
  std::string FormatJSON(TFormatOptions Options = 0, int Indentsize = 2) const;

  // Paths: "name", "a.b", "list[2].x"; an object skips one leading ".".
  TJSONData* FindPath(std::string_view APath) const;
  // As FindPath, but a missing element raises EJSON naming it.
  TJSONData* GetPath(std::string_view APath) const;
  // A deep copy of the same classes.
  virtual TJSONData* Clone() const = 0;
  TBaseJSONEnumerator* GetEnumerator() const;

  // The walk behind FindPath: the element, or nullptr with the part of the path
  // that was not found in notFound. It goes one step at a time in a loop, since
  // a tree a script builds may nest any number of levels deep.
  TJSONData* findPathFrom(std::string_view path, std::string& notFound) const;
  // One step: the element the path's first part names, with path moved past
  // that part; this when path is empty, nullptr (notFound set) when not found.
  virtual TJSONData* pathStep(std::string_view& path, std::string& notFound) const;

 protected:
  [[noreturn]] void convertFromError() const;
  [[noreturn]] void convertToError() const;
};

class TJSONNumber : public TJSONData {
  VELKO_CLASS_DECLARE(TJSONNumber)
 public:
  TJSONtype JSONType() const override { return jtNumber; }
  virtual TJSONNumberType NumberType() const = 0;
};

class TJSONFloatNumber : public TJSONNumber {
  VELKO_CLASS_DECLARE(TJSONFloatNumber)
 public:
  explicit TJSONFloatNumber(TJSONFloat AValue = 0) : value_(AValue) {}
  TJSONNumberType NumberType() const override { return ntFloat; }
  // The text of AsString and of the JSON forms; the library's own is the
  // platform's scientific form "1.5000000000000000E+000".
  virtual std::string FloatText() const;
  std::string AsString() const override { return FloatText(); }
  void SetAsString(const std::string& Value) override;
  TJSONFloat AsFloat() const override { return value_; }
  void SetAsFloat(TJSONFloat Value) override { value_ = Value; }
  std::int32_t AsInteger() const override { return std::int32_t(AsInt64()); }
  void SetAsInteger(std::int32_t Value) override { value_ = Value; }
  std::int64_t AsInt64() const override;
  void SetAsInt64(std::int64_t Value) override { value_ = TJSONFloat(Value); }
  bool AsBoolean() const override { return value_ != 0; }
  void SetAsBoolean(bool Value) override { value_ = Value ? 1 : 0; }
  Variant Value() const override { return Variant(value_); }
  TJSONData* Clone() const override;

 private:
  TJSONFloat value_;
};

// The integer kinds share one body over their storage type.
template <class T, TJSONNumberType Kind>
class TJSONIntegralNumber : public TJSONNumber {
 public:
  explicit TJSONIntegralNumber(T AValue = 0) : value_(AValue) {}
  TJSONNumberType NumberType() const override { return Kind; }
  std::string AsString() const override { return std::to_string(value_); }
  void SetAsString(const std::string& Value) override;
  TJSONFloat AsFloat() const override { return TJSONFloat(value_); }
  void SetAsFloat(TJSONFloat Value) override;
  std::int32_t AsInteger() const override { return std::int32_t(value_); }
  void SetAsInteger(std::int32_t Value) override { value_ = T(Value); }
  std::int64_t AsInt64() const override { return std::int64_t(value_); }
  void SetAsInt64(std::int64_t Value) override { value_ = T(Value); }
  std::uint64_t AsQWord() const override { return std::uint64_t(value_); }
  bool AsBoolean() const override { return value_ != 0; }
  void SetAsBoolean(bool Value) override { value_ = Value ? 1 : 0; }

 protected:
  T value_;
};

class TJSONIntegerNumber : public TJSONIntegralNumber<std::int32_t, ntInteger> {
  VELKO_CLASS_DECLARE(TJSONIntegerNumber)
 public:
  using TJSONIntegralNumber::TJSONIntegralNumber;
  Variant Value() const override { return Variant(int(value_)); }
  TJSONData* Clone() const override { return new TJSONIntegerNumber(value_); }
};

class TJSONInt64Number : public TJSONIntegralNumber<std::int64_t, ntInt64> {
  VELKO_CLASS_DECLARE(TJSONInt64Number)
 public:
  using TJSONIntegralNumber::TJSONIntegralNumber;
  Variant Value() const override { return Variant((long long)value_); }
  TJSONData* Clone() const override { return new TJSONInt64Number(value_); }
};

class TJSONQWordNumber : public TJSONIntegralNumber<std::uint64_t, ntQWord> {
  VELKO_CLASS_DECLARE(TJSONQWordNumber)
 public:
  using TJSONIntegralNumber::TJSONIntegralNumber;
  Variant Value() const override { return Variant((unsigned long long)value_); }
  TJSONData* Clone() const override { return new TJSONQWordNumber(value_); }
};

class TJSONString : public TJSONData {
  VELKO_CLASS_DECLARE(TJSONString)
 public:
  explicit TJSONString(std::string AValue = {}) : value_(std::move(AValue)) {}
  TJSONtype JSONType() const override { return jtString; }
  std::string AsString() const override { return value_; }
  void SetAsString(const std::string& Value) override { value_ = Value; }
  TJSONFloat AsFloat() const override;
  void SetAsFloat(TJSONFloat Value) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t Value) override { value_ = std::to_string(Value); }
  std::int64_t AsInt64() const override;
  void SetAsInt64(std::int64_t Value) override { value_ = std::to_string(Value); }
  bool AsBoolean() const override;
  void SetAsBoolean(bool Value) override { value_ = Value ? "True" : "False"; }
  Variant Value() const override { return Variant(value_); }
  TJSONData* Clone() const override { return new TJSONString(value_); }
  const std::string& Text() const { return value_; }

 private:
  std::string value_;
};

class TJSONBoolean : public TJSONData {
  VELKO_CLASS_DECLARE(TJSONBoolean)
 public:
  explicit TJSONBoolean(bool AValue = false) : value_(AValue) {}
  TJSONtype JSONType() const override { return jtBoolean; }
  std::string AsString() const override { return value_ ? "True" : "False"; }
  void SetAsString(const std::string& Value) override;
  TJSONFloat AsFloat() const override { return value_ ? 1 : 0; }
  void SetAsFloat(TJSONFloat Value) override { value_ = Value != 0; }
  std::int32_t AsInteger() const override { return value_ ? 1 : 0; }
  void SetAsInteger(std::int32_t Value) override { value_ = Value != 0; }
  std::int64_t AsInt64() const override { return value_ ? 1 : 0; }
  void SetAsInt64(std::int64_t Value) override { value_ = Value != 0; }
  bool AsBoolean() const override { return value_; }
  void SetAsBoolean(bool Value) override { value_ = Value; }
  Variant Value() const override { return Variant(value_); }
  TJSONData* Clone() const override { return new TJSONBoolean(value_); }

 private:
  bool value_;
};

// Null, arrays and objects have no scalar reading: every conversion raises EJSON.
class TJSONUnconvertible : public TJSONData {
 public:
  std::string AsString() const override { convertFromError(); }
  void SetAsString(const std::string&) override { convertToError(); }
  TJSONFloat AsFloat() const override { convertFromError(); }
  void SetAsFloat(TJSONFloat) override { convertToError(); }
  std::int32_t AsInteger() const override { convertFromError(); }
  void SetAsInteger(std::int32_t) override { convertToError(); }
  std::int64_t AsInt64() const override { convertFromError(); }
  void SetAsInt64(std::int64_t) override { convertToError(); }
  bool AsBoolean() const override { convertFromError(); }
  void SetAsBoolean(bool) override { convertToError(); }
  Variant Value() const override { convertFromError(); }
};

class TJSONNull : public TJSONUnconvertible {
  VELKO_CLASS_DECLARE(TJSONNull)
 public:
  TJSONtype JSONType() const override { return jtNull; }
  bool IsNull() const override { return true; }
  Variant Value() const override { return Variant::null(); }
  TJSONData* Clone() const override { return new TJSONNull; }
};

class TJSONArray : public TJSONUnconvertible {
  VELKO_CLASS_DECLARE(TJSONArray)
 public:
  TJSONArray() = default;
  // Elements: integers, floats, texts, Booleans; Empty and Null give null.
  static TJSONArray* CreateOf(const std::vector<Variant>& Elements);
  TJSONtype JSONType() const override { return jtArray; }
  int Count() const override { return int(items_.size()); }
  TJSONData* Items(int Index) const override;
  void SetItems(int Index, TJSONData* Value) override;
  TJSONData* Clone() const override;

  int IndexOf(const TJSONData* obj) const;
  // AddItem takes ownership; a nullptr adds null.
  int AddItem(TJSONData* Item);
  int AddInteger(std::int32_t I);
  std::int64_t AddInt64(std::int64_t I);
  int AddStr(const std::string& S);
  int Add();
  int AddFloat(TJSONFloat F);
  int AddBoolean(bool B);
  int AddArray(TJSONArray* AnArray) { return AddItem(AnArray); }
  int AddObject(TJSONObject* AnObject);
  void Delete(int Index);
  void Exchange(int Index1, int Index2);
  TJSONData* Extract(int Index);
  // The item taken out of the array (not freed); nullptr when it is not there.
  TJSONData* ExtractItem(TJSONData* Item);
  void Insert(int Index);
  void InsertItem(int Index, TJSONData* Item);
  void InsertInteger(int Index, std::int32_t I);
  void InsertInt64(int Index, std::int64_t I);
  void InsertString(int Index, const std::string& S);
  void InsertFloat(int Index, TJSONFloat F);
  void InsertBoolean(int Index, bool B);
  void InsertArray(int Index, TJSONArray* AnArray) { InsertItem(Index, AnArray); }
  void InsertObject(int Index, TJSONObject* AnObject);
  void Move(int CurIndex, int NewIndex);
  // Deletes and frees the item when it is in the array.
  void Remove(TJSONData* Item);
  void Clear() { items_.clear(); }

  TJSONtype Types(int Index) const { return Items(Index)->JSONType(); }
  bool Nulls(int Index) const { return Items(Index)->IsNull(); }
  std::int32_t Integers(int Index) const { return Items(Index)->AsInteger(); }
  void SetIntegers(int Index, std::int32_t Value);
  std::int64_t Int64s(int Index) const { return Items(Index)->AsInt64(); }
  void SetInt64s(int Index, std::int64_t Value);
  std::string Strings(int Index) const { return Items(Index)->AsString(); }
  void SetStrings(int Index, const std::string& Value);
  TJSONFloat Floats(int Index) const { return Items(Index)->AsFloat(); }
  void SetFloats(int Index, TJSONFloat Value);
  bool Booleans(int Index) const { return Items(Index)->AsBoolean(); }
  void SetBooleans(int Index, bool Value);
  // The element cast to a container; EInvalidCast when it is not one.
  TJSONArray* Arrays(int Index) const;
  void SetArrays(int Index, TJSONArray* Value) { SetItems(Index, Value); }
  TJSONObject* Objects(int Index) const;
  void SetObjects(int Index, TJSONObject* Value);

  TJSONData* pathStep(std::string_view& path, std::string& notFound) const override;

 private:
  void checkIndex(int Index, bool allowEnd = false) const;
  std::vector<std::unique_ptr<TJSONData>> items_;
};

class TJSONObject : public TJSONUnconvertible {
  VELKO_CLASS_DECLARE(TJSONObject)
 public:
  TJSONObject() = default;
  // Elements in pairs, name (a text) then value, as TJSONArray::CreateOf reads them.
  static TJSONObject* CreateOf(const std::vector<Variant>& Elements);
  TJSONtype JSONType() const override { return jtObject; }
  int Count() const override { return int(members_.size()); }
  TJSONData* Items(int Index) const override;
  void SetItems(int Index, TJSONData* Value) override;
  TJSONData* Clone() const override;

  int IndexOf(const TJSONData* Item) const;
  int IndexOfName(std::string_view AName, bool CaseInsensitive = false) const;
  TJSONData* Find(std::string_view AName) const;
  // The member when it has that JSON type, else nullptr.
  TJSONData* FindOfType(std::string_view AName, TJSONtype AType) const;
  // The member's script value; Null when there is no such member.
  Variant Get(std::string_view AName) const;
  // The member read as that kind when it has the matching JSON type, else the default.
  TJSONFloat GetFloat(std::string_view AName, TJSONFloat ADefault) const;
  std::int32_t GetInteger(std::string_view AName, std::int32_t ADefault) const;
  std::int64_t GetInt64(std::string_view AName, std::int64_t ADefault) const;
  bool GetBoolean(std::string_view AName, bool ADefault) const;
  std::string GetString(std::string_view AName, const std::string& ADefault) const;
  TJSONArray* GetArray(std::string_view AName, TJSONArray* ADefault) const;
  TJSONObject* GetObject(std::string_view AName, TJSONObject* ADefault) const;

  // The Add family raises EJSON on a name that is already there; AddData takes
  // ownership (a nullptr adds null).
  int Add(const std::string& AName);
  int AddData(std::string AName, TJSONData* AValue);
  int AddBoolean(const std::string& AName, bool AValue);
  int AddFloat(const std::string& AName, TJSONFloat AValue);
  int AddString(const std::string& AName, const std::string& AValue);
  int AddInteger(const std::string& AName, std::int32_t AValue);
  int AddInt64(const std::string& AName, std::int64_t AValue);
  int AddArray(const std::string& AName, TJSONArray* AValue) { return AddData(AName, AValue); }
  void Delete(std::string_view AName);
  void DeleteIndex(int Index);
  void Remove(TJSONData* Item);
  TJSONData* Extract(std::string_view AName);
  TJSONData* ExtractIndex(int Index);
  void Clear();

  const std::string& Names(int Index) const;
  // The member of that name; EJSON when there is none.
  TJSONData* Elements(std::string_view AName) const;
  // Sets the member of that name, adding it when absent.
  void SetElements(const std::string& AName, TJSONData* Value);
  TJSONtype Types(std::string_view AName) const { return Elements(AName)->JSONType(); }
  bool Nulls(std::string_view AName) const { return Elements(AName)->IsNull(); }
  // True stores null; false is refused with EJSON.
  void SetNulls(const std::string& AName, bool Value);
  TJSONFloat Floats(std::string_view AName) const { return Elements(AName)->AsFloat(); }
  void SetFloats(const std::string& AName, TJSONFloat Value);
  std::int32_t Integers(std::string_view AName) const { return Elements(AName)->AsInteger(); }
  void SetIntegers(const std::string& AName, std::int32_t Value);
  std::int64_t Int64s(std::string_view AName) const { return Elements(AName)->AsInt64(); }
  void SetInt64s(const std::string& AName, std::int64_t Value);
  std::string Strings(std::string_view AName) const { return Elements(AName)->AsString(); }
  void SetStrings(const std::string& AName, const std::string& Value);
  bool Booleans(std::string_view AName) const { return Elements(AName)->AsBoolean(); }
  void SetBooleans(const std::string& AName, bool Value);
  TJSONArray* Arrays(std::string_view AName) const;
  void SetArrays(const std::string& AName, TJSONArray* Value) { SetElements(AName, Value); }
  TJSONObject* Objects(std::string_view AName) const;
  void SetObjects(const std::string& AName, TJSONObject* Value) { SetElements(AName, Value); }

  TJSONData* pathStep(std::string_view& path, std::string& notFound) const override;

 private:
  struct Member {
    std::string name;
    std::unique_ptr<TJSONData> value;
  };
  void checkIndex(int Index) const;
  // Large objects find names through an index built on first need and dropped
  // whenever positions shift.
  void dropIndex() { byName_.reset(); }
  std::vector<Member> members_;
  mutable std::unique_ptr<std::unordered_map<std::string_view, int>> byName_;
};

// One member as the enumerator hands it out: the record owns its key text and
// holds the value as a reference checked on each use, so a saved record stays
// safe after the enumerator has moved on or the value has been freed.
struct TJSONEnum {
  std::string Key;
  std::int32_t KeyNum = 0;
  std::int64_t ValueRef = 0;
  // The value; nullptr for none; EAccessViolation when it has been freed.
  TJSONData* Value() const;
  void SetValue(TJSONData* AValue);
};

// Walks a value's members: an array's elements (keys are the positions as
// text), an object's members, or a scalar's single entry with no value. The
// walked value is looked up again on each step, so freeing it ends the walk
// with an error instead of a crash.
class TBaseJSONEnumerator : public TObject {
  VELKO_CLASS_DECLARE(TBaseJSONEnumerator)
 public:
  explicit TBaseJSONEnumerator(const TJSONData* AData);
  bool MoveNext();
  TJSONEnum Current() const;

 private:
  std::int64_t dataRef_;
  int index_ = -1;
};

std::string JSONTypeName(TJSONtype JSONType);

// Every float value the library makes for parsed text, CreateJSONFloat and the
// float adders and setters comes from this factory; a program can replace it
// once at start to give every float its own text form.
using TJSONFloatFactory = TJSONFloatNumber* (*)(TJSONFloat);
void SetJSONFloatFactory(TJSONFloatFactory Factory);
TJSONFloatNumber* CreateJSONFloat(TJSONFloat Data);

TJSONNull* CreateJSONNull();
TJSONBoolean* CreateJSONBoolean(bool Data);
TJSONIntegerNumber* CreateJSONInteger(std::int32_t Data);
TJSONInt64Number* CreateJSONInt64(std::int64_t Data);
TJSONString* CreateJSONstring(const std::string& Data);
TJSONArray* CreateJSONArray(const std::vector<Variant>& Data);
TJSONObject* CreateJSONObject(const std::vector<Variant>& Data);
