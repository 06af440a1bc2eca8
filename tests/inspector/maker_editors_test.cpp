// The editors of the system's own components: the table dataset's field type,
// file, index and sort field, the image indexes, and the column images window.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QTest>

#include "controls/edit_controls.h"
#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/field_defs.h"
#include "dbf/index_def.h"
#include "dbf/index_defs.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/field_defs.h"
#include "platform/gui/actions.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_box.h"
#include "platform/gui/value_list_editor.h"
#include "studio/inspector/column_images_form.h"
#include "studio/inspector/ide_property_editors.h"
#include "studio/inspector/own_property_editors.h"
#include "tests/inspector/inspector_support.h"
#include "platform/db/row_store_dataset.h"
#include "tests/support/temp_folder.h"

namespace {

// The caller owns the editor. Used as a temporary, as in editorFor(...)->Edit(), it lives until
// the end of that full expression, which covers the whole call.
std::unique_ptr<TPropertyEditor> editorFor(TPersistent* Instance, const char* Name) {
  // Runs the registration once per process, before the first editor is asked for.
  static const bool registered = (RegisterIDEPropertyEditors(), true);
  (void)registered;
  return CreatePropertyEditor(nullptr, {Instance}, GetPropInfo(Instance, Name));
}

// Collects the offered values in the editor's own order, which the tests compare exactly.
std::vector<std::string> valuesOf(TPropertyEditor* Editor) {
  std::vector<std::string> list;
  Editor->GetValues([&](const std::string& S) { list.push_back(S); });
  return list;
}

// Six pictures of 16 x 16, each of one colour.
const TColor kPictureColors[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};
void fillImages(TImageList* Images) {
  // The size is set before the strip is added, because the width of one picture decides how the 96
  // pixel strip is divided into six.
  Images->SetSize(16, 16);
  TBitmap strip;
  strip.SetSize(16 * 6, 16);
  for (int i = 0; i < 6; ++i) {
    strip.Canvas()->Brush()->SetColor(kPictureColors[i]);
    // Picture i covers x from i * 16 up to, but not including, i * 16 + 16; picture 2 is the blue
    // block from 32 to 48.
    strip.Canvas()->FillRect(TRect{i * 16, 0, i * 16 + 16, 16});
  }
  Images->Add(&strip, nullptr);
}

TEST(MakerEditors, NativeFieldTypeTakesListEntriesAndCodesUpTo255) {
  TDbfFieldDefs defs(nullptr);
  TDbfFieldDef* def = defs.AddFieldDef();
  auto editor = editorFor(def, "NativeFieldType");
  // Checks that the registration chose the special editor for this property and not a general one
  // for its type.
  ASSERT_NE(dynamic_cast<TNativeFieldTypeProperty*>(editor.get()), nullptr);
  auto values = valuesOf(editor.get());
  ASSERT_EQ(values.size(), 12u);
  EXPECT_EQ(values.back(), "@ DateTime");
  struct Case {
    const char* Typed;
    int Stored;
  };
  // A list entry stores its first character, and "#" with a number stores that code. The number is
  // decimal even with a leading zero: "#076" is 76, the letter L, where octal would give 62. An
  // empty text and "#0" both store 0.
  for (Case c : {Case{"@ DateTime", '@'}, Case{"N Numeric", 'N'}, Case{"#64", 64}, Case{"#0", 0}, Case{"", 0},
                 Case{"#076", 'L'}}) {
    editor->SetValue(c.Typed);
    // The cast keeps a code above 127 from turning negative where char is signed.
    EXPECT_EQ((unsigned char)def->NativeFieldType(), c.Stored) << c.Typed;
  }
  // Sets a known value first, so a rejected text that still changed the field would show.
  editor->SetValue("C Character");
  // In turn: one past the top of the range, a negative number, no digits, a letter after a digit,
  // and a number too large for 32 bits.
  for (const char* bad : {"#256", "#-1", "#", "#6x", "#99999999999"}) {
    EXPECT_THROW(editor->SetValue(bad), Exception) << bad;
    EXPECT_EQ(def->NativeFieldType(), 'C') << bad;
  }
}

TEST(MakerEditors, TableFileKeepsThePathIndexFileOnlyTheName) {
  TxDbf dbf(nullptr);
  dbf.SetFilePath("/data/tables/");
  TDbfIndexDef* index = dbf.IndexDefs()->Add();
  Dialogs().Answer = [](const TDialogRequest& R) {
    TDialogAnswer a;
    a.Result = mrOk;
    // One stub answers both file dialogs and tells them apart by the filter each editor passes.
    a.Value = R.Filter.find("ndx") != std::string::npos ? "/data/tables/people.ndx" : "/data/tables/people.dbf";
    a.Files = {a.Value};
    return a;
  };
  // The checks below use fixed positions in this record, so it has to start empty.
  Dialogs().Requests.clear();
  editorFor(&dbf, "TableName")->Edit();
  // The dataset keeps the folder as its path.
  EXPECT_EQ(dbf.TableName(), "people.dbf");
  EXPECT_EQ(dbf.FilePath(), "/data/tables/");
  editorFor(index, "IndexFile")->Edit();
  // The definition drops the folder and gives the name back in upper case.
  EXPECT_EQ(index->IndexFile(), "PEOPLE.NDX");
  ASSERT_EQ(Dialogs().Requests.size(), 2u);
  EXPECT_EQ(Dialogs().Requests[0].Filter, "Dbf table|*.dbf");
  EXPECT_EQ(Dialogs().Requests[0].InitialDir, dbf.FilePathFull());
  EXPECT_EQ(Dialogs().Requests[1].Filter, "Simple index (ndx)|*.ndx");

  // Cancelled: unchanged.
  Dialogs().Answer = [](const TDialogRequest&) {
    TDialogAnswer a;
    a.Result = mrCancel;
    return a;
  };
  editorFor(&dbf, "TableName")->Edit();
  EXPECT_EQ(dbf.TableName(), "people.dbf");
  // The dialog record is shared between tests, so the stub must not outlive its use here.
  Dialogs().Answer = nullptr;

  auto version = editorFor(&dbf, "Version");
  // Read-only concerns typed text; Edit still works and shows the version in a message.
  EXPECT_TRUE(version->GetAttributes().Contains(paReadOnly));
  Dialogs().Requests.clear();
  version->Edit();
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  // Compares the first line only, cutting the message at its first carriage return.
  EXPECT_EQ(Dialogs().Requests[0].Text.substr(0, Dialogs().Requests[0].Text.find('\r')),
            "TDbf V6.9 : a dBase component");
}

TEST(MakerEditors, IndexNamesAndSortFieldsComeFromTheOpenTable) {
  TTempFolder folder;
  TxDbf dbf(nullptr);
  dbf.SetTableName(folder.File("ix.dbf"));
  TDbfFieldDefs defs;
  defs.Add("NAME", ftString, 20);
  defs.Add("QTY", ftInteger);
  for (const char* name : {"NAME", "QTY"}) {
    TDbfIndexDef* def = dbf.IndexDefs()->Add();
    // Each index gets the name of the field it sorts by, so the index list and the field list
    // below are expected to be equal.
    def->SetIndexFile(name);
    def->SetSortField(name);
  }
  dbf.CreateTableEx(&defs);
  // Emptied after the files are made, so the names listed later can come only from the opened
  // table.
  dbf.IndexDefs()->Clear();
  dbf.Open();
  auto indexName = editorFor(&dbf, "IndexName");
  // The definitions are read again from the open table before they are listed.
  EXPECT_EQ(valuesOf(indexName.get()), (std::vector<std::string>{"NAME", "QTY"}));
  indexName->SetValue("QTY");
  EXPECT_EQ(dbf.IndexName(), "QTY");
  EXPECT_EQ(indexName->GetValue(), "QTY");
  // The listing above has filled the collection again, so item 0 exists; the definitions added
  // before Clear are gone.
  TDbfIndexDef* def = dbf.IndexDefs()->Items(0);
  EXPECT_EQ(valuesOf(editorFor(def, "SortField").get()), (std::vector<std::string>{"NAME", "QTY"}));
  // A table without field objects: no sort fields.
  TxDbf closed(nullptr);
  EXPECT_TRUE(valuesOf(editorFor(closed.IndexDefs()->Add(), "SortField").get()).empty());
}

TEST(MakerEditors, AnActionsImageIndexListsItsActionListsPictures) {
  TForm form(nullptr);
  auto* images = new TImageList(&form);
  fillImages(images);
  auto* actions = new TActionList(&form);
  // The editor gets to the pictures through this chain: the action knows its list, and the list
  // knows its images. Both links must be set.
  actions->SetImages(images);
  auto* action = new TAction(&form);
  action->SetActionList(actions);
  auto editor = editorFor(action, "ImageIndex");
  EXPECT_TRUE(editor->GetAttributes().Contains(paPickList));
  // "-1" stands for no picture and comes first, so each picture's entry sits one place after its
  // number.
  EXPECT_EQ(valuesOf(editor.get()), (std::vector<std::string>{"-1", "0", "1", "2", "3", "4", "5"}));

  // Drawn: the picture of the entry beside its text (the first entry is the default).
  TBitmap target;
  target.SetSize(60, 16);
  // Value "2" is drawn as entry 3 because "-1" takes place 0.
  editor->ListDrawValue("2", 3, target.Canvas(), TRect{0, 0, 60, 16}, false, false);
  EXPECT_EQ(target.Canvas()->Pixels(4, 8), kPictureColors[2]);
  // The picture starts right of x = 1, so a margin in the background colour stays on its left.
  EXPECT_EQ(target.Canvas()->Pixels(1, 8), clWhite);
  // A row lower than the pictures: the picture shrunk into a square of the row's height.
  TBitmap low;
  low.SetSize(60, 10);
  editor->ListDrawValue("4", 5, low.Canvas(), TRect{0, 0, 60, 10}, true, false);
  EXPECT_EQ(low.Canvas()->Pixels(5, 5), kPictureColors[4]);
  // At full width the 16 pixel picture would still cover x = 9. Another colour there shows that it
  // was made narrower and not just cut at the bottom.
  EXPECT_NE(low.Canvas()->Pixels(9, 5), kPictureColors[4]);
}

TEST(MakerEditors, AGridColumnsFieldNamesComeFromItsDataset) {
  TForm form(nullptr);
  auto* grid = new TxDBGrid(&form);
  TxColumn* column = grid->Columns()->Add();
  auto* source = new TDataSource(&form);
  auto* dataset = new TRowStoreDataSet(&form);
  // The dataset is never opened, so the names have to come from its field definitions.
  dataset->FieldDefs()->Add("ID", ftInteger);
  dataset->FieldDefs()->Add("NAME", ftString, 20);
  // Missing links give an empty list.
  EXPECT_TRUE(valuesOf(editorFor(column, "FieldName").get()).empty());
  grid->SetDataSource(source);
  // The grid now has a source, but the source has no dataset, so the chain still ends early.
  EXPECT_TRUE(valuesOf(editorFor(column, "xFieldName").get()).empty());
  source->SetDataSet(dataset);
  EXPECT_EQ(valuesOf(editorFor(column, "FieldName").get()), (std::vector<std::string>{"ID", "NAME"}));
  EXPECT_EQ(valuesOf(editorFor(column, "xFieldName").get()), (std::vector<std::string>{"ID", "NAME"}));
}

class ColumnImages : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TForm(nullptr);
    images_ = new TImageList(form_);
    fillImages(images_);
    grid_ = new TxDBGrid(form_);
    grid_->SetParent(form_);
    grid_->SetImageList(images_);
    column_ = grid_->Columns()->Add();
    // Each line maps a field value to a picture number: the value "Active" shows picture 3.
    column_->ImagesIndexes()->Add("Active=3");
    column_->ImagesIndexes()->Add("Closed=1");
  }
  void TearDown() override {
    // The form owns the image list and the grid, so deleting it frees them too; column_ must not
    // be used afterwards.
    delete form_;
    Settle();
  }
  // Opens the window on the column's list and runs Act on it.
  void edit(const std::function<void(TxColumnImagesForm*)>& Act) {
    // Edit does not return until the window closes, so the work on the window is handed over
    // before Edit is called in the second function.
    OnNextModal(
        [&](TCustomForm* Form) {
          auto* f = dynamic_cast<TxColumnImagesForm*>(Form);
          ASSERT_EQ(f, xColumnImagesForm);
          Act(f);
        },
        [&] { editorFor(column_, "ImagesIndexes")->Edit(); });
    // The global pointer is set only while the window exists, and must be null again once Edit has
    // returned.
    EXPECT_EQ(xColumnImagesForm, nullptr);
  }
  QPoint cellCenter(TValueListEditor* Grid, int Col, int Row) {
    TRect r = Grid->CellRect(Col, Row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }

  TForm* form_ = nullptr;
  TImageList* images_ = nullptr;
  TxDBGrid* grid_ = nullptr;
  TxColumn* column_ = nullptr;
};

