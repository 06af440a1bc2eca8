/*
 * Loads a text file into stored rows and writes them back, with fields either cut by width or
 * separated by a delimiter. Opening parses the text into columns and record strings, defines the
 * fields from the columns, and LoadRows then fills one row per record; closing a changed dataset
 * encodes the rows and replaces the file. Virtual split, define, join and header steps carry the
 * difference between the two formats, while loading and saving are shared. The source text of a
 * row is kept by row id until the row changes, and encoding prefers it to the fields.
 */
#include "platform/db/fixed_format_dataset.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/file_replace.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TFixedFormatDataSet, TRowStoreDataSet, nullptr)
VELKO_CLASS_DEFINE(TSdfDataSet, TFixedFormatDataSet, nullptr)

using namespace Published;

VELKO_PUBLISH(TFixedFormatDataSet) {
  using D = TFixedFormatDataSet;
  P.List({
      Field("FileMustExist", &TI_Boolean, &D::FileMustExist).Default(1),
      Field("ReadOnly", &TI_Boolean, &D::ReadOnly).Default(0),
      Field("FileName", &TI_AnsiString, &D::FileName),
      Property("Schema", ClassTypeInfo(TStrings::StaticClass()), &D::Schema, &D::SetSchema),
      Field("TrimSpace", &TI_Boolean, &D::TrimSpace).Default(1),
  });
}

VELKO_PUBLISH(TSdfDataSet) {
  using D = TSdfDataSet;
  P.List({
      Field("AllowMultiLine", &TI_Boolean, &D::AllowMultiLine).Default(0),
      Field("Delimiter", &TI_Char, &D::Delimiter).Default(','),
      Field("FirstLineAsSchema", &TI_Boolean, &D::FirstLineAsSchema).Default(0),
      Field("StripTrailingDelimiters", &TI_Boolean, &D::StripTrailingDelimiters).Default(0),
  });
}

namespace {

// The longest text cut of Text that fits in Width bytes without splitting a
// UTF-8 sequence.
std::string fitted(const std::string& Text, int Width) {
  // A negative width becomes 0 first, since the cast to an unsigned type would make it huge. With
  // Width 3, "ab" followed by a two-byte letter gives "ab", because the letter would end at byte
  // 4.
  return Text.substr(0, UTF8CutBoundary(Text, std::size_t(std::max(Width, 0))));
}

void dropCarriageReturn(std::string& Line) {
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
}

// Spaces alone count as blank; a tab makes the value non-blank.
bool blank(const std::optional<std::string>& Value) {
  return !Value || Value->find_first_not_of(' ') == std::string::npos;
}

}  // namespace

TFixedFormatDataSet::TFixedFormatDataSet(TComponent* AOwner)
    : TRowStoreDataSet(AOwner), schema_(std::make_unique<TStringList>()) {}

TFixedFormatDataSet::~TFixedFormatDataSet() {
  // A modified file is written when the dataset goes; a failure here has no
  // caller left to tell.
  try {
    Close();
  } catch (...) {
  }
}

std::vector<TFixedFormatDataSet::TColumn> TFixedFormatDataSet::SchemaColumns(int Width) const {
  std::vector<TColumn> columns;
  for (int i = 0; i < schema_->Count(); ++i) {
    std::string line = schema_->Get(i);
    std::size_t equals = line.find('=');
    // Without an equals sign the position is npos, so the whole line is the name.
    std::string name = Trim(line.substr(0, equals));
    if (name.empty()) continue;
    int width = Width;
    if (equals != std::string::npos) {
      std::string text = Trim(line.substr(equals + 1));
      char* end = nullptr;
      long value = std::strtol(text.c_str(), &end, 10);
      // The whole text must be a number from 1 to 65535, otherwise the column keeps the caller's
      // Width. "NAME=12" gives 12, while "NAME=", "NAME=12x", "NAME=0" and "NAME=70000" fall back.
      if (!text.empty() && *end == 0 && value > 0 && value <= 65535) width = int(value);
    }
    columns.push_back({name, width});
  }
  return columns;
}

