// A diagram window with an empty model and a file record, as the model-file reader and
// writer need one, for the model-file fuzz target and its seeds. It is counted as a
// diagram window and taken down as the library takes one down (the model, then the
// property arrays with what they still own), so that nothing it read is freed twice or
// left behind.
#pragma once

#include "diagram/lifecycle.h"
#include "foundation/memory.h"
#include "kelvo/host_protocol.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "persist/model_file.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/file_record.h"
#include "state/window_count.h"
#include "state/window_props.h"

namespace fuzz {

inline LRESULT model_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

inline HWND model_window_open(void) {
  WNDCLASS wc{};
  wc.lpfnWndProc = model_window_proc;
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = "FuzzModelWindow";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "FuzzModelWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  if (!w) return nullptr;
  DiagramPropsCreate(w);
  kvo_set_diagram_window_count(kvo_diagram_window_count() + 1);
  kvoSetCurrentWindow(w);
  DiagramEntityRootCreate(w);
  DiagramRelRootCreate(w);
  AttNameDictCreate(w);
  FontTableCreate();
  ColorTableCreate();
  auto* record =
      static_cast<DiagramFileRecord*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(DiagramFileRecord)));
  if (record) record->save_words[1] = -1;
  DiagramSetFileRecord(w, record);
  return w;
}

inline void model_window_close(HWND w) {
  if (!w) return;
  kvoSetCurrentWindow(w);
  kvoDeleteDiagram(w);
  kvoDestroy(w);
  DestroyWindow(w);
  kvoSetCurrentWindow(nullptr);
}

}  // namespace fuzz
