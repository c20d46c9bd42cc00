// The data-source import: a source file's tables and their columns become tables and
// columns of the open import, in the order of their stored positions, with their datatypes,
// comments and positions; the window keeps its target DBMS, and a path that cannot be
// taken imports nothing.
#include <fstream>
#include <string>

#include "kelvo/dictionary.h"
#include "reverse/import_fixture.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

// Rows stored out of order: the tables and the columns come back ordered by owner and
// position. The comment is the column's own text (with a quote, a comma and a line break),
// not a text id.
constexpr char kSourceFile[] =
    "/* KVO_VKST */\n"
    "2,\"VKST\",0,0,\"VKSS\",1,\"LINES\",\"shop\"\n"
    "1,\"VKST\",0,0,\"VKSS\",0,\"ORDERS\",\"shop\"\n"
    "/* KVO_VKSC */\n"
    "12,\"VKSC\",0,1,\"VKST\",1,\"TOTAL\",\"DECIMAL(9,2)\",\"the sum\"\n"
    "13,\"VKSC\",0,2,\"VKST\",0,\"QTY\",\"\",\"count of, \\\"items\\\"\\nper line\"\n"
    "11,\"VKSC\",0,1,\"VKST\",0,\"ID\",\"INTEGER\",\"\"\n";

class DataSourceImportTest : public ImportTest {
 protected:
  std::string columns_of(const char* table) {
    intptr_t t = host_->find_table(table);
    if (!t) return "<no table>";
    std::string shown;
    for (intptr_t c : O(t)->children) {
      const auto* column = O(c);
      if (!column) continue;
      const auto* props = O(column->domain);
      std::string datatype, comment;
      if (props) {
        datatype = props->datatype;
        auto it = props->texts.find("ExpColCmnt");
        if (it != props->texts.end()) comment = it->second;
      }
      shown += column->name + "@" + std::to_string(column->position) + " [" + datatype + "] [" +
               comment + "]\n";
    }
    return shown;
  }
  kvo_test::TempDir work_{"kelvo-sources"};
};

TEST_F(DataSourceImportTest, SourceTablesAndColumnsEnterTheImportInTheirStoredOrder) {
  std::string path = work_.file("sources.txt");
  std::ofstream(path, std::ios::binary) << kSourceFile;
  DbmsId before = KelvoGetDBMS(window);
  int32_t version = KelvoGetDBMSVersion(window);
  ASSERT_EQ(InvokeDataSourceImport(path.c_str()), 1);
  EXPECT_EQ(columns_of("ORDERS"), "ID@0 [INTEGER] []\nTOTAL@1 [DECIMAL(9,2)] [the sum]\n");
  EXPECT_EQ(columns_of("LINES"), "QTY@0 [] [count of, \"items\"\r\nper line]\n");
  EXPECT_EQ(KelvoGetDBMS(window), before);
  EXPECT_EQ(KelvoGetDBMSVersion(window), version);
}

TEST_F(DataSourceImportTest, APathThatCannotBeTakenImportsNothing) {
  EXPECT_EQ(InvokeDataSourceImport(nullptr), 0);
  // One byte past the import's buffer of 300 with its terminator.
  std::string long_path = work_.path() + "/" + std::string(300, 'a');
  EXPECT_EQ(InvokeDataSourceImport(long_path.c_str()), 0);
  EXPECT_EQ(host_->find_table("ORDERS"), 0);
}

}  // namespace
}  // namespace reverse_test
