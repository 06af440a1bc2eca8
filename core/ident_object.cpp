#include "core/ident_object.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "core/value_objects.h"
#include "core/type_descriptors.h"
#include "core/compiler.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

namespace {

// The value a variable of a type holds before anything is assigned.
Variant defaultValue(TzoBaseType base) {
  switch (base) {
    case btInt:
    case btClass:
    case btEnum: return Variant(0);
    case btBool: return Variant(false);
    case btFloat: return Variant(0.0);
    case btChar: return Variant(std::string_view("\0", 1));
    case btString: return Variant("");
    default: return Variant();
  }
}

}  // namespace

std::string LowerName(std::string_view Name) {
  // Most names are ASCII, where letters fold on their own byte, or Russian,
  // whose letters U+0400..U+045F fold within their two bytes; any other
  // character sends the whole name through the full case mapping.
  std::string lower(Name);
  const std::size_t size = lower.size();
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(lower[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') lower[i] = static_cast<char>(c + ('a' - 'A'));
      continue;
    }
    const auto next = i + 1 < size ? static_cast<unsigned char>(lower[i + 1]) : 0;
    if (c == 0xD0 && next >= 0x80 && next <= 0xBF) {
      if (next < 0x90) {  // U+0400..U+040F to U+0450..U+045F
        lower[i] = static_cast<char>(0xD1);
        lower[i + 1] = static_cast<char>(next + 0x10);
      } else if (next < 0xA0) {  // U+0410..U+041F to U+0430..U+043F
        lower[i + 1] = static_cast<char>(next + 0x20);
      } else if (next < 0xB0) {  // U+0420..U+042F to U+0440..U+044F
        lower[i] = static_cast<char>(0xD1);
        lower[i + 1] = static_cast<char>(next - 0x20);
      }
      ++i;
      continue;
    }
    if (c == 0xD1 && next >= 0x80 && next <= 0x9F) {  // U+0440..U+045F: lower case already
      ++i;
      continue;
    }
    return UTF8LowerCase(Name);
  }
  return lower;
}

bool NameFoldsTo(std::string_view Name, std::string_view Lower) {
  if (Name.size() != Lower.size()) {
    // Folding keeps the length of an ASCII name.
    for (const char c : Name)
      if (static_cast<unsigned char>(c) >= 0x80) return LowerName(Name) == Lower;
    return false;
  }
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const auto c = static_cast<unsigned char>(Name[i]);
    if (c >= 0x80) return LowerName(Name) == Lower;
    if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != static_cast<unsigned char>(Lower[i])) return false;
  }
  return true;
}

namespace {

const std::string kNoUnit;

// Every unit name any object was given, kept for the process: one per unit
// and native routine, so the set stays small.
const std::string* internedUnitName(std::string_view Name) {
  static std::mutex lock;
  static std::unordered_set<std::string> names;
  if (Name.empty()) return &kNoUnit;
  std::lock_guard guard(lock);
  return &*names.emplace(Name).first;
}

}  // namespace

void TIdentObjects::Clear() {
  // An object made while the list is being freed joins it and is freed too.
  for (std::size_t i = 0; i < count_; ++i) delete (*this)[i];
  blocks_.clear();
  count_ = 0;
}

// Every constant, variable, parameter, routine and expression node is one.
static_assert(sizeof(void*) != 8 || sizeof(TIdentObject) <= 104);

TIdentObject::TIdentObject(TVpCompiler* ACompiler) : TObject(TObjectMemory::Either), Compiler(ACompiler) {
  if (ACompiler && !ACompiler->Compiled) ACompiler->AllObjects.Add(this);
}

void TIdentObject::SetName(std::string_view AName) {
  Name = AName;
  Hash = NameHash(::LowerName(AName));
}

void TIdentObject::SetUnitName(std::string_view AUnitName) { details().UnitName = internedUnitName(AUnitName); }

const std::string& TIdentObject::UnitName() const {
  for (const TIdentObject* o = this; o; o = o->Owner)
    if (o->details_ && o->details_->UnitName) return *o->details_->UnitName;
  return kNoUnit;
}

