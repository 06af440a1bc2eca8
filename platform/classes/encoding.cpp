/*
 * Converts between the program's UTF-8 strings and the bytes of other encodings. Lookups by
 * number, by name or through the named getters end in one table of shared objects, filled on
 * demand under a lock; ANSI has a slot of its own there. The conversion classes then take GetBytes
 * from UTF-8 to the target and GetString back, with UTF-7 and UTF-16 passing through UTF-16 units.
 * Callers get pointers to shared objects and must not free them.
 */
#include "platform/classes/encoding.h"

#include <map>
#include <mutex>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/rtl/base64.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(EEncodingError, Exception, [] { return static_cast<TObject*>(new EEncodingError); })
VELKO_CLASS_DEFINE(TEncoding, TObject, nullptr)
VELKO_CLASS_DEFINE(TMBCSEncoding, TEncoding, nullptr)
VELKO_CLASS_DEFINE(TUTF7Encoding, TMBCSEncoding, nullptr)
VELKO_CLASS_DEFINE(TUTF8Encoding, TUTF7Encoding, nullptr)
VELKO_CLASS_DEFINE(TUnicodeEncoding, TEncoding, nullptr)
VELKO_CLASS_DEFINE(TBigEndianUnicodeEncoding, TUnicodeEncoding, nullptr)

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TEncoding) {}

namespace {
constexpr std::uint32_t cpASCII = 20127, cpUTF7 = 65000, cpUTF8 = 65001, cpUTF16 = 1200, cpUTF16BE = 1201;

struct NamedPage {
  std::uint32_t cp;
  const char* name;  // the first name of a code page is its EncodingName
};
// Order matters where a code page is listed twice: 866 reports cp866 as its name, while ibm866
// serves only for lookup.
const NamedPage kNames[] = {
    {1250, "windows-1250"},  {1251, "windows-1251"},
    {1252, "windows-1252"},  {1253, "windows-1253"},
    {1254, "windows-1254"},  {1255, "windows-1255"},
    {1256, "windows-1256"},  {1257, "windows-1257"},
    {1258, "windows-1258"},  {437, "ibm437"},
    {850, "ibm850"},         {852, "ibm852"},
    {866, "cp866"},          {866, "ibm866"},
    {874, "windows-874"},    {cpASCII, "us-ascii"},
    {cpASCII, "ascii"},      {cpUTF7, "utf-7"},
    {cpUTF8, "utf-8"},       {cpUTF16, "utf-16"},
    {cpUTF16, "unicode"},    {cpUTF16BE, "unicodefffe"},
    {cpUTF16BE, "utf-16be"},
};

// The shared encodings, made on first use and kept for the program's life.
struct SharedEncodings {
  // Guards both members below. It is not recursive, so code that holds it must not call
  // GetEncoding or ANSI.
  std::mutex lock;
  std::map<std::uint32_t, TEncoding*> byCodePage;
  TEncoding* ansi = nullptr;
};
SharedEncodings& shared() {
  // Allocated and never deleted, so destructors of other static objects can still use the
  // encodings at exit.
  static SharedEncodings* s = new SharedEncodings;
  return *s;
}

TEncoding* makeEncoding(std::uint32_t cp) {
  switch (cp) {
    case cpUTF7: return new TUTF7Encoding;
    case cpUTF8: return new TUTF8Encoding;
    case cpUTF16: return new TUnicodeEncoding;
    case cpUTF16BE: return new TBigEndianUnicodeEncoding;
    case cpASCII: return new TMBCSEncoding(cp);
    default:
      if (!IsSupportedCodePage(int(cp))) throw EEncodingError("Invalid code page " + std::to_string(cp));
      return new TMBCSEncoding(cp);
  }
}

// ---- UTF-7 (RFC 2152): characters outside the directly written set go as
// modified Base64 of their UTF-16 units between "+" and "-".
bool directUTF7(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // The range test comes before the narrowing to char; without it U+0128 would be cut to 0x28 and
  // pass as an opening bracket. A plus sign is not in the set, as it opens a Base64 run.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         (c < 128 && std::string_view("'(),-./:?").find(char(c)) != std::string_view::npos);
}

}  // namespace

