// TLookupList: the cached key/value pairs of a lookup field (LookupCache on).
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

class TStrings;

class TLookupList : public TObject {
  VELKO_CLASS_DECLARE(TLookupList)
 public:
  void Add(const Variant& AKey, const Variant& AValue);
  void Clear() { entries_.clear(); }
  int Count() const { return int(entries_.size()); }
  // The first key whose value equals AValue; Null when none.
  Variant FirstKeyByValue(const Variant& AValue) const;
  // The value of the first entry with that key; Null when none.
  Variant ValueOfKey(const Variant& AKey) const;
  // The values as text, in order.
  void ValuesToStrings(TStrings* AStrings) const;

 private:
  std::vector<std::pair<Variant, Variant>> entries_;
};
