/*
 * Holds an XML document as a tree of nodes and lets callers search, change and copy it. A document
 * keeps the nodes it makes in a list of its own and frees them when it is destroyed, so detaching
 * a node only unlinks it. Children and attributes may stay pending until first needed, when the
 * document's node source builds them. Changes to the tree are reported through Changed, and
 * element lists compare the revision to know when to search again. Refused operations raise an
 * EDOMError class with the name of the operation.
 */
#include "platform/xml/dom.h"

#include <algorithm>
#include <memory>
#include <utility>

// The exception classes and the two document classes pass a function that creates an instance; the
// other classes pass nullptr.
VELKO_CLASS_DEFINE(EDOMError, Exception, [] { return static_cast<TObject*>(new EDOMError); })
VELKO_CLASS_DEFINE(EDOMIndexSize, EDOMError, [] { return static_cast<TObject*>(new EDOMIndexSize); })
VELKO_CLASS_DEFINE(EDOMHierarchyRequest, EDOMError, [] { return static_cast<TObject*>(new EDOMHierarchyRequest); })
VELKO_CLASS_DEFINE(EDOMWrongDocument, EDOMError, [] { return static_cast<TObject*>(new EDOMWrongDocument); })
VELKO_CLASS_DEFINE(EDOMNotFound, EDOMError, [] { return static_cast<TObject*>(new EDOMNotFound); })
VELKO_CLASS_DEFINE(EDOMNotSupported, EDOMError, [] { return static_cast<TObject*>(new EDOMNotSupported); })
VELKO_CLASS_DEFINE(EDOMInUseAttribute, EDOMError, [] { return static_cast<TObject*>(new EDOMInUseAttribute); })
VELKO_CLASS_DEFINE(EDOMNamespace, EDOMError, [] { return static_cast<TObject*>(new EDOMNamespace); })
VELKO_CLASS_DEFINE(EDOMNoModificationAllowed, EDOMError,
                   [] { return static_cast<TObject*>(new EDOMNoModificationAllowed); })

VELKO_CLASS_DEFINE(TDOMNode, TObject, nullptr)
VELKO_CLASS_DEFINE(TDOMNode_WithChildren, TDOMNode, nullptr)
VELKO_CLASS_DEFINE(TDOMNode_NS, TDOMNode_WithChildren, nullptr)
VELKO_CLASS_DEFINE(TDOMAttr, TDOMNode_NS, nullptr)
VELKO_CLASS_DEFINE(TDOMElement, TDOMNode_NS, nullptr)
VELKO_CLASS_DEFINE(TDOMCharacterData, TDOMNode, nullptr)
VELKO_CLASS_DEFINE(TDOMText, TDOMCharacterData, nullptr)
VELKO_CLASS_DEFINE(TDOMCDATASection, TDOMText, nullptr)
VELKO_CLASS_DEFINE(TDOMComment, TDOMCharacterData, nullptr)
VELKO_CLASS_DEFINE(TDOMProcessingInstruction, TDOMNode, nullptr)
VELKO_CLASS_DEFINE(TDOMDocumentFragment, TDOMNode_WithChildren, nullptr)
VELKO_CLASS_DEFINE(TDOMEntityReference, TDOMNode_WithChildren, nullptr)
VELKO_CLASS_DEFINE(TDOMNode_TopLevel, TDOMNode_WithChildren, nullptr)
VELKO_CLASS_DEFINE(TDOMEntity, TDOMNode_TopLevel, nullptr)
VELKO_CLASS_DEFINE(TDOMNotation, TDOMNode, nullptr)
VELKO_CLASS_DEFINE(TDOMDocumentType, TDOMNode, nullptr)
VELKO_CLASS_DEFINE(TDOMNodeList, TObject, nullptr)
VELKO_CLASS_DEFINE(TDOMElementList, TDOMNodeList, nullptr)
VELKO_CLASS_DEFINE(TDOMNamedNodeMap, TObject, nullptr)
VELKO_CLASS_DEFINE(TDOMImplementation, TObject, nullptr)
VELKO_CLASS_DEFINE(TDOMDocument, TDOMNode_TopLevel, [] { return static_cast<TObject*>(new TDOMDocument); })
VELKO_CLASS_DEFINE(TXMLDocument, TDOMDocument, [] { return static_cast<TObject*>(new TXMLDocument); })

