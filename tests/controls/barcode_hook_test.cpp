// The barcode-scanner hook on a shown form, played by real key events at
// chosen intervals into an edit of the form.
#include "controls/barcode_hook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/panel.h"
#include "tests/controls/grid_test_support.h"

namespace {
struct TScanner : TObject {
  TBarCodeHook* Hook = nullptr;
  std::vector<std::string> Codes;
  std::vector<std::string> FormKeys;
  void Barcode(TObject* Sender) {
    EXPECT_EQ(Sender, Hook);
    Codes.push_back(Hook->BarCode);
  }
  void FormKeyUp(TObject*, Word& Key, TShiftState) { FormKeys.push_back(std::to_string(Key)); }
};

struct THookedForm {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TEdit* Edit = new TEdit(Form.get());
  TBarCodeHook* Hook = new TBarCodeHook(Form.get());
  TScanner Scanner;

  THookedForm() {
    Form->SetBounds(10, 10, 200, 100);
    Edit->SetParent(Form.get());
    Edit->SetBounds(0, 0, 150, 24);
    Form->OnKeyUp = TKeyEvent::Of<&TScanner::FormKeyUp>(&Scanner);
    Scanner.Hook = Hook;
    Hook->OnBarcode = TNotifyEvent::Of<&TScanner::Barcode>(&Scanner);
    Form->Show();
    Settle();
    widget()->window()->activateWindow();
    Edit->SetFocus();
    Settle();
  }
  QWidget* widget() { return dynamic_cast<QWidget*>(Edit->Handle()); }
  // One key as a scanner sends it, then a pause of PauseMs.
  void send(Qt::Key Key, int PauseMs = 5, Qt::KeyboardModifiers Mods = {}) {
    QTest::keyClick(widget(), Key, Mods);
    QTest::qWait(PauseMs);
  }
  void sendDigits(const char* Digits, int PauseMs = 5) {
    for (const char* d = Digits; *d; ++d) send(Qt::Key(Qt::Key_0 + (*d - '0')), PauseMs);
  }
};
}  // namespace

TEST(BarCodeHook, KeysWithinTheDelayMakeOneCode) {
  THookedForm f;
  f.Hook->SetActive(true);
  f.sendDigits("4012");
  f.send(Qt::Key_Return);
  EXPECT_EQ(f.Scanner.Codes, std::vector<std::string>{"4012"});
  EXPECT_EQ(f.Hook->BarCode, "");
  // The form's own key handler does not run while the hook is active.
  EXPECT_TRUE(f.Scanner.FormKeys.empty());
}

TEST(BarCodeHook, APauseLongerThanTheDelayStartsAgain) {
  THookedForm f;
  f.Hook->SetActive(true);
  f.sendDigits("40", 5);
  QTest::qWait(f.Hook->DelayTime() * 4);
  f.sendDigits("12");
  f.send(Qt::Key_Return);
  EXPECT_EQ(f.Scanner.Codes, std::vector<std::string>{"12"});
}

TEST(BarCodeHook, LettersShiftAndTheCompletingKeyOnAnEmptyCode) {
  THookedForm f;
  f.Hook->SetActive(true);
  // A lower-case letter key gives its capital; Shift between characters keeps the code.
  f.send(Qt::Key_A);
  f.send(Qt::Key_Shift);
  f.send(Qt::Key_B, 5, Qt::ShiftModifier);
  f.sendDigits("7");
  f.send(Qt::Key_Return);
  // Enter on an empty code begins a code with a carriage return.
  f.send(Qt::Key_Return);
  f.sendDigits("9");
  f.send(Qt::Key_Return);
  // Any other key throws the partial code away.
  f.sendDigits("5");
  f.send(Qt::Key_Space);
  f.send(Qt::Key_Return);
  EXPECT_EQ(f.Scanner.Codes, (std::vector<std::string>{"AB7", "\r9"}));
}

TEST(BarCodeHook, ClearKeyKeepsTheKeysFromTheFormsControls) {
  for (bool clear : {false, true}) {
    THookedForm f;
    f.Hook->ClearKey = clear;
    f.Hook->SetActive(true);
    f.sendDigits("12");
    f.send(Qt::Key_Return);
    EXPECT_EQ(f.Edit->Text(), clear ? "" : "12") << clear;
    EXPECT_EQ(f.Scanner.Codes, std::vector<std::string>{"12"}) << clear;
  }
}

TEST(BarCodeHook, OnlyAFormsHookActivatesAndAFreedHookGivesTheEventsBack) {
  THookedForm f;
  auto* panelHook = new TBarCodeHook(f.Edit);
  panelHook->SetActive(true);
  EXPECT_FALSE(panelHook->Active());

  // The form previews its keys itself, so its handler hears them again afterwards.
  f.Form->KeyPreview = true;
  TMethod formKeyUp = f.Form->OnKeyUp.Method;
  f.Hook->SetActive(true);
  EXPECT_NE(f.Form->OnKeyUp.Method, formKeyUp);
  f.sendDigits("3");
  EXPECT_TRUE(f.Scanner.FormKeys.empty());
  delete f.Hook;
  EXPECT_TRUE(f.Form->KeyPreview);
  EXPECT_EQ(f.Form->OnKeyUp.Method, formKeyUp);
  EXPECT_FALSE(f.Form->OnKeyDown.Assigned());
  f.sendDigits("3");
  EXPECT_EQ(f.Scanner.FormKeys, std::vector<std::string>{"51"});
}
