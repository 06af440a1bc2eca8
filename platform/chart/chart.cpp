/*
 * Keeps a chart's series, axes, titles, margins and extent, and paints them. The series list and
 * each series' back pointer to its chart describe the same link, so they are changed together when
 * a series is added or removed. Painting starts with Prepare, which stores the range of both axes;
 * PaintOnCanvas then cuts title, foot, legend and axis texts off the free area, and what remains
 * becomes the plot. The series receive that plot and the range in a draw context. Changes ask for
 * a repaint through StyleChanged, which can be held back by a counter.
 */
#include "platform/chart/chart.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_series.h"
#include "platform/chart/chart_tools.h"
#include "platform/chart/chart_transform.h"
#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TChartSeriesList, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TBasicChartSeriesEnumerator, TObject, nullptr)
VELKO_CLASS_DEFINE(TChartExtent, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChart, TCustomControl, nullptr)

VELKO_PUBLISH(TChartExtent) {
  using E = TChartExtent;
  P.List({Field("UseXMax", &TI_Boolean, &E::UseXMax).Default(0), Field("UseXMin", &TI_Boolean, &E::UseXMin).Default(0),
          Field("UseYMax", &TI_Boolean, &E::UseYMax).Default(0), Field("UseYMin", &TI_Boolean, &E::UseYMin).Default(0),
          Field("XMax", &TI_Double, &E::XMax), Field("XMin", &TI_Double, &E::XMin),
          Field("YMax", &TI_Double, &E::YMax), Field("YMin", &TI_Double, &E::YMin)});
}

VELKO_PUBLISH(TChart) {
  using C = TChart;
  // clang-format off
  P.List({
      Align, Anchors,
      Property("BackColor", &TI_TGraphicsColor, &C::BackColor, &C::SetBackColor).Default(0xFFFFFF),
      BorderSpacing,
      Property("BottomAxis", ClassTypeInfo(TChartAxis::StaticClass()), &C::BottomAxis, &C::SetBottomAxis),
      Color, Constraints, DragCursor, DragMode, Enabled,
      Property("Extent", ClassTypeInfo(TChartExtent::StaticClass()), &C::Extent, &C::SetExtent),
      Property("Foot", ClassTypeInfo(TChartTitle::StaticClass()), &C::Foot, &C::SetFoot),
      Field("Frame", &TI_Boolean, &C::Frame).Default(1),
      Property("LeftAxis", ClassTypeInfo(TChartAxis::StaticClass()), &C::LeftAxis, &C::SetLeftAxis),
      Property("Legend", ClassTypeInfo(TChartLegend::StaticClass()), &C::Legend, &C::SetLegend),
      Property("Margins", ClassTypeInfo(TChartMargins::StaticClass()), &C::Margins, &C::SetMargins),
      ParentColor, ParentShowHint, PopupMenu,
      Property("Series", ClassTypeInfo(TChartSeriesList::StaticClass()), &C::Series).StoredWhen([](TObject*) {
        // Not stored as a property: GetChildren hands out the series as child components instead.
        return false;
      }),
      ShowHint,
      Property("Title", ClassTypeInfo(TChartTitle::StaticClass()), &C::Title, &C::SetTitle),
      Property("Toolset", ClassTypeInfo(TBasicChartToolset::StaticClass()), &C::Toolset, &C::SetToolset),
      Visible,
      OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown, OnMouseMove, OnMouseUp, OnMouseWheel,
      OnResize, OnStartDrag,
  });
  // clang-format on
}

TChartSeriesList::~TChartSeriesList() { Clear(); }

TBasicChartSeries* TChartSeriesList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index (" + std::to_string(AIndex) + ") out of bounds");
  return list_[AIndex];
}

// Takes the last series anew each time, because the list shrinks during every delete and an
// iterator would not survive it.
void TChartSeriesList::Clear() {
  // Each series takes itself out of the list as it goes.
  while (!list_.empty()) delete list_.back();  // the chart owns its series
}

