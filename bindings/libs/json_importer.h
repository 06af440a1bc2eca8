// The importer of JSON: the parser, the value tree with its number kinds,
// containers and enumerator, the member record TJSONEnum and the creating and
// parsing routines. Every float the library makes is a TJSONFloatNum, whose
// text is the plain decimal form ("2.0"), from program start on.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "bindings/classlib/class_table.h"

class TJSONImport : public TTableImporter {
  VELKO_CLASS_DECLARE(TJSONImport)
 public:
  TJSONImport();
  void ImportTypeProps(TVpType* AType) override;
  void AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc& AddRecordType) override;

 private:
  void importEnumeratorMembers(TVpType* AType);
  void importEnumMembers(TVpType* AType);
  // A TJSONEnum record holds its key as a number in this table, so a record a
  // script keeps has its own key text whatever later records say.
  int keyNumber(const std::string& Key);
  const std::string& keyText(int Number) const;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, int> keyNumbers_;
};
