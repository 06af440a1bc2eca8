// The main bar driven through its actions: the action list, menus and tool
// bars, new modules and their text, storing and loading modules, the uses-unit
// service, inserting a frame, the form/code switch and the form wizard.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/classes/data_module.h"
#include "platform/classes/string_list.h"
#include "platform/gui/actions.h"
#include "platform/gui/application.h"
#include "platform/gui/check_box.h"
#include "platform/gui/group_box.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/tool_bar.h"
#include "platform/db/multi/connection.h"
#include "platform/db/multi/datasets.h"
#include "project/project_options.h"
#include "project/designed_frame.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/inspector/object_inspector.h"
#include "studio/inspector/property_editors.h"
#include "platform/gui/edit.h"
#include "studio/shell/find_in_modules.h"
#include "studio/shell/form_wizard.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/merge_applications.h"
#include "studio/shell/module_actions.h"
#include "studio/shell/module_dialog.h"
#include "studio/shell/project_manager.h"
#include "studio/shell/small_windows.h"
#include "tests/studio/studio_app.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// These are the smallest project options the documents need. Document puts them into the XML as
// they are.
constexpr char kOptions[] = "object ProjOption: TProjectOptions\n  Language = 'PASCAL'\nend\n";

std::string Document(const std::string& Metadata) {
  // Metadata is inserted without escaping, so callers pass finished XML, such as the result of
  // Program.
  return "<?xml version=\"1.0\"?>\n<LumoEngineApp Version=\"1\"><Options>" + std::string(kOptions) +
         "</Options><Metadata>" + Metadata + "</Metadata></LumoEngineApp>";
}

std::string Module(const std::string& Name, int Image, const std::string& Code, const std::string& Object = "",
                   const std::string& ClassName = "") {
  // Name becomes the element's tag, so it has to be a valid XML name. Code and Object are not
  // escaped either. With the default arguments the Object element is empty, which describes a
  // module without a designed form.
  return "<" + Name + " ImageIndex=\"" + std::to_string(Image) + "\"><Object ClassName=\"" + ClassName + "\">" +
         Object + "</Object><Code>" + Code + "</Code></" + Name + ">";
}

std::string Program(const std::string& Children) {
  // The program is the single top node P, and its modules are placed inside Child. Children may be
  // several Module results joined together.
  return "<P ImageIndex=\"2\"><Code>program P;\nbegin\nend.\n</Code><Child>" + Children + "</Child></P>";
}

// Runs Action while the next modal list dialog of that class picks the entry
// Index with OK; the entries it offered.
template <class Dialog>
std::vector<std::string> PickFromList(int Index, const std::function<void()>& Action) {
  // This is filled while the dialog is up, so it is complete only once OnNextModal has returned.
  std::vector<std::string> offered;
  OnNextModal(
      [&](TCustomForm* Form) {
        auto* dialog = dynamic_cast<Dialog*>(Form);
        ASSERT_TRUE(dialog);
        // The entries are copied before the modal result ends the dialog, so callers can compare
        // them without touching the form.
        for (int i = 0; i < dialog->ListBox1->Items()->Count(); ++i)
          offered.push_back(dialog->ListBox1->Items()->Get(i));
        dialog->ListBox1->SetItemIndex(Index);
        dialog->SetModalResult(mrOk);
      },
      Action);
  return offered;
}

// Each test gets a new main window, but the editor form, the project manager and the editor
// settings are reached through globals. TearDown therefore has to put back what a test changed
// there.
class MainBar : public ::testing::Test {
 protected:
  // TearDown runs before the members are destroyed, so window_ is still alive here. The No answer
  // must be set before the pages close, or modified ones would ask with whatever answer the test
  // left behind.
  void TearDown() override {
    // Pages left modified close without being stored.
    Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
    // A test that opened no page may have no editor form.
    if (EditorForm) EditorForm->CloseAllPages();
    delete EditorForm;
    // page() tests this pointer, so it must not go on pointing to the deleted form.
    EditorForm = nullptr;
    Dialogs().Answer = nullptr;
    window_->Kestal->CloseAllDesigners();
    EditorSettings().LangID = 0;
  }
  TProjectManagerForm& pm() { return *ProjectManagerForm; }
  // The page is looked up on each call and changes as modules are opened. A test that needs one
  // particular page keeps its pointer.
  TPageModule* page() { return EditorForm ? EditorForm->ActivePageModule() : nullptr; }
  std::string write(const std::string& Name, const std::string& Text) {
    window_.Folder().Write(Name, Text);
    return window_.Folder().File(Name);
  }
  // Every file dialog answered with File.
  void answerFilesWith(const std::string& File) {
    // File is captured by value because the answer is used long after this call has returned.
    // Other kinds of dialog still get the default answer.
    Dialogs().Answer = [File](const TDialogRequest& Request) {
      return Request.Kind == dkOpenFile || Request.Kind == dkSaveFile ? Answered(mrOk, File)
                                                                      : DefaultDialogAnswer(Request);
    };
  }
  TStudioWindow window_;
};

