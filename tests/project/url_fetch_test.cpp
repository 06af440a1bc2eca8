#include "project/url_fetch.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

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

// A loopback http server that misbehaves: each connection's request is read
// and handed with the socket to Serve, which writes what it likes.
class TMisbehavingServer {
 public:
  explicit TMisbehavingServer(std::function<void(int Socket)> Serve) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, Serve] {
      for (int fd; (fd = ::accept(listen_, nullptr, nullptr)) >= 0; ::close(fd)) {
        char request[4096];
        if (::recv(fd, request, sizeof request, 0) > 0) Serve(fd);
      }
    });
  }
  ~TMisbehavingServer() {
    ::shutdown(listen_, SHUT_RDWR);  // ends the accept
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
  }
  std::string URL() const { return "http://user:hidden-pass@127.0.0.1:" + std::to_string(port_) + "/app.lm9"; }

  static bool Send(int Socket, const std::string& Bytes) {
    return ::send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == ssize_t(Bytes.size());
  }
  // Says nothing more until the client gives up.
  static void WaitForClose(int Socket) {
    char byte;
    while (::recv(Socket, &byte, 1, 0) > 0) {
    }
  }

 private:
  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Servers that stall, lie about the size or never stop sending end the fetch
// with an error naming the limit passed.
TEST(UrlFetch, LimitsEndFetchesThatWouldNeverEnd) {
  const TFetchLimits quick{5, 1, 3, std::size_t(1) << 20};
  struct {
    const char* what;
    std::function<void(int)> serve;
    TFetchLimits limits;
    std::string message;
  } cases[] = {
      {"silent after the request", TMisbehavingServer::WaitForClose, quick, "данные не поступали 1 с"},
      {"2 GB announced, 100 bytes sent",
       [](int fd) {
         TMisbehavingServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n" + std::string(100, 'x'));
         TMisbehavingServer::WaitForClose(fd);
       },
       TFetchLimits{}, "документ больше 64 МБ"},
      {"1000 bytes announced, 100 sent",
       [](int fd) {
         TMisbehavingServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x'));
         TMisbehavingServer::WaitForClose(fd);
       },
       // curl averages the speed over a few seconds, so the stall shows later.
       TFetchLimits{5, 1, 30, std::size_t(1) << 20}, "данные не поступали 1 с"},
      {"endless chunked body",
       [](int fd) {
         TMisbehavingServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         while (TMisbehavingServer::Send(fd, "1000\r\n" + std::string(4096, 'x') + "\r\n")) {
         }
       },
       quick, "документ больше 1 МБ"},
      {"a trickle that never ends",
       [](int fd) {
         TMisbehavingServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         while (TMisbehavingServer::Send(fd, "1\r\nx\r\n"))
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
       },
       quick, "загрузка не закончилась за 3 с"},
  };
  for (auto& c : cases) {
    TMisbehavingServer server(c.serve);
    try {
      FetchURL(server.URL(), c.limits);
      ADD_FAILURE() << c.what;
    } catch (const EFetchError& e) {
      EXPECT_EQ(e.Message, "Не удалось загрузить " + URLWithoutCredentials(server.URL()) + ": " + c.message) << c.what;
    }
  }
}

class FtpFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("app.lm9", "<LumoEngineApp/>");
    dir_.Write("mods/Unit1.pas", "unit Unit1;\r\nend.\r\n");
    dir_.Write("mods/Unit1.md",
               "<Object ImageIndex=\"1\" ClassName=\"TUnit1Form\">object Unit1Form: TUnit1Form end</Object>");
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
