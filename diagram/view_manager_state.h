// The view manager's whole state saved to memory and loaded back, as the dialog framework
// does around the dialogs that edit subject areas and stored displays. The view manager
// belongs to the host: the library asks it by sending message 1026 (save) or 1027 (load)
// with a stream record to the diagram window, whose procedure is the host's. The functions
// are declared with the other view-manager services in kelvo/view_manager.h.
#pragma once

#include <cstdint>

#include "kelvo/view_manager.h"
#include "kelvo/win_window.h"

enum : UINT { kViewMgrSaveMessage = 1026, kViewMgrLoadMessage = 1027 };

struct RelationshipRecord;

// The view manager's table as the host set it.
const ViewMgrApi* ViewMgrTable();
// The entry of a slot, cast to its type; null while the host has set none.
template <typename F>
F vm_slot(int number) {
  const ViewMgrApi* table = ViewMgrTable();
  return table ? reinterpret_cast<F>(table->slots[number]) : nullptr;
}
// Removes a user-defined property key's value from every subject area (udp_class 11) or
// every stored display of every subject area (10) of the window's view manager.
void ViewMgrRemoveUdpKey(HWND window, uint32_t udp_class, uint32_t key);
// A relationship's view record filled from the relationship, with the label point given.
RelViewRec ViewMgrRelView(RelationshipRecord* rel, POINT* label_point);
