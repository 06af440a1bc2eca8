// The memory dataset's file: blocks that each start with a 4-byte marker
// (little-endian like every number here): 1 the field definitions (count, then
// per field its name with a 4-byte length, size, type and a zero), 2 the
// records (their byte count, then the records), 0 the end. A record is a
// bitmap of the fields that have a value (bit set: not null), each field's
// value in its slot, and eight bytes the reader does not use. Slots: text
// size + 1 (ending in a zero byte), wide text size + 1 UTF-16 units (ending in
// a zero unit), Boolean and small integers 2, integers and words 4, large
// integers, floats, currency and BCD (a scaled currency value) 8, FMTBcd its
// 34-byte packed form; date-times as milliseconds since year 1 in a float,
// dates as days since year 1 plus one and times as milliseconds in the first 4
// bytes of an 8-byte slot.
#include "platform/db/mem_dataset.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/byte_reader.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/file_replace.h"
#include "platform/db/packed_decimal.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TMemDataset, TRowStoreDataSet, nullptr)

VELKO_PUBLISH(TMemDataset) { P.Field("FileName", &TI_AnsiString, &TMemDataset::FileName); }

namespace {
constexpr std::int32_t markerEnd = 0, markerDefs = 1, markerData = 2;
// The writer leaves these bytes zero, as encodeRows starts from a zero-filled string.
constexpr int trailerSize = 8;
constexpr double msecsPerDay = 86400000.0;
// Added to a stored day number on the way to the file and subtracted on the way back: stored day 1
// is 693595 in the file.
constexpr int dateDelta = 693594;

constexpr const char* corruptFile = "Corrupt memory dataset file: %s";
[[noreturn]] void corrupt(const char* What) { DatabaseErrorFmt(corruptFile, {What}); }

// The bytes a field takes in a record, whether null or not. It also decides which types are
// supported, so some callers drop the result and want only the error it raises for the others. A
// plain text of size 10 takes 11 bytes, a wide one (10 + 1) * 2 = 22.
int slotSize(TFieldType t, int Size) {
  switch (t) {
    case ftString:
    case ftFixedChar: return Size + 1;
    case ftBoolean:
    case ftSmallint: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftWord: return 4;
    case ftWideString:
    case ftFixedWideChar: return (Size + 1) * 2;  // UTF-16 with its terminator
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime: return 8;
    case ftFMTBcd: return BCDByteSize;
    default:
      DatabaseErrorFmt("Field type %s is not supported by the memory dataset", {GetEnumName(&TI_TFieldType, t)});
  }
}

struct TFileField {
  std::string Name;
  TFieldType DataType;
  int Size;
};

// Converts one stored value (the field's storage form) to its file slot and back.
void toSlot(const TFileField& f, const std::uint8_t* Stored, std::uint8_t* Slot) {
  double dt;
  switch (f.DataType) {
    case ftWideString:
    case ftFixedWideChar: {
      std::u16string wide = UTF8ToUTF16(reinterpret_cast<const char*>(Stored));
      // Text beyond the field's size is cut so that the zero unit still fits: with size 3 the slot
      // has 8 bytes, and "abcde" fills 6 of them with "abc". The memset supplies the terminator
      // and clears the unused rest.
      wide.resize(std::min(wide.size(), std::size_t(f.Size)));
      std::memset(Slot, 0, std::size_t(slotSize(f.DataType, f.Size)));
      std::memcpy(Slot, wide.data(), wide.size() * 2);
      return;
    }
    case ftWord: {
      std::uint16_t w;
      std::memcpy(&w, Stored, 2);
      // The slot is wider than the stored word. Going through a 32-bit variable zeroes its upper
      // half; fromSlot reads back only the lower two bytes.
      std::uint32_t wide = w;
      std::memcpy(Slot, &wide, 4);
      return;
    }
    case ftDateTime: {
      std::memcpy(&dt, Stored, 8);
      // Rounded to whole milliseconds: a stored 1.5 becomes (1.5 + 693594) * 86400000 =
      // 59926651200000.
      double ms = std::round((dt + dateDelta) * msecsPerDay);
      std::memcpy(Slot, &ms, 8);
      return;
    }
    case ftDate: {
      std::memcpy(&dt, Stored, 8);
      // The time of day is dropped: 45000.75 becomes 45000 + 693594 = 738594. Only four of the
      // slot's eight bytes are written, the others stay as the caller zeroed them.
      std::int32_t days = std::int32_t(std::floor(dt)) + dateDelta;
      std::memcpy(Slot, &days, 4);
      return;
    }
    case ftTime: {
      std::memcpy(&dt, Stored, 8);
      // Day part and sign are dropped, so 2.25 and -2.25 both give 21600000, which is six hours.
      std::int32_t ms = std::int32_t(std::llround(std::fabs(dt - std::trunc(dt)) * msecsPerDay));
      std::memcpy(Slot, &ms, 4);
      return;
    }
    // These types have the same form in both places. The whole slot size is read from Stored,
    // however short a text in it is, so that many bytes must be readable there.
    default: std::memcpy(Slot, Stored, std::size_t(slotSize(f.DataType, f.Size)));
  }
}

// The reverse of toSlot; the two must change together. StoredSize bounds the text and plain
// copies, while the word, date and time cases write their fixed 2 or 8 bytes, for which Stored
// must have room.
void fromSlot(const TFileField& f, const std::uint8_t* Slot, std::uint8_t* Stored, int StoredSize) {
  double dt;
  switch (f.DataType) {
    case ftWideString:
    case ftFixedWideChar: {
      std::u16string wide(std::size_t(f.Size), u'\0');
      std::memcpy(wide.data(), Slot, wide.size() * 2);
      // Without a zero unit find returns npos, which min turns into the full length.
      wide.resize(std::min(wide.find(u'\0'), wide.size()));
      const std::string text = UTF16ToUTF8(wide);
      // One byte is kept for the terminator: a StoredSize of 11 takes at most 10 bytes of text.
      const std::size_t n = std::min(text.size(), std::size_t(StoredSize - 1));
      std::memcpy(Stored, text.data(), n);
      Stored[n] = 0;
      return;
    }
    case ftWord: std::memcpy(Stored, Slot, 2); return;
    case ftDateTime: {
      double ms;
      std::memcpy(&ms, Slot, 8);
      dt = ms / msecsPerDay - dateDelta;
      std::memcpy(Stored, &dt, 8);
      return;
    }
    case ftDate: {
      std::int32_t days;
      std::memcpy(&days, Slot, 4);
      dt = double(days - dateDelta);
      std::memcpy(Stored, &dt, 8);
      return;
    }
    case ftTime: {
      std::int32_t ms;
      std::memcpy(&ms, Slot, 4);
      dt = ms / msecsPerDay;
      std::memcpy(Stored, &dt, 8);
      return;
    }
    default:
      // Slot and stored value may differ in size, so the smaller one bounds the copy. A text that
      // fills its room has its last byte overwritten with zero, so that it still ends inside it.
      std::memcpy(Stored, Slot, std::size_t(std::min(StoredSize, slotSize(f.DataType, f.Size))));
      if (f.DataType == ftString || f.DataType == ftFixedChar) Stored[StoredSize - 1] = 0;
  }
}


}  // namespace

