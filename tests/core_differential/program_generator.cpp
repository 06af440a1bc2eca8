#include "tests/core_differential/program_generator.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A piece of code in both languages: the script's, in the dialect being
// written, and Free Pascal's. Constant tells a literal: two literals joined by
// an operator would be folded while compiling, where an overflow is a compile
// error in both, so the generator never joins two.
struct TCode {
  std::string Ours, Fpc;
  bool Constant = false;
};

// A text for both languages; a quoted text or a number (negative ones in
// parentheses) is a constant.
TCode same(const std::string& Text) {
  const bool constant = !Text.empty() &&
                        (Text[0] == '\'' || Text.find_first_not_of("0123456789()- ") == std::string::npos);
  return {Text, Text, constant};
}
TCode operator+(const TCode& A, const TCode& B) { return {A.Ours + B.Ours, A.Fpc + B.Fpc}; }
TCode operator+(const TCode& A, const std::string& B) { return {A.Ours + B, A.Fpc + B}; }
TCode operator+(const std::string& A, const TCode& B) { return {A + B.Ours, A + B.Fpc}; }

// A statement, rendered for each language at the end: the dialects differ
// in how compound statements close.
struct TStmt {
  // Sequence: statements written one after the other where one is expected
  // (a begin after then or do would be dropped in the extended dialect).
  enum TKind { Line, If, For, While, Repeat, Case, TryExcept, TryFinally, Compound, Sequence };
  TKind Kind = Line;
  TCode Text;  // the statement; the condition of if, while and repeat; the selector of case
  std::string Counter;
  TCode From, To;
  std::vector<TStmt> Body, Else;  // Else: the else part of if and case, the handler of try
  std::vector<std::pair<std::string, std::vector<TStmt>>> Branches;
};

using TStmts = std::vector<TStmt>;

TStmt line(TCode Text) {
  TStmt s;
  s.Text = std::move(Text);
  return s;
}

// What a routine body may name. Places are texts valid in both languages.
struct TScope {
  std::vector<TCode> Ints, Strs, Bools;                    // readable
  std::vector<TCode> IntTargets, StrTargets, BoolTargets;  // writable
  std::vector<std::string> Counters;                       // loop variables free for a loop
  std::vector<std::string> Functions;                      // callable in expressions: Name(A, B: Integer): Integer
  bool Pure = false;       // called inside expressions: prints nothing and writes only its own locals
  bool Globals = false;    // may use the global arrays, records and objects
  bool HasResult = false;  // a function: Result may be assigned and Exit taken
  std::string ResultName;  // its name, which also stands for Result before the assignment token
  int Loops = 0;           // loops around the statement being made
};

class TGenerator {
 public:
  // The dialects draw different programs from one seed.
  TGenerator(std::uint64_t Seed, TZoLanguage Dialect)
      : rng_(Seed * 2 + (Dialect == slPPlus)), vpascal_(Dialect == slPPlus) {}
  TProgramPair Program();

 private:
  int below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(rng_); }
  bool chance(int Percent) { return below(100) < Percent; }
  template <class T>
  const T& pick(const std::vector<T>& Items) {
    return Items[static_cast<std::size_t>(below(static_cast<int>(Items.size())))];
  }

  std::string assignToken() const { return vpascal_ ? " = " : " := "; }
  TCode assignment(const TCode& Target, const TCode& Value) const {
    return {Target.Ours + assignToken() + Value.Ours, Target.Fpc + " := " + Value.Fpc};
  }

  // --- expressions ---
  TCode intLiteral();
  TCode intExpr(int Depth);
  TCode intLeaf();
  TCode binary(const TCode& L, const std::string& Op, TCode R);
  TCode bits(TCode L, const std::string& Op, TCode R);
  TCode position(int Count, int Low, int Depth);
  TCode strExpr(int Depth);
  TCode boolExpr(int Depth);
  TCode comparison(int Depth);
  TCode objectAt(int Depth) { return "CA[" + position(3, 1, Depth) + "]"; }

  // --- statements ---
  TStmts statements(int Count, int Depth);
  TStmt statement(int Depth);
  TStmt assignStatement(int Depth);
  TStmt printStatement(int Depth);
  TStmt ifStatement(int Depth);
  TStmt loopStatement(int Depth);
  TStmt caseStatement(int Depth);
  TStmt tryStatement(int Depth);
  TStmt globalStatement(int Depth);
  static TStmt compound(TStmts Body, TStmt::TKind Kind = TStmt::Compound) {
    TStmt s;
    s.Kind = Kind;
    s.Body = std::move(Body);
    return s;
  }
  TCode handler();

  // --- routines and the program ---
  void function(int Index);
  void recursive();
  void varProcedure(int Index);
  void procedure(int Index);
  void routine(const std::string& OursHead, const std::string& FpcHead, const std::vector<std::string>& Locals,
               TStmts Body);
  std::string globalsOurs() const;
  std::string globalsFpc() const;

  // --- rendering ---
  void render(const TStmts& List, int Indent, bool Fpc, std::string& Out) const;
  void renderOne(const TStmt& S, int Indent, bool Fpc, std::string& Out) const;

  std::mt19937_64 rng_;
  bool vpascal_;
  TScope scope_;
  TScope globalScope_;
  std::vector<std::string> functions_;      // the pure functions made so far
  std::vector<std::string> procedures_;     // Name(D: Integer; S: String), anything but var parameters
  std::vector<std::string> varProcedures_;  // Name(var X: Integer; D: Integer)
  std::string oursRoutines_, fpcRoutines_;
  int handlers_ = 0;
  bool deepCallable_ = false;
};

