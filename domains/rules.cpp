// The rule table of a diagram: its twelve-column layout, lookups, sort order and flags,
// the valid-value lists, the built expressions, the stored forms with the slot references,
// deleting a rule with every reference to it, and the tables' check-constraint lists.
#include "domains/rules.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

#include "clienttools/client.h"
#include "clienttools/client_rule.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "domains/coldom.h"
#include "domains/coldom_objects.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/foundation.h"
#include "kelvo/udp.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/expander.h"

namespace {

// Owns the life of a diagram's rules: creating the table, looking up and sorting rules, turning
// them into expressions, and storing them. The table hangs on a window property, and its rows own
// their texts, value lists, client records and property lists through column callbacks. Tables,
// columns and domains refer to a rule by row address in memory and by slot index in a stream, so
// references must go before the row does, and slots must not move between writing the table and
// its references. A name index beside the tables speeds up lookups and has to be dropped on
// changes to names or slots. Expression building reads the DBMS, version and client tool from the
// current window.
enum : int { kResClientWord = 2344, kResServerWord = 2397, kResUsedByTable = 8466 };
enum : int {
  kResDefaultClientMessage = 608,
  kResPbText = 641,
  kResPbNumber = 642,
  kResPbDate = 643,
  kResPbDateTime = 644,
  kResPbTime = 645,
};
// Tested by ValidRulesSort against window property 20 of the current window.
enum : uint32_t { kPrefSortByType = 0x10000 };

const char* text_of(UdsValue v) { return reinterpret_cast<const char*>(v); }

int compare_names(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);  // the nameless placeholder first
  return kvostr_cmp(a, b, 1);
}

// Rank 0 is subtracted before names or types are compared, so the placeholder sorts to the top in
// both orders.
int placeholder_rank(UdsRow* slot) {
  return slot && *slot && ValidRuleIsPlaceholder(*slot) ? 0 : 1;
}

int compare_name(UdsValue a, UdsValue b, UdsRow* slot_a, UdsRow* slot_b) {
  if (int first = placeholder_rank(slot_a) - placeholder_rank(slot_b)) return first;
  return compare_names(text_of(a), text_of(b));
}

// Client only, server only, both, neither.
int type_rank(int32_t flags) {
  bool client = !(flags & VRF_NOT_CLIENT), server = !(flags & VRF_NOT_SERVER);
  if (client && !server) return 0;
  if (server && !client) return 1;
  return server ? 2 : 3;
}

// Returns 0 for two rules of the same type, which leaves the decision to the name column that
// follows in kByType.
int compare_type(UdsValue a, UdsValue b, UdsRow* slot_a, UdsRow* slot_b) {
  if (int first = placeholder_rank(slot_a) - placeholder_rank(slot_b)) return first;
  return type_rank(static_cast<int32_t>(a)) - type_rank(static_cast<int32_t>(b));
}

void free_udps(UdsValue v, UdsRow) { DestroyUdpList(reinterpret_cast<UdpList*>(v)); }
void free_values(UdsValue v, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(v)); }
void free_client(UdsValue v, UdsRow) { ClientRuleFree(reinterpret_cast<ClientRuleRecord*>(v)); }

// Repository ids are kept only while the diagram has a repository session, which this
// library opens none of.
void read_jtr(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  // The number is read and dropped; skipping the read would leave the stream in the wrong place
  // for the next column.
  udsio_read_int(s, &v);
  *out = 0;
}

// Serves new tables and, as a callback, tables being read. A table with another column count gets
// no callbacks, because the VV_ indexes need not exist in it; values_shaped refuses it afterwards.
void install_values(UdsTable* t) {
  if (uds_get_ncols(t) != VV_COLUMNS) return;
  uds_set_col_type(t, VV_JTR, UDS_LONG);
  uds_set_col_read(t, VV_JTR, read_jtr);
  uds_set_col_type(t, VV_UDPS, UDS_HANDLE);
  uds_set_col_write(t, VV_UDPS, UdpListColumnWrite);
  uds_set_col_read(t, VV_UDPS, UdpListColumnRead);
  uds_set_col_free(t, VV_UDPS, free_udps);
}

// The three text columns are used as char pointers, so a table from a stream that declares another
// type for one of them must not be accepted.
bool values_shaped(const UdsTable* t) {
  if (uds_get_ncols(t) != VV_COLUMNS) return false;
  for (int c : {VV_SERVER, VV_DEF, VV_CLIENT})
    if (uds_get_col_type(t, c) != UDS_STRING) return false;
  return true;
}

void write_values(UdsValue v, UdsStream* s, UdsRow) {
  uds_write(reinterpret_cast<UdsTable*>(v), s, nullptr);
}
void read_values(UdsValue* out, UdsStream* s, UdsRow) {
  UdsTable* t = uds_read_unshared(s, install_values);
  // A misshapen value list is dropped and the rule loads without values, while a misshapen rule
  // table makes ValidRulesRead return null.
  if (t && !values_shaped(t)) {
    uds_delete(t);
    t = nullptr;
  }
  *out = reinterpret_cast<UdsValue>(t);
}
void write_client(UdsValue v, UdsStream* s, UdsRow) {
  ClientRuleWrite(reinterpret_cast<ClientRuleRecord*>(v), s);
}
void read_client(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(ClientRuleRead(s));
}

