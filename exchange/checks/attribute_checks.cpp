// Model checks on attributes: the filtered attribute list, attributes whose definitions
// conflict, and the six checks of one scan with a row test (same name in an entity, a
// foreign key typed otherwise than its parent, the default datatype, a built-in domain, a
// key column that allows nulls, no definition). Each entity is walked once; every
// attribute name of an entity is taken once (the first attribute of the name stands for the
// others, as an attribute unified with an earlier one does).
#include <string_view>
#include <unordered_set>

#include "domains/coldom.h"
#include "exchange/checks/check_lists.h"
#include "foundation/string_lib.h"
#include "kelvo/checks.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_text.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"

using namespace kvo_checks;

namespace {

// Calls visit(attribute) for each attribute of the entity whose name no earlier attribute
// of the walk had; the marks are clear again afterwards.
template <class Visit>
void for_each_named_once(EntityRecord* entity, Visit visit) {
  std::unordered_set<std::string_view> names;
  WalkDistinctAtts(entity, [&](AttributeRecord* a) {
    const char* name = AttNameRef(a);
    if (name && !names.insert(name).second) return true;
    visit(a);
    return true;
  });
}

bool att_of_level(const AttributeRecord* a, const EntityRecord* e, bool logical) {
  return logical ? AttributeIsLogical(a, e) : ColumnIsPhysical(a, e);
}

// The attribute entries of one check with their keys, kept alive while they are sorted.
struct Collected {
  std::vector<Entry> entries;
  std::vector<Key> keys;  // per entity one owner key, per attribute one name key
  // keys grow while entries point at their texts: the texts are heap blocks that a move of
  // the key does not move.
  void add(AttributeRecord* a, EntityRecord* owner, const char* owner_key, Key name) {
    keys.push_back(std::move(name));
    entries.push_back(Entry{a, owner, owner_key, keys.back().text});
  }
};

struct RowTest {
  DbmsId dbms = 0;
  bool logical = false;
  // The column names of the physical columns of the entity last asked about, made once
  // for all its attributes instead of once for each pair of them.
  mutable const EntityRecord* names_of = nullptr;
  mutable std::vector<std::pair<AttributeRecord*, Text>> names;
};

typedef bool (*AttTest)(EntityRecord* entity, AttributeRecord* att, const RowTest& t);

// The attribute scan: the distinct attributes of the level of every real entity of the level
// that pass the test, sorted by owner name and then attribute name.
UdsTable* scan_attributes(HWND window, bool logical, DbmsId dbms, AttTest test) {
  RowTest t;
  t.dbms = dbms;
  t.logical = logical;
  DbmsId names_dbms = KelvoGetDBMS(kvo_current_window());
  Collected c;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || !EntityOfLevel(e, logical)) continue;
    const char* owner_key = nullptr;
    for_each_named_once(e, [&](AttributeRecord* a) {
      if (!att_of_level(a, e, logical) || !test(e, a, t)) return;
      if (!owner_key) {
        c.keys.push_back(EntityNameKey(e, logical));
        owner_key = c.keys.back().text;
      }
      c.add(a, e, owner_key, AttributeNameKey(a, e, logical, names_dbms));
    });
  }
  SortEntries(&c.entries);
  return RefListOf(c.entries);
}

bool same_name_in_entity(EntityRecord* e, AttributeRecord* a, const RowTest& t) {
  if (t.logical) {
    const char* name = AttNameRef(a);
    return name && EntHasNamedAtt(e, name, a, true, t.dbms, true);
  }
  // EntHasNamedAtt at the physical level, with the entity's column names made once.
  if (t.names_of != e) {
    t.names.clear();
    for (AttributeRecord* b = EntFirstAtt(e); b; b = b->next)
      if (ColumnIsPhysical(b, e)) t.names.emplace_back(b, Text(kvoAttGetFieldName(b, t.dbms, e)));
    t.names_of = e;
  }
  const char* column = nullptr;
  for (const auto& [b, name] : t.names)
    if (b == a) column = name.get();
  if (!column) return false;
  for (const auto& [b, name] : t.names)
    if (!AttsAreUnified(b, a) && text_equal_nocase(name.get(), column)) return true;
  return false;
}

bool migrated_other_datatype(EntityRecord* e, AttributeRecord* a, const RowTest& t) {
  if (owned_att(a)) return false;
  RelationshipRecord* rel = nullptr;
  AttributeRecord* parent = AttGetFKParentAttAndRel(a, &rel);
  if (!parent || !att_of_level(parent, parent->owner, t.logical)) return false;
  Text mine(AttGetDatatype(a, t.dbms, e));
  Text theirs(AttGetDatatype(parent, t.dbms, parent->owner));
  return mine.get() && theirs.get() && kvostr_icmp(mine.get(), theirs.get()) != 0;
}

