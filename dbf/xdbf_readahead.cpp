/*
 * Serves single records out of a block read from the table in one go, and refills that block
 * around the wanted record when it lies outside.
 */
#include "dbf/xdbf_readahead.h"

#include <algorithm>
#include <cstring>

#include "dbf/xdbf_dbffile.h"

bool TRecordReadAhead::Read(TDbfFile& Table, int RecNo, bool Forward, std::uint8_t* Dest) {
  int size = Table.RecordSize();
  if (size <= 0 || !Table.IsRecordPresent(RecNo) || RecNo < 1) return false;
  if (RecNo < FFirst || RecNo >= FFirst + FCount) {
    int count = Table.GetRecordCount();
    int window = std::max(1, kWindowBytes / size);
    // Reading backward, the window ends at RecNo: record 100 with a window of 40 loads 61 to 100.
    int first = Forward ? RecNo : std::max(1, RecNo - window + 1);
    int last = std::min(count, first + window - 1);
    FBytes.resize(std::size_t(window) * std::size_t(size));
    int got = Table.ReadBlock(FBytes.data(), (last - first + 1) * size, Table.CalcPageOffset(first));
    FFirst = first;
    FCount = got / size;
    if (RecNo >= FFirst + FCount) {
      FCount = 0;
      return false;
    }
  }
  std::memcpy(Dest, FBytes.data() + std::size_t(RecNo - FFirst) * std::size_t(size), std::size_t(size));
  return true;
}
