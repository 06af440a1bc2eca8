/*
 * Compiles expression text into a linked list of operations and runs that list. The text is cut
 * into tokens, a record is made for each, brackets and precedences shape the records into a tree,
 * argument kinds select the overloads, and constant parts are folded if Optimize is set.
 * MakeLinkedList then chains the records with arguments ahead of the operation that uses them, so
 * Evaluate is a plain walk from head_ to tail_ without recursion. Folding borrows the same list
 * and result buffer during compilation, so the final list is built last. A compilation that throws
 * leaves the parser with no list.
 */
#include "dbf/expression_parser.h"

#include <cstdlib>
#include <utility>

#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/nesting_level.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr int kInitialResultSize = 32;
// Operators and calls nested in one another (a chain of equal operators nests
// each in the next): deeper expressions are refused.
constexpr int kMaxTreeDepth = 512;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

bool IsKind(const TExprRecord* n, TExprKind k) { return n->Word->ResultKind() == k && !n->Word->IsFunction(); }
bool IsLeft(const TExprRecord* n) { return IsKind(n, ekLeftBracket); }
bool IsRight(const TExprRecord* n) { return IsKind(n, ekRightBracket); }
bool IsComma(const TExprRecord* n) { return IsKind(n, ekComma); }
bool IsValue(const TExprRecord* n) { return n->Word->IsConstantOrVariable(); }

[[noreturn]] void Fail(const std::string& Message) { throw EParserException(Message); }

// The numbers are those argumentError returns; 4 falls under default. MakeTree also uses 3 when a
// call has more arguments than a record can hold.
const char* ArgumentErrorText(int Error) {
  switch (Error) {
    case 1: return "Function or operand has too few arguments";
    case 2: return "Argument type mismatch";
    case 3: return "Function or operand has too many arguments";
    default: return "No function with this name, remove brackets for variable";
  }
}

}  // namespace

enum class TTokenKind { Number, Text, Name, Symbol };

struct TCustomExpressionParser::TToken {
  std::string Text;
  TTokenKind Kind;
};

TCustomExpressionParser::TCustomExpressionParser() {
  // Allocated with calloc because the destructor releases it with free; the zeroed bytes also read
  // as an empty text before the first evaluation.
  resultBuffer_ = static_cast<char*>(std::calloc(kInitialResultSize, 1));
  if (!resultBuffer_) throw EOutOfMemory("Out of memory");
  resultPos_ = resultBuffer_;
  resultSize_ = kInitialResultSize;
}

TCustomExpressionParser::~TCustomExpressionParser() {
  // The records point to words held in constants_ and Words, so they are dropped before either of
  // those.
  TCustomExpressionParser::Reset();
  std::free(resultBuffer_);
  constants_.clear();
  Words.Clear();
}

TExprRecord* TCustomExpressionParser::NewExprRecord() {
  // Held by pointer, so a record keeps its address while records_ grows; tree and list link
  // records by raw pointer.
  records_.push_back(std::make_unique<TExprRecord>());
  return records_.back().get();
}

// Drops the tree and the list but keeps the variables, the constants and the result buffer, so a
// new expression can be compiled at once.
void TCustomExpressionParser::Reset() {
  head_ = tail_ = nullptr;
  records_.clear();
}

// The operation evaluated last determines the kind. For a string "+", which has no list entry
// itself, that is its last operand, a string too.
TExprKind TCustomExpressionParser::ResultKind() { return tail_ ? tail_->Word->ResultKind() : ekUnknown; }

TExprWord* TCustomExpressionParser::addWord(std::unique_ptr<TExprWord> Word) {
  TExprWord* w = Word.release();
  Words.Add(w);
  return w;
}

