// The open indexes of one table: its production index (the table's ".mdx",
// opened with the table when the header names it) and any NDX files opened by
// name. It opens, creates, closes, deletes, repages, compacts and rebuilds them,
// finds the file holding a tag, and keeps every one in step with the records
// the table file changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbf/index_file.h"
#include "dbf/index_upkeep.h"

class TDbfFile;

// A name with an extension names an index file; one without, a tag of the
// production index.
bool IsIndexFileName(const std::string& Name);

class TDbfIndexList : public TDbfIndexUpkeep {
 public:
  explicit TDbfIndexList(TDbfFile* ATable);
  ~TDbfIndexList() override;

  // Opens (Create or an Expression: creates) the index IndexName: a name with
  // an extension is an NDX file, one without a tag of the production index.
  void OpenIndex(const std::string& IndexName, const std::string& Expression, TIndexOptions Options, bool Create);
  // The table's ".mdx" when the header says it has one.
  void OpenProductionIndex();
  void CloseIndex(const std::string& IndexName);
  bool DeleteIndex(const std::string& IndexName);
  void RepageIndex(const std::string& IndexName);
  void CompactIndex(const std::string& IndexName);
  // Rebuilds the tag TagName of IndexFile (all its tags when TagName is empty).
  void RegenerateIndex(TIndexFile* IndexFile, const std::string& TagName);
  TIndexFile* GetIndexByName(const std::string& Name) const;
  // The tags of every open file, in order.
  const std::vector<std::pair<std::string, TIndexFile*>>& IndexNames() const { return indexNames_; }
  const std::vector<std::unique_ptr<TIndexFile>>& IndexFiles() const { return indexFiles_; }
  TIndexFile* MdxFile() const { return mdxFile_; }
  // Closes every index file.
  void Clear();

  TLocaleErrorEvent OnLocaleError;
  // Hears how far filling a tag from the table has come; answering false
  // cancels the filling (EAbort), and a tag being created goes again.
  TIndexFillProgress::TListener BuildProgress;

  void AddRecordKeys(int RecNo, const std::uint8_t* Image) override;
  void RemoveRecordKeys(int RecNo, const std::uint8_t* Image) override;
  void ChangeRecordKeys(int RecNo, const std::uint8_t* OldImage, const std::uint8_t* NewImage) override;
  void RecordDeleted(int RecNo, const std::uint8_t* Image) override;
  void RecordRecalled(int RecNo, const std::uint8_t* Image) override;
  void ReserveForKeys() override;
  void RegenerateIndexes() override;
  void TableReopened() override;

 private:
  std::unique_ptr<TIndexFile> makeIndexFile(const std::string& FileName, bool Create);
  void listNames();
  void createTag(TIndexFile* File, const std::string& Expression, const std::string& TagName, TIndexOptions Options);
  void removeFile(TIndexFile* File);
  void dropNewTag(TIndexFile* File, const std::string& TagName, const std::string& Selected);
  // Rebuilds or reports the tags of a file just opened that disagree with the table.
  void bringInStep(TIndexFile* File);
  void checkWritten(std::size_t Last, const std::function<void(TIndexFile&)>& TakeBack);

  TDbfFile* table_;
  std::vector<std::unique_ptr<TIndexFile>> indexFiles_;
  std::vector<std::pair<std::string, TIndexFile*>> indexNames_;
  TIndexFile* mdxFile_ = nullptr;
};