TChart::TChart(TComponent* AOwner)
    : TCustomControl(AOwner),
      title_(std::make_unique<TChartTitle>(this)),
      foot_(std::make_unique<TChartTitle>(this)),
      legend_(std::make_unique<TChartLegend>(this)),
      leftAxis_(std::make_unique<TChartAxis>(this, calLeft)),
      bottomAxis_(std::make_unique<TChartAxis>(this, calBottom)),
      margins_(std::make_unique<TChartMargins>(this)),
      extent_(std::make_unique<TChartExtent>(this)),
      series_(std::make_unique<TChartSeriesList>(this)) {
  SetBounds(0, 0, 300, 200);
}

TChart::~TChart() {
  // The series go first, while the axes and the other parts still exist, because each one reaches
  // back to take itself out of the list.
  series_->Clear();
  series_.reset();
}

namespace {
// Copies the values into the existing title, so the chart keeps its own object and From stays with
// its owner. Null changes nothing.
void assignTitle(TChartTitle* To, TChartTitle* From) {
  if (!From) return;
  To->SetText(From->Text());
  To->SetVisible(From->Visible());
  To->SetFont(From->Font());
}
}  // namespace

void TChart::SetTitle(TChartTitle* Value) { assignTitle(title_.get(), Value); }
void TChart::SetFoot(TChartTitle* Value) { assignTitle(foot_.get(), Value); }

// Visibility is the only setting taken over from the other legend.
void TChart::SetLegend(TChartLegend* Value) {
  if (Value) legend_->SetVisible(Value->Visible());
}

void TChart::SetLeftAxis(TChartAxis* Value) { leftAxis_->Assign(Value); }
void TChart::SetBottomAxis(TChartAxis* Value) { bottomAxis_->Assign(Value); }

void TChart::SetMargins(TChartMargins* Value) {
  if (!Value) return;
  margins_->SetLeft(Value->Left());
  margins_->SetTop(Value->Top());
  margins_->SetRight(Value->Right());
  margins_->SetBottom(Value->Bottom());
}

void TChart::SetExtent(TChartExtent* Value) {
  if (!Value) return;
  *extent_ = *Value;
  StyleChanged();
}

// The toolset is a separate component that the chart only points to. The free notification lets
// Notification clear the pointer when the toolset is destroyed; the old one is unregistered first,
// so that it no longer reports to this chart.
void TChart::SetToolset(TBasicChartToolset* Value) {
  if (toolset_ == Value) return;
  if (toolset_) toolset_->RemoveFreeNotification(this);
  toolset_ = Value;
  if (toolset_) toolset_->FreeNotification(this);
}

void TChart::SetBackColor(TColor Value) {
  backColor_ = Value;
  StyleChanged();
}

// A series belongs to one chart at a time: it leaves its former chart before it enters this list.
// Adding one that is already here does nothing, which keeps duplicates out.
void TChart::AddSeries(TBasicChartSeries* ASeries) {
  if (!ASeries || ASeries->chart_ == this) return;
  if (ASeries->chart_) ASeries->chart_->DeleteSeries(ASeries);
  series_->list_.push_back(ASeries);
  ASeries->chart_ = this;
  StyleChanged();
}

// Detaches the series without deleting it. A series of another chart is left alone.
void TChart::DeleteSeries(TBasicChartSeries* ASeries) {
  if (!ASeries || ASeries->chart_ != this) return;
  forgetSeries(ASeries);
  ASeries->chart_ = nullptr;
  StyleChanged();
}

// AIndex counts positions after the series has been taken out, and is clamped to the list. Moving
// A in A, B, C to 5 leaves B, C, clamps 5 to 2 and gives B, C, A. The order matters on screen:
// later series draw over earlier ones, and the legend follows the same order.
void TChart::SetSeriesIndex(TBasicChartSeries* ASeries, int AIndex) {
  auto& list = series_->list_;
  const auto at = std::find(list.begin(), list.end(), ASeries);
  if (at == list.end()) return;
  list.erase(at);
  list.insert(list.begin() + std::clamp(AIndex, 0, int(list.size())), ASeries);
  StyleChanged();
}

