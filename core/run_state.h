// What a compiled program needs while it runs, apart from what compiling it
// needs: the stack guard, the tracing hooks, the class-data records of live
// objects and the scratch areas of native property reads. The run-time nodes
// reach it through their compiler pointer, without seeing the parser or the
// scanner; the compiler component is this state plus its compile-time tables.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "core/class_data.h"
#include "core/stack_guard.h"
#include "platform/classes/events.h"

class TComponent;
class TVpCompiler;
class TVpCustomProc;

using TOnExecuteInstruction = std::function<void(const std::string& UnitName, std::int32_t ACol, std::int32_t ARow)>;
using TOnAfterCallProc = std::function<void(TVpCustomProc* Proc)>;

class TRunState {
 public:
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;

  TOnExecuteInstruction OnExecuteInstruction;
  TOnAfterCallProc OnAfterCallProc;

  // The compiler this is the run state of (for the objects a run makes).
  TVpCompiler* Owner() const { return compiler_; }

  // Raises EStackOverflow before a script call would run the native stack dry.
  // Script code runs on the thread that compiled it.
  void CheckStack() const {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < StackLimit) RaiseStackOverflow();
  }

  // Class data of live objects.
  TVpClassData* CreateClassData(TObject* AObject);
  // Gives the live object AObject the script class AType: its record gets
  // copies of the fields of AType and its script ancestors (down to the class
  // it had before).
  TVpClassData* SetClassData(TObject* AObject, TVpType* AType);
  // A new object of the script class AType, whose native ancestor is TObject:
  // the object is its own record, with every field at its default.
  TScriptObject* CreateScriptObject(TVpType* AType);
  // The copy of field Name in AObject's record, or nullptr.
  TIdentObject* FindClassVar(const TObject* AObject, std::string_view Name) const;
  // The component AObject owns under Name (case-insensitive), or nullptr.
  static TComponent* FindOwnedComponent(TObject* AObject, std::string_view Name);
  TVpClassData* FindClassData(const TObject* AObject) const;
  // The same for an object just found live: an object of a plain script
  // class answers for itself, without another look in the live objects.
  inline TVpClassData* FindLiveClassData(const TObject* AObject) const;
  TVpType* ScriptClassOf(const TObject* AObject) const;
  void FreeClassData(TObject* AObject);
  // How many records there are.
  std::size_t ClassDataCount() const;
  // Counts the records made, given another class or dropped: what a node found
  // in the records while the count had one value still holds while it has it.
  std::uint64_t ClassDataChanges() const { return classDataChanges_; }

  std::uintptr_t StackLimit = 0;
  bool Tracing = false;
  bool Compiled = false;
  // Scratch areas: a published method-typed property is read into MethodScratch;
  // wrappers computing a TRect or TPoint copy it here before answering it.
  TMethod MethodScratch;
  std::array<std::int32_t, 4> RectScratch{};
  std::array<std::int32_t, 2> PointScratch{};

 protected:
  // Compiler is the component this state is part of; the components that get
  // records ask it to be told when they go (Watcher, the same object).
  TRunState(TVpCompiler* Compiler, TComponent* Watcher) : compiler_(Compiler), watcher_(Watcher) {}
  ~TRunState() = default;
  // Drops every record: objects the script left alive lose their fields
  // without running script destructors, as the host the script talked to may
  // be gone already.
  void ClearClassData();

 private:
  TVpCompiler* const compiler_;
  TComponent* const watcher_;
  // Every record, in the order they were made.
  TClassDataLink classDataRing_;
  // The records of objects that are not their own, by object.
  std::unordered_map<const TObject*, TVpClassData*> classDataIndex_;
  // Takes a record out of the list: a record of another object is deleted, an
  // object that is its own record loses its fields and lives on.
  void detach(TVpClassData* Data);
  // The last lookup in it (reset whenever a record comes or goes).
  mutable const TObject* lastObject_ = nullptr;
  mutable TVpClassData* lastData_ = nullptr;
  std::uint64_t classDataChanges_ = 0;
};

TVpClassData* TRunState::FindLiveClassData(const TObject* AObject) const {
  if (typeid(*AObject) != typeid(TScriptObject)) return FindClassData(AObject);
  auto* own = const_cast<TScriptObject*>(static_cast<const TScriptObject*>(AObject));
  return own->Linked() && own->ScriptClass && own->ScriptClass->Compiler == compiler_ ? own : nullptr;
}
