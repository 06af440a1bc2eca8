// libxml2, opened the first time a program reads or writes XML: programs that
// never do start without it and the libraries it needs (ICU, zlib, liblzma).
// Calls read Xml().xmlReadMemory(...); opening the library also teaches it the
// Russian code pages (xml_codepage_decoders.h).
#pragma once

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlstring.h>

#include "platform/rtl/runtime_library.h"

#define VELKO_XML_FUNCTIONS(X)              \
  X(xmlAddChild)                            \
  X(xmlAddEncodingAlias)                    \
  X(xmlCopyError)                           \
  X(xmlCtxtGetLastError)                    \
  X(xmlCtxtReadIO)                          \
  X(xmlDocDumpFormatMemoryEnc)              \
  X(xmlDocGetRootElement)                   \
  X(xmlDocSetRootElement)                   \
  X(xmlFreeDoc)                             \
  X(xmlFreeEnumeration)                     \
  X(xmlFreeParserCtxt)                      \
  X(xmlFree)                                \
  X(xmlFreeTextReader)                      \
  X(xmlGetLastError)                        \
  X(xmlGetLineNo)                           \
  X(xmlGetProp)                             \
  X(xmlHasProp)                             \
  X(xmlHashScan)                            \
  X(xmlIsBlankNode)                         \
  X(xmlNewCharEncodingHandler)              \
  X(xmlNewChild)                            \
  X(xmlNewDoc)                              \
  X(xmlNewDocNode)                          \
  X(xmlNewNode)                             \
  X(xmlNewParserCtxt)                       \
  X(xmlNodeAddContentLen)                   \
  X(xmlReadMemory)                          \
  X(xmlReaderForMemory)                     \
  X(xmlResetError)                          \
  X(xmlSAX2GetColumnNumber)                 \
  X(xmlSAX2GetLineNumber)                   \
  X(xmlSetProp)                             \
  X(xmlStopParser)                          \
  X(xmlStrcmp)                              \
  X(xmlStrlen)                              \
  X(xmlTextReaderConstLocalName)            \
  X(xmlTextReaderDepth)                     \
  X(xmlTextReaderExpand)                    \
  X(xmlTextReaderIsEmptyElement)            \
  X(xmlTextReaderNext)                      \
  X(xmlTextReaderNodeType)                  \
  X(xmlTextReaderRead)                      \
  X(xmlTextReaderSetStructuredErrorHandler) \
  X(xmlValidateName)

VELKO_RUNTIME_API(TXmlApi, VELKO_XML_FUNCTIONS)

// The library's functions; a library that cannot be opened raises Exception.
const TXmlApi& Xml();
// Frees what libxml2 allocated for its caller, as xmlFree does.
void XmlFree(void* Block);
