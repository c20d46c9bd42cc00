// Lining up and spacing the selected boxes: on the centre line of the selected entity, or
// spread with one common gap (at least 34 units) from the first box on.
#include <algorithm>
#include <vector>

#include "diagram/selection.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/model_indexes.h"
#include "model/model_records.h"

namespace {

enum : int { kPropSelected = 20, kPropSelectedKind = 22 };
// A computed gap of 35 or more is used as it is; anything less, including a negative one from
// overlapping boxes, becomes 34.
enum : int { kSmallestGap = 35, kGapBelowSmallest = 34 };

int collect(SelListNode* node, void* arg) {
  if (auto* e = static_cast<EntityRecord*>(node->object))
    static_cast<std::vector<EntityRecord*>*>(arg)->push_back(e);
  return 1;
}

// align and space change a box only through here, so the model index hears of each rectangle once
// it is stored.
void put(EntityRecord* e, const RECT& box) {
  e->box = box;
  ModelIndexEntityBoxChanged(e);
}

void align(const std::vector<EntityRecord*>& boxes, const RECT& reference, bool horizontal) {
  // The centre is taken before the loop because reference is the selected entity's live box, which
  // put may rewrite when that entity is among boxes. With top 100 and bottom 160, cy is 130, and a
  // box 40 high goes to 110 to 150.
  int cx = reference.left + (reference.right - reference.left) / 2;
  int cy = reference.top + (reference.bottom - reference.top) / 2;
  for (EntityRecord* e : boxes) {
    RECT b = e->box;
    if (horizontal) {
      int half = (b.bottom - b.top) / 2;
      b.top = cy - half, b.bottom = cy + half;
    } else {
      int half = (b.right - b.left) / 2;
      b.left = cx - half, b.right = cx + half;
    }
    put(e, b);
  }
}

void space(std::vector<EntityRecord*> boxes, bool horizontal) {
  // A single box has nothing to be spaced from, and it would make the divisor of the gap zero.
  if (boxes.size() < 2) return;
  std::stable_sort(boxes.begin(), boxes.end(), [horizontal](EntityRecord* a, EntityRecord* b) {
    return horizontal ? a->box.left < b->box.left : a->box.top < b->box.top;
  });
  long sum = 0;
  for (EntityRecord* e : boxes)
    sum += horizontal ? e->box.right - e->box.left : e->box.bottom - e->box.top;
  const RECT& first = boxes.front()->box;
  const RECT& last = boxes.back()->box;
  long span = horizontal ? last.right - first.left : last.bottom - first.top;
  // Three boxes 100 wide between 0 and 400 give span 400, sum 300 and gap 50: the second goes to
  // 150 to 250, the third to 300 to 400, so the outer edges stay. With the 34 gap the last box may
  // move.
  long gap = (span - sum) / static_cast<long>(boxes.size() - 1);
  if (gap < kSmallestGap) gap = kGapBelowSmallest;
  long edge = horizontal ? first.right : first.bottom;
  for (size_t i = 1; i < boxes.size(); ++i) {
    RECT b = boxes[i]->box;
    if (horizontal) {
      LONG width = b.right - b.left;
      b.left = static_cast<LONG>(edge + gap), b.right = b.left + width;
      edge = b.right;
    } else {
      LONG height = b.bottom - b.top;
      b.top = static_cast<LONG>(edge + gap), b.bottom = b.top + height;
      edge = b.bottom;
    }
    put(boxes[i], b);
  }
}

}  // namespace

void AlignOrSpace(HWND window, int16_t align_boxes, int16_t horizontal) {
  int32_t kind = static_cast<int32_t>(GetWindowProp(window, kPropSelectedKind));
  auto* reference = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropSelected));
  // Spacing needs a selected entity too, although it does not use that entity's box.
  if (!reference || (kind != ENT_INDEPENDENT && kind != ENT_DEPENDENT)) return;
  std::vector<EntityRecord*> boxes;
  SelListForEach(window, &collect, &boxes);
  if (align_boxes)
    align(boxes, reference->box, horizontal != 0);
  else
    space(boxes, horizontal != 0);
  for (int pass = 0; pass < 2; ++pass) {
    HDC dc = GetDC(window);
    if (dc) {
      UpdateDiagram(window, dc, 3);
      ReleaseDC(window, dc);
    }
    InvalidateRect(window, nullptr, TRUE);
  }
}
