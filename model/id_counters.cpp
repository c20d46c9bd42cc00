// Id counters of the model.
#include "model/id_counters.h"

#include <cstdint>

#include "kelvo/udp.h"
#include "kelvo/window_props.h"
#include "model/att_name_dict.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "state/file_record.h"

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

int ModelNextNameId(HWND window) {
  return static_cast<int>(GetWindowProp(window, WP_NAME_ID_COUNTER)) + 1;
}

namespace {

// The template id rows: stored-procedure templates (row 0) and pre/post script templates
// (row 1), each with its reset value, Kelvo property and the first file version storing it.
struct IdRow {
  int32_t reset;
  int kelvo_prop;
  int32_t first_version;
};
constexpr IdRow kIdRows[2] = {{0, 27, 180}, {0, 51, 188}};

int32_t increment_kelvo(HWND window, int prop) {
  auto next = static_cast<int32_t>(KelvoGetWindowProp(window, prop)) + 1;
  KelvoSetWindowProp(window, prop, next);
  return next;
}

// The counters a save keeps for the restore: name items, entities, relationships, Kelvo
// properties 44 and 45, the user-defined-property key id, and the two template rows.
struct SavedCounters {
  int32_t names = 0, entities = 0, rels = -1, ext_attrs = 0, coldoms = 0, udp_key = 0;
  int32_t rows[2] = {0, 0};
} g_saved;

}  // namespace

int32_t ModelNewExtAttrId(HWND window) { return increment_kelvo(window, 44); }

int32_t ModelNewColDomId(HWND window) { return increment_kelvo(window, 45); }

int32_t ModelNextTemplateId(HWND window, int row) {
  if (!window || row < 0 || row > 1) return 0;
  return increment_kelvo(window, kIdRows[row].kelvo_prop);
}

int32_t ModelIdRowFirstVersion(int row) {
  return row >= 0 && row <= 1 ? kIdRows[row].first_version : 0;
}

// stand-in: repository
int JtrIdsAssigned(HWND window) {
  (void)window;
  return 0;  // no repository session assigns persistent ids here
}

void ModelIdCountersSave(HWND window) {
  // Ids a repository session handed out are counted by the repository's own words.
  const DiagramFileRecord* record = JtrIdsAssigned(window) ? DiagramGetFileRecord(window) : nullptr;
  if (record) {
    g_saved.entities = record->saved_id_counters[0];
    g_saved.rels = record->saved_id_counters[1];
    g_saved.names = record->saved_id_counters[2];
  } else {
    g_saved.entities = static_cast<int32_t>(GetWindowProp(window, WP_ENTITY_ID_COUNTER));
    g_saved.rels = static_cast<int32_t>(GetWindowProp(window, WP_REL_ID_COUNTER));
    g_saved.names = static_cast<int32_t>(GetWindowProp(window, WP_NAME_ID_COUNTER));
  }
  // The next property key id: a dictionary image that stores none keeps the window's.
  g_saved.udp_key = static_cast<int32_t>(kvoUdpCurrIDGet(window));
  g_saved.ext_attrs = static_cast<int32_t>(KelvoGetWindowProp(window, 44));
  g_saved.coldoms = static_cast<int32_t>(KelvoGetWindowProp(window, 45));
  for (int i = 0; i < 2; ++i)
    g_saved.rows[i] = static_cast<int32_t>(KelvoGetWindowProp(window, kIdRows[i].kelvo_prop));
}

void ModelIdCountersRestore(HWND window) {
  SetWindowProp(window, WP_NAME_ID_COUNTER, g_saved.names);
  SetWindowProp(window, WP_ENTITY_ID_COUNTER, g_saved.entities);
  SetWindowProp(window, WP_REL_ID_COUNTER, g_saved.rels);
  KelvoSetWindowProp(window, 44, g_saved.ext_attrs);
  KelvoSetWindowProp(window, 45, g_saved.coldoms);
  ModelIdCountersRestoreRows(window);
}

void ModelIdCountersRestoreRows(HWND window) {
  for (int i = 0; i < 2; ++i) KelvoSetWindowProp(window, kIdRows[i].kelvo_prop, g_saved.rows[i]);
}

int32_t* ModelIdCountersSavedWord(int which) {
  int32_t* words[8] = {&g_saved.names,   &g_saved.entities, &g_saved.rels,    &g_saved.ext_attrs,
                       &g_saved.coldoms, &g_saved.udp_key,  &g_saved.rows[0], &g_saved.rows[1]};
  return which >= 0 && which < 8 ? words[which] : nullptr;
}

void ModelResetIdCounters(HWND window) {
  SetWindowProp(window, WP_NAME_ID_COUNTER, 0);
  SetWindowProp(window, WP_ENTITY_ID_COUNTER, 0);
  SetWindowProp(window, WP_REL_ID_COUNTER, -1);
  KelvoSetWindowProp(window, 44, 0);
  KelvoSetWindowProp(window, 45, 0);
  for (const IdRow& row : kIdRows) KelvoSetWindowProp(window, row.kelvo_prop, row.reset);
}
