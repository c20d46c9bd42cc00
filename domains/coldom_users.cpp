// The attributes that use a property set as their domain.
#include "domains/coldom_users.h"

#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"

void ColDomsVisitAttributeDomains(HWND window, ColDomUserVisit visit, void* data) {
  if (!window || !visit) return;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!EntIsRealEntity(e)) continue;
    // An attribute whose domain comes back null is skipped, so visit is never handed a null set. A
    // false from visit ends the whole walk, not just this entity's attributes.
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (ColDom* domain = AttGetDomainColDom(a, false))
        if (!visit(domain, a, e, data)) return;
  }
}

namespace {

struct FirstUser {
  const ColDom* set;
  AttributeRecord* att;
  EntityRecord* entity;
};

// Sets are matched by address, so another set with equal contents does not count. The first match
// returns false, which keeps later users from overwriting it.
bool find_first(ColDom* domain, void* att, void* entity, void* data) {
  auto* first = static_cast<FirstUser*>(data);
  if (domain != first->set) return true;
  first->att = static_cast<AttributeRecord*>(att);
  first->entity = static_cast<EntityRecord*>(entity);
  return false;
}

}  // namespace

int ColDomIsUsedByAttribute(ColDom* set, hstring* text) {
  if (text) *text = nullptr;
  if (!set) return 0;
  FirstUser first{set, nullptr, nullptr};
  // Without a current window the walk visits nothing, att stays null and the answer is 0.
  ColDomsVisitAttributeDomains(kvo_current_window(), &find_first, &first);
  if (!first.att) return 0;
  if (text) {
    int must_free = 0;
    // The name is freed only when must_free comes back set, and only after it has been appended to
    // out.
    hstring name = AttGetName(first.att, &must_free);
    hstring out = kvostr_dup(EntGetName(first.entity));
    out = kvostr_append(out, ".");
    out = kvostr_append(out, name);
    if (must_free) mem_free(name);
    *text = out;
  }
  return 1;
}
