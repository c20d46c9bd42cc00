// Property inheritance on migration.
#include "model/att_inherit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "domains/coldom_value_index.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/neighbour_hooks.h"
#include "model/property_sets.h"
#include "model/resets.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Debug builds: the answers of a shortcut that differ from the lookup it stands for.
uint64_t g_differences = 0;
const KvoResetRegistrar kReset([] { g_differences = 0; });

constexpr int32_t kEditStyle = 1015;
constexpr int32_t kFKEditStyle = 1016;

// The Kelvo window property of the client tool, whose catalogue a copy of all properties
// walks after the DBMS's.
constexpr int kClientTool = 30;

std::string lower(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The domains interface reads sets as they are kept; the readers here change nothing.
ColDom* mut(const ColDom* set) { return const_cast<ColDom*>(set); }

struct Copy {
  const ColDom* from;
  ColDom* to;
  int dbms;
  bool same_domain;
  bool from_local;  // the source has a local override: only its own values count
  uint64_t held;    // with from_local, the filter of the ids both sets held at the start
};

// One value of the source copied to the copy. A source with an override gives its own
// values only: a type that neither set holds then leaves the copy as it is (the copy would
// remove a value it does not have). Most types of a copy of all properties are such, and
// are passed over on the filter of the ids the two sets held before the copy (the copy
// adds only ids of the source); a type on the filter's bits is looked up in both sets.
// The filter's answer is read where the copy is asked for, so that the types it passes over
// cost no call.
[[gnu::always_inline]] inline void copy_value(const Copy& c, int32_t type, uint64_t bit) {
  if (c.from_local && (!(c.held & bit) || (!coldom_index::find(c.from->values, type) &&
                                           !coldom_index::find(c.to->values, type))))
    return;
  ColDomCopyValue(c.from, c.to, type, c.from_local, c.same_domain);
}

void copy_datatype(const Copy& c) {
  HWND window = kvo_current_window();
  if ((c.dbms == 172 || c.dbms == 173) && KelvoGetDBMSVersion(window) >= 5 &&
      (ColDomGetNullOption(c.from, c.dbms) & 0x0B) == 8) {
    // An identity key: the copy takes the user-defined datatype the key's comes from, and
    // is a plain NOT NULL column unless it has a null option of its own.
    ColDom* udd = nullptr;
    hstring datatype = ColDomGetDatatype(mut(c.from), nullptr, nullptr, &udd);
    if (udd && datatype) ColDomSetStringValue(c.to, CDT_DATATYPE, datatype, true, false);
    mem_free(datatype);
    if (!ColDomFindLocalValue(c.to, CDT_NULL_OPTION, nullptr))
      ColDomSetIntValue(c.to, CDT_NULL_OPTION, 1, 0);
    return;
  }
  // Only the DBMSs with auto-numbering datatypes read the datatype here.
  const char* text =
      AttDatatypeMayAutoNumber(c.dbms) ? ColDomStringRef(c.from, CDT_DATATYPE) : nullptr;
  if (hstring plain = text ? AttDatatypeWithoutAutoNumber(text, c.dbms) : nullptr) {
    ColDomSetStringValue(c.to, CDT_DATATYPE, plain, true, true);
    mem_free(plain);
    return;
  }
  copy_value(c, CDT_DATATYPE, coldom_index::filter_bit(CDT_DATATYPE));
}

// Whether copy_datatype leaves the copy as it is without a look at either set: for a DBMS
// with neither identity keys nor auto-numbering datatypes it copies the datatype as any
// other type, which neither set holds when the filter says so.
bool datatype_left_alone(const Copy& c) {
  return c.from_local && c.dbms != 172 && c.dbms != 173 && !AttDatatypeMayAutoNumber(c.dbms) &&
         !(c.held & coldom_index::filter_bit(CDT_DATATYPE));
}

void copy_edit_style(const Copy& c) {
  // The foreign-key edit style of the source (looked up with the edit style as the
  // alternative) becomes the copy's edit style.
  ColDom* holder = nullptr;
  intptr_t value = 0;
  if (ColDomLookupInherited(mut(c.from), kFKEditStyle, &value, &holder, nullptr, kEditStyle) &&
      holder && ColDomFindLocalValue(holder, kFKEditStyle, nullptr) &&
      ColDomValuesFindValueCopy(holder->values, kFKEditStyle, &value, nullptr)) {
    ColDomPutValue(c.to, kEditStyle, value);
    return;
  }
  copy_value(c, kEditStyle, coldom_index::filter_bit(kEditStyle));
}

// Whether AttCopyProp copies anything of the type for the DBMS: never for ids naming no
// property type or the null option, for 1 to 19 only what the DBMS uses.
bool copies_type(int32_t type, int dbms) {
  if (type <= 0 || type == CDT_NULL_OPTION) return false;
  return type >= 20 || type == CDT_DATATYPE || type == kEditStyle ||
         ColDomTypeIsUsedByDBMS(type, static_cast<DbmsId>(dbms));
}

// AttCopyProp for a type that it copies.
void copy_type(const Copy& c, int32_t type, uint64_t bit) {
  if (type == CDT_DATATYPE) return copy_datatype(c);
  if (type == kEditStyle) return copy_edit_style(c);
  copy_value(c, type, bit);
}

void AttCopyProp(const Copy& c, int32_t type) {
  if (copies_type(type, c.dbms)) copy_type(c, type, coldom_index::filter_bit(type));
}

// A type a copy goes through, with its bit of an id filter.
struct TypeToCopy {
  int32_t type;
  uint64_t bit;
};

// The texts a copy takes after the other properties, in this order, each with its bit of an
// id filter worked out as the program is built.
constexpr TypeToCopy kTexts[] = {
    {CDT_DEFINITION, coldom_index::filter_bit(CDT_DEFINITION)},
    {CDT_NOTE, coldom_index::filter_bit(CDT_NOTE)},
    {CDT_LOGICAL_ONLY, coldom_index::filter_bit(CDT_LOGICAL_ONLY)},
    {CDT_ATT_ICON, coldom_index::filter_bit(CDT_ATT_ICON)},
    {CDT_UDP_LIST, coldom_index::filter_bit(CDT_UDP_LIST)},
};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];

