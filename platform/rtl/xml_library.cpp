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

void XmlFree(void* Block) {
  // xmlFree is a variable of the library holding its deallocator.
  static xmlFreeFunc* const deallocator = [] {
    Xml();
    std::string problem;
    void* library = OpenRuntimeLibrary(kXmlLibrary, problem);
    auto* found = library ? static_cast<xmlFreeFunc*>(RuntimeLibrarySymbol(library, "xmlFree")) : nullptr;
    if (!found) throw Exception(std::string("The library ") + kXmlLibrary + " has no xmlFree");
    return found;
  }();
  (*deallocator)(Block);
}
