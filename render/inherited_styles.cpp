// Inherited styles and font codes: negative font and colour codes of texts resolved from
// the parent entity, the migrating relationship or the attribute a key came from; and the
// ESC-bracketed codes that switch the font of a line inside a display string.
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "state/current_window.h"

namespace {

// Turns style codes into font-table and colour-table indexes, and writes those indexes into
// display strings as ESC-bracketed codes. A style value is one number: zero or more is an index of
// its own, -1 means the parent's and -2 the relationship phrase's. Marks in a TextParams hold the
// inheritance, while its index fields hold the last resolved result. The resolve functions must
// therefore run before the formatting ones, which read the index fields alone. Where a resolver
// changes the font of a phrase, it first releases the layout kept for that relationship.
enum : char { kEsc = 27 };

const TextParams* name_text(const EntityRecord* e) { return e ? e->name_text : nullptr; }

}  // namespace

// Folds mark and index into one code: font_mark 2 gives -2 whatever font_index holds, and mark 0
// with index 5 gives 5. A null text gives 0, which counts as an ordinary index.
int TextFontCode(const TextParams* text) {
  if (!text) return 0;
  return text->font_mark ? -static_cast<int>(text->font_mark) : text->font_index;
}
int TextColorCode(const TextParams* text) {
  if (!text) return 0;
  return text->color_mark ? -static_cast<int>(text->color_mark) : text->text_color_index;
}

// Resolves a single step, with no chain. An output keeps its former value when its source is
// absent, so the caller must preset it; either output pointer may be null. The colour taken from
// the parent entity is its object colour, but the one taken from the phrase is its text colour.
void RelResolveInheritedStyle(const RelationshipRecord* rel, int font_code, int colour_code,
                              int* out_font, int* out_colour) {
  const TextParams* parent = rel ? name_text(RelGetParent(rel)) : nullptr;
  const TextParams* phrase = rel ? rel->phrase : nullptr;
  if (out_font) {
    if (font_code >= 0)
      *out_font = font_code;
    else if (font_code == -1 && parent)
      *out_font = parent->font_index;
    else if (font_code == -2 && phrase)
      *out_font = phrase->font_index;
  }
  if (out_colour) {
    if (colour_code >= 0)
      *out_colour = colour_code;
    else if (colour_code == -1 && parent)
      *out_colour = parent->object_color_index;
    else if (colour_code == -2 && phrase)
      *out_colour = phrase->text_color_index;
  }
}

int SubtypeResolveInheritedStyle(EntityRecord* symbol, int font_code, int colour_code,
                                 int* out_font, int* out_colour) {
  const TextParams* parent = nullptr;
  // The generic parent is looked up just for a -1 code. Without one the function returns 0 before
  // it writes either output, even if the other code was a plain index.
  if (font_code == -1 || colour_code == -1) {
    EntityRecord* generic = symbol ? CategoryGetGenericParent(symbol) : nullptr;
    // A symbol handed back as its own parent counts as having none; otherwise it would inherit
    // from itself.
    if (generic == symbol) generic = nullptr;
    parent = name_text(generic);
    if (!parent) return 0;
  }
  // Code -2 matches neither branch here, so the output keeps the value the caller put in.
  if (font_code >= 0)
    *out_font = font_code;
  else if (font_code == -1)
    *out_font = parent->font_index;
  if (colour_code >= 0)
    *out_colour = colour_code;
  else if (colour_code == -1)
    *out_colour = parent->object_color_index;
  return 1;
}

