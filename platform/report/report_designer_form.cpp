/*
 * Puts a window around TfrDesignerModel: the tool bar, menu, side panel and scrolled page turn
 * clicks, drags and keys into model calls, and the page is drawn back through frDrawPage. Design
 * makes a model for one report, or for a scratch copy of a prepared page's memos, runs the window
 * modally and drops the model again; while model_ is null, the handlers that edit the report do
 * nothing. Report edits from the panel, menu and keys end in changed(), which refills the panel,
 * fits the page box and repaints. Two smaller dialogs pick a data field and set up the page.
 * frInstallDesigner connects all this to the report library's hooks.
 */
#include "platform/report/report_designer_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/graphic.h"
#include "platform/gui/graphics_types.h"
#include "platform/gui/keys.h"
#include "platform/gui/label.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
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
#include "platform/report/report_preview.h"
#include "platform/report/report_print.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TfrDesignerForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TfrFieldsForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TfrPageSetupForm, TForm, nullptr)

namespace {
// The form the hooks use. The constructor stores itself here and the destructor takes itself out,
// so nothing else has to assign it.
TfrDesignerForm* designer = nullptr;

constexpr int kToolBarHeight = 32, kTabsHeight = 26, kPanelWidth = 210, kHandleSize = 5, kGlyphSize = 16;
constexpr const char* kReportFilter = "Reports (*.frf)|*.frf|XML reports (*.lrx;*.xml)|*.lrx;*.xml|All files|*";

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
// Gives a painter a white square with a black pen already set, so each painter sets only what
// differs. The caller owns the bitmap returned.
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

// One tool button: className is the kind handed to the model's PlaceView, caption the text shown,
// and paint draws the picture.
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

// Makes a control with parent as both its owner and its parent window, then sets its bounds.
// Callers keep plain pointers and delete none of them.
template <class C>
C* placed(TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new C(parent);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// The whole number at the start of the field's text. std::stoi throws for text without one and for
// a number too large for int, and fallback is returned then; text after the digits is ignored, so
// "12px" gives 12.
int number(TEdit* edit, int fallback) {
  try {
    return std::stoi(edit->Text());
  } catch (const std::exception&) {
    return fallback;
  }
}

// A colour as people read it: its name ("clYellow", "clNone"), else "$00BBGGRR".
std::string colorText(TColor Color) {
  std::string text;
  if (ColorToIdent(Color, text)) return text;
  char hex[16];
  // Eight digits with leading zeros plus "$" and the closing null take 10 of the 16 characters,
  // even for colours with the top bit set.
  std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(Color));
  return hex;
}

// A colour typed as a name, "$" and hexadecimal digits, or a number; false
// for anything else.
bool colorOfText(const std::string& Text, TColor& Color) {
  std::int64_t named = 0;
  // Names are tried before numbers. On failure further down Color keeps the value the caller gave
  // it, which ApplyPanel and fillColorClicked rely on for their default of clNone.
  if (IdentToColor(Text, named)) {
    Color = TColor(named);
    return true;
  }
  // A lone "$" does not count as hexadecimal; it is then read as a decimal number and refused.
  const bool hex = Text.size() > 1 && Text[0] == '$';
  const char* first = Text.data() + (hex ? 1 : 0);
  const char* last = Text.data() + Text.size();
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // The digits must reach the end of the text, so "12x" is refused, and so is a value over 32
  // bits. "$0000FFFF" and "65535" give the same colour.
  if (Text.empty() || error != std::errc() || end != last) return false;
  Color = TColor(value);
  return true;
}

// How a view looks while it is designed: its memo as written, bands as a
// framed strip with their name.
TfrPreparedView designLook(TfrView& view) {
  // The view is turned into the form prepared pages use, so pagePaint can hand the whole page to
  // frDrawPage. The box, fill and frame are taken from every view; the branches below add what a
  // kind needs or, for bands, replace the frame.
  TfrPreparedView p;
  p.x = view.x, p.y = view.y, p.dx = view.dx, p.dy = view.dy;
  p.FillColor = view.FillColor, p.Frames = view.Frames, p.FrameColor = view.FrameColor;
  p.FrameWidth = view.FrameWidth;
  p.Lines = view.Memo;
  if (auto* band = dynamic_cast<TfrBand*>(&view)) {
    // "Band1: MasterData (frDBDataSet1)": what the band is and what it walks.
    std::string label = band->Name + ": " + GetEnumName(&TI_TfrBandType, band->BandType).substr(2);
    if (!band->DataSet.empty()) label += " (" + band->DataSet + ")";
    p.Lines = {label};
    // A band is shown with the full frame (15) in gray whatever its own frame settings are, so its
    // strip can be seen and its lower edge found with the mouse.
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
    // The bar code takes just the first memo line as its text, and an empty memo gives an empty
    // text instead of reading past the end.
    p.Lines = {view.Memo.empty() ? std::string() : view.Memo[0]};
  } else if (auto* bar2d = dynamic_cast<TfrCustomBarCode2dView*>(&view)) {
    p.ViewKind = TfrPreparedView::Barcode2dKind;
    // Text that cannot be made into a symbol must not stop the page from painting, as it may be
    // half typed or still an expression. The view is then drawn without modules.
    try {
      p.Modules = bar2d->Symbol(view.Memo);
    } catch (const Exception&) {
    }
  } else if (auto* pdf = dynamic_cast<TfrCustomPDF417View*>(&view)) {
    p.ViewKind = TfrPreparedView::PDF417Kind;
    try {
      // The symbol is rebuilt on each paint, so it follows the memo as it is now. A failure is
      // swallowed for the same reason as above, and Bitmap() is read either way.
      pdf->Regenerate();
    } catch (const Exception&) {
    }
    p.Modules = pdf->Bitmap();
  }
  return p;
}
}  // namespace

