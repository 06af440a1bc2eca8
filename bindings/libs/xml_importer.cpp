/*
 * Exposes the XML document object model and its reading and writing routines to scripts, as tables
 * of classes, types, a string alias and routines. Each class entry points to a function that pairs
 * Pascal-style declarations with wrappers around C++ methods, accessors or fields. Plain routines
 * go through adapters that take their arguments from a Variant by position and call the native
 * reader or writer. The tables are gathered in one constant, from which the macro on the last line
 * defines the importer. A declaration is only text to the compiler, so its parameters and result
 * must be kept in step by hand with the C++ member beside it.
 */
#include "bindings/libs/xml_importer.h"

#include <cstring>

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/xml/dom.h"
#include "platform/xml/xml_read.h"
#include "platform/xml/xml_write.h"

namespace {

// A name's position is its ordinal, here 0 for nfReadonly up to 6 for nfFirstChild. The order must
// follow the native enum, because flagsOf hands over raw bits and no name travels with them.
constexpr const char* kNodeFlagNames[] = {"nfReadonly",  "nfRecycled",   "nfLevel2",    "nfIgnorableWS",
                                          "nfSpecified", "nfDestroying", "nfFirstChild"};
// Ordinals run from 0 for frFalse to 3 for frNorecurseTrue. Inserting a name in the middle would
// shift the meaning of those after it.
constexpr const char* kFilterResultNames[] = {"frFalse", "frNorecurseFalse", "frTrue", "frNorecurseTrue"};
// Nine names, ordinals 0 to 8. The DataType property of TDOMAttr reads and writes a field of this
// type, so a changed order would make scripts see the wrong kind of attribute.
constexpr const char* kAttrDataTypeNames[] = {"dtCdata",    "dtId",      "dtIdRef",    "dtIdRefs",  "dtEntity",
                                              "dtEntities", "dtNmToken", "dtNmTokens", "dtNotation"};

// constinit makes the compiler reject these descriptors unless they are built at compile time.
// Their contents are therefore ready before any run-time initialisation of globals, in whatever
// order that happens.
constinit const TTypeInfo TI_TNodeFlagEnum = EnumTypeInfo("TNodeFlagEnum", kNodeFlagNames);
// A set descriptor points to the descriptor of its element type, so the enum has to be declared
// first and stay alive as long as the set.
constinit const TTypeInfo TI_TNodeFlags = SetTypeInfo("TNodeFlags", &TI_TNodeFlagEnum);
constinit const TTypeInfo TI_TFilterResult = EnumTypeInfo("TFilterResult", kFilterResultNames);
constinit const TTypeInfo TI_TAttrDataType = EnumTypeInfo("TAttrDataType", kAttrDataTypeNames);

// C++ gives no way to take the address of a constructor, so this free function stands in as the
// target of the script's "constructor Create". The document is on the heap and passes to the
// caller; nothing here deletes it.
TXMLDocument* makeDocument() { return new TXMLDocument; }

// The return types of these three helpers also choose the native overload: ReadXMLFile with a
// std::string takes a file name, with a TStream* it reads from the stream. Replacing a helper in
// an adapter can silently change which overload runs.
std::string text(const Variant& Value) { return Value.toString(); }
TStream* stream(const Variant& Value) { return ObjectArg<TStream>(Value); }
TDOMNode* node(const Variant& Value) { return ObjectArg<TDOMNode>(Value); }

// The reading routines store the document they make into the out argument;
// a failed read leaves it as it was.
template <class Read>
Variant readInto(Variant& Params, Read ReadDocument) {
  // Starts as null, so a reader that returns without storing a document makes the script's
  // variable nil instead of leaving a stray pointer.
  TXMLDocument* doc = nullptr;
  // Arguments are converted inside this call as well. An exception from the conversion or from the
  // reader leaves before the put below, which is how the script's variable keeps its old value.
  ReadDocument(doc);
  // Position 0 is the out parameter ADoc in the declarations that use this helper. Putting the
  // value back into Params is what makes the result visible to the script, since doc itself is a
  // local.
  Params.put(0, ObjectResult(doc));
  return Variant();
}

// The lambda runs before readInto returns, so capturing p by reference is enough. Position 0 is
// left to readInto; the file name is at 1.
Variant callReadXMLFile(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadXMLFile(d, text(p.at(1))); });
}
Variant callReadXMLFromStream(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadXMLFile(d, stream(p.at(1))); });
}
// For ReadXMLFromStreamURI(Doc, S, Base) the stream is taken from position 1 and the base URI from
// 2, while Doc at 0 is only written. A stream has no location of its own, so the URI gives
// relative references in the document something to resolve against.
Variant callReadXMLFromStreamURI(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadXMLFile(d, stream(p.at(1)), text(p.at(2))); });
}
// The DTD adapters follow the same pattern as the XML ones and also yield a TXMLDocument.
Variant callReadDTDFile(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadDTDFile(d, text(p.at(1))); });
}
Variant callReadDTDStream(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadDTDFile(d, stream(p.at(1))); });
}
Variant callReadDTDStreamURI(TObject*, Variant& p) {
  return readInto(p, [&](TXMLDocument*& d) { ReadDTDFile(d, stream(p.at(1)), text(p.at(2))); });
}
// Fragments need an existing parent node, passed in at position 0, so no new document is made and
// readInto is not used. Nothing is written back to the parameters.
Variant callReadXMLFragment(TObject*, Variant& p) {
  ReadXMLFragment(node(p.at(0)), text(p.at(1)));
  return Variant();
}
Variant callReadXMLFragmentFromStream(TObject*, Variant& p) {
  ReadXMLFragment(node(p.at(0)), stream(p.at(1)));
  return Variant();
}
Variant callReadXMLFragmentFromStreamURI(TObject*, Variant& p) {
  ReadXMLFragment(node(p.at(0)), stream(p.at(1)), text(p.at(2)));
  return Variant();
}
// Takes a whole TXMLDocument, while the WriteXMLElement adapters accept any TDOMNode and so can
// write part of a tree.
Variant callWriteXMLFile(TObject*, Variant& p) {
  WriteXMLFile(ObjectArg<TXMLDocument>(p.at(0)), text(p.at(1)));
  return Variant();
}
Variant callWriteXMLInStream(TObject*, Variant& p) {
  WriteXMLFile(ObjectArg<TXMLDocument>(p.at(0)), stream(p.at(1)));
  return Variant();
}
// WriteXML is overloaded on its second argument just as the readers are: text selects the file
// version, stream the stream version.
Variant callWriteXMLElement(TObject*, Variant& p) {
  WriteXML(node(p.at(0)), text(p.at(1)));
  return Variant();
}
Variant callWriteXMLElementStram(TObject*, Variant& p) {
  WriteXML(node(p.at(0)), stream(p.at(1)));
  return Variant();
}

