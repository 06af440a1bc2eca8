/*
 * Turns mail between flat lines of text and a tree of MIME parts, with the mail's own header
 * fields held beside the tree. Decoding copies the message's lines once into shared storage and
 * gives the nodes spans of it, so a body becomes a list of its own when PartBody is first asked
 * for. Decomposing finds headers and bodies but decodes no content: DecodePart does that, part by
 * part, into DecodedLines. Encoding runs the other way, from DecodedLines through EncodePart to a
 * part's Lines, which ComposeParts joins between boundary lines from the innermost parts outwards.
 * EncodeMessage then puts the mail's fields above the result.
 */
#include "platform/net/mime_part.h"

#include <cctype>
#include <random>
#include <string_view>
#include <utility>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/mime_charsets.h"
#include "platform/net/mime_headers.h"
#include "platform/net/net_text.h"
#include "platform/rtl/base64.h"

VELKO_CLASS_DEFINE(EMimeError, Exception, [] { return static_cast<TObject*>(new EMimeError); })
VELKO_CLASS_DEFINE(TMessHeader, TObject, [] { return static_cast<TObject*>(new TMessHeader); })
VELKO_CLASS_DEFINE(TMimePart, TObject, [] { return static_cast<TObject*>(new TMimePart); })
VELKO_CLASS_DEFINE(TMimeMess, TObject, [] { return static_cast<TObject*>(new TMimeMess); })

using namespace Published;

VELKO_PUBLISH(TMessHeader) {
  using C = TMessHeader;
  P.List({
      Field("From", &TI_AnsiString, &C::From),
      Property("ToList", ClassTypeInfo(TStringList::StaticClass()), &C::ToList),
      Property("CCList", ClassTypeInfo(TStringList::StaticClass()), &C::CCList),
      Field("Subject", &TI_AnsiString, &C::Subject),
      Field("Organization", &TI_AnsiString, &C::Organization),
      Property("CustomHeaders", ClassTypeInfo(TStringList::StaticClass()), &C::CustomHeaders),
      Field("ReplyTo", &TI_AnsiString, &C::ReplyTo),
      Field("MessageID", &TI_AnsiString, &C::MessageID),
      Field("XMailer", &TI_AnsiString, &C::XMailer),
      Field("Date", &TI_AnsiString, &C::Date),
      Field("Priority", &TI_TMessPriority, &C::Priority),
      Field("CharsetCode", &TI_TMimeChar, &C::CharsetCode),
  });
}

VELKO_PUBLISH(TMimePart) {
  using C = TMimePart;
  // Primary, Encoding and Charset go through setters because they are texts over a code:
  // SetPrimary keeps its text and PrimaryCode in step, and the other two store nothing but the
  // code. PrimaryCode is a plain field, so writing it directly leaves the text of Primary as it
  // was.
  P.List({
      Property("Primary", &TI_AnsiString, &C::Primary, &C::SetPrimary),
      Property("Encoding", &TI_AnsiString, &C::Encoding, &C::SetEncoding),
      Property("Charset", &TI_AnsiString, &C::Charset, &C::SetCharset),
      Field("Secondary", &TI_AnsiString, &C::Secondary),
      Field("Description", &TI_AnsiString, &C::Description),
      Field("Disposition", &TI_AnsiString, &C::Disposition),
      Field("ContentID", &TI_AnsiString, &C::ContentID),
      Field("Boundary", &TI_AnsiString, &C::Boundary),
      Field("FileName", &TI_AnsiString, &C::FileName),
      Property("Lines", ClassTypeInfo(TStringList::StaticClass()), &C::Lines),
      Property("PartBody", ClassTypeInfo(TStringList::StaticClass()), &C::PartBody),
      Property("Headers", ClassTypeInfo(TStringList::StaticClass()), &C::Headers),
      Property("PrePart", ClassTypeInfo(TStringList::StaticClass()), &C::PrePart),
      Property("PostPart", ClassTypeInfo(TStringList::StaticClass()), &C::PostPart),
      Property("DecodedLines", ClassTypeInfo(TMemoryStream::StaticClass()), &C::DecodedLines),
      Field("SubLevel", &TI_LongInt, &C::SubLevel),
      Field("MaxSubLevel", &TI_LongInt, &C::MaxSubLevel),
      Field("PrimaryCode", &TI_TMimePrimary, &C::PrimaryCode),
      Field("EncodingCode", &TI_TMimeEncoding, &C::EncodingCode),
      Field("CharsetCode", &TI_TMimeChar, &C::CharsetCode),
      Field("TargetCharset", &TI_TMimeChar, &C::TargetCharset),
      Field("ConvertCharset", &TI_Boolean, &C::ConvertCharset),
      Event("OnWalkPart", &C::OnWalkPart),
  });
}