// Null until a designer form has been constructed, and again after it is destroyed.
TfrDesignerForm* TfrDesignerForm::Instance() { return designer; }

// Builds the menu, the tool bar, the side panel and then the client area, and wires the events. No
// report is attached yet: model_ stays null until Design runs, so the handlers must cope with
// that.
TfrDesignerForm::TfrDesignerForm(TComponent* AOwner) : TForm(AOwner) {
  designer = this;
  SetCaption("Report designer");
  SetBounds(0, 0, 1100, 800);
  buildMenu();

  // The tool bar: the file commands, then one button per view kind.
  auto* tools = placed<TPanel>(this, 0, 0, 1100, kToolBarHeight);
  tools->SetAlign(alTop);
  tools->SetBevelOuter(bvNone);
  int left = 4;
  // Each call places a button at left and moves left on by 76, the button's 72 and a gap of 4.
  // After three calls left goes from 4 to 232, and the extra 8 below puts the first view tool at
  // 240.
  auto fileButton = [&](const char* caption, const char* hint) {
    auto* button = placed<TButton>(tools, left, 3, 72, kToolBarHeight - 6);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    left += 76;
    return button;
  };
  btOpen = fileButton("Open", "Open a report file");
  btOpen->OnClick = TNotifyEvent::Of<&TfrDesignerForm::openClicked>(this);
  btSave = fileButton("Save", "Save the report to a file");
  btSave->OnClick = TNotifyEvent::Of<&TfrDesignerForm::saveClicked>(this);
  btPreview = fileButton("Preview", "Prepare the report and show it");
  btPreview->OnClick = TNotifyEvent::Of<&TfrDesignerForm::previewClicked>(this);
  left += 8;
  auto addTool = [&](const std::string& className, const std::string& caption, const std::string& hint,
                     TBitmap* glyph) {
    auto* button = placed<TBitBtn>(tools, left, 2, 92, kToolBarHeight - 4);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    if (glyph) button->SetGlyph(glyph);
    button->OnClick = TNotifyEvent::Of<&TfrDesignerForm::toolClicked>(this);
    // ToolButtons and toolClasses_ grow together and share their index; toolClicked finds the
    // class name by the button's position, so an entry added to one needs its partner in the
    // other.
    ToolButtons.push_back(button);
    toolClasses_.push_back(className);
    left += 94;
  };
  for (const ToolKind& kind : kBuiltInTools)
    addTool(kind.className, kind.caption, std::string("Add ") + kind.caption, toolGlyph(kind.paint).get());
  // Add-ins get their buttons here, once, so they have to be registered before the form is
  // constructed. Their class names need at least three characters, since the first three are cut
  // off for the caption.
  for (TfrAddInObjectInfo& addIn : frAddIns()) {
    TfrAddInObjectInfo* info = frFindAddIn(addIn.ClassName);
    // "TfrBarCode2dView" shows as "BarCode2d".
    std::string caption = info->ClassName.substr(3);
    // The size test keeps a caption from becoming empty: "TfrView" is cut to "View" and stays that
    // way.
    if (caption.size() > 4 && caption.compare(caption.size() - 4, 4, "View") == 0) caption.resize(caption.size() - 4);
    addTool(info->ClassName, caption, info->ButtonHint, info->ButtonBmp);
  }

  buildSidePanel();

  // The pages as tabs above the page shown.
  auto* work = placed<TPanel>(this, 0, 0, 1100 - kPanelWidth, 800 - kToolBarHeight);
  work->SetAlign(alClient);
  work->SetBevelOuter(bvNone);
  tcPages = placed<TTabControl>(work, 0, 0, 1100 - kPanelWidth, kTabsHeight);
  tcPages->SetAlign(alTop);
  tcPages->OnChange = TNotifyEvent::Of<&TfrDesignerForm::pageChosen>(this);
  PageScroll = placed<TScrollBox>(work, 0, kTabsHeight, 1100 - kPanelWidth, 800 - kToolBarHeight - kTabsHeight);
  PageScroll->SetAlign(alClient);
  PageScroll->SetAutoScroll(true);
  // The page is drawn on a control inside the scroll box and not on the scroll box itself, so the
  // mouse events arrive in page pixels however far the page is scrolled.
  PageBox = placed<TCustomControl>(PageScroll, 0, 0, PageScroll->ClientWidth(), PageScroll->ClientHeight());
  PageBox->OnPaint = TNotifyEvent::Of<&TfrDesignerForm::pagePaint>(this);
  PageBox->OnMouseDown = TMouseEvent::Of<&TfrDesignerForm::pageMouseDown>(this);
  PageBox->OnMouseMove = TMouseMoveEvent::Of<&TfrDesignerForm::pageMouseMove>(this);
  PageBox->OnMouseUp = TMouseEvent::Of<&TfrDesignerForm::pageMouseUp>(this);
  PageBox->OnKeyDown = TKeyEvent::Of<&TfrDesignerForm::pageKeyDown>(this);
}

