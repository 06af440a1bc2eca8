// The 2-D and PDF417 barcode views: their symbols decode to the text they
// were given, their settings survive the report files, and their edge cases.
#include <gtest/gtest.h>

#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/graphic.h"
#include "platform/gui/memo.h"
#include "platform/gui/screen.h"
#include "platform/report/report_addins.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_barcode2d_editors.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "tests/report/report_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Drawing needs the GUI application, which the environment of output_test.cpp makes for the whole program.

template <class V>
V* addSymbolView(TSalesFixture& f, const std::vector<std::string>& memo, TRect box) {
  auto view = std::make_unique<V>();
  view->Name = "Code" + std::to_string(f.Page->Objects.size());
  view->Memo = memo;
  view->x = box.Left, view->y = box.Top, view->dx = box.Right - box.Left, view->dy = box.Bottom - box.Top;
  return f.Page->Add(std::move(view));
}

TfrBarCode2dView* add2d(TSalesFixture& f, TBarcode2Type type, const std::string& text,
                        TRect box = {20, 20, 220, 220}) {
  auto* view = addSymbolView<TfrBarCode2dView>(f, {text}, box);
  view->SetBarType(type);
  return view;
}

// The first prepared page drawn at 96 pixels per inch into a PPM file.
std::string drawnPage(TfrReport& report, const TTempFolder& folder, int width = 400, int height = 400) {
  TPortableAnyMapGraphic image;
  image.SetSize(width, height);
  frDrawPage(report.EMFPages().Pages.at(0), *image.Canvas());
  std::string file = folder.File("page.ppm");
  image.SaveToFile(file);
  return file;
}

bool haveCommand(const std::string& command) {
  int code = 0;
  RunCommand(command + " >/dev/null 2>&1", &code);
  return code == 0;
}

// The modules of zint's own dump of the same input (rows of hexadecimal
// digits, most significant bit first).
TfrSymbolModules zintDump(int symbology, const std::string& data) {
  TfrSymbolModules rows;
  for (const std::string& line :
       SplitLines(RunCommand("zint -b " + std::to_string(symbology) + " --dump -d '" + data + "'"))) {
    std::string bits;
    for (char c : line) {
      if (c == ' ') continue;
      int nibble = std::stoi(std::string(1, c), nullptr, 16);
      for (int b = 3; b >= 0; --b) bits += (nibble >> b) & 1 ? '1' : '0';
    }
    rows.push_back(bits);
  }
  // The dump pads every row to whole digits; the symbol is as wide as the
  // last dark module of any row allows, which for these symbols is the edge.
  std::size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.find_last_of('1') + 1);
  for (std::string& row : rows) row.resize(width);
  return rows;
}

const TfrPreparedView& preparedSymbol(TfrReport& report) {
  for (const TfrPreparedView& v : report.EMFPages().Pages.at(0).Views)
    if (v.ViewKind == TfrPreparedView::Barcode2dKind || v.ViewKind == TfrPreparedView::PDF417Kind) return v;
  throw EReportError("no symbol prepared");
}

template <class F>
F* shownForm() {
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* form = dynamic_cast<F*>(Screen->CustomForms(i))) return form;
  return nullptr;
}

}  // namespace