// This and the other Define methods pass the address of the host's value rather than the value, so
// that storage must outlive the use of the word.
TExprWord* TCustomExpressionParser::DefineIntegerVariable(const std::string& Name, std::int32_t* ValueRef) {
  return addWord(std::make_unique<TIntegerVariable>(Name, ValueRef));
}
TExprWord* TCustomExpressionParser::DefineLargeIntVariable(const std::string& Name, std::int64_t* ValueRef) {
  return addWord(std::make_unique<TLargeIntVariable>(Name, ValueRef));
}
TExprWord* TCustomExpressionParser::DefineFloatVariable(const std::string& Name, double* ValueRef) {
  return addWord(std::make_unique<TFloatVariable>(Name, ValueRef));
}
TExprWord* TCustomExpressionParser::DefineDateTimeVariable(const std::string& Name, double* ValueRef) {
  return addWord(std::make_unique<TDateTimeVariable>(Name, ValueRef));
}
TExprWord* TCustomExpressionParser::DefineBooleanVariable(const std::string& Name, bool* ValueRef) {
  return addWord(std::make_unique<TBooleanVariable>(Name, ValueRef));
}
TExprWord* TCustomExpressionParser::DefineStringVariable(const std::string& Name, char** ValueRef) {
  return addWord(std::make_unique<TStringVariable>(Name, ValueRef));
}

// ---- compiling

void TCustomExpressionParser::CompileExpression(const std::string& Text) {
  // Empty text returns before anything is touched, so an expression compiled earlier stays in
  // place.
  if (Text.empty()) return;
  // Covers an exception from any step below; the Dismiss at the end keeps the finished list.
  TScopeExit resetOnFailure([&] { Reset(); });
  std::vector<TExprRecord*> nodes;
  ParseString(Text, nodes);
  CheckTokens(nodes);
  TExprRecord* root = MakeTree(nodes, 0, int(nodes.size()) - 1);
  // Must precede setConstantArgs and folding: it may replace a node's word by another overload or
  // a variable, and both rely on the final word.
  CheckArguments(root);
  setConstantArgs(root);
  if (Optimize) root = foldConstants(root);
  // Folding may have left its last partial list here; without clearing, the final records would be
  // chained behind it.
  head_ = tail_ = nullptr;
  bool used = false;
  MakeLinkedList(root, &resultBuffer_, &resultPos_, &resultSize_, used);
  resetOnFailure.Dismiss();
}

