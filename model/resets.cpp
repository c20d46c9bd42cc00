// Property resets and migrate features.
#include "model/resets.h"

#include <cstdio>
#include <string>

#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/dialogs.h"
#include "kelvo/domains.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/neighbour_hooks.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// Keeps lists of property-type ids as tables hung on the diagram window, and builds from a
// property set the request that lets the host choose which local values to reset. ResetsGet makes
// a table on first use; the migrate-feature switches work through it, and ResetsSetType keeps an
// id from being added twice. Column-property migration is kept apart from the tables, as a bit of
// WP_PREFS that is set when migration is off. ResetFunction fills a request, sends it to the
// window and frees its texts once the answer is back. The preference dialog stores each choice as
// it is clicked and relies on the value remembered at opening to undo it.
constexpr int32_t kColumnMigrationOff = 0x200000;  // W116: column properties do not migrate

// The property is zeroed after the delete so that the next ResetsGet builds a new table instead of
// returning the freed pointer.
void free_table_prop(HWND window, int prop) {
  uds_delete(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, prop)));
  KelvoSetWindowProp(window, prop, 0);
}

void add_id(UdsTable* table, int32_t id) {
  if (UdsRow row = uds_append_new_row(table)) udsrow_set_int_col(row, 0, id);
}

}  // namespace

UdsTable* ResetsNew(void) {
  UdsTable* table = uds_create();
  // A negative result means the column could not be added. The table is then deleted, so callers
  // get either a table with its id column or null.
  if (table && uds_add_col(table, UDS_INT, nullptr, 0, nullptr, 0) < 0) {
    uds_delete(table);
    return nullptr;
  }
  return table;
}

UdsTable* ResetsGet(HWND window, int kelvo_prop) {
  if (!window) return nullptr;
  auto* table = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kelvo_prop));
  if (table) return table;
  table = ResetsNew();
  if (!table) return nullptr;
  // The defaults go in only at creation. A table whose ids were all switched off later is still
  // found above, so it stays empty and does not regain them.
  if (kelvo_prop == KP_RESET_DEFAULTS) {
    add_id(table, CDT_FIELD_NAME);
  } else if (kelvo_prop == KP_MIGRATE_FEATURES) {
    for (int32_t id : {3, 4, 2, 27}) add_id(table, id);
  }
  KelvoSetWindowProp(window, kelvo_prop, reinterpret_cast<intptr_t>(table));
  if (KelvoGetWindowProp(window, kelvo_prop) != reinterpret_cast<intptr_t>(table)) {
    uds_delete(table);  // a window without property arrays cannot keep it
    return nullptr;
  }
  // The window property owns the table from here on and free_table_prop deletes it, so callers
  // only borrow the pointer.
  return table;
}

// Both outputs are written on every path, as -1 and null when the id or the table is missing, so
// callers need not preset them.
bool ResetsHasResetType(UdsTable* table, int32_t id, int* out_index, UdsRow* out_row) {
  int index = -1;
  UdsRow row = nullptr;
  bool found = table && uds_col_has_value(table, 0, id, &index, &row);
  if (out_index) *out_index = found ? index : -1;
  if (out_row) *out_row = found ? row : nullptr;
  return found;
}

// A null table is accepted, which lets callers pass the result of ResetsGet unchecked.
void ResetsSetType(UdsTable* table, int32_t id, bool on) {
  if (!table || id == 0) return;
  UdsRow row = nullptr;
  bool present = ResetsHasResetType(table, id, nullptr, &row);
  if (on && !present) {
    add_id(table, id);
  } else if (!on && present) {
    uds_delete_row_handle(table, row);
    uds_compact(table);
  }
}

