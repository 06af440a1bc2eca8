// One compiled PCRE2 pattern (UTF mode, JIT when the machine has it) with the
// match data and limits its matches run under.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class RegexProgram {
 public:
  struct CompileError {
    int code = 0;            // PCRE2's error code, 0 for none
    std::size_t offset = 0;  // in bytes of the pattern
    std::string text;
  };

  // Compiles the pattern; on failure the program is empty and error() tells why.
  RegexProgram(std::string_view pattern, bool caseless);
  ~RegexProgram();
  RegexProgram(const RegexProgram&) = delete;
  RegexProgram& operator=(const RegexProgram&) = delete;

  bool ok() const { return code_ != nullptr; }
  const CompileError& error() const { return error_; }
  bool jit() const { return jit_; }
  int captureCount() const { return captures_; }

  // Matches valid UTF-8 from a byte offset. Returns 1 on a match, 0 on none,
  // and a negative PCRE2 code when a limit stops the match.
  int match(std::string_view subject, std::size_t start);
  // Byte offsets of group n of the last match; npos for a group that did not take part.
  std::size_t groupStart(int n) const;
  std::size_t groupEnd(int n) const;

  static std::string errorText(int code);

 private:
  void* code_ = nullptr;
  void* matchData_ = nullptr;
  void* matchContext_ = nullptr;
  void* jitStack_ = nullptr;
  std::size_t* ovector_ = nullptr;
  int captures_ = 0;
  bool jit_ = false;
  CompileError error_;
};
