/*
 * Supplies the points that chart series draw and the marks that axes show: kept in a list,
 * computed from an axis range, or read from a data set. Readers go through Count and Item, on
 * which the base class builds extents, totals and formatted mark text. Changes to stored points
 * end in Notify, which tells the registered listeners to read again. The interval sources work
 * differently: they hold nothing until ValuesInRange is called for a range and a pixel length, and
 * they rebuild their marks without notifying. The database source loads lazily: Reset discards
 * what was loaded and notifies, and the next Count or Item walks the records again.
 */
#include "platform/chart/chart_source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The step of marks over a span: 1, 2 or 5 times a power of ten, so that
// neighbours lie AMinStep apart (in the span's units) or more.
struct TMarkStep {
  // Factor 2 with Exponent -1 is a step of 0.2.
  double Factor = 1;
  int Exponent = 0;
  double Size() const { return Value(1); }
  // Mark K: computed as a whole number scaled once, so that 3 steps of 0.2
  // give 0.6 and not a neighbour of it.
  double Value(double K) const {
    // Negative powers of ten such as 0.1 have no exact double, while 10, 100 and so on do.
    // Dividing by the positive power therefore rounds once where multiplying by the negative one
    // would round twice.
    return Exponent >= 0 ? K * Factor * std::pow(10.0, Exponent) : K * Factor / std::pow(10.0, -Exponent);
  }
};

// None when no such step is a double other than 0 or infinity.
std::optional<TMarkStep> markStep(double AMinStep) {
  // The negated comparison turns away NaN along with 0 and negative steps, before log10 sees them.
  if (!(AMinStep > 0) || !std::isfinite(AMinStep)) return std::nullopt;
  const int exponent = int(std::floor(std::log10(AMinStep)));
  // The candidates rise from the power of ten at or below AMinStep to the next one, so the first
  // that is large enough is the smallest. For 0.7 the exponent is -1, and 0.1, 0.2 and 0.5 fail
  // before 1 is taken; for 0.3 it is 0.5.
  for (const TMarkStep step : {TMarkStep{1, exponent}, {2, exponent}, {5, exponent}, {1, exponent + 1}}) {
    const double size = step.Size();
    // The tolerance accepts a step that falls short of AMinStep by rounding alone; without it the
    // marks would jump to the next wider step.
    if (size >= AMinStep * (1 - 1e-9)) return std::isfinite(size) ? std::optional(step) : std::nullopt;
  }
  return std::nullopt;
}

// The smallest step between marks, in the units of [AMin, AMax], that keeps
// them AMinLength pixels apart on an axis ALength pixels long; infinite when
// it is beyond the doubles.
double minimalStep(double AMin, double AMax, int AMinLength, int ALength) {
  // From 0 to 7 on 200 pixels with marks 20 apart: 3.5 * (40 / 200) = 0.7. ALength must be above
  // 0, which callers make sure of through markableRange.
  return HalfSpan(AMin, AMax) * (2.0 * std::max(1, AMinLength) / ALength);
}

// At most this many marks fit on an axis, AMinLength pixels apart or more:
// a bound that holds where values too large for their step make a mark come
// again and again.
int mostMarks(int AMinLength, int ALength) { return ALength / std::max(1, AMinLength) + 2; }

// NaN limits fail the comparison, and an empty or reversed range has no marks. The length test
// protects the divisions by ALength that follow.
bool markableRange(double AMin, double AMax, int ALength) {
  return AMax > AMin && std::isfinite(AMin) && std::isfinite(AMax) && ALength > 0;
}
}  // namespace

VELKO_CLASS_DEFINE(EEditableSourceRequired, Exception, []() -> TObject* { return new EEditableSourceRequired; })

