#include "tools/script_cases/case_host.h"

#include <exception>
#include <utility>

#include "core/vpcompil.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/variant.h"
#include "project/host_setup.h"

namespace {

// The compiler of the last case, kept until the next case starts: freeing its
// tables (thousands of identifiers) as a case's process ends changes nothing the
// case prints. It stays reachable, so leak checkers do not count it.
TVpCompiler* keptCompiler = nullptr;

class TCaseHost {
 public:
  TCaseHost(const std::string& Source, TZoLanguage Dialect) : source_(Source) {
    delete std::exchange(keptCompiler, nullptr);
    compiler_.ZoLanguage = Dialect;
    SetUpScriptHost(compiler_, {{"procedure Print(V: Variant)", [this](TObject*, Variant& Params) {
                                   writeLine(VarToStr(Params.at(0)));
                                   return Variant();
                                 }}});
    compiler_.OnGetUnitSource = [this](const std::string& UnitName) {
      return UnitName == "!" ? source_ : std::string();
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
    output_ += Text;
    output_ += '\n';
  }

  TDialogResponder previousResponder_;
  std::string source_;
  std::string output_;
  TVpCompiler& compiler_ = *new TVpCompiler(nullptr);
};

}  // namespace

TCaseOutcome RunScriptCase(const std::string& Source, TZoLanguage Dialect) {
  // Scripts reach Application and Screen as LumoRun's do.
  if (!Application) new TApplication(nullptr);
  return TCaseHost(Source, Dialect).Run();
}

void ReadCaseHostDeclarations() {
  for (TZoLanguage dialect : {slPascal, slPPlus}) {
    TVpCompiler compiler(nullptr);
    compiler.ZoLanguage = dialect;
    SetUpScriptHost(compiler, {{"procedure Print(V: Variant)", nullptr}});
    compiler.Compile();
  }
}
