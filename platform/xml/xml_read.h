// Reading XML documents, fragments and document type definitions into the
// document model, from files and streams (from the stream's position to its
// end). Parsing keeps the limits of ReadXmlText: nothing is loaded from the
// network or from other files, and entity expansion, nesting and text sizes
// are bounded; malformed or refused input raises EXMLReadError naming the
// source, the line and the column.
//
// As the platform's reader does, whitespace-only texts are dropped and a text
// that opens an element's content loses its leading whitespace; entity
// references stay as nodes holding a copy of the entity's nodes. Names are
// taken as written (no namespace processing). A node's children and
// attributes are built when first reached, from the parsed text the document
// keeps until it is freed; limits are checked while reading, never later.
#pragma once

#include <string>

#include "platform/xml/dom.h"

class TStream;

// The document's URI: "file:NAME" for a relative file name, "file://NAME" for
// an absolute one, the base URI or "stream:" for a stream. Errors name the
// file, the base URI or "stream".
void ReadXMLFile(TXMLDocument*& ADoc, const std::string& AFilename);
void ReadXMLFile(TXMLDocument*& ADoc, TStream* f);
void ReadXMLFile(TXMLDocument*& ADoc, TStream* f, const std::string& ABaseURI);

// The nodes of the text appended to AParentNode, in its document; nothing is
// appended when the text or one of its nodes is refused.
void ReadXMLFragment(TDOMNode* AParentNode, const std::string& AFilename);
void ReadXMLFragment(TDOMNode* AParentNode, TStream* f);
void ReadXMLFragment(TDOMNode* AParentNode, TStream* f, const std::string& ABaseURI);

// A document holding only a document type (without a name) whose entities,
// notations and internal subset are those of the definition.
void ReadDTDFile(TXMLDocument*& ADoc, const std::string& AFilename);
void ReadDTDFile(TXMLDocument*& ADoc, TStream* f);
void ReadDTDFile(TXMLDocument*& ADoc, TStream* f, const std::string& ABaseURI);

// Entity references copy at most this many bytes of entity text into one
// document, so that a small document cannot grow into a huge tree.
inline constexpr std::size_t XmlMaxEntityExpansion = 10000000;
