// TComponent: named objects that own other components and free them with
// themselves, tell interested components when they go (free notification), and
// carry the loading and designing states the object-text reader and the designer
// set.
//
// Freeing goes through a destroying delete so that the teardown a component owes
// others (owned components freed, notifications sent, owner told) runs while the
// object is still whole; that makes freeing a component inside a notification of
// its owner, or inside its own event handler's caller, safe.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/classes/set_of.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSetOf<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSetOf<TComponentStyleItem>;

using PtrInt = std::int64_t;

// While one of these lives, every component constructed on this thread starts in
// design state, so its constructor already sees it (the designer makes its roots
// this way). They nest.
class TDesignCreation {
 public:
  TDesignCreation();
  ~TDesignCreation();
  TDesignCreation(const TDesignCreation&) = delete;
  TDesignCreation& operator=(const TDesignCreation&) = delete;
  static bool Active();
};

class VELKO_SHARED TComponent : public TPersistent {
  VELKO_CLASS_DECLARE(TComponent)
 public:
  // The virtual constructor of every component class (reached by class through
  // the type information's CreateComponent).
  explicit TComponent(TComponent* AOwner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  ~TComponent() override;
  static void operator delete(TComponent* p, std::destroying_delete_t);
  // Runs first when the component is freed, while it is still whole (not for
  // components that live on the stack or inside another object).
  virtual void BeforeDestruction() {}

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Checks the name (identifier rules, unique among the owner's components,
  // case-insensitively) and raises EComponentError otherwise.
  virtual void SetName(const std::string& NewName);
  PtrInt Tag() const { return tag_; }
  void SetTag(PtrInt v) { tag_ = v; }
  // Where the designer shows a non-visual component: left in the low 16 bits,
  // top in the high 16 bits; stored in object text as Left and Top.
  std::int32_t DesignInfo() const { return designInfo_; }
  void SetDesignInfo(std::int32_t v) { designInfo_ = v; }

  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int Index) const;  // raises EListError out of range
  // The position in the owner's list (-1 without owner).
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component named AName, compared case-insensitively; nullptr when none.
  TComponent* FindComponent(std::string_view AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  // Marks this component and everything it owns as being destroyed.
  void Destroying();

  // AComponent will be told (Notification opRemove) when this component goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return state_; }
  TComponentStyle ComponentStyle() const { return style_; }
  // Puts this component and everything it owns into or out of design state.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetInline(bool Value);
  void SetSubComponent(bool Value);

  std::string GetNamePath() override;

  // Hooks for the object-text reader.
  virtual void Loading();
  virtual void Loaded();
  // The components written inside this one in object text, in order (none in
  // the base; roots such as data modules give the components they own).
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);
  // The component a child read inside this one in object text should belong to
  // (nullptr: the root being read).
  virtual TComponent* GetChildOwner() { return nullptr; }
  // A child read inside Parent in object text is handed to it here (controls
  // take their parent control).
  virtual void SetParentComponent(TComponent*) {}
  // Whether a parent (rather than the owner) writes this component.
  virtual bool HasParent() { return false; }

 protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName);
  virtual void ValidateContainer(TComponent*) {}
  virtual void ValidateInsert(TComponent*) {}
  TPersistent* GetOwner() override { return owner_; }
  void DefineProperties(TFiler* Filer) override;
  void SetComponentState(TComponentState s) { state_ = s; }
  TComponentStyle style_{csInheritable};

 private:
  friend class TObjectTextReader;
  void insert(TComponent* AComponent);
  void remove(TComponent* AComponent);
  void teardown();

  TComponent* owner_ = nullptr;
  std::string name_;
  PtrInt tag_ = 0;
  std::int32_t designInfo_ = 0;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  bool tornDown_ = false;
};
