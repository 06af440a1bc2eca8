/*
 * Gathers the core routines into one table on first use and calls a handler by its name, raising
 * std::logic_error for a name the table lacks.
 */
#include "tests/builtins/call_routine.h"

#include <map>
#include <stdexcept>

#include "builtins/core_routines.h"

namespace {

struct TRegistered {
  std::vector<std::string> Declarations;
  std::map<std::string, TCallNativeMethod> Handlers;  // by routine name
};

// The routine name: the word after procedure/function and its Russian forms.
std::string NameOf(const std::string& Declaration) {
  // The name ends at a parenthesis, colon, semicolon or space: "function Abs(X" gives "Abs".
  const std::size_t start = Declaration.find(' ') + 1;
  const std::size_t end = Declaration.find_first_of("(:; ", start);
  return Declaration.substr(start, end - start);
}

const TRegistered& Registered() {
  static const TRegistered table = [] {
    TRegistered r;
    CoreMethods().AddMethods([&](const std::string& Declaration, TCallNativeMethod Handler) {
      r.Declarations.push_back(Declaration);
      r.Handlers.emplace(NameOf(Declaration), std::move(Handler));
    });
    return r;
  }();
  return table;
}

}  // namespace

std::vector<std::string> CoreDeclarations() { return Registered().Declarations; }

Variant CallRoutine(const std::string& Name, std::vector<Variant>& Args) {
  const auto found = Registered().Handlers.find(Name);
  if (found == Registered().Handlers.end()) throw std::logic_error("no routine " + Name);
  const int count = static_cast<int>(Args.size());
  // The bounds are inclusive: one argument makes elements 0 to 2, with the type name in 1 and 2
  // left unset.
  Variant params = Variant::createArray(0, count + 1);
  for (int i = 0; i < count; ++i) params.put(i, Args[std::size_t(i)]);
  params.put(count, "Variant");
  Variant result = found->second(nullptr, params);
  // Every element is copied back, whether or not its parameter is var.
  for (int i = 0; i < count; ++i) Args[std::size_t(i)] = params.at(i);
  return result;
}

// Args has a name here and so is an lvalue, which selects the overload above instead of this one
// again.
Variant CallRoutine(const std::string& Name, std::vector<Variant>&& Args) { return CallRoutine(Name, Args); }
