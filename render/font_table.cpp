// The diagram font and colour table: creation with the default fonts and colours, finding
// and adding entries, the drawing fonts that exist only while a diagram is painted,
// condensing, the merge after a load, the module copy and the default font description.
#include "render/font_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/render.h"
#include "kelvo/reset.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/text_params.h"
#include "render/base_font.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

enum : int { kFixedFaceString = 8529, kFaceString = 8530, kInitialCapacity = 4 };

DiagramFontTable g_copy{};
ShadowSettings g_shadow_copy{};
COLORREF g_custom[kCustomColorCount]{};
bool g_fixed_default_font = false;

// What a table's last condense saw: the texts' change counter and the parts of the table
// that decide the marks. A condense is idempotent, so while all of these are unchanged a
// new one would leave everything as it is; each save would otherwise walk every text of
// the model. Changes of the table's entries (adds, a new or stored table) drop the record.
struct Condensed {
  uint64_t text_changes;
  const FontEntry* fonts;
  const ColorEntry* colors;
  int16_t font_capacity;
  int16_t color_capacity;
  int16_t group_fonts[kFontGroupCount];
  int16_t color_slots[kColorSlotCount];
};
std::unordered_map<const DiagramFontTable*, Condensed> g_condensed;

Condensed condensed_state(const DiagramFontTable* t) {
  Condensed c{TextParamsChanges(), t->fonts, t->colors, t->font_capacity,
              t->color_capacity,   {},       {}};
  std::copy(std::begin(t->group_fonts), std::end(t->group_fonts), c.group_fonts);
  std::copy(std::begin(t->color_slots), std::end(t->color_slots), c.color_slots);
  return c;
}

bool still_condensed(const DiagramFontTable* t) {
  auto found = g_condensed.find(t);
  if (found == g_condensed.end()) return false;
  Condensed now = condensed_state(t);
  const Condensed& was = found->second;
  return now.text_changes == was.text_changes && now.fonts == was.fonts &&
         now.colors == was.colors && now.font_capacity == was.font_capacity &&
         now.color_capacity == was.color_capacity &&
         std::equal(std::begin(now.group_fonts), std::end(now.group_fonts), was.group_fonts) &&
         std::equal(std::begin(now.color_slots), std::end(now.color_slots), was.color_slots);
}

// The table changed: beside its condense, the relationship layout's standing anchors may
// measure otherwise.
void forget_condensed(const DiagramFontTable* t) {
  g_condensed.erase(t);
  LayoutInputsNoteChange();
}

enum : uint8_t { kFree = 0, kUsed = 1, kRelease = 2 };

// What a load's records showed of their texts, taken as each was read (see
// FontTableLoadBegin): the table as the load found it, the font each font index goes to
// in the merge, and the entries the texts name.
struct LoadMarks {
  HWND window = nullptr;
  const DiagramFontTable* table = nullptr;
  const FontEntry* fonts = nullptr;
  const ColorEntry* colors = nullptr;
  int16_t font_capacity = 0;
  int16_t color_capacity = 0;
  std::vector<uint8_t> font_states, color_states;  // the entries' used fields
  std::vector<int16_t> merged;
  std::vector<uint8_t> fonts_named, colors_named;
  bool taking = false;  // records are being read
  bool done = false;    // the records are read; texts_at_done holds the change counter
  uint64_t texts_at_done = 0;
};
LoadMarks g_load;
bool g_use_load_marks = true;

void reset_font_tables() {
  g_copy = DiagramFontTable{};
  g_shadow_copy = ShadowSettings{};
  std::fill(std::begin(g_custom), std::end(g_custom), 0);
  g_fixed_default_font = false;
  g_condensed.clear();
  g_load = LoadMarks{};
  g_use_load_marks = true;
}
const KvoResetRegistrar kReset(&reset_font_tables);

const int16_t kDefaultGroupFonts[kFontGroupCount] = {0, 0, -1, -1, 0, 0, 0, -1};
const int16_t kDefaultColorSlots[kColorSlotCount] = {0, 0, -1, -1, 0, 0, 0, -1, 1, 0, 1, 1};

void set_working(DiagramFontTable* t) {
  t->working_fonts = t->fonts;
  t->working_colors = t->colors;
}

