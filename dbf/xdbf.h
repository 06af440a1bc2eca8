// TxDbf: the dataset over one DBF table. It opens or creates the table file,
// shows its fields as dataset fields, walks the records in record order or in
// the order of an index tag (with key search, key ranges and a master link),
// filters them with an expression or the filter event, edits and appends under
// the table file's locks, streams memo values, converts text between the
// table's code page and UTF-8, and packs, empties, restructures and copies
// tables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/xdbf_blobstream.h"
#include "dbf/xdbf_cursor.h"
#include "dbf/xdbf_dbfindexes.h"
#include "dbf/xdbf_dbffile.h"
#include "dbf/xdbf_indexdefs.h"
#include "dbf/xdbf_masterlink.h"
#include "dbf/xdbf_readahead.h"
#include "dbf/xdbf_types.h"
#include "platform/db/dataset.h"

class TDbfParser;
class TStrings;

class TxDbf : public TDataSet {
  VELKO_CLASS_DECLARE(TxDbf)
 public:
  explicit TxDbf(TComponent* AOwner = nullptr);
  ~TxDbf() override;

  // ---- the table and how it is opened
  const std::string& FilePath() const { return FFilePath; }
  void SetFilePath(const std::string& Value);
  const std::string& FilePathFull() const { return FFilePathFull; }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(const std::string& Value);
  int TableLevel() const { return FTableLevel; }
  void SetTableLevel(int Value);
  std::uint8_t LanguageID() const { return FLanguageID; }
  void SetLanguageID(std::uint8_t Value);
  std::string Version() const { return "6.09"; }
  void SetVersion(const std::string&) {}

  TDbfOpenMode OpenMode = omNormal;
  TDbfStorage Storage = stoFile;
  bool Exclusive = false;
  bool ReadOnly = false;
  bool ShowDeleted = false;
  bool DisableResyncOnPost = false;
  // The dataset's field definitions are written with the form (when there
  // are any).
  bool StoreDefs = false;
  bool IsFieldDefsStored() override { return StoreDefs && TDataSet::IsFieldDefsStored(); }
  TDateTimeHandling DateTimeHandling = dtBDETimeStamp;
  // The stream a table of memory storage lives in. A stream the caller sets
  // stays the caller's; the one a memory table is created in belongs to the
  // dataset.
  TStream* UserStream = nullptr;

  TBeforeAutoCreateEvent BeforeAutoCreate;
  // Published and stored for forms that set it; the dataset never fires it.
  TNotifyEvent OnCompareRecord;
  TDbfLanguageWarningEvent OnLanguageWarning;
  TDbfIndexMissingEvent OnIndexMissing;
  TDbfLocaleErrorEvent OnLocaleError;
  // Replaces the built-in text conversion.
  TTranslateEvent OnTranslate;
  // Adjusts a date-time copied as text by CopyFrom.
  TConvertFieldEvent OnCopyDateTimeAsString;

  // ---- the table file's state
  TDbfFile* DbfFile() const { return FDbfFile.get(); }
  TDbfFieldDefs* DbfFieldDefs() const { return FDbfFile ? &FDbfFile->FieldDefs : nullptr; }
  int CodePage() const { return FDbfFile ? FDbfFile->UseCodePage : 0; }
  std::string LanguageStr() const { return FDbfFile ? FDbfFile->LanguageStr() : std::string(); }
  TDbfTranslationMode TranslationMode() const { return FTranslationMode; }
  int PhysicalRecNo();
  void SetPhysicalRecNo(int Value);
  int PhysicalRecordCount();
  int ExactRecordCount();
  // The files of the open table that Files names; of a closed table, its
  // file name alone.
  void GetFileNames(TStrings* Strings, TDbfFileNames Files = {dfDbf, dfMemo, dfIndex});

