// Batches of rows between statements and files: TIBSQL's BatchInput runs its
// statement once per row a TIBBatchInput reads into the parameters, and
// BatchOutput hands each row of its result to a TIBBatchOutput. The delimited
// files read and write rows as text, columns and rows each ended by their
// delimiter.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/object.h"

class TIBXSQLDA;
class TFileStream;

class TIBBatch : public TObject {
  VELKO_CLASS_DECLARE(TIBBatch)
 public:
  // The statement's columns (output) or parameters (input), set by the batch call.
  TIBXSQLDA* Columns = nullptr;
  TIBXSQLDA* Params = nullptr;
  std::string Filename;
  // Opens the file before the first row.
  virtual void ReadyFile() = 0;
  // Closes the file once the batch call is done with it.
  virtual void ReleaseFile() {}
};

class TIBBatchInput : public TIBBatch {
  VELKO_CLASS_DECLARE(TIBBatchInput)
 public:
  // Fills Params with the next row; false when there is none.
  virtual bool ReadParameters() = 0;
};

class TIBBatchOutput : public TIBBatch {
  VELKO_CLASS_DECLARE(TIBBatchOutput)
 public:
  // Writes the current row of Columns; false stops the output.
  virtual bool WriteColumns() = 0;
};

class TIBOutputDelimitedFile : public TIBBatchOutput {
  VELKO_CLASS_DECLARE(TIBOutputDelimitedFile)
 public:
  TIBOutputDelimitedFile();
  ~TIBOutputDelimitedFile() override;
  std::string ColDelimiter = "\t";
  std::string RowDelimiter = "\r\n";
  // Writes the column names as the first row.
  bool OutputTitles = false;
  void ReadyFile() override;
  bool WriteColumns() override;
  void ReleaseFile() override;

 private:
  void writeRow(const std::string& Row);
  std::unique_ptr<TFileStream> file_;
};

class TIBInputDelimitedFile : public TIBBatchInput {
  VELKO_CLASS_DECLARE(TIBInputDelimitedFile)
 public:
  TIBInputDelimitedFile();
  ~TIBInputDelimitedFile() override;
  std::string ColDelimiter = "\t";
  std::string RowDelimiter = "\r\n";
  // An empty column gives NULL rather than an empty text.
  bool ReadBlanksAsNull = false;
  // The first row holds titles, not values.
  bool SkipTitles = false;
  void ReadyFile() override;
  bool ReadParameters() override;
  void ReleaseFile() override;
  // What GetColumn answers: a column followed by another, the last column of
  // its row, or the end of the file (Col then holds what was left, if anything).
  enum { NORMAL = 0, NEWLINE = 1, ENDOFFILE = 2 };
  int GetColumn(std::string& Col);

 private:
  std::string text_;
  std::size_t position_ = 0;
  int line_ = 0;
  bool ready_ = false;
};
