// The diagram's data sources in the dictionary image: KVO_VKSS holds one row per source
// (its position and fields, its text in KVO_TEXT), KVO_VKST one row per table of a source
// (a save-wide id, the source's position and the table's position within it) and KVO_VKSC
// one row per column of a table (a save-wide id, the table's id and the column's position
// within it). A read builds the tree before the property sets, whose column-source lists
// refer into it; tables and columns are built in the order of their stored positions.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "companions/resources/dict_layouts.h"
#include "connect/server.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/dictionary.h"
#include "kelvo/reverse.h"
#include "kelvo/warehouse.h"
#include "model/data_sources.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_import_run.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_text.h"
#include "persist/dict/dict_writers.h"
#include "reverse/import_builder.h"
#include "state/current_window.h"

namespace {

constexpr uint32_t kSourceTable = 39, kTableTable = 40, kColumnTable = 41;
constexpr uint16_t kTextEnd = 255;  // the tokenizer's end of the text

// The source fields a KVO_VKSS row holds after its position, code and diagram id, in row
// order: text fields, and the three numbers.
constexpr int kSourceTexts[] = {0, 1, 2, 3, 4, 8, 9, 10, 11};
enum : int { kSourceText = 14 };

UdsTable* list_of(UdsRow row, int column) {
  return row ? reinterpret_cast<UdsTable*>(row[column]) : nullptr;
}
const char* text_at(UdsRow row, int column) {
  return row ? reinterpret_cast<const char*>(row[column]) : nullptr;
}
void set_text(UdsRow row, int column, const std::string& text) {
  mem_free(reinterpret_cast<void*>(row[column]));
  row[column] = reinterpret_cast<UdsValue>(text.empty() ? nullptr : kvostr_dup(text.c_str()));
}

// Visits the used rows of a list with their positions (0, 1, 2 ... over the used rows);
// the visitor returns non-zero to stop, which is then the result.
template <typename F>
int for_rows(UdsTable* t, F f) {
  for (int32_t i = 0, n = t ? uds_get_nslots(t) : 0, position = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i))
      if (int rc = f(position++, row)) return rc;
  return 0;
}

// The save-wide ids of the source tables and columns, in the order the writers visit
// them: the tables of the first source, then of the second ...; likewise the columns.
struct SaveIds {
  std::unordered_map<UdsRow, int32_t> tables, columns;
};
SaveIds g_ids;
// The source column built from each stored id, while a build runs.
std::unordered_map<int32_t, UdsRow> g_built_columns;

void number_rows(HWND window) {
  g_ids = SaveIds{};
  for_rows(window ? kvoVksSrcsGet(window) : nullptr, [](int32_t, UdsRow source) {
    return for_rows(list_of(source, VKS_SRC_TABLES), [](int32_t, UdsRow table) {
      g_ids.tables.emplace(table, static_cast<int32_t>(g_ids.tables.size() + 1));
      return for_rows(list_of(table, VKS_TBL_COLUMNS), [](int32_t, UdsRow column) {
        g_ids.columns.emplace(column, static_cast<int32_t>(g_ids.columns.size() + 1));
        return 0;
      });
    });
  });
}

int32_t id_of(const std::unordered_map<UdsRow, int32_t>& ids, UdsRow row) {
  auto it = ids.find(row);
  return it == ids.end() ? 0 : it->second;
}

// The rows of a table ordered by the owner in column owner, then by the position in
// column position (numbers), ties in row order.
std::vector<size_t> owner_order(const DictStagingTable* t, int owner, int position) {
  std::vector<size_t> order(t->rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const DictStagingRow &ra = t->rows[a], &rb = t->rows[b];
    int32_t oa = t->number(ra, owner), ob = t->number(rb, owner);
    if (oa != ob) return oa < ob;
    return t->number(ra, position) < t->number(rb, position);
  });
  return order;
}

}  // namespace

int DictWriteVksSources(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_rows(s.window ? kvoVksSrcsGet(s.window) : nullptr,
                  [&](int32_t position, UdsRow source) {
                    DictRowReset(c);
                    DictAddLong(c, position);
                    DictAddString(c, "VKSS");
                    DictAddLong(c, DictDiagId(c));
                    for (int i = 0; i < 5; ++i) DictAddString(c, text_at(source, kSourceTexts[i]));
                    DictAddLong(c, static_cast<int32_t>(source[7]));
                    for (int i = 5; i < 9; ++i) DictAddString(c, text_at(source, kSourceTexts[i]));
                    DictAddLong(c, static_cast<int32_t>(source[12]));
                    DictAddLong(c, static_cast<int32_t>(source[13]));
                    DictAddLong(c, s.texts.id(text_at(source, kSourceText)));
                    return DictFlushCounted(c);
                  });
}

