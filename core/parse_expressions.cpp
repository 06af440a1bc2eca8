// The expression half of the parser: four precedence levels, literals,
// designators, calls, indexing, set constructors and constant folding.
#include <typeinfo>

#include "core/access_nodes.h"
#include "core/call_nodes.h"
#include "core/expressions.h"
#include "core/member_nodes.h"
#include "core/parser.h"
#include "core/value_objects.h"
#include "core/compiler.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// Builds expression trees by recursive descent, one method for each precedence level, from
// ParseExpression for relations down to ParseFactor for single operands. A level returns its node
// with the next unread token current, and the level above decides by that token whether to go on.
// Names pass through parseDesignator, and parseSelectors then adds indexes and members. Errors are
// reported and a Variant or placeholder node takes the operand's place, so the levels return a
// node and not null. binaryNode folds constants on the way; ParseConstantValue evaluates what is
// left when a constant is wanted.
bool isRelational(std::int32_t code) {
  switch (code) {
    case tcEqual:
    case tcNotEqual:
    case tcLess:
    case tcLessEqual:
    case tcGreater:
    case tcGreaterEqual:
    case tcIn:
    case tcIs: return true;
    default: return false;
  }
}

template <class Node>
Node* typedNode(TVpCompiler* c, TVpType* type) {
  auto* n = new Node(c);
  n->DataType = type;
  return n;
}

// The node of a binary operator of the additive or multiplicative level.
TExpression* arithmeticNode(TVpCompiler* c, std::int32_t op, TzoBaseType left) {
  // The left operand alone picks the class. Sets have their own nodes for +, - and *, and an
  // integer makes and, or and xor bitwise: 6 and 3 gives 2, whereas a boolean on the left gives
  // the logical node.
  const bool set = left == btSet;
  switch (op) {
    case tcPlus: return set ? static_cast<TExpression*>(new TSetAddExpression(c)) : new TAddExpression(c);
    case tcMinus: return set ? static_cast<TExpression*>(new TSetSubExpression(c)) : new TSubExpression(c);
    case tcStar: return set ? static_cast<TExpression*>(new TSetMulExpression(c)) : new TMulExpression(c);
    case tcSlash: return new TDivExpression(c);
    case tcDiv: return new TDivIExpression(c);
    case tcMod: return new TModExpression(c);
    case tcAnd:
      return left == btInt ? static_cast<TExpression*>(new TBitwiseAndExpression(c)) : new TLogicAndExpression(c);
    case tcOr:
      return left == btInt ? static_cast<TExpression*>(new TBitwiseOrExpression(c)) : new TLogicOrExpression(c);
    case tcXor:
      return left == btInt ? static_cast<TExpression*>(new TBitwiseXorExpression(c)) : new TLogicXorExpression(c);
    case tcShl: return new TShlExpression(c);
    // ParseSimpleExpression and ParseTerm pass only the operators of their own levels, so what
    // remains here is shr.
    default: return new TShrExpression(c);
  }
}

TExpression* relationalNode(TVpCompiler* c, std::int32_t op, TzoBaseType left) {
  const bool set = left == btSet;
  switch (op) {
    case tcEqual: return set ? static_cast<TExpression*>(new TSetEqualExpression(c)) : new TEqualExpression(c);
    case tcNotEqual:
      return set ? static_cast<TExpression*>(new TSetNotEqualExpression(c)) : new TNotEqualExpression(c);
    case tcGreaterEqual:
      return set ? static_cast<TExpression*>(new TSetGreatEqualExpression(c)) : new TGreatEqualExpression(c);
    case tcLessEqual:
      return set ? static_cast<TExpression*>(new TSetLessEqualExpression(c)) : new TLessEqualExpression(c);
    case tcGreater: return new TGreatExpression(c);
    case tcLess: return new TLessExpression(c);
    case tcIn: return new TInExpression(c);
    // ParseExpression lets only operators through that isRelational accepts, so the one left over
    // is the type test with is.
    default: return new TIsExpression(c);
  }
}

// Decides whether an argument can be passed by reference, that is, whether there is a place to
// write to. Variables, fields and properties are known by their kind; elements of arrays and
// strings, record fields and indexed properties are known by their node class. A constant or a sum
// is refused.
bool isAssignable(const TIdentObject* node) {
  switch (node->Kind) {
    case ikVariable:
    case ikParameter:
    case ikField:
    case ikNativeProperty:
    case ikScriptProperty: return true;
    default:
      return dynamic_cast<const TArrayExpression*>(node) || dynamic_cast<const TCharArrayExpression*>(node) ||
             dynamic_cast<const TRecFieldObject*>(node) || dynamic_cast<const TIndexedPropCaller*>(node);
  }
}

}  // namespace

