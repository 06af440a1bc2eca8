/*
 * Resolves script arguments that stand for class descriptors or script entities through the
 * live-object registry, and raises the errors for unusable instances.
 */
#include "bindings/classlib/wrapper_args.h"

#include "core/type_descriptors.h"

void RaiseWrongInstance(const TObject* Instance, TClass Wanted) {
  if (!Instance) throw EAccessViolation("Access violation: the object is nil");
  throw EInvalidCast("Invalid type cast: " + Instance->ClassName() + " is not a " + Wanted->name);
}

TVpType* ConstructedType(const Variant& Value) {
  auto* type = dynamic_cast<TVpType*>(LiveObjects::Resolve(Value.toInt64()));
  if (!type) throw EInvalidCast("Invalid type cast: no class is being constructed");
  return type;
}

// Refuses a type without a native class or published information before HasConstructor runs, so
// that callback gets a valid reference.
const TPublishedInfo& ConstructedClassInfo(const Variant& Value, bool HasConstructor(const TPublishedInfo&),
                                           const char* Kind) {
  TVpType* type = ConstructedType(Value);
  TClass cls = type->NativeClass;
  if (!cls || !cls->published || !HasConstructor(*cls->published))
    throw EInvalidCast("Invalid type cast: " + type->Name + " is not a " + Kind + " class");
  return *cls->published;
}

Variant PointerValue(const Variant& Value) {
  if (!Value.isNumeric()) return Value;
  const std::int64_t raw = Value.toInt64();
  // Only a registered object is looked at: a plain address is never dereferenced.
  const auto* obj = reinterpret_cast<const TObject*>(static_cast<std::intptr_t>(raw));
  // Zero, and a live object that is not a TIdentObject, fall through and come back as the number
  // itself.
  if (raw != 0 && LiveObjects::IsLive(obj))
    if (auto* ident = dynamic_cast<TIdentObject*>(const_cast<TObject*>(obj))) return ident->Get();
  return Value;
}

// A non-numeric argument gives 0 here, whereas PointerValue hands it back unchanged.
std::int64_t PointerArg(const Variant& Value) {
  if (!Value.isNumeric()) return 0;
  return PointerValue(Value).toInt64();
}
