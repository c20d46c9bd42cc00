// Conversion of the property sets of models older than version 187.
#include "domains/coldom_file_old.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/builtin_defaults.h"
#include "dbms/datatype_table.h"
#include "dbms/dbms_neighbours.h"
#include "domains/coldom_file.h"
#include "domains/coldom_read.h"
#include "domains/coldom_types.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "kelvo/reset.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/property_sets.h"

namespace {

// Resource string ids: an old set whose name equals the text of the first is taken as the default
// domain and gets the text of the second as its name.
enum : int { kOldDefaultName = 2323, kNewDefaultName = 2345 };

// The sets given a user datatype with a rule or default, until the file reader takes them.
std::vector<ColDomOldUddRefs> g_udd_refs;
// The list holds plain set pointers, so entries left over from one model must not survive into the
// next.
const KvoResetRegistrar kUddRefsReset([] { g_udd_refs.clear(); });

// The cell holds a pointer to a nested table cast to a value; free_table is its counterpart when
// the row goes.
void read_old_values(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(ColDomValuesReadForm(s, true));
}
void free_table(UdsValue v, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(v)); }
void read_int(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = v;
}
// The cast to int16_t keeps the sign: a stored 0xFFFF becomes -1, which the later range checks
// treat as no index, where 65535 would look like a large slot.
void read_short(UdsValue* out, UdsStream* s, UdsRow) {
  uint16_t v = 0;
  udsio_read_u16(s, &v);
  *out = static_cast<int16_t>(v);
}

// Passed to uds_read to set up the columns of the table being read. With another column count it
// installs nothing, and ColDomsReadOldTable then rejects the table.
void install_old_sets(UdsTable* t) {
  if (uds_get_ncols(t) != 4) return;
  uds_set_col_type(t, 0, UDS_STRING);
  uds_set_col_type(t, 1, UDS_INT);
  uds_set_col_type(t, 2, UDS_HANDLE);
  uds_set_col_type(t, 3, UDS_INT);
  uds_set_col_read(t, 1, read_int);
  uds_set_col_read(t, 2, read_old_values);
  uds_set_col_free(t, 2, free_table);
  uds_set_col_read(t, 3, read_int);
}

// The three short columns hold slot indexes at this stage; AttDomainsConvertOld later overwrites
// ATTDOM_SET with set pointers, so the meaning of that cell depends on whether it has run.
void install_att_domains(UdsTable* t) {
  if (uds_get_ncols(t) != ATTDOM_NCOLS) return;
  uds_set_col_type(t, ATTDOM_NAME, UDS_STRING);
  for (int c : {ATTDOM_UDD, ATTDOM_SET, ATTDOM_LINK}) {
    uds_set_col_type(t, c, UDS_INT);
    uds_set_col_read(t, c, read_short);
  }
  uds_set_col_type(t, ATTDOM_WORD, UDS_INT);
  uds_set_col_read(t, ATTDOM_WORD, read_int);
}

// Looks only at the set's own values, so a set that merely inherits a name gives null here.
const char* own_name(ColDom* set) {
  intptr_t v = 0;
  return ColDomFindLocalValue(set, CDT_DOMAIN_NAME, &v) ? reinterpret_cast<const char*>(v)
                                                        : nullptr;
}

ColDom* default_domain(ColDoms* table) {
  ColDom* set = nullptr;
  ColDomsFindByKind(table, COLDOM_DEFAULT, &set);
  return set;
}

ColDom* new_set(ColDoms* table, const char* name, int32_t kind, ColDom* parent) {
  ColDom* set = ColDomNew(table, kind, parent);
  if (set && name) ColDomSetStringValue(set, CDT_DOMAIN_NAME, name, true, false);
  return set;
}

