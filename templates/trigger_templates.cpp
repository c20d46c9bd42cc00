// Trigger templates of a diagram: the four tables in slots 4 to 7 of the window's second
// property array, the purposes read from the resource library, the built-in templates of
// the target DBMS read from the template library, user templates, assignments, the
// relationship purpose tables, their stored forms and the resolution at generation.
#include "templates/trigger_templates.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "companions/resources/dialogs.h"
#include "companions/resources/resources.h"
#include "companions/templates/templates.h"
#include "dbms/dbms_descriptor.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/expander.h"
#include "templates/macro_tables.h"

namespace {

// Keeps the trigger templates of each window and decides which template a purpose expands. The
// list table owns the template rows, user and built-in alike; the two name tables and the purpose
// tables hold plain pointers into it, so pointers to a row have to be cleared before the row is
// deleted. The getters make their tables on first request, and TrgTmplBuiltinsGet also replaces
// the built-in rows when the diagram's DBMS has changed. Between TrgTmplsGeneratingBegin and
// TrgTmplsGeneratingEnd purpose lookups are remembered in g_codes. Reading and writing store
// pointers as type and slot, resolved against the list of g_reading_window.
const char* const kShortNames[24] = {"PU:R",  "PU:C",  "PU:SN", "PU:SD", "PD:R",  "PD:C",
                                     "PD:SN", "PD:SD", "CI:R",  "CI:C",  "CI:SN", "CI:SD",
                                     "CU:R",  "CU:C",  "CU:SN", "CU:SD", "CD:R",  "CD:C",
                                     "CD:SN", "CD:SD", "PI:R",  "PI:C",  "PI:SN", "PI:SD"};
const char kNoTemplate[] = "--  --  --";
enum : int { kResReplaceTemplates = 2861 };

// Besides turning on the remembered lookups, it changes which option bits TrgTmplForPurpose obeys.
bool g_generating = false;
// The DBMS each window's built-in table was made for.
std::map<HWND, DbmsId>& builtin_dbms() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto& map = *new std::map<HWND, DbmsId>;
  return map;
}
// The window whose template list stored handles resolve against while a model is read.
HWND g_reading_window = nullptr;
// The template codes of the purposes as a generation reads them, for one window: nothing
// changes the templates while a generation runs, and every RI trigger asks for its header
// and footer.
struct GenerationCodes {
  HWND window = nullptr;
  // Tells "looked up, no template" from "not looked up yet", since null is a valid answer in code.
  // The arrays run from the first action to the prelude inclusive, hence the + 1.
  bool known[kPurposePrelude - kPurposeFirstAction + 1] = {};
  const char* code[kPurposePrelude - kPurposeFirstAction + 1] = {};
  bool row_known[kPurposePrelude - kPurposeFirstAction + 1] = {};
  UdsRow row[kPurposePrelude - kPurposeFirstAction + 1] = {};
};

GenerationCodes g_codes;

// The window's purpose row of the purpose, once per generation.
UdsRow generation_purpose_row(HWND window, int32_t purpose) {
  // The range test keeps the index inside the arrays. Outside a generation the tables are read
  // anew, as templates may have been edited in between.
  bool keep = g_generating && purpose >= kPurposeFirstAction && purpose <= kPurposePrelude;
  if (!keep) {
    TrgTmplBuiltinsGet(window);
    return TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose);
  }
  // One window is remembered at a time; a request for another drops both the rows and the codes.
  if (g_codes.window != window) g_codes = GenerationCodes{window};
  auto at = static_cast<size_t>(purpose - kPurposeFirstAction);
  if (!g_codes.row_known[at]) {
    // Loading the built-ins links them to their purposes, so it has to come before the row is
    // looked up.
    TrgTmplBuiltinsGet(window);
    g_codes.row[at] = TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose);
    g_codes.row_known[at] = true;
  }
  return g_codes.row[at];
}
// The template tables hang on their windows and are not freed here.
void reset_state() {
  g_codes = GenerationCodes{};
  g_generating = false;
  builtin_dbms().clear();
  g_reading_window = nullptr;
}
const KvoResetRegistrar kReset(&reset_state);

UdsTable* slot_table(HWND window, int slot) {
  return reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, slot));
}
void set_slot(HWND window, int slot, UdsTable* table) {
  KelvoSetWindowProp(window, slot, reinterpret_cast<intptr_t>(table));
}
// Writing sets g_reading_window as well, since a pointer becomes a slot number of that window's
// list. With neither under way the current window is used.
HWND handle_window() { return g_reading_window ? g_reading_window : kvo_current_window(); }

