#include "platform/report/report_designer_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/graphics_types.h"
#include "platform/gui/edit.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/graphic.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/win_control.h"
#include "platform/report/report_addins.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_components.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_print.h"

VELKO_CLASS_DEFINE(TfrDesignerForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TfrFieldsForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TfrPageSetupForm, TForm, nullptr)

namespace {
TfrDesignerForm* designer = nullptr;

constexpr int kToolBarHeight = 32, kTabsHeight = 26, kPanelWidth = 200, kHandleSize = 5, kGlyphSize = 16;

// The tool buttons' pictures, drawn on a 16-pixel square in black on white.
void drawMemoGlyph(TCanvas& c) {
  c.Rectangle(1, 1, 15, 15);
  for (int y : {4, 7, 10}) {
    c.MoveTo(4, y);
    c.LineTo(y == 10 ? 9 : 12, y);
  }
}
void drawPictureGlyph(TCanvas& c) {
  c.Rectangle(1, 2, 15, 14);
  c.Brush()->SetColor(clGreen);
  c.Polygon({{2, 13}, {6, 7}, {9, 10}, {11, 8}, {14, 13}});
  c.Brush()->SetColor(clYellow);
  c.Ellipse(10, 3, 14, 7);
}
void drawShapeGlyph(TCanvas& c) {
  c.Brush()->SetColor(clSkyBlue);
  c.Rectangle(1, 1, 11, 11);
  c.Brush()->SetColor(clMoneyGreen);
  c.Ellipse(5, 5, 15, 15);
}
void drawCheckBoxGlyph(TCanvas& c) {
  c.Rectangle(2, 2, 14, 14);
  c.Pen()->SetWidth(2);
  c.Polyline({{4, 8}, {7, 11}, {12, 4}});
}
void drawRoundRectGlyph(TCanvas& c) {
  c.Brush()->SetColor(clCream);
  c.RoundRect(1, 3, 15, 13, 6, 6);
}
void drawBarcodeGlyph(TCanvas& c) {
  c.Brush()->SetColor(clBlack);
  int x = 1;
  for (int width : {1, 2, 1, 1, 3, 1, 2}) {
    c.FillRect(TRect{x, 2, x + width, 14});
    x += width + 1;
  }
}
std::unique_ptr<TBitmap> toolGlyph(void (*Paint)(TCanvas&)) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(kGlyphSize, kGlyphSize);
  TCanvas& canvas = *glyph->Canvas();
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(TRect{0, 0, kGlyphSize, kGlyphSize});
  canvas.Pen()->SetColor(clBlack);
  Paint(canvas);
  return glyph;
}

struct ToolKind {
  const char* className;
  const char* caption;
  void (*paint)(TCanvas&);
};
constexpr ToolKind kBuiltInTools[] = {{"TfrMemoView", "Memo", drawMemoGlyph},
                                      {"TfrPictureView", "Picture", drawPictureGlyph},
                                      {"TfrShapeView", "Shape", drawShapeGlyph},
                                      {"TfrCheckBoxView", "Check box", drawCheckBoxGlyph},
                                      {"TfrRoundRectView", "Rounded", drawRoundRectGlyph},
                                      {"TfrBarcodeView", "Barcode", drawBarcodeGlyph}};

