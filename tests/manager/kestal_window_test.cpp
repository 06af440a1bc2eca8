// The entry list through the window's actions and its dialog, run-only mode,
// the LumoStudio check and the status panel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "manager/main_window.h"
#include "manager/entry_dialog.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/keys.h"
#include "controls/edit_controls.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "tests/manager/kestal_fixture.h"

namespace {

mode_t ModeOf(const std::string& Path) {
  struct stat info {};
  return ::stat(Path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs Action, which shows the entry dialog, and accepts it with these texts.
void AcceptDialog(const std::string& Name, const std::string& Path, const std::function<void()>& Action) {
  OnNextModal(
      [Name, Path](TCustomForm* Form) {
        auto* dialog = dynamic_cast<TManEditForm*>(Form);
        ASSERT_NE(dialog, nullptr);
        dialog->SetEntry(Name, Path);
        dialog->OkButton->Click();
      },
      Action);
}

class KestalWindow : public KestalTest {
 protected:
  void Add(const std::string& Name, const std::string& Path) {
    AcceptDialog(Name, Path, [this] { form_->ActAdd->Execute(); });
  }
  std::string EntriesFile() { return ReadFileBytes(SettingsFile("Manager.cfg")); }
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (int i = 0; i < form_->ListBox1->Items()->Count(); ++i) names.push_back(form_->ListBox1->Items()->Get(i));
    return names;
  }
};

TEST_F(KestalWindow, EntriesAreAddedEditedMovedAndDeletedWithTheFileWrittenEachTime) {
  Open();
  Add(" Склад ", " /apps/sklad.lm9 ");
  Add("Kassa", "/apps/kassa.lm9");
  Add("Report", "%HOME%/report.lm9");
  EXPECT_EQ(EntriesFile(), "Склад=/apps/sklad.lm9\nKassa=/apps/kassa.lm9\nReport=%HOME%/report.lm9\n");
  EXPECT_EQ(ModeOf(SettingsFile("Manager.cfg")), 0600u);
  EXPECT_EQ(ModeOf(SettingsFile("")), 0700u);
  EXPECT_EQ(form_->ListBox1->ItemIndex(), 2);
  EXPECT_EQ(form_->Panel1->Caption(), " %HOME%/report.lm9");

  form_->ActRowUp->Execute();  // the third becomes the second
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Склад", "Report", "Kassa"}));
  EXPECT_EQ(EntriesFile(), "Склад=/apps/sklad.lm9\nReport=%HOME%/report.lm9\nKassa=/apps/kassa.lm9\n");
  EXPECT_EQ(form_->ListBox1->ItemIndex(), 1);
  form_->ListBox1->SetItemIndex(0);
  form_->ActRowUp->Execute();  // the first stays
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Склад", "Report", "Kassa"}));

  // Editing keeps the path as typed and may take another case of a name in use.
  form_->ListBox1->SetItemIndex(1);
  AcceptDialog(" KASSA ", " /apps/report2.lm9", [this] { form_->ActEdit->Execute(); });
  EXPECT_EQ(EntriesFile(), "Склад=/apps/sklad.lm9\nKASSA= /apps/report2.lm9\nKassa=/apps/kassa.lm9\n");
  EXPECT_EQ(Shown()[1], "KASSA");

  // Each action takes the selected entry by its place, not by its name.
  form_->ListBox1->SetItemIndex(2);
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
  form_->ActDelete->Execute();
  EXPECT_EQ(Shown().size(), 3u);
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrYes); };
  form_->ActDelete->Execute();
  EXPECT_EQ(Dialogs().Texts(), (std::vector<std::string>{"Удалить запись: Kassa?", "Удалить запись: Kassa?"}));
  EXPECT_EQ(EntriesFile(), "Склад=/apps/sklad.lm9\nKASSA= /apps/report2.lm9\n");

  // A new start reads the list back and selects the first entry.
  Open();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Склад", "KASSA"}));
  EXPECT_EQ(form_->ListBox1->ItemIndex(), 0);
  EXPECT_EQ(form_->Panel1->Caption(), " /apps/sklad.lm9");
}

TEST_F(KestalWindow, DialogRefusesWhatTheListCannotHold) {
  Open();
  Add("Kassa", "/apps/kassa.lm9");
  TManEditForm dialog(form_);
  dialog.IsNew = true;
  dialog.NameTaken = [this](const std::string& Name) { return form_->EntryNameExists(Name); };
  EXPECT_EQ(dialog.Caption(), "Приложение");
  // "Выбрать" sits beside the path, inside the dialog and level with the name's right edge.
  TControl* choose = dialog.xEditButton1->Button();
  ASSERT_TRUE(choose);
  EXPECT_EQ(choose->Parent(), &dialog);
  EXPECT_EQ(choose->Width(), 110);
  EXPECT_LE(choose->Left() + choose->Width(), dialog.ClientWidth() - 8);
  EXPECT_EQ(choose->Left() + choose->Width(), dialog.xLabeledEdit1->Left() + dialog.xLabeledEdit1->Width());
  const struct {
    const char* Name;
    const char* Path;
    const char* Refusal;
  } cases[] = {
      {"Any", "  ", "Не указан путь к приложению"},
      {" ", "/a.lm9", "Не указано наименование"},
      {"kASSA", "/a.lm9", "Такое наименование уже есть"},
      {"a=b", "/a.lm9", "Наименование не может содержать знак \"=\""},
  };
  for (const auto& c : cases) {
    Dialogs() = {};
    dialog.SetEntry(c.Name, c.Path);
    dialog.SetModalResult(mrOk);
    EXPECT_FALSE(dialog.CloseQuery()) << c.Refusal;
    EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{c.Refusal});
  }
  dialog.SetEntry("Новое", "/a.lm9");
  EXPECT_TRUE(dialog.CloseQuery());
  // Cancelling checks nothing.
  dialog.SetEntry("", "");
  dialog.SetModalResult(mrCancel);
  EXPECT_TRUE(dialog.CloseQuery());

  // Entering the empty name field offers the document's name.
  dialog.SetEntry("", "/apps/Склад.v2.lm9");
  dialog.xLabeledEdit1->OnEnter(dialog.xLabeledEdit1);
  EXPECT_EQ(dialog.EntryName(), "Склад.v2");
}