TEST_F(MainBar, ActionsMenusAndToolBars) {
  // A null Hint means that the hint equals the caption, whereas "" means that it is empty. An
  // empty Key stands for no shortcut.
  struct Row {
    const char *Name, *Category, *Caption, *Hint, *Key;
  } rows[] = {
      {"ActNewPasProject", "File", "Паскаль", "Новый проект (Паскаль)", ""},
      {"ActNewZorProject", "File", "Велко Паскаль", "Новый проект (Велко Паскаль)", ""},
      {"ActOpenProject", "File", "Открыть проект", nullptr, "Ctrl+O"},
      {"ActLoadFromUrl", "File", "Открыть URL", nullptr, "Ctrl+U"},
      {"ActNewForm", "File", "Создать форму", nullptr, ""},
      {"ActNewDM", "File", "Создать модуль данных", nullptr, ""},
      {"ActNewFrame", "File", "Создать фрейм", nullptr, ""},
      {"ActNewModule", "File", "Создать модуль", nullptr, ""},
      {"ActSaveInFile", "File", "Сохранить в файл", nullptr, ""},
      {"ActLoadModuleFromFile", "File", "Загрузить из файла", nullptr, ""},
      {"ActSaveModuleAsExternal", "File", "Сохранить как внешний модуль", nullptr, ""},
      {"ActSaveModule", "File", "Сохранить модуль", nullptr, "Ctrl+S"},
      {"ActSaveModuleAs", "File", "Сохранить модуль как", nullptr, ""},
      {"ActSaveProject", "File", "Сохранить проект", nullptr, "Shift+Ctrl+S"},
      {"ActSaveProjectAs", "File", "Сохранить проект как", nullptr, ""},
      {"ActSetShift", "File", "Зашифровать приложение", nullptr, ""},
      {"ActMergeApp", "File", "Слияние приложений", nullptr, ""},
      {"ActCloseAll", "File", "Закрыть всё", nullptr, ""},
      {"ActInsertFrame", "File", "Вставить фрейм", nullptr, ""},
      {"ActUndo", "Правка", "Отменить", nullptr, ""},
      {"ActRedo", "Правка", "Вернуть", nullptr, ""},
      {"ActFindInModules", "Правка", "Искать в модулях", nullptr, ""},
      {"ActCloseEditorPage", "Правка", "Закрыть вкладку", nullptr, "Ctrl+W"},
      {"ActChangeFormModule", "Вид", "Переключить фору/модуль", nullptr, "F12"},
      {"ActVewInspector", "Вид", "Инспектор объектов", "", "F11"},
      {"ActVewProjManager", "Вид", "Менеджер проекта", nullptr, "F10"},
      {"ActRun", "Запуск", "Запустить", nullptr, "F9"},
      {"ActRunTrace", "Запуск", "Выполнять по шагам", nullptr, "F8"},
      {"ActSaveAndCompile", "Запуск", "Сохранить и компилировать", nullptr, ""},
      {"ActDebugTerminate", "Запуск", "Сброcить выполнение программы", nullptr, ""},
      {"ActEnvOptions", "Опции", "Параметры", nullptr, ""},
      {"ActProjOptions", "Опции", "Опции проекта", nullptr, ""},
      {"ActSaveIDEElements", "Опции", "Сохранить расположение элементов", "", ""},
      {"ActUseUnitSrv", "Сервис", "Подключить модуль", nullptr, ""},
      {"ActMasterForm", "Сервис", "Мастер форм", nullptr, ""},
      {"ActLazTypeAnalize", "Сервис", "Информация о импортированном типе", nullptr, "Shift+Ctrl+T"},
      {"ActShowAllMethods", "Сервис", "Список импортированных процедур и функций", nullptr, ""},
      {"ActShowImportClass", "Сервис", "Список импортированных классов", nullptr, ""},
      {"ActShowImportConst", "Сервис", "Список импортированных констант", nullptr, ""},
      {"ActShowImportObject", "Сервис", "Список импортированных объектов", nullptr, ""},
      {"ActShowImportTypes", "Сервис", "Список импортированных  типов", nullptr, ""},
      {"ActAboutBox", "", "О программе", nullptr, ""},
  };
  TActionList* list = window_->ActionList1;
  std::vector<std::string> names;
  for (int i = 0; i < list->ActionCount(); ++i) names.push_back(list->Actions(i)->Name());
  std::vector<std::string> expected;
  for (const Row& row : rows) expected.push_back(row.Name);
  // The order counts too, so a new action needs its row at the same place as in the action list.
  EXPECT_EQ(names, expected);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    auto* action = dynamic_cast<TAction*>(window_->FindComponent(row.Name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Category, row.Category);
    EXPECT_EQ(action->Caption(), row.Caption);
    EXPECT_EQ(action->Hint(), row.Hint ? row.Hint : row.Caption);
    // Shortcuts are compared as text, which makes the order of the modifiers part of the
    // expectation: "Shift+Ctrl+S", not "Ctrl+Shift+S".
    EXPECT_EQ(ShortCutToText(action->ShortCut()), row.Key);
  }

  // The menus show their actions' captions; "-" is a separator.
  auto captions = [](TMenuItem* Menu) {
    // Each caption is followed by "|", so the expected strings end with one. Submenus are not
    // entered; the test asks for them separately.
    std::string out;
    for (int i = 0; i < Menu->Count(); ++i) out += Menu->Items(i)->Caption() + "|";
    return out;
  };
  TMenuItem* items = window_->MainMenu1->Items();
  std::vector<std::string> menus;
  for (int i = 0; i < items->Count(); ++i) menus.push_back(items->Items(i)->Caption());
  EXPECT_EQ(menus, (std::vector<std::string>{"Файл", "Правка", "Вид", "Запуск", "Опции", "Сервис", "Справка"}));
  EXPECT_EQ(captions(items->Items(0)),
            "Создать проект|Открыть проект|Открыть URL|Последние файлы|-|Создать форму|Создать модуль данных|"
            "Создать фрейм|Создать модуль|-|Сохранить в файл|Загрузить из файла|Сохранить как внешний модуль|-|"
            "Сохранить модуль|Сохранить модуль как|-|Сохранить проект|Сохранить проект как|Зашифровать приложение|"
            "Слияние приложений|-|Закрыть всё|");
  // The first entry of the file menu is itself a menu, holding one command for each dialect.
  EXPECT_EQ(captions(items->Items(0)->Items(0)), "Паскаль|Велко Паскаль|");
  EXPECT_EQ(captions(items->Items(1)), "Отменить|Вернуть|-|Искать в модулях|");
  EXPECT_EQ(captions(items->Items(2)), "Переключить фору/модуль|Инспектор объектов|Менеджер проекта|");
  EXPECT_EQ(captions(items->Items(3)),
            "Запустить|Выполнять по шагам|-|Сохранить и компилировать|-|Сброcить выполнение программы|");
  EXPECT_EQ(captions(items->Items(4)), "Параметры|Опции проекта|-|Сохранить расположение элементов|");
  EXPECT_EQ(captions(items->Items(5)),
            "Подключить модуль|Мастер форм|Вставить фрейм|-|Информация о импортированном типе|-|"
            "Список импортированных процедур и функций|Список импортированных классов|"
            "Список импортированных констант|Список импортированных объектов|Список импортированных  типов|");
  EXPECT_EQ(captions(items->Items(6)), "О программе|");

  // A button without an action counts as a separator and appears as "-". Each name is followed by
  // a space, hence the space at the end of the expected strings.
  auto bar = [](TToolBar* Bar) {
    std::string names;
    for (int i = 0; i < Bar->ButtonCount(); ++i) {
      TToolButton* button = Bar->Buttons(i);
      names += (button->Action() ? button->Action()->Name() : std::string("-")) + " ";
    }
    return names;
  };
  EXPECT_EQ(bar(window_->ToolBar1),
            "ActNewForm ActNewDM - ActOpenProject ActSaveModule ActSaveProject - ActChangeFormModule ActNewModule "
            "ActNewFrame ");
  EXPECT_EQ(bar(window_->ToolBar2), "ActRun ActDebugTerminate ActRunTrace ActSaveAndCompile - ");

  // Without a project or a page the commands that need them are off.
  for (TAction* action :
       {window_->ActProjOptions, window_->ActFindInModules, window_->ActUndo, window_->ActRedo, window_->ActSaveModule,
        window_->ActSaveModuleAs, window_->ActSaveModuleAsExternal, window_->ActCloseEditorPage}) {
    // The enabled state is worked out in Update, so it is called before the state is read.
    action->Update();
    EXPECT_FALSE(action->Enabled()) << action->Name();
  }
}

