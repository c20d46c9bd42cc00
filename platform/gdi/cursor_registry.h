// The table through which the resource stand-in hands the graphics layer its named
// cursors. A picture is 16 rows of 16 characters: 'X' black, '.' white, anything else
// transparent; it is shown at twice that size (32 x 32).
#pragma once

#include <cstddef>

struct KvoNamedCursor {
  const char* name;  // found ignoring case
  int hot_x;
  int hot_y;
  const char* const* picture;  // 16 rows
};

// Registers a table of named cursors when the library loads; a name registered twice
// aborts the program (a build fault).
struct KvoNamedCursorTable {
  KvoNamedCursorTable(const KvoNamedCursor* rows, size_t count);
};
