// TRowStoreDataSet: a dataset whose records live in memory as rows of field
// values. It fills the dataset contract (record buffers, field data, bookmarks,
// blob streams, the record filter and the filter text, finding, record
// numbers) for the buffered,
// memory and fixed-format datasets, which add their own orders, change logs and
// files on top. A row holds, per data field, a null flag and the field's value
// in the field's own storage form; the values of blobs and of texts of any
// length are kept beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/row_memory.h"
#include "platform/rtl/scoped_value.h"

class TBufFilter;
// Where the values of rows loaded without their images are kept (a client
// library's result, say): such a row's image is written from here the first
// time it is needed, and until then the row is read from a copy made here.
class TRowSource {
 public:
  // A value as a source keeps it at hand (see ::TCellView).
  using TCellView = ::TCellView;
  // How a field is read straight from its cell view (see QuickCell): qNumber,
  // the value FieldValue answers (the number's bytes, null for a null value);
  // qText, the text FieldText answers (the view's bytes); qNone, neither.
  enum TQuickWay : std::uint8_t { qNone, qNumber, qText };
  // A field's quick way and the place of its cell in a row's views.
  struct TQuickRead {
    TQuickWay Way = qNone;
    std::uint32_t Cell = 0;
  };

  virtual ~TRowSource() = default;
  // Field number FieldNo's cell view in row Row when the field is read the
  // Way way, else null: a browsing loop's reads of a row take no call of
  // their own. The view lasts until another row is viewed.
  const TCellView* QuickCell(std::size_t Row, int FieldNo, TQuickWay Way) {
    const auto fieldNo = std::size_t(FieldNo);
    if (fieldNo >= quickReads_.size() || quickReads_[fieldNo].Way != Way) return nullptr;
    return CellViews(Row) + quickReads_[fieldNo].Cell;
  }
  // The number of cells a row's views take, and row Row's views written into
  // Views (a place of the caller's, which no other row's views overwrite).
  std::size_t CellCount() const { return quickCells_.size(); }
  void ViewCells(std::size_t Row, TCellView* Views) { ViewRow(Row, Views); }
  // The place of field number FieldNo's cell in a row's views (see QuickCell).
  std::size_t CellOf(int FieldNo) const { return quickReads_[std::size_t(FieldNo)].Cell; }
  // Writes every byte of row Row's image.
  virtual void WriteImage(std::size_t Row, std::uint8_t* Image) = 0;
  // Writes only field number FieldNo's part of row Row's image (its null flag
  // and value); false when the source writes whole images only.
  virtual bool WriteField(std::size_t /*Row*/, int /*FieldNo*/, std::uint8_t* /*Image*/) { return false; }
  // Where field number FieldNo's value of row Row lies in the source in the
  // field's own storage form, to be read in place: true with Data at it (null
  // for a null value); false when the value is to be read from the image.
  // It is asked for any field (calculated ones too) and answers only for a
  // number kept in the image as it is read: never for a text, a blob or a date.
  virtual bool FieldValue(std::size_t /*Row*/, int /*FieldNo*/, const void*& /*Data*/) { return false; }
  // The text AsString answers for field number FieldNo in row Row, where the
  // source keeps it at hand: true with Text set (empty for a null value);
  // false when the value is to be read from the image.
  virtual bool FieldText(std::size_t /*Row*/, int /*FieldNo*/, std::string& /*Text*/) { return false; }
  // Writes row Row's values kept beside the image (see
  // TRowStoreDataSet::KeptBeside) into Values, one a field number; it comes
  // when the row is made.
  virtual void WriteBeside(std::size_t /*Row*/, std::vector<std::string>& /*Values*/) {}

 protected:
  // How each field number is read from its cell view, and the number of
  // cells a row's views take (a source that offers views sets them once,
  // before its rows are read).
  void SetQuickReads(std::vector<TQuickRead> Reads, std::size_t Cells) {
    quickReads_ = std::move(Reads);
    quickCells_.assign(Cells, TCellView{0, nullptr, 0, true});
    quickRow_ = SIZE_MAX;
  }
  // Row Row's cell views, written once a row (see ViewRow).
  const TCellView* CellViews(std::size_t Row) {
    if (Row != quickRow_) {
      ViewRow(Row, quickCells_.data());
      quickRow_ = Row;
    }
    return quickCells_.data();
  }
  // Writes row Row's cell views into Views.
  virtual void ViewRow(std::size_t /*Row*/, TCellView* /*Views*/) {}

