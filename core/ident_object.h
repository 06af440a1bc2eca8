// Named entities of the language core: the base of every constant, variable,
// parameter, routine and expression node, the value-holding kinds that convert
// what is stored in them, and the name tables they are found in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_index.h"
#include "core/node_memory.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

class TRunState;
class TVpCustomProc;
class TVpCompiler;
class TVpType;

// What an identifier object is.
enum TIdentKind : std::int32_t {
  ikConstant = 2,
  ikVariable = 3,
  ikParameter = 4,  // also Self and Result
  ikRoutine = 5,
  ikOther = 7,  // expressions, access nodes, indexed native properties
  ikField = 8,
  ikComponentField = 9,
  ikNativeProperty = 10,
  ikScriptProperty = 11,
};

// The two keys every name is found by: its lower case (Cyrillic folds like Latin)
// and the name hash of that.
std::string LowerName(std::string_view Name);
// Whether Name folds to Lower (a name LowerName made), without building the
// folded copy when Name is ASCII.
bool NameFoldsTo(std::string_view Name, std::string_view Lower);

class TIdentObject : public TObject {
 public:
  VELKO_NODE_MEMORY
  // While the compiler is still compiling, the object joins its all-objects list,
  // which owns it; afterwards its creator owns it.
  explicit TIdentObject(TVpCompiler* ACompiler);

  virtual void SetValue(const Variant& AValue);
  // The value as a Boolean; conditions and comparisons answer it without
  // building a Variant.
  virtual bool GetBool();
  // Gives the type; a still unassigned value takes the type's default.
  virtual void SetType(TVpType* AType);
  virtual void GetValue(Variant& Result);
  // Copies the name and its hash, owner and type (not Kind, UnitName or value).
  virtual void Assign(TIdentObject* Source);
  virtual void SetOwner(TIdentObject* AOwner);
  virtual void ResetToInitial();
  // What a re-entered routine keeps of this local while the inner run lasts,
  // and how it comes back; by default the value.
  virtual void SaveState(Variant& Saved) { GetValue(Saved); }
  // Where the value a designator names lives, for writing a part of it (a
  // field of a record held there) where it is; nullptr when it names no such
  // place (a call's result, a property). A variable's is its own value.
  virtual Variant* WritePlace();
  virtual void RestoreState(const Variant& Saved) { SetValue(Saved); }
  // A fresh object of the same class, not yet tied to a compiler: the copies of
  // instance fields in class-data records belong to their record alone.
  virtual TIdentObject* NewOfSameClass() const { return new TIdentObject(nullptr); }
  // The object as a routine, or nullptr when it is none: the parser asks this
  // of nearly every name it reads, and a virtual call answers it without a
  // type test.
  virtual TVpCustomProc* AsRoutine() const { return nullptr; }

  void SetName(std::string_view AName);
  Variant Get() {
    Variant v;
    GetValue(v);
    return v;
  }

  // The unit the object was declared in: the one given it, else its owner's
  // (units, the main program and native routines are given theirs).
  const std::string& UnitName() const;
  void SetUnitName(std::string_view AUnitName);
  // Whether the object's name is Lower once folded (Lower already folded, its
  // hash Hash): the name tables' test.
  bool HasName(const std::string& Lower, std::uint32_t AHash) const {
    return Hash == AHash && NameFoldsTo(Name, Lower);
  }
  // The value a local takes when its routine starts (a parameter's default, a
  // variable's initialiser): Variant() unless HasInitialValue.
  const Variant& InitialValue() const { return details_ ? details_->InitialValue : Empty(); }
  void SetInitialValue(const Variant& AValue);
  // A class member's class, and its visibility: 1 private, 2 protected, 3 public.
  TVpType* OwnerClass() const { return details_ ? details_->OwnerClass : nullptr; }
  void SetOwnerClass(TVpType* AClass);
  std::int32_t Visibility() const { return details_ ? details_->Visibility : 3; }
  void SetVisibility(std::int32_t AVisibility);

