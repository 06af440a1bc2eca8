// The series of a chart. Every series draws into the graph rectangle that its
// chart lays out, through a TChartDrawContext that maps graph values to
// pixels. TChartSeries and its descendants draw the points of a chart source:
// their own list source unless another source is assigned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/chart/chart_source.h"
#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/geometry.h"

class TBrush;
class TCanvas;
class TChart;
class TChartAxis;
class TChartMarks;
class TChartStyles;
class TPen;

// Where a series draws: the canvas, the graph rectangle and the graph values
// at its edges, and the plot around the graph (inside the chart's frame) that
// lines across the whole chart reach.
struct TChartDrawContext {
  TCanvas* Canvas = nullptr;
  TRect Graph;
  TRect Plot;
  double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
  bool XInverted = false, YInverted = false;
  int XImage(double AX) const;
  int YImage(double AY) const;
};

// One line of the legend: a colour box and a text.
struct TLegendItem {
  TColor Color;
  std::string Text;
};

class TBasicChartSeries : public TComponent {
  VELKO_CLASS_DECLARE(TBasicChartSeries)
 public:
  explicit TBasicChartSeries(TComponent* AOwner);
  ~TBasicChartSeries() override;
  TChart* ParentChart() const { return chart_; }
  bool Active() const { return active_; }
  void SetActive(bool Value);
  // The graph values the series covers (axis values through the axes' transformations).
  virtual TDoubleRect GraphExtent() { return {}; }
  virtual void Draw(const TChartDrawContext&) {}
  virtual void LegendItems(std::vector<TLegendItem>&) {}
  // How far, in pixels, the series draws past the image of its extent (its
  // pointers, a wide line), which the chart keeps clear of its frame.
  virtual int ImageOverhang() const { return 0; }
  // Drawn in the graph as a whole rather than against the axes (a pie).
  virtual bool IgnoresAxes() const { return false; }

  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return chart_ != nullptr; }

 protected:
  friend class TChart;
  void UpdateParentChart();
  TChartAxis* HorizAxis() const;
  TChartAxis* VertAxis() const;

 private:
  TChart* chart_ = nullptr;
  bool active_ = true;
};

class TCustomChartSeries : public TBasicChartSeries {
  VELKO_CLASS_DECLARE(TCustomChartSeries)
 public:
  explicit TCustomChartSeries(TComponent* AOwner);
  std::string Title() const { return title_; }
  void SetTitle(const std::string& Value);
  bool ShowInLegend = true;
  // -1: the chart's bottom (left) axis.
  int AxisIndexX = -1;
  int AxisIndexY = -1;

 private:
  std::string title_;
};

class TChartSeries : public TCustomChartSeries, public TChartSourceListener {
  VELKO_CLASS_DECLARE(TChartSeries)
 public:
  explicit TChartSeries(TComponent* AOwner);
  ~TChartSeries() override;

  // The source the series draws: the one assigned, else its own list.
  TCustomChartSource* Source() const;
  void SetSource(TCustomChartSource* Value);
  // The source assigned from outside; nullptr while the series draws its own.
  TCustomChartSource* AssignedSource() const { return source_; }
  // The source it draws as a list source; raises EEditableSourceRequired for any other kind.
  TListChartSource* ListSource() const;
  TChartMarks* Marks() const { return marks_.get(); }
  void SetMarks(TChartMarks* Value);
  TChartStyles* Styles() const { return styles_; }
  void SetStyles(TChartStyles* Value);
  virtual TColor SeriesColor() const { return seriesColor_; }
  virtual void SetSeriesColor(TColor Value);

