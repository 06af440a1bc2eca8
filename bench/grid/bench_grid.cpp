// Paints and scrolls the grid engine over 10^6 rows x 10 columns of texts, the
// same grid over 10^3 rows, and a QTableView over a QAbstractTableModel of 10^6
// rows in a window of the same size and font, in interleaved rounds: a
// full-frame paint at the top, middle and end (each the median of several
// paints), 1,000 page scrolls each followed by a paint, and 10,000 Down-arrow
// key events sent to each control's window, each followed by a paint; prints
// medians over the rounds with their ranges, and ratios as medians of the
// round-by-round ratios. Goals: the
// grid within 1.5x of the table view, and within 1.1x of itself at 10^3 rows
// (per key: the smaller grid goes down and back up, so every key moves).
// "bench_grid keys" runs the keys alone, "bench_grid paint" the full-frame
// paints alone, and "bench_grid paint N" those of the grid of N rows alone (to
// compare two sizes under a profiler). Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "controls/xgrids.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "bench/support/rounds.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kCols = 10;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kRuns = 5;
// Rounds in which every contender is timed once, in turns.
constexpr int kRounds = 5;
constexpr int kPageScrolls = 1000;
constexpr int kKeyMoves = 10000;
// What is timed: everything, only the keys, or only the full-frame paints.
enum class TMode { All, Keys, Paints };
TMode mode = TMode::All;
bool timesPaints() { return mode != TMode::Keys; }
bool timesScrolls() { return mode == TMode::All; }
bool timesKeys() { return mode != TMode::Paints; }

void sendKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// The key for move i: Down all the way in a grid taller than the moves, else
// down and back up in runs that stay inside the rows.
int keyFor(int i, int rows) {
  if (rows > kKeyMoves) return Qt::Key_Down;
  int run = rows / 2;
  return (i / run) % 2 == 0 ? Qt::Key_Down : Qt::Key_Up;
}

// Texts of the same length at every row count, so that only the engine's
// work differs between the two grid sizes.
std::string cellText(int col, int row) { return "R" + std::to_string(100 + row % 900) + " C" + std::to_string(col); }

// The grid as a data grid uses it: texts from GetCells drawn by DrawCellText.
class TBenchGrid : public TCustomXGrid {
 public:
  using TCustomXGrid::TCustomXGrid;
  using TCustomXGrid::VisualChange;

 protected:
  std::string GetCells(int aCol, int aRow) override { return cellText(aCol, aRow); }
  void DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) override {
    TCustomXGrid::DrawCell(aCol, aRow, aRect, aState);
    DrawCellText(aCol, aRow, aRect, aState, GetCells(aCol, aRow));
  }
};

class TBenchModel : public QAbstractTableModel {
 public:
  explicit TBenchModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex&) const override { return rows_; }
  int columnCount(const QModelIndex&) const override { return kCols; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QString::fromStdString(cellText(index.column(), index.row()));
  }

 private:
  int rows_;
};

struct Timings {
  double top = 0, middle = 0, end = 0, scrolls = 0, keys = 0;
};

// The samples of one contender over the rounds.
struct TFigures {
  const char* Name;
  TRoundSamples Frame, Scrolls, Keys;
  void Add(const Timings& T) {
    if (timesPaints()) Frame.Add(T.top + T.middle + T.end);
    if (timesScrolls()) Scrolls.Add(T.scrolls);
    if (timesKeys()) Keys.Add(T.keys);
  }
  void Print() const {
    std::printf("%-22s", Name);
    if (!Frame.Empty()) std::printf(" frame (top+middle+end) %s", Frame.Text().c_str());
    if (!Scrolls.Empty()) std::printf("  %d page scrolls %s", kPageScrolls, Scrolls.Text().c_str());
    if (!Keys.Empty()) std::printf("  %d keys %s", kKeyMoves, Keys.Text().c_str());
    std::printf("\n");
  }
};