  // The state of the program the object belongs to, while it runs (the
  // compiler that made it).
  TRunState* Compiler;
  TIdentObject* Owner = nullptr;
  std::string Name;
  // The hash of the name folded to lower case.
  std::uint32_t Hash = 0;
  // A TIdentKind. It and the flags share the word after the hash: a compiled
  // program holds millions of these objects.
  std::int32_t Kind : 8 = ikOther;
  bool HasInitialValue : 1 = false;
  bool Used : 1 = false;
  bool ReadOnly : 1 = false;
  bool ByRef : 1 = false;
  bool IsLiteral : 1 = false;  // a constant the parser made for a literal
  // Declared in its scope as a routine or a procedural variable (see
  // TVpCustomProc::AddRoutine).
  bool DeclaredAsRoutine : 1 = false;
  std::int32_t DeclCol = 0;
  std::int32_t DeclLine = 0;
  TVpType* DataType = nullptr;
  Variant Value;

 private:
  // What few objects have: a compiled program holds an object for every
  // operation, literal and call, so those keep only what evaluating them needs.
  struct TDetails {
    Variant InitialValue;
    TVpType* OwnerClass = nullptr;
    std::int32_t Visibility = 3;
    // Unit names are few and shared by every object declared in the unit:
    // each is kept once for the process.
    const std::string* UnitName = nullptr;
  };
  TDetails& details();
  static const Variant& Empty();

  std::unique_ptr<TDetails> details_;
};

// Whether reading the object is just reading its Value (a variable, parameter
// or constant of one of the plain classes), so the value can be used in place.
bool HoldsPlainValue(const TIdentObject* Ident);

// How a value can be stored into an object without its SetValue: a plain
// object takes every value as it is, an Integer variable an Integer value and
// an Int64 value beyond 32 bits, a text variable a text (what they would make
// of them).
enum class TDirectStore : std::uint8_t { None, Any, Integer, String };
TDirectStore DirectStoreOf(const TIdentObject* Ident);
// Whether an object of store kind Kind would hold Value as it is.
inline bool StoresAsItIs(TDirectStore Kind, const Variant& Value) {
  return Kind == TDirectStore::Any ||
         (Kind == TDirectStore::Integer &&
          (Value.type() == varInteger ||
           (Value.type() == varInt64 && (Value.rawInt() < INT32_MIN || Value.rawInt() > INT32_MAX)))) ||
         (Kind == TDirectStore::String && Value.type() == varString);
}
// Stores Value the quickest way Kind (Ident's) allows; Value may be moved from.
inline void StoreInto(TIdentObject* Ident, TDirectStore Kind, Variant&& Value) {
  if (StoresAsItIs(Kind, Value)) Ident->Value = std::move(Value);
  else Ident->SetValue(Value);
}

// Stores every value as text.
class TStringObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  TIdentObject* NewOfSameClass() const override { return new TStringObject(nullptr); }
  void SetValue(const Variant& AValue) override { Store(Value, AValue); }
  // Stores AValue into Slot as a variable of this class would hold it.
  static void Store(Variant& Slot, const Variant& AValue);
};

// Stores Integer when the value fits 32 bits, else Int64.
class TIntegerObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  TIdentObject* NewOfSameClass() const override { return new TIntegerObject(nullptr); }
  void SetValue(const Variant& AValue) override { Store(Value, AValue); }
  static void Store(Variant& Slot, const Variant& AValue) {
    if (AValue.type() == varInteger) Slot = AValue;
    else convertAndStore(Slot, AValue);
  }

 private:
  static void convertAndStore(Variant& Slot, const Variant& AValue);
};

// Refuses values outside its enumeration's range.
class TEnumObject : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  TIdentObject* NewOfSameClass() const override { return new TEnumObject(nullptr); }
  void SetValue(const Variant& AValue) override { Store(DataType, Value, AValue); }
  // The same for an enumeration of type AType.
  static void Store(const TVpType* AType, Variant& Slot, const Variant& AValue);
};

// A variable whose value lives in the host (the decimal separator): reading and
// writing go through the accessors.
class TSysVarObject : public TIdentObject {
 public:
  using Getter = std::function<void(Variant& Value)>;
  using Setter = std::function<void(const Variant& Value)>;
  TSysVarObject(TVpCompiler* ACompiler, Getter AGetter, Setter ASetter);
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  Getter FGetter;
  Setter FSetter;
};

