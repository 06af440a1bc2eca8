// The information windows: a list window per command, saved to a file; one
// type window, reused while it is open.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/memo.h"
#include "studio/shell/info_forms.h"
#include "studio/shell/main_ide_form.h"
#include "tests/studio/studio_app.h"

namespace {

TEST(InfoWindows, EachListCommandOpensAWindowThatSavesItsLines) {
  TStudioWindow window;
  window->ActShowImportConstExecute(nullptr);
  // The pointer is kept because vpInfoForm moves on to the newest window with the next list
  // command.
  TvpInfoForm* constants = vpInfoForm;
  ASSERT_NE(constants, nullptr);
  EXPECT_TRUE(constants->Visible());
  EXPECT_EQ(constants->Caption(), "Информация");
  EXPECT_GT(constants->Memo1->Lines()->Count(), 20);
  window->ActShowImportTypesExecute(nullptr);
  EXPECT_NE(vpInfoForm, constants);

  const std::string saved = window.Folder().File("constants.txt");
  Dialogs().Answer = [&](const TDialogRequest& Request) {
    EXPECT_EQ(Request.DefaultExt, ".txt");
    return Answered(mrOk, saved);
  };
  constants->Button1Click(nullptr);
  TStringList lines;
  lines.LoadFromFile(saved);
  // The file is read back through a string list and compared with the memo, so line ends do not
  // matter but the lines do.
  EXPECT_EQ(lines.Text(), constants->Memo1->Lines()->Text());

  // Finding takes the selected text and selects the next match.
  constants->Memo1->SetSelStart(0);
  constants->Memo1->SetSelLength(7);
  const std::string first = constants->Memo1->SelText();
  // This replaces the file answer above, which would check the extension again and return a file
  // name.
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  constants->SearchFind1->Execute();
  EXPECT_EQ(constants->FindDialog1->FindText, first);
  EXPECT_EQ(constants->FindDialog1->Width, 500);

  constants->Close();
  // Closing is finished through the message queue, so the events are processed before the global
  // is looked at. Only the pointer's value is compared; constants must not be used after this.
  Application->ProcessMessages();
  Application->ProcessMessages();
  EXPECT_NE(vpInfoForm, constants);
}

TEST(InfoWindows, TheTypeWindowIsReusedAndForgottenWhenClosed) {
  TStudioWindow window;
  window->ShowTypeDescription("NoSuchType");
  // With no window open, an unknown type does not open one. Once a window is open, a word without
  // a type empties it, as checked below.
  EXPECT_EQ(InfoForm, nullptr);
  window->ShowTypeDescription("TAlign");
  ASSERT_NE(InfoForm, nullptr);
  TInfoForm* shown = InfoForm;
  EXPECT_EQ(shown->Memo1->Lines()->Get(0), "TAlign");
  EXPECT_EQ(shown->Memo1->Lines()->Get(1), "Перечисление (Enum)");
  window->ShowTypeDescription("TStringList");
  EXPECT_EQ(InfoForm, shown);
  EXPECT_EQ(shown->Memo1->Lines()->Get(0), "TStringList");
  // A word that names no type empties the window.
  window->ShowTypeDescription("");
  EXPECT_EQ(shown->Memo1->Lines()->Count(), 0);
  shown->Button1Click(nullptr);
  Application->ProcessMessages();
  Application->ProcessMessages();
  // The global goes back to null after the queue has run, so the next description opens a new
  // window.
  EXPECT_EQ(InfoForm, nullptr);
}

}  // namespace
