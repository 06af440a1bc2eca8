/*
 * Builds three forms, each filled in its constructor from the chart, source or series it is given.
 * The point grid works on a copy: cells are split from the source's stored lines and go back only
 * through Apply, which EditChartDataPoints calls after OK. The series list works on the live
 * chart, so an add, delete or move changes the chart first and then rebuilds the list, whose line
 * numbers must equal the series indexes. The axis list carries an index as text, with
 * ChartAxisIndexOf reading back what ChartAxisIndexValues wrote.
 */
#include "platform/chart/chart_editors.h"

#include <cstdlib>
#include <memory>

#include "platform/chart/chart.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_source.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/gui/button.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/string_grid.h"

namespace {

// The OK and Cancel buttons along the bottom of a dialog.
void addOkCancelBar(TForm* Dialog) {
  auto* bar = new TPanel(Dialog);
  bar->SetParent(Dialog);
  bar->SetAlign(alBottom);
  bar->SetHeight(34);
  const struct {
    const char* Caption;
    TModalResult Result;
  } buttons[] = {{"OK", mrOk}, {"Cancel", mrCancel}};
  int left = 4;
  for (const auto& b : buttons) {
    auto* button = new TButton(Dialog);
    button->SetParent(bar);
    // Buttons are 75 wide and start 80 apart, so they stand at 4 and 84 with a gap of 5.
    button->SetBounds(left, 4, 75, 25);
    button->SetCaption(b.Caption);
    button->ModalResult = b.Result;
    button->SetCancel(b.Result == mrCancel);  // Escape is Cancel
    left += 80;
  }
}

}  // namespace

VELKO_CLASS_DEFINE(TChartDataPointsEditor, TForm, nullptr)
VELKO_CLASS_DEFINE(TChartSeriesEditor, TForm, nullptr)
VELKO_CLASS_DEFINE(TChartAxisIndexEditor, TForm, nullptr)

