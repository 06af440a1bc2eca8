// The statement half of the parser, where the two dialects differ most: in
// "VPASCAL" the bodies after then, else and do are statement lists closed by
// end, and elseif chains need a single end.
#include <typeinfo>

#include "core/access_nodes.h"
#include "core/call_nodes.h"
#include "core/expressions.h"
#include "core/instructions.h"
#include "core/member_nodes.h"
#include "core/parser.h"
#include "core/value_objects.h"
#include "core/compiler.h"

namespace {

constexpr const char* kBeginMisplaced = "begin применен неуместно";
constexpr const char* kIntegerValueExpected = "Ожидается значение 'Целого' типа";

// What an assignment or a call statement may start with.
bool isStatementTarget(const TIdentObject* t) {
  switch (t->Kind) {
    case ikVariable:
    case ikParameter:
    case ikRoutine:
    case ikField:
    case ikComponentField:
    case ikNativeProperty:
    case ikScriptProperty: return true;
    default:
      // The casts also accept classes derived from the ones named, while the typeid test accepts a
      // plain TSimpleExpression and refuses anything derived from it.
      return dynamic_cast<const TProcCaller*>(t) || dynamic_cast<const TArrayExpression*>(t) ||
             dynamic_cast<const TCharArrayExpression*>(t) || typeid(*t) == typeid(TSimpleExpression) ||
             dynamic_cast<const TMemberExpression*>(t) || dynamic_cast<const TRecFieldObject*>(t);
  }
}

// A native property of type Char takes a text: its first character, or
// character 0 for an empty text.
bool textIntoCharProperty(const TIdentObject* Target, const TIdentObject* Source) {
  const bool property = dynamic_cast<const TClassCallProp*>(Target) ||
                        dynamic_cast<const TIndexedPropCaller*>(Target) ||
                        dynamic_cast<const TClassPropObject*>(Target);
  // Consulted once TypesCompatible has refused the pair, so true merely withholds the
  // incompatible-types message. A Char target outside the three classes above gets no such
  // exemption.
  return property && BaseTypeOf(Target) == btChar && BaseTypeOf(Source) == btString;
}

}  // namespace

// Entered on the token that opens the list (begin, then, else, do, repeat, try), which is skipped
// without a check. A caller already standing on the first statement uses parseStatements instead.
bool TProgramParser::ParseStatementList(TVpCustomProc* Scope, TVpCode* List, TListKind Kind) {
  next();
  return parseStatements(Scope, List, Kind);
}

// On success the closing token is still current, so the caller decides what it means and consumes
// it. Kind says which closers besides end this list may have; false abandons the enclosing
// statements too.
bool TProgramParser::parseStatements(TVpCustomProc* Scope, TVpCode* List, TListKind Kind) {
  for (;;) {
    // Running out of text is no failure here: the caller then misses its closing token and reports
    // that.
    if (code() == tcEOF) return true;
    if (!ParseStatement(Scope, List)) return false;
    switch (code()) {
      case tcSemicolon:
        next();
        // Between statements of a nested instruction List is that instruction or its block, and
        // nothing is released. A begin block passes on the List it stands in, so directly in the
        // routine's body it counts as the body.
        if (List == Scope->Body.get()) releasePassedTokens(Scope);
        continue;
      case tcEnd:
      case tcEOF: return true;
      case tcUntil:
        // Kind describes the innermost list alone. In "VPASCAL", `repeat if a then b until c`
        // meets until while the then list is still open, so Kind is lkThen and the until is
        // reported.
        if (Kind == lkRepeat) return true;
        report(Scope, msgOwnText, "Инструкция " + tok().Text + " не может быть применена без Repeat");
        return false;
      case tcExcept:
      case tcFinally:
        if (Kind == lkTry) return true;
        report(Scope, msgOwnText, "Инструкция " + tok().Text + " не может быть применена без Try");
        return false;
      case tcElse:
      case tcElseif:
        // In slPascal no list is opened with lkThen, so `if a then b; else c` ends here: the if is
        // complete at the semicolon, and the list around it then meets the else.
        if (Kind == lkThen) return true;
        report(Scope, msgSyntaxError, "else применен неуместно");
        return false;
      default:
        // A forgotten ";" is reported once; the next statement still compiles.
        report(Scope, msgSemicolonExpected);
        // Going on is limited to tokens that ParseStatement is sure to consume. It returns true
        // without moving on a token it doesn't know, so continuing on a stray `)` would report the
        // same place forever.
        if (code() == tcIdentifier || code() == tcFor || code() == tcIf || code() == tcWhile) continue;
        return false;
    }
  }
}

