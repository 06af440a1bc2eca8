/*
 * Reads and writes members reached through an operand: published and registered native properties,
 * fields of script objects and records, script properties and late-bound calls. For an object's
 * member, a node takes its operand's value as a reference, resolves that to a live object and
 * passes the work to an accessor, a field slot or a script routine. Record members work on the
 * value itself, so a write needs the place where the record is kept. Nodes remember what they
 * learnt on earlier runs, such as whether the operand is read in place and which class and slot a
 * field was found in, and test that against the present operand or object before using it. Script
 * properties sit on top and hand over to the object field or record field code when their
 * specifier is a field.
 */
#include "core/member_nodes.h"

#include <typeinfo>

#include "core/binding.h"
#include "core/call_nodes.h"
#include "core/dispatch.h"
#include "core/object_ref.h"
#include "core/routines.h"
#include "core/run_state.h"
#include "core/specialisations.h"
#include "core/value_objects.h"
#include "platform/classes/component.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Fills Args with the index values of an indexed property, then the written value.
void fillIndices(Variant& Args, const std::vector<TIdentObject*>& Indices, const Variant* Value) {
  // Indices run left to right and land at 0 to n - 1, with a written value at n. Callers size the
  // array by its last position: two indices need 1 for a read and 2 for a write.
  const int n = static_cast<int>(Indices.size());
  for (int i = 0; i < n; ++i) Args.put(i, Indices[static_cast<std::size_t>(i)]->Get());
  if (Value) Args.put(n, *Value);
}

// An object travels through script values as an Int64 reference, the type the quick ways in
// Instance and pooledSlot test for.
Variant refOf(const TObject* o) { return Variant(static_cast<long long>(LiveObjects::RefOf(o))); }

}  // namespace

// The result is either the operand's own Value or Scratch, so Scratch has to outlive every use of
// it. Whether the operand is read in place is worked out again only when Operand points to another
// node.
const Variant& TMemberExpression::OperandValue(Variant& Scratch) {
  if (operandKnown_ != Operand) {
    operandKnown_ = Operand;
    operandPlain_ = HoldsPlainValue(Operand);
  }
  if (operandPlain_) return Operand->Value;
  Operand->GetValue(Scratch);
  return Scratch;
}

namespace {

// With AllowNil the null goes on to the caller, which is how the registered properties hand a nil
// object to their accessors; otherwise it raises here.
TObject* nonNil(TObject* object, bool AllowNil) {
  if (!object && !AllowNil) throw EAccessViolation("Access violation: the object is nil");
  return object;
}

}  // namespace

// The quick way needs operandKnown_ to match, so the first run takes the general way below, where
// OperandValue learns whether the operand is plain.
TObject* TMemberExpression::Instance(bool AllowNil) {
  // An object a variable holds, the usual operand, is resolved where it lives.
  if (operandKnown_ == Operand && operandPlain_ && Operand->Value.type() == varInt64) [[likely]]
    return nonNil(LiveObjects::Resolve(Operand->Value.rawInt()), AllowNil);
  Variant scratch;
  return nonNil(ResolveRef(OperandValue(scratch)), AllowNil);
}

// --- published properties ---------------------------------------------------

void TClassPropObject::GetValue(Variant& Result) {
  TObject* object = Instance();
  switch (PropInfo->PropType->Kind) {
    case tkMethod: {
      const TMethod m = GetMethodProp(object, PropInfo);
      // Result has room for one reference only, so the whole code and data pair is left in
      // MethodScratch, where the next event read through this path replaces it.
      Compiler->MethodScratch = m;
      // A script handler reads as its routine; a native one as its object.
      auto* bridge = dynamic_cast<TVpEventHandler*>(m.Data);
      // Code decides whether there is a handler: without it the event reads as 0, whatever Data
      // holds.
      Result = !m.Code ? Variant(0) : bridge ? refOf(bridge->Proc) : refOf(m.Data);
      return;
    }
    case tkBool: Result = Variant(GetOrdProp(object, PropInfo) != 0); return;
    case tkInteger:
    case tkInt64: {
      // What GetPropValue gives for an integer, read from the accessor
      // straight away and narrowed below as any ordinal is.
      const Variant got = PropInfo->Get(object);
      const VarType type = got.type();
      const std::int64_t n = type == varInteger || type == varInt64 ? got.rawInt() : got.toInt64();
      // A value that fits 32 bits becomes an Integer whatever type the accessor gave: 5 held as
      // Int64 reads as Integer 5, while 3000000000 stays Int64. Quick paths that test for
      // varInteger, such as TConditionTest, depend on this.
      if (n >= INT32_MIN && n <= INT32_MAX) Result = Variant(static_cast<int>(n));
      else Result = Variant(static_cast<long long>(n));
      return;
    }
    default: break;
  }
  Result = GetPropValue(object, PropInfo);
  // The remaining kinds get the same narrowing, so an ordinal's type does not depend on which
  // branch read it.
  if (Result.type() == varInt64 && Result.rawInt() >= INT32_MIN && Result.rawInt() <= INT32_MAX)
    Result = Variant(static_cast<int>(Result.rawInt()));
}

