// Column accessors: namesake syncing of property sets, distinct-attribute arrays, datatype
// and property reads, column-name comparisons and the category-symbol links.
#include "schemagen/column_access.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbms/dbms_sql_words.h"
#include "domains/coldom_value_index.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "model/att_column.h"
#include "model/att_namesakes.h"
#include "model/entity_record.h"
#include "model/property_sets.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

enum : int32_t {
  kPropSystemName = 13,
  kPropAllocation = 17,
  kPropString8 = 8,
  kPropString12 = 12,
  kPropLogicalName = 33,
  kPropClientLabel = 1002,
  kPropClientHeader = 1004,
};

hstring property_copy(const AttributeRecord* att, int32_t type) {
  if (!att) return nullptr;
  return ColDomGetStringValue(AttGetColDom(att), type);
}

bool contains(const char* text, const char* piece) { return std::strstr(text, piece) != nullptr; }

hstring column_name(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                    const char* given) {
  return given ? kvostr_dup(given) : kvoAttGetFieldName(att, dbms, table);
}

// Whether own holds exactly the values of from that a copy of from's own values would leave
// as they are: the same ids, each a number equal to from's (as the store of a number writes
// it) or the attribute name with the same text, not empty (a name stored over an equal one
// stays). Then neither a removal nor a store below changes own. Any other value (a text, a
// handle or an owned list, each stored anew) answers false.
bool holds_same_values(ColDom* from, ColDom* own) {
  UdsTable* list = from->values;
  int32_t n = list ? uds_get_nslots(list) : 0;
  int32_t rows = 0;
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    ++rows;
    auto id = static_cast<int32_t>(row[0]);
    // The removal below reads the inherited icon's id as the icon's own.
    if (id == CDT_INHERITED_ICON) return false;
    UdsRow held = coldom_index::find(own->values, id);
    if (!held) return false;
    if (id == CDT_ATT_NAME) {
      const auto* name = reinterpret_cast<const char*>(row[1]);
      const auto* kept = reinterpret_cast<const char*>(held[1]);
      if (!name || !*name || !kept || std::strcmp(name, kept) != 0) return false;
      continue;
    }
    if (!ColDomTypeStoredInPlace(id)) return false;
    if (held[1] != static_cast<intptr_t>(static_cast<int32_t>(row[1]))) return false;
  }
  return rows == uds_get_nrows(own->values);
}

// Gives the namesake the attribute's domain and exactly the attribute's own values.
void copy_whole_set(AttributeRecord* att, AttributeRecord* namesake, EntityRecord* entity) {
  AttSetDomainColDom(namesake, AttGetDomainColDom(att, false));
  ColDom* from = AttGetOwnColDom(att);
  ColDom* own = AttGetOwnColDom(namesake);
  // A namesake holding the attribute's values already (as a copy migrated beside the
  // attribute mostly does) is left as it is, as the steps below would leave it.
  if (from && own && from != own && holds_same_values(from, own)) return;
  if (own) {
    // Values the attribute does not override leave the namesake too. The ids to go are
    // gathered first, a few at a time, as a removal compacts the list.
    for (bool again = true; again && own->values;) {
      int32_t gone[16];
      int count = 0;
      again = false;
      UdsTable* list = own->values;
      for (int32_t i = 0, n = uds_get_nslots(list); i < n && !again; ++i)
        if (UdsRow row = uds_row_by_index(list, i)) {
          auto type = static_cast<int32_t>(row[0]);
          if (from && coldom_index::value_row(from->values, type, nullptr)) continue;
          if (count == 16)
            again = true;
          else
            gone[count++] = type;
        }
      for (int k = 0; k < count; ++k) ColDomValueDetach(own, gone[k]);
    }
  }
  if (from) {
    if (!own) own = AttGetOrCreateLocalColDom(namesake, entity);
    if (own) ColDomCopyOwnValues(from, own, nullptr);
  }
}

