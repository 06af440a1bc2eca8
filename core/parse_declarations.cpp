// The declaration half of the parser: the program heading, blocks, the const,
// type and var sections, and the hints about unused declarations. Units and
// routines have their own files.
#include "core/parser.h"
#include "core/value_objects.h"
#include "core/compiler.h"
#include "platform/rtl/variant_heap.h"

namespace {

// Turns the token stream into declared objects: the section parsers read it through code(), tok()
// and next(), build constants, types or variables and add them to the Scope they are given.
// ParseProgram reads the heading and calls ParseBlock, which goes through the sections and then
// gives the body to ParseStatementList. A false result from a section parser travels up and ends
// the block and the program, whereas report leaves a message and lets parsing go on. The methods
// share the token position, the compiler object c_ and loopDepth_.
constexpr const char* kRangeExpected = "Ожидается '..'";
constexpr const char* kIntegerBoundExpected = "Ожидается 'Целое' число";

// The element kind of an array variable's Variant array. Integers and object
// references are 64-bit values here, kept whole by an integer array.
VarType elementVarType(const TVpType* t) {
  // A missing type counts as btVariant, which has no case of its own and so ends in varVariant
  // with the other unlisted types.
  switch (t ? t->BaseType : btVariant) {
    case btInt: return varInt64;
    // A record array holds the records' values, an object array references.
    case btClass: return t->IsRecord ? varVariant : varInt64;
    case btEnum: return varInteger;
    case btBool: return varBoolean;
    case btFloat: return varDouble;
    case btChar:
    case btString: return varOleStr;
    default: return varVariant;
  }
}

// Callers make sure the token is tcInteger before they pass it, since the outcome of the
// conversion is not tested here.
std::int32_t intLiteral(const TTokenRec& t) {
  std::int64_t v = 0;
  TryIntLiteral(t.Text, v);
  return static_cast<std::int32_t>(v);
}

}  // namespace

// --- program and blocks ------------------------------------------------------

void TProgramParser::ParseProgram() {
  // An empty text (or one of comments alone) compiles to nothing; any other
  // text must be a program.
  if (tokens_->Count() == 0 || code() == tcEOF) return;
  // The unit name is empty in the messages of the heading, because it is known only after the name
  // has been read and set.
  if (code() != tcProgram) return reportInUnit("", msgOwnText, "Ожидается 'PROGRAM'");
  tokens_->BodyFlag = 1;
  next();
  if (code() != tcIdentifier) return reportInUnit("", msgIdentifierExpected);
  // A reference is enough here because the name is last used before next(). The section parsers
  // copy their token instead, as they need it after the parser has moved on.
  const TTokenRec& name = tok();
  if (c_->IsIdentifierDeclared(name.Text, name.Hash, c_->MainProgram))
    return reportInUnit("", msgIdentifierRedeclared, name.Text);
  c_->MainProgram->SetName(name.Text);
  c_->MainProgram->SetUnitName(name.Text);
  c_->MainProgram->Result = c_->MainProgram->AddHiddenParameter("Result", c_->VariantType);
  next();
  const std::string unit = c_->MainProgram->UnitName();
  if (code() != tcSemicolon) return reportInUnit(unit, msgSemicolonExpected);
  next();
  if (!ParseBlock(c_->MainProgram)) return;
  // Hints wait until the whole block is parsed, because a variable may be used and a routine
  // implemented anywhere in it. They are left out when no message handler is set.
  if (c_->OnCompilerMessage) ReportDeclarationHints();
  if (code() != tcDot) return reportInUnit(unit, msgDotExpected);
  // Has to come before next(), while the final dot is still the current token: its line is what
  // this program adds to LineCount.
  c_->LineCount += tok().Line;
  next();
  if (code() != tcEOF) reportInUnit(unit, msgSyntaxError, tok().Text);
}

