// The document model with its reader and writer. Expected trees and texts
// (data/*.fcl, the layouts and messages below) come from the platform's own
// XML units.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/classes/string_stream.h"
#include "platform/rtl/utf8.h"
#include "platform/xml/dom.h"
#include "platform/xml/xml_read.h"
#include "platform/xml/xml_read_limits.h"
#include "platform/xml/xml_write.h"
#include "tests/support/temp_folder.h"

namespace {

std::string u8(const DOMString& s) { return UTF16ToUTF8(s); }
DOMString u16(const std::string& s) { return UTF8ToUTF16(s); }

// One line a node: type, name, value and attributes, children indented.
void dump(TDOMNode* node, int depth, std::string& out) {
  out += std::string(std::size_t(depth) * 2, ' ') + std::to_string(node->NodeType()) + " [" + u8(node->NodeName()) +
         "] [" + u8(node->NodeValue()) + "]";
  // Node kinds that carry no attributes give null here, not an empty map.
  if (TDOMNamedNodeMap* attributes = node->Attributes())
    for (std::uint32_t k = 0; k < attributes->Length(); ++k)
      out += " @" + u8(attributes->Item(k)->NodeName()) + "=" + u8(attributes->Item(k)->NodeValue());
  out += "\n";
  // Walking the children also builds those of a read document that nobody has reached yet.
  for (TDOMNode* child = node->FirstChild(); child; child = child->NextSibling()) dump(child, depth + 1, out);
}

// The caller owns the document. The stream is gone on return, so nodes built later cannot depend
// on it.
std::unique_ptr<TXMLDocument> readText(const std::string& text) {
  TStringStream stream(text);
  TXMLDocument* doc = nullptr;
  ReadXMLFile(doc, &stream);
  return std::unique_ptr<TXMLDocument>(doc);
}

// Returns the message of the refusal. Text that reads without one gives "no error", which then
// fails the caller's comparison; exceptions of other types pass through.
std::string readError(const std::string& text) {
  try {
    readText(text);
  } catch (const EXMLReadError& e) {
    return e.Message;
  }
  return "no error";
}

}  // namespace

TEST(Dom, ReadTreesAndWrittenTextsMatchThePlatform) {
  for (const char* name : {"declarations", "whitespace"}) {
    SCOPED_TRACE(name);
    TXMLDocument* doc = nullptr;
    ReadXMLFile(doc, std::string(VELKO_TEST_DATA "/") + name + ".xml");
    std::unique_ptr<TXMLDocument> owned(doc);
    std::string out;
    dump(doc, 0, out);
    // The end marker makes a missing or extra final line feed show up in the comparison.
    out += XMLDocumentText(doc) + "|END\n";
    EXPECT_EQ(out, ReadFileBytes(std::string(VELKO_TEST_DATA "/") + name + ".fcl"));
  }
}

