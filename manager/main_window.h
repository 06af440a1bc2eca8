// Kestal's main window: the user's list of applications and what can be done
// with them, the programs it started, the program update and the variables file.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/form.h"

class TAction;
class TActionList;
class TButton;
class TListBox;
class TMemo;
class TOpenDialog;
class TPageControl;
class TPanel;
class TPopupMenu;
class TProcess;
class TStringList;
class TTabSheet;
class TTimer;

// How this Kestal was started; the main block fills it before the window is
// made. An empty ProgramFolder means the folder of Kestal's own executable.
struct TKestalStart {
  std::string ProgramFolder;
  bool RunOnly = false;  // "-v": the list can be run, not changed
};
extern TKestalStart KestalStart;

// The program names started from the program folder.
inline constexpr char LumoRunName[] = "lumorun";
inline constexpr char LumoStudioName[] = "lumostudio";

class TMainForm : public TForm {
  VELKO_CLASS_DECLARE(TMainForm)
 public:
  explicit TMainForm(TComponent* AOwner);
  ~TMainForm() override;

  // Starts Program from the program folder for the selected entry; Restart 1
  // starts it again whenever it ends, 0 runs it once.
  void StartForEntry(const std::string& Program, int Restart);
  // The selected entry's stored path as the status panel shows it.
  std::string EntryDisplayPath();
  // Whether an entry has this name, compared without regard to ASCII case.
  bool EntryNameExists(const std::string& Name);
  // The watch: restarts or forgets the programs that have ended.
  void Timer1Timer(TObject* Sender);
  // "Завершить": ends the selected running program for good.
  void TerminateButtonClick(TObject* Sender);
  void UpdateButtonClick(TObject* Sender);

  std::string ProgramFolder;  // with a trailing "/"
  std::string SettingsDir;    // with a trailing "/"
  std::unique_ptr<TStringList> Entries;

  TPageControl* PageControl1 = nullptr;
  TTabSheet *AppsPage = nullptr, *RunningPage = nullptr, *UpdatePage = nullptr, *VariablesPage = nullptr;
  TListBox* ListBox1 = nullptr;
  TListBox* ListBox2 = nullptr;
  TPanel* Panel1 = nullptr;
  TMemo* Memo1 = nullptr;
  TMemo* Memo2 = nullptr;
  TButton *RunButton = nullptr, *DesignButton = nullptr, *AddButton = nullptr, *EditButton = nullptr,
          *DeleteButton = nullptr;
  TButton* TerminateButton = nullptr;
  TButton *UpdateButton = nullptr, *SaveUpdateButton = nullptr, *LoadUpdateButton = nullptr;
  TButton* SaveVariablesButton = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TTimer* Timer1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction *ActClose = nullptr, *ActRun = nullptr, *ActRunWithRestart = nullptr, *ActDesign = nullptr,
          *ActAdd = nullptr, *ActEdit = nullptr, *ActDelete = nullptr, *ActRowUp = nullptr, *ActOpenFolder = nullptr,
          *ActCreateShortCut = nullptr;

 private:
  void buildAppsPage();
  void buildOtherPages();
  void buildActions();
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ActCloseExecute(TObject* Sender);
  void ActRunExecute(TObject* Sender);
  void ActRunWithRestartExecute(TObject* Sender);
  void ActDesignExecute(TObject* Sender);
  void ActAddExecute(TObject* Sender);
  void ActEditExecute(TObject* Sender);
  void ActDeleteExecute(TObject* Sender);
  void ActRowUpExecute(TObject* Sender);
  void ActOpenFolderExecute(TObject* Sender);
  void ActCreateShortCutExecute(TObject* Sender);
  void ListBox1SelectionChange(TObject* Sender, bool User);
  void ListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void SaveUpdateButtonClick(TObject* Sender);
  void LoadUpdateButtonClick(TObject* Sender);
  void SaveVariablesButtonClick(TObject* Sender);

  // Runs the entry dialog; true when it was closed with OK.
  bool editEntry(bool IsNew, std::string& Name, std::string& Path);
  void startProcess(TProcess* Process);
  void saveEntries();
  void showEntryPath();
  int selectedEntry() const;
};

extern TMainForm* MainForm;
