/*
 * Wraps one compiled PCRE2 pattern together with what matching it needs: match data, a context
 * with a step limit and, under JIT, a stack. The constructor either fills all of these or records
 * an error and stops, so callers must check ok() before they match. Each match overwrites the
 * offsets that groupStart and groupEnd read. The library's functions are reached through a table
 * loaded at run time.
 */
#include "platform/regex/regex_program.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/rtl/runtime_library.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// PCRE2, opened the first time a pattern is compiled.
#define VELKO_PCRE2_FUNCTIONS(X)          \
  X(pcre2_compile)                        \
  X(pcre2_jit_compile)                    \
  X(pcre2_pattern_info)                   \
  X(pcre2_match_data_create_from_pattern) \
  X(pcre2_get_ovector_pointer)            \
  X(pcre2_match_context_create)           \
  X(pcre2_set_match_limit)                \
  X(pcre2_jit_stack_create)               \
  X(pcre2_jit_stack_assign)               \
  X(pcre2_match_context_free)             \
  X(pcre2_jit_stack_free)                 \
  X(pcre2_match_data_free)                \
  X(pcre2_code_free)                      \
  X(pcre2_jit_match)                      \
  X(pcre2_match)                          \
  X(pcre2_get_error_message)
VELKO_RUNTIME_API(TPcre2Api, VELKO_PCRE2_FUNCTIONS)

const TPcre2Api& pcre2() { return RuntimeApi<TPcre2Api, Exception>("libpcre2-8.so.0"); }

// Beyond these a match is stopped and reported instead of running for hours
// or exhausting memory: PCRE2's own default step limit, and room for deep
// backtracking in the JIT stack.
constexpr std::uint32_t kMatchLimit = 10000000;
constexpr std::size_t kJitStackMax = 8 * 1024 * 1024;

pcre2_code* codeOf(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* dataOf(void* p) { return static_cast<pcre2_match_data*>(p); }
}  // namespace

RegexProgram::RegexProgram(std::string_view pattern, bool caseless) {
  int err = 0;
  PCRE2_SIZE offset = 0;
  // PCRE2 is told not to check the encoding, so the pattern must already be valid UTF-8; invalid
  // bytes would make its behaviour undefined.
  std::uint32_t options = PCRE2_UTF | PCRE2_NO_UTF_CHECK;
  if (caseless) options |= PCRE2_CASELESS;
  pcre2_code* code = pcre2().pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &err,
                                           &offset, nullptr);
  if (!code) {
    error_ = {err, offset, errorText(err)};
    return;
  }
  code_ = code;
  // Failure of the JIT step is no error: jit_ stays false and match uses the interpreter.
  jit_ = pcre2().pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  std::uint32_t count = 0;
  pcre2().pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  captures_ = int(count);
  matchData_ = pcre2().pcre2_match_data_create_from_pattern(code, nullptr);
  ovector_ = pcre2().pcre2_get_ovector_pointer(dataOf(matchData_));
  pcre2_match_context* context = pcre2().pcre2_match_context_create(nullptr);
  pcre2().pcre2_set_match_limit(context, kMatchLimit);
  if (jit_) {
    pcre2_jit_stack* stack = pcre2().pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
    // With a null callback PCRE2 takes the last argument as the stack itself. The context only
    // points to it, so the stack must live as long as matches run.
    pcre2().pcre2_jit_stack_assign(context, nullptr, stack);
    jitStack_ = stack;
  }
  matchContext_ = context;
}

RegexProgram::~RegexProgram() {
  pcre2().pcre2_match_context_free(static_cast<pcre2_match_context*>(matchContext_));
  pcre2().pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(jitStack_));
  pcre2().pcre2_match_data_free(dataOf(matchData_));
  pcre2().pcre2_code_free(codeOf(code_));
}

// Neither path checks the subject, so it must be valid UTF-8 and start must lie on a character
// boundary no further than its end.
int RegexProgram::match(std::string_view subject, std::size_t start) {
  auto* context = static_cast<pcre2_match_context*>(matchContext_);
  auto text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  int rc = jit_ ? pcre2().pcre2_jit_match(codeOf(code_), text, subject.size(), start, 0, dataOf(matchData_), context)
                : pcre2().pcre2_match(codeOf(code_), text, subject.size(), start, PCRE2_NO_UTF_CHECK,
                                      dataOf(matchData_), context);
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  // A positive result is one more than the highest group that was set, and callers need only 1.
  // Match data made from the pattern has room for all groups, so 0 for too few slots does not
  // arise.
  return rc > 0 ? 1 : rc;
}

std::size_t RegexProgram::groupStart(int n) const {
  // Offsets lie in pairs, so group 2 has its start in slot 4 and its end in slot 5. n must run
  // from 0 to the number of captures.
  std::size_t v = ovector_[2 * n];
  return v == PCRE2_UNSET ? std::string_view::npos : v;
}

std::size_t RegexProgram::groupEnd(int n) const {
  std::size_t v = ovector_[2 * n + 1];
  return v == PCRE2_UNSET ? std::string_view::npos : v;
}

std::string RegexProgram::errorText(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2().pcre2_get_error_message(code, buffer, sizeof buffer);
  // A negative length means PCRE2 does not know the code or the text did not fit the buffer.
  return n < 0 ? "unknown error " + std::to_string(code)
               : std::string(reinterpret_cast<char*>(buffer), std::size_t(n));
}
