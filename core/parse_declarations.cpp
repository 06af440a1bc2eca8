// The declaration half of the parser: the program heading, blocks, units and
// the const, type, var and routine sections, and the parameter lists shared
// with the declaration texts of native routines.
#include "core/value_objects.h"
#include "core/vpcompil.h"

namespace {

constexpr const char* kUnitEndExpected = "Ожидается завершение модуля (End)";

// The "=" of declarations: the assignment token, and in "PASCAL" also "=".
bool isDeclarationEquals(const TTokenRec& t, TZoLanguage lang) {
  return t.Code == tcAssign || (lang == slPascal && t.Code == tcEqual);
}

// The element kind of an array variable's Variant array.
VarType elementVarType(const TVpType* t) {
  switch (t ? t->BaseType : btVariant) {
    case btInt:
    case btClass:
    case btEnum: return varInteger;
    case btBool: return varBoolean;
    case btFloat: return varDouble;
    case btChar:
    case btString: return varOleStr;
    default: return varVariant;
  }
}

std::int32_t intLiteral(const TTokenRec& t) {
  std::int64_t v = 0;
  TryIntLiteral(t.Text, v);
  return static_cast<std::int32_t>(v);
}

}  // namespace

// --- program and blocks ------------------------------------------------------

void TVpCompiler::ParseProgram() {
  // An empty text (or one of comments alone) compiles to nothing; any other
  // text must be a program.
  if (Tokens->Count() == 0 || code() == tcEOF) return;
  if (code() != tcProgram) return reportInUnit("", msgOwnText, "Ожидается 'PROGRAM'");
  Tokens->BodyFlag = 1;
  next();
  if (code() != tcIdentifier) return reportInUnit("", msgIdentifierExpected);
  const TTokenRec& name = tok();
  if (IsIdentifierDeclared(name.Text, name.Hash, MainProgram)) return reportInUnit("", msgIdentifierRedeclared, name.Text);
  MainProgram->SetName(name.Text);
  MainProgram->UnitName = name.Text;
  MainProgram->Result = MainProgram->AddHiddenParameter("Result", VariantType);
  next();
  const std::string unit = MainProgram->UnitName;
  if (code() != tcSemicolon) return reportInUnit(unit, msgSemicolonExpected);
  next();
  if (!ParseBlock(MainProgram)) return;
  if (OnCompilerMessage) ReportDeclarationHints();
  if (code() != tcDot) return reportInUnit(unit, msgDotExpected);
  LineCount += tok().Line;
  next();
  if (code() != tcEOF) reportInUnit(unit, msgSyntaxError, tok().Text);
}

bool TVpCompiler::parseSections(TVpCustomProc* Scope) {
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
        break;
      case tcType:
        if (!ParseTypeSection(Scope)) return false;
        break;
      case tcUses:
        if (!ParseUses(Scope) || !CompileUsedUnits(Scope)) return false;
        break;
      case tcVar:
        if (!ParseVarSection(Scope)) return false;
        break;
      default: return true;
    }
}

bool TVpCompiler::ParseBlock(TVpCustomProc* Scope) {
  CheckStack();  // routines nest without bound
  if (!parseSections(Scope)) return false;
  if (code() != tcBegin) return fail(Scope, msgBeginExpected);
  // break and continue belong to loops of this routine alone.
  const std::int32_t loops = LoopDepth;
  LoopDepth = 0;
  const bool ok = ParseStatementList(Scope, Scope->Body.get(), lkBlock);
  LoopDepth = loops;
  if (!ok) return false;
  if (!expect(Scope, tcEnd, msgEndExpected)) return false;
  return true;
}

// --- units -------------------------------------------------------------------

bool TVpCompiler::ParseUses(TVpCustomProc* Scope) {
  next();
  for (;;) {
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    if (!LoadUnit(Scope)) return false;
    next();
    if (code() != tcComma) break;
    next();
  }
  if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  return true;
}