void delete_font(FontEntry& e) {
  if (e.font) DeleteObject(e.font);
  e.font = nullptr;
}

// Grows an entry array so that index fits: by (index - capacity + 2) zero-filled entries.
template <typename Entry>
bool grow_to(Entry** array, int16_t* capacity, int index) {
  if (index < *capacity) return true;
  int wanted = index + 2;
  if (wanted > INT16_MAX) return false;
  auto* grown = static_cast<Entry*>(
      mem_realloc(*array, sizeof(Entry) * static_cast<size_t>(wanted), MEM_MOVEABLE_ZEROINIT));
  if (!grown) return false;
  std::memset(grown + *capacity, 0, sizeof(Entry) * static_cast<size_t>(wanted - *capacity));
  *array = grown;
  *capacity = static_cast<int16_t>(wanted);
  return true;
}

// Where an add goes: in replace mode the given index (-1 when negative); in search mode
// an equal entry in use ends the walk (*found), else the first free entry or the index
// equal to the capacity. Entries marked for release are neither free nor matched.
template <typename Entry, typename Equal>
int add_target(const Entry* entries, int capacity, int replace_mode, int index, int* found,
               Equal equal) {
  if (replace_mode) return index >= 0 ? index : -1;
  int free_entry = -1;
  for (int i = 0; i < capacity; ++i) {
    if (entries[i].used == kFree && free_entry < 0) free_entry = i;
    if (entries[i].used == kUsed && equal(entries[i])) {
      *found = i;
      return i;
    }
  }
  return free_entry >= 0 ? free_entry : capacity;
}

// The printer context fonts are measured on while page setup has one; printing is not
// present yet, so there is none and every width is 0.
// stand-in: render
HDC QueryPrinterContext(void) { return nullptr; }

// Marks the entries a text names; an index outside the table is repaired to 0.
void mark_text(DiagramFontTable* t, TextParams* p, bool object_colour) {
  if (!p) return;
  if (!p->font_mark) {
    if (p->font_index < 0 || p->font_index >= t->font_capacity) p->font_index = 0;
    t->fonts[p->font_index].used = kUsed;
  }
  if (!p->color_mark) {
    if (p->text_color_index < 0 || p->text_color_index >= t->color_capacity)
      p->text_color_index = 0;
    t->colors[p->text_color_index].used = kUsed;
  }
  if (object_colour) {
    if (p->object_color_index >= static_cast<uint16_t>(t->color_capacity))
      p->object_color_index = 0;
    t->colors[p->object_color_index].used = kUsed;
  }
}

// Calls fn on every text of the window's model that condensing and merging look at.
template <typename Fn>
void for_each_text(HWND window, Fn fn) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    fn(e->name_text, true);
    fn(e->def_text, true);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) fn(a->display, false);
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    fn(r->phrase, false);
    fn(r->inverse_phrase, false);
  }
}

}  // namespace

DiagramFontTable* FontTableCopy(void) { return &g_copy; }
const ShadowSettings& ShadowSettingsCopy(void) { return g_shadow_copy; }
ShadowSettings* ShadowSettingsOf(HWND window) {
  if (!window || !GetWindowProp(window, kPropKelvoArray)) return nullptr;
  return reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(window, kPropShadow));
}
COLORREF* CustomColors(void) { return g_custom; }

FontEntry* FontTableEntry(const DiagramFontTable* table, int index) {
  if (!table || !table->fonts || index < 0 || index >= table->font_capacity) return nullptr;
  return &table->fonts[index];
}
ColorEntry* ColorTableEntry(const DiagramFontTable* table, int index) {
  if (!table || !table->colors || index < 0 || index >= table->color_capacity) return nullptr;
  return &table->colors[index];
}

// ---- The default font ----

void kvoSetUseFixedDefaultFont(int flag) { g_fixed_default_font = flag != 0; }
int kvoGetUseFixedDefaultFont(void) { return g_fixed_default_font ? 1 : 0; }

