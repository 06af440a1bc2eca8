// LumoRun's start-up object: everything the runtime does before the message
// loop happens in its constructor. It reads the command line, publishes the
// program's paths in the environment, applies "evars.cfg", fetches the
// application document from a file or URL, reads the project options, checks
// the engine version the application needs, builds the module list (the
// document's modules, then the external ones), sets up the compiler, and
// compiles and runs the main program, whose forms are built from their stored
// designs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/binding.h"
#include "platform/classes/component.h"
#include "project/app_document.h"

class TDebugSession;
class TProjectOptions;
class TScriptRootBuilder;
class TSplashWindow;
class TStringList;
class TVpCompiler;

// The command line as LumoRun reads it: the document (path or URL), the mode
// letter and the development environment's server for a debug run, and the
// arguments that belong to the script.
struct TLumoCommandLine {
  std::string Document;
  std::string Mode;  // "D" run, "T" step; anything else is no mode
  std::string IdeServerId;
  std::vector<std::string> ScriptArgs;
  // A debug run needs both the mode letter and the server identifier.
  bool DebugRun() const { return (Mode == "D" || Mode == "T") && !IdeServerId.empty(); }
};

// Argv without the program name.
TLumoCommandLine ParseLumoCommandLine(const std::vector<std::string>& Args);

// Set when start-up decided not to run: the program skips the message loop.
extern bool StopFlag;

class TLumoApp : public TComponent {
  VELKO_CLASS_DECLARE(TLumoApp)
 public:
  // The whole start-up; errors it does not handle (an unsupported or malformed
  // document, a form file without metadata, an http answer that is no success)
  // propagate after the half-made object is gone.
  TLumoApp(TComponent* AOwner, const TLumoCommandLine& CommandLine);
  ~TLumoApp() override;

  TProjectOptions* Options() const { return options_; }
  const TModuleList& ModuleList() const { return moduleList_; }
  TVpCompiler* Compiler() const { return compiler_; }

  std::string ExeDir;     // with a trailing delimiter
  std::string ScriptDir;  // with a trailing delimiter; a URL's without credentials
  std::string ScriptFileName;
  std::string LocalSetDir;  // the per-user settings folder, with a trailing delimiter
  std::uint64_t StartTicks = 0;
  // The run ended by an error it wrote to the error output (no document, a
  // program that does not compile): the process ends with a failure code.
  bool Failed = false;

 private:
  void createCompiler();
  void publishEnvironment(const std::string& Document);
  bool fetchDocument(const std::string& Document, std::string& Text);
  void readOptions(const std::string& Text);
  void loadExternalModules();
  void compileAndRun();
  std::string unitSource(const std::string& UnitName);
  void addHostConsts(const TAddConstProc& AddConst);

  TLumoCommandLine commandLine_;
  TVpCompiler* compiler_ = nullptr;  // owned by the application object
  std::unique_ptr<TDebugSession> debug_;
  TProjectOptions* options_ = nullptr;
  std::string mainSource_;
  TModuleList moduleList_;
  std::unique_ptr<TStringList> evars_;
  TSplashWindow* splash_ = nullptr;  // owned by this object
  std::unique_ptr<TScriptRootBuilder> roots_;
};
