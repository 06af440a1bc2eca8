/*
 * Opens Firebird client libraries on demand and gives each a table of function pointers. FbClient
 * looks the name up in a map under a lock; on a miss it opens the library, has loadClient resolve
 * the entry points and stores the table, then shutDownAtExit arranges the library's shutdown.
 * Tables stay until the process exits, so callers can keep the reference.
 */
#include "platform/db/fb/fb_client_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/db/fb/firebird_errors.h"

namespace {

constexpr char systemLibrary[] = "libfbclient.so.2";

template <class Fn>
void lookUp(void* library, const char* name, Fn& target, const std::string& libraryName) {
  target = reinterpret_cast<Fn>(::dlsym(library, name));
  if (!target) throw EIBClientError("The Firebird client library " + libraryName + " has no entry point " + name);
}

TFbClient loadClient(void* library, const std::string& name) {
  // Zeroed, so a member added to TFbClient without a lookUp line here stays null. The first
  // missing entry point throws, so no partly filled table is returned.
  TFbClient c{};
  lookUp(library, "isc_attach_database", c.attach_database, name);
  lookUp(library, "isc_create_database", c.create_database, name);
  lookUp(library, "isc_detach_database", c.detach_database, name);
  lookUp(library, "isc_drop_database", c.drop_database, name);
  lookUp(library, "isc_database_info", c.database_info, name);
  lookUp(library, "isc_que_events", c.que_events, name);
  lookUp(library, "isc_cancel_events", c.cancel_events, name);
  lookUp(library, "isc_service_attach", c.service_attach, name);
  lookUp(library, "isc_service_detach", c.service_detach, name);
  lookUp(library, "isc_service_start", c.service_start, name);
  lookUp(library, "isc_service_query", c.service_query, name);
  lookUp(library, "isc_start_multiple", c.start_multiple, name);
  lookUp(library, "isc_commit_transaction", c.commit_transaction, name);
  lookUp(library, "isc_commit_retaining", c.commit_retaining, name);
  lookUp(library, "isc_rollback_transaction", c.rollback_transaction, name);
  lookUp(library, "isc_rollback_retaining", c.rollback_retaining, name);
  lookUp(library, "isc_dsql_allocate_statement", c.dsql_allocate_statement, name);
  lookUp(library, "isc_dsql_prepare", c.dsql_prepare, name);
  lookUp(library, "isc_dsql_describe", c.dsql_describe, name);
  lookUp(library, "isc_dsql_describe_bind", c.dsql_describe_bind, name);
  lookUp(library, "isc_dsql_execute2", c.dsql_execute2, name);
  lookUp(library, "isc_dsql_execute_immediate", c.dsql_execute_immediate, name);
  lookUp(library, "isc_dsql_fetch", c.dsql_fetch, name);
  lookUp(library, "isc_dsql_free_statement", c.dsql_free_statement, name);
  lookUp(library, "isc_dsql_sql_info", c.dsql_sql_info, name);
  lookUp(library, "isc_open_blob2", c.open_blob2, name);
  lookUp(library, "isc_create_blob2", c.create_blob2, name);
  lookUp(library, "isc_get_segment", c.get_segment, name);
  lookUp(library, "isc_put_segment", c.put_segment, name);
  lookUp(library, "isc_close_blob", c.close_blob, name);
  lookUp(library, "fb_interpret", c.interpret, name);
  lookUp(library, "isc_sqlcode", c.sqlcode, name);
  lookUp(library, "isc_vax_integer", c.vax_integer, name);
  return c;
}

// The client runs threads of its own (timers, event delivery) that would
// otherwise still run while the process exits and the library is unloaded;
// each opened library is shut down once, before the process's own exit work.
// Attachments still open then are closed by the client; a component that
// later detaches gets an error it does not report.
void shutDownAtExit(void* library) {
  using Shutdown = int (*)(unsigned int, const int);
  // Needs no lock of its own because FbClient calls this while holding its mutex. The list is set
  // up before atexit is called, and exit work runs in reverse order, so the handler still finds it
  // alive.
  static std::vector<Shutdown> shutdowns;
  auto shutdown = reinterpret_cast<Shutdown>(::dlsym(library, "fb_shutdown"));
  // Unlike the entry points in loadClient, this one is optional: a library without it is used but
  // not shut down.
  if (!shutdown) return;
  // Registered once; the handler reads the list at exit and so covers libraries opened later.
  if (shutdowns.empty())
    std::atexit([] {
      for (Shutdown each : shutdowns) each(0, fb_shutrsn_exit_called);
    });
  shutdowns.push_back(shutdown);
}

}  // namespace

const TFbClient& FbClient(const std::string& LibraryName) {
  // Each library is opened once per process and stays open: the client keeps
  // process-wide state of its own.
  static std::mutex guard;
  // Map nodes do not move, so references handed out stay valid as other libraries are added.
  static std::map<std::string, TFbClient> clients;
  std::lock_guard lock(guard);
  const std::string name = LibraryName.empty() ? std::string(systemLibrary) : LibraryName;
  if (auto found = clients.find(name); found != clients.end()) return found->second;
  // RTLD_NOW makes unresolved functions fail here rather than in a later call; RTLD_LOCAL keeps
  // the equal names of two client libraries apart.
  void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // Read once into a variable, because dlerror clears the message it returns.
    const char* reason = ::dlerror();
    throw EIBClientError("The Firebird client library " + name + " could not be loaded" +
                         (reason ? std::string(": ") + reason : std::string()));
  }
  // loadClient runs before emplace, so a failure leaves no entry and the next call tries again.
  const TFbClient& client = clients.emplace(name, loadClient(library, name)).first->second;
  shutDownAtExit(library);
  return client;
}
