// Writing a document, or one node with its subtree, as UTF-8 XML text in the
// platform writer's layout: an element whose content opens with a text keeps
// its children on its own line, any other element puts each child element,
// comment and processing instruction on a line of its own, indented by two
// blanks a level.
#pragma once

#include <string>

#include "platform/xml/dom.h"

class TStream;

// The text of a document: the XML declaration, each top-level node on a line
// of its own, a line break at the end.
std::string XMLDocumentText(TDOMDocument* doc);
// The text of one node with its subtree (an element opens on a new line).
std::string XMLNodeText(TDOMNode* Element);

// The files are replaced whole: the text is written to a new file in the same
// folder first, which then takes the old one's name; a failed write leaves the
// old file as it was.
void WriteXMLFile(TDOMDocument* doc, const std::string& AFileName);
void WriteXMLFile(TDOMDocument* doc, TStream* AStream);
void WriteXML(TDOMNode* Element, const std::string& AFileName);
void WriteXML(TDOMNode* Element, TStream* AStream);

// Replaces the file AFileName by one holding Text, as above; raises
// EFCreateError naming the file when it cannot be written.
void ReplaceFileText(const std::string& AFileName, const std::string& Text);
