/*
 * The main window of the application manager: it keeps a list of named applications, starts them
 * in separate processes and watches those until they end. Entries holds the "name=path" lines and
 * ListBox1 shows their names, so the two must have the same rows in the same order; each change is
 * made to both and then saved. StartForEntry launches a program for the selected row and files its
 * process as an object in ListBox2, where Timer1Timer restarts or removes it once it has ended.
 * The other pages edit the update list and the variables file.
 */
#include "manager/main_window.h"

#include <filesystem>
#include <memory>

#include "builtins/desktop_launch.h"
#include "builtins/evars_file.h"
#include "manager/desktop_shortcut.h"
#include "manager/entry_paths.h"
#include "manager/kestal_files.h"
#include "manager/entry_dialog.h"
#include "manager/program_update.h"
#include "platform/classes/process.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/timers.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/hidden_child_windows.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/string_utils.h"
#include "project/project_options.h"

VELKO_CLASS_DEFINE(TMainForm, TForm, nullptr)

// Registered so that the main block makes the window through the application.
VELKO_PUBLISH(TMainForm) {}

// To be filled in before the window is made, as main does with RunOnly: FormCreate reads it once,
// during construction.
TKestalStart KestalStart;
TMainForm* MainForm = nullptr;

namespace {

constexpr char kCaption[] = "Менеджер приложений";
constexpr char kEntriesFile[] = "Manager.cfg";
constexpr char kUpdateFile[] = "UpdateFiles.cfg";
constexpr char kVariablesFile[] = "evars.cfg";
constexpr mode_t kVariablesFileMode = 0644;

// False for folders as well as for missing files; the error code overload keeps a failed lookup
// from throwing.
bool FileExists(const std::string& Name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(Name, ignored);
}

std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

TButton* NewButton(TWinControl* Parent, TComponent* Owner, const std::string& Name, int Left, int Top, int Width) {
  auto* button = new TButton(Owner);
  button->SetName(Name);
  button->SetParent(Parent);
  button->SetBounds(Left, Top, Width, 25);
  return button;
}

TListBox* AddListBox(TWinControl* Parent, TComponent* Owner, const std::string& Name) {
  auto* list = new TListBox(Owner);
  list->SetName(Name);
  list->SetParent(Parent);
  list->SetBounds(8, 8, 360, 300);
  return list;
}

TMemo* AddMemo(TWinControl* Parent, TComponent* Owner, const std::string& Name) {
  auto* memo = new TMemo(Owner);
  memo->SetName(Name);
  memo->SetParent(Parent);
  memo->SetBounds(8, 8, 360, 300);
  memo->SetScrollBars(ssAutoBoth);
  return memo;
}

TTabSheet* AddPage(TPageControl* Pages, TComponent* Owner, const std::string& Name, const std::string& Caption) {
  auto* page = new TTabSheet(Owner);
  page->SetName(Name);
  page->SetPageControl(Pages);
  page->SetCaption(Caption);
  return page;
}

// The item takes its caption, shortcut and handler from the action, so menu and buttons stay in
// step with it.
void AddMenuAction(TPopupMenu* Menu, TComponent* Owner, TAction* Action) {
  auto* item = new TMenuItem(Owner);
  item->SetAction(Action);
  Menu->Items()->Add(item);
}

void AddMenuLine(TPopupMenu* Menu, TComponent* Owner) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption("-");
  Menu->Items()->Add(item);
}

// Lines of a string list as one vector.
std::vector<std::string> LinesOf(TStrings* Lines) {
  std::vector<std::string> out;
  for (int i = 0; i < Lines->Count(); ++i) out.push_back(Lines->Get(i));
  return out;
}

}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MainForm");
  SetCaption(kCaption);
  SetBorderStyle(bsSingle);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 392, 420);
  MainForm = this;
  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);
  // Most starts show only the list: the other pages get their windows when
  // first opened.
  DeferHiddenChildWindows(PageControl1);
  AppsPage = AddPage(PageControl1, this, "TabSheet1", "Приложения");
  RunningPage = AddPage(PageControl1, this, "TabSheet2", "Работающие");
  UpdatePage = AddPage(PageControl1, this, "TabSheet3", "Обновление");
  VariablesPage = AddPage(PageControl1, this, "TabSheet4", "Переменные");
  PageControl1->SetActivePage(AppsPage);
  buildActions();
  buildAppsPage();
  buildOtherPages();
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetOnTimer(TNotifyEvent::Of<&TMainForm::Timer1Timer>(this));
  OnShow = TNotifyEvent::Of<&TMainForm::FormShow>(this);
  // Called directly, and last, because it fills the lists and memos and switches actions and
  // buttons that the build methods above have just made.
  FormCreate(this);
}

