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

std::string EncodeOutcome(const TCaseOutcome& Outcome);
// The inverse of EncodeOutcome; a text cut short yields what it holds.
TCaseOutcome DecodeOutcome(std::string_view Text);

// Text split at line feeds; a final line feed ends the last line and does not
// start another.
std::vector<std::string> SplitLines(std::string_view Text);
