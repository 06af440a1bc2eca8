/*
 * Implements the studio's main window, which creates, connects and finally frees the other parts
 * of the environment. The constructor builds panels, highlighters, actions, menus and tool bars,
 * then FormCreate makes the inspector, designer manager, project manager, long-lived compiler and
 * debug server, in an order set by who needs whom. FormShow loads the saved layout and opens the
 * first project. Command handlers then work through the project manager and the global editor
 * form, and compileCheckRunning_ blocks those that must not run during a compile check.
 * FormDestroy detaches the callbacks and takes the parts down again.
 */
#include "studio/shell/main_ide_form.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "builtins/evars_file.h"
#include "builtins/process_environment.h"
#include "core/compiler.h"
#include "core/compiler_messages.h"
#include "platform/classes/colors.h"
#include "platform/classes/process.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/check_box.h"
#include "platform/gui/color_box.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/memo.h"
#include "platform/gui/spin_edit.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/image_list.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/panel.h"
#include "platform/gui/resource_strings.h"
#include "platform/gui/screen.h"
#include "platform/rtl/scoped_value.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/widget_set.h"
#include "platform/link/simple_ipc_client.h"
#include "platform/link/simple_ipc_server.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/guid.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/xml/xml_config.h"
#include "platform/xml/xml_read_limits.h"
#include "project/app_error_handler.h"
#include "project/russian_settings.h"
#include "project/url_fetch.h"
#include "project/user_settings.h"
#include "studio/designer/component_palette.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/ide_component_editors.h"
#include "studio/designer/palette_icons.h"
#include "studio/designer/palette_registrations.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_host.h"
#include "studio/editor/page_module.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "studio/inspector/ide_property_editors.h"
#include "studio/inspector/object_inspector.h"
#include "studio/sqleditor/firebird_sql_editors.h"
#include "studio/sqleditor/multi_database_sql_editors.h"
#include "studio/shell/designer_glue.h"
#include "studio/shell/env_options_form.h"
#include "studio/shell/ide_engine.h"
#include "studio/shell/import_info.h"
#include "studio/shell/info_forms.h"
#include "studio/shell/project_design.h"
#include "studio/shell/link_watch.h"
#include "studio/shell/project_manager.h"
#include "studio/shell/startup_wiring.h"
#include "studio/shell/tool_pictures.h"
#include "studio/sqleditor/sql_editor_link.h"

VELKO_CLASS_DEFINE(TMainIDEDesForm, TForm, nullptr)

// Registered so that the main block makes the window through the application.
VELKO_PUBLISH(TMainIDEDesForm) {}

// Set early in the constructor, before FormCreate runs, so code called during start-up can already
// reach the window.
TMainIDEDesForm* MainIDEDesForm = nullptr;
// Exists from FormCreate to FormDestroy and is null outside that span. Compile checks use a
// compiler of their own and leave this one's tables alone.
TVpCompiler* IDECompiler = nullptr;
// Owned by the main window and created in FormCreate before the compiler, whose module source
// callback keeps a copy of this pointer.
TProjectManagerForm* ProjectManagerForm = nullptr;

namespace {

constexpr char kProductName[] = "Велко-Паскаль";
// These file names are appended directly to LocalSettingsFolder, with no separator put in between,
// so the folder has to end with one.
constexpr char kEnvOptionsFile[] = "EnvOptions.xml";
constexpr char kColorsFile[] = "SynColors.cfg";
constexpr char kHistoryFile[] = "history.txt";
constexpr char kInterfaceLanguage[] = "ru";

// True for regular files, not for folders. The error_code overload turns an unreadable path into
// false where the other overload would throw.
bool FileExists(const std::string& Name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(Name, ignored);
}

// An action of the main bar; its hint is the caption unless one is given.
TAction* AddAction(TActionList* List, TComponent* Owner, const std::string& Name, const std::string& Category,
                   const std::string& Caption, TNotifyEvent OnExecute, const char* Hint = nullptr, TShortCut Key = 0) {
  auto* action = new TAction(Owner);
  action->SetName(Name);
  action->Category = Category;
  action->SetCaption(Caption);
  // A null Hint falls back to the caption, while an empty string is taken as it is and leaves the
  // action without a hint.
  action->SetHint(Hint ? Hint : Caption);
  action->SetShortCut(Key);
  action->OnExecute = OnExecute;
  action->SetActionList(List);
  return action;
}

// Makes an item with a caption and no command of its own, used for top-level menus and submenus;
// the result is returned so that entries can be added below it.
TMenuItem* AddMenuItem(TMenuItem* Parent, TComponent* Owner, const std::string& Caption) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

// The item takes its caption, shortcut, picture and enabled state from the action, so a later
// change to the action shows in the menu without further code.
void AddActionItem(TMenuItem* Parent, TComponent* Owner, TAction* Action) {
  auto* item = new TMenuItem(Owner);
  item->SetAction(Action);
  Parent->Add(item);
}

// The highlighter colours the main window's design gives its Pascal highlighter.
void SetStoredColors(TSynRPasSyn& Highlighter) {
  Highlighter.CommentAttri->Foreground = clGreen;
  Highlighter.KeyAttri->Foreground = clNavy;
  Highlighter.NumberAttri->Foreground = clBlue;
  Highlighter.StringAttri->Foreground = TColor(8421440);
  Highlighter.SymbolAttri->Foreground = clMaroon;
  Highlighter.DirectiveAttri->Foreground = clFuchsia;
}

// Read-only pages of "PASCAL" projects: everything grey.
void SetGrey(TSynRPasSyn& Highlighter) {
  // Goes through the attributes by index, so attributes that SetStoredColors does not name turn
  // grey as well.
  for (int i = 0; i < Highlighter.AttrCount(); ++i) Highlighter.Attribute(i)->Foreground = clGray;
}

// Translates a radio group's index from the options dialog. An index outside 0 to 2, such as -1
// for no choice, counts as Ctrl.
TShiftStateEnum ModifierOfItem(int Index) {
  static const TShiftStateEnum kModifiers[] = {ssCtrl, ssShift, ssAlt};
  return Index >= 0 && Index <= 2 ? kModifiers[Index] : ssCtrl;
}

// The reverse of ModifierOfItem: Ctrl is 0, Shift is 1, and whatever else comes in is shown as
// Alt, 2.
int ItemOfModifier(TShiftStateEnum Modifier) { return Modifier == ssCtrl ? 0 : Modifier == ssShift ? 1 : 2; }


}  // namespace