TEST_F(KestalWindow, RunOnlyModeAndMissingStudioHideButtons) {
  AddPrograms(true);
  Open();
  for (TButton* button : {form_->DesignButton, form_->AddButton, form_->EditButton, form_->DeleteButton})
    EXPECT_TRUE(button->Visible()) << button->Name();
  EXPECT_TRUE(form_->ActDesign->Enabled());

  home_.Write(".config/VelkoPascal/Manager.cfg", "Склад=" + home_.File("sklad.lm9") + "\n");
  Open(true);
  ASSERT_EQ(form_->ListBox1->ItemIndex(), 0);
  for (TButton* button : {form_->DesignButton, form_->AddButton, form_->EditButton, form_->DeleteButton})
    EXPECT_FALSE(button->Visible()) << button->Name();
  EXPECT_TRUE(form_->RunButton->Visible());
  EXPECT_FALSE(form_->ActDesign->Enabled());
  EXPECT_TRUE(form_->ActAdd->Enabled());
  // The list's idle updates, F8 and the menu item leave it off: nothing starts.
  form_->ActionList1->UpdateActions();
  EXPECT_FALSE(form_->ActDesign->Enabled());
  EXPECT_FALSE(form_->ActionList1->IsShortCut(ShortCut(VK_F1 + 7, {})));
  EXPECT_FALSE(form_->ActDesign->Execute());
  EXPECT_EQ(form_->ListBox2->Items()->Count(), 0);

  std::filesystem::remove(programs_.File("lumostudio"));
  Open();
  EXPECT_FALSE(form_->DesignButton->Visible());
  EXPECT_TRUE(form_->AddButton->Visible());
  EXPECT_FALSE(form_->ActDesign->Enabled());
}

TEST_F(KestalWindow, StatusPanelHidesLoginsPortsAndParameters) {
  home_.Write(
      ".config/VelkoPascal/Manager.cfg",
      "ftp=ftp://u:p@host:21/dir/a.lm9?x=1\nweb=HTTPS://user@[::1]:8443/a.lm9#top\nlocal=/home/u/ftp:1/a.lm9\n");
  Open();
  const char* expected[] = {" ftp://host/dir/a.lm9", " HTTPS://[::1]/a.lm9", " /home/u/ftp:1/a.lm9"};
  for (int i = 0; i < 3; ++i) {
    form_->ListBox1->SetItemIndex(i);
    EXPECT_EQ(form_->Panel1->Caption(), expected[i]);
  }
  EXPECT_EQ(form_->Caption(), "Менеджер приложений");
}

TEST_F(KestalWindow, CtrlEnterEditsTheSelectedEntryInTheDialog) {
  home_.Write(".config/VelkoPascal/Manager.cfg", "One=/apps/one.lm9\nTwo=/apps/two.lm9\n");
  Open();
  form_->ListBox1->SetItemIndex(1);
  std::string shown;
  OnNextModal(
      [&shown](TCustomForm* Form) {
        auto* dialog = dynamic_cast<TManEditForm*>(Form);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->EntryName() + "=" + dialog->EntryPath() + " " + dialog->xEditButton1->LabelCaption() + ", " +
                dialog->xEditButton1->ButtonCaption() + ", " + dialog->xLabeledEdit1->LabelCaption();
        dialog->CancelButton->Click();
      },
      [this] {
        Word key = VK_RETURN;
        form_->ListBox1->OnKeyDown(form_->ListBox1, key, TShiftState{ssCtrl});
      });
  EXPECT_EQ(shown, "Two=/apps/two.lm9 Путь к приложению, Выбрать, Наименование");
  EXPECT_EQ(ReadFileBytes(SettingsFile("Manager.cfg")), "One=/apps/one.lm9\nTwo=/apps/two.lm9\n");
}

TEST_F(KestalWindow, EncryptedDocumentsAreNotOpenedInTheDesigner) {
  AddPrograms(true);
  home_.Write(".config/VelkoPascal/Manager.cfg", "Secret=/apps/secret.sm9\n");
  Open();
  form_->ActDesign->Execute();
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Дизайнер не поддерживает загрузку зашифрованных файлов"});
  EXPECT_EQ(form_->ListBox2->Items()->Count(), 0);
}

}  // namespace
