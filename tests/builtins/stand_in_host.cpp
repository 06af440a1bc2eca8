#include "tests/builtins/stand_in_host.h"

#include "builtins/vpi_methods.h"

void PrepareStandInHost(TVpCompiler& Compiler) {
  CoreMethods();
  Compiler.RussianKeywords = true;
  Compiler.OnAddSimpleType = [](const TAddSimpleTypeProc& AddSimpleType) { AddSimpleType("TFontQuality", btEnum); };
}
