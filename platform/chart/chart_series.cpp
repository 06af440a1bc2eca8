/*
 * Turns the points of a chart source into drawings on a canvas, one class for each kind of chart,
 * and publishes their properties. A value passes through three spaces: GraphX and GraphY apply the
 * axis transform, GraphExtent gathers the transformed values into a range, and a draw context's
 * XImage and YImage map that range to pixels. Each Draw reads its points through Source(), which
 * is the assigned source or else the series' built-in list. The setters and the source's listener
 * calls end in UpdateParentChart, so a change reaches the chart that holds the series.
 */
#include "platform/chart/chart_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/chart/chart.h"
#include "platform/chart/chart_parts.h"
#include "platform/chart/chart_styles.h"
#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"

using namespace Published;

namespace {
// Stands for a missing coordinate: AddNull and AddX store it, and the drawing code tests for it to
// skip a point or end a line.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* pointerStyleNames[] = {"psNone",      "psRectangle", "psCircle",     "psCross",
                                             "psDiagCross", "psStar",      "psLowBracket", "psHighBracket"};
constexpr const char* lineStyleNames[] = {"lsVertical", "lsHorizontal"};
// The parameters of OnDraw, in the order in which TUserDrawnSeries::Draw passes them.
constexpr TParamInfo seriesDrawParams[] = {{0, "ACanvas", "TCanvas", &TI_ClassParameter},
                                           {pfConst, "ARect", "TRect", nullptr}};

// Image coordinates far outside the graph are clamped, so lines towards them
// keep their direction without overflowing; a value with no place goes far
// off to the left or top.
int clampImage(double V) { return std::isnan(V) ? -1000000 : int(std::lround(std::clamp(V, -1e6, 1e6))); }

// Where AValue lies between AMin and AMax, 0 at AMin and 1 at AMax (in halves,
// which cannot overflow); the middle when they are one value.
double spanFraction(double AValue, double AMin, double AMax) {
  const double half = HalfSpan(AMin, AMax);
  return half == 0 ? 0.5 : HalfSpan(AMin, AValue) / half;
}

// Sets style, colour and width together, because the canvas keeps its pen between drawing calls
// and a constant line or line series may have left another one there.
void setPen(TCanvas* C, TColor Color, int Width = 1) {
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(Color);
  C->Pen()->SetWidth(Width);
}

// Makes the brush solid again, which matters after DrawMarks has left it at bsClear. A caller that
// wants a pattern has to set the style after this call.
void setBrush(TCanvas* C, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
}

// Builds a polyline leaving out points that draw no pixel of their own: the
// points that fall in one pixel column, joined by 1-pixel lines, cover just
// the pixels between the column's lowest and highest point, so its first
// point, those two (in the order they came) and its last point draw the same.
class TColumnPath {
 public:
  explicit TColumnPath(std::vector<TPoint>& Out) : out_(Out) {}
  // Points must come in drawing order. A new X flushes the column held so far and starts the next;
  // the same X only updates the extremes. The strict comparisons keep the earliest point of equal
  // height, and lowAt_ and highAt_ remember when each extreme came.
  void Add(TPoint P) {
    if (count_ > 0 && P.X == first_.X) {
      if (P.Y < low_.Y) low_ = P, lowAt_ = count_;
      if (P.Y > high_.Y) high_ = P, highAt_ = count_;
      last_ = P;
      ++count_;
      return;
    }
    Flush();
    first_ = low_ = high_ = last_ = P;
    lowAt_ = highAt_ = 0;
    count_ = 1;
  }
  // Has to be called once more after the last Add, or the last column is lost. For Ys 5, 6, 9, 2,
  // 3, 7 in one column, the high point 9 came before the low point 2, so 5, 9, 2, 7 go out and 6
  // and 3 are left out.
  void Flush() {
    if (count_ == 0) return;
    push(first_);
    push(lowAt_ < highAt_ ? low_ : high_);
    push(lowAt_ < highAt_ ? high_ : low_);
    push(last_);
    count_ = 0;
  }

 private:
  void push(TPoint P) {
    // A column's first, lowest, highest and last point are often the same one, so repeats are
    // dropped here and a column of a single point gives one entry.
    if (out_.empty() || out_.back() != P) out_.push_back(P);
  }
  std::vector<TPoint>& out_;
  TPoint first_, low_, high_, last_;
  int lowAt_ = 0, highAt_ = 0, count_ = 0;
};

// Half the width of a bar or box: APercent of the smallest gap between the
// Xs of neighbouring points, in pixels.
int halfWidth(const TChartDrawContext& Ctx, const std::vector<int>& Xs, int APercent) {
  // Xs must be sorted, since just neighbours are compared. Equal Xs are passed over; otherwise two
  // points at one X would shrink the gap to 0.
  int gap = Ctx.Graph.Right - Ctx.Graph.Left;
  for (std::size_t i = 1; i < Xs.size(); ++i)
    if (Xs[i] != Xs[i - 1]) gap = std::min(gap, std::abs(Xs[i] - Xs[i - 1]));
  // A lone point has no neighbour to measure against, so it takes a quarter of the graph's width.
  // In a graph 400 pixels wide with 70 percent, that is a gap of 100 and a half width of 35.
  if (Xs.size() < 2) gap /= 4;
  // The divisor 200 is 100 for the percentage times 2 for the half: a gap of 40 at 70 percent
  // gives 14. The minimum of 1 keeps crowded bars visible.
  return std::max(1, gap * APercent / 200);
}
}  // namespace

constinit const TTypeInfo TI_TSeriesPointerStyle = EnumTypeInfo("TSeriesPointerStyle", pointerStyleNames);
constinit const TTypeInfo TI_TLineStyle = EnumTypeInfo("TLineStyle", lineStyleNames);
constinit const TTypeInfo TI_TSeriesDrawEvent = MethodTypeInfo("TSeriesDrawEvent", mkProcedure, seriesDrawParams);

