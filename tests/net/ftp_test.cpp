// The FTP client and the one-call FTP routines against the pyftpdlib peer of
// scripts/test-servers: plain FTP, explicit and implicit FTPS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/ftp_send.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#define NEED_FTP()                                                                                       \
  NEED_PEER("the FTP test server", "VELKO_TEST_FTP_PORT", "VELKO_TEST_FTPS_PORT", "VELKO_TEST_FTP_ROOT", \
            "VELKO_TEST_CA_FILE")

std::string randomBytes(std::size_t Size, unsigned Seed) {
  std::mt19937 random(Seed);
  std::string bytes(Size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Equal bytes, or where they part (without printing megabytes of them).
testing::AssertionResult sameBytes(const std::string& Actual, const std::string& Expected) {
  if (Actual == Expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < Actual.size() && at < Expected.size() && Actual[at] == Expected[at]) ++at;
  return testing::AssertionFailure() << Actual.size() << " bytes, " << Expected.size()
                                     << " expected; first difference at " << at;
}

// A folder of the server's root for one test, removed afterwards.
class TServerFolder {
 public:
  explicit TServerFolder(const std::string& Name)
      : name_(Name), path_(fs::path(PeerSetting("VELKO_TEST_FTP_ROOT")) / Name) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TServerFolder() { fs::remove_all(path_); }
  // The remote path of File in the folder.
  std::string Remote(const std::string& File) const { return "/" + name_ + "/" + File; }
  std::string Local(const std::string& File) const { return (path_ / File).string(); }

 private:
  std::string name_;
  fs::path path_;
};

void logInto(TFTPSend& Ftp, const std::string& PortSetting) {
  Ftp.TargetHost = "localhost";
  Ftp.TargetPort = PeerSetting(PortSetting.c_str());
  Ftp.UserName = PeerSetting("VELKO_TEST_FTP_USER");
  Ftp.Password = PeerSetting("VELKO_TEST_FTP_PASS");
}

TEST(Ftp, PutAndGetFileGiveIdenticalBytes) {
  NEED_FTP();
  TServerFolder server("putget");
  TTempFolder local;
  const std::string bytes = randomBytes(3 << 20, 1);
  WriteFileBytes(local.File("up.bin"), bytes);
  const std::string port = PeerSetting("VELKO_TEST_FTP_PORT");
  const std::string user = PeerSetting("VELKO_TEST_FTP_USER"), pass = PeerSetting("VELKO_TEST_FTP_PASS");
  ASSERT_TRUE(FtpPutFile("127.0.0.1", port, server.Remote("up.bin"), local.File("up.bin"), user, pass));
  EXPECT_TRUE(sameBytes(ReadFileBytes(server.Local("up.bin")), bytes));
  ASSERT_TRUE(FtpGetFile("127.0.0.1", port, server.Remote("up.bin"), local.File("down.bin"), user, pass));
  EXPECT_TRUE(sameBytes(ReadFileBytes(local.File("down.bin")), bytes));
  // No user: the anonymous login, which may read.
  ASSERT_TRUE(FtpGetFile("127.0.0.1", port, server.Remote("up.bin"), local.File("anon.bin"), "", ""));
  EXPECT_TRUE(sameBytes(ReadFileBytes(local.File("anon.bin")), bytes));
}

TEST(Ftp, RefusalsReportFalseAndLeaveLocalFilesAlone) {
  NEED_FTP();
  TServerFolder server("refusals");
  TTempFolder local;
  WriteFileBytes(local.File("keep.txt"), "precious");
  const std::string port = PeerSetting("VELKO_TEST_FTP_PORT");
  const std::string user = PeerSetting("VELKO_TEST_FTP_USER"), pass = PeerSetting("VELKO_TEST_FTP_PASS");
  EXPECT_FALSE(FtpGetFile("127.0.0.1", port, server.Remote("missing"), local.File("keep.txt"), user, pass));
  EXPECT_EQ(ReadFileBytes(local.File("keep.txt")), "precious");
  EXPECT_FALSE(FtpGetFile("127.0.0.1", port, server.Remote("missing"), local.File("keep.txt"), user, pass + "x"));
  EXPECT_FALSE(FtpGetFile("no-such-host.invalid", port, "x", local.File("x"), user, pass));
  EXPECT_FALSE(FtpGetFile("127.0.0.1", ClosedPort(), "x", local.File("x"), user, pass));
  // Anonymous users may not write.
  EXPECT_FALSE(FtpPutFile("127.0.0.1", port, server.Remote("anon.txt"), local.File("keep.txt"), "", ""));
  EXPECT_FALSE(fs::exists(server.Local("anon.txt")));

  // A line break cannot smuggle a second command in.
  TFTPSend ftp;
  logInto(ftp, "VELKO_TEST_FTP_PORT");
  ASSERT_TRUE(ftp.Login());
  EXPECT_EQ(ftp.FTPCommand("MKD " + server.Remote("a") + "\r\nMKD " + server.Remote("b")), 0);
  EXPECT_FALSE(ftp.CreateDir(server.Remote("c") + "\nDELE x"));
  EXPECT_TRUE(ftp.NoOp());
  EXPECT_TRUE(fs::is_empty(server.Local("")));
  ftp.Logout();
}

TEST(Ftp, ListingsParsedInBothModes) {
  NEED_FTP();
  TServerFolder server("listing");
  WriteFileBytes(server.Local("one.txt"), "12345");
  WriteFileBytes(server.Local("two words.bin"), std::string(70000, 'x'));
  fs::create_directory(server.Local("sub"));
  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    TFTPSend ftp;
    logInto(ftp, "VELKO_TEST_FTP_PORT");
    ftp.PassiveMode = passive;
    ASSERT_TRUE(ftp.Login());
    ASSERT_TRUE(ftp.List(server.Remote(""), false));
    TFTPList* list = ftp.FtpList();
    ASSERT_EQ(list->Count(), 3) << list->Lines()->Text();
    std::map<std::string, TFTPListRec*> byName;
    for (int i = 0; i < list->Count(); ++i) byName[list->Items(i)->FileName] = list->Items(i);
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName["one.txt"]->FileSize, 5);
    EXPECT_FALSE(byName["one.txt"]->Directory);
    EXPECT_EQ(byName["two words.bin"]->FileSize, 70000);
    EXPECT_TRUE(byName["sub"]->Directory);
    EXPECT_GT(byName["one.txt"]->FileTime, Now() - 1);

    ASSERT_TRUE(ftp.List(server.Remote(""), true));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Lines()->Count(), 3);
    EXPECT_TRUE(ftp.Logout());
  }
}

