// The subject-area entity selection: the hidden-object rule re-applied after the display's
// members changed, and the update the view manager asks for after it changed them.
#include "diagram/entity_selection.h"

#include <vector>

#include "kelvo/diagram.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {
enum : int { kPropViewFilter = 118 };
}

void EselApplyHiddenRule(HWND window) {
  if (!window) return;
  auto filter = static_cast<uint32_t>(GetWindowProp(window, kPropViewFilter));
  DiagramUpdateHidden(window, (filter & 2) ? 1 : 0, (filter & 4) ? 1 : 0);
  // A hidden box leaves the selection.
  std::vector<EntityRecord*> hidden;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->flags & ENTF_HIDDEN) hidden.push_back(e);
  for (EntityRecord* e : hidden) SelListRemoveObject(window, e);
}

void kvoESEL_Update(HWND window, int keep) {
  if (!window) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  intptr_t filter = GetWindowProp(window, kPropViewFilter);
  if (keep) SetWindowProp(window, kPropViewFilter, filter & ~static_cast<intptr_t>(2));
  EselApplyHiddenRule(window);
  if (keep) SetWindowProp(window, kPropViewFilter, filter);
  if (!keep) kvoUpdateDiagram(1);
  InvalidateRect(window, nullptr, TRUE);
  kvoSetCurrentWindow(previous);
}
