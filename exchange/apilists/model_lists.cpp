// The relationship, entity and attribute lists: one item per relationship, per real entity
// and per distinct attribute, each with its properties in a fixed order (the published ids
// follow that order), the relationship's migrated attributes in three arrays.
#include "exchange/apilists/model_lists.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "clienttools/client.h"
#include "dbms/datatype_table.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "schemagen/column_access.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"

namespace {

constexpr uint32_t kOdbcDatatypeTable = 4028;
constexpr size_t kMaxTranslated = 99;

// A heap string freed on the way out.
struct Owned {
  hstring text = nullptr;
  explicit Owned(hstring t) : text(t) {}
  ~Owned() { mem_free(text); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// A datatype table as loaded from its resource, kept beside the resource's bytes: a later
// builder call on the same thread that finds the same bytes under the same id uses it
// again instead of loading and copying the table once more.
struct KeptTable {
  uint32_t id = 0;
  std::vector<uint8_t> bytes;
  std::vector<DatatypeTableEntry> entries;
  std::vector<char> names;
};

bool same_resource(const KeptTable& kept, uint32_t id) {
  if (kept.id != id || kept.entries.empty()) return false;
  HTMPLRES resource = tmpl_find_resource(id);
  if (!resource) return false;
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  bool same =
      bytes && size == kept.bytes.size() && std::memcmp(bytes, kept.bytes.data(), size) == 0;
  tmpl_release_resource(resource);
  return same;
}

// The table of a resource id, null when it has none; reloaded true when it had to be loaded.
const DatatypeTableEntry* kept_table(KeptTable& kept, uint32_t id, bool* reloaded) {
  if (same_resource(kept, id)) return kept.entries.data();
  *reloaded = true;
  kept.id = 0;
  kept.entries.clear();
  HTMPLRES resource = nullptr;
  DatatypeTableEntry* table = DataTypeTableLoad(id, &resource);
  if (!table) return nullptr;
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  try {
    kept.bytes.assign(bytes, bytes + size);
    int count = DataTypeTableCount(table);
    size_t name_bytes = 0;
    for (int i = 0; i < count; ++i) name_bytes += std::strlen(table[i].name) + 1;
    kept.names.resize(name_bytes);
    kept.entries.assign(table, table + count + 1);
    char* names = kept.names.data();
    for (int i = 0; i < count; ++i) {
      size_t n = std::strlen(table[i].name) + 1;
      std::memcpy(names, table[i].name, n);
      kept.entries[i].name = names;
      names += n;
    }
    kept.id = id;
  } catch (const std::bad_alloc&) {
    kept.entries.clear();
  }
  tmpl_release_resource(resource);  // the lock above
  tmpl_release_resource(resource);  // the load's
  DataTypeTableFree(table);
  return kept.id ? kept.entries.data() : nullptr;
}

// A datatype text as the ODBC table gives it: the name before "(", then precision and
// scale (-1 when absent); translated false when the datatype does not translate.
struct OdbcDatatype {
  std::string datatype;
  bool translated = false;
  std::string name;
  long precision = -1, scale = -1;
};

// The tables of the builder calls of one thread, with the translations made from them: a
// model's columns share a few datatypes. The translations are dropped whenever either
// table or the DBMS changes, and when they grow past a bound.
struct KeptTables {
  KeptTable dbms_table, odbc_table;
  DbmsId dbms = 0;
  std::vector<OdbcDatatype> seen;
};
constexpr size_t kMaxSeen = 256;

// The DBMS's datatype table and the ODBC one for one builder call.
struct DatatypeTables {
  const DatatypeTableEntry* dbms_table = nullptr;
  const DatatypeTableEntry* odbc_table = nullptr;
  DbmsId dbms;
  std::vector<OdbcDatatype>* seen;
  explicit DatatypeTables(HWND window) : dbms(KelvoGetDBMS(window)) {
    thread_local KeptTables kept;
    bool reloaded = false;
    dbms_table = kept_table(kept.dbms_table, DataTypeTableIdFor(dbms, KelvoGetDBMSVersion(window)),
                            &reloaded);
    odbc_table = kept_table(kept.odbc_table, kOdbcDatatypeTable, &reloaded);
    if (reloaded || kept.dbms != dbms || kept.seen.size() >= kMaxSeen) kept.seen.clear();
    kept.dbms = dbms;
    seen = &kept.seen;
  }
  DatatypeTables(const DatatypeTables&) = delete;
  DatatypeTables& operator=(const DatatypeTables&) = delete;
};

const char kRelation[] = "RELATION";
const char kEntProp[] = "ENT_PROP";
const char kAttribInfo[] = "ATTRIB_INFO";

// Marks the attribute and the following ones of the same name.
void mark(AttributeRecord* a) { AttSetMark(a, 1, -1, 0); }

// The migrated attributes a relationship put into its child, in list order: for a
// recursive relationship only the role-named ones before the first that is not.
std::vector<AttributeRecord*> migrated_of(RelationshipRecord* rel) {
  std::vector<AttributeRecord*> found;
  EntityRecord* child = rel->child;
  if (!child) return found;
  bool recursive = RelGetParent(rel) == child;
  EntClearAttMarks(child);
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next) {
    if (a->mark || AttGetMigratingRelId(a->path) != rel->id) continue;
    if (recursive) {
      const char* role = AttNameRef(a);
      const char* base = AttGetBaseName(a);
      if (!AttIsRoleNamed(a) || std::strcmp(role ? role : "", base ? base : "") == 0) break;
    }
    found.push_back(a);
    mark(a);
  }
  EntClearAttMarks(child);
  return found;
}

int fill_migrated(ApiRelationItem* item, RelationshipRecord* rel) {
  std::vector<AttributeRecord*> atts = migrated_of(rel);
  item->count = 0;
  if (atts.empty()) return 0;
  size_t n = atts.size();
  item->names = new (std::nothrow) ApiString[n];
  item->base_names = new (std::nothrow) ApiString[n];
  item->name_ids = new (std::nothrow) int32_t[n];
  if (!item->names || !item->base_names || !item->name_ids) return 1;
  for (size_t i = 0; i < n; ++i) {
    AttributeRecord* a = atts[i];
    item->name_ids[i] = a->name_item ? a->name_item->name_id : 0;
    if (!item->names[i].Assign(AttNameRef(a)) || !item->base_names[i].Assign(AttGetBaseName(a)))
      return 1;
  }
  item->count = static_cast<int32_t>(n);
  return 0;
}

void add_relation_props(ApiPropertyList& p, RelationshipRecord* rel) {
  EntityRecord* parent = RelGetParent(rel);
  p.AddText(kRelation, "NAME", GetTextParamsStringHandle(rel->phrase));
  p.AddNumber(kRelation, "ID", rel->id);
  p.AddNumber(kRelation, "PARENT_ENTITY", parent ? parent->id : 0);
  p.AddNumber(kRelation, "CHILD_ENTITY", rel->child ? rel->child->id : 0);
  if (rel->phys_name) p.AddText(kRelation, "RelationPhysName", rel->phys_name);
  p.AddNumber(kRelation, "RelationCardinality", rel->cardinality);
  p.AddNumber(kRelation, "RelationType", rel->kind);
  p.AddNumber(kRelation, "ParentInsert", rel->ri[5]);
  p.AddNumber(kRelation, "ParentUpdate", rel->ri[0]);
  p.AddNumber(kRelation, "ParentDelete", rel->ri[1]);
  p.AddNumber(kRelation, "ChildInsert", rel->ri[2]);
  p.AddNumber(kRelation, "ChildUpdate", rel->ri[3]);
  p.AddNumber(kRelation, "ChildDelete", rel->ri[4]);
}

// The PowerBuilder table property of a catalogue field: the value text and whether the
// caller frees it, false when the table has none.
// stand-in: clienttools
bool pb_table_prop_get(EntityRecord*, int, const char**, bool*) { return false; }

void add_pb_table_props(ApiPropertyList&, EntityRecord* entity) {
  for (int field = 1; field <= 25; ++field) {
    const char* value = nullptr;
    bool owned = false;
    if (field - 4 < 0 || !pb_table_prop_get(entity, field - 4, &value, &owned)) continue;
  }
}

void add_entity_props(ApiPropertyList& p, EntityRecord* e, HWND window) {
  p.AddText(kEntProp, "LOGICAL_NAME", EntGetName(e));
  Owned physical(TableGetNameForDBMS(e, KelvoGetDBMS(window)));
  p.AddText(kEntProp, "PHYSICAL_NAME", physical.text);
  p.AddNumber(kEntProp, "ID", e->id);
  const char* def = EntGetDef(e);
  if (def && !kvostr_is_blank(def)) p.AddText(kEntProp, "DEFINITION", def);
  if (e->owner && *e->owner) p.AddText(kEntProp, "DB_OWNER", e->owner);
  p.AddNumber(kEntProp, "Ent_Type", e->kind);
  if (e->kind == ENT_VIEW) {
    p.AddNumber(kEntProp, "View_Type", (e->flags & 128) ? 1 : 0);
    const char* sql = e->view_texts[kViewStatement];
    if (sql && *sql) p.AddText(kEntProp, "View_SQL", sql);
  }
}

// Splits a translated datatype: the name before "(", then precision and scale (-1 when
// absent).
void split_datatype(const char* text, std::string* name, long* precision, long* scale) {
  std::string t(text);
  if (t.size() > kMaxTranslated) t.resize(kMaxTranslated);
  size_t open = t.find('(');
  *name = t.substr(0, open);
  *precision = *scale = -1;
  if (open == std::string::npos) return;
  size_t comma = t.find(',', open);
  size_t close = t.find(')', open);
  *precision = std::strtol(t.c_str() + open + 1, nullptr, 10);
  if (comma != std::string::npos && (close == std::string::npos || comma < close))
    *scale = std::strtol(t.c_str() + comma + 1, nullptr, 10);
}

// The ODBC form of a datatype text, translated once while the tables stay; null when no
// memory could be had.
const OdbcDatatype* odbc_datatype(DatatypeTables& tables, const char* datatype) {
  for (const OdbcDatatype& d : *tables.seen)
    if (d.datatype == datatype) return &d;
  hstring out = nullptr;
  try {
    OdbcDatatype d;
    d.datatype = datatype;
    if (DataTypeMapText(datatype, &out, tables.dbms_table, tables.odbc_table, tables.dbms, true) &&
        out && *out) {
      d.translated = true;
      split_datatype(out, &d.name, &d.precision, &d.scale);
    }
    mem_free(out);
    out = nullptr;
    tables.seen->push_back(std::move(d));
  } catch (const std::bad_alloc&) {
    mem_free(out);
    return nullptr;
  }
  return &tables.seen->back();
}

// The datatype block: false when the datatype does not translate.
bool add_datatype_props(ApiPropertyList& p, AttributeRecord* a, EntityRecord* e,
                        DatatypeTables& tables) {
  Owned datatype(AttGetDatatype(a, tables.dbms, e));
  if (!datatype.text || !tables.dbms_table || !tables.odbc_table) return false;
  const OdbcDatatype* d = odbc_datatype(tables, datatype.text);
  if (!d || !d->translated) return false;
  p.AddText(kAttribInfo, "AttributeODBCDatatype", d->name.c_str());
  if (d->scale >= 0) p.AddNumber(kAttribInfo, "AttributeScale", static_cast<int32_t>(d->scale));
  if (d->precision >= 0)
    p.AddNumber(kAttribInfo, "AttributePrecision", static_cast<int32_t>(d->precision));
  return true;
}

void add_view_column_props(ApiPropertyList& p, AttributeRecord* a, EntityRecord* view,
                           DbmsId dbms) {
  int32_t type = ViewColGetType(a);
  p.AddNumber(kAttribInfo, "ViewColType", type);
  if (type == kViewColReference) {
    if (a->source_table) {
      Owned table(TableGetName(a->source_table));
      p.AddText(kAttribInfo, "ViewColTableRef", table.text);
    }
    if (a->source_column) {
      Owned column(kvoAttGetFieldName(a, dbms, view));
      p.AddText(kAttribInfo, "ViewColColRef", column.text);
    }
    if (a->view_rel) p.AddNumber(kAttribInfo, "ViewColRelID", a->view_rel->id);
  } else if (type == kViewColExpression) {
    const char* expr = ViewColGetUserStr(a);
    if (expr) p.AddText(kAttribInfo, "ViewColUserExpr", expr);
  }
}

// The properties from DISPLAY_NAME to AttributeDefinition, the path only when asked.
void add_attribute_props(ApiPropertyList& p, AttributeRecord* a, EntityRecord* e, DbmsId dbms,
                         bool with_path) {
  const char* name = AttNameRef(a);
  p.AddText(kAttribInfo, "DISPLAY_NAME", name);
  p.AddText(kAttribInfo, "BASE_NAME", AttGetBaseName(a));
  p.AddText(kAttribInfo, "ROLE_NAME", name);
  Owned column(AttGetColumnName(a, dbms, false, 0, e, nullptr));
  p.AddText(kAttribInfo, "PHYSICAL_NAME", column.text);
  p.AddNumber(kAttribInfo, "RELATION_ID", AttGetMigratingRelId(a->path));
  if (with_path) p.AddText(kAttribInfo, "AttributeRelationPath", a->path);
  p.AddNumber(kAttribInfo, "ID", a->name_item ? a->name_item->name_id : 0);
  p.AddText(kAttribInfo, "ATTRIB_TYPE",
            a->key_kind == KEY_PRIMARY   ? "AT_PK"
            : a->key_kind == KEY_NON_KEY ? "AT_NK"
                                         : "");
  int must_free = 0;
  hstring def = AttGetDef(a, &must_free);
  if (def && *def) p.AddText(kAttribInfo, "AttributeDefinition", def);
  if (must_free) mem_free(def);
}

}  // namespace

int ApiBuildRelationList(ApiDiagramItem* diagram, ApiPtrArray* list) {
  HWND window = diagram->window;
  if (!ApiDiagramWindow(window)) return 2;
  if (list->GetSize()) list->DeleteAll();
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW || r->kind == REL_MANY_TO_MANY) continue;
    auto* item = new (std::nothrow) ApiRelationItem(window, r->id);
    if (!item) return 1;
    if (list->Add(item) < 0) {
      delete item;
      return 1;
    }
    if (fill_migrated(item, r)) return 1;
    add_relation_props(item->properties, r);
    item->properties.Publish();
  }
  return 0;
}

