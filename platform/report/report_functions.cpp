/*
 * Evaluates the built-in functions of report expressions and keeps the process-wide registry where
 * function libraries are looked up. A caller gives a name to frFindFunction, gets back a library
 * and a number, and passes that number with the argument texts to DoFunction, which runs frParse
 * on the texts it needs. One mutex covers lookup, registration and the collecting of descriptions.
 * Descriptions are collected on request, and a library registered later is picked up by the next
 * request.
 */
#include "platform/report/report_functions.h"

#include <cmath>
#include <mutex>

#include "platform/report/report_expression.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/utf8.h"

const char* const frCategoryString = "String";
const char* const frCategoryMath = "Math";
const char* const frCategoryDate = "Date and time";
const char* const frCategoryOther = "Other";
const char* const frCategoryAggregate = "Aggregate";

// The comparison is exact, so Name must already be in upper case to match. With a duplicate in
// List the first position wins.
int TfrFunctionLibrary::IndexOf(const std::string& Name) const {
  for (std::size_t i = 0; i < List.size(); ++i)
    if (List[i] == Name) return int(i);
  return -1;
}

namespace {

// Text, number and date functions every report has.
class TfrStdFunctionLibrary : public TfrFunctionLibrary {
 public:
  TfrStdFunctionLibrary() {
    // The order fixes the case numbers in DoFunction: COPY stands at position 4 and is case 4.
    // Inserting a name in the middle would shift every function after it.
    List = {"FORMATDATETIME", "FORMATFLOAT", "LOWERCASE", "UPPERCASE", "COPY", "LENGTH",
            "TRIM",           "POS",         "IF",        "STR",       "INT",  "FRAC",
            "ROUND",          "MAXNUM",      "MINNUM"};
  }
  void DoFunction(int FNo, const std::string& p1, const std::string& p2, const std::string& p3,
                  Variant& val) override {
    switch (FNo) {
      case 0: val = FormatDateTime(frParse(p1).toString(), frParse(p2).toDouble()); break;
      case 1: val = FormatFloat(frParse(p1).toString(), frParse(p2).toDouble()); break;
      case 2: val = UTF8LowerCase(frParse(p1).toString()); break;
      case 3: val = UTF8UpperCase(frParse(p1).toString()); break;
      case 4: val = UTF8Copy(frParse(p1).toString(), frParse(p2).toInt64(), frParse(p3).toInt64()); break;
      case 5: val = int(UTF8Length(frParse(p1).toString())); break;
      case 6: val = trim(frParse(p1).toString()); break;
      case 7: val = position(frParse(p1).toString(), frParse(p2).toString()); break;
      // Parses the condition and then just the chosen branch, so the other text is not evaluated
      // and cannot raise an error.
      case 8: val = frParse(p1).toBool() ? frParse(p2) : frParse(p3); break;
      case 9: val = VarToStr(frParse(p1)); break;
      case 10: val = std::trunc(frParse(p1).toDouble()); break;
      case 11: {
        double x = frParse(p1).toDouble();
        val = x - std::trunc(x);
        break;
      }
      // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      case 12: val = (long long)std::llround(frParse(p1).toDouble()); break;
      // The chosen argument is parsed a second time for the result. Any outcome but Less, equality
      // included, gives the first argument.
      case 13: val = VarCompare(frParse(p1), frParse(p2)) == VarCompareResult::Less ? frParse(p2) : frParse(p1); break;
      default: val = VarCompare(frParse(p1), frParse(p2)) == VarCompareResult::Greater ? frParse(p2) : frParse(p1);
    }
  }
  void UpdateDescriptions() override {
    frAddFunctionDesc(this, "FORMATDATETIME", frCategoryDate, "FORMATDATETIME(<Format>, <DateTime>)/Date as text");
    frAddFunctionDesc(this, "FORMATFLOAT", frCategoryMath, "FORMATFLOAT(<Format>, <Number>)/Number as text");
    frAddFunctionDesc(this, "LOWERCASE", frCategoryString, "LOWERCASE(<Text>)/Text in lower case");
    frAddFunctionDesc(this, "UPPERCASE", frCategoryString, "UPPERCASE(<Text>)/Text in upper case");
    frAddFunctionDesc(this, "COPY", frCategoryString, "COPY(<Text>, <Index>, <Count>)/Part of a text");
    frAddFunctionDesc(this, "LENGTH", frCategoryString, "LENGTH(<Text>)/Length of a text");
    frAddFunctionDesc(this, "TRIM", frCategoryString, "TRIM(<Text>)/Text without outer blanks");
    frAddFunctionDesc(this, "POS", frCategoryString, "POS(<Part>, <Text>)/Position of a part in a text");
    frAddFunctionDesc(this, "IF", frCategoryOther, "IF(<Condition>, <Then>, <Else>)/Value by condition");
    frAddFunctionDesc(this, "STR", frCategoryString, "STR(<Value>)/Value as text");
    frAddFunctionDesc(this, "INT", frCategoryMath, "INT(<Number>)/Integer part");
    frAddFunctionDesc(this, "FRAC", frCategoryMath, "FRAC(<Number>)/Fractional part");
    frAddFunctionDesc(this, "ROUND", frCategoryMath, "ROUND(<Number>)/Nearest integer");
    frAddFunctionDesc(this, "MAXNUM", frCategoryMath, "MAXNUM(<Value1>, <Value2>)/The greater value");
    frAddFunctionDesc(this, "MINNUM", frCategoryMath, "MINNUM(<Value1>, <Value2>)/The smaller value");
  }

 private:
  static std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
  }
  static int position(const std::string& part, const std::string& text) {
    std::size_t at = text.find(part);
    // find counts bytes, the result counts characters from 1. For "b" in "éb" the byte offset is
    // 2, the text before it is one character, and the result is 2; 0 means not found.
    return at == std::string::npos ? 0 : int(UTF8Length(text.substr(0, at))) + 1;
  }
};

struct LibraryRegistry {
  std::mutex lock;
  // Held by pointer so that a library keeps its address when the vector grows; frFindFunction
  // hands that address out.
  std::vector<std::unique_ptr<TfrFunctionLibrary>> libraries;
  std::vector<TfrFunctionDescription> descriptions;
  std::size_t described = 0;  // libraries whose descriptions are in the list

  LibraryRegistry() { libraries.push_back(std::make_unique<TfrStdFunctionLibrary>()); }
};

LibraryRegistry& registry() {
  static LibraryRegistry r;
  return r;
}

}  // namespace

// Takes no lock: it runs from UpdateDescriptions while frFunctionDescriptions holds the mutex, and
// one thread cannot lock a std::mutex twice.
void frAddFunctionDesc(TfrFunctionLibrary*, const std::string& Name, const std::string& Category,
                       const std::string& Description) {
  registry().descriptions.push_back({Name, Category, Description});
}

const std::vector<TfrFunctionDescription>& frFunctionDescriptions() {
  LibraryRegistry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (; r.described < r.libraries.size(); ++r.described) r.libraries[r.described]->UpdateDescriptions();
  return r.descriptions;
}

void frRegisterFunctionLibrary(const TfrFunctionLibraryFactory& Factory) {
  LibraryRegistry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Factory runs with the lock held, so it must not call back into the functions that take it.
  r.libraries.push_back(Factory());
}

TfrFunctionLibrary* frFindFunction(const std::string& Name, int& FNo) {
  LibraryRegistry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto& lib : r.libraries) {
    // Overwritten by each library asked, so FNo is -1 when nothing is found.
    FNo = lib->IndexOf(Name);
    if (FNo >= 0) return lib.get();
  }
  return nullptr;
}
