// The built-in datatype name lists of the DBMSs (null-terminated arrays of names, "()"
// marking a length and "(,)" a precision and scale) that fill the editors' datatype
// combo boxes.
#pragma once

#include "kelvo/dbms.h"

// One list per DbmsId from 170 (the main list, without version variants).
const char* const* const* DbmsBuiltinTypeLists(void);
// Fills the lists for all 24 ids; run each time a diagram is initialised.
void dbms_builtin_type_lists_init(void);
