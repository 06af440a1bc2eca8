#include "platform/net/mime_headers.h"

#include <cctype>
#include <map>
#include <string_view>
#include <unordered_map>

#include "platform/net/mime_charsets.h"
#include "platform/net/mime_part.h"
#include "platform/net/net_text.h"
#include "platform/rtl/base64.h"

namespace {

constexpr std::size_t kMaxLine = 78;
constexpr std::size_t kMaxWord = 75;
constexpr char kHexDigit[] = "0123456789ABCDEF";

// The characters of a text in the system's set (UTF-8), each whole; a byte
// that starts no character counts as one.
std::vector<std::string> characters(const std::string& Value) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < Value.size();) {
    const auto lead = static_cast<unsigned char>(Value[at]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (at + length > Value.size()) length = 1;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(Value[at + i]) & 0xC0) != 0x80) length = 1;
    out.push_back(Value.substr(at, length));
    at += length;
  }
  return out;
}

// The Q form of bytes in an encoded word: letters and digits as they are, a
// blank as "_", anything else as "=XX", which every place a word may stand
// in (text, comment, display name) accepts.
std::string qEncoded(const std::string& Bytes) {
  std::string out;
  for (const char ch : Bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') out += '_';
    else if (c < 128 && std::isalnum(c) != 0) out += ch;
    else out += {'=', kHexDigit[c >> 4], kHexDigit[c & 15]};
  }
  return out;
}

// Value as encoded words in Charset, each made of whole characters and
// ending after a blank where one is near: the first at most First characters
// long, the others at most 75. Q or B, whichever makes the text shorter.
std::vector<std::string> encodedWords(const std::string& Value, TMimeChar Charset, std::size_t First) {
  const std::vector<std::string> chars = characters(Value);
  // Each character in Charset, converted once for every time it occurs.
  std::unordered_map<std::string, std::string> converted;
  std::vector<const std::string*> bytes;
  std::size_t qTotal = 0, byteTotal = 0;
  for (const std::string& c : chars) {
    auto found = converted.find(c);
    if (found == converted.end()) found = converted.emplace(c, CharsetConversion(c, kSystemCharset, Charset)).first;
    bytes.push_back(&found->second);
    qTotal += qEncoded(found->second).size();
    byteTotal += found->second.size();
  }
  const bool base64 = (byteTotal + 2) / 3 * 4 < qTotal;
  const std::string prefix = "=?" + MimeCharName(Charset) + (base64 ? "?B?" : "?Q?");
  const std::size_t overhead = prefix.size() + 2;
  std::vector<std::string> words;
  std::size_t limit = First;
  for (std::size_t from = 0; from < chars.size();) {
    std::size_t to = from, qLength = 0, byteLength = 0;
    while (to < chars.size()) {
      const std::size_t q = qLength + qEncoded(*bytes[to]).size(), b = byteLength + bytes[to]->size();
      if (to > from && overhead + (base64 ? (b + 2) / 3 * 4 : q) > limit) break;
      qLength = q;
      byteLength = b;
      ++to;
    }
    // A word cut short ends after a blank in its second half, so that readers
    // that put a blank between two words put it where the text has one.
    if (to < chars.size())
      for (std::size_t i = to - 1; i > from + (to - from) / 2; --i)
        if (chars[i] == " ") {
          to = i + 1;
          break;
        }
    // Made from the characters together, which a set with shifts may make
    // longer than their sum: then one character fewer, down to one.
    std::string word;
    while (true) {
      std::string text;
      for (std::size_t i = from; i < to; ++i) text += chars[i];
      const std::string encoded = CharsetConversion(text, kSystemCharset, Charset);
      word = prefix + (base64 ? EncodeBase64(encoded) : qEncoded(encoded)) + "?=";
      if (word.size() <= limit || to == from + 1) break;
      --to;
    }
    words.push_back(std::move(word));
    from = to;
    limit = kMaxWord;
  }
  return words;
}

// A header being written: lines of at most 78 characters, folded before a
// blank.
class THeaderLines {
 public:
  explicit THeaderLines(const std::string& Name) : line_(Name + ":") {}