// Touches the list alone; the back pointer and the repaint are left to the caller.
void TChart::forgetSeries(TBasicChartSeries* ASeries) { std::erase(series_->list_, ASeries); }

// While the counter is above zero a change asks for no repaint.
void TChart::StyleChanged() {
  if (noRedrawCount_ <= 0) Invalidate();
}

// Passes on only series owned by Root, so one that belongs to another owner is not listed as part
// of it.
void TChart::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  TCustomControl::GetChildren(Proc, Root);
  for (TBasicChartSeries* s : series_->list_)
    if (s->Owner() == Root) Proc(s);
}

// Drops pointers to a component that is being destroyed. Both axes are told about transformations,
// since the two may share one set.
void TChart::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == toolset_) toolset_ = nullptr;
  if (auto* t = dynamic_cast<TChartAxisTransformations*>(AComponent)) {
    leftAxis_->ForgetTransformations(t);
    bottomAxis_->ForgetTransformations(t);
  }
}

// Works out the axis range in two passes. The first collects raw source values and gives them to
// the transformations; the second collects the extents on the graph. The order matters, because
// the fixed limits at the end go through the same transformations and need their value range set.
void TChart::Prepare() {
  // Transforms that scale to the values learn their range first.
  TDoubleRect values;
  for (TBasicChartSeries* s : series_->list_)
    if (auto* cs = dynamic_cast<TChartSeries*>(s); cs && s->Active() && !s->IgnoresAxes()) {
      const TDoubleRect e = cs->Source()->Extent();
      // An empty extent has no meaningful bounds and must not widen the range.
      if (!e.Empty) {
        values.Include(e.XMin, e.YMin);
        values.Include(e.XMax, e.YMax);
      }
    }
  if (!values.Empty) {
    if (auto* t = bottomAxis_->Transformations()) t->SetValueRange(values.XMin, values.XMax);
    if (auto* t = leftAxis_->Transformations()) t->SetValueRange(values.YMin, values.YMax);
  }
  TDoubleRect graph;
  for (TBasicChartSeries* s : series_->list_) {
    if (!s->Active() || s->IgnoresAxes()) continue;
    const TDoubleRect e = s->GraphExtent();
    if (e.Empty) continue;
    graph.Include(e.XMin, e.YMin);
    graph.Include(e.XMax, e.YMax);
  }
  // With nothing to show, a range of 0 to 1 still gives the axes a span to scale by.
  if (graph.Empty) graph = {0, 0, 1, 1, false};
  // A fixed value with no finite place on its axis leaves the series' own.
  auto finiteOr = [](double AValue, double AOwn) { return std::isfinite(AValue) ? AValue : AOwn; };
  // Each limit is decided by itself. With series from 2 to 8, no transformation and only XMax
  // fixed at 10, the range becomes 2 to 10.
  xMin_ = extent_->UseXMin ? finiteOr(bottomAxis_->GetTransform(extent_->XMin), graph.XMin) : graph.XMin;
  xMax_ = extent_->UseXMax ? finiteOr(bottomAxis_->GetTransform(extent_->XMax), graph.XMax) : graph.XMax;
  yMin_ = extent_->UseYMin ? finiteOr(leftAxis_->GetTransform(extent_->YMin), graph.YMin) : graph.YMin;
  yMax_ = extent_->UseYMax ? finiteOr(leftAxis_->GetTransform(extent_->YMax), graph.YMax) : graph.YMax;
}

namespace {
// Pixels between the frame and the images of the values at the graph's edges.
constexpr int kFrameGap = 4;

// A text centred in the band from ALeft to ARight at ATop; answers its height.
int centredText(TCanvas* C, const std::string& AText, int ALeft, int ARight, int ATop) {
  // A 100 pixel text in a band from 0 to 300 starts at 100; one of 340 starts at -20 and sticks
  // out equally on both sides.
  C->TextOut((ALeft + ARight - C->TextWidth(AText)) / 2, ATop, AText);
  return C->TextHeight(AText);
}
}  // namespace

