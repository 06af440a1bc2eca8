// Type descriptors: every type a script can name (simple, enumeration, set,
// class, record, event, procedural), their member tables, and the owning table
// descriptors are registered in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/ident_object.h"
#include "core/name_index.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/callable.h"
#include "platform/rtl/core_shared.h"

class Exception;

class TClassImporter;
class TExternalMethod;
struct TFieldLayout;

// Native accessors of registered properties.
using TPropGetter = TCallable<Variant(TObject* Instance)>;
using TPropSetter = TCallable<void(TObject* Instance, const Variant& Value)>;
// Indexed ones get the indices as a Variant array (the setter: the indices, then the value).
using TIndexedPropAccessor = TCallable<Variant(TObject* Instance, const Variant& Args)>;
// The handler of a native routine or method: Params holds a Variant array of the
// arguments, the result type's name (or the class being built) and one unassigned
// element; var and out arguments are written back into it.
using TCallNativeMethod = TCallable<Variant(TObject* Instance, Variant& Params)>;
// A second way into a routine that loops call often (Length, Copy, Pos, ...):
// the values of its Arity parameters, each as its parameter would hold it, go
// to Call where they are (a variable's own value among them), and Call writes
// the result once it has read them all; no array is built. It must do exactly
// what the routine's array handler does with the same values, and change none.
struct TDirectNative {
  void (*Call)(std::span<const Variant* const> Args, Variant& Result) = nullptr;
  std::size_t Arity = 0;
  // For a routine that gives a short text (IntToStr): writes the bytes of the
  // text Call would give into Into (room for kSpellRoom bytes) and returns
  // their count, or kNotSpelled when the values need Call. A text sum joins
  // such a result without a text made for it.
  static constexpr std::size_t kSpellRoom = 32;
  static constexpr std::size_t kNotSpelled = ~std::size_t(0);
  std::size_t (*Spell)(std::span<const Variant* const> Args, char* Into) = nullptr;
  // For a routine that gives a text (Copy): the number of characters that
  // text has, as Length counts them, without making it; -1 when the values
  // need Call.
  std::int64_t (*Characters)(std::span<const Variant* const> Args) = nullptr;
  // The routine gives the number of characters of its one text parameter
  // (Length): called on a routine that has Characters, it asks that instead.
  bool CountsCharacters = false;
  // For a routine that only raises (RaiseException): the exception object
  // Call would throw, made from the same values and handed to the caller,
  // so a call statement leaves it pending without a native throw.
  Exception* (*Raised)(std::span<const Variant* const> Args) = nullptr;
  // For a routine of one text parameter (StrToInt): does what Call does with
  // that text, read from its bytes, so an argument that spells its text
  // (Copy) hands it over without a text made for it.
  void (*FromBytes)(std::string_view Text, Variant& Result) = nullptr;
};
// A native reader without arguments (a method's or a property's) for an
// object its caller already knows to be live and of the class the reader
// wants: the caller has had the general way (which checks both) accept that
// very object. The member function it calls is kept as bytes for Read.
struct TTypedRead {
  void (*Read)(const TTypedRead& Reader, TObject* Instance, Variant& Result) = nullptr;
  alignas(16) unsigned char Member[16] = {};
  explicit operator bool() const { return Read != nullptr; }
};
// The handler of a native method without parameters that never reads the
// argument array: a call on an object hands it the object alone. Typed, when
// set, reads the same value for an object already checked.
struct TNativeWithoutParams {
  static constexpr int kCallableTag = 1;
  TCallable<Variant(TObject* Instance)> Call;
  TTypedRead Typed = {};
  Variant operator()(TObject* Instance, const Variant&) const { return Call(Instance); }
};
// A routine handler that carries its direct way along: a native routine
// registered with one takes both.
struct TNativeWithDirect {
  static constexpr int kCallableTag = 2;
  TCallNativeMethod Handler;
  TDirectNative Direct;
  Variant operator()(TObject* Instance, Variant& Params) const { return Handler(Instance, Params); }
};

