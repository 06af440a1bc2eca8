// The declaration parser's part for routines: headings, bodies of routines
// declared before (forward, in a unit's interface, in a class), and the
// parameter lists shared with the declaration texts of native routines.
#include "core/parser.h"
#include "core/value_objects.h"
#include "core/compiler.h"

// Starts at the routine's keyword. A false result means parsing can't go on, while errors passed
// to report alone let it continue. The heading either completes a routine declared earlier or
// makes a new one, and both paths meet at the semicolon after it.
bool TProgramParser::ParseRoutine(TVpCustomProc* Scope) {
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
    if (!c_->IsTypeDeclared(name.Text, Scope)) return fail(Scope, msgUnknownType, name.Text);
    TVpType* cls = c_->FindType(name.Text, Scope);
    // Only the member table of the named class is asked, not its parents, since a body belongs to
    // the class that declares the method.
    TIdentObject* member = cls->Members.Find(tok().Text, tok().Hash);
    routine = dynamic_cast<TZoProc*>(member);
    if (!routine || member->Kind != ikRoutine) return fail(Scope, msgMethodNotInClass, tok().Text);
    // The owner is set to the scope holding the body, and the body prepared, before ParseBlock
    // fills it.
    routine->SetOwner(Scope);
    routine->EnsureBody();
    next();
  } else if (tokens_->BodyFlag == 1) {
    // A routine that already has a body is not taken again; its heading goes on to the branch
    // below, where redeclaration is checked.
    if (auto* declared = dynamic_cast<TZoProc*>(Scope->FindRoutine(name.Text, name.Hash));
        declared && !declared->Implemented)
      routine = declared;
  }
  if (routine) {
    // The body of a routine declared before (forward, or in a unit's interface):
    // its heading is read, not built again.
    if (!skipHeading(Scope, routine)) return false;
  } else {
    auto* made = new TZoProc(c_);
    made->SetName(name.Text);
    // The position recorded is that of the keyword, not of the name.
    made->DeclCol = keyword.Col;
    made->DeclLine = keyword.Line;
    made->IsFunction = keyword.Code == tcFunction;
    made->IsConstructor = keyword.Code == tcConstructor;
    // This check must come before AddRoutine, or the new routine could be found as its own
    // duplicate. The routine is added even after the report.
    if (c_->IsIdentifierDeclared(name.Text, name.Hash, Scope)) report(Scope, msgIdentifierRedeclared, name.Text);
    Scope->AddRoutine(made);
    made->SetType(c_->VariantType);
    // A routine nested in a method reaches the method's object.
    made->SetOwnerClass(Scope->OwnerClass());
    made->Self = Scope->Self;
    routine = made;
    if (!ParseParameterList(routine) || !parseResultType(Scope, routine)) return false;
  }
  if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  // With BodyFlag 0 only headings are read, so the routine ends at its semicolon.
  if (tokens_->BodyFlag == 0) return true;
  // A forward declaration leaves Implemented unset, which lets a later heading of the same name
  // pick the routine up again.
  if (code() == tcForward) {
    next();
    return expect(Scope, tcSemicolon, msgSemicolonExpected);
  }
  const bool ok = ParseBlock(routine);
  if (!ok) return false;
  routine->Implemented = true;
  return expect(Scope, tcSemicolon, msgSemicolonExpected);
}

bool TProgramParser::skipHeading(TVpCustomProc* Scope, TVpCustomProc* Routine) {
  // A heading may leave out its parameter list altogether, but an explicit "()" contradicts a
  // declaration that has parameters.
  if (code() == tcOpenParen && tokens_->PeekNext().Code == tcCloseParen && Routine->ParamCount() > 0)
    report(Scope, msgOwnText, "Базовое объявление метода отличается от текущего");
  if (!SkipParameterList(Routine)) return false;
  if (code() != tcColon) return true;
  next();
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  // Types are compared by lower-case name, and a routine without a type counts as variant. Leaving
  // out the result type is accepted above.
  if (LowerName(tok().Text) != (Routine->DataType ? Routine->DataType->LowerName : std::string("variant")))
    report(Scope, msgOwnText, "Тип возвращаемого значения отличается от предыдущего объявления внутри класса");
  next();
  return true;
}