// Follows the chain of migrations up from att until both values are indexes. An
// attribute met twice (a migration cycle read from a file) ends the walk.
int ResolveInheritedIndexes(AttributeRecord* att, int* font, int* colour) {
  TextParamsNoteChange();  // may store indexes and marks
  if (!att || !font || !colour) return 0;
  // With two plain indexes there is nothing to follow, and the result 0 tells the caller to store
  // nothing.
  if (*font >= 0 && *colour >= 0) return 0;
  HWND window = kvo_current_window();
  std::vector<const AttributeRecord*> visited;
  for (AttributeRecord* current = att; current;) {
    visited.push_back(current);
    RelationshipRecord* rel = nullptr;
    AttributeRecord* parent = nullptr;
    // This call can also supply the migrating relationship; the lookup by id below serves the case
    // where just -2 is asked for or the call gave no relationship.
    if (*font == -1 || *colour == -1) parent = AttGetFKParentAttAndRel(current, &rel);
    if ((*font == -2 || *colour == -2) && !rel)
      rel = RelFindById(window, AttGetMigratingRelId(current->path));
    const TextParams* parent_text = parent ? parent->display : nullptr;
    const TextParams* phrase = rel ? rel->phrase : nullptr;
    if (*font == -1) {
      // The parent's code may itself be negative, and then the next round goes on from the parent.
      // For example, -1 meets a parent with font_mark 1 and stays -1, then meets a grandparent
      // with index 4 and becomes 4.
      if (parent) {
        *font = TextFontCode(parent_text);
      } else {
        *font = FontTableFirstUsedFont(window);
        // With no source left, the mark of the starting attribute is cleared, not that of the
        // attribute reached. From then on it holds the fallback index as its own.
        if (att->display) att->display->font_mark = 0;
      }
    } else if (*font == -2) {
      if (phrase) {
        *font = phrase->font_index;
        // A phrase that inherits as well is resolved through its relationship; its stored index,
        // set just above, remains if that finds no source.
        if (phrase->font_mark)
          RelResolveInheritedStyle(rel, TextFontCode(phrase), 0, font, nullptr);
      } else {
        *font = FontTableFirstUsedFont(window);
        if (att->display) att->display->font_mark = 0;
      }
    }
    if (*colour == -1) {
      if (parent) {
        *colour = TextColorCode(parent_text);
      } else {
        *colour = ColorTableFirstUsedColor(window);
        if (att->display) att->display->color_mark = 0;
      }
    } else if (*colour == -2) {
      if (phrase) {
        *colour = phrase->text_color_index;
        if (phrase->color_mark)
          RelResolveInheritedStyle(rel, 0, TextColorCode(phrase), nullptr, colour);
      } else {
        *colour = ColorTableFirstUsedColor(window);
        if (att->display) att->display->color_mark = 0;
      }
    }
    // A round that looked up no parent ends here too: -2 is answered by the phrase or the fallback
    // within the same round.
    if (!parent || (*font >= 0 && *colour >= 0)) break;
    bool seen = false;
    for (const AttributeRecord* v : visited) seen = seen || v == parent;
    if (seen) break;
    current = parent;
  }
  return 1;
}

void AttResolveInheritedStyle(EntityRecord*, AttributeRecord* att) {
  TextParamsNoteChange();  // may store indexes and marks
  if (!att) return;
  // An attribute without a display record gets one, with a different kind number for owned and for
  // other attributes.
  if (!att->display) att->display = TextParamsNew(owned_att(att) ? 14 : 15);
  if (!att->display) return;
  int font = TextFontCode(att->display), colour = TextColorCode(att->display);
  if (ResolveInheritedIndexes(att, &font, &colour)) {
    // The marks stay set beside the stored indexes, so a later call follows the chain again and
    // picks up a changed parent.
    att->display->font_index = static_cast<int16_t>(font);
    att->display->text_color_index = static_cast<int16_t>(colour);
  }
}

