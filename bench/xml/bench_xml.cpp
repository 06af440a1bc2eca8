// bench_xml: a generated 20 MB XML document read whole-process by ours (this
// program started with --read: the file read into the document model and
// freed), by `xmllint --noout` and by python3's lxml (etree.parse), in
// alternating rounds; prints the median and range of each and the median
// round-by-round ratios (goal: ours at or under both). Nodes are built when
// first reached, so ours is also timed with a walk that reaches every node and
// attribute (--read --walk), which is more than the peers do.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/xml/xml_read.h"
#include "bench/support/rounds.h"

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;
constexpr int kRounds = 7;

// Records as real documents hold them: nested elements, attributes, Cyrillic
// and Latin text, escapes, comments.
std::string makeDocument() {
  std::mt19937 random(12345);
  const char* const words[] = {"alpha", "Москва", "beta &amp; gamma", "ürün", "текст &lt;b&gt;", "x"};
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog>\n";
  for (int i = 0; out.size() < kTargetBytes; ++i) {
    out += "  <item id=\"" + std::to_string(i) + "\" kind=\"" + words[random() % 6] + "\">\n    <name>" +
           words[random() % 6] + " " + std::to_string(random()) + "</name>\n    <price currency=\"RUB\">" +
           std::to_string(random() % 100000) + "." + std::to_string(random() % 100) + "</price>\n    <tags><tag>" +
           words[random() % 6] + "</tag><tag>" + words[random() % 6] + "</tag></tags>\n";
    if (i % 10 == 0) out += "    <!-- note " + std::to_string(i) + " -->\n";
    out += "  </item>\n";
  }
  return out + "</catalog>\n";
}

// Visits every node in document order, with the attributes of each element.
std::size_t walk(TDOMNode* root) {
  std::size_t count = 0;
  TDOMNode* at = root;
  while (at) {
    ++count;
    if (TDOMNamedNodeMap* attributes = at->Attributes()) count += attributes->Length();
    if (TDOMNode* child = at->FirstChild()) {
      at = child;
      continue;
    }
    while (at && at != root && !at->NextSibling()) at = at->ParentNode();
    at = at && at != root ? at->NextSibling() : nullptr;
  }
  return count;
}

int readWhole(const char* file, bool walkAll) {
  TXMLDocument* doc = nullptr;
  ReadXMLFile(doc, file);
  if (walkAll && walk(doc) == 0) return 1;
  delete doc;  // the reader hands the document to its caller
  return 0;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--read") == 0)
    return argc == 4 && std::strcmp(argv[2], "--walk") == 0 ? readWhole(argv[3], true) : readWhole(argv[2], false);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "velko_bench_xml.xml";
  const std::string text = makeDocument();
  std::ofstream(file, std::ios::binary) << text;
  const std::string self = quoted(std::filesystem::read_symlink("/proc/self/exe").string());
  const bool haveLxml = std::system("/usr/bin/python3 -c 'import lxml.etree' 2>/dev/null") == 0;
  std::vector<TRoundWork> contenders = {
      WholeProcess(self + " --read " + quoted(file.string())),
      WholeProcess(self + " --read --walk " + quoted(file.string())),
      WholeProcess("xmllint --noout " + quoted(file.string())),
  };
  if (haveLxml)
    contenders.push_back(WholeProcess("/usr/bin/python3 -c 'import sys, lxml.etree; lxml.etree.parse(sys.argv[1])' " +
                                      quoted(file.string())));
  const std::vector<TRoundTimes> times = TimeInRounds(kRounds, contenders);
  std::filesystem::remove(file);
  std::printf("XML read of %.1f MB, whole process, %d alternating rounds: median (range)\n",
              double(text.size()) / (1 << 20), kRounds);
  std::printf("  ours read            %s\n", RoundSummary(times[0]).c_str());
  std::printf("  ours read and walk   %s\n", RoundSummary(times[1]).c_str());
  std::printf("  xmllint --noout      %s%s\n", RoundSummary(times[2]).c_str(),
              times[2].Failed ? " (apt-get install libxml2-utils)" : "");
  if (haveLxml) std::printf("  python3 lxml parse   %s\n", RoundSummary(times[3]).c_str());
  else std::printf("  python3 lxml         not installed (apt-get install python3-lxml)\n");
  std::printf("  ours / xmllint %s, ours / lxml %s (goal: at most 1)\n", RatioSummary(times[0], times[2]).c_str(),
              haveLxml ? RatioSummary(times[0], times[3]).c_str() : "n/a");
  std::printf("  ours read and walk / xmllint %s\n", RatioSummary(times[1], times[2]).c_str());
  return 0;
}
