/*
 * Asks which components a new form or frame should start with and creates them. TMasterForm merely
 * collects the choices in check boxes; CreateWizardComponents reads them and builds the components
 * on a given root. Its blocks run in a fixed order because later ones link to what earlier ones
 * made: the grid to the panel, the menu and the data source to the grid. A component that was not
 * chosen stays a null pointer, and its links are left out.
 */
#include "studio/shell/form_wizard.h"

#include "controls/xdbgrids.h"
#include "platform/classes/type_info.h"
#include "platform/db/data_source.h"
#include "platform/db/fb/datasets.h"
#include "platform/gui/actions.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/check_box.h"
#include "platform/gui/group_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/tool_bar.h"
#include "studio/shell/dialog_controls.h"

VELKO_CLASS_DEFINE(TMasterForm, TForm, nullptr)

namespace {

constexpr int kButtonWidth = 107;

// A design position: left in the low 16 bits, top in the high 16 bits.
void SetDesignPosition(TComponent* Component, int Left, int Top) {
  // The 16-bit casts keep a negative Left from spilling its sign bits into the half that holds
  // Top. Left 96 and Top 104 give 104 * 65536 + 96 = 6815840.
  Component->SetDesignInfo(std::int32_t((std::uint32_t(std::uint16_t(Top)) << 16) | std::uint16_t(Left)));
}

// The class name without its "T" and the first number no component of Root bears.
std::string FreeName(TComponent* Root, const std::string& ClassName) {
  // "TPanel" becomes "Panel", while a name that is just "T" stays whole, so the base is not left
  // empty.
  const std::string base = ClassName.size() > 1 && (ClassName[0] == 'T' || ClassName[0] == 't') ? ClassName.substr(1)
                                                                                                : ClassName;
  // Counts up from 1 and so fills gaps: with Panel1 and Panel3 present the result is Panel2.
  // Root's own name is compared separately, as FindComponent looks among the components Root owns.
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!Root->FindComponent(name) && Root->Name() != name) return name;
  }
}

TCheckBox* WizardBox(TForm* Form, const std::string& Caption, int Left, int Top, bool Checked) {
  auto* box = PlaceControl<TCheckBox>(Form, Form, Left, Top, 190, 22);
  box->SetCaption(Caption);
  box->SetChecked(Checked);
  return box;
}

}  // namespace

TMasterForm::TMasterForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MasterForm");
  SetCaption("MasterForm");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(330);
  OnShow = TNotifyEvent::Of<&TMasterForm::FormShow>(this);
  OnClose = TCloseEvent::Of<&TMasterForm::FormClose>(this);
  RadioGroup1 = PlaceControl<TRadioGroup>(this, this, 8, 8, 404, 48);
  RadioGroup1->SetColumns(2);
  RadioGroup1->Items()->Add("Форма");
  RadioGroup1->Items()->Add("Фрейм");
  RadioGroup1->SetItemIndex(0);
  ToolBarBox = WizardBox(this, "ToolBar", 16, 66, true);
  PanelBox = WizardBox(this, "Panel", 16, 92, true);
  PopupMenuBox = WizardBox(this, "PopUp Menu", 16, 118, true);
  ActionListBox = WizardBox(this, "ActionList", 16, 144, true);
  DataSourceBox = WizardBox(this, "DataSource", 16, 170, true);
  GridBox = WizardBox(this, "xDBGrid", 216, 66, true);
  GroupBoxBox = WizardBox(this, "GroupBox with Buttons", 216, 92, false);
  IBDataSetBox = WizardBox(this, "IBDataSet", 216, 118, true);
  // Hidden until FormShow, yet ticked: CreateWizardComponents reads the tick and not the
  // visibility.
  IBDataSetBox->SetVisible(false);
  GridNoBorderBox = WizardBox(this, "Сетка без рамки", 216, 144, true);
  FormNoBorderBox = WizardBox(this, "Форма без рамки", 216, 170, true);
  OkButton = PlaceButton(this, this, "Создать", 224, 292, mrOk);
  CancelButton = PlaceButton(this, this, "Отмена", 322, 292, mrCancel);
}

void TMasterForm::FormShow(TObject*) { IBDataSetBox->SetVisible(true); }

// The form is hidden, not freed, because its boxes are read after it closes.
void TMasterForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