// --- expressions ---------------------------------------------------------------

TCode TGenerator::intLiteral() {
  // The edges of 32 and 64 bits among small numbers; the smallest Int64 has
  // no literal.
  static const char* const kEdges[] = {"2147483647",         "2147483648",          "(-2147483648)",
                                       "4294967295",         "3000000000",          "9000000000",
                                       "(-3000000000)",      "9223372036854775807", "(-9223372036854775807)",
                                       "4611686018427387904"};
  if (chance(12)) return same(kEdges[below(static_cast<int>(std::size(kEdges)))]);
  const int v = below(60) - 12;
  return same(v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v));
}

TCode TGenerator::intLeaf() {
  if (chance(25)) return intLiteral();
  if (chance(6)) return same("(-9223372036854775807 - 1)");
  if (scope_.Globals && chance(35)) {
    switch (below(10)) {
      case 0: return "IA[" + position(4, 1, 0) + "]";
      case 1: return "LA[" + position(4, 0, 0) + "]";
      case 2: return "MA[" + position(3, 1, 0) + ", " + position(2, 1, 0) + "]";
      case 3: return same(chance(50) ? "R0.X" : "R1.X");
      case 8: return "RA[" + position(2, 1, 0) + "].X";
      case 4: return objectAt(0) + ".N";
      case 5: return objectAt(0) + ".Items[" + position(3, 1, 0) + "]";
      case 6: return objectAt(0) + ".Value";
      case 7: return "OA[" + position(2, 1, 0) + "].Count";
      default: return objectAt(0) + ".Lists[" + position(2, 1, 0) + "].Count";
    }
  }
  return pick(scope_.Ints);
}

// An operator over two operands; two literals would fold, so one becomes a
// variable.
TCode TGenerator::binary(const TCode& L, const std::string& Op, TCode R) {
  if (L.Constant && R.Constant) R = pick(scope_.Ints);
  return "(" + L + " " + Op + " " + R + ")";
}

// and, or, xor on integers work on their low 32 bits. Free Pascal cuts a
// constant operand while compiling, and refuses one out of 32 bits: those
// become variables, small ones (masks) stay.
TCode TGenerator::bits(TCode L, const std::string& Op, TCode R) {
  auto small = [](const TCode& C) { return C.Constant && C.Fpc.size() <= 9 && C.Fpc[0] != '\''; };
  if (L.Constant && (!small(L) || R.Constant)) L = pick(scope_.Ints);
  if (R.Constant && !small(R)) R = pick(scope_.Ints);
  TCode c = binary(L, Op, R);
  c.Fpc = "Int64(LongInt(" + L.Fpc + ") " + Op + " LongInt(" + R.Fpc + "))";
  return c;
}

// An index from Low to Low + Count - 1, whatever the expression's value.
TCode TGenerator::position(int Count, int Low, int Depth) {
  TCode e = Depth > 0 && chance(40) ? intExpr(Depth - 1) : pick(scope_.Ints);
  if (e.Constant) e = pick(scope_.Ints);
  const std::string mask = Count == 4 || Count == 2 ? std::to_string(Count - 1) : "255";
  TCode masked = {"(" + e.Ours + " and " + mask + ")", "Int64(LongInt(" + e.Fpc + ") and " + mask + ")"};
  if (Count != 4 && Count != 2) masked = masked + " mod " + std::to_string(Count);
  return "(" + masked + " + " + std::to_string(Low) + ")";
}

TCode TGenerator::intExpr(int Depth) {
  if (Depth <= 0 || chance(25)) return intLeaf();
  const int d = Depth - 1;
  switch (below(14)) {
    case 0:
    case 1: return binary(intExpr(d), "+", intExpr(d));
    case 2: return binary(intExpr(d), "-", intExpr(d));
    case 3: return binary(intExpr(d), "*", intExpr(d));
    case 4: {
      // A divisor that is never 0: the division statement tries 0 alone, so
      // an expression never holds two faults that its operand order would pick from.
      const TCode divisor = "(" + bits(intExpr(d), "and", same("7")) + " + 1)";
      return "(" + intExpr(d) + (chance(50) ? " div " : " mod ") + divisor + ")";
    }
    case 5: return bits(intExpr(d), pick(std::vector<std::string>{"and", "or", "xor"}), intExpr(d));
    case 6: {
      // Shifts work on 32 bits, by the count's low five bits, zeros entering.
      const bool left = chance(50);
      TCode value = intExpr(d), count = intExpr(d);
      if (value.Constant) value = pick(scope_.Ints);
      if (count.Constant) count = pick(scope_.Ints);
      TCode c = binary(value, left ? "shl" : "shr", count);
      c.Fpc = "Int64(LongInt(LongWord(LongInt(" + value.Fpc + ")) " + (left ? "shl" : "shr") + " (LongInt(" +
              count.Fpc + ") and 31)))";
      return c;
    }
    case 7: {
      TCode operand = intExpr(d);
      if (operand.Constant) operand = pick(scope_.Ints);
      return {"(not " + operand.Ours + ")", "Int64(not LongInt(" + operand.Fpc + "))"};
    }
    case 8: {
      // Free Pascal would negate a constant while compiling, beyond Int64 if
      // need be, where a script negates it when it runs.
      TCode operand = intExpr(d);
      if (operand.Constant) operand = pick(scope_.Ints);
      return "(-" + operand + ")";
    }
    case 9:
      if (!scope_.Functions.empty()) return pick(scope_.Functions) + "(" + intExpr(d) + ", " + intExpr(d) + ")";
      return intLeaf();
    case 10: {
      const TCode text = strExpr(d);
      TCode c = "Length(" + text + ")";
      c.Constant = text.Constant;
      return c;
    }
    case 11: return "Pos(" + strExpr(d) + ", " + strExpr(d) + ")";
    case 12:
      // Deep recurses as deep as its first argument.
      if (deepCallable_) return "Deep(" + bits(intExpr(d), "and", same("7")) + ", " + intExpr(d) + ")";
      return intLeaf();
    default:
      if (scope_.Globals) return "SL.IndexOf(" + strExpr(d) + ")";
      return intLeaf();
  }
}

