// The attribute lines of entity boxes: each entity keeps a coded display text for its key
// area and one for its non-key area (the strings of its two area TextParams), rebuilt on
// demand. Display-word bits 1 and 2 say which is built; clearing them for the whole
// diagram bumps a generation instead of walking every entity, so that a box refresh costs
// the same at 10,000 tables as at 10.
#include <cstring>
#include <unordered_map>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/reset.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/neighbour_hooks.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render/geometry.h"
#include "schemagen/column_access.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int {
  kPropNullOptions = 10,
  kPropPhysical = 40,
  kPropPhysicalDetails = 42,
  kPropRoleNames = 68,
  kPropForeignDesignator = 90,
  kPropDisplayOptions = 140,
};
enum : uint32_t {
  kViewColumnsNoName = 0x4000,
  kLogicalDomain = 0x20000,
  kNoLogicalDesignator = 0x200000,
  kDomainBitmaps = 0x10000000,
  kLogicalKeyIcons = 0x40000000,
  kPhysicalKeyIcons = 0x80000000,
};
enum : long { kBitmapNone = -2, kBitmapColumn = -1, kBitmapKey = -3 };

// The generation of the last diagram-wide clear and the generation each entity's built
// bits belong to.
uint64_t g_generation = 1;
std::unordered_map<const EntityRecord*, uint64_t>& stamps() {
  static std::unordered_map<const EntityRecord*, uint64_t> map;
  return map;
}
void reset_stamps() {
  stamps().clear();
  g_generation = 1;
}
const KvoResetRegistrar kReset(&reset_stamps);

void set_bits(EntityRecord* e, uint16_t bits) {
  uint64_t& stamp = stamps()[e];
  if (stamp != g_generation)
    e->change &= static_cast<uint16_t>(~(DISP_KEY_TEXT | DISP_NONKEY_TEXT));
  stamp = g_generation;
  e->change |= bits;
}

bool has_text_kind(const EntityRecord* e) {
  return e->kind == ENT_INDEPENDENT || e->kind == ENT_DEPENDENT || e->kind == ENT_VIEW;
}

uint32_t options(HWND window) {
  return static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions));
}

bool att_is_foreign(const EntityRecord* entity, const AttributeRecord* att) {
  if (att->name_item && att->name_item->owner_id != entity->id) return true;
  return AttIsFromRecursiveRel(att, nullptr);
}

}  // namespace

// The distinct base names of the entity's same-named migrated attributes, joined with ","
// in the reverse of the order found; two or more are put between the open text and the
// close character ("(" and ')' when not given).
hstring AttRoleBaseNames(const AttributeRecord* att, EntityRecord* entity, const char* open,
                         int close) {
  const char* name = AttNameRef(att);
  if (!name) return nullptr;
  hstring joined = nullptr;
  int count = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark || owned_att(a) || !AttNameEquals(a, name)) continue;
    AttSetMark(a, 1, -1, 1);
    const char* base = AttGetBaseName(a);
    if (!base || !std::strcmp(base, name)) continue;
    if (joined && (std::strstr(joined, base))) continue;
    hstring next = kvostr_dup(base);
    if (joined) next = kvostr_append_free(kvostr_append(next, ","), joined);
    joined = next;
    ++count;
  }
  if (count >= 2) {
    const char closing[2] = {static_cast<char>(close ? close : ')'), 0};
    joined = kvostr_append(kvostr_append_free(kvostr_dup(open ? open : "("), joined), closing);
  }
  return joined;
}