// The old table goes before the read, so after a failure the next ResetsGet starts again from the
// default features.
bool ResetsReadMigrateFeatures(HWND window, UdsStream* stream, int32_t format) {
  free_table_prop(window, KP_MIGRATE_FEATURES);
  UdsTable* table = uds_read(stream, nullptr);
  // Ids are read from column 0 below, so a table without columns is refused.
  if (!table || uds_get_ncols(table) < 1) {
    uds_delete(table);
    return false;
  }
  // The bit starts as off and a -1 row clears it, so an older file without that row turns column
  // migration off. For example, rows -1 and 2004 in format 186 leave migration on and turn 2004
  // into 3000. From format 187 on, neither the bit nor the ids are touched.
  if (format < 187) {
    // Older files kept the switch of column-property migration as a -1 row; the row stays
    // (the migration walk skips ids that name no property type) and the other ids move up
    // to the present numbering.
    SetWindowProp(window, WP_PREFS, GetWindowProp(window, WP_PREFS) | kColumnMigrationOff);
    int32_t slots = uds_get_nslots(table);
    // A slot may hold no row, so the loop counts slots and passes over the empty ones.
    for (int i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(table, i);
      if (!row) continue;
      auto id = static_cast<int32_t>(uds_row_val(0, row));
      if (id == -1)
        SetWindowProp(window, WP_PREFS, GetWindowProp(window, WP_PREFS) & ~kColumnMigrationOff);
      else
        udsrow_set_int_col(row, 0, id + 996);
    }
  }
  KelvoSetWindowProp(window, KP_MIGRATE_FEATURES, reinterpret_cast<intptr_t>(table));
  if (KelvoGetWindowProp(window, KP_MIGRATE_FEATURES) != reinterpret_cast<intptr_t>(table)) {
    uds_delete(table);
    return false;
  }
  return true;
}

void ResetsFreeAll(HWND window) {
  free_table_prop(window, KP_RESET_DEFAULTS);
  free_table_prop(window, KP_MIGRATE_FEATURES);
}

// ---- Host switches ----

void kvoSetMigrateFeature(HWND window, int32_t id, int on) {
  ResetsSetType(ResetsGet(window, KP_MIGRATE_FEATURES), id, on != 0);
}

// Asking can itself create the table, so before any switch was set the answer comes from the
// defaults: ids 3, 4, 2 and 27 give 1 and others 0.
int kvoGetMigrateFeature(HWND window, int32_t id) {
  return ResetsHasResetType(ResetsGet(window, KP_MIGRATE_FEATURES), id, nullptr, nullptr) ? 1 : 0;
}

// The stored bit has the opposite sense of the argument: on clears it, so a preference word of 0
// means that columns migrate.
void kvoSetMigrateColdom(HWND window, int on) {
  intptr_t prefs = GetWindowProp(window, WP_PREFS);
  SetWindowProp(window, WP_PREFS, on ? prefs & ~kColumnMigrationOff : prefs | kColumnMigrationOff);
}

int kvoGetMigrateColdom(HWND window) {
  return (GetWindowProp(window, WP_PREFS) & kColumnMigrationOff) ? 0 : 1;
}

// Two of the three dialog choices count as on, while the setter below writes only 7001 or 7003.
// Setting on over a stored 7002 therefore replaces it with 7001. A value never set reads as off.
int prefs_get_migrate_attribute_def(HWND window) {
  intptr_t pref = GetWindowProp(window, WP_MIGRATE_DEFINITION);
  return pref == 7001 || pref == 7002;
}

void prefs_set_migrate_attribute_def(HWND window, int on) {
  SetWindowProp(window, WP_MIGRATE_DEFINITION, on ? 7001 : 7003);
}

// ---- Local values ----

void AttResetLocalValues(AttributeRecord* att, UdsTable* table, EntityRecord*) {
  ColDom* local = AttGetOwnColDom(att);
  if (!local || !table) return;
  // The table is only read here, so one table can serve several attributes in turn.
  int32_t slots = uds_get_nslots(table);
  for (int i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(table, i))
      ColDomValueDetach(local, static_cast<int32_t>(uds_row_val(0, row)));
}

