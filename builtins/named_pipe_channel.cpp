/*
 * Carries text between two processes over a Unix-domain stream socket, moving it only when a
 * caller polls. The EasyIpc functions reach a channel through a mutex-guarded table of numbers and
 * act on its TEasyPipe. Outgoing text waits in TxFifo, is copied block by block into TxBuffer and
 * written from there; incoming bytes pass through RxBuffer into RxFifo until they are pulled. Poll
 * opens the socket if needed, then reads, writes and checks losses in that order, since reading
 * settles whether the pipe is connected. A failure closes the socket, and the next poll tries to
 * open it anew.
 */
#include "builtins/named_pipe_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "builtins/extra_text.h"
#include "platform/link/ipc_error.h"
#include "platform/link/link_path.h"
#include "platform/link/link_socket.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/string_utils.h"

namespace {

// Monotonic milliseconds cut to 32 bits: 5 s and 250000000 ns give 5250. The count restarts from 0
// after 2^32 ms, about 49.7 days, so lossCheck must cope with a smaller value following a larger
// one.
std::uint32_t tickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000);
}

std::string localTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y.%m.%d-%H:%M:%S", &parts);
  return text;
}

std::string thisComputer() {
  // The zeroed array and a length one short of it keep the name terminated even if gethostname
  // cuts it.
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}


std::string upperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The folder of the pipes' sockets inside the link's private folder.
std::string pipeFolder() {
  const std::string folder = LinkFolder(true) + "/pipe";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw EIPCError("Cannot create the pipe folder \"" + folder + "\": " + std::strerror(errno));
  return folder;
}

// CR LF for every line break; drops an LF that completes a CR ending the
// previous text of the same direction.
std::string adjustContinuing(std::string Text, bool& EndedWithCR) {
  if (EndedWithCR && !Text.empty() && Text[0] == '\n') Text.erase(0, 1);
  // Read from the raw text, because after the conversion a final CR is already CR LF. With "a\r"
  // and then "\nb", the first call gives "a\r\n" and sets the flag, and the second drops the LF
  // and gives "b".
  if (!Text.empty()) EndedWithCR = Text.back() == '\r';
  return AdjustLineBreaks(Text);
}

}  // namespace

// Advances head_ and moves the rest only when the dropped part reaches half the storage. With 10
// bytes, dropping 4 just sets head_ to 4; dropping 1 more makes it 5, so those 5 are erased and
// head_ returns to 0. Pointers from data() must not be used after this.
void TByteFifo::drop(std::size_t Count) {
  head_ += Count;
  if (head_ < bytes_.size() / 2) return;
  bytes_.erase(0, head_);
  head_ = 0;
}

std::string TByteFifo::take(std::size_t Count) {
  // Copied first, since drop may move or erase the bytes data() points at.
  std::string taken(data(), Count);
  drop(Count);
  return taken;
}

void TByteFifo::clear() {
  bytes_.clear();
  head_ = 0;
}

TEasyPipe::TEasyPipe(const std::string& Name, std::int32_t ALogsHistory, std::int32_t ATimeOut,
                     std::int32_t TxBuffSize, std::int32_t RxBuffSize) {
  // The last separator splits the name: "HOST\W" gives host "HOST" and base "W", while "W" has no
  // host and makes a server. ".\W" is a client, as its host is not empty.
  const std::size_t split = Name.find_last_of("\\/:");
  host_ = split == std::string::npos ? std::string() : Trim(std::string_view(Name).substr(0, split));
  base_ = Trim(split == std::string::npos ? std::string_view(Name) : std::string_view(Name).substr(split + 1));
  IsServer = host_.empty();
  FileName = "\\\\" + (IsServer ? std::string(".") : host_) + "\\pipe\\" + base_;
  // Set, like FileName, before the first Log call below, which uses both.
  LogsHistory = std::max(ALogsHistory, 0);
  RxBuffer.assign(std::size_t(std::max(RxBuffSize, 1024)), '\0');
  TxBuffer.assign(std::size_t(std::max(TxBuffSize, 1024)), '\0');
  // Access is limited by the private folder and the socket's mode, so there is
  // nothing to set up that could fail.
  Log("InitializeSecurity", 0);
  TimeOut = ATimeOut;
}

