// Reads arbitrary text as a translation catalogue: no entry may lose its
// identifiers' bounds, and comparing an entry's placeholders must end for any
// text (both come from files a user puts beside the programs).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gui/resource_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const TPoEntry& entry : ReadPoCatalogue(text)) {
    for (const std::string& identifier : entry.Identifiers)
      if (identifier.size() > size) std::abort();
    if (entry.Original.size() > size || entry.Translation.size() > size) std::abort();
    SamePlaceholders(entry.Original, entry.Translation);
  }
  return 0;
}
