// The XML document model scripts work with: the node classes from TDOMNode
// down to TXMLDocument, node lists and named maps. Text is held in UTF-16
// (DOMString), so lengths and offsets count UTF-16 units.
//
// Ownership: a document owns every node made for it, in a tree or not, and
// frees them all with itself. A node freed on its own leaves its parent and
// takes its subtree with it. Removed and detached nodes stay the document's.
// Node lists and named maps belong to their node or document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"

using DOMString = std::u16string;

enum TNodeFlagEnum { nfReadonly, nfRecycled, nfLevel2, nfIgnorableWS, nfSpecified, nfDestroying, nfFirstChild };
using TNodeFlags = std::uint32_t;  // bit n: flag n
enum TFilterResult { frFalse, frNorecurseFalse, frTrue, frNorecurseTrue };
enum TAttrDataType { dtCdata, dtId, dtIdRef, dtIdRefs, dtEntity, dtEntities, dtNmToken, dtNmTokens, dtNotation };

enum : int {
  ELEMENT_NODE = 1,
  ATTRIBUTE_NODE,
  TEXT_NODE,
  CDATA_SECTION_NODE,
  ENTITY_REFERENCE_NODE,
  ENTITY_NODE,
  PROCESSING_INSTRUCTION_NODE,
  COMMENT_NODE,
  DOCUMENT_NODE,
  DOCUMENT_TYPE_NODE,
  DOCUMENT_FRAGMENT_NODE,
  NOTATION_NODE
};

// A node operation the document model refuses; the message names the class
// and the operation ("EDOMNotFound in NodeWC.InsertBefore").
VELKO_EXCEPTION(EDOMError, Exception)
VELKO_EXCEPTION(EDOMIndexSize, EDOMError)
VELKO_EXCEPTION(EDOMHierarchyRequest, EDOMError)
VELKO_EXCEPTION(EDOMWrongDocument, EDOMError)
VELKO_EXCEPTION(EDOMNotFound, EDOMError)
VELKO_EXCEPTION(EDOMNotSupported, EDOMError)
VELKO_EXCEPTION(EDOMInUseAttribute, EDOMError)
VELKO_EXCEPTION(EDOMNamespace, EDOMError)
VELKO_EXCEPTION(EDOMNoModificationAllowed, EDOMError)

class TDOMNode;
class TDOMElement;
class TDOMDocument;
class TDOMNodeList;
class TDOMNamedNodeMap;
class TDOMAttr;
class TDOMText;
class TDOMComment;
class TDOMCDATASection;
class TDOMProcessingInstruction;
class TDOMEntityReference;
class TDOMDocumentFragment;
class TDOMDocumentType;
class TDOMImplementation;

class TDOMNode : public TObject {
  VELKO_CLASS_DECLARE(TDOMNode)
 public:
  TDOMNode(const TDOMNode&) = delete;
  TDOMNode& operator=(const TDOMNode&) = delete;
  ~TDOMNode() override;

  virtual int NodeType() const = 0;
  virtual DOMString NodeName() const = 0;
  virtual DOMString NodeValue() const { return {}; }
  virtual void SetNodeValue(const DOMString&) {}
  TDOMNode* ParentNode() const { return parent_; }
  virtual TDOMNode* FirstChild() const { return nullptr; }
  virtual TDOMNode* LastChild() const { return nullptr; }
  TDOMNodeList* ChildNodes();
  TDOMNodeList* GetChildNodes() { return ChildNodes(); }
  TDOMNode* PreviousSibling() const { return prev_; }
  TDOMNode* NextSibling() const { return next_; }
  virtual TDOMNamedNodeMap* Attributes() { return nullptr; }
  // Nil for a document.
  TDOMDocument* OwnerDocument() const;
  virtual DOMString NamespaceURI() const { return {}; }
  virtual DOMString LocalName() const { return {}; }
  virtual DOMString Prefix() const { return {}; }
  virtual void SetPrefix(const DOMString& Value);
  virtual DOMString TextContent() const { return NodeValue(); }
  virtual void SetTextContent(const DOMString& Value) { SetNodeValue(Value); }
  DOMString baseURI() const;
  TNodeFlags Flags() const { return flags_; }
  bool HasFlag(TNodeFlagEnum Flag) const { return flags_ >> Flag & 1; }
  void SetFlag(TNodeFlagEnum Flag, bool On);

