// The holders of user-defined property lists: for each object class, where its list is
// kept and the pair of accessors that get and set it; the value lookup along the domain
// chain; and the removal of one key's values from every object of a class.
#include "kelvo/udp_holders.h"

#include "diagram/view_manager_state.h"
#include "domains/coldom.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "indexes/udp_keys.h"
#include "indexes/udp_list.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

namespace {

// A list kept in a field of a record: created on request.
UdpList* field_get(void** field, int create) {
  // With `create` zero the field is left as it is and a null means the object has no list yet.
  // With `create` set, the new list is stored in the record before it is returned, so later calls
  // get the same one. A failed creation leaves the field null, and the next call tries again.
  if (!*field && create) *field = CreateUdpList();
  return static_cast<UdpList*>(*field);
}

// A list kept in a column of a row.
UdpList* row_get(UdsRow row, int col, int create) {
  // A null row is refused before its columns are touched, because callers hand in rows straight
  // from lookups.
  if (!row) return nullptr;
  if (!row[col] && create) row[col] = reinterpret_cast<UdsValue>(CreateUdpList());
  return reinterpret_cast<UdpList*>(row[col]);
}
// Only the pointer is stored. The list that was in the column is not freed here, so a caller that
// replaces one has to fetch and dispose of the old list itself; a null list empties the column.
void row_set(UdsRow row, int col, UdpList* list) {
  if (row) row[col] = reinterpret_cast<UdsValue>(list);
}

// Columns of the rows whose tables keep a list.
enum : int {
  // These are positions in rows of different tables, which is why values repeat. Each must agree
  // with the column layout of its own table, since the cell is cast to a list pointer without any
  // check.
  kDisplayFormatUdps = 3,
  kEditStyleUdps = 3,
  kPrePostUdps = 5,
  kStoredProcUdps = 5,
  kTriggerTemplateUdps = 4,
  kPhysObjUdps = 7,
  kTrgUdps = 10,  // a table's trigger rows
};

// The window slots of the schema-level and table-level template lists of each family.
constexpr int kPrePostTemplateSlots[2] = {50, 49};
constexpr int kStoredProcTemplateSlots[2] = {24, 26};

constexpr int32_t kDomainUdpFirst = 37;  // levels 0 to 3: properties 37 to 40

// Guards the arithmetic on `kDomainUdpFirst`: level 2 reads property 39, while a level of 4 would
// reach property 41, which is not a list of this family.
bool level_ok(int level) { return level >= 0 && level <= 3; }

// Looks at the set's own values and not at its parents. Callers depend on that: creation must not
// take a parent's list for the set's own, and removal must not edit an inherited one.
UdpList* own_domain_list(ColDom* set, int level) {
  intptr_t value = 0;
  if (!set || !level_ok(level) || !ColDomFindLocalValue(set, kDomainUdpFirst + level, &value))
    return nullptr;
  return reinterpret_cast<UdpList*>(value);
}

// Slots can be empty, so each row is tested before its list column is read. The walk covers slots,
// not a count of filled rows.
void remove_from_rows(UdsTable* t, int col, uint32_t key) {
  for (int i = 0, n = uds_get_nslots(t); t && i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i))
      UdpListRemoveKey(reinterpret_cast<UdpList*>(row[col]), key);
}

// A row of a property-set table is itself the `ColDom`, hence the cast of the row pointer rather
// than of one of its cells.
void remove_from_sets(ColDoms* sets, int level, uint32_t key) {
  for (int i = 0, n = uds_get_nslots(sets); sets && i < n; ++i)
    if (UdsRow row = uds_row_by_index(sets, i))
      UdpListRemoveKey(own_domain_list(reinterpret_cast<ColDom*>(row), level), key);
}

