// The barcode, check-box and rounded memo views, and memos that hyphenate
// long words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/report/report_barcode.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_hyphen.h"
#include "platform/rtl/utf8.h"
#include "tests/report/report_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Drawing needs the GUI application, which the environment of output_test.cpp makes for the whole program.

TEST(ReportBarcode, EncodesWithTheCheckDigitsItShows) {
  const struct {
    TfrBarcodeType type;
    const char* text;
    bool checkSum;
    const char* shown;
    std::size_t modules;
  } cases[] = {
      {bcCodeEAN13, "590123412345", false, "5901234123457", 95},
      {bcCodeEAN13, "5901234123457", false, "5901234123457", 95},
      {bcCodeEAN8, "9638507", false, "96385074", 67},
      {bcCode39, "AB-1", true, "AB-1F", 7 * 16 - 1},
      {bcCode39, "AB-1", false, "AB-1", 6 * 16 - 1},
      {bcCode_2_5_interleaved, "123", false, "0123", 4 + 2 * 18 + 5},
      {bcCode_2_5_interleaved, "123", true, "1236", 4 + 2 * 18 + 5},
      {bcCode128, "12345", false, "12345", (1 + 5 + 1) * 11 + 13},  // odd digits: set B
      {bcCode128, "1234", false, "1234", (1 + 2 + 1) * 11 + 13},    // digit pairs: set C
  };
  for (auto& c : cases) {
    TfrBarcodeSymbol symbol = frEncodeBarcode(c.type, c.text, c.checkSum);
    EXPECT_EQ(symbol.Text, c.shown) << c.text;
    EXPECT_EQ(symbol.Modules.size(), c.modules) << c.text;
    EXPECT_EQ(symbol.Modules.front(), '1') << c.text;
    EXPECT_EQ(symbol.Modules.back(), '1') << c.text;
  }
  const struct {
    TfrBarcodeType type;
    const char* text;
    const char* message;
  } bad[] = {
      {bcCodeEAN13, "5901234123458", "EAN-13: wrong check digit in \"5901234123458\" (7 expected)"},
      {bcCodeEAN8, "12", "EAN-8: \"12\" is not 7 or 8 digits"},
      {bcCode39, "ab", "Code 39: cannot encode \"a\" in \"ab\""},
      {bcCode_2_5_interleaved, "12a", "Interleaved 2 of 5: \"12a\" is not all digits"},
      {bcCode128, "", "Code 128: no text to encode"},
      {bcCode128, "Ё", "Code 128: cannot encode \"Ё\": only printable ASCII"},
  };
  for (auto& b : bad) {
    try {
      frEncodeBarcode(b.type, b.text, false);
      ADD_FAILURE() << b.text;
    } catch (const EReportError& e) {
      EXPECT_EQ(e.Message, b.message);
    }
  }
}

TfrBarcodeView* addBarcode(TfrPage& page, TfrBarcodeType type, const std::string& text, TRect box, int angle = 0) {
  auto bar = std::make_unique<TfrBarcodeView>();
  bar->Name = "Bar" + std::to_string(page.Objects.size());
  bar->BarType = type;
  bar->Memo = {text};
  bar->x = box.Left, bar->y = box.Top, bar->dx = box.Right - box.Left, bar->dy = box.Bottom - box.Top;
  bar->Angle = angle;
  return page.Add(std::move(bar));
}

TEST(ReportBarcode, SymbolsOnTheImageExportDecode) {
  int code = 0;
  RunCommand("command -v zbarimg", &code);
  if (code != 0) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 1000);
  addBarcode(*f.Page, bcCode128, "Velko-[1 + 127]", {0, 0, 500, 80});
  addBarcode(*f.Page, bcCodeEAN13, "590123412345", {0, 100, 500, 180}, 180);
  addBarcode(*f.Page, bcCodeEAN8, "9638507", {0, 200, 500, 280});
  addBarcode(*f.Page, bcCode39, "AB-1", {0, 300, 500, 380});
  addBarcode(*f.Page, bcCode_2_5_interleaved, "12345678", {0, 400, 500, 480});
  addBarcode(*f.Page, bcCode128, "20261214", {560, 0, 640, 500}, 90);
  addBarcode(*f.Page, bcCodeEAN8, "1234567", {680, 0, 760, 400}, 270);
  ASSERT_TRUE(f.Report.PrepareReport());
  TTempFolder folder;
  frExportTo(f.Report.EMFPages(), folder.File("bars.png"));
  std::set<std::string> decoded;
  for (const std::string& line : SplitLines(RunCommand("zbarimg --quiet --raw '" + folder.File("bars.png") + "'")))
    decoded.insert(line);
  EXPECT_EQ(decoded, (std::set<std::string>{"Velko-128", "5901234123457", "96385074", "AB-1", "12345678", "20261214",
                                            "12345670"}));
}