// ---- Stored template handles: {type u16, index u16} ----
int32_t slot_index_of(UdsTable* list, UdsRow tmpl) {
  // Counts empty slots too, so the result is the index that uds_row_by_index expects.
  int32_t slots = uds_get_nslots(list);
  for (int32_t i = 0; i < slots; ++i)
    if (uds_row_by_index(list, i) == tmpl) return i;
  return -1;
}
void write_handle(UdsValue value, UdsStream* s, UdsRow) {
  auto tmpl = reinterpret_cast<UdsRow>(value);
  // A user template in slot 3 is stored as {0, 3}, a built-in one as its purpose code with 0xFFFF,
  // and no template as {0, 0xFFFF}. Built-in rows are made anew on reading, so a slot number would
  // not find them again.
  uint16_t type = 0, index = 0xFFFF;
  if (tmpl) {
    type = static_cast<uint16_t>(uds_GetInt(kTmplType, tmpl));
    if (type == 0) {
      int32_t at = slot_index_of(TrgTmplsGet(handle_window()), tmpl);
      if (at >= 0 && at < 0xFFFF) index = static_cast<uint16_t>(at);
    }
  }
  udsio_write_u16(s, type);
  udsio_write_u16(s, index);
}
void read_handle(UdsValue* out, UdsStream* s, UdsRow) {
  uint16_t type = 0, index = 0;
  *out = 0;
  // A stream that ends early leaves the handle null.
  if (!udsio_read_u16(s, &type) || !udsio_read_u16(s, &index)) return;
  // The list must already be in its slot when a name or purpose table is read; without it the
  // handles come out null.
  UdsTable* list = slot_table(handle_window(), kTrgSlotList);
  if (!list) return;
  if (type != 0) {
    int32_t slots = uds_get_nslots(list);
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(list, i);
      // The first template of that type in slot order is taken.
      if (row && uds_GetInt(kTmplType, row) == type) {
        *out = reinterpret_cast<UdsValue>(row);
        return;
      }
    }
    return;
  }
  // An index past the list gives null, and so does an empty slot.
  if (index == 0xFFFF || index >= uds_get_nslots(list)) return;
  *out = reinterpret_cast<UdsValue>(uds_row_by_index(list, index));
}
hstring handle_to_string(UdsTable*, UdsValue value, int, UdsRow) {
  auto tmpl = reinterpret_cast<UdsRow>(value);
  const char* name = tmpl ? uds_GetText(kTmplName, tmpl) : nullptr;
  return kvostr_dup(name ? name : kNoTemplate);
}
// The repository id: 4 bytes in every version, kept only in a repository session, which
// this library does not hold.
void write_jtr(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_int32(s, static_cast<int32_t>(value));
}
void read_jtr(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t id = 0;
  // The four bytes are consumed so that the next column is read from the right place.
  udsio_read_int32(s, &id);
  *out = 0;
}
// The name table's name is the template's own string: a stored copy is read over.
void read_name_ref(UdsValue* out, UdsStream* s, UdsRow) {
  // TrgTmplsRead points the column back at the template's own string afterwards.
  mem_free(udsio_read_string(s));
  *out = 0;
}
// Used for the name column of the name tables: the string belongs to the template row, so deleting
// a name row must not free it.
void free_nothing(UdsValue, UdsRow) {}

// Serves new tables and tables being read. Columns already present get their type set and missing
// ones are appended: a table with three columns has those retyped and two added.
void apply_list_layout(UdsTable* t) {
  static const uint16_t kTypes[] = {UDS_STRING, UDS_STRING, UDS_INT, UDS_INT, UDS_HANDLE};
  static const char* const kNames[] = {"Template Name", "Template Code", "Template Type",
                                       "Template JTR Id", nullptr};
  for (int i = 0; i < 5; ++i) {
    if (i < uds_get_ncols(t)) {
      uds_set_col_type(t, i, kTypes[i]);
    } else {
      uds_add_col(t, kTypes[i], kNames[i] ? kvostr_dup(kNames[i]) : nullptr, i == 0 ? 34 : 0,
                  nullptr, 0);
    }
  }
  uds_set_col_to_string(t, kTmplCode, uds_tostring_string);
  uds_set_col_write(t, kTmplJtrId, write_jtr);
  uds_set_col_read(t, kTmplJtrId, read_jtr);
  UdpListInstallColumn(t, kTmplUdps);
}
void apply_names_layout(UdsTable* t) {
  static const uint16_t kTypes[] = {UDS_STRING_REF, UDS_HANDLE};
  static const char* const kNames[] = {"Template Name", "Template Handle"};
  for (int i = 0; i < 2; ++i) {
    if (i < uds_get_ncols(t))
      uds_set_col_type(t, i, kTypes[i]);
    else
      uds_add_col(t, kTypes[i], kvostr_dup(kNames[i]), i == 0 ? 34 : 0, nullptr, 0);
  }
  uds_set_col_read(t, kTmplNameRef, read_name_ref);
  // Reading and freeing of the name are replaced but not writing, so the name still goes into the
  // stream and read_name_ref has to read past it.
  uds_set_col_free(t, kTmplNameRef, free_nothing);
  uds_set_col_write(t, kTmplNameHandle, write_handle);
  uds_set_col_read(t, kTmplNameHandle, read_handle);
}
// Diagram and relationship purpose tables share this layout, so a row of either can be passed to
// TrgPurposeRowTemplate.
void apply_purposes_layout(UdsTable* t) {
  static const uint16_t kTypes[] = {UDS_STRING, UDS_INT, UDS_HANDLE};
  static const char* const kNames[] = {"Purpose Text", "Purpose", "Template Handle"};
  for (int i = 0; i < 3; ++i) {
    if (i < uds_get_ncols(t))
      uds_set_col_type(t, i, kTypes[i]);
    else
      uds_add_col(t, kTypes[i], kvostr_dup(kNames[i]), i == 1 ? 0 : 34, nullptr, 0);
  }
  uds_set_col_write(t, kPurposeHandle, write_handle);
  uds_set_col_read(t, kPurposeHandle, read_handle);
  uds_set_col_to_string(t, kPurposeHandle, handle_to_string);
}
UdsTable* new_table(void (*layout)(UdsTable*)) {
  UdsTable* t = uds_create();
  if (t) layout(t);
  return t;
}

