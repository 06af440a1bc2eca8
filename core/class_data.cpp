#include "core/class_data.h"

#include <algorithm>
#include <memory>
#include <new>
#include <typeinfo>

#include "core/value_objects.h"
#include "core/compiler.h"

// --- layouts -----------------------------------------------------------------

TFieldStore FieldStoreOf(const TIdentObject* Member) {
  const std::type_info& t = typeid(*Member);
  if (t == typeid(TIntegerObject)) return TFieldStore::Integer;
  if (t == typeid(TStringObject)) return TFieldStore::String;
  if (t == typeid(TEnumObject)) return TFieldStore::Enum;
  if (t == typeid(TSetObject)) return TFieldStore::Set;
  if (t == typeid(TRecObject)) return TFieldStore::NativeRecord;
  if (t == typeid(TScriptRecord)) return TFieldStore::Record;
  return TFieldStore::Any;
}

void StoreField(const TFieldLayout::Entry& Entry, Variant& Slot, const Variant& AValue) {
  switch (Entry.Store) {
    case TFieldStore::Integer: return TIntegerObject::Store(Slot, AValue);
    case TFieldStore::String: return TStringObject::Store(Slot, AValue);
    case TFieldStore::Enum: return TEnumObject::Store(Entry.Member->DataType, Slot, AValue);
    case TFieldStore::Set:
      if (AValue.isSet()) Slot = AValue;
      else Slot = Variant(AValue.toSet());
      return;
    case TFieldStore::NativeRecord: return TRecObject::Store(Slot, AValue);
    case TFieldStore::Record: return TScriptRecord::Store(Entry.Member->DataType, Slot, AValue);
    case TFieldStore::Any: Slot = AValue;
  }
}

namespace {

// The value a declared field starts with: its type's default (not the
// declaration's initial value), as a fresh variable of its class holds it.
Variant defaultOf(TIdentObject* Member, TVpCompiler* Compiler) {
  std::unique_ptr<TIdentObject> copy(Member->NewOfSameClass());
  copy->Compiler = Compiler;
  copy->Assign(Member);
  return copy->Get();
}

// The record types whose layouts are being made: a record that holds one of
// its own type starts that field unassigned rather than without end.
thread_local std::vector<const TVpType*> recordsBeingLaidOut;

}  // namespace

const TFieldLayout& FieldLayoutOf(TVpType* ScriptClass) {
  if (ScriptClass->FieldLayout) return *ScriptClass->FieldLayout;
  auto layout = std::make_unique<TFieldLayout>();
  std::vector<TVpType*> chain;
  for (TVpType* t = ScriptClass; t && t->IsScriptClass; t = t->Parent) chain.push_back(t);
  recordsBeingLaidOut.push_back(ScriptClass);
  struct TDone {
    ~TDone() { recordsBeingLaidOut.pop_back(); }
  } done;
  std::int32_t depth = 0;
  for (auto t = chain.rbegin(); t != chain.rend(); ++t, ++depth)
    for (TIdentObject* member : (*t)->Members.Items()) {
      if (member->Kind != ikField) continue;
      const TFieldStore store = FieldStoreOf(member);
      const bool own = store == TFieldStore::Record &&
                       std::find(recordsBeingLaidOut.begin(), recordsBeingLaidOut.end(), member->DataType) !=
                           recordsBeingLaidOut.end();
      layout->Fields.push_back({member, store, depth, own ? Variant() : defaultOf(member, ScriptClass->Compiler)});
    }
  if (ScriptClass->IsRecord) {
    std::vector<Variant> fields;
    for (const TFieldLayout::Entry& e : layout->Fields) fields.push_back(e.Default);
    layout->EmptyRecord = Variant::ofFields(ScriptClass, std::move(fields));
  }
  ScriptClass->FieldLayout = std::move(layout);
  return *ScriptClass->FieldLayout;
}

