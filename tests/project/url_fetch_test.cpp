#include "project/url_fetch.h"

#include <gtest/gtest.h>

#include "tests/support/local_server.h"
#include "project/module_files.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(UrlFetch, CredentialsTakenOutOfUrls) {
  const std::pair<const char*, const char*> cases[] = {
      {"ftp://user:secret@host:21/path/app.lm9", "ftp://host:21/path/app.lm9"},
      {"https://user@host/app.lm9?x=a@b", "https://host/app.lm9?x=a@b"},
      {"http://host/a@b", "http://host/a@b"},
      {"ftp://u:p@ss@host", "ftp://host"},
      {"/home/user/app.lm9", "/home/user/app.lm9"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(URLWithoutCredentials(url), expected);
  EXPECT_TRUE(IsHttpURL("https://h/a"));
  EXPECT_FALSE(IsHttpURL("HTTP://h/a"));
  EXPECT_TRUE(IsFtpURL("ftp://h/a"));
  EXPECT_FALSE(IsFtpURL("ftps://h/a"));
}

void expectFetchError(const std::string& url, const std::string& part, const std::string& secret) {
  try {
    FetchURL(url);
    ADD_FAILURE() << "no error for " << URLWithoutCredentials(url);
  } catch (const EFetchError& e) {
    EXPECT_NE(e.Message.find(part), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find(URLWithoutCredentials(url)), std::string::npos) << e.Message;
    EXPECT_EQ(e.Message.find(secret), std::string::npos) << e.Message;
  }
}

TEST(UrlFetch, HttpOnlySuccessfulAnswersCount) {
  TTempFolder dir;
  dir.Write("app.lm9", "<LumoEngineApp/>");
  TLocalServer server = TLocalServer::Http(dir.Path().string());
  if (!server.Running()) GTEST_SKIP() << "python3 could not start a local http server";
  std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(FetchURL(base + "/app.lm9"), "<LumoEngineApp/>");
  std::string withLogin = "http://reader:hidden-pass@127.0.0.1:" + std::to_string(server.Port());
  expectFetchError(withLogin + "/missing.lm9", "HTTP 404", "hidden-pass");
  // Nothing listens on the port any more once the server is gone.
  TLocalServer gone = std::move(server);
  { TLocalServer stop = std::move(gone); }
  expectFetchError(withLogin + "/app.lm9", "Не удалось загрузить", "hidden-pass");
}

class FtpFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("app.lm9", "<LumoEngineApp/>");
    dir_.Write("mods/Unit1.pas", "unit Unit1;\r\nend.\r\n");
    dir_.Write("mods/Unit1.md", "<Object ImageIndex=\"1\" ClassName=\"TUnit1Form\">object Unit1Form: TUnit1Form end</Object>");
    dir_.Write("mods/readme.txt", "-");
    dir_.Write("mods/Two.pas", "unit Two; end.");
    std::filesystem::create_directories(dir_.Path() / "empty");
    server_ = std::make_unique<TLocalServer>(TLocalServer::Ftp(dir_.Path().string(), "velko", "s3cret-pw"));
    if (!server_->Running()) GTEST_SKIP() << "the ftp test server (python3-pyftpdlib) is not installed";
    host_ = "127.0.0.1:" + std::to_string(server_->Port());
  }
  std::string url(const std::string& login, const std::string& path) const {
    return "ftp://" + login + (login.empty() ? "" : "@") + host_ + path;
  }
  TTempFolder dir_;
  std::unique_ptr<TLocalServer> server_;
  std::string host_;
};

TEST_F(FtpFetch, DocumentsAndRefusals) {
  EXPECT_EQ(FetchURL(url("velko:s3cret-pw", "/app.lm9")), "<LumoEngineApp/>");
  EXPECT_EQ(FetchURL(url("", "/app.lm9")), "<LumoEngineApp/>");
  expectFetchError(url("velko:wrong-pw", "/app.lm9"), "Не удалось загрузить", "wrong-pw");
  expectFetchError(url("velko:s3cret-pw", "/missing.lm9"), "Не удалось загрузить", "s3cret-pw");
}

TEST_F(FtpFetch, ExternalModuleFolders) {
  EXPECT_TRUE(FtpFolderExists(url("velko:s3cret-pw", "/mods")));
  EXPECT_TRUE(FtpFolderExists(url("", "/empty/")));
  EXPECT_FALSE(FtpFolderExists(url("velko:s3cret-pw", "/nomods")));
  EXPECT_FALSE(FtpFolderExists(url("velko:wrong-pw", "/mods")));

  std::string good = url("velko:s3cret-pw", "/mods");
  EXPECT_EQ(ResolveExternalFolder(url("velko:wrong-pw", "/mods") + ";" + good + ";/tmp"), good);
  // A folder that exists ends the search even when it holds no modules.
  EXPECT_EQ(ResolveExternalFolder(url("", "/empty") + ";/tmp"), url("", "/empty"));

  std::vector<TModuleFile> modules;
  ASSERT_TRUE(LoadExternalModules(good, ".pas", modules));
  ASSERT_EQ(modules.size(), 2u);
  std::sort(modules.begin(), modules.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
  EXPECT_EQ(modules[0].Name, "Two");
  EXPECT_FALSE(modules[0].HasForm);
  EXPECT_EQ(modules[1].Name, "Unit1");
  EXPECT_EQ(modules[1].Code, "unit Unit1;\nend.\n");
  EXPECT_TRUE(modules[1].HasForm);
  EXPECT_EQ(modules[1].ClassName, "TUnit1Form");

  std::vector<TModuleFile> none;
  EXPECT_TRUE(LoadExternalModules(url("", "/empty"), ".pas", none));
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(LoadExternalModules(url("velko:wrong-pw", "/mods"), ".pas", none));
}

}  // namespace
