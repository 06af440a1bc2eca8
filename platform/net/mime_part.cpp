#include "platform/net/mime_part.h"

#include <cctype>
#include <random>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/typinfo.h"
#include "platform/net/mime_charsets.h"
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

bool plainAscii(const std::string& Value) {
  for (const unsigned char c : Value)
    if (c > 126 || (c < 32 && c != '\t')) return false;
  return true;
}

constexpr char kHex[] = "0123456789ABCDEF";

// A header's lines joined: a line that begins with a blank continues the one before.
std::vector<std::string> unfoldedHeaders(TStrings* Lines, int& Index, int End = -1) {
  if (End < 0) End = Lines->Count();
  std::vector<std::string> headers;
  for (; Index < End; ++Index) {
    const std::string line = Lines->Get(Index);
    if (line.empty()) {
      ++Index;
      break;
    }
    if ((line[0] == ' ' || line[0] == '\t') && !headers.empty()) headers.back() += " " + TrimText(line);
    else headers.push_back(line);
  }
  return headers;
}

bool headerIs(const std::string& Line, const char* Name, std::string& Value) {
  const auto colon = Line.find(':');
  if (colon == std::string::npos || LowerText(TrimText(Line.substr(0, colon))) != LowerText(Name)) return false;
  Value = TrimText(Line.substr(colon + 1));
  return true;
}

// A parameter of a header value ("name" of 'text/plain; name="a.txt"').
std::string headerParam(const std::string& Value, const std::string& Name) {
  std::size_t at = 0;
  while ((at = Value.find(';', at)) != std::string::npos) {
    ++at;
    const auto equals = Value.find('=', at);
    if (equals == std::string::npos) break;
    if (LowerText(TrimText(Value.substr(at, equals - at))) != Name) continue;
    std::string param = TrimText(Value.substr(equals + 1));
    if (!param.empty() && param[0] == '"') {
      const auto close = param.find('"', 1);
      return param.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return TrimText(param.substr(0, param.find(';')));
  }
  return "";
}

// How deep the parts of Lines[From, To) nest below the part they make up (0
// for a part without sub-parts), found without copying a line and counted no
// further than one past Limit: taking a message apart copies its lines at
// every level, so the depth it declares is judged before that work.
int nestingDepth(TStrings* Lines, int From, int To, int Limit) {
  int index = From;
  std::string type, boundary, v;
  for (const std::string& header : unfoldedHeaders(Lines, index, To))
    if (headerIs(header, "Content-Type", v)) {
      type = LowerText(TrimText(v.substr(0, v.find(';'))));
      boundary = headerParam(v, "boundary");
    }
  if (Limit < 0) return 0;
  if (type == "message/rfc822") return 1 + nestingDepth(Lines, index, To, Limit - 1);
  if (!type.starts_with("multipart/") || boundary.empty()) return 0;
  const std::string open = "--" + boundary, close = open + "--";
  int deepest = 0, part = -1;
  for (; index < To && deepest <= Limit; ++index) {
    const std::string bare = TrimText(Lines->Get(index));
    if (bare != open && bare != close) continue;
    if (part >= 0) deepest = std::max(deepest, 1 + nestingDepth(Lines, part, index, Limit - 1));
    if (bare == close) break;
    part = index + 1;
  }
  return deepest;
}

std::string quotedPrintable(const std::string& Line) {
  std::string out, encoded;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Line[i]);
    const bool last = i + 1 == Line.size();
    if (c == '=' || c > 126 || (c < 32 && c != '\t') || ((c == ' ' || c == '\t') && last) || (c == '.' && i == 0))
      encoded = std::string{'=', kHex[c >> 4], kHex[c & 15]};
    else encoded = std::string(1, char(c));
    const std::size_t lineStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    if (out.size() - lineStart + encoded.size() > 75) out += "=\n";
    out += encoded;
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Decodes a quoted-printable text; "_" is a space in header words.
std::string decodeQuoted(const std::string& Value, bool HeaderWord) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '=' && i + 2 < Value.size() && hexValue(Value[i + 1]) >= 0 && hexValue(Value[i + 2]) >= 0) {
      out += char(hexValue(Value[i + 1]) * 16 + hexValue(Value[i + 2]));
      i += 2;
    } else {
      out += HeaderWord && Value[i] == '_' ? ' ' : Value[i];
    }
  }
  return out;
}

