// TIBBlobStream: a blob value of a Firebird dataset's record as a stream. Mode
// says whether it may be read, written or both; a changed value goes into the
// record when Finalize runs or the stream is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/classes/streams.h"
#include "platform/db/db_types.h"

class TIBDatabase;

class TIBBlobStream : public TMemoryStream {
  VELKO_CLASS_DECLARE(TIBBlobStream)
 public:
  TIBBlobStream() = default;
  ~TIBBlobStream() override;

  TBlobStreamMode Mode() const { return mode_; }
  void SetMode(TBlobStreamMode Value) { mode_ = Value; }
  // Whether the value changed since it was read or last finalized.
  bool Modified() const { return modified_; }
  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* Value) { database_ = Value; }

  // Raise when the mode forbids reading (bmWrite) or writing (bmRead).
  void CheckReadable() const;
  void CheckWritable() const;
  // Hands a changed value to the record it came from.
  void Finalize();
  // Cuts the value at the current position.
  void Truncate();

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  void SetSize(std::int64_t newSize) override;
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream* Stream);
  void SaveToFile(const std::string& FileName);

  // The value the stream starts with and where Finalize puts a changed one.
  void Attach(const std::string& Value, std::function<void(const std::string&)> Store);

 private:
  TBlobStreamMode mode_ = bmReadWrite;
  bool modified_ = false;
  bool loading_ = false;
  TIBDatabase* database_ = nullptr;
  std::function<void(const std::string&)> store_;
};
