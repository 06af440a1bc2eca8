// The IMAP client against the dovecot peer of scripts/test-servers, and the
// binding's members that write back into script variables.
#include <gtest/gtest.h>
#include <unistd.h>

#include "bindings/libs/network_importer.h"
#include "platform/classes/string_list.h"
#include "platform/net/imap_send.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/script_host.h"

namespace {

#define NEED_IMAP() \
  NEED_PEER("the POP3/IMAP test server", "VELKO_TEST_IMAP_PORT", "VELKO_TEST_IMAPS_PORT", "VELKO_TEST_MAIL_USER")

TEST(Imap, FoldersMessagesAndFlagsOverImplicitTls) {
  NEED_IMAP();
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TIMAPSend imap;
  imap.TargetHost = "localhost";
  imap.TargetPort = PeerSetting("VELKO_TEST_IMAPS_PORT");
  imap.FullSSL = true;
  imap.UserName = PeerSetting("VELKO_TEST_MAIL_USER");
  imap.Password = PeerSetting("VELKO_TEST_MAIL_PASS");
  ASSERT_TRUE(imap.Login()) << imap.ResultString();
  ASSERT_TRUE(imap.SelectFolder("INBOX"));
  EXPECT_GE(imap.SelectedCount(), 2);
  int uid = 0;
  ASSERT_TRUE(imap.GetUID(1, uid));
  EXPECT_GT(uid, 0);
  TStringList lines;
  ASSERT_TRUE(imap.FetchMess(1, &lines));
  EXPECT_NE(lines.IndexOf("Subject: Message 1"), -1);
  EXPECT_EQ(lines.Get(lines.Count() - 1), "Body of message 1.");
  EXPECT_EQ(imap.MessageSize(1), 71 + int(imap.UserName.size()));
  TStringList found;
  ASSERT_TRUE(imap.SearchMess("SUBJECT \"Message 2\"", &found));
  EXPECT_EQ(found.Text(), "2\n");
  TStringList appended;
  appended.Add("Subject: Appended");
  appended.Add("");
  appended.Add("text");
  ASSERT_TRUE(imap.AppendMess("INBOX", &appended));
  EXPECT_EQ(imap.StatusFolder("INBOX", "MESSAGES"), imap.SelectedCount() + 1);
  EXPECT_FALSE(imap.SelectFolder("INBOX\r\nLOGOUT"));
  EXPECT_TRUE(imap.Logout());
}

// While one session has a folder selected, another appends to it: the server
// tells the first of the grown folder along with its next reply, and a fetched
// message still ends with its own last line.
TEST(Imap, AFetchedMessageLeavesOutNewsTheServerAddsAfterIt) {
  NEED_IMAP();
  auto login = [](TIMAPSend& Imap) {
    Imap.TargetHost = "localhost";
    Imap.TargetPort = PeerSetting("VELKO_TEST_IMAP_PORT");
    Imap.UserName = PeerSetting("VELKO_TEST_MAIL_USER");
    Imap.Password = PeerSetting("VELKO_TEST_MAIL_PASS");
    return Imap.Login();
  };
  TIMAPSend reader, writer;
  ASSERT_TRUE(login(reader)) << reader.ResultString();
  ASSERT_TRUE(login(writer)) << writer.ResultString();
  const std::string folder = "Fetch" + std::to_string(::getpid());
  ASSERT_TRUE(reader.CreateFolder(folder));
  TStringList first;
  first.Add("Subject: First");
  first.Add("");
  first.Add("first body");
  ASSERT_TRUE(reader.AppendMess(folder, &first));
  ASSERT_TRUE(reader.SelectFolder(folder));
  TStringList second;
  second.Add("Subject: Second");
  second.Add("");
  second.Add("second body");
  ASSERT_TRUE(writer.AppendMess(folder, &second));
  TStringList lines;
  ASSERT_TRUE(reader.FetchMess(1, &lines));
  EXPECT_EQ(lines.Get(lines.Count() - 1), "first body");
  TStringList headers;
  ASSERT_TRUE(reader.FetchHeader(1, &headers));
  EXPECT_EQ(headers.Get(headers.Count() - 1), "Subject: First");
  EXPECT_TRUE(reader.SelectFolder("INBOX"));
  EXPECT_TRUE(reader.DeleteFolder(folder));
}

TEST(Imap, ScriptGetsUidAndFlagsWrittenBack) {
  NEED_IMAP();
  TScriptHost host(R"(program Flags;
var
  Imap: TIMAPSend;
  Uid: Integer;
  Flags: string;
begin
  Imap := TIMAPSend.Create;
  Imap.TargetHost := '127.0.0.1';
  Imap.TargetPort := ')" +
                   PeerSetting("VELKO_TEST_IMAP_PORT") +
                   R"(';
  Imap.UserName := ')" +
                   PeerSetting("VELKO_TEST_MAIL_USER") +
                   R"(';
  Imap.Password := ')" +
                   PeerSetting("VELKO_TEST_MAIL_PASS") +
                   R"(';
  { A first session takes the messages' \Recent flag. }
  Imap.Login;
  Imap.SelectFolder('INBOX');
  Imap.Logout;
  Print(Imap.Login);
  Print(Imap.SelectFolder('INBOX'));
  Uid := 0;
  Print(Imap.GetUID(2, Uid));
  Print(Uid > 0);
  { Reading the message in other tests may have set \Seen. }
  Print(Imap.DelFlagsMess(2, '\Seen \Flagged'));
  Print(Imap.AddFlagsMess(2, '\Flagged'));
  Print(Imap.GetFlagsMess(2, Flags));
  Print(Flags);
  Imap.Logout;
  Imap.Free;
end.)");
  host.Compiler.OnAddClassImporter = [](const TAddImporterProc& Add) { Add(TSynapseImport::StaticClass()); };
  ASSERT_TRUE(host.CompileAndRun()) << (host.Messages.empty() ? "" : host.Messages[0]);
  EXPECT_EQ(host.Exception, "");
  EXPECT_EQ(host.Printed,
            (std::vector<std::string>{"True", "True", "True", "True", "True", "True", "True", "\\Flagged"}));
}

}  // namespace
