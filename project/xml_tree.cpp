#include "project/xml_tree.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <utility>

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

static_assert(XmlMaxText == XML_MAX_TEXT_LENGTH);
const std::string kTextTooLong = "текст длиннее " + std::to_string(XmlMaxText) + " байт не может быть прочитан из XML";
const std::string kTooManyAttributes = "у элемента больше " + std::to_string(XmlMaxAttributes) + " атрибутов";

// Where one tag of Text has more than XmlMaxAttributes attributes: the offset of
// the first one too many, or npos. A linear scan run before libxml2 sees the
// text, since libxml2's check for repeated names takes time that grows with the
// square of their number. Comments, CDATA sections and processing instructions
// are passed over; anything else from "<" to ">" outside quotes is taken for a
// tag, and each "=" in it for an attribute.
std::size_t crowdedTag(std::string_view text) {
  std::size_t at = 0;
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string_view::npos ? text.size() : found + end.size();
  };
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<!--")) skipPast("-->");
    else if (rest.starts_with("<![CDATA[")) skipPast("]]>");
    else if (rest.starts_with("<?")) skipPast("?>");
    else {
      int attributes = 0;
      char quote = 0;
      for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '<' || c == '>') {
          break;
        } else if (c == '=' && ++attributes > XmlMaxAttributes) {
          return at;
        }
      }
    }
  }
  return std::string_view::npos;
}

// The reader's own limits, checked from hooks placed before libxml2's tree
// builder: the parser's context carries them in its user slot, and the first
// limit passed stops the parse.
struct TReadLimits {
  TReadLimits() = default;
  TReadLimits(const TReadLimits&) = delete;
  TReadLimits& operator=(const TReadLimits&) = delete;
  ~TReadLimits() { xmlResetError(&firstError); }

  xmlParserCtxtPtr parser = nullptr;
  startElementNsSAX2Func startElement = nullptr;
  entityDeclSAXFunc entityDecl = nullptr;
  attributeDeclSAXFunc attributeDecl = nullptr;
  int declaredAttributes = 0;
  std::string problem;
  int line = 0, column = 0;
  // libxml2's first error: a failed parse may go on to report only what
  // followed from it.
  xmlError firstError{};
};

// Entity texts are parsed in contexts of their own that share the hooks and the
// user slot; the position reported is the document's.
TReadLimits& limitsOf(void* context) {
  return *static_cast<TReadLimits*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void stopAt(void* context, const std::string& problem) {
  TReadLimits& limits = limitsOf(context);
  if (limits.problem.empty()) {
    limits.problem = problem;
    limits.line = xmlSAX2GetLineNumber(limits.parser);
    limits.column = xmlSAX2GetColumnNumber(limits.parser);
  }
  // Only the context whose callback this is: libxml2 may be reading the
  // document's input while an entity's own context runs.
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void limitedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                         const xmlChar** attributes) {
  // The element's ancestors are the open names.
  if (static_cast<xmlParserCtxtPtr>(context)->nameNr >= XmlMaxDepth)
    return stopAt(context, "элементы вложены глубже " + std::to_string(XmlMaxDepth) + " уровней");
  limitsOf(context).startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                 defaultedCount, attributes);
}

// Whether an entity's text refers to another entity (a character reference is
// no entity).
bool refersToEntity(std::string_view content) {
  for (std::size_t at = content.find('&'); at != std::string_view::npos; at = content.find('&', at + 1))
    if (at + 1 < content.size() && content[at + 1] != '#') return true;
  return false;
}

// Entities that refer to entities are refused where they are declared: through
// them a few hundred bytes expand into gigabytes, or into hundreds of millions
// of errors for references to undefined ones. Documents of this system use no
// entities at all; a plain one is kept and never expanded.
void limitedEntityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                       xmlChar* content) {
  if (content && refersToEntity(cc(content)))
    return stopAt(context, std::string("сущность ") + cc(name) + " ссылается на другие сущности");
  if (content && crowdedTag(cc(content)) != std::string_view::npos) return stopAt(context, kTooManyAttributes);
  limitsOf(context).entityDecl(context, name, type, publicId, systemId, content);
}

