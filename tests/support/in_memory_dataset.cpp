#include "tests/support/in_memory_dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"

// The blob stream of one field of one record buffer: it starts with the stored
// value and writes every change straight back into the buffer.
class TInMemoryBlobStream : public TMemoryStream {
 public:
  TInMemoryBlobStream(TInMemoryDataSet* DataSet, TField* Field, TInMemoryDataSet::Buffer& Target,
                      TBlobStreamMode Mode)
      : FDataSet(DataSet), FField(Field), FTarget(Target), FWritable(Mode != bmRead) {
    if (Mode != bmWrite) WriteBytes(Target.Rec.Blobs[std::size_t(Field->FieldNo())]);
    else storeBack();
    SetPosition(0);
  }
  std::int64_t Write(const void* buffer, std::int64_t count) override {
    std::int64_t written = TMemoryStream::Write(buffer, count);
    if (FWritable) storeBack();
    return written;
  }
  void SetSize(std::int64_t newSize) override {
    TMemoryStream::SetSize(newSize);
    if (FWritable) storeBack();
  }

 private:
  void storeBack() {
    auto& blob = FTarget.Rec.Blobs[std::size_t(FField->FieldNo())];
    blob.assign(reinterpret_cast<const char*>(Memory()), std::size_t(GetSize()));
    FTarget.Rec.Image[std::size_t(FDataSet->FOffsets[std::size_t(FField->FieldNo())])] = blob.empty() ? 0 : 1;
    FDataSet->DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(FField));
  }
  TInMemoryDataSet* FDataSet;
  TField* FField;
  TInMemoryDataSet::Buffer& FTarget;
  bool FWritable;
};

TInMemoryDataSet::~TInMemoryDataSet() { Close(); }

TRecordBuffer TInMemoryDataSet::AllocRecordBuffer() {
  auto* b = new Buffer;
  b->Rec.Image.assign(std::size_t(FRecordSize), 0);
  b->Rec.Blobs.resize(FOffsets.size());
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
  FOffsets.assign(std::size_t(FieldDefs()->Count()) + 1, 0);
  FRecordSize = 0;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    if (f->FieldNo() <= 0) continue;
    FOffsets[std::size_t(f->FieldNo())] = FRecordSize;
    FRecordSize += 1 + f->DataSize();
  }
  for (Record& r : FRecords) {
    r.Image.resize(std::size_t(FRecordSize), 0);
    r.Blobs.resize(FOffsets.size());
  }
  SetBookmarkSizeValue(sizeof(std::int32_t));
  FCursor = -1;
  FOpen = true;
}

void TInMemoryDataSet::InternalClose() {
  if (!FOpen) return;
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FOpen = false;
}

void TInMemoryDataSet::InternalInitRecord(TRecordBuffer Buffer) {
  Record& r = buf(Buffer).Rec;
  std::fill(r.Image.begin(), r.Image.end(), 0);
  for (std::string& blob : r.Blobs) blob.clear();
}

void TInMemoryDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  std::fill(buf(Buffer).Calc.begin(), buf(Buffer).Calc.end(), 0);
}

// The record filter: OnFilterRecord decides when filtering (or finding) is on.
bool TInMemoryDataSet::accepted(int Index) {
  if ((!Filtered() && !FFinding) || !OnFilterRecord.Assigned()) return true;
  TRecordBuffer scratch = AllocRecordBuffer();
  buf(scratch).Rec = FRecords[std::size_t(Index)];
  FFilterBuffer = scratch;
  TDataSetState old = SetTempState(dsFilter);
  bool accept = true;
  try {
    OnFilterRecord(this, accept);
  } catch (...) {
    RestoreState(old);
    FreeRecordBuffer(scratch);
    throw;
  }
  RestoreState(old);
  FreeRecordBuffer(scratch);
  return accept;
}

TGetResult TInMemoryDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  int count = int(FRecords.size());
  switch (GetMode) {
    case gmNext:
      do ++FCursor;
      while (FCursor < count && !accepted(FCursor));
      if (FCursor >= count) {
        FCursor = count;
        return grEOF;
      }
      break;
    case gmPrior:
      do --FCursor;
      while (FCursor >= 0 && !accepted(FCursor));
      if (FCursor < 0) {
        FCursor = -1;
        return grBOF;
      }
      break;
    case gmCurrent:
      if (FCursor < 0 || FCursor >= count || !accepted(FCursor)) {
        if (DoCheck) DatabaseError(SNoSuchRecord, this);
        return grError;
      }
      break;
  }
  struct Buffer& b = buf(Buffer);
  b.Rec = FRecords[std::size_t(FCursor)];
  b.Flag = bfCurrent;
  GetCalcFields(Buffer);
  return grOK;
}

int TInMemoryDataSet::indexOfId(std::int32_t Id) const {
  for (std::size_t i = 0; i < FRecords.size(); ++i)
    if (FRecords[i].Id == Id) return int(i);
  return -1;
}

void TInMemoryDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  if (buf(Buffer).Flag == bfInserted) return;
  int index = indexOfId(buf(Buffer).Rec.Id);
  if (index >= 0) FCursor = index;
}

void TInMemoryDataSet::InternalGotoBookmark(const void* Bookmark) {
  std::int32_t id;
  std::memcpy(&id, Bookmark, sizeof id);
  int index = indexOfId(id);
  if (index < 0) DatabaseError(SInvalidBookmark, this);
  FCursor = index;
}

bool TInMemoryDataSet::BookmarkValid(const TBookmark& ABookmark) {
  if (ABookmark.size() != sizeof(std::int32_t)) return false;
  std::int32_t id;
  std::memcpy(&id, ABookmark.data(), sizeof id);
  return indexOfId(id) >= 0;
}