void SubtypeResolveStyle(EntityRecord* symbol) {
  TextParamsNoteChange();  // may store indexes and marks
  if (!symbol || !symbol->name_text) return;
  TextParams* text = symbol->name_text;
  // Presetting with the stored indexes matters: a code the resolver doesn't handle then writes
  // back the same value.
  int font = text->font_index, colour = text->text_color_index;
  if (SubtypeResolveInheritedStyle(symbol, TextFontCode(text), TextColorCode(text), &font,
                                   &colour)) {
    text->font_index = static_cast<int16_t>(font);
    text->text_color_index = static_cast<int16_t>(colour);
  }
  // A symbol without a first child relationship leaves the phrases of its parent relationships
  // untouched as well.
  if (!symbol->child_rels || !symbol->child_rels->first) return;
  for (RelListHeader* list : {symbol->child_rels, symbol->parent_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next) {
      TextParams* phrase = n->rel ? n->rel->phrase : nullptr;
      // The comparison must come before the assignment below, which would make the two fonts
      // equal.
      if (!phrase) continue;
      // A phrase the layout measures in another font: its ends' anchors no longer stand.
      if (phrase->font_index != text->font_index) RelLayoutUnfix(n->rel);
      phrase->font_index = text->font_index;
      phrase->text_color_index = text->text_color_index;
      phrase->font_mark = text->font_mark;
      phrase->color_mark = text->color_mark;
    }
}

void RelResolveStyle(RelationshipRecord* rel) {
  TextParamsNoteChange();  // may store indexes and marks
  if (!rel || !rel->phrase) return;
  const TextParams* parent = name_text(RelGetParent(rel));
  if (!parent) return;
  // Any nonzero mark takes the parent entity's font here, -2 included, since the phrase cannot
  // inherit from itself.
  if (rel->phrase->font_mark && rel->phrase->font_index != parent->font_index) {
    RelLayoutUnfix(rel);  // the layout measures the phrase in another font
    rel->phrase->font_index = parent->font_index;
  }
  if (rel->phrase->color_mark)
    rel->phrase->text_color_index = static_cast<int16_t>(parent->object_color_index);
}

// Appends one code to text. Kind 1 with highlight, font 2, colour 5 and bitmap -2 gives 17,2,5,-2
// between two ESC characters. A negative font or colour becomes 0, so an unresolved code would
// show as table entry 0.
hstring FontCodeFormat(hstring text, int kind, int font, int colour, int highlight, long bitmap) {
  if (highlight) kind += 16;
  if (font < 0) font = 0;
  if (colour < 0) colour = 0;
  char code[80];
  // The mask drops the highlight's 16, so 19 is still kind 3. That kind carries a four-character
  // field that MeasureDisplayText overwrites in place, so its width must stay four.
  if ((kind & 15) == 3)
    std::snprintf(code, sizeof code, "%c%d,%d,%d,%ld,0000%c", kEsc, kind, font, colour, bitmap,
                  kEsc);
  else
    std::snprintf(code, sizeof code, "%c%d,%d,%d,%ld%c", kEsc, kind, font, colour, bitmap, kEsc);
  return kvostr_append(text, code);
}

hstring FontCodeAppend(hstring text, const TextParams* params, int kind, int highlight,
                       long bitmap) {
  if (!params) return text;
  return FontCodeFormat(text, kind, params->font_index, params->text_color_index, highlight,
                        bitmap);
}

// Puts start and a highlighted kind-1 code before each line of the text. With the text "a\nb" the
// result is start, code, a, line feed, code, b. The result becomes params->string and is also
// returned, so with non-null params the caller holds no separate copy to free.
hstring TextAddLineFontCodes(hstring start, TextParams* params) {
  if (!params) return start;
  const char* text = params->string;
  if (!text || !*text) {
    hstring old = params->string;
    params->string = start;
    if (old != start) mem_free(old);
    return start;
  }
  // The loop cuts lines by writing a null over each line feed, so it works on a copy.
  hstring work = kvostr_dup(text);
  hstring out = start;
  for (char* line = work; line;) {
    char* end = std::strchr(line, '\n');
    if (end) *end = '\0';
    out = FontCodeAppend(out, params, 1, 1, -2);
    out = kvostr_append(out, line);
    if (end) out = kvostr_append(out, "\n");
    // A text that ends in a line feed gets one more round for its empty last line, which adds a
    // code with nothing after it.
    line = end ? end + 1 : nullptr;
  }
  mem_free(work);
  mem_free(params->string);
  params->string = out;
  return out;
}
