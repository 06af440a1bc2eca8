// The shared base of field and index definitions: named collection items in a
// collection that belongs to a dataset and finds them by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/collection.h"

class TDataSet;
class TStrings;

// An item with a name, unique within its collection.
class TNamedItem : public TCollectionItem {
  VELKO_CLASS_DECLARE(TNamedItem)
 public:
  explicit TNamedItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const std::string& Name() const { return name_; }
  // Raises "Duplicate name '%s' in %s" when another item has that name.
  void SetName(const std::string& Value);
  void SetDisplayName(const std::string& Value) override { SetName(Value); }

 protected:
  std::string GetDisplayName() override { return name_; }

 private:
  std::string name_;
};

class TDefCollection : public TOwnedCollection {
  VELKO_CLASS_DECLARE(TDefCollection)
 public:
  TDefCollection(TDataSet* ADataset, TPersistent* AOwner, TClass AClass);
  TDataSet* Dataset() const { return dataset_; }
  // Case-insensitive; nullptr / -1 when absent.
  TNamedItem* Find(std::string_view AName) const;
  int IndexOf(std::string_view AName) const;
  void GetItemNames(TStrings* List) const;
  // Whether the definitions were read since the dataset last changed them.
  bool Updated() const { return updated_; }
  void SetUpdated(bool Value) { updated_ = Value; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TDataSet* dataset_;
  bool updated_ = false;
};
