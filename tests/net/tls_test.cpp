// TLS against openssl s_server (scripts/test-servers: a trusted and an
// untrusted certificate, lines echoed reversed) and against a server socket
// of our own; the refusals say why.
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/block_socket.h"
#include "platform/net/custom_ssl.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"

namespace {

// Handler object for OnVerifyCert. The test sets Accept before each connection, while Asked adds
// up over all of them, so one object shows both the answer given and how often it was asked for.
struct TVerdict : TObject {
  bool Accept = false;
  int Asked = 0;
  bool Verify(TObject*) {
    ++Asked;
    return Accept;
  }
};

TEST(Tls, TrustedServerVerifiesAndEchoes) {
  NEED_PEER("the TLS test server", "VELKO_TEST_CA_FILE", "VELKO_TEST_TLS_PORT");
  // OpenSSL takes its default trust file from SSL_CERT_FILE, so the variable has to be in place
  // before the handshake that reads it.
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TTCPBlockSocket s;
  s.Connect("localhost", PeerSetting("VELKO_TEST_TLS_PORT"));
  ASSERT_EQ(s.LastError(), 0) << s.LastErrorDesc();
  s.SSLDoConnect();
  ASSERT_EQ(s.LastError(), 0) << s.LastErrorDesc();
  EXPECT_TRUE(s.SSL()->SSLEnabled());
  EXPECT_EQ(s.SSL()->GetVerifyCert(), 0);
  EXPECT_EQ(s.SSL()->GetPeerName(), "localhost");
  EXPECT_NE(s.SSL()->GetPeerIssuer().find("Velko test ca"), std::string::npos);
  EXPECT_TRUE(s.SSL()->GetSSLVersion() == "TLSv1.3" || s.SSL()->GetSSLVersion() == "TLSv1.2");
  EXPECT_GT(s.SSL()->GetCipherBits(), 0);
  s.SendString("hello\n");
  EXPECT_EQ(s.RecvTerminated(5000, "\n"), "olleh");
  s.CloseSocket();
}

TEST(Tls, UntrustedRefusedUnlessTheHandlerAccepts) {
  NEED_PEER("the TLS test server", "VELKO_TEST_CA_FILE", "VELKO_TEST_TLS_UNTRUSTED_PORT");
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  const std::string port = PeerSetting("VELKO_TEST_TLS_UNTRUSTED_PORT");
  {
    // With no OnVerifyCert set, the failed certificate check decides alone, and the error carries
    // the text of that check.
    TTCPBlockSocket s;
    s.Connect("localhost", port);
    s.SSLDoConnect();
    EXPECT_EQ(s.LastError(), WSASYSNOTREADY);
    EXPECT_NE(s.LastErrorDesc().find("certificate verify failed"), std::string::npos) << s.LastErrorDesc();
    EXPECT_FALSE(s.SSL()->SSLEnabled());
  }
  TVerdict verdict;
  // Each round takes a fresh socket but the same verdict. Both handshakes ask the handler once,
  // the refused one too, which makes Asked 2 at the end.
  for (bool accept : {false, true}) {
    TTCPBlockSocket s;
    verdict.Accept = accept;
    s.SSL()->OnVerifyCert = THookVerifyCert::Of<&TVerdict::Verify>(&verdict);
    s.Connect("localhost", port);
    s.SSLDoConnect();
    EXPECT_EQ(s.SSL()->SSLEnabled(), accept) << s.LastErrorDesc();
    if (!accept) {
      EXPECT_NE(s.LastErrorDesc().find("OnVerifyCert"), std::string::npos);
    } else {
      s.SendString("abc\n");
      EXPECT_EQ(s.RecvTerminated(5000, "\n"), "cba");
    }
  }
  EXPECT_EQ(verdict.Asked, 2);
}

TEST(Tls, WrongHostNameIsRefused) {
  NEED_PEER("the TLS test server", "VELKO_TEST_CA_FILE", "VELKO_TEST_TLS_PORT");
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TTCPBlockSocket s;
  // The issuer is in the trust file and the address is reachable, so the host name is the one
  // thing left that can fail the check.
  s.SSL()->SNIHost = "not-this-host.example";
  s.Connect("127.0.0.1", PeerSetting("VELKO_TEST_TLS_PORT"));
  s.SSLDoConnect();
  EXPECT_FALSE(s.SSL()->SSLEnabled());
  EXPECT_NE(s.LastErrorDesc().find("certificate verify failed"), std::string::npos) << s.LastErrorDesc();
}

TEST(Tls, OldProtocolsAreRefusedBeforeConnecting) {
  TEchoPeer peer;
  // The peer speaks no TLS, so a handshake that was really tried would end in a different message.
  // The expected text shows that the protocol choice is turned down first.
  for (TSSLType old : {LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_SSHv2}) {
    TTCPBlockSocket s;
    s.SSL()->SSLType = old;
    s.Connect("127.0.0.1", peer.Port());
    s.SSLDoConnect();
    EXPECT_EQ(s.LastError(), WSASYSNOTREADY);
    EXPECT_NE(s.LastErrorDesc().find("is refused as insecure"), std::string::npos) << s.LastErrorDesc();
  }
  TTCPBlockSocket s;
  s.SSL()->SSLType = LT_TLSv1;
  s.Connect("127.0.0.1", peer.Port());
  s.SSLDoConnect();
  EXPECT_EQ(s.LastErrorDesc().rfind("TLS 1.0 is refused", 0), 0u) << s.LastErrorDesc();
}

TEST(Tls, PlainServerFailsTheHandshakeClearly) {
  // Whatever arrives is answered with plain HTTP text, which the client then reads where a TLS
  // record should be.
  TEchoPeer peer("127.0.0.1", [](const std::string&) { return std::string("HTTP/1.0 400 Bad\r\n\r\n"); });
  TTCPBlockSocket s;
  s.Connect("127.0.0.1", peer.Port());
  s.SSLDoConnect();
  EXPECT_EQ(s.LastError(), WSASYSNOTREADY);
  EXPECT_EQ(s.LastErrorDesc().rfind("TLS handshake failed", 0), 0u) << s.LastErrorDesc();
}

TEST(Tls, OwnServerAcceptsOwnClient) {
  NEED_PEER("the TLS test certificates", "VELKO_TEST_CA_FILE", "VELKO_TEST_TLS_CERT", "VELKO_TEST_TLS_KEY");
  TTCPBlockSocket listener;
  // Port 0 lets the system pick a free port, and the client asks the listener for it below.
  // Listening starts before the thread does, so the client can connect even if Accept has not been
  // reached yet.
  listener.Bind("127.0.0.1", "0");
  listener.Listen();
  std::string received;
  bool accepted = false;
  std::thread server([&] {
    TTCPBlockSocket served;
    served.SetSocket(listener.Accept());
    // The certificate and key must be set before SSLAcceptConnection, which needs them to answer
    // the handshake.
    served.SSL()->CertificateFile = PeerSetting("VELKO_TEST_TLS_CERT");
    served.SSL()->PrivateKeyFile = PeerSetting("VELKO_TEST_TLS_KEY");
    accepted = served.SSLAcceptConnection();
    received = served.RecvString(5000);
    served.SendString("got " + received + "\r\n");
    // Waits up to two seconds for the client to close, so that the served socket is not destroyed
    // while the reply is still being read.
    served.RecvPacket(2000);
  });
  TTCPBlockSocket client;
  client.SSL()->TrustCertificateFile = PeerSetting("VELKO_TEST_CA_FILE");
  client.Connect("localhost", std::to_string(listener.GetLocalSinPort()));
  client.SSLDoConnect();
  EXPECT_EQ(client.LastError(), 0) << client.LastErrorDesc();
  client.SendString("secret\r\n");
  EXPECT_EQ(client.RecvString(5000), "got secret");
  client.CloseSocket();
  // The thread writes accepted and received without a lock; only after the join may they be read
  // here.
  server.join();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(received, "secret");
}

}  // namespace
