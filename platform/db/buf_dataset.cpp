/*
 * Keeps rows in memory in order_, in default order with deleted rows included, and hands the base
 * class a view of the live ones, sorted by the current index. Loaded rows come as a packet: it
 * waits in pending_, gives the field definitions, and LoadRows turns it into stored rows before
 * applyOrder builds the view. For a new row, PlaceForNewRow has to run before RowPosted, because
 * it leaves in anchor_ the place RowPosted inserts at. The change log lives in the rows themselves
 * (Status, Original, LogOrder), and packetOfRows writes rows and log out together.
 */
#include "platform/db/buf_dataset.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/file_replace.h"
#include "platform/db/index_defs.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TCustomBufDataset, TRowStoreDataSet, nullptr)
VELKO_CLASS_DEFINE(TBufDataset, TCustomBufDataset, nullptr)

VELKO_PUBLISH(TCustomBufDataset) {}
VELKO_PUBLISH(TBufDataset) {
  P.Property("FileName", &TI_AnsiString, &TCustomBufDataset::FileName, &TCustomBufDataset::SetFileName);
  P.Property("IndexDefs", ClassTypeInfo(TIndexDefs::StaticClass()), &TCustomBufDataset::IndexDefs);
  P.Property("IndexFieldNames", &TI_AnsiString, &TCustomBufDataset::IndexFieldNames,
             &TCustomBufDataset::SetIndexFieldNames);
  P.Property("IndexName", &TI_AnsiString, &TCustomBufDataset::IndexName, &TCustomBufDataset::SetIndexName);
}

namespace {

// Cuts at ";", trims spaces and drops empty pieces, so " A ; ;B;" gives "A" and "B". After a
// trailing ";" the loop runs once more on an empty piece, which is dropped too.
std::vector<std::string> splitNames(const std::string& Names) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= Names.size()) {
    std::size_t end = Names.find(';', start);
    if (end == std::string::npos) end = Names.size();
    std::string name = Names.substr(start, end - start);
    // For a piece of spaces alone the search gives npos, so this erases the whole name; the next
    // line then finds npos + 1 = 0 and stays in range.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

bool listed(const std::vector<std::string>& Names, const std::string& Name) {
  for (const std::string& n : Names)
    if (AnsiSameText(n, Name)) return true;
  return false;
}

// Copies the bytes out instead of casting the pointer, because a value sits one byte after its
// null flag and may not be aligned for T.
template <class T>
T valueAt(const std::uint8_t* Slot) {
  T v;
  std::memcpy(&v, Slot, sizeof(T));
  return v;
}

// Compares with "<" rather than by subtracting, which could overflow for values far apart.
template <class T>
int compareValues(T A, T B) {
  return A < B ? -1 : B < A ? 1 : 0;
}

// prsOriginal does not come from here: packetOfRows gives that state itself to the row kept in
// Original.
TPacketRowState packetStateOf(TUpdateStatus Status) {
  switch (Status) {
    case usModified: return prsModified;
    case usInserted: return prsInserted;
    case usDeleted: return prsDeleted;
    default: return prsUnchanged;
  }
}

}  // namespace

TCustomBufDataset::TCustomBufDataset(TComponent* AOwner)
    : TRowStoreDataSet(AOwner), indexDefs_(std::make_unique<TIndexDefs>(this)) {}

TCustomBufDataset::~TCustomBufDataset() {
  // Freeing a dataset does not write its file: a failure would have nowhere to go.
  loading_ = true;
  // Closed here, while virtual calls still reach this class's InternalClose and its members still
  // exist.
  Close();
}

// ---- opening and closing

void TCustomBufDataset::CreateDataset() {
  CheckInactive();
  if (FieldDefs()->Count() == 0 && FieldCount() == 0) DatabaseError("No fields to create the dataset with", this);
  // Keeps InternalOpen from reading an existing file named by fileName_, so the dataset starts
  // empty. The scope exit clears the flag even when Open throws.
  creating_ = true;
  TScopeExit restoreCreating([&] { creating_ = false; });
  Open();
}