// --- levels ------------------------------------------------------------------

TIdentObject* TProgramParser::ParseExpression(TVpCustomProc* Scope, bool AddressMode) {
  // At most one relation is read here, unlike the loops of the lower levels: in a = b = c the
  // second sign is left to the caller.
  TIdentObject* left = ParseSimpleExpression(Scope, AddressMode);
  std::int32_t op = code();
  if (op == tcAs) {
    next();
    if (code() != tcIdentifier) {
      report(Scope, msgTypeExpected);
      return left;
    }
    TVpType* type = c_->FindType(tok().Text, Scope);
    next();
    // The node carries the target type as its DataType, so after (Obj as TClass) parseSelectors
    // looks for members of TClass and not of the declared type.
    auto* cast = typedNode<TSimpleExpression>(c_, type);
    cast->SetName(type->Name);
    cast->Operand = left;
    return cast;
  }
  // In the extended dialect "=" compares inside an expression as "==" does.
  if (op == tcAssign && c_->ZoLanguage == slPPlus) op = tcEqual;
  if (!isRelational(op)) return left;
  next();
  TIdentObject* right = ParseSimpleExpression(Scope, AddressMode);
  TExpression* node = relationalNode(c_, op, BaseTypeOf(left));
  node->SetOperands(left, right);
  // The result is Boolean even when the operands do not match, so the expression around it is
  // checked as if the comparison were in order and the mistake is reported once.
  node->DataType = c_->BooleanType;
  if (!TypesCompatible(left->DataType, right->DataType, op) ||
      !OperatorResultType(left->DataType, op, right->DataType))
    report(Scope, msgIncompatibleTypes, TypeNameOf(left) + ", " + TypeNameOf(right));
  return node;
}

// The tree built so far becomes the left operand of the next node, so operators of this level
// group from the left: 10 - 4 - 3 is (10 - 4) - 3, which is 3.
TIdentObject* TProgramParser::ParseSimpleExpression(TVpCustomProc* Scope, bool AddressMode) {
  TIdentObject* left = ParseTerm(Scope, AddressMode);
  for (;;) {
    const std::int32_t op = code();
    if (op != tcPlus && op != tcMinus && op != tcOr && op != tcXor) return left;
    next();
    left = binaryNode(Scope, op, left, ParseTerm(Scope, AddressMode));
  }
}

// Binds tighter than the additive level: in 2 + 3 * 4 the part after the plus sign arrives as one
// finished term, and the sum is 14. Since and belongs to this level, it also binds tighter than a
// comparison, so conditions joined by it need parentheses.
TIdentObject* TProgramParser::ParseTerm(TVpCustomProc* Scope, bool AddressMode) {
  TIdentObject* left = ParseFactor(Scope, AddressMode);
  for (;;) {
    const std::int32_t op = code();
    if (op != tcStar && op != tcSlash && op != tcDiv && op != tcMod && op != tcAnd && op != tcShl && op != tcShr)
      return left;
    next();
    left = binaryNode(Scope, op, left, ParseFactor(Scope, AddressMode));
  }
}

TIdentObject* TProgramParser::binaryNode(TVpCustomProc* Scope, std::int32_t Op, TIdentObject* Left,
                                         TIdentObject* Right) {
  // Two tests have to pass: the types must be compatible, and the operator must have a result type
  // for them. After a failure the node gets the Variant type, so that the expression around it
  // still has a type to work with.
  TVpType* type = TypesCompatible(Left->DataType, Right->DataType, Op)
                      ? OperatorResultType(Left->DataType, Op, Right->DataType)
                      : nullptr;
  const bool typeError = !type;
  if (typeError) {
    report(Scope, msgIncompatibleTypes, TypeNameOf(Left) + ", " + TypeNameOf(Right));
    type = c_->VariantType;
  }
  TExpression* node = arithmeticNode(c_, Op, BaseTypeOf(Left));
  node->SetOperands(Left, Right);
  node->DataType = type;
  if (Left->Kind != ikConstant || Right->Kind != ikConstant) return node;
  // Two constants fold into one; the node only serves to compute it.
  Variant value;
  // The last argument is false after a type error, because the operand types have been reported
  // already and a failing computation would repeat the message.
  evaluateConstant(Scope, node, value, !typeError);
  TIdentObject* folded = type->BaseType == btSet ? new TSetObject(c_) : new TIdentObject(c_);
  folded->DataType = type;
  folded->SetValue(value);
  // The result counts as a constant itself, so folding goes on up the tree: 2 + 3 + 4 becomes 5
  // and then 9. It has no name, which lets ParseConstSection use it directly as the named
  // constant.
  folded->Kind = ikConstant;
  folded->ReadOnly = true;
  return folded;
}

