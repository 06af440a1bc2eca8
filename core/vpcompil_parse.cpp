// The parse operations the component offers, each carried out by its parser.
#include <utility>

#include "core/parser.h"
#include "core/vpcompil.h"

// CallProc arrives by value, so this method owns its copy and can hand it on with std::move; it
// must not be used here after that. MethodDecl goes on as the same const reference. As in the
// other methods that go through parser_, the pointer is not checked, so parser_ must be set before
// the call.
TExternalMethod* TVpCompiler::ParseNativeDeclaration(const std::string& MethodDecl, TCallNativeMethod CallProc) {
  return parser_->ParseNativeDeclaration(MethodDecl, std::move(CallProc));
}
// The parser's bool comes back unchanged; nothing is added, retried or reported at this level, so
// the parser alone decides what true and false mean.
bool TVpCompiler::ParseParameterList(TVpCustomProc* Routine) { return parser_->ParseParameterList(Routine); }
// Returns nothing, so a caller cannot read the outcome of the run from this call, unlike the bool
// methods around it.
void TVpCompiler::ParseProgram() { parser_->ParseProgram(); }
bool TVpCompiler::ParseBlock(TVpCustomProc* Scope) { return parser_->ParseBlock(Scope); }
bool TVpCompiler::ParseConstSection(TVpCustomProc* Scope) { return parser_->ParseConstSection(Scope); }
bool TVpCompiler::ParseTypeSection(TVpCustomProc* Scope) { return parser_->ParseTypeSection(Scope); }
bool TVpCompiler::ParseVarSection(TVpCustomProc* Scope) { return parser_->ParseVarSection(Scope); }
bool TVpCompiler::ParseRoutine(TVpCustomProc* Scope) { return parser_->ParseRoutine(Scope); }
// Bounds and ElementType refer to the caller's own variables and go straight through, so whatever
// the parser stores there reaches the caller, whatever the result is. Neither is cleared here
// first.
bool TVpCompiler::ParseArrayBounds(TVpCustomProc* Scope, std::vector<std::string>& Bounds, TVpType*& ElementType) {
  return parser_->ParseArrayBounds(Scope, Bounds, ElementType);
}
// Low and High are outputs of the same type, so exchanging them in this call would still compile
// and would silently swap the two limits.
bool TVpCompiler::ParseSetRange(TVpCustomProc* Scope, std::int32_t& Low, std::int32_t& High, TVpType*& ElementType) {
  return parser_->ParseSetRange(Scope, Low, High, ElementType);
}
bool TVpCompiler::SkipParameterList(TVpCustomProc* Routine) { return parser_->SkipParameterList(Routine); }
bool TVpCompiler::ParseClassType(TVpCustomProc* Scope, const std::string& AName) {
  return parser_->ParseClassType(Scope, AName);
}
// Visibility travels as a plain std::int32_t and is not range-checked on the way; the same holds
// for ParseProperty and ParseMethodHeading.
bool TVpCompiler::ParseFieldDeclaration(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  return parser_->ParseFieldDeclaration(Scope, Class, Visibility);
}
bool TVpCompiler::ParseProperty(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  return parser_->ParseProperty(Scope, Class, Visibility);
}
bool TVpCompiler::ParseMethodHeading(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  return parser_->ParseMethodHeading(Scope, Class, Visibility);
}
void TVpCompiler::ReportDeclarationHints() { parser_->ReportDeclarationHints(); }
bool TVpCompiler::ParseUses(TVpCustomProc* Scope) { return parser_->ParseUses(Scope); }
bool TVpCompiler::LoadUnit(TVpCustomProc* Scope) { return parser_->LoadUnit(Scope); }
bool TVpCompiler::ParseUnitInterface(TUnitProc* Unit) { return parser_->ParseUnitInterface(Unit); }
bool TVpCompiler::CompileUsedUnits(TVpCustomProc* Scope) { return parser_->CompileUsedUnits(Scope); }
bool TVpCompiler::CompileUnitImplementation(TUnitProc* Unit) { return parser_->CompileUnitImplementation(Unit); }
// List is passed on as the caller's pointer, so the parser works with that very object and not
// with a copy. The statement methods below hand on their List in the same way, but take no Kind.
bool TVpCompiler::ParseStatementList(TVpCustomProc* Scope, TVpCode* List, TListKind Kind) {
  return parser_->ParseStatementList(Scope, List, Kind);
}
bool TVpCompiler::ParseStatement(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseStatement(Scope, List); }
bool TVpCompiler::ParseAssignmentOrCall(TVpCustomProc* Scope, TVpCode* List) {
  return parser_->ParseAssignmentOrCall(Scope, List);
}
bool TVpCompiler::ParseIf(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseIf(Scope, List); }
bool TVpCompiler::ParseCase(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseCase(Scope, List); }
bool TVpCompiler::ParseWhile(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseWhile(Scope, List); }
bool TVpCompiler::ParseFor(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseFor(Scope, List); }
bool TVpCompiler::ParseRepeat(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseRepeat(Scope, List); }
bool TVpCompiler::ParseBreak(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseBreak(Scope, List); }
bool TVpCompiler::ParseContinue(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseContinue(Scope, List); }
bool TVpCompiler::ParseExit(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseExit(Scope, List); }
bool TVpCompiler::ParseWith(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseWith(Scope, List); }
bool TVpCompiler::ParseTry(TVpCustomProc* Scope, TVpCode* List) { return parser_->ParseTry(Scope, List); }
// AddressMode is handed on unchanged here and in ParseSimpleExpression, ParseTerm and ParseFactor,
// so whoever enters at one of these levels settles the mode for that call.
TIdentObject* TVpCompiler::ParseExpression(TVpCustomProc* Scope, bool AddressMode) {
  return parser_->ParseExpression(Scope, AddressMode);
}
TIdentObject* TVpCompiler::ParseSimpleExpression(TVpCustomProc* Scope, bool AddressMode) {
  return parser_->ParseSimpleExpression(Scope, AddressMode);
}
TIdentObject* TVpCompiler::ParseTerm(TVpCustomProc* Scope, bool AddressMode) {
  return parser_->ParseTerm(Scope, AddressMode);
}
TIdentObject* TVpCompiler::ParseFactor(TVpCustomProc* Scope, bool AddressMode) {
  return parser_->ParseFactor(Scope, AddressMode);
}
TIdentObject* TVpCompiler::ParseSetConstructor(TVpCustomProc* Scope) { return parser_->ParseSetConstructor(Scope); }
// Scope and Routine have the same type, so the compiler would accept them in the wrong order;
// Scope must stay first.
TIdentObject* TVpCompiler::ParseCall(TVpCustomProc* Scope, TVpCustomProc* Routine, bool Inherited,
                                     TIdentObject* SelfObject) {
  return parser_->ParseCall(Scope, Routine, Inherited, SelfObject);
}
TIdentObject* TVpCompiler::ParseIndex(TVpCustomProc* Scope, TIdentObject* Target) {
  return parser_->ParseIndex(Scope, Target);
}
TIdentObject* TVpCompiler::ParseTypeReference(TVpCustomProc* Scope, TVpType* AType, bool Required) {
  return parser_->ParseTypeReference(Scope, AType, Required);
}
TIdentObject* TVpCompiler::ParseArrayValue(TVpCustomProc* Scope) { return parser_->ParseArrayValue(Scope); }
// Object comes first and Scope last, while ParseIndex takes Scope before its target.
TIdentObject* TVpCompiler::ParseMemberAccess(TIdentObject* Object, TVpType* Type, bool AddressMode, bool Inherited,
                                             TVpCustomProc* Scope) {
  return parser_->ParseMemberAccess(Object, Type, AddressMode, Inherited, Scope);
}
TIdentObject* TVpCompiler::ParseRecordField(TIdentObject* Object, TVpCustomProc* Scope) {
  return parser_->ParseRecordField(Object, Scope);
}
TIdentObject* TVpCompiler::ParseAutomationMember(TIdentObject* Object, TVpCustomProc* Scope) {
  return parser_->ParseAutomationMember(Object, Scope);
}
// Name is a std::string_view, so no text is copied here; the characters it points to must stay
// alive until the call returns. FindMethod has the same rule.
TIdentObject* TVpCompiler::FindMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope) {
  return parser_->FindMember(Name, Type, Scope);
}
TVpCustomProc* TVpCompiler::FindMethod(std::string_view Name, TVpType* Type, TVpCustomProc* Scope) {
  return parser_->FindMethod(Name, Type, Scope);
}
// Called on the class TProgramParser and not through parser_, so this test does not need parser_
// to be set.
bool TVpCompiler::IsTypeReference(const TIdentObject* Node) { return TProgramParser::IsTypeReference(Node); }
TIdentObject* TVpCompiler::ParseConstantValue(TVpCustomProc* Scope) { return parser_->ParseConstantValue(Scope); }
bool TVpCompiler::TypesCompatible(TVpType* LeftType, TVpType* RightType, std::int32_t Operator) {
  return parser_->TypesCompatible(LeftType, RightType, Operator);
}
// Operator stands between the two types here but comes last in TypesCompatible. Exchanging
// LeftType and RightType would compile in both, so their order needs care.
TVpType* TVpCompiler::OperatorResultType(TVpType* LeftType, std::int32_t Operator, TVpType* RightType) {
  return parser_->OperatorResultType(LeftType, Operator, RightType);
}