TEST_F(MainBar, NewModulesTakeTheNextFreeDefaultName) {
  window_->ActNewPasProject->Execute();
  ASSERT_TRUE(pm().IsProjectOpen());
  ASSERT_TRUE(page());
  EXPECT_EQ(page()->Caption(), "Main");
  EXPECT_EQ(page()->Root()->Name(), "MainForm");
  // The main form of a new project starts unmodified, unlike the modules added afterwards.
  EXPECT_FALSE(page()->GetModified());

  window_->ActNewModule->Execute();
  EXPECT_EQ(page()->Caption(), "unit1");
  EXPECT_EQ(page()->Root(), nullptr);
  EXPECT_TRUE(page()->GetModified());
  // The editor gives its text with plain line feeds, although BuildModuleText makes carriage
  // return and line feed pairs.
  EXPECT_EQ(page()->Editor()->Text(), "unit unit1;\n\ninterface\n\nimplementation\n\nend.\n");
  // A node of the tree takes a name too, whatever its case.
  pm().AddNode(pm().ProgramNode(), "UNIT2", 0);
  window_->ActNewForm->Execute();
  // unit1 is taken by a page and unit2 by the tree node "UNIT2", so the first free number is 3.
  EXPECT_EQ(page()->Caption(), "unit3");
  EXPECT_TRUE(dynamic_cast<TCustomForm*>(page()->Root()));
  EXPECT_TRUE(page()->GetModified());
  window_->ActNewFrame->Execute();
  EXPECT_EQ(page()->Caption(), "unit4");
  EXPECT_TRUE(dynamic_cast<TZoFrame*>(page()->Root()));
  window_->ActNewDM->Execute();
  EXPECT_EQ(page()->Caption(), "unit5");
  EXPECT_TRUE(dynamic_cast<TDataModule*>(page()->Root()));
  // A data module is no form itself, so it is shown in a separate host form. For a form module the
  // root is its own host.
  EXPECT_TRUE(dynamic_cast<TCustomForm*>(page()->HostForm)->Visible());
  EXPECT_TRUE(window_->ModuleNameInUse("Unit5"));
  EXPECT_FALSE(window_->ModuleNameInUse("unit6"));

  // The keyword language names them.
  EditorSettings().LangID = 1;
  // Names are numbered for each stem, so the count starts again at 1 although unit1 to unit5 are
  // taken.
  EXPECT_EQ(window_->GetDefaultModuleName(), "модуль1");
  window_->ActNewModule->Execute();
  EXPECT_EQ(page()->Caption(), "модуль1");
  // Case is ignored for Cyrillic letters as well, so a comparison that folds only ASCII would fail
  // here.
  EXPECT_TRUE(window_->ModuleNameInUse("МОДУЛЬ1"));
  EXPECT_EQ(window_->GetDefaultModuleName(), "модуль2");
}

