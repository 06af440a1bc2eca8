/*
 * Holds the table of component classes that the palette offers and reports it to whoever asks. The
 * table is built on the first call of palettePages, where most pages list their classes directly
 * and two get them from functions in other sources, whose headers can't be included here.
 * RegisterPaletteComponents walks the table and calls the given function once for each entry with
 * the page name and the class. The table is the single source of the order, so pages and buttons
 * are arranged by editing it and nothing else here.
 */
#include "studio/designer/palette_registrations.h"

#include <vector>

#include "controls/barcode_hook.h"
#include "controls/edit_controls.h"
#include "controls/xdbgrids.h"
#include "controls/forms_bar.h"
#include "dbf/xdbf.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_source.h"
#include "platform/chart/chart_styles.h"
#include "platform/chart/chart_transform.h"
#include "platform/classes/process.h"
#include "platform/classes/timers.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/fb/batch_move.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/database_info.h"
#include "platform/db/fb/event_alerts.h"
#include "platform/db/fb/ddl_extract.h"
#include "platform/db/fb/server_services.h"
#include "platform/db/fb/statement.h"
#include "platform/db/fb/sql_monitor.h"
#include "platform/db/fb/stored_procedure.h"
#include "platform/db/fb/table_dataset.h"
#include "platform/db/fb/update_sql.h"
#include "platform/db/fixed_format_dataset.h"
#include "platform/db/mem_dataset.h"
#include "platform/dbctrls/db_field_controls.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/gui/actions.h"
#include "platform/gui/activex_container.h"
#include "platform/gui/application_properties.h"
#include "platform/gui/arrow_color_button.h"
#include "platform/gui/button.h"
#include "platform/gui/button_panel.h"
#include "platform/gui/calendar.h"
#include "platform/gui/check_box.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/color_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/edit_buttons.h"
#include "platform/gui/file_controls.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/group_box.h"
#include "platform/gui/header_control.h"
#include "platform/gui/image.h"
#include "platform/gui/image_list.h"
#include "platform/gui/label.h"
#include "platform/gui/labeled_edit.h"
#include "platform/gui/list_box.h"
#include "platform/gui/list_view.h"
#include "platform/gui/mask_edit.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/popup_notifier.h"
#include "platform/gui/range_controls.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/shell_views.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/splitters.h"
#include "platform/gui/static_controls.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tray_icon.h"
#include "platform/gui/tree_view.h"
#include "platform/gui/value_list_editor.h"
#include "platform/report/report.h"
#include "platform/report/report_barcode2d_editors.h"
#include "platform/report/report_components.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_preview.h"
#include "studio/designer/palette_pages.h"

