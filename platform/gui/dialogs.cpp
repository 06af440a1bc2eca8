/*
 * Turns message boxes, message dialogs and input queries into a TDialogRequest and hands back what
 * was answered. ShowMessage and both MessageDlg forms meet in messageDialog, InputBox goes through
 * InputQuery, and MessageBoxFlags decodes its flag bits itself; all of them end in ExecuteDialog.
 * The installed responder is the state they share, so replacing it affects every later dialog.
 */
#include "platform/gui/dialogs.h"

#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/resource_strings.h"
#include "platform/gui/widget_set.h"

namespace {
// Listed in enumerator order, as the array carries no ordinals of its own; a new enumerator needs
// its name at the same position.
constexpr const char* dlgTypeNames[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
constexpr const char* dlgBtnNames[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                                       "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp",  "mbClose"};

// A function-local static is built on first use, so a responder can be installed even while other
// static objects are being initialized.
TDialogResponder& responder() {
  static TDialogResponder r;
  return r;
}

std::string applicationTitle() { return Application ? Application->Title() : std::string(); }

// The table is indexed by the button's ordinal and must follow TMsgDlgBtn. mbHelp (10) gives
// mrNone because it ends no dialog.
TModalResult buttonResult(TMsgDlgBtn b) {
  constexpr TModalResult results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                      mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone,  mrClose};
  return results[b];
}

// What closing a dialog without a button answers.
TModalResult cancelResult(const std::vector<TModalResult>& buttons) {
  // The outer loop runs over the preferences, so their order decides and not that of the buttons:
  // {mrYes, mrNo} gives mrNo. Abort, Retry, Ignore matches none and falls back to the first,
  // mrAbort.
  for (TModalResult r : {mrCancel, mrNo, mrClose, mrOk})
    for (TModalResult b : buttons)
      if (b == r) return r;
  return buttons.empty() ? mrCancel : buttons.front();
}

TModalResult messageDialog(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons) {
  TDialogRequest req;
  req.Kind = dkMessage;
  req.Caption = Caption;
  req.Text = Msg;
  req.Type = DlgType;
  // Walks the enum, so the buttons appear in ordinal order and the first becomes the default: a
  // set of mbCancel and mbOK gives mrOk, then mrCancel, with mrOk as default. A set of mbHelp
  // alone ends up with the OK button added below.
  for (int b = mbYes; b <= mbClose; ++b)
    if (Buttons.Contains(TMsgDlgBtn(b)) && b != mbHelp) req.Buttons.push_back(buttonResult(TMsgDlgBtn(b)));
  if (req.Buttons.empty()) req.Buttons.push_back(mrOk);
  req.DefaultButton = req.Buttons.front();
  req.CancelButton = cancelResult(req.Buttons);
  return ExecuteDialog(req).Result;
}

std::string typeCaption(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return ResourceString("lclstrconsts.rsmtwarning");
    case mtError: return ResourceString("lclstrconsts.rsmterror");
    case mtInformation: return ResourceString("lclstrconsts.rsmtinformation");
    case mtConfirmation: return ResourceString("lclstrconsts.rsmtconfirmation");
    default: return applicationTitle();
  }
}
}  // namespace

// constinit guarantees initialization at compile time, so other static initializers can use these
// objects in any order.
constinit const TTypeInfo TI_TMsgDlgType = EnumTypeInfo("TMsgDlgType", dlgTypeNames);
constinit const TTypeInfo TI_TMsgDlgBtn = EnumTypeInfo("TMsgDlgBtn", dlgBtnNames);
constinit const TTypeInfo TI_TMsgDlgButtons = SetTypeInfo("TMsgDlgButtons", &TI_TMsgDlgBtn);

TDialogResponder SetDialogResponder(TDialogResponder Responder) {
  // The old responder is moved out and returned, so a caller can put it back later with a second
  // call.
  TDialogResponder old = std::move(responder());
  responder() = std::move(Responder);
  return old;
}

