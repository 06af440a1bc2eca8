// The spreadsheet page's classes: their headers clash with the track bar's.
#include "studio/designer/palette_pages.h"

#include "controls/sheet_controls.h"
#include "controls/sheet_grid.h"
#include "controls/sheet_source.h"

std::vector<TClass> SpreadsheetPaletteClasses() {
  return {TsWorkbookSource::StaticClass(), TsWorkbookTabControl::StaticClass(), TsCellEdit::StaticClass(),
          TsCellIndicator::StaticClass(),  TsCellCombobox::StaticClass(),       TsSpreadsheetInspector::StaticClass(),
          TsWorksheetGrid::StaticClass()};
}
