// The HTTP client and routines against the http.server peer of
// scripts/test-servers (plain and with the test CA) and through tinyproxy.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/http_send.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"

namespace {

#define NEED_HTTP() NEED_PEER("the HTTP test server", "VELKO_TEST_HTTP_PORT", "VELKO_TEST_HTTPS_PORT")

std::string httpUrl(const std::string& Path) {
  return "http://127.0.0.1:" + PeerSetting("VELKO_TEST_HTTP_PORT") + Path;
}
std::string httpsUrl(const std::string& Path) {
  return "https://localhost:" + PeerSetting("VELKO_TEST_HTTPS_PORT") + Path;
}

TEST(Http, GetTextOverHttpAndTrustedHttps) {
  NEED_HTTP();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  for (const std::string& url : {httpUrl("/echo?a=1"), httpsUrl("/echo?a=1")}) {
    TStringList response;
    ASSERT_TRUE(HttpGetText(url, &response)) << url;
    ASSERT_GT(response.Count(), 2);
    EXPECT_EQ(response.Get(0), "GET /echo?a=1 HTTP/1.0");
    EXPECT_NE(response.Text().find("Connection: keep-alive"), std::string::npos);
  }
}

TEST(Http, UntrustedCertificateFails) {
  NEED_HTTP();
  TScopedEnvironment trust("SSL_CERT_FILE", std::nullopt);
  TStringList response;
  response.Add("kept");
  EXPECT_FALSE(HttpGetText(httpsUrl("/echo"), &response));
  EXPECT_EQ(response.Text(), "kept\n");
}

TEST(Http, TimeoutKeepsTheListAndUsesHttp11) {
  NEED_HTTP();
  TStringList response;
  response.Add("before");
  EXPECT_FALSE(HttpGetTextTimeout(httpUrl("/delay/3"), &response, 1000));
  EXPECT_EQ(response.Text(), "before\n");
  ASSERT_TRUE(HttpGetTextTimeout(httpUrl("/echo"), &response, 1000));
  EXPECT_EQ(response.Get(0), "GET /echo HTTP/1.1");
}

TEST(Http, ErrorStatusIsAnAnswer) {
  NEED_HTTP();
  TStringList response;
  EXPECT_TRUE(HttpGetText(httpUrl("/status/404"), &response));
  EXPECT_EQ(response.Text(), "status 404\n");
  THTTPSend http;
  EXPECT_TRUE(http.HTTPMethod("GET", httpUrl("/status/404")));
  EXPECT_EQ(http.ResultCode(), 404);
  EXPECT_EQ(http.ResultString(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(http.Cookies()->Text(), "visited=yes\n");
}

TEST(Http, UnknownHostAndClosedPortFailWithoutTheLogin) {
  THTTPSend http;
  EXPECT_FALSE(http.HTTPMethod("GET", "http://joe:secret@no-such-host.invalid/"));
  EXPECT_FALSE(http.HTTPMethod("GET", "http://joe:secret@127.0.0.1:" + ClosedPort() + "/"));
  EXPECT_EQ(http.ResultString().find("secret"), std::string::npos);
  EXPECT_EQ(http.Sock()->LastErrorDesc().find("secret"), std::string::npos);
}

TEST(Http, PostsAsTheServerSawThem) {
  NEED_HTTP();
  TMemoryStream answer;
  ASSERT_TRUE(HttpPostURL(httpUrl("/echo"), "a=1&b=%20", &answer));
  answer.SetPosition(0);
  const std::string posted = answer.ReadAll();
  EXPECT_NE(posted.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_NE(posted.find("Content-Length: 9"), std::string::npos);
  EXPECT_EQ(posted.substr(posted.size() - 9), "a=1&b=%20");

  TMemoryStream file;
  file.WriteBytes(std::string("\0\x01\xFF", 3));
  TStringList result;
  ASSERT_TRUE(HttpPostFile(httpUrl("/echo"), "up\"load", "a\"b\r\nX-Evil: 1.txt", &file, &result));
  const std::string text = result.Text();
  EXPECT_NE(text.find("name=\"up%22load\"; filename=\"a%22b%0D%0AX-Evil: 1.txt\""), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("\0\x01\xFF", 3)), std::string::npos);
  EXPECT_NE(text.find("Content-Type: multipart/form-data; boundary="), std::string::npos);
}

TEST(Http, ChunkedBodyAndKeptConnection) {
  NEED_HTTP();
  THTTPSend http;
  http.Protocol = "1.1";
  ASSERT_TRUE(http.HTTPMethod("GET", httpUrl("/chunked")));
  EXPECT_EQ(http.Document()->ReadAll(), "first line\nsecond line\n");
  const int socket = http.Sock()->Socket();
  ASSERT_TRUE(http.HTTPMethod("HEAD", httpUrl("/echo")));
  EXPECT_EQ(http.Sock()->Socket(), socket);
  EXPECT_EQ(http.Document()->GetSize(), 0);
}

TEST(Http, HundredMegabytesArriveIntact) {
  NEED_HTTP();
  THTTPSend http;
  ASSERT_TRUE(http.HTTPMethod("GET", httpUrl("/repeat/100")));
  std::ifstream file(PeerSetting("VELKO_TEST_HTTP_FILES") + "/block.bin", std::ios::binary);
  std::stringstream block;
  block << file.rdbuf();
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += block.str();
  EXPECT_EQ(http.DownloadSize(), 104857600);
  EXPECT_TRUE(http.Document()->ReadAll() == expected);
}

// The time-out bounds each wait, not the download: 15 pieces a tenth of a
// second apart take five time-outs and arrive whole.
TEST(Http, DownloadLongerThanTheTimeoutCompletes) {
  NEED_HTTP();
  THTTPSend http;
  http.Timeout = 300;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(http.HTTPMethod("GET", httpUrl("/slow/15"))) << http.ResultString();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  std::string expected;
  for (int i = 0; i < 15; ++i) expected += std::string(16384, char('A' + i));
  EXPECT_TRUE(http.Document()->ReadAll() == expected);
}

TEST(Http, ThroughTheProxy) {
  NEED_HTTP();
  NEED_PEER("tinyproxy", "VELKO_TEST_HTTP_PROXY_PORT");
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  THTTPSend http;
  http.ProxyHost = "127.0.0.1";
  http.ProxyPort = PeerSetting("VELKO_TEST_HTTP_PROXY_PORT");
  http.ProxyUser = PeerSetting("VELKO_TEST_HTTP_PROXY_USER");
  http.ProxyPass = PeerSetting("VELKO_TEST_HTTP_PROXY_PASS");
  for (const std::string& url : {httpUrl("/echo"), httpsUrl("/echo")}) {
    ASSERT_TRUE(http.HTTPMethod("GET", url)) << url;
    EXPECT_EQ(http.ResultCode(), 200) << url;
    EXPECT_EQ(http.Document()->ReadAll().substr(0, 10), "GET /echo ") << url;
  }
}

}  // namespace
