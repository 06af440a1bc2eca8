#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <memory>

#include "platform/rtl/xml_codepage_decoders.h"
#include "platform/rtl/xml_library.h"

namespace {

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr Parse(const std::string& text, const char* encoding = nullptr) {
  return DocPtr(xmlReadMemory(text.data(), static_cast<int>(text.size()), "test.xml", encoding,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string RootText(xmlDoc* doc) {
  xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
  std::string result(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return result;
}

}  // namespace

TEST(XmlCodePageDecoders, EveryNameFindsOurDecoderWhateverItsCase) {
  RegisterXmlCodePageDecoders(Xml());
  RegisterXmlCodePageDecoders(Xml());  // a second call changes nothing
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case cases[] = {
      {"WINDOWS-1251", "\xCF\xF0\xE8\xE2\xE5\xF2"}, {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Windows1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},  {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},         {"WIN-1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Win1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},      {"ibm866", "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {"CP866", "\x8F\xE0\xA8\xA2\xA5\xE2"},        {"866", "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {"CSIBM866", "\x8F\xE0\xA8\xA2\xA5\xE2"},
  };
  for (const Case& c : cases) {
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(c.name);
    ASSERT_NE(handler, nullptr) << c.name;
    EXPECT_NE(handler->input, nullptr) << c.name << " is not ours";
    // A declared name must start with a letter; the others reach the decoder
    // when the caller names the encoding.
    DocPtr doc = std::isalpha(static_cast<unsigned char>(c.name[0]))
                     ? Parse(std::string("<?xml version=\"1.0\" encoding=\"") + c.name + "\"?><a>" + c.bytes + "</a>")
                     : Parse(std::string("<a>") + c.bytes + "</a>", c.name);
    ASSERT_NE(doc, nullptr) << c.name;
    EXPECT_EQ(RootText(doc.get()), "Привет") << c.name;
  }
}

TEST(XmlCodePageDecoders, LongDocumentsCrossBufferBoundaries) {
  RegisterXmlCodePageDecoders(Xml());
  // Box-drawing characters take three bytes in UTF-8, so the decoder fills its
  // output before its input runs out.
  const std::string body(20000, '\xC4');  // "─" in code page 866
  DocPtr doc = Parse("<?xml version=\"1.0\" encoding=\"CP866\"?><a>" + body + "</a>");
  ASSERT_NE(doc, nullptr);
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "─";
  EXPECT_EQ(RootText(doc.get()), expected);
}

TEST(XmlCodePageDecoders, UndefinedByteFailsTheDocument) {
  RegisterXmlCodePageDecoders(Xml());
  EXPECT_EQ(Parse("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>x\x98y</a>"), nullptr);
}

TEST(XmlCodePageDecoders, SavingWritesTheCodePageAndReferencesTheRest) {
  RegisterXmlCodePageDecoders(Xml());
  DocPtr doc = Parse("<?xml version=\"1.0\"?><a>Привет 漢</a>");
  ASSERT_NE(doc, nullptr);
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc.get(), &mem, &size, "Windows-1251");
  ASSERT_NE(mem, nullptr);
  const std::string saved(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size));
  xmlFree(mem);
  EXPECT_NE(saved.find("<a>\xCF\xF0\xE8\xE2\xE5\xF2 &#28450;</a>"), std::string::npos) << saved;
}
