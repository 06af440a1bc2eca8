/*
 * Couples an edit with a label that it creates, owns and places beside itself. Changes of parent,
 * bounds, position or spacing all end in placeLabel(), which works out the label's bounds from the
 * edit's, while visibility is passed on directly. label_ becomes null when the label is removed or
 * the edit's own destruction begins, so code that runs after construction has to test it first. In
 * a design, SetName() also carries a new name over to the label's caption.
 */
#include "platform/gui/labeled_edit.h"

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// EnumTypeInfo gets nothing but these names, so they must stand in the order of the TLabelPosition
// enumerators.
constexpr const char* labelPositionNames[] = {"lpAbove", "lpBelow", "lpLeft", "lpRight"};
}

constinit const TTypeInfo TI_TLabelPosition = EnumTypeInfo("TLabelPosition", labelPositionNames);

VELKO_CLASS_DEFINE(TBoundLabel, TCustomLabel, nullptr)
VELKO_CLASS_DEFINE(TCustomLabeledEdit, TCustomEdit, nullptr)
VELKO_CLASS_DEFINE(TLabeledEdit, TCustomLabeledEdit, nullptr)

VELKO_PUBLISH(TBoundLabel) {
  // clang-format off
  P.List({
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      Caption, Color, DragCursor, DragMode, Font,
      Property("Layout", &TI_TTextLayout, &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Property("ShowAccelChar", &TI_Boolean, &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
          .Default(1),
      Property("WordWrap", &TI_Boolean, &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(0),
      OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove,
      OnMouseUp, OnStartDrag,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomLabeledEdit) {}
// EditLabel has a getter alone, because the edit makes its label itself and offers no way to
// replace it. The defaults lpAbove and 3 equal the member initializers in the header.
VELKO_PUBLISH(TLabeledEdit) {
  using E = TCustomEdit;
  using L = TCustomLabeledEdit;
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &E::Alignment, &E::SetAlignment).Default(taLeftJustify),
      Anchors,
      Field("AutoSelect", &TI_Boolean, &E::AutoSelect).Default(1),
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BorderSpacing,
      Property("BorderStyle", &TI_TBorderStyle, &E::BorderStyle, &E::SetBorderStyle).Default(bsSingle),
      Property("CharCase", &TI_TEditCharCase, &E::CharCase, &E::SetCharCase).Default(ecNormal),
      Color, Constraints, DragCursor, DragMode,
      Property("EchoMode", &TI_TEchoMode, &E::EchoMode, &E::SetEchoMode).Default(emNormal),
      Property("EditLabel", ClassTypeInfo(TBoundLabel::StaticClass()), &L::EditLabel),
      Enabled, Font,
      Property("LabelPosition", &TI_TLabelPosition, &L::LabelPosition, &L::SetLabelPosition).Default(lpAbove),
      Property("LabelSpacing", &TI_LongInt, &L::LabelSpacing, &L::SetLabelSpacing).Default(3),
      Property("MaxLength", &TI_LongInt, &E::MaxLength, &E::SetMaxLength).Default(0),
      ParentColor, ParentFont, ParentShowHint,
      Property("PasswordChar", &TI_Char, &E::PasswordChar, &E::SetPasswordChar).Default(0),
      PopupMenu,
      Property("ReadOnly", &TI_Boolean, &E::ReadOnly, &E::SetReadOnly).Default(0),
      ShowHint, TabOrder, TabStop,
      Property("Text", &TI_TCaption, &E::Text, &E::SetText),
      Property("TextHint", &TI_TTranslateString, &E::TextHint, &E::SetTextHint),
      Visible,
      Event("OnChange", &E::OnChange),
      OnClick, OnDblClick, OnDragDrop, OnDragOver, OnEditingDone, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress,
      OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnStartDrag,
      OnUTF8KeyPress,
  });
  // clang-format on
}

// When this body runs the object is already a TBoundLabel, so the CaptionFollowsName() override
// that returns false is the one in force while the name is set.
TBoundLabel::TBoundLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetName("SubLabel");
  SetSubComponent(true);
}

// label_ gets its value only after the TCustomEdit constructor has finished. Virtual calls made in
// that constructor do not reach the overrides of this class, so they cannot read label_ too early.
TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner), label_(new TBoundLabel(this)) {
  label_->FreeNotification(this);
  label_->SetFocusControl(this);
}

void TCustomLabeledEdit::SetName(const std::string& NewName) {
  // This is decided before the base call, since Name() must still be the old name. Renaming
  // "Edit1" to "CityEdit" changes a label that reads "Edit1", while one that reads "City:" keeps
  // its text. During loading the caption is left alone.
  const bool follow = label_ && ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading) &&
                      label_->Caption() == Name();
  TCustomEdit::SetName(NewName);
  if (follow) label_->SetCaption(NewName);
}

void TCustomLabeledEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == label_) label_ = nullptr;
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition v) {
  labelPosition_ = v;
  placeLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int v) {
  labelSpacing_ = v;
  placeLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* NewParent) {
  TCustomEdit::SetParent(NewParent);
  if (!label_) return;
  // The label is a sibling of the edit, not its child, so both use the parent's coordinates and
  // placeLabel() can take Left() and Top() unchanged.
  label_->SetParent(NewParent);
  label_->SetVisible(Visible());
  placeLabel();
}

void TCustomLabeledEdit::BoundsChanged(bool ClientSizeChanged) {
  TCustomEdit::BoundsChanged(ClientSizeChanged);
  placeLabel();
}

void TCustomLabeledEdit::VisibleChanged() {
  TCustomEdit::VisibleChanged();
  if (label_) label_->SetVisible(Visible());
}

void TCustomLabeledEdit::Loaded() {
  TCustomEdit::Loaded();
  // placeLabel() uses the label's size at the moment of the call, so it runs once more when
  // loading is done and picks up the final sizes.
  placeLabel();
}

// For an edit at (100, 50) of 100 by 24, a label of 60 by 16 and spacing 3, lpAbove gives (100,
// 31), lpBelow (100, 77), lpLeft (37, 54) and lpRight (203, 54). At the sides the label is centred
// on the edit's height, so a taller label starts above the edit's top.
void TCustomLabeledEdit::placeLabel() {
  if (!label_) return;
  const int lw = label_->Width(), lh = label_->Height();
  switch (labelPosition_) {
    case lpAbove: label_->SetBounds(Left(), Top() - lh - labelSpacing_, lw, lh); break;
    case lpBelow: label_->SetBounds(Left(), Top() + Height() + labelSpacing_, lw, lh); break;
    case lpLeft: label_->SetBounds(Left() - lw - labelSpacing_, Top() + (Height() - lh) / 2, lw, lh); break;
    case lpRight: label_->SetBounds(Left() + Width() + labelSpacing_, Top() + (Height() - lh) / 2, lw, lh); break;
  }
}