  virtual TDOMNode* InsertBefore(TDOMNode* NewChild, TDOMNode* RefChild);
  virtual TDOMNode* ReplaceChild(TDOMNode* NewChild, TDOMNode* OldChild);
  virtual TDOMNode* DetachChild(TDOMNode* OldChild);
  TDOMNode* RemoveChild(TDOMNode* OldChild) { return DetachChild(OldChild); }
  TDOMNode* AppendChild(TDOMNode* NewChild) { return InsertBefore(NewChild, nullptr); }
  bool HasChildNodes() const { return FirstChild() != nullptr; }
  // A copy made in ACloneOwner (this node's document when nil), with the
  // subtree when Deep.
  TDOMNode* CloneNode(bool Deep, TDOMDocument* ACloneOwner);
  bool IsSupported(const DOMString& Feature, const DOMString& Version) const;
  virtual bool HasAttributes() { return false; }
  virtual void Normalize() {}
  DOMString LookupPrefix(const DOMString& nsURI);
  DOMString LookupNamespaceURI(const DOMString& APrefix);
  bool IsDefaultNamespace(const DOMString& nsURI) { return LookupNamespaceURI({}) == nsURI; }
  // The first child named ANodeName, or nil.
  TDOMNode* FindNode(const DOMString& ANodeName) const;
  // Texts of different lengths compare by length, others by their first
  // differing unit.
  int CompareName(const DOMString& name) const;

 protected:
  explicit TDOMNode(TDOMDocument* Owner);
  // A bare copy of this node (no children) made in Owner.
  virtual TDOMNode* cloneOwn(TDOMDocument* Owner) const = 0;
  // The element whose namespace declarations are in scope here.
  virtual TDOMElement* scopeElement();
  // The document this node was made for (a document's is itself; nil for a
  // document type no document has taken yet).
  TDOMDocument* document() const { return document_; }
  // Whether freeing this node frees what hangs on it: not while its document
  // frees all of its nodes at once.
  bool cascading() const;

 private:
  friend class TDOMNode_WithChildren;
  friend class TDOMDocument;
  friend class TDOMNamedNodeMap;
  friend class TDOMImplementation;
  TDOMDocument* document_;
  TDOMNode* parent_ = nullptr;
  TDOMNode* prev_ = nullptr;
  TDOMNode* next_ = nullptr;
  TNodeFlags flags_ = 0;
  std::unique_ptr<TDOMNodeList> childList_;
  // Neighbours in the list of every node the document owns.
  TDOMNode* ownedPrev_ = nullptr;
  TDOMNode* ownedNext_ = nullptr;
};

class TDOMNode_WithChildren : public TDOMNode {
  VELKO_CLASS_DECLARE(TDOMNode_WithChildren)
 public:
  ~TDOMNode_WithChildren() override;
  TDOMNode* FirstChild() const override {
    materialize();
    return first_;
  }
  TDOMNode* LastChild() const override {
    materialize();
    return last_;
  }
  TDOMNode* InsertBefore(TDOMNode* NewChild, TDOMNode* RefChild) override;
  TDOMNode* ReplaceChild(TDOMNode* NewChild, TDOMNode* OldChild) override;
  TDOMNode* DetachChild(TDOMNode* OldChild) override;
  // Appends without the checks of InsertBefore (the reader's own use).
  void InternalAppend(TDOMNode* NewChild);
  // A node read from a text builds its children when they are first asked
  // for, from the raw siblings starting at First, through its document's
  // node source; the source appends each with AppendBuilt, which is no change
  // of the tree.
  void SetPendingChildren(const void* First) { pending_ = First; }
  void AppendBuilt(TDOMNode* Child);
  DOMString TextContent() const override;
  void SetTextContent(const DOMString& Value) override;
  void Normalize() override;
  // Frees every child.
  void FreeChildren();

