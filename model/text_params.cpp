// Display-parameter records of names, phrases and text blocks, their defaults per kind
// group, their file form and the removal of font codes from display strings.
#include "model/text_params.h"

#include <cstring>

#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "render/font_table.h"
#include "state/current_window.h"

namespace {

enum : int32_t { kVersionFontWords = 179, kVersionObjectColor = 185 };
enum : char { kEsc = 27 };

// Only ever raised: a condense remembered from before a library reset can never match.
uint64_t g_text_changes = 0;
// Only ever raised, for the same reason.
uint64_t g_layout_inputs = 0;

// Gives the magnitude of a negative index from its low byte: -1 has low byte 255, and -255 cut to
// 8 bits is 1; -3 gives 3. Zero and positive indexes give 0, and so does -256, whose low byte is
// 0, so codes must stay within -1 to -255.
uint8_t mark_of(int16_t index) {
  return index < 0 ? static_cast<uint8_t>(-static_cast<int>(index & 0xFF) & 0xFF) : 0;
}

// The object colour slot of a group: slots 9, 10, 11 for groups 0, 1, 3; -1 for the rest.
int object_slot(int group) {
  switch (group) {
    case 0:
      return kSlotObject0;
    case 1:
      return kSlotObject1;
    case 3:
      return kSlotObject3;
    default:
      return -1;
  }
}

// The defaults table of a window held by TextParamsHoldDefaults.
struct DefaultsHold {
  HWND window = nullptr;
  const DiagramFontTable* table = nullptr;
  int depth = 0;
};
DefaultsHold g_hold;
void reset_hold() { g_hold = DefaultsHold{}; }
// A library reset also clears the hold, depth included, so that no table pointer from before it is
// used afterwards.
const KvoResetRegistrar kReset(&reset_hold);

const DiagramFontTable* defaults_table() {
  HWND window = kvo_current_window();
  // The held table serves only while its own window is current. For another window, or after a
  // hold with a null window, the table is looked up each time.
  if (g_hold.window && window == g_hold.window) return g_hold.table;
  return FontTableOf(window);
}

// Without a table the index is -1, which mark_of turns into mark 1. The colour lookup below does
// the same.
int16_t group_font(const DiagramFontTable* t, int group) {
  return t ? t->group_fonts[group] : static_cast<int16_t>(-1);
}
int16_t group_colour(const DiagramFontTable* t, int group) {
  return t ? t->color_slots[group] : static_cast<int16_t>(-1);
}

}  // namespace

// The result indexes the group fonts and colour slots of the font table. No kind gives group 5.
int TextParamsGroupOfKind(int kind) {
  switch (kind) {
    case 2:
    case 4:
    case 7:
    case 16:
      return 2;
    case 3:
    case 8:
    case 9:
    case 18:
    case 19:
      return 3;
    case 5:
      return 4;
    case 12:
      return 1;
    case 14:
      return 6;
    case 15:
      return 7;
    default:
      return 0;
  }
}

void TextParamsHoldDefaults(HWND window) {
  // Only the outermost call picks the window; a nested call for another window just adds to the
  // depth. Each hold needs its own release, and the table is let go with the last one.
  if (g_hold.depth++ > 0) return;
  g_hold.window = window;
  g_hold.table = window ? FontTableOf(window) : nullptr;
}

void TextParamsReleaseDefaults(void) {
  // A release without a hold is ignored, so the depth can't go below zero.
  if (g_hold.depth > 0 && --g_hold.depth == 0) g_hold = DefaultsHold{};
}

uint64_t TextParamsChanges(void) { return g_text_changes; }
void TextParamsNoteChange(void) { ++g_text_changes; }
uint64_t LayoutInputsChanges(void) { return g_layout_inputs; }
void LayoutInputsNoteChange(void) { ++g_layout_inputs; }

// The memory comes zeroed, so a fresh record has no string and object colour 0. The counter rises
// even if the allocation fails, which costs at most one needless condense.
TextParams* TextParamsAlloc(void) {
  ++g_text_changes;
  return static_cast<TextParams*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(TextParams)));
}

TextParams* TextParamsNew(int kind) {
  TextParams* params = TextParamsAlloc();
  if (params) TextParamsInitForKind(params, kind);
  return params;
}

// Also usable on a record already in use, whose string then stays.
void TextParamsInitForKind(TextParams* params, int kind) {
  if (!params) return;
  ++g_text_changes;
  const DiagramFontTable* t = defaults_table();
  int group = TextParamsGroupOfKind(kind);
  params->font_index = group_font(t, group);
  params->font_mark = mark_of(params->font_index);
  params->text_color_index = group_colour(t, group);
  params->color_mark = mark_of(params->text_color_index);
  if (!params->string) params->string = kvostr_empty();
  // Only groups 0, 1 and 3 have an object colour slot. For other groups, or without a table, the
  // record keeps the object colour it had, which is 0 in a new one.
  int slot = object_slot(group);
  if (slot >= 0 && t) params->object_color_index = static_cast<uint16_t>(t->color_slots[slot]);
}

