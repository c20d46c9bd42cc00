// Index lists and reference lists: the index filter by kind and level, the exported list
// builders, the {object, owner} reference lists with their sorting by name, and the
// member-position text of key markers (AK1.2).
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"

namespace {

// Builds lists over a diagram's index tables: a handle list of one table's indexes picked by kind
// and level, and {object, owner} reference lists of indexes across the window's real entities.
// walk_indexes visits each entity, applies a test to its index rows, adds the accepted ones
// through RefListAdd and sorts the list before returning it. sort_refs sets two file-wide switches
// that the column comparers read, so they must be set before uds_sort runs. The same sort serves
// attribute lists, where the object is an attribute instead of an index row.
constexpr int32_t kRefListGrowBy = 2030;

// Each flag shuts the index out of one level, so an index with neither flag passes at both.
bool level_accepts(UdsRow index, bool logical) {
  intptr_t flags = index[IX_FLAGS];
  return !(logical ? flags & IXF_PHYSICAL_ONLY : flags & IXF_LOGICAL_ONLY);
}

// The sort of the reference lists: names made for a comparison are freed after it.
bool g_logical = false;
// Tells object_name whether column 0 holds index rows or attributes; the wrong setting would cast
// the value to the wrong type.
bool g_indexes = false;

hstring owner_name(UdsValue v) {
  auto* e = reinterpret_cast<EntityRecord*>(v);
  if (g_logical) return kvostr_dup(EntGetName(e));
  return TableGetName(e);
}

hstring object_name(UdsValue v, UdsRow row) {
  if (g_indexes) {
    UdsRow index = reinterpret_cast<UdsRow>(v);
    if (g_logical) return IndexGetLogicalName(index, 1);
    return IndexGetName(index, 1, nullptr, KelvoGetDBMS(kvo_current_window()), 0);
  }
  auto* att = reinterpret_cast<AttributeRecord*>(v);
  if (g_logical) {
    int must_free = 0;
    hstring name = AttGetName(att, &must_free);
    // compare_names frees what it is given, so a name that AttGetName still owns is copied first.
    return must_free ? name : kvostr_dup(name);
  }
  // The physical name is asked for with the owner, which is column 1 of the same row.
  return kvoAttGetFieldName(att, KelvoGetDBMS(kvo_current_window()),
                            reinterpret_cast<EntityRecord*>(row ? row[1] : 0));
}

int compare_names(hstring a, hstring b) {
  int r = kvostr_cmp(a, b, 1);
  mem_free(a);
  mem_free(b);
  return r;
}

int compare_owner(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  return compare_names(owner_name(a), owner_name(b));
}
int compare_object(UdsValue a, UdsValue b, UdsRow* sa, UdsRow* sb) {
  return compare_names(object_name(a, sa ? *sa : nullptr), object_name(b, sb ? *sb : nullptr));
}

void sort_refs(UdsTable* list, bool logical, bool by_owner, bool indexes) {
  if (!list) return;
  g_logical = logical;
  g_indexes = indexes;
  uds_set_col_compare(list, 0, compare_object);
  uds_set_col_compare(list, 1, compare_owner);
  // By owner, equal owner names fall back to the object's name; otherwise owners are not compared
  // at all.
  static const int kByOwner[] = {1, 0, UDS_COLS_END};
  static const int kByObject[] = {0, UDS_COLS_END};
  uds_sort(list, by_owner ? kByOwner : kByObject);
}

typedef bool (*IndexTest)(UdsRow index, EntityRecord* table, bool logical);

UdsTable* walk_indexes(HWND window, bool logical, IndexTest test) {
  if (!window) return nullptr;
  UdsTable* list = RefListCreate();
  for (EntityRecord* e = DiagramFirstEntity(window); list && e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    TableHasIndexes(e);
    UdsTable* indexes = EntIndexTable(e);
    int n = indexes ? uds_get_nslots(indexes) : 0;
    for (int i = 0; i < n; ++i)
      if (UdsRow r = uds_row_by_index(indexes, i); r && test(r, e, logical)) RefListAdd(list, e, r);
  }
  RefListSortIndexes(list, logical, true);
  return list;
}

}  // namespace

bool IndexListAccepts(UdsRow index, bool logical, bool pk, bool ak, bool ie, bool fk) {
  if (!index || !level_accepts(index, logical)) return false;
  switch (KelvoIndexTypeFromStr(IndexCode(index))) {
    case 0:
      return pk;
    case 1:
      return ak;
    case 3:
      return fk;
    // Kind 2 lands here: IE codes, and also missing codes or ones KelvoIndexTypeFromStr does not
    // know, so they all follow ie.
    default:
      return ie;
  }
}

// Null means no table, no index table or no memory; when the filter rejects every index the list
// is empty instead. The handles are the index rows themselves, so they hold only as long as those
// rows exist.
HandleList* TableCreateIndexList(EntityRecord* table, int logical, int pk, int ak, int ie, int fk) {
  if (!table) return nullptr;
  TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  if (!indexes) return nullptr;
  auto* list = static_cast<HandleList*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(HandleList)));
  if (!list) return nullptr;
  HandleListInit(list);
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && IndexListAccepts(r, logical, pk, ak, ie, fk))
      HandleListAddHandle(list, reinterpret_cast<intptr_t>(r));
  return list;
}

UdsTable* GetIndicesWithNoCols(HWND window, int logical, int) {
  return walk_indexes(window, logical, [](UdsRow r, EntityRecord* e, bool logical) {
    return level_accepts(r, logical) && !IndexHasPhysicalMember(r, EntIndexMemberTable(e), true, e);
  });
}

// Here logical only picks the names the list is sorted by; the test ignores it.
UdsTable* GetRedundantIndices(HWND window, int logical, int) {
  return walk_indexes(window, logical,
                      [](UdsRow r, EntityRecord* e, bool) { return IndexIsRedundant(r, e) != 0; });
}

UdsTable* RefListCreate(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_set_grow_by(t, kRefListGrowBy);
  return t;
}

// The arguments come owner first, but the cells are stored object first, as the comparers set in
// sort_refs expect.
UdsRow RefListAdd(UdsTable* list, void* owner, void* object) {
  if (!list) return nullptr;
  UdsRow row = uds_append_new_row(list);
  if (row) {
    row[0] = reinterpret_cast<UdsValue>(object);
    row[1] = reinterpret_cast<UdsValue>(owner);
  }
  return row;
}

void RefListSortAtts(UdsTable* list, bool logical, bool by_owner) {
  sort_refs(list, logical, by_owner, false);
}
void RefListSortIndexes(UdsTable* list, bool logical, bool by_owner) {
  sort_refs(list, logical, by_owner, true);
}

// Only the first member row under the code whose column is att, or is unified with it, counts: a
// stored position of 2 adds ".2". Without a match the text comes back unchanged.
hstring IndexMemberAppendPosition(EntityRecord* table, const char* code, hstring text,
                                  const AttributeRecord* att) {
  UdsTable* members = EntIndexMemberTable(table);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) != 0) continue;
    auto* column = reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]);
    if (column != att && !AttsAreUnified(column, att)) continue;
    return kvostr_append_long(text, ".", static_cast<long>(m[IM_POSITION]));
  }
  return text;
}