// A plain accessor wrapper is not used here because the native set has to be repacked as SetBits,
// the form in which a Variant carries a set.
Variant flagsOf(TObject* Instance) {
  const TNodeFlags flags = As<TDOMNode>(Instance)->Flags();
  SetBits bits;
  // Copies only as many bytes as the native set occupies. This relies on both sides numbering the
  // bits alike, and on TNodeFlags being no larger than the buffer.
  std::memcpy(bits.bytes, &flags, sizeof flags);
  return Variant(bits);
}

// FindNode of TDOMNode and FindElement of TDOMElement share it.
const TCallNativeMethod kFindNode = Native<TDOMNode>(&TDOMNode::FindNode);

// Members registered here are those of the common base class. The declaration text is what scripts
// see, while Native works from the C++ signature, so a changed parameter must be changed in both
// places.
void importNodeMembers(TVpType* AType) {
  using N = TDOMNode;
  AType->AddTypeMethod("function GetChildNodes: TDOMNodeList", Native<N>(&N::GetChildNodes));
  // RefChild may be nil: in the DOM that means NewChild is added at the end of the child list.
  // TakingNil names the parameter as the declaration spells it, so the two have to be renamed
  // together.
  AType->AddTypeMethod("function InsertBefore(NewChild, RefChild: TDOMNode): TDOMNode",
                       TakingNil({"RefChild"}, Native<N>(&N::InsertBefore)));
  AType->AddTypeMethod("function ReplaceChild(NewChild, OldChild: TDOMNode): TDOMNode", Native<N>(&N::ReplaceChild));
  AType->AddTypeMethod("function DetachChild(OldChild: TDOMNode): TDOMNode", Native<N>(&N::DetachChild));
  AType->AddTypeMethod("function RemoveChild(OldChild: TDOMNode): TDOMNode", Native<N>(&N::RemoveChild));
  AType->AddTypeMethod("function AppendChild(NewChild: TDOMNode): TDOMNode", Native<N>(&N::AppendChild));
  AType->AddTypeMethod("function HasChildNodes: Boolean", Native<N>(&N::HasChildNodes));
  // With deep False the DOM copies the node without its children; with True the whole subtree is
  // copied.
  AType->AddTypeMethod("function CloneNode(deep: Boolean; ACloneOwner: TDOMDocument): TDOMNode",
                       Native<N>(&N::CloneNode));
  AType->AddTypeMethod("function IsSupported(const Feature, Version: DOMString): Boolean", Native<N>(&N::IsSupported));
  AType->AddTypeMethod("function HasAttributes: Boolean", Native<N>(&N::HasAttributes));
  AType->AddTypeMethod("procedure Normalize", Native<N>(&N::Normalize));
  AType->AddTypeMethod("function LookupPrefix(const nsURI: DOMString): DOMString", Native<N>(&N::LookupPrefix));
  AType->AddTypeMethod("function LookupNamespaceURI(const APrefix: DOMString): DOMString",
                       Native<N>(&N::LookupNamespaceURI));
  AType->AddTypeMethod("function IsDefaultNamespace(const nsURI: DOMString): Boolean",
                       Native<N>(&N::IsDefaultNamespace));
  AType->AddTypeMethod("function FindNode(const ANodeName: DOMString): TDOMNode", kFindNode);
  AType->AddTypeMethod("function CompareName(const name: DOMString): Integer", Native<N>(&N::CompareName));

  // One accessor as template argument gives a read-only property. NodeValue below passes a getter
  // and a setter, which makes it writable.
  AddAccessorProperty<&N::NodeName>(AType, {{"NodeName", "DOMString"}});
  AddAccessorProperty<&N::NodeValue, &N::SetNodeValue>(AType, {{"NodeValue", "DOMString"}});
  AddAccessorProperty<&N::NodeType>(AType, {{"NodeType", "Integer"}});
  AddAccessorProperty<&N::ParentNode>(AType, {{"ParentNode", "TDOMNode"}});
  AddAccessorProperty<&N::FirstChild>(AType, {{"FirstChild", "TDOMNode"}});
  AddAccessorProperty<&N::LastChild>(AType, {{"LastChild", "TDOMNode"}});
  AddAccessorProperty<&N::ChildNodes>(AType, {{"ChildNodes", "TDOMNodeList"}});
  AddAccessorProperty<&N::PreviousSibling>(AType, {{"PreviousSibling", "TDOMNode"}});
  AddAccessorProperty<&N::NextSibling>(AType, {{"NextSibling", "TDOMNode"}});
  AddAccessorProperty<&N::Attributes>(AType, {{"Attributes", "TDOMNamedNodeMap"}});
  AddAccessorProperty<&N::OwnerDocument>(AType, {{"OwnerDocument", "TDOMDocument"}});
  AddAccessorProperty<&N::NamespaceURI>(AType, {{"NamespaceURI", "DOMString"}});
  AddAccessorProperty<&N::LocalName>(AType, {{"LocalName", "DOMString"}});
  AddAccessorProperty<&N::Prefix, &N::SetPrefix>(AType, {{"Prefix", "DOMString"}});
  AddAccessorProperty<&N::TextContent, &N::SetTextContent>(AType, {{"TextContent", "DOMString"}});
  AddAccessorProperty<&N::baseURI>(AType, {{"baseURI", "DOMString"}});
  // The null last argument means there is no setter, so scripts can inspect the flags but not
  // change them.
  AType->AddProperty("Flags", "TNodeFlags", flagsOf, nullptr);
}

void importWithChildrenMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure InternalAppend(NewChild: TDOMNode)",
                       Native<TDOMNode_WithChildren>(&TDOMNode_WithChildren::InternalAppend));
}

void importTopLevelMembers(TVpType* AType) {
  // InputEncoding and XMLEncoding are plain fields, read directly through a member pointer, and
  // have no setter.
  AType->AddProperty("InputEncoding", "DOMString", FieldGetter<TDOMNode_TopLevel>(&TDOMNode_TopLevel::InputEncoding),
                     nullptr);
  AType->AddProperty("XMLEncoding", "DOMString", FieldGetter<TDOMNode_TopLevel>(&TDOMNode_TopLevel::XMLEncoding),
                     nullptr);
}

void importElementMembers(TVpType* AType) {
  using E = TDOMElement;
  AType->AddTypeMethod("function  GetAttribute(const name: DOMString): DOMString", Native<E>(&E::GetAttribute));
  AType->AddTypeMethod("procedure SetAttribute(const name, value: DOMString)", Native<E>(&E::SetAttribute));
  AType->AddTypeMethod("procedure RemoveAttribute(const name: DOMString)", Native<E>(&E::RemoveAttribute));
  AType->AddTypeMethod("function  GetAttributeNode(const name: DOMString): TDOMAttr", Native<E>(&E::GetAttributeNode));
  AType->AddTypeMethod("function SetAttributeNode(NewAttr: TDOMAttr): TDOMAttr", Native<E>(&E::SetAttributeNode));
  AType->AddTypeMethod("function RemoveAttributeNode(OldAttr: TDOMAttr): TDOMAttr",
                       Native<E>(&E::RemoveAttributeNode));
  AType->AddTypeMethod("function  GetElementsByTagName(const name: DOMString): TDOMNodeList",
                       Native<E>(&E::GetElementsByTagName));
  AType->AddTypeMethod("function GetAttributeNS(const nsURI, aLocalName: DOMString): DOMString",
                       Native<E>(&E::GetAttributeNS));
  AType->AddTypeMethod("procedure SetAttributeNS(const nsURI, qualifiedName, value: DOMString)",
                       Native<E>(&E::SetAttributeNS));
  AType->AddTypeMethod("procedure RemoveAttributeNS(const nsURI, aLocalName: DOMString)",
                       Native<E>(&E::RemoveAttributeNS));
  AType->AddTypeMethod("function GetAttributeNodeNS(const nsURI, aLocalName: DOMString): TDOMAttr",
                       Native<E>(&E::GetAttributeNodeNS));
  AType->AddTypeMethod("function SetAttributeNodeNS(newAttr: TDOMAttr): TDOMAttr", Native<E>(&E::SetAttributeNodeNS));
  AType->AddTypeMethod("function GetElementsByTagNameNS(const nsURI, aLocalName: DOMString): TDOMNodeList",
                       Native<E>(&E::GetElementsByTagNameNS));
  AType->AddTypeMethod("function hasAttribute(const name: DOMString): Boolean", Native<E>(&E::hasAttribute));
  AType->AddTypeMethod("function hasAttributeNS(const nsURI, aLocalName: DOMString): Boolean",
                       Native<E>(&E::hasAttributeNS));
  AType->AddTypeMethod("function FindElement(aName: DOMString): TDomElement", kFindNode);
  AddAccessorProperty<&E::TagName>(AType, {{"TagName", "DOMString"}});
  // The index is the attribute name and is passed ahead of the value, so the ordinary methods fit
  // as accessors: AttribStrings['id'] := 'x' ends up as SetAttribute('id', 'x').
  AType->AddIndexedProperty("AttribStrings", "DOMString", "DOMString", Native<E>(&E::GetAttribute),
                            Native<E>(&E::SetAttribute));
}

