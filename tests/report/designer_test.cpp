// The report designer: built through its tool buttons, mouse events and
// panel while it is open, saved, and opened on prepared pages.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <fstream>

#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/check_box.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/graphic.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/button.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/menus.h"
#include "platform/gui/list_box.h"
#include "platform/gui/screen.h"
#include "platform/report/report_addins.h"
#include "platform/gui/memo.h"
#include "platform/gui/win_control.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_components.h"
#include "platform/report/report_designer_form.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "tests/report/report_test_support.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Drawing needs the GUI application, which the environment of output_test.cpp makes for the whole program.

// Leaves the engine without a designer again, as the other tests expect.
struct DesignerInstalled {
  // The destructor's body runs before this member is destroyed, so both hooks are already empty
  // when the component goes.
  TfrDesigner component;
  ~DesignerInstalled() {
    frDesignerHook() = {};
    frChooseDataField = nullptr;
  }
};

// Calls the page box's handler directly, with a left button and no shift keys. The coordinates are
// the page box's own, the same ones the views' x and y are compared with.
void press(TfrDesignerForm* form, int x, int y) {
  form->PageBox->OnMouseDown(form->PageBox, mbLeft, TShiftState{}, x, y);
}
void drag(TfrDesignerForm* form, int x, int y) { form->PageBox->OnMouseMove(form->PageBox, TShiftState{}, x, y); }
void release(TfrDesignerForm* form, int x, int y) {
  form->PageBox->OnMouseUp(form->PageBox, mbLeft, TShiftState{}, x, y);
}

// Finds a button by its exact hint, and gives nullptr when none has it, so callers assert on the
// result before the first click.
TBitBtn* toolButton(TfrDesignerForm* form, const std::string& hint) {
  for (TBitBtn* button : form->ToolButtons)
    if (button->Hint() == hint) return button;
  return nullptr;
}

// The first visible form of class F, or nullptr. Hidden forms are passed over, so a dialog is
// found only while it is open.
template <class F>
F* shownForm() {
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (auto* form = dynamic_cast<F*>(Screen->CustomForms(i)); form && form->Visible()) return form;
  return nullptr;
}

// With VELKO_SCREENSHOTS naming a folder (a run under xvfb-run, say), saves
// a picture of the window there, for a person to look at.
void screenshot(TWinControl* window, const std::string& name) {
  const char* folder = std::getenv("VELKO_SCREENSHOTS");
  if (!folder || !*folder) return;
  // Lets pending paint and layout events run first, so the picture shows the window's present
  // state.
  Application->ProcessMessages();
  if (auto* widget = dynamic_cast<QWidget*>(window->Handle()))
    widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// Replaces the whole text of the panel and applies it, which changes the selected view. The view
// must therefore be selected before the call.
void setPanelText(TfrDesignerForm* form, const std::string& text) {
  form->mmText->Lines()->Clear();
  form->mmText->Lines()->Add(text);
  form->btApply->Click();
}

}  // namespace

