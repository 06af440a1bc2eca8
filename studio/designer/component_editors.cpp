/*
 * Keeps one shared map from class to maker and climbs from a component's class through its parents
 * until a class has an entry, whose maker then builds the editor.
 */
#include "studio/designer/component_editors.h"

#include <map>

#include "platform/classes/component.h"

namespace {
std::map<TClass, TComponentEditorMaker>& makers() {
  // Built at first use, so a registration made during static initialization finds it ready.
  static std::map<TClass, TComponentEditorMaker> list;
  return list;
}
}  // namespace

void RegisterComponentEditor(TClass ComponentClass, TComponentEditorMaker Maker) {
  // Registering a class again replaces its maker.
  makers()[ComponentClass] = std::move(Maker);
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TDesignerHook* Designer) {
  if (!Component) return nullptr;
  for (TClass c = Component->ClassType(); c; c = c->parent) {
    auto it = makers().find(c);
    if (it != makers().end()) return it->second(Component, Designer);
  }
  return nullptr;
}
