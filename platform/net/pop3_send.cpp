#include "platform/net/pop3_send.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/net_text.h"
#include "platform/rtl/md5.h"

VELKO_CLASS_DEFINE(TPOP3Send, TSynaClient, [] { return static_cast<TObject*>(new TPOP3Send); })

using namespace Published;

VELKO_PUBLISH(TPOP3Send) {
  using C = TPOP3Send;
  P.List({
      Property("ResultCode", &TI_LongInt, &C::ResultCode),
      Property("ResultString", &TI_AnsiString, &C::ResultString),
      Property("FullResult", ClassTypeInfo(TStringList::StaticClass()), &C::FullResult),
      Property("StatCount", &TI_LongInt, &C::StatCount),
      Property("StatSize", &TI_LongInt, &C::StatSize),
      Property("ListSize", &TI_LongInt, &C::ListSize),
      Property("TimeStamp", &TI_AnsiString, &C::TimeStamp),
      Field("AuthType", &TI_TPOP3AuthType, &C::AuthType),
      Field("AutoTLS", &TI_Boolean, &C::AutoTLS),
      Field("FullSSL", &TI_Boolean, &C::FullSSL),
      Property("Sock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Sock),
  });
}

TPOP3Send::TPOP3Send()
    : sock_(std::make_unique<TTCPBlockSocket>()),
      fullResult_(std::make_unique<TStringList>()),
      capabilities_(std::make_unique<TStringList>()) {
  TargetPort = "110";
}

TPOP3Send::~TPOP3Send() = default;

bool TPOP3Send::readResult(bool MultiLine) {
  fullResult_->Clear();
  // The whole reply (a message too) within the bounds of a reply.
  TChannelExchange exchange(*sock_, Timeout, kMaxReplyLine, kMaxMessageReplyBytes);
  resultString_ = sock_->RecvString(Timeout);
  resultCode_ = resultString_.rfind("+OK", 0) == 0 ? 1 : 0;
  if (resultCode_ == 1 && MultiLine) {
    while (sock_->LastError() == 0) {
      const std::string line = sock_->RecvString(Timeout);
      if (sock_->LastError() != 0 || line == "." || !exchange.Keep(std::int64_t(line.size()) + 2)) break;
      fullResult_->Add(line.rfind("..", 0) == 0 ? line.substr(1) : line);
    }
  }
  return resultCode_ == 1 && sock_->LastError() == 0;
}

bool TPOP3Send::command(const std::string& Line, bool MultiLine) {
  if (HasLineBreak(Line)) return false;
  sock_->SendString(Line + "\r\n");
  if (sock_->LastError() != 0) return false;
  return readResult(MultiLine);
}

bool TPOP3Send::CustomCommand(const std::string& Command, bool MultiLine) {
  return Command.empty() ? readResult(MultiLine) : command(Command, MultiLine);
}

bool TPOP3Send::Capability() {
  capabilities_->Clear();
  const bool done = command("CAPA", true);
  if (done) capabilities_->Assign(fullResult_.get());
  return done;
}

std::string TPOP3Send::FindCap(const std::string& Value) { return FindCapability(capabilities_.get(), Value); }

bool TPOP3Send::authenticate() {
  if (AuthType != POP3AuthLogin && !timeStamp_.empty() &&
      command("APOP " + UserName + " " + MD5String(timeStamp_ + Password), false))
    return true;
  if (AuthType == POP3AuthAPOP) return false;
  return command("USER " + UserName, false) && command("PASS " + Password, false);
}

bool TPOP3Send::Login() {
  timeStamp_.clear();
  if (!connectTarget(sock_.get(), FullSSL) || !readResult(false)) return false;
  if (const auto open = resultString_.find('<'); open != std::string::npos) {
    const auto close = resultString_.find('>', open);
    if (close != std::string::npos) timeStamp_ = resultString_.substr(open, close - open + 1);
  }
  Capability();
  if (AutoTLS && !FullSSL && !FindCap("STLS").empty() && !StartTLS()) return false;
  return authenticate();
}

bool TPOP3Send::StartTLS() {
  if (!command("STLS", false)) return false;
  sock_->LineBuffer.clear();
  sock_->SSLDoConnect();
  if (sock_->LastError() != 0) return false;
  Capability();
  return true;
}

bool TPOP3Send::Logout() {
  const bool done = command("QUIT", false);
  sock_->CloseSocket();
  return done;
}

bool TPOP3Send::Reset() { return command("RSET", false); }
bool TPOP3Send::NoOp() { return command("NOOP", false); }

bool TPOP3Send::Stat() {
  if (!command("STAT", false)) return false;
  statCount_ = statSize_ = 0;
  std::sscanf(resultString_.c_str(), "+OK %d %d", &statCount_, &statSize_);
  return true;
}

bool TPOP3Send::List(int Value) {
  if (Value <= 0) return command("LIST", true);
  if (!command("LIST " + std::to_string(Value), false)) return false;
  int number = 0;
  listSize_ = 0;
  std::sscanf(resultString_.c_str(), "+OK %d %d", &number, &listSize_);
  return true;
}

bool TPOP3Send::Retr(int Value) { return command("RETR " + std::to_string(Value), true); }

bool TPOP3Send::RetrStream(int Value, TStream* Stream) {
  if (!Retr(Value)) return false;
  for (int i = 0; i < fullResult_->Count(); ++i) Stream->WriteBytes(fullResult_->Get(i) + "\r\n");
  return true;
}

bool TPOP3Send::Dele(int Value) { return command("DELE " + std::to_string(Value), false); }

bool TPOP3Send::Top(int Value, int Maxlines) {
  return command("TOP " + std::to_string(Value) + " " + std::to_string(Maxlines), true);
}

bool TPOP3Send::Uidl(int Value) {
  return Value > 0 ? command("UIDL " + std::to_string(Value), false) : command("UIDL", true);
}
