// System libraries opened with dlopen the first time a program needs them, so
// that programs which never use one start without loading it and the libraries
// it needs. A library that cannot be opened, or lacks a function, raises the
// caller's exception class with a message naming what is missing.
//
// A library's functions form a table declared from a list of their names:
//   #define HYPHEN_FUNCTIONS(X) X(hnj_hyphen_load) X(hnj_hyphen_free)
//   VELKO_RUNTIME_API(THyphenApi, HYPHEN_FUNCTIONS)
//   const THyphenApi& hyphen() { return RuntimeApi<THyphenApi, EReportError>("libhyphen.so.0"); }
// and the calls read hyphen().hnj_hyphen_load(...).
#pragma once

#include <string>

#include "platform/rtl/shared_symbols.h"

// The library of that file name opened with its own symbols kept local, or
// nullptr with the loader's reason in Problem.
VELKO_SHARED void* OpenRuntimeLibrary(const char* Name, std::string& Problem);
// The function Symbol of Library or of a library it needs, or nullptr.
VELKO_SHARED void* RuntimeLibrarySymbol(void* Library, const char* Symbol);

template <class ErrorClass>
class TRuntimeLibrary {
 public:
  explicit TRuntimeLibrary(const char* Name) : name_(Name) {
    std::string problem;
    handle_ = OpenRuntimeLibrary(Name, problem);
    if (!handle_) throw ErrorClass("The library " + name_ + " cannot be loaded: " + problem);
  }

  template <class Fn>
  void Bind(Fn*& Target, const char* Symbol) const {
    Target = reinterpret_cast<Fn*>(RuntimeLibrarySymbol(handle_, Symbol));
    if (!Target) throw ErrorClass("The library " + name_ + " has no function " + Symbol);
  }

 private:
  std::string name_;
  void* handle_ = nullptr;
};

#define VELKO_RUNTIME_POINTER(Name) decltype(&::Name) Name = nullptr;
// A function name the library's headers rename (ICU's and PCRE2's carry a
// version or width suffix) is looked up by the name it expands to.
#define VELKO_RUNTIME_NAME(Name) #Name
#define VELKO_RUNTIME_BIND(Name) Library.Bind(Name, VELKO_RUNTIME_NAME(Name));
// A table with a pointer of the declared type for each function of the list.
#define VELKO_RUNTIME_API(Type, Functions)              \
  struct Type {                                         \
    Functions(VELKO_RUNTIME_POINTER) template <class L> \
    void BindAll(const L& Library) {                    \
      Functions(VELKO_RUNTIME_BIND)                     \
    }                                                   \
  };

// The table of Api, its library opened on the first call; a failed load raises
// and is tried again by the next call.
template <class Api, class ErrorClass>
const Api& RuntimeApi(const char* LibraryName) {
  static const Api api = [LibraryName] {
    Api loaded;
    loaded.BindAll(TRuntimeLibrary<ErrorClass>(LibraryName));
    return loaded;
  }();
  return api;
}
