// What the designer and the object inspector share: the property-editor hook
// (the lookup root whose components the inspector lists, and the notices of
// components added to or deleted from a design) and the interface through
// which the designer manager drives the inspector window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/events.h"

class TComponent;
class TPersistent;

using TPersistentSelectionList = std::vector<TPersistent*>;

class TPropertyEditorHook {
 public:
  using TPersistentAdded = std::function<void(TPersistent* APersistent, bool Select)>;
  using TPersistentDeleting = std::function<void(TPersistent* APersistent)>;

  TComponent* LookupRoot() const { return lookupRoot_; }
  void SetLookupRoot(TComponent* Value) { lookupRoot_ = Value; }

  // Handlers are told in the order they were added; the answer removes one.
  int AddHandlerPersistentAdded(TPersistentAdded Handler);
  int AddHandlerPersistentDeleting(TPersistentDeleting Handler);
  void RemoveHandlerPersistentAdded(int Id);
  void RemoveHandlerPersistentDeleting(int Id);

  // A component was added to a design (by a property editor, a component editor).
  void PersistentAdded(TPersistent* APersistent, bool Select);
  // A component of a design is about to be deleted.
  void PersistentDeleting(TPersistent* APersistent);

  // A component got a new name (the designer and the IDE both listen).
  using TComponentRenamed = std::function<void(TComponent* AComponent)>;
  int AddHandlerComponentRenamed(TComponentRenamed Handler);
  void RemoveHandlerComponentRenamed(int Id);
  void ComponentRenamed(TComponent* AComponent);

  // A property editor changed a value of the selection (Sender: its first
  // component); the inspector shows the values again.
  using TModified = std::function<void(TObject* Sender)>;
  int AddHandlerModified(TModified Handler);
  void RemoveHandlerModified(int Id);
  void Modified(TObject* Sender);

  // Requests of the property editors, answered by the IDE.
  using TReportName = std::function<void(const std::string& Name)>;
  // Names of components of a class (reference properties).
  std::function<void(TClass ClassType, const TReportName& Report)> OnGetComponentNames;
  std::function<TComponent*(const std::string& Name)> OnGetComponent;
  // Creates the handler Name for an event type; an empty method when it cannot.
  std::function<TMethod(const std::string& Name, PTypeInfo EventType)> OnCreateMethod;
  std::function<std::string(const TMethod& Method)> OnGetMethodName;
  std::function<void(const std::string& Name)> OnShowMethod;
  std::function<void(PTypeInfo EventType, const TReportName& Report)> OnGetCompatibleMethods;
  // Whether a handler of that name exists, with what it is.
  std::function<bool(const std::string& Name, PTypeInfo EventType, bool& IsPublished, bool& IsMethod,
                     bool& IsCompatible)>
      OnCompatibleMethodExists;
  std::function<bool(const TMethod& Method)> OnMethodFromLookupRoot;
  std::function<void(const TPersistentSelectionList& Selection)> OnSetSelection;
  std::function<void(TPersistentSelectionList& Selection)> OnGetSelection;

 private:
  template <class F>
  struct THandler {
    int Id;
    F Proc;
  };
  TComponent* lookupRoot_ = nullptr;
  std::vector<THandler<TPersistentAdded>> added_;
  std::vector<THandler<TPersistentDeleting>> deleting_;
  std::vector<THandler<TComponentRenamed>> renamed_;
  std::vector<THandler<TModified>> modified_;
  int nextId_ = 1;
};

// The hook every property editor reaches; set while a designer manager lives.
extern TPropertyEditorHook* GlobalDesignHook;

// The object inspector as the designer manager drives it.
class TObjectInspectorLink {
 public:
  virtual ~TObjectInspectorLink() = default;
  virtual void SetPropertyEditorHook(TPropertyEditorHook* Hook) = 0;
  // The components whose properties the inspector shows.
  virtual void SetSelection(const TPersistentSelectionList& Selection) = 0;
  virtual TPersistentSelectionList Selection() = 0;
  // Shows the values again (after a move or resize by the designer).
  virtual void RefreshPropertyValues() = 0;
  virtual void RefreshSelection() = 0;
  // The lookup root's components changed.
  virtual void FillComponentList() = 0;
};