  // Adding after the last point: its X plus 1 (1 on an empty source).
  int Add(double AValue, const std::string& AXLabel = "", TColor AColor = clTAColor);
  int AddNull(const std::string& ALabel = "", TColor AColor = clTAColor);
  int AddX(double AX, const std::string& ALabel = "", TColor AColor = clTAColor);
  int AddXY(double AX, double AY, const std::string& ALabel = "", TColor AColor = clTAColor);
  void Clear() { ListSource()->Clear(); }
  int Count() const { return Source()->Count(); }
  void Delete(int AIndex) { ListSource()->Delete(AIndex); }
  bool IsEmpty() const { return Count() == 0; }
  int LastValueIndex() const { return Count() - 1; }
  double MaxXValue() const { return Source()->Extent().XMax; }
  double MinXValue() const { return Source()->Extent().XMin; }
  double MaxYValue() const { return Source()->Extent().YMax; }
  double MinYValue() const { return Source()->Extent().YMin; }
  void SetText(int AIndex, const std::string& AValue) { ListSource()->SetText(AIndex, AValue); }
  double XValue(int AIndex) const;
  void SetXValue(int AIndex, double AValue) { ListSource()->SetXValue(AIndex, AValue); }
  double YValue(int AIndex) const;
  void SetYValue(int AIndex, double AValue) { ListSource()->SetYValue(AIndex, AValue); }
  // The mark text of point AIndex by AFormat (the marks' format when empty).
  std::string FormattedMark(int AIndex, const std::string& AFormat = "", int AYIndex = 0) const;

  TDoubleRect GraphExtent() override;
  void LegendItems(std::vector<TLegendItem>& Items) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void SourceChanged() override;
  void SourceDestroyed(TCustomChartSource* ASource) override;
  // The colour of point AIndex: its own, else the style's, else the series'.
  TColor PointColor(int AIndex, int AYIndex = 0) const;
  // Point AIndex (Y number AYIndex) in pixels; false when it has no place.
  bool PointImage(const TChartDrawContext& Ctx, int AIndex, int AYIndex, TPoint& Out) const;
  double GraphX(double AX) const;
  double GraphY(double AY) const;
  void DrawMarks(const TChartDrawContext& Ctx);

 private:
  std::unique_ptr<TListChartSource> builtinSource_;
  TCustomChartSource* source_ = nullptr;
  std::unique_ptr<TChartMarks> marks_;
  TChartStyles* styles_ = nullptr;
  TColor seriesColor_ = 0xFF0000;  // clBlue
};

enum TSeriesPointerStyle { psNone, psRectangle, psCircle, psCross, psDiagCross, psStar, psLowBracket, psHighBracket };
extern const TTypeInfo TI_TSeriesPointerStyle;

class TSeriesPointer : public TPersistent {
  VELKO_CLASS_DECLARE(TSeriesPointer)
 public:
  TSeriesPointer();
  bool Visible = false;
  TSeriesPointerStyle Style = psRectangle;
  int HorizSize = 4;
  int VertSize = 4;
  void DrawAt(TCanvas* Canvas, TPoint P, TColor Color) const;
};

class TBasicPointSeries : public TChartSeries {
  VELKO_CLASS_DECLARE(TBasicPointSeries)
 public:
  explicit TBasicPointSeries(TComponent* AOwner);
  ~TBasicPointSeries() override;
  TSeriesPointer* Pointer() const { return pointer_.get(); }
  void SetPointer(TSeriesPointer* Value);
  int ImageOverhang() const override;

 protected:
  void DrawPointers(const TChartDrawContext& Ctx);
  // The extent with room beyond the first and last X for items drawn
  // AFraction of the smallest gap between Xs to each side of their X.
  TDoubleRect WidenedByItems(TDoubleRect AExtent, double AFraction);

 private:
  std::unique_ptr<TSeriesPointer> pointer_;
};

// Points joined by lines; a NaN point breaks the line.
class TLineSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TLineSeries)
 public:
  explicit TLineSeries(TComponent* AOwner);
  ~TLineSeries() override;
  TPen* LinePen() const { return linePen_.get(); }
  void SetLinePen(TPen* Value);
  TColor SeriesColor() const override;
  void SetSeriesColor(TColor Value) override;
  bool ShowLines = true;
  void Draw(const TChartDrawContext& Ctx) override;
  int ImageOverhang() const override;

 private:
  std::unique_ptr<TPen> linePen_;
};