TEasyPipe::~TEasyPipe() {
  // A zero code and no extra bytes make this an orderly end, so queued bytes are not counted as
  // lost. Closing the lock's descriptor afterwards gives the name up.
  Close(0, 0, 0);
  if (nameLock_ >= 0) ::close(nameLock_);
}

std::string TEasyPipe::socketPath() const {
  const std::string linkPath = LinkSocketPath(base_, true);  // the link's encoding of the name
  const std::string path = pipeFolder() + linkPath.substr(linkPath.rfind('/'));
  // A path as long as sun_path is refused too, because openServer also copies the terminating
  // zero.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) throw EIPCError("The pipe name \"" + base_ + "\" is too long");
  return path;
}

// Makes one attempt. On failure Handle stays invalid, the calling thread sleeps TimeOut
// milliseconds if that is positive, and the next Poll tries again.
void TEasyPipe::open() {
  int error;
  try {
    error = IsServer ? openServer() : openClient();
  } catch (const EIPCError&) {
    error = EINVAL;  // no usable socket path for the name
  }
  Log(IsServer ? "CreateNamedPipe" : "CreateFile", error);
  if (Handle != kInvalidHandle) {
    Connected = RxPending = TxPending = false;
    txLength_ = txDone_ = 0;
  } else if (TimeOut > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(TimeOut));
  }
}

// The name belongs to the server that holds the lock beside its socket, from
// its first opening to its end; only then may a socket file left by a server
// that has gone be replaced.
int TEasyPipe::openServer() {
  const std::string path = socketPath();
  if (nameLock_ < 0) {
    const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return errno;
    // LOCK_NB makes a name held by another server fail at once with EBUSY instead of halting the
    // poll.
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock);
      return EBUSY;
    }
    nameLock_ = lock;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  // Made with mode 0600 from the start: no other user may connect in between.
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, 1) != 0) {
    // Saved before close, which may set errno itself.
    const int error = errno;
    ::close(fd);
    return error;
  }
  // While waiting, listener_ and Handle are the same descriptor. closeSocket therefore closes
  // Handle alone and merely resets listener_.
  listener_ = fd;
  Handle = std::uint32_t(fd);
  return 0;
}

int TEasyPipe::openClient() {
  if (host_ != "." && !SameAsciiText(host_, thisComputer())) return EHOSTUNREACH;  // no pipes of other computers
  const int fd = LinkConnect(socketPath());
  if (fd < 0) return errno;
  Handle = std::uint32_t(fd);
  return 0;
}

void TEasyPipe::Poll() {
  if (Handle == kInvalidHandle) open();
  // Handle and Connected are tested afresh at each step, because open may fail and readStep may
  // connect or close the pipe. A client accepted in this poll can already be written to in it.
  if (Handle != kInvalidHandle) readStep();
  if (Connected) writeStep();
  lossCheck();
}

// A waiting server takes its client and stops listening; the socket file
// stays, so a second client is refused until the channel listens again.
void TEasyPipe::acceptClient() {
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // With no client waiting the listener is left open, which readStep takes as the sign to stop for
  // this poll.
  if (fd < 0) return;
  ::close(listener_);
  listener_ = -1;
  Handle = std::uint32_t(fd);
}

