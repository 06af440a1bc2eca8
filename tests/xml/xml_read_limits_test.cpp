#include "platform/xml/xml_read_limits.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/local_server.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kSecret = "the secret text";

// Everything the document holds once read: its written form and the text
// content of the root with entity references followed as far as they lead.
std::string whatWasRead(xmlDoc* doc) {
  std::string out;
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemory(doc, &mem, &size);
  if (mem) out.assign(reinterpret_cast<const char*>(mem), std::size_t(size));
  xmlFree(mem);
  if (xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc))) {
    out += reinterpret_cast<const char*>(content);
    xmlFree(content);
  }
  return out;
}

// A document that names an outside file or an http address is read without
// loading it: either read with the reference left unresolved, or refused.
void expectNothingLoaded(const std::string& text) {
  SCOPED_TRACE(text);
  try {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(ReadXmlText(text, "t"), xmlFreeDoc);
    EXPECT_EQ(whatWasRead(doc.get()).find(kSecret), std::string::npos);
  } catch (const EXMLReadError& e) {
    EXPECT_EQ(e.Message.find(kSecret), std::string::npos);
  }
}

}  // namespace

TEST(XmlReadLimits, OutsideFilesAndAddressesAreNeverLoaded) {
  TTempFolder folder;
  folder.Write("secret.txt", kSecret);
  folder.Write("secret.dtd", "<!ENTITY s \"" + kSecret + "\">");
  const std::string file = folder.File("secret.txt");
  const std::string dtd = folder.File("secret.dtd");
  std::vector<std::string> addresses = {file, "file://" + file};
  TLocalServer server = TLocalServer::Http(folder.Path().string());
  if (server.Running()) addresses.push_back("http://127.0.0.1:" + std::to_string(server.Port()) + "/secret.txt");
  else std::printf("no local http server (python3): the http address is left out\n");
  for (const std::string& address : addresses) {
    expectNothingLoaded("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + address + "\">]><r>&x;</r>");
    expectNothingLoaded("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + address + "\">]><r a=\"&x;\"/>");
    expectNothingLoaded("<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + address + "\"> %p;]><r/>");
  }
  expectNothingLoaded("<!DOCTYPE r SYSTEM \"" + dtd + "\"><r>&s;</r>");
}

TEST(XmlReadLimits, NestedEntitiesAndMalformedTextAreRefusedWithThePlace) {
  const std::pair<std::string, std::string> refused[] = {
      {"<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><r>&b;</r>",
       "t: ошибка XML в строке 1, позиция 51: сущность b ссылается на другие сущности"},
      {"<r>\n  <a></b>\n</r>",
       "t: ошибка XML в строке 2, позиция 10: Opening and ending tag mismatch: a line 2 and b"},
      {"", "t: ошибка XML в строке 1, позиция 1: Document is empty"},
  };
  for (const auto& [text, message] : refused) {
    try {
      xmlFreeDoc(ReadXmlText(text, "t"));
      ADD_FAILURE() << text;
    } catch (const EXMLReadError& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
}

// Crowded tags are found in the text as libxml2 reads it, piece by piece: the
// place is the same however the text is cut, and "=" in comments, CDATA
// sections, processing instructions, quoted values and text count for no tag.
TEST(XmlReadLimits, CrowdedTagsAreFoundAcrossPieces) {
  const std::string many(1500, '=');
  const std::string fine = "<r><!-- " + many + " --><![CDATA[" + many + "]]><?p " + many + " ?><a b='>" + many +
                           "' c=\"" + many + "\"/>" + many + "</r>";
  std::string crowded = "<r>\n<!-- x -->\n  <a";
  for (int i = 0; i <= XmlMaxAttributes; ++i) crowded += " a" + std::to_string(i) + "='1'";
  crowded += "/></r>";
  const std::size_t lastEquals = crowded.rfind('=');
  const std::string place = "t: ошибка XML в строке 3, позиция " +
                            std::to_string(lastEquals - crowded.rfind('\n', lastEquals)) + ": у элемента больше " +
                            std::to_string(XmlMaxAttributes) + " атрибутов";
  for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(4000), std::size_t(1) << 20}) {
    SCOPED_TRACE(piece);
    auto reader = [piece](const std::string& Text) {
      return [&Text, piece, at = std::size_t(0)](char* Into, std::size_t Size) mutable {
        const std::size_t n = std::min({Size, piece, Text.size() - at});
        std::memcpy(Into, Text.data() + at, n);
        at += n;
        return n;
      };
    };
    try {
      xmlFreeDoc(ReadXmlPieces(reader(fine), "t"));
    } catch (const EXMLReadError& e) {
      ADD_FAILURE() << e.Message;
    }
    try {
      xmlFreeDoc(ReadXmlPieces(reader(crowded), "t"));
      ADD_FAILURE();
    } catch (const EXMLReadError& e) {
      EXPECT_EQ(e.Message, place);
    }
  }
}
