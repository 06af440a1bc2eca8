#include "platform/db/row_store_dataset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/classes/streams.h"
#include "platform/db/buf_filter.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/row_memory.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TRowStoreDataSet, TDataSet, nullptr)

// The blob stream of one field of one record buffer: it starts with the value
// and writes every change straight back into the buffer's row.
class TStoredBlobStream : public TMemoryStream {
 public:
  TStoredBlobStream(TRowStoreDataSet* DataSet, TField* Field, TStoredRow& Target, TBlobStreamMode Mode)
      : dataSet_(DataSet), field_(Field), target_(Target) {
    // Filled before it writes back: the value it starts from is the one it
    // would otherwise overwrite while copying it.
    if (Mode != bmWrite) WriteBytes(Target.Blobs[std::size_t(Field->FieldNo())]);
    writable_ = Mode != bmRead;
    if (Mode == bmWrite) storeBack();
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
    auto& blob = target_.Blobs[std::size_t(field_->FieldNo())];
    blob.assign(reinterpret_cast<const char*>(Memory()), std::size_t(GetSize()));
    target_.Image[std::size_t(dataSet_->FieldOffset(field_->FieldNo()))] = blob.empty() ? 0 : 1;
    dataSet_->DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field_));
  }
  TRowStoreDataSet* dataSet_;
  TField* field_;
  TStoredRow& target_;
  bool writable_ = false;
};

TRowStoreDataSet::TRowStoreDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TRowStoreDataSet::~TRowStoreDataSet() { Close(); }

TStoredRowPtr TStoredRowPtr::Make() { return Make(TStoredRow()); }

TStoredRowPtr TStoredRowPtr::Make(const TStoredRow& Row) {
  TStoredRowPtr made;
  auto* row = new TStoredRow(Row);
  row->Count.Refs = 1;
  made.bits_ = reinterpret_cast<std::uintptr_t>(row) | kOwn;
  return made;
}

bool TRowStoreDataSet::KeptBeside(const TField* Field) { return Field->IsBlob() || Field->UnboundedText(); }

TStoredRowPtr TRowStoreDataSet::NewRow() {
  TStoredRowPtr row = TStoredRowPtr::Make();
  row->Image.assign(std::size_t(recordSize_), 0);
  if (hasBeside_) row->Blobs.resize(slots_.size());
  return row;
}

TStoredRowBlock::~TStoredRowBlock() {
  for (std::size_t i = 0; i < Constructed; ++i) static_cast<TStoredRow*>(RowSpace.get())[i].~TStoredRow();
  if (Made)
    for (std::size_t i = 0; i < RowCount; ++i) delete Made[i];
}

TStoredRow& TStoredRowBlock::make(std::size_t Index) {
  if (!Made) Made = std::make_unique<TStoredRow*[]>(RowCount);
  // The images' block is taken when the first row is made: a load read
  // through its source alone never needs it.
  if (!Bytes) Bytes = TakeRowMemory(std::max<std::size_t>(RowCount * ImageSize, 1));
  auto row = std::make_unique<TStoredRow>();
  row->Id = FirstId + std::int32_t(Index);
  row->Image = TRowImage(static_cast<std::uint8_t*>(Bytes.get()) + Index * ImageSize, ImageSize);
  row->Image.writeLater(Source.get(), FirstSourceRow + Index);
  row->Blobs.resize(BlobCount);
  Source->WriteBeside(FirstSourceRow + Index, row->Blobs);
  Made[Index] = row.release();
  return *Made[Index];
}

