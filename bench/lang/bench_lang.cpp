// bench_lang: runs each benchmark script as a whole process in our interpreter
// (compiled and run the way LumoRun runs a program) and its twins in CPython,
// Lua 5.4 and Gambas 3 (the same algorithm, printing the same result), and
// prints for each the median and the range of the wall-clock time and of the
// peak memory over several rounds, with the ratios of ours to each peer.
//
// The rounds take turns: each round runs every runner's script, then every
// runner's empty program, so a machine that speeds up or slows down during the
// bench moves all of them alike. "compute" is a run minus the empty program of
// the same runner (medians), shown only where the run lasts at least ten times
// as long as the empty program: shorter ones are mostly start-up and noise.
//
// Besides the small scripts, the shapes of programs users write: binary trees
// of a million live class instances, a word count of a 5 MB text scanned by
// character into a sorted list, a 200x200 float matrix product over 2-D
// arrays, a five-body simulation over a 5x7 float array, a program of
// 100,000 small routines compiled and run, a text built from the elements of
// an array, characters of a long text rewritten one at a time, an exception
// raised and caught over and over one and five calls deep, one call site
// meeting objects of three classes, a CSV file of 200,000 lines parsed,
// 200,000 formatted lines written to a file, and the permutations of nine
// letters. The text, the CSV file and the big program are generated into a
// temporary folder at start, where the formatted lines go too. The
// live-object table runs the binary trees at three sizes and gives the time
// and memory per object.
//
// Ratios are of pairs: ours over the peer's in each round, whose median and
// range are shown; a compute ratio takes from each run the empty program of
// its own round.
//   bench_lang [--runs N] [--only NAME,...]   the tables ("live" names the last)
//   bench_lang --run FILE                     runs one script of ours, prints what it printed
// A runner that is not installed is named and left out; a script of ours that
// does not compile or run is named with the reason.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/script_cases/case_files.h"
#include "tools/script_cases/case_host.h"
#include "tools/script_cases/case_outcome.h"
#include "tools/script_cases/child_run.h"

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::minutes kLimit{5};
const char* const kScripts[] = {"fib",       "loop",   "string", "sieve",    "calls", "methods", "props",
                                "routines",  "trees",  "words",  "matrix",   "nbody", "compile", "textjoin",
                                "charwrite", "raise1", "raise5", "classes3", "csv",   "lines",   "perms"};
// The scripts generated into the temporary folder rather than kept here.
const char* const kGenerated = "compile";
// The exceptions script, run at the depths the names in kScripts give.
const char* const kRaise = "raise";
constexpr int kCompileRoutines = 100000;
constexpr std::size_t kTextBytes = 5000000;
constexpr int kCsvLines = 200000;
// The depths of the trees of the live-object table and their node counts.
constexpr int kLiveDepths[] = {13, 16, 19};

struct TRunner {
  const char* Name;
  std::string Program;  // empty for ours: this program runs the script
  const char* Extension;
};

struct TSample {
  double Seconds = 0;
  double PeakKB = 0;
};

// The rounds of one script in one runner: what it printed, or why it failed.
struct TRuns {
  std::vector<TSample> Samples;
  std::string Result;
  std::string Problem;
  bool Absent = false;  // the runner has no twin of this script
};

struct TStats {
  double Median = 0, Min = 0, Max = 0;
};

std::optional<TStats> statsOf(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return TStats{median, values.front(), values.back()};
}

std::optional<TStats> secondsOf(const TRuns& runs) {
  std::vector<double> v;
  for (const TSample& s : runs.Samples) v.push_back(s.Seconds);
  return runs.Problem.empty() ? statsOf(v) : std::nullopt;
}

std::optional<TStats> peakOf(const TRuns& runs) {
  std::vector<double> v;
  for (const TSample& s : runs.Samples) v.push_back(s.PeakKB);
  return runs.Problem.empty() ? statsOf(v) : std::nullopt;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
  return text;
}

int runOne(const char* Script) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);              // scripts may build forms, never on a screen
  if (!std::freopen("/dev/null", "w", stderr)) return 2;  // the toolkit's start-up notes would cut into the table
  std::optional<std::string> source = ReadCaseFile(Script);
  if (!source) {
    std::cerr << "missing " << Script << "\n";
    return 2;
  }
  // The program's text is the host's alone, as a document LumoRun reads is.
  for (const std::string& line : RunScriptCase(std::move(*source), slPascal).Output) std::cout << line << "\n";
  return 0;
}

