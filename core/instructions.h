// The instructions statements compile to. Each runs itself in Execute; those
// the debugger stops at tell the host first while tracing is on. break,
// continue and exit travel as flags of the owner routine that every block
// checks before its next child.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/routines.h"
#include "core/sum_chain.h"

class Exception;
class TArrayExpression;
class TFindClassVar;

// A loop's or an if's condition. One that compares two values read in place
// (I <= N, N < 2) is answered from them while both are Integers, without
// the comparison's own node; any other condition or value asks the node.
// The way is chosen on the first run.
class TConditionTest {
 public:
  [[gnu::always_inline]] bool Holds(TIdentObject* Condition) {
    bool holds;
    if (Answers(holds)) return holds;
    return chosen_ ? Condition->GetBool() : chooseAndAsk(Condition);
  }
  // The quick answer alone: false when the condition's node has to be asked.
  [[gnu::always_inline]] bool Answers(bool& Holds) const {
    if (!left_ || left_->type() != varInteger || right_->type() != varInteger) return false;
    const std::int64_t a = left_->rawInt(), b = right_->rawInt();
    Holds = (outcomes_ >> ((a > b) - (a < b) + 1)) & 1;
    return true;
  }

 private:
  [[gnu::noinline]] bool chooseAndAsk(TIdentObject* Condition);
  const Variant* left_ = nullptr;
  const Variant* right_ = nullptr;
  std::uint8_t outcomes_ = 0;  // the answer when less (bit 0), equal (bit 1), greater (bit 2)
  bool chosen_ = false;
};

// The statements of a part of an instruction (an if's else part).
class TStatementBlock : public TVpCode {
 public:
  using TVpCode::TVpCode;
  std::span<TVpCode* const> Statements() const { return Children(); }
};

class TIfInstruction : public TVpCode {
 public:
  TIfInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow);
  void Execute() override;
  TIdentObject* Condition = nullptr;
  std::unique_ptr<TStatementBlock> ElseBlock;  // the children are the then part

 private:
  // Everything but a quick answer and an untraced run, out of line, so a
  // part of one statement is run with no frame of this instruction's own.
  [[gnu::noinline]] void runAsked();
  TConditionTest test_;
};

// One branch of a case: its label values and its statements.
class TCaseCode : public TVpCode {
 public:
  using TVpCode::TVpCode;
  std::vector<Variant> Labels;
};

class TCaseInstruction : public TVpCode {
 public:
  TCaseInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow);
  void Execute() override;  // the children are TCaseCode branches
  TIdentObject* Selector = nullptr;
  std::unique_ptr<TVpCode> ElseBlock;
};

class TAssignInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  // Call once Target and Source are set.
  void Bind();

 protected:
  // Execute without the tracing, which runs out of line before it, so the
  // quick paths need no frame of their own.
  [[gnu::always_inline]] inline void run();
  [[gnu::noinline]] void traceAndRun();

 public:
  TIdentObject* Target = nullptr;
  TIdentObject* Source = nullptr;

 private:
  // How the assignment runs, chosen once by Bind from the shapes of its target
  // and source; each quick path falls back on assign() for values it does not
  // take as they are.
  enum class TPath : std::uint8_t {
    General,
    Added,      // Target := Target + a variable or constant: added where it lives
    AddedRead,  // addRead(): Target := Target + anything else, an Integer added at once
    Element,    // storeElement()
    Copy,       // copy()
    Computed,   // an operator's value is written straight into the target
    Joined,     // joinText(): a sum for a text variable
    Field,      // a variable or constant stored into a script object's field
    Integers,   // addIntegers(): Integer variable := itself + variables or constants
    Spelled,    // appendSpelled(): variable := itself + a call spelling its text
    Character,  // writeCharacter(): a character of a text written
    Spelt,      // spellText(): a call spelling its text into a text variable's own
  };
  [[gnu::noinline]] void writeCharacter();
  // A call that spells its short text writes it over the variable's own text
  // (Line := Copy(Line, P + 1, Length(Line))): no text is made for the value.
  [[gnu::noinline]] void spellText();
  // A sum written into a text variable: texts are joined into its own text.
  [[gnu::noinline]] void joinText();
  // Every assignment the quick paths leave.
  [[gnu::noinline]] void assign();
  [[gnu::noinline]] void storeElement();
  [[gnu::noinline]] void addRead();
  // Target := Target + Added, Added computed already.
  void addValue(const Variant& Added);
  // Source is read in place and copied across.
  [[gnu::noinline]] void copy();
  TPath path_ = TPath::General;
  // Source is Target + something: a text is appended where it lives, an
  // integer added where it lives.
  TIdentObject* appended_ = nullptr;
  // Source is Target + R1 + ... + Rk with k from 2, or with one R that is a
  // call spelling its text: R1 to Rk appended where Target's value lives,
  // or added one after the other when they are not all texts.
  std::unique_ptr<TSumChain> chain_;
  [[gnu::noinline]] void appendChain();
  // The chain's operands, all read in place, added to an Integer target that
  // holds an integer; the chain's way when they are not integers or a partial
  // sum leaves Int64.
  [[gnu::noinline]] void addIntegers();
  // The chain's one operand spelled onto the stack and appended to a target
  // that holds a text; the chain's way for any other target or call.
  [[gnu::noinline]] void appendSpelled();
  // The chain's values added one by one, when they are not all texts.
  void addChain(const Variant* const* Values);
  // Target is a field of a script object added to in place: the object's copy
  // of the field is found once for the read and the write.
  TFindClassVar* field_ = nullptr;
  // Target is an element of an array variable whose place changes nothing to
  // work out, Source a variable or constant: its value is stored from where
  // it lives.
  TArrayExpression* element_ = nullptr;
  bool appendedPlain_ = false;   // the added value is read in place
  bool addsToVariable_ = false;  // appended_ is read in place and added to Target itself
  bool narrowsSum_ = false;      // the target stores Integer whenever the sum fits 32 bits
  bool sourcePlain_ = false;     // Source is read in place
  bool sourceCalls_ = false;     // Source is a call, which may leave an exception pending
  TDirectStore targetStore_ = TDirectStore::None;
};

