// The drivers of the connection kinds that have their own client library: text tables (5),
// DB-Library (9), Client-Library (10), Oracle (13), SQLBase (16), Informix (17) and Access
// through the host's callback table (27). Until each is present its set-up fails, so that a
// record of that kind cannot log on, and its operations answer failure.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

struct ServerRecord;
int serverGetConnectKind(const ServerRecord* connection);

// The connect dialog: asks for the data source, login and password with the defaults and
// logs the record on; true when it did.
// stand-in: connect
inline bool ServerConnectDialog(HWND, ServerRecord*, const char*, const char*, const char*) {
  return false;
}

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