void TEasyPipe::readStep() {
  if (listener_ >= 0) {
    acceptClient();
    if (listener_ >= 0) return;  // still listening
  }
  const int fd = int(Handle);
  // Until Connected is set, the loop drains whatever the peer has already sent; the first read
  // that would block then marks the pipe connected. From then on a poll reads at most
  // RxBuffer.size() bytes.
  do {
    const ssize_t got = LinkRecv(fd, RxBuffer.data(), RxBuffer.size());
    if (got > 0) {
      RxPending = false;
      deliver(std::size_t(got));
      if (Connected) return;  // one read per poll once connected
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      RxPending = true;
      if (!Connected) {
        Connected = true;
        Log("Connected", 0);
      }
      return;
    }
    // The end of the stream is the peer closing its end: a broken pipe.
    Close(got == 0 ? EPIPE : errno, 0, 0);
    return;
  } while (true);
}

void TEasyPipe::writeStep() {
  // A new block is taken only when the previous one is fully written, which keeps the bytes in
  // order. With 70000 bytes queued and a 65536-byte buffer, 65536 move to TxBuffer and 4464 stay
  // in TxFifo.
  if (!TxPending) {
    if (TxFifo.empty()) return;
    txLength_ = std::min(TxFifo.size(), TxBuffer.size());
    std::memcpy(TxBuffer.data(), TxFifo.data(), txLength_);
    TxFifo.drop(txLength_);
    txDone_ = 0;
  }
  // Resumes after a partial write: if 40000 of 65536 bytes went out, the next poll offers the
  // remaining 25536 from offset 40000.
  const ssize_t sent = LinkSend(int(Handle), TxBuffer.data() + txDone_, txLength_ - txDone_);
  if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
    // What was taken from the queue and not written is lost with the pipe.
    const std::int64_t unsent = std::int64_t(txLength_ - txDone_);
    TxPending = false;
    txLength_ = txDone_ = 0;
    Close(errno, 0, unsent);
    return;
  }
  if (sent > 0) txDone_ += std::size_t(sent);
  // A write that would block leaves txDone_ unchanged, so the block stays pending. TxTotal grows
  // only when a whole block is out.
  TxPending = txDone_ < txLength_;
  if (!TxPending) {
    countSent(txLength_);
    txLength_ = txDone_ = 0;
  }
}

void TEasyPipe::lossCheck() {
  const std::uint32_t now = tickCount();
  // Both counts are widened before subtracting, so after the tick count wraps the difference is
  // huge and the check simply runs. With TimeOut 1000, ticks 4200 and 5000 differ by 800 and
  // nothing is reported yet.
  if (std::llabs(std::int64_t(now) - std::int64_t(LastLossCheck)) <= TimeOut) return;
  if (RxLost != RxLostReported) {
    Log("RxLost", -1);
    RxLostReported = RxLost;
  }
  if (TxLost != TxLostReported) {
    Log("TxLost", -1);
    TxLostReported = TxLost;
  }
  LastLossCheck = now;
}

void TEasyPipe::deliver(std::size_t Count) {
  // PushRx may refuse the bytes for lack of room; RxTotal counts them all the same, as they did
  // arrive.
  PushRx(std::string_view(RxBuffer).substr(0, Count));
  RxTotal += std::int64_t(Count);
  if (LogsHistory > 0) Log("RxRead=" + std::to_string(Count), 0);
}

void TEasyPipe::countSent(std::size_t Count) {
  TxTotal += std::int64_t(Count);
  if (LogsHistory > 0) Log("TxSent=" + std::to_string(Count), 0);
}

void TEasyPipe::closeSocket() {
  // Makes repeated closing harmless: without an open socket there is no descriptor to close and no
  // state to reset.
  if (Handle == kInvalidHandle) return;
  ::close(int(Handle));
  Handle = kInvalidHandle;
  listener_ = -1;
  Connected = RxPending = TxPending = false;
  txLength_ = txDone_ = 0;
}

void TEasyPipe::Close(int Code, std::int64_t RxExtra, std::int64_t TxExtra) {
  closeSocket();
  if (Code != 0 || RxExtra + TxExtra != 0) {
    RxLost += std::int64_t(RxFifo.size()) + RxExtra;
    TxLost += std::int64_t(TxFifo.size()) + TxExtra;
  }
  Log("Close", Code);
}

