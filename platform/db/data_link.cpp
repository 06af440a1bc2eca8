#include "platform/db/data_link.h"

#include <algorithm>

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"

VELKO_CLASS_DEFINE(TDataLink, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TDetailDataLink, TDataLink, nullptr)
VELKO_CLASS_DEFINE(TMasterDataLink, TDetailDataLink, nullptr)

TDataLink::~TDataLink() { SetDataSource(nullptr); }

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->removeDataLink(this);
  FDataSource = Value;
  if (Value) Value->addDataLink(this);
  checkActiveAndEditing();
}

void TDataLink::checkActiveAndEditing() {
  bool active = FDataSource && FDataSource->State() != dsInactive && FDataSource->State() != dsOpening;
  if (active != FActive) {
    FActive = active;
    FFirstRecord = 0;
    if (active) {
      DataSet()->RecalcBufListSize();
      updateRange(0);
    } else if (DataSet()) {
      DataSet()->RecalcBufListSize();
    }
    ActiveChanged();
  }
  bool editing = FActive && !FReadOnly && (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

int TDataLink::updateRange(int Distance) {
  TDataSet* dataSet = DataSet();
  int oldFirst = FFirstRecord - Distance;
  int first = oldFirst;
  int active = dataSet->ActiveRecord();
  if (active < first) first = active;
  else if (active >= first + FBufferCount) first = active - FBufferCount + 1;
  // The window never reaches past the buffered records when earlier ones can fill it.
  first = std::max(std::min(first, dataSet->BufferRecordCount() - FBufferCount), 0);
  FFirstRecord = first;
  return first - oldFirst;
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    checkActiveAndEditing();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdatingRecord) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
      updateRange(0);
      DataSetChanged();
      break;
    case deDataSetScroll: DataSetScrolled(updateRange(int(Info))); break;
    case deLayoutChange:
      updateRange(0);
      LayoutChanged();
      break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(*reinterpret_cast<TField**>(Info)); break;
    default: break;
  }
}

int TDataLink::ActiveRecord() const {
  if (!FActive || FDataSource->State() == dsSetKey) return 0;
  return DataSet()->ActiveRecord() - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  if (FActive && FDataSource->State() != dsSetKey) DataSet()->SetActiveRecord(Value + FFirstRecord);
}

bool TDataLink::Bof() const { return FActive && DataSet()->Bof(); }
bool TDataLink::Eof() const { return FActive && DataSet()->Eof(); }

void TDataLink::SetBufferCount(int Value) {
  if (Value == FBufferCount) return;
  FBufferCount = Value;
  if (FActive) {
    DataSet()->RecalcBufListSize();
    updateRange(0);
  }
}

int TDataLink::RecordCount() const {
  if (!FActive) return 0;
  return std::max(std::min(DataSet()->BufferRecordCount() - FFirstRecord, FBufferCount), 0);
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  checkActiveAndEditing();
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdatingRecord = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdatingRecord = false;
    throw;
  }
  FUpdatingRecord = false;
}

int TDataLink::MoveBy(int Distance) { return FActive ? DataSet()->MoveBy(Distance) : 0; }

// ---- TMasterDataLink --------------------------------------------------------------

void TMasterDataLink::SetFieldNames(const std::string& Value) {
  if (Value == FFieldNames) return;
  FFieldNames = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  FFields.clear();
  if (Active()) FFields = DataSet()->GetFieldList(FFieldNames);
  if (!FDetailDataSet || !FDetailDataSet->Active() || FDetailDataSet->ComponentState().Contains(csDestroying))
    return;
  if (Active() && !FFields.empty()) OnMasterChange(this);
  else OnMasterDisable(this);
}

void TMasterDataLink::CheckBrowseMode() {
  if (FDetailDataSet && FDetailDataSet->Active()) FDetailDataSet->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* Field) {
  if (DataSource()->State() == dsSetKey || !FDetailDataSet || !FDetailDataSet->Active() || FFields.empty()) return;
  if (!Field || std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) OnMasterChange(this);
}
