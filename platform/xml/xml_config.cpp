/*
 * Keeps settings as attributes in an XML tree, and turns each slash-separated path into an element
 * plus an attribute name through one shared walk. Typed reads and writes go through the text
 * forms, so the tree holds only strings. Edits stay in memory and raise a modified flag; Flush
 * writes them out, and must run before a change of filename, which discards the tree.
 */
#include "platform/xml/xml_config.h"

#include <charconv>
#include <filesystem>

#include "platform/rtl/utf8.h"
#include "platform/xml/dom.h"
#include "platform/xml/xml_read.h"
#include "platform/xml/xml_write.h"

VELKO_CLASS_DEFINE(TXMLConfig, TComponent, nullptr)

namespace {
const DOMString rootName = u"CONFIG";

// Compares without regard to ASCII case by setting bit 0x20 on both sides: 'T' (0x54) becomes 't'
// (0x74). Both texts must end together, so "tru" does not match "true".
bool sameText(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return i == a.size() && !b[i];
}

TDOMElement* childElement(TDOMNode* Parent, const DOMString& Name) {
  for (TDOMNode* n = Parent->FirstChild(); n; n = n->NextSibling())
    if (auto* e = dynamic_cast<TDOMElement*>(n); e && e->NodeName() == Name) return e;
  return nullptr;
}
}  // namespace

TXMLConfig::TXMLConfig(TComponent* AOwner) : TComponent(AOwner) { Clear(); }

// Defined here, where TXMLDocument is complete, because the unique_ptr must be able to delete it.
TXMLConfig::~TXMLConfig() = default;

void TXMLConfig::Clear() {
  // Frees the previous document with all its nodes, so element pointers taken from it become
  // invalid.
  doc_ = std::make_unique<TXMLDocument>();
  doc_->AppendChild(doc_->CreateElement(rootName));
  modified_ = false;
}

void TXMLConfig::SetFilename(const std::string& AFilename) {
  filename_ = AFilename;
  // Emptying comes before reading, so an exception from the reader leaves an empty configuration
  // under the new name.
  Clear();
  if (AFilename.empty() || !std::filesystem::exists(AFilename)) return;
  TXMLDocument* read = nullptr;
  ReadXMLFile(read, AFilename);
  std::unique_ptr<TXMLDocument> owned(read);
  if (!owned->DocumentElement() || owned->DocumentElement()->NodeName() != rootName) return;
  doc_ = std::move(owned);
}

void TXMLConfig::Flush() {
  if (!modified_ || filename_.empty()) return;
  WriteXMLFile(doc_.get(), filename_);
  // Reached only when the write did not throw; a failed write stays pending.
  modified_ = false;
}

// For "window/main/width" walks to window, then main, and returns main with Attribute "width".
// Without Create, a missing element gives nullptr and leaves Attribute unset.
TDOMElement* TXMLConfig::findElement(const std::string& APath, bool Create, std::string& Attribute) {
  TDOMElement* node = doc_->DocumentElement();
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = APath.find('/', start);
    if (slash == std::string::npos) {
      Attribute = APath.substr(start);
      return node;
    }
    // Empty segments are skipped, so "/a//b" equals "a/b".
    if (slash > start) {
      DOMString name = UTF8ToUTF16(APath.substr(start, slash - start));
      TDOMElement* child = childElement(node, name);
      if (!child) {
        if (!Create) return nullptr;
        child = doc_->CreateElement(name);
        node->AppendChild(child);
      }
      node = child;
    }
    start = slash + 1;
  }
}

bool TXMLConfig::FindValue(const std::string& APath, std::string& AValue) {
  std::string attribute;
  TDOMElement* e = findElement(APath, false, attribute);
  if (!e || attribute.empty() || !e->hasAttribute(UTF8ToUTF16(attribute))) return false;
  AValue = UTF16ToUTF8(e->GetAttribute(UTF8ToUTF16(attribute)));
  return true;
}

std::string TXMLConfig::GetValue(const std::string& APath, const std::string& ADefault) {
  std::string value;
  return FindValue(APath, value) ? value : ADefault;
}

int TXMLConfig::GetValue(const std::string& APath, int ADefault) {
  std::string text;
  if (!FindValue(APath, text)) return ADefault;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number in int range: "12px" stops at 'p' and gives the default.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : ADefault;
}

bool TXMLConfig::GetValue(const std::string& APath, bool ADefault) {
  std::string text;
  if (!FindValue(APath, text)) return ADefault;
  if (sameText(text, "true")) return true;
  if (sameText(text, "false")) return false;
  return ADefault;
}

void TXMLConfig::SetValue(const std::string& APath, const std::string& AValue) {
  std::string attribute;
  TDOMElement* e = findElement(APath, true, attribute);
  e->SetAttribute(UTF8ToUTF16(attribute), UTF8ToUTF16(AValue));
  modified_ = true;
}

void TXMLConfig::SetValue(const std::string& APath, int AValue) { SetValue(APath, std::to_string(AValue)); }

void TXMLConfig::SetValue(const std::string& APath, bool AValue) {
  SetValue(APath, std::string(AValue ? "True" : "False"));
}

void TXMLConfig::DeleteValue(const std::string& APath) {
  std::string attribute;
  TDOMElement* e = findElement(APath, false, attribute);
  if (!e || !e->hasAttribute(UTF8ToUTF16(attribute))) return;
  e->RemoveAttribute(UTF8ToUTF16(attribute));
  modified_ = true;
}

void TXMLConfig::DeletePath(const std::string& APath) {
  std::string attribute;
  TDOMElement* parent = findElement(APath, false, attribute);
  if (!parent) return;
  TDOMElement* e = childElement(parent, UTF8ToUTF16(attribute));
  if (!e) return;
  // Detaches the subtree; the document still owns its memory.
  parent->RemoveChild(e);
  modified_ = true;
}
