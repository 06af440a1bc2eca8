// The project's tools: external modules, the module and options dialogs,
// merging, find in modules, the packer and the small list dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "builtins/process_environment.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/check_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/db/dataset.h"
#include "platform/gui/list_box.h"
#include "platform/gui/list_view.h"
#include "platform/gui/tree_view.h"
#include "project/project_options.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/page_module.h"
#include "studio/shell/app_packer.h"
#include "controls/xdbgrids.h"
#include "platform/db/data_source.h"
#include "studio/shell/find_in_modules.h"
#include "studio/shell/form_wizard.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/merge_applications.h"
#include "studio/shell/module_dialog.h"
#include "studio/shell/project_manager.h"
#include "studio/shell/project_option_form.h"
#include "studio/shell/small_windows.h"
#include "tests/studio/studio_app.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_environment.h"

namespace {

// An empty Path leaves the property out instead of writing an empty one. Both values are placed
// between single quotes unescaped, so neither may contain a quote.
std::string Document(const std::string& Language, const std::string& Metadata, const std::string& Path = "") {
  return "<LumoEngineApp Version=\"1\"><Options>object ProjOption: TProjectOptions\n  Language = '" + Language +
         "'\n" + (Path.empty() ? "" : "  ExternalPath = '" + Path + "'\n") + "end\n</Options><Metadata>" + Metadata +
         "</Metadata></LumoEngineApp>";
}

// Image 0 with empty code stands for a folder in these tests. Name becomes the element's tag and
// so must be a valid XML name, and Inner may hold several modules joined together.
std::string Module(const std::string& Name, int Image, const std::string& Code, const std::string& Inner = "") {
  return "<" + Name + " ImageIndex=\"" + std::to_string(Image) + "\"><Code>" + Code + "</Code>" +
         (Inner.empty() ? "" : "<Child>" + Inner + "</Child>") + "</" + Name + ">";
}

// Shows caption and image, with children in brackets and a blank after each node, so an empty
// external folder below program A reads "A:2[External:0 ] ".
std::string Captions(const TProjectNodes& Nodes) {
  std::string out;
  for (const auto& node : Nodes) {
    out += node->Text + ":" + std::to_string(node->ImageIndex);
    if (!node->Children.empty()) out += "[" + Captions(node->Children) + "]";
    out += " ";
  }
  return out;
}

// The modal handlers receive a plain form pointer. The cast yields null when another dialog was
// shown, and the expectation reports that as a failure at this point.
template <class Form>
Form* Modal(TCustomForm* Shown) {
  auto* form = dynamic_cast<Form*>(Shown);
  EXPECT_NE(form, nullptr);
  return form;
}

// The window and its folder are made anew for each test. The editor form is a global outside the
// fixture's ownership, so tests that open modules leave it to TearDown.
class ProjectToolsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete EditorForm;
    EditorForm = nullptr;
  }
  TProjectManagerForm& pm() { return *ProjectManagerForm; }
  std::string write(const std::string& Name, const std::string& Text) {
    window_.Folder().Write(Name, Text);
    return window_.Folder().File(Name);
  }
  TStudioWindow window_;
};

// ---- external modules

TEST_F(ProjectToolsTest, ExternalFolderResolvesPastWebCandidates) {
  TTempFolder mods;
  // The variable lasts as long as this object, so it must be declared before the project is opened
  // and stay alive through the checks.
  TScopedEnvironment variable("W49_MODS", mods.Path().string());
  // The path is a list separated by semicolons, tried in order. The first candidate is a web
  // address that is not taken, and the second expands %W49_MODS% to the folder just made.
  // ExternalFolder then holds the expanded path, not the text from the options.
  pm().OpenProject(
      write("a.lm9", Document("PASCAL", Module("A", 2, "program A;"), "http://127.0.0.1:9/mods;%W49_MODS%")));
  EXPECT_EQ(pm().ExternalFolder, mods.Path().string());
  // The folder node appears although there is no module in it.
  EXPECT_EQ(Captions(pm().Nodes), "A:2[External:0 ] ");
}