template <class C>
C* placed(TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new C(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

int number(TEdit* edit, int fallback) {
  try {
    return std::stoi(edit->Text());
  } catch (const std::exception&) {
    return fallback;
  }
}

// How a view looks while it is designed: its memo as written, bands as a
// framed strip with their name.
TfrPreparedView designLook(TfrView& view) {
  TfrPreparedView p;
  p.x = view.x, p.y = view.y, p.dx = view.dx, p.dy = view.dy;
  p.FillColor = view.FillColor, p.Frames = view.Frames, p.FrameColor = view.FrameColor;
  p.FrameWidth = view.FrameWidth;
  p.Lines = view.Memo;
  if (auto* band = dynamic_cast<TfrBand*>(&view)) {
    p.Lines = {band->Name};
    p.Frames = 15, p.FrameColor = clGray, p.FontSize = 8;
  } else if (auto* memo = dynamic_cast<TfrCustomMemoView*>(&view)) {
    p.Alignment = memo->Alignment, p.FontName = memo->FontName, p.FontSize = memo->FontSize, p.Bold = memo->Bold;
  } else if (auto* picture = dynamic_cast<TfrPictureView*>(&view)) {
    p.ViewKind = TfrPreparedView::PictureKind, p.Picture = picture->Picture;
  } else if (auto* shape = dynamic_cast<TfrShapeView*>(&view)) {
    p.ViewKind = TfrPreparedView::ShapeKind, p.ShapeType = shape->ShapeType;
  } else if (dynamic_cast<TfrCheckBoxView*>(&view)) {
    p.ViewKind = TfrPreparedView::CheckBoxKind, p.Checked = true;
  } else if (auto* bar = dynamic_cast<TfrBarcodeView*>(&view)) {
    p.ViewKind = TfrPreparedView::BarcodeKind;
    p.BarType = bar->BarType, p.CheckSum = bar->CheckSum, p.ShowText = bar->ShowText, p.Angle = bar->Angle;
    p.Lines = {view.Memo.empty() ? std::string() : view.Memo[0]};
  } else if (auto* bar2d = dynamic_cast<TfrCustomBarCode2dView*>(&view)) {
    p.ViewKind = TfrPreparedView::Barcode2dKind;
    try {
      p.Modules = bar2d->Symbol(view.Memo);
    } catch (const Exception&) {
    }
  } else if (auto* pdf = dynamic_cast<TfrCustomPDF417View*>(&view)) {
    p.ViewKind = TfrPreparedView::PDF417Kind;
    try {
      pdf->Regenerate();
    } catch (const Exception&) {
    }
    p.Modules = pdf->Bitmap();
  }
  return p;
}
}  // namespace

TfrDesignerForm* TfrDesignerForm::Instance() { return designer; }

TfrDesignerForm::TfrDesignerForm(TComponent* AOwner) : TForm(AOwner) {
  designer = this;
  SetCaption("Report designer");
  SetBounds(0, 0, 1100, 800);
  int left = 4;
  auto addTool = [&](const std::string& className, const std::string& caption, const std::string& hint,
                     TBitmap* glyph) {
    auto* button = placed<TBitBtn>(this, left, 2, 100, kToolBarHeight - 4);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    if (glyph) button->SetGlyph(glyph);
    button->OnClick = TNotifyEvent::Of<&TfrDesignerForm::toolClicked>(this);
    ToolButtons.push_back(button);
    toolClasses_.push_back(className);
    left += 104;
  };
  for (const ToolKind& kind : kBuiltInTools)
    addTool(kind.className, kind.caption, std::string("Add ") + kind.caption, toolGlyph(kind.paint).get());
  for (TfrAddInObjectInfo& addIn : frAddIns()) {
    TfrAddInObjectInfo* info = frFindAddIn(addIn.ClassName);
    // "TfrBarCode2dView" shows as "BarCode2d".
    std::string caption = info->ClassName.substr(3);
    if (caption.size() > 4 && caption.compare(caption.size() - 4, 4, "View") == 0) caption.resize(caption.size() - 4);
    addTool(info->ClassName, caption, info->ButtonHint, info->ButtonBmp);
  }
  const int pageWidth = 1100 - kPanelWidth, pageTop = kToolBarHeight + kTabsHeight;
  tcPages = placed<TTabControl>(this, 0, kToolBarHeight, pageWidth, kTabsHeight);
  tcPages->OnChange = TNotifyEvent::Of<&TfrDesignerForm::pageChosen>(this);
  PageScroll = placed<TScrollBox>(this, 0, pageTop, pageWidth, 800 - pageTop);
  PageScroll->SetAutoScroll(true);
  PageBox = placed<TCustomControl>(PageScroll, 0, 0, pageWidth - 4, 800 - pageTop - 4);
  PageBox->OnPaint = TNotifyEvent::Of<&TfrDesignerForm::pagePaint>(this);
  PageBox->OnMouseDown = TMouseEvent::Of<&TfrDesignerForm::pageMouseDown>(this);
  PageBox->OnMouseMove = TMouseMoveEvent::Of<&TfrDesignerForm::pageMouseMove>(this);
  PageBox->OnMouseUp = TMouseEvent::Of<&TfrDesignerForm::pageMouseUp>(this);
  PageBox->OnKeyDown = TKeyEvent::Of<&TfrDesignerForm::pageKeyDown>(this);
  const int panel = 1100 - kPanelWidth + 4;
  edLeft = placed<TEdit>(this, panel, kToolBarHeight, 90, 24);
  edTop = placed<TEdit>(this, panel + 96, kToolBarHeight, 90, 24);
  edWidth = placed<TEdit>(this, panel, kToolBarHeight + 28, 90, 24);
  edHeight = placed<TEdit>(this, panel + 96, kToolBarHeight + 28, 90, 24);
  mmText = placed<TMemo>(this, panel, kToolBarHeight + 56, 186, 200);
  btApply = placed<TButton>(this, panel, kToolBarHeight + 260, 90, 26);
  btApply->SetCaption("Apply");
  btApply->OnClick = TNotifyEvent::Of<&TfrDesignerForm::applyClicked>(this);
  btField = placed<TButton>(this, panel + 96, kToolBarHeight + 260, 90, 26);
  btField->SetCaption("DB Data");
  btField->OnClick = TNotifyEvent::Of<&TfrDesignerForm::fieldClicked>(this);
  int row = kToolBarHeight + 292;
  auto check = [&](const char* caption, int left) {
    auto* box = placed<TCheckBox>(this, left, row, 90, 24);
    box->SetCaption(caption);
    return box;
  };
  cbFrame = check("Frame", panel);
  cbStretched = check("Stretched", panel + 96);
  row += 28;
  edFill = placed<TEdit>(this, panel, row, 186, 24);
  row += 28;
  edFontName = placed<TEdit>(this, panel, row, 120, 24);
  edFontSize = placed<TEdit>(this, panel + 126, row, 60, 24);
  row += 28;
  cbBold = check("Bold", panel);
  cbWrap = check("Wrap", panel + 96);
  row += 28;
  cbAlignment = placed<TComboBox>(this, panel, row, 186, 24);
  cbAlignment->SetStyle(csDropDownList);
  for (const char* name : {"Left", "Right", "Center"}) cbAlignment->Items()->Add(name);
  row += 28;
  edFormat = placed<TEdit>(this, panel, row, 186, 24);
  row += 40;
  btAddPage = placed<TButton>(this, panel, row, 90, 26);
  btAddPage->SetCaption("Add page");
  btAddPage->OnClick = TNotifyEvent::Of<&TfrDesignerForm::addPageClicked>(this);
  btDeletePage = placed<TButton>(this, panel + 96, row, 90, 26);
  btDeletePage->SetCaption("Delete page");
  btDeletePage->OnClick = TNotifyEvent::Of<&TfrDesignerForm::deletePageClicked>(this);
  row += 28;
  btPageSetup = placed<TButton>(this, panel, row, 90, 26);
  btPageSetup->SetCaption("Page setup");
  btPageSetup->OnClick = TNotifyEvent::Of<&TfrDesignerForm::pageSetupClicked>(this);
  row += 40;
  cbBandType = placed<TComboBox>(this, panel, row, 186, 24);
  cbBandType->SetStyle(csDropDownList);
  for (int type = btReportTitle; type < btNone; ++type)
    cbBandType->Items()->Add(GetEnumName(&TI_TfrBandType, type).substr(2));
  row += 28;
  edBandDataSet = placed<TEdit>(this, panel, row, 186, 24);
  row += 28;
  btAddBand = placed<TButton>(this, panel, row, 90, 26);
  btAddBand->SetCaption("Add band");
  btAddBand->OnClick = TNotifyEvent::Of<&TfrDesignerForm::addBandClicked>(this);
  row += 40;
  cbInsert = placed<TComboBox>(this, panel, row, 186, 24);
  cbInsert->SetStyle(csDropDownList);
  cbInsert->OnChange = TNotifyEvent::Of<&TfrDesignerForm::insertChosen>(this);
  row += 28;
  edHint = placed<TEdit>(this, panel, row, 186, 24);
  edHint->SetReadOnly(true);
  row += 28;
  btInsert = placed<TButton>(this, panel, row, 90, 26);
  btInsert->SetCaption("Insert");
  btInsert->OnClick = TNotifyEvent::Of<&TfrDesignerForm::insertClicked>(this);
}

void TfrDesignerForm::listInsertions() {
  cbInsert->Items()->Clear();
  insertTexts_.clear(), insertHints_.clear();
  auto add = [&](const std::string& shown, const std::string& text, const std::string& hint) {
    cbInsert->Items()->Add(shown);
    insertTexts_.push_back(text);
    insertHints_.push_back(hint);
  };
  if (model_) {
    TfrValues& values = model_->Report().Values;
    std::string category;
    for (int i = 0; i < values.Items.Count(); ++i) {
      const std::string item = values.Items.Get(i);
      if (!values.Objects(i)) {
        category = item.substr(1);
        continue;
      }
      add((category.empty() ? "" : category + ": ") + item, item, "variable");
    }
  }
  for (const TfrFunctionDescription& d : frFunctionDescriptions()) {
    std::size_t slash = d.Description.find('/');
    std::string call = d.Description.substr(0, slash);
    add(d.Category + ": " + call, call, slash == std::string::npos ? std::string() : d.Description.substr(slash + 1));
  }
}

void TfrDesignerForm::insertChosen(TObject*) {
  int index = cbInsert->ItemIndex();
  edHint->SetText(index >= 0 ? insertHints_[std::size_t(index)] : "");
}

void TfrDesignerForm::insertClicked(TObject*) {
  int index = cbInsert->ItemIndex();
  if (index < 0) return;
  TStrings* lines = mmText->Lines();
  if (lines->Count() == 0) lines->Add("");
  lines->Put(lines->Count() - 1, lines->Get(lines->Count() - 1) + "[" + insertTexts_[std::size_t(index)] + "]");
}

void TfrDesignerForm::listPages() {
  TStrings* tabs = tcPages->Tabs();
  tabs->Clear();
  if (!model_) return;
  model_->Page();
  for (int i = 0; i < model_->Report().Pages().Count(); ++i) tabs->Add("Page" + std::to_string(i + 1));
  tcPages->SetTabIndex(model_->PageIndex());
}

void TfrDesignerForm::pageChosen(TObject*) {
  if (!model_ || tcPages->TabIndex() < 0 || tcPages->TabIndex() == model_->PageIndex()) return;
  model_->SetPageIndex(tcPages->TabIndex());
  changed();
}

void TfrDesignerForm::addPageClicked(TObject*) {
  if (!model_) return;
  model_->AddPage();
  listPages();
  changed();
}

void TfrDesignerForm::deletePageClicked(TObject*) {
  if (!model_) return;
  model_->DeletePage(model_->PageIndex());
  listPages();
  changed();
}

void TfrDesignerForm::pageSetupClicked(TObject*) {
  if (!model_) return;
  static TfrPageSetupForm* setup = new TfrPageSetupForm(nullptr);
  if (setup->Execute(*model_)) changed();
}

void TfrDesignerForm::addBandClicked(TObject*) {
  if (!model_ || cbBandType->ItemIndex() < 0) return;
  TfrBand* band = model_->AddBand(TfrBandType(cbBandType->ItemIndex()));
  band->DataSet = edBandDataSet->Text();
  changed();
}

TfrDesignerForm::~TfrDesignerForm() {
  if (designer == this) designer = nullptr;
}

void TfrDesignerForm::Design(TfrReport& Report, int PageIndex) {
  report_ = &Report;
  preparedIndex_ = -1;
  preparedScratch_.reset();
  if (PageIndex >= 0) {
    if (PageIndex >= Report.EMFPages().Count()) throw EReportError("no prepared page " + std::to_string(PageIndex));
    // The prepared page's memos become memo views of a scratch page; the
    // other prepared views stay as they are.
    const TfrPreparedPage& page = Report.EMFPages().Pages[std::size_t(PageIndex)];
    preparedScratch_ = std::make_unique<TfrReport>();
    TfrPage* scratch = preparedScratch_->Pages().Add();
    scratch->pgWidth = page.pgWidth, scratch->pgHeight = page.pgHeight;
    for (std::size_t k = 0; k < page.Views.size(); ++k) {
      const TfrPreparedView& v = page.Views[k];
      if (v.ViewKind != TfrPreparedView::MemoKind) continue;
      auto memo = std::make_unique<TfrMemoView>();
      memo->Name = "View" + std::to_string(k);
      memo->x = v.x, memo->y = v.y, memo->dx = v.dx, memo->dy = v.dy;
      memo->Memo = v.Lines;
      memo->FontName = v.FontName, memo->FontSize = v.FontSize, memo->Bold = v.Bold, memo->Alignment = v.Alignment;
      scratch->Add(std::move(memo));
    }
    preparedIndex_ = PageIndex;
    model_ = std::make_unique<TfrDesignerModel>(*preparedScratch_);
  } else {
    model_ = std::make_unique<TfrDesignerModel>(Report);
  }
  listPages();
  listInsertions();
  showSelection();
  ShowModal();
  if (preparedIndex_ >= 0 && preparedIndex_ < Report.EMFPages().Count()) {
    TfrPreparedPage& page = Report.EMFPages().Pages[std::size_t(preparedIndex_)];
    for (auto& object : preparedScratch_->Pages().Pages(0)->Objects) {
      std::size_t k = std::stoul(object->Name.substr(4));
      if (k >= page.Views.size()) continue;
      TfrPreparedView& v = page.Views[k];
      v.x = object->x, v.y = object->y, v.dx = object->dx, v.dy = object->dy;
      v.Lines = object->Memo;
    }
  }
  model_.reset();
  preparedScratch_.reset();
  report_ = nullptr;
}

void TfrDesignerForm::toolClicked(TObject* Sender) {
  for (std::size_t i = 0; i < ToolButtons.size(); ++i)
    if (ToolButtons[i] == Sender) placing_ = toolClasses_[i];
}

void TfrDesignerForm::applyClicked(TObject*) { ApplyPanel(); }

void TfrDesignerForm::fieldClicked(TObject*) {
  std::string field;
  if (!frChooseDataField || !frChooseDataField(field) || field.empty()) return;
  TStrings* lines = mmText->Lines();
  if (lines->Count() == 0) lines->Add("");
  lines->Put(lines->Count() - 1, lines->Get(lines->Count() - 1) + "[" + field + "]");
}

TfrFieldsForm::TfrFieldsForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Select field");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 300, 360);
  lbFields = placed<TListBox>(this, 8, 8, 284, 300);
  btOK = placed<TButton>(this, 108, 320, 88, 28);
  btOK->SetCaption("OK");
  btOK->ModalResult = mrOk;
  btCancel = placed<TButton>(this, 204, 320, 88, 28);
  btCancel->SetCaption("Cancel");
  btCancel->ModalResult = mrCancel;
}

