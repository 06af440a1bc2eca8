// Index files of a table: an MDX file holds up to 47 key trees ("tags"), an
// NDX file (any other extension) one. The file opens with a check that its
// language agrees with the table's, creates, drops, selects, empties and
// rebuilds tags, walks the selected tag in key order, searches it, limits it
// to a key range, and keeps every tag in step with the table's records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbf/xdbf_blockcache.h"
#include "dbf/xdbf_idxkeys.h"
#include "dbf/xdbf_idxpage.h"
#include "dbf/xdbf_idxparser.h"
#include "dbf/xdbf_idxtag.h"
#include "dbf/xdbf_pgfile.h"
#include "platform/db/db_types.h"

class TDbfFile;
class TDbfIndexDef;

enum TLocaleError { leNone, leUnknown, leTableIndexMismatch, leNotAvailable };
enum TLocaleSolution { lsNotOpen, lsNoEdit, lsBinary };
enum TSearchKeyType { stEqual, stGreaterEqual, stGreater };

using TLocaleErrorEvent = std::function<void(TLocaleError& Error, TLocaleSolution& Solution)>;

constexpr int MaxIndexTags = 47;
constexpr int MaxKeyBytes = 100;

class TIndexFile : public TPagedFile {
 public:
  explicit TIndexFile(TDbfFile* ATable);
  ~TIndexFile() override;

  // ---- the file and its tags
  void Open();
  void Close();
  void Flush() override;
  // In exclusive use blocks go through a write-back cache; shared use reads
  // and writes the file itself.
  int ReadRecord(int PageNo, void* Buffer) override;
  void WriteRecord(int PageNo, const void* Buffer) override;
  void AddTag(const std::string& Expression, const std::string& TagName, TIndexOptions Options);
  void DropTag(const std::string& TagName);
  void SelectTag(const std::string& Name);
  void SelectTagByNumber(int Number);
  // Each tag's name with this file (MDX files; an NDX file is listed by its
  // caller under the file's name).
  void ListTags(std::vector<std::pair<std::string, TIndexFile*>>& List);
  void DescribeTag(const std::string& Name, TDbfIndexDef& IndexDef);
  std::string TagExpression();
  int KeyLength();
  char KeyType();
  void SetSelectedOnly(bool Value);
  int TagCount() const { return FTagCount; }
  std::string TagName(int Number);
  void EmptyFile();
  void EmptyTag();
  void Repage();
  void Compact();
  void SetTableName(const std::string& Name);
  int AllocateBlock();

  // ---- keys of records
  // The key bytes of a record for the selected tag (KeyLength() of them).
  const std::uint8_t* BuildRecordKey(const std::uint8_t* RecordBuffer);
  // False: a key violation, whose text waits in StoredError.
  bool AddRecordKeys(int RecNo, const std::uint8_t* Buffer);
  void RemoveRecordKeys(int RecNo, const std::uint8_t* Buffer);
  bool ChangeRecordKeys(int RecNo, const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer);
  void UnindexDeletedRecord(int RecNo, const std::uint8_t* Buffer);
  bool ReindexRecalledRecord(int RecNo, const std::uint8_t* Buffer);
  [[noreturn]] void RaiseStoredError();

  // ---- walking, searching and ranges
  void MoveBeforeFirst();
  void MoveAfterLast();
  bool MoveNext();
  bool MovePrior();
  int CurrentRecNo();
  bool GoToRecNo(int RecNo);
  int SequenceNo();
  int SequenceCount();
  void GoToSequenceNo(int Number);
  bool Find(const std::uint8_t* Key, TSearchKeyType SearchType);
  // 1 before the first entry, -1 after the last, else Key against the entry's key.
  int CompareCurrent(const std::uint8_t* Key);
  void SetRange(const std::uint8_t* LowKey, const std::uint8_t* HighKey);
  void CancelRange();

  // ---- used by the level objects
  bool BlockInFile(int BlockNumber);
  // Adds a root above the current one, with the old root as its only child;
  // the header lock is held until ReleaseHeaderLock.
  TIndexPage* GrowTree(TIndexPage* OldRoot);
  void ReleaseHeaderLock();
  int EntryPrefix() const { return FEntryPrefix; }
  const TKeyComparer& KeyComparer() const { return FKeyComparer; }

