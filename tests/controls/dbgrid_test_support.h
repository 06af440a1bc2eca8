// Shared by the data grid tests: a data grid that exposes its protected parts,
// a shown form holding one over a data source, and the datasets it is tried on
// (TxDbf tables in a temporary folder, the memory and the buffered dataset).
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "controls/xdbgrids.h"
#include "platform/db/data_source.h"
#include "platform/gui/form.h"
#include "tests/controls/grid_test_support.h"
#include "tests/support/temp_folder.h"

class TxDbf;

class TTestXDBGrid : public TCustomXDBGrid {
  VELKO_CLASS_DECLARE(TTestXDBGrid)
 public:
  using TCustomXDBGrid::ColumnEditorStyle;
  using TCustomXDBGrid::DrawIndicator;
  using TCustomXDBGrid::EditorHide;
  using TCustomXDBGrid::EditorLocked;
  using TCustomXDBGrid::FieldCheckBoxState;
  using TCustomXDBGrid::HeaderSized;
  using TCustomXDBGrid::ScrollBarInfo;
  using TCustomXDBGrid::TCustomXDBGrid;
  using TCustomXDBGrid::UpdateData;
};

// A record of the people table: text (Cyrillic), an integer, a Boolean.
struct TPerson {
  std::string Name;
  int Qty;
  bool Active;
};
extern const std::vector<TPerson> SomePeople;

// A TxDbf table NAME C(20), QTY N(6), ACTIVE L in Folder at the language
// driver given (101: code page 866, 201: 1251), filled and open.
std::unique_ptr<TxDbf> MakePeopleTable(TTempFolder& Folder, int LanguageId, const std::vector<TPerson>& People);
// A TxDbf table of the kinds of values users type, at code page 1251, open on
// its first record: NAME C(20), QTY N(6), PRICE N(12,2), BORN D, ACTIVE L;
// record i (from 1) holds "Name<i>", i, i + 0.5, the i-th day of 2000 and i odd.
std::unique_ptr<TxDbf> MakeLedgerTable(TTempFolder& Folder, int Records);
// The same fields in the memory dataset or the buffered dataset, open.
std::unique_ptr<TDataSet> MakePeopleMemory(const std::vector<TPerson>& People);
std::unique_ptr<TDataSet> MakePeopleBuffered(const std::vector<TPerson>& People);

// Gives Orders (closed) the integer fields ID and CUST and the lookup field
// WHO: the NAME of the People record whose QTY is CUST.
TField* AddOrderFields(TDataSet& Orders, TDataSet* People);

// A shown form with a data grid over a data source (no scroll bars).
struct TDBGridOnForm {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TDataSource* Source = new TDataSource(Form.get());
  TTestXDBGrid* Grid = new TTestXDBGrid(Form.get());
  explicit TDBGridOnForm(TDataSet* DataSet, int Width = 400, int Height = 200);
  ~TDBGridOnForm();
  QImage Shot();
  void Focus();
};
