/*
 * Keeps commands in step with the controls and menu items that show them, and runs them on
 * request. A changed property passes through Change() to the registered clients, while execution
 * and updating go the other way: the action list's handler is asked first, and the action's own
 * handler runs only if that one did not handle the call. An action and its list point at each
 * other, and AddAction, RemoveAction and SetActions change both sides together. Handlers may alter
 * the lists while these are being walked, so several loops run over a copy.
 */
#include "platform/gui/actions.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/menus.h"

using namespace Published;

namespace {
// Indexed by enum value, so the names must keep the order of TActionListState.
constexpr const char* listStateNames[] = {"asNormal", "asSuspended", "asSuspendedEnabled"};
constexpr TParamInfo actionEventParams[] = {{0, "Action", "TBasicAction", &TI_ClassParameter},
                                            {pfVar, "Handled", "Boolean", &TI_Boolean}};
}  // namespace

constinit const TTypeInfo TI_TActionListState = EnumTypeInfo("TActionListState", listStateNames);
constinit const TTypeInfo TI_TActionEvent = MethodTypeInfo("TActionEvent", mkProcedure, actionEventParams);

VELKO_CLASS_DEFINE(TBasicAction, TComponent, nullptr)
VELKO_CLASS_DEFINE(TContainedAction, TBasicAction, nullptr)
VELKO_CLASS_DEFINE(TCustomAction, TContainedAction, nullptr)
VELKO_CLASS_DEFINE(TAction, TCustomAction, nullptr)
VELKO_CLASS_DEFINE(TCustomActionList, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TActionList, TCustomActionList, nullptr)

VELKO_PUBLISH(TBasicAction) {}
VELKO_PUBLISH(TContainedAction) {}
VELKO_PUBLISH(TCustomAction) {}
// Each Default repeats the initial value the class gives that member; change both together.
// Entries made with Property go through the setter and so reach the clients, while Field entries
// write the member directly.
VELKO_PUBLISH(TAction) {
  using A = TCustomAction;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Field("AutoCheck", &TI_Boolean, &A::AutoCheck).Default(0),
      Property("Caption", &TI_TTranslateString, &A::Caption, &A::SetCaption),
      Field("Category", &TI_TTranslateString, &TContainedAction::Category),
      Property("Checked", &TI_Boolean, &A::Checked, &A::SetChecked).Default(0),
      Field("DisableIfNoHandler", &TI_Boolean, &A::DisableIfNoHandler).Default(1),
      Property("Enabled", &TI_Boolean, &A::Enabled, &A::SetEnabled).Default(1),
      Field("GroupIndex", &TI_LongInt, &A::GroupIndex).Default(0),
      Field("HelpContext", &TI_THelpContext, &A::HelpContext).Default(0),
      Field("HelpKeyword", &TI_AnsiString, &A::HelpKeyword),
      Field("HelpType", &TI_THelpType, &A::HelpType).Default(htContext),
      Property("Hint", &TI_TTranslateString, &A::Hint, &A::SetHint),
      Property("ImageIndex", &TI_LongInt, &A::ImageIndex, &A::SetImageIndex).Default(-1),
      Property("SecondaryShortCuts", ClassTypeInfo(TStrings::StaticClass()), &A::SecondaryShortCuts,
               &A::SetSecondaryShortCuts)
          .StoredWhen([](TObject* o) { return static_cast<A*>(o)->SecondaryShortCuts()->Count() > 0; }),
      Property("ShortCut", &TI_TShortCut, &A::ShortCut, &A::SetShortCut).Default(0),
      Property("Visible", &TI_Boolean, &A::Visible, &A::SetVisible).Default(1),
      Event("OnExecute", &TBasicAction::OnExecute),
      Event("OnHint", &A::OnHint),
      Event("OnUpdate", &TBasicAction::OnUpdate),
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomActionList) {}
VELKO_PUBLISH(TActionList) {
  using L = TCustomActionList;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &L::Images, &L::SetImages),
      Field("State", &TI_TActionListState, &L::State).Default(asNormal),
      Event("OnChange", &L::OnChange),
      Event("OnExecute", &L::OnExecute),
      Event("OnUpdate", &L::OnUpdate),
  });
  // clang-format on
}

