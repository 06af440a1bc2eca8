#include "platform/rtl/runtime_library.h"

#include <dlfcn.h>

void* OpenRuntimeLibrary(const char* Name, std::string& Problem) {
  // Kept open for the rest of the process: the functions bound from it are
  // kept in tables that live as long.
  void* handle = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = ::dlerror();
    Problem = reason ? reason : "unknown reason";
  }
  return handle;
}

void* RuntimeLibrarySymbol(void* Library, const char* Symbol) { return ::dlsym(Library, Symbol); }
