// A diagram window with an empty model (entity and relationship roots, name dictionary),
// current while it lives, for the benchmark programs.
#pragma once

#include <cstdint>

#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace bench {

inline LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

class EmptyDiagram {
 public:
  EmptyDiagram() {
    // The static's initialiser runs once per process, so the first object registers the window
    // class and later ones reuse it; registering the same class name twice would fail.
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = plain_proc;
      // Each window gets extra bytes for one pointer, 8 on a 64-bit build.
      wc.cbWndExtra = sizeof(void*);
      wc.lpszClassName = "ModelBenchWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowEx(0, "ModelBenchWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    DiagramPropsCreate(window_);
    // The newest object takes over as current, so a program holding several models must set the
    // one it wants again before using it.
    kvoSetCurrentWindow(window_);
    DiagramEntityRootCreate(window_);
    DiagramRelRootCreate(window_);
    AttNameDictCreate(window_);
  }
  ~EmptyDiagram() {
    // Teardown runs opposite to construction: the model goes while its properties and window still
    // exist, and the window goes last.
    ModelFree(window_);
    DiagramPropsFree(window_);
    DestroyWindow(window_);
  }
  // A copy would free the same model and window a second time.
  EmptyDiagram(const EmptyDiagram&) = delete;
  EmptyDiagram& operator=(const EmptyDiagram&) = delete;
  HWND window() const { return window_; }

 private:
  HWND window_;
};

// The attribute records of the window's model.
inline int64_t AttributeCount(HWND window) {
  int64_t count = 0;
  // Walks both linked lists in full; entities with 3 and 0 attributes give 3, an empty model 0.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++count;
  return count;
}

}  // namespace bench
