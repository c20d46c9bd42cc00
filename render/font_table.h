// The font and colour table of a diagram window (Kelvo property 21): shared font and
// colour entries that texts name by index, the default font and text colour of each of
// the eight text groups, the background and object colour slots, and the state of the
// font and colour dialog. Entries are found before they are added, so a model of many
// texts holds a handful of fonts; unused entries are freed by condensing before a save,
// which never moves an entry. Also the shadow settings (Kelvo property 28) and the
// library-wide custom colours, which travel in the same file section.
#pragma once

#include <cstdint>

#include "foundation/uds_stream.h"
#include "kelvo/win_gdi.h"
#include "render/shadow_settings.h"
#include "state/window_props.h"

struct TextParams;

enum : int { kPropFontTable = 21, kPropShadow = 28 };
enum : int { kFontGroupCount = 8, kColorSlotCount = 12, kCustomColorCount = 16 };
// Colour slots beyond the eight text groups.
enum : int { kSlotBackground = 8, kSlotObject0 = 9, kSlotObject1 = 10, kSlotObject3 = 11 };
// Inheritance code of old files: selects nothing.
enum : int16_t { kFontCodeNone = -3 };

struct FontEntry {
  HFONT font;       // 0 while not realized
  LOGFONT logfont;  // lfHeight in points
  uint8_t used;     // 0 free, 1 in use, 2 marked for release
  int16_t logical_height;
  int32_t printer_height;
  int32_t printer_widths[256];
  int16_t merged_into;  // for an entry marked 2 by the post-load merge: the equal entry
};

struct ColorEntry {
  COLORREF color;
  uint32_t reserved[3];
  uint8_t used;
};

struct DiagramFontTable {
  FontEntry* working_fonts;
  FontEntry* fonts;
  uint32_t reserved0[2];
  int16_t reserved1;
  int16_t fonts_in_use;
  int16_t font_capacity;
  int16_t reserved2;
  int16_t replace_mode;
  int16_t reserved3;
  int16_t current_category;
  int16_t group_fonts[kFontGroupCount];
  ColorEntry* working_colors;
  ColorEntry* colors;
  COLORREF current_color;
  int16_t colors_in_use;
  int16_t color_capacity;
  int16_t color_slots[kColorSlotCount];
  int16_t object_font_code;
  int16_t object_color_code;
  int16_t object_mode;
  uint8_t black_white;
  void* object;
  int16_t object_font;
  int16_t object_color;
  int16_t last_part_choice;
  uint16_t fonts_realized;
  uint16_t current_font_index;
};

// The window's table (K21), null when it has none (also without a second array), read
// through the window's kept property arrays.
inline DiagramFontTable* FontTableOf(HWND window) {
  return reinterpret_cast<DiagramFontTable*>(KelvoProp(window, kPropFontTable));
}
// The module copy: the header of the window selected last.
DiagramFontTable* FontTableCopy(void);
const ShadowSettings& ShadowSettingsCopy(void);
ShadowSettings* ShadowSettingsOf(HWND window);
COLORREF* CustomColors(void);

// The entry of an index below the capacity, else null (negative indexes and indexes from
// files or font codes at or beyond the capacity select nothing).
FontEntry* FontTableEntry(const DiagramFontTable* table, int index);
ColorEntry* ColorTableEntry(const DiagramFontTable* table, int index);

void DiagramInitFonts(HWND window);
DiagramFontTable* FontTableCreate(void);
void ColorTableCreate(void);
void CustomColorsReset(void);
void FontTableFree(HWND window);
int16_t FontTableAdd(DiagramFontTable* table, LOGFONT request, int index);
int16_t ColorTableAdd(DiagramFontTable* table, COLORREF color, int index);
int LogfontEqual(const LOGFONT* a, const LOGFONT* b);
void FontEntryCreate(FontEntry* entry, const LOGFONT& logfont);
void FontEntryMeasure(HFONT font, int32_t* height, int32_t* widths, int count);
void FontTableRemeasure(void);
void FontTableRealizeFonts(HDC dc, HWND window);
void FontTableReleaseFonts(HDC dc, HWND window);
int FontTableFontsRealized(HWND window);
void FontTableRecreateFonts(HWND window);
int FontTableFirstUsedFont(HWND window);
int ColorTableFirstUsedColor(HWND window);
void FontTableCondense(void);
// The condense of a save: skipped (the module copy is still taken) while neither the
// model's texts nor the table have changed since the table's last condense.
void FontTableCondenseIfChanged(void);
// The merge of equal fonts after a load, and a condense. The texts are those the load
// handed to FontTableLoadText when nothing has changed since (no text made, freed or
// changed, the table as it was); otherwise every text of the model is walked.
void FontTablePostLoad(HWND window);
// The side of FontTablePostLoad taken while a load reads its records, so that each text
// is looked at once, while its record is at hand: FontTableLoadBegin, once the file's
// table is read and before the records (into a window holding none), readies the merge;
// FontTableLoadText takes each text of the records as it is read (entity name and
// definition with object_colour set, attribute displays, relationship phrases) and gives
// it its merged font, as the walk would; FontTableLoadTextsDone ends the records;
// FontTableLoadForget drops it all (a failed load).
void FontTableLoadBegin(HWND window);
void FontTableLoadText(TextParams* params, bool object_colour);
void FontTableLoadTextsDone(void);
void FontTableLoadForget(void);
// Test hook: false makes FontTablePostLoad walk the model whatever the load saw.
void FontTableUseLoadMarks(bool use);
void FontTableSelect(HWND window);
void FontTableStore(HWND window);
int FontTableBlackWhite(int value);
void FontTableFromWindowFont(HWND window);
void LogfontSanitize(LOGFONT* logfont);
LONG OldFontHeightToPoints(LONG height, int32_t version);
// Copies a face name of at most 31 bytes and terminates it (a name from a file may lack
// its terminator).
void LogfontSetFace(LOGFONT* logfont, const char* face, size_t length);

// The model-file sections; 1 when every byte was written or read.
int FontTableWriteFonts(UdsStream* s);
int FontTableWriteColors(UdsStream* s);
int FontTableReadFonts(UdsStream* s, int32_t version);
int FontTableReadColors(UdsStream* s, int32_t version);
// A 60-byte LOGFONT in its file form.
int LogfontWrite(UdsStream* s, const LOGFONT& logfont);
int LogfontRead(UdsStream* s, LOGFONT* logfont);
