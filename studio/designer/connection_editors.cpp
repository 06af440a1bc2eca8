/*
 * Edits Firebird connection components through modal dialogs. Each form's constructor copies the
 * component's values into controls, and its Apply copies them back; editModally calls Apply only
 * after OK, so a cancelled dialog changes nothing. The database and service forms share
 * TLoginParamsPanel, which splits a parameter list into login fields and a memo for the rest. The
 * transaction form treats its memo as the real value and the radio group as a way to fill it.
 */
#include "studio/designer/connection_editors.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/classes/string_list.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/server_services.h"
#include "platform/gui/check_box.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/memo.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "studio/designer/editor_dialog_parts.h"

VELKO_CLASS_DEFINE(TIBDatabaseEditForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TIBTransactionEditForm, TForm, nullptr)
VELKO_CLASS_DEFINE(TIBServiceEditForm, TForm, nullptr)

namespace {

// The parameter behind each edit of the login panel.
constexpr std::array<const char*, 4> loginParamNames = {"user_name", "password", "sql_role_name", "lc_ctype"};

std::string lowered(std::string Text) {
  // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
  for (char& c : Text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return Text;
}

TCheckBox* addCheckBox(TForm* Dialog, const std::string& Caption, int Top) {
  auto* box = new TCheckBox(Dialog);
  box->SetParent(Dialog);
  box->SetBounds(120, Top, 200, 20);
  box->SetCaption(Caption);
  return box;
}

// Lines of Text joined by "\n", compared without regard to case or surrounding blanks.
std::string normalized(TStrings* Lines) {
  std::string text;
  for (int i = 0; i < Lines->Count(); ++i) {
    std::string line = lowered(Lines->Get(i));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    // The break goes before each line but the first, so the result has none at its end, just like
    // the Params texts in TransactionKinds. The lines "Concurrency", an empty one and "nowait "
    // give "concurrency\nnowait".
    if (!line.empty()) text += (text.empty() ? "" : "\n") + line;
  }
  return text;
}

}  // namespace

// ---- TLoginParamsPanel ------------------------------------------------------------

TLoginParamsPanel::TLoginParamsPanel(TForm* Dialog, int Top)
    : UserName(AddCaptionedEdit(Dialog, "User Name", Top)),
      Password(AddCaptionedEdit(Dialog, "Password", Top + 30)),
      Role(AddCaptionedEdit(Dialog, "SQL Role", Top + 60)),
      CharacterSet(new TComboBox(Dialog)),
      OtherParams(new TMemo(Dialog)) {
  Password->SetPasswordChar('*');
  AddRowCaption(Dialog, "Character Set", Top + 90);
  CharacterSet->SetParent(Dialog);
  CharacterSet->SetBounds(120, Top + 90, 260, 23);
  CharacterSet->Items()->SetText("NONE\nUTF8\nWIN1251\nWIN1252\nKOI8R\nISO8859_1\nDOS866\nOCTETS\n");
  AddRowCaption(Dialog, "Settings", Top + 120);
  OtherParams->SetParent(Dialog);
  OtherParams->SetBounds(120, Top + 120, 260, 80);
}

void TLoginParamsPanel::Load(TStrings* Params) {
  // Must keep the order of loginParamNames, because Load and Store pair edit and name by index.
  TWinControl* const edits[] = {UserName, Password, Role, CharacterSet};
  // Cleared first, so a parameter missing from the list shows as empty and not as the text of an
  // earlier load.
  for (TWinControl* edit : edits) edit->SetText("");
  OtherParams->Lines()->Clear();
  for (int i = 0; i < Params->Count(); ++i) {
    const std::string name = lowered(Params->Names(i));
    bool known = false;
    for (std::size_t k = 0; k < loginParamNames.size(); ++k)
      if (name == loginParamNames[k]) {
        // If a name occurs twice, the later line overwrites the earlier one, and Store then writes
        // a single line.
        edits[k]->SetText(Params->ValueFromIndex(i));
        known = true;
      }
    // Unknown parameters are kept as whole lines in their own spelling, so Store can give them
    // back unchanged.
    if (!known) OtherParams->Lines()->Add(Params->Get(i));
  }
}

void TLoginParamsPanel::Store(TStrings* Params) const {
  // The new list is collected here and replaces Params in one go at the end. The login parameters
  // come first under their lower-case names, then the memo's lines: "Lc_Ctype=UTF8" comes back as
  // "lc_ctype=UTF8". An empty edit writes no line, which removes that parameter.
  TStringList lines;
  const TWinControl* const edits[] = {UserName, Password, Role, CharacterSet};
  for (std::size_t k = 0; k < loginParamNames.size(); ++k)
    if (!edits[k]->GetText().empty()) lines.Add(std::string(loginParamNames[k]) + "=" + edits[k]->GetText());
  for (int i = 0; i < OtherParams->Lines()->Count(); ++i)
    if (!OtherParams->Lines()->Get(i).empty()) lines.Add(OtherParams->Lines()->Get(i));
  Params->Assign(&lines);
}

// ---- TIBDatabaseEditForm ----------------------------------------------------------

TIBDatabaseEditForm::TIBDatabaseEditForm(TIBDatabase* ADatabase)
    : TForm(nullptr),
      database_(ADatabase),
      databaseName_(AddCaptionedEdit(this, "Database", 8)),
      loginPrompt_(addCheckBox(this, "Login Prompt", 248)),
      login_(this, 38) {
  SetCaption("Database Editor - " + ADatabase->Name());
  // The login rows start at 38 and their memo ends at 38 + 120 + 80 = 238, so the check box at 248
  // lies just below them.
  SetBounds(0, 0, 400, 320);
  AddOkCancelBar(this);
  AddDialogButton(this, "Test", 305, 246, TNotifyEvent::Of<&TIBDatabaseEditForm::testClicked>(this));
  databaseName_->SetText(ADatabase->DatabaseName);
  loginPrompt_->SetChecked(ADatabase->LoginPrompt);
  login_.Load(ADatabase->Params());
}

// Takes the target as an argument so that Apply can write the edited database and TestConnection a
// temporary one from the same controls.
void TIBDatabaseEditForm::storeInto(TIBDatabase* Database) const {
  Database->DatabaseName = databaseName_->Text();
  Database->LoginPrompt = loginPrompt_->Checked();
  login_.Store(Database->Params());
}

bool TIBDatabaseEditForm::TestConnection() {
  // A separate database without an owner, so testing leaves the edited component and its
  // connection alone.
  TIBDatabase probe(nullptr);
  // The library and the dialect have no control in the dialog, so they come from the edited
  // database.
  probe.LibraryName = database_->LibraryName;
  probe.SQLDialect = database_->SQLDialect;
  // Has to run before the login prompt is switched off, since it copies that check box too.
  storeInto(&probe);
  // The test uses what the dialog shows; it asks for no login of its own.
  probe.LoginPrompt = false;
  try {
    probe.Open();
    probe.Close();
  } catch (const Exception& e) {
    MessageDlg("Connection failed: " + e.Message, mtError, TMsgDlgButtons{mbOK}, 0);
    return false;
  }
  ShowMessage("Successful Connection");
  return true;
}

void TIBDatabaseEditForm::Apply() { storeInto(database_); }

// ---- TIBTransactionEditForm -------------------------------------------------------

const TTransactionKind TransactionKinds[4] = {
    {"Snapshot", "concurrency\nnowait"},
    {"Read Committed", "read_committed\nrec_version\nnowait"},
    {"Read-Only Table Stability", "read\nconsistency"},
    {"Read-Write Table Stability", "write\nconsistency"},
};

TIBTransactionEditForm::TIBTransactionEditForm(TIBTransaction* ATransaction)
    : TForm(nullptr), transaction_(ATransaction), kinds_(new TRadioGroup(this)), params_(new TMemo(this)) {
  SetCaption("Transaction Editor - " + ATransaction->Name());
  SetBounds(0, 0, 400, 300);
  AddOkCancelBar(this);
  kinds_->SetParent(this);
  kinds_->SetBounds(8, 8, 200, 150);
  kinds_->SetCaption("Transaction Properties");
  for (const TTransactionKind& kind : TransactionKinds) kinds_->Items()->Add(kind.Caption);
  params_->SetParent(this);
  params_->SetBounds(216, 8, 176, 220);
  params_->Lines()->Assign(ATransaction->Params());
  // The comparison is on the whole text, so the order of the lines counts: "nowait\nconcurrency"
  // matches no kind, and no item is selected here.
  const std::string current = normalized(ATransaction->Params());
  for (int i = 0; i < 4; ++i)
    if (current == TransactionKinds[i].Params) kinds_->SetItemIndex(i);
  // Connected after the initial selection, so that selecting can't run kindChosen and replace the
  // parameters just loaded.
  kinds_->OnSelectionChanged = TNotifyEvent::Of<&TIBTransactionEditForm::kindChosen>(this);
}

void TIBTransactionEditForm::kindChosen(TObject*) {
  const int index = kinds_->ItemIndex();
  // Replaces the whole memo, including lines typed by hand. The range check keeps an index of -1,
  // meaning no selection, away from the table.
  if (index >= 0 && index < 4) params_->Lines()->SetText(TransactionKinds[index].Params);
}

// The memo decides what is stored; the chosen kind is not looked at, so edits made after choosing
// one are kept.
void TIBTransactionEditForm::Apply() { transaction_->Params()->Assign(params_->Lines()); }

// ---- TIBServiceEditForm -----------------------------------------------------------

namespace {
// The combo box is filled in this order, and Apply turns its item index back into a protocol
// through the same table, so the two must stay in step.
constexpr std::pair<TProtocol, const char*> protocolNames[] = {{TProtocol::Local, "Local"},
                                                               {TProtocol::TCP, "TCP"},
                                                               {TProtocol::SPX, "SPX"},
                                                               {TProtocol::NamedPipe, "NamedPipe"}};
}

TIBServiceEditForm::TIBServiceEditForm(TIBCustomService* AService)
    : TForm(nullptr),
      service_(AService),
      serverName_(AddCaptionedEdit(this, "Server", 8)),
      protocol_(new TComboBox(this)),
      loginPrompt_(addCheckBox(this, "Login Prompt", 278)),
      login_(this, 68) {
  SetCaption("Service Editor - " + AService->Name());
  SetBounds(0, 0, 400, 350);
  AddOkCancelBar(this);
  AddRowCaption(this, "Protocol", 38);
  protocol_->SetParent(this);
  protocol_->SetBounds(120, 38, 260, 23);
  // The user can pick only listed entries, so a chosen index fits protocolNames.
  protocol_->SetStyle(csDropDownList);
  for (const auto& [protocol, name] : protocolNames) {
    protocol_->Items()->Add(name);
    // The entry was just added, so its index is the count less one.
    if (protocol == AService->Protocol) protocol_->SetItemIndex(protocol_->Items()->Count() - 1);
  }
  serverName_->SetText(AService->ServerName);
  loginPrompt_->SetChecked(AService->LoginPrompt);
  login_.Load(AService->Params());
}

void TIBServiceEditForm::Apply() {
  service_->ServerName = serverName_->Text();
  const int index = protocol_->ItemIndex();
  // With nothing selected the service keeps the protocol it had.
  if (index >= 0) service_->Protocol = protocolNames[index].first;
  service_->LoginPrompt = loginPrompt_->Checked();
  login_.Store(service_->Params());
}

// ---- The modal editors ------------------------------------------------------------

namespace {
// The form lives on the stack and goes when the function returns, so Apply has to read the
// controls before that. TEditForm needs a constructor taking the edited component, and an Apply.
template <class TEditForm, class TEdited>
bool editModally(TEdited* Edited) {
  TEditForm editor(Edited);
  if (editor.ShowModal() != mrOk) return false;
  editor.Apply();
  return true;
}
}  // namespace

bool EditIBDatabase(TIBDatabase* ADatabase) { return editModally<TIBDatabaseEditForm>(ADatabase); }
bool EditIBTransaction(TIBTransaction* ATransaction) { return editModally<TIBTransactionEditForm>(ATransaction); }
bool EditIBService(TIBCustomService* AService) { return editModally<TIBServiceEditForm>(AService); }
