/*
 * Turns a DOM tree into UTF-8 text by a recursive walk that appends to one string, then hands that
 * string to a stream or puts it into a file by way of a temporary file and a rename. The text is
 * finished in memory before a file is touched, so an exception during the walk leaves the target
 * as it was. Line breaks are the parent's decision: it tells a child whether it may open a line,
 * because blanks next to a text would become part of that text.
 */
#include "platform/xml/xml_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/rtl/utf8.h"

namespace {

// CDATA counts as text too, so no indentation is put in front of a section that opens an element's
// content.
bool isTextLike(const TDOMNode* Node) {
  return Node && (Node->NodeType() == TEXT_NODE || Node->NodeType() == CDATA_SECTION_NODE);
}

// The gathered text is the only state; depth and line breaking travel down as arguments. Nothing
// clears the text, so each output needs a fresh writer.
class TXMLTextWriter {
 public:
  std::string out;

  void document(TDOMDocument* Doc) {
    out += "<?xml version=\"" + UTF16ToUTF8(Doc->XMLVersion) + "\" encoding=\"utf-8\"";
    if (Doc->XMLStandalone) out += " standalone=\"yes\"";
    out += "?>";
    // Each top-level markup node brings its own leading line break, which is why none follows the
    // declaration.
    for (TDOMNode* child = Doc->FirstChild(); child; child = child->NextSibling()) node(child, 0, true);
    out += '\n';
  }

  // Indented: whether the node, if it is one that takes a line of its own,
  // opens a new line.
  void node(TDOMNode* Node, int Depth, bool Indented) {
    switch (Node->NodeType()) {
      case ELEMENT_NODE: return element(static_cast<TDOMElement*>(Node), Depth, Indented);
      // Indented is ignored here: a break before a text would be read back as part of it.
      case TEXT_NODE: return escaped(Node->NodeValue(), false);
      case CDATA_SECTION_NODE:
        if (Indented) newLine(Depth);
        return cdata(Node->NodeValue());
      case COMMENT_NODE:
        if (Indented) newLine(Depth);
        out += "<!--" + UTF16ToUTF8(Node->NodeValue()) + "-->";
        return;
      case PROCESSING_INSTRUCTION_NODE: {
        if (Indented) newLine(Depth);
        const auto* pi = static_cast<TDOMProcessingInstruction*>(Node);
        out += "<?" + UTF16ToUTF8(pi->Target);
        if (!pi->Data.empty()) out += " " + UTF16ToUTF8(pi->Data);
        out += "?>";
        return;
      }
      case ENTITY_REFERENCE_NODE: out += "&" + UTF16ToUTF8(Node->NodeName()) + ";"; return;
      case DOCUMENT_TYPE_NODE:
        if (Indented) newLine(Depth);
        return documentType(static_cast<TDOMDocumentType*>(Node));
      case ATTRIBUTE_NODE: return escaped(Node->NodeValue(), true);
      case DOCUMENT_NODE: return document(static_cast<TDOMDocument*>(Node));
      case DOCUMENT_FRAGMENT_NODE:
        // A fragment has no tag of its own, so its children take over its depth and line breaking
        // unchanged.
        for (TDOMNode* child = Node->FirstChild(); child; child = child->NextSibling()) node(child, Depth, Indented);
        return;
      default: return;
    }
  }

 private:
  void newLine(int Depth) {
    out += '\n';
    out.append(std::size_t(Depth) * 2, ' ');
  }

  void element(TDOMElement* Element, int Depth, bool Indented) {
    if (Indented) newLine(Depth);
    out += "<" + UTF16ToUTF8(Element->TagName());
    if (Element->HasAttributes()) {
      TDOMNamedNodeMap* attributes = Element->Attributes();
      for (std::uint32_t k = 0; k < attributes->Length(); ++k) {
        out += " " + UTF16ToUTF8(attributes->Item(k)->NodeName()) + "=\"";
        escaped(attributes->Item(k)->NodeValue(), true);
        out += '"';
      }
    }
    // The short form depends on child nodes, not on content: an element holding one empty text
    // node is written as <a></a>.
    if (!Element->HasChildNodes()) {
      out += "/>";
      return;
    }
    out += '>';
    // Decided once, from the first child, for all children. With <b/> and then the text x inside
    // <a>, b opens a new line, x follows it directly, and </a> follows x.
    const bool indentChildren = !isTextLike(Element->FirstChild());
    for (TDOMNode* child = Element->FirstChild(); child; child = child->NextSibling())
      node(child, Depth + 1, indentChildren);
    // After a closing text the end tag must follow at once, or the line break and blanks would be
    // added to that text.
    if (!isTextLike(Element->LastChild())) newLine(Depth);
    out += "</" + UTF16ToUTF8(Element->TagName()) + ">";
  }