void install(UdsTable* t) {
  if (uds_get_ncols(t) != VR_COLUMNS) return;  // refused after the read
  uds_set_col_compare(t, VR_NAME, compare_name);
  // Each handle column needs its write and read callbacks to match in stream length. The free
  // callbacks make the row the owner of what the handle points to.
  uds_set_col_type(t, VR_VALUES, UDS_HANDLE);
  uds_set_col_write(t, VR_VALUES, write_values);
  uds_set_col_read(t, VR_VALUES, read_values);
  uds_set_col_free(t, VR_VALUES, free_values);
  uds_set_col_type(t, VR_COUNTER, UDS_INT);
  uds_set_col_type(t, VR_FLAGS, UDS_INT);
  // Sorting on the flags goes by type_rank and not by the number, so bits such as VRF_QUOTE do not
  // affect the order.
  uds_set_col_compare(t, VR_FLAGS, compare_type);
  uds_set_col_type(t, VR_CLIENT, UDS_HANDLE);
  uds_set_col_write(t, VR_CLIENT, write_client);
  uds_set_col_read(t, VR_CLIENT, read_client);
  uds_set_col_free(t, VR_CLIENT, free_client);
  // The edit link is not stored: nothing is written and nothing is read, and the two must stay
  // paired. It has no free callback either, so the row does not own what it points to.
  uds_set_col_type(t, VR_EDIT_LINK, UDS_HANDLE);
  uds_set_col_write(t, VR_EDIT_LINK, uds_write_nothing);
  uds_set_col_read(t, VR_EDIT_LINK, uds_read_nothing);
  uds_set_col_type(t, VR_JTR, UDS_LONG);
  uds_set_col_read(t, VR_JTR, read_jtr);
  uds_set_col_type(t, VR_UDPS, UDS_HANDLE);
  uds_set_col_write(t, VR_UDPS, UdpListColumnWrite);
  uds_set_col_read(t, VR_UDPS, UdpListColumnRead);
  uds_set_col_free(t, VR_UDPS, free_udps);
}

bool shaped(const UdsTable* t) {
  if (uds_get_ncols(t) != VR_COLUMNS) return false;
  for (int c : {VR_NAME, VR_SERVER, VR_MIN, VR_MAX, VR_WARNING})
    if (uds_get_col_type(t, c) != UDS_STRING) return false;
  return true;
}

UdsTable* g_stream_table = nullptr;
// Kept apart from the pointer so that freeing the chosen table does not switch back to the
// diagram's table: stream_table then gives null, and references resolve to no rule until
// ValidRulesSetStreamTable is called again.
bool g_stream_table_set = false;

UdsTable* stream_table() {
  return g_stream_table_set ? g_stream_table : ValidRulesGet(kvo_current_window());
}

// Finds the first matching row in slot order. The ordinal counts rows and not slots: with slot 1
// empty, a match in slot 2 has ordinal 1. On no match it is -1 and *out is null.
template <class Match>
int find_row(UdsTable* table, int* ordinal, UdsRow* out, Match match) {
  if (ordinal) *ordinal = -1;
  if (out) *out = nullptr;
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0, seen = 0; i < n; ++i) {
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

// The rules of a table by name (letter case ignored), beside the table so that a lookup
// costs the same in a large table: built on the first lookup, kept up by ValidRulesAdd and
// dropped by every other change of names, order or slots (the next lookup builds it again).
struct NameIndex {
  // Holds the first row in slot order for a name, since emplace leaves an existing entry alone.
  std::unordered_map<std::string, UdsRow> first;
  int32_t slots = -1;  // the table's slot count it was built or kept for
};
// Keyed by table address, so an entry must not outlive its table: another table could later be
// made at the same address and find the old rows.
std::unordered_map<const UdsTable*, NameIndex> g_name_index;

std::string name_key(const char* name) {
  std::string key(name);
  // The cast to unsigned char is required, because tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void drop_index(const UdsTable* table) { g_name_index.erase(table); }

NameIndex& index_of(UdsTable* table) {
  NameIndex& index = g_name_index[table];
  // Only a changed slot count is noticed here. Renaming, sorting or replacing a row leaves the
  // count as it was, so the code that does so must drop the index itself.
  if (index.slots == uds_get_nslots(table)) return index;
  index.first.clear();
  for (int32_t i = 0, n = uds_get_nslots(table); i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && row[VR_NAME]) index.first.emplace(name_key(text_of(row[VR_NAME])), row);
  }
  index.slots = uds_get_nslots(table);
  return index;
}

// With compact 0 the slot stays behind empty and the other rules keep their slot numbers; with
// compact 1 the gaps are closed. The index is dropped first, before the row it may point to is
// gone.
void delete_row(UdsTable* table, UdsRow row, int compact) {
  drop_index(table);
  int index = -1;
  if (!table || !row || !uds_row_index_out(table, row, &index) || index < 0) return;
  uds_delete_row_at(table, index);
  if (compact) uds_compact(table);
}

int32_t diagram_version() { return KelvoGetDBMSVersion(kvo_current_window()); }
DbmsId diagram_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// A value or bound as a literal: kept when already in the DBMS's quotes, else enclosed
// with embedded quotes doubled.
hstring append_quoted(hstring out, const char* value, char quote) {
  size_t n = std::strlen(value);
  if (n >= 2 && value[0] == quote && value[n - 1] == quote) return kvostr_append(out, value);
  char q[2] = {quote, 0};
  out = kvostr_append(out, q);
  for (const char* p = value; *p; ++p) {
    char one[2] = {*p, 0};
    out = kvostr_append(out, one);
    if (*p == quote) out = kvostr_append(out, q);
  }
  return kvostr_append(out, q);
}

char literal_quote() {
  char q = dbms_literal_quote_char(diagram_dbms());
  // Falls back to the single quote for a DBMS that reports no quote character.
  return q ? q : '\'';
}

// Whether the rule's values or bounds are written in quotes.
int decide_quote(UdsRow rule) {
  int32_t flags = ValidRuleFlags(rule);
  // An explicit choice comes first, then the value list, then the bounds.
  if (flags & VRF_QUOTE_GIVEN) return (flags & VRF_QUOTE) ? 1 : 0;
  if (UdsTable* values = ValidRuleValues(rule)) return ValidValuesNeedQuotes(values);
  const char* min = ValidRuleText(rule, VR_MIN);
  const char* max = ValidRuleText(rule, VR_MAX);
  // One bound that is not a number puts both in quotes: 5 and A give '5' and 'A'.
  return (min && !kvostr_is_number(min)) || (max && !kvostr_is_number(max));
}

hstring append_bound(hstring out, const char* bound, int quote) {
  return quote ? append_quoted(out, bound, literal_quote()) : kvostr_append(out, bound);
}

// The bounds in the client form ("P >= min AND P <= max").
hstring client_bounds(UdsRow rule, const char* placeholder, int quote) {
  const char* min = ValidRuleText(rule, VR_MIN);
  const char* max = ValidRuleText(rule, VR_MAX);
  if (!min && !max) return nullptr;
  // Negation flips both comparisons and swaps AND for OR. Bounds 1 and 10 give "P >= 1 AND P <=
  // 10", negated "P < 1 OR P > 10".
  bool negate = ValidRuleFlags(rule) & VRF_NOT;
  hstring out = kvostr_dup("");
  if (min) {
    out = kvostr_append(kvostr_append(out, placeholder), negate ? " < " : " >= ");
    out = append_bound(out, min, quote);
  }
  if (min && max) out = kvostr_append(out, negate ? " OR " : " AND ");
  if (max) {
    out = kvostr_append(kvostr_append(out, placeholder), negate ? " > " : " <= ");
    out = append_bound(out, max, quote);
  }
  return out;
}

}  // namespace

