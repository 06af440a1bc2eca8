#include "runhost/lumo_app.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "builtins/evars_file.h"
#include "builtins/process_environment.h"
#include "core/compiler.h"
#include "core/compiler_messages.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"
#include "project/host_setup.h"
#include "project/module_files.h"
#include "project/packed_document.h"
#include "project/project_options.h"
#include "project/url_fetch.h"
#include "project/user_settings.h"
#include "runhost/debug_session.h"
#include "project/engine_version.h"
#include "runhost/grid_sort_hooks.h"
#include "runhost/host_routines.h"
#include "runhost/script_roots.h"
#include "runhost/splash_window.h"

VELKO_CLASS_DEFINE(TLumoApp, TComponent, nullptr)

bool StopFlag = false;

TLumoCommandLine ParseLumoCommandLine(const std::vector<std::string>& Args) {
  TLumoCommandLine line;
  if (Args.size() > 0) line.Document = Args[0];
  if (Args.size() > 1) line.Mode = Args[1];
  if (Args.size() > 2) line.IdeServerId = Args[2];
  if (Args.size() > 3) line.ScriptArgs.assign(Args.begin() + 3, Args.end());
  return line;
}

namespace {

std::uint64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The folder part of the document argument; for a URL everything up to and
// including the last "/".
std::string DocumentFolder(const std::string& Document) {
  if (IsHttpURL(Document) || IsFtpURL(Document)) return Document.substr(0, Document.rfind('/') + 1);
  return ExtractFilePath(Document);
}

std::string DocumentFileName(const std::string& Document) {
  if (IsHttpURL(Document) || IsFtpURL(Document)) return Document.substr(Document.rfind('/') + 1);
  return ExtractFileName(Document);
}

}  // namespace

TLumoApp::TLumoApp(TComponent* AOwner, const TLumoCommandLine& CommandLine)
    : TComponent(AOwner), commandLine_(CommandLine), evars_(std::make_unique<TStringList>()) {
  StopFlag = false;
  Application->ProcessMessages();
  StartTicks = TickCount();
  ExeDir = ExtractFilePath(Application->ExeName());
  SetName("VPApplication");
  createCompiler();
  // A debug run links to the development environment before the document is read.
  if (commandLine_.DebugRun()) debug_->Open(commandLine_.IdeServerId, commandLine_.Mode == "T");

  options_ = new TProjectOptions(this);
  options_->Language = "PASCAL";
  const std::string& document = commandLine_.Document;
  if (document.empty()) {
    // Started without a document (by hand, most likely): nothing runs, but the
    // caller learns how to start it.
    std::fprintf(stderr,
                 "Usage: lumorun DOCUMENT [MODE SERVER-ID [ARGUMENT...]]\n"
                 "  DOCUMENT  an application document (.lm9, .sm9): a file, or an http, https or ftp URL\n");
    StopFlag = true;
    return;
  }
  LocalSetDir = UserSettingsFolder();
  // A URL's login never reaches the environment, the script constants or messages.
  const std::string published = URLWithoutCredentials(document);
  ScriptFileName = DocumentFileName(published);
  ScriptDir = DocumentFolder(published);
  publishEnvironment(published);
  ApplyEnvVarsFile(ExeDir + "evars.cfg", evars_.get());

  std::string text;
  if (!fetchDocument(document, text)) {
    // Nothing is shown on the screen, but the caller learns why nothing ran.
    std::fprintf(stderr, "No application document at %s\n", published.c_str());
    Failed = true;
    StopFlag = true;
    return;
  }
  if (IsPackedDocumentName(document)) {
    std::string decoded;
    DecodeApplicationText(text, decoded);
    text = std::move(decoded);
  }
  TRunDocument run = ReadRunDocument(text, published);
  if (run.HasOptions) readOptions(run.OptionsText);
  if (!StopFlag && options_->Picture()->Width() > 0) splash_ = new TSplashWindow(this, options_->Picture());
  // The splash window has its own copy of the picture.
  options_->SetPicture(nullptr);
  if (StopFlag) return;
  if (run.HasMetadata) {
    mainSource_ = std::move(run.MainSource);
    moduleList_ = std::move(run.Modules);
    if (!options_->ExternalPath().empty()) loadExternalModules();
  }
  if (mainSource_.empty()) {
    std::fprintf(stderr, "The application document %s has no program to run\n", published.c_str());
    Failed = true;
    StopFlag = true;
    return;
  }
  if (splash_) splash_->SetMaxProgress(moduleList_.Count());
  // The document's text is not needed once read: a big program is not held
  // twice more while it compiles and runs.
  std::string().swap(text);
  compileAndRun();
}

TLumoApp::~TLumoApp() = default;

void TLumoApp::createCompiler() {
  compiler_ = new TVpCompiler(Application);
  compiler_->SetName("PScript");
  // Every run has the debugger's application-wide exception handler.
  debug_ = std::make_unique<TDebugSession>(*compiler_);
  SetUpScriptHost(*compiler_, LumoHostRoutines(debug_->ValueSink()),
                  [this](const TAddConstProc& AddConst) { addHostConsts(AddConst); });
  compiler_->OnGetUnitSource = [this](const std::string& UnitName) { return unitSource(UnitName); };
  roots_ = std::make_unique<TScriptRootBuilder>(*compiler_, moduleList_);
  roots_->Attach();
}