// Splits the text without judging it. A sign is not part of a number except after its exponent
// "e", so 3-2 gives three tokens while 1.5e+3 is one.
void TCustomExpressionParser::readTokens(const std::string& Text, std::vector<TToken>& Tokens) const {
  std::size_t i = 0, n = Text.size();
  auto digits = [&] {
    while (i < n && IsDigit(Text[i])) ++i;
  };
  // The fraction and the exponent of a number (lower-case "e" only).
  auto fractionAndExponent = [&] {
    if (i < n && Text[i] == DecimalChar) {
      ++i;
      digits();
    }
    if (i < n && Text[i] == 'e') {
      ++i;
      if (i < n && (Text[i] == '+' || Text[i] == '-')) ++i;
      digits();
    }
  };
  while (i < n) {
    if (Text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t start = i;
    char c = Text[i];
    TTokenKind kind = TTokenKind::Symbol;
    // HexChar opens a number only when a hex digit follows; otherwise it is the first character of
    // a name.
    if (c == HexChar && i + 1 < n && IsHexDigit(Text[i + 1])) {
      ++i;
      while (i < n && IsHexDigit(Text[i])) ++i;
      fractionAndExponent();
      kind = TTokenKind::Number;
    } else if (c == HexChar) {
      ++i;
      while (i < n && IsNameChar(Text[i])) ++i;
      kind = TTokenKind::Name;
    } else if (c == DecimalChar || IsDigit(c)) {
      digits();
      fractionAndExponent();
      kind = TTokenKind::Number;
    } else if (c == '"' || c == '\'') {
      // The token keeps its quotes, and the other kind of quote may stand inside it. Without a
      // closing quote it runs to the end of the text.
      std::size_t close = Text.find(c, i + 1);
      i = close == std::string::npos ? n : close + 1;
      kind = TTokenKind::Text;
    } else if (IsNameStart(c)) {
      while (i < n && IsNameChar(Text[i])) ++i;
      kind = TTokenKind::Name;
    } else {
      ++i;
      // Takes a second character only for known pairs such as "<=", "<>", "!=" or "&&", so "<=" is
      // not read as "<" and "=". At the end of the text next is zero and nothing is added.
      char next = i < n ? Text[i] : '\0';
      if ((c == '!' || c == ':') && next == '=') ++i;
      else if ((c == '&' || c == '|') && next == c) ++i;
      else if ((c == '<' || c == '>' || c == '=') && (next == '<' || next == '=' || next == '>')) ++i;
    }
    Tokens.push_back({Text.substr(start, i - start), kind});
  }
}

void TCustomExpressionParser::ParseString(const std::string& Text, std::vector<TExprRecord*>& Nodes) {
  std::vector<TToken> tokens;
  readTokens(Text, tokens);
  for (TToken& t : tokens) {
    TExprWord* word = nullptr;
    if (t.Kind == TTokenKind::Text) {
      word = constants_.emplace_back(std::make_unique<TStringConstant>(t.Text)).get();
    } else if (t.Kind == TTokenKind::Number) {
      // Hex digits are rewritten in decimal, so FF after HexChar becomes "255" and goes on as an
      // integer constant.
      if (t.Text[0] == HexChar) t.Text = IntToStr(StrToInt("$" + t.Text.substr(1)));
      // The decimal point alone decides the kind, and with it the overload: 7/2 is an integer
      // division giving 3, while 7/2.0 gives 3.5.
      std::size_t dot = t.Text.find(DecimalChar);
      if (dot != std::string::npos) {
        t.Text[dot] = FormatSettings().DecimalSeparator;
        word = constants_.emplace_back(std::make_unique<TFloatConstant>(t.Text)).get();
      } else {
        word = constants_.emplace_back(std::make_unique<TIntegerConstant>(StrToInt(t.Text))).get();
      }
    } else {
      word = Words.Find(t.Text);
      if (!word) {
        // Gives the host a chance to define the name on demand; the second lookup sees whether it
        // did.
        ResolveName(t.Text);
        word = Words.Find(t.Text);
        if (!word) Fail("Unknown variable '" + t.Text + "' found.");
      }
    }
    // A name used twice gets two records sharing one word, because arguments and links belong to
    // the place in the expression.
    TExprRecord* node = NewExprRecord();
    node->Word = word;
    node->TokenName = t.Text;
    Nodes.push_back(node);
  }
}

void TCustomExpressionParser::CheckTokens(const std::vector<TExprRecord*>& Nodes) const {
  int depth = 0;
  // Only the totals are compared here; brackets in the wrong order, as in ")(", pass this count
  // and are left to the later checks.
  for (const TExprRecord* n : Nodes) depth += IsLeft(n) ? 1 : IsRight(n) ? -1 : 0;
  if (depth != 0) Fail("Unequal brackets");
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    const TExprRecord* n = Nodes[i];
    const TExprRecord* next = i + 1 < Nodes.size() ? Nodes[i + 1] : nullptr;
    if (IsLeft(n) && !next) Fail("Missing closing bracket");
    if (!next) break;
    // Catches neighbours that no operator joins, such as "A B", which would otherwise surface as a
    // less telling error in MakeTree.
    if (IsValue(n) && IsValue(next))
      Fail("Missing operator between '" + n->Word->Name + "' and '" + next->Word->Name + "'");
    if (IsRight(n) && IsLeft(next)) Fail("Missing operator between )(");
    if (IsRight(n) && IsValue(next)) Fail("Missing operator between ) and constant/variable");
    if (IsValue(n) && IsLeft(next)) Fail("Missing operator between constant/variable and (");
  }
}

