/*
 * Keeps a dataset's index definitions as a collection and looks them up by name or by field list.
 * Lookups by fields go through GetIndexForFields, which returns null when nothing fits; the Find
 * methods turn a miss into an error raised for the dataset. The definitions are only descriptions
 * here: refreshing them is passed on to the dataset.
 */
#include "platform/db/index_defs.h"

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"

VELKO_CLASS_DEFINE(TIndexDef, TNamedItem, nullptr)
VELKO_CLASS_DEFINE(TIndexDefs, TDefCollection, nullptr)

VELKO_PUBLISH(TIndexDef) {
  P.Property("Expression", &TI_AnsiString, &TIndexDef::Expression, &TIndexDef::SetExpression);
  P.Property("Fields", &TI_AnsiString, &TIndexDef::Fields, &TIndexDef::SetFields);
  P.Property("CaseInsFields", &TI_AnsiString, &TIndexDef::CaseInsFields, &TIndexDef::SetCaseInsFields);
  P.Property("DescFields", &TI_AnsiString, &TIndexDef::DescFields, &TIndexDef::SetDescFields);
  P.Property("Options", &TI_TIndexOptions, &TIndexDef::Options, &TIndexDef::SetOptions).Default = 0;
  P.Property("Source", &TI_AnsiString, &TIndexDef::Source, &TIndexDef::SetSource);
}
VELKO_PUBLISH(TIndexDefs) {}

namespace {
// Order counts as well as content: "A;B" matches "a;b" but neither "B;A" nor "A".
bool sameFieldList(std::string_view a, std::string_view b) {
  auto left = SplitFieldNames(a);
  auto right = SplitFieldNames(b);
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i)
    if (!SameName(left[i], right[i])) return false;
  return true;
}
}  // namespace

TIndexDef::TIndexDef(TIndexDefs* Owner, const std::string& AName, const std::string& TheFields,
                     TIndexOptions TheOptions)
    : TNamedItem(Owner), fields_(TheFields), options_(TheOptions) {
  SetName(AName);
}

void TIndexDef::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TIndexDef*>(Source);
  // A null Source also fails the cast, so it goes to the base class like an object of another
  // type.
  if (!source) {
    TNamedItem::Assign(Source);
    return;
  }
  SetName(source->Name());
  expression_ = source->expression_;
  fields_ = source->fields_;
  caseInsFields_ = source->caseInsFields_;
  descFields_ = source->descFields_;
  options_ = source->options_;
  source_ = source->source_;
  // The grouping level is copied although it is not among the published properties, so a new
  // member must be added here separately from publishing it.
  groupingLevel_ = source->groupingLevel_;
}

TIndexDefs::TIndexDefs(TDataSet* ADataSet) : TDefCollection(ADataSet, ADataSet, TIndexDef::StaticClass()) {}

TIndexDef* TIndexDefs::Add(const std::string& Name, const std::string& Fields, TIndexOptions Options) {
  return new TIndexDef(this, Name, Fields, Options);
}

// The cast relies on the constructor above naming TIndexDef as the collection's item class.
TIndexDef* TIndexDefs::AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }

TIndexDef* TIndexDefs::Find(std::string_view IndexName) const {
  int index = IndexOf(IndexName);
  if (index < 0) DatabaseErrorFmt(SIndexNotFound, {IndexName}, Dataset());
  return Items(index);
}

TIndexDef* TIndexDefs::GetIndexForFields(std::string_view Fields, bool CaseInsensitive) const {
  for (int i = 0; i < Count(); ++i) {
    TIndexDef* def = Items(i);
    // The option is a filter in one direction: without CaseInsensitive, an index that ignores case
    // is accepted too, and the first match in collection order wins.
    if (CaseInsensitive && !def->Options().Contains(ixCaseInsensitive)) continue;
    if (sameFieldList(def->Fields(), Fields)) return def;
  }
  return nullptr;
}

TIndexDef* TIndexDefs::FindIndexForFields(std::string_view Fields) const {
  TIndexDef* def = GetIndexForFields(Fields, false);
  if (!def) DatabaseErrorFmt(SIndexNotFound, {Fields}, Dataset());
  return def;
}

void TIndexDefs::Update() {
  // Without a dataset there is nothing to ask, and the call does nothing.
  if (Dataset()) Dataset()->UpdateIndexDefs();
}
