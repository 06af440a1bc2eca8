// bench_xml: reads a generated 50 MB XML file into the document model and
// times it against `xmllint --noout` on the same file (best of three each),
// printing both times and the ratio (goal: within 1.5 times). Nodes are built
// when first reached, so a second time shows the read followed by a walk that
// reaches every node and attribute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/xml/xml_read.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTargetBytes = 50u << 20;
constexpr int kRounds = 3;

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

double timeOurs(const std::string& file, bool walkAll, std::size_t& nodes) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    TXMLDocument* doc = nullptr;
    ReadXMLFile(doc, file);
    if (walkAll) nodes = walk(doc);
    delete doc;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

double timeXmllint(const std::string& file) {
  double best = 1e9;
  const std::string command = "xmllint --noout '" + file + "'";
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "velko_bench_xml.xml";
  const std::string text = makeDocument();
  std::ofstream(file, std::ios::binary) << text;
  std::size_t nodes = 0;
  const double ours = timeOurs(file.string(), false, nodes);
  const double walked = timeOurs(file.string(), true, nodes);
  const double xmllint = timeXmllint(file.string());
  std::filesystem::remove(file);
  std::printf("XML parse of %.1f MB: ours %.3f s, xmllint --noout %.3f s", double(text.size()) / (1 << 20), ours,
              xmllint);
  if (xmllint > 0) std::printf(", ratio %.2f (goal: within 1.5)\n", ours / xmllint);
  else std::printf(" (xmllint is not installed: apt-get install libxml2-utils)\n");
  std::printf("  parse and walk of all %zu nodes: ours %.3f s", nodes, walked);
  if (xmllint > 0) std::printf(", ratio %.2f\n", walked / xmllint);
  else std::printf("\n");
  return 0;
}