// Parses one statement and leaves the semicolon after it to the caller. A token that starts no
// statement stays current and the result is true, which is how empty statements, as in `;;` or
// `begin end`, pass.
bool TProgramParser::ParseStatement(TVpCustomProc* Scope, TVpCode* List) {
  c_->CheckStack();  // statements nest without bound
  switch (code()) {
    case tcIdentifier:
    case tcOpenParen:
    case tcInherited: return ParseAssignmentOrCall(Scope, List);
    case tcBegin:
      // The block gets no instruction of its own: its statements are added straight to the
      // enclosing List.
      if (!ParseStatementList(Scope, List, lkBlock)) return false;
      return expect(Scope, tcEnd, msgEndExpected);
    case tcCase: return ParseCase(Scope, List);
    case tcFor: return ParseFor(Scope, List);
    case tcIf: return ParseIf(Scope, List);
    case tcRepeat: return ParseRepeat(Scope, List);
    case tcBreak: return ParseBreak(Scope, List);
    case tcContinue: return ParseContinue(Scope, List);
    case tcExit: return ParseExit(Scope, List);
    case tcWhile: return ParseWhile(Scope, List);
    case tcWith: return ParseWith(Scope, List);
    case tcTry: return ParseTry(Scope, List);
    default: return true;  // no statement: the list judges the token
  }
}

// Entered on the do token, for while, for and with. In slPascal one statement is the whole body;
// otherwise the statements run up to an end, which is consumed here.
bool TProgramParser::parseBody(TVpCustomProc* Scope, TVpCode* Body) {
  if (c_->ZoLanguage == slPascal) {
    next();
    return ParseStatement(Scope, Body);
  }
  // Stepping onto the begin makes it the token that ParseStatementList skips in place of do. So
  // `do begin a end` needs one end, not two, and the begin costs just a hint.
  if (tokens_->PeekNext().Code == tcBegin) {
    next();
    c_->Hint(unitOf(Scope), kBeginMisplaced);
  }
  if (!ParseStatementList(Scope, Body, lkBlock)) return false;
  return expect(Scope, tcEnd, msgEndExpected);
}

// A wrong type doesn't stop the parse: the condition's tokens have been read, so the position is
// still good for then, do or whatever follows.
void TProgramParser::requireBoolean(TVpCustomProc* Scope, TIdentObject* Condition) {
  if (BaseTypeOf(Condition) != btBool) report(Scope, msgWrongExpressionType);
}

// --- assignments and calls ---------------------------------------------------