bool TProgramParser::evaluateConstant(TVpCustomProc* Scope, TIdentObject* Node, Variant& Value, bool Report) {
  // Errors of the computation are compiler messages: nothing a constant
  // expression raises may leave Compile.
  // A computation that fails for any other reason reports its operand types,
  // or, without operands, that no constant came out.
  TVpMessageCode failure = msgIncompatibleTypes;
  // As in SysUtils, EDivByZero is a kind of EIntError and EZeroDivide a kind of EMathError. The
  // two division handlers therefore have to stand before the general ones, which would otherwise
  // catch these errors first.
  try {
    Node->GetValue(Value);
    return true;
  } catch (const EDivByZero&) {
    failure = msgDivisionByZero;
  } catch (const EZeroDivide&) {
    failure = msgDivisionByZero;
  } catch (const EIntError&) {
    failure = msgMathError;
  } catch (const EMathError&) {
    failure = msgMathError;
  } catch (const Exception&) {
  }
  // binaryNode stores the value even after a failure, so it must not keep a half-computed result.
  Value.clear();
  if (!Report) return false;
  if (failure != msgIncompatibleTypes) return fail(Scope, failure);
  if (auto* e = dynamic_cast<TExpression*>(Node))
    return fail(Scope, msgIncompatibleTypes, TypeNameOf(e->Left) + ", " + TypeNameOf(e->Right));
  return fail(Scope, msgConstantExpected);
}

// --- factors -----------------------------------------------------------------

TIdentObject* TProgramParser::ParseFactor(TVpCustomProc* Scope, bool AddressMode) {
  c_->CheckStack();  // parentheses nest without bound
  // Set by parseFactorOrNull once it has given its own message, so that a missing closing
  // parenthesis does not bring a general syntax error as well.
  bool reported = false;
  if (TIdentObject* f = parseFactorOrNull(Scope, AddressMode, reported)) return f;
  // Nothing here can start an operand.
  if (!reported) report(Scope, msgSyntaxError);
  // Callers use the result without a null test, so there has to be a node. The token that did not
  // fit is left unread for them.
  return placeholder(Scope, ikOther, true);
}

// Each kind of operand leaves the first token after it as the current one. Null means that no
// operand starts here or, with Reported set, that a parenthesis was not closed.
TIdentObject* TProgramParser::parseFactorOrNull(TVpCustomProc* Scope, bool AddressMode, bool& Reported) {
  bool inherited = false;
  if (code() == tcInherited) {
    inherited = true;
    next();
  }
  if (code() == tcAt) {
    next();
    // The address mode is passed down to parseDesignator, where the name of a routine then gives
    // its address and not a call.
    return ParseFactor(Scope, true);
  }
  if (code() == tcNot || code() == tcMinus || code() == tcPlus) return parsePrefixed(Scope, AddressMode);
  const TTokenRec& t = tok();
  switch (t.Code) {
    case tcInteger: {
      std::int64_t v = 0;
      TryIntLiteral(t.Text, v);
      // The size of the number picks its type: 2147483647 is still an Integer, 2147483648 an
      // Int64. A sign is not part of the literal; parsePrefixed handles it.
      const bool small = v >= INT32_MIN && v <= INT32_MAX;
      return sharedLiteral(t.Text, small ? Variant(static_cast<int>(v)) : Variant(static_cast<long long>(v)),
                           small ? c_->IntegerType : c_->Int64Type);
    }
    case tcReal: {
      double v = 0;
      TryRealLiteral(t.Text, v);
      return sharedLiteral(t.Text, Variant(v), c_->ExtendedType);
    }
    case tcChar: return literal(t.Text, Variant(t.Text), c_->CharType);
    case tcString: {
      // Directly following string and character literals belong to it.
      std::string text = t.Text;
      // The first piece was copied into text before this step, since t refers to a token the
      // parser now leaves. Further pieces are appended while parsing, so 'ab' followed by 'cd'
      // becomes the single constant abcd.
      next();
      while (code() == tcString || code() == tcChar) {
        text += tok().Text;
        next();
      }
      auto* s = new TStringObject(c_);
      // String literals share this name but not the object: each is made anew, so
      // ParseConstSection may rename it without a copy.
      s->SetName("StrConst");
      s->DataType = c_->StringType;
      s->Value = Variant(text);
      s->Kind = ikConstant;
      s->ReadOnly = s->IsLiteral = true;
      return s;
    }
    case tcTrue: return sharedLiteral("True", Variant(true), c_->BooleanType);
    case tcFalse: return sharedLiteral("False", Variant(false), c_->BooleanType);
    case tcNil: return sharedLiteral("nil", Variant(0), c_->PointerType);
    case tcOpenParen: {
      next();
      TIdentObject* e = ParseExpression(Scope, AddressMode);
      if (code() != tcCloseParen) {
        report(Scope, msgCloseParenExpected);
        Reported = true;
        return nullptr;
      }
      next();
      // (Obj as TClass).Member
      return code() == tcDot ? parseSelectors(Scope, e, false) : e;
    }
    case tcOpenBracket: return ParseSetConstructor(Scope);
    case tcIdentifier: return parseDesignator(Scope, AddressMode, inherited);
    default: return nullptr;
  }
}

