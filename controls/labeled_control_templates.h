// The member templates of the labelled controls and the edits with a button,
// with the publishing of their shared properties: each kind is instantiated
// in the source of its classes, so plain edits link without the data-aware ones.
#pragma once

#include <algorithm>
#include <string>
#include <type_traits>

#include "controls/edit_controls.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/gui/win_control.h"

namespace LabeledControlPublishing {
using namespace Published;
// The four label properties every published labelled class shows, in their order.
template <class C>
void publishLabelProperties(TPublisher<C>& P) {
  // clang-format off
  P.List({
      Property("LabelAlignment", &TI_TAlignment, &C::LabelAlignment, &C::SetLabelAlignment).Default(taLeftJustify),
      Property("LabelCaption", &TI_TTranslateString, &C::LabelCaption, &C::SetLabelCaption),
      Property("LabelVisible", &TI_Boolean, &C::LabelVisible, &C::SetLabelVisible).Default(1),
      Property("LabelAncorCompanion", &TI_TAnchorKind, &C::LabelAncorCompanion, &C::SetLabelAncorCompanion)
          .Default(akBottom),
  });
  // clang-format on
}

// The order of the lists is the order in which the properties are published. The caller decides
// through WithShowHint whether ButtonShowHint appears, and it then stands between ButtonLayot and
// CanceledFlat, which is why the list is split in two around it.
template <class C>
void publishEditButtonProperties(TPublisher<C>& P, bool WithShowHint) {
  // clang-format off
  P.List({
      Property("ButtonOnlyWhenFocused", &TI_Boolean, &C::ButtonOnlyWhenFocused, &C::SetButtonOnlyWhenFocused)
          .Default(0),
      Property("ButtonWidth", &TI_LongInt, &C::ButtonWidth, &C::SetButtonWidth),
      Property("ButtonHint", &TI_TTranslateString, &C::ButtonHint, &C::SetButtonHint),
      Property("ButtonSpacing", &TI_LongInt, &C::ButtonSpacing, &C::SetButtonSpacing).Default(4),
      Property("ButtonLayot", &TI_TButtonLayout, &C::ButtonLayot, &C::SetButtonLayot).Default(blGlyphLeft),
  });
  if (WithShowHint)
    P.List({Property("ButtonShowHint", &TI_Boolean, &C::ButtonShowHint, &C::SetButtonShowHint).Default(0)});
  P.List({
      Property("CanceledFlat", &TI_Boolean, &C::CanceledFlat, &C::SetCanceledFlat).Default(0),
      Property("ButtonCaption", &TI_TTranslateString, &C::ButtonCaption, &C::SetButtonCaption),
      Property("Flat", &TI_Boolean, &C::Flat, &C::SetFlat).Default(0),
      Property("ImageList", ClassTypeInfo(TCustomImageList::StaticClass()), &C::ImageList, &C::SetImageList),
      Property("ImageIndex", &TI_LongInt, &C::ImageIndex, &C::SetImageIndex).Default(-1),
      Property("DownImageIndex", &TI_LongInt, &C::DownImageIndex, &C::SetDownImageIndex).Default(-1),
  });
  // clang-format on
  publishLabelProperties(P);
  P.List({Event("OnButtonClick", &C::OnButtonClick)});
}
}  // namespace LabeledControlPublishing

// ---- labelled controls ----

template <class Base>
TLabeledControl<Base>::TLabeledControl(TComponent* AOwner, const char* DefaultLabelCaption)
    : Base(AOwner), label_(new TEmbededLabel(this)) {
  label_->SetAutoSize(true);
  label_->SetCursor(crDefault);
  // Asks for a notice when the label is freed, so that Notification can clear label_.
  label_->FreeNotification(this);
  label_->SetCaption(DefaultLabelCaption);
}

// label_ is cleared before the base starts tearing down, because parent, font or visibility
// changes during destruction still reach the overrides here. With a null label_ they leave the
// label alone.
template <class Base>
void TLabeledControl<Base>::BeforeDestruction() {
  label_ = nullptr;
  Base::BeforeDestruction();
}

