// Fonts and colours of selected objects: applying a font and colour choice to texts, to the
// group defaults and to each selected object, and merging the fonts of a selection.
#include "render/font_choice.h"

#include <cstring>

#include "diagram/selection.h"
#include "kelvo/commands.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "model/attribute.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// The three predicates cover separate sets of kinds. ENT_TEXT_BLOCK and REL_SUBTYPE are tested by
// name where objects are dispatched, and a kind that matches nothing is left alone.
bool is_entity_kind(int kind) { return kind == 1 || kind == 6 || kind == 17; }
bool is_subtype_kind(int kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }
bool is_rel_kind(int kind) { return kind == 2 || kind == 4 || kind == 7 || kind == 16; }

// Has to follow a change to a text's or a group's font or colour; the functions below call it
// after they write.
void noted() {
  TextParamsNoteChange();
  LayoutInputsNoteChange();
}

// The parts of the choice whose bits are clear, over a copy of the current font.
LOGFONT merge_parts(LOGFONT current, const LOGFONT& choice, int mask) {
  // current is a copy, so the table entry it came from stays as it is and the merged font is added
  // as an entry by the caller.
  if (!(mask & kKeepFace)) LogfontSetFace(&current, choice.lfFaceName, LF_FACESIZE - 1);
  // Either of the two bits is enough to keep the current weight; the same goes for the italic
  // setting on the next line.
  if (!(mask & (kKeepStyle | kKeepWeight))) current.lfWeight = choice.lfWeight;
  if (!(mask & (kKeepStyle | kKeepItalic))) current.lfItalic = choice.lfItalic;
  if (!(mask & kKeepHeight)) current.lfHeight = choice.lfHeight;
  if (!(mask & kKeepStrikeOut)) current.lfStrikeOut = choice.lfStrikeOut;
  if (!(mask & kKeepUnderline)) current.lfUnderline = choice.lfUnderline;
  return current;
}

// The font of an index, entry 0 for one that names nothing.
LOGFONT entry_font(const DiagramFontTable* table, int index) {
  const FontEntry* e = FontTableEntry(table, index);
  // An entry that exists but is not in use falls back to entry 0 as well. Without entry 0 the
  // result is an all-zero LOGFONT.
  if (!e || !e->used) e = FontTableEntry(table, 0);
  LOGFONT lf{};
  if (e) lf = e->logfont;
  return lf;
}

// Tells apply_entity whether the entity has a visible relationship on either side, in which case
// the whole diagram is redrawn. Either list header may be null.
bool has_shown_rels(const EntityRecord* e) {
  for (const RelListHeader* h : {e->parent_rels, e->child_rels})
    for (const RelListNode* n = h ? h->first : nullptr; n; n = n->next)
      if (n->rel && !(n->rel->flags & RELF_HIDDEN)) return true;
  return false;
}

// The window's table readied for an apply of category.
DiagramFontTable* prepare_table(HWND window, int category) {
  DiagramFontTable* table = FontTableOf(window);
  if (!table) return nullptr;
  table->current_category = static_cast<int16_t>(category);
  table->object_mode = 0;
  // Only a negative group value, which is a default mark, is carried over: -3 stays -3, while a
  // font index such as 5 becomes 0. The colour code follows the same rule.
  table->object_font_code = table->group_fonts[0] < 0 ? table->group_fonts[0] : 0;
  table->object_color_code = table->color_slots[0] < 0 ? table->color_slots[0] : 0;
  return table;
}

int apply_text(TextParams* text, const FontApplyContext* c) {
  return TextParamsApplyChoiceFrom(text, c->table, c->logfont, c->mask, c->colour, c->choice);
}