 protected:
  using TDOMNode::TDOMNode;
  // Whether a node of type Type may be a child here.
  virtual bool canHold(int Type) const;
  // The name of the operation in the messages of InsertBefore.
  virtual const char* insertContext() const { return "NodeWC.InsertBefore"; }
  void cloneChildren(TDOMNode_WithChildren* Into, TDOMDocument* Owner) const;
  // Lets go of the children without freeing them (their document frees them).
  void forgetChildren() {
    first_ = last_ = nullptr;
    pending_ = nullptr;
  }
  void materialize() const {
    if (pending_) buildPending();
  }

 private:
  friend class TDOMNode;
  void buildPending() const;
  void link(TDOMNode* Child, TDOMNode* Before, bool Change = true);
  void unlink(TDOMNode* Child);
  TDOMNode* first_ = nullptr;
  TDOMNode* last_ = nullptr;
  mutable const void* pending_ = nullptr;
};

// Nodes whose names may be namespace-qualified.
class TDOMNode_NS : public TDOMNode_WithChildren {
  VELKO_CLASS_DECLARE(TDOMNode_NS)
 public:
  DOMString NodeName() const override { return name_; }
  DOMString NamespaceURI() const override;
  DOMString LocalName() const override;
  DOMString Prefix() const override;
  void SetPrefix(const DOMString& Value) override;

 protected:
  TDOMNode_NS(TDOMDocument* Owner, DOMString Name) : TDOMNode_WithChildren(Owner), name_(std::move(Name)) {}
  // Names this node as QualifiedName in the namespace nsURI (level 2).
  void setNS(const DOMString& nsURI, const DOMString& QualifiedName, const char* Context);
  void copyNameTo(TDOMNode_NS* Copy) const;
  DOMString name_;
  int nsIndex_ = 0;
  std::size_t prefixLength_ = 0;  // with the colon
};

class TDOMAttr : public TDOMNode_NS {
  VELKO_CLASS_DECLARE(TDOMAttr)
 public:
  int NodeType() const override { return ATTRIBUTE_NODE; }
  DOMString NodeValue() const override { return value_; }
  void SetNodeValue(const DOMString& Value) override { value_ = Value; }
  DOMString TextContent() const override { return value_; }
  void SetTextContent(const DOMString& Value) override { value_ = Value; }
  DOMString Name() const { return name_; }
  bool Specified() const { return HasFlag(nfSpecified); }
  DOMString Value() const { return value_; }
  void SetValue(const DOMString& Value) { value_ = Value; }
  TDOMElement* OwnerElement() const { return ownerElement_; }
  bool IsID() const { return DataType == dtId; }
  TAttrDataType DataType = dtCdata;

 protected:
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
  TDOMElement* scopeElement() override { return ownerElement_; }
  bool canHold(int) const override { return false; }

 private:
  friend class TDOMDocument;
  friend class TDOMElement;
  friend class TDOMNamedNodeMap;
  TDOMAttr(TDOMDocument* Owner, DOMString Name) : TDOMNode_NS(Owner, std::move(Name)) {}
  DOMString value_;
  TDOMElement* ownerElement_ = nullptr;
};

class TDOMElement : public TDOMNode_NS {
  VELKO_CLASS_DECLARE(TDOMElement)
 public:
  ~TDOMElement() override;
  int NodeType() const override { return ELEMENT_NODE; }
  TDOMNamedNodeMap* Attributes() override;
  bool HasAttributes() override;
  DOMString TagName() const { return name_; }

  DOMString GetAttribute(const DOMString& name);
  void SetAttribute(const DOMString& name, const DOMString& value);
  void RemoveAttribute(const DOMString& name);
  TDOMAttr* GetAttributeNode(const DOMString& name);
  TDOMAttr* SetAttributeNode(TDOMAttr* NewAttr);
  TDOMAttr* RemoveAttributeNode(TDOMAttr* OldAttr);
  TDOMNodeList* GetElementsByTagName(const DOMString& name);
  DOMString GetAttributeNS(const DOMString& nsURI, const DOMString& aLocalName);
  void SetAttributeNS(const DOMString& nsURI, const DOMString& qualifiedName, const DOMString& value);
  void RemoveAttributeNS(const DOMString& nsURI, const DOMString& aLocalName);
  TDOMAttr* GetAttributeNodeNS(const DOMString& nsURI, const DOMString& aLocalName);
  TDOMAttr* SetAttributeNodeNS(TDOMAttr* NewAttr);
  TDOMNodeList* GetElementsByTagNameNS(const DOMString& nsURI, const DOMString& aLocalName);
  bool hasAttribute(const DOMString& name) { return GetAttributeNode(name) != nullptr; }
  bool hasAttributeNS(const DOMString& nsURI, const DOMString& aLocalName) {
    return GetAttributeNodeNS(nsURI, aLocalName) != nullptr;
  }
  // The attributes of an element read from a text are built when first asked
  // for, from the raw element Raw, through its document's node source.
  void SetPendingAttributes(const void* Raw) { pendingAttributes_ = Raw; }

