/*
 * Turns a case's two lists of lines into one text and back: appendLines puts a mark before each
 * line, and DecodeOutcome splits at the line feeds and sorts by that mark, keeping the order
 * within each list.
 */
#include "tools/script_cases/case_outcome.h"

namespace {

constexpr char kOutputLine = 'o', kMessageLine = 'm';

// Lines never hold a line feed: each goes out after the mark of its list.
void appendLines(std::string& out, char Mark, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    out += Mark;
    out += line;
    out += '\n';
  }
}

}  // namespace

std::string EncodeOutcome(const TCaseOutcome& Outcome) {
  std::string text;
  appendLines(text, kOutputLine, Outcome.Output);
  appendLines(text, kMessageLine, Outcome.Messages);
  return text;
}

std::string EncodeOutputText(std::string_view Text) {
  std::string text;
  appendLines(text, kOutputLine, SplitLines(Text));
  return text;
}

std::string EncodeMessages(const std::vector<std::string>& Messages) {
  std::string text;
  appendLines(text, kMessageLine, Messages);
  return text;
}

TCaseOutcome DecodeOutcome(std::string_view Text) {
  TCaseOutcome outcome;
  for (std::string& line : SplitLines(Text)) {
    // A printed empty line arrives as "o" and is kept as an empty string; only a line without even
    // a mark is skipped, before line[0] is read.
    if (line.empty()) continue;
    const char mark = line[0];
    line.erase(0, 1);
    if (mark == kOutputLine) outcome.Output.push_back(std::move(line));
    else if (mark == kMessageLine) outcome.Messages.push_back(std::move(line));
  }
  return outcome;
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    // Without a final line feed the rest is the last line: for "oab" end is 3, start becomes 4 and
    // the loop stops.
    if (end == std::string_view::npos) end = Text.size();
    lines.emplace_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
