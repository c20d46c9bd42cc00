// The model file and its dialogs as a host reaches them: the write path every section
// writer uses, the read of a model-file reference, the previous-version switch, opening
// and choosing model files, and the file lock.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/api.h"
#include "kelvo/win_shell.h"
#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN

// Writes count bytes to the model file being saved; 1 when all were written. A write to
// a handle other than the one being saved, or after a failed write of this save, writes
// nothing and fails; the first short write shows its message once.
KVO_API int kvoFileWrite(intptr_t file, const void* buffer, uint32_t count);
// Reads count bytes from a model file; 1 only when all count bytes were read.
KVO_API int KvoReadFile(intptr_t file, void* buffer, uint32_t count);
// The next count bytes of a model file being read, without moving past them; 0 when fewer
// are left.
KVO_API int KvoPeekFile(intptr_t file, void* buffer, uint32_t count);
// 1 when the window (0: the current diagram) is to be saved in the previous version.
KVO_API int kvoGetSaveAsPrevVers(HWND window);
// The file format version of the model file last read into the window; 0 when none.
KVO_API int32_t kvoGetModelFileVersion(HWND window);
// The numbers of entities (views and subtype symbols included), attributes and
// relationships of the window's model; 1, or 0 without a model.
KVO_API int kvoGetModelCounts(HWND window, int32_t* entities, int32_t* attributes,
                              int32_t* relationships);
// The window's whole model as sorted text, one line per object and property (stored
// properties, id counters, names, property sets, entities with their sections and
// attributes, relationships), for a line diff of two models; null without a model. The
// caller frees it with kvoModelDumpFree.
KVO_API char* kvoModelDumpText(HWND window);
KVO_API void kvoModelDumpFree(char* text);

// Chooses a file of the kind (0 model files) in the open dialog; path (size bytes) holds
// the initial name and receives the chosen path. 1 when a file was chosen and accepted.
KVO_API int KelvoFileOpen(HWND window, int kind, char* path, size_t size, int check_writable);
// Clears the buffer and chooses a model file.
KVO_API int kvoPickFile(HWND window, char* path, size_t size);
// Chooses a folder: path (size bytes) holds the dialog's title and receives the folder.
KVO_API int kvoPickDir(HWND window, char* path, size_t size);
// Opens the model file at path into the window; with restore_name the window's file name
// is put back afterwards. 1 when the file was opened.
KVO_API int kvoOpenFile(HWND window, const char* path, int restore_name, int quiet, int bind);
// Opens the files of a drop on the window one after the other into the current diagram
// window (a name longer than 256 characters is refused with a message); 1 when the drop
// held at least one file. The caller keeps and frees the drop.
KVO_API int kvoDragDrop(HWND window, HDROP drop);
// Releases the window's read-only hold on its file; the released path (the caller frees
// it with FreeStructString) or null.
KVO_API char* FileEndLock(HWND window);
// 1 when the window has no bound file or holds its file.
KVO_API int FileIsWritableOrBlank(HWND window);

// 1 when the model file reader reads files of this format version, else 0.
KVO_API int kvoModelFileVersionRead(int32_t version);
// The format version a save writes: the current one, or with previous the previous one.
KVO_API int32_t kvoModelFileVersionWritten(int previous);

KVO_EXTERN_C_END
