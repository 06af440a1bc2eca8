// Random programs of the language part that scripts share with Free Pascal:
// each is run as a script, the way the script cases run one, and by Free
// Pascal, where the twins of a whole run are units of one program, compiled
// once; both must print the same lines. A fixed run of seeds in each dialect;
// VELKO_DIFF_FIRST and VELKO_DIFF_COUNT choose other seeds when looking for
// differences by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/core_differential/program_generator.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#include "tools/script_cases/case_host.h"

namespace {

// Programs per dialect: both dialects take a couple of minutes under the
// sanitizers on two cores.
constexpr std::uint64_t kCount = 100;

std::uint64_t setting(const char* Name, std::uint64_t Default) {
  const char* text = std::getenv(Name);
  return text && *text ? std::strtoull(text, nullptr, 10) : Default;
}

std::string quoted(const std::string& Path) { return "'" + Path + "'"; }

std::string unitName(std::uint64_t Seed) { return "twin" + std::to_string(Seed); }

std::string numbered(const std::string& Text) {
  std::string out;
  int n = 0;
  for (const std::string& line : SplitLines(Text)) out += std::to_string(++n) + "\t" + line + "\n";
  return out;
}

const char* const kSeparator = "=== ";

// Compiles the twins as one program and runs it; answers the lines each
// printed, by seed, or why there are none.
bool runTwins(const TTempFolder& Folder, const std::map<std::uint64_t, TProgramPair>& Pairs,
              std::map<std::uint64_t, std::vector<std::string>>& Printed, std::string& Problem) {
  Folder.Write("diffprint.pas", FreePascalPrintUnit());
  // The runs go into procedures of at most 100 each: Free Pascal refuses one
  // procedure with thousands of handlers.
  std::string uses, parts, calls;
  int count = 0;
  for (const auto& [seed, pair] : Pairs) {
    const std::string name = unitName(seed);
    Folder.Write(name + ".pas", FreePascalUnit(pair, name));
    uses += ", " + name;
    if (count++ % 100 == 0) {
      const std::string procedure = "Part" + std::to_string(count / 100 + 1);
      parts += std::string(count > 1 ? "end;\n\n" : "") + "procedure " + procedure + ";\nbegin\n";
      calls += "  " + procedure + ";\n";
    }
    parts += "  WriteLn('" + std::string(kSeparator) + std::to_string(seed) + "');\n  try\n    " + name +
             ".Run;\n  except\n    on E: Exception do WriteLn('Exception ', E.ClassName, ': ', E.Message);\n  end;\n";
  }
  if (count > 0) parts += "end;\n\n";
  Folder.Write("twins.pas", "program Twins;\n{$mode objfpc}{$H+}\nuses SysUtils" + uses + ";\n\n" + parts + "begin\n" +
                                calls + "end.\n");
  const std::string folder = Folder.Path().string();
  int code = 0;
  const std::string compiled = RunCommand("cd " + quoted(folder) + " && fpc -l- -v0e twins.pas 2>&1", &code);
  if (code != 0) {
    Problem = "Free Pascal did not compile the twins:\n" + compiled;
    return false;
  }
  const std::vector<std::string> lines =
      SplitLines(RunCommand("timeout 120 " + quoted(folder + "/twins") + " 2>&1", &code));
  if (code != 0)
    Problem =
        "the twins ended with code " + std::to_string(code) + " after " + std::to_string(lines.size()) + " lines";
  std::vector<std::string>* section = nullptr;
  for (const std::string& line : lines) {
    if (line.rfind(kSeparator, 0) == 0) section = &Printed[std::strtoull(line.c_str() + 4, nullptr, 10)];
    else if (section) section->push_back(line);
  }
  return code == 0;
}

void compareDialect(TZoLanguage Dialect) {
  if (RunCommand("command -v fpc").empty()) GTEST_SKIP() << "fpc (Free Pascal, package fp-compiler) is not installed";
  const std::uint64_t first = setting("VELKO_DIFF_FIRST", 1), count = setting("VELKO_DIFF_COUNT", kCount);
  const char* dialect = Dialect == slPPlus ? "VPASCAL" : "PASCAL";
  std::map<std::uint64_t, TProgramPair> pairs;
  for (std::uint64_t seed = first; seed < first + count; ++seed) pairs[seed] = GenerateProgram(seed, Dialect);
  TTempFolder folder;
  std::map<std::uint64_t, std::vector<std::string>> expected;
  std::string problem;
  ASSERT_TRUE(runTwins(folder, pairs, expected, problem)) << dialect << ": " << problem;
  int failures = 0;
  for (const auto& [seed, pair] : pairs) {
    const std::vector<std::string> actual = RunScriptCase(pair.Script, Dialect).Output;
    const std::vector<std::string>& twin = expected[seed];
    if (actual == twin) continue;
    std::size_t at = 0;
    while (at < actual.size() && at < twin.size() && actual[at] == twin[at]) ++at;
    auto lineAt = [&](const std::vector<std::string>& Lines) {
      return at < Lines.size() ? "\"" + Lines[at] + "\"" : std::string("(no line)");
    };
    ADD_FAILURE() << dialect << " seed " << seed << ": line " << at + 1 << " is " << lineAt(actual)
                  << ", Free Pascal printed " << lineAt(twin) << "\n--- script\n"
                  << numbered(pair.Script) << "--- Free Pascal\n"
                  << numbered(FreePascalProgram(pair));
    // A fault usually shows in many programs: the first few tell it.
    if (++failures == 3) break;
  }
}

TEST(Differential, PascalDialectPrintsWhatFreePascalPrints) { compareDialect(slPascal); }

TEST(Differential, ExtendedDialectPrintsWhatFreePascalPrints) { compareDialect(slPPlus); }

}  // namespace
