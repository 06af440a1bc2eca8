/*
 * Shows a dataset as a grid whose data rows are a window of record buffers held by the link.
 * TGridDataLink turns dataset notifications into layoutChanged, syncRows or a repaint, while
 * cursor moves and keys go to the dataset through SelectCell and KeyDown. The dataset's active
 * record decides the current row, and syncing_ marks moves made while the two are being matched,
 * so that SelectCell does not send them back. Columns hold only a field name and look the field up
 * when asked. Edits pass through CanEditShow, CanEditModify and SetEditText, and updateData closes
 * the editor before the record is written.
 */
#include "platform/dbctrls/db_grid.h"

#include <algorithm>

#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/dbctrls/field_data_link.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/in_place_editor.h"
#include "platform/gui/keys.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/utf8.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr TParamInfo clickParams[] = {{0, "Column", "TColumn", &TI_ClassParameter}};
// Used by the constructor and as the published default of Options. The two must agree, because a
// value equal to its default is left out of a stored form.
constexpr TGridOptions dbGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goTabs};
}  // namespace

constinit const TTypeInfo TI_TDBGridClickEvent = MethodTypeInfo("TDBGridClickEvent", mkProcedure, clickParams);

VELKO_CLASS_DEFINE(TColumn, TGridColumn, nullptr)
VELKO_CLASS_DEFINE(TDBGridColumns, TGridColumns, nullptr)
VELKO_CLASS_DEFINE(TDBGrid, TCustomGrid, nullptr)

VELKO_PUBLISH(TColumn) {
  P.List({Property("FieldName", &TI_AnsiString, &TColumn::FieldName, &TColumn::SetFieldName)});
}
VELKO_PUBLISH(TDBGridColumns) {}
// Columns are stored only if they were not built from the dataset. Stored default columns would
// come back as fixed ones that layoutChanged no longer rebuilds when the fields change.
VELKO_PUBLISH(TDBGrid) {
  using G = TDBGrid;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color,
      Property("Columns", ClassTypeInfo(TDBGridColumns::StaticClass()), &G::Columns, &G::SetColumns)
          .StoredWhen([](TObject* o) { return !static_cast<G*>(o)->DefaultColumns(); }),
      Field("ConfirmDelete", &TI_Boolean, &G::ConfirmDelete).Default(1),
      Constraints,
      Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &G::DataSource, &G::SetDataSource),
      Property<TCustomGrid>("DefaultRowHeight", &TI_LongInt, &G::DefaultRowHeight, &G::SetDefaultRowHeight)
          .Default(20),
      Enabled,
      Property<TCustomGrid>("FixedColor", &TI_TGraphicsColor, &G::FixedColor, &G::SetFixedColor).Default(clBtnFace),
      Font,
      Property<TCustomGrid>("Options", &TI_TGridOptions, &G::Options, &G::SetOptions).Default(dbGridOptions.Bits),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &G::ReadOnly, &G::SetReadOnly).Default(0),
      ShowHint, TabOrder, TabStop, Visible,
      Event("OnCellClick", &G::OnCellClick),
      OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseUp,
      Event("OnTitleClick", &G::OnTitleClick),
  });
  // clang-format on
}

// The grid's link: the grid follows every change of the dataset.
class TGridDataLink : public TDataLink {
 public:
  explicit TGridDataLink(TDBGrid* Grid) : grid_(Grid) { VisualControl = true; }

 protected:
  // A new dataset state or field layout may need other columns, a scroll or data change only
  // refits the rows, and a changed record or edit state only needs a repaint.
  void ActiveChanged() override { grid_->layoutChanged(); }
  void LayoutChanged() override { grid_->layoutChanged(); }
  void DataSetChanged() override { grid_->syncRows(); }
  void DataSetScrolled(int) override { grid_->syncRows(); }
  void RecordChanged(TField*) override { grid_->Invalidate(); }
  void EditingChanged() override { grid_->Invalidate(); }
  void UpdateData() override { grid_->updateData(); }
  void FocusControl(TField*& AField) override {
    for (int i = 0; AField && i < grid_->Columns()->Count(); ++i) {
      if (grid_->Columns()->Items(i)->Field() != AField) continue;
      // Null tells the caller that the request was met, and it also ends the loop, so with two
      // columns on one field the first gets the focus. With one fixed column, column index 2 is
      // grid column 3.
      AField = nullptr;
      grid_->SetCol(grid_->FixedCols() + i);
      if (grid_->CanFocus()) grid_->SetFocus();
    }
  }

 private:
  TDBGrid* grid_;
};