TEST(ReportDesignerWindow, BuildsALabelReportWithTheMouseAndSavesIt) {
  DesignerInstalled installed;
  TTempFolder folder;
  const std::string file = folder.File("labels.xml");
  TSalesFixture data;  // the data set the chooser offers
  TfrReport designed;
  // DesignReport below does not return until the designer is closed, so the steps are queued first
  // and run inside it. The Close at their end is what lets the test go on.
  Application->QueueAsyncCall([&] {
    TfrDesignerForm* form = TfrDesignerForm::Instance();
    ASSERT_TRUE(form && form->Model());
    TfrDesignerModel* model = form->Model();
    // Pages come and go as tabs; a tab shows its page.
    form->btAddPage->Click();
    // The report starts with one page, so adding one makes two, and deleting the current one
    // brings the first tab back.
    EXPECT_EQ(form->tcPages->Tabs()->Count(), 2);
    form->tcPages->SetTabIndex(0);
    EXPECT_EQ(model->PageIndex(), 0);
    form->tcPages->SetTabIndex(1);
    EXPECT_EQ(model->PageIndex(), 1);
    form->btDeletePage->Click();
    EXPECT_EQ(form->tcPages->Tabs()->Count(), 1);
    EXPECT_EQ(form->tcPages->TabIndex(), 0);
    // A page taller than the window scrolls: the page box holds it whole.
    EXPECT_GT(model->Page()->pgHeight, form->PageScroll->ClientHeight());
    EXPECT_GT(form->PageBox->Height(), model->Page()->pgHeight);
    EXPECT_GE(form->PageScroll->VertScrollBar()->Range(), form->PageBox->Height());
    // Bands by type, the data band over its data set.
    form->cbBandType->SetItemIndex(btReportTitle);
    form->btAddBand->Click();
    form->cbBandType->SetItemIndex(btMasterData);
    // Set before the click, because the button reads the data set's name when it adds the band.
    form->edBandDataSet->SetText("Sales");
    form->btAddBand->Click();
    // A band just added is the selection, which is how the test gets hold of it.
    auto* data = dynamic_cast<TfrBand*>(model->Selection().at(0));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->BandType, btMasterData);
    EXPECT_EQ(data->DataSet, "Sales");
    // Sized by its lower edge, which snaps to the grid.
    EXPECT_EQ(data->y, 78);
    // The press must fall on the band's lower edge to size it. The edge is what snaps, not the
    // height: 279 goes to 280, and 280 - 78 leaves a height of 202, which is no multiple of 4.
    press(form, data->x + 300, data->y + data->dy);
    release(form, data->x + 300, 279);
    EXPECT_EQ(data->dy, 280 - 78);
    // A memo: its tool, a press inside the data band, the panel's text.
    ASSERT_TRUE(toolButton(form, "Add Memo"));
    toolButton(form, "Add Memo")->Click();
    // With the band at 78 this spans 60 to 160 across and 88 to 112 down, well inside the band, so
    // the memo is printed once for each of its rows.
    press(form, 60, data->y + 10);
    release(form, 160, data->y + 34);
    form->mmText->Lines()->Clear();
    // Its field from the data-field chooser.
    Application->QueueAsyncCall([] {
      auto* chooser = shownForm<TfrFieldsForm>();
      ASSERT_TRUE(chooser);
      int item = chooser->lbFields->Items()->IndexOf("Sales.ITEM");
      ASSERT_GE(item, 0);
      chooser->lbFields->SetItemIndex(item);
      chooser->btOK->Click();
    });
    // When the click returns, the chooser has been answered and its field stands in the text, in
    // brackets.
    form->btField->Click();
    EXPECT_EQ(form->mmText->Lines()->Get(0), "[Sales.ITEM]");
    // Its looks from the panel.
    form->cbFrame->SetChecked(true);
    form->edFill->SetText("clYellow");
    form->edFontSize->SetText("14");
    form->cbBold->SetChecked(true);
    form->cbAlignment->SetItemIndex(frtaCenter);
    // The panel's controls change nothing in the view by themselves; this click writes them all to
    // the selected memo at once.
    form->btApply->Click();
    auto* memo = dynamic_cast<TfrMemoView*>(model->Selection().at(0));
    ASSERT_TRUE(memo);
    // One check box turns on all four frame bits: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(memo->Frames, 15);
    EXPECT_EQ(memo->FillColor, clYellow);
    EXPECT_EQ(memo->FontSize, 14);
    EXPECT_TRUE(memo->Bold);
    EXPECT_EQ(memo->Alignment, frtaCenter);
    // A 2-D barcode through its add-in button.
    ASSERT_TRUE(toolButton(form, "Add BarCode 2d"));
    toolButton(form, "Add BarCode 2d")->Click();
    // The top edge asked for is 78 + 8 = 86, half way between two grid lines. Halves go up, so the
    // view starts at 88 and ends at 188.
    press(form, 300, data->y + 8);
    release(form, 400, data->y + 108);
    setPanelText(form, "[ITEM]");
    // Sized with the mouse from its lower-right corner, snapped to the grid.
    TfrView* code = model->Selection().at(0);
    const int right = code->x + code->dx, bottom = code->y + code->dy;
    // Measured from the snapped corner at 400, 188. The mouse ends at 430, 229, which snaps to
    // 432, 228; less the view's origin at 300, 88 that leaves 132 by 140.
    press(form, right, bottom);
    drag(form, right + 30, bottom + 41);
    release(form, right + 30, bottom + 41);
    EXPECT_EQ(code->dx, 132);
    EXPECT_EQ(code->dy, 140);
    // Moved by a drag from its middle.
    press(form, code->x + 50, code->y + 50);
    release(form, code->x + 50 + 9, code->y + 50);
    EXPECT_EQ(code->x, 308);
    form->FileSaveAs(file);
    screenshot(form, "designer_labels");
    form->Close();
  });
  designed.DesignReport();
  ASSERT_FALSE(designed.Pages().Pages(0)->Objects.empty());

  // A second fixture loads the saved file into a report of its own, so the checks below see only
  // what the file kept, not the report that was designed.
  TSalesFixture f;
  f.Report.LoadFromXMLFile(file);
  ASSERT_TRUE(f.Report.PrepareReport());
  std::vector<std::string> texts;
  std::vector<TfrSymbolModules> symbols;
  for (const TfrPreparedPage& page : f.Report.EMFPages().Pages)
    for (const TfrPreparedView& v : page.Views) {
      if (v.ViewKind == TfrPreparedView::MemoKind && !v.Lines.empty()) texts.push_back(v.Lines[0]);
      if (v.ViewKind == TfrPreparedView::Barcode2dKind) symbols.push_back(v.Modules);
    }
  EXPECT_EQ(texts, (std::vector<std::string>{"Tea", "Coffee", "Tea"}));
  // The barcode lies in the data band, so it comes once per row like the memo, and symbols[1]
  // belongs to the second row, Coffee.
  ASSERT_EQ(symbols.size(), 3u);
  // The test never picks a kind of code, so this also pins QR as the default. The text encoded is
  // the field's value, not the "[ITEM]" typed into the panel.
  EXPECT_EQ(symbols[1], frEncodeBarcode2d(bcQR, "Coffee"));
  frPDFExport(f.Report.EMFPages(), folder.File("labels.pdf"));
  int code = 0;
  // The command exits with a non-zero code where pdftotext is not installed, and the text of the
  // PDF is then left unchecked.
  RunCommand("command -v pdftotext", &code);
  if (code == 0) {
    // The final "-" makes pdftotext write to standard output, which RunCommand returns.
    std::string text = RunCommand("pdftotext '" + folder.File("labels.pdf") + "' -");
    EXPECT_NE(text.find("Tea"), std::string::npos) << text;
  }
}

