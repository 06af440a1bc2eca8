// The small spreadsheet controls a form puts beside a worksheet grid, each
// linked to a workbook source through WorkbookSource: the sheet tabs, the
// editor of the active cell's content, the indicator of its address, a
// combobox of colours and the inspector listing the active cell's settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/sheet_source.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/memo.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/value_list_editor.h"

// What every linked control shares: the published link and its upkeep.
#define VELKO_SHEET_LINKED_CONTROL                                          \
 public:                                                                    \
  TsWorkbookSource* WorkbookSource() const { return link_.Source(); }       \
  void SetWorkbookSource(TsWorkbookSource* ASource) { link_.Set(ASource); } \
                                                                            \
 protected:                                                                 \
  void Notification(TComponent* AComponent, TOperation Operation) override; \
                                                                            \
 private:                                                                   \
  TsSourceLink link_{this, this};

// One tab per worksheet; the selected sheet's tab is the active one.
class TsWorkbookTabControl : public TTabControl, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsWorkbookTabControl)
  VELKO_SHEET_LINKED_CONTROL
 public:
  explicit TsWorkbookTabControl(TComponent* AOwner) : TTabControl(AOwner) {}
  // Selects the sheet of that tab in the source.
  void SelectTab(int AIndex);
  void WorkbookChanged() override;
  void WorksheetChanged() override;

 protected:
  void Change() override;
};

// The active cell's content as the user types it (a formula with "=").
class TsCellEdit : public TMemo, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsCellEdit)
  VELKO_SHEET_LINKED_CONTROL
 public:
  explicit TsCellEdit(TComponent* AOwner) : TMemo(AOwner) {}
  // Writes the text into the active cell as a typed value.
  void EditingDone();
  void WorkbookChanged() override { SelectionChanged(); }
  void WorksheetChanged() override { SelectionChanged(); }
  void SelectionChanged() override;
  void CellsChanged() override { SelectionChanged(); }

 protected:
  // Enter writes the text into the cell; Ctrl+Enter starts a new line.
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// The active cell's address ("B3"); typing another one selects that cell.
class TsCellIndicator : public TEdit, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsCellIndicator)
  VELKO_SHEET_LINKED_CONTROL
 public:
  explicit TsCellIndicator(TComponent* AOwner) : TEdit(AOwner) {}
  void EditingDone();
  void WorkbookChanged() override { SelectionChanged(); }
  void WorksheetChanged() override { SelectionChanged(); }
  void SelectionChanged() override;

 protected:
  // Enter selects the cell typed.
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// A list of named colours.
class TsCellCombobox : public TComboBox, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsCellCombobox)
  VELKO_SHEET_LINKED_CONTROL
 public:
  explicit TsCellCombobox(TComponent* AOwner) : TComboBox(AOwner) {}
  void AddColor(TsColor AColor, const std::string& AColorName);
  // The colour of an item (scNotDefined for an index outside the list).
  TsColor ColorOf(int AIndex) const;

 private:
  std::vector<TsColor> colors_;
};

// The active cell's position, value, formula and formats as name=value rows.
class TsSpreadsheetInspector : public TValueListEditor, public TsSheetListener {
  VELKO_CLASS_DECLARE(TsSpreadsheetInspector)
  VELKO_SHEET_LINKED_CONTROL
 public:
  explicit TsSpreadsheetInspector(TComponent* AOwner) : TValueListEditor(AOwner) {}
  void WorkbookChanged() override { SelectionChanged(); }
  void WorksheetChanged() override { SelectionChanged(); }
  void SelectionChanged() override;
  void CellsChanged() override { SelectionChanged(); }
};