VELKO_PUBLISH(TMimeMess) {
  using C = TMimeMess;
  P.List({
      Property("MessagePart", ClassTypeInfo(TMimePart::StaticClass()), &C::MessagePart),
      Property("Lines", ClassTypeInfo(TStringList::StaticClass()), &C::Lines),
      Property("Header", ClassTypeInfo(TMessHeader::StaticClass()), &C::Header),
  });
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// A header's lines joined: a line that begins with a blank continues the one
// before. Line(I) gives line I; the header ends at End or after an empty line.
template <class TLine>
std::vector<std::string> unfoldedHeaders(const TLine& Line, int& Index, int End) {
  std::vector<std::string> headers;
  for (; Index < End; ++Index) {
    // The list overload's lambda returns its string by value; the const reference keeps that copy
    // alive for the whole pass.
    const std::string& line = Line(Index);
    if (line.empty()) {
      // Steps past the empty line, because callers take Index as the first line of the body.
      // Without an empty line Index ends at End and the body is empty.
      ++Index;
      break;
    }
    // The fold and the blanks around the continuation become one space: "Subject: a" followed by a
    // tab and "b" gives "Subject: a b". A first line that begins with a blank has nothing to
    // continue and is kept as an entry of its own.
    if ((line[0] == ' ' || line[0] == '\t') && !headers.empty()) headers.back() += " " + TrimText(line);
    else headers.push_back(line);
  }
  return headers;
}

std::vector<std::string> unfoldedHeaders(TStrings* Lines, int& Index) {
  return unfoldedHeaders([Lines](int I) { return Lines->Get(I); }, Index, Lines->Count());
}

// Names match without regard to case or to blanks before the colon. Value is written on a match
// alone, so a chain of calls can share one variable.
bool headerIs(const std::string& Line, const char* Name, std::string& Value) {
  // The first colon ends the name, so a value with colons, such as a time of day, stays whole.
  const auto colon = Line.find(':');
  if (colon == std::string::npos || LowerText(TrimText(Line.substr(0, colon))) != LowerText(Name)) return false;
  Value = TrimText(Line.substr(colon + 1));
  return true;
}

// A line without the blanks around it, as a boundary line is compared.
std::string_view bareLine(std::string_view Line) {
  // The result views the caller's characters and must not outlive that string. A line of nothing
  // but blanks gives an empty view.
  const auto first = Line.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return Line.substr(first, Line.find_last_not_of(" \t\r\n") - first + 1);
}

// How deep the parts of Lines[From, To) nest below the part they make up (0
// for a part without sub-parts), counted no further than one past Limit, so
// that a message declaring too many levels is refused before any part is made.
int nestingDepth(const std::vector<std::string>& Lines, int From, int To, int Limit) {
  int index = From;
  std::string type, boundary, v;
  for (const std::string& header :
       unfoldedHeaders([&Lines](int I) -> const std::string& { return Lines[std::size_t(I)]; }, index, To))
    if (headerIs(header, "Content-Type", v)) {
      type = LowerText(TrimText(v.substr(0, v.find(';'))));
      // As in DecodePartHeader, a later Content-Type replaces an earlier one; the two must read
      // the header alike, or the depth measured here would not be that of the tree decompose
      // builds.
      boundary = HeaderParam(v, "boundary");
    }
  // A spent Limit ends the descent. With Limit 2 the calls run with 2, 1, 0 and -1; the last gives
  // 0 and the three above it add one each, so the result is 3, one past the limit however deep the
  // rest goes.
  if (Limit < 0) return 0;
  // An enclosed message counts as a level because decompose gives it a sub-part of its own.
  if (type == "message/rfc822") return 1 + nestingDepth(Lines, index, To, Limit - 1);
  if (!type.starts_with("multipart/") || boundary.empty()) return 0;
  const std::string open = "--" + boundary, close = open + "--";
  int deepest = 0, part = -1;
  // Once deepest passes Limit the answer is settled, and the remaining lines need no look.
  for (; index < To && deepest <= Limit; ++index) {
    const std::string_view bare = bareLine(Lines[std::size_t(index)]);
    if (bare != open && bare != close) continue;
    // A part is measured when the boundary line after it is found. What follows the last opening
    // line of an unclosed body is not measured; decompose refuses such a body before it goes into
    // its parts.
    if (part >= 0) deepest = std::max(deepest, 1 + nestingDepth(Lines, part, index, Limit - 1));
    if (bare == close) break;
    part = index + 1;
  }
  return deepest;
}

// Gives one line of text as a single string with "\n" after each soft break; EncodePart splits it
// there into body lines.
std::string quotedPrintable(const std::string& Line) {
  std::string out, encoded;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Line[i]);
    const bool last = i + 1 == Line.size();
    // Besides "=" and bytes outside printable ASCII, two places need an escape: a blank at the
    // line's end, which mail systems may strip, and a dot at its start, which SMTP gives a meaning
    // of its own. "a=b" becomes "a=3Db".
    if (c == '=' || c > 126 || (c < 32 && c != '\t') || ((c == ' ' || c == '\t') && last) || (c == '.' && i == 0))
      encoded = std::string{'=', kHex[c >> 4], kHex[c & 15]};
    else encoded = std::string(1, char(c));
    const std::size_t lineStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    // At most 75 characters and the "=" of the soft break make 76, the longest line
    // quoted-printable allows. The test counts the whole of encoded, so a "=XX" is not torn apart.
    if (out.size() - lineStart + encoded.size() > 75) out += "=\n";
    out += encoded;
  }
  return out;
}

// Gives -1 for a character that is no hex digit. The cast keeps bytes above 127 within the range
// toupper accepts.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Decodes a quoted-printable text; "_" is a space in header words.
std::string decodeQuoted(const std::string& Value, bool HeaderWord) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    // "=41" gives 4 * 16 + 1 = 65, the letter A. A "=" without two hex digits after it is kept as
    // text, so damaged input loses nothing here.
    if (Value[i] == '=' && i + 2 < Value.size() && hexValue(Value[i + 1]) >= 0 && hexValue(Value[i + 2]) >= 0) {
      out += char(hexValue(Value[i + 1]) * 16 + hexValue(Value[i + 2]));
      i += 2;
    } else {
      // An underscore that is meant as one arrives in a header word as "=5F" and has been handled
      // by the branch above.
      out += HeaderWord && Value[i] == '_' ? ' ' : Value[i];
    }
  }
  return out;
}

std::string newBoundary() {
  // Seeded once per run and then shared by all calls, so that successive boundaries are drawn from
  // one sequence.
  static std::mt19937 random{std::random_device{}()};
  char text[48];
  // "=_" cannot occur in quoted-printable lines written here, where two hex digits or the line's
  // end follow a "=", nor in base64, which has no underscore. The text is 24 characters long: 8
  // fixed ones and two numbers of 8 hex digits.
  std::snprintf(text, sizeof text, "=_Velko_%08X%08X", unsigned(random()), unsigned(random()));
  return text;
}