// Sections may come in any order and may repeat, since the loop returns to the switch after each
// one. The first token that opens no section ends it with true, and the caller judges that token:
// ParseBlock wants a begin there.
bool TProgramParser::parseSections(TVpCustomProc* Scope) {
  for (;;) switch (code()) {
      case tcConst:
        if (!ParseConstSection(Scope)) return false;
        break;
      case tcFunction:
      case tcProcedure:
      case tcMethod:
      case tcConstructor:
      case tcDestructor:
        if (!ParseRoutine(Scope)) return false;
        releasePassedTokens(Scope);
        break;
      case tcType:
        if (!ParseTypeSection(Scope)) return false;
        break;
      case tcUses:
        // The used units are compiled right after the clause, so that work is done before the next
        // section is read.
        if (!ParseUses(Scope) || !CompileUsedUnits(Scope)) return false;
        break;
      case tcVar:
        if (!ParseVarSection(Scope)) return false;
        break;
      default: return true;
    }
}

// Hands the current position to Release only when the parser stands in the outermost scope and
// reads the main program's own token list. After a nested routine, or while another list is being
// read, the tokens are left alone.
void TProgramParser::releasePassedTokens(TVpCustomProc* Scope) {
  if (Scope == c_->MainProgram && tokens_ == c_->MainProgram->Tokens.get()) tokens_->Release(tokens_->Index);
}

bool TProgramParser::ParseBlock(TVpCustomProc* Scope) {
  c_->CheckStack();  // routines nest without bound
  if (!parseSections(Scope)) return false;
  if (code() != tcBegin) return fail(Scope, msgBeginExpected);
  // break and continue belong to loops of this routine alone.
  const std::int32_t loops = loopDepth_;
  loopDepth_ = 0;
  // The begin is still the current token, so ParseStatementList starts on it. It has to stop at
  // the matching end, which the last line of this method checks and passes, leaving ParseProgram
  // at the dot.
  const bool ok = ParseStatementList(Scope, Scope->Body.get(), lkBlock);
  // Restored before the result is tested, so the depth is right again after a failed body too.
  loopDepth_ = loops;
  if (!ok) return false;
  return expect(Scope, tcEnd, msgEndExpected);
}

// --- const, type and var -----------------------------------------------------

bool TProgramParser::ParseConstSection(TVpCustomProc* Scope) {
  // One const covers a run of declarations that ends at the first token that is no identifier. A
  // section without any declaration is an error.
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  while (code() == tcIdentifier) {
    const TTokenRec name = tok();
    // A repeated name is reported but still declared, so the rest of the section is parsed and
    // checked as well.
    if (c_->IsIdentifierDeclared(name.Text, name.Hash, Scope)) report(Scope, msgIdentifierRedeclared, name.Text);
    next();
    if (!atDeclarationEquals()) return fail(Scope, msgSyntaxError, "=");
    next();
    // For null the message has already been given by ParseConstantValue. The constant is left out
    // and parsing goes on at the semicolon.
    if (TIdentObject* value = ParseConstantValue(Scope)) {
      // A literal of its own (or a value computed just now) becomes the
      // constant itself; a named constant or a shared literal is copied.
      TIdentObject* constant = value;
      // For A = 5 the value is a shared literal, so A gets an object of its own and other uses of
      // 5 keep theirs. For B = 2 + 3 the folded value has no name, so it becomes B directly.
      if ((!value->IsLiteral || isSharedLiteral(value)) && !value->Name.empty()) {
        constant = value->DataType && value->DataType->BaseType == btSet ? new TSetObject(c_) : new TIdentObject(c_);
        constant->DataType = value->DataType;
        constant->SetValue(value->Get());
      }
      // With the flag cleared, a later constant defined as this name gets a copy by the test
      // above, instead of renaming this object.
      constant->IsLiteral = false;  // it is a named constant now
      constant->SetName(name.Text);
      constant->DeclCol = name.Col;
      constant->DeclLine = name.Line;
      constant->ReadOnly = true;
      Scope->AddLocalConst(constant);
    }
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  }
  return true;
}

