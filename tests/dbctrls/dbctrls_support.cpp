/*
 * Creates dBase tables from field and row lists, binds them to a form through data sources, and
 * sends Qt key and mouse events to the controls' native windows. The constructor and AddTable both
 * go through makeTable and record the table in tables_, which the destructor deletes once the form
 * is gone. The input helpers settle after their events, so a test can check the result on its next
 * line. FileRecords closes the tables before the file is read, so it belongs at the end of a test.
 */
#include "tests/dbctrls/dbctrls_support.h"

#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QTest>

#include "platform/db/field.h"
#include "platform/gui/application.h"
#include "tests/support/dbf_reader.h"

namespace {
TxDbf* makeTable(const std::string& FileName, const std::vector<TFieldSpec>& Fields,
                 const std::vector<std::vector<std::string>>& Rows) {
  auto* table = new TxDbf();
  table->SetTableName(FileName);
  table->SetTableLevel(4);
  TDbfFieldDefs defs;
  defs.DbfVersion = tlDbase4;
  for (const TFieldSpec& f : Fields) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f.Name;
    def->SetSize(f.Size);
    def->SetPrecision(f.Decimals);
    def->SetNativeFieldType(f.Letter);
  }
  table->CreateTableEx(&defs);
  table->Open();
  for (const auto& row : Rows) {
    table->Append();
    // A row may be shorter than the field list, and an empty text is not assigned: {"one"} for
    // NAME and PIC sets NAME alone.
    for (std::size_t i = 0; i < row.size(); ++i)
      if (!row[i].empty()) table->Fields()->Fields(int(i))->SetAsString(row[i]);
    table->Post();
  }
  table->First();
  return table;
}
}  // namespace

TTableForm::TTableForm(const std::vector<TFieldSpec>& Fields, const std::vector<std::vector<std::string>>& Rows)
    : FileName(Folder.File("main.dbf")), Form(std::make_unique<TForm>(nullptr)) {
  Form->SetBounds(0, 0, 640, 480);
  Table = makeTable(FileName, Fields, Rows);
  tables_.push_back(Table);
  Source = new TDataSource(Form.get());
  Source->SetDataSet(Table);
}

TTableForm::~TTableForm() {
  // The form owns the data sources, which still refer to the tables, so it has to go before them.
  Form.reset();
  for (TxDbf* t : tables_) delete t;
  Dialogs() = TDialogLog{};
}

TDataSource* TTableForm::AddTable(const std::string& Name, const std::vector<TFieldSpec>& Fields,
                                  const std::vector<std::vector<std::string>>& Rows) {
  TxDbf* table = makeTable(Folder.File(Name + ".dbf"), Fields, Rows);
  tables_.push_back(table);
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(table);
  return source;
}

void TTableForm::Show() {
  Form->Show();
  Settle();
}

std::vector<std::string> TTableForm::FileRecords() {
  for (TxDbf* t : tables_) t->Close();
  std::string error;
  std::vector<std::string> records = ReadWithDbfread(FileName, "cp1252", error);
  EXPECT_EQ(error, "");
  return records;
}

void KeyClick(TWinControl* Control, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
  QTest::keyClick(NativeWidget(Control), Key, Modifiers);
  Settle();
}

void TypeText(TWinControl* Control, const std::string& Text) {
  QTest::keyClicks(NativeWidget(Control), QString::fromStdString(Text));
  Settle();
}

void Click(TControl* Control, int X, int Y) {
  if (auto* win = dynamic_cast<TWinControl*>(Control)) {
    QWidget* widget = NativeWidget(win);
    // A scrolling widget takes the mouse in its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(X, Y));
  } else {
    // A graphic control has no window of its own, so the click goes to its parent, shifted by the
    // control's position: X 5 on a control at Left 8 lands at 13.
    QTest::mouseClick(NativeWidget(Control->Parent()), Qt::LeftButton, {},
                      QPoint(Control->Left() + X, Control->Top() + Y));
  }
  Settle();
}