// A subtype symbol keeps its fill colour on the name text, which is also where draw_subtype takes
// its brush from. Other categories change the text style itself.
void apply_symbol(EntityRecord* symbol, FontApplyContext* c) {
  if (!symbol) return;
  if (c->category == kCategoryFill || c->category == kCategorySymbol)
    TextParamsApplyObjectColor(symbol->name_text, c->table, c->colour, c->choice);
  else
    apply_text(symbol->name_text, c);
  SubtypeResolveStyle(symbol);
}

// Applies the choice to one entity. The old rectangle is invalidated before the change and the
// recalculated one after it, so that both areas are repainted if the size differs. Once redraw_all
// is set, by this or an earlier object of the selection, both steps are skipped and the caller's
// DiagramRefresh does the work.
void apply_entity(HWND window, EntityRecord* e, FontApplyContext* c) {
  HDC dc = GetDC(window);
  if (has_shown_rels(e))
    c->redraw_all = 1;
  else if (!c->redraw_all)
    DiagramInvalidateObjectRect(window, dc, e);
  if (c->category == kCategoryTexts) {
    const int kind = static_cast<int>(GetWindowProp(window, WP_SELECTED_KIND));
    // In attribute mode the name changes only if the selected kind is the entity's own; otherwise
    // just the marked attributes do.
    if (FontPartShown(0) && (!c->att_mode || kind == e->kind)) {
      apply_text(e->name_text, c);
      EntBuildDisplayName(window, e, KelvoGetDBMS(window), KelvoIsDisplayingPhysicalLevel(window));
    }
    // Only a definition whose string begins with the escape character is touched; a null or empty
    // one is passed over.
    if (!c->att_mode && e->def_text && e->def_text->string && e->def_text->string[0] == '\x1b' &&
        FontPartShown(1)) {
      apply_text(e->def_text, c);
      TextStripFontCodes(e->def_text->string);
      TextAddLineFontCodes(kvostr_dup(""), e->def_text);
    }
    // Primary key attributes count as part 2 and the others as part 3, so marked attributes of an
    // area that the display level hides keep their style.
    if (c->att_mode)
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (AttIsMarked(a) && FontPartShown(a->key_kind == KEY_PRIMARY ? 2 : 3))
          apply_text(a->display, c);
    FontTableSelect(window);
    EntRefreshDisplay(e);
  } else if (c->category == kCategoryOutline) {
    TextParamsApplyObjectColor(e->name_text, c->table, c->colour, c->choice);
  } else if (c->category == kCategoryFill) {
    TextParamsApplyObjectColor(e->def_text, c->table, c->colour, c->choice);
  }
  if (!c->redraw_all) EntRecalcAndInvalidate(window, dc, e);
  ReleaseDC(window, dc);
}

// The first 32-bit integer of a selected object is read as its kind, so entity and relationship
// records must both begin with it.
int sel_apply_proc(SelListNode* node, void* arg) {
  auto* c = static_cast<FontApplyContext*>(arg);
  if (node && node->object)
    ObjectApplyChoice(c->window, node->object, *static_cast<int32_t*>(node->object), c);
  return 1;
}

// Carries one font query through the selection. out and code point to the caller's results, which
// are built up in place.
struct QueryContext {
  HWND window;
  FontQueryState state;
  LOGFONT* out;
  int* code;
  intptr_t token;
  int count;
};

// Adds one font to the merged result. A font of the text's own, code 0, has its height turned back
// into points, undoing the conversion in TextParamsGetLogfont; a marked one keeps the converted
// height.
void query_item(QueryContext* q, LOGFONT lf, int code, intptr_t handle) {
  if (code == 0) FontHeightToPoints(&lf.lfHeight);
  FontQueryAdd(&q->state, q->out, lf, q->code, code, q->count == 0);
  // The handles are combined by exclusive or, so the order of the items does not matter: 0x10 and
  // 0x30 give 0x20 either way.
  q->token = q->count == 0 ? handle : (q->token ^ handle);
  ++q->count;
}