// The window settings a copy of chosen properties reads (a copy of all properties reads
// none of them).
struct Settings {
  uint32_t display = 0;
  bool migrate_props = false;
  intptr_t definition_pref = 0;
};

Settings read_settings(HWND window) {
  Settings s;
  bool physical = DiagramProp(window, WP_PHYSICAL_LEVEL) != 0;
  s.display = static_cast<uint32_t>(DiagramProp(window, WP_DISPLAY_BITS));
  auto prefs = static_cast<uint32_t>(DiagramProp(window, WP_PREFS));
  s.migrate_props = physical ? !(prefs & 0x200000) : !(s.display & 0x80000);
  s.definition_pref = DiagramProp(window, WP_MIGRATE_DEFINITION);
  return s;
}

// The types a copy of all properties goes through for the DBMS and client tool: the DBMS
// catalogue's in its order, then the client's, without those AttCopyProp passes over. The
// catalogues and what each DBMS uses are fixed tables, so the list is made once per pair
// instead of once per new copy.
//
// The list comes with what lets a copy from a set with an override visit only the types it does
// something for: those copied whatever the sets hold (the datatype and the edit style) and
// those whose filter bit the two sets' filter has (every other type leaves the copy as it
// is), by their places in the list.
struct TypesToCopy {
  std::vector<TypeToCopy> types;
  std::vector<uint8_t> always;  // places of the types copied whatever the sets hold
  uint64_t bits = 0;            // the filter bits of the other types
  // The places of the other types, by filter bit: from first[bit] to first[bit + 1].
  std::vector<uint8_t> by_bit;
  uint16_t first[65] = {};
  // Whether the list has the attribute name; without it, no part of a copy of all
  // properties reads the name or the null option, which nearly every set holds.
  bool copies_name = false;
};

bool copied_always(int32_t type) { return type == CDT_DATATYPE || type == kEditStyle; }

void index_types(TypesToCopy* list) {
  std::vector<std::vector<uint8_t>> places(64);
  for (size_t i = 0; i < list->types.size() && i < 255; ++i) {
    const TypeToCopy& t = list->types[i];
    if (copied_always(t.type)) {
      list->always.push_back(static_cast<uint8_t>(i));
      continue;
    }
    int bit = __builtin_ctzll(t.bit);
    list->bits |= t.bit;
    if (t.type == CDT_ATT_NAME) list->copies_name = true;
    places[bit].push_back(static_cast<uint8_t>(i));
  }
  for (int bit = 0; bit < 64; ++bit) {
    list->first[bit] = static_cast<uint16_t>(list->by_bit.size());
    list->by_bit.insert(list->by_bit.end(), places[bit].begin(), places[bit].end());
  }
  list->first[64] = static_cast<uint16_t>(list->by_bit.size());
}

