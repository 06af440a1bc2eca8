// Program updates from http, https, ftp and a folder: identical bytes written,
// every failure reported by name with the target left alone, names that would
// leave the program folder refused.
#include "manager/program_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "manager/main_window.h"
#include "platform/gui/button.h"
#include "platform/gui/memo.h"
#include "platform/classes/string_list.h"
#include "tests/manager/kestal_fixture.h"
#include "tests/support/local_server.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

// Bytes no text conversion may touch.
std::string BinaryBytes(char Seed) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += char((i * 7 + Seed) & 0xff);
  return bytes + "\r\n\0\x1a end";
}

class ProgramUpdate : public ::testing::Test {
 protected:
  ProgramUpdate() {
    source_.Write("lumorun", BinaryBytes(1));
    source_.Write("lib/module.lm9", BinaryBytes(2));
    source_.Write("Справка.txt", "текст\n");
    program_.Write("lumorun", "old");
    program_.Write("lib/module.lm9", "old module");
  }
  bool Update(const std::vector<std::string>& Lines) {
    said_.clear();
    return UpdateProgramFiles(Lines, program_.Path().string(),
                              [this](const std::string& Text) { said_.push_back(Text); });
  }
  void ExpectCopied(const std::vector<std::string>& Names) {
    for (const std::string& name : Names)
      EXPECT_EQ(ReadFileBytes(program_.File(name)), ReadFileBytes(source_.File(name))) << name;
  }

  TTempFolder source_, program_;
  std::vector<std::string> said_;
};