 protected:
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
  TDOMElement* scopeElement() override { return this; }

 private:
  friend class TDOMDocument;
  TDOMElement(TDOMDocument* Owner, DOMString Name) : TDOMNode_NS(Owner, std::move(Name)) {}
  // The attribute map once the pending attributes are in it; nil while the
  // element has none.
  TDOMNamedNodeMap* builtAttributes() const;
  std::unique_ptr<TDOMNamedNodeMap> attributes_;
  mutable const void* pendingAttributes_ = nullptr;
};

class TDOMCharacterData : public TDOMNode {
  VELKO_CLASS_DECLARE(TDOMCharacterData)
 public:
  DOMString NodeValue() const override { return data_; }
  void SetNodeValue(const DOMString& Value) override { data_ = Value; }
  std::uint32_t Length() const { return std::uint32_t(data_.size()); }
  const DOMString& Data() const { return data_; }
  void SetData(const DOMString& Value) { data_ = Value; }
  DOMString SubstringData(std::uint32_t offset, std::uint32_t count) const;
  void AppendData(const DOMString& arg) { data_ += arg; }
  void InsertData(std::uint32_t offset, const DOMString& arg);
  void DeleteData(std::uint32_t offset, std::uint32_t count);
  void ReplaceData(std::uint32_t offset, std::uint32_t count, const DOMString& arg);

 protected:
  TDOMCharacterData(TDOMDocument* Owner, DOMString Data) : TDOMNode(Owner), data_(std::move(Data)) {}
  DOMString data_;
};

class TDOMText : public TDOMCharacterData {
  VELKO_CLASS_DECLARE(TDOMText)
 public:
  int NodeType() const override { return TEXT_NODE; }
  DOMString NodeName() const override { return u"#text"; }
  TDOMText* SplitText(std::uint32_t offset);
  bool IsElementContentWhitespace() const { return HasFlag(nfIgnorableWS); }

 protected:
  friend class TDOMDocument;
  using TDOMCharacterData::TDOMCharacterData;
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
};

class TDOMCDATASection : public TDOMText {
  VELKO_CLASS_DECLARE(TDOMCDATASection)
 public:
  int NodeType() const override { return CDATA_SECTION_NODE; }
  DOMString NodeName() const override { return u"#cdata-section"; }

 protected:
  friend class TDOMDocument;
  using TDOMText::TDOMText;
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
};

class TDOMComment : public TDOMCharacterData {
  VELKO_CLASS_DECLARE(TDOMComment)
 public:
  int NodeType() const override { return COMMENT_NODE; }
  DOMString NodeName() const override { return u"#comment"; }

 protected:
  friend class TDOMDocument;
  using TDOMCharacterData::TDOMCharacterData;
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
};

class TDOMProcessingInstruction : public TDOMNode {
  VELKO_CLASS_DECLARE(TDOMProcessingInstruction)
 public:
  int NodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
  DOMString NodeName() const override { return Target; }
  DOMString NodeValue() const override { return Data; }
  void SetNodeValue(const DOMString& Value) override { Data = Value; }
  DOMString Target;
  DOMString Data;

 protected:
  friend class TDOMDocument;
  TDOMProcessingInstruction(TDOMDocument* Owner, DOMString ATarget, DOMString AData)
      : TDOMNode(Owner), Target(std::move(ATarget)), Data(std::move(AData)) {}
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
};

