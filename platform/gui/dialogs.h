// The program's dialogs: message boxes, message dialogs and input boxes, the
// application's MessageBox and the common dialogs all describe what they ask as a
// TDialogRequest and go to one replaceable responder first; only when it does
// not answer does the real dialog open. Tests and the script-case runner answer
// every dialog this way without blocking.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"
#include "platform/gui/control_types.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = TSetOf<TMsgDlgBtn>;
extern const TTypeInfo TI_TMsgDlgType, TI_TMsgDlgBtn, TI_TMsgDlgButtons;

enum TDialogKind {
  dkMessage,  // a message with buttons (ShowMessage, MessageDlg, MessageBox)
  dkInput,    // a text to enter (InputBox, InputQuery)
  dkOpenFile,
  dkSaveFile,
  dkSelectDirectory,
  dkFont,
  dkColor,
  dkFind,
  dkReplace,
  dkDate,
  dkCalculator
};

// What a font dialog shows and gives beside the family name (in Value): the
// size in points (0: the default size), the TFontStyles bits and the colour.
struct TDialogFont {
  int Size = 0;
  std::uint32_t Style = 0;
  std::int32_t Color = 0;
};

struct TDialogRequest {
  TDialogKind Kind = dkMessage;
  std::string Caption;
  std::string Text;  // the message or the prompt
  TMsgDlgType Type = mtCustom;
  // The buttons offered, as the modal results they give, in the order shown.
  std::vector<TModalResult> Buttons;
  TModalResult DefaultButton = mrNone;
  TModalResult CancelButton = mrNone;  // what closing the dialog answers
  // The initial value (input text, file name, folder, colour or font as text).
  std::string Value;
  bool Password = false;
  // File dialogs.
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  bool MultiSelect = false;
  // Find and replace dialogs: the TFindOptions bits.
  std::uint32_t Options = 0;
  TDialogFont Font;
};

struct TDialogAnswer {
  TModalResult Result = mrNone;
  std::string Value;
  std::vector<std::string> Files;
  std::uint32_t Options = 0;
  // A font dialog's size, style and colour; without them only the name changes.
  std::optional<TDialogFont> Font{};
};

// Answers Request by filling Answer and returning true; false lets the real
// dialog open.
using TDialogResponder = std::function<bool(const TDialogRequest& Request, TDialogAnswer& Answer)>;

// Installs a responder and answers the previous one.
TDialogResponder SetDialogResponder(TDialogResponder Responder);
// The answer a dialog gives when it is accepted as it opens: the default
// button and the initial value.
VELKO_SHARED TDialogAnswer DefaultDialogAnswer(const TDialogRequest& Request);
// The responder, then (when it does not answer) the real dialog.
TDialogAnswer ExecuteDialog(const TDialogRequest& Request);
// The responder alone: false when there is none or it does not answer.
bool AnswerByResponder(const TDialogRequest& Request, TDialogAnswer& Answer);

// A message with an OK button, captioned with the application's title.
void ShowMessage(const std::string& Msg);
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
TModalResult MessageDlg(const std::string& Caption, const std::string& Msg, TMsgDlgType DlgType,
                        TMsgDlgButtons Buttons, int HelpCtx);
// The text entered, or ADefault when the dialog is cancelled.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);
// False when cancelled (Value unchanged).
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value);
bool InputQuery(const std::string& ACaption, const std::string& APrompt, bool MaskInput, std::string& Value);
// The platform's message box: MB_ flags (buttons, icon, default button) in,
// the ID of the button chosen out.
int MessageBoxFlags(const std::string& Text, const std::string& Caption, int Flags);

// Message-box flags and answers with the platform's values.
constexpr int MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
              MB_RETRYCANCEL = 5, MB_ICONHAND = 16, MB_ICONQUESTION = 32, MB_ICONEXCLAMATION = 48, MB_ICONWARNING = 48,
              MB_ICONERROR = 16, MB_ICONINFORMATION = 64, MB_ICONSTOP = 16, MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100,
              MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDCLOSE = 8,
              IDHELP = 9;
