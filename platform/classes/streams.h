// Byte streams of the class library: the abstract TStream with its helpers,
// streams over an OS file descriptor (THandleStream, TFileStream) and streams
// over memory (TCustomMemoryStream, TMemoryStream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/object.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File open modes and share flags, with the platform's values.
constexpr std::uint16_t fmCreate = 0xFF00;
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareCompat = 0x0000;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

using THandle = int;

class VELKO_SHARED TStream : public TObject {
  VELKO_CLASS_DECLARE(TStream)
 public:
  // The base class cannot read, write or seek; descendants override these.
  // Read and Write answer the number of bytes moved (fewer at the end of data).
  virtual std::int64_t Read(void* buffer, std::int64_t count);
  virtual std::int64_t Write(const void* buffer, std::int64_t count);
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);

  std::int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t pos) { Seek(pos, soBeginning); }
  virtual std::int64_t GetSize();
  virtual void SetSize(std::int64_t newSize);

  // Exactly count bytes or EReadError / EWriteError.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source's position; count 0 copies all of source
  // from its start. Answers the bytes copied.
  std::int64_t CopyFrom(TStream* source, std::int64_t count);
  // Text with a 4-byte little-endian length in front.
  std::string ReadAnsiString();
  void WriteAnsiString(const std::string& s);
  // The bytes from the position to the end of data, and back.
  std::string ReadAll();
  void WriteBytes(const std::string& bytes) { WriteBuffer(bytes.data(), std::int64_t(bytes.size())); }
};

class THandleStream : public TStream {
  VELKO_CLASS_DECLARE(THandleStream)
 public:
  explicit THandleStream(THandle handle) : handle_(handle) {}
  THandle Handle() const { return handle_; }
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t newSize) override;

 protected:
  THandleStream() = default;
  THandle handle_ = -1;
};

// A file opened by name. The share flags are kept between openers through
// whole-file advisory locks on the open file: the compatible mode and
// fmShareExclusive take an exclusive lock, the others a shared one, so two
// exclusive openers (or an exclusive and any other) exclude each other.
class TFileStream : public THandleStream {
  VELKO_CLASS_DECLARE(TFileStream)
 public:
  TFileStream(const std::string& fileName, std::uint16_t mode);
  ~TFileStream() override;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
};

class VELKO_SHARED TCustomMemoryStream : public TStream {
  VELKO_CLASS_DECLARE(TCustomMemoryStream)
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t GetSize() override { return size_; }
  void SaveToStream(TStream* stream);
  void SaveToFile(const std::string& fileName);
  const std::uint8_t* Memory() const { return memory_; }
  std::uint8_t* Memory() { return memory_; }

 protected:
  void SetPointer(std::uint8_t* memory, std::int64_t size);
  std::uint8_t* memory_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

class VELKO_SHARED TMemoryStream : public TCustomMemoryStream {
  VELKO_CLASS_DECLARE(TMemoryStream)
 public:
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  void SetSize(std::int64_t newSize) override;
  void Clear();
  void LoadFromStream(TStream* stream);
  void LoadFromFile(const std::string& fileName);

 private:
  std::vector<std::uint8_t> data_;
};
