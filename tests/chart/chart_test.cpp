// Charts drawn offscreen into bitmaps, stored in form text, axis
// transformations, the marks of interval sources and points read from records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/chart/chart.h"
#include "platform/chart/chart_editors.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_source.h"
#include "platform/chart/chart_transform.h"
#include "platform/classes/object_text_reader.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/list_box.h"
#include "platform/gui/string_grid.h"
#include "platform/db/row_store_dataset.h"

namespace {

class ChartEnvironment : public ::testing::Environment {
 public:
  // The pointer from new is not kept: the constructor has to store the object in the global
  // Application, which TearDown deletes. One application serves the whole run, so charts and forms
  // find it in place.
  void SetUp() override { new TApplication(nullptr); }
  void TearDown() override { delete Application; }
};
// Registers the environment during static initialisation, before main runs the tests. GoogleTest
// takes ownership, and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ChartEnvironment);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A chart whose graph fills the whole bitmap: no axes, margins or frame;
// Y runs from 0 to 10.
struct BareChart {
  TChart Chart{nullptr};
  TBitmap Bitmap;
  BareChart() {
    Chart.LeftAxis()->Visible = false;
    Chart.BottomAxis()->Visible = false;
    Chart.Frame = false;
    // Goes through the four margin setters by member pointer and sets each margin to 0.
    for (auto set :
         {&TChartMargins::SetLeft, &TChartMargins::SetTop, &TChartMargins::SetRight, &TChartMargins::SetBottom})
      (Chart.Margins()->*set)(0);
    // Both ends are fixed so that the data cannot move the scale. YMin keeps its default, which
    // the row numbers in the tests take to be 0.
    Chart.Extent()->UseYMin = Chart.Extent()->UseYMax = true;
    Chart.Extent()->YMax = 10;
    // 201 by 101 pixels make 200 steps across and 100 down, so with X from 0 to 10 one unit is 20
    // columns wide and one Y unit is 10 rows high.
    Bitmap.SetSize(201, 101);
  }
  void Paint() { Chart.PaintOnCanvas(Bitmap.Canvas(), Rect(0, 0, 201, 101)); }
  TColor At(int X, int Y) { return Bitmap.Canvas()->Pixels(X, Y); }
};

TEST(ChartPaint, LineSeriesDrawsItsRunsAndBreaksAtNaN) {
  BareChart c;
  auto* line = new TLineSeries(&c.Chart);
  line->SetSeriesColor(clRed);
  // X 4 falls on column 80 and X 6 on column 120, so column 100 is red only if the line is drawn
  // across the NaN point.
  for (auto [x, y] : {std::pair{0.0, 5.0}, {4.0, 5.0}, {kNaN, kNaN}, {6.0, 5.0}, {10.0, 5.0}}) line->AddXY(x, y);
  c.Chart.AddSeries(line);
  c.Paint();
  // X runs 0..10 over pixels 0..200, Y 0..10 over rows 100..0.
  EXPECT_EQ(c.At(20, 50), clRed);
  EXPECT_EQ(c.At(200, 50), clRed);
  EXPECT_EQ(c.At(100, 50), clWhite) << "the NaN point breaks the line";
  EXPECT_EQ(c.At(20, 40), clWhite);

  // Points added while redrawing is off are drawn all the same.
  c.Chart.DisableRedrawing();
  // Moves the first point from Y 5 to Y 10, which is the top left pixel.
  line->SetYValue(0, 10);
  c.Paint();
  EXPECT_EQ(c.At(0, 0), clRed);
  c.Chart.EnableRedrawing();
}

// About a hundred points share each pixel column. A drawing that thins them out has to keep the
// lowest and highest Y of every column, or a single spike is lost.
TEST(ChartPaint, DenseLineKeepsEveryColumnsSpan) {
  BareChart c;
  auto* line = new TLineSeries(&c.Chart);
  line->SetSeriesColor(clRed);
  // Many points to a column, zigzagging between 2 and 8 with a spike to 9.
  for (int i = 0; i <= 20000; ++i) line->AddXY(i / 2000.0, i == 10001 ? 9 : (i % 2 ? 8 : 2));
  c.Chart.AddSeries(line);
  c.Paint();
  // Point 10001 lies at X 5.0005, in column 100. Rows 10, 20, 50 and 80 are Y 9, 8, 5 and 2, so
  // the column must be filled over the whole span of its points.
  for (int row : {10, 20, 50, 80}) EXPECT_EQ(c.At(100, row), clRed) << row;
  // Row 5 is Y 9.5, just above the spike.
  EXPECT_EQ(c.At(100, 5), clWhite);
  EXPECT_EQ(c.At(99, 10), clWhite) << "the spike is in its own column only";
}

TEST(ChartPaint, BarsStackTheirYsFromZero) {
  BareChart c;
  auto* bars = new TBarSeries(&c.Chart);
  bars->SetSeriesColor(clBlue);
  // Gives each point a second Y before points are added. AddXY sets the first one, and
  // SetYListValue sets the others by index.
  bars->Source()->SetYCount(2);
  bars->AddXY(0, 2);
  const int lime = bars->AddXY(10, 4, "", clLime);
  bars->ListSource()->SetYListValue(lime, 1, 3);
  // A bar without height; it is there to make the distance between Xs 5, from which the bar width
  // follows.
  bars->AddXY(5, 0);
  c.Chart.AddSeries(bars);
  c.Paint();
  // X runs from -2.5 to 12.5, so the outer bars (a third of the 5 between Xs
  // wide on either side) lie wholly in the graph: centred on columns 33 and 167.
  EXPECT_EQ(c.At(33, 90), clBlue);
  // Row 90 is Y 1, inside the bar of height 2; row 70 is Y 3, above it.
  EXPECT_EQ(c.At(33, 70), clWhite);
  // Half a bar is 5/3 units, about 22 pixels, so the bars cover roughly columns 11 to 55 and 145
  // to 189. Columns 5 and 196 lie outside.
  EXPECT_EQ(c.At(5, 90), clWhite);
  // 4 and 3 stack to 7, which is row 30. Row 35 (Y 6.5) lies in the second part and row 25 (Y 7.5)
  // above the whole stack.
  EXPECT_EQ(c.At(167, 35), clLime) << "the upper part of the stack";
  EXPECT_EQ(c.At(167, 25), clWhite);
  EXPECT_EQ(c.At(196, 90), clWhite);
}

TEST(ChartPaint, PieSlicesRunCounterClockwiseFromThreeOClock) {
  BareChart c;
  auto* pie = new TPieSeries(&c.Chart);
  pie->AddXY(0, 1, "first", clRed);
  pie->AddXY(1, 1, "second", clBlue);
  c.Chart.AddSeries(pie);
  c.Paint();
  // Two equal slices are half circles: the first runs from the right over the top and fills the
  // upper half, the second the lower half.
  EXPECT_EQ(c.At(100, 25), clRed);
  EXPECT_EQ(c.At(100, 75), clBlue);
  EXPECT_EQ(c.At(5, 5), clWhite);
  std::vector<TLegendItem> legend;
  // A pie gives one legend item for each slice, not one for the series.
  pie->LegendItems(legend);
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[1].Text, "second");
}

