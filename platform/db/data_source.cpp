/*
 * Relays a dataset's events to the data links and then to its own event handlers. state_ is a copy
 * of the dataset's state, forced to dsInactive when there is no dataset or the source is disabled,
 * and processEvent refreshes it on deUpdateState. Other events are dropped while it is inactive.
 * Links register through TDataLink::SetDataSource, and adding or removing one makes the dataset
 * recalculate its buffers.
 */
#include "platform/db/data_source.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/db/data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"

VELKO_CLASS_DEFINE(TDataSource, TComponent, nullptr)

namespace {
constexpr TTypeInfo objectParam{tkClass, "TObject"};
constexpr TTypeInfo fieldParam{tkClass, "TField"};
constexpr TParamInfo dataChangeParams[] = {{0, "Sender", "TObject", &objectParam},
                                           {0, "Field", "TField", &fieldParam}};
}  // namespace

constinit const TTypeInfo TI_TDataChangeEvent = MethodTypeInfo("TDataChangeEvent", mkProcedure, dataChangeParams);

VELKO_PUBLISH(TDataSource) {
  P.Property("AutoEdit", &TI_Boolean, &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default = 1;
  P.Property("DataSet", ClassTypeInfo(TDataSet::StaticClass()), &TDataSource::DataSet, &TDataSource::SetDataSet);
  P.Property("Enabled", &TI_Boolean, &TDataSource::Enabled, &TDataSource::SetEnabled).Default = 1;
  P.Event("OnStateChange", &TDataSource::OnStateChange);
  P.Event("OnDataChange", &TDataSource::OnDataChange);
  P.Event("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

// Detaching the last link removes it from dataLinks_ through removeDataLink, which is what ends
// the loop. No link is left to hear of the dataset going away.
TDataSource::~TDataSource() {
  while (!dataLinks_.empty()) dataLinks_.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == dataSet_) return;
  // The new dataset's master sources must not lead back here.
  int depth = 0;
  // The walk runs before anything is changed, so a refused dataset leaves the old one in place. It
  // stops after 256 steps, in case the chain above is itself a circle.
  for (TDataSource* master = Value ? Value->GetDataSource() : nullptr; master && depth < 256;
       master = master->DataSet() ? master->DataSet()->GetDataSource() : nullptr, ++depth)
    if (master == this) DatabaseError(SErrCircularDataSourceReferenceNotAllowed, this);
  if (dataSet_) {
    dataSet_->removeDataSource(this);
    dataSet_->RemoveFreeNotification(this);
  }
  dataSet_ = Value;
  if (Value) {
    // Asks to be told when the dataset is destroyed; Notification then clears dataSet_.
    Value->FreeNotification(this);
    Value->addDataSource(this);
  }
  processEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  enabled_ = Value;
  processEvent(deUpdateState, 0);
}

void TDataSource::Edit() {
  // dsBrowse in state_ implies a dataset, since processEvent gives dsInactive without one.
  if (autoEdit_ && state_ == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ADataSet) { return ADataSet && ADataSet->IsLinkedTo(this); }

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == dataSet_) SetDataSet(nullptr);
}

void TDataSource::processEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    TDataSetState state = dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
    // An unchanged state ends here, so links and handlers hear of real changes only.
    if (state == state_) return;
    bool wasInactive = state_ == dsInactive;
    state_ = state;
    distributeEvent(deUpdateState, 0);
    if (ComponentState().Contains(csDestroying)) return;
    OnStateChange(this);
    // Coming out of the inactive state also brings new data into view; the null field means the
    // whole record.
    if (wasInactive) OnDataChange(this, nullptr);
    return;
  }
  if (state_ == dsInactive) return;
  distributeEvent(Event, Info);
  switch (Event) {
    case deFieldChange:
    case deRecordChange: OnDataChange(this, reinterpret_cast<TField*>(Info)); break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: OnDataChange(this, nullptr); break;
    case deUpdateRecord: OnUpdateData(this); break;
    default: break;
  }
}

void TDataSource::distributeEvent(TDataEvent Event, std::intptr_t Info) {
  for (int i = 0; i < int(dataLinks_.size()); ++i) {
    // Taken by index, because a handler may add or remove links and so invalidate iterators.
    TDataLink* link = dataLinks_[std::size_t(i)];
    link->DataEvent(Event, Info);
    // A link that left while handling the event moved the others down by one.
    if (i < int(dataLinks_.size()) && dataLinks_[std::size_t(i)] != link) --i;
  }
}

void TDataSource::addDataLink(TDataLink* Link) {
  dataLinks_.push_back(Link);
  if (dataSet_) dataSet_->RecalcBufListSize();
}

void TDataSource::removeDataLink(TDataLink* Link) {
  dataLinks_.erase(std::remove(dataLinks_.begin(), dataLinks_.end(), Link), dataLinks_.end());
  if (dataSet_) dataSet_->RecalcBufListSize();
}
