// Property values and the property catalogue as runtime tables for outside callers.
#pragma once

#include "foundation/uds.h"
#include "kelvo/table_runtime.h"

// Appends one row per value of epps to the caller's table, whose "Name", "System Name",
// "String", "Number" and "Value Object" columns are found by name (a missing one is left
// out). Rows of a client tool, and text rows without a text, add nothing.
void physprop_values_to_list(UdsTable* epps, KvoRtTable* rt);
// Finds the row whose name column holds name, or adds one; then System none, Class the
// class text and the type column value_class (a text) or, without one, 1.
void physprop_list_add_fixed(KvoRtTable* t, const char* name, int name_col, int system_col,
                             int class_col, const char* class_text, int type_col,
                             const char* value_class);