fs::path selfPath() { return fs::read_symlink("/proc/self/exe"); }

// One run through bench_lang_spawn, which reports the program's own time and
// peak memory.
void runOnce(const TRunner& Runner, const fs::path& Script, const fs::path& Report, TRuns& Into) {
  std::vector<std::string> argv{(selfPath().parent_path() / "bench_lang_spawn").string(), Report.string()};
  if (Runner.Program.empty()) argv.insert(argv.end(), {selfPath().string(), "--run"});
  else argv.push_back(Runner.Program);
  argv.push_back(Script.string());
  fs::remove(Report);
  TChildResult run = RunProgram(argv, kLimit);
  if (std::string end = DescribeChildEnd(run, kLimit); !end.empty()) {
    Into.Problem = Script.filename().string() + ": " + end;
    return;
  }
  std::ifstream report(Report);
  TSample sample;
  int code = 0;
  if (!(report >> sample.Seconds >> sample.PeakKB >> code)) {
    Into.Problem = Script.filename().string() + ": no report from bench_lang_spawn";
    return;
  }
  std::vector<std::string> lines = SplitLines(run.Output);
  for (const std::string& line : lines) {
    if (line.starts_with("[Ошибка]")) {
      Into.Problem = "does not compile yet: " + line;
      return;
    }
    if (line.starts_with("Exception ")) {
      Into.Problem = "fails: " + line;
      return;
    }
  }
  Into.Result = joinLines(lines);
  Into.Samples.push_back(sample);
}

// --- generated inputs -----------------------------------------------------------

// A fixed pseudo-random sequence, so every run reads the same text.
struct TLcg {
  std::uint64_t State = 12345;
  unsigned Next(unsigned Bound) {
    State = (State * 1103515245 + 12345) % 2147483648;
    return static_cast<unsigned>((State >> 8) % Bound);
  }
};

// Lines of words of Latin and Cyrillic small letters (one word in three
// Cyrillic) separated by blanks, commas and full stops; a few words are much
// more frequent than the rest.
std::string makeText() {
  static const char* const latin = "abcdefghijklmnopqrstuvwxyz";
  TLcg rnd;
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 20000; ++i) {
    std::string word;
    const unsigned letters = 2 + rnd.Next(9);
    for (unsigned l = 0; l < letters; ++l) {
      if (i % 3 == 0) {
        const unsigned c = 0x430 + rnd.Next(32);  // а .. я
        word += static_cast<char>(0xC0 | (c >> 6));
        word += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        word += latin[rnd.Next(26)];
      }
    }
    vocabulary.push_back(word);
  }
  std::string text;
  std::size_t line = 0;
  while (text.size() < kTextBytes) {
    const bool common = rnd.Next(4) == 0;
    const std::string& word = vocabulary[common ? rnd.Next(200) : rnd.Next(20000)];
    const char* separator = rnd.Next(10) == 0 ? ", " : rnd.Next(15) == 0 ? ". " : " ";
    text += word;
    text += separator;
    line += word.size() + std::strlen(separator);
    if (line > 70) {
      text += '\n';
      line = 0;
    }
  }
  return text;
}

// Lines of "id;name;quantity;price": rising ids with gaps, names of small
// letters, quantities from 1 to 50, prices with two decimals.
std::string makeCsv() {
  TLcg rnd;
  std::string text;
  for (int i = 1; i <= kCsvLines; ++i) {
    std::string name;
    const unsigned letters = 3 + rnd.Next(7);
    for (unsigned l = 0; l < letters; ++l) name += static_cast<char>('a' + rnd.Next(16));
    char line[96];
    std::snprintf(line, sizeof line, "%d;%s;%u;%u.%02u\n", i * 3 + static_cast<int>(rnd.Next(3)), name.c_str(),
                  1 + rnd.Next(50), rnd.Next(1000), rnd.Next(100));
    text += line;
  }
  return text;
}