// The property-set level of a class: 13 logical domain, 8 physical domain, 3 attribute,
// 4 column; -1 for any other class.
int class_level(uint32_t udp_class) {
  // This is the inverse of `kLevelClass` in `kvoDomainGetUdpValueByName`; the two mappings have to
  // change together. Class 8 gives level 1, so its lists sit under property 38.
  switch (udp_class) {
    case 13:
      return 0;
    case 8:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

// The entity list and the table list are separate fields of one `EntityRecord`, so logical and
// physical properties of the same object do not mix. The window argument is unused here.
UdpList* kvoEntityGetUdpHandle(EntityRecord* entity, HWND, int create) {
  return entity ? field_get(&entity->entity_udps, create) : nullptr;
}
void kvoEntitySetUdpHandle(EntityRecord* entity, HWND, UdpList* list) {
  if (entity) entity->entity_udps = list;
}
UdpList* kvoTableGetUdpHandle(EntityRecord* table, HWND, int create) {
  return table ? field_get(&table->table_udps, create) : nullptr;
}
void kvoTableSetUdpHandle(EntityRecord* table, HWND, UdpList* list) {
  if (table) table->table_udps = list;
}
// Text blocks use the `entity_udps` field of an `EntityRecord`, so a list set through this pair is
// the one the entity pair returns for that record.
UdpList* kvoTextBlockGetUdpHandle(EntityRecord* block, HWND window, int create) {
  return kvoEntityGetUdpHandle(block, window, create);
}
void kvoTextBlockSetUdpHandle(EntityRecord* block, HWND window, UdpList* list) {
  kvoEntitySetUdpHandle(block, window, list);
}

UdpList* kvoDomainGetUdpHandle(ColDom* set, HWND, int create, int level) {
  if (!set || !level_ok(level)) return nullptr;
  // A list of the set's own wins over creation. A parent's list does not count, so asking with
  // `create` gives the set a separate empty list and leaves inherited values to
  // `kvoDomainGetUdpValue`.
  if (UdpList* list = own_domain_list(set, level)) return list;
  if (!create) return nullptr;
  UdpList* list = CreateUdpList();
  if (list) ColDomSetHandleValue(set, kDomainUdpFirst + level, reinterpret_cast<intptr_t>(list), 1);
  return list;
}
// Replaces, adds or drops the set's own list without freeing the previous one. A null list
// detaches the property, after which value lookups at levels 2 and 3 fall through to the parent.
void kvoDomainSetUdpHandle(ColDom* set, UdpList* list, int level) {
  if (!set || !level_ok(level)) return;
  int32_t id = kDomainUdpFirst + level;
  intptr_t value = 0;
  // The set frees a value it replaces; the list replaced here stays the caller's.
  if (UdsRow row = ColDomFindLocalValue(set, id, &value)) {
    // Setting the list already held must stop here; going on would clear the cell and store the
    // same pointer again for nothing.
    if (value == reinterpret_cast<intptr_t>(list)) return;
    // Clearing the cell first leaves the set no old pointer to free when the new value is stored
    // or the property is detached.
    row[1] = 0;
  }
  if (list)
    ColDomSetHandleValue(set, id, reinterpret_cast<intptr_t>(list), 1);
  else
    ColDomValueDetach(set, id);
}
// Attribute and column lists live in the same property set, at level 2 (property 39) and level 3
// (property 40). One `AttributeRecord` therefore carries both, and changing one leaves the other
// alone.
UdpList* kvoAttributeGetUdpHandle(AttributeRecord* att, HWND window, int create) {
  return att ? kvoDomainGetUdpHandle(AttGetColDom(att), window, create, 2) : nullptr;
}
void kvoAttributeSetUdpHandle(AttributeRecord* att, HWND, UdpList* list) {
  if (att) kvoDomainSetUdpHandle(AttGetColDom(att), list, 2);
}
UdpList* kvoColumnGetUdpHandle(AttributeRecord* att, HWND window, int create) {
  return att ? kvoDomainGetUdpHandle(AttGetColDom(att), window, create, 3) : nullptr;
}
void kvoColumnSetUdpHandle(AttributeRecord* att, HWND, UdpList* list) {
  if (att) kvoDomainSetUdpHandle(AttGetColDom(att), list, 3);
}

UdpList* kvoRelGetUdpHandle(RelationshipRecord* rel, HWND, int create) {
  return rel ? field_get(&rel->rel_udps, create) : nullptr;
}
void kvoRelSetUdpHandle(RelationshipRecord* rel, HWND, UdpList* list) {
  if (rel) rel->rel_udps = list;
}
// The physical side of a relationship keeps its own list in `constraint_udps`. `UdpClassRemoveKey`
// reaches it as class 12 and the logical list as class 9.
UdpList* kvoRelPhysGetUdpHandle(RelationshipRecord* rel, HWND, int create) {
  return rel ? field_get(&rel->constraint_udps, create) : nullptr;
}
void kvoRelPhysSetUdpHandle(RelationshipRecord* rel, HWND, UdpList* list) {
  if (rel) rel->constraint_udps = list;
}

// The diagram and library lists hang on the window's file record, so a window without one yields
// null even when creation is asked for.
UdpList* kvoDiagramGetUdpHandle(HWND window, int create) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? field_get(&record->diagram_udps, create) : nullptr;
}
void kvoDiagramSetUdpHandle(HWND window, UdpList* list) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->diagram_udps = list;
}
UdpList* kvoLibraryGetUdpHandle(HWND window, int create) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? field_get(&record->library_udps, create) : nullptr;
}
void kvoLibrarySetUdpHandle(HWND window, UdpList* list) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->library_udps = list;
}

// Generates a getter and setter pair for each kind of row: `Index` gives `kvoIndexGetUdpHandle`
// and `kvoIndexSetUdpHandle`, both bound to `IX_UDPS`. The column is fixed by the name, so passing
// a row of another table would read an unrelated cell as a list.
#define KVO_ROW_HOLDER(Name, col)                                  \
  UdpList* kvo##Name##GetUdpHandle(UdsRow row, HWND, int create) { \
    return row_get(row, col, create);                              \
  }                                                                \
  void kvo##Name##SetUdpHandle(UdsRow row, HWND, UdpList* list) { row_set(row, col, list); }