// AX is a graph coordinate, after the axis transform. Right is exclusive, so XMax lands on Right -
// 1: with Left 0, Right 101 and a range of 0 to 10, the value 5 gives pixel 50.
int TChartDrawContext::XImage(double AX) const {
  double f = spanFraction(AX, XMin, XMax);
  if (XInverted) f = 1 - f;
  return clampImage(Graph.Left + f * (Graph.Right - 1 - Graph.Left));
}

// Pixel rows grow downwards, so the fraction is taken off the bottom: YMin lands on Bottom - 1 and
// YMax on Top, or the other way round when YInverted is set.
int TChartDrawContext::YImage(double AY) const {
  double f = spanFraction(AY, YMin, YMax);
  if (YInverted) f = 1 - f;
  return clampImage(Graph.Bottom - 1 - f * (Graph.Bottom - 1 - Graph.Top));
}

VELKO_CLASS_DEFINE(TBasicChartSeries, TComponent, nullptr)
VELKO_CLASS_DEFINE(TCustomChartSeries, TBasicChartSeries, nullptr)
VELKO_CLASS_DEFINE(TChartSeries, TCustomChartSeries, nullptr)
VELKO_CLASS_DEFINE(TSeriesPointer, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TBasicPointSeries, TChartSeries, nullptr)
VELKO_CLASS_DEFINE(TLineSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TBarSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TAreaSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TPieSeries, TChartSeries, nullptr)
VELKO_CLASS_DEFINE(TBubbleSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TBoxAndWhiskerSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TOpenHighLowCloseSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TPolarSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TManhattanSeries, TBasicPointSeries, nullptr)
VELKO_CLASS_DEFINE(TConstantLine, TChartSeries, nullptr)
VELKO_CLASS_DEFINE(TUserDrawnSeries, TCustomChartSeries, nullptr)

// The published entries of every series of points, listed among each class's own.
namespace {
// A template, so that the member pointers are taken on the class being published; each series
// class expands the group in its own list.
template <class S>
TPublishEntry chartSeriesEntries() {
  return Group({
      Property("Active", &TI_Boolean, &S::Active, &S::SetActive).Default(1),
      Field("AxisIndexX", &TI_LongInt, &S::AxisIndexX).Default(-1),
      Field("AxisIndexY", &TI_LongInt, &S::AxisIndexY).Default(-1),
      Property("Marks", ClassTypeInfo(TChartMarks::StaticClass()), &S::Marks, &S::SetMarks),
      Field("ShowInLegend", &TI_Boolean, &S::ShowInLegend).Default(1),
      Property("Source", ClassTypeInfo(TCustomChartSource::StaticClass()), &S::AssignedSource, &S::SetSource),
      Property("Styles", ClassTypeInfo(TChartStyles::StaticClass()), &S::Styles, &S::SetStyles),
      Property("Title", &TI_AnsiString, &S::Title, &S::SetTitle),
  });
}
template <class S>
TPublishEntry seriesColorEntry() {
  return Property("SeriesColor", &TI_TGraphicsColor, &S::SeriesColor, &S::SetSeriesColor);
}
template <class S>
TPublishEntry pointerEntry() {
  return Property("Pointer", ClassTypeInfo(TSeriesPointer::StaticClass()), &S::Pointer, &S::SetPointer);
}
}  // namespace

VELKO_PUBLISH(TBasicChartSeries) {
  P.List({Property("Active", &TI_Boolean, &TBasicChartSeries::Active, &TBasicChartSeries::SetActive).Default(1)});
}
VELKO_PUBLISH(TSeriesPointer) {
  using T = TSeriesPointer;
  P.List({Field("HorizSize", &TI_LongInt, &T::HorizSize).Default(4),
          Field("Style", &TI_TSeriesPointerStyle, &T::Style).Default(psRectangle),
          Field("VertSize", &TI_LongInt, &T::VertSize).Default(4),
          Field("Visible", &TI_Boolean, &T::Visible).Default(0)});
}
VELKO_PUBLISH(TLineSeries) {
  using S = TLineSeries;
  P.List({chartSeriesEntries<S>(),
          Property("LinePen", ClassTypeInfo(TPen::StaticClass()), &S::LinePen, &S::SetLinePen), pointerEntry<S>(),
          seriesColorEntry<S>(), Field("ShowLines", &TI_Boolean, &S::ShowLines).Default(1)});
}
VELKO_PUBLISH(TBarSeries) {
  using S = TBarSeries;
  P.List({chartSeriesEntries<S>(),
          Property("BarBrush", ClassTypeInfo(TBrush::StaticClass()), &S::BarBrush, &S::SetBarBrush),
          Field("BarWidthPercent", &TI_LongInt, &S::BarWidthPercent).Default(70), seriesColorEntry<S>()});
}
VELKO_PUBLISH(TAreaSeries) {
  using S = TAreaSeries;
  P.List({chartSeriesEntries<S>(),
          Property("AreaBrush", ClassTypeInfo(TBrush::StaticClass()), &S::AreaBrush, &S::SetAreaBrush),
          seriesColorEntry<S>()});
}
VELKO_PUBLISH(TPieSeries) { P.List({chartSeriesEntries<TPieSeries>()}); }
VELKO_PUBLISH(TBubbleSeries) {
  P.List({chartSeriesEntries<TBubbleSeries>(), pointerEntry<TBubbleSeries>(), seriesColorEntry<TBubbleSeries>()});
}
VELKO_PUBLISH(TBoxAndWhiskerSeries) {
  using S = TBoxAndWhiskerSeries;
  // BoxWidth is a percentage of the smallest gap between neighbouring points, as are
  // BarWidthPercent and TickWidth; none of them is in pixels.
  P.List({chartSeriesEntries<S>(), Field("BoxWidth", &TI_LongInt, &S::BoxWidth).Default(50), seriesColorEntry<S>()});
}
VELKO_PUBLISH(TOpenHighLowCloseSeries) {
  using S = TOpenHighLowCloseSeries;
  P.List({chartSeriesEntries<S>(), seriesColorEntry<S>(), Field("TickWidth", &TI_LongInt, &S::TickWidth).Default(50)});
}
VELKO_PUBLISH(TPolarSeries) {
  using S = TPolarSeries;
  P.List({chartSeriesEntries<S>(), Field("CloseCircle", &TI_Boolean, &S::CloseCircle).Default(0), pointerEntry<S>(),
          seriesColorEntry<S>()});
}
VELKO_PUBLISH(TManhattanSeries) {
  P.List({chartSeriesEntries<TManhattanSeries>(), seriesColorEntry<TManhattanSeries>()});
}
VELKO_PUBLISH(TConstantLine) {
  using S = TConstantLine;
  P.List({chartSeriesEntries<S>(), Property("LineStyle", &TI_TLineStyle, &S::LineStyle, &S::SetLineStyle).Default(1),
          Property("Pen", ClassTypeInfo(TPen::StaticClass()), &S::Pen, &S::SetPen),
          Property("Position", &TI_Double, &S::Position, &S::SetPosition), seriesColorEntry<S>()});
}
VELKO_PUBLISH(TUserDrawnSeries) {
  using S = TUserDrawnSeries;
  // Listed by hand rather than through chartSeriesEntries, because this class derives from
  // TCustomChartSeries and has no source, marks or styles to publish.
  P.List({Property("Active", &TI_Boolean, &S::Active, &S::SetActive).Default(1),
          Field("ShowInLegend", &TI_Boolean, &S::ShowInLegend).Default(1),
          Property("Title", &TI_AnsiString, &S::Title, &S::SetTitle), Event("OnDraw", &S::OnDraw)});
}

