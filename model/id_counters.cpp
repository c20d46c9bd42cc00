// Id counters of the model.
#include "model/id_counters.h"

#include "kelvo/window_props.h"
#include "model/att_name_dict.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"

int ModelNextEntityId(HWND window) {
  return static_cast<int>(GetWindowProp(window, WP_ENTITY_ID_COUNTER)) + 1;
}

namespace {

void raise_counter(HWND window, int slot, int highest) {
  if (highest > static_cast<int>(GetWindowProp(window, slot))) SetWindowProp(window, slot, highest);
}

}  // namespace

void ModelSyncEntityIdCounter(HWND window) {
  raise_counter(window, WP_ENTITY_ID_COUNTER, EntMaxId(window));
}

void ModelSyncEntityIdCounterAfterCreate(HWND window) {
  raise_counter(window, WP_ENTITY_ID_COUNTER, ModelIndexEntityMaxId(window));
}

int ModelNextRelId(HWND window) {
  return static_cast<int>(GetWindowProp(window, WP_REL_ID_COUNTER)) + 1;
}

void ModelSyncRelIdCounter(HWND window) {
  raise_counter(window, WP_REL_ID_COUNTER, RelMaxId(window));
}

void ModelSyncRelIdCounterAfterCreate(HWND window) {
  raise_counter(window, WP_REL_ID_COUNTER, ModelIndexRelMaxId(window));
}

void ModelSyncNameIdCounter(HWND window) {
  int last = AttNameDictLastId(window);
  if (last > static_cast<int>(GetWindowProp(window, WP_NAME_ID_COUNTER)))
    SetWindowProp(window, WP_NAME_ID_COUNTER, last);
}

void ModelResetIdCounters(HWND window) {
  SetWindowProp(window, WP_NAME_ID_COUNTER, 0);
  SetWindowProp(window, WP_ENTITY_ID_COUNTER, 0);
  SetWindowProp(window, WP_REL_ID_COUNTER, -1);
}