// ---- The rule table ----

UdsTable* ValidRulesNew(void) {
  // The entries are positional and must follow the order of the VR_ column numbers; install then
  // adds the callbacks by those numbers.
  static const UdsColumnSpec kColumns[VR_COLUMNS] = {
      {UDS_STRING, nullptr, 25, nullptr, 0}, {UDS_STRING, nullptr, 26, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0},  {UDS_INT, nullptr, 0, nullptr, 0},
      {UDS_INT, nullptr, 20, nullptr, 0},    {UDS_HANDLE, nullptr, 26, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0},  {UDS_LONG, nullptr, 0, nullptr, 0},
      {UDS_STRING, nullptr, 0, nullptr, 0},  {UDS_STRING, nullptr, 0, nullptr, 0},
      {UDS_STRING, nullptr, 0, nullptr, 0},  {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!uds_define_cols(t, VR_COLUMNS, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(t);
    return nullptr;
  }
  install(t);
  drop_index(t);  // a table made where a freed one was
  return t;
}

UdsTable* ValidRulesGet(HWND window) {
  return window ? reinterpret_cast<UdsTable*>(GetWindowProp(window, kPropValidRules)) : nullptr;
}

// Returns null without a window. A new table belongs to the window, and ValidRulesFree releases
// it.
UdsTable* ValidRulesGetOrMake(HWND window) {
  UdsTable* t = ValidRulesGet(window);
  if (t || !window) return t;
  t = ValidRulesNew();
  SetWindowProp(window, kPropValidRules, reinterpret_cast<intptr_t>(t));
  return t;
}

void ValidRulesFree(HWND window) {
  if (!window) return;
  UdsTable* t = ValidRulesGet(window);
  // The property is cleared before the table is deleted, so ValidRulesGet cannot hand out a table
  // that is being freed.
  SetWindowProp(window, kPropValidRules, 0);
  if (g_stream_table == t) g_stream_table = nullptr;
  drop_index(t);
  uds_delete(t);
}

// The window takes over incoming and its previous table is freed. The early return for the same
// table matters, as ValidRulesFree would otherwise free the very table being installed.
void ValidRulesAdopt(HWND window, UdsTable* incoming) {
  if (!window || ValidRulesGet(window) == incoming) return;
  ValidRulesFree(window);
  SetWindowProp(window, kPropValidRules, reinterpret_cast<intptr_t>(incoming));
}

// Owns name from the call on, including where nothing is added. With check set, a rule that
// already has the name is returned and *added stays 0; the return value alone does not tell a
// found rule from a new one.
UdsRow ValidRulesAdd(UdsTable* table, hstring name, uint16_t* added, int sort, int check) {
  if (added) *added = 0;
  UdsRow row = nullptr;
  if (!table || !name || (check && ValidRulesFindByName(table, name, nullptr, &row) && row)) {
    mem_free(name);
    return row;
  }
  row = uds_add_new_row(table);
  if (!row) {
    mem_free(name);
    return nullptr;
  }
  row[VR_NAME] = reinterpret_cast<UdsValue>(name);
  auto kept = g_name_index.find(table);
  if (kept != g_name_index.end()) {
    // A second rule of a name may come before the first in slot order: built again then.
    if (kept->second.slots + 1 == uds_get_nslots(table) &&
        kept->second.first.emplace(name_key(name), row).second)
      kept->second.slots = uds_get_nslots(table);
    else
      drop_index(table);
  }
  if (added) *added = 1;
  if (sort) ValidRulesSort(table);
  return row;
}

int ValidRulesFindByName(UdsTable* table, const char* name, int* ordinal, UdsRow* row) {
  // The index knows rows but not positions, so a caller that wants the ordinal gets the linear
  // search instead. A null name ends there too and matches nothing.
  if (table && name && !ordinal) {
    NameIndex& index = index_of(table);
    auto found = index.first.find(name_key(name));
    if (row) *row = found == index.first.end() ? nullptr : found->second;
    return found != index.first.end();
  }
  return find_row(table, ordinal, row, [&](UdsRow r) {
    return name && r[VR_NAME] && kvostr_cmp(text_of(r[VR_NAME]), name, 1) == 0;
  });
}

// By default sorts by name. With the preference set, type comes first, so a client-only rule Z
// stands before a server-only rule A. Rows change slots, hence the dropped index.
void ValidRulesSort(UdsTable* table) {
  if (!table) return;
  static const int kByName[] = {VR_NAME, UDS_COLS_END};
  static const int kByType[] = {VR_FLAGS, VR_NAME, UDS_COLS_END};
  auto prefs = static_cast<uint32_t>(KelvoGetWindowProp(kvo_current_window(), 20));
  uds_sort(table, (prefs & kPrefSortByType) ? kByType : kByName);
  drop_index(table);
}

// References go first, while the row address still identifies the rule. They are searched in the
// current window's diagram, so table has to be the table of that diagram.
void ValidRuleDelete(UdsTable* table, UdsRow rule) {
  if (!table || !rule) return;
  HWND window = kvo_current_window();
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e))
      while (TableConstraintsFind(static_cast<UdsTable*>(e->check_constraints), rule, nullptr,
                                  nullptr))
        TableConstraintsRemoveRule(&e->check_constraints, rule);
  auto object = reinterpret_cast<intptr_t>(rule);
  ColDomsForgetObject(object, CDT_VALIDATION);
  ColDomsForgetObject(object, CDT_CLIENT_VALIDATION);
  // Compacting is off, so the slot indexes of the remaining rules do not change.
  delete_row(table, rule, 0);
}