  // ---- indexes, keys and ranges
  TDbfIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
  void SetIndexDefs(TDbfIndexDefs* Value);
  const std::string& IndexName() const { return FIndexName; }
  // Orders the dataset by that tag (or NDX file); a name no open index holds
  // gives record order.
  void SetIndexName(const std::string& Value);
  std::string IndexFieldNames() const;
  void SetIndexFieldNames(const std::string& Value);
  void AddIndex(const std::string& AIndexName, const std::string& AFields, TIndexOptions Options,
                const std::string& DescFields = std::string());
  void DeleteIndex(const std::string& AIndexName);
  void OpenIndexFile(const std::string& IndexFile);
  void CloseIndexFile(const std::string& AIndexName);
  void RepageIndexFile(const std::string& AIndexFile);
  void CompactIndexFile(const std::string& AIndexFile);
  void RegenerateIndexes();
  void GetIndexNames(TStrings* Strings);
  // The NDX files in the table's folder (names without folder, any case of
  // the extension).
  void GetAllIndexFiles(TStrings* Strings);
  int KeySize();
  // Key values are text in UTF-8 or numbers.
  bool SearchKey(const Variant& Key, TSearchKeyType SearchType, bool KeyIsANSI = false);
  void SetRange(const Variant& LowRange, const Variant& HighRange, bool KeyIsANSI = false);
  void CancelRange();
  void UpdateIndexDefs() override;
  // Through an index whose key is KeyFields (the one in use, or another open
  // one the definitions name), else by scanning the records.
  bool Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) override;
  Variant Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) override;

  // ---- master link: the detail shows the records whose key in the index in
  // use equals the value of MasterFields (an expression) on the master's record
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* Value);
  const std::string& MasterFields() const { return FMasterLink->FieldNames(); }
  void SetMasterFields(const std::string& Value) { FMasterLink->SetFieldNames(Value); }
  TDataSource* GetDataSource() override { return MasterSource(); }
  void CheckMasterRange();
  // The master's record changed: the range follows it.
  void MasterChanged();

  // ---- records
  bool IsDeleted();
  void Undelete();
  bool LockTable(bool Wait);
  void UnlockTable();
  void TryExclusive();
  void EndExclusive();

  // ---- maintenance
  void CreateTable();
  void CreateTableEx(const TDbfFieldDefs* ADbfFieldDefs);
  void EmptyTable();
  void RestructureTable(TDbfFieldDefs* ADbfFieldDefs, bool Pack);
  void PackTable();
  // Makes this table a copy of DataSet's records in FileName (Level: 3, 4, 7 or
  // 25); DateTimeAsString stores date-times as 22-character text.
  void CopyFrom(TDataSet* DataSet, const std::string& FileName, bool DateTimeAsString, int Level);

  // ---- the dataset contract
  bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat) override;
  void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) override;
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  int Translate(const char* Src, char* Dest, bool ToOem) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  bool BookmarkValid(const TBookmark& ABookmark) override;
  void SetRecNo(int Value) override;
  // With DisableResyncOnPost, the resynchronisation that follows a post is
  // skipped once: the posted record stays where it was shown.
  void Resync(TResyncMode Mode) override;
  void SetFiltered(bool Value) override;
  void SetFilterOptions(TFilterOptions Value) override;

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  void InternalRefresh() override { FReadAhead.Drop(); }
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() override { return FCursor != nullptr; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override;
  void InternalLast() override;
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const void* Bookmark) override;
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalEdit() override;
  void InternalCancel() override;
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  bool GetCanModify() override;
  int GetRecNo() override;
  int GetRecordCount() override;
  void SetFilterText(const std::string& Value) override;
  bool FindRecord(bool Restart, bool GoForward) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;
  void DoAfterOpen() override;

 private:
  std::string TableFileName() const;
  std::unique_ptr<TDbfFile> MakeTableFile(TPagedOpenMode Mode);
  void ReadFieldDefs(TDbfFile& Table);
  void DetermineTranslationMode();
  void CompileFilter();
  bool FilterAccepts(TRecordBuffer Buffer);
  std::uint8_t* CurrentRecord();
  std::uint8_t* RecordOf(TRecordBuffer Buffer) const { return Buffer + kHeadSize; }
  static void ReleaseBlob(void* Owner, TDbfBlobStream* Stream);
  void ResetBlobStreams();
  void WriteBlobStreams(std::uint8_t* Record);
  std::string ResolveIndexName(const std::string& Name) const;
  void OpenIndexes();
  void ReadIndexDefs();
  void ApplyIndexName(bool Resync);
  bool MakeKey(const Variant& Value, std::uint8_t* Key);
  TIndexFile* IndexForSearch(std::string_view KeyFields, TLocateOptions Options, std::string& TagName);
  int IndexSearch(TIndexFile* File, const std::string& TagName, TField* Field, const Variant& KeyValues,
                  TLocateOptions Options, TRecordBuffer Scratch);
  // Runs Body with Buffer standing in for the current record.
  template <class Body>
  auto WithRecord(TRecordBuffer Buffer, Body body);

  // A scratch buffer for reading records off the current position; the
  // cursor goes back to where it was unless Keep is called.
  class TScratchWalk {
   public:
    explicit TScratchWalk(TxDbf& ADataSet)
        : FDataSet(ADataSet), FSaved(ADataSet.FCursor->SequenceNo()), FBuffer(ADataSet.AllocRecordBuffer()) {}
    ~TScratchWalk() {
      FDataSet.FreeRecordBuffer(FBuffer);
      FDataSet.FReadAhead.Drop();
      if (FKeep) return;
      FDataSet.FCursor->SetSequenceNo(FSaved);
      FDataSet.CursorPosChanged();
    }
    TScratchWalk(const TScratchWalk&) = delete;
    TScratchWalk& operator=(const TScratchWalk&) = delete;
    TRecordBuffer Buffer() const { return FBuffer; }
    void Keep() { FKeep = true; }

   private:
    TxDbf& FDataSet;
    int FSaved;
    TRecordBuffer FBuffer;
    bool FKeep = false;
  };

  // The buffer head: physical record number (the bookmark), bookmark flag,
  // sequence number.
  static constexpr int kHeadSize = 12;
  static constexpr int kSpareSize = 5;

  std::string FFilePath, FFilePathFull, FTableName;
  int FTableLevel = 4;
  std::uint8_t FLanguageID = 0;
  std::unique_ptr<TDbfFile> FDbfFile;
  // The streams of a memory table created here; the memo values live with
  // this dataset even when the table lives in a caller's stream.
  std::unique_ptr<TStream> FMemoryTable, FMemoryMemo;
  std::unique_ptr<TVirtualCursor> FCursor;
  std::unique_ptr<TDbfIndexDefs> FIndexDefs;
  std::unique_ptr<TDbfMasterLink> FMasterLink;
  std::unique_ptr<TDbfIndexList> FIndexes;
  TIndexFile* FIndexFile = nullptr;  // the file whose tag orders the dataset
  std::string FIndexName;
  TRecordReadAhead FReadAhead;
  std::vector<std::unique_ptr<TDbfBlobStream>> FBlobStreams;
  std::unique_ptr<TDbfParser> FFilterParser;
  std::string FFilterError;
  TRecordBuffer FFilterBuffer = nullptr;
  int FEditingRecNo = -1;
  TDbfTranslationMode FTranslationMode = tmNoneNeeded;
  bool FFinding = false;
  bool FPosted = false;
  bool FCopyDateTimeAsString = false;
};
