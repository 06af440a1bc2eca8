#include "studio/shell/project_design.h"

TProjectDesign& ProjectDesign() {
  static TProjectDesign design;
  return design;
}