namespace {
void pushLimited(TEasyPipe& Pipe, TByteFifo& Fifo, std::int32_t Limit, std::string_view Data, std::int64_t& Lost,
                 const char* Event) {
  if (Data.empty()) return;
  // Filling the queue exactly to Limit is allowed. With 4194300 bytes queued and a limit of
  // 4194304, 4 more fit, but 5 are all refused and added to Lost.
  if (Fifo.size() + Data.size() > std::size_t(Limit)) {
    Pipe.Log(Event, std::int64_t(Data.size()));
    Lost += std::int64_t(Data.size());
    return;
  }
  Fifo.append(Data);
}
}  // namespace

void TEasyPipe::PushRx(std::string_view Data) {
  pushLimited(*this, RxFifo, RxFifoLimit, Data, RxLost, "RxFifoOverflowDataLost");
}
void TEasyPipe::PushTx(std::string_view Data) {
  pushLimited(*this, TxFifo, TxFifoLimit, Data, TxLost, "TxFifoOverflowDataLost");
}

std::string TEasyPipe::PullRx(std::int32_t Count) {
  // Asks for no more than is queued, as take needs; a zero or negative Count gives an empty text.
  return RxFifo.take(Count > 0 ? std::min(std::size_t(Count), RxFifo.size()) : 0);
}

// A lowered LogsHistory takes effect at the next event, oldest lines going first; at 0 the list is
// emptied and nothing is added.
void TEasyPipe::Log(const std::string& Event, std::int64_t Code) {
  while (Logs.size() > std::size_t(LogsHistory)) Logs.pop_front();
  if (LogsHistory > 0)
    Logs.push_back(localTimeStamp() + " => " + FileName + " " + Event + " Code " + std::to_string(Code));
}

void TEasyPipe::ClearItems(const std::string& List) {
  // Commas around both the list and each item make only whole names match: "RxLost,TxFifo" becomes
  // ",RXLOST,TXFIFO,". Blanks are not trimmed, so an item written after a comma and a space is not
  // found.
  const std::string items = "," + upperAscii(List) + ",";
  const auto named = [&](const char* Item) { return items.find(Item) != std::string::npos; };
  if (named(",RXLOST,")) RxLost = 0;
  if (named(",TXLOST,")) TxLost = 0;
  if (named(",RXFIFO,")) RxFifo.clear();
  if (named(",TXFIFO,")) TxFifo.clear();
  if (named(",RXTOTAL,")) RxTotal = 0;
  if (named(",TXTOTAL,")) TxTotal = 0;
  if (named(",LOGS,")) Logs.clear();
}

void TEasyPipe::SendText(const std::string& TextLines) {
  if (!TextLines.empty()) PushTx(adjustContinuing(TextLines, sendEndedWithCR_));
}

// Count limits the bytes taken from the queue, not the result: taking the 3 bytes "a\nb" returns
// the 4 bytes "a\r\nb".
std::string TEasyPipe::RecvText(std::int32_t Count) { return adjustContinuing(PullRx(Count), recvEndedWithCR_); }

std::string TEasyPipe::BaseName() const { return FileName.substr(FileName.rfind('\\') + 1); }

std::string TEasyPipe::HostName() const {
  if (IsServer) return {};
  std::string rest = FileName.substr(2);
  // Cuts the last two parts: "HOST\pipe\W" becomes "HOST\pipe", then "HOST". When no backslash is
  // found, min turns npos into the length, so erase removes nothing instead of throwing.
  for (int part = 0; part < 2; ++part) rest.erase(std::min(rest.rfind('\\'), rest.size()));
  return rest;
}

std::string TEasyPipe::PipeName() const { return IsServer ? BaseName() : HostName() + "\\" + BaseName(); }

std::string TEasyPipe::LogsText() const {
  std::string text;
  for (const std::string& line : Logs) text += line + "\r\n";
  return text;
}