// Stops at the first use found: tables' check lists, then server references, then client
// references. When text is given, it receives a new text naming that use, which the caller frees.
int ValidRuleIsUsed(UdsRow rule, hstring* text) {
  if (text) *text = nullptr;
  if (!rule) return 0;
  HWND window = kvo_current_window();
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) ||
        !TableConstraintsFind(static_cast<UdsTable*>(e->check_constraints), rule, nullptr, nullptr))
      continue;
    if (text) {
      hstring name = TableGetNameForDBMS(e, diagram_dbms());
      *text =
          kvostr_append(kvostr_append(kvostr_append(kvostr_dup(res_string(kResUsedByTable)), "'"),
                                      name ? name : ""),
                        "'");
      mem_free(name);
    }
    return 1;
  }
  auto object = reinterpret_cast<intptr_t>(rule);
  return ColDomsObjectIsUsed(object, text, CDT_VALIDATION) ||
         ColDomsObjectIsUsed(object, text, CDT_CLIENT_VALIDATION);
}

UdsRow ValidRulesAddPlaceholder(UdsTable* table) {
  if (!table) return nullptr;
  UdsRow row = nullptr;
  // A table holds at most one placeholder; a second call returns the one already there.
  if (find_row(table, nullptr, &row, [](UdsRow r) { return ValidRuleIsPlaceholder(r) != 0; }))
    return row;
  row = uds_add_new_row(table);
  if (!row) return nullptr;
  row[VR_FLAGS] = VRF_PLACEHOLDER;
  // The sort moves the new row to the top, as placeholder_rank puts it before the named rules.
  ValidRulesSort(table);
  return row;
}

// Compacts after the deletion, so the rules behind the placeholder move up and no empty slot
// remains.
void ValidRulesRemovePlaceholder(UdsTable* table) {
  UdsRow row = nullptr;
  if (find_row(table, nullptr, &row, [](UdsRow r) { return ValidRuleIsPlaceholder(r) != 0; }))
    delete_row(table, row, 1);
}

void ValidRuleSetFlag(UdsRow rule, int on, int32_t bit) {
  if (!rule) return;
  int32_t flags = ValidRuleFlags(rule);
  rule[VR_FLAGS] = on ? (flags | bit) : (flags & ~bit);
}

// Takes ownership of text, also when rule is null. The old text is freed before the new one is
// stored, so text must be a separate allocation and not the pointer the column already holds.
void ValidRuleSetText(UdsRow rule, int col, hstring text) {
  if (!rule) {
    mem_free(text);
    return;
  }
  if (col == VR_NAME) g_name_index.clear();  // the row's table is not known here
  if (text && !*text) text = static_cast<hstring>(mem_free(text));
  mem_free(reinterpret_cast<void*>(rule[col]));
  rule[col] = reinterpret_cast<UdsValue>(text);
}

ClientRuleRecord* ValidRuleClientRecord(UdsRow rule, int make) {
  if (!rule) return nullptr;
  auto* record = reinterpret_cast<ClientRuleRecord*>(rule[VR_CLIENT]);
  if (!record && make) {
    record = ClientRuleNew();
    rule[VR_CLIENT] = reinterpret_cast<UdsValue>(record);
  }
  return record;
}

