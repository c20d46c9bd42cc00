// The default-value table of a diagram: its eight-column layout with the operations its
// columns sort, free and store with, the lookups, sort orders and flags, the client tool's
// built-in rows, the "with default" and placeholder rows, and the stored forms.
#include "domains/defaults.h"

#include <cstring>
#include <unordered_set>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/builtin_defaults.h"
#include "domains/coldom.h"
#include "domains/coldom_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/udp.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// The built-in defaults' resource strings run on from kResBuiltinFirst; DefaultsAddBuiltins adds
// offsets 0 to 6 to it, so the numbering must stay unbroken.
enum : int {
  kResClientWord = 2344,
  kResServerWord = 2397,
  kResBuiltinFirst = 2398,
};
// Bit of window property 20 that DefaultsSort tests to put the type before the name.
enum : uint32_t { kPrefSortByType = 0x8000 };

// Views a cell as text without copying; the row keeps ownership, and an empty cell comes out as
// null.
const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

// Special rows sort first: the placeholder, then "with default", then "not default".
int special_rank(UdsRow row) {
  // The tests run in rank order, so a row with several flags takes the first that fits: 8 and 64
  // together give rank 1. A row with none of them gets 3 and sorts among the ordinary names.
  int32_t flags = DefaultGetFlags(row);
  if (flags & DEF_PLACEHOLDER) return 0;
  if (flags & DEF_WITH) return 1;
  if (flags & DEF_NOT) return 2;
  return 3;
}

int compare_names(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? -1 : 1);  // a null name after any other
  return kvostr_cmp(a, b, 1);
}

// Answers 0 when either row is not at hand, which sends the caller on to its own comparison. A
// placeholder against an ordinary row gives 0 - 3 = -3 and so comes first.
int compare_special(UdsRow* slot_a, UdsRow* slot_b) {
  if (!slot_a || !slot_b || !*slot_a || !*slot_b) return 0;
  return special_rank(*slot_a) - special_rank(*slot_b);
}

// Rank goes before text, so the special rows stay on top whatever their names are, and the
// placeholder needs no name to be placed.
int compare_name(UdsValue a, UdsValue b, UdsRow* slot_a, UdsRow* slot_b) {
  if (int special = compare_special(slot_a, slot_b)) return special;
  return compare_names(text_of(a), text_of(b));
}

// Client only, server only, both, neither.
int type_rank(UdsRow row) {
  // A cell counts as filled when its pointer is not null, so an empty string still makes the row a
  // server or client default.
  bool server = row[DEF_SERVER] != 0, client = row[DEF_CLIENT] != 0;
  if (client && !server) return 0;
  if (server && !client) return 1;
  return server ? 2 : 3;
}

// With rows at hand this compares the kind of default, not the client text. Two client-only rows
// therefore tie at 0, and the next sort key, the name, decides between them. Without the slots
// there is just the text to go by.
int compare_client(UdsValue a, UdsValue b, UdsRow* slot_a, UdsRow* slot_b) {
  if (!slot_a || !slot_b) return compare_names(text_of(a), text_of(b));
  if (!*slot_a || !*slot_b) return 0;
  if (int special = compare_special(slot_a, slot_b)) return special;
  return type_rank(*slot_a) - type_rank(*slot_b);
}

// The row owns its property list, so releasing the cell has to destroy the list as well.
void free_udps(UdsValue v, UdsRow) { DestroyUdpList(reinterpret_cast<UdpList*>(v)); }

// The repository id is kept only while the diagram has a repository session, which this
// library opens none of.
void read_jtr(UdsValue* out, UdsStream* s, UdsRow) {
  // The stored number is read and dropped: it must still be consumed, or the next column would be
  // read from the wrong place.
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = 0;
}