// ---- TColumn ----------------------------------------------------------------------

void TColumn::Assign(TPersistent* Source) {
  TGridColumn::Assign(Source);
  // A source of another column class hands over only the inherited properties.
  if (auto* column = dynamic_cast<TColumn*>(Source)) SetFieldName(column->FieldName());
}

void TColumn::SetFieldName(const std::string& Value) {
  if (Value == fieldName_) return;
  fieldName_ = Value;
  Changed(false);
}

TDBGrid* TColumn::DBGrid() const { return dynamic_cast<TDBGrid*>(Grid()); }

// Looked up by name on each call and not kept, so no pointer outlives a closed dataset or a
// rebuilt field list. The result is null for an empty name, an unknown field or an inactive
// dataset, and callers must allow for that.
TField* TColumn::Field() const {
  TDBGrid* grid = DBGrid();
  TDataSource* source = grid ? grid->DataSource() : nullptr;
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  return dataSet && dataSet->Active() && !fieldName_.empty() ? dataSet->FindField(fieldName_) : nullptr;
}

std::string TColumn::GetDisplayName() {
  if (!Title()->Caption().empty()) return Title()->Caption();
  return fieldName_.empty() ? TGridColumn::GetDisplayName() : fieldName_;
}

// ---- TDBGrid ----------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* AOwner)
    : TCustomGrid(AOwner, [](TCustomGrid* Grid) -> TGridColumns* { return new TDBGridColumns(Grid); }),
      dataLink_(std::make_unique<TGridDataLink>(this)) {
  SetOptions(dbGridOptions);
  // The totals are set before the fixed counts, so that one ordinary column and row remain beside
  // the fixed ones.
  SetColCount(2);
  SetRowCount(2);
  SetFixedCols(1);
  SetFixedRows(1);
}

// The link goes first, while the grid it calls back into is still whole.
TDBGrid::~TDBGrid() { dataLink_.reset(); }

TDataSource* TDBGrid::DataSource() const { return dataLink_->DataSource(); }

void TDBGrid::SetDataSource(TDataSource* Value) { dataLink_->SetDataSource(Value); }

void TDBGrid::SetReadOnly(bool Value) {
  readOnly_ = Value;
  // An editor already open would otherwise go on accepting text.
  if (Value) SetEditorMode(false);
}

TColumn* TDBGrid::columnAt(int ACol) const {
  // With one fixed column, grid column 0 gives -1 and so null, and grid column 3 gives index 2.
  // The blank column of a grid without columns gives null as well.
  const int index = ACol - FixedCols();
  return index >= 0 && index < Columns()->Count() ? Columns()->Items(index) : nullptr;
}

TColumn* TDBGrid::SelectedColumn() const { return columnAt(Col()); }

TField* TDBGrid::SelectedField() const {
  TColumn* column = SelectedColumn();
  return column ? column->Field() : nullptr;
}

// Without stored columns the grid shows the dataset's visible fields in their order.
void TDBGrid::layoutChanged() {
  // A column list that was set explicitly is left alone; an empty one, or one built here earlier,
  // is built afresh.
  if (Columns()->Count() == 0 || defaultColumns_) {
    TDataSet* dataSet = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
    Columns()->BeginUpdate();
    Columns()->Clear();
    if (dataSet) {
      for (int i = 0; i < dataSet->Fields()->Count(); ++i) {
        TField* field = dataSet->Fields()->Fields(i);
        if (field->Visible()) Columns()->Add()->SetFieldName(field->FieldName());
      }
    }
    // Set before EndUpdate, so that the change notices it releases find the flag up to date.
    defaultColumns_ = Columns()->Count() > 0;
    Columns()->EndUpdate();
    // Keeps one blank column beside the fixed ones when there is no field to show.
    if (!defaultColumns_) SetColCount(FixedCols() + 1);
  }
  syncRows();
}

int TDBGrid::dataRowsShown() {
  // A client height of 210 with a title row and default rows of 20 leaves 190, and 190 / 20 gives
  // 9 whole rows. The inner max prevents a division by zero, the outer one keeps a single row in a
  // window too small for any.
  const int room = ClientHeight() - (FixedRows() > 0 ? RowHeights(0) : 0);
  return std::max(1, room / std::max(1, DefaultRowHeight()));
}