bool TfrFieldsForm::Choose(std::string& Field) {
  lbFields->Items()->Clear();
  for (const std::string& name : frDataFieldNames()) lbFields->Items()->Add(name);
  if (ShowModal() != mrOk || lbFields->ItemIndex() < 0) return false;
  Field = lbFields->Items()->Get(lbFields->ItemIndex());
  return true;
}

namespace {
constexpr double kPixelsPerMm = 96 / 25.4;
std::string millimetres(int Pixels) {
  std::string text = std::to_string(std::lround(Pixels / kPixelsPerMm * 10));
  if (text.size() < 2) text.insert(0, "0");
  text.insert(text.size() - 1, ".");
  return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}
int pixels(TEdit* Edit) {
  const std::string text = Edit->Text();
  double mm = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mm);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || std::abs(mm) > 10000)
    throw EReportError("\"" + text + "\" is not a length in millimetres");
  return int(std::lround(mm * kPixelsPerMm));
}
}  // namespace

TfrPageSetupForm::TfrPageSetupForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Page setup");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 360, 300);
  int row = 8;
  // A row of the dialog: its caption, then a control or one or two lengths.
  auto caption = [&](const char* text) { placed<TLabel>(this, 8, row + 4, 124, 20)->SetCaption(text); };
  auto choice = [&](const char* text) {
    caption(text);
    auto* box = placed<TComboBox>(this, 136, row, 216, 24);
    box->SetStyle(csDropDownList);
    row += 30;
    return box;
  };
  auto edits = [&](const char* text, TEdit*& first, TEdit** second) {
    caption(text);
    first = placed<TEdit>(this, 136, row, 70, 24);
    if (second) *second = placed<TEdit>(this, 216, row, 70, 24);
    row += 30;
  };
  cbPaper = choice("Paper");
  for (const TfrPaperSize& paper : frPaperSizes()) cbPaper->Items()->Add(paper.Name);
  cbPaper->Items()->Add("Custom");
  cbPaper->OnChange = TNotifyEvent::Of<&TfrPageSetupForm::paperChosen>(this);
  edits("Width, height", edPaperWidth, &edPaperHeight);
  cbOrientation = choice("Orientation");
  for (const char* name : {"Portrait", "Landscape"}) cbOrientation->Items()->Add(name);
  edits("Margins L, T", edMarginLeft, &edMarginTop);
  edits("Margins R, B", edMarginRight, &edMarginBottom);
  edits("Columns", edColumns, nullptr);
  edits("Column width, gap", edColumnWidth, &edColumnGap);
  row += 10;
  btOK = placed<TButton>(this, 168, row, 88, 28);
  btOK->SetCaption("OK");
  btOK->ModalResult = mrOk;
  btCancel = placed<TButton>(this, 262, row, 88, 28);
  btCancel->SetCaption("Cancel");
  btCancel->ModalResult = mrCancel;
}

