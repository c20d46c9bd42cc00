// Property inheritance on migration. The property catalogue of the domain subsystem is not
// here yet: every property the source's set holds of its own stands for the catalogue,
// and the migrate features (Kelvo property 48) are empty.
#include "model/att_inherit.h"

#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// The catalogue types copied with "all properties": not the null option (never copied),
// not the name (the copy is named after its parent) and not the texts handled below.
bool catalogue_type(int32_t type) {
  return type != CDT_NULL_OPTION && type != CDT_ATT_NAME && type != CDT_DEFINITION &&
         type != CDT_NOTE && type != CDT_LOGICAL_ONLY && type != CDT_ATT_ICON &&
         type != CDT_UDP_LIST;
}

}  // namespace

void AttInheritProps(EntityRecord* entity, AttributeRecord* copy, AttributeRecord* source,
                     int flags) {
  if (!copy || !source || flags == 0 || !AttGetColDom(source)) return;
  HWND window = kvo_current_window();
  bool physical = GetWindowProp(window, WP_PHYSICAL_LEVEL) != 0;
  auto display = static_cast<uint32_t>(GetWindowProp(window, WP_DISPLAY_BITS));
  auto prefs = static_cast<uint32_t>(GetWindowProp(window, WP_PREFS));
  bool migrate_props = physical ? !(prefs & 0x200000) : !(display & 0x80000);
  bool same = (flags & MIGRATE_ALL_PROPS) || migrate_props ||
              (AttGetDomainColDom(copy, true) == AttGetDomainColDom(source, true) &&
               !(flags & MIGRATE_NAMES_TEXTS));
  if (same) AttSetDomainColDom(copy, AttGetDomainColDom(source, true));
  ColDom* to = AttGetOrCreateLocalColDom(copy, entity ? entity : copy->owner);
  ColDom* from = AttGetColDom(source);
  if (!to || to == from) return;
  bool from_local = AttGetOwnColDom(source) != nullptr;

  if (flags & MIGRATE_ALL_PROPS) {
    for (int32_t type : ColDomOwnTypes(from))
      if (catalogue_type(type)) ColDomCopyValue(from, to, type, from_local, same);
  }
  if (!(flags & (MIGRATE_ALL_PROPS | MIGRATE_NAMES_TEXTS))) return;
  bool all = flags & MIGRATE_ALL_PROPS;
  intptr_t definition_pref = GetWindowProp(window, WP_MIGRATE_DEFINITION);
  struct Text {
    int32_t type;
    bool wanted;
  } texts[] = {
      {CDT_DEFINITION, all || definition_pref == 7001 || definition_pref == 7002},
      {CDT_NOTE, all || (display & 0x100000)},
      {CDT_LOGICAL_ONLY, all || (display & 0x40000)},
      {CDT_ATT_ICON, all || !(display & 0x8000000)},
      {CDT_UDP_LIST, all || (display & 0x4000000)},
  };
  for (const Text& t : texts)
    if (t.wanted) ColDomCopyValue(from, to, t.type, from_local, same);
}