// Makes a constant object that is marked as a literal; its name is the text of the token or a
// fixed word such as True.
TIdentObject* TProgramParser::literal(const std::string& AName, const Variant& AValue, TVpType* AType) {
  auto* c = new TIdentObject(c_);
  c->SetName(AName);
  c->DataType = AType;
  c->Value = AValue;
  c->Kind = ikConstant;
  c->ReadOnly = c->IsLiteral = true;
  // Comes last because AName may refer to the text of the token that is passed here.
  next();
  return c;
}

// Literals of the same type and text share one object, so a second 5 in the program makes no new
// one. Such an object must not be renamed or changed by whoever receives it, which is why
// ParseConstSection asks isSharedLiteral first.
TIdentObject* TProgramParser::sharedLiteral(const std::string& AName, const Variant& AValue, TVpType* AType) {
  // Only the compiler's all-objects list may own a shared literal: one made
  // after compiling belongs to its maker.
  if (c_->Compiled) return literal(AName, AValue, AType);
  if (const auto found = sharedLiterals_.find(TLiteralKey{AType, AName}); found != sharedLiterals_.end()) {
    next();
    return *found;
  }
  TIdentObject* made = literal(AName, AValue, AType);
  sharedLiterals_.insert(made);
  return made;
}

bool TProgramParser::isSharedLiteral(TIdentObject* Ident) const {
  // An equal key is not enough: a literal made after compiling can have the type and text of a
  // shared one without being it, so the objects themselves are compared.
  const auto found = sharedLiterals_.find(Ident);
  return found != sharedLiterals_.end() && *found == Ident;
}

TIdentObject* TProgramParser::parsePrefixed(TVpCustomProc* Scope, bool AddressMode) {
  // A repeated "not" or "-" cancels out; "+" is no operator at all.
  std::vector<std::int32_t> ops;
  while (code() == tcNot || code() == tcMinus || code() == tcPlus) {
    if (code() != tcPlus) {
      // Comparing with the last kept prefix lets pairs cancel from the inside out: in - not not -
      // x the two nots go first, then the two signs meet and go too.
      if (!ops.empty() && ops.back() == code()) ops.pop_back();
      else ops.push_back(code());
    }
    next();
  }
  // The prefixes apply to a single factor: -a * b is (-a) * b, and not a = b is (not a) = b.
  TIdentObject* operand = ParseFactor(Scope, AddressMode);
  // The prefix nearest to the operand takes effect first, hence the reverse order: not -x negates
  // x and then applies not to the result.
  for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
    const TzoBaseType base = BaseTypeOf(operand);
    TSimpleExpression* node;
    if (*op == tcMinus) {
      node = typedNode<TAdaptiveMinusExpression>(c_, operand->DataType);
      // Other types are reported, and the node is made a Variant, so the operand's unsuitable type
      // does not spread into the rest of the expression.
      if (base != btInt && base != btFloat && base != btVariant) {
        report(Scope, msgOperatorNotApplicable);
        node->DataType = c_->VariantType;
      }
    } else if (base == btInt) {
      // On an integer, not inverts the bits and keeps the type. For everything else the result is
      // Boolean, even after the error message below.
      node = typedNode<TBitwiseNotExpression>(c_, operand->DataType);
    } else {
      node = typedNode<TBoolNotExpression>(c_, c_->BooleanType);
      if (base != btBool) report(Scope, msgOperatorNotApplicable);
    }
    node->Operand = operand;
    operand = node;
  }
  return operand;
}

