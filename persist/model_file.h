// The model file as the window lifecycle and the file commands ask for it: what a file is
// by its extension, opening a file into a window and binding the window to it, the
// read-only hold on the bound file, File New, and the file dialogs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory.h"
#include "kelvo/persist.h"
#include "kelvo/win_types.h"

// File types by extension (0 the model file, 12 the KVT file, 14 unknown).
int FileTypeFromExtension(const char* path);
int FileTypeIsOpenable(int type);
// The Save As radio of a file type (4012 model file, 4013 dictionary text, 4016 KVT).
int FileTypeToRadio(int type);
// The file-type list position of a Save As radio.
int SaveAsFilterIndex(int radio);

// Deletes every model object, resets the id counters, clears the file binding (W24) and
// the default-placement counter (W58).
void DiagramResetForNewModel(HWND window);
// Opens the file named in the window's file record; 1 when it was opened. Quiet skips the
// read-only question; bind makes a KVT file the window's own.
int OpenModelFile(HWND window, int quiet, int bind);
// The Open command's open of the chosen file.
inline int ModelFileOpenNamed(HWND window, int quiet, int bind) {
  return OpenModelFile(window, quiet, bind);
}

// Prepares the current diagram window for the file (a new model first with reset) and
// opens it; 1 when it was opened.
int DiagramCreateFromFile(const char* path, int reset);
// 1 while the files of a drop are being opened.
int FileDropInProgress(void);

// The read-only hold on the bound file (K54): taken for types 0, 1, 7 and 12; released
// with the file's own mode put back. FileReleaseLock returns the path (the caller frees
// it), null when the window holds none.
void FileBeginLock(HWND window, const char* path, int type);
char* FileReleaseLock(HWND window);
// The path of the model file the window holds read-only (K54), null when none.
const char* FileGetLockedPath(HWND window);

// The model Save As dialog: the chosen radio (4012 .. 4016) or 0 on Cancel. On OK the
// window's file name holds the chosen name and bit 0x800000 of W140 says whether the
// previous version is to be written.
int ModelSaveAsDialog(HWND window, int* archive);
// The plain save dialog over a pattern such as ".txt" or ".mps;*.sml": 1 when a file was
// chosen (FileDialogGetLastPath gives it).
int FileSaveAsDialog(const char* pattern, const char* title, int flags, HWND owner,
                     int filter_resource, int spare);
const char* FileDialogGetLastPath(void);
