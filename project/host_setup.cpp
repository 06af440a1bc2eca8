/*
 * Fills in a compiler's registration events so that scripts find the host's constants, objects,
 * importers and routines. SetUpScriptHost calls CoreMethods at once but stores the rest as
 * callbacks, which register nothing until they are fired with an Add function. Platform constants,
 * global objects and importers come from the free functions here, while the routines and extra
 * constants of one particular host travel inside the lambdas.
 */
#include "project/host_setup.h"

#include <utility>

#include "bindings/classlib/extra_controls_importer.h"
#include "bindings/classlib/system_classes_importer.h"
#include "bindings/data/own_controls_importer.h"
#include "bindings/data/multi_database_importer.h"
#include "bindings/libs/activex_importer.h"
#include "bindings/libs/chart_importer.h"
#include "bindings/libs/spreadsheet_importer.h"
#include "bindings/libs/json_importer.h"
#include "bindings/libs/report_importer.h"
#include "bindings/libs/regex_importer.h"
#include "bindings/libs/sound_importer.h"
#include "bindings/libs/xml_importer.h"
#include "bindings/libs/network_importer.h"
#include "builtins/core_routines.h"
#include "builtins/winapi_importer.h"
#include "core/compiler.h"
#include "platform/gui/application.h"
#include "platform/gui/screen.h"

void RegisterPlatformConstants(const TAddConstProc& AddConst) {
  // Values repeat across names, so the table reads only from name to value. The last four are
  // scrolling flags rather than show codes and combine as bits: SW_INVALIDATE with SW_ERASE gives
  // 6, the same number as SW_MINIMIZE.
  static const std::pair<const char*, int> kShowCodes[] = {{"SW_HIDE", 0},           {"SW_SHOWNORMAL", 1},
                                                           {"SW_NORMAL", 1},         {"SW_SHOWMINIMIZED", 2},
                                                           {"SW_SHOWMAXIMIZED", 3},  {"SW_MAXIMIZE", 3},
                                                           {"SW_SHOWNOACTIVATE", 4}, {"SW_SHOW", 5},
                                                           {"SW_MINIMIZE", 6},       {"SW_SHOWMINNOACTIVE", 7},
                                                           {"SW_SHOWNA", 8},         {"SW_RESTORE", 9},
                                                           {"SW_SHOWDEFAULT", 10},   {"SW_MAX", 10},
                                                           {"SW_SCROLLCHILDREN", 1}, {"SW_INVALIDATE", 2},
                                                           {"SW_ERASE", 4},          {"SW_SMOOTHSCROLL", 16}};
  for (const auto& [name, value] : kShowCodes) AddConst(name, "Integer", Variant(value));
  // These are fixed literals, not detected at run time, so a build for another system needs other
  // values here.
  AddConst("WINDOWS", "Boolean", Variant(false));
  AddConst("LINUX", "Boolean", Variant(true));
  AddConst("MACOS", "Boolean", Variant(false));
}

void RegisterGlobalObjects(const TAddObjectProc& AddObject) {
  // The pointer is read when the event fires, not during SetUpScriptHost, so an Application
  // created between the two is still registered. A null one is skipped.
  if (Application) AddObject("Application", Application);
  if (Screen) AddObject("Screen", Screen);
}

void RegisterImportLibraries(const TAddImporterProc& AddImporter) {
  // The host's own importers in their fixed order; the places of those still
  // to come are kept in the comments.
  AddImporter(THalvexImport::StaticClass());      // 1
  AddImporter(TZoMiscImport::StaticClass());      // 2
  AddImporter(TZoSystemImport::StaticClass());    // 3
  AddImporter(TXMLImport::StaticClass());         // 4
  AddImporter(TSynapseImport::StaticClass());     // 5
  AddImporter(TZEOSImport::StaticClass());        // 6
  // Place 7 is vacant, which is why the numbering jumps from 6 to 8.
  AddImporter(TLazReportImport::StaticClass());   // 8
  AddImporter(TvpUOSImport::StaticClass());       // 9
  AddImporter(TSpradSheetImport::StaticClass());  // 10
  AddImporter(TJSONImport::StaticClass());        // 11
  AddImporter(TRegExprImport::StaticClass());     // 12
  AddImporter(TChartImport::StaticClass());       // 13
  AddImporter(TActiveXImport::StaticClass());     // 14
  AddImporter(TWinApiImport::StaticClass());      // the system wrapper stays last
}

void SetUpScriptHost(TVpCompiler& Compiler, std::vector<THostRoutine> Routines, THostConsts HostConsts) {
  Compiler.RussianKeywords = true;
  CoreMethods();
  Compiler.OnAddClassImporter = RegisterImportLibraries;
  Compiler.OnAddObject = RegisterGlobalObjects;
  // The closure takes over HostConsts because the event can fire after this function has returned
  // and its parameters are gone.
  Compiler.OnAddConst = [HostConsts = std::move(HostConsts)](const TAddConstProc& AddConst) {
    RegisterPlatformConstants(AddConst);
    // The default argument is an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (HostConsts) HostConsts(AddConst);
  };
  // The closure owns the routine list and only reads it, so firing the event again offers the same
  // routines. An empty list adds nothing.
  Compiler.OnAddMethod = [Routines = std::move(Routines)](const TAddMethodProc& AddMethod) {
    for (const THostRoutine& routine : Routines) AddMethod(routine.Declaration, routine.Handler);
  };
}