// ---------------------------------------------------------------------------

TBasicChartSeries::TBasicChartSeries(TComponent* AOwner) : TComponent(AOwner) {}

// The chart holds a pointer to the series, so it has to drop it before the series is gone.
TBasicChartSeries::~TBasicChartSeries() {
  if (chart_) chart_->forgetSeries(this);
}

void TBasicChartSeries::SetActive(bool Value) {
  active_ = Value;
  UpdateParentChart();
}

// A parent that is not a TChart is ignored, and so is null: passing null does not take the series
// out of its chart.
void TBasicChartSeries::SetParentComponent(TComponent* Value) {
  if (auto* chart = dynamic_cast<TChart*>(Value)) chart->AddSeries(this);
}

// Does nothing while the series belongs to no chart, so the setters can be called before it is
// added to one.
void TBasicChartSeries::UpdateParentChart() {
  if (chart_) chart_->StyleChanged();
}

// Null without a chart; GraphX and GraphY then pass values through untransformed.
TChartAxis* TBasicChartSeries::HorizAxis() const { return chart_ ? chart_->BottomAxis() : nullptr; }
TChartAxis* TBasicChartSeries::VertAxis() const { return chart_ ? chart_->LeftAxis() : nullptr; }

TCustomChartSeries::TCustomChartSeries(TComponent* AOwner) : TBasicChartSeries(AOwner) {}

void TCustomChartSeries::SetTitle(const std::string& Value) {
  title_ = Value;
  UpdateParentChart();
}

TChartSeries::TChartSeries(TComponent* AOwner)
    : TCustomChartSeries(AOwner),
      builtinSource_(std::make_unique<TListChartSource>(nullptr)),
      marks_(std::make_unique<TChartMarks>()) {
  // The built-in list stays registered for the whole life of the series, even while another source
  // is assigned, so SetSource handles just the assigned one.
  builtinSource_->AddListener(this);
}

// Both registrations end here in the body, before the members are destroyed, so no source keeps a
// pointer to a dead series and builtinSource_ goes away with this listener already removed.
TChartSeries::~TChartSeries() {
  if (source_) source_->RemoveListener(this);
  builtinSource_->RemoveListener(this);
}

TCustomChartSource* TChartSeries::Source() const { return source_ ? source_ : builtinSource_.get(); }

// The series does not own Value. Passing the built-in source means the same as null, so source_
// never points at it and the listener is not registered on it twice. Null brings back the built-in
// list with the points it still holds.
void TChartSeries::SetSource(TCustomChartSource* Value) {
  if (Value == builtinSource_.get()) Value = nullptr;
  if (source_ == Value) return;
  if (source_) source_->RemoveListener(this);
  source_ = Value;
  if (source_) source_->AddListener(this);
  UpdateParentChart();
}

// The Add methods go through here, so they write into an assigned list source too, and other
// series that share it see the new points. An assigned source of another kind makes them throw.
TListChartSource* TChartSeries::ListSource() const {
  auto* list = dynamic_cast<TListChartSource*>(Source());
  if (!list) throw EEditableSourceRequired("Editable chart source required");
  return list;
}

// Copies the settings into the series' own marks; Value stays with the caller, and null changes
// nothing.
void TChartSeries::SetMarks(TChartMarks* Value) {
  if (!Value) return;
  marks_->Visible = Value->Visible;
  marks_->Format = Value->Format;
  UpdateParentChart();
}

// The styles belong to someone else. The free notification lets Notification clear the pointer
// when they are destroyed first, and the old one is withdrawn before the pointer to it is
// overwritten.
void TChartSeries::SetStyles(TChartStyles* Value) {
  if (styles_ == Value) return;
  if (styles_) styles_->RemoveFreeNotification(this);
  styles_ = Value;
  if (styles_) styles_->FreeNotification(this);
  UpdateParentChart();
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomChartSeries::Notification(AComponent, Operation);
  // Without this, PointColor would read destroyed styles on the next drawing. An assigned source
  // reports its end through SourceDestroyed instead.
  if (Operation == opRemove && AComponent == styles_) styles_ = nullptr;
}