// Used both for a new table and as the callback of a table being read, so both get the same
// sorting, storing and freeing. The column count is checked first because the calls below address
// columns by fixed number.
void install(UdsTable* t) {
  if (uds_get_ncols(t) != DEF_COLUMNS) return;  // refused after the read
  uds_set_col_compare(t, DEF_NAME, compare_name);
  uds_set_col_compare(t, DEF_CLIENT, compare_client);
  uds_set_col_type(t, DEF_FLAGS, UDS_INT);
  uds_set_col_type(t, DEF_COUNTERPART, UDS_HANDLE);
  // The counterpart is a pointer that means nothing outside this process. Its write and read
  // functions must stay a pair: if just one of them handled data, the columns after it would shift
  // in the stream.
  uds_set_col_write(t, DEF_COUNTERPART, uds_write_nothing);
  uds_set_col_read(t, DEF_COUNTERPART, uds_read_nothing);
  uds_set_col_type(t, DEF_JTR, UDS_LONG);
  uds_set_col_read(t, DEF_JTR, read_jtr);
  uds_set_col_type(t, DEF_NAME_COUNTER, UDS_LONG);
  uds_set_col_write(t, DEF_NAME_COUNTER, uds_write_nothing);
  uds_set_col_read(t, DEF_NAME_COUNTER, uds_read_nothing);
  uds_set_col_type(t, DEF_UDPS, UDS_HANDLE);
  uds_set_col_write(t, DEF_UDPS, UdpListColumnWrite);
  uds_set_col_read(t, DEF_UDPS, UdpListColumnRead);
  uds_set_col_free(t, DEF_UDPS, free_udps);
}

// The three texts must be owned strings whatever the file declared.
bool shaped(const UdsTable* t) {
  // replace_text hands the old content of these cells to mem_free, so a cell holding something
  // other than a string would have a plain number freed as a pointer.
  if (uds_get_ncols(t) != DEF_COLUMNS) return false;
  for (int c : {DEF_NAME, DEF_SERVER, DEF_CLIENT})
    if (uds_get_col_type(t, c) != UDS_STRING) return false;
  return true;
}

// The flag is separate from the pointer because DefaultsFree may clear the pointer while the flag
// stays set. References then resolve to no default instead of falling back to the current window's
// table, until DefaultsSetStreamTable is called again.
UdsTable* g_stream_table = nullptr;
bool g_stream_table_set = false;

UdsTable* stream_table() {
  return g_stream_table_set ? g_stream_table : DefaultsGet(kvo_current_window());
}

// Shared scan behind the lookups. The outputs are reset first, so a miss leaves -1 and null. The
// ordinal counts occupied rows and not slots: with A, a hole and B, the match on B gives ordinal 1
// although its slot is 2. Stored references use the slot, so the two must not be mixed.
template <class Match>
int find_row(UdsTable* table, int* ordinal, UdsRow* out, Match match) {
  if (ordinal) *ordinal = -1;
  if (out) *out = nullptr;
  int32_t n = table ? uds_get_nslots(table) : 0;
  for (int32_t i = 0, seen = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row) continue;
    if (match(row)) {
      if (ordinal) *ordinal = seen;
      if (out) *out = row;
      return 1;
    }
    ++seen;
  }
  return 0;
}

// Takes ownership of text, also when there is no row to put it in. The old string is freed before
// the new one is stored, so text must not be the pointer already in the cell.
void replace_text(UdsRow row, int col, hstring text) {
  if (!row) {
    mem_free(text);
    return;
  }
  mem_free(reinterpret_cast<void*>(row[col]));
  row[col] = reinterpret_cast<UdsValue>(text);
}

// Looks for the flag bit before the name, so a keyword row that was renamed is still found. A bit
// other than DEF_WITH is taken as "not default".
UdsRow keyword_row(UdsTable* table, int32_t bit, DbmsId dbms) {
  if (!table) return nullptr;
  UdsRow row = nullptr;
  if (find_row(table, nullptr, &row, [&](UdsRow r) { return (DefaultGetFlags(r) & bit) != 0; }))
    return row;
  int32_t flags = 0;
  const char* label = nullptr;
  const char* value = bit == DEF_WITH ? dbms_builtin_default_text(dbms, &flags, &label)
                                      : dbms_builtin_not_default_text(dbms, &flags, &label);
  // No text means that the DBMS lacks the keyword, and the table is left as it was.
  if (!value) return nullptr;
  uint16_t created = 0;
  // DefaultsAdd takes both strings, hence the copies. Sort is 0 so that adding the row does not
  // reorder the slots that stored references count by.
  row = DefaultsAdd(table, kvostr_dup(label ? label : value), kvostr_dup(value), &created, 0, 1);
  // A row that already had this name keeps its own flags. On a new row the flags are what lets the
  // next call find it by its bit.
  if (row && created) row[DEF_FLAGS] = flags;
  return row;
}

}  // namespace

