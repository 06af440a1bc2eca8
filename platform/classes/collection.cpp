#include "platform/classes/collection.h"

#include <algorithm>

#include "platform/classes/list_position.h"
#include "platform/classes/publish.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TCollectionItem, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TCollection, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TOwnedCollection, TCollection, nullptr)
VELKO_PUBLISH(TCollectionItem) {}
VELKO_PUBLISH(TCollection) {}
VELKO_PUBLISH(TOwnedCollection) {}

namespace {
[[noreturn]] void indexError(int index) {
  throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}
}  // namespace

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (Value == collection_) return;
  if (collection_) collection_->removeItem(this);
  if (Value) Value->insertItem(this);
}

int TCollectionItem::Index() const {
  return collection_ ? PositionOf(collection_->items_, static_cast<const TCollectionItem*>(this)) : -1;
}

void TCollectionItem::SetIndex(int Value) {
  int current = Index();
  if (current < 0 || current == Value) return;
  MoveEntry(collection_->items_, current, Value);
  Changed(true);
}

std::string TCollectionItem::GetDisplayName() { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

std::string TCollectionItem::GetNamePath() {
  if (!collection_) return ClassName();
  return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (collection_ && collection_->updateCount_ == 0) collection_->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() { return collection_; }

TCollection::TCollection(TClass AItemClass) : itemClass_(AItemClass) {}

TCollection::~TCollection() {
  updateCount_ = 1;  // no Update calls while the items go
  Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) indexError(Index);
  return items_[Index];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::Add() {
  auto create = PublishedOf(itemClass_).CreateItem;
  if (!create) throw EInvalidOperation(std::string("Cannot create items of class ") + itemClass_->name);
  return create(this);
}

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;  // the collection owns its items; an item leaves it as it goes
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();  // each item leaves the collection as it goes
  EndUpdate();
}

void TCollection::Exchange(int Index1, int Index2) {
  Items(Index1);
  Items(Index2);  // both in range
  std::swap(items_[Index1], items_[Index2]);
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCollection*>(Source);
  if (!other) return TPersistent::Assign(Source);
  if (other == this) return;
  BeginUpdate();
  Clear();
  for (TCollectionItem* item : other->items_) Add()->Assign(item);
  EndUpdate();
}

std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (owner) {
    std::string ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) return ownerPath + "." + GetPropName();
  }
  return ClassName();
}

std::string TCollection::GetPropName() {
  TPersistent* owner = GetOwner();
  if (!owner) return "";
  for (PPropInfo p : GetPropList(owner->ClassType()))
    if (p->PropType->Kind == tkClass && GetObjectProp(owner, p) == this) return p->Name;
  return "";
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void TCollection::insertItem(TCollectionItem* Item) {
  items_.push_back(Item);
  Item->collection_ = this;
  Item->id_ = nextID_++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::removeItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(items_.begin(), items_.end(), Item);
  if (it != items_.end()) items_.erase(it);
  Item->collection_ = nullptr;
  Changed();
}