LOGFONT* DefaultLogfont(LOGFONT* out) {
  if (!out) return nullptr;
  *out = LOGFONT{};
  const char* face = res_string(g_fixed_default_font ? kFixedFaceString : kFaceString);
  if (face) LogfontSetFace(out, face, std::strlen(face));
  if (res_is_dbcs_ui()) {
    out->lfCharSet = 128;
    out->lfPitchAndFamily = 0;
  } else {
    out->lfCharSet = 0;
    out->lfPitchAndFamily = 0x22;
  }
  out->lfHeight = 10;
  out->lfWeight = 400;
  out->lfOutPrecision = 7;
  out->lfClipPrecision = 2;
  out->lfQuality = 1;
  return out;
}

void LogfontSetFace(LOGFONT* logfont, const char* face, size_t length) {
  size_t n = 0;
  while (n < length && n < LF_FACESIZE - 1 && face[n]) ++n;
  std::memset(logfont->lfFaceName, 0, LF_FACESIZE);
  std::memcpy(logfont->lfFaceName, face, n);
}

// ---- Creation and release ----

DiagramFontTable* FontTableCreate(void) {
  HWND window = kvo_current_window();
  if (!window || !GetWindowProp(window, kPropKelvoArray)) return nullptr;
  if (FontTableOf(window)) FontTableFree(window);
  auto* t =
      static_cast<DiagramFontTable*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(DiagramFontTable)));
  if (!t) return nullptr;
  forget_condensed(t);
  t->fonts = static_cast<FontEntry*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(FontEntry) * kInitialCapacity));
  if (!t->fonts) {
    mem_free(t);
    return nullptr;
  }
  t->font_capacity = kInitialCapacity;
  LOGFONT lf;
  FontEntryCreate(&t->fonts[0], *DefaultLogfont(&lf));
  t->fonts_in_use = 1;
  std::copy(std::begin(kDefaultGroupFonts), std::end(kDefaultGroupFonts), t->group_fonts);
  set_working(t);
  KelvoSetWindowProp(window, kPropFontTable, reinterpret_cast<intptr_t>(t));
  return t;
}

void CustomColorsReset(void) {
  std::fill(std::begin(g_custom), std::end(g_custom), GetSysColor(COLOR_WINDOW));
}

void ColorTableCreate(void) {
  HWND window = kvo_current_window();
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return;
  forget_condensed(t);
  mem_free(t->colors);
  t->colors = static_cast<ColorEntry*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ColorEntry) * kInitialCapacity));
  t->color_capacity = t->colors ? kInitialCapacity : 0;
  if (t->colors) {
    t->colors[0] = ColorEntry{RGB(0, 0, 0), {0, 0, 0}, kUsed};
    t->colors[1] = ColorEntry{GetSysColor(COLOR_WINDOW), {0, 0, 0}, kUsed};
    t->colors_in_use = 2;
  }
  t->current_color = RGB(0, 0, 0);
  std::copy(std::begin(kDefaultColorSlots), std::end(kDefaultColorSlots), t->color_slots);
  set_working(t);
  CustomColorsReset();
  mem_free(ShadowSettingsOf(window));
  auto* shadow =
      static_cast<ShadowSettings*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(ShadowSettings)));
  if (shadow) {
    POINT offset = UnitsDefaultOffset();
    *shadow = ShadowSettings{static_cast<int16_t>(offset.x), static_cast<int16_t>(offset.y), 1};
  }
  KelvoSetWindowProp(window, kPropShadow, reinterpret_cast<intptr_t>(shadow));
  FontTableSelect(window);
}

void FontTableFree(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  if (t) {
    forget_condensed(t);
    // Entries from 2 on hold a font only while realized; none is left behind.
    for (int i = 0; i < t->font_capacity; ++i) delete_font(t->fonts[i]);
    if (g_copy.fonts == t->fonts) g_copy = DiagramFontTable{};
    mem_free(t->fonts);
    mem_free(t->colors);
    mem_free(t);
    KelvoSetWindowProp(window, kPropFontTable, 0);
  }
  if (ShadowSettings* shadow = ShadowSettingsOf(window)) {
    mem_free(shadow);
    KelvoSetWindowProp(window, kPropShadow, 0);
  }
}

// ---- Entries ----

