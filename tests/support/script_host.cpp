/*
 * Connects the compiler's callbacks to the host's public containers, which fill up during
 * CompileAndRun.
 */
#include "tests/support/script_host.h"

#include "platform/rtl/sysutils_exceptions.h"

TScriptHost::TScriptHost(std::string Program, TZoLanguage Dialect) {
  Texts["!"] = std::move(Program);
  Compiler.ZoLanguage = Dialect;
  Compiler.RussianKeywords = true;
  // This callback and others capture this, so the host must stay at its address while the compiler
  // can call them. A name without a text is still recorded and gets an empty source.
  Compiler.OnGetUnitSource = [this](const std::string& name) {
    Asked.push_back(name);
    auto it = Texts.find(name);
    return it == Texts.end() ? std::string() : it->second;
  };
  Compiler.OnError = [this](TVpCompilerMessage* m) { Messages.push_back(m->GetText()); };
  Compiler.OnAddClass = [](const TAddClassProc& AddClass) { AddClass(::Exception::StaticClass(), "Исключение"); };
  Compiler.OnAddMethod = [this](const TAddMethodProc& AddMethod) {
    AddMethod("procedure Print(V: Variant)", [this](TObject*, Variant& p) {
      Printed.push_back(VarToStr(p.at(0)));
      return Variant();
    });
  };
}

bool TScriptHost::CompileAndRun() {
  try {
    if (!Compiler.Compile()) return false;
    Variant result;
    Compiler.Run(result);
  } catch (const ::Exception& e) {
    // Exception here is the string member, hence ::Exception for the class in the catch.
    Exception = e.ClassName() + ": " + e.Message;
  }
  return true;
}