template <class Base>
std::string TLabeledControl<Base>::LabelCaption() const {
  return label_ ? label_->Caption() : std::string();
}

template <class Base>
void TLabeledControl<Base>::SetLabelCaption(const std::string& v) {
  if (label_) label_->SetCaption(v);
}

// False means either that the label is hidden or that it no longer exists.
template <class Base>
bool TLabeledControl<Base>::LabelVisible() const {
  return label_ && label_->Visible();
}

template <class Base>
void TLabeledControl<Base>::SetLabelVisible(bool v) {
  if (!label_) return;
  label_->SetVisible(v);
  // DoPositionLabel skips a hidden label, so a side or parent changed in the meantime takes effect
  // only now.
  if (v) DoPositionLabel();
}

// Only akRight forces its own alignment; the other sides return to the stored labelAlignment_. For
// akLeft the tlTop set here is replaced by tlCenter in DoPositionLabel once the label is visible.
template <class Base>
void TLabeledControl<Base>::SetLabelAncorCompanion(TAnchorKind v) {
  if (labelAncorCompanion_ == v) return;
  labelAncorCompanion_ = v;
  if (label_) {
    if (v == akRight) {
      label_->SetAlignment(taRightJustify);
      label_->SetAutoSize(true);
      label_->SetLayout(tlCenter);
    } else {
      label_->SetAlignment(labelAlignment_);
      label_->SetLayout(tlTop);
    }
  }
  DoPositionLabel();
}

template <class Base>
void TLabeledControl<Base>::SetLabelAlignment(TAlignment v) {
  if (labelAlignment_ == v) return;
  // The value is stored even when it is not applied at once, so moving the label from the side to
  // the top or bottom later picks it up in SetLabelAncorCompanion.
  labelAlignment_ = v;
  // A label beside the control keeps the alignment its side gave it.
  if (label_ && labelAncorCompanion_ != akLeft && labelAncorCompanion_ != akRight) label_->SetAlignment(v);
}

template <class Base>
void TLabeledControl<Base>::DoPositionLabel() {
  if (!label_ || !label_->Visible()) return;
  // The label is a sibling of the control, not its child, so it has to be under the same parent
  // before it can be anchored to it.
  label_->SetParent(this->Parent());
  int spacing;
  if (labelAncorCompanion_ == akLeft || labelAncorCompanion_ == akRight) {
    label_->SetLayout(tlCenter);
    spacing = 4;
  } else {
    label_->SetLayout(tlTop);
    // The gap is 4 for a label at the left or right, 2 for akBottom and 0 for akTop.
    spacing = labelAncorCompanion_ == akBottom ? 2 : 0;
  }
  label_->AnchorToCompanion(labelAncorCompanion_, spacing, this, true);
}

template <class Base>
void TLabeledControl<Base>::SetParent(TWinControl* NewParent) {
  Base::SetParent(NewParent);
  if (label_) DoPositionLabel();
}

template <class Base>
void TLabeledControl<Base>::Loaded() {
  Base::Loaded();
  // While a form is being read, parent and properties arrive one after another; this places the
  // label with the final values.
  DoPositionLabel();
}

template <class Base>
void TLabeledControl<Base>::BiDiModeChanged() {
  Base::BiDiModeChanged();
  DoPositionLabel();
}

template <class Base>
void TLabeledControl<Base>::VisibleChanged() {
  Base::VisibleChanged();
  // As a sibling the label would stay on screen when the control is hidden, so the visibility is
  // passed on by hand.
  if (label_) label_->SetVisible(this->Visible());
}

template <class Base>
void TLabeledControl<Base>::FontChanged() {
  Base::FontChanged();
  if (label_) label_->Font()->Assign(this->Font());
}

template <class Base>
void TLabeledControl<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  // Once the label is freed by someone else the control goes on without it; the other methods test
  // label_ for null.
  if (Operation == opRemove && AComponent == label_) label_ = nullptr;
}

