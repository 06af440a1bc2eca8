#include "platform/net/smtp_send.h"

#include <unistd.h>

#include <cctype>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/net_text.h"
#include "platform/rtl/base64.h"

VELKO_CLASS_DEFINE(TSMTPSend, TSynaClient, [] { return static_cast<TObject*>(new TSMTPSend); })

using namespace Published;

VELKO_PUBLISH(TSMTPSend) {
  using C = TSMTPSend;
  P.List({
      Property("ResultCode", &TI_LongInt, &C::ResultCode),
      Property("ResultString", &TI_AnsiString, &C::ResultString),
      Property("FullResult", ClassTypeInfo(TStringList::StaticClass()), &C::FullResult),
      Property("ESMTPcap", ClassTypeInfo(TStringList::StaticClass()), &C::ESMTPcap),
      Property("ESMTP", &TI_Boolean, &C::ESMTP),
      Property("AuthDone", &TI_Boolean, &C::AuthDone),
      Property("ESMTPSize", &TI_Boolean, &C::ESMTPSize),
      Property("MaxSize", &TI_LongInt, &C::MaxSize),
      Property("EnhCode1", &TI_LongInt, &C::EnhCode1),
      Property("EnhCode2", &TI_LongInt, &C::EnhCode2),
      Property("EnhCode3", &TI_LongInt, &C::EnhCode3),
      Field("SystemName", &TI_AnsiString, &C::SystemName),
      Field("AutoTLS", &TI_Boolean, &C::AutoTLS),
      Field("FullSSL", &TI_Boolean, &C::FullSSL),
      Property("Sock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Sock),
  });
}

namespace {

// The bytes MailData sends: each line and its CR LF.
int messageSize(TStrings* Lines) {
  int size = 0;
  for (int i = 0; i < Lines->Count(); ++i) size += int(Lines->Get(i).size()) + 2;
  return size;
}

}  // namespace

TSMTPSend::TSMTPSend()
    : sock_(std::make_unique<TTCPBlockSocket>()),
      fullResult_(std::make_unique<TStringList>()),
      esmtpCap_(std::make_unique<TStringList>()) {
  TargetPort = "25";
  char host[256] = "localhost";
  gethostname(host, sizeof host - 1);
  SystemName = host;
}

TSMTPSend::~TSMTPSend() = default;

int TSMTPSend::readResult() {
  fullResult_->Clear();
  resultCode_ = 0;
  resultString_.clear();
  // The whole reply within the bounds of a reply.
  TChannelExchange exchange(*sock_, Timeout, kMaxReplyLine, kMaxReplyBytes);
  while (true) {
    const std::string line = sock_->RecvString(Timeout);
    if (sock_->LastError() != 0 || !exchange.Keep(std::int64_t(line.size()) + 2)) {
      // A reply cut short (by a bound, the time-out or the peer) is no
      // answer, whatever its lines said; the rest of it would be read as the
      // next reply, so the connection ends here.
      sock_->CloseSocket();
      enhCode1_ = enhCode2_ = enhCode3_ = 0;
      return resultCode_ = 0;
    }
    fullResult_->Add(line);
    resultString_ = line;
    // "250-..." continues the reply; "250 ..." (or a bare code) ends it.
    if (line.size() < 4 || line[3] != '-') break;
  }
  if (resultString_.size() >= 3) resultCode_ = std::atoi(resultString_.substr(0, 3).c_str());
  decodeEnhancedCode();
  return resultCode_;
}

void TSMTPSend::decodeEnhancedCode() {
  enhCode1_ = enhCode2_ = enhCode3_ = 0;
  if (resultString_.size() < 9) return;
  int a = 0, b = 0, c = 0;
  if (std::sscanf(resultString_.c_str() + 4, "%d.%d.%d", &a, &b, &c) == 3 && a >= 2 && a <= 5) {
    enhCode1_ = a;
    enhCode2_ = b;
    enhCode3_ = c;
  }
}

int TSMTPSend::command(const std::string& Line) {
  sock_->SendString(Line + "\r\n");
  if (sock_->LastError() != 0) return resultCode_ = 0;
  return readResult();
}

bool TSMTPSend::ehlo() {
  esmtpCap_->Clear();
  esmtp_ = true;
  if (command("EHLO " + SystemName) == 250) {
    for (int i = 1; i < fullResult_->Count(); ++i) esmtpCap_->Add(fullResult_->Get(i).substr(4));
    const std::string size = FindCap("SIZE");
    maxSize_ = size.size() > 5 ? std::atoi(size.c_str() + 5) : 0;
    esmtpSize_ = !size.empty();
    return true;
  }
  esmtp_ = false;
  return command("HELO " + SystemName) == 250;
}

bool TSMTPSend::auth() {
  const std::string methods = " " + UpperText(FindCap("AUTH")) + " ";
  if (methods.find(" PLAIN ") != std::string::npos)
    return command("AUTH PLAIN " + EncodeBase64(std::string(1, '\0') + UserName + '\0' + Password)) == 235;
  if (methods.find(" LOGIN ") == std::string::npos) return false;
  return command("AUTH LOGIN") == 334 && command(EncodeBase64(UserName)) == 334 &&
         command(EncodeBase64(Password)) == 235;
}

bool TSMTPSend::Login() {
  authDone_ = false;
  tls_ = false;
  if (!connectTarget(sock_.get(), FullSSL)) return false;
  tls_ = FullSSL;
  if (readResult() != 220 || !ehlo()) return false;
  if (AutoTLS && !tls_ && !FindCap("STARTTLS").empty() && !StartTLS()) return false;
  if (!UserName.empty()) {
    if (!esmtp_ || !auth()) return false;
    authDone_ = true;
  }
  return true;
}

bool TSMTPSend::StartTLS() {
  if (command("STARTTLS") != 220) return false;
  sock_->LineBuffer.clear();
  sock_->SSLDoConnect();
  if (sock_->LastError() != 0) return false;
  tls_ = true;
  return ehlo();
}

bool TSMTPSend::Logout() {
  const bool done = command("QUIT") == 221;
  sock_->CloseSocket();
  return done;
}

bool TSMTPSend::Reset() { return command("RSET") / 100 == 2; }
bool TSMTPSend::NoOp() { return command("NOOP") / 100 == 2; }

bool TSMTPSend::MailFrom(const std::string& Value, int Size) {
  if (HasLineBreak(Value)) return false;
  std::string line = "MAIL FROM:<" + Value + ">";
  if (Size > 0 && esmtpSize_) line += " SIZE=" + std::to_string(Size);
  return command(line) == 250;
}

bool TSMTPSend::MailTo(const std::string& Value) {
  if (HasLineBreak(Value)) return false;
  return command("RCPT TO:<" + Value + ">") / 100 == 2;
}

bool TSMTPSend::MailData(TStrings* Value) {
  if (command("DATA") != 354) return false;
  std::string data;
  for (int i = 0; i < Value->Count(); ++i) {
    const std::string line = Value->Get(i);
    if (!line.empty() && line[0] == '.') data += '.';
    data += line + "\r\n";
    if (data.size() > 65536) {
      sock_->SendString(data);
      data.clear();
      if (sock_->LastError() != 0) return false;
    }
  }
  return command(data + ".") == 250;
}

bool TSMTPSend::Etrn(const std::string& Value) {
  if (HasLineBreak(Value)) return false;
  const int code = command("ETRN " + Value);
  return code >= 250 && code <= 259;
}

bool TSMTPSend::Verify(const std::string& Value) {
  if (HasLineBreak(Value)) return false;
  return command("VRFY " + Value) / 100 == 2;
}

std::string TSMTPSend::FindCap(const std::string& Value) { return FindCapability(esmtpCap_.get(), Value); }

std::string TSMTPSend::EnhCodeString() {
  static const char* const kClasses[] = {"", "", "Success", "", "Persistent Transient Failure", "Permanent Failure"};
  static const char* const kSubjects[] = {"Other or Undefined Status",
                                          "Addressing Status",
                                          "Mailbox Status",
                                          "Mail System Status",
                                          "Network and Routing Status",
                                          "Mail Delivery Protocol Status",
                                          "Message Content or Message Media Status",
                                          "Security or Policy Status"};
  if (enhCode1_ < 2 || enhCode1_ > 5 || enhCode2_ < 0 || enhCode2_ > 7) return "";
  return std::string(kClasses[enhCode1_]) + "-" + kSubjects[enhCode2_];
}

namespace {

bool sendThrough(TSMTPSend& Smtp, const std::string& MailFrom, const std::string& MailTo, TStrings* MailData) {
  if (!Smtp.MailFrom(GetEmailAddr(MailFrom), messageSize(MailData))) return false;
  bool result = false;
  std::string recipients = MailTo;
  do {
    const std::string address = GetEmailAddr(FetchRecipient(recipients));
    if (!address.empty()) result = Smtp.MailTo(address);
  } while (result && !recipients.empty());
  return result && Smtp.MailData(MailData);
}

bool sendRaw(const std::string& MailFrom, const std::string& MailTo, const std::string& SMTPHost, TStrings* MailData,
             const std::string& Username, const std::string& Password, bool WithTLS) {
  if (HasLineBreak(MailFrom) || HasLineBreak(MailTo)) return false;
  TSMTPSend smtp;
  smtp.AutoTLS = WithTLS;
  smtp.FullSSL = WithTLS;
  SplitHostPort(SMTPHost, smtp.TargetHost, smtp.TargetPort);
  smtp.UserName = Username;
  smtp.Password = Password;
  if (!smtp.Login()) return false;
  const bool result = sendThrough(smtp, MailFrom, MailTo, MailData);
  smtp.Logout();
  return result;
}

// The message with the standard header lines in front.
bool sendWithHeaders(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
                     const std::string& SMTPHost, TStrings* MailData, const std::string& Username,
                     const std::string& Password, bool WithTLS) {
  if (HasLineBreak(MailFrom) || HasLineBreak(MailTo) || HasLineBreak(Subject)) return false;
  TStringList message;
  message.Add("From: " + MailFrom);
  message.Add("To: " + MailTo);
  message.Add("Date: " + Rfc822DateTime());
  message.Add("Subject: " + Subject);
  message.Add("X-mailer: Velko Pascal mail client");
  message.Add("");
  message.AddStrings(MailData);
  return sendRaw(MailFrom, MailTo, SMTPHost, &message, Username, Password, WithTLS);
}

}  // namespace

bool SendToRaw(const std::string& MailFrom, const std::string& MailTo, const std::string& SMTPHost, TStrings* MailData,
               const std::string& Username, const std::string& Password) {
  return sendRaw(MailFrom, MailTo, SMTPHost, MailData, Username, Password, false);
}

bool SendToEx(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
              const std::string& SMTPHost, TStrings* MailData, const std::string& Username,
              const std::string& Password) {
  return sendWithHeaders(MailFrom, MailTo, Subject, SMTPHost, MailData, Username, Password, false);
}

bool SendTo(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
            const std::string& SMTPHost, TStrings* MailData) {
  return SendToEx(MailFrom, MailTo, Subject, SMTPHost, MailData, "", "");
}

bool SendToRawSSL(const std::string& MailFrom, const std::string& MailTo, const std::string& SMTPHost,
                  TStrings* MailData, const std::string& Username, const std::string& Password) {
  return sendRaw(MailFrom, MailTo, SMTPHost, MailData, Username, Password, true);
}

bool SendToExSSL(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
                 const std::string& SMTPHost, TStrings* MailData, const std::string& Username,
                 const std::string& Password) {
  return sendWithHeaders(MailFrom, MailTo, Subject, SMTPHost, MailData, Username, Password, true);
}

bool SendMail(const std::string& MailFrom, const std::string& MailTo, TStrings* MailData, TSMTPSend* ASMTPSend) {
  if (HasLineBreak(MailTo)) return false;
  return sendThrough(*ASMTPSend, MailFrom, MailTo, MailData);
}