void importNodeListMembers(TVpType* AType) {
  // Two names for one getter: Length is the DOM's name, Count the one Pascal code expects.
  AddProperties(AType, {{"Count", "LongWord"}, {"Length", "LongWord"}},
                NativeGetter<TDOMNodeList>(&TDOMNodeList::Count));
  // Indexes start at 0 as in the DOM, so with a Count of 3 the last node is Item[2]. DOM node
  // lists are live, which means a loop that removes nodes while counting upwards skips some.
  AType->AddIndexedProperty("Item", "TDOMNode", "LongWord", Native<TDOMNodeList>(&TDOMNodeList::Item), nullptr);
}

void importNamedNodeMapMembers(TVpType* AType) {
  using M = TDOMNamedNodeMap;
  AType->AddTypeMethod("function GetNamedItem(const name: DOMString): TDOMNode", Native<M>(&M::GetNamedItem));
  AType->AddTypeMethod("function SetNamedItem(arg: TDOMNode): TDOMNode", Native<M>(&M::SetNamedItem));
  AType->AddTypeMethod("function RemoveNamedItem(const name: DOMString): TDOMNode", Native<M>(&M::RemoveNamedItem));
  AType->AddTypeMethod("function getNamedItemNS(const namespaceURI, localName: DOMString): TDOMNode",
                       Native<M>(&M::getNamedItemNS));
  AType->AddTypeMethod("function setNamedItemNS(arg: TDOMNode): TDOMNode", Native<M>(&M::setNamedItemNS));
  AType->AddTypeMethod("function removeNamedItemNS(const namespaceURI,localName: DOMString): TDOMNode",
                       Native<M>(&M::removeNamedItemNS));
  AddAccessorProperty<&M::Length>(AType, {{"Length", "LongWord"}});
  // The order of items in a DOM named map carries no meaning; use the index to visit entries and a
  // name to find one.
  AType->AddIndexedProperty("Item", "TDOMNode", "LongWord", Native<M>(&M::Item), nullptr);
}