// The parsed content of a file, kept in pending_ from parsing until LoadRows turns it into rows.
// Records stays raw bytes, to be cut up by the slot sizes that follow from Fields.
struct TMemDataset::TLoaded {
  std::vector<TFileField> Fields;
  std::string Records;
  bool HasData = false;
};

TMemDataset::TMemDataset(TComponent* AOwner) : TRowStoreDataSet(AOwner) {}

// Closing has to happen here: once the base destructor runs, virtual calls no longer reach this
// class's overrides.
TMemDataset::~TMemDataset() { CloseWithoutSaving(); }

// Builds no rows: it checks the definitions and sets the flag that makes InternalOpen start an
// empty table instead of reading FileName.
void TMemDataset::CreateTable() {
  CheckInactive();
  if (FieldDefs()->Count() == 0 && FieldCount() == 0) DatabaseError("No fields to create the table with", this);
  // Called for its error alone, so that an unsupported type is refused before the table is opened.
  for (int i = 0; i < FieldDefs()->Count(); ++i)
    slotSize(FieldDefs()->Items(i)->DataType(), FieldDefs()->Items(i)->Size());
  tableCreated_ = true;
  FileModified = false;
}

void TMemDataset::InternalOpen() {
  // Content already handed over by LoadFromStream goes first, then a table made by CreateTable;
  // only without either is the file read. A file that does not exist is no error, and the table
  // opens with the definitions it has.
  if (!pending_ && !tableCreated_ && !FileName.empty() && ::access(FileName.c_str(), F_OK) == 0) {
    TFileStream file(FileName, fmOpenRead);
    pending_ = parseFile(file.ReadAll());
  }
  if (pending_) {
    // The file's definitions replace the dataset's before the base class opens, because LoadRows
    // looks up its fields by these names.
    FieldDefs()->Clear();
    for (const TFileField& f : pending_->Fields) FieldDefs()->Add(f.Name, f.DataType, f.Size);
  }
  TRowStoreDataSet::InternalOpen();
}

