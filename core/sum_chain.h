// A sum of several operands seen whole (A + B + C ..., the sums nesting to
// the left, as the parser builds them): its operands are found once (when
// the sum first runs, or when the assignment holding it is bound), and each
// run evaluates them right to left, as the nested sums would, a call that
// spells its text (IntToStr) writing it onto the stack rather than making a
// text. Texts are then joined once at their final length into a fresh
// result, or appended one after the other where an assignment's target holds
// its text; other values are added pair by pair. When the executor takes
// only the general way there are no chains: each sum adds its pair of
// operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/variant_room.h"
#include "core/ident_object.h"
#include "core/type_descriptors.h"

class TAddExpression;

class TSumChain {
 public:
  static constexpr std::size_t kMaxOperands = 8;

  // The chain a sum runs for its value: all its operands, the innermost left
  // one first. Null when the sum is better left to its pair of operands (two
  // of them, neither spelling its text), has more than kMaxOperands, or the
  // executor takes only the general way.
  static std::unique_ptr<TSumChain> Joining(TAddExpression* Sum);
  // The chain of what a sum adds to its innermost left operand, which First
  // is set to (an assignment appends to it where it lives when it is the
  // target). Null when more than kMaxOperands are added or the executor
  // takes only the general way.
  static std::unique_ptr<TSumChain> Adding(TAddExpression* Sum, TIdentObject*& First);

  std::size_t Count() const { return operands_.size(); }
  TIdentObject* Operand(std::size_t At) const { return operands_[At].Node; }
  // Whether some operand is a call that may spell its text.
  bool Spells() const { return spells_; }

  // One run's operand values, evaluated when it is made. A value read where
  // it lives is pointed at, a computed one kept in the run's room, made with
  // the first; a spelled text is kept as its characters.
  class TRun {
   public:
    // Inline, as are the steps the assignments take: a frame of its own
    // costs the short integer chains.
    explicit TRun(const TSumChain& Chain);
    TRun(const TRun&) = delete;
    TRun& operator=(const TRun&) = delete;
    // Every operand as a value, spelled texts made into texts.
    const Variant* const* Values();

   private:
    friend class TSumChain;
    Variant& roomAt(std::size_t At);
    // Has the call Node spell its text as operand At; false when it cannot.
    bool spell(TIdentObject* Node, std::size_t At);
    std::size_t count_;
    std::optional<TVariantRoom<kMaxOperands>> room_;
    const Variant* given_[kMaxOperands];  // null for a spelled text
    union TTexts {
      TTexts() {}
      std::string_view At[kMaxOperands];  // each is set before it is read
    } texts_;
    char spelled_[kMaxOperands][TDirectNative::kSpellRoom];
  };

  // Joins the run's texts into Into (Into may be one of the operands); false,
  // with Into untouched, when some operand is not a text.
  bool Join(TRun& Run, Variant& Into) const;
  // The sum of the run's values worked out pair by pair, each sum with its
  // own rules for integers (a chain made by Joining only).
  void AddPairs(TRun& Run, Variant& Result) const;
  // Appends the run's texts to Target, a text; false, with Target untouched,
  // when Target or some operand is not a text.
  bool Append(TRun& Run, Variant& Target) const { return Target.type() == varString && appendTexts(Run, Target); }

 private:
  struct TOperand {
    TIdentObject* Node;
    bool InPlace;  // read where it lives: nothing evaluated after it changes it
    bool Spells;   // a call that may spell its text
  };
  TSumChain() = default;
  // A chain with the sums that nest to the left from Sum, First set to their
  // innermost left operand; null when there are more than Room of them or
  // the executor takes only the general way (the one place that decides
  // whether a sum may run whole).
  static std::unique_ptr<TSumChain> shape(TAddExpression* Sum, std::size_t Room, TIdentObject*& First);
  void add(TIdentObject* Node, bool InPlace);
  bool appendTexts(TRun& Run, Variant& Target) const;
  std::vector<TOperand> operands_;
  // The sum that adds each operand after the first, for the pair by pair way.
  std::vector<TAddExpression*> sums_;
  bool spells_ = false;
};

[[gnu::always_inline]] inline TSumChain::TRun::TRun(const TSumChain& Chain) : count_(Chain.operands_.size()) {
  // Right to left, as the nested sums evaluate them. A call that spells its
  // text writes it here instead of making a text; one that cannot runs.
  for (std::size_t i = count_; i-- > 0;) {
    const TOperand& operand = Chain.operands_[i];
    if (operand.InPlace) {
      given_[i] = &operand.Node->Value;
      continue;
    }
    if (operand.Spells && spell(operand.Node, i)) continue;
    Variant& value = roomAt(i);
    operand.Node->GetValue(value);
    given_[i] = &value;
  }
}

[[gnu::always_inline]] inline Variant& TSumChain::TRun::roomAt(std::size_t At) {
  if (!room_) room_.emplace(count_);
  return room_->Values()[At];
}

[[gnu::always_inline]] inline const Variant* const* TSumChain::TRun::Values() {
  for (std::size_t i = 0; i < count_; ++i)
    if (!given_[i]) {
      Variant& value = roomAt(i);
      value = Variant(texts_.At[i]);
      given_[i] = &value;
    }
  return given_;
}
