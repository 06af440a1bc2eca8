/*
 * Lets the user edit a string as multi-line text in a small modal window that is built in code.
 * The constructor lays out the memo and gives each button its modal result; EditStringsText fills
 * the memo, runs the window and copies the text back only after OK.
 */
#include "studio/inspector/strings_editor_dialog.h"

#include <memory>

#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/memo.h"

VELKO_CLASS_DEFINE(TStringsEditorDlg, TForm, nullptr)

TStringsEditorDlg::TStringsEditorDlg(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(320);
  Memo = new TMemo(this);
  Memo->SetParent(this);
  Memo->SetBounds(8, 8, 404, 268);
  Memo->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  Memo->SetScrollBars(ssBoth);
  auto button = [this](const std::string& Caption, int Left, TModalResult Result) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(Left, 286, 96, 26);
    b->SetAnchors(TAnchors{akRight, akBottom});
    b->ModalResult = Result;
    return b;
  };
  OkButton = button("OK", 212, mrOk);
  // 212 + 96 ends OK at 308; after a gap of 8, Cancel runs from 316 to 412, level with the memo's
  // right edge.
  CancelButton = button("Cancel", 316, mrCancel);
  SetCancelControl(CancelButton);
}

bool EditStringsText(const std::string& Caption, std::string& Text) {
  std::unique_ptr<TStringsEditorDlg> dialog(new TStringsEditorDlg(Application));
  dialog->SetCaption(Caption);
  dialog->Memo->Lines()->SetText(Text);
  if (dialog->ShowModal() != mrOk) return false;
  Text = dialog->Memo->Lines()->Text();
  return true;
}