// A linear symbol fills its box: its bars run from one side of the box to the
// other, within a pixel, at any width and turned; and zbar reads it.
TEST(ReportBarcode, SymbolsFillTheirBoxAndDecode) {
  int code = 0;
  RunCommand("command -v zbarimg", &code);
  if (code != 0) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 700);
  addBarcode(*f.Page, bcCode128, "Velko-128", {40, 20, 460, 100});  // 134 modules over 420 pixels
  addBarcode(*f.Page, bcCode39, "AB-12", {40, 140, 343, 220});
  addBarcode(*f.Page, bcCodeEAN13, "590123412345", {40, 260, 291, 340});
  addBarcode(*f.Page, bcCode_2_5_interleaved, "123456", {40, 380, 200, 460});
  addBarcode(*f.Page, bcCode128, "Turned", {560, 20, 640, 437}, 90);
  ASSERT_TRUE(f.Report.PrepareReport());
  const TfrPreparedPage& page = f.Report.EMFPages().Pages.at(0);
  TPortableAnyMapGraphic image;
  image.SetSize(page.pgWidth, page.pgHeight);
  frDrawPage(page, *image.Canvas());
  int checked = 0;
  for (const TfrPreparedView& v : page.Views) {
    if (v.ViewKind != TfrPreparedView::BarcodeKind) continue;
    SCOPED_TRACE(v.Lines.at(0));
    const bool across = v.Angle == 0;
    // Along the bars' strip, a little beyond the box at both ends.
    int first = -1, last = -1;
    const int length = across ? v.dx : v.dy;
    for (int at = -10; at < length + 10; ++at) {
      const int x = across ? v.x + at : v.x + 3, y = across ? v.y + 3 : v.y + at;
      if (image.Canvas()->Pixels(x, y) != clBlack) continue;
      if (first < 0) first = at;
      last = at;
    }
    EXPECT_NEAR(first, 0, 1);
    EXPECT_NEAR(last + 1, length, 1);
    ++checked;
  }
  EXPECT_EQ(checked, 5);
  TTempFolder folder;
  image.SaveToFile(folder.File("bars.ppm"));
  std::set<std::string> decoded;
  for (const std::string& line : SplitLines(RunCommand("zbarimg --quiet --raw '" + folder.File("bars.ppm") + "'")))
    decoded.insert(line);
  EXPECT_EQ(decoded, (std::set<std::string>{"Velko-128", "AB-12", "5901234123457", "123456", "Turned"}));
}

// Records with a Code 128 and an EAN-13 text each, some blank or bad, a band
// of the two symbols for each record.
struct TCodesFixture {
  TMemDataset Table;
  TfrDBDataSet Source;
  TfrReport Report;
  TfrPage* Page = Report.Pages().Add();
  explicit TCodesFixture(std::initializer_list<std::pair<const char*, const char*>> Rows) {
    Table.FieldDefs()->Add("CODE", ftString, 40);
    Table.FieldDefs()->Add("EAN", ftString, 20);
    Table.CreateTable();
    Table.Open();
    for (auto [code, ean] : Rows) {
      Table.Append();
      Table.FieldByName("CODE")->SetAsString(code);
      Table.FieldByName("EAN")->SetAsString(ean);
      Table.Post();
    }
    Source.SetName("Codes");
    Source.DataSet = &Table;
    auto band = std::make_unique<TfrBand>();
    band->Name = "Rows";
    band->BandType = btMasterData;
    band->DataSet = "Codes";
    band->dx = 700, band->dy = 140;
    Page->Add(std::move(band));
    // Modules 1.5 pixels wide for the longest text, so whole-pixel bars
    // would come out 1 and 2 pixels wide by turns.
    addBarcode(*Page, bcCode128, "[CODE]", {40, 20, 340, 110});
    addBarcode(*Page, bcCodeEAN13, "[EAN]", {440, 20, 630, 110});
  }
  // The encoded text of each barcode view, page after page.
  std::vector<std::string> Encoded() {
    std::vector<std::string> texts;
    for (const TfrPreparedPage& page : Report.EMFPages().Pages)
      for (const TfrPreparedView& v : page.Views)
        if (v.ViewKind == TfrPreparedView::BarcodeKind) texts.push_back(v.Lines.at(0));
    return texts;
  }
};

const std::initializer_list<std::pair<const char*, const char*>> kSomeBadCodes = {
    {"Velko-1", "590123412345"},
    {"", "5901234123458"},  // blank; a wrong check digit
    {"Ёлка-2", ""},         // Cyrillic; blank
    {"ORDER-2024-0042", "4006381333931"},
    {"Tab\tstop", "40063813339"},  // a control character; too few digits
};

