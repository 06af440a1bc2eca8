/*
 * Keeps bytes, or text in a chosen encoding, in a memory stream. Text is turned into bytes before
 * it enters the buffer and back into text when it is read, so positions and counts are in bytes,
 * not characters. The string constructors end in the private one, which stores the encoding that
 * later reads and writes use.
 */
#include "platform/classes/string_stream.h"

#include <algorithm>

#include "platform/classes/encoding.h"
#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TBytesStream, TMemoryStream, [] { return static_cast<TObject*>(new TBytesStream); })
VELKO_CLASS_DEFINE(TStringStream, TBytesStream, [] { return static_cast<TObject*>(new TStringStream("")); })

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TBytesStream) {}
VELKO_PUBLISH(TStringStream) {}

TBytesStream::TBytesStream(const std::string& bytes) {
  WriteBytes(bytes);
  // Rewinds, so that the first read starts with the bytes just written.
  SetPosition(0);
}

TStringStream::TStringStream(const std::string& AString) : TStringStream(AString, TEncoding::Default(), false) {}

TStringStream::TStringStream(const std::string& AString, TEncoding* AEncoding, bool AOwnsEncoding)
    : TBytesStream(AEncoding->GetBytes(AString)), encoding_(AEncoding), ownsEncoding_(AOwnsEncoding) {}

TStringStream* TStringStream::CreateEncoding(const std::string& AString, TEncoding* AEncoding, bool AOwnsEncoding) {
  // The constructor calls through the encoding at once, so a null one must be replaced first.
  if (!AEncoding) AEncoding = TEncoding::Default();
  return new TStringStream(AString, AEncoding, AOwnsEncoding);
}

TStringStream* TStringStream::CreateCodePage(const std::string& AString, int ACodePage) {
  return new TStringStream(AString, TEncoding::GetEncoding(ACodePage), true);
}

TStringStream::~TStringStream() {
  // The stream owns an encoding it was handed to keep; the standard ones live for the program.
  if (ownsEncoding_ && !TEncoding::IsStandardEncoding(encoding_)) delete encoding_;
}

std::string TStringStream::DataString() const { return encoding_->GetString(Bytes()); }

std::string TStringStream::ReadString(std::int64_t Count) {
  // With size 10, position 8 and Count 5 this gives 2; a negative Count or a position past the end
  // gives 0.
  std::int64_t n = std::clamp<std::int64_t>(std::min(Count, size_ - position_), 0, size_);
  std::string bytes(std::size_t(n), '\0');
  n = Read(bytes.data(), n);
  bytes.resize(std::size_t(n));
  return encoding_->GetString(bytes);
}

void TStringStream::WriteString(const std::string& AString) { WriteBytes(encoding_->GetBytes(AString)); }