class TDOMDocumentFragment : public TDOMNode_WithChildren {
  VELKO_CLASS_DECLARE(TDOMDocumentFragment)
 public:
  int NodeType() const override { return DOCUMENT_FRAGMENT_NODE; }
  DOMString NodeName() const override { return u"#document-fragment"; }

 protected:
  friend class TDOMDocument;
  using TDOMNode_WithChildren::TDOMNode_WithChildren;
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
};

class TDOMEntityReference : public TDOMNode_WithChildren {
  VELKO_CLASS_DECLARE(TDOMEntityReference)
 public:
  int NodeType() const override { return ENTITY_REFERENCE_NODE; }
  DOMString NodeName() const override { return name_; }

 protected:
  friend class TDOMDocument;
  TDOMEntityReference(TDOMDocument* Owner, DOMString Name) : TDOMNode_WithChildren(Owner), name_(std::move(Name)) {}
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;

 private:
  DOMString name_;
};

// Nodes that may open with an XML declaration: documents and entities.
class TDOMNode_TopLevel : public TDOMNode_WithChildren {
  VELKO_CLASS_DECLARE(TDOMNode_TopLevel)
 public:
  DOMString InputEncoding;
  DOMString XMLEncoding;
  DOMString XMLVersion = u"1.0";

 protected:
  using TDOMNode_WithChildren::TDOMNode_WithChildren;
};

class TDOMEntity : public TDOMNode_TopLevel {
  VELKO_CLASS_DECLARE(TDOMEntity)
 public:
  int NodeType() const override { return ENTITY_NODE; }
  DOMString NodeName() const override { return name_; }
  DOMString PublicID, SystemID, NotationName;

 protected:
  friend class TDOMDocument;
  TDOMEntity(TDOMDocument* Owner, DOMString Name) : TDOMNode_TopLevel(Owner), name_(std::move(Name)) {}
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;

 private:
  DOMString name_;
};

class TDOMNotation : public TDOMNode {
  VELKO_CLASS_DECLARE(TDOMNotation)
 public:
  int NodeType() const override { return NOTATION_NODE; }
  DOMString NodeName() const override { return name_; }
  DOMString PublicID, SystemID;

 protected:
  friend class TDOMDocument;
  TDOMNotation(TDOMDocument* Owner, DOMString Name) : TDOMNode(Owner), name_(std::move(Name)) {}
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;

 private:
  DOMString name_;
};

class TDOMDocumentType : public TDOMNode {
  VELKO_CLASS_DECLARE(TDOMDocumentType)
 public:
  ~TDOMDocumentType() override;
  int NodeType() const override { return DOCUMENT_TYPE_NODE; }
  DOMString NodeName() const override { return Name; }
  TDOMNamedNodeMap* Entities() const { return entities_.get(); }
  TDOMNamedNodeMap* Notations() const { return notations_.get(); }
  DOMString Name, PublicID, SystemID, InternalSubset;

 protected:
  friend class TDOMDocument;
  friend class TDOMImplementation;
  TDOMDocumentType(TDOMDocument* Owner, DOMString AName);
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;

 private:
  std::unique_ptr<TDOMNamedNodeMap> entities_, notations_;
};

// A live list: the children of a node, or the elements under a node that a
// name filter picks.
class TDOMNodeList : public TObject {
  VELKO_CLASS_DECLARE(TDOMNodeList)
 public:
  explicit TDOMNodeList(TDOMNode* Node) : node_(Node) {}
  virtual std::uint32_t Count();
  std::uint32_t Length() { return Count(); }
  // The node at Index, nil past the end.
  virtual TDOMNode* Item(std::uint32_t Index);

 protected:
  TDOMNode* node_;
};

class TDOMElementList : public TDOMNodeList {
  VELKO_CLASS_DECLARE(TDOMElementList)
 public:
  // A nil nsURI filters by qualified name, otherwise by namespace and local
  // name; "*" matches any.
  TDOMElementList(TDOMNode* Root, DOMString Name, const DOMString* nsURI);
  std::uint32_t Count() override;
  TDOMNode* Item(std::uint32_t Index) override;
  bool Selects(TDOMNode* Root, const DOMString& Name, const DOMString* nsURI) const;
  TDOMNode* Root() const { return node_; }

