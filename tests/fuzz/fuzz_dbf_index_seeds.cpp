// Writes the seeds of the MDX and NDX fuzz targets: sound index files of the
// small table the targets open. `fuzz_dbf_index_seeds DIR`; any *.mdx or *.ndx
// of the shared fixtures may be added to the corpus beside them.
#include <cstdio>

#include "tests/fuzz/fuzz_dbf_index.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  WriteDbfIndexSeeds(argv[1]);
  return 0;
}