void TfrDesignerForm::buildMenu() {
  auto* menu = new TMainMenu(this);
  // Makes an entry, adds it to parent and returns it, so a top-level entry can be the parent of
  // others. Those get an empty command, and key 0 means no shortcut.
  auto item = [this](TMenuItem* parent, const char* caption, TNotifyEvent command, TShortCut key = 0) {
    auto* entry = new TMenuItem(this);
    entry->SetCaption(caption);
    entry->OnClick = command;
    entry->SetShortCut(key);
    parent->Add(entry);
    return entry;
  };
  using F = TfrDesignerForm;
  TMenuItem* file = item(menu->Items(), "&File", {});
  item(file, "&New", TNotifyEvent::Of<&F::newClicked>(this));
  item(file, "&Open...", TNotifyEvent::Of<&F::openClicked>(this), ShortCut('O', TShiftState{ssCtrl}));
  item(file, "&Save", TNotifyEvent::Of<&F::saveClicked>(this), ShortCut('S', TShiftState{ssCtrl}));
  item(file, "Save &as...", TNotifyEvent::Of<&F::saveAsClicked>(this));
  file->AddSeparator();
  item(file, "&Preview", TNotifyEvent::Of<&F::previewClicked>(this), ShortCut('P', TShiftState{ssCtrl}));
  file->AddSeparator();
  item(file, "&Close", TNotifyEvent::Of<&F::closeClicked>(this));
  TMenuItem* edit = item(menu->Items(), "&Edit", {});
  // Copy, Paste and Delete get no shortcut in the menu. pageKeyDown handles their keys, and does
  // so just while the page box receives them, so the same keys typed in the panel's fields stay
  // with those fields.
  item(edit, "&Copy", TNotifyEvent::Of<&F::copyClicked>(this));
  item(edit, "&Paste", TNotifyEvent::Of<&F::pasteClicked>(this));
  item(edit, "&Delete", TNotifyEvent::Of<&F::deleteClicked>(this));
  edit->AddSeparator();
  item(edit, "Bring to &front", TNotifyEvent::Of<&F::frontClicked>(this));
  item(edit, "Send to &back", TNotifyEvent::Of<&F::backClicked>(this));
  item(edit, "Align &lefts", TNotifyEvent::Of<&F::alignLeftsClicked>(this));
  item(edit, "Align &tops", TNotifyEvent::Of<&F::alignTopsClicked>(this));
  SetMenu(menu);
}

// The side panel: every field under or beside a label saying what it holds.
void TfrDesignerForm::buildSidePanel() {
  auto* side = placed<TPanel>(this, 1100 - kPanelWidth, 0, kPanelWidth, 800 - kToolBarHeight);
  side->SetAlign(alRight);
  side->SetBevelOuter(bvNone);
  // With a panel 210 wide and labels of 60, a field is 210 - 60 - 12 = 138 wide and leaves a
  // margin at the right.
  constexpr int kLabel = 60, kField = kPanelWidth - kLabel - 12, kRow = 27;
  // The running top of the next control. heading, field and pair move it on themselves; caption,
  // button and check do not, so that several can share a row, and the code after them has to add
  // the height.
  int row = 6;
  auto caption = [&](const char* text, int left, int width) {
    auto* label = placed<TLabel>(side, left, row + 4, width, 18);
    label->SetCaption(text);
    return label;
  };
  auto heading = [&](const char* text) {
    row += 4;
    caption(text, 6, kPanelWidth - 12)->Font()->SetStyle({fsBold});
    row += 20;
  };
  auto field = [&](const char* text) {
    caption(text, 6, kLabel - 4);
    auto* edit = placed<TEdit>(side, kLabel + 4, row, kField, 24);
    row += kRow;
    return edit;
  };
  // Two labelled fields in one row. half is 99, so the first edit covers 46 to 101 and the second
  // 149 to 204, which leaves 6 pixels at the right edge.
  auto pair = [&](const char* first, TEdit*& a, const char* second, TEdit*& b) {
    const int half = (kPanelWidth - 12) / 2;
    caption(first, 6, 40);
    a = placed<TEdit>(side, 46, row, half - 44, 24);
    caption(second, 6 + half + 4, 40);
    b = placed<TEdit>(side, half + 50, row, half - 44, 24);
    row += kRow;
  };
  auto button = [&](const char* text, int left, TNotifyEvent command) {
    auto* b = placed<TButton>(side, left, row, (kPanelWidth - 18) / 2, 26);
    b->SetCaption(text);
    b->OnClick = command;
    return b;
  };
  using F = TfrDesignerForm;
  auto check = [&](const char* text, int left) {
    auto* box = placed<TCheckBox>(side, left, row, (kPanelWidth - 18) / 2, 22);
    box->SetCaption(text);
    return box;
  };
  // Left edge of the second control in a row of two: 6 + 96 + 6 = 108, so that one ends at 204, in
  // line with the fields of pair.
  const int second = 6 + (kPanelWidth - 18) / 2 + 6;

  heading("Selected object");
  pair("Left", edLeft, "Top", edTop);
  pair("Width", edWidth, "Height", edHeight);
  caption("Text", 6, kLabel);
  row += 20;
  mmText = placed<TMemo>(side, 6, row, kPanelWidth - 12, 90);
  row += 94;
  btApply = button("Apply", 6, TNotifyEvent::Of<&F::applyClicked>(this));
  btField = button("DB Data", second, TNotifyEvent::Of<&F::fieldClicked>(this));
  btField->SetHint("Put a data field into the text");
  btField->SetShowHint(true);
  row += 30;
  cbFrame = check("Frame", 6);
  cbStretched = check("Stretched", second);
  row += 24;
  edFill = field("Fill");
  // The field gives up 28 pixels to make room for the "..." button beside it.
  edFill->SetWidth(kField - 28);
  // field() has already moved row to the next line, so kRow is taken off again to put the button
  // level with the fill field.
  btFillColor = placed<TButton>(side, kLabel + 4 + kField - 26, row - kRow, 26, 24);
  btFillColor->SetCaption("...");
  btFillColor->SetHint("Choose the fill colour");
  btFillColor->SetShowHint(true);
  btFillColor->OnClick = TNotifyEvent::Of<&TfrDesignerForm::fillColorClicked>(this);
  edFontName = field("Font");
  edFontSize = field("Size");
  cbBold = check("Bold", 6);
  cbWrap = check("Wrap", second);
  row += 24;
  caption("Align", 6, kLabel - 4);
  cbAlignment = placed<TComboBox>(side, kLabel + 4, row, kField, 24);
  cbAlignment->SetStyle(csDropDownList);
  // ApplyPanel casts the item's index straight to TfrMemoAlignment and showSelection does the
  // reverse, so these names must stay in the order of that enumeration.
  for (const char* name : {"Left", "Right", "Center"}) cbAlignment->Items()->Add(name);
  row += kRow;
  edFormat = field("Format");

  heading("Page");
  btAddPage = button("Add page", 6, TNotifyEvent::Of<&F::addPageClicked>(this));
  btDeletePage = button("Delete page", second, TNotifyEvent::Of<&F::deletePageClicked>(this));
  row += 30;
  btPageSetup = button("Page setup", 6, TNotifyEvent::Of<&F::pageSetupClicked>(this));
  row += 30;

  heading("Band");
  caption("Type", 6, kLabel - 4);
  cbBandType = placed<TComboBox>(side, kLabel + 4, row, kField, 24);
  cbBandType->SetStyle(csDropDownList);
  // addBandClicked casts the chosen index to TfrBandType, so the list must hold the types in
  // enumeration order with the first at value 0. btNone ends the loop and is not offered. substr
  // drops the two-letter prefix from the name.
  for (int type = btReportTitle; type < btNone; ++type)
    cbBandType->Items()->Add(GetEnumName(&TI_TfrBandType, type).substr(2));
  row += kRow;
  edBandDataSet = field("Data set");
  btAddBand = button("Add band", 6, TNotifyEvent::Of<&F::addBandClicked>(this));
  row += 30;

  heading("Insert into the text");
  cbInsert = placed<TComboBox>(side, 6, row, kPanelWidth - 12, 24);
  cbInsert->SetStyle(csDropDownList);
  cbInsert->OnChange = TNotifyEvent::Of<&TfrDesignerForm::insertChosen>(this);
  row += kRow;
  edHint = placed<TEdit>(side, 6, row, kPanelWidth - 12, 24);
  edHint->SetReadOnly(true);
  row += kRow;
  btInsert = button("Insert", 6, TNotifyEvent::Of<&F::insertClicked>(this));
}

