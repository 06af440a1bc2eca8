// The XML documents of a project (the application document and the module form
// files), read with the shared XML reader's limits and written with libxml2.
// Blank text between elements is not seen, as the platform's reader drops it.
// Entity references are never expanded, neither in text nor in attributes:
// documents of this system do not use them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/xml/xml_read_limits.h"

struct _xmlNode;
struct _xmlDoc;

// A name that cannot be an element name, or text that is not UTF-8.
VELKO_EXCEPTION(EXMLWriteError, Exception)

// A node of a parsed or built document; a null node stands for "none".
class TXmlNode {
 public:
  TXmlNode() = default;
  explicit TXmlNode(_xmlNode* node) : node_(node) {}
  explicit operator bool() const { return node_ != nullptr; }
  bool IsElement() const;
  std::string Name() const;
  // The character data of the node and everything below it.
  std::string Text() const;
  // The attribute's text, character references resolved; empty when missing.
  std::string Attribute(const char* Name) const;
  bool HasAttribute(const char* Name) const;
  // The child nodes in order, blank text left out.
  std::vector<TXmlNode> Children() const;
  // The first child element of that name (names compare exactly), or none.
  TXmlNode FindChild(std::string_view Name) const;

  // Building: a new last child element, with character data when Text is not
  // empty. Raises EXMLWriteError when Name is no valid element name or a text
  // is not valid UTF-8 (it could not be read back).
  TXmlNode AddElement(const std::string& Name, std::string_view Text = {});
  void SetAttribute(const char* Name, const std::string& Value);
  // Appends character data to this element; EXMLWriteError for a text longer
  // than XmlMaxText.
  void AddText(std::string_view Text);

 private:
  _xmlNode* node_ = nullptr;
};

// Whether Name can be the name of an element (and so of a project tree node).
bool IsXmlElementName(const std::string& Name);

class TXmlDocument {
 public:
  // A new document with an empty root element.
  explicit TXmlDocument(const std::string& RootName);
  // Parses Text; malformed XML, and XML nested deeper than XmlMaxDepth, with
  // more than XmlMaxAttributes attributes on one element or with entities that
  // refer to entities, raise EXMLReadError naming Source, the line and the
  // column.
  static TXmlDocument Parse(std::string_view Text, const std::string& Source);

  TXmlNode Root() const;
  // The document as UTF-8 text with the XML declaration, elements indented.
  std::string Save() const;

 private:
  struct TFree {
    void operator()(_xmlDoc* doc) const;
  };
  explicit TXmlDocument(_xmlDoc* doc) : doc_(doc) {}
  std::unique_ptr<_xmlDoc, TFree> doc_;
};