// Creates the list on first request, so asking changes the rule. ValidRuleValues is the accessor
// that the reading code here uses.
UdsTable* ValidRuleGetValidValues(UdsRow rule) {
  if (!rule) return nullptr;
  if (!rule[VR_VALUES]) rule[VR_VALUES] = reinterpret_cast<UdsValue>(ValidValuesNew());
  return ValidRuleValues(rule);
}

void ValidRuleClearValidValues(UdsRow rule) {
  if (!rule) return;
  uds_delete(ValidRuleValues(rule));
  rule[VR_VALUES] = 0;
}

// The rule takes over values, which are freed at once when there is no rule. Setting the list the
// rule already has is allowed: the comparison keeps it from being deleted and then stored.
void ValidRuleSetValidValues(UdsRow rule, UdsTable* values) {
  if (!rule) {
    uds_delete(values);
    return;
  }
  if (ValidRuleValues(rule) != values) uds_delete(ValidRuleValues(rule));
  rule[VR_VALUES] = reinterpret_cast<UdsValue>(values);
}

void ValidRulesDeleteRow(UdsTable* table, UdsRow rule, int compact) {
  delete_row(table, rule, compact);
}

// For tables that no window holds; ValidRulesFree also clears the window property.
void ValidRulesDelete(UdsTable* table) {
  if (!table) return;
  if (g_stream_table == table) g_stream_table = nullptr;
  drop_index(table);
  uds_delete(table);
}

hstring ValidRuleGetPhysicalName(UdsRow rule, DbmsId dbms) {
  const char* name = ValidRuleText(rule, VR_NAME);
  if (!name) return nullptr;
  // A duplicate is passed, so the name stored in the rule keeps its original spelling.
  return DBMSValidateName(dbms, kvostr_dup(name), DBMS_NAME_CONSTRAINT, 0, 0, nullptr);
}

hstring domain_type_str(UdsRow rule) {
  if (!rule) return nullptr;
  bool client = ValidRuleIsClient(rule), server = ValidRuleIsServer(rule);
  if (client && server)
    return kvostr_append(kvostr_append(kvostr_dup(res_string(kResClientWord)), "/"),
                         res_string(kResServerWord));
  if (client) return kvostr_dup(res_string(kResClientWord));
  if (server) return kvostr_dup(res_string(kResServerWord));
  return nullptr;
}

// ---- Valid values ----

UdsTable* ValidValuesNew(void) {
  static const UdsColumnSpec kColumns[VV_COLUMNS] = {
      {UDS_STRING, nullptr, 15, nullptr, 0}, {UDS_STRING, nullptr, 100, nullptr, 0},
      {UDS_STRING, nullptr, 15, nullptr, 0}, {UDS_LONG, nullptr, 0, nullptr, 0},
      {UDS_HANDLE, nullptr, 0, nullptr, 0},
  };
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!uds_define_cols(t, VV_COLUMNS, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(t);
    return nullptr;
  }
  install_values(t);
  return t;
}

UdsTable* ValidValuesCopy(UdsTable* values) {
  if (!values) return nullptr;
  UdsTable* copy = ValidValuesNew();
  for (int32_t i = 0, n = uds_get_nslots(values); i < n && copy; ++i) {
    UdsRow row = uds_row_by_index(values, i);
    if (!row) continue;
    // Rows are appended in slot order, so the copy keeps the order of the values while empty slots
    // drop out. The texts are duplicated, and either table can be deleted without the other.
    UdsRow to = uds_append_new_row(copy);
    if (!to) break;
    for (int c : {VV_SERVER, VV_DEF, VV_CLIENT})
      if (row[c]) to[c] = reinterpret_cast<UdsValue>(kvostr_dup(text_of(row[c])));
    to[VV_JTR] = row[VV_JTR];
  }
  return copy;
}

UdsRow ValidValuesAdd(UdsTable* values, const char* server) {
  if (!values) return nullptr;
  UdsRow row = uds_append_new_row(values);
  if (row && server && *server) row[VV_SERVER] = reinterpret_cast<UdsValue>(kvostr_dup(server));
  return row;
}

// Writes the prefix before each value: 1 and 2 with separator " OR " and prefix "@col = " give
// "@col = 1 OR @col = 2".
hstring ValidValuesJoin(UdsTable* values, const char* separator, int quote, const char* prefix) {
  if (!values || uds_get_nrows(values) == 0) return nullptr;
  hstring out = kvostr_dup("");
  char q = literal_quote();
  bool first = true;
  for (int32_t i = 0, n = uds_get_nslots(values); i < n; ++i) {
    UdsRow row = uds_row_by_index(values, i);
    if (!row || !row[VV_SERVER]) continue;
    // Goes by what was written and not by the slot number, because empty slots and values without
    // a server text are skipped and must not leave a separator.
    if (!first) out = kvostr_append(out, separator);
    first = false;
    if (prefix) out = kvostr_append(out, prefix);
    out = quote ? append_quoted(out, text_of(row[VV_SERVER]), q)
                : kvostr_append(out, text_of(row[VV_SERVER]));
  }
  return out;
}

// One value that is not a number is enough: 1, 2, A are all written in quotes.
int ValidValuesNeedQuotes(UdsTable* values) {
  for (int32_t i = 0, n = values ? uds_get_nslots(values) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(values, i);
    if (row && row[VV_SERVER] && !kvostr_is_number(text_of(row[VV_SERVER]))) return 1;
  }
  return 0;
}

// ---- Expressions ----