template <typename Fn>
void for_each_row(UdsTable* t, Fn fn) {
  // A null table counts as empty. The slot count is taken once, so rows added in extra slots
  // during the walk are not visited. Several callers delete the row they are given, which requires
  // the later rows to keep their slots.
  int32_t slots = t ? uds_get_nslots(t) : 0;
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) fn(row, i);
}

// Clears every assignment of tmpl in the diagram's purpose table and in every
// relationship's.
void clear_assignments(HWND window, UdsRow tmpl) {
  // Must run while tmpl still exists; afterwards purpose rows would point at a deleted row.
  auto clear = [tmpl](UdsRow row, int32_t) {
    if (TrgPurposeRowTemplate(row) == tmpl) udsrow_set_handle_col(row, kPurposeHandle, 0);
  };
  for_each_row(slot_table(window, kTrgSlotPurposes), clear);
  for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next)
    for_each_row(static_cast<UdsTable*>(rel->trigger_data), clear);
}

// The purposes resource: {text NUL, code u16} records, an empty text ending them.
void load_purposes(UdsTable* purposes) {
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(kPurposeResourceId), RT_RCDATA);
  HGLOBAL data = found ? LoadResource(nullptr, found) : nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data ? LockResource(data) : nullptr);
  size_t size = found ? SizeofResource(nullptr, found) : 0;
  size_t at = 0;
  while (bytes && at < size) {
    const void* end = std::memchr(bytes + at, 0, size - at);
    if (!end) break;
    size_t len = static_cast<const uint8_t*>(end) - (bytes + at);
    // A record takes its text plus three bytes. A text of 5 bytes at offset 10 has its NUL at 15,
    // its code at 16 and 17, and the next record at 18. A record that is cut short ends the
    // reading.
    if (len == 0 || at + len + 3 > size) break;
    // The low byte comes first: 0x2C 0x01 is 300.
    int32_t code = bytes[at + len + 1] | (bytes[at + len + 2] << 8);
    UdsRow row = uds_add_new_row(purposes);
    if (!row) break;
    udsrow_set_string_col(row, kPurposeText,
                          kvostr_dup_len(reinterpret_cast<const char*>(bytes + at), len));
    udsrow_set_int_col(row, kPurposeCode, code);
    at += len + 3;
  }
  uds_sort_by_col0(purposes);
}

// The built-in templates of the DBMS at base + 1 up.
void load_builtins(HWND window, UdsTable* builtins) {
  DbmsId dbms = KelvoGetDBMS(window);
  // TrgTmplBuiltinsGet compares this with the diagram's DBMS to see whether the copies still fit.
  builtin_dbms()[window] = dbms;
  UdsTable* list = TrgTmplsGet(window);
  UdsTable* purposes = TrgTmplPurposesGet(window);
  uint32_t base = dbms_macro_resource_id(dbms);
  std::string name, code;
  int32_t purpose = 0;
  // The ids have to be consecutive, as the first one that is absent or malformed ends the loading.
  // With a base of 100 and no resource 103, templates 101 and 102 are loaded.
  for (uint32_t id = base + 1; TrgBuiltinResource(id, &name, &code, &purpose); ++id) {
    UdsRow row = uds_add_new_row(list);
    UdsRow named = row ? uds_add_new_row(builtins) : nullptr;
    if (!named) break;
    udsrow_set_string_col(row, kTmplName, kvostr_dup(name.c_str()));
    udsrow_set_string_col(row, kTmplCode, code.empty() ? nullptr : kvostr_dup(code.c_str()));
    // The purpose code in the type column is what marks the row as built-in and lets read_handle
    // find it again.
    udsrow_set_int_col(row, kTmplType, purpose);
    // The name row borrows the string just stored in the template row, so the name must be set
    // first.
    udsrow_set_handle_col(named, kTmplNameRef, row[kTmplName]);
    udsrow_set_handle_col(named, kTmplNameHandle, reinterpret_cast<UdsValue>(row));
    // A template without code is listed but not assigned. Assignments of user templates are kept;
    // of two built-ins for one purpose, the later one ends up assigned.
    if (!code.empty()) TrgPurposeLink(row, purpose, purposes, true);
  }
  uds_sort_by_col0(builtins);
}

