/*
 * Runs the script file routines by name through CallRoutine against real files and checks their
 * results, the dialogs they raise and the exceptions that escape. The fixture gives a test a root
 * folder and Path builds names in it, while Write and Read touch the disk directly, so a routine
 * is judged by what is stored and not by another routine. The tests without the fixture create no
 * files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes/string_list.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "tests/builtins/call_routine.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder whose path holds a blank and Cyrillic letters.
class FileRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.Path() / "Папка с файлами";
    fs::create_directories(root_);
  }
  // The copy test's responder holds references to that test's locals, so it must not stay
  // installed for a later test.
  void TearDown() override { SetDialogResponder(nullptr); }
  std::string Path(const std::string& Name) const { return (root_ / Name).string(); }
  static void Write(const std::string& Name, const std::string& Text) {
    std::ofstream(Name, std::ios::binary) << Text;
  }
  // A missing file reads as an empty text, the same as an empty file, so compare with a non-empty
  // text to prove that a file exists.
  static std::string Read(const std::string& Name) {
    std::ostringstream text;
    text << std::ifstream(Name, std::ios::binary).rdbuf();
    return text.str();
  }
  static Variant Ref(TObject& Object) { return Variant(static_cast<long long>(LiveObjects::RefOf(&Object))); }

  const TTempFolder temp_;
  fs::path root_;
};

TEST_F(FileRoutines, CreateRenameDeleteAndTests) {
  const std::string folder = Path("новая папка"), file = Path("файл 1.txt"), moved = Path("файл 2.txt");
  EXPECT_TRUE(CallRoutine("CreateDir", {Variant(folder)}).toBool());
  EXPECT_FALSE(CallRoutine("CreateDir", {Variant(folder)}).toBool());
  EXPECT_TRUE(CallRoutine("DirectoryExists", {Variant(folder)}).toBool());
  EXPECT_FALSE(CallRoutine("FileExists", {Variant(folder)}).toBool());
  Write(file, "текст");
  EXPECT_TRUE(CallRoutine("FileExists", {Variant(file)}).toBool());
  EXPECT_TRUE(CallRoutine("RenameFile", {Variant(file), Variant(moved)}).toBool());
  EXPECT_FALSE(CallRoutine("FileExists", {Variant(file)}).toBool());
  EXPECT_FALSE(CallRoutine("DeleteFile", {Variant(file)}).toBool());
  EXPECT_TRUE(CallRoutine("DeleteFile", {Variant(moved)}).toBool());
  EXPECT_TRUE(CallRoutine("RemoveDir", {Variant(folder)}).toBool());
  EXPECT_FALSE(CallRoutine("RemoveDir", {Variant(folder)}).toBool());
}

TEST_F(FileRoutines, CopyFileAsksBeforeOverwritingAndNeverEmptiesTheSource) {
  const std::string source = Path("исходный файл.txt"), target = Path("копия.txt");
  Write(source, "новое");
  std::vector<std::string> asked;
  // Answers No to whatever is asked and records text, caption and button count, so the test can
  // tell the two-button question from the one-button notice after it.
  SetDialogResponder([&](const TDialogRequest& Request, TDialogAnswer& Answer) {
    asked.push_back(Request.Text + "|" + Request.Caption + "|" + std::to_string(Request.Buttons.size()));
    Answer.Result = mrNo;
    return true;
  });
  EXPECT_TRUE(CallRoutine("CopyFile", {Variant(source), Variant(target), Variant(true)}).toBool());
  EXPECT_EQ(Read(target), "новое");
  EXPECT_TRUE(asked.empty());

  Write(target, "старое");
  EXPECT_FALSE(CallRoutine("CopyFile", {Variant(source), Variant(target), Variant(true)}).toBool());
  EXPECT_EQ(Read(target), "старое");
  EXPECT_EQ(asked, (std::vector<std::string>{"Файл " + target + " существует, перезаписать?|Копирование файла|2",
                                             "Операция отменена|Копирование файла|1"}));
  // False as the third argument overwrites without asking, which the unchanged count of two
  // dialogs confirms.
  EXPECT_TRUE(CallRoutine("CopyFile", {Variant(source), Variant(target), Variant(false)}).toBool());
  EXPECT_EQ(Read(target), "новое");
  EXPECT_EQ(asked.size(), 2u);

  // The same file under its own name, another spelling of the path and a link.
  const std::string spelled = (root_ / "." / "исходный файл.txt").string(), link = Path("ссылка.txt");
  fs::create_symlink(source, link);
  // Opening the target for writing would truncate it, and here target and source are one file, so
  // comparing the path texts is not enough: the routine has to answer true and leave the content
  // alone.
  for (const std::string& same : {source, spelled, link})
    EXPECT_TRUE(CallRoutine("CopyFile", {Variant(source), Variant(same), Variant(false)}).toBool()) << same;
  EXPECT_EQ(Read(source), "новое");
  EXPECT_FALSE(CallRoutine("CopyFile", {Variant(""), Variant(target), Variant(false)}).toBool());
  try {
    CallRoutine("CopyFile", {Variant(Path("нет.txt")), Variant(target), Variant(false)});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), "Exception");
    EXPECT_EQ(e.Message, "Файл " + Path("нет.txt") + " не найден");
  }
  // The source exists but the target's folder does not, so it is the creation that fails, with its
  // own exception class.
  EXPECT_THROW(CallRoutine("CopyFile", {Variant(source), Variant(Path("нет/x.txt")), Variant(false)}), EFCreateError);
}

TEST_F(FileRoutines, FolderAndFileListsAppend) {
  fs::create_directories(root_ / "под папка");
  fs::create_directories(root_ / "b");
  fs::create_directories(root_ / ".скрытая");  // hidden: no folder list shows it
  Write(Path("a.txt"), "");
  Write(Path(".скрытый.txt"), "");  // hidden files are listed
  Write(Path("ж.txt"), "");
  Write(Path("c.doc"), "");
  Write(Path("noext"), "");
  TStringList list;
  list.Add("kept");
  // Three calls into one list: the folders b and под папка, then three .txt files, then nothing
  // for the empty mask, so 1 + 2 + 3 = 6 lines.
  CallRoutine("GetDirList", {Variant(root_.string()), Ref(list)});
  CallRoutine("GetFileList", {Variant(root_.string()), Variant("*.txt"), Ref(list)});
  CallRoutine("GetFileList", {Variant(root_.string()), Variant(""), Ref(list)});
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "kept");
  // A folder's entries come in no fixed order, so each call's share is sorted apart; sorting the
  // whole list would hide which call added what.
  std::sort(lines.begin() + 1, lines.begin() + 3);
  std::sort(lines.begin() + 3, lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"kept", "b", "под папка", ".скрытый.txt", "a.txt", "ж.txt"}));
  list.Clear();
  CallRoutine("GetFileList", {Variant(root_.string()), Variant("*.*"), Ref(list)});
  EXPECT_EQ(list.Count(), 4);  // every name with a dot, no folders
}

TEST(FileNames, SplittingTakesBothDelimiters) {
  EXPECT_EQ(CallRoutine("ExtractFilePath", {Variant("C:\\Data\\a.txt")}).toString(), "C:\\Data\\");
  EXPECT_EQ(CallRoutine("ExtractFileName", {Variant("a\\b/c.txt")}).toString(), "c.txt");
  EXPECT_EQ(CallRoutine("ExtractFileDir", {Variant("/tmp/папка/ф.txt")}).toString(), "/tmp/папка");
  EXPECT_EQ(CallRoutine("ExtractFileExt", {Variant("архив.tar.gz")}).toString(), ".gz");
  EXPECT_EQ(CallRoutine("ExtractFileDrive", {Variant("/home/x")}).toString(), "");
}

TEST(FileNames, ReplaceFileExtAndUrls) {
  struct Case {
    const char* Name;
    const char* Ext;
    const char* Result;
  };
  // The dot in the new extension is optional, and an empty one or a lone dot removes the old. The
  // last dot is sought in the whole text, so C:\my.dir\file is cut inside its folder name.
  for (const Case& c :
       {Case{"a.txt", "doc", "a.doc"}, Case{"a.txt", ".doc", "a.doc"}, Case{"a.txt", "", "a"}, Case{"a.txt", ".", "a"},
        Case{"C:\\my.dir\\file", "", "C:\\my"}, Case{"файл", "txt", "файл.txt"}})
    EXPECT_EQ(CallRoutine("ReplaceFileExt", {Variant(c.Name), Variant(c.Ext)}).toString(), c.Result) << c.Name;
  EXPECT_EQ(CallRoutine("FilenameToURL", {Variant("C:\\Data\\a.txt")}).toString(), "file:///C:/Data/a.txt");
  // Blanks and Cyrillic letters stay as they are, with no percent escapes.
  EXPECT_EQ(CallRoutine("FilenameToURL", {Variant("/home/я/a b.txt")}).toString(), "file:///home/я/a b.txt");
  EXPECT_EQ(CallRoutine("FilenameToURL", {Variant("")}).toString(), "");
}

TEST(FileNames, CurrentAndUserFolders) {
  EXPECT_EQ(CallRoutine("GetCurrentDir").toString(), fs::current_path().string());
  const std::string home = CallRoutine("GetUserDir").toString();
  // back() on an empty string is undefined, so the test must stop here.
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.back(), '/');
}

}  // namespace