// Answers the page setup dialog the next button press opens: Fill sets its
// controls, then OK.
template <class F>
void answerPageSetup(F Fill) {
  // Fill is captured by value because the queued call runs after this function has returned. Each
  // call answers one opening of the dialog, so it comes right before the click that opens it.
  Application->QueueAsyncCall([Fill] {
    auto* setup = shownForm<TfrPageSetupForm>();
    ASSERT_TRUE(setup);
    Fill(*setup);
    setup->btOK->Click();
  });
}

TEST(ReportDesignerWindow, PageSetupTakesPaperOrientationMarginsAndColumns) {
  DesignerInstalled installed;
  TfrReport report;
  Application->QueueAsyncCall([&] {
    TfrDesignerForm* form = TfrDesignerForm::Instance();
    TfrPage* page = form->Model()->Page();
    // The dialog shows the page in millimetres: A4 portrait.
    answerPageSetup([](TfrPageSetupForm& setup) {
      EXPECT_EQ(setup.cbPaper->Items()->Get(setup.cbPaper->ItemIndex()), "A4");
      // The page keeps whole pixels at 96 to the inch, so millimetres come back slightly off: 210
      // mm is stored as 794 pixels, and 794 * 25.4 / 96 = 210.08 shows as 210.1.
      EXPECT_EQ(setup.edPaperWidth->Text(), "210.1");
      EXPECT_EQ(setup.edPaperHeight->Text(), "297.1");
      setup.cbPaper->SetItemIndex(setup.cbPaper->Items()->IndexOf("A5"));
      // The handler is called by hand, in place of a user's choice from the list.
      setup.cbPaper->OnChange(setup.cbPaper);
      setup.cbOrientation->SetItemIndex(1);
      for (TEdit* margin : {setup.edMarginLeft, setup.edMarginTop, setup.edMarginRight, setup.edMarginBottom})
        margin->SetText("10");
      setup.edColumns->SetText("2");
      setup.edColumnWidth->SetText("60");
      setup.edColumnGap->SetText("5");
      screenshot(&setup, "page_setup_dialog");
    });
    form->btPageSetup->Click();
    EXPECT_EQ(page->pgSize, 11);
    EXPECT_EQ(page->Orientation, poLandscape);
    // A5 is 148 by 210 mm, or 559 by 794 pixels; landscape swaps the two, so the long side is the
    // width.
    EXPECT_EQ(page->pgWidth, 794);
    EXPECT_EQ(page->pgHeight, 559);
    // 10 mm is 37.8 pixels, rounded to 38. In the same way the 60 mm column gives 226.8, so 227,
    // and the 5 mm gap 18.9, so 19.
    EXPECT_EQ(page->Margins.Left, 38);
    EXPECT_EQ(page->Margins.Bottom, 38);
    EXPECT_EQ(page->ColCount, 2);
    EXPECT_EQ(page->ColWidth, 227);
    EXPECT_EQ(page->ColGap, 19);
    screenshot(form, "designer_page_setup");
    // A paper of its own size; then values the page cannot take leave it whole.
    answerPageSetup([](TfrPageSetupForm& setup) {
      EXPECT_EQ(setup.cbPaper->Items()->Get(setup.cbPaper->ItemIndex()), "A5");
      // The page is landscape and 794 wide, yet the dialog shows the paper's short side: 559
      // pixels, or 147.9 mm. The sides are swapped only when the orientation is applied.
      EXPECT_EQ(setup.edPaperWidth->Text(), "147.9");
      setup.edPaperWidth->SetText("100");
      setup.cbOrientation->SetItemIndex(0);
    });
    form->btPageSetup->Click();
    // A width that is not the listed paper's turns the page to size 0, its own size. 100 mm is
    // 377.95 pixels, so 378, and portrait leaves it as the width.
    EXPECT_EQ(page->pgSize, 0);
    EXPECT_EQ(page->pgWidth, 378);
    for (const char* bad : {"-5", "ten", ""}) {
      answerPageSetup([bad](TfrPageSetupForm& setup) {
        // A good width goes along with the bad margin. If the dialog wrote values one by one, the
        // page would already be 200 mm wide when the margin failed; all must be read and checked
        // before any is stored.
        setup.edPaperWidth->SetText("200");
        setup.edMarginLeft->SetText(bad);
      });
      // The error raised on OK comes out of the click that opened the dialog, so it can be caught
      // here.
      EXPECT_THROW(form->btPageSetup->Click(), EReportError) << bad;
      EXPECT_EQ(page->pgWidth, 378) << bad;
      EXPECT_EQ(page->Margins.Left, 38) << bad;
    }
    answerPageSetup([](TfrPageSetupForm& setup) { setup.edColumns->SetText("0"); });
    EXPECT_THROW(form->btPageSetup->Click(), EReportError);
    EXPECT_EQ(page->ColCount, 2);

    // Each view kind's tool button has a picture of its own; an add-in's is its own picture.
    std::vector<std::vector<TColor>> seen;
    for (TBitBtn* button : form->ToolButtons) {
      TBitmap* glyph = button->Glyph();
      // An assertion rather than an expectation, because the loops below read a full 16 by 16
      // pixels.
      ASSERT_EQ(glyph->Width(), 16) << button->Hint();
      std::vector<TColor> pixels;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(glyph->Canvas()->Pixels(x, y));
      // Compares all 256 pixels with those of the buttons before it, so two kinds sharing one
      // picture fail with the later one's hint.
      EXPECT_EQ(std::count(seen.begin(), seen.end(), pixels), 0) << button->Hint();
      seen.push_back(pixels);
    }
    // Add-ins are looked up by the class name of their view, while the tool button is found by its
    // hint.
    TfrAddInObjectInfo* addIn = frFindAddIn("TfrBarCode2dView");
    ASSERT_TRUE(addIn && addIn->ButtonBmp);
    EXPECT_EQ(toolButton(form, "Add BarCode 2d")->Glyph()->Canvas()->Pixels(8, 8),
              addIn->ButtonBmp->Canvas()->Pixels(8, 8));
    form->Close();
  });
  report.DesignReport();
}