// The identifier objects a compiler made while compiling, which it owns:
// Clear frees them first to last. Kept in blocks of a fixed size, so that a
// program of millions of objects never copies the list as it grows.
class TIdentObjects {
 public:
  TIdentObjects() = default;
  TIdentObjects(const TIdentObjects&) = delete;
  TIdentObjects& operator=(const TIdentObjects&) = delete;
  ~TIdentObjects() { Clear(); }
  void Add(TIdentObject* Ident) {
    if (count_ == blocks_.size() * kBlock) blocks_.emplace_back(new TIdentObject*[kBlock]);
    blocks_[count_ / kBlock][count_ % kBlock] = Ident;
    ++count_;
  }
  std::size_t Count() const { return count_; }
  TIdentObject* operator[](std::size_t Index) const { return blocks_[Index / kBlock][Index % kBlock]; }
  void Clear();

 private:
  static constexpr std::size_t kBlock = 4096;
  std::vector<std::unique_ptr<TIdentObject*[]>> blocks_;
  std::size_t count_ = 0;
};

// Builds the object of a table entry that was added by name only (see
// TIdentTable::AddLazy). Tag is the one given with the entry.
class TLazyIdentSource {
 public:
  virtual TIdentObject* BuildIdent(std::int32_t Tag) = 0;
  // Whether the entry of Tag has this lower-case name: asked only of entries
  // whose hash matches, so the tables need not keep a copy of every name.
  virtual bool HasLowerName(std::int32_t Tag, const std::string& Lower) const = 0;

 protected:
  ~TLazyIdentSource() = default;
};

// A list of identifier objects that does not own them. Lookups compare the hash
// first, then the lower-case name; the first match in insertion order wins.
// Not a live object: every routine and type holds several, and scripts never
// reach them.
class TIdentTable {
 public:
  // An indexed table finds names by hash once it holds more than a few; its
  // entries keep their names once added. The index is brought up to date by
  // the lookups, so the many tables that are never searched never build one.
  explicit TIdentTable(bool AIndexed = false) : indexed_(AIndexed) {}
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TIdentObject* GetItem(std::int32_t Index) const {
    TIdentObject* item = items_.at(static_cast<std::size_t>(Index));
    return item ? item : build(static_cast<std::size_t>(Index));
  }
  // Every entry, the ones added by name built first.
  const std::vector<TIdentObject*>& Items() const {
    if (more_ && more_->Unbuilt > 0) buildAll();
    return items_;
  }
  void Add(TIdentObject* Ident);
  // An entry known by its name's hash alone until a lookup or a walk over the
  // table first reaches it (Source tells whether a name is the entry's);
  // Source then builds its object, which takes the entry's place in the order.
  // Source outlives the entry.
  void AddLazy(std::uint32_t Hash, TLazyIdentSource* Source, std::int32_t Tag);
  void Clear();
  // The first entry of the name that Accept (when given) accepts. Hash 0:
  // computed from Name.
  using TAccept = bool (*)(const TIdentObject* Ident);
  TIdentObject* Find(std::string_view Name, std::uint32_t Hash = 0, TAccept Accept = nullptr) const;
  // The same for a name already in lower case with its hash.
  TIdentObject* FindLower(const std::string& lower, std::uint32_t Hash, TAccept Accept = nullptr) const;

 private:
  struct TLazyEntry {
    std::int32_t Position;
    std::uint32_t Hash;
    TLazyIdentSource* Source;
    std::int32_t Tag;
  };
  // What only big tables and tables of entries added by name need: every
  // routine holds several tables, most of them small.
  struct TMore {
    // The entries added by name, by position.
    std::vector<TLazyEntry> Lazy;
    // Made by the first lookup that needs it.
    std::unique_ptr<TNameIndex> Index;
    std::int32_t Unbuilt = 0;
    std::int32_t IndexedCount = 0;  // the items the index holds, from the first
  };
  const TLazyEntry& lazyAt(std::size_t Position) const;
  TIdentObject* build(std::size_t Position) const;
  void buildAll() const;
  TMore& more() const {
    if (!more_) more_ = std::make_unique<TMore>();
    return *more_;
  }

  // nullptr at the place of an entry not built yet.
  mutable std::vector<TIdentObject*> items_;
  mutable std::unique_ptr<TMore> more_;
  bool indexed_;
};
