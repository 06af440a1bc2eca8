/*
 * Serves single records from a buffer, filling it with one larger read when a record follows on
 * from the one read before, while a jump outside the buffer fetches just its own record.
 */
#include "dbf/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "dbf/table_file.h"

bool TRecordReadAhead::Read(TDbfFile& Table, int RecNo, bool Forward, std::uint8_t* Dest) {
  int size = Table.RecordSize();
  if (size <= 0 || !Table.IsRecordPresent(RecNo) || RecNo < 1) return false;
  bool follows = lastRead_ != 0 && RecNo == lastRead_ + (Forward ? 1 : -1);
  lastRead_ = RecNo;
  if (RecNo < first_ || RecNo >= first_ + count_) {
    int count = Table.GetRecordCount();
    int window = follows ? std::max(1, kWindowBytes / size) : 1;
    // With a window of 4, record 10 fetches 10 to 13 going forward and 7 to 10 going backward.
    int first = Forward ? RecNo : std::max(1, RecNo - window + 1);
    int last = std::min(count, first + window - 1);
    bytes_.resize(std::size_t(window) * std::size_t(size));
    int got = Table.ReadBlock(bytes_.data(), (last - first + 1) * size, Table.CalcPageOffset(first));
    first_ = first;
    count_ = got / size;
    if (RecNo >= first_ + count_) {
      count_ = 0;
      return false;
    }
  }
  std::memcpy(Dest, bytes_.data() + std::size_t(RecNo - first_) * std::size_t(size), std::size_t(size));
  return true;
}