// An index row holds two lists, `IX_UDPS` for the index and `IX_KEY_UDPS` for the key group, which
// is why classes 6 and 7 walk the same table during removal.
KVO_ROW_HOLDER(Index, IX_UDPS)
KVO_ROW_HOLDER(KeyGroup, IX_KEY_UDPS)
KVO_ROW_HOLDER(PhysObj, kPhysObjUdps)
KVO_ROW_HOLDER(Default, DEF_UDPS)
KVO_ROW_HOLDER(DisplayFormat, kDisplayFormatUdps)
KVO_ROW_HOLDER(EditStyle, kEditStyleUdps)
KVO_ROW_HOLDER(PrePost, kPrePostUdps)
KVO_ROW_HOLDER(StoredProc, kStoredProcUdps)
KVO_ROW_HOLDER(TriggTmpl, kTriggerTemplateUdps)
KVO_ROW_HOLDER(ValidRule, VR_UDPS)
KVO_ROW_HOLDER(ValidValue, VV_UDPS)
KVO_ROW_HOLDER(Synonym, SYN_UDPS)
KVO_ROW_HOLDER(Trigger, kTrgUdps)
#undef KVO_ROW_HOLDER

const char* kvoDomainGetUdpValue(ColDom* set, HWND, uint32_t key, int level) {
  // Key 0 stands for "no such key", so a failed name lookup ends here as null.
  if (!key || !level_ok(level)) return nullptr;
  // Levels 0 and 1 consult just the given set. Levels 2 and 3 climb `parent` at the same level
  // until a value turns up: a column set without a value takes property 40 of its nearest ancestor
  // that has one, not that ancestor's domain list.
  for (ColDom* at = set; at; at = level >= 2 ? at->parent : nullptr)
    if (const char* value = GetUdpListVal(own_domain_list(at, level), key)) return value;
  return nullptr;
}

const char* kvoDomainGetUdpValueByName(ColDom* set, HWND window, const char* name, int level) {
  static const uint32_t kLevelClass[4] = {13, 8, 3, 4};
  if (!level_ok(level)) return nullptr;
  // The class differs by level because keys are registered per class; the same name may have one
  // id for attributes and another for columns. An unknown name gives key 0 and so a null value.
  uint32_t key = UdpClassLookupID(window, kLevelClass[level], name);
  return kvoDomainGetUdpValue(set, window, key, level);
}

// Removes values only; the key's definition stays with `RemoveKeyFromUdpKeyList`. Both are needed,
// because a removed name that is added again gets its old id back, and values left under that id
// would reappear.
void UdpClassRemoveKey(HWND window, uint32_t udp_class, uint32_t key) {
  if (int level = class_level(udp_class); level >= 0) {
    // Property sets are kept in two places, the window's own table and one per entity, and both
    // have to be visited for the four classes that have a level.
    remove_from_sets(ColDomsGetIfAny(window), level, key);
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      remove_from_sets(e->property_sets, level, key);
    return;
  }
  switch (udp_class) {
    case 1:
    case 2:
      for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
        UdpListRemoveKey(static_cast<UdpList*>(udp_class == 1 ? e->entity_udps : e->table_udps),
                         key);
      break;
    case 5:
      // Asking with `create` zero keeps a removal from giving the diagram an empty list; the
      // library case does the same.
      UdpListRemoveKey(kvoDiagramGetUdpHandle(window, 0), key);
      break;
    case 14:
      UdpListRemoveKey(kvoLibraryGetUdpHandle(window, 0), key);
      break;
    case 6:
    case 7:
      for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
        remove_from_rows(EntIndexTable(e), udp_class == 6 ? IX_UDPS : IX_KEY_UDPS, key);
      break;
    case 9:
    case 12:
      for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
        UdpListRemoveKey(static_cast<UdpList*>(udp_class == 9 ? r->rel_udps : r->constraint_udps),
                         key);
      break;
    case 16:
      remove_from_rows(DefaultsGet(window), DEF_UDPS, key);
      break;
    case 22:
      remove_from_rows(ValidRulesGet(window), VR_UDPS, key);
      break;
    case 26:
      for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
        remove_from_rows(static_cast<UdsTable*>(e->triggers), kTrgUdps, key);
      break;
    case 10:
    case 11:
      ViewMgrRemoveUdpKey(window, udp_class, key);
      break;
    case 19:
    case 20:
      // Both lists of the family: the schema-level and the table-level templates.
      for (int slot : udp_class == 19 ? kPrePostTemplateSlots : kStoredProcTemplateSlots)
        remove_from_rows(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, slot)),
                         udp_class == 19 ? kPrePostUdps : kStoredProcUdps, key);
      break;
    case 21:
      remove_from_rows(TrgTmplsGet(window), kTriggerTemplateUdps, key);
      break;
    default:
      // Display formats and edit styles (17, 18) are client-tool lists this library does
      // not keep; the other classes are never visited.
      break;
  }
}