// New modules are listed in the project tree as soon as they are made. Their
// first save still asks for a name and folder and takes the node there; the
// project document leaves out one never saved; closing its page unsaved
// takes it out of the tree.
TEST_F(MainBar, NewModulesAreInTheTreeAtOnceAndStoredOnlyWhenSaved) {
  window_->ActNewPasProject->Execute();
  window_->ActNewFrame->Execute();
  // The pointer is kept because page() returns the next module as soon as that is made.
  TPageModule* frame = page();
  window_->ActNewModule->Execute();
  TPageModule* code = page();
  window_->ActNewDM->Execute();
  for (const char* name : {"unit1", "unit2", "unit3"}) {
    // The node must exist in the project, hang under the program and have a counterpart in the
    // visible tree. The checks after this one cover the last two.
    TProjectNode* node = pm().FindModuleNode(name, false);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(pm().ParentOf(node), pm().ProgramNode()) << name;
    EXPECT_NE(pm().TreeNodeOf(node), nullptr) << name;
  }
  // The frame has a designed root and the plain unit has none, which decides the image of the
  // node.
  EXPECT_EQ(pm().FindModuleNode("unit1", false)->ImageIndex, niDesignedModule);
  EXPECT_EQ(pm().FindModuleNode("unit2", false)->ImageIndex, niCodeModule);

  OnNextModal(
      [&](TCustomForm* shown) {
        auto* dialog = dynamic_cast<TModuleDialog*>(shown);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetModuleName(), "unit1");
        // The dialog proposes the default name; typing another one renames the module while it is
        // being stored.
        dialog->Edit1->SetText("Toolbar");
        dialog->SetModalResult(mrOk);
      },
      [&] { EXPECT_TRUE(pm().SaveModulePage(frame)); });
  EXPECT_EQ(pm().FindModuleNode("unit1", false), nullptr);
  TProjectNode* saved = pm().FindModuleNode("Toolbar", false);
  ASSERT_NE(saved, nullptr);
  EXPECT_FALSE(saved->Data->Unsaved);
  // Only the module was renamed. The class name comes from the frame component, which is still
  // Frame1.
  EXPECT_EQ(saved->Data->ClassName, "TFrame1");
  EXPECT_EQ(frame->Caption(), "Toolbar");

  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
  // No to the question about storing closes the page, and since the module was never saved, its
  // node goes as well.
  EXPECT_TRUE(EditorForm->ClosePage(code));
  EXPECT_EQ(pm().FindModuleNode("unit2", false), nullptr);
  ASSERT_NE(pm().FindModuleNode("unit3", false), nullptr);

  // The project saved while the module dialog is cancelled for the other.
  const std::string path = window_.Folder().File("new.lm9");
  Dialogs().Answer = [path](const TDialogRequest& Request) {
    return Request.Kind == dkSaveFile ? Answered(mrOk, path) : DefaultDialogAnswer(Request);
  };
  // Saving the project asks for a name for unit3, the one module still unsaved. Cancelling that
  // dialog leaves the module out but does not stop the project from being saved.
  AnswerNextModal(mrCancel, [&] { EXPECT_TRUE(pm().SaveProject(true)); });
  const std::string document = ReadFileBytes(path);
  // Module names are stored as element tags. The space after the name stands before the first
  // attribute and keeps longer names from matching.
  EXPECT_NE(document.find("<Toolbar "), std::string::npos) << document;
  EXPECT_EQ(document.find("unit3"), std::string::npos) << document;
  EXPECT_NE(pm().FindModuleNode("unit3", false), nullptr);
}

TEST_F(MainBar, ModuleTextInBothDialectsAndForEveryRoot) {
  // No project is open here, so this is the language used in that case.
  EXPECT_EQ(window_->GetProjectLanguage(), "PASCAL");
  TForm form(nullptr);
  form.SetName("Form1");
  // The language is given in lower case and still selects the PASCAL layout with an interface
  // section. The class name is "T" plus the component's name.
  EXPECT_EQ(BuildModuleText("unit1", &form, "pascal"),
            "unit unit1;\r\n\r\ninterface\r\n\r\ntype\r\n  TForm1 = class(TForm)\r\n  private\r\n  protected\r\n"
            "  public\r\n  end;\r\n\r\nvar Form1: TForm1;\r\n\r\nimplementation\r\n\r\nend.\r\n");
  // Without a root there is no type section or variable, and the VPASCAL layout has no interface
  // section.
  EXPECT_EQ(BuildModuleText("unit1", nullptr, "VPASCAL"), "unit unit1;\r\n\r\nimplementation\r\n\r\nend.\r\n");

  TZoFrame zoFrame(nullptr);
  zoFrame.SetName("Frame1");
  TFrame frame(nullptr);
  frame.SetName("Frame2");
  TDataModule dataModule(nullptr);
  dataModule.SetName("DataModule1");
  // The ancestor written into the text follows the C++ type of the root, so TZoFrame and TFrame
  // must be told apart even though both are frames.
  EXPECT_NE(BuildModuleText("u", &zoFrame, "VPASCAL").find("  TFrame1 = class(TZoFrame)\r\n"), std::string::npos);
  EXPECT_NE(BuildModuleText("u", &frame, "VPASCAL").find("  TFrame2 = class(TFrame)\r\n"), std::string::npos);
  EXPECT_NE(BuildModuleText("u", &dataModule, "VPASCAL").find("  TDataModule1 = class(TDataModule)\r\n"),
            std::string::npos);

  EditorSettings().LangID = 1;
  const std::string russian = BuildModuleText("модуль1", &form, "VPASCAL");
  EXPECT_EQ(russian.find("модуль модуль1;\r\n\r\n"), 0u) << russian;
  EXPECT_EQ(russian.find("interface"), std::string::npos);
  // The VPASCAL layout has no "interface" in English either, so it is this missing keyword that
  // shows the translation.
  EXPECT_EQ(russian.find("implementation"), std::string::npos);
  // Keywords are translated, but identifiers such as the class name stay as they are.
  EXPECT_NE(russian.find("  TForm1 = "), std::string::npos);
}

