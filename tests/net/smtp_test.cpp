// The SMTP client and mail routines against the aiosmtpd peer of
// scripts/test-servers, which saves each message with its envelope.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/classes/string_list.h"
#include "platform/net/smtp_send.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// Sends mail to a test server that writes each accepted message to a folder, then compares the
// saved files with what was sent. TMailbox remembers the folder's contents when it is made, so it
// must be created before the send it observes. SendToExSSL is tested as a single call over
// implicit TLS, with good and bad arguments; TSMTPSend is tested as a session with STARTTLS,
// login, sending and logout.
#define NEED_SMTP() \
  NEED_PEER("the SMTP test server", "VELKO_TEST_SMTP_PORT", "VELKO_TEST_SMTPS_PORT", "VELKO_TEST_SMTP_MAIL")

// The messages the server saved since the object was made.
class TMailbox {
 public:
  // Lists the files already there, so leftovers from earlier tests or runs are not counted as new.
  TMailbox() : folder_(PeerSetting("VELKO_TEST_SMTP_MAIL")) {
    for (const auto& entry : fs::directory_iterator(folder_)) before_.insert(entry.path());
  }
  std::vector<std::string> NewMessages() const {
    // A set puts the paths in sorted order, since directory iteration promises none.
    std::set<fs::path> fresh;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (!before_.count(entry.path()) && entry.path().extension() == ".eml") fresh.insert(entry.path());
    std::vector<std::string> messages;
    for (const fs::path& path : fresh) {
      // Binary mode keeps the CRLF pairs that the tests compare byte for byte.
      std::ifstream file(path, std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      messages.push_back(text.str());
    }
    return messages;
  }

 private:
  std::string folder_;
  std::set<fs::path> before_;
};

std::string implicitHost() { return "localhost:" + PeerSetting("VELKO_TEST_SMTPS_PORT"); }

TStringList lines(std::initializer_list<const char*> Texts) {
  TStringList list;
  for (const char* text : Texts) list.Add(text);
  return list;
}

TEST(Smtp, SendToExSSLOverImplicitTlsWithLogin) {
  NEED_SMTP();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TMailbox mailbox;
  // A lone dot ends the message in SMTP, so the client has to double leading dots and the server
  // has to undo it. The last two lines come back unchanged only if both happen.
  TStringList body = lines({"First line", ".starts with a dot", "."});
  ASSERT_TRUE(SendToExSSL("Sender <s@x.test>", "\"Doe, John\" <j@x.test>, k@x.test", "Greetings", implicitHost(),
                          &body, PeerSetting("VELKO_TEST_SMTP_USER"), PeerSetting("VELKO_TEST_SMTP_PASS")));
  const auto messages = mailbox.NewMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  // A saved file is the envelope, an empty line, then the message. The first CRLF CRLF is the
  // border, and adding 4 steps over it.
  const std::string data = m.substr(m.find("\r\n\r\n") + 4);
  // The announced SIZE must equal the message's byte count. The comma inside the quoted "Doe,
  // John" must not split the address, so exactly two recipients appear.
  EXPECT_EQ(m.substr(0, m.find("\r\n\r\n") + 4),
            "MAIL-OPTIONS: SIZE=" + std::to_string(data.size()) +
                "\r\nMAIL-FROM: s@x.test\r\nRCPT-TO: j@x.test\r\nRCPT-TO: k@x.test\r\n\r\n");
  // The date changes with each run, so the text before it and the text after its line are compared
  // separately.
  EXPECT_EQ(data.substr(0, data.find("Date: ")),
            "From: Sender <s@x.test>\r\nTo: \"Doe, John\" <j@x.test>, k@x.test\r\n");
  const std::string afterDate = data.substr(data.find("\r\n", data.find("Date: ")) + 2);
  EXPECT_EQ(
      afterDate,
      "Subject: Greetings\r\nX-mailer: Velko Pascal mail client\r\n\r\nFirst line\r\n.starts with a dot\r\n.\r\n");
}

TEST(Smtp, RecipientListsAndRefusals) {
  NEED_SMTP();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  const std::string user = PeerSetting("VELKO_TEST_SMTP_USER"), pass = PeerSetting("VELKO_TEST_SMTP_PASS");
  struct TCase {
    std::string To, Subject, Host, Pass;
    bool Sent;
    std::vector<std::string> Recipients;
  };
  // An empty entry between two addresses is skipped, but a leading comma fails the send. A line
  // break in the subject or recipient must fail too, instead of adding a header or a command. The
  // remaining rows cover a wrong password, an unknown host and an empty port.
  const TCase cases[] = {
      {"a@x.test,,b@x.test", "s", implicitHost(), pass, true, {"a@x.test", "b@x.test"}},
      {",a@x.test", "s", implicitHost(), pass, false, {}},
      {"a@x.test", "s\r\nBcc: c@x.test", implicitHost(), pass, false, {}},
      {"a@x.test\r\nRCPT TO:<c@x.test>", "s", implicitHost(), pass, false, {}},
      {"a@x.test", "s", implicitHost(), pass + "x", false, {}},
      {"a@x.test", "s", "no-such-host.invalid:" + PeerSetting("VELKO_TEST_SMTPS_PORT"), pass, false, {}},
      // Without a port the default 25 is used, where nothing of ours listens.
      {"a@x.test", "s", "127.0.0.1:", pass, false, {}},
  };
  for (const TCase& c : cases) {
    // A new snapshot for each case keeps the message sent by the first one out of the later
    // counts.
    TMailbox mailbox;
    TStringList body = lines({"text"});
    EXPECT_EQ(SendToExSSL("s@x.test", c.To, c.Subject, c.Host, &body, user, c.Pass), c.Sent) << c.To << c.Subject;
    const auto messages = mailbox.NewMessages();
    // This has to stop the test on a mismatch, because messages[0] is read below.
    ASSERT_EQ(messages.size(), c.Sent ? 1u : 0u) << c.To;
    for (const std::string& r : c.Recipients)
      EXPECT_NE(messages[0].find("RCPT-TO: " + r + "\r\n"), std::string::npos) << r;
  }
}

TEST(Smtp, StartTlsClientAndSendMail) {
  NEED_SMTP();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TMailbox mailbox;
  TSMTPSend smtp;
  smtp.TargetHost = "localhost";
  smtp.TargetPort = PeerSetting("VELKO_TEST_SMTP_PORT");
  smtp.AutoTLS = true;
  smtp.UserName = PeerSetting("VELKO_TEST_SMTP_USER");
  smtp.Password = PeerSetting("VELKO_TEST_SMTP_PASS");
  ASSERT_TRUE(smtp.Login()) << smtp.ResultString();
  EXPECT_TRUE(smtp.TLS());
  EXPECT_TRUE(smtp.AuthDone());
  EXPECT_EQ(smtp.FindCap("size"), "SIZE 200000000");
  // The line break makes the call fail, yet the session stays usable: SendMail succeeds on the
  // same client below.
  EXPECT_FALSE(smtp.MailFrom("a@x.test>\r\nRSET", 0));
  // SendMail is given the headers as part of the text, with an empty string dividing them from the
  // body, whereas SendToExSSL takes the subject as an argument.
  TStringList body = lines({"Subject: via client", "", "hi"});
  EXPECT_TRUE(SendMail("a@x.test", "b@x.test", &body, &smtp));
  EXPECT_EQ(smtp.ResultCode(), 250);
  EXPECT_EQ(smtp.EnhCodeString(), "Success-Other or Undefined Status");
  EXPECT_TRUE(smtp.Logout());
  ASSERT_EQ(mailbox.NewMessages().size(), 1u);
}

}  // namespace