UdsTable* DefaultsNew(void) {
  // The entries stand in the order of the DEF_ column numbers, which index them.
  static const UdsColumnSpec kColumns[DEF_COLUMNS] = {
      {UDS_STRING, nullptr, 30, nullptr, 0}, {UDS_STRING, nullptr, 50, nullptr, 0},
      {UDS_STRING, nullptr, 0, nullptr, 0},  {UDS_INT, nullptr, 0, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0},  {UDS_LONG, nullptr, 0, nullptr, 0},
      {UDS_LONG, nullptr, 0, nullptr, 0},    {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!uds_define_cols(t, DEF_COLUMNS, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(t);
    return nullptr;
  }
  // Has to follow the column definition, since install does nothing on a table without the eight
  // columns.
  install(t);
  return t;
}

UdsTable* DefaultsGet(HWND window) {
  return window ? reinterpret_cast<UdsTable*>(GetWindowProp(window, kPropDefaults)) : nullptr;
}

UdsTable* DefaultsGetOrMake(HWND window) {
  UdsTable* t = DefaultsGet(window);
  if (t || !window) return t;
  // If no table can be made, the property is set to 0 and the caller gets null, as it does for a
  // null window.
  t = DefaultsNew();
  SetWindowProp(window, kPropDefaults, reinterpret_cast<intptr_t>(t));
  return t;
}

void DefaultsFree(HWND window) {
  if (!window) return;
  UdsTable* t = DefaultsGet(window);
  // The property is cleared before the table goes, so the window does not name a deleted table.
  SetWindowProp(window, kPropDefaults, 0);
  if (g_stream_table == t) g_stream_table = nullptr;
  uds_delete(t);
}

// Both strings belong to this function from the call on: they end up in the new row or are freed
// on each early return. After a duplicate the caller gets the existing row with *created at 0, its
// server text unchanged.
UdsRow DefaultsAdd(UdsTable* table, hstring name, hstring server, uint16_t* created, int sort,
                   int check_duplicate) {
  if (created) *created = 0;
  UdsRow row = nullptr;
  if (!table || !name ||
      (check_duplicate && DefaultsFindByName(table, name, nullptr, &row) && row)) {
    mem_free(name);
    mem_free(server);
    return row;
  }
  row = uds_add_new_row(table);
  if (!row) {
    mem_free(name);
    mem_free(server);
    return nullptr;
  }
  row[DEF_NAME] = reinterpret_cast<UdsValue>(name);
  row[DEF_SERVER] = reinterpret_cast<UdsValue>(server);
  if (created) *created = 1;
  // Sorting waits until the name is in place, because the comparison reads it. The row pointer is
  // returned after the sort, so it must stay good while the slots are reordered.
  if (sort) DefaultsSort(table);
  return row;
}

int DefaultsFindByName(UdsTable* table, const char* name, int* ordinal, UdsRow* row) {
  // A null name matches nothing, not even the nameless placeholder, but still goes through
  // find_row so that the outputs are reset.
  if (!name) return find_row(table, ordinal, row, [](UdsRow) { return false; });
  return find_row(table, ordinal, row, [&](UdsRow r) {
    return r[DEF_NAME] && kvostr_cmp(text_of(r[DEF_NAME]), name, 1) == 0;
  });
}

int DefaultsFindByServerValue(UdsTable* table, const char* value, int* ordinal, UdsRow* row,
                              int unbound_only) {
  // Server text is an expression compared byte for byte, so 'A' and 'a' differ here, while the
  // client lookup ignores case. A null value finds a row without server text.
  return find_row(table, ordinal, row, [&](UdsRow r) {
    if (unbound_only && !(DefaultGetFlags(r) & DEF_NOT_BOUND)) return false;
    const char* own = text_of(r[DEF_SERVER]);
    return own && value ? std::strcmp(own, value) == 0 : own == value;
  });
}

int DefaultsFindByClientValue(UdsTable* table, const char* value, int* ordinal, UdsRow* row) {
  return find_row(table, ordinal, row, [&](UdsRow r) {
    const char* own = text_of(r[DEF_CLIENT]);
    return own && value ? kvostr_cmp(own, value, 1) == 0 : own == value;
  });
}

int DefaultsFindByNameAndValue(UdsTable* table, const char* name, const char* value, int* count,
                               UdsRow* row) {
  int ordinal = -1;
  int found = find_row(table, &ordinal, row, [&](UdsRow r) {
    const char* own_name = text_of(r[DEF_NAME]);
    const char* own_value = text_of(r[DEF_SERVER]);
    bool names = own_name && name ? std::strcmp(own_name, name) == 0 : own_name == name;
    bool values = own_value && value ? std::strcmp(own_value, value) == 0 : own_value == value;
    return names && values;
  });
  // The ordinal is added, not assigned, so a caller can carry a running count: 5 with a match in
  // the third occupied row becomes 7. A miss leaves the count alone.
  if (found && count) *count += ordinal;
  return found;
}

UdsRow DefaultsImport(UdsTable* table, UdsRow source) {
  if (!table || !source) return nullptr;
  UdsRow row = nullptr;
  // The client value takes no part in the match, so a row with the same name and server text is
  // reused and keeps its own client value.
  if (DefaultsFindByNameAndValue(table, DefaultGetName(source), DefaultGetServerValue(source),
                                 nullptr, &row))
    return row;
  row = uds_add_new_row(table);
  if (!row) return nullptr;
  // The texts are duplicated because each table frees its own strings.
  for (int c : {DEF_NAME, DEF_SERVER, DEF_CLIENT})
    row[c] = reinterpret_cast<UdsValue>(kvostr_dup_opt(text_of(source[c])));
  row[DEF_FLAGS] = source[DEF_FLAGS];
  row[DEF_JTR] = source[DEF_JTR];
  row[DEF_NAME_COUNTER] = source[DEF_NAME_COUNTER];
  return row;
}

void DefaultsDeleteRow(UdsTable* table, UdsRow row, int compact) {
  if (!table || !row) return;
  int index = -1;
  // A row that is not in this table has no index here, and nothing is deleted.
  if (!uds_row_index_out(table, row, &index) || index < 0) return;
  uds_delete_row_at(table, index);
  // Compacting changes slot numbers, so it must not happen while references by slot are still to
  // be written or resolved.
  if (compact) uds_compact(table);
}

void DefaultsDetachAndDelete(UdsTable* table, UdsRow row) {
  if (!table || !row) return;
  // Property sets hold the bare row pointer, so they have to let go of it before the row is freed.
  ColDomsForgetDefault(reinterpret_cast<intptr_t>(row));
  DefaultsDeleteRow(table, row, 0);
}

int DefaultIsUsed(UdsRow row, hstring* names) {
  if (names) *names = nullptr;
  if (!row) return 0;
  auto object = reinterpret_cast<intptr_t>(row);
  HWND window = kvo_current_window();
  // Without a names request a plain yes or no is enough, and no text is built.
  if (!names) return ColDomsDefaultIsUsed(object, nullptr);
  int users = ColDomsObjectUsers(window, object, 4, names);
  // Property 1013 is asked for just when property 4 has no users, so the names cover one of the
  // two kinds, not both together.
  if (!users) users = ColDomsObjectUsers(window, object, 1013, names);
  if (!users) {
    mem_free(*names);
    *names = nullptr;
  }
  return users ? 1 : 0;
}

// The three setters take over the string. They neither re-sort the table nor look for a duplicate
// name.
void DefaultSetName(UdsRow row, hstring text) { replace_text(row, DEF_NAME, text); }
void DefaultSetServerValue(UdsRow row, hstring text) { replace_text(row, DEF_SERVER, text); }
void DefaultSetClientValue(UdsRow row, hstring text) { replace_text(row, DEF_CLIENT, text); }

void DefaultSetFlag(UdsRow row, int clear, int32_t mask) {
  if (!row) return;
  int32_t flags = DefaultGetFlags(row);
  flags = clear ? flags & ~mask : flags | mask;
  // Kept to 16 bits, matching what DefaultGetFlags returns. For example, flags 9 with mask 1
  // become 8 when clearing, and 8 becomes 9 when setting.
  row[DEF_FLAGS] = flags & 0xFFFF;
  // An editor's copy tells the repository client of the change; model rows have none.
  if (row[DEF_COUNTERPART])
    JtrEventHandle(8, reinterpret_cast<void*>(row[DEF_COUNTERPART]), nullptr, nullptr);
}

// The flag says "not bound", so bind is passed as the clear argument: binding removes the bit,
// unbinding sets it.
void DefaultSetSPBind(UdsRow row, int bind) { DefaultSetFlag(row, bind, DEF_NOT_BOUND); }

hstring DefaultGetPhysicalName(UdsRow row, DbmsId dbms) {
  const char* name = DefaultGetName(row);
  if (!name) return nullptr;
  // A copy is handed over, so the row's own name stays as the user typed it.
  return DBMSValidateName(dbms, kvostr_dup(name), -1, 0, 0, nullptr);
}

// The order follows the current window's preference, whichever window the table belongs to. By
// type, a client-only "Zed" comes before a server-only "Abc"; by name it is the other way round.
void DefaultsSort(UdsTable* table) {
  if (!table) return;
  static const int kByName[] = {DEF_NAME, UDS_COLS_END};
  static const int kByType[] = {DEF_CLIENT, DEF_NAME, UDS_COLS_END};
  auto prefs = static_cast<uint32_t>(KelvoGetWindowProp(kvo_current_window(), 20));
  uds_sort(table, (prefs & kPrefSortByType) ? kByType : kByName);
}

// The caller owns the result. A row with both values gets the client word, a slash and the server
// word; one with neither gets null.
hstring DefaultGetTypeText(UdsRow row) {
  if (!row) return nullptr;
  const char* client = res_string(kResClientWord);
  const char* server = res_string(kResServerWord);
  bool has_server = row[DEF_SERVER] != 0, has_client = row[DEF_CLIENT] != 0;
  if (has_client && has_server)
    return kvostr_append(kvostr_append(kvostr_dup(client), "/"), server);
  if (has_client) return kvostr_dup(client);
  if (has_server) return kvostr_dup(server);
  return nullptr;
}

void DefaultsAddBuiltins(UdsTable* table) {
  if (!table) return;
  // With the first id 2398 the pairs are 2398 with 2399, 2400 with the literal "0", 2401 with
  // 2402, and 2403 with 2404.
  static const struct {
    int name;
    int value;  // a resource id, or 0 for "0"
  } kPairs[] = {{kResBuiltinFirst, kResBuiltinFirst + 1},
                {kResBuiltinFirst + 2, 0},
                {kResBuiltinFirst + 3, kResBuiltinFirst + 4},
                {kResBuiltinFirst + 5, kResBuiltinFirst + 6}};
  for (const auto& pair : kPairs) {
    const char* name = res_string(pair.name);
    const char* value = pair.value ? res_string(pair.value) : "0";
    if (!name) continue;
    uint16_t created = 0;
    // The name is cut at 50 bytes, and an existing row of that name is reused, so a repeated call
    // adds no second copy.
    UdsRow row =
        DefaultsAdd(table, kvostr_dup_len(name, strnlen(name, 50)), nullptr, &created, 1, 1);
    // A client value that is already there is kept. A missing value string is stored as "", not
    // null, so the row still counts as a client default.
    if (row && (created || !row[DEF_CLIENT]))
      DefaultSetClientValue(row,
                            kvostr_dup_len(value ? value : "", strnlen(value ? value : "", 10)));
  }
}

UdsRow DefaultsGetWithDefault(UdsTable* table) {
  return keyword_row(table, DEF_WITH, KelvoGetDBMS(kvo_current_window()));
}
UdsRow DefaultsGetNotDefault(UdsTable* table) {
  return keyword_row(table, DEF_NOT, KelvoGetDBMS(kvo_current_window()));
}

// Unlike the two functions above, this takes the DBMS from the caller and creates the window's
// table if there is none. While a stream table is set, the row goes there instead, so that it
// lands in the table being loaded. The row is returned as the integer that property sets store.
intptr_t DefaultsFindOrAddBuiltin(HWND window, DbmsId dbms, int32_t bit) {
  UdsTable* table = g_stream_table_set ? g_stream_table : DefaultsGetOrMake(window);
  return reinterpret_cast<intptr_t>(keyword_row(table, bit, dbms));
}

UdsRow DefaultsGetPlaceholder(UdsTable* table) {
  if (!table) return nullptr;
  UdsRow row = nullptr;
  if (find_row(table, nullptr, &row, [](UdsRow r) { return DefaultIsPlaceholder(r) != 0; }))
    return row;
  // Added directly because DefaultsAdd refuses a null name. The flag is set before sorting, since
  // it gives the row rank 0 and thus the first place.
  row = uds_add_new_row(table);
  if (!row) return nullptr;
  row[DEF_FLAGS] = DEF_PLACEHOLDER;
  DefaultsSort(table);
  return row;
}

void DefaultsRemovePlaceholder(UdsTable* table) {
  UdsRow row = nullptr;
  if (find_row(table, nullptr, &row, [](UdsRow r) { return DefaultIsPlaceholder(r) != 0; }))
    DefaultsDeleteRow(table, row, 1);
}

int DefaultsWrite(UdsTable* table, UdsStream* s) { return uds_write(table, s, nullptr); }

UdsTable* DefaultsRead(UdsStream* s) {
  // install is passed in so that the column functions are there while the rows are read; the
  // property list column depends on its own reader.
  UdsTable* t = uds_read_unshared(s, install);
  if (udsio_failed(s) || (t && !shaped(t))) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// The table is borrowed, not owned. Pass null once the model file is done, or later references
// keep going to this table.
void DefaultsSetStreamTable(UdsTable* table) {
  g_stream_table = table;
  g_stream_table_set = table != nullptr;
}

int DefaultRefWrite(UdsRow row, UdsStream* s) {
  int index = -1;
  UdsTable* t = stream_table();
  // A row that is not in the table, or whose slot does not fit a signed 16-bit number, is written
  // as no default: slot 32767 is stored, 32768 becomes -1.
  if (row && t && (!uds_row_index_out(t, row, &index) || index > 0x7FFF)) index = -1;
  return udsio_write_u16(s, static_cast<uint16_t>(static_cast<int16_t>(index)));
}

// The index is a slot of the table as it was written, so resolve references before the table is
// sorted or compacted.
UdsRow DefaultRefResolve(int32_t index) {
  UdsTable* t = stream_table();
  // Out of the table, like -1 and an empty slot, is no default: a damaged file.
  if (!t || index < 0 || index >= uds_get_nslots(t)) return nullptr;
  return uds_row_by_index(t, index);
}

UdsRow DefaultRefRead(UdsStream* s) {
  uint16_t raw = 0xFFFF;
  if (!udsio_read_u16(s, &raw)) return nullptr;
  // The cast through a signed 16-bit type turns a stored 0xFFFF back into -1, which resolves to no
  // default.
  return DefaultRefResolve(static_cast<int16_t>(raw));
}

void DefaultsAdopt(HWND window, UdsTable* incoming) {
  UdsTable* old = DefaultsGet(window);
  // Adopting the table already in place must do nothing, because DefaultsFree below would delete
  // it.
  if (!window || old == incoming) return;
  if (old && incoming && uds_get_nrows(old) > 0) {
    // Records kept from before the load may hold rows of the old table: those rows move
    // over, so that no set is left pointing at a freed row.
    std::unordered_set<UdsValue> used;
    // Collects the row pointers that the sets hold as property 4 or 1013, first from the window's
    // own sets and then from those of its real entities.
    auto gather = [&](ColDoms* sets) {
      ColDomsForEach(sets, [&](ColDom* set) {
        intptr_t value = 0;
        for (int32_t id : {4, 1013})
          if (set->values && ColDomValuesFindRow(set->values, id, &value) && value)
            used.insert(static_cast<UdsValue>(value));
        return true;
      });
    };
    gather(ColDomsGetIfAny(window));
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntIsRealEntity(e)) gather(TableGetColDomsIfAny(e));
    for (int32_t i = 0, n = uds_get_nslots(old); i < n && !used.empty(); ++i) {
      UdsRow row = uds_row_by_index(old, i);
      // The row itself is moved, not copied, so the pointers in the sets stay good.
      if (row && used.count(reinterpret_cast<UdsValue>(row))) uds_transfer_row(old, incoming, row);
    }
  }
  // Must come after the move and before the new property is set: it deletes the table the property
  // names at that moment, with the rows left in it. A null incoming leaves the window without a
  // table.
  DefaultsFree(window);
  SetWindowProp(window, kPropDefaults, reinterpret_cast<intptr_t>(incoming));
}
