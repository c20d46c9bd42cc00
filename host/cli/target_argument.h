// The DBMS a command-line argument names.
#pragma once

#include <string>
#include <vector>

#include "kelvo/dbms.h"

namespace kvo_cli {

// The DBMS of a --target (or similar) argument: an id from 170 to 193, or a DBMS's name at
// its default version, ignoring case. The names the DBMS choice lists first, then those it
// leaves out (such as SMARTSTAR SQL2), so a user can name any target the generator writes.
// 0 when the text is neither.
DbmsId target_from_argument(const char* text);

// target_from_argument, with the usage message for an unknown target (naming the nearest
// targets and kelvo targets) printed; false then.
bool parse_target(const char* text, DbmsId* dbms);

// Every target's name at its default version, in id order.
std::vector<std::string> target_names();

}  // namespace kvo_cli
