// The diagram's data-rule table and the tables' rule blocks.
#include "model/data_rules.h"

#include <cstring>

#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"

namespace {

// The index is the type number, so slot 0 stays null and type 1 reads "refresh".
const char* const kTypeNames[7] = {nullptr,    "refresh", "append", "backup",
                                   "recovery", "archive", "purge"};

// The link column's copy: the row copied from, so that a deep copy points at its source.
UdsValue copy_origin(int, UdsRow source) { return reinterpret_cast<UdsValue>(source); }

// The table staged by DataRulesLoadSet, owned here until DataRulesLoadApply hands it to a window.
UdsTable* g_loading = nullptr;
// Kept apart from g_loading because a null table can be staged too; it then means an empty rule
// set, not the absence of one.
bool g_loaded = false;
const KvoResetRegistrar kReset([] {
  uds_delete(g_loading);
  g_loading = nullptr;
  g_loaded = false;
});

// Grows a table read in a shorter layout to the full one before rows are added to it.
void ensure_columns(UdsTable* t) {
  static const uint16_t kTypes[kDataRuleColumns] = {UDS_STRING, UDS_INT, UDS_STRING, UDS_INT,
                                                    UDS_HANDLE};
  static const int kWidths[kDataRuleColumns] = {40, 40, 0, 40, 0};
  // Starts at the first missing column: a table read with two columns gains those from index 2 on,
  // and a full one gains none.
  for (int c = uds_get_ncols(t); c < kDataRuleColumns; ++c)
    uds_add_col(t, kTypes[c], nullptr, kWidths[c], nullptr, 0);
  uds_set_col_copy(t, kDataRuleOrigin, copy_origin);
}

}  // namespace

const char* DataRuleTypeName(int32_t type) {
  return type >= 1 && type <= 6 ? kTypeNames[type] : nullptr;
}

// The match is exact, case included; a null or unknown name gives 0, which is no type.
int32_t DataRuleTypeFromName(const char* name) {
  for (int32_t t = 1; name && t <= 6; ++t)
    if (!std::strcmp(kTypeNames[t], name)) return t;
  return 0;
}

UdsTable* DataRulesNew(void) {
  UdsTable* t = uds_create();
  if (t) ensure_columns(t);
  return t;
}

// Creates the table on first use and stores it with the window, so later calls return the same
// one; a null window gets none made.
UdsTable* DataRulesGet(HWND window) {
  auto* t = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kDataRulesProp));
  if (t || !window) return t;
  t = DataRulesNew();
  KelvoSetWindowProp(window, kDataRulesProp, reinterpret_cast<intptr_t>(t));
  return t;
}

void DataRulesSet(HWND window, UdsTable* table) {
  auto* old = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kDataRulesProp));
  // The window owns its table, so the replaced one is freed, except when the same table is set
  // again.
  if (old != table) uds_delete(old);
  KelvoSetWindowProp(window, kDataRulesProp, reinterpret_cast<intptr_t>(table));
}

UdsRow DataRulesFindOrigRow(UdsTable* copy, UdsRow rule) {
  // A table still in a shorter layout has no origin column to read.
  if (!copy || !rule || uds_get_ncols(copy) <= kDataRuleOrigin) return nullptr;
  for (int32_t i = 0, n = kvoUdsGetNRows(copy); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(copy, i);
    // copy_origin left the source row's address in this column, so the rule is found by pointer,
    // not by name.
    if (row && reinterpret_cast<UdsRow>(row[kDataRuleOrigin]) == rule) return row;
  }
  return nullptr;
}

UdsRow DataRuleAdd(HWND window, const char* name, int32_t type, const char* text) {
  UdsTable* t = DataRulesGet(window);
  if (!t) return nullptr;
  // A table read from a shorter layout is widened only here, before its first new row.
  ensure_columns(t);
  UdsRow row = uds_add_new_row(t);
  if (!row) return nullptr;
  udsrow_set_hstring_col(row, kDataRuleName, reinterpret_cast<UdsValue>(kvostr_dup(name)));
  udsrow_set_int_col(row, kDataRuleType, type);
  udsrow_set_hstring_col(row, kDataRuleText, reinterpret_cast<UdsValue>(kvostr_dup(text)));
  return row;
}

