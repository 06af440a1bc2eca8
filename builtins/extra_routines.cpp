/*
 * Supplies scripts with a table of extra routines: process and environment calls, text, number and
 * Variant conversions, and a pipe channel. UsersExtraMethods() creates the shared table on first
 * use and puts it in MethodsDefList(); AddMethods then hands out each declaration with a closure
 * that calls its handler. A handler reads its arguments from Params by position, usually passes
 * them to a free function, and returns the result as a Variant. The TryStrTo routines also write
 * their second argument back. Positions in the handlers must therefore agree with the parameter
 * order in the declaration texts.
 */
#include "builtins/extra_routines.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "builtins/named_pipe_channel.h"
#include "builtins/extra_text.h"
#include "builtins/last_os_error.h"
#include "builtins/method_args.h"
#include "builtins/variant_bytes.h"
#include "builtins/process_environment.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/core_shared.h"

// The factory lambda only constructs an object; entering a table in MethodsDefList() is done by
// UsersExtraMethods().
VELKO_CLASS_DEFINE(TUsersExtraMethods, TMethodsDef, []() -> TObject* { return new TUsersExtraMethods; })

namespace {

// Ties the text a script sees to the member that answers it. A pointer to member carries no
// object, so AddMethods has to bind it to this.
struct TMethodEntry {
  // The order of parameters in the text fixes the indexes the handler uses: for ExtractWord, N is
  // 0, S is 1 and WordDelims is 2.
  const char* Declaration;
  Variant (TUsersExtraMethods::*Handler)(TObject*, Variant&);
};

// Scripts call the routines by these texts, so they are kept letter for letter.
const TMethodEntry kMethods[] = {
    {"function GetProcessID: Cardinal", &TUsersExtraMethods::Call_GetProcessID},
    {"function GetEnvironmentVariable(Name: String): String", &TUsersExtraMethods::Call_GetEnvironmentVariable},
    {"function SetEnvironmentVariable(Name, Value: String): Boolean",
     &TUsersExtraMethods::Call_SetEnvironmentVariable},
    {"function StrToHex(Str: String): String", &TUsersExtraMethods::Call_StrToHex},
    {"function HexToStr(Hex: String): String", &TUsersExtraMethods::Call_HexToStr},
    {"function VarToHex(Val: Variant): String", &TUsersExtraMethods::Call_VarToHex},
    {"function HexToVar(Hex: String; varType: Integer): Variant", &TUsersExtraMethods::Call_HexToVar},
    {"function WordCount(S, WordDelims: String): Integer", &TUsersExtraMethods::Call_WordCount},
    {"function ExtractWord(N: Integer; S, WordDelims: String): String", &TUsersExtraMethods::Call_ExtractWord},
    {"function WordPosition(N: Integer; S, WordDelims: String): Integer", &TUsersExtraMethods::Call_WordPosition},
    {"function SkipWords(N: Integer; S, WordDelims:String): String", &TUsersExtraMethods::Call_SkipWords},
    {"function GetListOfProcesses(PID, PPID: Cardinal; Exe: String): String",
     &TUsersExtraMethods::Call_GetListOfProcesses},
    {"function GetListOfModules(PID: Cardinal): String", &TUsersExtraMethods::Call_GetListOfModules},
    {"function GetListOfWindows(PID: Cardinal; aClass, aTitle: String): String",
     &TUsersExtraMethods::Call_GetListOfWindows},
    {"function StringOfChar(Filler: Char; Count: Integer): String", &TUsersExtraMethods::Call_StringOfChar},
    {"function StringReplace(S, OldPattern, NewPattern: String; rfFlags: Integer): String",
     &TUsersExtraMethods::Call_StringReplace},
    {"function rfReplaceAll: Integer", &TUsersExtraMethods::Call_rfReplaceAll},
    {"function rfIgnoreCase: Integer", &TUsersExtraMethods::Call_rfIgnoreCase},
    {"function AdjustLineBreaks(S: String): String", &TUsersExtraMethods::Call_AdjustLineBreaks},
    {"function AnsiQuotedStr(S: String; aQuote: Char): String", &TUsersExtraMethods::Call_AnsiQuotedStr},
    {"function AnsiDeQuotedStr(S: String; aQuote: Char): String", &TUsersExtraMethods::Call_AnsiDeQuotedStr},
    {"function LeftStr(S: String; Count: Integer): String", &TUsersExtraMethods::Call_LeftStr},
    {"function RightStr(S: String; Count: Integer): String", &TUsersExtraMethods::Call_RightStr},
    {"function LineEnding: String", &TUsersExtraMethods::Call_LineEnding},
    {"function sLineBreak: String", &TUsersExtraMethods::Call_sLineBreak},
    {"function FormatVar(Fmt: String; Val: Variant): String", &TUsersExtraMethods::Call_FormatVar},
    {"function TrimLeft(S: String): String", &TUsersExtraMethods::Call_TrimLeft},
    {"function TrimRight(S: String): String", &TUsersExtraMethods::Call_TrimRight},
    {"function IsEmptyStr(S: String): Boolean", &TUsersExtraMethods::Call_IsEmptyStr},
    {"function StrToIntDef(S: String; Def: Integer): Integer", &TUsersExtraMethods::Call_StrToIntDef},
    {"function StrToDWordDef(S: String; Def: DWord): DWord", &TUsersExtraMethods::Call_StrToDWordDef},
    {"function StrToInt64Def(S: String; Def: Int64): Int64", &TUsersExtraMethods::Call_StrToInt64Def},
    {"function StrToQWordDef(S: String; Def: QWord): QWord", &TUsersExtraMethods::Call_StrToQWordDef},
    {"function StrToFloatDef(S: String; Def: Extended): Extended", &TUsersExtraMethods::Call_StrToFloatDef},
    {"function FileSearch(FileName, DirList: String; ImplicitCurrDir: Boolean): String",
     &TUsersExtraMethods::Call_FileSearch},
    {"function CookieScan(Buff, Name: String; csmMode: Integer): String", &TUsersExtraMethods::Call_CookieScan},
    {"function csmCaseSensitive: Integer", &TUsersExtraMethods::Call_csmCaseSensitive},
    {"function csmNotTrimName: Integer", &TUsersExtraMethods::Call_csmNotTrimName},
    {"function csmNotTrimValue: Integer", &TUsersExtraMethods::Call_csmNotTrimValue},
    {"function ExecuteProcess(Path, CmdLine: String; efFlags: Integer): Integer",
     &TUsersExtraMethods::Call_ExecuteProcess},
    {"function ExpandFileName(FileName: String): String", &TUsersExtraMethods::Call_ExpandFileName},
    {"function Utf8ToAnsiToHex(S: String): String", &TUsersExtraMethods::Call_Utf8ToAnsiToHex},
    {"function RecodeStr(Data, Methods: String): String", &TUsersExtraMethods::Call_RecodeStr},
    {"function GetHeapStatusAsText: String", &TUsersExtraMethods::Call_GetHeapStatusAsText},
    {"function EasyIpc_Init(const PipeName, Options: String): THandle", &TUsersExtraMethods::Call_EasyIpc_Init},
    {"function EasyIpc_Free(hIpc: THandle): Boolean", &TUsersExtraMethods::Call_EasyIpc_Free},
    {"function EasyIpc_Poll(hIpc: THandle): Boolean", &TUsersExtraMethods::Call_EasyIpc_Poll},
    {"function EasyIpc_Send(hIpc: THandle; const TextLines: String): Boolean", &TUsersExtraMethods::Call_EasyIpc_Send},
    {"function EasyIpc_Recv(hIpc: THandle; Count: Integer): String", &TUsersExtraMethods::Call_EasyIpc_Recv},
    {"function EasyIpc_Ctrl(hIpc: THandle; const Request: String): String", &TUsersExtraMethods::Call_EasyIpc_Ctrl},
    {"function TryStrToInt(const S: String; Out Value: LongInt): Boolean", &TUsersExtraMethods::Call_TryStrToInt},
    {"function TryStrToDWord(const S: String; Out Value: DWord): Boolean", &TUsersExtraMethods::Call_TryStrToDWord},
    {"function TryStrToInt64(const S: String; Out Value: Int64): Boolean", &TUsersExtraMethods::Call_TryStrToInt64},
    {"function TryStrToQWord(const S: String; Out Value: QWord): Boolean", &TUsersExtraMethods::Call_TryStrToQWord},
    {"function TryStrToFloat(const S: String; Out Value: Double): Boolean", &TUsersExtraMethods::Call_TryStrToFloat},
    {"function MaxInt:Integer", &TUsersExtraMethods::Call_MaxInt},
    {"function NaN: Double", &TUsersExtraMethods::Call_NaN},
    {"function Infinity: Double", &TUsersExtraMethods::Call_Infinity},
    {"function NegInfinity: Double", &TUsersExtraMethods::Call_NegInfinity},
    {"function IsNaN(X: Double): Boolean", &TUsersExtraMethods::Call_IsNaN},
    {"function IsInf(X: Double): Boolean", &TUsersExtraMethods::Call_IsInfinite},
    {"function IsInfinite(X: Double): Boolean", &TUsersExtraMethods::Call_IsInfinite},
    {"function MachEps: Double", &TUsersExtraMethods::Call_MachEps},
    {"function VarRangeMin(Value: Variant): Variant", &TUsersExtraMethods::Call_VarRangeMin},
    {"function VarRangeMax(Value: Variant): Variant", &TUsersExtraMethods::Call_VarRangeMax},
    {"function OrdVar(Value: Variant): Integer", &TUsersExtraMethods::Call_OrdVar},
    {"function GetLastOsError: Integer", &TUsersExtraMethods::Call_GetLastOsError},
    {"function RaiseLastOsError(ErrNo: Integer): Integer", &TUsersExtraMethods::Call_RaiseLastOsError},
    {"function GetOsErrorText(ErrNo: Integer): String", &TUsersExtraMethods::Call_GetOsErrorText},
    {"function ExpandEnvironmentVariables(const Expression: String; emMode: Integer): String",
     &TUsersExtraMethods::Call_ExpandEnvironmentVariables},
    {"function emExpandLikeWinC: Integer", &TUsersExtraMethods::Call_emExpandLikeWinC},
    {"function emExpandLikeWinE: Integer", &TUsersExtraMethods::Call_emExpandLikeWinE},
    {"function emExpandLikeUnix: Integer", &TUsersExtraMethods::Call_emExpandLikeUnix},
    {"function emExpandLikeBash: Integer", &TUsersExtraMethods::Call_emExpandLikeBash},
    {"function emExpandDefaults: Integer", &TUsersExtraMethods::Call_emExpandDefaults},
};
// A row added to or removed from the table needs this number changed as well, otherwise the build
// stops. That makes an accidentally lost row visible at compile time.
static_assert(std::size(kMethods) == 75);

// A Char argument: the first character of the argument's text; an empty text
// gives an empty one.
std::string charArg(const Variant& Params, int Index) { return UTF8Copy(TextArg(Params, Index), 1, 1); }
// The quote routines work on one byte.
char quoteArg(const Variant& Params, int Index) {
  // An empty argument gives the NUL byte, so the quote functions receive a char in either case and
  // text[0] is read only when there is one.
  const std::string text = TextArg(Params, Index);
  return text.empty() ? '\0' : text[0];
}

// Names the integer type explicitly. A plain int would leave the choice to the Variant
// constructor, and a script that asks for the type of the value would see a different code.
Variant smallConstant(VarType Kind, std::int64_t Value) { return Variant::ofInt(Kind, Value); }

// True for an empty text too, since the loop then finds nothing. Space, tab, line breaks and the
// other control bytes up to 32 count as blank. The unsigned cast matters for UTF-8: a byte such as
// 0xD0 would be negative in a signed char and pass for a blank.
bool isBlanks(std::string_view S) {
  for (const char c : S)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

// A decimal text that does not fit Int64 may still be a QWord; texts in the
// other bases use the whole 64 bits already.
bool tryStrToQWord(std::string_view Text, std::uint64_t& Value) {
  // Two stages: first the signed parser, which also handles the other bases, then a digit loop of
  // its own for decimals above the Int64 maximum. Value is written only on success.
  std::int64_t signedValue = 0;
  const std::string trimmed = Trim(Text);
  // The untrimmed Text goes to the parser; the trimmed copy serves the tests on the first
  // character and the digit loop below.
  if (TryStrToInt64(Text, signedValue)) {
    // Decimal means that the text starts with a digit or a sign and has no x in it. A prefix such
    // as "0x" starts with a digit as well, hence the second test.
    const bool decimal =
        !trimmed.empty() &&
        (std::isdigit(static_cast<unsigned char>(trimmed[0])) || trimmed[0] == '-' || trimmed[0] == '+') &&
        trimmed.find_first_of("xX") == std::string::npos;
    // "-5" is refused because a QWord has no negative values. A negative result from another base
    // only means that the top bit is set, so sixteen hexadecimal F digits, parsed as -1, become
    // 18446744073709551615.
    if (signedValue < 0 && decimal) return false;
    Value = static_cast<std::uint64_t>(signedValue);
    return true;
  }
  std::string_view digits = std::string_view(trimmed);
  // A plus sign is allowed once. A minus sign stays in place and fails the digit test, so negative
  // numbers too large for Int64 are refused here.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return false;
  std::uint64_t result = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    const unsigned digit = unsigned(c - '0');
    // Checks before multiplying, because unsigned overflow would wrap silently. With result
    // 1844674407370955161, digit 5 gives the limit 1844674407370955161 and passes, reaching the
    // maximum exactly; digit 6 lowers the limit to 1844674407370955160 and fails.
    if (result > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    result = result * 10 + digit;
  }
  Value = result;
  return true;
}

// Parses as a QWord and then narrows, so negative decimals are already refused. "4294967295"
// passes and "4294967296" does not; Value keeps its old content on failure.
bool tryStrToDWord(std::string_view Text, std::uint32_t& Value) {
  std::uint64_t wide = 0;
  if (!tryStrToQWord(Text, wide) || wide > std::numeric_limits<std::uint32_t>::max()) return false;
  Value = static_cast<std::uint32_t>(wide);
  return true;
}

// Whatever exists and is not a directory counts, so a device or pipe does too. stat follows
// symbolic links, which means that a dangling link does not exist and a link to a folder is
// refused.
bool fileExists(const std::string& Path) {
  struct stat info;
  return ::stat(Path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

void TUsersExtraMethods::AddMethods(const TAddMethodProc& AddMethod) {
  // The closure copies the handler pointer, since entry is gone after its pass of the loop, but it
  // keeps this as a bare pointer. The table object must therefore outlive every closure handed out
  // here.
  for (const TMethodEntry& entry : kMethods)
    AddMethod(entry.Declaration, [this, handler = entry.Handler](TObject* Instance, Variant& Params) {
      return (this->*handler)(Instance, Params);
    });
}

TUsersExtraMethods& UsersExtraMethods() {
  // The static is initialised once, even when threads arrive together, so the table enters the
  // list a single time. Holding a pointer instead of an object means no destructor runs at program
  // exit, and pointers to the table stay valid until then.
  static TUsersExtraMethods* table = [] {
    auto* created = new TUsersExtraMethods;
    MethodsDefList().push_back(created);
    return created;
  }();
  return *table;
}

// Process, environment and system.

Variant TUsersExtraMethods::Call_GetProcessID(TObject*, Variant&) { return static_cast<unsigned>(::getpid()); }
// The Call_ prefix keeps the member from hiding the free function of the same name, so the
// unqualified call in the body reaches that function. The other handlers that forward to a
// namesake depend on this too.
Variant TUsersExtraMethods::Call_GetEnvironmentVariable(TObject*, Variant& Params) {
  return GetEnvironmentVariable(TextArg(Params, 0));
}
Variant TUsersExtraMethods::Call_SetEnvironmentVariable(TObject*, Variant& Params) {
  const bool done = SetEnvironmentVariable(TextArg(Params, 0), TextArg(Params, 1));
  // A refusal is recorded as EINVAL, so that a script that gets False has an error code to go with
  // it. A successful call leaves the kept error as it was.
  if (!done) KeepOsError(EINVAL);
  return done;
}
// The second argument selects the expansion rules; scripts obtain its values from the emExpand
// routines further down.
Variant TUsersExtraMethods::Call_ExpandEnvironmentVariables(TObject*, Variant& Params) {
  return ExpandEnvironmentVariables(TextArg(Params, 0), IntArg(Params, 1));
}
Variant TUsersExtraMethods::Call_GetListOfProcesses(TObject*, Variant& Params) {
  return WinApi()->GetListOfProcesses(CardinalArg(Params, 0), CardinalArg(Params, 1), TextArg(Params, 2));
}
Variant TUsersExtraMethods::Call_GetListOfModules(TObject*, Variant& Params) {
  return WinApi()->GetListOfModules(CardinalArg(Params, 0));
}
Variant TUsersExtraMethods::Call_GetListOfWindows(TObject*, Variant& Params) {
  return WinApi()->GetListOfWindows(CardinalArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2));
}
// The flags go on unmasked, so ExecuteProcess itself decides what unknown bits mean.
Variant TUsersExtraMethods::Call_ExecuteProcess(TObject*, Variant& Params) {
  return ExecuteProcess(TextArg(Params, 0), TextArg(Params, 1), IntArg(Params, 2));
}
// Asks LastOsError() instead of reading errno here, where library calls made between two script
// statements may already have changed it.
Variant TUsersExtraMethods::Call_GetLastOsError(TObject*, Variant&) { return LastOsError(); }
// Declared with an Integer result but never returns one: both paths throw EOSError. The code comes
// from the argument, so a script passes the number it wants reported, for example the one
// GetLastOsError gave it.
Variant TUsersExtraMethods::Call_RaiseLastOsError(TObject*, Variant& Params) {
  const std::int32_t code = IntArg(Params, 0);
  // Zero means no error in the system's numbering, so a message text looked up for it would
  // mislead; a general sentence is used instead.
  if (code == 0) throw EOSError("An operating system call failed.");
  throw EOSError("System error, (OS Code " + std::to_string(code) + "):\n" + OsErrorText(code));
}
Variant TUsersExtraMethods::Call_GetOsErrorText(TObject*, Variant& Params) {
  // Trailing blanks and line breaks are cut off so that the text can be placed inside a sentence;
  // RaiseLastOsError uses the text uncut.
  return TrimRight(OsErrorText(IntArg(Params, 0)));
}

// The allocator's counters under the names the platform's heap status uses.
Variant TUsersExtraMethods::Call_GetHeapStatusAsText(TObject*, Variant&) {
  // arena counts the bytes obtained by growing the heap and hblkhd those of blocks mapped one by
  // one, so totals need both. With arena 1000, hblkhd 500, uordblks 600 and fordblks 400,
  // TotalCommitted is 1500, TotalAllocated 1100 and TotalFree 400.
  const struct mallinfo2 info = ::mallinfo2();
  const std::pair<const char*, std::size_t> fields[] = {
      {"TotalAddrSpace", info.arena + info.hblkhd},
      {"TotalUncommitted", 0},
      {"TotalCommitted", info.arena + info.hblkhd},
      {"TotalAllocated", info.uordblks + info.hblkhd},
      {"TotalFree", info.fordblks},
      {"FreeSmall", info.fsmblks},
      {"FreeBig", info.fordblks - info.fsmblks},
      {"Unused", info.keepcost},
      {"Overhead", info.arena - info.uordblks - info.fordblks},
      {"HeapErrorCode", 0},
  };
  std::string text;
  // Each field becomes a name=value line ended by CR LF, the last one included.
  for (const auto& [name, value] : fields) text += std::string(name) + "=" + std::to_string(value) + "\r\n";
  return text;
}

// Returns the first match in list order, or an empty text when there is none. The folders are
// separated by semicolons, not by the colons of PATH.
Variant TUsersExtraMethods::Call_FileSearch(TObject*, Variant& Params) {
  const std::string name = TextArg(Params, 0), folders = TextArg(Params, 1);
  // With ImplicitCurrDir set, the name is tried as given before any folder, and is returned
  // unchanged when found, without a folder in front.
  if (BoolArg(Params, 2) && fileExists(name)) return name;
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    // Must come before the continue below, or an empty entry would be examined forever. For
    // "/a;;/b" the start moves from 0 to 3, 4 and finally 7, past the size of 6.
    start = end + 1;
    if (folder.empty()) continue;
    const std::string path = IncludeTrailingPathDelimiter(folder) + name;
    // The path returned is the folder as written in the list plus the name, so a relative folder
    // gives a relative path.
    if (fileExists(path)) return path;
  }
  return "";
}

Variant TUsersExtraMethods::Call_ExpandFileName(TObject*, Variant& Params) {
  // The cast fixes the Variant's type to varUString, where a Variant made straight from
  // std::string gets the type its constructor chooses. TrimLeft and TrimRight below do the same.
  return Variant(ExpandFileName(TextArg(Params, 0))).castTo(varUString);
}

// Strings and words.

Variant TUsersExtraMethods::Call_StrToHex(TObject*, Variant& Params) { return StrToHex(TextArg(Params, 0)); }
Variant TUsersExtraMethods::Call_HexToStr(TObject*, Variant& Params) { return HexToStr(TextArg(Params, 0)); }
// The text is recoded first, so the digits show the bytes of the ANSI code page, whereas StrToHex
// shows the bytes of the text as it is.
Variant TUsersExtraMethods::Call_Utf8ToAnsiToHex(TObject*, Variant& Params) {
  return StrToHex(UTF8ToAnsiCP(TextArg(Params, 0)));
}
Variant TUsersExtraMethods::Call_WordCount(TObject*, Variant& Params) {
  return WordCount(TextArg(Params, 0), TextArg(Params, 1));
}
// N comes first in the declaration, before the text, unlike WordCount, which starts with the text.
// WordPosition and SkipWords share this order.
Variant TUsersExtraMethods::Call_ExtractWord(TObject*, Variant& Params) {
  return ExtractWord(IntArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2));
}
Variant TUsersExtraMethods::Call_WordPosition(TObject*, Variant& Params) {
  return WordPosition(IntArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2));
}
Variant TUsersExtraMethods::Call_SkipWords(TObject*, Variant& Params) {
  return SkipWords(IntArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2));
}
// Repeats one whole character, which may take several bytes: a two-byte letter with Count 3 gives
// six bytes. A zero or negative Count, or an empty filler, gives an empty text.
Variant TUsersExtraMethods::Call_StringOfChar(TObject*, Variant& Params) {
  const std::string filler = charArg(Params, 0);
  std::string text;
  for (std::int32_t i = IntArg(Params, 1); i > 0; --i) text += filler;
  return text;
}
// The mask keeps the two bits that rfReplaceAll (1) and rfIgnoreCase (2) supply, so 7 is treated
// as 3, both flags. Other bits never reach the cast to TReplaceFlags.
Variant TUsersExtraMethods::Call_StringReplace(TObject*, Variant& Params) {
  return StringReplace(TextArg(Params, 0), TextArg(Params, 1), TextArg(Params, 2),
                       static_cast<TReplaceFlags>(IntArg(Params, 3) & 3));
}
// This value and the next are single bits, to be added or combined with or; they must stay within
// the mask 3 that StringReplace applies.
Variant TUsersExtraMethods::Call_rfReplaceAll(TObject*, Variant&) { return smallConstant(varShortInt, 1); }
Variant TUsersExtraMethods::Call_rfIgnoreCase(TObject*, Variant&) { return smallConstant(varShortInt, 2); }
Variant TUsersExtraMethods::Call_AdjustLineBreaks(TObject*, Variant& Params) {
  return AdjustLineBreaks(TextArg(Params, 0));
}
Variant TUsersExtraMethods::Call_AnsiQuotedStr(TObject*, Variant& Params) {
  return AnsiQuotedStr(TextArg(Params, 0), quoteArg(Params, 1));
}
Variant TUsersExtraMethods::Call_AnsiDeQuotedStr(TObject*, Variant& Params) {
  return AnsiDequotedStr(TextArg(Params, 0), quoteArg(Params, 1));
}
// Counts characters, not bytes, so a multi-byte letter is never cut in two. A Count below 1 gives
// an empty text without calling UTF8Copy.
Variant TUsersExtraMethods::Call_LeftStr(TObject*, Variant& Params) {
  const std::int32_t count = IntArg(Params, 1);
  return count < 1 ? std::string() : UTF8Copy(TextArg(Params, 0), 1, count);
}
Variant TUsersExtraMethods::Call_RightStr(TObject*, Variant& Params) {
  const std::string text = TextArg(Params, 0);
  const std::int32_t count = IntArg(Params, 1);
  // The length is made signed because the start below can turn negative. For "abcde" and Count 2
  // the start is 5 - 2 + 1 = 4, giving "de"; for Count 9 it is -3, raised to 1, giving the whole
  // text.
  const auto length = static_cast<std::ptrdiff_t>(UTF8Length(text));
  return count < 1 ? std::string() : UTF8Copy(text, std::max<std::ptrdiff_t>(length - count + 1, 1), count);
}
// Fixed at CR LF, not the single LF usual on Linux, so scripts get the same text on whatever
// system they run. sLineBreak has the same value.
Variant TUsersExtraMethods::Call_LineEnding(TObject*, Variant&) { return "\r\n"; }
Variant TUsersExtraMethods::Call_sLineBreak(TObject*, Variant&) { return "\r\n"; }
// The value is handed over as a Variant, not as text, so FormatVar can still see its type.
Variant TUsersExtraMethods::Call_FormatVar(TObject*, Variant& Params) {
  return FormatVar(TextArg(Params, 0), Arg(Params, 1));
}
Variant TUsersExtraMethods::Call_TrimLeft(TObject*, Variant& Params) {
  return Variant(TrimLeft(TextArg(Params, 0))).castTo(varUString);
}
Variant TUsersExtraMethods::Call_TrimRight(TObject*, Variant& Params) {
  return Variant(TrimRight(TextArg(Params, 0))).castTo(varUString);
}
// Despite the name, a text made up only of blanks or control characters also gives True, because
// isBlanks does the test.
Variant TUsersExtraMethods::Call_IsEmptyStr(TObject*, Variant& Params) { return isBlanks(TextArg(Params, 0)); }
Variant TUsersExtraMethods::Call_CookieScan(TObject*, Variant& Params) {
  return CookieScan(TextArg(Params, 0), TextArg(Params, 1), IntArg(Params, 2));
}
// The three csm routines give scripts the mode values for CookieScan's third argument. They are
// functions because the table holds only function declarations, and their values come from the
// same constants C++ code uses.
Variant TUsersExtraMethods::Call_csmCaseSensitive(TObject*, Variant&) {
  return smallConstant(varSmallint, csmCaseSensitive);
}
Variant TUsersExtraMethods::Call_csmNotTrimName(TObject*, Variant&) {
  return smallConstant(varSmallint, csmNotTrimName);
}
Variant TUsersExtraMethods::Call_csmNotTrimValue(TObject*, Variant&) {
  return smallConstant(varSmallint, csmNotTrimValue);
}
Variant TUsersExtraMethods::Call_RecodeStr(TObject*, Variant& Params) {
  return RecodeStr(TextArg(Params, 0), TextArg(Params, 1));
}

