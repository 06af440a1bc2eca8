#include "platform/rtl/xml_codepage_decoders.h"


#include <initializer_list>
#include <mutex>
#include <string>

#include "platform/rtl/codepages.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/xml_library.h"

namespace {

// Decodes bytes of one code page to UTF-8 for the parser. Every byte is one
// character; an undefined byte gives the character with code 0, which the
// parser then rejects as not allowed in a document. Stops before a character
// that no longer fits the output and reports how far it got.
template <int CodePage>
int DecodeToUTF8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  static const char16_t* const table = CodePageHighTable(CodePage);
  int read = 0, written = 0;
  std::string ch;
  while (read < *inlen) {
    ch.clear();
    const unsigned char b = in[read];
    UTF8Append(ch, b < 0x80 ? char32_t(b) : char32_t(table[b - 0x80]));
    if (written + static_cast<int>(ch.size()) > *outlen) break;
    for (char c : ch) out[written++] = static_cast<unsigned char>(c);
    ++read;
  }
  *inlen = read;
  *outlen = written;
  return written;
}

// Length of the sequence a UTF-8 lead byte starts (1 for a byte that starts none).
int SequenceLength(unsigned char lead) {
  return lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
}

// True when the bytes are the start of a sequence that the end of the input cut off.
bool IsCutOff(const unsigned char* p, int count) {
  if (SequenceLength(p[0]) <= count) return false;
  for (int i = 1; i < count; ++i)
    if ((p[i] & 0xC0) != 0x80) return false;
  return true;
}

// The way back, so documents can also be saved in these encodings. A character
// the code page lacks ends the call with -2 at that character, which the parser
// answers by writing a character reference; a sequence cut off by the end of the
// input is left for the next call.
template <int CodePage>
int EncodeFromUTF8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  if (in == nullptr) {  // the parser's "reset state" call; these encodings keep none
    *outlen = 0;
    *inlen = 0;
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(in), static_cast<std::size_t>(*inlen));
  int read = 0, written = 0, result = 0;
  while (read < *inlen && written < *outlen) {
    const UTF8Char ch = UTF8Decode(text, static_cast<std::size_t>(read));
    if (!ch.valid && IsCutOff(in + read, *inlen - read)) break;
    const int b = ch.valid ? CodePageByteOf(CodePage, ch.code) : '?';
    if (b < 0) {
      result = -2;
      break;
    }
    out[written++] = static_cast<unsigned char>(b);
    read += static_cast<int>(ch.length);
  }
  *inlen = read;
  *outlen = written;
  return result == 0 ? written : result;
}

void Register(const TXmlApi& Api, const char* name, xmlCharEncodingInputFunc input, xmlCharEncodingOutputFunc output,
              std::initializer_list<const char*> aliases) {
  Api.xmlNewCharEncodingHandler(name, input, output);
  for (const char* alias : aliases) Api.xmlAddEncodingAlias(name, alias);
}

}  // namespace

void RegisterXmlCodePageDecoders(const TXmlApi& Api) {
  static std::once_flag once;
  std::call_once(once, [&Api] {
    Register(Api, "IBM866", DecodeToUTF8<866>, EncodeFromUTF8<866>, {"cp866", "866", "csIBM866"});
    Register(Api, "windows-1251", DecodeToUTF8<1251>, EncodeFromUTF8<1251>,
             {"windows1251", "cp1251", "1251", "win-1251", "win1251"});
  });
}
