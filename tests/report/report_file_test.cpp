// The report's XML form: a saved report loads back whole, and a bad file
// leaves the report as it was with an error naming file and place.
#include <gtest/gtest.h>

#include "platform/classes/class_registry.h"
#include "platform/classes/data_module.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "tests/report/report_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Fills the fixture's page with a band and one view of each kind the tests here cover. The order
// of adding matters: the band is object 0, the memo 1 and the picture 2, and the XML round-trip
// test picks the picture by that index. The CSV text expected there also depends on the memo, the
// value and the rounded memo set up here.
void buildEveryViewKind(TSalesFixture& f) {
  f.Report.Subject = "Sales";
  f.Report.Comments.Add("first");
  f.Report.Comments.Add("second");
  TfrValue& v = f.Report.Values.Add("Doubled");
  v.Typ = vtOther;
  // Worked out for each record: an AMOUNT of 10.5 gives 21, which the memo's DisplayFormat below
  // prints as 21.00.
  v.Field = "[AMOUNT] * 2";
  TfrBand* band = f.AddBand(btMasterData, 0, 20);
  band->Stretched = true;
  // The angle brackets and ampersand need escaping in XML and the quotes need doubling in CSV, so
  // this text exposes a step that skips either.
  TfrMemoView* memo = f.AddMemo(0, 0, 200, "[ITEM] <\"&\">");
  memo->Memo.push_back("[Doubled]");
  memo->Alignment = frtaCenter;
  // The frb constants are bit numbers, so each is shifted into a mask before the two sides are
  // combined.
  memo->Frames = 1 << frbLeft | 1 << frbBottom;
  memo->FrameWidth = 1.5;
  memo->Bold = true;
  memo->Stretched = true;
  memo->DisplayFormat = "0.00";
  auto picture = std::make_unique<TfrPictureView>();
  // The length is given because the data holds a zero byte: without it the string would end after
  // four of the six bytes.
  picture->Picture = std::string("\x89PNG\0\xff", 6);
  picture->y = 2;
  f.Page->Add(std::move(picture));
  auto shape = std::make_unique<TfrShapeView>();
  shape->ShapeType = frstEllipse;
  shape->y = 4;
  f.Page->Add(std::move(shape));
  // Add takes ownership but returns a plain pointer, so y can still be set afterwards.
  f.Page->Add(std::make_unique<TfrLineView>())->y = 6;
  f.Page->LayoutOrder = loRows;  // one column: no change to the layout
  memo->Format = 3;
  memo->WordBreak = true;
  auto round = std::make_unique<TfrRoundRectView>();
  round->Memo = {"R"};
  round->x = 300, round->dx = 50, round->dy = 16;
  round->Curve = 7, round->ShadowWidth = 3, round->ShadowColor = clNavy;
  f.Page->Add(std::move(round));
  auto box = std::make_unique<TfrCheckBoxView>();
  box->Memo = {"[AMOUNT] > 10"};
  box->y = 8, box->dx = box->dy = 10;
  box->CheckColor = clRed;
  f.Page->Add(std::move(box));
  auto bar = std::make_unique<TfrBarcodeView>();
  bar->Memo = {"A[LINE#]"};
  bar->y = 10, bar->dx = 200, bar->dy = 8;
  bar->BarType = bcCode39, bar->CheckSum = true, bar->ShowText = false, bar->Angle = 180;
  f.Page->Add(std::move(bar));
}

TEST(ReportFile, XmlRoundTripKeepsEveryViewAndPreparesTheSame) {
  TTempFolder folder;
  TSalesFixture f;
  buildEveryViewKind(f);
  f.Report.SaveToXMLFile(folder.File("r.lrf"));
  f.Report.PrepareReport();
  std::string expected = frCSVExport(f.Report.EMFPages());

  // A second fixture brings its own table with the same records, so the loaded report finds a
  // dataset named Sales without using anything of f.
  TSalesFixture g;
  g.Report.LoadFromXMLFile(folder.File("r.lrf"));
  // Equal texts show that nothing written is lost on loading, but a property the writer left out
  // would be absent from both. The comments and the picture bytes are therefore compared directly
  // as well.
  EXPECT_EQ(g.Report.SaveToXMLText(), f.Report.SaveToXMLText());
  EXPECT_EQ(g.Report.Comments.Text(), f.Report.Comments.Text());
  auto* picture = dynamic_cast<TfrPictureView*>(g.Report.Pages().Pages(0)->Objects[2].get());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Picture, std::string("\x89PNG\0\xff", 6));
  g.Report.PrepareReport();
  EXPECT_EQ(frCSVExport(g.Report.EMFPages()), expected);
  // Pins the result itself, since both reports could be wrong alike. For the first record the
  // memo's two lines, Tea <"&"> and 21.00, are joined by a space, the field is quoted and its
  // inner quotes are doubled. R comes from the rounded memo; the other views add no column.
  EXPECT_EQ(expected, "\"Tea <\"\"&\"\"> 21.00\";R\n\"Coffee <\"\"&\"\"> 40.00\";R\n\"Tea <\"\"&\"\"> 14.50\";R\n");
}