// A type's member table. The members an importer registers for a native class
// can be imported when the table is first used (read or added to) instead of
// by every compile: a program then pays only for the classes it reaches, and
// whatever reads a table (lookups, the tools' symbol lists) still finds it
// complete and in registration order.
//
// Most native classes a compile registers are never reached by the program, so
// the table itself is made when the first member is added.
class TMemberTable {
 public:
  // Owner's importer fills the table on its first use.
  void ImportWhenUsed(TVpType* Owner) { pendingOwner_ = Owner; }
  std::int32_t Count() const {
    importPending();
    return table_ ? table_->Count() : 0;
  }
  // Raises std::out_of_range for an index the table does not hold.
  TIdentObject* GetItem(std::int32_t Index) const {
    importPending();
    if (!table_) throw std::out_of_range("member index out of range");
    return table_->GetItem(Index);
  }
  const std::vector<TIdentObject*>& Items() const;
  void Add(TIdentObject* Ident) {
    importPending();
    if (!table_) table_ = std::make_unique<TIdentTable>();
    table_->Add(Ident);
  }
  void Clear() {
    pendingOwner_ = nullptr;
    table_.reset();
  }
  TIdentObject* Find(std::string_view Name, std::uint32_t Hash = 0) const {
    importPending();
    return table_ ? table_->Find(Name, Hash) : nullptr;
  }
  TIdentObject* FindLower(const std::string& lower, std::uint32_t Hash) const {
    importPending();
    return table_ ? table_->FindLower(lower, Hash) : nullptr;
  }

 private:
  void importPending() const {
    if (pendingOwner_) importMembers();
  }
  void importMembers() const;
  std::unique_ptr<TIdentTable> table_;
  mutable TVpType* pendingOwner_ = nullptr;
};

// An enumeration's constants in ordinal order. A native enumeration's come
// from a source that builds each when first reached (through the global
// table or through this list); the list knows how many there are before.
class TEnumValueList {
 public:
  TEnumValueList() = default;
  TEnumValueList(const TEnumValueList& Other) : items_(Other.built()) {}
  TEnumValueList& operator=(const TEnumValueList& Other) {
    if (this != &Other) {
      items_ = Other.built();
      source_ = nullptr;
    }
    return *this;
  }
  // Count constants to come from Source, the one of ordinal index i under tag
  // FirstTag + i; Source files each one it builds with Fill.
  void Await(TLazyIdentSource* Source, std::int32_t FirstTag, std::size_t Count) {
    items_.assign(Count, nullptr);
    source_ = Count > 0 ? Source : nullptr;
    firstTag_ = FirstTag;
  }
  TIdentObject* Built(std::size_t Index) const { return items_[Index]; }
  void Fill(std::size_t Index, TIdentObject* Value) { items_[Index] = Value; }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  TIdentObject* operator[](std::size_t Index) const { return built()[Index]; }
  std::vector<TIdentObject*>::const_iterator begin() const { return built().begin(); }
  std::vector<TIdentObject*>::const_iterator end() const { return built().end(); }
  void push_back(TIdentObject* Value) {
    built();
    items_.push_back(Value);
  }

 private:
  const std::vector<TIdentObject*>& built() const {
    if (source_) buildAll();
    return items_;
  }
  void buildAll() const;
  mutable std::vector<TIdentObject*> items_;
  mutable TLazyIdentSource* source_ = nullptr;
  std::int32_t firstTag_ = 0;
};

class TVpType : public TObject {
 public:
  // ALowerName and AHash: the name's keys, as the table made them to look the name up.
  TVpType(TVpCompiler* ACompiler, std::string_view AName, std::string ALowerName, std::uint32_t AHash,
          TzoBaseType ABaseType);
  ~TVpType() override;

  void AddMember(TIdentObject* Ident) { Members.Add(Ident); }
  // Looks in this type's members, then up the parent chain (from the parent when
  // FromParent); marks the member found as used.
  TIdentObject* FindMember(std::string_view AName, bool FromParent = false);

  // Member registration by the bindings. A method is given by its declaration
  // text ("function IndexOf(S: String): Integer").
  TExternalMethod* AddTypeMethod(const std::string& MethodDecl, TCallNativeMethod CallProc);
  TIdentObject* AddProperty(std::string_view AName, std::string_view ATypeName, TPropGetter Getter,
                            TPropSetter Setter);
  TIdentObject* AddIndexedProperty(std::string_view AName, std::string_view ATypeName, std::string_view AIndexTypes,
                                   TIndexedPropAccessor Getter, TIndexedPropAccessor Setter);