// Fills the insertion list from the report's variables and the described functions. cbInsert,
// insertTexts_ and insertHints_ share one index, which is why add is the one place that extends
// them.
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
      // An entry without an object is a category heading whose first character is a mark and not
      // part of the name. It applies to the variables after it until the next heading; variables
      // before the first heading are shown without a category.
      if (!values.Objects(i)) {
        category = item.substr(1);
        continue;
      }
      // The category is for display: a variable "Total" under "Sums" is listed as "Sums: Total"
      // but goes into the text as [Total].
      add((category.empty() ? "" : category + ": ") + item, item, "variable");
    }
  }
  for (const TfrFunctionDescription& d : frFunctionDescriptions()) {
    // A description holds the call and its explanation, parted by the first slash: "F(x)/Some
    // text" is inserted as [F(x)] with "Some text" as the hint. Without a slash the whole
    // description is the call and the hint is empty.
    std::size_t slash = d.Description.find('/');
    std::string call = d.Description.substr(0, slash);
    add(d.Category + ": " + call, call, slash == std::string::npos ? std::string() : d.Description.substr(slash + 1));
  }
}

// The index is -1 when nothing is chosen, for instance after the list was cleared, and the hint is
// emptied then.
void TfrDesignerForm::insertChosen(TObject*) {
  int index = cbInsert->ItemIndex();
  edHint->SetText(index >= 0 ? insertHints_[std::size_t(index)] : "");
}

void TfrDesignerForm::insertClicked(TObject*) {
  int index = cbInsert->ItemIndex();
  if (index < 0) return;
  TStrings* lines = mmText->Lines();
  // The text is added to the end of the last line, not at the caret, so an empty memo first needs
  // a line to add to. The view itself changes when the panel is applied.
  if (lines->Count() == 0) lines->Add("");
  lines->Put(lines->Count() - 1, lines->Get(lines->Count() - 1) + "[" + insertTexts_[std::size_t(index)] + "]");
}

void TfrDesignerForm::listPages() {
  TStrings* tabs = tcPages->Tabs();
  tabs->Clear();
  if (!model_) return;
  // Called for its effect: a report without pages gets one here, so there is at least one tab to
  // select below.
  model_->Page();
  for (int i = 0; i < model_->Report().Pages().Count(); ++i) tabs->Add("Page" + std::to_string(i + 1));
  tcPages->SetTabIndex(model_->PageIndex());
}