namespace {

// The text is the class name and the context, as in "EDOMNotFound in Node.RemoveChild". Being
// noreturn, it can stand as the whole body of a function that has a result.
template <class E>
[[noreturn]] void fail(const char* Context) {
  throw E(std::string(E::StaticClass()->name) + " in " + Context);
}

// Each document puts these two into its namespace table at 1 and 2, after the empty URI at 0.
const DOMString kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";
const DOMString kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";

// Works on single UTF-16 units. From 0xC0 up all are taken but the multiplication and division
// signs, so a character written as a surrogate pair passes as two units.
bool isNameStart(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool isNameChar(char16_t c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }

// A qualified name: an XML name with at most one colon, neither first nor last.
bool isQualifiedName(const DOMString& Name) {
  const std::size_t colon = Name.find(u':');
  // "a:b" passes. ":b", "a:" and "a:b:c" fail on the colon, and "a:1" fails because the part after
  // the colon must itself start like a name.
  if (colon == DOMString::npos) return IsXmlName(Name);
  return colon > 0 && colon + 1 < Name.size() && Name.find(u':', colon + 1) == DOMString::npos && IsXmlName(Name) &&
         isNameStart(Name[colon + 1]);
}

}  // namespace

bool IsXmlName(const DOMString& Name) {
  // The empty test must come first, since Name[0] is read next. Colons are not limited here;
  // isQualifiedName does that.
  if (Name.empty() || !isNameStart(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(), isNameChar);
}

// ---- TDOMNode

TDOMNode::TDOMNode(TDOMDocument* Owner) : document_(Owner) {}

// False while the document is being destroyed. Nodes then go one by one in list order, so a
// parent, child or sibling may already be gone and must not be touched.
bool TDOMNode::cascading() const { return !(document_ && document_->destroying_); }

TDOMNode::~TDOMNode() {
  if (!cascading()) return;
  // Deleting a single node takes it out of the tree and then off its document's list, so neither
  // keeps a pointer to it.
  if (parent_) static_cast<TDOMNode_WithChildren*>(parent_)->unlink(this);
  if (document_ && document_ != this) document_->forget(this);
}

// A document's document_ points to itself, but by the DOM rules a document has no owner.
TDOMDocument* TDOMNode::OwnerDocument() const { return NodeType() == DOCUMENT_NODE ? nullptr : document_; }

TDOMNodeList* TDOMNode::ChildNodes() {
  // Made on the first call and kept by the node, so later calls give the same list, which reads
  // the current children each time.
  if (!childList_) childList_ = std::make_unique<TDOMNodeList>(this);
  return childList_.get();
}

void TDOMNode::SetPrefix(const DOMString&) { fail<EDOMNamespace>("Node.SetPrefix"); }

DOMString TDOMNode::baseURI() const { return document_ ? document_->documentURI : DOMString(); }

void TDOMNode::SetFlag(TNodeFlagEnum Flag, bool On) {
  // Flag is a bit number, not a mask: number 3 stands for the value 8.
  if (On) flags_ |= TNodeFlags(1) << Flag;
  else flags_ &= ~(TNodeFlags(1) << Flag);
}

// The answer of a node type that cannot have children; TDOMNode_WithChildren has the working
// version.
TDOMNode* TDOMNode::InsertBefore(TDOMNode*, TDOMNode*) { fail<EDOMHierarchyRequest>("Node.InsertBefore"); }
TDOMNode* TDOMNode::ReplaceChild(TDOMNode* NewChild, TDOMNode* OldChild) {
  InsertBefore(NewChild, OldChild);
  return DetachChild(OldChild);
}
TDOMNode* TDOMNode::DetachChild(TDOMNode*) { fail<EDOMNotFound>("Node.RemoveChild"); }

TDOMNode* TDOMNode::CloneNode(bool Deep, TDOMDocument* ACloneOwner) {
  // Without an owner the copy stays in this node's document. A document type that no document has
  // taken yet has none, so it can only be copied with an owner given.
  if (!ACloneOwner) ACloneOwner = document_;
  if (!ACloneOwner) fail<EDOMNotSupported>("Node.CloneNode");
  // cloneOwn copies the node without its children, which are added below when Deep is set. The
  // copy has no parent.
  TDOMNode* copy = cloneOwn(ACloneOwner);
  // A document's copy is a document of its own, which takes the copies.
  if (NodeType() == DOCUMENT_NODE) ACloneOwner = static_cast<TDOMDocument*>(copy);
  if (Deep)
    if (auto* self = dynamic_cast<const TDOMNode_WithChildren*>(this))
      self->cloneChildren(static_cast<TDOMNode_WithChildren*>(copy), ACloneOwner);
  return copy;
}

bool TDOMNode::IsSupported(const DOMString& Feature, const DOMString& Version) const {
  return document_ && document_->Impl()->HasFeature(Feature, Version);
}

TDOMElement* TDOMNode::scopeElement() {
  // Starts at the parent, so the node itself is not considered.
  for (TDOMNode* up = parent_; up; up = up->parent_)
    if (up->NodeType() == ELEMENT_NODE) return static_cast<TDOMElement*>(up);
  return nullptr;
}

// Declarations are found in the names of namespaced elements and in the
// xmlns attributes of the element and its ancestors.
DOMString TDOMNode::LookupPrefix(const DOMString& nsURI) {
  // The empty namespace has no prefix to find.
  if (nsURI.empty()) return {};
  for (TDOMNode* at = scopeElement(); at; at = at->parent_) {
    if (at->NodeType() != ELEMENT_NODE) continue;
    auto* element = static_cast<TDOMElement*>(at);
    // The element's own name is tried before its declarations, and a nearer element before one
    // further up.
    if (element->NamespaceURI() == nsURI && !element->Prefix().empty()) return element->Prefix();
    // Tested first so that Attributes() does not create an empty map for an element that has none.
    if (!element->HasAttributes()) continue;
    TDOMNamedNodeMap* map = element->Attributes();
    for (std::uint32_t k = 0; k < map->Length(); ++k) {
      const DOMString name = map->Item(k)->NodeName();
      // "xmlns:" has 6 characters, so "xmlns:svg" gives "svg".
      if (name.starts_with(u"xmlns:") && map->Item(k)->NodeValue() == nsURI) return name.substr(6);
    }
  }
  return {};
}

DOMString TDOMNode::LookupNamespaceURI(const DOMString& APrefix) {
  // Prefix "a" is declared by "xmlns:a", the default namespace by plain "xmlns".
  const DOMString declaration = APrefix.empty() ? DOMString(u"xmlns") : u"xmlns:" + APrefix;
  for (TDOMNode* at = scopeElement(); at; at = at->parent_) {
    if (at->NodeType() != ELEMENT_NODE) continue;
    auto* element = static_cast<TDOMElement*>(at);
    if (!element->NamespaceURI().empty() && element->Prefix() == APrefix) return element->NamespaceURI();
    // The nearest declaration decides even when its value is empty: xmlns="" ends the search and
    // answers no namespace.
    if (TDOMAttr* attr = element->GetAttributeNode(declaration)) return attr->Value();
  }
  return {};
}

TDOMNode* TDOMNode::FindNode(const DOMString& ANodeName) const {
  // Looks at direct children only and gives the first match; FirstChild builds them if they are
  // still pending.
  for (TDOMNode* child = FirstChild(); child; child = child->next_)
    if (child->NodeName() == ANodeName) return child;
  return nullptr;
}

int TDOMNode::CompareName(const DOMString& name) const {
  const DOMString own = NodeName();
  // Shorter names come first whatever their letters: "b" against an own name "aa" gives 1 - 2 =
  // -1. This is not the order of the attribute maps, which compare with the string's own operator.
  if (name.size() != own.size()) return int(name.size()) - int(own.size());
  for (std::size_t k = 0; k < own.size(); ++k)
    if (name[k] != own[k]) return int(name[k]) - int(own[k]);
  return 0;
}

// ---- TDOMNode_WithChildren

TDOMNode_WithChildren::~TDOMNode_WithChildren() {
  // When the whole document goes, its list frees the children; freeing them here too would delete
  // them twice.
  if (cascading()) FreeChildren();
}

// Deletes the children with their subtrees, so pointers to them held elsewhere become invalid.
// DetachChild is the way to keep a node.
void TDOMNode_WithChildren::FreeChildren() {
  pending_ = nullptr;            // children never built need no freeing
  while (first_) delete first_;  // each child unlinks itself
}

void TDOMNode_WithChildren::buildPending() const {
  // Emptied before the building starts, because each child built goes through link, which would
  // otherwise begin building again.
  const void* first = std::exchange(pending_, nullptr);
  document()->NodeSource()->BuildChildren(const_cast<TDOMNode_WithChildren*>(this), first);
}

// Building is not reported as a change. An element list builds pending nodes while it searches,
// and would be out of date again as soon as it was done.
void TDOMNode_WithChildren::AppendBuilt(TDOMNode* Child) { link(Child, nullptr, false); }

bool TDOMNode_WithChildren::canHold(int Type) const {
  // Attributes, documents, document types and fragments are refused; InsertBefore unpacks a
  // fragment instead of inserting it.
  return Type == ELEMENT_NODE || Type == TEXT_NODE || Type == CDATA_SECTION_NODE || Type == COMMENT_NODE ||
         Type == PROCESSING_INSTRUCTION_NODE || Type == ENTITY_REFERENCE_NODE;
}

// Puts Child before Before, or at the end when that is null. Child must be out of any tree and
// Before must be a child of this node; neither is checked here. With children A and B, linking X
// before B sets X between them and corrects A's next and B's previous link.
void TDOMNode_WithChildren::link(TDOMNode* Child, TDOMNode* Before, bool Change) {
  materialize();  // a child added before the built ones would end up first
  Child->parent_ = this;
  Child->next_ = Before;
  Child->prev_ = Before ? Before->prev_ : last_;
  (Child->prev_ ? Child->prev_->next_ : first_) = Child;
  (Before ? Before->prev_ : last_) = Child;
  // The flag marks the first child alone, so the former first child loses it.
  if (first_ == Child) {
    Child->SetFlag(nfFirstChild, true);
    if (Child->next_) Child->next_->SetFlag(nfFirstChild, false);
  }
  if (TDOMDocument* doc = document(); doc && Change) doc->Changed();
}

// Only takes the node out of the tree and clears its links; it stays alive and owned by its
// document. A loop over siblings has to read the next one before calling this.
void TDOMNode_WithChildren::unlink(TDOMNode* Child) {
  (Child->prev_ ? Child->prev_->next_ : first_) = Child->next_;
  (Child->next_ ? Child->next_->prev_ : last_) = Child->prev_;
  if (first_) first_->SetFlag(nfFirstChild, true);
  Child->SetFlag(nfFirstChild, false);
  Child->parent_ = Child->prev_ = Child->next_ = nullptr;
  if (TDOMDocument* doc = document()) doc->Changed();
}

// Moves the node to the end without asking about its type, its document or cycles, so the caller
// must know that it fits.
void TDOMNode_WithChildren::InternalAppend(TDOMNode* NewChild) {
  if (NewChild->parent_) static_cast<TDOMNode_WithChildren*>(NewChild->parent_)->unlink(NewChild);
  link(NewChild, nullptr);
}

TDOMNode* TDOMNode_WithChildren::InsertBefore(TDOMNode* NewChild, TDOMNode* RefChild) {
  if (!NewChild) fail<EDOMNotFound>(insertContext());
  // Nodes hold pointers into their own document, so one from another document has to be copied
  // over with ImportNode first.
  TDOMDocument* owner = NodeType() == DOCUMENT_NODE ? static_cast<TDOMDocument*>(this) : document();
  if (NewChild->document() != owner) fail<EDOMWrongDocument>("NodeWC.InsertBefore");
  if (RefChild && RefChild->parent_ != this) fail<EDOMNotFound>("NodeWC.InsertBefore");
  // The walk begins at this node, so inserting a node into itself is caught as well as inserting
  // an ancestor.
  for (TDOMNode* up = this; up; up = up->parent_)
    if (up == NewChild) fail<EDOMHierarchyRequest>("NodeWC.InsertBefore (cycle in tree)");
  if (NewChild->NodeType() == DOCUMENT_FRAGMENT_NODE) {
    auto* fragment = static_cast<TDOMNode_WithChildren*>(NewChild);
    // All are checked before the first one moves, so a refusal leaves the fragment whole.
    for (TDOMNode* child = fragment->FirstChild(); child; child = child->next_)
      if (!canHold(child->NodeType())) fail<EDOMHierarchyRequest>(insertContext());
    // The reference child stays put, so the order is kept: A and B before R become A, B, R. The
    // fragment ends up empty and can be filled again.
    while (TDOMNode* child = fragment->first_) {
      fragment->unlink(child);
      link(child, RefChild);
    }
    return NewChild;
  }
  if (!canHold(NewChild->NodeType())) fail<EDOMHierarchyRequest>(insertContext());
  // Without this the node would be unlinked and then linked before itself.
  if (NewChild == RefChild) return NewChild;
  // Comes after the checks, so a refused insertion leaves the node where it was.
  if (NewChild->parent_) static_cast<TDOMNode_WithChildren*>(NewChild->parent_)->unlink(NewChild);
  link(NewChild, RefChild);
  return NewChild;
}

TDOMNode* TDOMNode_WithChildren::ReplaceChild(TDOMNode* NewChild, TDOMNode* OldChild) {
  // Checked before anything is inserted, so a wrong OldChild leaves the tree unchanged.
  if (!OldChild || OldChild->parent_ != this) fail<EDOMNotFound>("NodeWC.ReplaceChild");
  if (NewChild == OldChild) return OldChild;
  // The new node goes in first because the old one marks the place. A fragment puts all its
  // children there.
  InsertBefore(NewChild, OldChild);
  return DetachChild(OldChild);
}

TDOMNode* TDOMNode_WithChildren::DetachChild(TDOMNode* OldChild) {
  if (!OldChild || OldChild->parent_ != this) fail<EDOMNotFound>("NodeWC.RemoveChild");
  unlink(OldChild);
  // The node still belongs to the document and is freed with it, unless the caller deletes it
  // earlier.
  return OldChild;
}

DOMString TDOMNode_WithChildren::TextContent() const {
  DOMString text;
  // Comments and processing instructions add nothing: a<b>c</b><!--d--> gives "ac".
  for (TDOMNode* child = FirstChild(); child; child = child->next_)
    if (child->NodeType() != COMMENT_NODE && child->NodeType() != PROCESSING_INSTRUCTION_NODE)
      text += child->TextContent();
  return text;
}

void TDOMNode_WithChildren::SetTextContent(const DOMString& Value) {
  FreeChildren();
  // An empty value leaves the node without children instead of adding an empty text.
  if (!Value.empty() && document()) InternalAppend(document()->CreateTextNode(Value));
}

// Adjacent texts become one, empty texts go, in the whole subtree.
void TDOMNode_WithChildren::Normalize() {
  TDOMNode* child = FirstChild();
  while (child) {
    // Read beforehand, as child may be deleted below.
    TDOMNode* next = child->next_;
    if (child->NodeType() == TEXT_NODE) {
      auto* text = static_cast<TDOMText*>(child);
      // Only plain text nodes are joined: "a", "" and "b" in a row become "ab", while a CDATA
      // section between two texts keeps them apart.
      while (next && next->NodeType() == TEXT_NODE) {
        text->AppendData(static_cast<TDOMText*>(next)->Data());
        TDOMNode* after = next->next_;
        delete next;  // a merged text node goes; it unlinks itself
        next = after;
      }
      if (text->Data().empty()) delete text;  // an empty text node goes; it unlinks itself
    } else {
      child->Normalize();
    }
    child = next;
  }
}

void TDOMNode_WithChildren::cloneChildren(TDOMNode_WithChildren* Into, TDOMDocument* Owner) const {
  // The copies have the same types and order as the originals, so the checks of InsertBefore are
  // not needed.
  for (TDOMNode* child = FirstChild(); child; child = child->next_)
    Into->InternalAppend(child->CloneNode(true, Owner));
}

// ---- TDOMNode_NS

DOMString TDOMNode_NS::NamespaceURI() const {
  // nfLevel2 marks a name set with a namespace. The node stores only an index into its document's
  // table of URIs.
  return HasFlag(nfLevel2) && document() ? document()->NamespaceAt(nsIndex_) : DOMString();
}
// prefixLength_ counts the colon: for "svg:rect" it is 4, so the local name starts at 4 and the
// prefix is the first 3 characters.
DOMString TDOMNode_NS::LocalName() const { return HasFlag(nfLevel2) ? name_.substr(prefixLength_) : DOMString(); }
DOMString TDOMNode_NS::Prefix() const { return prefixLength_ ? name_.substr(0, prefixLength_ - 1) : DOMString(); }

void TDOMNode_NS::SetPrefix(const DOMString& Value) {
  if (!HasFlag(nfLevel2)) fail<EDOMNamespace>("Node.SetPrefix");
  // Adding ":x" tests the prefix as part of a whole name: "a" passes, "a:b" becomes "a:b:x" and
  // fails. Index 0 is the empty namespace, which cannot have a prefix.
  if (!Value.empty() && (!isQualifiedName(Value + u":x") || nsIndex_ == 0)) fail<EDOMNamespace>("Node.SetPrefix");
  const DOMString local = name_.substr(prefixLength_);
  name_ = Value.empty() ? local : Value + u":" + local;
  prefixLength_ = Value.empty() ? 0 : Value.size() + 1;
  // The node name is different now, so lists that select by name have to search again.
  if (document()) document()->Changed();
}

void TDOMNode_NS::setNS(const DOMString& nsURI, const DOMString& QualifiedName, const char* Context) {
  if (!isQualifiedName(QualifiedName)) fail<EDOMError>(Context);
  const std::size_t colon = QualifiedName.find(u':');
  const DOMString prefix = colon == DOMString::npos ? DOMString() : QualifiedName.substr(0, colon);
  const bool xmlnsName = QualifiedName == u"xmlns" || prefix == u"xmlns";
  // A prefix needs a namespace, and "xml" only goes with its own. For attributes, the xmlns names
  // and the xmlns namespace must come together: "xmlns:a" with another URI is refused, and so is
  // "b:a" with the xmlns one.
  if ((!prefix.empty() && nsURI.empty()) || (prefix == u"xml" && nsURI != kXmlNamespace) ||
      (xmlnsName != (nsURI == kXmlnsNamespace) && NodeType() == ATTRIBUTE_NODE))
    fail<EDOMError>(Context);
  // The fields are set only after every check, so a refused name leaves the node as it was.
  name_ = QualifiedName;
  prefixLength_ = colon == DOMString::npos ? 0 : colon + 1;
  nsIndex_ = document()->IndexOfNS(nsURI, true);
  SetFlag(nfLevel2, true);
}

void TDOMNode_NS::copyNameTo(TDOMNode_NS* Copy) const {
  Copy->prefixLength_ = prefixLength_;
  Copy->SetFlag(nfLevel2, HasFlag(nfLevel2));
  // The index means something only in its own document, so the URI is looked up, or added, in the
  // table of the copy's document. The name itself was given when the copy was made.
  if (HasFlag(nfLevel2)) Copy->nsIndex_ = Copy->document()->IndexOfNS(NamespaceURI(), true);
}

// ---- TDOMAttr, TDOMElement

TDOMNode* TDOMAttr::cloneOwn(TDOMDocument* Owner) const {
  TDOMAttr* copy = Owner->NewAttribute(name_);
  copyNameTo(copy);
  copy->value_ = value_;
  copy->DataType = DataType;
  // A copy counts as specified even when the original did not.
  copy->SetFlag(nfSpecified, true);
  return copy;
}

TDOMElement::~TDOMElement() {
  // While the document is being destroyed its own list frees the attributes, so nothing is done
  // here.
  if (!attributes_ || !cascading()) return;  // attributes never built need no freeing
  // Moved out first, so the map no longer lists the attributes while they are deleted.
  std::vector<TDOMNode*> attributes = std::move(attributes_->items_);
  for (TDOMNode* attr : attributes) {
    static_cast<TDOMAttr*>(attr)->ownerElement_ = nullptr;
    delete attr;  // the element owns its attributes
  }
}

TDOMNode* TDOMElement::cloneOwn(TDOMDocument* Owner) const {
  TDOMElement* copy = Owner->NewElement(name_);
  copyNameTo(copy);
  // Attributes belong to the element itself, so a shallow copy has them too. They come in sorted
  // order, so each can go at the end without a search.
  if (TDOMNamedNodeMap* attributes = builtAttributes())
    for (TDOMNode* attr : attributes->items_)
      copy->Attributes()->take(attr->CloneNode(true, Owner), copy->attributes_->items_.size(), false);
  return copy;
}

// Gives the map with pending attributes built, or nullptr when the element has had none, so that
// mere questions do not create a map.
TDOMNamedNodeMap* TDOMElement::builtAttributes() const {
  // Emptied first, because Attributes() below calls this method again; the second call finds
  // nothing pending and returns.
  if (const void* raw = std::exchange(pendingAttributes_, nullptr)) {
    auto* self = const_cast<TDOMElement*>(this);
    self->Attributes();
    document()->NodeSource()->BuildAttributes(self, raw);
  }
  return attributes_.get();
}

TDOMNamedNodeMap* TDOMElement::Attributes() {
  if (!attributes_) attributes_ = std::make_unique<TDOMNamedNodeMap>(this, ATTRIBUTE_NODE);
  builtAttributes();
  return attributes_.get();
}

bool TDOMElement::HasAttributes() { return builtAttributes() && attributes_->Length() > 0; }

DOMString TDOMElement::GetAttribute(const DOMString& name) {
  TDOMAttr* attr = GetAttributeNode(name);
  // A missing attribute and an empty one look the same here; GetAttributeNode tells them apart.
  return attr ? attr->value_ : DOMString();
}

void TDOMElement::SetAttribute(const DOMString& name, const DOMString& value) {
  if (TDOMAttr* attr = GetAttributeNode(name)) {
    // The node stays the same, so pointers to it remain valid and see the new value.
    attr->value_ = value;
    return;
  }
  TDOMAttr* attr = document()->CreateAttribute(name);
  attr->value_ = value;
  Attributes()->SetNamedItem(attr);
}

void TDOMElement::RemoveAttribute(const DOMString& name) {
  if (!builtAttributes()) return;
  // A name that is not there is ignored, unlike in RemoveNamedItem, which raises.
  const std::size_t at = attributes_->lowerBound(name);
  // The element owns its attributes.
  if (at < attributes_->items_.size() && attributes_->items_[at]->NodeName() == name) delete attributes_->removeAt(at);
}

TDOMAttr* TDOMElement::GetAttributeNode(const DOMString& name) {
  return builtAttributes() ? static_cast<TDOMAttr*>(attributes_->GetNamedItem(name)) : nullptr;
}

TDOMAttr* TDOMElement::SetAttributeNode(TDOMAttr* NewAttr) {
  // Gives back the attribute it replaced, now without an element, or nullptr.
  return static_cast<TDOMAttr*>(Attributes()->SetNamedItem(NewAttr));
}

TDOMAttr* TDOMElement::RemoveAttributeNode(TDOMAttr* OldAttr) {
  if (!builtAttributes()) fail<EDOMNotFound>("Element.RemoveAttributeNode");
  // Searches for the very node, not for its name: another attribute of the same name is not
  // accepted.
  const auto at = std::find(attributes_->items_.begin(), attributes_->items_.end(), OldAttr);
  if (at == attributes_->items_.end()) fail<EDOMNotFound>("Element.RemoveAttributeNode");
  return static_cast<TDOMAttr*>(attributes_->removeAt(std::size_t(at - attributes_->items_.begin())));
}

TDOMNodeList* TDOMElement::GetElementsByTagName(const DOMString& name) {
  return document()->elementList(this, name, nullptr);
}

DOMString TDOMElement::GetAttributeNS(const DOMString& nsURI, const DOMString& aLocalName) {
  TDOMAttr* attr = GetAttributeNodeNS(nsURI, aLocalName);
  return attr ? attr->value_ : DOMString();
}

void TDOMElement::SetAttributeNS(const DOMString& nsURI, const DOMString& qualifiedName, const DOMString& value) {
  // Made first, because this checks the name and splits off the local part. If it turns out not to
  // be needed, the pointer deletes it and it leaves the document's list.
  std::unique_ptr<TDOMAttr> attr(document()->CreateAttributeNS(nsURI, qualifiedName));
  attr->value_ = value;
  if (TDOMAttr* old = GetAttributeNodeNS(nsURI, attr->LocalName())) {
    old->value_ = value;
    // With another prefix, as "b:id" over "a:id" in one namespace, the old node is removed and the
    // new one takes its place.
    if (old->NodeName() == qualifiedName) return;  // the old node keeps the value; the new one goes
    delete RemoveAttributeNode(old);               // the element hands back the node it let go of
  }
  Attributes()->setNamedItemNS(attr.release());
}

void TDOMElement::RemoveAttributeNS(const DOMString& nsURI, const DOMString& aLocalName) {
  // The element hands back the node it let go of.
  if (TDOMAttr* attr = GetAttributeNodeNS(nsURI, aLocalName)) delete RemoveAttributeNode(attr);
}

TDOMAttr* TDOMElement::GetAttributeNodeNS(const DOMString& nsURI, const DOMString& aLocalName) {
  return builtAttributes() ? static_cast<TDOMAttr*>(attributes_->getNamedItemNS(nsURI, aLocalName)) : nullptr;
}

TDOMAttr* TDOMElement::SetAttributeNodeNS(TDOMAttr* NewAttr) {
  return static_cast<TDOMAttr*>(Attributes()->setNamedItemNS(NewAttr));
}

TDOMNodeList* TDOMElement::GetElementsByTagNameNS(const DOMString& nsURI, const DOMString& aLocalName) {
  return document()->elementList(this, aLocalName, &nsURI);
}

// ---- character data

DOMString TDOMCharacterData::SubstringData(std::uint32_t offset, std::uint32_t count) const {
  // An offset equal to the length is allowed and gives an empty string. The count is cut at the
  // end: from "hello", offset 3 and count 10 give "lo".
  if (offset > data_.size()) fail<EDOMIndexSize>("CharacterData.SubstringData");
  return data_.substr(offset, count);
}

void TDOMCharacterData::InsertData(std::uint32_t offset, const DOMString& arg) {
  if (offset > data_.size()) fail<EDOMIndexSize>("CharacterData.InsertData");
  data_.insert(offset, arg);
}

void TDOMCharacterData::DeleteData(std::uint32_t offset, std::uint32_t count) {
  if (offset > data_.size()) fail<EDOMIndexSize>("CharacterData.DeleteData");
  data_.erase(offset, count);
}

void TDOMCharacterData::ReplaceData(std::uint32_t offset, std::uint32_t count, const DOMString& arg) {
  if (offset > data_.size()) fail<EDOMIndexSize>("CharacterData.ReplaceData");
  data_.replace(offset, count, arg);
}

// Splitting "hello" at 2 leaves "he" here and returns "llo" as the next sibling. A node without a
// parent is split too, but then the new part stays outside any tree.
TDOMText* TDOMText::SplitText(std::uint32_t offset) {
  if (offset > data_.size()) fail<EDOMIndexSize>("Text.SplitText");
  // cloneOwn is the copying step of the node's own class, so splitting a CDATA section gives
  // another CDATA section.
  auto* tail = static_cast<TDOMText*>(cloneOwn(document()));
  tail->data_ = data_.substr(offset);
  data_.resize(offset);
  if (ParentNode()) ParentNode()->InsertBefore(tail, NextSibling());
  return tail;
}

TDOMNode* TDOMText::cloneOwn(TDOMDocument* Owner) const { return Owner->NewText(data_); }
TDOMNode* TDOMCDATASection::cloneOwn(TDOMDocument* Owner) const { return Owner->NewCDATASection(data_); }
TDOMNode* TDOMComment::cloneOwn(TDOMDocument* Owner) const { return Owner->NewComment(data_); }
TDOMNode* TDOMProcessingInstruction::cloneOwn(TDOMDocument* Owner) const {
  return Owner->NewProcessingInstruction(Target, Data);
}
TDOMNode* TDOMDocumentFragment::cloneOwn(TDOMDocument* Owner) const { return Owner->CreateDocumentFragment(); }
// Uses the New method, not CreateEntityReference, which would fill in the entity's nodes; a deep
// copy would then hold them twice.
TDOMNode* TDOMEntityReference::cloneOwn(TDOMDocument* Owner) const { return Owner->NewEntityReference(name_); }

TDOMNode* TDOMEntity::cloneOwn(TDOMDocument* Owner) const {
  TDOMEntity* copy = Owner->NewEntity(name_);
  copy->PublicID = PublicID;
  copy->SystemID = SystemID;
  copy->NotationName = NotationName;
  return copy;
}

TDOMNode* TDOMNotation::cloneOwn(TDOMDocument* Owner) const {
  TDOMNotation* copy = Owner->NewNotation(name_);
  copy->PublicID = PublicID;
  copy->SystemID = SystemID;
  return copy;
}

// ---- TDOMDocumentType

TDOMDocumentType::TDOMDocumentType(TDOMDocument* Owner, DOMString AName)
    : TDOMNode(Owner),
      Name(std::move(AName)),
      entities_(std::make_unique<TDOMNamedNodeMap>(this, ENTITY_NODE)),
      notations_(std::make_unique<TDOMNamedNodeMap>(this, NOTATION_NODE)) {
  // Closes the maps to SetNamedItem and RemoveNamedItem; code in here still fills them through
  // take.
  entities_->ReadOnly = notations_->ReadOnly = true;
}

TDOMDocumentType::~TDOMDocumentType() {
  // A document type not yet in a document counts as deleted by itself, so it frees its entities
  // and notations here.
  if (!cascading()) return;
  for (TDOMNamedNodeMap* map : {entities_.get(), notations_.get()}) {
    std::vector<TDOMNode*> items = std::move(map->items_);
    for (TDOMNode* item : items) delete item;  // the doctype owns its entities and notations
  }
}

TDOMNode* TDOMDocumentType::cloneOwn(TDOMDocument* Owner) const {
  TDOMDocumentType* copy = Owner->NewDocumentType(Name);
  copy->PublicID = PublicID;
  copy->SystemID = SystemID;
  copy->InternalSubset = InternalSubset;
  using TMaps = std::pair<TDOMNamedNodeMap*, TDOMNamedNodeMap*>;
  // take does not look at ReadOnly, and the source maps are sorted, so appending keeps the order.
  for (const auto& [from, to] :
       {TMaps{entities_.get(), copy->entities_.get()}, TMaps{notations_.get(), copy->notations_.get()}})
    for (TDOMNode* item : from->items_) to->take(item->CloneNode(true, Owner), to->items_.size(), false);
  return copy;
}

// ---- node lists

std::uint32_t TDOMNodeList::Count() {
  // Counted anew on each call, so the result follows changes to the tree. A loop over Count and
  // Item walks the siblings again at every step.
  std::uint32_t count = 0;
  for (TDOMNode* child = node_->FirstChild(); child; child = child->NextSibling()) ++count;
  return count;
}

TDOMNode* TDOMNodeList::Item(std::uint32_t Index) {
  TDOMNode* child = node_->FirstChild();
  while (child && Index--) child = child->NextSibling();
  // nullptr when the children run out before Index reaches 0.
  return child;
}

TDOMElementList::TDOMElementList(TDOMNode* Root, DOMString Name, const DOMString* nsURI)
    : TDOMNodeList(Root), name_(std::move(Name)), nsURI_(nsURI ? *nsURI : DOMString()), byNamespace_(nsURI) {}

bool TDOMElementList::Selects(TDOMNode* Root, const DOMString& Name, const DOMString* nsURI) const {
  // A null URI asks for a search by full name, an empty one for elements without a namespace, so
  // the two must not share a list.
  return Root == node_ && Name == name_ && byNamespace_ == (nsURI != nullptr) && (!nsURI || *nsURI == nsURI_);
}

void TDOMElementList::refresh() {
  // A document answers nullptr for its own owner, so it is taken directly.
  TDOMDocument* doc = node_->NodeType() == DOCUMENT_NODE ? static_cast<TDOMDocument*>(node_) : node_->OwnerDocument();
  // With the revision unchanged the earlier result stands, which keeps a loop over Count and Item
  // from searching the tree each time.
  if (doc->Revision() == revision_) return;
  revision_ = doc->Revision();
  found_.clear();
  const bool anyName = name_ == u"*", anyNamespace = nsURI_ == u"*";
  // Document order, without recursion: the walk climbs back through parents.
  TDOMNode* at = node_->FirstChild();
  while (at) {
    if (at->NodeType() == ELEMENT_NODE) {
      const bool match = byNamespace_
                             ? (anyName || at->LocalName() == name_) && (anyNamespace || at->NamespaceURI() == nsURI_)
                             : anyName || at->NodeName() == name_;
      if (match) found_.push_back(at);
    }
    // Goes down first, then on to the next sibling, climbing until there is one. For a root
    // holding a with child b, and then c, the order is a, b, c.
    if (at->FirstChild()) {
      at = at->FirstChild();
      continue;
    }
    while (at && at != node_ && !at->NextSibling()) at = at->ParentNode();
    // Reaching the root of the search ends the walk, so the root's own siblings are not visited.
    at = at && at != node_ ? at->NextSibling() : nullptr;
  }
}

std::uint32_t TDOMElementList::Count() {
  refresh();
  return std::uint32_t(found_.size());
}

TDOMNode* TDOMElementList::Item(std::uint32_t Index) {
  // The list holds plain pointers. Deleting a node in the tree unlinks it, which reports a change,
  // so the search is repeated before such a pointer could be returned.
  refresh();
  return Index < found_.size() ? found_[Index] : nullptr;
}

// ---- TDOMNamedNodeMap

TDOMNamedNodeMap::~TDOMNamedNodeMap() = default;

// The items are kept sorted by node name, which this binary search relies on. It gives the place
// of the name or where it would go: with "a" and "c" present, "b" gives 1 and "d" gives 2, the
// size, so callers test the range first.
std::size_t TDOMNamedNodeMap::lowerBound(const DOMString& name) const {
  return std::size_t(std::lower_bound(items_.begin(), items_.end(), name,
                                      [](TDOMNode* item, const DOMString& n) { return item->NodeName() < n; }) -
                     items_.begin());
}

TDOMNode* TDOMNamedNodeMap::GetNamedItem(const DOMString& name) const {
  const std::size_t at = lowerBound(name);
  return at < items_.size() && items_[at]->NodeName() == name ? items_[at] : nullptr;
}

// All checks run before the map is touched, so a refusal changes nothing.
void TDOMNamedNodeMap::checkArg(TDOMNode* arg, const char* Context) const {
  if (ReadOnly) fail<EDOMNoModificationAllowed>(Context);
  if (!arg) fail<EDOMNotFound>(Context);
  if (arg->document() != owner_->document()) fail<EDOMWrongDocument>(Context);
  if (arg->NodeType() != nodeType_) fail<EDOMHierarchyRequest>(Context);
  if (nodeType_ == ATTRIBUTE_NODE) {
    TDOMElement* owner = static_cast<TDOMAttr*>(arg)->ownerElement_;
    // An attribute can sit on one element only. One already on this element passes, and the
    // callers then see that there is nothing to do.
    if (owner && owner != owner_) fail<EDOMInUseAttribute>(Context);
  }
}

// At must be the place that keeps the names sorted. With Replace the old item is overwritten, and
// the caller must already have cut its tie to the element.
void TDOMNamedNodeMap::take(TDOMNode* arg, std::size_t At, bool Replace) {
  if (Replace) items_[At] = arg;
  else items_.insert(items_.begin() + std::ptrdiff_t(At), arg);
  if (nodeType_ == ATTRIBUTE_NODE) static_cast<TDOMAttr*>(arg)->ownerElement_ = static_cast<TDOMElement*>(owner_);
}

// Does not delete: the caller gets the item and either frees it or hands it on.
TDOMNode* TDOMNamedNodeMap::removeAt(std::size_t At) {
  TDOMNode* item = items_[At];
  items_.erase(items_.begin() + std::ptrdiff_t(At));
  if (nodeType_ == ATTRIBUTE_NODE) static_cast<TDOMAttr*>(item)->ownerElement_ = nullptr;
  return item;
}

TDOMNode* TDOMNamedNodeMap::SetNamedItem(TDOMNode* arg) {
  checkArg(arg, "NamedNodeMap.SetNamedItem");
  const DOMString name = arg->NodeName();
  const std::size_t at = lowerBound(name);
  // The node is already in place; treating it as a replacement would return it as if it had been
  // removed.
  if (at < items_.size() && items_[at] == arg) return nullptr;
  if (at < items_.size() && items_[at]->NodeName() == name) {
    TDOMNode* old = items_[at];
    if (nodeType_ == ATTRIBUTE_NODE) static_cast<TDOMAttr*>(old)->ownerElement_ = nullptr;
    take(arg, at, true);
    // The replaced node goes back to the caller and stays owned by the document.
    return old;
  }
  take(arg, at, false);
  return nullptr;
}

TDOMNode* TDOMNamedNodeMap::RemoveNamedItem(const DOMString& name) {
  if (ReadOnly) fail<EDOMNoModificationAllowed>("NamedNodeMap.RemoveNamedItem");
  const std::size_t at = lowerBound(name);
  // A missing name raises here, so the caller always gets a removed node.
  if (at >= items_.size() || items_[at]->NodeName() != name) fail<EDOMNotFound>("NamedNodeMap.RemoveNamedItem");
  return removeAt(at);
}

TDOMNode* TDOMNamedNodeMap::getNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) const {
  // A plain search, because the order follows the full name and the prefix can differ. Items made
  // without a namespace are compared by their whole name and match only an empty URI.
  for (TDOMNode* item : items_) {
    const DOMString local = item->HasFlag(nfLevel2) ? item->LocalName() : item->NodeName();
    if (local == localName && item->NamespaceURI() == namespaceURI) return item;
  }
  return nullptr;
}

TDOMNode* TDOMNamedNodeMap::setNamedItemNS(TDOMNode* arg) {
  checkArg(arg, "NamedNodeMap.SetNamedItemNS");
  TDOMNode* old = getNamedItemNS(arg->NamespaceURI(), arg->HasFlag(nfLevel2) ? arg->LocalName() : arg->NodeName());
  if (old == arg) return nullptr;
  // The old item may sort elsewhere, as "a:id" against "b:id", so it is taken out first and the
  // place for the new one is found afterwards.
  if (old) removeAt(std::size_t(std::find(items_.begin(), items_.end(), old) - items_.begin()));
  const std::size_t at = lowerBound(arg->NodeName());
  take(arg, at, false);
  return old;
}

TDOMNode* TDOMNamedNodeMap::removeNamedItemNS(const DOMString& namespaceURI, const DOMString& localName) {
  if (ReadOnly) fail<EDOMNoModificationAllowed>("NamedNodeMap.RemoveNamedItemNS");
  TDOMNode* item = getNamedItemNS(namespaceURI, localName);
  if (!item) fail<EDOMNotFound>("NamedNodeMap.RemoveNamedItemNS");
  return removeAt(std::size_t(std::find(items_.begin(), items_.end(), item) - items_.begin()));
}

// ---- TDOMImplementation

TDOMImplementation::~TDOMImplementation() {
  for (TDOMDocumentType* loose : loose_) delete loose;  // doctypes no document took are the implementation's
}

bool TDOMImplementation::HasFeature(const DOMString& feature, const DOMString& version) const {
  DOMString upper = feature;
  // Only the letters a to z are raised, so "xml" and "Core" match. An empty version accepts any,
  // while "3.0" is refused.
  for (char16_t& c : upper)
    if (c >= 'a' && c <= 'z') c = char16_t(c - 32);
  return (upper == u"XML" || upper == u"CORE") && (version.empty() || version == u"1.0" || version == u"2.0");
}

TDOMDocumentType* TDOMImplementation::CreateDocumentType(const DOMString& QualifiedName, const DOMString& PublicID,
                                                         const DOMString& SystemID) {
  if (!isQualifiedName(QualifiedName)) fail<EDOMError>("Implementation.CreateDocumentType");
  auto* doctype = new TDOMDocumentType(nullptr, QualifiedName);
  doctype->PublicID = PublicID;
  doctype->SystemID = SystemID;
  // Until CreateDocument takes it, the document type belongs to this object and is deleted with
  // it.
  loose_.insert(doctype);
  return doctype;
}

TDOMDocument* TDOMImplementation::CreateDocument(const DOMString& NamespaceURI, const DOMString& QualifiedName,
                                                 TDOMDocumentType* doctype) {
  // Refuses a document type that came from another implementation or is already in a document.
  if (doctype && !loose_.count(doctype)) fail<EDOMWrongDocument>("Implementation.CreateDocument");
  auto doc = std::make_unique<TXMLDocument>();
  // Done before the document type is touched: if the name is refused, the new document is freed
  // and the document type stays as it was.
  TDOMElement* root = doc->CreateElementNS(NamespaceURI, QualifiedName);
  if (doctype) {
    // Taken off the loose set when the document takes it over, so that only one of them deletes
    // it.
    loose_.erase(doctype);
    doctype->document_ = doc.get();
    doc->adopt(doctype);
    // Entities and notations carry their own document pointer, which has to follow the document
    // type.
    for (TDOMNamedNodeMap* map : {doctype->entities_.get(), doctype->notations_.get()})
      for (TDOMNode* item : map->items_) item->document_ = doc.get();
    doc->AppendChild(doctype);
  }
  // The root element goes in last, since a document type stands before it in XML.
  doc->AppendChild(root);
  return doc.release();
}

// ---- TDOMDocument

TDOMDocument::TDOMDocument()
    : TDOMNode_TopLevel(this),
      namespaces_{u"", kXmlNamespace, kXmlnsNamespace},
      impl_(std::make_unique<TDOMImplementation>()) {}

TDOMDocument::~TDOMDocument() {
  // From here on the nodes skip their own unlinking, so the list below can be freed in any order.
  destroying_ = true;
  lists_.clear();
  for (TDOMNode* node = ownedFirst_; node;) {
    // Read before the node is deleted.
    TDOMNode* next = node->ownedNext_;
    delete node;  // the document owns every node it made
    node = next;
  }
  ownedFirst_ = nullptr;
  // The children are already freed. The base destructor runs with document_ null and would delete
  // whatever is still linked.
  forgetChildren();
  document_ = nullptr;  // the base classes see a plain node without children
}

// Adds at the front, so the cost does not depend on the size of the document. The node must not be
// in a list yet.
void TDOMDocument::own(TDOMNode* Node) {
  Node->ownedNext_ = ownedFirst_;
  if (ownedFirst_) ownedFirst_->ownedPrev_ = Node;
  ownedFirst_ = Node;
}

void TDOMDocument::forget(TDOMNode* Node) {
  // Entities and notations a document takes over with a document type are
  // not in the list.
  const bool owned = Node->ownedPrev_ || ownedFirst_ == Node;
  // The first node has no previous one, which is why the test also compares with the head of the
  // list.
  if (owned) {
    (Node->ownedPrev_ ? Node->ownedPrev_->ownedNext_ : ownedFirst_) = Node->ownedNext_;
    if (Node->ownedNext_) Node->ownedNext_->ownedPrev_ = Node->ownedPrev_;
    Node->ownedPrev_ = Node->ownedNext_ = nullptr;
  }
  // Lists searching below this node go with it, so a pointer got from GetElementsByTagName does
  // not outlast the element it was asked on.
  std::erase_if(lists_, [Node](const std::unique_ptr<TDOMElementList>& list) { return list->Root() == Node; });
}

TDOMNode* TDOMDocument::cloneOwn(TDOMDocument*) const {
  // The owner argument is not used: the copy is a new document that the caller has to delete, and
  // CloneNode makes it the owner of the copied children.
  auto* copy = new TXMLDocument;
  copy->documentURI = documentURI;
  copy->XMLVersion = XMLVersion;
  copy->XMLEncoding = XMLEncoding;
  copy->XMLStandalone = XMLStandalone;
  return copy;
}

bool TDOMDocument::canHold(int Type) const {
  // One element and one document type at most, and no text at this level.
  return Type == COMMENT_NODE || Type == PROCESSING_INSTRUCTION_NODE || (Type == ELEMENT_NODE && !DocumentElement()) ||
         (Type == DOCUMENT_TYPE_NODE && !DocType());
}

// Gives the place of a URI in the table. A new document has 3 entries, so the first URI added gets
// index 3. Entries are only appended, which keeps the indexes stored in nodes valid.
int TDOMDocument::IndexOfNS(const DOMString& nsURI, bool AddIfAbsent) {
  const auto at = std::find(namespaces_.begin(), namespaces_.end(), nsURI);
  if (at != namespaces_.end()) return int(at - namespaces_.begin());
  if (!AddIfAbsent) return -1;
  namespaces_.push_back(nsURI);
  return int(namespaces_.size()) - 1;
}

TDOMElement* TDOMDocument::CreateElement(const DOMString& tagName) {
  // The Create methods for named nodes check the name. The New ones do not, and serve callers such
  // as cloneOwn, whose names come from existing nodes.
  if (!IsXmlName(tagName)) fail<EDOMError>("DOMDocument.CreateElement");
  return NewElement(tagName);
}

// Like the other new nodes it has no parent yet, but the document already owns it and frees it
// even if it is not inserted anywhere.
TDOMDocumentFragment* TDOMDocument::CreateDocumentFragment() { return adopt(new TDOMDocumentFragment(this)); }
TDOMText* TDOMDocument::CreateTextNode(const DOMString& data) { return NewText(data); }
TDOMComment* TDOMDocument::CreateComment(const DOMString& data) { return NewComment(data); }
TDOMCDATASection* TDOMDocument::CreateCDATASection(const DOMString& data) { return NewCDATASection(data); }

TDOMProcessingInstruction* TDOMDocument::CreateProcessingInstruction(const DOMString& target, const DOMString& data) {
  if (!IsXmlName(target)) fail<EDOMError>("DOMDocument.CreateProcessingInstruction");
  return NewProcessingInstruction(target, data);
}

TDOMAttr* TDOMDocument::CreateAttribute(const DOMString& name) {
  if (!IsXmlName(name)) fail<EDOMError>("DOMDocument.CreateAttribute");
  TDOMAttr* attr = NewAttribute(name);
  attr->SetFlag(nfSpecified, true);
  return attr;
}

// A reference to an entity the document type declares holds a copy of the
// entity's nodes.
TDOMEntityReference* TDOMDocument::CreateEntityReference(const DOMString& name) {
  if (!IsXmlName(name)) fail<EDOMError>("DOMDocument.CreateEntityReference");
  TDOMEntityReference* reference = NewEntityReference(name);
  // Without a document type, or with a name it does not declare, the reference simply stays empty.
  if (TDOMDocumentType* doctype = DocType())
    if (auto* entity = static_cast<TDOMEntity*>(doctype->Entities()->GetNamedItem(name)))
      entity->cloneChildren(reference, this);
  return reference;
}

TDOMNodeList* TDOMDocument::elementList(TDOMNode* Root, const DOMString& Name, const DOMString* nsURI) {
  // The same question gets the same list again, with its result kept. The lists are held by
  // pointer, so those handed out stay valid when the vector grows.
  for (const auto& list : lists_)
    if (list->Selects(Root, Name, nsURI)) return list.get();
  lists_.push_back(std::make_unique<TDOMElementList>(Root, Name, nsURI));
  return lists_.back().get();
}

TDOMNodeList* TDOMDocument::GetElementsByTagName(const DOMString& tagname) {
  return elementList(this, tagname, nullptr);
}

TDOMNodeList* TDOMDocument::GetElementsByTagNameNS(const DOMString& nsURI, const DOMString& alocalName) {
  return elementList(this, alocalName, &nsURI);
}

TDOMNode* TDOMDocument::ImportNode(TDOMNode* ImportedNode, bool Deep) {
  if (!ImportedNode) fail<EDOMNotFound>("Document.ImportNode");
  const int type = ImportedNode->NodeType();
  // A document has at most one document type and cannot sit inside another document, so neither is
  // imported.
  if (type == DOCUMENT_NODE || type == DOCUMENT_TYPE_NODE) fail<EDOMNotSupported>("Document.ImportNode");
  // The original stays where it is; the caller gets a copy without a parent. An element brings its
  // attributes even when Deep is false.
  return ImportedNode->CloneNode(Deep, this);
}

TDOMElement* TDOMDocument::CreateElementNS(const DOMString& nsURI, const DOMString& QualifiedName) {
  // Made without a name, which setNS then checks and sets. If it raises, the pointer deletes the
  // element, which takes itself off the document's list.
  std::unique_ptr<TDOMElement> element(NewElement({}));
  element->setNS(nsURI, QualifiedName, "Document.CreateElementNS");
  return element.release();
}

TDOMAttr* TDOMDocument::CreateAttributeNS(const DOMString& nsURI, const DOMString& QualifiedName) {
  std::unique_ptr<TDOMAttr> attr(NewAttribute({}));
  attr->setNS(nsURI, QualifiedName, "Document.CreateAttributeNS");
  attr->SetFlag(nfSpecified, true);
  // The attribute stays owned by the document until an element takes it.
  return attr.release();
}

TDOMElement* TDOMDocument::GetElementById(const DOMString& ElementID) {
  // Goes through all elements in document order and builds pending attributes on the way; the
  // first match wins. Building is not a change, so the list stays valid during the loop.
  TDOMNodeList* all = GetElementsByTagName(u"*");
  for (std::uint32_t k = 0; k < all->Count(); ++k) {
    auto* element = static_cast<TDOMElement*>(all->Item(k));
    if (!element->HasAttributes()) continue;
    TDOMNamedNodeMap* map = element->Attributes();
    for (std::uint32_t a = 0; a < map->Length(); ++a) {
      auto* attr = static_cast<TDOMAttr*>(map->Item(a));
      if (attr->IsID() && attr->Value() == ElementID) return element;
    }
  }
  return nullptr;
}

TDOMDocumentType* TDOMDocument::DocType() const {
  // Looked up among the children each time, so there is no stored pointer to correct when the
  // document type is removed or replaced.
  for (TDOMNode* child = FirstChild(); child; child = child->NextSibling())
    if (child->NodeType() == DOCUMENT_TYPE_NODE) return static_cast<TDOMDocumentType*>(child);
  return nullptr;
}

TDOMElement* TDOMDocument::DocumentElement() const {
  // canHold relies on this to refuse a second root element.
  for (TDOMNode* child = FirstChild(); child; child = child->NextSibling())
    if (child->NodeType() == ELEMENT_NODE) return static_cast<TDOMElement*>(child);
  return nullptr;
}