TEST(ReportDesignerWindow, EditsAPreparedPageAndKeepsOneDesigner) {
  DesignerInstalled installed;
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 20);
  f.AddMemo(10, 0, 200, "[ITEM]");
  ASSERT_TRUE(f.Report.PrepareReport());
  // Preparing the designer twice must give the same form, since Instance hands out one designer
  // for the whole program.
  f.Report.PrepareDsigner();
  TfrDesignerForm* first = TfrDesignerForm::Instance();
  f.Report.PrepareDsigner();
  EXPECT_EQ(TfrDesignerForm::Instance(), first);
  Application->QueueAsyncCall([&] {
    TfrDesignerForm* form = TfrDesignerForm::Instance();
    TfrDesignerModel* model = form->Model();
    // The band has one memo and prints it once per row, so view 1 of the page is the memo of the
    // second row.
    const TfrPreparedView& coffee = f.Report.EMFPages().Pages[0].Views.at(1);
    // A press and release at the same point is a click: it selects the view and does not move it.
    press(form, coffee.x + 5, coffee.y + 5);
    release(form, coffee.x + 5, coffee.y + 5);
    ASSERT_EQ(model->Selection().size(), 1u);
    EXPECT_EQ(form->mmText->Lines()->Get(0), "Coffee");
    // A function from the memo editor's list: its hint, then its call form.
    int upper = -1;
    for (int i = 0; i < form->cbInsert->Items()->Count(); ++i)
      if (form->cbInsert->Items()->Get(i).find("UPPERCASE(") != std::string::npos) upper = i;
    ASSERT_GE(upper, 0);
    form->cbInsert->SetItemIndex(upper);
    // Choosing a function only shows its hint; the text changes with the click on btInsert below.
    form->cbInsert->OnChange(form->cbInsert);
    EXPECT_EQ(form->edHint->Text(), "Text in upper case");
    screenshot(form, "designer_prepared_page");
    form->btInsert->Click();
    // The call form goes in after the existing text, with <Text> left as a placeholder for the
    // argument.
    EXPECT_EQ(form->mmText->Lines()->Get(0), "Coffee[UPPERCASE(<Text>)]");
    setPanelText(form, "Cocoa");
    // The keys: Shift+Right widens the selection, Right moves it.
    const int width = model->Selection().at(0)->dx, left = model->Selection().at(0)->x;
    // A variable, set again before the second press, so that press does not depend on what the
    // handler left in it.
    Word key = VK_RIGHT;
    form->PageBox->OnKeyDown(form->PageBox, key, TShiftState{ssShift});
    key = VK_RIGHT;
    form->PageBox->OnKeyDown(form->PageBox, key, TShiftState{});
    // The keys work in single pixels and do not snap to the grid, unlike the mouse.
    EXPECT_EQ(model->Selection().at(0)->dx, width + 1);
    EXPECT_EQ(model->Selection().at(0)->x, left + 1);
    form->Close();
  });
  // Opens the designer on prepared page 0 and returns once it is closed. The edits must then be in
  // the prepared pages themselves, and the neighbouring row must be as it was.
  f.Report.EditPreparedReport(0);
  EXPECT_EQ(f.Report.EMFPages().Pages[0].Views.at(1).Lines, std::vector<std::string>{"Cocoa"});
  EXPECT_EQ(f.Report.EMFPages().Pages[0].Views.at(1).dx, 201);
  EXPECT_EQ(f.Report.EMFPages().Pages[0].Views.at(0).Lines, std::vector<std::string>{"Tea"});
  // The report has one prepared page here, so index 5 is out of range.
  EXPECT_THROW(f.Report.EditPreparedReport(5), EReportError);
}