TEST(ReportBarcode2d, EachSymbologyDecodesToItsText) {
  if (!haveCommand("/usr/bin/python3 -c 'import zxingcpp, numpy'"))
    GTEST_SKIP() << "zxing-cpp for python3 (python3-zxing-cpp) is not installed";
  if (!haveCommand("command -v zbarimg")) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
  if (!haveCommand("command -v zint")) GTEST_SKIP() << "zint is not installed";
  const struct {
    const char* what;
    TBarcode2Type type;  // 2-D view, or PDF417 with pdf set
    bool pdf;
    std::string memo;
    std::string decoded;  // zxing-cpp's format and text; empty: compare with zint's dump instead
    int zintSymbology;
  } cases[] = {
      {"Data Matrix", bcDataMatrix, false, "ABC[100 + 23]", "DataMatrix ABC123", 0},
      {"QR", bcQR, false, "Привет", "QRCode Привет", 0},
      {"Aztec", bcAztec, false, "Velko 2026", "Aztec Velko 2026", 0},
      {"PDF417", bcQR, true, "Hello", "PDF417 Hello", 0},
      {"Micro QR", bcMicroQR, false, "12345", "", 97},
      {"Aztec Rune", bcAztecRune, false, " 200 ", "", 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSalesFixture f;
    f.AddBand(btReportTitle, 0, 300);
    if (c.pdf) addSymbolView<TfrPDF417View>(f, {c.memo}, {20, 20, 380, 140});
    else add2d(f, c.type, c.memo);
    ASSERT_TRUE(f.Report.PrepareReport());
    if (c.decoded.empty()) {
      EXPECT_EQ(preparedSymbol(f.Report).Modules, zintDump(c.zintSymbology, c.type == bcAztecRune ? "200" : c.memo));
      continue;
    }
    TTempFolder folder;
    std::string image = drawnPage(f.Report, folder);
    EXPECT_EQ(RunCommand("/usr/bin/python3 " VELKO_TEST_DATA "/decode_zxing.py '" + image + "'"), c.decoded + "\n");
    if (c.type == bcQR && !c.pdf) {
      EXPECT_EQ(RunCommand("zbarimg --quiet --raw '" + image + "'"), c.memo + "\n");
    }
  }
}

TEST(ReportBarcode2d, AztecRunesTakeOnlyNumbersUpTo999) {
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 300);
  TfrBarCode2dView* rune = add2d(f, bcAztecRune, "12");
  ASSERT_TRUE(f.Report.PrepareReport());
  EXPECT_EQ(rune->RuneValue(), 12);
  // Not a number from 0 to 999, or nothing at all: the value stays.
  for (const char* text : {"1000", "12a", "  ", "-1"}) {
    rune->Memo = {text};
    ASSERT_TRUE(f.Report.PrepareReport());
    EXPECT_EQ(rune->RuneValue(), 12) << text;
  }
  // 999 is taken, but a rune holds one byte: that view stays empty and the
  // report goes on.
  rune->Memo = {"999"};
  ASSERT_TRUE(f.Report.PrepareReport());
  EXPECT_EQ(rune->RuneValue(), 999);
  EXPECT_TRUE(preparedSymbol(f.Report).Modules.empty());
  rune->Memo = {"255"};
  ASSERT_TRUE(f.Report.PrepareReport());
  EXPECT_FALSE(preparedSymbol(f.Report).Modules.empty());
  rune->SetBarType(bcQR);
  EXPECT_EQ(rune->RuneValue(), 0);
}

TEST(ReportBarcode2d, PDF417SettingsShapeTheSymbol) {
  TfrPDF417View view;
  view.Memo = {"Hello"};
  view.Regenerate();
  const TfrSymbolModules automatic = view.Bitmap();
  ASSERT_FALSE(automatic.empty());
  // A fixed column count counts only with its option.
  view.SetFixedColumn(6);
  EXPECT_EQ(view.Bitmap(), automatic);
  view.SetOptions((1 << poAutoErrorLevel) | (1 << poFixedColumn));
  EXPECT_EQ(view.Bitmap()[0].size(), 17u * 6 + 69);  // start, stop, two row indicators and six data columns
  view.SetFixedColumn(-4);
  EXPECT_EQ(view.FixedColumn(), 0);
  // Error levels outside 0 to 8 become 0.
  for (int level : {9, -1}) {
    view.SetErrorLevel(level);
    EXPECT_EQ(view.ErrorLevel(), 0) << level;
  }
  view.SetErrorLevel(8);
  EXPECT_EQ(view.ErrorLevel(), 8);
  // Turned counter-clockwise: the top row becomes the left column, read upwards.
  view.SetOptions(0);
  const TfrSymbolModules upright = view.Bitmap();
  view.SetVerticalView(true);
  const TfrSymbolModules& turned = view.Bitmap();
  ASSERT_EQ(turned.size(), upright[0].size());
  ASSERT_EQ(turned[0].size(), upright.size());
  for (std::size_t x = 0; x < upright[0].size(); ++x) EXPECT_EQ(turned[upright[0].size() - 1 - x][0], upright[0][x]);
  EXPECT_EQ(frTurnSymbolLeft({"10", "00", "01"}), (TfrSymbolModules{"001", "100"}));
}

