#include "core/sum_chain.h"

#include <typeinfo>
#include <utility>

#include "core/call_nodes.h"
#include "core/expressions.h"
#include "core/specialisations.h"
#include "platform/rtl/variant_heap.h"

std::unique_ptr<TSumChain> TSumChain::shape(TAddExpression* Sum, std::size_t Room, TIdentObject*& First) {
  if (!SpecialisationsOn()) return nullptr;
  std::vector<TAddExpression*> sums;
  TIdentObject* first = Sum;
  while (typeid(*first) == typeid(TAddExpression)) {
    sums.push_back(static_cast<TAddExpression*>(first));
    first = static_cast<TAddExpression*>(first)->Left;
  }
  if (sums.size() > Room) return nullptr;
  std::unique_ptr<TSumChain> chain(new TSumChain);
  chain->sums_.assign(sums.rbegin(), sums.rend());
  First = first;
  return chain;
}

void TSumChain::add(TIdentObject* Node, bool InPlace) {
  operands_.push_back({Node, InPlace, SpellsText(Node)});
  spells_ = spells_ || operands_.back().Spells;
}

std::unique_ptr<TSumChain> TSumChain::Joining(TAddExpression* Sum) {
  if (typeid(*Sum->Left) != typeid(TAddExpression) && !SpellsText(Sum->Left) && !SpellsText(Sum->Right))
    return nullptr;
  TIdentObject* first = nullptr;
  std::unique_ptr<TSumChain> chain = shape(Sum, kMaxOperands - 1, first);
  if (!chain) return nullptr;
  chain->add(first, HoldsPlainValue(first));
  // Read where it lives when nothing evaluated after it (the operands to its
  // left) can change it, as the sum itself reads it; nothing changes a literal.
  for (TAddExpression* sum : chain->sums_)
    chain->add(sum->Right, HoldsPlainValue(sum->Right) && (sum->Right->IsLiteral || IsPureExpression(sum->Left)));
  return chain;
}

std::unique_ptr<TSumChain> TSumChain::Adding(TAddExpression* Sum, TIdentObject*& First) {
  std::unique_ptr<TSumChain> chain = shape(Sum, kMaxOperands, First);
  if (!chain) return nullptr;
  // Only literals are read where they live: appending to the target changes
  // it, and any other operand may be the target.
  for (TAddExpression* sum : chain->sums_)
    chain->add(sum->Right, sum->Right->IsLiteral && HoldsPlainValue(sum->Right));
  return chain;
}

bool TSumChain::TRun::spell(TIdentObject* Node, std::size_t At) {
  Variant computed;
  const std::size_t size = static_cast<TProcCaller*>(Node)->SpellInto(spelled_[At], &computed);
  if (size == TDirectNative::kNotSpelled) return false;
  if (size == TProcCaller::kComputed) {
    // The call ran without spelling: its value is the operand.
    Variant& value = roomAt(At);
    value = std::move(computed);
    given_[At] = &value;
    return true;
  }
  given_[At] = nullptr;
  texts_.At[At] = std::string_view(spelled_[At], size);
  return true;
}

bool TSumChain::Join(TRun& Run, Variant& Into) const {
  std::size_t size = 0;
  bool apart = true;
  for (std::size_t i = 0; i < Run.count_; ++i) {
    if (const Variant* given = Run.given_[i]) {
      if (!given->isString()) return false;
      Run.texts_.At[i] = Variant::Heap::TextOf(*given);
      apart = apart && !given->samePayload(Into);
    }
    size += Run.texts_.At[i].size();
  }
  Variant::Heap::setJoined(Into, {Run.texts_.At, Run.count_}, size, apart);
  return true;
}

void TSumChain::AddPairs(TRun& Run, Variant& Result) const {
  const Variant* const* values = Run.Values();
  Variant sum = *values[0];
  for (std::size_t i = 1; i < Run.count_; ++i) {
    const TAddExpression* pair = sums_[i - 1];
    Variant next;
    AddValues(sum, *values[i], next, pair->DataType && pair->DataType->BaseType == btInt);
    sum = std::move(next);
  }
  Result = std::move(sum);
}

bool TSumChain::appendTexts(TRun& Run, Variant& Target) const {
  for (std::size_t i = 0; i < Run.count_; ++i)
    if (Run.given_[i] && !Run.given_[i]->isString()) return false;
  // Where the target's text lives: a chain costs what it adds, not a copy of
  // the whole text per operand.
  for (std::size_t i = 0; i < Run.count_; ++i)
    Target.appendText(Run.given_[i] ? std::string_view(Variant::Heap::TextOf(*Run.given_[i])) : Run.texts_.At[i]);
  return true;
}