TStoredRows TRowStoreDataSet::NewRows(std::size_t Count, std::shared_ptr<TRowSource> Source) {
  TStoredRows rows;
  if (Count == 0) return rows;
  const std::size_t size = std::max<std::size_t>(std::size_t(recordSize_), 1);
  if (Count > SIZE_MAX / size || Count > SIZE_MAX / sizeof(TStoredRow) || Count > INT32_MAX - std::size_t(nextId_))
    throw std::bad_alloc();
  if (Source) sources_.push_back(Source);
  rows.reserve(Count);
  // Blocks of RowsPerBlock rows, the last one the rest.
  for (std::size_t first = 0; first < Count; first += TStoredRowPtr::RowsPerBlock) {
    auto owner = std::make_unique<TStoredRowBlock>();
    TStoredRowBlock* block = owner.get();
    // A load's row keeps its block's address in the low 48 bits of a word.
    if (reinterpret_cast<std::uintptr_t>(block) >> 48) throw std::bad_alloc();
    block->RowCount = std::min(TStoredRowPtr::RowsPerBlock, Count - first);
    block->ImageSize = std::size_t(recordSize_);
    block->BlobCount = hasBeside_ ? slots_.size() : 0;
    block->FirstId = nextId_ + std::int32_t(first);
    block->FirstSourceRow = first;
    if (Source) {
      block->Source = Source;
    } else {
      // Not cleared here: the load writes each image whole, in one pass.
      block->Bytes = TakeRowMemory(block->RowCount * size);
      block->RowSpace = TakeRowMemory(block->RowCount * sizeof(TStoredRow));
      auto* rowSpace = static_cast<TStoredRow*>(block->RowSpace.get());
      auto* bytes = static_cast<std::uint8_t*>(block->Bytes.get());
      for (; block->Constructed < block->RowCount; ++block->Constructed) {
        TStoredRow& row = *new (rowSpace + block->Constructed) TStoredRow;
        row.Id = block->FirstId + std::int32_t(block->Constructed);
        row.Image = TRowImage(bytes + block->Constructed * block->ImageSize, block->ImageSize);
        row.Blobs.resize(block->BlobCount);
      }
    }
    // Held by its first row from here: a failure below frees the block with the list.
    rows.emplace_back(owner.release(), 0);
    for (std::size_t i = 1; i < block->RowCount; ++i) rows.emplace_back(block, std::uint32_t(i));
  }
  nextId_ += std::int32_t(Count);
  return rows;
}

void TRowStoreDataSet::ForgetUnusedSources() {
  // The copy of the last image read may be one of theirs.
  readSource_ = nullptr;
  std::erase_if(sources_, [](const std::shared_ptr<TRowSource>& Source) { return Source.use_count() == 1; });
}

TRecordBuffer TRowStoreDataSet::AllocRecordBuffer() {
  auto* b = new Buffer;
  b->Row = NewRow();
  b->Calc.assign(std::size_t(CalcFieldsSize()), 0);
  return reinterpret_cast<TRecordBuffer>(b);
}

void TRowStoreDataSet::FreeRecordBuffer(TRecordBuffer& Buffer) {
  // Record buffers travel as raw bytes through the dataset's interface.
  delete reinterpret_cast<struct Buffer*>(Buffer);
  Buffer = nullptr;
}

void TRowStoreDataSet::InternalOpen() {
  // A dataset made of persistent fields only gets its definitions from them.
  if (FieldDefs()->Count() == 0)
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->FieldKind() == fkData) FieldDefs()->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
  if (DefaultFields()) CreateFields();
  BindFields(true);
  slots_.assign(std::size_t(FieldDefs()->Count()) + 1, TFieldSlot());
  recordSize_ = 0;
  hasBeside_ = false;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    if (f->FieldNo() <= 0) continue;
    const bool beside = KeptBeside(f);
    hasBeside_ = hasBeside_ || beside;
    TFieldSlot& slot = slots_[std::size_t(f->FieldNo())];
    slot = {recordSize_, beside ? 0 : f->DataSize(), beside, IsDateTimeType(f->DataType())};
    recordSize_ += 1 + slot.Size;
  }
  readImage_.assign(std::size_t(recordSize_), 0);
  readFields_.assign(slots_.size(), 0);
  readSource_ = nullptr;
  SetBookmarkSizeValue(sizeof(std::int32_t));
  view_.clear();
  cursor_ = -1;
  open_ = true;
  TScopeExit closeOnFailure([&] { InternalClose(); });
  compileFilter();
  LoadRows();
  closeOnFailure.Dismiss();
}