template <class Base>
void TLabeledControl<Base>::KeyDown(Word& Key, TShiftState Shift) {
  // The test is made at compile time because DataLink() and Field() are used only for bases
  // derived from TFieldBinding; for the others this block is left out.
  if constexpr (std::is_base_of_v<TFieldBinding, Base>) {
    // Ctrl+Delete empties the field. The shift state must be Ctrl alone, so Ctrl+Shift+Delete goes
    // on to the base.
    if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) {
      TFieldDataLink* link = this->DataLink();
      if (!link->CanModify()) return;
      // The key is marked as used only after the link has agreed to a change, and the base handler
      // is not called, so the edit does not also delete text.
      Key = 0;
      TField* field = this->Field();
      TDataSet* dataSet = field->DataSet();
      // A record that is only being browsed must be put into edit mode before a field can be
      // cleared; in insert or edit mode it already accepts changes.
      if (dataSet->State() == dsBrowse) dataSet->Edit();
      // A lookup field shows what its key fields choose: clearing it clears
      // them, and the control, told only of its own field, shows the result.
      if (field->Lookup()) {
        for (TField* key : dataSet->GetFieldList(field->KeyFields())) key->Clear();
        link->Reset();
      } else {
        field->Clear();
      }
      return;
    }
  }
  Base::KeyDown(Key, Shift);
}

// ---- edits with a button ----

template <class Base>
TButtonEdit<Base>::TButtonEdit(TComponent* AOwner) : Base(AOwner), button_(new TEmbededButton(this)) {
  // The button starts as a square as high as the edit.
  button_->SetBounds(0, 0, this->Height(), this->Height());
  button_->FreeNotification(this);
  updateButtonVisible();
  button_->OnClick = TNotifyEvent::Of<&TButtonEdit::DoButtonClick>(this);
  button_->SetCursor(crDefault);
}

// As with the label, a null button_ makes the callbacks that arrive during destruction harmless to
// the button.
template <class Base>
void TButtonEdit<Base>::BeforeDestruction() {
  button_ = nullptr;
  Base::BeforeDestruction();
}

template <class Base>
void TButtonEdit<Base>::SetButtonOnlyWhenFocused(bool v) {
  buttonOnlyWhenFocused_ = v;
  updateButtonVisible();
}

template <class Base>
void TButtonEdit<Base>::SetButtonWidth(int v) {
  // The button is never made narrower than the edit is high: at height 21 a width of 10 becomes
  // 21, while 30 stays 30.
  if (button_) button_->SetWidth(std::max(v, this->Height()));
}

template <class Base>
void TButtonEdit<Base>::SetButtonHint(const std::string& v) {
  if (button_) button_->SetHint(v);
}

template <class Base>
void TButtonEdit<Base>::SetButtonCaption(const std::string& v) {
  if (button_) button_->SetCaption(v);
}

template <class Base>
void TButtonEdit<Base>::SetButtonLayot(TButtonLayout v) {
  if (button_) button_->SetLayout(v);
}

template <class Base>
void TButtonEdit<Base>::SetButtonSpacing(int v) {
  if (button_) button_->SetSpacing(v);
}

template <class Base>
void TButtonEdit<Base>::SetButtonShowHint(bool v) {
  if (button_) button_->SetShowHint(v);
}

template <class Base>
void TButtonEdit<Base>::SetFlat(bool v) {
  if (button_) button_->SetFlat(v);
}

template <class Base>
void TButtonEdit<Base>::SetImageList(TCustomImageList* v) {
  if (button_) button_->SetImageList(v);
}

template <class Base>
void TButtonEdit<Base>::SetImageIndex(int v) {
  if (button_) button_->SetImageIndex(v);
}

template <class Base>
void TButtonEdit<Base>::SetDownImageIndex(int v) {
  if (button_) button_->SetDownImageIndex(v);
}

