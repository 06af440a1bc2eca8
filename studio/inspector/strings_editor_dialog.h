// The string-list editor: a window with the lines as one multi-line text.
#pragma once

#include <string>

#include "platform/gui/form.h"

class TButton;
class TMemo;

class TStringsEditorDlg : public TForm {
  VELKO_CLASS_DECLARE(TStringsEditorDlg)
 public:
  explicit TStringsEditorDlg(TComponent* AOwner);
  TMemo* Memo = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
};

// Shows Text in the editor; true and the edited text when the user confirms.
bool EditStringsText(const std::string& Caption, std::string& Text);
