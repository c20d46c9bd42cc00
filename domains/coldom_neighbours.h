// What the property sets ask of subsystems that are built elsewhere: the null-option
// texts of schema generation, the client tools' position and case texts, the bitmap
// library's domain icons, the previous repository kind and the AS/400 datatype test. Until
// their owners land they answer as for an empty model.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "reverse/sync.h"
#include "schemagen/column_ddl.h"

struct ColDom;
struct ColDomExpandCtx;

// The DBMS keyword text of a null-option code (schema generation's null-option texts).
inline const char* coldom_null_option_text(int code, DbmsId dbms) {
  static char buffer[kNullOptionTextSize];
  return get_null_option_str(code, dbms, buffer, nullptr);
}

// The texts of the client position (23 to 25) and case (26 to 28) codes.
// stand-in: clienttools
inline const char* coldom_client_position_text(int32_t) { return ""; }
// stand-in: clienttools
inline const char* coldom_client_case_text(int32_t) { return ""; }

// KelvoGetOldRepos (kelvo/synchronise.h): the repository kind before the last change;
// datatypes are converted while it differs.

// 1 when the current DBMS is AS/400 and the datatype begins with "VAR".
inline int As400IsVarDatatype(const char* datatype) {
  return KelvoGetDBMS(dbms_current_window()) == DBMS_AS400 && datatype &&
         dbms_prefix_equal_nocase(datatype, "VAR", 3);
}

// Whether an object of a server/client pair has its server (or client) side: a rule
// whose flags allow it, a default with that value, a display format with that string.
// Without rule and default tables and client-tool lists there are no such objects, and
// a handle stored in a set counts as having both sides; a default has the sides it holds.
inline int ValidRuleHasSide(intptr_t object, int server) {
  auto rule = reinterpret_cast<UdsRow>(object);
  return server ? ValidRuleIsServer(rule) : ValidRuleIsClient(rule);
}
// A default has its server side with a server value, its client side with a client value.
inline int DefaultValueHasSide(intptr_t object, int server) {
  auto row = reinterpret_cast<UdsRow>(object);
  return row && row[server ? DEF_SERVER : DEF_CLIENT] != 0;
}
// stand-in: clienttools
inline int DisplayFormatHasSide(intptr_t, int) { return 1; }