  void cdata(const DOMString& Data) {
    // "]]>" cannot stand in a section: it is split over two.
    std::string text = UTF16ToUTF8(Data);
    // For example a]]>b becomes <![CDATA[a]]]]><![CDATA[>b]]>, two sections holding "a]]" and
    // ">b". The replacement is 15 characters long and itself contains "]]>", so the search must
    // step over all of it or it would find the same place forever.
    for (std::size_t at = 0; (at = text.find("]]>", at)) != std::string::npos; at += 15)
      text.replace(at, 3, "]]]]><![CDATA[>");
    out += "<![CDATA[" + text + "]]>";
  }

  void documentType(TDOMDocumentType* Type) {
    out += "<!DOCTYPE " + UTF16ToUTF8(Type->Name);
    // XML requires a system identifier after a public one, so both literals are written here even
    // when SystemID is empty.
    if (!Type->PublicID.empty())
      out += " PUBLIC \"" + UTF16ToUTF8(Type->PublicID) + "\" \"" + UTF16ToUTF8(Type->SystemID) + "\"";
    else if (!Type->SystemID.empty()) out += " SYSTEM \"" + UTF16ToUTF8(Type->SystemID) + "\"";
    if (!Type->InternalSubset.empty()) out += " [" + UTF16ToUTF8(Type->InternalSubset) + "]";
    out += ">";
  }

  // Markup characters as references; in attribute values also quotes and the
  // blanks a reader would turn into spaces, in texts a carriage return as a
  // line break.
  void escaped(const DOMString& Value, bool Attribute) {
    const std::string text = UTF16ToUTF8(Value);
    // Going byte by byte cannot split a character: in UTF-8 the bytes of a multi-byte sequence are
    // all 0x80 or above and match no case here.
    for (char c : text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += Attribute ? "&quot;" : "\""; break;
        case '\t': out += Attribute ? "&#x9;" : "\t"; break;
        case '\n': out += Attribute ? "&#xA;" : "\n"; break;
        case '\r': out += Attribute ? "&#xD;" : "\n"; break;
        default: out += c;
      }
    }
  }
};

[[noreturn]] void cannotCreate(const std::string& Name, int Error) {
  throw EFCreateError("Unable to create file \"" + Name + "\": " + std::strerror(Error));
}

}  // namespace

std::string XMLDocumentText(TDOMDocument* doc) {
  TXMLTextWriter writer;
  writer.document(doc);
  // A member of a local object is not moved implicitly on return; without std::move the whole text
  // would be copied.
  return std::move(writer.out);
}

std::string XMLNodeText(TDOMNode* Element) {
  TXMLTextWriter writer;
  writer.node(Element, 0, true);
  return std::move(writer.out);
}

void ReplaceFileText(const std::string& AFileName, const std::string& Text) {
  // The temporary name sits beside the target because rename cannot cross file systems. mkstemp
  // fills in the X's in place, so this string then holds the real name.
  std::string temporary = AFileName + ".XXXXXX";
  const int handle = ::mkstemp(temporary.data());
  if (handle < 0) cannotCreate(AFileName, errno);
  // The new file takes the old one's permissions, or those a new file gets.
  struct stat old;
  mode_t mode;
  // mkstemp creates the file for its owner only, so the mode has to be worked out and set
  // explicitly. The mask 07777 drops the file type bits from st_mode.
  if (::stat(AFileName.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The process mask can only be read by setting it, hence the immediate second call. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = 0;
  // write may take only part of the bytes, so done advances by what was taken. An interrupted call
  // (EINTR) changes nothing and the loop tries again.
  for (std::size_t done = 0; !error && done < Text.size();) {
    const ssize_t n = ::write(handle, Text.data() + done, Text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    else if (n > 0) done += std::size_t(n);
  }
  // The data is flushed before the rename, so that after a crash the name does not lead to a file
  // whose contents never reached the disk.
  if (!error && (::fchmod(handle, mode) != 0 || ::fsync(handle) != 0)) error = errno;
  // The handle is closed even after a failure, but the first error is the one kept for the
  // message.
  if (::close(handle) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), AFileName.c_str()) != 0) error = errno;
  // By now the error is in a variable, since unlink may change errno.
  if (error) {
    ::unlink(temporary.c_str());
    cannotCreate(AFileName, error);
  }
}

void WriteXMLFile(TDOMDocument* doc, const std::string& AFileName) {
  ReplaceFileText(AFileName, XMLDocumentText(doc));
}
void WriteXMLFile(TDOMDocument* doc, TStream* AStream) { AStream->WriteBytes(XMLDocumentText(doc)); }
void WriteXML(TDOMNode* Element, const std::string& AFileName) { ReplaceFileText(AFileName, XMLNodeText(Element)); }
void WriteXML(TDOMNode* Element, TStream* AStream) { AStream->WriteBytes(XMLNodeText(Element)); }