const Variant& TIdentObject::Empty() {
  static const Variant empty;
  return empty;
}

TIdentObject::TDetails& TIdentObject::details() {
  if (!details_) details_ = std::make_unique<TDetails>();
  return *details_;
}

void TIdentObject::SetInitialValue(const Variant& AValue) {
  details().InitialValue = AValue;
  HasInitialValue = true;
}

void TIdentObject::SetOwnerClass(TVpType* AClass) {
  if (AClass || details_) details().OwnerClass = AClass;
}

void TIdentObject::SetVisibility(std::int32_t AVisibility) {
  if (AVisibility != 3 || details_) details().Visibility = AVisibility;
}

void TIdentObject::SetValue(const Variant& AValue) { Value = AValue; }

bool TIdentObject::GetBool() {
  Variant v;
  GetValue(v);
  return v.type() == varBoolean ? v.rawInt() != 0 : v.toBool();
}

bool HoldsPlainValue(const TIdentObject* Ident) {
  const std::type_info& t = typeid(*Ident);
  static const std::type_info* const kPlain[] = {
      &typeid(TIdentObject), &typeid(TIntegerObject),   &typeid(TStringObject), &typeid(TEnumObject),
      &typeid(TArrayObject), &typeid(TAdresExpression), &typeid(TScriptRecord)};
  // A class's type record is one object in the program: found by its address,
  // a plain one is told without comparing type names (a write to a character
  // asks on every step); the names are compared only where no address matched.
  for (const std::type_info* plain : kPlain)
    if (&t == plain) return true;
  for (const std::type_info* plain : kPlain)
    if (t == *plain) return true;
  return false;
}

Variant* TIdentObject::WritePlace() { return HoldsPlainValue(this) ? &Value : nullptr; }

TDirectStore DirectStoreOf(const TIdentObject* Ident) {
  const std::type_info& t = typeid(*Ident);
  if (t == typeid(TIdentObject)) return TDirectStore::Any;
  if (t == typeid(TIntegerObject)) return TDirectStore::Integer;
  if (t == typeid(TStringObject)) return TDirectStore::String;
  return TDirectStore::None;
}

void TIdentObject::SetType(TVpType* AType) {
  DataType = AType;
  if (!Value.isEmpty()) return;
  if (!AType) throw Exception(UnitName() + "." + Name + " type object = nil");
  if (AType->BaseType != btSet) Value = defaultValue(AType->BaseType);
}

void TIdentObject::GetValue(Variant& Result) { Result = Value; }

void TIdentObject::Assign(TIdentObject* Source) {
  Name = Source->Name;
  Owner = Source->Owner;
  SetType(Source->DataType);
  Hash = Source->Hash;
}

void TIdentObject::SetOwner(TIdentObject* AOwner) { Owner = AOwner; }

void TIdentObject::ResetToInitial() {
  if (Kind != ikConstant && HasInitialValue) SetValue(InitialValue());
}

void TStringObject::Store(Variant& Slot, const Variant& AValue) {
  if (AValue.type() == varString) Slot = AValue;
  else Slot = Variant(AValue.toString());
}

void TIntegerObject::convertAndStore(Variant& Slot, const Variant& AValue) {
  const std::int64_t v = AValue.type() == varInt64 ? AValue.rawInt() : AValue.toInt64();
  Slot = v >= INT32_MIN && v <= INT32_MAX ? Variant(static_cast<int>(v)) : Variant(static_cast<long long>(v));
}

void TEnumObject::Store(const TVpType* AType, Variant& Slot, const Variant& AValue) {
  if (AType) {
    const std::int64_t v = AValue.toInt64();
    if (v < AType->MinValue || v > AType->MaxValue)
      throw Exception("Недопустимое значение для перечисления " + AType->Name);
  }
  Slot = AValue;
}

TSysVarObject::TSysVarObject(TVpCompiler* ACompiler, Getter AGetter, Setter ASetter)
    : TIdentObject(ACompiler), FGetter(std::move(AGetter)), FSetter(std::move(ASetter)) {
  Kind = ikVariable;
  ReadOnly = !FSetter;
}

