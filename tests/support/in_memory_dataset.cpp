/*
 * Implements a dataset over a vector of records, with cursor_ as the index of the current one.
 * TDataSet works on separately allocated buffers: GetRecord copies a record out, field access
 * changes the copy, and posting stores it back. In a record's image each field has a flag byte, 0
 * for null, followed by its value, while blob contents are kept beside the image. Bookmarks hold
 * record Ids rather than positions, so they survive inserts and deletes of other records.
 * InternalOpen must lay out the fields before buffers are allocated.
 */
#include "tests/support/in_memory_dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/rtl/scoped_value.h"

// The blob stream of one field of one record buffer: it starts with the stored
// value and writes every change straight back into the buffer.
class TInMemoryBlobStream : public TMemoryStream {
 public:
  TInMemoryBlobStream(TInMemoryDataSet* DataSet, TField* Field, TInMemoryDataSet::Buffer& Target, TBlobStreamMode Mode)
      : dataSet_(DataSet), field_(Field), target_(Target), writable_(Mode != bmRead) {
    // bmWrite starts from nothing and stores that at once, so the field becomes null even if no
    // byte is ever written.
    if (Mode != bmWrite) WriteBytes(Target.Rec.Blobs[std::size_t(Field->FieldNo())]);
    else storeBack();
    SetPosition(0);
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    std::int64_t written = TMemoryStream::Write(buffer, count);
    if (writable_) storeBack();
    return written;
  }
  void SetSize(std::int64_t newSize) override {
    TMemoryStream::SetSize(newSize);
    if (writable_) storeBack();
  }

 private:
  void storeBack() {
    auto& blob = target_.Rec.Blobs[std::size_t(field_->FieldNo())];
    blob.assign(reinterpret_cast<const char*>(Memory()), std::size_t(GetSize()));
    // The flag byte follows the contents: an empty blob is a null field.
    target_.Rec.Image[std::size_t(dataSet_->offsets_[std::size_t(field_->FieldNo())])] = blob.empty() ? 0 : 1;
    dataSet_->DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field_));
  }
  TInMemoryDataSet* dataSet_;
  TField* field_;
  TInMemoryDataSet::Buffer& target_;
  bool writable_;
};

TInMemoryDataSet::~TInMemoryDataSet() { Close(); }

TRecordBuffer TInMemoryDataSet::AllocRecordBuffer() {
  auto* b = new Buffer;
  b->Rec.Image.assign(std::size_t(recordSize_), 0);
  b->Rec.Blobs.resize(offsets_.size());
  b->Calc.assign(std::size_t(CalcFieldsSize()), 0);
  return reinterpret_cast<TRecordBuffer>(b);
}

void TInMemoryDataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  delete reinterpret_cast<struct Buffer*>(Buffer);
  Buffer = nullptr;
}

void TInMemoryDataSet::InternalOpen() {
  // A dataset made of persistent fields only gets its definitions from them.
  if (FieldDefs()->Count() == 0)
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->FieldKind() == fkData) FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Field numbers start at 1, so the table has one slot more than there are definitions and slot 0
  // stays unused.
  offsets_.assign(std::size_t(FieldDefs()->Count()) + 1, 0);
  recordSize_ = 0;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    // Fields without a positive number have no place in the image; their values live in the Calc
    // part of the buffer.
    if (f->FieldNo() <= 0) continue;
    offsets_[std::size_t(f->FieldNo())] = recordSize_;
    // The extra byte is the null flag. Fields of 4 and 8 bytes get offsets 0 and 5, and the record
    // size becomes 14.
    recordSize_ += 1 + f->DataSize();
  }
  // Records outlive a close, so those already stored are fitted to the new layout; added bytes are
  // zero, which reads as null.
  for (Record& r : records_) {
    r.Image.resize(std::size_t(recordSize_), 0);
    r.Blobs.resize(offsets_.size());
  }
  SetBookmarkSizeValue(sizeof(std::int32_t));
  cursor_ = -1;
  open_ = true;
}

void TInMemoryDataSet::InternalClose() {
  if (!open_) return;
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  open_ = false;
}

void TInMemoryDataSet::InternalInitRecord(TRecordBuffer Buffer) {
  Record& r = asBuffer(Buffer).Rec;
  std::fill(r.Image.begin(), r.Image.end(), 0);
  for (std::string& blob : r.Blobs) blob.clear();
}

void TInMemoryDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  std::fill(asBuffer(Buffer).Calc.begin(), asBuffer(Buffer).Calc.end(), 0);
}

// The record filter: OnFilterRecord decides when filtering (or finding) is on.
bool TInMemoryDataSet::accepted(int Index) {
  // finding_ lets FindRecord use the handler even while Filtered is off.
  if ((!Filtered() && !finding_) || !OnFilterRecord.Assigned()) return true;
  // The handler sees a copy of the record: state dsFilter makes currentBuffer() answer
  // filterBuffer_. The scope guard restores the state and frees the copy even if the handler
  // throws.
  TRecordBuffer scratch = AllocRecordBuffer();
  asBuffer(scratch).Rec = records_[std::size_t(Index)];
  filterBuffer_ = scratch;
  TDataSetState old = SetTempState(dsFilter);
  bool accept = true;
  TScopeExit restoreState([&] {
    RestoreState(old);
    FreeRecordBuffer(scratch);
  });
  OnFilterRecord(this, accept);
  return accept;
}

