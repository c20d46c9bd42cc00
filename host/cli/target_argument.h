// The DBMS a command-line argument names.
#pragma once

#include "kelvo/dbms.h"

namespace kvo_cli {

// The DBMS of a --target (or similar) argument: an id from 170 to 193, or a DBMS's name at
// its default version, ignoring case. The names the DBMS choice lists first, then those it
// leaves out (such as SMARTSTAR SQL2), so a user can name any target the generator writes.
// 0 when the text is neither.
DbmsId target_from_argument(const char* text);

}  // namespace kvo_cli