VELKO_PUBLISH(TListChartSource) {
  using S = TListChartSource;
  P.List({Property("DataPoints", ClassTypeInfo(TStrings::StaticClass()), &S::DataPoints, &S::SetDataPoints)
              .StoredWhen([](TObject* o) { return static_cast<S*>(o)->Count() > 0; }),
          Property("Sorted", &TI_Boolean, &S::Sorted, &S::SetSorted).Default(0)});
}
VELKO_PUBLISH(TIntervalChartSource) {
  P.List({Field("MaxLength", &TI_LongInt, &TIntervalChartSource::MaxLength).Default(50),
          Field("MinLength", &TI_LongInt, &TIntervalChartSource::MinLength).Default(20)});
}
VELKO_PUBLISH(TDateTimeIntervalChartSource) {
  using S = TDateTimeIntervalChartSource;
  P.List({Field("DateTimeFormat", &TI_AnsiString, &S::DateTimeFormat),
          Field("MaxLength", &TI_LongInt, &S::MaxLength).Default(50),
          Field("MinLength", &TI_LongInt, &S::MinLength).Default(20)});
}
VELKO_PUBLISH(TDbChartSource) {
  using S = TDbChartSource;
  P.List({Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &S::DataSource, &S::SetDataSource),
          Field("FieldColor", &TI_AnsiString, &S::FieldColor), Field("FieldText", &TI_AnsiString, &S::FieldText),
          Field("FieldX", &TI_AnsiString, &S::FieldX), Field("FieldY", &TI_AnsiString, &S::FieldY)});
}

// Y number 0 is the item's own Y and number k is YList[k - 1]. A Y the point does not have reads
// as NaN, so a point with fewer Ys than the source's YCount counts as having missing values, not
// zeros.
double TChartDataItem::GetY(int AIndex) const {
  if (AIndex == 0) return Y;
  if (AIndex > 0 && AIndex <= int(YList.size())) return YList[AIndex - 1];
  return kNaN;
}

void TChartDataItem::SetY(int AIndex, double Value) {
  if (AIndex == 0) {
    Y = Value;
    return;
  }
  // Ys skipped over become NaN: setting number 3 on a point with a single Y leaves numbers 1 and 2
  // missing.
  if (int(YList.size()) < AIndex) YList.resize(AIndex, kNaN);
  YList[AIndex - 1] = Value;
}

// Grows the rectangle to hold a point. A point counts only when both coordinates are finite, so
// (5, NaN) does not widen the X range either. The first point replaces the initial limits rather
// than joining them, which keeps 0 out of a range that does not reach it.
void TDoubleRect::Include(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y)) return;
  if (Empty) {
    XMin = XMax = X;
    YMin = YMax = Y;
    Empty = false;
    return;
  }
  XMin = std::min(XMin, X);
  XMax = std::max(XMax, X);
  YMin = std::min(YMin, Y);
  YMax = std::max(YMax, Y);
}

VELKO_CLASS_DEFINE(TCustomChartSource, TComponent, nullptr)

TCustomChartSource::TCustomChartSource(TComponent* AOwner) : TComponent(AOwner) {}

// Runs after the derived part of the source is gone, so a listener may use the pointer it is given
// to let go of the source, but not to read points from it.
TCustomChartSource::~TCustomChartSource() {
  // A listener may stop listening while it is told.
  const auto listeners = listeners_;
  for (TChartSourceListener* l : listeners) l->SourceDestroyed(this);
}

void TCustomChartSource::SetYCount(int Value) {
  // There is at least one Y, the item's own; 0 or a negative count becomes 1.
  yCount_ = std::max(1, Value);
  Notify();
}

// A listener is entered once however often it is added, so it hears of each change once.
void TCustomChartSource::AddListener(TChartSourceListener* Listener) {
  if (std::find(listeners_.begin(), listeners_.end(), Listener) == listeners_.end()) listeners_.push_back(Listener);
}

void TCustomChartSource::RemoveListener(TChartSourceListener* Listener) { std::erase(listeners_, Listener); }

void TCustomChartSource::Notify() {
  // The round runs over a copy, because a listener may add or remove listeners in SourceChanged,
  // which would invalidate iterators into listeners_. One added meanwhile is first told at the
  // next change.
  const auto listeners = listeners_;
  for (TChartSourceListener* l : listeners) l->SourceChanged();
}

// Goes through Count, so a source that loads on demand loads here first. On an empty source every
// index throws.
void TCustomChartSource::CheckIndex(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index (" + std::to_string(AIndex) + ") out of bounds");
}

// Covers each stored Y of each point, not just the first. The result stays Empty when no point has
// finite coordinates.
TDoubleRect TCustomChartSource::Extent() {
  TDoubleRect r;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    const TChartDataItem& item = Item(i);
    r.Include(item.X, item.Y);
    for (double y : item.YList) r.Include(item.X, y);
  }
  return r;
}