void TCustomBufDataset::InternalOpen() {
  // A file named before opening gives the field definitions and the rows.
  if (!pending_ && !creating_ && !fileName_.empty() && ::access(fileName_.c_str(), F_OK) == 0) {
    TFileStream file(fileName_, fmOpenRead);
    TDataPacketFormat format = DetectPacketFormat(&file);
    pending_ = std::make_unique<TBufPacket>(format == dfBinary ? ReadBinaryPacket(&file) : ReadXmlPacket(&file));
  }
  // The definitions are replaced before the base class opens, so the fields and the row layout fit
  // the packet. The packet itself stays in pending_ until LoadRows takes it.
  if (pending_) {
    FieldDefs()->Clear();
    for (const TPacketField& f : pending_->Fields) FieldDefs()->Add(f.Name, f.DataType, f.Size, f.Required);
  }
  TRowStoreDataSet::InternalOpen();
}

// Resets the log and the counter first, so an open without a packet starts at automatic value 1
// and log number 0. applyOrder runs even with no rows, because the sort keys hold offsets that
// belong to the layout of this open.
void TCustomBufDataset::LoadRows() {
  order_.clear();
  nextLogOrder_ = 0;
  autoIncValue_ = 1;
  if (pending_) {
    // Moved out of the member first, so a failure in takePacket does not leave the packet for a
    // later open.
    std::unique_ptr<TBufPacket> packet = std::move(pending_);
    takePacket(std::move(*packet));
  }
  applyOrder();
}

void TCustomBufDataset::TakeLoadedRows(TStoredRows Rows) {
  // The rows come numbered from NewRows (liveRows numbers any that are not).
  // A load into an empty dataset, the usual one, keeps the list it was given.
  if (order_.empty()) {
    order_ = std::move(Rows);
  } else {
    order_.reserve(order_.size() + Rows.size());
    for (TStoredRowPtr& row : Rows) order_.push_back(std::move(row));
  }
  applyOrder();
}

void TCustomBufDataset::InternalClose() {
  // Saves before the base class closes, while the fields and rows can still be read. If the save
  // throws, the lines below do not run and order_ keeps its rows. loading_ holds the save back in
  // the destructor and in LoadFromStream.
  if (IsCursorOpen() && !fileName_.empty() && !loading_) SaveToFile(fileName_);
  TRowStoreDataSet::InternalClose();
  order_.clear();
}

// ---- packets

void TCustomBufDataset::takePacket(TBufPacket Packet) {
  // The packet's fields map onto the dataset's by position; every packet field
  // has its definition, so field numbers follow the packet.
  std::vector<TField*> fields(Packet.Fields.size(), nullptr);
  // The match is made by name. A packet column with no field, or whose field has no positive
  // FieldNo and so no place in the row image, gets a null entry and its values are passed over.
  for (std::size_t i = 0; i < Packet.Fields.size(); ++i) {
    fields[i] = FindField(Packet.Fields[i].Name);
    if (fields[i] && fields[i]->FieldNo() <= 0) fields[i] = nullptr;
  }
  TStoredRowPtr pendingOriginal;
  for (TPacketRow& packetRow : Packet.Rows) {
    TStoredRowPtr row = NewRow();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      TField* f = fields[i];
      const TPacketValue& v = packetRow.Values[i];
      // A null value leaves the slot as NewRow made it; a slot's first byte is set to 1 when a
      // value follows.
      if (!f || v.Null) continue;
      std::uint8_t* slot = row->Image.data() + FieldOffset(f->FieldNo());
      slot[0] = 1;
      // Values kept beside the image go into Blobs at the index FieldNo. The others are copied
      // into the slot, cut to DataSize so that a long value cannot run into the next field.
      if (KeptBeside(f)) row->Blobs[std::size_t(f->FieldNo())] = v.Bytes;
      else std::memcpy(slot + 1, v.Bytes.data(), std::min(v.Bytes.size(), std::size_t(f->DataSize())));
    }
    switch (packetRow.State) {
      // An original comes just before the changed row it belongs to. It is held for that row and
      // gets no id and no place in order_ of its own.
      case prsOriginal: pendingOriginal = row; continue;
      case prsModified: row->Status = usModified; break;
      case prsInserted: row->Status = usInserted; break;
      case prsDeleted: row->Status = usDeleted; break;
      default: break;
    }
    if (row->Status != usUnmodified) {
      row->LogOrder = packetRow.LogOrder;
      // Keeps the next number above all those loaded: log orders 0, 4 and 2 leave it at 5.
      nextLogOrder_ = std::max(nextLogOrder_, packetRow.LogOrder + 1);
    }
    if (row->Status == usModified || row->Status == usDeleted) row->Original = std::move(pendingOriginal);
    // Cleared after each row that is not an original, so an original cannot attach to a later row.
    pendingOriginal.reset();
    row->Id = TakeRowId();
    order_.push_back(row);
  }
  autoIncValue_ = Packet.AutoIncValue;
}

