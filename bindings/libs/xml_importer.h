// The importer of the XML document model: the node classes from TDOMNode to
// TXMLDocument, node lists and named maps, and the routines that read
// documents, fragments and definitions and write documents and single nodes.
// Scripts see DOMString as a string; the model keeps 16-bit text.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TXMLImport)
