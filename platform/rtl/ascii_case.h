// Folding of ASCII letters only, for keywords and names whose non-ASCII
// letters must compare exactly as written.
#pragma once

#include <string>
#include <string_view>

inline std::string AsciiLowerCase(std::string_view Text) {
  std::string lower(Text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return lower;
}