// Root owns all that is created here and is also the parent of the top-level controls, for which
// it has to be a TWinControl. RadioGroup1 and FormNoBorderBox play no part; the function works on
// whatever Root it receives.
void CreateWizardComponents(const TMasterForm& Choice, TComponent* Root, const TWizardDesign& Design) {
  auto* parent = dynamic_cast<TWinControl*>(Root);
  // Names a component just created and returns it with its own type, so the caller can go on
  // without a cast. A UniqueName function in Design takes precedence over FreeName.
  auto make = [&](auto* Component, const std::string& ClassName) {
    Component->SetName(Design.UniqueName ? Design.UniqueName(ClassName) : FreeName(Root, ClassName));
    return Component;
  };
  // AfterAdd is optional. Containers are reported before the buttons inside them, so the callback
  // meets a parent ahead of its children.
  auto added = [&](TComponent* Component) {
    if (Design.AfterAdd) Design.AfterAdd(Component);
  };
  const bool gridNoBorder = Choice.GridNoBorderBox->Checked();

  TToolBar* toolBar = nullptr;
  if (Choice.ToolBarBox->Checked()) {
    toolBar = make(new TToolBar(Root), "TToolBar");
    toolBar->SetParent(parent);
    toolBar->SetAlign(alTop);
    toolBar->SetButtonWidth(50);
    toolBar->SetButtonHeight(36);
    toolBar->SetAutoSize(true);
    toolBar->SetShowHint(true);
    added(toolBar);
    for (int i = 0; i < 3; ++i) {
      auto* button = make(new TToolButton(Root), "TToolButton");
      button->SetParent(toolBar);
      added(button);
    }
  }
  TPanel* panel = nullptr;
  if (Choice.PanelBox->Checked()) {
    panel = make(new TPanel(Root), "TPanel");
    panel->SetColor(TColor(8421504));
    panel->Font()->SetColor(clWhite);
    panel->Font()->SetSize(10);
    panel->Font()->SetStyle(TFontStyles{fsBold});
    panel->SetParent(parent);
    panel->SetHeight(26);
    panel->SetAlign(alTop);
    panel->SetBevelOuter(bvLowered);
    // Controls aligned to the top are stacked by their Top value. With a tool bar 40 high the
    // panel is put at 45, which places it below the bar, and the alignment then closes the gap.
    if (toolBar) panel->SetTop(toolBar->Height() + 5);
    added(panel);
  }
  TxDBGrid* grid = nullptr;
  if (Choice.GridBox->Checked()) {
    grid = make(new TxDBGrid(Root), "TxDBGrid");
    grid->SetParent(parent);
    grid->SetAlign(alClient);
    // Set by property name through the type information, with the enumeration value given as its
    // identifier.
    SetPropValue(grid, "ScrollBars", Variant(std::string("ssVertical")));
    if (gridNoBorder) SetPropValue(grid, "BorderStyle", Variant(std::string("bsNone")));
    if (panel) grid->SetLocateInfoPanel(panel);
    added(grid);
  }
  if (Choice.GroupBoxBox->Checked()) {
    auto* box = make(new TGroupBox(Root), "TGroupBox");
    box->SetHeight(49);
    box->SetParent(parent);
    box->SetAlign(alBottom);
    added(box);
    // Computed after the box is parented and aligned, when its width is known. With a client width
    // of 300 the buttons start at 78 and 189, leaving 4 pixels between them and 4 at the right
    // edge. The right anchor keeps that margin when the box is resized.
    const int lefts[] = {box->ClientWidth() - 8 - 2 * kButtonWidth, box->ClientWidth() - 4 - kButtonWidth};
    const char* captions[] = {"OK", "отмена"};
    for (int i = 0; i < 2; ++i) {
      auto* button = make(new TButton(Root), "TButton");
      button->SetParent(box);
      button->SetBounds(lefts[i], 2, kButtonWidth, button->Height());
      button->SetAnchors(TAnchors{akTop, akRight});
      button->SetCaption(captions[i]);
      added(button);
    }
  }
  if (Choice.PopupMenuBox->Checked()) {
    auto* menu = make(new TPopupMenu(Root), "TPopupMenu");
    // The menu and the action list are not visible controls, so they get a place on the design
    // surface in place of bounds.
    SetDesignPosition(menu, 96, 104);
    if (grid) grid->SetPopupMenu(menu);
    added(menu);
  }
  if (Choice.ActionListBox->Checked()) {
    auto* actions = make(new TActionList(Root), "TActionList");
    SetDesignPosition(actions, 160, 104);
    added(actions);
  }
  // The data components form a second row. With a grid step of 8, y is 168 and the data set sits
  // at 96; it moves x on by 64, so the data source goes to 160. Without a data set the source
  // takes 96 itself.
  int x = 96;
  const int y = 8 * Design.GridStep + 104;
  TIBDataSet* dataSet = nullptr;
  if (Choice.IBDataSetBox->Checked()) {
    dataSet = make(new TIBDataSet(Root), "TIBDataSet");
    SetDesignPosition(dataSet, x, y);
    x += 8 * Design.GridStep;
    added(dataSet);
  }
  if (Choice.DataSourceBox->Checked()) {
    auto* source = make(new TDataSource(Root), "TDataSource");
    SetDesignPosition(source, x, y);
    // Completes the chain from data set through source to grid. Either end may be missing, and the
    // source is then created without that link.
    if (grid) grid->SetDataSource(source);
    if (dataSet) source->SetDataSet(dataSet);
    added(source);
  }
}