// Every series kind keeps its items whole and off the frame: the frame is
// drawn last, so an item on it or cut by it shows in the ring of pixels just
// inside, which must stay the background's.
TEST(ChartPaint, EverySeriesKindKeepsItsItemsOffTheFrame) {
  // Three points at X 1, 2, 3; each Y of a point given in turn.
  auto fill = [](TChartSeries* s, std::vector<std::vector<double>> ys) {
    // The first row decides how many Ys a point has, so all rows of one kind need the same length.
    s->Source()->SetYCount(int(ys[0].size()));
    for (std::size_t i = 0; i < ys.size(); ++i) {
      const int at = s->AddXY(double(i + 1), ys[i][0]);
      for (std::size_t k = 1; k < ys[i].size(); ++k) s->ListSource()->SetYListValue(at, int(k), ys[i][k]);
    }
    s->SetSeriesColor(clRed);
    return s;
  };
  // Each kind is given as a function, because a series has to be made with the chart that will own
  // it, and the loop below uses a new chart for each.
  const struct {
    const char* kind;
    std::function<TChartSeries*(TChart*)> make;
  } kinds[] = {
      {"line",
       [&](TChart* c) {
         return fill(new TLineSeries(c), {{1}, {5}, {3}});
       }},
      {"line with pointers",
       [&](TChart* c) {
         auto* s = new TLineSeries(c);
         // The pointers stick out past the line's end points, so the scale has to leave more room
         // than for the bare line.
         s->Pointer()->Visible = true;
         s->Pointer()->HorizSize = s->Pointer()->VertSize = 6;
         return fill(s, {{1}, {5}, {3}});
       }},
      {"bar",
       [&](TChart* c) {
         return fill(new TBarSeries(c), {{1}, {5}, {3}});
       }},
      {"area",
       [&](TChart* c) {
         return fill(new TAreaSeries(c), {{1}, {5}, {3}});
       }},
      {"pie",
       [&](TChart* c) {
         return fill(new TPieSeries(c), {{1}, {5}, {3}});
       }},
      {"bubble",
       [&](TChart* c) {
         return fill(new TBubbleSeries(c), {{1, 0.5}, {5, 0.8}, {3, 0.4}});
       }},
      {"box and whisker",
       [&](TChart* c) {
         return fill(new TBoxAndWhiskerSeries(c), {{1, 2, 3, 4, 5}, {2, 3, 4, 6, 8}, {0, 1, 2, 3, 4}});
       }},
      {"open high low close",
       [&](TChart* c) {
         return fill(new TOpenHighLowCloseSeries(c), {{2, 5, 1, 4}, {4, 6, 3, 3}, {3, 7, 2, 6}});
       }},
      {"polar",
       [&](TChart* c) {
         return fill(new TPolarSeries(c), {{1}, {5}, {3}});
       }},
      {"manhattan",
       [&](TChart* c) {
         return fill(new TManhattanSeries(c), {{1}, {5}, {3}});
       }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // Unlike BareChart, this one keeps its default margins and frame and a scale worked out from
    // the data, as the room left around the items is what is tested.
    TChart chart(nullptr);
    chart.LeftAxis()->Visible = false;
    chart.BottomAxis()->Visible = false;
    chart.AddSeries(k.make(&chart));
    TBitmap bitmap;
    bitmap.SetSize(240, 160);
    chart.PaintOnCanvas(bitmap.Canvas(), Rect(0, 0, 240, 160));
    TCanvas* c = bitmap.Canvas();
    // The frame lies on the chart's margins: columns 4 and 235, rows 4 and 155.
    ASSERT_EQ(c->Pixels(4, 80), clBlack);
    ASSERT_EQ(c->Pixels(235, 80), clBlack);
    // Counts inside the ring only. Without this count, a series that draws nothing would pass the
    // check of the ring.
    int drawn = 0;
    for (int y = 6; y < 154; ++y)
      for (int x = 6; x < 234; ++x) drawn += c->Pixels(x, y) != clWhite;
    EXPECT_GT(drawn, 50) << "the series is drawn";
    // The ring is columns 5 and 234 and rows 5 and 154. A corner belongs to both loops and may be
    // listed twice, which does no harm as only emptiness matters.
    std::vector<std::pair<int, int>> touching;
    for (int x = 5; x <= 234; ++x)
      for (int y : {5, 154})
        if (c->Pixels(x, y) != clWhite) touching.emplace_back(x, y);
    for (int y = 5; y <= 154; ++y)
      for (int x : {5, 234})
        if (c->Pixels(x, y) != clWhite) touching.emplace_back(x, y);
    // The message is evaluated only when the check fails, so touching[0] is never read from an
    // empty vector.
    EXPECT_TRUE(touching.empty()) << touching.size() << " pixels at the frame, the first at " << touching[0].first
                                  << "," << touching[0].second;
  }
}

TEST(ChartPaint, SeriesLeaveTheChartWhenFreedAndTheirSourceWhenItGoes) {
  BareChart c;
  auto* line = new TLineSeries(&c.Chart);
  c.Chart.AddSeries(line);
  // Made without an owner, so the test has to free it.
  auto* source = new TListChartSource(nullptr);
  source->Add(1, 2);
  line->SetSource(source);
  EXPECT_EQ(line->Count(), 1);
  // Frees the source while the series still uses it; the series has to let go of it, or the next
  // Count would read freed memory.
  delete source;
  EXPECT_EQ(line->Count(), 0) << "back on its own list";
  delete line;
  EXPECT_EQ(c.Chart.SeriesCount(), 0);
  // Painting after the series is freed shows that the chart has kept no pointer to it.
  c.Paint();
}

TEST(ChartTransform, ChainsApplyInOrderAndBack) {
  TChartAxisTransformations chain(nullptr);
  auto* linear = new TLinearAxisTransform(&chain);
  linear->Scale = 2;
  linear->Offset = 1;
  // Joining the chain sets the place in the order: the linear step comes first and the logarithm
  // works on its result.
  linear->SetTransformations(&chain);
  auto* log = new TLogarithmAxisTransform(&chain);
  log->SetTransformations(&chain);
  // 4.5 * 2 + 1 is 10, and its logarithm to base 10 is 1. The way back undoes the steps in reverse
  // order.
  EXPECT_DOUBLE_EQ(chain.AxisToGraph(4.5), 1.0);
  EXPECT_DOUBLE_EQ(chain.GraphToAxis(1.0), 4.5);
  // -1 becomes -1 after the linear step, which has no logarithm; the result is NaN, not an
  // exception.
  EXPECT_TRUE(std::isnan(chain.AxisToGraph(-1)));
  // A disabled step hands its value on unchanged, so only the linear one is left.
  log->Enabled = false;
  EXPECT_DOUBLE_EQ(chain.AxisToGraph(4.5), 10.0);

  auto* scale = new TAutoScaleAxisTransform(&chain);
  scale->SetTransformations(&chain);
  // The scale step maps the range it receives to 0..1, so the range has to pass through the
  // earlier steps first: 0 becomes 1 and then 0, while 2 becomes 5 and then 1.
  chain.SetValueRange(0, 2);  // the linear step makes 1..5 of it
  EXPECT_DOUBLE_EQ(chain.AxisToGraph(0), 0.0);
  EXPECT_DOUBLE_EQ(chain.AxisToGraph(2), 1.0);

  TUserDefinedAxisTransform user(nullptr);
  EXPECT_DOUBLE_EQ(user.AxisToGraph(7), 7.0) << "no handler keeps the value";
}

TEST(ChartSource, IntervalMarksAreRoundSteps) {
  TIntervalChartSource marks(nullptr);
  // The least distance between two marks, in pixels of the axis length given to ValuesInRange.
  marks.MinLength = 20;
  auto marksIn = [&](double AMin, double AMax) {
    marks.ValuesInRange(AMin, AMax, 100);
    std::vector<double> xs;
    for (int i = 0; i < marks.Count(); ++i) xs.push_back(marks.Item(i).X);
    return xs;
  };
  // Over 100 pixels a step of 2 puts the marks exactly 20 apart, which is still allowed.
  EXPECT_EQ(marksIn(0, 10), (std::vector<double>{0, 2, 4, 6, 8, 10}));
  // The span is 10.8 here, so a step of 2 would give only about 18.5 pixels and the next round
  // step, 5, is taken. Marks stay inside the range and on multiples of the step.
  EXPECT_EQ(marksIn(-0.5, 10.3), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(marksIn(-0.03, 0.1), (std::vector<double>{0, 0.05, 0.1}));
  EXPECT_EQ(marksIn(0.1, 1), (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0})) << "no sums of inexact steps";
  // A range without width has no marks.
  marks.ValuesInRange(5, 5, 100);
  EXPECT_EQ(marks.Count(), 0);

  // Spans wider than the largest double, and values too large for their
  // step to move them: a few marks, never a run without end.
  const std::vector<double> widest = marksIn(-1e308, 1e308);
  // The difference of the ends overflows a double, yet the step has to come out as 5e307, giving
  // five marks from end to end.
  ASSERT_EQ(widest.size(), 5u);
  EXPECT_DOUBLE_EQ(widest.front(), -1e308);
  EXPECT_EQ(widest[2], 0);
  EXPECT_DOUBLE_EQ(widest.back(), 1e308);
  // The ends are neighbouring doubles, with no value between them for a mark.
  EXPECT_EQ(marksIn(1e17, std::nextafter(1e17, 2e17)), (std::vector<double>{1e17, std::nextafter(1e17, 2e17)}));
  marks.ValuesInRange(-1.7e308, 1.7e308, 10);  // a step beyond the doubles leaves the one round value
  ASSERT_EQ(marks.Count(), 1);
  EXPECT_EQ(marks.Item(0).X, 0);
  EXPECT_TRUE(marksIn(0, std::numeric_limits<double>::infinity()).empty());
  TDateTimeIntervalChartSource dates(nullptr);
  dates.ValuesInRange(-1e308, 1e308, 100);
  EXPECT_EQ(dates.Count(), 1) << "values beyond the calendar have no date to show";
  dates.ValuesInRange(-1e6, 1e6, 100);
  // One mark to every 20 pixels and two to spare: at most 7.
  EXPECT_LE(dates.Count(), 100 / 20 + 2);
}

// Values from -1e308 to 1e308 span more than a double holds: the scale keeps
// finite ends and the axes a few marks, and infinities have no place.
TEST(ChartPaint, ExtremeFiniteValuesKeepAFiniteScale) {
  TChart chart(nullptr);
  auto* line = new TLineSeries(&chart);
  line->SetSeriesColor(clRed);
  const double inf = std::numeric_limits<double>::infinity();
  // The last two points each have an infinite coordinate. They may be added, but must not widen
  // the scale checked below.
  for (auto [x, y] : {std::pair{-1e308, -1e308}, {0.0, 0.0}, {1e308, 1e308}, {1.0, inf}, {-inf, 1.0}})
    line->AddXY(x, y);
  chart.AddSeries(line);
  TBitmap bitmap;
  bitmap.SetSize(300, 200);
  chart.PaintOnCanvas(bitmap.Canvas(), Rect(0, 0, 300, 200));
  EXPECT_EQ(chart.XGraphMin(), -1e308);
  EXPECT_EQ(chart.XGraphMax(), 1e308);
  EXPECT_EQ(chart.YGraphMin(), -1e308);
  EXPECT_EQ(chart.YGraphMax(), 1e308);
  const auto marks = chart.LeftAxis()->Marks(chart.YGraphMin(), chart.YGraphMax(), 200);
  // 200 / 30 + 2 allows 8 marks, so the overflowing span must not lead to a crowd of them.
  EXPECT_LE(marks.size(), 200u / 30 + 2);
  EXPECT_FALSE(marks.empty());
  // The line runs corner to corner through the middle of the graph.
  int red = 0;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 200; ++y) red += bitmap.Canvas()->Pixels(x, y) == clRed;
  EXPECT_GT(red, 100);

  // A bar series of the same values keeps finite room for its outer bars.
  auto* bars = new TBarSeries(&chart);
  for (double x : {-1.7e308, -0.7e308, 1.7e308}) bars->AddXY(x, 1);
  // The smallest distance between Xs is 1e308. Half of it added beyond 1.7e308 would be 2.2e308,
  // more than a double holds, so the extent has to stop at a finite value.
  const TDoubleRect e = bars->GraphExtent();
  EXPECT_TRUE(std::isfinite(e.XMin) && std::isfinite(e.XMax)) << e.XMin << " " << e.XMax;
  delete bars;
}

}  // namespace