// A record whose text its symbology cannot encode gets an empty view; the
// report goes on and every other record gets its symbol.
TEST(ReportBarcode, TextsThatCannotBeEncodedLeaveTheirViewEmpty) {
  TCodesFixture f(kSomeBadCodes);
  ASSERT_TRUE(f.Report.PrepareReport());
  EXPECT_EQ(f.Encoded(), (std::vector<std::string>{"Velko-1", "590123412345", "", "", "", "", "ORDER-2024-0042",
                                                   "4006381333931", "", ""}));
  // An empty view draws no bar.
  TfrPreparedPage page = f.Report.EMFPages().Pages.at(0);
  TBitmap image;
  image.SetSize(page.pgWidth, page.pgHeight);
  frDrawPage(page, *image.Canvas());
  // Across the middle of the first two records' Code 128 views.
  auto darkIn = [&](const TfrPreparedView& v) {
    int dark = 0;
    for (int x = v.x; x < v.x + v.dx; ++x) dark += image.Canvas()->Pixels(x, v.y + v.dy / 2) == clBlack;
    return dark;
  };
  EXPECT_GT(darkIn(page.Views.at(0)), 100);
  EXPECT_EQ(darkIn(page.Views.at(2)), 0);

  // Each symbology turns away what it cannot hold; the view's angle is the
  // template's, and a wrong one still stops the report.
  const struct {
    TfrBarcodeType type;
    const char* text;
  } refused[] = {{bcCode39, ""},           {bcCode39, "Ёж"},         {bcCode_2_5_interleaved, ""},
                 {bcCodeEAN8, "96385075"}, {bcCodeEAN8, "9638507x"}, {bcCode128, "€"}};
  for (auto& r : refused) EXPECT_THROW(frEncodeBarcode(r.type, r.text, false), EReportError) << r.text;
  TCodesFixture turned({{"1", "1"}});
  addBarcode(*turned.Page, bcCode128, "1", {0, 0, 300, 80}, 45)->Name = "Turned";
  try {
    turned.Report.PrepareReport();
    ADD_FAILURE() << "prepared";
  } catch (const EReportError& e) {
    EXPECT_EQ(e.Message, "Turned: angle 45 is not 0, 90, 180 or 270");
  }
}

// The bars of a PDF keep their exact module widths, so a render at a
// resolution the pixels of the screen do not divide still decodes: every
// Code 128 and EAN-13 with a good text, the bad ones left out. PostScript is
// made from the same PDF; SVG holds the same widths.
TEST(ReportBarcode, VectorExportsKeepExactModuleWidths) {
  TCodesFixture f(kSomeBadCodes);
  ASSERT_TRUE(f.Report.PrepareReport());
  TTempFolder folder;
  frExportTo(f.Report.EMFPages(), folder.File("codes.svg"));
  // "Velko-1" takes 112 modules over the first view's 300 pixels.
  const double module = 300.0 / 112;
  const std::string svg = ReadFileBytes(folder.File("codes.svg"));
  int bars = 0;
  for (std::size_t at = svg.find("<rect x=\""); at != std::string::npos; at = svg.find("<rect x=\"", at + 1)) {
    double x = 0, y = 0, width = 0;
    if (std::sscanf(svg.c_str() + at, "<rect x=\"%lf\" y=\"%lf\" width=\"%lf\"", &x, &y, &width) != 3) continue;
    if (x < 40 || x >= 340 || y > 100) continue;  // the first record's Code 128
    ++bars;
    const double modules = width / module;
    EXPECT_NEAR(modules, std::round(modules), 1e-3) << x;
    EXPECT_NEAR((x - 40) / module, std::round((x - 40) / module), 1e-3) << x;
  }
  EXPECT_EQ(bars, 3 * 9 + 4) << "three bars a character and the stop's four";
}

TEST(ReportBarcode, SymbolsInThePdfExportDecodeAt150Dpi) {
  for (const char* tool : {"zbarimg", "pdftoppm"}) {
    int code = 0;
    RunCommand(std::string("command -v ") + tool, &code);
    if (code != 0) GTEST_SKIP() << tool << " (zbar-tools, poppler-utils) is not installed";
  }
  TCodesFixture f(kSomeBadCodes);
  ASSERT_TRUE(f.Report.PrepareReport());
  TTempFolder folder;
  frExportTo(f.Report.EMFPages(), folder.File("codes.pdf"));
  RunCommand("pdftoppm -r 150 -gray '" + folder.File("codes.pdf") + "' '" + folder.File("page") + "'");
  auto decoded = [&](const std::string& image) {
    std::multiset<std::string> texts;
    for (const std::string& line : SplitLines(RunCommand("zbarimg --quiet --raw '" + folder.File(image) + "'")))
      texts.insert(line);
    return texts;
  };
  const std::multiset<std::string> good{"Velko-1", "5901234123457", "ORDER-2024-0042", "4006381333931"};
  EXPECT_EQ(decoded("page-1.pgm"), good);

  int code = 0;
  RunCommand("command -v pdftops && command -v gs", &code);
  if (code != 0) return;
  frExportTo(f.Report.EMFPages(), folder.File("codes.ps"));
  RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r150 -sOutputFile='" + folder.File("ps.pgm") + "' '" +
             folder.File("codes.ps") + "'");
  EXPECT_EQ(decoded("ps.pgm"), good);
}