int query_sel_proc(SelListNode* node, void* arg) {
  auto* q = static_cast<QueryContext*>(arg);
  if (!node || !node->object) return 1;
  LOGFONT lf;
  int code = 0;
  if (ObjectGetLogfont(q->window, node->object, *static_cast<int32_t*>(node->object), &lf, &code))
    query_item(q, lf, code, reinterpret_cast<intptr_t>(node->object));
  return 1;
}

}  // namespace

// Applies a font choice and then, independently, a colour choice to one text. A negative mask is a
// default mark, 0 replaces the whole font, and a positive mask is a set of parts to keep. With
// only_explicit set, a marked font or colour is not replaced by an explicit one. Returns 1 only
// when a marked text got a font of its own by taking over a new face.
int TextParamsApplyChoice(TextParams* text, DiagramFontTable* table, LOGFONT logfont, int mask,
                          COLORREF colour, int choice, int only_explicit) {
  if (!text || !table) return 0;
  int result = 0;
  // Tested before the sign of mask, so that this value cannot be taken for a mark or a set of
  // bits.
  if (mask == kFontUnchanged) {
    // the font stays
  } else if (mask < 0) {
    // A mask of -3 stores mark 3, which TextParamsGetLogfont reports as code -3. font_index is
    // kept, and the mark must fit in eight bits.
    text->font_mark = static_cast<uint8_t>(-mask);
    noted();
  } else if (mask == 0) {
    if (!(only_explicit && text->font_mark)) {
      text->font_mark = 0;
      text->font_index = FontTableAdd(table, logfont, -1);
      noted();
    }
  } else if (text->font_mark == 0) {
    // The text has its own font, so the kept parts come from its present entry and the rest from
    // the choice.
    text->font_index =
        FontTableAdd(table, merge_parts(entry_font(table, text->font_index), logfont, mask), -1);
    noted();
  } else if (!(mask & kKeepFace) && !only_explicit) {
    // The text follows a default, so only the face is taken from the choice. The other parts come
    // from the entry still held in font_index, and clearing the mark makes the result the text's
    // own.
    LOGFONT lf = entry_font(table, text->font_index);
    LogfontSetFace(&lf, logfont.lfFaceName, LF_FACESIZE - 1);
    text->font_mark = 0;
    text->font_index = FontTableAdd(table, lf, -1);
    noted();
    result = 1;
  }
  if (choice == kColorUnchanged) return result;
  if (choice >= 0) {
    // The colour mark is checked apart from the font mark, so one call can change the font and
    // still leave the colour inherited.
    if (only_explicit && text->color_mark) return result;
    text->color_mark = 0;
    text->text_color_index = ColorTableAdd(table, colour, -1);
  } else {
    text->color_mark = static_cast<uint8_t>(-choice);
  }
  noted();
  return result;
}

int TextParamsApplyChoiceNow(TextParams* text, DiagramFontTable* table, LOGFONT logfont, int mask,
                             COLORREF colour, int choice) {
  return TextParamsApplyChoice(text, table, logfont, mask, colour, choice, 0);
}

int TextParamsApplyChoiceFrom(TextParams* text, DiagramFontTable* table, const LOGFONT* logfont,
                              int mask, COLORREF colour, int choice) {
  // A null logfont becomes an all-zero one, so it suits only masks that do not read the font:
  // kFontUnchanged or a negative mark.
  LOGFONT lf{};
  if (logfont) lf = *logfont;
  return TextParamsApplyChoiceNow(text, table, lf, mask, colour, choice);
}

// choice serves only to detect that nothing changes. Object colours have no mark, so any other
// choice stores the given colour.
void TextParamsApplyObjectColor(TextParams* text, DiagramFontTable* table, COLORREF colour,
                                int choice) {
  if (!text || !table || choice == kColorUnchanged) return;
  text->object_color_index = static_cast<uint16_t>(ColorTableAdd(table, colour, -1));
  noted();
}

