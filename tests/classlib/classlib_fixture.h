// A compiler with every built-in importer registered, and direct calls of the
// members it registered, with the argument-array convention of the core.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/routines.h"
#include "core/compiler.h"
#include "platform/gui/dialogs.h"

// Every dialog the program asked; each is answered with its default at once.
std::vector<TDialogRequest>& AnsweredDialogs();

class ClasslibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compiler.RussianKeywords = true;
    std::string messages;
    compiler.OnCompilerMessage = [&](const std::string& m) { messages += m + "\n"; };
    compiler.OnError = [&](TVpCompilerMessage* m) { messages += m->GetText() + "\n"; };
    ASSERT_TRUE(compiler.Compile()) << messages;
    compiler.OnCompilerMessage = nullptr;
    compiler.OnError = nullptr;
  }

  TVpType* type(const std::string& name) {
    TVpType* t = compiler.Types.Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  // Calls method Name of type TypeName; Params keeps what var arguments wrote.
  Variant call(const std::string& TypeName, const std::string& Name, TObject* Instance,
               std::initializer_list<Variant> Args, Variant* Params = nullptr) {
    TVpType* t = type(TypeName);
    auto* m = dynamic_cast<TExternalMethod*>(t->FindMember(Name));
    if (!m) throw std::runtime_error("no method " + Name);
    const int n = static_cast<int>(Args.size());
    Variant p = Variant::createArray(0, n + 1);
    int k = 0;
    for (const Variant& a : Args) p.put(k++, a);
    // A constructor sees the descriptor of the class it builds after its arguments.
    p.put(n, m->IsConstructor ? Variant(static_cast<long long>(LiveObjects::RefOf(t))) : Variant("Variant"));
    Variant r = m->OnCallMethod(Instance, p);
    if (Params) *Params = p;
    return r;
  }
  // A constructor call on TypeName; the object it answers.
  TObject* create(const std::string& TypeName, std::initializer_list<Variant> Args = {},
                  const std::string& Name = "Create") {
    return LiveObjects::Resolve(call(TypeName, Name, nullptr, Args).toInt64());
  }
  Variant get(const std::string& TypeName, const std::string& Name, TObject* Instance) {
    auto* p = dynamic_cast<TClassPublicProp*>(type(TypeName)->FindMember(Name));
    if (!p) throw std::runtime_error("no property " + Name);
    return p->Getter(Instance);
  }
  void set(const std::string& TypeName, const std::string& Name, TObject* Instance, const Variant& Value) {
    auto* p = dynamic_cast<TClassPublicProp*>(type(TypeName)->FindMember(Name));
    if (!p || !p->Setter) throw std::runtime_error("no writable property " + Name);
    p->Setter(Instance, Value);
  }
  Variant getIndexed(const std::string& TypeName, const std::string& Name, TObject* Instance,
                     std::initializer_list<Variant> Indices) {
    auto* p = dynamic_cast<TClassIndexedProp*>(type(TypeName)->FindMember(Name));
    if (!p) throw std::runtime_error("no indexed property " + Name);
    return p->Getter(Instance, Variant::arrayOf(Indices));
  }
  void setIndexed(const std::string& TypeName, const std::string& Name, TObject* Instance,
                  std::initializer_list<Variant> IndicesAndValue) {
    auto* p = dynamic_cast<TClassIndexedProp*>(type(TypeName)->FindMember(Name));
    if (!p || !p->Setter) throw std::runtime_error("no writable indexed property " + Name);
    p->Setter(Instance, Variant::arrayOf(IndicesAndValue));
  }
  void free(TObject* Obj) { call("TObject", "Free", Obj, {}); }
  // Calls the global routine Name.
  Variant callGlobal(const std::string& Name, std::initializer_list<Variant> Args) {
    auto* f = dynamic_cast<TExternalMethod*>(compiler.Globals.Find(Name));
    if (!f) throw std::runtime_error("no routine " + Name);
    Variant p = Variant::createArray(0, static_cast<int>(Args.size()) + 1);
    int k = 0;
    for (const Variant& a : Args) p.put(k++, a);
    return f->OnCallMethod(nullptr, p);
  }
  Variant constant(const std::string& Name) {
    TIdentObject* c = compiler.Globals.Find(Name);
    if (!c) throw std::runtime_error("no constant " + Name);
    return c->Get();
  }

  TVpCompiler compiler{nullptr};
};

// Binds Routine to the event property Name of Obj, as assigning in a script does.
inline void BindEvent(TObject* Obj, const char* Name, TVpCustomProc& Routine) {
  PPropInfo prop = FindPropInfo(Obj, Name);
  const TMethodCode* code = Routine.GetEventCode(prop->PropType);
  ASSERT_NE(code, nullptr) << Name;
  SetMethodProp(Obj, prop, TMethod{code, Routine.GetEventHandler()});
}

inline Variant Ref(const TObject* Obj) { return Variant(static_cast<long long>(LiveObjects::RefOf(Obj))); }

// A script routine stand-in: its parameters are plain identifier objects, and
// running it records their values and runs Body.
class TTestRoutine : public TVpCustomProc {
 public:
  TTestRoutine(TVpCompiler* ACompiler, int AParamCount) : TVpCustomProc(ACompiler) {
    SetName("Handler");
    for (int i = 0; i < AParamCount; ++i) {
      owned_.push_back(std::make_unique<TIdentObject>(nullptr));
      FParams.push_back(owned_.back().get());
    }
  }
  void GetValue(Variant& Result) override {
    std::vector<Variant> seen;
    for (TIdentObject* p : FParams) seen.push_back(p->Get());
    Calls.push_back(seen);
    if (OnRun) OnRun(*this);
    Result = ResultValue;
  }
  Variant param(int Index) { return FParams.at(static_cast<std::size_t>(Index))->Get(); }
  void setParam(int Index, const Variant& V) { FParams.at(static_cast<std::size_t>(Index))->SetValue(V); }

  std::vector<std::vector<Variant>> Calls;
  std::function<void(TTestRoutine&)> OnRun;
  Variant ResultValue;
  // A bridge a test made by hand for the routine, kept as long as it.
  std::unique_ptr<TVpEventHandler> Bridge;

 private:
  std::vector<std::unique_ptr<TIdentObject>> owned_;
};
