/*
 * Publishes the chart's parts with their defaults and implements their setters and the axis marks.
 * The parts keep a plain pointer to their chart and report changes through its StyleChanged; the
 * axis setters for title, grid and intervals only copy values, and Assign reports once at its end.
 * An axis owns its title, grid, intervals and mark source but merely refers to its
 * transformations, which must be dropped through ForgetTransformations when they go. Marks are
 * chosen among axis values and handed out at graph values, so both conversions of the axis take
 * part.
 */
#include "platform/chart/chart_parts.h"

#include <cmath>

#include "platform/chart/chart.h"
#include "platform/chart/chart_source.h"
#include "platform/chart/chart_transform.h"
#include "platform/classes/publish.h"
#include "platform/rtl/float_text.h"

using namespace Published;

namespace {
// Must match the signature of TChartAxisMarkToTextEvent: the text is passed by reference, hence
// pfVar, and the mark by value.
constexpr TParamInfo markToTextParams[] = {{pfVar, "AText", "String", &TI_AnsiString},
                                           {0, "AMark", "Double", &TI_Double}};
// In the order of the TChartAxisAlignment enumerators; a new alignment needs its name at the same
// place.
constexpr const char* axisAlignmentNames[] = {"calLeft", "calTop", "calRight", "calBottom"};
}  // namespace

constinit const TTypeInfo TI_TChartAxisMarkToTextEvent =
    MethodTypeInfo("TChartAxisMarkToTextEvent", mkProcedure, markToTextParams);
constinit const TTypeInfo TI_TChartAxisAlignment = EnumTypeInfo("TChartAxisAlignment", axisAlignmentNames);

VELKO_CLASS_DEFINE(TChartTitle, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartLegend, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartMargins, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartMarks, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartAxisTitle, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartAxisGridPen, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartAxisIntervalParams, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TChartAxis, TPersistent, nullptr)

VELKO_PUBLISH(TChartTitle) {
  using T = TChartTitle;
  P.List({Property("Font", ClassTypeInfo(TFont::StaticClass()), &T::Font, &T::SetFont),
          Property("Text", &TI_AnsiString, &T::Text, &T::SetText),
          Property("Visible", &TI_Boolean, &T::Visible, &T::SetVisible).Default(0)});
}
VELKO_PUBLISH(TChartLegend) {
  P.List({Property("Visible", &TI_Boolean, &TChartLegend::Visible, &TChartLegend::SetVisible).Default(0)});
}
VELKO_PUBLISH(TChartMargins) {
  using T = TChartMargins;
  // The defaults repeat the initial values of the fields in the header, here 4 for each side. The
  // two must change together, as for the other parts below.
  P.List({Property("Bottom", &TI_LongInt, &T::Bottom, &T::SetBottom).Default(4),
          Property("Left", &TI_LongInt, &T::Left, &T::SetLeft).Default(4),
          Property("Right", &TI_LongInt, &T::Right, &T::SetRight).Default(4),
          Property("Top", &TI_LongInt, &T::Top, &T::SetTop).Default(4)});
}
VELKO_PUBLISH(TChartMarks) {
  // Compared with a freshly made TChartMarks, so the default format is written down only in the
  // header.
  P.List({Field("Format", &TI_AnsiString, &TChartMarks::Format).StoredWhen([](TObject* o) {
            return static_cast<TChartMarks*>(o)->Format != TChartMarks().Format;
          }),
          Field("Visible", &TI_Boolean, &TChartMarks::Visible).Default(0)});
}
VELKO_PUBLISH(TChartAxisTitle) {
  P.List({Field("Caption", &TI_TCaption, &TChartAxisTitle::Caption),
          Field("Visible", &TI_Boolean, &TChartAxisTitle::Visible).Default(0)});
}
VELKO_PUBLISH(TChartAxisGridPen) {
  using T = TChartAxisGridPen;
  P.List({Field("Color", &TI_TGraphicsColor, &T::Color).Default(0x808080),
          Field("Style", &TI_TFPPenStyle, &T::Style).Default(psDot),
          Field("Visible", &TI_Boolean, &T::Visible).Default(1)});
}
VELKO_PUBLISH(TChartAxisIntervalParams) {
  using T = TChartAxisIntervalParams;
  P.List({Field("MaxLength", &TI_LongInt, &T::MaxLength).Default(60),
          Field("MinLength", &TI_LongInt, &T::MinLength).Default(30)});
}
VELKO_PUBLISH(TChartAxis) {
  using T = TChartAxis;
  P.List({
      Property("Grid", ClassTypeInfo(TChartAxisGridPen::StaticClass()), &T::Grid, &T::SetGrid),
      Property("Intervals", ClassTypeInfo(TChartAxisIntervalParams::StaticClass()), &T::Intervals, &T::SetIntervals),
      Field("Inverted", &TI_Boolean, &T::Inverted).Default(0),
      Property("Title", ClassTypeInfo(TChartAxisTitle::StaticClass()), &T::Title, &T::SetTitle),
      Property("Transformations", ClassTypeInfo(TChartAxisTransformations::StaticClass()), &T::Transformations,
               &T::SetTransformations),
      Field("Visible", &TI_Boolean, &T::Visible).Default(1),
      Event("OnMarkToText", &T::OnMarkToText),
  });
}

// The chart must not be null here or in the other parts that take one: their setters call it
// unchecked.
TChartTitle::TChartTitle(TChart* AOwner) : chart_(AOwner), font_(std::make_unique<TFont>()) {}
TChartTitle::~TChartTitle() = default;