  // Text kept whole, after a blank (where the line may fold) or, when not
  // Spaced, straight after what is there.
  void Word(const std::string& Text, bool Spaced = true) {
    // Right after the name only when that makes the text fit.
    if (Spaced && line_.size() + 1 + Text.size() > kMaxLine && (!bare() || Text.size() + 1 <= kMaxLine)) fold();
    if (Spaced) line_ += ' ';
    line_ += Text;
    bare_ = false;
  }
  // Free text: plain ASCII folded at its blanks, anything else as encoded
  // words sized to the lines they land on.
  void Text(const std::string& Value, TMimeChar Charset) {
    if (PlainAscii(Value)) {
      plainText(Value);
      return;
    }
    // The first word goes on this line when a few characters fit there.
    std::size_t room = kMaxLine - std::min(kMaxLine, line_.size() + 1);
    if (room < MimeCharName(Charset).size() + 20) {
      fold();
      room = kMaxWord;
    }
    for (const std::string& word : encodedWords(Value, Charset, std::min(room, kMaxWord))) Word(word);
  }
  std::vector<std::string> Lines() {
    lines_.push_back(line_);
    return std::move(lines_);
  }

 private:
  // Whether nothing but the header's name is written.
  bool bare() const { return bare_; }
  void fold() {
    lines_.push_back(line_);
    line_.clear();
  }
  // ASCII text folded only before a blank between two other characters, so
  // that the text unfolds to itself.
  void plainText(const std::string& Value) {
    std::size_t from = 0;
    for (std::size_t i = 1; i + 1 < Value.size(); ++i)
      if (Value[i] == ' ' && Value[i - 1] != ' ' && Value[i + 1] != ' ') {
        Word(Value.substr(from, i - from));
        from = i + 1;
      }
    Word(Value.substr(from));
  }

  std::vector<std::string> lines_;
  std::string line_;
  bool bare_ = true;
};

std::string unquoted(const std::string& Value) {
  std::string out;
  for (std::size_t i = 1; i + 1 < Value.size(); ++i) {
    if (Value[i] == '\\' && i + 2 < Value.size()) ++i;
    out += Value[i];
  }
  return out;
}

bool quotedText(const std::string& Value) { return Value.size() >= 2 && Value.front() == '"' && Value.back() == '"'; }

// The position of the first C outside double quotes in Value from At, or npos.
std::size_t findOutsideQuotes(const std::string& Value, char C, std::size_t At = 0) {
  bool quoted = false;
  for (std::size_t i = At; i < Value.size(); ++i) {
    if (Value[i] == '\\' && quoted) ++i;
    else if (Value[i] == '"') quoted = !quoted;
    else if (Value[i] == C && !quoted) return i;
  }
  return std::string::npos;
}

// One address entry written: "Name <address>" with the name encoded, quoted
// or as it is; an entry without angle brackets whose words beyond ASCII are
// not its address gets them as its display name.
void addressEntry(THeaderLines& Header, const std::string& Entry, TMimeChar Charset) {
  std::string name, address;
  if (const auto open = findOutsideQuotes(Entry, '<'); open != std::string::npos) {
    name = TrimText(Entry.substr(0, open));
    address = TrimText(Entry.substr(open));
  } else if (PlainAscii(Entry)) {
    address = Entry;
  } else {
    // "name address" or "address (name)": the word with "@" is the address.
    std::vector<std::string> words;
    std::string rest = Entry;
    for (std::size_t space; (space = rest.find(' ')) != std::string::npos; rest.erase(0, space + 1))
      if (space > 0) words.push_back(rest.substr(0, space));
    if (!rest.empty()) words.push_back(rest);
    for (std::size_t i = 0; i < words.size(); ++i)
      if (words[i].find('@') != std::string::npos && PlainAscii(words[i])) {
        address = "<" + words[i] + ">";
        words.erase(words.begin() + std::ptrdiff_t(i));
        for (const std::string& word : words) name += (name.empty() ? "" : " ") + word;
        if (name.size() >= 2 && name.front() == '(' && name.back() == ')') name = name.substr(1, name.size() - 2);
        break;
      }
    if (address.empty()) {
      Header.Text(Entry, Charset);
      return;
    }
  }
  if (!name.empty()) {
    if (quotedText(name) && PlainAscii(name)) {
      Header.Word(name);
    } else {
      if (quotedText(name)) name = unquoted(name);
      if (!PlainAscii(name)) Header.Text(name, Charset);
      else if (name.find_first_of("()<>[]:;@\\,.\"") != std::string::npos) Header.Word(QuotedString(name));
      else Header.Text(name, Charset);
    }
  }
  Header.Word(address);
}