// The token after the equals sign selects the parser of the type. Those for aliases and sets
// return nothing, so after an error of theirs the section goes on if the semicolon is found; a
// false from the others ends it.
bool TProgramParser::ParseTypeSection(TVpCustomProc* Scope) {
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  while (code() == tcIdentifier) {
    const TTokenRec name = tok();
    if (c_->IsTypeDeclared(name.Text, Scope)) report(Scope, msgTypeRedeclared, name.Text);
    next();
    if (!atDeclarationEquals()) return fail(Scope, msgOwnText, "Ожидается '='");
    next();
    switch (code()) {
      case tcIdentifier: parseAliasType(Scope, name.Text); break;
      case tcOpenParen:
        if (!parseEnumerationType(Scope, name.Text)) return false;
        break;
      case tcSet: parseSetType(Scope, name.Text); break;
      case tcRecord:
      case tcClass:
        if (!ParseClassType(Scope, name.Text)) return false;
        break;
      case tcFunction:
      case tcProcedure:
      case tcMethod:
        if (!parseProceduralType(Scope, name.Text)) return false;
        break;
      default: break;  // no type: the ";" check below reports it
    }
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  }
  return true;
}

void TProgramParser::parseAliasType(TVpCustomProc* Scope, const std::string& AName) {
  TVpType* named = c_->FindType(tok().Text, Scope);
  TVpType* alias = Scope->OwnTypes().AddType(AName, named->BaseType, named->TypeInfo, named, named->NativeClass);
  // An alias behaves as the type it names: same range, values and size.
  alias->MinValue = named->MinValue;
  alias->MaxValue = named->MaxValue;
  // The value objects of an enumeration are shared with the alias, and their DataType remains the
  // type named here.
  alias->Values = named->Values;
  alias->RecordSize = named->RecordSize;
  next();
}

bool TProgramParser::parseEnumerationType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->OwnTypes().AddType(AName, btEnum, nullptr, nullptr, nullptr);
  while (code() == tcIdentifier) {
    auto* value = new TIdentObject(c_);
    value->SetName(tok().Text);
    value->DeclCol = tok().Col;
    value->DeclLine = tok().Line;
    value->DataType = type;
    // The ordinal is the number of values stored so far, so it must be taken before push_back:
    // Red, Green and Blue get 0, 1 and 2.
    value->Value = Variant(static_cast<int>(type->Values.size()));
    value->ReadOnly = true;
    Scope->AddLocalConst(value);
    type->Values.push_back(value);
    next();
    if (code() != tcComma) break;
    next();
  }
  if (!expect(Scope, tcCloseParen, msgCloseParenExpected)) return false;
  if (type->Values.empty()) report(Scope, msgOwnText, "Пустое перечисление");
  type->MinValue = 0;
  // Three values give the range 0..2. Sets of this type take their bounds from here, so the range
  // must agree with the ordinals given above.
  type->MaxValue = static_cast<std::int64_t>(type->Values.size()) - 1;
  return true;
}

bool TProgramParser::parseProceduralType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->OwnTypes().AddType(AName, btPointerProc, nullptr, nullptr, nullptr);
  // The prototype: the parameter list and result every routine given to a
  // variable of this type must match.
  auto* prototype = new TZoProc(c_);
  prototype->SetName("PointerProc");
  prototype->SetOwner(Scope);
  // Variant is the default; parseResultType puts the declared type in its place when a colon
  // follows the parameters.
  prototype->SetType(c_->VariantType);
  type->AddMember(prototype);
  return ParseParameterList(prototype) && parseResultType(Scope, prototype);
}

