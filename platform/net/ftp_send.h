// TFTPSend: the FTP client (login with the anonymous default, explicit TLS by
// AUTH TLS and implicit TLS, protected data connections, passive (EPSV, PASV)
// and active (EPRT, PORT) data connections, listings into a TFTPList, resumed
// transfers, transfers to and from a file or the data stream), and the
// one-call FtpGetFile and FtpPutFile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/ftp_list.h"
#include "platform/net/syna_client.h"

class TStream;
class TFileStream;
class TStringList;
class TMemoryStream;

class TFTPSend : public TSynaClient {
  VELKO_CLASS_DECLARE(TFTPSend)
 public:
  TFTPSend();
  ~TFTPSend() override;

  // Reads one reply (all lines of a multi-line one) into FullResult; answers
  // its code, 0 when none came.
  int ReadResult();
  // The address of a PASV reply ("(h1,h2,h3,h4,p1,p2)") into DataIP and DataPort.
  void ParseRemote(const std::string& Value);
  // The port of an EPSV reply ("(|||port|)"); DataIP is the server's address.
  void ParseRemoteEPSV(const std::string& Value);
  // Sends one command line and reads the reply. A CR or LF in Value sends
  // nothing and answers 0.
  int FTPCommand(const std::string& Value);
  bool Login();
  bool Logout();
  // ABOR, and the data connection closed.
  void Abort();
  // The Telnet interrupt and sync in front of ABOR, for servers busy sending.
  void TelnetAbort();
  // LIST (NLST with NameList) of Directory (or the current one) into FtpList:
  // its Lines, and for LIST the parsed entries.
  bool List(const std::string& Directory, bool NameList);
  // Into DirectFileName (DirectFile) or DataStream; Restore continues what is
  // already there when the server can resume.
  bool RetrieveFile(const std::string& FileName, bool Restore);
  // From DirectFileName or DataStream; Restore sends only what the server's
  // copy lacks.
  bool StoreFile(const std::string& FileName, bool Restore);
  // STOU: the server names the file (its reply tells the name).
  bool StoreUniqueFile();
  bool AppendFile(const std::string& FileName);
  bool RenameFile(const std::string& OldName, const std::string& NewName);
  bool DeleteFile(const std::string& FileName);
  // SIZE; -1 when the server does not tell.
  std::int64_t FileSize(const std::string& FileName);
  bool NoOp();
  bool ChangeWorkingDir(const std::string& Directory);
  bool ChangeToParentDir();
  bool ChangeToRootDir();
  bool DeleteDir(const std::string& Directory);
  bool CreateDir(const std::string& Directory);
  std::string GetCurrentDir();
  // The data side of a transfer command already sent: the preliminary reply,
  // the data connection (accepted in active mode, TLS when protected), the
  // bytes, and the final reply.
  bool DataRead(TStream* DestStream);
  bool DataWrite(TStream* SourceStream);

  TTCPBlockSocket* Sock() const { return sock_.get(); }
  TTCPBlockSocket* DSock() const { return dsock_.get(); }
  TMemoryStream* DataStream() const { return dataStream_.get(); }
  TFTPList* FtpList() const { return ftpList_.get(); }
  TStringList* FullResult() const { return fullResult_.get(); }
  int ResultCode() const { return resultCode_; }
  std::string ResultString() const { return resultString_; }
  std::string DataIP() const { return dataIP_; }
  std::string DataPort() const { return dataPort_; }
  bool CanResume() const { return canResume_; }

  std::string Account;
  bool DirectFile = false;
  std::string DirectFileName;
  bool PassiveMode = true;
  // Active mode: the data connection comes from the local port 20.
  bool ForceDefaultPort = false;
  // PORT and PASV in place of EPRT and EPSV over IPv4.
  bool ForceOldPort = false;
  bool BinaryMode = true;
  bool AutoTLS = false;
  bool FullSSL = false;
  bool IsTLS = false;
  bool IsDataTLS = false;
  // With TLS on the control connection, protect the data connections too.
  bool TLSonData = true;
  // The most bytes a listing or a retrieval into memory (DataStream, or a
  // stream that is not a file) keeps; more fails the transfer. Raise it for
  // larger data, or retrieve into a file, which has no such bound.
  std::int64_t MaxDataSize = std::int64_t(256) << 20;
  TFTPStatus OnStatus;

 private:
  bool authenticate();
  // Sends one command line, reporting it to OnStatus.
  bool sendCommand(const std::string& Line);
  bool transferType(bool Binary);
  // Opens the data connection for the next command (passive) or listens
  // for it (active) and tells the server where.
  bool dataSocket();
  bool passiveSocket();
  // The transfer type set, the data connection ready and, when RestoreAt is
  // not 0, the server told where to restart.
  bool prepareTransfer(std::int64_t RestoreAt);
  bool activeSocket();
  // The data connection ready for bytes: accepted (active) and in TLS when
  // the data is protected.
  bool acceptDataSocket();
  // The preliminary reply and the data connection ready; false (connection
  // closed) when either fails.
  bool startData();
  // Receives into the stream Target gives once the server has started the
  // transfer, so a refused one touches no file; InMemory: within MaxDataSize.
  bool receive(const std::function<TStream*()>& Target, bool InMemory);
  // Closes the data connection after the last byte of an upload.
  void finishUpload();
  // DirectFileName opened into File, or DataStream.
  TStream* uploadSource(std::unique_ptr<TFileStream>& File);
  bool transfer(const std::string& Command, TStream* Stream, bool Upload);

  std::unique_ptr<TTCPBlockSocket> sock_;
  std::unique_ptr<TTCPBlockSocket> dsock_;
  std::unique_ptr<TMemoryStream> dataStream_;
  std::unique_ptr<TFTPList> ftpList_;
  std::unique_ptr<TStringList> fullResult_;
  int resultCode_ = 0;
  std::string resultString_;
  std::string dataIP_;
  std::string dataPort_;
  bool canResume_ = false;
};

bool FtpGetFile(const std::string& IP, const std::string& Port, const std::string& FileName,
                const std::string& LocalFile, const std::string& User, const std::string& Pass);
bool FtpPutFile(const std::string& IP, const std::string& Port, const std::string& FileName,
                const std::string& LocalFile, const std::string& User, const std::string& Pass);
