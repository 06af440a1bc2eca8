#include "platform/net/byte_channel.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/classes/streams.h"

namespace {
std::int64_t tickMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The wait left for the next read of one call: the whole time-out again with
// inter-packet time-outs, otherwise what remains of it (never negative).
class TDeadline {
 public:
  TDeadline(int Timeout, bool PerPacket) : timeout_(Timeout), perPacket_(PerPacket || Timeout < 0) {
    end_ = tickMs() + Timeout;
  }
  int Next() const {
    if (perPacket_) return timeout_;
    const std::int64_t left = end_ - tickMs();
    return left > 0 ? int(left) : 0;
  }

 private:
  int timeout_;
  bool perPacket_;
  std::int64_t end_;
};

std::string encodeLongInt(std::int32_t Value, bool BigEndian) {
  std::string s(4, '\0');
  const auto u = std::uint32_t(Value);
  for (int i = 0; i < 4; ++i) s[BigEndian ? 3 - i : i] = char((u >> (8 * i)) & 0xFF);
  return s;
}

std::int32_t decodeLongInt(const std::string& s, bool BigEndian) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4 && i < int(s.size()); ++i)
    u |= std::uint32_t(std::uint8_t(s[BigEndian ? 3 - i : i])) << (8 * i);
  return std::int32_t(u);
}

// Where a line ends with any of CR, LF, CR LF and LF CR, looking from From:
// the position and the terminator's length; npos when no complete terminator
// is there yet (a lone CR or LF at the end may still get its partner).
std::size_t findAnyLineEnd(const std::string& s, std::size_t From, std::size_t& termLength) {
  for (std::size_t i = From; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '\r' && c != '\n') continue;
    if (i + 1 == s.size()) return std::string::npos;
    const char next = s[i + 1];
    termLength = (next != c && (next == '\r' || next == '\n')) ? 2 : 1;
    return i;
  }
  return std::string::npos;
}
}  // namespace

