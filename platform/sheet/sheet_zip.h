// The zip containers of xlsx and ods files, held in memory. Reading refuses
// what is no zip or is cut short, and a member that unpacks past a fixed size,
// so a small hostile file cannot fill the memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The most one member may unpack to, and all members together.
inline constexpr std::size_t SheetZipMemberCap = std::size_t(512) << 20;
inline constexpr std::size_t SheetZipTotalCap = std::size_t(1) << 30;

class TSheetZipReader {
 public:
  // AData must outlive the reader. Raises EFPSpreadsheet naming ASource when
  // the data is no readable zip archive.
  TSheetZipReader(std::string_view AData, const std::string& ASource, std::size_t AMemberCap = SheetZipMemberCap);
  ~TSheetZipReader();
  TSheetZipReader(const TSheetZipReader&) = delete;
  TSheetZipReader& operator=(const TSheetZipReader&) = delete;
  bool Has(const std::string& AName) const;
  // The member's bytes; EFPSpreadsheet when it is missing, broken or too big.
  std::string Read(const std::string& AName);

 private:
  struct TState;
  std::unique_ptr<TState> state_;
  std::string source_;
  std::size_t memberCap_;
  std::size_t unpacked_ = 0;
};

class TSheetZipWriter {
 public:
  TSheetZipWriter();
  ~TSheetZipWriter();
  TSheetZipWriter(const TSheetZipWriter&) = delete;
  TSheetZipWriter& operator=(const TSheetZipWriter&) = delete;
  // AStored keeps the member uncompressed (the "mimetype" member of ods files).
  void Add(const std::string& AName, std::string AData, bool AStored = false);
  // The archive's bytes; the writer is done afterwards.
  std::string Finish();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};
