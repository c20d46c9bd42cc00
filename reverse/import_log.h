// The import log and the inference options of the import dialog, as the passes that run
// after an import use them.
#pragma once

// Hands a line to slot 98 of the host's model-building table (the import log).
void sql_import_api98(const char* text);
