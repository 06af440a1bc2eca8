// Expression nodes: operators over one or two operand nodes. A node computes its
// value into the caller's Variant; integer operands take a short path before
// the general Variant operation, and variables and constants are read in place
// wherever nothing evaluated later could change them.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "core/ident_object.h"
#include "core/sum_chain.h"

// One operand: a type cast, "as", or the value of an address-of operand (which
// runs the routine it names).
class TSimpleExpression : public TIdentObject {
 public:
  explicit TSimpleExpression(TVpCompiler* ACompiler);
  void GetValue(Variant& Result) override;
  void SetValue(const Variant& AValue) override;
  TIdentObject* Operand = nullptr;
};

// Two operands. Evaluated as a node of its own it is an assignment: the right
// value is stored through the left operand, whose value is then the result (the
// start of a for loop).
class TExpression : public TIdentObject {
 public:
  explicit TExpression(TVpCompiler* ACompiler);
  void GetValue(Variant& Result) override;
  void SetOperands(TIdentObject* ALeft, TIdentObject* ARight);

  TIdentObject* Left = nullptr;
  TIdentObject* Right = nullptr;

 protected:
  // Operand values, evaluated in the order the operator prescribes.
  struct Values {
    const Variant* L = nullptr;
    const Variant* R = nullptr;
    Variant lt, rt;
  };
  void RightThenLeft(Values& V);
  void LeftThenRight(Values& V);
  // Both operands are read in place and are Integers: an integer node answers
  // from them without evaluating anything; otherwise it takes the Variant path.
  bool BothIntegers() const {
    return bothInPlace_ && Left->Value.type() == varInteger && Right->Value.type() == varInteger;
  }
  // Both operands are read where they are, whatever their values.
  bool BothInPlace() const { return bothInPlace_; }
  // The right operand is a literal: read where it is, whatever the left one does.
  bool RightLiteral() const { return rightLiteral_; }
  std::int64_t LeftInt() const { return Left->Value.rawInt(); }
  std::int64_t RightInt() const { return Right->Value.rawInt(); }
  // What the two-Integer paths of - * < <= > >= leave, kept out of line so
  // those paths need no frame: the operands evaluated right to left, then the
  // Variant operation or comparison.
  template <VarOp Op>
  [[gnu::noinline]] void OtherArithmetic(Variant& Result);
  [[gnu::noinline]] VarCompareResult OtherComparison();

 private:
  bool bothInPlace_ = false;
  bool rightLiteral_ = false;
  bool leftPlain_ = false, rightPlain_ = false;
  bool leftPure_ = false, rightPure_ = false;
  // The operand is an array element, which may be read where it lives.
  bool leftElement_ = false, rightElement_ = false;
};

// Arithmetic on Variants.
class TAddExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
  // The sum for a text variable whose value is Target: a sum of texts is
  // written into Target (into its own text when nothing else shares it) and
  // true returned; otherwise Result gets the sum, for the caller to store.
  bool JoinInto(Variant& Target, Variant& Result);

 private:
  // Whether the sum runs whole (TSumChain) is found on its first run: it
  // does while it meets texts only; a chain of other values, or no chain at
  // all, leaves the sum to its pair of operands. A sum of two calls and no
  // chain (Fib(N - 1) + Fib(N - 2)) adds two Integers as soon as it has them.
  enum class TChainUse : std::uint8_t { Unknown, Texts, Pairs, Calls };
  void findChain();
  // Runs the chain when this sum is one that meets texts (the first run finds
  // out); false leaves the sum to the pair of operands. Kept out of line, so
  // the integer sums stay small.
  [[gnu::noinline]] bool runsChain(Variant& Result);
  // Joins the texts into Into; false when some operand is not a text, Result
  // then getting the sum worked out pair by pair all the same.
  bool runChain(Variant& Result, Variant& Into);
  // The ways other than two Integers read in place, out of line so that one
  // needs no frame: a sum of two calls, and every other sum.
  [[gnu::noinline]] void addCalls(Variant& Result);
  [[gnu::noinline]] void addOthers(Variant& Result);
  // The operands' values added as the pair of them is, whatever they are.
  [[gnu::always_inline]] inline void addPair(Values& V, Variant& Result);
  TChainUse chainUse_ = TChainUse::Unknown;
  std::unique_ptr<TSumChain> chain_;
};
class TSubExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TMulExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TDivExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TDivIExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TModExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};

// Comparisons answer a Boolean.
class TRelationExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override { Result = Variant(GetBool()); }
};
class TEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TNotEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TGreatExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TLessExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TGreatEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TLessEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};

// Sets: comparisons of the 256-element bitmaps and the three set operators.
class TSetEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TSetNotEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
// left >= right: right is a subset of left; the left operand is evaluated first.
class TSetGreatEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TSetLessEqualExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TSetAddExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TSetSubExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TSetMulExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};

// Membership: the element's low 8 bits select the bit (a character by its
// first byte).
class TInExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};

// Type test of the object's run-time class: a script object by its script
// class, any other by its native class; nil is of no class.
class TIsExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};

// Boolean and, or (both short-circuit) and xor.
class TLogicAndExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TLogicOrExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};
class TLogicXorExpression : public TRelationExpression {
 public:
  using TRelationExpression::TRelationExpression;
  bool GetBool() override;
};

// Bitwise operators and shifts on 32-bit integers.
class TBitwiseAndExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TBitwiseOrExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TBitwiseXorExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
// Shift counts are taken modulo 32; shr lets zeros in.
class TShlExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};
class TShrExpression : public TExpression {
 public:
  using TExpression::TExpression;
  void GetValue(Variant& Result) override;
};

// Unary operators.
class TBoolNotExpression : public TSimpleExpression {
 public:
  using TSimpleExpression::TSimpleExpression;
  void GetValue(Variant& Result) override { Result = Variant(GetBool()); }
  bool GetBool() override { return !Operand->GetBool(); }
};
class TBitwiseNotExpression : public TSimpleExpression {
 public:
  using TSimpleExpression::TSimpleExpression;
  void GetValue(Variant& Result) override;
};
class TAdaptiveMinusExpression : public TSimpleExpression {
 public:
  using TSimpleExpression::TSimpleExpression;
  void GetValue(Variant& Result) override;
};

// Writes an integer over Value where it is, without a temporary moved in:
// Integer when it fits 32 bits, else Int64, as the Variant operators answer.
inline void PutNarrowed(Variant& Value, std::int64_t v) {
  Value.~Variant();
  if (v >= INT32_MIN && v <= INT32_MAX) new (&Value) Variant(static_cast<int>(v));
  else new (&Value) Variant(static_cast<long long>(v));
}

// Variant addition and subtraction with the short path for two Integers.
// Two integers whose result leaves Int64 raise EIntOverflow when Checked (the
// result goes to an integer place), else the Variant operator makes it a Double.
void AddValues(const Variant& L, const Variant& R, Variant& Result, bool Checked);
void SubtractValues(const Variant& L, const Variant& R, Variant& Result, bool Checked);

// Whether the node writes the caller's Variant only once its operands are all
// evaluated, and never fails after writing it: its value may then be computed
// straight into a variable, even one the operands read or a call among them
// saves and restores.
bool WritesResultLast(const TIdentObject* Node);

// Whether evaluating the node can change anything (it calls no routine and
// reads no property): only such operands may be read out of order.
bool IsPureExpression(const TIdentObject* Node);