// Extensions stand in lower case and without the dot, the form MimeTypeFromExt compares. Its
// search does not stop at a match, so if an extension were listed twice the later row would win.
const struct {
  const char* Ext;
  const char* Primary;
  const char* Secondary;
} kMimeTypes[] = {
    {"txt", "text", "plain"},
    {"htm", "text", "html"},
    {"html", "text", "html"},
    {"css", "text", "css"},
    {"csv", "text", "csv"},
    {"xml", "text", "xml"},
    {"gif", "image", "gif"},
    {"jpg", "image", "jpeg"},
    {"jpeg", "image", "jpeg"},
    {"png", "image", "png"},
    {"bmp", "image", "bmp"},
    {"svg", "image", "svg+xml"},
    {"pdf", "application", "pdf"},
    {"zip", "application", "zip"},
    {"json", "application", "json"},
    {"doc", "application", "msword"},
    {"xls", "application", "vnd.ms-excel"},
    {"rtf", "application", "rtf"},
    {"wav", "audio", "x-wav"},
    {"mp3", "audio", "mpeg"},
    {"eml", "message", "rfc822"},
    {"odt", "application", "vnd.oasis.opendocument.text"},
    {"docx", "application", "vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application", "vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
};

}  // namespace

std::string InlineDecode(const std::string& Value) {
  std::string out;
  std::size_t at = 0;
  // Stays true after the first word. From then on at lies right behind a word, so the text up to
  // the next "=?" is exactly what stands between two words.
  bool lastWasWord = false;
  while (at < Value.size()) {
    const auto start = Value.find("=?", at);
    if (start == std::string::npos) {
      out += Value.substr(at);
      break;
    }
    const auto q1 = Value.find('?', start + 2);
    const auto q2 = q1 == std::string::npos ? q1 : Value.find('?', q1 + 1);
    // The search begins after the second "?" because the text may begin with "=": in "?Q?=41?="
    // the "?=" in front of "41" would otherwise be taken for the end.
    const auto end = q2 == std::string::npos ? q2 : Value.find("?=", q2 + 1);
    // A word that is not complete stays in the result as it was written, together with all that
    // follows it.
    if (end == std::string::npos) {
      out += Value.substr(at);
      break;
    }
    const std::string between = Value.substr(at, start - at);
    // Blanks between two encoded words are not part of the text.
    if (!(lastWasWord && TrimText(between).empty())) out += between;
    const std::string charset = Value.substr(start + 2, q1 - start - 2);
    const char kind = char(std::toupper(static_cast<unsigned char>(Value[q1 + 1])));
    const std::string text = Value.substr(q2 + 1, end - q2 - 1);
    // A kind other than B is read as Q.
    const std::string bytes = kind == 'B' ? DecodeBase64(text) : decodeQuoted(text, true);
    // RFC 2231 allows a language after the charset, as in "utf-8*en"; the part from "*" on is cut
    // off before the name is looked up.
    out += CharsetConversion(bytes, CharsetByName(charset.substr(0, charset.find('*'))), kSystemCharset);
    at = end + 2;
    lastWasWord = true;
  }
  return out;
}

// ---- TMessHeader

TMessHeader::TMessHeader()
    : toList_(std::make_unique<TStringList>()),
      ccList_(std::make_unique<TStringList>()),
      customHeaders_(std::make_unique<TStringList>()) {}
TMessHeader::~TMessHeader() = default;

// CharsetCode keeps its value, so the set chosen for writing also survives DecodeHeaders, which
// starts with this call.
void TMessHeader::Clear() {
  From = Subject = Organization = ReplyTo = MessageID = XMailer = Date = "";
  Priority = MP_unknown;
  toList_->Clear();
  ccList_->Clear();
  customHeaders_->Clear();
}

void TMessHeader::EncodeHeaders(TStrings* Value) {
  std::vector<std::string> lines;
  // Line breaks inside a field would start headers of their own: such a field is left out.
  const auto add = [&](const std::vector<std::string>& Header) {
    lines.insert(lines.end(), Header.begin(), Header.end());
  };
  const auto addresses = [&](const char* Name, const std::vector<std::string>& List) {
    // One entry with a line break drops the whole field, not just that entry.
    for (const std::string& one : List)
      if (HasLineBreak(one)) return;
    if (!List.empty()) add(AddressHeader(Name, List, CharsetCode));
  };
  const auto text = [&](const char* Name, const std::string& Text) {
    if (!HasLineBreak(Text)) add(TextHeader(Name, Text, CharsetCode));
  };
  const auto listOf = [](TStringList* List) {
    std::vector<std::string> all;
    for (int i = 0; i < List->Count(); ++i) all.push_back(List->Get(i));
    return all;
  };
  if (!From.empty()) addresses("From", {From});
  addresses("To", listOf(toList_.get()));
  addresses("CC", listOf(ccList_.get()));
  text("Subject", Subject);
  // Date itself stays empty when it is filled in here, so encoding again later asks for the time
  // anew.
  text("Date", Date.empty() ? Rfc822DateTime() : Date);
  if (!Organization.empty()) text("Organization", Organization);
  if (!ReplyTo.empty()) addresses("Reply-To", {ReplyTo});
  // MessageID is held without its angle brackets, which are added here.
  if (!MessageID.empty() && !HasLineBreak(MessageID)) lines.push_back("Message-ID: <" + MessageID + ">");
  // MP_normal and MP_unknown write no priority line.
  if (Priority == MP_high) lines.push_back("X-Priority: 1 (Highest)");
  if (Priority == MP_low) lines.push_back("X-Priority: 5 (Lowest)");
  text("X-mailer", XMailer.empty() ? "Velko Pascal mail client" : XMailer);
  lines.push_back("MIME-Version: 1.0 (produced by Velko Pascal)");
  // Custom headers go out exactly as they stand, neither encoded nor folded. Whoever adds text
  // beyond ASCII has to encode it first, for instance with InlineEncode; FindHeader decodes it on
  // reading.
  for (int i = 0; i < customHeaders_->Count(); ++i)
    if (!HasLineBreak(customHeaders_->Get(i))) lines.push_back(customHeaders_->Get(i));
  // Inserting at 0, 1, 2 and so on puts the fields in order above what Value already holds: A and
  // B before X give A, B, X. EncodeMessage relies on this.
  for (std::size_t i = 0; i < lines.size(); ++i) Value->Insert(int(i), lines[i]);
}

