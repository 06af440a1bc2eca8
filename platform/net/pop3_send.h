// TPOP3Send: the POP3 client (USER/PASS or APOP login, STLS and implicit
// TLS, capabilities, listing, retrieving, deleting, TOP and UIDL).
#pragma once

#include <memory>
#include <string>

#include "platform/net/syna_client.h"

class TStream;
class TStringList;

class TPOP3Send : public TSynaClient {
  VELKO_CLASS_DECLARE(TPOP3Send)
 public:
  TPOP3Send();
  ~TPOP3Send() override;

  // Sends Command (when not empty) and reads the reply; MultiLine reads the
  // lines up to "." into FullResult. True on "+OK".
  bool CustomCommand(const std::string& Command, bool MultiLine);
  bool Capability();
  bool Login();
  bool Logout();
  bool Reset();
  bool NoOp();
  // Fills StatCount and StatSize.
  bool Stat();
  // One message's size (Value > 0) in ListSize, or the whole list in FullResult.
  bool List(int Value);
  // The message's lines in FullResult.
  bool Retr(int Value);
  // The message's bytes, with CR LF line ends, into Stream.
  bool RetrStream(int Value, TStream* Stream);
  bool Dele(int Value);
  bool Top(int Value, int Maxlines);
  bool Uidl(int Value);
  bool StartTLS();
  std::string FindCap(const std::string& Value);

  TTCPBlockSocket* Sock() const { return sock_.get(); }
  int ResultCode() const { return resultCode_; }
  std::string ResultString() const { return resultString_; }
  TStringList* FullResult() const { return fullResult_.get(); }
  int StatCount() const { return statCount_; }
  int StatSize() const { return statSize_; }
  int ListSize() const { return listSize_; }
  std::string TimeStamp() const { return timeStamp_; }

  TPOP3AuthType AuthType = POP3AuthAll;
  bool AutoTLS = false;
  bool FullSSL = false;

 private:
  bool readResult(bool MultiLine);
  bool command(const std::string& Line, bool MultiLine);
  bool authenticate();

  std::unique_ptr<TTCPBlockSocket> sock_;
  std::unique_ptr<TStringList> fullResult_;
  std::unique_ptr<TStringList> capabilities_;
  int resultCode_ = 0;
  std::string resultString_;
  int statCount_ = 0;
  int statSize_ = 0;
  int listSize_ = 0;
  std::string timeStamp_;
};