TDialogAnswer DefaultDialogAnswer(const TDialogRequest& Request) {
  TDialogAnswer a;
  // An explicit default button wins, then the first button offered, and mrOk when the request
  // names neither.
  a.Result = Request.DefaultButton != mrNone ? Request.DefaultButton
             : Request.Buttons.empty()       ? mrOk
                                             : Request.Buttons.front();
  a.Value = Request.Value;
  // Done for each kind of dialog, so the initial value of an input request appears in Files too.
  if (!Request.Value.empty()) a.Files.push_back(Request.Value);
  a.Options = Request.Options;
  if (Request.Kind == dkFont) a.Font = Request.Font;
  return a;
}

bool AnswerByResponder(const TDialogRequest& Request, TDialogAnswer& Answer) {
  // Calls a copy, so a responder that installs another one while it runs does not destroy the
  // function being executed.
  TDialogResponder r = responder();
  return r && r(Request, Answer);
}

TDialogAnswer ExecuteDialog(const TDialogRequest& Request) {
  TDialogAnswer answer;
  // When the responder declines, anything it wrote into answer is dropped, since the real dialog
  // gets only the request.
  if (AnswerByResponder(Request, answer)) return answer;
  return WidgetSet().ShowDialog(Request);
}

void ShowMessage(const std::string& Msg) { messageDialog(applicationTitle(), Msg, mtCustom, {mbOK}); }

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  return messageDialog(typeCaption(DlgType), Msg, DlgType, Buttons);
}

TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int) {
  return messageDialog(Caption, Msg, DlgType, Buttons);
}

bool InputQuery(const std::string& ACaption, const std::string& APrompt, bool MaskInput, std::string& Value) {
  TDialogRequest req;
  req.Kind = dkInput;
  req.Caption = ACaption;
  req.Text = APrompt;
  req.Value = Value;
  req.Password = MaskInput;
  req.Buttons = {mrOk, mrCancel};
  req.DefaultButton = mrOk;
  req.CancelButton = mrCancel;
  TDialogAnswer a = ExecuteDialog(req);
  // Value is assigned only after this check, which keeps the caller's text intact on any other
  // result.
  if (a.Result != mrOk) return false;
  Value = a.Value;
  return true;
}

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value) {
  return InputQuery(ACaption, APrompt, false, Value);
}

std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault) {
  std::string value = ADefault;
  return InputQuery(ACaption, APrompt, value) ? value : ADefault;
}

int MessageBoxFlags(const std::string& Text, const std::string& Caption, int Flags) {
  // Indexed by the low four bits of Flags, from MB_OK (0) to MB_RETRYCANCEL (5), so the order of
  // the sets matters.
  static const std::vector<TModalResult> buttonSets[] = {
      {mrOk},        {mrOk, mrCancel},   {mrAbort, mrRetry, mrIgnore}, {mrYes, mrNo, mrCancel},
      {mrYes, mrNo}, {mrRetry, mrCancel}};
  TDialogRequest req;
  req.Kind = dkMessage;
  req.Caption = Caption;
  req.Text = Text;
  int set = Flags & 0xF;
  // The values 6 to 15 have no set and get the single OK button.
  req.Buttons = set < 6 ? buttonSets[set] : buttonSets[0];
  switch (Flags & 0xF0) {
    case MB_ICONERROR: req.Type = mtError; break;
    case MB_ICONQUESTION: req.Type = mtConfirmation; break;
    case MB_ICONWARNING: req.Type = mtWarning; break;
    case MB_ICONINFORMATION: req.Type = mtInformation; break;
    default: req.Type = mtCustom; break;
  }
  // Bits 8 to 11 hold the index of the default button: MB_DEFBUTTON2 (0x100) gives 1, which is
  // mrNo for MB_YESNO. An index past the last button falls back to the first.
  std::size_t def = std::size_t((Flags >> 8) & 0xF);
  req.DefaultButton = req.Buttons[def < req.Buttons.size() ? def : 0];
  // Set 4 is MB_YESNO, which has no cancel button; closing it answers the default button, so mrYes
  // unless the flags choose mrNo.
  req.CancelButton = set == 4 ? req.DefaultButton : cancelResult(req.Buttons);
  // The modal results of the buttons are the platform's ID answers.
  return ExecuteDialog(req).Result;
}
