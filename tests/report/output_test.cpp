// What the prepared pages become: PDF, PostScript, SVG and PNG files, print jobs written to a file,
// drawings on a canvas, and the preview's paging, zoom and find.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bindings/libs/report_function_library.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"
#include "platform/gui/screen.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_print.h"
#include "tests/report/report_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Gives the tests of this program an Application to run under. SetUp leaves an existing one in
// place and relies on the constructor to set the global; TearDown deletes whatever the global then
// holds.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!Application) new TApplication(nullptr);
  }
  void TearDown() override { delete Application; }
};
// The initializer registers the environment before main starts. GoogleTest takes ownership of it,
// so the pointer is not deleted here and is otherwise unused.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The shell's "command -v" exits with 0 when it finds the program, so the exit code alone answers.
bool havePdfToText() {
  int code = 0;
  RunCommand("command -v pdftotext", &code);
  return code == 0;
}

// The text of a PDF file, pages separated by form feeds.
std::string pdfText(const std::string& file) { return RunCommand("pdftotext -layout '" + file + "' -"); }

// Three pages: one row of the sales table each, as two rows do not fit on a page.
struct TPagedSales : TSalesFixture {
  // The band is 1000 high on a page of 1123, so a second row would need 2000 and moves to a new
  // page. The three records of the fixture thus give pages 1 to 3, told apart by their line
  // numbers.
  TPagedSales() {
    AddBand(btMasterData, 0, 1000);
    AddMemo(0, 0, 300, "[LINE#]: [ITEM]");
  }
};

TEST(ReportOutput, PdfHoldsTheTextOfEveryPageAndTheLibraryFunctions) {
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  RegisterVpFunctionLibrary();
  TSalesFixture f;
  f.AddBand(btReportSummary, 0, 80);
  f.AddMemo(0, 0, 700, "[SUMPROP(1234.5, 0, 1)]");
  f.AddMemo(0, 20, 700, "[INTPROPIS(2012)] Итого: [CEIL(2.1)]");
  ASSERT_TRUE(f.Report.PrepareReport());
  TTempFolder folder;
  frExportTo(f.Report.EMFPages(), folder.File("sums.pdf"));
  std::string text = pdfText(folder.File("sums.pdf"));
  EXPECT_NE(text.find("Одна тысяча двести тридцать четыре рубля 50 копеек"), std::string::npos) << text;
  EXPECT_NE(text.find("две тысячи двенадцать"), std::string::npos) << text;
  EXPECT_NE(text.find("Итого: 3"), std::string::npos) << text;
  // The name with .part must be gone once the export has returned.
  EXPECT_FALSE(std::filesystem::exists(folder.File("sums.pdf.part")));

  // A folder that is not there: an error, and nothing left behind.
  EXPECT_ANY_THROW(frExportTo(f.Report.EMFPages(), folder.File("none/x.pdf")));
}