void TRowStoreDataSet::InternalClose() {
  if (!open_) return;
  InvalidateReads();
  boundSource_ = nullptr;
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  view_.clear();
  editedRow_.reset();
  readSource_ = nullptr;
  sources_.clear();
  filter_.reset();
  open_ = false;
}

void TRowStoreDataSet::CloseWithoutSaving() {
  closingQuietly_ = true;
  TScopeExit restoreClosingQuietly([&] { closingQuietly_ = false; });
  Close();
}

void TRowStoreDataSet::SetRows(TStoredRows Rows) {
  for (const TStoredRowPtr& row : Rows)
    if (row.Id() == 0) row->Id = nextId_++;
  SetNumberedRows(std::move(Rows));
}

void TRowStoreDataSet::InternalInitRecord(TRecordBuffer Buffer) { asBuffer(Buffer).Row = NewRow(); }

void TRowStoreDataSet::ClearCalcFields(TRecordBuffer Buffer) {
  std::fill(asBuffer(Buffer).Calc.begin(), asBuffer(Buffer).Calc.end(), 0);
}

bool TRowStoreDataSet::RowAccepted(const TStoredRowPtr& Row) {
  if (!OnFilterRecord.Assigned() && !filter_) return true;
  return withRowAsRecord(Row, [&] {
    bool accept = true;
    if (OnFilterRecord.Assigned()) OnFilterRecord(this, accept);
    return accept && (!filter_ || filter_->Accepts());
  });
}

void TRowStoreDataSet::compileFilter() {
  filter_.reset();
  if (Filtered() && !Filter().empty() && IsCursorOpen())
    filter_ = std::make_unique<TBufFilter>(this, Filter(), FilterOptions());
}

void TRowStoreDataSet::SetFiltered(bool Value) {
  // A text that cannot be evaluated raises before anything changes.
  if (Value && !Filter().empty() && Active()) TBufFilter(this, Filter(), FilterOptions());
  TDataSet::SetFiltered(Value);
  if (Active()) {
    compileFilter();
    First();
  }
}

void TRowStoreDataSet::SetFilterText(const std::string& Value) {
  if (Filtered() && !Value.empty() && Active()) TBufFilter(this, Value, FilterOptions());
  TDataSet::SetFilterText(Value);
  if (Active()) {
    compileFilter();
    if (Filtered()) First();
  }
}

bool TRowStoreDataSet::accepted(int Position) {
  if (!Filtered() && !finding_) return true;
  return RowAccepted(view_[std::size_t(Position)]);
}

void TRowStoreDataSet::copyRowInto(Buffer& Target, const TStoredRowPtr& Row) {
  Target.Row = Row;
  Target.Flag = bfCurrent;
}

TGetResult TRowStoreDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) {
  int count = int(view_.size());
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
  copyRowInto(asBuffer(Buffer), view_[std::size_t(cursor_)]);
  GetCalcFields(Buffer);
  return grOK;
}

int TRowStoreDataSet::PositionOf(std::int32_t Id) const {
  if (cursor_ >= 0 && cursor_ < int(view_.size()) && view_[std::size_t(cursor_)].Id() == Id) return cursor_;
  for (std::size_t i = 0; i < view_.size(); ++i)
    if (view_[i].Id() == Id) return int(i);
  return -1;
}

void TRowStoreDataSet::InternalSetToRecord(TRecordBuffer Buffer) {
  if (asBuffer(Buffer).Flag == bfInserted) return;
  int position = PositionOf(asBuffer(Buffer).Row.Id());
  if (position >= 0) cursor_ = position;
}

void TRowStoreDataSet::InternalGotoBookmark(const void* Bookmark) {
  std::int32_t id;
  std::memcpy(&id, Bookmark, sizeof id);
  int position = PositionOf(id);
  if (position < 0) DatabaseError(SInvalidBookmark, this);
  cursor_ = position;
}