// Builds the window without a form resource. Children that later steps use are made first: the
// image list before the actions, the actions before menus and bars, and the page control before
// the palette is filled.
TMainIDEDesForm::TMainIDEDesForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("MainIDEDesForm");
  SetCaption(kProductName);
  // The bar's height as the settings file's default has it: a first start
  // looks like every later one.
  SetHeight(kDefaultMainBarHeight);
  MainIDEDesForm = this;
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetAlign(alClient);
  Panel2->SetCaption("");
  Panel1 = new TPanel(this);
  Panel1->SetParent(Panel2);
  Panel1->SetAlign(alLeft);
  Panel1->SetWidth(215);
  Panel1->SetCaption("");
  // The palette pages join here with the designer's palette.
  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(Panel2);
  PageControl1->SetAlign(alClient);
  PageControl1->OnChange = TNotifyEvent::Of<&TMainIDEDesForm::PageControl1Change>(this);
  MainImages = new TImageList(this);
  ImageList1 = new TImageList(this);
  ImageList1->BkColor = clFuchsia;
  AddPaletteDefaultPictures(ImageList1);
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->DefaultExt = ".pas";
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->DefaultExt = ".pas";
  Process1 = new TProcess(this);
  SynPasSyn1 = new TSynRPasSyn(this);
  // Start values; LoadEnvOptions replaces them when the user has a saved colour file.
  SetStoredColors(*SynPasSyn1);
  SynPasSyn2 = new TSynRPasSyn(this);
  SetGrey(*SynPasSyn2);
  DebugServer = std::make_unique<TSimpleIPCServer>();
  DebugClient = std::make_unique<TSimpleIPCClient>();
  // Menus and tool bars copy the action pointers made here, so this call has to come before the
  // other two.
  buildActions();
  buildMainMenu();
  buildToolBars();
  OnShow = TNotifyEvent::Of<&TMainIDEDesForm::FormShow>(this);
  OnClose = TCloseEvent::Of<&TMainIDEDesForm::FormClose>(this);
  OnCloseQuery = TCloseQueryEvent::Of<&TMainIDEDesForm::FormCloseQuery>(this);
  OnDestroy = TNotifyEvent::Of<&TMainIDEDesForm::FormDestroy>(this);
  // Called directly at the end, once all children exist, so the parts it makes can rely on the
  // image lists, highlighters and page control.
  FormCreate(this);
}

TMainIDEDesForm::~TMainIDEDesForm() {
  // The check keeps the pointer intact if another main window has taken it over in the meantime.
  if (MainIDEDesForm == this) MainIDEDesForm = nullptr;
}