bool TProgramParser::ParseAssignmentOrCall(TVpCustomProc* Scope, TVpCode* List) {
  // Taken before the target is parsed, because the instruction is created after its tokens have
  // been passed and should still point at the start of the statement.
  const std::int32_t col = tok().Col, row = tok().Line;
  bool inherited = false;
  if (code() == tcInherited) {
    inherited = true;
    next();
  }
  TIdentObject* target = nullptr;
  if (code() == tcOpenParen) {
    next();
    target = ParseExpression(Scope);
    if (!expect(Scope, tcCloseParen, msgCloseParenExpected)) return false;
  } else if (code() == tcIdentifier) {
    const TTokenRec name = tok();
    // A function's own name before the assignment token is its Result, unless
    // the script declares a variable or constant of that name in reach (a
    // variable named like the program, whose name is no declaration).
    const std::string lower = LowerName(name.Text);
    // The assignment token must follow the name directly: `F := 1` sets Result, while a recursive
    // `F(1)` goes through the lookups below.
    bool ownResult = Scope->Result && Scope->HasName(lower, name.Hash) && tokens_->PeekNext().Code == tcAssign;
    if (ownResult) {
      const TIdentObject* declared = c_->LookupIdentifier(name.Text, name.Hash, Scope);
      ownResult = !declared || declared->Kind == ikRoutine || declared == c_->Globals.FindLower(lower, name.Hash);
    }
    // The order of these branches decides which meaning wins: a with object's member, the
    // ancestor's member after inherited, the function's Result, a declared name, a type name, and
    // last a member of Self.
    if ((target = withMember(Scope, false))) {
      // a member of a with object
    } else if (inherited) {
      // inherited Name: the ancestor's member through the method's Self.
      if (!(target = selfMember(Scope, false, true))) {
        report(Scope, msgUnknownIdentifier, name.Text);
        next();
        target = placeholderRoutine(Scope, name.Text);
      }
    } else if (ownResult) {
      target = Scope->Result;
      next();
    } else if (!(target = lookupName(Scope))) {
      if (c_->IsTypeDeclared(name.Text, Scope)) {
        next();
        target = ParseTypeReference(Scope, c_->FindType(name.Text, Scope), true);
      } else if (!(target = selfMember(Scope, false, false))) {
        // Parsing goes on with a substitute: a variable before the assignment
        // token, else a routine that takes any arguments.
        report(Scope, msgUnknownIdentifier, name.Text);
        next();
        target = code() == tcAssign ? placeholder(Scope, ikVariable, false) : placeholderRoutine(Scope, name.Text);
      }
    }
  } else {
    return fail(Scope, msgUnknownIdentifier, tok().Text);
  }

  if (!isStatementTarget(target)) return fail(Scope, msgVariableExpected);
  TVpCustomProc* routine = target->AsRoutine();
  auto* procedural = routine ? dynamic_cast<TPointerProc*>(routine) : nullptr;
  // A routine named here is called, except a TPointerProc before the assignment token: `P := @Q`
  // stores into P, while a plain `P;` calls through it.
  if (routine && target->Kind == ikRoutine && !(procedural && code() == tcAssign))
    target = ParseCall(Scope, routine, inherited, nullptr);
  target = parseSelectors(Scope, target, true);
  // A method read typed is called as a statement as any call is.
  if (auto* read = dynamic_cast<TNativeRead*>(target)) target = read->Call;

  // An inherited constructor builds the object of the constructor being parsed.
  if (auto* construct = dynamic_cast<TConstrCaller*>(target); construct && construct->IsInherited && Scope->Self) {
    // Written as an assignment to Self, so the object the ancestor's constructor yields becomes
    // the one this constructor works on. The return skips the operator switch, and whatever
    // follows is left to the statement list.
    auto* ins = new TAssignInstruction(Scope, col, row);
    List->Add(ins);
    ins->Target = Scope->Self;
    ins->Source = construct;
    ins->Bind();
    if (auto* constructor = dynamic_cast<TZoProc*>(Scope)) constructor->BuildsSelf = true;
    return true;
  }

  // Read after calls and selectors have been applied, so it is the type of the final target and
  // not of the name the statement began with.
  const TzoBaseType base = BaseTypeOf(target);
  switch (code()) {
    case tcIncrement:
    case tcDecrement: {
      // The complaint doesn't end the statement: the instruction is still built and the operator
      // consumed, so later errors are found in the same pass.
      if (base != btInt && base != btFloat) report(Scope, msgOperatorNotApplicable);
      auto* ins = new TIncInstruction(Scope, col, row);
      List->Add(ins);
      ins->Target = target;
      // code() still shows the operator here, so this must come before next(): tcIncrement gives
      // 1, tcDecrement gives -1. IsAdd below depends on the same order.
      ins->Delta = Variant(code() == tcIncrement ? 1 : -1);
      next();
      return true;
    }
    case tcAddAssign:
    case tcSubAssign: {
      if (base != btInt && base != btFloat && base != btString && base != btSet)
        report(Scope, msgOperatorNotApplicable);
      auto* ins = new TIncAssignInstruction(Scope, col, row);
      List->Add(ins);
      ins->Target = target;
      ins->IsAdd = code() == tcAddAssign;
      next();
      ins->Operand = ParseExpression(Scope);
      if (!TypesCompatible(target->DataType, ins->Operand->DataType, tcAssign))
        report(Scope, msgIncompatibleTypes, TypeNameOf(target) + ", " + TypeNameOf(ins->Operand));
      return true;
    }
    case tcAssign: {
      if (target->ReadOnly) report(Scope, msgVariableReadOnly, target->Name);
      // Pointer and event targets need instruction classes of their own, and the choice rests on
      // the target's type alone, before the source is read.
      TAssignInstruction* ins = base == btPointer ? new TSetAdresInstruction(Scope, col, row)
                                : base == btEvent ? new TMethodAssignInstruction(Scope, col, row)
                                                  : new TAssignInstruction(Scope, col, row);
      List->Add(ins);
      next();
      // Noted now because ParseExpression moves past the token; the check of a procedural target
      // below needs to know it was there.
      const bool address = code() == tcAt;
      ins->Target = target;
      // An event takes a routine named without a call.
      ins->Source = ParseExpression(Scope, base == btEvent);
      if (!TypesCompatible(target->DataType, ins->Source->DataType, tcAssign) &&
          !textIntoCharProperty(target, ins->Source))
        report(Scope, msgIncompatibleTypes, TypeNameOf(target) + ", " + TypeNameOf(ins->Source));
      // Retypes the target object itself, so later statements that reach the same object see
      // IDispatchType. This follows the order of the text, whether or not the assignment is ever
      // executed.
      if (BaseTypeOf(ins->Source) == btDisp && base == btVariant && target->Kind != ikOther)
        target->DataType = c_->IDispatchType;
      if (procedural && address) checkRoutineAddress(Scope, procedural, ins->Source);
      // Bind comes once both Target and Source are set, as in the inherited constructor case
      // above.
      ins->Bind();
      return true;
    }
    default:
      if (auto* call = dynamic_cast<TProcCaller*>(target)) {
        auto* ins = new TCallInstrcution(Scope, col, row);
        List->Add(ins);
        ins->CallExpr = target;
        call->PendsUp = true;
        return true;
      }
      if (dynamic_cast<TDispExpression*>(target)) {
        auto* ins = new TDispInstruction(Scope, col, row);
        List->Add(ins);
        ins->DispExpr = target;
        return true;
      }
      // A bare value such as `x;` gets here: it may start a statement, but with neither an
      // operator nor a call it does nothing.
      return fail(Scope, msgAssignExpected);
  }
}