void copy_listed(AttributeRecord* att, AttributeRecord* namesake, EntityRecord* entity,
                 UdsTable* properties) {
  ColDom* from = AttGetColDom(att);
  ColDom* own = AttGetOrCreateLocalColDom(namesake, entity);
  if (!own) return;
  int rows = uds_get_nrows(properties);
  for (int i = 0; i < rows; ++i) {
    UdsRow row = uds_nth_row(properties, i);
    if (row) ColDomCopyValue(from, own, static_cast<int32_t>(row[0]), false, false);
  }
}

}  // namespace

int AttMarkArgNone(HWND) { return 0; }

bool AttsAreNamesakes(const AttributeRecord* a, const AttributeRecord* b) {
  if (!a || !b || owned_att(a) || owned_att(b)) return false;
  const char* name = AttNameRef(a);
  return name && AttNameEquals(b, name);
}

void AttSyncSameNameColDoms(AttributeRecord* att, EntityRecord* entity, void*,
                            AttributeRecord** holder, UdsTable* properties) {
  if (!att || !entity || att->key_kind == KEY_VIEW_COLUMN) return;
  // Only a copy has namesakes (AttsAreNamesakes). Its name is read once: syncing a
  // namesake changes the namesake's set alone.
  if (owned_att(att)) return;
  const char* name = AttNameRef(att);
  if (!name) return;
  uint32_t hash = AttNameKept(att) ? att->name_memo_hash : AttNameHashOf(name);
  AttributeRecord* saved = holder ? *holder : nullptr;
  bool client = JtrContextFlag(kvo_current_window()) != 0;
  // The namesakes from the entity's name index, in list order; syncing one changes only its
  // own set, so that the others stay namesakes. The list is kept from call to call (a call
  // while one runs takes one of its own).
  static std::vector<AttributeRecord*> kept;
  static bool busy = false;
  std::vector<AttributeRecord*> nested;
  std::vector<AttributeRecord*>& namesakes = busy ? nested : kept;
  bool outer = !busy;
  busy = true;
  namesakes.clear();
  EntNamesakes(entity, att, name, hash, &namesakes);
  for (AttributeRecord* other : namesakes) {
    if (holder) *holder = other;
    if (properties) {
      copy_listed(att, other, entity, properties);
    } else if (!(client && ColDomHeldByRepository(AttGetOwnColDom(other)))) {
      copy_whole_set(att, other, entity);
    }
  }
  if (outer) busy = false;
  if (holder) *holder = saved;
}

int EntCountAtts(const EntityRecord* entity) {
  int n = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) ++n;
  return n;
}

AttributeRecord** EntGetDistinctAtts(int* count, EntityRecord* entity) {
  if (count) *count = 0;
  int total = EntCountAtts(entity);
  if (total == 0) return nullptr;
  auto** atts = static_cast<AttributeRecord**>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttributeRecord*) * static_cast<size_t>(total)));
  if (!atts) return nullptr;
  int n = 0;
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    atts[n++] = a;
  }
  if (count) *count = n;
  return atts;
}

hstring AttGetDatatypeEx(const AttributeRecord* att, const EntityRecord*, DbmsId, ColDom** holder,
                         int* udd) {
  if (holder) *holder = nullptr;
  if (udd) *udd = 0;
  if (!att) return nullptr;
  ColDom* set = AttGetColDom(att);
  if (holder) *holder = set;
  // The datatype macros of a set are expanded by the domain module once it is present.
  return ColDomGetStringValue(set, CDT_DATATYPE);
}

hstring AttGetDatatype(const AttributeRecord* att, DbmsId dbms, const EntityRecord* table) {
  return AttGetDatatypeEx(att, table, dbms, nullptr, nullptr);
}

hstring AttGetDatatypeAndHolder(const AttributeRecord* att, const EntityRecord*, DbmsId,
                                ColDom** holder, ColDom** udd) {
  if (holder) *holder = nullptr;
  if (udd) *udd = nullptr;
  if (!att) return nullptr;
  int is_copy = 0;
  hstring text =
      ColDomGetStringValue(AttGetColDom(att), CDT_DATATYPE, nullptr, holder, udd, &is_copy);
  return is_copy ? text : kvostr_dup_opt(text);
}