void TDBGrid::syncRows() {
  WhileSet(syncing_, [this] {
    // The buffer count comes first because RecordCount and ActiveRecord depend on the size of the
    // window. With one title row, 5 records and active record 2, the grid gets 6 rows and the
    // cursor goes to row 3. An empty dataset keeps one blank row. syncing_ stops MoveTo from
    // moving the dataset through SelectCell.
    if (dataLink_->Active()) dataLink_->SetBufferCount(dataRowsShown());
    SetRowCount(FixedRows() + std::max(1, dataLink_->RecordCount()));
    const int row = FixedRows() + dataLink_->ActiveRecord();
    if (row != Row() && row < RowCount()) MoveTo(Col(), row);
  });
  Invalidate();
}

void TDBGrid::BoundsChanged(bool ClientSizeChanged) {
  TCustomGrid::BoundsChanged(ClientSizeChanged);
  // Another client height has room for another number of records, so the window is fitted again.
  if (ClientSizeChanged && dataLink_) syncRows();
}

std::string TDBGrid::GetCells(int ACol, int ARow) const {
  TColumn* column = columnAt(ACol);
  // A title is the caption if there is one, then the field's display label, then the bare field
  // name while the field cannot be found.
  if (ARow < FixedRows()) {
    if (!column) return {};
    if (!column->Title()->Caption().empty()) return column->Title()->Caption();
    TField* field = column->Field();
    return field ? field->DisplayLabel() : column->FieldName();
  }
  const int record = ARow - FixedRows();
  // Covers the blank row that syncRows keeps for an empty dataset.
  if (!dataLink_->Active() || record >= dataLink_->RecordCount()) return {};
  if (ACol < FixedCols()) {
    if (record != dataLink_->ActiveRecord()) return {};
    const TDataSetState state = dataLink_->DataSet()->State();
    return state == dsInsert ? "*" : state == dsEdit ? "I" : "\u25b8";
  }
  TField* field = column ? column->Field() : nullptr;
  if (!field) return {};
  const int current = dataLink_->ActiveRecord();
  if (record == current) return field->DisplayText();
  // Another row of the window: its buffer is made current for the moment.
  dataLink_->SetActiveRecord(record);
  std::string text;
  // Restores the current buffer even if DisplayText throws; otherwise later reads of fields would
  // take their values from the wrong record.
  TScopeExit setActiveRecord([&] { dataLink_->SetActiveRecord(current); });
  text = field->DisplayText();
  return text;
}

// Another row moves the dataset there; the base grid then moves the cursor.
bool TDBGrid::SelectCell(int ACol, int ARow) {
  if (!syncing_ && dataLink_->Active() && ARow >= FixedRows()) {
    // With one title row and active record 1, choosing row 5 gives 5 - 1 - 1 = 3 records forward.
    const int distance = ARow - FixedRows() - dataLink_->ActiveRecord();
    if (distance != 0) {
      WhileSet(syncing_, [&] { dataLink_->MoveBy(distance); });
      // The dataset may stop short or shift its window, so the wanted row need not be the active
      // one. The grid then follows the dataset and refuses the cell that was asked for.
      if (FixedRows() + dataLink_->ActiveRecord() != ARow) {
        syncRows();
        return false;
      }
    }
  }
  return TCustomGrid::SelectCell(ACol, ARow);
}

std::string TDBGrid::GetEditText(int ACol, int ARow) {
  TColumn* column = columnAt(ACol);
  TField* field = column ? column->Field() : nullptr;
  std::string text = field ? field->Text() : std::string();
  OnGetEditText(this, ACol, ARow, text);
  // Remembered after the handler had its chance to change the text, because CanEditModify compares
  // the editor with what was really shown.
  editTextShown_ = text;
  return text;
}

// The first change typed starts the edit of the record, which reads it again
// as it is stored now (another program may have changed it since it was
// shown): an editor still holding the text it was given takes the stored text
// before the key applies, so that the key changes what is stored.
bool TDBGrid::CanEditModify() {
  if (readOnly_ || !dataLink_->Active()) return false;
  if (dataLink_->Editing()) return true;
  // Copied because the GetEditText call below overwrites editTextShown_.
  const std::string shown = editTextShown_;
  if (!dataLink_->Edit()) return false;
  TInPlaceEditor* editor = Editor();
  if (!editor || editor->Text() != shown) return true;
  const std::string stored = GetEditText(Col(), Row());
  if (stored == shown) return true;
  // Selection lengths count characters, not bytes: "Zoë" is 4 bytes but 3 characters. This is read
  // before SetText replaces the text. A fully selected text is selected again so that the key
  // replaces it; otherwise the caret goes to the end.
  const bool wholeTextSelected = editor->SelLength() > 0 && editor->SelLength() == int(UTF8Length(shown));
  editor->SetText(stored);
  if (wholeTextSelected) editor->SelectAll();
  else editor->SetSelStart(int(UTF8Length(stored)));
  return true;
}

void TDBGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
  TColumn* column = columnAt(ACol);
  TField* field = column ? column->Field() : nullptr;
  // An unchanged text must not start an edit of the record. Edit() can be refused, so the state is
  // asked again before the field is written.
  if (field && field->Text() != Value) {
    if (!dataLink_->Editing()) dataLink_->Edit();
    if (dataLink_->Editing()) field->SetText(Value);
  }
  TCustomGrid::SetEditText(ACol, ARow, Value);
}

bool TDBGrid::CanEditShow() {
  // An editor needs consent from the grid, the base grid, the field and the dataset; a column
  // without a field gets none.
  if (readOnly_ || !dataLink_->Active() || !TCustomGrid::CanEditShow()) return false;
  TField* field = SelectedField();
  return field && field->CanModify() && dataLink_->DataSet()->CanModify();
}

// Updating the record takes what the editor holds.
void TDBGrid::updateData() { SetEditorMode(false); }

void TDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  TDataSet* dataSet = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
  // While the editor is open the keys belong to it and the base grid, and none of the record
  // commands below apply.
  if (!dataSet || EditorMode()) return TCustomGrid::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool mayAppend = !readOnly_ && Options().Contains(goEditing) && dataSet->CanModify();
  switch (Key) {
    case VK_DOWN:
      // Inside the window the base grid moves the cursor, which reaches the dataset through
      // SelectCell; only on the last row is the dataset moved directly.
      if (Row() < RowCount() - 1) return TCustomGrid::KeyDown(Key, Shift);
      // A new record still untouched stays the last one: Down is used up and does not add another
      // blank record.
      if (dataSet->State() == dsInsert && !dataSet->Modified()) break;
      dataSet->Next();
      // Next sets Eof when there is no further record, and then Down opens a new one if the grid
      // may be edited.
      if (dataSet->Eof() && mayAppend && dataSet->State() != dsInsert) dataSet->Append();
      break;
    case VK_UP:
      // Up from an untouched new record drops it, so no blank record is left behind.
      if (dataSet->State() == dsInsert && !dataSet->Modified()) dataSet->Cancel();
      else if (Row() > FixedRows()) return TCustomGrid::KeyDown(Key, Shift);
      else dataSet->Prior();
      break;
    // A page is the number of whole rows that fit, the same count syncRows uses for the buffers.
    case VK_NEXT: dataSet->MoveBy(std::max(1, dataRowsShown())); break;
    case VK_PRIOR: dataSet->MoveBy(-std::max(1, dataRowsShown())); break;
    case VK_HOME:
    case VK_END:
      if (!ctrl) return TCustomGrid::KeyDown(Key, Shift);
      if (Key == VK_HOME) dataSet->First();
      else dataSet->Last();
      break;
    case VK_INSERT:
      // Returns with Key unchanged, unlike the cases that break and have the key zeroed at the
      // end.
      if (!mayAppend) return;
      dataSet->Insert();
      break;
    case VK_DELETE:
      // Plain Delete is left to the base grid; only Ctrl+Delete removes a record, and only where
      // there is one.
      if (!ctrl || !mayAppend || dataSet->IsEmpty()) return TCustomGrid::KeyDown(Key, Shift);
      if (!ConfirmDelete || MessageDlg("Delete record?", mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) == mrOk)
        dataSet->Delete();
      break;
    case VK_ESCAPE:
      // With no edit or insert to cancel, Escape stays available to the inherited handling.
      if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) return TCustomGrid::KeyDown(Key, Shift);
      dataSet->Cancel();
      break;
    default: return TCustomGrid::KeyDown(Key, Shift);
  }
  // Reached only by cases that dealt with the key; zero keeps it from being handled again.
  Key = 0;
}

void TDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  int col = 0, row = 0;
  // The cell is found before the inherited handler runs, since that may scroll the grid under the
  // mouse.
  const bool onCell = MouseToCell(X, Y, col, row);
  // Handlers called by the inherited MouseDown may destroy the grid. The token then expires, and
  // no member may be touched afterwards.
  std::weak_ptr<bool> alive = AliveToken();
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  if (alive.expired() || !onCell || Button != mbLeft) return;
  TColumn* column = columnAt(col);
  if (!column) return;
  if (row < FixedRows()) OnTitleClick(column);
  else if (row == Row() && col == Col()) OnCellClick(column);
}