const TypesToCopy& all_props_types(int dbms, intptr_t client) {
  static std::map<std::pair<int, intptr_t>, TypesToCopy> lists;
  // A model is migrated for one pair at a time: the list of the last pair asked for is
  // answered without the map (its nodes, and so the list, stay where they are).
  static std::pair<int, intptr_t> last_key;
  static const TypesToCopy* last = nullptr;
  if (last && last_key == std::pair<int, intptr_t>{dbms, client}) return *last;
  auto [it, added] = lists.try_emplace({dbms, client});
  last_key = {dbms, client};
  last = &it->second;
  if (added) {
    TypesToCopy& list = it->second;
    auto walk = [&list, dbms](int32_t (*next)(int32_t)) {
      for (int32_t type = next(0); type; type = next(type))
        if (copies_type(type, dbms)) list.types.push_back({type, coldom_index::filter_bit(type)});
    };
    walk(db_coldom_type_iterator);
    if (client == 1) walk(pb_coldom_type_iterator);
    if (client == 3) walk(vb_coldom_type_iterator);
    index_types(&list);
  }
  return it->second;
}

// Every type of the list copied, in the list's order. From a set with an override only the
// types that copy_type does something for are visited: the places of those copied always
// and of those on the filter's bits, sorted back into the list's order.
void copy_all(const Copy& c, const TypesToCopy& list) {
  constexpr size_t kPicked = 64;
  uint8_t picked[kPicked];
  size_t n = 0;
  bool fits = c.from_local && list.types.size() <= 255;
  if (fits) {
    for (uint8_t place : list.always) picked[n++] = place;
    for (uint64_t bits = c.held & list.bits; bits && fits; bits &= bits - 1) {
      int bit = __builtin_ctzll(bits);
      size_t count = static_cast<size_t>(list.first[bit + 1] - list.first[bit]);
      if (n + count > kPicked) {
        fits = false;
        break;
      }
      for (uint16_t k = list.first[bit]; k < list.first[bit + 1]; ++k) picked[n++] = list.by_bit[k];
    }
  }
  if (!fits) {
    for (const TypeToCopy& t : list.types) copy_type(c, t.type, t.bit);
    return;
  }
  if (n > 1) std::sort(picked, picked + n);
  for (size_t k = 0; k < n; ++k) {
    const TypeToCopy& t = list.types[picked[k]];
    if (t.type == CDT_DATATYPE && datatype_left_alone(c)) continue;
    copy_type(c, t.type, t.bit);
  }
}

#ifndef NDEBUG
// Debug builds: the full copy of all properties from a set with an override visits every
// type of the list and every text wanted; each that the filter passed over would change the
// copy if either set held it. Any that one holds after the copy counts as a difference.
void check_passed_over(const Copy& c, const TypesToCopy& list, const bool* wanted) {
  if (!c.from_local) return;
  auto holds = [&](int32_t type) {
    return coldom_index::find(c.from->values, type) || coldom_index::find(c.to->values, type);
  };
  for (const TypeToCopy& t : list.types)
    if (!copied_always(t.type) && !(c.held & t.bit) && holds(t.type)) AttCopyPropsNoteDifference();
  for (int i = 0; i < kTextCount; ++i)
    if (wanted[i] && !(c.held & kTexts[i].bit) && holds(kTexts[i].type))
      AttCopyPropsNoteDifference();
  if (!(c.held & coldom_index::filter_bit(CDT_DATATYPE)) && holds(CDT_DATATYPE))
    AttCopyPropsNoteDifference();
}
#endif

// The filter of the ids the set holds that a copy of all properties with the list may ask
// about (see copy_value): the null option is never copied and the name only when the list
// has it. Leaving them out keeps their bits from letting other types through (the name's
// bit is the property values').
uint64_t asked_filter(const UdsTable* values, const TypesToCopy& list) {
  return coldom_index::id_filter(values, CDT_NULL_OPTION,
                                 list.copies_name ? coldom_index::kNoId : CDT_ATT_NAME);
}

}  // namespace

hstring AttDatatypeWithoutAutoNumber(const char* text, int dbms) {
  if (!text || !AttDatatypeMayAutoNumber(dbms)) return nullptr;
  std::string low = lower(text);
  switch (dbms) {
    case 173: {
      size_t at = low.find("identity");
      return at == std::string::npos ? nullptr : kvostr_dup(std::string(text, at).c_str());
    }
    case 179:
      return low.compare(0, 6, "serial") == 0 ? kvostr_dup("integer") : nullptr;
    case 186:
      return low.find("counter") != std::string::npos ? kvostr_dup("Long Integer") : nullptr;
    case 187:
      return low.find("autoincrement") != std::string::npos ? kvostr_dup("Long Integer") : nullptr;
    default:
      return nullptr;
  }
}

namespace {

// The domain of an attribute whose set is set, as AttGetDomainColDom gives it: the parent of
// an override, else the set itself.
ColDom* domain_of(ColDom* set) { return set && set->kind == COLDOM_LOCAL ? set->parent : set; }

// Whether what the caller looked up shows that the copy has no namesakes (see NamedBefore):
// it still has the name looked up, and none of the attributes that had the name before it
// was made could be one (each is a view column or owned).
bool known_without_namesakes(const AttributeRecord* copy, const NamedBefore& before) {
  if (!before.named || !before.name || !AttNameIs(copy, before.name, before.hash)) return false;
  for (const AttributeRecord* a : *before.named)
    if (a != copy && a->key_kind != KEY_VIEW_COLUMN && !owned_att(a)) return false;
  return true;
}

}  // namespace