// Removes the built-in copies and their assignments.
void remove_builtins(HWND window) {
  UdsTable* list = slot_table(window, kTrgSlotList);
  for_each_row(list, [&](UdsRow row, int32_t i) {
    // User templates have type 0 and stay, together with their assignments.
    if (uds_GetInt(kTmplType, row) == 0) return;
    clear_assignments(window, row);
    uds_delete_row_at(list, i);
  });
  // The names it borrowed went with the list rows; free_nothing keeps this deletion from touching
  // them.
  uds_delete(slot_table(window, kTrgSlotBuiltins));
  set_slot(window, kTrgSlotBuiltins, nullptr);
  builtin_dbms().erase(window);
}

// The relationship's purpose table made and brought in line with its rules.
void rebuild_rel_purposes(HWND window, RelationshipRecord* rel, UdsTable* table) {
  UdsTable* diagram = TrgTmplPurposesGet(window);
  // Clearing the texts marks the rows as possibly out of date; those matching a current rule get
  // their text back in the next loop.
  for_each_row(table,
               [](UdsRow row, int32_t) { udsrow_set_string_col(row, kPurposeText, nullptr); });
  for (int i = 0; i < 6; ++i) {
    UdsRow source = TrgPurposeRowFind(diagram, rel->ri[i]);
    if (!source) continue;
    UdsRow own = TrgPurposeRowFind(table, rel->ri[i]);
    // A rule without a row gets one with no template assigned. Two rules with the same code share
    // a row, as the second one finds the row of the first.
    if (!own && (own = uds_add_new_row(table)) != nullptr)
      udsrow_set_int_col(own, kPurposeCode, rel->ri[i]);
    if (own)
      udsrow_set_string_col(own, kPurposeText, kvostr_dup(uds_GetText(kPurposeText, source)));
  }
  // A row still without text belongs to a rule the relationship no longer has. If a rule changes
  // from A to B, row A goes with its assignment and row B starts unassigned, while the other rows
  // keep theirs.
  for_each_row(table, [table](UdsRow row, int32_t i) {
    if (!uds_GetText(kPurposeText, row)) uds_delete_row_at(table, i);
  });
  uds_sort_by_col0(table);
}

// Asks once per paste whether pasted templates replace those of the same name.
int ask_replace(HWND window) {
  const char* text = res_string(kResReplaceTemplates);
  return MessageBox(window, text ? text : "", "Kelvo", MB_YESNO | MB_ICONQUESTION);
}

}  // namespace

// Reads one template resource: name, NUL, code, NUL, two-byte purpose. Returns false for an absent
// or incomplete resource and then leaves the outputs unchanged. purpose may be null.
bool TrgBuiltinResource(uint32_t id, std::string* name, std::string* code, int32_t* purpose) {
  HTMPLRES resource = tmpl_find_resource(id);
  if (!resource) return false;
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  const auto* name_end = bytes ? static_cast<const uint8_t*>(std::memchr(bytes, 0, size)) : nullptr;
  const auto* code_end =
      name_end
          ? static_cast<const uint8_t*>(std::memchr(name_end + 1, 0, bytes + size - name_end - 1))
          : nullptr;
  // The closing NUL and the purpose must fit. With a name of 2 bytes and a code of 4, the second
  // NUL is at offset 7 and the resource needs at least 10 bytes.
  bool whole = code_end && code_end + 3 <= bytes + size;
  if (whole) {
    name->assign(reinterpret_cast<const char*>(bytes), name_end - bytes);
    code->assign(reinterpret_cast<const char*>(name_end + 1), code_end - name_end - 1);
    if (purpose) *purpose = code_end[1] | (code_end[2] << 8);
  }
  // The strings have been copied by now, so the locked bytes are no longer needed.
  tmpl_release_resource(resource);
  return whole;
}

const char* TrgPurposeShortName(int32_t purpose) {
  // The table follows the order of the codes: an offset of 5 from the first action is "PD:C".
  // Codes outside the actions have no short name and give null.
  return purpose >= kPurposeFirstAction && purpose <= kPurposeLastAction
             ? kShortNames[purpose - kPurposeFirstAction]
             : nullptr;
}

// Accepts a short name, compared with case, or a decimal code. Zero means that the text names no
// purpose.
int32_t TrgPurposeFromName(const char* name) {
  if (!name || !*name) return 0;
  for (int i = 0; i < 24; ++i)
    if (!std::strcmp(kShortNames[i], name)) return kPurposeFirstAction + i;
  char* end = nullptr;
  long code = std::strtol(name, &end, 10);
  // Text after the digits is refused. The range goes on to the prelude, so purposes without a
  // short name can be given by number.
  if (*end || code < kPurposeFirstAction || code > kPurposePrelude) return 0;
  return static_cast<int32_t>(code);
}