// Sets the parent unless it would close a cycle; then the set keeps "<default>".
void set_parent_checked(ColDom* set, ColDom* parent, ColDoms* table) {
  // A set offered as its own parent is left with the parent it has. A null parent passes through
  // and is linked as none.
  if (!set || set == parent) return;
  if (parent && ColDomParentClosesCycle(set, parent, table)) {
    // The default domain can itself be the set or one of its descendants, so it gets the same
    // test; if it fails too, the set ends with no parent. Example: with A under B, asking for A as
    // parent of B is refused and B goes under the default.
    ColDom* fallback = default_domain(table);
    parent = fallback && fallback != set && !ColDomParentClosesCycle(set, fallback, table)
                 ? fallback
                 : nullptr;
  }
  ColDomLinkParent(set, parent);
}

UdsRow udd_row(UdsTable* udds, intptr_t index) {
  if (!udds || index < 0 || index >= uds_get_nslots(udds)) return nullptr;
  return uds_row_by_index(udds, static_cast<int>(index));
}

}  // namespace

// Turns an existing set into a user domain carrying the row's datatype and null option. It does
// not touch the name, which the callers set themselves.
void ColDomFromOldUdd(ColDom* set, UdsRow udd) {
  if (!set || !udd) return;
  // The rule (cell 5) and default (cell 6) are 16-bit slots, negative for none.
  int32_t rule = static_cast<int16_t>(udd[OLDUDD_RULE]);
  int32_t default_value = static_cast<int16_t>(udd[OLDUDD_DEFAULT]);
  // One of the two is enough for an entry, so the other may be negative in it: rule 3 with default
  // 0xFFFF is recorded as 3 and -1. The set must stay alive until ColDomsTakeOldUddRefs hands the
  // list over.
  if (rule >= 0 || default_value >= 0) g_udd_refs.push_back({set, rule, default_value});
  if (const char* datatype = uds_GetText(OLDUDD_DATATYPE, udd))
    ColDomSetStringValue(set, CDT_DATATYPE, datatype, true, false);
  // Only a flag of exactly 1 gives option 0; any other value gives 1.
  ColDomSetIntValue(set, CDT_NULL_OPTION, udd[OLDUDD_NULL_FLAG] == 1 ? 0 : 1, 1);
  set->kind = COLDOM_USER;
  // Starts at 0 for a set without flags of its own; otherwise the existing bits are kept and bit 0
  // is added.
  intptr_t flags = 0;
  ColDomFindLocalValue(set, CDT_DOMAIN_FLAGS, &flags);
  ColDomSetIntValue(set, CDT_DOMAIN_FLAGS, static_cast<int32_t>(flags | 1), 1);
}

// The swap empties the shared list, so each entry is handed out once and a second call returns
// nothing.
std::vector<ColDomOldUddRefs> ColDomsTakeOldUddRefs() {
  std::vector<ColDomOldUddRefs> out;
  out.swap(g_udd_refs);
  return out;
}

// Moves the value lists out of old_table, which the caller still has to delete. A null old_table
// gives an empty table.
ColDoms* ColDomsConvertOld(UdsTable* old_table) {
  ColDoms* table = ColDomsNew();
  const char* old_default = res_string(kOldDefaultName);
  int n = old_table ? uds_get_nslots(old_table) : 0;
  for (int i = 0; table && i < n; ++i) {
    UdsRow row = uds_row_by_index(old_table, i);
    // Holes keep their slots: parents are slot indexes.
    if (!row) {
      // Appending and deleting at once leaves an empty slot: with a hole at slot 1, the set of old
      // row 2 still lands in slot 2, where a stored parent index of 2 expects it.
      uds_append_new_row(table);
      uds_delete_row_at(table, uds_get_nslots(table) - 1);  // a hole keeps the slot
      continue;
    }
    const char* name = uds_GetText(0, row);
    ColDom* set = nullptr;
    if (!name)
      set = new_set(table, nullptr, COLDOM_LOCAL, nullptr);
    else if (old_default && std::strcmp(name, old_default) == 0)
      set = new_set(table, res_string(kNewDefaultName), COLDOM_DEFAULT, nullptr);
    else
      set = new_set(table, name, COLDOM_USER, nullptr);
    if (!set) continue;
    // The value list moves over; the name is already among its values.
    if (auto* values = reinterpret_cast<UdsTable*>(row[2])) {
      // new_set may have created a list holding the name. Its values are put into the old list,
      // and each cell is cleared so that deleting the small list does not release what was just
      // moved.
      if (set->values) {
        int count = uds_get_nslots(set->values);
        for (int k = 0; k < count; ++k)
          if (UdsRow v = uds_row_by_index(set->values, k)) {
            ColDomValuesPut(values, static_cast<int32_t>(v[0]), v[1]);
            v[1] = 0;
          }
        uds_delete(set->values);
      }
      // The list is exchanged directly on the set, not through a setter, so the change of names
      // has to be announced here.
      ColDomNamesChanged();
      set->values = values;
      // Without this, deleting the old table would run free_table on the list the set now owns.
      row[2] = 0;
    }
    // The parent may sit in a later slot that is not converted yet, so the index is only marked
    // here. Kind 0 makes it refer to the diagram's table.
    ColDomMarkParentStored(set, static_cast<int16_t>(row[1]), 0);
  }
  return table;
}

