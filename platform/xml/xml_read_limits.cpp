#include "platform/xml/xml_read_limits.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "platform/rtl/string_utils.h"
#include "platform/rtl/xml_library.h"

VELKO_CLASS_DEFINE(EXMLReadError, Exception, [] { return static_cast<TObject*>(new EXMLReadError); })

namespace {
const char* cc(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

static_assert(XmlMaxText == XML_MAX_TEXT_LENGTH);
const std::string kTextTooLong = "текст длиннее " + std::to_string(XmlMaxText) + " байт не может быть прочитан из XML";
const std::string kTooManyAttributes = "у элемента больше " + std::to_string(XmlMaxAttributes) + " атрибутов";

// Finds a tag with more than XmlMaxAttributes attributes in a text given piece
// by piece, before libxml2 sees the piece: libxml2's check for repeated names
// takes time that grows with the square of their number. Comments, CDATA
// sections and processing instructions are passed over; anything else from "<"
// to ">" outside quotes is taken for a tag, and each "=" in it for an
// attribute.
class TCrowdedTagScan {
 public:
  // Scans the next piece; true when a tag passed the limit in it, with Line()
  // and Column() the place of the first attribute too many.
  bool Feed(std::string_view Piece) {
    std::size_t at = 0;
    while (at < Piece.size()) {
      switch (mode_) {
        case TMode::Text: {
          const std::size_t open = Piece.find('<', at);
          if (open == std::string_view::npos) at = Piece.size();
          else startTag(at, open);
          break;
        }
        case TMode::Open: {
          // Bytes after "<" while they may still open a part passed over; a
          // tag, the usual case, is told by its first byte.
          if (opener_.empty() && Piece[at] != '!' && Piece[at] != '?') {
            opener_ += Piece[at];
            toTag();
            continue;
          }
          opener_ += Piece[at];
          if (opener_ == "!--") skipUntil("-->");
          else if (opener_ == "![CDATA[") skipUntil("]]>");
          else if (opener_ == "?") skipUntil("?>");
          else if (!std::string_view("!--").starts_with(opener_) &&
                   !std::string_view("![CDATA[").starts_with(opener_)) {
            // A tag: only this last byte can be a quote, a bracket or "=".
            toTag();
            continue;
          }
          ++at;
          break;
        }
        case TMode::Tag: {
          const char* p = Piece.data() + at;
          const char* const end = Piece.data() + Piece.size();
          while (p < end) {
            // Attribute values are short: a plain loop beats a library call.
            if (quote_) {
              while (p < end && *p != quote_) ++p;
              if (p == end) break;
              ++p;
              quote_ = 0;
              continue;
            }
            while (p < end && !kTagMark[static_cast<unsigned char>(*p)]) ++p;
            if (p == end) break;
            const char c = *p++;
            if (c == '"' || c == '\'') {
              quote_ = c;
            } else if (c == '<') {
              mode_ = TMode::Open;
              opener_.clear();
              break;
            } else if (c == '>') {
              mode_ = TMode::Text;
              break;
            } else if (c == '=' && ++attributes_ > XmlMaxAttributes) {
              return found(Piece, std::size_t(p - 1 - Piece.data()));
            }
          }
          at = std::size_t(p - Piece.data());
          break;
        }
        case TMode::Skip: {
          // The part ends at a ">" that follows the rest of its closer.
          const std::size_t end = Piece.find('>', at);
          if (end == std::string_view::npos) {
            at = Piece.size();
            break;
          }
          at = end + 1;
          bool closes = true;
          for (std::size_t k = 1; k < closer_.size() && closes; ++k)
            closes = byteBefore(Piece, end, k) == closer_[closer_.size() - 1 - k];
          if (closes) mode_ = TMode::Text;
          break;
        }
      }
    }
    passed(Piece);
    return false;
  }

  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  enum class TMode { Text, Open, Tag, Skip };

  void startTag(std::size_t& At, std::size_t Open) {
    mode_ = TMode::Open;
    opener_.clear();
    At = Open + 1;
  }

  void toTag() {
    mode_ = TMode::Tag;
    quote_ = 0;
    attributes_ = 0;
  }

  // The bytes that matter inside a tag.
  static constexpr auto kTagMark = [] {
    std::array<bool, 256> marks{};
    for (const unsigned char c : {'"', '\'', '<', '>', '='}) marks[c] = true;
    return marks;
  }();

  void skipUntil(std::string_view Closer) {
    mode_ = TMode::Skip;
    closer_ = Closer;
  }

  // The line feeds in Text, counted eight bytes at a time: a byte of a word
  // xored with line feeds is zero where a line feed was, and exactly those
  // bytes get their top bit set below.
  static std::uint64_t lineBreaks(std::string_view Text) {
    constexpr std::uint64_t feeds = 0x0A0A0A0A0A0A0A0Aull, low7 = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t count = 0;
    std::size_t at = 0;
    for (; at + 8 <= Text.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, Text.data() + at, 8);
      const std::uint64_t x = word ^ feeds;
      // One in the low bit of each byte that held a line feed; the bytes are
      // summed by the multiplication into the top byte.
      const std::uint64_t ones = ~(((x & low7) + low7) | x | low7) >> 7;
      count += (ones * 0x0101010101010101ull) >> 56;
    }
    for (; at < Text.size(); ++at) count += Text[at] == '\n';
    return count;
  }

  // The byte Back places before Piece[At], from the pieces before it if need be.
  char byteBefore(std::string_view Piece, std::size_t At, std::size_t Back) const {
    if (At >= Back) return Piece[At - Back];
    const std::size_t earlier = Back - At;  // 1 or 2
    return earlier <= 2 ? last_[2 - earlier] : '\0';
  }

  bool found(std::string_view Piece, std::size_t At) {
    const std::string_view before = Piece.substr(0, At);
    const std::size_t lastBreak = before.rfind('\n');
    const std::uint64_t lineStart = lastBreak == std::string_view::npos ? lineStart_ : offset_ + lastBreak + 1;
    line_ = int(lines_ + lineBreaks(before)) + 1;
    column_ = int(offset_ + At - lineStart) + 1;
    return true;
  }

  // Keeps the count of lines, where the last one starts and the last two bytes.
  void passed(std::string_view Piece) {
    lines_ += lineBreaks(Piece);
    if (const std::size_t lastBreak = Piece.rfind('\n'); lastBreak != std::string_view::npos)
      lineStart_ = offset_ + lastBreak + 1;
    offset_ += Piece.size();
    if (Piece.size() >= 2) {
      last_[0] = Piece[Piece.size() - 2];
      last_[1] = Piece.back();
    } else if (Piece.size() == 1) {
      last_[0] = last_[1];
      last_[1] = Piece[0];
    }
  }

  TMode mode_ = TMode::Text;
  std::string opener_;
  std::string_view closer_;
  char quote_ = 0;
  int attributes_ = 0;
  char last_[2] = {0, 0};
  std::uint64_t offset_ = 0, lines_ = 0, lineStart_ = 0;
  int line_ = 0, column_ = 0;
};

// Whether one tag of Text has more than XmlMaxAttributes attributes.
bool crowdedTag(std::string_view Text) { return TCrowdedTagScan().Feed(Text); }

// The reader's own limits, checked from hooks placed before libxml2's tree
// builder: the parser's context carries them in its user slot, and the first
// limit passed stops the parse.
struct TReadLimits {
  TReadLimits() = default;
  TReadLimits(const TReadLimits&) = delete;
  TReadLimits& operator=(const TReadLimits&) = delete;
  ~TReadLimits() { Xml().xmlResetError(&firstError); }

