// Output files: how the library and its hosts write a file the user named (a script, a
// picture, a model file, a log) without harming what the name stands for.
//
// - A regular file, or a name that does not exist yet, is written as a temporary file in
//   the same folder and renamed over the name once the output is complete: a failed or
//   interrupted write leaves the old file as it was. A replaced file keeps its mode.
// - A symbolic link is followed: the file it names is written in the same way, and the
//   link stays a link (a link that names nothing yet creates its target).
// - Anything else (a named pipe, a device such as /dev/null or a terminal, a socket) is
//   written directly: such a name can not be replaced by a file, and must not be.
//
// Every temporary file made here is remembered until it is renamed or removed; after
// kvoRemoveTempFilesOnSignal an interrupt (SIGINT) or termination (SIGTERM) removes the
// temporary files still open before the program ends as the signal asks.
#pragma once

#include <stddef.h>

#include "kelvo/api.h"

KVO_EXTERN_C_BEGIN

typedef struct KvoOutputFile KvoOutputFile;

// Opens the output for path as above. Null on failure (errno tells why: EISDIR for a
// folder, the open's or the temporary file's own error otherwise).
KVO_API KvoOutputFile* kvoOutputFileOpen(const char* path);
// The descriptor to write to (the temporary file, or the file itself when written
// directly); -1 for null.
KVO_API int kvoOutputFileDescriptor(const KvoOutputFile* file);
// 1 when the output goes straight to the file (not a regular file), else 0.
KVO_API int kvoOutputFileIsDirect(const KvoOutputFile* file);
// Writes all n bytes; 1, or 0 when a write failed (the output then fails at its end).
KVO_API int kvoOutputFileWrite(KvoOutputFile* file, const void* bytes, size_t n);
// Ends the output and frees file. With ok set and no write failed: the temporary file is
// flushed to the disk and renamed over the name (1). Otherwise, or when that fails, the
// temporary file is removed and the name keeps what it held (0).
KVO_API int kvoOutputFileFinish(KvoOutputFile* file, int ok);
// The whole output in one call: open, write, finish. 1 when written.
KVO_API int kvoWriteOutputFile(const char* path, const void* bytes, size_t n);

// Remembers a temporary file of the caller's own (made with mkstemp, say) for removal on
// an interrupt; 0 when too many are remembered already. kvoTempFileForget drops it again
// (before the caller renames or removes it).
KVO_API int kvoTempFileTrack(const char* path);
KVO_API void kvoTempFileForget(const char* path);
// Installs the SIGINT and SIGTERM handlers that remove the remembered temporary files and
// then end the program as the signal would have.
KVO_API void kvoRemoveTempFilesOnSignal(void);

KVO_EXTERN_C_END