// Adds one component class to the named palette page. The settings bundle is rebuilt for each call
// from members, so PageControl1, ImageList1 and ExeFolder must be set before the first
// registration.
void TMainIDEDesForm::RegisterPaletteComponent(const std::string& Page, TClass AClass) {
  TPaletteSettings palette{PageControl1, this, ImageList1, ExeFolder,
                           TNotifyEvent::Of<&TMainIDEDesForm::PaletteButtonClick>(this)};
  RegisterPaletteButton(palette, Page, AClass);
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void TMainIDEDesForm::ResetPaletteSelection() { ::ResetPaletteSelection(PageControl1); }

// Changing the page drops the chosen component, so a button on a page no longer visible cannot
// stay selected.
void TMainIDEDesForm::PageControl1Change(TObject*) { ResetPaletteSelection(); }

void TMainIDEDesForm::PaletteButtonClick(TObject* Sender) {
  // The click creates nothing yet. It leaves the class with the designer manager as the one to
  // insert; senders that are not palette buttons are ignored.
  if (auto* button = dynamic_cast<TComponentButton*>(Sender)) Kestal->InsertClass = button->ComponentClass;
}

// Creates the commands once, each with caption, hint, shortcut and handler, so that menu entries
// and tool buttons share one state. The members assigned here are what buildMainMenu and
// buildToolBars list.
void TMainIDEDesForm::buildActions() {
  ActionList1 = new TActionList(this);
  // The actions, the menu and both tool bars use the same image list, so one picture index means
  // the same picture in all of them.
  ActionList1->SetImages(MainImages);
  using F = TMainIDEDesForm;
  auto add = [this](const std::string& Name, const std::string& Category, const std::string& Caption,
                    TNotifyEvent OnExecute, const char* Hint = nullptr, TShortCut Key = 0) {
    return AddAction(ActionList1, this, Name, Category, Caption, OnExecute, Hint, Key);
  };
  // Update handlers are attached separately because a minority of the actions have one; the others
  // keep their state until code changes it.
  auto update = [](TAction* Action, TNotifyEvent OnUpdate) { Action->OnUpdate = OnUpdate; };
  const TShortCut ctrlS = ShortCut('S', TShiftState{ssCtrl});
  const TShortCut ctrlShiftS = ShortCut('S', TShiftState{ssCtrl, ssShift});

  ActNewPasProject = add("ActNewPasProject", "File", "Паскаль", TNotifyEvent::Of<&F::ActNewPasProjectExecute>(this),
                         "Новый проект (Паскаль)");
  ActNewZorProject = add("ActNewZorProject", "File", "Велко Паскаль",
                         TNotifyEvent::Of<&F::ActNewZorProjectExecute>(this), "Новый проект (Велко Паскаль)");
  ActOpenProject = add("ActOpenProject", "File", "Открыть проект", TNotifyEvent::Of<&F::ActOpenProjectExecute>(this),
                       nullptr, ShortCut('O', TShiftState{ssCtrl}));
  ActLoadFromUrl = add("ActLoadFromUrl", "File", "Открыть URL", TNotifyEvent::Of<&F::ActLoadFromUrlExecute>(this),
                       nullptr, ShortCut('U', TShiftState{ssCtrl}));
  ActNewForm = add("ActNewForm", "File", "Создать форму", TNotifyEvent::Of<&F::ActNewFormExecute>(this));
  ActNewDM = add("ActNewDM", "File", "Создать модуль данных", TNotifyEvent::Of<&F::ActNewDMExecute>(this));
  ActNewFrame = add("ActNewFrame", "File", "Создать фрейм", TNotifyEvent::Of<&F::ActNewFrameExecute>(this));
  ActNewModule = add("ActNewModule", "File", "Создать модуль", TNotifyEvent::Of<&F::ActNewModuleExecute>(this));
  ActSaveInFile = add("ActSaveInFile", "File", "Сохранить в файл", TNotifyEvent::Of<&F::ActSaveInFileExecute>(this));
  ActLoadModuleFromFile = add("ActLoadModuleFromFile", "File", "Загрузить из файла",
                              TNotifyEvent::Of<&F::ActLoadModuleFromFileExecute>(this));
  ActSaveModuleAsExternal = add("ActSaveModuleAsExternal", "File", "Сохранить как внешний модуль",
                                TNotifyEvent::Of<&F::ActSaveModuleAsExternalExecute>(this));
  ActSaveModule = add("ActSaveModule", "File", "Сохранить модуль", TNotifyEvent::Of<&F::ActSaveModuleExecute>(this),
                      nullptr, ctrlS);
  ActSaveModuleAs =
      add("ActSaveModuleAs", "File", "Сохранить модуль как", TNotifyEvent::Of<&F::ActSaveModuleAsExecute>(this));
  ActSaveProject = add("ActSaveProject", "File", "Сохранить проект", TNotifyEvent::Of<&F::ActSaveProjectExecute>(this),
                       nullptr, ctrlShiftS);
  ActSaveProjectAs =
      add("ActSaveProjectAs", "File", "Сохранить проект как", TNotifyEvent::Of<&F::ActSaveProjectAsExecute>(this));
  ActSetShift = add("ActSetShift", "File", "Зашифровать приложение", TNotifyEvent::Of<&F::ActSetShiftExecute>(this));
  ActMergeApp = add("ActMergeApp", "File", "Слияние приложений", TNotifyEvent::Of<&F::ActMergeAppExecute>(this));
  ActCloseAll = add("ActCloseAll", "File", "Закрыть всё", TNotifyEvent::Of<&F::ActCloseAllExecute>(this));
  ActInsertFrame = add("ActInsertFrame", "File", "Вставить фрейм", TNotifyEvent::Of<&F::ActInsertFrameExecute>(this));
  ActUndo = add("ActUndo", "Правка", "Отменить", TNotifyEvent::Of<&F::ActUndoExecute>(this));
  ActRedo = add("ActRedo", "Правка", "Вернуть", TNotifyEvent::Of<&F::ActRedoExecute>(this));
  ActFindInModules =
      add("ActFindInModules", "Правка", "Искать в модулях", TNotifyEvent::Of<&F::ActFindInModulesExecute>(this));
  ActCloseEditorPage = add("ActCloseEditorPage", "Правка", "Закрыть вкладку",
                           TNotifyEvent::Of<&F::ActCloseEditorPageExecute>(this), nullptr,
                           ShortCut('W', TShiftState{ssCtrl}));
  ActChangeFormModule = add("ActChangeFormModule", "Вид", "Переключить фору/модуль",
                            TNotifyEvent::Of<&F::ActChangeFormModuleExecute>(this), nullptr, ShortCut(VK_F12, {}));
  ActVewInspector = add("ActVewInspector", "Вид", "Инспектор объектов",
                        TNotifyEvent::Of<&F::ActVewInspectorExecute>(this), "", ShortCut(VK_F11, {}));
  ActVewProjManager = add("ActVewProjManager", "Вид", "Менеджер проекта",
                          TNotifyEvent::Of<&F::ActVewProjManagerExecute>(this), nullptr, ShortCut(VK_F10, {}));
  ActRun =
      add("ActRun", "Запуск", "Запустить", TNotifyEvent::Of<&F::ActRunExecute>(this), nullptr, ShortCut(VK_F9, {}));
  ActRunTrace = add("ActRunTrace", "Запуск", "Выполнять по шагам", TNotifyEvent::Of<&F::ActRunTraceExecute>(this),
                    nullptr, ShortCut(VK_F8, {}));
  ActSaveAndCompile = add("ActSaveAndCompile", "Запуск", "Сохранить и компилировать",
                          TNotifyEvent::Of<&F::ActSaveAndCompileExecute>(this));
  // The "c" in "Сброcить" is a Latin letter, and the caption keeps it.
  ActDebugTerminate = add("ActDebugTerminate", "Запуск", "Сброcить выполнение программы",
                          TNotifyEvent::Of<&F::ActDebugTerminateExecute>(this));
  ActEnvOptions = add("ActEnvOptions", "Опции", "Параметры", TNotifyEvent::Of<&F::ActEnvOptionsExecute>(this));
  ActProjOptions = add("ActProjOptions", "Опции", "Опции проекта", TNotifyEvent::Of<&F::ActProjOptionsExecute>(this));
  ActSaveIDEElements = add("ActSaveIDEElements", "Опции", "Сохранить расположение элементов",
                           TNotifyEvent::Of<&F::ActSaveIDEElementsExecute>(this), "");
  ActUseUnitSrv =
      add("ActUseUnitSrv", "Сервис", "Подключить модуль", TNotifyEvent::Of<&F::ActUseUnitSrvExecute>(this));
  ActMasterForm = add("ActMasterForm", "Сервис", "Мастер форм", TNotifyEvent::Of<&F::ActMasterFormExecute>(this));
  ActLazTypeAnalize = add("ActLazTypeAnalize", "Сервис", "Информация о импортированном типе",
                          TNotifyEvent::Of<&F::ActLazTypeAnalizeExecute>(this), nullptr,
                          ShortCut('T', TShiftState{ssCtrl, ssShift}));
  ActShowAllMethods = add("ActShowAllMethods", "Сервис", "Список импортированных процедур и функций",
                          TNotifyEvent::Of<&F::ActShowAllMethodsExecute>(this));
  ActShowImportClass = add("ActShowImportClass", "Сервис", "Список импортированных классов",
                           TNotifyEvent::Of<&F::ActShowImportClassExecute>(this));
  ActShowImportConst = add("ActShowImportConst", "Сервис", "Список импортированных констант",
                           TNotifyEvent::Of<&F::ActShowImportConstExecute>(this));
  ActShowImportObject = add("ActShowImportObject", "Сервис", "Список импортированных объектов",
                            TNotifyEvent::Of<&F::ActShowImportObjectExecute>(this));
  ActShowImportTypes = add("ActShowImportTypes", "Сервис", "Список импортированных  типов",
                           TNotifyEvent::Of<&F::ActShowImportTypesExecute>(this));
  ActAboutBox = add("ActAboutBox", "", "О программе", TNotifyEvent::Of<&F::ActAboutBoxExecute>(this));

  update(ActProjOptions, TNotifyEvent::Of<&F::ActProjOptionsUpdate>(this));
  update(ActRedo, TNotifyEvent::Of<&F::ActRedoUpdate>(this));
  update(ActUndo, TNotifyEvent::Of<&F::ActUndoUpdate>(this));
  update(ActSaveModule, TNotifyEvent::Of<&F::ActSaveModuleUpdate>(this));
  update(ActSaveModuleAs, TNotifyEvent::Of<&F::ActSaveModuleAsUpdate>(this));
  // Shares the handler of "save as", so both commands are enabled under the same conditions.
  update(ActSaveModuleAsExternal, TNotifyEvent::Of<&F::ActSaveModuleAsUpdate>(this));
  update(ActCloseEditorPage, TNotifyEvent::Of<&F::ActCloseEditorPageUpdate>(this));
  update(ActFindInModules, TNotifyEvent::Of<&F::ActFindInModulesUpdate>(this));
  update(ActDebugTerminate, TNotifyEvent::Of<&F::ActDebugTerminateUpdate>(this));
}

// Lays out the menu from the actions. The order of the lists is the order on screen.
void TMainIDEDesForm::buildMainMenu() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetImages(MainImages);
  auto items = [this](TMenuItem* Parent, std::initializer_list<TAction*> Actions) {
    // nullptr stands for a separator.
    for (TAction* action : Actions) {
      if (action) AddActionItem(Parent, this, action);
      else Parent->AddSeparator();
    }
  };
  TMenuItem* file = AddMenuItem(MainMenu1->Items(), this, "Файл");
  TMenuItem* newProject = AddMenuItem(file, this, "Создать проект");
  items(newProject, {ActNewPasProject, ActNewZorProject});
  items(file, {ActOpenProject, ActLoadFromUrl});
  // Kept in a member because its entries come later: RebuildRecentMenu fills it from the project
  // history, and until then it is empty.
  NLastFiles = AddMenuItem(file, this, "Последние файлы");
  NLastFiles->SetName("NLastFiles");
  items(file, {nullptr, ActNewForm, ActNewDM, ActNewFrame, ActNewModule, nullptr, ActSaveInFile, ActLoadModuleFromFile,
               ActSaveModuleAsExternal, nullptr, ActSaveModule, ActSaveModuleAs, nullptr, ActSaveProject,
               ActSaveProjectAs, ActSetShift, ActMergeApp, nullptr, ActCloseAll});
  items(AddMenuItem(MainMenu1->Items(), this, "Правка"), {ActUndo, ActRedo, nullptr, ActFindInModules});
  items(AddMenuItem(MainMenu1->Items(), this, "Вид"), {ActChangeFormModule, ActVewInspector, ActVewProjManager});
  // The run commands join this menu around the check.
  items(AddMenuItem(MainMenu1->Items(), this, "Запуск"),
        {ActRun, ActRunTrace, nullptr, ActSaveAndCompile, nullptr, ActDebugTerminate});
  items(AddMenuItem(MainMenu1->Items(), this, "Опции"), {ActEnvOptions, ActProjOptions, nullptr, ActSaveIDEElements});
  items(AddMenuItem(MainMenu1->Items(), this, "Сервис"),
        {ActUseUnitSrv, ActMasterForm, ActInsertFrame, nullptr, ActLazTypeAnalize, nullptr, ActShowAllMethods,
         ActShowImportClass, ActShowImportConst, ActShowImportObject, ActShowImportTypes});
  items(AddMenuItem(MainMenu1->Items(), this, "Справка"), {ActAboutBox});
  // Attached last, when the menu is complete.
  SetMenu(MainMenu1);
}