TExprRecord* TCustomExpressionParser::MakeTree(const std::vector<TExprRecord*>& Nodes, int First, int Last) {
  const TNestingLevel level(treeDepth_, kMaxTreeDepth, [] {
    Fail("Expression too complex: more than " + std::to_string(kMaxTreeDepth) + " operators and functions nested");
  });
  // Strip the bracket pairs that enclose the whole part.
  int leading = 0, trailing = 0;
  while (First + leading <= Last && IsLeft(Nodes[std::size_t(First + leading)])) ++leading;
  while (Last - trailing >= First && IsRight(Nodes[std::size_t(Last - trailing)])) ++trailing;
  // Equal counts at both ends do not prove that the brackets belong together. The scan finds the
  // lowest depth between them: in "(A)+(B)" it falls to 0 and nothing is stripped, while in
  // "((A+B)*C)" it stays at 1 and one pair goes.
  int pairs = std::min(leading, trailing);
  if (pairs > 0) {
    int depth = pairs, lowest = pairs;
    for (int i = First + pairs; i <= Last - pairs; ++i) {
      depth += IsLeft(Nodes[std::size_t(i)]) ? 1 : IsRight(Nodes[std::size_t(i)]) ? -1 : 0;
      lowest = std::min(lowest, depth);
    }
    // A closing bracket without its opening one inside leaves nothing to strip.
    lowest = std::max(lowest, 0);
    First += lowest;
    Last -= lowest;
  }
  // Reached for empty brackets, for an argument left out between commas and for a text of blanks
  // only.
  if (First > Last) Fail("Operator/function missing");
  if (First == Last) return Nodes[std::size_t(First)];

  // The root is the operator that binds most weakly. Among equals the
  // rightmost one standing between two operands wins, so that equal operators
  // group from the left; a prefix operator (NOT) applies to all that follows.
  int split = -1, prefixSplit = -1, weakest = -1, depth = 0;
  for (int i = First; i <= Last; ++i) {
    const TExprRecord* n = Nodes[std::size_t(i)];
    depth += IsLeft(n) ? 1 : IsRight(n) ? -1 : 0;
    // Operators inside brackets belong to a deeper part and are found when the recursion reaches
    // it.
    if (depth != 0 || !n->Word->IsOperator()) continue;
    int precedence = static_cast<const TFunction*>(n->Word)->Precedence();
    // An operator with nothing before it, or with another operator before it, has no left operand.
    bool prefix = i == First || Nodes[std::size_t(i - 1)]->Word->IsOperator();
    // A weaker operator discards both earlier candidates; at equal strength the later infix one
    // replaces split, but the first prefix one stays. In 10-4-3 the second "-" becomes the root,
    // which gives (10-4)-3 = 3.
    if (precedence > weakest) {
      weakest = precedence;
      split = prefix ? -1 : i;
      prefixSplit = prefix ? i : -1;
    } else if (precedence == weakest) {
      if (!prefix) split = i;
      else if (prefixSplit < 0) prefixSplit = i;
    }
  }
  if (split < 0) split = prefixSplit;
  if (split >= 0) {
    TExprRecord* node = Nodes[std::size_t(split)];
    int arg = 0;
    // A missing operand leaves its slot empty and is reported later as too few arguments. A prefix
    // operator finds its operand in slot 0, since arg has not advanced.
    if (split > First) node->ArgNodes[std::size_t(arg++)] = MakeTree(Nodes, First, split - 1);
    if (split < Last) node->ArgNodes[std::size_t(arg)] = MakeTree(Nodes, split + 1, Last);
    return node;
  }

  // With no operator outside brackets, several tokens can only be a call: a function name, an
  // opening bracket and its partner as the last token.
  TExprRecord* call = Nodes[std::size_t(First)];
  if (!call->Word->IsFunction() || !IsLeft(Nodes[std::size_t(First + 1)])) Fail("Operator/function missing");
  call->CallSyntax = true;
  int close = First + 1;
  depth = 0;
  for (; close <= Last; ++close) {
    depth += IsLeft(Nodes[std::size_t(close)]) ? 1 : IsRight(Nodes[std::size_t(close)]) ? -1 : 0;
    if (depth == 0) break;
  }
  if (close != Last) Fail("Operator/function missing");
  int argStart = First + 2, arg = 0;
  depth = 0;
  // The loop includes the closing bracket, which ends the last argument as a comma ends the
  // others. Commas at a greater depth belong to an inner call: in F(G(A,B),C) only the second
  // comma separates arguments of F.
  for (int i = argStart; i <= close; ++i) {
    const TExprRecord* n = Nodes[std::size_t(i)];
    bool ends = i == close || (depth == 0 && IsComma(n));
    if (!ends) {
      depth += IsLeft(n) ? 1 : IsRight(n) ? -1 : 0;
      continue;
    }
    if (i == close && i == argStart && arg == 0) break;  // no arguments at all
    if (arg == MaxArg) Fail(ArgumentErrorText(3));
    call->ArgNodes[std::size_t(arg++)] = MakeTree(Nodes, argStart, i - 1);
    argStart = i + 1;
  }
  return call;
}

