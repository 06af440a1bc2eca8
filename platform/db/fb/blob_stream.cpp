/*
 * Keeps a blob value in memory and hands it back through a callback once it has changed. Attach
 * fills the stream and stores the callback; Write and SetSize then set modified_, and Finalize
 * passes the bytes on and clears it. Reading and writing calls check the mode first.
 */
#include "platform/db/fb/blob_stream.h"

#include "platform/db/fb/firebird_errors.h"

VELKO_CLASS_DEFINE(TIBBlobStream, TMemoryStream, [] { return static_cast<TObject*>(new TIBBlobStream); })

TIBBlobStream::~TIBBlobStream() {
  try {
    // Runs while the base class still holds the buffer, since its destructor comes after this one.
    Finalize();
  } catch (...) {
    // A destructor cannot report that the record no longer takes the value.
  }
}

void TIBBlobStream::CheckReadable() const {
  if (mode_ == bmWrite) throw EIBError("Blob cannot be read");
}

void TIBBlobStream::CheckWritable() const {
  if (mode_ == bmRead) throw EIBError("Blob cannot be written");
}

void TIBBlobStream::Finalize() {
  // Without a change since Attach or the last Finalize nothing is stored, so repeated calls are
  // harmless to the record.
  if (!modified_) return;
  modified_ = false;
  if (store_) store_(std::string(reinterpret_cast<const char*>(Memory()), std::size_t(GetSize())));
}

// Goes through SetSize, so it needs a writable mode and marks the value as changed: at position 3
// of 10 bytes, the first 3 remain.
void TIBBlobStream::Truncate() { SetSize(GetPosition()); }

std::int64_t TIBBlobStream::Read(void* buffer, std::int64_t count) {
  CheckReadable();
  return TMemoryStream::Read(buffer, count);
}

std::int64_t TIBBlobStream::Write(const void* buffer, std::int64_t count) {
  CheckWritable();
  modified_ = true;
  return TMemoryStream::Write(buffer, count);
}

void TIBBlobStream::SetSize(std::int64_t newSize) {
  // While Attach loads the value, resizing is neither a user's change nor subject to the mode.
  if (!loading_) {
    CheckWritable();
    modified_ = true;
  }
  TMemoryStream::SetSize(newSize);
}

void TIBBlobStream::LoadFromStream(TStream* Stream) {
  CheckWritable();
  TMemoryStream::LoadFromStream(Stream);
}

void TIBBlobStream::LoadFromFile(const std::string& FileName) {
  CheckWritable();
  TMemoryStream::LoadFromFile(FileName);
}

void TIBBlobStream::SaveToStream(TStream* Stream) {
  CheckReadable();
  TMemoryStream::SaveToStream(Stream);
}

void TIBBlobStream::SaveToFile(const std::string& FileName) {
  CheckReadable();
  TMemoryStream::SaveToFile(FileName);
}

void TIBBlobStream::Attach(const std::string& Value, std::function<void(const std::string&)> Store) {
  // Lets a stream in bmRead mode be filled. The base class methods are called by name, which
  // passes by the mode check in Write.
  loading_ = true;
  TMemoryStream::SetSize(0);
  TMemoryStream::Write(Value.data(), std::int64_t(Value.size()));
  loading_ = false;
  SetPosition(0);
  modified_ = false;
  store_ = std::move(Store);
}