void TMainIDEDesForm::buildToolBars() {
  // Loops over the addresses of the two members so that both bars are created and set up alike.
  for (TToolBar** bar : {&ToolBar1, &ToolBar2}) {
    *bar = new TToolBar(this);
    (*bar)->SetParent(Panel1);
    (*bar)->SetAlign(alTop);
    (*bar)->SetButtonWidth(24);
    (*bar)->SetButtonHeight(24);
    (*bar)->SetShowHint(true);
    (*bar)->SetImages(MainImages);
  }
  // nullptr stands for a divider.
  auto buttons = [this](TToolBar* Bar, std::initializer_list<TAction*> Actions) {
    for (TAction* action : Actions) {
      // Each entry gets a button, dividers included; a divider has no action and differs by its
      // style.
      auto* button = new TToolButton(this);
      button->SetParent(Bar);
      if (action) button->SetAction(action);
      else button->SetStyle(tbsDivider);
    }
  };
  // Pictures by the icon names every desktop theme uses; the data module and
  // the project's save have none that fits and show their letters.
  AddToolPictures(MainImages, {{ActNewForm, "window-new", "NF"},
                               {ActNewDM, "", "DM"},
                               {ActOpenProject, "document-open", "OP"},
                               {ActSaveModule, "document-save", "SM"},
                               {ActSaveProject, "", "SP"},
                               {ActChangeFormModule, "object-flip-horizontal", "FM"},
                               {ActNewModule, "document-new", "NM"},
                               {ActNewFrame, "insert-object", "FR"},
                               {ActRun, "", "RUN", DrawRunPicture},
                               {ActDebugTerminate, "", "END", DrawIdleStopPicture},
                               {ActRunTrace, "", "F8", DrawStepPicture},
                               {ActSaveAndCompile, "system-run", "CC"}});
  // The forced end shows picture 12 while a program runs and 13 otherwise:
  // the two after the twelve above.
  AddToolPictures(MainImages, {{nullptr, "", "", DrawStopPicture}, {nullptr, "", "", DrawIdleStopPicture}});
  buttons(ToolBar1, {ActNewForm, ActNewDM, nullptr, ActOpenProject, ActSaveModule, ActSaveProject, nullptr,
                     ActChangeFormModule, ActNewModule, ActNewFrame});
  buttons(ToolBar2, {ActRun, ActDebugTerminate, ActRunTrace, ActSaveAndCompile, nullptr});
}