void importCharacterDataMembers(TVpType* AType) {
  using C = TDOMCharacterData;
  AddAccessorProperty<&C::Length>(AType, {{"Length", "LongWord"}});
  AType->AddProperty("Data", "DOMString", NativeGetter<C>(&C::Data), NativeSetter<C>(&C::SetData));
  // Offsets count from 0, unlike indexes into Pascal strings: SubstringData(1, 2) on 'abcd' gives
  // 'bc'. The other offset methods below count the same way.
  AType->AddTypeMethod("function SubstringData(offset, count: LongWord): DOMString", Native<C>(&C::SubstringData));
  AType->AddTypeMethod("procedure AppendData(const arg: DOMString)", Native<C>(&C::AppendData));
  AType->AddTypeMethod("procedure InsertData(offset: LongWord; const arg: DOMString)", Native<C>(&C::InsertData));
  // By the DOM's rules a count that reaches past the end is cut to the end, while an offset beyond
  // Length is an error.
  AType->AddTypeMethod("procedure DeleteData(offset, count: LongWord)", Native<C>(&C::DeleteData));
  AType->AddTypeMethod("procedure ReplaceData(offset, count: LongWord; const arg: DOMString)",
                       Native<C>(&C::ReplaceData));
}

void importDocumentMembers(TVpType* AType) {
  using D = TDOMDocument;
  // The default for AddIfAbsent exists only in this text. Default arguments are not part of a C++
  // member pointer, so the native call always needs both values.
  AType->AddTypeMethod("function IndexOfNS(const nsURI: DOMString; AddIfAbsent: Boolean = False): Integer",
                       Native<D>(&D::IndexOfNS));
  // Nodes from the Create methods belong to this document but are not yet in its tree; a script
  // still has to place them with AppendChild, InsertBefore or, for attributes, SetAttributeNode.
  AType->AddTypeMethod("function CreateElement(const tagName: DOMString): TDOMElement", Native<D>(&D::CreateElement));
  AType->AddTypeMethod("function CreateDocumentFragment: TDOMDocumentFragment", Native<D>(&D::CreateDocumentFragment));
  AType->AddTypeMethod("function CreateTextNode(const data: DOMString): TDOMText", Native<D>(&D::CreateTextNode));
  AType->AddTypeMethod("function CreateComment(const data: DOMString): TDOMComment", Native<D>(&D::CreateComment));
  AType->AddTypeMethod("function CreateCDATASection(const data: DOMString): TDOMCDATASection",
                       Native<D>(&D::CreateCDATASection));
  AType->AddTypeMethod(
      "function CreateProcessingInstruction(const target, data: DOMString): TDOMProcessingInstruction",
      Native<D>(&D::CreateProcessingInstruction));
  AType->AddTypeMethod("function CreateAttribute(const name: DOMString): TDOMAttr", Native<D>(&D::CreateAttribute));
  AType->AddTypeMethod("function CreateEntityReference(const name: DOMString): TDOMEntityReference",
                       Native<D>(&D::CreateEntityReference));
  AType->AddTypeMethod("function GetElementsByTagName(const tagname: DOMString): TDOMNodeList",
                       Native<D>(&D::GetElementsByTagName));
  // Makes a copy owned by this document and leaves the source node where it was. The DOM does not
  // let a node from one document be inserted into another directly, so this step comes first.
  AType->AddTypeMethod("function ImportNode(ImportedNode: TDOMNode; Deep: Boolean): TDOMNode",
                       Native<D>(&D::ImportNode));
  AType->AddTypeMethod("function CreateElementNS(const nsURI, QualifiedName: DOMString): TDOMElement",
                       Native<D>(&D::CreateElementNS));
  AType->AddTypeMethod("function CreateAttributeNS(const nsURI, QualifiedName: DOMString): TDOMAttr",
                       Native<D>(&D::CreateAttributeNS));
  AType->AddTypeMethod("function GetElementsByTagNameNS(const nsURI, alocalName: DOMString): TDOMNodeList",
                       Native<D>(&D::GetElementsByTagNameNS));
  // Finds elements by attributes whose type is ID, which is usually declared in a DTD; an
  // attribute merely named "id" need not count.
  AType->AddTypeMethod("function GetElementById(const ElementID: DOMString): TDOMElement",
                       Native<D>(&D::GetElementById));
  AddAccessorProperty<&D::DocType>(AType, {{"DocType", "TDOMDocumentType"}});
  AddAccessorProperty<&D::Impl>(AType, {{"Impl", "TDOMImplementation"}});
  AddAccessorProperty<&D::DocumentElement>(AType, {{"DocumentElement", "TDOMElement"}});
  // These three are fields with direct getters and setters, so an assignment from a script stores
  // the value without running any method of the document.
  AType->AddProperty("documentURI", "DOMString", FieldGetter<D>(&D::documentURI), FieldSetter<D>(&D::documentURI));
  AType->AddProperty("XMLVersion", "DOMString", FieldGetter<D>(&D::XMLVersion), FieldSetter<D>(&D::XMLVersion));
  AType->AddProperty("XMLStandalone", "Boolean", FieldGetter<D>(&D::XMLStandalone), FieldSetter<D>(&D::XMLStandalone));
}

