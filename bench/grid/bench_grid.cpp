// Paints and scrolls the grid engine over 10^6 rows x 10 columns of texts, the
// same grid over 10^3 rows, and a QTableView over a QAbstractTableModel of 10^6
// rows in a window of the same size and font, and prints the best time of
// several runs for each (the two grid sizes in turns): a full-frame paint at the top, middle and end, and
// 1,000 page scrolls each followed by a paint; then 10,000 Down-arrow key
// events sent to each control's window, each followed by a paint. Goals: the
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
#include "bench/support/best_time.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kCols = 10;
constexpr int kWidth = 800, kHeight = 600;
constexpr int kRuns = 5;
// Rounds of both grid sizes, one after the other.
constexpr int kRounds = 3;
constexpr int kPageScrolls = 1000;
constexpr int kKeyMoves = 10000;
// Each run of the keys is long already: the best of fewer runs.
constexpr int kKeyRuns = 2;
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
  double top, middle, end, scrolls, keys;
};

// Keys only when asked: each run of them is long, so they are timed in one
// round only.
Timings benchGrid(int rows, bool withKeys) {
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
  Timings t{1e9, 1e9, 1e9, 1e9, 1e9};
  if (timesPaints()) {
    t.top = BestMs(kRuns, [&] { paintAt(1); });
    t.middle = BestMs(kRuns, [&] { paintAt(rows / 2); });
    // The last full page, as the table view shows it.
    t.end = BestMs(kRuns, [&] { paintAt(grid->GCache_MaxTopLeft().Y); });
  }
  if (timesScrolls()) {
    t.scrolls = BestMs(kRuns, [&] {
      grid->SetTopRow(1);
      for (int i = 0; i < kPageScrolls; ++i) {
        int pos = 0;
        grid->WidgetControlScrollCode(sbVertical, scPageDown, pos);
        grid->Update();
      }
    });
  }
  if (!withKeys) return t;
  grid->SetFocus();
  auto* window = dynamic_cast<QWidget*>(grid->Handle());
  t.keys = BestMs(kKeyRuns, [&] {
    grid->SetTopRow(1);
    grid->SetRow(1);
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
  Timings t{1e9, 1e9, 1e9, 1e9, 1e9};
  if (timesPaints()) {
    t.top = BestMs(kRuns, [&] { paintAt(0); });
    t.middle = BestMs(kRuns, [&] { paintAt(rows / 2); });
    t.end = BestMs(kRuns, [&] { paintAt(rows - 1); });
  }
  if (timesScrolls()) {
    t.scrolls = BestMs(kRuns, [&] {
      view.verticalScrollBar()->setValue(0);
      for (int i = 0; i < kPageScrolls; ++i) {
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
      }
    });
  }
  if (!timesKeys()) return t;
  view.setFocus();
  t.keys = BestMs(kKeyRuns, [&] {
    view.setCurrentIndex(model.index(0, 0));
    view.scrollToTop();
    for (int i = 0; i < kKeyMoves; ++i) {
      sendKey(&view, keyFor(i, rows));
      view.viewport()->repaint();
    }
  });
  return t;
}

Timings fasterOf(const Timings& a, const Timings& b) {
  return {std::min(a.top, b.top), std::min(a.middle, b.middle), std::min(a.end, b.end), std::min(a.scrolls, b.scrolls),
          std::min(a.keys, b.keys)};
}

void print(const char* name, const Timings& t) {
  std::printf("%-24s top %8.3f ms  middle %8.3f ms  end %8.3f ms  %d page scrolls %9.2f ms  %d keys %9.2f ms\n", name,
              t.top, t.middle, t.end, kPageScrolls, t.scrolls, kKeyMoves, t.keys);
  std::fflush(stdout);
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
  // The two grid sizes take turns, so that a change in the machine's load
  // while the bench runs weighs on both alike; each time is the best of all
  // rounds.
  if (mode == TMode::Paints && argc > 2) {
    const int rows = std::atoi(argv[2]);
    print(("grid, " + std::to_string(rows) + " rows").c_str(), benchGrid(rows, false));
    delete Application;
    return 0;
  }
  Timings grid = benchGrid(1000000, timesKeys()), small = benchGrid(1000, timesKeys());
  for (int round = 1; round < kRounds; ++round) {
    grid = fasterOf(grid, benchGrid(1000000, false));
    small = fasterOf(small, benchGrid(1000, false));
  }
  print("grid, 10^6 rows", grid);
  print("grid, 10^3 rows", small);
  Timings view = benchTableView(1000000);
  print("QTableView, 10^6 rows", view);
  if (timesPaints()) {
    double frame = grid.top + grid.middle + grid.end, viewFrame = view.top + view.middle + view.end;
    double smallFrame = small.top + small.middle + small.end;
    std::printf("grid / QTableView: paint %.2fx (goal <= 1.5x)\n", frame / viewFrame);
    std::printf("grid 10^6 / 10^3 rows: paint %.2fx (goal <= 1.1x)\n", frame / smallFrame);
  }
  if (timesScrolls()) {
    std::printf("page scrolls: grid / QTableView %.2fx (goal <= 1.5x), grid 10^6 / 10^3 rows %.2fx (goal <= 1.1x)\n",
                grid.scrolls / view.scrolls, grid.scrolls / small.scrolls);
  }
  if (timesKeys())
    std::printf(
        "Down keys: grid / QTableView %.2fx (goal <= 1.5x), grid 10^6 / 10^3 rows per key %.2fx (goal <= 1.1x)\n",
        grid.keys / view.keys, grid.keys / small.keys);
  delete Application;
  return 0;
}