 private:
  void refresh();
  DOMString name_, nsURI_;
  bool byNamespace_;
  std::uint64_t revision_ = ~std::uint64_t(0);
  std::vector<TDOMNode*> found_;
};

// Nodes kept in the order of their names; an element's attributes, a
// document type's entities and notations.
class TDOMNamedNodeMap : public TObject {
  VELKO_CLASS_DECLARE(TDOMNamedNodeMap)
 public:
  TDOMNamedNodeMap(TDOMNode* Owner, int NodeType) : owner_(Owner), nodeType_(NodeType) {}
  ~TDOMNamedNodeMap() override;
  TDOMNode* GetNamedItem(const DOMString& name) const;
  TDOMNode* SetNamedItem(TDOMNode* arg);
  TDOMNode* RemoveNamedItem(const DOMString& name);
  TDOMNode* getNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) const;
  TDOMNode* setNamedItemNS(TDOMNode* arg);
  TDOMNode* removeNamedItemNS(const DOMString& namespaceURI, const DOMString& localName);
  std::uint32_t Length() const { return std::uint32_t(items_.size()); }
  TDOMNode* Item(std::uint32_t Index) const { return Index < items_.size() ? items_[Index] : nullptr; }
  bool ReadOnly = false;

 private:
  friend class TDOMElement;
  friend class TDOMDocument;
  friend class TDOMDocumentType;
  friend class TDOMImplementation;
  std::size_t lowerBound(const DOMString& name) const;
  void checkArg(TDOMNode* arg, const char* Context) const;
  void take(TDOMNode* arg, std::size_t At, bool Replace);
  TDOMNode* removeAt(std::size_t At);
  TDOMNode* owner_;
  int nodeType_;
  std::vector<TDOMNode*> items_;
};

class TDOMImplementation : public TObject {
  VELKO_CLASS_DECLARE(TDOMImplementation)
 public:
  ~TDOMImplementation() override;
  bool HasFeature(const DOMString& feature, const DOMString& version) const;
  // A document type of no document yet; it is this implementation's until a
  // document created with it takes it.
  TDOMDocumentType* CreateDocumentType(const DOMString& QualifiedName, const DOMString& PublicID,
                                       const DOMString& SystemID);
  TDOMDocument* CreateDocument(const DOMString& NamespaceURI, const DOMString& QualifiedName,
                               TDOMDocumentType* doctype);

 private:
  std::unordered_set<TDOMDocumentType*> loose_;
};

// Builds the children and attributes of nodes read from a text when they are
// first asked for: reading a large document makes only the nodes a script
// reaches. The source keeps the parsed text for as long as its document lives.
class TDOMNodeSource {
 public:
  virtual ~TDOMNodeSource() = default;
  // Appends to Into, with AppendBuilt, the nodes made of the raw siblings
  // from First on.
  virtual void BuildChildren(TDOMNode_WithChildren* Into, const void* First) = 0;
  // Puts the attributes of the raw element Raw into Into's attribute map.
  virtual void BuildAttributes(TDOMElement* Into, const void* Raw) = 0;
};

class TDOMDocument : public TDOMNode_TopLevel {
  VELKO_CLASS_DECLARE(TDOMDocument)
 public:
  TDOMDocument();
  ~TDOMDocument() override;
  int NodeType() const override { return DOCUMENT_NODE; }
  DOMString NodeName() const override { return u"#document"; }
  DOMString TextContent() const override { return {}; }
  void SetTextContent(const DOMString&) override {}

  // The index of a namespace URI in the document's table ("" 0, the xml
  // namespace 1, the xmlns namespace 2); -1 when absent and not to be added.
  int IndexOfNS(const DOMString& nsURI, bool AddIfAbsent = false);
  const DOMString& NamespaceAt(int Index) const { return namespaces_[std::size_t(Index)]; }
  TDOMElement* CreateElement(const DOMString& tagName);
  TDOMDocumentFragment* CreateDocumentFragment();
  TDOMText* CreateTextNode(const DOMString& data);
  TDOMComment* CreateComment(const DOMString& data);
  TDOMCDATASection* CreateCDATASection(const DOMString& data);
  TDOMProcessingInstruction* CreateProcessingInstruction(const DOMString& target, const DOMString& data);
  TDOMAttr* CreateAttribute(const DOMString& name);
  TDOMEntityReference* CreateEntityReference(const DOMString& name);
  TDOMNodeList* GetElementsByTagName(const DOMString& tagname);
  TDOMNode* ImportNode(TDOMNode* ImportedNode, bool Deep);
  TDOMElement* CreateElementNS(const DOMString& nsURI, const DOMString& QualifiedName);
  TDOMAttr* CreateAttributeNS(const DOMString& nsURI, const DOMString& QualifiedName);
  TDOMNodeList* GetElementsByTagNameNS(const DOMString& nsURI, const DOMString& alocalName);
  TDOMElement* GetElementById(const DOMString& ElementID);

