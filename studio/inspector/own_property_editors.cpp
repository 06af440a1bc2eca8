/*
 * Lets the property grid edit a table dataset, its index and field definitions, image indexes and
 * grid column pictures. An editor first finds the object it works on: EditedDbf climbs from a
 * collection item to the owning dataset, and datasetOfColumn goes from a column through its grid
 * and data source. Its GetValues then offers choices, or its Edit opens a dialog and hands the
 * result to SetValue. Where an object on the way is missing, the lookups yield nullptr and the
 * lists stay empty.
 */
#include "studio/inspector/own_property_editors.h"

#include <filesystem>
#include <memory>

#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/index_def.h"
#include "dbf/index_defs.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/image_list.h"
#include "platform/gui/value_list_editor.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "studio/inspector/column_images_form.h"

namespace {
constexpr char kDbfVersionFormat[] = "TDbf V%d.%d";

// Each step passes a null on, so a column outside a TxDBGrid, or a grid without a data source,
// gives nullptr instead of a failed access.
TDataSet* datasetOfColumn(TPersistent* Component) {
  auto* column = dynamic_cast<TxColumn*>(Component);
  auto* grid = column ? dynamic_cast<TxDBGrid*>(column->DBGrid()) : nullptr;
  TDataSource* source = grid ? grid->DataSource() : nullptr;
  return source ? source->DataSet() : nullptr;
}

std::string chooseFile(const std::string& InitialDir, const std::string& FileName, const std::string& Filter,
                       bool& Chosen) {
  TOpenDialog dialog(Application);
  dialog.InitialDir = InitialDir;
  dialog.FileName = FileName;
  dialog.Filter = Filter;
  // The returned name means a choice only when Chosen is true. After a cancel the dialog's name
  // still comes back, so callers test the flag before they store anything.
  Chosen = dialog.Execute();
  return dialog.FileName;
}
}  // namespace

TxDbf* EditedDbf(TPersistent* Component) {
  if (auto* dbf = dynamic_cast<TxDbf*>(Component)) return dbf;
  // An index or field definition is no dataset itself. Its collection's owner is the dataset, and
  // any other owner makes the cast give nullptr.
  auto* item = dynamic_cast<TCollectionItem*>(Component);
  return item && item->Collection() ? dynamic_cast<TxDbf*>(item->Collection()->Owner()) : nullptr;
}

void TxDBGridFieldProperty::GetValues(const TGetStrProc& Proc) {
  GetDataSetFieldNames(datasetOfColumn(GetComponent(0)), Proc);
}

// paMultiSelect is left out, so GetPersistentProperties drops this row when several components are
// selected. Edit can therefore work from component 0 alone.
TPropertyAttributes TTableNameProperty::GetAttributes() { return TPropertyAttributes{paDialog, paRevertable}; }

void TTableNameProperty::Edit() {
  TxDbf* dbf = EditedDbf(GetComponent(0));
  bool chosen = false;
  std::string file = chooseFile(dbf ? dbf->FilePathFull() : std::string(), GetValue(), "Dbf table|*.dbf", chosen);
  if (chosen) SetValue(file);
}

TPropertyAttributes TIndexFileNameProperty::GetAttributes() { return TPropertyAttributes{paDialog, paRevertable}; }

void TIndexFileNameProperty::Edit() {
  TxDbf* dbf = EditedDbf(GetComponent(0));
  bool chosen = false;
  std::string file =
      chooseFile(dbf ? dbf->FilePathFull() : std::string(), GetValue(), "Simple index (ndx)|*.ndx", chosen);
  // Unlike the table name, the index is stored without its folder: picking /data/names.ndx stores
  // names.ndx.
  if (chosen) SetValue(std::filesystem::path(file).filename().string());
}

TPropertyAttributes TSortFieldProperty::GetAttributes() {
  return TPropertyAttributes{paValueList, paSortList, paRevertable};
}

void TSortFieldProperty::GetValues(const TGetStrProc& Proc) {
  if (TxDbf* dbf = EditedDbf(GetComponent(0)))
    for (int i = 0; i < dbf->Fields()->Count(); ++i) Proc(dbf->Fields()->Fields(i)->FieldName());
}

TPropertyAttributes TIndexNameProperty::GetAttributes() { return TPropertyAttributes{paValueList, paRevertable}; }

void TIndexNameProperty::GetValues(const TGetStrProc& Proc) {
  TxDbf* dbf = EditedDbf(GetComponent(0));
  if (!dbf) return;
  // The definitions are refreshed before the loop reads them, so that the list follows the
  // dataset's present indexes.
  dbf->UpdateIndexDefs();
  for (int i = 0; i < dbf->IndexDefs()->Count(); ++i) Proc(dbf->IndexDefs()->Items(i)->IndexFile());
}

