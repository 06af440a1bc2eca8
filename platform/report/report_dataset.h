// Report data sets: what a data band repeats over. TfrDBDataSet walks a
// dataset of the data layer; TfrUserDataset counts rows or asks its events.
// They are components, found by the report through their Name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/rtl/variant.h"

class TDataSet;
class TField;

enum TfrDataSetPosition { psLocal, psGlobal };
enum TfrRangeEnd { reLast, reCurrent, reCount };

class TfrDataset : public TComponent {
  VELKO_CLASS_DECLARE(TfrDataset)
 public:
  explicit TfrDataset(TComponent* AOwner = nullptr);
  ~TfrDataset() override;
  TfrRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;
  std::function<void(TObject*)> OnFirst, OnNext;
  std::function<void(TObject*, bool& Eof)> OnCheckEOF;

  virtual void Init() {}
  virtual void First();
  virtual void Next();
  virtual bool Eof();
  int RecNo() const { return recNo_; }
  // The field of that name, or nullptr (user data sets have none).
  virtual TField* FindField(const std::string&) { return nullptr; }

 protected:
  int recNo_ = 0;
};

class TfrUserDataset : public TfrDataset {
  VELKO_CLASS_DECLARE(TfrUserDataset)
 public:
  using TfrDataset::TfrDataset;
};

class TfrDBDataSet : public TfrDataset {
  VELKO_CLASS_DECLARE(TfrDBDataSet)
 public:
  using TfrDataset::TfrDataset;
  // Dropped when that dataset is freed.
  TDataSet* DataSet = nullptr;
  TDataSet* GetDataSet() const { return DataSet; }
  void SetDataSet(TDataSet* Value);
  // Opens the dataset when it is closed (and closes it again in Exit).
  bool OpenDataSource = true;
  void Init() override;
  void First() override;
  void Next() override;
  bool Eof() override;
  TField* FindField(const std::string& Name) override;
  void Exit();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TDataSet* checkedDataSet();
  bool openedHere_ = false;
};

// The live report data set of that name (case-insensitive), or nullptr.
TfrDataset* frFindDataSet(const std::string& Name);

// The fields a memo can name: "DataSet.Field" for every field of every live
// named data set over a dataset, in the order the data sets were made.
std::vector<std::string> frDataFieldNames();