// The only constructor registered here. Scripts obtain other nodes from the document's Create
// methods or by reading XML.
void importXMLDocumentMembers(TVpType* AType) { AType->AddTypeMethod("constructor Create", Native(&makeDocument)); }

void importAttrMembers(TVpType* AType) {
  using A = TDOMAttr;
  AddAccessorProperty<&A::Name>(AType, {{"Name", "DOMString"}});
  AddAccessorProperty<&A::Specified>(AType, {{"Specified", "Boolean"}});
  AddAccessorProperty<&A::Value, &A::SetValue>(AType, {{"Value", "DOMString"}});
  AddAccessorProperty<&A::OwnerElement>(AType, {{"OwnerElement", "TDOMElement"}});
  AddAccessorProperty<&A::IsID>(AType, {{"IsID", "Boolean"}});
  // The type name must match the descriptor registered in kTypes, since the property refers to it
  // by text alone.
  AType->AddProperty("DataType", "TAttrDataType", FieldGetter<A>(&A::DataType), FieldSetter<A>(&A::DataType));
}

void importTextMembers(TVpType* AType) {
  // The node keeps the text before the offset and the rest moves to a new sibling, which is
  // returned: 'abcd' split at 1 leaves 'a' and returns 'bcd'.
  AType->AddTypeMethod("function SplitText(offset: LongWord): TDOMText", Native<TDOMText>(&TDOMText::SplitText));
  AType->AddTypeMethod("function IsElementContentWhitespace: Boolean",
                       Native<TDOMText>(&TDOMText::IsElementContentWhitespace));
}

