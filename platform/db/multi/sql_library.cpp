/*
 * Tries candidate library names in order until one loads, then resolves functions from that handle
 * by name; each failure raises, so a constructed object holds an open library and binds only found
 * symbols.
 */
#include "platform/db/multi/sql_library.h"

#include <dlfcn.h>

#include "platform/db/db_error.h"

TSqlClientLibrary::TSqlClientLibrary(const std::vector<std::string>& Names) {
  std::string tried;
  for (const std::string& n : Names) {
    handle_ = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      name_ = n;
      return;
    }
    tried += (tried.empty() ? "" : ", ") + n;
  }
  DatabaseError("The client library cannot be loaded: " + tried);
}

void* TSqlClientLibrary::symbol(const char* Name) {
  void* p = dlsym(handle_, Name);
  if (!p) DatabaseError("The client library " + name_ + " has no function " + Name);
  return p;
}