int DictWriteVksTables(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_rows(
      s.window ? kvoVksSrcsGet(s.window) : nullptr, [&](int32_t source_position, UdsRow source) {
        return for_rows(list_of(source, VKS_SRC_TABLES), [&](int32_t position, UdsRow table) {
          DictRowReset(c);
          DictAddLong(c, id_of(g_ids.tables, table));
          DictAddString(c, "VKST");
          DictAddLong(c, DictDiagId(c));
          DictAddLong(c, source_position);
          DictAddString(c, "VKSS");
          DictAddLong(c, position);
          DictAddString(c, text_at(table, VKS_TBL_NAME));
          DictAddString(c, text_at(table, VKS_TBL_OWNER));
          return DictFlushCounted(c);
        });
      });
}

int DictWriteVksColumns(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_rows(s.window ? kvoVksSrcsGet(s.window) : nullptr, [&](int32_t, UdsRow source) {
    return for_rows(list_of(source, VKS_SRC_TABLES), [&](int32_t, UdsRow table) {
      return for_rows(list_of(table, VKS_TBL_COLUMNS), [&](int32_t position, UdsRow column) {
        DictRowReset(c);
        DictAddLong(c, id_of(g_ids.columns, column));
        DictAddString(c, "VKSC");
        DictAddLong(c, DictDiagId(c));
        DictAddLong(c, id_of(g_ids.tables, table));
        DictAddString(c, "VKST");
        DictAddLong(c, position);
        DictAddString(c, text_at(column, VKS_COL_NAME));
        DictAddString(c, text_at(column, VKS_COL_TEXT1));
        DictAddLong(c, s.texts.id(text_at(column, VKS_COL_TEXT2)));
        return DictFlushCounted(c);
      });
    });
  });
}

void DictCollectVksTexts(DictSaveState* s) {
  number_rows(s->window);
  for_rows(s->window ? kvoVksSrcsGet(s->window) : nullptr, [&](int32_t, UdsRow source) {
    s->texts.id(text_at(source, kSourceText));
    return for_rows(list_of(source, VKS_SRC_TABLES), [&](int32_t, UdsRow table) {
      return for_rows(list_of(table, VKS_TBL_COLUMNS), [&](int32_t, UdsRow column) {
        s->texts.id(text_at(column, VKS_COL_TEXT2));
        return 0;
      });
    });
  });
}

int32_t DictVksColumnId(UdsRow column) { return id_of(g_ids.columns, column); }

UdsRow DictBuiltVksColumn(int32_t id) {
  auto it = g_built_columns.find(id);
  return it == g_built_columns.end() ? nullptr : it->second;
}

void DictBuildVksSourcesDone(void) { g_built_columns.clear(); }

