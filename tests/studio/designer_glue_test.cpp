// The designer joined to LumoStudio: the palette, insertion writing fields,
// event handlers written into the module in both dialects and keyword
// languages, renames reaching the code, and the read-only project.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "platform/classes/class_registry.h"
#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/tab_control.h"
#include "project/project_options.h"
#include "studio/designer/component_palette.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/shell/designer_glue.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"
#include "tests/support/run_command.h"

namespace {

// A main window with a designed form Form1 shown on a module page.
class DesignerGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClass(TButton::StaticClass());
    RegisterClass(TMainMenu::StaticClass());
    RegisterClass(TMenuItem::StaticClass());
  }
  void open(const std::string& Language) {
    ProjectManagerForm->CreateNewProject(Language);
    form_ = window_->Kestal->NewForm();
    form_->Show();
    EnsureEditorForm();
    page_ = EditorForm->OpenModulePage(form_, form_, "Form1", Form1Unit, Language);
    window_->Kestal->PublishSelection(form_, window_->Kestal->FindDesigner(form_)->Selection(), form_);
  }
  void TearDown() override {
    // Pages left modified close without being stored.
    Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
    if (EditorForm) EditorForm->CloseAllPages();
    Dialogs().Answer = nullptr;
    window_->Kestal->CloseAllDesigners();
  }
  void clickForm(QPoint P) {
    QWidget* client = ClientWidgetOf(form_->Handle());
    QTest::mousePress(client, Qt::LeftButton, {}, P);
    QTest::mouseRelease(client, Qt::LeftButton, {}, P);
  }
  std::string code() { return page_->Editor()->Text(); }
  // The root designed on the editor's active page (which becomes page_).
  TComponent* activeDesignedRoot() {
    page_ = EditorForm ? EditorForm->ActivePageModule() : nullptr;
    EXPECT_TRUE(page_) << "no module page is active";
    return page_ ? page_->Root() : nullptr;
  }
  TComponentButton* paletteButton(TClass AClass) {
    TComponentButton* found = nullptr;
    ForEachPaletteButton(window_->PageControl1, [&](TComponentButton* b) {
      if (b->ComponentClass == AClass) found = b;
    });
    return found;
  }

  TStudioWindow window_;
  TCustomForm* form_ = nullptr;
  TPageModule* page_ = nullptr;
};

// The palette's classes are the ones the designer can make, found by their exact name.
TEST_F(DesignerGlue, PaletteClassesAreFoundByTheirExactName) {
  EXPECT_EQ(window_->Kestal->OnGetComponentClass("TButton"), TButton::StaticClass());
  EXPECT_EQ(window_->Kestal->OnGetComponentClass("tbutton"), nullptr);
}

// A main menu dropped from the palette and double-clicked opens the menu
// editor registered at start-up; the item it adds gets its field in the code.
TEST_F(DesignerGlue, ADoubleClickedMainMenuOpensTheMenuEditorWhoseItemsReachTheCode) {
  open("PASCAL");
  window_->PaletteButtonClick(paletteButton(TMainMenu::StaticClass()));
  clickForm({40, 40});
  auto* menu = dynamic_cast<TMainMenu*>(form_->FindComponent("MainMenu1"));
  ASSERT_TRUE(menu);
  std::string editorCaption;
  OnNextModal(
      [&](TCustomForm* editor) {
        editorCaption = editor->Caption();
        for (int i = 0; i < editor->ComponentCount(); ++i)
          if (auto* b = dynamic_cast<TButton*>(editor->Components(i)); b && b->Caption() == "Add") b->Click();
        editor->SetModalResult(mrOk);
      },
      [&] {
        // The tile is a widget of its own at the place of the click.
        QWidget* client = ClientWidgetOf(form_->Handle());
        QWidget* tile = client->childAt(45, 45);
        ASSERT_TRUE(tile);
        const QPointF at(tile->mapFrom(client, QPoint(45, 45)));
        for (auto [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::LeftButton}, std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
              std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
              std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
          QMouseEvent event(type, at, tile->mapToGlobal(at), Qt::LeftButton, buttons, {});
          QCoreApplication::sendEvent(tile, &event);
        }
        Application->ProcessMessages();
      });
  EXPECT_EQ(editorCaption, "Menu Editor - MainMenu1");
  ASSERT_EQ(menu->Items()->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(0)->Name(), "MenuItem1");
  EXPECT_NE(code().find("MenuItem1: TMenuItem;"), std::string::npos) << code();
}