namespace {

// The text of one attribute's line, without its font code; null when it gives none.
hstring attribute_text(HWND window, EntityRecord* entity, AttributeRecord* att, bool physical,
                       int dbms) {
  if (att->mark) return nullptr;
  hstring text = kvostr_dup("");
  if (physical) {
    text = AttAppendColumnName(att, text, dbms, false, 0, nullptr, entity);
    intptr_t details = GetWindowProp(window, kPropPhysicalDetails);
    bool nulls = GetWindowProp(window, kPropNullOptions) != 0;
    if ((details & 1) || nulls) text = kvostr_append(text, ": ");
    if (details & 1)
      text = (details & 2) ? AttAppendDomainName(att, text, static_cast<DbmsId>(dbms), false)
                           : AttAppendDatatype(att, text, static_cast<DbmsId>(dbms), entity);
    if (nulls) {
      text = kvostr_append(text, " ");
      text = kvostr_append(text, (AttGetNullOption(att, dbms) & 1) ? "NOT NULL" : "NULL");
    }
    if (att_is_foreign(entity, att) && GetWindowProp(window, kPropForeignDesignator))
      text = kvostr_append(text, " (FK)");
    AttSetMark(att, 1, -1, 1);
  } else {
    text = kvostr_append(text, AttNameRef(att) ? AttNameRef(att) : "");
    if (GetWindowProp(window, kPropRoleNames)) {
      hstring bases = AttRoleBaseNames(att, entity, "(", ')');
      if (bases && *bases) text = kvostr_append(kvostr_append(text, "."), bases);
      mem_free(bases);
      att->mark = 0;
    }
    if (options(window) & kLogicalDomain) {
      text = kvostr_append(text, ": ");
      text = AttAppendDomainName(att, text, static_cast<DbmsId>(dbms), true);
    }
    if (att_is_foreign(entity, att) && !(options(window) & kNoLogicalDesignator))
      text = kvostr_append(text, " (FK)");
    AttSetMark(att, 1, -1, 1);
  }
  return text;
}

// The bitmap field of a line's font code.
long line_bitmap(HWND window, const AttributeRecord* att, bool physical) {
  bool key = att->key_kind == KEY_PRIMARY;
  uint32_t o = options(window);
  if (physical) return (o & kPhysicalKeyIcons) ? (key ? kBitmapKey : kBitmapColumn) : kBitmapNone;
  // The domains' bitmaps are not kept by the model yet: a domain without one gets the
  // empty column.
  if (o & kDomainBitmaps) return kBitmapColumn;
  if (o & kLogicalKeyIcons) return key ? kBitmapKey : kBitmapColumn;
  return kBitmapNone;
}

}  // namespace

// Appends the attribute's line to the area text the caller builds (the key area, or the
// non-key area for key kinds 100 and 20); the key kind is the area's.
hstring AttAppendAreaLine(AttributeRecord* att, int, EntityRecord* entity, HWND window,
                          hstring area) {
  bool physical = GetWindowProp(window, kPropPhysical) != 0;
  if (!AttIsShownInView(entity, att, physical)) return area;
  int dbms = KelvoGetDBMS(window);
  hstring line = attribute_text(window, entity, att, physical, dbms);
  if (!line) return area;
  if (!*line) {
    mem_free(line);
    return area;
  }
  AttResolveInheritedStyle(entity, att);
  area = FontCodeAppend(area, att->display, 2, (att->flags & 2) ? 1 : 0,
                        line_bitmap(window, att, physical));
  area = kvostr_append(kvostr_append_free(area, line), "\r\n");
  return area;
}

namespace {

TextParams* area_params(EntityRecord* entity, int key_kind) {
  return key_kind == KEY_NON_KEY || key_kind == KEY_VIEW_COLUMN ? entity->second_label_defaults
                                                                : entity->label_defaults;
}

}  // namespace

uint16_t EntDisplayTextBits(const EntityRecord* entity) {
  auto it = stamps().find(entity);
  if (it == stamps().end() || it->second != g_generation) return 0;
  return entity->change & (DISP_KEY_TEXT | DISP_NONKEY_TEXT);
}

void EntsClearDisplayBits(int, uint16_t mask) {
  if (mask & (DISP_KEY_TEXT | DISP_NONKEY_TEXT)) ++g_generation;
}

void EntBuildAreaText(EntityRecord* entity, int key_kind) {
  if (!entity || !has_text_kind(entity)) return;
  TextParams* params = area_params(entity, key_kind);
  if (!params) return;
  HWND window = kvo_current_window();
  if (params == entity->label_defaults) EntClearAttMarks(entity);
  hstring area = kvostr_dup("");
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (key_kind == -1 || a->key_kind == key_kind)
      area = AttAppendAreaLine(a, key_kind, entity, window, area);
  size_t n = kvostr_len_opt(area);
  if (n >= 2 && area[n - 2] == '\r' && area[n - 1] == '\n') area[n - 2] = 0;
  mem_free(params->string);
  params->string = area;
}