TCode TGenerator::strExpr(int Depth) {
  // No text of one character: that is a Char, which compares only with Chars
  // in scripts and leaves Free Pascal a choice of overloads.
  static const char* const kTexts[] = {"'ab'", "'abc'", "''", "'it''s'", "' pad '", "'Mixed Case'", "'x-1'", "'bq'"};
  if (Depth <= 0 || chance(30)) {
    if (chance(35)) return same(kTexts[below(static_cast<int>(std::size(kTexts)))]);
    if (scope_.Globals && chance(40)) {
      switch (below(4)) {
        case 0: return "SA[" + position(3, 1, 0) + "]";
        case 1: return same("R0.S");
        case 2: return "RA[" + position(2, 1, 0) + "].S";
        default: return objectAt(0) + ".Tag";
      }
    }
    return pick(scope_.Strs);
  }
  const int d = Depth - 1;
  switch (below(7)) {
    case 0:
    case 1: {
      const TCode l = strExpr(d), r = strExpr(d);
      TCode c = "(" + l + " + " + r + ")";
      c.Constant = l.Constant && r.Constant;
      return c;
    }
    case 2: return "IntToStr(" + intExpr(d) + ")";
    case 3: return "Copy(" + strExpr(d) + ", " + position(4, 1, d) + ", " + bits(intExpr(d), "and", same("7")) + ")";
    case 4: return "UpperCase(" + strExpr(d) + ")";
    case 5: return "LowerCase(" + strExpr(d) + ")";
    default: return "Trim(" + strExpr(d) + ")";
  }
}

TCode TGenerator::comparison(int Depth) {
  static const std::vector<std::string> kOps = {"=", "<>", "<", ">", "<=", ">="};
  const std::string op = pick(kOps);
  const std::string ours = op == "=" && vpascal_ ? "==" : op;
  const bool texts = chance(30);
  const TCode l = texts ? strExpr(Depth) : intExpr(Depth), r = texts ? strExpr(Depth) : intExpr(Depth);
  return {"(" + l.Ours + " " + ours + " " + r.Ours + ")", "(" + l.Fpc + " " + op + " " + r.Fpc + ")"};
}

TCode TGenerator::boolExpr(int Depth) {
  if (Depth <= 0 || chance(20)) {
    if (chance(20)) return same(chance(50) ? "True" : "False");
    if (scope_.Globals && chance(30)) {
      switch (below(4)) {
        case 0: return "BA[" + position(2, 1, 0) + "]";
        case 1: return {vpascal_ ? "(OA[1] == OA[2])" : "(OA[1] = OA[2])", "(OA[1] = OA[2])"};
        case 2: {
          const TCode l = objectAt(0), r = objectAt(0);
          return {"(" + l.Ours + (vpascal_ ? " == " : " = ") + r.Ours + ")", "(" + l.Fpc + " = " + r.Fpc + ")"};
        }
        default: return "(" + objectAt(0) + " is TTwice)";
      }
    }
    if (chance(50)) return comparison(0);
    return pick(scope_.Bools);
  }
  const int d = Depth - 1;
  switch (below(6)) {
    case 0:
    case 1: return comparison(d);
    case 2: return "(not " + boolExpr(d) + ")";
    default: {
      const std::string op = pick(std::vector<std::string>{"and", "or", "xor"});
      return "(" + boolExpr(d) + " " + op + " " + boolExpr(d) + ")";
    }
  }
}

// --- statements ----------------------------------------------------------------

TCode TGenerator::handler() {
  // Each handler names its own variable: a second "on E: Exception" in one
  // routine would find the first E declared.
  const std::string e = "E" + std::to_string(++handlers_);
  const TCode text = {e + ".ClassName + ': ' + " + e + ".Message", e + ".ClassName + ': ' + " + e + ".Message"};
  return "on " + e + ": Exception do Print(" + text + ")";
}

TStmts TGenerator::statements(int Count, int Depth) {
  TStmts list;
  for (int i = 0; i < Count; ++i) list.push_back(statement(Depth));
  return list;
}