  xmlParserCtxtPtr parser = nullptr;
  startElementNsSAX2Func startElement = nullptr;
  entityDeclSAXFunc entityDecl = nullptr;
  attributeDeclSAXFunc attributeDecl = nullptr;
  int declaredAttributes = 0;
  bool rootStarted = false;
  std::string problem;
  int line = 0, column = 0;
  // libxml2's first error: a failed parse may go on to report only what
  // followed from it.
  xmlError firstError{};
};

// Entity texts are parsed in contexts of their own that share the hooks and the
// user slot; the position reported is the document's.
TReadLimits& limitsOf(void* context) {
  return *static_cast<TReadLimits*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void stopAt(void* context, const std::string& problem) {
  TReadLimits& limits = limitsOf(context);
  if (limits.problem.empty()) {
    limits.problem = problem;
    limits.line = Xml().xmlSAX2GetLineNumber(limits.parser);
    limits.column = Xml().xmlSAX2GetColumnNumber(limits.parser);
  }
  // Only the context whose callback this is: libxml2 may be reading the
  // document's input while an entity's own context runs.
  Xml().xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void limitedStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                         const xmlChar** attributes) {
  limitsOf(context).rootStarted = true;
  // The element's ancestors are the open names.
  if (static_cast<xmlParserCtxtPtr>(context)->nameNr >= XmlMaxDepth)
    return stopAt(context, "элементы вложены глубже " + std::to_string(XmlMaxDepth) + " уровней");
  limitsOf(context).startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                 defaultedCount, attributes);
}

// Whether an entity's text refers to another entity (a character reference is
// no entity).
bool refersToEntity(std::string_view content) {
  for (std::size_t at = content.find('&'); at != std::string_view::npos; at = content.find('&', at + 1))
    if (at + 1 < content.size() && content[at + 1] != '#') return true;
  return false;
}

// Entities that refer to entities are refused where they are declared: through
// them a few hundred bytes expand into gigabytes, or into hundreds of millions
// of errors for references to undefined ones. Documents of this system use no
// entities at all; a plain one is kept and never expanded.
void limitedEntityDecl(void* context, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                       xmlChar* content) {
  if (content && refersToEntity(cc(content)))
    return stopAt(context, std::string("сущность ") + cc(name) + " ссылается на другие сущности");
  if (content && crowdedTag(cc(content))) return stopAt(context, kTooManyAttributes);
  limitsOf(context).entityDecl(context, name, type, publicId, systemId, content);
}

// Declared defaults are added to every element they name, each compared with
// the attributes written there.
void limitedAttributeDecl(void* context, const xmlChar* element, const xmlChar* name, int type, int def,
                          const xmlChar* defaultValue, xmlEnumerationPtr values) {
  if (++limitsOf(context).declaredAttributes > XmlMaxAttributes) {
    Xml().xmlFreeEnumeration(values);
    return stopAt(context, "объявлено больше " + std::to_string(XmlMaxAttributes) + " атрибутов");
  }
  limitsOf(context).attributeDecl(context, element, name, type, def, defaultValue, values);
}

// Keeps libxml2's first error for the message; none of its messages reach the
// error output (declaration warnings among them). A fatal error refuses the
// document, so the parse is wound down there: without that, references to
// undefined entities nested in declarations raise hundreds of millions of
// errors before the parse ends. Only the parser's state is set to its end:
// outside its SAX callbacks libxml2 may still be reading the input that
// xmlStopParser would free.
void keepFirstError(void* context, xmlErrorPtr error) {
  TReadLimits& limits = limitsOf(context);
  if (error->level >= XML_ERR_ERROR && limits.firstError.code == XML_ERR_OK)
    Xml().xmlCopyError(error, &limits.firstError);
  if (error->level == XML_ERR_FATAL) {
    for (xmlParserCtxtPtr parser : {static_cast<xmlParserCtxtPtr>(context), limits.parser}) {
      parser->instate = XML_PARSER_EOF;
      parser->disableSAX = 1;
    }
  }
}

void hookLimits(xmlParserCtxtPtr parser, TReadLimits& limits) {
  limits.parser = parser;
  parser->_private = &limits;
  xmlSAXHandler* sax = parser->sax;  // the context's own copy
  sax->serror = keepFirstError;
  limits.startElement = std::exchange(sax->startElementNs, limitedStartElement);
  limits.entityDecl = std::exchange(sax->entityDecl, limitedEntityDecl);
  limits.attributeDecl = std::exchange(sax->attributeDecl, limitedAttributeDecl);
}

}  // namespace