// A new "PASCAL" project saved at once: the document's nodes, images, classes
// and texts as another XML reader sees them.
TEST_F(MainBar, ANewProjectSavedAtOnce) {
  window_->ActNewPasProject->Execute();
  const std::string file = window_.Folder().File("new.lm9");
  // Saving a project that has no file yet asks for one, and the answer is given in advance.
  answerFilesWith(file);
  window_->ActSaveProject->Execute();
  ASSERT_EQ(pm().FileName, file);
  // The value starts at -1, so the check for 0 cannot pass unless RunCommand has set it.
  int exitCode = -1;
  const std::string out = RunCommand(
      "python3 -c \"import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "print(r.tag, r.attrib, [c.tag for c in r], r.find('Options').text.splitlines()[0])\n"
      "def show(n, depth):\n"
      "  o = n.find('Object')\n"
      "  print(depth, n.tag, n.attrib, [c.tag for c in n], repr(o.get('ClassName')), repr((o.text or '')[:30]))\n"
      "  print(repr(n.find('Code').text))\n"
      "  for c in n.find('Child') if n.find('Child') is not None else []: show(c, depth + 1)\n"
      "for n in r.find('Metadata'): show(n, 0)\" " +
          file,
      &exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  // An XML parser turns a literal carriage return and line feed into a single line feed, so the
  // "\r\n" in the program text shows that the carriage returns were written as character
  // references. Main has plain line feeds because its text comes from the editor. The object text
  // is cut at 30 characters: 22 for the first line, 1 for the line end and 7 for "  Left ". The
  // program node keeps the name NewProject and does not take that of the file.
  EXPECT_EQ(out,
            "LumoEngineApp {'Version': '1'} ['Options', 'Metadata'] object ProjOption: TProjectOptions\n"
            "0 NewProject {'ImageIndex': '2'} ['Object', 'Code', 'Child'] '' ''\n"
            "'program NewProject;\\r\\n\\r\\nuses Main;\\r\\n\\r\\nbegin\\r\\n  MainForm := "
            "TMainForm.Create(Application);\\r\\nend.'\n"
            "1 Main {'ImageIndex': '1'} ['Object', 'Code'] 'TMainForm' 'object MainForm: TForm\\n  Left '\n"
            "'unit Main;\\n\\ninterface\\n\\ntype\\n  TMainForm = class(TForm)\\n  private\\n  protected\\n  public\\n"
            "  end;\\n\\nvar MainForm: TMainForm;\\n\\nimplementation\\n\\nend.\\n'\n");
  // The stored form is the designed one.
  const TProjectNode* main = pm().FindModuleNode("Main", false);
  // The node is dereferenced right below, so the test must stop here if it is missing.
  ASSERT_TRUE(main);
  EXPECT_EQ(main->Data->ClassName, "TMainForm");
  EXPECT_NE(main->Data->Object.find("  Caption = 'MainForm'\n"), std::string::npos) << main->Data->Object;
  // The text in the tree equals the text in the editor, so saving took over the page's current
  // state.
  EXPECT_EQ(main->Data->Code, page()->Editor()->Text());
}

TEST_F(MainBar, SavingAModuleStoresItUnlessTheProjectIsReadOnly) {
  window_->ActNewPasProject->Execute();
  window_->ActNewModule->Execute();
  TPageModule* unit = page();
  // The module dialog proposes the page's name; OK keeps it.
  Dialogs().Answer = nullptr;
  AnswerNextModal(mrOk, [&] { window_->ActSaveModule->Execute(); });
  TProjectNode* node = pm().FindModuleNode("unit1", false);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Data->Code, unit->Editor()->Text());
  EXPECT_FALSE(unit->GetModified());
  // Storing puts the module into the project in memory: the page becomes clean, and the project
  // now has something to save.
  EXPECT_TRUE(pm().Modified);
  // Nothing to store: the command is off.
  window_->ActSaveModule->Update();
  EXPECT_FALSE(window_->ActSaveModule->Enabled());

  unit->Editor()->SetText("unit unit1;\r\nend.\r\n");
  // The flag is set by hand after SetText. Without it the command could be off, as just seen, and
  // the read-only check would never be reached.
  unit->SetModified(true);
  pm().SetReadOnly(true);
  EditorForm->PageControl1->SetActivePage(unit);
  window_->ActSaveModule->Execute();
  // The refusal is a message and not an exception, and the node keeps the text stored earlier, as
  // the next check shows.
  EXPECT_EQ(Dialogs().Texts().back(), "Этот файл нельзя модифицировать");
  EXPECT_NE(node->Data->Code, unit->Editor()->Text());
  pm().SetReadOnly(false);
}