bool TVpCompiler::LoadUnit(TVpCustomProc* Scope) {
  const TTokenRec& name = tok();
  if (auto* known = static_cast<TVpCustomProc*>(Units.Find(name.Text, name.Hash))) {
    Scope->UsedUnits.push_back(known);
    return true;
  }
  const std::string text = OnGetUnitSource ? OnGetUnitSource(name.Text) : std::string();
  if (text.empty()) return fail(Scope, msgUnknownIdentifier, name.Text);
  std::unique_ptr<TTokensList> list = ScanText(text, name.Text);
  CurrentTokens current(this, list.get());
  // A text that is no unit is passed over.
  if (list->Count() == 0 || code() != tcUnit) return true;
  next();
  if (code() != tcIdentifier) return failInUnit(name.Text, msgIdentifierExpected);
  const TTokenRec& unitName = tok();
  if (IsIdentifierDeclared(unitName.Text, unitName.Hash, Scope)) return failInUnit(unitName.Text, msgIdentifierRedeclared, unitName.Text);
  auto* unit = new TUnitProc(this);
  unit->SetName(unitName.Text);
  unit->UnitName = unitName.Text;
  // Listed before its interface is read, so a unit that uses it back finds it.
  Scope->UsedUnits.push_back(unit);
  Units.Add(unit);
  unit->Tokens = std::move(list);
  next();
  if (code() != tcSemicolon) return failInUnit(unit->UnitName, msgSemicolonExpected);
  next();
  if (code() == tcInterface) next();
  return ParseUnitInterface(static_cast<TUnitProc*>(unit));
}

bool TVpCompiler::ParseUnitInterface(TUnitProc* Unit) {
  for (;;) switch (code()) {
      case tcConst:
        if (!ParseConstSection(Unit)) return false;
        break;
      case tcType:
        if (!ParseTypeSection(Unit)) return false;
        break;
      case tcVar:
        if (!ParseVarSection(Unit)) return false;
        break;
      case tcUses:
        if (!ParseUses(Unit)) return false;
        break;
      case tcFunction:
      case tcProcedure:
      case tcMethod: ParseRoutine(Unit); break;
      case tcImplementation:
        Tokens->BodyFlag = 1;
        next();
        return true;
      case tcEOF: return true;
      default: return failInUnit(Unit->UnitName, msgUnknownIdentifier, tok().Text);
    }
}

bool TVpCompiler::CompileUsedUnits(TVpCustomProc* Scope) {
  bool ok = true;
  // A unit's implementation may use further units; iterate by position.
  for (std::size_t i = 0; i < Scope->UsedUnits.size(); ++i)
    if (auto* unit = dynamic_cast<TUnitProc*>(Scope->UsedUnits[i])) ok = CompileUnitImplementation(unit);
  return ok;
}

bool TVpCompiler::CompileUnitImplementation(TUnitProc* Unit) {
  if (Unit->ImplementationCompiled) return true;
  Unit->ImplementationCompiled = true;
  bool ok;
  {
    CurrentTokens current(this, Unit->Tokens.get());
    ok = parseUnitImplementation(Unit);
  }
  Unit->Tokens.reset();
  return ok && CompileUsedUnits(Unit);
}

bool TVpCompiler::parseUnitImplementation(TUnitProc* Unit) {
  const std::string unit = Unit->UnitName;
  if (!parseSections(Unit)) return false;
  if (code() == tcInitialization) {
    Tokens->BodyFlag = 2;
    const std::int32_t loops = LoopDepth;
    LoopDepth = 0;
    const bool ok = ParseStatementList(Unit, Unit->Body.get(), lkBlock);
    LoopDepth = loops;
    if (!ok) return false;
  }
  if (code() != tcEnd) return failInUnit(unit, msgOwnText, kUnitEndExpected);
  next();
  if (code() != tcDot) return failInUnit(unit, msgDotExpected);
  LineCount += tok().Line;
  next();
  if (code() != tcEOF) return failInUnit(unit, msgUnknownIdentifier, tok().Text);
  return true;
}

// --- const, type and var -----------------------------------------------------