// The same folder is opened from a PASCAL and then from a VPASCAL project. The .pas files count
// for the first alone, so the second shows an empty External node.
TEST_F(ProjectToolsTest, ExternalModulesFollowTheDialect) {
  TTempFolder mods;
  mods.Write("Unit1.pas", "unit Unit1;\r\nend.\r\n");
  // The .md file beside a source supplies its image, class name and form text. Alpha has none and
  // therefore gets the plain module image 2, while notes.txt is not a module at all.
  mods.Write("Unit1.md", "<Object ImageIndex=\"1\" ClassName=\"TData1\">object Data1: TDataModule\nend</Object>");
  mods.Write("notes.txt", "-");
  mods.Write("Alpha.pas", "unit Alpha; end.");
  const std::string path = mods.Path().string();
  pm().OpenProject(write("p.lm9", Document("PASCAL", Module("P", 2, "program P;"), path)));
  // Alpha comes first although it was written last: the modules are listed by name.
  EXPECT_EQ(Captions(pm().Nodes), "P:2[External:0[Alpha:2 Unit1:1 ] ] ");
  TProjectNode* unit = pm().FindModuleNode("Unit1", false);
  EXPECT_TRUE(unit->Data->External);
  EXPECT_EQ(unit->Data->ClassName, "TData1");
  TStringList dataModules;
  // Unit1 is listed because its object is a TDataModule. Alpha has no object and stays out.
  pm().ListExternalDataModules(&dataModules);
  EXPECT_EQ(dataModules.Text(), "Unit1\n");
  // Never in the document.
  Dialogs().Answer = [&](const TDialogRequest&) { return Answered(mrOk, path + "/../saved.lm9"); };
  // The answer lies one level above the modules, so saving does not add a file to the folder that
  // the second project reads.
  pm().SaveProject(true);
  EXPECT_EQ(ReadFileBytes(path + "/../saved.lm9").find("Unit1"), std::string::npos);
  delete EditorForm;
  EditorForm = nullptr;
  pm().CloseProject();

  pm().OpenProject(write("v.lm9", Document("VPASCAL", Module("V", 2, "program V;"), path)));
  EXPECT_EQ(Captions(pm().Nodes), "V:2[External:0 ] ");
}

// The external modules are read after the document itself has been accepted. An error there,
// unlike one in the document, therefore leaves the new project open with what was read so far.
TEST_F(ProjectToolsTest, FormFileWithAnotherRootStopsTheLoad) {
  TTempFolder mods;
  mods.Write("A.pas", "unit A;");
  mods.Write("B.pas", "unit B;");
  // The root element must be Object. Form is refused even though its ClassName attribute looks
  // right.
  mods.Write("B.md", "<Form ClassName=\"TB\"/>");
  try {
    pm().OpenProject(write("p.lm9", Document("PASCAL", Module("P", 2, "program P;"), mods.Path().string())));
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, mods.File("B.md") + " не содержит метаданных");
  }
  // The project is open with the modules read before.
  EXPECT_EQ(Captions(pm().Nodes), "P:2[External:0[A:2 B:2 ] ] ");
}

TEST_F(ProjectToolsTest, StoringPagesIntoTheExternalFolder) {
  TTempFolder mods;
  mods.Write("Code1.pas", "unit Code1;");
  pm().OpenProject(write("p.lm9", Document("PASCAL", Module("P", 2, "program P;"), mods.Path().string())));
  // Opens the external module in the editor, where it starts out read-only. The flag has to be
  // lifted before the page can stand for an edited module.
  TPageModule* code = pm().OpenModuleByName("Code1", true);
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(code->GetReadOnly());
  code->SetReadOnly(false);
  code->Editor()->SetText("unit Code1;\n// changed\n");
  code->SetModified(true);
  // A code-only page writes its source and stays marked.
  ASSERT_TRUE(pm().SaveModulePage(code));
  // The editor text has LF line ends while the file on disk gets CR LF.
  EXPECT_EQ(ReadFileBytes(mods.File("Code1.pas")), "unit Code1;\r\n// changed\r\n");
  // SaveModulePage alone does not count as saving the module, even though the source is written.
  // The mark goes with SaveAsExternalModule below.
  EXPECT_TRUE(code->GetModified());
  // Saved as an external module the mark goes, without a dialog for an existing file.
  Dialogs() = {};
  pm().SaveAsExternalModule(code);
  EXPECT_FALSE(code->GetModified());
  EXPECT_TRUE(Dialogs().Requests.empty());

  // Changing the path while the module is open: one message, the modules stay.
  TTempFolder other;
  // The open page keeps the old modules from being replaced. The folder setting changes at once,
  // but the tree goes on showing Code1 from the previous folder, and a message tells the user
  // about it.
  pm().ProjectOptions->SetExternalPath(other.Path().string());
  EXPECT_EQ(Dialogs().Texts().size(), 1u);
  // rfind with start position 0 can match at the very beginning alone, so this tests for a prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(Dialogs().Texts().front().rfind("Путь к внешним модулям изменился", 0), 0u);
  EXPECT_EQ(pm().ExternalFolder, other.Path().string());
  EXPECT_EQ(Captions(pm().Nodes), "P:2[External:0[Code1:2 ] ] ");
  // Setting the path it already has is no change, so the number of messages stays at one.
  pm().ProjectOptions->SetExternalPath(other.Path().string());
  EXPECT_EQ(Dialogs().Texts().size(), 1u);
}