void TfrPageSetupForm::paperChosen(TObject*) {
  const std::span<const TfrPaperSize> papers = frPaperSizes();
  const int index = cbPaper->ItemIndex();
  if (index < 0 || index >= int(papers.size())) return;
  edPaperWidth->SetText(millimetres(papers[std::size_t(index)].Width));
  edPaperHeight->SetText(millimetres(papers[std::size_t(index)].Height));
}

bool TfrPageSetupForm::Execute(TfrDesignerModel& Model) {
  TfrPage& page = *Model.Page();
  const std::span<const TfrPaperSize> papers = frPaperSizes();
  const bool landscape = page.Orientation == poLandscape || page.Orientation == poReverseLandscape;
  // The paper the size stands for, whatever number the page keeps.
  const auto listed = std::find_if(papers.begin(), papers.end(), [&](const TfrPaperSize& p) {
    return p.Width == std::min(page.pgWidth, page.pgHeight) && p.Height == std::max(page.pgWidth, page.pgHeight);
  });
  cbPaper->SetItemIndex(int(listed - papers.begin()));
  // The paper's own width and height, whichever way it is turned.
  edPaperWidth->SetText(millimetres(landscape ? page.pgHeight : page.pgWidth));
  edPaperHeight->SetText(millimetres(landscape ? page.pgWidth : page.pgHeight));
  cbOrientation->SetItemIndex(landscape ? 1 : 0);
  edMarginLeft->SetText(millimetres(page.Margins.Left));
  edMarginTop->SetText(millimetres(page.Margins.Top));
  edMarginRight->SetText(millimetres(page.Margins.Right));
  edMarginBottom->SetText(millimetres(page.Margins.Bottom));
  edColumns->SetText(std::to_string(page.ColCount));
  edColumnWidth->SetText(millimetres(page.ColWidth));
  edColumnGap->SetText(millimetres(page.ColGap));
  if (ShowModal() != mrOk) return false;

  const int width = pixels(edPaperWidth), height = pixels(edPaperHeight);
  const int left = pixels(edMarginLeft), top = pixels(edMarginTop), right = pixels(edMarginRight),
            bottom = pixels(edMarginBottom);
  const int columnWidth = pixels(edColumnWidth), columnGap = pixels(edColumnGap);
  int columns = 0;
  try {
    columns = std::stoi(edColumns->Text());
  } catch (const std::exception&) {
    throw EReportError("\"" + edColumns->Text() + "\" is not a number of columns");
  }
  const int paper = cbPaper->ItemIndex();
  const bool tableSize = paper >= 0 && paper < int(papers.size()) && papers[std::size_t(paper)].Width == width &&
                         papers[std::size_t(paper)].Height == height;
  // The page takes all of it or none of it.
  const int oldSize = page.pgSize, oldWidth = page.pgWidth, oldHeight = page.pgHeight;
  const TPrinterOrientation oldOrientation = page.Orientation;
  const TfrRect oldMargins = page.Margins;
  const int oldColumns = page.ColCount, oldColumnWidth = page.ColWidth, oldColumnGap = page.ColGap;
  try {
    Model.SetPaper(width, height, cbOrientation->ItemIndex() == 1 ? poLandscape : poPortrait,
                   tableSize ? papers[std::size_t(paper)].Number : 0);
    Model.SetMargins(left, top, right, bottom);
    Model.SetColumns(columns, columnWidth, columnGap);
  } catch (...) {
    page.pgSize = oldSize, page.pgWidth = oldWidth, page.pgHeight = oldHeight, page.Orientation = oldOrientation;
    page.Margins = oldMargins;
    page.ColCount = oldColumns, page.ColWidth = oldColumnWidth, page.ColGap = oldColumnGap;
    throw;
  }
  return true;
}

