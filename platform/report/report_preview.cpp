/*
 * Shows the prepared pages of a report in a scrolling-free panel and wraps that panel in a window
 * with a row of command buttons. The panel borrows the report: Connect registers for its free
 * notification, and Notification drops the pointer when the report goes away. The page shown
 * counts from 1, with 0 meaning no page, and page changes go through SetPage, which also refits
 * the zoom unless a fixed percentage is set. Painting reads the report's pages directly, so state
 * changes just call Invalidate. The report's own show methods at the end open the window.
 */
#include "platform/report/report_preview.h"

#include <algorithm>
#include <memory>

#include "platform/classes/publish.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_export.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/file_names.h"

VELKO_CLASS_DEFINE(TfrPreview, TPanel, nullptr)

namespace {
constexpr int kGap = 10;  // pixels around and between the pages shown
}  // namespace

using namespace Published;

VELKO_PUBLISH(TfrPreview) {}

TfrPreview::TfrPreview(TComponent* AOwner) : TPanel(AOwner) { SetColor(clGray); }

// Withdraws the free notification, so the report does not later notify a destroyed panel.
TfrPreview::~TfrPreview() { Connect(nullptr); }

// Leaves the old report before joining the new one, so passing the same report again is fine and
// simply returns to page 1. The zoom and its mode stay as they are.
void TfrPreview::Connect(TfrReport* Doc) {
  if (doc_) doc_->RemoveFreeNotification(this);
  doc_ = Doc;
  if (doc_) doc_->FreeNotification(this);
  page_ = AllPages() > 0 ? 1 : 0;
  Invalidate();
}

void TfrPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == doc_) {
    // The report is already being destroyed, so the pointer is just cleared; a later Connect then
    // has no old report to call.
    doc_ = nullptr;
    page_ = 0;
  }
}

TfrReport& TfrPreview::doc() const {
  if (!doc_) throw EReportError("The preview shows no report");
  return *doc_;
}

// Answering 0 without a report lets the navigation methods and Print do nothing instead of raising
// the error of doc().
int TfrPreview::AllPages() const { return doc_ ? doc_->EMFPages().Count() : 0; }

void TfrPreview::SetPage(int Value) {
  if (Value < 1 || Value > AllPages()) throw EReportError("Page " + std::to_string(Value) + " is not in the report");
  page_ = Value;
  // Pages may differ in size, so a fitted zoom is worked out again for the new page.
  if (zoomMode_ != zmPercent) fit(zoomMode_);
  Invalidate();
}

void TfrPreview::First() {
  if (AllPages() > 0) SetPage(1);
}
void TfrPreview::Last() {
  if (AllPages() > 0) SetPage(AllPages());
}
void TfrPreview::Next() {
  if (page_ < AllPages()) SetPage(page_ + 1);
}
void TfrPreview::Prev() {
  if (page_ > 1) SetPage(page_ - 1);
}

void TfrPreview::SetZoom(double Value) {
  if (Value <= 0) throw EReportError("Zoom must be positive");
  // Leaving the fit modes keeps SetPage from replacing the chosen percentage.
  zoomMode_ = zmPercent;
  zoom_ = Value;
  Invalidate();
}

// The zoom that fits the page shown (two pages, or its width) into the panel.
void TfrPreview::fit(ZoomMode Mode) {
  // The mode is stored even when there is no page, so a later SetPage can fit with it.
  zoomMode_ = Mode;
  if (page_ < 1) return;
  const TfrPreparedPage& page = doc().EMFPages().Pages[std::size_t(page_ - 1)];
  // At least one pixel is assumed, which keeps the zoom above zero in a panel smaller than its
  // gaps.
  double across = std::max(1, ClientWidth() - 2 * kGap);
  double down = std::max(1, ClientHeight() - 2 * kGap);
  double width = Mode == zmTwoPages ? 2.0 * page.pgWidth + kGap : page.pgWidth;
  double scale = across / width;
  // The tighter direction wins. With an 800 by 568 client area and a 794 by 1123 page, one page
  // gets min(780/794, 548/1123), about 48.8 percent; fitting the width alone gives about 98.2.
  if (Mode != zmPageWidth) scale = std::min(scale, down / page.pgHeight);
  zoom_ = scale * 100;
  Invalidate();
}

