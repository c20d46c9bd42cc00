// The physical-property clause that follows a CREATE statement: one line per property of
// the system in the definition's order, groups such as "STORAGE (" ... ")" opened only
// around members that are present, properties that the DBMS version does not know left
// out. Writing the clause prunes the table of rows the definition rejects and leaves it
// sorted by system and order.
#include <cstring>

#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "state/current_window.h"

namespace {

// Narrows a cell to 32 bits, so it suits the number columns; keywords and texts are pointers and
// are cast from the full cell instead.
int32_t col(const UdsRow row, int c) { return static_cast<int32_t>(row[c]); }

// ORACLE's storage properties that are written also outside their group and after it.
bool epp_always_written(int32_t system, int32_t propId) {
  // Lets these ids past the selected test in epp_clause_text: after a group has closed, ORACLE's
  // 12 is still written while 11 is skipped.
  if (system != DBMS_ORACLE) return false;
  return propId == 12 || propId == 13 || propId == 64 || propId == 65 || propId == 69;
}

// Properties whose text is their value alone.
bool value_only(int32_t system, int32_t propId) {
  // A true answer makes epp_write_keyword_value leave out the keyword and its blank, so DB2's
  // property 4 yields its value alone.
  switch (system) {
    case DBMS_DB2:
      return propId == 4 || propId == 6;
    case DBMS_WATCOM:
      return propId == 1;
    case DBMS_TERADATA:
      return propId == 4 || propId == 6;
    case DBMS_REDBRICK:
      return propId == 5;
    default:
      return false;
  }
}

typedef hstring (*KindWriter)(const EppPropDesc*, const EppPropName*, hstring, UdsTable*, UdsRow,
                              const char*, int32_t);
// Indexed by the row's kind, so the entries must keep the order of the kind values; epp_write_row
// checks the range before it looks here.
const KindWriter kKindWriters[kEppKindCount] = {
    epp_write_keyword_value, epp_write_keyword_value, epp_write_keyword_value,
    epp_write_keyword_value, epp_write_keyword_value, epp_write_keyword_value,
    epp_write_keyword_value, epp_write_keyword_value, epp_write_nested,
    epp_write_keyword_value,
};

// Adds a temporary row for each group start and end, so that the sort by order puts them around
// their members. If a row can't be added, the clause goes on with the groups added so far.
void add_group_rows(UdsTable* t, int32_t system, const EppDefinition* definition) {
  for (const EppPropDesc* d = definition->props; d && d->id >= 0; ++d) {
    if (d->kind != EPP_GROUP_OPEN && d->kind != EPP_GROUP_CLOSE) continue;
    UdsRow row = uds_add_new_row(t);
    if (!row) return;
    row[EPP_COL_KEYWORD] =
        reinterpret_cast<UdsValue>(kvostr_dup(epp_name_keyword(definition->names, d->id)));
    row[EPP_COL_SYSTEM] = system;
    row[EPP_COL_PROP_ID] = d->id;
    row[EPP_COL_ENTRY] = -1;
    row[EPP_COL_KIND] = d->kind;
    row[EPP_COL_ORDER] = d->order;
    row[EPP_COL_MARK] = 1;
    row[EPP_COL_CLASS] = -1;
  }
}

// Goes by kind alone, so group rows of any system are deleted. The slot count is taken once, and
// empty slots are stepped over.
void remove_group_rows(UdsTable* t) {
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (row && (row[EPP_COL_KIND] == EPP_GROUP_OPEN || row[EPP_COL_KIND] == EPP_GROUP_CLOSE))
      uds_delete_row_at(t, i);
  }
}

hstring newline(hstring text) { return kvostr_append_newline(text, " "); }

}  // namespace

// A missing or empty list allows every id, whereas epp_id_list_contains answers false for it; so
// an absent include list and an absent exclude list both filter nothing.
bool epp_id_list_allows(int32_t id, const int32_t* list, int n) {
  return !list || n <= 0 || epp_id_list_contains(id, list, n);
}

bool epp_id_list_contains(int32_t id, const int32_t* list, int n) {
  if (!list) return false;
  for (int i = 0; i < n; ++i)
    if (list[i] == id) return true;
  return false;
}

