// Saved text styles and the font and colour collector of the font and colour dialog.
#include "render/text_styles.h"

#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Saves text styles as linked lists and puts them back by repeating the same walk over the texts.
// A node does not name its text, so position alone ties the two, and the objects, their attributes
// and their order must stay unchanged between a save and its restore. g_head holds the list of a
// whole diagram, starting with the font table's slots; g_objects holds one list per saved object.
// Restoring frees the lists. CStyleCollector does not use this state: FontCollectCategory feeds it
// a category's table entry and then the matching texts, and reads the common style from it.
CTextStyleNode* g_head = nullptr;
// Object mode: one saved list for each object edited while the dialog is open, so that
// Cancel puts back every one of them, not only the last.
struct SavedObject {
  CTextStyleNode* head;
  // Not owned: the object must outlive the saved list, since the restore walks it again through
  // this pointer.
  void* object;
  int kind;
};
std::vector<SavedObject> g_objects;

// Takes the next pointer before the delete, because the node cannot be read afterwards. A null
// list is fine.
void free_list(CTextStyleNode* n) {
  while (n) {
    CTextStyleNode* next = n->Next();
    delete n;
    n = next;
  }
}

bool is_entity_kind(int kind) { return kind == 1 || kind == 6 || kind == 17; }
bool is_boxed_kind(int kind) {
  return is_entity_kind(kind) || kind == 3 || kind == 5 || kind == 8 || kind == 18 || kind == 19;
}
bool is_rel_kind(int kind) { return kind == 2 || kind == 4 || kind == 7 || kind == 16; }

// Each attribute name once, in list order.
void for_each_taken_att(EntityRecord* e, const std::function<void(AttributeRecord*)>& fn) {
  // The marks tell which attributes were already visited, so they are cleared first; marks left by
  // an earlier walk would hide attributes from this one. The walk therefore overwrites the marks
  // of the entity.
  EntClearAttMarks(e);
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 0);
    fn(a);
  }
}

// The texts of an object in the order both walks visit them.
void walk_object(void* object, int kind, const std::function<void(TextParams*)>& fn) {
  // With nothing selected the walk visits no text, so the saved list is just its head node.
  if (!object) return;
  if (is_boxed_kind(kind)) {
    auto* e = static_cast<EntityRecord*>(object);
    fn(e->name_text);
    fn(e->def_text);
    if (is_entity_kind(kind)) for_each_taken_att(e, [&](AttributeRecord* a) { fn(a->display); });
  } else if (kind == REL_SUBTYPE) {
    auto* rel = static_cast<RelationshipRecord*>(object);
    // A subtype relationship has no text of its own in this walk; the name text of the entity at
    // one of its ends stands for it.
    EntityRecord* e = rel_is_subcat_child(rel) ? rel->parent : rel->child;
    if (e) fn(e->name_text);
  } else if (is_rel_kind(kind)) {
    fn(static_cast<RelationshipRecord*>(object)->phrase);
  }
}

// Takes every entity of the list whatever its kind or flags, then every relationship. A change to
// this order applies to saving and restoring alike, as both go through here.
void walk_diagram(HWND window, const std::function<void(TextParams*)>& fn) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    fn(e->name_text);
    fn(e->def_text);
    for_each_taken_att(e, [&](AttributeRecord* a) { fn(a->display); });
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) fn(r->phrase);
}

// A null text takes a node too, so that both walks stay in step.
CTextStyleNode* append(CTextStyleNode* tail, const TextParams* params) {
  // After a failed allocation the tail stays null and the rest of the walk saves nothing. The list
  // is then a correct prefix: the restore handles the texts it covers and leaves the later ones as
  // they are.
  if (!tail) return nullptr;
  return params ? tail->AppendFrom(params) : tail->Append(0, 0, 0);
}

// Runs the given walk and uses up one node per text. The node advances for a null text too,
// matching the filler node that append made for it.
void restore_walk(const std::function<void(const std::function<void(TextParams*)>&)>& walk,
                  CTextStyleNode* node) {
  walk([&](TextParams* params) {
    if (!node) return;
    if (params) node->RestoreTo(params);
    node = node->Next();
  });
}

bool counts(uint32_t flags, int all_objects) {
  return all_objects || !(flags & (ENTF_CHANGING | ENTF_HIDDEN));
}

}  // namespace

