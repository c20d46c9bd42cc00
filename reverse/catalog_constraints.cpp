// Check constraints of a table read from the catalogue, sorted out by the columns they use:
// those of one column go to its staging row, those of several to the table's row, and a
// column's first one becomes its check.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"

namespace {

const char* text_of(UdsRow row, int col) {
  const char* s = reinterpret_cast<const char*>(uds_row_val(col, row));
  return s && *s ? s : nullptr;
}

bool word_char(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$' || ch == '#';
}

// The text with every whole-word occurrence of the column name, without case, replaced.
std::string with_placeholder(const char* text, const char* column) {
  static const char kField[] = "%AttFieldName";
  std::string out;
  size_t n = std::strlen(column);
  for (const char* p = text; *p;) {
    bool starts =
        n && strncasecmp(p, column, n) == 0 && (p == text || !word_char(p[-1])) && !word_char(p[n]);
    if (starts) {
      out += kField;
      p += n;
    } else {
      out += *p++;
    }
  }
  return out;
}

// Oracle lists a NOT NULL column among its checks; it is the column's null option, not a
// check of its own.
bool oracle_not_null(const char* text, const char* column) {
  return strcasecmp(with_placeholder(text, column).c_str(), "%AttFieldName IS NOT NULL") == 0;
}

// Moves the list's row at i into the constraint list held in column col of row.
void move_into(UdsRow row, int col, UdsTable* list, int i, UdsRow from, ServerRecord* c) {
  auto* held = reinterpret_cast<UdsTable*>(uds_row_val(col, row));
  if (!held) {
    held = ReConstraintListNew(c);
    udsrow_set_val(row, col, reinterpret_cast<UdsValue>(held));
  }
  ReConstraintListAdd(held, text_of(from, 0), text_of(from, 1), text_of(from, 2));
  uds_delete_row_at(list, i);
}

}  // namespace

int ReMoveColumnConstraints(UdsRow row, UdsTable* list, const char* column, int col,
                            ServerRecord* c) {
  if (!row || !list || !column) return 0;
  bool oracle = c && c->dbms == DBMS_ORACLE;
  for (int i = 0; i < uds_get_nslots(list);) {
    UdsRow from = uds_row_by_index(list, i);
    const char* text = from ? text_of(from, 1) : nullptr;
    if (text && text_of(from, 0) && ReConstraintColumnCount(from) == 1 &&
        strcasecmp(text_of(from, 2), column) == 0 && !(oracle && oracle_not_null(text, column))) {
      move_into(row, col, list, i, from, c);
      continue;
    }
    ++i;
  }
  return 0;
}

void ReMoveTableConstraints(UdsRow row, UdsTable* list, int col, ServerRecord* c) {
  if (!row || !list) return;
  for (int i = 0; i < uds_get_nslots(list);) {
    UdsRow from = uds_row_by_index(list, i);
    if (from && text_of(from, 1) && text_of(from, 0) && ReConstraintColumnCount(from) > 1) {
      move_into(row, col, list, i, from, c);
      continue;
    }
    ++i;
  }
}

int ReTakeFirstCheckConstraint(UdsTable* list, hstring* name, hstring* text, intptr_t table) {
  bool taken = false;
  for (int i = 0; list && i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    const char* check = row ? text_of(row, 1) : nullptr;
    if (!check) continue;
    if (taken) {
      sql_import_add_constraint(table, text_of(row, 0), check, 0, 1);
      continue;
    }
    taken = true;
    if (name) *name = kvostr_dup_opt(text_of(row, 0));
    if (text) *text = kvostr_dup_opt(check);
  }
  return taken ? 0 : 2;
}
