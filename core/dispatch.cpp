/*
 * Carries out a late-bound member call in three steps: the script value becomes a live object, the
 * member name becomes an id, and the id is invoked with the arguments. A nonzero code from either
 * interface call is raised with the object's own description of it.
 */
#include "core/dispatch.h"

#include <algorithm>
#include <cstdio>

#include "core/ident_object.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The cast to unsigned prints a negative code as its 32-bit pattern, so -1 gives FFFFFFFF; nine
// bytes hold eight digits and the terminator.
[[noreturn]] void raiseFailure(TVpDispatch* d, std::int32_t code, const std::string& name) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<std::uint32_t>(code));
  throw Exception("OLE error " + std::string(hex) + ": " + name + ": " + d->ErrorText(code));
}

}  // namespace

Variant DispatchCall(const Variant& Object, const std::string& ObjectName, const std::string& Name,
                     std::vector<Variant> Args, bool Put) {
  TVpDispatch* d = nullptr;
  if (Object.isInteger()) {
    // Any other value, an ordinary object's reference included, has no dispatch interface.
    auto* o = reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Object.toInt64()));
    // The liveness test must come first, because dynamic_cast reads the object behind the address.
    if (LiveObjects::IsLive(o)) d = dynamic_cast<TVpDispatch*>(o);
  }
  if (!d) throw Exception(LowerName(ObjectName) + " не содержит интерфейс IDispatch");
  const std::string member = LowerName(Name);
  std::int32_t id = 0;
  if (std::int32_t code = d->GetIDsOfNames(member, id)) raiseFailure(d, code, member);
  // Unassigned values and texts go as texts; the interface takes the last
  // argument first.
  for (Variant& a : Args)
    if (a.isEmpty() || a.isString()) a = Variant(a.toString());
  std::reverse(Args.begin(), Args.end());
  Variant result;
  // A put passes no result slot, so the call then returns a default Variant.
  const std::int32_t code =
      Put ? d->Invoke(id, TVpDispatch::DispatchPropertyPut, Args, nullptr)
          : d->Invoke(id, TVpDispatch::DispatchMethod | TVpDispatch::DispatchPropertyGet, Args, &result);
  if (code) raiseFailure(d, code, member);
  return result;
}