void TLumoApp::publishEnvironment(const std::string& Document) {
  SetEnvironmentVariable("VELKO_SCRIPT_NAME", Document);
  SetEnvironmentVariable("VELKO_EXE_DIR", ExeDir);
  SetEnvironmentVariable("VELKO_SCRIPT_DIR", ScriptDir);
  SetEnvironmentVariable("VELKO_EXE_PID", std::to_string(getpid()));
  SetEnvironmentVariable("VELKO_LOCALSET_DIR", LocalSetDir);
}

bool TLumoApp::fetchDocument(const std::string& Document, std::string& Text) {
  // An http answer that is no success is an error naming the status, so a
  // broken server is told apart from a document that is not there.
  if (IsHttpURL(Document)) {
    Text = FetchURL(Document);
    return true;
  }
  if (IsFtpURL(Document)) {
    try {
      Text = FetchURL(Document);
      return true;
    } catch (const EFetchError&) {
      return false;
    }
  }
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(Document, ignored)) return false;
  std::ifstream in(Document, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  Text = bytes.str();
  return true;
}

void TLumoApp::readOptions(const std::string& Text) {
  TObjectTextReader reader;
  reader.ReadRootComponent(Text, options_);
  if (!options_->Title.empty()) Application->SetTitle(options_->Title);
  if (!options_->AppIcon()->Empty()) {
    Application->SetIcon(options_->AppIcon());
    Application->ProcessMessages();
  }
  compiler_->ZoLanguage = options_->Language == "VPASCAL" ? slPPlus : slPascal;
  const std::int32_t major = options_->MinVMajor, minor = options_->MinVMinor, revision = options_->MinVRevision;
  if ((major || minor || revision) && !CheckEngineVersion(major, minor, revision)) {
    MessageDlg(EngineUpdateMessage(major, minor, revision), mtWarning, TMsgDlgButtons{mbOK}, 0);
    StopFlag = true;
  }
}

void TLumoApp::loadExternalModules() {
  const std::string folder = ResolveExternalFolder(options_->ExternalPath());
  if (folder.empty()) return;
  std::vector<TModuleFile> files;
  LoadExternalModules(folder, ModuleSourceExt(options_->Language == "VPASCAL"), files);
  for (TModuleFile& file : files) {
    auto node = std::make_unique<TNodeObject>();
    node->Code = std::move(file.Code);
    node->ClassName = std::move(file.ClassName);
    node->Object = std::move(file.Object);
    node->External = true;
    moduleList_.Add(file.Name, std::move(node));
  }
}

std::string TLumoApp::unitSource(const std::string& UnitName) {
  if (splash_) splash_->Step();
  // Compiled once: the main program's text passes to the compiler.
  if (UnitName == "!") return std::exchange(mainSource_, std::string());
  TNodeObject* node = moduleList_.Find(UnitName);
  if (!node) return {};
  node->Used = true;
  return node->Code;
}

void TLumoApp::addHostConsts(const TAddConstProc& AddConst) {
  AddConst("ConfigPath", "string", Variant(ScriptDir));
  AddConst("VELKO_SCRIPT_DIR", "string", Variant(ScriptDir));
  AddConst("VELKO_SCRIPT_NAME", "string", Variant(ScriptFileName));
  AddConst("VELKO_EXE_DIR", "string", Variant(ExeDir));
  AddConst("VELKO_EXE_PID", "DWORD", Variant(unsigned(getpid())));
  AddConst("VELKO_LOCALSET_DIR", "string", Variant(LocalSetDir));
  for (int i = 0; i < evars_->Count(); ++i) {
    // A line without a name sets no variable and makes no constant either.
    const std::string name = evars_->Names(i);
    if (!name.empty()) AddConst(UTF8UpperCase(name), "string", Variant(evars_->ValueFromIndex(i)));
  }
  // Only the first compilation of a process gets the variables file's constants.
  evars_->Clear();
}

void TLumoApp::compileAndRun() {
  // Title clicks of data grids sort in a running application only.
  InstallGridSortHooks();
  compiler_->Clear();
  if (!compiler_->Compile()) {
    // The message loop the program enters next ends at once. In a debug run
    // the development environment has the errors; a program started on its
    // own writes them to the error output and fails, instead of ending in
    // silence as if it had run.
    if (!commandLine_.DebugRun()) {
      for (int i = 0; i < compiler_->Messages.Count(); ++i) {
        const auto* message = static_cast<TVpCompilerMessage*>(compiler_->Messages.GetItem(i));
        if (message->Kind == mkError) std::fprintf(stderr, "%s\n", message->GetText().c_str());
      }
      Failed = true;
    }
    Application->Terminate();
    return;
  }
  debug_->ReportStart(moduleList_, StartTicks, TickCount());
  Variant result;
  try {
    compiler_->Run(result);
  } catch (const EAbort&) {
    throw;  // ended on purpose, not failed
  } catch (const Exception& E) {
    // The error still ends the run and the process; the development
    // environment hears of it, with its place, before it hears of the end.
    debug_->ReportRunError(E);
    throw;
  }
}