TEST(ReportBarcode2d, PDF417FailuresLeaveNoSymbolAndSayWhy) {
  TfrPDF417View view;
  view.Memo = {"Hello"};
  view.Regenerate();
  ASSERT_FALSE(view.Bitmap().empty());
  view.Memo = {std::string(3000, 'x') + std::string(3000, '\x7f')};
  try {
    view.Regenerate();
    ADD_FAILURE() << "encoded";
  } catch (const EReportError& e) {
    EXPECT_EQ(e.Message, "The text is too big");
  }
  EXPECT_TRUE(view.Bitmap().empty());  // never the previous record's symbol
  // A character the code page lacks is named instead of becoming "?".
  view.Memo = {"Цена 5€"};
  view.SetTextEncode(peCP1251);
  EXPECT_FALSE(view.Bitmap().empty());
  view.Memo = {"Grüße"};
  try {
    view.Regenerate();
    ADD_FAILURE() << "encoded";
  } catch (const EReportError& e) {
    EXPECT_EQ(e.Message, "the character \"ü\" (U+00FC) is not in code page 1251");
  }
  EXPECT_TRUE(view.Bitmap().empty());
  EXPECT_EQ(frPDF417EncodeText(peCP932, "日本"), "\x93\xfa\x96\x7b");
  EXPECT_EQ(frPDF417EncodeText(peCP1252, "é"), "\xe9");
  EXPECT_THROW(frPDF417EncodeText(peCP936, "한"), EReportError);
  // An empty memo draws nothing.
  view.Memo = {};
  view.Regenerate();
  EXPECT_TRUE(view.Bitmap().empty());
}

TEST(ReportBarcode2d, PDF417DrawsOnlyIntoABoxTallerThanItsSymbol) {
  TfrPDF417View sample;
  sample.Memo = {"AB"};
  sample.Regenerate();
  const int bw = int(sample.Bitmap()[0].size()), bh = int(sample.Bitmap().size());
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    TfrPreparedPage page;
    page.pgWidth = bw + 20, page.pgHeight = bh + 20;
    TfrPreparedView v;
    v.ViewKind = TfrPreparedView::PDF417Kind;
    v.x = 5, v.y = 5, v.dx = bw, v.dy = bh + extra;
    v.Modules = sample.Bitmap();
    page.Views.push_back(v);
    TBitmap image;
    image.SetSize(page.pgWidth, page.pgHeight);
    frDrawPage(page, *image.Canvas());
    int dark = 0;
    for (int y = 0; y < page.pgHeight; ++y)
      for (int x = 0; x < page.pgWidth; ++x) dark += image.Canvas()->Pixels(x, y) == clBlack;
    if (extra == 0) {
      EXPECT_EQ(dark, 0);
    } else {
      // Drawn from the top-left corner, a module per pixel.
      EXPECT_EQ(image.Canvas()->Pixels(5, 5), clBlack);
      int modules = 0;
      for (const std::string& row : sample.Bitmap()) modules += int(std::count(row.begin(), row.end(), '1'));
      EXPECT_EQ(dark, modules);
    }
  }
}