bool TVpCompiler::ParseConstSection(TVpCustomProc* Scope) {
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  while (code() == tcIdentifier) {
    const TTokenRec name = tok();
    if (IsIdentifierDeclared(name.Text, name.Hash, Scope)) report(Scope, msgIdentifierRedeclared, name.Text);
    next();
    if (!isDeclarationEquals(tok(), ZoLanguage)) return fail(Scope, msgSyntaxError, "=");
    next();
    if (TIdentObject* value = ParseConstantValue(Scope)) {
      // A literal (or a value computed just now) becomes the constant itself;
      // a named constant is copied.
      TIdentObject* constant = value;
      if (!value->IsLiteral && !value->Name.empty()) {
        constant = value->DataType && value->DataType->BaseType == btSet ? new TSetObject(this) : new TIdentObject(this);
        constant->DataType = value->DataType;
        constant->SetValue(value->Get());
      }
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

bool TVpCompiler::ParseTypeSection(TVpCustomProc* Scope) {
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  while (code() == tcIdentifier) {
    const TTokenRec name = tok();
    if (IsTypeDeclared(name.Text, Scope)) report(Scope, msgTypeRedeclared, name.Text);
    next();
    if (!isDeclarationEquals(tok(), ZoLanguage)) return fail(Scope, msgOwnText, "Ожидается '='");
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

void TVpCompiler::parseAliasType(TVpCustomProc* Scope, const std::string& AName) {
  TVpType* named = FindType(tok().Text, Scope);
  TVpType* alias = Scope->Types->AddType(AName, named->BaseType, named->TypeInfo, named, named->NativeClass);
  // An alias behaves as the type it names: same range, values and size.
  alias->MinValue = named->MinValue;
  alias->MaxValue = named->MaxValue;
  alias->Values = named->Values;
  alias->RecordSize = named->RecordSize;
  next();
}

bool TVpCompiler::parseEnumerationType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->Types->AddType(AName, btEnum, nullptr, nullptr, nullptr);
  while (code() == tcIdentifier) {
    auto* value = new TIdentObject(this);
    value->SetName(tok().Text);
    value->DeclCol = tok().Col;
    value->DeclLine = tok().Line;
    value->DataType = type;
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
  type->MaxValue = static_cast<std::int64_t>(type->Values.size()) - 1;
  return true;
}

bool TVpCompiler::parseProceduralType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->Types->AddType(AName, btPointerProc, nullptr, nullptr, nullptr);
  // The prototype: the parameter list and result every routine given to a
  // variable of this type must match.
  auto* prototype = new TZoProc(this);
  prototype->SetName("PointerProc");
  prototype->SetOwner(Scope);
  prototype->SetType(VariantType);
  type->AddMember(prototype);
  return ParseParameterList(prototype) && parseResultType(Scope, prototype);
}

bool TVpCompiler::parseResultType(TVpCustomProc* Scope, TVpCustomProc* Routine) {
  if (code() != tcColon) return true;
  next();
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  TVpType* type = FindType(tok().Text, Scope);
  // A record result holds a record of its own, whose fields the body fills.
  const bool record = type->BaseType == btRecord || (type->BaseType == btClass && type->IsRecord);
  Routine->Result = Routine->AddHiddenParameter("Result", type, record ? IdentClassForType(type) : nullptr);
  Routine->DataType = type;
  Routine->IsFunction = true;
  next();
  return true;
}

void TVpCompiler::parseSetType(TVpCustomProc* Scope, const std::string& AName) {
  next();
  TVpType* type = Scope->Types->AddType(AName, btSet, nullptr, nullptr, nullptr);
  type->MaxValue = 255;
  if (code() != tcOf)
    report(Scope, msgOfExpected);
  else
    next();
  if (code() == tcIdentifier) {
    TVpType* element = FindType(tok().Text, Scope);
    if (element->BaseType != btEnum) {
      report(Scope, msgWrongExpressionType, tok().Text);
    } else {
      type->MinValue = element->MinValue;
      type->MaxValue = element->MaxValue;
      type->Parent = element;
    }
    next();
    return;
  }
  if (code() != tcInteger) return report(Scope, msgTypeExpected);
  type->MinValue = intLiteral(tok());
  next();
  if (code() != tcRange) return report(Scope, msgOwnText, "Ожидается '..'");
  next();
  if (code() != tcInteger) return report(Scope, msgOwnText, "Ожидается константа целого типа");
  type->MaxValue = intLiteral(tok());
  next();
  if (type->MaxValue > 255) report(Scope, msgOwnText, "Значение не должно превышать 255");
}

bool TVpCompiler::ParseVarSection(TVpCustomProc* Scope) {
  next();
  do {
    // Names of one declaration; each takes the position of the first name on its line.
    std::vector<TTokenRec> names;
    const bool listed = parseNameList(Scope, names, [&](const TTokenRec& name) {
      const bool repeated = std::any_of(names.begin(), names.end(), [&](const TTokenRec& n) {
        return n.Hash == name.Hash && LowerName(n.Text) == LowerName(name.Text);
      });
      return repeated || IsIdentifierDeclared(name.Text, name.Hash, Scope);
    });
    if (!listed) return false;
    for (std::size_t i = 1; i < names.size(); ++i)
      if (names[i].Line == names[i - 1].Line) names[i].Col = names[i - 1].Col;
    if (!parseVariableType(Scope, names)) return false;
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  } while (code() == tcIdentifier);
  return true;
}

bool TVpCompiler::parseNameList(TVpCustomProc* Scope, std::vector<TTokenRec>& Names,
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
    if (!expect(Scope, tcColon, msgColonExpected)) return false;
    return true;
  }
}

bool TVpCompiler::parseVariableType(TVpCustomProc* Scope, const std::vector<TTokenRec>& Names) {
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
      auto* set = new TSetObject(this);
      declare(set, n);
      set->ElementType = element;
      set->Low = low;
      set->High = high;
      Scope->AddVariable(set);
      set->SetType(SetType);
    }
    return true;
  }
  if (code() == tcArray) {
    next();
    std::vector<std::string> bounds;
    TVpType* element = nullptr;
    const bool ok = ParseArrayBounds(Scope, bounds, element);
    for (const TTokenRec& n : Names) {
      auto* array = new TArrayObject(this);
      declare(array, n);
      initArray(array, bounds, element);
      Scope->AddVariable(array);
    }
    return ok;
  }
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  TVpType* type = FindType(tok().Text, Scope);
  next();
  Variant initial;
  bool hasInitial = false;
  if (isDeclarationEquals(tok(), ZoLanguage)) {
    next();
    if (TIdentObject* value = ParseConstantValue(Scope)) {
      if (!TypesCompatible(type, value->DataType, tcAssign))
        report(Scope, msgIncompatibleTypes, type->Name + ", " + (value->DataType ? value->DataType->Name : "Variant"));
      initial = value->Get();
      hasInitial = true;
    }
  }
  for (const TTokenRec& n : Names) {
    TIdentObject* v = IdentClassForType(type);
    declare(v, n);
    if (type->BaseType == btPointerProc)
      Scope->AddRoutine(v);
    else
      Scope->AddVariable(v);
    v->SetType(type);
    v->InitialValue = initial;
    v->HasInitialValue = hasInitial;
  }
  return true;
}

void TVpCompiler::initArray(TArrayObject* Array, const std::vector<std::string>& Bounds, TVpType* Element,
                            bool VariantElements) {
  Array->ElementType = Element;
  Array->SetType(ArrayType);
  std::vector<VarArrayBound> dims;
  for (std::size_t i = 0; i + 1 < Bounds.size(); i += 2) {
    std::int64_t low = 0, high = 0;
    TryIntLiteral(Bounds[i], low);
    TryIntLiteral(Bounds[i + 1], high);
    dims.push_back({static_cast<int>(low), static_cast<int>(high)});
  }
  // Without bounds: one element at index 0, the dimensions following whatever
  // array is stored later.
  Array->DimsFromValue = dims.empty() && !VariantElements;
  if (dims.empty()) dims.push_back({0, 0});
  Array->DimCount = static_cast<std::int32_t>(dims.size());
  Array->Value = Variant::createArray(dims, VariantElements ? varVariant : elementVarType(Element));
}

bool TVpCompiler::ParseArrayBounds(TVpCustomProc* Scope, std::vector<std::string>& Bounds, TVpType*& ElementType) {
  ElementType = VariantType;
  if (code() == tcOpenBracket) {
    next();
    for (;;) {
      if (code() != tcInteger) return fail(Scope, msgOwnText, "Ожидается 'Целое' число");
      Bounds.push_back(tok().Text);
      next();
      if (code() != tcRange) return fail(Scope, msgOwnText, "Ожидается '..'");
      next();
      if (code() != tcInteger) return fail(Scope, msgOwnText, "Ожидается 'Целое' число");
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
  ElementType = FindType(tok().Text, Scope);
  next();
  return true;
}

bool TVpCompiler::ParseSetRange(TVpCustomProc* Scope, std::int32_t& Low, std::int32_t& High, TVpType*& ElementType) {
  Low = 0;
  High = 255;
  if (!expect(Scope, tcOf, msgOfExpected)) return false;
  if (code() == tcIdentifier) {
    ElementType = FindType(tok().Text, Scope);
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
  Low = intLiteral(tok());
  next();
  if (code() != tcRange) return fail(Scope, msgOwnText, "Ожидается '..'");
  next();
  if (code() != tcInteger) return fail(Scope, msgOwnText, "Ожидается константа 'Целого' типа");
  High = intLiteral(tok());
  next();
  return true;
}

// --- routines ----------------------------------------------------------------

bool TVpCompiler::ParseRoutine(TVpCustomProc* Scope) {
  const TTokenRec keyword = tok();
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  const TTokenRec name = tok();
  TVpCustomProc* routine = nullptr;
  next();
  if (code() == tcDot) {
    // Class name "." method name: the body of a method its class declares.
    next();
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    if (!IsTypeDeclared(name.Text, Scope)) return fail(Scope, msgUnknownType, name.Text);
    TVpType* cls = FindType(name.Text, Scope);
    TIdentObject* member = cls->Members.Find(tok().Text, tok().Hash);
    routine = dynamic_cast<TZoProc*>(member);
    if (!routine || member->Kind != ikRoutine) return fail(Scope, msgMethodNotInClass, tok().Text);
    routine->SetOwner(Scope);
    next();
  } else if (Tokens->BodyFlag == 1) {
    if (auto* declared = dynamic_cast<TZoProc*>(Scope->Routines.Find(name.Text, name.Hash));
        declared && !declared->Implemented)
      routine = declared;
  }
  if (routine) {
    // The body of a routine declared before (forward, or in a unit's interface):
    // its heading is read, not built again.
    if (!skipHeading(Scope, routine)) return false;
  } else {
    auto* made = new TZoProc(this);
    made->SetName(name.Text);
    made->DeclCol = keyword.Col;
    made->DeclLine = keyword.Line;
    made->IsFunction = keyword.Code == tcFunction;
    made->IsConstructor = keyword.Code == tcConstructor;
    if (IsIdentifierDeclared(name.Text, name.Hash, Scope)) report(Scope, msgIdentifierRedeclared, name.Text);
    Scope->AddRoutine(made);
    made->SetType(VariantType);
    // A routine nested in a method reaches the method's object.
    made->OwnerClass = Scope->OwnerClass;
    made->Self = Scope->Self;
    routine = made;
    if (!ParseParameterList(routine) || !parseResultType(Scope, routine)) return false;
  }
  if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  if (Tokens->BodyFlag == 0) return true;
  if (code() == tcForward) {
    next();
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
    return true;
  }
  const bool ok = ParseBlock(routine);
  if (!ok) return false;
  routine->Implemented = true;
  if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  return true;
}

bool TVpCompiler::skipHeading(TVpCustomProc* Scope, TVpCustomProc* Routine) {
  if (code() == tcOpenParen && Tokens->PeekNext().Code == tcCloseParen && Routine->ParamCount() > 0)
    report(Scope, msgOwnText, "Базовое объявление метода отличается от текущего");
  if (!SkipParameterList(Routine)) return false;
  if (code() != tcColon) return true;
  next();
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  if (LowerName(tok().Text) != (Routine->DataType ? Routine->DataType->LowerName : std::string("variant")))
    report(Scope, msgOwnText, "Тип возвращаемого значения отличается от предыдущего объявления внутри класса");
  next();
  return true;
}

bool TVpCompiler::ParseParameterList(TVpCustomProc* Routine) { return parseParameters(Routine, true); }

bool TVpCompiler::SkipParameterList(TVpCustomProc* Routine) { return parseParameters(Routine, false); }

bool TVpCompiler::parseParameters(TVpCustomProc* Routine, bool Build) {
  if (code() != tcOpenParen) return true;
  next();
  if (code() == tcCloseParen) {
    next();
    return true;
  }
  enum { start, name, afterName, type, afterGroup } state = start;
  bool byRef = false, readOnly = false;
  std::vector<TTokenRec> names;
  for (;;) {
    const TTokenRec& t = tok();
    // A declaration text may end before its ")": the parameters read so far stand.
    if (t.Code == tcEOF) return true;
    switch (state) {
      case start:
        if (t.Code == tcVar || t.Code == tcOut) {
          byRef = true;
          next();
        } else if (t.Code == tcConst) {
          readOnly = true;
          next();
        }
        names.clear();
        state = name;
        break;
      case name:
        if (t.Code != tcIdentifier) return fail(Routine, msgIdentifierExpected);
        names.push_back(t);
        next();
        state = afterName;
        break;
      case afterName:
        if (t.Code == tcComma)
          state = name;
        else if (t.Code == tcColon)
          state = type;
        else
          return fail(Routine, msgColonExpected);
        next();
        break;
      case type:
        if (!parseParameterGroup(Routine, names, byRef, readOnly, Build)) return false;
        byRef = readOnly = false;
        state = afterGroup;
        break;
      case afterGroup:
        if (t.Code == tcCloseParen) {
          next();
          return true;
        }
        if (t.Code == tcSemicolon) state = start;
        next();
        break;
    }
  }
}

bool TVpCompiler::parseParameterGroup(TVpCustomProc* Routine, const std::vector<TTokenRec>& Names, bool ByRef,
                                      bool ReadOnly, bool Build) {
  TVpType* paramType = nullptr;
  std::vector<std::string> bounds;
  TVpType* element = nullptr;
  Variant defaultValue;
  bool hasDefault = false;
  if (code() == tcArray) {
    next();
    if (!ParseArrayBounds(Routine, bounds, element)) return false;
    paramType = ArrayType;
  } else if (code() == tcIdentifier) {
    paramType = FindType(tok().Text, Routine);
    next();
    if (isDeclarationEquals(tok(), ZoLanguage)) {
      next();
      TIdentObject* value = ParseConstantValue(Routine);
      if (!value) return false;
      if (!TypesCompatible(paramType, value->DataType, tcAssign))
        report(Routine, msgIncompatibleTypes, paramType->Name + ", " + (value->DataType ? value->DataType->Name : "Variant"));
      defaultValue = value->Get();
      hasDefault = true;
    }
  } else {
    return fail(Routine, msgTypeExpected);
  }
  if (!Build) return true;
  for (const TTokenRec& n : Names) {
    TIdentObject* p = paramType == ArrayType ? new TArrayObject(this) : IdentClassForType(paramType);
    p->SetName(n.Text);
    p->DeclCol = n.Col;
    p->DeclLine = n.Line;
    p->ByRef = ByRef;
    p->ReadOnly = ReadOnly;
    if (auto* array = dynamic_cast<TArrayObject*>(p))
      initArray(array, bounds, element);
    else
      p->SetType(paramType);
    if (hasDefault) {
      p->InitialValue = defaultValue;
      p->HasInitialValue = true;
    }
    Routine->AddParam(p);
    if (paramType->BaseType == btPointerProc) p->Kind = ikRoutine;
  }
  return true;
}

// --- hints -------------------------------------------------------------------

void TVpCompiler::ReportDeclarationHints() {
  if (ErrorFlag) return;
  for (int i = 0; i < AllObjects.Count(); ++i) {
    auto* ident = dynamic_cast<TIdentObject*>(AllObjects.GetItem(i));
    if (!ident || ident->DeclLine <= 0) continue;
    auto* routine = dynamic_cast<TVpCustomProc*>(ident);
    const bool procedural = ident->DataType && ident->DataType->BaseType == btPointerProc;
    if (routine && ident->Kind == ikRoutine && !procedural && !routine->Implemented)
      ReportAt(ident, mkError, "Метод " + ident->Name + " объявлен и не реализован");
    else if ((ident->Kind == ikVariable || ident->Kind == ikField || procedural) && !ident->Used)
      ReportAt(ident, mkHint, "Переменная " + ident->Name + " объявлена и не использована");
  }
}
