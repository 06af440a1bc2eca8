// Data links: how a data control (or a detail dataset) follows a dataset through
// a data source. A link looks at a window of BufferCount records of the dataset's
// buffers; ActiveRecord is the current record's place in that window, and the
// notifications say what changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/db/db_types.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink : public TPersistent {
  VELKO_CLASS_DECLARE(TDataLink)
 public:
  TDataLink() = default;
  ~TDataLink() override;

  bool Active() const { return active_; }
  // The current record's index in the window; setting it makes another buffered
  // record current for a moment (controls paint their rows that way).
  int ActiveRecord() const;
  void SetActiveRecord(int Value);
  bool Bof() const;
  bool Eof() const;
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int Value);
  TDataSet* DataSet() const;
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* Value);
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // The number of records in the window.
  int RecordCount() const;
  // Puts the dataset into edit state (through the source's AutoEdit); answers
  // whether the link is editing.
  bool Edit();
  // Asks the control to write its pending value (UpdateData).
  void UpdateRecord();
  int MoveBy(int Distance);
  bool VisualControl = false;
  bool DataSourceFixed = false;

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataEvent(TDataEvent Event, std::intptr_t Info);
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // Distance: how many records the window moved (negative: backwards).
  virtual void DataSetScrolled(int) { DataSetChanged(); }
  virtual void EditingChanged() {}
  // The control showing Field takes the focus and sets Field to nullptr.
  virtual void FocusControl(TField*&) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField*) {}
  virtual void UpdateData() {}

 private:
  void checkActiveAndEditing();
  // Keeps the current record inside the window after the dataset's buffers moved
  // by Distance; answers how far the window moved.
  int updateRange(int Distance);

  TDataSource* dataSource_ = nullptr;
  int bufferCount_ = 1;
  int firstRecord_ = 0;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updatingRecord_ = false;
};

// A link whose far end is a dataset (a detail following its master).
class TDetailDataLink : public TDataLink {
  VELKO_CLASS_DECLARE(TDetailDataLink)
 public:
  virtual TDataSet* DetailDataSet() { return nullptr; }
};

// The link of a detail dataset to its master: it tells the detail when the master
// fields' values change (OnMasterChange) or the master goes away (OnMasterDisable).
class TMasterDataLink : public TDetailDataLink {
  VELKO_CLASS_DECLARE(TMasterDataLink)
 public:
  explicit TMasterDataLink(TDataSet* ADataSet) : detailDataSet_(ADataSet) {}
  TDataSet* DetailDataSet() override { return detailDataSet_; }
  const std::string& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const std::string& Value);
  // The master's fields named by FieldNames (while active).
  const std::vector<TField*>& Fields() const { return fields_; }
  TNotifyEvent OnMasterChange, OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* Field) override;

 private:
  TDataSet* detailDataSet_;
  std::string fieldNames_;
  std::vector<TField*> fields_;
};