// Stands in for an operand that could not be resolved. For unknown names callers ask for a
// writable ikVariable, which isAssignable accepts, so a by-reference argument brings no second
// message.
TIdentObject* TProgramParser::placeholder(TVpCustomProc* Scope, std::int32_t AKind, bool AReadOnly) {
  auto* p = new TIdentObject(c_);
  p->SetType(c_->VariantType);
  p->Kind = AKind;
  p->ReadOnly = AReadOnly;
  // Without a scope the node has no owner and is entered in no list of placeholders.
  if (Scope) {
    p->SetOwner(Scope);
    Scope->Placeholders().Add(p);
  }
  return p;
}

// --- designators -------------------------------------------------------------

TIdentObject* TProgramParser::lookupName(TVpCustomProc* Scope) {
  // An unknown name gives null and leaves the token unread, so parseDesignator can still try it as
  // a type or as a member of Self.
  const TTokenRec& name = tok();
  TIdentObject* found = c_->LookupIdentifier(name.Text, name.Hash, Scope);
  TVpCustomProc* routine = found ? found->AsRoutine() : nullptr;
  auto* unit = routine ? dynamic_cast<TUnitProc*>(routine) : nullptr;
  if (!unit) {
    if (found) next();
    return found;
  }
  // unit.name: the name is looked up among that unit's declarations alone.
  next();
  if (code() != tcDot || tokens_->PeekNext().Code != tcIdentifier) {
    report(Scope, msgIdentifierExpected);
    return placeholder(Scope, ikVariable, false);
  }
  next();
  if (TIdentObject* d = unit->Declarations.FindLower(LowerName(tok().Text), tok().Hash)) {
    // The search in the unit's list does not go through LookupIdentifier, so the mark that
    // ReportDeclarationHints reads is set here.
    d->Used = true;
    next();
    return d;
  }
  report(Scope, msgUnknownIdentifier, tok().Text);
  next();
  return placeholder(Scope, ikVariable, false);
}

// The order of the tests settles which declaration a name means: a member of an enclosing with,
// then for inherited the ancestor's member, then declared identifiers, type names and finally
// members of Self. A local variable thus hides a member of Self but is itself hidden by a with
// member.
TIdentObject* TProgramParser::parseDesignator(TVpCustomProc* Scope, bool AddressMode, bool Inherited) {
  // A copy, because the text is still needed for messages and type lookup after next() has left
  // the token.
  const TTokenRec name = tok();
  if (TIdentObject* member = withMember(Scope, AddressMode)) return parseSelectors(Scope, member, false, AddressMode);
  if (Inherited) {
    // inherited Name: the ancestor's member, reached through the method's Self.
    if (TIdentObject* member = selfMember(Scope, AddressMode, true))
      return parseSelectors(Scope, member, false, AddressMode);
    report(Scope, msgUnknownIdentifier, name.Text);
    next();
    return placeholder(Scope, ikVariable, false);
  }
  if (TIdentObject* found = lookupName(Scope)) {
    if (TVpCustomProc* routine = found->AsRoutine(); routine && found->Kind == ikRoutine) {
      if (AddressMode) {
        auto* address = new TAdresExpression(c_);
        address->SetName(routine->Name);
        // The reference that LiveObjects gives for the routine serves as its address and is held
        // as a 64-bit integer.
        address->Value = Variant(static_cast<long long>(LiveObjects::RefOf(routine)));
        return address;
      }
      // Only reported: the call is still built, so that its arguments are read and checked too.
      if (!routine->IsFunction) report(Scope, msgOwnText, "Ожидается вызов функции");
      found = ParseCall(Scope, routine, Inherited, nullptr);
    }
    return parseSelectors(Scope, found, false, AddressMode);
  }
  if (c_->IsTypeDeclared(name.Text, Scope)) {
    next();
    return parseSelectors(Scope, ParseTypeReference(Scope, c_->FindType(name.Text, Scope), false), false, AddressMode);
  }
  if (TIdentObject* member = selfMember(Scope, AddressMode, false))
    return parseSelectors(Scope, member, false, AddressMode);
  report(Scope, msgUnknownIdentifier, name.Text);
  next();
  // An unknown routine's arguments are read, so only its name is reported.
  if (code() == tcOpenParen) return ParseCall(Scope, placeholderRoutine(Scope, name.Text), false, nullptr);
  return parseSelectors(Scope, placeholder(Scope, ikVariable, false), false);
}