std::vector<std::string> TFixedFormatDataSet::SplitRecords(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line break starts no further record, but an empty line between others is one:
  // "a\n\nb\n" gives "a", "" and "b".
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    lines.push_back(Text.substr(start, end - start));
    dropCarriageReturn(lines.back());
    start = end + 1;
  }
  return lines;
}

std::vector<TFixedFormatDataSet::TColumn> TFixedFormatDataSet::DefineColumns(std::vector<std::string>&, int Width) {
  if (schema_->Count() == 0) return {{"Line", Width}};
  // A record is cut by the widths the schema gives: together they must fit in it.
  std::vector<TColumn> columns = SchemaColumns(0);
  // Passing 0 above marks the columns without a width of their own, so they add nothing to this
  // sum. Widths of 200 and 60 make 260 and raise under the default limit of 250, however long the
  // records are.
  std::int64_t total = 0;
  for (const TColumn& c : columns) total += c.Width;
  if (total > std::int64_t(DefaultRecordLength))
    DatabaseErrorFmt("The schema is %s characters wide, more than the record length of %s",
                     {std::to_string(total), std::to_string(DefaultRecordLength)}, this);
  // These columns get the full Width, not what the others leave over. With "A=10", "B" and a
  // longest record of 40 bytes, B is 40 wide and SplitFields gives it the 30 bytes that remain.
  for (TColumn& c : columns)
    if (c.Width == 0) c.Width = Width;
  return columns;
}

std::vector<std::optional<std::string>> TFixedFormatDataSet::SplitFields(const std::string& Record,
                                                                         const std::vector<TColumn>& Columns) {
  std::vector<std::optional<std::string>> values;
  std::size_t at = 0;
  for (const TColumn& c : Columns) {
    // The test also protects substr, which throws when the start lies past the end. "abcdefg" cut
    // by widths 5, 5 and 5 gives "abcde", "fg" and nothing.
    if (at < Record.size()) values.push_back(Record.substr(at, std::size_t(c.Width)));
    else values.push_back(std::nullopt);
    at += std::size_t(c.Width);
  }
  return values;
}

std::string TFixedFormatDataSet::JoinFields(const std::vector<std::optional<std::string>>& Values,
                                            const std::vector<TColumn>& Columns) {
  std::string record;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    // Values needs an entry for each column. Cutting to the width first keeps the subtraction
    // below from wrapping around; the last column is padded with spaces like the others.
    std::string text = fitted(Values[i].value_or(std::string()), Columns[i].Width);
    record += text;
    record.append(std::size_t(Columns[i].Width) - text.size(), ' ');
  }
  return record;
}

TFixedFormatDataSet::TParsedText TFixedFormatDataSet::parseText(const std::string& Text) {
  TParsedText parsed;
  parsed.Records = SplitRecords(Text);
  std::size_t longest = 0;
  for (const std::string& r : parsed.Records) longest = std::max(longest, r.size());
  // The longest record sets the width of columns that have none, capped at 65535, the same limit
  // SchemaColumns puts on a stated width. It is measured before DefineColumns, which may take a
  // header line out of the records.
  int width = parsed.Records.empty() ? int(std::min<std::uint32_t>(DefaultRecordLength, 65535))
                                     : int(std::min<std::size_t>(longest, 65535));
  // A file of empty lines has a longest record of 0, so the width is raised to 1.
  parsed.Columns = DefineColumns(parsed.Records, std::max(width, 1));
  // Reached when no schema line has a name, or by the delimited format when there is neither a
  // schema nor a record to derive one from.
  if (parsed.Columns.empty()) DatabaseError("The schema names no fields", this);
  return parsed;
}

std::string TFixedFormatDataSet::fileText() {
  if (FileName.empty()) DatabaseError("No file name to open the dataset from", this);
  // A missing file that is allowed to be missing reads as empty text, so the dataset opens without
  // records.
  if (!FileMustExist && ::access(FileName.c_str(), F_OK) != 0) return std::string();
  TFileStream file(FileName, fmOpenRead);
  return file.ReadAll();
}

