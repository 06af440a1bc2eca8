#include "core/run_state.h"

#include "core/call_nodes.h"
#include "core/routines.h"
#include "platform/classes/component.h"
#include "platform/rtl/object.h"

void TRunState::ClearClassData() {
  while (classDataRing_.Linked()) detach(static_cast<TVpClassData*>(classDataRing_.Next));
  classDataIndex_.clear();
  lastObject_ = nullptr;
  ++classDataChanges_;
}

TVpClassData* TRunState::CreateClassData(TObject* AObject) {
  auto* data = new TNativeClassData(compiler_, nullptr, AObject);
  data->InsertBefore(&classDataRing_);
  classDataIndex_.emplace(AObject, data);
  lastObject_ = nullptr;
  ++classDataChanges_;
  return data;
}

TScriptObject* TRunState::CreateScriptObject(TVpType* AType) {
  TScriptObject* made = TScriptObject::New(AType);
  made->InsertBefore(&classDataRing_);
  return made;
}

TVpClassData* TRunState::SetClassData(TObject* AObject, TVpType* AType) {
  TVpClassData* data = FindLiveClassData(AObject);
  // The class an object already has (a constructor's object, built for the
  // class it constructs) changes nothing.
  if (data && data->ScriptClass == AType) return data;
  ++classDataChanges_;
  if (!data) {
    if (typeid(*AObject) == typeid(TScriptObject)) {
      // An object of an earlier run (or freed of its fields) takes a class again.
      data = static_cast<TScriptObject*>(AObject);
    } else {
      data = new TNativeClassData(compiler_, nullptr, AObject);
      classDataIndex_.emplace(AObject, data);
      lastObject_ = nullptr;
      // A component its owner frees takes its record along.
      if (auto* component = dynamic_cast<TComponent*>(AObject); component && component != watcher_)
        component->FreeNotification(watcher_);
    }
    data->InsertBefore(&classDataRing_);
  }
  const TFieldLayout* before = data->Layout();
  data->ScriptClass = AType;
  data->takeLayout(before);
  return data;
}

TIdentObject* TRunState::FindClassVar(const TObject* AObject, std::string_view Name) const {
  TVpClassData* data = FindClassData(AObject);
  return data ? data->FindField(Name) : nullptr;
}

TComponent* TRunState::FindOwnedComponent(TObject* AObject, std::string_view Name) {
  auto* owner = dynamic_cast<TComponent*>(AObject);
  return owner ? owner->FindComponent(Name) : nullptr;
}

TVpClassData* TRunState::FindClassData(const TObject* AObject) const {
  if (!AObject) return nullptr;
  // A method's body keeps asking for the same object's record (forgotten
  // whenever a record goes).
  if (AObject == lastObject_ && lastData_) return lastData_;
  // An object of a plain script class is its own record while it belongs to
  // this compiler. Callers may ask about an object that is gone: its class is
  // looked at only while it lives.
  if (LiveObjects::IsLive(AObject) && typeid(*AObject) == typeid(TScriptObject)) {
    auto* own = const_cast<TScriptObject*>(static_cast<const TScriptObject*>(AObject));
    return own->Linked() && own->Compiler() == compiler_ ? own : nullptr;
  }
  if (AObject == lastObject_) return lastData_;
  if (classDataIndex_.empty()) return nullptr;
  const auto it = classDataIndex_.find(AObject);
  TVpClassData* data = it == classDataIndex_.end() ? nullptr : it->second;
  lastObject_ = AObject;
  lastData_ = data;
  return data;
}

TVpType* TRunState::ScriptClassOf(const TObject* AObject) const {
  TVpClassData* d = FindClassData(AObject);
  return d ? d->ScriptClass : nullptr;
}

std::size_t TRunState::ClassDataCount() const {
  std::size_t count = 0;
  for (const TClassDataLink* at = classDataRing_.Next; at != &classDataRing_; at = at->Next) ++count;
  return count;
}

void TRunState::detach(TVpClassData* Data) {
  Data->Unlink();
  lastObject_ = nullptr;
  ++classDataChanges_;
  if (Data->ownInstance_) {
    // The object lives on for whoever holds it, without fields.
    Data->dropFields();
    Data->ScriptClass = nullptr;
    Data->Freeing = false;
    return;
  }
  // Only the record listed for the object leaves the index (another may have
  // been made for the same object).
  if (const auto it = classDataIndex_.find(Data->Instance()); it != classDataIndex_.end() && it->second == Data)
    classDataIndex_.erase(it);
  delete Data;  // the run state owns the records it made
}

void TRunState::FreeClassData(TObject* AObject) {
  TVpClassData* data = FindClassData(AObject);
  if (!data || data->Freeing) return;
  // A class already known to run no script destructor: the record just goes.
  if (const TFieldLayout* layout = data->ScriptClass ? data->ScriptClass->FieldLayout.get() : nullptr;
      layout && layout->Lifetime.DestructorKnown && !layout->Lifetime.Destructor)
    return detach(data);
  data->Freeing = true;
  struct Release {
    TRunState* c;
    TVpClassData* data;
    ~Release() { c->detach(data); }
  } release{this, data};
  // The script destructor runs while the fields are still there.
  if (data->ScriptClass) {
    TFieldLayout::TLifetime& life = FieldLayoutOf(data->ScriptClass).Lifetime;
    if (!life.DestructorKnown) {
      // A native class's Destroy leaves the object to Free: only one a script
      // class declares runs.
      for (TVpType* t = data->ScriptClass; t && t->IsScriptClass; t = t->Parent)
        if (TIdentObject* m = t->Members.Find("Destroy")) {
          life.Destructor = dynamic_cast<TVpCustomProc*>(m);
          break;
        }
      life.DestructorKnown = true;
    }
    if (TVpCustomProc* destroy = life.Destructor) {
      Variant dropped;
      RunMethod(destroy, Variant(static_cast<long long>(LiveObjects::RefOf(AObject))), nullptr, dropped);
    }
  }
}
