// Shared by the data-aware control tests, on the GUI tests' application,
// dialog log and settling: dBase tables in a temporary folder bound to a form
// through a data source, what an independent reader finds in a table, and the
// user's keys and clicks on a control's native window.
#pragma once

#include <QWidget>
#include <Qt>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/xdbf.h"
#include "platform/db/data_source.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

struct TFieldSpec {
  const char* Name;
  char Letter;
  int Size;
  int Decimals;
};


// A dBase IV table of the given fields with Rows (each the fields' texts in
// order, "" for null), opened and shown on a form through a data source.
class TTableForm {
 public:
  TTableForm(const std::vector<TFieldSpec>& Fields, const std::vector<std::vector<std::string>>& Rows);
  ~TTableForm();
  // A second table in the same folder, opened, with its own data source.
  TDataSource* AddTable(const std::string& Name, const std::vector<TFieldSpec>& Fields,
                        const std::vector<std::vector<std::string>>& Rows);

  template <class C>
  C* Add(int Left, int Top, int Width, int Height) {
    auto* c = new C(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(Left, Top, Width, Height);
    return c;
  }
  void Show();
  // Closes the tables and answers what dbfread finds in the main table: one
  // line per record, the values joined with "|" ("" for null).
  std::vector<std::string> FileRecords();

  TTempFolder Folder;
  std::string FileName;
  std::unique_ptr<TForm> Form;
  TxDbf* Table = nullptr;
  TDataSource* Source = nullptr;

 private:
  std::vector<TxDbf*> tables_;
};

void KeyClick(TWinControl* Control, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
void TypeText(TWinControl* Control, const std::string& Text);
// A click at (X, Y) of the control's client area (a graphic control: of its parent's).
void Click(TControl* Control, int X, int Y);