// A failed move parks the cursor just outside the records, at count or -1, so a step the other way
// begins with the last or first one. With 3 records, the cursor rests at 3 after grEOF and gmPrior
// tries 2 next.
TGetResult TInMemoryDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  int count = int(records_.size());
  switch (GetMode) {
    case gmNext:
      do ++cursor_;
      while (cursor_ < count && !accepted(cursor_));
      if (cursor_ >= count) {
        cursor_ = count;
        return grEOF;
      }
      break;
    case gmPrior:
      do --cursor_;
      while (cursor_ >= 0 && !accepted(cursor_));
      if (cursor_ < 0) {
        cursor_ = -1;
        return grBOF;
      }
      break;
    case gmCurrent:
      if (cursor_ < 0 || cursor_ >= count || !accepted(cursor_)) {
        if (DoCheck) DatabaseError(SNoSuchRecord, this);
        return grError;
      }
      break;
  }
  struct Buffer& b = asBuffer(Buffer);
  b.Rec = records_[std::size_t(cursor_)];
  b.Flag = bfCurrent;
  GetCalcFields(Buffer);
  return grOK;
}

int TInMemoryDataSet::indexOfId(std::int32_t Id) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Id == Id) return int(i);
  return -1;
}

void TInMemoryDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  // An inserted buffer has no stored record yet, so the cursor stays put.
  if (asBuffer(Buffer).Flag == bfInserted) return;
  int index = indexOfId(asBuffer(Buffer).Rec.Id);
  if (index >= 0) cursor_ = index;
}

void TInMemoryDataSet::InternalGotoBookmark(const void* Bookmark) {
  std::int32_t id;
  std::memcpy(&id, Bookmark, sizeof id);
  int index = indexOfId(id);
  if (index < 0) DatabaseError(SInvalidBookmark, this);
  cursor_ = index;
}

bool TInMemoryDataSet::BookmarkValid(const TBookmark& ABookmark) {
  if (ABookmark.size() != sizeof(std::int32_t)) return false;
  std::int32_t id;
  std::memcpy(&id, ABookmark.data(), sizeof id);
  return indexOfId(id) >= 0;
}

void TInMemoryDataSet::GetBookmarkData(TRecordBuffer Buffer, void* Data) {
  std::memcpy(Data, &asBuffer(Buffer).Rec.Id, sizeof(std::int32_t));
}

void TInMemoryDataSet::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(&asBuffer(Buffer).Rec.Id, Data, sizeof(std::int32_t));
}

TBookmarkFlag TInMemoryDataSet::GetBookmarkFlag(TRecordBuffer Buffer) { return asBuffer(Buffer).Flag; }

void TInMemoryDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { asBuffer(Buffer).Flag = Value; }

// The copy serves reads in state dsOldValue.
void TInMemoryDataSet::InternalEdit() { oldRecord_ = records_[std::size_t(cursor_)]; }

void TInMemoryDataSet::InternalInsert() {
  // A cursor before the first record (-1) gives insert position 0; one past the end gives the end.
  insertIndex_ = std::clamp(cursor_, 0, int(records_.size()));
  // The empty image makes GetFieldData report every stored field's old value as null.
  oldRecord_ = Record{};
}

// An Id of 0 means none has been given yet. An Index at the end appends; elsewhere a bfCurrent
// buffer overwrites the record there, and one with another flag is inserted before it.
void TInMemoryDataSet::storeBuffer(Buffer& Source, int Index) {
  if (Source.Rec.Id == 0) Source.Rec.Id = nextId_++;
  if (Index >= int(records_.size())) records_.push_back(Source.Rec);
  else if (Source.Flag == bfCurrent) records_[std::size_t(Index)] = Source.Rec;
  else records_.insert(records_.begin() + Index, Source.Rec);
}

void TInMemoryDataSet::InternalPost() {
  TDataSet::InternalPost();
  Buffer& b = asBuffer(ActiveBuffer());
  if (State() == dsEdit) {
    // The edited record is found by Id, as reads into other buffers may have moved the cursor
    // since the edit began.
    cursor_ = indexOfId(b.Rec.Id);
    storeBuffer(b, cursor_);
    return;
  }
  cursor_ = b.Flag == bfEOF ? int(records_.size()) : insertIndex_;
  b.Rec.Id = 0;  // a new record gets a new bookmark
  storeBuffer(b, cursor_);
}