// Many small routines, each called once from the main program; Gambas 3
// cannot load a script that long, so it has no twin.
void writeCompileScripts(const fs::path& Folder) {
  std::ofstream pas(Folder / "compile.pas"), py(Folder / "compile.py"), lua(Folder / "compile.lua");
  pas << "program ManyRoutines;\nvar\n  Total: Integer;\n";
  py << "total = 0\n";
  lua << "total = 0\n";
  for (int i = 0; i < kCompileRoutines; ++i) {
    const std::string n = std::to_string(i), add = std::to_string(i % 1000);
    pas << "procedure P" << n << "(A: Integer);\nvar\n  L: Integer;\nbegin\n  L := A + " << add
        << ";\n  Total := Total + L;\nend;\n";
    py << "def p" << n << "(a):\n    global total\n    l = a + " << add << "\n    total = total + l\n";
    lua << "function p" << n << "(a)\n  local l = a + " << add << "\n  total = total + l\nend\n";
  }
  pas << "begin\n  Total := 0;\n";
  for (int i = 0; i < kCompileRoutines; ++i) {
    const std::string n = std::to_string(i), arg = std::to_string(i % 7);
    pas << "  P" << n << "(" << arg << ");\n";
    py << "p" << n << "(" << arg << ")\n";
    lua << "p" << n << "(" << arg << ")\n";
  }
  pas << "  Print(Total);\nend.\n";
  py << "print(total)\n";
  lua << "print(total)\n";
}

// A twin of one runner with another depth: the first Old after the depth's
// name is the depth (the binary trees, the exceptions raised deep).
bool writeWithDepth(const fs::path& From, const fs::path& To, std::string_view Old, int Depth) {
  std::ifstream in(From);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::string lower = s;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t name = lower.find("depth");
  const std::size_t at = name == std::string::npos ? name : s.find(Old, name);
  if (at == std::string::npos) return false;
  s.replace(at, Old.size(), std::to_string(Depth));
  std::ofstream(To) << s;
  return true;
}

// --- the tables -------------------------------------------------------------------

std::string cell(const std::optional<TStats>& s, double Scale, const char* Format) {
  if (!s) return "-";
  char text[128];
  char median[32], low[32], high[32];
  std::snprintf(median, sizeof median, Format, s->Median * Scale);
  std::snprintf(low, sizeof low, Format, s->Min * Scale);
  std::snprintf(high, sizeof high, Format, s->Max * Scale);
  std::snprintf(text, sizeof text, "%s [%s-%s]", median, low, high);
  return text;
}

// The ratios of ours to theirs round by round (Field picks time or memory):
// each round ran both, one after the other.
std::string pairRatio(const TRuns& Ours, const TRuns& Theirs, double TSample::*Field) {
  if (!Ours.Problem.empty() || !Theirs.Problem.empty()) return "-";
  std::vector<double> ratios;
  for (std::size_t k = 0; k < Ours.Samples.size() && k < Theirs.Samples.size(); ++k)
    if (Theirs.Samples[k].*Field > 0) ratios.push_back(Ours.Samples[k].*Field / (Theirs.Samples[k].*Field));
  return cell(statsOf(ratios), 1, "%.2f");
}

// A run minus the empty program, where the run is long enough to tell them apart.
std::optional<double> computeOf(const std::optional<TStats>& Run, const std::optional<TStats>& Empty) {
  if (!Run || !Empty || Run->Median < 10 * Empty->Median) return std::nullopt;
  return Run->Median - Empty->Median;
}

// The compute ratios round by round: in each round, each runner's run minus
// its empty program of that round, where both runs are long enough (as for
// computeOf) to tell them apart.
std::string pairCompute(const TRuns& Ours, const TRuns& OurEmpty, const TRuns& Theirs, const TRuns& TheirEmpty,
                        bool LongEnough) {
  if (!LongEnough || !Ours.Problem.empty() || !Theirs.Problem.empty()) return "-";
  std::vector<double> ratios;
  for (std::size_t k = 0; k < Ours.Samples.size() && k < Theirs.Samples.size() && k < OurEmpty.Samples.size() &&
                          k < TheirEmpty.Samples.size();
       ++k) {
    const double ours = Ours.Samples[k].Seconds - OurEmpty.Samples[k].Seconds;
    const double theirs = Theirs.Samples[k].Seconds - TheirEmpty.Samples[k].Seconds;
    if (ours > 0 && theirs > 0) ratios.push_back(ours / theirs);
  }
  return cell(statsOf(ratios), 1, "%.2f");
}