TEST(ReportDesignerWindow, KeysClipboardAndOrderWorkOnTheSelection) {
  TfrReport report;
  // The model works without a window, so this test needs no designer installed and no queued
  // calls.
  TfrDesignerModel model(report);
  TfrView* a = model.AddView("TfrMemoView", 10, 10, 50, 20);
  TfrView* b = model.AddView("TfrShapeView", 100, 40, 50, 50);
  EXPECT_EQ(a->x, 12);  // snapped to the 4-pixel grid
  EXPECT_EQ(b->Name, "Shape1");
  // Shift+click adds to the selection; a drag then moves every selected view.
  model.MouseDown(a->x + 5, a->y + 5, false);
  model.MouseUp(a->x + 5, a->y + 5);
  // The last argument is the Shift state: true adds the view to the selection, false on a view
  // outside it would start a new one.
  model.MouseDown(b->x + 5, b->y + 5, true);
  model.MouseUp(b->x + 5, b->y + 5);
  ASSERT_EQ(model.Selection().size(), 2u);
  // Pressing a view that is already selected keeps the whole selection, which is what lets one
  // drag move both.
  model.MouseDown(b->x + 5, b->y + 5, false);
  model.MouseUp(b->x + 5 + 16, b->y + 5 + 7);
  EXPECT_EQ(a->x, 12 + 16);
  // The drag goes down by 7, and 12 + 7 = 19 snaps to 20, a move of 8. The move across, 16, is
  // already on the grid.
  EXPECT_EQ(a->y, 12 + 8);
  EXPECT_EQ(b->x, 100 + 16);
  // A click on empty paper clears it.
  model.MouseDown(700, 1000, false);
  EXPECT_TRUE(model.Selection().empty());
  // Puts the views back at different left edges, so that the alignment has something to do.
  a->x = 12, b->x = 100;
  model.Select(a);
  model.Select(b, true);
  model.AlignLefts();
  EXPECT_EQ(b->x, a->x);
  model.MoveSelection(1, 0);
  model.SizeSelection(0, 2);
  // Shows that the aligned edge was 12, where the view selected first stood, plus the move of 1.
  // Moves and sizes given as numbers do not snap.
  EXPECT_EQ(a->x, 13);
  // The height asked for was 50, which the grid made 52 when the view was added.
  EXPECT_EQ(b->dy, 52 + 2);
  model.Copy();
  model.Paste();
  ASSERT_EQ(report.Pages().Pages(0)->Objects.size(), 4u);
  // Pasted copies go after the originals in the page's list and take the next free name, because
  // names must not repeat on a page.
  EXPECT_EQ(report.Pages().Pages(0)->Objects[2]->Name, "Memo2");
  model.Select(a);
  model.BringToFront();
  // The order of the list is the drawing order: the last object is in front, the first at the
  // back.
  EXPECT_EQ(report.Pages().Pages(0)->Objects.back().get(), a);
  model.SendToBack();
  EXPECT_EQ(report.Pages().Pages(0)->Objects.front().get(), a);
  model.DeleteSelection();
  // Looked up by name because the page owned the view, and the pointer a is no longer valid after
  // the deletion.
  EXPECT_EQ(report.Pages().Pages(0)->FindObject("Memo1"), nullptr);
  EXPECT_THROW(model.AddView("TfrNoSuchView", 0, 0, 1, 1), EReportError);
  // AddPage returns the index of the new page, here 1 after the page at 0.
  EXPECT_EQ(model.AddPage(), 1);
  model.DeletePage(1);
  EXPECT_EQ(report.Pages().Count(), 1);
}

