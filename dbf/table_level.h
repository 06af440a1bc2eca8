// The table levels the engine reads and writes. The dataset's TableLevel
// numbers them 3, 4, 7 and 25.
#pragma once

enum TXBaseVersion { tlDbase3, tlDbase4, tlDbase7, tlFoxPro };

constexpr int TableLevelNumber(TXBaseVersion v) {
  return v == tlDbase3 ? 3 : v == tlDbase4 ? 4 : v == tlDbase7 ? 7 : 25;
}
