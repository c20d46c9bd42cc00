// The catalogue's check constraints sorted out by their columns, the readers' name lists,
// the status dialog run for one operation and the script directory made current.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/win_dialog.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_fixture.h"
#include "reverse/import_run_status.h"

namespace reverse_test {
namespace {

struct Check {
  const char* name;
  const char* text;
  const char* columns;
};

UdsTable* checks_of(const std::vector<Check>& checks) {
  UdsTable* list = ReConstraintListNew(nullptr);
  for (const Check& c : checks) ReConstraintListAdd(list, c.name, c.text, c.columns);
  return list;
}

std::vector<std::string> names_in(UdsTable* list) {
  std::vector<std::string> out;
  for (int i = 0; list && i < uds_get_nslots(list); ++i)
    if (UdsRow row = uds_row_by_index(list, i)) {
      const char* n = reinterpret_cast<const char*>(uds_row_val(0, row));
      out.push_back(n ? n : "<none>");
    }
  return out;
}

// A staging row whose column 1 receives the moved constraints.
struct Staging {
  UdsTable* rows = nullptr;
  UdsRow row = nullptr;
  Staging() {
    rows = uds_create();
    uds_add_col(rows, UDS_STRING, nullptr, 0, nullptr, 0);
    uds_add_col(rows, UDS_HANDLE, nullptr, 0, nullptr, 0);
    row = uds_append_new_row(rows);
  }
  ~Staging() {
    if (UdsTable* held = moved()) uds_delete(held);
    uds_delete(rows);
  }
  UdsTable* moved() const { return reinterpret_cast<UdsTable*>(uds_row_val(1, row)); }
};

TEST(CatalogConstraints, AColumnTakesOnlyTheNamedChecksOfItselfAlone) {
  struct Case {
    const char* what;
    uint32_t dbms;
    std::vector<Check> checks;
    std::vector<std::string> moved, kept;
  } cases[] = {
      {"one column, any case",
       DBMS_SMARTSTAR,
       {{"C1", "qty > 0", "QTY"}, {"C2", "A < B", "A,B"}, {"C3", "PRICE > 0", "PRICE"}},
       {"C1"},
       {"C2", "C3"}},
      {"unnamed or textless checks stay",
       DBMS_SMARTSTAR,
       {{nullptr, "qty > 0", "qty"}, {"C2", nullptr, "qty"}},
       {},
       {"<none>", "C2"}},
      {"Oracle keeps its not-null checks",
       DBMS_ORACLE,
       {{"SYS_C1", "\"qty\" is not null", "qty"},
        {"SYS_C2", "Qty IS NOT NULL", "qty"},
        {"C3", "qty IS NOT NULL OR x = 1", "qty"}},
       {"SYS_C1", "C3"},
       {"SYS_C2"}},
      {"other systems move them",
       DBMS_SMARTSTAR,
       {{"SYS_C2", "Qty IS NOT NULL", "qty"}},
       {"SYS_C2"},
       {}},
      {"a longer word holding the name is no match",
       DBMS_ORACLE,
       {{"C1", "QTY_MIN IS NOT NULL", "qty"}},
       {"C1"},
       {}},
  };
  for (const Case& c : cases) {
    ServerRecord server{};
    server.dbms = c.dbms;
    UdsTable* list = checks_of(c.checks);
    Staging staging;
    EXPECT_EQ(ReMoveColumnConstraints(staging.row, list, "qty", 1, &server), 0);
    EXPECT_EQ(names_in(staging.moved()), c.moved) << c.what;
    EXPECT_EQ(names_in(list), c.kept) << c.what;
    uds_delete(list);
  }
}

TEST(CatalogConstraints, TheTableTakesTheNamedChecksOfSeveralColumns) {
  UdsTable* list = checks_of({{"C1", "QTY > 0", "QTY"},
                              {"C2", "A < B", "A,B"},
                              {nullptr, "A < C", "A,C"},
                              {"C4", "A < B + C", "A,B,C"}});
  Staging staging;
  ReMoveTableConstraints(staging.row, list, 1, nullptr);
  EXPECT_EQ(names_in(staging.moved()), (std::vector<std::string>{"C2", "C4"}));
  EXPECT_EQ(names_in(list), (std::vector<std::string>{"C1", "<none>"}));
  uds_delete(list);
}

TEST(CatalogConstraints, NothingToMoveMakesNoList) {
  UdsTable* list = checks_of({{"C1", "QTY > 0", "QTY"}});
  Staging staging;
  ReMoveTableConstraints(staging.row, list, 1, nullptr);
  ReMoveColumnConstraints(staging.row, list, "PRICE", 1, nullptr);
  EXPECT_EQ(staging.moved(), nullptr);
  uds_delete(list);
}

TEST_F(ImportTest, TheFirstCheckWithATextIsTheColumnsAndTheRestTableConstraints) {
  struct Case {
    const char* what;
    std::vector<Check> checks;
    int result;
    const char *name, *text;
    size_t table_constraints;
  } cases[] = {
      {"first of three",
       {{"C1", "Q > 0", "Q"}, {"C2", "Q < 9", "Q"}, {"C3", "Q <> 5", "Q"}},
       0,
       "C1",
       "Q > 0",
       2},
      {"textless rows are skipped",
       {{"C1", nullptr, "Q"}, {nullptr, "Q > 0", "Q"}},
       0,
       nullptr,
       "Q > 0",
       0},
      {"none with a text", {{"C1", nullptr, "Q"}}, 2, nullptr, nullptr, 0},
      {"empty list", {}, 2, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    intptr_t t = sql_import_add_table(c.what, nullptr, 0);
    UdsTable* list = checks_of(c.checks);
    hstring name = nullptr, text = nullptr;
    EXPECT_EQ(ReTakeFirstCheckConstraint(list, &name, &text, t), c.result) << c.what;
    EXPECT_EQ(std::string(name ? name : "<null>"), std::string(c.name ? c.name : "<null>"))
        << c.what;
    EXPECT_EQ(std::string(text ? text : "<null>"), std::string(c.text ? c.text : "<null>"))
        << c.what;
    EXPECT_EQ(O(t)->rare_view().constraints.size(), c.table_constraints) << c.what;
    mem_free(name);
    mem_free(text);
    uds_delete(list);
  }
}

TEST(CatalogNameLists, ColumnsAreAsWideAsTheDbmsNamesOfTheirKinds) {
  for (int32_t dbms : {DBMS_ORACLE, DBMS_SMARTSTAR}) {
    UdsTable* tcl = CatalogTableColumnListNew(dbms);
    UdsTable* onl = CatalogOwnerNameListNew(dbms);
    ASSERT_EQ(uds_get_ncols(tcl), 3);
    ASSERT_EQ(uds_get_ncols(onl), 2);
    int kinds3[] = {5, 0, 6}, kinds2[] = {0, 7};
    for (int i = 0; i < 3; ++i) {
      int n = dbms_type_length(dbms, kinds3[i]);
      EXPECT_EQ(uds_get_col_width(tcl, i), n > 0 ? n : 128) << dbms << " column " << i;
    }
    for (int i = 0; i < 2; ++i) {
      int n = dbms_type_length(dbms, kinds2[i]);
      EXPECT_EQ(uds_get_col_width(onl, i), n > 0 ? n : 128) << dbms << " column " << i;
    }
    udsrow_set_string_col(uds_append_new_row(onl), 1, kvostr_dup("NAME"));
    uds_delete(tcl);
    uds_delete(onl);
  }
}

TEST(ScriptDirectory, TheScriptsDirectoryBecomesCurrent) {
  char before[PATH_MAX];
  ASSERT_TRUE(getcwd(before, sizeof before));
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("kelvo_script_dir_" + std::to_string(getpid()));
  fs::create_directories(dir / "sub");
  std::string root = fs::canonical(dir).string();
  struct Case {
    std::string path;
    int changed;
    std::string now;  // the current directory afterwards
  } cases[] = {
      {root + "/sub/schema.sql", 1, root + "/sub"},
      {root + "/sub\\schema.p", 1, root + "/sub"},    // the last separator of either kind
      {"schema.sql", 0, root},                        // no separator: unchanged
      {root + "/missing/schema.sql", 0, root},        // no such directory: unchanged
      {root + "/" + std::string(300, 'a'), 0, root},  // too long to hold: unchanged
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir(root.c_str()), 0);
    EXPECT_EQ(ProgSetScriptDirectory(c.path.c_str()), c.changed) << c.path;
    EXPECT_EQ(fs::current_path().string(), c.now) << c.path;
  }
  EXPECT_EQ(ProgSetScriptDirectory(nullptr), 0);
  ASSERT_EQ(chdir(before), 0);
  fs::remove_all(dir);
}

class RunWithStatusTest : public ImportTest {
 protected:
  void TearDown() override {
    kvoAutoOnDialog(1000, nullptr, nullptr);
    kvoAutoOnDialog(1007, nullptr, nullptr);
    ImportTest::TearDown();
  }
};

TEST_F(RunWithStatusTest, ADatabaseImportGetsItsOwnTemplate) {
  struct Case {
    int32_t operation;
    int template_id;
  } cases[] = {{4021, 1007}, {4017, 1000}, {4019, 1000}};
  for (const Case& c : cases) {
    int opened = 0;
    auto closer = [](HWND dialog, int id, void* context) {
      *static_cast<int*>(context) = id;
      kvoAutoPress(dialog, IDCANCEL);
    };
    kvoAutoOnDialog(1000, closer, &opened);
    kvoAutoOnDialog(1007, closer, &opened);
    int ended = ImportRunWithStatus(window, 0, c.operation, 0, DBMS_SMARTSTAR, 0, 0, 0);
    EXPECT_EQ(opened, c.template_id) << c.operation;
    EXPECT_GE(ended, 0) << c.operation;
  }
}

}  // namespace
}  // namespace reverse_test