  TDOMDocumentType* DocType() const;
  TDOMImplementation* Impl() const { return impl_.get(); }
  TDOMElement* DocumentElement() const;
  DOMString documentURI;
  bool XMLStandalone = false;

  // The makers of the reader: no name checks, the text as parsed.
  TDOMElement* NewElement(DOMString Name) { return adopt(new TDOMElement(this, std::move(Name))); }
  TDOMAttr* NewAttribute(DOMString Name) { return adopt(new TDOMAttr(this, std::move(Name))); }
  TDOMText* NewText(DOMString Data) { return adopt(new TDOMText(this, std::move(Data))); }
  TDOMDocumentType* NewDocumentType(DOMString Name) { return adopt(new TDOMDocumentType(this, std::move(Name))); }
  TDOMEntity* NewEntity(DOMString Name) { return adopt(new TDOMEntity(this, std::move(Name))); }
  TDOMNotation* NewNotation(DOMString Name) { return adopt(new TDOMNotation(this, std::move(Name))); }
  TDOMEntityReference* NewEntityReference(DOMString Name) {
    return adopt(new TDOMEntityReference(this, std::move(Name)));
  }
  TDOMCDATASection* NewCDATASection(DOMString Data) { return adopt(new TDOMCDATASection(this, std::move(Data))); }
  TDOMComment* NewComment(DOMString Data) { return adopt(new TDOMComment(this, std::move(Data))); }
  TDOMProcessingInstruction* NewProcessingInstruction(DOMString Target, DOMString Data) {
    return adopt(new TDOMProcessingInstruction(this, std::move(Target), std::move(Data)));
  }

  TDOMNodeSource* NodeSource() const { return nodeSource_.get(); }
  void SetNodeSource(std::unique_ptr<TDOMNodeSource> Source) { nodeSource_ = std::move(Source); }

  // Changes of the tree, counted so that element lists know when to look again.
  std::uint64_t Revision() const { return revision_; }
  void Changed() { ++revision_; }

 protected:
  TDOMNode* cloneOwn(TDOMDocument* Owner) const override;
  bool canHold(int Type) const override;
  const char* insertContext() const override { return "Document.InsertBefore"; }
  TDOMElement* scopeElement() override { return DocumentElement(); }

 private:
  friend class TDOMNode;
  friend class TDOMElement;
  friend class TDOMImplementation;
  template <class N>
  N* adopt(N* Node) {
    own(Node);
    return Node;
  }
  void own(TDOMNode* Node);
  void forget(TDOMNode* Node);
  TDOMNodeList* elementList(TDOMNode* Root, const DOMString& Name, const DOMString* nsURI);
  // Every node made for the document, in a tree or not, linked through the
  // nodes themselves: a read document has millions of them.
  TDOMNode* ownedFirst_ = nullptr;
  std::vector<std::unique_ptr<TDOMElementList>> lists_;
  std::vector<DOMString> namespaces_;
  std::unique_ptr<TDOMImplementation> impl_;
  std::unique_ptr<TDOMNodeSource> nodeSource_;
  std::uint64_t revision_ = 0;
  bool destroying_ = false;
};

class TXMLDocument : public TDOMDocument {
  VELKO_CLASS_DECLARE(TXMLDocument)
 public:
  TXMLDocument() = default;
};

// Whether Name is an XML name (letters, digits, ".", "-", "_", ":" and the
// non-ASCII ranges of XML names, not opening with a digit, ".", or "-").
bool IsXmlName(const DOMString& Name);
