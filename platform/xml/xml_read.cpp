#include "platform/xml/xml_read.h"

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include <string_view>

#include "platform/classes/streams.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/xml_library.h"
#include "platform/xml/xml_read_limits.h"

namespace {

DOMString text16(const xmlChar* s) { return s ? UTF8ToUTF16(reinterpret_cast<const char*>(s)) : DOMString(); }

bool isBlank(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

using TRawDoc = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

TRawDoc parse(std::string_view Text, const std::string& Source) {
  return {ReadXmlText(Text, Source), Xml().xmlFreeDoc};
}

std::string fileURI(const std::string& Name) { return (Name.starts_with('/') ? "file://" : "file:") + Name; }

std::string readFile(const std::string& Name) {
  TFileStream file(Name, fmOpenRead | fmShareDenyWrite);
  return file.ReadAll();
}

// A stream's text from its position, parsed as it is read in blocks: a large
// document is never held whole beside its tree. Head receives the text before
// the root element.
TRawDoc parseStream(TStream& Stream, const std::string& Source, std::string& Head) {
  std::vector<char> block(1 << 16);
  std::size_t at = 0, filled = 0;
  auto next = [&](char* Into, std::size_t Size) -> std::size_t {
    if (at == filled) {
      const std::int64_t n = Stream.Read(block.data(), std::int64_t(block.size()));
      at = 0;
      filled = n > 0 ? std::size_t(n) : 0;
    }
    const std::size_t n = std::min(Size, filled - at);
    std::memcpy(Into, block.data() + at, n);
    at += n;
    return n;
  };
  // The model only reads libxml2's tree.
  return {ReadXmlPieces(next, Source, &Head, true), Xml().xmlFreeDoc};
}

// A text declaration that may open a fragment or a definition file, and a
// byte order mark, turned into blanks: the text is parsed inside a wrapper,
// where a declaration may not stand, and lines keep their numbers.
std::string blankTextDeclaration(std::string Text) {
  std::size_t start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (std::size_t k = 0; k < start; ++k) Text[k] = ' ';
  if (Text.compare(start, 5, "<?xml") != 0 || start + 5 >= Text.size() || !isBlank(char16_t(Text[start + 5])))
    return Text;
  const std::size_t end = Text.find("?>", start);
  if (end == std::string::npos) return Text;
  for (std::size_t k = start; k < end + 2; ++k)
    if (Text[k] != '\n') Text[k] = ' ';
  return Text;
}

// The text between the brackets of the document type declaration as written
// in the source, or empty: libxml2 keeps the declarations, not their text.
std::string internalSubsetText(std::string_view Text) {
  std::size_t at = Text.find("<!DOCTYPE");
  if (at == std::string_view::npos) return {};
  char quote = 0;
  std::size_t open = std::string_view::npos;
  for (at += 9; at < Text.size(); ++at) {
    const char c = Text[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (open == std::string_view::npos) {
      if (c == '>') return {};
      if (c == '[') open = at + 1;
    } else if (Text.substr(at).starts_with("<!--")) {
      const std::size_t end = Text.find("-->", at);
      if (end == std::string_view::npos) return {};
      at = end + 2;
    } else if (c == ']') {
      return std::string(Text.substr(open, at - open));
    }
  }
  return {};
}

// Entity references copy the text of their entities: the copies one parsed
// text makes are counted before any node is built, in the order a full build
// would make them, and stop the read once they pass XmlMaxEntityExpansion.
class TExpansionBudget {
 public:
  explicit TExpansionBudget(std::string Source) : source_(std::move(Source)) {}

  // The references under First and its following siblings (not those inside
  // the entities they name, which refer to no entity).
  void chargeTree(xmlNode* First) {
    xmlNode* at = First;
    while (at) {
      if (at->type == XML_ENTITY_REF_NODE) charge(at, reinterpret_cast<xmlEntity*>(at->children));
      if (at->type == XML_ELEMENT_NODE) {
        for (xmlAttr* attr = at->properties; attr; attr = attr->next)
          for (xmlNode* part = attr->children; part; part = part->next)
            if (part->type == XML_ENTITY_REF_NODE) charge(part, reinterpret_cast<xmlEntity*>(part->children));
        if (at->children) {
          at = at->children;
          continue;
        }
      }
      while (at && at != First->parent && !at->next) at = at->parent;
      at = at && at != First->parent ? at->next : nullptr;
    }
  }

 private:
  void charge(const xmlNode* At, const xmlEntity* Entity) {
    expanded_ += Entity && Entity->content ? std::size_t(Xml().xmlStrlen(Entity->content)) : 0;
    if (expanded_ > XmlMaxEntityExpansion)
      RaiseXmlReadError(
          source_, int(Xml().xmlGetLineNo(At)), 0,
          "ссылки на сущности раскрываются больше чем в " + std::to_string(XmlMaxEntityExpansion) + " байт");
  }

  std::string source_;
  std::size_t expanded_ = 0;
};

// Builds the document model from libxml2's tree as the document's nodes are
// first asked for, and keeps the parsed trees that nodes still wait on.
class TTreeBuilder : public TDOMNodeSource {
 public:
  explicit TTreeBuilder(TDOMDocument* Doc) : doc_(Doc) {}

  // The builder of Doc, installed when the document has none.
  static TTreeBuilder& of(TDOMDocument* Doc) {
    if (auto* builder = dynamic_cast<TTreeBuilder*>(Doc->NodeSource())) return *builder;
    auto builder = std::make_unique<TTreeBuilder>(Doc);
    TTreeBuilder& self = *builder;
    Doc->SetNodeSource(std::move(builder));
    return self;
  }

  void keep(TRawDoc Raw) { kept_.push_back(std::move(Raw)); }

  void BuildChildren(TDOMNode_WithChildren* Into, const void* First) override {
    for (auto* raw = static_cast<xmlNode*>(const_cast<void*>(First)); raw; raw = raw->next)
      if (TDOMNode* node = build(raw)) Into->AppendBuilt(node);
  }

  void BuildAttributes(TDOMElement* Into, const void* Element) override {
    const auto* raw = static_cast<const xmlNode*>(Element);
    TDOMNamedNodeMap* attributes = Into->Attributes();
    for (xmlNs* ns = raw->nsDef; ns; ns = ns->next) {
      TDOMAttr* attr = doc_->NewAttribute(ns->prefix ? u"xmlns:" + text16(ns->prefix) : DOMString(u"xmlns"));
      attr->SetValue(text16(ns->href));
      attr->SetFlag(nfSpecified, true);
      attributes->SetNamedItem(attr);
    }
    for (xmlAttr* rawAttr = raw->properties; rawAttr; rawAttr = rawAttr->next) {
      TDOMAttr* attr = doc_->NewAttribute(qualifiedName(rawAttr->name, rawAttr->ns));
      attr->SetValue(attributeValue(rawAttr));
      attr->SetFlag(nfSpecified, true);
      if (rawAttr->atype == XML_ATTRIBUTE_ID) attr->DataType = dtId;
      attributes->SetNamedItem(attr);
    }
  }

  // The node made of Raw alone, its children and attributes left to be built;
  // nil for what the model leaves out (blank texts, declarations).
  TDOMNode* build(xmlNode* Raw) {
    switch (Raw->type) {
      case XML_ELEMENT_NODE: {
        TDOMElement* element = doc_->NewElement(qualifiedName(Raw->name, Raw->ns));
        if (Raw->nsDef || Raw->properties) element->SetPendingAttributes(Raw);
        element->SetPendingChildren(Raw->children);
        return element;
      }
      case XML_TEXT_NODE: {
        DOMString text = text16(Raw->content);
        std::size_t start = 0;
        while (start < text.size() && isBlank(text[start])) ++start;
        if (start == text.size()) return nullptr;
        if (!Raw->prev) text.erase(0, start);
        return doc_->NewText(std::move(text));
      }
      case XML_CDATA_SECTION_NODE: return doc_->NewCDATASection(text16(Raw->content));
      case XML_COMMENT_NODE: return doc_->NewComment(text16(Raw->content));
      case XML_PI_NODE: return doc_->NewProcessingInstruction(text16(Raw->name), text16(Raw->content));
      case XML_ENTITY_REF_NODE: {
        TDOMEntityReference* reference = doc_->NewEntityReference(text16(Raw->name));
        withEntityNodes(reference, reinterpret_cast<xmlEntity*>(Raw->children));
        return reference;
      }
      default: return nullptr;
    }
  }

  TDOMDocumentType* documentType(xmlDtd* Dtd, const std::string& Subset) {
    TDOMDocumentType* doctype = doc_->NewDocumentType(text16(Dtd->name));
    doctype->PublicID = text16(Dtd->ExternalID);
    doctype->SystemID = text16(Dtd->SystemID);
    doctype->InternalSubset = UTF8ToUTF16(Subset);
    doctype_ = doctype;
    if (Dtd->entities) Xml().xmlHashScan(static_cast<xmlHashTablePtr>(Dtd->entities), addEntity, this);
    if (Dtd->notations) Xml().xmlHashScan(static_cast<xmlHashTablePtr>(Dtd->notations), addNotation, this);
    return doctype;
  }

 private:
  // An entity's nodes, or a text of its value when it has none parsed.
  void withEntityNodes(TDOMNode_WithChildren* Into, const xmlEntity* Entity) {
    if (Entity && Entity->children) Into->SetPendingChildren(Entity->children);
    else if (Entity && Entity->content && *Entity->content)
      Into->InternalAppend(doc_->NewText(text16(Entity->content)));
  }

  static void addEntity(void* Payload, void* Builder, const xmlChar*) {
    auto* self = static_cast<TTreeBuilder*>(Builder);
    auto* raw = static_cast<xmlEntity*>(Payload);
    TDOMEntity* entity = self->doc_->NewEntity(text16(raw->name));
    entity->PublicID = text16(raw->ExternalID);
    entity->SystemID = text16(raw->SystemID);
    if (raw->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY) entity->NotationName = text16(raw->content);
    else self->withEntityNodes(entity, raw);
    self->doctype_->Entities()->ReadOnly = false;
    self->doctype_->Entities()->SetNamedItem(entity);
    self->doctype_->Entities()->ReadOnly = true;
  }

  static void addNotation(void* Payload, void* Builder, const xmlChar*) {
    auto* self = static_cast<TTreeBuilder*>(Builder);
    auto* raw = static_cast<xmlNotation*>(Payload);
    TDOMNotation* notation = self->doc_->NewNotation(text16(raw->name));
    notation->PublicID = text16(raw->PublicID);
    notation->SystemID = text16(raw->SystemID);
    self->doctype_->Notations()->ReadOnly = false;
    self->doctype_->Notations()->SetNamedItem(notation);
    self->doctype_->Notations()->ReadOnly = true;
  }

  static DOMString qualifiedName(const xmlChar* Name, xmlNs* Ns) {
    return Ns && Ns->prefix ? text16(Ns->prefix) + u":" + text16(Name) : text16(Name);
  }

  // An attribute's value with its entity references replaced by their text.
  static DOMString attributeValue(xmlAttr* Attr) {
    std::string value;
    for (xmlNode* part = Attr->children; part; part = part->next) {
      if (part->type == XML_TEXT_NODE && part->content) {
        value += reinterpret_cast<const char*>(part->content);
      } else if (part->type == XML_ENTITY_REF_NODE) {
        auto* entity = reinterpret_cast<xmlEntity*>(part->children);
        if (entity && entity->content) value += reinterpret_cast<const char*>(entity->content);
      }
    }
    return UTF8ToUTF16(value);
  }

  TDOMDocument* doc_;
  TDOMDocumentType* doctype_ = nullptr;
  std::vector<TRawDoc> kept_;
};

// What errors name: the file, the base URI or the stream.
struct TSource {
  explicit TSource(const std::string& FileName) : uri(fileURI(FileName)), name(FileName) {}
  TSource(TStream*, const std::string& BaseURI)
      : uri(BaseURI.empty() ? "stream:" : BaseURI), name(BaseURI.empty() ? "stream" : BaseURI) {}
  std::string uri, name;
};

// The references of a parsed text are counted only when it declares entities:
// without declarations it can hold none.
void chargeEntities(xmlDoc* Raw, xmlNode* First, const std::string& Source) {
  if (Raw->intSubset && Raw->intSubset->entities) TExpansionBudget(Source).chargeTree(First);
}

// The document of a parsed text; Text holds at least its part before the root
// element.
TXMLDocument* buildDocument(TRawDoc raw, std::string_view Text, const TSource& Source) {
  const std::string& URI = Source.uri;
  chargeEntities(raw.get(), raw->children, Source.name);
  auto doc = std::make_unique<TXMLDocument>();
  doc->documentURI = UTF8ToUTF16(URI);
  doc->XMLVersion = raw->version ? text16(raw->version) : DOMString(u"1.0");
  doc->XMLEncoding = text16(raw->encoding);
  doc->XMLStandalone = raw->standalone == 1;
  TTreeBuilder& builder = TTreeBuilder::of(doc.get());
  for (xmlNode* rawNode = raw->children; rawNode; rawNode = rawNode->next) {
    if (rawNode->type == XML_DTD_NODE)
      doc->InternalAppend(builder.documentType(reinterpret_cast<xmlDtd*>(rawNode), internalSubsetText(Text)));
    else if (TDOMNode* node = builder.build(rawNode)) doc->InternalAppend(node);
  }
  builder.keep(std::move(raw));
  return doc.release();
}

TXMLDocument* readDocument(TStream& Stream, const TSource& Source) {
  std::string head;
  TRawDoc raw = parseStream(Stream, Source.name, head);
  return buildDocument(std::move(raw), head, Source);
}

// The nodes of the fragment are built in a fragment of the parent's document
// and appended together, so a refused node leaves the parent as it was.
void readFragment(TDOMNode* Parent, const std::string& Text, const TSource& Source) {
  const std::string wrapped = "<_>" + blankTextDeclaration(Text) + "</_>";
  TRawDoc raw = parse(wrapped, Source.name);
  xmlNode* first = Xml().xmlDocGetRootElement(raw.get())->children;
  chargeEntities(raw.get(), first, Source.name);
  TDOMDocument* doc = Parent->NodeType() == DOCUMENT_NODE ? static_cast<TDOMDocument*>(Parent)
                                                          : Parent->OwnerDocument();
  std::unique_ptr<TDOMDocumentFragment> fragment(doc->CreateDocumentFragment());
  TTreeBuilder& builder = TTreeBuilder::of(doc);
  fragment->SetPendingChildren(first);
  builder.keep(std::move(raw));
  Parent->AppendChild(fragment.get());
}

TXMLDocument* readDefinition(const std::string& Text, const TSource& Source) {
  const std::string wrapped = "<!DOCTYPE _ [" + blankTextDeclaration(Text) + "]><_/>";
  TRawDoc raw = parse(wrapped, Source.name);
  auto doc = std::make_unique<TXMLDocument>();
  doc->documentURI = UTF8ToUTF16(Source.uri);
  TTreeBuilder& builder = TTreeBuilder::of(doc.get());
  TDOMDocumentType* doctype = builder.documentType(raw->intSubset, Text);
  doctype->Name.clear();
  doc->InternalAppend(doctype);
  builder.keep(std::move(raw));
  return doc.release();
}

}  // namespace

void ReadXMLFile(TXMLDocument*& ADoc, const std::string& AFilename) {
  TFileStream file(AFilename, fmOpenRead | fmShareDenyWrite);
  ADoc = readDocument(file, TSource(AFilename));
}
void ReadXMLFile(TXMLDocument*& ADoc, TStream* f) { ReadXMLFile(ADoc, f, {}); }
void ReadXMLFile(TXMLDocument*& ADoc, TStream* f, const std::string& ABaseURI) {
  ADoc = readDocument(*f, TSource(f, ABaseURI));
}

void ReadXMLFragment(TDOMNode* AParentNode, const std::string& AFilename) {
  readFragment(AParentNode, readFile(AFilename), TSource(AFilename));
}
void ReadXMLFragment(TDOMNode* AParentNode, TStream* f) { ReadXMLFragment(AParentNode, f, {}); }
void ReadXMLFragment(TDOMNode* AParentNode, TStream* f, const std::string& ABaseURI) {
  readFragment(AParentNode, f->ReadAll(), TSource(f, ABaseURI));
}

void ReadDTDFile(TXMLDocument*& ADoc, const std::string& AFilename) {
  ADoc = readDefinition(readFile(AFilename), TSource(AFilename));
}
void ReadDTDFile(TXMLDocument*& ADoc, TStream* f) { ReadDTDFile(ADoc, f, {}); }
void ReadDTDFile(TXMLDocument*& ADoc, TStream* f, const std::string& ABaseURI) {
  ADoc = readDefinition(f->ReadAll(), TSource(f, ABaseURI));
}
