/*
 * Builds a row of ten buttons and keeps them in step with a dataset. The constructor makes the
 * buttons and points the link's callbacks at updateButtons, which works out from the dataset's
 * state which of them can be used. A click goes through buttonClicked to BtnClick, which raises
 * BeforeAction, calls the dataset and raises OnClick. The name, caption, hint and enabled tables
 * are all read by TDBNavButtonType position, so a change of that enumeration must be made in each
 * of them.
 */
#include "platform/dbctrls/db_navigator.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/dialogs.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr const char* buttonTypeNames[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                           "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
constexpr TTypeInfo buttonTypeParam{tkEnumeration, "TDBNavButtonType"};
constexpr TParamInfo clickParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                      {0, "Button", "TDBNavButtonType", &buttonTypeParam}};
// What each button shows: the navigator draws no glyphs of its own.
constexpr const char* buttonCaptions[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb"};
constexpr const char* buttonHints[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                       "Delete", "Edit",  "Post", "Cancel", "Refresh"};
}  // namespace

constinit const TTypeInfo TI_TDBNavButtonType = EnumTypeInfo("TDBNavButtonType", buttonTypeNames);
constinit const TTypeInfo TI_TDBNavButtonSet = SetTypeInfo("TDBNavButtonSet", &TI_TDBNavButtonType);
constinit const TTypeInfo TI_TDBNavClickEvent = MethodTypeInfo("TDBNavClickEvent", mkProcedure, clickParams);

const TDBNavButtonSet TDBNavigator::AllButtons{nbFirst,  nbPrior, nbNext, nbLast,   nbInsert,
                                               nbDelete, nbEdit,  nbPost, nbCancel, nbRefresh};

VELKO_CLASS_DEFINE(TDBNavButton, TSpeedButton, nullptr)
VELKO_CLASS_DEFINE(TDBNavigator, TCustomPanel, nullptr)

VELKO_PUBLISH(TDBNavButton) {}
// The defaults given here match the values a new navigator starts with: ConfirmDelete true, Flat
// false and all buttons visible. Keep the two in step.
VELKO_PUBLISH(TDBNavigator) {
  using N = TDBNavigator;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color,
      Field("ConfirmDelete", &TI_Boolean, &N::ConfirmDelete).Default(1),
      Constraints,
      Property("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &N::DataSource, &N::SetDataSource),
      Enabled,
      Property("Flat", &TI_Boolean, &N::Flat, &N::SetFlat).Default(0),
      ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
      Property("VisibleButtons", &TI_TDBNavButtonSet, &N::VisibleButtons, &N::SetVisibleButtons)
          .Default(N::AllButtons.Bits),
      Event("BeforeAction", &N::BeforeAction),
      Event("OnClick", &N::OnClick),
      OnResize,
  });
  // clang-format on
}

TDBNavButton::TDBNavButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner), dataLink_(std::make_unique<TFieldDataLink>(this)), visibleButtons_(AllButtons) {
  SetBevelOuter(bvNone);
  for (int i = nbFirst; i <= nbRefresh; ++i) {
    // The navigator owns the button as its component; buttons_ only points to it.
    auto* button = new TDBNavButton(this);
    button->Index = TDBNavButtonType(i);
    button->SetCaption(buttonCaptions[i]);
    button->SetHint(buttonHints[i]);
    button->OnClick = TNotifyEvent::Of<&TDBNavigator::buttonClicked>(this);
    button->SetParent(this);
    buttons_[std::size_t(i)] = button;
  }
  dataLink_->OnDataChange = [this] { updateButtons(); };
  dataLink_->OnEditingChange = [this] { updateButtons(); };
  // Comes after the loop because the change of bounds lays out the buttons, which must all exist
  // by then.
  SetBounds(0, 0, 241, 25);
  updateButtons();
}

// The link goes first, while the buttons still exist, so no later notice can reach updateButtons
// during the rest of the destruction.
TDBNavigator::~TDBNavigator() { dataLink_.reset(); }