void TfrPreview::OnePage() { fit(zmOnePage); }
void TfrPreview::TwoPages() { fit(zmTwoPages); }
void TfrPreview::PageWidth() { fit(zmPageWidth); }

void TfrPreview::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(clGray);
  Canvas()->FillRect(ClientRect());
  if (page_ < 1 || page_ > AllPages()) return;
  const double scale = zoom_ / 100;
  int left = kGap;
  const int shown = zoomMode_ == zmTwoPages ? 2 : 1;
  // In two-page mode the last page of the report is drawn alone.
  for (int k = 0; k < shown && page_ + k <= AllPages(); ++k) {
    const TfrPreparedPage& page = doc().EMFPages().Pages[std::size_t(page_ - 1 + k)];
    frDrawPage(page, *Canvas(), scale, left, kGap);
    // The gap is not scaled: at 50 percent a page 794 wide starts at 10 and the next one at 10 +
    // 397 + 10 = 417.
    left += int(page.pgWidth * scale) + kGap;
  }
}

// Searches from the page shown to the end without wrapping round. A match is case-sensitive and
// must lie within one line of a view; text split over two lines is not found.
bool TfrPreview::FindText(const std::string& Text) {
  if (Text.empty()) return false;
  const TfrEMFPages& all = doc().EMFPages();
  for (int i = std::max(page_, 1); i <= all.Count(); ++i)
    for (const TfrPreparedView& view : all.Pages[std::size_t(i - 1)].Views)
      for (const std::string& line : view.Lines)
        if (line.find(Text) != std::string::npos) {
          SetPage(i);
          return true;
        }
  return false;
}

void TfrPreview::Find() {
  if (InputQuery("Find", "Text to find:", findText_)) FindText(findText_);
}

// Saving keeps the prepared pages (".frp", also a name without extension) or
// exports them in the format the extension names.
void TfrPreview::SaveToFile() {
  TSaveDialog dialog(nullptr);
  dialog.DefaultExt = "frp";
  dialog.Filter =
      "Prepared reports (*.frp)|*.frp|PDF documents (*.pdf)|*.pdf|Text files (*.txt)|*.txt|CSV files (*.csv)|*.csv|"
      "HTML files (*.htm)|*.htm;*.html|PNG pictures (*.png)|*.png|SVG pictures (*.svg)|*.svg|PostScript (*.ps)|*.ps";
  if (!dialog.Execute()) return;
  std::string name = dialog.FileName;
  std::string extension = ExtractFileExt(name);
  if (extension.empty()) name += ".frp";
  // The extension includes its dot and is compared without regard to case: "sales" is saved as
  // "sales.frp", while "sales.PDF" goes to ExportTo.
  if (extension.empty() || AsciiLowerCase(extension) == ".frp") doc().SavePreparedReport(name);
  else ExportTo(name);
}

void TfrPreview::LoadFromFile() {
  TOpenDialog dialog(nullptr);
  dialog.Filter = "Prepared reports (*.frp)|*.frp";
  if (!dialog.Execute()) return;
  doc().LoadPreparedReport(dialog.FileName);
  // Reconnecting the same report returns to page 1, since the old page number may not exist among
  // the loaded pages.
  Connect(doc_);
}

bool TfrPreview::Print() {
  // This also covers having no report, so doc_ can be used directly below.
  if (AllPages() == 0) return false;
  doc_->PrintPreparedReport("", 1);
  return true;
}

void TfrPreview::Edit() { doc().EditPreparedReport(page_ - 1); }

// Pages that a failed or stopped preparation left, or none at all, are no
// report to write.
bool TfrPreview::ExportTo(const std::string& AFileName) {
  if (!doc().Prepared()) return false;
  frExportTo(doc().EMFPages(), AFileName);
  return true;
}

