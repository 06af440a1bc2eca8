// TSMTPSend: the SMTP client (ESMTP capabilities, AUTH PLAIN and LOGIN,
// STARTTLS and implicit TLS, the SIZE hint, dot-stuffing, enhanced status
// codes), and the one-call send routines scripts use.
#pragma once

#include <memory>
#include <string>

#include "platform/net/syna_client.h"

class TStrings;
class TStringList;

class TSMTPSend : public TSynaClient {
  VELKO_CLASS_DECLARE(TSMTPSend)
 public:
  TSMTPSend();
  ~TSMTPSend() override;

  // Connects, greets (EHLO, else HELO), switches to TLS when AutoTLS and the
  // server offers it, and logs in when UserName is set.
  bool Login();
  bool Logout();
  bool Reset();
  bool NoOp();
  // Envelope sender; Size > 0 is sent as the SIZE hint when the server takes one.
  // A CR or LF in Value fails without sending anything.
  bool MailFrom(const std::string& Value, int Size);
  bool MailTo(const std::string& Value);
  // The message lines, dot-stuffed, then the final ".".
  bool MailData(TStrings* Value);
  bool Etrn(const std::string& Value);
  bool Verify(const std::string& Value);
  bool StartTLS();
  // A text describing the last enhanced status code.
  std::string EnhCodeString();
  // The capability line beginning with Value (any case), or "".
  std::string FindCap(const std::string& Value);

  TTCPBlockSocket* Sock() const { return sock_.get(); }
  int ResultCode() const { return resultCode_; }
  std::string ResultString() const { return resultString_; }
  TStringList* FullResult() const { return fullResult_.get(); }
  TStringList* ESMTPcap() const { return esmtpCap_.get(); }
  bool ESMTP() const { return esmtp_; }
  bool AuthDone() const { return authDone_; }
  bool TLS() const { return tls_; }
  int EnhCode1() const { return enhCode1_; }
  int EnhCode2() const { return enhCode2_; }
  int EnhCode3() const { return enhCode3_; }
  bool ESMTPSize() const { return esmtpSize_; }
  int MaxSize() const { return maxSize_; }

  std::string SystemName;
  bool AutoTLS = false;
  bool FullSSL = false;

 private:
  int readResult();
  int command(const std::string& Line);
  bool ehlo();
  bool auth();
  void decodeEnhancedCode();

  std::unique_ptr<TTCPBlockSocket> sock_;
  std::unique_ptr<TStringList> fullResult_;
  std::unique_ptr<TStringList> esmtpCap_;
  int resultCode_ = 0;
  std::string resultString_;
  bool esmtp_ = true;
  bool authDone_ = false;
  bool tls_ = false;
  int enhCode1_ = 0, enhCode2_ = 0, enhCode3_ = 0;
  bool esmtpSize_ = false;
  int maxSize_ = 0;
};

bool SendToRaw(const std::string& MailFrom, const std::string& MailTo, const std::string& SMTPHost, TStrings* MailData,
               const std::string& Username, const std::string& Password);
bool SendToEx(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
              const std::string& SMTPHost, TStrings* MailData, const std::string& Username,
              const std::string& Password);
bool SendTo(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
            const std::string& SMTPHost, TStrings* MailData);
// As SendToRaw and SendToEx, with implicit TLS and STARTTLS both on.
bool SendToRawSSL(const std::string& MailFrom, const std::string& MailTo, const std::string& SMTPHost,
                  TStrings* MailData, const std::string& Username, const std::string& Password);
bool SendToExSSL(const std::string& MailFrom, const std::string& MailTo, const std::string& Subject,
                 const std::string& SMTPHost, TStrings* MailData, const std::string& Username,
                 const std::string& Password);
// Sends through a client the caller has logged in; no login or logout.
bool SendMail(const std::string& MailFrom, const std::string& MailTo, TStrings* MailData, TSMTPSend* ASMTPSend);
