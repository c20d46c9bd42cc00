// The model's picture library in the dictionary image: KVO_BMP holds one row per picture
// (its position, name, size, flag and repository id) with the picture's bytes as a text of
// upper-case hexadecimal digit pairs in KVO_TEXT; a table's two icons are ENT_PROP rows
// naming a picture by its position. A read builds the pictures before the tables.
#include <string>
#include <unordered_map>

#include "connect/server.h"
#include "foundation/bitmap_library.h"
#include "kelvo/bitmaps.h"
#include "kelvo/win_kernel.h"
#include "model/entity_record.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

constexpr uint32_t kBitmapTable = 38;

std::unordered_map<int32_t, UdsRow> g_built;
// The text of each picture the running save writes: the text ids are kept by address, so
// the texts live from the collection of the save's texts to the next one.
std::unordered_map<UdsRow, std::string> g_hex;

const char* hex_text(UdsRow row) {
  auto it = g_hex.find(row);
  return it == g_hex.end() || it->second.empty() ? nullptr : it->second.c_str();
}

template <typename F>
int for_pictures(HWND window, F f) {
  UdsTable* t = window ? BitmapsGet(window, 0) : nullptr;
  for (int32_t i = 0, n = t ? kvoUdsGetNRows(t) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(t, i);
    if (row && !BitmapIsDetach(row))
      if (int rc = f(i, row)) return rc;
  }
  return 0;
}

// The picture's bytes as hexadecimal text, empty for a row without a picture.
std::string hex_of(UdsRow row) {
  auto dib = reinterpret_cast<HGLOBAL>(row[kBitmapDib]);
  auto size = static_cast<size_t>(row[kBitmapDibSize]);
  if (!dib || !size || GlobalSize(dib) < size) return "";
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(dib));
  std::string text;
  if (bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
      text += kDigits[bytes[i] >> 4];
      text += kDigits[bytes[i] & 15];
    }
  }
  GlobalUnlock(dib);
  return text;
}

}  // namespace

bool DictHexToBytes(const std::string& text, uint32_t size, std::string* bytes) {
  bytes->clear();
  if (text.size() < static_cast<size_t>(size) * 2) return false;
  auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  bytes->reserve(size);
  for (uint32_t i = 0; i < size; ++i) {
    int high = nibble(text[2 * i]), low = nibble(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high << 4 | low));
  }
  return true;
}

int DictWriteBitmaps(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_pictures(s.window, [&](int32_t position, UdsRow row) {
    const char* hex = hex_text(row);
    DictRowReset(c);
    DictAddLong(c, position);
    DictAddString(c, "S_ICON");
    DictAddLong(c, DictDiagId(c));
    DictAddString(c, BitmapRowName(row));
    DictAddLong(c, hex ? static_cast<int32_t>(row[kBitmapDibSize]) : 0);
    DictAddLong(c, s.texts.id(hex));
    DictAddLong(c, static_cast<int32_t>(row[kBitmapFlag]));
    DictAddLong(c, static_cast<int32_t>(row[kBitmapQbId]));
    return DictFlushCounted(c);
  });
}

void DictCollectBitmapTexts(DictSaveState* s) {
  g_hex.clear();
  for_pictures(s->window, [&](int32_t, UdsRow row) {
    g_hex[row] = hex_of(row);
    s->texts.id(hex_text(row));
    return 0;
  });
}

int32_t DictBitmapPosition(HWND window, UdsRow row) {
  UdsTable* t = row && window ? BitmapsGet(window, 0) : nullptr;
  return t ? uds_row_index(t, row) : -1;
}

void DictBuildBitmaps(HWND window, DictBuildReport* report) {
  g_built.clear();
  int index = DictTableByNumber(kBitmapTable);
  const DictStagingTable* t = index < 0 ? nullptr : DictStaging(index);
  if (!t || t->rows.empty() || !BitmapsGet(window, 1)) return;
  for (size_t i = 0; i < t->rows.size(); ++i) {
    const DictStagingRow& row = t->rows[i];
    int32_t size = t->number(row, 4);
    const char* hex = DictBuildText(t->number(row, 5));
    if (size <= 0 || !hex) continue;  // a row without a picture
    std::string bytes;
    UdsRow built = nullptr;
    if (DictHexToBytes(hex, static_cast<uint32_t>(size), &bytes))
      built = kvoSetBitmap(window, t->text(row, 3).c_str(), t->number(row, 7),
                           static_cast<uint32_t>(size), bytes.data(), t->number(row, 6));
    if (!built) {
      report->notes.push_back(std::string(kDictTables[t->index].name) + " row " +
                              std::to_string(i + 1) + " \"" + t->text(row, 3) +
                              "\": the picture's data is damaged and is left out");
      continue;
    }
    g_built[t->number(row, 0)] = built;
  }
}

UdsRow DictBuiltBitmap(int32_t position) {
  auto it = g_built.find(position);
  return it == g_built.end() ? nullptr : it->second;
}

void DictBuildBitmapsDone(void) { g_built.clear(); }
