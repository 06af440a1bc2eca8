// TCollection and TCollectionItem: an owned, ordered list of items of one item
// class, each with a stable ID; the object-text format writes them as
// "< item ... end >".
#pragma once

#include <string>
#include <vector>

#include "platform/classes/persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
  VELKO_CLASS_DECLARE(TCollectionItem)
 public:
  // The item constructor every item class has (reached by class through the type
  // information's CreateItem); appends the item to ACollection when given.
  explicit TCollectionItem(TCollection* ACollection);
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;
  ~TCollectionItem() override;

  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* Value);
  int ID() const { return id_; }
  int Index() const;  // -1 outside a collection
  virtual void SetIndex(int Value);
  std::string DisplayName() { return GetDisplayName(); }
  virtual void SetDisplayName(const std::string& Value);
  std::string GetNamePath() override;

 protected:
  virtual std::string GetDisplayName();
  // Tells the collection this item (or, with AllItems, every item) changed.
  void Changed(bool AllItems);
  TPersistent* GetOwner() override;

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  VELKO_CLASS_DECLARE(TCollection)
 public:
  // AItemClass must descend from TCollectionItem and be registered with its item
  // constructor.
  explicit TCollection(TClass AItemClass);
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  ~TCollection() override;

  TClass ItemClass() const { return itemClass_; }
  int Count() const { return int(items_.size()); }
  TCollectionItem* Items(int Index) const;           // raises EListError out of range
  void SetItems(int Index, TCollectionItem* Value);  // Assign into the item
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void Exchange(int Index1, int Index2);
  TCollectionItem* FindItemID(int ID) const;
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  void Assign(TPersistent* Source) override;
  std::string GetNamePath() override;
  // The owner (GetOwner), for the inspector and scripts.
  TPersistent* Owner() { return GetOwner(); }

 protected:
  // Called after a change to Item, or to the whole collection when Item is nullptr
  // (only outside BeginUpdate/EndUpdate).
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  void Changed();
  // The name this collection is published under in its owner (for name paths).
  std::string GetPropName();

 private:
  friend class TCollectionItem;
  void insertItem(TCollectionItem* Item);
  void removeItem(TCollectionItem* Item);
  TClass itemClass_;
  std::vector<TCollectionItem*> items_;
  int nextID_ = 0;
  int updateCount_ = 0;
};

// A collection that knows its owner (for name paths and the object inspector).
class TOwnedCollection : public TCollection {
  VELKO_CLASS_DECLARE(TOwnedCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass AItemClass) : TCollection(AItemClass), owner_(AOwner) {}

 protected:
  TPersistent* GetOwner() override { return owner_; }

 private:
  TPersistent* owner_;
};
