#include "builtins/process_environment.h"

#include <cstdlib>

namespace {
constexpr std::size_t npos = std::string::npos;
// Each round of expansion stops after this many replacements.
constexpr int kMaxReplacements = 11;

// Puts the variable's value in place of text[start, start + length) when the
// variable is set and not empty.
bool replaceIfSet(std::string& text, std::size_t start, std::size_t length, const std::string& name) {
  if (name.empty()) return false;
  std::string value = GetEnvironmentVariable(name);
  if (value.empty()) return false;
  text.replace(start, length, value);
  return true;
}

// %NAME% and !NAME!: everything between two delimiters is the name. A reference
// that cannot be replaced is passed over, and the scan goes on after it.
bool scanClosed(std::string& text, char delimiter) {
  std::size_t open = npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != delimiter) continue;
    if (open == npos) {
      open = i;
      continue;
    }
    if (replaceIfSet(text, open, i - open + 1, text.substr(open + 1, i - open - 1))) return true;
    open = npos;
  }
  return false;
}

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// $NAME: letters, digits and "_" after the "$"; a further "$" is passed over
// (it only shifts where the counted name is taken from); any other character, or
// the end, closes the reference.
bool scanDollar(std::string& text) {
  std::size_t open = npos, length = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool atEnd = i == text.size();
    char c = atEnd ? '\0' : text[i];
    if (open == npos) {
      if (c == '$') open = i, length = 0;
      continue;
    }
    if (c == '$') continue;
    if (isNameChar(c)) {
      ++length;
      continue;
    }
    if (replaceIfSet(text, open, i - open, text.substr(open + 1, length))) return true;
    open = npos;
  }
  return false;
}

// ${NAME}: "${" opens, "}" closes, a "{" inside cancels the open reference.
bool scanBraced(std::string& text) {
  std::size_t open = npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (open == npos) {
      if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') open = i++;
      continue;
    }
    if (c == '{') {
      open = npos;
    } else if (c == '}') {
      if (replaceIfSet(text, open, i - open + 1, text.substr(open + 2, i - open - 2))) return true;
      open = npos;
    }
  }
  return false;
}

// Runs the first scan, and the second when the first replaced nothing, until
// neither replaces anything or the round has made its replacements.
template <class First, class Second>
void expandRound(std::string& text, bool firstOn, First first, bool secondOn, Second second) {
  for (int replaced = 0; replaced < kMaxReplacements; ++replaced)
    if (!(firstOn && first(text)) && !(secondOn && second(text))) return;
}
}  // namespace

std::string GetEnvironmentVariable(const std::string& Name) {
  if (Name.empty()) return {};
  const char* value = std::getenv(Name.c_str());
  return value ? value : "";
}

bool SetEnvironmentVariable(const std::string& Name, const std::string& Value) {
  if (Name.empty()) return false;
  if (Value.empty()) return unsetenv(Name.c_str()) == 0;
  return setenv(Name.c_str(), Value.c_str(), 1) == 0;
}

std::string ExpandEnvironmentVariables(std::string_view Expression, std::int32_t Mode) {
  std::string text(Expression);
  if (text.empty() || Mode == 0) return text;
  expandRound(
      text, Mode & emExpandLikeWinE, [](std::string& t) { return scanClosed(t, '!'); }, Mode & emExpandLikeWinC,
      [](std::string& t) { return scanClosed(t, '%'); });
  expandRound(text, Mode & emExpandLikeBash, scanBraced, Mode & emExpandLikeUnix, scanDollar);
  return text;
}

VELKO_CLASS_DEFINE(TWinApi, TObject, []() -> TObject* { return new TWinApi; })

namespace {
TWinApi* globalWinApi = nullptr;
// The instance lives for the whole program; the unit's end frees it.
[[maybe_unused]] const struct TWinApiLifetime {
  TWinApiLifetime() { WinApi(); }
  // The one instance lives for the whole program.
  ~TWinApiLifetime() { delete WinApi(); }
} winApiLifetime;
}  // namespace

TWinApi::TWinApi() {
  if (!globalWinApi) globalWinApi = this;
}

TWinApi::~TWinApi() {
  if (globalWinApi == this) globalWinApi = nullptr;
}

TWinApi* WinApi() { return globalWinApi ? globalWinApi : new TWinApi; }
