// The diagram's font and colour table in the dictionary image: FONT holds one row per font
// entry in use (its slot, the font's fields, its face name and logical height), COLOR one
// row per colour entry in use. Texts name fonts and colours by slot, so a read puts each
// entry back into its own slot of the new model's table.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "connect/server.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"
#include "render/font_table.h"

namespace {

constexpr uint32_t kFontTable = 28, kColorTable = 29;

const DictStagingTable* staging(uint32_t number) {
  int index = DictTableByNumber(number);
  return index < 0 ? nullptr : DictStaging(index);
}

}  // namespace

int DictWriteFonts(ServerRecord* c) {
  DiagramFontTable* t = FontTableOf(DictCurrentSave().window);
  for (int i = 0; t && i < t->font_capacity; ++i) {
    const FontEntry* f = FontTableEntry(t, i);
    if (!f || !f->used) continue;
    const LOGFONT& lf = f->logfont;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    DictRowReset(c);
    DictAddLong(c, i);
    DictAddString(c, "TX_FNT");
    DictAddLong(c, DictDiagId(c));
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
      DictAddLong(c, static_cast<int32_t>(v));
    for (BYTE v : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
      DictAddLong(c, v);
    DictAddString(c, face);
    DictAddLong(c, f->logical_height);
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

int DictWriteColors(ServerRecord* c) {
  DiagramFontTable* t = FontTableOf(DictCurrentSave().window);
  for (int i = 0; t && i < t->color_capacity; ++i) {
    const ColorEntry* e = ColorTableEntry(t, i);
    if (!e || !e->used) continue;
    DictRowReset(c);
    DictAddLong(c, i);
    DictAddString(c, "TX_COL");
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, static_cast<int32_t>(e->color));
    if (int rc = DictFlushCounted(c)) return rc;
  }
  return 0;
}

void DictBuildFonts(HWND window, DictBuildReport* report) {
  DiagramFontTable* t = FontTableOf(window);
  const DictStagingTable* fonts = staging(kFontTable);
  const DictStagingTable* colors = staging(kColorTable);
  if (!t || (!fonts && !colors)) return;
  int16_t mode = t->replace_mode;
  t->replace_mode = 1;  // each entry into the slot it was stored from
  for (size_t r = 0; fonts && r < fonts->rows.size(); ++r) {
    const DictStagingRow& row = fonts->rows[r];
    LOGFONT lf{};
    // The sizes are 16-bit values and the flags bytes, as the model file keeps them.
    lf.lfHeight = static_cast<int16_t>(fonts->number(row, 3));
    lf.lfWidth = static_cast<int16_t>(fonts->number(row, 4));
    lf.lfEscapement = static_cast<int16_t>(fonts->number(row, 5));
    lf.lfOrientation = static_cast<int16_t>(fonts->number(row, 6));
    lf.lfWeight = static_cast<int16_t>(fonts->number(row, 7));
    BYTE* bytes[] = {&lf.lfItalic,  &lf.lfUnderline,     &lf.lfStrikeOut,
                     &lf.lfCharSet, &lf.lfOutPrecision,  &lf.lfClipPrecision,
                     &lf.lfQuality, &lf.lfPitchAndFamily};
    for (int b = 0; b < 8; ++b) *bytes[b] = static_cast<BYTE>(fonts->number(row, 8 + b));
    // The face name fits the 31 characters the record holds; a longer one is cut there.
    const std::string& face = fonts->text(row, 16);
    size_t kept = std::min(face.size(), size_t{LF_FACESIZE - 1});
    std::memcpy(lf.lfFaceName, face.data(), kept);
    if (kept < face.size())
      report->notes.push_back(std::string(kDictTables[fonts->index].name) + " row " +
                              std::to_string(r + 1) + " column 17 \"" + face +
                              "\": the face name is cut to " + std::to_string(kept) +
                              " characters");
    FontTableAdd(t, lf, fonts->number(row, 0));
  }
  for (size_t r = 0; colors && r < colors->rows.size(); ++r)
    ColorTableAdd(t, static_cast<COLORREF>(colors->number(colors->rows[r], 3)),
                  colors->number(colors->rows[r], 0));
  t->replace_mode = mode;
}
