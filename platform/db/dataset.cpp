/*
 * Keeps a ring of record buffers over a cursor that an implementation supplies, and builds
 * navigation, editing, bookmarks, calculated fields and searching on it. A move settles pending
 * edits through CheckBrowseMode, positions the cursor with an Internal method, refills the buffers
 * through GetRecord and reports through DataEvent, which passes the event to the data sources and
 * on to their links. Reading ahead leaves the cursor away from the active record, so
 * UpdateCursorPos has to run before an implementation acts on that record. SetTempState and
 * RestoreState must be paired, as they also hold back events.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/list.h"
#include "platform/classes/publish.h"
#include "platform/db/data_link.h"
#include "platform/db/data_source.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/locate_match.h"
#include "platform/db/lookup_list.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TDataSet, TComponent, nullptr)

namespace {
constexpr TTypeInfo dataSetParam{tkClass, "TDataSet"};
constexpr TTypeInfo databaseErrorParam{tkClass, "EDatabaseError"};
constexpr TParamInfo notifyParams[] = {{0, "DataSet", "TDataSet", &dataSetParam}};
// Accept, like DataAction below, is a var parameter: the handler answers by writing to it.
constexpr TParamInfo filterParams[] = {{0, "DataSet", "TDataSet", &dataSetParam},
                                       {pfVar, "Accept", "Boolean", &TI_Boolean}};
constexpr TParamInfo errorParams[] = {{0, "DataSet", "TDataSet", &dataSetParam},
                                      {0, "E", "EDatabaseError", &databaseErrorParam},
                                      {pfVar, "DataAction", "TDataAction", &TI_TDataAction}};

bool isEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

// Milliseconds per day and the day number of 1899-12-30 counted from 1 January of
// year 1 (plus 1), the two constants of the platform's time stamps.
constexpr double msecsPerDay = 86400000.0;
constexpr int dateDelta = 693594;
}  // namespace

constinit const TTypeInfo TI_TDataSetNotifyEvent = MethodTypeInfo("TDataSetNotifyEvent", mkProcedure, notifyParams);
constinit const TTypeInfo TI_TFilterRecordEvent = MethodTypeInfo("TFilterRecordEvent", mkProcedure, filterParams);
constinit const TTypeInfo TI_TDataSetErrorEvent = MethodTypeInfo("TDataSetErrorEvent", mkProcedure, errorParams);

VELKO_PUBLISH(TDataSet) {
  // The properties every concrete dataset publishes; kept here once.
  P.Property("Active", &TI_Boolean, &TDataSet::Active, &TDataSet::SetActive).Default = 0;
  P.Property("AutoCalcFields", &TI_Boolean, &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default = 1;
  P.Property("FieldDefs", ClassTypeInfo(TFieldDefs::StaticClass()), &TDataSet::FieldDefs, &TDataSet::SetFieldDefs)
      .StoredProc = [](TObject* o) { return static_cast<TDataSet*>(o)->IsFieldDefsStored(); };
  P.Property("Filter", &TI_AnsiString, &TDataSet::Filter, &TDataSet::SetFilter);
  P.Property("Filtered", &TI_Boolean, &TDataSet::Filtered, &TDataSet::SetFiltered).Default = 0;
  P.Property("FilterOptions", &TI_TFilterOptions, &TDataSet::FilterOptions, &TDataSet::SetFilterOptions).Default = 0;
  P.Event("BeforeOpen", &TDataSet::BeforeOpen);
  P.Event("AfterOpen", &TDataSet::AfterOpen);
  P.Event("BeforeClose", &TDataSet::BeforeClose);
  P.Event("AfterClose", &TDataSet::AfterClose);
  P.Event("BeforeInsert", &TDataSet::BeforeInsert);
  P.Event("AfterInsert", &TDataSet::AfterInsert);
  P.Event("BeforeEdit", &TDataSet::BeforeEdit);
  P.Event("AfterEdit", &TDataSet::AfterEdit);
  P.Event("BeforePost", &TDataSet::BeforePost);
  P.Event("AfterPost", &TDataSet::AfterPost);
  P.Event("BeforeCancel", &TDataSet::BeforeCancel);
  P.Event("AfterCancel", &TDataSet::AfterCancel);
  P.Event("BeforeDelete", &TDataSet::BeforeDelete);
  P.Event("AfterDelete", &TDataSet::AfterDelete);
  P.Event("BeforeScroll", &TDataSet::BeforeScroll);
  P.Event("AfterScroll", &TDataSet::AfterScroll);
  P.Event("BeforeRefresh", &TDataSet::BeforeRefresh);
  P.Event("AfterRefresh", &TDataSet::AfterRefresh);
  P.Event("OnCalcFields", &TDataSet::OnCalcFields);
  P.Event("OnDeleteError", &TDataSet::OnDeleteError);
  P.Event("OnEditError", &TDataSet::OnEditError);
  P.Event("OnFilterRecord", &TDataSet::OnFilterRecord);
  P.Event("OnNewRecord", &TDataSet::OnNewRecord);
  P.Event("OnPostError", &TDataSet::OnPostError);
}

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), fields_(std::make_unique<TFields>(this)), fieldDefs_(std::make_unique<TFieldDefs>(this)) {
  InvalidateReads();
}

// state_ turns inactive first, so that RecalcBufListSize, reached when each source lets go,
// returns at once and allocates nothing. SetDataSet(nullptr) takes the source off dataSources_,
// which ends the loop.
TDataSet::~TDataSet() {
  // Implementations close themselves in their own destructors (virtual calls no
  // longer reach them here); what is left is dropped without events.
  state_ = dsInactive;
  freeBuffers();
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
  fields_->Clear();
}

// ---- opening and closing ------------------------------------------------------

void TDataSet::SetActive(bool Value) {
  if (Value == Active()) return;
  // While the component is being read from a stream, opening waits for Loaded, when the properties
  // read after this one are in place too.
  if (Value && ComponentState().Contains(csLoading)) {
    streamedActive_ = true;
    return;
  }
  if (Value) openDataSet();
  else closeDataSet();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

void TDataSet::openDataSet() {
  BeforeOpen(this);
  // Armed after BeforeOpen, so a handler that raises there leaves nothing to undo. It is dismissed
  // before DoAfterOpen: an exception from there on leaves the dataset open.
  TScopeExit closeOnFailure([&] {
    if (IsCursorOpen()) InternalClose();
    freeBuffers();
    state_ = dsInactive;
    InvalidateReads();
  });
  OpenCursor(false);
  closeOnFailure.Dismiss();
  DoAfterOpen();
  if (!IsEmpty()) AfterScroll(this);
}

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery) InternalInitFieldDefs();
  else doInternalOpen();
}

void TDataSet::doInternalOpen() {
  // Noted before InternalOpen, so that fields made while opening do not count as existing ones.
  defaultFields_ = FieldCount() == 0;
  InternalOpen();
  bof_ = true;
  eof_ = true;
  // The buffers are filled before the data links hear that the dataset is open.
  state_ = dsOpening;
  InvalidateReads();
  RecalcBufListSize();
  ClearBuffers();
  GetNextRecords();
  // activateBuffers cleared bof_ when the first record arrived, so it is set again. With no
  // records activateBuffers does not run, and bof_ and eof_ both stay set, which IsEmpty takes for
  // an empty dataset.
  bof_ = true;
  SetState(dsBrowse);
}

void TDataSet::closeDataSet() {
  bool destroying = ComponentState().Contains(csDestroying);
  if (!destroying) BeforeClose(this);
  // The links hear of the inactive state while the buffers still exist; CloseCursor frees them
  // afterwards.
  SetState(dsInactive);
  CloseCursor();
  if (!destroying) AfterClose(this);
}

void TDataSet::CloseCursor() {
  freeBuffers();
  InternalClose();
  bof_ = true;
  eof_ = true;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  TScopeExit closeCursor([&] { CloseCursor(); });
  OpenCursor(true);
}

void TDataSet::SetState(TDataSetState Value) {
  if (Value == state_) return;
  state_ = Value;
  InvalidateReads();
  if (Value == dsBrowse) modified_ = false;
  DataEvent(deUpdateState, 0);
}

// Changes the state without deUpdateState and raises disableControlsCount_, so DataEvent tells the
// data sources nothing meanwhile. Each call needs a RestoreState with the returned state, on
// failure too. Calls nest: GetCalcFields and CalculateFields together raise the count by 2 and
// bring it back.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState old = state_;
  state_ = Value;
  InvalidateReads();
  ++disableControlsCount_;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) {
  state_ = Value;
  InvalidateReads();
  --disableControlsCount_;
}

void TDataSet::CheckActive() {
  if (!Active()) DatabaseError(SInactiveDataset);
}

void TDataSet::CheckInactive() {
  if (Active()) DatabaseError(SActiveDataset);
}

void TDataSet::CheckBiDirectional() {
  if (isUniDirectional_) DatabaseError(SUniDirectional, this);
}

// ---- record buffers -------------------------------------------------------------
//
// buffers_ holds bufferCount_ buffers for records plus one scratch buffer at the
// end. Buffers 0 .. recordCount_-1 hold consecutive records, activeRecord_ is the
// current one and currentRecord_ the one the implementation's cursor is on (-1:
// unknown). Reading past either end rotates the ring so the buffers stay in
// record order; data links follow through the distance of each rotation.

void TDataSet::SetBufListSize(int Value) {
  Value = std::max(Value, 1);
  if (Value == bufferCount_) return;
  buffersMoved();
  if (buffers_.empty()) buffers_.push_back(AllocRecordBuffer());  // the scratch buffer
  if (Value > bufferCount_) {
    // New buffers go in before the last one, which keeps the scratch buffer at the end. Loaded
    // records are then joined by later ones first and earlier ones second; each earlier one pushes
    // the active record up an index.
    for (int i = bufferCount_; i < Value; ++i) buffers_.insert(buffers_.end() - 1, AllocRecordBuffer());
    bufferCount_ = Value;
    if (state_ != dsInactive && recordCount_ > 0) {
      GetNextRecords();
      while (recordCount_ < bufferCount_ && GetPriorRecord()) ++activeRecord_;
    }
    return;
  }
  // Shrinking keeps the active record: records before it go first.
  int dropFront = std::max(0, activeRecord_ - (Value - 1));
  // Rotating keeps the dropped buffers in the vector to be freed below. Going from 5 to 3 buffers
  // with record 4 active, dropFront is 2: records 2, 3 and 4 move to the front, activeRecord_
  // becomes 2 and recordCount_ 3.
  std::rotate(buffers_.begin(), buffers_.begin() + dropFront, buffers_.begin() + bufferCount_);
  activeRecord_ -= dropFront;
  recordCount_ = std::min(std::max(recordCount_ - dropFront, 0), Value);
  for (int i = Value; i < bufferCount_; ++i) FreeRecordBuffer(buffers_[std::size_t(i)]);
  buffers_.erase(buffers_.begin() + Value, buffers_.begin() + bufferCount_);
  bufferCount_ = Value;
  CursorPosChanged();
}

// Takes the largest window among the links, but at least DefaultBufferCount. While opening,
// inactive links count too, since links turn active only after the buffers are filled.
void TDataSet::RecalcBufListSize() {
  if (state_ == dsInactive) return;
  int count = DefaultBufferCount;
  for (TDataSource* source : dataSources_)
    for (TDataLink* link : source->dataLinks_)
      if (link->Active() || state_ == dsOpening) count = std::max(count, link->BufferCount());
  SetBufListSize(count);
}

void TDataSet::freeBuffers() {
  buffersMoved();
  for (TRecordBuffer& b : buffers_) FreeRecordBuffer(b);
  buffers_.clear();
  bufferCount_ = 0;
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
}

// Forgets the records but keeps the allocated buffers. With bof_ and eof_ both set the dataset
// counts as empty until activateBuffers runs.
void TDataSet::ClearBuffers() {
  buffersMoved();
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::activateBuffers() {
  buffersMoved();
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

// Puts the implementation's cursor on the record in buffer Index, unless it is known to be there.
// The bookmark flag says how: a buffer that insertBuffer added at the end carries bfEOF, so the
// cursor goes to the last record.
void TDataSet::SetCurrentRecord(int Index) {
  if (currentRecord_ == Index) return;
  TRecordBuffer buffer = buffers_[std::size_t(Index)];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  currentRecord_ = Index;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

// Reads the record after the last buffered one into the first unused buffer, which is the scratch
// one when the ring is full. With A, B, C buffered, reading D gives B, C, D, and A's buffer
// becomes the scratch one. activeRecord_ is left to the callers.
bool TDataSet::GetNextRecord() {
  buffersMoved();
  if (recordCount_ > 0) SetCurrentRecord(recordCount_ - 1);
  if (GetRecord(buffers_[std::size_t(recordCount_)], gmNext, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    activateBuffers();
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  } else {
    // The oldest buffer takes the place of the scratch one, which now holds
    // the record (with one record buffer, as a plain reading loop has, the two swap).
    if (buffers_.size() == 2) {
      std::swap(buffers_[0], buffers_[1]);
    } else {
      TRecordBuffer oldest = buffers_.front();
      std::move(buffers_.begin() + 1, buffers_.end(), buffers_.begin());
      buffers_.back() = oldest;
    }
  }
  currentRecord_ = recordCount_ - 1;
  return true;
}

// Reads the record before buffer 0 and rotates it to the front. With A, B, C filling the ring,
// reading Z gives Z, A, B, and C's buffer becomes the scratch one. The others move up an index, so
// a caller that wants to stay on its record increments activeRecord_.
bool TDataSet::GetPriorRecord() {
  CheckBiDirectional();
  buffersMoved();
  if (recordCount_ > 0) SetCurrentRecord(0);
  int slot = std::min(recordCount_, bufferCount_);
  if (GetRecord(buffers_[std::size_t(slot)], gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    activateBuffers();
  } else {
    std::rotate(buffers_.begin(), buffers_.begin() + slot, buffers_.begin() + slot + 1);
    if (recordCount_ < bufferCount_) ++recordCount_;
  }
  currentRecord_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++count;
  return count;
}

// Changes the index alone: no cursor moves and no event is sent, which lets a link visit its rows
// and put the index back.
void TDataSet::SetActiveRecord(int Value) {
  buffersMoved();
  activeRecord_ = Value;
}

TGetResult TDataSet::GetRecord(TRecordBuffer, TGetMode, bool) { return grEOF; }

bool TDataSet::IsEmpty() const { return bof_ && eof_ && state_ != dsInsert; }

// ---- navigation -------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  BeforeScroll(this);
  ClearBuffers();
  InternalFirst();
  GetNextRecords();
  bof_ = true;
  DataEvent(deDataSetChange, 0);
  AfterScroll(this);
}

void TDataSet::Last() {
  CheckBiDirectional();
  CheckBrowseMode();
  BeforeScroll(this);
  ClearBuffers();
  InternalLast();
  GetPriorRecords();
  // The earlier records were added in front with activeRecord_ still at 0; the last record is at
  // the other end.
  if (recordCount_ > 0) activeRecord_ = recordCount_ - 1;
  eof_ = true;
  DataEvent(deDataSetChange, 0);
  AfterScroll(this);
}

// Steps inside the buffers while it can and reads only at their end. Scrolled counts the reads
// that turned a full ring; there activeRecord_ keeps its index, because a new record has slid
// under it. The result falls short of Distance when the records run out, and eof_ is set then.
int TDataSet::moveForward(int Distance, int& Scrolled) {
  buffersMoved();
  int moved = 0;
  while (moved < Distance) {
    if (activeRecord_ < recordCount_ - 1) {
      ++activeRecord_;
    } else {
      int before = recordCount_;
      if (!GetNextRecord()) {
        eof_ = true;
        break;
      }
      if (before == bufferCount_) ++Scrolled;
      else if (before > 0) ++activeRecord_;
    }
    ++moved;
  }
  return moved;
}

int TDataSet::moveBackward(int Distance, int& Scrolled) {
  buffersMoved();
  int moved = 0;
  while (moved < Distance) {
    if (activeRecord_ > 0) {
      --activeRecord_;
    } else {
      if (!GetPriorRecord()) {
        bof_ = true;
        break;
      }
      // activeRecord_ stays 0 while the earlier record slides under it, so each read turns the
      // ring back by one.
      --Scrolled;
    }
    ++moved;
  }
  return moved;
}

// Next on a reading loop's dataset: browsing, with no data source and no
// scroll event to tell. This is MoveBy(1) without its notices, which would
// reach no one there: CheckBrowseMode has nothing to post or cancel, and the
// scroll's data event goes to the data sources only. The implementation's
// GetRecord still reads the records, so filters and calculated fields apply
// as always.
bool TDataSet::quietStep() {
  if (state_ != dsBrowse || eof_ || !dataSources_.empty() || BeforeScroll.Assigned() || AfterScroll.Assigned())
    return false;
  bof_ = false;
  int scrolled = 0;
  // Fields bound to the record's cells are bound to the next one's, unless
  // the step did more than move (a filter, calculated fields, an event).
  const bool bound = cellsBound_;
  quietStepping_ = true;
  try {
    moveForward(1, scrolled);
  } catch (...) {
    // Lowered on this way out as well; after a step that broke off, no binding can be relied on.
    quietStepping_ = false;
    InvalidateReads();
    throw;
  }
  quietStepping_ = false;
  // A binding is kept only if it held before the step, was not dropped during it and could be
  // moved to the new record.
  if (!bound || !cellsBound_ || !RebindCells()) InvalidateReads();
  return true;
}

void TDataSet::InvalidateReads() {
  // A field joining a dataset holds no binding (see TFields::Add), so the
  // stamps of one dataset do not meet those of another.
  ++readStamp_;
  cellsBound_ = false;
}

// The result is signed and may fall short: MoveBy(5) with two records left returns 2 and sets
// eof_.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  BeforeScroll(this);
  if (Distance == 0 || (Distance > 0 && eof_) || (Distance < 0 && bof_)) return 0;
  int scrolled = 0;
  int recordsBefore = recordCount_;
  int result;
  if (Distance > 0) {
    bof_ = false;
    result = moveForward(Distance, scrolled);
  } else {
    CheckBiDirectional();
    eof_ = false;
    result = -moveBackward(-Distance, scrolled);
  }
  // When the number of buffered records changed, a distance alone does not describe the move, so a
  // full change is sent. Otherwise scrolled is the turn that TDataLink::updateRange needs to
  // follow its window.
  if (recordCount_ != recordsBefore) DataEvent(deDataSetChange, 0);
  else DataEvent(deDataSetScroll, scrolled);
  AfterScroll(this);
  return result;
}

// Rebuilds the buffers around the record the implementation's cursor is on. With rmExact a missing
// record is an error; otherwise the next or then the prior one stands in, and with neither the
// buffers end up empty. The record is read into the scratch buffer and swapped to index 0, then
// earlier ones are read until it is back at its former index, or at the middle with rmCenter: for
// 9 buffers, (9 - 1) / 2 = 4.
void TDataSet::Resync(TResyncMode Mode) {
  CheckActive();
  InvalidateReads();
  TRecordBuffer scratch = buffers_[std::size_t(bufferCount_)];
  if (Mode.Contains(rmExact)) {
    if (GetRecord(scratch, gmCurrent, false) != grOK) DatabaseError(SNoSuchRecord, this);
  } else if (GetRecord(scratch, gmCurrent, false) != grOK && GetRecord(scratch, gmNext, false) != grOK &&
             GetRecord(scratch, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  int before = Mode.Contains(rmCenter) ? (bufferCount_ - 1) / 2 : std::min(activeRecord_, bufferCount_ - 1);
  std::swap(buffers_[0], buffers_[std::size_t(bufferCount_)]);
  activateBuffers();
  for (int i = 0; i < before && GetPriorRecord(); ++i) ++activeRecord_;
  GetNextRecords();
  // Near the end the buffers are filled with earlier records instead.
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++activeRecord_;
  DataEvent(deDataSetChange, 0);
}

TClass TDataSet::GetFieldClass(TFieldType DataType) { return DefaultFieldClass(DataType); }

void TDataSet::Refresh() {
  CheckBrowseMode();
  BeforeRefresh(this);
  // Resync works from the cursor, so it first returns to the active record from wherever reading
  // ahead left it.
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  AfterRefresh(this);
}

// ---- editing ----------------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
  // Settles a pending edit before other work. The controls write their values during UpdateRecord,
  // which can set modified_, so it is tested only afterwards. A changed record is posted and an
  // untouched one cancelled.
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (isEditState(state_)) {
    UpdateRecord();
    if (modified_) Post();
    else Cancel();
  } else if (state_ == dsSetKey) {
    Post();
  }
}

void TDataSet::UpdateRecord() {
  if (!isEditState(state_) && state_ != dsSetKey) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  SetBookmarkFlag(Buffer, bfInserted);
}

// Makes room for a blank record without reading any. With A, B, C filling the ring and S as
// scratch, appending gives B, C, S in slot 2, and A's buffer becomes the scratch one. Inserting
// with B active gives A, S, B in slot 1, and C's buffer becomes the scratch one. The records
// pushed out are only forgotten here, not deleted.
void TDataSet::insertBuffer(bool AtEnd) {
  InvalidateReads();
  int slot;
  if (AtEnd) {
    if (recordCount_ < bufferCount_) {
      slot = recordCount_++;
    } else {
      std::rotate(buffers_.begin(), buffers_.begin() + 1, buffers_.end());
      slot = bufferCount_ - 1;
    }
  } else {
    slot = recordCount_ == 0 ? 0 : activeRecord_;
    int free = std::min(recordCount_, bufferCount_);
    std::rotate(buffers_.begin() + slot, buffers_.begin() + free, buffers_.begin() + free + 1);
    if (recordCount_ < bufferCount_) ++recordCount_;
  }
  activeRecord_ = slot;
  CursorPosChanged();
  TRecordBuffer buffer = buffers_[std::size_t(slot)];
  InitRecord(buffer);
  if (AtEnd) SetBookmarkFlag(buffer, bfEOF);
  bof_ = false;
  eof_ = AtEnd;
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  BeforeInsert(this);
  BeforeScroll(this);
  // Lets InternalInsert start with the cursor at the active record.
  UpdateCursorPos();
  insertBuffer(false);
  InternalInsert();
  SetState(dsInsert);
  startNewRecord();
}

void TDataSet::Append() {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  BeforeInsert(this);
  BeforeScroll(this);
  // Unless eof_ is set, the last records are loaded first, so that the blank record follows them.
  if (!eof_) {
    ClearBuffers();
    InternalLast();
    GetPriorRecords();
  }
  insertBuffer(true);
  InternalInsert();
  SetState(dsInsert);
  startNewRecord();
}

void TDataSet::startNewRecord() {
  // If OnNewRecord raises, the blank record is given up and Resync reloads the real ones.
  TScopeExit resyncOnFailure([&] {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync({});
  });
  DoOnNewRecord();
  resyncOnFailure.Dismiss();
  // Values set in OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record
  // that was not touched afterwards instead of posting it.
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  AfterInsert(this);
  AfterScroll(this);
}

void TDataSet::DoOnNewRecord() { OnNewRecord(this); }

void TDataSet::Edit() {
  if (isEditState(state_)) return;
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  // With no record to edit, editing becomes appending, with the events of an insert.
  if (recordCount_ == 0) {
    Append();
    return;
  }
  BeforeEdit(this);
  UpdateCursorPos();
  // The state changes only after this succeeds, so a failure leaves the dataset browsing.
  tryDoing([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  AfterEdit(this);
}

template <class Op>
void TDataSet::tryDoing(Op operation, TDataSetErrorEvent& ErrorEvent) {
  // Repeats the operation until it succeeds or the handler gives up. Without a handler the action
  // stays daFail and the original exception goes on; daAbort turns it into EAbort, and any other
  // answer tries again. Exceptions that are not EDatabaseError pass straight through.
  for (;;) {
    try {
      operation();
      return;
    } catch (EDatabaseError& E) {
      TDataAction action = daFail;
      if (ErrorEvent.Assigned()) ErrorEvent(this, &E, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort("Operation aborted");
    }
  }
}

void TDataSet::InternalPost() {
  for (int i = 0; i < fields_->Count(); ++i) {
    TField* field = fields_->Fields(i);
    // Stops at the first required data field that is null and gives it the focus before raising.
    // Post calls this through tryDoing, so the error reaches OnPostError.
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      field->FocusControl();
      DatabaseErrorFmt(SNeedField, {field->DisplayName()}, this);
    }
  }
}

void TDataSet::Post() {
  // Raises when nothing is being edited; otherwise the controls write their pending values now, so
  // BeforePost sees them.
  UpdateRecord();
  if (!isEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  BeforePost(this);
  tryDoing([this] { InternalPost(); }, OnPostError);
  SetState(dsBrowse);
  // Without rmExact, a posted record that can no longer be read gives way to a neighbour instead
  // of raising an error.
  Resync({});
  AfterPost(this);
}

void TDataSet::Cancel() {
  if (!isEditState(state_)) return;
  DataEvent(deCheckBrowseMode, 0);
  BeforeCancel(this);
  UpdateCursorPos();
  InternalCancel();
  SetState(dsBrowse);
  Resync({});
  AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  // A record still being inserted is dropped by cancelling; InternalDelete and the delete events
  // are not involved.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  if (IsEmpty()) DatabaseError(SDatasetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  BeforeDelete(this);
  BeforeScroll(this);
  UpdateCursorPos();
  tryDoing([this] { InternalDelete(); }, OnDeleteError);
  SetState(dsBrowse);
  Resync({});
  AfterDelete(this);
  AfterScroll(this);
}

void TDataSet::ClearFields() {
  if (!isEditState(state_)) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  InternalInitRecord(ActiveBuffer());
  GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange, 0);
}

TUpdateStatus TDataSet::UpdateStatus() { return usUnmodified; }

// ---- bookmarks --------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() {
  // A blank inserted record carries bfInserted or bfEOF, so it gets an empty bookmark, which
  // GotoBookmark ignores.
  if (state_ == dsInactive || recordCount_ == 0 || IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
    return {};
  TBookmark mark(static_cast<std::size_t>(bookmarkSize_));
  GetBookmarkData(ActiveBuffer(), mark.data());
  return mark;
}

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
  if (ABookmark.empty()) return;
  CheckBrowseMode();
  BeforeScroll(this);
  InternalGotoBookmark(ABookmark.data());
  // With rmExact, a bookmark whose record cannot be read raises SNoSuchRecord rather than landing
  // on a neighbour.
  Resync({rmExact, rmCenter});
  AfterScroll(this);
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  // Two empty bookmarks are equal, and an empty one sorts before one with data.
  if (Bookmark1.empty() || Bookmark2.empty())
    return Bookmark1.empty() == Bookmark2.empty() ? 0 : Bookmark1.empty() ? -1 : 1;
  std::size_t n = std::min({Bookmark1.size(), Bookmark2.size(), std::size_t(std::max(bookmarkSize_, 0))});
  int c = n ? std::memcmp(Bookmark1.data(), Bookmark2.data(), n) : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- fields -----------------------------------------------------------------------

int TDataSet::FieldCount() const { return fields_->Count(); }

int TDataSet::fieldDefsCount() const { return fieldDefs_->Count(); }

void TDataSet::SetFieldDefs(TFieldDefs* Value) {
  if (Value && Value != fieldDefs_.get()) fieldDefs_->Assign(Value);
}

TField* TDataSet::FindField(std::string_view FieldName) { return fields_->FindField(FieldName); }

TField* TDataSet::FieldByName(std::string_view FieldName) {
  TField* field = FindField(FieldName);
  if (!field) DatabaseErrorFmt(SFieldNotFound, {FieldName}, this);
  return field;
}

TField* TDataSet::FieldByNumber(int FieldNo) { return fields_->FieldByNumber(FieldNo); }

void TDataSet::GetFieldNames(TStrings* List) { fields_->GetFieldNames(List); }

std::vector<TField*> TDataSet::GetFieldList(std::string_view FieldNames) {
  std::vector<TField*> list;
  for (std::string_view name : SplitFieldNames(FieldNames)) list.push_back(FieldByName(name));
  return list;
}

void TDataSet::GetFieldList(TList* List, std::string_view FieldNames) {
  for (TField* field : GetFieldList(FieldNames)) List->Add(field);
}

// One name gives the plain value; several give an array indexed from 0 in the order of the names.
// An unknown name raises in FieldByName.
Variant TDataSet::FieldValues(std::string_view FieldName) {
  std::vector<TField*> fields = GetFieldList(FieldName);
  if (fields.size() == 1) return fields[0]->Value();
  Variant values = Variant::createArray(0, int(fields.size()) - 1);
  for (std::size_t i = 0; i < fields.size(); ++i) values.put(int(i), fields[i]->Value());
  return values;
}

void TDataSet::SetFieldValues(std::string_view FieldName, const Variant& Value) {
  std::vector<TField*> fields = GetFieldList(FieldName);
  if (fields.size() == 1) {
    fields[0]->SetValue(Value);
    return;
  }
  // Counting starts at the array's own lower bound, so with an array based at 1 the first field
  // takes element 1.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(Value.at(Value.lowBound() + int(i)));
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_->Count(); ++i) {
    TFieldDef* def = fieldDefs_->Items(i);
    if (def->DataType() != ftUnknown) def->CreateField(this);
  }
}

void TDataSet::DestroyFields() { fields_->Clear(); }

// Lays calculated and lookup fields out one after another, each with one byte beyond its data:
// sizes of 4 and 8 give offsets 0 and 5 and a calcFieldsSize_ of 14. Other fields take their
// number from the definition of the same name. The totals restart at 0, so unbinding leaves them
// there.
void TDataSet::BindFields(bool Binding) {
  calcFieldsSize_ = 0;
  calcFieldsCount_ = 0;
  for (int i = 0; i < fields_->Count(); ++i) {
    TField* field = fields_->Fields(i);
    if (Binding) {
      if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
        field->fieldNo_ = -1;
        field->offset_ = calcFieldsSize_;
        calcFieldsSize_ += field->DataSize() + 1;
        ++calcFieldsCount_;
      } else {
        TFieldDef* def = fieldDefs_->Find(field->FieldName());
        field->fieldNo_ = def->FieldNo();
        field->offset_ = 0;
      }
    }
    field->Bind(Binding);
  }
}

// ---- calculated and lookup fields ------------------------------------------------

void TDataSet::GetCalcFields(TRecordBuffer Buffer) {
  if (calcFieldsCount_ == 0) return;
  TDataSetState old = SetTempState(dsCalcFields);
  TScopeExit restoreState([&] { RestoreState(old); });
  calcBuffer_ = Buffer;
  // Cleared first, so that a field OnCalcFields does not set is not left with an earlier value.
  ClearCalcFields(Buffer);
  CalculateFields(Buffer);
}

void TDataSet::CalculateFields(TRecordBuffer Buffer) {
  TDataSetState old = SetTempState(dsCalcFields);
  TScopeExit restoreState([&] { RestoreState(old); });
  calcBuffer_ = Buffer;
  // Lookup fields are filled before OnCalcFields runs, so its handler can use them.
  for (int i = 0; i < fields_->Count(); ++i)
    if (fields_->Fields(i)->FieldKind() == fkLookup) calculateLookupField(fields_->Fields(i));
  OnCalcFields(this);
}

void TDataSet::calculateLookupField(TField* Field) {
  Variant keys = FieldValues(Field->KeyFields());
  // Stays null when there is no cache and no open lookup dataset; Lookup on a closed one would
  // raise.
  Variant value = Variant::null();
  if (Field->LookupCache()) {
    value = Field->LookupList()->ValueOfKey(keys);
  } else if (Field->LookupDataSet() && Field->LookupDataSet()->Active()) {
    value = Field->LookupDataSet()->Lookup(Field->LookupKeyFields(), keys, Field->LookupResultField());
  }
  Field->SetValue(value);
}

void TDataSet::RefreshLookupFields() {
  for (int i = 0; i < fields_->Count(); ++i)
    if (fields_->Fields(i)->FieldKind() == fkLookup) fields_->Fields(i)->RefreshLookupList();
}

// ---- field values -----------------------------------------------------------------

bool TDataSet::GetFieldData(TField*, void*) { return false; }

bool TDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
  // Only date and time values differ between the two formats. A null Buffer leaves nothing to
  // convert and is passed on as it is.
  if (NativeFormat || !Buffer || !IsDateTimeType(Field->DataType())) return GetFieldData(Field, Buffer);
  TDateTimeRec native{};
  if (!GetFieldData(Field, &native)) return false;
  DataConvert(Field, &native, Buffer, false);
  return true;
}

void TDataSet::SetFieldData(TField*, const void*) {}

void TDataSet::SetFieldData(TField* Field, const void* Buffer, bool NativeFormat) {
  if (NativeFormat || !Buffer || !IsDateTimeType(Field->DataType())) {
    SetFieldData(Field, Buffer);
    return;
  }
  TDateTimeRec native{};
  DataConvert(Field, Buffer, &native, true);
  SetFieldData(Field, &native);
}

// Converts between a double that counts days from 1899-12-30, with the time as its fraction, and
// the native TDateTimeRec. 2.25 gives the date 2 + 693594 = 693596 and the time 0.25 * 86400000 =
// 21600000; a type holding both stores 693596 * 86400000 + 21600000 milliseconds.
void TDataSet::DataConvert(TField* Field, const void* Source, void* Dest, bool ToNative) {
  TFieldType type = Field->DataType();
  if (!IsDateTimeType(type)) {
    std::memmove(Dest, Source, std::size_t(Field->DataSize()));
    return;
  }
  if (ToNative) {
    double value;
    std::memcpy(&value, Source, sizeof value);
    TDateTimeRec rec{};
    auto date = std::int32_t(std::trunc(value)) + dateDelta;
    // The time is taken without its sign: -1.25 is day -1 with a time of 0.25, or 21600000.
    auto time = std::int32_t(std::llround(std::fabs(value - std::trunc(value)) * msecsPerDay));
    if (type == ftDate) rec.Date = date;
    else if (type == ftTime) rec.Time = time;
    else rec.DateTime = double(date) * msecsPerDay + time;
    std::memcpy(Dest, &rec, sizeof rec);
    return;
  }
  TDateTimeRec rec;
  std::memcpy(&rec, Source, sizeof rec);
  double value;
  if (type == ftDate) {
    value = rec.Date - dateDelta;
  } else if (type == ftTime) {
    value = rec.Time / msecsPerDay;
  } else {
    double days = std::trunc(rec.DateTime / msecsPerDay);
    double time = (rec.DateTime - days * msecsPerDay) / msecsPerDay;
    days -= dateDelta;
    // Before day 0 the time counts away from zero, undoing the step above: day -1 and 0.25 give
    // -1.25, not -0.75.
    value = days < 0 ? days - time : days + time;
  }
  std::memcpy(Dest, &value, sizeof value);
}

TStream* TDataSet::CreateBlobStream(TField*, TBlobStreamMode) { return nullptr; }

int TDataSet::Translate(const char* Src, char* Dest, bool) {
  // The base converts nothing. Dest needs strlen(Src) + 1 bytes, as the terminator is copied too,
  // but the result leaves it out; the buffers may overlap.
  if (!Src || !Dest) return 0;
  std::size_t n = std::strlen(Src);
  if (Src != Dest) std::memmove(Dest, Src, n + 1);
  return int(n);
}

// ---- filters and searching -----------------------------------------------------

void TDataSet::SetFiltered(bool Value) {
  if (Value == filtered_) return;
  filtered_ = Value;
  // The buffered records were chosen under the old setting, so they are read again from the first
  // one.
  if (Active()) First();
}

void TDataSet::SetFilterText(const std::string& Value) {
  if (Value == filterText_) return;
  filterText_ = Value;
  if (Active() && filtered_) First();
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == filterOptions_) return;
  filterOptions_ = Value;
  if (Active() && filtered_) First();
}

bool TDataSet::FindRecord(bool, bool) { return false; }

bool TDataSet::FindFirst() { return found_ = FindRecord(true, true); }
bool TDataSet::FindLast() { return found_ = FindRecord(true, false); }
bool TDataSet::FindNext() { return found_ = FindRecord(false, true); }
bool TDataSet::FindPrior() { return found_ = FindRecord(false, false); }

template <class Visit>
bool TDataSet::scanRecords(Visit visit) {
  // The scratch buffer stands in for the active one, so fields read the record
  // under test while the buffers the data links see stay untouched.
  int savedActive = activeRecord_;
  activeRecord_ = bufferCount_;
  bool found = false;
  TScopeExit restoreActiveRecord([&] {
    // Runs even if the visitor raises. The cursor stays where the scan left it, and
    // CursorPosChanged takes note of that.
    activeRecord_ = savedActive;
    InvalidateReads();
    CursorPosChanged();
  });
  InternalFirst();
  while (!found && GetRecord(buffers_[std::size_t(bufferCount_)], gmNext, true) == grOK) {
    // The scratch buffer now holds another record, so values kept from the last one must go before
    // the visitor reads fields.
    InvalidateReads();
    found = visit();
  }
  return found;
}

bool TDataSet::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> fields = GetFieldList(KeyFields);
  BeforeScroll(this);
  bool found = scanRecords([&] { return RecordMatches(fields, KeyValues, Options); });
  if (found) {
    // The scan stopped with the cursor on the match, which Resync now reads as the current record.
    // Without a match the buffers and the active record stay as they were.
    Resync({rmExact, rmCenter});
    AfterScroll(this);
  }
  return found;
}

Variant TDataSet::Lookup(std::string_view KeyFields, const Variant& KeyValues, std::string_view ResultFields) {
  CheckActive();
  Variant result = Variant::null();
  std::vector<TField*> fields = GetFieldList(KeyFields);
  scanRecords([&] {
    if (!RecordMatches(fields, KeyValues, {})) return false;
    // Taken inside the visitor, while the fields still read the scratch buffer. Unlike Locate, the
    // active record does not change and no scroll events run; no match gives null.
    result = FieldValues(ResultFields);
    return true;
  });
  return result;
}

// ---- data sources ---------------------------------------------------------------

void TDataSet::addDataSource(TDataSource* Source) {
  dataSources_.push_back(Source);
  RecalcBufListSize();
}

void TDataSet::removeDataSource(TDataSource* Source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), Source), dataSources_.end());
  RecalcBufListSize();
}

bool TDataSet::IsLinkedTo(TDataSource* DataSource) {
  // Follows the chain of master sources upwards; the depth bound guards against
  // a chain that was made circular behind the setters' backs.
  int depth = 0;
  for (TDataSource* source = DataSource; source && source->DataSet() && depth < 256;
       source = source->DataSet()->GetDataSource(), ++depth)
    if (source->DataSet() == this) return true;
  return false;
}

void TDataSet::DisableControls() {
  // Only the outermost call saves the state, for EnableControls to compare with.
  if (disableControlsCount_ == 0) disableControlsState_ = state_;
  ++disableControlsCount_;
}

void TDataSet::EnableControls() {
  if (disableControlsCount_ == 0) return;
  if (--disableControlsCount_ > 0) return;
  // Events held back are not replayed one by one: the sources get the new state if it differs, and
  // one full change if the dataset was open both before and after.
  if (state_ != disableControlsState_) notifyDataSources(deUpdateState, 0);
  if (state_ != dsInactive && disableControlsState_ != dsInactive) notifyDataSources(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  InvalidateReads();
  if (Event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(Info);
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) SetModified(true);
    if (state_ != dsSetKey) {
      // Recalculated before Change, so that its handlers see the new results. Only data fields
      // start this, so setting a calculated field does not set off another round.
      if (field->FieldKind() == fkData && calcFieldsCount_ > 0 && autoCalcFields_) CalculateFields(ActiveBuffer());
      field->Change();
    }
  }
  if (disableControlsCount_ == 0 && state_ != dsBlockRead && !dataSources_.empty()) notifyDataSources(Event, Info);
}

void TDataSet::notifyDataSources(TDataEvent Event, std::intptr_t Info) {
  // Goes by index, since a handler may add or remove sources during the loop.
  for (int i = 0; i < int(dataSources_.size()); ++i) {
    TDataSource* source = dataSources_[std::size_t(i)];
    source->processEvent(Event, Info);
    // A source that left while handling the event moved the others down by one.
    if (i < int(dataSources_.size()) && dataSources_[std::size_t(i)] != source) --i;
  }
}
