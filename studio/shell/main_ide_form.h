// LumoStudio's main window: a thin bar along the top of the screen with the
// main menu, the tool bars and the component palette. It owns everything that
// lives as long as the program: the long-lived engine IDECompiler, the project
// manager window, the debug link endpoints and the process that starts
// LumoRun, the breakpoint list, the settings read from the settings folder and
// the variables of "evars.cfg". The object inspector, the designer manager and
// the palette, the code editor window and the run and debug commands join at
// the places marked for them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "studio/shell/env_options.h"

class TAction;
class TActionList;
class TAppErrorHandler;
class TDesignerGlue;
class TDesignerManager;
class TImageList;
class TLinkWatch;
class TMainMenu;
class TMenuItem;
class TObjectInspectorDlg;
class TOpenDialog;
class TPageModule;
class TPageControl;
class TPanel;
class TProcess;
class TProjectManagerForm;
class TSaveDialog;
class TSimpleIPCClient;
class TSimpleIPCServer;
class TStringList;
class TSynRPasSyn;
class TToolBar;
class TVpCompiler;

class TMainIDEDesForm : public TForm {
  VELKO_CLASS_DECLARE(TMainIDEDesForm)
 public:
  // Builds the window and runs FormCreate.
  explicit TMainIDEDesForm(TComponent* AOwner);
  ~TMainIDEDesForm() override;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);

  // The compile check: saves the project, compiles it with a fresh engine and
  // writes progress and messages to the message list. Nothing without an
  // open project; refused while a check runs.
  void ActSaveAndCompileExecute(TObject* Sender);
  // While a compile check runs it handles GUI messages: commands that change
  // or close the project, a second check and runs are refused meanwhile.
  bool CompileCheckRunning() const { return compileCheckRunning_; }

  // Environment options.
  void LoadEnvOptions();
  void ActSaveIDEElementsExecute(TObject* Sender);
  void ActEnvOptionsExecute(TObject* Sender);

  // Import information.
  void ActShowAllMethodsExecute(TObject* Sender);
  void ActShowImportClassExecute(TObject* Sender);
  void ActShowImportConstExecute(TObject* Sender);
  void ActShowImportObjectExecute(TObject* Sender);
  void ActShowImportTypesExecute(TObject* Sender);
  void ActLazTypeAnalizeExecute(TObject* Sender);
  // The type window's description of the type named Word (nothing for a
  // word that names no type).
  void ShowTypeDescription(const std::string& Word);

  // The object inspector window.
  TObjectInspectorDlg* ObjectInspector = nullptr;
  // The designer manager, its glue to the code and the component palette.
  TDesignerManager* Kestal = nullptr;
  std::unique_ptr<TDesignerGlue> DesignerGlue;
  // Adds AClass's button to the palette page Page (made when new).
  void RegisterPaletteComponent(const std::string& Page, TClass AClass);
  // The next click on a design surface selects.
  void ResetPaletteSelection();
  // Another palette page: the next click on a design surface selects.
  void PageControl1Change(TObject* Sender);
  // A component button: the next click on a design surface inserts its class.
  void PaletteButtonClick(TObject* Sender);

  // The main bar's commands: new modules and their text, storing and loading
  // modules, the uses-unit service, frames, the form/code switch and the
  // commands that forward to the project manager, the editor and dialogs.
  // The next free default module name: the keyword "unit" of the keyword
  // language followed by 1, 2 ... 999 (the last one even when taken).
  std::string GetDefaultModuleName();
  // A name of an open page or of a project node (case ignored); nothing is
  // taken while there is no code editor window.
  bool ModuleNameInUse(const std::string& Name);
  // The open project's dialect, "PASCAL" when none is open.
  std::string GetProjectLanguage();
  // A new designed form with its page; IsMain makes the project's "Main"
  // with "MainForm" and stores it into the project at once.
  void NewFormModule(bool IsMain);
  void ActNewPasProjectExecute(TObject* Sender);
  void ActNewZorProjectExecute(TObject* Sender);
  void ActOpenProjectExecute(TObject* Sender);
  void ActLoadFromUrlExecute(TObject* Sender);
  void ActNewFormExecute(TObject* Sender);
  void ActNewDMExecute(TObject* Sender);
  void ActNewFrameExecute(TObject* Sender);
  void ActNewModuleExecute(TObject* Sender);
  void ActSaveInFileExecute(TObject* Sender);
  void ActLoadModuleFromFileExecute(TObject* Sender);
  void ActSaveModuleAsExternalExecute(TObject* Sender);
  void ActSaveModuleExecute(TObject* Sender);
  void ActSaveModuleAsExecute(TObject* Sender);
  void ActSaveProjectExecute(TObject* Sender);
  void ActSaveProjectAsExecute(TObject* Sender);
  void ActSetShiftExecute(TObject* Sender);
  void ActMergeAppExecute(TObject* Sender);
  void ActCloseAllExecute(TObject* Sender);
  void ActInsertFrameExecute(TObject* Sender);
  void ActUndoExecute(TObject* Sender);
  void ActRedoExecute(TObject* Sender);
  void ActFindInModulesExecute(TObject* Sender);
  void ActCloseEditorPageExecute(TObject* Sender);
  void ActChangeFormModuleExecute(TObject* Sender);
  void ActVewInspectorExecute(TObject* Sender);
  void ActVewProjManagerExecute(TObject* Sender);
  void ActProjOptionsExecute(TObject* Sender);
  void ActUseUnitSrvExecute(TObject* Sender);
  void ActMasterFormExecute(TObject* Sender);
  void ActAboutBoxExecute(TObject* Sender);
  void ActProjOptionsUpdate(TObject* Sender);
  void ActRedoUpdate(TObject* Sender);
  void ActUndoUpdate(TObject* Sender);
  void ActSaveModuleUpdate(TObject* Sender);
  void ActSaveModuleAsUpdate(TObject* Sender);
  void ActCloseEditorPageUpdate(TObject* Sender);
  void ActFindInModulesUpdate(TObject* Sender);
  // Running and debugging through LumoRun (run_debug.cpp).
  void ActRunExecute(TObject* Sender);
  void ActRunTraceExecute(TObject* Sender);
  void ActDebugTerminateExecute(TObject* Sender);
  void ActDebugTerminateUpdate(TObject* Sender);
  // Reads what waits at DebugServer; each message reaches DebugServerMessage.
  void DebugServerMessageQueued(TObject* Sender);
  void DebugServerMessage(const std::string& Msg);
  // Breakpoint texts ("Unit1=11") as the code editor toggles them.
  void AddBreakPoint(const std::string& Position);
  void DeleteBreakPoint(const std::string& Position);
  // A LumoRun started from here is still running.
  bool ProgramRunning();

  // The recent-projects menu under NLastFiles.
  void RebuildRecentMenu();
  void RecentProjectClick(TObject* Sender);

  // The document named on the command line, opened when the window is first
  // shown; empty: a new "VPASCAL" project.
  std::string StartDocument;

  // Designed components.
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TPageControl* PageControl1 = nullptr;  // the component palette
  TToolBar* ToolBar1 = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TImageList* MainImages = nullptr;
  TImageList* ImageList1 = nullptr;
  TMenuItem* NLastFiles = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TProcess* Process1 = nullptr;       // starts LumoRun
  TSynRPasSyn* SynPasSyn1 = nullptr;  // the IDE's highlighter colours
  TSynRPasSyn* SynPasSyn2 = nullptr;  // the grey look of read-only pages
  std::unique_ptr<TSimpleIPCServer> DebugServer;
  std::unique_ptr<TSimpleIPCClient> DebugClient;

  TAction *ActNewPasProject = nullptr, *ActNewZorProject = nullptr, *ActOpenProject = nullptr,
          *ActLoadFromUrl = nullptr, *ActNewForm = nullptr, *ActNewDM = nullptr, *ActNewFrame = nullptr,
          *ActNewModule = nullptr, *ActSaveInFile = nullptr, *ActLoadModuleFromFile = nullptr,
          *ActSaveModuleAsExternal = nullptr, *ActSaveModule = nullptr, *ActSaveModuleAs = nullptr,
          *ActSaveProject = nullptr, *ActSaveProjectAs = nullptr, *ActSetShift = nullptr, *ActMergeApp = nullptr,
          *ActCloseAll = nullptr, *ActInsertFrame = nullptr;
  TAction *ActUndo = nullptr, *ActRedo = nullptr, *ActFindInModules = nullptr, *ActCloseEditorPage = nullptr;
  TAction *ActChangeFormModule = nullptr, *ActVewInspector = nullptr, *ActVewProjManager = nullptr;
  TAction* ActRun = nullptr;
  TAction* ActRunTrace = nullptr;
  TAction* ActDebugTerminate = nullptr;
  TAction* ActSaveAndCompile = nullptr;
  TAction *ActEnvOptions = nullptr, *ActProjOptions = nullptr, *ActSaveIDEElements = nullptr;
  TAction *ActUseUnitSrv = nullptr, *ActMasterForm = nullptr, *ActLazTypeAnalize = nullptr,
          *ActShowAllMethods = nullptr, *ActShowImportClass = nullptr, *ActShowImportConst = nullptr,
          *ActShowImportObject = nullptr, *ActShowImportTypes = nullptr;
  TAction* ActAboutBox = nullptr;

  // Settings and state.
  std::string ExeFolder;            // with a trailing "/"
  std::string LocalSettingsFolder;  // with a trailing "/"
  TStringList* EnvVarsList = nullptr;
  TStringList* BreakPointList = nullptr;
  TForm* ActiveDesignForm = nullptr;
  std::string OldComponentName, NewComponentName;
  // Window bounds and designer settings as read from and written to the
  // options file; the code editor's bounds are SavedEditorBounds.
  TEnvOptions EnvOptions;
  TWindowBounds& SavedEditorBounds = EnvOptions.Editor;

 private:
  void buildActions();
  void buildMainMenu();
  // The active page of the code editor window, nullptr when none.
  TPageModule* activePage() const;
  // A new page for a designed frame or data module (Root nullptr: code only),
  // marked modified, with the editor window shown.
  void openNewModulePage(TComponent* Root, TCustomForm* Host);
  void buildToolBars();
  void startDebugServerWatch();
  void stopDebugServerWatch();
  // Starts the program folder's lumorun on the project's document.
  void startLumoRun(const std::string& Mode, const std::string& WorkingFolder, const std::string& StartParameters);
  void answerProgramStart(const std::string& ProgramServerId);
  bool sendToProgram(const std::string& Msg);
  void addRunMessage(const std::string& Text);
  void clearExecutionMarks();
  // The process ended without saying "9:" (it crashed or was killed).
  void noticeProgramGone();
  bool endProgram();
  void createIdeCompiler();
  // What the code editor asks of the main window: its highlighters, the
  // places of the windows it goes beside, the inspector's enabled state.
  void wireEditorHost();
  void unwireEditorHost();
  void onScriptMessage(const std::string& Text);
  void showInfoLines(const std::vector<std::string>& Lines);
  // The settings folder exists or is made now; otherwise the user is told.
  bool settingsFolderReady();
  TScreenArea screenArea() const;
  // A window opened from the main bar goes where the code editor does (right
  // of the inspector, below the bar), moved and cut to stay on the screen.
  void placeBesideMainBar(TForm& Window) const;
  std::unique_ptr<TAppErrorHandler> errorHandler_;
  bool compileCheckRunning_ = false;
  int debugServerWatch_ = -1;
  std::unique_ptr<TLinkWatch> debugServerReady_;
  // The running program's end has been told (its "9:" or a forced end), so
  // its process ending says nothing more.
  bool programEndTold_ = true;
  // An error line came from the running program.
  bool runFailed_ = false;
  bool terminating_ = false;
};

// The unit-level variables of the main window's unit.
extern TMainIDEDesForm* MainIDEDesForm;
extern TVpCompiler* IDECompiler;
extern TProjectManagerForm* ProjectManagerForm;
