/*
 * Keeps key and value pairs in the order they were added and searches them from the front in
 * either direction, so a repeated key or value yields its earliest pair.
 */
#include "platform/db/lookup_list.h"

#include "platform/classes/string_list.h"
#include "platform/db/locate_match.h"

VELKO_CLASS_DEFINE(TLookupList, TObject, nullptr)

void TLookupList::Add(const Variant& AKey, const Variant& AValue) { entries_.emplace_back(AKey, AValue); }

Variant TLookupList::FirstKeyByValue(const Variant& AValue) const {
  for (const auto& [key, value] : entries_)
    if (SameKeyValue(value, AValue)) return key;
  return Variant::null();
}

Variant TLookupList::ValueOfKey(const Variant& AKey) const {
  // A null or empty key finds nothing, even if a pair was stored under one.
  if (AKey.isNull() || AKey.isEmpty()) return Variant::null();
  for (const auto& [key, value] : entries_)
    if (SameKeyValue(key, AKey)) return value;
  return Variant::null();
}

void TLookupList::ValuesToStrings(TStrings* AStrings) const {
  AStrings->Clear();
  for (const auto& entry : entries_) AStrings->Add(VarToStr(entry.second));
}
