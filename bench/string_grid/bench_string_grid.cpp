// The string grid beside a plain QTableWidget fed the same cells: 1,000,000
// cells filled (100,000 rows of 10), a 20 MB comma-separated file loaded, and
// one screen painted, first with texts never drawn before (each run loads a
// file of its own) and then again; the best time of several runs for each
// step, the two controls taking turns. The goal is the string grid at least 3
// times as fast as Qt's widget at every step. The table widget is given the
// file's records as parsed by the same reader, so only the filling differs.
// "bench_string_grid paint" fills the grid and paints it alone (short enough
// to run under a profiler), after a first round with other texts of the same
// characters, so that the paint timed meets new texts in fonts already set up,
// as the paints of the full comparison do; "bench_string_grid paint qt" does
// the same with Qt's widget. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/csv_text.h"
#include "platform/gui/form.h"
#include "platform/gui/string_grid.h"

namespace {
constexpr int kRows = 100000, kCols = 10;
constexpr int kRuns = 3;
constexpr const char* kSteps[] = {"fill 1M cells", "load 20 MB CSV", "paint", "repaint"};
using TStepTimes = std::array<double, 4>;

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

std::string cellText(int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }

// RowNumbering shifts the row numbers in the texts, making other texts of the same characters.
std::string cellText(int r, int c, int rowNumbering) { return cellText(r + rowNumbering, c); }

// 222,000 records of ten fields of 8 bytes and their separators: 20 MB; each
// run's fields differ from the other runs'.
std::string writeCsv(int run) {
  const std::string file = (std::filesystem::temp_directory_path() / "velko_bench_string_grid.csv").string();
  std::ofstream out(file, std::ios::binary);
  std::string line;
  for (int r = 0; r < 222000; ++r) {
    line.clear();
    for (int c = 0; c < kCols; ++c) {
      if (c) line += ',';
      line += "f" + std::to_string(1000000 + run * 2000000 + r * 7 + c);
    }
    line += '\n';
    out << line;
  }
  return file;
}

class TTimer {
 public:
  double Lap() {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Without a file: the cells filled and painted twice.
TStepTimes gridRun(const std::string& csv, int rowNumbering = 0) {
  TStepTimes t{};
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 800, 600);
  auto* grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  form->Show();
  settle();
  TTimer timer;
  grid->BeginUpdate();
  grid->SetColCount(kCols);
  grid->SetRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid->SetCells(c, r, cellText(r, c, rowNumbering));
  grid->EndUpdate();
  t[0] = timer.Lap();
  if (!csv.empty()) grid->LoadFromCSVFile(csv);
  t[1] = timer.Lap();
  grid->Repaint();
  t[2] = timer.Lap();
  grid->Repaint();
  t[3] = timer.Lap();
  delete form;  // the round ends by closing what it made, as a program does
  settle();
  return t;
}

TStepTimes qtRun(const std::string& csv, int rowNumbering = 0) {
  TStepTimes t{};
  auto* window = new QWidget;
  window->setGeometry(0, 0, 800, 600);
  auto* table = new QTableWidget(window);
  table->setGeometry(0, 0, 800, 600);
  window->show();
  settle();
  TTimer timer;
  table->setUpdatesEnabled(false);
  table->setColumnCount(kCols);
  table->setRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cellText(r, c, rowNumbering))));
  table->setUpdatesEnabled(true);
  t[0] = timer.Lap();
  if (!csv.empty()) {
    std::ifstream in(csv, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<TCsvRecord> records = ParseCsv(text, ',', true);
    table->setUpdatesEnabled(false);
    table->clearContents();
    table->setRowCount(int(records.size()));
    for (int r = 0; r < int(records.size()); ++r)
      for (int c = 0; c < int(records[std::size_t(r)].size()); ++c)
        table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(records[std::size_t(r)][std::size_t(c)])));
    table->setUpdatesEnabled(true);
  }
  t[1] = timer.Lap();
  table->viewport()->repaint();
  t[2] = timer.Lap();
  table->viewport()->repaint();
  t[3] = timer.Lap();
  delete window;  // the round ends by closing what it made, as a program does
  settle();
  return t;
}

void keepBest(TStepTimes& best, const TStepTimes& t) {
  for (std::size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], t[i]);
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication app(nullptr);
  if (argc > 1 && std::string(argv[1]) == "paint") {
    const bool qt = argc > 2 && std::string(argv[2]) == "qt";
    qt ? qtRun("", kRows) : gridRun("", kRows);
    const TStepTimes t = qt ? qtRun("") : gridRun("");
    std::printf("fill %.2f ms, paint %.2f ms, repaint %.2f ms\n", t[0], t[2], t[3]);
    return 0;
  }
  TStepTimes grid, qt;
  grid.fill(1e12);
  qt.fill(1e12);
  double megabytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string csv = writeCsv(run);
    megabytes = double(std::filesystem::file_size(csv)) / 1e6;
    keepBest(grid, gridRun(csv));
    keepBest(qt, qtRun(csv));
    std::filesystem::remove(csv);
  }
  std::printf("%d cells filled, a %.1f MB file loaded, best of %d runs (ms):\n", kRows * kCols, megabytes, kRuns);
  std::printf("  %-16s %12s %12s %8s\n", "step", "TStringGrid", "QTableWidget", "ratio");
  for (std::size_t i = 0; i < grid.size(); ++i)
    std::printf("  %-16s %12.2f %12.2f %8.2f\n", kSteps[i], grid[i], qt[i], grid[i] / qt[i]);
  return 0;
}
