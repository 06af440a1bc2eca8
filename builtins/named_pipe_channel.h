// The named-pipe channel: a script exchanges text with another process without
// threads and without blocking, by polling. A channel is the server end of a
// pipe of this computer or the client end of one; each poll opens the pipe
// when it is closed and moves bytes between it and two in-memory queues.
//
// A pipe is a Unix-domain stream socket in a private folder of the message
// link's, named from the pipe's base name. The server's listening socket is a
// pipe waiting for its client; once a client is accepted nobody listens, so a
// second client cannot open the pipe until the first has gone.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/rtl/object.h"

// A byte queue read from the front. Taken bytes are dropped from storage only
// once they are half of it, so taking a little from a long queue does not move
// the rest each time.
class TByteFifo {
 public:
  std::size_t size() const { return bytes_.size() - head_; }
  bool empty() const { return size() == 0; }
  const char* data() const { return bytes_.data() + head_; }
  void append(std::string_view Data) { bytes_.append(Data); }
  // Removes the first Count bytes (at most size()).
  void drop(std::size_t Count);
  std::string take(std::size_t Count);
  void clear();

 private:
  std::string bytes_;
  std::size_t head_ = 0;
};

class TEasyPipe : public TObject {
 public:
  static constexpr std::uint32_t kInvalidHandle = 0xFFFFFFFF;

  // Name is "W" for the server of pipe W, "HOST\W" for a client.
  TEasyPipe(const std::string& Name, std::int32_t ALogsHistory, std::int32_t ATimeOut, std::int32_t TxBuffSize,
            std::int32_t RxBuffSize);
  ~TEasyPipe() override;
  TEasyPipe(const TEasyPipe&) = delete;
  TEasyPipe& operator=(const TEasyPipe&) = delete;

  // Opens the pipe when closed, moves data between it and the queues, and
  // reports losses once per TimeOut.
  void Poll();
  // Closes the socket; with a cause (Code or extra bytes), everything queued
  // counts as lost (and stays queued).
  void Close(int Code, std::int64_t RxExtra, std::int64_t TxExtra);
  // Appends Data, or drops it whole when the queue would exceed its limit.
  void PushRx(std::string_view Data);
  void PushTx(std::string_view Data);
  std::string PullRx(std::int32_t Count);
  void Log(const std::string& Event, std::int64_t Code);
  // Resets the items named between commas: RxLost, TxLost, RxFifo, TxFifo,
  // RxTotal, TxTotal, Logs.
  void ClearItems(const std::string& List);

  // Texts queued by the script and handed to it, with line breaks made CR LF;
  // a CR that ended the previous text and an LF that starts this one are one
  // line break.
  void SendText(const std::string& TextLines);
  std::string RecvText(std::int32_t Count);

  std::string PipeName() const;
  std::string HostName() const;
  std::string BaseName() const;
  std::string LogsText() const;

  std::uint32_t Handle = kInvalidHandle;
  std::string FileName;  // \\HOST\pipe\NAME, HOST "." for a server
  TByteFifo RxFifo, TxFifo;
  std::string RxBuffer, TxBuffer;  // their lengths are the read and write sizes
  std::int32_t RxFifoLimit = 4194304, TxFifoLimit = 4194304;
  bool IsServer = false;
  bool Connected = false;
  bool RxPending = false, TxPending = false;
  std::int32_t TimeOut = 0;
  std::int64_t RxLost = 0, TxLost = 0, RxLostReported = 0, TxLostReported = 0;
  std::int64_t RxTotal = 0, TxTotal = 0;
  std::uint32_t LastLossCheck = 0;
  std::int32_t LogsHistory = 0;
  std::deque<std::string> Logs;

 private:
  void open();
  // 0 when the socket is open, else the errno value of the failure.
  int openServer();
  int openClient();
  void acceptClient();
  void readStep();
  void writeStep();
  void lossCheck();
  void deliver(std::size_t Count);
  void countSent(std::size_t Count);
  void closeSocket();
  std::string socketPath() const;

  std::string host_, base_;
  int listener_ = -1;         // the server's listening socket while it waits for a client
  int nameLock_ = -1;         // held while this server owns the pipe's name
  std::size_t txLength_ = 0;  // bytes of TxBuffer in the write under way
  std::size_t txDone_ = 0;    // of which already written
  bool sendEndedWithCR_ = false, recvEndedWithCR_ = false;
};

// The handle layer the script routines call. Handles are numbers of a table
// of live channels, never reused; 0, a freed or a made-up handle does nothing
// and gives false or an empty text.
std::uint32_t EasyIpc_Init(const std::string& PipeName, const std::string& Options);
bool EasyIpc_Free(std::uint32_t hIpc);
bool EasyIpc_Poll(std::uint32_t hIpc);
bool EasyIpc_Send(std::uint32_t hIpc, const std::string& TextLines);
std::string EasyIpc_Recv(std::uint32_t hIpc, std::int32_t Count);
std::string EasyIpc_Ctrl(std::uint32_t hIpc, const std::string& Request);