// Declared defaults are added to every element they name, each compared with
// the attributes written there.
void limitedAttributeDecl(void* context, const xmlChar* element, const xmlChar* name, int type, int def,
                          const xmlChar* defaultValue, xmlEnumerationPtr values) {
  if (++limitsOf(context).declaredAttributes > XmlMaxAttributes) {
    xmlFreeEnumeration(values);
    return stopAt(context, "объявлено больше " + std::to_string(XmlMaxAttributes) + " атрибутов");
  }
  limitsOf(context).attributeDecl(context, element, name, type, def, defaultValue, values);
}

// Keeps libxml2's first error for the message; none of its messages reach the
// error output (declaration warnings among them). The parse is not stopped
// here: outside its SAX callbacks libxml2 may still be reading the input that
// stopping frees.
void keepFirstError(void* context, xmlErrorPtr error) {
  xmlError& first = limitsOf(context).firstError;
  if (error->level >= XML_ERR_ERROR && first.code == XML_ERR_OK) xmlCopyError(error, &first);
}

void hookLimits(xmlParserCtxtPtr parser, TReadLimits& limits) {
  limits.parser = parser;
  parser->_private = &limits;
  xmlSAXHandler* sax = parser->sax;  // the context's own copy
  sax->serror = keepFirstError;
  limits.startElement = std::exchange(sax->startElementNs, limitedStartElement);
  limits.entityDecl = std::exchange(sax->entityDecl, limitedEntityDecl);
  limits.attributeDecl = std::exchange(sax->attributeDecl, limitedAttributeDecl);
}

[[noreturn]] void readError(const std::string& source, int line, int column, const std::string& message) {
  throw EXMLReadError(source + ": ошибка XML в строке " + std::to_string(line) + ", позиция " +
                      std::to_string(column) + ": " + message);
}
}  // namespace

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

bool TXmlNode::HasAttribute(const char* Name) const { return IsElement() && xmlHasProp(node_, xc(Name)); }

std::string TXmlNode::Attribute(const char* Name) const {
  if (!IsElement()) return {};
  const xmlAttr* attribute = xmlHasProp(node_, xc(Name));
  if (!attribute) return {};
  // A default from the document's declarations, kept as written there.
  if (attribute->type == XML_ATTRIBUTE_DECL) {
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
  // The reader refuses longer texts once they hold escaped characters, so a
  // document written with one could not be opened again.
  if (Text.size() > XmlMaxText) throw EXMLWriteError(kTextTooLong);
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
  if (const std::size_t crowded = crowdedTag(Text); crowded != std::string_view::npos) {
    const std::string_view before = Text.substr(0, crowded);
    const std::size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
    readError(Source, int(std::count(before.begin(), before.end(), '\n')) + 1, int(crowded - lineStart) + 1,
              kTooManyAttributes);
  }
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) throw EOutOfMemory("Out of memory");
  TReadLimits limits;
  hookLimits(ctxt.get(), limits);
  // No network, no external entities or DTDs (no NOENT, no DTDLOAD). Without
  // HUGE, libxml2 keeps its limits on entity expansion and on the size of one
  // name, attribute value or CDATA section; plain text may be of any size.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt.get(), Text.data(), int(Text.size()), nullptr, nullptr, options);
  // A text past libxml2's size limit ends the parse as if memory had run out,
  // with the document well formed so far: it is refused, never cut short.
  const bool complete = ctxt->wellFormed && ctxt->errNo != XML_ERR_NO_MEMORY && limits.problem.empty();
  if (doc && complete) return TXmlDocument(doc);
  xmlFreeDoc(doc);
  if (!limits.problem.empty()) readError(Source, limits.line, limits.column, limits.problem);
  const xmlError* e = limits.firstError.code != XML_ERR_OK ? &limits.firstError : xmlCtxtGetLastError(ctxt.get());
  std::string message = e && e->message ? Trim(e->message) : "malformed document";
  if (e && e->code == XML_ERR_NO_MEMORY && message.find("huge") != std::string::npos) message = kTextTooLong;
  readError(Source, e ? e->line : 0, e ? e->int2 : 0, message);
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
