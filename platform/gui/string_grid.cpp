/*
 * Keeps a text and an object for each grid cell and moves the texts to and from string lists, the
 * clipboard, CSV and object text. The store, cells_, is a list of rows that reach only as far as
 * something was written; a read beyond that gives an empty text, and a write extends it within the
 * grid's size. Nearly all transfers go through Cells and SetCells, so they share these limits. The
 * ColRow methods and SizeChanged keep the store in step when the grid's columns and rows change.
 */
#include "platform/gui/string_grid.h"

#include <algorithm>

#include "platform/classes/clipboard.h"
#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/csv_text.h"

using namespace Published;
using namespace SharedControlProperty;

// One column or row of the grid as a list of texts: Count is the grid's count
// along it; inserting and adding write the next cells, deleting empties one.
class TCustomStringGrid::TLineStrings : public TStrings {
 public:
  // Holds no texts, only the grid and a position, so it shows the grid's current content at every
  // call.
  TLineStrings(TCustomStringGrid* Grid, bool IsColumn, int Index) : grid_(Grid), isColumn_(IsColumn), index_(Index) {}
  int Count() const override { return isColumn_ ? grid_->RowCount() : grid_->ColCount(); }
  std::string Get(int I) const override { return grid_->Cells(col(I), row(I)); }
  void Put(int I, const std::string& S) override { grid_->SetCells(col(I), row(I), S); }
  TObject* GetObject(int I) const override { return grid_->Objects(col(I), row(I)); }
  void PutObject(int I, TObject* AObject) override { grid_->SetObjects(col(I), row(I), AObject); }
  // Nothing is shifted: inserting "x" at 1 into a, b, c gives a, x, c.
  void Insert(int I, const std::string& S) override { Put(I, S); }
  void Delete(int I) override {
    Put(I, "");
    PutObject(I, nullptr);
  }
  void Clear() override {
    // Counting upward works because Delete only empties a cell and leaves Count as it was.
    for (int i = 0; i < Count(); ++i) Delete(i);
  }

 private:
  int col(int I) const { return isColumn_ ? index_ : I; }
  int row(int I) const { return isColumn_ ? I : index_; }
  TCustomStringGrid* grid_;
  bool isColumn_;
  int index_;
};

VELKO_CLASS_DEFINE(TCustomStringGrid, TCustomDrawGrid, nullptr)
VELKO_CLASS_DEFINE(TStringGrid, TCustomStringGrid, nullptr)

VELKO_PUBLISH(TCustomStringGrid) {}
VELKO_PUBLISH(TStringGrid) { P.List({TSharedPublishEntry{&PublishGridProperties}}); }

TCustomStringGrid::TCustomStringGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) {}

TCustomStringGrid::~TCustomStringGrid() = default;

// Null means that nothing is stored there, which is normal for a cell never written. The grid's
// own size is not checked, since SizeChanged cuts off whatever lies outside it.
const TCustomStringGrid::TCell* TCustomStringGrid::cell(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ARow >= int(cells_.size())) return nullptr;
  const std::vector<TCell>& row = cells_[std::size_t(ARow)];
  return ACol < int(row.size()) ? &row[std::size_t(ACol)] : nullptr;
}

TCustomStringGrid::TCell* TCustomStringGrid::cellForWrite(int ACol, int ARow) {
  // Writes outside the grid get null and are dropped by the callers, without an error.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return nullptr;
  // Grows only as far as needed: writing column 3, row 5 into an empty store makes six rows, of
  // which only the last has cells, four of them. The growth can move cells in memory, so the
  // returned pointer must be used before the next write.
  if (ARow >= int(cells_.size())) cells_.resize(std::size_t(ARow) + 1);
  std::vector<TCell>& row = cells_[std::size_t(ARow)];
  if (ACol >= int(row.size())) row.resize(std::size_t(ACol) + 1);
  return &row[std::size_t(ACol)];
}

std::string TCustomStringGrid::Cells(int ACol, int ARow) const {
  const TCell* c = cell(ACol, ARow);
  return c ? c->Text : std::string();
}

void TCustomStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  if (TCell* c = cellForWrite(ACol, ARow)) {
    c->Text = Value;
    changed();
  }
}

TObject* TCustomStringGrid::Objects(int ACol, int ARow) const {
  const TCell* c = cell(ACol, ARow);
  return c ? c->Object : nullptr;
}

void TCustomStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  // Unlike a new text, a new object does not call changed().
  if (TCell* c = cellForWrite(ACol, ARow)) c->Object = Value;
}

TStrings* TCustomStringGrid::Cols(int Index) {
  // The view is made at the first request and then kept by the grid, so callers must not free it.
  // It stays bound to the index, not to the content: after column 2 is deleted, the same view
  // shows the column that moved into its place.
  auto& l = lines_[{true, Index}];
  if (!l) l = std::make_unique<TLineStrings>(this, true, Index);
  return l.get();
}

