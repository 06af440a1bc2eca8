// The project model through the project manager window: new projects, the
// application document written and read back, opening errors, the recent list,
// renaming the program, the tree commands and the external modules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "builtins/process_environment.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/tree_view.h"
#include "project/project_options.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/page_module.h"
#include "studio/shell/main_ide_form.h"
#include "platform/gui/menus.h"
#include "studio/shell/project_design.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"
#include "tests/support/local_server.h"
#include "tests/support/run_command.h"

namespace {

// Names the language and nothing else. A project read with these options has no program name of
// its own, so the window caption falls back to the caption of the program node.
constexpr char kOptions[] = "object ProjOption: TProjectOptions\n  Language = 'PASCAL'\nend\n";

// Metadata is pasted in unescaped, which lets a test pass nested modules as well as deliberately
// broken XML. Root is there for documents that must be refused for their root element.
std::string Document(const std::string& Metadata, const std::string& Root = "LumoEngineApp") {
  return "<?xml version=\"1.0\"?>\n<" + Root + " Version=\"1\"><Options>" + kOptions + "</Options><Metadata>" +
         Metadata + "</Metadata></" + Root + ">";
}

// The caption becomes the element's tag, so it has to be a valid XML name. With an empty Inner the
// Child element is left out altogether, and siblings are made by joining several results.
std::string Module(const std::string& Name, int Image, const std::string& Code, const std::string& Inner = "") {
  return "<" + Name + " ImageIndex=\"" + std::to_string(Image) + "\"><Object ClassName=\"\"/><Code>" + Code +
         "</Code>" + (Inner.empty() ? "" : "<Child>" + Inner + "</Child>") + "</" + Name + ">";
}

// The captions and images of the tree, nested in brackets.
std::string Shape(const TProjectNodes& Nodes) {
  // A slash marks a node without Data, which is how a folder differs from a module here. The blank
  // after each node belongs to the text: a program with one form reads "NewProject:2[Main:1 ] ",
  // and a folder without children reads "Empty:0/ ".
  std::string out;
  for (const auto& node : Nodes) {
    out += node->Text + ":" + std::to_string(node->ImageIndex) + (node->Data ? "" : "/");
    if (!node->Children.empty()) out += "[" + Shape(node->Children) + "]";
    out += " ";
  }
  return out;
}

// GoogleTest builds a fresh fixture for each test, so every test starts with its own window and
// folder. The editor form and the language setting are globals that the fixture does not own and
// has to put back itself.
class ProjectModelTest : public ::testing::Test {
 protected:
  // Runs before window_ is destroyed, so the editor goes while the main window still stands. The
  // keyword language is reset because a test that set LangID to 1 would otherwise change the new
  // projects of later tests in the same process.
  void TearDown() override {
    delete EditorForm;
    EditorForm = nullptr;
    EditorSettings().LangID = 0;
  }
  TProjectManagerForm& pm() { return *ProjectManagerForm; }
  // Returns the full path, so the call can stand directly as the argument of OpenProject.
  std::string write(const std::string& Name, const std::string& Text) {
    window_.Folder().Write(Name, Text);
    return window_.Folder().File(Name);
  }
  // Every save dialog answered with File.
  void saveTo(const std::string& File) {
    // File is captured by value because the answer stays installed after this call returns, until
    // another one replaces it. Requests of another kind still get the default answer.
    Dialogs().Answer = [File](const TDialogRequest& Request) {
      return Request.Kind == dkSaveFile ? Answered(mrOk, File) : DefaultDialogAnswer(Request);
    };
  }
  // Drops unsaved work on purpose: the editor is deleted and the mark cleared first, so
  // CloseProject meets neither open pages nor a modified project. The pointer must be nulled as
  // well, since TearDown deletes it again.
  void closeProject() {
    delete EditorForm;
    EditorForm = nullptr;
    pm().Modified = false;
    pm().CloseProject();
  }
  TStudioWindow window_;
};

// The language decides the assignment sign, ":=" for PASCAL and "=" for VPASCAL, while LangID
// decides the keywords. Each round creates, saves and closes a project, because the next round can
// create one only when none is open.
TEST_F(ProjectModelTest, NewProjectsInBothDialectsAndKeywordLanguages) {
  struct Case {
    const char* Language;
    int LangID;
    const char* Text;
  } cases[] = {
      {"PASCAL", 0,
       "program NewProject;\r\n\r\nuses Main;\r\n\r\nbegin\r\n  MainForm := TMainForm.Create(Application);\r\nend."},
      {"VPASCAL", 0,
       "program NewProject;\r\n\r\nuses Main;\r\n\r\nbegin\r\n  MainForm = TMainForm.Create(Application);\r\nend."},
      {"VPASCAL", 1,
       "программа NewProject;\r\n\r\nподключить Main;\r\n\r\nначало\r\n  MainForm = "
       "TMainForm.Create(Application);\r\nконец."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language + std::to_string(c.LangID));
    EditorSettings().LangID = c.LangID;
    pm().CreateNewProject(c.Language);
    ASSERT_TRUE(pm().IsProjectOpen());
    EXPECT_EQ(pm().ProjectName, "NewProject");
    EXPECT_EQ(pm().ProjectOptions->AppName, "NewProject");
    EXPECT_EQ(pm().ProjectOptions->Title, "NewProject");
    EXPECT_EQ(pm().ProjectOptions->Language, c.Language);
    EXPECT_EQ(window_->Caption(), "Велко-Паскаль - NewProject");
    // The first top-level node is the program. Its text is compared whole, including the CR LF
    // line ends and the missing line end after the final dot.
    EXPECT_EQ(pm().Nodes.at(0)->Data->Code, c.Text);
    EXPECT_EQ(Shape(pm().Nodes), "NewProject:2[Main:1 ] ");

    // Saved, the document is plain XML another reader takes.
    const std::string file = window_.Folder().File(std::string(c.Language) + ".lm9");
    // Must be installed before the save: a new project has no file yet, so even SaveProject(false)
    // takes its name from the dialog.
    saveTo(file);
    ASSERT_TRUE(pm().SaveProject(false));
    EXPECT_EQ(pm().FileName, file);
    EXPECT_FALSE(pm().Modified);
    int exitCode = -1;
    // Python parses the file independently of the studio's own reader. It prints the root tag and
    // version, the tags directly below the root, the first line of the options, and each element
    // that has an ImageIndex, in document order. Wrapper elements such as Child carry no such
    // attribute and therefore do not show up in the list.
    std::string out = RunCommand(
        "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
        "print(r.tag, r.get('Version'), [c.tag for c in r], r.find('Options').text.splitlines()[0], "
        "[(n.tag, n.get('ImageIndex')) for n in r.iter() if n.get('ImageIndex')])\" " +
            file,
        &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_EQ(out,
              "LumoEngineApp 1 ['Options', 'Metadata'] object ProjOption: TProjectOptions [('NewProject', '2'), "
              "('Main', '1')]\n");
    // A second project is refused while this one is open.
    pm().CreateNewProject("PASCAL");
    // The refusal is a message, not an exception. The last text is read because the list also
    // keeps the dialogs shown before it, such as the save dialog.
    EXPECT_EQ(Dialogs().Texts().back(), "Закройте текущий проект");
    closeProject();
    EXPECT_EQ(window_->Caption(), "Велко-Паскаль");
  }
}

// The first half reads a document with unusual nodes, the second saves it under another name and
// reads it back. Both trees are compared with the same shape, so nothing may be lost, added or
// reordered on the way.
TEST_F(ProjectModelTest, SavingAndReopeningKeepsTheTree) {
  // Zeta stands before Alpha to show that document order is kept. Empty is a folder without
  // children, Blank a module with empty code, and NoImage lacks the attribute, which reads as -1.
  // External carries image 2 and code, so it is an ordinary module despite its name.
  const std::string file = write(
      "tree.lm9", Document(Module("App", 2, "program App;",
                                  Module("Zeta", 2, "unit Zeta;") + "<Forms ImageIndex=\"0\"><Child>" +
                                      Module("Alpha", 1, "unit Alpha;") + "</Child></Forms><Empty ImageIndex=\"0\"/>" +
                                      "<Blank ImageIndex=\"2\"><Object ClassName=\"\"/><Code/></Blank>" +
                                      Module("External", 2, "unit External;") + "<NoImage><Code>x</Code></NoImage>")));
  pm().OpenProject(file);
  const std::string shape = "App:2[Zeta:2 Forms:0/[Alpha:1 ] Empty:0/ Blank:2/ External:2 NoImage:-1 ] ";
  EXPECT_EQ(Shape(pm().Nodes), shape);
  // The caption names the program (its options name none).
  EXPECT_EQ(window_->Caption(), "Велко-Паскаль - App");
  // A folder named External holds external modules and stays out of the document.
  TProjectNode* app = pm().Nodes.at(0).get();
  // The caption is in capitals to show that the special folder is recognised whatever its case.
  // After the reload the shape contains neither EXTERNAL nor Outside, while the module External:2
  // is still there.
  TProjectNode* folder = pm().AddNode(app, "EXTERNAL", 0);
  pm().AddNode(folder, "Outside", 2, std::make_unique<TNodeObject>())->Data->Code = "unit Outside;";
  // XML readers normalise a literal CR LF to LF, so a form text with CR LF line ends can come back
  // unchanged only if the carriage returns are written in a way that survives. The comparison
  // after the reload checks that.
  pm().FindModuleNode("Alpha", false)->Data->Object = "object Alpha: TForm\r\nend\r\n";

  const std::string copy = window_.Folder().File("copy.lm9");
  saveTo(copy);
  // The true argument asks for a file although the project already has one, so the copy gets the
  // new name and tree.lm9 is not the target.
  ASSERT_TRUE(pm().SaveProject(true));
  closeProject();
  pm().OpenProject(copy);
  EXPECT_EQ(Shape(pm().Nodes), shape);
  EXPECT_EQ(pm().FindModuleNode("Alpha", false)->Data->Object, "object Alpha: TForm\r\nend\r\n");
  // The module was written as External and is asked for in small letters: module lookup ignores
  // case.
  EXPECT_EQ(pm().GetModuleCode("external"), "unit External;");
  EXPECT_EQ(pm().FileName, copy);
  EXPECT_FALSE(pm().ReadOnly());
  EXPECT_EQ(GetEnvironmentVariable("VELKO_SCRIPT_NAME"), copy);
  // File with an empty name yields the folder path in the form the variable is expected to have.
  EXPECT_EQ(GetEnvironmentVariable("VELKO_SCRIPT_DIR"), window_.Folder().File(""));
}

// The line breaks and blanks between the elements are formatting and must not turn into nodes. The
// modules have no Object element, which the reader has to accept as well.
TEST_F(ProjectModelTest, IndentedCrLfDocumentAndTheMainModule) {
  const std::string text =
      "<?xml version=\"1.0\"?>\r\n<LumoEngineApp Version=\"1\">\r\n  <Options>object ProjOption: TProjectOptions\r\n"
      "end\r\n</Options>\r\n  <Metadata>\r\n    <P ImageIndex=\"2\">\r\n      <Code>program P;</Code>\r\n"
      "      <Child>\r\n        <main ImageIndex=\"2\">\r\n          <Code>unit main;</Code>\r\n        </main>\r\n"
      "        <главный ImageIndex=\"2\">\r\n          <Code>unit главный;</Code>\r\n        </главный>\r\n"
      "      </Child>\r\n    </P>\r\n  </Metadata>\r\n</LumoEngineApp>\r\n";
  pm().OpenProject(write("crlf.lm9", text));
  EXPECT_EQ(Shape(pm().Nodes), "P:2[main:2 главный:2 ] ");
  // The later of the two main modules is the one opened.
  ASSERT_NE(EditorForm, nullptr);
  // Exactly one page is expected although both children qualify as the main module, so opening the
  // later one must not leave a page for the earlier one.
  ASSERT_EQ(EditorForm->PageCount(), 1);
  EXPECT_EQ(EditorForm->GetPage(0)->Caption(), "главный");
  EXPECT_EQ(EditorForm->GetPage(0)->Editor()->Text(), "unit главный;");
}

// Every document here fails at a different stage: an unknown root, no Metadata element, an
// ImageIndex that is not a number, and a reference to character 1, which XML 1.0 does not allow.
// In each case the new document has to be rejected before anything of the open project is
// replaced.
TEST_F(ProjectModelTest, FailedOpensLeaveTheOpenProjectAlone) {
  const std::string good = write("good.lm9", Document(Module("Good", 2, "program Good;")));
  pm().OpenProject(good);
  const std::string before = Shape(pm().Nodes);
  struct Case {
    const char* Name;
    std::string Text;
    // A fragment the message must contain, not the whole message. For the bad image it is the
    // offending value, for the malformed document the name of the file.
    const char* Error;
  } cases[] = {
      {"foo.lm9", Document("", "Foo"), "Загрузка конфигурации не удалась. Не известный формат файла"},
      {"nometa.lm9", "<LumoEngineApp><Options>" + std::string(kOptions) + "</Options><Meta/></LumoEngineApp>",
       "Загрузка конфигурации не удалась. Не известный формат файла"},
      {"image.lm9", Document("<P ImageIndex=\"two\"><Code>x</Code></P>"), "two"},
      {"badform.lm9", Document(Module("P", 2, "program P;") + "&#1;"), "badform.lm9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      pm().OpenProject(write(c.Name, c.Text));
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.Message).find(c.Error), std::string::npos) << e.Message;
    }
    // Checked after each case rather than once at the end, so the trace names the document that
    // disturbed the open project.
    EXPECT_EQ(pm().FileName, good);
    EXPECT_EQ(Shape(pm().Nodes), before);
  }
  const std::string missing = window_.Folder().File("missing.lm9");
  // The inner handler compares the text and rethrows, so the outer macro can still see that an
  // exception was raised. Without the rethrow the expectation would fail even with the right
  // message.
  EXPECT_THROW(
      try { pm().OpenProject(missing); } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Файл " + missing + " не найден");
        throw;
      },
      Exception);
  EXPECT_EQ(pm().FileName, good);
}

