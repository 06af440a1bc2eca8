/*
 * Converts text between code pages by way of UTF-8, and hands it back unconverted when a page is
 * not supported or needs no translation.
 */
#include "dbf/xdbf_translate.h"

#include "platform/rtl/codepages.h"

namespace {

std::string_view UpToZero(std::string_view s) {
  std::size_t z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

}  // namespace

std::string TranslateString(int FromCodePage, int ToCodePage, std::string_view Source) {
  if (FromCodePage == ToCodePage || !IsSupportedCodePage(FromCodePage) || !IsSupportedCodePage(ToCodePage))
    return std::string(Source);
  return UTF8ToCodePage(ToCodePage, CodePageToUTF8(FromCodePage, Source));
}

std::string TranslateText(int CodePage, std::string_view Source, bool ToTableCodePage) {
  // The zero padding of a fixed field must not reach the conversion.
  Source = UpToZero(Source);
  if (!IsTranslatedCodePage(CodePage)) return std::string(Source);
  return ToTableCodePage ? UTF8ToCodePage(CodePage, Source) : CodePageToUTF8(CodePage, Source);
}

std::string TranslateFixedText(int CodePage, std::string_view Source, int Length, bool ToTableCodePage) {
  if (Length < 0) Length = 0;
  std::string out = TranslateText(CodePage, Source.substr(0, std::size_t(Length)), ToTableCodePage);
  // Conversion can change the byte count, so the result is set to exactly Length bytes; short text
  // is padded with zeros.
  out.resize(std::size_t(Length), '\0');
  return out;
}