// No colon means no result, which is not an error: IsFunction stays as it was. Using such a
// routine inside an expression is reported later, by parseDesignator.
bool TProgramParser::parseResultType(TVpCustomProc* Scope, TVpCustomProc* Routine) {
  if (code() != tcColon) return true;
  next();
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  TVpType* type = c_->FindType(tok().Text, Scope);
  // A record result holds a record of its own, whose fields the body fills.
  const bool record = type->BaseType == btRecord || (type->BaseType == btClass && type->IsRecord);
  Routine->Result = Routine->AddHiddenParameter("Result", type, record ? c_->IdentClassForType(type) : nullptr);
  Routine->DataType = type;
  Routine->IsFunction = true;
  next();
  return true;
}

// Takes an enumeration name or a pair of integers: set of 1..10 stores 1 and 10, while an
// enumeration lends its range and becomes the Parent. After an error the type stays declared with
// the range it has by then, which is why the upper end is set to 255 at the start.
void TProgramParser::parseSetType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->OwnTypes().AddType(AName, btSet, nullptr, nullptr, nullptr);
  type->MaxValue = 255;
  if (code() != tcOf) report(Scope, msgOfExpected);
  else next();
  if (code() == tcIdentifier) {
    TVpType* element = c_->FindType(tok().Text, Scope);
    if (element->BaseType != btEnum) {
      report(Scope, msgWrongExpressionType, tok().Text);
    } else {
      type->MinValue = element->MinValue;
      type->MaxValue = element->MaxValue;
      type->Parent = element;
    }
    // The name is passed even when its type was wrong, so the caller finds the semicolon where it
    // expects it.
    next();
    return;
  }
  if (code() != tcInteger) return report(Scope, msgTypeExpected);
  type->MinValue = intLiteral(tok());
  next();
  if (code() != tcRange) return report(Scope, msgOwnText, kRangeExpected);
  next();
  if (code() != tcInteger) return report(Scope, msgOwnText, "Ожидается константа целого типа");
  type->MaxValue = intLiteral(tok());
  next();
  if (type->MaxValue > 255) report(Scope, msgOwnText, "Значение не должно превышать 255");
}

bool TProgramParser::ParseVarSection(TVpCustomProc* Scope) {
  next();
  // The test stands at the end because parseNameList itself demands an identifier, and so reports
  // a section with no names.
  do {
    // Names of one declaration; each takes the position of the first name on its line.
    TNameScratch scratch(keptNames_);
    // The list belongs to the scratch object of this turn of the loop, so no reference to it may
    // be kept beyond the turn.
    std::vector<TTokenRec>& names = *scratch;
    // The test takes two words, so that it is kept without an allocation.
    const std::pair<std::vector<TTokenRec>*, TVpCustomProc*> listing{&names, Scope};
    const bool listed = parseNameList(Scope, names, [this, &listing](const TTokenRec& name) {
      // parseNameList asks before it stores the name, so a match here is a real repetition: in a,
      // b, A the third name is reported. The hash rules out most names cheaply and the lowered
      // text decides.
      const bool repeated = std::any_of(listing.first->begin(), listing.first->end(), [&](const TTokenRec& n) {
        return n.Hash == name.Hash && LowerName(n.Text) == LowerName(name.Text);
      });
      return repeated || c_->IsIdentifierDeclared(name.Text, name.Hash, listing.second);
    });
    if (!listed) return false;
    // Each name copies the column of the one before it, which has been replaced already, so the
    // first column runs along the line: 5, 8 and 11 all become 5. A name on a new line keeps its
    // own.
    for (std::size_t i = 1; i < names.size(); ++i)
      if (names[i].Line == names[i - 1].Line) names[i].Col = names[i - 1].Col;
    if (!parseVariableType(Scope, names)) return false;
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  } while (code() == tcIdentifier);
  return true;
}

// Reads the names and the colon after them. A name that Declared objects to is reported and still
// collected, so it gets its type and the parser keeps in step.
bool TProgramParser::parseNameList(TVpCustomProc* Scope, std::vector<TTokenRec>& Names,
                                   const std::function<bool(const TTokenRec&)>& Declared) {
  for (;;) {
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    if (Declared(tok())) report(Scope, msgIdentifierRedeclared, tok().Text);
    Names.push_back(tok());
    next();
    if (code() == tcComma) {
      next();
      continue;
    }
    return expect(Scope, tcColon, msgColonExpected);
  }
}