void TChartTitle::SetText(const std::string& Value) {
  text_ = Value;
  chart_->StyleChanged();
}

void TChartTitle::SetVisible(bool Value) {
  visible_ = Value;
  chart_->StyleChanged();
}

TChartLegend::TChartLegend(TChart* AOwner) : chart_(AOwner) {}

void TChartLegend::SetVisible(bool Value) {
  visible_ = Value;
  chart_->StyleChanged();
}

TChartMargins::TChartMargins(TChart* AOwner) : chart_(AOwner) {}

// The setters of all four sides come through here, with Field bound to the member to change. The
// chart is told even when the value is the same.
void TChartMargins::set(int& Field, int Value) {
  Field = Value;
  chart_->StyleChanged();
}

TChartMarks::TChartMarks() = default;
TChartAxisTitle::TChartAxisTitle() = default;
TChartAxisGridPen::TChartAxisGridPen() = default;
TChartAxisIntervalParams::TChartAxisIntervalParams() = default;

// The mark source is made without an owner component, so the axis alone frees it. Transformations
// start as null, which leaves axis and graph values equal.
TChartAxis::TChartAxis(TChart* AOwner, TChartAxisAlignment AAlignment)
    : chart_(AOwner),
      alignment_(AAlignment),
      title_(std::make_unique<TChartAxisTitle>()),
      grid_(std::make_unique<TChartAxisGridPen>()),
      intervals_(std::make_unique<TChartAxisIntervalParams>()),
      markSource_(std::make_unique<TIntervalChartSource>(nullptr)) {}

// Defined here because the header only declares TIntervalChartSource, and unique_ptr needs the
// full class to delete it.
TChartAxis::~TChartAxis() = default;

// A null source changes nothing and one of another class goes to the base class. Title, grid and
// intervals are copied value by value, while the transformations object becomes shared by both
// axes.
void TChartAxis::Assign(TPersistent* Source) {
  if (!Source) return;
  auto* other = dynamic_cast<TChartAxis*>(Source);
  if (!other) return TPersistent::Assign(Source);
  SetTitle(other->Title());
  SetGrid(other->Grid());
  SetIntervals(other->Intervals());
  SetTransformations(other->Transformations());
  Visible = other->Visible;
  Inverted = other->Inverted;
  OnMarkToText = other->OnMarkToText;
  // Comes last because Visible, Inverted and the copied parts do not report their changes
  // themselves.
  chart_->StyleChanged();
}

// Copies into the axis's own title, so Value stays the caller's and pointers from Title() remain
// valid.
void TChartAxis::SetTitle(TChartAxisTitle* Value) {
  if (!Value) return;
  title_->Caption = Value->Caption;
  title_->Visible = Value->Visible;
}

void TChartAxis::SetGrid(TChartAxisGridPen* Value) {
  if (!Value) return;
  grid_->Visible = Value->Visible;
  grid_->Color = Value->Color;
  grid_->Style = Value->Style;
}

void TChartAxis::SetIntervals(TChartAxisIntervalParams* Value) {
  if (!Value) return;
  intervals_->MinLength = Value->MinLength;
  intervals_->MaxLength = Value->MaxLength;
}

// Unlike the setters above, null is a real value here and removes the transformations. The axis is
// no component, so its chart is registered for the free notification in its place.
void TChartAxis::SetTransformations(TChartAxisTransformations* Value) {
  if (transformations_ == Value) return;
  if (transformations_) transformations_->RemoveFreeNotification(chart_);
  transformations_ = Value;
  if (transformations_) transformations_->FreeNotification(chart_);
  chart_->StyleChanged();
}

// Does nothing for an object this axis does not use, so it may be called on every axis. Gone is
// only compared, not used, since it may be half destroyed.
void TChartAxis::ForgetTransformations(TChartAxisTransformations* Gone) {
  if (transformations_ == Gone) transformations_ = nullptr;
}

double TChartAxis::GetTransform(double AX) const { return transformations_ ? transformations_->AxisToGraph(AX) : AX; }

double TChartAxis::GetTransformBack(double AX) const {
  return transformations_ ? transformations_->GraphToAxis(AX) : AX;
}

std::string TChartAxis::MarkText(double AMark) {
  std::string text = FloatToStr(AMark);
  // The handler gets the default text by reference and can replace it.
  OnMarkToText(text, AMark);
  return text;
}

// Marks are laid over the axis values, so a transformed axis shows its marks
// at round axis values.
std::vector<std::pair<double, std::string>> TChartAxis::Marks(double AGraphMin, double AGraphMax, int ALength) {
  std::vector<std::pair<double, std::string>> marks;
  double lo = GetTransformBack(AGraphMin), hi = GetTransformBack(AGraphMax);
  // A transformation that reverses direction swaps the ends: if graph 0 to 10 is axis 0 to -10,
  // the range becomes -10 to 0.
  if (lo > hi) std::swap(lo, hi);
  // Copied on each call because the interval fields are public and can change without notice.
  markSource_->MinLength = intervals_->MinLength;
  markSource_->MaxLength = intervals_->MaxLength;
  markSource_->ValuesInRange(lo, hi, ALength);
  for (int i = 0; i < markSource_->Count(); ++i) {
    const double value = markSource_->Item(i).X;
    const double graph = GetTransform(value);
    // A value with no place on the graph comes back as NaN and gets no mark; OnMarkToText is not
    // called for it.
    if (std::isnan(graph)) continue;
    // The position is the graph value but the text is that of the axis value: if 100 transforms to
    // 2, the mark stands at 2 and starts out as "100".
    marks.emplace_back(graph, MarkText(value));
  }
  return marks;
}