template <class Base>
void TButtonEdit<Base>::Assign(TPersistent* Source) {
  Base::Assign(Source);
  // Only the image list and the image index are taken over, and only from an edit built on the
  // same Base; from another source the base copy is all that happens.
  auto* other = dynamic_cast<TButtonEdit*>(Source);
  if (!other || !other->button_ || !button_) return;
  button_->SetImageList(other->button_->ImageList());
  button_->SetImageIndex(other->button_->GetImageIndex());
}

// In the form designer the button is always shown so that it can be seen there. At run time it
// needs a visible edit and, with buttonOnlyWhenFocused_, the focus as well, so each change of
// focus or visibility has to call updateButtonVisible.
template <class Base>
bool TButtonEdit<Base>::CalcButtonVisible() {
  if (this->ComponentState().Contains(csDesigning)) return true;
  return this->Visible() && (this->Focused() || !buttonOnlyWhenFocused_);
}

template <class Base>
void TButtonEdit<Base>::updateButtonVisible() {
  if (button_) button_->SetVisible(CalcButtonVisible());
}

template <class Base>
void TButtonEdit<Base>::DoPositionButton() {
  if (!button_) return;
  button_->SetParent(this->Parent());
  // The anchored side depends on the reading direction, which is why BiDiModeChanged comes back
  // here.
  button_->AnchorToCompanion(this->BiDiMode == bdLeftToRight ? akLeft : akRight, 0, this, true);
}

template <class Base>
void TButtonEdit<Base>::DoButtonClick(TObject* /*Sender*/) {
  // The edit takes the focus first, so the handler runs with the edit active; it receives the edit
  // as sender, not the button.
  if (!this->Focused() && this->CanFocus()) this->SetFocus();
  OnButtonClick(this);
}

template <class Base>
void TButtonEdit<Base>::SetParent(TWinControl* NewParent) {
  Base::SetParent(NewParent);
  if (!button_) return;
  DoPositionButton();
  updateButtonVisible();
}

template <class Base>
void TButtonEdit<Base>::KeyDown(Word& Key, TShiftState Shift) {
  // Ctrl+Enter works as a click, also with further shift keys held. Without a handler for the
  // click the key goes to the base as usual.
  if (Key == VK_RETURN && Shift.Contains(ssCtrl) && OnButtonClick.Assigned() && button_) {
    button_->Click();
    return;
  }
  Base::KeyDown(Key, Shift);
}

template <class Base>
void TButtonEdit<Base>::DoEnter() {
  Base::DoEnter();
  // With canceledFlat_ a flat button becomes raised while the edit has the focus. The earlier
  // state is remembered here and put back in DoExit, so Flat() reads false in between.
  if (canceledFlat_) {
    flatBeforeFocus_ = Flat();
    if (flatBeforeFocus_) SetFlat(false);
  }
  updateButtonVisible();
}

template <class Base>
void TButtonEdit<Base>::DoExit() {
  Base::DoExit();
  // Restores what DoEnter stored: a button that was not flat before stays that way.
  if (canceledFlat_) SetFlat(flatBeforeFocus_);
  updateButtonVisible();
}

template <class Base>
void TButtonEdit<Base>::Loaded() {
  Base::Loaded();
  updateButtonVisible();
  DoPositionButton();
}

template <class Base>
void TButtonEdit<Base>::BiDiModeChanged() {
  Base::BiDiModeChanged();
  DoPositionButton();
}

template <class Base>
void TButtonEdit<Base>::VisibleChanged() {
  Base::VisibleChanged();
  updateButtonVisible();
}

template <class Base>
void TButtonEdit<Base>::EnabledChanged() {
  Base::EnabledChanged();
  // The button is not a child of the edit, so its enabled state has to be carried over explicitly.
  if (button_) button_->SetEnabled(this->Enabled());
}

template <class Base>
void TButtonEdit<Base>::FontChanged() {
  Base::FontChanged();
  if (button_) button_->Font()->Assign(this->Font());
}

template <class Base>
void TButtonEdit<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == button_) button_ = nullptr;
}
