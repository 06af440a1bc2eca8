// The quick ways of calls to native routines that give texts: a text sum has
// the routine spell its result into the sum's own room, and Length of such a
// call counts the characters of the text without the text being made.
#include <typeinfo>

#include "core/call_nodes.h"
#include "core/routines.h"

namespace {

// Arguments read where they live for a native routine's direct way in, as
// the call node gathers them (it reads at most this many in place).
constexpr std::size_t kRoom = 4;

}  // namespace

bool SpellsText(const TIdentObject* Node) {
  if (typeid(*Node) != typeid(TProcCaller)) return false;
  const auto* call = static_cast<const TProcCaller*>(Node);
  const auto* native = dynamic_cast<const TExternalMethod*>(call->TargetProc);
  return native && !call->ObjectExpr && native->Direct.Spell;
}

std::size_t TProcCaller::SpellInto(char* Into) {
  if (binding_ == TBinding::Unbound) bind();
  if (binding_ != TBinding::Native || !allInPlace_ || !shape_.Native->Direct.Spell) return TDirectNative::kNotSpelled;
  const std::size_t count = shape_.Params.size();
  const Variant* given[kRoom];
  for (std::size_t i = 0; i < count; ++i) {
    given[i] = &Args[i]->Value;
    if (!StoresAsItIs(shape_.Params[i].Store, *given[i])) return TDirectNative::kNotSpelled;
  }
  return shape_.Native->Direct.Spell({given, count}, Into);
}

void TProcCaller::bindMeasured() {
  if (Args.size() != 1 || typeid(*Args[0]) != typeid(TProcCaller)) return;
  auto& inner = *static_cast<TProcCaller*>(Args[0]);
  if (inner.binding_ == TBinding::Unbound) inner.bind();
  // The inner routine's arguments are read where they live, so nothing is
  // evaluated for it: asking it for the count does what calling it would.
  if (inner.binding_ == TBinding::Native && inner.allInPlace_ && inner.shape_.Native->Direct.Characters)
    binding_ = TBinding::Measured;
}

void TProcCaller::runMeasured(Variant& Result) {
  auto& inner = *static_cast<TProcCaller*>(Args[0]);
  const ParamShape& shape = inner.shape_;
  const std::size_t count = shape.Params.size();
  const Variant* given[kRoom];
  for (std::size_t i = 0; i < count; ++i) {
    given[i] = &inner.Args[i]->Value;
    // A value its parameter would convert: the calls run as they are written.
    if (!StoresAsItIs(shape.Params[i].Store, *given[i])) return runDirect(shape_, Result);
  }
  const std::int64_t characters = shape.Native->Direct.Characters({given, count});
  if (characters < 0) return runDirect(shape_, Result);
  Result = Variant(static_cast<std::int32_t>(characters));
}
