// bench_json: parses a generated 20 MB JSON document and writes it back as
// text, in our library and in /usr/bin/python3's json module, each timed
// in memory (best of three), and prints both times and the ratio.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/json/json_parser.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 3;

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

double timeOurs(const std::string& text, std::size_t& written) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    std::unique_ptr<TJSONData> root(GetJSON(text));
    std::string out = root->AsJSON();
    root.reset();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    written = out.size();
  }
  return best;
}

double timePython(const std::filesystem::path& file) {
  std::string command =
      "/usr/bin/python3 -c '"
      "import json, sys, time\n"
      "text = open(sys.argv[1], encoding=\"utf-8\").read()\n"
      "best = 1e9\n"
      "for _ in range(" +
      std::to_string(kRounds) +
      "):\n"
      "    t = time.perf_counter(); out = json.dumps(json.loads(text), ensure_ascii=False)\n"
      "    best = min(best, time.perf_counter() - t)\n"
      "print(best)' " +
      file.string();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  return pclose(pipe) == 0 && read ? std::atof(line) : -1;
}

}  // namespace

int main() {
  std::string text = makeDocument();
  std::filesystem::path file = std::filesystem::temp_directory_path() / "velko_bench_json.json";
  std::ofstream(file, std::ios::binary) << text;
  std::size_t written = 0;
  double ours = timeOurs(text, written);
  double python = timePython(file);
  std::filesystem::remove(file);
  std::printf("JSON parse + write of %.1f MB (written %.1f MB), best of %d\n", text.size() / 1048576.0,
              written / 1048576.0, kRounds);
  std::printf("  ours     %8.3f s\n", ours);
  if (python < 0) {
    std::printf("  python3  not run (/usr/bin/python3 missing or failed)\n");
    return 0;
  }
  std::printf("  python3  %8.3f s\n  ours / python3 = %.2f (goal: below 1)\n", python, ours / python);
  return 0;
}
