/*
 * Splits parameter lines at their first "=" into a lower-case name and a value that keeps its
 * case.
 */
#include "platform/db/fb/param_lines.h"

#include <cctype>

#include "platform/classes/string_list.h"

std::string TrimmedBlanks(const std::string& Text) {
  const auto first = Text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

std::string LowerAscii(std::string Text) {
  // The cast keeps bytes above 127 in the range that std::tolower accepts.
  for (char& c : Text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return Text;
}

std::vector<TParamLine> ParamLines(const TStrings& Lines) {
  std::vector<TParamLine> lines;
  for (int i = 0; i < Lines.Count(); ++i) {
    const std::string line = Lines.Get(i);
    const auto equals = line.find('=');
    // Without "=", substr takes the whole line as the name. " User = a=b " gives "user" and "a=b".
    TParamLine parsed{LowerAscii(TrimmedBlanks(line.substr(0, equals))),
                      equals == std::string::npos ? std::string() : TrimmedBlanks(line.substr(equals + 1))};
    if (!parsed.Name.empty()) lines.push_back(std::move(parsed));
  }
  return lines;
}