bool TProgramParser::ParseParameterList(TVpCustomProc* Routine) { return parseParameters(Routine, true); }

bool TProgramParser::SkipParameterList(TVpCustomProc* Routine) { return parseParameters(Routine, false); }

// Reads the list as a small state machine. For "(var a, b: T)" it notes var, collects a and b,
// reads T as the type of both and stops behind the parenthesis. A missing list is valid and means
// no parameters.
bool TProgramParser::parseParameters(TVpCustomProc* Routine, bool Build) {
  if (code() != tcOpenParen) return true;
  next();
  if (code() == tcCloseParen) {
    next();
    return true;
  }
  enum { start, name, afterName, type, afterGroup } state = start;
  bool byRef = false, readOnly = false;
  TNameScratch scratch(keptNames_);
  std::vector<TTokenRec>& names = *scratch;
  for (;;) {
    // The token is fetched anew in each round, and every case that reads it does so before calling
    // next().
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
        if (t.Code == tcComma) state = name;
        else if (t.Code == tcColon) state = type;
        else return fail(Routine, msgColonExpected);
        next();
        break;
      case type:
        if (!parseParameterGroup(Routine, names, byRef, readOnly, Build)) return false;
        // Modifiers hold for one group only: in "(var a: T; b: T)" b is passed by value.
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

// Reads the type, and for a named type an optional default, that all names of the group share.
bool TProgramParser::parseParameterGroup(TVpCustomProc* Routine, const std::vector<TTokenRec>& Names, bool ByRef,
                                         bool ReadOnly, bool Build) {
  TVpType* paramType = nullptr;
  std::vector<std::string> bounds;
  TVpType* element = nullptr;
  Variant defaultValue;
  bool hasDefault = false;
  if (code() == tcArray) {
    next();
    if (!ParseArrayBounds(Routine, bounds, element)) return false;
    paramType = c_->ArrayType;
  } else if (code() == tcIdentifier) {
    paramType = c_->FindType(tok().Text, Routine);
    next();
    if (atDeclarationEquals()) {
      next();
      TIdentObject* value = ParseConstantValue(Routine);
      if (!value) return false;
      if (!TypesCompatible(paramType, value->DataType, tcAssign))
        report(Routine, msgIncompatibleTypes,
               paramType->Name + ", " + (value->DataType ? value->DataType->Name : "Variant"));
      defaultValue = value->Get();
      // A separate flag is kept because an untouched Variant can't be told from a default by its
      // value alone.
      hasDefault = true;
    }
  } else {
    return fail(Routine, msgTypeExpected);
  }
  // When a heading is only skipped, the type and default have still been read and checked, but the
  // routine keeps the parameters it was declared with.
  if (!Build) return true;
  for (const TTokenRec& n : Names)
    addParameter(Routine, n, paramType, ByRef, ReadOnly, bounds, element, hasDefault ? &defaultValue : nullptr);
  return true;
}

void TProgramParser::addParameter(TVpCustomProc* Routine, const TTokenRec& Name, TVpType* Type, bool ByRef,
                                  bool ReadOnly, const std::vector<std::string>& Bounds, TVpType* Element,
                                  const Variant* Default) {
  // An array parameter is made directly as a TArrayObject and gets its bounds and element type
  // from initArray; for other types the compiler picks the object class.
  TIdentObject* p = Type == c_->ArrayType ? new TArrayObject(c_) : c_->IdentClassForType(Type);
  p->SetName(Name.Text);
  p->DeclCol = Name.Col;
  p->DeclLine = Name.Line;
  p->ByRef = ByRef;
  p->ReadOnly = ReadOnly;
  if (auto* array = dynamic_cast<TArrayObject*>(p)) initArray(array, Bounds, Element);
  else p->SetType(Type);
  // A null Default means the parameter was declared without one.
  if (Default) {
    p->SetInitialValue(*Default);
  }
  Routine->AddParam(p);
  // A parameter of a btPointerProc type takes the kind of a routine.
  if (Type->BaseType == btPointerProc) p->Kind = ikRoutine;
}