std::string TEncoding::EncodingName() const {
  for (const NamedPage& n : kNames)
    if (n.cp == codePage_) return n.name;
  return {};
}

TEncoding* TEncoding::GetEncoding(int codePage) {
  // Has to come before the lock, since ANSI takes the same one.
  if (codePage == 0) return ANSI();  // the system's ANSI code page
  SharedEncodings& s = shared();
  std::lock_guard g(s.lock);
  // Creates a null entry when the code page is new; the reference lets the new object be stored
  // without a second lookup.
  TEncoding*& e = s.byCodePage[std::uint32_t(codePage)];
  if (!e) {
    // If makeEncoding raises for an unsupported code page, the null entry is taken out again while
    // the lock is still held.
    TScopeExit forgetEncoding([&] { s.byCodePage.erase(std::uint32_t(codePage)); });
    e = makeEncoding(std::uint32_t(codePage));
    forgetEncoding.Dismiss();
  }
  return e;
}

TEncoding* TEncoding::GetEncodingOfName(std::string_view name) {
  for (const NamedPage& n : kNames)
    if (SameName(n.name, name)) return GetEncoding(int(n.cp));
  throw EEncodingError(std::string(name) + " is not a valid code page name");
}

// The platform's "ANSI" encoding of our programs is UTF-8 (without the
// preamble-writing class of UTF8).
TEncoding* TEncoding::ANSI() {
  SharedEncodings& s = shared();
  std::lock_guard g(s.lock);
  if (!s.ansi) s.ansi = new TMBCSEncoding(cpUTF8);
  return s.ansi;
}
TEncoding* TEncoding::Default() { return ANSI(); }
TEncoding* TEncoding::SystemEncoding() { return ANSI(); }
TEncoding* TEncoding::ASCII() { return GetEncoding(cpASCII); }
TEncoding* TEncoding::BigEndianUnicode() { return GetEncoding(cpUTF16BE); }
TEncoding* TEncoding::Unicode() { return GetEncoding(cpUTF16); }
TEncoding* TEncoding::UTF7() { return GetEncoding(cpUTF7); }
TEncoding* TEncoding::UTF8() { return GetEncoding(cpUTF8); }

bool TEncoding::IsStandardEncoding(const TEncoding* enc) {
  if (!enc) return false;
  SharedEncodings& s = shared();
  std::lock_guard g(s.lock);
  if (enc == s.ansi) return true;
  auto it = s.byCodePage.find(enc->CodePage());
  // Compares the object, not just the code page: a separately made encoding for the same page is
  // not a standard one.
  return it != s.byCodePage.end() && it->second == enc;
}

std::size_t TEncoding::GetBufferEncoding(std::string_view bytes, TEncoding*& enc, TEncoding* defaultEnc) {
  for (TEncoding* candidate : {UTF8(), Unicode(), BigEndianUnicode()}) {
    std::string bom = candidate->GetPreamble();
    // Input shorter than the preamble yields a shorter piece and cannot match. A match replaces
    // even an encoding the caller passed in; the returned length tells how many bytes to skip.
    if (bytes.substr(0, bom.size()) == bom) {
      enc = candidate;
      return bom.size();
    }
  }
  if (!enc) enc = defaultEnc;
  return 0;
}

// ---- TMBCSEncoding

TMBCSEncoding::TMBCSEncoding(std::uint32_t codePage) : TEncoding(codePage, codePage != cpUTF8 && codePage != cpUTF7) {}

std::string TMBCSEncoding::GetBytes(std::string_view text) const {
  if (CodePage() == cpUTF8) return std::string(text);
  if (CodePage() == cpASCII) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      UTF8Char c = UTF8Decode(text, i);
      // One question mark per decoded character, not per byte: a two-byte é becomes a single one.
      // Malformed input is replaced the same way.
      out += c.code < 128 && c.valid ? char(c.code) : '?';
      i += c.length;
    }
    return out;
  }
  return UTF8ToCodePage(int(CodePage()), text);
}

