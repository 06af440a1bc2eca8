// TBytesStream and TStringStream: memory streams over a byte buffer, the
// latter holding text in an encoding (UTF-8 by default) and converting on the
// way in and out.
#pragma once

#include <string>

#include "platform/classes/streams.h"

class TEncoding;

class TBytesStream : public TMemoryStream {
  VELKO_CLASS_DECLARE(TBytesStream)
 public:
  TBytesStream() = default;
  explicit TBytesStream(const std::string& bytes);
  std::string Bytes() const { return std::string(reinterpret_cast<const char*>(Memory()), std::size_t(size_)); }
};

class TStringStream : public TBytesStream {
  VELKO_CLASS_DECLARE(TStringStream)
 public:
  // The text in the default encoding.
  explicit TStringStream(const std::string& AString);
  // The text in AEncoding, which the stream frees at the end when it owns it
  // (shared encodings are never freed).
  static TStringStream* CreateEncoding(const std::string& AString, TEncoding* AEncoding, bool AOwnsEncoding = true);
  static TStringStream* CreateCodePage(const std::string& AString, int ACodePage);
  ~TStringStream() override;

  // All the bytes as text.
  std::string DataString() const;
  // Up to Count bytes from the position, as text.
  std::string ReadString(std::int64_t Count);
  // The text's bytes, written at the position.
  void WriteString(const std::string& AString);
  TEncoding* Encoding() const { return encoding_; }
  bool OwnsEncoding() const { return ownsEncoding_; }

 private:
  TStringStream(const std::string& AString, TEncoding* AEncoding, bool AOwnsEncoding);
  TEncoding* encoding_;
  bool ownsEncoding_;
};
