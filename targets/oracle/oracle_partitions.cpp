// ORACLE range partitions: the partition list, its text form and the table property that
// keeps it. Reading a stored text back runs the DDL parser over it in its partition-reader
// mode, which leaves the list it built for the reader instead of turning it into text.
#include "kelvo/oracle_partitions.h"

#include <cstring>
#include <vector>

#include "dbms/epp.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "reverse/script/ddl_partitions.h"
#include "reverse/script/ddl_script.h"
#include "state/current_window.h"

namespace {

// The id is looked up first. The keyword is only the second way to find the row, and
// WritePartitions stamps this id on the row it stores.
enum : int32_t { kPartitionProp = 72 };
const char kPartitionKeyword[] = "PARTITION";

// Column free callback. Freeing nests: deleting the list's head row deletes the column and
// partition tables, and each partition row in turn deletes its value list and its segment
// attributes.
void free_table(UdsValue value, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(value)); }

void add_string(UdsTable* t, int width) { uds_add_col(t, UDS_STRING, nullptr, width, nullptr, 0); }

// A handle column whose table is freed with its row.
void add_owned_table(UdsTable* t) {
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_set_col_free(t, uds_get_ncols(t) - 1, free_table);
}

UdsTable* table_at(UdsRow row, int col) {
  return row ? reinterpret_cast<UdsTable*>(row[col]) : nullptr;
}

const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(row[col]) : nullptr;
}

// The slot count can include empty slots, for which uds_row_by_index gives null, so the row is
// searched for instead of being taken from slot 0.
UdsRow first_row(UdsTable* t) {
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) return row;
  return nullptr;
}

// Falls back to ORACLE both when there is no current window and when the window's diagram reports
// DBMS 0, so the callers never look up a property for DBMS 0.
DbmsId diagram_dbms() {
  HWND window = kvo_current_window();
  DbmsId dbms = window ? KelvoGetDBMS(window) : DBMS_ORACLE;
  return dbms ? dbms : DBMS_ORACLE;
}

// The segment attributes as clause lines: through the DBMS's definition when it has one
// (without what its version does not support), else every row as it is kept, a keyword
// and its value, a choice group (LOGGING_GRP) by its value alone.
hstring segment_clause(hstring text, UdsTable* attributes) {
  hstring prefix = kvostr_append_indent(nullptr, 1);
  if (epp_definition_of(DBMS_ORACLE)) {
    std::vector<int32_t> excluded;
    epp_version_excluded_ids(DBMS_ORACLE, excluded);
    // The excluded ids are handed over as a plain array with its count; the prefix is still this
    // function's to free on this path as well as on the one below.
    text = epp_clause_text(text, prefix, attributes, DBMS_ORACLE, nullptr, nullptr, 0,
                           excluded.data(), static_cast<int>(excluded.size()), nullptr);
    mem_free(prefix);
    return text;
  }
  int n = attributes ? uds_get_nslots(attributes) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(attributes, i);
    if (!row || !epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), DBMS_ORACLE)) continue;
    const char* keyword = text_at(row, EPP_COL_KEYWORD);
    hstring value = uds_col_to_string(attributes, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
    // The length test keeps the suffix comparison inside the string, so a keyword of exactly
    // "_GRP" is no group. LOGGING_GRP with the value NOLOGGING gives the line NOLOGGING, while a
    // keyword TABLESPACE with the value USERS gives TABLESPACE USERS.
    bool group = keyword && std::strlen(keyword) > 4 &&
                 std::strcmp(keyword + std::strlen(keyword) - 4, "_GRP") == 0;
    hstring piece = group ? nullptr : kvostr_dup_opt(keyword);
    if (!kvostr_is_blank(value)) {
      if (piece) piece = kvostr_append(piece, " ");
      piece = kvostr_append(piece, value);
    }
    mem_free(value);
    // A group without a value leaves no piece, and the row then adds no line at all, not even the
    // indentation.
    if (!kvostr_is_blank(piece)) {
      text = kvostr_append(text, prefix);
      text = kvostr_append_newline(kvostr_append(text, piece), nullptr);
    }
    mem_free(piece);
  }
  mem_free(prefix);
  return text;
}

// Finds the row by property id, then by keyword, so that a row kept without the id is still found.
// Null when neither matches.
UdsRow partition_row(UdsTable* epps) {
  int32_t dbms = diagram_dbms();
  UdsRow row = epp_find_prop(epps, dbms, kPartitionProp);
  return row ? row : epp_find_prop_by_name(epps, dbms, kPartitionKeyword);
}

}  // namespace

// Builds the list with its single head row: cell 0 holds the partitioning columns and cell 1 the
// partitions. Both tables belong to the row from here on, so deleting the list is enough to free
// everything.
UdsTable* PartnListNew(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  add_owned_table(t);
  add_owned_table(t);
  UdsRow row = uds_add_new_row(t);
  if (!row) {
    uds_delete(t);
    return nullptr;
  }
  row[0] = reinterpret_cast<UdsValue>(PartnColNew());
  row[1] = reinterpret_cast<UdsValue>(PartnNew());
  return t;
}

// Cell 0 is the column name that the text form writes. The two handle cells get no free callback,
// unlike those of add_owned_table, so whatever they point to is not freed with the row.
UdsTable* PartnColNew(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  add_string(t, 30);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  return t;
}

// One row for each partition: its name, its table of upper bounds (LTValNew) and its segment
// attributes (SegAttrNew), the last two owned by the row.
UdsTable* PartnNew(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  add_string(t, 0);
  add_owned_table(t);
  add_owned_table(t);
  return t;
}