TEST_F(DesignerGlue, APaletteClickThenAFormClickInsertsButton1WithItsField) {
  open("PASCAL");
  window_->PaletteButtonClick(paletteButton(TButton::StaticClass()));
  EXPECT_EQ(window_->Kestal->InsertClass, TButton::StaticClass());
  clickForm({40, 40});
  TComponent* button = form_->FindComponent("Button1");
  ASSERT_TRUE(button);
  EXPECT_NE(code().find("Button1: TButton;"), std::string::npos) << code();

  // A rename reaches the code; a name that is no identifier is refused.
  window_->DesignerGlue->RenameComponent(button, "OkButton");
  EXPECT_NE(code().find("OkButton: TButton;"), std::string::npos) << code();
  try {
    window_->DesignerGlue->RenameComponent(button, "1abc");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Component name \"1abc\" is not a valid identifier");
  }
  EXPECT_THROW(window_->DesignerGlue->RenameComponent(button, std::string(64, 'a')), Exception);
  EXPECT_EQ(button->Name(), "OkButton");
}

// With VELKO_SCREENSHOTS naming a folder (designer_screenshots.sh runs this
// under xvfb-run), the screen, the IDE's window, its editor and the designed
// form with a selected button are saved there, for a person to look at.
TEST_F(DesignerGlue, TheIdeShowsADesignedFormWithItsSelectedButton) {
  open("PASCAL");
  window_->Show();
  window_->PaletteButtonClick(paletteButton(TButton::StaticClass()));
  clickForm({40, 40});
  auto* button = dynamic_cast<TButton*>(form_->FindComponent("Button1"));
  ASSERT_TRUE(button);
  form_->BringToFront();
  Application->ProcessMessages();

  // The one selected control wears lime handles just outside its corners.
  QImage design = ClientWidgetOf(form_->Handle())->grab().toImage();
  EXPECT_EQ(design.pixelColor(button->Left() - 1, button->Top() - 1), QColor(0, 255, 0));

  const char* folder = std::getenv("VELKO_SCREENSHOTS");
  if (!folder || !*folder) return;
  const std::string prefix = std::string(folder) + "/";
  auto save = [&](const QPixmap& picture, const std::string& name) {
    EXPECT_TRUE(picture.save(QString::fromStdString(prefix + name + ".png")))
        << name << " " << picture.width() << "x" << picture.height();
  };
  save(QGuiApplication::primaryScreen()->grabWindow(0), "studio_screen");
  save(dynamic_cast<QWidget*>(window_->Handle())->grab(), "studio_main_window");
  // The test has no main window to place the code editor beside: it gets a
  // place of its own and is shown, as opening a module shows it.
  EditorForm->SetBounds(300, 100, 800, 600);
  EditorForm->Show();
  Application->ProcessMessages();
  save(dynamic_cast<QWidget*>(EditorForm->Handle())->grab(), "studio_editor");
  save(dynamic_cast<QWidget*>(form_->Handle())->grab(), "studio_designed_form");
}

TEST_F(DesignerGlue, MenuItemsGetFieldsParentsFirst) {
  open("PASCAL");
  auto* menu = new TMainMenu(form_);
  menu->SetName("MainMenu1");
  auto* file = new TMenuItem(form_);
  file->SetName("FileItem");
  menu->Items()->Add(file);
  auto* open = new TMenuItem(form_);
  open->SetName("OpenItem");
  file->Add(open);
  window_->Kestal->DoAfterAddComponent(menu, form_);
  std::string text = code();
  std::size_t m = text.find("MainMenu1: TMainMenu;"), f = text.find("FileItem: TMenuItem;"),
              o = text.find("OpenItem: TMenuItem;");
  ASSERT_NE(o, std::string::npos) << text;
  EXPECT_LT(m, f);
  EXPECT_LT(f, o);
}

TEST_F(DesignerGlue, HandlersAreWrittenInTheProjectsDialectAndKeywordLanguage) {
  struct {
    const char* language;
    int langId;
    const char* name;
    const char* declaration;
  } cases[] = {{"PASCAL", 0, "Button1Click", "procedure Button1Click(Sender: TObject);"},
               {"VPASCAL", 0, "Button2Click", "method Button2Click(Sender: TObject);"},
               {"PASCAL", 1, "Button3Click", "процедура Button3Click(Sender: TObject);"}};
  open("PASCAL");
  TPropertyEditorHook* hook = window_->Kestal->GetDesignHook();
  for (auto& c : cases) {
    EditorSettings().LangID = c.langId;
    ProjectManagerForm->ProjectOptions->Language = c.language;
    TMethod m = hook->OnCreateMethod(std::string("Form1.") + c.name, &TI_TNotifyEvent);
    ASSERT_TRUE(m.Data) << c.language;
    EXPECT_NE(code().find(c.declaration), std::string::npos) << code();
    EXPECT_EQ(hook->OnGetMethodName(m), c.name);
  }
  EditorSettings().LangID = 0;
  // Names that differ in case share one placeholder.
  EXPECT_EQ(hook->OnCreateMethod("BUTTON1CLICK", &TI_TNotifyEvent),
            hook->OnCreateMethod("Button1Click", &TI_TNotifyEvent));
}

