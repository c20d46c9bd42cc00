// The file record of a diagram window.
#include "state/file_record.h"

#include "foundation/memory.h"
#include "state/window_props.h"

DiagramFileRecord* DiagramGetFileRecord(HWND window) {
  return reinterpret_cast<DiagramFileRecord*>(KelvoGetWindowProp(window, kPropFileRecord));
}

void DiagramSetFileRecord(HWND window, DiagramFileRecord* record) {
  DiagramFileRecord* old = DiagramGetFileRecord(window);
  KelvoSetWindowProp(window, kPropFileRecord, reinterpret_cast<intptr_t>(record));
  // A window without property arrays cannot keep a record: it is not lost, it is freed.
  if (record && DiagramGetFileRecord(window) != record) mem_free(record);
  if (old != record) mem_free(old);
}
