// Component editors: what a component offers in the designer beyond its
// properties (the verbs of the context menu, the action of a double click, a
// line for the hover hint). Classes register a maker; the most derived class
// with one wins.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/object.h"

class TComponent;
class TDesignerHook;

class TComponentEditor {
 public:
  TComponentEditor(TComponent* AComponent, TDesignerHook* ADesigner) : component_(AComponent), designer_(ADesigner) {}
  virtual ~TComponentEditor() = default;
  virtual int GetVerbCount() { return 0; }
  virtual std::string GetVerb(int Index) {
    (void)Index;
    return {};
  }
  virtual void ExecuteVerb(int Index) { (void)Index; }
  // The double click: the first verb when there is one.
  virtual void Edit() {
    if (GetVerbCount() > 0) ExecuteVerb(0);
  }
  // A further line for the designer's hover hint; empty: none.
  virtual std::string GetCustomHint() { return {}; }
  TComponent* Component() const { return component_; }
  TDesignerHook* Designer() const { return designer_; }

 private:
  TComponent* component_;
  TDesignerHook* designer_;
};

using TComponentEditorMaker = std::function<std::unique_ptr<TComponentEditor>(TComponent*, TDesignerHook*)>;
void RegisterComponentEditor(TClass ComponentClass, TComponentEditorMaker Maker);
// The editor of the nearest registered class of Component; nullptr when none.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, TDesignerHook* Designer);
