// Scans a generated module of 100,000 lines (both keyword languages, literals,
// comments, Cyrillic names) and prints how many lines per second the scanner
// takes, the best of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/scanner.h"

namespace {

constexpr int kLines = 100000;

// The counter starts at 1 for the program line, and a full procedure adds 44: three lines of
// heading, 40 of body and its end. After 2,272 of them it stands at 99,969; a last procedure with
// 26 body lines takes it to 99,999, and the closing two lines make 100,001. The text only has to
// scan, not compile.
std::string makeModule() {
  static const char* const kBody[] = {
      "  x := x + 1; // count",
      "  Строка := 'Привет, мир' + #13#10 + IntToStr(Счётчик);",
      "  if (a >= $FF) and not Flag then Result := 1.5e-3 * b else Result := 0;",
      "  for i := 0 to List.Count - 1 do Sum := Sum + List[i]; { sum up }",
      "  если Значение <> пусто тогда Показать(Значение.Текст);",
      "  while Index < Length(S) do begin Inc(Index); Buf := Buf + S[Index]; end;",
      "  (* a comment that says something about the next line *)",
      "  Form1.Caption := Format('%d of %d', [Current, Total]);",
  };
  std::string s = "program Bench;\n";
  int line = 1;
  for (int proc = 0; line < kLines - 1; ++proc) {
    s += "procedure P" + std::to_string(proc) + "(var A: Integer; const S: String);\n";
    s += "var i: Integer;\nbegin\n";
    line += 3;
    for (int k = 0; k < 40 && line < kLines - 2; ++k, ++line) {
      s += kBody[k % std::size(kBody)];
      s += '\n';
    }
    s += "end;\n";
    ++line;
  }
  s += "begin\nend.\n";
  return s;
}

}  // namespace

int main() {
  const std::string text = makeModule();
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  double best = 1e9;
  std::size_t tokens = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // A new parser for each run keeps runs independent; building it and setting the text count
    // towards the time, as does Tokenize.
    TVpParser p(true, slPascal);
    p.SetText(text);
    auto list = p.Tokenize();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    tokens = static_cast<std::size_t>(list->Count());
  }
  // The rate uses the newlines counted in the text, not kLines: 100,001 lines in 0.05 s give
  // 2,000,020 per second.
  std::printf("scanner: %d lines, %zu tokens, %.3f s, %.0f lines per second\n", lines, tokens, best, lines / best);
  return 0;
}
