// The declaration parser's part for units: `uses` loads each named unit's
// interface (its text fetched from the host once per compilation), and the
// implementations follow once the using block's sections are read.
#include "core/parser.h"
#include "core/compiler.h"
#include "platform/rtl/scoped_value.h"

namespace {

constexpr const char* kUnitEndExpected = "Ожидается завершение модуля (End)";

}  // namespace

bool TProgramParser::ParseUses(TVpCustomProc* Scope) {
  next();
  for (;;) {
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    if (!LoadUnit(Scope)) return false;
    // LoadUnit has switched back to the using text by now, whose current token is still the unit's
    // name.
    next();
    if (code() != tcComma) break;
    next();
  }
  return expect(Scope, tcSemicolon, msgSemicolonExpected);
}

bool TProgramParser::LoadUnit(TVpCustomProc* Scope) {
  const TTokenRec& name = tok();
  // A unit already listed is just linked to Scope; its text is neither fetched nor parsed again.
  if (auto* known = static_cast<TVpCustomProc*>(c_->Units.Find(name.Text, name.Hash))) {
    Scope->AddUsedUnit(known);
    return true;
  }
  // A host without the callback and a host that returns an empty text are treated alike: the unit
  // is unknown.
  const std::string text = c_->OnGetUnitSource ? c_->OnGetUnitSource(name.Text) : std::string();
  if (text.empty()) return fail(Scope, msgUnknownIdentifier, name.Text);
  std::unique_ptr<TTokensList> list = c_->ScanText(text, name.Text);
  // From here code(), tok() and next() read the unit's text. The using text's list comes back on
  // every return, failures included.
  TScopedValue<TTokensList*> current(c_->Tokens, list.get());
  // A text that is no unit is passed over.
  if (list->Count() == 0 || code() != tcUnit) return true;
  next();
  if (code() != tcIdentifier) return failInUnit(name.Text, msgIdentifierExpected);
  const TTokenRec& unitName = tok();
  // The name checked and registered is the one in the unit's own heading, not the one written
  // after uses.
  if (c_->IsIdentifierDeclared(unitName.Text, unitName.Hash, Scope))
    return failInUnit(unitName.Text, msgIdentifierRedeclared, unitName.Text);
  auto* unit = new TUnitProc(c_);
  unit->SetName(unitName.Text);
  unit->SetUnitName(unitName.Text);
  // Listed before its interface is read, so a unit that uses it back finds it.
  Scope->AddUsedUnit(unit);
  c_->Units.Add(unit);
  // The move changes the owner, not the list's address, so the switched token list stays valid.
  // The unit keeps the list and its position for its implementation.
  unit->Tokens = std::move(list);
  next();
  if (code() != tcSemicolon) return failInUnit(unit->UnitName(), msgSemicolonExpected);
  next();
  if (code() == tcInterface) next();
  return ParseUnitInterface(static_cast<TUnitProc*>(unit));
}

// Stops just past implementation; CompileUnitImplementation later takes the same list up from
// there.
bool TProgramParser::ParseUnitInterface(TUnitProc* Unit) {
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
        tokens_->BodyFlag = 1;
        next();
        return true;
      case tcEOF: return true;
      default: return failInUnit(Unit->UnitName(), msgUnknownIdentifier, tok().Text);
    }
}

bool TProgramParser::CompileUsedUnits(TVpCustomProc* Scope) {
  bool ok = true;
  // A unit's implementation may use further units; iterate by position.
  for (std::size_t i = 0; i < Scope->UsedUnits().size(); ++i)
    if (auto* unit = dynamic_cast<TUnitProc*>(Scope->UsedUnits()[i])) ok = CompileUnitImplementation(unit);
  return ok;
}

bool TProgramParser::CompileUnitImplementation(TUnitProc* Unit) {
  if (Unit->ImplementationCompiled) return true;
  // Set before the parse, so that two units using each other end the recursion: the second visit
  // returns at once.
  Unit->ImplementationCompiled = true;
  bool ok;
  {
    TScopedValue<TTokensList*> current(c_->Tokens, Unit->Tokens.get());
    ok = parseUnitImplementation(Unit);
  }
  // Freed after the block above has switched the compiler back, so c_->Tokens isn't left pointing
  // at a deleted list.
  Unit->Tokens.reset();
  return ok && CompileUsedUnits(Unit);
}

bool TProgramParser::parseUnitImplementation(TUnitProc* Unit) {
  const std::string unit = Unit->UnitName();
  if (!parseSections(Unit)) return false;
  if (code() == tcInitialization) {
    tokens_->BodyFlag = 2;
    const std::int32_t loops = loopDepth_;
    // The initialization part is no part of any loop being parsed, so a break directly in it must
    // be reported. The old depth returns before a failure does.
    loopDepth_ = 0;
    const bool ok = ParseStatementList(Unit, Unit->Body.get(), lkBlock);
    loopDepth_ = loops;
    if (!ok) return false;
  }
  if (code() != tcEnd) return failInUnit(unit, msgOwnText, kUnitEndExpected);
  next();
  if (code() != tcDot) return failInUnit(unit, msgDotExpected);
  c_->LineCount += tok().Line;
  next();
  if (code() != tcEOF) return failInUnit(unit, msgUnknownIdentifier, tok().Text);
  return true;
}
