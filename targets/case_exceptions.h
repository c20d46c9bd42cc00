// The exceptions noted while a repository model (repository kind 51) is read or written:
// one line each, kept until they are offered to the user.
#pragma once

#include "kelvo/win_types.h"

// Notes an exception of the kind (0 to 4) with its texts, each cut to 15 characters (null
// gives an empty text). Another kind notes nothing.
void OraCaseAddException(int kind, const char* a, const char* b, const char* c, const char* d);
// The number of exception lines noted, and one of them (null past the end).
int OraCaseExceptionCount();
const char* OraCaseExceptionLine(int index);
// With exceptions noted, asks whether to see them (mode 1 after a synchronisation, 0 after
// a generation) and on Yes shows them; either way they are forgotten. 1 when the user
// chose to see them, else 0.
int OraCaseShowExceptions(HWND owner, int mode);