ColDoms* ColDomsReadOldTable(UdsStream* s) {
  UdsTable* old_table = uds_read(s, install_old_sets);
  if (old_table && uds_get_ncols(old_table) != 4) {
    uds_delete(old_table);
    old_table = nullptr;
    udsio_fail(s);
  }
  if (udsio_failed(s)) {
    uds_delete(old_table);
    return nullptr;
  }
  ColDoms* table = ColDomsConvertOld(old_table);
  uds_delete(old_table);
  // A stream that has not failed but gave no table still yields an empty one; null is kept for
  // failure.
  if (!table) table = ColDomsNew();
  ColDomsResolveParents(table, nullptr, table);
  return table;
}

// The table reaches the window only after its parents are resolved; on failure the window keeps
// what it had.
ColDoms* ColDomsReadOld(UdsStream* s, HWND window) {
  ColDoms* table = ColDomsReadOldTable(s);
  if (table) ColDomsSet(window, table);
  return table;
}

UdsTable* AttDomainsReadOld(UdsStream* s) {
  UdsTable* t = uds_read(s, install_att_domains);
  if (t && uds_get_ncols(t) != ATTDOM_NCOLS) {
    uds_delete(t);
    udsio_fail(s);
    return nullptr;
  }
  return t;
}

// Works in three passes whose order matters: indexes become pointers in every row first, because a
// link may point to a later row; then links become parents; then user datatypes are applied, which
// can put a new domain between a set and its children.
void AttDomainsConvertOld(UdsTable* att_domains, ColDoms* table, UdsTable* udds) {
  int n = att_domains ? uds_get_nslots(att_domains) : 0;
  int nsets = table ? uds_get_nslots(table) : 0;
  // The stored set indexes become sets.
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(att_domains, i)) {
      intptr_t index = row[ATTDOM_SET];
      UdsRow set_row =
          index >= 0 && index < nsets ? uds_row_by_index(table, static_cast<int>(index)) : nullptr;
      row[ATTDOM_SET] = reinterpret_cast<UdsValue>(set_row);
    }
  // Gives the row another row links to, or null for a link that is negative, out of range or to
  // itself.
  auto linked = [&](UdsRow row, int self) -> UdsRow {
    intptr_t link = row[ATTDOM_LINK];
    if (link < 0 || link >= n || link == self) return nullptr;
    return uds_row_by_index(att_domains, static_cast<int>(link));
  };
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(att_domains, i);
    UdsRow other = row ? linked(row, i) : nullptr;
    if (!other) continue;
    auto* own = reinterpret_cast<ColDom*>(row[ATTDOM_SET]);
    auto* theirs = reinterpret_cast<ColDom*>(other[ATTDOM_SET]);
    if (own && theirs && own != theirs) set_parent_checked(own, theirs, table);
  }
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(att_domains, i);
    if (!row || !row[ATTDOM_NAME] || !row[ATTDOM_SET]) continue;
    UdsRow udd = udd_row(udds, row[ATTDOM_UDD]);
    if (!udd) continue;
    auto* set = reinterpret_cast<ColDom*>(row[ATTDOM_SET]);
    const char* name = uds_GetText(ATTDOM_NAME, row);
    // When the set already bears the attribute's name, it becomes the datatype's domain itself.
    // Otherwise a new domain is created beneath it.
    if (kvostr_cmp(own_name(set), name, 0) == 0) {
      ColDomFromOldUdd(set, udd);
      continue;
    }
    const char* udd_name = uds_GetText(OLDUDD_NAME, udd);
    ColDom* domain = new_set(table, udd_name ? udd_name : name, COLDOM_USER, nullptr);
    if (!domain) continue;
    set_parent_checked(domain, set, table);
    ColDomFromOldUdd(domain, udd);
    row[ATTDOM_SET] = reinterpret_cast<UdsValue>(domain);
    // Rows linking to this one were placed under its former set by the second pass and now move
    // under the new domain. Example: row 4 links to row 2, whose set S gains domain D; row 4's set
    // goes from S to D. A referring row without a set gets an unnamed local one.
    for (int k = 0; k < n; ++k) {
      UdsRow referring = uds_row_by_index(att_domains, k);
      if (!referring || k == i || linked(referring, k) != row) continue;
      auto* theirs = reinterpret_cast<ColDom*>(referring[ATTDOM_SET]);
      if (!theirs) {
        theirs = ColDomNew(table, COLDOM_LOCAL, nullptr);
        referring[ATTDOM_SET] = reinterpret_cast<UdsValue>(theirs);
      }
      set_parent_checked(theirs, domain, table);
    }
  }
}

