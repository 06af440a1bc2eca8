/*
 * Publishes the properties of an index definition and carries out its setters and Assign. Names
 * and expressions are upper-cased on the way in, so later exact comparisons have to use upper-case
 * text.
 */
#include "dbf/index_def.h"

#include "platform/classes/publish.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TDbfIndexDef, TCollectionItem, nullptr)

VELKO_PUBLISH(TDbfIndexDef) {
  P.Property("IndexFile", &TI_AnsiString, &TDbfIndexDef::IndexFile, &TDbfIndexDef::SetIndexFile);
  P.Property("SortField", &TI_AnsiString, &TDbfIndexDef::SortField, &TDbfIndexDef::SetSortField);
  P.Property("Options", &TI_TIndexOptions, &TDbfIndexDef::Options, &TDbfIndexDef::SetOptions).Default = 0;
}

void TDbfIndexDef::SetIndexFile(const std::string& Value) { indexFile_ = UTF8UpperCase(Value); }
void TDbfIndexDef::SetSortField(const std::string& Value) { sortField_ = UTF8UpperCase(Value); }

void TDbfIndexDef::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TDbfIndexDef*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The source's values are upper-cased already and are copied as they are. MadeFromFile is left
  // alone, so the target keeps its own mark.
  indexFile_ = source->indexFile_;
  sortField_ = source->sortField_;
  options_ = source->options_;
}
