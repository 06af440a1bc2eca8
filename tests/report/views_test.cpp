// The barcode, check-box and rounded memo views, and memos that hyphenate
// long words.
#include <gtest/gtest.h>

#include <set>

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

TfrBarcodeView* addBarcode(TSalesFixture& f, TfrBarcodeType type, const std::string& text, TRect box, int angle = 0) {
  auto bar = std::make_unique<TfrBarcodeView>();
  bar->Name = "Bar" + std::to_string(f.Page->Objects.size());
  bar->BarType = type;
  bar->Memo = {text};
  bar->x = box.Left, bar->y = box.Top, bar->dx = box.Right - box.Left, bar->dy = box.Bottom - box.Top;
  bar->Angle = angle;
  return f.Page->Add(std::move(bar));
}

TEST(ReportBarcode, SymbolsOnTheImageExportDecode) {
  int code = 0;
  RunCommand("command -v zbarimg", &code);
  if (code != 0) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 1000);
  addBarcode(f, bcCode128, "Velko-[1 + 127]", {0, 0, 500, 80});
  addBarcode(f, bcCodeEAN13, "590123412345", {0, 100, 500, 180}, 180);
  addBarcode(f, bcCodeEAN8, "9638507", {0, 200, 500, 280});
  addBarcode(f, bcCode39, "AB-1", {0, 300, 500, 380});
  addBarcode(f, bcCode_2_5_interleaved, "12345678", {0, 400, 500, 480});
  addBarcode(f, bcCode128, "20261214", {560, 0, 640, 500}, 90);
  addBarcode(f, bcCodeEAN8, "1234567", {680, 0, 760, 400}, 270);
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
  addBarcode(f, bcCode128, "Velko-128", {40, 20, 460, 100});  // 134 modules over 420 pixels
  addBarcode(f, bcCode39, "AB-12", {40, 140, 343, 220});
  addBarcode(f, bcCodeEAN13, "590123412345", {40, 260, 291, 340});
  addBarcode(f, bcCode_2_5_interleaved, "123456", {40, 380, 200, 460});
  addBarcode(f, bcCode128, "Turned", {560, 20, 640, 437}, 90);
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

TEST(ReportBarcode, TextThatCannotBeEncodedNamesTheView) {
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 100);
  addBarcode(f, bcCodeEAN8, "[ITEM]", {0, 0, 300, 80})->Name = "Code";
  try {
    f.Report.PrepareReport();
    ADD_FAILURE() << "prepared";
  } catch (const EReportError& e) {
    EXPECT_EQ(e.Message, "Code: EAN-8: \"Tea\" is not 7 or 8 digits");
  }
  addBarcode(f, bcCode128, "1", {0, 0, 300, 80}, 45)->Name = "Turned";
  f.Page->Delete(1);
  EXPECT_THROW(f.Report.PrepareReport(), EReportError);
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
