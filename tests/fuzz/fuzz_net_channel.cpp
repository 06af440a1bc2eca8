// Feeds arbitrary bytes, in chunks of arbitrary sizes, to the receive side that
// sockets and serial ports share (the line buffer and every Recv* form), with
// the options the input chooses, and checks that nothing is invented: the
// bytes handed out never exceed what arrived.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/classes/streams.h"
#include "platform/net/byte_channel.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A channel over a fixed input: each read hands out the next chunk, then the
// peer has closed.
class TInputChannel : public TByteChannel {
 public:
  TInputChannel(const std::uint8_t* Data, std::size_t Size) : data_(Data), size_(Size) {}
  int WaitingData() override { return int(size_ - pos_); }
  bool CanRead(int) override { return pos_ < size_; }
  int LastError() const override { return error_; }
  std::size_t Delivered() const { return pos_; }

 protected:
  int channelRead(std::string& Into, int MaxLen) override {
    if (pos_ >= size_) return 0;
    // The chunk size comes from the input too, so splits fall anywhere.
    std::size_t chunk = 1 + data_[pos_] % 17;
    chunk = std::min({chunk, size_ - pos_, std::size_t(MaxLen)});
    Into.append(reinterpret_cast<const char*>(data_ + pos_), chunk);
    pos_ += chunk;
    return int(chunk);
  }
  bool channelWrite(const std::string&) override { return true; }
  void channelFault(TChannelFault) override { error_ = 1; }
  void channelReset() override { error_ = 0; }
  void channelCheck() override {}
  void channelWait(int) override {}

 private:
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0;
  int error_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t options = data[0], script = data[1];
  TInputChannel channel(data + 2, size - 2);
  channel.ConvertLineEnd = options & 1;
  channel.MaxLineLength = (options & 2) ? 16 : 0;
  std::size_t handedOut = 0;
  for (int step = 0; step < 64 && (channel.CanRead(0) || !channel.LineBuffer.empty()); ++step) {
    switch ((script + step) % 7) {
      case 0: handedOut += channel.RecvString(0).size(); break;
      case 1: handedOut += channel.RecvTerminated(0, (options & 4) ? "\n" : "END").size(); break;
      case 2: handedOut += channel.RecvPacket(0).size(); break;
      case 3: handedOut += channel.RecvBufferStr(1 + step % 9, 0).size(); break;
      case 4: handedOut += channel.RecvBlock(0).size(); break;
      case 5:
        channel.RecvByte(0);
        ++handedOut;
        break;
      default: {
        TMemoryStream stream;
        if (options & 8) channel.RecvStream(&stream, 0);
        else channel.RecvStreamIndy(&stream, 0);
        handedOut += std::size_t(stream.GetSize());
      }
    }
    check(handedOut <= channel.Delivered() + 64);
  }
  return 0;
}