TChartDataPointsEditor::TChartDataPointsEditor(TListChartSource* ASource)
    : TForm(nullptr), source_(ASource), grid_(new TStringGrid(this)) {
  SetCaption("DataPoints");
  SetBounds(0, 0, 480, 320);
  addOkCancelBar(this);

  grid_->SetParent(this);
  grid_->SetAlign(alClient);
  grid_->SetOptions(grid_->Options() + TGridOptions{goEditing});
  const int yCount = source_->YCount();
  // The four extra columns are the row number, X, Color and Text. With two Y values there are 6:
  // number 0, X 1, Y 2 and 3, Color 4, Text 5.
  grid_->SetColCount(yCount + 4);
  grid_->SetFixedCols(1);
  grid_->SetFixedRows(1);
  grid_->SetCells(1, 0, "X");
  for (int k = 0; k < yCount; ++k) grid_->SetCells(2 + k, 0, k == 0 ? "Y" : "Y" + std::to_string(k + 1));
  grid_->SetCells(yCount + 2, 0, "Color");
  grid_->SetCells(yCount + 3, 0, "Text");
  // The lines of the stored form hold the same fields in the same order.
  TStrings* lines = source_->DataPoints();
  // One row more for the headings and one left empty for a new point, so 3 points give 5 rows.
  grid_->SetRowCount(lines->Count() + 2);
  for (int row = 0; row < lines->Count(); ++row) {
    grid_->SetCells(0, row + 1, std::to_string(row));
    const std::string line = lines->Get(row);
    std::size_t start = 0;
    for (int col = 1; col < grid_->ColCount(); ++col) {
      // The last column takes the rest of the line unsplit, so a text may itself hold a bar: with
      // one Y, "1|2|?|a|b" gives the text "a|b".
      const std::size_t bar = col + 1 < grid_->ColCount() ? line.find('|', start) : std::string::npos;
      grid_->SetCells(col, row + 1, line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      // A line with too few fields ends here and its remaining cells are not set.
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
}

// Joins each row back into a stored line, the reverse of the constructor's split. Row 0 and column
// 0 are headings and row numbers and are not read.
void TChartDataPointsEditor::Apply() {
  TStringList lines;
  for (int row = 1; row < grid_->RowCount(); ++row) {
    std::string line;
    bool empty = true;
    for (int col = 1; col < grid_->ColCount(); ++col) {
      std::string cell = grid_->Cells(col, row);
      // Tested before the "?" below is filled in; otherwise the spare row would count as a point.
      if (!cell.empty()) empty = false;
      // Color is the column before the last. X 1, Y 2, no color and text "a" become "1|2|?|a".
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
  // The grid still holds the edited cells after the dialog closes, so the editor must live until
  // Apply is done.
  editor->Apply();
  return true;
}

TChartSeriesEditor::TChartSeriesEditor(TChart* AChart) : TForm(nullptr), chart_(AChart), list_(new TListBox(this)) {
  SetCaption("Edit series");
  SetBounds(0, 0, 360, 300);
  auto* bar = new TPanel(this);
  bar->SetParent(this);
  bar->SetAlign(alRight);
  bar->SetWidth(96);
  const struct {
    const char* Caption;
    TNotifyEvent Click;
  } buttons[] = {
      {"Line", TNotifyEvent::Of<&TChartSeriesEditor::addLine>(this)},
      {"Bar", TNotifyEvent::Of<&TChartSeriesEditor::addBar>(this)},
      {"Area", TNotifyEvent::Of<&TChartSeriesEditor::addArea>(this)},
      {"Pie", TNotifyEvent::Of<&TChartSeriesEditor::addPie>(this)},
      {"Delete", TNotifyEvent::Of<&TChartSeriesEditor::deleteClicked>(this)},
      {"Up", TNotifyEvent::Of<&TChartSeriesEditor::upClicked>(this)},
      {"Down", TNotifyEvent::Of<&TChartSeriesEditor::downClicked>(this)},
  };
  int top = 4;
  for (const auto& b : buttons) {
    auto* button = new TButton(this);
    button->SetParent(bar);
    button->SetBounds(8, top, 80, 25);
    button->SetCaption(b.Caption);
    button->OnClick = b.Click;
    top += 30;
  }
  list_->SetParent(this);
  list_->SetAlign(alClient);
  refresh();
}

// Rebuilding the lines loses the selection, so callers that want one set it afterwards. A series
// without a title, or of a class that has none, is listed by its name.
void TChartSeriesEditor::refresh() {
  TStrings* items = list_->Items();
  items->Clear();
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    TBasicChartSeries* s = chart_->Series()->Items(i);
    auto* titled = dynamic_cast<TCustomChartSeries*>(s);
    const std::string title = titled && !titled->Title().empty() ? titled->Title() : s->Name();
    items->Add(title + " (" + s->ClassType()->name + ")");
  }
}

// Counts up from 1 until the owner has no component of that name. The class name loses its first
// letter: chart "Chart1" and TLineSeries give "Chart1LineSeries1". Without an owner there is
// nothing to clash with and 1 is taken.
std::string TChartSeriesEditor::newName(TClass ASeriesClass) const {
  TComponent* owner = chart_->Owner();
  const std::string base = chart_->Name() + std::string(ASeriesClass->name).substr(1);
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!owner || !owner->FindComponent(name)) return name;
  }
}

TBasicChartSeries* TChartSeriesEditor::AddSeries(TClass ASeriesClass) {
  // A class published without a way to create it yields null, and the chart is left as it was.
  auto create = PublishedOf(ASeriesClass).CreateComponent;
  if (!create) return nullptr;
  auto* series = dynamic_cast<TBasicChartSeries*>(create(chart_->Owner()));
  if (!series) return nullptr;
  // Named before the list is rebuilt, since refresh shows the name of an untitled series.
  series->SetName(newName(ASeriesClass));
  chart_->AddSeries(series);
  refresh();
  list_->SetItemIndex(chart_->SeriesCount() - 1);
  return series;
}

void TChartSeriesEditor::addLine(TObject*) { AddSeries(TLineSeries::StaticClass()); }
void TChartSeriesEditor::addBar(TObject*) { AddSeries(TBarSeries::StaticClass()); }
void TChartSeriesEditor::addArea(TObject*) { AddSeries(TAreaSeries::StaticClass()); }
void TChartSeriesEditor::addPie(TObject*) { AddSeries(TPieSeries::StaticClass()); }

void TChartSeriesEditor::DeleteSelected() {
  const int index = list_->ItemIndex();
  if (index < 0 || index >= chart_->SeriesCount()) return;
  delete chart_->Series()->Items(index);  // a series leaves its chart as it goes
  refresh();
  // The selection stays on the same line, now the next series. Deleting the last of 3 selects
  // index 1, and deleting the only one gives -1, no selection.
  list_->SetItemIndex(std::min(index, chart_->SeriesCount() - 1));
}

void TChartSeriesEditor::MoveSelected(int ADelta) {
  const int index = list_->ItemIndex();
  const int target = index + ADelta;
  // Without a selection, or at either end of the list, nothing moves: with 3 series, index 2 and
  // delta 1 give target 3, which is refused.
  if (index < 0 || index >= chart_->SeriesCount() || target < 0 || target >= chart_->SeriesCount()) return;
  chart_->SetSeriesIndex(chart_->Series()->Items(index), target);
  refresh();
  // The selection follows the series, so repeated clicks keep moving the same one.
  list_->SetItemIndex(target);
}

void EditChartSeries(TChart* AChart) {
  auto editor = std::make_unique<TChartSeriesEditor>(AChart);
  editor->ShowModal();
}

// A null series, or one outside a chart, gets only the default entry. Index N always stands on
// line N + 1, which TChartAxisIndexEditor relies on.
std::vector<std::string> ChartAxisIndexValues(const TBasicChartSeries* ASeries) {
  std::vector<std::string> values{"-1 (default)"};
  const TChart* chart = ASeries ? ASeries->ParentChart() : nullptr;
  if (!chart) return values;
  // The chart's axes in their index order.
  const struct {
    const char* Name;
    const TChartAxis* Axis;
  } axes[] = {{"Left", chart->LeftAxis()}, {"Bottom", chart->BottomAxis()}};
  for (const auto& [name, axis] : axes) {
    // The default entry is already in the list, so size less one numbers the axes from 0: "0 -
    // Left", then "1 - Bottom".
    std::string value = std::to_string(values.size() - 1) + " - " + name;
    if (!axis->Title()->Caption.empty()) value += " (" + axis->Title()->Caption + ")";
    values.push_back(value);
  }
  return values;
}

int ChartAxisIndexOf(const std::string& AValue) {
  const char* text = AValue.c_str();
  char* end = nullptr;
  const long index = std::strtol(text, &end, 10);
  // strtol stops at the first character that is no part of the number, so "1 - Bottom" gives 1 and
  // "-1 (default)" gives -1. An end still at the start means no number was read.
  return end == text ? -1 : static_cast<int>(index);
}

TChartAxisIndexEditor::TChartAxisIndexEditor(const TBasicChartSeries* ASeries, int AIndex)
    : TForm(nullptr), list_(new TListBox(this)) {
  SetCaption("Axis index");
  SetBounds(0, 0, 240, 200);
  addOkCancelBar(this);
  list_->SetParent(this);
  list_->SetAlign(alClient);
  // A double click closes the dialog with mrOk, like the OK button.
  list_->OnDblClick = TNotifyEvent::Of<&TChartAxisIndexEditor::chosen>(this);
  const std::vector<std::string> values = ChartAxisIndexValues(ASeries);
  for (const std::string& value : values) list_->Items()->Add(value);
  // An index naming no axis selects nothing.
  list_->SetItemIndex(AIndex >= -1 && AIndex + 1 < static_cast<int>(values.size()) ? AIndex + 1 : -1);
}

// No selection also gives -1, the same as the default entry; a caller that must tell them apart
// checks ItemIndex first.
int TChartAxisIndexEditor::Selected() const {
  const int line = list_->ItemIndex();
  return line < 0 ? -1 : ChartAxisIndexOf(list_->Items()->Get(line));
}

bool EditChartAxisIndex(const TBasicChartSeries* ASeries, int& AIndex) {
  auto editor = std::make_unique<TChartAxisIndexEditor>(ASeries, AIndex);
  // OK with no line selected counts as a cancel, so an index that names no axis is not silently
  // turned into -1.
  if (editor->ShowModal() != mrOk || editor->List()->ItemIndex() < 0) return false;
  AIndex = editor->Selected();
  return true;
}
