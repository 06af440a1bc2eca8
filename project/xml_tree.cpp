#include "project/xml_tree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(EXMLReadError, Exception, [] { return static_cast<TObject*>(new EXMLReadError); })
VELKO_CLASS_DEFINE(EXMLWriteError, Exception, [] { return static_cast<TObject*>(new EXMLWriteError); })

namespace {
const xmlChar* xc(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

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

bool TXmlNode::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

std::string TXmlNode::Name() const { return node_ && node_->name ? cc(node_->name) : ""; }

std::string TXmlNode::Text() const {
  std::string out;
  if (!node_) return out;
  if (node_->type == XML_TEXT_NODE || node_->type == XML_CDATA_SECTION_NODE) return node_->content ? cc(node_->content) : "";
  appendText(node_, out);
  return out;
}

bool TXmlNode::HasAttribute(const char* Name) const { return IsElement() && xmlHasProp(node_, xc(Name)); }

std::string TXmlNode::Attribute(const char* Name) const {
  if (!IsElement()) return {};
  xmlChar* value = xmlGetProp(node_, xc(Name));
  if (!value) return {};
  std::string out = cc(value);
  xmlFree(value);
  return out;
}

std::vector<TXmlNode> TXmlNode::Children() const {
  std::vector<TXmlNode> out;
  if (!node_) return out;
  for (xmlNode* c = node_->children; c; c = c->next)
    if (!(c->type == XML_TEXT_NODE && xmlIsBlankNode(c))) out.emplace_back(c);
  return out;
}

TXmlNode TXmlNode::FindChild(std::string_view Name) const {
  if (!node_) return {};
  for (xmlNode* c = node_->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && Name == cc(c->name)) return TXmlNode(c);
  return {};
}

TXmlNode TXmlNode::AddElement(const std::string& Name, std::string_view Text) {
  checkUTF8(Name);
  if (xmlValidateName(xc(Name.c_str()), 0) != 0)
    throw EXMLWriteError("\"" + Name + "\" не может быть именем элемента XML");
  checkUTF8(Text);
  TXmlNode child(xmlNewDocNode(node_->doc, nullptr, xc(Name.c_str()), nullptr));
  xmlAddChild(node_, child.node_);
  child.AddText(Text);
  return child;
}

void TXmlNode::AddText(std::string_view Text) {
  checkUTF8(Text);
  if (Text.size() > std::size_t(INT_MAX)) throw EXMLWriteError("Текст слишком велик для XML");
  if (!Text.empty()) xmlNodeAddContentLen(node_, reinterpret_cast<const xmlChar*>(Text.data()), int(Text.size()));
}

void TXmlNode::SetAttribute(const char* Name, const std::string& Value) {
  checkUTF8(Value);
  xmlSetProp(node_, xc(Name), xc(Value.c_str()));
}

void TXmlDocument::TFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

TXmlDocument::TXmlDocument(const std::string& RootName) : doc_(xmlNewDoc(xc("1.0"))) {
  checkUTF8(RootName);
  if (xmlValidateName(xc(RootName.c_str()), 0) != 0)
    throw EXMLWriteError("\"" + RootName + "\" не может быть именем элемента XML");
  xmlDocSetRootElement(doc_.get(), xmlNewDocNode(doc_.get(), nullptr, xc(RootName.c_str()), nullptr));
}

TXmlDocument TXmlDocument::Parse(std::string_view Text, const std::string& Source) {
  if (Text.size() > std::size_t(INT_MAX)) throw EXMLReadError(Source + ": документ слишком велик");
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) throw EOutOfMemory("Out of memory");
  // No network, no external entities or DTDs (no NOENT, no DTDLOAD); HUGE lifts
  // the size limit of one text, since module texts and pictures can be large.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt.get(), Text.data(), int(Text.size()), nullptr, nullptr, options);
  if (doc && ctxt->wellFormed) return TXmlDocument(doc);
  xmlFreeDoc(doc);
  const xmlError* e = xmlCtxtGetLastError(ctxt.get());
  std::string message = e && e->message ? Trim(e->message) : "malformed document";
  int line = e ? e->line : 0, column = e ? e->int2 : 0;
  throw EXMLReadError(Source + ": ошибка XML в строке " + std::to_string(line) + ", позиция " +
                      std::to_string(column) + ": " + message);
}

TXmlNode TXmlDocument::Root() const { return TXmlNode(xmlDocGetRootElement(doc_.get())); }

std::string TXmlDocument::Save() const {
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc_.get(), &mem, &size, "UTF-8", 1);
  if (!mem) throw EXMLWriteError("Документ XML не удалось записать");
  std::string out(cc(mem), std::size_t(size));
  xmlFree(mem);
  return out;
}