void TDBNavigator::SetVisibleButtons(TDBNavButtonSet Value) {
  visibleButtons_ = Value;
  // Hidden buttons stay in buttons_ and are still enabled and disabled with the rest; only the
  // layout leaves them out.
  for (TDBNavButton* button : buttons_) button->SetVisible(Value.Contains(button->Index));
  layoutButtons();
}

void TDBNavigator::SetFlat(bool Value) {
  flat_ = Value;
  for (TDBNavButton* button : buttons_) button->SetFlat(Value);
}

void TDBNavigator::BoundsChanged(bool ClientSizeChanged) {
  TCustomPanel::BoundsChanged(ClientSizeChanged);
  layoutButtons();
}

// The visible buttons share the width; the pixels left over widen the first ones.
void TDBNavigator::layoutButtons() {
  int count = 0;
  for (TDBNavButton* button : buttons_) count += visibleButtons_.Contains(button->Index) ? 1 : 0;
  // With no visible button the division below would have a zero divisor.
  if (count == 0 || !buttons_[0]) return;
  // With a client width of 241 and ten visible buttons, width is 24 and extra is 1: the first
  // button gets 25 pixels, the other nine 24, and the row ends exactly at 241.
  const int width = ClientWidth() / count, extra = ClientWidth() % count;
  int left = 0, placed = 0;
  for (TDBNavButton* button : buttons_) {
    if (!visibleButtons_.Contains(button->Index)) continue;
    const int w = width + (placed++ < extra ? 1 : 0);
    button->SetBounds(left, 0, w, ClientHeight());
    left += w;
  }
}

void TDBNavigator::updateButtons() {
  // The last button made stands for them all: until the constructor has filled the array, notices
  // are ignored.
  if (!buttons_[nbRefresh]) return;
  TDataSet* dataSet = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
  // Without an open dataset, or with the navigator disabled, active is false and every entry of
  // the table below comes out false.
  const bool active = dataSet != nullptr && Enabled();
  const bool editing = active && dataLink_->Editing();
  const bool canModify = active && dataSet->CanModify() && !dataLink_->ReadOnly();
  const bool empty = active && dataSet->IsEmpty();
  const bool atStart = !active || dataLink_->Bof(), atEnd = !active || dataLink_->Eof();
  // In enumeration order. On the first of several records of a modifiable dataset that is not
  // being edited, First, Prior, Post and Cancel are off and the other six are on. An empty dataset
  // turns Delete off but leaves Insert and Edit on.
  const bool enabled[] = {
      !atStart, !atStart,          !atEnd, !atEnd, canModify, canModify && !empty, canModify && !editing, editing,
      editing,  active && !editing};
  for (int i = nbFirst; i <= nbRefresh; ++i) buttons_[std::size_t(i)]->SetEnabled(enabled[i]);
}

void TDBNavigator::buttonClicked(TObject* Sender) {
  if (auto* button = dynamic_cast<TDBNavButton*>(Sender)) BtnClick(button->Index);
}

void TDBNavigator::BtnClick(TDBNavButtonType Index) {
  TDataSet* dataSet = dataLink_->Active() ? dataLink_->DataSet() : nullptr;
  // Without an open dataset neither BeforeAction nor an action runs, but OnClick below still does.
  // Whether the button is enabled is not checked here, so a call from the program reaches the
  // dataset even when a click could not.
  if (dataSet) {
    // An exception from the handler leaves the method, so it skips OnClick as well as the action.
    BeforeAction(this, Index);
    switch (Index) {
      case nbFirst: dataSet->First(); break;
      case nbPrior: dataSet->Prior(); break;
      case nbNext: dataSet->Next(); break;
      case nbLast: dataSet->Last(); break;
      case nbInsert: dataSet->Insert(); break;
      case nbDelete:
        // With ConfirmDelete off no dialog opens. Any answer but OK keeps the record, and OnClick
        // follows all the same.
        if (!ConfirmDelete || MessageDlg("Delete record?", mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) == mrOk)
          dataSet->Delete();
        break;
      case nbEdit: dataSet->Edit(); break;
      case nbPost: dataSet->Post(); break;
      case nbCancel: dataSet->Cancel(); break;
      case nbRefresh: dataSet->Refresh(); break;
    }
  }
  OnClick(this, Index);
}