void TChartSeries::SetSeriesColor(TColor Value) {
  seriesColor_ = Value;
  UpdateParentChart();
}

// Gives the point an X one past that of the last item, not of the largest: after an item at 4 the
// next gets 5, and the first point of an empty source gets 1. ListSource comes first, so a source
// that cannot be edited throws before its items are read.
int TChartSeries::Add(double AValue, const std::string& AXLabel, TColor AColor) {
  TListChartSource* list = ListSource();
  const int n = Source()->Count();
  const double x = n == 0 ? 1 : Source()->Item(n - 1).X + 1;
  return list->Add(x, AValue, AXLabel, AColor);
}

// Adds a point with no place: PointImage refuses it, so it interrupts a line or an area but still
// counts as an item.
int TChartSeries::AddNull(const std::string& ALabel, TColor AColor) {
  return ListSource()->Add(kNaN, kNaN, ALabel, AColor);
}

// Adds a point with an X but no Y. It draws nothing, yet a bar series still counts its X when it
// works out the bar width and its extent.
int TChartSeries::AddX(double AX, const std::string& ALabel, TColor AColor) {
  return ListSource()->Add(AX, kNaN, ALabel, AColor);
}

int TChartSeries::AddXY(double AX, double AY, const std::string& ALabel, TColor AColor) {
  return ListSource()->Add(AX, AY, ALabel, AColor);
}

double TChartSeries::XValue(int AIndex) const { return Source()->Item(AIndex).X; }
double TChartSeries::YValue(int AIndex) const { return Source()->Item(AIndex).Y; }

// An empty AFormat falls back on the format of the series' own marks.
std::string TChartSeries::FormattedMark(int AIndex, const std::string& AFormat, int AYIndex) const {
  return Source()->FormatItem(AFormat.empty() ? marks_->Format : AFormat, AIndex, AYIndex);
}

void TChartSeries::SourceChanged() { UpdateParentChart(); }

// The pointer is cleared before the chart is told, so whatever the chart reads next comes from the
// built-in list and not from the dying source.
void TChartSeries::SourceDestroyed(TCustomChartSource* ASource) {
  if (source_ == ASource) source_ = nullptr;
  UpdateParentChart();
}

// Converts an axis value to a graph coordinate, the space in which extents and draw contexts work.
// Values must pass through here before they reach XImage.
double TChartSeries::GraphX(double AX) const { return HorizAxis() ? HorizAxis()->GetTransform(AX) : AX; }
double TChartSeries::GraphY(double AY) const { return VertAxis() ? VertAxis()->GetTransform(AY) : AY; }

// Works on transformed values and takes in the further Ys of each item, so a series with several
// Ys per point has room for all of them.
TDoubleRect TChartSeries::GraphExtent() {
  TDoubleRect r;
  TCustomChartSource* src = Source();
  const int n = src->Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = src->Item(i);
    const double x = GraphX(item.X);
    r.Include(x, GraphY(item.Y));
    for (double y : item.YList) r.Include(x, GraphY(y));
  }
  return r;
}

// The point's own colour wins, then the brush of the style for this Y index, then the series
// colour; clTAColor means that the point has none of its own. Because styles go by Y index, each
// layer of a stacked bar can have its own.
TColor TChartSeries::PointColor(int AIndex, int AYIndex) const {
  const TColor own = Source()->Item(AIndex).Color;
  if (own != clTAColor) return own;
  if (styles_)
    if (TChartStyle* style = styles_->StyleByIndex(AYIndex); style && style->UseBrush) return style->Brush()->Color();
  return SeriesColor();
}

// Gives the pixel of one Y of an item. Infinite values are refused along with NaN, which a
// transform can produce from a finite value. On false, Out is left untouched, so callers must test
// the result.
bool TChartSeries::PointImage(const TChartDrawContext& Ctx, int AIndex, int AYIndex, TPoint& Out) const {
  const TChartDataItem& item = Source()->Item(AIndex);
  const double x = GraphX(item.X), y = GraphY(item.GetY(AYIndex));
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  Out = {Ctx.XImage(x), Ctx.YImage(y)};
  return true;
}

void TChartSeries::LegendItems(std::vector<TLegendItem>& Items) {
  if (ShowInLegend) Items.push_back({SeriesColor(), Title()});
}

void TChartSeries::DrawMarks(const TChartDrawContext& Ctx) {
  if (!marks_->Visible) return;
  TCanvas* c = Ctx.Canvas;
  // With a clear brush the text is drawn without a filled background, so the drawing shows through
  // around the letters.
  c->Brush()->SetStyle(bsClear);
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TPoint p;
    if (!PointImage(Ctx, i, 0, p)) continue;
    const std::string text = FormattedMark(i);
    // Centres the text over the point and leaves 4 pixels between them: a text 30 wide and 12 high
    // for a point at (100, 50) starts at (85, 34).
    c->TextOut(p.X - c->TextWidth(text) / 2, p.Y - c->TextHeight(text) - 4, text);
  }
}

TSeriesPointer::TSeriesPointer() = default;