void TMessHeader::DecodeHeaders(TStrings* Value) {
  Clear();
  int index = 0;
  std::string v;
  auto addresses = [](const std::string& Text, TStringList* List) {
    std::string rest = Text;
    // The loop ends because FetchRecipient is expected to take what it returns off rest. An empty
    // entry is skipped.
    while (!rest.empty()) {
      const std::string one = FetchRecipient(rest);
      if (!one.empty()) List->Add(InlineDecode(one));
    }
  };
  // Reading stops at the first empty line, so Value may hold the whole message.
  for (const std::string& line : unfoldedHeaders(Value, index)) {
    // A repeated single field such as Subject keeps its last value, while repeated To and CC lines
    // add up. X-Priority goes by its first character: "1 (Highest)" is high, "3" normal, "5
    // (Lowest)" low. MIME-Version is dropped because EncodeHeaders writes its own; lines with
    // other names, Content-Type among them, go to CustomHeaders.
    if (headerIs(line, "From", v)) From = InlineDecode(v);
    else if (headerIs(line, "To", v)) addresses(v, toList_.get());
    else if (headerIs(line, "CC", v)) addresses(v, ccList_.get());
    else if (headerIs(line, "Subject", v)) Subject = InlineDecode(v);
    else if (headerIs(line, "Organization", v)) Organization = InlineDecode(v);
    else if (headerIs(line, "Reply-To", v)) ReplyTo = InlineDecode(v);
    else if (headerIs(line, "Message-ID", v)) MessageID = GetEmailAddr(v);
    else if (headerIs(line, "Date", v)) Date = v;
    else if (headerIs(line, "X-mailer", v)) XMailer = v;
    else if (headerIs(line, "X-Priority", v))
      Priority = v.empty() ? MP_unknown : v[0] <= '2' ? MP_high : v[0] >= '4' ? MP_low : MP_normal;
    else if (!headerIs(line, "MIME-Version", v)) customHeaders_->Add(line);
  }
}

std::string TMessHeader::FindHeader(const std::string& Value) {
  std::string v;
  // Searches the custom headers alone and takes the first match. After DecodeHeaders, a field with
  // a member of its own, such as Subject, is not found this way.
  for (int i = 0; i < customHeaders_->Count(); ++i)
    if (headerIs(customHeaders_->Get(i), Value.c_str(), v)) return InlineDecode(v);
  return "";
}

void TMessHeader::FindHeaderList(const std::string& Value, TStrings* HeaderList) {
  // HeaderList must not be this object's CustomHeaders, which would be emptied before it is
  // searched.
  HeaderList->Clear();
  std::string v;
  for (int i = 0; i < customHeaders_->Count(); ++i)
    if (headerIs(customHeaders_->Get(i), Value.c_str(), v)) HeaderList->Add(InlineDecode(v));
}

// ---- TMimePart

TMimePart::TMimePart()
    : lines_(std::make_unique<TStringList>()),
      partBody_(std::make_unique<TStringList>()),
      headers_(std::make_unique<TStringList>()),
      prePart_(std::make_unique<TStringList>()),
      postPart_(std::make_unique<TStringList>()),
      decodedLines_(std::make_unique<TMemoryStream>()) {}
TMimePart::~TMimePart() = default;

TStringList* TMimePart::made(TStringList* List, TMimeLineSpan& Pending) {
  if (Pending.All) {
    // Pending is emptied as the list is filled, so the copy happens once and later calls leave the
    // caller's changes to the list alone. It also gives up this part's hold on the shared text.
    const TMimeLineSpan span = std::exchange(Pending, {});
    List->BeginUpdate();
    List->Clear();
    for (int i = span.From; i < span.To; ++i) List->Add((*span.All)[std::size_t(i)]);
    List->EndUpdate();
  }
  return List;
}

// These getters are for reading or editing what a part holds. Code about to replace the contents
// takes newLines or newBody, which drop a pending span without copying it first.
TStringList* TMimePart::Lines() const { return made(lines_.get(), pendingLines_); }
TStringList* TMimePart::PartBody() const { return made(partBody_.get(), pendingBody_); }

TStringList* TMimePart::newLines() {
  // A span left pending would be copied over the new contents at the next call of Lines. The list
  // returned still has its old lines, so callers clear or assign it.
  pendingLines_ = {};
  return lines_.get();
}

TStringList* TMimePart::newBody() {
  pendingBody_ = {};
  return partBody_.get();
}

template <class TLine>
void TMimePart::eachBodyLine(const TLine& Line) const {
  // Reads a pending span in place, so decoding a large attachment does not first build PartBody as
  // a second copy.
  if (pendingBody_.All)
    for (int i = pendingBody_.From; i < pendingBody_.To; ++i) Line((*pendingBody_.All)[std::size_t(i)]);
  else
    for (int i = 0; i < partBody_->Count(); ++i) Line(partBody_->Get(i));
}

std::string TMimePart::Encoding() const {
  // Indexed by EncodingCode, so the order must be that of the TMimeEncoding values.
  static const char* const kNames[] = {"7bit", "8bit", "quoted-printable", "base64", "x-uue", "x-xxe"};
  return kNames[EncodingCode];
}

void TMimePart::SetEncoding(const std::string& Value) {
  const std::string v = LowerText(TrimText(Value));
  // A name not listed, "binary" and the empty string included, becomes ME_7BIT.
  EncodingCode = v == "8bit"                                       ? ME_8BIT
                 : v == "quoted-printable"                         ? ME_QUOTED_PRINTABLE
                 : v == "base64"                                   ? ME_BASE64
                 : v == "x-uue" || v == "uue" || v == "x-uuencode" ? ME_UU
                 : v == "x-xxe" || v == "xxe"                      ? ME_XX
                                                                   : ME_7BIT;
}

// The name is derived from CharsetCode, so a set assigned under an alias or an unknown name reads
// back under the name of the set it was resolved to.
std::string TMimePart::Charset() const { return MimeCharName(CharsetCode); }
void TMimePart::SetCharset(const std::string& Value) { CharsetCode = CharsetByName(Value); }

