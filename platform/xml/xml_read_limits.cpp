#include "platform/xml/xml_read_limits.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "platform/rtl/string_utils.h"
#include "platform/rtl/xml_library.h"

VELKO_CLASS_DEFINE(EXMLReadError, Exception, [] { return static_cast<TObject*>(new EXMLReadError); })

namespace {
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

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
  ~TReadLimits() { Xml().xmlResetError(&firstError); }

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
    limits.line = Xml().xmlSAX2GetLineNumber(limits.parser);
    limits.column = Xml().xmlSAX2GetColumnNumber(limits.parser);
  }
  // Only the context whose callback this is: libxml2 may be reading the
  // document's input while an entity's own context runs.
  Xml().xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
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
    Xml().xmlFreeEnumeration(values);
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
  if (error->level >= XML_ERR_ERROR && first.code == XML_ERR_OK) Xml().xmlCopyError(error, &first);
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

}  // namespace

const std::string& XmlTextTooLongMessage() { return kTextTooLong; }

void RaiseXmlReadError(const std::string& Source, int Line, int Column, const std::string& Message) {
  std::string place = Source + ": ошибка XML в строке " + std::to_string(Line);
  if (Column) place += ", позиция " + std::to_string(Column);
  throw EXMLReadError(place + ": " + Message);
}

_xmlDoc* ReadXmlText(std::string_view Text, const std::string& Source) {
  if (Text.size() > std::size_t(INT_MAX)) throw EXMLReadError(Source + ": документ слишком велик");
  if (const std::size_t crowded = crowdedTag(Text); crowded != std::string_view::npos) {
    const std::string_view before = Text.substr(0, crowded);
    const std::size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
    RaiseXmlReadError(Source, int(std::count(before.begin(), before.end(), '\n')) + 1, int(crowded - lineStart) + 1,
                      kTooManyAttributes);
  }
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(Xml().xmlNewParserCtxt(), Xml().xmlFreeParserCtxt);
  if (!ctxt) throw EOutOfMemory("Out of memory");
  TReadLimits limits;
  hookLimits(ctxt.get(), limits);
  // No network, no external entities or DTDs (no NOENT, no DTDLOAD). Without
  // HUGE, libxml2 keeps its limits on entity expansion and on the size of one
  // name, attribute value or CDATA section; plain text may be of any size.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDoc* doc = Xml().xmlCtxtReadMemory(ctxt.get(), Text.data(), int(Text.size()), nullptr, nullptr, options);
  // A text past libxml2's size limit ends the parse as if memory had run out,
  // with the document well formed so far: it is refused, never cut short.
  const bool complete = ctxt->wellFormed && ctxt->errNo != XML_ERR_NO_MEMORY && limits.problem.empty();
  if (doc && complete) return doc;
  Xml().xmlFreeDoc(doc);
  if (!limits.problem.empty()) RaiseXmlReadError(Source, limits.line, limits.column, limits.problem);
  const xmlError* e = limits.firstError.code != XML_ERR_OK ? &limits.firstError
                                                           : Xml().xmlCtxtGetLastError(ctxt.get());
  std::string message = e && e->message ? Trim(e->message) : "malformed document";
  if (e && e->code == XML_ERR_NO_MEMORY && message.find("huge") != std::string::npos) message = kTextTooLong;
  RaiseXmlReadError(Source, e ? e->line : 0, e ? e->int2 : 0, message);
}
