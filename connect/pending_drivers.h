// The drivers of the connection kinds that have their own client library: text tables (5),
// DB-Library (9), Client-Library (10), Oracle (13), SQLBase (16), Informix (17) and Access
// through the host's callback table (27). Until each is present its set-up fails, so that a
// record of that kind cannot log on, and its operations answer failure.
#pragma once

#include <cstdint>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

struct ServerRecord;
int serverGetConnectKind(const ServerRecord* connection);

// The text-table library's operations (kind 5).
// stand-in: companions
inline int text_table_call(ServerRecord*) { return 2; }
// The SQLBase driver's operations (kind 16).
// stand-in: connect
inline int sqlbase_call(ServerRecord*) { return 2; }
// The DB-Library, Client-Library, Oracle, Informix and Access drivers' operations.
// stand-in: targets
inline int target_driver_call(ServerRecord*) { return 2; }
// The Informix step after an Informix-over-ODBC connection has logged on.
// stand-in: targets
inline void pending_informix_after_connect(ServerRecord*) {}

// An operation of the record's own driver.
inline int pending_driver_call(ServerRecord* c) {
  switch (serverGetConnectKind(c)) {
    case 5:
      return text_table_call(c);
    case 16:
      return sqlbase_call(c);
    default:
      return target_driver_call(c);
  }
}
inline int pending_driver_setup(ServerRecord* c, intptr_t) { return pending_driver_call(c); }
// Nothing was set up, so nothing is freed.
inline void pending_driver_cleanup(ServerRecord*) {}

struct UdsTable;
// The CASE repository's table of an object id (resource query 1621).
// stand-in: targets
inline hstring CaseReadTableById(ServerRecord*, int32_t, hstring* second) {
  if (second) *second = nullptr;
  return nullptr;
}
// The SQL Server and Sybase catalogue reader's list of the columns or user datatypes that
// use a rule or a default.
// stand-in: targets
inline UdsTable* SybaseUsersOfRuleOrDefault(ServerRecord*) { return nullptr; }