TStrings* TCustomStringGrid::Rows(int Index) {
  auto& l = lines_[{false, Index}];
  if (!l) l = std::make_unique<TLineStrings>(this, false, Index);
  return l.get();
}

// The list's lines go into the cells from the first; a longer list makes the
// grid wider (or taller).
void TCustomStringGrid::SetCols(int Index, TStrings* Value) {
  if (!Value) return;
  // The grid must grow first, as SetCells would drop the lines beyond its last row. A shorter list
  // leaves the remaining cells untouched.
  if (Value->Count() > RowCount()) SetRowCount(Value->Count());
  for (int i = 0; i < Value->Count(); ++i) SetCells(Index, i, Value->Get(i));
}

void TCustomStringGrid::SetRows(int Index, TStrings* Value) {
  if (!Value) return;
  if (Value->Count() > ColCount()) SetColCount(Value->Count());
  for (int i = 0; i < Value->Count(); ++i) SetCells(i, Index, Value->Get(i));
}

void TCustomStringGrid::Clean() {
  // Drops objects as well as texts, fixed cells included; the grid keeps its size.
  cells_.clear();
  changed();
}

void TCustomStringGrid::ColRowDeleted(bool IsColumn, int Index) {
  if (!IsColumn) {
    // A row beyond the stored ones was never written, so there is nothing to remove.
    if (Index < int(cells_.size())) cells_.erase(cells_.begin() + Index);
    return;
  }
  for (std::vector<TCell>& row : cells_)
    if (Index < int(row.size())) row.erase(row.begin() + Index);
}

void TCustomStringGrid::ColRowInserted(bool IsColumn, int Index) {
  if (!IsColumn) {
    // At or past the end no insertion is needed, because missing rows read as empty anyway.
    if (Index < int(cells_.size())) cells_.insert(cells_.begin() + Index, std::vector<TCell>{});
    return;
  }
  for (std::vector<TCell>& row : cells_)
    if (Index < int(row.size())) row.insert(row.begin() + Index, TCell{});
}

void TCustomStringGrid::ColRowExchanged(bool IsColumn, int Index, int WithIndex) {
  if (!IsColumn) {
    // Both rows must exist before they can be swapped, so the store is first filled up with empty
    // rows.
    const int needed = std::max(Index, WithIndex) + 1;
    if (int(cells_.size()) < needed) cells_.resize(std::size_t(needed));
    std::swap(cells_[std::size_t(Index)], cells_[std::size_t(WithIndex)]);
    return;
  }
  for (std::vector<TCell>& row : cells_) {
    const int needed = std::max(Index, WithIndex) + 1;
    if (int(row.size()) < needed) {
      // In a row of three stored cells, exchanging 4 and 5 would swap two empty cells and is
      // skipped. Exchanging 1 and 5 extends the row to six cells, so that the text can move out to
      // 5.
      if (int(row.size()) <= std::min(Index, WithIndex)) continue;
      row.resize(std::size_t(needed));
    }
    std::swap(row[std::size_t(Index)], row[std::size_t(WithIndex)]);
  }
}

void TCustomStringGrid::SizeChanged(int, int) {
  // Cutting the store here keeps old texts from reappearing when the grid shrinks and later grows
  // again.
  if (int(cells_.size()) > RowCount()) cells_.resize(std::size_t(RowCount()));
  for (std::vector<TCell>& row : cells_)
    if (int(row.size()) > ColCount()) row.resize(std::size_t(ColCount()));
}

void TCustomStringGrid::CopyToClipboard(bool AUseSelection) {
  // Bounds are inclusive, hence the - 1; without a selection the fixed cells are copied too.
  TGridRect r{0, 0, ColCount() - 1, RowCount() - 1};
  if (AUseSelection) r = Selection();
  std::string text;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    for (int col = r.Left; col <= r.Right; ++col) {
      // Tabs stand between cells and a newline ends each row, the last one included: a and b over
      // c and d become "a\tb\nc\td\n".
      if (col > r.Left) text += '\t';
      text += Cells(col, row);
    }
    text += '\n';
  }
  Clipboard()->SetAsText(text);
}

