// Clearing the selection list.
#include "diagram/selection.h"

#include "foundation/memory.h"
#include "kelvo/window_props.h"

void SelListClear(HWND window) {
  auto* node = reinterpret_cast<SelListNode*>(GetWindowProp(window, 104));
  while (node) {
    SelListNode* next = node->next;
    mem_free(node);
    node = next;
  }
  SetWindowProp(window, 104, 0);
}

void SelListRemoveObject(HWND window, const void* object) {
  auto* node = reinterpret_cast<SelListNode*>(GetWindowProp(window, 104));
  SelListNode* prev = nullptr;
  while (node) {
    SelListNode* next = node->next;
    if (node->object == object) {
      if (prev)
        prev->next = next;
      else
        SetWindowProp(window, 104, reinterpret_cast<intptr_t>(next));
      mem_free(node);
    } else {
      prev = node;
    }
    node = next;
  }
}