// The handle layer.

namespace {

struct TLiveChannels {
  std::mutex Lock;
  std::map<std::uint32_t, std::unique_ptr<TEasyPipe>> Channels;
  std::uint32_t LastHandle = 0;
};

TLiveChannels& LiveChannels() {
  static auto* channels = new TLiveChannels;  // channels alive at the end are left as they are
  return *channels;
}

// The lock covers the lookup only, not the use of the channel. The table keeps ownership, so the
// pointer is valid until EasyIpc_Free is called for that handle.
TEasyPipe* channelOf(std::uint32_t hIpc) {
  TLiveChannels& live = LiveChannels();
  std::lock_guard<std::mutex> guard(live.Lock);
  const auto found = live.Channels.find(hIpc);
  return found == live.Channels.end() ? nullptr : found->second.get();
}

// Options holds one Name=Value per line, and the first line with the name decides. Blanks are
// trimmed from the value but not from the name; a value that is no number gives Default.
std::int32_t optionValue(const std::string& Options, const char* Name, std::int32_t Default) {
  const std::string lines = AdjustLineBreaks(Options);
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find("\r\n", start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 2;
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && SameAsciiText(line.substr(0, equals), Name))
      return StrToIntDef(Trim(line.substr(equals + 1)), Default);
  }
  return Default;
}

std::string flag(bool Value) { return Value ? "1" : "0"; }

// The 21 keywords "*" lists, in its order.
const char* const kListedKeywords[] = {
    "Connected", "IsServer",  "IsClient",    "FileName",   "PipeName",   "HostName",    "BaseName",
    "RxLost",    "TxLost",    "RxTotal",     "TxTotal",    "RxLength",   "TxLength",    "Handle",
    "TimeOut",   "LogsCount", "LogsHistory", "RxBuffSize", "TxBuffSize", "RxFifoLimit", "TxFifoLimit"};