TMimeChar charsetByName(const std::string& Name) {
  const std::string wanted = LowerText(Name);
  for (TMimeChar set = 0; set < 108; ++set)
    if (LowerText(MimeCharName(set)) == wanted) return set;
  if (wanted == "utf8") return kSystemCharset;
  if (wanted == "us-ascii" || wanted == "ascii") return 0;
  if (wanted == "windows-1251") return 14;
  if (wanted.rfind("windows-125", 0) == 0) return TMimeChar(13 + (wanted.back() - '0'));
  return kSystemCharset;
}

std::string newBoundary() {
  static std::mt19937 random{std::random_device{}()};
  char text[48];
  std::snprintf(text, sizeof text, "=_Velko_%08X%08X", unsigned(random()), unsigned(random()));
  return text;
}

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

std::string InlineEncode(const std::string& Value, TMimeChar Charset) {
  if (plainAscii(Value)) return Value;
  const std::string bytes = CharsetConversion(Value, kSystemCharset, Charset);
  const std::string prefix = "=?" + MimeCharName(Charset) + "?Q?";
  std::string out, word;
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const std::string piece = c == ' '                            ? std::string("_")
                              : (std::isalnum(c) != 0 && c < 128) ? std::string(1, ch)
                                                                  : std::string{'=', kHex[c >> 4], kHex[c & 15]};
    // Words stay within 75 characters, without splitting a character of a multi-byte set.
    if (prefix.size() + word.size() + piece.size() + 2 > 75 && ((c & 0xC0) != 0x80 || Charset != kSystemCharset)) {
      out += (out.empty() ? "" : " ") + prefix + word + "?=";
      word.clear();
    }
    word += piece;
  }
  return out + (out.empty() ? "" : " ") + prefix + word + "?=";
}