// A set mark is stored negated as the code, with the index beside it. A text with font_mark 3 and
// font_index 12 gives font_ -3 and font_index_ 12; without the mark font_ is 12.
CTextStyleNode::CTextStyleNode(const TextParams* p)
    : font_(p->font_mark ? static_cast<int16_t>(-p->font_mark) : p->font_index),
      colour_(p->color_mark ? static_cast<int16_t>(-p->color_mark) : p->text_color_index),
      object_colour_(p->object_color_index),
      font_index_(p->font_index),
      colour_index_(p->text_color_index) {}

// Call this on the last node: next_ is overwritten, so nodes already linked behind this one would
// be lost. Null means the allocation failed and the list is unchanged.
CTextStyleNode* CTextStyleNode::AppendFrom(const TextParams* params) {
  auto* node = new (std::nothrow) CTextStyleNode(params);
  if (node) next_ = node;
  return node;
}

CTextStyleNode* CTextStyleNode::Append(int16_t font, int16_t colour, uint16_t object_colour) {
  auto* node = new (std::nothrow) CTextStyleNode(font, colour, object_colour);
  if (node) next_ = node;
  return node;
}

// Undoes the encoding of the constructor: a negative code becomes the mark again, any other code
// clears it. Codes -3 with index 12 give back font_mark 3 and font_index 12.
void CTextStyleNode::RestoreTo(TextParams* p) const {
  p->font_index = font_index_;
  p->font_mark = static_cast<uint8_t>(font_ < 0 ? -font_ : 0);
  p->text_color_index = colour_index_;
  p->color_mark = static_cast<uint8_t>(colour_ < 0 ? -colour_ : 0);
  p->object_color_index = object_colour_;
  TextParamsNoteChange();
  LayoutInputsNoteChange();
}

// Drops the diagram list and all object lists together, so saving or restoring in one mode also
// discards what the other mode saved.
void TextStylesFree(void) {
  free_list(g_head);
  g_head = nullptr;
  for (SavedObject& o : g_objects) free_list(o.head);
  g_objects.clear();
}

// For a diagram the count includes the nodes of the font table's slots, not just those of the
// texts.
int TextStylesSavedCount(void) {
  int n = 0;
  auto count = [&n](const CTextStyleNode* head) {
    for (const CTextStyleNode* p = head ? head->Next() : nullptr; p; p = p->Next()) ++n;
  };
  count(g_head);
  for (const SavedObject& o : g_objects) count(o.head);
  return n;
}

// Saves the object selected in the current window. With free_first zero its list is added behind
// those already saved, which lets several objects be edited before one Cancel.
void TextStylesSaveObject(int free_first) {
  if (free_first) TextStylesFree();
  HWND window = kvo_current_window();
  SavedObject saved{new (std::nothrow) CTextStyleNode(),
                    reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT)),
                    static_cast<int>(GetWindowProp(window, WP_SELECTED_KIND))};
  if (!saved.head) return;
  CTextStyleNode* tail = saved.head;
  // The captured tail moves along with the walk, so each text lands behind the one before it.
  walk_object(saved.object, saved.kind, [&](TextParams* p) { tail = append(tail, p); });
  g_objects.push_back(saved);
}

namespace {

void restore_object(const SavedObject& saved) {
  HWND window = kvo_current_window();
  void* object = saved.object;
  const int kind = saved.kind;
  restore_walk([&](const std::function<void(TextParams*)>& fn) { walk_object(object, kind, fn); },
               saved.head->Next());
  // The box depends on the fonts just put back, so its display text is refreshed first and its
  // size is then measured with a device context of the window.
  if (object && is_boxed_kind(kind)) {
    auto* e = static_cast<EntityRecord*>(object);
    HDC dc = GetDC(window);
    EntRefreshDisplay(e);
    EntRecalcSizeWithDC(e, window, dc);
    ReleaseDC(window, dc);
  } else if (object && kind == REL_SUBTYPE) {
    auto* rel = static_cast<RelationshipRecord*>(object);
    if (EntityRecord* e = rel_is_subcat_child(rel) ? rel->parent : rel->child)
      SubtypeResolveStyle(e);
  }
}

}  // namespace

void TextStylesRestoreObject(void) {
  // The latest first, so that an object saved twice ends as it was at the first save.
  for (auto it = g_objects.rbegin(); it != g_objects.rend(); ++it) restore_object(*it);
  TextStylesFree();
}