void TClassPropObject::SetValue(const Variant& AValue) {
  TObject* object = Instance();
  switch (PropInfo->PropType->Kind) {
    // The value is a reference, not a pointer, and has to be resolved before the property can
    // store it.
    case tkClass: SetObjectProp(object, PropInfo, LiveObjects::Resolve(AValue.toInt64())); return;
    case tkMethod: {
      // Only nil can be stored as a value; routines go through the event assignment.
      if (AValue.isEmpty() || AValue.toInt64() == 0) SetMethodProp(object, PropInfo, TMethod{});
      return;
    }
    default: SetPropValue(object, PropInfo, AValue);
  }
}

TMethod TClassPropObject::GetMethod() { return GetMethodProp(Instance(), PropInfo); }

void TClassPropObject::SetMethod(const TMethod& AMethod) { SetMethodProp(Instance(), PropInfo, AMethod); }

void TClassSetProp::GetValue(Variant& Result) {
  // Bit e of the ordinal stands for element e, so ordinal 5 (binary 101) reads as the set of 0 and
  // 2.
  const auto ordinal = static_cast<std::uint32_t>(GetOrdProp(Instance(), PropInfo));
  SetBits bits;
  for (unsigned e = 0; e < 32; ++e)
    if (ordinal & (1u << e)) bits.include(e);
  Result = Variant(bits);
}

void TClassSetProp::SetValue(const Variant& AValue) {
  // The reverse of the read: the set of 0 and 2 is stored as 1 + 4 = 5. The ordinal has bits for
  // elements 0 to 31 only.
  const SetBits bits = AValue.toSet();
  std::uint32_t ordinal = 0;
  for (unsigned e = 0; e < 32; ++e)
    if (bits.has(e)) ordinal |= 1u << e;
  SetOrdProp(Instance(), PropInfo, ordinal);
}

// --- registered native properties --------------------------------------------

void TClassCallProp::GetValue(Variant& Result) {
  if (!Typed.Reader) return read(Result);
  // Operand->Value is taken without evaluating Operand, so a typed reader belongs only on an
  // operand whose value is held in place. ReadMet is tried first; when it declines, ReadGeneral
  // gets read() as its way to the ordinary getter.
  const Variant& ref = Operand->Value;
  if (!Typed.ReadMet(ref, Result)) Typed.ReadGeneral(ref, Result, [this](Variant& R) { read(R); });
}

void TClassCallProp::read(Variant& Result) {
  TObject* object = Instance(true);
  if (Prop->Getter) Result = Prop->Getter(object);
  else Result.clear();
}

void TClassCallProp::SetValue(const Variant& AValue) {
  // The operand is evaluated even when the property has no setter, so its side effects still
  // happen; the value is then ignored.
  TObject* object = Instance(true);
  if (Prop->Setter) Prop->Setter(object, AValue);
}

void TNativeRead::GetValue(Variant& Result) {
  // As in TClassCallProp, the operand's held value is used directly, but the fallback is the
  // wrapped call node.
  const Variant& ref = Operand->Value;
  if (!Typed.ReadMet(ref, Result)) Typed.ReadGeneral(ref, Result, [this](Variant& R) { Call->GetValue(R); });
}

void TIndexedPropCaller::GetValue(Variant& Result) {
  if (Prop->ReadAt && Indices.size() == 1) return readAt(Result);
  TArgArray::Lease lease(readArgs_, static_cast<int>(Indices.size()) - 1);
  // The indices are evaluated before the object, so side effects in an index expression come
  // first; readAt and SetValue keep the same order.
  fillIndices(lease.Array(), Indices, nullptr);
  TObject* object = Instance(true);
  Result = Prop->Getter ? Prop->Getter(object, lease.Array()) : Variant();
}