namespace {

// The preview window: a row of buttons above the preview.
constexpr int kPreviewButtonGap = 4, kPreviewButtonStep = 68;

class TfrPreviewForm : public TForm {
 public:
  explicit TfrPreviewForm(TfrReport& report) : TForm(nullptr) {
    SetCaption("Preview");
    SetBounds(100, 100, 800, 600);
    auto* bar = new TPanel(this);
    bar->SetParent(this);
    bar->SetHeight(32);
    bar->SetAlign(alTop);
    preview_ = new TfrPreview(this);
    preview_->SetParent(this);
    preview_->SetAlign(alClient);
    addButton<&TfrPreviewForm::first>(bar, "|<");
    addButton<&TfrPreviewForm::prev>(bar, "<");
    addButton<&TfrPreviewForm::next>(bar, ">");
    addButton<&TfrPreviewForm::last>(bar, ">|");
    addButton<&TfrPreviewForm::onePage>(bar, "Page");
    addButton<&TfrPreviewForm::pageWidth>(bar, "Width");
    addButton<&TfrPreviewForm::find>(bar, "Find");
    addButton<&TfrPreviewForm::open>(bar, "Open");
    addButton<&TfrPreviewForm::save>(bar, "Save");
    addButton<&TfrPreviewForm::print>(bar, "Print");
    addButton<&TfrPreviewForm::edit>(bar, "Edit");
    addButton<&TfrPreviewForm::closeClicked>(bar, "Close");
    // Wide enough for the whole row of buttons.
    const int rowWidth = kPreviewButtonGap + kPreviewButtonStep * bar->ControlCount();
    // Twelve buttons need 4 + 68 * 12 = 820 pixels, more than the 800 set above.
    if (ClientWidth() < rowWidth) SetClientWidth(rowWidth);
    OnClose = TCloseEvent::Of<&TfrPreviewForm::closed>(this);
    preview_->Connect(&report);
  }

 private:
  template <void (TfrPreviewForm::*Command)(TObject*)>
  void addButton(TPanel* bar, const char* caption) {
    // Measured before the button joins the bar, because ControlCount would then include it: the
    // first button lands at 4, the second at 72.
    const int left = kPreviewButtonGap + kPreviewButtonStep * bar->ControlCount();
    auto* b = new TButton(this);
    b->SetParent(bar);
    b->SetBounds(left, 4, kPreviewButtonStep - kPreviewButtonGap, 24);
    b->SetCaption(caption);
    b->OnClick = TNotifyEvent::Of<Command>(this);
  }
  void first(TObject*) { preview_->First(); }
  void prev(TObject*) { preview_->Prev(); }
  void next(TObject*) { preview_->Next(); }
  void last(TObject*) { preview_->Last(); }
  void onePage(TObject*) { preview_->OnePage(); }
  void pageWidth(TObject*) { preview_->PageWidth(); }
  void find(TObject*) { preview_->Find(); }
  void open(TObject*) { preview_->LoadFromFile(); }
  void save(TObject*) { preview_->SaveToFile(); }
  void print(TObject*) { preview_->Print(); }
  void edit(TObject*) { preview_->Edit(); }
  void closeClicked(TObject*) { Close(); }
  // Makes a window shown without blocking free itself, along with the controls it owns, once
  // closed.
  void closed(TObject*, TCloseAction& Action) { Action = caFree; }
  TfrPreview* preview_;
};

}  // namespace

// The form belongs to itself after this: the pointer returned is valid until the window closes.
TForm* frShowPreview(TfrReport& Report) {
  auto* form = new TfrPreviewForm(Report);
  form->Show();
  return form;
}

void frShowPreviewModal(TfrReport& Report) {
  std::unique_ptr<TfrPreviewForm> form(new TfrPreviewForm(Report));
  // Here the unique_ptr owns the form, so the handler that frees it on closing is removed;
  // otherwise it would be deleted twice.
  form->OnClose = {};
  form->ShowModal();
}

void TfrReport::ShowPreparedReport() { frShowPreview(*this); }

// No window opens when PrepareReport answers false.
void TfrReport::ShowReport() {
  if (PrepareReport()) ShowPreparedReport();
}
