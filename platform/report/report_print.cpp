/*
 * Parses page lists, holds the paper table, and sends prepared pages to the platform's printer.
 * PrintPreparedReport resolves its list through frPageIndexes before it touches the printer, so a
 * malformed list raises with no job begun. It then prints through the printer held by the one
 * shared TfrPrinter that Prn returns, the same object whose queue ChangePrinter switches.
 */
#include "platform/report/report_print.h"

#include <cctype>

#include "platform/report/report.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TfrPrinter, TObject, nullptr)

namespace {

// The common paper sizes by their customary numbers.
constexpr TfrPaperSize kPapers[] = {
    {1, "Letter", 816, 1056}, {5, "Legal", 816, 1344}, {8, "A3", 1123, 1587},
    {9, "A4", 794, 1123},     {11, "A5", 559, 794},    {13, "B5", 665, 944},
};

}  // namespace

std::span<const TfrPaperSize> frPaperSizes() { return kPapers; }

int TfrPrinter::PaperSizesNum() const { return int(std::size(kPapers)); }

// The three fields change together and only on a match, so an unknown number leaves the old paper
// in place. 256 is not in the table and raises here too.
void TfrPrinter::SetPaperSize(int Value) {
  for (const TfrPaperSize& p : kPapers)
    if (p.Number == Value) {
      PaperSize = Value;
      PaperWidth = p.Width;
      PaperHeight = p.Height;
      return;
    }
  throw EReportError("Unknown paper size " + std::to_string(Value));
}

// Built on the first call and shared by every later one.
TfrPrinter& Prn() {
  static TfrPrinter printer;
  return printer;
}

std::vector<int> frPageIndexes(const std::string& PageNumbers, int PageCount) {
  std::vector<int> pages;
  auto fail = [&] { throw EReportError("Bad page numbers \"" + PageNumbers + "\""); };
  std::size_t pos = 0;
  // Reads one page number at pos, skipping blanks on both sides, and leaves pos on the separator
  // or at the end.
  auto number = [&] {
    while (pos < PageNumbers.size() && PageNumbers[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < PageNumbers.size() && std::isdigit(static_cast<unsigned char>(PageNumbers[pos]))) ++pos;
    // The six-digit limit, leading zeros included, keeps std::stoi below from overflowing.
    if (pos == start || pos - start > 6) fail();
    int n = std::stoi(PageNumbers.substr(start, pos - start));
    if (n < 1 || n > PageCount) fail();
    while (pos < PageNumbers.size() && PageNumbers[pos] == ' ') ++pos;
    return n;
  };
  if (PageNumbers.find_first_not_of(' ') == std::string::npos) {
    for (int i = 0; i < PageCount; ++i) pages.push_back(i);
    return pages;
  }
  for (;;) {
    // With five pages, "1,3-5" gives 0, 2, 3, 4. Repeated pages stay repeated, and a trailing
    // comma fails because number() finds no digits after it.
    int first = number(), last = first;
    if (pos < PageNumbers.size() && PageNumbers[pos] == '-') {
      ++pos;
      last = number();
      if (last < first) fail();
    }
    for (int n = first; n <= last; ++n) pages.push_back(n - 1);
    if (pos == PageNumbers.size()) return pages;
    if (PageNumbers[pos] != ',') fail();
    ++pos;
  }
}

void TfrReport::PrintPreparedReport(const std::string& PageNumbers, int Copies) {
  std::vector<int> pages = frPageIndexes(PageNumbers, EMFPages().Count());
  // An empty list here means the report has no prepared pages; OnPrintReport is then not called.
  if (pages.empty()) return;
  OnPrintReport(this);
  TPrinter& printer = *Prn().Printer;
  printer.Copies = std::max(1, Copies);
  printer.Title = Subject.empty() ? FileName : Subject;
  // An exception from any step below aborts the job; only Dismiss, reached after EndDoc, cancels
  // that.
  TScopeExit abortPrinting([&] { printer.Abort(); });
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const TfrPreparedPage& page = EMFPages().Pages[std::size_t(pages[i])];
    // Set before the page is begun, since pages of one report may differ in size.
    printer.SetPaperSize(page.pgWidth, page.pgHeight);
    if (i == 0) printer.BeginDoc();
    else printer.NewPage();
    frDrawPage(page, *printer.Canvas());
  }
  printer.EndDoc();
  abortPrinting.Dismiss();
}

bool TfrReport::ChangePrinter(int OldIndex, int NewIndex) {
  TfrPrinter& prn = Prn();
  // A caller naming a queue that is no longer the current one is refused; a negative OldIndex
  // skips this check.
  if (prn.PrinterIndex() != OldIndex && OldIndex >= 0) return false;
  try {
    prn.SetPrinterIndex(NewIndex);
  } catch (const Exception&) {
    return false;
  }
  return true;
}