void TIndexedPropCaller::readAt(Variant& Result) {
  // The index is evaluated once, before the object, as the general way does.
  const Variant index = Indices[0]->Get();
  // Only an index that is already an Integer goes straight to ReadAt; any other type, or
  // specialisations switched off, takes the getter with an argument array.
  if (index.type() == varInteger && SpecialisationsOn()) [[likely]]
    return Prop->ReadAt(Instance(true), static_cast<std::int32_t>(index.rawInt()), Result);
  // The index computed above is put in directly, because fillIndices would evaluate its expression
  // a second time.
  TArgArray::Lease lease(readArgs_, 0);
  lease.Array().put(0, index);
  TObject* object = Instance(true);
  Result = Prop->Getter ? Prop->Getter(object, lease.Array()) : Variant();
}

void TIndexedPropCaller::SetValue(const Variant& AValue) {
  TArgArray::Lease lease(writeArgs_, static_cast<int>(Indices.size()));
  fillIndices(lease.Array(), Indices, &AValue);
  TObject* object = Instance(true);
  if (Prop->Setter) Prop->Setter(object, lease.Array());
}

// --- script members ----------------------------------------------------------

void TFindComponent::GetValue(Variant& Result) { Result = refOf(TRunState::FindOwnedComponent(Instance(), Name)); }

TVpClassData* TFindClassVar::record(const Variant& Ref, std::size_t& Slot) {
  const std::int64_t ref = RefValue(Ref);
  // The remembered record serves only while the reference is the same and the class data change
  // count still agrees; otherwise findRecord looks it up again.
  TVpClassData* data = met_.Holds(ref, Compiler->ClassDataChanges()) ? met_.Found() : findRecord(ref);
  const TFieldLayout& layout = *data->Layout();
  const auto known = static_cast<std::size_t>(slot_);
  // A remembered slot is checked against this object's own layout, since another class may keep
  // the field elsewhere or lack it. With slot 2 remembered and a layout of two fields, 2 < 2 fails
  // and slotIn searches.
  Slot = slot_ >= 0 && known < layout.Fields.size() && layout.Fields[known].Member == Field ? known : slotIn(data);
  // This comes after the slot is settled because pooledSlot applies slot_ to later objects of the
  // class remembered here.
  meetClass(data, Slot);
  return data;
}

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void raiseNoField(const TObject* Object, const TIdentObject* Field) {
  if (!Object) throw EAccessViolation("Access violation: the object is nil");
  throw EInvalidCast("Invalid type cast: " + Object->ClassName() + " has no field " + Field->Name);
}

}  // namespace

TVpClassData* TFindClassVar::findRecord(std::int64_t Ref) {
  // The stamp is taken before the lookup and handed to Meet with the result, which ties the
  // remembered record to the count as it stood beforehand.
  const auto before = met_.Stamp(Compiler->ClassDataChanges());
  TObject* object = LiveObjects::Resolve(Ref);
  if (!object) raiseNoField(object, Field);
  TVpClassData* data = Compiler->FindLiveClassData(object);
  if (!data || !data->Layout()) raiseNoField(object, Field);
  return met_.Meet(Ref, before, data);
}

std::size_t TFindClassVar::slotIn(TVpClassData* Data) {
  slot_ = Data->Layout()->SlotOf(Field);
  if (slot_ < 0) raiseNoField(Data->Instance(), Field);
  return static_cast<std::size_t>(slot_);
}

Variant* TFindClassVar::pooledSlot(const Variant& Ref) const {
  // Null here means "take the long way", not an error. The test of metClass_ also matters for
  // dropped records: their class is null and would otherwise equal a metClass_ that is not set.
  if (Ref.type() != varInt64 || !metClass_) return nullptr;
  // The pool holds script objects only; the class decides the slot, and a
  // class no longer changes once it has objects. A record that was dropped
  // (its object freed of its fields) has no class.
  TObject* object = LiveObjects::PooledLive(static_cast<std::uintptr_t>(Ref.rawInt()));
  // The exact type is compared because the static_cast below does no checking of its own.
  if (!object || typeid(*object) != typeid(TScriptObject)) return nullptr;
  auto* own = static_cast<TScriptObject*>(object);
  return own->ScriptClass == metClass_ ? &own->HeldField(static_cast<std::size_t>(slot_)) : nullptr;
}

void TFindClassVar::meetClass(TVpClassData* Data, std::size_t Slot) {
  // Cleared first, so that a record of any other type leaves the quick way switched off. One class
  // is remembered at a time: objects of two classes met in turn go through record() on each
  // change.
  metClass_ = nullptr;
  if (typeid(*Data) != typeid(TScriptObject)) return;
  metClass_ = Data->ScriptClass;
  metStoresAny_ = Data->Layout()->Fields[Slot].Store == TFieldStore::Any;
}