// Assignment to a procedure-pointer variable: a routine named without a call
// is stored as itself, an address or pointer as its value.
class TSetAdresInstruction : public TAssignInstruction {
 public:
  using TAssignInstruction::TAssignInstruction;
  void Execute() override;
};

// A call whose value is dropped. An exception native code raises beneath it
// is caught here and goes on up pending, so it is not thrown through the
// frames of every routine above.
class TCallInstrcution : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* CallExpr = nullptr;
};

// "++" and "--".
class TIncInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* Target = nullptr;
  Variant Delta;
};

// "+=" and "-=": set union and difference on sets, Variant addition and
// subtraction otherwise.
class TIncAssignInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* Target = nullptr;
  TIdentObject* Operand = nullptr;
  bool IsAdd = true;
};

class TWhileInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* Condition = nullptr;

 private:
  TConditionTest test_;
};

class TRepeatInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* UntilCondition = nullptr;

 private:
  TConditionTest test_;
};

// The limit is evaluated first, then the start assignment; the loop counts on
// its own, so changing the control variable in the body does not change the
// iterations.
class TForInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* StartExpr = nullptr;  // a TExpression: control variable := start
  TIdentObject* LimitExpr = nullptr;
  bool IsDownto = false;

 private:
  // A counter its variable holds as it is: written where it lives, the
  // body's statements run straight from the loop (one alone, or several).
  [[gnu::noinline]] void countOver(Variant& Counter, TVpCode* Single, std::int64_t I, std::int64_t Limit,
                                   std::int64_t Step);
  [[gnu::noinline]] void countOverBlock(Variant& Counter, std::int64_t I, std::int64_t Limit, std::int64_t Step);
};

class TBreakInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
};

class TContinueInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
};

class TExitInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
};

// try ... except / try ... finally; the children are the guarded part. The
// guarded part ends with an exception either thrown natively or pending.
class TTryInstruction : public TVpCode {
 public:
  TTryInstruction(TVpCustomProc* AOwnerProc, std::int32_t ACol, std::int32_t ARow);
  void Execute() override;
  std::unique_ptr<TVpCode> HandlerBlock;
  bool IsExcept = false;
  TIdentObject* ExceptVar = nullptr;

 private:
  // The handler with the script's exception object, freed when it ends.
  void runHandler(std::unique_ptr<Exception> E);
  void runFinally();
};

// with: its objects serve the parser to resolve names; a computed object is
// computed once into a hidden variable as the statement starts, then the
// statement runs as a block.
class TWithInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  struct THeld {
    TIdentObject* Variable;
    TIdentObject* Object;
  };
  std::vector<TIdentObject*> WithObjects;
  std::vector<THeld> Held;
};

// Assignment to an event property: the routine (or the event of another
// object) given becomes its handler through an event bridge; nil clears it.
class TMethodAssignInstruction : public TAssignInstruction {
 public:
  using TAssignInstruction::TAssignInstruction;
  void Execute() override;
};

// A late-bound call of a dispatch object's member whose value is dropped.
class TDispInstruction : public TVpCode {
 public:
  using TVpCode::TVpCode;
  void Execute() override;
  TIdentObject* DispExpr = nullptr;
};
