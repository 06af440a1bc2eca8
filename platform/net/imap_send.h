// TIMAPSend: the IMAP4rev1 client (tagged commands, literals in replies and
// uploads, STARTTLS and implicit TLS, folders, messages by number or UID,
// flags, search, append).
#pragma once

#include <memory>
#include <string>

#include "platform/net/syna_client.h"

class TStrings;
class TStringList;

class TIMAPSend : public TSynaClient {
  VELKO_CLASS_DECLARE(TIMAPSend)
 public:
  TIMAPSend();
  ~TIMAPSend() override;

  // Sends Value with a new tag and reads to the tagged reply; answers its
  // status word ("OK", "NO", "BAD", or "" when the connection failed).
  std::string IMAPcommand(const std::string& Value);
  // The same with Data sent as a literal after Value.
  std::string IMAPuploadCommand(std::string Value, TStrings* Data);
  bool Capability();
  bool Login();
  bool Logout();
  bool NoOp();
  bool List(const std::string& FromFolder, TStrings* FolderList);
  bool ListSearch(const std::string& FromFolder, const std::string& Search, TStrings* FolderList);
  bool ListSubscribed(const std::string& FromFolder, TStrings* FolderList);
  bool ListSearchSubscribed(const std::string& FromFolder, const std::string& Search, TStrings* FolderList);
  bool CreateFolder(const std::string& FolderName);
  bool DeleteFolder(const std::string& FolderName);
  bool RenameFolder(const std::string& FolderName, const std::string& NewFolderName);
  bool SubscribeFolder(const std::string& FolderName);
  bool UnsubscribeFolder(const std::string& FolderName);
  bool SelectFolder(const std::string& FolderName);
  bool SelectROFolder(const std::string& FolderName);
  bool CloseFolder();
  // The STATUS item Value of the folder, or -1.
  int StatusFolder(const std::string& FolderName, const std::string& Value);
  bool ExpungeFolder();
  bool CheckFolder();
  bool AppendMess(const std::string& ToFolder, TStrings* Mess);
  bool DeleteMess(int MessID);
  bool FetchMess(int MessID, TStrings* Mess);
  bool FetchHeader(int MessID, TStrings* Headers);
  int MessageSize(int MessID);
  bool CopyMess(int MessID, const std::string& ToFolder);
  bool SearchMess(const std::string& Criteria, TStrings* FoundMess);
  bool SetFlagsMess(int MessID, const std::string& Flags);
  bool GetFlagsMess(int MessID, std::string& Flags);
  bool AddFlagsMess(int MessID, const std::string& Flags);
  bool DelFlagsMess(int MessID, const std::string& Flags);
  bool StartTLS();
  bool GetUID(int MessID, int& UID);
  std::string FindCap(const std::string& Value);

  TTCPBlockSocket* Sock() const { return sock_.get(); }
  std::string ResultString() const { return resultString_; }
  TStringList* FullResult() const { return fullResult_.get(); }
  TStringList* IMAPcap() const { return imapCap_.get(); }
  bool AuthDone() const { return authDone_; }
  std::string SelectedFolder() const { return selectedFolder_; }
  int SelectedCount() const { return selectedCount_; }
  int SelectedRecent() const { return selectedRecent_; }
  int SelectedUIDvalidity() const { return selectedUIDvalidity_; }

  // Message numbers are UIDs.
  bool UID = false;
  bool AutoTLS = false;
  bool FullSSL = false;

 private:
  bool ok(const std::string& Command) { return IMAPcommand(Command) == "OK"; }
  std::string readResult();
  bool listFolders(const std::string& Command, TStrings* FolderList);
  bool select(const std::string& Command, const std::string& FolderName);
  std::string messageCommand(const std::string& Command, int MessID, const std::string& Rest);
  // The parenthesized item Name of the FETCH reply ("FLAGS (\Seen)" gives "\Seen").
  std::string fetchItem(const std::string& Name);

  std::unique_ptr<TTCPBlockSocket> sock_;
  std::unique_ptr<TStringList> fullResult_;
  std::unique_ptr<TStringList> imapCap_;
  std::string resultString_;
  std::string tag_;
  int tagCount_ = 0;
  // Where the first literal of the last reply lies in the full result (lines
  // [literalFirst_, literalEnd_)); -1 when the reply held none.
  int literalFirst_ = -1, literalEnd_ = -1;
  bool authDone_ = false;
  std::string selectedFolder_;
  int selectedCount_ = 0, selectedRecent_ = 0, selectedUIDvalidity_ = 0;
};