TEST_F(ProgramUpdate, FolderCopiesIdenticalBytesKeepingModes) {
  ::chmod(program_.File("lumorun").c_str(), 0755);
  EXPECT_TRUE(Update({source_.Path().string(), "lumorun", "lib/module.lm9", "", "Справка.txt"}));
  EXPECT_EQ(said_, std::vector<std::string>{UpdateSuccessText});
  ExpectCopied({"lumorun", "lib/module.lm9", "Справка.txt"});
  struct stat info {};
  ::stat(program_.File("lumorun").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(ProgramUpdate, FolderUpdateReportsMissingFilesAndStopsAtAFailedCopy) {
  // A folder in the way of the second file makes its copy fail.
  std::filesystem::create_directories(program_.File("Справка.txt/busy"));
  source_.Write("after.txt", "after");
  const std::string from = source_.Path().string();
  EXPECT_FALSE(Update({from, "missing.bin", "Справка.txt", "after.txt"}));
  EXPECT_EQ(said_,
            (std::vector<std::string>{from + "/missing.bin не существует",
                                      "Не могу скопировать файл" + from + "/Справка.txt\r\nОбновление остановлено"}));
  EXPECT_FALSE(std::filesystem::exists(program_.File("after.txt")));
  // Nothing is left behind by the failed write.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(program_.Path())) ++entries;
  EXPECT_EQ(entries, 3);  // lumorun, lib, Справка.txt
}

TEST_F(ProgramUpdate, NamesLeavingTheProgramFolderAreRefused) {
  TTempFolder outside;
  std::filesystem::create_directory_symlink(outside.Path(), program_.File("link"));
  // The file a name leaving the folder would land beside it as: named after
  // the program folder, so nothing else in the temporary folder has its name.
  const std::string stray = program_.Path().filename().string() + "-x";
  source_.Write(stray, "x");
  source_.Write("link/x", "x");
  const std::string from = source_.Path().string();
  for (const std::string& name :
       {"../" + stray, std::string("/etc/x"), "lib/../../" + stray, std::string("link/x"), std::string(".")}) {
    EXPECT_FALSE(Update({from, name})) << name;
    EXPECT_EQ(said_, std::vector<std::string>{"Недопустимое имя файла: " + name});
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
  EXPECT_FALSE(std::filesystem::exists(program_.Path().parent_path() / stray));
  EXPECT_TRUE(StaysInFolder(program_.Path().string(), "lib/./new.bin"));
}

TEST_F(ProgramUpdate, UnknownSourcesDoNothing) {
  for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
           {}, {"", "lumorun"}, {"/no/such/folder", "lumorun"}, {"sftp://host/dir", "lumorun"}}) {
    EXPECT_FALSE(Update(lines));
    EXPECT_TRUE(said_.empty());
  }
  EXPECT_EQ(ReadFileBytes(program_.File("lumorun")), "old");
}

TEST_F(ProgramUpdate, HttpWritesWhatArrivedAndReportsEachFailedFetch) {
  TLocalServer server = TLocalServer::Http(source_.Path().string());
  if (!server.Running()) GTEST_SKIP() << "python3 could not start a local http server";
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_TRUE(Update({url, "lumorun", "lib/module.lm9"}));
  EXPECT_EQ(said_, std::vector<std::string>{UpdateSuccessText});
  ExpectCopied({"lumorun", "lib/module.lm9"});

  program_.Write("lumorun", "old");
  EXPECT_FALSE(Update({url, "absent.bin", "lumorun"}));
  EXPECT_EQ(said_, std::vector<std::string>{"Не удалось получить файл: absent.bin"});
  EXPECT_FALSE(std::filesystem::exists(program_.File("absent.bin")));
  ExpectCopied({"lumorun"});
}

TEST_F(ProgramUpdate, FtpNeedsItsLoginAndReportsEachFailedTransfer) {
  TLocalServer server = TLocalServer::Ftp(source_.Path().string(), "kestal", "s3cret");
  if (!server.Running()) GTEST_SKIP() << "python3 with pyftpdlib could not start a local ftp server";
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  EXPECT_TRUE(Update({"ftp://kestal:s3cret@" + host + "/lib", "module.lm9"}));
  EXPECT_EQ(said_, std::vector<std::string>{UpdateSuccessText});
  EXPECT_EQ(ReadFileBytes(program_.File("module.lm9")), ReadFileBytes(source_.File("lib/module.lm9")));

  EXPECT_FALSE(Update({"ftp://kestal:s3cret@" + host, "absent.bin", "lumorun"}));
  EXPECT_EQ(said_, std::vector<std::string>{"Не удалось получить файл: absent.bin"});
  ExpectCopied({"lumorun"});

  program_.Write("lumorun", "old");
  EXPECT_FALSE(Update({"ftp://kestal:wrong@" + host, "lumorun"}));
  EXPECT_EQ(said_, std::vector<std::string>{"Не удалось подключиться по ftp протоколу"});
  EXPECT_EQ(ReadFileBytes(program_.File("lumorun")), "old");
}

// An https source is fetched with the peer's certificate verified: against
// the system's authorities the test peer is refused and reported; trusting its
// authority (the TLS library's SSL_CERT_FILE) the bytes arrive unchanged.
TEST_F(ProgramUpdate, HttpsSourceIsFetchedWithTheCertificateVerified) {
  const char* port = std::getenv("VELKO_TEST_HTTPS_PORT");
  const char* files = std::getenv("VELKO_TEST_HTTP_FILES");
  const char* authority = std::getenv("VELKO_TEST_CA_FILE");
  if (!port || !files || !authority) GTEST_SKIP() << "the HTTPS test server (scripts/test-servers) is not running";
  const std::string name = "kestal-update-" + std::to_string(::getpid()) + ".bin";
  WriteFileBytes(std::string(files) + "/" + name, BinaryBytes(3));
  const std::string url = "https://localhost:" + std::string(port) + "/files";
  {
    TScopedEnvironment system("SSL_CERT_FILE", std::nullopt);
    EXPECT_FALSE(Update({url, name}));
    EXPECT_EQ(said_, std::vector<std::string>{"Не удалось получить файл: " + name});
    EXPECT_FALSE(std::filesystem::exists(program_.File(name)));
  }
  {
    TScopedEnvironment trust("SSL_CERT_FILE", authority);
    EXPECT_TRUE(Update({url, name}));
    EXPECT_EQ(said_, std::vector<std::string>{UpdateSuccessText});
    EXPECT_EQ(ReadFileBytes(program_.File(name)), BinaryBytes(3));
  }
  std::filesystem::remove(std::string(files) + "/" + name);
}

// The update page: its source and names come from the memo, its messages go to
// the dialogs, and its list is kept for the owner alone.
TEST_F(KestalTest, UpdatePageUpdatesAndKeepsItsListPrivate) {
  TTempFolder source;
  source.Write("new.bin", "new");
  Open();
  form_->Memo1->Lines()->SetText(source.Path().string() + "\nnew.bin\n");
  form_->UpdateButtonClick(nullptr);
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{UpdateSuccessText});
  EXPECT_EQ(ReadFileBytes(programs_.File("new.bin")), "new");

  form_->Memo1->Lines()->SetText("ftp://user:secret@host/dir\nnew.bin\n");
  form_->SaveUpdateButton->Click();
  EXPECT_EQ(ReadFileBytes(SettingsFile("UpdateFiles.cfg")), "ftp://user:secret@host/dir\nnew.bin\n");
  struct stat info {};
  ::stat(SettingsFile("UpdateFiles.cfg").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Open();
  EXPECT_EQ(form_->Memo1->Lines()->Text(), "ftp://user:secret@host/dir\nnew.bin\n");
}

}  // namespace