// Bytes of an RFC 2231 value: attribute characters as they are, the rest as "%XX".
std::string percentEncoded(const std::string& Bytes) {
  std::string out;
  for (const char ch : Bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 128 && (std::isalnum(c) != 0 || std::string_view("!#$&+-.^_`|~").find(ch) != std::string_view::npos))
      out += ch;
    else out += {'%', kHexDigit[c >> 4], kHexDigit[c & 15]};
  }
  return out;
}

int percentDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string percentDecoded(const std::string& Value) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '%' && i + 2 < Value.size() && percentDigit(Value[i + 1]) >= 0 &&
        percentDigit(Value[i + 2]) >= 0) {
      out += char(percentDigit(Value[i + 1]) * 16 + percentDigit(Value[i + 2]));
      i += 2;
    } else {
      out += Value[i];
    }
  }
  return out;
}

// A parameter written: name="value" when it is ASCII and fits a line, else
// numbered RFC 2231 pieces, each whole on a line.
void parameter(THeaderLines& Header, const std::string& Name, const std::string& Value, TMimeChar Charset) {
  // A parameter's line may end with the ";" before the next one.
  const std::size_t room = kMaxLine - 2;
  const bool ascii = PlainAscii(Value);
  // Quotes only where the value is more than one token.
  const bool token = !Value.empty() && Value.find_first_of(" ()<>@,;:\\\"/[]?=\t") == std::string::npos;
  if (const std::string plain = Name + "=" + (token ? Value : QuotedString(Value)); ascii && plain.size() <= room) {
    Header.Word(plain);
    return;
  }
  const std::string text =
      ascii ? Value : MimeCharName(Charset) + "''" + percentEncoded(CharsetConversion(Value, kSystemCharset, Charset));
  const std::string single = ascii ? Name + "=" + QuotedString(Value) : Name + "*=" + text;
  if (single.size() <= room) {
    Header.Word(single);
    return;
  }
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::string head = Name + "*" + std::to_string(pieces.size()) + (ascii ? "=\"" : "*=");
    std::size_t length = std::min(text.size() - at, room - 1 - head.size() - (ascii ? 1 : 0));
    // A "%XX" stays whole; a quoted piece keeps a backslash with what it escapes.
    if (!ascii) {
      if (length >= 1 && at + length < text.size() && text[at + length - 1] == '%') length -= 1;
      else if (length >= 2 && at + length < text.size() && text[at + length - 2] == '%') length -= 2;
    }
    const std::string piece = text.substr(at, length);
    pieces.push_back(ascii ? head + QuotedString(piece).substr(1) : head + piece);
    at += length;
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Header.Word(pieces[i]);
    if (i + 1 < pieces.size()) Header.Word(";", false);
  }
}

// One parameter of a header value as written: its name (lower case) and its
// text, unquoted.
struct TRawParam {
  std::string Name, Text;
};

std::vector<TRawParam> rawParams(const std::string& Value) {
  std::vector<TRawParam> params;
  std::size_t at = findOutsideQuotes(Value, ';');
  while (at != std::string::npos) {
    ++at;
    const auto next = findOutsideQuotes(Value, ';', at);
    const std::string item = Value.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    const auto equals = item.find('=');
    if (equals == std::string::npos) continue;
    TRawParam param{LowerText(TrimText(item.substr(0, equals))), TrimText(item.substr(equals + 1))};
    if (!param.Text.empty() && param.Text[0] == '"') {
      std::size_t close = 1;
      while (close < param.Text.size() && param.Text[close] != '"') close += param.Text[close] == '\\' ? 2 : 1;
      param.Text = close < param.Text.size() ? unquoted(param.Text.substr(0, close + 1)) : unquoted(param.Text + "\"");
    }
    params.push_back(std::move(param));
  }
  return params;
}

// An RFC 2231 value "charset'language'%XX..." in the system's set.
std::string extendedValue(const std::string& Text) {
  const auto first = Text.find('\'');
  const auto second = first == std::string::npos ? first : Text.find('\'', first + 1);
  if (second == std::string::npos) return percentDecoded(Text);
  return CharsetConversion(percentDecoded(Text.substr(second + 1)), CharsetByName(Text.substr(0, first)),
                           kSystemCharset);
}

}  // namespace

bool PlainAscii(const std::string& Value) {
  for (const unsigned char c : Value)
    if (c > 126 || (c < 32 && c != '\t')) return false;
  return true;
}