TEST(ReportBarcode2d, SettingsSurviveBinaryAndXMLFiles) {
  TTempFolder folder;
  TSalesFixture f;
  f.AddBand(btReportTitle, 0, 300);
  add2d(f, bcDataMatrix, "[ITEM]");
  auto* pdf = addSymbolView<TfrPDF417View>(f, {"Hello"}, {0, 230, 300, 290});
  pdf->SetOptions((1 << poFixedColumn) | (1 << poFixedRow));
  pdf->SetFixedColumn(4);
  pdf->SetFixedRow(30);
  pdf->SetErrorLevel(5);
  pdf->SetVerticalView(true);
  pdf->SetTextEncode(peCP866);
  std::string xml = f.Report.SaveToXMLText();
  EXPECT_NE(xml.find("<BarType Value=\"bcDataMatrix\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<Options Value=\"[poFixedColumn,poFixedRow]\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<ErrorLevel Value=\"\"/>"), std::string::npos);
  f.Report.SaveToFile(folder.File("labels.lrf"));
  for (bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary" : "XML");
    TfrReport loaded;
    if (binary) loaded.LoadFromFile(folder.File("labels.lrf"));
    else loaded.LoadFromXMLText(xml, "labels");
    auto& objects = loaded.Pages().Pages(0)->Objects;
    auto* bar = dynamic_cast<TfrBarCode2dView*>(objects.at(1).get());
    auto* code = dynamic_cast<TfrPDF417View*>(objects.at(2).get());
    ASSERT_TRUE(bar && code);
    EXPECT_EQ(bar->BarType(), bcDataMatrix);
    EXPECT_EQ(bar->Memo, std::vector<std::string>{"[ITEM]"});
    EXPECT_EQ(code->Options(), (1 << poFixedColumn) | (1 << poFixedRow));
    EXPECT_EQ(code->FixedColumn(), 4);
    EXPECT_EQ(code->FixedRow(), 30);
    EXPECT_TRUE(code->VerticalView());
    EXPECT_EQ(code->TextEncode(), peCP866);
    EXPECT_TRUE(code->Stretched);
    // The error level is not published, so only the binary form keeps it.
    EXPECT_EQ(code->ErrorLevel(), binary ? 5 : 3);
  }
  // Absent keys give the defaults.
  TfrReport bare;
  bare.LoadFromXMLText(
      "<CONFIG><Pages><Count Value=\"1\"/><Page1><Objects><Count Value=\"2\"/>"
      "<Object1><ClassName Value=\"TfrBarCode2dView\"/></Object1>"
      "<Object2><ClassName Value=\"TfrPDF417View\"/></Object2></Objects></Page1></Pages></CONFIG>",
      "bare");
  auto* bar = dynamic_cast<TfrBarCode2dView*>(bare.Pages().Pages(0)->Objects.at(0).get());
  auto* code = dynamic_cast<TfrPDF417View*>(bare.Pages().Pages(0)->Objects.at(1).get());
  ASSERT_TRUE(bar && code);
  EXPECT_EQ(bar->BarType(), bcQR);
  EXPECT_EQ(code->Options(), 1 << poAutoErrorLevel);
  EXPECT_EQ(code->TextEncode(), peUTF8);
  EXPECT_THROW(bare.LoadFromXMLText(
                   "<CONFIG><Pages><Count Value=\"1\"/><Page1><Objects><Count Value=\"1\"/>"
                   "<Object1><ClassName Value=\"TfrPDF417View\"/><PDF417><TextEncode Value=\"peKOI8\"/></PDF417>"
                   "</Object1></Objects></Page1></Pages></CONFIG>",
                   "bad"),
               EReportError);
}