std::int32_t TFieldLayout::SlotOf(const TIdentObject* Member) const {
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (Fields[i].Member == Member) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TFieldLayout::SlotNamed(std::string_view Name) const {
  const std::string lower = LowerName(Name);
  std::int32_t found = -1;
  for (std::size_t i = 0; i < Fields.size(); ++i)
    if (NameFoldsTo(Fields[i].Member->Name, lower) && (found < 0 || Fields[i].Depth > Fields[found].Depth))
      found = static_cast<std::int32_t>(i);
  return found;
}

// --- records -----------------------------------------------------------------

namespace {

// What FindField answers for a declared field held in a slot: an object that
// reads and writes the field where it lives.
class TFieldStandIn final : public TIdentObject {
 public:
  TFieldStandIn(TVpClassData* AData, std::size_t ASlot, const TIdentObject* Member)
      : TIdentObject(nullptr), data_(AData), slot_(ASlot) {
    Name = Member->Name;
    Hash = Member->Hash;
    DataType = Member->DataType;
    Kind = ikVariable;
  }
  void GetValue(Variant& Result) override { data_->GetField(slot_, Result); }
  void SetValue(const Variant& AValue) override { data_->SetField(slot_, AValue); }

 private:
  TVpClassData* data_;
  std::size_t slot_;
};

}  // namespace

struct TVpClassData::TExtras {
  // A record of another object: that object and the compiler.
  TObject* Instance = nullptr;
  TVpCompiler* Compiler = nullptr;
  std::vector<Variant> Slots;  // the slots, when they do not fit inside the object
  std::vector<std::unique_ptr<TIdentObject>> Named;
  TIdentTable NamedTable;
  std::vector<std::pair<std::size_t, std::unique_ptr<TIdentObject>>> StandIns;
};

TVpClassData::TVpClassData(TVpType* AScriptClass, std::uint32_t InlineSlots, bool OwnInstance, TObjectMemory Memory)
    : TObject(Memory),
      ScriptClass(AScriptClass),
      inlineCount_(static_cast<std::uint16_t>(InlineSlots)),
      ownInstance_(OwnInstance) {}

TVpClassData::~TVpClassData() {
  // A record Free has already dropped (the usual end of a script object) has
  // nothing left to drop.
  if (slotCount_ || extras_) dropFields();
  if (Linked()) Unlink();
}

TNativeClassData::TNativeClassData(TVpCompiler* ACompiler, TVpType* AScriptClass, TObject* AInstance)
    : TVpClassData(AScriptClass, 0, false) {
  extras().Instance = AInstance;
  extras().Compiler = ACompiler;
}

TVpClassData::TExtras& TVpClassData::extras() {
  if (!extras_) extras_ = std::make_unique<TExtras>();
  return *extras_;
}

TObject* TVpClassData::Instance() const { return ownInstance_ ? const_cast<TVpClassData*>(this) : extras_->Instance; }

TVpCompiler* TVpClassData::Compiler() const {
  if (!ownInstance_) return extras_->Compiler;
  return ScriptClass ? ScriptClass->Compiler : nullptr;
}

Variant* TVpClassData::grownSlots() const { return extras_->Slots.data(); }

void TVpClassData::SetField(std::size_t Slot, const Variant& AValue) {
  StoreField(layout()->Fields[Slot], slots()[Slot], AValue);
}

void TVpClassData::AddField(TIdentObject* Ident) {
  TExtras& e = extras();
  e.Named.emplace_back(Ident);
  e.NamedTable.Add(Ident);
}

TIdentObject* TVpClassData::FindField(std::string_view Name) {
  if (const TFieldLayout* fields = Layout()) {
    const std::int32_t found = fields->SlotNamed(Name);
    if (found >= 0) {
      const auto slot = static_cast<std::size_t>(found);
      TExtras& e = extras();
      for (const auto& [at, standIn] : e.StandIns)
        if (at == slot) return standIn.get();
      e.StandIns.emplace_back(slot, std::make_unique<TFieldStandIn>(this, slot, fields->Fields[slot].Member));
      return e.StandIns.back().second.get();
    }
  }
  return extras_ ? extras_->NamedTable.Find(Name) : nullptr;
}

void TVpClassData::takeLayout(const TFieldLayout* Old) {
  const TFieldLayout* now = ScriptClass ? &FieldLayoutOf(ScriptClass) : nullptr;
  if (now == Old) return;
  if (!now) return dropFields();
  // The new slots: a field the record already held keeps its value, any
  // other starts afresh.
  std::vector<Variant> values(now->Fields.size());
  for (std::size_t i = 0; i < now->Fields.size(); ++i) {
    const std::int32_t before = Old ? Old->SlotOf(now->Fields[i].Member) : -1;
    values[i] = before >= 0 ? std::move(slots()[before]) : now->Fields[i].Default;
  }
  // The stand-ins name slots of the old layout.
  if (extras_) extras_->StandIns.clear();
  releaseSlots();
  slotCount_ = static_cast<std::uint32_t>(values.size());
  if (slotCount_ <= inlineCount_) {
    Variant* inline_ = slots();
    for (std::size_t i = 0; i < values.size(); ++i) new (&inline_[i]) Variant(std::move(values[i]));
  } else {
    extras().Slots = std::move(values);
  }
}

void TVpClassData::releaseSlots() noexcept {
  if (slotCount_ <= inlineCount_) {
    Variant* inline_ = slots();
    for (std::uint32_t i = 0; i < slotCount_; ++i) inline_[i].~Variant();
  } else {
    extras_->Slots.clear();
  }
  slotCount_ = 0;
}

void TVpClassData::dropFields() noexcept {
  releaseSlots();
  if (!extras_) return;
  extras_->StandIns.clear();
  extras_->NamedTable.Clear();
  extras_->Named.clear();
}

// --- objects that are their own records --------------------------------------

TScriptObject* TScriptObject::New(TVpType* AType) {
  const std::size_t fields = FieldLayoutOf(AType).Fields.size();
  // A class with more fields than a record counts inline keeps them apart.
  const std::size_t slots = fields <= UINT16_MAX ? fields : 0;
  // From the object pool: no allocator header and no rounding up, objects made
  // together lie together, and a reference to one is checked without the
  // registry's lock and search.
  const std::size_t bytes = sizeof(TScriptObject) + slots * sizeof(Variant);
  const bool pooled = bytes <= LiveObjects::kPoolLargest;
  void* block = pooled ? LiveObjects::TakePooled(bytes) : ::operator new(bytes);
  // Placement-made: its own operator delete frees the block if the layout fails.
  std::unique_ptr<TScriptObject> object(new (block) TScriptObject(
      AType, static_cast<std::uint32_t>(slots), pooled ? TObjectMemory::Pooled : TObjectMemory::Allocated));
  const TFieldLayout& layout = *AType->FieldLayout;
  if (slots != fields) {
    object->takeLayout(nullptr);
    return object.release();
  }
  // Every field in its inline slot: each starts at its default, counted as it
  // is made so a failure frees the ones made.
  Variant* inline_ = object->slots();
  for (std::size_t i = 0; i < fields; ++i) {
    new (&inline_[i]) Variant(layout.Fields[i].Default);
    object->slotCount_ = static_cast<std::uint32_t>(i + 1);
  }
  return object.release();
}

void TScriptObject::operator delete(TScriptObject* Object, std::destroying_delete_t) noexcept {
  const std::size_t bytes = sizeof(TScriptObject) + Object->inlineCount_ * sizeof(Variant);
  Object->~TScriptObject();
  if (bytes <= LiveObjects::kPoolLargest) LiveObjects::GivePooled(Object, bytes);
  else ::operator delete(Object, bytes);
}