TStmt TGenerator::statement(int Depth) {
  const int roll = below(100);
  if (Depth <= 0 || roll < 35) return chance(scope_.Pure ? 0 : 30) ? printStatement(Depth) : assignStatement(Depth);
  if (roll < 50) return ifStatement(Depth);
  if (roll < 62) return loopStatement(Depth);
  if (roll < 68) return caseStatement(Depth);
  if (roll < 76 && !scope_.Pure) return tryStatement(Depth);
  if (roll < 80 && scope_.Loops > 0) {
    // break and continue, each under a condition so the loop goes on sometimes.
    TStmt s;
    s.Kind = TStmt::If;
    s.Text = boolExpr(1);
    s.Body.push_back(line(same(chance(50) ? "break" : "continue")));
    return s;
  }
  if (roll < 84 && scope_.HasResult) {
    TStmt s;
    s.Kind = TStmt::If;
    s.Text = boolExpr(1);
    s.Body.push_back(line(assignment(same("Result"), intExpr(2))));
    s.Body.push_back(line(same("Exit")));
    return s;
  }
  if (roll < 94 && scope_.Globals) return globalStatement(Depth);
  if (!scope_.Pure && !procedures_.empty() && chance(50))
    return line(pick(procedures_) + "(" + intExpr(2) + ", " + strExpr(1) + ")");
  if (!scope_.Pure && !varProcedures_.empty() && !scope_.IntTargets.empty()) {
    // A variable, an array element or a field, written back after the call.
    TCode target = pick(scope_.IntTargets);
    if (scope_.Globals && chance(60)) {
      switch (below(5)) {
        case 0: target = "IA[" + position(4, 1, 0) + "]"; break;
        case 1: target = "LA[" + position(4, 0, 0) + "]"; break;
        case 2: target = objectAt(0) + ".N"; break;
        case 3: target = "RA[" + position(2, 1, 0) + "].X"; break;
        default: target = same("R0.X");
      }
    }
    return line(pick(varProcedures_) + "(" + target + ", " + intExpr(2) + ")");
  }
  return assignStatement(Depth);
}

TStmt TGenerator::printStatement(int Depth) {
  const int roll = below(10);
  const TCode value = roll < 5 ? intExpr(Depth + 1) : roll < 8 ? strExpr(Depth + 1) : boolExpr(Depth + 1);
  return line("Print(" + value + ")");
}

TStmt TGenerator::assignStatement(int Depth) {
  const int roll = below(100);
  if (roll < 55 && !scope_.IntTargets.empty()) {
    const TCode target = pick(scope_.IntTargets);
    const int form = below(10);
    if (form == 0) {
      const bool up = chance(50);
      return line({target.Ours + (up ? "++" : "--"), target.Fpc + " := " + target.Fpc + (up ? " + 1" : " - 1")});
    }
    if (form == 1) {
      const bool add = chance(50);
      const TCode value = intExpr(Depth + 1);
      return line({target.Ours + (add ? " += " : " -= ") + value.Ours,
                   target.Fpc + " := " + target.Fpc + (add ? " + " : " - ") + value.Fpc});
    }
    if (form == 2 && !scope_.Pure) {
      // A division whose divisor may be 0, its statement's only fault; not in
      // a function, whose calls stand in expressions.
      // The twin divides through DiffPrint, whose quotient of the smallest
      // Int64 by -1 overflows as a script's does.
      const TCode l = pick(scope_.Ints), r = pick(scope_.Ints);
      const bool quotient = chance(50);
      TCode division = "(" + l + (quotient ? " div " : " mod ") + r + ")";
      division.Fpc = std::string(quotient ? "DiffDiv(" : "DiffMod(") + l.Fpc + ", " + r.Fpc + ")";
      return line(assignment(target, division));
    }
    return line(assignment(target, intExpr(Depth + 1)));
  }
  if (roll < 80 && !scope_.StrTargets.empty()) {
    const TCode target = pick(scope_.StrTargets);
    if (chance(20)) {
      const TCode value = strExpr(Depth + 1);
      return line({target.Ours + " += " + value.Ours, target.Fpc + " := " + target.Fpc + " + " + value.Fpc});
    }
    return line(assignment(target, strExpr(Depth + 1)));
  }
  if (!scope_.BoolTargets.empty()) return line(assignment(pick(scope_.BoolTargets), boolExpr(Depth + 1)));
  return line(assignment(pick(scope_.IntTargets), intExpr(Depth + 1)));
}

TStmt TGenerator::ifStatement(int Depth) {
  TStmt s;
  s.Kind = TStmt::If;
  s.Text = boolExpr(2);
  s.Body = statements(1 + below(3), Depth - 1);
  if (chance(50)) s.Else = statements(1 + below(2), Depth - 1);
  return s;
}

TStmt TGenerator::loopStatement(int Depth) {
  if (scope_.Counters.empty()) return ifStatement(Depth);
  const std::string counter = scope_.Counters.back();
  scope_.Counters.pop_back();
  TStmt s;
  s.Counter = counter;
  // Bounds that are pure and small, and do not read the control variable:
  // the limit is taken before the start.
  s.From = bits(intExpr(1), "and", same("3"));
  scope_.Ints.push_back(same(counter));
  ++scope_.Loops;
  const int kind = below(3);
  if (kind == 0) {
    s.Kind = TStmt::For;
    s.To = same(std::to_string(below(5)));
    s.Body = statements(1 + below(3), Depth - 1);
  } else {
    // The counter steps first, so continue never skips it.
    s.Kind = kind == 1 ? TStmt::While : TStmt::Repeat;
    const TCode step = assignment(same(counter), same(counter + " + 1"));
    s.Body.push_back(line(step));
    for (TStmt& b : statements(1 + below(3), Depth - 1)) s.Body.push_back(std::move(b));
    const std::string limit = std::to_string(1 + below(4));
    const TCode extra = boolExpr(1);
    s.Text = kind == 1 ? TCode{"(" + counter + " < " + limit + ")", "(" + counter + " < " + limit + ")"}
                       : "((" + counter + " >= " + limit + ") or " + extra + ")";
  }
  --scope_.Loops;
  scope_.Ints.pop_back();
  scope_.Counters.push_back(counter);
  if (s.Kind == TStmt::For) return s;
  // While and repeat start their counter at 0.
  return compound({line(assignment(same(counter), same("0"))), s}, TStmt::Sequence);
}