const char* ValidRuleColumnPlaceholder(UdsRow rule, DbmsId dbms, int32_t version, int domain) {
  if ((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) &&
      (version == 4 || (rule && !(ValidRuleFlags(rule) & VRF_NOT_BOUND))))
    return "@col";
  if (dbms == DBMS_WATCOM && version > 4) return "@col";
  if ((dbms == DBMS_INTERBASE || dbms == DBMS_RDB) && domain) return "VALUE";
  return "%AttFieldName";
}

hstring ValidRuleBuildServerExpr(UdsRow rule, int* quote_out, int domain) {
  if (quote_out) *quote_out = 0;
  if (!rule || !ValidRuleIsServer(rule)) return nullptr;
  DbmsId dbms = diagram_dbms();
  int32_t version = diagram_version();
  int quote = decide_quote(rule);
  if (quote_out) *quote_out = quote;
  const char* placeholder = ValidRuleColumnPlaceholder(rule, dbms, version, domain);
  bool negate = ValidRuleFlags(rule) & VRF_NOT;
  if (UdsTable* values = ValidRuleValues(rule)) {
    // This form repeats the column for each value: 1 and 2 give "%AttFieldName = 1 or
    // %AttFieldName = 2".
    if (dbms == DBMS_PROGRESS) return ValidValuesJoin(values, " or ", quote, "%AttFieldName = ");
    hstring list = ValidValuesJoin(values, ", ", quote, nullptr);
    if (!list) return nullptr;
    hstring out = kvostr_dup("");
    // Access gets the text without a column, as in "IN (1, 2)"; elsewhere it reads "@col IN (1,
    // 2)" or, negated, "@col NOT IN (1, 2)".
    if (dbms != DBMS_ACCESS) out = kvostr_append(kvostr_append(out, placeholder), " ");
    if (negate) out = kvostr_append(out, "NOT ");
    out = kvostr_append(kvostr_append(kvostr_append(out, "IN ("), list), ")");
    mem_free(list);
    return out;
  }
  if (dbms == DBMS_PROGRESS) return client_bounds(rule, "%AttFieldName", quote);
  const char* min = ValidRuleText(rule, VR_MIN);
  const char* max = ValidRuleText(rule, VR_MAX);
  if (!min && !max) return nullptr;
  hstring out = kvostr_dup("");
  // For Access and for Teradata before version 2 the text starts at the operator, as in "BETWEEN 1
  // AND 10".
  if (!(dbms == DBMS_TERADATA && version < 2) && dbms != DBMS_ACCESS)
    out = kvostr_append(kvostr_append(out, placeholder), " ");
  if (min && max) {
    out = kvostr_append(out, negate ? "NOT BETWEEN " : "BETWEEN ");
    out = kvostr_append(append_bound(out, min, quote), " AND ");
    return append_bound(out, max, quote);
  }
  // A single bound becomes a comparison: a minimum of 1 gives ">= 1", negated "< 1". Both bounds
  // being absent was handled above, so max is present on the line after this.
  if (min) return append_bound(kvostr_append(out, negate ? "< " : ">= "), min, quote);
  return append_bound(kvostr_append(out, negate ? "> " : "<= "), max, quote);
}

hstring ValidRuleBuildClientExpr(UdsRow rule, int* quote_out) {
  if (quote_out) *quote_out = 0;
  if (!rule || !ValidRuleIsClient(rule)) return nullptr;
  bool powerbuilder = KelvoGetClient(kvo_current_window()) == 1;
  int quote = decide_quote(rule);
  auto* client = reinterpret_cast<ClientRuleRecord*>(rule[VR_CLIENT]);
  // PowerBuilder's string type takes its values in quotes unless the rule says otherwise.
  if (powerbuilder && client && client->type == 80 && !(ValidRuleFlags(rule) & VRF_QUOTE_GIVEN))
    quote = 1;
  if (quote_out) *quote_out = quote;
  bool negate = ValidRuleFlags(rule) & VRF_NOT;
  if (UdsTable* values = ValidRuleValues(rule))
    return ValidValuesJoin(values, negate ? " AND " : " OR ", quote,
                           negate ? "@col <> " : "@col = ");
  return client_bounds(rule, powerbuilder ? "@col" : "%AttFieldName", quote);
}

hstring ValidRuleBuiltExpr(UdsRow rule, int* quote, int server, int domain) {
  return server ? ValidRuleBuildServerExpr(rule, quote, domain)
                : ValidRuleBuildClientExpr(rule, quote);
}

// The text still belongs to the rule or its client record; callers that keep or change it make a
// copy first.
const char* ValidRuleGetSideExpr(UdsRow rule, int server) {
  if (!rule) return nullptr;
  if (server) return ValidRuleText(rule, VR_SERVER);
  auto* client = reinterpret_cast<ClientRuleRecord*>(rule[VR_CLIENT]);
  return client ? client->expression : nullptr;
}

void ValidRuleSetSideExpr(UdsRow rule, hstring text, int server) {
  if (!rule) {
    mem_free(text);
    return;
  }
  if (text && !*text) text = static_cast<hstring>(mem_free(text));
  if (server) {
    ValidRuleSetText(rule, VR_SERVER, text);
    return;
  }
  // A client record is made just for a text to store. Clearing the expression of a rule without a
  // record therefore leaves it without one.
  ClientRuleRecord* client = ValidRuleClientRecord(rule, text != nullptr);
  if (client)
    ClientRuleSetExpression(client, text);
  else
    mem_free(text);
}

