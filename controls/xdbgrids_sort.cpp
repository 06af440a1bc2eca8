// The data grid's title sorting (through the host's hooks) with the sort marks
// of its columns, and the user filter with its dialog.
#include <mutex>

#include "controls/grid_filter_form.h"
#include "controls/xdbgrids.h"
#include "controls/xdbgrids_impl.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/edit.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/panel.h"
#include "platform/gui/screen.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

// While this is null the grid does no sorting of its own: HeaderClick then serves only an assigned
// OnTitleClick, and DoAutoSort returns.
TXDBGridSortProc XDBGridSortHook = nullptr;
TXDBGridSortStateProc XDBGridSortStateHook = nullptr;

namespace {
// The title arrows: 9 x 5 triangles pointing up (ascending) and down.
constexpr const char sortascXpm[] = R"(/* XPM */
static char * sortasc[] = {
"9 5 2 1",
". c None",
"# c #404040",
"....#....",
"...###...",
"..#####..",
".#######.",
"#########"};
)";
constexpr const char sortdescXpm[] = R"(/* XPM */
static char * sortdesc[] = {
"9 5 2 1",
". c None",
"# c #404040",
"#########",
".#######.",
"..#####..",
"...###...",
"....#...."};
)";

void registerSortImages() {
  // Every grid that needs the arrows comes through here, so the guard registers them once for the
  // whole process, even with several threads.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterImageResource("sortasc", sortascXpm);
    RegisterImageResource("sortdesc", sortdescXpm);
  });
}

int addResourceImage(TCustomImageList* List, const std::string& Name) {
  TBitmap image;
  // A missing resource raises instead of returning an index, so CheckSortingImage never stores an
  // index for an image that was not loaded.
  if (!LoadImageResource(&image, Name)) throw EResNotFound("Resource " + Name + " not found");
  return List->Add(&image, nullptr);
}
}  // namespace

// Title sorting -------------------------------------------------------------

void TCustomXDBGrid::HeaderClick(bool IsColumn, int Index, TPoint Point) {
  bool sortable = AutoSort && XDBGridSortHook;
  if (!IsColumn || !(OnTitleClick.Assigned() || sortable)) return;
  auto* column = dynamic_cast<TxColumn*>(ColumnFromGridColumn(Index));
  if (!column) return;
  TRect r = CellRect(Index, 0);
  // The halves match the drawn title: in a two-line title from 0 to 40, a click at 20 or below
  // means the second field. A one-line column always counts as the top line.
  bool bottomLine = !column->xFieldName().empty() && Point.Y >= r.Top + (r.Bottom - r.Top) / 2 &&
                    Point.Y <= r.Bottom && Point.X >= r.Left && Point.X <= r.Right;
  // The click handler may destroy the grid. The token is taken before the call and tested before
  // AutoSort is read, since that member would be gone too. AutoSort is read anew, so a handler can
  // also switch the sorting off.
  std::weak_ptr<bool> alive = AliveToken();
  OnTitleClick(column, bottomLine ? ccpBottom : ccpTop);
  if (!alive.expired() && AutoSort) DoAutoSort(column, bottomLine);
}

void TCustomXDBGrid::DoAutoSort(TxColumn* Column, bool BottomLine) {
  if (!XDBGridSortHook || !DataSource() || !DataSource()->DataSet()) return;
  if (ComponentState().Contains(csDesigning)) return;
  // The arrows are made ready before the hook runs, so that it can already mark a column with
  // them.
  CheckSortingImage();
  XDBGridSortHook(DataSource()->DataSet(), Column, BottomLine);
}

void TCustomXDBGrid::UpdateSortMarks() {
  if (!impl_->Options.Contains(xdgAutoSortIcon) || !XDBGridSortStateHook || !hasDataSet()) return;
  if (!impl_->DataLink->DataSet()->Active()) return;
  std::string fieldName;
  bool descending = false;
  XDBGridSortStateHook(impl_->DataLink->DataSet(), fieldName, descending);
  // The hook leaves the name empty when it has no order to report; the marks then stay as they
  // are.
  if (fieldName.empty()) return;
  CheckSortingImage();
  TxSortOrder order = descending ? soxDescending : soxAscending;
  TxDBGridColumns* columns = Columns();
  // Some servers report names upper-cased, so letter case does not count.
  for (int i = 0; i < columns->Count(); ++i) {
    TxColumn* column = columns->Items(i);
    // The first match ends the search, and within a column the first field is tried before the
    // second, so a field shown twice gets one mark.
    if (AnsiSameText(column->FieldName(), fieldName)) {
      column->SetSorted(order);
      return;
    }
    if (AnsiSameText(column->xFieldName(), fieldName)) {
      column->SetxSorted(order);
      return;
    }
  }
}