namespace {

// One page of the palette, as a plain aggregate so that the table below can be written as nested
// braces. The order of the two fields matters for that: the name comes first, then the classes.
struct TPalettePage {
  // Points to a string literal of the table, which lives as long as the program, so nothing has to
  // free it. A name built at run time would need an owner of its own.
  const char* Name;
  // A vector lets a page take either a braced list or the result of a function such as
  // SpreadsheetPaletteClasses. A page with no classes would never be reported, because its name is
  // passed on only together with a class.
  std::vector<TClass> Classes;
};

// The pages in the order the palette shows them, each page's classes in the order of its buttons.
const std::vector<TPalettePage>& palettePages() {
  // Built once, on the first call, so the StaticClass calls don't run during the program's static
  // initialisation, when other sources may not be ready. The position of a page has an effect
  // beyond the palette: RegisterPaletteIcons numbers the pages as they first appear and picks
  // their colours by that number. "Standard" is 0, "Zeos Access" 9 and "ActiveX" 15, so a page put
  // in between shifts the colours of all that follow. The sixteen pages use up the sixteen colours
  // there; a seventeenth at the end would share the colour of "Standard".
  static const std::vector<TPalettePage> pages = {
      {"Standard",
       {TMainMenu::StaticClass(), TPopupMenu::StaticClass(), TButton::StaticClass(), TLabel::StaticClass(),
        TEdit::StaticClass(), TMemo::StaticClass(), TToggleBox::StaticClass(), TCheckBox::StaticClass(),
        TListBox::StaticClass(), TComboBox::StaticClass(), TGroupBox::StaticClass(), TRadioGroup::StaticClass(),
        TCheckGroup::StaticClass(), TPanel::StaticClass(), TActionList::StaticClass()}},
      {"Additional",
       {TBitBtn::StaticClass(), TSpeedButton::StaticClass(), TStaticText::StaticClass(), TImage::StaticClass(),
        TShape::StaticClass(), TBevel::StaticClass(), TLabeledEdit::StaticClass(), TSplitter::StaticClass(),
        TTrayIcon::StaticClass(), TMaskEdit::StaticClass(), TCheckListBox::StaticClass(), TScrollBox::StaticClass(),
        TApplicationProperties::StaticClass(), TPairSplitter::StaticClass(), TColorBox::StaticClass(),
        TColorListBox::StaticClass(), TStringGrid::StaticClass(), TValueListEditor::StaticClass()}},
      {"Common Controls",
       {TTrackBar::StaticClass(), TProgressBar::StaticClass(), TTreeView::StaticClass(), TListView::StaticClass(),
        TStatusBar::StaticClass(), TToolBar::StaticClass(), TUpDown::StaticClass(), TPageControl::StaticClass(),
        TTabControl::StaticClass(), THeaderControl::StaticClass(), TImageList::StaticClass(),
        TPopupNotifier::StaticClass()}},
      {"Dialogs",
       {TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TSelectDirectoryDialog::StaticClass(),
        TColorDialog::StaticClass(), TFontDialog::StaticClass(), TFindDialog::StaticClass(),
        TReplaceDialog::StaticClass(), TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass(),
        TCalendarDialog::StaticClass(), TCalculatorDialog::StaticClass()}},
      {"System", {TTimer::StaticClass(), TIdleTimer::StaticClass(), TProcess::StaticClass()}},
      {"Misc",
       {TColorButton::StaticClass(), TSpinEdit::StaticClass(), TFloatSpinEdit::StaticClass(), TArrow::StaticClass(),
        TCalendar::StaticClass(), TEditButton::StaticClass(), TFileNameEdit::StaticClass(),
        TDirectoryEdit::StaticClass(), TDateEdit::StaticClass(), TCalcEdit::StaticClass(), TFileListBox::StaticClass(),
        TFilterComboBox::StaticClass(), TButtonPanel::StaticClass(), TShellTreeView::StaticClass(),
        TShellListView::StaticClass()}},
      {"Data Controls",
       {TDBNavigator::StaticClass(), TDBText::StaticClass(), TDBEdit::StaticClass(), TDBMemo::StaticClass(),
        TDBImage::StaticClass(), TDBListBox::StaticClass(), TDBLookupListBox::StaticClass(),
        TDBComboBox::StaticClass(), TDBLookupComboBox::StaticClass(), TDBCheckBox::StaticClass(),
        TDBRadioGroup::StaticClass(), TDBCalendar::StaticClass(), TDBGroupBox::StaticClass(), TDBGrid::StaticClass()}},
      {"Data Access",
       {TDataSource::StaticClass(), TMemDataset::StaticClass(), TBufDataset::StaticClass(), TxDbf::StaticClass(),
        TSdfDataSet::StaticClass(), TFixedFormatDataSet::StaticClass()}},
      {"Halvex",
       {TFormsBar::StaticClass(), TLabeledDBEdit::StaticClass(), TDBEditButton::StaticClass(),
        TLabeledDBCombo::StaticClass(), TLabeledDBLookupCombo::StaticClass(), TxDBGrid::StaticClass(),
        TxDBCheckBox::StaticClass(), TxSpeedBtn::StaticClass(), TxBitBtn::StaticClass(), TxLabeledEdit::StaticClass(),
        TxLabeledCombo::StaticClass(), TxEditButton::StaticClass(), TBarCodeHook::StaticClass()}},
      {"Zeos Access", ZeosAccessPaletteClasses()},
      {"Firebird",
       {TIBDatabase::StaticClass(), TIBTransaction::StaticClass(), TIBDataSet::StaticClass(), TIBQuery::StaticClass(),
        TIBStoredProc::StaticClass(), TIBUpdateSQL::StaticClass(), TIBSQL::StaticClass(),
        TIBDatabaseInfo::StaticClass(), TIBSQLMonitor::StaticClass(), TIBBatchMove::StaticClass(),
        TIBTable::StaticClass(), TIBExtract::StaticClass(), TIBEvents::StaticClass()}},
      {"Firebird Admin",
       {TIBConfigService::StaticClass(), TIBBackupService::StaticClass(), TIBRestoreService::StaticClass(),
        TIBValidationService::StaticClass(), TIBStatisticalService::StaticClass(), TIBLogService::StaticClass(),
        TIBSecurityService::StaticClass()}},
      {"LazReport",
       {TfrReport::StaticClass(), TfrDBDataSet::StaticClass(), TfrBarCodeObject::StaticClass(),
        TfrBarCode2d::StaticClass(), TfrPDF417::StaticClass(), TfrRoundRectObject::StaticClass(),
        TfrShapeObject::StaticClass(), TfrCheckBoxObject::StaticClass(), TfrCompositeReport::StaticClass(),
        TfrUserDataset::StaticClass(), TfrTextExport::StaticClass(), TfrHTMExport::StaticClass(),
        TfrCSVExport::StaticClass(), TfrDesigner::StaticClass(), TfrPreview::StaticClass()}},
      {"Chart",
       {TChart::StaticClass(), TListChartSource::StaticClass(), TDbChartSource::StaticClass(),
        TChartStyles::StaticClass(), TChartAxisTransformations::StaticClass(), TIntervalChartSource::StaticClass(),
        TDateTimeIntervalChartSource::StaticClass()}},
      {"FPSpreadSheet", SpreadsheetPaletteClasses()},
      {"ActiveX", {TActiveXContainer::StaticClass()}},
  };
  // The reference stays valid until the program ends, and as the table is const, callers can only
  // read it. Each call after the first hands out the same table without building it again.
  return pages;
}

}  // namespace

// Calls Proc directly, one class after the other, and returns when the whole table is done, so
// Proc may use locals of the caller by reference, as RegisterPaletteIcons does with its page
// numbers. Nothing is remembered between calls: a second call reports every class again, and a
// caller that wants a single registration has to see to that itself.
void RegisterPaletteComponents(const TRegisterPaletteProc& Proc) {
  // The classes of a page come in one run, with the page's name repeated each time: "Standard" is
  // passed fifteen times and "System" three times. No separate call marks a new page, so Proc has
  // to notice it by the changed name.
  for (const TPalettePage& page : palettePages())
    for (TClass componentClass : page.Classes) Proc(page.Name, componentClass);
}
