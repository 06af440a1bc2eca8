// Script routines deciding through the network binding's bridges: a verify
// routine accepting or refusing the untrusted TLS test server.
#include <gtest/gtest.h>

#include "bindings/libs/zosynapse.h"
#include "tests/net/net_peers.h"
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

}  // namespace