bool default_datatype(EntityRecord* e, AttributeRecord* a, const RowTest& t) {
  ColDom* holder = nullptr;
  Text datatype(AttGetDatatypeAndHolder(a, e, t.dbms, &holder, nullptr));
  return ColDomIsDefault(holder) || ColDomIsTemplate(holder);
}

bool builtin_domain(EntityRecord*, AttributeRecord* a, const RowTest& t) {
  ColDom* domain =
      t.logical ? ColDomGetLogicalDomain(AttGetColDom(a)) : AttGetDomainColDom(a, false);
  return domain && domain->kind >= COLDOM_DEFAULT && domain->kind <= COLDOM_BLOB;
}

bool pk_allows_null(EntityRecord* e, AttributeRecord* a, const RowTest& t) {
  if (!AttGetIsPK(a, e) && (owned_att(a) || !AttFKIsMandatory(a, e))) return false;
  int option = AttGetNullOption(a, t.dbms);
  return option == 0 || option == 3;
}

bool no_definition(EntityRecord* e, AttributeRecord* a, const RowTest& t) {
  if (t.logical) {
    int must_free = 0;
    hstring def = AttGetDef(a, &must_free);
    bool blank = kvostr_is_blank(def) != 0;
    if (must_free) mem_free(def);
    return blank;
  }
  Text comment(AttGetColumnComment(a, e, t.dbms, 0));
  return kvostr_is_blank(comment.get()) != 0;
}

}  // namespace

UdsTable* DiagramGetAttributes(HWND window, int logical, int include_own, int include_migrated,
                               int include_role_named) {
  if (!CheckWindow(window)) return nullptr;
  DbmsId names_dbms = KelvoGetDBMS(kvo_current_window());
  Collected c;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || e->kind == ENT_VIEW) continue;
    for_each_named_once(e, [&](AttributeRecord* a) {
      if (AttPassesListFilter(e, a, logical != 0, include_own != 0, include_migrated != 0,
                              include_role_named != 0))
        c.add(a, e, nullptr, AttributeNameKey(a, e, logical != 0, names_dbms));
    });
  }
  // By attribute name alone: the owner is no key.
  for (Entry& entry : c.entries) std::swap(entry.first, entry.second);
  SortEntries(&c.entries);
  return RefListOf(c.entries);
}

UdsTable* GetAttsWithConflictingDefs(HWND window, int logical, int) {
  if (!CheckWindow(window)) return nullptr;
  bool level = logical != 0;
  // The work list is sorted by the attribute name, the name compared, at both levels, so
  // that attributes of one name stand together whatever their column names.
  Collected c;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || !EntityOfLevel(e, level)) continue;
    for_each_named_once(e, [&](AttributeRecord* a) {
      if (att_of_level(a, e, level)) c.add(a, e, nullptr, Key::Borrowed(AttNameRef(a)));
    });
  }
  for (Entry& entry : c.entries) std::swap(entry.first, entry.second);
  SortEntries(&c.entries);
  std::vector<Entry> found;
  const char* previous_name = nullptr;
  const char* previous_def = nullptr;
  Text previous_copy;
  for (const Entry& entry : c.entries) {
    auto* a = static_cast<AttributeRecord*>(entry.object);
    // The definition is read in place; only a copy made for the read is owned.
    int must_free = 0;
    hstring def = AttGetDef(a, &must_free);
    Text this_copy(must_free ? def : nullptr);
    if (previous_name && entry.first && kvostr_icmp(previous_name, entry.first) == 0 &&
        previous_def && (!def || kvostr_icmp(previous_def, def) != 0))
      found.push_back(entry);
    previous_name = entry.first;
    previous_def = def;
    previous_copy = std::move(this_copy);
  }
  // The result by the attribute name of the level alone.
  DbmsId names_dbms = KelvoGetDBMS(kvo_current_window());
  std::vector<Key> keys;
  keys.reserve(found.size());
  for (Entry& entry : found) {
    keys.push_back(AttributeNameKey(static_cast<AttributeRecord*>(entry.object),
                                    static_cast<EntityRecord*>(entry.owner), level, names_dbms));
    entry.first = keys.back().text;
    entry.second = nullptr;
  }
  SortEntries(&found);
  return RefListOf(found);
}

UdsTable* DiagramGetAttsWithSameNameInEntity(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &same_name_in_entity);
}

UdsTable* GetMigratedColsWithDiffDataType(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &migrated_other_datatype);
}

UdsTable* GetColsWithDefaultDataType(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &default_datatype);
}

UdsTable* DiagramGetAttsAttachedToBuiltinDomain(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &builtin_domain);
}

UdsTable* DiagramGetPKColumnsThatAllowNULL(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &pk_allows_null);
}

UdsTable* DiagramGetAttributesWithoutDefinition(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  return scan_attributes(window, logical != 0, dbms, &no_definition);
}
