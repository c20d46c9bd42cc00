// The model file as the window lifecycle and the file commands ask for it: what a file is
// by its extension, opening a file into a window and binding the window to it, the
// read-only hold on the bound file, File New, and the file dialogs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// The text of a message id followed by a file name, in a plain box with the product's
// caption.
void FileMessageWithName(HWND window, int id, const char* name);

// Opening by type: the name made ready (".KV1" added to a name without extension that
// names no file, the type found, the full path), refused with its reason when missing or
// of no openable type; the reader of the type (the model file's for 0 and 12, the
// importers' for 1, 2, 5, 9, 10, 11, 13), with window property 92 handed out in *saved92;
// the subtype symbols a relationship no longer holds on both sides removed; and the
// binding, title and modified flag of an open that worked.
int OpenPrepare(HWND window, std::string* name, std::string* path, int* type, int bind);
int OpenByType(int type, HWND window, const char* path, intptr_t* saved92, int* changed);
void RemoveDanglingSubtypeSymbols(HWND window);
void OpenFinish(HWND window, const char* bound, int changed, int type, intptr_t saved92, int ok,
                int bind);

// Path and file operations the dialogs and commands share.
// 1 when the file cannot be opened for writing.
int FileAccessNotWritable(const char* path);
// 1 when the current folder became the path's.
int ChangeDriveAndDir(const char* path);
// The name part of the window's bound file, or "Untitled" without one.
void ModelNamePiece(HWND window, char* buffer, size_t size);
// The bound path (or "Untitled.") with everything from its last '.' replaced by extension.
std::string ModelNameWithExtension(HWND window, const char* extension);
// The extension (from its '.') of path, or null; the text lasts until the next call.
const char* FileExtOf(const char* path);
// The name after the last separator and the folder up to and including it.
void PathSplitDirName(std::string* name, std::string* folder, const char* path);
// Appends a separator when the path ends without one, then the name.
std::string& PathAppendName(std::string& path, const char* name);
// A text stream for writing, or null after a message naming the path.
FILE* FileOpenForWrite(HWND window, const char* path);
// The overwrite question with Yes to All (dialog 16370): 6 Yes, 10 Yes to All, 7 No, 2
// Cancel. Its layout puts the message beside the icon and the four buttons centred under
// both, each 7 pixels from the next.
int OverwritePrompt(HWND window, const char* message);
void OverwritePromptLayout(HWND dialog, const char* message);
// Asks before overwriting an existing file; the answer (IDYES or 10 Yes to All with the
// stream open, IDNO to skip this file, IDCANCEL).
int FileOpenForWriteAsk(const char* path, HWND window, FILE** stream, int allow_all);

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

// The open dialog's check of a chosen model or template name (kinds 0 and 5): a name
// without extension gets the one in the parentheses of the file type chosen (filter entry
// filter_index, 1-based, of the NUL-separated filter); folders and patterns stay as they are.
// A name with the extension of an archived model file is fetched from the archive: the
// name of the working file is returned, or *stay is set when the user is to choose again.
std::string FileOpenHook(int kind, const std::string& filter, DWORD filter_index,
                         const std::string& name, HWND window = nullptr, bool* stay = nullptr);
// The extensions of archived model and dictionary text files when the archive's mark stands
// k places from the end of an extension (".kvv" and ".kvv" for 0); none for another k.
std::vector<std::string> ArchiveExtensions(int k);

// The window's file name with its extension replaced by extension (one that already is
// it but for letter case is kept as typed), stored back.
void ModelFileSetExtension(HWND window, const char* extension);

// The model Save As dialog: the chosen radio (4012 .. 4016) or 0 on Cancel. On OK the
// window's file name holds the chosen name and bit 0x800000 of W140 says whether the
// previous version is to be written.
int ModelSaveAsDialog(HWND window, int* archive);
// The dialog procedure of the Save As dialog (template 4010): the radio of the file form
// (4012 model file, 4013 dictionary text, 4014 dictionary tables and text, 4015 a folder for
// the dictionary, 4016 KVT file) gives the name its extension, 4400 runs the property resets
// of the dictionary forms, and OK checks the name (the host's top-level window may refuse it
// in answer to KVO_MSG_SAVE_AS_NAME).
INT_PTR ModelSaveAsHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The plain save dialog over a pattern such as ".txt" or ".mps;*.sml": 1 when a file was
// chosen (FileDialogGetLastPath gives it).
int FileSaveAsDialog(const char* pattern, const char* title, int flags, HWND owner,
                     int filter_resource, int spare);
// Without a pattern the folder dialog (4022) runs instead, flags set offering its remember
// box: 1 when a folder was chosen (the last-path buffer holds it with its separator).
const char* FileDialogGetLastPath(void);
// The hook of the save dialog: it centres the dialog, keeps the remember box (4004) of its
// template (4003) in step with the remember flag, and greys its controls.
UINT_PTR FileSaveAsHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The remember flag of the save and folder dialogs.
int FileSaveAsRemember(void);
// The last-path buffer: a path; a folder with its separator; cut to its folder and given.
void LastPathSet(const char* path);
void LastPathSetDir(const char* folder);
const char* LastPathGetDir(void);
// The grey of the dialogs' controls: black text on light grey, the stock brush in *brush.
COLORREF DlgGrayColor(HDC dc, HBRUSH* brush);
// The folder picker's check of what was typed: the folder it names (a file's folder, the
// part before a pattern; relative to the current folder), or empty with *refused set to
// the text when that names no folder.
std::string PickDirectoryHook(const std::string& typed, std::string* refused);
// Chooses a folder: buffer holds the title and receives the folder (no trailing separator),
// which the last-path buffer keeps with one. 1 when a folder was chosen.
int PickDirectory(HWND window, char* buffer, size_t size);