void TSeriesPointer::DrawAt(TCanvas* Canvas, TPoint P, TColor Color) const {
  const int h = HorizSize, v = VertSize;
  setPen(Canvas, Color);
  setBrush(Canvas, Color);
  switch (Style) {
    case psNone: break;
    case psRectangle: Canvas->Rectangle(P.X - h, P.Y - v, P.X + h + 1, P.Y + v + 1); break;
    case psCircle: Canvas->Ellipse(P.X - h, P.Y - v, P.X + h + 1, P.Y + v + 1); break;
    case psCross:
    case psStar:
      Canvas->Polyline({{P.X - h, P.Y}, {P.X + h + 1, P.Y}});
      Canvas->Polyline({{P.X, P.Y - v}, {P.X, P.Y + v + 1}});
      // The star is the upright cross followed by the diagonal one, so it falls through while the
      // plain cross stops here.
      if (Style == psCross) break;
      [[fallthrough]];
    case psDiagCross:
      Canvas->Polyline({{P.X - h, P.Y - v}, {P.X + h + 1, P.Y + v + 1}});
      Canvas->Polyline({{P.X - h, P.Y + v}, {P.X + h + 1, P.Y - v - 1}});
      break;
    case psLowBracket:
      // Starts at the left, goes down, across and up again. The last Y lies one pixel beyond P.Y
      // because that pixel is not drawn, so both arms end level. The high bracket below mirrors
      // this.
      Canvas->Polyline({{P.X - h, P.Y}, {P.X - h, P.Y + v}, {P.X + h, P.Y + v}, {P.X + h, P.Y - 1}});
      break;
    case psHighBracket:
      Canvas->Polyline({{P.X - h, P.Y}, {P.X - h, P.Y - v}, {P.X + h, P.Y - v}, {P.X + h, P.Y + 1}});
      break;
  }
}

TBasicPointSeries::TBasicPointSeries(TComponent* AOwner)
    : TChartSeries(AOwner), pointer_(std::make_unique<TSeriesPointer>()) {}

TBasicPointSeries::~TBasicPointSeries() = default;

// Copies the settings and keeps the series' own pointer object; null is ignored.
void TBasicPointSeries::SetPointer(TSeriesPointer* Value) {
  if (!Value) return;
  pointer_->Visible = Value->Visible;
  pointer_->Style = Value->Style;
  pointer_->HorizSize = Value->HorizSize;
  pointer_->VertSize = Value->VertSize;
  UpdateParentChart();
}

// The number of pixels by which the drawing may stick out around a point's own pixel; 0 when no
// pointers are drawn.
int TBasicPointSeries::ImageOverhang() const {
  return pointer_->Visible && pointer_->Style != psNone ? std::max(pointer_->HorizSize, pointer_->VertSize) + 1 : 0;
}

// Adds AFraction of the smallest positive gap between Xs on both sides. Graph Xs of 1, 2 and 4
// have a smallest gap of 1, so a fraction of 0.5 turns 1 to 4 into 0.5 to 4.5. With a single X, or
// equal ones, the gap stays 0 and the extent is unchanged.
TDoubleRect TBasicPointSeries::WidenedByItems(TDoubleRect AExtent, double AFraction) {
  if (AExtent.Empty) return AExtent;
  std::vector<double> xs;
  const int n = Count();
  // NaN has to stay out, because it has no order and std::sort needs one.
  for (int i = 0; i < n; ++i)
    if (const double x = GraphX(Source()->Item(i).X); std::isfinite(x)) xs.push_back(x);
  std::sort(xs.begin(), xs.end());
  double gap = 0;
  // The difference of two huge finite Xs can overflow to infinity, hence the test on d as well;
  // gap == 0 means that none has been found yet.
  for (std::size_t i = 1; i < xs.size(); ++i)
    if (const double d = xs[i] - xs[i - 1]; d > 0 && std::isfinite(d) && (gap == 0 || d < gap)) gap = d;
  // The room stays within the doubles, so the graph's scale stays finite.
  constexpr double kLargest = std::numeric_limits<double>::max();
  AExtent.XMin = std::max(AExtent.XMin - gap * AFraction, -kLargest);
  AExtent.XMax = std::min(AExtent.XMax + gap * AFraction, kLargest);
  return AExtent;
}

void TBasicPointSeries::DrawPointers(const TChartDrawContext& Ctx) {
  if (!pointer_->Visible) return;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TPoint p;
    if (PointImage(Ctx, i, 0, p)) pointer_->DrawAt(Ctx.Canvas, p, PointColor(i));
  }
}

// The pen becomes the one holder of the series colour, starting from the base class's default.
// SeriesColor and SetSeriesColor work on it, so LinePen and SeriesColor cannot disagree.
TLineSeries::TLineSeries(TComponent* AOwner) : TBasicPointSeries(AOwner), linePen_(std::make_unique<TPen>()) {
  linePen_->SetColor(TChartSeries::SeriesColor());
}

TLineSeries::~TLineSeries() = default;

void TLineSeries::SetLinePen(TPen* Value) {
  linePen_->Assign(Value);
  UpdateParentChart();
}

TColor TLineSeries::SeriesColor() const { return linePen_->Color(); }

void TLineSeries::SetSeriesColor(TColor Value) {
  linePen_->SetColor(Value);
  UpdateParentChart();
}

// Half the pen's width sticks out beside the line: a pen 5 wide gives 5 / 2 + 1 = 3. The pointers'
// overhang is used when it is larger.
int TLineSeries::ImageOverhang() const {
  return std::max(TBasicPointSeries::ImageOverhang(), ShowLines ? linePen_->Width() / 2 + 1 : 0);
}

// One polyline for each run of points with a place: a NaN ends a run.
void TLineSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  if (ShowLines) {
    c->SetPen(linePen_.get());
    std::vector<TPoint> run;
    // The path writes into run but holds back the current column, so run is complete only after
    // path.Flush().
    TColumnPath path(run);
    const int n = Count();
    auto flush = [&] {
      path.Flush();
      // A run that comes down to one pixel is given a neighbour so that it shows at all: at X 10
      // the points become 10 and 11, then 12 as the end that is not drawn.
      if (run.size() == 1) run.push_back({run[0].X + 1, run[0].Y});
      if (run.size() > 1) {
        // Polyline leaves out the last pixel; the line ends on the point.
        run.push_back(run.back());
        ++run.back().X;
        c->Polyline(run);
      }
      run.clear();
    };
    for (int i = 0; i < n; ++i) {
      TPoint p;
      if (PointImage(Ctx, i, 0, p)) path.Add(p);
      else flush();
    }
    flush();
  }
  // Pointers come after the lines and marks last, so that later ones lie on top.
  DrawPointers(Ctx);
  DrawMarks(Ctx);
}

