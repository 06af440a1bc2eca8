// Zip archives over libzip: TZipper writes an archive from files on disk (or
// streams), TUnZipper lists and extracts one. Entries are collection items so
// that scripts and the object inspector reach them through type information;
// TxZipper and TxUnZipper publish the zippers' settings and events.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/events.h"
#include "platform/rtl/sysutils_exceptions.h"

class TStream;
class TStrings;

VELKO_EXCEPTION(EZipError, Exception)

enum TCompressionLevel { clnone, clfastest, cldefault, clmax };
extern const TTypeInfo TI_Tcompressionlevel;

// Host systems of an entry's attributes: DOS attribute bits or Unix mode bits.
constexpr std::uint8_t OS_FAT = 0;
constexpr std::uint8_t OS_UNIX = 3;

class TZipFileEntry : public TCollectionItem {
  VELKO_CLASS_DECLARE(TZipFileEntry)
 public:
  explicit TZipFileEntry(TCollection* ACollection) : TCollectionItem(ACollection) {}
  // The name inside the archive; the disk name while none was set.
  std::string ArchiveFileName() const { return archiveFileName_.empty() ? DiskFileName : archiveFileName_; }
  void SetArchiveFileName(const std::string& Value) { archiveFileName_ = Value; }
  bool IsDirectory() const;
  bool IsLink() const;
  void Assign(TPersistent* Source) override;

  std::string DiskFileName;
  std::int64_t Size = 0;
  double DateTime = 0;  // local time; 0: the disk file's time
  std::uint8_t OS = OS_UNIX;
  std::uint32_t Attributes = 0;  // mode bits for OS_UNIX, DOS bits for OS_FAT
  TCompressionLevel CompressionLevel = cldefault;
  // When set, the entry's data comes from this stream instead of the disk file.
  TStream* Stream = nullptr;

 private:
  std::string archiveFileName_;
};

// An entry read from an archive, with what the archive records about it.
class TFullZipFileEntry : public TZipFileEntry {
  VELKO_CLASS_DECLARE(TFullZipFileEntry)
 public:
  using TZipFileEntry::TZipFileEntry;
  std::uint16_t BitFlags = 0;
  std::uint16_t CompressMethod = 0;
  std::uint64_t CompressedSize = 0;
  std::uint32_t CRC32 = 0;
};

class TZipFileEntries : public TCollection {
  VELKO_CLASS_DECLARE(TZipFileEntries)
 public:
  TZipFileEntries() : TCollection(TZipFileEntry::StaticClass()) {}
  // An empty archive name lets the entry follow its disk name.
  TZipFileEntry* AddFileEntry(const std::string& ADiskFileName, const std::string& AArchiveFileName = "");
  void AddFileEntries(TStrings* List);
  TZipFileEntry* Entries(int Index) const { return static_cast<TZipFileEntry*>(Items(Index)); }
  // Converts every archive name from UTF-8 to the selected ANSI or DOS code
  // page (1251 and 866 unless a host selects others).
  void UTF8NamesToCP1251();
  void UTF8NamesToCP866();

 protected:
  explicit TZipFileEntries(TClass AItemClass) : TCollection(AItemClass) {}
};

class TFullZipFileEntries : public TZipFileEntries {
  VELKO_CLASS_DECLARE(TFullZipFileEntries)
 public:
  TFullZipFileEntries() : TZipFileEntries(TFullZipFileEntry::StaticClass()) {}
  TFullZipFileEntry* Entries(int Index) const { return static_cast<TFullZipFileEntry*>(Items(Index)); }
};

// What both zippers carry: the file lists, buffer settings and progress
// events. OnProgress reports a file's progress in percent, in steps of
// OnPercent; OnEndFile gives the file's compression ratio in percent.
class TZipCommon {
 public:
  TZipCommon(const TZipCommon&) = delete;
  TZipCommon& operator=(const TZipCommon&) = delete;
  std::string FileName;
  TStrings* Files() const { return files_.get(); }
  std::uint32_t BufferSize = 16384;
  std::int32_t OnPercent = 1;
  TZipProgressEvent OnProgress;
  TOnStartFileEvent OnStartFile;
  TOnEndOfFileEvent OnEndFile;

 protected:
  explicit TZipCommon(TObject* sender);
  ~TZipCommon();
  void startFile(const std::string& name);
  // Progress of the file being handled: done of total bytes.
  void progress(std::int64_t done, std::int64_t total);
  void endFile(std::int64_t size, std::int64_t compressedSize);
  // A handler's exception caught inside a libzip callback, raised again once
  // libzip has returned.
  std::exception_ptr pending_;

 private:
  TObject* sender_;
  std::unique_ptr<TStrings> files_;
  int lastPercent_ = -1;
};

class TZipper : public TObject, public TZipCommon {
  VELKO_CLASS_DECLARE(TZipper)
 public:
  TZipper();
  ~TZipper() override;
  // Writes Entries (or, while there are none, Files) to FileName.
  void ZipAllFiles();
  void SaveToFile(const std::string& AFileName);
  void SaveToStream(TStream* AStream);
  void ZipFiles(const std::string& AFileName, TStrings* FileList);
  void ZipFiles(TStrings* FileList);
  void Clear();

  TZipFileEntries* Entries() const { return entries_.get(); }
  void SetEntries(TZipFileEntries* Value);
  std::string FileComment;
  // Files below this size are compressed in memory, larger ones through a
  // temporary file.
  std::int64_t InMemSize = 262144;

 private:
  struct Build;
  friend struct ZipEntrySource;
  void build(void* archive);
  std::unique_ptr<TZipFileEntries> entries_;
};

class TUnZipper : public TObject, public TZipCommon {
  VELKO_CLASS_DECLARE(TUnZipper)
 public:
  TUnZipper();
  ~TUnZipper() override;
  // Extracts every entry, or those whose archive names Files lists, under
  // OutputPath (an absolute name below it too). Names that climb out of it
  // (".."), links that lead out of it, and entries whose way leads through
  // such a link are refused with EZipError before anything of that entry is
  // written.
  void UnZipAllFiles();
  void UnZipAllFiles(const std::string& AFileName);
  void UnZipFiles(TStrings* FileList);
  void UnZipFiles(const std::string& AFileName, TStrings* FileList);
  void Clear();
  // Reads the list of entries and the archive comment.
  void Examine();

  TFullZipFileEntries* Entries() const { return entries_.get(); }
  const std::string& FileComment() const { return fileComment_; }
  std::string OutputPath;
  // Asked for the archive's stream instead of opening FileName; the stream is
  // handed back to OnCloseInputStream at the end.
  TCustomInputStreamEvent OnOpenInputStream;
  TCustomInputStreamEvent OnCloseInputStream;

 private:
  struct Archive;
  void examine(Archive& a);
  void extract(Archive& a, TFullZipFileEntry* e, std::int64_t index);
  // Removes the links this extraction made that lead outside OutputPath now
  // and answers the first one's entry name (empty when none does).
  std::string removeLinksLeadingOutside();
  // The links made by this extraction (their paths), with their entries' names.
  std::vector<std::pair<std::string, std::string>> linksMade_;
  std::unique_ptr<TFullZipFileEntries> entries_;
  std::string fileComment_;
};

// The script-visible zippers: the same classes with their settings published.
class TxZipper : public TZipper {
  VELKO_CLASS_DECLARE(TxZipper)
};

class TxUnZipper : public TUnZipper {
  VELKO_CLASS_DECLARE(TxUnZipper)
};