// Setting the tab from code may bring us here as well. An index the model already has is ignored,
// so listPages can set the tab without a second refresh.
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
  // The tabs are rebuilt as a whole, so their names keep counting from Page1 without a gap after a
  // page in the middle is gone.
  listPages();
  changed();
}

void TfrDesignerForm::pageSetupClicked(TObject*) {
  if (!model_) return;
  // One dialog serves every page setup for the life of the process. That works because Execute
  // refills its fields from the page each time it is shown.
  static TfrPageSetupForm* setup = new TfrPageSetupForm(nullptr);
  if (setup->Execute(*model_)) changed();
}

void TfrDesignerForm::addBandClicked(TObject*) {
  if (!model_ || cbBandType->ItemIndex() < 0) return;
  TfrBand* band = model_->AddBand(TfrBandType(cbBandType->ItemIndex()));
  // The data set is set before the repaint, as the band's label shows it in brackets.
  band->DataSet = edBandDataSet->Text();
  changed();
}

TfrDesignerForm::~TfrDesignerForm() {
  // The test matters when another designer form was constructed after this one: the pointer then
  // belongs to the later form and must stay.
  if (designer == this) designer = nullptr;
}

// Runs the designer modally on Report itself when PageIndex is negative, otherwise on the memos of
// that prepared page. A page number past the end raises EReportError before a model is made or the
// window is shown.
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
    // k counts all the views of the prepared page, including those skipped, so the number put into
    // the memo's name is the index in page.Views and not the position on the scratch page.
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
  // The window is filled before it is shown, with the pages first: listPages makes sure the model
  // has a page.
  listPages();
  listInsertions();
  showSelection();
  ShowModal();
  // The prepared page is looked up again by index after the modal loop instead of keeping a
  // reference across it, and the index is tested once more before use.
  if (preparedIndex_ >= 0 && preparedIndex_ < Report.EMFPages().Count()) {
    TfrPreparedPage& page = Report.EMFPages().Pages[std::size_t(preparedIndex_)];
    for (auto& object : preparedScratch_->Pages().Pages(0)->Objects) {
      // Reads back the index from the name given above: "View12" has four letters before the
      // number, so 12 is the view it came from. An index past the last view is skipped.
      std::size_t k = std::stoul(object->Name.substr(4));
      if (k >= page.Views.size()) continue;
      TfrPreparedView& v = page.Views[k];
      // Position, size and text are what is carried back to the prepared view.
      v.x = object->x, v.y = object->y, v.dx = object->dx, v.dy = object->dy;
      v.Lines = object->Memo;
    }
  }
  // The model holds a reference to the scratch report, so it has to go before that report does.
  // From here on the handlers see a null model_ and return.
  model_.reset();
  preparedScratch_.reset();
  report_ = nullptr;
}

// Nothing is placed yet. The kind is remembered in placing_, and the next left press on the page
// uses it; choosing another tool before that replaces it.
void TfrDesignerForm::toolClicked(TObject* Sender) {
  for (std::size_t i = 0; i < ToolButtons.size(); ++i)
    if (ToolButtons[i] == Sender) placing_ = toolClasses_[i];
}

void TfrDesignerForm::applyClicked(TObject*) { ApplyPanel(); }

void TfrDesignerForm::fieldClicked(TObject*) {
  std::string field;
  // The chooser is a hook and may be empty. Without one, or when the choice is cancelled or blank,
  // the text stays as it is.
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
  // ModalResult on the buttons is enough to close the dialog: pressing one makes ShowModal return
  // that value, so they need no OnClick handlers.
  btOK->ModalResult = mrOk;
  btCancel = placed<TButton>(this, 204, 320, 88, 28);
  btCancel->SetCaption("Cancel");
  btCancel->ModalResult = mrCancel;
  btCancel->SetCancel(true);
}

// Lists the data fields afresh at each call, since the dialog is kept between calls. OK without a
// chosen line counts as cancelled, and Field is written just when the result is true.
bool TfrFieldsForm::Choose(std::string& Field) {
  lbFields->Items()->Clear();
  for (const std::string& name : frDataFieldNames()) lbFields->Items()->Add(name);
  if (ShowModal() != mrOk || lbFields->ItemIndex() < 0) return false;
  Field = lbFields->Items()->Get(lbFields->ItemIndex());
  return true;
}