TEST(ReportFile, BadFilesNameFileAndPlaceAndChangeNothing) {
  TTempFolder folder;
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"<CONFIG><Pages>", "bad.lrf: line 1: malformed XML"},
      {"<CONFIG/>", "bad.lrf: Pages/Count: missing; not a report file"},
      {"<CONFIG><Pages><Count Value=\"x\"/></Pages></CONFIG>", "bad.lrf: Pages/Count: bad value \"x\""},
      {"<CONFIG><Pages><Count Value=\"1\"/><Page1><Objects><Count Value=\"1\"/><Object1><ClassName "
       "Value=\"TfrOleView\"/></Object1></Objects></Page1></Pages></CONFIG>",
       "bad.lrf: Pages/Page1/Objects/Object1/ClassName: unknown view class \"TfrOleView\""},
  };
  // A fresh fixture for each case keeps one failed load from affecting the next. The last case
  // fails only inside the first page's objects, where a loader that filled the report while
  // reading would already have changed it.
  for (auto& c : cases) {
    TSalesFixture f;
    f.AddBand(btMasterData, 0, 20);
    f.Report.Subject = "kept";
    WriteFileBytes(folder.File("bad.lrf"), c.text);
    try {
      f.Report.LoadFromXMLFile(folder.File("bad.lrf"));
      ADD_FAILURE() << c.text;
    } catch (const EReportError& e) {
      // Compares from the file name on, for the length of the expected text, so the folder in
      // front and further detail behind do not matter. If the name is absent, substr gets npos and
      // throws, which fails the test too.
      EXPECT_EQ(e.Message.substr(e.Message.find("bad.lrf"), std::string(c.message).size()), c.message);
    }
    EXPECT_EQ(f.Report.Subject, "kept");
    EXPECT_EQ(f.Report.Pages().Pages(0)->Objects.size(), 1u);
  }
}

}  // namespace