TBarSeries::TBarSeries(TComponent* AOwner) : TBasicPointSeries(AOwner), barBrush_(std::make_unique<TBrush>()) {
  barBrush_->SetColor(0x0000FF);  // clRed
}

TBarSeries::~TBarSeries() = default;

void TBarSeries::SetBarBrush(TBrush* Value) {
  barBrush_->Assign(Value);
  UpdateParentChart();
}

TColor TBarSeries::SeriesColor() const { return barBrush_->Color(); }

void TBarSeries::SetSeriesColor(TColor Value) {
  barBrush_->SetColor(Value);
  UpdateParentChart();
}

// Bars reach down to 0 and stack their Ys; the outer bars get room for their
// whole width (half the smallest gap between Xs beyond the first and last X).
TDoubleRect TBarSeries::GraphExtent() {
  // Takes in every partial sum, not just the final one, since negative Ys turn the stack back: Ys
  // of 3, 4 and -2 include 0, 3, 7 and 5. GetY's NaNs are skipped just as in Draw, so both build
  // the same stack.
  TDoubleRect r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    const double x = GraphX(item.X);
    double top = 0;
    r.Include(x, GraphY(0));
    for (int k = 0; k < Source()->YCount(); ++k) {
      const double y = item.GetY(k);
      if (std::isnan(y)) continue;
      top += y;
      r.Include(x, GraphY(top));
    }
  }
  return WidenedByItems(r, 0.5);
}

void TBarSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const int n = Count();
  std::vector<int> xs;
  // Points without an X are left out: XImage would put them at -1000000, and a single bar would
  // then no longer count as a lone one in halfWidth.
  for (int i = 0; i < n; ++i) {
    const double x = GraphX(Source()->Item(i).X);
    if (!std::isnan(x)) xs.push_back(Ctx.XImage(x));
  }
  std::vector<int> sorted = xs;
  std::sort(sorted.begin(), sorted.end());
  const int half = halfWidth(Ctx, sorted, BarWidthPercent);
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    const double x = GraphX(item.X);
    if (std::isnan(x)) continue;
    const int xi = Ctx.XImage(x);
    // Each segment runs from the sum so far to the sum with its own Y, in axis units; the
    // transform is applied to the sums. Adding up transformed heights would go wrong on an axis
    // that is not linear.
    double base = 0;
    for (int k = 0; k < Source()->YCount(); ++k) {
      const double y = item.GetY(k);
      if (std::isnan(y)) continue;
      const int y0 = Ctx.YImage(GraphY(base)), y1 = Ctx.YImage(GraphY(base + y));
      base += y;
      setBrush(c, PointColor(i, k));
      // Must follow setBrush, which sets the style to solid.
      c->Brush()->SetStyle(barBrush_->Style());
      setPen(c, clBlack);
      // A negative Y or an inverted axis swaps the two ends, so they are put in order first. The
      // extra 1 makes up for the excluded right and bottom edges, and a segment of height 0 still
      // gets a line.
      c->Rectangle(xi - half, std::min(y0, y1), xi + half + 1, std::max(y0, y1) + 1);
    }
  }
  DrawMarks(Ctx);
}

TAreaSeries::TAreaSeries(TComponent* AOwner) : TBasicPointSeries(AOwner), areaBrush_(std::make_unique<TBrush>()) {
  areaBrush_->SetColor(0xFF0000);  // clBlue
}

TAreaSeries::~TAreaSeries() = default;

void TAreaSeries::SetAreaBrush(TBrush* Value) {
  areaBrush_->Assign(Value);
  UpdateParentChart();
}

TColor TAreaSeries::SeriesColor() const { return areaBrush_->Color(); }

void TAreaSeries::SetSeriesColor(TColor Value) {
  areaBrush_->SetColor(Value);
  UpdateParentChart();
}

TDoubleRect TAreaSeries::GraphExtent() {
  TDoubleRect r = TChartSeries::GraphExtent();
  // The 0 line is part of the shape, so it has to be inside the range. Using XMin, which is
  // already included, leaves the X range as it was; a series without points stays empty.
  if (!r.Empty) r.Include(r.XMin, GraphY(0));
  return r;
}

// A polygon for each run of points with a place, closed along the 0 line.
void TAreaSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const int zero = Ctx.YImage(GraphY(0));
  std::vector<TPoint> run;
  auto flush = [&] {
    // One point has no area, so a run of one is dropped. For points (10, 20) and (30, 5) with the
    // 0 line at row 50, the corners (30, 50) and (10, 50) are added, going back so that the
    // outline does not cross itself.
    if (run.size() > 1) {
      run.push_back({run.back().X, zero});
      run.push_back({run.front().X, zero});
      setPen(c, SeriesColor());
      setBrush(c, SeriesColor());
      c->Brush()->SetStyle(areaBrush_->Style());
      c->Polygon(run);
    }
    run.clear();
  };
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TPoint p;
    if (PointImage(Ctx, i, 0, p)) run.push_back(p);
    else flush();
  }
  flush();
  DrawPointers(Ctx);
  DrawMarks(Ctx);
}

TPieSeries::TPieSeries(TComponent* AOwner) : TChartSeries(AOwner) {}

// The twelve colours repeat, so item 12 has the colour of item 0. The index is that of the item,
// not of the drawn slice, which keeps slices and legend in step when an item is skipped.
TColor TPieSeries::SliceColor(int AIndex) {
  static const TColor kColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                   0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000};
  return kColors[AIndex % std::size(kColors)];
}

void TPieSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const double total = Source()->ValuesTotal();
  // Written as a negation so that a NaN total returns here too; it is the divisor further down.
  if (!(total > 0)) return;
  const TRect& g = Ctx.Graph;
  // Half the shorter side less a margin of 2: a graph of 200 by 100 gives a radius of 48. The
  // maximum keeps it positive in a tiny graph.
  const int radius = std::max(1, std::min(g.Right - g.Left, g.Bottom - g.Top) / 2 - 2);
  const int cx = (g.Left + g.Right) / 2, cy = (g.Top + g.Bottom) / 2;
  double angle = 0;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const double y = Source()->Item(i).Y;
    if (std::isnan(y) || y <= 0) continue;
    // Each slice starts where the one before ended: values 1 and 3 give a quarter turn and then
    // the remaining three quarters.
    const double next = angle + y / total * 2 * std::numbers::pi;
    const TColor own = Source()->Item(i).Color;
    setBrush(c, own == clTAColor ? SliceColor(i) : own);
    setPen(c, clBlack);
    // For a single slice the start and end points would coincide and no longer tell a full circle
    // from an empty slice, so it is drawn as an ellipse. The tolerance absorbs rounding in the
    // division.
    if (next - angle >= 2 * std::numbers::pi - 1e-9) {
      c->Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
    } else {
      // Slices run counter-clockwise from the three o'clock radial.
      auto at = [&](double a) {
        // These points just give the directions of the two radials. At 1000 pixels from the
        // centre, rounding to whole pixels hardly turns them, even for a small pie. The sine is
        // subtracted because rows grow downwards.
        return TPoint{cx + int(std::lround(1000 * std::cos(a))), cy - int(std::lround(1000 * std::sin(a)))};
      };
      const TPoint from = at(angle), to = at(next);
      c->Pie(cx - radius, cy - radius, cx + radius, cy + radius, from.X, from.Y, to.X, to.Y);
    }
    angle = next;
  }
  DrawMarks(Ctx);
}

// One entry for each item instead of one for the series, named by the item's text; an item whose
// value draws no slice is listed as well.
void TPieSeries::LegendItems(std::vector<TLegendItem>& Items) {
  if (!ShowInLegend) return;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    Items.push_back({item.Color == clTAColor ? SliceColor(i) : item.Color, item.Text});
  }
}

// Two Ys for each point: the centre's Y and then the radius. No source is assigned yet, so this
// sets the built-in list; an assigned source keeps its own count. The same goes for the two series
// below that set a count.
TBubbleSeries::TBubbleSeries(TComponent* AOwner) : TBasicPointSeries(AOwner) { Source()->SetYCount(2); }

// The radius is in axis units and is applied before the transform: X 5, Y 10 and radius 2 cover 3
// to 7 and 8 to 12. A NaN radius counts as 0 here, though Draw skips such a point.
TDoubleRect TBubbleSeries::GraphExtent() {
  TDoubleRect r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    const double radius = std::isnan(item.GetY(1)) ? 0 : std::abs(item.GetY(1));
    r.Include(GraphX(item.X - radius), GraphY(item.Y - radius));
    r.Include(GraphX(item.X + radius), GraphY(item.Y + radius));
  }
  return r;
}

void TBubbleSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    const double radius = item.GetY(1);
    if (std::isnan(item.X) || std::isnan(item.Y) || std::isnan(radius)) continue;
    const int left = Ctx.XImage(GraphX(item.X - radius)), right = Ctx.XImage(GraphX(item.X + radius));
    const int top = Ctx.YImage(GraphY(item.Y + radius)), bottom = Ctx.YImage(GraphY(item.Y - radius));
    setPen(c, clBlack);
    setBrush(c, PointColor(i));
    // A negative radius or an inverted axis swaps the sides, so they are ordered before the
    // excluded edge is added. Axes of different scales turn the circle into an ellipse.
    c->Ellipse(std::min(left, right), std::min(top, bottom), std::max(left, right) + 1, std::max(top, bottom) + 1);
  }
  DrawMarks(Ctx);
}

TBoxAndWhiskerSeries::TBoxAndWhiskerSeries(TComponent* AOwner) : TBasicPointSeries(AOwner) { Source()->SetYCount(5); }

// The boxes of the first and last points keep their whole width.
TDoubleRect TBoxAndWhiskerSeries::GraphExtent() {
  // The division by 200.0 matches the one in halfWidth: a BoxWidth of 50 gives 0.25 of the gap on
  // each side. An integer division would give 0 for widths below 200.
  return WidenedByItems(TChartSeries::GraphExtent(), BoxWidth / 200.0);
}

void TBoxAndWhiskerSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const int n = Count();
  std::vector<int> xs;
  for (int i = 0; i < n; ++i) xs.push_back(Ctx.XImage(GraphX(Source()->Item(i).X)));
  std::sort(xs.begin(), xs.end());
  const int half = halfWidth(Ctx, xs, BoxWidth);
  for (int i = 0; i < n; ++i) {
    TPoint low, q1, median, q3, high;
    // The five Ys are read in the order low, first quartile, median, third quartile, high. If one
    // of them has no place, the whole box is left out rather than drawn in part.
    if (!PointImage(Ctx, i, 0, low) || !PointImage(Ctx, i, 1, q1) || !PointImage(Ctx, i, 2, median) ||
        !PointImage(Ctx, i, 3, q3) || !PointImage(Ctx, i, 4, high))
      continue;
    const int x = low.X;
    setPen(c, clBlack);
    setBrush(c, PointColor(i));
    // The whisker runs the full height and the filled box is painted over its middle; the median
    // comes last because the box would cover it.
    c->Polyline({{x, low.Y}, {x, high.Y}});
    c->Polyline({{x - half / 2, low.Y}, {x + half / 2 + 1, low.Y}});
    c->Polyline({{x - half / 2, high.Y}, {x + half / 2 + 1, high.Y}});
    c->Rectangle(x - half, std::min(q1.Y, q3.Y), x + half + 1, std::max(q1.Y, q3.Y) + 1);
    c->Polyline({{x - half, median.Y}, {x + half + 1, median.Y}});
  }
}