namespace {

TEST(ChartForm, SeriesAreStoredAsTheChartsChildren) {
  TForm form(nullptr);
  // The names matter: they are written to the text, and the link from the series to its source is
  // found again through them.
  form.SetName("ChartForm");
  auto* chart = new TChart(&form);
  chart->SetName("Chart1");
  chart->SetParent(&form);
  chart->Title()->SetText("Sales");
  chart->Title()->SetVisible(true);
  auto* bars = new TBarSeries(&form);
  bars->SetName("Bars");
  bars->SetTitle("per month");
  chart->AddSeries(bars);
  auto* source = new TListChartSource(&form);
  source->SetName("Points");
  // The text holds the separator itself. It is written as the last part of the point, so it can be
  // read back whole.
  source->Add(1, 2.5, "one | first");
  source->Add(kNaN, 4, "", clRed);
  bars->SetSource(source);
  const std::string text = TObjectTextWriter().WriteRootComponent(&form);
  EXPECT_NE(text.find("object Chart1: TChart"), std::string::npos) << text;
  EXPECT_NE(text.find("object Bars: TBarSeries"), std::string::npos) << text;
  EXPECT_NE(text.find("'1|2.5|?|one | first'"), std::string::npos) << text;
  // The colour is written blue, green, red in hexadecimal, so red is $0000FF. A point without a
  // colour of its own has ? in that place.
  EXPECT_NE(text.find("'NaN|4|$0000FF|'"), std::string::npos) << text;

  TForm loaded(nullptr);
  TObjectTextReader().ReadRootComponent(text, &loaded);
  auto* loadedChart = dynamic_cast<TChart*>(loaded.FindComponent("Chart1"));
  ASSERT_NE(loadedChart, nullptr);
  ASSERT_EQ(loadedChart->SeriesCount(), 1);
  auto* loadedBars = dynamic_cast<TBarSeries*>(loadedChart->Series()->Items(0));
  ASSERT_NE(loadedBars, nullptr);
  EXPECT_EQ(loadedBars->Title(), "per month");
  // The link must lead to the Points of the loaded form, not to the source of the first form,
  // which is still alive.
  EXPECT_EQ(loadedBars->Source(), loaded.FindComponent("Points"));
  ASSERT_EQ(loadedBars->Count(), 2);
  EXPECT_EQ(loadedBars->Source()->Item(0).Text, "one | first");
  EXPECT_EQ(loadedBars->Source()->Item(0).Y, 2.5);
  // The ? reads back as clTAColor, the value for no colour of its own.
  EXPECT_EQ(loadedBars->Source()->Item(0).Color, clTAColor);
  EXPECT_TRUE(std::isnan(loadedBars->Source()->Item(1).X));
  EXPECT_EQ(loadedBars->Source()->Item(1).Color, clRed);
  EXPECT_EQ(loadedChart->Title()->Text(), "Sales");
  // Writing the loaded form again must give the same text, which covers properties not compared
  // one by one.
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&loaded), text);
}

}  // namespace

