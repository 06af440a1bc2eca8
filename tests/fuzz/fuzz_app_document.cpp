// Feeds arbitrary bytes to both readers of the application document and reads
// them as a module's form file too (root Object, its class name and text):
// every input either reads or raises an exception of the platform.
#include <cstdint>
#include <string>

#include "project/app_document.h"
#include "project/xml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    ReadRunDocument(text, "fuzz.lm9");
  } catch (const Exception&) {
  }
  try {
    ReadProjectDocument(text, "fuzz.lm9");
  } catch (const Exception&) {
  }
  try {
    const TXmlDocument form = TXmlDocument::Parse(text, "fuzz.md");
    if (form.Root().Name() == "Object") (void)(form.Root().Attribute("ClassName").size() + form.Root().Text().size());
  } catch (const Exception&) {
  }
  return 0;
}
