// The model file as the window lifecycle and the file commands ask for it. Until the
// model persistence subsystem is present no file is read or written: a window opened on
// a named file starts with an empty model, no window holds a read-only lock, and the
// save-as dialogs are cancelled.
#pragma once

#include "foundation/memory.h"
#include "model/model_delete.h"
#include "state/window_props.h"

// Deletes every model object, clears the file binding (W24) and the default-placement
// counter (W58) and redraws.
inline void DiagramResetForNewModel(HWND window) {
  ModelDeleteAllEntities(window);
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
  SetWindowProp(window, 24, 0);
  SetWindowProp(window, 58, 0);
}
// Opens the model file named in the window's file record; the Open command's result.
// stand-in: persist
inline int ModelFileOpenNamed(HWND window, int flags, int more_flags) {
  (void)window;
  (void)flags;
  (void)more_flags;
  return 0;
}
// The path of the model file the window holds read-only (K54), null when none.
inline const char* FileGetLockedPath(HWND window) {
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, 54));
}
// Makes the locked file writable again, clears K54 and returns the path (the caller
// frees it); null when the window holds no lock.
// stand-in: persist
inline char* FileReleaseLock(HWND window) {
  (void)window;
  return nullptr;
}
// The plain save-as dialog: 1 when a file was chosen (FileDialogGetLastPath gives it).
// stand-in: persist
inline int FileSaveAsDialog(const char* pattern, const char* title, int flags, HWND owner,
                            int filter_resource, int spare) {
  (void)pattern;
  (void)title;
  (void)flags;
  (void)owner;
  (void)filter_resource;
  (void)spare;
  return 0;
}
// stand-in: persist
inline const char* FileDialogGetLastPath(void) { return ""; }
