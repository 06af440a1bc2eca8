/*
 * Keeps an ordered list of $BBGGRR colours in which a colour's index is its number. Colours come
 * from the fixed Excel table, from callers or from a workbook's fonts and cell formats, and land
 * at the end of the list. Lookups go the other way, from a colour to an exact or nearest index,
 * with -1 for nothing found. Adding never renumbers existing entries, while Clear and Trim do drop
 * them, so an index kept elsewhere holds only until then.
 */
#include "platform/sheet/palette.h"

#include <set>

#include "platform/sheet/workbook.h"

VELKO_CLASS_DEFINE(TsPalette, TObject, [] { return static_cast<TObject*>(new TsPalette); })

namespace {
// $RRGGBB, in the order Excel numbers them from index 8.
constexpr TsColor kExcelColors[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
                                    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                                    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
                                    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                                    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
                                    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Exchanges the red and blue bytes and leaves the others alone, so the same call converts both
// ways: 0x9999FF becomes 0xFF9999.
TsColor swapped(TsColor AColor) { return (AColor & 0xFF00FF00) | (AColor >> 16 & 0xFF) | (AColor & 0xFF) << 16; }

std::set<TsColor> workbookColors(const TsWorkbook& ABook) {
  std::set<TsColor> colors;
  for (int i = 0; i < ABook.GetFontCount(); ++i) colors.insert(ABook.GetFont(i)->Color);
  for (int i = 0; i < ABook.GetCellFormatCount(); ++i) {
    const TsCellFormat& f = ABook.GetCellFormat(i);
    // A format's background and border count only when its field flags say they are in use; what
    // the unused fields hold is ignored.
    if (f.UsedFormattingFields.Contains(uffBackground)) colors.insert({f.Background.FgColor, f.Background.BgColor});
    if (f.UsedFormattingFields.Contains(uffBorder))
      for (int b = 0; b < 6; ++b)
        if (f.Border.Contains(TsCellBorder(b))) colors.insert(f.BorderStyles[b].Color);
  }
  // The two markers are not real colours and must not take up palette entries.
  colors.erase(scTransparent);
  colors.erase(scNotDefined);
  return colors;
}
}  // namespace

void TsPalette::AddExcelColors() {
  // The table repeats colours (0x0000FF stands at positions 4 and 31), so AddUniqueColor would
  // shorten it and shift the later indices.
  for (TsColor c : kExcelColors) AddColor(c, true);
}

int TsPalette::AddColor(TsColor AColor, bool ABigEndian) {
  colors_.push_back(ABigEndian ? swapped(AColor) : AColor);
  return int(colors_.size()) - 1;
}

int TsPalette::AddUniqueColor(TsColor AColor, bool ABigEndian) {
  const int found = FindColor(ABigEndian ? swapped(AColor) : AColor);
  return found >= 0 ? found : AddColor(AColor, ABigEndian);
}

void TsPalette::CollectFromWorkbook(const TsWorkbook* AWorkbook) {
  if (!AWorkbook) return;
  // The set is sorted by value, so new colours are appended in rising $BBGGRR order: red
  // (0x0000FF) before blue (0xFF0000).
  for (TsColor c : workbookColors(*AWorkbook)) AddUniqueColor(c);
}

bool TsPalette::ColorUsedInWorkbook(int APaletteIndex, const TsWorkbook* AWorkbook) const {
  return AWorkbook && workbookColors(*AWorkbook).count(Colors(APaletteIndex)) != 0;
}

// The nearest colour has the smallest sum of squared byte differences; flags above the low 24 bits
// play no part.
int TsPalette::FindClosestColorIndex(TsColor AColor, int AMaxPaletteCount) const {
  const int count = AMaxPaletteCount < 0 ? Count() : std::min(AMaxPaletteCount, Count());
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    long long distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const long long d = static_cast<long long>(AColor >> shift & 0xFF) -
                          static_cast<long long>(colors_[std::size_t(i)] >> shift & 0xFF);
      distance += d * d;
    }
    // A strict comparison lets the lowest index win a tie.
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

int TsPalette::FindColor(TsColor AColor, int AMaxPaletteCount) const {
  const int count = AMaxPaletteCount < 0 ? Count() : std::min(AMaxPaletteCount, Count());
  for (int i = 0; i < count; ++i)
    if (colors_[std::size_t(i)] == AColor) return i;
  return -1;
}

void TsPalette::Trim(int AMaxSize) {
  if (AMaxSize >= 0 && AMaxSize < Count()) colors_.resize(std::size_t(AMaxSize));
}

TsColor TsPalette::Colors(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EFPSpreadsheet("Нет цвета с номером " + std::to_string(AIndex));
  return colors_[std::size_t(AIndex)];
}

void TsPalette::SetColors(int AIndex, TsColor AColor) {
  // Called for its range check alone, which throws before anything is written.
  Colors(AIndex);
  colors_[std::size_t(AIndex)] = AColor;
}