// The checked way in for callers. InternalClose cannot use it, since the dataset no longer counts
// as active then; SaveToStream goes straight to packetOfRows in that case.
TBufPacket TCustomBufDataset::MakePacket() {
  CheckActive();
  CheckBrowseMode();
  return packetOfRows();
}

// Walks order_ and not the view, so the packet holds the default order and the deleted rows
// whatever index is set.
TBufPacket TCustomBufDataset::packetOfRows() {
  TBufPacket packet;
  std::vector<TField*> fields;
  for (int i = 0; i < FieldCount(); ++i) {
    TField* f = Fields()->Fields(i);
    if (f->FieldNo() <= 0) continue;
    fields.push_back(f);
    packet.Fields.push_back({f->FieldName(), f->DataType(), f->Size(), f->Required()});
  }
  auto packetRow = [&](const TStoredRow& row, TPacketRowState state) {
    TPacketRow out;
    out.State = state;
    // A negative LogOrder, as MergeChangeLog leaves it, is written as 0.
    out.LogOrder = row.LogOrder < 0 ? 0 : row.LogOrder;
    out.Values.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::uint8_t* slot = row.Image.data() + FieldOffset(fields[i]->FieldNo());
      if (!slot[0]) continue;
      out.Values[i].Null = false;
      if (KeptBeside(fields[i])) out.Values[i].Bytes = row.Blobs[std::size_t(fields[i]->FieldNo())];
      else out.Values[i].Bytes.assign(reinterpret_cast<const char*>(slot + 1), std::size_t(fields[i]->DataSize()));
    }
    return out;
  };
  packet.Rows.reserve(order_.size());
  for (const TStoredRowPtr& row : order_) {
    // The original goes directly before its row; takePacket depends on that order to pair them
    // again.
    if (row->Original) packet.Rows.push_back(packetRow(*row->Original, prsOriginal));
    packet.Rows.push_back(packetRow(*row, packetStateOf(row->Status)));
    // Both rows of the pair carry the changed row's log number, because the original was stored
    // before the change was numbered.
    if (row->Original) packet.Rows.back().LogOrder = packet.Rows[packet.Rows.size() - 2].LogOrder = row->LogOrder;
  }
  packet.AutoIncValue = autoIncValue_;
  return packet;
}

void TCustomBufDataset::LoadFromStream(TStream* AStream, TDataPacketFormat Format) {
  if (Format == dfAny || Format == dfDefault) Format = DetectPacketFormat(AStream);
  // The whole packet is read before anything is closed, so a stream that cannot be read leaves the
  // present rows as they were.
  auto packet = std::make_unique<TBufPacket>(Format == dfBinary ? ReadBinaryPacket(AStream) : ReadXmlPacket(AStream));
  // The rows being replaced are not saved over the file they came from.
  loading_ = true;
  {
    TScopeExit endLoading([&] { loading_ = false; });
    Close();
  }
  // With pending_ set, InternalOpen uses this packet and does not read the file in fileName_. If
  // Open throws, the packet is dropped so that a later open does not pick it up.
  pending_ = std::move(packet);
  TScopeExit forgetPending([&] { pending_.reset(); });
  Open();
  forgetPending.Dismiss();
}

void TCustomBufDataset::SaveToStream(TStream* AStream, TDataPacketFormat Format) {
  // An inactive state with the cursor still open is the save made by InternalClose; MakePacket's
  // checks would refuse it.
  TBufPacket packet = State() == dsInactive && IsCursorOpen() ? packetOfRows() : MakePacket();
  if (Format == dfBinary || Format == dfDefault || Format == dfAny) WriteBinaryPacket(AStream, packet);
  else WriteXmlPacket(AStream, packet);
}

void TCustomBufDataset::LoadFromFile(std::string AFileName, TDataPacketFormat Format) {
  // An empty name means the dataset's own file. A name given here is used for this load alone and
  // does not change fileName_.
  if (AFileName.empty()) AFileName = fileName_;
  TFileStream file(AFileName, fmOpenRead);
  LoadFromStream(&file, Format);
}

