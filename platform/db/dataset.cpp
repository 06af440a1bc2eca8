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

VELKO_CLASS_DEFINE(TDataSet, TComponent, nullptr)

namespace {
constexpr TTypeInfo dataSetParam{tkClass, "TDataSet"};
constexpr TTypeInfo databaseErrorParam{tkClass, "EDatabaseError"};
constexpr TParamInfo notifyParams[] = {{0, "DataSet", "TDataSet", &dataSetParam}};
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

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
  FFields = new TFields(this);
  FFieldDefs = new TFieldDefs(this);
}

TDataSet::~TDataSet() {
  // Implementations close themselves in their own destructors (virtual calls no
  // longer reach them here); what is left is dropped without events.
  FState = dsInactive;
  freeBuffers();
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  FFields->Clear();
  delete FFields;
  delete FFieldDefs;
}

// ---- opening and closing ------------------------------------------------------

void TDataSet::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value && ComponentState().Contains(csLoading)) {
    FStreamedActive = true;
    return;
  }
  if (Value) openDataSet();
  else closeDataSet();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::openDataSet() {
  BeforeOpen(this);
  try {
    OpenCursor(false);
  } catch (...) {
    if (IsCursorOpen()) InternalClose();
    freeBuffers();
    FState = dsInactive;
    throw;
  }
  DoAfterOpen();
  if (!IsEmpty()) AfterScroll(this);
}

void TDataSet::OpenCursor(bool InfoQuery) {
  if (InfoQuery) InternalInitFieldDefs();
  else doInternalOpen();
}

void TDataSet::doInternalOpen() {
  FDefaultFields = FieldCount() == 0;
  InternalOpen();
  FBOF = true;
  FEOF = true;
  // The buffers are filled before the data links hear that the dataset is open.
  FState = dsOpening;
  RecalcBufListSize();
  ClearBuffers();
  GetNextRecords();
  FBOF = true;
  SetState(dsBrowse);
}

void TDataSet::closeDataSet() {
  bool destroying = ComponentState().Contains(csDestroying);
  if (!destroying) BeforeClose(this);
  SetState(dsInactive);
  CloseCursor();
  if (!destroying) AfterClose(this);
}

void TDataSet::CloseCursor() {
  freeBuffers();
  InternalClose();
  FBOF = true;
  FEOF = true;
}

void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  try {
    OpenCursor(true);
  } catch (...) {
    CloseCursor();
    throw;
  }
  CloseCursor();
}

void TDataSet::SetState(TDataSetState Value) {
  if (Value == FState) return;
  FState = Value;
  if (Value == dsBrowse) FModified = false;
  DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState old = FState;
  FState = Value;
  ++FDisableControlsCount;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) {
  FState = Value;
  --FDisableControlsCount;
}

void TDataSet::CheckActive() {
  if (!Active()) DatabaseError(SInactiveDataset);
}

void TDataSet::CheckInactive() {
  if (Active()) DatabaseError(SActiveDataset);
}

void TDataSet::CheckBiDirectional() {
  if (FIsUniDirectional) DatabaseError(SUniDirectional, this);
}

// ---- record buffers -------------------------------------------------------------
//
// FBuffers holds FBufferCount buffers for records plus one scratch buffer at the
// end. Buffers 0 .. FRecordCount-1 hold consecutive records, FActiveRecord is the
// current one and FCurrentRecord the one the implementation's cursor is on (-1:
// unknown). Reading past either end rotates the ring so the buffers stay in
// record order; data links follow through the distance of each rotation.

void TDataSet::SetBufListSize(int Value) {
  Value = std::max(Value, 1);
  if (Value == FBufferCount) return;
  if (FBuffers.empty()) FBuffers.push_back(AllocRecordBuffer());  // the scratch buffer
  if (Value > FBufferCount) {
    for (int i = FBufferCount; i < Value; ++i)
      FBuffers.insert(FBuffers.end() - 1, AllocRecordBuffer());
    FBufferCount = Value;
    if (FState != dsInactive && FRecordCount > 0) {
      GetNextRecords();
      while (FRecordCount < FBufferCount && GetPriorRecord()) ++FActiveRecord;
    }
    return;
  }
  // Shrinking keeps the active record: records before it go first.
  int dropFront = std::max(0, FActiveRecord - (Value - 1));
  std::rotate(FBuffers.begin(), FBuffers.begin() + dropFront, FBuffers.begin() + FBufferCount);
  FActiveRecord -= dropFront;
  FRecordCount = std::min(std::max(FRecordCount - dropFront, 0), Value);
  for (int i = Value; i < FBufferCount; ++i) FreeRecordBuffer(FBuffers[std::size_t(i)]);
  FBuffers.erase(FBuffers.begin() + Value, FBuffers.begin() + FBufferCount);
  FBufferCount = Value;
  CursorPosChanged();
}