void TFixedFormatDataSet::InternalOpen() {
  // LoadFromStream leaves its parsed text here, and then neither the file nor FileName is
  // consulted.
  if (!pending_) pending_ = std::make_unique<TParsedText>(parseText(fileText()));
  // Copied rather than moved: LoadRows consumes pending_, while the columns are needed again for
  // each later encoding.
  columns_ = pending_->Columns;
  FieldDefs()->Clear();
  for (const TColumn& c : columns_) FieldDefs()->Add(c.Name, ftString, c.Width);
  // If the base open raises, the parsed text is dropped, so that the next open reads the file
  // again instead of reusing stale records.
  TScopeExit forgetPending([&] { pending_.reset(); });
  TRowStoreDataSet::InternalOpen();
  forgetPending.Dismiss();
}

void TFixedFormatDataSet::LoadRows() {
  std::unique_ptr<TParsedText> parsed = std::move(pending_);
  std::vector<TField*> fields;
  for (const TColumn& c : columns_) fields.push_back(FieldByName(c.Name));
  TStoredRows rows;
  rows.reserve(parsed->Records.size());
  for (const std::string& record : parsed->Records) {
    TStoredRowPtr row = NewRow();
    std::vector<std::optional<std::string>> values = SplitFields(record, columns_);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // An empty field and one the record does not reach are treated alike: the slot stays as
      // NewRow made it.
      if (!values[i] || values[i]->empty()) continue;
      // Trimming comes before the cut, so trailing spaces do not use up the field's size. A field
      // of spaces alone becomes an empty text that still counts as a value, unlike the empty field
      // skipped above.
      std::string text = fitted(TrimSpace ? TrimRight(*values[i]) : *values[i], fields[i]->Size());
      // A slot is one flag byte, nonzero when there is a value, followed by the text. No
      // terminator is copied, yet encodeRecords reads up to a zero byte, so the rest of the slot
      // has to be zero already.
      std::uint8_t* slot = row->Image.data() + FieldOffset(fields[i]->FieldNo());
      slot[0] = 1;
      std::memcpy(slot + 1, text.data(), text.size());
    }
    rows.push_back(std::move(row));
  }
  SetRows(std::move(rows));
  readText_.clear();
  // Row i was made from record i, so the two lists must keep the same order and length up to here.
  for (std::size_t i = 0; i < Rows().size(); ++i) readText_[Rows()[i]->Id] = std::move(parsed->Records[i]);
  modified_ = false;
}

void TFixedFormatDataSet::RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr&) {
  // Without its source text the row is encoded from its fields at the next save. A newly inserted
  // row has no entry, and erasing a missing key does nothing.
  readText_.erase(Row->Id);
  modified_ = true;
}

void TFixedFormatDataSet::RowDeleting(const TStoredRowPtr& Row) {
  readText_.erase(Row->Id);
  modified_ = true;
}

std::string TFixedFormatDataSet::encodeRecords() {
  std::string text;
  if (std::optional<std::string> header = HeaderLine(columns_)) text += *header + '\n';
  std::vector<int> offsets;
  // Offsets are looked up once per column instead of once per row.
  for (const TColumn& c : columns_) offsets.push_back(FieldOffset(FieldByName(c.Name)->FieldNo()));
  std::vector<std::optional<std::string>> values(columns_.size());
  for (const TStoredRowPtr& row : Rows()) {
    // An unchanged row goes out as it was read, including text beyond the columns or longer than a
    // field.
    auto read = readText_.find(row->Id);
    if (read != readText_.end()) {
      text += read->second;
    } else {
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::uint8_t* slot = row->Image.data() + offsets[i];
        if (slot[0]) values[i] = std::string(reinterpret_cast<const char*>(slot + 1));
        else values[i].reset();
      }
      text += JoinFields(values, columns_);
    }
    text += '\n';
  }
  return text;
}