TEST(Ftp, ResumedTransfersAndSizes) {
  NEED_FTP();
  TServerFolder server("resume");
  TTempFolder local;
  const std::string bytes = randomBytes(1 << 20, 2);
  WriteFileBytes(server.Local("whole.bin"), bytes);
  WriteFileBytes(local.File("part.bin"), bytes.substr(0, 300000));
  TFTPSend ftp;
  logInto(ftp, "VELKO_TEST_FTP_PORT");
  ASSERT_TRUE(ftp.Login());
  ASSERT_TRUE(ftp.CanResume());
  ftp.DirectFile = true;
  ftp.DirectFileName = local.File("part.bin");
  ASSERT_TRUE(ftp.RetrieveFile(server.Remote("whole.bin"), true));
  EXPECT_TRUE(sameBytes(ReadFileBytes(local.File("part.bin")), bytes));

  // Storing resumed sends only what the server's copy lacks.
  WriteFileBytes(server.Local("half.bin"), bytes.substr(0, 500000));
  ASSERT_TRUE(ftp.StoreFile(server.Remote("half.bin"), true));
  EXPECT_TRUE(sameBytes(ReadFileBytes(server.Local("half.bin")), bytes));

  // Into the data stream, continuing what it holds.
  ftp.DirectFile = false;
  ftp.DataStream()->WriteBytes(bytes.substr(0, 1000));
  ASSERT_TRUE(ftp.RetrieveFile(server.Remote("whole.bin"), true));
  EXPECT_TRUE(sameBytes(ftp.DataStream()->ReadAll(), bytes));

  { std::ofstream sparse(server.Local("sparse.img")); }
  fs::resize_file(server.Local("sparse.img"), 5'000'000'123LL);
  EXPECT_EQ(ftp.FileSize(server.Remote("sparse.img")), 5'000'000'123LL);
  EXPECT_EQ(ftp.FileSize(server.Remote("missing")), -1);
  ftp.Logout();
}

TEST(Ftp, FolderCommands) {
  NEED_FTP();
  TServerFolder server("folders");
  TFTPSend ftp;
  logInto(ftp, "VELKO_TEST_FTP_PORT");
  ASSERT_TRUE(ftp.Login());
  ASSERT_TRUE(ftp.ChangeWorkingDir(server.Remote("")));
  EXPECT_EQ(ftp.GetCurrentDir(), "/folders");
  ASSERT_TRUE(ftp.CreateDir("made \"quoted\""));
  ASSERT_TRUE(ftp.ChangeWorkingDir("made \"quoted\""));
  EXPECT_EQ(ftp.GetCurrentDir(), "/folders/made \"quoted\"");
  ASSERT_TRUE(ftp.ChangeToParentDir());
  ftp.DataStream()->WriteBytes("text");
  ASSERT_TRUE(ftp.StoreFile("a.txt", false));
  ASSERT_TRUE(ftp.AppendFile("a.txt"));
  EXPECT_EQ(ReadFileBytes(server.Local("a.txt")), "texttext");
  // STOU: the server names the new file.
  ASSERT_TRUE(ftp.StoreUniqueFile());
  int files = 0;
  for (const auto& entry : fs::directory_iterator(server.Local(""))) {
    if (entry.path().filename() == "a.txt" || entry.is_directory()) continue;
    EXPECT_EQ(ReadFileBytes(entry.path().string()), "text");
    fs::remove(entry.path());
    ++files;
  }
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(ftp.RenameFile("a.txt", "b.txt"));
  EXPECT_FALSE(ftp.RenameFile("a.txt", "c.txt"));
  ASSERT_TRUE(ftp.DeleteFile("b.txt"));
  EXPECT_FALSE(ftp.DeleteFile("b.txt"));
  EXPECT_EQ(ftp.ResultCode(), 550);
  ASSERT_TRUE(ftp.DeleteDir("made \"quoted\""));
  ASSERT_TRUE(ftp.ChangeToRootDir());
  EXPECT_EQ(ftp.GetCurrentDir(), "/");
  EXPECT_TRUE(fs::is_empty(server.Local("")));
  ftp.Logout();
}

TEST(Ftp, ExplicitAndImplicitTlsProtectTheData) {
  NEED_FTP();
  NEED_PEER("the implicit FTPS test server", "VELKO_TEST_FTPS_IMPLICIT_PORT");
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TServerFolder server("tls");
  const std::string bytes = randomBytes(200000, 3);
  struct TMode {
    const char* Port;
    bool Implicit;
    bool Passive;
  };
  for (const TMode mode : {TMode{"VELKO_TEST_FTPS_PORT", false, true}, TMode{"VELKO_TEST_FTPS_PORT", false, false},
                           TMode{"VELKO_TEST_FTPS_IMPLICIT_PORT", true, true}}) {
    SCOPED_TRACE(std::string(mode.Port) + (mode.Passive ? " passive" : " active"));
    TFTPSend ftp;
    logInto(ftp, mode.Port);
    ftp.AutoTLS = !mode.Implicit;
    ftp.FullSSL = mode.Implicit;
    ftp.PassiveMode = mode.Passive;
    ASSERT_TRUE(ftp.Login()) << ftp.ResultString() << ftp.Sock()->LastErrorDesc();
    EXPECT_TRUE(ftp.IsTLS);
    EXPECT_TRUE(ftp.IsDataTLS);
    ftp.DataStream()->WriteBytes(bytes);
    ASSERT_TRUE(ftp.StoreFile(server.Remote("secret.bin"), false)) << ftp.ResultString();
    EXPECT_TRUE(sameBytes(ReadFileBytes(server.Local("secret.bin")), bytes));
    ASSERT_TRUE(ftp.RetrieveFile(server.Remote("secret.bin"), false)) << ftp.ResultString();
    EXPECT_TRUE(sameBytes(ftp.DataStream()->ReadAll(), bytes));
    ASSERT_TRUE(ftp.List(server.Remote(""), false));
    EXPECT_EQ(ftp.FtpList()->Count(), 1);
    ftp.Logout();
  }
}

TEST(Ftp, OverIPv6InBothModes) {
  NEED_FTP();
  NEED_PEER("the FTP test server on ::1", "VELKO_TEST_FTP6_PORT");
  TServerFolder server("ipv6");
  const std::string bytes = randomBytes(100000, 4);
  WriteFileBytes(server.Local("six.bin"), bytes);
  for (const bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "EPSV" : "EPRT");
    TFTPSend ftp;
    logInto(ftp, "VELKO_TEST_FTP6_PORT");
    ftp.TargetHost = "::1";
    ftp.PassiveMode = passive;
    ASSERT_TRUE(ftp.Login());
    EXPECT_TRUE(ftp.Sock()->IP6used());
    ASSERT_TRUE(ftp.RetrieveFile(server.Remote("six.bin"), false)) << ftp.ResultString();
    EXPECT_TRUE(sameBytes(ftp.DataStream()->ReadAll(), bytes));
    EXPECT_EQ(ftp.DataIP(), "::1");
    ftp.Logout();
  }
}

struct TStatusLog : TObject {
  std::vector<std::string> Lines;
  void Add(TObject*, bool Response, const std::string& Value) { Lines.push_back((Response ? "< " : "> ") + Value); }
};

TEST(Ftp, StatusShowsTheDialogueButNoPassword) {
  NEED_FTP();
  TStatusLog log;
  TFTPSend ftp;
  logInto(ftp, "VELKO_TEST_FTP_PORT");
  ftp.OnStatus = TFTPStatus::Of<&TStatusLog::Add>(&log);
  ASSERT_TRUE(ftp.Login());
  ftp.Logout();
  ASSERT_GE(log.Lines.size(), 4u);
  EXPECT_EQ(log.Lines[0].substr(0, 6), "< 220 ");
  EXPECT_EQ(log.Lines[1], "> USER " + ftp.UserName);
  EXPECT_EQ(log.Lines[3], "> PASS ****");
  EXPECT_EQ(log.Lines.back().substr(0, 6), "< 221 ");
  for (const std::string& line : log.Lines) EXPECT_EQ(line.find(ftp.Password), std::string::npos) << line;
}

TEST(Ftp, TlsToAnUntrustedServerFails) {
  NEED_FTP();
  TFTPSend ftp;
  logInto(ftp, "VELKO_TEST_FTPS_PORT");
  ftp.AutoTLS = true;
  EXPECT_FALSE(ftp.Login());
  EXPECT_FALSE(ftp.IsTLS);
}

TEST(Ftp, PassiveRepliesAreParsed) {
  TFTPSend ftp;
  ftp.ParseRemote("227 Entering Passive Mode (192,168,10,20,195,80).");
  EXPECT_EQ(ftp.DataIP(), "192.168.10.20");
  EXPECT_EQ(ftp.DataPort(), "50000");
  ftp.ParseRemote("227 Entering Passive Mode 10,0,0,1,0,21");
  EXPECT_EQ(ftp.DataIP(), "10.0.0.1");
  EXPECT_EQ(ftp.DataPort(), "21");
  ftp.ParseRemoteEPSV("229 Entering Extended Passive Mode (|||6446|)");
  EXPECT_EQ(ftp.DataPort(), "6446");
  // Numbers that are no bytes name no address (and multiply into no overflow).
  for (const char* reply :
       {"227 (10,0,0,1,8388608,0)", "227 (10,0,0,1,99999999999999999999,0)", "227 (256,0,0,1,1,1)"})
    ftp.ParseRemote(reply);
  EXPECT_EQ(ftp.DataPort(), "6446");
}

}  // namespace