  std::uint32_t Hash = 0;
  TzoBaseType BaseType;
  std::string LowerName;
  TVpCompiler* Compiler;
  std::string Name;
  TVpType* Parent = nullptr;
  TEnumValueList Values;  // enumeration constants in ordinal order
  std::int64_t MinValue = 0;
  std::int64_t MaxValue = 0;
  TClass NativeClass = nullptr;
  TMemberTable Members;  // owned through the compiler's all-objects list
  bool IsScriptClass = false;
  PTypeInfo TypeInfo = nullptr;
  TClassImporter* Importer = nullptr;
  std::int32_t RecordSize = 0;
  // For a class registered under a second (Russian) name: the descriptor under
  // its class name, whose members this one shows as well.
  TVpType* AliasOf = nullptr;
  // Script classes and records: declared as `record`, the declaring unit, and
  // for designed roots the form name.
  bool IsRecord = false;
  std::string UnitName;
  std::string FormName;
  // Where the instance fields of a script class are (class_data.h): made for
  // the first object of the class, when the class is complete.
  std::unique_ptr<TFieldLayout> FieldLayout;

 private:
  bool registeredClass_ = false;
  friend class TTypeTable;
};

// A native property registered with AddProperty.
class TClassPublicProp : public TIdentObject {
 public:
  explicit TClassPublicProp(TVpCompiler* ACompiler) : TIdentObject(ACompiler) { Kind = ikNativeProperty; }
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TClassPublicProp(nullptr); }
  TPropGetter Getter;
  TPropSetter Setter;
  // Set when Getter has a typed reader.
  TTypedRead Typed;
};

// A native indexed property registered with AddIndexedProperty.
class TClassIndexedProp : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TClassIndexedProp(nullptr); }
  TIndexedPropAccessor Getter;
  TIndexedPropAccessor Setter;
  std::vector<TVpType*> IndexTypes;
  // For a property of one Integer index (TStrings.Strings): what Getter gives
  // for an index that is an Integer, read without an argument array.
  void (*ReadAt)(TObject* Instance, std::int32_t Index, Variant& Result) = nullptr;
};

// A published property of a native class, reached through its type information.
class TClassPublishedProp : public TIdentObject {
 public:
  using TIdentObject::TIdentObject;
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TClassPublishedProp(nullptr); }
  PPropInfo PropInfo = nullptr;
};

// A property declared in a script class: reads and writes go to the field or
// routine members its read and write specifiers name.
class TScriptProp : public TIdentObject {
 public:
  explicit TScriptProp(TVpCompiler* ACompiler) : TIdentObject(ACompiler) {
    Kind = ikScriptProperty;
    ReadOnly = true;  // until a write specifier is given
  }
  void Assign(TIdentObject* Source) override;
  TIdentObject* NewOfSameClass() const override { return new TScriptProp(nullptr); }
  TIdentObject* ReadSpec = nullptr;
  TIdentObject* WriteSpec = nullptr;
};

// The base type and the type name of what a node yields; a node without a
// type counts as Variant.
inline TzoBaseType BaseTypeOf(const TIdentObject* Node) {
  return Node->DataType ? Node->DataType->BaseType : btVariant;
}
inline std::string TypeNameOf(const TIdentObject* Node) {
  return Node->DataType ? Node->DataType->Name : std::string("Variant");
}

// Owns its descriptors. Find compares hash, then lower-case name; the first
// registered of a name wins.
class TTypeTable : public TObject {
 public:
  explicit TTypeTable(TVpCompiler* ACompiler) : Compiler(ACompiler) {}
  ~TTypeTable() override { Clear(); }

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TVpType* GetItem(std::int32_t Index) const { return items_.at(static_cast<std::size_t>(Index)).get(); }
  virtual void Clear() {
    items_.clear();
    index_.Clear();
  }
  TVpType* Find(std::string_view Name, std::uint32_t Hash = 0) const;
  // The same for a name already in lower case with its hash.
  TVpType* FindLower(const std::string& Lower, std::uint32_t Hash) const;
  // A second registration of a name is only complained about and answers the
  // first descriptor, except for event types of different type information,
  // which may share a name.
  TVpType* AddType(std::string_view Name, TzoBaseType BaseType, PTypeInfo ATypeInfo, TVpType* AParent,
                   TClass ANativeClass);
  // The same with the name's keys already made (Lower and Hash as FindLower takes them).
  TVpType* AddType(std::string_view Name, std::string Lower, std::uint32_t Hash, TzoBaseType BaseType,
                   PTypeInfo ATypeInfo, TVpType* AParent, TClass ANativeClass);
  TVpType* AddSimpleType(std::string_view Name, TzoBaseType BaseType);

  TVpCompiler* Compiler;

 private:
  TVpType* append(std::unique_ptr<TVpType> t);
  std::vector<std::unique_ptr<TVpType>> items_;
  TNameIndex index_;
};