// Field may be null before or after: a null Value only unlinks, a null Field only links.
// Registration lets the client hear of changes; the free notification tells it when the action
// goes.
bool LinkAction(TComponent* Client, TBasicAction*& Field, TBasicAction* Value) {
  if (Field == Value) return false;
  if (Field) {
    Field->UnregisterClient(Client);
    Field->RemoveFreeNotification(Client);
  }
  Field = Value;
  if (Value) {
    Value->RegisterClient(Client);
    Value->FreeNotification(Client);
  }
  return true;
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Clients forget the action through the free notification.
  clients_.clear();
}

// The result says only that a handler was assigned and called, not what it achieved.
bool TBasicAction::Execute() {
  if (!OnExecute.Assigned()) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate.Assigned()) return false;
  OnUpdate(this);
  return true;
}

// A client is entered once however often it registers, so one Change() reaches it once and one
// UnregisterClient removes it.
void TBasicAction::RegisterClient(TComponent* Client) {
  if (std::find(clients_.begin(), clients_.end(), Client) == clients_.end()) clients_.push_back(Client);
}

void TBasicAction::UnregisterClient(TComponent* Client) { std::erase(clients_, Client); }

// A client's reaction may register, unregister or free other clients. The copy keeps the loop
// valid, and the live check must come before the cast, which would otherwise read a freed object.
void TBasicAction::Change() {
  std::vector<TComponent*> clients = clients_;
  for (TComponent* c : clients) {
    if (!LiveObjects::IsLive(c)) continue;
    if (auto* control = dynamic_cast<TControl*>(c)) control->ActionChanged();
    else if (auto* item = dynamic_cast<TMenuItem*>(c)) item->ActionChanged();
  }
}

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// actionList_ is not set here: RemoveAction clears it and AddAction sets it, so the old list has
// let go before the new one takes the action.
void TContainedAction::SetActionList(TCustomActionList* v) {
  if (actionList_ == v) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (v) v->AddAction(this);
}

int TContainedAction::Index() const { return actionList_ ? actionList_->IndexOfAction(this) : -1; }

bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// A parent that is no action list, or null, leaves the present list as it is.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TCustomActionList*>(Value)) SetActionList(list);
}

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner), secondary_(new TStringList) {}

TCustomAction::~TCustomAction() = default;

// Update() runs first so that enabled_ is current before it decides anything. AutoCheck flips the
// state before the handlers run, so they see the new value. With GroupIndex 0 a checked action
// becomes unchecked; with GroupIndex 3 it stays checked, as only another member of the group can
// take the check from it here.
bool TCustomAction::Execute() {
  if (ActionList() && ActionList()->State != asNormal) return false;
  Update();
  if (enabled_ && AutoCheck && (!checked_ || GroupIndex == 0)) SetChecked(!checked_);
  return enabled_ && TContainedAction::Execute();
}

// Without an update handler, an action that should be disabled when it has
// nothing to run becomes so.
bool TCustomAction::Update() {
  bool handled = TContainedAction::Update();
  // A list with OnExecute may run the action itself, so its actions are left alone. Otherwise
  // Enabled follows OnExecute at each update that nobody handled, replacing a value set by hand.
  if (!handled && DisableIfNoHandler && !(ActionList() && ActionList()->OnExecute.Assigned()))
    SetEnabled(OnExecute.Assigned());
  return handled;
}

void TCustomAction::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Change();
}

void TCustomAction::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // Checking one action unchecks the others of its group in the same list. If A is checked in
  // group 2 and B gets checked, A's clients are told first, when B already reads as checked, then
  // B's. Unchecking touches no other action, so a group may have none checked.
  if (v && GroupIndex > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->GroupIndex == GroupIndex && other->checked_) {
        other->checked_ = false;
        other->Change();
      }
    }
  Change();
}

