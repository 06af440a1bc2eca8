// bench_regex: scans a generated 20 MB text for every match of a few
// expressions, once through TRegExpr (Exec, then ExecNext) and once with a bare
// PCRE2 JIT loop over the same compiled pattern text, and prints both times
// and the ratio (goal: within 1.2). Setting the input (a copy and a UTF-8
// check, which PCRE2 needs before it may skip its own) is timed on its own; the
// "+pos" run also reads each match's character position.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/regex/reg_expr.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 3;

std::string makeText() {
  std::mt19937 random(7);
  const char* const words[] = {"error", "warning", "мир", "user@example", "value=42", "ok", "Ёлка", "id_17"};
  std::string out;
  while (out.size() < kTargetBytes) {
    out += words[random() % 8];
    out += random() % 10 ? " " : "\n";
  }
  return out;
}

template <class F>
double best(F run, long& matches) {
  double t = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    auto start = Clock::now();
    matches = run();
    t = std::min(t, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return t;
}

// The input is set beforehand: its copy and UTF-8 check are timed apart.
long scanOurs(TRegExpr& r, bool positions) {
  long n = 0, sum = 0;
  if (r.ExecPos(1)) do {
      ++n;
      if (positions) sum += r.MatchPos(0);
    } while (r.ExecNext());
  return n + (sum < 0);
}

long scanBare(pcre2_code* code, const std::string& text) {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  long n = 0;
  PCRE2_SIZE start = 0;
  while (start <= text.size() && pcre2_jit_match(code, subject, text.size(), start, 0, data, nullptr) > 0) {
    ++n;
    start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
  }
  pcre2_match_data_free(data);
  return n;
}

}  // namespace

int main() {
  std::string text = makeText();
  std::printf("Regex scan of %.1f MB, best of %d\n", text.size() / 1048576.0, kRounds);
  TRegExpr input("x");
  long unused = 0;
  double setup = best(
      [&] {
        input.SetInputString(text);
        return 0L;
      },
      unused);
  std::printf("  setting the input: %.3fs\n", setup);
  std::printf("  %-22s %9s %10s %10s %10s %7s\n", "expression", "matches", "bare", "ours", "ours+pos", "ratio");
  for (const char* expression : {"\\w+", "(\\w+)@(\\w+)", "value=(\\d+)", "[а-я]+", "(?i)ёлка"}) {
    TRegExpr r(expression);
    r.SetInputString(text);
    std::string dump = r.Dump();
    std::size_t from = dump.find("Program: ") + 9;
    std::string pattern = dump.substr(from, dump.find('\n', from) - from);
    int err;
    PCRE2_SIZE offset;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), PCRE2_UTF, &err,
                                     &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    long bareCount = 0, ourCount = 0, posCount = 0;
    double bare = best([&] { return scanBare(code, text); }, bareCount);
    double ours = best([&] { return scanOurs(r, false); }, ourCount);
    double withPos = best([&] { return scanOurs(r, true); }, posCount);
    pcre2_code_free(code);
    std::printf("  %-22s %9ld %9.3fs %9.3fs %9.3fs %7.2f%s\n", expression, ourCount, bare, ours, withPos, ours / bare,
                bareCount == ourCount && ourCount == posCount ? "" : "  (counts differ!)");
  }
  return 0;
}