// Takes over text and returns the string to use from then on. The piece is built apart from text,
// so that an empty one, such as a value-only property without a value, is dropped before the
// prefix is added.
hstring epp_write_keyword_value(const EppPropDesc*, const EppPropName*, hstring text, UdsTable* t,
                                UdsRow row, const char* prefix, int32_t system) {
  int32_t kind = col(row, EPP_COL_KIND);
  if (kind == EPP_FREE_KEYWORD) return text;
  hstring piece = nullptr;
  if (!value_only(system, col(row, EPP_COL_PROP_ID))) {
    piece = kvostr_append(kvostr_dup(reinterpret_cast<const char*>(row[EPP_COL_KEYWORD])), " ");
  }
  hstring value = uds_col_to_string(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
  piece = kvostr_append(piece, value);
  mem_free(value);
  if (kvostr_len(piece) == 0) {
    mem_free(piece);
    return text;
  }
  if (prefix) text = kvostr_append(text, prefix);
  // The hook's result replaces the piece, so its return value is what must be appended and freed.
  piece = dbms_epp_value_hook(KelvoGetDBMS(kvo_current_window()), piece, row);
  text = kvostr_append(text, piece);
  mem_free(piece);
  return text;
}

// Writes the row itself first, then the rows of the table held in its value, each after a blank
// and in slot order, without sorting. Only the first entry's nested descriptors are consulted.
hstring epp_write_nested(const EppPropDesc* prop, const EppPropName* names, hstring text,
                         UdsTable* t, UdsRow row, const char* prefix, int32_t system) {
  text = epp_write_keyword_value(prop, names, text, t, row, prefix, system);
  const EppPropDesc* nested = prop && prop->entries && prop->entries[0].keyword_index >= 0
                                  ? prop->entries[0].nested
                                  : nullptr;
  if (!nested || !epp_kind_is_nested(col(row, EPP_COL_KIND))) return text;
  auto* inner = reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]);
  int n = uds_get_nslots(inner);
  for (int i = 0; inner && i < n; ++i) {
    UdsRow r = uds_row_by_index(inner, i);
    if (!r || !epp_system_equal(col(r, EPP_COL_SYSTEM), system) || col(r, EPP_COL_ORDER) < 0)
      continue;
    hstring part = epp_write_row(nested, names, nullptr, inner, r, nullptr, system);
    text = kvostr_append(kvostr_append(text, " "), part);
    mem_free(part);
  }
  return text;
}

// Chooses the writer: the descriptor's own function comes before the table by kind. An unknown id,
// a kind out of range or a property too new for the current DBMS returns text unchanged;
// min_version 8 under version 7 writes nothing, and min_version 0 suits any version.
hstring epp_write_row(const EppPropDesc* descs, const EppPropName* names, hstring text, UdsTable* t,
                      UdsRow row, const char* prefix, int32_t system) {
  const EppPropDesc* prop = row ? epp_desc_by_id(descs, col(row, EPP_COL_PROP_ID)) : nullptr;
  if (!prop) return text;
  if (prop->min_version > 0 && KelvoGetDBMSVersion(kvo_current_window()) < prop->min_version)
    return text;
  if (prop->write) return prop->write(prop, names, text, t, row, prefix, system);
  int32_t kind = col(row, EPP_COL_KIND);
  if (kind < 0 || kind >= kEppKindCount) return text;
  return kKindWriters[kind](prop, names, text, t, row, prefix, system);
}

