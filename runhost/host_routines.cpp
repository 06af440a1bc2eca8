/*
 * Builds a list that pairs each script declaration with a lambda, which reads its arguments from
 * Params by their position in that declaration. Changing a declaration's parameters therefore
 * means changing the indexes in its lambda.
 */
#include "runhost/host_routines.h"

#include <utility>

#include "bindings/libs/amount_words.h"
#include "project/engine_version.h"

std::vector<THostRoutine> LumoHostRoutines(TDebugValueSink DebugValue) {
  std::vector<THostRoutine> routines;
  routines.push_back({"function GetSumProp(V: Variant; SmallFormat: Boolean): string", [](TObject*, Variant& Params) {
                        return Variant(AmountInWords(Params.at(0), Params.at(1).toBool(), false));
                      }});
  routines.push_back(
      {"procedure GetEngineVersion(Out VMajor, VMinor, VRevision: Integer)", [](TObject*, Variant& Params) {
         // Out parameters are handed back by writing to their slots, 0 to 2 in declared order; the
         // returned Variant stays empty.
         Params.put(0, Variant(int(EngineVMajor)));
         Params.put(1, Variant(int(EngineVMinor)));
         Params.put(2, Variant(int(EngineVRevision)));
         return Variant();
       }});
  routines.push_back(
      {"function CheckEngineVersion(VMajor, VMinor, VRevision: Integer): Boolean", [](TObject*, Variant& Params) {
         return Variant(CheckEngineVersion(Params.at(0).toInt32(), Params.at(1).toInt32(), Params.at(2).toInt32()));
       }});
  routines.push_back(
      {"procedure DebugValue(V: Variant)", [DebugValue = std::move(DebugValue)](TObject*, Variant& Params) {
         // Calling an empty std::function throws std::bad_function_call, so without a sink the
         // call is skipped.
         if (DebugValue) DebugValue(Params.at(0).toString());
         return Variant();
       }});
  return routines;
}