TVpCustomProc* TProgramParser::placeholderRoutine(TVpCustomProc* Scope, const std::string& AName) {
  // Being listed among the placeholders lets ParseCall recognise this routine and skip the
  // argument checks. As a TExternalMethod it is not counted in scriptCallsBuilt_ either.
  auto* routine = new TExternalMethod(c_);
  routine->SetName(AName);
  routine->SetType(c_->VariantType);
  routine->IsFunction = true;
  routine->SetOwner(Scope);
  Scope->Placeholders().Add(routine);
  return routine;
}

// Adds one index or member per turn and reads the base type anew each time, since every step
// replaces Node: for a.Items[2].Name that means member, index, member. The first token that
// continues nothing ends the chain and stays unread.
TIdentObject* TProgramParser::parseSelectors(TVpCustomProc* Scope, TIdentObject* Node, bool InStatement,
                                             bool AddressMode) {
  for (;;) {
    const TzoBaseType base = BaseTypeOf(Node);
    if (code() == tcOpenBracket &&
        (base == btString || base == btArray || base == btVariant || (InStatement && base == btDisp))) {
      Node = ParseIndex(Scope, Node);
      continue;
    }
    // Only an object can be indexed in this way, so a bare class name is kept out and the bracket
    // is left to the caller.
    if (code() == tcOpenBracket && base == btClass && !IsTypeReference(Node)) {
      Node = parseDefaultIndex(Scope, Node);
      continue;
    }
    if (code() != tcDot) return Node;
    next();
    switch (base) {
      case btClass: Node = ParseMemberAccess(Node, Node->DataType, AddressMode, false, Scope); continue;
      case btDisp: Node = ParseAutomationMember(Node, Scope); continue;
      case btRecord: Node = ParseRecordField(Node, Scope); continue;
      default: report(Scope, msgSyntaxError); return Node;
    }
  }
}

// Serves both uses of a type name, and both give a TSimpleExpression of type AType. After a
// parenthesis its Operand is the value to be cast; otherwise it is a constant that holds the
// reference of the type itself.
TIdentObject* TProgramParser::ParseTypeReference(TVpCustomProc* Scope, TVpType* AType, bool Required) {
  auto* node = typedNode<TSimpleExpression>(c_, AType);
  node->SetName(AType->Name);
  if (code() == tcOpenParen) {
    next();
    node->Operand = ParseFactor(Scope);
    expect(Scope, tcCloseParen, msgCloseParenExpected);
    return node;
  }
  // A class's own members (its constructors) follow its bare name.
  if (Required && code() != tcDot) report(Scope, msgIdentifierExpected);
  // A bare type name stands for the type itself.
  TIdentObject* reference = new TIdentObject(c_);
  reference->DataType = AType;
  reference->Value = Variant(static_cast<long long>(LiveObjects::RefOf(AType)));
  reference->Kind = ikConstant;
  reference->ReadOnly = true;
  node->Operand = reference;
  return node;
}

namespace {

// The declaration of an indexed array: an array variable or parameter, or the
// array field of a script object that a member access reads.
const TArrayObject* declaredArray(const TIdentObject* Target) {
  // Null means that no array declaration is known while parsing, and ParseIndex then leaves the
  // number of indices unchecked.
  if (auto* field = dynamic_cast<const TFindClassVar*>(Target)) return dynamic_cast<const TArrayObject*>(field->Field);
  if (auto* field = dynamic_cast<const TScriptRecordField*>(Target))
    return dynamic_cast<const TArrayObject*>(field->Field);
  return dynamic_cast<const TArrayObject*>(Target);
}

}  // namespace

TIdentObject* TProgramParser::ParseIndex(TVpCustomProc* Scope, TIdentObject* Target) {
  next();
  // A string takes exactly one index and yields a character, so it is handled apart from arrays,
  // which take a list.
  if (BaseTypeOf(Target) == btString) {
    auto* c = typedNode<TCharArrayExpression>(c_, c_->CharType);
    c->SetName(Target->Name);
    c->Operand = Target;
    c->Indices.push_back(ParseExpression(Scope));
    expect(Scope, tcCloseBracket, msgCloseBracketExpected);
    return c;
  }
  const TArrayObject* array = declaredArray(Target);
  // Without a known element type the result has the type of the target, so indexing a plain
  // Variant gives a Variant again.
  auto* a = typedNode<TArrayExpression>(c_, array && array->ElementType ? array->ElementType : Target->DataType);
  a->SetName(Target->Name);
  for (;;) {
    a->Indices.push_back(ParseExpression(Scope));
    if (code() != tcComma) break;
    next();
  }
  expect(Scope, tcCloseBracket, msgCloseBracketExpected);
  // Two indices on an array declared with one dimension are reported here. An array without
  // declared bounds takes its dimensions from the stored value, so there is no number to compare
  // with yet.
  if (array && !array->DimsFromValue && array->DimCount != static_cast<std::int32_t>(a->Indices.size()))
    report(Scope, msgOwnText, "Неверное количество индексов при обращении к массиву");
  a->Bind(Target);
  return a;
}