// A click with a view kind chosen places the view in its default size, inside
// the band clicked; a drag spans it; near a band's bottom it moves up to stay.
TEST(ReportDesignerWindow, PlacedViewsHaveTheirSizeAndStayInTheirBand) {
  TfrReport report;
  TfrDesignerModel model(report);
  TfrBand* band = model.AddBand(btReportTitle);
  const int bottom = band->y + band->dy;
  // PlaceView acts as the mouse press that begins the placing. Until MouseUp the size is open: the
  // same point means a click and the default size, another point means a drag.
  TfrView* memo = model.PlaceView("TfrMemoView", 60, band->y + 6);
  model.MouseUp(60, band->y + 6);
  EXPECT_EQ(memo->dx, 100);
  EXPECT_EQ(memo->dy, 24);
  EXPECT_GE(memo->y, band->y);
  TfrView* low = model.PlaceView("TfrMemoView", 200, bottom - 4);
  model.MouseUp(200, bottom - 4);
  EXPECT_EQ(low->dy, 24);
  // The click is 4 pixels above the band's end, so a memo 24 high would hang out by about 20. It
  // is moved up whole, not cut.
  EXPECT_EQ(low->y + low->dy, bottom);
  ASSERT_EQ(report.Pages().Pages(0)->ViewsOf(*band).size(), 2u);
  TfrView* code = model.PlaceView("TfrBarcodeView", 400, band->y + 4);
  model.MouseMove(480, band->y + 20);
  model.MouseUp(540, band->y + 200);
  EXPECT_EQ(code->x, 400);
  // The release point decides, not the move before it: 540 - 400 = 140.
  EXPECT_EQ(code->dx, 140);
  EXPECT_EQ(code->dy, band->dy);  // no taller than its band
  // The press was 4 pixels below the band's top, but a view as tall as the band fits only from its
  // very top, so it is moved up there.
  EXPECT_EQ(code->y, band->y);
}

