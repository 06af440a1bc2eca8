/*
 * Gives collection items a name and finds them by it with a scan from the first item on. When an
 * item belongs to a TDefCollection, SetName asks Find whether another item holds the new name and
 * raises an error instead of storing a duplicate.
 */
#include "platform/db/def_collection.h"

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/db/db_error.h"

VELKO_CLASS_DEFINE(TNamedItem, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TDefCollection, TOwnedCollection, nullptr)

VELKO_PUBLISH(TNamedItem) { P.Property("Name", &TI_AnsiString, &TNamedItem::Name, &TNamedItem::SetName); }

void TNamedItem::SetName(const std::string& Value) {
  if (Value == name_) return;
  if (auto* defs = dynamic_cast<TDefCollection*>(Collection())) {
    TNamedItem* other = defs->Find(Value);
    // Find can return this very item when SameName matches the old and new spellings, which is no
    // duplicate. The throw comes before the assignment, so a refused name leaves the item
    // unchanged.
    if (other && other != this) DatabaseErrorFmt(SDuplicateName, {Value, defs->ClassName()});
  }
  name_ = Value;
  Changed(false);
}

// AClass must derive from TNamedItem, because the lookups cast the items without a check.
TDefCollection::TDefCollection(TDataSet* ADataset, TPersistent* AOwner, TClass AClass)
    : TOwnedCollection(AOwner, AClass), dataset_(ADataset) {}

TNamedItem* TDefCollection::Find(std::string_view AName) const {
  int index = IndexOf(AName);
  return index < 0 ? nullptr : static_cast<TNamedItem*>(Items(index));
}

int TDefCollection::IndexOf(std::string_view AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(static_cast<TNamedItem*>(Items(i))->Name(), AName)) return i;
  return -1;
}

void TDefCollection::GetItemNames(TStrings* List) const {
  List->Clear();
  for (int i = 0; i < Count(); ++i) List->Add(static_cast<TNamedItem*>(Items(i))->Name());
}

void TDefCollection::Update(TCollectionItem*) { updated_ = false; }