 private:
  std::vector<TQuickRead> quickReads_;  // per field number
  std::vector<TCellView> quickCells_;   // of row quickRow_
  std::size_t quickRow_ = SIZE_MAX;
};

// The bytes of a row's image. A row made on its own owns them; the rows of a
// load are made together, each on its own part of one shared block (see
// TRowStoreDataSet::NewRows), so a large load costs one allocation. Such an
// image may start unwritten, with a source that writes it when its bytes are
// first asked for. A copy always owns its bytes; assigning an image of the
// same size writes in place.
class TRowImage {
 public:
  TRowImage() = default;
  // An image on Size bytes that the caller keeps alive as long as the image.
  TRowImage(std::uint8_t* Bytes, std::size_t Size) : data_(Bytes), size_(Size) {}
  TRowImage(const TRowImage& Other) { copyFrom(Other); }
  TRowImage(TRowImage&& Other) noexcept
      : owned_(std::move(Other.owned_)),
        data_(std::exchange(Other.data_, nullptr)),
        size_(std::exchange(Other.size_, 0)),
        source_(std::exchange(Other.source_, nullptr)),
        sourceRow_(Other.sourceRow_) {}
  TRowImage& operator=(const TRowImage& Other) {
    if (this == &Other) return *this;
    if (size_ == Other.size_) {
      const std::uint8_t* bytes = Other.data();
      source_ = nullptr;
      if (size_ > 0) std::memcpy(data_, bytes, size_);
    } else {
      copyFrom(Other);
    }
    return *this;
  }
  TRowImage& operator=(TRowImage&& Other) noexcept {
    owned_ = std::move(Other.owned_);
    data_ = std::exchange(Other.data_, nullptr);
    size_ = std::exchange(Other.size_, 0);
    source_ = std::exchange(Other.source_, nullptr);
    sourceRow_ = Other.sourceRow_;
    return *this;
  }
  // Size bytes of Value, owned.
  void assign(std::size_t Size, std::uint8_t Value) {
    owned_ = std::make_unique<std::uint8_t[]>(Size);
    data_ = owned_.get();
    size_ = Size;
    source_ = nullptr;
    if (Size > 0) std::memset(data_, Value, Size);
  }
  // Leaves the bytes unwritten until they are asked for; then Source writes
  // them as its row Row. Source outlives the image (the rows' block keeps it).
  void writeLater(TRowSource* Source, std::size_t Row) {
    source_ = Source;
    sourceRow_ = Row;
  }
  // The source still to write the bytes (null once they are written) and its row.
  TRowSource* source() const { return source_; }
  std::size_t sourceRow() const { return sourceRow_; }
  std::uint8_t* data() {
    if (source_) write();
    return data_;
  }
  const std::uint8_t* data() const {
    if (source_) write();
    return data_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t& operator[](std::size_t Index) { return data()[Index]; }
  std::uint8_t operator[](std::size_t Index) const { return data()[Index]; }

 private:
  void copyFrom(const TRowImage& Other) {
    const std::uint8_t* bytes = Other.data();
    owned_ = Other.size_ > 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(Other.size_) : nullptr;
    data_ = owned_.get();
    size_ = Other.size_;
    source_ = nullptr;
    if (size_ > 0) std::memcpy(data_, bytes, size_);
  }
  // Writing the bytes changes no value the image shows, so a const image may do it.
  void write() const {
    TRowSource* source = source_;
    source->WriteImage(sourceRow_, data_);
    source_ = nullptr;
  }
  std::unique_ptr<std::uint8_t[]> owned_;
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  mutable TRowSource* source_ = nullptr;
  std::size_t sourceRow_ = 0;
};

struct TStoredRow;
struct TStoredRowBlock;

// A counted reference to a stored row. A row made on its own is freed with
// its last reference. The rows of a load belong to blocks of at most
// RowsPerBlock rows, each freed with the last reference to any of its rows;
// where a source writes their images (see TRowSource) a row of such a load is
// no more than its place in the block until it is edited, bookmarked or
// looked at whole, so that reading a large result makes no object per row.
// The reference is one word, as a view holds one a row: the row's or the
// block's address, the kind of reference in its two low bits, and for a
// load's row its place in the block in the top 16 bits (addresses leave them
// free). The counts are plain, not atomic: a dataset and its rows are used by
// one thread at a time, and the cursor copies a reference on every move.
class TStoredRowPtr {
 public:
  static constexpr std::size_t RowsPerBlock = std::size_t(1) << 16;