// --- calls -------------------------------------------------------------------

TIdentObject* TProgramParser::ParseCall(TVpCustomProc* Scope, TVpCustomProc* Routine, bool Inherited,
                                        TIdentObject* SelfObject) {
  // The arguments are all read first and checked in a second pass, so a wrong one does not disturb
  // the reading. A call without parentheses simply has no arguments.
  TProcCaller* call = Routine->IsConstructor ? new TConstrCaller(c_) : new TProcCaller(c_);
  call->SetName("Call_" + LowerName(Routine->Name));
  call->TargetProc = Routine;
  call->ObjectExpr = SelfObject;
  call->IsInherited = Inherited;
  call->DataType = Inherited && Scope ? Scope->DataType : Routine->DataType;
  // The DataType of a procedural variable describes the variable, not what the call returns, so
  // the result type comes from the prototype. This overrides the choice made just above.
  if (auto* procedural = dynamic_cast<TPointerProc*>(Routine))
    call->DataType = procedural->Prototype ? procedural->Prototype->DataType : c_->VariantType;
  // ParseConstantValue compares this counter before and after an expression to find calls of
  // script routines. External methods are excluded and do not affect that test.
  if (dynamic_cast<TZoProc*>(Routine) && !dynamic_cast<TExternalMethod*>(Routine)) ++scriptCallsBuilt_;
  // A substitute for an unknown name takes whatever it is given.
  const bool placeholderRoutine = Scope && Scope->FindPlaceholder(Routine->Name) == Routine;
  if (code() == tcOpenParen) {
    next();
    if (code() == tcCloseParen) {
      next();
    } else {
      for (;;) {
        const auto i = static_cast<std::int32_t>(call->Args.size());
        // Arguments beyond the declared parameters are read as plain expressions, and the count
        // check at the end reports them.
        TIdentObject* param = i < Routine->ParamCount() ? Routine->Params(i) : nullptr;
        const bool arrayParam = dynamic_cast<TArrayObject*>(param) != nullptr;
        // The text [1, 2] can be an array or a set, so the parameter has to decide before the
        // bracket is parsed: an array parameter takes it as a list of values, any other as a set
        // constructor.
        call->Args.push_back(arrayParam && code() == tcOpenBracket ? ParseArrayValue(Scope) : ParseExpression(Scope));
        if (code() == tcComma) {
          next();
          continue;
        }
        expect(Scope, tcCloseParen, msgCloseParenExpected);
        break;
      }
    }
  }
  if (placeholderRoutine) return call;
  const auto given = static_cast<std::int32_t>(call->Args.size());
  for (std::int32_t i = 0; i < given && i < Routine->ParamCount(); ++i) {
    TIdentObject* param = Routine->Params(i);
    TIdentObject* arg = call->Args[static_cast<std::size_t>(i)];
    TVpType* expected = param->DataType;
    bool fits;
    // An array parameter accepts any whole array, and also a single value that could be assigned
    // to one of its elements.
    if (auto* array = dynamic_cast<TArrayObject*>(param))
      fits = BaseTypeOf(arg) == btArray ||
             TypesCompatible(array->ElementType ? array->ElementType : c_->VariantType, arg->DataType, tcAssign);
    else fits = TypesCompatible(expected, arg->DataType, tcAssign);
    if (!fits) report(Scope, msgWrongParameterType);
    if (param->ByRef && !isAssignable(arg)) report(Scope, msgByReferenceNeedsVariable);
  }
  bool countFits = given <= Routine->ParamCount();
  // Arguments may be left out only at the end, and only where the parameter has an initial value.
  // With parameters a, b and c and a default for c alone, two or three arguments fit and one does
  // not.
  for (std::int32_t i = given; countFits && i < Routine->ParamCount(); ++i)
    countFits = Routine->Params(i)->HasInitialValue;
  if (!countFits) report(Scope, msgWrongParameterCount);
  return call;
}