void TCustomStringGrid::LoadFromCSVStream(TStream* AStream, char ADelimiter, bool UseTitles, int FromLine,
                                          bool SkipEmptyLines) {
  // Reads from the stream's current position, not from its start. The lower limit of 0 matters
  // because a negative difference would turn into a huge unsigned size.
  std::string text(std::size_t(std::max<std::int64_t>(0, AStream->GetSize() - AStream->GetPosition())), '\0');
  // Cuts the buffer to what was actually read, so no null characters reach the parser.
  text.resize(std::size_t(AStream->Read(text.data(), std::int64_t(text.size()))));
  std::vector<TCsvRecord> records = ParseCsv(text, ADelimiter, SkipEmptyLines);
  // Counts parsed records, not lines of text, and any empty ones skipped by the parser are already
  // gone. A FromLine of 2 leaves three of five records; one past the end leaves none.
  if (FromLine > 0) records.erase(records.begin(), records.begin() + std::min<std::size_t>(records.size(), FromLine));
  // With titles the first record goes into row 0; otherwise the data starts below the fixed rows.
  const int firstRow = UseTitles ? 0 : FixedRows();
  std::size_t width = 0;
  for (const TCsvRecord& r : records) width = std::max(width, r.size());
  BeginUpdate();
  Clean();
  // Columns are only added, never removed: five stay five for records of three fields and become
  // eight for records of eight. When Columns is enabled the count is left alone, and SetCells
  // drops the fields that don't fit.
  if (!Columns()->Enabled()) SetColCount(std::max(ColCount(), int(width)));
  // Must come before the cells are written. One fixed row and ten records without titles give
  // eleven rows.
  SetRowCount(firstRow + int(records.size()));
  for (std::size_t r = 0; r < records.size(); ++r)
    for (std::size_t c = 0; c < records[r].size(); ++c) SetCells(int(c), firstRow + int(r), records[r][c]);
  EndUpdate();
}

void TCustomStringGrid::LoadFromCSVFile(const std::string& AFilename, char ADelimiter, bool UseTitles, int FromLine,
                                        bool SkipEmptyLines) {
  // Others may read the file during the load but not write to it.
  TFileStream stream(AFilename, fmOpenRead | fmShareDenyWrite);
  LoadFromCSVStream(&stream, ADelimiter, UseTitles, FromLine, SkipEmptyLines);
}

std::string TCustomStringGrid::csvText(char Delimiter, bool WriteTitles, bool VisibleColumnsOnly) const {
  std::string out;
  for (int row = WriteTitles ? 0 : FixedRows(); row < RowCount(); ++row) {
    bool first = true;
    for (int col = 0; col < ColCount(); ++col) {
      // A width of 0 counts as hidden. The first flag, and not the column number, decides on the
      // delimiter, because column 0 may be among those left out.
      if (VisibleColumnsOnly && ColWidths(col) == 0) continue;
      if (!first) out += Delimiter;
      first = false;
      out += CsvField(row == 0 ? DisplayText(col, row) : Cells(col, row), Delimiter);
    }
    out += '\n';
  }
  return out;
}

void TCustomStringGrid::SaveToCSVStream(TStream* AStream, char ADelimiter, bool WriteTitles, bool VisibleColumnsOnly) {
  const std::string text = csvText(ADelimiter, WriteTitles, VisibleColumnsOnly);
  AStream->WriteBuffer(text.data(), std::int64_t(text.size()));
}

void TCustomStringGrid::SaveToCSVFile(const std::string& AFileName, char ADelimiter, bool WriteTitles,
                                      bool VisibleColumnsOnly) {
  // The text is complete before fmCreate opens the file, so a failure while building it leaves an
  // existing file untouched.
  const std::string text = csvText(ADelimiter, WriteTitles, VisibleColumnsOnly);
  TFileStream stream(AFileName, fmCreate);
  stream.WriteBuffer(text.data(), std::int64_t(text.size()));
}

// In object text the non-empty cells are one list: their count, then column,
// row and text of each.
void TCustomStringGrid::DefineProperties(TFiler* Filer) {
  TCustomDrawGrid::DefineProperties(Filer);
  // Passed on as the sign that there is something to write, so a grid without texts stores no
  // Cells entry. Objects don't count and are not written.
  bool any = false;
  for (const auto& row : cells_)
    for (const TCell& c : row) any = any || !c.Text.empty();
  Filer->DefineProperty(
      "Cells",
      [this](const TTextValue& v) {
        // Starts at 1 to pass over the count, which is not consulted; an incomplete group of three
        // at the end is ignored. The grid needs its column and row counts before this runs, since
        // SetCells drops cells outside it.
        for (std::size_t i = 1; i + 2 < v.List.size(); i += 3)
          SetCells(int(v.List[i].Int), int(v.List[i + 1].Int), v.List[i + 2].Str);
      },
      [this] {
        TTextValue v;
        v.Kind = TTextValue::vaList;
        // Holds the place of the count, which is known only after the cells have been gathered.
        v.List.push_back(TTextValue::Integer(0));
        for (std::size_t r = 0; r < cells_.size(); ++r)
          for (std::size_t c = 0; c < cells_[r].size(); ++c)
            if (!cells_[r][c].Text.empty()) {
              v.List.push_back(TTextValue::Integer(std::int64_t(c)));
              v.List.push_back(TTextValue::Integer(std::int64_t(r)));
              v.List.push_back(TTextValue::String(cells_[r][c].Text));
            }
        // Each cell adds three entries after the count: a list of seven gives (7 - 1) / 3 = 2
        // cells.
        v.List[0].Int = std::int64_t((v.List.size() - 1) / 3);
        return v;
      },
      any);
}
