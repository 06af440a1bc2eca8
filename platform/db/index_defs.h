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

  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& Value) { FExpression = Value; }
  // ";"-separated field names.
  const std::string& Fields() const { return FFields; }
  void SetFields(const std::string& Value) { FFields = Value; }
  const std::string& CaseInsFields() const { return FCaseInsFields; }
  void SetCaseInsFields(const std::string& Value) { FCaseInsFields = Value; }
  const std::string& DescFields() const { return FDescFields; }
  void SetDescFields(const std::string& Value) { FDescFields = Value; }
  TIndexOptions Options() const { return FOptions; }
  void SetOptions(TIndexOptions Value) { FOptions = Value; }
  const std::string& Source() const { return FSource; }
  void SetSource(const std::string& Value) { FSource = Value; }
  int GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(int Value) { FGroupingLevel = Value; }
  void Assign(TPersistent* Source) override;

 private:
  std::string FExpression, FFields, FCaseInsFields, FDescFields, FSource;
  TIndexOptions FOptions;
  int FGroupingLevel = 0;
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
};
