// Host accessors of a diagram window that the window lifecycle uses: the window menu of
// the file record and the owned naming texts (K78 the index-name macro, K91 the
// table-name macro, K70 the trigger delimiter). Stand-ins for the host-accessor module,
// which exports them when it lands.
#pragma once

#include "diagram/lifecycle_file_record.h"
#include "diagram/window_props.h"
#include "foundation/string_lib.h"

enum : int { kPropTriggerDelim = 70, kPropIndexNameMacro = 78, kPropTableNameMacro = 91 };

inline HMENU kvoGetMenu(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? record->window_menu : nullptr;
}
inline void kvoSetMenu(HWND window, HMENU menu) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->window_menu = menu;
}
// Each setter frees the old text and stores a heap copy (null clears).
inline void KelvoSetIndexNameMacro(HWND window, const char* text) {
  KelvoSetPropString(window, kPropIndexNameMacro, text ? kvostr_dup(text) : nullptr);
}
// Stored with every "%EntityName" replaced by "%TableName", ignoring case.
inline void KelvoSetTableNameMacro(HWND window, const char* text) {
  hstring macro =
      text ? kvostr_replace_all(kvostr_dup(text), "%TableName", "%EntityName", 1, 0) : nullptr;
  KelvoSetPropString(window, kPropTableNameMacro, macro);
}
inline void KelvoSetDBMSTriggerDelim(HWND window, const char* text) {
  KelvoSetPropString(window, kPropTriggerDelim, text ? kvostr_dup(text) : nullptr);
}