TMainForm::~TMainForm() {
  // Only the window that the global still points to clears it.
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::buildActions() {
  ActionList1 = new TActionList(this);
  ActionList1->SetName("ActionList1");
  // Makes one action and puts it in ActionList1; a Key of 0 means that it has no shortcut.
  auto add = [this](const std::string& Name, const std::string& Caption, TShortCut Key, TNotifyEvent OnExecute) {
    auto* action = new TAction(this);
    action->SetName(Name);
    action->SetCaption(Caption);
    action->SetShortCut(Key);
    action->OnExecute = OnExecute;
    action->SetActionList(ActionList1);
    return action;
  };
  ActClose = add("ActClose", "Закрыть", ShortCut(VK_F10, {}), TNotifyEvent::Of<&TMainForm::ActCloseExecute>(this));
  ActRun = add("ActRun", "Запустить", ShortCut(VK_F9, {}), TNotifyEvent::Of<&TMainForm::ActRunExecute>(this));
  ActRunWithRestart = add("ActRunWithRestart", "Запустить и перезапускать автоматически", 0,
                          TNotifyEvent::Of<&TMainForm::ActRunWithRestartExecute>(this));
  ActDesign = add("ActDesign", "Дизайнер", ShortCut(VK_F8, {}), TNotifyEvent::Of<&TMainForm::ActDesignExecute>(this));
  ActAdd = add("ActAdd", "Добавить", ShortCut(VK_INSERT, {}), TNotifyEvent::Of<&TMainForm::ActAddExecute>(this));
  ActEdit = add("ActEdit", "Редактировать", ShortCut(VK_F4, {}), TNotifyEvent::Of<&TMainForm::ActEditExecute>(this));
  ActDelete = add("ActDelete", "Удалить", ShortCut(VK_DELETE, TShiftState{ssCtrl}),
                  TNotifyEvent::Of<&TMainForm::ActDeleteExecute>(this));
  ActRowUp = add("ActRowUp", "Поднять выше", ShortCut(VK_UP, TShiftState{ssCtrl}),
                 TNotifyEvent::Of<&TMainForm::ActRowUpExecute>(this));
  ActOpenFolder =
      add("ActOpenFolder", "Открыть папку с приложением", 0, TNotifyEvent::Of<&TMainForm::ActOpenFolderExecute>(this));
  ActCreateShortCut =
      add("ActCreateShortCut", "Кнопку на стол", 0, TNotifyEvent::Of<&TMainForm::ActCreateShortCutExecute>(this));
}

void TMainForm::buildAppsPage() {
  ListBox1 = AddListBox(AppsPage, this, "ListBox1");
  ListBox1->SetBounds(8, 8, 250, 320);
  ListBox1->OnSelectionChange = TSelectionChangeEvent::Of<&TMainForm::ListBox1SelectionChange>(this);
  // A double click goes straight to the handler of ActRun, whose Sender argument is not used.
  ListBox1->OnDblClick = TNotifyEvent::Of<&TMainForm::ActRunExecute>(this);
  ListBox1->OnKeyDown = TKeyEvent::Of<&TMainForm::ListBox1KeyDown>(this);
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  for (TAction* action : {ActRun, ActRunWithRestart, ActDesign}) AddMenuAction(PopupMenu1, this, action);
  AddMenuLine(PopupMenu1, this);
  for (TAction* action : {ActAdd, ActEdit, ActDelete}) AddMenuAction(PopupMenu1, this, action);
  AddMenuLine(PopupMenu1, this);
  AddMenuAction(PopupMenu1, this, ActRowUp);
  AddMenuLine(PopupMenu1, this);
  for (TAction* action : {ActOpenFolder, ActCreateShortCut}) AddMenuAction(PopupMenu1, this, action);
  ListBox1->SetPopupMenu(PopupMenu1);
  int top = 8;
  // The three arrays run in parallel: the same index gives the member to set, the component's name
  // and its action. A new button needs a place in each, and the loop's count raised.
  TButton** buttons[] = {&RunButton, &DesignButton, &AddButton, &EditButton, &DeleteButton};
  const char* names[] = {"RunButton", "DesignButton", "AddButton", "EditButton", "DeleteButton"};
  TAction* actions[] = {ActRun, ActDesign, ActAdd, ActEdit, ActDelete};
  // Buttons are 25 high and placed 33 apart, at 8, 41, 74, 107 and 140, which leaves gaps of 8.
  for (int i = 0; i < 5; ++i, top += 33) {
    *buttons[i] = NewButton(AppsPage, this, names[i], 266, top, 110);
    (*buttons[i])->SetAction(actions[i]);
  }
  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(AppsPage);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(24);
  Panel1->SetAlignment(taLeftJustify);
  Panel1->SetCaption("");
  Panel1->Font()->SetColor(clNavy);
}

void TMainForm::buildOtherPages() {
  // Each row's text describes a started program, and the row's object is its TProcess; Timer1Timer
  // and TerminateButtonClick rely on every row having one.
  ListBox2 = AddListBox(RunningPage, this, "ListBox2");
  TerminateButton = NewButton(RunningPage, this, "TerminateButton", 8, 316, 110);
  TerminateButton->SetCaption("Завершить");
  TerminateButton->OnClick = TNotifyEvent::Of<&TMainForm::TerminateButtonClick>(this);

  Memo1 = AddMemo(UpdatePage, this, "Memo1");
  UpdateButton = NewButton(UpdatePage, this, "UpdateButton", 8, 316, 190);
  UpdateButton->SetCaption("Обновить файлы программы");
  UpdateButton->OnClick = TNotifyEvent::Of<&TMainForm::UpdateButtonClick>(this);
  SaveUpdateButton = NewButton(UpdatePage, this, "SaveUpdateButton", 204, 316, 80);
  SaveUpdateButton->SetCaption("Сохранить");
  SaveUpdateButton->OnClick = TNotifyEvent::Of<&TMainForm::SaveUpdateButtonClick>(this);
  LoadUpdateButton = NewButton(UpdatePage, this, "LoadUpdateButton", 288, 316, 80);
  LoadUpdateButton->SetCaption("Загрузить");
  LoadUpdateButton->OnClick = TNotifyEvent::Of<&TMainForm::LoadUpdateButtonClick>(this);
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = "Текстовые файлы|*.txt;*.cfg";

  Memo2 = AddMemo(VariablesPage, this, "Memo2");
  SaveVariablesButton = NewButton(VariablesPage, this, "SaveVariablesButton", 8, 316, 110);
  SaveVariablesButton->SetCaption("Сохранить");
  SaveVariablesButton->OnClick = TNotifyEvent::Of<&TMainForm::SaveVariablesButtonClick>(this);
}

void TMainForm::FormCreate(TObject*) {
  // A folder given in KestalStart wins over that of the executable. The trailing slash lets file
  // names be appended directly from here on.
  ProgramFolder = WithSlash(KestalStart.ProgramFolder.empty() && Application ? ExtractFilePath(Application->ExeName())
                                                                             : KestalStart.ProgramFolder);
  // The action first: a change to it sets its buttons' visibility again. It
  // has a handler, so the list's updates would enable it again.
  auto designOff = [this] {
    ActDesign->DisableIfNoHandler = false;
    ActDesign->SetEnabled(false);
  };
  if (KestalStart.RunOnly) {
    designOff();
    for (TButton* button : {DesignButton, AddButton, EditButton, DeleteButton}) button->SetVisible(false);
  }
  SettingsDir = KestalSettingsFolder();
  // Made before any row can be selected, since the selection handler reads Entries through
  // selectedEntry.
  Entries = std::make_unique<TStringList>();
  if (FileExists(SettingsDir + kEntriesFile)) {
    Entries->LoadFromFile(SettingsDir + kEntriesFile);
    // Rows are added in file order, so a list box index is also an index into Entries.
    for (int i = 0; i < Entries->Count(); ++i) ListBox1->Items()->Add(Entries->Names(i));
    if (Entries->Count() > 0) {
      ListBox1->SetItemIndex(0);
      showEntryPath();
    }
  }
  // A missing file is no error: the memo just starts empty.
  if (FileExists(SettingsDir + kUpdateFile)) Memo1->Lines()->LoadFromFile(SettingsDir + kUpdateFile);
  if (FileExists(ProgramFolder + kVariablesFile)) Memo2->Lines()->LoadFromFile(ProgramFolder + kVariablesFile);
  // Without the designer's program beside Kestal there is nothing for the action to start,
  // whatever the start mode.
  if (!FileExists(ProgramFolder + LumoStudioName)) {
    designOff();
    DesignButton->SetVisible(false);
  }
}

void TMainForm::FormShow(TObject*) {
  if (ListBox1->CanFocus()) ListBox1->SetFocus();
}

int TMainForm::selectedEntry() const {
  int index = ListBox1->ItemIndex();
  // The upper bound matters while the two lists differ for a moment: ActDeleteExecute removes the
  // line from Entries first, and a selected last row then has no entry. The answer is -1, as for
  // no selection.
  return index >= 0 && index < Entries->Count() ? index : -1;
}

std::string TMainForm::EntryDisplayPath() {
  int index = selectedEntry();
  return index < 0 ? std::string() : DisplayPathOf(Entries->ValueFromIndex(index));
}

bool TMainForm::EntryNameExists(const std::string& Name) {
  // Folds only the letters A to Z, so "Stock" and "STOCK" are the same name, while Cyrillic names
  // that differ in case are different ones. The bytes of multibyte UTF-8 characters are never in
  // that range and stay as they are.
  auto lower = [](std::string Text) {
    for (char& c : Text)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return Text;
  };
  for (int i = 0; i < Entries->Count(); ++i)
    if (lower(Entries->Names(i)) == lower(Name)) return true;
  return false;
}

// To be called after every change of the selection or of the selected entry; with nothing selected
// it empties the panel.
void TMainForm::showEntryPath() { Panel1->SetCaption(selectedEntry() < 0 ? "" : " " + EntryDisplayPath()); }

void TMainForm::saveEntries() { ReplaceFileBytes(SettingsDir + kEntriesFile, Entries->Text(), PrivateFileMode); }

// Restart becomes the process's Tag: 0 starts the program once, 1 has Timer1Timer start it again
// each time it ends.
void TMainForm::StartForEntry(const std::string& Program, int Restart) {
  int index = selectedEntry();
  if (index < 0) return;
  // Applied at every start and not once at startup, so that variables saved on their page count
  // from the next launch. This comes before the path's own variables are expanded.
  if (FileExists(ProgramFolder + kVariablesFile)) {
    TStringList variables;
    ApplyEnvVarsFile(ProgramFolder + kVariablesFile, &variables);
  }
  std::string path = ExpandPathVariables(Entries->ValueFromIndex(index));
  // The form is the owner, but until the row exists the unique_ptr holds the process as well: if
  // starting it raises an exception, the object is deleted and no row appears.
  auto process = std::make_unique<TProcess>(this);
  process->Executable = ProgramFolder + Program;
  process->CurrentDirectory = ProgramFolder;
  process->Parameters()->Add(path);
  // A session of its own: the program lives on when Kestal ends.
  process->Options.Include(poDetached);
  process->SetTag(Restart);
  startProcess(process.get());
  // release comes only now, when the process is running and the row takes over the pointer.
  ListBox2->Items()->AddObject(Program + ": " + path, process.release());
}

void TMainForm::startProcess(TProcess* Process) {
  Process->Execute();
  // The timer switches itself off when the list is empty, so each start has to switch it on again.
  Timer1->SetEnabled(true);
}

void TMainForm::Timer1Timer(TObject*) {
  // Off during the pass, so that a tick cannot start a second pass over the rows being changed.
  Timer1->SetEnabled(false);
  TStrings* lines = ListBox2->Items();
  // Backwards, because deleting a row moves the later ones down, and those have been dealt with
  // already.
  for (int i = lines->Count() - 1; i >= 0; --i) {
    auto* process = static_cast<TProcess*>(lines->GetObject(i));
    if (process->Running()) continue;
    // A Tag above 0 asks for a restart and also counts: it is always one more than the restarts
    // made so far.
    if (process->Tag() > 0) {
      process->Execute();
      process->SetTag(process->Tag() + 1);
      std::string line = lines->Get(i);
      // The old counter is cut off before the new one is added. The first restart raises Tag from
      // 1 to 2 and shows "{1}"; the second raises it to 3 and replaces that by "{2}".
      if (std::size_t brace = line.find('{'); brace != std::string::npos) line.erase(brace);
      lines->Put(i, line + "{" + std::to_string(process->Tag() - 1) + "}");
    } else {
      // The row goes before its process, so that no row is left pointing to a deleted object.
      lines->Delete(i);
      delete process;  // a finished program leaves the list; the form owns the others
    }
  }
  // Ticks go on only while there are programs to watch.
  Timer1->SetEnabled(lines->Count() > 0);
}

void TMainForm::TerminateButtonClick(TObject*) {
  int index = ListBox2->ItemIndex();
  if (index < 0) return;
  auto* process = static_cast<TProcess*>(ListBox2->Items()->GetObject(index));
  // Cleared before the program is stopped, or the next timer pass would take its end for a reason
  // to restart it. A program that is slow to end keeps its row, and a later pass removes it
  // because Tag is 0.
  process->SetTag(0);
  if (process->Running()) process->Terminate(0);
  if (Application) Application->ProcessMessages();
  if (!process->Running()) {
    ListBox2->Items()->Delete(index);
    delete process;  // a finished program leaves the list; the form owns the others
  }
}

void TMainForm::ActCloseExecute(TObject*) { Close(); }

void TMainForm::ActRunExecute(TObject*) { StartForEntry(LumoRunName, 0); }

void TMainForm::ActRunWithRestartExecute(TObject*) { StartForEntry(LumoRunName, 1); }

void TMainForm::ActDesignExecute(TObject*) {
  int index = selectedEntry();
  if (index < 0) return;
  if (ExtractFileExt(Entries->ValueFromIndex(index)) == ".sm9")
    ShowMessage("Дизайнер не поддерживает загрузку зашифрованных файлов");
  else StartForEntry(LumoStudioName, 0);
}

// Shows the dialog with the given texts and changes Name and Path only when it was accepted. The
// dialog lives on the stack, so the texts are copied out before it is destroyed on return.
bool TMainForm::editEntry(bool IsNew, std::string& Name, std::string& Path) {
  TManEditForm dialog(this);
  dialog.IsNew = IsNew;
  // The dialog knows nothing of the list; it asks through this callback, which is used only while
  // the modal dialog is open.
  dialog.NameTaken = [this](const std::string& Candidate) { return EntryNameExists(Candidate); };
  dialog.SetEntry(Name, Path);
  if (dialog.ShowModal() != mrOk) return false;
  Name = dialog.EntryName();
  Path = dialog.EntryPath();
  return true;
}

void TMainForm::ActAddExecute(TObject*) {
  std::string name, path;
  if (!editEntry(true, name, path)) return;
  // The dialog checks the trimmed name but returns the text as typed, so it is trimmed here,
  // before it becomes part of a line.
  name = Trim(name);
  path = Trim(path);
  // Name and path share one line, split at the first "="; the dialog refuses names containing that
  // sign, while a path may hold it.
  Entries->Add(name + "=" + path);
  ListBox1->Items()->Add(name);
  saveEntries();
  // The new entry is the last row; selecting it makes it the target of the next action.
  ListBox1->SetItemIndex(ListBox1->Items()->Count() - 1);
  showEntryPath();
}

void TMainForm::ActEditExecute(TObject*) {
  int index = selectedEntry();
  if (index < 0) return;
  // Copies, so that a cancelled dialog leaves the stored line alone.
  std::string name = Entries->Names(index), path = Entries->ValueFromIndex(index);
  if (!editEntry(false, name, path)) return;
  name = Trim(name);
  Entries->Put(index, name + "=" + path);
  ListBox1->Items()->Put(index, name);
  saveEntries();
  // The row is selected again in case replacing its text dropped the selection, and the panel then
  // shows the new path.
  ListBox1->SetItemIndex(index);
  showEntryPath();
}

void TMainForm::ActDeleteExecute(TObject*) {
  int index = selectedEntry();
  if (index < 0) return;
  // Any answer other than Yes, including closing the box, keeps the entry.
  if (MessageDlg(kCaption, "Удалить запись: " + Entries->Names(index) + "?", mtConfirmation,
                 TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
    return;
  Entries->Delete(index);
  ListBox1->Items()->Delete(index);
  saveEntries();
  // The selection may be gone with the row; the panel is then cleared.
  showEntryPath();
}

void TMainForm::ActRowUpExecute(TObject*) {
  int index = selectedEntry();
  // Covers both no selection (-1) and the first row (0), which has nothing above it.
  if (index < 1) return;
  ListBox1->Items()->Exchange(index, index - 1);
  Entries->Exchange(index, index - 1);
  saveEntries();
  // The selection follows the moved entry, so repeated use carries it further up.
  ListBox1->SetItemIndex(index - 1);
  showEntryPath();
}

void TMainForm::ActOpenFolderExecute(TObject*) {
  int index = selectedEntry();
  if (index < 0) return;
  std::string folder = LocalFolderOf(Entries->ValueFromIndex(index));
  // An entry stored as an address has no local folder, and the command then does nothing.
  if (!folder.empty()) OpenWithDesktop(folder);
}

void TMainForm::ActCreateShortCutExecute(TObject*) {
  int index = selectedEntry();
  if (index < 0) return;
  // The launcher starts the run program with the entry's stored path as its argument, not the
  // entry's own file. The shortcut's file name comes from the entry's name without characters
  // unfit for one, and the name shown is in turn taken from that file name.
  CreateDesktopShortcut(ProgramFolder + LumoRunName, Entries->ValueFromIndex(index), ProgramFolder,
                        UserDesktopFolder() + ShortcutFileName(Entries->Names(index)) + ".desktop",
                        "Приложение Велко-Паскаль");
}

void TMainForm::ListBox1SelectionChange(TObject*, bool) { showEntryPath(); }

void TMainForm::ListBox1KeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN) return;
  // Ctrl alone with Return edits the entry; Return with no modifier, or with any other
  // combination, runs it.
  if (Shift == TShiftState{ssCtrl}) ActEdit->Execute();
  else ActRun->Execute();
}

void TMainForm::UpdateButtonClick(TObject*) {
  // The lines are taken from the memo as it stands, so edits count without being saved first.
  // Messages come back through the callback and are shown one by one.
  UpdateProgramFiles(LinesOf(Memo1->Lines()), ProgramFolder, [](const std::string& Text) { ShowMessage(Text); });
}

void TMainForm::SaveUpdateButtonClick(TObject*) {
  ReplaceFileBytes(SettingsDir + kUpdateFile, Memo1->Lines()->Text(), PrivateFileMode);
}

void TMainForm::LoadUpdateButtonClick(TObject*) {
  // Only fills the memo: the list in the settings folder changes when it is saved with the button
  // beside this one.
  if (OpenDialog1->Execute()) Memo1->Lines()->LoadFromFile(OpenDialog1->FileName);
}

void TMainForm::SaveVariablesButtonClick(TObject*) {
  std::string file = ProgramFolder + kVariablesFile;
  // The file is replaced by a new one, so its present permissions have to be read and passed on;
  // the default applies only when there is no such file yet.
  ReplaceFileBytes(file, Memo2->Lines()->Text(), FileModeOr(file, kVariablesFileMode));
}
