/*
 * A modal dialog that asks for an application's path and name and refuses to close with OK while
 * either is unusable. The caller fills it with SetEntry, shows it, and reads the two texts back
 * afterwards. OK and Cancel only set the modal result; the checking happens in the close query,
 * which asks entryProblem for the first fault and the field to correct. The texts are checked
 * trimmed but returned as typed, so the caller trims them.
 */
#include "manager/entry_dialog.h"

#include "controls/edit_controls.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/keys.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/string_utils.h"

VELKO_CLASS_DEFINE(TManEditForm, TForm, nullptr)

TManEditForm* ManEditForm = nullptr;

TManEditForm::TManEditForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ManEditForm");
  SetCaption("Приложение");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 420, 170);
  buildControls();
  OkButton = new TButton(this);
  OkButton->SetName("OkButton");
  OkButton->SetParent(this);
  OkButton->SetBounds(228, 130, 88, 27);
  OkButton->SetCaption("ОК");
  OkButton->SetDefault(true);
  OkButton->ModalResult = mrOk;
  CancelButton = new TButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetParent(this);
  CancelButton->SetBounds(324, 130, 88, 27);
  CancelButton->SetCaption("Отмена");
  CancelButton->SetCancel(true);
  CancelButton->ModalResult = mrCancel;
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->DefaultExt = ".lm9";
  OpenDialog1->Filter = "Приложения Велко-паскаль|*.lm9|Приложеня с шифрованием|*.sm9";
  OnCloseQuery = TCloseQueryEvent::Of<&TManEditForm::FormCloseQuery>(this);
  ManEditForm = this;
}

TManEditForm::~TManEditForm() {
  // Another dialog may have taken the global over since; only the instance it still points to
  // clears it.
  if (ManEditForm == this) ManEditForm = nullptr;
}

void TManEditForm::buildControls() {
  xEditButton1 = new TxEditButton(this);
  xEditButton1->SetName("xEditButton1");
  xEditButton1->SetParent(this);
  // The button goes beside the edit, to its right: together they are as wide
  // as the name's edit below.
  xEditButton1->SetBounds(8, 24, 404 - 110, 23);
  xEditButton1->SetLabelCaption("Путь к приложению");
  xEditButton1->SetButtonCaption("Выбрать");
  xEditButton1->SetButtonWidth(110);
  xEditButton1->OnButtonClick = TNotifyEvent::Of<&TManEditForm::xEditButton1ButtonClick>(this);
  xEditButton1->OnKeyDown = TKeyEvent::Of<&TManEditForm::EditKeyDown>(this);
  xLabeledEdit1 = new TxLabeledEdit(this);
  xLabeledEdit1->SetName("xLabeledEdit1");
  xLabeledEdit1->SetParent(this);
  xLabeledEdit1->SetBounds(8, 80, 404, 23);
  xLabeledEdit1->SetLabelCaption("Наименование");
  xLabeledEdit1->OnEnter = TNotifyEvent::Of<&TManEditForm::xLabeledEdit1Enter>(this);
  xLabeledEdit1->OnKeyDown = TKeyEvent::Of<&TManEditForm::EditKeyDown>(this);
}

void TManEditForm::SetEntry(const std::string& Name, const std::string& Path) {
  xLabeledEdit1->SetText(Name);
  xEditButton1->SetText(Path);
}

std::string TManEditForm::EntryName() const { return xLabeledEdit1->Text(); }

std::string TManEditForm::EntryPath() const { return xEditButton1->Text(); }

void TManEditForm::xEditButton1ButtonClick(TObject*) {
  if (OpenDialog1->Execute()) xEditButton1->SetText(OpenDialog1->FileName);
}

void TManEditForm::xLabeledEdit1Enter(TObject*) {
  // Entering an empty name field suggests the file name without its extension: "/apps/stock.lm9"
  // gives "stock". A name already typed is kept.
  if (xLabeledEdit1->Text().empty() && !xEditButton1->Text().empty())
    xLabeledEdit1->SetText(ChangeFileExt(ExtractFileName(xEditButton1->Text()), ""));
}

void TManEditForm::EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN || !Shift.Empty()) return;
  // Return is used up here to move on to the next control; zeroing Key marks it as handled.
  Key = 0;
  SelectNext(dynamic_cast<TWinControl*>(Sender), true, true);
}

std::string TManEditForm::entryProblem(TWinControl*& Field) {
  std::string name = Trim(EntryName());
  // Field is set ahead of each check, so at every return with a message it names the control at
  // fault. It means nothing when the result is empty.
  Field = xEditButton1;
  if (Trim(EntryPath()).empty()) return "Не указан путь к приложению";
  Field = xLabeledEdit1;
  if (name.empty()) return "Не указано наименование";
  // The list file keeps name and path apart by the first "=".
  if (name.find('=') != std::string::npos) return "Наименование не может содержать знак \"=\"";
  // Calling an empty std::function would throw, so without NameTaken the test is left out.
  if (IsNew && NameTaken && NameTaken(name)) return "Такое наименование уже есть";
  return {};
}

void TManEditForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Cancelling must work with unfinished fields, so only OK is checked.
  if (ModalResult() != mrOk) return;
  TWinControl* field = nullptr;
  std::string problem = entryProblem(field);
  if (problem.empty()) return;
  CanClose = false;
  ShowMessage(problem);
  if (field->CanFocus()) field->SetFocus();
}
