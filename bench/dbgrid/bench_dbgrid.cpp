// Paints and pages a 40-row x 8-column data grid over a TxDbf table of 10^6
// records, over a memory dataset of 10^6 records and over the same table of
// 10^3 records, and a QTableView over a QAbstractTableModel holding the same
// texts, in a window of the same size and font, in interleaved rounds: a
// full-frame paint at the first, middle and last record (each the median of
// several paints), and 1,000 page moves each followed by a paint; prints the
// medians over the rounds with their ranges, and ratios as medians of the
// round-by-round ratios. Goals: the grid within 1.5x of the table view, and
// within 1.1x of itself at 10^3 records.
// "bench_dbgrid FOLDER" keeps the tables there. Runs on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
#include <unistd.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/table_file.h"
#include "dbf/field_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/mem_dataset.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/rtl/date_time.h"
#include "bench/support/rounds.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kRows = 40, kCols = 8;
constexpr int kWidth = 800;
constexpr int kRuns = 5;
// Rounds in which every contender is timed once, in turns.
constexpr int kRounds = 7;
constexpr int kPageMoves = 1000;

struct TSpec {
  const char* Name;
  char Letter;
  int Size, Decimals;
};
constexpr TSpec kFields[kCols] = {{"NAME", 'C', 24, 0}, {"CITY", 'C', 12, 0}, {"AMOUNT", 'N', 12, 2},
                                  {"QTY", 'N', 8, 0},   {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},
                                  {"CODE", 'C', 8, 0},  {"NOTE", 'C', 16, 0}};

// Every record holds these values (the table's records are copies of one).
void fill(TDataSet& D) {
  D.FieldByName("NAME")->SetAsString("Покупатель 123456");
  D.FieldByName("CITY")->SetAsString("Казань");
  D.FieldByName("AMOUNT")->SetAsFloat(1234.5);
  D.FieldByName("QTY")->SetAsInteger(42);
  D.FieldByName("BORN")->SetAsDateTime(EncodeDate(1975, 5, 17));
  D.FieldByName("ACTIVE")->SetAsBoolean(true);
  D.FieldByName("CODE")->SetAsString("A-77");
  D.FieldByName("NOTE")->SetAsString("заметка");
}

// A table of Count records written straight through the table file.
void makeTable(const std::string& FileName, int Count) {
  {
    TxDbf t;
    t.SetTableName(FileName);
    t.SetLanguageID(201);
    TDbfFieldDefs defs;
    for (const TSpec& s : kFields) {
      TDbfFieldDef* def = defs.AddFieldDef();
      def->FieldName = s.Name;
      def->SetSize(s.Size);
      def->SetPrecision(s.Decimals);
      def->SetNativeFieldType(s.Letter);
    }
    t.CreateTableEx(&defs);
  }
  TxDbf t;
  t.SetTableName(FileName);
  t.Exclusive = true;
  t.Open();
  t.Append();
  fill(t);
  t.Post();
  std::vector<std::uint8_t> image(std::size_t(t.DbfFile()->RecordSize()));
  t.DbfFile()->ReadRecord(1, image.data());
  for (int i = 2; i <= Count; ++i) t.DbfFile()->WriteRecord(i, image.data());
  t.Close();
  TDbfFile raw;
  raw.SetFileName(FileName);
  raw.SetMode(pmExclusiveOpen);
  raw.Open();  // the count in the header follows the file's size
}

std::unique_ptr<TMemDataset> makeMemory(int Count) {
  auto m = std::make_unique<TMemDataset>();
  m->FieldDefs()->Add("NAME", ftString, 24);
  m->FieldDefs()->Add("CITY", ftString, 12);
  m->FieldDefs()->Add("AMOUNT", ftFloat);
  m->FieldDefs()->Add("QTY", ftInteger);
  m->FieldDefs()->Add("BORN", ftDate);
  m->FieldDefs()->Add("ACTIVE", ftBoolean);
  m->FieldDefs()->Add("CODE", ftString, 8);
  m->FieldDefs()->Add("NOTE", ftString, 16);
  m->CreateTable();
  m->Open();
  m->DisableControls();
  for (int i = 0; i < Count; ++i) {
    m->Append();
    fill(*m);
    m->Post();
  }
  m->First();
  m->EnableControls();
  return m;
}

struct Timings {
  double first, middle, last, pages;
};

// The samples of one contender over the rounds.
struct TFigures {
  const char* Name;
  TRoundSamples Frame, Pages;
  void Add(const Timings& T) {
    Frame.Add(T.first + T.middle + T.last);
    Pages.Add(T.pages);
  }
  void Print() const {
    std::printf("%-24s frame (first+middle+last) %s  %d page moves %s\n", Name, Frame.Text().c_str(), kPageMoves,
                Pages.Text().c_str());
  }
};

// The height that shows kRows records under the titles.
int windowHeight(int rowHeight) { return rowHeight * (kRows + 1) + 4; }