void TfrDesignerForm::ApplyPanel() {
  if (!model_) return;
  std::vector<TfrView*> selection = model_->Selection();
  if (selection.size() != 1) return;
  TfrView* v = selection[0];
  v->x = number(edLeft, v->x), v->y = number(edTop, v->y);
  v->dx = std::max(1, number(edWidth, v->dx)), v->dy = std::max(1, number(edHeight, v->dy));
  if (!dynamic_cast<TfrBand*>(v)) {
    v->Memo.clear();
    for (int i = 0; i < mmText->Lines()->Count(); ++i) v->Memo.push_back(mmText->Lines()->Get(i));
    v->Frames = cbFrame->Checked() ? 15 : 0;
    v->Stretched = cbStretched->Checked();
    std::int64_t fill = clNone;
    const std::string fillText = edFill->Text();
    if (fillText.empty() || IdentToColor(fillText, fill)) v->FillColor = TColor(fill);
    else v->FillColor = TColor(number(edFill, v->FillColor));
  }
  if (auto* memo = dynamic_cast<TfrCustomMemoView*>(v)) {
    if (!edFontName->Text().empty()) memo->FontName = edFontName->Text();
    memo->FontSize = std::max(1, number(edFontSize, memo->FontSize));
    memo->Bold = cbBold->Checked();
    memo->WordWrap = cbWrap->Checked();
    if (cbAlignment->ItemIndex() >= 0) memo->Alignment = TfrMemoAlignment(cbAlignment->ItemIndex());
    memo->DisplayFormat = edFormat->Text();
  }
  model_->Modified = true;
  changed();
}