  TStoredRowPtr() = default;
  TStoredRowPtr(std::nullptr_t) {}  // NOLINT: a null reference converts like a null pointer
  TStoredRowPtr(const TStoredRowPtr& Other) : bits_(Other.bits_) { hold(); }
  TStoredRowPtr(TStoredRowPtr&& Other) noexcept : bits_(std::exchange(Other.bits_, 0)) {}
  ~TStoredRowPtr() { release(); }
  TStoredRowPtr& operator=(const TStoredRowPtr& Other) {
    TStoredRowPtr copy(Other);
    swap(copy);
    return *this;
  }
  TStoredRowPtr& operator=(TStoredRowPtr&& Other) noexcept {
    TStoredRowPtr taken(std::move(Other));
    swap(taken);
    return *this;
  }
  // A new row of its own, a copy of Row when given.
  static TStoredRowPtr Make();
  static TStoredRowPtr Make(const TStoredRow& Row);
  // A reference that keeps nothing alive: Row outlives it.
  static TStoredRowPtr Borrow(TStoredRow* Row) {
    TStoredRowPtr borrowed;
    borrowed.bits_ = reinterpret_cast<std::uintptr_t>(Row) | kBorrowed;
    return borrowed;
  }
  // Row Index (below RowsPerBlock) of a load's Block.
  TStoredRowPtr(TStoredRowBlock* Block, std::uint32_t Index);

  // The row, made now when it is a load's row not made yet.
  TStoredRow* get() const;
  TStoredRow* operator->() const { return get(); }
  TStoredRow& operator*() const { return *get(); }
  // The row when it exists as an object (null for a load's row not made yet,
  // which is unmodified and still as its source has it).
  TStoredRow* Peek() const;
  // These answer without making the row.
  std::int32_t Id() const;
  TUpdateStatus Status() const;
  // The source that still has to write the row's image, with its row there;
  // null once the image is written.
  TRowSource* PendingSource(std::size_t& SourceRow) const;

  explicit operator bool() const { return bits_ != 0; }
  void reset() { TStoredRowPtr().swap(*this); }
  void swap(TStoredRowPtr& Other) noexcept { std::swap(bits_, Other.bits_); }
  // The same row (a borrowed reference is the same as the row it borrows).
  bool operator==(const TStoredRowPtr& Other) const {
    if ((kind() == kLoaded) != (Other.kind() == kLoaded)) return false;
    return kind() == kLoaded ? bits_ == Other.bits_ : target() == Other.target();
  }