// One row for each bound. Cell 0 tells the kind, -1 for MAXVALUE and 1 for the text in cell 1;
// count rows are added at once, one for each partitioning column.
UdsTable* LTValNew(int count) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  add_string(t, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  for (int i = 0; i < count; ++i) uds_add_new_row(t);
  return t;
}

// An ordinary property table, which is why segment_clause can read it through the EPP_COL_
// columns.
UdsTable* SegAttrNew(void) { return epp_uds_create(); }

// Gives null unless there is at least one column and one partition; WritePartitions takes that
// null as the order to remove the property. Otherwise the result is a new string the caller frees.
hstring ConvertPartnListUdsToString(UdsTable* list, int) {
  UdsRow head = first_row(list);
  UdsTable* columns = table_at(head, 0);
  UdsTable* partitions = table_at(head, 1);
  if (!columns || !partitions || !GetUdsRowCount(columns) || !GetUdsRowCount(partitions))
    return nullptr;
  hstring text = kvostr_dup("PARTITION BY RANGE (");
  int column_count = 0;
  for (int i = 0, n = uds_get_nslots(columns); i < n; ++i) {
    UdsRow row = uds_row_by_index(columns, i);
    if (!row) continue;
    if (column_count++) text = kvostr_append(text, ", ");
    text = kvostr_append(text, text_at(row, 0));
  }
  text = kvostr_append_newline(kvostr_append(text, ")"), nullptr);
  text = kvostr_append(text, "(");
  bool first = true;
  for (int i = 0, n = uds_get_nslots(partitions); i < n; ++i) {
    UdsRow row = uds_row_by_index(partitions, i);
    if (!row) continue;
    if (!first) text = kvostr_append_newline(kvostr_append(text, ", "), nullptr);
    first = false;
    text = kvostr_append(kvostr_append(text, "PARTITION "), text_at(row, 0));
    text = kvostr_append(kvostr_append_newline(text, nullptr), " VALUES LESS THAN (");
    UdsTable* values = table_at(row, 1);
    int written = 0;
    // Commas follow the number of partitioning columns: with two columns, the bounds 10 and
    // MAXVALUE become (10, MAXVALUE). A bound of another kind writes no text but still counts.
    for (int v = 0, m = values ? uds_get_nslots(values) : 0; v < m; ++v) {
      UdsRow value = uds_row_by_index(values, v);
      if (!value) continue;
      if (value[0] == -1)
        text = kvostr_append(text, "MAXVALUE");
      else if (value[0] == 1)
        text = kvostr_append(text, text_at(value, 1));
      if (++written < column_count) text = kvostr_append(text, ", ");
    }
    text = kvostr_append_newline(kvostr_append(text, ")"), nullptr);
    text = segment_clause(text, table_at(row, 2));
  }
  return kvostr_append(text, ")");
}

// Only index 0 has partitions. A missing property, a blank text and a text that does not parse all
// give a fresh empty list, so a caller can edit the result in each case.
UdsTable* ReadPartitions(UdsTable* epps, int index) {
  if (index) return nullptr;
  UdsRow row = partition_row(epps);
  const char* text = row ? text_at(row, EPP_COL_VALUE) : nullptr;
  if (kvostr_is_blank(text)) return PartnListNew();
  sqlimpor_set_partition_reader(1);
  sqlimpor_init(nullptr);
  UdsTable* list = DdlScriptParse(text) ? sqlimpor_take_partition_list() : nullptr;
  // When the parse fails the first take is skipped, so this one collects what the parser had built
  // up to then and deletes it.
  uds_delete(sqlimpor_take_partition_list());
  sqlimpor_done();
  sqlimpor_set_partition_reader(0);
  return list ? list : PartnListNew();
}

// The counterpart of ReadPartitions: stores the text form over the existing row or as a new one,
// and deletes the row when the list has nothing to write.
void WritePartitions(UdsTable* list, UdsTable* epps, int index) {
  if (index || !epps) return;
  hstring text = ConvertPartnListUdsToString(list, index);
  int32_t dbms = diagram_dbms();
  UdsRow row = partition_row(epps);
  if (text) {
    row = epp_put_prop(epps, dbms, kPartitionKeyword, text, EPP_TEXT, row, true, kPartitionProp);
    // A row found by its keyword alone gets the id here, so the next lookup succeeds at its first
    // step.
    if (row) row[EPP_COL_PROP_ID] = kPartitionProp;
  } else if (row) {
    uds_delete_row_handle(epps, row);
  }
  mem_free(text);
}

const char* GetTablePartitions(UdsTable* epps) { return text_at(partition_row(epps), 0); }

// Counts rows that exist, not slots; an empty slot is passed over and a null table counts 0.
int GetUdsRowCount(UdsTable* t) {
  int count = 0;
  for (int i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (uds_row_by_index(t, i)) ++count;
  return count;
}

// Swaps the cells, not the rows, so a row pointer the caller holds shows the other row's values
// afterwards. Owned tables just change places and no free callback runs. An index without a row
// leaves the table as it was.
void SwapUdsRows(UdsTable* t, int a, int b) {
  if (!t || a == b) return;
  UdsRow x = uds_row_by_index(t, a), y = uds_row_by_index(t, b);
  if (!x || !y) return;
  for (int c = 0, n = uds_get_ncols(t); c < n; ++c) {
    UdsValue v = x[c];
    x[c] = y[c];
    y[c] = v;
  }
}
