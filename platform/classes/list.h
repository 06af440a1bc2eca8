// TList: the platform's list of untyped pointers. Scripts see the items as
// integers; natively they are plain addresses the list never owns.
#pragma once

#include <vector>

#include "platform/rtl/object.h"

class TList : public TObject {
  VELKO_CLASS_DECLARE(TList)
 public:
  int Count() const { return int(items_.size()); }
  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  int Remove(void* item);  // index it had, -1 when absent
  int IndexOf(void* item) const;
  void Clear() { items_.clear(); }
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  void* Get(int index) const;
  void Put(int index, void* item);

 private:
  void checkIndex(int index, int limit) const;
  std::vector<void*> items_;
};