// Conversions: the default ones never raise; the Try ones write Value back.

Variant TUsersExtraMethods::Call_StrToIntDef(TObject*, Variant& Params) {
  std::int32_t value = 0;
  // The default is read only when parsing fails, so its conversion to an integer takes place only
  // then.
  return TryStrToInt(TextArg(Params, 0), value) ? value : IntArg(Params, 1);
}
// Uses the local parser with its own range check: "-1" and "4294967296" both lead to the default.
Variant TUsersExtraMethods::Call_StrToDWordDef(TObject*, Variant& Params) {
  std::uint32_t value = 0;
  return tryStrToDWord(TextArg(Params, 0), value) ? value : CardinalArg(Params, 1);
}
Variant TUsersExtraMethods::Call_StrToInt64Def(TObject*, Variant& Params) {
  std::int64_t value = 0;
  // Both branches yield a Variant of an explicit 64-bit type: the cast to long long selects the
  // constructor, and the default is converted to varInt64.
  return TryStrToInt64(TextArg(Params, 0), value) ? Variant(static_cast<long long>(value))
                                                  : Arg(Params, 1).castTo(varInt64);
}
Variant TUsersExtraMethods::Call_StrToQWordDef(TObject*, Variant& Params) {
  std::uint64_t value = 0;
  // The parsed number or the default is chosen first as an unsigned 64-bit value, then wrapped, so
  // values above the Int64 maximum keep their sign-free meaning.
  return Variant(
      static_cast<unsigned long long>(tryStrToQWord(TextArg(Params, 0), value) ? value : Arg(Params, 1).toQWord()));
}
Variant TUsersExtraMethods::Call_StrToFloatDef(TObject*, Variant& Params) {
  double value = 0;
  // Both branches are a double, so the Extended of the declaration has double precision here.
  return TryStrToFloat(TextArg(Params, 0), value) ? value : FloatArg(Params, 1);
}
Variant TUsersExtraMethods::Call_TryStrToInt(TObject*, Variant& Params) {
  std::int32_t value = 0;
  const bool ok = TryStrToInt(TextArg(Params, 0), value);
  // Value is an Out parameter, so it is written on failure too: the script then finds 0, not what
  // its variable held before. The other Try routines keep the same rule.
  SetArg(Params, 1, ok ? value : 0);
  return ok;
}
Variant TUsersExtraMethods::Call_TryStrToDWord(TObject*, Variant& Params) {
  std::uint32_t value = 0;
  const bool ok = tryStrToDWord(TextArg(Params, 0), value);
  // The unsigned type is kept on both paths, so a number such as 4294967295 does not come back as
  // -1.
  SetArg(Params, 1, ok ? value : 0u);
  return ok;
}
Variant TUsersExtraMethods::Call_TryStrToInt64(TObject*, Variant& Params) {
  std::int64_t value = 0;
  const bool ok = TryStrToInt64(TextArg(Params, 0), value);
  // Cast to long long so that the written-back Variant holds a 64-bit integer even for small
  // numbers and for the 0 of a failure.
  SetArg(Params, 1, static_cast<long long>(ok ? value : 0));
  return ok;
}
Variant TUsersExtraMethods::Call_TryStrToQWord(TObject*, Variant& Params) {
  std::uint64_t value = 0;
  // Accepts up to 18446744073709551615; a larger decimal, or a negative one, gives False and 0.
  const bool ok = tryStrToQWord(TextArg(Params, 0), value);
  SetArg(Params, 1, static_cast<unsigned long long>(ok ? value : 0));
  return ok;
}
Variant TUsersExtraMethods::Call_TryStrToFloat(TObject*, Variant& Params) {
  double value = 0;
  const bool ok = TryStrToFloat(TextArg(Params, 0), value);
  SetArg(Params, 1, ok ? value : 0.0);
  return ok;
}

