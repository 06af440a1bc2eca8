/*
 * Keeps the report's add-in view kinds in one process-wide list and runs an entry's initialiser
 * when that entry is first looked up.
 */
#include "platform/report/report_addins.h"

#include "platform/classes/name_compare.h"
#include "platform/report/report_barcode2d_editors.h"

std::function<bool(std::string& Field)> frChooseDataField;

std::vector<TfrAddInObjectInfo>& frAddIns() {
  static std::vector<TfrAddInObjectInfo> addIns;
  static bool builtIn = false;
  if (!builtIn) {
    // Set before the call, because registering comes back through frAddIns and would otherwise
    // recurse without end.
    builtIn = true;
    frRegisterBarcode2dAddIns();
  }
  return addIns;
}

void frRegisterObject(const std::string& ClassName, std::function<std::unique_ptr<TfrView>()> Create,
                      std::function<void()> InitializeProc) {
  TfrAddInObjectInfo info;
  info.ClassName = ClassName;
  info.Create = std::move(Create);
  info.InitializeProc = std::move(InitializeProc);
  frAddIns().push_back(std::move(info));
}

TfrAddInObjectInfo* frFindAddIn(const std::string& ClassName) {
  for (TfrAddInObjectInfo& info : frAddIns()) {
    if (!SameName(info.ClassName, ClassName)) continue;
    if (!info.Initialized) {
      // Marked first, so a lookup made from inside the initialiser does not run it again.
      info.Initialized = true;
      if (info.InitializeProc) info.InitializeProc();
    }
    return &info;
  }
  return nullptr;
}