int KelvoIsDisplayLevel6(void) { return KelvoGetDisplayLevel(kvo_current_window()) == 6 ? 1 : 0; }

void EntEnsureDisplayText(EntityRecord* entity) {
  if (!entity) return;
  uint16_t bits = EntDisplayTextBits(entity);
  if (!(bits & DISP_KEY_TEXT)) {
    if (KelvoIsDisplayLevel6()) {
      EntSortAttributes(entity, 2, false);
      EntBuildAreaText(entity, -1);
      EntSortAttributes(entity, 1, false);
      // The non-key area stays empty: every attribute is in the key area.
      if (TextParams* other = entity->second_label_defaults) {
        mem_free(other->string);
        other->string = kvostr_dup("");
      }
      bits |= DISP_NONKEY_TEXT;
    } else {
      EntBuildAreaText(entity, KEY_PRIMARY);
    }
    bits |= DISP_KEY_TEXT;
    set_bits(entity, bits);
  }
  if (!(bits & DISP_NONKEY_TEXT)) {
    EntBuildAreaText(entity, entity->kind == ENT_VIEW ? KEY_VIEW_COLUMN : KEY_NON_KEY);
    set_bits(entity, bits | DISP_NONKEY_TEXT);
  }
}

void EntRefreshDisplay(EntityRecord* entity) {
  EntsClearDisplayBits(0, DISP_KEY_TEXT | DISP_NONKEY_TEXT);
  EntEnsureDisplayText(entity);
}

const char* EntAreaDisplayText(const EntityRecord* entity, int area) {
  if (!entity) return nullptr;
  const TextParams* p = area == 0 ? entity->label_defaults : entity->second_label_defaults;
  return p ? p->string : nullptr;
}

// The editing form of a line is what the user edits in the box: the attribute's name (the
// column name at the physical level), without font code or designators; a same-named
// attribute already listed gives none.
hstring AttAppendDisplayLine(const AttributeRecord* att, hstring text, int dbms) {
  if (!text) text = kvostr_dup("");
  if (!att || att->mark) return text;
  HWND window = kvo_current_window();
  auto* a = const_cast<AttributeRecord*>(att);
  if (GetWindowProp(window, kPropPhysical) != 0)
    text = AttAppendColumnName(a, text, dbms, false, 0, nullptr, a->owner);
  else
    text = kvostr_append(text, AttNameRef(a) ? AttNameRef(a) : "");
  AttSetMark(a, 1, -1, 1);
  return kvostr_append(text, "\r\n");
}

namespace {

// The words of a display text: one starts at the text's start, after a line end and after
// "."; it ends at CR, LF, "(" or the end (from "(" on, the rest of the line is skipped).
// A word matches when, without its trailing blanks, it is the name byte for byte; blank
// turns the match into LF characters (from its line's start when it follows a ".").
int find_display_word(const char* name, char* text, bool blank) {
  if (!name || !text) return 0;
  const size_t n = std::strlen(name);
  char* line = text;
  char* word = text;
  bool after_dot = false;
  for (;;) {
    char* end = word;
    while (*end && *end != '\r' && *end != '\n' && *end != '(') ++end;
    char* last = end;
    while (last > word && last[-1] == ' ') --last;
    if (static_cast<size_t>(last - word) == n && std::memcmp(word, name, n) == 0) {
      if (blank)
        for (char* p = after_dot ? line : word; p < end; ++p) *p = '\n';
      return 1;
    }
    if (char* dot = static_cast<char*>(std::memchr(word, '.', static_cast<size_t>(end - word)))) {
      word = dot + 1;
      after_dot = true;
      continue;
    }
    while (*end && *end != '\r' && *end != '\n') ++end;
    if (!*end) return 0;
    while (*end == '\r' || *end == '\n') ++end;
    line = word = end;
    after_dot = false;
  }
}

}  // namespace

int DisplayTextHasName(const char* name, const char* text) {
  return find_display_word(name, const_cast<char*>(text), false);
}

int DisplayTextBlankName(const char* name, char* text) {
  return find_display_word(name, text, true);
}
