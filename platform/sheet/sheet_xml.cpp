/*
 * Gives the spreadsheet readers and writers a thin layer over libxml2, whose functions are reached
 * through Xml(). Small parts can be parsed into a whole tree and walked with the element and
 * attribute helpers, which compare local names and ignore prefixes. Large parts go through
 * StreamXmlElements, which shows the caller one subtree at a time, and the same helpers work on
 * that. Parse failures surface as EFPSpreadsheet.
 */
#include "platform/sheet/sheet_xml.h"

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include "platform/rtl/xml_library.h"
#include "platform/sheet/sheet_types.h"
#include "platform/xml/xml_read_limits.h"

namespace {
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Gathers text in document order, descending into nested elements; comments and processing
// instructions add nothing.
void appendText(const xmlNode* ANode, std::string& AOut) {
  for (const xmlNode* c = ANode->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) AOut += cc(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      appendText(c, AOut);
    }
  }
}
}  // namespace

// The apostrophe is not escaped, so attribute values built with this must stand in double quotes.
void AppendXmlEscaped(std::string& AOut, std::string_view AText) {
  for (char c : AText) {
    switch (c) {
      case '&': AOut += "&amp;"; break;
      case '<': AOut += "&lt;"; break;
      case '>': AOut += "&gt;"; break;
      case '"': AOut += "&quot;"; break;
      // Written as references because a parser turns a literal line break or tab in an attribute
      // into a space, and a literal carriage return in text into a line feed.
      case '\n': AOut += "&#10;"; break;
      case '\r': AOut += "&#13;"; break;
      case '\t': AOut += "&#9;"; break;
      default:
        // Control characters cannot appear in XML 1.0 at all.
        if (static_cast<unsigned char>(c) >= 0x20) AOut += c;
    }
  }
}

std::string XmlEscaped(std::string_view AText) {
  std::string out;
  AppendXmlEscaped(out, AText);
  return out;
}

// Frees the whole tree, so node pointers and XmlName views taken from it end with the document.
void TXmlDocFree::operator()(_xmlDoc* ADoc) const { Xml().xmlFreeDoc(ADoc); }

TXmlDocPtr ParseSheetXml(std::string_view AText, const std::string& ASource) {
  try {
    return TXmlDocPtr(ReadXmlText(AText, ASource));
  } catch (const EXMLReadError& e) {
    // Translated so that callers have a single exception type to handle.
    throw EFPSpreadsheet(e.Message);
  }
}

TXmlNode* XmlRoot(_xmlDoc* ADoc) { return Xml().xmlDocGetRootElement(ADoc); }

std::string_view XmlName(const TXmlNode* ANode) { return cc(ANode->name); }

