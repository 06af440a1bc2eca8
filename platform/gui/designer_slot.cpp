/*
 * Forwards designer lookups to an installable function; with none installed the answer is nullptr.
 */
#include "platform/gui/designer_slot.h"

std::function<TIDesigner*(TPersistent* Component)> OnGetDesignerForComponent;

TIDesigner* FindRootDesigner(TPersistent* Component) {
  return OnGetDesignerForComponent ? OnGetDesignerForComponent(Component) : nullptr;
}