TEST_F(MainBar, LoadingAModuleTakesOnlyItsOwnFormFile) {
  window_->ActNewPasProject->Execute();
  const std::string form = "object Form7: TForm\n  Caption = 'Seven'\nend\n";
  // A source with its form file beside it.
  write("mods/seven.pas", "unit seven;\ninterface\nimplementation\nend.\n");
  write("mods/seven.lfm", form);
  answerFilesWith(window_.Folder().File("mods/seven.pas"));
  window_->ActLoadModuleFromFile->Execute();
  // The page is named after the unit, while its root keeps the name given in the form file.
  ASSERT_EQ(page()->Caption(), "seven");
  ASSERT_TRUE(page()->Root());
  EXPECT_EQ(page()->Root()->Name(), "Form7");
  // The module comes from outside the project, so it counts as modified until it is stored.
  EXPECT_TRUE(page()->GetModified());
  EXPECT_EQ(page()->Editor()->Lines().at(0), "unit seven;");
  // Unlike a module made with a new-module command, a loaded one is not put into the tree at once.
  EXPECT_FALSE(pm().FindModuleNode("seven", false));
  EXPECT_EQ(Dialogs().Requests.back().Filter, "Pascal|*.pas");

  // A dotless file in a dotted folder: the file "my.lfm" beside the folder is not its form.
  write("my.dir/noext", "unit noext;\nend.\n");
  // Cutting the whole path at its last dot would turn "my.dir/noext" into "my" and so find
  // "my.lfm". The extension has to be looked for in the file name alone.
  write("my.lfm", form);
  answerFilesWith(window_.Folder().File("my.dir/noext"));
  window_->ActLoadModuleFromFile->Execute();
  ASSERT_EQ(page()->Caption(), "noext");
  EXPECT_EQ(page()->Root(), nullptr);

  // A form file that is no designed root adds no page.
  write("mods/button.pas", "unit button;\nend.\n");
  write("mods/button.lfm", "object Button1: TButton\nend\n");
  const int pages = EditorForm->PageCount();
  answerFilesWith(window_.Folder().File("mods/button.pas"));
  // The source file is fine but its form file has a button as root. Loading throws, and the page
  // count taken before must be unchanged afterwards.
  EXPECT_THROW(window_->ActLoadModuleFromFile->Execute(), EDesignerError);
  EXPECT_EQ(EditorForm->PageCount(), pages);

  // An extended-dialect project looks for its own sources; cancelled, nothing opens.
  pm().ProjectOptions->Language = "vpascal";
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrCancel); };
  window_->ActLoadModuleFromFile->Execute();
  // The filter follows the project's language, whose name is accepted in lower case here. The
  // request is recorded even though it was cancelled.
  EXPECT_EQ(Dialogs().Requests.back().Filter, "Velko Pascal|*.vp");
  EXPECT_EQ(EditorForm->PageCount(), pages);
  // The main window's open dialog, which the packer uses, is left alone.
  EXPECT_EQ(window_->OpenDialog1->Filter, "");
}

TEST_F(MainBar, TheUsesUnitServiceAddsAModuleNotYetUsed) {
  pm().OpenProject(
      write("uses.lm9", Document(Program(Module("Main", 2,
                                                "unit Main;\ninterface\nuses Alpha;\n"
                                                "implementation\nend.\n") +
                                         Module("Alpha", 2, "unit Alpha;") + Module("Beta", 2, "unit Beta;") +
                                         Module("Gamma", 2, "unit Gamma;")))));
  ASSERT_EQ(page()->Caption(), "Main");
  // Alpha is missing from the list because Main already uses it, and Main itself is not offered.
  // Index 1 therefore picks Gamma and not Beta.
  EXPECT_EQ(PickFromList<TUnitForm>(1, [&] { window_->ActUseUnitSrv->Execute(); }),
            (std::vector<std::string>{"Beta", "Gamma"}));
  std::vector<std::string> used;
  page()->Editor()->GetUsedUnits(used);
  // The units are read back from the editor's text, and the new one follows those already in the
  // clause.
  EXPECT_EQ(used, (std::vector<std::string>{"Alpha", "Gamma"}));

  // Cancelled, nothing is added.
  AnswerNextModal(mrCancel, [&] { window_->ActUseUnitSrv->Execute(); });
  // The vector is emptied first, so the count of 2 can only come from the next call.
  used.clear();
  page()->Editor()->GetUsedUnits(used);
  EXPECT_EQ(used.size(), 2u);
}

