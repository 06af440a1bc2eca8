// The script-class part of one live object: the instance fields its script
// class declares, each in the record's slot for it (numbers, texts, object
// references, arrays, and sets and records as values of their own). The
// record also keeps what is bound to the object at run time under a name
// (method references and their holders).
//
// An object of a script class whose native ancestor is TObject is its own
// record (TScriptObject): one allocation and one live-object entry per object,
// its slots inline. Any other object (a form, a list a script class extends,
// an object a host made) gets a record of its own, found by its address.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "core/ident_object.h"
#include "core/type_descriptors.h"

class TExternalMethod;
class TVpClassData;
class TVpCustomProc;

// How a slot takes a value: as it is, or converted as a variable of the
// field's class would convert it (a set and a native record are copied in,
// a script record is stored as the value of its type).
enum class TFieldStore : std::uint8_t { Any, Integer, String, Enum, Set, NativeRecord, Record };

// Where the fields of a script class and its script ancestors are: the
// ancestors' first, so a field keeps its place in every descendant. The
// fields of a script record are laid out the same way, in the record's value.
struct TFieldLayout {
  struct Entry {
    TIdentObject* Member;  // the field as the class declares it
    TFieldStore Store;
    std::int32_t Depth;  // of the declaring class: 0 for the first script class
    Variant Default;     // the value a new object's slot starts with
  };
  std::vector<Entry> Fields;
  // For a script record type: its value before anything is assigned, every
  // field at its default. A record that holds a record of its own type holds
  // an unassigned value there instead, read as an empty record.
  Variant EmptyRecord;
  // Looked up by name for the first object made or freed and kept, since the
  // class no longer changes once it has objects: the script destructor Free
  // runs (nullptr: none), and the nearest native constructor without arguments a
  // script constructor that calls no inherited one builds its object with.
  struct TLifetime {
    bool DestructorKnown = false;
    TVpCustomProc* Destructor = nullptr;
    bool BuilderKnown = false;
    TExternalMethod* NativeCreate = nullptr;
    // That constructor is TObject's own: the object is made without calling it.
    bool BuildsOwn = false;
  };
  mutable TLifetime Lifetime;
  // The slot of a declared field member, or -1.
  std::int32_t SlotOf(const TIdentObject* Member) const;
  // The declared field of that name the most derived class sees, or -1.
  std::int32_t SlotNamed(std::string_view Name) const;
};

// The layout of a script class (made when first asked for, kept by the class).
const TFieldLayout& FieldLayoutOf(TVpType* ScriptClass);
// How a field of this declared class takes its values.
TFieldStore FieldStoreOf(const TIdentObject* Member);
// Stores AValue into the slot of field Entry as the field takes it.
void StoreField(const TFieldLayout::Entry& Entry, Variant& Slot, const Variant& AValue);

// Links of the compiler's list of records (a ring through the compiler's own link).
struct TClassDataLink {
  TClassDataLink* Prev = this;
  TClassDataLink* Next = this;
  void Unlink() noexcept {
    Prev->Next = Next;
    Next->Prev = Prev;
    Prev = Next = this;
  }
  void InsertBefore(TClassDataLink* At) noexcept {
    Prev = At->Prev;
    Next = At;
    At->Prev->Next = this;
    At->Prev = this;
  }
  bool Linked() const noexcept { return Next != this; }
};

class TVpClassData : public TObject, public TClassDataLink {
 public:
  ~TVpClassData() override;

  // The object the record belongs to.
  TObject* Instance() const;
  TVpCompiler* Compiler() const;
  std::size_t FieldCount() const { return slotCount_; }
  // ScriptClass's layout, which the slots follow; nullptr without a class.
  const TFieldLayout* Layout() const { return slotCount_ ? layout() : nullptr; }

  // Declared field Slot (of the class's layout) read and written as a variable
  // of the field's class reads and writes it.
  void GetField(std::size_t Slot, Variant& Result) const { Result = slots()[Slot]; }
  void SetField(std::size_t Slot, const Variant& AValue);
  // Where a field's value lives.
  Variant& HeldField(std::size_t Slot) const { return slots()[Slot]; }

  // Named entries the record owns: method references bound to the object and
  // the holders of their object.
  void AddField(TIdentObject* Ident);
  // A declared field of that name (an object that reads and writes it), else
  // a named entry; nullptr when neither exists.
  TIdentObject* FindField(std::string_view Name);

  TVpType* ScriptClass = nullptr;

 protected:
  TVpClassData(TVpType* AScriptClass, std::uint32_t InlineSlots, bool OwnInstance,
               TObjectMemory Memory = TObjectMemory::Allocated);

 protected:
  friend class TRunState;
  struct TExtras;
  const TFieldLayout* layout() const { return ScriptClass->FieldLayout.get(); }
  inline Variant* slots() const;
  Variant* grownSlots() const;
  TExtras& extras();
  // Takes the layout of ScriptClass, the slots following Old before: fields
  // the record already held keep their values, new ones start afresh.
  void takeLayout(const TFieldLayout* Old);
  void releaseSlots() noexcept;
  // Drops every field and named entry (the record no longer has a class).
  void dropFields() noexcept;

  std::unique_ptr<TExtras> extras_;
  std::uint32_t slotCount_ = 0;
  std::uint16_t inlineCount_;  // slots that live inside the object itself
  bool ownInstance_;

 public:
  bool Freeing = false;  // the script destructor is running
};

// An object of a script class whose native ancestor is TObject: the object
// is its own record, its slots inline. Scripts see a TObject.
class TScriptObject final : public TVpClassData {
 public:
  // A new object of AType with every field at its default, not yet listed
  // with the compiler (TRunState::CreateScriptObject lists it).
  static TScriptObject* New(TVpType* AType);
  // Ends the object and gives back its block, whose size its slots tell.
  static void operator delete(TScriptObject* Object, std::destroying_delete_t) noexcept;

 private:
  TScriptObject(TVpType* AType, std::uint32_t Slots, TObjectMemory Memory)
      : TVpClassData(AType, Slots, true, Memory) {}
};

// A record for another object (a host's form, a native class a script class
// extends, a plain object a host made).
class TNativeClassData final : public TVpClassData {
 public:
  TNativeClassData(TVpCompiler* ACompiler, TVpType* AScriptClass, TObject* AInstance);
};

Variant* TVpClassData::slots() const {
  // The inline slots follow the object (also while its destructors run, when
  // it is no longer a TScriptObject to the language).
  if (slotCount_ <= inlineCount_)
    return ownInstance_ ? reinterpret_cast<Variant*>(reinterpret_cast<char*>(const_cast<TVpClassData*>(this)) +
                                                     sizeof(TScriptObject))
                        : nullptr;
  return grownSlots();
}