// Callers name T explicitly, which lets a pointer to a field inherited from a base class convert
// to a pointer into T. Every property added this way is read-only.
template <class T>
void addTextFields(TVpType* AType, std::initializer_list<std::pair<const char*, DOMString T::*>> Fields) {
  for (const auto& [name, field] : Fields) AType->AddProperty(name, "DOMString", FieldGetter<T>(field), nullptr);
}

void importDocumentTypeMembers(TVpType* AType) {
  using T = TDOMDocumentType;
  AType->AddProperty("Name", "DOMString", FieldGetter<T>(&T::Name), nullptr);
  AddAccessorProperty<&T::Entities>(AType, {{"Entities", "TDOMNamedNodeMap"}});
  AddAccessorProperty<&T::Notations>(AType, {{"Notations", "TDOMNamedNodeMap"}});
  addTextFields<T>(AType,
                   {{"PublicID", &T::PublicID}, {"SystemID", &T::SystemID}, {"InternalSubset", &T::InternalSubset}});
}

void importNotationMembers(TVpType* AType) {
  addTextFields<TDOMNotation>(AType, {{"PublicID", &TDOMNotation::PublicID}, {"SystemID", &TDOMNotation::SystemID}});
}

void importEntityMembers(TVpType* AType) {
  addTextFields<TDOMEntity>(AType, {{"PublicID", &TDOMEntity::PublicID},
                                    {"SystemID", &TDOMEntity::SystemID},
                                    {"NotationName", &TDOMEntity::NotationName}});
  // The field is reached through the TDOMNode_TopLevel base. Here it has no setter, whereas
  // TDOMDocument publishes its XMLVersion as writable.
  AType->AddProperty("XMLVersion", "DOMString", FieldGetter<TDOMNode_TopLevel>(&TDOMNode_TopLevel::XMLVersion),
                     nullptr);
}

void importImplementationMembers(TVpType* AType) {
  using I = TDOMImplementation;
  AType->AddTypeMethod("function HasFeature(const feature, version: DOMString): Boolean", Native<I>(&I::HasFeature));
  AType->AddTypeMethod(
      "function CreateDocumentType(const QualifiedName, PublicID, SystemID: DOMString): TDOMDocumentType",
      Native<I>(&I::CreateDocumentType));
  // The two adjacent literals join into one declaration, so the space at the end of the first is
  // part of it. A nil doctype is allowed and gives a document without a document type; otherwise
  // it can be the result of CreateDocumentType.
  AType->AddTypeMethod(
      "function CreateDocument(const NamespaceURI, QualifiedName: DOMString; doctype: TDOMDocumentType): "
      "TDOMDocument",
      TakingNil({"doctype"}, Native<I>(&I::CreateDocument)));
}

void importProcessingInstructionMembers(TVpType* AType) {
  using P = TDOMProcessingInstruction;
  addTextFields<P>(AType, {{"Target", &P::Target}, {"Data", &P::Data}});
}

