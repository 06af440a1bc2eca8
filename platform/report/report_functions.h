// Function libraries of the report expression language: a library lists its
// function names and evaluates a call by the name's position in its list. The
// engine keeps one instance of every registered library class and asks them in
// registration order; the standard library is always first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

class TfrFunctionLibrary {
 public:
  virtual ~TfrFunctionLibrary() = default;
  // Upper-case function names; the position is the number DoFunction receives.
  std::vector<std::string> List;
  // Evaluates function FNo with its argument texts (empty when omitted).
  virtual void DoFunction(int FNo, const std::string& p1, const std::string& p2, const std::string& p3,
                          Variant& val) = 0;
  // Adds this library's entries to the function descriptions.
  virtual void UpdateDescriptions() {}
  // Position of Name in List, or -1.
  int IndexOf(const std::string& Name) const;
};

// One entry of the function list the designer shows: "CALL(<Arg>)/Hint".
struct TfrFunctionDescription {
  std::string Name;
  std::string Category;
  std::string Description;
};

// Category names of the function list.
extern const char* const frCategoryString;
extern const char* const frCategoryMath;
extern const char* const frCategoryDate;
extern const char* const frCategoryOther;
extern const char* const frCategoryAggregate;

void frAddFunctionDesc(TfrFunctionLibrary* Lib, const std::string& Name, const std::string& Category,
                       const std::string& Description);
// Every description, libraries in registration order (their UpdateDescriptions run once).
const std::vector<TfrFunctionDescription>& frFunctionDescriptions();

using TfrFunctionLibraryFactory = std::function<std::unique_ptr<TfrFunctionLibrary>()>;
// Creates one instance of the library and keeps it for the rest of the process.
void frRegisterFunctionLibrary(const TfrFunctionLibraryFactory& Factory);
// Finds the library that lists Name; nullptr when none does.
TfrFunctionLibrary* frFindFunction(const std::string& Name, int& FNo);
