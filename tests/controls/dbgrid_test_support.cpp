/*
 * Builds the datasets the data grid tests run on and the shown form that displays them. The makers
 * define the fields, create and open the dataset, fill it and return it open on its first record,
 * and the caller owns it. TDBGridOnForm then ties such a dataset to a grid through a data source.
 * It does not own the dataset, which must therefore outlive it.
 */
#include "tests/controls/dbgrid_test_support.h"

#include <QWidget>

#include "dbf/xdbf.h"
#include "dbf/field_defs.h"
#include "platform/classes/publish.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/field_numeric.h"
#include "platform/db/field_string.h"
#include "platform/db/mem_dataset.h"
#include "platform/rtl/date_time.h"

VELKO_CLASS_DEFINE(TTestXDBGrid, TCustomXDBGrid, nullptr)
VELKO_PUBLISH(TTestXDBGrid) {}

// The quantities all differ, so a lookup with QTY as its key finds at most one person. Zero and
// both Boolean values occur among them.
const std::vector<TPerson> SomePeople = {{"Анна", 3, true},
                                         {"Борис", 0, false},
                                         {"Вера", 7, true},
                                         {"Глеб", 1, false},
                                         {"Дарья", 2, true}};

namespace {
// Must run before the dataset is created, since its structure is made from these definitions.
void definePeople(TDataSet& D) {
  D.FieldDefs()->Add("NAME", ftString, 20);
  D.FieldDefs()->Add("QTY", ftInteger);
  D.FieldDefs()->Add("ACTIVE", ftBoolean);
}

// The dataset must be open and have the three fields. Posting after each record stores the last
// one too, and First takes the cursor back from the last record to the start.
void fill(TDataSet& D, const std::vector<TPerson>& People) {
  for (const TPerson& p : People) {
    D.Append();
    D.FieldByName("NAME")->SetAsString(p.Name);
    D.FieldByName("QTY")->SetAsInteger(p.Qty);
    D.FieldByName("ACTIVE")->SetAsBoolean(p.Active);
    D.Post();
  }
  D.First();
}
}  // namespace

std::unique_ptr<TxDbf> MakePeopleTable(TTempFolder& Folder, int LanguageId, const std::vector<TPerson>& People) {
  auto table = std::make_unique<TxDbf>();
  // The language number in the name lets tables of several languages share one folder.
  table->SetTableName(Folder.File("people" + std::to_string(LanguageId) + ".dbf"));
  table->SetTableLevel(4);
  // The language is set before the table is created and filled, because it decides the code page
  // in which the Cyrillic names are stored.
  table->SetLanguageID(std::uint8_t(LanguageId));
  table->FieldDefs()->Add("NAME", ftString, 20);
  table->FieldDefs()->Add("QTY", ftInteger, 6);
  table->FieldDefs()->Add("ACTIVE", ftBoolean);
  table->CreateTable();
  table->Open();
  fill(*table, People);
  return table;
}

std::unique_ptr<TxDbf> MakeLedgerTable(TTempFolder& Folder, int Records) {
  const std::string file = Folder.File("ledger.dbf");
  {
    // This table only creates the file and is gone at the end of the block, so the table opened
    // below takes its structure from the file alone.
    TxDbf table;
    table.SetTableName(file);
    table.SetTableLevel(4);
    table.SetLanguageID(201);
    TDbfFieldDefs defs;
    defs.DbfVersion = tlDbase4;
    struct TSpec {
      const char* Name;
      char Letter;
      int Size, Decimals;
    };
    for (const TSpec& spec : {TSpec{"NAME", 'C', 20, 0}, TSpec{"QTY", 'N', 6, 0}, TSpec{"PRICE", 'N', 12, 2},
                              TSpec{"BORN", 'D', 8, 0}, TSpec{"ACTIVE", 'L', 1, 0}}) {
      TDbfFieldDef* def = defs.AddFieldDef();
      def->FieldName = spec.Name;
      def->SetNativeFieldType(spec.Letter);
      def->SetSize(spec.Size);
      def->SetPrecision(spec.Decimals);
    }
    table.CreateTableEx(&defs);
  }
  auto table = std::make_unique<TxDbf>();
  table->SetTableName(file);
  table->Open();
  for (int i = 1; i <= Records; ++i) {
    table->Append();
    table->FieldByName("NAME")->SetAsString("Name" + std::to_string(i));
    table->FieldByName("QTY")->SetAsInteger(i);
    table->FieldByName("PRICE")->SetAsFloat(i + 0.5);
    // Adding a number to a date adds days, and i - 1 makes record 1 fall on 1 January. Record 32
    // falls on 1 February.
    table->FieldByName("BORN")->SetAsDateTime(EncodeDate(2000, 1, 1) + (i - 1));
    table->FieldByName("ACTIVE")->SetAsBoolean(i % 2 == 1);
    table->Post();
  }
  table->First();
  return table;
}

std::unique_ptr<TDataSet> MakePeopleMemory(const std::vector<TPerson>& People) {
  auto memory = std::make_unique<TMemDataset>();
  definePeople(*memory);
  memory->CreateTable();
  memory->Open();
  fill(*memory, People);
  return memory;
}

std::unique_ptr<TDataSet> MakePeopleBuffered(const std::vector<TPerson>& People) {
  auto buffered = std::make_unique<TBufDataset>();
  definePeople(*buffered);
  buffered->CreateDataset();
  buffered->Open();
  fill(*buffered, People);
  return buffered;
}

// The fields are created with Orders as their owner, so the caller must not free them. A CUST of 7
// is searched for in the QTY of People and, with SomePeople, shows "Вера". People must stay alive
// as long as the lookup is used.
TField* AddOrderFields(TDataSet& Orders, TDataSet* People) {
  for (const char* name : {"ID", "CUST"}) {
    auto* field = new TIntegerField(&Orders);
    field->SetFieldName(name);
    field->SetDataSet(&Orders);
  }
  auto* who = new TStringField(&Orders);
  who->SetFieldName("WHO");
  who->SetFieldKind(fkLookup);
  who->SetDataSet(&Orders);
  who->SetLookupDataSet(People);
  who->SetLookupKeyFields("QTY");
  who->SetLookupResultField("NAME");
  who->SetKeyFields("CUST");
  return who;
}

TDBGridOnForm::TDBGridOnForm(TDataSet* DataSet, int Width, int Height) {
  // The form is 40 pixels larger each way, so the grid fits inside it: 400 by 200 gives a form of
  // 440 by 240.
  Form->SetBounds(10, 10, Width + 40, Height + 40);
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, Width, Height);
  // No native frame: pixel checks read the grab at the grid's own coordinates.
  Grid->SetBorderStyle(bsNone);
  Grid->SetScrollbars(ssNone);
  Source->SetDataSet(DataSet);
  Grid->SetDataSource(Source);
  Form->Show();
  Settle();
}

// The grid leaves its source before the dataset, which the test owns, goes.
TDBGridOnForm::~TDBGridOnForm() { Source->SetDataSet(nullptr); }

// Only the grid's widget is grabbed, so point (0, 0) of the picture is the grid's own corner.
QImage TDBGridOnForm::Shot() {
  Settle();
  return dynamic_cast<QWidget*>(Grid->Handle())->grab().toImage();
}

void TDBGridOnForm::Focus() {
  // The window is activated first because Qt gives keyboard focus only to a widget in the active
  // window.
  dynamic_cast<QWidget*>(Form->Handle())->activateWindow();
  Grid->SetFocus();
  Settle();
}