// Entries with nullptr register the class without adding members. They are still needed, because
// declarations elsewhere refer to such classes by name, as CreateComment does with TDOMComment. A
// class newly used in a declaration needs an entry too.
const TClassEntry kClasses[] = {
    {classOf<TDOMNode>, "", importNodeMembers},
    {classOf<TDOMNode_WithChildren>, "", importWithChildrenMembers},
    {classOf<TDOMNode_TopLevel>, "", importTopLevelMembers},
    {classOf<TDOMElement>, "", importElementMembers},
    {classOf<TDOMNodeList>, "", importNodeListMembers},
    {classOf<TDOMElementList>, "", nullptr, false},
    {classOf<TDOMNamedNodeMap>, "", importNamedNodeMapMembers},
    {classOf<TDOMCharacterData>, "", importCharacterDataMembers},
    {classOf<TDOMDocument>, "", importDocumentMembers},
    {classOf<TDOMDocumentFragment>, "", nullptr, false},
    {classOf<TXMLDocument>, "", importXMLDocumentMembers},
    {classOf<TDOMElement>, "", importElementMembers},
    {classOf<TDOMAttr>, "", importAttrMembers},
    {classOf<TDOMText>, "", importTextMembers},
    {classOf<TDOMCDATASection>, "", nullptr, false},
    {classOf<TDOMComment>, "", nullptr, false},
    {classOf<TDOMDocumentType>, "", importDocumentTypeMembers},
    {classOf<TDOMNotation>, "", importNotationMembers},
    {classOf<TDOMEntity>, "", importEntityMembers},
    {classOf<TDOMEntityReference>, "", nullptr, false},
    {classOf<TDOMImplementation>, "", importImplementationMembers},
    {classOf<TDOMProcessingInstruction>, "", importProcessingInstructionMembers},
};
// TNodeFlags and TAttrDataType are the names used by the Flags and DataType properties.
const TTypeEntry kTypes[] = {{&TI_TNodeFlagEnum}, {&TI_TNodeFlags}, {&TI_TFilterResult}, {&TI_TAttrDataType}};
// Makes DOMString a plain string type for scripts; nearly all the member declarations above depend
// on this name.
const TSimpleTypeEntry kSimpleTypes[] = {{"DOMString", btString}};
// Script routines get distinct names where the C++ side uses overloads: ReadXMLFile,
// ReadXMLFromStream and ReadXMLFromStreamURI all end in the native ReadXMLFile. The order of
// parameters in each declaration fixes the positions its adapter reads, so reordering them means
// changing the adapter as well.
const TRoutineEntry kRoutines[] = {
    {"procedure ReadXMLFile(out ADoc: TXMLDocument; const AFilename: String)", callReadXMLFile},
    {"procedure ReadXMLFromStream(out ADoc: TXMLDocument; f: TStream)", callReadXMLFromStream},
    {"procedure ReadXMLFromStreamURI(out ADoc: TXMLDocument; f: TStream; const ABaseURI: String)",
     callReadXMLFromStreamURI},
    {"procedure ReadXMLFragment(AParentNode: TDOMNode; const AFilename: String)", callReadXMLFragment},
    {"procedure ReadXMLFragmentFromStream(AParentNode: TDOMNode; f: TStream)", callReadXMLFragmentFromStream},
    {"procedure ReadXMLFragmentFromStreamURI(AParentNode: TDOMNode; f: TStream; const ABaseURI: String)",
     callReadXMLFragmentFromStreamURI},
    {"procedure ReadDTDFile(out ADoc: TXMLDocument; const AFilename: String)", callReadDTDFile},
    {"procedure ReadDTDStream(out ADoc: TXMLDocument; f: TStream)", callReadDTDStream},
    {"procedure ReadDTDStreamURI(out ADoc: TXMLDocument; f: TStream; const ABaseURI: String)", callReadDTDStreamURI},
    {"procedure WriteXMLFile(doc: TXMLDocument; const AFileName: String)", callWriteXMLFile},
    {"procedure WriteXMLInStream(doc: TXMLDocument; AStream: TStream)", callWriteXMLInStream},
    {"procedure WriteXMLElement(Element: TDOMNode; const AFileName: String)", callWriteXMLElement},
    {"procedure WriteXMLElementStram(Element: TDOMNode; AStream: TStream)", callWriteXMLElementStram},
};
// Designated initialisers must follow the order in which TImportTables declares its members. The
// arrays have static storage, so they last as long as this object.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .SimpleTypes = kSimpleTypes, .Routines = kRoutines};

}  // namespace

// kTables sits in the unnamed namespace and is visible only in this file, so the importer has to
// be defined here, after the tables.
VELKO_TABLE_IMPORTER_DEFINE(TXMLImport, kTables)