void TInMemoryDataSet::GetBookmarkData(TRecordBuffer Buffer, void* Data) {
  std::memcpy(Data, &buf(Buffer).Rec.Id, sizeof(std::int32_t));
}

void TInMemoryDataSet::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(&buf(Buffer).Rec.Id, Data, sizeof(std::int32_t));
}

TBookmarkFlag TInMemoryDataSet::GetBookmarkFlag(TRecordBuffer Buffer) { return buf(Buffer).Flag; }

void TInMemoryDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { buf(Buffer).Flag = Value; }

void TInMemoryDataSet::InternalEdit() { FOldRecord = FRecords[std::size_t(FCursor)]; }

void TInMemoryDataSet::InternalInsert() {
  FInsertIndex = std::clamp(FCursor, 0, int(FRecords.size()));
  FOldRecord = Record{};
}

void TInMemoryDataSet::storeBuffer(Buffer& Source, int Index) {
  if (Source.Rec.Id == 0) Source.Rec.Id = FNextId++;
  if (Index >= int(FRecords.size())) FRecords.push_back(Source.Rec);
  else if (Source.Flag == bfCurrent) FRecords[std::size_t(Index)] = Source.Rec;
  else FRecords.insert(FRecords.begin() + Index, Source.Rec);
}

void TInMemoryDataSet::InternalPost() {
  TDataSet::InternalPost();
  Buffer& b = buf(ActiveBuffer());
  if (State() == dsEdit) {
    FCursor = indexOfId(b.Rec.Id);
    storeBuffer(b, FCursor);
    return;
  }
  FCursor = b.Flag == bfEOF ? int(FRecords.size()) : FInsertIndex;
  b.Rec.Id = 0;  // a new record gets a new bookmark
  storeBuffer(b, FCursor);
}

void TInMemoryDataSet::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
  FCursor = Append ? int(FRecords.size()) : FInsertIndex;
  buf(Buffer).Flag = bfInserted;
  buf(Buffer).Rec.Id = 0;
  storeBuffer(buf(Buffer), FCursor);
}

void TInMemoryDataSet::InternalDelete() { FRecords.erase(FRecords.begin() + FCursor); }

int TInMemoryDataSet::GetRecNo() {
  if (State() == dsInsert || ActiveBuffer() == nullptr || BufferRecordCount() == 0) return 0;
  UpdateCursorPos();
  int recNo = 0;
  for (int i = 0; i <= FCursor; ++i)
    if (accepted(i)) ++recNo;
  return recNo;
}

void TInMemoryDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  BeforeScroll(this);
  int seen = 0;
  for (int i = 0; i < int(FRecords.size()); ++i)
    if (accepted(i) && ++seen == Value) {
      FCursor = i;
      Resync({rmCenter});
      AfterScroll(this);
      return;
    }
}

int TInMemoryDataSet::GetRecordCount() {
  if (!Filtered()) return int(FRecords.size());
  int count = 0;
  for (int i = 0; i < int(FRecords.size()); ++i)
    if (accepted(i)) ++count;
  return count;
}

bool TInMemoryDataSet::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  int saved = FCursor;
  if (Restart) FCursor = GoForward ? -1 : int(FRecords.size());
  TRecordBuffer scratch = AllocRecordBuffer();
  FFinding = true;
  TGetResult result;
  try {
    result = GetRecord(scratch, GoForward ? gmNext : gmPrior, false);
  } catch (...) {
    FFinding = false;
    FreeRecordBuffer(scratch);
    throw;
  }
  FFinding = false;
  FreeRecordBuffer(scratch);
  if (result != grOK) {
    FCursor = saved;
    CursorPosChanged();
    return false;
  }
  Resync({rmExact, rmCenter});
  AfterScroll(this);
  return true;
}

TInMemoryDataSet::Buffer& TInMemoryDataSet::currentBuffer() {
  switch (State()) {
    case dsCalcFields: return buf(CalcBuffer());
    case dsFilter: return buf(FFilterBuffer);
    default: return buf(ActiveBuffer());
  }
}

bool TInMemoryDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  if (BufferRecordCount() == 0 && State() == dsBrowse) return false;
  struct Buffer& b = currentBuffer();
  const std::uint8_t* slot;
  if (Field->FieldNo() > 0) {
    const Record& r = State() == dsOldValue ? FOldRecord : b.Rec;
    if (r.Image.empty()) return false;
    slot = r.Image.data() + FOffsets[std::size_t(Field->FieldNo())];
  } else {
    slot = b.Calc.data() + Field->Offset();
  }
  if (slot[0] == 0) return false;
  if (!Buffer || Field->IsBlob()) return true;
  if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, slot + 1, Buffer, true);
  else std::memcpy(Buffer, slot + 1, std::size_t(Field->DataSize()));
  return true;
}

void TInMemoryDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  TDataSetState state = State();
  if (state == dsEdit || state == dsInsert || state == dsNewValue) Field->Validate(Buffer);
  struct Buffer& b = currentBuffer();
  std::uint8_t* slot = Field->FieldNo() > 0 ? b.Rec.Image.data() + FOffsets[std::size_t(Field->FieldNo())]
                                            : b.Calc.data() + Field->Offset();
  slot[0] = Buffer ? 1 : 0;
  std::memset(slot + 1, 0, std::size_t(Field->DataSize()));
  if (Buffer) {
    if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, Buffer, slot + 1, false);
    else std::memcpy(slot + 1, Buffer, std::size_t(Field->DataSize()));
  }
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

TStream* TInMemoryDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (Mode != bmRead && State() != dsEdit && State() != dsInsert) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  if (BufferRecordCount() == 0 && State() == dsBrowse) return new TMemoryStream;
  return new TInMemoryBlobStream(this, Field, currentBuffer(), Mode);
}
