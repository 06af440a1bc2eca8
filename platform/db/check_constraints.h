// Record-level check constraints a dataset may carry for its provider.
#pragma once

#include <string>

#include "platform/classes/collection.h"

class TCheckConstraint : public TCollectionItem {
  VELKO_CLASS_DECLARE(TCheckConstraint)
 public:
  explicit TCheckConstraint(TCollection* ACollection) : TCollectionItem(ACollection) {}
  std::string CustomConstraint;
  std::string ErrorMessage;
  bool FromDictionary = true;
  std::string ImportedConstraint;
  void Assign(TPersistent* Source) override;
};

class TCheckConstraints : public TCollection {
  VELKO_CLASS_DECLARE(TCheckConstraints)
 public:
  // The item class given here is what makes the downcast in Items valid. The owner is stored as a
  // plain pointer and is not deleted by the collection.
  explicit TCheckConstraints(TPersistent* AOwner) : TCollection(TCheckConstraint::StaticClass()), owner_(AOwner) {}
  TCheckConstraint* Items(int Index) const { return static_cast<TCheckConstraint*>(TCollection::Items(Index)); }

 protected:
  // Reports the object passed to the constructor, which may be null if the caller passed null.
  TPersistent* GetOwner() override { return owner_; }

 private:
  TPersistent* owner_;
};