// Everything is placed relative to ARect, so the chart can be drawn on a canvas other than its
// own. The area shrinks step by step, so the order of title, foot, legend and axes decides the
// layout.
void TChart::PaintOnCanvas(TCanvas* ACanvas, const TRect& ARect) {
  TCanvas* c = ACanvas;
  Prepare();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(backColor_);
  c->FillRect(ARect);
  c->Font()->Assign(Font());
  TRect area{ARect.Left + margins_->Left(), ARect.Top + margins_->Top(), ARect.Right - margins_->Right(),
             ARect.Bottom - margins_->Bottom()};
  // With a clear brush the texts do not paint a box behind their letters.
  c->Brush()->SetStyle(bsClear);
  if (title_->Visible() && !title_->Text().empty()) {
    c->Font()->Assign(title_->Font());
    area.Top += centredText(c, title_->Text(), area.Left, area.Right, area.Top) + 4;
  }
  if (foot_->Visible() && !foot_->Text().empty()) {
    c->Font()->Assign(foot_->Font());
    // The bottom moves up before the drawing, because centredText wants the top of the text.
    area.Bottom -= c->TextHeight(foot_->Text());
    centredText(c, foot_->Text(), area.Left, area.Right, area.Bottom);
    area.Bottom -= 4;
  }
  // Back to the chart's font, or the legend and the axis texts would be measured and drawn in that
  // of the title or foot.
  c->Font()->Assign(Font());

  if (legend_->Visible()) {
    std::vector<TLegendItem> items;
    for (TBasicChartSeries* s : series_->list_)
      if (s->Active()) s->LegendItems(items);
    // Without items there is no box, and the plot keeps the full width.
    if (!items.empty()) {
      const int lineHeight = c->TextHeight("Ag") + 2;
      int width = 0;
      for (const TLegendItem& item : items) width = std::max(width, c->TextWidth(item.Text));
      // 22 pixels before the text for the colour swatch and its gaps, and 6 after it.
      width += 28;
      const int left = area.Right - width, top = area.Top;
      c->Pen()->SetStyle(psSolid);
      c->Pen()->SetColor(clBlack);
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clWhite);
      // The extra 6 pixels are 3 above the first line and 3 below the last: two lines of 16 give a
      // box of 38.
      c->Rectangle(left, top, area.Right, top + int(items.size()) * lineHeight + 6);
      for (std::size_t i = 0; i < items.size(); ++i) {
        const int y = top + 3 + int(i) * lineHeight;
        c->Brush()->SetColor(items[i].Color);
        c->Rectangle(left + 4, y + 2, left + 18, y + lineHeight - 2);
        // Clear for the text, then solid again so that the next swatch is filled.
        c->Brush()->SetStyle(bsClear);
        c->TextOut(left + 22, y, items[i].Text);
        c->Brush()->SetStyle(bsSolid);
      }
      area.Right = left - 4;
    }
  }

  const int textHeight = c->TextHeight("0");
  const bool showLeft = leftAxis_->Visible, showBottom = bottomAxis_->Visible;
  // The width of these texts fixes the frame's left edge, so the marks are needed before the frame
  // exists and are chosen for the full height of the area. The bottom marks can wait for the real
  // graph width.
  auto leftMarks = showLeft ? leftAxis_->Marks(yMin_, yMax_, area.Bottom - area.Top)
                            : std::vector<std::pair<double, std::string>>{};
  int leftWidth = 0;
  for (const auto& mark : leftMarks) leftWidth = std::max(leftWidth, c->TextWidth(mark.second));
  // Texts end 4 pixels left of the frame, which leaves 2 spare on the outer side of the widest.
  if (showLeft) leftWidth += 6;
  if (showLeft && leftAxis_->Title()->Visible) leftWidth += textHeight + 4;
  int bottomHeight = showBottom ? textHeight + 6 : 0;
  if (showBottom && bottomAxis_->Title()->Visible) bottomHeight += textHeight + 4;

  // The series draw inside the frame and keep clear of it, their items and
  // pointers whole.
  const TRect frame{area.Left + leftWidth, area.Top, area.Right, area.Bottom - bottomHeight};
  int gap = 0;
  if (Frame) {
    gap = kFrameGap;
    // The widest overhang sets the gap on all four sides: 6 gives 8, while 1 gives 3 and the
    // minimum of 4 stands.
    for (TBasicChartSeries* s : series_->list_)
      if (s->Active()) gap = std::max(gap, s->ImageOverhang() + 2);
  }
  TChartDrawContext ctx;
  ctx.Canvas = c;
  // Plot is the clip area, one pixel inside the frame line. Graph, further in by the gap, is where
  // the ends of the range fall, so a pointer on an extreme value has room to be drawn whole.
  ctx.Plot = Frame ? TRect{frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1} : frame;
  ctx.Graph = {frame.Left + gap, frame.Top + gap, frame.Right - gap, frame.Bottom - gap};
  ctx.XMin = xMin_;
  ctx.XMax = xMax_;
  ctx.YMin = yMin_;
  ctx.YMax = yMax_;
  ctx.XInverted = bottomAxis_->Inverted;
  ctx.YInverted = leftAxis_->Inverted;
  const TRect& g = ctx.Graph;
  const TRect& plot = ctx.Plot;
  // No room is left to map values to pixels. Background, titles and legend are already painted and
  // stay; axes, series and frame are left out.
  if (g.Right - g.Left <= 1 || g.Bottom - g.Top <= 1) return;

  // The grid and the marks of both axes.
  auto bottomMarks = showBottom ? bottomAxis_->Marks(xMin_, xMax_, g.Right - g.Left)
                                : std::vector<std::pair<double, std::string>>{};
  c->Brush()->SetStyle(bsClear);
  for (const auto& [value, text] : leftMarks) {
    const int y = ctx.YImage(value);
    // A mark whose pixel falls outside the graph gets neither grid line nor text.
    if (y < g.Top || y >= g.Bottom) continue;
    if (leftAxis_->Grid()->Visible) {
      c->Pen()->SetStyle(leftAxis_->Grid()->Style);
      c->Pen()->SetColor(leftAxis_->Grid()->Color);
      c->Polyline({{plot.Left, y}, {plot.Right, y}});
    }
    // The marks at the ends stay inside the chart.
    const int top = std::clamp(y - textHeight / 2, ARect.Top, std::max(ARect.Top, ARect.Bottom - textHeight));
    c->TextOut(frame.Left - 4 - c->TextWidth(text), top, text);
  }
  for (const auto& [value, text] : bottomMarks) {
    const int x = ctx.XImage(value);
    if (x < g.Left || x >= g.Right) continue;
    if (bottomAxis_->Grid()->Visible) {
      c->Pen()->SetStyle(bottomAxis_->Grid()->Style);
      c->Pen()->SetColor(bottomAxis_->Grid()->Color);
      c->Polyline({{x, plot.Top}, {x, plot.Bottom}});
    }
    c->TextOut(x - c->TextWidth(text) / 2, frame.Bottom + 3, text);
  }
  if (showBottom && bottomAxis_->Title()->Visible)
    centredText(c, bottomAxis_->Title()->Caption, frame.Left, frame.Right, area.Bottom - textHeight);
  if (showLeft && leftAxis_->Title()->Visible)
    c->TextOut(area.Left, (frame.Top + frame.Bottom - textHeight) / 2, leftAxis_->Title()->Caption);

  // The clip holds only for the series. It has to be lifted before the frame is drawn, since the
  // frame line lies just outside the plot.
  c->SaveHandleState();
  c->IntersectClipRect(plot);
  for (TBasicChartSeries* s : series_->list_)
    if (s->Active()) s->Draw(ctx);
  c->RestoreHandleState();

  // The frame comes last, over the ends of the grid lines. The pen is set in full because the grid
  // has changed it, and the brush is clear because a filled rectangle would cover the series.
  if (Frame) {
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(frame.Left, frame.Top, frame.Right, frame.Bottom);
  }
}

void TChart::Paint() { PaintOnCanvas(Canvas(), Rect(0, 0, Width(), Height())); }