void TDataSet::RecalcBufListSize() {
  if (FState == dsInactive) return;
  int count = DefaultBufferCount;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->FDataLinks)
      if (link->Active() || FState == dsOpening) count = std::max(count, link->BufferCount());
  SetBufListSize(count);
}

void TDataSet::freeBuffers() {
  for (TRecordBuffer& b : FBuffers) FreeRecordBuffer(b);
  FBuffers.clear();
  FBufferCount = 0;
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
}

void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

void TDataSet::activateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

void TDataSet::SetCurrentRecord(int Index) {
  if (FCurrentRecord == Index) return;
  TRecordBuffer buffer = FBuffers[std::size_t(Index)];
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

bool TDataSet::GetNextRecord() {
  if (FRecordCount > 0) SetCurrentRecord(FRecordCount - 1);
  if (GetRecord(FBuffers[std::size_t(FRecordCount)], gmNext, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0) {
    activateBuffers();
  } else if (FRecordCount < FBufferCount) {
    ++FRecordCount;
  } else {
    std::rotate(FBuffers.begin(), FBuffers.begin() + 1, FBuffers.end());
  }
  FCurrentRecord = FRecordCount - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  CheckBiDirectional();
  if (FRecordCount > 0) SetCurrentRecord(0);
  int slot = std::min(FRecordCount, FBufferCount);
  if (GetRecord(FBuffers[std::size_t(slot)], gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0) {
    activateBuffers();
  } else {
    std::rotate(FBuffers.begin(), FBuffers.begin() + slot, FBuffers.begin() + slot + 1);
    if (FRecordCount < FBufferCount) ++FRecordCount;
  }
  FCurrentRecord = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++count;
  return count;
}

TRecordBuffer TDataSet::ActiveBuffer() const {
  return FBuffers.empty() ? nullptr : FBuffers[std::size_t(FActiveRecord)];
}

void TDataSet::SetActiveRecord(int Value) { FActiveRecord = Value; }

TGetResult TDataSet::GetRecord(TRecordBuffer, TGetMode, bool) { return grEOF; }

bool TDataSet::IsEmpty() const { return FBOF && FEOF && FState != dsInsert; }

// ---- navigation -------------------------------------------------------------------

void TDataSet::First() {
  CheckBrowseMode();
  BeforeScroll(this);
  ClearBuffers();
  InternalFirst();
  GetNextRecords();
  FBOF = true;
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
  if (FRecordCount > 0) FActiveRecord = FRecordCount - 1;
  FEOF = true;
  DataEvent(deDataSetChange, 0);
  AfterScroll(this);
}

int TDataSet::moveForward(int Distance, int& Scrolled) {
  int moved = 0;
  while (moved < Distance) {
    if (FActiveRecord < FRecordCount - 1) {
      ++FActiveRecord;
    } else {
      int before = FRecordCount;
      if (!GetNextRecord()) {
        FEOF = true;
        break;
      }
      if (before == FBufferCount) ++Scrolled;
      else if (before > 0) ++FActiveRecord;
    }
    ++moved;
  }
  return moved;
}

int TDataSet::moveBackward(int Distance, int& Scrolled) {
  int moved = 0;
  while (moved < Distance) {
    if (FActiveRecord > 0) {
      --FActiveRecord;
    } else {
      if (!GetPriorRecord()) {
        FBOF = true;
        break;
      }
      --Scrolled;
    }
    ++moved;
  }
  return moved;
}

int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  BeforeScroll(this);
  if (Distance == 0 || (Distance > 0 && FEOF) || (Distance < 0 && FBOF)) return 0;
  int scrolled = 0;
  int recordsBefore = FRecordCount;
  int result;
  if (Distance > 0) {
    FBOF = false;
    result = moveForward(Distance, scrolled);
  } else {
    CheckBiDirectional();
    FEOF = false;
    result = -moveBackward(-Distance, scrolled);
  }
  if (FRecordCount != recordsBefore) DataEvent(deDataSetChange, 0);
  else DataEvent(deDataSetScroll, scrolled);
  AfterScroll(this);
  return result;
}

void TDataSet::Resync(TResyncMode Mode) {
  CheckActive();
  TRecordBuffer scratch = FBuffers[std::size_t(FBufferCount)];
  if (Mode.Contains(rmExact)) {
    if (GetRecord(scratch, gmCurrent, false) != grOK) DatabaseError(SNoSuchRecord, this);
  } else if (GetRecord(scratch, gmCurrent, false) != grOK && GetRecord(scratch, gmNext, false) != grOK &&
             GetRecord(scratch, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  int before = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : std::min(FActiveRecord, FBufferCount - 1);
  std::swap(FBuffers[0], FBuffers[std::size_t(FBufferCount)]);
  activateBuffers();
  for (int i = 0; i < before && GetPriorRecord(); ++i) ++FActiveRecord;
  GetNextRecords();
  // Near the end the buffers are filled with earlier records instead.
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++FActiveRecord;
  DataEvent(deDataSetChange, 0);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  BeforeRefresh(this);
  UpdateCursorPos();
  InternalRefresh();
  Resync({});
  AfterRefresh(this);
}

// ---- editing ----------------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (isEditState(FState)) {
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  } else if (FState == dsSetKey) {
    Post();
  }
}

void TDataSet::UpdateRecord() {
  if (!isEditState(FState) && FState != dsSetKey) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::InitRecord(TRecordBuffer Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  SetBookmarkFlag(Buffer, bfInserted);
}

void TDataSet::insertBuffer(bool AtEnd) {
  int slot;
  if (AtEnd) {
    if (FRecordCount < FBufferCount) {
      slot = FRecordCount++;
    } else {
      std::rotate(FBuffers.begin(), FBuffers.begin() + 1, FBuffers.end());
      slot = FBufferCount - 1;
    }
  } else {
    slot = FRecordCount == 0 ? 0 : FActiveRecord;
    int free = std::min(FRecordCount, FBufferCount);
    std::rotate(FBuffers.begin() + slot, FBuffers.begin() + free, FBuffers.begin() + free + 1);
    if (FRecordCount < FBufferCount) ++FRecordCount;
  }
  FActiveRecord = slot;
  CursorPosChanged();
  TRecordBuffer buffer = FBuffers[std::size_t(slot)];
  InitRecord(buffer);
  if (AtEnd) SetBookmarkFlag(buffer, bfEOF);
  FBOF = false;
  FEOF = AtEnd;
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  BeforeInsert(this);
  BeforeScroll(this);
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
  if (!FEOF) {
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
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync({});
    throw;
  }
  FModified = false;
  DataEvent(deDataSetChange, 0);
  AfterInsert(this);
  AfterScroll(this);
}

void TDataSet::DoOnNewRecord() { OnNewRecord(this); }

void TDataSet::Edit() {
  if (isEditState(FState)) return;
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDatasetReadOnly, this);
  if (FRecordCount == 0) {
    Append();
    return;
  }
  BeforeEdit(this);
  UpdateCursorPos();
  tryDoing([this] { InternalEdit(); }, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  AfterEdit(this);
}

template <class Op>
void TDataSet::tryDoing(Op operation, TDataSetErrorEvent& ErrorEvent) {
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
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* field = FFields->Fields(i);
    if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData && field->IsNull()) {
      field->FocusControl();
      DatabaseErrorFmt(SNeedField, {field->DisplayName()}, this);
    }
  }
}

void TDataSet::Post() {
  UpdateRecord();
  if (!isEditState(FState)) return;
  DataEvent(deCheckBrowseMode, 0);
  BeforePost(this);
  tryDoing([this] { InternalPost(); }, OnPostError);
  SetState(dsBrowse);
  Resync({});
  AfterPost(this);
}

void TDataSet::Cancel() {
  if (!isEditState(FState)) return;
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
  if (FState == dsInsert) {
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
  if (!isEditState(FState)) DatabaseErrorFmt(SNotEditing, {Name()}, this);
  InternalInitRecord(ActiveBuffer());
  GetCalcFields(ActiveBuffer());
  DataEvent(deRecordChange, 0);
}

TUpdateStatus TDataSet::UpdateStatus() { return usUnmodified; }

// ---- bookmarks --------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() {
  if (FState == dsInactive || FRecordCount == 0 || IsEmpty() ||
      GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
    return {};
  TBookmark mark(static_cast<std::size_t>(FBookmarkSize));
  GetBookmarkData(ActiveBuffer(), mark.data());
  return mark;
}

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
  if (ABookmark.empty()) return;
  CheckBrowseMode();
  BeforeScroll(this);
  InternalGotoBookmark(ABookmark.data());
  Resync({rmExact, rmCenter});
  AfterScroll(this);
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) {
  if (Bookmark1.empty() || Bookmark2.empty()) return Bookmark1.empty() == Bookmark2.empty() ? 0 : Bookmark1.empty() ? -1 : 1;
  std::size_t n = std::min({Bookmark1.size(), Bookmark2.size(), std::size_t(std::max(FBookmarkSize, 0))});
  int c = n ? std::memcmp(Bookmark1.data(), Bookmark2.data(), n) : 0;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- fields -----------------------------------------------------------------------

int TDataSet::FieldCount() const { return FFields->Count(); }

int TDataSet::FieldDefsCount() const { return FFieldDefs->Count(); }

void TDataSet::SetFieldDefs(TFieldDefs* Value) {
  if (Value && Value != FFieldDefs) FFieldDefs->Assign(Value);
}

TField* TDataSet::FindField(std::string_view FieldName) { return FFields->FindField(FieldName); }

TField* TDataSet::FieldByName(std::string_view FieldName) {
  TField* field = FindField(FieldName);
  if (!field) DatabaseErrorFmt(SFieldNotFound, {FieldName}, this);
  return field;
}

TField* TDataSet::FieldByNumber(int FieldNo) { return FFields->FieldByNumber(FieldNo); }

void TDataSet::GetFieldNames(TStrings* List) { FFields->GetFieldNames(List); }

std::vector<TField*> TDataSet::GetFieldList(std::string_view FieldNames) {
  std::vector<TField*> list;
  for (std::string_view name : SplitFieldNames(FieldNames)) list.push_back(FieldByName(name));
  return list;
}

void TDataSet::GetFieldList(TList* List, std::string_view FieldNames) {
  for (TField* field : GetFieldList(FieldNames)) List->Add(field);
}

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
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(Value.at(Value.lowBound() + int(i)));
}

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs->Count(); ++i) {
    TFieldDef* def = FFieldDefs->Items(i);
    if (def->DataType() != ftUnknown) def->CreateField(this);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }

void TDataSet::BindFields(bool Binding) {
  FCalcFieldsSize = 0;
  FCalcFieldsCount = 0;
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* field = FFields->Fields(i);
    if (Binding) {
      if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
        field->FFieldNo = -1;
        field->FOffset = FCalcFieldsSize;
        FCalcFieldsSize += field->DataSize() + 1;
        ++FCalcFieldsCount;
      } else {
        TFieldDef* def = FFieldDefs->Find(field->FieldName());
        field->FFieldNo = def->FieldNo();
        field->FOffset = 0;
      }
    }
    field->Bind(Binding);
  }
}

// ---- calculated and lookup fields ------------------------------------------------

void TDataSet::GetCalcFields(TRecordBuffer Buffer) {
  if (FCalcFieldsCount == 0) return;
  TDataSetState old = SetTempState(dsCalcFields);
  try {
    FCalcBuffer = Buffer;
    ClearCalcFields(Buffer);
    CalculateFields(Buffer);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

void TDataSet::CalculateFields(TRecordBuffer Buffer) {
  TDataSetState old = SetTempState(dsCalcFields);
  try {
    FCalcBuffer = Buffer;
    for (int i = 0; i < FFields->Count(); ++i)
      if (FFields->Fields(i)->FieldKind() == fkLookup) calculateLookupField(FFields->Fields(i));
    OnCalcFields(this);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
}

void TDataSet::calculateLookupField(TField* Field) {
  Variant keys = FieldValues(Field->KeyFields());
  Variant value = Variant::null();
  if (Field->LookupCache()) {
    value = Field->LookupList()->ValueOfKey(keys);
  } else if (Field->LookupDataSet() && Field->LookupDataSet()->Active()) {
    value = Field->LookupDataSet()->Lookup(Field->LookupKeyFields(), keys, Field->LookupResultField());
  }
  Field->SetValue(value);
}

void TDataSet::RefreshLookupFields() {
  for (int i = 0; i < FFields->Count(); ++i)
    if (FFields->Fields(i)->FieldKind() == fkLookup) FFields->Fields(i)->RefreshLookupList();
}

// ---- field values -----------------------------------------------------------------

bool TDataSet::GetFieldData(TField*, void*) { return false; }

bool TDataSet::GetFieldData(TField* Field, void* Buffer, bool NativeFormat) {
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
    value = days < 0 ? days - time : days + time;
  }
  std::memcpy(Dest, &value, sizeof value);
}

TStream* TDataSet::CreateBlobStream(TField*, TBlobStreamMode) { return nullptr; }

int TDataSet::Translate(const char* Src, char* Dest, bool) {
  if (!Src || !Dest) return 0;
  std::size_t n = std::strlen(Src);
  if (Src != Dest) std::memmove(Dest, Src, n + 1);
  return int(n);
}

// ---- filters and searching -----------------------------------------------------

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  FFiltered = Value;
  if (Active()) First();
}

void TDataSet::SetFilterText(const std::string& Value) {
  if (Value == FFilterText) return;
  FFilterText = Value;
  if (Active() && FFiltered) First();
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == FFilterOptions) return;
  FFilterOptions = Value;
  if (Active() && FFiltered) First();
}