// The text colour comes from the group's colour slot, as for every other record.
TextParams* TextParamsNewForString(int group, hstring string) {
  TextParams* params = TextParamsAlloc();
  // The string belongs to this function from the call on, so it is freed when no record can take
  // it; the caller must not free it after a null result.
  if (!params) {
    mem_free(string);
    return nullptr;
  }
  // A group out of range falls back to 0, because the group is used directly as an array index.
  if (group < 0 || group >= kFontGroupCount) group = 0;
  const DiagramFontTable* t = defaults_table();
  params->string = string;
  params->font_index = group_font(t, group);
  params->font_mark = mark_of(params->font_index);
  params->text_color_index = group_colour(t, group);
  params->color_mark = mark_of(params->text_color_index);
  return params;
}

void TextParamsCopyTo(const TextParams* source, TextParams* target) {
  if (!source || !target) return;
  ++g_text_changes;
  LayoutInputsNoteChange();  // the target may be a phrase in place
  *target = *source;
  // The record copy above also copied the source's string pointer. It is replaced by a duplicate,
  // since two records sharing one string would both free it.
  target->string = source->string ? kvostr_dup(source->string) : nullptr;
}

int TextParamsFree(TextParams* params) {
  if (!params) return 0;
  ++g_text_changes;
  mem_free(params->string);
  mem_free(params);
  return 0;
}

hstring GetTextParamsStringHandle(const TextParams* params) {
  return params ? params->string : nullptr;
}

void TextParamsSetString(TextParams* params, hstring string) {
  if (params) params->string = string;
}

COLORREF TextParamsGetColor(const TextParams* params) {
  if (!params) return 0;
  HWND window = kvo_current_window();
  FontTableSelect(window);
  const ColorEntry* e = ColorTableEntry(FontTableOf(window), params->object_color_index);
  // 0 is also the value of black, so the result doesn't tell a missing entry from a black one.
  return e ? e->color : 0;
}

// Negative indexes pass through the unsigned words unchanged in their bits: -1 is written as 65535
// and TextParamsRead casts it back to -1. The marks are not written, as the reader derives them
// again. Writing stops at the first failure.
int TextParamsWrite(UdsStream* s, const TextParams* params) {
  if (!params) return 0;
  return udsio_write_string(s, params->string) &&
         udsio_write_u16(s, static_cast<uint16_t>(params->font_index)) &&
         udsio_write_u16(s, static_cast<uint16_t>(params->text_color_index)) &&
         udsio_write_u16(s, params->object_color_index);
}

// The record first gets the defaults of kind, then the stream's values replace them. From version
// 185 all three words are read; versions 179 to 184 lack the object colour, which keeps its
// default.
TextParams* TextParamsRead(UdsStream* s, int kind) {
  TextParams* params = TextParamsNew(kind);
  if (!params) return nullptr;
  hstring text = udsio_read_string(s);
  bool ok = !udsio_failed(s);
  mem_free(params->string);
  params->string = text;
  if (ok && s->version >= kVersionFontWords) {
    uint16_t font = 0, colour = 0;
    ok = udsio_read_u16(s, &font) && udsio_read_u16(s, &colour);
    params->font_index = static_cast<int16_t>(font);
    params->font_mark = mark_of(params->font_index);
    params->text_color_index = static_cast<int16_t>(colour);
    params->color_mark = mark_of(params->text_color_index);
  } else if (ok) {
    // Streams before version 179 have no font words. Both indexes become 0 rather than the
    // defaults of kind, with mark 1, the mark that code -1 would give.
    params->font_index = params->text_color_index = 0;
    params->font_mark = params->color_mark = 1;
  }
  if (ok && s->version >= kVersionObjectColor) ok = udsio_read_u16(s, &params->object_color_index);
  // The half-filled record is freed together with the string it has already taken.
  if (!ok) {
    TextParamsFree(params);
    return nullptr;
  }
  return params;
}

// The text only gets shorter, so out never passes p and no second buffer is needed. With |
// standing for ESC, "A|12|B" becomes "AB", and "A|12" becomes "A".
void TextStripFontCodes(char* text) {
  if (!text) return;
  char* out = text;
  for (char* p = text; *p;) {
    if (*p != kEsc) {
      *out++ = *p++;
      continue;
    }
    // The search starts behind the opening ESC, which would otherwise be found as its own end. Two
    // ESCs in a row are thus an empty code and both go.
    char* close = std::strchr(p + 1, kEsc);
    if (!close) break;
    p = close + 1;
  }
  *out = '\0';
}
