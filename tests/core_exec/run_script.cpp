/*
 * Runs one script text in a fresh compiler and gathers its messages, printed lines and final
 * exception in a TScriptRun. The hooks are set before Compile, which calls them. They write into
 * run, which is declared first and so outlives the compiler.
 */
#include "tests/core_exec/run_script.h"

#include "core/vpcompil.h"
#include "platform/rtl/sysutils_exceptions.h"

TScriptRun RunScript(const std::string& Source, TZoLanguage Dialect) {
  TScriptRun run;
  TVpCompiler c(nullptr);
  c.ZoLanguage = Dialect;
  c.RussianKeywords = true;
  c.OnGetUnitSource = [&](const std::string& name) { return name == "!" ? Source : std::string(); };
  c.OnCompilerMessage = [](const std::string&) {};
  c.OnError = [&](TVpCompilerMessage* m) { run.Messages.push_back(m->GetText()); };
  c.OnAddClass = [](const TAddClassProc& AddClass) { AddClass(Exception::StaticClass(), "Исключение"); };
  c.OnAddMethod = [&](const TAddMethodProc& AddMethod) {
    AddMethod("procedure Print(V: Variant)", [&](TObject*, Variant& p) {
      run.Printed.push_back(VarToStr(p.at(0)));
      return Variant();
    });
  };
  // Compile is covered too: an Exception thrown there is recorded, and Compiled stays false.
  try {
    run.Compiled = c.Compile();
    if (run.Compiled) {
      Variant result;
      c.Run(result);
    }
  } catch (const Exception& e) {
    run.Exception = e.ClassName() + ": " + e.Message;
  }
  return run;
}