TEST(ReportOutput, SvgAndPngWriteAFilePerPagePostScriptOneForAll) {
  TPagedSales f;
  ASSERT_TRUE(f.Report.PrepareReport());
  TTempFolder folder;
  frExportTo(f.Report.EMFPages(), folder.File("pages.svg"));
  frExportTo(f.Report.EMFPages(), folder.File("pages.png"));
  const char* lines[] = {"1: Tea", "2: Coffee", "3: Tea"};
  // The page index counts from 0 and the first page keeps the plain name: pages.svg, then
  // pages-2.svg and pages-3.svg.
  for (int i = 0; i < 3; ++i) {
    std::string svg = ReadFileBytes(folder.File(frPageFileName("pages.svg", i)));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find(lines[i]), std::string::npos) << i;
    TPicture png;
    png.LoadFromFile(folder.File(frPageFileName("pages.png", i)));
    // 794 by 1123 is an A4 sheet at 96 dots per inch, so the picture has one pixel per page unit.
    EXPECT_EQ(png.Width(), 794);
    EXPECT_EQ(png.Height(), 1123);
  }
  // The number goes before the last extension, dots earlier in the name stay, and index 2 becomes
  // 3.
  EXPECT_EQ(frPageFileName("a/b.x.png", 2), "a/b.x-3.png");

  int code = 0;
  // The PostScript checks depend on pdftops being installed. The exit code is kept, because the
  // list of expected files below depends on it too.
  RunCommand("command -v pdftops", &code);
  if (code == 0) {
    frExportTo(f.Report.EMFPages(), folder.File("pages.ps"));
    // rfind with position 0 tests for a prefix: the file has to begin with the PostScript header.
    EXPECT_EQ(ReadFileBytes(folder.File("pages.ps")).rfind("%!PS-Adobe", 0), 0u);
    // Ghostscript measures what each page draws: one line of text, the second one longer.
    int gs = 0;
    RunCommand("command -v gs", &gs);
    if (gs == 0) {
      std::vector<int> widths;
      // The bbox device reports on the error stream, hence the redirection. It also prints a high
      // resolution line for a page, which the prefix test leaves out.
      for (const std::string& line :
           SplitLines(RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox '" + folder.File("pages.ps") + "' 2>&1")))
        if (line.rfind("%%BoundingBox:", 0) == 0) {
          int left = 0, bottom = 0, right = 0, top = 0;
          // In a scanf format a doubled percent sign matches a single one, so four of them match
          // the two that start the line.
          std::sscanf(line.c_str(), "%%%%BoundingBox: %d %d %d %d", &left, &bottom, &right, &top);
          widths.push_back(right - left);
        }
      // One box per page shows that the single file holds all three pages.
      ASSERT_EQ(widths.size(), 3u);
      EXPECT_GT(widths[0], 0);
      EXPECT_GT(widths[1], widths[0]);  // "2: Coffee" against "1: Tea"
    }
  }
  std::vector<std::string> names;
  // The whole folder is listed, so a leftover under an unforeseen name fails the comparison as
  // well. Directory order is unspecified, which is why the names are sorted.
  for (auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"pages-2.png", "pages-2.svg", "pages-3.png",
                                       "pages-3.svg", "pages.png",   "pages.svg"};
  if (code == 0) expected.push_back("pages.ps");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);  // no temporary file is left

  EXPECT_THROW(frExportTo(f.Report.EMFPages(), folder.File("none/x.png")), EReportError);
  EXPECT_THROW(frExportTo(f.Report.EMFPages(), folder.File("none/x.ps")), Exception);
}

