/*
 * Owns one workbook, tracks its selected sheet and tells registered listeners when the book,
 * sheet, cell or cell contents change. Creating, loading and adopting a book all end in
 * replaceWorkbook, which swaps ownership, picks a sheet and then notifies. TsSourceLink is the
 * listener's side: it registers a control with a source, asks for a free notification when it has
 * an owner, and answers null lookups while unlinked.
 */
#include "controls/sheet_source.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/sheet/workbook.h"

VELKO_CLASS_DEFINE(TsWorkbookSource, TComponent, [] { return static_cast<TObject*>(new TsWorkbookSource(nullptr)); })

VELKO_PUBLISH(TsWorkbookSource) {
  P.Property("FileName", &TI_AnsiString, &TsWorkbookSource::FileName, &TsWorkbookSource::SetFileName);
}

// Starting with a book lets SaveToSpreadsheetFile and SelectWorksheet use workbook_ without a null
// check.
TsWorkbookSource::TsWorkbookSource(TComponent* AOwner) : TComponent(AOwner) { CreateNewWorkbook(); }

TsWorkbookSource::~TsWorkbookSource() {
  // Listeners outliving the source forget it through their own notification.
  listeners_.clear();
  // Without this, freeing the member would run the BeforeDestroy handler and build a new workbook
  // inside a dying source.
  if (workbook_) workbook_->BeforeDestroy = nullptr;
}

TsWorksheet* TsWorkbookSource::Worksheet() const {
  // The stored pointer is only looked up in the book, so a sheet that has gone is replaced here on
  // the next read.
  if (workbook_ && workbook_->GetWorksheetIndex(worksheet_) < 0) worksheet_ = workbook_->GetFirstWorksheet();
  return worksheet_;
}

template <class F>
void TsWorkbookSource::notify(F&& AWhat) {
  // A listener may unlink itself while being told.
  const std::vector<TsSheetListener*> listeners = listeners_;
  // The loop walks a copy, and the lookup in the live list skips anyone removed during the round;
  // a listener added meanwhile waits for the next change.
  for (TsSheetListener* l : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) AWhat(*l);
}

void TsWorkbookSource::replaceWorkbook(std::unique_ptr<TsWorkbook> ABook, int AWorksheetIndex) {
  if (ABook->GetWorksheetCount() == 0) ABook->AddWorksheet("Sheet1");
  if (workbook_) workbook_->BeforeDestroy = nullptr;
  // The old book lives until this function returns, so listeners can let go of its sheets while
  // being notified. Its handler is cleared first, as its destruction would otherwise replace the
  // new book.
  const std::unique_ptr<TsWorkbook> old = std::move(workbook_);
  workbook_ = std::move(ABook);
  // A script that frees the workbook it handed over leaves the source a new one.
  workbook_->BeforeDestroy = [this] {
    (void)workbook_.release();
    worksheet_ = nullptr;
    // workbook_ was released because its destruction is already under way; being empty, it gives
    // replaceWorkbook no old book to free or handler to reset.
    CreateNewWorkbook();
  };
  // A negative index becomes 0, so -1 asks for the first sheet. If the lookup gives null, the
  // active sheet is used, then the first.
  worksheet_ = workbook_->GetWorksheetByIndex(AWorksheetIndex >= 0 ? std::uint32_t(AWorksheetIndex) : 0);
  if (!worksheet_)
    worksheet_ = workbook_->ActiveWorksheet() ? workbook_->ActiveWorksheet() : workbook_->GetFirstWorksheet();
  workbook_->SelectWorksheet(worksheet_);
  notify([](TsSheetListener& l) { l.WorkbookChanged(); });
}

void TsWorkbookSource::CreateNewWorkbook() { replaceWorkbook(std::make_unique<TsWorkbook>(), 0); }

void TsWorkbookSource::LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                                               int AWorksheetIndex) {
  // Reading into a separate book means a failed read throws before the current book, name or
  // listeners are touched.
  auto book = std::make_unique<TsWorkbook>();
  if (AFormatID == sfidUnknown) book->ReadFromFile(AFileName);
  else if (AFormatID >= 0 && AFormatID <= sfUser) book->ReadFromFileFormat(AFileName, TsSpreadsheetFormat(AFormatID));
  else throw EFPSpreadsheet("Неизвестный формат файла " + std::to_string(AFormatID));
  fileName_ = AFileName;
  replaceWorkbook(std::move(book), AWorksheetIndex);
}