namespace {

TEST(ReportFile, PreparedReportsSaveAndLoadWithoutTheData) {
  TTempFolder folder;
  TSalesFixture f;
  buildEveryViewKind(f);
  f.Report.PrepareReport();
  f.Report.SavePreparedReport(folder.File("p.frp"));
  // This report has no fixture, table or designed page, so whatever it exports can only come from
  // the file.
  TfrReport loaded;
  loaded.LoadPreparedReport(folder.File("p.frp"));
  ASSERT_EQ(loaded.EMFPages().Count(), 1);
  EXPECT_EQ(frCSVExport(loaded.EMFPages()), frCSVExport(f.Report.EMFPages()));
  EXPECT_EQ(frTextExport(loaded.EMFPages()), frTextExport(f.Report.EMFPages()));
  // The CSV has no column for pictures, shapes or barcodes, so the count catches a view lost among
  // those.
  EXPECT_EQ(loaded.EMFPages().Pages[0].Views.size(), f.Report.EMFPages().Pages[0].Views.size());
  // Saved again, every view comes out the same: no setting was lost on the way.
  loaded.SavePreparedReport(folder.File("again.frp"));
  EXPECT_EQ(ReadFileBytes(folder.File("again.frp")), ReadFileBytes(folder.File("p.frp")));
  // Removed so that the count at the end expects just p.frp and r.lrf.
  std::filesystem::remove(folder.File("again.frp"));

  // A report file is no prepared report: the pages stay as they were.
  f.Report.SaveToXMLFile(folder.File("r.lrf"));
  try {
    loaded.LoadPreparedReport(folder.File("r.lrf"));
    ADD_FAILURE();
  } catch (const EReportError& e) {
    EXPECT_NE(e.Message.find("r.lrf: Prepared/Count: missing"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(loaded.EMFPages().Count(), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);  // no temporary left
}

}  // namespace

namespace {

TEST(ReportFile, BinaryFormRoundTripsThroughFilesAndStreams) {
  TTempFolder folder;
  TSalesFixture f;
  buildEveryViewKind(f);
  f.Report.SaveToFile(folder.File("r.frf"));
  TSalesFixture g;
  g.Report.LoadFromFile(folder.File("r.frf"));
  EXPECT_EQ(g.Report.SaveToXMLText(), f.Report.SaveToXMLText());
  TMemoryStream stream;
  f.Report.SaveToStream(&stream);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  TfrReport h;
  h.LoadFromStream(&stream);
  EXPECT_EQ(h.SaveToXMLText(), f.Report.SaveToXMLText());

  std::string bytes = ReadFileBytes(folder.File("r.frf"));
  // A wrong signature, a file three bytes short and one with a byte too many. The last two expect
  // only the start of the message, because the offset depends on the size of the sample report.
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"PK\x03\x04", "cut.frf: offset 0: not a report file"},
      {bytes.substr(0, bytes.size() - 3), "cut.frf: offset "},
      {bytes + "x", "cut.frf: offset "},
  };
  for (auto& c : cases) {
    WriteFileBytes(folder.File("cut.frf"), c.bytes);
    try {
      g.Report.LoadFromFile(folder.File("cut.frf"));
      ADD_FAILURE();
    } catch (const EReportError& e) {
      EXPECT_NE(e.Message.find(c.message), std::string::npos) << e.Message;
    }
  }
  // All three failed loads went into g, so one comparison after the loop shows that none of them
  // changed it.
  EXPECT_EQ(g.Report.SaveToXMLText(), f.Report.SaveToXMLText());
}

// A report placed on a form keeps what was designed in the form's text, and a
// form read back has it again; an empty report adds nothing to the text.
TEST(ReportFile, ADesignedReportIsKeptInItsFormsText) {
  // The text names the class of each component, and the reader can only create a report from that
  // name once the class is registered.
  RegisterClass(TfrReport::StaticClass());
  TDataModule owner(nullptr);
  owner.SetName("DataModule1");
  auto* empty = new TfrReport(&owner);
  empty->SetName("frReport1");
  TObjectTextWriter writer;
  EXPECT_EQ(writer.WriteRootComponent(&owner).find("ReportForm"), std::string::npos);

  TSalesFixture f;
  buildEveryViewKind(f);
  TMemoryStream designed;
  f.Report.SaveToStream(&designed);
  designed.SetPosition(0);
  // Fills the report that was just written as empty, so the same writer call now has a design to
  // put in the text.
  empty->LoadFromStream(&designed);
  const std::string text = writer.WriteRootComponent(&owner);
  EXPECT_NE(text.find("ReportForm = {"), std::string::npos) << text;

  TDataModule again(nullptr);
  TObjectTextReader().ReadRootComponent(text, &again);
  auto* read = dynamic_cast<TfrReport*>(again.FindComponent("frReport1"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->SaveToXMLText(), f.Report.SaveToXMLText());
}

}  // namespace

namespace {

TEST(ReportFile, TemplatesCarryCommentsAndAPictureBesideTheReport) {
  TSalesFixture f;
  buildEveryViewKind(f);
  TTempFolder folder;
  TStringList comments;
  comments.Add("Monthly sales");
  comments.Add("by region");
  TBitmap picture;
  picture.SetSize(4, 3);
  // A single coloured pixel shows that the picture's content comes back and not just its size.
  picture.Canvas()->SetPixels(1, 1, clRed);
  f.Report.SaveTemplate(folder.File("sales.frt"), &comments, &picture);

  TfrReport other;
  TStringList readComments;
  TBitmap readPicture;
  other.LoadTemplate(folder.File("sales.frt"), &readComments, &readPicture, false);
  EXPECT_EQ(readComments.Text(), comments.Text());
  EXPECT_EQ(readPicture.Width(), 4);
  EXPECT_EQ(readPicture.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(other.Pages().Count(), 0);  // only described
  // Both outputs may be null when just the report is wanted.
  other.LoadTemplate(folder.File("sales.frt"), nullptr, nullptr, true);
  EXPECT_EQ(other.SaveToXMLText(), f.Report.SaveToXMLText());

  // A report file is not a template: the error names file and key, and the
  // report and the outputs stay as they were.
  f.Report.SaveToFile(folder.File("plain.frf"));
  try {
    // The outputs still hold the two comments and the 4 pixel wide picture from the first load, so
    // the checks below would notice if either had been cleared.
    other.LoadTemplate(folder.File("plain.frf"), &readComments, &readPicture, true);
    ADD_FAILURE() << "no error";
  } catch (const EReportError& e) {
    EXPECT_NE(e.Message.find("plain.frf: Template/Comments"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(readComments.Count(), 2);
  EXPECT_EQ(readPicture.Width(), 4);
}

}  // namespace