std::string TMBCSEncoding::GetString(std::string_view bytes) const {
  if (CodePage() == cpUTF8) return std::string(bytes);
  if (CodePage() == cpASCII) {
    std::string out(bytes);
    for (char& c : out)
      if (static_cast<unsigned char>(c) > 127) c = '?';
    return out;
  }
  return CodePageToUTF8(int(CodePage()), bytes);
}

std::string TMBCSEncoding::GetPreamble() const { return CodePage() == cpUTF8 ? "\xEF\xBB\xBF" : ""; }

// ---- TUTF7Encoding

std::string TUTF7Encoding::GetBytes(std::string_view text) const {
  std::string out;
  std::u16string units = UTF8ToUTF16(text);
  for (std::size_t i = 0; i < units.size();) {
    char16_t c = units[i];
    if (c == '+') {
      out += "+-";
      ++i;
    } else if (directUTF7(c)) {
      out += char(c);
      ++i;
    } else {
      out += '+';
      std::uint32_t bits = 0;
      int nbits = 0;
      // Gathers a whole run of units into one Base64 stretch. Fewer than 6 bits are left over from
      // the unit before, so at most 20 are pending and the older bits shifted out of the 32 are
      // already written.
      for (; i < units.size() && !directUTF7(units[i]) && units[i] != '+'; ++i) {
        bits = (bits << 16) | units[i];
        nbits += 16;
        while (nbits >= 6) out += kBase64Alphabet[(bits >> (nbits -= 6)) & 63];
      }
      // Pads the last digit with zero bits. U+00A3 is 16 bits: digits 0 and 10 take 12 of them,
      // and the remaining 0011 becomes 001100, or 12, which gives +AKM-.
      if (nbits > 0) out += kBase64Alphabet[(bits << (6 - nbits)) & 63];
      // Closes the run explicitly; otherwise a following letter or digit would be read as more
      // Base64.
      out += '-';
    }
  }
  return out;
}

std::string TUTF7Encoding::GetString(std::string_view bytes) const {
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size();) {
    char c = bytes[i++];
    if (c != '+') {
      // Outside a run each byte stands for the unit of the same value.
      units += char16_t(static_cast<unsigned char>(c));
      continue;
    }
    if (i < bytes.size() && bytes[i] == '-') {
      units += u'+';
      ++i;
      continue;
    }
    std::uint32_t bits = 0;
    int nbits = 0;
    // The run ends at the first byte that is not a Base64 digit. A minus sign is swallowed below;
    // another byte is left for the outer loop.
    for (int v; i < bytes.size() && (v = Base64Digit(bytes[i])) >= 0; ++i) {
      bits = (bits << 6) | std::uint32_t(v);
      nbits += 6;
      // For AKM the digits 0, 10 and 12 make 18 bits with the value 652; shifting out the low 2
      // gives 163, or U+00A3. Bits that never fill a unit are padding and are dropped.
      if (nbits >= 16) units += char16_t((bits >> (nbits -= 16)) & 0xFFFF);
    }
    if (i < bytes.size() && bytes[i] == '-') ++i;
  }
  return UTF16ToUTF8(units);
}

// ---- TUnicodeEncoding

std::string TUnicodeEncoding::GetBytes(std::string_view text) const {
  std::u16string units = UTF8ToUTF16(text);
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    char lo = char(u & 0xFF), hi = char(u >> 8);
    // The bytes are split low first, so only big-endian needs the swap: U+20AC is written as AC
    // 20, or as 20 AC after it.
    if (bigEndian()) std::swap(lo, hi);
    out += lo;
    out += hi;
  }
  return out;
}

std::string TUnicodeEncoding::GetString(std::string_view bytes) const {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // A trailing odd byte is not a whole unit and is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Unsigned, so a byte above 127 does not sign-extend and overwrite the other half when the two
    // are joined.
    auto lo = static_cast<unsigned char>(bytes[i]), hi = static_cast<unsigned char>(bytes[i + 1]);
    if (bigEndian()) std::swap(lo, hi);
    units += char16_t(lo | hi << 8);
  }
  return UTF16ToUTF8(units);
}