void DataRuleChange(HWND window, UdsRow rule, int32_t type, const char* text) {
  if (!rule) return;
  int32_t old = DataRuleTypeOf(rule);
  // A block has one slot per type, so a rule that changes type must leave its old slot: going from
  // 2 to 5 clears rules[1] in the tables using it, and rules[4] is not filled in.
  if (old != type)
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (TableGetDataRule(e, old) == rule) TableSetDataRule(e, nullptr, old);
  udsrow_set_int_col(rule, kDataRuleType, type);
  mem_free(reinterpret_cast<void*>(rule[kDataRuleText]));
  rule[kDataRuleText] = reinterpret_cast<UdsValue>(kvostr_dup(text));
}

const char* DataRuleName(UdsRow rule) {
  return rule ? reinterpret_cast<const char*>(rule[kDataRuleName]) : nullptr;
}

int32_t DataRuleTypeOf(UdsRow rule) { return rule ? static_cast<int32_t>(rule[kDataRuleType]) : 0; }

DataRuleBlock* DataRuleBlockEnsure(EntityRecord* entity) {
  // Zeroed memory makes a new block start with six empty slots; the result is null when the
  // allocation fails.
  if (!entity->data_rules) entity->data_rules = mem_alloc(MEM_ZEROINIT, sizeof(DataRuleBlock));
  return static_cast<DataRuleBlock*>(entity->data_rules);
}

void DataRuleBlockFree(EntityRecord* entity) {
  if (!entity) return;
  mem_free(entity->data_rules);
  entity->data_rules = nullptr;
}

UdsRow TableGetDataRule(const EntityRecord* entity, int32_t type) {
  auto* block = entity ? static_cast<const DataRuleBlock*>(entity->data_rules) : nullptr;
  // Types 1 to 6 map to slots 0 to 5, so type 3 reads rules[2]; any other type gives null.
  return block && type >= 1 && type <= 6 ? block->rules[type - 1] : nullptr;
}

UdsRow TableSetDataRule(EntityRecord* entity, UdsRow rule, int32_t type) {
  // Clearing a rule on a table without a block must not allocate one.
  if (!entity || (!rule && !entity->data_rules)) return rule;
  DataRuleBlock* block = DataRuleBlockEnsure(entity);
  if (block && type >= 1 && type <= 6) block->rules[type - 1] = rule;
  return rule;
}

UdsRow* kvoGetDataRulesList(HWND window, int32_t* count) {
  *count = 0;
  UdsTable* t = DataRulesGet(window);
  int32_t n = t ? kvoUdsGetNRows(t) : 0, used = 0;
  // Counts the non-null rows first so that the array fits exactly; the caller frees the array,
  // while the rows stay the table's.
  for (int32_t i = 0; i < n; ++i) used += kvoUdsRowByIndex(t, i) ? 1 : 0;
  if (!used) return nullptr;
  auto* rows =
      static_cast<UdsRow*>(mem_alloc(MEM_ZEROINIT, sizeof(UdsRow) * static_cast<size_t>(used)));
  if (!rows) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = kvoUdsRowByIndex(t, i)) rows[(*count)++] = row;
  return rows;
}

void kvoDeleteDataRule(HWND window, UdsRow rule) {
  UdsTable* t = DataRulesGet(window);
  // A negative index ends the call before any block is touched.
  int index = rule && t ? uds_row_index(t, rule) : -1;
  if (index < 0) return;
  // No block may keep the row about to be freed: a save would write a reference to it.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    auto* block = static_cast<DataRuleBlock*>(e->data_rules);
    for (int k = 0; block && k < 6; ++k)
      if (block->rules[k] == rule) block->rules[k] = nullptr;
  }
  uds_delete_row_at(t, index);
  uds_compact(t);
}

