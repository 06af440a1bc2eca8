/*
 * Looks up index definitions by file name or by key expression, going through the collection in
 * order so that the first match wins, and hands a request for an update to the owning dataset.
 */
#include "dbf/index_defs.h"

#include <cctype>

#include "dbf/xdbf.h"

VELKO_CLASS_DEFINE(TDbfIndexDefs, TOwnedCollection, nullptr)

namespace {

std::string TrimmedUpper(const std::string& Text) {
  std::size_t first = Text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::size_t last = Text.find_last_not_of(" \t");
  std::string s = Text.substr(first, last - first + 1);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TDbfIndexDefs::TDbfIndexDefs(TxDbf* AOwner) : TOwnedCollection(AOwner, TDbfIndexDef::StaticClass()), dbf_(AOwner) {}

TDbfIndexDef* TDbfIndexDefs::GetIndexByName(const std::string& Name) const {
  // Definitions store the name upper-cased and the comparison is exact, so a Name with lower-case
  // letters finds nothing.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IndexFile() == Name) return Items(i);
  return nullptr;
}

TDbfIndexDef* TDbfIndexDefs::GetIndexByField(const std::string& Name) const {
  std::string wanted = TrimmedUpper(Name);
  // Without this an empty name would match the first definition whose expression is still empty.
  if (wanted.empty()) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (TrimmedUpper(Items(i)->SortField()) == wanted) return Items(i);
  return nullptr;
}

void TDbfIndexDefs::Update() {
  if (dbf_) dbf_->UpdateIndexDefs();
}