// Sums only the first Y of each point. Missing values are skipped, since a single NaN would turn
// the whole total into NaN.
double TCustomChartSource::ValuesTotal() {
  double total = 0;
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (!std::isnan(Item(i).Y)) total += Item(i).Y;
  return total;
}

// Answers the X of the point whose first Y is largest or smallest. The comparison is strict, so
// the earliest of equal points wins; with no usable Y the answer is 0.
double TCustomChartSource::xOfExtreme(bool Largest) {
  const int n = Count();
  int best = -1;
  for (int i = 0; i < n; ++i) {
    const double y = Item(i).Y;
    if (std::isnan(y)) continue;
    if (best < 0 || (Largest ? y > Item(best).Y : y < Item(best).Y)) best = i;
  }
  return best < 0 ? 0 : Item(best).X;
}

double TCustomChartSource::XOfMax() { return xOfExtreme(true); }
double TCustomChartSource::XOfMin() { return xOfExtreme(false); }

std::string TCustomChartSource::FormatItemXYText(const std::string& AFormat, double AX, double AY,
                                                 const std::string& AText) {
  const double total = ValuesTotal();
  // The share of the total of first Ys: 25 out of 200 gives 12.5. A total of 0 gives 0 percent
  // instead of a division by zero.
  const double percent = total == 0 ? 0 : AY / total * 100;
  // The order of the arguments is a contract with the format strings, which can pick them by
  // index: 0 is Y, 1 the percentage, 2 the text, 3 the total and 4 X.
  return Format(AFormat, {Variant(AY), Variant(percent), Variant(AText), Variant(total), Variant(AX)});
}

std::string TCustomChartSource::FormatItem(const std::string& AFormat, int AIndex, int AYIndex) {
  CheckIndex(AIndex);
  const TChartDataItem& item = Item(AIndex);
  return FormatItemXYText(AFormat, item.X, item.GetY(AYIndex), item.Text);
}

VELKO_CLASS_DEFINE(TListChartSource, TCustomChartSource, nullptr)

TListChartSource::TListChartSource(TComponent* AOwner)
    : TCustomChartSource(AOwner), pointsText_(std::make_unique<TStringList>()) {
  // Connects the text form to the points: an edit made directly to the list that DataPoints
  // returns is parsed into items_ as well.
  pointsText_->OnChange = TNotifyEvent::Of<&TListChartSource::pointsTextChanged>(this);
}

TListChartSource::~TListChartSource() = default;

namespace {
// Numbers in the stored lines are written the same whatever the regional settings.
const TFormatSettings& pointsFormat() {
  static const TFormatSettings fs = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    return f;
  }();
  return fs;
}

std::string pointNumber(double V) { return std::isnan(V) ? "NaN" : FloatToStr(V, pointsFormat()); }

double readPointNumber(const std::string& Text) {
  double v = kNaN;
  // An empty number is a missing one, as "NaN" is.
  if (Text.empty() || Text == "NaN" || Text == "Nan") return kNaN;
  if (!TryStrToFloat(Text, v, pointsFormat())) throw EConvertError("\"" + Text + "\" is an invalid float");
  return v;
}
}  // namespace

// Rebuilds the text from the points on each call, one line a point: X, the Ys, the colour and the
// label, parted by bars. With one Y, a point at 1, 2.5 without a colour and labelled A gives
// "1|2.5|?|A". The list remains the source's own, and the next call rewrites it.
TStrings* TListChartSource::DataPoints() {
  // Rewriting the list sets off its OnChange. The flag keeps pointsTextChanged from parsing the
  // text back into items_ and notifying listeners of a change that did not happen.
  writingPointsText_ = true;
  pointsText_->BeginUpdate();
  pointsText_->Clear();
  for (const TChartDataItem& item : items_) {
    std::string line = pointNumber(item.X);
    for (int k = 0; k < YCount(); ++k) line += "|" + pointNumber(item.GetY(k));
    line += item.Color == clTAColor ? std::string("|?") : Format("|$%.6x", {Variant(int(item.Color))});
    line += "|" + item.Text;
    pointsText_->Add(line);
  }
  pointsText_->EndUpdate();
  writingPointsText_ = false;
  return pointsText_.get();
}

// The points themselves change in pointsTextChanged, which the assignment sets off through
// OnChange.
void TListChartSource::SetDataPoints(TStrings* Value) { pointsText_->Assign(Value); }

