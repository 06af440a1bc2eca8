// The table file: a paged file whose header holds the table's level, counts,
// sizes, language driver and field descriptors, and whose pages are the
// records. It opens and creates tables of dBase III, IV, VII and FoxPro, reads
// and writes field values inside record images, and appends and edits records
// under the locks other processes respect. The bytes of the header and the
// descriptors are laid out in table_file_layout.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/field_defs.h"
#include "dbf/field_values.h"
#include "dbf/index_upkeep.h"
#include "dbf/memo_file.h"
#include "dbf/paged_file.h"
#include "dbf/table_level.h"

class TDbfFile : public TPagedFile {
 public:
  TDbfFile();
  ~TDbfFile() override;

  void Open();
  void Close();
  void CreateTable(const TDbfFieldDefs& AFieldDefs, int MemoBlockSize);
  void ReadFieldDefs();
  bool HasBlobs() const;
  std::string MemoExtension() const { return DbfVersion == tlFoxPro ? ".fpt" : ".dbt"; }
  std::uint8_t LanguageId() const { return headerSize_ > 29 ? header_[29] : 0; }
  std::string LanguageStr() const;
  TDbfFieldDef* FindFieldDef(const std::string& Name) const;

  void WriteHeader() override;
  void SetRecordSize(int Size) override;
  void TryExclusive() override;
  void EndExclusive() override;

  // Field values inside a record image (the value buffers are described with
  // DecodeFieldValue). GetFieldData answers whether the field holds a value;
  // SetFieldData with a null Source makes the field null.
  bool GetFieldData(int FieldNo, TFieldType ValueType, bool NativeFormat, const std::uint8_t* Src, void* Dst) const;
  bool GetFieldData(const TDbfFieldDef& Field, TFieldType ValueType, bool NativeFormat, const std::uint8_t* Src,
                    void* Dst) const;
  void SetFieldData(int FieldNo, TFieldType ValueType, bool NativeFormat, const void* Src, std::uint8_t* Dst);
  // Copies the image of a new record into Dst (RecordSize bytes).
  void InitRecord(std::uint8_t* Dst);

  // Appends the record under the shared-use locks and answers its number (the
  // first past the records in the file).
  int Insert(std::uint8_t* RecordImage);
  // Before a post writes anything: room for the new record (Append), for memo
  // values of MemoSizes bytes and for the index blocks the keys can need, so
  // that a full disk refuses the post while the files are still as they were.
  void ReserveForPost(bool Append, const std::vector<std::int64_t>& MemoSizes);
  // Locks record RecNo for editing without waiting (EDbfError "Record locked."
  // when another holds it) and reads it again into RecordImage.
  void LockRecord(int RecNo, std::uint8_t* RecordImage);
  // Writes the edited record and releases its lock.
  void UnlockRecord(int RecNo, const std::uint8_t* RecordImage);
  // Gives the dBase VII autoincrement fields of the record their next values.
  void ApplyAutoInc(std::uint8_t* RecordImage);
  // Index upkeep for the deletion mark of a record.
  void RecordDeleted(int RecNo, const std::uint8_t* RecordImage);
  void RecordRecalled(int RecNo, const std::uint8_t* RecordImage);

  // Table maintenance (exclusive use): Zap removes every record; Restructure
  // rebuilds the table for a new field list (null: the same fields) and, with
  // Pack, without its deleted records.
  void Zap();
  void RestructureTable(const TDbfFieldDefs* NewFieldDefs, bool Pack);

  std::unique_ptr<TMemoFile> MemoFile;
  TDbfFieldDefs FieldDefs;
  TXBaseVersion DbfVersion = tlDbase4;
  std::vector<std::uint8_t> PrevBuffer;
  int LockUserLen = 0;
  int FileCodePage = 0;
  int UseCodePage = 0;
  std::uint8_t FileLangId = 0;
  TDbfFieldDef* LockField = nullptr;
  TDbfFieldDef* NullField = nullptr;
  bool HasAutoInc = false;
  bool CopyDateTimeAsString = false;
  TDateTimeHandling DateTimeHandling = dtBDETimeStamp;
  // Asked when the production index named in the header is missing; leaving
  // DeleteLink true clears the header's production index flag.
  std::function<void(bool& DeleteLink)> OnIndexMissing;
  // The stream the memo file of a memory table lives in (none: a fresh one
  // each open).
  TStream* MemoStream = nullptr;
  // The open indexes kept in step with the records (none: no index is open).
  TDbfIndexUpkeep* Indexes = nullptr;

 private:
  bool isDbase2Layout();
  void detectLevel();
  void detectCodePage();
  void openMemoFile(bool Create, int BlockSize);
  void readFieldProperties(int FieldCount);
  void checkFieldFits(const TDbfFieldDef& Field, int StoredLength) const;
  // Whether bytes other than an end mark follow the last whole record.
  bool recordsMisaligned();
  // Raises EDbfError when a record written by the header's sizes could land
  // on other records' bytes.
  void checkRecordsWritable();
  void stampLockField(std::uint8_t* RecordImage);
  void takeAutoIncValues(std::uint8_t* RecordImage);
  TFieldCodecContext codecContext() const { return {DbfVersion, DateTimeHandling}; }
  bool isNullFlagged(const TDbfFieldDef& Field, const std::uint8_t* Record) const;

  std::vector<std::uint8_t> defaultBuffer_;
};
