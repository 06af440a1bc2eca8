// Index definitions: the named orders a dataset implementation offers (fields or
// an expression, with TIndexOptions).
#pragma once

#include <string>
#include <string_view>

#include "platform/db/db_types.h"
#include "platform/db/def_collection.h"

class TIndexDefs;

class TIndexDef : public TNamedItem {
  VELKO_CLASS_DECLARE(TIndexDef)
 public:
  explicit TIndexDef(TCollection* ACollection) : TNamedItem(ACollection) {}
  TIndexDef(TIndexDefs* Owner, const std::string& AName, const std::string& TheFields, TIndexOptions TheOptions);

  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& Value) { expression_ = Value; }
  // ";"-separated field names.
  const std::string& Fields() const { return fields_; }
  void SetFields(const std::string& Value) { fields_ = Value; }
  const std::string& CaseInsFields() const { return caseInsFields_; }
  void SetCaseInsFields(const std::string& Value) { caseInsFields_ = Value; }
  const std::string& DescFields() const { return descFields_; }
  void SetDescFields(const std::string& Value) { descFields_ = Value; }
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions Value) { options_ = Value; }
  const std::string& Source() const { return source_; }
  void SetSource(const std::string& Value) { source_ = Value; }
  int GroupingLevel() const { return groupingLevel_; }
  void SetGroupingLevel(int Value) { groupingLevel_ = Value; }
  void Assign(TPersistent* Source) override;

 private:
  std::string expression_, fields_, caseInsFields_, descFields_, source_;
  TIndexOptions options_;
  int groupingLevel_ = 0;
};

class TIndexDefs : public TDefCollection {
  VELKO_CLASS_DECLARE(TIndexDefs)
 public:
  explicit TIndexDefs(TDataSet* ADataSet);
  TIndexDef* Add(const std::string& Name, const std::string& Fields, TIndexOptions Options);
  TIndexDef* AddIndexDef();
  TIndexDef* Items(int Index) const { return static_cast<TIndexDef*>(TCollection::Items(Index)); }
  // Raises "Index '%s' not found" (with the dataset's name) when absent.
  TIndexDef* Find(std::string_view IndexName) const;
  // The first index over exactly these fields (letter case aside); with
  // CaseInsensitive only a case-insensitive one. nullptr when none.
  TIndexDef* GetIndexForFields(std::string_view Fields, bool CaseInsensitive) const;
  // As GetIndexForFields, raising "Index '%s' not found" when none.
  TIndexDef* FindIndexForFields(std::string_view Fields) const;
  // Asks the dataset to read its index definitions again.
  void Update();

 protected:
  // The collection's change notice stays reachable beside Update().
  using TDefCollection::Update;
};