 private:
  enum TKind : std::uintptr_t { kNone, kOwn, kBorrowed, kLoaded };
  static constexpr std::uintptr_t kindBits = 3, indexShift = 48, addressBits = (std::uintptr_t(1) << indexShift) - 1;
  void hold();
  void release();
  TKind kind() const { return TKind(bits_ & kindBits); }
  void* target() const { return reinterpret_cast<void*>(bits_ & addressBits & ~kindBits); }
  std::uint32_t index() const { return std::uint32_t(bits_ >> indexShift); }
  TStoredRowBlock* block() const { return static_cast<TStoredRowBlock*>(target()); }
  TStoredRow* row() const { return static_cast<TStoredRow*>(target()); }
  std::uintptr_t bits_ = 0;
};

// A row's own count of references; a copy of a row is a row of its own.
struct TStoredRowCount {
  std::size_t Refs = 0;
  TStoredRowCount() = default;
  TStoredRowCount(const TStoredRowCount&) {}
  TStoredRowCount& operator=(const TStoredRowCount&) { return *this; }
};

// One record. Original is the row as it was before the first change that the
// change log has not merged yet (the buffered dataset's OldValue).
struct TStoredRow {
  std::int32_t Id = 0;
  TUpdateStatus Status = usUnmodified;
  std::int32_t LogOrder = -1;      // the place of the row's change in the change log
  TRowImage Image;                 // per data field: a null flag, then the value
  std::vector<std::string> Blobs;  // per field number; used by the fields kept beside the image
  TStoredRowPtr Original;
  TStoredRowCount Count;
};

// Rows of one load (see TRowStoreDataSet::NewRows). Without a source every
// row is made with the block, on one allocation; with one, a row is made
// when first asked for, and its image is written when first needed.
struct TStoredRowBlock {
  std::size_t Refs = 0;
  std::shared_ptr<TRowSource> Source;
  std::size_t FirstSourceRow = 0;  // the source's row of the block's first row
  std::size_t RowCount = 0;
  std::size_t ImageSize = 0;
  std::size_t BlobCount = 0;  // the size of a row's list of values kept beside
  std::int32_t FirstId = 0;   // row i's Id is FirstId + i
  TRowMemory Bytes;           // the images, one after another
  TRowMemory RowSpace;        // the rows made with the block
  std::size_t Constructed = 0;
  std::unique_ptr<TStoredRow*[]> Made;  // with a source: the rows made so far

  ~TStoredRowBlock();
  TStoredRow* Existing(std::size_t Index) const {
    if (!Source) return static_cast<TStoredRow*>(RowSpace.get()) + Index;
    return Made ? Made[Index] : nullptr;
  }
  TStoredRow& Row(std::size_t Index) {
    TStoredRow* row = Existing(Index);
    return row ? *row : make(Index);
  }

 private:
  TStoredRow& make(std::size_t Index);
};

// A list of rows, one entry per row of a load.
using TStoredRows = std::vector<TStoredRowPtr, TRowMemoryAllocator<TStoredRowPtr>>;

inline void TStoredRowPtr::hold() {
  if (kind() == kLoaded) ++block()->Refs;
  else if (kind() == kOwn) ++row()->Count.Refs;
}

inline void TStoredRowPtr::release() {
  if (kind() == kLoaded) {
    if (--block()->Refs == 0) delete block();
  } else if (kind() == kOwn) {
    if (--row()->Count.Refs == 0) delete row();
  }
  bits_ = 0;
}

inline TStoredRowPtr::TStoredRowPtr(TStoredRowBlock* Block, std::uint32_t Index)
    : bits_(reinterpret_cast<std::uintptr_t>(Block) | kLoaded | (std::uintptr_t(Index) << indexShift)) {
  ++Block->Refs;
}

inline TStoredRow* TStoredRowPtr::get() const { return kind() == kLoaded ? &block()->Row(index()) : row(); }

inline TStoredRow* TStoredRowPtr::Peek() const { return kind() == kLoaded ? block()->Existing(index()) : row(); }

inline std::int32_t TStoredRowPtr::Id() const {
  if (const TStoredRow* made = Peek()) return made->Id;
  return block()->FirstId + std::int32_t(index());
}

inline TUpdateStatus TStoredRowPtr::Status() const {
  const TStoredRow* made = Peek();
  return made ? made->Status : usUnmodified;
}

inline TRowSource* TStoredRowPtr::PendingSource(std::size_t& SourceRow) const {
  if (const TStoredRow* made = Peek()) {
    SourceRow = made->Image.sourceRow();
    return made->Image.source();
  }
  SourceRow = block()->FirstSourceRow + index();
  return block()->Source.get();
}

class TRowStoreDataSet : public TDataSet {
  VELKO_CLASS_DECLARE(TRowStoreDataSet)
 public:
  explicit TRowStoreDataSet(TComponent* AOwner = nullptr);
  ~TRowStoreDataSet() override;

  bool BookmarkValid(const TBookmark& ABookmark) override;
  int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
  bool GetFieldData(TField* Field, void* Buffer, bool NativeFormat) override;
  bool FieldDataView(TField* Field, const void*& Data) override;
  bool FieldText(TField* Field, std::string& Text) override;
  // Text is kept as it is read: a store translates nothing.
  int Translate(const char* Src, char* Dest, bool ToOem) final { return TDataSet::Translate(Src, Dest, ToOem); }
  void SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) override;
  void SetRecNo(int Value) override;
  void SetFiltered(bool Value) override;