// Creates and connects the non-visual side of the environment. The order matters: folders and
// variables first, then inspector, palette and designer manager, then project manager, compiler
// and editor callbacks, and last the debug server.
void TMainIDEDesForm::FormCreate(TObject*) {
  SetRussianFormatSettings();
  SetRussianMonthAndDayNames();
  // Keeps its trailing separator, so file names can be appended as they are. The palette
  // registration below needs it as well.
  ExeFolder = ExtractFilePath(Application->ExeName());
  // LumoStudio speaks Russian: the toolkit's own buttons and dialogs join in.
  WidgetSet().LoadTranslations(kInterfaceLanguage);
  // The translation beside the program, never one in whatever folder the
  // studio was started from.
  TranslateResourceStrings(ExeFolder + "lclstrconsts.po");
  LocalSettingsFolder = UserSettingsFolder();
  EnvVarsList = new TStringList();
  ApplyEnvVarsFile(ExeFolder + "evars.cfg", EnvVarsList);
  EditorSettings().EditorFontName = "Courier New";
  EditorSettings().EditorFontSize = 10;
  SetEnvironmentVariable("VELKO_EXE_DIR", ExeFolder);
  SetEnvironmentVariable("VELKO_EXE_PID", std::to_string(getpid()));
  SetEnvironmentVariable("VELKO_LOCALSET_DIR", LocalSettingsFolder);
  // Half the difference between outer and client width is one side border. With a screen 1920 wide
  // and borders of 4 the bar becomes 1920 - 8 - 14 = 1898 wide, placed at the top left.
  const int borderWidth = (Width() - ClientWidth()) / 2;
  SetBounds(0, 0, (Screen ? Screen->Width() : Width()) - 2 * borderWidth - 14, Height());
  // Created before the designer manager and the glue are connected to it, and before
  // LoadEnvOptions positions it.
  ObjectInspector = new TObjectInspectorDlg(this);
  // Both grids get the same colours; the highlight font colour after the loop is set for the
  // property grid alone.
  for (TOIPropertyGrid* grid : {ObjectInspector->PropertyGrid, ObjectInspector->EventGrid}) {
    grid->SetColor(clWhite);
    grid->DefaultValueColor = clNavy;
  }
  ObjectInspector->PropertyGrid->HighlightFontColor = clWindowText;
  // The registration list calls back for each component, and the lambda supplies the window's own
  // page control and pictures.
  RegisterPaletteComponents(
      [this](const std::string& Page, TClass AClass) { RegisterPaletteComponent(Page, AClass); });
  RegisterIDEPropertyEditors();
  // Three kinds of SQL property get their own editor function, so that plain statements, procedure
  // calls and multi-database queries open the matching editor.
  SetSQLStatementEditor(TStatementSetKind::Firebird, EditIBXSQLProperty);
  SetSQLStatementEditor(TStatementSetKind::FirebirdProcedure, EditIBXProcSQLProperty);
  SetSQLStatementEditor(TStatementSetKind::MultiDatabase, EditZSQLProperty);
  RegisterIDEComponentEditors();
  // Static because its address is handed on: the object has to stay valid after this method
  // returns.
  static TSQLEditorDesignLink sqlEditorLink;
  SetSqlDesignLink(&sqlEditorLink);
  Kestal = new TDesignerManager(this);
  Kestal->SetName("Kestal");
  Kestal->NewDesignWdith = 700;
  // Must exist before the inspector's callbacks below can fire, since they go through it without a
  // null check.
  DesignerGlue = std::make_unique<TDesignerGlue>(*this);
  Kestal->SetObjInspector(ObjectInspector);
  ObjectInspector->OnSelectPersistentsInOI = [this](const TPersistentSelectionList& Selection) {
    DesignerGlue->InspectorSelectPersistents(Selection);
  };
  ObjectInspector->OnModified = [this] { DesignerGlue->InspectorModified(); };
  // Handlers chosen in the event grid reach the code through the hook.
  ObjectInspector->OnEventsModified = [] {};
  RegisterPropertyEditor(&TI_TComponentName, TComponent::StaticClass(), "Name",
                         PropertyEditorMaker<TMyComponentNamePropertyEditor>());
  // Undone by UnrouteProjectDesign, the first step of FormDestroy.
  RouteProjectDesign(Kestal);
  ProjectDesign().NewFormModule = [this](bool IsMain) { NewFormModule(IsMain); };
  ProjectManagerForm = new TProjectManagerForm(this);
  ProjectManagerForm->SettingsFolder = LocalSettingsFolder;
  // The project manager does not know the menu; it reports a changed history and the main window
  // rebuilds the entries.
  ProjectManagerForm->OnHistoryChanged = [this] { RebuildRecentMenu(); };
  // The list itself is created further down. The lambda reads the member when it is called, not
  // now, so the order holds as long as no project is closed in between.
  ProjectManagerForm->OnClearBreakPoints = [this] { BreakPointList->Clear(); };
  // Comes after the project manager, because the pointer is copied into the compiler's callbacks
  // at this moment.
  createIdeCompiler();
  wireEditorHost();
  BreakPointList = new TStringList();
  errorHandler_ = std::make_unique<TAppErrorHandler>();
  // A fresh GUID for each start gives two studios running side by side different server names, so
  // neither receives the other's messages.
  DebugServer->ServerID = GUIDToString(CreateGUID());
  DebugServer->StartServer();
  // Follows StartServer because the watch needs a running server; FormDestroy stops the two in the
  // opposite order.
  startDebugServerWatch();
  // Last on purpose, so that hooks assigned anywhere above are not reported as missing.
  ReportUnassignedStartupHooks(*this);
}

// Compiles once with no project open. IdeUnitSource then answers with empty source, and what
// remains in the tables is what the host set-up registered.
void TMainIDEDesForm::createIdeCompiler() {
  IDECompiler = new TVpCompiler(this);
  SetUpIdeEngine(*IDECompiler, {ProjectManagerForm, EnvVarsList});
  // What it learns is what completion and the information windows show,
  // whether or not it compiles.
  IDECompiler->Compile();
  TEditorHost& editor = EditorHost();
  // Returns the global at the time of the call and not a stored copy, so the editor sees null once
  // the compiler has been deleted.
  editor.IDECompiler = [] { return IDECompiler; };
  editor.EnumEngineSymbols = [](const TEditorHost::TAddItem& Add) { EnumEngineSymbols(IDECompiler, Add); };
}

// Gives the editor access to the main window's parts through callbacks, so the editor code needs
// no knowledge of this class. Most of them capture this and therefore have to be removed by
// unwireEditorHost before the window goes.
void TMainIDEDesForm::wireEditorHost() {
  TEditorHost& editor = EditorHost();
  editor.PascalHighlighter = [this](int Index) -> TSynCustomHighlighter* {
    // Index 0 is the coloured highlighter; other values give the grey one for read-only pages.
    return Index == 0 ? SynPasSyn1 : SynPasSyn2;
  };
  editor.EnableObjectInspector = [this](bool Enabled) { ObjectInspector->SetEnabled(Enabled); };
  // The project design side shares the same function, and it is cleared together with the
  // editor's.
  ProjectDesign().EnableObjectInspector = editor.EnableObjectInspector;
  editor.ObjectInspectorBounds = [this] { return ObjectInspector->BoundsRect(); };
  editor.MainWindowBounds = [this] { return BoundsRect(); };
  editor.EditorWindowBounds = [this] {
    // Read at each call, so an editor window opened later gets the bounds valid by then.
    const TWindowBounds& b = SavedEditorBounds;
    return Bounds(b.Left, b.Top, b.Width, b.Height);
  };
}