// The pointer leads into the object's own storage and outlives scratch, which holds at most the
// reference. Writing through it bypasses SetField, so the caller has to respect the field's
// declared store.
Variant* TFindClassVar::FieldSlot() {
  Variant scratch;
  const Variant& ref = OperandValue(scratch);
  if (Variant* value = pooledSlot(ref)) return value;
  std::size_t slot;
  TVpClassData* data = record(ref, slot);
  return &data->HeldField(slot);
}

void TFindClassVar::GetValue(Variant& Result) {
  Variant scratch;
  const Variant& ref = OperandValue(scratch);
  if (const Variant* value = pooledSlot(ref)) {
    Result = *value;
    return;
  }
  std::size_t slot;
  TVpClassData* data = record(ref, slot);
  Result = data->HeldField(slot);
}

void TFindClassVar::SetValue(const Variant& AValue) {
  Variant scratch;
  const Variant& ref = OperandValue(scratch);
  // The direct store is allowed only for a field that takes any value as it is; the others need
  // SetField. The flag belongs to metClass_, and pooledSlot confirms that the object is of that
  // class.
  if (metStoresAny_)
    if (Variant* value = pooledSlot(ref)) {
      *value = AValue;
      return;
    }
  std::size_t slot;
  TVpClassData* data = record(ref, slot);
  data->SetField(slot, AValue);
}

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void raiseNoRecord(const TIdentObject* Field) {
  throw EInvalidCast("Invalid type cast: the value is not a record with the field " + Field->Name);
}

// The layout entry of a record type's field; its slot in Slot.
const TFieldLayout::Entry& recordEntry(const TIdentObject* Field, std::size_t& Slot) {
  // The slot comes from the type that declares the field, not from the value at hand, so callers
  // still compare it with the number of fields the value really has.
  const TFieldLayout& layout = FieldLayoutOf(Field->OwnerClass());
  const std::int32_t slot = layout.SlotOf(Field);
  if (slot < 0) raiseNoRecord(Field);
  Slot = static_cast<std::size_t>(slot);
  return layout.Fields[Slot];
}

// Field Slot of the record at Place, made writable for this one holder (an
// unassigned record becomes the empty one); raises for a value that is no
// record.
Variant& ownField(Variant& Place, const TIdentObject* Field, std::size_t Slot) {
  // The empty value has to be replaced first, as the test for a record on the next line would
  // reject it.
  if (Place.isEmpty()) Place = TScriptRecord::Empty(Field->OwnerClass());
  if (!Place.isFields() || Slot >= Place.fields().size()) raiseNoRecord(Field);
  return Place.ownFields()[Slot];
}

}  // namespace

void TScriptRecordField::Read(const Variant& Record, const TIdentObject* Field, Variant& Result) {
  std::size_t slot;
  const TFieldLayout::Entry& declared = recordEntry(Field, slot);
  // An unassigned record reads as the field's declared default, and reading does not create the
  // record.
  if (Record.isEmpty()) {
    Result = declared.Default;
    return;
  }
  const std::span<const Variant> fields = Record.fields();
  if (slot >= fields.size()) raiseNoRecord(Field);
  Result = fields[slot];
}

void TScriptRecordField::Write(TIdentObject* Designator, const TIdentObject* Field, const Variant& AValue) {
  Variant scratch;
  // A designator without a place is computed into scratch instead; the write then passes the same
  // checks and conversion but changes only that temporary.
  Variant* place = Designator->WritePlace();
  if (!place) {
    Designator->GetValue(scratch);
    place = &scratch;
  }
  std::size_t slot;
  const TFieldLayout::Entry& declared = recordEntry(Field, slot);
  StoreField(declared, ownField(*place, Field, slot), AValue);
}

void TScriptRecordField::GetValue(Variant& Result) {
  Variant scratch;
  Read(OperandValue(scratch), Field, Result);
}

void TScriptRecordField::SetValue(const Variant& AValue) { Write(Operand, Field, AValue); }

Variant* TScriptRecordField::WritePlace() {
  // Places are found from the outermost record inwards: for A.B.C, C asks B, which asks A, and
  // each level makes its field writable before handing it on. One level without a place makes the
  // whole chain null.
  Variant* place = Operand->WritePlace();
  if (!place) return nullptr;
  std::size_t slot;
  recordEntry(Field, slot);
  return &ownField(*place, Field, slot);
}

