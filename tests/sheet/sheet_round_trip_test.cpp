// Round trips with the programs people read spreadsheets in: one workbook
// that carries every case they must read right (sheets named in Cyrillic,
// one with a blank, formulas across sheets, dates, a date and time,
// percentages, currency, a merged block) goes from us to LibreOffice and
// openpyxl and back from them to us, and each reader's cells are compared
// cell by cell with what the workbook holds. LibreOffice starts slowly: its
// three conversions run once, side by side, for the whole suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"
#include "platform/sheet/workbook.h"
#include "tests/sheet/peer_programs.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// One cell: where it is, the text a reader shows (LibreOffice in its
// English settings, and our own display with the default regional
// settings), and its formula in the plain form, if any.
struct TCellCase {
  const char* Sheet;
  std::uint32_t Row, Col;
  const char* Shown;
  const char* Formula;
};

constexpr const char* kData = "Данные";
constexpr const char* kTotals = "Итоги";
constexpr const char* kMine = "Мои данные";

// A date shows through the regional short date ("d/m/y" with "-" between):
// 15-3-24; the date and time adds "hh:nn".
constexpr TCellCase kCells[] = {
    {kData, 0, 0, "Касса", ""},
    {kData, 0, 1, "1,234.50 р.", ""},
    {kData, 1, 1, "12.50%", ""},
    {kData, 2, 1, "15-3-24", ""},
    {kData, 3, 1, "15-3-24 14:30", ""},
    {kData, 4, 0, "Объединено", ""},
    {kData, 6, 1, "10", ""},
    {kData, 7, 1, "2.5", ""},
    {kData, 8, 1, "15-3-24 14:30", ""},
    {kTotals, 0, 0, "20", "Данные!B7*2"},
    {kTotals, 1, 0, "12.5", "SUM(Данные!B7:B8)"},
    {kTotals, 2, 0, "x!", "'Мои данные'!A1&\"!\""},
    {kTotals, 3, 0, "2024", "YEAR(Данные!B3)"},
    {kMine, 0, 0, "x", ""},
};
const TsCellRange kMerged{4, 0, 5, 1};  // A5:B6

const double kDay = EncodeDate(2024, 3, 15);
const double kDayAndTime = kDay + EncodeTime(14, 30, 0, 0);

// The workbook as our library makes it.
void fillOurs(TsWorkbook& ABook) {
  TsWorksheet& data = *ABook.AddWorksheet(kData);
  TsWorksheet& totals = *ABook.AddWorksheet(kTotals);
  TsWorksheet& mine = *ABook.AddWorksheet(kMine);
  data.WriteUTF8Text(0, 0, "Касса");
  data.WriteCurrency(0, 1, 1234.5, nfCurrency, 2, "р.", 3);
  data.WriteNumber(1, 1, 0.125, nfPercentage, 2);
  data.WriteDateTime(2, 1, kDay);
  data.WriteDateTime(3, 1, kDayAndTime);
  data.WriteUTF8Text(4, 0, "Объединено");
  data.MergeCells(kMerged.Row1, kMerged.Col1, kMerged.Row2, kMerged.Col2);
  data.WriteNumber(6, 1, 10);
  data.WriteNumber(7, 1, 2.5);
  // A picture with minutes as scripts write them.
  data.WriteDateTime(8, 1, kDayAndTime, "d/m/yy hh:nn");
  for (const TCellCase& c : kCells)
    if (*c.Formula) totals.WriteFormula(c.Row, c.Col, c.Formula);
  mine.WriteUTF8Text(0, 0, "x");
}

// The same workbook as openpyxl makes it: its formulas carry no values.
constexpr const char* kOpenpyxlWriter = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
d = wb.active
d.title = 'Данные'
d['A1'] = 'Касса'
d['B1'] = 1234.5
d['B1'].number_format = '#,##0.00 "р."'
d['B2'] = 0.125
d['B2'].number_format = '0.00%'
d['B3'] = datetime.datetime(2024, 3, 15)
d['B3'].number_format = 'd-m-yy'
d['B4'] = datetime.datetime(2024, 3, 15, 14, 30)
d['B4'].number_format = 'd-m-yy hh:mm'
d['A5'] = 'Объединено'
d.merge_cells('A5:B6')
d['B7'] = 10
d['B8'] = 2.5
d['B9'] = datetime.datetime(2024, 3, 15, 14, 30)
d['B9'].number_format = 'd-m-yy hh:mm'
t = wb.create_sheet('Итоги')
t['A1'] = '=Данные!B7*2'
t['A2'] = '=SUM(Данные!B7:B8)'
t['A3'] = "='Мои данные'!A1&\"!\""
t['A4'] = '=YEAR(Данные!B3)'
wb.create_sheet('Мои данные')['A1'] = 'x'
wb.save(sys.argv[1])
)";