// The counterpart of wireEditorHost: a callback added there needs a line here, or it would keep
// pointing at a destroyed window.
void TMainIDEDesForm::unwireEditorHost() {
  TEditorHost& editor = EditorHost();
  editor.IDECompiler = nullptr;
  editor.EnumEngineSymbols = nullptr;
  editor.PascalHighlighter = nullptr;
  editor.EnableObjectInspector = nullptr;
  ProjectDesign().EnableObjectInspector = nullptr;
  editor.ObjectInspectorBounds = nullptr;
  editor.MainWindowBounds = nullptr;
  editor.EditorWindowBounds = nullptr;
}

void TMainIDEDesForm::FormShow(TObject*) {
  // Runs before the other windows are shown, so they appear at their saved places and do not jump.
  LoadEnvOptions();
  ResetPaletteSelection();
  ProjectManagerForm->Show();
  ObjectInspector->Show();
  // Lets the windows paint before a project is loaded, which may take a while.
  Application->ProcessMessages();
  // The main block sets StartDocument after the window has been constructed, which is why it is
  // read here and not in FormCreate.
  if (StartDocument.empty()) {
    ProjectManagerForm->CreateNewProject("VPASCAL");
    return;
  }
  // A document that cannot be read is reported; the window stays up without a project.
  try {
    ProjectManagerForm->OpenProject(StartDocument);
  } catch (const Exception&) {
    Application->HandleException(this);
  }
}

void TMainIDEDesForm::FormCloseQuery(TObject*, bool& CanClose) {
  // The check lets the message loop run, so a close request can arrive in the middle of it.
  // Closing then would free the parts the check is using.
  if (compileCheckRunning_) {
    CanClose = false;
    return;
  }
  if (ProjectManagerForm->IsProjectOpen()) ProjectManagerForm->CloseProject();
  Application->ProcessMessages();
  // CloseProject may leave the project open, for instance when it is not carried through; the
  // window then stays open too.
  CanClose = !ProjectManagerForm->IsProjectOpen();
}

void TMainIDEDesForm::FormClose(TObject*, TCloseAction& CloseAction) {
  // Freeing the form on close is what leads to FormDestroy and the take-down of the parts.
  CloseAction = caFree;
  Application->ProcessMessages();
}

// Takes the parts down by hand instead of leaving them to the owner, because they refer to each
// other. Pointers are nulled after each delete so that later steps can see what is gone.
void TMainIDEDesForm::FormDestroy(TObject*) {
  UnrouteProjectDesign();
  // The designer manager lets go of the inspector first, as it would otherwise hold a pointer to a
  // deleted window.
  Kestal->SetObjInspector(nullptr);
  delete ObjectInspector;  // the IDE's parts go in this order as its main window goes
  ObjectInspector = nullptr;
  delete EnvVarsList;  // the IDE's parts go in this order as its main window goes
  EnvVarsList = nullptr;
  // A running LumoRun ends with the environment.
  Process1->CloseInput();
  Process1->CloseOutput();
  Process1->CloseStderr();
  // The watch polls the server's descriptor, which has to stay open until the watch has ended;
  // StopServer therefore comes later.
  stopDebugServerWatch();
  delete BreakPointList;  // the IDE's parts go in this order as its main window goes
  BreakPointList = nullptr;
  delete Process1;  // the IDE's parts go in this order as its main window goes
  Process1 = nullptr;
  // Done before the compiler is deleted, so the editor can no longer ask for its symbols.
  unwireEditorHost();
  // Empties the tables while the compiler is still whole, then deletes it and clears the global
  // that other code tests.
  IDECompiler->Clear();
  delete IDECompiler;  // the IDE's parts go in this order as its main window goes
  IDECompiler = nullptr;
  errorHandler_.reset();
  DebugServer->StopServer();
  // The program ends with its main window (a window made by hand, as tests
  // do, leaves the application running).
  if (Application && Application->MainForm() == this && !Application->Terminated()) {
    // Handles what is still queued before the application is told to end.
    Application->ProcessMessages();
    Application->Terminate();
  }
}

// Saves the project and compiles it with a fresh compiler, listing the messages in the editor
// window. It does nothing while a check is running or without a project.
void TMainIDEDesForm::ActSaveAndCompileExecute(TObject*) {
  if (compileCheckRunning_ || !ProjectManagerForm->IsProjectOpen()) return;
  // Restores the flag on every way out, the early return and exceptions included.
  TScopedValue running(compileCheckRunning_, true);
  ProjectManagerForm->SaveProject(false);
  // Still modified after saving means that the save did not go through, so there is no check on a
  // state that is not on disk.
  if (ProjectManagerForm->Modified) return;
  std::unique_ptr<TVpCompiler> check(new TVpCompiler(this));
  // Clears the marks left by earlier requests for module source. Without this a module used in the
  // last check but not in this one would be missing from the report.
  ProjectManagerForm->ResetUsedFlags();
  // The project's language decides the syntax: "VPASCAL" selects slPPlus, other values plain
  // Pascal.
  check->ZoLanguage = ProjectManagerForm->ProjectLanguage() == "VPASCAL" ? slPPlus : slPascal;
  SetUpIdeEngine(*check, {ProjectManagerForm, EnvVarsList});
  // Errors and general compiler messages go to the same list, in the order in which they arise.
  check->OnError = [this](TVpCompilerMessage* Message) { onScriptMessage(Message->GetText()); };
  check->OnCompilerMessage = [this](const std::string& Text) { onScriptMessage(Text); };
  check->Clear();
  // The messages need their list: the check opens the editor window as a
  // run does, when no module is open.
  EnsureEditorForm()->ListBox1->Items()->Clear();
  // Reported after a successful compile alone, since a failed one may have stopped before it asked
  // for all modules.
  if (check->Compile())
    ReportModulesNeverUsed(ProjectManagerForm->Nodes, [this](const std::string& Text) { onScriptMessage(Text); });
}

// Called from inside the compile. Messages are dropped when the editor window is gone, which is
// possible because the message loop runs between two of them.
void TMainIDEDesForm::onScriptMessage(const std::string& Text) {
  if (!EditorForm) return;
  EditorForm->AddMessage(Text);
  // Makes the line visible at once. It also lets user commands in, which is why
  // compileCheckRunning_ is tested by the handlers that close or switch projects.
  Application->ProcessMessages();
}

TScreenArea TMainIDEDesForm::screenArea() const {
  // Without a screen object the window's own size stands in, so callers always get usable numbers.
  if (!Screen) return {Width(), Height(), Height()};
  return {Screen->Width(), Screen->Height(), Screen->DesktopHeight()};
}