void TProgramParser::checkRoutineAddress(TVpCustomProc* Scope, TPointerProc* Target, TIdentObject* Source) {
  TVpCustomProc* routine = nullptr;
  // The address expression's Value holds a number that LiveObjects resolves back to an object. If
  // that is no routine, or Source is another kind of expression, routine stays null and is
  // reported.
  if (dynamic_cast<TAdresExpression*>(Source))
    routine = dynamic_cast<TVpCustomProc*>(LiveObjects::Resolve(Source->Value.toInt64()));
  if (!routine) return report(Scope, msgRoutineAddressExpected);
  TVpCustomProc* prototype = Target->Prototype;
  // Without a prototype there is nothing to compare with, so the address of any routine is
  // accepted. With one, the first mismatch found is the one reported.
  if (!prototype) return;
  if (prototype->IsFunction && !routine->IsFunction) return report(Scope, msgFunctionExpected, routine->Name);
  if (prototype->IsFunction && !TypesCompatible(prototype->DataType, routine->DataType, tcAssign))
    return report(Scope, msgWrongExpressionType);
  if (!prototype->IsFunction && routine->IsFunction) return report(Scope, msgProcedureExpected, routine->Name);
  // Must precede the loop, which indexes the parameters of both routines by the count of one.
  if (routine->ParamCount() != prototype->ParamCount()) return report(Scope, msgWrongParameterCount);
  for (std::int32_t i = 0; i < routine->ParamCount(); ++i)
    if (!TypesCompatible(prototype->Params(i)->DataType, routine->Params(i)->DataType, tcAssign))
      return report(Scope, msgWrongParameterType);
}

// --- if and case -------------------------------------------------------------

