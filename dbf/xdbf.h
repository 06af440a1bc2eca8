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

#include "dbf/blob_stream.h"
#include "dbf/cursors.h"
#include "dbf/table_indexes.h"
#include "dbf/table_file.h"
#include "dbf/index_defs.h"
#include "dbf/master_link.h"
#include "dbf/read_ahead.h"
#include "dbf/dataset_types.h"
#include "platform/db/dataset.h"

class TDbfParser;
class TStrings;

class TxDbf : public TDataSet {
  VELKO_CLASS_DECLARE(TxDbf)
 public:
  explicit TxDbf(TComponent* AOwner = nullptr);
  ~TxDbf() override;

  // ---- the table and how it is opened
  const std::string& FilePath() const { return filePath_; }
  void SetFilePath(const std::string& Value);
  const std::string& FilePathFull() const { return filePathFull_; }
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& Value);
  int TableLevel() const { return tableLevel_; }
  void SetTableLevel(int Value);
  std::uint8_t LanguageID() const { return languageID_; }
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
  TDbfFile* DbfFile() const { return dbfFile_.get(); }
  TDbfFieldDefs* DbfFieldDefs() const { return dbfFile_ ? &dbfFile_->FieldDefs : nullptr; }
  int CodePage() const { return dbfFile_ ? dbfFile_->UseCodePage : 0; }
  std::string LanguageStr() const { return dbfFile_ ? dbfFile_->LanguageStr() : std::string(); }
  TDbfTranslationMode TranslationMode() const { return translationMode_; }
  int PhysicalRecNo();
  void SetPhysicalRecNo(int Value);
  int PhysicalRecordCount();
  int ExactRecordCount();
  // The files of the open table that Files names; of a closed table, its
  // file name alone.
  void GetFileNames(TStrings* Strings, TDbfFileNames Files = {dfDbf, dfMemo, dfIndex});

  // ---- indexes, keys and ranges
  TDbfIndexDefs* IndexDefs() const { return indexDefs_.get(); }
  void SetIndexDefs(TDbfIndexDefs* Value);
  const std::string& IndexName() const { return indexName_; }
  // Orders the dataset by that tag (or NDX file); a name no open index holds
  // gives record order.
  void SetIndexName(const std::string& Value);
  std::string IndexFieldNames() const;
  void SetIndexFieldNames(const std::string& Value);
  void AddIndex(const std::string& AIndexName, const std::string& AFields, TIndexOptions Options,
                const std::string& DescFields = std::string());
  // Hears how far AddIndex has come filling the new index from the records
  // (Done of Total steps); answering false cancels it with EAbort, and the
  // index files are left as they were.
  std::function<bool(int Done, int Total)> OnIndexProgress;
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
  const std::string& MasterFields() const { return masterLink_->FieldNames(); }
  void SetMasterFields(const std::string& Value) { masterLink_->SetFieldNames(Value); }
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
  void InternalRefresh() override { readAhead_.Drop(); }
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() override { return cursor_ != nullptr; }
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
  std::string tableFileName() const;
  std::unique_ptr<TDbfFile> makeTableFile(TPagedOpenMode Mode);
  void ReadFieldDefs(TDbfFile& Table);
  void determineTranslationMode();
  void compileFilter();
  bool filterAccepts(TRecordBuffer Buffer);
  std::uint8_t* currentRecord();
  std::uint8_t* recordOf(TRecordBuffer Buffer) const { return Buffer + kHeadSize; }
  static void releaseBlob(void* Owner, TDbfBlobStream* Stream);
  void resetBlobStreams();
  // The values of the changed blob streams as the memo file stores them, one
  // per stream (empty for an unchanged one).
  std::vector<std::string> changedBlobValues();
  void writeBlobStreams(std::uint8_t* Record, const std::vector<std::string>& Values);
  std::string resolveIndexName(const std::string& Name) const;
  void openIndexes();
  void readIndexDefs();
  void applyIndexName(bool Resync);
  // The physical number of the record shown as current in browse state, else -1.
  int shownRecordNo();
  void returnToRecord(int RecNo);
  bool makeKey(const Variant& Value, std::uint8_t* Key);
  TIndexFile* indexForSearch(std::string_view KeyFields, TLocateOptions Options, std::string& TagName);
  int indexSearch(TIndexFile* File, const std::string& TagName, TField* Field, const Variant& KeyValues,
                  TLocateOptions Options, TRecordBuffer Scratch);
  // Runs Body with Buffer standing in for the current record.
  template <class Body>
  auto withRecord(TRecordBuffer Buffer, Body body);

  // A scratch buffer for reading records off the current position; the
  // cursor goes back to where it was unless Keep is called.
  class TScratchWalk {
   public:
    explicit TScratchWalk(TxDbf& ADataSet)
        : dataSet_(ADataSet), saved_(ADataSet.cursor_->SequenceNo()), buffer_(ADataSet.AllocRecordBuffer()) {}
    ~TScratchWalk() {
      dataSet_.FreeRecordBuffer(buffer_);
      dataSet_.readAhead_.Drop();
      if (keep_) return;
      dataSet_.cursor_->SetSequenceNo(saved_);
      dataSet_.CursorPosChanged();
    }
    TScratchWalk(const TScratchWalk&) = delete;
    TScratchWalk& operator=(const TScratchWalk&) = delete;
    TRecordBuffer Buffer() const { return buffer_; }
    void Keep() { keep_ = true; }

   private:
    TxDbf& dataSet_;
    int saved_;
    TRecordBuffer buffer_;
    bool keep_ = false;
  };

  // The buffer head: physical record number (the bookmark), bookmark flag,
  // sequence number.
  static constexpr int kHeadSize = 12;
  static constexpr int kSpareSize = 5;

  std::string filePath_, filePathFull_, tableName_;
  int tableLevel_ = 4;
  std::uint8_t languageID_ = 0;
  std::unique_ptr<TDbfFile> dbfFile_;
  // The streams of a memory table created here; the memo values live with
  // this dataset even when the table lives in a caller's stream.
  std::unique_ptr<TStream> memoryTable_, memoryMemo_;
  std::unique_ptr<TVirtualCursor> cursor_;
  std::unique_ptr<TDbfIndexDefs> indexDefs_;
  std::unique_ptr<TDbfMasterLink> masterLink_;
  std::unique_ptr<TDbfIndexList> indexes_;
  TIndexFile* indexFile_ = nullptr;  // the file whose tag orders the dataset
  std::string indexName_;
  TRecordReadAhead readAhead_;
  std::vector<std::unique_ptr<TDbfBlobStream>> blobStreams_;
  std::unique_ptr<TDbfParser> filterParser_;
  std::string filterError_;
  TRecordBuffer filterBuffer_ = nullptr;
  int editingRecNo_ = -1;
  TDbfTranslationMode translationMode_ = tmNoneNeeded;
  bool finding_ = false;
  bool posted_ = false;
  bool copyDateTimeAsString_ = false;
};
