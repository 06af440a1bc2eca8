// Starts the real lumorun, offscreen, with dialogs answered and echoed, on
// application documents written for each test. The scripts check what they can
// see and end with a division by zero when a check fails; their last statement
// raises a variant conversion error, so a test knows the whole program ran (a
// program that does not compile ends silently).
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dbf/xdbf.h"
#include "platform/classes/object_text_writer.h"
#include "platform/db/field.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"
#include "platform/rtl/base64.h"
#include "project/project_options.h"
#include "tests/support/dbf_reader.h"
#include "tests/support/local_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xml_text.h"
#include "tools/script_cases/child_run.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 60s;
const char kRanToTheEnd[] = "EVariantError: Invalid variant type cast";

// Option lines go inside the options component text.
std::string AppDocument(const std::string& Program, const std::string& OptionLines = "",
                        const std::string& MoreModules = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
         "<Options>object ProjOption: TProjectOptions\n" +
         XmlText(OptionLines) +
         "end\n</Options>\n"
         "<Metadata><Main ImageIndex=\"2\"><Code>" +
         XmlText(Program) + "</Code></Main>" + MoreModules + "</Metadata>\n</LumoEngineApp>\n";
}

// A module element with a designed root (ClassName and form text) and its source.
std::string DesignedModule(const std::string& Name, const std::string& ClassName, const std::string& FormText,
                           const std::string& Code) {
  return "<" + Name + " ImageIndex=\"1\"><Object ClassName=\"" + ClassName + "\">" + XmlText(FormText) +
         "</Object><Code>" + XmlText(Code) + "</Code></" + Name + ">";
}

// The dialog lines of a program's output (the toolkit may add its own notes).
std::string DialogLines(const std::string& Output) {
  std::string lines;
  for (std::size_t at = 0, end; at < Output.size(); at = end + 1) {
    end = Output.find('\n', at);
    if (end == std::string::npos) end = Output.size();
    if (Output.compare(at, 8, "Dialog: ") == 0) lines += Output.substr(at, end - at) + "\n";
  }
  return lines;
}

// A program made of checks: each condition must hold.
std::string CheckProgram(const std::vector<std::string>& Conditions, const std::string& Uses = "") {
  std::string text = "program Checks;\n" + Uses + "var\n  Zero: Integer;\n  V: Variant;\nbegin\n  Zero := 0;\n";
  for (const std::string& condition : Conditions) text += "  if not (" + condition + ") then Zero := 1 div Zero;\n";
  return text + "  V := 'end';\n  Zero := V;\nend.\n";
}

// lumorun and its evars.cfg in a folder of their own, so the program folder
// the runtime publishes is the test's.
class LumoRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<TTempFolder>();
    std::filesystem::copy_file(LUMORUN_PROGRAM, home_->File("lumorun"));
    home_->Write("evars.cfg", "velko_test_Colour=синий\nVELKO_TEST_EMPTY=\n");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt warns on the error output without a runtime folder.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      std::filesystem::create_directory(home_->File("runtime"));
      std::filesystem::permissions(home_->File("runtime"), std::filesystem::perms::owner_all);
      setenv("XDG_RUNTIME_DIR", (home_->File("runtime")).c_str(), 1);
    }
    setenv("VELKO_ECHO_DIALOGS", "1", 1);
  }
  static void TearDownTestSuite() { home_.reset(); }

  static std::string ProgramFolder() { return home_->Path().string() + "/"; }

  // Output holds the standard output and the error output together.
  static TChildResult Run(const std::vector<std::string>& Args) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", home_->File("lumorun")};
    argv.insert(argv.end(), Args.begin(), Args.end());
    TChildResult result = RunProgram(argv, kLimit);
    EXPECT_EQ(result.End, TChildResult::ceExited) << DescribeChildEnd(result, kLimit) << "\n" << result.Output;
    return result;
  }

  static void ExpectRanToTheEnd(const TChildResult& Result) {
    EXPECT_EQ(Result.Code, 1) << Result.Output;
    EXPECT_NE(Result.Output.find(kRanToTheEnd), std::string::npos) << Result.Output;
    EXPECT_EQ(Result.Output.find("EDivByZero"), std::string::npos) << "a check failed:\n" << Result.Output;
  }

  // Runs the document Name whose program creates the designed form TForm1 of Unit1.
  TChildResult RunDesignedForm(const std::string& Name, const std::string& FormText, const std::string& Code) {
    docs_.Write(Name, AppDocument("program Forms;\nuses Unit1;\nvar\n  F: TForm1;\nbegin\n"
                                  "  F := TForm1.Create(nil);\nend.\n",
                                  "", DesignedModule("Unit1", "TForm1", FormText, Code)));
    return Run({docs_.File(Name)});
  }

  TTempFolder docs_;

 private:
  static std::unique_ptr<TTempFolder> home_;
};