// Running totals of kTotalRows rows: on "Down" each row adds 1 to the row
// above, on "Up" (written from the bottom) to the row below.
constexpr std::uint32_t kTotalRows = 5000;
void writeRunningTotals(const std::string& AFile) {
  TsWorkbook book;
  TsWorksheet& down = *book.AddWorksheet("Down");
  TsWorksheet& up = *book.AddWorksheet("Up");
  down.WriteNumber(0, 0, 1);
  for (std::uint32_t row = 1; row < kTotalRows; ++row) down.WriteFormula(row, 0, "A" + std::to_string(row) + "+1");
  up.WriteNumber(kTotalRows - 1, 0, 1);
  for (std::uint32_t row = kTotalRows - 1; row-- > 0;) up.WriteFormula(row, 0, "A" + std::to_string(row + 2) + "+1");
  book.WriteToFile(AFile);
}

// An .xls file LibreOffice made, with formula results of every kind.
const std::string kLibreOfficeXls = std::string(VELKO_TEST_DATA) + "/libreoffice.xls";

// What openpyxl reads of a workbook: the sheets, then per cell its value (a
// formula with its "="), whether it is a date, and its number format.
constexpr const char* kOpenpyxlReader = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('|'.join(wb.sheetnames))
for ws in wb.worksheets:
    print(ws.title, [r.coord for r in ws.merged_cells.ranges])
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print(c.coordinate, repr(c.value), c.is_date, c.number_format)
)";

std::string quotedPath(const std::string& APath) { return "'" + APath + "'"; }

// The files of both directions, made once: ours, openpyxl's, and
// LibreOffice's (each sheet of ours as it shows it, our ods as its xlsx and
// openpyxl's xlsx as its ods).
class SheetRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TTempFolder>();
    const TFormatSettings saved = FormatSettings();
    FormatSettings() = TFormatSettings{};
    TsWorkbook book;
    fillOurs(book);
    book.WriteToFile(file("ours.xlsx"));
    book.WriteToFile(file("ours_ods.ods"));
    writeRunningTotals(file("totals.xlsx"));
    FormatSettings() = saved;
    if (haveOpenpyxl()) {
      folder_->Write("write.py", kOpenpyxlWriter);
      RunCommand("/usr/bin/python3 " + quotedPath(file("write.py")) + " " + quotedPath(file("theirs.xlsx")));
    }
    if (!haveLibreOffice()) return;
    // Each conversion has a profile of its own, so the three can run at once.
    auto convert = [](const std::string& AName, const std::string& AFormat, const std::string& AFiles) {
      return "(HOME=" + quotedPath(file("home_" + AName)) + " LC_ALL=C.UTF-8 soffice --headless --norestore " +
             "--convert-to '" + AFormat + "' --outdir " + quotedPath(file(AName)) + " " + AFiles +
             " >/dev/null 2>&1) & ";
    };
    // Every sheet as shown, in UTF-8.
    const std::string csv = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
    RunCommand(convert("shown", csv,
                       quotedPath(file("ours.xlsx")) + " " + quotedPath(file("ours_ods.ods")) + " " +
                           quotedPath(file("totals.xlsx")) + " " + quotedPath(kLibreOfficeXls)) +
               convert("lo_xlsx", "xlsx", quotedPath(file("ours_ods.ods"))) +
               convert("lo_ods", "ods", quotedPath(file("theirs.xlsx"))) + "wait");
  }
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings() = TFormatSettings{};
  }
  void TearDown() override { FormatSettings() = saved_; }

  static std::string file(const std::string& AName) { return folder_->File(AName); }

  // Checks what we read of a file written by another program.
  static void expectOurCells(const std::string& AFile) {
    SCOPED_TRACE(AFile);
    ASSERT_TRUE(std::filesystem::exists(AFile));
    TsWorkbook book;
    book.ReadFromFile(AFile);
    ASSERT_EQ(book.GetWorksheetCount(), 3u);
    EXPECT_EQ(book.GetWorksheetByIndex(0)->Name(), kData);
    EXPECT_EQ(book.GetWorksheetByIndex(1)->Name(), kTotals);
    EXPECT_EQ(book.GetWorksheetByIndex(2)->Name(), kMine);
    for (const TCellCase& c : kCells) {
      SCOPED_TRACE(std::string(c.Sheet) + " " + std::to_string(c.Row) + "," + std::to_string(c.Col));
      const TsWorksheet& sheet = *book.GetWorksheetByName(c.Sheet);
      EXPECT_EQ(sheet.ReadAsUTF8Text(c.Row, c.Col), c.Shown);
      EXPECT_EQ(sheet.ReadFormulaAsString(sheet.FindCell(c.Row, c.Col)), c.Formula);
    }
    const TsWorksheet& data = *book.GetWorksheetByName(kData);
    double date = 0;
    EXPECT_TRUE(data.ReadAsDateTime(2, 1, date));
    EXPECT_EQ(date, kDay);
    EXPECT_TRUE(data.ReadAsDateTime(3, 1, date));
    EXPECT_NEAR(date, kDayAndTime, 1e-9);
    ASSERT_EQ(data.MergedRanges().size(), 1u);
    const TsCellRange& merged = data.MergedRanges()[0];
    EXPECT_EQ((std::vector<std::uint32_t>{merged.Row1, merged.Col1, merged.Row2, merged.Col2}),
              (std::vector<std::uint32_t>{kMerged.Row1, kMerged.Col1, kMerged.Row2, kMerged.Col2}));
  }

  static std::unique_ptr<TTempFolder> folder_;
  TFormatSettings saved_;
};

