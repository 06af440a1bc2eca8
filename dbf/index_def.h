// One index of a table as the dataset describes it: the index file (or tag)
// name, the key expression and the options. Definitions read from an open
// index file are marked as such.
#pragma once

#include <string>

#include "platform/classes/collection.h"
#include "platform/db/db_types.h"

class TDbfIndexDef : public TCollectionItem {
  VELKO_CLASS_DECLARE(TDbfIndexDef)
 public:
  explicit TDbfIndexDef(TCollection* ACollection) : TCollectionItem(ACollection) {}

  // The three published values from another TDbfIndexDef.
  void Assign(TPersistent* Source) override;

  const std::string& IndexFile() const { return indexFile_; }
  void SetIndexFile(const std::string& Value);  // stored upper-cased
  const std::string& SortField() const { return sortField_; }
  void SetSortField(const std::string& Value);  // stored upper-cased
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions Value) { options_ = Value; }

  bool MadeFromFile = false;

 private:
  std::string indexFile_;
  std::string sortField_;
  TIndexOptions options_;
};