// Covers the datatypes no attribute row refers to, which the attribute conversion never reaches.
// They go directly under the default domain.
void ColDomsAddUnusedOldUdds(UdsTable* att_domains, ColDoms* table, UdsTable* udds) {
  int nudds = udds ? uds_get_nslots(udds) : 0;
  int n = att_domains ? uds_get_nslots(att_domains) : 0;
  for (int u = 0; u < nudds; ++u) {
    UdsRow udd = uds_row_by_index(udds, u);
    if (!udd) continue;
    bool used = false;
    for (int i = 0; i < n && !used; ++i)
      if (UdsRow row = uds_row_by_index(att_domains, i)) used = row[ATTDOM_UDD] == u;
    if (used) continue;
    ColDom* set = new_set(table, uds_GetText(OLDUDD_NAME, udd), COLDOM_USER, default_domain(table));
    ColDomFromOldUdd(set, udd);
  }
}

void ColDomsFromOldUdds(HWND window, UdsTable* udds) {
  ColDoms* table = ColDomsNew();
  if (!table) return;
  ColDomsSet(window, table);
  ColDomsAddOldUdds(table, udds);
}

void ColDomsAddOldUdds(ColDoms* table, UdsTable* udds) {
  if (!table) return;
  int n = udds ? uds_get_nslots(udds) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow udd = uds_row_by_index(udds, i);
    if (!udd) continue;
    ColDom* set = ColDomNew(table, COLDOM_USER, nullptr);
    if (!set) continue;
    // The name moves from the datatype row to the set.
    if (hstring name = reinterpret_cast<hstring>(udd[OLDUDD_NAME])) {
      // The string itself is handed to the set, so the cell is cleared to leave it with one owner.
      ColDomPutValue(set, CDT_DOMAIN_NAME, reinterpret_cast<intptr_t>(name));
      udd[OLDUDD_NAME] = 0;
    }
    ColDomFromOldUdd(set, udd);
    // Only tables wide enough have this column; there the row keeps a pointer to its new set.
    if (uds_get_ncols(udds) > OLDUDD_SET) udd[OLDUDD_SET] = reinterpret_cast<UdsValue>(set);
  }
}