// Two cases make the model impossible to write as XML and the third gives a target in a folder
// that does not exist. Whatever the cause, the project must keep its file name, its modified mark
// and the old bytes on disk.
TEST_F(ProjectModelTest, FailedSavesKeepTheOldFileAndTheModifiedMark) {
  const std::string file = write("keep.lm9", Document(Module("Keep", 2, "program Keep;")));
  pm().OpenProject(file);
  const std::string old = ReadFileBytes(file);
  // Kept across the cases: a failed save leaves the tree in place, so the node can be spoiled and
  // repaired through the same pointer.
  TProjectNode* program = pm().Nodes.at(0).get();

  struct Case {
    const char* What;
    // Damages the model just before the save. It is empty for the third case, where the target
    // alone causes the failure.
    std::function<void()> Spoil;
    std::string Target;
    const char* Error;
  } cases[] = {
      {"control character", [&] { program->Data->Code = "program Keep;\x01"; }, file, "Keep"},
      {"no element name", [&] { pm().AddNode(program, "Two words", 0); }, file, "Two words"},
      {"unwritable target", [] {}, window_.Folder().File("no/such/folder.lm9"), "folder.lm9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Spoil();
    // Set by hand because the spoiling step may write straight into a node's data. The check after
    // the failed save needs a mark that could be lost.
    pm().Modified = true;
    saveTo(c.Target);
    try {
      pm().SaveProject(true);
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.Message).find(c.Error), std::string::npos) << e.Message;
    }
    EXPECT_TRUE(pm().Modified);
    EXPECT_EQ(pm().FileName, file);
    // In the first two cases the target is this very file, so the save has to fail before the old
    // contents are overwritten.
    EXPECT_EQ(ReadFileBytes(file), old);
    // Repairs the model for the next case. The search passes true because the added node has no
    // Data and would be skipped as a folder otherwise.
    program->Data->Code = "program Keep;";
    if (TProjectNode* bad = pm().FindModuleNode("Two words", true)) pm().DeleteNode(bad);
  }
  // The distance from the first entry to the end iterator counts the entries of the folder,
  // without descending into subfolders. The one entry expected is keep.lm9.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(window_.Folder().Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside the document
}

