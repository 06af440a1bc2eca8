// Feeds arbitrary bytes to the object-text parser and reader: every input either
// reads or raises an exception of the platform; a tree that reads prints as text
// that reads again to the same print.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/classes/component.h"
#include "platform/classes/object_text_parser.h"
#include "platform/classes/object_text_printer.h"
#include "platform/classes/object_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string printed = PrintObjectText(ParseObjectText(text));
    if (PrintObjectText(ParseObjectText(printed)) != printed) std::abort();
  } catch (const Exception&) {
  }
  TComponent root(nullptr);
  try {
    TObjectTextReader reader;
    reader.ReadRootComponent(text, &root);
  } catch (const Exception&) {
  }
  return 0;
}
