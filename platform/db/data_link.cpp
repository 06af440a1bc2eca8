/*
 * Turns a data source's events into the notifications a control or detail dataset overrides. Each
 * link keeps its own view of the state in active_ and editing_, refreshed by
 * checkActiveAndEditing, and a window into the dataset's buffers that starts at firstRecord_.
 * Events that can move records go through updateRange before the link is notified, so handlers see
 * a window that already holds the current record. The master link uses the same path to tell a
 * detail dataset when to follow.
 */
#include "platform/db/data_link.h"

#include <algorithm>

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TDataLink, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TDetailDataLink, TDataLink, nullptr)
VELKO_CLASS_DEFINE(TMasterDataLink, TDetailDataLink, nullptr)

TDataLink::~TDataLink() { SetDataSource(nullptr); }

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == dataSource_) return;
  if (dataSource_) dataSource_->removeDataLink(this);
  dataSource_ = Value;
  if (Value) Value->addDataLink(this);
  checkActiveAndEditing();
}

void TDataLink::checkActiveAndEditing() {
  bool active = dataSource_ && dataSource_->State() != dsInactive && dataSource_->State() != dsOpening;
  if (active != active_) {
    // active_ changes before the buffer size is recalculated, because RecalcBufListSize counts
    // active links only, except while opening.
    active_ = active;
    firstRecord_ = 0;
    if (active) {
      DataSet()->RecalcBufListSize();
      updateRange(0);
    } else if (DataSet()) {
      DataSet()->RecalcBufListSize();
    }
    ActiveChanged();
  }
  bool editing = active_ && !readOnly_ && (dataSource_->State() == dsEdit || dataSource_->State() == dsInsert);
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

// Distance is how far the buffers turned, so the old window now starts that much lower. With 10
// buffered records, a window of 5 at 5 and record 9 active, a turn of 1 gives oldFirst 4; record 9
// lies just past that window, so first becomes 5 and the result is 1.
int TDataLink::updateRange(int Distance) {
  TDataSet* dataSet = DataSet();
  int oldFirst = firstRecord_ - Distance;
  int first = oldFirst;
  int active = dataSet->ActiveRecord();
  if (active < first) first = active;
  else if (active >= first + bufferCount_) first = active - bufferCount_ + 1;
  // The window never reaches past the buffered records when earlier ones can fill it.
  first = std::max(std::min(first, dataSet->BufferRecordCount() - bufferCount_), 0);
  firstRecord_ = first;
  return first - oldFirst;
}

void TDataLink::DataEvent(TDataEvent Event, std::intptr_t Info) {
  // Handled before the active_ test, since this event is what activates a link.
  if (Event == deUpdateState) {
    checkActiveAndEditing();
    return;
  }
  if (!active_) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      // While the control writes its own value, the change that comes back is not reported to it.
      if (!updatingRecord_) RecordChanged(reinterpret_cast<TField*>(Info));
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
    // Info is the address of the caller's field pointer, so the control can set it to null.
    case deFocusControl: FocusControl(*reinterpret_cast<TField**>(Info)); break;
    default: break;
  }
}

int TDataLink::ActiveRecord() const {
  if (!active_ || dataSource_->State() == dsSetKey) return 0;
  return DataSet()->ActiveRecord() - firstRecord_;
}

void TDataLink::SetActiveRecord(int Value) {
  if (active_ && dataSource_->State() != dsSetKey) DataSet()->SetActiveRecord(Value + firstRecord_);
}

bool TDataLink::Bof() const { return active_ && DataSet()->Bof(); }
bool TDataLink::Eof() const { return active_ && DataSet()->Eof(); }

void TDataLink::SetBufferCount(int Value) {
  if (Value == bufferCount_) return;
  // Stored first, because RecalcBufListSize reads it back from the link.
  bufferCount_ = Value;
  if (active_) {
    DataSet()->RecalcBufListSize();
    updateRange(0);
  }
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  return std::max(std::min(DataSet()->BufferRecordCount() - firstRecord_, bufferCount_), 0);
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == readOnly_) return;
  readOnly_ = Value;
  checkActiveAndEditing();
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  // The source's Edit changes the dataset state, and the resulting deUpdateState updates editing_
  // before this returns.
  return editing_;
}

void TDataLink::UpdateRecord() {
  updatingRecord_ = true;
  TScopeExit restoreUpdatingRecord([&] { updatingRecord_ = false; });
  UpdateData();
}

int TDataLink::MoveBy(int Distance) { return active_ ? DataSet()->MoveBy(Distance) : 0; }

// ---- TMasterDataLink --------------------------------------------------------------

void TMasterDataLink::SetFieldNames(const std::string& Value) {
  if (Value == fieldNames_) return;
  fieldNames_ = Value;
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  fields_.clear();
  if (Active()) fields_ = DataSet()->GetFieldList(fieldNames_);
  // A detail that is closed or being destroyed has nothing to follow the master with.
  if (!detailDataSet_ || !detailDataSet_->Active() || detailDataSet_->ComponentState().Contains(csDestroying)) return;
  if (Active() && !fields_.empty()) OnMasterChange(this);
  else OnMasterDisable(this);
}

void TMasterDataLink::CheckBrowseMode() {
  if (detailDataSet_ && detailDataSet_->Active()) detailDataSet_->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* Field) {
  if (DataSource()->State() == dsSetKey || !detailDataSet_ || !detailDataSet_->Active() || fields_.empty()) return;
  // A null Field stands for the whole record; otherwise only a change in a linking field concerns
  // the detail.
  if (!Field || std::find(fields_.begin(), fields_.end(), Field) != fields_.end()) OnMasterChange(this);
}