UdsTable* TrgTmplsGet(HWND window) {
  UdsTable* t = slot_table(window, kTrgSlotList);
  // The window's slot holds the table from here on, and TrgTmplsFree deletes it.
  if (!t && window && (t = new_table(apply_list_layout)) != nullptr)
    set_slot(window, kTrgSlotList, t);
  return t;
}

UdsTable* TrgTmplNamesGet(HWND window) {
  UdsTable* t = slot_table(window, kTrgSlotNames);
  if (!t && window && (t = new_table(apply_names_layout)) != nullptr)
    set_slot(window, kTrgSlotNames, t);
  return t;
}

UdsTable* TrgTmplPurposesGet(HWND window) {
  UdsTable* t = slot_table(window, kTrgSlotPurposes);
  if (!t && window && (t = new_table(apply_purposes_layout)) != nullptr) {
    set_slot(window, kTrgSlotPurposes, t);
    // Filled as soon as it is made, so a caller finds the purposes in place, though without
    // templates until the built-ins are loaded or something is assigned.
    load_purposes(t);
  }
  return t;
}

// Pointers to built-in rows taken earlier do not survive this call if the diagram's DBMS has
// changed since they were loaded; pointers to user templates do.
UdsTable* TrgTmplBuiltinsGet(HWND window) {
  UdsTable* t = slot_table(window, kTrgSlotBuiltins);
  if (t) {
    auto made = builtin_dbms().find(window);
    // A table with no recorded DBMS is treated like one made for another and is replaced.
    if (made != builtin_dbms().end() && made->second == KelvoGetDBMS(window)) return t;
    // Made for another DBMS: the copies follow the diagram's DBMS, as the macro tables do.
    remove_builtins(window);
    TmplMacroTablesLoad(window, KelvoGetDBMS(window));
  }
  if (!window || (t = new_table(apply_names_layout)) == nullptr) return nullptr;
  set_slot(window, kTrgSlotBuiltins, t);
  load_builtins(window, t);
  return t;
}

UdsTable* RelTrgPurposesGet(HWND window, RelationshipRecord* rel) {
  if (!rel) return nullptr;
  auto* t = static_cast<UdsTable*>(rel->trigger_data);
  if (!t && (t = new_table(apply_purposes_layout)) != nullptr) rel->trigger_data = t;
  // Brought in line on each call, because the rules may have changed since the last one. Rows of
  // dropped rules are deleted, so pointers to them do not stay valid.
  if (t) rebuild_rel_purposes(window, rel, t);
  return t;
}

void RelTrgPurposesFree(RelationshipRecord* rel) {
  if (!rel) return;
  uds_delete(static_cast<UdsTable*>(rel->trigger_data));
  // Cleared so that RelTrgPurposesGet makes a new table instead of using the deleted one.
  rel->trigger_data = nullptr;
}

UdsTable* TrgTmplsInit(HWND window) {
  // Tables still there from before are freed rather than dropped.
  TrgTmplsFree(window);
  // Loading the built-ins also makes the list and the purpose table they are linked in.
  TrgTmplBuiltinsGet(window);
  return TrgTmplPurposesGet(window);
}

void TrgTmplsFree(HWND window) {
  // The name tables borrow from the list: they go first.
  for (int slot : {kTrgSlotNames, kTrgSlotBuiltins, kTrgSlotPurposes, kTrgSlotList}) {
    uds_delete(slot_table(window, slot));
    set_slot(window, slot, nullptr);
  }
  // The entry goes with the table; a window handle can be reused by the system for another window.
  builtin_dbms().erase(window);
}

void TrgTmplsReloadBuiltins(HWND window) {
  if (!window) return;
  auto made = builtin_dbms().find(window);
  DbmsId dbms = KelvoGetDBMS(window);
  // The same DBMS again changes no assignment; the macro tables are loaded all the same.
  if (made == builtin_dbms().end() || made->second != dbms ||
      !slot_table(window, kTrgSlotBuiltins)) {
    remove_builtins(window);
    // Loads the templates of the new DBMS. Purposes to which the user assigned a user template
    // keep it.
    TrgTmplBuiltinsGet(window);
  }
  TmplMacroTablesLoad(window, dbms);
}

UdsRow TrgPurposeRowTemplate(UdsRow purpose_row) {
  return purpose_row ? reinterpret_cast<UdsRow>(uds_row_val(kPurposeHandle, purpose_row)) : nullptr;
}

// Returns null for a purpose the table lacks. Callers may pass that straight to
// TrgPurposeRowTemplate.
UdsRow TrgPurposeRowFind(UdsTable* purposes, int32_t purpose) {
  // The slots block by block, in slot order as an index walk meets them: each trigger
  // action looks its purpose up here, so the walk reads the slots straight.
  for (UdsTable* block = purposes; block && block->nslots > 0; block = block->next)
    for (int32_t i = 0; i < block->nslots; ++i)
      if (UdsRow row = block->slots[i]; row && uds_GetInt(kPurposeCode, row) == purpose) return row;
  return nullptr;
}