const std::string& XmlTextTooLongMessage() { return kTextTooLong; }

void RaiseXmlReadError(const std::string& Source, int Line, int Column, const std::string& Message) {
  std::string place = Source + ": ошибка XML в строке " + std::to_string(Line);
  if (Column) place += ", позиция " + std::to_string(Column);
  throw EXMLReadError(place + ": " + Message);
}

namespace {

// What libxml2 reads the text through: each piece is scanned for crowded tags
// before libxml2 sees it, and the text before the root element is kept when
// asked for. A failure of the source is kept to be raised once libxml2 is done.
struct TPieceReader {
  const XmlTextSource& next;
  TReadLimits& limits;
  std::string* head;
  TCrowdedTagScan scan;
  std::uint64_t total = 0;
  bool tooBig = false;
  std::exception_ptr failure;

  static int read(void* Context, char* Buffer, int Length) {
    auto& self = *static_cast<TPieceReader*>(Context);
    try {
      // libxml2 counts on a full read before the end of the text, as a
      // file gives it: short pieces are joined.
      const std::size_t size = std::size_t(std::max(Length, 0));
      std::size_t n = 0;
      while (n < size) {
        const std::size_t got = self.next(Buffer + n, size - n);
        if (got == 0) break;
        n += got;
      }
      self.total += n;
      if (self.total > std::uint64_t(INT_MAX)) {
        self.tooBig = true;
        return -1;
      }
      const std::string_view piece(Buffer, n);
      if (self.scan.Feed(piece)) {
        if (self.limits.problem.empty()) {
          self.limits.problem = kTooManyAttributes;
          self.limits.line = self.scan.Line();
          self.limits.column = self.scan.Column();
        }
        return -1;
      }
      if (self.head && !self.limits.rootStarted) self.head->append(piece);
      return int(n);
    } catch (...) {
      self.failure = std::current_exception();
      return -1;
    }
  }
};

}  // namespace

