// TDataSource: the component that connects a dataset to its data links (the data
// controls, detail datasets) and passes the dataset's notifications on to them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/db/db_types.h"

class TDataSet;
class TDataLink;

extern const TTypeInfo TI_TDataChangeEvent;
using TDataChangeEvent = TEvent<&TI_TDataChangeEvent, void(TObject* Sender, TObject* Field)>;

class TDataSource : public TComponent {
  VELKO_CLASS_DECLARE(TDataSource)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  // Refuses a dataset whose master sources lead back to this source.
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool Value) { autoEdit_ = Value; }
  // The dataset's state as the links see it (dsInactive when disabled).
  TDataSetState State() const { return state_; }
  // Puts the dataset into edit state when AutoEdit allows it.
  void Edit();
  bool IsLinkedTo(TDataSet* ADataSet);

  TNotifyEvent OnStateChange, OnUpdateData;
  TDataChangeEvent OnDataChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void processEvent(TDataEvent Event, std::intptr_t Info);
  void distributeEvent(TDataEvent Event, std::intptr_t Info);
  void addDataLink(TDataLink* Link);
  void removeDataLink(TDataLink* Link);

  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  bool autoEdit_ = true;
  TDataSetState state_ = dsInactive;
  std::vector<TDataLink*> dataLinks_;
};
