// Every native routine and method of the running program's world is called
// with nil for each of its object parameters, one at a time, in a process of
// its own: a parameter that needs an object refuses nil before native code
// runs, with an error naming the routine and the parameter; a parameter whose
// binding lets nil through hands it to native code, which must take it. Every
// native property of a class type is set to nil on an object of its class,
// where one can be made without arguments: it takes nil or raises. No call
// ends the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/routines.h"
#include "core/compiler.h"
#include "platform/gui/application.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "project/host_setup.h"

namespace {

// One call of the sweep: a routine with nil for its parameter Param, or a
// property set to nil.
struct TNilCall {
  std::string Label;  // "TClass.Method(Param)", "Routine(Param)" or "TClass.Property"
  TExternalMethod* Routine;
  TVpType* Owner;  // the class of a method or property, nil for a global routine
  std::int32_t Param;
  TIdentObject* Property = nullptr;
  PPropInfo Published = nullptr;
};

const TVpType* ClassOf(const TIdentObject* Param) {
  const TVpType* type = Param->DataType && Param->DataType->AliasOf ? Param->DataType->AliasOf : Param->DataType;
  return type && type->BaseType == btClass && !type->IsRecord ? type : nullptr;
}

// The sweep's calls, in registration order (the same in every process).
std::vector<TNilCall> NilCalls(TVpCompiler& Compiler) {
  std::vector<TNilCall> calls;
  std::set<TClass> classesSeen;
  auto add = [&](TIdentObject* Ident, TVpType* Owner) {
    auto* routine = dynamic_cast<TExternalMethod*>(Ident);
    if (!routine || !routine->OnCallMethod) return;
    for (std::int32_t k = 0; k < routine->ParamCount(); ++k) {
      TIdentObject* param = routine->Params(k);
      const TVpType* type = param->DataType && param->DataType->AliasOf ? param->DataType->AliasOf : param->DataType;
      if (param->ByRef || !type || type->BaseType != btClass || type->IsRecord) continue;
      calls.push_back({(Owner ? Owner->Name + "." : "") + routine->Name + "(" + param->Name + ")", routine, Owner, k});
    }
  };
  for (TIdentObject* global : Compiler.Globals.Items()) add(global, nullptr);
  for (std::int32_t t = 0; t < Compiler.Types.Count(); ++t) {
    TVpType* type = Compiler.Types.GetItem(t);
    if (type->BaseType != btClass || type->IsScriptClass || type->AliasOf) continue;
    for (TIdentObject* member : type->Members.Items()) {
      add(member, type);
      const auto* plain = dynamic_cast<TClassPublicProp*>(member);
      const auto* indexed = dynamic_cast<TClassIndexedProp*>(member);
      if ((plain && plain->Setter && ClassOf(member)) || (indexed && indexed->Setter && ClassOf(member)))
        calls.push_back({type->Name + "." + member->Name, nullptr, type, -1, member});
    }
    // The class's published object properties (each once, with the first
    // type that names its class).
    if (type->NativeClass && classesSeen.insert(type->NativeClass).second)
      for (const auto& prop : PublishedOf(type->NativeClass).Properties)
        if (prop->PropType && prop->PropType->Kind == tkClass && prop->IsWritable())
          calls.push_back({type->Name + "." + prop->Name, nullptr, type, -1, nullptr, prop.get()});
  }
  return calls;
}

// Sets the property to nil on an object of its class (at index 0 for an
// indexed one): it may raise, it may not end the process.
void SetToNil(const TNilCall& Call, TObject* Object) {
  const Variant nil(0LL);
  try {
    if (const auto* plain = dynamic_cast<TClassPublicProp*>(Call.Property)) {
      plain->Setter(Object, nil);
    } else if (const auto* indexed = dynamic_cast<TClassIndexedProp*>(Call.Property)) {
      const int n = static_cast<int>(indexed->IndexTypes.size());
      Variant args = Variant::createArray(0, n);
      for (int i = 0; i < n; ++i) args.put(i, Variant(0LL));
      args.put(n, nil);
      indexed->Setter(Object, args);
    } else if (Call.Published) {
      SetObjectProp(Object, Call.Published, nullptr);
    }
  } catch (const std::exception&) {
  }
}

// An object of the class, when it can be made without arguments (a component
// without an owner).
TObject* ObjectOf(const TVpType* Type) {
  if (!Type || !Type->NativeClass) return nullptr;
  try {
    if (Type->NativeClass->createPlain) return Type->NativeClass->createPlain();
    if (const auto create = PublishedOf(Type->NativeClass).CreateComponent) return create(nullptr);
  } catch (const std::exception&) {
  }
  return nullptr;
}

Variant RefTo(const TObject* Object) { return Variant(static_cast<long long>(LiveObjects::RefOf(Object))); }

void Report(int Fd, const std::string& Line) {
  const std::string text = Line + "\n";
  if (::write(Fd, text.data(), text.size()) != ssize_t(text.size())) std::abort();
}

// The sweep's child: runs the calls from VELKO_NIL_SWEEP_FROM on, writing
// "<index>" to the descriptor VELKO_NIL_SWEEP_FD before each, so that the
// parent can name the call that ended the process.
TEST(NativeNil, SweepInAProcessOfItsOwn) {
  const char* fdText = std::getenv("VELKO_NIL_SWEEP_FD");
  if (!fdText) GTEST_SKIP() << "run by NativeNil.NoCallWithNilEndsTheProcess";
  const int fd = std::atoi(fdText);
  const std::size_t from = std::strtoul(std::getenv("VELKO_NIL_SWEEP_FROM"), nullptr, 10);
  if (!Application) new TApplication(nullptr);
  TVpCompiler compiler(nullptr);
  SetUpScriptHost(compiler);
  compiler.OnGetUnitSource = [](const std::string& Name) {
    return Name == "!" ? std::string("program P; begin end.") : std::string();
  };
  ASSERT_TRUE(compiler.Compile());

  const std::vector<TNilCall> calls = NilCalls(compiler);
  std::set<std::string> refused;
  // Each parameter a binding lets take nil is an object parameter of a
  // declaration it serves (one binding may serve spellings in two languages).
  if (from == 0) {
    std::map<std::vector<std::string>, std::set<std::string>> served;
    for (const TNilCall& call : calls)
      if (call.Routine && !call.Routine->TakesNilFor.empty())
        served[call.Routine->TakesNilFor].insert(LowerName(call.Routine->Params(call.Param)->Name));
    for (const auto& [names, params] : served)
      for (const std::string& name : names)
        EXPECT_TRUE(params.count(LowerName(name)))
            << name << " is none of the object parameters it is to let take nil";
  }
  for (std::size_t at = from; at < calls.size(); ++at) {
    const TNilCall& call = calls[at];
    TExternalMethod* routine = call.Routine;
    Report(fd, std::to_string(at) + " " + call.Label);
    if (call.Property || call.Published) {
      if (TObject* object = ObjectOf(call.Owner)) SetToNil(call, object);
      continue;
    }
    // Nil for this parameter; for the other object parameters an object of
    // their class where one can be made; the rest unassigned, as far as their
    // types take it. The call is refused at the first parameter that needs
    // an object and has none.
    std::int32_t refusedFor = -1;
    for (std::int32_t i = 0; i < routine->ParamCount(); ++i) {
      TIdentObject* param = routine->Params(i);
      const TObject* given = i == call.Param || param->ByRef ? nullptr : ObjectOf(ClassOf(param));
      try {
        param->SetValue(i == call.Param || given ? RefTo(given) : Variant());
      } catch (const std::exception&) {
      }
      if (refusedFor < 0 && !given && NativeNeedsObject(routine, param)) refusedFor = i;
    }
    // A method runs on an object of its class (one made when it can be, else
    // nil, which the method refuses).
    if (routine->Self) routine->Self->SetValue(RefTo(refusedFor < 0 ? ObjectOf(call.Owner) : nullptr));
    if (routine->IsConstructor) routine->ConstructedType = call.Owner;
    const std::string name = (call.Owner ? call.Owner->Name + "." : "") + routine->Name;
    Variant result;
    try {
      routine->GetValue(result);
      EXPECT_LT(refusedFor, 0) << call.Label << " took nil";
    } catch (const EAccessViolation& e) {
      if (refusedFor >= 0) {
        EXPECT_NE(std::string(e.what()).find(name + " was given nil for " + routine->Params(refusedFor)->Name),
                  std::string::npos)
            << e.what();
      }
      if (refusedFor == call.Param) refused.insert(name);
    } catch (const std::exception& e) {
      EXPECT_LT(refusedFor, 0) << call.Label << " raised " << e.what();
    }
  }
  Report(fd, "done " + std::to_string(calls.size()));
  if (from == 0) {
    // Calls that once ended the process are among those refused.
    for (const char* name : {"SplitRegExpr", "TRegExpr.Split", "TStrings.SaveToStream", "TCanvas.Draw", "WriteXMLFile",
                             "ReadXMLFragment", "WriteXMLElement", "TMimePart.Assign", "TMimePart.AssignSubParts",
                             "SendMail", "TFTPList.Assign", "TxDbf.CopyFrom"})
      EXPECT_TRUE(refused.count(name)) << name;
  }
  std::fflush(stdout);
  // The objects the calls made are left to the end of the process.
  ::_exit(testing::Test::HasFailure() ? 1 : 0);
}

// Runs the sweep in a child process (this program again, running the test
// above); when a call ends it, that call is named and the sweep goes on after
// it in a new child.
TEST(NativeNil, NoCallWithNilEndsTheProcess) {
  std::size_t from = 0;
  for (int round = 0; round < 50; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      ::setenv("VELKO_NIL_SWEEP_FD", std::to_string(pipeFds[1]).c_str(), 1);
      ::setenv("VELKO_NIL_SWEEP_FROM", std::to_string(from).c_str(), 1);
      const char* args[] = {"test_tools_script_cases", "--gtest_filter=NativeNil.SweepInAProcessOfItsOwn", nullptr};
      ::execv("/proc/self/exe", const_cast<char* const*>(args));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output, last;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::size_t lineStart = output.rfind('\n', output.size() > 1 ? output.size() - 2 : 0);
    last = output.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    if (!last.empty() && last.back() == '\n') last.pop_back();
    if (last.rfind("done ", 0) != 0) {
      // A signal, or a sanitizer's report of one: the call is named and the
      // sweep goes on after it.
      ADD_FAILURE() << "the call " << last << " ended the process (status " << status << ")";
      from = std::strtoul(last.c_str(), nullptr, 10) + 1;
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the sweep failed (see above), status " << status;
    return;
  }
  ADD_FAILURE() << "too many calls ended the process";
}

}  // namespace