void TFixedFormatDataSet::InternalClose() {
  // Nothing is written for a dataset without a file name, for example one loaded from a stream,
  // nor on a quiet close.
  if (IsCursorOpen() && modified_ && !ClosingQuietly() && !FileName.empty()) {
    // Encoding needs the rows and fields, so it runs before the base class closes. If it or the
    // file replacement raises, the lines below are not reached and modified_ stays set.
    std::string text = encodeRecords();
    ReplaceFileWith(
        FileName, [&](TStream* Stream) { Stream->WriteBytes(text); }, this);
  }
  modified_ = false;
  readText_.clear();
  TRowStoreDataSet::InternalClose();
}

void TFixedFormatDataSet::RemoveBlankRecords() {
  CheckActive();
  CheckBrowseMode();
  std::vector<int> offsets;
  for (const TColumn& c : columns_) offsets.push_back(FieldOffset(FieldByName(c.Name)->FieldNo()));
  TStoredRows kept;
  for (const TStoredRowPtr& row : Rows()) {
    // The test looks at the fields, not at the source text, so a record whose text lies wholly
    // beyond the columns is removed too.
    bool empty = std::all_of(offsets.begin(), offsets.end(), [&](int at) {
      const std::uint8_t* slot = row->Image.data() + at;
      return slot[0] == 0 || blank(std::string(reinterpret_cast<const char*>(slot + 1)));
    });
    if (empty) readText_.erase(row->Id);
    else kept.push_back(row);
  }
  // With nothing removed, the rows, the current position and modified_ stay as they were.
  if (kept.size() == Rows().size()) return;
  SetRows(std::move(kept));
  modified_ = true;
  First();
}

void TFixedFormatDataSet::RemoveExtraColumns() {
  CheckActive();
  // With no source text left, encodeRecords joins each row from its fields. Under a single column
  // of width 5, "abcdeXYZ" is then written as "abcde".
  readText_.clear();
  modified_ = true;
}

void TFixedFormatDataSet::SavetoStream(TStream* Stream) {
  if (!Stream) DatabaseError("No stream to save the dataset to", this);
  CheckActive();
  CheckBrowseMode();
  // modified_ is left alone, so a later close still writes pending edits to the dataset's own
  // file.
  Stream->WriteBytes(encodeRecords());
}

void TFixedFormatDataSet::SaveFileAs(const std::string& strFileName) {
  CheckActive();
  CheckBrowseMode();
  std::string text = encodeRecords();
  ReplaceFileWith(
      strFileName, [&](TStream* Stream) { Stream->WriteBytes(text); }, this);
  // Changed only after the file is in place: a failed save keeps the old name and the modified
  // mark.
  FileName = strFileName;
  modified_ = false;
}

void TFixedFormatDataSet::LoadFromStream(TStream* Stream) {
  if (!Stream) DatabaseError("No stream to load the dataset from", this);
  // Taken apart first: text the dataset cannot read leaves it as it was.
  auto parsed = std::make_unique<TParsedText>(parseText(Stream->ReadAll()));
  // Unsaved edits are discarded here. LoadRows clears modified_, so the loaded records reach
  // FileName on close only after a further change.
  CloseWithoutSaving();
  pending_ = std::move(parsed);
  Open();
}

// ---- TSdfDataSet

