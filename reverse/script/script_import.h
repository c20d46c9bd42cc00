// The import of a DDL script file into the open import model, and the parse of a text that
// a catalogue reader kept whole (views, procedures, triggers).
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// The path of the script being read (empty before the first).
const char* sql_import_source_path();
// The folder of that script, in which the names a Progress script gives are resolved.
const char* sql_import_script_folder();

// Parses the text; when it does not parse, keeps it whole as "Body" of the current table
// object with the reason noted. 1 when it parsed, 0 otherwise or for a null text.
int sql_import_parse_body(const char* text);