namespace {

TEST(ChartSource, DbSourceReadsTheRecordsAndFollowsTheirChanges) {
  TRowStoreDataSet data(nullptr);
  data.FieldDefs()->Add("MONTH", ftInteger);
  data.FieldDefs()->Add("SOLD", ftFloat);
  data.FieldDefs()->Add("RETURNED", ftFloat);
  data.FieldDefs()->Add("NAME", ftString, 10);
  data.Open();
  for (int i = 1; i <= 3; ++i) {
    data.Append();
    data.FieldByName("MONTH")->SetAsInteger(i);
    data.FieldByName("SOLD")->SetAsFloat(i * 10);
    // The second record leaves RETURNED null, to be read as NaN below.
    if (i != 2) data.FieldByName("RETURNED")->SetAsFloat(i);
    data.FieldByName("NAME")->SetAsString("m" + std::to_string(i));
    data.Post();
  }
  // First and Next put the second record in view, so that a source which moves the data set while
  // reading and does not return shows in the check of MONTH.
  data.First();
  data.Next();
  TDataSource link(nullptr);
  link.SetDataSet(&data);
  TDbChartSource source(nullptr);
  source.FieldX = "MONTH";
  // Two field names separated by a comma give each point two Ys, in that order.
  source.FieldY = "SOLD, RETURNED";
  source.FieldText = "NAME";
  source.SetDataSource(&link);

  ASSERT_EQ(source.Count(), 3);
  EXPECT_EQ(source.Item(2).X, 3);
  EXPECT_EQ(source.Item(2).Y, 30);
  EXPECT_EQ(source.Item(2).GetY(1), 3);
  EXPECT_TRUE(std::isnan(source.Item(1).GetY(1))) << "a null field reads as NaN";
  EXPECT_EQ(source.Item(0).Text, "m1");
  EXPECT_EQ(data.FieldByName("MONTH")->AsInteger(), 2) << "the record in view stays";

  TLineSeries series(nullptr);
  series.SetSource(&source);
  data.Append();
  data.FieldByName("MONTH")->SetAsInteger(4);
  data.FieldByName("SOLD")->SetAsFloat(5);
  // Posting the record has to reach the series through the data source and the chart source,
  // without any call to refresh.
  data.Post();
  EXPECT_EQ(series.Count(), 4);
  EXPECT_EQ(series.MaxXValue(), 4);
  data.Close();
  // A closed data set has no points, and the series must not keep the old ones.
  EXPECT_EQ(series.Count(), 0);
}

}  // namespace