std::vector<std::string> TSdfDataSet::SplitRecords(const std::string& Text) {
  if (!AllowMultiLine) return TFixedFormatDataSet::SplitRecords(Text);
  // A line break inside a quoted field belongs to the field.
  std::vector<std::string> records;
  std::string record;
  bool quoted = false, fieldStart = true;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\n' && !quoted) {
      dropCarriageReturn(record);
      records.push_back(std::move(record));
      // A moved-from string has unspecified content, so it is emptied before the next record is
      // collected.
      record.clear();
      fieldStart = true;
      continue;
    }
    record += c;
    // A quote opens a quoted field only as the field's first character; in a"b it is plain text,
    // and a line break after it still ends the record.
    if (c == '"' && (quoted || fieldStart)) quoted = !quoted;
    fieldStart = !quoted && c == Delimiter;
  }
  // The last record may lack a line break; text that ends in one leaves nothing here.
  if (!record.empty()) {
    dropCarriageReturn(record);
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

// Every field of a delimited record, up to Limit of them. A quoted field may
// hold the delimiter; a doubled quote in it stands for one, and text after its
// closing quote up to the delimiter is kept as it is.
std::vector<std::string> splitDelimited(const std::string& Record, char Delimiter, std::size_t Limit) {
  std::vector<std::string> values;
  std::size_t at = 0;
  // The comparison includes the end position, so a trailing delimiter yields a last empty field:
  // "a," gives "a" and "". An empty record gives one empty field.
  while (values.size() < Limit && at <= Record.size()) {
    std::string value;
    if (at < Record.size() && Record[at] == '"') {
      ++at;
      while (at < Record.size()) {
        if (Record[at] == '"') {
          if (at + 1 < Record.size() && Record[at + 1] == '"') {
            value += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        value += Record[at++];
      }
    }
    // After a closing quote the search resumes behind it, so "a,b"x,d gives a,bx and d. A quote
    // left open takes the rest of the record as its value.
    std::size_t end = Record.find(Delimiter, at);
    if (end == std::string::npos) end = Record.size();
    value += Record.substr(at, end - at);
    values.push_back(std::move(value));
    at = end + 1;
  }
  return values;
}

// A field's text as written: quoted when it holds the delimiter, a quote or a line break.
std::string quotedWhereNeeded(const std::string& Text, char Delimiter) {
  if (Text.find_first_of(std::string{Delimiter, '"', '\r', '\n'}) == std::string::npos) return Text;
  std::string quoted = "\"";
  for (char c : Text) {
    // Inner quotes are doubled, which splitDelimited undoes: say "hi" becomes "say ""hi""".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::vector<std::optional<std::string>> TSdfDataSet::SplitFields(const std::string& Record,
                                                                 const std::vector<TColumn>& Columns) {
  std::vector<std::optional<std::string>> values;
  for (std::string& v : splitDelimited(Record, Delimiter, Columns.size())) values.push_back(std::move(v));
  // A short record is filled up with missing values; fields past the last column were already left
  // out by the limit.
  values.resize(Columns.size());
  return values;
}

std::string TSdfDataSet::JoinFields(const std::vector<std::optional<std::string>>& Values,
                                    const std::vector<TColumn>& Columns) {
  std::size_t count = Values.size();
  // The values a, missing and empty are written as "a" with this option and as "a,," without it.
  if (StripTrailingDelimiters)
    while (count > 0 && (!Values[count - 1] || Values[count - 1]->empty())) --count;
  std::string record;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) record += Delimiter;
    // The cut comes before the quoting, so the width counts the bare text and cannot take off the
    // closing quote.
    record += quotedWhereNeeded(fitted(Values[i].value_or(std::string()), Columns[i].Width), Delimiter);
  }
  return record;
}

std::vector<TFixedFormatDataSet::TColumn> TSdfDataSet::DefineColumns(std::vector<std::string>& Records, int Width) {
  if (FirstLineAsSchema && !Records.empty()) {
    std::vector<std::string> names = splitDelimited(Records.front(), Delimiter, std::string::npos);
    // The header must leave the records, or it would load as data and be written twice, once by
    // HeaderLine.
    Records.erase(Records.begin());
    Schema()->Clear();
    for (const std::string& name : names) Schema()->Add(Trim(name));
  } else if (Schema()->Count() == 0 && !Records.empty()) {
    // Without names the fields of the first record are numbered.
    std::size_t count = splitDelimited(Records.front(), Delimiter, std::string::npos).size();
    // A first record "x,y,z" gives Field1, Field2 and Field3. The names stay in Schema, so a later
    // open uses them instead of counting again.
    for (std::size_t i = 1; i <= count; ++i) Schema()->Add("Field" + std::to_string(i));
  }
  return SchemaColumns(Width);
}

std::optional<std::string> TSdfDataSet::HeaderLine(const std::vector<TColumn>& Columns) {
  if (!FirstLineAsSchema) return std::nullopt;
  std::string header;
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    if (i > 0) header += Delimiter;
    header += quotedWhereNeeded(Columns[i].Name, Delimiter);
  }
  return header;
}