namespace {

// Whether every macro of the text is the column-name macro standing on its own.
bool only_column_macros(const char* text) {
  static const char kMacro[] = "%AttFieldName";
  const size_t n = sizeof kMacro - 1;
  for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p, '%')) {
    if (strncasecmp(p, kMacro, n) != 0) return false;
    unsigned char next = static_cast<unsigned char>(p[n]);
    // A name character or an opening bracket after the macro means a longer macro or one with
    // arguments, so "%AttFieldName > 0" passes and "%AttFieldName(1)" does not. A percent sign
    // that starts anything else, as in LIKE 'A%', also sends the text to the expander.
    if (std::isalnum(next) || next == '_' || next == '(' || next == '{') return false;
    p += n;
  }
  return true;
}

// The text with its column placeholder expanded for the column.
hstring expand_for_column(hstring text, EntityRecord* table, AttributeRecord* column, DbmsId dbms) {
  // Takes over text and returns it or its replacement. Without a column there is no name to put
  // in, and the text comes back unchanged.
  if (!text || !column) return text;
  hstring name = kvoAttGetFieldName(column, dbms, table);
  // The "@" marker form is replaced first; what remains for the steps below are the percent
  // macros.
  text = kvostr_subst_marker_var(text, name ? name : "", '@');
  if (dbms == DBMS_TERADATA && diagram_version() < 2) {
    mem_free(name);
    // Teradata before version 2 gets the macro removed and not replaced, so the condition is left
    // without a column name.
    return kvostr_replace_all(text, "", "%AttFieldName", 1, 0);
  }
  if (only_column_macros(text)) {
    // The column's name is all the expander would put in: the text is written directly.
    text = kvostr_replace_all(text, name ? name : "", "%AttFieldName", 1, 0);
    mem_free(name);
    return text;
  }
  mem_free(name);
  hstring out = tmpl_expand(kvostr_dup(""), text, table, nullptr, dbms, column, nullptr, nullptr);
  mem_free(text);
  return out;
}

}  // namespace

// Unlike DomainGetExpandedRule, it builds with domain 0 and returns a blank text as it is. The
// result is new in both the stored and the built case.
hstring ValidRuleGetServerText(UdsRow rule, EntityRecord* table, AttributeRecord* column,
                               DbmsId dbms) {
  if (!rule) return nullptr;
  const char* stored = ValidRuleText(rule, VR_SERVER);
  hstring text = stored ? kvostr_dup(stored) : ValidRuleBuildServerExpr(rule, nullptr, 0);
  return expand_for_column(text, table, column, dbms);
}

namespace {

// PowerBuilder's texts of the column's value by client type (the rule's "@" name stands for
// it there), and its escapes: a double quote as ~", a tilde as ~~.
const char* powerbuilder_value(UdsRow rule) {
  ClientRuleRecord* client = ValidRuleClientRecord(rule, 0);
  switch (client ? client->type : 0) {
    case 81:
      return res_string(kResPbNumber);
    case 82:
      return res_string(kResPbDate);
    case 83:
      return res_string(kResPbDateTime);
    case 84:
      return res_string(kResPbTime);
    default:
      // Type 80, other types and a rule without a client record all get the text form.
      return res_string(kResPbText);
  }
}

// The side's text for the target: PowerBuilder's forms, then the column's expansion (the
// client side names the column for the diagram's DBMS); a blank text is none.
char* finish_expanded(hstring text, int server, EntityRecord* table, AttributeRecord* column,
                      DbmsId target) {
  if (!text) return nullptr;
  if (column) text = expand_for_column(text, table, column, server ? target : diagram_dbms());
  // Callers can test the result for null alone, since a text of blanks is turned into none here.
  if (text && kvostr_is_blank(text)) text = static_cast<hstring>(mem_free(text));
  return text;
}

}  // namespace

char* DomainGetExpandedRule(UdsRow rule, int server, EntityRecord* table, AttributeRecord* column,
                            DbmsId target, int domain) {
  if (!rule) return nullptr;
  hstring text = nullptr;
  if (server) {
    const char* stored = ValidRuleText(rule, VR_SERVER);
    text = stored ? kvostr_dup(stored) : ValidRuleBuildServerExpr(rule, nullptr, domain);
  } else {
    const char* stored = ValidRuleGetSideExpr(rule, 0);
    text = stored ? kvostr_dup(stored) : ValidRuleBuildClientExpr(rule, nullptr);
    // On the client side target is a client tool and not a DBMS; 1 is PowerBuilder, as in
    // ValidRuleBuildClientExpr.
    if (text && target == 1) {
      const char* value = powerbuilder_value(rule);
      text = kvostr_subst_marker_var(text, value ? value : "", '@');
      // Runs after the marker has been replaced, so quotes brought in by the value text are
      // escaped too: @col = "A" ends in ~"A~".
      text = kvostr_replace_all(text, "~\"", "\"", 0, 0);
    }
  }
  return finish_expanded(text, server, table, column, target);
}