_xmlDoc* ReadXmlPieces(const XmlTextSource& Next, const std::string& Source, std::string* Head, bool Compact) {
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(Xml().xmlNewParserCtxt(), Xml().xmlFreeParserCtxt);
  if (!ctxt) throw EOutOfMemory("Out of memory");
  TReadLimits limits;
  hookLimits(ctxt.get(), limits);
  TPieceReader reader{Next, limits, Head, {}, 0, false, {}};
  // No network, no external entities or DTDs (no NOENT, no DTDLOAD). Without
  // HUGE, libxml2 keeps its limits on entity expansion and on the size of one
  // name, text, attribute value or CDATA section. The text is read in pieces,
  // as libxml2 reads a file, so it is never copied whole. Nodes keep line
  // numbers past 65535.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES |
                      (Compact ? XML_PARSE_COMPACT : 0);
  xmlDoc* doc = Xml().xmlCtxtReadIO(ctxt.get(), TPieceReader::read, nullptr, &reader, nullptr, nullptr, options);
  // A text past libxml2's size limit ends the parse as if memory had run out,
  // with the document well formed so far: it is refused, never cut short.
  const bool complete = ctxt->wellFormed && ctxt->errNo != XML_ERR_NO_MEMORY && limits.problem.empty() &&
                        !reader.failure && !reader.tooBig;
  if (doc && complete) return doc;
  Xml().xmlFreeDoc(doc);
  if (reader.failure) std::rethrow_exception(reader.failure);
  if (reader.tooBig) throw EXMLReadError(Source + ": документ слишком велик");
  if (!limits.problem.empty()) RaiseXmlReadError(Source, limits.line, limits.column, limits.problem);
  const xmlError* e = limits.firstError.code != XML_ERR_OK ? &limits.firstError
                                                           : Xml().xmlCtxtGetLastError(ctxt.get());
  std::string message = e && e->message ? Trim(e->message) : "malformed document";
  if (e && e->code == XML_ERR_NO_MEMORY && message.find("huge") != std::string::npos) message = kTextTooLong;
  RaiseXmlReadError(Source, e ? e->line : 0, e ? e->int2 : 0, message);
}

_xmlDoc* ReadXmlText(std::string_view Text, const std::string& Source) {
  if (Text.size() > std::size_t(INT_MAX)) throw EXMLReadError(Source + ": документ слишком велик");
  std::size_t at = 0;
  return ReadXmlPieces(
      [&](char* Into, std::size_t Size) {
        const std::size_t n = std::min(Size, Text.size() - at);
        std::memcpy(Into, Text.data() + at, n);
        at += n;
        return n;
      },
      Source);
}
