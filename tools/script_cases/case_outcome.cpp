#include "tools/script_cases/case_outcome.h"

#include <charconv>

namespace {

// Lines never hold a line feed (printed texts are split into lines when they
// are printed), so a count followed by the lines frames each list.
void appendList(std::string& out, const std::vector<std::string>& lines) {
  out += std::to_string(lines.size());
  out += '\n';
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
}

std::vector<std::string> takeList(std::vector<std::string>& lines, std::size_t& pos) {
  std::vector<std::string> list;
  if (pos >= lines.size()) return list;
  std::size_t count = 0;
  const std::string& head = lines[pos++];
  std::from_chars(head.data(), head.data() + head.size(), count);
  for (; count > 0 && pos < lines.size(); --count) list.push_back(std::move(lines[pos++]));
  return list;
}

}  // namespace

std::string EncodeOutcome(const TCaseOutcome& Outcome) {
  std::string text;
  appendList(text, Outcome.Output);
  appendList(text, Outcome.Messages);
  return text;
}

TCaseOutcome DecodeOutcome(std::string_view Text) {
  std::vector<std::string> lines = SplitLines(Text);
  std::size_t pos = 0;
  TCaseOutcome outcome;
  outcome.Output = takeList(lines, pos);
  outcome.Messages = takeList(lines, pos);
  return outcome;
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string_view::npos) end = Text.size();
    lines.emplace_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