void TSysVarObject::GetValue(Variant& Result) {
  Result.clear();
  if (FGetter) FGetter(Result);
}

void TSysVarObject::SetValue(const Variant& AValue) {
  if (FSetter) FSetter(AValue);
}

namespace {
// Up to this many entries a table is searched end to end, which beats hashing.
constexpr std::size_t kLinearSearchLimit = 8;
}  // namespace

void TIdentTable::Add(TIdentObject* Ident) { items_.push_back(Ident); }

void TIdentTable::AddLazy(std::uint32_t Hash, TLazyIdentSource* Source, std::int32_t Tag) {
  TMore& m = more();
  m.Lazy.push_back({Count(), Hash, Source, Tag});
  items_.push_back(nullptr);
  ++m.Unbuilt;
}

void TIdentTable::Clear() {
  items_.clear();
  more_.reset();
}

const TIdentTable::TLazyEntry& TIdentTable::lazyAt(std::size_t Position) const {
  const std::vector<TLazyEntry>& lazy = more_->Lazy;
  const auto at = std::lower_bound(lazy.begin(), lazy.end(), static_cast<std::int32_t>(Position),
                                   [](const TLazyEntry& e, std::int32_t p) { return e.Position < p; });
  return *at;
}

TIdentObject* TIdentTable::build(std::size_t Position) const {
  const TLazyEntry& entry = lazyAt(Position);
  TIdentObject* made = entry.Source->BuildIdent(entry.Tag);
  // The source answers an object of the entry's name; it may have built it
  // already while answering (a lookup of the same name on the way).
  if (!items_[Position]) {
    items_[Position] = made;
    --more_->Unbuilt;
  }
  return items_[Position];
}

void TIdentTable::buildAll() const {
  for (const TLazyEntry& e : more_->Lazy)
    if (!items_[static_cast<std::size_t>(e.Position)]) build(static_cast<std::size_t>(e.Position));
}

TIdentObject* TIdentTable::Find(std::string_view Name, std::uint32_t Hash, TAccept Accept) const {
  const std::string lower = LowerName(Name);
  return FindLower(lower, Hash == 0 ? NameHash(lower) : Hash, Accept);
}

TIdentObject* TIdentTable::FindLower(const std::string& lower, std::uint32_t Hash, TAccept Accept) const {
  // An entry not built yet is compared by its keys and built when it matches.
  auto matchAt = [&](std::size_t p) -> TIdentObject* {
    TIdentObject* found = nullptr;
    if (TIdentObject* ident = items_[p]) {
      if (ident->HasName(lower, Hash)) found = ident;
    } else if (const TLazyEntry& e = lazyAt(p); e.Hash == Hash && e.Source->HasLowerName(e.Tag, lower)) {
      found = build(p);
    }
    return found && (!Accept || Accept(found)) ? found : nullptr;
  };
  if (indexed_ && items_.size() > kLinearSearchLimit) {
    TMore& m = more();
    if (!m.Index) m.Index = std::make_unique<TNameIndex>();
    if (m.IndexedCount < Count()) {
      // The entries added by name come in position order: one walk finds the
      // hash of each, where a search by position for each would cost a log.
      auto lazy = std::lower_bound(m.Lazy.begin(), m.Lazy.end(), m.IndexedCount,
                                   [](const TLazyEntry& e, std::int32_t p) { return e.Position < p; });
      for (; m.IndexedCount < Count(); ++m.IndexedCount) {
        const TIdentObject* item = items_[static_cast<std::size_t>(m.IndexedCount)];
        while (lazy != m.Lazy.end() && lazy->Position < m.IndexedCount) ++lazy;
        m.Index->Add(item ? item->Hash : lazy->Hash, m.IndexedCount);
      }
    }
    TIdentObject* found = nullptr;
    m.Index->Find(Hash, [&](std::int32_t p) {
      found = matchAt(static_cast<std::size_t>(p));
      return found != nullptr;
    });
    return found;
  }
  for (std::size_t p = 0; p < items_.size(); ++p)
    if (TIdentObject* found = matchAt(p)) return found;
  return nullptr;
}
