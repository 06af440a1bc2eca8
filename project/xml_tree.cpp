/*
 * Wraps libxml2 trees for reading and building. The document object owns the whole tree and frees
 * it when destroyed, while nodes are bare pointers into it, so a node must not be used after its
 * document has gone. Reading goes from Parse through Root to the queries, which answer a null node
 * with an empty result. The building methods check their text for UTF-8 before the library gets it
 * and need a node that is not null.
 */
#include "project/xml_tree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/xml_library.h"

VELKO_CLASS_DEFINE(EXMLWriteError, Exception, [] { return static_cast<TObject*>(new EXMLWriteError); })

namespace {
const xmlChar* xc(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Walks depth first, so text keeps document order: x, then a child element holding y, then z gives
// "xyz". Comments match neither test and add nothing.
void appendText(const xmlNode* node, std::string& out) {
  // Entity references are left out: documents of this system never use them,
  // and expanding them is how hostile documents blow up.
  for (const xmlNode* c = node->children; c; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) out += cc(c->content);
    else if (c->type == XML_ELEMENT_NODE) appendText(c, out);
  }
}

void checkUTF8(std::string_view text) {
  if (!UTF8IsValid(text)) throw EXMLWriteError("Текст не в кодировке UTF-8 и не может быть записан в XML");
}

}  // namespace

// UTF-8 is tested first because xmlValidateName expects it; the 0 argument allows no surrounding
// spaces, and a result of 0 means valid.
bool IsXmlElementName(const std::string& Name) {
  return UTF8IsValid(Name) && Xml().xmlValidateName(xc(Name.c_str()), 0) == 0;
}

bool TXmlNode::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

std::string TXmlNode::Name() const { return node_ && node_->name ? cc(node_->name) : ""; }

std::string TXmlNode::Text() const {
  std::string out;
  if (!node_) return out;
  if (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE)
    return node_->content ? cc(node_->content) : "";
  appendText(node_, out);
  return out;
}

bool TXmlNode::HasAttribute(const char* Name) const { return IsElement() && Xml().xmlHasProp(node_, xc(Name)); }

std::string TXmlNode::Attribute(const char* Name) const {
  if (!IsElement()) return {};
  const xmlAttr* attribute = Xml().xmlHasProp(node_, xc(Name));
  if (!attribute) return {};
  // A default from the document's declarations, kept as written there.
  if (attribute->type == XML_ATTRIBUTE_DECL) {
    // xmlHasProp can return a declaration under the xmlAttr type. Both structs begin with the same
    // fields, so the type can be read before casting back.
    const auto* declaration = reinterpret_cast<const xmlAttribute*>(attribute);
    return declaration->defaultValue ? cc(declaration->defaultValue) : "";
  }
  // Character references are text already; entity references are left out.
  std::string out;
  for (const xmlNode* c = attribute->children; c; c = c->next)
    if (c->type == XML_TEXT_NODE && c->content) out += cc(c->content);
  return out;
}

std::vector<TXmlNode> TXmlNode::Children() const {
  std::vector<TXmlNode> out;
  if (!node_) return out;
  // Only blank plain text is dropped. xmlIsBlankNode also accepts blank CDATA sections, so the
  // type test is what keeps those.
  for (xmlNode* c = node_->children; c; c = c->next)
    if (!(c->type == XML_TEXT_NODE && Xml().xmlIsBlankNode(c))) out.emplace_back(c);
  return out;
}

TXmlNode TXmlNode::FindChild(std::string_view Name) const {
  if (!node_) return {};
  // libxml2 names its text nodes "text", so without the type test a search for that name could
  // return character data.
  for (xmlNode* c = node_->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && Name == cc(c->name)) return TXmlNode(c);
  return {};
}

TXmlNode TXmlNode::AddElement(const std::string& Name, std::string_view Text) {
  if (!IsXmlElementName(Name)) throw EXMLWriteError("\"" + Name + "\" не может быть именем элемента XML");
  checkUTF8(Text);
  // The content argument stays null because xmlNewDocNode would read "&" in it as the start of a
  // reference; AddText adds the text literally.
  TXmlNode child(Xml().xmlNewDocNode(node_->doc, nullptr, xc(Name.c_str()), nullptr));
  Xml().xmlAddChild(node_, child.node_);
  child.AddText(Text);
  return child;
}

void TXmlNode::AddText(std::string_view Text) {
  checkUTF8(Text);
  // The reader refuses longer texts once they hold escaped characters, so a
  // document written with one could not be opened again.
  if (Text.size() > XmlMaxText) throw EXMLWriteError(XmlTextTooLongMessage());
  if (!Text.empty())
    Xml().xmlNodeAddContentLen(node_, reinterpret_cast<const xmlChar*>(Text.data()), int(Text.size()));
}

// Setting a name again replaces its value.
void TXmlNode::SetAttribute(const char* Name, const std::string& Value) {
  checkUTF8(Value);
  Xml().xmlSetProp(node_, xc(Name), xc(Value.c_str()));
}

void TXmlDocument::TFree::operator()(_xmlDoc* doc) const { Xml().xmlFreeDoc(doc); }

// doc_ owns the new document before the name is checked, so a throw from either check still frees
// it.
TXmlDocument::TXmlDocument(const std::string& RootName) : doc_(Xml().xmlNewDoc(xc("1.0"))) {
  checkUTF8(RootName);
  if (Xml().xmlValidateName(xc(RootName.c_str()), 0) != 0)
    throw EXMLWriteError("\"" + RootName + "\" не может быть именем элемента XML");
  Xml().xmlDocSetRootElement(doc_.get(), Xml().xmlNewDocNode(doc_.get(), nullptr, xc(RootName.c_str()), nullptr));
}

TXmlDocument TXmlDocument::Parse(std::string_view Text, const std::string& Source) {
  return TXmlDocument(ReadXmlText(Text, Source));
}

TXmlNode TXmlDocument::Root() const { return TXmlNode(Xml().xmlDocGetRootElement(doc_.get())); }

std::string TXmlDocument::Save() const {
  xmlChar* mem = nullptr;
  int size = 0;
  // The library allocates the buffer, so it is copied and then released with XmlFree. The final 1
  // asks for indentation.
  Xml().xmlDocDumpFormatMemoryEnc(doc_.get(), &mem, &size, "UTF-8", 1);
  if (!mem) throw EXMLWriteError("Документ XML не удалось записать");
  std::string out(cc(mem), std::size_t(size));
  XmlFree(mem);
  return out;
}
