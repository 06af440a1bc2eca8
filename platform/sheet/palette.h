// TsPalette: a list of colours, as the binary Excel formats number them and
// as colour pickers offer them.
#pragma once

#include <vector>

#include "platform/rtl/object.h"
#include "platform/sheet/sheet_types.h"

class TsWorkbook;

class TsPalette : public TObject {
  VELKO_CLASS_DECLARE(TsPalette)
 public:
  // The 56 colours of the Excel palette, after the 8 fixed ones.
  void AddExcelColors();
  // ABigEndian: the colour is given as $RRGGBB rather than $BBGGRR.
  int AddColor(TsColor AColor, bool ABigEndian = false);
  int AddUniqueColor(TsColor AColor, bool ABigEndian = false);
  void Clear() { colors_.clear(); }
  // Adds every colour the workbook's fonts and cell formats use.
  void CollectFromWorkbook(const TsWorkbook* AWorkbook);
  bool ColorUsedInWorkbook(int APaletteIndex, const TsWorkbook* AWorkbook) const;
  // Searches the first AMaxPaletteCount colours (all for -1).
  int FindClosestColorIndex(TsColor AColor, int AMaxPaletteCount = -1) const;
  int FindColor(TsColor AColor, int AMaxPaletteCount = -1) const;
  int Count() const { return int(colors_.size()); }
  // Drops the colours past AMaxSize.
  void Trim(int AMaxSize);
  // EFPSpreadsheet for an index outside the list.
  TsColor Colors(int AIndex) const;
  void SetColors(int AIndex, TsColor AColor);

 private:
  std::vector<TsColor> colors_;
};
