// The diagram's data sources in the dictionary image: sources with every field, their
// tables and columns come back in their order through the KVX text file, SQLite and the
// private PostgreSQL cluster; rows stored out of order are built in the order of their
// positions, and a table or column whose owner the image lacks fails the read by name.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/warehouse.h"
#include "model/data_sources.h"
#include "persist/dict_read_back.h"

namespace kvo_test {
namespace {

std::string field(UdsRow row, int column) {
  const char* text = row ? reinterpret_cast<const char*>(row[column]) : nullptr;
  return text ? "[" + std::string(text) + "]" : "-";
}

// The tree as a text: each source's fields, each table's name and owner, each column's
// three texts, in list order.
std::string sources_shown(HWND w) {
  std::string shown;
  UdsTable* tree = kvoVksSrcsGet(w);
  for (int i = 0, n = tree ? uds_get_nslots(tree) : 0; i < n; ++i) {
    UdsRow s = uds_row_by_index(tree, i);
    if (!s) continue;
    shown += "source";
    for (int c : {0, 1, 2, 3, 4, 8, 9, 10, 11, 14}) shown += " " + field(s, c);
    shown += " " + std::to_string(s[7]) + " " + std::to_string(s[12]) + " " +
             std::to_string(s[13]) + "\n";
    auto* tables = reinterpret_cast<UdsTable*>(s[VKS_SRC_TABLES]);
    for (int j = 0, m = tables ? uds_get_nslots(tables) : 0; j < m; ++j) {
      UdsRow t = uds_row_by_index(tables, j);
      if (!t) continue;
      shown += "  table " + field(t, VKS_TBL_NAME) + " " + field(t, VKS_TBL_OWNER) + "\n";
      auto* columns = reinterpret_cast<UdsTable*>(t[VKS_TBL_COLUMNS]);
      for (int k = 0, o = columns ? uds_get_nslots(columns) : 0; k < o; ++k)
        if (UdsRow c = uds_row_by_index(columns, k))
          shown += "    column " + field(c, VKS_COL_NAME) + " " + field(c, VKS_COL_TEXT1) + " " +
                   field(c, VKS_COL_TEXT2) + "\n";
    }
  }
  return shown;
}

void set(UdsRow row, int column, const char* text) {
  row[column] = reinterpret_cast<UdsValue>(kvostr_dup(text));
}

// Two sources: the first with every field (texts with a tab, line breaks, quotes and a
// backslash; negative and large numbers), two tables of which one has three columns; the
// second with only a name and a table without columns.
HWND sourced_model() {
  HWND w = fuzz::model_window_open();
  EXPECT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  UdsTable* tree = kvoVksSrcsGet(w);
  if (!tree) tree = kvoVksSourcesNew(w);
  UdsRow s = uds_add_new_row(tree);
  const char* texts[] = {"Sales", "ODBC", "sales_dsn", "O'Brien", "C:\\data",
                         "db2",   "5.1",  "x\"y",      "last"};
  int columns[] = {0, 1, 2, 3, 4, 8, 9, 10, 11};
  for (int i = 0; i < 9; ++i) set(s, columns[i], texts[i]);
  set(s, 14, "nightly\tload\r\nfrom the shop");
  s[7] = -3;
  s[12] = 2147483647;
  s[13] = 0;
  UdsRow orders = DataSourceAddTable(s, "ORDERS");
  set(orders, VKS_TBL_OWNER, "shop");
  DataSourceTableAddColumn(orders, "ID", "INTEGER", "the key");
  DataSourceTableAddColumn(orders, "NOTE", nullptr, "free\ttext\r\nof \"two\" lines");
  DataSourceTableAddColumn(orders, "TOTAL", "DECIMAL(9,2)", nullptr);
  DataSourceAddTable(s, "EMPTY");
  UdsRow second = uds_add_new_row(tree);
  set(second, 0, "Archive");
  DataSourceAddTable(second, "OLD");
  return w;
}

class DictVksTest : public DictReadBackTest {};

TEST_F(DictVksTest, SourcesTablesAndColumnsComeBackThroughEveryMedium) {
  HWND w = sourced_model();
  std::string expected = sources_shown(w);
  ASSERT_NE(expected.find("column [TOTAL]"), std::string::npos) << expected;
  read_back_everywhere(w, "Sources", [&](HWND r) { EXPECT_EQ(sources_shown(r), expected); });
  fuzz::model_window_close(w);
}

// The lineage lines of the model and its tree.
std::string lineage_shown(HWND w) {
  std::string shown;
  if (hstring lines = kvoLineageLines(w)) {
    shown = lines;
    mem_free(lines);
  }
  return shown + sources_shown(w);
}

TEST_F(DictVksTest, ColumnsKeepTheirSourceColumnsInTheirOrder) {
  HWND w = sourced_model();
  // Two sources of one column, the later column of the table first; a column of another
  // table naming a column of the second source's table made for it.
  ASSERT_EQ(kvoLineageAdd(w, "T00001.C1", "Sales.ORDERS.TOTAL"), 1);
  ASSERT_EQ(kvoLineageAdd(w, "T00001.C1", "Sales.ORDERS.ID"), 1);
  ASSERT_EQ(kvoLineageAdd(w, "T00002.C2", "Archive.OLD.WHEN"), 1);
  std::string expected = lineage_shown(w);
  ASSERT_NE(expected.find("T00001.C1 Sales.ORDERS.TOTAL\nlineage T00001.C1 Sales.ORDERS.ID"),
            std::string::npos)
      << expected;
  read_back_everywhere(w, "Lineage", [&](HWND r) { EXPECT_EQ(lineage_shown(r), expected); });
  fuzz::model_window_close(w);
}

TEST_F(DictVksTest, RowsStoredOutOfOrderAreBuiltInTheOrderOfTheirPositions) {
  HWND w = sourced_model();
  std::string expected = sources_shown(w);
  std::string text = kvx_text(w, "Ordered");
  fuzz::model_window_close(w);
  for (const char* tables : {"KVO_VKSC", "KVO_VKST"}) {
    SCOPED_TRACE(tables);
    text = kvx_reversed_rows(text, tables);
    read_text(text, "Reordered", [&](HWND r, int rc, const std::string& why) {
      ASSERT_EQ(rc, 1) << why;
      EXPECT_EQ(sources_shown(r), expected);
    });
  }
}

TEST_F(DictVksTest, ATableOrColumnOfNoOwnerFailsTheReadByName) {
  HWND w = sourced_model();
  std::string text = kvx_text(w, "Owned");
  fuzz::model_window_close(w);
  // The first row of each table names an owner the image does not hold.
  struct Case {
    const char* table;
    const char* named;
  } cases[] = {{"KVO_VKST", "KVO_VKST row 1"}, {"KVO_VKSC", "KVO_VKSC row 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::string damaged = text;
    auto [begin, end] = kvx_table_rows(damaged, c.table);
    ASSERT_NE(begin, std::string::npos);
    size_t line_end = damaged.find('\n', begin);
    std::string line = damaged.substr(begin, line_end - begin);
    // Fields: id, code, diagram id, owner id, owner code ...
    std::vector<size_t> commas;
    for (size_t i = 0; i < line.size() && commas.size() < 4; ++i)
      if (line[i] == ',') commas.push_back(i);
    ASSERT_EQ(commas.size(), 4u) << line;
    line.replace(commas[2] + 1, commas[3] - commas[2] - 1, "999");
    damaged.replace(begin, line_end - begin, line);
    read_text(damaged, "Orphan", [&](HWND, int rc, const std::string& why) {
      EXPECT_EQ(rc, 0);
      EXPECT_NE(why.find(c.named), std::string::npos) << why;
      EXPECT_NE(why.find("\"999\""), std::string::npos) << why;
    });
  }
}

}  // namespace
}  // namespace kvo_test