void TextStylesSaveDiagram(HWND window) {
  DiagramFontTable* table = FontTableOf(window);
  TextStylesFree();
  g_head = new (std::nothrow) CTextStyleNode();
  CTextStyleNode* tail = g_head;
  // One node per colour slot comes first. Slots from kFontGroupCount on have no font, so they
  // store 0 there. Without a table no slot nodes are made.
  for (int c = 0; c < kColorSlotCount && tail && table; ++c)
    tail = tail->Append(c < kFontGroupCount ? table->group_fonts[c] : 0, table->color_slots[c], 0);
  walk_diagram(window, [&](TextParams* p) { tail = append(tail, p); });
}

void TextStylesRestoreDiagram(HWND window) {
  DiagramFontTable* table = FontTableOf(window);
  CTextStyleNode* node = g_head ? g_head->Next() : nullptr;
  // Must mirror the loop of the save: it uses up the slot nodes, so that node points at the first
  // text when the walk begins.
  for (int c = 0; c < kColorSlotCount && node && table; ++c, node = node->Next()) {
    if (c < kFontGroupCount) table->group_fonts[c] = node->Font();
    table->color_slots[c] = node->Colour();
  }
  restore_walk([&](const std::function<void(TextParams*)>& fn) { walk_diagram(window, fn); }, node);
  TextStylesFree();
  // The table is selected again after its slots and the texts are back, and the refresh comes last
  // so that it draws the restored styles.
  FontTableSelect(window);
  DiagramRefresh(window);
}

void CStyleCollector::AddFont(const LOGFONT& font) {
  // State 0 means nothing added yet and 1 means real fonts; 2 means mixed, and a negative state is
  // the category default that the texts follow. The first font becomes the reference for all later
  // ones.
  if (font_state_ == 0) {
    font_state_ = 1;
    font_ = font;
    return;
  }
  // Each bit marks a part that differs from the first font; weight and italic share bit 2. Two
  // fonts that differ in weight and height give 2 + 4 = 6.
  if (std::strncmp(font.lfFaceName, font_.lfFaceName, LF_FACESIZE) != 0) font_mask_ |= 1;
  if (font.lfWeight != font_.lfWeight || font.lfItalic != font_.lfItalic) font_mask_ |= 2;
  if (font.lfHeight != font_.lfHeight) font_mask_ |= 4;
  if (font.lfStrikeOut != font_.lfStrikeOut) font_mask_ |= 8;
  if (font.lfUnderline != font_.lfUnderline) font_mask_ |= 16;
}

void CStyleCollector::AddColour(COLORREF colour) {
  if (colour_state_ == 0) {
    colour_state_ = 1;
    colour_ = colour;
  } else if (colour != colour_) {
    colour_differs_ = 1;
  }
}

// Font and colour are judged separately, and each stops once it is mixed. An index that has no
// table entry is passed over.
void CStyleCollector::AddTextParams(const TextParams* p) {
  if (!p) return;
  FontTableSelect(kvo_current_window());
  const DiagramFontTable* table = FontTableOf(kvo_current_window());
  if (font_state_ != 2) {
    if (p->font_mark) {
      const int16_t g = static_cast<int16_t>(-p->font_mark);
      // Two texts with mark 3 leave the state at -3; a third with mark 4, or an earlier text with
      // a font of its own, turns it to 2.
      font_state_ = font_state_ == 0 ? g : (font_state_ == g ? g : 2);
    } else if (font_state_ < 0) {
      font_state_ = 2;
    } else if (const FontEntry* e = FontTableEntry(table, p->font_index)) {
      AddFont(e->logfont);
    }
  }
  if (colour_state_ != 2) {
    if (p->color_mark) {
      const int16_t g = static_cast<int16_t>(-p->color_mark);
      colour_state_ = colour_state_ == 0 ? g : (colour_state_ == g ? g : 2);
    } else if (colour_state_ < 0) {
      colour_state_ = 2;
    } else if (const ColorEntry* e = ColorTableEntry(table, p->text_color_index)) {
      AddColour(e->color);
    }
  }
}

void CStyleCollector::AddObjectColourOf(const TextParams* p) {
  if (!p) return;
  FontTableSelect(kvo_current_window());
  if (colour_state_ == 2) return;
  // Object colours carry no default mark, so one of them after a category default always counts as
  // mixed.
  if (colour_state_ < 0) {
    colour_state_ = 2;
  } else if (const ColorEntry* e =
                 ColorTableEntry(FontTableOf(kvo_current_window()), p->object_color_index)) {
    AddColour(e->color);
  }
}

