// The POP3 client against the dovecot peer of scripts/test-servers, whose
// mailbox holds two small messages.
#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/custom_ssl.h"
#include "platform/net/pop3_send.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"

namespace {

// Logs in to a test mailbox with STARTTLS and with TLS from the start, runs the same retrieval
// commands each way, and checks that a wrong password is refused. target() supplies host, port and
// credentials, while the test picks the TLS mode. The CA file goes into the environment before
// Login, because the handshake needs it to verify the server.
#define NEED_MAILBOX() \
  NEED_PEER("the POP3/IMAP test server", "VELKO_TEST_POP3_PORT", "VELKO_TEST_POP3S_PORT", "VELKO_TEST_MAIL_USER")

void target(TPOP3Send& Pop3, const char* PortSetting) {
  Pop3.TargetHost = "localhost";
  Pop3.TargetPort = PeerSetting(PortSetting);
  Pop3.UserName = PeerSetting("VELKO_TEST_MAIL_USER");
  Pop3.Password = PeerSetting("VELKO_TEST_MAIL_PASS");
}

TEST(Pop3, StatRetrieveAndListOverStartTlsAndImplicitTls) {
  NEED_MAILBOX();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  for (const bool implicit : {false, true}) {
    TPOP3Send pop3;
    target(pop3, implicit ? "VELKO_TEST_POP3S_PORT" : "VELKO_TEST_POP3_PORT");
    pop3.AutoTLS = !implicit;
    pop3.FullSSL = implicit;
    ASSERT_TRUE(pop3.Login()) << pop3.ResultString();
    EXPECT_NE(pop3.Sock()->SSL()->GetSSLVersion(), "");
    ASSERT_TRUE(pop3.Stat());
    // The IMAP tests may have appended to the two messages the mailbox starts with.
    EXPECT_GE(pop3.StatCount(), 2);
    ASSERT_TRUE(pop3.Retr(1));
    EXPECT_NE(pop3.FullResult()->IndexOf("Subject: Message 1"), -1);
    TMemoryStream stream;
    ASSERT_TRUE(pop3.RetrStream(2, &stream));
    // Writing left the position at the end, so without this rewind ReadAll would miss the message.
    stream.SetPosition(0);
    const std::string message = stream.ReadAll();
    EXPECT_NE(message.find("Subject: Message 2\r\n"), std::string::npos);
    EXPECT_NE(message.find("\r\n\r\nBody of message 2.\r\n"), std::string::npos);
    ASSERT_TRUE(pop3.List(2));
    // LIST reports a size in octets, so this matches only if the stream kept CRLF line ends and
    // dropped any doubled dots.
    EXPECT_EQ(pop3.ListSize(), int(message.size()));
    // Zero body lines requests the headers alone.
    ASSERT_TRUE(pop3.Top(1, 0));
    EXPECT_EQ(pop3.FullResult()->IndexOf("Body of message 1."), -1);
    ASSERT_TRUE(pop3.Uidl(0));
    EXPECT_EQ(pop3.FullResult()->Count(), pop3.StatCount());
    // One past the last message number, which the server must refuse.
    EXPECT_FALSE(pop3.Retr(pop3.StatCount() + 1));
    EXPECT_EQ(pop3.ResultCode(), 0);
    EXPECT_TRUE(pop3.Logout());
  }
}

TEST(Pop3, RefusedLogin) {
  NEED_MAILBOX();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TPOP3Send pop3;
  target(pop3, "VELKO_TEST_POP3_PORT");
  pop3.AutoTLS = true;
  pop3.Password += "x";
  EXPECT_FALSE(pop3.Login());
  EXPECT_EQ(pop3.ResultCode(), 0);
}

}  // namespace
