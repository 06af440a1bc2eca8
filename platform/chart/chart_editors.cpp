#include "platform/chart/chart_editors.h"

#include <memory>

#include "platform/chart/chart_source.h"
#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/panel.h"
#include "platform/gui/string_grid.h"

VELKO_CLASS_DEFINE(TChartDataPointsEditor, TForm, nullptr)

TChartDataPointsEditor::TChartDataPointsEditor(TListChartSource* ASource)
    : TForm(nullptr), source_(ASource), grid_(new TStringGrid(this)) {
  SetCaption("DataPoints");
  SetBounds(0, 0, 480, 320);
  auto* bar = new TPanel(this);
  bar->SetParent(this);
  bar->SetAlign(alBottom);
  bar->SetHeight(34);
  const struct {
    const char* Caption;
    TModalResult Result;
  } buttons[] = {{"OK", mrOk}, {"Cancel", mrCancel}};
  int left = 4;
  for (const auto& b : buttons) {
    auto* button = new TButton(this);
    button->SetParent(bar);
    button->SetBounds(left, 4, 75, 25);
    button->SetCaption(b.Caption);
    button->ModalResult = b.Result;
    left += 80;
  }

  grid_->SetParent(this);
  grid_->SetAlign(alClient);
  grid_->SetOptions(grid_->Options() + TGridOptions{goEditing});
  const int yCount = source_->YCount();
  grid_->SetColCount(yCount + 4);
  grid_->SetFixedCols(1);
  grid_->SetFixedRows(1);
  grid_->SetCells(1, 0, "X");
  for (int k = 0; k < yCount; ++k) grid_->SetCells(2 + k, 0, k == 0 ? "Y" : "Y" + std::to_string(k + 1));
  grid_->SetCells(yCount + 2, 0, "Color");
  grid_->SetCells(yCount + 3, 0, "Text");
  // The lines of the stored form hold the same fields in the same order.
  TStrings* lines = source_->DataPoints();
  grid_->SetRowCount(lines->Count() + 2);
  for (int row = 0; row < lines->Count(); ++row) {
    grid_->SetCells(0, row + 1, std::to_string(row));
    const std::string line = lines->Get(row);
    std::size_t start = 0;
    for (int col = 1; col < grid_->ColCount(); ++col) {
      const std::size_t bar = col + 1 < grid_->ColCount() ? line.find('|', start) : std::string::npos;
      grid_->SetCells(col, row + 1, line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
}

void TChartDataPointsEditor::Apply() {
  TStringList lines;
  for (int row = 1; row < grid_->RowCount(); ++row) {
    std::string line;
    bool empty = true;
    for (int col = 1; col < grid_->ColCount(); ++col) {
      std::string cell = grid_->Cells(col, row);
      if (!cell.empty()) empty = false;
      if (col == grid_->ColCount() - 2 && cell.empty()) cell = "?";
      line += (col > 1 ? "|" : "") + cell;
    }
    if (!empty) lines.Add(line);
  }
  source_->SetDataPoints(&lines);
}

bool EditChartDataPoints(TListChartSource* ASource) {
  auto editor = std::make_unique<TChartDataPointsEditor>(ASource);
  if (editor->ShowModal() != mrOk) return false;
  editor->Apply();
  return true;
}
