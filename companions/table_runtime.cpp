// The runtime tables handed to outside callers: named columns of a type each, rows of
// cells. A text cell owns its copy; the others hold the value. Nothing here throws past
// the exported functions: a failed allocation answers as a failure.
#include "kelvo/table_runtime.h"

#include <new>
#include <string>
#include <vector>

// Holds a small in-memory table that callers build and read through plain functions and an opaque
// pointer. Columns give each position a name and a type, and that type decides which part of a
// cell is used. Every row has at least as many cells as there are columns, which adding a column
// or a row keeps true. Reads and writes go through one bounds check, and failures come back as -1,
// 0 or null.
struct KvoRtTable {
  struct Column {
    std::string name;
    int type;
  };
  struct Cell {
    intptr_t value = 0;
    bool has_text = false;
    std::string text;
  };
  std::string name;
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

namespace {

// The column is checked against the column list and not the row's length, so a surplus cell left
// in a row can't be reached.
bool valid_cell(const KvoRtTable* t, int row, int col) {
  return t && row >= 0 && col >= 0 && static_cast<size_t>(row) < t->rows.size() &&
         static_cast<size_t>(col) < t->columns.size();
}

// A text result points into the cell's own string. It stays usable only until that cell is set
// again, a column is added (which can move the cells) or the table is deleted.
intptr_t cell_value(const KvoRtTable* t, const KvoRtTable::Cell& cell, int col) {
  if (t->columns[static_cast<size_t>(col)].type != KVO_RT_TEXT) return cell.value;
  return cell.has_text ? reinterpret_cast<intptr_t>(cell.text.c_str()) : 0;
}

}  // namespace

KvoRtTable* kvoRtCreate(const char* name) {
  auto* t = new (std::nothrow) KvoRtTable;
  if (!t) return nullptr;
  try {
    t->name = name ? name : "";
  } catch (const std::bad_alloc&) {
    delete t;
    return nullptr;
  }
  return t;
}

void kvoRtDelete(KvoRtTable* t) { delete t; }

const char* kvoRtTableName(const KvoRtTable* t) { return t ? t->name.c_str() : nullptr; }

// The new column goes in first so that its count can size the rows. The flag tells a failed push,
// which leaves nothing to undo, from a failed row growth, where the column must be taken out
// again.
int kvoRtAddColumn(KvoRtTable* t, const char* name, int type) {
  if (!t || !name || !*name || type < KVO_RT_TEXT || type > KVO_RT_OBJECT) return -1;
  bool added = false;
  try {
    t->columns.push_back({name, type});
    added = true;
    for (auto& row : t->rows) row.resize(t->columns.size());
  } catch (const std::bad_alloc&) {
    // Rows already grown keep their extra cell; the column count decides what is read.
    if (added) t->columns.pop_back();
    return -1;
  }
  return static_cast<int>(t->columns.size() - 1);
}

int kvoRtFindColumn(const KvoRtTable* t, const char* name) {
  if (!t || !name) return -1;
  for (size_t c = 0; c < t->columns.size(); ++c)
    if (t->columns[c].name == name) return static_cast<int>(c);
  return -1;
}

int kvoRtColumnType(const KvoRtTable* t, int col) {
  if (!t || col < 0 || static_cast<size_t>(col) >= t->columns.size()) return 0;
  return t->columns[static_cast<size_t>(col)].type;
}

const char* kvoRtColumnName(const KvoRtTable* t, int col) {
  if (!t || col < 0 || static_cast<size_t>(col) >= t->columns.size()) return nullptr;
  return t->columns[static_cast<size_t>(col)].name.c_str();
}

int kvoRtColumnCount(const KvoRtTable* t) { return t ? static_cast<int>(t->columns.size()) : 0; }

int kvoRtAddRow(KvoRtTable* t) {
  if (!t) return -1;
  try {
    // Builds the row with one default cell per column: value 0 and no text.
    t->rows.emplace_back(t->columns.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(t->rows.size() - 1);
}

int kvoRtRowCount(const KvoRtTable* t) { return t ? static_cast<int>(t->rows.size()) : 0; }

int kvoRtSetValue(KvoRtTable* t, int row, int col, intptr_t value) {
  if (!valid_cell(t, row, col)) return 0;
  auto& cell = t->rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (t->columns[static_cast<size_t>(col)].type != KVO_RT_TEXT) {
    cell.value = value;
    return 1;
  }
  const char* text = reinterpret_cast<const char*>(value);
  try {
    // The copy is made before has_text changes, so a failed allocation leaves the cell as it was.
    // A null pointer clears the flag, which keeps "no text" distinct from an empty text.
    cell.text = text ? text : "";
  } catch (const std::bad_alloc&) {
    return 0;
  }
  cell.has_text = text != nullptr;
  return 1;
}

intptr_t kvoRtGetValue(const KvoRtTable* t, int row, int col) {
  // Zero is also what a stored 0 or a cell without text gives, so the result alone doesn't show a
  // bad position.
  if (!valid_cell(t, row, col)) return 0;
  return cell_value(t, t->rows[static_cast<size_t>(row)][static_cast<size_t>(col)], col);
}

// Text is compared by content, other types by value, and the first match wins. With cells null,
// "a", "a", searching for "a" gives 1 and searching for null gives 0.
int kvoRtFindRow(const KvoRtTable* t, int col, intptr_t value) {
  if (!t || col < 0 || static_cast<size_t>(col) >= t->columns.size()) return -1;
  bool text = t->columns[static_cast<size_t>(col)].type == KVO_RT_TEXT;
  for (size_t r = 0; r < t->rows.size(); ++r) {
    const auto& cell = t->rows[r][static_cast<size_t>(col)];
    if (text) {
      const char* wanted = reinterpret_cast<const char*>(value);
      if (cell.has_text && wanted && cell.text == wanted) return static_cast<int>(r);
      if (!cell.has_text && !wanted) return static_cast<int>(r);
    } else if (cell.value == value) {
      return static_cast<int>(r);
    }
  }
  return -1;
}
