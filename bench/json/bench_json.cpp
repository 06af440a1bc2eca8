// bench_json: a generated 20 MB JSON document parsed and written back as JSON
// text to a file, whole-process, by ours (this program started with --run IN
// OUT) and by /usr/bin/python3's json module, in alternating rounds; prints
// the median and range of each, the median round-by-round ratio (goal: below
// 1) and the size each wrote (the same document; spacing and number forms
// differ).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "platform/json/json_parser.h"
#include "bench/support/rounds.h"

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 5;

// Records of the kinds real documents hold: names with escapes and UTF-8,
// integers, floats, Booleans, nulls, nested arrays and objects.
std::string makeDocument() {
  std::mt19937 random(12345);
  const char* const words[] = {"alpha", "beta", "Москва", "gamma \\\"quoted\\\"", "line\\nbreak", "ürün", "x"};
  std::string out = "[";
  for (int i = 0; out.size() < kTargetBytes; ++i) {
    if (i) out += ",";
    out += "{\"id\":" + std::to_string(i) + ",\"name\":\"" + words[random() % 7] + " " + std::to_string(random()) +
           "\",\"price\":" + std::to_string(random() % 100000) + "." + std::to_string(random() % 100) +
           ",\"active\":" + (random() % 2 ? "true" : "false") + ",\"note\":null,\"tags\":[\"" + words[random() % 7] +
           "\",\"" + words[random() % 7] + "\"],\"dims\":{\"w\":" + std::to_string(random() % 1000) +
           ",\"h\":" + std::to_string(random() % 1000) + ",\"big\":" + std::to_string(5000000000LL + random()) + "}}";
  }
  return out + "]";
}

int parseAndWrite(const char* in, const char* out) {
  std::stringstream text;
  text << std::ifstream(in, std::ios::binary).rdbuf();
  std::unique_ptr<TJSONData> root(GetJSON(text.str()));
  std::ofstream(out, std::ios::binary) << root->AsJSON();
  return 0;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return parseAndWrite(argv[2], argv[3]);
  const std::string text = makeDocument();
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path file = dir / "velko_bench_json.json", ours = dir / "velko_bench_json_ours.json",
                              theirs = dir / "velko_bench_json_python.json";
  std::ofstream(file, std::ios::binary) << text;
  const std::string self = "'" + std::filesystem::read_symlink("/proc/self/exe").string() + "'";
  const std::vector<TRoundTimes> times =
      TimeInRounds(kRounds, {WholeProcess(self + " --run " + quoted(file) + " " + quoted(ours)),
                             WholeProcess("/usr/bin/python3 -c '"
                                          "import json, sys\n"
                                          "text = open(sys.argv[1], encoding=\"utf-8\").read()\n"
                                          "open(sys.argv[2], \"w\", encoding=\"utf-8\").write("
                                          "json.dumps(json.loads(text), ensure_ascii=False))' " +
                                          quoted(file) + " " + quoted(theirs))});
  std::printf("JSON parse + write of %.1f MB, whole process, %d alternating rounds: median (range)\n",
              text.size() / 1048576.0, kRounds);
  std::printf("  ours     %s, wrote %.1f MB\n", RoundSummary(times[0]).c_str(),
              times[0].Failed ? 0 : std::filesystem::file_size(ours) / 1048576.0);
  if (times[1].Failed) std::printf("  python3  not run (/usr/bin/python3 missing or failed)\n");
  else
    std::printf("  python3  %s, wrote %.1f MB\n  ours / python3 = %s (goal: below 1)\n",
                RoundSummary(times[1]).c_str(), std::filesystem::file_size(theirs) / 1048576.0,
                RatioSummary(times[0], times[1]).c_str());
  for (const auto& f : {file, ours, theirs}) std::filesystem::remove(f);
  return 0;
}
