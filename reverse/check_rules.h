// A check text read into a validation rule of the diagram's rule table: an IN list becomes
// its valid values, a range its limits, any other text its server expression. Used where
// a property set's check and a DBMS's equivalent checks are read into rules.
#pragma once

#include <cstdint>

#include "foundation/uds.h"

// The rule found or added in the rule table for the text (0 for a null text or table),
// named name unless the DBMS made that name up, else "VALID_RULE" and the table's slot
// count + 1. A rule of that name and the same content is reused.
UdsRow sql_import_check_to_rule(const char* name, const char* text, intptr_t unused,
                                const char* column, UdsTable* rules);
// As sql_import_check_to_rule, after every whole-word occurrence of the placeholder in the
// text (ignoring case) is replaced by the column name.
UdsRow sqlimpor_check_subst(const char* name, const char* text, const char* placeholder,
                            intptr_t unused, const char* column, UdsTable* rules);