// Parses the whole text into a separate vector and swaps it in at the end, so a malformed line
// throws and leaves the current points as they were. The current YCount decides how a line is
// split.
void TListChartSource::pointsTextChanged(TObject*) {
  if (writingPointsText_) return;
  std::vector<TChartDataItem> items;
  for (int i = 0; i < pointsText_->Count(); ++i) {
    const std::string line = pointsText_->Get(i);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
      const std::size_t bar = line.find('|', start);
      // The label is the rest of the line, bars and all.
      if (bar == std::string::npos || int(parts.size()) == YCount() + 2) {
        parts.push_back(line.substr(start));
        break;
      }
      parts.push_back(line.substr(start, bar - start));
      start = bar + 1;
    }
    // X and all the Ys are required; the colour and the label may be left off.
    if (int(parts.size()) < YCount() + 1) throw EConvertError("Invalid chart point \"" + line + "\"");
    TChartDataItem item;
    item.X = readPointNumber(parts[0]);
    for (int k = 0; k < YCount(); ++k) item.SetY(k, readPointNumber(parts[k + 1]));
    if (int(parts.size()) > YCount() + 1 && parts[YCount() + 1] != "?")
      item.Color = TColor(Variant(parts[YCount() + 1]).toInt64());
    if (int(parts.size()) > YCount() + 2) item.Text = parts[YCount() + 2];
    items.push_back(std::move(item));
  }
  items_ = std::move(items);
  if (sorted_) Sort();
  Notify();
}

// The reference points into items_, so it is good only until points are added, removed or moved.
const TChartDataItem& TListChartSource::Item(int AIndex) {
  CheckIndex(AIndex);
  return items_[AIndex];
}

int TListChartSource::Add(double AX, double AY, const std::string& ALabel, TColor AColor) {
  TChartDataItem item;
  item.X = AX;
  item.Y = AY;
  item.Text = ALabel;
  item.Color = AColor;
  // The further Ys of a new point start at 0, unlike those that SetY fills in, which start as
  // missing.
  if (YCount() > 1) item.YList.assign(YCount() - 1, 0.0);
  items_.push_back(std::move(item));
  // The answer is where the point ended up, which on a sorted source need not be the end.
  const int index = sorted_ ? placeSorted(int(items_.size()) - 1) : int(items_.size()) - 1;
  Notify();
  return index;
}

// Moves point AIndex to its place in X order (NaN last), keeping equal Xs in
// the order they came; answers where it went.
int TListChartSource::placeSorted(int AIndex) {
  TChartDataItem item = std::move(items_[AIndex]);
  items_.erase(items_.begin() + AIndex);
  // Ranks NaN after every number. A plain < is false both ways for NaN, which would break the
  // order that the binary search relies on. Sort compares the same way, and the two must stay in
  // step.
  auto before = [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
  // The other points must already be in order. upper_bound goes past equal Xs: a new 3 among 1, 3,
  // 3, NaN lands at index 3.
  auto at = std::upper_bound(items_.begin(), items_.end(), item.X,
                             [&](double x, const TChartDataItem& other) { return before(x, other.X); });
  at = items_.insert(at, std::move(item));
  return int(at - items_.begin());
}

void TListChartSource::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Notify();
}

void TListChartSource::CopyFrom(TCustomChartSource* ASource) {
  if (!ASource || ASource == this) return;
  // Copied aside first, so that items_ is untouched if reading ASource throws.
  std::vector<TChartDataItem> copied;
  const int n = ASource->Count();
  copied.reserve(n);
  for (int i = 0; i < n; ++i) copied.push_back(ASource->Item(i));
  // The points go in before SetYCount, which notifies: listeners that read during that call
  // already find the new points.
  items_ = std::move(copied);
  SetYCount(ASource->YCount());
  if (sorted_) Sort();
  Notify();
}

void TListChartSource::Delete(int AIndex) {
  CheckIndex(AIndex);
  items_.erase(items_.begin() + AIndex);
  Notify();
}

void TListChartSource::SetText(int AIndex, const std::string& AValue) {
  CheckIndex(AIndex);
  items_[AIndex].Text = AValue;
  Notify();
}

void TListChartSource::SetColor(int AIndex, TColor AValue) {
  CheckIndex(AIndex);
  items_[AIndex].Color = AValue;
  Notify();
}