std::unique_ptr<TTempFolder> SheetRoundTrip::folder_;

// A sheet's cells as LibreOffice writes them to CSV: every row and column of
// the used block (merged cells count), fields with a comma in quotes.
std::vector<std::string> expectedCsv(const char* ASheet) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> cells;
  std::uint32_t rows = 0, cols = 0;
  for (const TCellCase& c : kCells)
    if (std::string(c.Sheet) == ASheet) {
      cells[{c.Row, c.Col}] = c.Shown;
      rows = std::max(rows, c.Row + 1), cols = std::max(cols, c.Col + 1);
    }
  if (std::string(ASheet) == kData) rows = std::max(rows, kMerged.Row2 + 1), cols = std::max(cols, kMerged.Col2 + 1);
  std::vector<std::string> lines;
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::uint32_t c = 0; c < cols; ++c) {
      if (c) line += ',';
      const std::string text = cells.count({r, c}) ? cells[{r, c}] : "";
      line += text.find(',') != std::string::npos ? "\"" + text + "\"" : text;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(SheetRoundTrip, LibreOfficeShowsOurCells) {
  if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  for (const std::string stem : {"ours", "ours_ods"})
    for (const char* sheet : {kData, kTotals, kMine}) {
      SCOPED_TRACE(stem + " " + sheet);
      const std::string csv = file("shown/" + stem + "-" + sheet + ".csv");
      ASSERT_TRUE(std::filesystem::exists(csv));
      EXPECT_EQ(SplitLines(ReadFileBytes(csv)), expectedCsv(sheet));
    }
}

TEST_F(SheetRoundTrip, OpenpyxlReadsOurXlsx) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  folder_->Write("read.py", kOpenpyxlReader);
  const std::string out =
      RunCommand("/usr/bin/python3 " + quotedPath(file("read.py")) + " " + quotedPath(file("ours.xlsx")) + " 2>&1");
  EXPECT_EQ(out,
            "Данные|Итоги|Мои данные\n"
            "Данные ['A5:B6']\n"
            "A1 'Касса' False General\n"
            "B1 1234.5 False #,##0.00 \"р.\";-#,##0.00 \"р.\"\n"
            "B2 0.125 False 0.00%\n"
            "B3 datetime.datetime(2024, 3, 15, 0, 0) True d-m-yy\n"
            "B4 datetime.datetime(2024, 3, 15, 14, 30) True d-m-yy hh:mm\n"
            "A5 'Объединено' False General\n"
            "B7 10 False General\n"
            "B8 2.5 False General\n"
            "B9 datetime.datetime(2024, 3, 15, 14, 30) True d-m-yy hh:mm\n"
            "Итоги []\n"
            "A1 '=Данные!B7*2' False General\n"
            "A2 '=SUM(Данные!B7:B8)' False General\n"
            "A3 '=\\'Мои данные\\'!A1&\"!\"' False General\n"
            "A4 '=YEAR(Данные!B3)' False General\n"
            "Мои данные []\n"
            "A1 'x' False General\n");
}