namespace {

TEST(ChartEditors, DataPointsEditorShowsAndReplacesThePoints) {
  TListChartSource source(nullptr);
  source.SetYCount(2);
  const int first = source.Add(1, 2, "a|b");
  source.SetYListValue(first, 1, 3);
  // The grid has a heading row, then one row for each point with X, the Ys, colour and text in
  // columns 1 to 5, and an empty row at the end.
  TChartDataPointsEditor editor(&source);
  TStringGrid* grid = editor.Grid();
  ASSERT_EQ(grid->RowCount(), 3) << "the heading, the point and a row to add to";
  EXPECT_EQ(grid->Cells(1, 1) + " " + grid->Cells(2, 1) + " " + grid->Cells(3, 1), "1 2 3");
  EXPECT_EQ(grid->Cells(4, 1), "?");
  EXPECT_EQ(grid->Cells(5, 1), "a|b");

  // Changes stay in the grid until Apply. Row 1 changes the existing point and row 2, the empty
  // one, becomes a new point; its second Y is left blank.
  grid->SetCells(2, 1, "7.5");
  grid->SetCells(1, 2, "4");
  grid->SetCells(2, 2, "5");
  grid->SetCells(4, 2, "$00FF00");
  editor.Apply();
  ASSERT_EQ(source.Count(), 2);
  EXPECT_EQ(source.Item(0).Y, 7.5);
  EXPECT_EQ(source.Item(0).Text, "a|b");
  EXPECT_EQ(source.Item(1).X, 4);
  EXPECT_TRUE(std::isnan(source.Item(1).GetY(1))) << "an empty Y";
  EXPECT_EQ(source.Item(1).Color, clLime);

  grid->SetCells(2, 1, "seven");
  // Apply has to read every cell before it touches the source, or a bad number would leave the
  // points half replaced.
  EXPECT_THROW(editor.Apply(), EConvertError);
  EXPECT_EQ(source.Item(0).Y, 7.5) << "a bad number leaves the points as they were";
}

}  // namespace