hstring epp_clause_text(hstring text, const char* linePrefix, UdsTable* t, int32_t system,
                        const char* groupPrefix, const int32_t* includeIds, int includeCount,
                        const int32_t* excludeIds, int excludeCount, int* outClosed) {
  // Set before the early return, so the caller's flag is defined even without a table or
  // definition.
  if (outClosed) *outClosed = 0;
  bool client = system >= 0 && system <= 3;
  const EppDefinition* definition = epp_definition_of(system);
  if (!t || !definition) return text;
  bool teradata = !client && system == DBMS_TERADATA;
  bool grouped = groupPrefix && groupPrefix[0];

  // The order matters: undefined rows are dropped, group rows are added, and only then can the
  // sort put both in their places.
  epp_uds_drop_undefined(t, system, definition);
  add_group_rows(t, system, definition);
  static const int kOrder[] = {EPP_COL_SYSTEM, EPP_COL_ORDER, UDS_COLS_END};
  uds_sort(t, kOrder);

  UdsRow previous = nullptr;
  bool selected = !grouped, in_group = false;
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (!row || !epp_system_equal(col(row, EPP_COL_SYSTEM), system)) continue;
    int32_t id = col(row, EPP_COL_PROP_ID);
    // Filtered rows leave previous alone. A group whose members are all filtered out therefore
    // still has its opening as previous when its end arrives, and neither is written.
    if (col(row, EPP_COL_ORDER) < 0 || !epp_id_list_allows(id, includeIds, includeCount) ||
        epp_id_list_contains(id, excludeIds, excludeCount))
      continue;
    int32_t kind = col(row, EPP_COL_KIND);
    bool opening_before = previous && previous[EPP_COL_KIND] == EPP_GROUP_OPEN;
    if (kind != EPP_GROUP_OPEN && kind != EPP_GROUP_CLOSE && opening_before) {
      const char* keyword = reinterpret_cast<const char*>(previous[EPP_COL_KEYWORD]);
      // A group's opening is written only once a first member turns up. With the groupPrefix
      // "STORAGE", the keyword "STORAGE (" matches on its first 7 characters; a group that doesn't
      // match has its members skipped.
      selected = !grouped ||
                 (keyword && std::strncmp(keyword, groupPrefix, std::strlen(groupPrefix)) == 0);
      if (selected) {
        text = epp_write_row(definition->props, definition->names, text, t, previous,
                             grouped ? nullptr : linePrefix, system);
        if (!grouped) in_group = true;
        text = newline(text);
      }
    }
    // An opening waits in previous for a member; an end that directly follows it closes an empty
    // group and is dropped.
    if (kind == EPP_GROUP_OPEN || (kind == EPP_GROUP_CLOSE && opening_before)) {
      previous = row;
      continue;
    }
    if (!selected && !epp_always_written(system, id)) {
      previous = row;
      continue;
    }
    hstring piece =
        epp_write_row(definition->props, definition->names, nullptr, t, row, linePrefix, system);
    if (!kvostr_is_blank(piece)) {
      if (linePrefix && in_group && kind != EPP_GROUP_CLOSE) text = kvostr_append_indent(text, 1);
      // TERADATA's comma and newline go before the piece, so no separator trails the last one; for
      // the other systems each piece ends with a newline.
      if (teradata) text = newline(kvostr_append(text, ","));
      text = kvostr_append(text, piece);
      if (!teradata) text = newline(text);
    }
    mem_free(piece);
    // After a written end, ordinary rows are skipped until another group opens, unless
    // epp_always_written lets them through.
    if (kind == EPP_GROUP_CLOSE) {
      in_group = false;
      selected = false;
      if (outClosed) *outClosed = 1;
    }
    previous = row;
  }
  remove_group_rows(t);
  return text;
}

hstring epp_clause_text_simple(hstring text, UdsTable* t, int32_t system) {
  return epp_clause_text(text, nullptr, t, system, nullptr, nullptr, 0, nullptr, 0, nullptr);
}

void epp_version_excluded_ids(DbmsId dbms, std::vector<int32_t>& ids) {
  HWND window = kvo_current_window();
  int32_t version = KelvoGetDBMSVersion(window);
  int32_t minor = KelvoGetDBMSMinorVersion(window);
  // Appends to ids without clearing it. ORACLE 7.0 gets 63, 64, 65 and the list for versions below
  // 8; 7.2 gets 63 and that list; 7.3 gets that list alone.
  auto add = [&](std::initializer_list<int32_t> list) { ids.insert(ids.end(), list); };
  switch (dbms) {
    case DBMS_DB2:
      add({41, 44});
      break;
    case DBMS_ORACLE:
      if (version < 7) add({11, 29, 12, 30, 13, 31, 44, 45, 46, 47, 56});
      if (version < 7 || (version == 7 && minor < 3)) add({63});
      if (version < 7 || (version == 7 && minor < 1)) add({64, 65});
      if (version < 8) add({70, 71, 15, 16, 17, 72});
      break;
    case DBMS_TERADATA:
      add({7});
      break;
    case DBMS_REDBRICK:
      add({4, 0, 11, 19});
      break;
    default:
      break;
  }
}

// Takes over text and returns it unchanged when the property has no row or no value, so the
// separator never stands alone for a missing property.
hstring epp_append_prop_text(UdsTable* t, hstring text, int32_t system, int32_t propId,
                             const char* separator) {
  UdsRow row = epp_find_prop(t, system, propId);
  if (!row) return text;
  hstring value = uds_col_to_string(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
  if (value) {
    if (separator) text = kvostr_append(text, separator);
    text = kvostr_append(text, value);
  }
  mem_free(value);
  return text;
}

// The row's value is an object id, looked up together with its class among the current window's
// objects. The separator is added only after a name has been found.
hstring epp_append_dpo_name(UdsRow row, hstring text, DbmsId dbms, const char* separator) {
  if (!row || !epp_value_is_number(row)) return text;
  UdsRow object = epp_dpo_find(dpo_table_of(kvo_current_window()), dbms, col(row, EPP_COL_CLASS),
                               col(row, EPP_COL_VALUE));
  const char* name = object ? reinterpret_cast<const char*>(object[DPO_COL_NAME]) : nullptr;
  if (!name || !name[0]) return text;
  if (separator) text = kvostr_append(text, separator);
  return kvostr_append(text, name);
}
