// Writes components as object text: the stored published properties whose
// values differ from their defaults, the data classes define for themselves
// (string lists, binary data, design positions), then the children the component
// names in GetChildren, nested.
#pragma once

#include <functional>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/object_text_value.h"

class TObjectTextWriter {
 public:
  // Event properties: the hook may name the handler (MethodName) and set Handled;
  // otherwise the lookup root's published method name is written, when the
  // handler belongs to the lookup root.
  std::function<void(TObject* Instance, PPropInfo PropInfo, const TMethod& Value, std::string& MethodName,
                     bool& Handled)>
      OnWriteMethodProperty;

  std::string WriteRootComponent(TComponent* Root);
  // One component and its children; handler names and references relative to LookupRoot.
  std::string WriteComponent(TComponent* Component, TComponent* LookupRoot);

 private:
  TTextObject componentTree(TComponent* Component, TComponent* LookupRoot);
  void writeProperties(TObject* Instance, const std::string& Prefix, TComponent* LookupRoot,
                       std::vector<TTextProp>& Out);
  bool propertyValue(TObject* Instance, PPropInfo Prop, const std::string& Prefix, TComponent* LookupRoot,
                     std::vector<TTextProp>& Out, TTextValue& Value);
};
