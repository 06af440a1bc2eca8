// bench_project: writes an application document of 200 modules (each with a
// form text and a source of a few hundred lines), then times opening it and
// saving it again through the project model against python3's xml.etree
// parsing and writing the same file (best of five each), in the same run.
// Goal: the model is faster.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/application.h"
#include "studio/shell/project_model.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kModules = 200;
// timeModel loops on this count and timePython splices it into its script, so both report the best
// of the same number of rounds.
constexpr int kRounds = 5;

// Replaces only the less-than sign and the ampersand, which is enough for element text. Quotes
// pass through unchanged, so the result does not suit an attribute value.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string makeDocument() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\"><Options>object ProjOption: "
      "TProjectOptions\n  AppName = 'Bench'\n  Language = 'PASCAL'\nend\n</Options><Metadata><Bench "
      "ImageIndex=\"2\"><Object ClassName=\"\"/><Code>program Bench;\nbegin\nend.</Code><Child>";
  for (int m = 0; m < kModules; ++m) {
    const std::string name = "Unit" + std::to_string(m);
    std::string form = "object Form" + std::to_string(m) + ": TForm" + std::to_string(m) + "\n";
    for (int c = 0; c < 40; ++c)
      form += "  object Button" + std::to_string(c) + ": TButton\n    Left = " + std::to_string(c * 8) +
              "\n    Caption = 'Кнопка " + std::to_string(c) + "'\n  end\n";
    form += "end\n";
    std::string code = "unit " + name + ";\n\ninterface\n\nimplementation\n\n";
    // Each line holds a less-than sign, an ampersand and Cyrillic letters, so both readers must
    // decode entities and multi-byte characters. 300 lines in each of 200 modules make 60,000 such
    // lines.
    for (int l = 0; l < 300; ++l)
      code += "procedure P" + std::to_string(l) + "; begin if A < B then S := 'строка & " + std::to_string(l) +
              "'; end;\n";
    code += "end.\n";
    // The module name doubles as the element name, so it must stay a valid XML name, such as
    // Unit0.
    out += "<" + name + " ImageIndex=\"1\"><Object ClassName=\"TForm" + std::to_string(m) + "\">" + escaped(form) +
           "</Object><Code>" + escaped(code) + "</Code></" + name + ">";
  }
  return out + "</Child></Bench></Metadata></LumoEngineApp>\n";
}

double timeModel(const std::string& file) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    TProjectModel model;
    auto start = Clock::now();
    model.OpenProject(file);
    model.SaveProject(false);
    // The clock is read before the project is closed, so closing and destroying the model stay out
    // of the figure.
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    model.Modified = false;
    model.CloseProject();
  }
  return best;
}

// The script times itself with perf_counter, so starting the interpreter and importing modules are
// not counted. It writes to a second file, named with .py added, and leaves its input alone. The
// result is -1 when no time could be read.
double timePython(const std::string& file) {
  const std::string command =
      "python3 -c \"import sys, time, xml.etree.ElementTree as E\nbest = 1e9\nfor i in range(" +
      std::to_string(kRounds) +
      "):\n  s = time.perf_counter(); t = E.parse(sys.argv[1]); t.write(sys.argv[1] + '.py', encoding='UTF-8', "
      "xml_declaration=True); best = min(best, time.perf_counter() - s)\nprint(best)\" " +
      file;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  // popen starts a shell and can succeed without python3; a missing interpreter or a failed script
  // shows up here as empty output.
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  return read ? std::atof(line) : -1;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new TApplication(nullptr);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_project";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "bench.lm9").string();
  const std::string document = makeDocument();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before timeModel opens it.
  std::ofstream(file, std::ios::binary) << document;
  const double model = timeModel(file);
  const double python = timePython(file);
  std::printf("document: %zu bytes, %d modules\n", document.size(), kModules);
  // A model time of 0.2 s against 0.5 s gives 0.40. When python gave no time the ratio prints as
  // 0.00, which is no comparison.
  std::printf("model open+save: %.3f s\npython3 xml.etree parse+write: %.3f s\nratio: %.2f (goal: below 1)\n", model,
              python, python > 0 ? model / python : 0.0);
  std::filesystem::remove_all(folder);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