// Skips text nodes, such as the white space between elements, and comments; XmlNext does the same
// among siblings.
TXmlNode* XmlFirst(const TXmlNode* ANode) {
  for (xmlNode* c = ANode->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

TXmlNode* XmlNext(const TXmlNode* ANode) {
  for (xmlNode* c = ANode->next; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) return c;
  return nullptr;
}

TXmlNode* XmlChild(const TXmlNode* ANode, std::string_view ALocalName) {
  for (TXmlNode* c = XmlFirst(ANode); c; c = XmlNext(c))
    if (XmlName(c) == ALocalName) return c;
  return nullptr;
}

// ADefault stands in for a missing attribute only; one that is present but empty gives "".
std::string XmlAttr(const TXmlNode* ANode, std::string_view ALocalName, const std::string& ADefault) {
  for (const xmlAttr* a = ANode->properties; a; a = a->next)
    if (ALocalName == cc(a->name)) {
      std::string value;
      // libxml2 may keep one value as several nodes, so the pieces are joined.
      for (const xmlNode* t = a->children; t; t = t->next)
        if (t->content) value += cc(t->content);
      return value;
    }
  return ADefault;
}

bool XmlHasAttr(const TXmlNode* ANode, std::string_view ALocalName) {
  for (const xmlAttr* a = ANode->properties; a; a = a->next)
    if (ALocalName == cc(a->name)) return true;
  return false;
}

std::string XmlText(const TXmlNode* ANode) {
  std::string out;
  appendText(ANode, out);
  return out;
}

namespace {
struct TReaderFree {
  void operator()(xmlTextReader* AReader) const { Xml().xmlFreeTextReader(AReader); }
};

// The first error the reader reports, with its place.
struct TReaderError {
  std::string Message;
  int Line = 0;
};

// Keeps the first real error and ignores warnings, as later errors are often consequences of the
// first. An empty Message means that nothing has been reported yet.
void readerError(void* AContext, xmlErrorPtr AError) {
  auto* first = static_cast<TReaderError*>(AContext);
  if (!first->Message.empty() || !AError || AError->level < XML_ERR_ERROR) return;
  first->Message = AError->message ? AError->message : "malformed XML";
  while (!first->Message.empty() && first->Message.back() == '\n') first->Message.pop_back();
  first->Line = AError->line;
}
}  // namespace

// Visits the root's children as whole subtrees at depth 1, except for a non-empty element named
// AStreamed, whose own children are visited one by one at depth 2. With "sheetData" streamed, each
// row arrives alone and the full sheet is never held as a tree.
void StreamXmlElements(std::string_view AText, const std::string& ASource, std::string_view AStreamed,
                       const std::function<void(const TXmlNode* AElement, int ADepth)>& AVisit) {
  // The reader takes its length as an int, so a larger size would not survive the cast.
  if (AText.size() > std::size_t(INT32_MAX)) throw EFPSpreadsheet("\"" + ASource + "\" is too large");
  // No network, no entity substitution, no DTD loading: the defaults, stated.
  std::unique_ptr<xmlTextReader, TReaderFree> reader(
      Xml().xmlReaderForMemory(AText.data(), int(AText.size()), nullptr, nullptr, XML_PARSE_NONET));
  if (!reader) throw EFPSpreadsheet("Не удалось прочитать \"" + ASource + "\"");
  TReaderError error;
  Xml().xmlTextReaderSetStructuredErrorHandler(reader.get(), readerError, &error);
  auto fail = [&](const std::string& AWhat) {
    throw EFPSpreadsheet(ASource + (error.Line ? "(" + std::to_string(error.Line) + ")" : "") + ": " + AWhat);
  };
  bool streaming = false;
  int ret = Xml().xmlTextReaderRead(reader.get());
  while (ret == 1) {
    const int type = Xml().xmlTextReaderNodeType(reader.get());
    const int depth = Xml().xmlTextReaderDepth(reader.get());
    // Refused when met, ahead of the root element, so entities declared there never come into
    // play.
    if (type == XML_READER_TYPE_DOCUMENT_TYPE) fail("объявление DOCTYPE не допускается");
    if (type == XML_READER_TYPE_END_ELEMENT && depth == 1) streaming = false;
    if (type != XML_READER_TYPE_ELEMENT || depth == 0 || depth > 2 || (depth == 2 && !streaming)) {
      ret = Xml().xmlTextReaderRead(reader.get());
      continue;
    }
    const xmlChar* local = Xml().xmlTextReaderConstLocalName(reader.get());
    if (depth == 1 && local && AStreamed == reinterpret_cast<const char*>(local) &&
        !Xml().xmlTextReaderIsEmptyElement(reader.get())) {
      streaming = true;
      ret = Xml().xmlTextReaderRead(reader.get());
      continue;
    }
    // The subtree belongs to the reader and lasts only until it moves on, so AVisit must copy what
    // it wants to keep.
    const xmlNode* subtree = Xml().xmlTextReaderExpand(reader.get());
    if (!subtree) fail(error.Message.empty() ? "malformed XML" : error.Message);
    AVisit(subtree, depth);
    // Next steps over the subtree just visited, where Read would go down into it.
    ret = Xml().xmlTextReaderNext(reader.get());
  }
  // A recorded error fails the call even if the reader reached the end. Elements before it have
  // been visited by then, so the caller must discard what it built from them.
  if (ret < 0 || !error.Message.empty()) fail(error.Message.empty() ? "malformed XML" : error.Message);
}