bool TRowStoreDataSet::BookmarkValid(const TBookmark& ABookmark) {
  if (ABookmark.size() != sizeof(std::int32_t) || !open_) return false;
  std::int32_t id;
  std::memcpy(&id, ABookmark.data(), sizeof id);
  return PositionOf(id) >= 0;
}

int TRowStoreDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty()) return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
  std::int32_t a, b;
  std::memcpy(&a, Bookmark1.data(), sizeof a);
  std::memcpy(&b, Bookmark2.data(), sizeof b);
  int pa = PositionOf(a), pb = PositionOf(b);
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}

void TRowStoreDataSet::GetBookmarkData(TRecordBuffer Buffer, void* Data) {
  const std::int32_t id = asBuffer(Buffer).Row.Id();
  std::memcpy(Data, &id, sizeof id);
}

void TRowStoreDataSet::SetBookmarkData(TRecordBuffer Buffer, const void* Data) {
  std::memcpy(&asBuffer(Buffer).Row->Id, Data, sizeof(std::int32_t));
}

TBookmarkFlag TRowStoreDataSet::GetBookmarkFlag(TRecordBuffer Buffer) { return asBuffer(Buffer).Flag; }

void TRowStoreDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { asBuffer(Buffer).Flag = Value; }

void TRowStoreDataSet::InternalEdit() {
  // Edits go into a copy; the stored row stays as it was until the post.
  InvalidateReads();
  Buffer& b = asBuffer(ActiveBuffer());
  editedRow_ = view_[std::size_t(cursor_)];
  b.Row = TStoredRowPtr::Make(*editedRow_);
}

void TRowStoreDataSet::InternalInsert() {
  insertPosition_ = std::clamp(cursor_, 0, int(view_.size()));
  editedRow_.reset();
}

void TRowStoreDataSet::InternalPost() {
  TDataSet::InternalPost();
  InvalidateReads();
  Buffer& b = asBuffer(ActiveBuffer());
  TStoredRowPtr row = TStoredRowPtr::Make(*b.Row);
  if (State() == dsEdit) {
    int position = PositionOf(row->Id);
    TStoredRowPtr previous = view_[std::size_t(position)];
    view_[std::size_t(position)] = row;
    RowPosted(row, previous);
    cursor_ = ReplaceEditedRow(position);
  } else {
    row->Id = nextId_++;
    int proposed = b.Flag == bfEOF ? int(view_.size()) : insertPosition_;
    cursor_ = PlaceForNewRow(*row, proposed);
    view_.insert(view_.begin() + cursor_, row);
    RowPosted(row, nullptr);
  }
  b.Row = row;
  editedRow_.reset();
}

void TRowStoreDataSet::InternalAddRecord(TRecordBuffer Buffer, bool Append) {
  InvalidateReads();
  TStoredRowPtr row = TStoredRowPtr::Make(*asBuffer(Buffer).Row);
  row->Id = nextId_++;
  cursor_ = PlaceForNewRow(*row, Append ? int(view_.size()) : std::clamp(cursor_, 0, int(view_.size())));
  view_.insert(view_.begin() + cursor_, row);
  RowPosted(row, nullptr);
}

Variant TRowStoreDataSet::RowFieldValue(const TStoredRowPtr& Row, TField* Field) {
  Variant value;
  withRowAsRecord(Row, [&] {
    value = Field->AsVariant();
    return true;
  });
  return value;
}

void TRowStoreDataSet::InternalDelete() {
  InvalidateReads();
  RowDeleting(view_[std::size_t(cursor_)]);
  view_.erase(view_.begin() + cursor_);
}

int TRowStoreDataSet::GetRecNo() {
  if (State() == dsInsert || ActiveBuffer() == nullptr || BufferRecordCount() == 0) return 0;
  UpdateCursorPos();
  if (!Filtered()) return cursor_ + 1;
  int recNo = 0;
  for (int i = 0; i <= cursor_; ++i)
    if (accepted(i)) ++recNo;
  return recNo;
}

void TRowStoreDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  BeforeScroll(this);
  int seen = 0;
  for (int i = 0; i < int(view_.size()); ++i)
    if (accepted(i) && ++seen == Value) {
      cursor_ = i;
      Resync({rmCenter});
      AfterScroll(this);
      return;
    }
}

int TRowStoreDataSet::GetRecordCount() {
  if (!Filtered()) return int(view_.size());
  int count = 0;
  for (int i = 0; i < int(view_.size()); ++i)
    if (accepted(i)) ++count;
  return count;
}

bool TRowStoreDataSet::FindRecord(bool Restart, bool GoForward) {
  // Finding applies the filter text even while Filtered is off; a text that
  // cannot be evaluated raises here, as it would when Filtered is set.
  const bool findingFilter = !filter_ && !Filter().empty() && IsCursorOpen();
  if (findingFilter) filter_ = std::make_unique<TBufFilter>(this, Filter(), FilterOptions());
  TScopeExit dropFindingFilter([&] {
    if (findingFilter) filter_.reset();
  });
  CheckBrowseMode();
  BeforeScroll(this);
  UpdateCursorPos();
  int saved = cursor_;
  if (Restart) cursor_ = GoForward ? -1 : int(view_.size());
  TRecordBuffer scratch = AllocRecordBuffer();
  finding_ = true;
  TGetResult result;
  {
    TScopeExit endFinding([&] {
      finding_ = false;
      FreeRecordBuffer(scratch);
    });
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

TRowStoreDataSet::Buffer& TRowStoreDataSet::currentBuffer() {
  switch (State()) {
    case dsCalcFields: return asBuffer(CalcBuffer());
    case dsFilter: return asBuffer(filterBuffer_);
    default: return asBuffer(ActiveBuffer());
  }
}

const TStoredRowPtr* TRowStoreDataSet::recordRow() {
  const TDataSetState state = State();
  // The usual reading, kept short.
  if (state == dsBrowse) return BufferRecordCount() == 0 ? nullptr : &asBuffer(ActiveBuffer()).Row;
  const TStoredRowPtr* handle = &currentBuffer().Row;
  if (state == dsOldValue) {
    if (editedRow_) handle = &editedRow_;
    if (const TStoredRow* row = handle->Peek(); row && row->Original) handle = &row->Original;
  }
  return handle;
}

const std::uint8_t* TRowStoreDataSet::slotOf(TField* Field) {
  if (Field->FieldNo() <= 0) {
    if (State() == dsBrowse && BufferRecordCount() == 0) return nullptr;
    return currentBuffer().Calc.data() + Field->Offset();
  }
  const TStoredRowPtr* handle = recordRow();
  if (!handle || !*handle) return nullptr;
  const int offset = slots_[std::size_t(Field->FieldNo())].Offset;
  // A row not written yet stays so: it is read from a copy of its image.
  std::size_t sourceRow;
  if (TRowSource* source = handle->PendingSource(sourceRow)) {
    if (source != readSource_ || sourceRow != readRow_) {
      std::fill(readFields_.begin(), readFields_.end(), 0);
      readSource_ = source;
      readRow_ = sourceRow;
    }
    std::uint8_t& written = readFields_[std::size_t(Field->FieldNo())];
    if (!written) {
      if (!source->WriteField(sourceRow, Field->FieldNo(), readImage_.data())) {
        source->WriteImage(sourceRow, readImage_.data());
        std::fill(readFields_.begin(), readFields_.end(), 1);
      }
      written = 1;
    }
    return readImage_.data() + offset;
  }
  const TStoredRow* row = handle->get();
  if (row->Image.empty()) return nullptr;
  return row->Image.data() + offset;
}

const char* TRowStoreDataSet::besideText(TField* Field) {
  const std::uint8_t* slot = slotOf(Field);
  if (!slot || slot[0] == 0) return nullptr;
  const TStoredRowPtr& row = *recordRow();
  // A row still unwritten is read where its source keeps it.
  std::size_t sourceRow;
  if (TRowSource* source = row.PendingSource(sourceRow))
    if (source->FieldText(sourceRow, Field->FieldNo(), besideText_)) return besideText_.c_str();
  return row->Blobs[std::size_t(Field->FieldNo())].c_str();
}

bool TRowStoreDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  const std::uint8_t* slot = slotOf(Field);
  if (!slot || slot[0] == 0) return false;
  if (!Buffer) return true;
  if (Field->FieldNo() > 0) {
    const TFieldSlot& layout = slots_[std::size_t(Field->FieldNo())];
    if (layout.Beside) {
      // A text of any length is read in place (FieldDataView); a buffer of
      // the field's size holds none of it.
      if (!Field->IsBlob()) std::memset(Buffer, 0, std::size_t(Field->DataSize()));
      return true;
    }
    if (layout.DateTime && NativeFormat) DataConvert(Field, slot + 1, Buffer, true);
    else std::memcpy(Buffer, slot + 1, std::size_t(layout.Size));
    return true;
  }
  if (Field->IsBlob()) return true;
  if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, slot + 1, Buffer, true);
  else std::memcpy(Buffer, slot + 1, std::size_t(Field->DataSize()));
  return true;
}

