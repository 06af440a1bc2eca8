/*
 * Keeps one set of designer callbacks, made on first use and shared by every caller, and reports
 * which are installed.
 */
#include "studio/shell/project_design.h"

TProjectDesign& ProjectDesign() {
  static TProjectDesign design;
  return design;
}

void TProjectDesign::ForEachHook(const std::function<void(const char* Name, bool Assigned)>& Visit) const {
// One argument yields both label and test: SaveRootToText is visited as
// "ProjectDesign.SaveRootToText".
#define VELKO_VISIT(Hook) Visit("ProjectDesign." #Hook, bool(Hook))
  VELKO_VISIT(SaveRootToText);
  VELKO_VISIT(LoadRootFromText);
  VELKO_VISIT(DesignerOfHost);
  VELKO_VISIT(StartDesigning);
  VELKO_VISIT(ParkDesigner);
  VELKO_VISIT(ClearDesignerModified);
  VELKO_VISIT(UpdateGrabHandles);
  VELKO_VISIT(CloseAllDesigners);
  VELKO_VISIT(EnableObjectInspector);
  VELKO_VISIT(NewFormModule);
#undef VELKO_VISIT
}
