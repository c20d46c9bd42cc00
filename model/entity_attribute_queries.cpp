// Attribute questions of reports, editors and DDL generation.
#include "model/entity_attribute_queries.h"

#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_sort.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model/neighbour_hooks.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// Index-member rows: column 0 the kind code of their index (column 0 of the index row),
// column 1 the member's column name; index rows keep their flag bits in column 19.
constexpr int kMemberIndexCol = 0;
constexpr int kMemberColumnName = 1;
constexpr int kIndexFlags = 19;

HandleList* new_list() {
  auto* list = static_cast<HandleList*>(mem_alloc(0, sizeof(HandleList)));
  if (list) HandleListInit(list);
  return list;
}

// Calls visit once for each distinct attribute (same-named copies counted once).
template <typename Visit>
void for_each_distinct(EntityRecord* entity, Visit visit) {
  // The walk uses the shared mark words, so visit must not call anything that clears or sets them,
  // such as TableFindColumn.
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    // Leaves by break rather than return, so that the marks are cleared below after an early stop
    // too.
    if (!visit(a)) break;
  }
  EntClearAttMarks(entity);
}

bool migrated(const AttributeRecord* a) { return !owned_att(a); }

// The order of a report sort; one sort runs at a time.
int g_sort_mode = 0;
int g_sort_dbms = 0;
void reset_sort() { g_sort_mode = g_sort_dbms = 0; }
const KvoResetRegistrar kReset(&reset_sort);

// The comparison gets only cell values and rows, so the order and the DBMS reach it through
// g_sort_mode and g_sort_dbms. Each cell holds an attribute pointer.
int compare_report_atts(UdsValue x, UdsValue y, UdsRow*, UdsRow*) {
  auto* a = reinterpret_cast<AttributeRecord*>(x);
  auto* b = reinterpret_cast<AttributeRecord*>(y);
  switch (g_sort_mode) {
    case 0:
      return a->logical_pos - b->logical_pos;
    case 1:
      return a->physical_pos - b->physical_pos;
    // Column names are built for each comparison and freed here. Each name is asked for with the
    // attribute's own owner, not with the entity being listed.
    case 3: {
      hstring ca = kvoAttGetFieldName(a, g_sort_dbms, a->owner);
      hstring cb = kvoAttGetFieldName(b, g_sort_dbms, b->owner);
      int result = kvostr_cmp(ca, cb, 1);
      mem_free(ca);
      mem_free(cb);
      return result;
    }
    default:
      return kvostr_cmp(AttNameRef(a), AttNameRef(b), 0);
  }
}

}  // namespace

// Owned attributes are passed over, and same-named copies are each reported. Hits are added to
// out_list, which is not emptied first.
bool EntFindAttsByName(EntityRecord* entity, const char* name, HandleList* out_list,
                       const AttributeRecord* except) {
  bool found = false;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a == except || !migrated(a) || !text_equal(AttNameRef(a), name)) continue;
    found = true;
    if (!out_list) break;
    HandleListAddHandle(out_list, reinterpret_cast<intptr_t>(a));
  }
  return found;
}

AttributeRecord* EntFindAttByDomainId(EntityRecord* entity, int32_t id) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    ColDom* local = AttGetOrCreateLocalColDom(a, entity);
    if (local && local->domain_id == id) return a;
  }
  return nullptr;
}

int TableIndexColumnsExist(EntityRecord* table, UdsRow index_row, UdsTable* members,
                           bool* out_all_pk) {
  // Set before the first return, so that a missing argument or an unknown column leaves false
  // rather than an old value.
  if (out_all_pk) *out_all_pk = false;
  if (!table || !index_row || !members) return 0;
  auto* code = reinterpret_cast<const char*>(uds_row_val(0, index_row));
  int dbms = ModelCurrentDbms();
  bool any = false, all_pk = true;
  for (int i = 0; i < uds_get_nslots(members); ++i) {
    UdsRow member = uds_row_by_index(members, i);
    // Members of all the table's indexes share one table; the code text in column 0 tells which
    // belong to this index.
    if (!member ||
        !text_equal(reinterpret_cast<const char*>(uds_row_val(kMemberIndexCol, member)), code))
      continue;
    auto* column = reinterpret_cast<const char*>(uds_row_val(kMemberColumnName, member));
    AttributeRecord* att = TableFindColumn(table, column, dbms);
    // One unknown column decides the answer, even if earlier members were found.
    if (!att) return 0;
    any = true;
    if (!AttGetIsPK(att, table)) all_pk = false;
  }
  // all_pk is still true when no member was seen, so any must be tested with it. With a key member
  // A and a non-key member B the result is 1 and *out_all_pk is false.
  if (out_all_pk) *out_all_pk = any && all_pk;
  return any ? 1 : 0;
}

// Only the change to non-key is ever refused. Owned attributes, and copies for which no
// relationship is found, may take it.
bool AttMayTakeKeyKind(const AttributeRecord* att, int16_t key_kind) {
  if (!att || key_kind != KEY_NON_KEY || owned_att(att)) return true;
  RelationshipRecord* rel = AttGetMigratingRel(const_cast<AttributeRecord*>(att));
  return !rel || (rel->kind != REL_IDENTIFYING && rel->kind != REL_SUBTYPE);
}

