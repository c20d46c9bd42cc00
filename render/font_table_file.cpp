// The font and colour table in the model file: the fonts section (entries, then the group
// fonts in the layout of the file's version), the colours section (entries, colour slots,
// custom colours and shadow settings), and the 60-byte LOGFONT. Every value is written
// and read field by field, little-endian; a list that the file ends inside stops there
// and the table keeps what was read.
#include <cstring>

#include "render/font_table.h"
#include "state/current_window.h"

namespace {

enum : uint16_t { kEndOfList = 0xFFFF };
enum : int32_t { kVersionGroupWords = 185, kVersionOldGroups = 181 };

int write_i16(UdsStream* s, int16_t v) { return udsio_write_u16(s, static_cast<uint16_t>(v)); }
int read_i16(UdsStream* s, int16_t* v) {
  uint16_t w = 0;
  if (!udsio_read_u16(s, &w)) return 0;
  *v = static_cast<int16_t>(w);
  return 1;
}
int read_words(UdsStream* s, int16_t* words, int count) {
  for (int i = 0; i < count; ++i)
    if (!read_i16(s, &words[i])) return 0;
  return 1;
}

// Spreads the group words of a file version: from 185 the words as they are; 181 to 184
// drop words 1 and 2; below 181 also drop word 5, and groups 6 and 7 take the code -3.
// extra is the number of words after the eight groups (the four colour slots).
int read_group_words(UdsStream* s, int32_t version, int16_t* out, int extra) {
  int16_t w[16] = {};
  if (version >= kVersionGroupWords) return read_words(s, out, 8 + extra);
  if (version >= kVersionOldGroups) {
    if (!read_words(s, w, 10 + extra)) return 0;
    out[0] = w[0];
    for (int i = 1; i < 8 + extra; ++i) out[i] = w[i + 2];
    return 1;
  }
  if (!read_words(s, w, 9 + extra)) return 0;
  const int from[6] = {0, 3, 4, 6, 7, 8};
  for (int i = 0; i < 6; ++i) out[i] = w[from[i]];
  out[6] = out[7] = kFontCodeNone;
  for (int i = 0; i < extra; ++i) out[8 + i] = w[9 + i];
  return 1;
}

}  // namespace

int LogfontWrite(UdsStream* s, const LOGFONT& lf) {
  // The face as far as its terminator, at most 31 bytes, zero-padded.
  char face[LF_FACESIZE] = {};
  size_t length = 0;
  while (length < LF_FACESIZE - 1 && lf.lfFaceName[length]) ++length;
  std::memcpy(face, lf.lfFaceName, length);
  const BYTE bytes[8] = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                         lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                         lf.lfQuality, lf.lfPitchAndFamily};
  return udsio_write_int32(s, lf.lfHeight) && udsio_write_int32(s, lf.lfWidth) &&
         udsio_write_int32(s, lf.lfEscapement) && udsio_write_int32(s, lf.lfOrientation) &&
         udsio_write_int32(s, lf.lfWeight) && udsio_write(s, bytes, sizeof bytes) &&
         udsio_write(s, face, sizeof face);
}

int LogfontRead(UdsStream* s, LOGFONT* lf) {
  int32_t v[5] = {};
  BYTE bytes[8] = {};
  char face[LF_FACESIZE] = {};
  for (int32_t& x : v)
    if (!udsio_read_int32(s, &x)) return 0;
  if (!udsio_read(s, bytes, sizeof bytes) || !udsio_read(s, face, sizeof face)) return 0;
  *lf = LOGFONT{};
  lf->lfHeight = v[0];
  lf->lfWidth = v[1];
  lf->lfEscapement = v[2];
  lf->lfOrientation = v[3];
  lf->lfWeight = v[4];
  lf->lfItalic = bytes[0];
  lf->lfUnderline = bytes[1];
  lf->lfStrikeOut = bytes[2];
  lf->lfCharSet = bytes[3];
  lf->lfOutPrecision = bytes[4];
  lf->lfClipPrecision = bytes[5];
  lf->lfQuality = bytes[6];
  lf->lfPitchAndFamily = bytes[7];
  LogfontSetFace(lf, face, sizeof face);
  return 1;
}