void TInMemoryDataSet::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
  cursor_ = Append ? int(records_.size()) : insertIndex_;
  // The flag makes storeBuffer insert the record instead of overwriting the one at that position.
  asBuffer(Buffer).Flag = bfInserted;
  asBuffer(Buffer).Rec.Id = 0;
  storeBuffer(asBuffer(Buffer), cursor_);
}

// The cursor index is unchanged, so it now points at the record after the deleted one, or past the
// end if that was the last.
void TInMemoryDataSet::InternalDelete() { records_.erase(records_.begin() + cursor_); }

int TInMemoryDataSet::GetRecNo() {
  if (State() == dsInsert || ActiveBuffer() == nullptr || BufferRecordCount() == 0) return 0;
  // The cursor may stand on another row than the active buffer, so it is aligned before counting.
  UpdateCursorPos();
  int recNo = 0;
  for (int i = 0; i <= cursor_; ++i)
    if (accepted(i)) ++recNo;
  return recNo;
}

void TInMemoryDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  BeforeScroll(this);
  int seen = 0;
  // Value counts accepted records only. If just indexes 1 and 3 pass the filter, Value 2 moves to
  // index 3. A number that matches none leaves the cursor alone.
  for (int i = 0; i < int(records_.size()); ++i)
    if (accepted(i) && ++seen == Value) {
      cursor_ = i;
      Resync({rmCenter});
      AfterScroll(this);
      return;
    }
}

int TInMemoryDataSet::GetRecordCount() {
  if (!Filtered()) return int(records_.size());
  int count = 0;
  for (int i = 0; i < int(records_.size()); ++i)
    if (accepted(i)) ++count;
  return count;
}

bool TInMemoryDataSet::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  int saved = cursor_;
  // A restart puts the cursor outside the records, so the first step reaches the first or last
  // one.
  if (Restart) cursor_ = GoForward ? -1 : int(records_.size());
  TRecordBuffer scratch = AllocRecordBuffer();
  finding_ = true;
  TGetResult result;
  {
    TScopeExit endFinding([&] {
      finding_ = false;
      FreeRecordBuffer(scratch);
    });
    // The scratch buffer only satisfies GetRecord; the result that matters is cursor_, which
    // Resync then loads around.
    result = GetRecord(scratch, GoForward ? gmNext : gmPrior, false);
  }
  if (result != grOK) {
    cursor_ = saved;
    CursorPosChanged();
    return false;
  }
  Resync({rmExact, rmCenter});
  AfterScroll(this);
  return true;
}

// Calculation and filter handlers work on their own buffers; all other states use the active one.
TInMemoryDataSet::Buffer& TInMemoryDataSet::currentBuffer() {
  switch (State()) {
    case dsCalcFields: return asBuffer(CalcBuffer());
    case dsFilter: return asBuffer(filterBuffer_);
    default: return asBuffer(ActiveBuffer());
  }
}

bool TInMemoryDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  // While browsing with no records, every field reads as null.
  if (BufferRecordCount() == 0 && State() == dsBrowse) return false;
  struct Buffer& b = currentBuffer();
  const std::uint8_t* slot;
  if (Field->FieldNo() > 0) {
    const Record& r = State() == dsOldValue ? oldRecord_ : b.Rec;
    if (r.Image.empty()) return false;
    slot = r.Image.data() + offsets_[std::size_t(Field->FieldNo())];
  } else {
    slot = b.Calc.data() + Field->Offset();
  }
  if (slot[0] == 0) return false;
  // Without a Buffer the call only asks whether the field has a value. Blob contents are read
  // through CreateBlobStream.
  if (!Buffer || Field->IsBlob()) return true;
  if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, slot + 1, Buffer, true);
  else std::memcpy(Buffer, slot + 1, std::size_t(Field->DataSize()));
  return true;
}

void TInMemoryDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  TDataSetState state = State();
  // Validation comes before any change, so an exception there leaves the old value in place.
  if (state == dsEdit || state == dsInsert || state == dsNewValue) Field->Validate(Buffer);
  struct Buffer& b = currentBuffer();
  std::uint8_t* slot = Field->FieldNo() > 0 ? b.Rec.Image.data() + offsets_[std::size_t(Field->FieldNo())]
                                            : b.Calc.data() + Field->Offset();
  slot[0] = Buffer ? 1 : 0;
  // The whole slot is zeroed, so a null field keeps no trace of its former value.
  std::memset(slot + 1, 0, std::size_t(Field->DataSize()));
  if (Buffer) {
    if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, Buffer, slot + 1, false);
    else std::memcpy(slot + 1, Buffer, std::size_t(Field->DataSize()));
  }
  // Values set inside calculation or filter handlers, or as new values, raise no change event.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

TStream* TInMemoryDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (Mode != bmRead && State() != dsEdit && State() != dsInsert) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  // Reading from an empty dataset gives an empty stream. Nothing here keeps the returned stream,
  // so the caller has to free it.
  if (BufferRecordCount() == 0 && State() == dsBrowse) return new TMemoryStream;
  return new TInMemoryBlobStream(this, Field, currentBuffer(), Mode);
}
