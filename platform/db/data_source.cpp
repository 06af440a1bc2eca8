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

TDataSource::~TDataSource() {
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  // The new dataset's master sources must not lead back here.
  int depth = 0;
  for (TDataSource* master = Value ? Value->GetDataSource() : nullptr; master && depth < 256;
       master = master->DataSet() ? master->DataSet()->GetDataSource() : nullptr, ++depth)
    if (master == this) DatabaseError(SErrCircularDataSourceReferenceNotAllowed, this);
  if (FDataSet) {
    FDataSet->removeDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->addDataSource(this);
  }
  ProcessEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  ProcessEvent(deUpdateState, 0);
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ADataSet) { return ADataSet && ADataSet->IsLinkedTo(this); }

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::ProcessEvent(TDataEvent Event, std::intptr_t Info) {
  if (Event == deUpdateState) {
    TDataSetState state = FDataSet && FEnabled ? FDataSet->State() : dsInactive;
    if (state == FState) return;
    bool wasInactive = FState == dsInactive;
    FState = state;
    distributeEvent(deUpdateState, 0);
    if (ComponentState().Contains(csDestroying)) return;
    OnStateChange(this);
    if (wasInactive) OnDataChange(this, nullptr);
    return;
  }
  if (FState == dsInactive) return;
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
  for (int i = 0; i < int(FDataLinks.size()); ++i) {
    TDataLink* link = FDataLinks[std::size_t(i)];
    link->DataEvent(Event, Info);
    // A link that left while handling the event moved the others down by one.
    if (i < int(FDataLinks.size()) && FDataLinks[std::size_t(i)] != link) --i;
  }
}

void TDataSource::addDataLink(TDataLink* Link) {
  FDataLinks.push_back(Link);
  if (FDataSet) FDataSet->RecalcBufListSize();
}

void TDataSource::removeDataLink(TDataLink* Link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
  if (FDataSet) FDataSet->RecalcBufListSize();
}