int FontTableWriteFonts(UdsStream* s) {
  DiagramFontTable* t = FontTableOf(kvo_current_window());
  if (!t) return 0;
  for (int i = 0; i < t->font_capacity; ++i) {
    const FontEntry& e = t->fonts[i];
    if (!e.used) continue;
    if (!udsio_write_u16(s, static_cast<uint16_t>(i)) || !LogfontWrite(s, e.logfont) ||
        !write_i16(s, e.logical_height))
      return 0;
  }
  if (!udsio_write_u16(s, kEndOfList)) return 0;
  for (int16_t g : t->group_fonts)
    if (!write_i16(s, g)) return 0;
  return 1;
}

int FontTableWriteColors(UdsStream* s) {
  HWND window = kvo_current_window();
  FontTableCondenseIfChanged();
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return 0;
  for (int i = 0; i < t->color_capacity; ++i) {
    const ColorEntry& e = t->colors[i];
    if (!e.used) continue;
    if (!udsio_write_u16(s, static_cast<uint16_t>(i)) ||
        !udsio_write_int32(s, static_cast<int32_t>(e.color)))
      return 0;
  }
  if (!udsio_write_u16(s, kEndOfList)) return 0;
  for (int16_t slot : t->color_slots)
    if (!write_i16(s, slot)) return 0;
  for (int i = 0; i < kCustomColorCount; ++i)
    if (!udsio_write_int32(s, static_cast<int32_t>(CustomColors()[i]))) return 0;
  ShadowSettings shadow{};
  if (const ShadowSettings* own = ShadowSettingsOf(window)) shadow = *own;
  return write_i16(s, shadow.dx) && write_i16(s, shadow.dy) && udsio_write_u8(s, shadow.on);
}

int FontTableReadFonts(UdsStream* s, int32_t version) {
  DiagramFontTable* t = FontTableOf(kvo_current_window());
  if (!t) return 0;
  t->replace_mode = 1;
  int ok = 1;
  uint16_t index = 0;
  while ((ok = udsio_read_u16(s, &index)) && index != kEndOfList) {
    LOGFONT lf{};
    int16_t logical = 0;
    if (!(ok = LogfontRead(s, &lf) && read_i16(s, &logical))) break;
    lf.lfHeight = OldFontHeightToPoints(lf.lfHeight, version);
    LogfontSanitize(&lf);
    FontTableAdd(t, lf, index);
  }
  int16_t groups[kFontGroupCount];
  if (ok && (ok = read_group_words(s, version, groups, 0)))
    std::memcpy(t->group_fonts, groups, sizeof groups);
  t->replace_mode = 0;
  FontTableSelect(kvo_current_window());
  return ok;
}

int FontTableReadColors(UdsStream* s, int32_t version) {
  HWND window = kvo_current_window();
  DiagramFontTable* t = FontTableOf(window);
  if (!t) return 0;
  t->replace_mode = 1;
  int ok = 1;
  uint16_t index = 0;
  while ((ok = udsio_read_u16(s, &index)) && index != kEndOfList) {
    int32_t colour = 0;
    if (!(ok = udsio_read_int32(s, &colour))) break;
    ColorTableAdd(t, static_cast<COLORREF>(colour), index);
  }
  int16_t slots[kColorSlotCount];
  if (ok && (ok = read_group_words(s, version, slots, 4)))
    std::memcpy(t->color_slots, slots, sizeof slots);
  t->replace_mode = 0;
  COLORREF custom[kCustomColorCount];
  for (int i = 0; ok && i < kCustomColorCount; ++i) {
    int32_t c = 0;
    ok = udsio_read_int32(s, &c);
    custom[i] = static_cast<COLORREF>(c);
  }
  if (ok) std::memcpy(CustomColors(), custom, sizeof custom);
  ShadowSettings shadow{};
  if (ok &&
      (ok = read_i16(s, &shadow.dx) && read_i16(s, &shadow.dy) && udsio_read_u8(s, &shadow.on))) {
    if (ShadowSettings* own = ShadowSettingsOf(window)) *own = shadow;
  }
  FontTableSelect(window);
  return ok;
}