void TMimePart::SetPrimary(const std::string& Value) {
  primary_ = LowerText(TrimText(Value));
  // Types such as "image" share MP_BINARY; their own name lives on in primary_, from which
  // EncodePartHeader writes the header.
  PrimaryCode = primary_ == "text"        ? MP_TEXT
                : primary_ == "multipart" ? MP_MULTIPART
                : primary_ == "message"   ? MP_MESSAGE
                                          : MP_BINARY;
}

void TMimePart::Assign(TMimePart* Value) {
  // Assigning a part to itself would clear its sub-parts and stream before they were read.
  if (Value == this) return;
  // SubLevel, MaxSubLevel and OnWalkPart are not taken over: they belong to the place this part
  // has in its own tree.
  SetPrimary(Value->primary_);
  Secondary = Value->Secondary;
  EncodingCode = Value->EncodingCode;
  CharsetCode = Value->CharsetCode;
  TargetCharset = Value->TargetCharset;
  ConvertCharset = Value->ConvertCharset;
  Description = Value->Description;
  Disposition = Value->Disposition;
  ContentID = Value->ContentID;
  Boundary = Value->Boundary;
  FileName = Value->FileName;
  // What is pending is shared, not copied.
  newLines()->Assign(Value->lines_.get());
  // Has to follow newLines, which resets the span. Both parts then hold the same text, and it
  // lives until the last of them lets go.
  pendingLines_ = Value->pendingLines_;
  newBody()->Assign(Value->partBody_.get());
  pendingBody_ = Value->pendingBody_;
  headers_->Assign(Value->headers_.get());
  prePart_->Assign(Value->prePart_.get());
  postPart_->Assign(Value->postPart_.get());
  decodedLines_->Clear();
  decodedLines_->CopyFrom(Value->decodedLines_.get(), 0);
  AssignSubParts(Value);
}

void TMimePart::AssignSubParts(TMimePart* Value) {
  // Value must be neither this part nor one below it, since the sub-parts are freed before the
  // loop reads them.
  ClearSubParts();
  for (const auto& sub : Value->subParts_) AddSubPart()->Assign(sub.get());
}

void TMimePart::Clear() {
  // text/plain in 7bit is what MIME assumes for a part without headers. ConvertCharset, the two
  // levels and the event handler keep their values.
  SetPrimary("text");
  Secondary = "plain";
  EncodingCode = ME_7BIT;
  CharsetCode = TargetCharset = kSystemCharset;
  Description = Disposition = ContentID = Boundary = FileName = "";
  newLines()->Clear();
  newBody()->Clear();
  headers_->Clear();
  prePart_->Clear();
  postPart_->Clear();
  decodedLines_->Clear();
  ClearSubParts();
}

int TMimePart::GetSubPartCount() { return int(subParts_.size()); }

TMimePart* TMimePart::GetSubPart(int Index) {
  // The pointer is borrowed: it ends with DeleteSubPart, ClearSubParts or the life of this part.
  // An index out of range gives null.
  return Index >= 0 && Index < int(subParts_.size()) ? subParts_[std::size_t(Index)].get() : nullptr;
}

void TMimePart::DeleteSubPart(int Index) {
  if (Index >= 0 && Index < int(subParts_.size())) subParts_.erase(subParts_.begin() + Index);
}

void TMimePart::ClearSubParts() { subParts_.clear(); }

TMimePart* TMimePart::AddSubPart() {
  // Parts are held by pointer, so one handed out earlier stays valid while the vector grows.
  // decompose counts on that for the part it is filling.
  subParts_.push_back(std::make_unique<TMimePart>());
  TMimePart* sub = subParts_.back().get();
  // The levels are fixed here, when the part joins the tree; decompose checks them against
  // MaxSubLevel.
  sub->SubLevel = SubLevel + 1;
  sub->MaxSubLevel = MaxSubLevel;
  return sub;
}

bool TMimePart::CanSubPart() { return PrimaryCode == MP_MULTIPART; }

void TMimePart::MimeTypeFromExt(const std::string& Value) {
  const auto dot = Value.rfind('.');
  // The last dot counts: "a.tar.gz" is looked up as "gz", finds no row and stays
  // application/octet-stream, as does a name without a dot.
  const std::string ext = dot == std::string::npos ? "" : LowerText(Value.substr(dot + 1));
  SetPrimary("application");
  Secondary = "octet-stream";
  for (const auto& type : kMimeTypes)
    if (ext == type.Ext) {
      SetPrimary(type.Primary);
      Secondary = type.Secondary;
    }
}

void TMimePart::DecodePartHeader() {
  std::string v;
  // Set before the lines are read, so that a part lacking these fields does not keep the type or
  // encoding of an earlier decoding.
  SetPrimary("text");
  Secondary = "plain";
  EncodingCode = ME_7BIT;
  int index = 0;
  for (const std::string& line : unfoldedHeaders(headers_.get(), index)) {
    if (headerIs(line, "Content-Type", v)) {
      const std::string type = LowerText(TrimText(v.substr(0, v.find(';'))));
      const auto slash = type.find('/');
      SetPrimary(type.substr(0, slash));
      Secondary = slash == std::string::npos ? "" : type.substr(slash + 1);
      if (const std::string charset = HeaderParam(v, "charset"); !charset.empty()) SetCharset(charset);
      // The file name in Content-Disposition has precedence, in whichever order the two headers
      // come: this line does not replace a name already there, while the other one overwrites it.
      if (const std::string name = HeaderParam(v, "name"); !name.empty() && FileName.empty()) FileName = name;
      Boundary = HeaderParam(v, "boundary");
    } else if (headerIs(line, "Content-Transfer-Encoding", v)) {
      SetEncoding(v);
    } else if (headerIs(line, "Content-Disposition", v)) {
      Disposition = LowerText(TrimText(v.substr(0, v.find(';'))));
      if (const std::string name = HeaderParam(v, "filename"); !name.empty()) FileName = name;
    } else if (headerIs(line, "Content-ID", v)) {
      ContentID = GetEmailAddr(v);
    } else if (headerIs(line, "Content-Description", v)) {
      Description = InlineDecode(v);
    }
  }
}