TMimeChar CharsetByName(const std::string& Name) {
  const std::string wanted = LowerText(TrimText(Name));
  for (TMimeChar set = 0; set < 108; ++set)
    if (LowerText(MimeCharName(set)) == wanted) return set;
  if (wanted == "utf8") return kSystemCharset;
  if (wanted == "us-ascii" || wanted == "ascii") return 0;
  if (wanted == "windows-1251") return 14;
  if (wanted.rfind("windows-125", 0) == 0 && wanted.size() == 12 && wanted.back() >= '0' && wanted.back() <= '8')
    return TMimeChar(13 + (wanted.back() - '0'));
  return kSystemCharset;
}

std::string InlineEncode(const std::string& Value, TMimeChar Charset) {
  if (PlainAscii(Value)) return Value;
  std::string out;
  for (const std::string& word : encodedWords(Value, Charset, kMaxWord)) out += (out.empty() ? "" : " ") + word;
  return out;
}

std::vector<std::string> TextHeader(const std::string& Name, const std::string& Value, TMimeChar Charset) {
  THeaderLines header(Name);
  header.Text(Value, Charset);
  return header.Lines();
}

std::vector<std::string> AddressHeader(const std::string& Name, const std::vector<std::string>& Addresses,
                                       TMimeChar Charset) {
  THeaderLines header(Name);
  std::vector<std::string> entries;
  for (const std::string& item : Addresses)
    for (std::string& entry : AddressEntries(item)) entries.push_back(std::move(entry));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    addressEntry(header, entries[i], Charset);
    if (i + 1 < entries.size()) header.Word(",", false);
  }
  return header.Lines();
}

std::vector<std::string> ParamHeader(const std::string& Name, const std::string& Value,
                                     const std::vector<std::pair<std::string, std::string>>& Params,
                                     TMimeChar Charset) {
  THeaderLines header(Name);
  header.Word(Value);
  for (const auto& [name, value] : Params) {
    header.Word(";", false);
    parameter(header, name, value, Charset);
  }
  return header.Lines();
}

std::string HeaderParam(const std::string& Value, const std::string& Name) {
  const std::string wanted = LowerText(Name);
  std::string plain, extended;
  bool hasPlain = false, hasExtended = false;
  // Numbered pieces by number: the text and whether it is percent-encoded.
  std::map<int, std::pair<std::string, bool>> pieces;
  for (const TRawParam& param : rawParams(Value)) {
    if (param.Name == wanted) {
      if (!hasPlain) plain = InlineDecode(param.Text);
      hasPlain = true;
    } else if (param.Name == wanted + "*") {
      if (!hasExtended) extended = extendedValue(param.Text);
      hasExtended = true;
    } else if (param.Name.size() > wanted.size() + 1 && param.Name.compare(0, wanted.size() + 1, wanted + "*") == 0) {
      std::string number = param.Name.substr(wanted.size() + 1);
      const bool encoded = number.back() == '*';
      if (encoded) number.pop_back();
      std::uint64_t n = 0;
      if (ReadPeerNumber(number, 10, 9999, n) == TPeerNumber::Ok && !pieces.count(int(n)))
        pieces[int(n)] = {param.Text, encoded};
    }
  }
  if (!pieces.empty() && pieces.begin()->first == 0) {
    // The pieces in order up to the first one missing; the charset of the
    // first encoded piece names the set of them all.
    std::string bytes, charset;
    bool anyEncoded = false;
    int expected = 0;
    for (const auto& [number, piece] : pieces) {
      if (number != expected++) break;
      std::string text = piece.first;
      if (piece.second) {
        if (number == 0) {
          const auto first = text.find('\'');
          const auto second = first == std::string::npos ? first : text.find('\'', first + 1);
          if (second != std::string::npos) {
            charset = text.substr(0, first);
            text.erase(0, second + 1);
          }
        }
        text = percentDecoded(text);
        anyEncoded = true;
      }
      bytes += text;
    }
    return anyEncoded && !charset.empty() ? CharsetConversion(bytes, CharsetByName(charset), kSystemCharset) : bytes;
  }
  return hasExtended ? extended : plain;
}

std::vector<std::string> AddressEntries(const std::string& Value) {
  std::vector<std::string> pieces;
  std::string rest = Value;
  while (!TrimText(rest).empty())
    if (std::string piece = FetchRecipient(rest); !piece.empty()) pieces.push_back(std::move(piece));
  for (const std::string& piece : pieces)
    if (piece.find('@') == std::string::npos) return {TrimText(Value)};
  return pieces;
}
