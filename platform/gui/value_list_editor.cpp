/*
 * Presents a two-column grid as an editable list of key and value pairs. The grid's cells are the
 * only store of the entries: the string list handed out by Strings is a view that turns each call
 * into cell and row operations. Reads and inserts both rest on EntryCount, which tells a blank
 * editor from one with a real entry. Title captions live in a separate list and are put in only
 * when the grid asks for a cell's text.
 */
#include "platform/gui/value_list_editor.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/control_publish.h"
#include "platform/rtl/ansi_compare.h"

using namespace Published;
using namespace SharedControlProperty;

// The rows as "key=value" lines.
class TValueListEditor::TEntryStrings : public TStrings {
 public:
  explicit TEntryStrings(TValueListEditor* Editor) : editor_(Editor) {}
  int Count() const override { return editor_->EntryCount(); }
  std::string Get(int I) const override {
    const int row = editor_->FixedRows() + I;
    return editor_->Cells(0, row) + "=" + editor_->Cells(1, row);
  }
  void Put(int I, const std::string& S) override {
    const int row = editor_->FixedRows() + I;
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". A line without one
    // becomes a key with an empty value and reads back with a trailing '='.
    const std::size_t eq = S.find('=');
    editor_->SetCells(0, row, S.substr(0, eq));
    editor_->SetCells(1, row, eq == std::string::npos ? std::string() : S.substr(eq + 1));
  }
  void Insert(int I, const std::string& S) override {
    const std::size_t eq = S.find('=');
    const std::string key = S.substr(0, eq), value = eq == std::string::npos ? std::string() : S.substr(eq + 1);
    // Also covers the empty editor, where Count is 0 and InsertRow fills the blank row instead of
    // adding one.
    if (I >= Count()) editor_->InsertRow(key, value, true);
    else {
      editor_->InsertColRow(false, editor_->FixedRows() + I);
      Put(I, S);
    }
  }
  void Delete(int I) override {
    // The last entry is cleared rather than deleted, so one data row remains under the titles.
    if (Count() == 1) editor_->Clear();
    else editor_->DeleteRow(editor_->FixedRows() + I);
  }
  void Clear() override { editor_->Clear(); }

 private:
  // Not owned; the editor owns this list and so outlives it.
  TValueListEditor* editor_;
};

VELKO_CLASS_DEFINE(TValueListEditor, TCustomStringGrid, nullptr)

VELKO_PUBLISH(TValueListEditor) {
  using E = TValueListEditor;
  using G = TCustomGrid;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints,
      Property("DefaultColWidth", &TI_LongInt, &G::DefaultColWidth, &G::SetDefaultColWidth).Default(64),
      Property("DefaultRowHeight", &TI_LongInt, &G::DefaultRowHeight, &G::SetDefaultRowHeight).Default(20),
      Enabled, Font,
      Property("FixedColor", &TI_TGraphicsColor, &G::FixedColor, &G::SetFixedColor).Default(clBtnFace),
      Property("Options", &TI_TGridOptions, &G::Options, &G::SetOptions),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Property("Strings", ClassTypeInfo(TStrings::StaticClass()), &E::Strings, &E::SetStrings),
      TabOrder, TabStop,
      Property("TitleCaptions", ClassTypeInfo(TStrings::StaticClass()), &E::TitleCaptions, &E::SetTitleCaptions),
      Visible,
      OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp,
      Event("OnSelectCell", &G::OnSelectCell), Event("OnSelection", &G::OnSelection),
      Event("OnValidateEntry", &G::OnValidateEntry),
  });
  // clang-format on
}

TValueListEditor::TValueListEditor(TComponent* AOwner)
    : TCustomStringGrid(AOwner),
      strings_(std::make_unique<TEntryStrings>(this)),
      titleCaptions_(std::make_unique<TStringList>()) {
  SetColCount(2);
  SetRowCount(2);
  SetFixedCols(0);
  SetFixedRows(1);
  SetOptions(Options() + TGridOptions{goColSizing, goEditing, goAlwaysShowEditor, goThumbTracking});
  titleCaptions_->Add("Key");
  titleCaptions_->Add("Value");
  SetDefaultColWidth(150);
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
TValueListEditor::~TValueListEditor() = default;

TStrings* TValueListEditor::Strings() const { return strings_.get(); }

void TValueListEditor::SetStrings(TStrings* v) {
  // Runs before the null test, so assigning null empties the editor.
  Clear();
  if (!v) return;
  for (int i = 0; i < v->Count(); ++i) strings_->Insert(strings_->Count(), v->Get(i));
}

TStrings* TValueListEditor::TitleCaptions() const { return titleCaptions_.get(); }

void TValueListEditor::SetTitleCaptions(TStrings* v) {
  titleCaptions_->Assign(v);
  Invalidate();
}

// The title row shows the title captions.
std::string TValueListEditor::GetCells(int ACol, int ARow) const {
  if (ARow < FixedRows() && ACol < titleCaptions_->Count()) return titleCaptions_->Get(ACol);
  return Cells(ACol, ARow);
}

int TValueListEditor::EntryCount() const {
  const int rows = RowCount() - FixedRows();
  // With one title row and RowCount 2, rows is 1, which counts as 0 entries only while both cells
  // are empty. Blank rows among several do count.
  return rows == 1 && IsEmptyRow(FixedRows()) ? 0 : rows;
}

bool TValueListEditor::IsEmptyRow(int aRow) const { return Cells(0, aRow).empty() && Cells(1, aRow).empty(); }

void TValueListEditor::Clear() {
  Clean();
  SetRowCount(FixedRows() + 1);
  Modified = false;
}

bool TValueListEditor::FindRow(const std::string& KeyName, int& aRow) const {
  // Starts below the titles, so a caption never matches; with duplicate keys the topmost row wins.
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (AnsiCompareText(Cells(0, r), KeyName) == 0) {
      aRow = r;
      return true;
    }
  aRow = -1;
  return false;
}

int TValueListEditor::InsertRow(const std::string& KeyName, const std::string& Value, bool Append) {
  int row;
  if (EntryCount() == 0) row = FixedRows();
  else if (Append) {
    // The old row count is the new row's index: with 4 rows, the entry goes to row 4 and the count
    // becomes 5.
    row = RowCount();
    SetRowCount(row + 1);
  } else {
    // Keeps the new row from landing among the title rows.
    row = std::max(FixedRows(), Row());
    InsertColRow(false, row);
  }
  SetCells(0, row, KeyName);
  SetCells(1, row, Value);
  return row;
}

std::string TValueListEditor::Values(const std::string& Key) const {
  int row;
  return FindRow(Key, row) ? Cells(1, row) : std::string();
}

void TValueListEditor::SetValues(const std::string& Key, const std::string& Value) {
  int row;
  if (FindRow(Key, row)) SetCells(1, row, Value);
  else InsertRow(Key, Value, true);
}

void TValueListEditor::SetEditText(int ACol, int ARow, const std::string& Value) {
  TCustomStringGrid::SetEditText(ACol, ARow, Value);
  Modified = true;
}