int LogfontEqual(const LOGFONT* a, const LOGFONT* b) {
  if (!a || !b) return 0;
  return a->lfHeight == b->lfHeight && a->lfWidth == b->lfWidth &&
                 a->lfEscapement == b->lfEscapement && a->lfOrientation == b->lfOrientation &&
                 a->lfWeight == b->lfWeight && a->lfItalic == b->lfItalic &&
                 a->lfUnderline == b->lfUnderline && a->lfStrikeOut == b->lfStrikeOut &&
                 std::strncmp(a->lfFaceName, b->lfFaceName, LF_FACESIZE) == 0
             ? 1
             : 0;
}

void FontEntryMeasure(HFONT font, int32_t* height, int32_t* widths, int count) {
  HDC printer = QueryPrinterContext();
  if (!printer) {
    std::fill(widths, widths + count, 0);
    return;
  }
  HGDIOBJ previous = SelectObject(printer, font);
  TEXTMETRIC tm{};
  GetTextMetrics(printer, &tm);
  *height = tm.tmHeight;
  for (int c = 0; c < count; ++c) {
    int w = 0;
    GetCharWidth(printer, static_cast<UINT>(c), static_cast<UINT>(c), &w);
    widths[c] = w;
  }
  if (count > 0) widths[0] = tm.tmMaxCharWidth;
  SelectObject(printer, previous);
}

void FontEntryCreate(FontEntry* entry, const LOGFONT& logfont) {
  entry->logfont = logfont;
  LOGFONT created = logfont;
  FontHeightFromPoints(&created.lfHeight);
  entry->font = CreateFontIndirect(&created);
  entry->logical_height = static_cast<int16_t>(created.lfHeight);
  entry->used = kUsed;
  FontEntryMeasure(entry->font, &entry->printer_height, entry->printer_widths, 256);
}

int16_t FontTableAdd(DiagramFontTable* t, LOGFONT request, int index) {
  if (!t) return 0;
  forget_condensed(t);
  switch (request.lfOutPrecision) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
      request.lfOutPrecision = 7;
      break;
    default:
      break;
  }
  set_working(t);
  int found = -1;
  int target = add_target(t->fonts, t->font_capacity, t->replace_mode, index, &found,
                          [&](const FontEntry& e) { return LogfontEqual(&e.logfont, &request); });
  if (found >= 0) return static_cast<int16_t>(found);
  if (target < 0) return 0;
  if (!grow_to(&t->fonts, &t->font_capacity, target)) return 0;
  set_working(t);
  FontEntry& entry = t->fonts[target];
  if (entry.used == kUsed)
    delete_font(entry);
  else
    ++t->fonts_in_use;
  HWND window = kvo_current_window();
  StartCaching(window);
  if (!t->fonts_realized && window) {
    if (HDC dc = GetDC(window)) {
      FontTableRealizeFonts(dc, window);
      ReleaseDC(window, dc);
    }
  }
  delete_font(entry);
  FontEntryCreate(&entry, request);
  PauseCaching(window);
  FontTableSelect(window);
  return static_cast<int16_t>(target);
}

int16_t ColorTableAdd(DiagramFontTable* t, COLORREF color, int index) {
  if (!t) return 0;
  forget_condensed(t);
  set_working(t);
  int found = -1;
  int target = add_target(t->colors, t->color_capacity, t->replace_mode, index, &found,
                          [color](const ColorEntry& e) { return e.color == color; });
  if (found >= 0) {
    t->current_color = color;
    return static_cast<int16_t>(found);
  }
  if (target < 0) return 0;
  if (!grow_to(&t->colors, &t->color_capacity, target)) return 0;
  set_working(t);
  ColorEntry& entry = t->colors[target];
  if (entry.used != kUsed) ++t->colors_in_use;
  entry = ColorEntry{color, {0, 0, 0}, kUsed};
  t->current_color = color;
  FontTableSelect(kvo_current_window());
  return static_cast<int16_t>(target);
}

// ---- Drawing fonts ----

void FontTableRealizeFonts(HDC, HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  if (!t || t->fonts_realized) return;
  t->fonts_realized = 1;
  for (int i = 2; i < t->font_capacity; ++i) {
    FontEntry& e = t->fonts[i];
    if (e.used != kUsed) continue;
    delete_font(e);
    FontEntryCreate(&e, e.logfont);
  }
}