// Values by type code.

Variant TUsersExtraMethods::Call_VarToHex(TObject*, Variant& Params) { return VarToHex(Arg(Params, 0)); }
// The second argument is the type code the bytes are to be read as, needed because the digits
// alone do not tell the type.
Variant TUsersExtraMethods::Call_HexToVar(TObject*, Variant& Params) {
  return HexToVar(TextArg(Params, 0), IntArg(Params, 1));
}
Variant TUsersExtraMethods::Call_VarRangeMin(TObject*, Variant& Params) { return VarRangeMin(Arg(Params, 0)); }
Variant TUsersExtraMethods::Call_VarRangeMax(TObject*, Variant& Params) { return VarRangeMax(Arg(Params, 0)); }
Variant TUsersExtraMethods::Call_OrdVar(TObject*, Variant& Params) { return OrdVar(Arg(Params, 0)); }

// Numbers.

Variant TUsersExtraMethods::Call_MaxInt(TObject*, Variant&) { return std::numeric_limits<std::int32_t>::max(); }
// A quiet NaN passes through arithmetic without raising a signal. It compares unequal even to
// itself, so scripts have to test for it with IsNaN.
Variant TUsersExtraMethods::Call_NaN(TObject*, Variant&) { return std::numeric_limits<double>::quiet_NaN(); }
Variant TUsersExtraMethods::Call_Infinity(TObject*, Variant&) { return std::numeric_limits<double>::infinity(); }
Variant TUsersExtraMethods::Call_NegInfinity(TObject*, Variant&) { return -std::numeric_limits<double>::infinity(); }
Variant TUsersExtraMethods::Call_IsNaN(TObject*, Variant& Params) { return std::isnan(FloatArg(Params, 0)); }
// Serves two declarations, IsInf and IsInfinite, and is true for both signs of infinity; a NaN
// gives False.
Variant TUsersExtraMethods::Call_IsInfinite(TObject*, Variant& Params) { return std::isinf(FloatArg(Params, 0)); }
Variant TUsersExtraMethods::Call_MachEps(TObject*, Variant&) { return MachEps(); }