void DictBuildVksSources(HWND window, DictBuildReport* report) {
  g_built_columns.clear();
  const DictStagingTable* sources = DictStagedTable(kSourceTable);
  const DictStagingTable* tables = DictStagedTable(kTableTable);
  const DictStagingTable* columns = DictStagedTable(kColumnTable);
  bool any = (sources && !sources->rows.empty()) || (tables && !tables->rows.empty()) ||
             (columns && !columns->rows.empty());
  if (!any || !window) return;
  UdsTable* tree = kvoVksSrcsGet(window);
  if (!tree) tree = kvoVksSourcesNew(window);
  if (!tree) return;
  std::unordered_map<int32_t, UdsRow> by_position, by_id;
  if (sources)
    for (size_t i = 0; i < sources->rows.size(); ++i) {
      const DictStagingRow& row = sources->rows[i];
      int32_t position = sources->number(row, 0);
      if (position < 0 || by_position.count(position)) {
        DictBuildSkip(report, sources, row, i, 0, "the position is negative or taken");
        continue;
      }
      UdsRow source = uds_add_new_row(tree);
      if (!source) continue;
      for (int k = 0; k < 5; ++k) set_text(source, kSourceTexts[k], sources->text(row, 3 + k));
      source[7] = sources->number(row, 8);
      for (int k = 5; k < 9; ++k) set_text(source, kSourceTexts[k], sources->text(row, 4 + k));
      source[12] = sources->number(row, 13);
      source[13] = sources->number(row, 14);
      const char* text = DictBuildText(sources->number(row, 15));
      set_text(source, kSourceText, text ? text : "");
      by_position[position] = source;
    }
  if (tables)
    for (size_t i : owner_order(tables, 3, 5)) {
      const DictStagingRow& row = tables->rows[i];
      int32_t id = tables->number(row, 0);
      if (id <= 0 || by_id.count(id)) {
        DictBuildSkip(report, tables, row, i, 0, "the id is not positive or taken");
        continue;
      }
      auto source = by_position.find(tables->number(row, 3));
      if (source == by_position.end()) {
        DictBuildSkip(report, tables, row, i, 3, "no data source has this position");
        continue;
      }
      UdsRow table = DataSourceAddTable(source->second, nullptr);
      if (!table) continue;
      set_text(table, VKS_TBL_NAME, tables->text(row, 6));
      set_text(table, VKS_TBL_OWNER, tables->text(row, 7));
      by_id[id] = table;
    }
  if (columns) {
    std::unordered_map<int32_t, bool> seen;
    for (size_t i : owner_order(columns, 3, 5)) {
      const DictStagingRow& row = columns->rows[i];
      int32_t id = columns->number(row, 0);
      if (id <= 0 || seen.count(id)) {
        DictBuildSkip(report, columns, row, i, 0, "the id is not positive or taken");
        continue;
      }
      auto table = by_id.find(columns->number(row, 3));
      if (table == by_id.end()) {
        DictBuildSkip(report, columns, row, i, 3, "no data-source table has this id");
        continue;
      }
      seen[id] = true;
      UdsRow column = DataSourceTableAddColumn(table->second, nullptr, nullptr, nullptr);
      if (!column) continue;
      set_text(column, VKS_COL_NAME, columns->text(row, 6));
      set_text(column, VKS_COL_TEXT1, columns->text(row, 7));
      const char* text = DictBuildText(columns->number(row, 8));
      set_text(column, VKS_COL_TEXT2, text ? text : "");
      g_built_columns[id] = column;
    }
  }
}

void VksSourcesFromStaging(void) {
  const DictStagingTable* tables = DictStagedTable(kTableTable);
  const DictStagingTable* columns = DictStagedTable(kColumnTable);
  if (!tables) return;
  // The column rows of each table id, in the order of their positions.
  std::unordered_map<int32_t, std::vector<size_t>> by_table;
  if (columns)
    for (size_t i : owner_order(columns, 3, 5))
      by_table[columns->number(columns->rows[i], 3)].push_back(i);
  for (size_t i : owner_order(tables, 3, 5)) {
    const DictStagingRow& row = tables->rows[i];
    intptr_t table = sql_import_add_table(tables->text(row, 6).c_str(), nullptr, 0);
    auto found = by_table.find(tables->number(row, 0));
    if (!table || found == by_table.end()) continue;
    int position = 0;
    for (size_t k : found->second) {
      const DictStagingRow& c = columns->rows[k];
      intptr_t column = sql_import_add_column(table, columns->text(c, 6).c_str(), nullptr, 0, 1, 0);
      if (!column) continue;
      if (!columns->text(c, 7).empty())
        sql_import_set_col_datatype(column, columns->text(c, 7).c_str());
      // In an imported source file the column's comment is its own text, not a text id.
      if (!columns->text(c, 8).empty())
        sql_import_set_col_comment(column, columns->text(c, 8).c_str());
      sql_import_set_col_position(column, position++);
    }
  }
}

int32_t DictReadDataSourceText(const std::string& bytes, std::string* why) {
  res_dict_layouts_registered();
  DictStagingClearHolders();
  DictTextBegin(bytes);
  uint16_t ch;
  while ((ch = DictReadChar()) != '/')
    if (ch == kTextEnd) {
      DictTokenFree();
      return 0;  // no table: nothing to import
    }
  const int list[2] = {DictTableByNumber(kTableTable), DictTableByNumber(kColumnTable)};
  int rc = DictReadTextTableList(list, 2, why);
  DictTokenFree();
  if (rc == 0) {
    if (kvoGetKvooAPI())
      VksSourcesFromStaging();
    else if (why)
      *why = "there is no import to take the source tables";
  }
  bool imported = rc == 0 && kvoGetKvooAPI();
  DictStagingFreeAll();
  return imported ? 0 : 1;
}

int InvokeDataSourceImport(const char* path) {
  if (!path) return 0;
  // A path too long for the import's buffer would name another file: nothing is imported.
  if (!DictSetImportPath(path)) return 0;
  HWND window = kvo_current_window();
  ImportOperationRun(window, 0, kImportDataSource, 5, DbmsId{}, 0, 0, 0, DictReadRun, 1,
                     window ? KelvoGetDBMSVersion(window) : 0, 1, 0);
  DictSetImportPath(nullptr);
  return 1;
}