TEST(Dom, WriterIndentsOnlyContentThatDoesNotOpenWithText) {
  // Each parent decides for itself. If its first child is text, none of its children go on new
  // lines; otherwise its elements, comments and instructions do, even after text in between. The
  // closing tag depends on the last child: it follows text or CDATA directly and otherwise takes
  // its own line. So "<r>t<a/></r>" keeps a beside t but moves </r> down. Depth still counts
  // inside an unindented element: b under a in the fifth row gets four spaces.
  const std::pair<const char*, const char*> layouts[] = {
      {"<r><a/>t<b/></r>", "<r>\n  <a/>t\n  <b/>\n</r>"},
      {"<r>t<a/></r>", "<r>t<a/>\n</r>"},
      {"<r><a><c/>t</a><b/></r>", "<r>\n  <a>\n    <c/>t</a>\n  <b/>\n</r>"},
      {"<r><!--c--><a/><?p d?></r>", "<r>\n  <!--c-->\n  <a/>\n  <?p d?>\n</r>"},
      {"<r>t<a><b/></a><c/></r>", "<r>t<a>\n    <b/>\n  </a><c/>\n</r>"},
      {"<r>\r\na\rb\tc &#13; \" ' <![CDATA[x]]></r>", "<r>a\nb\tc \n \" ' <![CDATA[x]]></r>"},
  };
  for (const auto& [in, out] : layouts) {
    auto doc = readText(in);
    EXPECT_EQ(XMLDocumentText(doc.get()), std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + out + "\n");
  }
  auto sections = readText("<r>t</r>");
  // "]]>" would end the section early, so the writer splits it: "x]]" closes the first section and
  // ">y" opens the second.
  sections->DocumentElement()->AppendChild(sections->CreateCDATASection(u"x]]>y"));
  EXPECT_EQ(XMLNodeText(sections->DocumentElement()), "\n<r>t<![CDATA[x]]]]><![CDATA[>y]]></r>");
  auto doc = readText("<!DOCTYPE r [<!ENTITY e \"E\">]><r><c>&e;</c></r>");
  // Line breaks and tabs must be written as character references, because a parser turns literal
  // ones in an attribute into spaces. The apostrophe can stay, as the value stands in double
  // quotes.
  doc->DocumentElement()->SetAttribute(u"q", u"a\r\nb\"'<&\t");
  doc->XMLStandalone = true;
  // The entity reference is written back as &e; and not as its text E. It stays on the line of
  // <c>, but it is not text, so </c> goes on a new line.
  EXPECT_EQ(XMLDocumentText(doc.get()),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!DOCTYPE r [<!ENTITY e \"E\">]>\n"
            "<r q=\"a&#xD;&#xA;b&quot;'&lt;&amp;&#x9;\">\n  <c>&e;\n  </c>\n</r>\n");
  // One node: an element opens on a new line; nothing follows the node.
  EXPECT_EQ(XMLNodeText(doc->DocumentElement()->FirstChild()), "\n<c>&e;\n</c>");
  EXPECT_EQ(XMLNodeText(doc->DocumentElement()->FirstChild()->FirstChild()), "&e;");
  EXPECT_EQ(XMLDocumentText(std::make_unique<TXMLDocument>().get()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
}

TEST(Dom, TextIsCountedInUtf16Units) {
  TXMLDocument doc;
  // Five Cyrillic letters take one unit each and the emoji takes a surrogate pair: 5 + 2 = 7.
  // Offsets and counts below are in the same units, so a count of 1 at offset 5 would cut the pair
  // in half.
  TDOMText* text = doc.CreateTextNode(u16("текст😀"));
  EXPECT_EQ(text->Length(), 7u);
  EXPECT_EQ(u8(text->SubstringData(1, 2)), "ек");
  EXPECT_EQ(u8(text->SubstringData(5, 2)), "😀");
  // Step by step the text becomes "a😀", "ab😀" and "b😀".
  text->ReplaceData(0, 5, u"a");
  text->InsertData(1, u"b");
  text->DeleteData(0, 1);
  EXPECT_EQ(u8(text->Data()), "b😀");
  // The original node keeps "b" and the new one holds both halves of the pair.
  TDOMText* tail = text->SplitText(1);
  EXPECT_EQ(tail->Length(), 2u);
  try {
    // One unit is left in this node, so offset 20 lies past its end.
    text->SubstringData(20, 1);
    ADD_FAILURE();
  } catch (const EDOMIndexSize& e) {
    EXPECT_EQ(e.Message, "EDOMIndexSize in CharacterData.SubstringData");
  }
}

TEST(Dom, TreeOperationsRefuseWhatTheModelForbids) {
  TXMLDocument doc, other;
  TDOMElement* root = doc.CreateElement(u"r");
  doc.AppendChild(root);
  // The operations run in the loop below, when doc already has its root; that is why a second
  // element is refused. The others break rules such as a node placed inside its own descendant, a
  // node from another document, a name that starts with a digit or a prefix without a namespace.
  const std::pair<std::function<void()>, std::string> refused[] = {
      {[&] { root->AppendChild(&doc); }, "EDOMHierarchyRequest in NodeWC.InsertBefore (cycle in tree)"},
      {[&] { root->RemoveChild(doc.CreateElement(u"x")); }, "EDOMNotFound in NodeWC.RemoveChild"},
      {[&] { doc.CreateElement(u"1bad"); }, "EDOMError in DOMDocument.CreateElement"},
      {[&] { root->InsertBefore(doc.CreateElement(u"x"), doc.CreateElement(u"y")); },
       "EDOMNotFound in NodeWC.InsertBefore"},
      {[&] { doc.AppendChild(doc.CreateElement(u"second")); }, "EDOMHierarchyRequest in Document.InsertBefore"},
      {[&] { root->AppendChild(other.CreateElement(u"x")); }, "EDOMWrongDocument in NodeWC.InsertBefore"},
      {[&] { doc.CreateTextNode(u"t")->AppendChild(doc.CreateElement(u"y")); },
       "EDOMHierarchyRequest in Node.InsertBefore"},
      {[&] { root->AppendChild(doc.CreateAttribute(u"a")); }, "EDOMHierarchyRequest in NodeWC.InsertBefore"},
      {[&] { root->Attributes()->RemoveNamedItem(u"nope"); }, "EDOMNotFound in NamedNodeMap.RemoveNamedItem"},
      {[&] { root->SetPrefix(u"q"); }, "EDOMNamespace in Node.SetPrefix"},
      {[&] { doc.CreateElementNS(u"", u"p:x"); }, "EDOMError in Document.CreateElementNS"},
  };
  for (const auto& [operation, message] : refused) {
    try {
      operation();
      ADD_FAILURE() << message;
    } catch (const EDOMError& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
  // No refused operation may leave a node behind in the tree.
  EXPECT_EQ(root->ChildNodes()->Count(), 0u);
}

TEST(Dom, NamesNamespacesAttributesAndLists) {
  auto doc = readText("<r xmlns:p='urn:p' b='2' a='1'><p:i/><x>1</x><x>2<x>3</x></x></r>");
  TDOMElement* root = doc->DocumentElement();
  // Attributes in name order; names as written, without namespace processing.
  EXPECT_EQ(u8(root->Attributes()->Item(0)->NodeName()), "a");
  EXPECT_EQ(u8(root->FirstChild()->NodeName()), "p:i");
  EXPECT_EQ(root->FirstChild()->NamespaceURI(), u"");
  // The sign places the argument against the node's name, not the other way round: "q" sorts
  // before "r" and gives -1.
  EXPECT_EQ(root->CompareName(u"r"), 0);
  EXPECT_EQ(root->CompareName(u"q"), -1);
  EXPECT_EQ(root->CompareName(u"zz"), 1);
  EXPECT_EQ(doc->IndexOfNS(u""), 0);
  EXPECT_EQ(doc->IndexOfNS(u"urn:z"), -1);
  // With true an unknown address is added and its new index returned, so the plain lookup that
  // expects -1 has to come first.
  EXPECT_EQ(doc->IndexOfNS(u"urn:z", true), 3);
  EXPECT_EQ(root->LookupNamespaceURI(u"p"), u"urn:p");
  // p:i declares nothing itself, so the search has to climb to the declaration on the root.
  EXPECT_EQ(root->FirstChild()->LookupPrefix(u"urn:p"), u"p");

  TDOMNodeList* xs = doc->GetElementsByTagName(u"x");
  // Asking again for the same name gives the same list object, not a copy.
  EXPECT_EQ(xs, doc->GetElementsByTagName(u"x"));
  EXPECT_EQ(xs->Count(), 3u);
  root->RemoveChild(root->LastChild());  // the list is live
  // The removed x held another x inside it, so the count falls from 3 to 1.
  EXPECT_EQ(xs->Count(), 1u);
  EXPECT_EQ(xs->Item(5), nullptr);

  TDOMElement* element = doc->CreateElementNS(u"urn:x", u"x:el");
  element->SetAttributeNS(u"urn:y", u"y:at", u"v");
  EXPECT_TRUE(element->HasFlag(nfLevel2));
  EXPECT_EQ(u8(element->LocalName() + u"|" + element->Prefix()), "el|x");
  // Looked up by address and local name; the prefix y plays no part.
  EXPECT_EQ(element->GetAttributeNS(u"urn:y", u"at"), u"v");
  EXPECT_TRUE(element->GetAttributeNodeNS(u"urn:y", u"at")->Specified());

  root->AppendChild(doc->CreateTextNode(u"ab"));
  root->AppendChild(doc->CreateTextNode(u"cd"));
  root->AppendChild(doc->CreateTextNode(u""));
  root->Normalize();
  // Adjacent text nodes are joined and the empty one vanishes. The check that x comes right before
  // shows that a single text node is left.
  EXPECT_EQ(root->LastChild()->NodeValue(), u"abcd");
  EXPECT_EQ(root->LastChild()->PreviousSibling()->NodeName(), u"x");

  TDOMNode* copy = doc->CloneNode(true, nullptr);
  EXPECT_EQ(XMLDocumentText(static_cast<TDOMDocument*>(copy)), XMLDocumentText(doc.get()));
  // A cloned document belongs to the caller.
  delete copy;
}

// A read document builds its nodes when they are first reached; changes made
// before that keep their place among the nodes built later.
TEST(Dom, ReadNodesAreBuiltWhenFirstReachedAndKeepTheirOrder) {
  auto doc = readText("<r><a x='1' y='2'><b/>t</a><c z='3'><d/></c><e><f/></e></r>");
  TDOMElement* root = doc->DocumentElement();
  auto* a = static_cast<TDOMElement*>(root->FindNode(u"a"));
  ASSERT_NE(a, nullptr);
  // The children b and t have not been reached yet, but the new element must still come after
  // them, and w must take its place in name order among the read attributes.
  a->AppendChild(doc->CreateElement(u"new"));
  a->SetAttribute(u"w", u"0");
  std::string out;
  dump(a, 0, out);
  EXPECT_EQ(out, "1 [a] [] @w=0 @x=1 @y=2\n  1 [b] []\n  3 [#text] [t]\n  1 [new] []\n");

  auto* c = static_cast<TDOMElement*>(root->FindNode(u"c"));
  // c is cloned before its children are reached, so the copy has to bring along what is not built
  // yet.
  std::unique_ptr<TDOMNode> copy(c->CloneNode(true, nullptr));
  EXPECT_EQ(static_cast<TDOMElement*>(copy.get())->GetAttribute(u"z"), u"3");
  EXPECT_EQ(copy->FirstChild()->NodeName(), u"d");
  // A node whose children were never reached is freed with them.
  delete root->RemoveChild(root->FindNode(u"e"));
  TDOMNodeList* all = doc->GetElementsByTagName(u"*");
  // With e and f gone, r, a, b, new, c and d remain, in document order. The second count checks
  // that fetching the last item did not change the number.
  EXPECT_EQ(all->Count(), 6u);
  EXPECT_EQ(all->Item(5)->NodeName(), u"d");
  EXPECT_EQ(all->Count(), 6u);
}

TEST(Dom, FragmentsAndDefinitionsAreRead) {
  TXMLDocument doc;
  TDOMElement* root = doc.CreateElement(u"r");
  doc.AppendChild(root);
  TStringStream fragment("<?xml version=\"1.0\"?><x>1</x> tail<y/>");
  ReadXMLFragment(root, &fragment);
  // A fragment may hold several top nodes and text between them: x, " tail" and y.
  EXPECT_EQ(root->ChildNodes()->Count(), 3u);
  EXPECT_EQ(root->TextContent(), u"1 tail");
  // A refused fragment appends nothing.
  TStringStream bad("<x/><y>");
  EXPECT_THROW(ReadXMLFragment(root, &bad), EXMLReadError);
  EXPECT_EQ(root->ChildNodes()->Count(), 3u);

  TStringStream definition("<!ENTITY x \"y\">\n<!NOTATION n SYSTEM \"s\">\n<!ELEMENT a (#PCDATA)>");
  TXMLDocument* read = nullptr;
  // A definition alone gives a document with a type but no root element. The last argument becomes
  // the document's address.
  ReadDTDFile(read, &definition, "urn:base");
  std::unique_ptr<TXMLDocument> owned(read);
  ASSERT_NE(read->DocType(), nullptr);
  EXPECT_EQ(read->DocumentElement(), nullptr);
  EXPECT_EQ(read->DocType()->Entities()->Length(), 1u);
  EXPECT_EQ(read->DocType()->Entities()->Item(0)->TextContent(), u"y");
  EXPECT_EQ(read->DocType()->Notations()->Length(), 1u);
  EXPECT_EQ(read->documentURI, u"urn:base");
}

TEST(Dom, MalformedAndHostileDocumentsAreRefusedWithThePlace) {
  // The place is just past the faulty markup: "<a>x</b>" is eight characters long, so the position
  // is 9.
  EXPECT_EQ(readError("<r>\n<a>x</b></r>"),
            "stream: ошибка XML в строке 2, позиция 9: Opening and ending tag mismatch: a line 2 and b");
  EXPECT_EQ(readError("<r a='1' a='2'/>"), "stream: ошибка XML в строке 1, позиция 15: Attribute a redefined");
  std::string deep;
  for (int k = 0; k < 1000; ++k) deep += "<a>";
  // The tags are never closed either, so the depth limit has to stop the reader before the end of
  // the text does.
  EXPECT_NE(readError(deep).find("глубже 256"), std::string::npos) << readError(deep);
  // An entity of a hundred kilobytes referenced two hundred times.
  std::string many = "<!DOCTYPE r [<!ENTITY e \"" + std::string(100000, 'x') + "\">]><r>";
  for (int k = 0; k < 200; ++k) many += "&e;";
  EXPECT_NE(readError(many + "</r>").find("сущности раскрываются"), std::string::npos);
  // Here the nesting alone is refused: b would expand to just two characters.
  EXPECT_NE(readError("<!DOCTYPE r [<!ENTITY a 'x'><!ENTITY b '&a;&a;'>]><r>&b;</r>").find("ссылается"),
            std::string::npos);
}

TEST(Dom, AFailedWriteLeavesTheOldFile) {
  TTempFolder folder;
  folder.Write("doc.xml", "old");
  auto doc = readText("<r>new</r>");
  WriteXMLFile(doc.get(), folder.File("doc.xml"));
  EXPECT_EQ(ReadFileBytes(folder.File("doc.xml")), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>new</r>\n");
  EXPECT_THROW(WriteXML(doc->DocumentElement(), folder.File("missing/doc.xml")), EFCreateError);
  // A folder that refuses new files: the old file stays whole.
  folder.Write("locked/doc.xml", "old");
  std::filesystem::permissions(folder.File("locked"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Permissions do not bind the superuser, so the check runs only where the folder really refuses
  // writing. The old file itself stays writable; a writer that overwrote it in place would not
  // throw.
  if (::access(folder.File("locked").c_str(), W_OK) != 0) {
    EXPECT_THROW(WriteXMLFile(doc.get(), folder.File("locked/doc.xml")), EFCreateError);
    EXPECT_EQ(ReadFileBytes(folder.File("locked/doc.xml")), "old");
  }
  // Write permission has to return, or the file inside could not be deleted with the folder.
  std::filesystem::permissions(folder.File("locked"), std::filesystem::perms::owner_all);
}