void TMimePart::EncodePartHeader() {
  // The list is rebuilt from the fields, so lines a caller added to Headers by hand do not
  // survive.
  headers_->Clear();
  const auto add = [this](const std::vector<std::string>& Header) {
    for (const std::string& line : Header) headers_->Add(line);
  };
  std::vector<std::pair<std::string, std::string>> params;
  if (PrimaryCode == MP_TEXT) params.emplace_back("charset", Charset());
  if (PrimaryCode == MP_MULTIPART) params.emplace_back("boundary", Boundary);
  if (!FileName.empty() && PrimaryCode != MP_MULTIPART) params.emplace_back("name", FileName);
  add(ParamHeader("Content-Type", primary_ + "/" + Secondary, params, CharsetCode));
  // The body of a multipart is made of its sub-parts, whose own headers name their encodings.
  if (PrimaryCode != MP_MULTIPART && PrimaryCode != MP_MESSAGE)
    headers_->Add("Content-Transfer-Encoding: " + Encoding());
  if (!Disposition.empty() && !HasLineBreak(Disposition)) {
    params.clear();
    if (!FileName.empty()) params.emplace_back("filename", FileName);
    add(ParamHeader("Content-Disposition", Disposition, params, CharsetCode));
  }
  if (!ContentID.empty() && !HasLineBreak(ContentID)) headers_->Add("Content-ID: <" + ContentID + ">");
  if (!Description.empty()) add(TextHeader("Content-Description", Description, CharsetCode));
}

void TMimePart::DecodePart() {
  decodedLines_->Clear();
  std::string body;
  if (EncodingCode == ME_BASE64) {
    std::string text;
    // A base64 group of four characters may run across a line end, so the lines are joined before
    // decoding and no line breaks are added.
    eachBodyLine([&text](const std::string& Line) { text += Line; });
    body = DecodeBase64(text);
  } else {
    eachBodyLine([this, &body](const std::string& Line) {
      if (EncodingCode == ME_QUOTED_PRINTABLE) {
        // A "=" at the end marks a line broken for transport: "ab=" and "cd" become "abcd" with
        // one CR LF behind it.
        const bool soft = !Line.empty() && Line.back() == '=';
        body += decodeQuoted(soft ? Line.substr(0, Line.size() - 1) : Line, false);
        if (!soft) body += "\r\n";
      } else {
        body += Line + "\r\n";
      }
    });
  }
  // Converted after the transfer encoding is undone, because CharsetCode describes the decoded
  // bytes. EncodePart goes the opposite way, from TargetCharset to CharsetCode, before it encodes.
  if (PrimaryCode == MP_TEXT && ConvertCharset) body = CharsetConversion(body, CharsetCode, TargetCharset);
  decodedLines_->WriteBytes(body);
  decodedLines_->SetPosition(0);
}

void TMimePart::EncodePart() {
  // Writing leaves the stream at its end; without going back to the start nothing would be read.
  decodedLines_->SetPosition(0);
  std::string body = decodedLines_->ReadAll();
  TStringList* partBody = newBody();
  partBody->Clear();
  if (PrimaryCode == MP_TEXT && ConvertCharset) body = CharsetConversion(body, TargetCharset, CharsetCode);
  if (EncodingCode == ME_BASE64) {
    // A multiple of 3, so no padding appears before the last line: 54 bytes give 54 / 3 * 4 = 72
    // characters, within the 76 that MIME allows.
    constexpr std::size_t kBytesPerLine = 54;
    for (std::size_t at = 0; at < body.size(); at += kBytesPerLine)
      partBody->Add(EncodeBase64(std::string_view(body).substr(at, kBytesPerLine)));
  } else {
    std::size_t at = 0;
    while (at < body.size()) {
      auto end = body.find('\n', at);
      // A last line without "\n" runs to the end of the text. A final "\n" starts no further line:
      // "a\r\nb\r\n" gives "a" and "b".
      if (end == std::string::npos) end = body.size();
      std::string line = body.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at = end + 1;
      if (EncodingCode != ME_QUOTED_PRINTABLE) {
        partBody->Add(line);
        continue;
      }
      std::string encoded = quotedPrintable(line);
      std::size_t from = 0;
      // The pieces keep the "=" of their soft breaks; the one after the last break is added below
      // the loop.
      for (auto nl = encoded.find('\n'); nl != std::string::npos; nl = encoded.find('\n', from)) {
        partBody->Add(encoded.substr(from, nl - from));
        from = nl + 1;
      }
      partBody->Add(encoded.substr(from));
    }
  }
  EncodePartHeader();
  // Lines is a finished copy of header, empty line and body. After a field is changed, EncodePart
  // has to run again before Lines shows it.
  TStringList* lines = newLines();
  lines->Assign(headers_.get());
  lines->Add("");
  lines->AddStrings(partBody);
}

void TMimePart::ComposeParts() {
  // Such a part is written from DecodedLines, so after decomposing, DecodePart must have filled
  // that stream or the body comes out empty. An enclosed message goes this way too, although
  // decompose gave it a sub-part.
  if (subParts_.empty() || !CanSubPart()) {
    EncodePart();
    return;
  }
  // A boundary already present is kept. It must be settled before EncodePartHeader, which writes
  // it into Content-Type.
  if (Boundary.empty()) Boundary = newBoundary();
  EncodePartHeader();
  TStringList* lines = newLines();
  lines->Assign(headers_.get());
  lines->Add("");
  lines->AddStrings(prePart_.get());
  for (const auto& sub : subParts_) {
    // Composing the sub-part first fills the Lines copied just below.
    sub->ComposeParts();
    lines->Add("--" + Boundary);
    lines->AddStrings(sub->Lines());
  }
  lines->Add("--" + Boundary + "--");
  lines->AddStrings(postPart_.get());
}

void TMimePart::DecomposeParts() {
  // A span already pending is used as it is; otherwise the list, which a caller may have filled,
  // becomes the shared text.
  if (!pendingLines_.All) shareLines(lines_.get());
  decompose();
}