std::unique_ptr<TTempFolder> LumoRun::home_;

TEST_F(LumoRun, PlainDocumentSeesTheHostConstantsAndRoutines) {
  const std::string folder = docs_.Path().string() + "/";
  docs_.Write("plain.lm9", AppDocument(CheckProgram({
                               "LINUX",
                               "not WINDOWS",
                               "not MACOS",
                               "SW_SHOWNORMAL = 1",
                               "Application <> nil",
                               "Screen <> nil",
                               "VELKO_SCRIPT_NAME = 'plain.lm9'",
                               "ConfigPath = '" + folder + "'",
                               "VELKO_SCRIPT_DIR = '" + folder + "'",
                               "VELKO_EXE_DIR = '" + ProgramFolder() + "'",
                               "VELKO_EXE_PID > 0",
                               "VELKO_TEST_COLOUR = 'синий'",
                               "VELKO_TEST_EMPTY = ''",
                               "GetSumProp(1234.5, False) = 'одна тысяча двести тридцать четыре рубля 50 копеек'",
                               "CheckEngineVersion(2, 0, 26)",
                               "not CheckEngineVersion(2, 1, 0)",
                           })));
  ExpectRanToTheEnd(Run({docs_.File("plain.lm9")}));
}

TEST_F(LumoRun, ChildProcessInheritsTheVariables) {
  // The child writes its environment under a temporary name and renames it
  // when done, so the test never reads half a file.
  const std::string out = docs_.File("child.env");
  docs_.Write("child.lm9",
              AppDocument(CheckProgram({"ShellExecute(0, 'open', '/bin/sh', '-c \"env > " + out + ".part; mv " + out +
                                        ".part " + out + "\"', '', SW_SHOW) = 42"})));
  ExpectRanToTheEnd(Run({docs_.File("child.lm9")}));
  for (int i = 0; i < 600 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(50ms);
  const std::string env = "\n" + ReadFileBytes(out);
  for (const std::string& line : std::vector<std::string>{
           "VELKO_SCRIPT_NAME=" + (docs_.File("child.lm9")), "VELKO_SCRIPT_DIR=" + docs_.Path().string() + "/",
           "VELKO_EXE_DIR=" + ProgramFolder(), "VELKO_TEST_COLOUR=синий"})
    EXPECT_NE(env.find("\n" + line + "\n"), std::string::npos) << line << "\n" << env;
  EXPECT_NE(env.find("\nVELKO_EXE_PID="), std::string::npos) << env;
  EXPECT_NE(env.find("\nVELKO_LOCALSET_DIR="), std::string::npos) << env;
}

// The main form's handlers run in the message loop; its first paint presses
// the buttons and closes it, which ends the program normally.
TEST_F(LumoRun, MainFormHandlersRunAndClosingItEnds) {
  const std::string form =
      "object Form1: TForm1\n  Caption = 'Main'\n  OnCreate = FormCreate\n  OnShow = FormShow\n"
      "  OnPaint = FormPaint\n"
      "  object Button1: TButton\n    Caption = 'One'\n    OnClick = ButtonClick\n  end\n"
      "  object Button2: TButton\n    OnClick = ButtonClick\n  end\n"
      "  object Button3: TButton\n    OnClick = ShortClick\n  end\nend\n";
  const std::string code =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n"
      "    Button1: TButton;\n    Button2: TButton;\n    Button3: TButton;\n"
      "    procedure FormCreate(Sender: TObject);\n    procedure FormShow(Sender: TObject);\n"
      "    procedure ButtonClick(Sender: TObject);\n    procedure ShortClick;\n"
      "    procedure FormPaint(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TForm1.FormCreate(Sender: TObject);\nbegin\n  ShowMessage('create ' + Button1.Caption);\nend;\n"
      "procedure TForm1.FormShow(Sender: TObject);\nbegin\n  ShowMessage('show ' + Caption);\nend;\n"
      "procedure TForm1.ButtonClick(Sender: TObject);\nbegin\n"
      "  if Sender = Button1 then ShowMessage('click one') else ShowMessage('click two');\nend;\n"
      "procedure TForm1.ShortClick;\nbegin\n  ShowMessage('short');\nend;\n"
      "procedure TForm1.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n"
      "  Button1.Click;\n  Button2.Click;\n  Button3.Click;\n  Close;\nend;\n"
      "end.\n";
  // The first designed form is the main form whatever owner the script gives.
  TChildResult result = RunDesignedForm("form.lm9", form, code);
  EXPECT_EQ(result.Code, 0);
  // A handler that cannot take the event's parameters is refused when the
  // form is read, and its button does nothing.
  EXPECT_EQ(DialogLines(result.Output),
            "Dialog: Unit1.shortclick неверное количество параметров при вызове\n"
            "Dialog: create One\nDialog: show Main\nDialog: click one\nDialog: click two\n");
}

// A catalogue "lclstrconsts.po" in the folder LumoRun is started from renames
// the button kinds; an entry whose placeholders differ from the original is left out.
TEST_F(LumoRun, TranslationCatalogueInTheWorkingFolderRenamesButtonKinds) {
  docs_.Write("lclstrconsts.po",
              "#: lclstrconsts.rsmbyes\nmsgid \"&Yes\"\nmsgstr \"&Да\"\n\n"
              "#: lclstrconsts.rsmbno\nmsgid \"&No\"\nmsgstr \"&Нет %s\"\n");
  const std::string form =
      "object Form1: TForm1\n  OnCreate = FormCreate\n  OnPaint = FormPaint\n"
      "  object Yes1: TBitBtn\n    Kind = bkYes\n  end\n  object No1: TBitBtn\n    Kind = bkNo\n  end\nend\n";
  const std::string code =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n    Yes1: TBitBtn;\n    No1: TBitBtn;\n"
      "    procedure FormCreate(Sender: TObject);\n    procedure FormPaint(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TForm1.FormCreate(Sender: TObject);\nbegin\n  ShowMessage(Yes1.Caption + '|' + No1.Caption);\nend;\n"
      "procedure TForm1.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n  Close;\nend;\n"
      "end.\n";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(docs_.Path());
  TChildResult result = RunDesignedForm("po.lm9", form, code);
  std::filesystem::current_path(before);
  EXPECT_EQ(result.Code, 0);
  EXPECT_EQ(DialogLines(result.Output), "Dialog: &Да|&No\n");
}

// A stored form with a labelled data-aware edit and a navigator over a dBase
// table: the script edits the record through the edit, posts it with the
// navigator's button, and the value is in the file.
TEST_F(LumoRun, StoredFormPostsThroughALabelledEditAndTheNavigator) {
  {
    TxDbf table;
    table.SetTableName(docs_.File("people.dbf"));
    table.SetTableLevel(4);
    TDbfFieldDefs defs;
    defs.DbfVersion = tlDbase4;
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = "NAME";
    def->SetSize(20);
    def->SetNativeFieldType('C');
    table.CreateTableEx(&defs);
    table.Open();
    table.Append();
    table.FieldByName("NAME")->SetAsString("Anna");
    table.Post();
  }
  const std::string form =
      "object Form1: TForm1\n  OnPaint = FormPaint\n"
      "  object Table: TxDbf\n    FilePath = '" +
      docs_.Path().string() +
      "/'\n    TableName = 'people.dbf'\n  end\n"
      "  object Source: TDataSource\n    DataSet = Table\n  end\n"
      "  object NameEdit: TLabeledDBEdit\n    Left = 10\n    Top = 30\n    DataField = 'NAME'\n"
      "    DataSource = Source\n    LabelCaption = 'Name'\n  end\n"
      "  object Nav: TDBNavigator\n    Top = 80\n    DataSource = Source\n  end\nend\n";
  const std::string code =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n"
      "    Table: TxDbf;\n    Source: TDataSource;\n    NameEdit: TLabeledDBEdit;\n    Nav: TDBNavigator;\n"
      "    procedure FormPaint(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TForm1.FormPaint(Sender: TObject);\nbegin\n  OnPaint := nil;\n"
      "  Table.Open;\n  ShowMessage(NameEdit.LabelCaption + ' ' + NameEdit.Text);\n"
      // The navigator's buttons are its controls in the order of their kinds: 6 edits, 7 posts.
      "  TSpeedButton(Nav.Controls[6]).Click;\n  NameEdit.Text := 'Posted';\n"
      "  TSpeedButton(Nav.Controls[7]).Click;\n  ShowMessage(Table.FieldByName('NAME').AsString);\n"
      "  Table.Close;\n  Close;\nend;\n"
      "end.\n";
  TChildResult result = RunDesignedForm("data.lm9", form, code);
  EXPECT_EQ(result.Code, 0) << result.Output;
  EXPECT_EQ(DialogLines(result.Output), "Dialog: Name Anna\nDialog: Posted\n") << result.Output;
  std::string error;
  EXPECT_EQ(ReadWithDbfread(docs_.File("people.dbf"), "cp1252", error), std::vector<std::string>{"Posted"});
  EXPECT_EQ(error, "");
}

// The bundled example, as scripts/run starts it without a desktop: it converts
// one sum through its own handlers, shows the words and closes itself.
TEST_F(LumoRun, ExampleDemonstratesOneSumAndCloses) {
  TChildResult result = Run({VELKO_EXAMPLES "/amounts/amounts.lm9", "--demo"});
  EXPECT_EQ(result.Code, 0);
  EXPECT_EQ(DialogLines(result.Output),
            "Dialog: 98765,43 = девяносто восемь тысяч семьсот шестьдесят пять рублей 43 копейки\n");
}

// A picture in the options shows the splash window while the program starts.
TEST_F(LumoRun, PictureShowsTheSplashWindow) {
  TProjectOptions options(nullptr);
  options.Picture()->Bitmap()->SetSize(40, 30);
  std::string text = TObjectTextWriter().WriteRootComponent(&options);
  // The option lines, between the object's first line and its end.
  text = text.substr(text.find('\n') + 1);
  text = text.substr(0, text.rfind("end"));
  docs_.Write("splash.lm9", AppDocument(CheckProgram({"Screen.FormCount = 1", "Screen.Forms[0].ClientWidth = 40",
                                                      "Screen.Forms[0].ClientHeight = 50"}),
                                        text));
  ExpectRanToTheEnd(Run({docs_.File("splash.lm9")}));
}

TEST_F(LumoRun, FailingCheckIsReported) {
  docs_.Write("fail.lm9", AppDocument(CheckProgram({"WINDOWS"})));
  TChildResult result = Run({docs_.File("fail.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("EDivByZero"), std::string::npos) << result.Output;
}

TEST_F(LumoRun, PackedDocumentIsDecoded) {
  const std::string text = AppDocument(CheckProgram({"VELKO_SCRIPT_NAME = 'app.sm9'"}));
  docs_.Write("app.sm9", EncodeBase64(text));
  ExpectRanToTheEnd(Run({docs_.File("app.sm9")}));
  // Only the exact lower-case extension asks for decoding.
  docs_.Write("plain.SM9", AppDocument(CheckProgram({"VELKO_SCRIPT_NAME = 'plain.SM9'"})));
  ExpectRanToTheEnd(Run({docs_.File("plain.SM9")}));
}

TEST_F(LumoRun, WithoutADocumentItTellsHowToStartIt) {
  TChildResult result = Run({});
  EXPECT_EQ(result.Code, 0) << result.Output;
  EXPECT_EQ(result.Output.rfind("Usage: lumorun DOCUMENT", 0), 0u) << result.Output;
}

TEST_F(LumoRun, ADocumentWithoutAProgramFails) {
  for (const char* text : {"<LumoEngineApp/>",
                           "<LumoEngineApp><Options>object ProjOption: TProjectOptions\nend\n"
                           "</Options><Metadata/></LumoEngineApp>"}) {
    docs_.Write("empty.lm9", text);
    TChildResult result = Run({docs_.File("empty.lm9")});
    EXPECT_EQ(result.Code, 1) << text;
    EXPECT_NE(result.Output.find("The application document " + (docs_.File("empty.lm9")) + " has no program to run"),
              std::string::npos)
        << result.Output;
  }
}

TEST_F(LumoRun, AMissingDocumentOrAProgramThatDoesNotCompileFails) {
  // Nothing is shown on the screen (the development environment gets the
  // compiler's messages in a debug run), but the error output tells why and
  // the exit code is a failure.
  TChildResult result = Run({docs_.File("missing.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("missing.lm9"), std::string::npos) << result.Output;

  docs_.Write("wrong.lm9", AppDocument("program Wrong;\nbegin\n  Unknown := 1;\nend.\n"));
  result = Run({docs_.File("wrong.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("Wrong(3,3): Неизвестный идентификатор 'Unknown'"), std::string::npos) << result.Output;
}

TEST_F(LumoRun, DocumentsThatAreNoApplicationAreRefused) {
  docs_.Write("other.lm9", "<?xml version=\"1.0\"?><Other><Metadata/></Other>");
  TChildResult result = Run({docs_.File("other.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("Неподдерживаемый формат файла"), std::string::npos) << result.Output;

  docs_.Write("broken.lm9", "<?xml version=\"1.0\"?><LumoEngineApp><Metadata></LumoEngineApp>");
  result = Run({docs_.File("broken.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("broken.lm9"), std::string::npos) << result.Output;
  EXPECT_EQ(result.Output.find("AddressSanitizer"), std::string::npos) << result.Output;
}

// Documents made to exhaust the stack or the memory end with an error naming
// the problem: nested object text in the options and in a form, nested XML,
// and entities expanding into gigabytes.
TEST_F(LumoRun, HostileDocumentsEndWithAnError) {
  std::string nestedObjects, nestedList(50000, '(');
  for (int i = 0; i < 20000; ++i) nestedObjects += "object A: TComponent\n";
  const std::string unit = "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  end;\nimplementation\nend.\n";
  std::string laughs = "<!DOCTYPE LumoEngineApp [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  std::string deepModules;
  for (int i = 0; i < 25000; ++i) deepModules += "<Child><M>";
  const std::pair<std::string, std::string> documents[] = {
      {AppDocument(CheckProgram({}), nestedObjects), "EParserError: Nesting deeper than 256 levels"},
      {AppDocument("program Forms;\nuses Unit1;\nbegin\n  TForm1.Create(nil);\nend.\n", "",
                   DesignedModule("Unit1", "TForm1", "object Form1: TForm1\n  Tag = " + nestedList + "\nend\n", unit)),
       "EParserError: Nesting deeper than 256 levels"},
      {"<LumoEngineApp><Metadata><Main>" + deepModules + "</Main></Metadata></LumoEngineApp>",
       "элементы вложены глубже 256 уровней"},
      {"<?xml version=\"1.0\"?>" + laughs +
           "]><LumoEngineApp><Metadata><Main><Object ClassName=\"&l9;\"/>"
           "</Main></Metadata></LumoEngineApp>",
       "сущность l1 ссылается на другие сущности"},
      // libxml2's own complaints never reach the error output.
      {"<!DOCTYPE LumoEngineApp [<!ATTLIST LumoEngineApp x CDATA '1' x CDATA '2'>]><LumoEngineApp/>",
       "has no program to run"},
  };
  for (const auto& [text, message] : documents) {
    docs_.Write("hostile.lm9", text);
    TChildResult result = Run({docs_.File("hostile.lm9")});
    EXPECT_EQ(result.Code, 1) << result.Output;
    EXPECT_NE(result.Output.find(message), std::string::npos) << result.Output;
    EXPECT_EQ(result.Output.find("warning"), std::string::npos) << result.Output;
  }
}

TEST_F(LumoRun, NewerEngineRequiredRefusesToRun) {
  docs_.Write("newer.lm9", AppDocument(CheckProgram({"WINDOWS"}), "  MinVMajor = 2\n  MinVRevision = 27\n"));
  TChildResult result = Run({docs_.File("newer.lm9")});
  EXPECT_EQ(result.Code, 0);
  EXPECT_EQ(result.Output,
            "Dialog: Программа не может работать с этой версией машины Велко-Паксаль.\r\n\r\n"
            "Требуется обновление до версии: 2.0.27\r\nТекущая версия: 2.0.26\n");

  // The options' title becomes the application's.
  docs_.Write("same.lm9", AppDocument(CheckProgram({"Application.Title = 'Проверка'"}),
                                      "  Title = 'Проверка'\n  MinVMajor = 2\n  MinVRevision = 26\n"));
  ExpectRanToTheEnd(Run({docs_.File("same.lm9")}));
}

TEST_F(LumoRun, DocumentOverHttp) {
  docs_.Write("web/app.lm9", AppDocument(CheckProgram({"VELKO_SCRIPT_NAME = 'app.lm9'"})));
  TLocalServer server = TLocalServer::Http(docs_.File("web"));
  if (!server.Running()) GTEST_SKIP() << "no Python http server";
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  docs_.Write("web/check.lm9", AppDocument(CheckProgram({"ConfigPath = '" + base + "'"})));
  ExpectRanToTheEnd(Run({base + "app.lm9"}));
  // A login in the URL reaches neither the script's constants nor messages.
  const std::string withLogin = "http://reader:hidden@127.0.0.1:" + std::to_string(server.Port()) + "/";
  ExpectRanToTheEnd(Run({withLogin + "check.lm9"}));

  // An answer that is no success is an error naming it, not a document.
  TChildResult result = Run({withLogin + "missing.lm9"});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("404"), std::string::npos) << result.Output;
  EXPECT_EQ(result.Output.find("hidden"), std::string::npos) << result.Output;
}

TEST_F(LumoRun, DocumentOverFtpKeepsTheLoginPrivate) {
  TLocalServer server = TLocalServer::Ftp(docs_.Path().string(), "runner", "s3cret");
  if (!server.Running()) GTEST_SKIP() << "no Python ftp server (python3-pyftpdlib)";
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  docs_.Write(
      "ftp.lm9",
      AppDocument(CheckProgram({"ConfigPath = 'ftp://" + host + "/'", "VELKO_SCRIPT_DIR = 'ftp://" + host + "/'"})));
  ExpectRanToTheEnd(Run({"ftp://runner:s3cret@" + host + "/ftp.lm9"}));
  // A refused login is no document; the message names the URL without the login.
  TChildResult result = Run({"ftp://runner:wrong@" + host + "/ftp.lm9"});
  EXPECT_EQ(result.Code, 1) << result.Output;
  EXPECT_NE(result.Output.find("ftp://" + host + "/ftp.lm9"), std::string::npos) << result.Output;
  EXPECT_EQ(result.Output.find("wrong"), std::string::npos) << result.Output;
}

TEST_F(LumoRun, ExternalModulesFromAFolder) {
  // The first item that names no folder is passed over; references to
  // environment variables are expanded.
  docs_.Write("mods/Extra.pas", "unit Extra;\ninterface\nconst Answer = 42;\nimplementation\nend.\n");
  docs_.Write("mods/Other.vp", "unit Other;\ninterface\nimplementation\nend.\n");
  setenv("VELKO_TEST_MODS", (docs_.File("mods")).c_str(), 1);
  docs_.Write("ext.lm9", AppDocument(CheckProgram({"Answer = 42"}, "uses Extra;\n"),
                                     "  ExternalPath = '" + (docs_.File("none")) + ";$VELKO_TEST_MODS'\n"));
  ExpectRanToTheEnd(Run({docs_.File("ext.lm9")}));

  // A form file must hold the module's metadata.
  docs_.Write("bad/Extra.pas", "unit Extra;\ninterface\nimplementation\nend.\n");
  docs_.Write("bad/Extra.md", "<?xml version=\"1.0\"?><Form/>");
  docs_.Write("bad.lm9", AppDocument(CheckProgram({}), "  ExternalPath = '" + (docs_.File("bad")) + "'\n"));
  TChildResult result = Run({docs_.File("bad.lm9")});
  EXPECT_EQ(result.Code, 1);
  EXPECT_NE(result.Output.find("Extra.md не содержит метаданных"), std::string::npos) << result.Output;
}

}  // namespace
