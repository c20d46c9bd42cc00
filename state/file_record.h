// The file record of a diagram window: a zero-filled record made for every window set-up
// and kept in Kelvo property 22. It binds the window to its model file and holds the
// window menu, the current tool, the repository fields, the saved id counters and the
// user-defined property handles. Fields keep their order; text fields are NUL-terminated.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

enum : int { kPropFileRecord = 22 };  // K22
enum : size_t { kFileRecordPathSize = 260, kFileRecordReposTextSize = 66 };

typedef int (*RepositoryEventFn)(HWND window, int event, void* a, void* b, void* c, void* d,
                                 int* handled);

struct DiagramFileRecord {
  char file_name[kFileRecordPathSize];  // empty when the window holds no file
  HMENU window_menu;
  int32_t current_tool;  // TOOL_SELECT .. TOOL_TEXT_BLOCK
  char output_path[kFileRecordPathSize];
  int32_t save_words[2];
  int16_t save_flag;
  RepositoryEventFn repository_event;
  char repository_text[kFileRecordReposTextSize];  // diagram state 69
  int32_t repository_session;                      // state 70
  int32_t list_filter;                             // state 93
  int32_t repository_word;                         // state 71
  int32_t repository_block[9];                     // state 72
  int32_t repository_ids_assigned;
  int32_t saved_id_counters[3];  // entity, relationship, name
  int32_t repository_window_options[2];
  void* diagram_udps;  // the diagram's user-defined property list
  void* udp_keys;      // the model's user-defined property keys
  void* library_udps;  // the library's user-defined property list
};

// The window's record, null when it has none (or no property arrays).
DiagramFileRecord* DiagramGetFileRecord(HWND window);
// Frees the record of K22 (null-safe) and stores record, which K22 then owns.
void DiagramSetFileRecord(HWND window, DiagramFileRecord* record);