// 0 when Word suits the node, else the number of the error.
int TCustomExpressionParser::argumentError(TExprRecord* Node, TExprWord* Word) {
  // A word registered as a function needs brackets after its name, while operators and variables
  // must not have them.
  bool callForm = Word->IsFunction() && !Word->IsOperator();
  if (callForm != Node->CallSyntax) return 4;
  int count = Node->ArgCount();
  std::string signature = Word->ArgSignature();
  for (int i = 0; i < count && i < Word->MaxArgs(); ++i) {
    TExprRecord* arg = Node->ArgNodes[std::size_t(i)];
    // The argument's own overload has to be settled first, because that choice fixes the result
    // kind compared on the next line.
    CheckArguments(arg);
    if (arg->Word->ResultKind() != KindFromLetter(signature[std::size_t(i)])) return 2;
  }
  // Counts are checked after the kinds, so a wrong kind is reported even when the number of
  // arguments is wrong as well.
  if (count < Word->MinArgs()) return 1;
  if (count > Word->MaxArgs()) return 3;
  return 0;
}

void TCustomExpressionParser::CheckArguments(TExprRecord* Node) {
  int error = 0;
  // The first overload that fits is taken. For STR(5) the float version fails with 2, as 5 is an
  // integer, and the "III" version fits.
  for (TExprWord* word = Node->Word; word; word = Words.NextOverload(word)) {
    error = argumentError(Node, word);
    if (error == 0) {
      Node->Word = word;
      return;
    }
  }
  // Every word of that name failed: the host may know the name as a variable.
  if (!Node->CallSyntax) {
    TExprWord* variable = ResolveName(Node->TokenName);
    if (variable) {
      Words.MoveAfterFirstOfName(variable);
      error = argumentError(Node, variable);
      if (error == 0) {
        Node->Word = variable;
        return;
      }
    }
  }
  // After several failed overloads the message is that of the last word tried.
  Fail(ArgumentErrorText(error));
}

// Gives constants and variables their inputs: slot 0 holds the address of the value, slot 1 that
// of its length, cast to fit the array. Operators and functions get theirs from MakeLinkedList.
void TCustomExpressionParser::setConstantArgs(TExprRecord* Node) {
  if (Node->Word->IsConstantOrVariable()) {
    Node->ArgValues[0] = Node->Word->ValueRef();
    Node->ArgValues[1] = reinterpret_cast<char*>(Node->Word->LengthRef());
    return;
  }
  for (int i = 0; i < Node->ArgCount(); ++i) setConstantArgs(Node->ArgNodes[std::size_t(i)]);
}

bool TCustomExpressionParser::hasVariable(const TExprRecord* Node) const {
  if (Node->Word->IsVariable()) return true;
  for (int i = 0; i < Node->ArgCount(); ++i)
    if (hasVariable(Node->ArgNodes[std::size_t(i)])) return true;
  return false;
}

