// A window of consecutive records read from the table file in one go, so that
// walking a table in record order costs one system call per window instead of
// one per record. A record that does not follow the one read before (a walk
// along an index) is read alone: a window there would be read for one record. The dataset drops the window whenever it
// writes, jumps or refreshes, so a walk never shows data older than the walk itself.
#pragma once

#include <cstdint>
#include <vector>

class TDbfFile;

class TRecordReadAhead {
 public:
  // Copies record RecNo into Dest (the table's record size); Forward tells in
  // which direction the window extends from a record it does not hold. False
  // when the record is not in the file.
  bool Read(TDbfFile& Table, int RecNo, bool Forward, std::uint8_t* Dest);
  void Drop() { count_ = 0; }

 private:
  static constexpr int kWindowBytes = 64 * 1024;
  std::vector<std::uint8_t> bytes_;
  int first_ = 0;     // the first record held
  int count_ = 0;     // records held
  int lastRead_ = 0;  // the record asked for last
};
