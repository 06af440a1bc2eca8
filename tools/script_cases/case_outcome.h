// What one script case produced: the lines it printed (compile errors, Print
// lines, the escaping exception) and every compiler message. The child process
// that runs a case sends it to the runner as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TCaseOutcome {
  std::vector<std::string> Output;
  std::vector<std::string> Messages;
};

// Each line is sent marked with the list it belongs to, so the lines a case
// printed can go to the runner one by one, as they are printed, and the
// messages follow at the end.
std::string EncodeOutcome(const TCaseOutcome& Outcome);
// The lines of one printed text (a line feed ends each, the last one too).
std::string EncodeOutputText(std::string_view Text);
std::string EncodeMessages(const std::vector<std::string>& Messages);
// The inverse of the encodings, of any of their pieces put one after the
// other; a text cut short yields what it holds.
TCaseOutcome DecodeOutcome(std::string_view Text);

// Text split at line feeds; a final line feed ends the last line and does not
// start another.
std::vector<std::string> SplitLines(std::string_view Text);
