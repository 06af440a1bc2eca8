// The index definitions of a TxDbf: those the application sets (opened at
// every open) and those read from the production index at open (removed at
// close).
#pragma once

#include <string>

#include "dbf/index_def.h"
#include "platform/classes/collection.h"

class TxDbf;

class TDbfIndexDefs : public TOwnedCollection {
  VELKO_CLASS_DECLARE(TDbfIndexDefs)
 public:
  explicit TDbfIndexDefs(TxDbf* AOwner);

  TDbfIndexDef* Add() { return static_cast<TDbfIndexDef*>(TCollection::Add()); }
  TDbfIndexDef* Items(int Index) const { return static_cast<TDbfIndexDef*>(TCollection::Items(Index)); }
  // The first definition whose IndexFile is Name exactly, or none.
  TDbfIndexDef* GetIndexByName(const std::string& Name) const;
  // The first definition whose key expression is Name (both trimmed, in any
  // case), or none; none for an empty name.
  TDbfIndexDef* GetIndexByField(const std::string& Name) const;
  // The owner reads its field and index definitions again.
  void Update();

 protected:
  // The collection's change notice stays reachable beside Update().
  using TOwnedCollection::Update;

 private:
  TxDbf* dbf_;
};
