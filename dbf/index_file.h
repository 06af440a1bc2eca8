// Index files of a table: an MDX file holds up to 47 key trees ("tags"), an
// NDX file (any other extension) one. The file opens with a check that its
// language agrees with the table's, creates, drops, selects, empties and
// rebuilds tags, walks the selected tag in key order, searches it, limits it
// to a key range, and keeps every tag in step with the table's records. The
// bytes of both file kinds are laid out in index_file_layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbf/block_cache.h"
#include "dbf/index_keys.h"
#include "dbf/index_page.h"
#include "dbf/index_key_parser.h"
#include "dbf/index_tag.h"
#include "dbf/index_walk_guards.h"
#include "dbf/paged_file.h"
#include "platform/db/db_types.h"

// How far filling index tags from the table has come, told to whoever asked
// to hear of it every so many steps; a listener that answers false cancels
// the filling, which then raises EAbort.
class TIndexFillProgress {
 public:
  using TListener = std::function<bool(int Done, int Total)>;
  TIndexFillProgress(TListener Listener, int Total) : listener_(std::move(Listener)), total_(Total) {}
  // Count more steps are done.
  void Advance(int Count);

 private:
  TListener listener_;
  int total_, done_ = 0, told_ = 0;
};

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
  int TagCount() const { return tagCount_; }
  // Tags the MDX tag table has room for.
  int TagTableCapacity() const;
  std::string TagName(int Number);
  void EmptyFile();
  void EmptyTag();
  void Repage();
  void Compact();
  // Fills the selected tag, or every tag when not only the selected one takes
  // keys, just emptied, from records 1..Count that Record hands out: the keys
  // are built and sorted first, then written into full nodes at the end of the
  // file. False, with nothing changed, where one key at a time is the rule:
  // shared use (unless the table is held Alone, so that no other process
  // uses the file), a distinct tag (its first violation is reported in record
  // order) or a tag that takes no keys. Each tag filled takes FillSteps(Count)
  // steps of Progress.
  bool FillEmptyTags(int Count, const std::function<const std::uint8_t*(int RecNo)>& Record, bool Alone,
                     TIndexFillProgress& Progress);
  static int FillSteps(int Count) { return 3 * Count; }
  void SetTableName(const std::string& Name);
  int AllocateBlock();
  // Makes room past the last block for what one record's keys can add: a
  // split at every level of every tag and a new root above each.
  void ReserveForKeyChange();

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

  // ---- damaged tags
  // A damaged tag (found on opening, or when a walk met the damage) raises
  // EDbfIndexDamaged whenever it is walked or searched and takes no keys; the
  // other tags go on. Emptying or regenerating the tag repairs it.
  const std::string& TagDamage(int Number) const { return tagDamage_[std::size_t(Number)]; }
  void MarkTagDamaged(int Number, const std::string& What);
  // Scans every tag not known damaged (marking those whose tree is damaged)
  // and answers the tags whose entries cannot be those of a table of
  // TableRecords records, each with what is wrong.
  std::vector<std::pair<int, std::string>> TagsOutOfStep(int TableRecords);

  // ---- used by the level objects and the walk guards
  // Raises EDbfIndexDamaged for the selected tag.
  [[noreturn]] void RaiseTagDamage(const std::string& What);
  // Checks node Block before a level at Depth loads it in the current walk.
  void EnterNode(int Block, int Depth);
  TNodeVisits& Visits() { return visits_; }
  bool BlockInFile(int BlockNumber);
  // Adds a root above the current one, with the old root as its only child;
  // the header lock is held until ReleaseHeaderLock.
  TIndexPage* GrowTree(TIndexPage* OldRoot);
  void ReleaseHeaderLock();
  int EntryPrefix() const { return entryPrefix_; }
  const TKeyComparer& KeyComparer() const { return keyComparer_; }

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

  TDbfIndexParser* TagParser() const { return tagParser_; }
  TIndexPage* RootLevel() const { return rootLevel_; }
  TIndexPage* LeafLevel() const { return rootLevel_ ? rootLevel_->Leaf() : nullptr; }
  std::uint8_t* TagHeader() const { return tagHeader_; }
  TDbfFile* Table() const { return table_; }
  bool IsMdx() const { return FormatVersion != 2; }

 private:
  friend class TIndexPage;

  // Opening and the tag table.
  void readTrees();
  // The header checks and the first descent of a tag on opening.
  void openTag(int Number);
  void validateKeyLength();
  std::string damageText(int Number, const std::string& What);
  void requireSoundTag();
  // A walk or search of the selected tag; met damage marks the tag (in shared
  // use only when it stays under the header lock, as a writer may be half-way).
  template <class TOp>
  auto guardWalk(TOp Op) -> decltype(Op());
  // Key maintenance of the selected tag; a damaged tag is left out.
  template <class TOp>
  bool maintainTag(TOp Op);
  // The key sizes of a damaged tag's header again from its expression.
  void repairKeyLayout();
  // Key length and the sizes from it, from the compiled expression.
  void setKeyLength(bool Character);
  void checkLanguage();
  void loadTag(int Number);
  std::uint8_t* tagEntryAt(int Number);
  void fillFileHeader();
  // Today's date as year - 1900, month, day.
  static void putToday(std::uint8_t* At);
  void writeTagHeader(int Number);
  void createTagObjects(int Number);
  void applyTagFlags();
  void compileTagExpression(int Number);
  int findTag(const std::string& Name);
  bool useCache();
  void lockHeaderBlock();
  void unlockHeaderBlock();
  // Rebuilding into a new file: repage copies the trees node by node, compact
  // refills them from the keys in order.
  void rebuild(bool CompactKeys);
  bool canFillSelectedTag();
  void fillSelectedTag(int Count, const std::function<const std::uint8_t*(int RecNo)>& Record,
                       TIndexFillProgress& Progress);

  // Searching. The search record number is the record whose entry is
  // wanted, or one of the two kinds of search of the key maintenance.
  int LocateKey(int SearchRecNo, bool Insert);
  void resynchronize();
  // One entry on (past the entries of the current record) and to either end.
  bool moveOne(bool Forward);
  void moveToEnd(bool First);
  bool findKey(TSearchKeyType SearchType);
  void rereadTree();
  void reapplyRange(bool KeepPosition);
  void goToSequenceNo(int Number);
  void clearPathBounds();
  void recordBounds(bool Low);
  void saveRange();
  void restoreRange();

  // Key maintenance, one tag at a time.
  class TWriteLock;
  void abandonWrite();
  void restoreSelection(int Previous);
  bool AddTagKey(const std::uint8_t* Buffer);
  void removeTagKey(const std::uint8_t* Buffer);
  void removeTagKeyUnlessDamaged(const std::uint8_t* Buffer);
  bool changeTagKey(const std::uint8_t* OldBuffer, const std::uint8_t* NewBuffer);
  void storeKeyViolation(int HolderRecNo);
  bool tagSkipsRecord() const;

  TDbfFile* table_;
  std::array<std::unique_ptr<TDbfIndexParser>, MaxIndexTags> tagParsers_;
  std::array<std::vector<std::uint8_t>, MaxIndexTags> tagHeaders_;
  std::array<bool, MaxIndexTags> tagHeaderDirty_{};
  std::array<std::unique_ptr<TIndexPage>, MaxIndexTags> tagRoots_;
  std::uint8_t* tagHeader_ = nullptr;
  TDbfIndexParser* tagParser_ = nullptr;
  TIndexPage* rootLevel_ = nullptr;
  std::unique_ptr<TIndexTag> tagEntry_;
  int entryPrefix_ = 8;
  int nodeHeader_ = 4;
  int tagEntrySize_ = 0;
  int tagTableOffset_ = 0;
  int tagHeaderBlock_ = 0;
  int tagCount_ = 0;
  int headerLockDepth_ = 0;
  std::array<std::uint8_t, MaxKeyBytes + 1> currentKeyCopy_{};
  std::array<std::uint8_t, MaxKeyBytes + 1> lowKey_{};
  std::array<std::uint8_t, MaxKeyBytes + 1> highKey_{};
  std::array<std::uint8_t, MaxKeyBytes + 1> currentKey_{};
  std::array<std::uint8_t, MaxKeyBytes + 1> builtKey_{};
  std::array<std::uint8_t, MdxNumericKeyLength> numericKey_{};
  TKeyComparer keyComparer_;
  std::unique_ptr<TBlockCache> cache_;
  std::array<std::string, MaxIndexTags> tagDamage_;
  // Tags whose header block is outside the file: nothing to rebuild them from.
  std::array<bool, MaxIndexTags> tagHeaderLost_{};
  TNodeVisits visits_;
};