void TMemDataset::LoadRows() {
  if (!pending_) return;
  // Taking the content out of pending_ makes it serve one opening only and frees it even when an
  // error ends the loading.
  std::unique_ptr<TLoaded> loaded = std::move(pending_);
  std::size_t fieldCount = loaded->Fields.size();
  // One bit per field, rounded up to whole bytes: 9 fields take (9 + 7) / 8 = 2.
  std::size_t maskSize = (fieldCount + 7) / 8;
  std::size_t recordSize = maskSize + trailerSize;
  for (const TFileField& f : loaded->Fields) recordSize += std::size_t(slotSize(f.DataType, f.Size));
  // With one integer field a record is 1 + 8 + 4 = 13 bytes, and the data must be a multiple of
  // that. The loop below relies on this to read whole records without further bounds checks. The
  // trailer keeps recordSize above zero, so the division is defined.
  if (loaded->Records.size() % recordSize != 0) corrupt("the records do not fit the fields");
  std::vector<TField*> fields;
  for (const TFileField& f : loaded->Fields) fields.push_back(FieldByName(f.Name));
  TStoredRows rows;
  rows.reserve(loaded->Records.size() / recordSize);
  const auto* data = reinterpret_cast<const std::uint8_t*>(loaded->Records.data());
  for (std::size_t at = 0; at < loaded->Records.size(); at += recordSize) {
    TStoredRowPtr row = NewRow();
    const std::uint8_t* slot = data + at + maskSize;
    for (std::size_t i = 0; i < fieldCount; ++i) {
      int size = slotSize(loaded->Fields[i].DataType, loaded->Fields[i].Size);
      // Field index 10 is bit 2 of byte 1 (10 / 8 and 10 % 8). For a clear bit the field stays as
      // NewRow made it.
      if (data[at + i / 8] & (1u << (i % 8))) {
        std::uint8_t* stored = row->Image.data() + FieldOffset(fields[i]->FieldNo());
        // The byte in front of the value marks it as present, and encodeRows tests the same byte;
        // the value itself starts one byte later.
        stored[0] = 1;
        if (fields[i]->UnboundedText()) {
          // Kept beside the image: decoded into room for the slot's text in UTF-8.
          std::vector<std::uint8_t> text(std::size_t(size) * 4 + 2, 0);
          fromSlot(loaded->Fields[i], slot, text.data(), int(text.size()));
          row->Blobs[std::size_t(fields[i]->FieldNo())] = reinterpret_cast<const char*>(text.data());
        } else {
          fromSlot(loaded->Fields[i], slot, stored + 1, fields[i]->DataSize());
        }
      }
      // A null field keeps its slot, so the step is taken for it too.
      slot += size;
    }
    rows.push_back(std::move(row));
  }
  // The rows are handed over only after each record was decoded, so an error midway installs no
  // partial table.
  SetRows(std::move(rows));
}

void TMemDataset::InternalClose() {
  // Saving comes before the base class closes, since encoding needs the open cursor and its rows.
  if (IsCursorOpen() && FileModified && !FileName.empty() && !ClosingQuietly()) SaveToFile(FileName, true);
  TRowStoreDataSet::InternalClose();
}

// Fields of bounded size keep the size given, as do all fields while the dataset is closed. For an
// unbounded text the rows are searched, starting from a length of 1, so a column without text
// still gets size 1.
int TMemDataset::fileSize(const std::string& Name, TFieldType DataType, int Size) {
  TField* f = IsCursorOpen() ? FindField(Name) : nullptr;
  if (!f || f->FieldNo() <= 0 || !f->UnboundedText()) return Size;
  // A text of any length takes the room of the longest one held: the file's
  // records are all of one size.
  std::size_t longest = 1;
  const bool wide = DataType == ftWideString || DataType == ftFixedWideChar;
  for (const TStoredRowPtr& row : Rows()) {
    const std::string& text = row->Blobs[std::size_t(f->FieldNo())];
    // Measured in the unit slotSize counts in: UTF-16 units for wide text, bytes for the rest. A
    // single "é" counts 1 in the first case and 2 in the second.
    longest = std::max(longest, wide ? UTF8ToUTF16(text.c_str()).size() : std::strlen(text.c_str()));
  }
  // The limit keeps slotSize within an int: the longest wide text let through, 1073741822 units,
  // gives (1073741822 + 1) * 2 = 2147483646.
  if (longest >= std::size_t(INT32_MAX / 2)) DatabaseErrorFmt("Field \"%s\" holds a text too long to save", {Name});
  return int(longest);
}