TOpenHighLowCloseSeries::TOpenHighLowCloseSeries(TComponent* AOwner) : TBasicPointSeries(AOwner) {
  Source()->SetYCount(4);
}

// The open tick of the first point and the close tick of the last keep their length.
TDoubleRect TOpenHighLowCloseSeries::GraphExtent() {
  // Makes room on both sides for a tick's share of the smallest gap, the same share that halfWidth
  // takes in pixels.
  return WidenedByItems(TChartSeries::GraphExtent(), TickWidth / 200.0);
}

void TOpenHighLowCloseSeries::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  const int n = Count();
  std::vector<int> xs;
  for (int i = 0; i < n; ++i) xs.push_back(Ctx.XImage(GraphX(Source()->Item(i).X)));
  std::sort(xs.begin(), xs.end());
  const int tick = halfWidth(Ctx, xs, TickWidth);
  for (int i = 0; i < n; ++i) {
    // The Ys are read in the order open, high, low, close, and a point missing one of them is
    // skipped.
    TPoint open, high, low, close;
    if (!PointImage(Ctx, i, 0, open) || !PointImage(Ctx, i, 1, high) || !PointImage(Ctx, i, 2, low) ||
        !PointImage(Ctx, i, 3, close))
      continue;
    setPen(c, PointColor(i));
    // Drawn upwards from the low, so the end goes one row past the high, as the last pixel is left
    // out. The open tick to the left ends on this line and the close tick to the right starts on
    // it.
    c->Polyline({{low.X, low.Y}, {high.X, high.Y - 1}});
    c->Polyline({{open.X - tick, open.Y}, {open.X + 1, open.Y}});
    c->Polyline({{close.X, close.Y}, {close.X + tick + 1, close.Y}});
  }
}

TPolarSeries::TPolarSeries(TComponent* AOwner) : TBasicPointSeries(AOwner) {}

// An item's X is the angle in radians and its Y the distance from the origin, so X of pi / 2 and Y
// of 2 lie at (0, 2). The range has to come from the converted points, since the raw angles say
// nothing about the width.
TDoubleRect TPolarSeries::GraphExtent() {
  TDoubleRect r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    r.Include(GraphX(item.Y * std::cos(item.X)), GraphY(item.Y * std::sin(item.X)));
  }
  return r;
}

void TPolarSeries::Draw(const TChartDrawContext& Ctx) {
  std::vector<TPoint> points;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Source()->Item(i);
    const double x = GraphX(item.Y * std::cos(item.X)), y = GraphY(item.Y * std::sin(item.X));
    // A missing point does not break the line here: its neighbours are joined directly, unlike in
    // TLineSeries.
    if (std::isnan(x) || std::isnan(y)) continue;
    points.push_back({Ctx.XImage(x), Ctx.YImage(y)});
  }
  if (points.size() < 2) return;
  if (CloseCircle) points.push_back(points.front());
  setPen(Ctx.Canvas, SeriesColor());
  Ctx.Canvas->Polyline(points);
}

TManhattanSeries::TManhattanSeries(TComponent* AOwner) : TBasicPointSeries(AOwner) {}

// Joins the points by steps, first across at the old height and then up or down at the new X: from
// (10, 50) to (20, 30) the line passes through (20, 50). Points without a place are skipped, and
// the step goes on from the last one that had a place.
void TManhattanSeries::Draw(const TChartDrawContext& Ctx) {
  std::vector<TPoint> points;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    TPoint p;
    if (!PointImage(Ctx, i, 0, p)) continue;
    if (!points.empty()) points.push_back({p.X, points.back().Y});
    points.push_back(p);
  }
  if (points.size() < 2) return;
  setPen(Ctx.Canvas, SeriesColor());
  Ctx.Canvas->Polyline(points);
}

TConstantLine::TConstantLine(TComponent* AOwner) : TChartSeries(AOwner), pen_(std::make_unique<TPen>()) {}

TConstantLine::~TConstantLine() = default;

void TConstantLine::SetPosition(double Value) {
  position_ = Value;
  UpdateParentChart();
}

void TConstantLine::SetLineStyle(TLineStyle Value) {
  lineStyle_ = Value;
  UpdateParentChart();
}

void TConstantLine::SetPen(TPen* Value) {
  pen_->Assign(Value);
  UpdateParentChart();
}

// The pen holds the colour, so Pen and SeriesColor stay one value, as in the line series.
TColor TConstantLine::SeriesColor() const { return pen_->Color(); }

void TConstantLine::SetSeriesColor(TColor Value) {
  pen_->SetColor(Value);
  UpdateParentChart();
}

void TConstantLine::Draw(const TChartDrawContext& Ctx) {
  TCanvas* c = Ctx.Canvas;
  c->SetPen(pen_.get());
  // The line spans Plot, while its position is still scaled by the graph's range through XImage or
  // YImage. It comes from position_ and not from the items of the source.
  const TRect& g = Ctx.Plot;
  if (lineStyle_ == lsHorizontal) {
    const double y = GraphY(position_);
    if (!std::isnan(y)) c->Polyline({{g.Left, Ctx.YImage(y)}, {g.Right, Ctx.YImage(y)}});
  } else {
    const double x = GraphX(position_);
    if (!std::isnan(x)) c->Polyline({{Ctx.XImage(x), g.Top}, {Ctx.XImage(x), g.Bottom}});
  }
}

TUserDrawnSeries::TUserDrawnSeries(TComponent* AOwner) : TCustomChartSeries(AOwner) {}

// The handler gets the canvas and the graph's rectangle in pixels, but neither the axis ranges nor
// the rest of the context.
void TUserDrawnSeries::Draw(const TChartDrawContext& Ctx) { OnDraw(Ctx.Canvas, Ctx.Graph); }
