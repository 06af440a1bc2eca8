/*
 * Makes child processes, their pipe streams, two timers and ini files available to scripts. The
 * class table ties each class to the function that adds its members, where it has one, and the
 * importer defined at the end works from that table and the one of value types. Most members wrap
 * a native method directly; the ini file's constructors and ReadSectionValues use lambdas because
 * they have to build or supply something the script does not pass.
 */
#include "bindings/classlib/system_classes_importer.h"

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/classes/ini_files.h"
#include "platform/classes/pipe_streams.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/classes/timers.h"

namespace {

void importProcessMembers(TVpType* AType) {
  using P = TProcess;
  AType->AddTypeMethod("Procedure Execute", Native<P>(&P::Execute));
  // Closing the input pipe is how a child that reads to the end of its input learns that nothing
  // more is coming.
  AType->AddTypeMethod("procedure CloseInput", Native<P>(&P::CloseInput));
  AType->AddTypeMethod("procedure CloseOutput", Native<P>(&P::CloseOutput));
  AType->AddTypeMethod("procedure CloseStderr", Native<P>(&P::CloseStderr));
  AType->AddTypeMethod("Function Resume: Integer", Native<P>(&P::Resume));
  AType->AddTypeMethod("Function Suspend: Integer", Native<P>(&P::Suspend));
  AType->AddTypeMethod("Function Terminate (AExitCode : Integer): Boolean", Native<P>(&P::Terminate));
  AType->AddTypeMethod("Function WaitOnExit: Boolean", Native<P>(&P::WaitOnExit));
  // The handles and identifiers have getters only, since they describe the process and are not for
  // scripts to set.
  AddAccessorProperty<&P::Handle>(AType, {{"Handle", "THandle"}});
  AddAccessorProperty<&P::ProcessHandle>(AType, {{"ProcessHandle", "THandle"}});
  AddAccessorProperty<&P::ThreadHandle>(AType, {{"ThreadHandle", "THandle"}});
  AddAccessorProperty<&P::ProcessID>(AType, {{"ProcessID", "Integer"}});
  AddAccessorProperty<&P::ThreadID>(AType, {{"ThreadID", "Integer"}});
  // The stream types are seen from the parent's side: it writes to the child's Input, hence an
  // output stream, and reads from the child's Output, hence an input stream.
  AddAccessorProperty<&P::Input>(AType, {{"Input", "TOutputPipeStream"}});
  AddAccessorProperty<&P::Output>(AType, {{"Output", "TInputPipeStream"}});
  // The type name as the class library writes it; names resolve without regard to case.
  AddAccessorProperty<&P::Stderr>(AType, {{"Stderr", "TinputPipeStream"}});
  AddAccessorProperty<&P::ExitStatus>(AType, {{"ExitStatus", "Integer"}});
  // InheritHandles is a plain data member, so it needs the field wrappers in place of an accessor
  // pair.
  AType->AddProperty("InheritHandles", "Boolean", FieldGetter<P>(&P::InheritHandles),
                     FieldSetter<P>(&P::InheritHandles));
}

void importInputPipeStreamMembers(TVpType* AType) {
  // Lets a script see whether the pipe holds data before a read that might otherwise wait.
  AddAccessorProperty<&TInputPipeStream::NumBytesAvailable>(AType, {{"NumBytesAvailable", "Integer"}});
}

// Both constructors make a plain TIniFile whatever class the script names,
// with only the escaping of line feeds as asked.
TIniFileOptions escapeOption(const Variant& Escape) {
  TIniFileOptions options;
  // The set starts out empty, so a false argument leaves every option off.
  if (Escape.toBool()) options.Include(ifoEscapeLineFeeds);
  return options;
}

void importIniFileMembers(TVpType* AType) {
  using I = TIniFile;
  // The instance argument is ignored and a new object is returned. The wrapper reads argument 1
  // unconditionally, so the declared default False must already be in the argument list when a
  // script leaves it out.
  AType->AddTypeMethod(
      "constructor Create(const AFileName: string; AEscapeLineFeeds : Boolean = False)",
      [](TObject*, Variant& p) { return ObjectResult(new TIniFile(p.at(0).toString(), escapeOption(p.at(1)))); });
  AType->AddTypeMethod("constructor CreateStream(AStream: TStream; AEscapeLineFeeds : Boolean = False)",
                       [](TObject*, Variant& p) {
                         // Converting the argument to a TStream pointer selects the stream
                         // constructor of TIniFile, where the wrapper above selects the one taking
                         // a file name.
                         return ObjectResult(new TIniFile(ObjectArg<TStream>(p.at(0)), escapeOption(p.at(1))));
                       });
  AType->AddTypeMethod("function ReadString(const Section, Ident, Default: string): string",
                       Native<I>(&I::ReadString));
  AType->AddTypeMethod("procedure WriteString(const Section, Ident, Value: String)", Native<I>(&I::WriteString));
  AType->AddTypeMethod("procedure ReadSection(const Section: string; Strings: TStrings)", Native<I>(&I::ReadSection));
  AType->AddTypeMethod("procedure ReadSectionRaw(const Section: string; Strings: TStrings)",
                       Native<I>(&I::ReadSectionRaw));
  AType->AddTypeMethod("procedure ReadSections(Strings: TStrings)", Native<I>(&I::ReadSections));
  // The script passes two arguments but the native call takes three. The option set is fixed here
  // to svoIncludeInvalid, which is why a lambda is used and not a member pointer.
  AType->AddTypeMethod("procedure ReadSectionValues(const Section: string; Strings: TStrings)",
                       ArgProcedure<I>([](I* ini, const Variant& p) {
                         ini->ReadSectionValues(p.at(0).toString(), ObjectArg<TStrings>(p.at(1)),
                                                TSectionValuesOptions{svoIncludeInvalid});
                       }));
  AType->AddTypeMethod("procedure EraseSection(const Section: string)", Native<I>(&I::EraseSection));
  AType->AddTypeMethod("procedure DeleteKey(const Section, Ident: String)", Native<I>(&I::DeleteKey));
  AType->AddTypeMethod("procedure UpdateFile", Native<I>(&I::UpdateFile));
  AType->AddTypeMethod("function SectionExists(const Section: string): Boolean", Native<I>(&I::SectionExists));
  AType->AddTypeMethod("function ValueExists(const Section, Ident: string): Boolean", Native<I>(&I::ValueExists));
  // The file name is settled at construction, so there is no setter.
  AType->AddProperty(
      "FileName", "string", [](TObject* i) { return Variant(As<I>(i)->FileName()); }, nullptr);
  // Read-only as well, because the choice is made through the constructor's second argument;
  // CaseSensitive, StripQuotes and CacheUpdates can be changed on a live object.
  AddAccessorProperty<&I::EscapeLineFeeds>(AType, {{"EscapeLineFeeds", "boolean"}});
  AddAccessorProperty<&I::CaseSensitive, &I::SetCaseSensitive>(AType, {{"CaseSensitive", "Boolean"}});
  AddAccessorProperty<&I::StripQuotes, &I::SetStripQuotes>(AType, {{"StripQuotes", "Boolean"}});
  AddAccessorProperty<&I::Stream>(AType, {{"Stream", "TStream"}});
  AddAccessorProperty<&I::CacheUpdates, &I::SetCacheUpdates>(AType, {{"CacheUpdates", "Boolean"}});
}

// No class here has a Russian name. The pipe streams stand ahead of TProcess, whose Input, Output
// and Stderr are declared with those types.
const TClassEntry kClasses[] = {
    {classOf<TTimer>, "", nullptr, false},
    {classOf<TIdleTimer>, "", nullptr, false},
    {classOf<TInputPipeStream>, "", importInputPipeStreamMembers},
    {classOf<TOutputPipeStream>, "", nullptr, false},
    {classOf<TProcess>, "", importProcessMembers},
    {classOf<TIniFile>, "", importIniFileMembers},
};

// Option enumerations and the sets over them have separate rows, as with TProcessOption and
// TProcessOptions.
const TTypeEntry kTypes[] = {
    {&TI_TIdleTimerAutoEvent}, {&TI_TIdleTimerAutoEvents}, {&TI_TProcessOption},  {&TI_TShowWindowOptions},
    {&TI_TStartupOption},      {&TI_TProcessPriority},     {&TI_TProcessOptions}, {&TI_TStartupOptions},
};

const TImportTables kTables{.Classes = kClasses, .Types = kTypes};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TZoSystemImport, kTables)