TStmt TGenerator::caseStatement(int Depth) {
  TStmt s;
  s.Kind = TStmt::Case;
  s.Text = bits(intExpr(2), "and", same("3"));
  s.Branches.push_back({"0", statements(1 + below(2), Depth - 1)});
  s.Branches.push_back({chance(50) ? "1, 2" : "2", statements(1 + below(2), Depth - 1)});
  if (chance(60)) s.Else = statements(1, Depth - 1);
  return s;
}

TStmt TGenerator::tryStatement(int Depth) {
  TStmt s;
  s.Body = statements(1 + below(3), Depth - 1);
  if (chance(70)) {
    s.Kind = TStmt::TryExcept;
    s.Else.push_back(line(handler()));
  } else {
    s.Kind = TStmt::TryFinally;
    s.Else.push_back(line("Print(" + strExpr(1) + ")"));
  }
  return s;
}

// Statements on the global arrays, records and objects.
TStmt TGenerator::globalStatement(int Depth) {
  const int d = Depth;
  switch (below(11)) {
    case 0: return line(assignment("IA[" + position(4, 1, d) + "]", intExpr(d + 1)));
    case 1: return line(assignment("LA[" + position(4, 0, d) + "]", intExpr(d + 1)));
    case 2: return line(assignment("MA[" + position(3, 1, d) + ", " + position(2, 1, d) + "]", intExpr(d + 1)));
    case 3: return line(assignment("SA[" + position(3, 1, d) + "]", strExpr(d + 1)));
    case 4: return line(assignment("BA[" + position(2, 1, d) + "]", boolExpr(d + 1)));
    case 5: return line(objectAt(d) + ".Add(" + intExpr(d + 1) + ")");
    case 6: {
      // An element of an object's array field, read and written through one index.
      const TCode at = objectAt(0) + ".Items[" + position(3, 1, 0) + "]";
      return line(assignment(at, at + " + " + intExpr(d)));
    }
    case 7: return line(assignment(objectAt(d), objectAt(d)));
    case 8: return line("OA[" + position(2, 1, d) + "].Add(" + strExpr(d + 1) + ")");
    case 9: {
      // Records copied between variables and array elements, and fields of
      // records and elements written: each keeps its own fields.
      const TCode k = position(2, 1, d), j = position(2, 1, 0);
      switch (below(8)) {
        case 0: return line(assignment(same("R1"), same("R0")));
        case 1: return line(assignment("RA[" + k + "]", same(chance(50) ? "R0" : "R1")));
        case 2: return line(assignment(same(chance(50) ? "R0" : "R1"), "RA[" + k + "]"));
        case 3: return line(assignment("RA[" + k + "]", "RA[" + j + "]"));
        case 4: return line(assignment("RA[" + k + "].X", intExpr(d + 1)));
        case 5: return line(assignment("RA[" + k + "].S", strExpr(d)));
        case 6: return line("Bump(" + (chance(50) ? "RA[" + k + "]" : same("R0")) + ")");
        default: {
          TStmts list = {line(assignment(same("R0.X"), intExpr(d + 1))), line(assignment(same("R0.S"), strExpr(d))),
                         line(assignment("RA[" + k + "]", same("R0"))), line(same("R0.X := R0.X + 1"))};
          list.back().Text.Ours = "R0.X" + assignToken() + "R0.X + 1";
          return compound(std::move(list), TStmt::Sequence);
        }
      }
    }
    default: {
      TStmt s;
      s.Kind = TStmt::If;
      s.Text = same("(SL.Count > 0)");
      s.Body.push_back(line("Print(SL.Strings[" + bits(intExpr(d), "and", same("255")) + " mod SL.Count])"));
      return s;
    }
  }
}

// --- rendering -----------------------------------------------------------------

void TGenerator::render(const TStmts& List, int Indent, bool Fpc, std::string& Out) const {
  for (const TStmt& s : List) {
    renderOne(s, Indent, Fpc, Out);
    Out.insert(Out.size() - 1, ";");
  }
}