std::string InlineDecode(const std::string& Value) {
  std::string out;
  std::size_t at = 0;
  bool lastWasWord = false;
  while (at < Value.size()) {
    const auto start = Value.find("=?", at);
    if (start == std::string::npos) {
      out += Value.substr(at);
      break;
    }
    const auto q1 = Value.find('?', start + 2);
    const auto q2 = q1 == std::string::npos ? q1 : Value.find('?', q1 + 1);
    const auto end = q2 == std::string::npos ? q2 : Value.find("?=", q2 + 1);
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
    const std::string bytes = kind == 'B' ? DecodeBase64(text) : decodeQuoted(text, true);
    out += CharsetConversion(bytes, charsetByName(charset.substr(0, charset.find('*'))), kSystemCharset);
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

void TMessHeader::Clear() {
  From = Subject = Organization = ReplyTo = MessageID = XMailer = Date = "";
  Priority = MP_unknown;
  toList_->Clear();
  ccList_->Clear();
  customHeaders_->Clear();
}

void TMessHeader::EncodeHeaders(TStrings* Value) {
  std::vector<std::string> lines;
  auto add = [&](const std::string& Name, const std::string& Text) {
    // Line breaks inside a field would start headers of their own.
    if (!HasLineBreak(Text)) lines.push_back(Name + ": " + Text);
  };
  auto addressList = [&](TStringList* List) {
    std::string all;
    for (int i = 0; i < List->Count(); ++i) all += (i ? ", " : "") + InlineEncode(List->Get(i), CharsetCode);
    return all;
  };
  if (!From.empty()) add("From", InlineEncode(From, CharsetCode));
  if (toList_->Count() > 0) add("To", addressList(toList_.get()));
  if (ccList_->Count() > 0) add("CC", addressList(ccList_.get()));
  add("Subject", InlineEncode(Subject, CharsetCode));
  add("Date", Date.empty() ? Rfc822DateTime() : Date);
  if (!Organization.empty()) add("Organization", InlineEncode(Organization, CharsetCode));
  if (!ReplyTo.empty()) add("Reply-To", InlineEncode(ReplyTo, CharsetCode));
  if (!MessageID.empty()) add("Message-ID", "<" + MessageID + ">");
  if (Priority == MP_high) add("X-Priority", "1 (Highest)");
  if (Priority == MP_low) add("X-Priority", "5 (Lowest)");
  add("X-mailer", XMailer.empty() ? "Velko Pascal mail client" : XMailer);
  add("MIME-Version", "1.0 (produced by Velko Pascal)");
  for (int i = 0; i < customHeaders_->Count(); ++i)
    if (!HasLineBreak(customHeaders_->Get(i))) lines.push_back(customHeaders_->Get(i));
  for (std::size_t i = 0; i < lines.size(); ++i) Value->Insert(int(i), lines[i]);
}

void TMessHeader::DecodeHeaders(TStrings* Value) {
  Clear();
  int index = 0;
  std::string v;
  auto addresses = [](const std::string& Text, TStringList* List) {
    std::string rest = Text;
    while (!rest.empty()) {
      const std::string one = FetchRecipient(rest);
      if (!one.empty()) List->Add(InlineDecode(one));
    }
  };
  for (const std::string& line : unfoldedHeaders(Value, index)) {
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
  for (int i = 0; i < customHeaders_->Count(); ++i)
    if (headerIs(customHeaders_->Get(i), Value.c_str(), v)) return InlineDecode(v);
  return "";
}

void TMessHeader::FindHeaderList(const std::string& Value, TStrings* HeaderList) {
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

std::string TMimePart::Encoding() const {
  static const char* const kNames[] = {"7bit", "8bit", "quoted-printable", "base64", "x-uue", "x-xxe"};
  return kNames[EncodingCode];
}

void TMimePart::SetEncoding(const std::string& Value) {
  const std::string v = LowerText(TrimText(Value));
  EncodingCode = v == "8bit"                                       ? ME_8BIT
                 : v == "quoted-printable"                         ? ME_QUOTED_PRINTABLE
                 : v == "base64"                                   ? ME_BASE64
                 : v == "x-uue" || v == "uue" || v == "x-uuencode" ? ME_UU
                 : v == "x-xxe" || v == "xxe"                      ? ME_XX
                                                                   : ME_7BIT;
}

std::string TMimePart::Charset() const { return MimeCharName(CharsetCode); }
void TMimePart::SetCharset(const std::string& Value) { CharsetCode = charsetByName(Value); }

void TMimePart::SetPrimary(const std::string& Value) {
  primary_ = LowerText(TrimText(Value));
  PrimaryCode = primary_ == "text"        ? MP_TEXT
                : primary_ == "multipart" ? MP_MULTIPART
                : primary_ == "message"   ? MP_MESSAGE
                                          : MP_BINARY;
}

void TMimePart::Assign(TMimePart* Value) {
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
  lines_->Assign(Value->lines_.get());
  partBody_->Assign(Value->partBody_.get());
  headers_->Assign(Value->headers_.get());
  prePart_->Assign(Value->prePart_.get());
  postPart_->Assign(Value->postPart_.get());
  decodedLines_->Clear();
  decodedLines_->CopyFrom(Value->decodedLines_.get(), 0);
  AssignSubParts(Value);
}

void TMimePart::AssignSubParts(TMimePart* Value) {
  ClearSubParts();
  for (const auto& sub : Value->subParts_) AddSubPart()->Assign(sub.get());
}

void TMimePart::Clear() {
  SetPrimary("text");
  Secondary = "plain";
  EncodingCode = ME_7BIT;
  CharsetCode = TargetCharset = kSystemCharset;
  Description = Disposition = ContentID = Boundary = FileName = "";
  lines_->Clear();
  partBody_->Clear();
  headers_->Clear();
  prePart_->Clear();
  postPart_->Clear();
  decodedLines_->Clear();
  ClearSubParts();
}

int TMimePart::GetSubPartCount() { return int(subParts_.size()); }

TMimePart* TMimePart::GetSubPart(int Index) {
  return Index >= 0 && Index < int(subParts_.size()) ? subParts_[std::size_t(Index)].get() : nullptr;
}

void TMimePart::DeleteSubPart(int Index) {
  if (Index >= 0 && Index < int(subParts_.size())) subParts_.erase(subParts_.begin() + Index);
}

void TMimePart::ClearSubParts() { subParts_.clear(); }

TMimePart* TMimePart::AddSubPart() {
  subParts_.push_back(std::make_unique<TMimePart>());
  TMimePart* sub = subParts_.back().get();
  sub->SubLevel = SubLevel + 1;
  sub->MaxSubLevel = MaxSubLevel;
  return sub;
}

bool TMimePart::CanSubPart() { return PrimaryCode == MP_MULTIPART; }

void TMimePart::MimeTypeFromExt(const std::string& Value) {
  const auto dot = Value.rfind('.');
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
  SetPrimary("text");
  Secondary = "plain";
  EncodingCode = ME_7BIT;
  for (int i = 0; i < headers_->Count(); ++i) {
    const std::string line = headers_->Get(i);
    if (headerIs(line, "Content-Type", v)) {
      const std::string type = LowerText(TrimText(v.substr(0, v.find(';'))));
      const auto slash = type.find('/');
      SetPrimary(type.substr(0, slash));
      Secondary = slash == std::string::npos ? "" : type.substr(slash + 1);
      if (const std::string charset = headerParam(v, "charset"); !charset.empty()) SetCharset(charset);
      if (const std::string name = headerParam(v, "name"); !name.empty() && FileName.empty())
        FileName = InlineDecode(name);
      Boundary = headerParam(v, "boundary");
    } else if (headerIs(line, "Content-Transfer-Encoding", v)) {
      SetEncoding(v);
    } else if (headerIs(line, "Content-Disposition", v)) {
      Disposition = LowerText(TrimText(v.substr(0, v.find(';'))));
      if (const std::string name = headerParam(v, "filename"); !name.empty()) FileName = InlineDecode(name);
    } else if (headerIs(line, "Content-ID", v)) {
      ContentID = GetEmailAddr(v);
    } else if (headerIs(line, "Content-Description", v)) {
      Description = InlineDecode(v);
    }
  }
}

void TMimePart::EncodePartHeader() {
  headers_->Clear();
  std::string type = "Content-Type: " + primary_ + "/" + Secondary;
  if (PrimaryCode == MP_TEXT) type += "; charset=" + Charset();
  if (PrimaryCode == MP_MULTIPART) type += "; boundary=\"" + Boundary + "\"";
  if (!FileName.empty() && PrimaryCode != MP_MULTIPART)
    type += "; name=\"" + InlineEncode(FileName, CharsetCode) + "\"";
  headers_->Add(type);
  if (PrimaryCode != MP_MULTIPART && PrimaryCode != MP_MESSAGE)
    headers_->Add("Content-Transfer-Encoding: " + Encoding());
  if (!Disposition.empty()) {
    std::string disposition = "Content-Disposition: " + Disposition;
    if (!FileName.empty()) disposition += "; filename=\"" + InlineEncode(FileName, CharsetCode) + "\"";
    headers_->Add(disposition);
  }
  if (!ContentID.empty() && !HasLineBreak(ContentID)) headers_->Add("Content-ID: <" + ContentID + ">");
  if (!Description.empty()) headers_->Add("Content-Description: " + InlineEncode(Description, CharsetCode));
}

void TMimePart::DecodePart() {
  decodedLines_->Clear();
  std::string body;
  if (EncodingCode == ME_BASE64) {
    std::string text;
    for (int i = 0; i < partBody_->Count(); ++i) text += partBody_->Get(i);
    body = DecodeBase64(text);
  } else {
    for (int i = 0; i < partBody_->Count(); ++i) {
      std::string line = partBody_->Get(i);
      if (EncodingCode == ME_QUOTED_PRINTABLE) {
        const bool soft = !line.empty() && line.back() == '=';
        body += decodeQuoted(soft ? line.substr(0, line.size() - 1) : line, false);
        if (!soft) body += "\r\n";
      } else {
        body += line + "\r\n";
      }
    }
  }
  if (PrimaryCode == MP_TEXT && ConvertCharset) body = CharsetConversion(body, CharsetCode, TargetCharset);
  decodedLines_->WriteBytes(body);
  decodedLines_->SetPosition(0);
}

void TMimePart::EncodePart() {
  decodedLines_->SetPosition(0);
  std::string body = decodedLines_->ReadAll();
  partBody_->Clear();
  if (PrimaryCode == MP_TEXT && ConvertCharset) body = CharsetConversion(body, TargetCharset, CharsetCode);
  if (EncodingCode == ME_BASE64) {
    constexpr std::size_t kBytesPerLine = 54;
    for (std::size_t at = 0; at < body.size(); at += kBytesPerLine)
      partBody_->Add(EncodeBase64(std::string_view(body).substr(at, kBytesPerLine)));
  } else {
    std::size_t at = 0;
    while (at < body.size()) {
      auto end = body.find('\n', at);
      if (end == std::string::npos) end = body.size();
      std::string line = body.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at = end + 1;
      if (EncodingCode != ME_QUOTED_PRINTABLE) {
        partBody_->Add(line);
        continue;
      }
      std::string encoded = quotedPrintable(line);
      std::size_t from = 0;
      for (auto nl = encoded.find('\n'); nl != std::string::npos; nl = encoded.find('\n', from)) {
        partBody_->Add(encoded.substr(from, nl - from));
        from = nl + 1;
      }
      partBody_->Add(encoded.substr(from));
    }
  }
  EncodePartHeader();
  lines_->Assign(headers_.get());
  lines_->Add("");
  lines_->AddStrings(partBody_.get());
}

void TMimePart::ComposeParts() {
  if (subParts_.empty() || !CanSubPart()) {
    EncodePart();
    return;
  }
  if (Boundary.empty()) Boundary = newBoundary();
  EncodePartHeader();
  lines_->Assign(headers_.get());
  lines_->Add("");
  lines_->AddStrings(prePart_.get());
  for (const auto& sub : subParts_) {
    sub->ComposeParts();
    lines_->Add("--" + Boundary);
    lines_->AddStrings(sub->Lines());
  }
  lines_->Add("--" + Boundary + "--");
  lines_->AddStrings(postPart_.get());
}

void TMimePart::DecomposeParts() {
  if (SubLevel > MaxSubLevel ||
      (SubLevel == 0 && nestingDepth(lines_.get(), 0, lines_->Count(), MaxSubLevel) > MaxSubLevel))
    throw EMimeError("the message nests parts deeper than " + std::to_string(MaxSubLevel) + " levels");
  ClearSubParts();
  headers_->Clear();
  partBody_->Clear();
  prePart_->Clear();
  postPart_->Clear();
  FileName.clear();
  int index = 0;
  for (const std::string& header : unfoldedHeaders(lines_.get(), index)) headers_->Add(header);
  DecodePartHeader();
  if (PrimaryCode == MP_MULTIPART && !Boundary.empty()) {
    const std::string open = "--" + Boundary, close = open + "--";
    TMimePart* current = nullptr;
    bool closed = false;
    for (; index < lines_->Count(); ++index) {
      const std::string line = lines_->Get(index);
      const std::string bare = TrimText(line);
      if (closed) {
        postPart_->Add(line);
      } else if (bare == close) {
        closed = true;
      } else if (bare == open) {
        current = AddSubPart();
      } else if (current) {
        current->Lines()->Add(line);
      } else {
        prePart_->Add(line);
      }
    }
    if (!closed) throw EMimeError("the multipart body ends before its closing boundary");
    for (const auto& sub : subParts_) sub->DecomposeParts();
  } else if (PrimaryCode == MP_MESSAGE && LowerText(Secondary) == "rfc822") {
    TMimePart* sub = AddSubPart();
    for (; index < lines_->Count(); ++index) {
      sub->Lines()->Add(lines_->Get(index));
      partBody_->Add(lines_->Get(index));
    }
    sub->DecomposeParts();
  } else {
    for (; index < lines_->Count(); ++index) partBody_->Add(lines_->Get(index));
  }
  WalkPart();
}

void TMimePart::DecomposePartsBinary(TStrings* AHeader, const std::string& AStx, const std::string& AEtx) {
  lines_->Assign(AHeader);
  if (lines_->Count() == 0 || !lines_->Get(lines_->Count() - 1).empty()) lines_->Add("");
  // AStx is the text from the body's start on; AEtx, when AStx ends with it, is what follows the body.
  std::string body = AStx;
  if (!AEtx.empty() && body.size() >= AEtx.size() && body.compare(body.size() - AEtx.size(), AEtx.size(), AEtx) == 0)
    body.resize(body.size() - AEtx.size());
  TStringList bodyLines;
  bodyLines.SetText(body);
  lines_->AddStrings(&bodyLines);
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
  if (plainAscii(Value)) return 0;
  for (const TMimeChar set : {0, 1, 14, 22}) {
    const std::string there = CharsetConversion(Value, kSystemCharset, set);
    if (CharsetConversion(there, set, kSystemCharset) == Value) return set;
  }
  return kSystemCharset;
}

std::string fileText(const std::string& FileName) {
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
  part->ConvertCharset = !Raw;
  part->EncodingCode = Encoding;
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
  return AddPartBinary(&file, slash == std::string::npos ? FileName : FileName.substr(slash + 1), PartParent);
}

TMimePart* TMimeMess::AddPartHTMLBinary(TStream* Stream, const std::string& FileName, const std::string& Cid,
                                        TMimePart* PartParent) {
  TMimePart* part = AddPartBinary(Stream, FileName, PartParent);
  part->Disposition = "inline";
  part->ContentID = Cid;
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
  messagePart_->ComposeParts();
  lines_->Assign(messagePart_->Lines());
  header_->EncodeHeaders(lines_.get());
}

void TMimeMess::DecodeMessage() {
  header_->DecodeHeaders(lines_.get());
  messagePart_->Lines()->Assign(lines_.get());
  messagePart_->DecomposeParts();
}

void TMimeMess::DecodeMessageBinary(TStrings* AHeader, TMemoryStream* AData) {
  lines_->Assign(AHeader);
  header_->DecodeHeaders(lines_.get());
  AData->SetPosition(0);
  messagePart_->DecomposePartsBinary(AHeader, AData->ReadAll(), "");
}
