// The dictionary image's tables: one descriptor per table in write order (43 rows, and the
// xBase referential-integrity table apart), and the state one save shares between its row
// writers: the per-save text ids.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvo/win_types.h"

struct ServerRecord;

typedef int (*DictRowWriter)(ServerRecord* connection);

struct DictTableDescriptor {
  const char* name;
  int32_t display_id;        // resource string id, 0 for the rows that carry a text
  const char* display_text;  // the display name of the rows without a string
  const char* extension;
  uint16_t free_after_read;
  uint16_t trailing_columns;
  uint16_t optional;
  int32_t sort_column;  // -1 for none
  uint16_t xbase_only;
  DictRowWriter writer;  // null: the table has no rows yet
  uint32_t database_layout;
  uint32_t text_layout;
  uint32_t number;
};

extern const DictTableDescriptor kDictTables[];
enum : int { kDictTableCount = 43 };
extern const DictTableDescriptor kDictRiddTable;
enum : int { kDictDiagLayout = 14474, kDictVersionLayout = 14482 };
inline constexpr const char kDictVersion[] = "3.5";

// The text ids of one save: per-save 32-bit numbers from 1, in the order the texts are
// first met; the texts themselves in that order for KVO_TEXT. A null or empty text has id 0.
class DictTextIds {
 public:
  int32_t id(const char* text);
  const std::vector<std::pair<int32_t, const char*>>& texts() const { return texts_; }
  void clear() {
    ids_.clear();
    texts_.clear();
  }

 private:
  std::unordered_map<const void*, int32_t> ids_;
  std::vector<std::pair<int32_t, const char*>> texts_;
};

// The save's model and text ids, set by the driver around the row writers.
struct DictSaveState {
  HWND window = nullptr;
  int32_t dbms = 0;
  DictTextIds texts;
};
DictSaveState& DictCurrentSave();
// Walks the model once and gives every text a row writer refers to its id, in the order of
// the image, so that KVO_TEXT (the first table) holds them all.
void DictCollectTexts(DictSaveState* state);
// The rows of each table of the model of the current save, counted as the writers write
// them (for the callers' checks and reports).
int64_t DictRowsWritten();
void DictCountRow();
void DictResetRowCount();