// Applies the choice to the defaults of the category that prepare_table left in current_category.
// A group or slot holds either an index, 0 or more, or a negative default mark.
void FontTableApplyGroupChoice(DiagramFontTable* table, LOGFONT logfont, int mask, COLORREF colour,
                               int choice) {
  if (!table) return;
  const int c = table->current_category;
  // Fonts and colours have separate limits, so a category can have a colour slot without having a
  // font group.
  if (c >= 0 && c < kFontGroupCount) {
    int16_t& group = table->group_fonts[c];
    if (mask == kFontUnchanged) {
    } else if (mask < 0) {
      group = static_cast<int16_t>(mask);
    } else if (mask == 0) {
      group = FontTableAdd(table, logfont, -1);
    } else if (group >= 0) {
      group = FontTableAdd(table, merge_parts(entry_font(table, group), logfont, mask), -1);
    } else if (!(mask & kKeepFace)) {
      // A group that holds a mark has no font to merge with, so the choice is taken whole. If the
      // face is to be kept, the group stays as it is.
      group = FontTableAdd(table, logfont, -1);
    }
  }
  if (c >= 0 && c < kColorSlotCount && choice != kColorUnchanged)
    table->color_slots[c] =
        choice >= 0 ? ColorTableAdd(table, colour, -1) : static_cast<int16_t>(choice);
  noted();
  FontTableSelect(kvo_current_window());
}

// Dispatches one object by its kind. Relationships and subtype symbols set redraw_all and leave
// the repainting to the caller, while a text block repaints its old and new rectangles itself.
void ObjectApplyChoice(HWND window, void* object, int kind, FontApplyContext* c) {
  if (!object || !c) return;
  if (is_entity_kind(kind)) {
    apply_entity(window, static_cast<EntityRecord*>(object), c);
  } else if (is_rel_kind(kind)) {
    c->redraw_all = 1;
    apply_text(static_cast<RelationshipRecord*>(object)->phrase, c);
  } else if (is_subtype_kind(kind)) {
    c->redraw_all = 1;
    apply_symbol(static_cast<EntityRecord*>(object), c);
  } else if (kind == ENT_TEXT_BLOCK) {
    // A text block takes only text choices, and none while the attribute tool is active.
    if (c->category != kCategoryTexts || c->att_mode) return;
    auto* e = static_cast<EntityRecord*>(object);
    HDC dc = GetDC(window);
    DiagramInvalidateObjectRect(window, dc, e);
    apply_text(e->def_text, c);
    EntRecalcAndInvalidate(window, dc, e);
    ReleaseDC(window, dc);
  } else if (kind == REL_SUBTYPE) {
    auto* rel = static_cast<RelationshipRecord*>(object);
    // The symbol sits at either end of such a relationship: at the parent end when
    // rel_is_subcat_child holds, otherwise at the child end.
    apply_symbol(rel_is_subcat_child(rel) ? rel->parent : rel->child, c);
    c->redraw_all = 1;
  }
}

// Tells whether a part of an entity is visible at the current display level, so that hidden parts
// keep their fonts. As apply_entity uses them, part 0 is the name, 1 the definition, 2 the primary
// key attributes and 3 the other attributes. The name counts as shown at every level.
int FontPartShown(int part) {
  switch (KelvoGetDisplayLevel(kvo_current_window())) {
    case 0:
    case 7:
    case 9:
    case 11:
      return part == 0;
    case 1:
    case 6:
      return part != 1;
    case 3:
      return part == 0 || part == 1;
    case 5:
      return part == 0 || part == 2;
    default:
      return 1;
  }
}

// Clears out even when it returns 0, but leaves code alone then. On success code is 0 for a font
// of the text's own, or the negated mark.
int TextParamsGetLogfont(HWND window, const TextParams* text, LOGFONT* out, int* code) {
  if (out) std::memset(out, 0, sizeof *out);
  DiagramFontTable* table = window ? FontTableOf(window) : nullptr;
  if (!text || !table) return 0;
  if (code) *code = -static_cast<int>(text->font_mark);
  // A negative index is read as entry 0. Table heights are in points, hence the conversion that
  // follows.
  LOGFONT lf = entry_font(table, text->font_index < 0 ? 0 : text->font_index);
  FontHeightFromPoints(&lf.lfHeight);
  if (out) *out = lf;
  return 1;
}

