// Builds the designed roots of script classes — forms, data modules and
// frames — from the form text their modules store, and binds every event
// property that text names to the script routine of that name in the class.
// Frames placed on a root are filled from their own modules. The compiler asks
// for a root through its creation events whenever a script constructs an object
// of such a class.
#pragma once

#include <string>

#include "platform/classes/events.h"
#include "platform/classes/type_info.h"

class TComponent;
class TModuleList;
struct TNodeObject;
class TVpClassData;
class TVpCompiler;
class TRefProc;
class TVpType;
class TZoFrame;

class TScriptRootBuilder {
 public:
  // Modules is the application's module list; a module that declares a form
  // class but stores no design of its own takes the class's name.
  TScriptRootBuilder(TVpCompiler& Compiler, TModuleList& Modules);
  // Takes its handlers back from the compiler, which may outlive it.
  ~TScriptRootBuilder();
  TScriptRootBuilder(const TScriptRootBuilder&) = delete;
  TScriptRootBuilder& operator=(const TScriptRootBuilder&) = delete;

  // Hands the compiler's OnCreateForm, OnCreateDataModule and OnCreateFrame to
  // this builder.
  void Attach();

  // The first form built from a module while the application has no main form
  // becomes the main form, owned by the application; other roots belong to
  // AOwner. A class without a module gets a plain root.
  TComponent* CreateForm(TComponent* AOwner, TVpType* AType);
  TComponent* CreateDataModule(TComponent* AOwner, TVpType* AType);
  TComponent* CreateFrame(TComponent* AOwner, TVpType* AType);

 private:
  TNodeObject* findModule(TVpType* AType) const;
  // Makes Module current and reads its text into Root; the reader's errors
  // reach the script that constructed the root.
  void readModule(TComponent* Root, TNodeObject* Module);
  void readPlacedFrame(TZoFrame* Frame, TNodeObject* Module);
  void bindEvent(TComponent* Root, TObject* Instance, PPropInfo Prop, const std::string& Handler);
  void bindPlacedFrameEvent(TZoFrame* Frame, const std::string& FrameName, TObject* Instance, PPropInfo Prop,
                            const std::string& Handler);
  // A routine bound to Root, named RefName (when not empty) in the root's class
  // data, or nullptr when the module's class has no routine of that name.
  TRefProc* newReference(TComponent* Root, const std::string& Handler, const std::string& RefName);
  // The code of Ref's bridge for the event, or nullptr: a routine that takes
  // fewer parameters than the event passes is refused with a warning.
  const TMethodCode* eventCode(TRefProc* Ref, PPropInfo Prop);

  TVpCompiler& compiler_;
  TModuleList& modules_;
  TNodeObject* currentModule_ = nullptr;
  TVpClassData* currentClassData_ = nullptr;
  // A form's own OnShow handler named FormShow waits until the whole form is read.
  PPropInfo heldShowProp_ = nullptr;
  TMethod heldShowMethod_;
};
