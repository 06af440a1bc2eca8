/*
 * Gives report expressions two number-to-words functions and a rounding function. The engine
 * passes a function's number and its arguments as unevaluated text; DoFunction evaluates them with
 * frParse and leaves the result in val. Floats bound for the word routines first pass through
 * fixedNotation, and one registration call hands the engine a factory for the library.
 */
#include "bindings/libs/report_function_library.h"

#include <cmath>
#include <cstdint>
#include <mutex>

#include "bindings/libs/amount_words.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"

namespace {

// A number reaches the word algorithms in fixed notation: the general text of
// a large or tiny float has an exponent, whose digits would be spelled.
Variant fixedNotation(const Variant& value) {
  // Only floats are rewritten; integers and strings pass unchanged.
  if (!value.isFloat()) return value;
  std::string text = VarToStr(value);
  if (text.find_first_of("eE") == std::string::npos) return value;
  // 1E20 becomes a 1, twenty zeros and fifteen decimals, which are then trimmed; 1E-20 is below
  // fifteen decimals and ends as 0.
  text = FloatToStrF(value.toDouble(), ffFixed, 15, 15);
  std::size_t separator = text.find(FormatSettings().DecimalSeparator);
  if (separator != std::string::npos) {
    std::size_t end = text.find_last_not_of('0');
    // When only zeros follow the separator, it is cut as well, so no bare separator is left at the
    // end.
    text.erase(end == separator ? separator : end + 1);
  }
  return Variant(text);
}

}  // namespace

// The position in List is the number DoFunction switches on, so the order here and the case labels
// must change together.
TvpFunctionLibrary::TvpFunctionLibrary() { List = {"SUMPROP", "INTPROPIS", "CEIL"}; }

void TvpFunctionLibrary::DoFunction(int FNo, const std::string& p1, const std::string& p2, const std::string& p3,
                                    Variant& val) {
  // A number without a case gives 0.
  val = Variant(0);
  switch (FNo) {
    case 0: {
      bool upperFirst = frParse(p3).toBool();
      bool smallFormat = frParse(p2).toBool();
      val = Variant(AmountInWords(fixedNotation(frParse(p1)), smallFormat, upperFirst));
      break;
    }
    case 1: {
      bool upperFirst = frParse(p2).toBool();
      val = Variant(IntegerInWords(fixedNotation(frParse(p1)), upperFirst));
      break;
    }
    case 2: {
      double x = frParse(p1).toDouble();
      // trunc goes towards zero, so only a positive remainder needs a step up: 2.1 gives 2 and
      // then 3, while -2.1 stays at -2.
      auto whole = std::int64_t(std::trunc(x));
      if (x - double(whole) > 0) ++whole;
      val = Variant::ofInt(varInt64, whole);
      break;
    }
    default: break;
  }
}

void TvpFunctionLibrary::UpdateDescriptions() {
  frAddFunctionDesc(this, "SUMPROP", frCategoryString,
                    "SUMPROP(<Value>, <SmallFormat>, <UpperFirst>)/Return money as text");
  frAddFunctionDesc(this, "INTPROPIS", frCategoryString,
                    "INTPROPIS(<Value>, <UpperFirst>)/Return Integer digit as text");
  frAddFunctionDesc(this, "CEIL", frCategoryMath, "CEIL(<Value>)/Round up");
}

void RegisterVpFunctionLibrary() {
  static std::once_flag once;
  // The engine gets a factory, not an instance, so each call of it builds a new library.
  std::call_once(once, [] { frRegisterFunctionLibrary([] { return std::make_unique<TvpFunctionLibrary>(); }); });
}