// On a sorted source the point may move, and callers must go on with the index returned: with Xs
// 1, 2, 3, setting the first to 2.5 puts it at index 1.
int TListChartSource::SetXValue(int AIndex, double AValue) {
  CheckIndex(AIndex);
  items_[AIndex].X = AValue;
  const int index = sorted_ ? placeSorted(AIndex) : AIndex;
  Notify();
  return index;
}

void TListChartSource::SetYValue(int AIndex, double AValue) { SetYListValue(AIndex, 0, AValue); }

void TListChartSource::SetYListValue(int AIndex, int AYIndex, double AValue) {
  CheckIndex(AIndex);
  items_[AIndex].SetY(AYIndex, AValue);
  Notify();
}

// Stable, so points with equal Xs keep their order, as in placeSorted; NaN goes last.
void TListChartSource::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const TChartDataItem& a, const TChartDataItem& b) {
    return !std::isnan(a.X) && (std::isnan(b.X) || a.X < b.X);
  });
  Notify();
}

// Switching sorting off leaves the points in their present order, so there is nothing to tell the
// listeners.
void TListChartSource::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  sorted_ = Value;
  if (sorted_) Sort();
}

VELKO_CLASS_DEFINE(TIntervalChartSource, TCustomChartSource, nullptr)

TIntervalChartSource::TIntervalChartSource(TComponent* AOwner) : TCustomChartSource(AOwner) {}

// The marks are those of the latest ValuesInRange, and the next call invalidates the reference.
const TChartDataItem& TIntervalChartSource::Item(int AIndex) {
  CheckIndex(AIndex);
  return marks_[AIndex];
}

void TIntervalChartSource::ValuesInRange(double AMin, double AMax, int ALength) {
  // The old marks go first, so a range that cannot be marked leaves none rather than stale ones.
  marks_.clear();
  if (!markableRange(AMin, AMax, ALength)) return;
  auto add = [&](double AValue) {
    TChartDataItem mark;
    mark.X = mark.Y = AValue;
    mark.Text = FloatToStr(AValue);
    marks_.push_back(std::move(mark));
  };
  const std::optional<TMarkStep> step = markStep(minimalStep(AMin, AMax, MinLength, ALength));
  if (!step) {
    // The only round value such a step has.
    if (AMin <= 0 && AMax >= 0) add(0);
    return;
  }
  const double size = step->Size();
  // Marks are whole multiples of the step, not offsets from AMin: from 0.3 with a step of 1 the
  // first is 1. The small allowance keeps a quotient that rounding put just above a whole number
  // from losing its mark.
  const double first = std::ceil(AMin / size - 1e-9);
  for (int i = 0, most = mostMarks(MinLength, ALength); i < most; ++i) {
    const double k = first + i;
    const double value = k == 0 ? 0 : step->Value(k);
    // The allowance keeps a last mark that rounding puts just past AMax. Written as a negation,
    // the test also stops at NaN.
    if (!(value <= AMax + size * 1e-9)) break;
    // Neighbouring multiples can round to the same double: near 1e17 doubles lie 16 apart, so
    // steps of 2 repeat values. Such repeats are dropped.
    if (marks_.empty() || value > marks_.back().X) add(value);
  }
}

VELKO_CLASS_DEFINE(TDateTimeIntervalChartSource, TIntervalChartSource, nullptr)

TDateTimeIntervalChartSource::TDateTimeIntervalChartSource(TComponent* AOwner) : TIntervalChartSource(AOwner) {}

void TDateTimeIntervalChartSource::ValuesInRange(double AMin, double AMax, int ALength) {
  marks_.clear();
  if (!markableRange(AMin, AMax, ALength)) return;
  struct TUnit {
    double Days;
    const char* Format;
  };
  static const TUnit kUnits[] = {{1.0 / 86400, "hh:nn:ss"}, {1.0 / 1440, "hh:nn"}, {1.0 / 24, "hh:nn"}, {1.0, "dd.mm"},
                                 {30.0, "mm.yyyy"},         {365.0, "yyyy"}};
  const double minStep = minimalStep(AMin, AMax, MinLength, ALength);
  const TUnit* unit = &kUnits[0];
  // The units rise in length, so the last that fits within the minimal step wins. A step shorter
  // than a second stays with seconds.
  for (const TUnit& u : kUnits)
    if (u.Days <= minStep) unit = &u;
  // Rounds up to whole units. One day on 400 pixels with MinLength 20 needs 0.05 days: the unit is
  // the hour, 0.05 * 24 = 1.2 rounds up to 2, and the marks come every two hours as "hh:nn".
  const double step = std::max(unit->Days, std::ceil(minStep / unit->Days) * unit->Days);
  if (!std::isfinite(step)) return;
  const std::string format = DateTimeFormat.empty() ? unit->Format : DateTimeFormat;
  const double first = std::ceil(AMin / step) * step;
  for (int i = 0, most = mostMarks(MinLength, ALength); i < most; ++i) {
    const double v = first + i * step;
    if (!(v <= AMax)) break;
    if (!marks_.empty() && v <= marks_.back().X) continue;
    TChartDataItem mark;
    mark.X = mark.Y = v;
    try {
      mark.Text = FormatDateTime(format, v);
    } catch (const EConvertError&) {
      continue;  // a value far beyond the calendar has no date to show
    }
    marks_.push_back(std::move(mark));
  }
}

