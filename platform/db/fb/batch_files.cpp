/*
 * Turns rows into delimited text and back for the batch calls of a statement. The output side
 * opens its stream in ReadyFile and appends one line per WriteColumns. The input side loads the
 * whole file into text_ in ReadyFile, then moves position_ through it one GetColumn at a time
 * until ReadParameters finds nothing left. WriteColumns and GetColumn raise EIBError while
 * ReadyFile has not run. ReleaseFile drops the stream or the text, so ReadyFile must run again
 * before more rows.
 */
#include "platform/db/fb/batch_files.h"

#include "platform/classes/streams.h"
#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/statement.h"

// The three abstract classes pass nullptr where the concrete ones pass a function that creates an
// instance.
VELKO_CLASS_DEFINE(TIBBatch, TObject, nullptr)
VELKO_CLASS_DEFINE(TIBBatchInput, TIBBatch, nullptr)
VELKO_CLASS_DEFINE(TIBBatchOutput, TIBBatch, nullptr)
VELKO_CLASS_DEFINE(TIBOutputDelimitedFile, TIBBatchOutput,
                   [] { return static_cast<TObject*>(new TIBOutputDelimitedFile); })
VELKO_CLASS_DEFINE(TIBInputDelimitedFile, TIBBatchInput,
                   [] { return static_cast<TObject*>(new TIBInputDelimitedFile); })

// ---- output

TIBOutputDelimitedFile::TIBOutputDelimitedFile() = default;
// Defined here, where TFileStream is a complete type: unique_ptr needs that to delete the stream,
// and the header only forward declares it.
TIBOutputDelimitedFile::~TIBOutputDelimitedFile() = default;

void TIBOutputDelimitedFile::ReadyFile() {
  if (!Columns) throw EIBError("The output file has no columns: run it through BatchOutput");
  file_ = std::make_unique<TFileStream>(Filename, fmCreate);
  if (!OutputTitles) return;
  std::string row;
  for (int i = 0; i < Columns->Count(); ++i) row += (i ? ColDelimiter : "") + Columns->Vars(i)->Name();
  writeRow(row);
}

bool TIBOutputDelimitedFile::WriteColumns() {
  if (!file_) throw EIBError("The output file is not ready: call ReadyFile first");
  std::string row;
  for (int i = 0; i < Columns->Count(); ++i) {
    const TIBXSQLVAR* column = Columns->Vars(i);
    // A NULL is written as an empty column, the same as an empty text; ReadBlanksAsNull decides
    // what such a column becomes when it is read back.
    row += (i ? ColDelimiter : "") + (column->IsNull() ? std::string() : column->AsString());
  }
  writeRow(row);
  return true;
}

void TIBOutputDelimitedFile::ReleaseFile() { file_.reset(); }

void TIBOutputDelimitedFile::writeRow(const std::string& Row) {
  const std::string line = Row + RowDelimiter;
  file_->WriteBuffer(line.data(), std::int64_t(line.size()));
}

// ---- input

TIBInputDelimitedFile::TIBInputDelimitedFile() = default;
TIBInputDelimitedFile::~TIBInputDelimitedFile() = default;

void TIBInputDelimitedFile::ReadyFile() {
  if (ColDelimiter.empty() || RowDelimiter.empty()) throw EIBError("The delimiters of an input file cannot be empty");
  TFileStream file(Filename, fmOpenRead);
  text_.assign(std::size_t(file.GetSize()), 0);
  file.ReadBuffer(text_.data(), std::int64_t(text_.size()));
  position_ = 0;
  line_ = 0;
  // Set before the titles are skipped, because GetColumn raises until it is.
  ready_ = true;
  if (SkipTitles) {
    std::string title;
    while (GetColumn(title) == NORMAL) {
    }
  }
  line_ = SkipTitles ? 1 : 0;
}

int TIBInputDelimitedFile::GetColumn(std::string& Col) {
  if (!ready_) throw EIBError("The input file is not ready: call ReadyFile first");
  Col.clear();
  if (position_ >= text_.size()) return ENDOFFILE;
  const std::size_t column = text_.find(ColDelimiter, position_);
  const std::size_t row = text_.find(RowDelimiter, position_);
  // The nearer delimiter ends the column. With the default delimiters, "a\tb\r\nc" gives "a" with
  // NORMAL (position_ 2), "b" with NEWLINE (position_ 5) and "c" with ENDOFFILE.
  if (column != std::string::npos && (row == std::string::npos || column < row)) {
    Col = text_.substr(position_, column - position_);
    position_ = column + ColDelimiter.size();
    return NORMAL;
  }
  if (row == std::string::npos) {
    Col = text_.substr(position_);
    position_ = text_.size();
    return ENDOFFILE;
  }
  Col = text_.substr(position_, row - position_);
  position_ = row + RowDelimiter.size();
  return NEWLINE;
}

void TIBInputDelimitedFile::ReleaseFile() {
  text_.clear();
  text_.shrink_to_fit();
  position_ = 0;
  ready_ = false;
}

bool TIBInputDelimitedFile::ReadParameters() {
  if (!Params) throw EIBError("The input file has no parameters: run it through BatchInput");
  // A file that ends in a row delimiter stops here, so the delimiter does not start one more,
  // empty row.
  if (position_ >= text_.size()) return false;
  ++line_;
  const int wanted = Params->Count();
  int read = 0;
  for (int state = NORMAL; state == NORMAL;) {
    std::string value;
    state = GetColumn(value);
    // Surplus columns are counted but not stored, so that the error below can name the real
    // number: a row of 5 columns for 3 parameters is read to its end, then refused.
    if (read < wanted) {
      TIBXSQLVAR* param = Params->Vars(read);
      if (value.empty() && ReadBlanksAsNull) param->SetIsNull(true);
      else param->SetAsString(value);
    }
    ++read;
  }
  if (read != wanted)
    throw EIBError("Line " + std::to_string(line_) + " of " + Filename + " has " + std::to_string(read) +
                   " columns, the statement takes " + std::to_string(wanted));
  return true;
}