TEST(ReportOutput, PrintingToAFileTakesTheListedPagesInOrder) {
  if (!havePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TPagedSales f;
  ASSERT_TRUE(f.Report.PrepareReport());
  ASSERT_EQ(f.Report.EMFPages().Count(), 3);
  TTempFolder folder;
  // This printer object is shared with the other tests, so its file name is set just for this job
  // and cleared right after it.
  TPrinter& printer = *Prn().Printer;
  printer.FileName = folder.File("job.pdf");
  f.Report.PrintPreparedReport("3,1", 1);
  printer.FileName.clear();
  std::string text = pdfText(folder.File("job.pdf"));
  // The order of the pages is read from the positions of their texts: page 3 was listed first and
  // must come first, and page 2 was not listed.
  std::size_t third = text.find("3: Tea"), first = text.find("1: Tea");
  ASSERT_NE(third, std::string::npos) << text;
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(third, first);
  EXPECT_EQ(text.find("2: Coffee"), std::string::npos);
  EXPECT_FALSE(printer.Printing());
}

TEST(ReportOutput, AJobReachesThePrintQueue) {
  // Both variables are needed: the queue to print to, and the file in which the test looks for the
  // finished job.
  const char* queue = std::getenv("VELKO_TEST_CUPS_QUEUE");
  const char* output = std::getenv("VELKO_TEST_CUPS_OUTPUT");
  if (!queue || !output) GTEST_SKIP() << "the print scheduler (cupsd of scripts/test-servers) is not running";
  TPrinter& printer = *Prn().Printer;
  // Reads the printers anew before the queue is looked up by name.
  printer.Refresh();
  ASSERT_GE(printer.Printers()->IndexOf(queue), 0);
  printer.SetPrinter(queue);
  EXPECT_EQ(printer.PrinterName(), queue);
  TPagedSales f;
  ASSERT_TRUE(f.Report.PrepareReport());
  // A file left by an earlier run would end the wait below at once and pass for the new job.
  std::filesystem::remove(output);
  f.Report.PrintPreparedReport("2", 1);
  // The printer object is shared, so the test does not leave it on the queue it picked.
  printer.SetPrinterIndex(-1);
  // The scheduler works in its own process, so the file appears some time after the call returns.
  // 100 waits of 100 ms allow it about ten seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(output); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(output)) << "no job reached " << queue;
  if (havePdfToText()) {
    EXPECT_NE(pdfText(output).find("2: Co"), std::string::npos);  // "ff" may come as one ligature
  }
}

TEST(ReportOutput, PageListsNameOneBasedPagesAndRanges) {
  // Users count pages from 1 and the result counts from 0: "1, 3-4" becomes 0, 2, 3, with the
  // space ignored. An empty list stands for the whole report.
  EXPECT_EQ(frPageIndexes("", 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(frPageIndexes("1, 3-4", 5), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(frPageIndexes("2-2", 2), (std::vector<int>{1}));
  // With five pages, 0 and 6 lie outside the range and 2-1 runs backwards; the remaining texts are
  // malformed or far too large. A bad list is an error, not a shorter selection.
  for (const char* bad : {"0", "6", "2-1", "1,", "a", "1-", "1;2", "9999999"})
    EXPECT_THROW(frPageIndexes(bad, 5), EReportError) << bad;
}

TEST(ReportOutput, PagesDrawWhitePaperFramesAndFills) {
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 40);
  TfrMemoView* memo = f.AddMemo(10, 10, 100, "");
  memo->dy = 20;
  // Frames is a bit set with one bit per side, so this memo has a left and a top line and no
  // others.
  memo->Frames = 1u << frbLeft | 1u << frbTop;
  memo->FillColor = clRed;
  ASSERT_TRUE(f.Report.PrepareReport());
  const TfrPreparedPage& page = f.Report.EMFPages().Pages[0];
  TBitmap bitmap;
  bitmap.SetSize(page.pgWidth / 2, page.pgHeight / 2);
  // At scale 0.5 a page position is halved to get its pixel. The memo of 100 by 20 covers 50 by 10
  // pixels, so a point 20 right and 5 down lies in the fill, clear of both frame lines, while
  // pixel (2, 2) is bare margin.
  frDrawPage(page, *bitmap.Canvas(), 0.5);
  const TfrPreparedView& v = page.Views[0];
  TCanvas& c = *bitmap.Canvas();
  EXPECT_EQ(c.Pixels(2, 2), clWhite);
  EXPECT_EQ(c.Pixels(v.x / 2, v.y / 2 + 5), clBlack);  // left frame
  EXPECT_EQ(c.Pixels(v.x / 2 + 20, v.y / 2 + 5), clRed);
}

TEST(ReportOutput, PreviewPagesZoomsAndFinds) {
  TPagedSales f;
  ASSERT_TRUE(f.Report.PrepareReport());
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(0, 0, 600, 500);
  auto* preview = new TfrPreview(form.get());
  // The form is passed as the owner, so no delete follows here.
  preview->SetParent(form.get());
  preview->SetAlign(alClient);
  form->Show();
  // Page 0 means that no report is connected; with one, pages count from 1.
  EXPECT_EQ(preview->Page(), 0);
  preview->Connect(&f.Report);
  EXPECT_EQ(preview->AllPages(), 3);
  EXPECT_EQ(preview->Page(), 1);
  preview->Next();
  preview->Next();
  preview->Next();  // stays on the last
  EXPECT_EQ(preview->Page(), 3);
  preview->Prev();
  EXPECT_EQ(preview->Page(), 2);
  preview->First();
  EXPECT_EQ(preview->Page(), 1);
  preview->Last();
  EXPECT_EQ(preview->Page(), 3);
  // Next stops quietly at the last page, but asking for a page that does not exist is an error.
  EXPECT_THROW(preview->SetPage(4), EReportError);

  preview->OnePage();
  const double whole = preview->Zoom();
  // Zoom is a percentage, so a page 1123 high takes Zoom / 100 * 1123 pixels, which must fit into
  // the window's height.
  EXPECT_LE(whole / 100 * 1123, preview->ClientHeight());
  preview->PageWidth();
  EXPECT_GT(preview->Zoom(), whole);
  preview->TwoPages();
  // Two pages of 794 have to share the width. With a client width of 600 the bound would be 600 *
  // 100 / 794 / 2, about 37.8 percent.
  EXPECT_LT(preview->Zoom(), preview->ClientWidth() * 100.0 / 794 / 2);
  preview->SetZoom(150);
  EXPECT_EQ(preview->Zoom(), 150);
  EXPECT_THROW(preview->SetZoom(0), EReportError);

  preview->First();
  EXPECT_TRUE(preview->FindText("Coffee"));
  EXPECT_EQ(preview->Page(), 2);
  // A search without a match leaves the preview on the page it was showing.
  EXPECT_FALSE(preview->FindText("Milk"));
  EXPECT_EQ(preview->Page(), 2);
  // Find, save and open ask through the dialog responder.
  TTempFolder folder;
  const std::string saved = folder.File("pages.frp");
  // Answers the dialogs in place of a user: an input request gets the search text "3:", others get
  // the file path. The lambda refers to a local string, so the previous responder has to be put
  // back before the test ends.
  TDialogResponder previous = SetDialogResponder([&](const TDialogRequest& r, TDialogAnswer& a) {
    a.Result = mrOk;
    a.Value = r.Kind == dkInput ? "3:" : saved;
    return true;
  });
  preview->Find();
  EXPECT_EQ(preview->Page(), 3);
  preview->SaveToFile();
  // Emptying the prepared pages first proves that the three pages counted below came from the
  // file.
  f.Report.EMFPages().Clear();
  preview->LoadFromFile();
  SetDialogResponder(previous);
  EXPECT_EQ(preview->AllPages(), 3);
  // Find had moved to page 3; loading starts again at the first page.
  EXPECT_EQ(preview->Page(), 1);

  EXPECT_TRUE(preview->ExportTo(folder.File("pages.txt")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("pages.txt")));
}

// Pages that a failed or stopped preparation left are no report: the preview
// exports nothing and says so.
TEST(ReportOutput, PreviewExportsOnlyAWholeReport) {
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 20);
  f.AddMemo(0, 0, 200, "[ITEM]");
  TReportHandlers handlers;
  int views = 0;
  bool stop = false;
  // Serves two runs. While stop is false, the second memo entered throws, so the first run fails
  // after one record. Once stop is true, it asks the report to end at the next memo instead; the
  // counter is past 2 by then and plays no part.
  handlers.EnterRect = [&](TStringList*, TfrView*) {
    if (++views == 2 && !stop) throw EReportError("the second record fails");
    if (stop) f.Report.Terminated = true;
  };
  handlers.Attach(f.Report);
  TfrPreview preview(nullptr);
  preview.Connect(&f.Report);
  TTempFolder folder;
  EXPECT_FALSE(preview.ExportTo(folder.File("never.txt"))) << "not prepared yet";
  // A failure leaves PrepareReport as an exception, whereas the stopped run further down returns
  // false. Both leave pages that ExportTo must refuse.
  EXPECT_THROW(f.Report.PrepareReport(), EReportError);
  EXPECT_EQ(f.Report.EMFPages().Count(), 1) << "the page of the first record";
  EXPECT_FALSE(preview.ExportTo(folder.File("failed.pdf")));
  stop = true;
  EXPECT_FALSE(f.Report.PrepareReport());
  EXPECT_FALSE(preview.ExportTo(folder.File("stopped.txt")));
  // The refused exports must not have created files either, not even empty ones.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  // No new Attach follows, so the test relies on the attached report calling the replaced handler.
  // The old one would stop this run too, as stop is still true.
  handlers.EnterRect = [](TStringList*, TfrView*) {};
  ASSERT_TRUE(f.Report.PrepareReport());
  EXPECT_TRUE(preview.ExportTo(folder.File("whole.txt")));
  EXPECT_EQ(ReadFileBytes(folder.File("whole.txt")), "Tea\nCoffee\nTea\n");
}

TEST(ReportOutput, PreviewForgetsAReportThatIsFreed) {
  auto report = std::make_unique<TfrReport>();
  // A page without bands still yields one prepared page, enough for the preview to count.
  report->Pages().Add();
  report->PrepareReport();
  TfrPreview preview(nullptr);
  preview.Connect(report.get());
  EXPECT_EQ(preview.AllPages(), 1);
  // The preview outlives the report it was connected to, so it has to drop its reference when the
  // report goes. Afterwards it counts 0 pages, and an export throws instead of returning false.
  report.reset();
  EXPECT_EQ(preview.AllPages(), 0);
  EXPECT_THROW(preview.ExportTo("/tmp/never.txt"), EReportError);
}

TEST(ReportOutput, PreviewWindowOpensOnThePreparedPagesAndFreesItselfOnClose) {
  TPagedSales f;
  f.Report.ShowReport();
  TForm* window = nullptr;
  // ShowReport hands back no window, so the test looks for it among the open forms by its caption.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == "Preview") window = Screen->Forms(i);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  // The window frees itself on closing, so the pointer must not be used or deleted after this
  // call.
  window->Close();
}

}  // namespace
