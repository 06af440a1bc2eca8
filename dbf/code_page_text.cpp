#include "dbf/code_page_text.h"

#include <cstdint>
#include <cstring>

#include "platform/rtl/codepages.h"

namespace {

std::string_view UpToZero(std::string_view s) {
  std::size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

// The UTF-8 of every byte of a Cyrillic code page, taken once from the
// platform's tables: reading a table converts every text field of every
// record, and a lookup per byte is what that costs then.
struct TByteTexts {
  explicit TByteTexts(int CodePage) {
    for (int b = 0; b < 256; ++b) {
      char c = char(b);
      std::string text = CodePageToUTF8(CodePage, std::string_view(&c, 1));
      Length[b] = std::uint8_t(text.size());
      text.copy(Bytes[b], sizeof Bytes[b]);
    }
  }
  char Bytes[256][4];
  std::uint8_t Length[256];
};

std::string FromCyrillic(int CodePage, std::string_view Source) {
  static const TByteTexts k866(866), k1251(1251);
  const TByteTexts& texts = CodePage == 866 ? k866 : k1251;
  std::string out(Source.size() * 4, '\0');
  std::size_t n = 0;
  for (unsigned char b : Source) {
    std::memcpy(&out[n], texts.Bytes[b], 4);
    n += texts.Length[b];
  }
  out.resize(n);
  return out;
}

}  // namespace

std::string TranslateString(int FromCodePage, int ToCodePage, std::string_view Source) {
  if (FromCodePage == ToCodePage || !IsSupportedCodePage(FromCodePage) || !IsSupportedCodePage(ToCodePage))
    return std::string(Source);
  return UTF8ToCodePage(ToCodePage, CodePageToUTF8(FromCodePage, Source));
}

std::string TranslateText(int CodePage, std::string_view Source, bool ToTableCodePage) {
  Source = UpToZero(Source);
  if (!IsTranslatedCodePage(CodePage)) return std::string(Source);
  return ToTableCodePage ? UTF8ToCodePage(CodePage, Source) : FromCyrillic(CodePage, Source);
}

std::string TranslateFixedText(int CodePage, std::string_view Source, int Length, bool ToTableCodePage) {
  if (Length < 0) Length = 0;
  std::string out = TranslateText(CodePage, Source.substr(0, std::size_t(Length)), ToTableCodePage);
  out.resize(std::size_t(Length), '\0');
  return out;
}