// Picks the text that stands for the object: the definition for a text block, the name for
// entities and subtype symbols, the phrase for relationships. Any other kind returns 0 without
// touching out.
int ObjectGetLogfont(HWND window, void* object, int kind, LOGFONT* out, int* code) {
  if (!object) return 0;
  if (kind == ENT_TEXT_BLOCK)
    return TextParamsGetLogfont(window, static_cast<EntityRecord*>(object)->def_text, out, code);
  if (is_entity_kind(kind) || is_subtype_kind(kind))
    return TextParamsGetLogfont(window, static_cast<EntityRecord*>(object)->name_text, out, code);
  if (is_rel_kind(kind) || kind == REL_SUBTYPE)
    return TextParamsGetLogfont(window, static_cast<RelationshipRecord*>(object)->phrase, out,
                                code);
  return 0;
}

void FontQueryBegin(FontQueryState* state, LOGFONT* out, int* out_code) {
  *state = FontQueryState{};
  out->lfWeight = 0;
  out->lfItalic = out->lfUnderline = out->lfStrikeOut = 0;
  *out_code = 0;
}

// Merges one more font into out. Each flag in the state means that all items so far agree on that
// part. At the first difference the flag drops and out gets the value for mixed: 0 for the height,
// 2 for weight, italic and underline, an empty face. Weights 400 and 700 give 2, and a third item
// of 400 does not change that.
void FontQueryAdd(FontQueryState* s, LOGFONT* out, const LOGFONT& item, int* out_code, int code,
                  int first) {
  if (first) {
    *out = item;
    *out_code = code;
    s->height = s->weight = s->italic = s->underline = s->face = s->code = 1;
    return;
  }
  if (s->height && item.lfHeight != out->lfHeight) s->height = 0, out->lfHeight = 0;
  if (s->weight && item.lfWeight != out->lfWeight) s->weight = 0, out->lfWeight = 2;
  if (s->italic && item.lfItalic != out->lfItalic) s->italic = 0, out->lfItalic = 2;
  if (s->underline && item.lfUnderline != out->lfUnderline) s->underline = 0, out->lfUnderline = 2;
  if (s->face && std::strncmp(item.lfFaceName, out->lfFaceName, LF_FACESIZE) != 0)
    s->face = 0, out->lfFaceName[0] = '\0';
  // Fonts under different codes are not comparable, so the whole result is blanked. With all flags
  // down, later items change nothing.
  if (s->code && code != *out_code) {
    *out_code = 0;
    *s = FontQueryState{};
    out->lfHeight = out->lfWeight = 0;
    out->lfItalic = out->lfUnderline = 0;
    out->lfFaceName[0] = '\0';
  }
}

// Turns a weight shared by all items into a switch: 400 becomes 0, 700 becomes 1. A mixed weight
// keeps its 2, because its flag is down.
void FontQueryEnd(FontQueryState* s, LOGFONT* out) {
  if (s->weight) out->lfWeight = out->lfWeight <= 400 ? 0 : 1;
}

void UpdateSelAttEntFont(HWND window, const LOGFONT* logfont, int mask) {
  DiagramFontTable* table = prepare_table(window, kCategoryTexts);
  if (!table) return;
  FontApplyContext c{
      window, logfont,         table,          0,
      mask,   kColorUnchanged, kCategoryTexts, kvoGetCurrentTool(window) == TOOL_ATTRIBUTE,
      0};
  // The context is shared by all visited objects, so redraw_all gathers their requests and the
  // diagram is refreshed at most once.
  int visited = SelListForEach(window, sel_apply_proc, &c);
  if (visited > 0) SetWindowProp(window, WP_MODIFIED, 1);
  if (c.redraw_all) DiagramRefresh(window);
}

