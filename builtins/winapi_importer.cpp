/*
 * Makes the window, process and shell functions of the global TWinApi object callable from
 * scripts. A table pairs each script declaration with a wrapper that unpacks the arguments, calls
 * the object and packs the result. AddClasses registers the class with this importer,
 * ImportTypeProps puts the table's rows on the script type, and AddMethods adds the function
 * WinApi, through which a script obtains the object. The type names from AddSimpleTypes are those
 * the declarations use for their parameters and results.
 */
#include "builtins/winapi_importer.h"

#include "builtins/method_args.h"
#include "builtins/process_environment.h"

VELKO_CLASS_DEFINE(TWinApiImport, TClassImporter, []() -> TObject* { return new TWinApiImport; })

namespace {

// Every wrapper works on the global instance: all instances behave alike.
using TWinApiCall = Variant (*)(TWinApi&, Variant&);

// One row of the table. The wrapper reads its arguments by position, so the order of the
// parameters in Declaration and the indexes in Call must change together: a parameter inserted in
// the middle shifts every index after it.
struct TWinApiMethod {
  const char* Declaration;
  TWinApiCall Call;
};

using U = std::uint32_t;
// Handles travel as unsigned 32-bit numbers in both directions. The separate name only marks which
// arguments are handles; the reading is the same as for any other cardinal.
U handleArg(const Variant& P, int I) { return CardinalArg(P, I); }
// The argument type chooses the Variant constructor and with it the sign: the bits FFFFFFFF are
// 4294967295 here and -1 through i32.
Variant u32(U Value) { return Variant(Value); }
Variant i32(std::int32_t Value) { return Variant(Value); }
// Carries the affinity masks, which have one bit for each processor and so need all 64 bits. The
// cast settles on one constructor, because uint64_t is unsigned long on some platforms and
// unsigned long long on others.
Variant u64(std::uint64_t Value) { return Variant(static_cast<unsigned long long>(Value)); }
// Gives the text the Unicode string type code. GetClassName and GetWindowText answer this way; the
// other text results keep the type that Variant gives a std::string.
Variant utf16(const std::string& Text) { return Variant(Text).castTo(varUString); }

// The lambdas must stay without captures, since only then do they convert to the plain function
// pointer of TWinApiCall; that is why the object comes in as a parameter. The two LongPtr rows
// call the same methods as the two Long rows, so their results are 32 bits wide as well.
const TWinApiMethod kMethods[] = {
    {"function FindWindow(aClassName, aWindowName: String): HWND",
     [](TWinApi& W, Variant& P) { return u32(W.FindWindow(TextArg(P, 0), TextArg(P, 1))); }},
    {"function FindWindowEx(hWndParent, hWndChildAfter: HWND; aClass, aWindow: String): HWND",
     [](TWinApi& W, Variant& P) {
       return u32(W.FindWindowEx(handleArg(P, 0), handleArg(P, 1), TextArg(P, 2), TextArg(P, 3)));
     }},
    {"function SendMessage(Wnd: HWND; Msg: Cardinal; WPAR: WPARAM; LPAR: LPARAM): LRESULT",
     [](TWinApi& W, Variant& P) {
       // The message number is read as unsigned, but both message parameters and the answer are
       // signed, so a negative LPAR goes through with its sign. PostMessage and SendMessageTimeOut
       // read these four arguments in the same way.
       return i32(W.SendMessage(handleArg(P, 0), CardinalArg(P, 1), IntArg(P, 2), IntArg(P, 3)));
     }},
    {"function PostMessage(Wnd: HWND; Msg: Cardinal; WPAR: WPARAM; LPAR: LPARAM): Boolean",
     [](TWinApi& W, Variant& P) {
       return Variant(W.PostMessage(handleArg(P, 0), CardinalArg(P, 1), IntArg(P, 2), IntArg(P, 3)));
     }},
    {"function BringWindowToTop(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.BringWindowToTop(handleArg(P, 0))); }},
    {"function CloseWindow(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.CloseWindow(handleArg(P, 0))); }},
    {"function GetClassName(Wnd: HWND): String",
     [](TWinApi& W, Variant& P) { return utf16(W.GetClassName(handleArg(P, 0))); }},
    {"function GetClientRectAsText(Wnd: HWND): String",
     [](TWinApi& W, Variant& P) { return Variant(W.GetClientRectAsText(handleArg(P, 0))); }},
    {"function GetAncestor(Wnd: HWND; gaFlags: UINT): HWND",
     [](TWinApi& W, Variant& P) { return u32(W.GetAncestor(handleArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetDesktopWindow: HWND", [](TWinApi& W, Variant&) { return u32(W.GetDesktopWindow()); }},
    {"function GetForegroundWindow: HWND", [](TWinApi& W, Variant&) { return u32(W.GetForegroundWindow()); }},
    {"function GetParent(Wnd: HWND): HWND", [](TWinApi& W, Variant& P) { return u32(W.GetParent(handleArg(P, 0))); }},
    {"function GetShellWindow: HWND", [](TWinApi& W, Variant&) { return u32(W.GetShellWindow()); }},
    {"function GetTopWindow(Wnd: HWND): HWND",
     [](TWinApi& W, Variant& P) { return u32(W.GetTopWindow(handleArg(P, 0))); }},
    {"function GetWindow(Wnd: HWND; uCmd: UINT): HWND",
     [](TWinApi& W, Variant& P) { return u32(W.GetWindow(handleArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetWindowProcessId(Wnd: HWND): DWORD",
     [](TWinApi& W, Variant& P) { return u32(W.GetWindowProcessId(handleArg(P, 0))); }},
    {"function GetWindowRectAsText(Wnd: HWND): String",
     [](TWinApi& W, Variant& P) { return Variant(W.GetWindowRectAsText(handleArg(P, 0))); }},
    {"function GetWindowText(Wnd: HWND): String",
     [](TWinApi& W, Variant& P) { return utf16(W.GetWindowText(handleArg(P, 0))); }},
    {"function IsChild(WndParent, Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.IsChild(handleArg(P, 0), handleArg(P, 1))); }},
    {"function IsIconic(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.IsIconic(handleArg(P, 0))); }},
    {"function IsWindow(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.IsWindow(handleArg(P, 0))); }},
    {"function IsWindowVisible(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.IsWindowVisible(handleArg(P, 0))); }},
    {"function IsZoomed(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.IsZoomed(handleArg(P, 0))); }},
    {"function MoveWindow(Wnd: HWND; X, Y, W, H: Integer; Repaint:Boolean): Boolean",
     [](TWinApi& W, Variant& P) {
       return Variant(
           W.MoveWindow(handleArg(P, 0), IntArg(P, 1), IntArg(P, 2), IntArg(P, 3), IntArg(P, 4), BoolArg(P, 5)));
     }},
    {"function SendMessageTimeOut(Wnd: HWND; Msg: Cardinal; WPAR: WPARAM; LPAR: LPARAM; Flags, TimeOut: UINT; var "
     "uResult: PtrUInt): LRESULT",
     [](TWinApi& W, Variant& P) {
       // A var parameter works in two steps: the call fills a local variable, then SetArg stores
       // it at the parameter's position, here 6. The store does not depend on the answer, and if
       // the call leaves the local alone the script receives 0.
       U result = 0;
       const std::int32_t answer = W.SendMessageTimeOut(handleArg(P, 0), CardinalArg(P, 1), IntArg(P, 2), IntArg(P, 3),
                                                        CardinalArg(P, 4), CardinalArg(P, 5), result);
       SetArg(P, 6, u32(result));
       return i32(answer);
     }},
    {"function SetForegroundWindow(Wnd: HWND): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.SetForegroundWindow(handleArg(P, 0))); }},
    {"function SetWindowPos(Wnd, WndInsertAfter: HWND; x, y, cx, cy: Integer; Flags: UINT): Boolean",
     [](TWinApi& W, Variant& P) {
       // The window to insert after is read as a handle, the position and size as signed numbers,
       // since coordinates may be negative on a desktop with several screens.
       return Variant(W.SetWindowPos(handleArg(P, 0), handleArg(P, 1), IntArg(P, 2), IntArg(P, 3), IntArg(P, 4),
                                     IntArg(P, 5), CardinalArg(P, 6)));
     }},
    {"function SetWindowText(Wnd: HWND; const Caption:String): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.SetWindowText(handleArg(P, 0), TextArg(P, 1))); }},
    {"function ShowWindow(Wnd: HWND; nCmdShow: Integer): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.ShowWindow(handleArg(P, 0), IntArg(P, 1))); }},
    {"function ShowWindowAsync(Wnd: HWND; nCmdShow: Integer): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.ShowWindowAsync(handleArg(P, 0), IntArg(P, 1))); }},
    {"function WindowFromPoint(x, y: Integer): HWND",
     [](TWinApi& W, Variant& P) { return u32(W.WindowFromPoint(IntArg(P, 0), IntArg(P, 1))); }},
    {"function SendWmCopyData(Target, Sender: HWND; dwData: PtrUInt; Data: String; Hex: Boolean): LRESULT",
     [](TWinApi& W, Variant& P) {
       // The declared PtrUInt is read as a 32-bit cardinal. Data and Hex are handed on together,
       // as the text is not decoded here.
       return i32(W.SendWmCopyData(handleArg(P, 0), handleArg(P, 1), CardinalArg(P, 2), TextArg(P, 3), BoolArg(P, 4)));
     }},
    {"function GetListOfProcesses(PID, PPID: Cardinal; Exe: String): String",
     [](TWinApi& W, Variant& P) {
       return Variant(W.GetListOfProcesses(CardinalArg(P, 0), CardinalArg(P, 1), TextArg(P, 2)));
     }},
    {"function GetListOfModules(PID: Cardinal): String",
     [](TWinApi& W, Variant& P) { return Variant(W.GetListOfModules(CardinalArg(P, 0))); }},
    {"function GetListOfWindows(PID: Cardinal; aClass, aTitle: String): String",
     [](TWinApi& W, Variant& P) {
       return Variant(W.GetListOfWindows(CardinalArg(P, 0), TextArg(P, 1), TextArg(P, 2)));
     }},
    {"function GetProcessId(hProcess: THandle): DWORD",
     [](TWinApi& W, Variant& P) { return u32(W.GetProcessId(handleArg(P, 0))); }},
    {"function GetCurrentProcess: THandle", [](TWinApi& W, Variant&) { return u32(W.GetCurrentProcess()); }},
    {"function GetCurrentProcessId: DWORD", [](TWinApi& W, Variant&) { return u32(W.GetCurrentProcessId()); }},
    {"function CloseHandle(hObject: THandle): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.CloseHandle(handleArg(P, 0))); }},
    {"function OpenProcess(dwDesiredAccess: DWORD; bInheritHandle: Boolean;  dwProcessId: DWORD): THandle",
     [](TWinApi& W, Variant& P) { return u32(W.OpenProcess(CardinalArg(P, 0), BoolArg(P, 1), CardinalArg(P, 2))); }},
    {"function GetExitCodeProcess(hProcess: THandle; var lpExitCode: DWord): Boolean",
     [](TWinApi& W, Variant& P) {
       // The zero is only a starting value and does not reach the script when the query fails.
       U code = 0;
       const bool known = W.GetExitCodeProcess(handleArg(P, 0), code);
       // A failed query stores -1, so it cannot be taken for a process that ended with code 0. A
       // real code stays unsigned: FFFFFFFF arrives as 4294967295 and remains distinct from the -1
       // of a failure.
       SetArg(P, 1, known ? u32(code) : i32(-1));
       return Variant(known);
     }},
    {"function GetProcessImageFileName(hProcess: THandle): String",
     [](TWinApi& W, Variant& P) { return Variant(W.GetProcessImageFileName(handleArg(P, 0))); }},
    {"function TerminateProcess(hProcess: THandle; uExitCode: UInt): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.TerminateProcess(handleArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetPriorityClass(hProcess: THandle): DWORD",
     [](TWinApi& W, Variant& P) { return u32(W.GetPriorityClass(handleArg(P, 0))); }},
    {"function SetPriorityClass(hProcess: THandle; dwPriorityClass: DWORD): Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.SetPriorityClass(handleArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetProcessTimesAsText(hProcess: THandle): String",
     [](TWinApi& W, Variant& P) { return Variant(W.GetProcessTimesAsText(handleArg(P, 0))); }},
    {"function GetSystemTimesAsText: String", [](TWinApi& W, Variant&) { return Variant(W.GetSystemTimesAsText()); }},
    {"function GetProcessAffinityMask(hProcess: THandle): QWord",
     [](TWinApi& W, Variant& P) { return u64(W.GetProcessAffinityMask(handleArg(P, 0))); }},
    {"function GetSystemAffinityMask: QWord", [](TWinApi& W, Variant&) { return u64(W.GetSystemAffinityMask()); }},
    {"function SetProcessAffinityMask(hProcess:THandle; Affinity:QWord):Boolean",
     [](TWinApi& W, Variant& P) { return Variant(W.SetProcessAffinityMask(handleArg(P, 0), Arg(P, 1).toQWord())); }},
    {"function WinExec(lpCmdLine: String; uCmdShow: UINT): UINT",
     [](TWinApi& W, Variant& P) { return u32(W.WinExec(TextArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetWindowLong(Wnd:HWND; nIndex:Integer):LongInt",
     [](TWinApi& W, Variant& P) { return i32(W.GetWindowLong(handleArg(P, 0), IntArg(P, 1))); }},
    {"function SetWindowLong(Wnd:HWND; nIndex:Integer; dwNewLong:LongInt):LongInt",
     [](TWinApi& W, Variant& P) { return i32(W.SetWindowLong(handleArg(P, 0), IntArg(P, 1), IntArg(P, 2))); }},
    {"function GetWindowLongPtr(Wnd:HWND; nIndex:Integer):PtrInt",
     [](TWinApi& W, Variant& P) { return i32(W.GetWindowLong(handleArg(P, 0), IntArg(P, 1))); }},
    {"function SetWindowLongPtr(Wnd:HWND; nIndex:Integer; dwNewLong:PtrInt):PtrInt",
     [](TWinApi& W, Variant& P) { return i32(W.SetWindowLong(handleArg(P, 0), IntArg(P, 1), IntArg(P, 2))); }},
    {"function ShellExecuteEx(fMask:DWORD; wnd:HWND; lpVerb:WideString; lpFile:WideString; lpParameters:WideString; "
     "lpDirectory:WideString; nShow:Integer; lpClass:WideString; hkeyClass:THandle; dwHotKey:DWORD; hIcon:THandle; "
     "var hInstApp:THandle; var hProcess:THandle):Boolean",
     [](TWinApi& W, Variant& P) {
       // Positions 7 to 10 (lpClass, hkeyClass, dwHotKey and hIcon) belong to the declaration but
       // are not passed to the call. They still count as positions, which puts the two var
       // parameters at 11 and 12.
       U instance = 0, process = 0;
       const bool done = W.ShellExecuteEx(CardinalArg(P, 0), handleArg(P, 1), TextArg(P, 2), TextArg(P, 3),
                                          TextArg(P, 4), TextArg(P, 5), IntArg(P, 6), instance, process);
       // Both outputs are stored before the result is returned and whether or not the call
       // succeeded, so the script's earlier values are replaced either way.
       SetArg(P, 11, u32(instance));
       SetArg(P, 12, u32(process));
       return Variant(done);
     }},
    {"function WaitForSingleObject(hHandle:THandle; dwMilliseconds:DWORD):DWORD",
     [](TWinApi& W, Variant& P) { return u32(W.WaitForSingleObject(handleArg(P, 0), CardinalArg(P, 1))); }},
    {"function GetACP:UINT", [](TWinApi& W, Variant&) { return u32(W.GetACP()); }},
    {"function GetOEMCP:UINT", [](TWinApi& W, Variant&) { return u32(W.GetOEMCP()); }},
};
// Stops the build when a row is added or lost without a deliberate change of this count.
static_assert(std::size(kMethods) == 59);

}  // namespace

// Every name becomes a plain integer type for scripts, signed or not. The name therefore says
// nothing about how a value is read; that is decided in the wrapper by IntArg, CardinalArg or
// handleArg. ULONG, SizeInt and SizeUInt occur in no row of the table.
void TWinApiImport::AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) {
  for (const char* name : {"UINT", "ULONG", "WPARAM", "LPARAM", "LRESULT", "PtrInt", "PtrUInt", "SizeInt", "SizeUInt"})
    AddSimpleType(name, btInt);
}

void TWinApiImport::AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc&) {
  // The link leads from the registered type back to this object, whose ImportTypeProps supplies
  // the methods. It points at this very instance, which therefore has to exist for as long as the
  // type uses it.
  AddClass(TWinApi::StaticClass(), "")->Importer = this;
}

void TWinApiImport::AddMethods(const TAddMethodProc& AddMethod) {
  // The script receives the object as an integer reference obtained from LiveObjects, not as an
  // address. The function has no parameters and ignores both of its arguments.
  AddMethod("function WinApi: TWinApi",
            [](TObject*, Variant&) { return Variant(static_cast<long long>(LiveObjects::RefOf(WinApi()))); });
}

void TWinApiImport::ImportTypeProps(TVpType* AType) {
  // The comparison is with the lower-case form of the name, so the literal has to be in lower case
  // too. A type of any other name is left untouched.
  if (AType->LowerName != "twinapi") return;
  // Each lambda copies the function pointer out of the row, so it does not depend on the loop
  // variable once the loop is over. WinApi() is evaluated at every call and not at registration,
  // and the object argument is ignored, so a script's call reaches the global instance whichever
  // reference it was made through.
  for (const TWinApiMethod& method : kMethods)
    AType->AddTypeMethod(method.Declaration,
                         [call = method.Call](TObject*, Variant& Params) { return call(*WinApi(), Params); });
}
