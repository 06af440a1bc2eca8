// Reading XML text with libxml2 under the limits every reader of the system
// keeps: nothing is loaded from the network, no external entity or DTD is
// read, an entity whose text refers to other entities is refused (expanding
// such entities is how a small hostile document grows into gigabytes), and
// elements nest, texts grow and attributes crowd only so far. libxml2's own
// limits on entities and text sizes stay on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils_exceptions.h"

struct _xmlDoc;

// Malformed XML, or XML past the reader's limits.
VELKO_EXCEPTION(EXMLReadError, Exception)

// Elements nest at most this deep, so the walks over a document's tree stay
// far from the end of the stack. (libxml2 refuses a little deeper on its own.)
inline constexpr int XmlMaxDepth = 256;
// One text (an element's character data once its escapes are resolved) is at
// most this long: libxml2's limit without its huge option, which stays off.
// Writers refuse longer texts too, so what they write can be read again.
inline constexpr std::size_t XmlMaxText = 10000000;
// One element has at most this many attributes, written or declared as
// defaults: libxml2 compares each new attribute with all before it.
inline constexpr int XmlMaxAttributes = 1024;

// The message of a text longer than XmlMaxText.
const std::string& XmlTextTooLongMessage();

// The next bytes of a text: at most Size of them written at Into, and their
// count returned (fewer than asked is fine); 0 at the end of the text. May raise.
using XmlTextSource = std::function<std::size_t(char* Into, std::size_t Size)>;

// Parses the text Next gives, piece by piece, into a libxml2 document under the
// limits of ReadXmlText. Head, when given, receives at least the text before the
// root element (where a document type declaration stands). A tree that is
// only ever read may be Compact: short texts are then kept inside their nodes,
// and changing such a node's text would corrupt the tree.
_xmlDoc* ReadXmlPieces(const XmlTextSource& Next, const std::string& Source, std::string* Head = nullptr,
                       bool Compact = false);

// Parses Text into a libxml2 document, which the caller frees with Xml().xmlFreeDoc.
// Malformed XML and XML past the limits above raise EXMLReadError naming
// Source, the line and the column.
_xmlDoc* ReadXmlText(std::string_view Text, const std::string& Source);

// Raises EXMLReadError naming Source and the place (a Column of 0 is left out).
[[noreturn]] void RaiseXmlReadError(const std::string& Source, int Line, int Column, const std::string& Message);