void TByteChannel::channelWait(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

void TByteChannel::limit(std::size_t Length, int MaxBandwidth, std::int64_t& NextTick) {
  if (MaxBandwidth <= 0) return;
  const std::int64_t now = tickMs();
  if (NextTick > now) channelWait(int(NextTick - now));
  NextTick = tickMs() + std::int64_t(double(Length) / MaxBandwidth * 1000.0);
}

namespace {
// The most one read takes: a packet read takes pieces a cache holds, however
// much is waiting; a line read takes little more than a line, so that each
// line taken from the front of the buffer moves few bytes.
constexpr int kMaxRead = 1 << 18;
constexpr int kLineRead = 1 << 12;
}  // namespace

bool TByteChannel::fill(int Timeout, int MaxLen) {
  // Bytes already buffered were counted when they arrived; a peer too slow
  // gets no further read.
  if (Exchange && !Exchange->spanKept(tickMs())) {
    channelFault(TChannelFault::Timeout);
    return false;
  }
  int waiting = WaitingData();
  if (waiting <= 0) {
    if (!CanRead(Timeout)) {
      if (LastError() == 0) channelFault(TChannelFault::Timeout);
      return false;
    }
    waiting = WaitingData();
  }
  const std::size_t before = LineBuffer.size();
  const int n = channelRead(LineBuffer, waiting > 0 ? std::min(waiting, MaxLen) : std::min(65536, MaxLen));
  if (n == 0) channelFault(TChannelFault::Closed);
  if (n <= 0) return false;
  limit(LineBuffer.size() - before, MaxRecvBandwidth, nextRecvTick_);
  if (Exchange) Exchange->arrived(tickMs(), n);
  return true;
}

std::string TByteChannel::readPacket(int Timeout) {
  std::string got;
  // Not even buffered bytes go to a peer found too slow.
  if (Exchange && !Exchange->spanKept(tickMs())) {
    channelFault(TChannelFault::Timeout);
    return got;
  }
  if (LineBuffer.empty()) fill(Timeout, kMaxRead);
  got.swap(LineBuffer);
  return got;
}

std::string TByteChannel::RecvPacket(int Timeout) {
  channelReset();
  std::string got = readPacket(Timeout);
  channelCheck();
  return got;
}

std::string TByteChannel::RecvBufferStr(int Len, int Timeout) {
  channelReset();
  std::string got;
  if (Len > 0) {
    const TDeadline deadline(Timeout, InterPacketTimeout);
    while (int(got.size()) < Len) {
      got += readPacket(deadline.Next());
      if (LastError() != 0) break;
    }
    if (int(got.size()) > Len) {
      LineBuffer = got.substr(std::size_t(Len)) + LineBuffer;
      got.resize(std::size_t(Len));
    } else if (LastError() != 0) {
      // Nothing received is lost: a later call finds it again.
      LineBuffer = got + LineBuffer;
      got.clear();
    }
  }
  channelCheck();
  return got;
}

std::uint8_t TByteChannel::RecvByte(int Timeout) {
  const std::string s = RecvBufferStr(1, Timeout);
  return s.empty() ? 0 : std::uint8_t(s[0]);
}

std::int32_t TByteChannel::RecvInteger(int Timeout) { return decodeLongInt(RecvBufferStr(4, Timeout), false); }

std::string TByteChannel::RecvTerminated(int Timeout, const std::string& Terminator) {
  channelReset();
  std::string line;
  if (Terminator.empty()) return line;
  const bool anyLineEnd = ConvertLineEnd && Terminator == "\r\n";
  const TDeadline deadline(Timeout, InterPacketTimeout);
  // The line is looked for in the buffer itself, each byte once, and taken
  // from its front: the lines behind it stay where they are.
  std::size_t searched = 0;
  std::size_t at = std::string::npos;
  std::size_t termLength = Terminator.size();
  for (;;) {
    const std::size_t from = searched >= termLength ? searched - termLength : 0;
    at = anyLineEnd ? findAnyLineEnd(LineBuffer, from, termLength) : LineBuffer.find(Terminator, from);
    // Only the line itself counts: further lines that came with it do not.
    const std::size_t lineLength = at != std::string::npos ? at : LineBuffer.size();
    if (MaxLineLength != 0 && lineLength > std::size_t(MaxLineLength)) {
      channelFault(TChannelFault::LineTooLong);
      at = std::string::npos;
      break;
    }
    if (at != std::string::npos) break;
    searched = LineBuffer.size();
    if (!fill(deadline.Next(), kLineRead)) break;
  }
  if (at != std::string::npos) {
    line.assign(LineBuffer, 0, at);
    LineBuffer.erase(0, at + termLength);
  }
  channelCheck();
  return line;
}

std::string TByteChannel::RecvBlock(int Timeout) {
  const std::int32_t length = RecvInteger(Timeout);
  if (LastError() != 0) return {};
  return RecvBufferStr(length, Timeout);
}

void TByteChannel::RecvStreamRaw(TStream* Stream, int Timeout) {
  for (;;) {
    const std::string s = RecvPacket(Timeout);
    if (LastError() != 0) break;
    Stream->WriteBytes(s);
  }
}

void TByteChannel::RecvStreamSize(TStream* Stream, int Timeout, int Size) {
  constexpr int kChunk = 65536;
  int left = Size;
  while (left > 0) {
    const std::string s = RecvBufferStr(left < kChunk ? left : kChunk, Timeout);
    if (LastError() != 0) return;
    Stream->WriteBytes(s);
    left -= int(s.size());
  }
}

void TByteChannel::RecvStream(TStream* Stream, int Timeout) {
  const std::int32_t size = RecvInteger(Timeout);
  if (LastError() == 0) RecvStreamSize(Stream, Timeout, size);
}

void TByteChannel::RecvStreamIndy(TStream* Stream, int Timeout) {
  const std::int32_t size = decodeLongInt(RecvBufferStr(4, Timeout), true);
  if (LastError() == 0) RecvStreamSize(Stream, Timeout, size);
}

TChannelExchange::TChannelExchange(TByteChannel& Channel, int Timeout, int MaxLine, std::int64_t MaxBytes)
    : channel_(Channel),
      savedExchange_(Channel.Exchange),
      savedMaxLine_(Channel.MaxLineLength),
      maxBytes_(MaxBytes),
      window_(Timeout > 0 ? Timeout : 0),
      minBytes_(kMinRate * window_ / 1000) {
  channel_.Exchange = this;
  if (MaxLine > 0 && (savedMaxLine_ == 0 || savedMaxLine_ > MaxLine)) channel_.MaxLineLength = MaxLine;
}

TChannelExchange::~TChannelExchange() {
  channel_.Exchange = savedExchange_;
  channel_.MaxLineLength = savedMaxLine_;
}

bool TChannelExchange::Keep(std::int64_t Bytes) {
  if (Bytes >= 0 && Bytes <= maxBytes_ - kept_) {
    kept_ += Bytes;
    return true;
  }
  channel_.RefuseOverflow();
  return false;
}

bool TChannelExchange::spanKept(std::int64_t Now) {
  if (!spanOpen_ || Now - spanStart_ < window_) return true;
  if (spanBytes_ < minBytes_) {
    tooSlow_ = true;
    return false;
  }
  // The next span starts with the next bytes: a pause, however long within
  // the time-out, counts against no span.
  spanOpen_ = false;
  spanBytes_ = 0;
  return true;
}

void TChannelExchange::arrived(std::int64_t Now, std::int64_t Bytes) {
  if (window_ == 0) return;
  if (!spanOpen_) {
    spanOpen_ = true;
    spanStart_ = Now;
  }
  spanBytes_ += Bytes;
}

void TByteChannel::SendString(const std::string& Data) {
  channelReset();
  if (!Data.empty()) {
    limit(Data.size(), MaxSendBandwidth, nextSendTick_);
    channelWrite(Data);
  }
  channelCheck();
}

void TByteChannel::SendInteger(std::int32_t Data) { SendString(encodeLongInt(Data, false)); }

void TByteChannel::SendBlock(const std::string& Data) {
  SendString(encodeLongInt(std::int32_t(Data.size()), false) + Data);
}

void TByteChannel::SendStreamRaw(TStream* Stream) { SendString(Stream->ReadAll()); }

void TByteChannel::SendStream(TStream* Stream) {
  const std::string data = Stream->ReadAll();
  SendString(encodeLongInt(std::int32_t(data.size()), false) + data);
}

void TByteChannel::SendStreamIndy(TStream* Stream) {
  const std::string data = Stream->ReadAll();
  SendString(encodeLongInt(std::int32_t(data.size()), true) + data);
}