void TMimePart::shareLines(TStrings* Source) {
  auto all = std::make_shared<std::vector<std::string>>();
  all->reserve(std::size_t(Source->Count()));
  for (int i = 0; i < Source->Count(); ++i) all->push_back(Source->Get(i));
  // Taken before all is moved into the span, after which it is null.
  const int count = int(all->size());
  // Source may be this very list, as in DecomposeParts, so it is emptied after the copy is
  // complete.
  newLines()->Clear();
  pendingLines_ = {std::move(all), 0, count};
}

void TMimePart::decompose() {
  // A copy, which keeps the shared text alive to the end of the method even if Lines is read
  // meanwhile and the member's hold on it is given up.
  const TMimeLineSpan span = pendingLines_;
  const std::vector<std::string>& all = *span.All;
  // The top part measures the whole tree once, before old headers and sub-parts are cleared, so a
  // message nested too deeply is refused with the earlier tree still in place.
  if (SubLevel > MaxSubLevel || (SubLevel == 0 && nestingDepth(all, span.From, span.To, MaxSubLevel) > MaxSubLevel))
    throw EMimeError("the message nests parts deeper than " + std::to_string(MaxSubLevel) + " levels");
  ClearSubParts();
  headers_->Clear();
  newBody()->Clear();
  prePart_->Clear();
  postPart_->Clear();
  // DecodePartHeader takes the name in Content-Type when FileName is empty, so a name from an
  // earlier message would hide it.
  FileName.clear();
  int index = span.From;
  for (const std::string& header :
       unfoldedHeaders([&all](int I) -> const std::string& { return all[std::size_t(I)]; }, index, span.To))
    headers_->Add(header);
  DecodePartHeader();
  // A multipart that names no boundary cannot be split; its body is kept whole by the last branch.
  if (PrimaryCode == MP_MULTIPART && !Boundary.empty()) {
    const std::string open = "--" + Boundary, close = open + "--";
    TMimePart* current = nullptr;
    bool closed = false;
    for (; index < span.To; ++index) {
      const std::string& line = all[std::size_t(index)];
      const std::string_view bare = bareLine(line);
      if (closed) {
        postPart_->Add(line);
      } else if (bare == close || bare == open) {
        // The line before this boundary ends the current part. Lines inside a part match no branch
        // here: its span covers them, boundaries of deeper levels included.
        if (current) current->pendingLines_.To = index;
        closed = bare == close;
        if (!closed) {
          current = AddSubPart();
          // Starts as an empty span behind the boundary line; its end is set when the next
          // boundary is met.
          current->pendingLines_ = {span.All, index + 1, index + 1};
        }
      } else if (!current) {
        prePart_->Add(line);
      }
    }
    if (!closed) throw EMimeError("the multipart body ends before its closing boundary");
    // Done after the loop, when the spans have their ends. WalkPart is thus called for the
    // sub-parts before the part that holds them.
    for (const auto& sub : subParts_) sub->decompose();
  } else if (PrimaryCode == MP_MESSAGE && LowerText(Secondary) == "rfc822") {
    TMimePart* sub = AddSubPart();
    // The enclosed message is both this part's body and the full text of the sub-part, as two
    // spans over the same lines.
    sub->pendingLines_ = pendingBody_ = {span.All, index, span.To};
    sub->decompose();
  } else {
    pendingBody_ = {span.All, index, span.To};
  }
  WalkPart();
}

void TMimePart::DecomposePartsBinary(TStrings* AHeader, const std::string& AStx, const std::string& AEtx) {
  TStringList* lines = newLines();
  lines->Assign(AHeader);
  // Without an empty line the first lines of the body would be read as headers.
  if (lines->Count() == 0 || !lines->Get(lines->Count() - 1).empty()) lines->Add("");
  // AStx is the text from the body's start on; AEtx, when AStx ends with it, is what follows the body.
  std::string body = AStx;
  if (!AEtx.empty() && body.size() >= AEtx.size() && body.compare(body.size() - AEtx.size(), AEtx.size(), AEtx) == 0)
    body.resize(body.size() - AEtx.size());
  TStringList bodyLines;
  bodyLines.SetText(body);
  lines->AddStrings(&bodyLines);
  // newLines dropped any earlier span above, so this call works on the lines just put together.
  DecomposeParts();
}

void TMimePart::WalkPart() {
  if (OnWalkPart.Assigned()) OnWalkPart(this);
}

// ---- TMimeMess

TMimeMess::TMimeMess()
    : lines_(std::make_unique<TStringList>()),
      header_(std::make_unique<TMessHeader>()),
      messagePart_(std::make_unique<TMimePart>()) {}
TMimeMess::~TMimeMess() = default;

void TMimeMess::Clear() {
  lines_->Clear();
  header_->Clear();
  messagePart_->Clear();
}

TMimePart* TMimeMess::AddPart(TMimePart* PartParent) {
  // Without a parent the new part is the root of the message. The old root is cleared for it,
  // which frees the sub-parts it had along with any pointers callers hold to them.
  if (PartParent) return PartParent->AddSubPart();
  messagePart_->Clear();
  return messagePart_.get();
}

TMimePart* TMimeMess::AddPartMultipart(const std::string& MultipartType, TMimePart* PartParent) {
  TMimePart* part = AddPart(PartParent);
  part->SetPrimary("multipart");
  part->Secondary = MultipartType;
  part->Description = "Multipart message";
  part->Boundary = newBoundary();
  part->EncodePartHeader();
  return part;
}

namespace {

// The lines as one text with CR LF after each.
std::string crlfText(TStrings* Value) {
  std::string text;
  for (int i = 0; i < Value->Count(); ++i) text += Value->Get(i) + "\r\n";
  return text;
}

// The first of the usual sets that holds all of Value, else UTF-8.
TMimeChar idealCharset(const std::string& Value) {
  if (PlainAscii(Value)) return 0;
  for (const TMimeChar set : {0, 1, 14, 22}) {
    // Characters the set lacks are left out on the way there, so the text that comes back differs
    // and the set is passed over.
    const std::string there = CharsetConversion(Value, kSystemCharset, set);
    if (CharsetConversion(there, set, kSystemCharset) == Value) return set;
  }
  return kSystemCharset;
}

std::string fileText(const std::string& FileName) {
  // Others may read the file meanwhile but not write to it, so its contents do not change during
  // the read.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return file.ReadAll();
}

}  // namespace