namespace {
constexpr double kPixelsPerMm = 96 / 25.4;
// Pixels as millimetres with at most one decimal. The length is rounded to tenths as a whole
// number and the point put in before the last digit: 96 pixels give 254 and "25.4", 2 pixels give
// 5, padded to "05", and "0.5", and 0 gives "0". A pixel is about 0.26 mm, so a tenth is fine
// enough for pixels() to read the same pixel count back.
std::string millimetres(int Pixels) {
  std::string text = std::to_string(std::lround(Pixels / kPixelsPerMm * 10));
  if (text.size() < 2) text.insert(0, "0");
  text.insert(text.size() - 1, ".");
  return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}
int pixels(TEdit* Edit) {
  const std::string text = Edit->Text();
  double mm = 0;
  // The whole text must be a number with a point as its decimal sign, whatever the user's locale.
  // Lengths beyond 10000 mm are refused, which keeps the result, about 37795 pixels at that limit,
  // well inside an int. Negative lengths up to the same size do pass here.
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
  // Places one or two lengths beside the caption; second is null for a row with a single field, as
  // the columns have.
  auto edits = [&](const char* text, TEdit*& first, TEdit** second) {
    caption(text);
    first = placed<TEdit>(this, 136, row, 70, 24);
    if (second) *second = placed<TEdit>(this, 216, row, 70, 24);
    row += 30;
  };
  cbPaper = choice("Paper");
  for (const TfrPaperSize& paper : frPaperSizes()) cbPaper->Items()->Add(paper.Name);
  // "Custom" has to come last: its index equals the number of papers, which is what Execute gets
  // when its search finds no match, and what paperChosen takes as a sign to leave the sizes alone.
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
  btCancel->SetCancel(true);
}

void TfrPageSetupForm::paperChosen(TObject*) {
  const std::span<const TfrPaperSize> papers = frPaperSizes();
  const int index = cbPaper->ItemIndex();
  if (index < 0 || index >= int(papers.size())) return;
  edPaperWidth->SetText(millimetres(papers[std::size_t(index)].Width));
  edPaperHeight->SetText(millimetres(papers[std::size_t(index)].Height));
}

// Fills the dialog from the model's page, shows it, and applies the fields when OK is pressed.
// Returns false, with the page untouched, when it is cancelled; a bad entry raises EReportError.
bool TfrPageSetupForm::Execute(TfrDesignerModel& Model) {
  TfrPage& page = *Model.Page();
  const std::span<const TfrPaperSize> papers = frPaperSizes();
  const bool landscape = page.Orientation == poLandscape || page.Orientation == poReverseLandscape;
  // The paper the size stands for, whatever number the page keeps.
  const auto listed = std::find_if(papers.begin(), papers.end(), [&](const TfrPaperSize& p) {
    // The page keeps its size as turned and the table lists papers upright, so the smaller side is
    // compared with Width and the larger with Height. A page of 1123 by 794 thus finds a paper of
    // 794 by 1123.
    return p.Width == std::min(page.pgWidth, page.pgHeight) && p.Height == std::max(page.pgWidth, page.pgHeight);
  });
  // When nothing matched, listed is the end of the table and the index falls on "Custom".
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

  // All fields are read before the model is touched, so an entry that is not a length raises its
  // error while the page is still as it was.
  const int width = pixels(edPaperWidth), height = pixels(edPaperHeight);
  const int left = pixels(edMarginLeft), top = pixels(edMarginTop), right = pixels(edMarginRight),
            bottom = pixels(edMarginBottom);
  const int columnWidth = pixels(edColumnWidth), columnGap = pixels(edColumnGap);
  int columns = 0;
  try {
    // std::stoi accepts zero and negative numbers too; these go on to SetColumns.
    columns = std::stoi(edColumns->Text());
  } catch (const std::exception&) {
    throw EReportError("\"" + edColumns->Text() + "\" is not a number of columns");
  }
  const int paper = cbPaper->ItemIndex();
  // The table's number is used just while the typed size still equals the chosen paper. If a paper
  // is chosen and its width is then edited, the list still shows the paper, but 0 is passed for a
  // size of its own. The comparison can be exact because the lengths survive the trip through
  // text.
  const bool tableSize = paper >= 0 && paper < int(papers.size()) && papers[std::size_t(paper)].Width == width &&
                         papers[std::size_t(paper)].Height == height;
  // The page takes all of it or none of it.
  const int oldSize = page.pgSize, oldWidth = page.pgWidth, oldHeight = page.pgHeight;
  const TPrinterOrientation oldOrientation = page.Orientation;
  const TfrRect oldMargins = page.Margins;
  const int oldColumns = page.ColCount, oldColumnWidth = page.ColWidth, oldColumnGap = page.ColGap;
  // Puts the saved values back when this scope is left by an exception from one of the three calls
  // below. Without it, margins refused after the paper was accepted would leave the page half
  // changed.
  TScopeExit restorePage([&] {
    page.pgSize = oldSize, page.pgWidth = oldWidth, page.pgHeight = oldHeight, page.Orientation = oldOrientation;
    page.Margins = oldMargins;
    page.ColCount = oldColumns, page.ColWidth = oldColumnWidth, page.ColGap = oldColumnGap;
  });
  Model.SetPaper(width, height, cbOrientation->ItemIndex() == 1 ? poLandscape : poPortrait,
                 tableSize ? papers[std::size_t(paper)].Number : 0);
  Model.SetMargins(left, top, right, bottom);
  Model.SetColumns(columns, columnWidth, columnGap);
  // Reached when all three calls succeeded; from here the new settings stay.
  restorePage.Dismiss();
  return true;
}

// Writes the side panel into the selected view. With no view or several selected it does nothing,
// as the fields then show no view's values.
void TfrDesignerForm::ApplyPanel() {
  if (!model_) return;
  std::vector<TfrView*> selection = model_->Selection();
  if (selection.size() != 1) return;
  TfrView* v = selection[0];
  // A field that does not hold a number keeps the view's own value. Width and height are held to
  // at least 1, so a view cannot shrink to nothing or turn inside out here.
  v->x = number(edLeft, v->x), v->y = number(edTop, v->y);
  v->dx = std::max(1, number(edWidth, v->dx)), v->dy = std::max(1, number(edHeight, v->dy));
  // Bands take just the box from the panel; their memo, frame, stretching and fill are left alone.
  if (!dynamic_cast<TfrBand*>(v)) {
    v->Memo.clear();
    for (int i = 0; i < mmText->Lines()->Count(); ++i) v->Memo.push_back(mmText->Lines()->Get(i));
    v->Frames = cbFrame->Checked() ? 15 : 0;
    v->Stretched = cbStretched->Checked();
    TColor fill = clNone;
    // An empty field means no fill, as fill starts out as clNone. A text that is not a colour
    // fails the test and the view keeps the colour it had.
    if (edFill->Text().empty() || colorOfText(edFill->Text(), fill)) v->FillColor = fill;
  }
  if (auto* memo = dynamic_cast<TfrCustomMemoView*>(v)) {
    if (!edFontName->Text().empty()) memo->FontName = edFontName->Text();
    memo->FontSize = std::max(1, number(edFontSize, memo->FontSize));
    memo->Bold = cbBold->Checked();
    memo->WordWrap = cbWrap->Checked();
    // The index is -1 when no alignment is chosen, and casting that would store a value outside
    // the enumeration.
    if (cbAlignment->ItemIndex() >= 0) memo->Alignment = TfrMemoAlignment(cbAlignment->ItemIndex());
    memo->DisplayFormat = edFormat->Text();
  }
  model_->Modified = true;
  // Also refills the panel from the view, so entries that were refused or limited are replaced by
  // the values really in force.
  changed();
}

// Shows the selected view in the panel. With none or several selected, v is null and the fields
// are emptied, which matches ApplyPanel acting on a single view.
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
  edFill->SetText(v ? colorText(v->FillColor) : "");
  // dynamic_cast of a null pointer gives null, so one test of memo covers both no view and a view
  // without font settings.
  auto* memo = dynamic_cast<TfrCustomMemoView*>(v);
  edFontName->SetText(memo ? memo->FontName : "");
  edFontSize->SetText(memo ? std::to_string(memo->FontSize) : "");
  cbBold->SetChecked(memo && memo->Bold);
  cbWrap->SetChecked(memo && memo->WordWrap);
  cbAlignment->SetItemIndex(memo ? int(memo->Alignment) : -1);
  edFormat->SetText(memo ? memo->DisplayFormat : "");
}

