/*
 * Builds edits with a button at the side and the dialogs that the button opens. The container
 * keeps no text of its own: reading and writing go to the inner edit, whose changes come back out
 * as the container's OnChange. A click arrives at the virtual ButtonClick, where the base runs
 * OnButtonClick and the dialog kinds then fill a dialog from their properties, run it and put an
 * accepted answer into the text. File name, folder, date and number are thus different readings of
 * the same text.
 */
#include "platform/gui/edit_buttons.h"

#include <cmath>

#include "platform/classes/publish.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/control_publish.h"
#include "platform/rtl/float_text.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// EnumTypeInfo receives names without values, so the order must match the enum in the header:
// "dkSave" is second because dkSave is 1.
constexpr const char* dialogKindNames[] = {"dkOpen", "dkSave", "dkPictureOpen", "dkPictureSave"};
constexpr const char* dateOrderNames[] = {"doNone", "doMDY", "doDMY", "doYMd"};

// What every edit with a button publishes around its own properties.
TPropertyEntry textProperty() {
  // Added by the kinds that show plain text under that name. The file, folder and number kinds
  // publish the same text through FileName, Directory or AsFloat instead.
  return Property("Text", &TI_TCaption, &TCustomEditButton::Text, &TCustomEditButton::SetText);
}
}  // namespace

// With constinit the compiler rejects an initialiser that would have to run at program start, so
// the type information is ready before other static objects are built.
constinit const TTypeInfo TI_TDialogKind = EnumTypeInfo("TDialogKind", dialogKindNames);
constinit const TTypeInfo TI_TDateOrder = EnumTypeInfo("TDateOrder", dateOrderNames);

VELKO_CLASS_DEFINE(TCustomEditButton, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TEditButton, TCustomEditButton, nullptr)
VELKO_CLASS_DEFINE(TFileNameEdit, TCustomEditButton, nullptr)
VELKO_CLASS_DEFINE(TDirectoryEdit, TCustomEditButton, nullptr)
VELKO_CLASS_DEFINE(TDateEdit, TCustomEditButton, nullptr)
VELKO_CLASS_DEFINE(TCalcEdit, TCustomEditButton, nullptr)

namespace {
// The entries all four kinds share, in their order.
void publishEditButton(TPublishedInfo& Info) {
  using B = TCustomEditButton;
  // clang-format off
  const std::initializer_list<TPublishEntry> entries{
      Align, Anchors, BorderSpacing,
      Property("ButtonHint", &TI_TTranslateString, &B::ButtonHint, &B::SetButtonHint),
      Property("ButtonWidth", &TI_LongInt, &B::ButtonWidth, &B::SetButtonWidth).Default(23),
      Color, Constraints, Enabled, Font, ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ReadOnly", &TI_Boolean, &B::ReadOnly, &B::SetReadOnly).Default(0),
      ShowHint, TabOrder, TabStop, Visible,
      Event("OnButtonClick", &B::OnButtonClick),
      Event("OnChange", &B::OnChange),
      OnClick, OnDblClick, OnEditingDone, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove,
      OnMouseUp, OnUTF8KeyPress,
  };
  // clang-format on
  for (const TPublishEntry& e : entries) e(Info);
}
// Wraps the shared function as one entry, so each kind can place the whole group at the head of
// its own list.
const TSharedPublishEntry EditButtonShared{&publishEditButton};
}  // namespace