void TCustomXDBGrid::CheckSortingImage() {
  registerSortImages();
  if (!TitleImageList()) SetTitleImageList(new TImageList(this));
  // A negative index means the arrows are not in the list yet. This makes repeated calls harmless,
  // where each would otherwise add another pair.
  if (impl_->SortAscImage >= 0) return;
  impl_->SortAscImage = addResourceImage(TitleImageList(), "sortasc");
  impl_->SortDescImage = addResourceImage(TitleImageList(), "sortdesc");
}

// The user filter -----------------------------------------------------------

void TCustomXDBGrid::ActivateFilter(const std::string& FieldName, const std::string& AValue, bool IsCaseInsensitive,
                                    bool ContainingValue) {
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds) return;
  impl_->FilterCaseInsensitive = IsCaseInsensitive;
  impl_->FilterContaining = ContainingValue;
  impl_->FilterValue = IsCaseInsensitive ? AValue : UTF8UpperCase(AValue);
  // The criteria are kept in the grid because filterRecord is handed only the dataset and the
  // flag. They must be complete before SetFiltered below lets it run.
  impl_->FilterFieldName = FieldName;
  TFilterRecordEvent own = TFilterRecordEvent::Of<&TCustomXDBGrid::filterRecord>(this);
  // A second activation finds the grid's own handler installed: the script's
  // handler kept by the first stays the one to give back.
  if (ds->OnFilterRecord.Assigned() && ds->OnFilterRecord.Method != own.Method) {
    impl_->SavedFilterHandler = ds->OnFilterRecord.Method;
    impl_->FilterHandlerSaved = true;
  }
  ds->OnFilterRecord = own;
  TCursor before = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  // The earlier cursor comes back also when the filtering raises. Screen may be null, hence the
  // test at each use.
  TScopeExit cleanup([&] {
    if (Screen) Screen->SetCursor(before);
  });
  ds->SetFiltered(true);
}

void TCustomXDBGrid::filterRecord(TObject* DataSet, bool& Accept) {
  auto* ds = static_cast<TDataSet*>(DataSet);
  TField* field = ds->FieldByName(impl_->FilterFieldName);
  std::string text = field->Text();
  if (!impl_->FilterCaseInsensitive) text = UTF8UpperCase(text);
  // An empty filter value keeps only records whose field text is empty. Otherwise the value must
  // occur anywhere, or, without FilterContaining, at the start: "10" keeps "104" but not "210". A
  // text shorter than the value compares unequal and is dropped.
  if (impl_->FilterValue.empty()) Accept = text.empty();
  else if (impl_->FilterContaining) Accept = text.find(impl_->FilterValue) != std::string::npos;
  else Accept = text.compare(0, impl_->FilterValue.size(), impl_->FilterValue) == 0;
}

void TCustomXDBGrid::ResetFilter() {
  TDataSet* ds = DataSource() ? DataSource()->DataSet() : nullptr;
  if (!ds) return;
  // Filtering is switched off before the handler changes, so the one put back goes onto a dataset
  // that no longer filters. With none saved, the event is cleared and no longer points to this
  // grid.
  ds->SetFiltered(false);
  if (impl_->FilterHandlerSaved) ds->OnFilterRecord = TFilterRecordEvent(impl_->SavedFilterHandler);
  else ds->OnFilterRecord.Clear();
}

void TCustomXDBGrid::ShowFilterForm(TField* F, const std::string& ACaption, const std::string& InputStr) {
  std::string caption = ACaption;
  // Without a field, the selected column supplies both field and caption, from the line the cell
  // cursor is on, and ACaption is replaced. If that line has no field, no dialog opens.
  if (!F) {
    TxColumn* column = SelectedColumn();
    if (!column) return;
    if (CellCursorPos == ccpBottom) {
      F = column->xField();
      caption = column->Title()->xCaption();
    } else {
      F = column->Field();
      caption = column->Title()->Caption();
    }
    if (!F) return;
  }
  auto* form = new TGridFilterForm(this);
  GridFilterForm = form;
  form->Font()->Assign(Font());
  form->Font()->SetColor(clBlack);
  // The style is read, extended and set back, so that bold joins the panel's other font styles
  // instead of replacing them.
  TFontStyles bold = form->Panel1->Font()->Style();
  bold.Include(fsBold);
  form->Panel1->Font()->SetStyle(bold);
  form->FilterField = F;
  form->Panel1->SetCaption(caption);
  form->Edit1->SetText(InputStr);
  // Comes last because it holds the caller until the dialog closes; field, caption and starting
  // text must be in place by then.
  form->ShowModal();
}
