// The marked records of a data grid: bookmarks of its dataset, found by
// halves in a sorted list for datasets whose bookmarks follow record order,
// else from the front.
#include <algorithm>
#include <string_view>

#include "controls/xdbgrids.h"
#include "platform/db/dataset.h"

VELKO_CLASS_DEFINE(TxBookmarkList, TObject, nullptr)

namespace {
// The dataset classes whose bookmarks order as their records do.
bool bookmarksFollowRecordOrder(TDataSet* DataSet) {
  static constexpr std::string_view sortedClasses[] = {"TSQLQuery", "TBufDataset", "TCustomSQLQuery",
                                                       "TCustomBufDataset"};
  const std::string name = DataSet->ClassName();
  return std::find(std::begin(sortedClasses), std::end(sortedClasses), name) != std::end(sortedClasses);
}
}  // namespace

TxBookmarkList::~TxBookmarkList() = default;

TDataSet* TxBookmarkList::checkActive() {
  TxComponentDataLink* link = grid_->DataLink();
  if (!link->Active()) throw EInvalidGridOperation("Dataset Inactive");
  TDataSet* dataSet = link->DataSet();
  if (dataSet != dataSet_) {
    dataSet_ = dataSet;
    keptSorted_ = bookmarksFollowRecordOrder(dataSet);
  }
  return dataSet;
}

// The dataset compares its own bookmarks; its default compares them byte by
// byte over the bookmark size with a missing one first.
int TxBookmarkList::compare(const TBookmark& A, const TBookmark& B) {
  if (&A == &B) return 0;
  return dataSet_->CompareBookmarks(A, B);
}

int TxBookmarkList::find(const TBookmark& Item, bool& Found) {
  Found = false;
  if (!keptSorted_) {
    for (int i = 0; i < Count(); ++i)
      if (compare(list_[std::size_t(i)], Item) == 0) {
        Found = true;
        return i;
      }
    return 0;
  }
  int low = 0, high = Count() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = compare(list_[std::size_t(middle)], Item);
    if (order == 0) {
      Found = true;
      return middle;
    }
    if (order < 0) low = middle + 1;
    else high = middle - 1;
  }
  return low;
}

bool TxBookmarkList::CurrentRowSelected() {
  TDataSet* dataSet = checkActive();
  TBookmark current = dataSet->GetBookmark();
  bool found = false;
  find(current, found);
  return found;
}

void TxBookmarkList::SetCurrentRowSelected(bool Value) {
  TDataSet* dataSet = checkActive();
  TBookmark current = dataSet->GetBookmark();
  bool found = false;
  int index = find(current, found);
  if (found == Value) return;
  if (found) list_.erase(list_.begin() + index);
  else list_.insert(list_.begin() + index, std::move(current));
  grid_->Invalidate();
}

bool TxBookmarkList::ActiveBufferMarked() {
  if (list_.empty() || !grid_->DataLink()->Active()) return false;
  return CurrentRowSelected();
}

void TxBookmarkList::Clear() {
  list_.clear();
  grid_->Invalidate();
}
