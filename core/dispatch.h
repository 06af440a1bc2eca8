// Late binding: the small dispatch interface a dispatch value's object offers.
// Scripts call members of such objects by name without the compiler knowing
// them. Nothing on this platform implements it yet; the calls keep the texts
// scripts see when a value is no dispatch object or a call fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

class TVpDispatch : public TObject {
 public:
  // Invoke flags.
  static constexpr std::int32_t DispatchMethod = 1, DispatchPropertyGet = 2, DispatchPropertyPut = 4;
  // The identifier of the member named Name (lower case); 0 on success, else a
  // failure code.
  virtual std::int32_t GetIDsOfNames(const std::string& Name, std::int32_t& DispId) = 0;
  // Args come last argument first; Result is nullptr for a put. 0 on success.
  virtual std::int32_t Invoke(std::int32_t DispId, std::int32_t Flags, const std::vector<Variant>& Args,
                              Variant* Result) = 0;
  // The text describing a failure code.
  virtual std::string ErrorText(std::int32_t Code) = 0;
};

// Calls member Name of the dispatch object Object holds: a read or call (Put
// false) with Args, or a write of the last of Args. Raises when Object is no
// dispatch object (ObjectName names it in the message) or the call fails.
Variant DispatchCall(const Variant& Object, const std::string& ObjectName, const std::string& Name,
                     std::vector<Variant> Args, bool Put);
