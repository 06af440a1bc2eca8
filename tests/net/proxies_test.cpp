// Connections through SOCKS 5 (microsocks, with a login), SOCKS 4 (danted),
// an HTTP CONNECT tunnel (tinyproxy, with a login), and SOCKS 4a's request
// as the proxy receives it.
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/block_socket.h"
#include "tests/net/net_peers.h"

namespace {

// Reaches a local echo server through each kind of proxy and proves the tunnel by sending a line
// and reading it back. Each test sets the proxy fields before Connect, since the proxy handshake
// happens inside that call, and then checks the proxy's own result. Tests with a login also try
// bad or absent credentials. The SOCKS 4a test plays the proxy itself on a thread, so it can
// compare the raw request.
void expectEcho(TTCPBlockSocket& s) {
  ASSERT_EQ(s.LastError(), 0) << s.LastErrorDesc();
  s.SendString("through\r\n");
  EXPECT_EQ(s.RecvString(3000), "through");
}

TEST(Socks, Version5WithLogin) {
  NEED_PEER("microsocks", "VELKO_TEST_SOCKS5_PORT", "VELKO_TEST_SOCKS5_USER", "VELKO_TEST_SOCKS5_PASS");
  TEchoPeer target;
  TTCPBlockSocket s;
  s.SocksIP = "127.0.0.1";
  s.SocksPort = PeerSetting("VELKO_TEST_SOCKS5_PORT");
  s.SocksUsername = PeerSetting("VELKO_TEST_SOCKS5_USER");
  s.SocksPassword = PeerSetting("VELKO_TEST_SOCKS5_PASS");
  s.Connect("127.0.0.1", target.Port());
  EXPECT_TRUE(s.UsingSocks());
  EXPECT_EQ(s.SocksLastError(), 0);
  expectEcho(s);

  TTCPBlockSocket wrong;
  wrong.SocksIP = "127.0.0.1";
  wrong.SocksPort = PeerSetting("VELKO_TEST_SOCKS5_PORT");
  wrong.SocksUsername = s.SocksUsername;
  wrong.SocksPassword = "not the password";
  wrong.Connect("127.0.0.1", target.Port());
  // The proxy was reachable, yet a refused login surfaces as a refused connection; only the
  // description tells them apart.
  EXPECT_EQ(wrong.LastError(), WSAECONNREFUSED);
  EXPECT_EQ(wrong.LastErrorDesc(), "SOCKS proxy refused the login");
}

TEST(Socks, Version4) {
  NEED_PEER("danted", "VELKO_TEST_SOCKS4_PORT");
  TEchoPeer target;
  TTCPBlockSocket s;
  s.SocksIP = "127.0.0.1";
  s.SocksPort = PeerSetting("VELKO_TEST_SOCKS4_PORT");
  s.SocksType = ST_Socks4;
  s.Connect("127.0.0.1", target.Port());
  // SOCKS 4 reports success as 90 (request granted), unlike SOCKS 5, where it is 0.
  EXPECT_EQ(s.SocksLastError(), 90);
  expectEcho(s);
}

TEST(Socks, Version4aSendsTheNameForTheProxyToResolve) {
  TTCPBlockSocket proxy;
  proxy.Bind("127.0.0.1", "0");
  // Listening starts before the thread does, so the client cannot connect too early.
  proxy.Listen();
  std::string request;
  std::thread fake([&] {
    TTCPBlockSocket served;
    served.SetSocket(proxy.Accept());
    request = served.RecvBufferStr(8 + 4 + 12, 3000);  // head, "user\0", "example.com\0"
    // The second byte, 0x5A, is 90, the granted code. The explicit length keeps the zero bytes.
    served.SendString(std::string("\0\x5A\0\0\0\0\0\0", 8));
    // Holds the connection until the client closes it or a second passes.
    served.RecvPacket(1000);
  });
  TTCPBlockSocket s;
  s.SocksIP = "127.0.0.1";
  s.SocksPort = std::to_string(proxy.GetLocalSinPort());
  s.SocksType = ST_Socks4;
  s.SocksResolver = false;
  s.SocksUsername = "user";
  s.Connect("example.com", "8080");
  s.CloseSocket();
  // The join must come before request is read, as the thread writes it without a lock.
  fake.join();
  EXPECT_EQ(request, std::string("\x04\x01\x1F\x90\0\0\0\x01user\0example.com\0", 24));
  EXPECT_EQ(s.SocksLastError(), 90);
}

TEST(HttpTunnel, ThroughTinyproxyWithLogin) {
  NEED_PEER("tinyproxy", "VELKO_TEST_HTTP_PROXY_PORT", "VELKO_TEST_HTTP_PROXY_USER", "VELKO_TEST_HTTP_PROXY_PASS");
  TEchoPeer target;
  TTCPBlockSocket s;
  s.HTTPTunnelIP = "127.0.0.1";
  s.HTTPTunnelPort = PeerSetting("VELKO_TEST_HTTP_PROXY_PORT");
  s.HTTPTunnelUser = PeerSetting("VELKO_TEST_HTTP_PROXY_USER");
  s.HTTPTunnelPass = PeerSetting("VELKO_TEST_HTTP_PROXY_PASS");
  s.Connect("127.0.0.1", target.Port());
  EXPECT_TRUE(s.HTTPTunnel());
  expectEcho(s);

  TTCPBlockSocket anonymous;
  anonymous.HTTPTunnelIP = "127.0.0.1";
  anonymous.HTTPTunnelPort = s.HTTPTunnelPort;
  anonymous.Connect("127.0.0.1", target.Port());
  EXPECT_FALSE(anonymous.HTTPTunnel());
  EXPECT_EQ(anonymous.LastError(), WSAECONNREFUSED);
  // 407 is HTTP's status for missing proxy authentication.
  EXPECT_NE(anonymous.HTTPTunnelError.find("407"), std::string::npos) << anonymous.HTTPTunnelError;
}

}  // namespace
