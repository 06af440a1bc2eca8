// Replays the inputs the MDX and NDX fuzz targets found (crashes, hangs) through
// the same entry, without libFuzzer: `fuzz_dbf_index_replay MDXDIR NDXDIR`.
// With `--seeds DIR` it writes the corpus seeds instead.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_dbf_index.h"

namespace {

int ReplayFolder(TFuzzIndexKind Kind, const std::filesystem::path& Folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FuzzDbfIndex(Kind, data.data(), data.size());
    ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--seeds") {
    WriteDbfIndexSeeds(argv[2]);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MDXDIR NDXDIR | --seeds DIR\n", argv[0]);
    return 2;
  }
  int count = ReplayFolder(TFuzzIndexKind::Mdx, argv[1]) + ReplayFolder(TFuzzIndexKind::Ndx, argv[2]);
  std::printf("%d passed, 0 failed\n", count);
  return 0;
}