bool TRowStoreDataSet::FieldDataView(TField* Field, const void*& Data) {
  // A row still unwritten, read the usual way, is read where its source
  // keeps it; asked first, as it is the common case (a source answers only
  // for a value kept in the image in the field's own form).
  if (State() == dsBrowse && BufferRecordCount() > 0) {
    const TStoredRowPtr& row = asBuffer(ActiveBuffer()).Row;
    std::size_t sourceRow;
    if (TRowSource* source = row ? row.PendingSource(sourceRow) : nullptr) {
      if (const TCellView* cell = source->QuickCell(sourceRow, Field->FieldNo(), TRowSource::qNumber)) {
        Data = cell->Null ? nullptr : cell->NumberBytes();
        bindCell(Field, source, sourceRow, cell, false);
        return true;
      }
      if (source->FieldValue(sourceRow, Field->FieldNo(), Data)) return true;
    }
  }
  // Blobs live beside the image, and date and time values change form on reading.
  if (Field->FieldNo() <= 0) return false;
  const TFieldSlot& layout = slots_[std::size_t(Field->FieldNo())];
  if (layout.Beside && !Field->IsBlob()) {
    Data = besideText(Field);
    return true;
  }
  if (layout.Beside || layout.DateTime) return false;
  const std::uint8_t* slot = slotOf(Field);
  Data = slot && slot[0] != 0 ? slot + 1 : nullptr;
  return true;
}

bool TRowStoreDataSet::FieldText(TField* Field, std::string& Text) {
  if (Field->FieldNo() <= 0) return false;
  // A row still unwritten, read the usual way, asks its source: a row that
  // only ever shows texts never writes its image.
  if (State() == dsBrowse) {
    if (BufferRecordCount() == 0) return false;
    const TStoredRowPtr& row = asBuffer(ActiveBuffer()).Row;
    std::size_t sourceRow;
    if (TRowSource* source = row ? row.PendingSource(sourceRow) : nullptr) {
      if (const TCellView* cell = source->QuickCell(sourceRow, Field->FieldNo(), TRowSource::qText)) {
        Text.clear();
        Text.append(cell->At ? cell->At : "", cell->Length);
        bindCell(Field, source, sourceRow, cell, true);
        return true;
      }
      return source->FieldText(sourceRow, Field->FieldNo(), Text);
    }
  }
  // A null value of a field kept in the image may have the server's text of
  // a value the field cannot hold beside it.
  const auto fieldNo = std::size_t(Field->FieldNo());
  if (slots_[fieldNo].Beside) return false;
  const std::uint8_t* slot = slotOf(Field);
  if (!slot || slot[0] != 0) return false;
  const TStoredRowPtr* handle = recordRow();
  const TStoredRow* row = handle && *handle ? handle->Peek() : nullptr;
  if (!row || row->Blobs.size() <= fieldNo || row->Blobs[fieldNo].empty()) return false;
  Text = row->Blobs[fieldNo];
  return true;
}