void TfrDesignerForm::showSelection() {
  std::vector<TfrView*> selection = model_ ? model_->Selection() : std::vector<TfrView*>{};
  TfrView* v = selection.size() == 1 ? selection[0] : nullptr;
  edLeft->SetText(v ? std::to_string(v->x) : "");
  edTop->SetText(v ? std::to_string(v->y) : "");
  edWidth->SetText(v ? std::to_string(v->dx) : "");
  edHeight->SetText(v ? std::to_string(v->dy) : "");
  mmText->Lines()->Clear();
  if (v)
    for (const std::string& line : v->Memo) mmText->Lines()->Add(line);
  cbFrame->SetChecked(v && v->Frames == 15);
  cbStretched->SetChecked(v && v->Stretched);
  std::string fill;
  if (v && !ColorToIdent(v->FillColor, fill)) fill = std::to_string(v->FillColor);
  edFill->SetText(v ? fill : "");
  auto* memo = dynamic_cast<TfrCustomMemoView*>(v);
  edFontName->SetText(memo ? memo->FontName : "");
  edFontSize->SetText(memo ? std::to_string(memo->FontSize) : "");
  cbBold->SetChecked(memo && memo->Bold);
  cbWrap->SetChecked(memo && memo->WordWrap);
  cbAlignment->SetItemIndex(memo ? int(memo->Alignment) : -1);
  edFormat->SetText(memo ? memo->DisplayFormat : "");
}