TEST_F(MainBar, AListedFrameIsInsertedByTheNextClick) {
  const std::string frame = "object Frame1: TZoFrame\n  Width = 120\n  Height = 40\nend\n";
  pm().OpenProject(
      write("frames.lm9",
            Document(Program(Module("Main", 1,
                                    "unit Main;\ninterface\ntype\n  TMainForm = class(TForm)\n  end;\n"
                                    "implementation\nend.\n",
                                    "object MainForm: TForm\n  Width = 400\n  Height = 300\nend\n", "TMainForm") +
                             Module("Fr", 1, "unit Fr;", frame, "TFrame1")))));
  ASSERT_TRUE(page() && page()->Root());
  TComponent* root = page()->Root();
  // The list shows the frame's component name and class, not the module name Fr. Main has a
  // designed root too, but it is a form and so is not listed.
  EXPECT_EQ(PickFromList<TFrameListForm>(0, [&] { window_->ActInsertFrame->Execute(); }),
            std::vector<std::string>{"Frame1: TFrame1"});
  // The choice does not insert anything yet. It leaves the frame's stored text with the designer
  // hook, which waits for a click on the form.
  EXPECT_EQ(window_->Kestal->InsertFrameText, frame);

  auto* host = dynamic_cast<TCustomForm*>(page()->HostForm);
  host->Show();
  // The form is shown and its events are processed before the mouse events are sent, so that its
  // client widget is ready for them.
  Application->ProcessMessages();
  QWidget* client = ClientWidgetOf(host->Handle());
  // Press and release at the same point make up one click.
  QTest::mousePress(client, Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(40, 40));
  TZoFrame* inserted = nullptr;
  // The inserted frame is owned by the designed root, so it is found among the root's components.
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TZoFrame*>(root->Components(i))) inserted = f;
  ASSERT_TRUE(inserted);
  EXPECT_EQ(inserted->Width(), 120);
  // The pending text is cleared by the click, so another click would not insert the frame a second
  // time.
  EXPECT_TRUE(window_->Kestal->InsertFrameText.empty());
}

TEST_F(MainBar, F12SwitchesBetweenTheFormAndItsCode) {
  window_->ActNewPasProject->Execute();
  auto* host = dynamic_cast<TCustomForm*>(page()->HostForm);
  ASSERT_TRUE(host);
  // The shortcut has no modifiers, so the set of shift states is empty.
  const TShortCut f12 = ShortCut(VK_F12, {});
  // The code editor was activated last: the form comes up.
  window_->ActiveDesignForm = EditorForm;
  // The window that should come up is hidden first; otherwise its being visible afterwards would
  // prove nothing.
  host->Hide();
  // IsShortCut does more than ask: it runs the matching action and returns true when there is one.
  EXPECT_TRUE(window_->ActionList1->IsShortCut(f12));
  EXPECT_TRUE(host->Visible());
  // Pressed again in the form: the editor comes up.
  window_->Kestal->OnFormActivate(host, host);
  EXPECT_EQ(window_->ActiveDesignForm, host);
  EditorForm->Hide();
  window_->ActionList1->IsShortCut(f12);
  EXPECT_TRUE(EditorForm->Visible());

  // A code-only page: always the editor.
  window_->ActNewModule->Execute();
  // With a form page this state would bring up the form, as in the first step. The new page has no
  // root, so the editor comes up again and the form of Main stays hidden.
  window_->ActiveDesignForm = EditorForm;
  EditorForm->Hide();
  host->Hide();
  window_->ActionList1->IsShortCut(f12);
  EXPECT_TRUE(EditorForm->Visible());
  EXPECT_FALSE(host->Visible());
}

TEST_F(MainBar, CommandsThatForwardReachTheirWindows) {
  window_->ActNewPasProject->Execute();
  window_->ActNewModule->Execute();
  TPageModule* unit = page();
  TSynEdit* editor = unit->Editor();
  // Undo and redo act on the active page and are on only when they can.
  editor->SetCaretXY({1, 1});
  editor->SetSelText("x");
  const std::string typed = editor->Text();
  window_->ActUndo->Execute();
  EXPECT_NE(editor->Text(), typed);
  window_->ActUndo->Update();
  window_->ActRedo->Update();
  EXPECT_TRUE(window_->ActRedo->Enabled());
  window_->ActRedo->Execute();
  // The redo has to bring the "x" back: the columns selected next count on it.
  EXPECT_EQ(editor->Text(), typed);

  // Find in modules takes the selected text, in one window.
  editor->SetBlockBegin({7, 1});
  // The first line now reads "xunit unit1;". The selection runs from column 7 up to, but not
  // including, column 12, which is "unit1".
  editor->SetBlockEnd({12, 1});
  window_->ActFindInModules->Execute();
  ASSERT_TRUE(SearchInModuleForm);
  TSearchInModuleForm* find = SearchInModuleForm;
  EXPECT_EQ(find->Edit1->Text(), "unit1");
  window_->ActFindInModules->Execute();
  // A second call returns to the open window instead of making another one. The same is checked
  // for the merge window below.
  EXPECT_EQ(SearchInModuleForm, find);
  window_->ActMergeApp->Execute();
  ASSERT_TRUE(MergeConfForm);
  TMergeConfForm* merge = MergeConfForm;
  window_->ActMergeApp->Execute();
  EXPECT_EQ(MergeConfForm, merge);
  // Both windows are deleted by hand so that they are not still open for the steps and tests that
  // follow.
  delete find;
  delete merge;

  ProjectManagerForm->Hide();
  // The shortcut is sent to the action list, so this covers the key as well as the command. The
  // window was hidden first so that the key has something to change.
  EXPECT_TRUE(window_->ActionList1->IsShortCut(ShortCut(VK_F10, {})));
  EXPECT_TRUE(ProjectManagerForm->Visible());
  window_->ObjectInspector->Hide();
  EXPECT_TRUE(window_->ActionList1->IsShortCut(ShortCut(VK_F11, {})));
  EXPECT_TRUE(window_->ObjectInspector->Visible());
  std::string modal;
  OnNextModal(
      [&](TCustomForm* Form) {
        modal = Form->ClassName();
        Form->SetModalResult(mrCancel);
      },
      [&] { window_->ActAboutBox->Execute(); });
  // The class name was noted while the dialog was up and is compared after it has closed.
  EXPECT_EQ(modal, "TAboutBox");

  // Ctrl+W closes the active page; closing all closes the project.
  Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
  EditorForm->PageControl1->SetActivePage(unit);
  // The unit has been modified by the typing, so closing its page may ask whether to store it. The
  // No set above answers that question.
  EXPECT_TRUE(window_->ActionList1->IsShortCut(ShortCut('W', TShiftState{ssCtrl})));
  ASSERT_EQ(EditorForm->PageCount(), 1);
  // With the unit's page gone, the remaining page of the main form becomes the active one.
  EXPECT_EQ(page()->Caption(), "Main");
  window_->ActCloseAll->Execute();
  EXPECT_FALSE(pm().IsProjectOpen());
  // Closing the project does not refresh the action here, so Update is called before its state is
  // read.
  window_->ActProjOptions->Update();
  EXPECT_FALSE(window_->ActProjOptions->Enabled());
}

