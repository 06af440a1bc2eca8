// The Firebird client library, opened with dlopen the first time a database is
// attached: the library a database names, else the system's soname. Only
// the ISC entry points this layer calls are looked up.
#pragma once

#include <ibase.h>

#include <string>

struct TFbClient {
  decltype(&::isc_attach_database) attach_database;
  decltype(&::isc_create_database) create_database;
  decltype(&::isc_detach_database) detach_database;
  decltype(&::isc_drop_database) drop_database;
  decltype(&::isc_database_info) database_info;
  decltype(&::isc_que_events) que_events;
  decltype(&::isc_cancel_events) cancel_events;
  decltype(&::isc_service_attach) service_attach;
  decltype(&::isc_service_detach) service_detach;
  decltype(&::isc_service_start) service_start;
  decltype(&::isc_service_query) service_query;
  decltype(&::isc_start_multiple) start_multiple;
  decltype(&::isc_commit_transaction) commit_transaction;
  decltype(&::isc_commit_retaining) commit_retaining;
  decltype(&::isc_rollback_transaction) rollback_transaction;
  decltype(&::isc_rollback_retaining) rollback_retaining;
  decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement;
  decltype(&::isc_dsql_prepare) dsql_prepare;
  decltype(&::isc_dsql_describe) dsql_describe;
  decltype(&::isc_dsql_describe_bind) dsql_describe_bind;
  decltype(&::isc_dsql_execute2) dsql_execute2;
  decltype(&::isc_dsql_execute_immediate) dsql_execute_immediate;
  decltype(&::isc_dsql_fetch) dsql_fetch;
  decltype(&::isc_dsql_free_statement) dsql_free_statement;
  decltype(&::isc_dsql_sql_info) dsql_sql_info;
  decltype(&::isc_open_blob2) open_blob2;
  decltype(&::isc_create_blob2) create_blob2;
  decltype(&::isc_get_segment) get_segment;
  decltype(&::isc_put_segment) put_segment;
  decltype(&::isc_close_blob) close_blob;
  decltype(&::fb_interpret) interpret;
  decltype(&::isc_sqlcode) sqlcode;
  decltype(&::isc_vax_integer) vax_integer;
};

// The client library's entry points: LibraryName when given, else the system
// library; raises EIBClientError naming the library that cannot be opened.
const TFbClient& FbClient(const std::string& LibraryName = {});
