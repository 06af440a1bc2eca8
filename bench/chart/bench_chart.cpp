// Draws a line series of 1,000,000 points into a 1920x1080 bitmap through the
// chart, next to a plain QPainter polyline of the same points over the same
// pixels; prints the times and their ratio (best of several runs). Goal: the
// chart within 1.5x of the plain polyline.
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/chart/chart.h"
#include "platform/chart/chart_series.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "bench/support/best_time.h"

namespace {
constexpr int kPoints = 1000000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRuns = 5;

double valueAt(int I) { return std::sin(I * 0.0007) * 100 + std::sin(I * 0.013) * 20; }
}  // namespace

int main() {
  new TApplication(nullptr);
  // The graph fills the bitmap: no axes, margins or frame.
  TChart chart(nullptr);
  chart.LeftAxis()->Visible = false;
  chart.BottomAxis()->Visible = false;
  chart.Frame = false;
  for (auto set :
       {&TChartMargins::SetLeft, &TChartMargins::SetTop, &TChartMargins::SetRight, &TChartMargins::SetBottom})
    (chart.Margins()->*set)(0);
  auto* line = new TLineSeries(&chart);
  chart.AddSeries(line);
  chart.DisableRedrawing();
  for (int i = 0; i < kPoints; ++i) line->AddXY(i, valueAt(i));
  TBitmap bitmap;
  bitmap.SetSize(kWidth, kHeight);
  const double charted =
      BestSeconds(kRuns, [&] { chart.PaintOnCanvas(bitmap.Canvas(), Rect(0, 0, kWidth, kHeight)); });

  // The same points, mapped to the same pixels by hand.
  const double yMin = line->MinYValue(), yMax = line->MaxYValue();
  QPolygon polygon;
  polygon.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i)
    polygon << QPoint(int(std::lround(double(i) / (kPoints - 1) * (kWidth - 1))),
                      int(std::lround(kHeight - 1 - (valueAt(i) - yMin) / (yMax - yMin) * (kHeight - 1))));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const double plain = BestSeconds(kRuns, [&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::blue, 0));
    painter.drawPolyline(polygon);
  });

  std::printf("chart PaintOnCanvas: %.3f s\nplain QPainter polyline: %.3f s\nratio: %.2f (goal: 1.5 or less)\n",
              charted, plain, charted / plain);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