TEST_F(ColumnImages, ShowsThePictureOfEachValueAndTakesADoubleClickedOne) {
  edit([&](TxColumnImagesForm* f) {
    TValueListEditor* values = f->ValueListEditor1;
    EXPECT_EQ(f->ListBox1->Items()->Count(), 6);
    EXPECT_EQ(values->DefaultRowHeight(), 20);
    // Active=3 shows picture 3 at the right end of its value cell.
    int row = 0;
    ASSERT_TRUE(values->FindRow("Active", row));
    TRect cell = values->CellRect(1, row);
    QImage shot = NativeWidget(values)->grab().toImage();
    // The point lies 10 pixels in from the right edge and in the middle of the 20 pixel row. The
    // mask removes the alpha byte, leaving red, green and blue.
    EXPECT_EQ(shot.pixelColor(cell.Right - 10, cell.Top + 10).rgb() & 0xFFFFFF, 0xFFFF00u);  // yellow

    // The value column cannot be selected; the pictures give the values.
    QTest::mouseClick(NativeWidget(values), Qt::LeftButton, {}, cellCenter(values, 0, row));
    Settle();
    EXPECT_EQ(values->Row(), row);
    QTest::mouseClick(NativeWidget(values), Qt::LeftButton, {}, cellCenter(values, 1, row));
    Settle();
    // The click on the value cell must leave the selection in column 0.
    EXPECT_EQ(values->Col(), 0);
    TRect item = f->ListBox1->ItemRect(5);
    QPoint p((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2);
    // A Qt scroll area takes mouse input on its viewport, so the clicks go there and not to the
    // outer widget.
    QWidget* pictures = qobject_cast<QAbstractScrollArea*>(NativeWidget(f->ListBox1))->viewport();
    QTest::mouseClick(pictures, Qt::LeftButton, {}, p);
    QTest::mouseDClick(pictures, Qt::LeftButton, {}, p);
    Settle();
    // The picture goes to the row selected by the clicks above, replacing 3 with 5.
    EXPECT_EQ(values->Values("Active"), "5");

    // A value that is no picture index is drawn without a picture, and no error.
    values->SetValues("Closed", "none");
    Dialogs().Requests.clear();
    // Grabbing paints the widget at once, so an error while drawing would be in the record before
    // the next check.
    NativeWidget(values)->grab();
    EXPECT_TRUE(Dialogs().Requests.empty());
    // Puts the value back, so the final text shows only the change made by the double click.
    values->SetValues("Closed", "1");
    f->SetModalResult(mrOk);
  });
  EXPECT_EQ(column_->ImagesIndexes()->Text(), "Active=5\nClosed=1\n");
}

TEST_F(ColumnImages, CtrlDeleteRemovesTheRowAndCancelKeepsTheList) {
  edit([&](TxColumnImagesForm* f) {
    TValueListEditor* values = f->ValueListEditor1;
    int row = 0;
    ASSERT_TRUE(values->FindRow("Closed", row));
    QTest::mouseClick(NativeWidget(values), Qt::LeftButton, {}, cellCenter(values, 0, row));
    QTest::keyClick(NativeWidget(values), Qt::Key_Delete);
    // Delete alone must not remove a row; only the combination with Ctrl does.
    EXPECT_TRUE(values->FindRow("Closed", row));
    QTest::keyClick(NativeWidget(values), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(values->FindRow("Closed", row));
    EXPECT_EQ(values->Strings()->Count(), 1);
    f->SetModalResult(mrCancel);
  });
  // The window showed one row left, but the column still has both, so removals reach it only
  // through OK.
  EXPECT_EQ(column_->ImagesIndexes()->Count(), 2);
}

}  // namespace