// The fill shows as a colour name, or as "$00BBGGRR", and is read back so.
TEST(ReportDesignerWindow, ThePanelNamesItsFieldsAndShowsColoursReadably) {
  DesignerInstalled installed;
  TfrReport designed;
  Application->QueueAsyncCall([&] {
    TfrDesignerForm* form = TfrDesignerForm::Instance();
    ASSERT_TRUE(form && form->Model());
    TfrView* memo = form->Model()->AddView("TfrMemoView", 20, 20, 100, 24);
    form->Model()->Select(memo);
    // Applying an untouched panel must be harmless: a memo without a fill still reads clNone.
    form->btApply->Click();
    EXPECT_EQ(form->edFill->Text(), "clNone");
    form->edFill->SetText("$0080C0FF");
    form->btApply->Click();
    // Blue is 80, green C0 and red FF in hexadecimal. No colour name fits this value, so the panel
    // shows it again in the "$" form.
    EXPECT_EQ(memo->FillColor, TColor(0x0080C0FF));
    EXPECT_EQ(form->edFill->Text(), "$0080C0FF");
    form->edFill->SetText("clYellow");
    form->btApply->Click();
    EXPECT_EQ(form->edFill->Text(), "clYellow");
    // Every field has a label beside or above it.
    std::vector<std::string> labels;
    // A std::function because the lambda calls itself to go down into nested panels, and it
    // captures itself by reference.
    std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        if (auto* label = dynamic_cast<TLabel*>(parent->Controls(i))) labels.push_back(label->Caption());
        if (auto* child = dynamic_cast<TWinControl*>(parent->Controls(i))) collect(child);
      }
    };
    collect(form);
    for (const char* name : {"Left", "Top", "Width", "Height", "Text", "Fill", "Font", "Size", "Format", "Type"})
      EXPECT_NE(std::find(labels.begin(), labels.end(), name), labels.end()) << name;
    // The file commands are in the File menu.
    ASSERT_TRUE(form->Menu());
    // File must stay the first item of the menu bar. The captions below are matched with their "&"
    // and dots, so a changed access key fails too.
    TMenuItem* file = form->Menu()->Items()->Items(0);
    for (const char* command : {"&New", "&Open...", "&Save", "Save &as...", "&Preview", "&Close"})
      EXPECT_GE(file->IndexOfCaption(command), 0) << command;
    screenshot(form, "designer_panel");
    form->Close();
  });
  designed.DesignReport();
}

