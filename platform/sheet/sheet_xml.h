// XML for the spreadsheet file formats: escaping what the writers put out,
// and reading members through the system's safe XML set-up into libxml2
// trees walked by local names (prefixes differ from one program to another).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;
using TXmlNode = _xmlNode;

// Text escaped for element content and attribute values alike.
void AppendXmlEscaped(std::string& AOut, std::string_view AText);
std::string XmlEscaped(std::string_view AText);

struct TXmlDocFree {
  void operator()(_xmlDoc* ADoc) const;
};
using TXmlDocPtr = std::unique_ptr<_xmlDoc, TXmlDocFree>;

// Parses a member; malformed or hostile XML raises EFPSpreadsheet naming ASource.
TXmlDocPtr ParseSheetXml(std::string_view AText, const std::string& ASource);
TXmlNode* XmlRoot(_xmlDoc* ADoc);
// The local name of an element.
std::string_view XmlName(const TXmlNode* ANode);
// The first child element of that local name (nullptr when none).
TXmlNode* XmlChild(const TXmlNode* ANode, std::string_view ALocalName);
// Element children in order: for (TXmlNode* c = XmlFirst(n); c; c = XmlNext(c)).
TXmlNode* XmlFirst(const TXmlNode* ANode);
TXmlNode* XmlNext(const TXmlNode* ANode);
// An attribute by local name; ADefault when it is missing.
std::string XmlAttr(const TXmlNode* ANode, std::string_view ALocalName, const std::string& ADefault = "");
bool XmlHasAttr(const TXmlNode* ANode, std::string_view ALocalName);
// The text of the element and everything below it.
std::string XmlText(const TXmlNode* ANode);

// Reads a large member without holding its whole tree: AVisit gets each
// child element of the root (depth 1) as a subtree of its own, except the
// children named AStreamed, whose own children (depth 2) it gets one by one
// instead; each subtree is freed once visited. A document type declaration
// is refused (the members never have one, and no entity can then be defined);
// malformed XML raises EFPSpreadsheet naming ASource.
void StreamXmlElements(std::string_view AText, const std::string& ASource, std::string_view AStreamed,
                       const std::function<void(const TXmlNode* AElement, int ADepth)>& AVisit);
