// Neighbouring services of migration and the property resets, as they behave for an empty
// model.
#include "model/neighbour_hooks.h"

#include "model/attribute.h"
#include "model/property_sets.h"

// stand-in: schemagen
void AttSyncSameNameColDoms(AttributeRecord*, EntityRecord*, void*, AttributeRecord**, UdsTable*) {}

// stand-in: domains
void ColDomForEachCatalogueType(const ColDom* set, void (*visit)(int32_t type, void* context),
                                void* context) {
  // Without the catalogue, the types the set holds values of (up its parent chain) stand
  // for it, each once, nearest set first.
  for (const ColDom* s = set; s; s = s->parent)
    for (const ColDomValue* v = s->values; v; v = v->next) {
      if (v->type >= 3000 || v->type == CDT_UDP_LIST) continue;  // logical and list types
      bool seen = false;
      for (const ColDom* t = set; t != s && !seen; t = t->parent)
        seen = ColDomFindLocalValue(t, v->type) != nullptr;
      if (!seen) visit(v->type, context);
    }
}

// stand-in: domains
bool ColDomTypeIsUsedByDBMS(int32_t, int) { return true; }

// stand-in: domains
void ColDomForEachClientType(int, void (*)(int32_t, void*), void*) {}

// stand-in: model
bool IsVKSNotation(HWND) { return false; }

// stand-in: model
const char* valid_VKS_rel(EntityRecord*, EntityRecord*) { return nullptr; }

// stand-in: reverse
bool ImportRefusalsActive(void) { return false; }

// stand-in: reverse
void ImportRefusalsAppend(const char*) {}

// stand-in: targets
void CaseBridgeLogRefusal(int, const char*) {}

// stand-in: render
hstring AttAppendDisplayLine(const AttributeRecord* att, hstring text, int) {
  // Without the display module a line is the attribute's name.
  text = kvostr_append(text ? text : kvostr_dup(""), AttNameRef(att) ? AttNameRef(att) : "");
  return kvostr_append(text, "\r\n");
}

// stand-in: render
void EntSetDisplayFlag1(HWND, EntityRecord* entity, HDC) {
  if (entity) entity->flags |= ENTF_CHANGING;
}

// stand-in: render
void DiagramRefresh(HWND) {}