bool TDataSet::FindRecord(bool, bool) { return false; }

bool TDataSet::FindFirst() { return FFound = FindRecord(true, true); }
bool TDataSet::FindLast() { return FFound = FindRecord(true, false); }
bool TDataSet::FindNext() { return FFound = FindRecord(false, true); }
bool TDataSet::FindPrior() { return FFound = FindRecord(false, false); }

template <class Visit>
bool TDataSet::scanRecords(Visit visit) {
  // The scratch buffer stands in for the active one, so fields read the record
  // under test while the buffers the data links see stay untouched.
  int savedActive = FActiveRecord;
  FActiveRecord = FBufferCount;
  bool found = false;
  try {
    InternalFirst();
    while (!found && GetRecord(FBuffers[std::size_t(FBufferCount)], gmNext, true) == grOK) found = visit();
  } catch (...) {
    FActiveRecord = savedActive;
    CursorPosChanged();
    throw;
  }
  FActiveRecord = savedActive;
  CursorPosChanged();
  return found;
}

bool TDataSet::Locate(std::string_view KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> fields = GetFieldList(KeyFields);
  BeforeScroll(this);
  bool found = scanRecords([&] { return RecordMatches(fields, KeyValues, Options); });
  if (found) {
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
    result = FieldValues(ResultFields);
    return true;
  });
  return result;
}