void TsWorkbookSource::SaveToSpreadsheetFile(const std::string& AFileName, bool AOverwriteExisting) {
  // The name changes only after the write returns, so an exception keeps the previous one.
  workbook_->WriteToFile(AFileName, AOverwriteExisting);
  fileName_ = AFileName;
}

void TsWorkbookSource::LoadFromWorkbook(TsWorkbook* AWorkbook, int AWorksheetIndex) {
  if (!AWorkbook) throw EFPSpreadsheet("Книга не задана");
  // Adopting the book already held would give it two owners and free it twice.
  if (AWorkbook == workbook_.get()) return;
  replaceWorkbook(std::unique_ptr<TsWorkbook>(AWorkbook), AWorksheetIndex);
}

void TsWorkbookSource::SelectWorksheet(TsWorksheet* AWorksheet) {
  if (!AWorksheet || workbook_->GetWorksheetIndex(AWorksheet) < 0 || AWorksheet == worksheet_) return;
  worksheet_ = AWorksheet;
  workbook_->SelectWorksheet(AWorksheet);
  notify([](TsSheetListener& l) { l.WorksheetChanged(); });
}

void TsWorkbookSource::SelectCell(std::uint32_t ARow, std::uint32_t ACol) {
  TsWorksheet* sheet = Worksheet();
  // Reselecting the current cell stays silent, which also stops listeners that echo the selection
  // from looping.
  if (!sheet || (sheet->ActiveCellRow() == ARow && sheet->ActiveCellCol() == ACol)) return;
  sheet->SelectCell(ARow, ACol);
  notify([](TsSheetListener& l) { l.SelectionChanged(); });
}

std::uint32_t TsWorkbookSource::ActiveRow() const { return Worksheet() ? Worksheet()->ActiveCellRow() : 0; }
std::uint32_t TsWorkbookSource::ActiveCol() const { return Worksheet() ? Worksheet()->ActiveCellCol() : 0; }

void TsWorkbookSource::NotifyCellsChanged() {
  notify([](TsSheetListener& l) { l.CellsChanged(); });
}

void TsWorkbookSource::SetFileName(const std::string& AFileName) {
  fileName_ = AFileName;
  // During form loading only the name is kept; Loaded opens the file afterwards.
  if (!ComponentState().Contains(csLoading) && !AFileName.empty()) LoadFromSpreadsheetFile(AFileName);
}

void TsWorkbookSource::Loaded() {
  TComponent::Loaded();
  if (!fileName_.empty()) LoadFromSpreadsheetFile(fileName_);
}

void TsWorkbookSource::AddListener(TsSheetListener* AListener) {
  // A listener is held once, so repeated registration does not repeat its notifications.
  if (std::find(listeners_.begin(), listeners_.end(), AListener) == listeners_.end()) listeners_.push_back(AListener);
}

void TsWorkbookSource::RemoveListener(TsSheetListener* AListener) { std::erase(listeners_, AListener); }

void TsSourceLink::Drop() {
  if (!source_) return;
  source_->RemoveListener(listener_);
  if (owner_) source_->RemoveFreeNotification(owner_);
  source_ = nullptr;
}

void TsSourceLink::Set(TsWorkbookSource* ASource) {
  if (ASource == source_) return;
  Drop();
  source_ = ASource;
  if (source_) {
    source_->AddListener(listener_);
    if (owner_) source_->FreeNotification(owner_);
  }
  // The link is complete by now, so the listener reads the new source's book, or null after
  // Set(nullptr).
  if (listener_) listener_->WorkbookChanged();
}

bool TsSourceLink::Forget(TComponent* AComponent) {
  if (!source_ || AComponent != source_) return false;
  source_->RemoveListener(listener_);
  // Cleared before the call so the listener already sees no workbook.
  source_ = nullptr;
  if (listener_) listener_->WorkbookChanged();
  return true;
}

TsWorkbook* TsSourceLink::Workbook() const { return source_ ? source_->Workbook() : nullptr; }
TsWorksheet* TsSourceLink::Worksheet() const { return source_ ? source_->Worksheet() : nullptr; }
