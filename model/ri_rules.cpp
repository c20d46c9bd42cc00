// Default rules of new relationships.
#include "model/ri_rules.h"

#include "diagram/current_window.h"
#include "kelvo/window_props.h"
#include "model/model_delete.h"

namespace {

RelationshipRecord* template_of(int32_t kind, int32_t null_option) {
  int slot = kind == REL_IDENTIFYING        ? 12
             : kind == REL_SUBTYPE          ? 15
             : null_option == NULLS_ALLOWED ? 13
                                            : 14;
  return reinterpret_cast<RelationshipRecord*>(KelvoGetWindowProp(kvo_current_window(), slot));
}

}  // namespace

void RefintegSetDefaultRules(RelationshipRecord* rel) {
  if (!rel) return;
  const RelationshipRecord* tmpl = template_of(rel->kind, rel->null_option);
  if (!tmpl) return;
  for (int i = 0; i < 6; ++i) rel->ri[i] = tmpl->ri[i];
}

void RelSetDefaultRules(RelationshipRecord* rel, int32_t kind) {
  if (!rel) return;
  rel->kind = kind;
  RefintegSetDefaultRules(rel);
}

void RefintegFreeTemplates(HWND window) {
  for (int slot = KP_RI_TEMPLATES_FIRST; slot <= KP_RI_TEMPLATES_LAST; ++slot)
    RelationshipFree(reinterpret_cast<RelationshipRecord*>(KelvoGetWindowProp(window, slot)));
}