int ApiBuildEntityList(ApiDiagramItem* diagram, ApiPtrArray* list) {
  HWND window = diagram->window;
  if (!ApiDiagramWindow(window)) return 2;
  if (list->GetSize()) list->DeleteAll();
  bool powerbuilder = KelvoGetClient(kvo_current_window()) == 1;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    auto* item = new (std::nothrow) ApiEntityItem(diagram->handle(), window, e);
    if (!item) return 1;
    add_entity_props(item->properties, e, window);
    item->entity_id = e->id;
    if (powerbuilder) add_pb_table_props(item->properties, e);
    item->properties.Publish();
    if (list->Add(item) < 0) {
      delete item;
      return 1;
    }
  }
  return 0;
}

int ApiBuildAttributeList(HWND window, ApiEntityItem* entity, ApiPtrArray* list) {
  if (!ApiDiagramWindow(window)) return 2;
  if (window != entity->window) return 3;
  EntityRecord* e = ApiEntityNow(entity);
  if (!e) return 2;
  DatatypeTables tables(window);
  EntClearAttMarks(e);
  int result = 0;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    if (a->mark) continue;
    auto* item = new (std::nothrow) ApiAttributeItem(entity->handle(), a);
    if (!item || list->Add(item) < 0) {
      delete item;
      result = 1;
      break;
    }
    add_attribute_props(item->properties, a, e, tables.dbms, false);
    item->id = a->name_item ? a->name_item->name_id : 0;
    if (add_datatype_props(item->properties, a, e, tables) && e->kind == ENT_VIEW)
      add_view_column_props(item->properties, a, e, tables.dbms);
    mark(a);
  }
  EntClearAttMarks(e);
  return result;
}

int ApiAddAttributeProps(HWND window, ApiEntityItem* entity, ApiAttributeItem* attribute) {
  if (!ApiDiagramWindow(window)) return 2;
  if (window != entity->window || attribute->entity_item != entity->handle()) return 3;
  AttributeRecord* a = ApiAttributeNow(attribute, entity);
  if (!a) return 2;
  EntityRecord* e = entity->entity;
  DatatypeTables tables(window);
  add_attribute_props(attribute->properties, a, e, tables.dbms, true);
  add_datatype_props(attribute->properties, a, e, tables);
  return 0;
}
