// Printing prepared reports: the engine's printer object (Prn) over the
// platform's printer, and the page lists a print job takes ("1,3-5").
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/gui/printers.h"
#include "platform/report/report_model.h"

struct TfrPaperSize {
  int Number;
  const char* Name;
  int Width, Height;  // pixels at 96 per inch, portrait
};
// The paper table.
std::span<const TfrPaperSize> frPaperSizes();

// The engine's printer settings: the paper new pages take and the queue.
class TfrPrinter : public TObject {
  VELKO_CLASS_DECLARE(TfrPrinter)
 public:
  TPrinterOrientation Orientation = poPortrait;
  // A number from the paper table (9: A4) or 256 for PaperWidth by PaperHeight.
  int PaperSize = 9;
  int PaperWidth = 794, PaperHeight = 1123;
  int PaperSizesNum() const;
  // Picks a size from the paper table and takes its width and height.
  void SetPaperSize(int Value);
  TPrinter* Printer = ::Printer();
  int PrinterIndex() const { return Printer->PrinterIndex(); }
  void SetPrinterIndex(int Value) { Printer->SetPrinterIndex(Value); }
  TStrings* Printers() const { return Printer->Printers(); }
};

// The engine's printer object, made when the engine starts.
TfrPrinter& Prn();

// The zero-based page indexes a list of one-based numbers and ranges names,
// in its order; empty means every page. Raises EReportError for a number
// outside 1..PageCount or text that is not a list.
std::vector<int> frPageIndexes(const std::string& PageNumbers, int PageCount);