// Opening p0 to p11 leaves the newest ten, p11 down to p2. Opening p5 again moves it to the front
// without pushing another out, which gives p5, p11, p10, p9, p8, p7, p6, p4, p3, p2.
TEST_F(ProjectModelTest, RecentListHoldsTenAndIsPrivate) {
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back(write("p" + std::to_string(i) + ".lm9", Document(Module("P", 2, "x"))));
  for (const std::string& f : files) {
    pm().OpenProject(f);
    closeProject();
  }
  pm().OpenProject(files[5]);
  closeProject();
  const std::string history = window_.SettingsFile("history.txt");
  std::vector<std::string> lines = SplitLines(ReadFileBytes(history));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], files[5]);
  EXPECT_EQ(lines[1], files[11]);
  // Reopening a listed project has to move its line, not add a second one.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), files[5]), 1);
  struct stat info {};
  ASSERT_EQ(stat(history.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProjectModelTest, RenamingTheProgramRewritesItsProgramLine) {
  for (int langId : {0, 1}) {
    EditorSettings().LangID = langId;
    pm().CreateNewProject("VPASCAL");
    // Cleared so that the mark seen after the rename can come only from the rename.
    pm().Modified = false;
    pm().AppNameChanged("Shop");
    EXPECT_EQ(pm().Nodes.at(0)->Text, "Shop");
    EXPECT_TRUE(pm().Modified);
    const std::string code = pm().Nodes.at(0)->Data->Code;
    // Both rounds expect the same first line, although with LangID 1 the text of the new project
    // starts with the Russian keyword.
    EXPECT_EQ(code.substr(0, code.find('\n')), "program Shop;");
    EXPECT_EQ(code.find('\r'), std::string::npos);  // the lines went through a string list
    closeProject();
  }
  // Without a program keyword only the caption changes.
  pm().OpenProject(write("unit.lm9", Document(Module("U", 2, "unit U;"))));
  // The code starts with "unit", so there is no line to rewrite. The caption changes all the same,
  // but the project is not marked as modified.
  pm().AppNameChanged("V");
  EXPECT_EQ(pm().Nodes.at(0)->Text, "V");
  EXPECT_EQ(pm().Nodes.at(0)->Data->Code, "unit U;");
  EXPECT_FALSE(pm().Modified);
}

TEST_F(ProjectModelTest, TreeCommandsAndQueries) {
  pm().OpenProject(write(
      "cmd.lm9",
      Document(Module(
          "P", 2, "program P;",
          Module("b", 2, "unit b;") + "<Dir ImageIndex=\"0\"><Child>" + Module("Inner", 2, "unit Inner;") +
              "</Child></Dir>" +
              "<Frm ImageIndex=\"1\"><Object ClassName=\"TFrm\">object Frm: TZoFrame\nend</Object><Code>x</Code></Frm>" +
              Module("A", 2, "unit A;")))));
  TProjectNode* p = pm().Nodes.at(0).get();
  // The second argument decides whether folders can match. Dir has no Data, so it is found with
  // true, while the same name with false gives null.
  TProjectNode* dir = pm().FindModuleNode("dir", true);
  EXPECT_EQ(pm().FindModuleNode("dir", false), nullptr);
  EXPECT_EQ(pm().GetFormTextByClassName("tfrm"), "object Frm: TZoFrame\nend");
  EXPECT_TRUE(pm().ComponentNameExists("FRM"));
  EXPECT_TRUE(pm().NodeNameExists("INNER"));
  // ListFrames picks the module whose object is a TZoFrame and gives its object name and class.
  // ListModulesNotIn leaves out the program, the folder and the excluded Inner, which matches
  // whatever its case. The result keeps tree order: b, Frm, A.
  TStringList frames, modules, excluded;
  pm().ListFrames(&frames);
  EXPECT_EQ(frames.Text(), "Frm: TFrm\n");
  excluded.Add("inner");
  pm().ListModulesNotIn(&modules, &excluded);
  EXPECT_EQ(modules.Text(), "b\nFrm\nA\n");

  // Moving before a module, into a folder, onto the program; none marks the project.
  pm().Modified = false;
  // The children start as b, Dir[Inner], Frm, A. A goes before b, Frm is appended inside Dir, and
  // Inner, dropped on the program, goes to the end of its children: A, b, Dir[Frm], Inner.
  pm().MoveNode(pm().FindModuleNode("A", false), pm().FindModuleNode("b", false));
  pm().MoveNode(pm().FindModuleNode("Frm", false), dir);
  pm().MoveNode(pm().FindModuleNode("Inner", false), p);
  EXPECT_EQ(Shape(pm().Nodes), "P:2[A:2 b:2 Dir:0/[Frm:1 ] Inner:2 ] ");
  // Sorts the nodes beside dir, not those inside it. Modules come before folders, and capitals
  // before small letters, hence Inner ahead of b and Dir last.
  pm().SortSiblings(dir);
  EXPECT_EQ(Shape(pm().Nodes), "P:2[A:2 Inner:2 b:2 Dir:0/[Frm:1 ] ] ");
  EXPECT_FALSE(pm().Modified);
  EXPECT_EQ(pm().TreeNodeOf(dir)->Text(), "Dir");

  // Deleting: refused for a node with children and an open module; asked otherwise.
  Dialogs() = {};
  // Dir still holds Frm after the moves, so this is the refusal for a node with children.
  pm().DeleteSelectedNode(dir);
  pm().OpenModuleByName("b", true);
  pm().DeleteSelectedNode(pm().FindModuleNode("b", false));
  // The first button agrees, so the third request really removes its node.
  Dialogs().Answer = [](const TDialogRequest& r) { return Answered(r.Buttons.front()); };
  pm().DeleteSelectedNode(pm().FindModuleNode("Inner", false));
  EXPECT_EQ(Dialogs().Texts(),
            (std::vector<std::string>{"Объект имеет вложения и не может быть удален",
                                      "Объект открыт в редакторе и не может быть удален", "Удалить выбранный узел?"}));
  EXPECT_EQ(pm().FindModuleNode("Inner", false), nullptr);
  EXPECT_TRUE(pm().Modified);
}

// A project read over HTTP has a URL as its name, so it cannot be saved in place. The test follows
// the read-only state from the project to its open page and sees it lifted from both by the first
// save.
TEST_F(ProjectModelTest, FetchedProjectsAreReadOnlyUntilSaved) {
  // Kept apart from the window's folder, so the local copy is not written beside the served file.
  TTempFolder served;
  served.Write("app.lm9", Document(Module("Web", 2, "program Web;", Module("Main", 2, "unit Main;"))));
  TLocalServer http = TLocalServer::Http(served.Path().string());
  if (!http.Running()) GTEST_SKIP() << "the http test server (python3) is not available";
  const std::string url = "http://127.0.0.1:" + std::to_string(http.Port()) + "/app.lm9";
  pm().OpenProject(url);
  EXPECT_TRUE(pm().ReadOnly());
  EXPECT_EQ(pm().FileName, url);
  ASSERT_NE(EditorForm, nullptr);
  EXPECT_TRUE(EditorForm->GetPage(0)->GetReadOnly());
  // Saving asks for a file even with a name; afterwards the project is local.
  const std::string local = window_.Folder().File("local.lm9");
  saveTo(local);
  ASSERT_TRUE(pm().SaveProject(false));
  EXPECT_FALSE(pm().ReadOnly());
  // The page was open before the save, so its flag has to be updated in place.
  EXPECT_FALSE(EditorForm->GetPage(0)->GetReadOnly());
  EXPECT_EQ(pm().FileName, local);
}

// A failed login must report the address without user name or password, since the message is shown
// to people. The later successful login checks the same rule for the environment variable.
TEST_F(ProjectModelTest, RefusedFtpLoginNamesTheUrlWithoutItsPassword) {
  TTempFolder served;
  served.Write("app.lm9", Document(Module("Ftp", 2, "program Ftp;")));
  TLocalServer ftp = TLocalServer::Ftp(served.Path().string(), "velko", "s3cret-pw");
  if (!ftp.Running()) GTEST_SKIP() << "the ftp test server (python3-pyftpdlib) is not installed";
  const std::string host = "127.0.0.1:" + std::to_string(ftp.Port());
  try {
    pm().OpenProject("ftp://velko:wrong-pw@" + host + "/app.lm9");
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.Message).find("ftp://" + host + "/app.lm9"), std::string::npos) << e.Message;
    EXPECT_EQ(std::string(e.Message).find("wrong-pw"), std::string::npos);
  }
  // No project was open before, so a failed open must not leave a half-made one behind.
  EXPECT_FALSE(pm().IsProjectOpen());
  const std::string good = "ftp://velko:s3cret-pw@" + host + "/app.lm9";
  pm().OpenProject(good);
  EXPECT_TRUE(pm().ReadOnly());
  // The file name keeps the full URL with its login, while the variable that scripts can read gets
  // the address without it.
  EXPECT_EQ(pm().FileName, good);
  EXPECT_EQ(GetEnvironmentVariable("VELKO_SCRIPT_NAME"), "ftp://" + host + "/app.lm9");
}

