// In-place editing on the diagram: the host runs an edit control over the item the
// library names (an entity, table or view name, an attribute line, a text block's text, a
// relationship's verb phrase or constraint name), the library applies the edited text and
// moves on when the user tabs, making new attributes with a default text and dropping
// them again when they are left as they were made.
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/attribute_moves.h"
#include "diagram/selection.h"
#include "diagram/tools.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/att_name_check.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/neighbour_hooks.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/geometry.h"
#include "state/current_window.h"

namespace {

// Describes one diagram item in an InplaceEditInfo, writes the edited text back to the model and
// works out which item comes next. GetSelObjectInfo fills the record from the selection or a
// point, ChangeObjProp applies it, and GetNextObjectInfo applies it and refills the same record
// for the following item. The kind field ties these steps together: attribute, entity,
// relationship and definition kinds share one number range without overlap, so kind alone tells
// what the object pointer refers to. An apply can delete the attribute being edited or lay its box
// out again, so positions are read before it and rectangles after it.
enum : int16_t { kKey = 0, kViewColumn = 20, kNonKey = 100 };
// The item kind of an entity's definition (the table comment at the physical level).
enum : int32_t { kDefinition = 12 };
// The entity's text rectangles: the name, and the two areas under it (at display level 3
// the first holds the definition).
enum : int { kNameRect = 1, kKeyArea = 2, kNonKeyArea = 3, kDefinitionRect = 2 };
constexpr int32_t kMaxName = 254, kMaxText = 1024;

bool physical_shown(HWND window) { return KelvoIsDisplayingPhysicalLevel(window) != 0; }
int32_t level_of(HWND window) { return KelvoGetDisplayLevel(window); }

// Takes over h: the string is copied and the memory freed, so a caller must not use or free the
// handle afterwards. Null gives an empty string.
std::string take(hstring h) {
  std::string s = h ? h : "";
  kvoFreeMem(h);
  return s;
}

// The default text of a new attribute at the level shown.
std::string default_att_text(HWND window) {
  const char* t = res_string(physical_shown(window) ? 147 : 146);
  return t ? t : "";
}

// An empty prefix matches nothing. Without that test a missing default text, which
// default_att_text returns as "", would make every name count as a default one.
bool starts_with(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The right and bottom edges lie outside: with left 10 and right 20, x = 19 is in and x = 20 is
// not.
bool inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Kind 5 is left out although GetSelObjectInfo accepts it, so GetNextObjectInfo applies such an
// item, beeps and stops instead of stepping into attribute lines.
bool is_entity_kind(int32_t k) { return k == 1 || k == 6 || k == 17; }
bool is_rel_kind(int32_t k) { return k == 2 || k == 4 || k == 7 || k == 9 || k == 16; }

bool level_shows_atts(HWND window, const EntityRecord* e) { return AttLinesShown(window, e); }

// Attribute lines are edited only with the attribute pointer.
bool atts_editable(HWND window, const EntityRecord* e) {
  return kvoGetCurrentTool(window) == TOOL_ATTRIBUTE && level_shows_atts(window, e);
}

std::vector<AttributeRecord*> shown_atts(HWND window, const EntityRecord* e, int area) {
  return EntShownAtts(window, e, area);
}

// Every key_kind other than 0 counts as non-key, so kViewColumn and kNonKey lines share the lower
// area.
int area_of(const AttributeRecord* a) { return a->key_kind == kKey ? kKeyArea : kNonKeyArea; }

// The physical name comes back as memory to free, which take does; the logical name is freed only
// when AttGetName says so through must_free.
std::string att_text(HWND window, EntityRecord* e, AttributeRecord* a) {
  if (physical_shown(window)) return take(kvoAttGetFieldName(a, KelvoGetDBMS(window), e));
  int must_free = 0;
  hstring name = AttGetName(a, &must_free);
  std::string s = name ? name : "";
  if (must_free) kvoFreeMem(name);
  return s;
}

// Converts the two corners from the window's logical units to device units. Without a device
// context the rectangle comes back unchanged.
RECT to_device(HWND window, const RECT& r) {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  HDC dc = GetDC(window);
  if (dc) {
    LPtoDP(dc, p, 2);
    ReleaseDC(window, dc);
  }
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// Text rectangles are stored relative to the top-left corner of their box. With a box at left 100,
// top 50, the rectangle 5, 10, 60, 25 becomes 105, 60, 160, 75.
RECT moved(const RECT& r, const RECT& box) {
  return RECT{r.left + box.left, r.top + box.top, r.right + box.left, r.bottom + box.top};
}

RECT line_rect(const EntityRecord* e, int area, int line, int lines) {
  return AttLineRect(e, area, line, lines);
}

// The record gets a heap copy of its own because the std::string ends with the caller. Whoever
// holds the record frees the text with kvoFreeMem, as IsSelObjVisible does.
void set_text(InplaceEditInfo* info, const std::string& text) {
  kvostr_set_new_string(&info->text, kvostr_dup(text.c_str()));
}

void fill_attribute(HWND window, InplaceEditInfo* info, EntityRecord* e, AttributeRecord* a) {
  std::string text = att_text(window, e, a);
  info->kind = a->key_kind;
  info->object = a;
  info->owner = e;
  set_text(info, text);
  info->max_length = kMaxName;
  info->free_text = 0;
  // This flag tests for a prefix, while att_is_new wants the exact default text. A name that
  // merely begins with the default is therefore reported as default but is not dropped when it is
  // applied.
  info->default_text = text.empty() || starts_with(text, default_att_text(window));
  std::vector<AttributeRecord*> keys = shown_atts(window, e, kKeyArea);
  std::vector<AttributeRecord*> others = shown_atts(window, e, kNonKeyArea);
  int index = 0, line = 0, lines = 0, area = area_of(a);
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == a) index = static_cast<int>(i) + 1, line = static_cast<int>(i);
  for (size_t i = 0; i < others.size(); ++i)
    if (others[i] == a) index = static_cast<int>(keys.size() + i) + 1, line = static_cast<int>(i);
  lines = static_cast<int>(area == kKeyArea ? keys.size() : others.size());
  info->index = index;
  RECT row = moved(line_rect(e, area, line, lines), e->box);
  info->rect = to_device(window, row);
  RECT area_rect = moved(e->text_rects[area], e->box);
  // The width reaches to the right edge of the whole area, less 2, rather than to the end of the
  // row: a row starting at 105 in an area ending at 200 gives 93.
  info->width = area_rect.right - row.left - 2;
  std::memset(&info->font, 0, sizeof info->font);
}

void fill_entity(HWND window, InplaceEditInfo* info, EntityRecord* e) {
  info->kind = e->kind;
  info->object = e;
  info->owner = nullptr;
  info->index = 0;
  info->free_text = 0;
  // A text block has no name to edit here: its definition is the text, with the longer limit and
  // never flagged as default.
  if (e->kind == ENT_TEXT_BLOCK) {
    set_text(info, EntGetDef(e) ? EntGetDef(e) : "");
    info->free_text = 1;
    info->max_length = kMaxText;
    info->default_text = 0;
  } else {
    std::string text = physical_shown(window) ? take(TableGetNameForDBMS(e, KelvoGetDBMS(window)))
                                              : (EntGetName(e) ? EntGetName(e) : "");
    set_text(info, text);
    info->max_length = kMaxName;
    // A name such as "E/12", or "V/3" on a view, counts as one nobody has chosen yet.
    info->default_text = starts_with(text, e->kind == ENT_VIEW ? "V/" : "E/");
  }
  RECT r = moved(e->text_rects[kNameRect], e->box);
  info->rect = to_device(window, r);
  info->width = info->rect.right - info->rect.left;
  std::memset(&info->font, 0, sizeof info->font);
}

// The definition of an entity, or at the physical level the table comment (the definition
// when there is none).
std::string definition_text(HWND window, const EntityRecord* e) {
  if (physical_shown(window)) return take(TableGetComment(e, true));
  return EntGetDef(e) ? EntGetDef(e) : "";
}

// The object is the entity itself, just as for a name edit. Only kind, set to kDefinition instead
// of the entity's own kind, lets ChangeObjProp and GetNextObjectInfo tell the two edits apart.
void fill_definition(HWND window, InplaceEditInfo* info, EntityRecord* e) {
  info->kind = kDefinition;
  info->object = e;
  info->owner = nullptr;
  info->index = 0;
  set_text(info, definition_text(window, e));
  info->free_text = 1;
  info->max_length = kMaxText;
  info->default_text = 0;
  info->rect = to_device(window, moved(e->text_rects[kDefinitionRect], e->box));
  info->width = info->rect.right - info->rect.left;
  std::memset(&info->font, 0, sizeof info->font);
}

// Index 0 stands for the phrase and 1 for the inverse phrase; apply_relationship relies on the
// same meaning. At the physical level there is a single name, so index does not affect the text.
void fill_relationship(HWND window, InplaceEditInfo* info, RelationshipRecord* rel, int index) {
  info->kind = rel->kind;
  info->object = rel;
  info->owner = nullptr;
  info->index = index;
  std::string text;
  if (physical_shown(window)) {
    text = take(RelGetPhysNameCopy(rel, KelvoGetDBMS(window), 0));
    info->free_text = 0;
  } else {
    TextParams* phrase = index ? rel->inverse_phrase : rel->phrase;
    text = phrase && phrase->string ? phrase->string : "";
    info->free_text = 1;
  }
  set_text(info, text);
  info->max_length = kMaxName;
  info->default_text = starts_with(text, "R/");
  // Both phrases use the same label rectangle. It is not relative to an entity box, so it needs no
  // call to moved.
  info->rect = to_device(window, rel->phrase_label);
  info->width = info->rect.right - info->rect.left;
  std::memset(&info->font, 0, sizeof info->font);
}

AttributeRecord* att_at_point(HWND window, EntityRecord* e, int x, int y) {
  return AttAtPoint(window, e, x, y);
}

// Lays the box out again keeping its top-left corner.
void relayout_keeping_corner(HWND window, EntityRecord* e) {
  // The new layout may shift the box as well as resize it, so the old corner is kept here and only
  // the new size is used. A box at 100, 50 that comes back as 90, 50, 190, 120 ends as 100, 50,
  // 200, 120.
  RECT before = e->box;
  HDC dc = GetDC(window);
  EntRecalcSizeWithDC(e, window, dc);
  if (dc) ReleaseDC(window, dc);
  if (e->box.left != before.left || e->box.top != before.top) {
    LONG w = e->box.right - e->box.left, h = e->box.bottom - e->box.top;
    e->box = RECT{before.left, before.top, before.left + w, before.top + h};
    // The box was changed directly here, so the model's index has to be told of the new position.
    ModelIndexEntityBoxChanged(e);
  }
  InvalidateRect(window, nullptr, FALSE);
}

// With text given, only an exact match with the default counts. With null, the stored name
// decides, so clearing the edit of an attribute that still has its default name also counts as
// new.
bool att_is_new(HWND window, EntityRecord* e, AttributeRecord* a, const char* text) {
  std::string def = default_att_text(window);
  if (text) return def == text;
  std::string name = att_text(window, e, a);
  return name.empty() || name == def;
}

// Only a cleared edit, passed as null, on an attribute that passes owned_att asks for deletion.
// Other attributes with a cleared edit go on to rename_attribute, which clears their name.
bool att_is_deletable(EntityRecord* e, AttributeRecord* a, const char* text) {
  (void)e;
  return owned_att(a) && !text;
}

void delete_attribute(HWND window, EntityRecord* e, AttributeRecord* a) {
  // Read before the delete, because the record must not be touched after it. Removing a key
  // attribute refreshes the whole diagram; for others laying out this box is enough.
  bool key = a->key_kind == kKey;
  kvoDeleteEA(window, e, a);
  e->change |= ENTC_ATTS;
  relayout_keeping_corner(window, e);
  if (key) DiagramRefresh(window);
}

// Renames an attribute from the edit; 0 when nothing changed or the name was refused.
int rename_attribute(HWND window, EntityRecord* e, AttributeRecord* a, const char* text) {
  // Null skips this comparison, so a request to clear the name always goes on to the code below.
  if (text && att_text(window, e, a) == text) return 0;
  if (physical_shown(window)) {
    kvoSetEAProperty(window, e, a, 3, reinterpret_cast<intptr_t>(text));
  } else if (text) {
    hstring unique = get_unique_att_name(text, e, a->key_kind, 0, a);
    if (!unique) return 0;
    AttRenameGroup(a, unique);
    kvoFreeMem(unique);
  } else {
    AttRenameGroup(a, nullptr);
  }
  relayout_keeping_corner(window, e);
  DiagramRefresh(window);
  SetWindowProp(window, WP_MODIFIED, 1);
  return 1;
}

// Applies the attribute item's text; true when the attribute is still there afterwards.
bool apply_attribute(HWND window, InplaceEditInfo* info) {
  auto* a = static_cast<AttributeRecord*>(info->object);
  EntityRecord* e = info->owner;
  // An empty edit becomes null, the one form in which att_is_new, att_is_deletable and
  // rename_attribute recognise a cleared text.
  const char* text = info->text && *info->text ? info->text : nullptr;
  if (!att_is_new(window, e, a, text) && !att_is_deletable(e, a, text)) {
    if (rename_attribute(window, e, a, text)) return true;
    // rename_attribute returns 0 both for an unchanged name and for a refused one. A stored name
    // equal to the edit means nothing had to change, so the attribute stays.
    if (text && att_text(window, e, a) == text) return true;
    // The name was refused: a new attribute still carrying its default text goes again.
    if (att_is_new(window, e, a, nullptr) || att_is_deletable(e, a, nullptr)) {
      delete_attribute(window, e, a);
      return false;
    }
    return true;
  }
  // Reached when the text is still the default or was cleared. After a false return info->object
  // points to a deleted attribute and must not be used until the record is filled again.
  delete_attribute(window, e, a);
  return false;
}

void apply_entity(HWND window, InplaceEditInfo* info) {
  auto* e = static_cast<EntityRecord*>(info->object);
  std::string text = info->text ? info->text : "";
  if (e->kind == ENT_TEXT_BLOCK) {
    // A text block may be emptied, unlike a name: further down an empty name is ignored and the
    // old one stays.
    if (text != (EntGetDef(e) ? EntGetDef(e) : "")) {
      EntSetDef(e, kvostr_dup(text.c_str()));
      relayout_keeping_corner(window, e);
      SetWindowProp(window, WP_MODIFIED, 1);
    }
    return;
  }
  std::string current = physical_shown(window) ? take(TableGetNameForDBMS(e, KelvoGetDBMS(window)))
                                               : (EntGetName(e) ? EntGetName(e) : "");
  if (text == current || text.empty()) return;
  if (physical_shown(window)) {
    TableSetName(e, text.c_str());  // the entity keeps the name it answers with
    // A table named while its entity still has a generated name passes the name on to the entity.
    // With the logical name "E/5", typing ORDERS sets both; with "Customer" only the table name
    // changes. Views never pass it on.
    if (e->kind != ENT_VIEW && starts_with(EntGetName(e) ? EntGetName(e) : "", "E/"))
      EntSetNameChecked(e, text.c_str(), false);
  } else {
    EntSetNameChecked(e, text.c_str(), false);
  }
  relayout_keeping_corner(window, e);
  SetWindowProp(window, WP_MODIFIED, 1);
}

// A definition edit: at the physical level a table with a comment, or a view, takes the
// text as its comment; otherwise the entity takes it as its definition.
void apply_definition(HWND window, InplaceEditInfo* info) {
  auto* e = static_cast<EntityRecord*>(info->object);
  std::string text = info->text ? info->text : "";
  if (text == definition_text(window, e)) return;
  // False asks for the comment without falling back to the definition. An empty answer means the
  // text shown was the definition, so the edit goes back there.
  if (physical_shown(window) && (e->kind == ENT_VIEW || !take(TableGetComment(e, false)).empty()))
    TableSetComment(e, text.c_str());
  else
    EntSetDef(e, kvostr_dup(text.c_str()));
  relayout_keeping_corner(window, e);
  SetWindowProp(window, WP_MODIFIED, 1);
}

void apply_relationship(HWND window, InplaceEditInfo* info) {
  auto* rel = static_cast<RelationshipRecord*>(info->object);
  const char* text = info->text ? info->text : "";
  if (physical_shown(window))
    RelSetName(rel, text, 0, 0);
  else
    RelSetName(rel, text, 1, info->index == 0);
  RelLayoutUnfix(rel);
  DiagramRefresh(window);
  SetWindowProp(window, WP_MODIFIED, 1);
}

// Inserts a new attribute of area at the 1-based position among the area's lines.
AttributeRecord* insert_attribute(HWND window, EntityRecord* e, int16_t key_kind, int position) {
  std::vector<AttributeRecord*> lines =
      shown_atts(window, e, key_kind == kKey ? kKeyArea : kNonKeyArea);
  // The new attribute takes the logical position of the line it displaces, or one more than the
  // last line when position is past the end. With lines at 3, 5 and 7, position 2 gives 5 and
  // position 4 gives 8. An empty area gives 0.
  int16_t logical = 0;
  if (position - 1 < static_cast<int>(lines.size()) && position >= 1)
    logical = lines[static_cast<size_t>(position - 1)]->logical_pos;
  else if (!lines.empty())
    logical = static_cast<int16_t>(lines.back()->logical_pos + 1);
  // Walks all the entity's attributes after the list head, not just the lines of this area, so
  // hidden ones and those of the other area move too. It runs before the insert so that the new
  // attribute is not shifted: 3, 5, 7 becomes 3, 6, 8, leaving 5 free.
  for (AttributeRecord* a = e->atts ? e->atts->next : nullptr; a; a = a->next)
    if (a->logical_pos >= logical) ++a->logical_pos;
  std::string name = default_att_text(window);
  AttributeRecord* made =
      kvoInsertEA(window, 0, name.c_str(), e, logical, key_kind, 0, nullptr, nullptr, 1);
  if (!made) return nullptr;
  // Set again after the insert so that the sort below puts the attribute at the chosen place
  // whatever position the insert left in it.
  made->logical_pos = logical;
  EntSortAttributes(e, 1, false);
  e->change |= ENTC_ATTS;
  relayout_keeping_corner(window, e);
  return made;
}

// Moves within the attribute lists of levels 1, 5, 9 and 11 (split into the key and the
// non-key area) and 6 (one list); false when there is nowhere to go.
bool step_attributes(HWND window, InplaceEditInfo* info, EntityRecord* e, int line_index, int area,
                     bool was_att, bool insert, bool backwards, bool create, bool after) {
  int32_t level = level_of(window);
  bool one_list = level == 6;
  bool keys_only = level == 5;
  std::vector<AttributeRecord*> keys = shown_atts(window, e, kKeyArea);
  std::vector<AttributeRecord*> others = shown_atts(window, e, kNonKeyArea);
  // At level 6 both areas form one list, so a step passes from the last key line to the first
  // non-key line like any other. line_of must count in the same order.
  if (one_list) {
    keys.insert(keys.end(), others.begin(), others.end());
    others.clear();
  }
  auto go_entity = [&] {
    fill_entity(window, info, e);
    return true;
  };
  auto go_att = [&](AttributeRecord* a) {
    fill_attribute(window, info, e, a);
    return true;
  };
  if (!was_att) {
    // From the entity name.
    if (insert && !one_list) {
      // The new line goes to the top of the key area. If nothing could be made, the ordinary step
      // below still runs.
      if (AttributeRecord* made = insert_attribute(window, e, kKey, 1)) return go_att(made);
    }
    // Forwards enters at the first key line, or the first non-key line when there are no keys.
    // Backwards enters at the very last line, so the steps form a ring through the entity name.
    // Level 5 keeps to the keys.
    const std::vector<AttributeRecord*>* pick =
        backwards ? (keys_only || others.empty() ? &keys : &others)
                  : (keys.empty() && !keys_only ? &others : &keys);
    const std::vector<AttributeRecord*>& target = *pick;
    // Either direction falls back to the other area, so an empty target means that this level has
    // no line to go to. A first attribute is made if the host allows it: non-key when going
    // backwards outside level 5, otherwise key.
    if (target.empty()) {
      if (create) {
        int16_t kind = (backwards && !keys_only) ? kNonKey : kKey;
        if (AttributeRecord* made = insert_attribute(window, e, kind, 1)) return go_att(made);
      }
      MessageBeep(MB_ICONHAND);
      return go_entity();
    }
    return go_att(backwards ? target.back() : target.front());
  }
  // From an attribute line (line_index is its 0-based place in its area after the apply).
  std::vector<AttributeRecord*>& mine = area == kKeyArea || one_list ? keys : others;
  if (insert) {
    // insert_attribute counts from 1. From the line with index 2, position 3 puts the new line in
    // front of it and position 4 puts it behind.
    int position = line_index + (after ? 2 : 1);
    if (AttributeRecord* made =
            insert_attribute(window, e, area == kKeyArea ? kKey : kNonKey, position))
      return go_att(made);
  }
  // With keys A and B and non-key C, stepping back goes from C to B, then to A, then to the entity
  // name. With no keys, C leads to a newly made key when creation is allowed, otherwise to the
  // name.
  if (backwards) {
    if (line_index - 1 >= 0 && line_index - 1 < static_cast<int>(mine.size()))
      return go_att(mine[static_cast<size_t>(line_index - 1)]);
    if (area == kNonKeyArea && !one_list) {
      if (!keys.empty()) return go_att(keys.back());
      if (create)
        if (AttributeRecord* made = insert_attribute(window, e, kKey, 1)) return go_att(made);
    }
    return go_entity();
  }
  // line_index is -1 when the first line was just deleted, which leads to the line now at 0. It
  // can be -2 when the deleted line was not shown; the second test stops that from being used as
  // an index.
  if (line_index + 1 < static_cast<int>(mine.size()) && line_index + 1 >= 0)
    return go_att(mine[static_cast<size_t>(line_index + 1)]);
  // The last key line leads on to the non-key area, except at level 5, which shows keys only, and
  // at level 6, where the lists are already joined.
  if (area == kKeyArea && !one_list && !keys_only) {
    if (!others.empty()) return go_att(others.front());
    if (create)
      if (AttributeRecord* made = insert_attribute(window, e, kNonKey, 1)) return go_att(made);
  }
  return go_entity();
}

// The 0-based place of a in its area's lines, -1 when it is not shown.
int line_of(HWND window, EntityRecord* e, AttributeRecord* a, int area) {
  std::vector<AttributeRecord*> lines = shown_atts(window, e, area);
  // At level 6 the area is ignored and the place is counted through both lists, as step_attributes
  // joins them: after three key lines the first non-key line is 3.
  if (level_of(window) == 6) {
    lines = shown_atts(window, e, kKeyArea);
    std::vector<AttributeRecord*> o = shown_atts(window, e, kNonKeyArea);
    lines.insert(lines.end(), o.begin(), o.end());
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == a) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Returns 1 with info filled, or 0 with info left as it was. The record must be initialised before
// the first call, because filling it replaces the text it already holds.
int GetSelObjectInfo(HWND window, int use_selection, int x, int y, InplaceEditInfo* info) {
  if (!window || !info) return 0;
  if (use_selection) {
    auto kind = static_cast<int32_t>(GetWindowProp(window, WP_SELECTED_KIND));
    void* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
    if (!object) return 0;
    // Kind -1 means that attribute lines are selected; the selected object is then their entity.
    // The first marked line is taken, key lines before the others.
    if (kind == -1) {
      auto* e = static_cast<EntityRecord*>(object);
      if (!atts_editable(window, e)) return 0;
      for (AttributeRecord* a : shown_atts(window, e, kKeyArea))
        if (AttIsMarked(a)) return fill_attribute(window, info, e, a), 1;
      for (AttributeRecord* a : shown_atts(window, e, kNonKeyArea))
        if (AttIsMarked(a)) return fill_attribute(window, info, e, a), 1;
      return 0;
    }
    if (kind == 1 || kind == 5 || kind == 6 || kind == 17)
      return fill_entity(window, info, static_cast<EntityRecord*>(object)), 1;
    if (is_rel_kind(kind) && KelvoIsShowingRelationshipName(window))
      return fill_relationship(window, info, static_cast<RelationshipRecord*>(object), 0), 1;
    return 0;
  }
  // A box takes precedence over a relationship at the same point: once an entity is found,
  // relationships are not tried. A point that misses the attribute lines falls through to the name
  // or definition.
  if (EntityRecord* e = EntFindAtPoint(window, x, y)) {
    if (atts_editable(window, e))
      if (AttributeRecord* a = att_at_point(window, e, x, y))
        return fill_attribute(window, info, e, a), 1;
    if (e->kind != 1 && e->kind != 5 && e->kind != 6 && e->kind != 17) return 0;
    // At the definition level a point below the name edits the definition.
    if (e->kind != ENT_TEXT_BLOCK && level_of(window) == 3 &&
        !inside(moved(e->text_rects[kNameRect], e->box), x, y))
      return fill_definition(window, info, e), 1;
    return fill_entity(window, info, e), 1;
  }
  if (KelvoIsShowingRelationshipName(window))
    if (RelationshipRecord* rel =
            RelFindAtPoint(window, x, y, static_cast<int>(GetWindowProp(window, 86))))
      return fill_relationship(window, info, rel, 0), 1;
  return 0;
}

// Attribute lines are applied whatever commit says, which is how a new attribute left with its
// default text is dropped even without a commit. Other items change only with commit. The result 1
// means the item was handled, not that the model changed.
int ChangeObjProp(HWND window, InplaceEditInfo* info, int commit) {
  if (!window || !info || !info->object) return 0;
  if (info->kind == kKey || info->kind == kNonKey || info->kind == kViewColumn) {
    apply_attribute(window, info);
    return 1;
  }
  if (!commit) return 1;
  if (info->kind == 1 || info->kind == 5 || info->kind == 6 || info->kind == 17)
    apply_entity(window, info);
  else if (info->kind == kDefinition)
    apply_definition(window, info);
  else if (is_rel_kind(info->kind))
    apply_relationship(window, info);
  return 1;
}

int GetNextObjectInfo(HWND window, InplaceEditInfo* info, int insert, int backwards,
                      int create_when_empty, int after) {
  if (!window || !info || !info->object) return 0;
  if (is_rel_kind(info->kind)) {
    // The physical level has one name and so no second phrase to go to. Nothing is applied on this
    // path; the edit still needs ChangeObjProp.
    if (physical_shown(window)) return 0;
    apply_relationship(window, info);
    // Swaps between the phrase and its inverse, index 0 to 1 and back. The fill follows the apply
    // so that it reads the stored text.
    fill_relationship(window, info, static_cast<RelationshipRecord*>(info->object),
                      info->index ? 0 : 1);
    return 1;
  }
  bool att = info->kind == kKey || info->kind == kNonKey || info->kind == kViewColumn;
  EntityRecord* e = att ? info->owner : static_cast<EntityRecord*>(info->object);
  // At the definition level Tab goes between an entity's name and its definition.
  if (!att && e && level_of(window) == 3) {
    if (info->kind == kDefinition) {
      apply_definition(window, info);
      fill_entity(window, info, e);
      return 1;
    }
    if (info->kind == 1 || info->kind == 6 || info->kind == 17) {
      apply_entity(window, info);
      fill_definition(window, info, e);
      return 1;
    }
  }
  // With no lines to step through, the edit is still committed before the beep, so the typed text
  // is kept. The result 0 tells the host that info does not describe a next item.
  if (!e || (!att && !is_entity_kind(e->kind)) || !level_shows_atts(window, e)) {
    ChangeObjProp(window, info, 1);
    MessageBeep(MB_ICONHAND);
    return 0;
  }
  if (!att) {
    apply_entity(window, info);
    // The -1 and kKeyArea are not read: with was_att false, step_attributes returns before it uses
    // either.
    return step_attributes(window, info, e, -1, kKeyArea, false, insert != 0, backwards != 0,
                           create_when_empty != 0, after != 0)
               ? 1
               : 0;
  }
  auto* a = static_cast<AttributeRecord*>(info->object);
  // Area, line and newness are taken before the apply, which may delete the attribute.
  int area = area_of(a);
  int line = line_of(window, e, a, area);
  bool was_new = att_is_new(window, e, a, info->text && *info->text ? info->text : nullptr);
  bool stays = apply_attribute(window, info);
  if (!stays) {
    // The attribute went: the line before it is where the step starts from.
    line -= 1;
    if (backwards) line += 1;
  }
  // A new attribute left at its default is dropped without another being inserted in its place, so
  // repeated inserting comes to an end.
  return step_attributes(window, info, e, line, area, true, insert && !was_new, backwards != 0,
                         create_when_empty != 0, after != 0)
             ? 1
             : 0;
}

int IsSelObjVisible(HWND window) {
  InplaceEditInfo info{};
  if (!GetSelObjectInfo(window, 1, 0, 0, &info)) return 0;
  // Only the rectangle is needed here, so the text allocated by the fill is released at once.
  kvoFreeMem(info.text);
  RECT client{};
  GetClientRect(window, &client);
  // The whole rectangle must fit: one ending at 810 in a client area 800 wide gives 0.
  return info.rect.left >= client.left && info.rect.top >= client.top &&
         info.rect.right <= client.right && info.rect.bottom <= client.bottom;
}

// On an editable attribute line the line's own mark decides; elsewhere on a box the selection of
// the entity does. A relationship is considered only where there is no box.
int IsObjectReselected(HWND window, int x, int y) {
  EntityRecord* e = EntFindAtPoint(window, x, y);
  if (e) {
    if (atts_editable(window, e))
      if (AttributeRecord* a = att_at_point(window, e, x, y)) return AttIsMarked(a) ? 1 : 0;
    return EntIsSelected(window, e);
  }
  RelationshipRecord* rel =
      RelFindAtPoint(window, x, y, static_cast<int>(GetWindowProp(window, 86)));
  return rel && reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT)) == rel ? 1 : 0;
}
