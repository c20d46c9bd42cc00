// The exported functions over column/domain property sets: creating and removing a set in
// an entity's or the diagram's table, its external id, and reading and writing its
// properties by the interface's property ids.
#include <cctype>

#include "domains/coldom.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model/att_column.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

enum : int32_t {
  kPhysicalDomainName = 30,
  kIconHandle = 31,
  kLogicalDomainName = 33,
  kDomainComment = 34,
  kProperty35 = 35,
};

ColDoms* table_for(HWND window, EntityRecord* entity, bool create) {
  if (entity) return create ? TableGetColDoms(entity) : TableGetColDomsIfAny(entity);
  ColDoms* table = ColDomsGetIfAny(window);
  if (!table && create) {
    ColDomsSet(window, ColDomsNew());
    table = ColDomsGetIfAny(window);
  }
  return table;
}

bool is_local(const ColDom* set) { return set && set->kind == COLDOM_LOCAL; }

// The DBMSs with user-defined datatypes: SQL Server, SYBASE, Rdb, DB2/CS, InterBase, and
// SQL Anywhere after version 4.
bool takes_user_datatypes(int dbms) {
  if (dbms == 185) return KelvoGetDBMSVersion(kvo_current_window()) > 4;
  return dbms == 172 || dbms == 173 || dbms == 183 || dbms == 192 || dbms == 193;
}

// 1 when the value of type comes from another set than this one.
int inherited_flag(ColDom* set, int32_t type) {
  return !ColDomFindLocalValue(set, type, nullptr) &&
                 ColDomLookupInherited(set, type, nullptr, nullptr, nullptr, 0)
             ? 1
             : 0;
}

intptr_t new_text(const ColDom* set, int32_t type, int* must_free) {
  if (must_free) *must_free = 1;
  return reinterpret_cast<intptr_t>(ColDomGetStringValue(set, type));
}

// Attributes and sets that refer to a set about to go take its parent instead, so that
// nothing is left pointing at freed memory.
void repoint_references(HWND window, ColDom* set) {
  auto reparent = [set](ColDoms* table) {
    ColDomsForEach(table, [set](ColDom* s) {
      if (s->parent == set) {
        ColDomLinkParent(s, set->parent);
      }
      return true;
    });
    ColDomLookupCacheDrop();
  };
  reparent(ColDomsGet(window));
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    reparent(e->property_sets);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->property_set == set) {
        a->property_set = set->parent;
        AttNamesakesSetReplaced(a, set);
      }
  }
}

}  // namespace

ColDom* kvoInsertDomain(HWND window, int32_t external_id, const char* name, int kind,
                        EntityRecord* entity) {
  ColDoms* table = table_for(window, entity, true);
  if (!table) return nullptr;
  ColDom* set = nullptr;
  if (kind == 3 || kind == 4) {
    ColDomsFindByKind(table, kind, &set);
  } else {
    kind = name && *name ? COLDOM_USER : COLDOM_LOCAL;
  }
  if (!set) {
    // The model's default domain is the parent of new domains and overrides; the diagram
    // has none until the domain subsystem provides it.
    set = ColDomNew(table, kind, nullptr);
    if (!set) return nullptr;
    if (name && *name) ColDomSetStringValue(set, kLogicalDomainName, name, true, false);
  }
  set->domain_id = external_id;
  return set;
}

void kvoSetDomainId(HWND, ColDom* set, int32_t id) {
  if (set) set->domain_id = id;
}

int32_t kvoGetDomainId(HWND, ColDom* set) { return set ? set->domain_id : 0; }

int kvoDomainDelete(HWND window, ColDom* set, EntityRecord* entity) {
  ColDoms* table = table_for(window, entity, false);
  if (!set || !table) return 0;
  if (uds_row_index(table, ColDomRow(set)) < 0) return 0;
  repoint_references(window, set);
  return ColDomsRemove(table, set) ? 1 : 0;
}