void TCustomBufDataset::SaveToFile(std::string AFileName, TDataPacketFormat Format) {
  if (AFileName.empty()) AFileName = fileName_;
  if (AFileName.empty()) DatabaseError("No file name to save the dataset to", this);
  if (Format == dfDefault && !fileName_.empty() && fileName_ == AFileName) Format = dfBinary;
  ReplaceFileWith(
      AFileName, [&](TStream* Stream) { SaveToStream(Stream, Format); }, this);
}

// ---- the change log

void TCustomBufDataset::RowPosted(const TStoredRowPtr& Row, const TStoredRowPtr& Previous) {
  // No Previous means a new row. Its null auto-increment fields are filled from one shared
  // counter: with the counter at 7, two such fields get 7 and 8 and it moves to 9. A value already
  // present is kept and does not move the counter.
  if (!Previous) {
    for (int i = 0; i < FieldCount(); ++i) {
      TField* f = Fields()->Fields(i);
      if (f->DataType() != ftAutoInc || f->FieldNo() <= 0) continue;
      std::uint8_t* slot = Row->Image.data() + FieldOffset(f->FieldNo());
      if (slot[0]) continue;
      slot[0] = 1;
      std::memcpy(slot + 1, &autoIncValue_, sizeof autoIncValue_);
      ++autoIncValue_;
    }
    Row->Status = usInserted;
    Row->LogOrder = nextLogOrder_++;
    // Inserts before the anchor row. With no anchor, or one that is no longer in order_, the row
    // goes to the end.
    auto at = anchor_ ? std::find(order_.begin(), order_.end(), anchor_) : order_.end();
    order_.insert(at, Row);
    anchor_.reset();
    return;
  }
  // The first change to an unmodified row keeps the old row as Original and takes a log number.
  // Later edits take no new number here, so CancelUpdates can still go back to the state before
  // the first one.
  if (Previous->Status == usUnmodified) {
    Row->Status = usModified;
    Row->Original = Previous;
    Row->LogOrder = nextLogOrder_++;
  }
  std::replace(order_.begin(), order_.end(), Previous, Row);
}

void TCustomBufDataset::RowDeleting(const TStoredRowPtr& Row) {
  auto at = std::find(order_.begin(), order_.end(), Row);
  if (at == order_.end()) return;
  // A row inserted since the log began leaves no trace when deleted, as there is nothing earlier
  // to restore.
  if (Row->Status == usInserted) {
    order_.erase(at);
    return;
  }
  // Marks a copy, so the row object others may still hold is unchanged. The copy takes the same
  // place in order_, where the view leaves it out but the log and the packet still find it.
  TStoredRowPtr deleted = TStoredRowPtr::Make(*Row);
  deleted->Status = usDeleted;
  deleted->LogOrder = nextLogOrder_++;
  *at = deleted;
}

int TCustomBufDataset::ChangeCount() {
  // Counts changed rows, not edits: a row edited three times counts once.
  return int(
      std::count_if(order_.begin(), order_.end(), [](const TStoredRowPtr& r) { return r.Status() != usUnmodified; }));
}

TStoredRows TCustomBufDataset::liveRows() {
  TStoredRows rows;
  rows.reserve(order_.size());
  for (const TStoredRowPtr& r : order_) {
    // Ids are given before the deleted test, so deleted rows are numbered as well.
    if (r.Id() == 0) r->Id = TakeRowId();
    if (r.Status() != usDeleted) rows.push_back(r);
  }
  return rows;
}

// Drops inserted rows, puts Original back for modified ones and brings deleted ones back. The
// restored row takes over the current row's id, so it remains the same row to whatever tracks ids.
void TCustomBufDataset::CancelUpdates() {
  CheckBrowseMode();
  TStoredRows kept;
  for (const TStoredRowPtr& r : order_) {
    // A load's row not made yet was never changed.
    const TStoredRow* made = r.Peek();
    if (made && made->Status == usInserted) continue;
    TStoredRowPtr restored = made && made->Original ? made->Original : r;
    // Deleted without having been modified: there is no Original, so a copy with its status
    // cleared takes the row's place.
    if (restored == r && r.Status() == usDeleted) {
      restored = TStoredRowPtr::Make(*r);
      restored->Status = usUnmodified;
    }
    if (!(restored == r)) restored->Id = r.Id();
    kept.push_back(restored);
  }
  order_ = std::move(kept);
  nextLogOrder_ = 0;
  if (Active()) {
    applyOrder();
    Resync({});
    First();
  }
}

