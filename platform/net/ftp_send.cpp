/*
 * Runs an FTP session over two sockets: commands and replies travel on sock_, listings and file
 * bytes on dsock_. Login comes first, because it opens the control connection and sets canResume_
 * and IsDataTLS, which later transfers read. A file transfer goes through prepareTransfer (type,
 * data connection, optional REST), the transfer command, startData for the 1xx reply, the bytes,
 * and a final ReadResult. ReadResult overwrites the result code, text and line list, so a caller
 * takes what it needs before the next command. A reply left unread would be taken for the answer
 * to the next command, which is why failing paths read it too.
 */
#include "platform/net/ftp_send.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/net/custom_ssl.h"
#include "platform/net/net_text.h"

VELKO_CLASS_DEFINE(TFTPSend, TSynaClient, [] { return static_cast<TObject*>(new TFTPSend); })

using namespace Published;

VELKO_PUBLISH(TFTPSend) {
  using C = TFTPSend;
  // Property entries point at getter methods and Field entries at public data members, so a member
  // changed from one kind to the other needs its entry changed as well.
  P.List({
      Property("ResultCode", &TI_LongInt, &C::ResultCode),
      Property("ResultString", &TI_AnsiString, &C::ResultString),
      Property("FullResult", ClassTypeInfo(TStringList::StaticClass()), &C::FullResult),
      Field("Account", &TI_AnsiString, &C::Account),
      Property("Sock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Sock),
      Property("DSock", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::DSock),
      Property("DataStream", ClassTypeInfo(TMemoryStream::StaticClass()), &C::DataStream),
      Property("DataIP", &TI_AnsiString, &C::DataIP),
      Property("DataPort", &TI_AnsiString, &C::DataPort),
      Field("DirectFile", &TI_Boolean, &C::DirectFile),
      Field("DirectFileName", &TI_AnsiString, &C::DirectFileName),
      Property("CanResume", &TI_Boolean, &C::CanResume),
      Field("PassiveMode", &TI_Boolean, &C::PassiveMode),
      Field("ForceDefaultPort", &TI_Boolean, &C::ForceDefaultPort),
      Field("ForceOldPort", &TI_Boolean, &C::ForceOldPort),
      Property("FtpList", ClassTypeInfo(TFTPList::StaticClass()), &C::FtpList),
      Field("BinaryMode", &TI_Boolean, &C::BinaryMode),
      Field("AutoTLS", &TI_Boolean, &C::AutoTLS),
      Field("FullSSL", &TI_Boolean, &C::FullSSL),
      Field("IsTLS", &TI_Boolean, &C::IsTLS),
      Field("IsDataTLS", &TI_Boolean, &C::IsDataTLS),
      Field("TLSonData", &TI_Boolean, &C::TLSonData),
      Field("MaxDataSize", &TI_Int64, &C::MaxDataSize),
      Event("OnStatus", &C::OnStatus),
  });
}

namespace {

// 65536 bytes, the most DataWrite reads from its source and sends at a time.
constexpr int kPiece = 1 << 16;

// The first digit of a reply code gives its class: 226 / 100 is 2, done; 150 / 100 is 1, started
// with another reply to follow. The 0 of a failed exchange is in neither class.
bool positive(int Code) { return Code / 100 == 2; }
bool preliminary(int Code) { return Code / 100 == 1; }

// The numbers of "(h1,h2,h3,h4,p1,p2)", wherever the server put them.
bool sixNumbers(const std::string& Value, int (&Numbers)[6]) {
  // The search starts at index 4 to pass over the reply code and the blank after it; otherwise the
  // 227 would be read as the first number.
  std::size_t at = Value.find_first_of("0123456789", 4);
  for (int i = 0; i < 6; ++i) {
    if (at == std::string::npos || at >= Value.size() || !std::isdigit(static_cast<unsigned char>(Value[at])))
      return false;
    const auto end = std::min(Value.find_first_not_of("0123456789", at), Value.size());
    // Each is a byte; a larger number names no address.
    std::uint64_t number = 0;
    if (ReadPeerNumber(std::string_view(Value).substr(at, end - at), 10, 255, number) != TPeerNumber::Ok) return false;
    Numbers[i] = int(number);
    at = end;
    // A value that ends right after a number is marked with npos, so the comma test fails for the
    // first five numbers, while the sixth may end the text.
    if (at == Value.size()) at = std::string::npos;
    if (i < 5) {
      if (at == std::string::npos || Value[at] != ',') return false;
      ++at;
    }
  }
  return true;
}

}  // namespace

TFTPSend::TFTPSend()
    : sock_(std::make_unique<TTCPBlockSocket>()),
      dsock_(std::make_unique<TTCPBlockSocket>()),
      dataStream_(std::make_unique<TMemoryStream>()),
      ftpList_(std::make_unique<TFTPList>()),
      fullResult_(std::make_unique<TStringList>()) {
  // Defaults for a plain anonymous login; Login needs TargetHost from the caller. The password is
  // built in the body because it asks sock_ for the local name.
  TargetPort = "21";
  UserName = "anonymous";
  Password = "anonymous@" + sock_->LocalName();
}

// Defined here, where the stream and string list types are complete; the header only declares
// them, and unique_ptr needs the full type to delete its object.
TFTPSend::~TFTPSend() = default;

// Resets the previous result first, so a failed read leaves code 0 and an empty text. FullResult
// then still holds the lines that did arrive.
int TFTPSend::ReadResult() {
  fullResult_->Clear();
  resultCode_ = 0;
  resultString_.clear();
  std::string code;
  // The whole reply within the bounds of a reply.
  TChannelExchange exchange(*sock_, Timeout, kMaxReplyLine, kMaxReplyBytes);
  while (true) {
    const std::string line = sock_->RecvString(Timeout);
    // The 2 added to the length counts the CR LF that ends the line on the wire.
    if (sock_->LastError() != 0 || !exchange.Keep(std::int64_t(line.size()) + 2)) return resultCode_ = 0;
    fullResult_->Add(line);
    OnStatus(this, true, line);
    // "nnn-" opens a multi-line reply, which the line "nnn " ends.
    if (code.empty()) {
      // A line shorter than three characters leaves code empty; the next test then ends the reply,
      // and atoi turns the empty text into 0.
      if (line.size() >= 3) code = line.substr(0, 3);
      // "220 Ready" is complete in one line. "220-Welcome" goes on until a line that starts with
      // "220 "; lines between may begin with anything, even another code.
      if (line.size() < 4 || line[3] != '-') break;
    } else if (line.size() >= 4 && line.compare(0, 3, code) == 0 && line[3] == ' ') {
      break;
    }
  }
  // The text kept is the last line, code included, so the parsers of PASV, EPSV, SIZE and PWD
  // replies work on the closing line of a multi-line reply.
  resultString_ = fullResult_->Get(fullResult_->Count() - 1);
  resultCode_ = std::atoi(code.c_str());
  return resultCode_;
}

bool TFTPSend::sendCommand(const std::string& Line) {
  // A line break inside an argument, such as a file name, would end the command early and make the
  // server run the rest as a second command.
  if (HasLineBreak(Line)) return false;
  // OnStatus gets "PASS ****" or "ACCT ****" in place of the secret; the socket gets the full
  // line.
  const bool secret = Line.rfind("PASS ", 0) == 0 || Line.rfind("ACCT ", 0) == 0;
  OnStatus(this, false, secret ? Line.substr(0, 5) + "****" : Line);
  sock_->SendString(Line + "\r\n");
  return sock_->LastError() == 0;
}

int TFTPSend::FTPCommand(const std::string& Value) {
  if (!sendCommand(Value)) return resultCode_ = 0;
  return ReadResult();
}

void TFTPSend::ParseRemote(const std::string& Value) {
  int n[6];
  if (!sixNumbers(Value, n)) return;
  dataIP_ =
      std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." + std::to_string(n[3]);
  dataPort_ = std::to_string(n[4] * 256 + n[5]);
}

void TFTPSend::ParseRemoteEPSV(const std::string& Value) {
  // "(|||port|)": the delimiter is whatever character follows "(".
  const auto open = Value.find('(');
  if (open == std::string::npos || open + 1 >= Value.size()) return;
  const char delimiter = Value[open + 1];
  // In "(|||5001|)" this skips the three delimiters to the 5, and the next delimiter ends the
  // port. The reply carries no address, so DataIP comes from the control connection.
  const auto portAt = Value.find_first_not_of(delimiter, open + 1);
  if (portAt == std::string::npos) return;
  const auto portEnd = Value.find(delimiter, portAt);
  if (portEnd == std::string::npos) return;
  dataIP_ = sock_->GetRemoteSinIP();
  dataPort_ = Value.substr(portAt, portEnd - portAt);
}

// The server decides how far this goes: 230 after USER needs no password, 331 asks for PASS, and
// 332, after USER or PASS, asks for ACCT. 202 also counts as success, for a server that has no use
// for ACCT.
bool TFTPSend::authenticate() {
  int code = FTPCommand("USER " + UserName);
  if (code == 331) code = FTPCommand("PASS " + Password);
  if (code == 332) code = FTPCommand("ACCT " + Account);
  return code == 230 || code == 202;
}

bool TFTPSend::transferType(bool Binary) { return positive(FTPCommand(Binary ? "TYPE I" : "TYPE A")); }

bool TFTPSend::Login() {
  // With FullSSL the connection is in TLS from its start, so IsTLS is already true and the AUTH
  // TLS step is skipped. The flags of an earlier session are reset here too.
  IsTLS = FullSSL;
  IsDataTLS = false;
  canResume_ = false;
  dsock_->CloseSocket();
  if (!connectTarget(sock_.get(), FullSSL)) return false;
  int code;
  // 120 announces a delay, with the real greeting to follow, so reading goes on. A failed read
  // gives 0, which ends the loop and fails the login.
  do code = ReadResult();
  while (code == 120);
  if (code != 220) return false;
  if (AutoTLS && !IsTLS) {
    // This comes before authenticate, so that the user name and password travel encrypted. A
    // server that refuses ends the login instead of going on in clear text.
    if (FTPCommand("AUTH TLS") != 234) return false;
    // Bytes that arrived before the handshake came in clear text; left in the buffer, they would
    // be read as replies from inside TLS.
    sock_->LineBuffer.clear();
    sock_->SSLDoConnect();
    if (sock_->LastError() != 0) return false;
    IsTLS = true;
  }
  if (IsTLS && TLSonData) {
    // The protocol wants PBSZ before PROT; 0 is the buffer size for TLS. acceptDataSocket later
    // reads IsDataTLS to choose whether to start a handshake.
    FTPCommand("PBSZ 0");
    IsDataTLS = FTPCommand("PROT P") == 200;
  }
  if (!authenticate()) return false;
  transferType(BinaryMode);
  FTPCommand("STRU F");
  // A trial restart shows whether the server can resume: 350 means yes. REST 0 then takes the
  // marker back, so that the next transfer does not start at byte 1.
  if (FTPCommand("REST 1") == 350) {
    canResume_ = true;
    FTPCommand("REST 0");
  }
  return true;
}

bool TFTPSend::Logout() {
  const bool done = positive(FTPCommand("QUIT"));
  dsock_->CloseSocket();
  sock_->CloseSocket();
  return done;
}

void TFTPSend::Abort() {
  FTPCommand("ABOR");
  dsock_->CloseSocket();
}

void TFTPSend::TelnetAbort() {
  // IAC IP, IAC DM: the interrupt the server sees ahead of queued data.
  sock_->SendString("\xFF\xF4\xFF\xF2");
  Abort();
}

bool TFTPSend::passiveSocket() {
  const bool v6 = sock_->IP6used();
  bool known = false;
  // EPSV is tried first and PASV is the fallback. Over IPv6 there is no fallback and ForceOldPort
  // is ignored, because a PASV reply has room only for an IPv4 address.
  if (v6 || !ForceOldPort) {
    known = FTPCommand("EPSV") == 229;
    if (known) ParseRemoteEPSV(resultString_);
  }
  if (!known && !v6) {
    known = FTPCommand("PASV") == 227;
    if (known) ParseRemote(resultString_);
  }
  if (!known) return false;
  // The data connection goes to the server the control connection reached,
  // whatever address a reply names, so a server cannot point it elsewhere.
  dsock_->CloseSocket();
  dsock_->ConnectionTimeout = Timeout;
  // Port "0" lets the system pick a free local port; only the interface is fixed.
  if (IPInterface != "0.0.0.0") dsock_->Bind(IPInterface, "0");
  dsock_->Connect(sock_->GetRemoteSinIP(), dataPort_);
  return dsock_->LastError() == 0;
}

bool TFTPSend::activeSocket() {
  dsock_->CloseSocket();
  const std::string local = sock_->GetLocalSinIP();
  dsock_->Family = sock_->IP6used() ? SF_IP6 : SF_IP4;
  dsock_->Bind(local, ForceDefaultPort ? "20" : "0");
  // Listening starts before EPRT or PORT goes out, since the server may connect as soon as it
  // knows the address.
  if (dsock_->LastError() == 0) dsock_->Listen();
  if (dsock_->LastError() != 0) return false;
  // Read back from the socket, because a bind to "0" leaves the choice of port to the system.
  const int port = dsock_->GetLocalSinPort();
  dataIP_ = local;
  dataPort_ = std::to_string(port);
  const bool v6 = sock_->IP6used();
  // EPRT names the address family, 1 for IPv4 and 2 for IPv6. When it is refused over IPv4, the
  // same listening socket is offered again with PORT.
  if ((v6 || !ForceOldPort) &&
      FTPCommand("EPRT |" + std::string(v6 ? "2" : "1") + "|" + local + "|" + dataPort_ + "|") == 200)
    return true;
  if (v6) return false;
  std::string address = local;
  for (char& c : address)
    if (c == '.') c = ',';
  return FTPCommand("PORT " + address + "," + std::to_string(port / 256) + "," + std::to_string(port % 256)) == 200;
}

bool TFTPSend::dataSocket() { return PassiveMode ? passiveSocket() : activeSocket(); }

bool TFTPSend::prepareTransfer(std::int64_t RestoreAt) {
  if (!transferType(BinaryMode) || !dataSocket()) return false;
  // REST applies to the command right after it, so it comes last here, and callers send the
  // transfer command next with nothing between.
  if (RestoreAt > 0 && FTPCommand("REST " + std::to_string(RestoreAt)) != 350) {
    dsock_->CloseSocket();
    return false;
  }
  return true;
}

bool TFTPSend::acceptDataSocket() {
  if (!PassiveMode) {
    // Waiting for a connection first keeps Accept from blocking for ever when the server does not
    // connect.
    if (!dsock_->CanRead(Timeout)) return false;
    const int connection = dsock_->Accept();
    // Closes the listening socket, after which dsock_ takes over the accepted connection; one data
    // connection is served per transfer.
    dsock_->CloseSocket();
    if (connection == INVALID_SOCKET) return false;
    dsock_->SetSocket(connection);
  }
  dsock_->ConnectionTimeout = Timeout;
  if (IsDataTLS) {
    // Checked against the name the control connection was checked against.
    dsock_->SSL()->Assign(sock_->SSL());
    if (dsock_->SSL()->SNIHost.empty()) dsock_->SSL()->SNIHost = sock_->ConnectedHost();
    dsock_->SSLDoConnect();
    if (dsock_->LastError() != 0) return false;
  }
  // A server that stops reading an upload holds no send longer than a wait.
  if (Timeout > 0) dsock_->SetSendTimeout(Timeout);
  return dsock_->LastError() == 0;
}

// Call it right after the transfer command is sent. In active mode the connection is accepted only
// after the 1xx reply, so a refused command does not wait for one.
bool TFTPSend::startData() {
  if (!preliminary(ReadResult())) {
    dsock_->CloseSocket();
    return false;
  }
  if (!acceptDataSocket()) {
    dsock_->CloseSocket();
    // The server already answered 1xx and still owes a final reply; it is read here so that the
    // next command gets its own answer.
    ReadResult();
    return false;
  }
  return true;
}

bool TFTPSend::receive(const std::function<TStream*()>& Target, bool InMemory) {
  if (!startData()) return false;
  // Asked for only now, so a local file is created or opened after the server has agreed to send.
  TStream* stream = Target();
  std::string failure;
  {
    // Each wait within the time-out, the bytes at the rate an exchange asks
    // for, and what is kept in memory within MaxDataSize.
    TChannelExchange exchange(*dsock_, Timeout, 0, InMemory ? MaxDataSize : INT64_MAX);
    while (true) {
      const std::string piece = dsock_->RecvPacket(Timeout);
      if (dsock_->LastError() != 0) break;
      if (!exchange.Keep(std::int64_t(piece.size()))) break;
      stream->WriteBytes(piece);
    }
    // The server closing the data connection ends the data; a bound passed
    // leaves it unfinished, whatever the server's reply says.
    if (dsock_->LastError() == WSAENOBUFS)
      failure = "the data is longer than " + std::to_string(MaxDataSize) + " bytes";
    else if (dsock_->LastError() == WSAETIMEDOUT && exchange.TooSlow())
      failure = "the data came slower than " + std::to_string(TChannelExchange::kMinRate) + " bytes a second for " +
                std::to_string(Timeout) + " ms";
    else if (dsock_->LastError() == WSAETIMEDOUT) failure = "no data for " + std::to_string(Timeout) + " ms";
  }
  dsock_->CloseSocket();
  // Read even after a failure, to keep commands and replies in step. On a failure ResultString
  // becomes the local reason, while ResultCode stays the server's.
  const bool done = positive(ReadResult());
  if (failure.empty()) return done;
  resultString_ = failure;
  return false;
}

bool TFTPSend::DataRead(TStream* DestStream) {
  // Streams over a file handle are not bounded by MaxDataSize; other streams are treated as
  // memory.
  return receive([DestStream] { return DestStream; }, !DestStream->Is<THandleStream>());
}

bool TFTPSend::DataWrite(TStream* SourceStream) {
  if (!startData()) return false;
  std::string piece(kPiece, '\0');
  while (true) {
    const std::int64_t n = SourceStream->Read(piece.data(), kPiece);
    if (n <= 0) break;
    // Sends only the bytes read: a source of 100000 bytes, read in full pieces, goes out as 65536
    // and then 34464.
    dsock_->SendString(piece.substr(0, std::size_t(n)));
    if (dsock_->LastError() != 0) break;
  }
  // The closed data connection is what tells the server that the file is complete, so this must
  // come before the wait for its final reply.
  finishUpload();
  return positive(ReadResult());
}

// The read loop ends only through dsock_'s last error, which the server's close, the time-out or
// the byte bound sets.
void TFTPSend::finishUpload() {
  // The end of the data goes out ahead of a FIN, and what the server still
  // sends (TLS tickets, its close notification) is read to its close: closing
  // with unread bytes would reset the connection, and a reset can throw away
  // data the server has not read yet.
  if (dsock_->SSL()->SSLEnabled()) dsock_->SSL()->Shutdown();
  ::shutdown(dsock_->Socket(), SHUT_WR);
  // A server that goes on sending is not read for ever.
  TChannelExchange exchange(*dsock_, Timeout, 0, kMaxReplyBytes);
  while (dsock_->LastError() == 0) exchange.Keep(std::int64_t(dsock_->RecvPacket(Timeout).size()));
  dsock_->CloseSocket();
}

// File owns the opened stream, so the caller must keep it alive until the transfer is over; the
// data stream stays owned by this object.
TStream* TFTPSend::uploadSource(std::unique_ptr<TFileStream>& File) {
  if (!DirectFile) return dataStream_.get();
  File = std::make_unique<TFileStream>(DirectFileName, fmOpenRead | fmShareDenyWrite);
  return File.get();
}

bool TFTPSend::transfer(const std::string& Command, TStream* Stream, bool Upload) {
  // Uses sendCommand, not FTPCommand, because startData has to see the 1xx reply itself.
  if (!sendCommand(Command)) return false;
  return Upload ? DataWrite(Stream) : DataRead(Stream);
}

bool TFTPSend::List(const std::string& Directory, bool NameList) {
  // Cleared before anything can fail, so a failed call does not show the entries of an earlier
  // listing.
  dataStream_->Clear();
  ftpList_->Clear();
  if (HasLineBreak(Directory)) return false;
  std::string command = NameList ? "NLST" : "LIST";
  if (!Directory.empty()) command += " " + Directory;
  // A listing is text, so it is asked for in ASCII; the type set by BinaryMode is restored
  // afterwards.
  transferType(false);
  bool done = dataSocket() && transfer(command, dataStream_.get(), false);
  // The result told is the listing's, not that of the type set back.
  const int code = resultCode_;
  const std::string text = resultString_;
  transferType(BinaryMode);
  resultCode_ = code;
  resultString_ = text;
  if (!done) return false;
  // Receiving leaves the position at the end. It goes back to the start for loading the lines, and
  // once more below for the caller.
  dataStream_->SetPosition(0);
  ftpList_->Lines()->LoadFromStream(dataStream_.get());
  // NLST gives bare names, which have no fields to parse, so they stay in Lines only.
  if (!NameList) ftpList_->ParseLines();
  dataStream_->SetPosition(0);
  return true;
}

bool TFTPSend::RetrieveFile(const std::string& FileName, bool Restore) {
  if (FileName.empty() || HasLineBreak(FileName)) return false;
  Restore = Restore && canResume_;
  std::int64_t restoreAt = 0;
  // The restart offset is what is already held: with 1000 bytes in place, REST 1000 is sent and
  // writing goes on at offset 1000. A missing file or a server that cannot resume gives 0, a full
  // retrieval.
  if (DirectFile) {
    std::error_code error;
    const auto size = std::filesystem::file_size(DirectFileName, error);
    if (Restore && !error) restoreAt = std::int64_t(size);
  } else {
    // After this the size read on the next line is 0, so a fresh retrieval sends no REST.
    if (!Restore) dataStream_->Clear();
    restoreAt = dataStream_->GetSize();
  }
  if (!prepareTransfer(restoreAt)) return false;
  if (!sendCommand("RETR " + FileName)) return false;
  std::unique_ptr<TFileStream> file;
  const auto target = [&]() -> TStream* {
    if (!DirectFile) {
      dataStream_->Seek(0, soEnd);
      return dataStream_.get();
    }
    // fmCreate starts the file afresh; a resumed one is opened for reading and writing, so the
    // bytes before restoreAt are kept.
    file = restoreAt > 0 ? std::make_unique<TFileStream>(DirectFileName, fmOpenReadWrite)
                         : std::make_unique<TFileStream>(DirectFileName, fmCreate);
    file->Seek(restoreAt, soBeginning);
    return file.get();
  };
  const bool done = receive(target, !DirectFile);
  dataStream_->SetPosition(0);
  return done;
}

bool TFTPSend::StoreFile(const std::string& FileName, bool Restore) {
  if (FileName.empty() || HasLineBreak(FileName)) return false;
  Restore = Restore && canResume_;
  std::unique_ptr<TFileStream> file;
  TStream* source = uploadSource(file);
  std::int64_t restoreAt = 0;
  // SIZE is asked before prepareTransfer, because a command between REST and STOR would lose the
  // restart point. An unknown size, -1, becomes 0 and sends the whole file.
  if (Restore) restoreAt = std::max<std::int64_t>(FileSize(FileName), 0);
  // A server copy longer than the source cannot be its beginning, so the upload starts over. With
  // 400 of 1000 bytes there, REST 400 is sent and the last 600 bytes follow.
  if (restoreAt > source->GetSize()) restoreAt = 0;
  if (!prepareTransfer(restoreAt)) return false;
  source->Seek(restoreAt, soBeginning);
  return transfer("STOR " + FileName, source, true);
}

bool TFTPSend::StoreUniqueFile() {
  std::unique_ptr<TFileStream> file;
  TStream* source = uploadSource(file);
  if (!prepareTransfer(0)) return false;
  // The data stream may stand anywhere after earlier use, so it is put back to its start to send
  // all of it.
  source->Seek(0, soBeginning);
  return transfer("STOU", source, true);
}

bool TFTPSend::AppendFile(const std::string& FileName) {
  if (FileName.empty() || HasLineBreak(FileName)) return false;
  std::unique_ptr<TFileStream> file;
  TStream* source = uploadSource(file);
  // No restart offset: APPE itself adds the whole source to the end of the server's file.
  if (!prepareTransfer(0)) return false;
  source->Seek(0, soBeginning);
  return transfer("APPE " + FileName, source, true);
}

bool TFTPSend::RenameFile(const std::string& OldName, const std::string& NewName) {
  // RNTO is valid only right after an accepted RNFR, so it is sent only on 350.
  return FTPCommand("RNFR " + OldName) == 350 && positive(FTPCommand("RNTO " + NewName));
}

bool TFTPSend::DeleteFile(const std::string& FileName) { return FTPCommand("DELE " + FileName) == 250; }

std::int64_t TFTPSend::FileSize(const std::string& FileName) {
  if (FTPCommand("SIZE " + FileName) != 213) return -1;
  const std::string value = TrimText(resultString_.substr(4));
  char* end = nullptr;
  const std::int64_t size = std::strtoll(value.c_str(), &end, 10);
  // strtoll leaves end at the start when it finds no digits, which tells an unreadable answer (-1)
  // from the 0 of an empty file.
  return end == value.c_str() ? -1 : size;
}

bool TFTPSend::NoOp() { return positive(FTPCommand("NOOP")); }
bool TFTPSend::ChangeWorkingDir(const std::string& Directory) { return positive(FTPCommand("CWD " + Directory)); }
bool TFTPSend::ChangeToParentDir() { return positive(FTPCommand("CDUP")); }
bool TFTPSend::ChangeToRootDir() { return ChangeWorkingDir("/"); }
bool TFTPSend::DeleteDir(const std::string& Directory) { return positive(FTPCommand("RMD " + Directory)); }
bool TFTPSend::CreateDir(const std::string& Directory) { return FTPCommand("MKD " + Directory) == 257; }

std::string TFTPSend::GetCurrentDir() {
  if (FTPCommand("PWD") != 257) return "";
  // 257 "name" comment; a quote inside the name is doubled.
  const auto open = resultString_.find('"');
  if (open == std::string::npos) return "";
  std::string name;
  // 257 "/a""b" gives /a"b: a doubled quote adds one quote and skips its twin, and a single quote
  // ends the name.
  for (std::size_t i = open + 1; i < resultString_.size(); ++i) {
    if (resultString_[i] != '"') {
      name += resultString_[i];
    } else if (i + 1 < resultString_.size() && resultString_[i + 1] == '"') {
      name += '"';
      ++i;
    } else {
      break;
    }
  }
  return name;
}

namespace {

bool ftpTransfer(const std::string& IP, const std::string& Port, const std::string& FileName,
                 const std::string& LocalFile, const std::string& User, const std::string& Pass, bool Upload) {
  TFTPSend ftp;
  // An empty User keeps the anonymous defaults of the constructor, and Pass is then ignored.
  if (!User.empty()) {
    ftp.UserName = User;
    ftp.Password = Pass;
  }
  ftp.TargetHost = IP;
  ftp.TargetPort = Port;
  if (!ftp.Login()) return false;
  ftp.DirectFileName = LocalFile;
  ftp.DirectFile = true;
  // Restore is false, so a one-call transfer starts from the first byte. The outcome is kept
  // before Logout, whose own result does not change the answer.
  const bool done = Upload ? ftp.StoreFile(FileName, false) : ftp.RetrieveFile(FileName, false);
  ftp.Logout();
  return done;
}

}  // namespace

bool FtpGetFile(const std::string& IP, const std::string& Port, const std::string& FileName,
                const std::string& LocalFile, const std::string& User, const std::string& Pass) {
  return ftpTransfer(IP, Port, FileName, LocalFile, User, Pass, false);
}

bool FtpPutFile(const std::string& IP, const std::string& Port, const std::string& FileName,
                const std::string& LocalFile, const std::string& User, const std::string& Pass) {
  return ftpTransfer(IP, Port, FileName, LocalFile, User, Pass, true);
}
