// libFuzzer target: arbitrary bytes as an NDX file of a small table.
#include "tests/fuzz/fuzz_dbf_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzDbfIndex(TFuzzIndexKind::Ndx, Data, Size);
  return 0;
}