void TGenerator::renderOne(const TStmt& S, int Indent, bool Fpc, std::string& Out) const {
  const std::string pad(static_cast<std::size_t>(Indent) * 2, ' ');
  auto put = [&](const std::string& Text) { Out += pad + Text + "\n"; };
  const TCode& text = S.Text;
  const std::string& t = Fpc ? text.Fpc : text.Ours;
  // A list closed by end in the extended dialect, a compound statement in the others.
  const bool lists = vpascal_ && !Fpc;
  auto body = [&](const TStmts& List) {
    if (!lists) put("begin");
    render(List, Indent + 1, Fpc, Out);
    if (!lists) put("end");
  };
  switch (S.Kind) {
    case TStmt::Line: put(t); return;
    case TStmt::Compound:
      put("begin");
      render(S.Body, Indent + 1, Fpc, Out);
      put("end");
      return;
    case TStmt::Sequence:
      for (std::size_t i = 0; i < S.Body.size(); ++i) {
        renderOne(S.Body[i], Indent, Fpc, Out);
        if (i + 1 < S.Body.size()) Out.insert(Out.size() - 1, ";");
      }
      return;
    case TStmt::If:
      put("if " + t + " then");
      body(S.Body);
      if (!S.Else.empty()) {
        put("else");
        body(S.Else);
      }
      if (lists) put("end");
      return;
    case TStmt::For:
      put("for " + S.Counter + (Fpc || !vpascal_ ? " := " : " = ") + (Fpc ? S.From.Fpc : S.From.Ours) + " to " +
          (Fpc ? S.To.Fpc : S.To.Ours) + " do");
      body(S.Body);
      if (lists) put("end");
      return;
    case TStmt::While:
      put("while " + t + " do");
      body(S.Body);
      if (lists) put("end");
      return;
    case TStmt::Repeat:
      put("repeat");
      render(S.Body, Indent + 1, Fpc, Out);
      put("until " + t);
      return;
    case TStmt::Case:
      put("case " + t + " of");
      for (const auto& [labels, list] : S.Branches) {
        put("  " + labels + ":");
        renderOne(compound(list), Indent + 2, Fpc, Out);
        Out.insert(Out.size() - 1, ";");
      }
      if (!S.Else.empty()) {
        put("else");
        renderOne(compound(S.Else), Indent + 1, Fpc, Out);
        Out.insert(Out.size() - 1, ";");
      }
      put("end");
      return;
    case TStmt::TryExcept:
    case TStmt::TryFinally:
      put("try");
      render(S.Body, Indent + 1, Fpc, Out);
      put(S.Kind == TStmt::TryExcept ? "except" : "finally");
      render(S.Else, Indent + 1, Fpc, Out);
      put("end");
      return;
  }
}

// --- routines and the program --------------------------------------------------

void TGenerator::routine(const std::string& OursHead, const std::string& FpcHead,
                         const std::vector<std::string>& Locals, TStmts Body) {
  auto declare = [&](bool Fpc) {
    std::string text;
    if (!Locals.empty()) {
      text += "var\n";
      for (const std::string& l : Locals) text += "  " + l + ": " + (Fpc ? "Int64" : "Integer") + ";\n";
    }
    return text;
  };
  oursRoutines_ += OursHead + "\n" + declare(false) + "begin\n";
  render(Body, 1, false, oursRoutines_);
  oursRoutines_ += "end;\n\n";
  fpcRoutines_ += FpcHead + "\n" + declare(true) + "begin\n";
  render(Body, 1, true, fpcRoutines_);
  fpcRoutines_ += "end;\n\n";
}

// A function without effects outside itself: scripts evaluate the right
// operand before the left, so only such functions appear in expressions.
void TGenerator::function(int Index) {
  const std::string name = "Fun" + std::to_string(Index);
  scope_ = TScope();
  scope_.Pure = true;
  scope_.HasResult = true;
  scope_.ResultName = name;
  scope_.Functions = functions_;
  scope_.Ints = {same("A"), same("B"), same("T0"), same("T1"), same("G0"), same("L0")};
  scope_.IntTargets = {same("A"), same("B"), same("T0"), same("T1"), same("Result")};
  scope_.Strs = {same("S0"), same("'qq'")};
  scope_.Bools = {same("B0")};
  scope_.Counters = {"I0", "I1"};
  // Locals keep their values from call to call: every one starts assigned,
  // from the parameters.
  const std::vector<TCode> ints = std::exchange(scope_.Ints, {same("A"), same("B")});
  TStmts body = {line(assignment(same("T0"), intExpr(1))), line(assignment(same("T1"), same("0"))),
                 line(assignment(same("Result"), same("0")))};
  scope_.Ints = ints;
  for (TStmt& s : statements(2 + below(4), 2)) body.push_back(std::move(s));
  body.push_back(line(assignment(same(chance(30) ? name : "Result"), intExpr(2))));
  routine("function " + name + "(A, B: Integer): Integer;", "function " + name + "(A, B: Int64): Int64;",
          {"T0", "T1", "I0", "I1"}, std::move(body));
  functions_.push_back(name);
}

// A recursive function that keeps a local across its own call.
void TGenerator::recursive() {
  scope_ = TScope();
  scope_.Pure = true;
  scope_.Functions = functions_;
  scope_.Ints = {same("N"), same("A")};
  scope_.Strs = {same("'rr'")};
  scope_.Bools = {same("True")};
  const TCode start = intExpr(2);
  scope_.Ints.push_back(same("T0"));
  const TCode deeper = intExpr(1);
  const TCode inner = "Deep(N - 1, " + deeper + ")";
  TCode combined = chance(50) ? "(T0 + " + inner + ")" : "(" + inner + " - T0 * 2)";
  TStmt branch;
  branch.Kind = TStmt::If;
  branch.Text = same("(N <= 0)");
  branch.Body.push_back(line(assignment(same("Result"), same("T0"))));
  branch.Else.push_back(line(assignment(same("Result"), combined)));
  routine("function Deep(N, A: Integer): Integer;", "function Deep(N, A: Int64): Int64;", {"T0"},
          {line(assignment(same("T0"), start)), branch});
}