Timings benchGrid(int rows) {
  TForm form(nullptr);
  form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
  auto* grid = new TBenchGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, kWidth, kHeight);
  grid->SetColCount(kCols + 1);
  grid->SetRowCount(rows + 1);
  form.Show();
  SettleEvents();
  auto paintAt = [grid](int row) {
    grid->SetTopRow(row);
    grid->Update();
  };
  Timings t;
  if (timesPaints()) {
    t.top = MedianMs(kRuns, [&] { paintAt(1); });
    t.middle = MedianMs(kRuns, [&] { paintAt(rows / 2); });
    // The last full page, as the table view shows it.
    t.end = MedianMs(kRuns, [&] { paintAt(grid->GCache_MaxTopLeft().Y); });
  }
  if (timesScrolls()) {
    grid->SetTopRow(1);
    t.scrolls = TimeMs([&] {
      for (int i = 0; i < kPageScrolls; ++i) {
        int pos = 0;
        grid->WidgetControlScrollCode(sbVertical, scPageDown, pos);
        grid->Update();
      }
    });
  }
  if (!timesKeys()) return t;
  grid->SetFocus();
  auto* window = dynamic_cast<QWidget*>(grid->Handle());
  grid->SetTopRow(1);
  grid->SetRow(1);
  t.keys = TimeMs([&] {
    for (int i = 0; i < kKeyMoves; ++i) {
      sendKey(window, keyFor(i, rows));
      grid->Update();
    }
  });
  return t;
}

Timings benchTableView(int rows) {
  TBenchModel model(rows);
  QTableView view;
  view.setModel(&model);
  view.setGeometry(0, 0, kWidth, kHeight);
  view.verticalHeader()->setDefaultSectionSize(20);
  view.horizontalHeader()->setDefaultSectionSize(64);
  view.show();
  SettleEvents();
  auto paintAt = [&view, &model](int row) {
    view.scrollTo(model.index(row, 0), QAbstractItemView::PositionAtTop);
    view.viewport()->repaint();
  };
  Timings t;
  if (timesPaints()) {
    t.top = MedianMs(kRuns, [&] { paintAt(0); });
    t.middle = MedianMs(kRuns, [&] { paintAt(rows / 2); });
    t.end = MedianMs(kRuns, [&] { paintAt(rows - 1); });
  }
  if (timesScrolls()) {
    view.verticalScrollBar()->setValue(0);
    t.scrolls = TimeMs([&] {
      for (int i = 0; i < kPageScrolls; ++i) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
      }
    });
  }
  if (!timesKeys()) return t;
  view.setFocus();
  view.setCurrentIndex(model.index(0, 0));
  view.scrollToTop();
  t.keys = TimeMs([&] {
    for (int i = 0; i < kKeyMoves; ++i) {
      sendKey(&view, keyFor(i, rows));
      view.viewport()->repaint();
    }
  });
  return t;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string modeName = argc > 1 ? argv[1] : "";
  mode = modeName == "keys" ? TMode::Keys : modeName == "paint" ? TMode::Paints : TMode::All;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new TApplication(nullptr);
  QApplication::setStyle("Fusion");
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  QApplication::setFont(font);
  if (mode == TMode::Paints && argc > 2) {
    const int rows = std::atoi(argv[2]);
    TFigures one{"grid"};
    for (int round = 0; round < kRounds; ++round) one.Add(benchGrid(rows));
    one.Print();
    delete Application;  // the application goes last, after the forms it owns
    return 0;
  }
  // The contenders take turns, round after round.
  TFigures grid{"grid, 10^6 rows"}, small{"grid, 10^3 rows"}, view{"QTableView, 10^6 rows"};
  for (int round = 0; round < kRounds; ++round) {
    grid.Add(benchGrid(1000000));
    small.Add(benchGrid(1000));
    view.Add(benchTableView(1000000));
  }
  std::printf("medians of %d interleaved rounds [range]\n", kRounds);
  for (const TFigures* f : {&grid, &small, &view}) f->Print();
  if (timesPaints()) {
    std::printf("grid / QTableView: paint %.2fx (goal <= 1.5x)\n", grid.Frame.RatioTo(view.Frame));
    std::printf("grid 10^6 / 10^3 rows: paint %.2fx (goal <= 1.1x)\n", grid.Frame.RatioTo(small.Frame));
  }
  if (timesScrolls())
    std::printf("page scrolls: grid / QTableView %.2fx (goal <= 1.5x), grid 10^6 / 10^3 rows %.2fx (goal <= 1.1x)\n",
                grid.Scrolls.RatioTo(view.Scrolls), grid.Scrolls.RatioTo(small.Scrolls));
  if (timesKeys())
    std::printf(
        "Down keys: grid / QTableView %.2fx (goal <= 1.5x), grid 10^6 / 10^3 rows per key %.2fx (goal <= 1.1x)\n",
        grid.Keys.RatioTo(view.Keys), grid.Keys.RatioTo(small.Keys));
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