// Accepts the changes by dropping deleted rows and clearing the marks in place. The view needs no
// rebuilding, because it already left out deleted rows and the others keep their places.
void TCustomBufDataset::MergeChangeLog() {
  CheckBrowseMode();
  TStoredRows kept;
  for (const TStoredRowPtr& r : order_) {
    if (TStoredRow* made = r.Peek()) {
      if (made->Status == usDeleted) continue;
      made->Status = usUnmodified;
      made->Original.reset();
      made->LogOrder = -1;
    }
    kept.push_back(r);
  }
  order_ = std::move(kept);
  nextLogOrder_ = 0;
}

TUpdateStatus TCustomBufDataset::UpdateStatus() {
  // A row being inserted is not in the view yet, so it is answered from the state.
  if (State() == dsInsert) return usInserted;
  if (!Active() || BufferRecordCount() == 0) return usUnmodified;
  UpdateCursorPos();
  int position = cursorPosition();
  if (position < 0 || position >= int(view().size())) return usUnmodified;
  return view()[std::size_t(position)].Status();
}

// ---- orders

void TCustomBufDataset::AddIndex(const std::string& AName, const std::string& AFields, TIndexOptions AOptions,
                                 const std::string& ADescFields, const std::string& ACaseInsFields) {
  if (AFields.empty()) DatabaseErrorFmt("No fields given for the index \"%s\"", {AName}, this);
  if (Active())
    for (const std::string& name : splitNames(AFields)) FieldByName(name);
  TIndexDef* def = indexDefs_->Add(AName, AFields, AOptions);
  def->SetDescFields(ADescFields);
  def->SetCaseInsFields(ACaseInsFields);
}

void TCustomBufDataset::SetIndexName(const std::string& Value) {
  // Called for its check alone, before any member changes; the definition is looked up again by
  // applyOrder.
  if (!Value.empty()) indexDefs_->Find(Value);
  indexName_ = Value;
  indexFieldNames_.clear();
  if (Active()) {
    CheckBrowseMode();
    applyOrder();
    Resync({});
  }
}

void TCustomBufDataset::SetIndexFieldNames(const std::string& Value) {
  if (Active())
    for (const std::string& name : splitNames(Value)) FieldByName(name);
  indexFieldNames_ = Value;
  // Cleared because applyOrder looks at indexName_ first and would otherwise ignore these fields.
  // SetIndexName clears the other member, so one of the two orders at a time is in force.
  indexName_.clear();
  if (Active()) {
    CheckBrowseMode();
    applyOrder();
    Resync({});
  }
}

// Turns names into offsets and types, so that compareRows needs no field objects. Fields sets
// which keys there are and their rank; the two lists just mark keys, without regard to letter
// case. Fields "Name;Age" with DescFields "age" gives Name ascending, then Age descending.
void TCustomBufDataset::buildSortKeys(const std::string& Fields, const std::string& DescFields,
                                      const std::string& CaseInsFields, bool AllDescending, bool AllCaseInsensitive) {
  sortKeys_.clear();
  std::vector<std::string> desc = splitNames(DescFields), caseIns = splitNames(CaseInsFields);
  for (const std::string& name : splitNames(Fields)) {
    TField* f = FieldByName(name);
    if (f->FieldNo() <= 0) DatabaseErrorFmt("Field \"%s\" cannot order the dataset", {name}, this);
    sortKeys_.push_back({FieldOffset(f->FieldNo()), f->DataType(), f->FieldNo(), AllDescending || listed(desc, name),
                         AllCaseInsensitive || listed(caseIns, name), KeptBeside(f)});
  }
}

void TCustomBufDataset::applyOrder() {
  if (!indexName_.empty()) {
    TIndexDef* def = indexDefs_->Find(indexName_);
    buildSortKeys(def->Fields(), def->DescFields(), def->CaseInsFields(), def->Options().Contains(ixDescending),
                  def->Options().Contains(ixCaseInsensitive));
  } else {
    buildSortKeys(indexFieldNames_, std::string(), std::string(), false, false);
  }
  TStoredRows rows = liveRows();
  // Without keys the rows stay in default order. The sort is stable, so rows with equal keys keep
  // their default order among themselves.
  if (!sortKeys_.empty())
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const TStoredRowPtr& a, const TStoredRowPtr& b) { return compareRows(*a, *b) < 0; });
  SetNumberedRows(std::move(rows));
}

