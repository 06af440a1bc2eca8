// TCustomBufDataset and TBufDataset: the platform's buffered dataset. Rows live
// in memory; the dataset keeps their default order (the order they were added
// in), shows them in the order of an index (fields, each ascending or
// descending, with or without letter case), logs every change until the log is merged or cancelled,
// and saves and loads itself as a data packet (binary or XML).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/buf_packet.h"
#include "platform/db/row_store_dataset.h"

class TIndexDefs;

class TCustomBufDataset : public TRowStoreDataSet {
  VELKO_CLASS_DECLARE(TCustomBufDataset)
 public:
  explicit TCustomBufDataset(TComponent* AOwner = nullptr);
  ~TCustomBufDataset() override;

  // Opens an empty dataset with the field definitions (or the fields) given.
  void CreateDataset();

  // ---- data packets. A save goes to a temporary file that then replaces the
  // old one; a load reads the whole packet before the dataset takes it.
  void LoadFromStream(TStream* AStream, TDataPacketFormat Format = dfAny);
  void SaveToStream(TStream* AStream, TDataPacketFormat Format = dfBinary);
  void LoadFromFile(std::string AFileName = std::string(), TDataPacketFormat Format = dfAny);
  void SaveToFile(std::string AFileName = std::string(), TDataPacketFormat Format = dfBinary);
  // The file the dataset opens from and saves to when it closes.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& Value) { fileName_ = Value; }
  // The packet of the open dataset, rows in default order with the change log.
  TBufPacket MakePacket();

  // ---- indexes
  TIndexDefs* IndexDefs() const { return indexDefs_.get(); }
  void AddIndex(const std::string& AName, const std::string& AFields, TIndexOptions AOptions,
                const std::string& ADescFields = std::string(), const std::string& ACaseInsFields = std::string());
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& Value);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  // Orders by those fields (";"-separated), ascending; empty: default order.
  void SetIndexFieldNames(const std::string& Value);

  // ---- the change log
  int ChangeCount();
  void CancelUpdates();
  void MergeChangeLog();
  TUpdateStatus UpdateStatus() override;

  std::int32_t AutoIncValue() const { return autoIncValue_; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void LoadRows() override;
  void RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) override;
  void RowDeleting(const TStoredRowPtr& Row) override;
  int PlaceForNewRow(const TStoredRow& Row, int Proposed) override;
  int ReplaceEditedRow(int Position) override;
  // Takes rows a descendant read from elsewhere (after LoadRows), unchanged and
  // in default order, and shows them in the dataset's order.
  void TakeLoadedRows(TStoredRows Rows);

 private:
  struct TSortKey {
    int Offset;
    TFieldType DataType;
    int FieldNo;
    bool Descending, CaseInsensitive, Beside;  // Beside: the values are kept beside the image
  };
  int compareRows(const TStoredRow& A, const TStoredRow& B) const;
  void applyOrder();
  void buildSortKeys(const std::string& Fields, const std::string& DescFields, const std::string& CaseInsFields,
                     bool AllDescending, bool AllCaseInsensitive);
  void takePacket(TBufPacket Packet);
  TBufPacket packetOfRows();
  TStoredRows liveRows();

  std::unique_ptr<TIndexDefs> indexDefs_;
  std::string indexName_, indexFieldNames_, fileName_;
  std::vector<TSortKey> sortKeys_;
  TStoredRows order_;                    // every row in default order, deleted ones included
  TStoredRowPtr anchor_;                 // the row a new one goes before in default order
  std::unique_ptr<TBufPacket> pending_;  // a packet waiting for the dataset to open
  std::int32_t autoIncValue_ = 1;
  std::int32_t nextLogOrder_ = 0;
  bool creating_ = false;
  bool loading_ = false;
};

class TBufDataset : public TCustomBufDataset {
  VELKO_CLASS_DECLARE(TBufDataset)
 public:
  explicit TBufDataset(TComponent* AOwner = nullptr) : TCustomBufDataset(AOwner) {}
};
