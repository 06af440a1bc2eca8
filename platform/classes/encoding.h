// TEncoding: conversion between script text (UTF-8) and the bytes of a
// character encoding, for string lists, string streams and files. The
// class-level encodings and those that GetEncoding answers are shared objects
// that live as long as the program; nobody frees them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/object.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EEncodingError, Exception)

class TEncoding : public TObject {
  VELKO_CLASS_DECLARE(TEncoding)
 public:
  // Text to the encoding's bytes (no preamble) and back to UTF-8 text.
  virtual std::string GetBytes(std::string_view text) const = 0;
  virtual std::string GetString(std::string_view bytes) const = 0;
  // The byte-order mark written in front of a file in this encoding.
  virtual std::string GetPreamble() const { return {}; }

  std::uint32_t CodePage() const { return codePage_; }
  std::string EncodingName() const;
  bool IsSingleByte() const { return singleByte_; }

  static TEncoding* ANSI();
  static TEncoding* ASCII();
  static TEncoding* BigEndianUnicode();
  static TEncoding* Default();
  static TEncoding* SystemEncoding();
  static TEncoding* Unicode();
  static TEncoding* UTF7();
  static TEncoding* UTF8();
  // The shared encoding of a code page (0: ANSI) or of a name ("windows-1251",
  // "utf-8", case-insensitive); EEncodingError for one we cannot convert.
  static TEncoding* GetEncoding(int codePage);
  static TEncoding* GetEncodingOfName(std::string_view name);
  // True for every shared encoding: those must never be freed.
  static bool IsStandardEncoding(const TEncoding* enc);
  // Looks for a byte-order mark at the start of bytes. With one, sets enc to
  // its encoding and answers the mark's length; without one, sets enc to
  // defaultEnc when enc is null and answers 0.
  static std::size_t GetBufferEncoding(std::string_view bytes, TEncoding*& enc, TEncoding* defaultEnc);

 protected:
  TEncoding(std::uint32_t codePage, bool singleByte) : codePage_(codePage), singleByte_(singleByte) {}

 private:
  std::uint32_t codePage_;
  bool singleByte_;
};

// A code page: the single-byte pages, ASCII (20127) or UTF-8 (65001).
class TMBCSEncoding : public TEncoding {
  VELKO_CLASS_DECLARE(TMBCSEncoding)
 public:
  explicit TMBCSEncoding(std::uint32_t codePage);
  std::string GetBytes(std::string_view text) const override;
  std::string GetString(std::string_view bytes) const override;
  std::string GetPreamble() const override;  // the UTF-8 mark for code page 65001
};

class TUTF7Encoding : public TMBCSEncoding {
  VELKO_CLASS_DECLARE(TUTF7Encoding)
 public:
  TUTF7Encoding() : TMBCSEncoding(65000) {}
  std::string GetBytes(std::string_view text) const override;
  std::string GetString(std::string_view bytes) const override;

 protected:
  using TMBCSEncoding::TMBCSEncoding;
};

class TUTF8Encoding : public TUTF7Encoding {
  VELKO_CLASS_DECLARE(TUTF8Encoding)
 public:
  TUTF8Encoding() : TUTF7Encoding(65001) {}
  std::string GetBytes(std::string_view text) const override { return TMBCSEncoding::GetBytes(text); }
  std::string GetString(std::string_view bytes) const override { return TMBCSEncoding::GetString(bytes); }
};

// UTF-16, little endian.
class TUnicodeEncoding : public TEncoding {
  VELKO_CLASS_DECLARE(TUnicodeEncoding)
 public:
  TUnicodeEncoding() : TEncoding(1200, false) {}
  std::string GetBytes(std::string_view text) const override;
  std::string GetString(std::string_view bytes) const override;
  std::string GetPreamble() const override { return "\xFF\xFE"; }

 protected:
  explicit TUnicodeEncoding(std::uint32_t codePage) : TEncoding(codePage, false) {}
  virtual bool bigEndian() const { return false; }
};

class TBigEndianUnicodeEncoding : public TUnicodeEncoding {
  VELKO_CLASS_DECLARE(TBigEndianUnicodeEncoding)
 public:
  TBigEndianUnicodeEncoding() : TUnicodeEncoding(1201) {}
  std::string GetPreamble() const override { return "\xFE\xFF"; }

 protected:
  bool bigEndian() const override { return true; }
};
