/*
 * Moves bytes to and from descriptors, files and memory behind one interface. The base class
 * builds its exact-count transfers, copying and length-prefixed text on the virtual Read, Write
 * and Seek, so a descendant supplies those and inherits the rest. Descriptor streams pass the
 * calls to the kernel, which keeps their position. Memory streams keep a pointer, size and
 * position of their own, and the pointer must be set again whenever the vector behind it is
 * resized.
 */
#include "platform/classes/streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/rtl/large_pages.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TStream, TObject, [] { return static_cast<TObject*>(new TStream); })
VELKO_CLASS_DEFINE(THandleStream, TStream, nullptr)
VELKO_CLASS_DEFINE(TFileStream, THandleStream, nullptr)
VELKO_CLASS_DEFINE(TCustomMemoryStream, TStream, [] { return static_cast<TObject*>(new TCustomMemoryStream); })
VELKO_CLASS_DEFINE(TMemoryStream, TCustomMemoryStream, [] { return static_cast<TObject*>(new TMemoryStream); })

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TStream) {}
VELKO_PUBLISH(THandleStream) {}
VELKO_PUBLISH(TFileStream) {}
VELKO_PUBLISH(TCustomMemoryStream) {}
VELKO_PUBLISH(TMemoryStream) {}

// ---- TStream

std::int64_t TStream::Read(void*, std::int64_t) {
  throw EStreamError("Reading from " + ClassName() + " is not supported");
}

std::int64_t TStream::Write(const void*, std::int64_t) {
  throw EStreamError("Writing to " + ClassName() + " is not supported");
}

std::int64_t TStream::Seek(std::int64_t, TSeekOrigin) { throw EStreamError(ClassName() + ".Seek not implemented"); }

// Measures by seeking to the end and back, so the stream must be seekable and its position moves
// for a moment.
std::int64_t TStream::GetSize() {
  std::int64_t pos = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// A stream that does not override this ignores the request instead of throwing.
void TStream::SetSize(std::int64_t) {}

// Loops because one Read may deliver less than asked: 100 bytes from a pipe can arrive as 60 and
// then 40. When it throws, the bytes already read are consumed.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    std::int64_t n = Read(p, count);
    if (n <= 0) throw EReadError("Stream read error");
    p += n;
    count -= n;
  }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  auto* p = static_cast<const std::uint8_t*>(buffer);
  while (count > 0) {
    std::int64_t n = Write(p, count);
    // Zero counts as failure too; otherwise a stream that accepts nothing would keep this loop
    // running forever.
    if (n <= 0) throw EWriteError("Stream write error");
    p += n;
    count -= n;
  }
}

