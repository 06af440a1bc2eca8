// The core routine table: the global routines every script can call without an
// importer of its own (conversions, strings, dates, maths, variants, files and
// folders, dialogs, system and desktop, text algorithms), each bound to its
// native handler Call_<Name>. The handlers are defined by area in the
// vpi_methods_*.cpp sources; this unit holds the table and its registration.
#pragma once

#include <cstdint>
#include <span>

#include "core/routine_tables.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"

// Raised by Ord for a value kind that has no ordinal.
VELKO_EXCEPTION(EVarOrd, Exception)

class TMethods : public TMethodsDef {
  VELKO_CLASS_DECLARE(TMethods)
 public:
  // Registers the 164 English routines in their fixed order, then the 18
  // Russian twins, each twin bound to the handler of its English routine.
  void AddMethods(const TAddMethodProc& AddMethod) override;

  // Value conversions, code pages and encodings.
  Variant Call_IntToStr(TObject* Instance, Variant& Params);
  // Shares intToStr with the Call form, so both give the same text. The Direct forms are static
  // and get pointers to the arguments instead of a Params array; they write into Result and cannot
  // reach rect_. Kinds other than varInteger and varInt64 get whatever text toString gives.
  static void Direct_IntToStr(std::span<const Variant* const> Args, Variant& Result);
  // Writes the digits into Into without a terminator and returns their count, at most 20 bytes
  // with the sign. For -1234 the size is 5: the minus goes first, then "34" at offset 3 and "12"
  // at offset 1. For 5 the size is 1 and the digit overwrites the minus, which is why the minus
  // can be stored unconditionally. The magnitude is negated as unsigned because the lowest 64-bit
  // value has no positive counterpart. Other kinds return kNotSpelled before anything is written.
  static std::size_t Spell_IntToStr(std::span<const Variant* const> Args, char* Into);
  // Does no float conversion of its own: the result is the argument's text, so a text that is no
  // number comes back without an error.
  Variant Call_FloatToStr(TObject* Instance, Variant& Params);
  static void Direct_FloatToStr(std::span<const Variant* const> Args, Variant& Result);
  // The argument is read as a date number. This routine and its time and date-time siblings read
  // no format set from the script, unlike the conversions in the other direction.
  Variant Call_DateToStr(TObject* Instance, Variant& Params);
  Variant Call_TimeToStr(TObject* Instance, Variant& Params);
  Variant Call_DateTimeToStr(TObject* Instance, Variant& Params);
  Variant Call_BoolToStr(TObject* Instance, Variant& Params);
  static void Direct_BoolToStr(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_VarToStr(TObject* Instance, Variant& Params);
  // Passes the variant itself, not its text, so VarToStr decides what each value kind becomes.
  static void Direct_VarToStr(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_StrToInt(TObject* Instance, Variant& Params);
  // A string is parsed in place, without a copy. Any other kind is turned into text first and then
  // parsed, so a fractional number is judged by its text and not truncated.
  static void Direct_StrToInt(std::span<const Variant* const> Args, Variant& Result);
  // For a caller that has the characters but no Variant around them; it uses the same StrToInt, so
  // the accepted texts do not differ.
  static void Bytes_StrToInt(std::string_view Text, Variant& Result);
  // Relies on the argument conversion of Int64Arg instead of StrToInt, so the texts it accepts and
  // the way a bad one fails are settled there.
  Variant Call_StrToInt64(TObject* Instance, Variant& Params);
  Variant Call_StrToFloat(TObject* Instance, Variant& Params);
  // With "," as the current separator, "3.14" is copied and parsed as "3,14", while "1.234,5"
  // already ends in the right mark and is passed on untouched. Only the last mark is replaced, so
  // "1,234.5" reaches StrToFloat as "1,234,5". The local holder backs the text of a value that is
  // no string and must live until the parse is done.
  static void Direct_StrToFloat(std::span<const Variant* const> Args, Variant& Result);
  // Text is only a view of the caller's characters, so a separator change is made in a copy and
  // never in place.
  static void Bytes_StrToFloat(std::string_view Text, Variant& Result);
  // SettingsArg checks the declared parameter count before it reads argument 1, so a declaration
  // with the text alone is valid and uses the current settings. StrToTime and StrToDateTime choose
  // their settings the same way.
  Variant Call_StrToDate(TObject* Instance, Variant& Params);
  Variant Call_StrToTime(TObject* Instance, Variant& Params);
  Variant Call_StrToDateTime(TObject* Instance, Variant& Params);
  Variant Call_StrToBool(TObject* Instance, Variant& Params);
  // A value that is not text skips the separator handling and is converted by toCurrency. For text
  // the change is made in a local copy, so the script's own string keeps its mark.
  Variant Call_StrToCurr(TObject* Instance, Variant& Params);
  Variant Call_CurrToStr(TObject* Instance, Variant& Params);
  Variant Call_FormatDateTime(TObject* Instance, Variant& Params);
  // The picture comes first and the date second, as in the Call form. The holder must outlive the
  // formatting, since the picture may be a view into it.
  static void Direct_FormatDateTime(std::span<const Variant* const> Args, Variant& Result);
  // Into must offer kSpellRoom bytes. A longer text gives kNoRoom, which a static_assert keeps
  // equal to kNotSpelled, so it can be returned without translation. An Exception is swallowed
  // here because the caller then takes the ordinary form, which meets the same bad picture and
  // reports it.
  static std::size_t Spell_FormatDateTime(std::span<const Variant* const> Args, char* Into);
  Variant Call_FormatFloat(TObject* Instance, Variant& Params);
  static void Direct_FormatFloat(std::span<const Variant* const> Args, Variant& Result);
  // Declines unless the picture is a string and the value numeric, since other kinds need
  // conversions that only the ordinary forms make. There is no catch as in Spell_FormatDateTime,
  // so anything FormatFloatInto raises goes on to the caller.
  static std::size_t Spell_FormatFloat(std::span<const Variant* const> Args, char* Into);
  Variant Call_FormatMaskText(TObject* Instance, Variant& Params);
  // The 64-bit kinds keep their low 32 bits, so 4294967297 gives 1. A boolean gives 1 for any
  // nonzero raw value. Text gives the first byte of its ANSI code-page form, from 0 to 255, and an
  // empty text gives 0. Every kind not listed, such as a double or Null, raises EVarOrd with the
  // kind's number in the message.
  Variant Call_Ord(TObject* Instance, Variant& Params);
  // For "A" the answer 65 comes from the first byte alone. Empty text and text whose first byte is
  // 0x80 or above fail that test and go to ordOf, so the shortcut does not change a result.
  static void Direct_Ord(std::span<const Variant* const> Args, Variant& Result);
  // Only the low 8 bits count: 321 gives "A", as 65 does, and -1 stands for 255. The byte is read
  // in the ANSI code page and returned as UTF-8, so a code above 127 can yield more than one byte.
  // Code 0 gives a text of one zero character, not an empty one.
  Variant Call_Chr(TObject* Instance, Variant& Params);
  static void Direct_Chr(std::span<const Variant* const> Args, Variant& Result);
  // The digest covers the text's bytes without a code-page conversion here, so non-ASCII text
  // hashes differently from its ANSI form.
  Variant Call_MD5String(TObject* Instance, Variant& Params);
  Variant Call_UTF8Decode(TObject* Instance, Variant& Params);
  // Returns the text as it stands, because there is no wide form to encode from.
  Variant Call_UTF8Encode(TObject* Instance, Variant& Params);
  // Expects code-page bytes. Text that is already UTF-8 would be converted a second time and its
  // non-ASCII characters garbled.
  Variant Call_AnsiToUTF8(TObject* Instance, Variant& Params);
  // The result holds code-page bytes in an ordinary string, so it may no longer be valid UTF-8.
  // Ord checks for such text and takes its first byte unconverted.
  Variant Call_UTF8ToAnsi(TObject* Instance, Variant& Params);
  Variant Call_DOSCPToUTF8(TObject* Instance, Variant& Params);
  Variant Call_UTF8ToDOSCP(TObject* Instance, Variant& Params);
  // Each UTF-16 unit becomes two bytes, high byte first: "A" gives 00 41. No byte order mark is
  // added, and a character beyond the 16-bit range takes four bytes as a surrogate pair. The
  // result can contain zero bytes, so its length must come from the string and not from a
  // terminator.
  Variant Call_UTF8ToUCS2BE(TObject* Instance, Variant& Params);
  Variant Call_UTF8ToUCS2LE(TObject* Instance, Variant& Params);
  // The bytes 04 10 form the unit 0x0410 here and 0x1004 in the little-endian twin. A leading byte
  // order mark is not skipped but converted like any other unit.
  Variant Call_UCS2BEToUTF8(TObject* Instance, Variant& Params);
  Variant Call_UCS2LEToUTF8(TObject* Instance, Variant& Params);
  // Strings.
  Variant Call_RemoveChar(TObject* Instance, Variant& Params);
  Variant Call_Length(TObject* Instance, Variant& Params);
  static void Direct_Length(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_AnsiStrLength(TObject* Instance, Variant& Params);
  Variant Call_Copy(TObject* Instance, Variant& Params);
  static void Direct_Copy(std::span<const Variant* const> Args, Variant& Result);
  static std::int64_t Characters_Copy(std::span<const Variant* const> Args);
  static std::size_t Spell_Copy(std::span<const Variant* const> Args, char* Into);
  Variant Call_Pos(TObject* Instance, Variant& Params);
  static void Direct_Pos(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Delete(TObject* Instance, Variant& Params);
  Variant Call_Insert(TObject* Instance, Variant& Params);
  Variant Call_Uppercase(TObject* Instance, Variant& Params);
  static void Direct_Uppercase(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Lowercase(TObject* Instance, Variant& Params);
  static void Direct_Lowercase(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_AnsiPos(TObject* Instance, Variant& Params);
  Variant Call_AnsiDelete(TObject* Instance, Variant& Params);
  Variant Call_AnsiInsert(TObject* Instance, Variant& Params);
  Variant Call_AnsiUppercase(TObject* Instance, Variant& Params);
  Variant Call_AnsiLowercase(TObject* Instance, Variant& Params);
  Variant Call_Trim(TObject* Instance, Variant& Params);
  static void Direct_Trim(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_CompareText(TObject* Instance, Variant& Params);
  Variant Call_SameText(TObject* Instance, Variant& Params);
  Variant Call_SetLength(TObject* Instance, Variant& Params);
  Variant Call_LastDelimiter(TObject* Instance, Variant& Params);
  Variant Call_IsDigit(TObject* Instance, Variant& Params);
  Variant Call_IsLetter(TObject* Instance, Variant& Params);
  Variant Call_IsSimbol(TObject* Instance, Variant& Params);
  Variant Call_IsNumericStr(TObject* Instance, Variant& Params);
  // Dates and times.
  Variant Call_EncodeDate(TObject* Instance, Variant& Params);
  // Params is not const in any handler, so one with several outputs can store them among the
  // arguments as well as return a value.
  Variant Call_DecodeDate(TObject* Instance, Variant& Params);
  Variant Call_EncodeTime(TObject* Instance, Variant& Params);
  Variant Call_DecodeTime(TObject* Instance, Variant& Params);
  Variant Call_Date(TObject* Instance, Variant& Params);
  Variant Call_Time(TObject* Instance, Variant& Params);
  Variant Call_Now(TObject* Instance, Variant& Params);
  Variant Call_DayOfWeek(TObject* Instance, Variant& Params);
  Variant Call_IsLeapYear(TObject* Instance, Variant& Params);
  Variant Call_DaysInMonth(TObject* Instance, Variant& Params);
  Variant Call_IncDay(TObject* Instance, Variant& Params);
  Variant Call_IncMonth(TObject* Instance, Variant& Params);
  Variant Call_IncWeek(TObject* Instance, Variant& Params);
  Variant Call_IncYear(TObject* Instance, Variant& Params);
  Variant Call_IncMinute(TObject* Instance, Variant& Params);
  Variant Call_IncSecond(TObject* Instance, Variant& Params);
  Variant Call_IncMilliSecond(TObject* Instance, Variant& Params);
  Variant Call_DaysBetween(TObject* Instance, Variant& Params);
  Variant Call_MonthsBetween(TObject* Instance, Variant& Params);
  Variant Call_YearsBetween(TObject* Instance, Variant& Params);
  Variant Call_WeeksBetween(TObject* Instance, Variant& Params);
  Variant Call_StartOfTheDay(TObject* Instance, Variant& Params);
  Variant Call_EndOfTheDay(TObject* Instance, Variant& Params);
  Variant Call_StartOfTheMonth(TObject* Instance, Variant& Params);
  Variant Call_EndOfTheMonth(TObject* Instance, Variant& Params);
  Variant Call_StartOfTheWeek(TObject* Instance, Variant& Params);
  Variant Call_EndOfTheWeek(TObject* Instance, Variant& Params);
  Variant Call_StartOfTheYear(TObject* Instance, Variant& Params);
  Variant Call_EndOfTheYear(TObject* Instance, Variant& Params);
  Variant Call_MonthOfTheYear(TObject* Instance, Variant& Params);
  Variant Call_DateTimeToUnix(TObject* Instance, Variant& Params);
  Variant Call_UnixToDateTime(TObject* Instance, Variant& Params);
  // Arithmetic and the random generator.
  Variant Call_Trunc(TObject* Instance, Variant& Params);
  static void Direct_Trunc(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Int(TObject* Instance, Variant& Params);
  static void Direct_Int(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Frac(TObject* Instance, Variant& Params);
  static void Direct_Frac(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Sqrt(TObject* Instance, Variant& Params);
  static void Direct_Sqrt(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Abs(TObject* Instance, Variant& Params);
  static void Direct_Abs(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Cos(TObject* Instance, Variant& Params);
  static void Direct_Cos(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Sin(TObject* Instance, Variant& Params);
  static void Direct_Sin(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_ArcTan(TObject* Instance, Variant& Params);
  static void Direct_ArcTan(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Tan(TObject* Instance, Variant& Params);
  static void Direct_Tan(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Exp(TObject* Instance, Variant& Params);
  static void Direct_Exp(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Ln(TObject* Instance, Variant& Params);
  static void Direct_Ln(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Sqr(TObject* Instance, Variant& Params);
  static void Direct_Sqr(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Round(TObject* Instance, Variant& Params);
  static void Direct_Round(std::span<const Variant* const> Args, Variant& Result);
  Variant Call_Ceil(TObject* Instance, Variant& Params);
  static void Direct_Ceil(std::span<const Variant* const> Args, Variant& Result);
  // From here to Dec there is only the Call form, unlike the functions above, so these routines
  // get their arguments through the Params array.
  Variant Call_RoundTo(TObject* Instance, Variant& Params);
  Variant Call_Random(TObject* Instance, Variant& Params);
  Variant Call_IRandom(TObject* Instance, Variant& Params);
  Variant Call_Randomize(TObject* Instance, Variant& Params);
  Variant Call_Inc(TObject* Instance, Variant& Params);
  Variant Call_Dec(TObject* Instance, Variant& Params);
  // Variants, arrays and records.
  Variant Call_ArrayLength(TObject* Instance, Variant& Params);
  Variant Call_SetArrayLength(TObject* Instance, Variant& Params);
  Variant Call_VarIsEmpty(TObject* Instance, Variant& Params);
  Variant Call_VarIsClear(TObject* Instance, Variant& Params);
  Variant Call_VarIsNull(TObject* Instance, Variant& Params);
  Variant Call_VarType(TObject* Instance, Variant& Params);
  Variant Call_VarArrayOf(TObject* Instance, Variant& Params);
  Variant Call_VarArrayCreate(TObject* Instance, Variant& Params);
  Variant Call_Assigned(TObject* Instance, Variant& Params);
  Variant Call_Unassigned(TObject* Instance, Variant& Params);
  Variant Call_Rect(TObject* Instance, Variant& Params);
  Variant Call_Bounds(TObject* Instance, Variant& Params);
  // Files and folders.
  Variant Call_FileExists(TObject* Instance, Variant& Params);
  Variant Call_DirectoryExists(TObject* Instance, Variant& Params);
  Variant Call_ExtractFilePath(TObject* Instance, Variant& Params);
  Variant Call_ExtractFileExt(TObject* Instance, Variant& Params);
  Variant Call_ExtractFileDir(TObject* Instance, Variant& Params);
  Variant Call_ExtractFileName(TObject* Instance, Variant& Params);
  Variant Call_ExtractFileDrive(TObject* Instance, Variant& Params);
  Variant Call_CreateDir(TObject* Instance, Variant& Params);
  Variant Call_DeleteFile(TObject* Instance, Variant& Params);
  Variant Call_CopyFile(TObject* Instance, Variant& Params);
  Variant Call_RenameFile(TObject* Instance, Variant& Params);
  Variant Call_RemoveDir(TObject* Instance, Variant& Params);
  Variant Call_FilenameToURL(TObject* Instance, Variant& Params);
  Variant Call_GetDirList(TObject* Instance, Variant& Params);
  Variant Call_GetFileList(TObject* Instance, Variant& Params);
  Variant Call_ReplaceFileExt(TObject* Instance, Variant& Params);
  Variant Call_GetCurrentDir(TObject* Instance, Variant& Params);
  Variant Call_GetUserDir(TObject* Instance, Variant& Params);
  // Dialogs, exceptions, system and desktop.
  Variant Call_Sleep(TObject* Instance, Variant& Params);
  Variant Call_ShowMessage(TObject* Instance, Variant& Params);
  Variant Call_Inputbox(TObject* Instance, Variant& Params);
  Variant Call_RaiseException(TObject* Instance, Variant& Params);
  static void Direct_RaiseException(std::span<const Variant* const> Args, Variant& Result);
  static Exception* Raised_RaiseException(std::span<const Variant* const> Args);
  Variant Call_MessageBox(TObject* Instance, Variant& Params);
  Variant Call_CreateOleObject(TObject* Instance, Variant& Params);
  Variant Call_GetActiveOleObject(TObject* Instance, Variant& Params);
  Variant Call_ShellExecute(TObject* Instance, Variant& Params);
  Variant Call_FindDefaultBrowser(TObject* Instance, Variant& Params);
  Variant Call_OpenURL(TObject* Instance, Variant& Params);
  Variant Call_OpenDocument(TObject* Instance, Variant& Params);
  Variant Call_GetTickCount(TObject* Instance, Variant& Params);
  Variant Call_SetKeyboardLayot(TObject* Instance, Variant& Params);
  Variant Call_ActivateKeyboardLayot(TObject* Instance, Variant& Params);
  Variant Call_GetSystemMetrics(TObject* Instance, Variant& Params);
  Variant Call_SetFontQuality(TObject* Instance, Variant& Params);
  Variant Call_GetOSVersion(TObject* Instance, Variant& Params);
  Variant Call_InstanceRunning(TObject* Instance, Variant& Params);
  Variant Call_ParamStr(TObject* Instance, Variant& Params);
  Variant Call_ParamCount(TObject* Instance, Variant& Params);
  Variant Call_ParseURL(TObject* Instance, Variant& Params);
  Variant Call_CreateStrGUID(TObject* Instance, Variant& Params);
  // Text algorithms.
  Variant UnpackFIO(TObject* Instance, Variant& Params);
  Variant IntString(TObject* Instance, Variant& Params);
  Variant Call_NameCase(TObject* Instance, Variant& Params);
  Variant Call_GetMobileTel(TObject* Instance, Variant& Params);
  Variant Call_GetMobilePhone(TObject* Instance, Variant& Params);

 private:
  // Written by Rect and Bounds; the result is a copy of it.
  struct TRectBuffer {
    // The buffer belongs to the table object, and CoreMethods gives one table for the process, so
    // it holds only the latest rectangle and the next call overwrites it.
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  } rect_;
};

// The process's one core table, appended to MethodsDefList on the first call.
TMethods& CoreMethods();
