/*
 * Keeps four lists of handlers and passes each notice on to the handlers of its list, in the order
 * they were added. The Add methods return an id that the matching Remove method takes back. One
 * counter serves the four lists, so an id is not used twice within a hook.
 */
#include "studio/inspector/property_editor_hook.h"

#include <algorithm>

TPropertyEditorHook* GlobalDesignHook = nullptr;

int TPropertyEditorHook::AddHandlerPersistentAdded(TPersistentAdded Handler) {
  // The handler is stored under the current number, and the return below gives out that same
  // number before counting on.
  added_.push_back({nextId_, std::move(Handler)});
  return nextId_++;
}

int TPropertyEditorHook::AddHandlerPersistentDeleting(TPersistentDeleting Handler) {
  deleting_.push_back({nextId_, std::move(Handler)});
  return nextId_++;
}

void TPropertyEditorHook::RemoveHandlerPersistentAdded(int Id) {
  // An id that is not in this list removes nothing.
  std::erase_if(added_, [Id](const auto& h) { return h.Id == Id; });
}

void TPropertyEditorHook::RemoveHandlerPersistentDeleting(int Id) {
  std::erase_if(deleting_, [Id](const auto& h) { return h.Id == Id; });
}

void TPropertyEditorHook::PersistentAdded(TPersistent* APersistent, bool Select) {
  // A handler may remove handlers: walk a copy.
  auto handlers = added_;
  for (auto& h : handlers) h.Proc(APersistent, Select);
}

void TPropertyEditorHook::PersistentDeleting(TPersistent* APersistent) {
  // Because a copy is walked, a handler removed during the notice is still called this once, and
  // one added during it waits for the next notice.
  auto handlers = deleting_;
  for (auto& h : handlers) h.Proc(APersistent);
}

int TPropertyEditorHook::AddHandlerComponentRenamed(TComponentRenamed Handler) {
  renamed_.push_back({nextId_, std::move(Handler)});
  return nextId_++;
}

void TPropertyEditorHook::RemoveHandlerComponentRenamed(int Id) {
  std::erase_if(renamed_, [Id](const auto& h) { return h.Id == Id; });
}

void TPropertyEditorHook::ComponentRenamed(TComponent* AComponent) {
  auto handlers = renamed_;
  for (auto& h : handlers) h.Proc(AComponent);
}

int TPropertyEditorHook::AddHandlerModified(TModified Handler) {
  modified_.push_back({nextId_, std::move(Handler)});
  return nextId_++;
}

void TPropertyEditorHook::RemoveHandlerModified(int Id) {
  std::erase_if(modified_, [Id](const auto& h) { return h.Id == Id; });
}

void TPropertyEditorHook::Modified(TObject* Sender) {
  auto handlers = modified_;
  for (auto& h : handlers) h.Proc(Sender);
}
