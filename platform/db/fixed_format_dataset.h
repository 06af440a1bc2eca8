// TFixedFormatDataSet and TSdfDataSet: the platform's text-file datasets. A
// record is a line of a text file (LF or CR LF; written with LF); its fields are
// text fields, cut from the line by the widths of the Schema ("NAME=WIDTH" per
// line) in the fixed format, or separated by Delimiter (quoted with '"' where
// needed) in the delimited one. Widths count bytes. Records read and not edited
// since are written back exactly as they were read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/db/row_store_dataset.h"

class TFixedFormatDataSet : public TRowStoreDataSet {
  VELKO_CLASS_DECLARE(TFixedFormatDataSet)
 public:
  explicit TFixedFormatDataSet(TComponent* AOwner = nullptr);
  ~TFixedFormatDataSet() override;

  // Removes the records whose every field is empty or spaces.
  void RemoveBlankRecords();
  // Makes every record written again from its fields, dropping what a line
  // held beyond them.
  void RemoveExtraColumns();
  // Writes the records to that file, which becomes the dataset's file.
  void SaveFileAs(const std::string& strFileName);
  // Replaces the records with those of the stream's text (opening the dataset).
  void LoadFromStream(TStream* Stream);
  void SavetoStream(TStream* Stream);

  TStringList* Schema() const { return schema_.get(); }
  void SetSchema(TStrings* Value) { schema_->Assign(Value); }
  std::string FileName;
  bool FileMustExist = true;
  bool ReadOnly = false;
  // Trailing spaces of a field's text are dropped when it is read.
  bool TrimSpace = true;
  // The width of fields the schema gives none (and of the one field "Line"
  // without a schema) when the file has no records; the schema's widths must
  // fit in it.
  std::uint32_t DefaultRecordLength = 250;

 protected:
  struct TColumn {
    std::string Name;
    int Width;
  };
  // A file's text taken apart: the columns and the record texts.
  struct TParsedText {
    std::vector<TColumn> Columns;
    std::vector<std::string> Records;
  };

  void InternalOpen() override;
  void InternalClose() override;
  bool GetCanModify() override { return !ReadOnly; }
  void LoadRows() override;
  void RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) override;
  void RowDeleting(const TStoredRowPtr& Row) override;

  // ---- the text form, which the delimited dataset replaces
  virtual std::vector<std::string> SplitRecords(const std::string& Text);
  // Makes the columns; Records may lose a leading header line here. Width is
  // the width of a column the schema gives none.
  virtual std::vector<TColumn> DefineColumns(std::vector<std::string>& Records, int Width);
  // The raw text of each column in the record; nothing for a column the record does not reach.
  virtual std::vector<std::optional<std::string>> SplitFields(const std::string& Record,
                                                              const std::vector<TColumn>& Columns);
  virtual std::string JoinFields(const std::vector<std::optional<std::string>>& Values,
                                 const std::vector<TColumn>& Columns);
  // A line written before the records (the delimited dataset's header).
  virtual std::optional<std::string> HeaderLine(const std::vector<TColumn>&) { return std::nullopt; }
  // The columns the schema names, each with its width or Width.
  std::vector<TColumn> SchemaColumns(int Width) const;

 private:
  TParsedText parseText(const std::string& Text);
  std::string fileText();
  std::string encodeRecords();

  std::unique_ptr<TStringList> schema_;
  std::vector<TColumn> columns_;
  std::unique_ptr<TParsedText> pending_;
  // The text each record was read from, by row id, until the record changes.
  std::unordered_map<std::int32_t, std::string> readText_;
  bool modified_ = false;
};

class TSdfDataSet : public TFixedFormatDataSet {
  VELKO_CLASS_DECLARE(TSdfDataSet)
 public:
  explicit TSdfDataSet(TComponent* AOwner = nullptr) : TFixedFormatDataSet(AOwner) {}

  char Delimiter = ',';
  // The first line names the fields (and is written back from them).
  bool FirstLineAsSchema = false;
  // A quoted field may hold line breaks.
  bool AllowMultiLine = false;
  // Empty fields at the end of a record written are left out with their delimiters.
  bool StripTrailingDelimiters = false;

 protected:
  std::vector<std::string> SplitRecords(const std::string& Text) override;
  std::vector<TColumn> DefineColumns(std::vector<std::string>& Records, int Width) override;
  std::vector<std::optional<std::string>> SplitFields(const std::string& Record,
                                                      const std::vector<TColumn>& Columns) override;
  std::string JoinFields(const std::vector<std::optional<std::string>>& Values,
                         const std::vector<TColumn>& Columns) override;
  std::optional<std::string> HeaderLine(const std::vector<TColumn>& Columns) override;
};
