// Staging lists of the catalogue import.
#include "reverse/catalog_lists.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "kelvo/dbms.h"

namespace {

int name_width(int32_t dbms, int kind) {
  int32_t n = dbms ? dbms_type_length(dbms, kind) : 0;
  return n > 0 ? n : 128;
}

UdsTable* table_of(std::initializer_list<uint16_t> types) {
  UdsTable* t = uds_create();
  for (uint16_t type : types) uds_add_col(t, type, nullptr, 0, nullptr, 0);
  return t;
}

}  // namespace

UdsTable* CatalogListNew(int type, int32_t dbms) {
  int kind = type == -3 ? 6 : (type == -2 || type == 3) ? 5 : type == 0 ? 7 : 0;
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 10, nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 10, nullptr, 0);
  uds_set_col_compare(t, 2, uds_cmp_string_nocase);
  if (type != -3) uds_set_col_compare(t, 0, uds_cmp_string_nocase);
  uds_set_block_limit(t, 2030);
  return t;
}

UdsTable* ReCatalogNameList(ServerRecord* c) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, c ? name_width(static_cast<int32_t>(c->dbms), 6) : 128,
              nullptr, 0);
  return t;
}

void ReCatalogNameListAdd(UdsTable* list, const char* name) {
  if (list) udsrow_set_string_col(uds_append_new_row(list), 0, kvostr_dup_opt(name));
}

UdsTable* ReForeignKeyListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_STRING, UDS_LONG,   UDS_BYTE,   UDS_STRING, UDS_STRING,
                   UDS_STRING, UDS_LONG,   UDS_INT,    UDS_INT,    UDS_INT,    UDS_LONG,
                   UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING, UDS_INT,    UDS_INT,
                   UDS_INT,    UDS_INT,    UDS_BYTE,   UDS_STRING, UDS_STRING, UDS_STRING,
                   UDS_STRING, UDS_INT});
}

UdsTable* ReFKColumnPairListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_INT, UDS_STRING, UDS_INT});
}

void ReNumberDuplicates(UdsTable* list, int by_key) {
  if (!list) return;
  auto text = [](UdsRow r, int col) {
    const char* s = reinterpret_cast<const char*>(uds_row_val(col, r));
    return s ? s : "";
  };
  int n = uds_get_nslots(list);
  std::vector<char> numbered(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    UdsRow first = uds_row_by_index(list, i);
    if (!first || numbered[static_cast<size_t>(i)] || uds_row_val(2, first) != 0) continue;
    int next = 1;
    for (int j = i + 1; j < n; ++j) {
      UdsRow other = uds_row_by_index(list, j);
      if (!other || numbered[static_cast<size_t>(j)] || uds_row_val(2, other) != 0) continue;
      bool same = by_key ? uds_row_val(7, other) == uds_row_val(7, first)
                         : std::strcmp(text(other, 5), text(first, 5)) == 0 &&
                               std::strcmp(text(other, 6), text(first, 6)) == 0;
      if (!same) continue;
      udsrow_set_long_col(other, 2, next++);
      numbered[static_cast<size_t>(j)] = 1;
    }
  }
}

UdsTable* ReConstraintListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_STRING, UDS_STRING});
}

void ReConstraintListAdd(UdsTable* list, const char* name, const char* text, const char* columns) {
  if (!list) return;
  UdsRow row = uds_append_new_row(list);
  udsrow_set_string_col(row, 0, kvostr_dup_opt(name && *name ? name : nullptr));
  udsrow_set_string_col(row, 1, kvostr_dup_opt(text && *text ? text : nullptr));
  udsrow_set_string_col(row, 2, kvostr_dup_opt(columns && *columns ? columns : nullptr));
}

int ReConstraintColumnCount(UdsRow row) {
  const char* columns = row ? reinterpret_cast<const char*>(uds_row_val(2, row)) : nullptr;
  if (!columns || !*columns) return 0;
  int n = 1;
  for (const char* p = columns; *p; ++p)
    if (*p == ',') ++n;
  return n;
}

void CatalogListSort(UdsTable* list, int type) {
  // A column list (type -3) keeps its catalogue order.
  if (list && type != -3) uds_sort_by_col0(list);
}