// Each type visited is switched on or off explicitly, so a row left over from an earlier set
// disappears when this set has no local value for it. Types outside the lists walked keep their
// rows.
void ResetsFillFromSet(ColDom* set, KvoResetRequest* block) {
  if (!set || !set->values || !block || !block->resets) return;
  auto local = [set](int32_t type) { return ColDomFindLocalValue(set, type, nullptr) != nullptr; };
  // The logical side has a fixed list of types and ends here, without consulting the DBMS or the
  // client tool. CDT_ATT_NAME is switched off even when it has a local value.
  if (block->logical) {
    for (int32_t type : {3000, 3003, 3001, 3002, 3004, 3005, 39})
      ResetsSetType(block->resets, type, type != CDT_ATT_NAME && local(type));
    return;
  }
  auto dbms = static_cast<DbmsId>(block->dbms);
  // Modes 2 and 4 skip the database types and mode 3 skips the client types further down; other
  // modes walk both. Mode 0 thus visits both groups and mode 4 only the client one. Each iterator
  // starts from 0 and signals its end by returning 0.
  if (block->mode != 2 && block->mode != 4)
    for (int32_t type = db_coldom_type_iterator(0); type; type = db_coldom_type_iterator(type))
      ResetsSetType(block->resets, type,
                    type != CDT_NULL_OPTION && ColDomTypeIsUsedByDBMS(type, dbms) && local(type));
  if (block->mode != 3) {
    bool pb = KelvoGetWindowProp(block->window, 30) == 1;
    // Only client value 1 uses the first iterator; every other value, 0 included, uses the second.
    int32_t (*next)(int32_t) = pb ? pb_coldom_type_iterator : vb_coldom_type_iterator;
    for (int32_t type = next(0); type; type = next(type))
      ResetsSetType(block->resets, type, local(type));
  }
}

// ---- The request to the host ----

namespace {

// A missing resource becomes an empty text, because a std::string must not be built from a null
// pointer.
std::string text_of(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// The resource text serves as the format and takes one string argument. A result longer than 511
// characters is cut to fit the buffer.
std::string formatted(int id, const char* name) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, text_of(id).c_str(), name ? name : "");
  return buffer;
}

// Takes over the handle: the text is copied before it is freed, and the caller must not use the
// handle afterwards.
std::string owned_text(hstring text) {
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

// Values 0 to 3 index the names, so 0 gives an empty name; a value outside that range falls back
// to entry 1.
const char* client_tool_name(HWND window) {
  static const char* const kNames[] = {"", "PowerBuilder", "SQLWindows", "Visual Basic"};
  intptr_t client = KelvoGetWindowProp(window, 30);
  return client >= 0 && client <= 3 ? kNames[client] : kNames[1];
}

}  // namespace