void TfrDesignerForm::changed() {
  showSelection();
  fitPageBox();
  PageBox->Invalidate();
}

// The page box takes the page's whole size, so the scroll box scrolls to
// every part of a page taller or wider than the window.
void TfrDesignerForm::fitPageBox() {
  if (!model_) return;
  const TfrPage* page = model_->Page();
  const int width = std::max(page->pgWidth + 1, PageScroll->ClientWidth());
  const int height = std::max(page->pgHeight + 1, PageScroll->ClientHeight());
  if (width != PageBox->Width() || height != PageBox->Height()) PageBox->SetBounds(0, 0, width, height);
}

void TfrDesignerForm::pagePaint(TObject*) {
  if (!model_) return;
  TfrPage* page = model_->Page();
  TfrPreparedPage look;
  look.pgWidth = page->pgWidth, look.pgHeight = page->pgHeight;
  for (auto& object : page->Objects) look.Views.push_back(designLook(*object));
  TCanvas* canvas = PageBox->Canvas();
  frDrawPage(look, *canvas);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBlack);
  for (TfrView* v : model_->Selection())
    for (int corner = 0; corner < 4; ++corner) {
      int x = corner & 1 ? v->x + v->dx : v->x, y = corner & 2 ? v->y + v->dy : v->y;
      canvas->FillRect(
          TRect{x - kHandleSize / 2, y - kHandleSize / 2, x + kHandleSize / 2 + 1, y + kHandleSize / 2 + 1});
    }
}