TEST_F(MainBar, TheWizardMakesAFormModuleWithItsComponents) {
  window_->ActNewPasProject->Execute();
  OnNextModal(
      [](TCustomForm* Form) {
        auto* choice = dynamic_cast<TMasterForm*>(Form);
        ASSERT_TRUE(choice);
        // Two parts are switched off, and the missing PopupMenu1 below shows that the choices are
        // respected. The other components come from the settings the dialog starts with.
        choice->PopupMenuBox->SetChecked(false);
        choice->ActionListBox->SetChecked(false);
        choice->SetModalResult(mrOk);
      },
      [&] { window_->ActMasterForm->Execute(); });
  ASSERT_EQ(page()->Caption(), "unit1");
  auto* form = dynamic_cast<TCustomForm*>(page()->Root());
  ASSERT_TRUE(form);
  // The wizard's form hosts itself, as other form modules do.
  EXPECT_EQ(page()->HostForm, form);
  EXPECT_EQ(form->BorderStyle(), bsNone);
  for (const char* name : {"ToolBar1", "Panel1", "xDBGrid1", "IBDataSet1", "DataSource1"}) {
    EXPECT_TRUE(form->FindComponent(name)) << name;
    // Each component also needs a declaration in the text, such as "Panel1: T...", so that the
    // code and the form agree.
    EXPECT_NE(page()->Editor()->Text().find(std::string(name) + ": T"), std::string::npos) << name;
  }
  EXPECT_FALSE(form->FindComponent("PopupMenu1"));
  EXPECT_EQ(page()->Editor()->Text().find("unit unit1;\n\ninterface\n"), 0u);

  // A frame; cancelling makes nothing.
  OnNextModal(
      [](TCustomForm* Form) {
        // Item 1 of the group selects a frame instead of a form; the root's class is checked
        // below.
        dynamic_cast<TMasterForm*>(Form)->RadioGroup1->SetItemIndex(1);
        Form->SetModalResult(mrOk);
      },
      [&] { window_->ActMasterForm->Execute(); });
  EXPECT_EQ(page()->Caption(), "unit2");
  EXPECT_TRUE(dynamic_cast<TZoFrame*>(page()->Root()));
  AnswerNextModal(mrCancel, [&] { window_->ActMasterForm->Execute(); });
  // The active page is still the one from the previous run, so cancelling added no page in front
  // of it.
  EXPECT_EQ(page()->Caption(), "unit2");
}

}  // namespace

// The main window's registrations give a query's SQL the SQL statement
// window, with the query's tables; OK there writes the statement.
TEST_F(MainBar, AQuerysSqlIsEditedInTheSqlStatementWindow) {
  // The folder is declared first and so is destroyed last, after the query and the connection that
  // use the database file in it. The fixture is needed although window_ is not mentioned, because
  // building the main window registers the property editors.
  TTempFolder folder;
  TZConnection connection(nullptr);
  connection.Protocol = "sqlite-3";
  connection.Database = folder.File("shop.db");
  connection.Connect();
  connection.ExecuteDirect("create table T (ID integer primary key, NAME varchar(20))");
  TZQuery query(nullptr);
  query.SetConnection(&connection);
  query.SQL()->SetText("select 1");
  // The editor is chosen by the property's registration, so a null result means that nothing is
  // registered for SQL.
  std::unique_ptr<TPropertyEditor> editor = CreatePropertyEditor(nullptr, {&query}, GetPropInfo(&query, "SQL"));
  ASSERT_TRUE(editor);
  std::string shown;
  OnNextModal(
      [&](TCustomForm* Form) {
        shown = Form->ClassName();
        Form->SetModalResult(mrCancel);
      },
      [&] { editor->Edit(); });
  EXPECT_EQ(shown, "TSQLEditForm");
  // Cancel leaves the statement as it was. The line feed at the end comes from the string list,
  // which ends each line with one when it gives its text.
  EXPECT_EQ(query.SQL()->Text(), "select 1\n");
}