TEST_F(DesignerGlue, AReadOnlyProjectBlocksEditing) {
  open("PASCAL");
  ProjectManagerForm->SetReadOnly(true);
  EXPECT_TRUE(window_->Kestal->IsReadOnly());
  EXPECT_FALSE(window_->Kestal->GetDesignHook()->OnCreateMethod("Button1Click", &TI_TNotifyEvent).Data);
  window_->Kestal->InsertClass = TButton::StaticClass();
  clickForm({40, 40});
  EXPECT_EQ(form_->FindComponent("Button1"), nullptr);
  ProjectManagerForm->SetReadOnly(false);
}

TEST_F(DesignerGlue, ReferencesReachComponentsOfOtherDesignedRoots) {
  RegisterClass(TLabel::StaticClass());
  TCustomForm* other = window_->Kestal->NewForm();
  auto* target = new TButton(other);
  target->SetName("Target");
  target->SetParent(other);
  const char* text =
      "object Form9: TForm\n"
      "  object Label1: TLabel\n"
      "    FocusControl = Form1.Target\n"
      "  end\n"
      "end\n";
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  window_->Kestal->LoadRootFromText(text, root, host, true);
  ASSERT_TRUE(root);
  auto* label = dynamic_cast<TLabel*>(root->FindComponent("Label1"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->FocusControl(), target);
}

TEST_F(DesignerGlue, TheIdeKeysAndUnbridgedEventsAreTheIdes) {
  for (Word key : {121, 122, 123}) EXPECT_TRUE(window_->Kestal->IsIdeSysKey(key));
  EXPECT_FALSE(window_->Kestal->IsIdeSysKey(120));
  open("PASCAL");
  static constexpr TParamInfo params[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                          {0, "Code", "Integer", &TI_LongInt}};
  static const TTypeInfo unbridged = MethodTypeInfo("TUnbridgedEvent", mkProcedure, params);
  Dialogs().Requests.clear();
  EXPECT_FALSE(window_->Kestal->GetDesignHook()->OnCreateMethod("X1", &unbridged).Data);
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Обработчик события не поддерживается"});
}

// A project whose main module holds a form: opened through the project model,
// the form is designed by the designer manager; a button dropped on it and
// renamed is saved with the project, closing the project closes the designer,
// and the saved document runs in lumorun with the button (its first paint
// reports the button and closes the form, which ends the program).
TEST_F(DesignerGlue, AProjectsFormIsDesignedSavedWithADroppedButtonAndRuns) {
  const std::string formText =
      "object MainForm: TForm\n  Left = 50\n  Top = 50\n  Width = 320\n  Height = 240\n"
      "  Caption = 'Main'\n  OnPaint = FormPaint\nend\n";
  const std::string code =
      "unit Main;\ninterface\ntype\n  TMainForm = class(TForm)\n    procedure FormPaint(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TMainForm.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n"
      "  ShowMessage('shown ' + OkButton.Name + ' ' + IntToStr(OkButton.Left));\n  Close;\nend;\n"
      "end.\n";
  const std::string document =
      "<?xml version=\"1.0\"?>\n<LumoEngineApp Version=\"1\"><Options>object ProjOption: TProjectOptions\n"
      "  Language = 'PASCAL'\nend\n</Options><Metadata><P ImageIndex=\"2\"><Code>program P;\nuses Main;\n"
      "var\n  F: TMainForm;\nbegin\n  F := TMainForm.Create(nil);\nend.\n</Code><Child>"
      "<Main ImageIndex=\"1\"><Object ClassName=\"TMainForm\">" +
      formText + "</Object><Code>" + code + "</Code></Main></Child></P></Metadata></LumoEngineApp>\n";
  const std::string path = window_.Folder().File("designed.lm9");
  window_.Folder().Write("designed.lm9", document);

  TDesignerManager* kestal = window_->Kestal;
  ProjectManagerForm->OpenProject(path);
  TComponent* root = activeDesignedRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "MainForm");
  EXPECT_TRUE(root->ComponentState().Contains(csDesigning));
  EXPECT_EQ(kestal->DesignerCount(), 1);
  TDesignerHook* designer = kestal->FindDesigner(root);
  ASSERT_TRUE(designer);
  EXPECT_EQ(designer->Host(), page_->HostForm);
  EXPECT_FALSE(page_->GetModified());

  form_ = designer->Host();
  form_->Show();
  window_->PaletteButtonClick(paletteButton(TButton::StaticClass()));
  clickForm({40, 40});
  TComponent* button = root->FindComponent("Button1");
  ASSERT_TRUE(button);
  window_->DesignerGlue->RenameComponent(button, "OkButton");
  EXPECT_TRUE(page_->GetModified());

  ASSERT_TRUE(ProjectManagerForm->SaveProject(false));
  TProjectNode* node = ProjectManagerForm->FindModuleNode("Main", false);
  ASSERT_TRUE(node);
  EXPECT_NE(node->Data->Object.find("object OkButton: TButton"), std::string::npos) << node->Data->Object;
  EXPECT_NE(node->Data->Code.find("OkButton: TButton;"), std::string::npos) << node->Data->Code;
  EXPECT_EQ(node->Data->Designer, designer);
  EXPECT_FALSE(page_->GetModified());

  ProjectManagerForm->CloseProject();
  EXPECT_FALSE(ProjectManagerForm->IsProjectOpen());
  EXPECT_EQ(EditorForm, nullptr);
  EXPECT_EQ(kestal->DesignerCount(), 0);

  // Opened again, the saved button is on the designed form.
  ProjectManagerForm->OpenProject(path);
  ASSERT_EQ(kestal->DesignerCount(), 1);
  EXPECT_TRUE(kestal->GetDesignedRoot(0)->FindComponent("OkButton"));
  ProjectManagerForm->CloseProject();
  EXPECT_EQ(kestal->DesignerCount(), 0);

  int exitCode = -1;
  const std::string out =
      RunCommand("VELKO_ECHO_DIALOGS=1 QT_QPA_PLATFORM=offscreen " LUMORUN_PROGRAM " " + path + " 2>&1", &exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  EXPECT_NE(out.find("Dialog: shown OkButton 40"), std::string::npos) << out;
}

// A data module of the document is made when the project opens and waits
// hidden; its page designs that same instance, and closing the page keeps it
// with its node until the project closes.
TEST_F(DesignerGlue, ADataModuleLivesFromOpeningToClosingTheProject) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<LumoEngineApp Version=\"1\"><Options>object ProjOption: TProjectOptions\n"
      "end\n</Options><Metadata><P ImageIndex=\"2\"><Code>program P;\nbegin\nend.\n</Code><Child>"
      "<Data ImageIndex=\"1\"><Object ClassName=\"TDM1\">object DM1: TDataModule\nend\n</Object>"
      "<Code>unit Data;\nend.\n</Code></Data></Child></P></Metadata></LumoEngineApp>\n";
  window_.Folder().Write("dm.lm9", document);
  TDesignerManager* kestal = window_->Kestal;
  ProjectManagerForm->OpenProject(window_.Folder().File("dm.lm9"));
  ASSERT_EQ(kestal->DesignerCount(), 1);
  TDesignerHook* designer = kestal->GetDesigner(0);
  TProjectNode* node = ProjectManagerForm->FindModuleNode("Data", false);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Data->Designer, designer);
  EXPECT_FALSE(designer->Host()->Visible());
  EXPECT_EQ(designer->Host()->Designer(), nullptr);

  TPageModule* page = ProjectManagerForm->OpenModuleNode(node, true);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Root(), designer->GetRoot());
  EXPECT_EQ(designer->Host()->Designer(), designer);
  EXPECT_EQ(kestal->DesignerCount(), 1);

  ASSERT_TRUE(EditorForm->ClosePage(page));
  EXPECT_EQ(kestal->DesignerCount(), 1);
  EXPECT_EQ(node->Data->Designer, designer);
  EXPECT_EQ(designer->Host()->Designer(), nullptr);
  ProjectManagerForm->CloseProject();
  EXPECT_EQ(kestal->DesignerCount(), 0);
}

// The bundled example opens in the IDE and its form page shows the designed
// form with the components of its stored text.
TEST_F(DesignerGlue, TheBundledExamplesFormIsDesigned) {
  window_.Folder().Write("amounts.lm9", ReadFileBytes(VELKO_EXAMPLES "/amounts/amounts.lm9"));
  ProjectManagerForm->OpenProject(window_.Folder().File("amounts.lm9"));
  TProjectNode* node = ProjectManagerForm->FindModuleNode("AmountForm", false);
  ASSERT_TRUE(node);
  ProjectManagerForm->SelectNode(node);
  ProjectManagerForm->TreeObjDblClick(nullptr);
  TComponent* root = activeDesignedRoot();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "MainForm");
  EXPECT_TRUE(root->FindComponent("ConvertButton"));
  EXPECT_EQ(window_->Kestal->FindDesigner(root)->Host(), page_->HostForm);
  ProjectManagerForm->CloseProject();
  EXPECT_EQ(window_->Kestal->DesignerCount(), 0);
}

}  // namespace