// Each point a vertical bar from 0 (stacked Ys on top of each other).
class TBarSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TBarSeries)
 public:
  explicit TBarSeries(TComponent* AOwner);
  ~TBarSeries() override;
  TBrush* BarBrush() const { return barBrush_.get(); }
  void SetBarBrush(TBrush* Value);
  TColor SeriesColor() const override;
  void SetSeriesColor(TColor Value) override;
  int BarWidthPercent = 70;
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;

 private:
  std::unique_ptr<TBrush> barBrush_;
};

// The area between the line through the points and 0, filled.
class TAreaSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TAreaSeries)
 public:
  explicit TAreaSeries(TComponent* AOwner);
  ~TAreaSeries() override;
  TBrush* AreaBrush() const { return areaBrush_.get(); }
  void SetAreaBrush(TBrush* Value);
  TColor SeriesColor() const override;
  void SetSeriesColor(TColor Value) override;
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;

 private:
  std::unique_ptr<TBrush> areaBrush_;
};

// The Ys as slices of a disc in the middle of the graph, in their colours.
class TPieSeries : public TChartSeries {
  VELKO_CLASS_DECLARE(TPieSeries)
 public:
  explicit TPieSeries(TComponent* AOwner);
  void Draw(const TChartDrawContext& Ctx) override;
  void LegendItems(std::vector<TLegendItem>& Items) override;
  bool IgnoresAxes() const override { return true; }
  TDoubleRect GraphExtent() override { return {}; }
  // The colour of slice AIndex when the point has none of its own.
  static TColor SliceColor(int AIndex);
};

// A circle at each point; the second Y is its radius in graph units.
class TBubbleSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TBubbleSeries)
 public:
  explicit TBubbleSeries(TComponent* AOwner);
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;
};

// Five Ys a point: the lower whisker, the lower quartile, the median, the upper
// quartile and the upper whisker.
class TBoxAndWhiskerSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TBoxAndWhiskerSeries)
 public:
  explicit TBoxAndWhiskerSeries(TComponent* AOwner);
  int BoxWidth = 50;
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;
};

// Four Ys a point: open, high, low and close; a vertical line from low to high
// with ticks at open (left) and close (right).
class TOpenHighLowCloseSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TOpenHighLowCloseSeries)
 public:
  explicit TOpenHighLowCloseSeries(TComponent* AOwner);
  int TickWidth = 50;
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;
};

// X is an angle in radians, Y the distance from the origin.
class TPolarSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TPolarSeries)
 public:
  explicit TPolarSeries(TComponent* AOwner);
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override;
  bool CloseCircle = false;
};

// Steps: from each point horizontally to the next X, then vertically.
class TManhattanSeries : public TBasicPointSeries {
  VELKO_CLASS_DECLARE(TManhattanSeries)
 public:
  explicit TManhattanSeries(TComponent* AOwner);
  void Draw(const TChartDrawContext& Ctx) override;
};

enum TLineStyle { lsVertical, lsHorizontal };
extern const TTypeInfo TI_TLineStyle;

// One line across the whole plot at Position.
class TConstantLine : public TChartSeries {
  VELKO_CLASS_DECLARE(TConstantLine)
 public:
  explicit TConstantLine(TComponent* AOwner);
  ~TConstantLine() override;
  double Position() const { return position_; }
  void SetPosition(double Value);
  TLineStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(TLineStyle Value);
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* Value);
  TColor SeriesColor() const override;
  void SetSeriesColor(TColor Value) override;
  void Draw(const TChartDrawContext& Ctx) override;
  TDoubleRect GraphExtent() override { return {}; }

 private:
  double position_ = 0;
  TLineStyle lineStyle_ = lsHorizontal;
  std::unique_ptr<TPen> pen_;
};

extern const TTypeInfo TI_TSeriesDrawEvent;
using TSeriesDrawEvent = TEvent<&TI_TSeriesDrawEvent, void(TObject* ACanvas, const TRect& ARect)>;

// Drawn by its OnDraw event, with the graph rectangle.
class TUserDrawnSeries : public TCustomChartSeries {
  VELKO_CLASS_DECLARE(TUserDrawnSeries)
 public:
  explicit TUserDrawnSeries(TComponent* AOwner);
  TSeriesDrawEvent OnDraw;
  void Draw(const TChartDrawContext& Ctx) override;
};
