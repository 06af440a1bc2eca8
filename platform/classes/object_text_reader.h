// Reads object text into components: creates the children by class name through
// the class registry and their virtual constructors, sets properties through the
// type information (paths such as Font.Style included), binds component
// references once everything is read, and calls Loaded. A property the classes
// do not know, or a value they refuse, is skipped with a warning and the load
// goes on; syntax errors and unknown classes stop it with an exception that
// names the line and column, and the components the reader made are freed
// again, so a failed read leaves the root as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/type_info.h"

class TObjectTextReader {
 public:
  // Event properties: the hook may bind the handler itself and set Handled;
  // otherwise the handler is the lookup root's published method of that name.
  std::function<void(TObject* Instance, PPropInfo PropInfo, const std::string& MethodName, bool& Handled)>
      OnSetMethodProperty;
  // String properties: the hook sees (and may change) each text before it is set.
  std::function<void(TObject* Instance, PPropInfo PropInfo, std::string& Content)> OnReadStringProperty;
  // Before a child is created: the hook may create it (set Component) itself.
  std::function<void(TClass ComponentClass, TComponent*& Component)> OnCreateComponent;
  // An "inherited" child its owner does not have: the hook may supply it.
  std::function<void(const std::string& ComponentName, TClass ComponentClass, TComponent*& Component)>
      OnAncestorNotFound;
  // Before a created child gets its name: the hook may change the name.
  std::function<void(TComponent* Component, std::string& Name)> OnNameComponent;
  // Every warning (unknown property, refused value, unresolved reference).
  std::function<void(const std::string& Message)> OnWarning;
  std::vector<std::string> Warnings;

  // Reads Text into Root, or into a new root of the text's class when Root is
  // nullptr; answers the root. A root the reader made is freed again on error.
  TComponent* ReadRootComponent(std::string_view Text, TComponent* Root = nullptr);
  // Reads objects written back to back as new components owned by Root and
  // placed in Parent; answers them in order.
  std::vector<TComponent*> ReadComponents(std::string_view Text, TComponent* Root, TComponent* Parent);

 private:
  class TSession;
};

// Finds a component outside the lookup root by name when a reference names
// none of the root's own (the studio's other designed forms and modules);
// empty: references stay within the root.
extern std::function<TComponent*(std::string_view Name)> OnFindGlobalComponent;

// The first line's name and class ("object Form1: TForm1"); empty when absent.
void ReadObjectTextHeader(std::string_view Text, std::string& Name, std::string& ClassName);