// A keyword's value; Value is used by LogsHistory and Clear only. False for
// an unknown keyword.
bool keywordValue(TEasyPipe& Pipe, const std::string& Name, const std::string* Value, std::string& Result) {
  const auto is = [&](const char* Keyword) { return SameAsciiText(Name, Keyword); };
  if (is("Connected")) Result = flag(Pipe.Connected);
  else if (is("IsServer")) Result = flag(Pipe.IsServer);
  else if (is("IsClient")) Result = flag(!Pipe.IsServer);
  else if (is("FileName")) Result = Pipe.FileName;
  else if (is("PipeName")) Result = Pipe.PipeName();
  else if (is("HostName")) Result = Pipe.HostName();
  else if (is("BaseName")) Result = Pipe.BaseName();
  else if (is("Handle")) Result = std::to_string(Pipe.Handle);
  else if (is("TimeOut")) Result = std::to_string(Pipe.TimeOut);
  else if (is("RxBuffSize")) Result = std::to_string(Pipe.RxBuffer.size());
  else if (is("TxBuffSize")) Result = std::to_string(Pipe.TxBuffer.size());
  else if (is("RxLost")) Result = std::to_string(Pipe.RxLost);
  else if (is("TxLost")) Result = std::to_string(Pipe.TxLost);
  else if (is("RxTotal")) Result = std::to_string(Pipe.RxTotal);
  else if (is("TxTotal")) Result = std::to_string(Pipe.TxTotal);
  else if (is("RxLength")) Result = std::to_string(Pipe.RxFifo.size());
  else if (is("TxLength")) Result = std::to_string(Pipe.TxFifo.size());
  else if (is("RxFifoLimit")) Result = std::to_string(Pipe.RxFifoLimit);
  else if (is("TxFifoLimit")) Result = std::to_string(Pipe.TxFifoLimit);
  else if (is("LogsCount")) Result = std::to_string(Pipe.Logs.size());
  else if (is("LogsHistory")) {
    // Text that is no number keeps the present setting, and a negative number becomes 0.
    if (Value) Pipe.LogsHistory = std::max(StrToIntDef(*Value, Pipe.LogsHistory), 0);
    Result = std::to_string(Pipe.LogsHistory);
  } else if (is("LogsTextMove")) {
    Result = Pipe.LogsText();
    Pipe.Logs.clear();
  } else if (is("LogsTextCopy")) Result = Pipe.LogsText();
  else if (is("Clear")) {
    if (Value) Pipe.ClearItems(*Value);
    Result.clear();
  } else if (is("*")) {
    Result.clear();
    for (const char* keyword : kListedKeywords) {
      std::string value;
      // The null Value makes this a pure reading, and "*" is not in the list itself, so the
      // recursion is one level deep.
      keywordValue(Pipe, keyword, nullptr, value);
      Result += std::string(keyword) + "=" + value + "\r\n";
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Only builds and registers the channel; its socket is first opened by a poll. Handles start at 1,
// which leaves 0 to mean no channel.
std::uint32_t EasyIpc_Init(const std::string& PipeName, const std::string& Options) {
  auto pipe = std::make_unique<TEasyPipe>(
      PipeName, optionValue(Options, "LogsHistory", 0), optionValue(Options, "TimeOut", 0),
      optionValue(Options, "TxBuffSize", 65536), optionValue(Options, "RxBuffSize", 65536));
  TLiveChannels& live = LiveChannels();
  std::lock_guard<std::mutex> guard(live.Lock);
  const std::uint32_t handle = ++live.LastHandle;
  live.Channels.emplace(handle, std::move(pipe));
  return handle;
}

bool EasyIpc_Free(std::uint32_t hIpc) {
  std::unique_ptr<TEasyPipe> pipe;
  {
    TLiveChannels& live = LiveChannels();
    std::lock_guard<std::mutex> guard(live.Lock);
    const auto found = live.Channels.find(hIpc);
    if (found == live.Channels.end()) return false;
    // Ownership leaves the table first, so erase destroys just an empty pointer while the lock is
    // held.
    pipe = std::move(found->second);
    live.Channels.erase(found);
  }
  return true;  // the channel closes as pipe goes, outside the lock
}

bool EasyIpc_Poll(std::uint32_t hIpc) {
  TEasyPipe* pipe = channelOf(hIpc);
  if (pipe) pipe->Poll();
  return pipe != nullptr;
}

bool EasyIpc_Send(std::uint32_t hIpc, const std::string& TextLines) {
  TEasyPipe* pipe = channelOf(hIpc);
  if (!pipe) return false;
  // Queued before polling, so the text can go out in this same call if the pipe is connected. The
  // result true means that the handle exists, not that anything was sent or even queued.
  pipe->SendText(TextLines);
  pipe->Poll();
  return true;
}

std::string EasyIpc_Recv(std::uint32_t hIpc, std::int32_t Count) {
  TEasyPipe* pipe = channelOf(hIpc);
  if (!pipe) return {};
  // Polls even when Count is zero or negative, so such a call still moves data.
  pipe->Poll();
  return Count > 0 ? pipe->RecvText(Count) : std::string();
}

std::string EasyIpc_Ctrl(std::uint32_t hIpc, const std::string& Request) {
  TEasyPipe* pipe = channelOf(hIpc);
  if (!pipe) return {};
  // Splits at the first "=": "Clear=RxLost,TxLost" gives the name "Clear" and the value
  // "RxLost,TxLost". Without "=" a null value is passed on, so "LogsHistory" alone reads the
  // setting and "LogsHistory=50" changes it.
  const std::size_t equals = Request.find('=');
  const std::string name = Trim(Request.substr(0, equals));
  const std::string value = equals == std::string::npos ? std::string() : Trim(Request.substr(equals + 1));
  std::string result;
  if (name.empty() || !keywordValue(*pipe, name, equals == std::string::npos ? nullptr : &value, result)) return {};
  return result;
}