intptr_t kvoGetDomainProperty(HWND, ColDom* set, int id, int* out_flag, int physical,
                              int* must_free, AttributeRecord* attribute, EntityRecord* entity,
                              int dbms) {
  if (out_flag) *out_flag = 0;
  if (must_free) *must_free = 0;
  if (!set) return 0;
  bool local = is_local(set);
  int flag = 0;
  intptr_t result = 0;
  switch (id) {
    case 1:
      if (!physical) {
        result = new_text(set, kLogicalDomainName, must_free);
      } else if (!local) {
        int is_copy = 0;
        result = reinterpret_cast<intptr_t>(
            ColDomGetDomainPhysicalName(set, static_cast<DbmsId>(dbms), nullptr, &is_copy));
        if (must_free) *must_free = is_copy;
      }
      break;
    case 2: {
      ColDom* holder = nullptr;
      ColDom* udd = nullptr;
      hstring datatype = ColDomGetDatatype(set, nullptr, &holder, &udd);
      if (must_free) *must_free = 1;
      if (physical && local && udd && takes_user_datatypes(dbms)) {
        // The datatype is the user-defined one's, not the column's to show.
        mem_free(datatype);
        datatype = nullptr;
        flag = 1;
      } else if (!physical) {
        flag = holder && holder != set ? 1 : 0;
      }
      result = reinterpret_cast<intptr_t>(datatype);
      break;
    }
    case 3:
      result = ColDomGetNullOption(set, dbms);
      if (!physical) {
        flag = inherited_flag(set, CDT_NULL_OPTION);
      } else if (local && (dbms == 172 || dbms == 173)) {
        // A datatype that admits no null option leaves it fixed.
        const char* datatype = ColDomStringRef(set, CDT_DATATYPE);
        flag = datatype && !dbms_datatype_allows_null_option(dbms, datatype) ? 1 : 0;
      }
      break;
    case 4:
      if (!physical) {
        result = new_text(set, CDT_FIELD_NAME, must_free);
        flag = inherited_flag(set, CDT_FIELD_NAME);
      } else if (local) {
        if (must_free) *must_free = 1;
        result = reinterpret_cast<intptr_t>(kvoAttGetFieldName(attribute, dbms, entity));
      }
      break;
    case 5:
      if (!physical)
        result = reinterpret_cast<intptr_t>(set->parent);
      else if (local && is_local(set->parent))
        result = reinterpret_cast<intptr_t>(set->parent);
      break;
    case 6:
      result = local ? 1 : 0;
      break;
    case 7:
      if (physical) {
        if (must_free) *must_free = 1;
        result = reinterpret_cast<intptr_t>(ColDomGetDomainComment(set, static_cast<DbmsId>(dbms)));
      } else {
        result = new_text(set, kDomainComment, must_free);
      }
      break;
    case 8:
      result = set->kind;
      break;
    case 9:
      result = new_text(set, kProperty35, must_free);
      break;
    case 10:
      result = ColDomGetIntValue(set, kIconHandle, 0);
      break;
    default:
      break;
  }
  if (out_flag) *out_flag = flag;
  return result;
}

void kvoSetDomainProperty(HWND, ColDom* set, int id, intptr_t value, int physical) {
  if (!set) return;
  const auto* text = reinterpret_cast<const char*>(value);
  switch (id) {
    case 1: {
      int32_t type = kLogicalDomainName;
      if (physical && ColDomStringRef(set, kLogicalDomainName)) {
        int is_copy = 0;
        hstring shown =
            ColDomGetDomainPhysicalName(set, KelvoGetDBMS(kvo_current_window()), nullptr, &is_copy);
        if (!text_equal_nocase(shown, text)) type = kPhysicalDomainName;
        if (is_copy) mem_free(shown);
      }
      ColDomSetStringValue(set, type, text, true, false);
      break;
    }
    case 2:
      ColDomSetStringValue(set, CDT_DATATYPE, text, true, false);
      break;
    case 3:
      ColDomSetIntValue(set, CDT_NULL_OPTION, value, true);
      break;
    case 4:
      ColDomSetStringValue(set, CDT_FIELD_NAME, text, false, false);
      break;
    case 5:
      if (reinterpret_cast<ColDom*>(value) != set) {
        ColDomLinkParent(set, reinterpret_cast<ColDom*>(value));
      }
      ColDomLookupCacheDrop();
      break;
    case 7:
      ColDomSetStringValue(set, kDomainComment, text, true, true);
      break;
    case 9:
      ColDomSetStringValue(set, kProperty35, text, true, true);
      break;
    case 10:
      ColDomSetIntValue(set, kIconHandle, value, true);
      break;
    default:
      break;
  }
}
