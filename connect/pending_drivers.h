// The drivers of the connection kinds that have their own client library: text tables (5),
// DB-Library (9), Client-Library (10), Oracle (13), SQLBase (16), Informix (17) and Access
// through the host's callback table (27). Until each is present its set-up fails, so that a
// record of that kind cannot log on, and its operations answer failure.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

struct ServerRecord;

// The connect dialog: asks for the data source, login and password with the defaults and
// logs the record on; true when it did.
// stand-in: connect
inline bool ServerConnectDialog(HWND, ServerRecord*, const char*, const char*, const char*) {
  return false;
}

// stand-in: targets
inline int pending_driver_setup(ServerRecord*, intptr_t) { return 2; }
// stand-in: targets
inline void pending_driver_cleanup(ServerRecord*) {}
// stand-in: targets
inline int pending_driver_call(ServerRecord*) { return 2; }
// The Informix step after an Informix-over-ODBC connection has logged on.
// stand-in: targets
inline void pending_informix_after_connect(ServerRecord*) {}