// Writes the record layout that LoadRows reads: bitmap, slots, trailer. A change to one needs the
// same change in the other.
std::string TMemDataset::encodeRows() {
  std::vector<TField*> fields;
  std::vector<TFileField> layout;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    // Fields without a positive number have no place in the row image, so they get no slot.
    if (f->FieldNo() <= 0) continue;
    fields.push_back(f);
    layout.push_back({f->FieldName(), f->DataType(), fileSize(f->FieldName(), f->DataType(), f->Size())});
  }
  std::size_t maskSize = (fields.size() + 7) / 8;
  std::size_t recordSize = maskSize + trailerSize;
  for (const TFileField& f : layout) recordSize += std::size_t(slotSize(f.DataType, f.Size));
  // Allocated at full size and zero-filled, so null fields, the unused ends of slots and the
  // trailers need no writing of their own.
  std::string out(Rows().size() * recordSize, '\0');
  auto* data = reinterpret_cast<std::uint8_t*>(out.data());
  std::size_t at = 0;
  for (const TStoredRowPtr& row : Rows()) {
    std::uint8_t* slot = data + at + maskSize;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::uint8_t* stored = row->Image.data() + FieldOffset(fields[i]->FieldNo());
      if (stored[0]) {
        data[at + i / 8] = std::uint8_t(data[at + i / 8] | (1u << (i % 8)));
        if (fields[i]->UnboundedText()) {
          // Zero-filled to the slot's size, which the copy into the slot reads.
          std::string text = row->Blobs[std::size_t(fields[i]->FieldNo())];
          text.resize(std::max(text.size(), std::size_t(slotSize(layout[i].DataType, layout[i].Size))) + 1, '\0');
          toSlot(layout[i], reinterpret_cast<const std::uint8_t*>(text.data()), slot);
        } else {
          toSlot(layout[i], stored + 1, slot);
        }
      }
      slot += slotSize(layout[i].DataType, layout[i].Size);
    }
    at += recordSize;
  }
  return out;
}

// Encodes every row just to measure the result, so a call costs about as much as preparing a save.
int TMemDataset::DataSize() { return IsCursorOpen() ? int(encodeRows().size()) : 0; }

void TMemDataset::Clear(bool ClearDefs) {
  if (ClearDefs) {
    // The file keeps its records, as this closing does not save. With tableCreated_ reset, the
    // next opening may read FileName again.
    CloseWithoutSaving();
    FieldDefs()->Clear();
    tableCreated_ = false;
    return;
  }
  if (!Active()) return;
  // A pending edit is settled before the rows it belongs to are replaced.
  CheckBrowseMode();
  SetRows({});
  // Set here so that closing writes the emptied table to its file.
  FileModified = true;
  Resync({});
  First();
}

// The content is built in memory and written in one go at the end, so an error on the way, such as
// an unsupported type or a text too long, puts nothing into the stream.
void TMemDataset::SaveToStream(TStream* F, bool SaveData) {
  std::string out;
  PutBytesOf(out, std::int32_t(markerDefs));
  PutBytesOf(out, std::int32_t(FieldDefs()->Count()));
  for (int i = 0; i < FieldDefs()->Count(); ++i) {
    TFieldDef* def = FieldDefs()->Items(i);
    slotSize(def->DataType(), def->Size());
    PutBytesOf(out, std::int32_t(def->Name().size()));
    out += def->Name();
    // LoadRows derives the record size from these numbers, so when records are saved an unbounded
    // text is given the length of the longest one held.
    PutBytesOf(out, std::int32_t(SaveData ? fileSize(def->Name(), def->DataType(), def->Size()) : def->Size()));
    PutBytesOf(out, std::int32_t(def->DataType()));
    PutBytesOf(out, std::int32_t(0));
  }
  // A closed dataset has no rows, so only its definitions are written even if SaveData is set.
  if (SaveData && IsCursorOpen()) {
    CheckBrowseMode();
    std::string records = encodeRows();
    PutBytesOf(out, std::int32_t(markerData));
    PutBytesOf(out, std::int32_t(records.size()));
    out += records;
  }
  PutBytesOf(out, std::int32_t(markerEnd));
  F->WriteBytes(out);
}

