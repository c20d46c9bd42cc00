// Model checks on domains: the domains no attribute uses (directly or as the parent of a
// used domain) and the domains without definition.
#include <unordered_set>

#include "domains/coldom.h"
#include "domains/coldom_users.h"
#include "exchange/checks/check_lists.h"
#include "foundation/string_lib.h"
#include "kelvo/checks.h"
#include "model/property_sets.h"
#include "state/current_window.h"

using namespace kvo_checks;

namespace {

typedef std::unordered_set<const ColDom*> UsedSets;

// Marks the set and every set above it; a set marked already has its chain marked, so the
// walk stops there (also on a cycle read from a damaged file).
void mark_with_parents(UsedSets* used, const ColDom* set) {
  for (const ColDom* s = set; s && used->insert(s).second; s = s->parent) {
  }
}

bool mark_attribute_domain(ColDom* domain, void*, void*, void* data) {
  mark_with_parents(static_cast<UsedSets*>(data), domain);
  return true;
}

bool builtin_or_default(const ColDom* set) {
  return set->kind >= COLDOM_STRING && set->kind <= COLDOM_BLOB;
}

// Sorted as both domain checks sort: logical by the domain logical name, physical by the
// domain physical name for the DBMS of the current diagram window; ignoring case.
UdsTable* sorted_domains(std::vector<ColDom*> sets, bool logical) {
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  std::vector<Entry> entries;
  std::vector<Key> keys;
  entries.reserve(sets.size());
  keys.reserve(sets.size());
  for (ColDom* set : sets) {
    if (logical) {
      keys.push_back(Key::Borrowed(ColDomStringRef(set, CDT_DOMAIN_NAME)));
    } else {
      int is_copy = 0;
      hstring name = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
      keys.push_back(is_copy ? Key::Made(name) : Key::Borrowed(name));
    }
    entries.push_back(Entry{set, nullptr, keys.back().text, nullptr});
  }
  SortEntries(&entries);
  return HandleListOf(entries);
}

bool physical_only(ColDom* set) { return ColDomGetBool(set, CDT_PHYSICAL_ONLY, nullptr) != 0; }

}  // namespace

UdsTable* DiagramGetUnusedDomains(HWND window, int logical, int) {
  if (!CheckWindow(window)) return nullptr;
  ColDoms* table = ColDomsGetIfAny(window);
  if (!table) return nullptr;
  // The marks are a set of the check's own: nothing of the model is written, so nothing
  // is left to clear on any way out.
  UsedSets used;
  ColDomsForEach(table, [&](ColDom* set) {
    if (set->kind >= COLDOM_DEFAULT && set->kind <= COLDOM_BLOB) mark_with_parents(&used, set);
    return true;
  });
  ColDomsVisitAttributeDomains(window, &mark_attribute_domain, &used);
  std::vector<ColDom*> unused;
  ColDomsForEach(table, [&](ColDom* set) {
    if (ColDomStringRef(set, CDT_DOMAIN_NAME) && !used.count(set) &&
        !(logical && physical_only(set)))
      unused.push_back(set);
    return true;
  });
  return sorted_domains(std::move(unused), logical != 0);
}

UdsTable* DiagramGetDomainsWithoutDefinitions(HWND window, int logical, DbmsId dbms) {
  if (!CheckWindow(window)) return nullptr;
  ColDoms* table = ColDomsGetIfAny(window);
  if (!table) return nullptr;
  std::vector<ColDom*> found;
  ColDomsForEach(table, [&](ColDom* set) {
    if (logical && physical_only(set)) return true;
    if (!ColDomStringRef(set, CDT_DOMAIN_NAME) || builtin_or_default(set) || ColDomIsDefault(set))
      return true;
    bool blank;
    if (logical) {
      blank = kvostr_is_blank(ColDomStringRef(set, CDT_DOMAIN_DEFINITION)) != 0;
    } else {
      hstring comment = ColDomGetDomainComment(set, dbms);
      blank = kvostr_is_blank(comment) != 0;
      mem_free(comment);
    }
    if (blank) found.push_back(set);
    return true;
  });
  return sorted_domains(std::move(found), logical != 0);
}