void FontTableReleaseFonts(HDC dc, HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  if (!t || GetWindowProp(window, kPropFontCaching)) return;
  if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  for (int i = 2; i < t->font_capacity; ++i)
    if (t->fonts[i].used == kUsed) delete_font(t->fonts[i]);
  t->fonts_realized = 0;
}

int FontTableFontsRealized(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  return t ? t->fonts_realized : 0;
}

void FontTableRecreateFonts(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return;
  LayoutInputsNoteChange();
  int n = t->fonts_realized ? t->font_capacity : std::min<int>(2, t->font_capacity);
  for (int i = 0; i < n; ++i) {
    FontEntry& e = t->fonts[i];
    if (e.used != kUsed) continue;
    delete_font(e);
    FontEntryCreate(&e, e.logfont);
  }
}

void FontTableRemeasure(void) {
  DiagramFontTable* t = FontTableOf(kvo_current_window());
  if (!t) return;
  LayoutInputsNoteChange();
  for (int i = 0; i < t->font_capacity; ++i) {
    FontEntry& e = t->fonts[i];
    if (e.used) FontEntryMeasure(e.font, &e.printer_height, e.printer_widths, 256);
  }
}

int FontTableFirstUsedFont(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  for (int i = 0; t && i < t->font_capacity; ++i)
    if (t->fonts[i].used == kUsed) return i;
  return 0;
}

int ColorTableFirstUsedColor(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  for (int i = 0; t && i < t->color_capacity; ++i)
    if (t->colors[i].used == kUsed) return i;
  return 0;
}

// ---- Condensing and the merge after a load ----

void FontTableCondenseIfChanged(void) {
  HWND window = kvo_current_window();
  DiagramFontTable* t = FontTableOf(window);
  if (!t || !t->fonts || !t->colors) return;
  if (!still_condensed(t)) {
    FontTableCondense();
    return;
  }
  set_working(t);
  FontTableSelect(window);
}

namespace {

// A condense of t, the texts marking their entries through mark_texts.
template <typename MarkTexts>
void condense(HWND window, DiagramFontTable* t, MarkTexts mark_texts) {
  LayoutInputsNoteChange();  // texts may take other indexes
  set_working(t);
  for (int i = 1; i < t->font_capacity; ++i)
    if (t->fonts[i].used == kUsed) t->fonts[i].used = kRelease;
  for (int i = 1; i < t->color_capacity; ++i)
    if (t->colors[i].used == kUsed) t->colors[i].used = kRelease;
  t->fonts[0].used = kUsed;
  t->colors[0].used = kUsed;
  mark_texts();
  for (int16_t g : t->group_fonts)
    if (g >= 0 && g < t->font_capacity) t->fonts[g].used = kUsed;
  for (int16_t s : t->color_slots)
    if (s >= 0 && s < t->color_capacity) t->colors[s].used = kUsed;
  t->fonts_in_use = 1;
  for (int i = 1; i < t->font_capacity; ++i) {
    FontEntry& e = t->fonts[i];
    if (e.used == kRelease) {
      delete_font(e);
      e.used = kFree;
      e.merged_into = 0;
    } else if (e.used == kUsed) {
      ++t->fonts_in_use;
    }
  }
  t->colors_in_use = 1;
  for (int i = 1; i < t->color_capacity; ++i) {
    ColorEntry& e = t->colors[i];
    if (e.used == kRelease)
      e.used = kFree;
    else if (e.used == kUsed)
      ++t->colors_in_use;
  }
  g_condensed[t] = condensed_state(t);
  FontTableSelect(window);
}

}  // namespace

void FontTableCondense(void) {
  HWND window = kvo_current_window();
  DiagramFontTable* t = FontTableOf(window);
  if (!t || !t->fonts || !t->colors) return;
  condense(window, t, [&] {
    for_each_text(window, [t](TextParams* p, bool object) { mark_text(t, p, object); });
  });
}

void kvoCondenseFontTable(void) { FontTableCondense(); }