// A procedure with a var parameter: it reads only its parameters and assigns
// the var parameter once, last, so that neither a write-back after the call
// nor an exception before it can tell a copy from a reference.
void TGenerator::varProcedure(int Index) {
  const std::string name = "Put" + std::to_string(Index);
  scope_ = TScope();
  scope_.Pure = true;
  scope_.Functions = functions_;
  scope_.Ints = {same("X"), same("D"), same("T0")};
  scope_.IntTargets = {same("D"), same("T0")};
  scope_.Strs = {same("'vv'")};
  scope_.Bools = {same("False")};
  scope_.Counters = {"I0"};
  TStmts body = {line(assignment(same("T0"), same("X")))};
  for (TStmt& s : statements(1 + below(3), 1)) body.push_back(std::move(s));
  body.push_back(line(assignment(same("X"), intExpr(2))));
  routine("procedure " + name + "(var X: Integer; D: Integer);", "procedure " + name + "(var X: Int64; D: Int64);",
          {"T0", "I0"}, std::move(body));
  varProcedures_.push_back(name);
}

// A procedure that prints and changes the globals.
void TGenerator::procedure(int Index) {
  const std::string name = "Show" + std::to_string(Index);
  scope_ = globalScope_;
  scope_.Ints.push_back(same("D"));
  scope_.Strs.push_back(same("S"));
  scope_.IntTargets.push_back(same("T0"));
  scope_.Ints.push_back(same("T0"));
  scope_.Counters = {"I0", "I1"};
  TStmts body = {line(assignment(same("T0"), same("D")))};
  for (TStmt& s : statements(2 + below(4), 2)) body.push_back(std::move(s));
  routine("procedure " + name + "(D: Integer; S: String);", "procedure " + name + "(D: Int64; S: string);",
          {"T0", "I0", "I1"}, std::move(body));
  procedures_.push_back(name);
}

std::string TGenerator::globalsOurs() const {
  return "type\n"
         "  TPair = record\n"
         "    X: Integer;\n"
         "    S: String;\n"
         "  end;\n"
         "  TCounter = class\n"
         "  public\n"
         "    N: Integer;\n"
         "    Tag: String;\n"
         "    Items: array[1..3] of Integer;\n"
         "    Lists: array[1..2] of TStringList;\n"
         "    procedure Add(D: Integer);\n"
         "    function Value: Integer;\n"
         "  end;\n"
         "  TTwice = class(TCounter)\n"
         "  public\n"
         "    procedure Add(D: Integer);\n"
         "  end;\n"
         "var\n"
         "  G0, G1, G2: Integer;\n"
         "  L0, L1: Int64;\n"
         "  S0, S1: String;\n"
         "  B0, B1: Boolean;\n"
         "  IA: array[1..4] of Integer;\n"
         "  LA: array[0..3] of Int64;\n"
         "  SA: array[1..3] of String;\n"
         "  BA: array[1..2] of Boolean;\n"
         "  MA: array[1..3, 1..2] of Integer;\n"
         "  R0, R1: TPair;\n"
         "  RA: array[1..2] of TPair;\n"
         "  O1, O2, O3: TCounter;\n"
         "  CA: array[1..3] of TCounter;\n"
         "  SL: TStringList;\n"
         "  OA: array[1..2] of TStringList;\n"
         "  K0, K1, K2: Integer;\n\n";
}

std::string TGenerator::globalsFpc() const {
  return "type\n"
         "  TPair = record\n"
         "    X: Int64;\n"
         "    S: string;\n"
         "  end;\n"
         "  TCounter = class\n"
         "  public\n"
         "    N: Int64;\n"
         "    Tag: string;\n"
         "    Items: array[1..3] of Int64;\n"
         "    Lists: array[1..2] of TStringList;\n"
         "    procedure Add(D: Int64); virtual;\n"
         "    function Value: Int64;\n"
         "  end;\n"
         "  TTwice = class(TCounter)\n"
         "  public\n"
         "    procedure Add(D: Int64); override;\n"
         "  end;\n"
         "var\n"
         "  G0, G1, G2: Int64;\n"
         "  L0, L1: Int64;\n"
         "  S0, S1: string;\n"
         "  B0, B1: Boolean;\n"
         "  IA: array[1..4] of Int64;\n"
         "  LA: array[0..3] of Int64;\n"
         "  SA: array[1..3] of string;\n"
         "  BA: array[1..2] of Boolean;\n"
         "  MA: array[1..3, 1..2] of Int64;\n"
         "  R0, R1: TPair;\n"
         "  RA: array[1..2] of TPair;\n"
         "  O1, O2, O3: TCounter;\n"
         "  CA: array[1..3] of TCounter;\n"
         "  SL: TStringList;\n"
         "  OA: array[1..2] of TStringList;\n\n";
}

