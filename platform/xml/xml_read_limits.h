// Reading XML text with libxml2 under the limits every reader of the system
// keeps: nothing is loaded from the network, no external entity or DTD is
// read, an entity whose text refers to other entities is refused (expanding
// such entities is how a small hostile document grows into gigabytes), and
// elements nest, texts grow and attributes crowd only so far. libxml2's own
// limits on entities and text sizes stay on.
#pragma once

#include <cstddef>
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

// Parses Text into a libxml2 document, which the caller frees with Xml().xmlFreeDoc.
// Malformed XML and XML past the limits above raise EXMLReadError naming
// Source, the line and the column.
_xmlDoc* ReadXmlText(std::string_view Text, const std::string& Source);

// Raises EXMLReadError naming Source and the place (a Column of 0 is left out).
[[noreturn]] void RaiseXmlReadError(const std::string& Source, int Line, int Column, const std::string& Message);