int DataRulesWrite(UdsTable* rules, UdsStream* s) { return uds_write(rules, s, nullptr); }

UdsTable* DataRulesRead(UdsStream* s) {
  UdsTable* t = uds_read_unshared(s, nullptr);
  if (t && uds_get_ncols(t) < 2) {
    uds_delete(t);
    udsio_fail(s);
    return nullptr;
  }
  // A table that came from a failed stream is dropped, so the caller gets either a complete read
  // or null.
  if (udsio_failed(s)) {
    uds_delete(t);
    return nullptr;
  }
  if (t && uds_get_ncols(t) > kDataRuleOrigin) uds_set_col_copy(t, kDataRuleOrigin, copy_origin);
  return t;
}

int DataRuleRefWrite(UdsRow rule, UdsStream* s, UdsTable* rules) {
  int index = rule && rules ? uds_row_index(rules, rule) : -1;
  // The reference is stored as a signed 16-bit row index with -1 (0xFFFF) for none. Row 40000
  // would wrap to -25536, so it is written as none.
  if (index > 0x7FFF) index = -1;
  return udsio_write_u16(s, static_cast<uint16_t>(static_cast<int16_t>(index)));
}

UdsRow DataRuleRefRead(UdsStream* s, UdsTable* rules) {
  uint16_t stored = 0xFFFF;
  if (!udsio_read_u16(s, &stored)) return nullptr;
  auto index = static_cast<int16_t>(stored);
  // Null stands for no rule, an index beyond the table and a failed read alike; only the stream's
  // state tells the last apart.
  if (index < 0 || !rules || index >= kvoUdsGetNRows(rules)) return nullptr;
  return kvoUdsRowByIndex(rules, index);
}

int DataRuleBlockWrite(const EntityRecord* entity, UdsStream* s, UdsTable* rules) {
  auto* block = static_cast<const DataRuleBlock*>(entity->data_rules);
  // The leading word says whether a block follows: 0 alone, or 1 with six 2-byte references and a
  // 4-byte dimension type, 18 bytes in all.
  if (!block) return udsio_write_u16(s, 0);
  int ok = udsio_write_u16(s, 1);
  for (int k = 0; k < 6 && ok; ++k) ok = DataRuleRefWrite(block->rules[k], s, rules);
  return ok && udsio_write_int32(s, static_cast<int32_t>(block->dimension_type));
}

bool DataRuleBlockRead(EntityRecord* entity, bool present, UdsStream* s, UdsTable* rules) {
  // The caller has already read the leading word and passes it as present.
  if (!present) return !udsio_failed(s);
  UdsRow refs[6];
  // Everything is read into locals first, so a failed read of the type leaves the entity's block
  // as it was.
  for (UdsRow& ref : refs) ref = DataRuleRefRead(s, rules);
  int32_t type = 0;
  if (!udsio_read_int32(s, &type)) return false;
  DataRuleBlock* block = DataRuleBlockEnsure(entity);
  if (!block) return false;
  for (int k = 0; k < 6; ++k) block->rules[k] = refs[k];
  block->dimension_type = static_cast<uint32_t>(type);
  return !udsio_failed(s);
}

void DataRulesLoadSet(UdsTable* rules) {
  // Takes ownership of rules and frees a table staged earlier but not applied.
  uds_delete(g_loading);
  g_loading = rules;
  g_loaded = true;
}

UdsTable* DataRulesLoading(void) { return g_loading; }

void DataRulesLoadApply(HWND window) {
  // Without a staged set the window keeps its rules; a staged null replaces them with a new empty
  // table.
  if (g_loaded) DataRulesSet(window, g_loading ? g_loading : DataRulesNew());
  // The window owns the table now, so the pointer is cleared without freeing; otherwise a later
  // drop or reset would free the window's rules.
  g_loading = nullptr;
  g_loaded = false;
}

// Abandons a load: the staged table is freed and no window's rules change.
void DataRulesLoadDrop(void) {
  uds_delete(g_loading);
  g_loading = nullptr;
  g_loaded = false;
}
