// Parses arbitrary text as JSON; whatever parses must write out and parse back
// to the same text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/json/json_data.h"
#include "platform/json/json_parser.h"
#include "platform/rtl/sysutils_exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TJSONData> parsed;
  try {
    parsed.reset(GetJSON(text));
  } catch (const Exception&) {
    return 0;
  }
  if (!parsed) return 0;
  const std::string written = parsed->AsJSON();
  std::unique_ptr<TJSONData> again(GetJSON(written));
  if (!again || again->AsJSON() != written) std::abort();
  return 0;
}
