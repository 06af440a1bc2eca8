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

  const std::string& IndexFile() const { return FIndexFile; }
  void SetIndexFile(const std::string& Value);  // stored upper-cased
  const std::string& SortField() const { return FSortField; }
  void SetSortField(const std::string& Value);  // stored upper-cased
  TIndexOptions Options() const { return FOptions; }
  void SetOptions(TIndexOptions Value) { FOptions = Value; }

  bool MadeFromFile = false;

 private:
  std::string FIndexFile;
  std::string FSortField;
  TIndexOptions FOptions;
};
