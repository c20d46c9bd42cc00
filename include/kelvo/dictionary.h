// The database dictionary: models kept as rows of the dictionary tables in a database, one
// stored diagram per saved version of a named model. The connection is one opened through
// kelvo/connect.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/connect.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN

enum {
  KVO_DICT_OK = 0,
  KVO_DICT_FAILED = 2,
  KVO_DICT_CANCELLED = 4,
  // The rows are saved and committed, but the diagram's save time, entity count and
  // description could not be recorded.
  KVO_DICT_NOT_RECORDED = 5,
};

typedef struct KvoDictSave {
  const char* name;                // the stored diagram's name (not blank)
  const char* description;         // may be null
  const char* user;                // may be null
  int32_t version;                 // 0: one more than the latest stored version of the name
  int32_t replace;                 // 1: write over the stored diagram of this name and version
  int32_t ridd;                    // 1: add the xBase referential-integrity table
  const volatile int32_t* cancel;  // when it turns non-zero the save stops before its next table
  // Filled by the save:
  int32_t diagram_id;
  int32_t version_written;
  int64_t rows;
  char message[256];
} KvoDictSave;

// Creates the dictionary's tables on the connection: 1, or 0 with the reason in message.
KVO_API int kvoDictCreate(ServerRecord* connection, char* message, size_t size);
// Saves the window's model: a KVO_DICT_ value. A failed or cancelled save leaves nothing
// of itself; a failed replace leaves the stored version as it was.
KVO_API int kvoDictSave(ServerRecord* connection, HWND window, KvoDictSave* save);
// The stored versions as lines "NAME\tVERSION\tID\tENTITIES\tLOCK\tSECONDS\n", by name and
// newest version first, in a heap text freed with kvoDictFree; null when the dictionary
// cannot be read.
KVO_API char* kvoDictList(ServerRecord* connection);
KVO_API void kvoDictFree(char* text);
// Deletes version (0: every version) of the named diagram in one transaction: the number
// of versions deleted, or -1 when the dictionary cannot be read or the deletion failed.
KVO_API int kvoDictDelete(ServerRecord* connection, const char* name, int32_t version);

typedef struct KvoDictOpen {
  const char* name;  // the stored diagram's name
  int32_t version;   // 0: the latest stored version
  int32_t lock;      // 1: the user becomes the stored diagram's lock holder
  const char* user;  // the lock holder's name
  // Filled by the read:
  int32_t diagram_id;
  int32_t version_read;
  int32_t entities, attributes, relationships;
  int32_t skipped;     // rows skipped for a value the model cannot take
  char message[1024];  // why the read failed, or the skipped rows, one a line
} KvoDictOpen;

enum {
  // No stored diagram has the name (and version).
  KVO_DICT_NOT_FOUND = 6,
};

// Reads a stored diagram into window, which holds a new, empty model: KVO_DICT_OK,
// KVO_DICT_NOT_FOUND, or KVO_DICT_FAILED with the reason in message (a read that skipped a
// damaged row fails too, and names the rows). After a failure the window's model is
// incomplete and is to be discarded; the caller's other windows are untouched.
KVO_API int kvoDictOpen(ServerRecord* connection, HWND window, KvoDictOpen* open);

// Writes the window's model as a KVX text file: 1, or 0 with the reason in message (a file
// that was there stays as it was).
KVO_API int kvoDictSaveTextFile(HWND window, const char* path, char* message, size_t size);
// Reads a KVX text file into window, which holds a new, empty model: 1, or 0 with the
// reason in message (the damaged rows, one a line). A file of another version asks first.
KVO_API int kvoDictOpenTextFile(HWND window, const char* path, char* message, size_t size);
// 1 when the file name ends in ".KVX" (in any letter case).
KVO_API int kvoDictIsTextFileName(const char* path);
// Imports the source tables and their columns of a data-source file into the open import
// (the host's import model) under the import status dialog; the current window's target
// DBMS and version stay as they were. 0 for a null path or one too long for the import's
// buffer (nothing is imported), else 1.
KVO_API int InvokeDataSourceImport(const char* path);

KVO_EXTERN_C_END
