// Actions: named commands with a caption, state and shortcut that menu items and
// controls show and execute; action lists hold them and may handle their
// execution and updates for all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class TCustomActionList;
class TCustomImageList;
class TStrings;
class TStringList;

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
extern const TTypeInfo TI_TActionListState, TI_TActionEvent;
// Handled stops the action's own handler.
using TActionEvent = TEvent<&TI_TActionEvent, void(TObject* Action, bool& Handled)>;

// Makes Client show Value in place of the action in Field: it leaves the old
// action's clients and joins the new one's (each told when the other goes);
// answers whether anything changed.
bool LinkAction(TComponent* Client, TBasicAction*& Field, TBasicAction* Value);

class TBasicAction : public TComponent {
  VELKO_CLASS_DECLARE(TBasicAction)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;
  // Answers whether someone handled the execution.
  virtual bool Execute();
  virtual bool Update();
  // The component that executed the action last (set by the caller).
  TComponent* ActionComponent = nullptr;
  TNotifyEvent OnExecute, OnUpdate;

  // Controls and menu items that show the action.
  void RegisterClient(TComponent* Client);
  void UnregisterClient(TComponent* Client);
  // Tells every client the action changed.
  void Change();

 private:
  std::vector<TComponent*> clients_;
};

class TContainedAction : public TBasicAction {
  VELKO_CLASS_DECLARE(TContainedAction)
 public:
  using TBasicAction::TBasicAction;
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* v);
  std::string Category;
  int Index() const;
  bool Execute() override;
  bool Update() override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return actionList_ != nullptr; }

 private:
  friend class TCustomActionList;
  TCustomActionList* actionList_ = nullptr;
};

class TCustomAction : public TContainedAction {
  VELKO_CLASS_DECLARE(TCustomAction)
 public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;
  bool Execute() override;
  bool Update() override;

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  TStrings* SecondaryShortCuts() const;
  void SetSecondaryShortCuts(TStrings* v);
  // Whether the shortcut or one of the secondary ones is this key.
  bool HandlesShortCut(TShortCut ShortCut) const;
  bool AutoCheck = false;
  bool DisableIfNoHandler = true;
  int GroupIndex = 0;
  int HelpContext = 0;
  std::string HelpKeyword;
  THelpType HelpType = htContext;
  TNotifyEvent OnHint;

 private:
  std::string caption_, hint_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  TShortCut shortCut_ = 0;
  int imageIndex_ = -1;
  std::unique_ptr<TStringList> secondary_;
};

class TAction : public TCustomAction {
  VELKO_CLASS_DECLARE(TAction)
 public:
  using TCustomAction::TCustomAction;
};

class TCustomActionList : public TLCLComponent {
  VELKO_CLASS_DECLARE(TCustomActionList)
 public:
  using TLCLComponent::TLCLComponent;
  ~TCustomActionList() override;
  int ActionCount() const { return int(actions_.size()); }
  TContainedAction* Actions(int Index) const;
  void SetActions(int Index, TContainedAction* Value);
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  int IndexOfAction(const TContainedAction* Action) const;
  // The list's OnExecute / OnUpdate for one of its actions; true when handled.
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);
  // Updates every action (the application does it when idle).
  void UpdateActions();
  // Executes the enabled action with this shortcut; answers whether there was one.
  bool IsShortCut(TShortCut ShortCut);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TActionListState State = asNormal;
  TNotifyEvent OnChange;
  TActionEvent OnExecute, OnUpdate;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
  VELKO_CLASS_DECLARE(TActionList)
 public:
  using TCustomActionList::TCustomActionList;
};
