/*
 * Builds a tree of components in which each one holds a list of those it owns and a pointer back
 * to its owner. insert and remove change both sides together; InsertComponent and RemoveComponent
 * wrap them with checks and a Notification that runs down the owned tree. Components under
 * different owners reach each other through mutual freeNotifies_ lists instead. Both delete and
 * plain destruction go through teardown, which does its work once: mark, tell the watchers, free
 * the owned components, leave the owner.
 */
#include "platform/classes/component.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/list_position.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TComponent, TPersistent, nullptr)

VELKO_PUBLISH(TComponent) {
  P.Property("Name", &TI_TComponentName, &TComponent::Name, &TComponent::SetName).StoredProc = [](TObject*) {
    return false;
  };  // written in the object header, not as a property
  P.Property("Tag", &TI_PtrInt, &TComponent::Tag, &TComponent::SetTag).Default = 0;
}

namespace {
// The platform's identifier rule for component names: an ASCII letter or "_",
// then letters, digits and "_".
bool isValidIdent(std::string_view s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}
}  // namespace

namespace {
// A depth, not a flag, so an inner TDesignCreation that ends leaves the outer one in force.
thread_local int designCreationDepth = 0;
}

TDesignCreation::TDesignCreation() { ++designCreationDepth; }
TDesignCreation::~TDesignCreation() { --designCreationDepth; }
bool TDesignCreation::Active() { return designCreationDepth > 0; }

TComponent::TComponent(TComponent* AOwner) {
  // Set before the insertion, so the owner's Notification already sees the design state. The
  // insertion runs inside the base constructor, so virtual calls on the new component reach
  // TComponent's versions, not a derived class's overrides.
  if (designCreationDepth > 0) state_.Include(csDesigning);
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* p, std::destroying_delete_t) {
  // Everything others may observe happens while the object is still whole.
  p->teardown();
  // The start of the allocated block, which can differ from p. It has to be taken before the
  // destructor runs, as the cast needs a live object.
  void* block = dynamic_cast<void*>(p);
  p->~TComponent();
  ::operator delete(block);
}

TComponent::~TComponent() {
  // Components that live on the stack or inside another object get here without
  // the destroying delete.
  teardown();
}

void TComponent::teardown() {
  if (tornDown_) return;
  // Set before anything else, so that the later call from the destructor does nothing.
  tornDown_ = true;
  BeforeDestruction();
  Destroying();
  // Each side of a free notification forgets the other before being told.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // owner_ is still set when the component is freed on its own; DestroyComponents has already
  // cleared it for those it frees.
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // The last inserted goes first. The list is read afresh each round, because freeing one
    // component may free others in it.
    TComponent* c = components_.back();
    // Components of one owner keep no free-notification lists of each other;
    // one that was asked to be watched is announced to the others first.
    if (c->state_.Contains(csFreeNotification)) RemoveComponent(c);
    else remove(c);
    delete c;  // an owner frees the components it owns
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
  return components_[Index];
}

int TComponent::ComponentIndex() const {
  return owner_ ? PositionOf(owner_->components_, static_cast<const TComponent*>(this)) : -1;
}

void TComponent::SetComponentIndex(int Value) {
  int current = ComponentIndex();
  if (current >= 0) MoveEntry(owner_->components_, current, Value);
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // Unnamed components never match, so one owner can hold many of them.
  if (AName.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameName(c->name_, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  // An exact comparison, so a change of case alone, such as button1 to Button1, is still stored;
  // ValidateRename lets it pass because the two names match without case.
  if (name_ == NewName) return;
  if (!NewName.empty() && !isValidIdent(NewName))
    throw EComponentError("\"" + NewName + "\" is not a valid component name");
  if (owner_) owner_->ValidateRename(this, name_, NewName);
  else ValidateRename(nullptr, name_, NewName);
  name_ = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  if (AComponent && !SameName(CurName, NewName) && AComponent->owner_ == this && FindComponent(NewName))
    throw EComponentError("Duplicate name: A component named \"" + NewName + "\" already exists");
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // The checks come before insert, so a raise leaves the list and owner_ untouched.
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, "", AComponent->name_);
  ValidateInsert(AComponent);
  insert(AComponent);
  if (state_.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AComponent->name_, "");
  // Sent while AComponent is still in the list, so it hears of its own removal too.
  Notification(AComponent, opRemove);
  remove(AComponent);
}

void TComponent::insert(TComponent* AComponent) {
  components_.push_back(AComponent);
  AComponent->owner_ = this;
}

void TComponent::remove(TComponent* AComponent) {
  auto it = std::find(components_.begin(), components_.end(), AComponent);
  if (it != components_.end()) components_.erase(it);
  AComponent->owner_ = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Every owned component hears it too. A handler may free components of this
  // list, so the index is brought back into range after each call.
  int i = int(components_.size()) - 1;
  while (i >= 0) {
    components_[i]->Notification(AComponent, Operation);
    --i;
    // With five entries and i at 4, a handler that frees three leaves two; i drops to 3 and is
    // then brought back to 1, the new last entry.
    if (i >= int(components_.size())) i = int(components_.size()) - 1;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Two components of one owner are not listed, since the owner's Notification reaches both; for
  // them only the flag below is set, which makes DestroyComponents announce the removal.
  if ((!owner_ || AComponent->owner_ != owner_) &&
      std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
    freeNotifies_.push_back(AComponent);
    // Makes the link mutual. The call that comes back finds the entry already present and stops
    // there.
    AComponent->FreeNotification(this);
  }
  state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent);
  if (it == freeNotifies_.end()) return;
  // Erased before the other side is called, so its call back finds nothing and the recursion ends.
  freeNotifies_.erase(it);
  AComponent->RemoveFreeNotification(this);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) state_.Include(csDesigning);
  else state_.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : components_) c->SetDesigning(Value);
}

void TComponent::SetInline(bool Value) {
  if (Value) state_.Include(csInline);
  else state_.Exclude(csInline);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value) style_.Include(csSubComponent);
  else style_.Exclude(csSubComponent);
}

std::string TComponent::GetNamePath() { return name_; }

void TComponent::Loading() { state_.Include(csLoading); }

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

void TComponent::DefineProperties(TFiler* Filer) {
  // The unsigned cast keeps the sign bit from spreading when the high half is shifted down. A
  // stored half therefore reads back as 0 to 65535.
  auto half = [this](int shift) { return TTextValue::Integer((std::uint32_t(designInfo_) >> shift) & 0xFFFF); };
  auto setHalf = [this](int shift) {
    return [this, shift](const TTextValue& v) {
      // Clears only its own half, so Left and Top can be read in either order: 10 and 20 give 20 *
      // 65536 + 10 = 1310730.
      std::uint32_t info = std::uint32_t(designInfo_) & ~(0xFFFFu << shift);
      designInfo_ = std::int32_t(info | (std::uint32_t(v.Int & 0xFFFF) << shift));
    };
  };
  // Both halves share one condition, so a Left of 0 is still written when Top is not 0.
  Filer->DefineProperty(
      "Left", setHalf(0), [half] { return half(0); }, designInfo_ != 0);
  Filer->DefineProperty(
      "Top", setHalf(16), [half] { return half(16); }, designInfo_ != 0);
}
