// TPrinter: the platform's printer, over the system's print queues. A job
// starts with BeginDoc, draws each page through Canvas and ends with EndDoc;
// with FileName set, the job goes to that PDF file instead of a queue.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"

class TCanvas;
class TPrintJob;
// A print job is made and freed by the Qt layer.
void FreePrintJob(TPrintJob* Job);
struct TPrintJobFree {
  void operator()(TPrintJob* Job) const { FreePrintJob(Job); }
};

enum TPrinterType { ptLocal, ptNetWork };
extern const TTypeInfo TI_TPrinterType;

class VELKO_SHARED TPrinter : public TObject {
  VELKO_CLASS_DECLARE(TPrinter)
 public:
  TPrinter();
  ~TPrinter() override;

  // The queues' names, the system's default first asked by Refresh.
  TStrings* Printers();
  void Refresh();
  // -1: the system's default queue.
  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int Value);
  // Selects the queue of that name; raises EPrinter when there is none.
  void SetPrinter(const std::string& aName);
  std::string PrinterName();
  TPrinterType PrinterType() const { return ptLocal; }
  // Whether a job has somewhere to go: a queue or a file.
  bool CanPrint();
  TStrings* Fonts();

  int Copies = 1;
  std::string FileName;
  std::string Title;

  // The paper of the pages that start next, in pixels at 96 per inch.
  void SetPaperSize(int Width, int Height);
  int PageWidth() const { return paperWidth_; }
  int PageHeight() const { return paperHeight_; }

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Drops the job; nothing is printed.
  void Abort();
  bool Printing() const { return job_ != nullptr; }
  int PageNumber() const { return pageNumber_; }
  // Draws on the current page; nullptr when no job runs.
  TCanvas* Canvas() const { return canvas_; }

 private:
  void requireJob() const;
  TStringList printers_, fonts_;
  bool listed_ = false;
  int printerIndex_ = -1;
  int paperWidth_ = 794, paperHeight_ = 1123;  // A4
  std::unique_ptr<TPrintJob, TPrintJobFree> job_;
  TCanvas* canvas_ = nullptr;
  int pageNumber_ = 0;
};

VELKO_EXCEPTION(EPrinter, Exception)

// The printer every report and script shares.
TPrinter* Printer();