namespace {

// Calls fn for every set of the diagram's table and of every real table record's table.
template <class Fn>
void each_model_set(HWND window, bool skip_views, Fn fn) {
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
    fn(set, true);
    return true;
  });
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || (skip_views && e->kind == ENT_VIEW)) continue;
    ColDomsForEach(TableGetColDomsIfAny(e), [&](ColDom* set) {
      fn(set, false);
      return true;
    });
  }
}

}  // namespace

// Meant to run once over a model: on Ingres, a set changed from 2 to 1 here would be taken for a
// plain 1 by another run and given the other built-in default.
void ColDomsConvertOldNullOptions(HWND window) {
  DbmsId dbms = KelvoGetDBMS(window);
  // The DBMSs whose "with default" keyword an old null option 2 (NOT NULL WITH DEFAULT)
  // stood for; the keyword becomes the column's server default.
  bool with_default = dbms == DBMS_DB2 || dbms == DBMS_DB2CS || dbms == DBMS_AS400 ||
                      dbms == DBMS_TERADATA || dbms == DBMS_INGRES || dbms == DBMS_SQLBASE;
  intptr_t builtin_with = 0, builtin_not = 0;
  // The flags record that a lookup was made, so it happens at most once per built-in, on first
  // need, even when it returned 0.
  bool asked_with = false, asked_not = false;
  each_model_set(window, false, [&](ColDom* set, bool) {
    intptr_t code = 0;
    if (!ColDomFindLocalValue(set, CDT_NULL_OPTION, &code)) return;
    if (code == 1 && dbms == DBMS_INGRES) {
      if (!asked_not) builtin_not = DefaultsFindOrAddBuiltin(window, dbms, BUILTIN_NOT_DEFAULT);
      asked_not = true;
      if (builtin_not) ColDomSetDefaultValue(set, builtin_not, 1, 0, 1);
    } else if (code == 2) {
      if (with_default) {
        if (!asked_with)
          builtin_with = DefaultsFindOrAddBuiltin(window, dbms, BUILTIN_WITH_DEFAULT);
        asked_with = true;
        // Without a default to hold the keyword the option stays 2, whose text for these
        // DBMSs still says it, so that nothing of the column is lost.
        if (!builtin_with) return;
        ColDomSetDefaultValue(set, builtin_with, 1, 0, 1);
      }
      // For a DBMS outside the list, code 2 simply becomes 1 with no default attached.
      ColDomSetIntValue(set, CDT_NULL_OPTION, 1, 1);
    }
  });
}

// Needs resolved parents, since it only moves sets whose direct parent is the default domain; a
// parent chosen otherwise is left alone. The sets of views are skipped, as are diagram sets that
// are not user domains.
void ColDomsAssignBuiltinParents(HWND window) {
  ColDoms* diagram = ColDomsGetIfAny(window);
  const DatatypeTableEntry* types = dbms_window_datatype_table(window);
  if (!diagram || !types) return;
  ColDom* fallback = default_domain(diagram);
  each_model_set(window, true, [&](ColDom* set, bool in_diagram) {
    if (!fallback || set->parent != fallback || (in_diagram && set->kind != COLDOM_USER)) return;
    intptr_t datatype = 0;
    // Only a datatype of the set's own counts; one without a matching domain kind leaves the set
    // under the default.
    if (!ColDomFindLocalValue(set, CDT_DATATYPE, &datatype) || !datatype) return;
    int kind =
        DataTypeDomainKind(DataTypeTableFind(reinterpret_cast<const char*>(datatype), types, true));
    if (!kind) return;
    ColDom* builtin = ColDomsGetBuiltin(diagram, kind);
    // The built-in domain may be the very set being visited, or may descend from it; either way
    // the set keeps its parent.
    if (builtin && builtin != set && !ColDomParentClosesCycle(set, builtin, diagram)) {
      ColDomLinkParent(set, builtin);
    }
  });
  ColDomsSortLater(diagram);
}
