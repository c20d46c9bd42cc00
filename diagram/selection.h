// The selection of a diagram window: the selected object (W20) and its kind (W22), and
// the list of selected boxes (W104), a singly linked list of {object, next} nodes. The
// model core only clears it; the selection tools change it.
#pragma once

#include "kelvo/win_types.h"

struct SelListNode {
  void* object;
  SelListNode* next;
};

// Frees every node and clears W104; W20 and W22 are left as they are.
void SelListClear(HWND window);

// Removes the object's node from the selection list, when it has one.
void SelListRemoveObject(HWND window, const void* object);