TEST_F(ProjectModelTest, TheWindowShowsTheTreeAndForwardsCommands) {
  pm().OpenProject(write("view.lm9", Document(Module("P", 2, "program P;", Module("A", 2, "unit A;")))));
  TTreeNode* program = pm().TreeObj->Items()->GetFirstNode();
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->Text(), "P");
  EXPECT_TRUE(program->Expanded());
  TTreeNode* a = program->GetFirstChild();
  EXPECT_EQ(a->ImageIndex(), 2);
  // The node's image is given to the tree node twice, as its normal image and as its state image.
  EXPECT_EQ(a->StateIndex(), 2);

  // Top-level nodes take neither delete nor sort.
  pm().TreeObj->SetSelected(program);
  // The handler is called directly, as no menu is opened here. It sets the commands for the
  // selected node, so the selection has to be made before it runs.
  pm().PopupMenu1Popup(pm().PopupMenu1);
  EXPECT_FALSE(pm().MenuDelete->Enabled());
  pm().TreeObj->SetSelected(a);
  pm().PopupMenu1Popup(pm().PopupMenu1);
  EXPECT_TRUE(pm().MenuDelete->Enabled());
  EXPECT_TRUE(pm().MenuSort->Enabled());

  // Ctrl+Delete asks; the tree follows the model and keeps its expanded nodes.
  pm().AddNode(pm().Nodes.at(0).get(), "B", 2, std::make_unique<TNodeObject>())->Data->Code = "unit B;";
  Dialogs().Answer = [](const TDialogRequest& r) { return Answered(r.Buttons.front()); };
  Word key = 46;
  // With Shift held as well the keys are not the delete shortcut, so A must still exist and still
  // be selected.
  pm().TreeObjKeyDown(pm().TreeObj, key, TShiftState{ssShift, ssCtrl});
  EXPECT_EQ(pm().FindModuleNode("A", false), pm().SelectedNode());
  pm().TreeObjKeyDown(pm().TreeObj, key, TShiftState{ssCtrl});
  EXPECT_EQ(pm().FindModuleNode("A", false), nullptr);
  // B alone is left below the program. The node is fetched again instead of reusing the earlier
  // pointer, because the tree has followed a change of the model in between.
  EXPECT_EQ(pm().TreeObj->Items()->GetFirstNode()->Count(), 1);
  EXPECT_TRUE(pm().TreeObj->Items()->GetFirstNode()->Expanded());
  // Double click opens the module of the selected node.
  pm().SelectNode(pm().FindModuleNode("B", false));
  pm().TreeObjDblClick(pm().TreeObj);
  ASSERT_NE(EditorForm, nullptr);
  EXPECT_EQ(EditorForm->ActivePageModule()->Caption(), "B");
}

