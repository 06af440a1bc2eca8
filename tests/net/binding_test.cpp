// Script routines deciding through the network binding's bridges: a verify
// routine accepting or refusing the untrusted TLS test server; a script that
// builds a MIME message and sends it through its own SMTP client.
#include <gtest/gtest.h>

#include "bindings/libs/zosynapse.h"
#include "tests/net/net_peers.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/script_host.h"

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

}  // namespace
