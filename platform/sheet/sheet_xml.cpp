#include "platform/sheet/sheet_xml.h"

#include <libxml/tree.h>

#include "platform/sheet/sheet_types.h"
#include "platform/xml/xml_read_limits.h"

namespace {
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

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

void AppendXmlEscaped(std::string& AOut, std::string_view AText) {
  for (char c : AText) {
    switch (c) {
      case '&': AOut += "&amp;"; break;
      case '<': AOut += "&lt;"; break;
      case '>': AOut += "&gt;"; break;
      case '"': AOut += "&quot;"; break;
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

void TXmlDocFree::operator()(_xmlDoc* ADoc) const { xmlFreeDoc(ADoc); }

TXmlDocPtr ParseSheetXml(std::string_view AText, const std::string& ASource) {
  try {
    return TXmlDocPtr(ReadXmlText(AText, ASource));
  } catch (const EXMLReadError& e) {
    throw EFPSpreadsheet(e.Message);
  }
}

TXmlNode* XmlRoot(_xmlDoc* ADoc) { return xmlDocGetRootElement(ADoc); }

std::string_view XmlName(const TXmlNode* ANode) { return cc(ANode->name); }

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

std::string XmlAttr(const TXmlNode* ANode, std::string_view ALocalName, const std::string& ADefault) {
  for (const xmlAttr* a = ANode->properties; a; a = a->next)
    if (ALocalName == cc(a->name)) {
      std::string value;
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