void TrgPurposeLink(UdsRow tmpl, int32_t purpose, UdsTable* purposes, bool keep_user) {
  UdsRow row = TrgPurposeRowFind(purposes, purpose);
  if (!row) return;
  UdsRow current = TrgPurposeRowTemplate(row);
  // Loading built-ins passes keep_user, so it fills free purposes and replaces built-in
  // assignments but not the user's. Without keep_user a null tmpl clears the assignment.
  if (keep_user && current && uds_GetInt(kTmplType, current) == 0) return;
  udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(tmpl));
}

const char* TrgPurposeTemplateCode(int32_t purpose) {
  HWND window = kvo_current_window();
  if (!window) return nullptr;
  bool keep = g_generating && purpose >= kPurposeFirstAction && purpose <= kPurposePrelude;
  size_t at = keep ? static_cast<size_t>(purpose - kPurposeFirstAction) : 0;
  if (keep && g_codes.window != window) g_codes = GenerationCodes{window};
  // May return null for a purpose already known to have no code. The pointer belongs to the
  // template row and holds only while the templates stay unchanged.
  if (keep && g_codes.known[at]) return g_codes.code[at];
  TrgTmplBuiltinsGet(window);
  UdsRow tmpl = TrgPurposeRowTemplate(TrgPurposeRowFind(TrgTmplPurposesGet(window), purpose));
  const char* code = tmpl ? uds_GetText(kTmplCode, tmpl) : nullptr;
  if (keep) {
    g_codes.known[at] = true;
    g_codes.code[at] = code;
  }
  return code;
}

UdsRow TrgTmplFindByName(HWND window, const char* name) {
  if (!name) return nullptr;
  UdsRow found = nullptr;
  for_each_row(slot_table(window, kTrgSlotList), [&](UdsRow row, int32_t) {
    const char* own = uds_GetText(kTmplName, row);
    // The walk cannot stop early, so the test on found keeps the first match. Built-in templates
    // are searched as well, which means a new user template cannot take the name of one.
    if (!found && own && !std::strcmp(own, name)) found = row;
  });
  return found;
}

const char* TrgTmplCodeByName(HWND window, const char* name) {
  // Makes sure the built-ins of the diagram's present DBMS are in the list before it is searched.
  TrgTmplBuiltinsGet(window);
  UdsRow row = TrgTmplFindByName(window, name);
  return row ? uds_GetText(kTmplCode, row) : nullptr;
}

// Searches the user name table, so a built-in template gives null.
UdsRow TrgTmplNameRowOf(HWND window, UdsRow tmpl) {
  UdsRow found = nullptr;
  for_each_row(slot_table(window, kTrgSlotNames), [&](UdsRow row, int32_t) {
    if (!found && reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, row)) == tmpl) found = row;
  });
  return found;
}

// Takes over name and code whatever the outcome and frees them on failure. names must belong to
// the current window, as the template row goes into that window's list.
UdsRow TrgTmplUserAdd(UdsTable* names, hstring name, hstring code, int32_t type) {
  HWND window = kvo_current_window();
  UdsTable* list =
      names && name && !TrgTmplFindByName(window, name) ? TrgTmplsGet(window) : nullptr;
  UdsRow tmpl = list ? uds_add_new_row(list) : nullptr;
  UdsRow named = tmpl ? uds_add_new_row(names) : nullptr;
  if (!named) {
    // Without a name row the template could not be listed, so the half-made entry is taken back.
    if (tmpl) uds_delete_row_handle(list, tmpl);
    mem_free(name);
    mem_free(code);
    return nullptr;
  }
  udsrow_set_string_col(tmpl, kTmplName, name);
  udsrow_set_string_col(tmpl, kTmplCode, code);
  udsrow_set_int_col(tmpl, kTmplType, type);
  udsrow_set_handle_col(named, kTmplNameRef, tmpl[kTmplName]);
  udsrow_set_handle_col(named, kTmplNameHandle, reinterpret_cast<UdsValue>(tmpl));
  return named;
}

int TrgTmplUserChange(UdsRow name_row, hstring name, hstring code) {
  auto tmpl = name_row ? reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, name_row)) : nullptr;
  // Finding the template itself is no clash, so code can be changed under an unchanged name.
  UdsRow other = tmpl && name ? TrgTmplFindByName(kvo_current_window(), name) : nullptr;
  if (!tmpl || !name || (other && other != tmpl)) {
    mem_free(name);
    mem_free(code);
    return 0;
  }
  udsrow_set_string_col(tmpl, kTmplName, name);
  udsrow_set_string_col(tmpl, kTmplCode, code);
  // Setting the new name replaced the string the name row was borrowing, so the reference has to
  // be renewed.
  udsrow_set_handle_col(name_row, kTmplNameRef, tmpl[kTmplName]);
  return 1;
}

