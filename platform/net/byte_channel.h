// The buffered send and receive protocol that sockets and serial ports share:
// a line buffer that every Recv* reads first, packet reads with time-outs,
// terminated lines, 32-bit framed blocks and streams, and bandwidth limits.
// A channel supplies the raw transfer and says how a fault is recorded.
#pragma once

#include <cstdint>
#include <string>

class TStream;
class TChannelExchange;

enum class TChannelFault { Timeout, Closed, LineTooLong };

class TByteChannel {
 public:
  virtual ~TByteChannel() = default;

  // Received bytes not yet handed out; every Recv* takes from here first.
  std::string LineBuffer;
  // 0: lines of any length; otherwise a longer unterminated line is a fault.
  int MaxLineLength = 0;
  // With a CR LF terminator, CR, LF, CR LF and LF CR all end a line.
  bool ConvertLineEnd = false;
  // True: the time-out applies to each wait; False: to the whole call.
  bool InterPacketTimeout = true;
  // Bytes per second; 0 is unlimited.
  int MaxSendBandwidth = 0;
  int MaxRecvBandwidth = 0;
  void SetMaxBandwidth(int Value) { MaxSendBandwidth = MaxRecvBandwidth = Value; }

  // What the buffer holds, or else what is waiting on the channel.
  std::string RecvPacket(int Timeout);
  // Exactly Len bytes (fewer only on a fault).
  std::string RecvBufferStr(int Len, int Timeout);
  std::uint8_t RecvByte(int Timeout);
  std::int32_t RecvInteger(int Timeout);
  std::string RecvString(int Timeout) { return RecvTerminated(Timeout, "\r\n"); }
  std::string RecvTerminated(int Timeout, const std::string& Terminator);
  // A block sent by SendBlock: a 32-bit little-endian length, then the bytes.
  std::string RecvBlock(int Timeout);
  // Everything until the peer closes or the time-out passes.
  void RecvStreamRaw(TStream* Stream, int Timeout);
  void RecvStreamSize(TStream* Stream, int Timeout, int Size);
  // A stream sent by SendStream (little-endian size) or SendStreamIndy (big-endian).
  void RecvStream(TStream* Stream, int Timeout);
  void RecvStreamIndy(TStream* Stream, int Timeout);
  int WaitingDataEx() { return LineBuffer.empty() ? WaitingData() : int(LineBuffer.size()); }
  bool CanReadEx(int Timeout) { return !LineBuffer.empty() || CanRead(Timeout); }

  void SendString(const std::string& Data);
  void SendByte(std::uint8_t Data) { SendString(std::string(1, char(Data))); }
  void SendInteger(std::int32_t Data);
  void SendBlock(const std::string& Data);
  void SendStreamRaw(TStream* Stream);
  void SendStream(TStream* Stream);
  void SendStreamIndy(TStream* Stream);

  virtual int WaitingData() = 0;
  virtual bool CanRead(int Timeout) = 0;
  virtual int LastError() const = 0;

  // The exchange running on this channel (nullptr: none); TChannelExchange
  // sets it for its life.
  TChannelExchange* Exchange = nullptr;
  // Records that the peer sent more than its reader keeps (the fault of a
  // line too long).
  void RefuseOverflow() { channelFault(TChannelFault::LineTooLong); }

 protected:
  // Appends what one read gives (up to MaxLen bytes): >0 bytes read, 0 the
  // peer closed, <0 a fault already recorded.
  virtual int channelRead(std::string& Into, int MaxLen) = 0;
  // Writes all of Data; false on a fault already recorded.
  virtual bool channelWrite(const std::string& Data) = 0;
  virtual void channelFault(TChannelFault Fault) = 0;
  // Clears the last error at the start of an operation.
  virtual void channelReset() = 0;
  // Raises when the owner asked for exceptions and an error is recorded.
  virtual void channelCheck() = 0;
  // A pause forced by a bandwidth limit, in ms.
  virtual void channelWait(int Ms);

 private:
  std::string readPacket(int Timeout);
  // Appends what one wait brings (at most MaxLen bytes) to LineBuffer; false
  // when nothing came, the fault recorded.
  bool fill(int Timeout, int MaxLen);
  void limit(std::size_t Length, int MaxBandwidth, std::int64_t& NextTick);
  std::int64_t nextSendTick_ = 0;
  std::int64_t nextRecvTick_ = 0;
};

// The bounds of one reply of the file-transfer and mail clients: a line, all
// the lines of a reply of status lines, and of one that carries messages
// (POP3 and IMAP).
inline constexpr int kMaxReplyLine = 1 << 20;
inline constexpr std::int64_t kMaxReplyBytes = std::int64_t(1) << 20;
inline constexpr std::int64_t kMaxMessageReplyBytes = std::int64_t(256) << 20;

// One exchange of a client with its peer (a request and its answer, or one
// reply), bounded as a whole: by the length of a line, by the bytes the
// client keeps, and by how fast the bytes come. The time-out bounds each wait
// as always; on top, once bytes flow, each span of one time-out from the
// first byte of the span must bring at least kMinRate bytes a second, so a
// peer that trickles cannot hold the client for ever, while a download of any
// length that keeps arriving completes. The channel's own settings come back
// when the exchange ends.
class TChannelExchange {
 public:
  static constexpr std::int64_t kMinRate = 1024;
  // Timeout in ms (0 or less: no rate rule); MaxLine 0: the channel's own setting.
  TChannelExchange(TByteChannel& Channel, int Timeout, int MaxLine, std::int64_t MaxBytes = INT64_MAX);
  ~TChannelExchange();
  TChannelExchange(const TChannelExchange&) = delete;
  TChannelExchange& operator=(const TChannelExchange&) = delete;
  // Counts Bytes more as kept; past the most, records the overflow on the
  // channel and answers false. Bytes is a peer's number: it is compared with
  // the room left, never added first.
  bool Keep(std::int64_t Bytes);
  std::int64_t MaxBytes() const { return maxBytes_; }
  // True once a read failed because a span brought too few bytes.
  bool TooSlow() const { return tooSlow_; }

 private:
  friend class TByteChannel;
  // Before a read at Now: false when the span that has passed brought too few bytes.
  bool spanKept(std::int64_t Now);
  void arrived(std::int64_t Now, std::int64_t Bytes);

  TByteChannel& channel_;
  TChannelExchange* savedExchange_;
  int savedMaxLine_;
  std::int64_t maxBytes_;
  std::int64_t kept_ = 0;
  int window_;
  std::int64_t minBytes_;
  bool spanOpen_ = false;
  std::int64_t spanStart_ = 0;
  std::int64_t spanBytes_ = 0;
  bool tooSlow_ = false;
};