  // Whether a field's values are kept beside the row's image (in Blobs), not
  // in it: blobs and texts of any length.
  static bool KeptBeside(const TField* Field);
  // The layout of a row's image: where field number N's null flag sits.
  int FieldOffset(int FieldNo) const { return slots_[std::size_t(FieldNo)].Offset; }
  int RowImageSize() const { return recordSize_; }
  // A row with every field null, shaped for the open dataset.
  TStoredRowPtr NewRow();
  // Count rows of that shape made together for a load, each with its Id, their
  // images unwritten (the load writes every byte): one block holds the images,
  // one the rows.
  // With a Source, row i's image is its row i, written when first needed;
  // the rows keep Source alive.
  TStoredRows NewRows(std::size_t Count, std::shared_ptr<TRowSource> Source = nullptr);
  // The rows in the order the dataset shows them (without filtering).
  const TStoredRows& Rows() const { return view_; }

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& Buffer) override;
  void InternalInitRecord(TRecordBuffer Buffer) override;
  TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
  int GetRecordSize() override { return recordSize_; }
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() override { return open_; }
  void InternalFirst() override { cursor_ = -1; }
  void InternalLast() override { cursor_ = int(view_.size()); }
  void InternalSetToRecord(TRecordBuffer Buffer) override;
  void InternalGotoBookmark(const void* Bookmark) override;
  void InternalAddRecord(TRecordBuffer Buffer, bool Append) override;
  void InternalDelete() override;
  void InternalPost() override;
  void InternalEdit() override;
  void InternalInsert() override;
  void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
  void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
  void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
  int GetRecNo() override;
  int GetRecordCount() override;
  // Finding applies the filter text even while Filtered is off.
  bool FindRecord(bool Restart, bool GoForward) override;
  void SetFilterText(const std::string& Value) override;
  void ClearCalcFields(TRecordBuffer Buffer) override;
  bool RebindCells() override;

  // ---- for the datasets built on the store
  // Called after the fields are bound and the layout is known, before the rows
  // are shown: a descendant fills the store here (from a file, say).
  virtual void LoadRows() {}
  // A row was posted (Previous: the row it replaces, null for a new one) or is
  // about to be deleted; a descendant with a change log follows it here.
  virtual void RowPosted(const TStoredRowPtr& /*Row*/, const TStoredRowPtr& /*Previous*/) {}
  virtual void RowDeleting(const TStoredRowPtr& /*Row*/) {}
  // Whether the row passes the record filter: the filter event and the filter text.
  virtual bool RowAccepted(const TStoredRowPtr& Row);
  // Runs Body with Row standing in for the current record (the filter state).
  template <class Body>
  bool withRowAsRecord(const TStoredRowPtr& Row, Body body);
  template <class Body>
  bool withRowAsRecord(const TStoredRow& Row, Body body) {
    return withRowAsRecord(TStoredRowPtr::Borrow(const_cast<TStoredRow*>(&Row)), body);
  }
  // The value Field has in a stored row.
  Variant RowFieldValue(const TStoredRowPtr& Row, TField* Field);
  // The server's text of a value Field cannot hold, kept with Row while the
  // field stays null (see FieldText); null when there is none.
  const std::string* HeldServerText(TStoredRow& Row, TField* Field);
  // Replaces the rows shown (the view) and puts the cursor before the first.
  void SetRows(TStoredRows Rows);
  // The same for rows that all have their Ids already (a large view is not
  // gone through once more).
  void SetNumberedRows(TStoredRows Rows) {
    InvalidateReads();
    view_ = std::move(Rows);
    cursor_ = -1;
  }
  TStoredRows& view() { return view_; }
  std::int32_t TakeRowId() { return nextId_++; }
  // The position of the row with that bookmark in the view, -1 when none.
  int PositionOf(std::int32_t Id) const;
  int cursorPosition() const { return cursor_; }
  void setCursorPosition(int Value) { cursor_ = Value; }
  // Where a new row goes in the view (a descendant with a sort order decides).
  virtual int PlaceForNewRow(const TStoredRow& /*Row*/, int Proposed) { return Proposed; }
  // Puts an edited row back where its order wants it; answers its position.
  virtual int ReplaceEditedRow(int Position) { return Position; }
  // Lets go of the sources of loads whose rows are all gone (a descendant that
  // loads its rows anew while open calls it).
  void ForgetUnusedSources();
  // Closes without the save a descendant makes when it closes modified: it
  // asks ClosingQuietly.
  void CloseWithoutSaving();
  bool ClosingQuietly() const { return closingQuietly_; }

 private:
  friend class TStoredBlobStream;
  struct Buffer {
    TStoredRowPtr Row;
    TBookmarkFlag Flag = bfCurrent;
    std::vector<std::uint8_t> Calc;  // per calculated field: a presence flag, then the value
  };
  static Buffer& asBuffer(TRecordBuffer b) { return *reinterpret_cast<Buffer*>(b); }
  Buffer& currentBuffer();
  bool accepted(int Position);
  // Builds the filter text's test, when the dataset filters by it.
  void compileFilter();
  void copyRowInto(Buffer& Target, const TStoredRowPtr& Row);
  // The row of the record being read (null without one) for a data field.
  const TStoredRowPtr* recordRow();
  // Where Field's null flag sits in the record being read; null without one.
  // For a row whose image is unwritten: in a copy of the image, valid until
  // another such row is read.
  const std::uint8_t* slotOf(TField* Field);
  // A text of any length in the record being read, zero-terminated, as
  // FieldDataView answers it.
  const char* besideText(TField* Field);
  // Binds Field's reads (as a text or as a number) to the current record's
  // cell Cell of Source's row SourceRow, the record being a row its source
  // still writes: the record's cells are viewed into boundCells_, where a
  // quiet step puts the next record's.
  void bindCell(TField* Field, TRowSource* Source, std::size_t SourceRow, const TCellView* Cell, bool Text);

  // Where a data field sits in a row's image and what its value takes there,
  // fixed while the dataset is open.
  struct TFieldSlot {
    int Offset = 0;
    int Size = 0;
    bool Beside = false;  // the value is kept beside the image
    bool DateTime = false;
  };
  TStoredRows view_;
  std::vector<TFieldSlot> slots_;  // per field number
  // The copy of the image of the row last read whose own image is unwritten:
  // that row's source and its row there (a source lives while the dataset
  // is open, so no other takes its address meanwhile), and per field number
  // whether its part of the copy is written yet: a row read a field or two
  // at a time has only those written.
  std::vector<std::uint8_t> readImage_;
  std::vector<std::uint8_t> readFields_;
  const TRowSource* readSource_ = nullptr;
  std::size_t readRow_ = 0;
  std::vector<std::shared_ptr<TRowSource>> sources_;
  int recordSize_ = 0;
  bool hasBeside_ = false;
  std::string besideText_;  // a text of any length read from a source, until the next
  // The current record's cells while fields are bound to them (see
  // TDataSet::CellsBound), viewed from boundSource_'s row boundRow_.
  std::vector<TCellView> boundCells_;
  TRowSource* boundSource_ = nullptr;
  std::size_t boundRow_ = 0;
  int cursor_ = -1;
  int insertPosition_ = 0;
  std::int32_t nextId_ = 1;
  bool open_ = false;
  bool finding_ = false;
  bool closingQuietly_ = false;
  TRecordBuffer filterBuffer_ = nullptr;
  std::unique_ptr<TBufFilter> filter_;
  TStoredRowPtr editedRow_;  // the stored row an edit started from (OldValue)
};

template <class Body>
bool TRowStoreDataSet::withRowAsRecord(const TStoredRowPtr& Row, Body body) {
  TRecordBuffer scratch = AllocRecordBuffer();
  TScopeExit freeScratch([&] { FreeRecordBuffer(scratch); });
  asBuffer(scratch).Row = Row;
  TScopedValue<TRecordBuffer> filter(filterBuffer_, scratch);
  const TDataSetState old = SetTempState(dsFilter);
  TScopeExit restore([&] { RestoreState(old); });
  return body();
}