// The designer's side as the model sees it: data modules are made when the
// document is read and closed with the project.
TEST_F(ProjectModelTest, DataModulesAreInstantiatedWhenRead) {
  // Collects the calls to the design hooks in order, so one comparison covers which objects were
  // loaded as well as when the designers were closed.
  std::vector<std::string> calls;
  TProjectDesign& design = ProjectDesign();
  // Logs the first line of the text and leaves both output references as they are, so no real
  // component is created.
  design.LoadRootFromText = [&](const std::string& Text, TComponent*&, TCustomForm*&) {
    calls.push_back("load " + Text.substr(0, Text.find('\n')));
  };
  design.CloseAllDesigners = [&] { calls.push_back("close all"); };
  const std::string data =
      "<D ImageIndex=\"1\"><Object ClassName=\"TD\">object D: TDataModule\nend</Object></D>"
      "<F ImageIndex=\"1\"><Object ClassName=\"TF\">object F: TForm\nend</Object></F>";
  pm().OpenProject(write("dm.lm9", Document(Module("P", 2, "program P;", data))));
  closeProject();
  // The hooks hold a reference to the local list and the design object outlives this test, so they
  // must be removed before the list goes. It happens after closeProject because the last "close
  // all" comes from there.
  design = TProjectDesign{};
  // Opening closes the designers even though no project was open before. D is loaded during the
  // read because its root is a TDataModule, while the ordinary form F is not.
  EXPECT_EQ(calls, (std::vector<std::string>{"close all", "load object D: TDataModule", "close all"}));
}

}  // namespace