namespace {

TEST(ChartEditors, AxisIndexEditorOffersTheChartsAxesAndReadsTheChoice) {
  TForm form(nullptr);
  auto* chart = new TChart(&form);
  chart->LeftAxis()->Title()->Caption = "Volts";
  auto* series = new TLineSeries(&form);
  EXPECT_EQ(ChartAxisIndexValues(series), std::vector<std::string>{"-1 (default)"}) << "no chart, no axes";
  chart->AddSeries(series);
  EXPECT_EQ(ChartAxisIndexValues(series),
            (std::vector<std::string>{"-1 (default)", "0 - Left (Volts)", "1 - Bottom"}));
  // The index is the number at the start of the text, and it need not name an existing axis, as 7
  // shows. Text that does not start with a number gives -1.
  for (const auto& [value, index] : std::vector<std::pair<std::string, int>>{
           {"1 - Bottom", 1}, {"-1 (default)", -1}, {"7", 7}, {"Left", -1}, {"", -1}})
    EXPECT_EQ(ChartAxisIndexOf(value), index) << value;

  TChartAxisIndexEditor editor(series, 1);
  // The default takes the first row, so axis 1 is on row 2.
  EXPECT_EQ(editor.List()->ItemIndex(), 2);
  EXPECT_EQ(editor.Selected(), 1);
  editor.List()->SetItemIndex(0);
  EXPECT_EQ(editor.Selected(), -1);
  TChartAxisIndexEditor unknown(series, 5);
  EXPECT_EQ(unknown.List()->ItemIndex(), -1) << "an index naming no axis selects nothing";
}

TEST(ChartEditors, SeriesEditorAddsDeletesAndReordersSeries) {
  TForm form(nullptr);
  auto* chart = new TChart(&form);
  chart->SetName("Chart1");
  TChartSeriesEditor editor(chart);
  // The editor makes the series from its class, names it after the chart and the class with a
  // number, and gives it the chart's owner, so that it belongs to the form.
  TBasicChartSeries* line = editor.AddSeries(TLineSeries::StaticClass());
  TBasicChartSeries* bars = editor.AddSeries(TBarSeries::StaticClass());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Name(), "Chart1LineSeries1");
  EXPECT_EQ(line->Owner(), &form);
  EXPECT_EQ(editor.List()->Items()->Get(1), "Chart1BarSeries1 (TBarSeries)");
  // A new series becomes the selected one, so the move below acts on the bars.
  EXPECT_EQ(editor.List()->ItemIndex(), 1);

