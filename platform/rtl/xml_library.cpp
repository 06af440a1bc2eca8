#include "platform/rtl/xml_library.h"

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/xml_codepage_decoders.h"

namespace {

constexpr const char* kXmlLibrary = "libxml2.so.2";

}  // namespace

const TXmlApi& Xml() {
  const TXmlApi& api = RuntimeApi<TXmlApi, Exception>(kXmlLibrary);
  // Stored documents that declare the Russian code pages read from the first use on.
  RegisterXmlCodePageDecoders(api);
  return api;
}

// xmlFree is a variable of the library holding its deallocator: the table
// holds its address.
void XmlFree(void* Block) { (*Xml().xmlFree)(Block); }