TEST(ReportBarcode2d, EachRecordGetsItsOwnSymbolAndPreparedFilesKeepIt) {
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 260);
  add2d(f, bcQR, "[ITEM]", {0, 0, 250, 250});
  ASSERT_TRUE(f.Report.PrepareReport());
  std::vector<TfrSymbolModules> symbols;
  for (const TfrPreparedPage& page : f.Report.EMFPages().Pages)
    for (const TfrPreparedView& v : page.Views)
      if (v.ViewKind == TfrPreparedView::Barcode2dKind) symbols.push_back(v.Modules);
  ASSERT_EQ(symbols.size(), 3u);
  EXPECT_EQ(symbols[0], frEncodeBarcode2d(bcQR, "Tea"));
  EXPECT_EQ(symbols[1], frEncodeBarcode2d(bcQR, "Coffee"));
  EXPECT_EQ(symbols[0], symbols[2]);
  TTempFolder folder;
  f.Report.SavePreparedReport(folder.File("labels.frp"));
  TfrReport loaded;
  loaded.LoadPreparedReport(folder.File("labels.frp"));
  EXPECT_EQ(preparedSymbol(loaded).Modules, symbols[0]);
  EXPECT_EQ(preparedSymbol(loaded).ViewKind, TfrPreparedView::Barcode2dKind);
}

TEST(ReportBarcode2d, EditorsWriteTheirSettingsBackOnOKOnly) {
  TfrBarCode2d palette2d;
  TfrPDF417 palettePDF417;
  TfrAddInObjectInfo* bar = frFindAddIn("TfrBarCode2dView");
  TfrAddInObjectInfo* pdf = frFindAddIn("TfrPDF417View");
  ASSERT_TRUE(bar && pdf && bar->EditorForm && pdf->EditorForm);
  EXPECT_EQ(bar->ButtonHint, "Add BarCode 2d");
  EXPECT_EQ(pdf->ButtonHint, "Add BarCode PDF417");
  ASSERT_TRUE(bar->ButtonBmp && pdf->ButtonBmp);
  EXPECT_EQ(bar->ButtonBmp->Width(), 16);
  EXPECT_EQ(pdf->ButtonBmp->Height(), 16);
  auto made = bar->Create();
  EXPECT_EQ(made->Memo, std::vector<std::string>{"BarCode2d"});

  TfrBarCode2dView view;
  view.SetBarType(bcAztec);
  view.Memo = {"old"};
  frChooseDataField = [](std::string& field) {
    field = "Sales.ITEM";
    return true;
  };
  Application->QueueAsyncCall([] {
    auto* form = shownForm<TBarCode2dForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->cbType->ItemIndex(), int(bcAztec));
    EXPECT_EQ(form->Memo1->Lines()->Get(0), "old");
    form->cbType->SetItemIndex(bcDataMatrix);
    form->Button3->Click();  // DB Data
    form->Button1->Click();  // OK
  });
  EXPECT_TRUE(bar->EditorForm(view));
  EXPECT_EQ(view.BarType(), bcDataMatrix);
  EXPECT_EQ(view.Memo, std::vector<std::string>{"[Sales.ITEM]"});

  TfrPDF417View code;
  Application->QueueAsyncCall([] {
    auto* form = shownForm<TPDF417Form>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "PDF417");
    form->Memo1->Lines()->Clear();
    form->Memo1->Lines()->Add("changed");
    form->Button2->Click();  // Cancel
  });
  EXPECT_FALSE(pdf->EditorForm(code));
  EXPECT_EQ(code.Memo, std::vector<std::string>{"BarCode PDF417"});
  // A text too big for a symbol: the error, and the view as it was.
  Application->QueueAsyncCall([] {
    auto* form = shownForm<TPDF417Form>();
    ASSERT_TRUE(form);
    form->Memo1->Lines()->Clear();
    form->Memo1->Lines()->Add(std::string(4000, 'x') + std::string(3000, '\x7f'));
    form->Button1->Click();
  });
  EXPECT_THROW(pdf->EditorForm(code), EReportError);
  EXPECT_EQ(code.Memo, std::vector<std::string>{"BarCode PDF417"});
  EXPECT_FALSE(code.Bitmap().empty());
  frChooseDataField = nullptr;
}
