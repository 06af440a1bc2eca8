// TStringGrid: a grid that keeps a text and an object in every cell, reads
// and writes comma-separated files and copies cells to the clipboard.
// TValueListEditor: a two-column string grid of keys and values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/grids.h"

class TStream;
class TStrings;

class TCustomStringGrid : public TCustomDrawGrid {
  VELKO_CLASS_DECLARE(TCustomStringGrid)
 public:
  explicit TCustomStringGrid(TComponent* AOwner);
  ~TCustomStringGrid() override;

  // Column first, then row; outside the grid a cell reads empty and ignores writes.
  std::string Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const std::string& Value) override;
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  // A column's or row's texts as a list bound to the grid: reading and writing
  // its lines reads and writes the cells.
  TStrings* Cols(int Index);
  void SetCols(int Index, TStrings* Value);
  TStrings* Rows(int Index);
  void SetRows(int Index, TStrings* Value);

  // Empties every cell (texts and objects); the counts stay.
  void Clean();
  void CopyToClipboard(bool AUseSelection = false);
  // Reads records into rows (from row 0 when the first line holds the titles,
  // else from the first scrollable row) and columns from 0; the counts grow to
  // fit. The file is read whole before the grid changes.
  void LoadFromCSVStream(TStream* AStream, char ADelimiter = ',', bool UseTitles = true, int FromLine = 0,
                         bool SkipEmptyLines = true);
  void LoadFromCSVFile(const std::string& AFilename, char ADelimiter = ',', bool UseTitles = true, int FromLine = 0,
                       bool SkipEmptyLines = true);
  // Writes rows (the title rows only when WriteTitles) and columns (without the
  // hidden ones when VisibleColumnsOnly).
  void SaveToCSVStream(TStream* AStream, char ADelimiter = ',', bool WriteTitles = true,
                       bool VisibleColumnsOnly = false);
  void SaveToCSVFile(const std::string& AFileName, char ADelimiter = ',', bool WriteTitles = true,
                     bool VisibleColumnsOnly = false);

 protected:
  std::string GetCells(int ACol, int ARow) const override { return Cells(ACol, ARow); }
  void ColRowDeleted(bool IsColumn, int Index) override;
  void ColRowInserted(bool IsColumn, int Index) override;
  void ColRowExchanged(bool IsColumn, int Index, int WithIndex) override;
  void SizeChanged(int OldColCount, int OldRowCount) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  struct TCell {
    std::string Text;
    TObject* Object = nullptr;
  };
  class TLineStrings;
  const TCell* cell(int ACol, int ARow) const;
  TCell* cellForWrite(int ACol, int ARow);
  std::string csvText(char Delimiter, bool WriteTitles, bool VisibleColumnsOnly) const;
  // rows_[r][c]; a row holds cells up to its last written column.
  std::vector<std::vector<TCell>> cells_;
  // The bound lists handed out, by (column?, index), freed with the grid.
  std::map<std::pair<bool, int>, std::unique_ptr<TLineStrings>> lines_;
};

class TStringGrid : public TCustomStringGrid {
  VELKO_CLASS_DECLARE(TStringGrid)
 public:
  using TCustomStringGrid::TCustomStringGrid;
};
