/*
 * Implements the small controls around a worksheet grid as listeners of a workbook source. The
 * source's callbacks make the tabs, the cell edit, the address indicator and the inspector read
 * the current sheet and its active cell again. User input goes the other way: a tab or an address
 * changes the selection in the source, and edited text is written to the sheet and then announced
 * through the source. The colour combobox only keeps its own list of colours.
 */
#include "controls/sheet_controls.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/keys.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/workbook.h"

VELKO_CLASS_DEFINE(TsWorkbookTabControl, TTabControl,
                   [] { return static_cast<TObject*>(new TsWorkbookTabControl(nullptr)); })
VELKO_CLASS_DEFINE(TsCellEdit, TMemo, [] { return static_cast<TObject*>(new TsCellEdit(nullptr)); })
VELKO_CLASS_DEFINE(TsCellIndicator, TEdit, [] { return static_cast<TObject*>(new TsCellIndicator(nullptr)); })
VELKO_CLASS_DEFINE(TsCellCombobox, TComboBox, [] { return static_cast<TObject*>(new TsCellCombobox(nullptr)); })
VELKO_CLASS_DEFINE(TsSpreadsheetInspector, TValueListEditor,
                   [] { return static_cast<TObject*>(new TsSpreadsheetInspector(nullptr)); })

#define VELKO_SHEET_PUBLISH_LINK(Cls)                                                                  \
  VELKO_PUBLISH(Cls) {                                                                                 \
    P.Property("WorkbookSource", ClassTypeInfo(TsWorkbookSource::StaticClass()), &Cls::WorkbookSource, \
               &Cls::SetWorkbookSource);                                                               \
  }                                                                                                    \
  void Cls::Notification(TComponent* AComponent, TOperation Operation) {                               \
    Cls##Base::Notification(AComponent, Operation);                                                    \
    if (Operation == opRemove) link_.Forget(AComponent);                                               \
  }

namespace {
using TsWorkbookTabControlBase = TTabControl;
using TsCellEditBase = TMemo;
using TsCellIndicatorBase = TEdit;
using TsCellComboboxBase = TComboBox;
using TsSpreadsheetInspectorBase = TValueListEditor;
}  // namespace

// The macro joins the class name with "Base" to call the inherited Notification, so each class
// listed here needs such an alias above. Forgetting a removed component keeps link_ from pointing
// at a freed source.
VELKO_SHEET_PUBLISH_LINK(TsWorkbookTabControl)
VELKO_SHEET_PUBLISH_LINK(TsCellEdit)
VELKO_SHEET_PUBLISH_LINK(TsCellIndicator)
VELKO_SHEET_PUBLISH_LINK(TsCellCombobox)
VELKO_SHEET_PUBLISH_LINK(TsSpreadsheetInspector)

void TsWorkbookTabControl::WorkbookChanged() {
  // Tabs are added in the order of the worksheet indexes, so a tab index is also a sheet index;
  // WorksheetChanged and SelectTab rely on this.
  Tabs()->Clear();
  if (const TsWorkbook* book = link_.Workbook())
    for (std::uint32_t i = 0; i < book->GetWorksheetCount(); ++i) Tabs()->Add(book->GetWorksheetByIndex(i)->Name());
  WorksheetChanged();
}

void TsWorkbookTabControl::WorksheetChanged() {
  const TsWorkbook* book = link_.Workbook();
  if (book && link_.Worksheet()) SetTabIndex(book->GetWorksheetIndex(link_.Worksheet()));
}

void TsWorkbookTabControl::SelectTab(int AIndex) {
  if (TsWorkbook* book = link_.Workbook())
    if (TsWorksheet* sheet = book->GetWorksheetByIndex(std::uint32_t(AIndex))) link_.Source()->SelectWorksheet(sheet);
}

// A tab chosen by the user selects its sheet in the source.
void TsWorkbookTabControl::Change() {
  // The comparison avoids selecting a sheet that is already current, as happens when the tab
  // followed the source. An index of -1 is compared as 0. The inherited Change runs last, after
  // the source has moved to the new sheet.
  if (TsWorkbook* book = link_.Workbook())
    if (book->GetWorksheetByIndex(std::uint32_t(std::max(TabIndex(), 0))) != link_.Worksheet()) SelectTab(TabIndex());
  TTabControl::Change();
}

void TsCellEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssCtrl)) {
    // Clearing the key keeps the memo from adding a line break to the text just written.
    EditingDone();
    Key = 0;
    return;
  }
  TMemo::KeyDown(Key, Shift);
}

void TsCellIndicator::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    EditingDone();
    Key = 0;
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

void TsCellEdit::SelectionChanged() {
  TsWorksheet* sheet = link_.Worksheet();
  if (!sheet) {
    SetText("");
    return;
  }
  // The cell may be null when nothing is stored there, and is then passed on as null. A formula
  // such as SUM(A1:A3) is shown as "=SUM(A1:A3)", so writing the text back keeps it a formula.
  const TsCell* cell = sheet->FindCell(sheet->ActiveCellRow(), sheet->ActiveCellCol());
  if (cell && !cell->FormulaValue.empty()) SetText("=" + sheet->ReadFormulaAsString(cell, true));
  else SetText(sheet->ReadAsText(cell));
}

void TsCellEdit::EditingDone() {
  TsWorksheet* sheet = link_.Worksheet();
  if (!sheet) return;
  sheet->WriteCellValueAsString(sheet->ActiveCellRow(), sheet->ActiveCellCol(), Text());
  // Other listeners learn of the new value only through this notice; this edit reads the cell
  // again in CellsChanged as well.
  link_.Source()->NotifyCellsChanged();
}

void TsCellIndicator::SelectionChanged() {
  const TsWorksheet* sheet = link_.Worksheet();
  // Row and column count from zero, so row 2 and column 1 read "B3".
  SetText(sheet ? GetCellString(sheet->ActiveCellRow(), sheet->ActiveCellCol()) : "");
}

void TsCellIndicator::EditingDone() {
  std::uint32_t row, col;
  // Text that is no address selects nothing, and the address of the active cell is put back. The
  // row and column are used only after a successful parse.
  if (link_.Source() && ParseCellString(Text(), row, col)) link_.Source()->SelectCell(row, col);
  else SelectionChanged();
}

// The colour and its name must be added together, since ColorOf uses the item's index in colors_.
void TsCellCombobox::AddColor(TsColor AColor, const std::string& AColorName) {
  colors_.push_back(AColor);
  Items()->Add(AColorName);
}

TsColor TsCellCombobox::ColorOf(int AIndex) const {
  // The range is tested against colors_, so an item put straight into Items() behind the last
  // colour also gives scNotDefined.
  return AIndex >= 0 && std::size_t(AIndex) < colors_.size() ? colors_[std::size_t(AIndex)] : scNotDefined;
}

void TsSpreadsheetInspector::SelectionChanged() {
  TStrings* rows = Strings();
  // Clearing comes before the test for a sheet, so the list is empty when none is selected.
  rows->Clear();
  const TsWorksheet* sheet = link_.Worksheet();
  if (!sheet) return;
  const TsCell* cell = sheet->FindCell(sheet->ActiveCellRow(), sheet->ActiveCellCol());
  const TsCellFormat& format = sheet->ReadCellFormat(cell);
  const TsFont* font = sheet->ReadCellFont(cell);
  rows->Add("Sheet=" + sheet->Name());
  rows->Add("Cell=" + GetCellString(sheet->ActiveCellRow(), sheet->ActiveCellCol()));
  rows->Add("Value=" + sheet->ReadAsText(cell));
  rows->Add("Formula=" + sheet->ReadFormulaAsString(cell));
  rows->Add("NumberFormat=" + format.NumberFormatStr);
  rows->Add("Font=" + font->FontName + " " + PlainNumberText(font->Size));
  // An empty position has no cell object, so its row and column cannot be read from it; the
  // comment is then shown as empty.
  rows->Add("Comment=" + (cell ? sheet->ReadComment(cell->Row, cell->Col) : std::string()));
  rows->Add("Hyperlink=" + sheet->ReadHyperlink(cell).Target);
}