hstring AttAppendDatatype(const AttributeRecord* att, hstring text, DbmsId dbms,
                          const EntityRecord* table) {
  hstring datatype = AttGetDatatype(att, dbms, table);
  if (!datatype) return text;
  text = kvostr_append(text, kvostr_trim_right_blanks(datatype));
  mem_free(datatype);
  return text;
}

hstring AttAppendDomainName(const AttributeRecord* att, hstring text, DbmsId, bool logical) {
  if (!att) return text;
  const ColDom* domain = AttGetDomainColDom(att, false);
  const char* name =
      ColDomStringRef(domain, logical ? int32_t{kPropLogicalName} : int32_t{CDT_FIELD_NAME});
  return name ? kvostr_append(text, name) : text;
}

hstring AttGetDatatypeCategory(const AttributeRecord* att, hstring text, DbmsId dbms,
                               const EntityRecord* table) {
  hstring datatype = AttGetDatatype(att, dbms, table);
  const char* d = datatype ? datatype : "";
  const char* category = "String";
  if (contains(d, "FLOAT") || contains(d, "NUM") || contains(d, "INT") || contains(d, "DEC") ||
      contains(d, "DOUBLE"))
    category = "Number";
  else if (contains(d, "TIME") || contains(d, "DATE"))
    category = "Date/Time";
  mem_free(datatype);
  return kvostr_append(text, category);
}

hstring AttGetClientHeader(const AttributeRecord* att, const EntityRecord*, DbmsId) {
  return property_copy(att, kPropClientHeader);
}
hstring AttGetClientLabel(const AttributeRecord* att, const EntityRecord*, DbmsId) {
  return property_copy(att, kPropClientLabel);
}
hstring AttGetForColumn(const AttributeRecord* att, const EntityRecord*, DbmsId) {
  return property_copy(att, kPropSystemName);
}
hstring AttGetAllocation(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms) {
  hstring datatype = AttGetDatatype(att, dbms, table);
  bool variable = datatype && dbms_is_var_datatype(dbms, datatype);
  mem_free(datatype);
  if (!variable || !att) return nullptr;
  // The allocation is a number property; its text is the number.
  const ColDom* set = AttGetColDom(att);
  intptr_t allocation = ColDomGetIntValue(set, kPropAllocation, -1);
  if (allocation < 0) return nullptr;
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(allocation));
  return kvostr_dup(text);
}
hstring AttGetStringProp8(const AttributeRecord* att, const EntityRecord*, DbmsId) {
  return property_copy(att, kPropString8);
}
hstring AttGetStringProp12(const AttributeRecord* att, const EntityRecord*, DbmsId) {
  return property_copy(att, kPropString12);
}

int AttCompareColumnName(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                         const char* text) {
  hstring name = column_name(att, table, dbms, nullptr);
  int result = kvostr_cmp(name, text, 0);
  mem_free(name);
  return result;
}

int AttColumnNameMatches(const AttributeRecord* att, const EntityRecord* table, const char* name,
                         DbmsId dbms, const char* target) {
  if (!target) return 0;
  hstring column = column_name(att, table, dbms, name);
  if (!column) return 0;
  std::string with_colon = std::string(column) + ":";
  int result = kvostr_cmp(column, target, 0) == 0 || with_colon == target ? 1 : 0;
  mem_free(column);
  return result;
}

EntityRecord* CategoryGetGenericParentOrNull(EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return nullptr;
  return CategoryGetGenericParent(entity);
}

EntityRecord* CategoryGetFirstSubtype(EntityRecord* entity) {
  if (!entity || !EntTypeIsSubtypeSymbol(entity->kind)) return entity;
  RelListNode* first = entity->parent_rels ? entity->parent_rels->first : nullptr;
  return first && first->rel ? first->rel->child : nullptr;
}
