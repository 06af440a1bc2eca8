#include "tools/script_cases/case_host.h"

#include <exception>
#include <utility>

#include "core/compiler.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"
#include "project/host_setup.h"
#include "tools/script_cases/case_files.h"

namespace {

// The case running now, which Print writes to: the compilers are set up before
// their cases (see PrepareCaseHost), so the routine cannot hold its case.
class TCaseHost;
TCaseHost* caseOutput = nullptr;
// The host routine Print: one line of the running case's output.
Variant printLine(TObject*, Variant& Params);

// The compiler of the last case, kept until the next case starts: freeing its
// tables (thousands of identifiers) as a case's process ends changes nothing the
// case prints. It stays reachable, so leak checkers do not count it.
TVpCompiler* keptCompiler = nullptr;

// A compiler of each dialect with its imports run, waiting for a case.
TVpCompiler* preparedCompilers[2] = {};

TVpCompiler*& preparedFor(TZoLanguage Dialect) { return preparedCompilers[Dialect == slPPlus ? 1 : 0]; }

// The routines the host has besides Print (SetCaseHostRoutines).
std::vector<THostRoutine>& moreRoutines() {
  static std::vector<THostRoutine> routines;
  return routines;
}

TVpCompiler* newCompiler(TZoLanguage Dialect) {
  // Scripts reach Application and Screen as LumoRun's do.
  if (!Application) new TApplication(nullptr);
  auto* compiler = new TVpCompiler(nullptr);
  compiler->ZoLanguage = Dialect;
  std::vector<THostRoutine> routines{{"procedure Print(V: Variant)", printLine}};
  routines.insert(routines.end(), moreRoutines().begin(), moreRoutines().end());
  SetUpScriptHost(*compiler, std::move(routines));
  return compiler;
}

class TCaseHost {
 public:
  TCaseHost(std::string Source, TZoLanguage Dialect, std::function<void(const std::string&)> OnOutput,
            std::filesystem::path UnitFolder)
      : source_(std::move(Source)),
        unitFolder_(std::move(UnitFolder)),
        onOutput_(std::move(OnOutput)),
        compiler_(takeCompiler(Dialect)),
        previousOutput_(std::exchange(caseOutput, this)) {
    compiler_.OnGetUnitSource = [this](const std::string& UnitName) {
      // The host compiles once: the program's text passes to the compiler
      // rather than being held twice while it compiles and runs.
      if (UnitName == "!") return std::exchange(source_, std::string());
      if (unitFolder_.empty() || UnitName.find_first_of("/\\.") != std::string::npos) return std::string();
      return ReadCaseFile(unitFolder_ / (UnitName + ".pas")).value_or(std::string());
    };
    // Hints reach OnError too; the output keeps the errors, the message file
    // every kind.
    compiler_.OnError = [this](TVpCompilerMessage* AMessage) {
      if (AMessage->Kind == mkError) writeLine(AMessage->GetText());
    };
    // No dialog opens: each one prints its text among the case's lines and
    // takes its default answer.
    previousResponder_ = SetDialogResponder([this](const TDialogRequest& Request, TDialogAnswer& Answer) {
      writeLine("Dialog: " + Request.Text);
      Answer = DefaultDialogAnswer(Request);
      return true;
    });
  }
  ~TCaseHost() {
    caseOutput = previousOutput_;
    SetDialogResponder(std::move(previousResponder_));
    // Nothing calls back into this host from now on.
    compiler_.OnGetUnitSource = nullptr;
    compiler_.OnError = nullptr;
    keptCompiler = &compiler_;
  }
  TCaseHost(const TCaseHost&) = delete;
  TCaseHost& operator=(const TCaseHost&) = delete;

  TCaseOutcome Run() {
    try {
      if (compiler_.Compile()) {
        Variant result;
        compiler_.Run(result);
      }
    } catch (const Exception& e) {
      writeLine("Exception " + e.ClassName() + ": " + e.Message);
    } catch (const std::exception& e) {
      writeLine(std::string("Exception std::exception: ") + e.what());
    }
    TCaseOutcome outcome;
    outcome.Output = SplitLines(output_);
    for (int i = 0; i < compiler_.Messages.Count(); ++i)
      outcome.Messages.push_back(static_cast<TVpCompilerMessage*>(compiler_.Messages.GetItem(i))->GetText());
    return outcome;
  }

 private:
  // Every printed text ends with a line feed; the whole output is split into
  // lines once, so a text holding line feeds prints several lines.
  void writeLine(const std::string& Text) {
    const std::size_t from = output_.size();
    output_ += Text;
    output_ += '\n';
    if (onOutput_) onOutput_(output_.substr(from));
  }

  static TVpCompiler& takeCompiler(TZoLanguage Dialect) {
    delete std::exchange(keptCompiler, nullptr);  // the host keeps one compiler between cases
    TVpCompiler* prepared = std::exchange(preparedFor(Dialect), nullptr);
    return prepared ? *prepared : *newCompiler(Dialect);
  }

  friend Variant printLine(TObject*, Variant& Params);

  TDialogResponder previousResponder_;
  std::string source_;
  std::filesystem::path unitFolder_;
  std::string output_;
  std::function<void(const std::string&)> onOutput_;
  TVpCompiler& compiler_;
  TCaseHost* previousOutput_;
};

Variant printLine(TObject*, Variant& Params) {
  if (caseOutput) caseOutput->writeLine(VarToStr(Params.at(0)));
  return Variant();
}

}  // namespace

TCaseOutcome RunScriptCase(std::string Source, TZoLanguage Dialect,
                           std::function<void(const std::string& Text)> OnOutput,
                           const std::filesystem::path& UnitFolder) {
  return TCaseHost(std::move(Source), Dialect, std::move(OnOutput), UnitFolder).Run();
}

void PrepareCaseHost(TZoLanguage Dialect) {
  TVpCompiler*& prepared = preparedFor(Dialect);
  if (prepared) return;
  prepared = newCompiler(Dialect);
  prepared->PrepareImports();
}

void SetCaseHostRoutines(std::vector<THostRoutine> Routines) {
  moreRoutines() = std::move(Routines);
  // The compilers prepared so far have the routines of before.
  for (TVpCompiler*& prepared : preparedCompilers) delete std::exchange(prepared, nullptr);
}