// ---- module dialog

TEST_F(ProjectToolsTest, ModuleDialogFoldersNamesAndRefusals) {
  // NewFolder1 is taken by a module here and NEWFOLDER2, added next, by a folder in capitals. The
  // first free name is therefore NewFolder3: the search counts both kinds of node and ignores
  // case.
  pm().OpenProject(
      write("p.lm9", Document("PASCAL", Module("P", 2, "program P;", Module("NewFolder1", 2, "x")) + "")));
  pm().AddNode(pm().Nodes.at(0).get(), "NEWFOLDER2", 0);
  std::string name;
  TProjectNode* folder = nullptr;
  bool chosen = false;
  // The first lambda works on the dialog while it is shown, the second makes the call that shows
  // it. Values the test needs afterwards are captured by reference, and the checks on them follow
  // once the dialog has closed.
  OnNextModal(
      [&](TCustomForm* shown) {
        auto* d = Modal<TModuleDialog>(shown);
        EXPECT_EQ(d->Button1->Caption(), "Сохранить");
        // The new folder is added at the end of the list, so the last item is the one to pick up.
        d->ActCreateDirExecute(d);
        TListItem* made = d->ListView1->Items()->Item(d->ListView1->Items()->Count() - 1);
        EXPECT_EQ(made->Caption(), "NewFolder3");
        // Renaming to the reserved name, and to a name the document cannot hold.
        for (std::string bad : {"EXTERNAL", "1st"}) {
          // A bad rename is refused with an exception. "1st" fails because an XML name cannot
          // start with a digit, and captions become element names when the project is saved.
          try {
            d->ListView1Edited(d->ListView1, made, bad);
            ADD_FAILURE() << bad;
          } catch (const Exception& e) {
            EXPECT_EQ(e.Message, bad == "1st" ? "Недопустимые символы или пробелы в имени объекта"
                                              : "External зарезервировано, использовать нельзя");
          }
        }
        // Into the new folder and back out through "...".
        d->ShowFolder(d->EntryNode(made));
        EXPECT_EQ(d->ListView1->Items()->Item(0)->Caption(), "...");
        // A blank in the name keeps the dialog open, even when cancelled.
        d->Edit1->SetText("My Unit");
        bool canClose = true;
        // The check for blanks runs before the modal result is looked at, which is why a cancelled
        // dialog is held open too.
        d->SetModalResult(mrCancel);
        d->FormCloseQuery(d, canClose);
        EXPECT_FALSE(canClose);
        d->Edit1->SetText("external");
        canClose = true;
        d->SetModalResult(mrOk);
        d->FormCloseQuery(d, canClose);
        EXPECT_FALSE(canClose);
        // Blanks around the name are cut off and it comes back as "Unit7". A blank inside it, as
        // in "My Unit", is refused.
        d->Edit1->SetText(" Unit7 ");
        d->SetModalResult(mrOk);
      },
      [&] { chosen = ExecuteModuleDialog(pm(), "Unit1", name, folder); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(name, "Unit7");
  ASSERT_NE(folder, nullptr);
  // The folder being shown when the dialog is accepted is the target. It was entered above and not
  // left again.
  EXPECT_EQ(folder->Text, "NewFolder3");
  // These two texts come from the refused attempts to close. The bad renames raised exceptions and
  // left no message in the list.
  EXPECT_EQ(Dialogs().Texts(), (std::vector<std::string>{"Недопустимые символы или пробелы в имени объекта",
                                                         "External зарезервировано, использовать нельзя"}));
}

TEST_F(ProjectToolsTest, ModuleDialogDeleteRefusesLikeTheTree) {
  pm().OpenProject(
      write("p.lm9", Document("PASCAL", Module("P", 2, "program P;", Module("Dir", 0, "", Module("In", 2, "x"))))));
  OnNextModal(
      [&](TCustomForm* shown) {
        auto* d = Modal<TModuleDialog>(shown);
        // Item 0 is Dir, which still holds In, so this first attempt ends in the refusal without a
        // question.
        d->ListView1->SetSelected(d->ListView1->Items()->Item(0));
        d->ActDelNodeExecute(d);
        d->ShowFolder(d->EntryNode(d->ListView1->Items()->Item(0)));
        // Inside Dir item 0 is the "..." entry, so In is item 1.
        d->ListView1->SetSelected(d->ListView1->Items()->Item(1));
        Dialogs().Answer = [](const TDialogRequest& r) { return Answered(r.Buttons.front()); };
        d->ActDelNodeExecute(d);
        d->SetModalResult(mrCancel);
      },
      [&] {
        std::string name;
        TProjectNode* folder = nullptr;
        ExecuteModuleDialog(pm(), "", name, folder);
      });
  EXPECT_EQ(Dialogs().Texts(),
            (std::vector<std::string>{"Объект имеет вложения и не может быть удален", "Удалить In?"}));
  // In is gone although the dialog was cancelled: deleting acts on the project at once and is not
  // undone by the modal result.
  EXPECT_EQ(Captions(pm().Nodes), "P:2[Dir:0 ] ");
}

// ---- options dialog

TEST_F(ProjectToolsTest, OptionsDialogChecksAndTakesTheValues) {
  pm().CreateNewProject("PASCAL");
  TTempFolder mods;
  OnNextModal(
      [&](TCustomForm* shown) {
        auto* d = Modal<TProjectOptionForm>(shown);
        EXPECT_EQ(d->Caption(), "Опции проекта");
        EXPECT_EQ(d->Edit1->Text(), "NewProject");
        EXPECT_EQ(d->MinVMajorEdit->Text(), "0");
        // Each row breaks one rule: a name of blanks, a blank inside the name, a dot in the name,
        // and a version that is not a whole number. The other field is valid in each row, so the
        // message can be tied to one cause.
        struct Case {
          const char *Name, *Version, *Message;
        } cases[] = {{"  ", "1", "Не указано имя программы"},
                     {"My Shop", "1", "Недопустиимый символ в имени программы"},
                     {"Shop.1", "1", "Недопустиимый символ в имени программы"},
                     {"Shop", "1.5", "Версия движка задается целыми числами"}};
        for (const Case& c : cases) {
          d->Edit1->SetText(c.Name);
          d->MinVMajorEdit->SetText(c.Version);
          // Set to true anew for each row, because the handler reports a refusal by turning it to
          // false.
          bool canClose = true;
          d->SetModalResult(mrOk);
          d->FormCloseQuery(d, canClose);
          EXPECT_FALSE(canClose) << c.Name;
          EXPECT_EQ(Dialogs().Texts().back(), c.Message);
        }
        // Blanks around the name are accepted here. The options keep them as typed, while the
        // program node gets the trimmed caption "Shop".
        d->Edit1->SetText("  Shop ");
        d->MinVMajorEdit->SetText("2");
        // An empty version field is not an error and is stored as 0.
        d->MinVMinorEdit->SetText("");
        d->ExtModuleEdit->SetText(mods.Path().string());
        d->StartParamEdit->SetText("-x");
        d->SetModalResult(mrOk);
      },
      [&] { pm().ShowProjectOptions(); });
  TProjectOptions* options = pm().ProjectOptions;
  // The new path loaded the external modules.
  EXPECT_EQ(Captions(pm().Nodes), "Shop:2[Main:1 External:0 ] ");
  EXPECT_EQ(options->AppName, "  Shop ");
  EXPECT_EQ(options->MinVMajor, 2);
  EXPECT_EQ(options->MinVMinor, 0);
  EXPECT_EQ(options->ExternalPath(), mods.Path().string());
  EXPECT_EQ(options->StartParametrs, "-x");
  EXPECT_TRUE(pm().Modified);
}

// ---- merge

class MergeTest : public ProjectToolsTest {
 protected:
  // Fills both sides of the merge window. The left document has Same, an empty Dir and Twin below
  // App. The right one has a newer Same, New1 in Dir, New2 in Box and another Twin in Sub, so the
  // modules cover an equal path, a known folder, an unknown folder and an equal caption elsewhere.
  void SetUp() override {
    merge_ = new TMergeConfForm(Application);
    merge_->LoadDocumentIntoTree(
        true, write("main.lm9", Document("PASCAL", Module("App", 2, "program App;",
                                                          Module("Same", 2, "old") + Module("Dir", 0, "", "") +
                                                              Module("Twin", 2, "left twin")))));
    merge_->LoadDocumentIntoTree(
        false,
        write("other.lm9",
              Document("PASCAL", Module("App", 2, "program Other;",
                                        Module("Same", 2, "new") + Module("Dir", 0, "", Module("New1", 2, "n1")) +
                                            Module("Box", 0, "", Module("New2", 1, "n2")) +
                                            Module("Sub", 0, "", Module("Twin", 2, "right twin"))))));
  }
  void TearDown() override {
    // The form goes before the base class deletes the editor and before the window is torn down.
    delete merge_;
    ProjectToolsTest::TearDown();
  }
  // Selects a node of the right tree by caption and runs the send command on it. The walk does not
  // stop at the first match, so the last node with that caption counts. Clearing the selection
  // first keeps a mistyped caption from sending the previous node again.
  void send(const std::string& Caption) {
    merge_->TreeView2->SetSelected(nullptr);
    for (TTreeNode* n = merge_->TreeView2->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == Caption) merge_->TreeView2->SetSelected(n);
    merge_->ActSendSelectionExecute(merge_);
  }
  TMergeConfForm* merge_ = nullptr;
};

TEST_F(MergeTest, ModulesLandByPathCaptionOrParent) {
  // Refuses the one question about moving and leaves other dialogs to their default answers.
  Dialogs().Answer = [](const TDialogRequest& r) {
    return r.Text == "Переместить сюда?" ? Answered(mrNo) : DefaultDialogAnswer(r);
  };
  send("Same");  // same path: replaced without a question
  send("New1");  // Dir is a folder in the left tree with that caption
  send("New2");  // no folder "Box": under the program
  send("Twin");  // a module of that caption elsewhere: asked, refused
  send("App");   // the program itself
  send("Dir");   // a folder: nothing
  // Same and Twin keep their places, New1 is added inside Dir, and New2 goes to the end of App's
  // children because the left tree has no Box. Neither Box nor Sub is created on the way.
  EXPECT_EQ(Captions(merge_->MainNodes), "App:2[Same:2 Dir:0[New1:2 ] Twin:2 New2:1 ] ");
  EXPECT_EQ(merge_->MainNodes.at(0)->Children.at(0)->Data->Code, "new");
  EXPECT_EQ(merge_->MainNodes.at(0)->Children.at(2)->Data->Code, "left twin");
  // Six sends give five dialogs: three confirmations, the refused question for Twin, and the
  // refusal for the program. The folder Dir is passed over without a message.
  EXPECT_EQ(Dialogs().Texts(), (std::vector<std::string>{"Готово", "Готово", "Готово", "Переместить сюда?",
                                                         "Этот узел не может быть обновлен"}));

  const std::string saved = window_.Folder().File("merged.lm9");
  merge_->SaveMainDocument(saved);
  // A second form reads the saved file from scratch, so the comparison covers what was written and
  // not what is still in memory.
  TMergeConfForm reread(nullptr);
  reread.LoadDocumentIntoTree(true, saved);
  EXPECT_EQ(Captions(reread.MainNodes), Captions(merge_->MainNodes));
}

// The form is used without loading a main document first. Saving gives a message instead of a
// file, and the failed load must leave neither options nor nodes behind.
TEST_F(MergeTest, SavingWithoutMainApplicationAndBadDocuments) {
  TMergeConfForm empty(nullptr);
  empty.Button3Click(&empty);
  EXPECT_EQ(Dialogs().Texts().back(), "Нет открытого проекта");
  EXPECT_THROW(empty.LoadDocumentIntoTree(true, write("bad.lm9", "<Other/>")), Exception);
  EXPECT_EQ(empty.MainOptions, nullptr);
  EXPECT_TRUE(empty.MainNodes.empty());
}

// ---- find in modules

TEST(FindInModules, CaseWordsAndOrder) {
  // The search works on plain nodes, so the tree is built by hand and no studio window is needed.
  TProjectNodes nodes;
  // A node with empty code gets no Data and so acts as a folder. The returned references stay
  // valid while the vectors grow, because the vectors hold pointers to the nodes and not the nodes
  // themselves.
  auto add = [](TProjectNodes& into, const std::string& name, const std::string& code) -> TProjectNode& {
    auto node = std::make_unique<TProjectNode>();
    node->Text = name;
    if (!code.empty()) {
      node->Data = std::make_unique<TNodeObject>();
      node->Data->Code = code;
    }
    into.push_back(std::move(node));
    return *into.back();
  };
  TProjectNode& program = add(nodes, "P", "program P;\nButton1.Caption := 'x';");
  TProjectNode& folder = add(program.Children, "Button1", "");
  // In "  Ф := Button1;" the match is at column 8, counted in characters. Counted in UTF-8 bytes
  // it would be 9, as Ф takes two. The second line has the text twice, but the table expects one
  // hit for it.
  add(folder.Children, "U", "  Ф := Button1;\nbutton1 button1\nBUTTON1");
  // With WholeWord the hit in P disappears, since Button1 is followed by ".Caption" there, while
  // "Button1;" in U still counts. The folder named Button1 never shows up, because the code is
  // searched and not the captions.
  struct Case {
    const char* Text;
    bool MatchCase, WholeWord;
    const char* Hits;
  } cases[] = {
      {"button1", false, false, "P 2:1|U 1:8|U 2:1|U 3:1|"},
      {"button1", true, false, "U 2:1|"},
      {"button1", false, true, "U 1:8|U 2:1|U 3:1|"},
      {"missing", false, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<TFindPos*> hits;
    SearchModuleTexts(nodes, c.Text, c.MatchCase, c.WholeWord, hits);
    std::string shown;
    for (TFindPos* hit : hits) {
      shown += hit->ModuleName + " " + std::to_string(hit->Line) + ":" + std::to_string(hit->Pos) + "|";
      // The search hands over pointers, and the caller has to delete them.
      delete hit;
    }
    EXPECT_EQ(shown, c.Hits) << c.Text << c.MatchCase << c.WholeWord;
  }
}

TEST_F(ProjectToolsTest, FindWindowListsHitsAndOpensThem) {
  pm().OpenProject(
      write("p.lm9", Document("PASCAL", Module("P", 2, "program P;", Module("U", 2, "unit U;\nvar X;")))));
  // The constructor stores the form in the global SearchInModuleForm and the destructor clears it,
  // as the last check of the test shows.
  auto* find = new TSearchInModuleForm(Application, pm());
  EXPECT_EQ(SearchInModuleForm, find);
  find->Edit1->SetText("VAR");
  find->Button1Click(find);
  ASSERT_EQ(find->ListBox1->Items()->Count(), 1);
  // A line consists of the module name, line and column in brackets, and the text of that source
  // line. "VAR" finds "var", so the window ignores case unless told otherwise.
  EXPECT_EQ(find->ListBox1->Items()->Get(0), "U (2:1) var X;");
  // GoToHit works from the selected line, so the selection has to come first.
  find->ListBox1->SetItemIndex(0);
  find->GoToHit();
  ASSERT_NE(EditorForm, nullptr);
  EXPECT_EQ(EditorForm->ActivePageModule()->Caption(), "U");
  delete find;
  EXPECT_EQ(SearchInModuleForm, nullptr);
}

// ---- packer and small windows

TEST_F(ProjectToolsTest, PackedDocumentsAreBase64OfTheirBytes) {
  // One document is empty, the other mixes UTF-8 bytes, CR LF and a control byte. The packer must
  // encode the bytes as they are: any conversion of text or line ends would give a different
  // result.
  for (const std::string& content :
       {std::string(), std::string("<LumoEngineApp>\xD0\x96\r\n\x01</LumoEngineApp>\n")}) {
    const std::string file = write("app.lm9", content);
    EncodeApplicationFile(file);
    // The -w0 switch turns off line wrapping, so the expected text is a single line with no line
    // break at the end. The packed file has the same base name with the extension sm9.
    EXPECT_EQ(ReadFileBytes(window_.Folder().File("app.sm9")), RunCommand("base64 -w0 " + file));
  }
  EXPECT_EQ(Dialogs().Texts(), (std::vector<std::string>{"Готово", "Готово"}));
  // The extension is compared with its case, so LM9 in capitals is refused and no packed file
  // appears.
  const std::string upper = write("P.LM9", "x");
  EncodeApplicationFile(upper);
  EXPECT_EQ(Dialogs().Texts().back(), "Не поддерживаемый формат файла");
  EXPECT_FALSE(std::filesystem::exists(window_.Folder().File("P.sm9")));
}

// What the model saves and the packer packs, the real lumorun runs.
TEST_F(ProjectToolsTest, LumoRunRunsTheSavedAndThePackedDocument) {
  pm().OpenProject(write("start.lm9", Document("PASCAL", Module("Saved", 2, "program Saved;"))));
  // Changed in the model and not in start.lm9, so the program can run only if the save wrote the
  // current code.
  pm().Nodes.at(0)->Data->Code = "program Saved;\nbegin\n  ShowMessage('ran ' + VELKO_SCRIPT_NAME);\nend.\n";
  const std::string saved = window_.Folder().File("saved.lm9");
  Dialogs().Answer = [&](const TDialogRequest&) { return Answered(mrOk, saved); };
  ASSERT_TRUE(pm().SaveProject(true));
  EncodeApplicationFile(saved);
  // The packed file was made from the saved one, so both must behave alike.
  for (const char* name : {"saved.lm9", "saved.sm9"}) {
    int exitCode = -1;
    // LUMORUN_PROGRAM has to be a string literal for the pieces to join at compile time. The
    // offscreen platform lets Qt run without a display, and error output is merged in so that a
    // failure shows its reason.
    const std::string out = RunCommand(
        "VELKO_ECHO_DIALOGS=1 QT_QPA_PLATFORM=offscreen " LUMORUN_PROGRAM " " + window_.Folder().File(name) + " 2>&1",
        &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    // The file name has to follow "ran " directly, so the script sees the name without its folder.
    EXPECT_NE(out.find(std::string("Dialog: ran ") + name), std::string::npos) << out;
  }
}

TEST_F(ProjectToolsTest, ListDialogsRefuseOkWithoutAChoice) {
  TUnitForm units(nullptr);
  TFrameListForm frames(nullptr);
  EXPECT_EQ(units.Caption(), "Units");
  EXPECT_EQ(frames.Caption(), "Frame list");
  bool canClose = true;
  // The list is empty at this point, so there is nothing selected and OK must not close the
  // dialog.
  units.SetModalResult(mrOk);
  units.FormCloseQuery(&units, canClose);
  EXPECT_FALSE(canClose);
  units.ListBox1->Items()->Add("B");
  units.ListBox1->Items()->Add("A");
  // B was added first but A is at the top: the list sorts its entries.
  EXPECT_EQ(units.ListBox1->Items()->Get(0), "A");
  units.ListBox1->SetItemIndex(0);
  canClose = true;
  units.FormCloseQuery(&units, canClose);
  EXPECT_TRUE(canClose);
  frames.ListBox1->Items()->Add("Frame1: TFrame1");
  canClose = true;
  // Here the list does have an entry, but none is selected, and that alone is enough to refuse.
  frames.SetModalResult(mrOk);
  frames.FormCloseQuery(&frames, canClose);
  EXPECT_FALSE(canClose);
  Word enter = 13;
  frames.ListBox1KeyDown(&frames, enter, {});
  EXPECT_EQ(frames.ModalResult(), mrOk);

  auto* about = new TAboutBox(nullptr);
  // Called by hand because the box is not shown in the test, and the version text is checked after
  // this handler has run.
  about->FormShow(about);
  EXPECT_EQ(about->VersionLabel->Caption(), "Версия: 2.0.26");
  delete about;
}

// ---- form wizard

TEST(FormWizard, ComponentsTheirLinksAndTilePositions) {
  // DesignInfo packs two 16-bit numbers, the first in the low half and the second in the high
  // half. "96,104" is stored as 96 + 104 * 65536 = 6815840. The casts to int16_t keep negative
  // positions negative.
  auto position = [](TComponent* c) {
    const auto info = std::uint32_t(c->DesignInfo());
    return std::to_string(std::int16_t(info & 0xFFFF)) + "," + std::to_string(std::int16_t(info >> 16));
  };
  TMasterForm choice(nullptr);
  // The dataset choice stays hidden until FormShow has run, so the handler is called by hand
  // before components are made from this form.
  EXPECT_FALSE(choice.IBDataSetBox->Visible());
  choice.FormShow(&choice);
  EXPECT_TRUE(choice.IBDataSetBox->Visible());
  {
    TForm root(nullptr);
    root.SetName("Form1");
    std::vector<std::string> added;
    // The callback is given each component as it is added, which lets the test compare names and
    // order in one go.
    CreateWizardComponents(choice, &root, {8, nullptr, [&](TComponent* c) { added.push_back(c->Name()); }});
    EXPECT_EQ(added, (std::vector<std::string>{"ToolBar1", "ToolButton1", "ToolButton2", "ToolButton3", "Panel1",
                                               "xDBGrid1", "PopupMenu1", "ActionList1", "IBDataSet1", "DataSource1"}));
    auto* grid = static_cast<TxDBGrid*>(root.FindComponent("xDBGrid1"));
    auto* source = static_cast<TDataSource*>(root.FindComponent("DataSource1"));
    // Both sides are brought to TComponent pointers, since FindComponent returns that type and the
    // property has a more specific one.
    EXPECT_EQ(static_cast<TComponent*>(grid->LocateInfoPanel()), root.FindComponent("Panel1"));
    EXPECT_EQ(grid->DataSource(), source);
    EXPECT_EQ(static_cast<TComponent*>(grid->PopupMenu()), root.FindComponent("PopupMenu1"));
    EXPECT_EQ(static_cast<TComponent*>(source->DataSet()), root.FindComponent("IBDataSet1"));
    // The components without a visible face are laid out in tiles, 64 apart and two to a row: 96
    // and 160 across, 104 and 168 down.
    EXPECT_EQ(position(root.FindComponent("PopupMenu1")), "96,104");
    EXPECT_EQ(position(root.FindComponent("ActionList1")), "160,104");
    EXPECT_EQ(position(root.FindComponent("IBDataSet1")), "96,168");
    EXPECT_EQ(position(source), "160,168");
  }
  // Only the grid and the data source: bound, with no dataset and no panel.
  for (TCheckBox* box :
       {choice.ToolBarBox, choice.PanelBox, choice.PopupMenuBox, choice.ActionListBox, choice.IBDataSetBox})
    box->SetChecked(false);
  TForm root(nullptr);
  // With the other boxes off, the links that would point to missing components must stay null,
  // while the grid is still bound to its data source.
  CreateWizardComponents(choice, &root, {});
  auto* grid = static_cast<TxDBGrid*>(root.FindComponent("xDBGrid1"));
  auto* source = static_cast<TDataSource*>(root.FindComponent("DataSource1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->DataSource(), source);
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(grid->LocateInfoPanel(), nullptr);
  // Without a dataset beside it the data source moves to the first column, from 160 to 96. It
  // stays in the row at 168 even though the row above, for the menu and the action list, is empty.
  EXPECT_EQ(position(source), "96,168");
}

}  // namespace
