// TChart: a control that draws its series against a left and a bottom axis,
// with a title, a foot and a legend. PaintOnCanvas draws the same picture on
// any canvas (a bitmap, a printer). Series are the chart's children in the
// stored form text.
#pragma once

#include <memory>
#include <vector>

#include "platform/chart/chart_parts.h"
#include "platform/gui/win_control.h"

class TBasicChartSeries;
class TBasicChartToolset;
class TChart;

class TChartSeriesList : public TPersistent {
  VELKO_CLASS_DECLARE(TChartSeriesList)
 public:
  explicit TChartSeriesList(TChart*) {}
  ~TChartSeriesList() override;
  int Count() const { return int(list_.size()); }
  TBasicChartSeries* Items(int AIndex) const;
  // Frees every series it holds.
  void Clear();

 private:
  friend class TChart;
  std::vector<TBasicChartSeries*> list_;
};

// Walks a chart's series: MoveNext, then Current.
class TBasicChartSeriesEnumerator : public TObject {
  VELKO_CLASS_DECLARE(TBasicChartSeriesEnumerator)
 public:
  explicit TBasicChartSeriesEnumerator(TChartSeriesList* AList) : list_(AList) {}
  TBasicChartSeries* GetCurrent() const { return list_->Items(index_); }
  bool MoveNext() { return ++index_ < list_->Count(); }

 private:
  TChartSeriesList* list_;
  int index_ = -1;
};

// The graph values the chart shows, when they are fixed rather than taken
// from the series.
class TChartExtent : public TPersistent {
  VELKO_CLASS_DECLARE(TChartExtent)
 public:
  explicit TChartExtent(TChart*) {}
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
  bool UseXMin = false, UseXMax = false, UseYMin = false, UseYMax = false;
};

class TChart : public TCustomControl {
  VELKO_CLASS_DECLARE(TChart)
 public:
  explicit TChart(TComponent* AOwner);
  ~TChart() override;

  TChartTitle* Title() const { return title_.get(); }
  void SetTitle(TChartTitle* Value);
  TChartTitle* Foot() const { return foot_.get(); }
  void SetFoot(TChartTitle* Value);
  TChartLegend* Legend() const { return legend_.get(); }
  void SetLegend(TChartLegend* Value);
  TChartAxis* LeftAxis() const { return leftAxis_.get(); }
  void SetLeftAxis(TChartAxis* Value);
  TChartAxis* BottomAxis() const { return bottomAxis_.get(); }
  void SetBottomAxis(TChartAxis* Value);
  TChartMargins* Margins() const { return margins_.get(); }
  void SetMargins(TChartMargins* Value);
  TChartExtent* Extent() const { return extent_.get(); }
  void SetExtent(TChartExtent* Value);
  TChartSeriesList* Series() const { return series_.get(); }
  TBasicChartToolset* Toolset() const { return toolset_; }
  void SetToolset(TBasicChartToolset* Value);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor Value);
  bool Frame = true;

  void AddSeries(TBasicChartSeries* ASeries);
  // Takes the series out of the chart; the series stays. A series the chart
  // does not hold is left alone.
  void DeleteSeries(TBasicChartSeries* ASeries);
  void RemoveSeries(TBasicChartSeries* ASeries) { DeleteSeries(ASeries); }
  // Frees every series.
  void ClearSeries() { series_->Clear(); }
  int SeriesCount() const { return series_->Count(); }
  // Moves a series of the chart to another place in the drawing order.
  void SetSeriesIndex(TBasicChartSeries* ASeries, int AIndex);

  // While the count is above 0 changes do not repaint the control.
  void DisableRedrawing() { ++noRedrawCount_; }
  void EnableRedrawing() { --noRedrawCount_; }
  int NoRedrawCount() const { return noRedrawCount_; }
  // Works out the graph values shown from the series and the fixed extent.
  void Prepare();
  double XGraphMin() const { return xMin_; }
  double XGraphMax() const { return xMax_; }
  double YGraphMin() const { return yMin_; }
  double YGraphMax() const { return yMax_; }
  // Draws the whole chart into ARect of ACanvas, as given.
  void PaintOnCanvas(TCanvas* ACanvas, const TRect& ARect);
  // A part or series changed: repaint unless redrawing is off.
  void StyleChanged();

  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void Paint() override;

 private:
  friend class TBasicChartSeries;
  void forgetSeries(TBasicChartSeries* ASeries);
  std::unique_ptr<TChartTitle> title_, foot_;
  std::unique_ptr<TChartLegend> legend_;
  std::unique_ptr<TChartAxis> leftAxis_, bottomAxis_;
  std::unique_ptr<TChartMargins> margins_;
  std::unique_ptr<TChartExtent> extent_;
  std::unique_ptr<TChartSeriesList> series_;
  TBasicChartToolset* toolset_ = nullptr;
  TColor backColor_ = 0xFFFFFF;  // clWhite
  int noRedrawCount_ = 0;
  double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
};