// The common end of an edit: the panel, the page box's size and the picture are brought in line
// with the model. Handlers call it after the model call, never before, since it reads the model's
// state.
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
  // The box is never smaller than the visible area, so presses beside a small page still reach the
  // page's handlers, for instance to clear the selection.
  const int width = std::max(page->pgWidth + 1, PageScroll->ClientWidth());
  const int height = std::max(page->pgHeight + 1, PageScroll->ClientHeight());
  if (width != PageBox->Width() || height != PageBox->Height()) PageBox->SetBounds(0, 0, width, height);
}

// Paints in three layers: the views themselves, then dotted outlines, then the selection handles
// on top so that no view covers them.
void TfrDesignerForm::pagePaint(TObject*) {
  if (!model_) return;
  TfrPage* page = model_->Page();
  TfrPreparedPage look;
  look.pgWidth = page->pgWidth, look.pgHeight = page->pgHeight;
  for (auto& object : page->Objects) look.Views.push_back(designLook(*object));
  TCanvas* canvas = PageBox->Canvas();
  frDrawPage(look, *canvas);
  // A view without a full frame still shows where it lies, empty or not.
  canvas->Brush()->SetStyle(bsClear);
  // The brush was made clear because Rectangle fills its inside as well; with a solid brush the
  // outlines would cover the views just drawn. The + 1 below is there because a rectangle's right
  // and bottom edges are exclusive.
  canvas->Pen()->SetColor(clSilver);
  canvas->Pen()->SetStyle(psDot);
  for (auto& object : page->Objects)
    if (!dynamic_cast<TfrBand*>(object.get()) && object->Frames != 15)
      canvas->Rectangle(object->x, object->y, object->x + object->dx + 1, object->y + object->dy + 1);
  // Pen and brush are set back to solid before the handles, which would not be filled with the
  // clear brush.
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBlack);
  for (TfrView* v : model_->Selection())
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner picks the right side and bit 1 the bottom: 0 is top left, 1 top right, 2
      // bottom left and 3 bottom right.
      int x = corner & 1 ? v->x + v->dx : v->x, y = corner & 2 ? v->y + v->dy : v->y;
      // The handle is centred on the corner: with size 5 it reaches from x - 2 up to but not
      // including x + 3, which is five pixels.
      canvas->FillRect(
          TRect{x - kHandleSize / 2, y - kHandleSize / 2, x + kHandleSize / 2 + 1, y + kHandleSize / 2 + 1});
    }
}

void TfrDesignerForm::pageMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!model_ || Button != mbLeft) return;
  if (!placing_.empty()) {
    std::string kind = placing_;
    // Cleared before the view is placed, so a tool serves for one press, also when PlaceView
    // throws. The name is copied first because of this.
    placing_.clear();
    model_->PlaceView(kind, X, Y);
  } else {
    model_->MouseDown(X, Y, Shift.Contains(ssShift));
  }
  changed();
}

void TfrDesignerForm::pageMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!model_) return;
  model_->MouseMove(X, Y);
  // While dragging, the page alone is repainted. The panel keeps its old values until pageMouseUp
  // calls changed().
  PageBox->Invalidate();
}

void TfrDesignerForm::pageMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  if (!model_) return;
  model_->MouseUp(X, Y);
  changed();
}

// Key holds a virtual key code, so letters come as capitals whether or not Shift is down. Arrows
// move by one pixel, or size when Shift is held.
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
    // Keys with no meaning here leave early with Key unchanged, so they can still be handled
    // elsewhere.
    return;
  }
  // Zero marks the key as used, which keeps the scroll box and the form from acting on the same
  // arrow press.
  Key = 0;
  changed();
}