// Places a window below the main bar and to the right of the inspector, shrinking and shifting it
// to fit the screen.
void TMainIDEDesForm::placeBesideMainBar(TForm& Window) const {
  const TScreenArea screen = screenArea();
  const int width = std::min(Window.Width(), screen.Width);
  // With the bar at 0, 100 high, on a screen of 1920 by 1080, the space below is 1080 - 138 = 942,
  // so a window of 700 by 500 keeps its size. With an inspector from 0 to 250 it lands at 266,
  // 138.
  const int height = std::min(Window.Height(), screen.Height - (Top() + Height() + 38));
  const int left = std::min(ObjectInspector->Left() + ObjectInspector->Width() + 16, screen.Width - width);
  const int top = std::min(Top() + Height() + 38, screen.Height - height);
  // On a small screen the sums above can turn negative; the position is then held at 0 and the
  // height at no less than 100.
  Window.SetBounds(std::max(left, 0), std::max(top, 0), width, std::max(height, 100));
}

// Applies the saved layout, colours, history and designer settings. Each file may be absent, and
// the part it covers then keeps its defaults.
void TMainIDEDesForm::LoadEnvOptions() {
  const TScreenArea screen = screenArea();
  // Filled with the present bounds before reading, so that the record describes the real window
  // even when there is no settings file.
  EnvOptions.Main = {Left(), Top(), Width(), Height()};
  const std::string options = LocalSettingsFolder + kEnvOptionsFile;
  // Set after a complete read. A damaged file leaves it false and leads to the default placement,
  // as does a missing one.
  bool read = false;
  if (FileExists(options)) {
    try {
      ReadEnvOptions(options, screen, EnvOptions, EditorSettings());
      read = true;
    } catch (const EXMLReadError&) {
      // The file stays as it is until settings are saved again.
      MessageDlg("Файл настроек " + options + " повреждён; действуют настройки по умолчанию", mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
    }
  }
  if (read) {
    const TWindowBounds& main = EnvOptions.Main;
    SetBounds(main.Left, main.Top, main.Width, main.Height);
  } else {
    PlaceWindowsByDefault(screen, EnvOptions);
  }
  // By now the bounds come either from the file or from the default placement, so both windows are
  // set the same way.
  const TWindowBounds& manager = EnvOptions.ProjectManager;
  ProjectManagerForm->SetBounds(manager.Left, manager.Top, manager.Width, manager.Height);
  const TWindowBounds& inspector = EnvOptions.Inspector;
  ObjectInspector->SetBounds(inspector.Left, inspector.Top, inspector.Width, inspector.Height);
  const std::string colors = LocalSettingsFolder + kColorsFile;
  if (FileExists(colors)) LoadHighlighterColors(*SynPasSyn1, colors);
  const std::string history = LocalSettingsFolder + kHistoryFile;
  if (FileExists(history)) {
    ProjectManagerForm->History()->LoadFromFile(history);
    // Loaded entries have no menu items yet; this creates them.
    RebuildRecentMenu();
  }
  Kestal->SetSettings(EnvOptions.Designer);
}

// Creates the settings folder when needed and tells the user if that fails. Handlers call it
// before they write a file there.
bool TMainIDEDesForm::settingsFolderReady() {
  std::error_code ignored;
  std::filesystem::create_directories(LocalSettingsFolder, ignored);
  // Tests the result instead of the return value of create_directories, which is false also when
  // the folder already exists. A regular file of that name ends in the message.
  if (std::filesystem::is_directory(LocalSettingsFolder, ignored)) return true;
  Application->MessageBox("Can'not create dir " + LocalSettingsFolder, Application->Title(), MB_OK | MB_ICONERROR);
  return false;
}

void TMainIDEDesForm::ActSaveIDEElementsExecute(TObject*) {
  if (!settingsFolderReady()) return;
  TXMLConfig config(nullptr);
  // Opens the existing settings before the bounds are written, as this command changes the layout
  // and not the other options.
  OpenEnvConfig(config, LocalSettingsFolder + kEnvOptionsFile);
  EnvOptions.Main = {Left(), Top(), Width(), Height()};
  EnvOptions.ProjectManager = {ProjectManagerForm->Left(), ProjectManagerForm->Top(), ProjectManagerForm->Width(),
                               ProjectManagerForm->Height()};
  EnvOptions.Inspector = {ObjectInspector->Left(), ObjectInspector->Top(), ObjectInspector->Width(),
                          ObjectInspector->Height()};
  // The code editor's bounds come from its window once it exists.
  WriteWindowBounds(config, EnvOptions, false);
  SaveEnvConfig(config);
}

// Fills the options dialog from the present settings, and on OK copies them back, saves them and
// applies them to the open windows. Until OK nothing outside the dialog changes.
void TMainIDEDesForm::ActEnvOptionsExecute(TObject*) {
  std::unique_ptr<TEnvOptForm> dialog(new TEnvOptForm(this));
  TEditorSettings& editor = EditorSettings();
  // A reference into EnvOptions, so the assignments below are at the same time what
  // WriteEnvSettings saves.
  TDesignerSettings& designer = EnvOptions.Designer;
  // The dialog edits a copy of the highlighter, so cancelling leaves the colours in the editor as
  // they were.
  dialog->SynPasSyn1->Assign(SynPasSyn1);
  dialog->GridStepEdit->SetValue(designer.GridStep());
  dialog->MoveMethodGroup->SetItemIndex(designer.MoveObjectMethod == movObject ? 0 : 1);
  dialog->ShowHintsBox->SetChecked(designer.ShowHints);
  dialog->ShowGridBox->SetChecked(designer.ShowGrid);
  dialog->SelectThenDragBox->SetChecked(designer.FirstSelectThenDrag);
  dialog->SingleTaskBarButtonBox->SetChecked(EnvOptions.TaskBarBehavior == tbSingleButton);
  dialog->CompletionKeysGroup->SetItemIndex(ControlKeyModeOf(editor.EditorControlKeys));
  dialog->MoveKeyGroup->SetItemIndex(ItemOfModifier(designer.ControlKeyMove()));
  dialog->SizeKeyGroup->SetItemIndex(ItemOfModifier(designer.ControlKeyResize()));
  dialog->FontEdit->SetText(editor.EditorFontName);
  dialog->FontSizeEdit->SetText(std::to_string(editor.EditorFontSize));
  dialog->ReadOnlyColorBox->SetSelected(editor.ReadOnlyEditorColor);
  dialog->GrayFontBox->SetChecked(editor.ReadOnlyGrayFont);
  dialog->LanguageGroup->SetItemIndex(editor.LangID == 0 ? 0 : 1);
  if (dialog->ShowModal() != mrOk) return;

  editor.EditorFontName = dialog->FontEdit->Text();
  int size = editor.EditorFontSize;
  // Text that is not a number leaves the font size unchanged.
  if (TryStrToInt(dialog->FontSizeEdit->Text(), size)) editor.EditorFontSize = size;
  editor.ReadOnlyGrayFont = dialog->GrayFontBox->Checked();
  editor.ReadOnlyEditorColor = dialog->ReadOnlyColorBox->Selected();
  if (EditorForm) EditorForm->ApplyEditorSettings();
  EnvOptions.TaskBarBehavior = dialog->SingleTaskBarButtonBox->Checked() ? tbSingleButton : tbMultiButton;
  designer.SetGridStep(dialog->GridStepEdit->Value());
  designer.MoveObjectMethod = dialog->MoveMethodGroup->ItemIndex() == 0 ? movObject : movKontur;
  designer.ShowHints = dialog->ShowHintsBox->Checked();
  designer.ShowGrid = dialog->ShowGridBox->Checked();
  designer.FirstSelectThenDrag = dialog->SelectThenDragBox->Checked();
  editor.LangID = dialog->LanguageGroup->ItemIndex();
  // If the folder cannot be made, the handler ends here: the values above hold for this session,
  // while the keys and colours below are not taken over.
  if (!settingsFolderReady()) return;
  designer.SetControlKeyMove(ModifierOfItem(dialog->MoveKeyGroup->ItemIndex()));
  designer.SetControlKeyResize(ModifierOfItem(dialog->SizeKeyGroup->ItemIndex()));
  // An index that names no mode is answered with false, and mode 2 is used in its place.
  if (!ControlKeysOfMode(dialog->CompletionKeysGroup->ItemIndex(), editor.EditorControlKeys))
    ControlKeysOfMode(2, editor.EditorControlKeys);
  TXMLConfig config(nullptr);
  OpenEnvConfig(config, LocalSettingsFolder + kEnvOptionsFile);
  WriteEnvSettings(config, EnvOptions, editor);
  SaveEnvConfig(config);
  // Taken over before the editor refreshes and before the colours are saved, as both read from
  // SynPasSyn1.
  SynPasSyn1->Assign(dialog->SynPasSyn1);
  if (EditorForm) {
    EditorForm->ApplyHighlighterSettings();
    EditorForm->ApplyEditorSettings();
  }
  SaveHighlighterColors(*SynPasSyn1, LocalSettingsFolder + kColorsFile);
  // The designer manager is given the settings explicitly; changing EnvOptions alone does not tell
  // it.
  Kestal->SetSettings(designer);
}

// Opens a new window for each call, so several lists can be compared side by side. The main window
// owns it, and it frees itself on closing.
void TMainIDEDesForm::showInfoLines(const std::vector<std::string>& Lines) {
  auto* window = new TvpInfoForm(this);
  window->SetLines(Lines);
  window->Show();
}

void TMainIDEDesForm::ActShowAllMethodsExecute(TObject*) { showInfoLines(ImportedRoutineLines(*IDECompiler)); }
void TMainIDEDesForm::ActShowImportClassExecute(TObject*) { showInfoLines(ImportedClassLines(*IDECompiler)); }
void TMainIDEDesForm::ActShowImportConstExecute(TObject*) { showInfoLines(ImportedConstLines(*IDECompiler)); }
void TMainIDEDesForm::ActShowImportObjectExecute(TObject*) { showInfoLines(ImportedObjectLines(*IDECompiler)); }
void TMainIDEDesForm::ActShowImportTypesExecute(TObject*) { showInfoLines(ImportedTypeLines(*IDECompiler)); }

void TMainIDEDesForm::ActLazTypeAnalizeExecute(TObject*) {
  // Without an active editor page there is no caret and nothing happens.
  if (TPageModule* page = activePage()) ShowTypeDescription(page->Editor()->WordAtCaret());
}

// Describes the type named Word in the small window. An open window is cleared first, so a word
// that is no type leaves it empty rather than showing the previous type.
void TMainIDEDesForm::ShowTypeDescription(const std::string& Word) {
  if (InfoForm) InfoForm->Memo1->Lines()->Clear();
  if (Word.empty()) return;
  const std::vector<std::string> lines = DescribeType(*IDECompiler, Word);
  // Tested before the window is created, so an unknown word does not bring up an empty one.
  if (lines.empty()) return;
  // The result of new is not kept because the constructor stores the window in InfoForm, which the
  // next lines use.
  if (!InfoForm) new TInfoForm(this);
  for (const std::string& line : lines) InfoForm->Memo1->Lines()->Add(line);
  InfoForm->Show();
}

// Keeps the recent files menu in step with the history. Each history entry stores its menu item as
// its object, which links the two lists in both directions.
void TMainIDEDesForm::RebuildRecentMenu() {
  TStringList* history = ProjectManagerForm->History();
  for (int i = 0; i < history->Count(); ++i) {
    // Entries that already have an item keep it, so repeated calls add no duplicates.
    if (history->GetObject(i)) continue;
    auto* item = new TMenuItem(this);
    // A URL's login is never shown.
    item->SetCaption(URLWithoutCredentials(history->Get(i)));
    item->OnClick = TNotifyEvent::Of<&TMainIDEDesForm::RecentProjectClick>(this);
    NLastFiles->Add(item);
    history->PutObject(i, item);
  }
  // New items were added at the end, so the order is set afterwards. If A is in the menu and the
  // history is now B, A, then B is moved to 0 and A to 1. The cast holds because the loop above
  // gave every entry an item.
  for (int i = 0; i < history->Count(); ++i) static_cast<TMenuItem*>(history->GetObject(i))->SetMenuIndex(i);
}

void TMainIDEDesForm::RecentProjectClick(TObject* Sender) {
  // Switching projects during a compile check would take away the modules it is reading.
  if (compileCheckRunning_) return;
  TStringList* history = ProjectManagerForm->History();
  std::string entry;
  // Finds the entry by its menu item and not by the caption, from which a URL's login has been
  // removed. The text is copied, so changes to the history while projects close and open do not
  // affect it.
  for (int i = 0; i < history->Count(); ++i)
    if (history->GetObject(i) == Sender) entry = history->Get(i);
  if (entry.empty()) return;
  if (ProjectManagerForm->IsProjectOpen()) ProjectManagerForm->CloseProject();
  // Asked again because closing may have left the old project open; the new one is then not
  // loaded.
  if (!ProjectManagerForm->IsProjectOpen()) ProjectManagerForm->OpenProject(entry);
}