namespace {

// The record of Object and the slot of a script property's field specifier.
TVpClassData* specifiedField(TRunState* c, TObject* object, TIdentObject* spec, std::size_t& Slot) {
  TVpClassData* data = c->FindClassData(object);
  // Missing class data, a missing layout and an unknown field all end as -1 and raise the same
  // error.
  const std::int32_t slot = data && data->Layout() ? data->Layout()->SlotOf(spec) : -1;
  if (slot < 0) throw EInvalidCast("Invalid type cast: " + object->ClassName() + " has no field " + spec->Name);
  Slot = static_cast<std::size_t>(slot);
  return data;
}

}  // namespace

namespace {

bool ofRecord(const TScriptProp* Prop) { return Prop->OwnerClass() && Prop->OwnerClass()->IsRecord; }

}  // namespace

void TClassProperty::GetValue(Variant& Result) {
  // Without a read specifier the property reads as empty and the operand is not evaluated at all.
  TIdentObject* spec = ScriptProp->ReadSpec;
  if (!spec) {
    Result.clear();
    return;
  }
  if (ofRecord(ScriptProp)) {
    // A record's reader gets the record as its Self; what it changes there is
    // not kept.
    Variant record;
    Operand->GetValue(record);
    if (spec->Kind == ikField) return TScriptRecordField::Read(record, spec, Result);
    return RunMethod(static_cast<TVpCustomProc*>(spec), record, nullptr, Result);
  }
  // The prepared field node is used only while it names the current specifier. The qualified call
  // skips virtual dispatch.
  if (FieldRead && FieldRead->Field == spec) return FieldRead->TFindClassVar::GetValue(Result);
  TObject* object = Instance();
  std::size_t slot;
  switch (spec->Kind) {
    case ikField: specifiedField(Compiler, object, spec, slot)->GetField(slot, Result); return;
    case ikComponentField: Result = refOf(TRunState::FindOwnedComponent(object, spec->Name)); return;
    // Any other kind has to be a routine, since the cast is unchecked. It runs with the object's
    // reference as its Self.
    default: RunMethod(static_cast<TVpCustomProc*>(spec), refOf(object), nullptr, Result);
  }
}

void TClassProperty::SetValue(const Variant& AValue) {
  TIdentObject* spec = ScriptProp->WriteSpec;
  if (!spec) return;
  if (ofRecord(ScriptProp)) {
    if (spec->Kind == ikField) return TScriptRecordField::Write(Operand, spec, AValue);
    // The writer changes the record through its Self, which goes back to
    // where the record is kept.
    Variant record, dropped;
    Operand->GetValue(record);
    // The last argument receives the changed Self. For a computed operand the record is thus read
    // once and stored once, each through the operand's own node.
    RunMethod(static_cast<TVpCustomProc*>(spec), record, &AValue, dropped, &record);
    return Operand->SetValue(record);
  }
  if (FieldWrite && FieldWrite->Field == spec) return FieldWrite->TFindClassVar::SetValue(AValue);
  TObject* object = Instance();
  std::size_t slot;
  if (spec->Kind == ikField) return specifiedField(Compiler, object, spec, slot)->SetField(slot, AValue);
  Variant dropped;
  RunMethod(static_cast<TVpCustomProc*>(spec), refOf(object), &AValue, dropped);
}

// --- record fields -----------------------------------------------------------

void TRecFieldObject::GetValue(Variant& Result) {
  // The getter is given the record's expression node, not its value, and decides itself how to
  // evaluate it.
  if (Field->Getter) Result = Field->Getter(RecordExpr);
  else Result.clear();
}

void TRecFieldObject::SetValue(const Variant& AValue) {
  if (Field->Setter) Field->Setter(RecordExpr, AValue);
}

// --- automation --------------------------------------------------------------

void TDispExpression::GetValue(Variant& Result) {
  std::vector<Variant> args;
  args.reserve(Args.size());
  // Arguments are evaluated in order, before the operand that supplies the dispatch object.
  for (TIdentObject* a : Args) args.push_back(a->Get());
  Result = DispatchCall(Operand->Get(), Operand->Name, Name, std::move(args), false);
}

void TDispExpression::SetValue(const Variant& AValue) {
  std::vector<Variant> args;
  args.reserve(Args.size() + 1);
  for (TIdentObject* a : Args) args.push_back(a->Get());
  // The written value follows the arguments: with arguments 1 and 2 and the value 5, the call
  // carries 1, 2, 5. The final true marks a write, where GetValue passes false.
  args.push_back(AValue);
  DispatchCall(Operand->Get(), Operand->Name, Name, std::move(args), true);
}
