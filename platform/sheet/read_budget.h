// What reading one file may build: its cells, each with the bytes of text and
// formula that are its own (a text that cells share counts once). Readers
// charge cells before they make them, so a file that asks for more is
// refused before the memory and the work are spent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sheet/workbook.h"

class TsReadBudget {
 public:
  // The bytes a file's cells may take, about a million cells with texts of
  // a few hundred bytes each, or several million bare ones.
  static constexpr std::uint64_t kBytes = std::uint64_t(1) << 30;
  // What a cell takes besides its own texts: the cell and its place in the sheet.
  static constexpr std::uint64_t kCellBytes = sizeof(TsCell) + 48;

  explicit TsReadBudget(std::string ASource) : source_(std::move(ASource)) {}
  // ACells cells holding ABytesEach bytes of their own each (EFPSpreadsheet
  // naming the file when the budget would be passed).
  void Charge(std::uint64_t ACells, std::uint64_t ABytesEach = 0);
  // Bytes held once, whatever the number of cells that share them.
  void ChargeBytes(std::uint64_t ABytes) { Charge(1, ABytes > kCellBytes ? ABytes - kCellBytes : 0); }

 private:
  std::string source_;
  std::uint64_t used_ = 0;
};