bool TProgramParser::ParseIf(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TIfInstruction(Scope, tok().Col, tok().Line);
  // Added before its parts are parsed, as the other statement parsers here do, so that an early
  // return leaves the instruction in the tree and not stray.
  List->Add(ins);
  next();
  ins->Condition = ParseExpression(Scope);
  requireBoolean(Scope, ins->Condition);
  if (code() != tcThen) return fail(Scope, msgThenExpected);
  if (c_->ZoLanguage == slPascal) {
    next();
    if (!ParseStatement(Scope, ins)) return false;
    // A nested if has had the first chance at the else, so in `if a then if b then c else d` the d
    // belongs to the inner if.
    if (code() != tcElse) return true;
    next();
    return ParseStatement(Scope, ins->ElseBlock.get());
  }
  // The begin is treated as in parseBody, which can't serve here because this list may also stop
  // at else or elseif.
  if (tokens_->PeekNext().Code == tcBegin) {
    next();
    c_->Hint(unitOf(Scope), kBeginMisplaced);
  }
  if (!ParseStatementList(Scope, ins, lkThen)) return false;
  switch (code()) {
    case tcElse:
      // A begin right after else is dropped without a word.
      if (tokens_->PeekNext().Code == tcBegin) next();
      if (!ParseStatementList(Scope, ins->ElseBlock.get(), lkBlock)) return false;
      return expect(Scope, tcEnd, msgEndExpected);
    // ParseIf skips the elseif as it would an if, and the innermost call consumes the one end. `if
    // a then x elseif b then y else z end` puts the test of b in the outer ElseBlock and z in the
    // inner one, and nothing further is expected on the way out.
    case tcElseif: return ParseIf(Scope, ins->ElseBlock.get());
    case tcEnd: next(); return true;
    // Reached at the end of the text: an lkThen list succeeds at else, elseif, end or tcEOF, and
    // the first three are handled above.
    default: return fail(Scope, msgEndExpected);
  }
}

bool TProgramParser::ParseCase(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TCaseInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  next();
  ins->Selector = ParseSimpleExpression(Scope);
  if (!expect(Scope, tcOf, msgOfExpected)) return false;
  while (code() != tcEnd && code() != tcEOF) {
    if (code() == tcElse) {
      next();
      // In both dialects the else part and each branch hold a single statement, so several need
      // begin and end. After the else part the case must close.
      if (!ParseStatement(Scope, ins->ElseBlock.get())) return false;
      expect(Scope, tcSemicolon, msgSemicolonExpected);
      break;
    }
    auto* branch = new TCaseCode(Scope, tok().Col, tok().Line);
    ins->Add(branch);
    // Labels separated by commas share one branch: `1, 2: x` gives a single TCaseCode with two
    // entries in Labels.
    for (;;) {
      bool reported = false;
      TIdentObject* label = parseFactorOrNull(Scope, false, reported);
      if (!label || label->Kind != ikConstant) {
        // parseFactorOrNull sets reported when it has already given a message, so the same label
        // isn't reported twice.
        if (!reported) report(Scope, msgConstantExpected);
      } else {
        if (!TypesCompatible(ins->Selector->DataType, label->DataType, tcAssign))
          report(Scope, msgIncompatibleTypes, TypeNameOf(ins->Selector) + ", " + TypeNameOf(label));
        branch->Labels.push_back(label->Get());
      }
      if (code() != tcComma) break;
      next();
    }
    if (!expect(Scope, tcColon, msgColonExpected)) return false;
    if (!ParseStatement(Scope, branch)) return false;
    // The result is ignored on purpose of recovery: a missing semicolon is reported and the loop
    // goes on from the token it found.
    expect(Scope, tcSemicolon, msgSemicolonExpected);
  }
  return expect(Scope, tcEnd, msgEndExpected);
}

// --- loops -------------------------------------------------------------------

bool TProgramParser::ParseWhile(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TWhileInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  next();
  ins->Condition = ParseExpression(Scope);
  requireBoolean(Scope, ins->Condition);
  if (code() != tcDo) return fail(Scope, msgDoExpected);
  // Raised for the body alone and lowered before a failure is returned. It is a count and not a
  // flag, so leaving an inner loop still leaves break and continue allowed in the outer one.
  ++loopDepth_;
  const bool ok = parseBody(Scope, ins);
  --loopDepth_;
  return ok;
}