Timings benchGrid(TDataSet* Data, int Count) {
  TForm form(nullptr);
  auto* source = new TDataSource(&form);
  auto* grid = new TxDBGrid(&form);
  grid->SetParent(&form);
  grid->SetScrollbars(ssNone);
  int height = windowHeight(grid->DefaultRowHeight());
  form.SetBounds(0, 0, kWidth + 20, height + 20);
  grid->SetBounds(0, 0, kWidth, height);
  source->SetDataSet(Data);
  grid->SetDataSource(source);
  form.Show();
  SettleEvents();
  auto paint = [grid] {
    grid->Invalidate();
    grid->Update();
  };
  Timings t{};
  Data->First();
  t.first = MedianMs(kRuns, paint);
  Data->MoveBy(Count / 2);
  t.middle = MedianMs(kRuns, paint);
  Data->Last();
  t.last = MedianMs(kRuns, paint);
  // Down a page at a time; a table shorter than the moves turns back at its ends.
  Data->First();
  t.pages = TimeMs([&] {
    int direction = 1;
    for (int i = 0; i < kPageMoves; ++i) {
      if (Data->MoveBy(direction * kRows) == 0 || Data->Eof() || Data->Bof()) direction = -direction;
      grid->Update();
    }
  });
  source->SetDataSet(nullptr);
  return t;
}

class TBenchModel : public QAbstractTableModel {
 public:
  explicit TBenchModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex&) const override { return rows_; }
  int columnCount(const QModelIndex&) const override { return kCols; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    static const char* const texts[kCols] = {"Покупатель 123456", "Казань", "1234.5", "42",
                                             "17.05.1975",        "True",   "A-77",   "заметка"};
    return QString::fromUtf8(texts[index.column()]);
  }

 private:
  int rows_;
};

Timings benchTableView(int Count, int RowHeight) {
  TBenchModel model(Count);
  QTableView view;
  view.setModel(&model);
  view.setGeometry(0, 0, kWidth, windowHeight(RowHeight));
  view.verticalHeader()->setDefaultSectionSize(RowHeight);
  view.horizontalHeader()->setDefaultSectionSize(96);
  view.show();
  SettleEvents();
  auto paintAt = [&view, &model](int row) {
    view.scrollTo(model.index(row, 0), QAbstractItemView::PositionAtTop);
    view.viewport()->repaint();
  };
  Timings t{};
  t.first = MedianMs(kRuns, [&] { paintAt(0); });
  t.middle = MedianMs(kRuns, [&] { paintAt(Count / 2); });
  t.last = MedianMs(kRuns, [&] { paintAt(Count - 1); });
  view.verticalScrollBar()->setValue(0);
  t.pages = TimeMs([&] {
    for (int i = 0; i < kPageMoves; ++i) {
      view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      view.viewport()->repaint();
    }
  });
  return t;
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char pattern[] = "/tmp/bench_dbgrid_XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  new TApplication(nullptr);
  QApplication::setStyle("Fusion");
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  QApplication::setFont(font);

  const std::string big = folder + "/big.dbf", small = folder + "/small.dbf";
  makeTable(big, 1000000);
  makeTable(small, 1000);
  TxDbf bigTable, smallTable;
  bigTable.SetTableName(big);
  bigTable.Open();
  smallTable.SetTableName(small);
  smallTable.Open();
  std::unique_ptr<TMemDataset> memory = makeMemory(1000000);
  int rowHeight = TxDBGrid(nullptr).DefaultRowHeight();
  TFigures table{"TxDBGrid, TxDbf 10^6"}, tableSmall{"TxDBGrid, TxDbf 10^3"}, inMemory{"TxDBGrid, memory 10^6"},
      view{"QTableView, 10^6"};
  // The contenders take turns, round after round.
  for (int round = 0; round < kRounds; ++round) {
    table.Add(benchGrid(&bigTable, 1000000));
    tableSmall.Add(benchGrid(&smallTable, 1000));
    inMemory.Add(benchGrid(memory.get(), 1000000));
    view.Add(benchTableView(1000000, rowHeight));
  }
  std::printf("medians of %d interleaved rounds [range]\n", kRounds);
  for (const TFigures* f : {&table, &tableSmall, &inMemory, &view}) f->Print();
  std::printf("TxDbf grid / QTableView: paint %.2fx, pages %.2fx (goal <= 1.5x)\n", table.Frame.RatioTo(view.Frame),
              table.Pages.RatioTo(view.Pages));
  std::printf("memory grid / QTableView: paint %.2fx, pages %.2fx (goal <= 1.5x)\n",
              inMemory.Frame.RatioTo(view.Frame), inMemory.Pages.RatioTo(view.Pages));
  std::printf("TxDbf grid 10^6 / 10^3: paint %.2fx, pages %.2fx (goal <= 1.1x)\n",
              table.Frame.RatioTo(tableSmall.Frame), table.Pages.RatioTo(tableSmall.Pages));
  std::fflush(stdout);
  bigTable.Close();
  smallTable.Close();
  if (argc <= 1) {
    std::remove(big.c_str());
    std::remove(small.c_str());
    ::rmdir(folder.c_str());
  }
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