TEST(ReportDesignerWindow, PicturesAndPageSetupRefuseWhatTheyCannotTake) {
  TTempFolder folder;
  TfrReport report;
  TfrDesignerModel model(report);
  auto* picture = dynamic_cast<TfrPictureView*>(model.AddView("TfrPictureView", 0, 0, 64, 64));
  ASSERT_TRUE(picture);
  TPortableNetworkGraphic png;
  png.SetSize(4, 4);
  png.Canvas()->Brush()->SetColor(clRed);
  png.Canvas()->FillRect(TRect{0, 0, 4, 4});
  png.SaveToFile(folder.File("red.png"));
  model.LoadPicture(*picture, folder.File("red.png"));
  const std::string loaded = picture->Picture;
  // A PNG file begins with one non-text byte and then the letters PNG, so the view holds the bytes
  // of the file as they were, not decoded pixels.
  EXPECT_EQ(loaded.substr(1, 3), "PNG");
  { std::ofstream(folder.File("broken.png")) << "not an image"; }
  // The name ends in .png but the content is no image, so the loader has to look at the content.
  // Neither this failure nor the missing file may touch the picture loaded before.
  EXPECT_THROW(model.LoadPicture(*picture, folder.File("broken.png")), EReportError);
  EXPECT_THROW(model.LoadPicture(*picture, folder.File("missing.png")), EReportError);
  EXPECT_EQ(picture->Picture, loaded);

  model.SetPaper(1123, 794, poLandscape);
  // The order is left, top, right, bottom, which is why BottomMargin is 40 below.
  model.SetMargins(10, 20, 30, 40);
  model.SetColumns(3, 200, 10);
  TfrPage* page = model.Page();
  EXPECT_EQ(page->pgWidth, 1123);
  EXPECT_EQ(page->Orientation, poLandscape);
  EXPECT_EQ(page->BottomMargin(), 40);
  EXPECT_EQ(page->ColCount, 3);
  // At least one column is needed and margins cannot be negative. A refused call leaves the
  // earlier values in place.
  EXPECT_THROW(model.SetColumns(0, 0, 0), EReportError);
  EXPECT_THROW(model.SetMargins(-1, 0, 0, 0), EReportError);
  EXPECT_EQ(page->ColCount, 3);
}

TEST(ReportDesignerWindow, VariablesAndTemplates) {
  TTempFolder folder;
  TSalesFixture f;
  f.AddBand(btMasterData, 0, 20);
  f.AddMemo(10, 0, 200, "[Amount] [Twice]");
  TfrDesignerModel model(f.Report);
  // With a data set named, the last argument is one of its fields; with an empty one, as in the
  // next call, it is an expression, which may use other variables.
  model.SetVariable("Totals", "Amount", "Sales", "AMOUNT");
  model.SetVariable("Totals", "Twice", "", "[Amount] * 2");
  model.SetVariable("Totals", "Twice", "", "[Amount] * 3");  // redefined, not added
  // The category counts as an item too: Totals, Amount and Twice.
  EXPECT_EQ(f.Report.Values.Items.Count(), 3);
  ASSERT_TRUE(f.Report.PrepareReport());
  // The second row's amount is 20, and 20 * 3 = 60 shows that the redefined expression is the one
  // in use.
  EXPECT_EQ(f.Report.EMFPages().Pages[0].Views.at(1).Lines.at(0), "20 60");
  model.DeleteVariable("Twice");
  EXPECT_EQ(f.Report.Values.FindVariable("Twice"), nullptr);
  // The first call removed the variable, so a second one has nothing to delete and throws.
  EXPECT_THROW(model.DeleteVariable("Twice"), EReportError);
  EXPECT_THROW(model.SetVariable("", "", "", "1"), EReportError);

  TBitmap picture;
  picture.SetSize(8, 8);
  model.SaveTemplate(folder.File("sales.lrt"), {"Sales by item", "one line each"}, &picture);
  TfrReport fresh;
  TfrDesignerModel started(fresh);
  started.NewFromTemplate(folder.File("sales.lrt"));
  EXPECT_EQ(fresh.Pages().Pages(0)->Objects.size(), f.Page->Objects.size());
  // The new report takes the template's objects but not its path, so it does not pass for the
  // template file itself.
  EXPECT_TRUE(fresh.FileName.empty());
  TStringList comments;
  TBitmap shown;
  // Reads the description and the picture stored beside the layout back into the two objects
  // passed in.
  fresh.LoadTemplate(folder.File("sales.lrt"), &comments, &shown, false);
  EXPECT_EQ(comments.Get(1), "one line each");
  EXPECT_EQ(shown.Width(), 8);
}