void TRowStoreDataSet::bindCell(TField* Field, TRowSource* Source, std::size_t SourceRow, const TCellView* Cell,
                                bool Text) {
  // A field asked while a value is validated, or of another dataset, reads the usual way.
  if (Field->DataSet() != this) return;
  const std::size_t count = Source->CellCount();
  if (!CellsBound() || boundSource_ != Source || boundRow_ != SourceRow) {
    // The record's views are copied (Cell is in the source's own views of
    // its last row, which any other row's reading overwrites); other fields
    // bound before now see the same record's cells.
    if (boundCells_.size() != count) {
      InvalidateReads();
      boundCells_.resize(count);
    }
    const TCellView* views = Cell - Source->CellOf(Field->FieldNo());
    std::copy(views, views + count, boundCells_.begin());
    boundSource_ = Source;
    boundRow_ = SourceRow;
    MarkCellsBound();
  }
  Field->BindCell(&boundCells_[Source->CellOf(Field->FieldNo())], Text);
}

bool TRowStoreDataSet::RebindCells() {
  // The new record must be a row the same source still writes, read the usual way.
  if (State() != dsBrowse || BufferRecordCount() == 0) return false;
  const TStoredRowPtr& row = asBuffer(ActiveBuffer()).Row;
  std::size_t sourceRow;
  if (!row || row.PendingSource(sourceRow) != boundSource_ || !boundSource_) return false;
  if (sourceRow != boundRow_) {
    boundSource_->ViewCells(sourceRow, boundCells_.data());
    boundRow_ = sourceRow;
  }
  return true;
}

const std::string* TRowStoreDataSet::HeldServerText(TStoredRow& Row, TField* Field) {
  const auto fieldNo = std::size_t(Field->FieldNo());
  if (Field->FieldNo() <= 0 || slots_[fieldNo].Beside || Row.Blobs.size() <= fieldNo || Row.Blobs[fieldNo].empty())
    return nullptr;
  return Row.Image.data()[slots_[fieldNo].Offset] == 0 ? &Row.Blobs[fieldNo] : nullptr;
}

void TRowStoreDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  TDataSetState state = State();
  if (state == dsEdit || state == dsInsert || state == dsNewValue) Field->Validate(Buffer);
  struct Buffer& b = currentBuffer();
  std::uint8_t* slot = Field->FieldNo() > 0 ? b.Row->Image.data() + slots_[std::size_t(Field->FieldNo())].Offset
                                            : b.Calc.data() + Field->Offset();
  slot[0] = Buffer ? 1 : 0;
  if (Field->FieldNo() > 0 && Field->IsBlob()) {
    if (!Buffer) b.Row->Blobs[std::size_t(Field->FieldNo())].clear();
  } else if (Field->FieldNo() > 0 && slots_[std::size_t(Field->FieldNo())].Beside) {
    b.Row->Blobs[std::size_t(Field->FieldNo())] = Buffer ? static_cast<const char*>(Buffer) : "";
  } else {
    // A server's text of the value it held goes with it.
    if (Field->FieldNo() > 0 && b.Row->Blobs.size() > std::size_t(Field->FieldNo()))
      b.Row->Blobs[std::size_t(Field->FieldNo())].clear();
    std::memset(slot + 1, 0, std::size_t(Field->DataSize()));
    if (Buffer) {
      if (IsDateTimeType(Field->DataType()) && NativeFormat) DataConvert(Field, Buffer, slot + 1, false);
      else std::memcpy(slot + 1, Buffer, std::size_t(Field->DataSize()));
    }
  }
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(Field));
}

TStream* TRowStoreDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (Mode != bmRead && State() != dsEdit && State() != dsInsert) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  if (BufferRecordCount() == 0 && State() == dsBrowse) return new TMemoryStream;
  struct Buffer& b = currentBuffer();
  if (State() == dsOldValue && editedRow_) return new TStoredBlobStream(this, Field, *editedRow_, bmRead);
  return new TStoredBlobStream(this, Field, *b.Row, Mode);
}
