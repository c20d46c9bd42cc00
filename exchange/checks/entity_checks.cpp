// Model checks on entities and subtype symbols: whether the diagram has subtypes, its
// subtype symbols, supertypes with a single subtype, and entities without attributes,
// without primary key, with repeated names or without definition.
#include "exchange/checks/check_lists.h"
#include "foundation/string_lib.h"
#include "kelvo/checks.h"
#include "kelvo/render.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/relationship_access.h"

using namespace kvo_checks;

namespace {

// The real entities of the level that pass the test, sorted by entity name.
template <class Test>
UdsTable* scan_entities(HWND window, bool logical, Test test) {
  std::vector<Entry> entries;
  std::vector<Key> keys;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || !EntityOfLevel(e, logical) || !test(e)) continue;
    keys.push_back(EntityNameKey(e, logical));
    entries.push_back(Entry{e, nullptr, keys.back().text, nullptr});
  }
  SortEntries(&entries);
  return HandleListOf(entries);
}

// The table name compared at the physical level: the owner, when the table has one, is
// part of it, since SALES.ORDERS and STOCK.ORDERS are two tables.
Key qualified_table_name(const EntityRecord* e) {
  hstring name = TableGetName(e);
  if (!name || kvostr_is_blank(e->owner)) return Key::Made(name);
  hstring text = kvostr_dup(e->owner);
  text = kvostr_append(text, ".");
  text = kvostr_append(text, name);
  mem_free(name);
  return Key::Made(text);
}

}  // namespace

int DiagramHasSubtypes(HWND window) {
  if (!CheckWindow(window)) return 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntTypeIsSubtypeSymbol(e->kind)) return 1;
  return 0;
}

UdsTable* DiagramGetSubcats(HWND window, int selected_only) {
  if (!CheckWindow(window)) return nullptr;
  std::vector<Entry> entries;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntTypeIsSubtypeSymbol(e->kind)) continue;
    if (selected_only && !e->display_membership) continue;
    entries.push_back(Entry{e, nullptr, EntGetName(e), nullptr});
  }
  SortEntries(&entries);
  return HandleListOf(entries);
}

UdsTable* DiagramGetSupertypesWithOnlyOneSubtype(HWND window) {
  if (!CheckWindow(window)) return nullptr;
  std::vector<Entry> entries;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntTypeIsSubtypeSymbol(e->kind) || CategoryCountSubtypes(e) != 1) continue;
    EntityRecord* supertype = CategoryGetGenericParent(e);
    if (!supertype || supertype == e) continue;
    entries.push_back(Entry{supertype, nullptr, EntGetName(supertype), nullptr});
  }
  SortEntries(&entries);
  return HandleListOf(entries);
}

UdsTable* GetEntitiesWithNoAttributes(HWND window, int logical) {
  if (!CheckWindow(window)) return nullptr;
  bool physical = !logical;
  return scan_entities(window, logical != 0, [physical](EntityRecord* e) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (AttIsOfLevel(a, e, physical)) return false;
    return true;
  });
}

UdsTable* GetEntitiesWithNoPK(HWND window, int logical) {
  if (!CheckWindow(window)) return nullptr;
  bool physical = !logical;
  return scan_entities(window, logical != 0, [physical](EntityRecord* e) {
    MarksCleared marks(e);
    return EntCountPKAtts(e, physical) < 1;
  });
}

UdsTable* DiagramGetEntitiesWithoutDefinition(HWND window, int logical, int) {
  if (!CheckWindow(window)) return nullptr;
  if (logical) return scan_entities(window, true, [](EntityRecord* e) { return !EntGetDef(e); });
  // A comment of blanks is a comment; without one, a blank definition is no text.
  return scan_entities(window, false, [](EntityRecord* e) {
    return !e->comment && kvostr_is_blank(GetTextParamsStringHandle(e->def_text));
  });
}

UdsTable* GetEntitiesWithDuplicateNames(HWND window, int logical) {
  if (!CheckWindow(window)) return nullptr;
  std::vector<Entry> work;
  std::vector<Key> keys;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e) || !EntityOfLevel(e, logical != 0)) continue;
    keys.push_back(logical ? EntityNameKey(e, true) : qualified_table_name(e));
    work.push_back(Entry{e, nullptr, keys.back().text, nullptr});
  }
  SortEntries(&work);
  std::vector<Entry> found;
  const char* previous = nullptr;
  for (const Entry& e : work) {
    if (previous && e.first && kvostr_icmp(previous, e.first) == 0) found.push_back(e);
    previous = e.first;
  }
  return HandleListOf(found);
}