  editor.MoveSelected(-1);
  EXPECT_EQ(chart->Series()->Items(0), bars);
  // The selection moves along with the series, so the next move and the deletion still act on the
  // bars.
  EXPECT_EQ(editor.List()->ItemIndex(), 0);
  editor.MoveSelected(-1);
  EXPECT_EQ(chart->Series()->Items(0), bars) << "the first stays first";

  editor.DeleteSelected();
  ASSERT_EQ(chart->SeriesCount(), 1);
  EXPECT_EQ(chart->Series()->Items(0), line);
  EXPECT_EQ(form.FindComponent("Chart1BarSeries1"), nullptr) << "the series is freed";
}

}  // namespace

namespace {

// Renames the mark at 4 and leaves the others.
class TMarkNamer : public TObject {
 public:
  // AText goes both ways: it arrives as the plain number, and what is left in it becomes the
  // mark's text. It is recorded before the change, so seen holds what was offered.
  void Name(std::string& AText, double AMark) {
    seen.push_back(AText);
    if (AMark == 4) AText = "four";
  }
  std::vector<std::string> seen;
};

TEST(ChartAxis, MarksCarryTheTextTheEventLeaves) {
  TChart chart(nullptr);
  TChartAxis* axis = chart.LeftAxis();
  TMarkNamer namer;
  axis->OnMarkToText = TChartAxisMarkToTextEvent::Of<&TMarkNamer::Name>(&namer);
  // 20 pixels over a length of 100 give the marks 0, 2, 4, 6, 8 and 10, so there is one at 4 to
  // rename, at index 2.
  axis->Intervals()->MinLength = 20;
  std::vector<std::string> texts;
  for (const auto& mark : axis->Marks(0, 10, 100)) texts.push_back(mark.second);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "2", "four", "6", "8", "10"}));
  EXPECT_EQ(namer.seen[2], "4") << "the event is offered the plain number";
}

}  // namespace