TEST_F(SheetRoundTrip, WeReadOpenpyxlsXlsx) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  expectOurCells(file("theirs.xlsx"));
}

TEST_F(SheetRoundTrip, RunningTotalsAgreeWithOpenpyxlAndLibreOffice) {
  TsWorkbook book;
  book.ReadFromFile(file("totals.xlsx"));
  EXPECT_EQ(book.GetWorksheetByName("Down")->ReadAsNumber(kTotalRows - 1, 0), kTotalRows);
  EXPECT_EQ(book.GetWorksheetByName("Up")->ReadAsNumber(0, 0), kTotalRows);
  if (haveOpenpyxl()) {
    folder_->Write("totals.py",
                   "import sys, openpyxl\n"
                   "wb = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                   "print(wb['Down']['A5000'].value, wb['Up']['A1'].value)\n");
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + quotedPath(file("totals.py")) + " " + quotedPath(file("totals.xlsx"))),
              "5000 5000\n");
  }
  if (haveLibreOffice()) {
    const std::vector<std::string> down = SplitLines(ReadFileBytes(file("shown/totals-Down.csv")));
    const std::vector<std::string> up = SplitLines(ReadFileBytes(file("shown/totals-Up.csv")));
    ASSERT_EQ(down.size(), kTotalRows);
    ASSERT_EQ(up.size(), kTotalRows);
    for (std::uint32_t row = 0; row < kTotalRows; ++row) {
      ASSERT_EQ(down[row], std::to_string(row + 1)) << row;
      ASSERT_EQ(up[row], std::to_string(kTotalRows - row)) << row;
    }
  }
}

// Every cell of an .xls file LibreOffice made reads as LibreOffice shows it
// (its Booleans as 1 and 0, since the file gives them no Boolean format).
TEST_F(SheetRoundTrip, WeReadLibreOfficesXlsAsItShowsIt) {
  if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  TsWorkbook book;
  book.ReadFromFile(kLibreOfficeXls);
  ASSERT_EQ(book.GetWorksheetCount(), 2u);
  for (std::uint32_t i = 0; i < book.GetWorksheetCount(); ++i) {
    const TsWorksheet& sheet = *book.GetWorksheetByIndex(i);
    SCOPED_TRACE(sheet.Name());
    const std::vector<std::string> lines =
        SplitLines(ReadFileBytes(file("shown/libreoffice-" + sheet.Name() + ".csv")));
    std::vector<std::string> ours;
    for (std::uint32_t row = 0; row <= sheet.GetLastRowIndex(); ++row) {
      std::string line;
      for (std::uint32_t col = 0; col <= sheet.GetLastColIndex(); ++col) {
        const TsCell* cell = sheet.FindCell(row, col);
        const TsValue value = sheet.CellValue(cell);
        double date;
        if (col) line += ',';
        if (value.Kind == cctBool) line += value.Bool ? "1" : "0";
        else if (cell && cell->ContentType == cctDateTime && sheet.ReadAsDateTime(row, col, date))
          line += FormatDateTime("dd.mm.yyyy", date);
        else line += sheet.ReadAsUTF8Text(row, col);
      }
      ours.push_back(line);
    }
    EXPECT_EQ(ours, lines);
  }
}

TEST_F(SheetRoundTrip, WeReadLibreOfficesXlsxAndOds) {
  if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  expectOurCells(file("lo_xlsx/ours_ods.xlsx"));
  if (haveOpenpyxl()) expectOurCells(file("lo_ods/theirs.ods"));
}

}  // namespace