namespace {

// The merge of a load: an entry in use equal to an earlier one in use is marked for
// release and names that one (states and merged_into are the entries' fields).
template <typename Equal>
void merge_equal(uint8_t* states, int16_t* merged_into, int count, Equal equal) {
  for (int i = 1; i < count; ++i) {
    if (states[i] != kUsed) continue;
    for (int j = 0; j < i; ++j) {
      if (states[j] != kUsed || !equal(j, i)) continue;
      states[i] = kRelease;
      merged_into[i] = static_cast<int16_t>(j);
      break;
    }
  }
}

void merge_table_fonts(DiagramFontTable* t) {
  std::vector<uint8_t> states(static_cast<size_t>(t->font_capacity));
  std::vector<int16_t> into(static_cast<size_t>(t->font_capacity));
  for (int i = 0; i < t->font_capacity; ++i) {
    states[i] = t->fonts[i].used;
    into[i] = t->fonts[i].merged_into;
  }
  merge_equal(states.data(), into.data(), t->font_capacity, [t](int j, int i) {
    return LogfontEqual(&t->fonts[j].logfont, &t->fonts[i].logfont) != 0;
  });
  for (int i = 0; i < t->font_capacity; ++i) {
    FontEntry& e = t->fonts[i];
    if (states[i] == e.used) continue;
    delete_font(e);
    e.used = kRelease;
    e.merged_into = into[i];
  }
}

// The font a text of font index goes to once the table's equal fonts are merged.
int16_t merged_font(const DiagramFontTable* t, int index) {
  const FontEntry* e = FontTableEntry(t, index);
  return static_cast<int16_t>(e && e->used == kRelease ? e->merged_into : index);
}

// True when the marks of the load into window stand for every text of its model: the
// records are read, no text was made, freed or changed since, and the table is the one
// the load began with, its entries in the states they had.
bool load_marks_hold(HWND window, const DiagramFontTable* t) {
  const LoadMarks& m = g_load;
  if (!g_use_load_marks || !m.done || m.window != window || m.table != t || m.fonts != t->fonts ||
      m.colors != t->colors || m.font_capacity != t->font_capacity ||
      m.color_capacity != t->color_capacity || m.texts_at_done != TextParamsChanges())
    return false;
  for (int i = 0; i < t->font_capacity; ++i)
    if (m.font_states[i] != t->fonts[i].used) return false;
  for (int i = 0; i < t->color_capacity; ++i)
    if (m.color_states[i] != t->colors[i].used) return false;
  return true;
}

}  // namespace

void FontTableLoadBegin(HWND window) {
  g_load = LoadMarks{};
  DiagramFontTable* t = FontTableOf(window);
  if (!t || !t->fonts) return;
  LoadMarks& m = g_load;
  m.window = window;
  m.table = t;
  m.fonts = t->fonts;
  m.colors = t->colors;
  m.font_capacity = t->font_capacity;
  m.color_capacity = t->colors ? t->color_capacity : 0;
  auto fonts = static_cast<size_t>(m.font_capacity);
  auto colors = static_cast<size_t>(m.color_capacity);
  m.font_states.resize(fonts);
  m.merged.resize(fonts);
  for (size_t i = 0; i < fonts; ++i) {
    m.font_states[i] = t->fonts[i].used;
    m.merged[i] = t->fonts[i].merged_into;
  }
  m.color_states.resize(colors);
  for (size_t i = 0; i < colors; ++i) m.color_states[i] = t->colors[i].used;
  // The merge the end of the load makes, on copies of the states.
  std::vector<uint8_t> states = m.font_states;
  merge_equal(states.data(), m.merged.data(), m.font_capacity, [t](int j, int i) {
    return LogfontEqual(&t->fonts[j].logfont, &t->fonts[i].logfont) != 0;
  });
  for (size_t i = 0; i < fonts; ++i)
    if (states[i] != kRelease) m.merged[i] = static_cast<int16_t>(i);
  m.fonts_named.assign(fonts, 0);
  m.colors_named.assign(colors, 0);
  m.taking = true;
}

