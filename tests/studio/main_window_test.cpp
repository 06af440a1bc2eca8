// The main window in-process: what FormCreate sets up, the first showing, the
// recent-project menu and closing.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "builtins/process_environment.h"
#include "core/compiler.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/menus.h"
#include "platform/link/simple_ipc_server.h"
#include "platform/rtl/date_time.h"
#include "project/project_options.h"
#include "studio/designer/sql_design_link.h"
#include "studio/editor/editor_host.h"
#include "studio/shell/ide_engine.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "studio/sqleditor/sql_editor_link.h"
#include "tests/studio/studio_app.h"

namespace {

TEST(MainWindow, StartUpSetsTheEnvironmentRegionalSettingsAndEngine) {
  // The variables file beside the program, with a lower-case name.
  const std::string evars = std::filesystem::path(Application->ExeName()).parent_path().string() + "/evars.cfg";
  WriteFileBytes(evars, "studio_test_var=1\nno equals sign\n");
  TStudioWindow window;
  std::filesystem::remove(evars);

  EXPECT_EQ(GetEnvironmentVariable("STUDIO_TEST_VAR"), "1");
  EXPECT_EQ(GetEnvironmentVariable("VELKO_EXE_DIR"), window->ExeFolder);
  EXPECT_EQ(window->ExeFolder.back(), '/');
  EXPECT_EQ(GetEnvironmentVariable("VELKO_LOCALSET_DIR"), window.Folder().File("VelkoPascal/"));
  EXPECT_EQ(GetEnvironmentVariable("VELKO_EXE_PID"), std::to_string(getpid()));
  // The settings folder is made only when something is written into it.
  EXPECT_FALSE(std::filesystem::exists(window.Folder().File("VelkoPascal")));

  EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(FormatDateTime("dddddd", EncodeDate(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(FormatDateTime("mmm mmmm dddd", EncodeDate(2024, 3, 5)), "Март Март Вторник");

  EXPECT_EQ(window->Caption(), "Велко-Паскаль");
  EXPECT_EQ(window->Menu(), window->MainMenu1);
  EXPECT_EQ(window->NLastFiles->Caption(), "Последние файлы");
  EXPECT_TRUE(window->DebugServer->Active());
  EXPECT_EQ(window->DebugServer->ServerID.size(), 38u);
  EXPECT_EQ(window->DebugServer->ServerID.front(), '{');
  ASSERT_NE(IDECompiler, nullptr);
  EXPECT_TRUE(IDECompiler->RussianKeywords);
  EXPECT_EQ(IDECompiler->ZoLanguage, slPascal);
  // The variables file's constant joined the start-up compile, and the list is empty now.
  EXPECT_NE(IDECompiler->Globals.Find("STUDIO_TEST_VAR"), nullptr);
  EXPECT_EQ(window->EnvVarsList->Count(), 0);
  EXPECT_EQ(IDECompiler->Globals.Find("VELKO_LOCALSET_DIR"), nullptr);
  EXPECT_FALSE(ProjectManagerForm->IsProjectOpen());
  // The designer's SQL editors open the SQL statement editor.
  EXPECT_NE(dynamic_cast<TSQLEditorDesignLink*>(SqlDesignLink()), nullptr);
  // Code completion lists the engine's symbols.
  ASSERT_TRUE(EditorHost().EnumEngineSymbols);
  EXPECT_EQ(EditorHost().IDECompiler(), IDECompiler);
  bool listed = false;
  EditorHost().EnumEngineSymbols([&](int Kind, const std::string& Name, const std::string&, const std::string&) {
    listed = listed || (Kind == ckType && Name == "TStringList");
  });
  EXPECT_TRUE(listed);
}

TEST(MainWindow, FirstShowingOpensTheDocumentOrStartsAnExtendedDialectProject) {
  for (const std::string argument : {"", "unused.lm9"}) {
    SCOPED_TRACE(argument);
    TStudioWindow window;
    if (!argument.empty()) window->StartDocument = window.CopyDocument(argument);
    window->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(ProjectManagerForm->IsProjectOpen());
    if (argument.empty()) {
      EXPECT_EQ(ProjectManagerForm->ProjectLanguage(), "VPASCAL");
      EXPECT_EQ(
          ProjectManagerForm->Nodes.at(0)->Data->Code,
          "program NewProject;\r\n\r\nuses Main;\r\n\r\nbegin\r\n  MainForm = TMainForm.Create(Application);\r\nend.");
      EXPECT_EQ(window->Caption(), "Велко-Паскаль - NewProject");
    } else {
      EXPECT_EQ(ProjectManagerForm->FileName, window->StartDocument);
      EXPECT_EQ(GetEnvironmentVariable("VELKO_SCRIPT_NAME"), window->StartDocument);
      EXPECT_EQ(GetEnvironmentVariable("VELKO_SCRIPT_DIR"), window.Folder().Path().string() + "/");
    }
    window->Hide();
  }
}

TEST(MainWindow, ADocumentThatCannotBeOpenedIsShownAsAnError) {
  TStudioWindow window;
  window->StartDocument = window.Folder().File("missing.lm9");
  window->Show();
  Application->ProcessMessages();
  EXPECT_FALSE(ProjectManagerForm->IsProjectOpen());
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  EXPECT_EQ(Dialogs().Requests[0].Text, "Файл " + window->StartDocument + " не найден");
  EXPECT_EQ(Dialogs().Requests[0].Type, mtError);
  window->Hide();
}

TEST(MainWindow, ClosingAsksTheProjectAndEndsARunningProgram) {
  TStudioWindow window;
  window->StartDocument = window.CopyDocument("unused.lm9");
  window->Show();
  Application->ProcessMessages();
  ProjectManagerForm->Modified = true;
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  bool canClose = true;
  window->FormCloseQuery(window.Form(), canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Сохранить изменения в проекте?"});
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
  window->FormCloseQuery(window.Form(), canClose);
  EXPECT_TRUE(canClose);

  // A program started from the environment does not outlive it.
  window->Process1->Executable = "sleep";
  window->Process1->Parameters()->Add("60");
  window->Process1->Execute();
  const pid_t pid = window->Process1->ProcessID();
  ASSERT_EQ(kill(pid, 0), 0);
  window->Hide();
  window.Destroy();
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(MainWindow, RecentProjectsShowNoLoginAndOpenTheirOwnEntry) {
  TStudioWindow window;
  const std::string document = window.CopyDocument("unused.lm9");
  TStringList* history = ProjectManagerForm->History();
  history->Add("ftp://user:secret@example.org/apps/app.lm9");
  history->Add(document);
  window->RebuildRecentMenu();
  ASSERT_EQ(window->NLastFiles->Count(), 2);
  EXPECT_EQ(window->NLastFiles->Items(0)->Caption(), "ftp://example.org/apps/app.lm9");
  EXPECT_EQ(window->NLastFiles->Items(1)->Caption(), document);

  // The list's order is the menu's order after a reopened document moves up.
  history->Move(1, 0);
  window->RebuildRecentMenu();
  EXPECT_EQ(window->NLastFiles->Items(0)->Caption(), document);

  window->NLastFiles->Items(0)->Click();
  ASSERT_TRUE(ProjectManagerForm->IsProjectOpen());
  EXPECT_EQ(ProjectManagerForm->FileName, document);

  // A project whose closing is cancelled stays: nothing else opens.
  ProjectManagerForm->Modified = true;
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  window->NLastFiles->Items(1)->Click();
  EXPECT_EQ(ProjectManagerForm->FileName, document);
  ProjectManagerForm->Modified = false;
}

}  // namespace
