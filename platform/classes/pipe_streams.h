// The two ends of an OS pipe as streams: TInputPipeStream reads (a child's
// output), TOutputPipeStream writes (a child's input). Pipes cannot seek; the
// position counts the bytes that went through.
#pragma once

#include "platform/classes/streams.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EPipeError, EStreamError)
VELKO_EXCEPTION(EPipeSeek, EPipeError)
VELKO_EXCEPTION(EPipeCreation, EPipeError)

class TPipeStream : public THandleStream {
  VELKO_CLASS_DECLARE(TPipeStream)
 public:
  // The stream owns the descriptor and closes it when freed.
  explicit TPipeStream(THandle handle) : THandleStream(handle) {}
  ~TPipeStream() override;
  // Only Seek(0, soCurrent) and forward seeks of a reading end work.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t GetSize() override;
  void SetSize(std::int64_t newSize) override;

 protected:
  std::int64_t moved_ = 0;
};

class TInputPipeStream : public TPipeStream {
  VELKO_CLASS_DECLARE(TInputPipeStream)
 public:
  using TPipeStream::TPipeStream;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Bytes that can be read now without waiting; 0 when the pipe cannot be asked.
  std::uint32_t NumBytesAvailable() const;
};

class TOutputPipeStream : public TPipeStream {
  VELKO_CLASS_DECLARE(TOutputPipeStream)
 public:
  using TPipeStream::TPipeStream;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
};

// A new pipe: the reading and the writing end (close-on-exec both).
void CreatePipeStreams(TInputPipeStream*& inPipe, TOutputPipeStream*& outPipe);