TProgramPair TGenerator::Program() {
  globalScope_.Globals = true;
  globalScope_.Ints = {same("G0"), same("G1"), same("G2"), same("L0"), same("L1")};
  globalScope_.IntTargets = globalScope_.Ints;
  globalScope_.Strs = {same("S0"), same("S1")};
  globalScope_.StrTargets = globalScope_.Strs;
  globalScope_.Bools = {same("B0"), same("B1")};
  globalScope_.BoolTargets = globalScope_.Bools;

  // The methods: an override that calls the inherited one twice.
  const std::string factor = std::to_string(1 + below(3));
  const std::string tagWeight = std::to_string(below(3));
  scope_ = TScope();
  routine("procedure TCounter.Add(D: Integer);", "procedure TCounter.Add(D: Int64);", {},
          {line(assignment(same("N"), same("N + D * " + factor)))});
  routine("function TCounter.Value: Integer;", "function TCounter.Value: Int64;", {},
          {line(assignment(same("Result"), same("N * 2 + Length(Tag) * " + tagWeight)))});
  routine("procedure TTwice.Add(D: Integer);", "procedure TTwice.Add(D: Int64);", {},
          {line(same("inherited Add(D)")), line(same("inherited Add(D)"))});
  // A record parameter is a copy: its argument keeps its fields.
  routine("procedure Bump(P: TPair);", "procedure Bump(P: TPair);", {},
          {line(assignment(same("P.X"), same("P.X + 1"))), line(same("Print(P.X)"))});

  const int functions = 1 + below(3);
  for (int i = 1; i <= functions; ++i) function(i);
  recursive();
  deepCallable_ = true;
  varProcedure(1);
  globalScope_.Functions = functions_;
  const int procedures = 1 + below(2);
  for (int i = 1; i <= procedures; ++i) procedure(i);

  scope_ = globalScope_;
  scope_.Counters = {"K0", "K1", "K2"};
  // Objects first: every element of the object array holds one, and every
  // element of the Variant array fields starts assigned.
  TStmts main = {line(assignment(same("SL"), same("TStringList.Create"))),
                 line(assignment(same("O1"), same("TCounter.Create"))),
                 line(assignment(same("O2"), same("TTwice.Create"))),
                 line(assignment(same("O3"), same(chance(50) ? "TTwice.Create" : "TCounter.Create"))),
                 line(assignment(same("OA[1]"), same("SL"))),
                 line(assignment(same("OA[2]"), same(chance(50) ? "SL" : "TStringList.Create")))};
  for (int i = 1; i <= 3; ++i) {
    const std::string o = "O" + std::to_string(i);
    main.push_back(line(assignment(same("CA[" + std::to_string(i) + "]"), same(o))));
    main.push_back(line(assignment(same(o + ".Tag"), same("'o" + std::to_string(i) + "'"))));
    for (int j = 1; j <= 3; ++j)
      main.push_back(line(assignment(same(o + ".Items[" + std::to_string(j) + "]"), same("0"))));
    for (int j = 1; j <= 2; ++j)
      main.push_back(line(assignment(same(o + ".Lists[" + std::to_string(j) + "]"), same("SL"))));
  }
  for (TStmt& s : statements(10 + below(16), 3)) main.push_back(std::move(s));

  TProgramPair pair;
  pair.Script = "program Diff;\n" + globalsOurs() + oursRoutines_ + "begin\n";
  render(main, 1, false, pair.Script);
  pair.Script += "end.\n";
  pair.FreePascalDeclarations = globalsFpc() + fpcRoutines_;
  render(main, 1, true, pair.FreePascalBody);
  return pair;
}

}  // namespace

TProgramPair GenerateProgram(std::uint64_t Seed, TZoLanguage Dialect) { return TGenerator(Seed, Dialect).Program(); }

namespace {

constexpr const char* kSwitches = "{$mode objfpc}{$H+}{$Q+}{$R+}\n";
constexpr const char* kLoopVariables = "var\n  K0, K1, K2: Int64;\n";
// Booleans print as scripts print them.
constexpr const char* kPrints =
    "procedure Print(V: Int64); overload;\n"
    "procedure Print(const V: string); overload;\n"
    "procedure Print(V: Boolean); overload;\n"
    "function DiffDiv(A, B: Int64): Int64;\n"
    "function DiffMod(A, B: Int64): Int64;\n";
constexpr const char* kPrintBodies =
    "procedure Print(V: Int64); begin WriteLn(V); end;\n"
    "procedure Print(const V: string); begin WriteLn(V); end;\n"
    "procedure Print(V: Boolean); begin if V then WriteLn('True') else WriteLn('False'); end;\n"
    // Free Pascal's machine division traps on the smallest Int64 by -1, which
    // it reports as a division by zero.
    "function DiffDiv(A, B: Int64): Int64;\nbegin\n"
    "  if (B = -1) and (A = Low(Int64)) then raise EIntOverflow.Create('Arithmetic overflow');\n"
    "  if B = -1 then Result := -A else Result := A div B;\nend;\n"
    "function DiffMod(A, B: Int64): Int64;\nbegin\n"
    "  if B = -1 then Result := 0 else Result := A mod B;\nend;\n";

}  // namespace

std::string FreePascalProgram(const TProgramPair& Pair) {
  return std::string("program Diff;\n") + kSwitches + "uses SysUtils, Classes, DiffPrint;\n" +
         Pair.FreePascalDeclarations + kLoopVariables + "begin\n  try\n" + Pair.FreePascalBody +
         "  except\n    on E: Exception do WriteLn('Exception ', E.ClassName, ': ', E.Message);\n  end;\nend.\n";
}

std::string FreePascalUnit(const TProgramPair& Pair, const std::string& Name) {
  return "unit " + Name + ";\n" + kSwitches +
         "interface\nprocedure Run;\nimplementation\nuses SysUtils, Classes, DiffPrint;\n" +
         Pair.FreePascalDeclarations + "procedure Run;\n" + kLoopVariables + "begin\n" + Pair.FreePascalBody +
         "end;\n\nend.\n";
}

std::string FreePascalPrintUnit() {
  return std::string("unit DiffPrint;\n") + kSwitches + "interface\n" + kPrints + "implementation\nuses SysUtils;\n" +
         kPrintBodies + "end.\n";
}
