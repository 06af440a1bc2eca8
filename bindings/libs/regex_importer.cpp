/*
 * Makes the regular expression class TRegExpr and four free routines known to scripts. One
 * function attaches the properties and methods to the script type, each as a pair of declaration
 * text and C++ member, and a class table names that function. The class, routine and constructor
 * tables are then joined in one TImportTables value, which the importer defined at the end hands
 * on.
 */
#include "bindings/libs/regex_importer.h"

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/classes/string_list.h"
#include "platform/regex/reg_expr.h"
#include "platform/regex/regex_routines.h"

namespace {

// The type name beside each accessor is what a script sees, so it has to fit the C++ type of the
// getter and setter.
void importRegExprMembers(TVpType* AType) {
  AddAccessorProperty<&TRegExpr::Expression, &TRegExpr::SetExpression>(AType, {{"Expression", "string"}});
  AddAccessorProperty<&TRegExpr::ModifierStr, &TRegExpr::SetModifierStr>(AType, {{"ModifierStr", "string"}});
  AddAccessorProperty<&TRegExpr::ModifierI, &TRegExpr::SetModifierI>(AType, {{"ModifierI", "Boolean"}});
  AddAccessorProperty<&TRegExpr::ModifierR, &TRegExpr::SetModifierR>(AType, {{"ModifierR", "Boolean"}});
  AddAccessorProperty<&TRegExpr::ModifierS, &TRegExpr::SetModifierS>(AType, {{"ModifierS", "Boolean"}});
  AddAccessorProperty<&TRegExpr::ModifierG, &TRegExpr::SetModifierG>(AType, {{"ModifierG", "Boolean"}});
  AddAccessorProperty<&TRegExpr::ModifierM, &TRegExpr::SetModifierM>(AType, {{"ModifierM", "Boolean"}});
  AddAccessorProperty<&TRegExpr::ModifierX, &TRegExpr::SetModifierX>(AType, {{"ModifierX", "boolean"}});
  AddAccessorProperty<&TRegExpr::InputString, &TRegExpr::SetInputString>(AType, {{"InputString", "string"}});
  // With only a getter given, the match count and the error position can be read by a script but
  // not assigned.
  AddAccessorProperty<&TRegExpr::SubExprMatchCount>(AType, {{"SubExprMatchCount", "Integer"}});
  AddAccessorProperty<&TRegExpr::CompilerErrorPos>(AType, {{"CompilerErrorPos", "LongInt"}});
  AddAccessorProperty<&TRegExpr::SpaceChars, &TRegExpr::SetSpaceChars>(AType, {{"SpaceChars", "string"}});
  AddAccessorProperty<&TRegExpr::WordChars, &TRegExpr::SetWordChars>(AType, {{"WordChars", "string"}});
  AddAccessorProperty<&TRegExpr::LineSeparators, &TRegExpr::SetLineSeparators>(AType, {{"LineSeparators", "string"}});
  AddAccessorProperty<&TRegExpr::LinePairedSeparator, &TRegExpr::SetLinePairedSeparator>(
      AType, {{"LinePairedSeparator", "string"}});

  // The null in the setter's place makes the match results read-only, since they describe the last
  // search.
  AType->AddIndexedProperty("MatchPos", "LongInt", "Integer", Native<TRegExpr>(&TRegExpr::MatchPos), nullptr);
  AType->AddIndexedProperty("MatchLen", "LongInt", "Integer", Native<TRegExpr>(&TRegExpr::MatchLen), nullptr);
  AType->AddIndexedProperty("Match", "string", "integer", Native<TRegExpr>(&TRegExpr::Match), nullptr);

  using TExecText = bool (TRegExpr::*)(const std::string&);
  // The cast fixes the signature to the one taking a string, so the address of Exec resolves even
  // where the name is overloaded.
  AType->AddTypeMethod("function Exec(const AInputString: string): boolean",
                       Native<TRegExpr>(static_cast<TExecText>(&TRegExpr::Exec)));
  // ExecOffset is a second script name for ExecPos: both entries bind the same C++ method, so a
  // change to ExecPos alters both.
  AType->AddTypeMethod("function ExecOffset(AOffset: LongInt): boolean", Native<TRegExpr>(&TRegExpr::ExecPos));
  AType->AddTypeMethod("function ExecNext: boolean", Native<TRegExpr>(&TRegExpr::ExecNext));
  AType->AddTypeMethod("function ExecPos(AOffset: LongInt): boolean", Native<TRegExpr>(&TRegExpr::ExecPos));
  AType->AddTypeMethod("function Substitute(const ATemplate: string): string",
                       Native<TRegExpr>(&TRegExpr::Substitute));
  AType->AddTypeMethod("procedure Split (AInputStr: string; APieces: TStrings)", Native<TRegExpr>(&TRegExpr::Split));
  AType->AddTypeMethod(
      "function Replace (AInputStr: string; const AReplaceStr: string; AUseSubstitution: boolean): string",
      Native<TRegExpr>(&TRegExpr::Replace));
  AType->AddTypeMethod("function LastError: integer", Native<TRegExpr>(&TRegExpr::LastError));
  AType->AddTypeMethod("procedure Compile", Native<TRegExpr>(&TRegExpr::Compile));
  AType->AddTypeMethod("function Dump: string", Native<TRegExpr>(&TRegExpr::Dump));
}

const TClassEntry kClasses[] = {{classOf<TRegExpr>, "", importRegExprMembers}};
// TRegExpr has to stand here as well as in kClasses: one table describes its members, the other
// says how it is created.
TClass (*const kOwnConstructors[])() = {classOf<TRegExpr>};
// These routines take the expression as an argument, so a script can use them without creating a
// TRegExpr.
const TRoutineEntry kRoutines[] = {
    {"function ExecRegExpr(const ARegExpr, AInputStr: string): boolean", NativeRoutine<&ExecRegExpr>},
    {"procedure SplitRegExpr(const ARegExpr, AInputStr: string; APieces: TStrings)", NativeRoutine<&SplitRegExpr>},
    {"function ReplaceRegExpr(const ARegExpr, AInputStr, AReplaceStr: string; AUseSubstitution: boolean): string",
     NativeRoutine<&ReplaceRegExpr>},
    {"function RegExprSubExpressions(const ARegExpr: string; ASubExprs: TStrings; AExtendedSyntax: boolean): "
     "LongInt",
     NativeRoutine<&RegExprSubExpressions>},
};
const TImportTables kTables{.Classes = kClasses, .Routines = kRoutines, .OwnConstructors = kOwnConstructors};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TRegExprImport, kTables)