std::string TIndexNameProperty::GetValue() {
  TxDbf* dbf = EditedDbf(GetComponent(0));
  return dbf ? dbf->IndexName() : std::string();
}

void TIndexNameProperty::SetValue(const std::string& NewValue) {
  // The value goes straight to the dataset instead of through SetStrValue, which would have sent
  // the notice. Modified must therefore be called here.
  if (TxDbf* dbf = EditedDbf(GetComponent(0))) dbf->SetIndexName(NewValue);
  Modified();
}

TPropertyAttributes TVersionProperty::GetAttributes() {
  // paReadOnly bars typing, while paDialog keeps the button that opens the message in Edit.
  return TPropertyAttributes{paDialog, paReadOnly, paRevertable};
}

void TVersionProperty::Edit() {
  char head[64];
  std::snprintf(head, sizeof head, kDbfVersionFormat, 6, 9);
  ShowMessage(std::string(head) + " : a dBase component\r" +
              "Reads and writes dBase and FoxPro tables without any database server.\r"
              "\r"
              "Newer versions come with Velko Pascal.");
}

TPropertyAttributes TNativeFieldTypeProperty::GetAttributes() {
  return TPropertyAttributes{paValueList, paRevertable};
}

// The words after the first character are for the reader only. SetValue keeps just that character,
// so "C Character" stores 67, the code of C.
void TNativeFieldTypeProperty::GetValues(const TGetStrProc& Proc) {
  for (const char* v : {"C Character", "N Numeric", "D Date", "L Logical", "M Memo", "B Blob", "F Float", "O Double",
                        "I Integer", "G Graphic", "+ AutoIncrement", "@ DateTime"})
    Proc(v);
}

void TNativeFieldTypeProperty::SetValue(const std::string& NewValue) {
  if (NewValue.empty()) {
    SetOrdValue(0);
    return;
  }
  if (NewValue[0] != '#') {
    SetOrdValue((unsigned char)NewValue[0]);
    return;
  }
  // A character code: decimal digits from 0 to 255, nothing else.
  std::string digits = NewValue.substr(1);
  // At most three digits may pass, which keeps std::stoi from overflowing. "#67" stores 67, while
  // "#", "#1234" and "#6x" are refused here and "#300" by the range test that follows.
  bool valid = !digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos;
  if (!valid || std::stoi(digits) > 255)
    throw EPropertyError("\"" + NewValue + "\" is no character code: give # and a number from 0 to 255");
  SetOrdValue(std::stoi(digits));
}

TPropertyAttributes TxImageIndexPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paValueList, paPickList, paRevertable, paCustomDrawn};
}

int TxImageIndexPropertyEditor::ListMeasureHeight(const std::string&, TCanvas* Canvas) {
  // Rows are as high as the text, whatever the size of the images. The inherited ListDrawValue
  // shrinks a picture that is higher than its row.
  return Canvas->TextHeight("1");
}

TCustomImageList* TxImageIndexPropertyEditor::GetImageList() {
  TObject* holder = GetComponent(0);
  // An action without a list leaves holder null, which ImageListOf answers with nullptr.
  if (auto* action = dynamic_cast<TContainedAction*>(holder)) holder = action->ActionList();
  if (TCustomImageList* list = ImageListOf(holder, "ImageList")) return list;
  return ImageListOf(holder, "Images");
}

void TImagesIndexesProperty::Edit() {
  auto* lines = dynamic_cast<TStrings*>(GetObjectValue());
  if (!lines) return;
  auto* column = dynamic_cast<TxColumn*>(GetComponent(0));
  TCustomXDBGrid* grid = column ? column->DBGrid() : nullptr;
  std::unique_ptr<TxColumnImagesForm> form(new TxColumnImagesForm(Application));
  xColumnImagesForm = form.get();
  // Declared after form, so it runs first on leaving: the global pointer is cleared before the
  // window is destroyed, also on a cancel or an exception.
  TScopeExit clear([] { xColumnImagesForm = nullptr; });
  form->ValueListEditor1->Strings()->Assign(lines);
  TCustomImageList* images = grid ? grid->ImageList() : nullptr;
  form->SetImages(images);
  if (images) form->ValueListEditor1->SetDefaultRowHeight(images->Height() + 4);
  if (form->ShowModal() != mrOk) return;
  // The window worked on its own copy of the lines, so a cancel leaves the column's list
  // untouched. The list is changed in place, which sends no notice by itself.
  lines->Assign(form->ValueListEditor1->Strings());
  Modified();
}