TExprRecord* TCustomExpressionParser::foldConstants(TExprRecord* Node) {
  if (Node->Word->IsConstantOrVariable()) return Node;
  TExprKind kind = Node->Word->ResultKind();
  // A part that cannot be folded whole may still hold parts that can: in STR(2.5,5,1)+NAME the
  // call becomes the constant "  2.5" while the "+" remains. Integer results are not folded
  // themselves, only their arguments are visited.
  if (hasVariable(Node) || (kind != ekString && kind != ekBoolean && kind != ekFloat)) {
    for (int i = 0; i < Node->ArgCount(); ++i)
      Node->ArgNodes[std::size_t(i)] = foldConstants(Node->ArgNodes[std::size_t(i)]);
    return Node;
  }
  // Compiles and runs the subtree alone, using the parser's own list and result buffer; the result
  // is copied into a constant before the next fold overwrites it.
  head_ = tail_ = nullptr;
  bool used = false;
  MakeLinkedList(Node, &resultBuffer_, &resultPos_, &resultSize_, used);
  Evaluate();
  std::unique_ptr<TExprWord> constant;
  if (kind == ekString) {
    // TStringConstant is given quoted text, as it is for a token from the source.
    constant = std::make_unique<TStringConstant>("'" + std::string(resultBuffer_) + "'");
  } else if (kind == ekBoolean) {
    bool value = resultBuffer_[0] != 0;
    constant = std::make_unique<TBooleanConstant>(value ? "TRUE" : "FALSE", value);
  } else {
    double value;
    // Copied bytewise because a char buffer must not be read through a double pointer.
    std::memcpy(&value, resultBuffer_, sizeof value);
    constant = std::make_unique<TFloatConstant>(FloatToStr(value), value);
  }
  TExprRecord* folded = NewExprRecord();
  folded->Word = constants_.emplace_back(std::move(constant)).get();
  folded->TokenName = folded->Word->Name;
  // The general pass over the tree has already run, so a node created here needs its inputs set
  // separately.
  setConstantArgs(folded);
  return folded;
}

void TCustomExpressionParser::MakeLinkedList(TExprRecord* Node, char** Memory, char** MemoryPos, int* Size,
                                             bool& TargetUsed) {
  TExprWord* word = Node->Word;
  // TargetUsed is handed on unchanged, so in A+B+C the first operand rewinds the target and the
  // other two append to it.
  if (!word->EvalRoutine) {
    // The string "+": its operands append to one another in the same target.
    for (int i = 0; i < Node->ArgCount(); ++i)
      MakeLinkedList(Node->ArgNodes[std::size_t(i)], Memory, MemoryPos, Size, TargetUsed);
    return;
  }
  if (!word->IsConstantOrVariable()) {
    for (int i = 0; i < Node->ArgCount(); ++i) {
      auto a = std::size_t(i);
      Node->AllocateArg(i);
      Node->ArgKinds[a] = Node->ArgNodes[a]->Word->ResultKind();
      // An argument has a buffer of its own, so its first writer must rewind that buffer whatever
      // has happened to the parent's target.
      bool used = false;
      MakeLinkedList(Node->ArgNodes[a], &Node->ArgValues[a], &Node->ArgPositions[a], &Node->ArgSizes[a], used);
    }
  }
  Node->Operation = word->EvalRoutine;
  Node->ResetTarget = !TargetUsed;
  TargetUsed = true;
  // The target is given the addresses of buffer, position and size rather than copies, so they
  // must stay where they are while the list is in use.
  Node->Target = TDynamicType(Memory, MemoryPos, Size);
  Node->NextRecord = nullptr;
  // Linked only after the arguments, so their values are ready when this operation runs.
  if (tail_) tail_->NextRecord = Node;
  else head_ = Node;
  tail_ = Node;
}

void TCustomExpressionParser::Evaluate() {
  for (TExprRecord* r = head_; r; r = r->NextRecord) {
    // Rewinding at the first writer of a target makes a repeated evaluation start afresh instead
    // of appending to the former result.
    if (r->ResetTarget) r->Target.Rewind();
    r->Operation(r);
  }
}