void AttInheritProps(EntityRecord* entity, AttributeRecord* copy, AttributeRecord* source,
                     int flags, NamedBefore before, int dbms) {
  // The source's set is read from its record, as AttGetColDom reads it.
  if (!copy || !source || flags == 0 || !source->property_set) return;
  HWND window = kvo_current_window();
  bool all = flags & MIGRATE_ALL_PROPS;
  Settings settings = all ? Settings{} : read_settings(window);
  uint32_t display = settings.display;
  bool same = all || settings.migrate_props ||
              (AttGetDomainColDom(copy, true) == AttGetDomainColDom(source, true) &&
               !(flags & MIGRATE_NAMES_TEXTS));
  if (same) AttSetDomainColDom(copy, domain_of(source->property_set));
  ColDom* to = AttGetOrCreateLocalColDom(copy, entity ? entity : copy->owner);
  const ColDom* from = source->property_set;  // after the copy's set is made: it may be this
  if (!to || to == from) return;
  bool from_local = from && from->kind == COLDOM_LOCAL;  // AttGetOwnColDom's test
#ifndef NDEBUG
  if (dbms >= 0 && dbms != ModelCurrentDbms()) AttCopyPropsNoteDifference();
#endif
  if (dbms < 0) dbms = ModelCurrentDbms();
  const TypesToCopy* list = all ? &all_props_types(dbms, KelvoProp(window, kClientTool)) : nullptr;
  uint64_t held = 0;
  if (from_local && all)
    held = asked_filter(from->values, *list) | asked_filter(to->values, *list);
  else if (from_local)
    held = coldom_index::id_filter(from->values) | coldom_index::id_filter(to->values);
  Copy c{from, to, dbms, same, from_local, held};

  if (all) {
    copy_all(c, *list);
  } else if (flags & MIGRATE_FEATURES) {
    UdsTable* features = ResetsGet(window, KP_MIGRATE_FEATURES);
    int32_t slots = features ? uds_get_nslots(features) : 0;
    for (int i = 0; i < slots; ++i)
      if (UdsRow row = uds_row_by_index(features, i))
        AttCopyProp(c, static_cast<int32_t>(uds_row_val(0, row)));
  }
  if (flags & (MIGRATE_ALL_PROPS | MIGRATE_NAMES_TEXTS)) {
    // The reduced property sets keep one domain per set, so the logical domain follows the
    // domain above.
    intptr_t definition_pref = settings.definition_pref;
    bool wanted[kTextCount] = {
        // in the order of kTexts
        all || definition_pref == 7001 || definition_pref == 7002,
        all || (display & 0x100000),
        all || (display & 0x40000),
        all || !(display & 0x8000000),
        all || (display & 0x4000000),
    };
    for (int i = 0; i < kTextCount; ++i)
      if (wanted[i]) copy_value(c, kTexts[i].type, kTexts[i].bit);
#ifndef NDEBUG
    if (all) check_passed_over(c, *list, wanted);
#endif
  }
  EntityRecord* owner = entity ? entity : copy->owner;
  if (known_without_namesakes(copy, before)) {
#ifndef NDEBUG
    // The lookup left out finds nothing either, or the shortcut is counted as a difference.
    std::vector<AttributeRecord*> found;
    const char* name = AttNameRef(copy);
    EntNamesakes(owner, copy, name, AttNameHashOf(name), &found);
    if (!found.empty()) AttCopyPropsNoteDifference();
#endif
    return;
  }
  AttributeRecord* holder = copy;
  AttSyncSameNameColDoms(copy, owner, nullptr, &holder, nullptr);
}

void AttPropagateFeature(AttributeRecord* att, EntityRecord* entity, int32_t id) {
  if (!att) return;
  if (UdsTable* one = ResetsNew()) {
    ResetsSetType(one, id, true);
    AttributeRecord* holder = att;
    AttSyncSameNameColDoms(att, entity, nullptr, &holder, one);
    uds_delete(one);
  }
  if (att->key_kind == KEY_PRIMARY) KeyMigrateAtt(entity, att, att, MIGRATE_FEATURES, nullptr);
}

void AttCopyPropsNoteDifference(void) { ++g_differences; }

std::string AttCopyPropsCheck(void) {
  return g_differences ? "new copies: a property set from what the caller knew differs from a "
                         "lookup\n"
                       : "";
}
