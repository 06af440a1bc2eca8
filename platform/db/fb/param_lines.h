// The "name=value" lines of a database's or a service's Params: names in
// lower case, names and values without surrounding blanks.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TStrings;

struct TParamLine {
  std::string Name;
  std::string Value;
};

// Lines without a name are left out.
std::vector<TParamLine> ParamLines(const TStrings& Lines);
// Text without the blanks and tabs around it.
std::string TrimmedBlanks(const std::string& Text);
std::string LowerAscii(std::string Text);