// The names share one parsed type, but each gets an object of its own. Only the form with a type
// name can carry an initial value.
bool TProgramParser::parseVariableType(TVpCustomProc* Scope, const std::vector<TTokenRec>& Names) {
  auto declare = [&](TIdentObject* v, const TTokenRec& n) {
    v->SetName(n.Text);
    v->DeclCol = n.Col;
    v->DeclLine = n.Line;
  };
  if (code() == tcSet) {
    next();
    std::int32_t low = 0, high = 255;
    TVpType* element = nullptr;
    if (!ParseSetRange(Scope, low, high, element)) return false;
    for (const TTokenRec& n : Names) {
      auto* set = new TSetObject(c_);
      declare(set, n);
      set->ElementType = element;
      set->Low = low;
      set->High = high;
      Scope->AddVariable(set);
      set->SetType(c_->SetType);
    }
    return true;
  }
  if (code() == tcArray) {
    next();
    std::vector<std::string> bounds;
    TVpType* element = nullptr;
    // The result is held back so that the variables are declared even after an error in the
    // bounds, and later uses of their names find a declaration.
    const bool ok = ParseArrayBounds(Scope, bounds, element);
    for (const TTokenRec& n : Names) {
      auto* array = new TArrayObject(c_);
      declare(array, n);
      initArray(array, bounds, element);
      Scope->AddVariable(array);
    }
    return ok;
  }
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  TVpType* type = c_->FindType(tok().Text, Scope);
  next();
  Variant initial;
  bool hasInitial = false;
  if (atDeclarationEquals()) {
    next();
    if (TIdentObject* value = ParseConstantValue(Scope)) {
      // A mismatch is reported without dropping the value. An expression that is no constant gives
      // null instead and leaves hasInitial false.
      if (!TypesCompatible(type, value->DataType, tcAssign))
        report(Scope, msgIncompatibleTypes, type->Name + ", " + (value->DataType ? value->DataType->Name : "Variant"));
      initial = value->Get();
      hasInitial = true;
    }
  }
  for (const TTokenRec& n : Names) {
    TIdentObject* v = c_->IdentClassForType(type);
    declare(v, n);
    // A procedural variable is added among the routines, so ReportDeclarationHints has to tell it
    // from a real routine by its type.
    if (type->BaseType == btPointerProc) Scope->AddRoutine(v);
    else Scope->AddVariable(v);
    v->SetType(type);
    if (hasInitial) v->SetInitialValue(initial);
  }
  return true;
}

void TProgramParser::initArray(TArrayObject* Array, const std::vector<std::string>& Bounds, TVpType* Element,
                               bool VariantElements) {
  Array->ElementType = Element;
  Array->SetType(c_->ArrayType);
  std::vector<VarArrayBound> dims;
  // Bounds holds the texts in pairs of low and high, so 1, 10 gives the dimension 1..10. A low
  // bound left alone by a failed parse is skipped, as i + 1 must lie inside the list.
  for (std::size_t i = 0; i + 1 < Bounds.size(); i += 2) {
    std::int64_t low = 0, high = 0;
    TryIntLiteral(Bounds[i], low);
    TryIntLiteral(Bounds[i + 1], high);
    dims.push_back({static_cast<int>(low), static_cast<int>(high)});
  }
  // Without bounds: one element at index 0, the dimensions following whatever
  // array is stored later.
  Array->DimsFromValue = dims.empty() && !VariantElements;
  // Must follow the test of dims.empty() above, which the filler would spoil. ParseIndex relies on
  // DimsFromValue to know that the number of dimensions is still open.
  if (dims.empty()) dims.push_back({0, 0});
  Array->DimCount = static_cast<std::int32_t>(dims.size());
  const VarType elements = VariantElements ? varVariant : elementVarType(Element);
  Array->Value = elements == varInt64 ? Variant::Heap::integerArray(dims) : Variant::createArray(dims, elements);
}

