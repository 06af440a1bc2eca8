/*
 * Escapes character by character in one pass, so an added entity's ampersand is not escaped again.
 */
#include "tests/support/xml_text.h"

std::string XmlText(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}