// The early return matters here, since Update() may call this at every idle pass and clients
// should hear only of real changes.
void TCustomAction::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Change();
}

void TCustomAction::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Change();
}

void TCustomAction::SetHint(const std::string& v) {
  if (hint_ == v) return;
  hint_ = v;
  Change();
}

void TCustomAction::SetShortCut(TShortCut v) {
  if (shortCut_ == v) return;
  shortCut_ = v;
  Change();
}

void TCustomAction::SetImageIndex(int v) {
  if (imageIndex_ == v) return;
  imageIndex_ = v;
  Change();
}

TStrings* TCustomAction::SecondaryShortCuts() const { return secondary_.get(); }

void TCustomAction::SetSecondaryShortCuts(TStrings* v) { secondary_->Assign(v); }

bool TCustomAction::HandlesShortCut(TShortCut ShortCut) const {
  // Zero means no shortcut; without this test it would match every action that has none.
  if (!ShortCut) return false;
  if (shortCut_ == ShortCut) return true;
  for (int i = 0; i < secondary_->Count(); ++i)
    if (TextToShortCut(secondary_->Get(i)) == ShortCut) return true;
  return false;
}

TCustomActionList::~TCustomActionList() {
  // Each SetActionList(nullptr) erases from actions_, so the loop needs a copy. The actions are
  // detached, not freed.
  std::vector<TContainedAction*> actions = actions_;
  for (TContainedAction* a : actions) a->SetActionList(nullptr);
}

void TCustomActionList::SetImages(TCustomImageList* v) { LinkImageList(this, images_, v, nullptr); }

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) RaiseListIndexError(Index);
  return actions_[std::size_t(Index)];
}

void TCustomActionList::SetActions(int Index, TContainedAction* Value) {
  TContainedAction* old = Actions(Index);
  if (old == Value) return;
  old->SetActionList(nullptr);
  if (!Value) return;
  Value->SetActionList(nullptr);
  // Value may have stood earlier in this same list, which is then shorter than Index expects. With
  // A, B, C, putting A at 2 removes C, then A, leaving B; the index is cut to 1 and the result is
  // B, A.
  actions_.insert(actions_.begin() + std::min(Index, ActionCount()), Value);
  Value->actionList_ = this;
  OnChange(this);
}

// Appends only; SetActionList first takes the action out of its former list.
void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || IndexOfAction(Action) >= 0) return;
  actions_.push_back(Action);
  Action->actionList_ = this;
  OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(actions_.begin(), actions_.end(), Action);
  if (it == actions_.end()) return;
  actions_.erase(it);
  Action->actionList_ = nullptr;
  if (!ComponentState().Contains(csDestroying)) OnChange(this);
}

int TCustomActionList::IndexOfAction(const TContainedAction* Action) const {
  auto it = std::find(actions_.begin(), actions_.end(), Action);
  return it == actions_.end() ? -1 : int(it - actions_.begin());
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  if (State != asNormal) return false;
  // Stays false unless the list's handler sets it, and the action then goes on to its own handler.
  bool handled = false;
  OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  if (State != asNormal) return false;
  bool handled = false;
  OnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::UpdateActions() {
  if (State != asNormal) return;
  std::vector<TContainedAction*> actions = actions_;
  for (TContainedAction* a : actions)
    if (LiveObjects::IsLive(a) && a->ActionList() == this) a->Update();
}

// The first action with the shortcut decides: if it is disabled or hidden after its update, later
// ones with the same key are not tried. Every path after a match returns, so the loop never goes
// on over a list its handlers may have changed.
bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  if (State != asNormal) return false;
  for (TContainedAction* a : actions_) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || !ca->HandlesShortCut(ShortCut)) continue;
    ca->Update();
    if (!ca->Enabled() || !ca->Visible()) return false;
    ca->Execute();
    return true;
  }
  return false;
}

// Reports only actions owned by Root; those of another owner are passed over.
void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TContainedAction* a : actions_)
    if (a->Owner() == Root) Proc(a);
}
