// The pieces of a schema run shared by the run's entry and the status dialog: the current
// record of the status dialog, the connection's message callback during a run, and the
// statement text changes the loop makes before it executes a statement.
#pragma once

#include "kelvo/schema_run.h"

// The record of the status dialog that runs now (null when none).
SchemaGenParam* SchemaGenCurrentRecord(void);
void SchemaGenSetCurrentRecord(SchemaGenParam* record);

// The connection's message callback while a run is attached to it: the message goes to the
// run's log after a line break.
void SchemaGenServerMessage(ServerRecord* connection, const char* text, intptr_t number,
                            intptr_t state);

// Removes leading white space and /* ... */ comments in place.
void SchemaGenTrimStatement(char* text);
// Joins a statement onto one line in place: a line comment ("--" outside quotes) and
// carriage returns are dropped, each line feed becomes one blank and the blanks after it go.
void SchemaGenFlattenStatement(char* text);