void TMemDataset::SaveToFile(const std::string& AFileName, bool SaveData) {
  ReplaceFileWith(
      AFileName, [&](TStream* Stream) { SaveToStream(Stream, SaveData); }, this);
  // Reached only when the save raised nothing; after a failed one the table still counts as
  // modified.
  FileModified = false;
}

// Reads blocks until the end marker and checks counts and lengths before using them. A repeated
// block replaces the earlier one of its kind. Being static it touches no dataset, so a caller can
// parse first and give up its present content afterwards.
std::unique_ptr<TMemDataset::TLoaded> TMemDataset::parseFile(const std::string& data) {
  TByteReader in(data, corruptFile);
  auto loaded = std::make_unique<TLoaded>();
  for (;;) {
    std::int32_t marker = in.Take<std::int32_t>();
    if (marker == markerEnd) break;
    if (marker == markerDefs) {
      std::int32_t count = in.Take<std::int32_t>();
      if (count < 0 || count > 65535) corrupt("a field count out of range");
      loaded->Fields.clear();
      for (int i = 0; i < count; ++i) {
        std::int32_t n = in.Take<std::int32_t>();
        if (n <= 0 || n > 1024) corrupt("a field name length out of range");
        TFileField f{in.TakeBytes(std::size_t(n)), ftUnknown, 0};
        f.Size = in.Take<std::int32_t>();
        std::int32_t type = in.Take<std::int32_t>();
        in.Take<std::int32_t>();
        // The type is checked as a number before the cast, and slotSize then refuses those within
        // the range that have no slot form.
        if (type <= ftUnknown || type > ftWideMemo || f.Size < 0 || f.Size > 65535) corrupt("a field out of range");
        f.DataType = TFieldType(type);
        slotSize(f.DataType, f.Size);
        loaded->Fields.push_back(std::move(f));
      }
    } else if (marker == markerData) {
      std::int32_t n = in.Take<std::int32_t>();
      if (n < 0) corrupt("a negative record size");
      loaded->Records = in.TakeBytes(std::size_t(n));
      loaded->HasData = true;
    } else {
      corrupt("an unknown block");
    }
  }
  if (loaded->Fields.empty()) corrupt("no field definitions");
  return loaded;
}

void TMemDataset::LoadFromStream(TStream* F) {
  // Parsing comes before closing, so corrupt content raises while the present table is still open
  // and unchanged.
  std::unique_ptr<TLoaded> loaded = parseFile(F->ReadAll());
  CloseWithoutSaving();
  pending_ = std::move(loaded);
  // If Open fails, the content must not stay behind for a later opening to pick up; after success
  // the guard is dismissed.
  TScopeExit forgetPending([&] { pending_.reset(); });
  Open();
  forgetPending.Dismiss();
  FileModified = false;
}

void TMemDataset::LoadFromFile(const std::string& AFileName) {
  TFileStream file(AFileName, fmOpenRead);
  LoadFromStream(&file);
}

void TMemDataset::CopyFromDataset(TDataSet* DataSet, bool CopyData) {
  if (!DataSet) DatabaseError("No dataset to copy from", this);
  Clear(true);
  DataSet->FieldDefs()->Update();
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    // Only data fields are copied; calculated and lookup fields have no stored value to take over.
    if (f->FieldKind() != fkData) continue;
    // An auto-increment field becomes a plain integer, so the copy takes the source's numbers as
    // ordinary values.
    TFieldType type = f->DataType() == ftAutoInc ? ftInteger : f->DataType();
    FieldDefs()->Add(f->FieldName(), type, f->Size(), f->Required());
  }
  CreateTable();
  Open();
  // The new table is left open and empty in this case.
  if (!CopyData) return;
  DisableControls();
  DataSet->DisableControls();
  {
    // Runs when the block is left, also by an error, so neither dataset stays with its controls
    // disabled.
    TScopeExit enableControls([&] {
      DataSet->EnableControls();
      EnableControls();
    });
    DataSet->First();
    while (!DataSet->Eof()) {
      Append();
      for (int i = 0; i < FieldCount(); ++i) {
        TField* target = Fields()->Fields(i);
        // Matched by name, not position, since the source may have fields that were left out
        // above.
        TField* source = DataSet->FindField(target->FieldName());
        if (source) target->SetAsVariant(source->AsVariant());
      }
      Post();
      DataSet->Next();
    }
  }
  First();
}