std::int64_t TStream::CopyFrom(TStream* source, std::int64_t count) {
  if (count == 0) {
    source->SetPosition(0);
    count = source->GetSize();
  }
  // The buffer is capped at 64 KiB, so 150000 bytes go as 65536, 65536 and 18928. An empty source
  // gives an empty buffer and the loop is skipped.
  std::vector<std::uint8_t> buf(std::size_t(std::min<std::int64_t>(count, 65536)));
  std::int64_t done = 0;
  while (done < count) {
    std::int64_t n = std::min<std::int64_t>(count - done, std::int64_t(buf.size()));
    source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

std::string TStream::ReadAnsiString() {
  std::uint8_t len[4];
  ReadBuffer(len, 4);
  // Each byte is widened to unsigned before its shift, as a promoted int could overflow at << 24.
  // Bytes 4, 1, 0, 0 give 4 + 256 = 260.
  std::int32_t n = std::int32_t(std::uint32_t(len[0]) | std::uint32_t(len[1]) << 8 | std::uint32_t(len[2]) << 16 |
                                std::uint32_t(len[3]) << 24);
  // Read in pieces so that a corrupt length fails on the missing data instead
  // of allocating gigabytes first.
  std::string s;
  while (std::int64_t(s.size()) < n) {
    std::size_t piece = std::size_t(std::min<std::int64_t>(n - std::int64_t(s.size()), 65536));
    std::size_t old = s.size();
    s.resize(old + piece);
    ReadBuffer(s.data() + old, std::int64_t(piece));
  }
  return s;
}

void TStream::WriteAnsiString(const std::string& s) {
  std::uint32_t n = std::uint32_t(s.size());
  std::uint8_t len[4] = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
  WriteBuffer(len, 4);
  WriteBytes(s);
}

// Reads straight into the text, sized first to what is left of a file or a
// memory stream (one byte more, to see its end), so a big file is read in one
// piece rather than copied each time the text grows.
std::string TStream::ReadAll() {
  std::size_t left = 0;
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(this)) {
    // A seek may have put the position past the end, which would make the difference negative.
    left = std::size_t(std::max<std::int64_t>(memory->GetSize() - memory->GetPosition(), 0));
  } else if (auto* handle = dynamic_cast<THandleStream*>(this)) {
    struct stat st;
    // On a pipe lseek fails with -1, so the estimate stays 0 and the loop below grows the text as
    // data arrives.
    const off_t at = ::lseek(handle->Handle(), 0, SEEK_CUR);
    if (at >= 0 && ::fstat(handle->Handle(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > at)
      left = std::size_t(st.st_size - at);
  }
  std::string s;
  // A long file is read into room asked for in large pages before it is filled.
  s.reserve(left + 1);
  AdviseLargePages(s.data(), s.capacity());
  // Resizing writes zeros and so touches the pages, hence it follows the advice. With 1000 bytes
  // left the text is 1001 long: one Read fills 1000, the next gets 0 for the spare byte and ends
  // the loop without growing.
  s.resize(left + 1);
  std::size_t filled = 0;
  for (;;) {
    // Without an estimate the size goes 1, 65537, 131074, at least doubling each time to keep
    // copying low.
    if (filled == s.size()) s.resize(s.size() + std::max<std::size_t>(s.size(), 65536));
    const std::int64_t n = Read(s.data() + filled, std::int64_t(s.size() - filled));
    if (n <= 0) break;
    filled += std::size_t(n);
  }
  s.resize(filled);
  return s;
}

// ---- THandleStream

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
  ssize_t n;
  // A signal that arrives before any byte has moved is no failure, so the call is repeated. Other
  // errors come back as -1, which ReadBuffer turns into EReadError.
  do n = ::read(handle_, buffer, std::size_t(count));
  while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
  ssize_t n;
  do n = ::write(handle_, buffer, std::size_t(count));
  while (n < 0 && errno == EINTR);
  return n;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // Indexed by TSeekOrigin, so the order must match that enumeration.
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return ::lseek(handle_, offset, whence[origin]);
}

void THandleStream::SetSize(std::int64_t newSize) {
  if (::ftruncate(handle_, newSize) != 0) throw EInOutError("Error setting stream size");
  // ftruncate leaves the file offset alone; a write from beyond the new end would leave a gap of
  // zeros.
  if (Seek(0, soCurrent) > newSize) Seek(newSize, soBeginning);
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode) : fileName_(fileName) {
  // All the high bits must be set. The low byte still carries the share flags, so plain fmCreate
  // asks for an exclusive lock.
  const bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if ((mode & 3) == fmOpenWrite) flags |= O_WRONLY;
  else if ((mode & 3) == fmOpenReadWrite) flags |= O_RDWR;
  else flags |= O_RDONLY;
  // The destructor does not run when a constructor throws, so the descriptor is closed here. The
  // error number comes in as an argument because close may change errno.
  auto fail = [&](int err) {
    std::string text = "\"" + fileName + "\": " + std::strerror(err);
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
    if (create) throw EFCreateError("Unable to create file " + text);
    throw EFOpenError("Unable to open file " + text);
  };
  // Truncation waits until the share lock is held, so a denied open never
  // destroys the other opener's data.
  handle_ = ::open(fileName.c_str(), flags & ~O_TRUNC, 0666);
  if (handle_ < 0) fail(errno);
  struct stat st;
  // Opening a directory for reading succeeds, so it has to be turned away separately.
  if (::fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode)) fail(EISDIR);
  const std::uint16_t share = mode & 0xF0;
  const int lock = (share == fmShareCompat || share == fmShareExclusive) ? LOCK_EX : LOCK_SH;
  // LOCK_NB makes a conflicting lock fail at once instead of waiting for the other opener.
  if (::flock(handle_, lock | LOCK_NB) != 0) fail(errno);
  if (create && ::ftruncate(handle_, 0) != 0) fail(errno);
}

// A plain THandleStream leaves its descriptor open; this class opened the file itself and
// therefore closes it.
TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

// ---- TCustomMemoryStream

std::int64_t TCustomMemoryStream::Read(void* buffer, std::int64_t count) {
  if (position_ < 0 || count <= 0 || position_ >= size_) return 0;
  // With size 10 and position 7, a request for 5 bytes yields 3.
  std::int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, memory_ + position_, std::size_t(n));
  position_ += n;
  return n;
}

// The result is not limited to the data: with size 10, soEnd and -4 give 6, but soEnd and 4 give
// 14, where Read returns 0.
std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = size_ + offset; break;
  }
  return position_;
}

// Writes the whole content whatever the position is, and leaves the position unchanged.
void TCustomMemoryStream::SaveToStream(TStream* stream) {
  if (size_ > 0) stream->WriteBuffer(memory_, size_);
}

void TCustomMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream f(fileName, fmCreate);
  SaveToStream(&f);
}

// Stores the pointer without copying, so the memory must outlive its use here. The position is
// left for the caller to adjust.
void TCustomMemoryStream::SetPointer(std::uint8_t* memory, std::int64_t size) {
  memory_ = memory;
  size_ = size;
}

// ---- TMemoryStream

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  // A position before the start (a seek to a negative offset) takes nothing.
  if (position_ < 0 || count <= 0) return 0;
  std::int64_t end = position_ + count;
  // Growing comes before the copy because it may move memory_. With size 10, position 12 and count
  // 3, the size becomes 15 and bytes 10 and 11 are zero.
  if (end > size_) SetSize(end);
  std::memcpy(memory_ + position_, buffer, std::size_t(count));
  position_ = end;
  return count;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0) newSize = 0;
  data_.resize(std::size_t(newSize));
  // Resizing may reallocate the vector, which would leave the old pointer dangling.
  SetPointer(data_.data(), newSize);
  if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  // Asks for the capacity back as well, which SetSize(0) does not do.
  data_.shrink_to_fit();
  SetPointer(nullptr, 0);
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
  stream->SetPosition(0);
  std::int64_t size = stream->GetSize();
  // Sizing first gives ReadBuffer its room; the old content is overwritten and the source ends up
  // at its end.
  SetSize(size);
  if (size > 0) stream->ReadBuffer(memory_, size);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  // Takes a shared lock, so several loaders can read the file together, while an exclusive opener
  // makes this throw EFOpenError.
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}