// The bounds and the element type are both optional. For array[1..3, 0..1] of a type, Bounds
// receives 1, 3, 0, 1 in that order, as initArray reads them. The element type is Variant from the
// start and stays so without an of part and after of const.
bool TProgramParser::ParseArrayBounds(TVpCustomProc* Scope, std::vector<std::string>& Bounds, TVpType*& ElementType) {
  ElementType = c_->VariantType;
  if (code() == tcOpenBracket) {
    next();
    for (;;) {
      if (code() != tcInteger) return fail(Scope, msgOwnText, kIntegerBoundExpected);
      Bounds.push_back(tok().Text);
      next();
      if (code() != tcRange) return fail(Scope, msgOwnText, kRangeExpected);
      next();
      if (code() != tcInteger) return fail(Scope, msgOwnText, kIntegerBoundExpected);
      Bounds.push_back(tok().Text);
      next();
      if (code() != tcComma) break;
      next();
    }
    if (!expect(Scope, tcCloseBracket, msgCloseBracketExpected)) return false;
  }
  if (code() != tcOf) return true;
  next();
  if (code() == tcConst) {
    next();
    return true;
  }
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  ElementType = c_->FindType(tok().Text, Scope);
  next();
  return true;
}

// An enumeration narrows the range to its ordinals, so three values give 0..2. Char and byte keep
// the full 0..255, and any other type name is reported while parsing goes on with that range.
bool TProgramParser::ParseSetRange(TVpCustomProc* Scope, std::int32_t& Low, std::int32_t& High,
                                   TVpType*& ElementType) {
  Low = 0;
  High = 255;
  if (!expect(Scope, tcOf, msgOfExpected)) return false;
  if (code() == tcIdentifier) {
    ElementType = c_->FindType(tok().Text, Scope);
    if (ElementType->BaseType == btEnum) {
      Low = static_cast<std::int32_t>(ElementType->MinValue);
      High = static_cast<std::int32_t>(ElementType->MaxValue);
    } else if (ElementType->LowerName != "char" && ElementType->LowerName != "byte") {
      report(Scope, msgOwnText, "Множество не может быть задано с типом " + tok().Text);
    }
    next();
    return true;
  }
  if (code() != tcInteger) return fail(Scope, msgUnknownType, tok().Text);
  // ElementType is not touched for a range of numbers, so parseVariableType stores null for such a
  // set.
  Low = intLiteral(tok());
  next();
  if (code() != tcRange) return fail(Scope, msgOwnText, kRangeExpected);
  next();
  if (code() != tcInteger) return fail(Scope, msgOwnText, "Ожидается константа 'Целого' типа");
  High = intLiteral(tok());
  next();
  return true;
}

// --- hints -------------------------------------------------------------------

void TProgramParser::ReportDeclarationHints() {
  // After an error part of the text may not have been parsed, and what it uses or implements would
  // be missing from the marks read below.
  if (c_->ErrorFlag) return;
  for (std::size_t i = 0; i < c_->AllObjects.Count(); ++i) {
    TIdentObject* ident = c_->AllObjects[i];
    if (ident->DeclLine <= 0) continue;
    // A procedural variable has no body to implement, so it is checked for use like any other
    // variable.
    const bool procedural = ident->DataType && ident->DataType->BaseType == btPointerProc;
    TVpCustomProc* routine = ident->Kind == ikRoutine && !procedural ? ident->AsRoutine() : nullptr;
    if (routine && !routine->Implemented)
      c_->ReportAt(ident, mkError, "Метод " + ident->Name + " объявлен и не реализован");
    else if ((ident->Kind == ikVariable || ident->Kind == ikField || procedural) && !ident->Used)
      c_->ReportAt(ident, mkHint, "Переменная " + ident->Name + " объявлена и не использована");
  }
}