int TrgTmplUserDelete(UdsTable* names, UdsRow name_row) {
  auto tmpl = name_row ? reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, name_row)) : nullptr;
  if (!tmpl) return 0;
  HWND window = kvo_current_window();
  // The name row and the assignments point at the template, so they go before it does.
  uds_delete_row_handle(names, name_row);
  clear_assignments(window, tmpl);
  uds_delete_row_handle(TrgTmplsGet(window), tmpl);
  return 1;
}

void TrgPurposesReset(HWND window) {
  // User assignments are cleared as well, which frees the purposes for the built-ins linked by the
  // reload. User templates stay in the list, and relationships keep their assignments of them.
  for_each_row(TrgTmplPurposesGet(window),
               [](UdsRow row, int32_t) { udsrow_set_handle_col(row, kPurposeHandle, 0); });
  remove_builtins(window);
  TrgTmplBuiltinsGet(window);
}

void RelTrgPurposesReset(HWND window, RelationshipRecord* rel) {
  // The rows stay and only lose their template, so the diagram's assignments can apply again.
  for_each_row(RelTrgPurposesGet(window, rel),
               [](UdsRow row, int32_t) { udsrow_set_handle_col(row, kPurposeHandle, 0); });
}

void TrgTmplsGeneratingBegin(void) {
  // Starts empty so that edits made since the last generation are seen.
  g_codes = GenerationCodes{};
  g_generating = true;
}
void TrgTmplsGeneratingEnd(void) {
  // The remembered rows and codes point into tables that may change once the generation is over.
  g_codes = GenerationCodes{};
  g_generating = false;
}
bool TrgTmplsGenerating(void) { return g_generating; }

hstring TrgTmplForPurpose(hstring result, RelationshipRecord* rel, int32_t purpose,
                          EntityRecord* table, UdsRow trigger, DbmsId dbms) {
  HWND window = kvo_current_window();
  auto word = static_cast<uint32_t>(SchemaGenOption(SGO_TRIGGERS));
  bool bit1 = word & 1u, generating = g_generating;
  bool use_r = false, use_d = false;
  // Without bit 1, bit 32 admits the relationship's own template and bit 16 the diagram's assigned
  // one, the latter only while generating. With a word of 0 nothing is found and result comes back
  // unchanged.
  if (!bit1) {
    use_r = (word & 32u) != 0;
    use_d = (word & 32u) || (word & 16u);
  } else {
    // With bit 1 set, the relationship's template counts outside a generation or with bit 8.
    // Generating with a word of 1 uses the built-in template of the purpose; with 13 (1, 4 and 8)
    // the relationship's own comes first, then the diagram's assigned one.
    use_r = !generating || (word & 8u);
    use_d = true;
  }
  UdsRow tmpl = nullptr;
  bool found = false;
  if (use_r && rel) {
    // The table is read as it stands and not rebuilt, so a relationship without one simply has no
    // template of its own.
    UdsRow row = TrgPurposeRowFind(static_cast<UdsTable*>(rel->trigger_data), purpose);
    if ((tmpl = TrgPurposeRowTemplate(row)) != nullptr) found = true;
  }
  if (!found && use_d && window) {
    UdsRow row = generation_purpose_row(window, purpose);
    if (!bit1) {
      if (generating && (word & 16u)) tmpl = TrgPurposeRowTemplate(row);
    } else if (generating && !(word & 4u)) {
      if (row)
        for_each_row(slot_table(window, kTrgSlotList), [&](UdsRow t, int32_t) {
          // Looks for the type instead of following the assignment, so a user template assigned to
          // the purpose is passed over here.
          if (!tmpl && uds_GetInt(kTmplType, t) == purpose) tmpl = t;
        });
    } else {
      tmpl = TrgPurposeRowTemplate(row);
    }
  }
  const char* code = tmpl ? uds_GetText(kTmplCode, tmpl) : nullptr;
  if (!code) return result;
  return tmpl_expand_objects(result, code, rel, purpose, table, trigger, dbms, nullptr, nullptr,
                             nullptr);
}

int TrgTmplsWrite(HWND window, UdsStream* stream) {
  HWND saved = g_reading_window;
  g_reading_window = window;
  TrgTmplBuiltinsGet(window);
  // TrgTmplsRead depends on this order: names and purposes refer to slots of the list. Writing
  // stops at the first failure, and the built-in name table is not stored.
  int ok = uds_write(TrgTmplsGet(window), stream, nullptr) &&
           uds_write(TrgTmplNamesGet(window), stream, nullptr) &&
           uds_write(TrgTmplPurposesGet(window), stream, nullptr);
  g_reading_window = saved;
  return ok;
}

