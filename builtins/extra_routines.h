// The extra routine table: hexadecimal packing, words, string routines,
// conversions with a default or a success flag, the environment and the
// process lists, OS errors and the heap status, floating-point specials and
// variant ranges, the codec chain, name=value scanning and the named-pipe
// channel, each bound to its handler Call_<Name>. It stands first in
// MethodsDefList, before the core table, and shares no routine name with it.
#pragma once

#include "core/routine_tables.h"
#include "platform/rtl/variant.h"

// The 74 handlers give 75 routine names, because IsInf and IsInfinite both lead to
// Call_IsInfinite. Declaring a handler here does not make it callable by name: AddMethods has to
// register it too, under a name that the core table does not use.
class TUsersExtraMethods : public TMethodsDef {
  VELKO_CLASS_DECLARE(TUsersExtraMethods)
 public:
  // Registers the 75 routines in their fixed order; IsInf and IsInfinite share
  // one handler.
  void AddMethods(const TAddMethodProc& AddMethod) override;

  // Every handler has this same signature. Params is a non-const reference, so a handler can write
  // to the arguments as well as return a Variant; change it only where a routine is meant to give
  // something back that way.
  Variant Call_GetProcessID(TObject* Instance, Variant& Params);
  Variant Call_GetEnvironmentVariable(TObject* Instance, Variant& Params);
  Variant Call_SetEnvironmentVariable(TObject* Instance, Variant& Params);
  // StrToHex in extra_text.h doubles the length of the text: the two bytes "AZ" give "415A".
  Variant Call_StrToHex(TObject* Instance, Variant& Params);
  // HexToStr in extra_text.h raises no error on bad digits: "41zz42" gives just "A", and the
  // result alone does not show that the input was cut short.
  Variant Call_HexToStr(TObject* Instance, Variant& Params);
  Variant Call_VarToHex(TObject* Instance, Variant& Params);
  Variant Call_HexToVar(TObject* Instance, Variant& Params);
  // The word functions in extra_text.h share one rule: neighbouring delimiters enclose no empty
  // word, so "a,,b" split at "," has 2 words.
  Variant Call_WordCount(TObject* Instance, Variant& Params);
  Variant Call_ExtractWord(TObject* Instance, Variant& Params);
  // Positions start at 1 in extra_text.h, which leaves 0 free to mean that the word does not
  // exist.
  Variant Call_WordPosition(TObject* Instance, Variant& Params);
  // SkipWords in extra_text.h keeps the delimiters behind the point it reaches: skipping 1 word of
  // "a,b,c" at "," leaves "b,c".
  Variant Call_SkipWords(TObject* Instance, Variant& Params);
  Variant Call_GetListOfProcesses(TObject* Instance, Variant& Params);
  Variant Call_GetListOfModules(TObject* Instance, Variant& Params);
  Variant Call_GetListOfWindows(TObject* Instance, Variant& Params);
  Variant Call_StringOfChar(TObject* Instance, Variant& Params);
  Variant Call_StringReplace(TObject* Instance, Variant& Params);
  // Flag names such as this one are handlers like the rest, so each takes its own entry in the
  // table.
  Variant Call_rfReplaceAll(TObject* Instance, Variant& Params);
  Variant Call_rfIgnoreCase(TObject* Instance, Variant& Params);
  Variant Call_AdjustLineBreaks(TObject* Instance, Variant& Params);
  Variant Call_AnsiQuotedStr(TObject* Instance, Variant& Params);
  Variant Call_AnsiDeQuotedStr(TObject* Instance, Variant& Params);
  Variant Call_LeftStr(TObject* Instance, Variant& Params);
  Variant Call_RightStr(TObject* Instance, Variant& Params);
  Variant Call_LineEnding(TObject* Instance, Variant& Params);
  Variant Call_sLineBreak(TObject* Instance, Variant& Params);
  Variant Call_FormatVar(TObject* Instance, Variant& Params);
  Variant Call_TrimLeft(TObject* Instance, Variant& Params);
  Variant Call_TrimRight(TObject* Instance, Variant& Params);
  Variant Call_IsEmptyStr(TObject* Instance, Variant& Params);
  // The Def conversions take a default, while the Try conversions further down give a success
  // flag. Only the flag tells a failed conversion from a text that happens to convert to the
  // default.
  Variant Call_StrToIntDef(TObject* Instance, Variant& Params);
  Variant Call_StrToDWordDef(TObject* Instance, Variant& Params);
  Variant Call_StrToInt64Def(TObject* Instance, Variant& Params);
  Variant Call_StrToQWordDef(TObject* Instance, Variant& Params);
  Variant Call_StrToFloatDef(TObject* Instance, Variant& Params);
  Variant Call_FileSearch(TObject* Instance, Variant& Params);
  // CookieScan in extra_text.h falls back to the default character in Mode when no entry matches,
  // but gives an empty text when the buffer or the name is empty.
  Variant Call_CookieScan(TObject* Instance, Variant& Params);
  // The csm flags lie above the separator byte, so they can be added to it: ";" is 59, and 59 +
  // 256 = 315 asks for a case-sensitive scan split at ";".
  Variant Call_csmCaseSensitive(TObject* Instance, Variant& Params);
  Variant Call_csmNotTrimName(TObject* Instance, Variant& Params);
  Variant Call_csmNotTrimValue(TObject* Instance, Variant& Params);
  Variant Call_ExecuteProcess(TObject* Instance, Variant& Params);
  Variant Call_ExpandFileName(TObject* Instance, Variant& Params);
  Variant Call_Utf8ToAnsiToHex(TObject* Instance, Variant& Params);
  // RecodeStr in extra_text.h decodes with the first codec, so encoding alone needs a leading
  // AsIs: "AsIs Hex" turns "A" into "41".
  Variant Call_RecodeStr(TObject* Instance, Variant& Params);
  Variant Call_GetHeapStatusAsText(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Init(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Free(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Poll(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Send(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Recv(TObject* Instance, Variant& Params);
  Variant Call_EasyIpc_Ctrl(TObject* Instance, Variant& Params);
  Variant Call_TryStrToInt(TObject* Instance, Variant& Params);
  Variant Call_TryStrToDWord(TObject* Instance, Variant& Params);
  Variant Call_TryStrToInt64(TObject* Instance, Variant& Params);
  Variant Call_TryStrToQWord(TObject* Instance, Variant& Params);
  Variant Call_TryStrToFloat(TObject* Instance, Variant& Params);
  Variant Call_MaxInt(TObject* Instance, Variant& Params);
  Variant Call_NaN(TObject* Instance, Variant& Params);
  Variant Call_Infinity(TObject* Instance, Variant& Params);
  Variant Call_NegInfinity(TObject* Instance, Variant& Params);
  // Under IEEE 754 a NaN is unequal even to itself, which is why it needs a test of its own.
  Variant Call_IsNaN(TObject* Instance, Variant& Params);
  // Registered under two names, so a change here reaches both IsInf and IsInfinite.
  Variant Call_IsInfinite(TObject* Instance, Variant& Params);
  Variant Call_MachEps(TObject* Instance, Variant& Params);
  Variant Call_VarRangeMin(TObject* Instance, Variant& Params);
  Variant Call_VarRangeMax(TObject* Instance, Variant& Params);
  Variant Call_OrdVar(TObject* Instance, Variant& Params);
  Variant Call_GetLastOsError(TObject* Instance, Variant& Params);
  Variant Call_RaiseLastOsError(TObject* Instance, Variant& Params);
  Variant Call_GetOsErrorText(TObject* Instance, Variant& Params);
  Variant Call_ExpandEnvironmentVariables(TObject* Instance, Variant& Params);
  Variant Call_emExpandLikeWinC(TObject* Instance, Variant& Params);
  Variant Call_emExpandLikeWinE(TObject* Instance, Variant& Params);
  Variant Call_emExpandLikeUnix(TObject* Instance, Variant& Params);
  Variant Call_emExpandLikeBash(TObject* Instance, Variant& Params);
  Variant Call_emExpandDefaults(TObject* Instance, Variant& Params);
};

// The process's one extra table, appended to MethodsDefList on the first call.
TUsersExtraMethods& UsersExtraMethods();