// The resets table remains the caller's: it may be filled here for the host but is not freed. The
// result is whatever the window answers to the message.
int ResetFunction(HWND window, UdsTable* resets, intptr_t object, void* property_set, int mode,
                  intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8, intptr_t a9, int dbms,
                  int logical) {
  KvoResetRequest block{};
  block.object = object;
  block.resets = resets;
  block.property_set = property_set;
  block.mode = mode;
  block.window = window;
  block.extra[0] = a5;
  block.extra[1] = a6;
  block.extra[2] = a7;
  block.extra[3] = a8;
  block.extra2 = a9;
  block.dbms = dbms;
  block.logical = logical != 0;
  block.dimensional = IsVKSNotation(window) ? 1 : 0;

  std::string texts[5];
  // Only modes 0, 1 and 5 look into the property set; the others just pass the pointer on.
  auto* set = static_cast<ColDom*>(property_set);
  switch (mode) {
    case 0:
    case 5: {
      auto* entity = reinterpret_cast<EntityRecord*>(object);
      auto* att = static_cast<AttributeRecord*>(set ? set->owner : nullptr);
      // The two sides differ in ownership: logical names are borrowed from the records, while the
      // DBMS names come as handles that owned_text copies and frees.
      std::string entity_name = logical ? (EntGetName(entity) ? EntGetName(entity) : "")
                                        : owned_text(TableGetNameForDBMS(entity, dbms));
      std::string att_name = logical ? (AttNameRef(att) ? AttNameRef(att) : "")
                                     : owned_text(kvoAttGetFieldName(att, dbms, entity));
      // For an entity ORDER and an attribute NUMBER the title ends in " ORDER.NUMBER : ", after
      // the two resource texts.
      texts[0] = text_of(2790) + text_of(logical ? 2234 : 2377) + " " + entity_name + "." +
                 att_name + " : ";
      texts[1] = text_of(logical ? 3147 : 2791) + att_name;
      texts[2] = text_of(logical ? 3148 : 2792) + entity_name;
      if (logical) {
        texts[3] = text_of(3150);
        texts[4] = text_of(3149);
      }
      ResetsFillFromSet(set, &block);
      break;
    }
    case 1: {
      const char* name = logical ? ColDomStringRef(set, 33) : ColDomStringRef(set, 30);
      texts[0] = text_of(2790) + text_of(2209) + " " + (name ? name : "") + " : ";
      if (set) ResetsFillFromSet(set, &block);
      if (!logical) texts[4] = text_of(3151);
      break;
    }
    case 2:
      texts[0] = text_of(145);
      break;
    case 3:
      texts[0] = text_of(24);
      break;
    case 4:
      texts[0] = formatted(2001, client_tool_name(window));
      texts[4] = formatted(2789, client_tool_name(window));
      break;
    case 6:
      texts[0] = text_of(3164);
      texts[4] = text_of(3165);
      break;
    default:
      break;
  }
  // The pointers are kept here as well as in the block, so the frees below reach these ten strings
  // even if the receiver replaces a pointer in the block. Texts a mode leaves unset go out as
  // empty strings.
  hstring held[10] = {};
  for (int i = 0; i < 5; ++i) {
    held[i] = kvostr_dup(texts[i].c_str());
    held[i + 5] = kvostr_dup(texts[i].c_str());
    block.texts[i] = held[i];
    block.copies[i] = held[i + 5];
  }
  // SendMessage returns only after the message was handled, which is why the block can live on the
  // stack and the strings can be freed right after.
  auto answer = static_cast<int>(
      SendMessage(window, KVO_MSG_RESET_PROPERTIES, 0, reinterpret_cast<LPARAM>(&block)));
  for (hstring h : held) mem_free(h);
  return answer;
}

// ---- The migrate-definition preference dialog ----

namespace {

// The radio button ids double as the stored preference values, so a click can store its id
// unchanged.
enum : int { kFirstChoice = 7001, kLastChoice = 7003, kIdOk = 2002, kIdCancel = 2 };

// The preference as the dialog found it, put back on Cancel: a click stores its choice at
// once, so that the diagram state shows it while the dialog is open.
intptr_t g_opening_choice = 0;

void reset_dialog_state() { g_opening_choice = 0; }
const KvoResetRegistrar kReset(&reset_dialog_state);

}  // namespace

// Reads and writes the preference of the current window, so that window must stay the edited
// diagram while the dialog is open.
INT_PTR MigrateDefinitionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  switch (message) {
    case WM_INITDIALOG: {
      g_opening_choice = GetWindowProp(window, WP_MIGRATE_DEFINITION);
      intptr_t choice = g_opening_choice;
      // A value outside 7001 to 7003 is shown as 7003 but not stored. With 0 at opening, both OK
      // without a click and Cancel leave 0 in place.
      if (choice < kFirstChoice || choice > kLastChoice) choice = kLastChoice;
      CheckRadioButton(dialog, kFirstChoice, kLastChoice, static_cast<int>(choice));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id >= kFirstChoice && id <= kLastChoice) {
        CheckRadioButton(dialog, kFirstChoice, kLastChoice, id);
        SetWindowProp(window, WP_MIGRATE_DEFINITION, id);
        return TRUE;
      }
      // The choice was already stored by its click, so OK only marks the model as modified, which
      // it does even when nothing was clicked.
      if (id == kIdOk || id == IDOK) {
        EndDialog(dialog, kIdOk);
        SetWindowProp(window, WP_MODIFIED, 1);
        return TRUE;
      }
      if (id == kIdCancel) {
        SetWindowProp(window, WP_MIGRATE_DEFINITION, g_opening_choice);
        EndDialog(dialog, kIdCancel);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int MigrateDefinitionDialog(HWND window) {
  return KelvoRunDialog(window, MigrateDefinitionDlgProc, IDD_MIGRATE_DEFINITION, res_string(7000));
}
