// Object references as scripts hold them: the object's address in an Int64
// value, nil as 0 or an unassigned value; any other value is converted.
#pragma once

#include <cstdint>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

inline std::int64_t RefValue(const Variant& Ref) {
  return Ref.type() == varInt64 ? Ref.rawInt() : Ref.isEmpty() ? 0 : Ref.toInt64();
}

// The live object Ref names, nullptr for nil; raises for a freed or made-up reference.
inline TObject* ResolveRef(const Variant& Ref) { return LiveObjects::Resolve(RefValue(Ref)); }
