// The expression language of report memos: the text between "[" and "]" in a
// memo line. Literals, names (fields, variables, values, system variables),
// function calls and the operators + - * / div mod, comparisons, and, or, not.
// Names and functions are resolved by the caller's scope; a function receives
// its argument texts unevaluated, so aggregates and libraries decide when and
// how often to evaluate them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

VELKO_EXCEPTION(EReportError, Exception)

class TfrExpressionScope {
 public:
  virtual ~TfrExpressionScope() = default;
  // The value of a name ("Amount", "Table.Field", "PAGE#"); raises when unknown.
  virtual Variant NameValue(const std::string& Name) = 0;
  // Calls a function by its upper-case name with the texts of its arguments.
  virtual Variant CallFunction(const std::string& Name, const std::vector<std::string>& Args) = 0;
};

// Evaluates one expression; a syntax error raises EReportError naming the text.
Variant frEvaluate(std::string_view Expression, TfrExpressionScope& Scope);

// The scope of the expression being evaluated now, for function libraries that
// evaluate their own argument texts (the engine's "global parser").
TfrExpressionScope* frCurrentScope();
// Evaluates an argument text in the current scope; an empty text gives Empty.
Variant frParse(std::string_view Expression);