void UpdateSelAttEntColor(HWND window, COLORREF colour, int forText, int choice, int objectColour) {
  if (!window || !FontTableOf(window)) return;
  int32_t count = 0;
  QuerySelObjType(window, &count);
  // The first condition that holds decides: objectColour, then forText, then whether anything is
  // selected. Thus only a call with both flags 0 and an empty selection reaches the background.
  int category = objectColour ? kCategoryOutline
                 : forText    ? kCategoryTexts
                 : count != 0 ? kCategoryFill
                              : kCategoryBackground;
  DiagramFontTable* table = prepare_table(window, category);
  FontApplyContext c{window,
                     nullptr,
                     table,
                     colour,
                     kFontUnchanged,
                     choice,
                     category,
                     kvoGetCurrentTool(window) == TOOL_ATTRIBUTE,
                     0};
  int visited = 0;
  // With nothing selected, an outline or text colour has no target: neither branch runs, visited
  // stays 0 and the diagram is not marked as modified.
  if (count != 0) {
    visited = SelListForEach(window, sel_apply_proc, &c);
  } else if (category == kCategoryBackground) {
    // The empty LOGFONT is never read, because kFontUnchanged skips the font part.
    FontTableApplyGroupChoice(table, LOGFONT{}, kFontUnchanged, colour, choice);
    c.redraw_all = 1;
    visited = 1;
  }
  if (visited > 0) SetWindowProp(window, WP_MODIFIED, 1);
  if (c.redraw_all) DiagramRefresh(window);
}

int QuerySelAttEntFont(HWND window, LOGFONT* out, intptr_t* token, int* code) {
  LOGFONT scratch;
  int scratch_code = 0;
  intptr_t scratch_token = 0;
  // Results the caller does not want go to local variables, so the code below can write through
  // all three pointers without testing them.
  if (!out) out = &scratch;
  if (!code) code = &scratch_code;
  if (!token) token = &scratch_token;
  if (!window) {
    DefaultLogfont(out);
    *token = 0;
    *code = 0;
    return 0;
  }
  std::memset(out, 0, sizeof *out);
  QueryContext q{window, {}, out, code, 0, 0};
  FontQueryBegin(&q.state, out, code);
  auto* object = reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  // With the attribute tool and a selected kind of -1, the selected object is taken as an entity
  // and its marked attributes are merged. In all other cases the selection list is.
  if (kvoGetCurrentTool(window) == TOOL_ATTRIBUTE &&
      GetWindowProp(window, WP_SELECTED_KIND) == -1 && object) {
    for (AttributeRecord* a = EntFirstAtt(object); a; a = a->next) {
      if (!AttIsMarked(a)) continue;
      LOGFONT lf;
      int c = 0;
      if (TextParamsGetLogfont(window, a->display, &lf, &c))
        query_item(&q, lf, c, reinterpret_cast<intptr_t>(a));
    }
  } else {
    SelListForEach(window, query_sel_proc, &q);
  }
  // Must come after the last item, since it replaces the weight in out, against which FontQueryAdd
  // compares, with 0 or 1.
  FontQueryEnd(&q.state, out);
  *token = q.token;
  return q.count;
}

// Builds a mask of parts to keep: an argument of 0 keeps that part of the present font, and
// strike-out is always kept. The mask is therefore never 0, the value that would replace the whole
// font.
int GetFontFlags(int face, int size, int weight, int italic, int underline) {
  int mask = kKeepStyle | kKeepStrikeOut;
  if (!face) mask |= kKeepFace;
  if (!size) mask |= kKeepHeight;
  if (!weight) mask |= kKeepWeight;
  if (!italic) mask |= kKeepItalic;
  if (!underline) mask |= kKeepUnderline;
  return mask;
}