void TfrDesignerForm::pageMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!model_ || Button != mbLeft) return;
  if (!placing_.empty()) {
    std::string kind = placing_;
    placing_.clear();
    model_->AddView(kind, X, Y, 100, kind == "TfrMemoView" ? 24 : 100);
    // Dragging on from here sizes the new view.
    TfrView* added = model_->Selection()[0];
    model_->MouseDown(added->x + added->dx, added->y + added->dy, false);
  } else {
    model_->MouseDown(X, Y, Shift.Contains(ssShift));
  }
  changed();
}

void TfrDesignerForm::pageMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!model_) return;
  model_->MouseMove(X, Y);
  PageBox->Invalidate();
}

void TfrDesignerForm::pageMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (!model_) return;
  model_->MouseUp(X, Y);
  changed();
}

void TfrDesignerForm::pageKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (!model_) return;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0, dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
  if (dx || dy) {
    if (shift) model_->SizeSelection(dx, dy);
    else model_->MoveSelection(dx, dy);
  } else if (Key == VK_DELETE) {
    model_->DeleteSelection();
  } else if (ctrl && Key == 'C') {
    model_->Copy();
  } else if (ctrl && Key == 'V') {
    model_->Paste();
  } else {
    return;
  }
  Key = 0;
  changed();
}

void TfrDesignerForm::FileNew() {
  if (!model_) return;
  model_->Report().Clear();
  model_->Report().FileName.clear();
  model_->SetPageIndex(model_->AddPage());
  model_->Modified = false;
  listPages();
  changed();
}

void TfrDesignerForm::FileOpen(const std::string& FileName) {
  if (!model_) return;
  model_->Open(FileName);
  listPages();
  changed();
}

void TfrDesignerForm::FileSave() {
  if (model_ && !model_->Report().FileName.empty()) model_->Save(model_->Report().FileName);
}

void TfrDesignerForm::FileSaveAs(const std::string& FileName) {
  if (model_) model_->Save(FileName);
}

void TfrDesignerForm::Preview() {
  if (model_ && model_->Report().PrepareReport()) model_->Report().ShowPreparedReport();
}

void frInstallDesigner() {
  TfrDesignerHook& hook = frDesignerHook();
  hook.Init = [] {
    // Kept for the life of the process, as the one designer.
    if (!designer) new TfrDesignerForm(nullptr);
  };
  hook.Exists = [] { return designer != nullptr; };
  frChooseDataField = [](std::string& Field) {
    static TfrFieldsForm* chooser = new TfrFieldsForm(nullptr);
    return chooser->Choose(Field);
  };
  hook.Design = [](TfrReport& Report, int PageIndex) {
    if (!designer) new TfrDesignerForm(nullptr);
    designer->Design(Report, PageIndex);
  };
}

TfrDesigner::TfrDesigner(TComponent* AOwner) : TComponent(AOwner) { frInstallDesigner(); }

void frOpenDesigner(TfrReport& Report) {
  frInstallDesigner();
  Report.DesignReport();
}
