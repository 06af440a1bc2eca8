/*
 * Decodes a UTF-8 line into code points, stepping by each character's byte length.
 */
#include "platform/editor/line_chars.h"

#include "platform/rtl/utf8.h"

std::u32string LineChars(const std::string& Line) {
  std::u32string chars;
  for (std::size_t i = 0; i < Line.size();) {
    UTF8Char ch = UTF8Decode(Line, i);
    chars += ch.code;
    i += ch.length;
  }
  return chars;
}
