// Walks a memory dataset of 10^5 records with 40 labelled data-aware edits
// bound to its 8 fields (5 edits a field) on one form, painting the form at
// every record; and the same walk through a Qt form whose QDataWidgetMapper
// drives 40 QLineEdit with their QLabel over a QStandardItemModel of the same
// texts, in a window of the same size and font. Prints the best time of
// several walks for each and their ratio. Goal: the labelled controls within
// 1.5x of the mapper (aim: faster). "bench_dbcontrols N" walks N records.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDataWidgetMapper>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "controls/edit_controls.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/mem_dataset.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "bench/support/best_time.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kFields = 8, kControls = 40;
constexpr int kRuns = 3;
constexpr int kWidth = 900, kHeight = 520;
constexpr int kColumnWidth = 200, kRowHeight = 50;

// The text of field Column in record Row: a short name that changes with the record.
std::string cellText(int Row, int Column) {
  return "Поле " + std::to_string(Column) + " запись " + std::to_string(Row);
}

std::unique_ptr<TMemDataset> makeMemory(int Count) {
  auto m = std::make_unique<TMemDataset>();
  for (int c = 0; c < kFields; ++c) m->FieldDefs()->Add("F" + std::to_string(c), ftString, 32);
  m->CreateTable();
  m->Open();
  m->DisableControls();
  for (int r = 0; r < Count; ++r) {
    m->Append();
    for (int c = 0; c < kFields; ++c) m->Fields()->Fields(c)->SetAsString(cellText(r, c));
    m->Post();
  }
  m->First();
  m->EnableControls();
  return m;
}

// Control i of the grid of 40: five rows of eight, the label above each edit.
int controlLeft(int i) { return 10 + (i % 4) * 220; }
int controlTop(int i) { return 24 + (i / 4) * kRowHeight; }

double benchLabeledControls(TDataSet* Data, int Count) {
  TForm form(nullptr);
  form.SetBounds(0, 0, kWidth, kHeight);
  auto* source = new TDataSource(&form);
  for (int i = 0; i < kControls; ++i) {
    auto* edit = new TLabeledDBEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(controlLeft(i), controlTop(i), kColumnWidth, 23);
    edit->SetLabelCaption("Поле " + std::to_string(i % kFields));
    edit->SetDataSource(source);
    edit->SetDataField("F" + std::to_string(i % kFields));
  }
  source->SetDataSet(Data);
  form.Show();
  SettleEvents();
  auto* window = dynamic_cast<QWidget*>(form.Handle());
  const double ms = BestMs(kRuns, [&] {
    Data->First();
    for (int r = 0; r < Count && !Data->Eof(); ++r) {
      window->repaint();
      Data->Next();
    }
  });
  source->SetDataSet(nullptr);
  return ms;
}

double benchMapper(int Count) {
  QStandardItemModel model(Count, kFields);
  for (int r = 0; r < Count; ++r)
    for (int c = 0; c < kFields; ++c) model.setItem(r, c, new QStandardItem(QString::fromStdString(cellText(r, c))));
  QWidget window;
  window.setGeometry(0, 0, kWidth, kHeight);
  QDataWidgetMapper mapper;
  mapper.setModel(&model);
  for (int i = 0; i < kControls; ++i) {
    auto* label = new QLabel(QString::fromStdString("Поле " + std::to_string(i % kFields)), &window);
    label->setGeometry(controlLeft(i), controlTop(i) - 17, kColumnWidth, 15);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(controlLeft(i), controlTop(i), kColumnWidth, 23);
    mapper.addMapping(edit, i % kFields);
  }
  mapper.toFirst();
  window.show();
  SettleEvents();
  return BestMs(kRuns, [&] {
    mapper.toFirst();
    for (int r = 0; r < Count; ++r) {
      window.repaint();
      mapper.toNext();
    }
  });
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  new TApplication(nullptr);
  QApplication::setStyle("Fusion");
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  QApplication::setFont(font);

  double ours = 0;
  {
    std::unique_ptr<TMemDataset> data = makeMemory(count);
    ours = benchLabeledControls(data.get(), count);
  }
  std::printf("%-40s %10.1f ms  %8.3f ms a record\n", "TLabeledDBEdit x40, memory dataset", ours, ours / count);
  std::fflush(stdout);
  const double qt = benchMapper(count);
  std::printf("%-40s %10.1f ms  %8.3f ms a record\n", "QDataWidgetMapper x40, item model", qt, qt / count);
  std::printf("labelled controls / mapper: %.2fx (goal <= 1.5x)\n", ours / qt);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