// Tells its chart source when the records change.
class TChartSourceLink : public TDataLink {
 public:
  explicit TChartSourceLink(TDbChartSource* Source) : source_(Source) {}

 protected:
  // The link is owned by the source it points to, so source_ stays valid for as long as the link
  // exists.
  void ActiveChanged() override { source_->Reset(); }
  void DataSetChanged() override { source_->Reset(); }

 private:
  TDbChartSource* source_;
};

VELKO_CLASS_DEFINE(TDbChartSource, TCustomChartSource, nullptr)

TDbChartSource::TDbChartSource(TComponent* AOwner)
    : TCustomChartSource(AOwner), link_(std::make_unique<TChartSourceLink>(this)) {}

TDbChartSource::~TDbChartSource() = default;

TDataSource* TDbChartSource::DataSource() const { return link_->DataSource(); }

void TDbChartSource::SetDataSource(TDataSource* Value) {
  link_->SetDataSource(Value);
  Reset();
}

// Loads nothing itself; the listeners' next Count or Item does. The field names are read only
// while loading, so a change to them after that shows once Reset is called.
void TDbChartSource::Reset() {
  if (loading_) return;
  loaded_ = false;
  Notify();
}

int TDbChartSource::Count() {
  load();
  return int(items_.size());
}

const TChartDataItem& TDbChartSource::Item(int AIndex) {
  load();
  CheckIndex(AIndex);
  return items_[AIndex];
}

void TDbChartSource::load() {
  if (loaded_) return;
  loaded_ = true;
  items_.clear();
  TDataSet* data = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!data || !data->Active()) return;
  std::vector<TField*> yFields;
  // Splits FieldY at its commas and trims spaces: "Low, High" makes Low Y number 0 and High number
  // 1. Empty names are skipped, so an empty FieldY gives no Y fields.
  for (std::size_t start = 0; start <= FieldY.size();) {
    std::size_t comma = FieldY.find(',', start);
    if (comma == std::string::npos) comma = FieldY.size();
    std::string name = FieldY.substr(start, comma - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) yFields.push_back(data->FieldByName(name));
    start = comma + 1;
  }
  TField* xField = FieldX.empty() ? nullptr : data->FieldByName(FieldX);
  TField* textField = FieldText.empty() ? nullptr : data->FieldByName(FieldText);
  TField* colorField = FieldColor.empty() ? nullptr : data->FieldByName(FieldColor);
  auto number = [](TField* f) { return f->IsNull() ? kNaN : f->AsFloat(); };
  // Walking the records moves the data set, which would tell this source again.
  const TBookmark mark = data->GetBookmark();
  loading_ = true;
  // Puts the data set back on its record even when reading a field throws. loading_ is cleared
  // last, because GotoBookmark moves the data set too and must not cause another Reset.
  TScopeExit returnToBookmark([&] {
    data->GotoBookmark(mark);
    loading_ = false;
  });
  for (data->First(); !data->Eof(); data->Next()) {
    TChartDataItem item;
    // Without an X field the records are numbered from 0 in the order they are read.
    item.X = xField ? number(xField) : double(items_.size());
    for (std::size_t k = 0; k < yFields.size(); ++k) item.SetY(int(k), number(yFields[k]));
    if (textField) item.Text = textField->AsString();
    if (colorField && !colorField->IsNull()) item.Color = TColor(colorField->AsFloat());
    items_.push_back(std::move(item));
  }
}
