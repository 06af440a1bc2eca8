/*
 * Keeps the list of printers and fonts and runs one print job at a time on a Qt paged device that
 * is opened through the print function table. BeginDoc opens the device, wraps it in a TPrintJob
 * and starts page one; NewPage then replaces canvas_ with the next page's canvas. EndDoc and Abort
 * both clear canvas_, end the pages and release the job, so a canvas taken earlier must not be
 * used after them.
 */
#include <QFontDatabase>
#include <memory>

#include "platform/gui/printers.h"
#include "platform/gui/qt/paged_canvas.h"
#include "platform/gui/qt/qt_devices.h"
#include "platform/rtl/runtime_library.h"

namespace {
VELKO_RUNTIME_API(TQtPrintApi, VELKO_QT_PRINT_FUNCTIONS)
const TQtPrintApi& printing() { return RuntimeApi<TQtPrintApi, EPrinter>(QtDevicesModulePath()); }
}  // namespace

class TPrintJob {
 public:
  explicit TPrintJob(QPagedPaintDevice* printer) : printer_(printer), pages_(*printer_) {}
  QPagedPaintDevice* Printer() { return printer_.get(); }
  TPagedCanvas& Pages() { return pages_; }

 private:
  // Declared before pages_, which is built on *printer_: members are constructed in this order and
  // destroyed in reverse, so the device outlives the pages.
  std::unique_ptr<QPagedPaintDevice> printer_;
  TPagedCanvas pages_;
};

// The toolkit side frees what it made for the portable side.
void FreePrintJob(TPrintJob* Job) { delete Job; }

TStrings* TPrinter::Printers() {
  if (!listed_) Refresh();
  return &printers_;
}

void TPrinter::Refresh() {
  printers_.Clear();
  QString preferred;
  QStringList names;
  printing().VelkoListPrinters(&preferred, &names);
  // The preferred printer goes first, because PrinterName falls back on entry 0 when the index is
  // -1. With B preferred among A, B, C the list becomes B, A, C.
  if (!preferred.isEmpty()) printers_.Add(preferred.toStdString());
  for (const QString& name : names)
    if (name != preferred) printers_.Add(name.toStdString());
  // Set even when nothing was found, so an empty list does not cause a new query at the next use.
  listed_ = true;
  if (printerIndex_ >= printers_.Count()) printerIndex_ = -1;
}

void TPrinter::SetPrinterIndex(int Value) {
  if (Value < -1 || Value >= Printers()->Count())
    throw EPrinter("Printer index out of range (" + std::to_string(Value) + ")");
  printerIndex_ = Value;
}

void TPrinter::SetPrinter(const std::string& aName) {
  int index = Printers()->IndexOf(aName);
  if (index < 0) throw EPrinter("No printer \"" + aName + "\"");
  printerIndex_ = index;
}

std::string TPrinter::PrinterName() {
  if (printerIndex_ >= 0) return Printers()->Get(printerIndex_);
  return Printers()->Count() > 0 ? Printers()->Get(0) : std::string();
}

bool TPrinter::CanPrint() { return !FileName.empty() || Printers()->Count() > 0; }

TStrings* TPrinter::Fonts() {
  if (fonts_.Count() == 0)
    for (const QString& family : QFontDatabase::families()) fonts_.Add(family.toStdString());
  return &fonts_;
}

void TPrinter::SetPaperSize(int Width, int Height) {
  if (Width <= 0 || Height <= 0) throw EPrinter("Paper size must be positive");
  paperWidth_ = Width;
  paperHeight_ = Height;
}

void TPrinter::requireJob() const {
  if (!job_) throw EPrinter("Printer is not printing");
}

void TPrinter::BeginDoc() {
  if (job_) throw EPrinter("Printer is already printing");
  if (!CanPrint()) throw EPrinter("No printer is available");
  const QString queue = QString::fromStdString(PrinterName());
  const QString docName = QString::fromStdString(Title);
  const QString pdfFile = QString::fromStdString(FileName);
  // Exactly one of queue and pdfFile is passed, the other is null. The job stays local until its
  // first page exists: if a step throws, job_ is still empty and BeginDoc can be called again.
  std::unique_ptr<TPrintJob, TPrintJobFree> job(new TPrintJob(printing().VelkoOpenPrinter(
      FileName.empty() ? &queue : nullptr, &docName, std::max(1, Copies), FileName.empty() ? nullptr : &pdfFile)));
  canvas_ = job->Pages().NewPage(paperWidth_, paperHeight_);
  job_ = std::move(job);
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  requireJob();
  canvas_ = job_->Pages().NewPage(paperWidth_, paperHeight_);
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  requireJob();
  canvas_ = nullptr;
  job_->Pages().End();
  job_.reset();
  pageNumber_ = 0;
}

void TPrinter::Abort() {
  if (!job_) return;
  canvas_ = nullptr;
  // Must come before End(), the call with which EndDoc completes a document.
  printing().VelkoAbortPrinter(job_->Printer());
  job_->Pages().End();
  job_.reset();
  pageNumber_ = 0;
}
