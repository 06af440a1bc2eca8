/*
 * Feeds report bands with rows: a caller starts with First, then alternates Eof and Next, while
 * recNo_ counts the rows passed. The database kind first needs Init, which may open its dataset,
 * and Exit afterwards, which closes only what Init opened. Each data set also enters itself in a
 * locked list on construction and leaves it on destruction; lookup by name and the list of field
 * names both read that list.
 */
#include "platform/report/report_dataset.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/report/report_expression.h"

VELKO_CLASS_DEFINE(TfrDataset, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrUserDataset, TfrDataset, nullptr)
VELKO_CLASS_DEFINE(TfrDBDataSet, TfrDataset, nullptr)

namespace {
// Kept in the order in which TfrRangeEnd declares its values.
constexpr const char* kRangeEndNames[] = {"reLast", "reCurrent", "reCount"};
constinit const TTypeInfo TI_TfrRangeEnd = EnumTypeInfo("TfrRangeEnd", kRangeEndNames);
}  // namespace

using namespace Published;

VELKO_PUBLISH(TfrDataset) {
  P.List({
      Field("RangeEnd", &TI_TfrRangeEnd, &TfrDataset::RangeEnd),
      Field("RangeEndCount", &TI_LongInt, &TfrDataset::RangeEndCount),
  });
}
VELKO_PUBLISH(TfrUserDataset) {}
VELKO_PUBLISH(TfrDBDataSet) {
  // DataSet is published through its setter, so a value set this way also registers for the free
  // notification; a plain field would skip that.
  P.List({
      Property("DataSet", ClassTypeInfo(TDataSet::StaticClass()), &TfrDBDataSet::GetDataSet,
               &TfrDBDataSet::SetDataSet),
      Field("OpenDataSource", &TI_Boolean, &TfrDBDataSet::OpenDataSource),
  });
}

// Leaves the old dataset's notification list before joining the new one's. Null is allowed and
// just detaches.
void TfrDBDataSet::SetDataSet(TDataSet* Value) {
  if (DataSet) DataSet->RemoveFreeNotification(this);
  DataSet = Value;
  if (DataSet) DataSet->FreeNotification(this);
}

// Clears the pointer when the dataset goes away first, so later calls reach the check in
// checkedDataSet instead of a freed object.
void TfrDBDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TfrDataset::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == DataSet) DataSet = nullptr;
}

namespace {
std::mutex liveLock;
// A static inside a function is built on first use, so data sets constructed during program
// start-up find the list ready. Take liveLock before calling; it is not recursive, so code under
// it must not create or destroy a data set.
std::vector<TfrDataset*>& liveDataSets() {
  static std::vector<TfrDataset*> all;
  return all;
}
}  // namespace

TfrDataset::TfrDataset(TComponent* AOwner) : TComponent(AOwner) {
  std::lock_guard<std::mutex> guard(liveLock);
  liveDataSets().push_back(this);
}

TfrDataset::~TfrDataset() {
  std::lock_guard<std::mutex> guard(liveLock);
  auto& all = liveDataSets();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TfrDataset::First() {
  recNo_ = 0;
  if (OnFirst) OnFirst(this);
}

void TfrDataset::Next() {
  ++recNo_;
  if (OnNext) OnNext(this);
}

// With reCount and RangeEndCount 3, rows 0, 1 and 2 are served and the end comes at recNo_ 3.
// Otherwise only OnCheckEOF can end the walk.
bool TfrDataset::Eof() {
  if (RangeEnd == reCount) return recNo_ >= RangeEndCount;
  bool eof = false;
  if (OnCheckEOF) OnCheckEOF(this, eof);
  return eof;
}

TDataSet* TfrDBDataSet::checkedDataSet() {
  if (!DataSet) throw EReportError("Report data set \"" + Name() + "\" has no DataSet");
  return DataSet;
}

void TfrDBDataSet::Init() {
  TDataSet* d = checkedDataSet();
  openedHere_ = false;
  if (!d->Active() && OpenDataSource) {
    d->Open();
    openedHere_ = true;
  }
}

// The dataset moves before the base call, so OnFirst runs with the first row already current. Next
// keeps the same order.
void TfrDBDataSet::First() {
  checkedDataSet()->First();
  TfrDataset::First();
}

void TfrDBDataSet::Next() {
  checkedDataSet()->Next();
  TfrDataset::Next();
}

// Whichever comes first ends the walk: a count of 10 over 4 rows stops after 4. OnCheckEOF is not
// asked here.
bool TfrDBDataSet::Eof() {
  if (RangeEnd == reCount && recNo_ >= RangeEndCount) return true;
  return checkedDataSet()->Eof();
}

TField* TfrDBDataSet::FindField(const std::string& FieldName) { return checkedDataSet()->FindField(FieldName); }

// A dataset that was already active at Init stays open. DataSet is tested because it may have been
// freed since.
void TfrDBDataSet::Exit() {
  if (openedHere_ && DataSet) DataSet->Close();
  openedHere_ = false;
}

TfrDataset* frFindDataSet(const std::string& Name) {
  std::lock_guard<std::mutex> guard(liveLock);
  // With duplicate names, the data set made earliest wins.
  for (TfrDataset* d : liveDataSets())
    if (SameName(d->Name(), Name)) return d;
  return nullptr;
}

std::vector<std::string> frDataFieldNames() {
  std::vector<TfrDataset*> sets;
  {
    std::lock_guard<std::mutex> guard(liveLock);
    sets = liveDataSets();
  }
  std::vector<std::string> names;
  for (TfrDataset* d : sets) {
    auto* db = dynamic_cast<TfrDBDataSet*>(d);
    if (!db || !db->DataSet || d->Name().empty()) continue;
    TDataSet* data = db->DataSet;
    // When no field objects exist, the names come from the field definitions instead.
    if (data->Fields()->Count() > 0) {
      for (int i = 0; i < data->Fields()->Count(); ++i)
        names.push_back(d->Name() + "." + data->Fields()->Fields(i)->FieldName());
    } else {
      for (int i = 0; i < data->FieldDefs()->Count(); ++i)
        names.push_back(d->Name() + "." + data->FieldDefs()->Items(i)->Name());
    }
  }
  return names;
}
