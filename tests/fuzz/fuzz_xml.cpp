// Reads arbitrary bytes as an XML document and walks every node it gives,
// reading each one's text, so that nodes made on first reach are all made.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/streams.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/xml/dom.h"
#include "platform/xml/xml_read.h"

namespace {
std::size_t walk(TDOMNode* Node, int Depth) {
  std::size_t seen = 1 + Node->TextContent().size() % 2;
  if (Depth > 256) return seen;
  for (TDOMNode* child = Node->FirstChild(); child; child = child->NextSibling()) seen += walk(child, Depth + 1);
  return seen;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TXMLDocument* doc = nullptr;
  try {
    ReadXMLFile(doc, &stream);
  } catch (const Exception&) {
    delete doc;
    return 0;
  }
  std::unique_ptr<TXMLDocument> owned(doc);
  if (owned) walk(owned.get(), 0);
  return 0;
}