TMimePart* TMimeMess::textPart(TStrings* Value, TMimePart* PartParent, const std::string& Secondary, TMimeChar Charset,
                               bool Raw, TMimeEncoding Encoding) {
  TMimePart* part = AddPart(PartParent);
  part->DecodedLines()->WriteBytes(crlfText(Value));
  part->SetPrimary("text");
  part->Secondary = Secondary;
  part->Description = Secondary == "html" ? "HTML text" : "Message text";
  part->Disposition = "inline";
  part->CharsetCode = Charset;
  // With Raw the bytes go out as given and must already be in Charset, which the header names
  // either way.
  part->ConvertCharset = !Raw;
  part->EncodingCode = Encoding;
  // Comes last because it writes both header and body from the fields set above.
  part->EncodePart();
  return part;
}

TMimePart* TMimeMess::AddPartText(TStrings* Value, TMimePart* PartParent) {
  return textPart(Value, PartParent, "plain", idealCharset(Value->Text()), false, ME_QUOTED_PRINTABLE);
}

TMimePart* TMimeMess::AddPartTextEx(TStrings* Value, TMimePart* PartParent, TMimeChar PartCharset, bool Raw,
                                    TMimeEncoding PartEncoding) {
  return textPart(Value, PartParent, "plain", PartCharset, Raw, PartEncoding);
}

TMimePart* TMimeMess::AddPartHTML(TStrings* Value, TMimePart* PartParent) {
  return textPart(Value, PartParent, "html", idealCharset(Value->Text()), false, ME_QUOTED_PRINTABLE);
}

TMimePart* TMimeMess::AddPartTextFromFile(const std::string& FileName, TMimePart* PartParent) {
  TStringList lines;
  lines.SetText(fileText(FileName));
  return AddPartText(&lines, PartParent);
}

TMimePart* TMimeMess::AddPartHTMLFromFile(const std::string& FileName, TMimePart* PartParent) {
  TStringList lines;
  lines.SetText(fileText(FileName));
  return AddPartHTML(&lines, PartParent);
}

TMimePart* TMimeMess::AddPartBinary(TStream* Stream, const std::string& FileName, TMimePart* PartParent) {
  TMimePart* part = AddPart(PartParent);
  part->DecodedLines()->CopyFrom(Stream, 0);
  part->MimeTypeFromExt(FileName);
  part->Description = "Attached file: " + FileName;
  part->Disposition = "attachment";
  part->FileName = FileName;
  part->EncodingCode = ME_BASE64;
  part->EncodePart();
  return part;
}

TMimePart* TMimeMess::AddPartBinaryFromFile(const std::string& FileName, TMimePart* PartParent) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  const auto slash = FileName.rfind('/');
  // The name after the last "/" alone goes into the message, so the sender's directories are not
  // disclosed.
  return AddPartBinary(&file, slash == std::string::npos ? FileName : FileName.substr(slash + 1), PartParent);
}

TMimePart* TMimeMess::AddPartHTMLBinary(TStream* Stream, const std::string& FileName, const std::string& Cid,
                                        TMimePart* PartParent) {
  TMimePart* part = AddPartBinary(Stream, FileName, PartParent);
  part->Disposition = "inline";
  // Given without angle brackets, which EncodePartHeader adds; the HTML refers to the part as
  // "cid:" followed by this text.
  part->ContentID = Cid;
  // AddPartBinary has already encoded the part as an attachment; this second pass brings the new
  // disposition and ID into its headers and Lines.
  part->EncodePart();
  return part;
}

TMimePart* TMimeMess::AddPartHTMLBinaryFromFile(const std::string& FileName, const std::string& Cid,
                                                TMimePart* PartParent) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  const auto slash = FileName.rfind('/');
  return AddPartHTMLBinary(&file, slash == std::string::npos ? FileName : FileName.substr(slash + 1), Cid, PartParent);
}

TMimePart* TMimeMess::AddPartMess(TStrings* Value, TMimePart* PartParent) {
  TMimePart* part = AddPart(PartParent);
  part->SetPrimary("message");
  part->Secondary = "rfc822";
  part->Description = "E-mail Message";
  part->DecodedLines()->WriteBytes(crlfText(Value));
  // The lines of the enclosed message are copied as they are, since its own parts already carry
  // their encodings.
  part->EncodingCode = ME_7BIT;
  part->EncodePart();
  return part;
}

TMimePart* TMimeMess::AddPartMessFromFile(const std::string& FileName, TMimePart* PartParent) {
  TStringList lines;
  lines.SetText(fileText(FileName));
  return AddPartMess(&lines, PartParent);
}

void TMimeMess::EncodeMessage() {
  // The order matters: Assign replaces the old lines with the composed part, then EncodeHeaders
  // inserts the mail's fields above it. As no empty line comes between, they and the root part's
  // Content headers form one header block.
  messagePart_->ComposeParts();
  lines_->Assign(messagePart_->Lines());
  header_->EncodeHeaders(lines_.get());
}

void TMimeMess::DecodeMessage() {
  header_->DecodeHeaders(lines_.get());
  // Shared straight from the message's list, so the text is not first copied into the part's own.
  // decompose needs the span this sets.
  messagePart_->shareLines(lines_.get());
  messagePart_->decompose();
}

void TMimeMess::DecodeMessageBinary(TStrings* AHeader, TMemoryStream* AData) {
  // Lines receives the header alone here; the body is found in MessagePart.
  lines_->Assign(AHeader);
  header_->DecodeHeaders(lines_.get());
  AData->SetPosition(0);
  messagePart_->DecomposePartsBinary(AHeader, AData->ReadAll(), "");
}
