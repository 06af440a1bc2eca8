#include "studio/designer/event_placeholders.h"

#include <algorithm>

#include "platform/classes/name_compare.h"
#include "platform/rtl/object.h"

VELKO_CLASS_DEFINE(TJITMethod, TObject, nullptr)
VELKO_CLASS_DEFINE(TJITMethods, TObject, nullptr)

TJITMethod::TJITMethod(TJITMethods* Owner, PTypeInfo TypeData, const std::string& Name)
    : owner_(Owner), name_(Name.substr(0, 255)), code_{TypeData, nullptr} {
  if (owner_) owner_->items_.push_back(this);
}

TJITMethod::~TJITMethod() {
  if (owner_ && !owner_->clearing_) std::erase(owner_->items_, this);
}

TJITMethods::~TJITMethods() { Clear(); }

TJITMethod* TJITMethods::Find(std::string_view Name) const {
  auto it = std::find_if(items_.begin(), items_.end(), [&](TJITMethod* m) { return SameName(m->Name(), Name); });
  return it == items_.end() ? nullptr : *it;
}

TJITMethod* TJITMethods::FindOrCreate(const std::string& Name, PTypeInfo TypeData) {
  // TypeData is ignored here: a found placeholder keeps the event type it was created with.
  if (TJITMethod* found = Find(Name)) return found;
  return new TJITMethod(this, TypeData, Name);
}

void TJITMethods::Clear() {
  // The flag stops each destructor from searching the list for an entry already taken out.
  clearing_ = true;
  while (!items_.empty()) {
    TJITMethod* first = items_.front();
    items_.erase(items_.begin());
    delete first;  // the list owns its methods
  }
  clearing_ = false;
}

TJITMethod* PlaceholderOf(const TMethod& Value) {
  // Liveness is checked before the cast, because dynamic_cast on a freed object is undefined.
  if (!Value.Data || !Value.Code || Value.Code->Entry || !LiveObjects::IsLive(Value.Data)) return nullptr;
  return dynamic_cast<TJITMethod*>(Value.Data);
}
