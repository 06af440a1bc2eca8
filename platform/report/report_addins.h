// View kinds that units add to the report engine. Each registers its class
// with a routine that prepares its editor, tool-button picture and hint; the
// routine runs once, the first time the designer or a palette component needs
// the add-in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_model.h"

class TBitmap;

struct TfrAddInObjectInfo {
  std::string ClassName;
  std::function<std::unique_ptr<TfrView>()> Create;
  std::function<void()> InitializeProc;
  // Shows the add-in's editor on a view; answers whether it was closed with OK.
  std::function<bool(TfrView&)> EditorForm;
  TBitmap* ButtonBmp = nullptr;  // owned by the editor form
  std::string ButtonHint;
  bool Initialized = false;
};

void frRegisterObject(const std::string& ClassName, std::function<std::unique_ptr<TfrView>()> Create,
                      std::function<void()> InitializeProc);
// The add-ins in the order they registered.
std::vector<TfrAddInObjectInfo>& frAddIns();
// The add-in of that class, initialised; nullptr when none registered it.
TfrAddInObjectInfo* frFindAddIn(const std::string& ClassName);

// The data-field chooser the editors' "DB Data" buttons open: answers true
// and the chosen field ("DataSet.Field") when one was chosen. The designer
// installs it; while it is unset the buttons do nothing.
extern std::function<bool(std::string& Field)> frChooseDataField;