void printRow(const char* Name, const char* Kind, const std::vector<std::string>& Cells,
              const std::vector<std::string>& Ratios) {
  std::printf("%-9s %-8s", Name, Kind);
  for (const std::string& c : Cells) std::printf(" %25s", c.c_str());
  for (const std::string& r : Ratios) std::printf(" %18s", r.c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--run") == 0) return runOne(argv[2]);
  int runs = 3;
  std::set<std::string> only;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--only") == 0) {
      std::stringstream names(argv[i + 1]);
      for (std::string name; std::getline(names, name, ',');) only.insert(name);
    }
  }
  auto wanted = [&](const std::string& name) { return only.empty() || only.contains(name); };
  const fs::path folder = BENCH_LANG_SCRIPTS;
  std::vector<TRunner> runners{{"ours", "", ".pas"}};
  std::vector<std::string> notes;
  for (TRunner peer : {TRunner{"python3", "/usr/bin/python3", ".py"}, TRunner{"lua5.4", "/usr/bin/lua5.4", ".lua"},
                       TRunner{"gambas3", "/usr/bin/gbs3", ".gbs"}}) {
    if (fs::exists(peer.Program)) runners.push_back(peer);
    else notes.push_back(std::string(peer.Name) + " is left out: " + peer.Program + " is not installed");
  }
  const std::size_t count = runners.size();

  // The generated inputs, in a folder of this run's own.
  char pattern[] = "/tmp/bench_lang.XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path work = pattern;
  std::ofstream(work / "words.txt", std::ios::binary) << makeText();
  setenv("BENCH_LANG_TEXT", (work / "words.txt").c_str(), 1);
  std::ofstream(work / "lines.csv", std::ios::binary) << makeCsv();
  setenv("BENCH_LANG_CSV", (work / "lines.csv").c_str(), 1);
  setenv("BENCH_LANG_OUT", (work / "out.txt").c_str(), 1);
  // Dates are written as the same clock time by every runner.
  setenv("TZ", "UTC", 1);
  if (wanted(kGenerated)) writeCompileScripts(work);
  const fs::path report = work / "report";
  auto scriptOf = [&](const TRunner& r, const std::string& name) {
    return (name == kGenerated ? work : folder) / (name + r.Extension);
  };
  // The raise scripts with the depth their name ends in ("raise5": five
  // calls deep), written from the one kept here.
  auto timedScriptOf = [&](const TRunner& r, const std::string& name) {
    if (!name.starts_with(kRaise)) return scriptOf(r, name);
    const fs::path to = work / (name + r.Extension);
    return writeWithDepth(scriptOf(r, kRaise), to, "1", std::stoi(name.substr(std::strlen(kRaise)))) ? to : fs::path();
  };

  std::cout << "bench_lang (" << BENCH_LANG_BUILD << " build), " << runs
            << " rounds in turn; medians [min-max]; ratio = ours / theirs, round by round (compute: each "
               "run minus its round's empty program)\n";
  std::vector<std::string> heads, ratioHeads;
  for (const TRunner& r : runners) heads.push_back(r.Name);
  for (std::size_t i = 1; i < count; ++i) ratioHeads.push_back(std::string("/") + runners[i].Name);
  printRow("script", "", heads, ratioHeads);

  // Each script's rounds, with the empty programs' rounds beside them.
  std::vector<TRuns> emptyAll(count);
  auto measure = [&](const std::vector<fs::path>& scripts, std::vector<TRuns>& timed, std::vector<TRuns>& empty) {
    for (std::size_t i = 0; i < count; ++i) timed[i].Absent = scripts[i].empty() || !fs::exists(scripts[i]);
    for (int round = 0; round < runs; ++round)
      for (std::size_t i = 0; i < count; ++i) {
        // A runner that failed once is not run again: it would only fail
        // again, perhaps at the time limit.
        if (!timed[i].Absent && timed[i].Problem.empty()) runOnce(runners[i], scripts[i], report, timed[i]);
        if (empty[i].Problem.empty()) runOnce(runners[i], scriptOf(runners[i], "empty"), report, empty[i]);
      }
    for (std::size_t i = 0; i < count; ++i)
      for (const TSample& s : empty[i].Samples) emptyAll[i].Samples.push_back(s);
  };

  for (const char* name : kScripts) {
    if (!wanted(name)) continue;
    std::vector<fs::path> scripts;
    for (const TRunner& r : runners) scripts.push_back(timedScriptOf(r, name));
    std::vector<TRuns> timed(count), empty(count);
    measure(scripts, timed, empty);
    std::vector<std::string> process, compute, memory, processRatios, computeRatios, memoryRatios;
    std::vector<std::optional<double>> computes;
    for (std::size_t i = 0; i < count; ++i) {
      const auto seconds = secondsOf(timed[i]);
      const auto peak = peakOf(timed[i]);
      process.push_back(cell(seconds, 1, "%.3f"));
      memory.push_back(cell(peak, 1.0 / 1024, "%.0f"));
      computes.push_back(computeOf(seconds, secondsOf(empty[i])));
      char c[32] = "-";
      if (computes.back()) std::snprintf(c, sizeof c, "%.3f", *computes.back());
      compute.push_back(c);
      if (i > 0) {
        processRatios.push_back(pairRatio(timed[0], timed[i], &TSample::Seconds));
        computeRatios.push_back(pairCompute(timed[0], empty[0], timed[i], empty[i],
                                            computes[0].has_value() && computes.back().has_value()));
        memoryRatios.push_back(pairRatio(timed[0], timed[i], &TSample::PeakKB));
      }
      if (timed[i].Absent) notes.push_back(std::string(name) + ": " + runners[i].Name + " has no twin");
      if (!timed[i].Problem.empty())
        notes.push_back(std::string(name) + " (" + runners[i].Name + "): " + timed[i].Problem);
      if (i > 0 && !timed[0].Samples.empty() && !timed[i].Samples.empty() && timed[i].Result != timed[0].Result)
        notes.push_back(std::string(name) + ": we print '" + timed[0].Result + "', " + runners[i].Name + " prints '" +
                        timed[i].Result + "'");
    }
    printRow(name, "seconds", process, processRatios);
    printRow("", "compute", compute, computeRatios);
    printRow("", "peak MB", memory, memoryRatios);
  }
  if (!emptyAll[0].Samples.empty()) {
    std::vector<std::string> process, memory;
    for (const TRuns& e : emptyAll) {
      process.push_back(cell(secondsOf(e), 1, "%.3f"));
      memory.push_back(cell(peakOf(e), 1.0 / 1024, "%.0f"));
    }
    printRow("empty", "seconds", process, {});
    printRow("", "peak MB", memory, {});
  }

  if (wanted("live")) {
    // Per object: a tree's run minus the empty program, and its peak memory
    // minus the empty program's, over the tree's nodes.
    std::cout << "\nlive objects: binary trees built, walked and freed; per object, the run and the peak memory\n"
                 "minus the empty program's\n";
    std::printf("%-9s", "objects");
    for (const TRunner& r : runners) std::printf(" %13s us %7s B", r.Name, "");
    std::printf("\n");
    for (int depth : kLiveDepths) {
      const double nodes = double((1 << (depth + 1)) - 1);
      std::vector<fs::path> scripts;
      for (const TRunner& r : runners) {
        const fs::path to = work / ("trees" + std::to_string(depth) + r.Extension);
        scripts.push_back(writeWithDepth(scriptOf(r, "trees"), to, "19", depth) ? to : fs::path());
      }
      std::vector<TRuns> timed(count), empty(count);
      measure(scripts, timed, empty);
      std::printf("%-9.0f", nodes);
      for (std::size_t i = 0; i < count; ++i) {
        const auto run = secondsOf(timed[i]), base = secondsOf(empty[i]);
        const auto peak = peakOf(timed[i]), basePeak = peakOf(empty[i]);
        if (!run || !base || !peak || !basePeak) {
          std::printf(" %16s %9s", "-", "-");
          continue;
        }
        std::printf(" %16.3f %9.0f", (run->Median - base->Median) / nodes * 1e6,
                    (peak->Median - basePeak->Median) * 1024 / nodes);
      }
      std::printf("\n");
    }
  }
  for (const std::string& note : notes) std::cout << note << "\n";
  fs::remove_all(work);
  return 0;
}