VELKO_PUBLISH(TCustomEditButton) {}
VELKO_PUBLISH(TEditButton) { P.List({EditButtonShared, textProperty()}); }
// The dialog settings are plain fields because they are read when the button is clicked, so a
// change needs no further action.
VELKO_PUBLISH(TFileNameEdit) {
  using F = TFileNameEdit;
  // clang-format off
  P.List({
      EditButtonShared,
      Field("DefaultExt", &TI_AnsiString, &F::DefaultExt),
      Field("DialogKind", &TI_TDialogKind, &F::DialogKind).Default(dkOpen),
      Field("DialogTitle", &TI_AnsiString, &F::DialogTitle),
      Property("FileName", &TI_TFileName, &F::FileName, &F::SetFileName),
      Field("Filter", &TI_AnsiString, &F::Filter),
      Field("FilterIndex", &TI_LongInt, &F::FilterIndex).Default(0),
      Field("InitialDir", &TI_AnsiString, &F::InitialDir),
      Event("OnAcceptFileName", &F::OnAcceptFileName),
  });
  // clang-format on
}
VELKO_PUBLISH(TDirectoryEdit) {
  using D = TDirectoryEdit;
  // clang-format off
  P.List({
      EditButtonShared,
      Field("DialogTitle", &TI_AnsiString, &D::DialogTitle),
      Property("Directory", &TI_AnsiString, &D::Directory, &D::SetDirectory),
      Field("RootDir", &TI_AnsiString, &D::RootDir),
  });
  // clang-format on
}
VELKO_PUBLISH(TDateEdit) {
  using D = TDateEdit;
  // clang-format off
  P.List({
      EditButtonShared,
      Field("DateOrder", &TI_TDateOrder, &D::DateOrder).Default(doNone),
      Field("DialogTitle", &TI_AnsiString, &D::DialogTitle),
      textProperty(),
  });
  // clang-format on
}
// The value is stored as a number, so text that is not a number is published as 0.
VELKO_PUBLISH(TCalcEdit) {
  using C = TCalcEdit;
  // clang-format off
  P.List({
      EditButtonShared,
      Property("AsFloat", &TI_Double, &C::AsFloat, &C::SetAsFloat),
      Field("DialogTitle", &TI_AnsiString, &C::DialogTitle),
  });
  // clang-format on
}

TCustomEditButton::TCustomEditButton(TComponent* AOwner)
    : TCustomControl(AOwner), edit_(new TEdit(this)), button_(new TSpeedButton(this)) {
  SetBounds(0, 0, 103, 23);
  SetTabStop(true);
  // Marks the parts as belonging to the container rather than as components placed separately.
  for (TComponent* part : std::initializer_list<TComponent*>{edit_, button_}) part->SetSubComponent(true);
  button_->SetParent(this);
  button_->SetWidth(23);
  button_->SetAlign(alRight);
  button_->SetCaption("...");
  button_->OnClick = TNotifyEvent::Of<&TCustomEditButton::buttonClicked>(this);
  edit_->SetParent(this);
  // The edit fills what the button leaves: 103 wide less 23 for the button is 80. A wider button
  // therefore narrows the edit, not the container.
  edit_->SetAlign(alClient);
  edit_->OnChange = TNotifyEvent::Of<&TCustomEditButton::editChanged>(this);
}

std::string TCustomEditButton::GetText() const { return edit_->Text(); }
void TCustomEditButton::SetText(const std::string& v) { edit_->SetText(v); }
void TCustomEditButton::SetButtonWidth(int v) { button_->SetWidth(v); }
void TCustomEditButton::buttonClicked(TObject*) { ButtonClick(); }
// Handlers get the container as sender, not the inner edit they may know nothing about.
void TCustomEditButton::editChanged(TObject*) { OnChange(this); }
void TCustomEditButton::ButtonClick() { OnButtonClick(this); }

TFileNameEdit::TFileNameEdit(TComponent* AOwner) : TCustomEditButton(AOwner) {}