// An owned attribute can be bound as well: if it is unified with a copy that came through an
// identifying relationship, it must stay in the key.
bool AttGetMustBePK(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att) return false;
  if (migrated(att) && !AttMayTakeKeyKind(att, KEY_NON_KEY)) return true;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (a != att && migrated(a) && AttsAreUnified(a, att) && !AttMayTakeKeyKind(a, KEY_NON_KEY))
      return true;
  return false;
}

UdsTable* EntityGetReportAtts(EntityRecord* entity, bool logical, bool owned, bool migrated_too,
                              bool role_named, int sort) {
  UdsTable* list = uds_new_handle_list();
  if (!list || !entity) return list;
  for_each_distinct(entity, [&](AttributeRecord* a) {
    bool take;
    if (logical) {
      bool copy = migrated(a);
      // The three flags choose separate groups: own attributes, plain copies and role-named
      // copies. For the physical list role_named has no effect, and all copies follow
      // migrated_too.
      take = AttributeIsLogical(a, entity) &&
             ((owned && !copy) || (migrated_too && copy && !AttIsRoleNamed(a)) ||
              (role_named && copy && AttIsRoleNamed(a)));
    } else {
      take =
          ColumnIsPhysical(a, entity) && ((owned && !migrated(a)) || (migrated_too && migrated(a)));
    }
    if (take) udsrow_set_handle_col(uds_append_new_row(list), 0, reinterpret_cast<UdsValue>(a));
    return true;
  });
  // Sorting by name means the column name in a physical list, so 2 becomes 3 there; a logical list
  // keeps 2 and falls to the comparison's default case. Both globals must be set before uds_sort
  // runs.
  g_sort_mode = sort == 2 && !logical ? 3 : sort;
  g_sort_dbms = ModelCurrentDbms();
  uds_set_col_compare(list, 0, compare_report_atts);
  const int cols[] = {0, UDS_COLS_END};
  uds_sort(list, cols);
  return list;
}

HandleList* EntityGetSubjectAreas(EntityRecord* entity) {
  HandleList* list = new_list();
  if (!list) return list;
  HWND window = kvo_current_window();
  // Goes through the areas of the current window, and asks only the first stored display of each:
  // an entity that appears just in a later display does not bring its area into the list.
  for (void* area = vmFirstSubjectArea(window); area; area = vmNextSubjectArea(window, area))
    if (vmDisplayHasEntity(window, vmFirstStoredDisplay(window, area), entity))
      HandleListAddHandle(list, reinterpret_cast<intptr_t>(area));
  return list;
}

HandleList* AttGetKeyGroups(AttributeRecord* att, EntityRecord* entity, bool selector) {
  HandleList* list = new_list();
  auto* indexes = entity ? static_cast<UdsTable*>(entity->index_table) : nullptr;
  auto* members = entity ? static_cast<UdsTable*>(entity->index_member_table) : nullptr;
  // Returns before the column name is built, so there is nothing to free yet.
  if (!list || !att || !indexes || !members) return list;
  int dbms = ModelCurrentDbms();
  hstring column = kvoAttGetFieldName(att, dbms, entity);
  for (int i = 0; i < uds_get_nslots(indexes); ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    // Flags of 1 drop a row when selector is true and keep it when false; 2 does the reverse, 0
    // passes both ways and 3 neither.
    if (!row || (uds_row_val(kIndexFlags, row) & (selector ? 1 : 2))) continue;
    const char* code = reinterpret_cast<const char*>(uds_row_val(0, row));
    for (int m = 0; m < uds_get_nslots(members); ++m) {
      UdsRow member = uds_row_by_index(members, m);
      if (member &&
          text_equal(reinterpret_cast<const char*>(uds_row_val(kMemberIndexCol, member)), code) &&
          text_equal_nocase(reinterpret_cast<const char*>(uds_row_val(kMemberColumnName, member)),
                            column)) {
        // The list holds the row pointers of the index table, not copies. The break adds an index
        // once, even if two of its members name the column.
        HandleListAddHandle(list, reinterpret_cast<intptr_t>(row));
        break;
      }
    }
  }
  mem_free(column);
  return list;
}

// Asking is enough to create: the first call for an attribute gives it a holder. Null means no
// attribute, a slot outside 0 to 2, or an object that could not be made.
void* AttGetClientExt(AttributeRecord* att, int slot) {
  if (!att || slot < 0 || slot > 2) return nullptr;
  if (!att->client_ext) att->client_ext = ColPropHolderNew();
  return att->client_ext ? ColPropHolderGetOrCreate(att->client_ext, slot) : nullptr;
}

void AttSetDlgItemName(HWND dialog, const AttributeRecord* att, int control) {
  const char* name = att ? AttNameRef(att) : nullptr;
  SetDlgItemText(dialog, control, name ? name : "");
}