TIdentObject* TProgramParser::ParseArrayValue(TVpCustomProc* Scope) {
  auto* value = new TArrayValueObject(c_);
  next();
  if (code() == tcCloseBracket) {
    next();
    return value;
  }
  for (;;) {
    // An empty place, as in [1, , 2] or after a last comma, is caught before the expression parser
    // sees it. The value keeps the items read so far.
    if (code() == tcComma || code() == tcCloseBracket || code() == tcEOF) {
      report(Scope, msgOwnText, "Ожидается константа");
      break;
    }
    // Items are read one level below comparisons, so a comparison used as an item needs
    // parentheses.
    value->Items.push_back(ParseSimpleExpression(Scope));
    if (code() == tcComma) {
      next();
      continue;
    }
    expect(Scope, tcCloseBracket, msgCloseBracketExpected);
    break;
  }
  return value;
}

// --- sets and constants ------------------------------------------------------

TIdentObject* TProgramParser::ParseSetConstructor(TVpCustomProc* Scope) {
  next();
  // Constant elements go into the bits at once, the others are kept as expressions: [1, 3..5, n]
  // sets the bits 1, 3, 4 and 5 and leaves one run-time element for n.
  SetBits bits;
  std::vector<TSetConstructorExpression::Element> runtime;
  // An element of a type a set cannot hold is reported and left out.
  auto element = [&](bool& usable) -> TIdentObject* {
    TIdentObject* e = ParseFactor(Scope);
    const TzoBaseType base = BaseTypeOf(e);
    if (base != btInt && base != btChar && base != btEnum) {
      report(Scope, msgSetElementType, TypeNameOf(e));
      usable = false;
    }
    return e;
  };
  if (code() != tcCloseBracket)
    for (;;) {
      // Both ends of a range share this flag, so a wrong type at either end drops the whole range,
      // though both ends are still read.
      bool usable = true;
      TIdentObject* low = element(usable);
      TIdentObject* high = nullptr;
      if (code() == tcRange) {
        next();
        high = element(usable);
      }
      // Constant elements are folded now; the others are added at run time,
      // so parsing never evaluates anything but constants.
      if (usable && low->Kind == ikConstant && (!high || high->Kind == ikConstant))
        foldSetElement(Scope, bits, low, high);
      else if (usable) runtime.push_back({low, high});
      if (code() != tcComma) break;
      next();
    }
  expect(Scope, tcCloseBracket, msgCloseBracketExpected);
  // A single run-time element turns the whole set into a node that carries the constant bits
  // along. Otherwise the result is a constant, which binaryNode can fold further.
  if (!runtime.empty()) {
    auto* node = typedNode<TSetConstructorExpression>(c_, c_->SetType);
    node->ConstantBits = bits;
    node->Elements = std::move(runtime);
    return node;
  }
  auto* set = new TSetObject(c_);
  set->DataType = c_->SetType;
  set->Bits = bits;
  set->Kind = ikConstant;
  set->ReadOnly = set->IsLiteral = true;
  return set;
}

void TProgramParser::foldSetElement(TVpCustomProc* Scope, SetBits& Bits, TIdentObject* Low, TIdentObject* High) {
  try {
    const std::int64_t l = SetElementOrdinal(Low, Low->Get());
    // A single element is treated as a range from itself to itself, so 5 goes in as 5..5.
    IncludeSetRange(Bits, l, High ? SetElementOrdinal(High, High->Get()) : l);
  } catch (const Exception&) {
    // A constant whose value is no ordinal (one that failed to fold).
    report(Scope, msgConstantExpected);
  }
}

TIdentObject* TProgramParser::ParseConstantValue(TVpCustomProc* Scope) {
  // The counter finds a script call at any depth, which the kind of the topmost node would not
  // show, as in F(1) + 2. The comparison comes before the evaluation, so no such routine is run to
  // obtain a constant.
  const std::int32_t calls = scriptCallsBuilt_;
  TIdentObject* e = ParseExpression(Scope);
  if (scriptCallsBuilt_ != calls || (e->Kind != ikConstant && e->Kind != ikOther)) {
    report(Scope, msgConstantExpected);
    return nullptr;
  }
  // A literal comes back as it is and may be a shared one, so a caller that wants to rename it has
  // to copy it first.
  if (e->Kind == ikConstant) return e;
  Variant value;
  if (!evaluateConstant(Scope, e, value, true)) return nullptr;
  // The new object has no name, so ParseConstSection can make it the named constant without
  // another copy.
  TIdentObject* c = BaseTypeOf(e) == btSet ? new TSetObject(c_) : new TIdentObject(c_);
  c->DataType = e->DataType;
  c->SetValue(value);
  c->Kind = ikConstant;
  c->ReadOnly = true;
  return c;
}