void FontTableLoadText(TextParams* p, bool object_colour) {
  LoadMarks& m = g_load;
  if (!m.taking || !p) return;
  // As FontTablePostLoad's walk: the merged font, then the marks of a condense, which
  // repair an index outside the table to 0.
  if (!p->font_mark && p->font_index >= 0 && p->font_index < m.font_capacity)
    p->font_index = m.merged[p->font_index];
  if (!m.colors) return;
  if (!p->font_mark) {
    if (p->font_index < 0 || p->font_index >= m.font_capacity) p->font_index = 0;
    m.fonts_named[p->font_index] = 1;
  }
  if (!p->color_mark) {
    if (p->text_color_index < 0 || p->text_color_index >= m.color_capacity) p->text_color_index = 0;
    m.colors_named[p->text_color_index] = 1;
  }
  if (object_colour) {
    if (p->object_color_index >= static_cast<uint16_t>(m.color_capacity)) p->object_color_index = 0;
    m.colors_named[p->object_color_index] = 1;
  }
}

void FontTableLoadTextsDone(void) {
  if (!g_load.taking) return;
  g_load.taking = false;
  g_load.done = true;
  g_load.texts_at_done = TextParamsChanges();
}

void FontTableLoadForget(void) { g_load = LoadMarks{}; }

void FontTableUseLoadMarks(bool use) { g_use_load_marks = use; }

void FontTablePostLoad(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  bool marked = t && t->fonts && load_marks_hold(window, t);
  LoadMarks marks = std::move(g_load);
  g_load = LoadMarks{};
  if (!t || !t->fonts) return;
  LayoutInputsNoteChange();  // texts take the merged fonts
  set_working(t);
  merge_table_fonts(t);
  if (!marked)
    for_each_text(window, [&](TextParams* p, bool) {
      if (p && !p->font_mark) p->font_index = merged_font(t, p->font_index);
    });
  for (int16_t& g : t->group_fonts) g = merged_font(t, g);
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  if (!marked) {
    FontTableCondense();
  } else if (t->colors) {
    condense(window, t, [&] {
      for (int i = 0; i < t->font_capacity; ++i)
        if (marks.fonts_named[i]) t->fonts[i].used = kUsed;
      for (int i = 0; i < t->color_capacity; ++i)
        if (marks.colors_named[i]) t->colors[i].used = kUsed;
    });
  }
  kvoSetCurrentWindow(previous);
}

// ---- The module copy ----

void FontTableSelect(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return;
  set_working(t);
  g_copy = *t;
  if (ShadowSettings* shadow = ShadowSettingsOf(window)) g_shadow_copy = *shadow;
}

void FontTableStore(HWND window) {
  DiagramFontTable* t = FontTableOf(window);
  // The copy is written back only onto the table it was taken from.
  if (t && g_copy.fonts == t->fonts && g_copy.colors == t->colors) {
    forget_condensed(t);
    *t = g_copy;
  }
}

int FontTableBlackWhite(int value) {
  DiagramFontTable* t = FontTableOf(kvo_current_window());
  if (!t) return 0;
  if (value >= 0) {
    t->black_white = static_cast<uint8_t>(value);
    g_copy.black_white = t->black_white;
    return value;
  }
  return t->black_white;
}

void FontTableFromWindowFont(HWND window) {
  LOGFONT lf{};
  int points = 10;
  if (HDC dc = GetDC(window)) {
    points = DiagramFontPointSize(dc, &lf);
    ReleaseDC(window, dc);
  }
  if (points % 2) ++points;
  lf.lfHeight = points;
  lf.lfWidth = 0;
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return;
  FontTableSelect(window);
  t->replace_mode = 1;
  FontTableAdd(t, lf, 0);
  t->replace_mode = 0;
  FontTableSelect(window);
}

void LogfontSanitize(LOGFONT* lf) {
  lf->lfHeight = std::clamp<LONG>(lf->lfHeight, 4, 127);
  lf->lfWidth = lf->lfEscapement = lf->lfOrientation = 0;
  lf->lfWeight = std::clamp<LONG>(lf->lfWeight, 0, 900);
  if (lf->lfItalic) lf->lfItalic = 1;
  if (lf->lfUnderline) lf->lfUnderline = 1;
  lf->lfStrikeOut = 0;
}

LONG OldFontHeightToPoints(LONG height, int32_t version) {
  if (version < 190 || (version >= 210 && version <= 212)) {
    auto v = static_cast<LONG>(-0.75 * height + 0.5);  // truncation toward zero
    return v < 0 ? -v : v;
  }
  return height;
}