TEST(ReportViews, CheckBoxesFollowTheirExpressionAndRoundedMemosKeepTheirText) {
  TSalesFixture f;
  f.Report.Values.Add("LIMIT").Typ = vtOther;
  f.Report.Values.FindVariable("LIMIT")->Field = "10";
  f.AddBand(btMasterData, 0, 40);
  auto box = std::make_unique<TfrCheckBoxView>();
  box->Name = "Big";
  box->Memo = {"[[AMOUNT] > [LIMIT]]"};
  box->dx = box->dy = 32;
  f.Page->Add(std::move(box));
  auto round = std::make_unique<TfrRoundRectView>();
  round->Memo = {"[ITEM]"};
  round->x = 100, round->dx = 200, round->dy = 30;
  round->FillColor = clYellow;
  round->Curve = 12;
  f.Page->Add(std::move(round));
  ASSERT_TRUE(f.Report.PrepareReport());
  std::vector<bool> checked;
  for (auto& v : f.Report.EMFPages().Pages[0].Views)
    if (v.ViewKind == TfrPreparedView::CheckBoxKind) checked.push_back(v.Checked);
  EXPECT_EQ(checked, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(frCSVExport(f.Report.EMFPages()), "Tea\nCoffee\nTea\n");

  // Drawn: a mark in the checked box only; the rounded box leaves its corner white.
  const TfrPreparedPage& page = f.Report.EMFPages().Pages[0];
  TBitmap bitmap;
  bitmap.SetSize(page.pgWidth, page.pgHeight);
  frDrawPage(page, *bitmap.Canvas());
  auto darkIn = [&](const TfrPreparedView& v) {
    int dark = 0;
    for (int y = v.y; y < v.y + v.dy; ++y)
      for (int x = v.x; x < v.x + v.dx; ++x) dark += bitmap.Canvas()->Pixels(x, y) == clBlack;
    return dark;
  };
  EXPECT_GT(darkIn(page.Views[0]), 10);
  EXPECT_EQ(darkIn(page.Views[4]), 0);
  const TfrPreparedView& r = page.Views[1];
  EXPECT_EQ(bitmap.Canvas()->Pixels(r.x + 1, r.y + 1), clWhite);
  EXPECT_EQ(bitmap.Canvas()->Pixels(r.x + r.dx / 2, r.y + 2), clYellow);

  // A bad expression names the box.
  f.Page->FindObject("Big")->Memo = {"[AMOUNT] >"};
  try {
    f.Report.PrepareReport();
    ADD_FAILURE() << "prepared";
  } catch (const EReportError& e) {
    EXPECT_EQ(e.Message.rfind("Big: ", 0), 0u) << e.Message;
  }
}

// The lines joined again: a line ending in a hyphen runs on into the next.
std::string rejoined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 == lines.size()) break;
    if (!text.empty() && text.back() == '-') text.pop_back();
    else text += ' ';
  }
  return text;
}

TEST(ReportViews, BreakingMemosHyphenateWordsThatDoNotFit) {
  if (frHyphenationPoints("программирование").empty())
    GTEST_SKIP() << "the Russian hyphenation dictionary (hyphen-ru) is not installed";
  EXPECT_TRUE(frHyphenationPoints("да").empty());
  const std::string text = "Это программирование отчётов";
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 100);
  TfrMemoView* memo = f.AddMemo(0, 0, 84, text);  // ten characters a line
  memo->WordBreak = true;
  ASSERT_TRUE(f.Report.PrepareReport());
  std::vector<std::string> lines = f.Report.EMFPages().Pages[0].Views.at(0).Lines;
  EXPECT_EQ(rejoined(lines), text);
  int hyphenated = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(UTF8Length(line), 10u) << line;
    hyphenated += line.back() == '-';
  }
  EXPECT_GE(hyphenated, 1);

  memo->WordBreak = false;
  ASSERT_TRUE(f.Report.PrepareReport());
  for (const std::string& line : f.Report.EMFPages().Pages[0].Views.at(0).Lines) EXPECT_NE(line.back(), '-') << line;
}

}  // namespace