// The emExpand routines give scripts the values for the emMode argument of
// ExpandEnvironmentVariables, each taken from the C++ constant so that the two sides cannot drift
// apart.
Variant TUsersExtraMethods::Call_emExpandLikeWinC(TObject*, Variant&) {
  return smallConstant(varShortInt, emExpandLikeWinC);
}
Variant TUsersExtraMethods::Call_emExpandLikeWinE(TObject*, Variant&) {
  return smallConstant(varShortInt, emExpandLikeWinE);
}
Variant TUsersExtraMethods::Call_emExpandLikeUnix(TObject*, Variant&) {
  return smallConstant(varShortInt, emExpandLikeUnix);
}
Variant TUsersExtraMethods::Call_emExpandLikeBash(TObject*, Variant&) {
  return smallConstant(varShortInt, emExpandLikeBash);
}
Variant TUsersExtraMethods::Call_emExpandDefaults(TObject*, Variant&) {
  return smallConstant(varShortInt, emExpandDefaults);
}

// The named-pipe channel.

Variant TUsersExtraMethods::Call_EasyIpc_Init(TObject*, Variant& Params) {
  // The result is the THandle that the other five routines take as their first argument, so a
  // script has to call this one first and keep what it returns.
  return EasyIpc_Init(TextArg(Params, 0), TextArg(Params, 1));
}
Variant TUsersExtraMethods::Call_EasyIpc_Free(TObject*, Variant& Params) {
  // Handles are read as Cardinal, the same way in all the channel's routines, so one value names
  // the same channel in each.
  return EasyIpc_Free(CardinalArg(Params, 0));
}
Variant TUsersExtraMethods::Call_EasyIpc_Poll(TObject*, Variant& Params) {
  return EasyIpc_Poll(CardinalArg(Params, 0));
}
Variant TUsersExtraMethods::Call_EasyIpc_Send(TObject*, Variant& Params) {
  return EasyIpc_Send(CardinalArg(Params, 0), TextArg(Params, 1));
}
Variant TUsersExtraMethods::Call_EasyIpc_Recv(TObject*, Variant& Params) {
  // Count is passed on signed and unchecked, so its limits are those of EasyIpc_Recv.
  return EasyIpc_Recv(CardinalArg(Params, 0), IntArg(Params, 1));
}
Variant TUsersExtraMethods::Call_EasyIpc_Ctrl(TObject*, Variant& Params) {
  // Request and answer are both plain text, so new requests need no new declaration in the table.
  return EasyIpc_Ctrl(CardinalArg(Params, 0), TextArg(Params, 1));
}
