// The editors the designer offers for charts: a chart's series in a list (add,
// delete, reorder), a list source's points in a grid, a series' axis index
// from its chart's axes. Shown modally by EditChartSeries,
// EditChartDataPoints and EditChartAxisIndex; the forms can also be driven
// without showing them.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/form.h"

class TBasicChartSeries;
class TChart;
class TListBox;
class TListChartSource;
class TStringGrid;

class TChartDataPointsEditor : public TForm {
  VELKO_CLASS_DECLARE(TChartDataPointsEditor)
 public:
  // One row a point, columns X, each Y, Color ("?" or empty for the series'
  // own, else a number such as $0000FF) and Text; one empty row to add to.
  explicit TChartDataPointsEditor(TListChartSource* ASource);
  TStringGrid* Grid() const { return grid_; }
  // Replaces the source's points by the grid's rows; rows left wholly empty are skipped.
  void Apply();

 private:
  TListChartSource* source_;
  TStringGrid* grid_;
};

// Shows the editor; the points change only when it is closed with OK.
bool EditChartDataPoints(TListChartSource* ASource);

class TChartSeriesEditor : public TForm {
  VELKO_CLASS_DECLARE(TChartSeriesEditor)
 public:
  explicit TChartSeriesEditor(TChart* AChart);
  TListBox* List() const { return list_; }
  // A new series of class ASeriesClass, owned by the chart's owner and named
  // after the chart and the class; it becomes the selected one.
  TBasicChartSeries* AddSeries(TClass ASeriesClass);
  // The selected series: freed, or moved one place up or down.
  void DeleteSelected();
  void MoveSelected(int ADelta);

 private:
  void refresh();
  std::string newName(TClass ASeriesClass) const;
  void addLine(TObject*);
  void addBar(TObject*);
  void addArea(TObject*);
  void addPie(TObject*);
  void deleteClicked(TObject*) { DeleteSelected(); }
  void upClicked(TObject*) { MoveSelected(-1); }
  void downClicked(TObject*) { MoveSelected(1); }
  TChart* chart_;
  TListBox* list_;
};

// Shows the series editor; its changes take effect at once.
void EditChartSeries(TChart* AChart);

// The values offered for a series' AxisIndexX or AxisIndexY: "-1 (default)",
// then "N - " and the name of each axis of its chart, with its title when it has one.
std::vector<std::string> ChartAxisIndexValues(const TBasicChartSeries* ASeries);
// The index a value of that list (or a plain number) stands for; -1 for text
// that starts with no number.
int ChartAxisIndexOf(const std::string& AValue);

class TChartAxisIndexEditor : public TForm {
  VELKO_CLASS_DECLARE(TChartAxisIndexEditor)
 public:
  TChartAxisIndexEditor(const TBasicChartSeries* ASeries, int AIndex);
  TListBox* List() const { return list_; }
  // The axis index of the selected line.
  int Selected() const;

 private:
  void chosen(TObject*) { SetModalResult(mrOk); }
  TListBox* list_;
};

// Shows the axis list for AIndex (AxisIndexX or AxisIndexY of ASeries); it
// changes only when the editor is closed with OK.
bool EditChartAxisIndex(const TBasicChartSeries* ASeries, int& AIndex);
