// TMemDataset: the platform's memory dataset, a table kept in memory that can
// be saved to and loaded from a file of its own (the field definitions and,
// when asked, the records), emptied, and filled from another dataset.
#pragma once

#include <memory>
#include <string>

#include "platform/db/row_store_dataset.h"

class TMemDataset : public TRowStoreDataSet {
  VELKO_CLASS_DECLARE(TMemDataset)
 public:
  explicit TMemDataset(TComponent* AOwner = nullptr);
  ~TMemDataset() override;

  // Makes the table from the field definitions (opening it is up to the caller).
  void CreateTable();
  // The bytes the records take in the file.
  int DataSize();
  // Removes every record; with ClearDefs the field definitions too (closing).
  void Clear(bool ClearDefs = true);
  void SaveToFile(const std::string& AFileName, bool SaveData = true);
  void SaveToStream(TStream* F, bool SaveData = true);
  void LoadFromStream(TStream* F);
  void LoadFromFile(const std::string& AFileName);
  void CopyFromDataset(TDataSet* DataSet, bool CopyData = true);
  // Whether a record was posted or deleted since the last load or save.
  bool FileModified = false;
  // The file the table opens from and saves to when it closes modified.
  std::string FileName;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void LoadRows() override;
  void RowPosted(const TStoredRowPtr&, const TStoredRowPtr&) override { FileModified = true; }
  void RowDeleting(const TStoredRowPtr&) override { FileModified = true; }

 private:
  std::string encodeRows();
  // The size field Name of that type and size takes in the file.
  int fileSize(const std::string& Name, TFieldType DataType, int Size);
  struct TLoaded;
  static std::unique_ptr<TLoaded> parseFile(const std::string& Data);
  std::unique_ptr<TLoaded> pending_;
  bool tableCreated_ = false;
};