bool TProgramParser::ParseFor(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TForInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  TIdentObject* control = c_->LookupIdentifier(tok().Text, tok().Hash, Scope);
  if (!control) {
    report(Scope, msgUnknownIdentifier, tok().Text);
    // The substitute is typed Integer so that the type check below doesn't add a second message
    // about the same name.
    control = new TIntegerObject(c_);
    control->SetType(c_->IntegerType);
    control->SetOwner(Scope);
    control->Kind = ikVariable;
    Scope->Placeholders().Add(control);
  } else if (control->ReadOnly) {
    report(Scope, msgVariableReadOnly, control->Name);
  }
  next();
  if (BaseTypeOf(control) != btInt) report(Scope, msgOwnText, "Идентификатор должени иметь 'Целый' тип");
  if (!expect(Scope, tcAssign, msgAssignExpected)) return false;
  TIdentObject* start = ParseSimpleExpression(Scope);
  if (BaseTypeOf(start) != btInt) report(Scope, msgOwnText, kIntegerValueExpected);
  if (code() != tcTo && code() != tcDownto) return fail(Scope, msgToExpected);
  // Read before next() passes the direction token, which the check above has narrowed to tcTo or
  // tcDownto.
  ins->IsDownto = code() == tcDownto;
  next();
  ins->LimitExpr = ParseSimpleExpression(Scope);
  if (BaseTypeOf(ins->LimitExpr) != btInt) report(Scope, msgOwnText, kIntegerValueExpected);
  // `for i := 1 to 10` gives a StartExpr with the operands i and 1, typed as i, a LimitExpr of 10
  // and IsDownto false.
  auto* startExpr = new TExpression(c_);
  startExpr->DataType = control->DataType;
  startExpr->SetOperands(control, start);
  ins->StartExpr = startExpr;
  if (code() != tcDo) return fail(Scope, msgDoExpected);
  ++loopDepth_;
  const bool ok = parseBody(Scope, ins);
  --loopDepth_;
  return ok;
}

bool TProgramParser::ParseRepeat(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TRepeatInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  ++loopDepth_;
  const bool ok = ParseStatementList(Scope, ins, lkRepeat);
  --loopDepth_;
  if (!ok) return false;
  // The list also stops successfully at an end or at the end of the text, so the until still has
  // to be checked.
  if (!expect(Scope, tcUntil, msgUntilExpected)) return false;
  // The debugger stops at the condition, where the loop decides.
  if (c_->Tracing) {
    ins->Col = tok().Col;
    ins->Row = tok().Line;
  }
  ins->UntilCondition = ParseExpression(Scope);
  requireBoolean(Scope, ins->UntilCondition);
  return true;
}

bool TProgramParser::ParseBreak(TVpCustomProc* Scope, TVpCode* List) {
  List->Add(new TBreakInstruction(Scope, tok().Col, tok().Line));
  // The instruction is in the list already and parsing goes on: a misplaced break costs a message,
  // not the rest of the routine.
  if (loopDepth_ == 0) report(Scope, msgBreakOutsideLoop);
  next();
  return true;
}

bool TProgramParser::ParseContinue(TVpCustomProc* Scope, TVpCode* List) {
  List->Add(new TContinueInstruction(Scope, tok().Col, tok().Line));
  if (loopDepth_ == 0) report(Scope, msgContinueOutsideLoop);
  next();
  return true;
}

bool TProgramParser::ParseExit(TVpCustomProc* Scope, TVpCode* List) {
  List->Add(new TExitInstruction(Scope, tok().Col, tok().Line));
  next();
  return true;
}

// --- with and try ------------------------------------------------------------

