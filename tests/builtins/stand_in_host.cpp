#include "tests/builtins/stand_in_host.h"

#include "builtins/vpi_methods.h"
#include "platform/classes/format_set.h"
#include "platform/classes/string_list.h"

void PrepareStandInHost(TVpCompiler& Compiler) {
  CoreMethods();
  Compiler.RussianKeywords = true;
  Compiler.OnAddSimpleType = [](const TAddSimpleTypeProc& AddSimpleType) {
    AddSimpleType("TRect", btRecord);
    AddSimpleType("TFontQuality", btEnum);
  };
  Compiler.OnAddClass = [](const TAddClassProc& AddClass) {
    AddClass(TStrings::StaticClass(), "");
    AddClass(TFormatSet::StaticClass(), "ТНастройкиФормата");
    AddClass(Exception::StaticClass(), "");
  };
}