  std::string SelectedName;
  std::string StoredError;
  int FormatVersion = 0;
  int SelectedTag = -1;
  int RangeTag = -1;
  bool Descending = false;
  int DuplicateRule = 0;  // 0 none, 1 unique, 2 distinct
  bool DeletedMode = false;
  int LockedHeader = -1;
  bool KeysMaintained = true;
  bool IsOpen = false;
  bool RangeSet = false;
  bool SelectedOnly = true;
  int KeyRecNo = 0;
  bool NotOpened = false;
  bool NoEdit = false;
  int CodePage = 0;
  const TCollationTable* Collation = nullptr;
  TLocaleErrorEvent OnLocaleError;

  TDbfIndexParser* TagParser() const { return FTagParser; }
  TIndexPage* RootLevel() const { return FRootLevel; }
  TIndexPage* LeafLevel() const { return FRootLevel ? FRootLevel->Leaf() : nullptr; }
  std::uint8_t* TagHeader() const { return FTagHeader; }
  TDbfFile* Table() const { return FTable; }
  bool IsMdx() const { return FormatVersion != 2; }

 private:
  friend class TIndexPage;

  // Opening and the tag table.
  void ReadTrees();
  void CheckLanguage();
  void LoadTag(int Number);
  std::uint8_t* TagEntryAt(int Number);
  void FillFileHeader();
  void WriteTagHeader(int Number);
  void CreateTagObjects(int Number);
  void ApplyTagFlags();
  void CompileTagExpression(int Number);
  int TagTableCapacity() const;
  int FindTag(const std::string& Name);
  bool UseCache();
  void LockHeaderBlock();
  void UnlockHeaderBlock();
  // Rebuilding into a new file: repage copies the trees node by node, compact
  // refills them from the keys in order.
  void Rebuild(bool CompactKeys);

  // Searching. The search record number is the record whose entry is
  // wanted, or one of the two kinds of search of the key maintenance.
  int LocateKey(int SearchRecNo, bool Insert);
  void Resynchronize();
  bool FindKey(TSearchKeyType SearchType);
  void RereadTree();
  void ReapplyRange(bool KeepPosition);
  void ClearPathBounds();
  void RecordBounds(bool Low);
  void SaveRange();
  void RestoreRange();

  // Key maintenance, one tag at a time.
  class TWriteLock;
  void AbandonWrite();
  void RestoreSelection(int Previous);
  bool AddTagKey(const std::uint8_t* Buffer);
  void RemoveTagKey(const std::uint8_t* Buffer);
  bool ChangeTagKey(const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer);
  void StoreKeyViolation(int HolderRecNo);
  bool TagSkipsRecord() const;

  TDbfFile* FTable;
  std::array<std::unique_ptr<TDbfIndexParser>, MaxIndexTags> FTagParsers;
  std::array<std::vector<std::uint8_t>, MaxIndexTags> FTagHeaders;
  std::array<bool, MaxIndexTags> FTagHeaderDirty{};
  std::array<std::unique_ptr<TIndexPage>, MaxIndexTags> FTagRoots;
  std::uint8_t* FTagHeader = nullptr;
  TDbfIndexParser* FTagParser = nullptr;
  TIndexPage* FRootLevel = nullptr;
  std::unique_ptr<TIndexTag> FTagEntry;
  int FEntryPrefix = 8;
  int FNodeHeader = 4;
  int FTagEntrySize = 0;
  int FTagTableOffset = 0;
  int FTagHeaderBlock = 0;
  int FTagCount = 0;
  int FHeaderLockDepth = 0;
  std::array<std::uint8_t, MaxKeyBytes + 1> FCurrentKeyCopy{};
  std::array<std::uint8_t, MaxKeyBytes + 1> FLowKey{};
  std::array<std::uint8_t, MaxKeyBytes + 1> FHighKey{};
  std::array<std::uint8_t, MaxKeyBytes + 1> FCurrentKey{};
  std::array<std::uint8_t, MaxKeyBytes + 1> FBuiltKey{};
  std::array<std::uint8_t, MdxNumericKeyLength> FNumericKey{};
  TKeyComparer FKeyComparer;
  std::unique_ptr<TBlockCache> FCache;
};