// The dialog the kind names, starting at the current file.
void TFileNameEdit::ButtonClick() {
  // The base comes first, so an OnButtonClick handler can still adjust the title, filter or folder
  // before they are copied to the dialog.
  TCustomEditButton::ButtonClick();
  std::unique_ptr<TOpenDialog> dialog;
  switch (DialogKind) {
    case dkOpen: dialog = std::make_unique<TOpenDialog>(nullptr); break;
    case dkSave: dialog = std::make_unique<TSaveDialog>(nullptr); break;
    case dkPictureOpen: dialog = std::make_unique<TOpenPictureDialog>(nullptr); break;
    case dkPictureSave: dialog = std::make_unique<TSavePictureDialog>(nullptr); break;
  }
  dialog->Title = DialogTitle;
  dialog->FileName = FileName();
  dialog->Filter = Filter;
  dialog->FilterIndex = FilterIndex;
  dialog->InitialDir = InitialDir;
  dialog->DefaultExt = DefaultExt;
  // Other code can run while the dialog is open and may free this control. The token is checked
  // before any member is touched again.
  std::weak_ptr<bool> alive = AliveToken();
  if (!dialog->Execute() || alive.expired()) return;
  // The name is stored before the event, so an OnAcceptFileName handler already reads the new one.
  // A cancelled dialog changes nothing and runs no event.
  SetFileName(dialog->FileName);
  OnAcceptFileName(this);
}

TDirectoryEdit::TDirectoryEdit(TComponent* AOwner) : TCustomEditButton(AOwner) {}

void TDirectoryEdit::ButtonClick() {
  TCustomEditButton::ButtonClick();
  TSelectDirectoryDialog dialog(nullptr);
  dialog.Title = DialogTitle;
  dialog.FileName = Directory();
  // RootDir is just the fallback for an empty edit: with RootDir "/data" and Directory "/tmp" the
  // dialog starts in "/tmp".
  dialog.InitialDir = Directory().empty() ? RootDir : Directory();
  std::weak_ptr<bool> alive = AliveToken();
  if (dialog.Execute() && !alive.expired()) SetDirectory(dialog.FileName);
}

TDateEdit::TDateEdit(TComponent* AOwner) : TCustomEditButton(AOwner) {}

TDateTime TDateEdit::Date() const {
  TDateTime d = 0;
  // A failed conversion gives 0, which here stands for no date, so empty text and unreadable text
  // look the same to callers.
  return TryStrToDate(Text(), d) ? d : 0;
}

// The whole part of a TDateTime is the day and the fraction the time, so 45000.75 is shown as the
// date of 45000. Zero empties the text, matching what Date returns for it.
void TDateEdit::SetDate(TDateTime v) { SetText(v == 0 ? std::string() : DateToStr(std::floor(v))); }

void TDateEdit::ButtonClick() {
  TCustomEditButton::ButtonClick();
  TCalendarDialog dialog(nullptr);
  dialog.Title = DialogTitle;
  // Without a readable date the calendar opens at today, with the time of day cut off.
  dialog.Date = Date() == 0 ? std::floor(Now()) : Date();
  std::weak_ptr<bool> alive = AliveToken();
  if (dialog.Execute() && !alive.expired()) SetDate(dialog.Date);
}

TCalcEdit::TCalcEdit(TComponent* AOwner) : TCustomEditButton(AOwner) {}

double TCalcEdit::AsFloat() const {
  double v = 0;
  // Text that is no number reads as 0, so a caller who must tell it from a real zero has to look
  // at Text.
  return TryStrToFloat(Text(), v) ? v : 0;
}

// Unlike SetDate, zero is written out as "0" and does not empty the edit.
void TCalcEdit::SetAsFloat(double v) { SetText(FloatToStr(v)); }

void TCalcEdit::ButtonClick() {
  TCustomEditButton::ButtonClick();
  TCalculatorDialog dialog(nullptr);
  dialog.Title = DialogTitle;
  dialog.Value = AsFloat();
  std::weak_ptr<bool> alive = AliveToken();
  // Accepting rewrites the text in the form FloatToStr gives, so "1.50" may come back as "1.5";
  // cancelling leaves it exactly as typed.
  if (dialog.Execute() && !alive.expired()) SetAsFloat(dialog.Value);
}
