/*
 * Wraps the two ends of an OS pipe as streams in which moved_, the count of bytes that got
 * through, stands in for a position. Read or Write in the end's own direction advances it and Seek
 * reports it; a reading end can also skip forward by reading. The opposite direction is left to
 * TStream, while size requests and other seeks raise EPipeSeek.
 */
#include "platform/classes/pipe_streams.h"
#include "platform/classes/publish.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

VELKO_CLASS_DEFINE(EPipeError, EStreamError, [] { return static_cast<TObject*>(new EPipeError); })
VELKO_CLASS_DEFINE(EPipeSeek, EPipeError, [] { return static_cast<TObject*>(new EPipeSeek); })
VELKO_CLASS_DEFINE(EPipeCreation, EPipeError, [] { return static_cast<TObject*>(new EPipeCreation); })
VELKO_CLASS_DEFINE(TPipeStream, THandleStream, nullptr)
VELKO_CLASS_DEFINE(TInputPipeStream, TPipeStream, nullptr)
VELKO_CLASS_DEFINE(TOutputPipeStream, TPipeStream, nullptr)

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TInputPipeStream) {}
VELKO_PUBLISH(TOutputPipeStream) {}

namespace {
[[noreturn]] void cannotSeek() { throw EPipeSeek("Cannot seek on pipes"); }
}  // namespace

TPipeStream::~TPipeStream() {
  // 0 is a valid descriptor, so only a negative one means there is nothing to close.
  if (handle_ >= 0) ::close(handle_);
}

std::int64_t TPipeStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (origin == soCurrent && offset == 0) return moved_;
  cannotSeek();
}

std::int64_t TPipeStream::GetSize() { cannotSeek(); }

void TPipeStream::SetSize(std::int64_t) { cannotSeek(); }

std::int64_t TInputPipeStream::Read(void* buffer, std::int64_t count) {
  std::int64_t n = THandleStream::Read(buffer, count);
  // Counts what arrived, not what was asked for, so a short read keeps the position right.
  if (n > 0) moved_ += n;
  return n;
}

std::int64_t TInputPipeStream::Write(const void* buffer, std::int64_t count) { return TStream::Write(buffer, count); }

std::int64_t TInputPipeStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // soEnd gives -1, which is below moved_ and so refused. With moved_ at 100, soCurrent 50 aims at
  // 150, and soBeginning 80 raises.
  std::int64_t target = origin == soBeginning ? offset : origin == soCurrent ? moved_ + offset : -1;
  if (target < moved_) cannotSeek();
  // Forward: skip by reading.
  char buf[4096];
  while (moved_ < target) {
    // Read advances moved_ itself. If the pipe ends first, the result is less than the target.
    if (Read(buf, std::min<std::int64_t>(target - moved_, sizeof buf)) <= 0) break;
  }
  return moved_;
}

std::uint32_t TInputPipeStream::NumBytesAvailable() const {
  int n = 0;
  if (::ioctl(handle_, FIONREAD, &n) != 0 || n < 0) return 0;
  return std::uint32_t(n);
}

std::int64_t TOutputPipeStream::Read(void* buffer, std::int64_t count) { return TStream::Read(buffer, count); }

std::int64_t TOutputPipeStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t n = THandleStream::Write(buffer, count);
  if (n > 0) moved_ += n;
  return n;
}

void CreatePipeStreams(TInputPipeStream*& inPipe, TOutputPipeStream*& outPipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw EPipeCreation(std::string("Failed to create pipe: ") + std::strerror(errno));
  // pipe2 puts the reading end in fds[0]; the caller owns both streams.
  inPipe = new TInputPipeStream(fds[0]);
  outPipe = new TOutputPipeStream(fds[1]);
}