bool TProgramParser::ParseWith(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TWithInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  next();
  while (code() == tcIdentifier) {
    bool reported = false;
    TIdentObject* object = parseFactorOrNull(Scope, false, reported);
    if (!object) return reported ? false : fail(Scope, msgIdentifierExpected);
    // An object that is computed (a constructor call, a property) is computed
    // once as the statement starts, not again for every member used. A record
    // named by an element or a field is reached through its designator, so
    // the members written change the record where it is kept.
    const bool recordPlace = object->DataType && object->DataType->IsRecord &&
                             (typeid(*object) == typeid(TArrayExpression) ||
                              typeid(*object) == typeid(TFindClassVar) ||
                              typeid(*object) == typeid(TScriptRecordField));
    if (BaseTypeOf(object) == btClass && !HoldsPlainValue(object) && !recordPlace) {
      // The variable has no name, so script text can't refer to it. Held pairs it with the
      // expression that fills it, and the variable takes the object's place in WithObjects, where
      // members are looked up.
      auto* held = new TIdentObject(c_);
      Scope->AddVariable(held);
      held->SetType(object->DataType);
      ins->Held.push_back({held, object});
      object = held;
    }
    ins->WithObjects.push_back(object);
    if (code() != tcColon) break;
    next();
  }
  if (code() != tcDo) return fail(Scope, msgDoExpected);
  // The objects become visible here, after the whole head is parsed. With x open from an outer
  // statement and a and b named here in that order, the list becomes x, b, a, and the search from
  // the back tries a, b, x.
  const std::size_t visible = withObjects_.size();
  // Searched from the back: the first object of the innermost statement first.
  withObjects_.insert(withObjects_.end(), ins->WithObjects.rbegin(), ins->WithObjects.rend());
  const bool ok = parseBody(Scope, ins);
  // Done on failure too; otherwise names parsed later would still be sought in the objects of a
  // statement that is over.
  withObjects_.resize(visible);
  return ok;
}

bool TProgramParser::ParseTry(TVpCustomProc* Scope, TVpCode* List) {
  auto* ins = new TTryInstruction(Scope, tok().Col, tok().Line);
  List->Add(ins);
  if (!ParseStatementList(Scope, ins, lkTry)) return false;
  // An lkTry list may also stop at end or at the end of the text, so a try without a handler part
  // is caught here.
  if (code() != tcExcept && code() != tcFinally) return fail(Scope, msgExceptOrFinallyExpected);
  ins->IsExcept = code() == tcExcept;
  TVpCode* handler = ins->HandlerBlock.get();
  // The peek looks for on behind except. A finally part, or an except without on, is a plain
  // statement list.
  if (!ins->IsExcept || tokens_->PeekNext().Code != tcOn) {
    if (!ParseStatementList(Scope, handler, lkBlock)) return false;
  } else {
    next();
    next();
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    const TTokenRec name = tok();
    if (TIdentObject* existing = c_->LookupIdentifier(name.Text, name.Hash, Scope)) {
      // An existing variable: the head ends after its name, or names its type
      // again when an earlier handler of the routine declared the variable.
      if (!existing->DataType || existing->DataType->LowerName != "exception")
        return fail(Scope, msgWrongExpressionType, existing->DataType ? existing->DataType->LowerName : "variant");
      ins->ExceptVar = existing;
      next();
      if (code() == tcColon) {
        next();
        if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
        const TVpType* type = c_->FindType(tok().Text, Scope);
        if (!type ||
            (type->LowerName != "exception" && !(c_->RussianKeywords && type->LowerName == LowerName("Исключение"))))
          report(Scope, msgWrongExpressionType, type ? type->LowerName : tok().Text);
        next();
      }
    } else {
      // The variable belongs to the whole routine, not to the handler. A second `on E: Exception
      // do` further down therefore finds it and takes the branch above.
      auto* variable = new TIdentObject(c_);
      variable->SetName(name.Text);
      variable->DeclCol = name.Col;
      variable->DeclLine = name.Line;
      Scope->AddVariable(variable);
      next();
      if (!expect(Scope, tcColon, msgColonExpected)) return false;
      // A missing type name counts as Variant, which the check below then reports.
      TVpType* type = c_->VariantType;
      if (code() == tcIdentifier) {
        type = c_->FindType(tok().Text, Scope);
        next();
      }
      variable->SetType(type);
      if (type->LowerName != "exception" && !(c_->RussianKeywords && type->LowerName == LowerName("Исключение")))
        report(Scope, msgWrongExpressionType, type->LowerName);
      ins->ExceptVar = variable;
    }
    // The do is optional. ParseStatementList would skip the current token, so without a do that
    // would swallow the handler's first token, and parseStatements is used instead.
    const bool ok = code() == tcDo ? ParseStatementList(Scope, handler, lkBlock)
                                   : parseStatements(Scope, handler, lkBlock);
    if (!ok) return false;
  }
  return expect(Scope, tcEnd, msgEndExpected);
}