void TfrDesignerForm::newClicked(TObject*) { FileNew(); }

void TfrDesignerForm::openClicked(TObject*) {
  if (!model_) return;
  TOpenDialog dialog(nullptr);
  dialog.Title = "Open report";
  dialog.Filter = kReportFilter;
  if (dialog.Execute()) FileOpen(dialog.FileName);
}

void TfrDesignerForm::saveClicked(TObject* Sender) {
  if (!model_) return;
  // A report that has no file name yet is sent through the dialog, as FileSave does nothing
  // without one.
  if (model_->Report().FileName.empty()) saveAsClicked(Sender);
  else FileSave();
}

void TfrDesignerForm::saveAsClicked(TObject*) {
  if (!model_) return;
  TSaveDialog dialog(nullptr);
  dialog.Title = "Save report";
  dialog.Filter = kReportFilter;
  // A name typed without an extension gets this one, which makes the model save the binary form.
  dialog.DefaultExt = "frf";
  dialog.FileName = model_->Report().FileName;
  if (dialog.Execute()) FileSaveAs(dialog.FileName);
}

void TfrDesignerForm::previewClicked(TObject*) { Preview(); }
void TfrDesignerForm::closeClicked(TObject*) { Close(); }

// The Edit menu works on the selection as the page's keys do.
void TfrDesignerForm::editSelection(void (TfrDesignerModel::*Command)()) {
  if (!model_) return;
  (model_.get()->*Command)();
  changed();
}
void TfrDesignerForm::copyClicked(TObject*) { editSelection(&TfrDesignerModel::Copy); }
void TfrDesignerForm::pasteClicked(TObject*) { editSelection(&TfrDesignerModel::Paste); }
void TfrDesignerForm::deleteClicked(TObject*) { editSelection(&TfrDesignerModel::DeleteSelection); }
void TfrDesignerForm::frontClicked(TObject*) { editSelection(&TfrDesignerModel::BringToFront); }
void TfrDesignerForm::backClicked(TObject*) { editSelection(&TfrDesignerModel::SendToBack); }
void TfrDesignerForm::alignLeftsClicked(TObject*) { editSelection(&TfrDesignerModel::AlignLefts); }
void TfrDesignerForm::alignTopsClicked(TObject*) { editSelection(&TfrDesignerModel::AlignTops); }

void TfrDesignerForm::fillColorClicked(TObject*) {
  TColorDialog dialog(nullptr);
  TColor fill = clNone;
  // The dialog opens on the colour in the field if it can be read and is not clNone, which is no
  // colour to show. The choice goes back into the field as text and reaches the view with Apply.
  if (colorOfText(edFill->Text(), fill) && fill != clNone) dialog.Color = fill;
  if (dialog.Execute()) edFill->SetText(colorText(dialog.Color));
}

void TfrDesignerForm::FileNew() {
  if (!model_) return;
  model_->Report().Clear();
  model_->Report().FileName.clear();
  // Clearing took the pages away, so one is added at once and made the page shown.
  model_->SetPageIndex(model_->AddPage());
  // Reset after the page was added, so the fresh report starts as unmodified.
  model_->Modified = false;
  listPages();
  changed();
}

void TfrDesignerForm::FileOpen(const std::string& FileName) {
  if (!model_) return;
  model_->Open(FileName);
  // The opened report may have other pages than before, so the tabs are rebuilt before the page is
  // shown.
  listPages();
  changed();
}

void TfrDesignerForm::FileSave() {
  if (model_ && !model_->Report().FileName.empty()) model_->Save(model_->Report().FileName);
}

void TfrDesignerForm::FileSaveAs(const std::string& FileName) {
  if (model_) model_->Save(FileName);
}

// The preview opens over the designer, which waits for it.
void TfrDesignerForm::Preview() {
  // The preview is shown just when preparing succeeded.
  if (model_ && model_->Report().PrepareReport()) frShowPreviewModal(model_->Report());
}

// Fills the report library's hooks with this designer and its field chooser. It may be called
// repeatedly: the hooks are simply set again, and the forms are made when first needed.
void frInstallDesigner() {
  TfrDesignerHook& hook = frDesignerHook();
  hook.Init = [] {
    // Kept for the life of the process, as the one designer.
    if (!designer) new TfrDesignerForm(nullptr);
  };
  hook.Exists = [] { return designer != nullptr; };
  frChooseDataField = [](std::string& Field) {
    // Made at the first choice of a field and kept from then on.
    static TfrFieldsForm* chooser = new TfrFieldsForm(nullptr);
    return chooser->Choose(Field);
  };
  hook.Design = [](TfrReport& Report, int PageIndex) {
    // Design may be called without Init before it, so the form is made here as well if it is
    // missing. The new object is not stored at this place because its constructor sets designer.
    if (!designer) new TfrDesignerForm(nullptr);
    designer->Design(Report, PageIndex);
  };
}

// Having this component in a program is enough to make the designer available; it holds nothing
// itself.
TfrDesigner::TfrDesigner(TComponent* AOwner) : TComponent(AOwner) { frInstallDesigner(); }

// The hooks are set before DesignReport is called, so no other setup is needed to open the
// designer from code.
void frOpenDesigner(TfrReport& Report) {
  frInstallDesigner();
  Report.DesignReport();
}