// ---- data sources ---------------------------------------------------------------

void TDataSet::addDataSource(TDataSource* Source) {
  FDataSources.push_back(Source);
  RecalcBufListSize();
}

void TDataSet::removeDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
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
  if (FDisableControlsCount == 0) FDisableControlsState = FState;
  ++FDisableControlsCount;
}

void TDataSet::EnableControls() {
  if (FDisableControlsCount == 0) return;
  if (--FDisableControlsCount > 0) return;
  if (FState != FDisableControlsState) notifyDataSources(deUpdateState, 0);
  if (FState != dsInactive && FDisableControlsState != dsInactive) notifyDataSources(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(Info);
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) SetModified(true);
    if (FState != dsSetKey) {
      if (field->FieldKind() == fkData && FCalcFieldsCount > 0 && FAutoCalcFields)
        CalculateFields(ActiveBuffer());
      field->Change();
    }
  }
  if (FDisableControlsCount == 0 && FState != dsBlockRead) notifyDataSources(Event, Info);
}

void TDataSet::notifyDataSources(TDataEvent Event, std::intptr_t Info) {
  for (int i = 0; i < int(FDataSources.size()); ++i) {
    TDataSource* source = FDataSources[std::size_t(i)];
    source->ProcessEvent(Event, Info);
    // A source that left while handling the event moved the others down by one.
    if (i < int(FDataSources.size()) && FDataSources[std::size_t(i)] != source) --i;
  }
}