// A result of 0 means that all fonts added are the same. The out parameter is written only when
// the result is a mask, and then holds the first font added.
int CStyleCollector::GetFont(LOGFONT* out) const {
  if (font_state_ == 0 || font_state_ == 2) return kStylesMixed;
  if (font_state_ < 0) return font_state_;
  if (out) *out = font_;
  return font_mask_;
}

// Returns 1 when the real colours differ and 0 when they agree; out then holds the first colour
// added.
int CStyleCollector::GetColour(COLORREF* out) const {
  if (colour_state_ == 0 || colour_state_ == 2) return kStylesMixed;
  if (colour_state_ < 0) return colour_state_;
  if (out) *out = colour_;
  return colour_differs_;
}

// Without a table the outputs are left untouched.
int FontCollectCategory(HWND window, DiagramFontTable* table, int* font_code, int* colour_code,
                        int all_objects) {
  if (!table) return 0;
  CStyleCollector col;
  const int c = table->current_category;
  auto font_of = [&](int index) {
    const FontEntry* e = FontTableEntry(table, index);
    return e ? e->logfont : LOGFONT{};
  };
  auto colour_of = [&](int index) {
    const ColorEntry* e = ColorTableEntry(table, index);
    return e ? e->color : 0;
  };
  // Category -1 compares the table's own entries with each other and looks at no text. Negative
  // entries, which are defaults, are left out.
  if (c == -1) {
    for (int g = 0; g < kFontGroupCount; ++g) {
      if (table->group_fonts[g] >= 0) col.AddFont(font_of(table->group_fonts[g]));
      if (table->color_slots[g] >= 0) col.AddColour(colour_of(table->color_slots[g]));
    }
    if (table->color_slots[kSlotObject0] >= 0)
      col.AddColour(colour_of(table->color_slots[kSlotObject0]));
  } else {
    // The table entry goes in before the texts, because the AddDefault calls set the state
    // outright and would wipe out what the texts had built up.
    if (c < kFontGroupCount) {
      if (table->group_fonts[c] >= 0)
        col.AddFont(font_of(table->group_fonts[c]));
      else
        col.AddDefaultFont(table->group_fonts[c]);
    }
    if (c >= 0 && c < kColorSlotCount) {
      if (table->color_slots[c] >= 0)
        col.AddColour(colour_of(table->color_slots[c]));
      else
        col.AddDefaultColour(table->color_slots[c]);
    }
    if (c == 2) {
      for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
        if (r->kind != REL_SUBTYPE && counts(r->flags, all_objects)) col.AddTextParams(r->phrase);
    } else {
      // Categories 0, 1, 3, 4, 6 and 7 read texts, and 9 to 11 read object colours. Others, such
      // as 5 and 8, match nothing here and keep the table entry as their result.
      for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
        if (!counts(e->flags, all_objects)) continue;
        const bool entity = is_entity_kind(e->kind);
        const bool symbol = e->kind == 3 || e->kind == 8 || e->kind == 18 || e->kind == 19;
        if (c == 0 && entity) col.AddTextParams(e->name_text);
        if (c == 1 && entity) col.AddTextParams(e->def_text);
        if (c == 3 && symbol) col.AddTextParams(e->name_text);
        if (c == 4 && e->kind == ENT_TEXT_BLOCK) col.AddTextParams(e->def_text);
        if ((c == 6 || c == 7) && entity)
          for_each_taken_att(e, [&](AttributeRecord* a) {
            // Category 6 takes the attributes for which owned_att is true, category 7 the rest.
            if (owned_att(a) == (c == 6)) col.AddTextParams(a->display);
          });
        if (c == 9 && entity) col.AddObjectColourOf(e->name_text);
        if (c == 10 && entity) col.AddObjectColourOf(e->def_text);
        if (c == 11 && symbol) col.AddObjectColourOf(e->name_text);
      }
    }
  }
  COLORREF unused_colour = 0;
  LOGFONT unused_font{};
  if (colour_code) *colour_code = col.GetColour(&unused_colour);
  // Categories from kFontGroupCount on have colours but no font, so font_code keeps the caller's
  // value.
  if (font_code && c < kFontGroupCount) *font_code = col.GetFont(&unused_font);
  return 0;
}
