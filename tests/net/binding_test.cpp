// Script routines deciding through the network binding's bridges: a verify
// routine accepting or refusing the untrusted TLS test server; a script that
// builds a MIME message and sends it through its own SMTP client.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bindings/libs/network_importer.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/script_host.h"
#include "tests/support/temp_folder.h"

namespace {

std::string verifyProgram(const std::string& Port, const std::string& Verdict) {
  return R"(program Verify;
var
  S: TTCPBlockSocket;
function Decide(Sender: TObject): Boolean;
begin
  Print('asked by ' + Sender.ClassName);
  Result := )" +
         Verdict + R"(;
end;
begin
  S := TTCPBlockSocket.Create;
  S.SSL.OnVerifyCert := @Decide;
  S.Connect('localhost', ')" +
         Port + R"(');
  S.SSLDoConnect;
  Print(S.SSL.SSLEnabled);
  if S.SSL.SSLEnabled then
  begin
    S.SendString('olleh'#10);
    Print(S.RecvTerminated(5000, #10));
  end
  else
    Print(S.LastErrorDesc);
  S.Free;
end.)";
}

TEST(NetBinding, VerifyRoutineDecides) {
  NEED_PEER("the TLS test server", "VELKO_TEST_TLS_UNTRUSTED_PORT");
  const std::string port = PeerSetting("VELKO_TEST_TLS_UNTRUSTED_PORT");
  for (const std::string verdict : {"True", "False"}) {
    TScriptHost host(verifyProgram(port, verdict));
    host.Compiler.OnAddClassImporter = [](const TAddImporterProc& Add) { Add(TSynapseImport::StaticClass()); };
    ASSERT_TRUE(host.CompileAndRun()) << (host.Messages.empty() ? "" : host.Messages[0]);
    EXPECT_EQ(host.Exception, "");
    const std::string outcome = verdict == "True" ? "hello" : "the peer's certificate was rejected by OnVerifyCert";
    EXPECT_EQ(host.Printed, (std::vector<std::string>{"asked by TSSLOpenSSL", verdict, outcome}));
  }
}

TEST(NetBinding, ScriptSendsAMimeMessageThroughItsClient) {
  NEED_PEER("the SMTP test server", "VELKO_TEST_SMTP_PORT", "VELKO_TEST_SMTP_USER", "VELKO_TEST_CA_FILE");
  TScopedEnvironment trust("SSL_CERT_FILE", PeerSetting("VELKO_TEST_CA_FILE"));
  TScriptHost host(R"(program SendMime;
var
  Mess: TMimeMess;
  Root, Text: TMimePart;
  Body: TStringList;
  Smtp: TSMTPSend;
begin
  Mess := TMimeMess.Create;
  Body := TStringList.Create;
  Body.Add('Привет');
  Root := Mess.AddPartMultipart('mixed', nil);
  Text := Mess.AddPartTextEx(Body, Root, CP1251, False, ME_QUOTED_PRINTABLE);
  Print(Text.Charset + ' ' + Text.Encoding);
  Mess.Header.Subject := 'Отчёт';
  Mess.Header.From := 's@x.test';
  Mess.EncodeMessage;
  Smtp := TSMTPSend.Create;
  Smtp.TargetHost := 'localhost';
  Smtp.TargetPort := ')" +
                   PeerSetting("VELKO_TEST_SMTP_PORT") +
                   R"(';
  Smtp.AutoTLS := True;
  Smtp.UserName := ')" +
                   PeerSetting("VELKO_TEST_SMTP_USER") +
                   R"(';
  Smtp.Password := ')" +
                   PeerSetting("VELKO_TEST_SMTP_PASS") +
                   R"(';
  Print(Smtp.Login);
  Print(SendMail('s@x.test', 'k@x.test', Mess.Lines, Smtp));
  Print(Smtp.ResultCode);
  Print(Smtp.MailTo('a@x.test'#13#10'RSET'));
  Smtp.Logout;
  Smtp.Free;
  Body.Free;
  Mess.Free;
end.)");
  host.Compiler.OnAddClassImporter = [](const TAddImporterProc& Add) { Add(TSynapseImport::StaticClass()); };
  ASSERT_TRUE(host.CompileAndRun()) << (host.Messages.empty() ? "" : host.Messages[0]);
  EXPECT_EQ(host.Exception, "");
  EXPECT_EQ(host.Printed, (std::vector<std::string>{"CP1251 quoted-printable", "True", "True", "250", "False"}));
}

// Each "$NAME" of Text replaced by its value.
std::string filledIn(std::string Text, std::initializer_list<std::pair<const char*, std::string>> Values) {
  for (const auto& [name, value] : Values)
    for (auto at = Text.find(name); at != std::string::npos; at = Text.find(name, at + value.size()))
      Text.replace(at, std::strlen(name), value);
  return Text;
}

TEST(NetBinding, ScriptUsesTheFtpClientAndRoutines) {
  NEED_PEER("the FTP test server", "VELKO_TEST_FTP_PORT", "VELKO_TEST_FTP_ROOT");
  TTempFolder local;
  WriteFileBytes(local.File("up.txt"), "script bytes");
  const std::filesystem::path remote = std::filesystem::path(PeerSetting("VELKO_TEST_FTP_ROOT")) / "binding";
  std::filesystem::create_directories(remote);
  TScriptHost host(filledIn(R"(program FtpScript;
var
  Ftp: TFTPSend;
  Rec: TFTPListRec;
begin
  Print(FtpPutFile('127.0.0.1', '$PORT', '/binding/up.txt', '$LOCAL/up.txt', '$USER', '$PASS'));
  Print(FtpGetFile('127.0.0.1', '$PORT', '/binding/up.txt', '$LOCAL/down.txt', '', ''));
  Ftp := TFTPSend.Create;
  Ftp.TargetHost := '127.0.0.1';
  Ftp.TargetPort := '$PORT';
  Print(Ftp.Login);
  Print(Ftp.ChangeWorkingDir('/binding'));
  Print(Ftp.GetCurrentDir);
  Print(Ftp.FileSize('up.txt'));
  Print(Ftp.List('', False));
  Print(Ftp.FtpList.Count);
  Rec := Ftp.FtpList.Items[0];
  Print(Rec.FileName);
  Print(Rec.FileSize);
  Print(Rec.Directory);
  Print(Rec.FileTime > 46000);
  Print(Ftp.FTPCommand('NOOP'));
  Ftp.MaxDataSize := 10;
  Print(Ftp.List('', False));
  Print(Ftp.ResultString);
  Ftp.Logout;
  Ftp.Free;
end.)",
                            {{"$PORT", PeerSetting("VELKO_TEST_FTP_PORT")},
                             {"$LOCAL", local.Path().string()},
                             {"$USER", PeerSetting("VELKO_TEST_FTP_USER")},
                             {"$PASS", PeerSetting("VELKO_TEST_FTP_PASS")}}));
  host.Compiler.OnAddClassImporter = [](const TAddImporterProc& Add) { Add(TSynapseImport::StaticClass()); };
  const bool compiled = host.CompileAndRun();
  std::filesystem::remove_all(remote);
  ASSERT_TRUE(compiled) << (host.Messages.empty() ? "" : host.Messages[0]);
  EXPECT_EQ(host.Exception, "");
  EXPECT_EQ(host.Printed,
            (std::vector<std::string>{"True", "True", "True", "True", "/binding", "12", "True", "1", "up.txt", "12",
                                      "False", "True", "200", "False", "the data is longer than 10 bytes"}));
  EXPECT_EQ(ReadFileBytes(local.File("down.txt")), "script bytes");
}

TEST(NetBinding, ScriptParsesAListing) {
  TScriptHost host(R"(program Listing;
var
  Ftp: TFTPSend;
  Rec: TFTPListRec;
begin
  Ftp := TFTPSend.Create;
  Ftp.FtpList.Lines.Add('drwxr-xr-x 2 o g 4096 Jan 15  2023 docs');
  Ftp.FtpList.Lines.Add('200 readme.txt');
  Ftp.FtpList.Masks.Add('S n');
  Ftp.FtpList.ParseLines;
  Print(Ftp.FtpList.Count);
  Rec := Ftp.FtpList.Items[0];
  Print(Rec.FileName);
  Print(Rec.Directory);
  Print(Rec.Permission);
  Print(Ftp.FtpList.Items[1].FileSize);
  Rec.FileName := 'renamed';
  Print(Ftp.FtpList.Items[0].FileName);
  Print(Ftp.FtpList.UnparsedLines.Count);
  Ftp.Free;
end.)");
  host.Compiler.OnAddClassImporter = [](const TAddImporterProc& Add) { Add(TSynapseImport::StaticClass()); };
  ASSERT_TRUE(host.CompileAndRun()) << (host.Messages.empty() ? "" : host.Messages[0]);
  EXPECT_EQ(host.Exception, "");
  EXPECT_EQ(host.Printed, (std::vector<std::string>{"2", "docs", "True", "drwxr-xr-x", "200", "renamed", "0"}));
}

}  // namespace