char* DomainGetExpandedErrorMsg(UdsRow rule, int server, EntityRecord* table,
                                AttributeRecord* column, DbmsId target) {
  if (!rule) return nullptr;
  hstring text = nullptr;
  if (server) {
    text = kvostr_dup_opt(ValidRuleText(rule, VR_WARNING));
  } else {
    ClientRuleRecord* client = ValidRuleClientRecord(rule, 0);
    text = kvostr_dup_opt(client ? client->message : nullptr);
    if (target == 1) {
      // The default message is filled in for PowerBuilder alone; for other targets a rule without
      // a message gives null.
      if (!text) text = kvostr_dup_opt(res_string(kResDefaultClientMessage));
      if (text) {
        const char* value = res_string(kResPbText);
        text = kvostr_subst_marker_var(text, value ? value : "", '@');
        // Tildes are doubled once the marker is replaced, so a~b comes out as a~~b and tildes in
        // the inserted value are covered as well.
        text = kvostr_replace_all(text, "~~", "~", 0, 0);
      }
    }
  }
  return finish_expanded(text, server, table, column, target);
}

// ---- Stored forms ----

int ValidRulesWrite(UdsTable* table, UdsStream* s) { return uds_write(table, s, nullptr); }

UdsTable* ValidRulesRead(UdsStream* s) {
  UdsTable* t = uds_read_unshared(s, install);
  // The new table may sit at the address of a freed one, whose index entry must not be used for
  // it.
  drop_index(t);
  if (udsio_failed(s) || (t && !shaped(t))) {
    uds_delete(t);
    return nullptr;
  }
  return t;
}

// Call it before reading or writing references that belong to a table other than the diagram's,
// and with null afterwards to return to the current window's table.
void ValidRulesSetStreamTable(UdsTable* table) {
  g_stream_table = table;
  g_stream_table_set = table != nullptr;
}

int ValidRuleWriteRef(UdsRow rule, UdsStream* s) {
  int index = -1;
  UdsTable* t = stream_table();
  // The index is stored in 16 bits and read back as signed, so 0x7FFF is the highest slot that
  // survives; 0x8000 would return as -32768. No rule, or one outside the table, is written as
  // 0xFFFF and reads back as -1.
  if (!rule || !t || !uds_row_index_out(t, rule, &index) || index > 0x7FFF) index = -1;
  return udsio_write_u16(s, static_cast<uint16_t>(static_cast<int16_t>(index)));
}

UdsRow ValidRuleResolveRef(int32_t index) {
  UdsTable* t = stream_table();
  // Past the table, like -1 and an empty slot, is no rule: a damaged file.
  if (!t || index < 0 || index >= uds_get_nslots(t)) return nullptr;
  return uds_row_by_index(t, index);
}

UdsRow ValidRuleReadRef(UdsStream* s) {
  // Starts as the "no rule" value; a failed read returns null without looking anything up.
  uint16_t raw = 0xFFFF;
  if (!udsio_read_u16(s, &raw)) return nullptr;
  return ValidRuleResolveRef(static_cast<int16_t>(raw));
}

// ---- Table check constraints ----

namespace {

void write_rule_ref(UdsValue v, UdsStream* s, UdsRow) {
  ValidRuleWriteRef(reinterpret_cast<UdsRow>(v), s);
}
// The reference is resolved during the read, so the rule table has to be in place, with its slots
// as written, before the constraint lists are read.
void read_rule_ref(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(ValidRuleReadRef(s));
}
void install_constraints(UdsTable* t) {
  if (uds_get_ncols(t) != 1) return;
  uds_set_col_type(t, 0, UDS_HANDLE);
  uds_set_col_write(t, 0, write_rule_ref);
  // No free callback is set: the list refers to rules that the rule table owns, and deleting a
  // list leaves them alone.
  uds_set_col_read(t, 0, read_rule_ref);
}

}  // namespace

UdsTable* TableConstraintsNew(void) {
  static const UdsColumnSpec kColumns[1] = {{UDS_HANDLE, nullptr, 0, nullptr, 0}};
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!uds_define_cols(t, 1, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(t);
    return nullptr;
  }
  install_constraints(t);
  return t;
}

void TableConstraintsAdd(UdsTable* list, UdsRow rule) {
  if (!list) return;
  if (UdsRow row = uds_add_new_row(list)) row[0] = reinterpret_cast<UdsValue>(rule);
}

// Compares row addresses, so a copy of a rule with the same content is not found.
int TableConstraintsFind(UdsTable* list, UdsRow rule, int* ordinal, UdsRow* row) {
  return find_row(list, ordinal, row,
                  [&](UdsRow r) { return reinterpret_cast<UdsRow>(r[0]) == rule; });
}

// Removes the first entry for the rule and takes the field's address, because a list without
// entries is deleted and the field set to null. A caller must read the field again afterwards and
// not use an earlier list pointer.
void TableConstraintsRemoveRule(void** field, UdsRow rule) {
  auto* list = static_cast<UdsTable*>(field ? *field : nullptr);
  UdsRow row = nullptr;
  if (!list) return;
  // Deletes without compacting; the list is compacted below if it survives.
  if (TableConstraintsFind(list, rule, nullptr, &row)) delete_row(list, row, 0);
  if (uds_get_nrows(list) == 0) {
    uds_delete(list);
    *field = nullptr;
  } else {
    uds_compact(list);
  }
}

int TableConstraintsWrite(UdsTable* list, UdsStream* s) { return uds_write(list, s, nullptr); }

UdsTable* TableConstraintsRead(UdsStream* s) {
  UdsTable* t = uds_read_unshared(s, install_constraints);
  // Another column count means that install_constraints set no callbacks, so the rows hold no
  // resolved rules and the table is refused.
  if (udsio_failed(s) || (t && uds_get_ncols(t) != 1)) {
    uds_delete(t);
    return nullptr;
  }
  if (t && uds_get_nrows(t) == 0) {  // nothing held: no list
    uds_delete(t);
    return nullptr;
  }
  return t;
}