int TrgTmplsRead(HWND window, UdsStream* stream) {
  HWND saved = g_reading_window;
  g_reading_window = window;
  TrgTmplsFree(window);
  UdsTable* list = uds_read(stream, apply_list_layout);
  if (list) {
    // Stored built-in copies are dropped, as they are loaded again for the diagram's DBMS below.
    // The user rows must keep their slots, because the stored handles name them by slot.
    for_each_row(list, [list](UdsRow row, int32_t i) {
      if (uds_GetInt(kTmplType, row) != 0) uds_delete_row_at(list, i);
    });
    // Has to be in place before the names are read, since read_handle searches the list in this
    // slot.
    set_slot(window, kTrgSlotList, list);
  }
  UdsTable* names = udsio_failed(stream) ? nullptr : uds_read(stream, apply_names_layout);
  if (names) {
    for_each_row(names, [names](UdsRow row, int32_t i) {
      auto tmpl = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, row));
      // A name whose template was not found is dropped; the others get their string from the
      // template again.
      if (!tmpl)
        uds_delete_row_at(names, i);
      else
        udsrow_set_handle_col(row, kTmplNameRef, tmpl[kTmplName]);
    });
    set_slot(window, kTrgSlotNames, names);
  }
  // Must come before the purposes are read: stored assignments of built-ins are resolved by type
  // among the rows loaded here.
  TrgTmplBuiltinsGet(window);
  UdsTable* stored = udsio_failed(stream) ? nullptr : uds_read(stream, apply_purposes_layout);
  UdsTable* purposes = TrgTmplPurposesGet(window);
  for_each_row(stored, [purposes](UdsRow row, int32_t) {
    // The stored table supplies assignments only; texts and codes come from the resource. A stored
    // purpose without a template clears the built-in one just linked, so a removed assignment
    // stays removed.
    TrgPurposeLink(TrgPurposeRowTemplate(row), static_cast<int32_t>(uds_GetInt(kPurposeCode, row)),
                   purposes, false);
  });
  uds_delete(stored);
  g_reading_window = saved;
  return udsio_failed(stream) ? 0 : 1;
}

int TrgPurposeTableWrite(void* table, UdsStream* stream) {
  auto* t = static_cast<UdsTable*>(table);
  if (t) return uds_write(t, stream, nullptr);
  // A relationship without a table is stored as an empty one, so the reader finds a table in
  // either case.
  UdsTable* empty = new_table(apply_purposes_layout);
  int ok = uds_write(empty, stream, nullptr);
  uds_delete(empty);
  return ok;
}

// The handles resolve against the window being read, or else the current one, whose template list
// must already be loaded.
UdsTable* TrgPurposeTableRead(UdsStream* stream) { return uds_read(stream, apply_purposes_layout); }

// Takes over both pasted tables and deletes them at the end, so whatever is to survive has to be
// moved out of them first.
void TrgTmplsPasteMerge(HWND window, UdsTable* pasted_names, UdsTable* pasted_list) {
  UdsTable* names = TrgTmplNamesGet(window);
  UdsTable* list = TrgTmplsGet(window);
  int answer = 0;  // 0 not asked yet, IDYES or IDNO
  for_each_row(pasted_names, [&](UdsRow named, int32_t) {
    auto pasted = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named));
    if (!pasted) return;
    UdsRow existing = TrgTmplFindByName(window, uds_GetText(kTmplName, pasted));
    UdsRow existing_name = existing ? TrgTmplNameRowOf(window, existing) : nullptr;
    if (!existing_name) {
      UdsRow moved = uds_add_new_row(list);
      UdsRow moved_name = moved ? uds_add_new_row(names) : nullptr;
      if (!moved_name) return;
      // The five cells move as they are, strings included. The pasted cells are zeroed next, so
      // deleting the pasted list does not free what the new row now owns.
      for (int c = 0; c < 5; ++c) moved[c] = pasted[c];
      for (int c = 0; c < 5; ++c) pasted[c] = 0;
      udsrow_set_handle_col(moved_name, kTmplNameRef, moved[kTmplName]);
      udsrow_set_handle_col(moved_name, kTmplNameHandle, reinterpret_cast<UdsValue>(moved));
      // Pasted relationships still point at the pasted row, which is about to be deleted.
      for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next)
        for_each_row(static_cast<UdsTable*>(rel->trigger_data), [&](UdsRow row, int32_t) {
          if (TrgPurposeRowTemplate(row) == pasted)
            udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(moved));
        });
      return;
    }
    // Asked at the first clash of names; the answer then holds for the rest of the paste.
    if (answer == 0) answer = ask_replace(window);
    if (answer == IDYES) {
      // Exchanging the cells keeps the address of the existing row, so its assignments stay valid,
      // and the old contents are freed with the pasted list.
      for (int c = 0; c < 5; ++c) {
        UdsValue old = existing[c];
        existing[c] = pasted[c];
        pasted[c] = old;
      }
      udsrow_set_handle_col(existing_name, kTmplNameRef, existing[kTmplName]);
    }
    // Done for either answer: after a No the pasted relationships use the template that was
    // already there.
    for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next)
      for_each_row(static_cast<UdsTable*>(rel->trigger_data), [&](UdsRow row, int32_t) {
        if (TrgPurposeRowTemplate(row) == pasted)
          udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(existing));
      });
  });
  uds_delete(pasted_names);
  uds_delete(pasted_list);
}