int TCustomBufDataset::compareRows(const TStoredRow& A, const TStoredRow& B) const {
  for (const TSortKey& key : sortKeys_) {
    const std::uint8_t* a = A.Image.data() + key.Offset;
    const std::uint8_t* b = B.Image.data() + key.Offset;
    int c;
    // The flags are 0 for null and 1 for a value, so nulls come first, two nulls are equal, and a
    // descending key puts nulls last.
    if (!a[0] || !b[0]) {
      c = compareValues(a[0], b[0]);
    } else {
      ++a;
      ++b;
      switch (key.DataType) {
        case ftSmallint:
        case ftBoolean: c = compareValues(valueAt<std::int16_t>(a), valueAt<std::int16_t>(b)); break;
        case ftWord: c = compareValues(valueAt<std::uint16_t>(a), valueAt<std::uint16_t>(b)); break;
        case ftInteger:
        case ftAutoInc: c = compareValues(valueAt<std::int32_t>(a), valueAt<std::int32_t>(b)); break;
        case ftLargeint:
        case ftBCD: c = compareValues(valueAt<std::int64_t>(a), valueAt<std::int64_t>(b)); break;
        case ftFloat:
        case ftCurrency:
        case ftDate:
        case ftTime:
        case ftDateTime: c = compareValues(valueAt<double>(a), valueAt<double>(b)); break;
        case ftFMTBcd: {
          std::string x, y;
          // When either value cannot be read as a decimal, the raw bytes decide, so the pair still
          // gets an order.
          c = TryBCDTextOf(a, x) && TryBCDTextOf(b, y) ? CompareDecimals(x, y) : std::memcmp(a, b, BCDByteSize);
          break;
        }
        default:
          if (key.Beside) {
            const std::string &x = A.Blobs[std::size_t(key.FieldNo)], &y = B.Blobs[std::size_t(key.FieldNo)];
            c = key.CaseInsensitive ? AnsiCompareText(x, y) : x.compare(y);
          } else {
            // Text inside the image ends at its zero byte, which is where these views stop.
            std::string_view x(reinterpret_cast<const char*>(a)), y(reinterpret_cast<const char*>(b));
            c = key.CaseInsensitive ? AnsiCompareText(x, y) : x.compare(y);
          }
      }
    }
    if (c != 0) return key.Descending ? -c : c;
  }
  return 0;
}

// Gives the new row's place in the view and remembers in anchor_ the row now at Proposed, for its
// place in default order. A Proposed at the end leaves no anchor, so RowPosted appends. With keys,
// the row goes after its equals: 20 into 10, 20, 20, 30 gets place 3.
int TCustomBufDataset::PlaceForNewRow(const TStoredRow& Row, int Proposed) {
  const auto& rows = view();
  anchor_ = Proposed < int(rows.size()) ? rows[std::size_t(Proposed)] : nullptr;
  if (sortKeys_.empty()) return Proposed;
  auto at = std::upper_bound(rows.begin(), rows.end(), Row,
                             [this](const TStoredRow& r, const TStoredRowPtr& x) { return compareRows(r, *x) < 0; });
  return int(at - rows.begin());
}

int TCustomBufDataset::ReplaceEditedRow(int Position) {
  if (sortKeys_.empty()) return Position;
  auto& rows = view();
  TStoredRowPtr row = rows[std::size_t(Position)];
  // The edited row comes out first, because the binary search needs the remaining rows to be in
  // order. If 10, 20, 30 becomes 25, 20, 30, removing the first leaves 20, 30 and the row goes in
  // at place 1.
  rows.erase(rows.begin() + Position);
  auto at = std::upper_bound(rows.begin(), rows.end(), row, [this](const TStoredRowPtr& r, const TStoredRowPtr& x) {
    return compareRows(*r, *x) < 0;
  });
  // Worked out before the insert, which can invalidate the iterator.
  int place = int(at - rows.begin());
  rows.insert(at, row);
  return place;
}
