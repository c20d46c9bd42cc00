// kelvo reverse with key and relationship inference on live SQLite databases: tables
// described only by their indexes get keys and relationships, declared foreign keys stay
// single, a self-referencing table keeps its new parent, and the log and report lines are
// printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "support/full_stacks.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

// Data sources made once per script: CUSTOMER, ORDERS and ORDER_LINE with unique and
// plain indexes but no keys; the same with a declared key and foreign key; a catalogue
// table and a part that refers to itself; a table whose foreign key refers to a unique
// index of its own.
const char* const kScripts[][2] = {
    {"infer_shop",
     "CREATE TABLE CUSTOMER (CUSTNO INTEGER NOT NULL, NAME VARCHAR(30));"
     "CREATE UNIQUE INDEX XCUST ON CUSTOMER (CUSTNO);"
     "CREATE TABLE ORDERS (ORDNO INTEGER NOT NULL, CUSTNO INTEGER);"
     "CREATE UNIQUE INDEX XORD ON ORDERS (ORDNO);"
     "CREATE INDEX XORDCUST ON ORDERS (CUSTNO);"
     "CREATE TABLE ORDER_LINE (ORDNO INTEGER NOT NULL, LINENO INTEGER NOT NULL, QTY INTEGER);"
     "CREATE UNIQUE INDEX XLINE ON ORDER_LINE (ORDNO, LINENO);"},
    {"infer_declared",
     "CREATE TABLE CUSTOMER (CUSTNO INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30));"
     "CREATE TABLE ORDERS (ORDNO INTEGER NOT NULL, CUSTNO INTEGER REFERENCES CUSTOMER (CUSTNO));"
     "CREATE UNIQUE INDEX XORD ON ORDERS (ORDNO);"
     "CREATE INDEX XORDCUST ON ORDERS (CUSTNO);"},
    {"infer_parts",
     "CREATE TABLE CATALOG (PARTNO INTEGER NOT NULL, TITLE VARCHAR(20));"
     "CREATE UNIQUE INDEX XCAT ON CATALOG (PARTNO);"
     "CREATE TABLE PART (PARTNO INTEGER NOT NULL, VERSION INTEGER NOT NULL, BASE_PARTNO INTEGER, "
     "BASE_VERSION INTEGER, PRIMARY KEY (PARTNO, VERSION), FOREIGN KEY (BASE_PARTNO, "
     "BASE_VERSION) REFERENCES PART (PARTNO, VERSION));"},
    {"infer_children_first",
     "CREATE TABLE ARTIST (ARTISTID INTEGER NOT NULL, NAME VARCHAR(30));"
     "CREATE UNIQUE INDEX XARTIST ON ARTIST (ARTISTID);"
     "CREATE TABLE ALBUM (ALBUMID INTEGER NOT NULL PRIMARY KEY, "
     "ARTISTID INTEGER NOT NULL REFERENCES ARTIST (ARTISTID), TITLE VARCHAR(30));"
     "CREATE TABLE TOUR (TOURNO INTEGER NOT NULL PRIMARY KEY, "
     "ARTISTID INTEGER REFERENCES ARTIST (ARTISTID));"},
    {"infer_named_apart",
     "CREATE TABLE ARTIST (ARTISTID INTEGER NOT NULL, NAME VARCHAR(30));"
     "CREATE UNIQUE INDEX XARTIST ON ARTIST (ARTISTID);"
     "CREATE TABLE GIG (GIGNO INTEGER NOT NULL PRIMARY KEY, "
     "HEADLINER INTEGER NOT NULL REFERENCES ARTIST (ARTISTID), VENUE VARCHAR(20));"
     "CREATE TABLE RELEASE (LABEL CHAR(4) NOT NULL, CATNO INTEGER NOT NULL, TITLE VARCHAR(30));"
     "CREATE UNIQUE INDEX XRELEASE ON RELEASE (LABEL, CATNO);"
     "CREATE TABLE PRESSING (PRESSNO INTEGER NOT NULL PRIMARY KEY, OF_CATNO INTEGER, "
     "OF_LABEL CHAR(4), FOREIGN KEY (OF_LABEL, OF_CATNO) REFERENCES RELEASE (LABEL, CATNO));"},
    {"infer_unique_reference",
     "CREATE TABLE EMP (EMPNO INTEGER NOT NULL, MGR INTEGER REFERENCES EMP (EMPNO), DEPTNO "
     "INTEGER);"
     "CREATE UNIQUE INDEX XEMP ON EMP (EMPNO);"},
};

std::string dsn(const std::string& name) {
  static std::map<std::string, std::string> made;
  if (made.count(name)) return made[name];
  for (const auto& script : kScripts) {
    if (name != script[0]) continue;
    auto& odbc = kvo_test::shared_odbc();
    std::string file = odbc.dir().file(name + ".db");
    if (run_program({"sqlite3", file, script[1]}) != 0) return "";
    odbc.add_sqlite_dsn(name, file);
    made[name] = name;
  }
  return made[name];
}

std::string key_line(const std::string& table) {
  return "log: " + std::string(res_string(3087)) + table;
}

// The log line as the command prints it: without its line end.
std::string relationship_line(const std::string& parent, const std::string& child) {
  std::string format = res_string(3088);
  size_t first = format.find("%s"), second = format.find("%s", first + 2);
  std::string line = format.substr(0, first) + parent +
                     format.substr(first + 2, second - first - 2) + child +
                     format.substr(second + 2);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return "log: " + line;
}

std::string counts_line(int label, int count) {
  return std::string(res_string(label)) + "\t0\t" + std::to_string(count) + "\t0\t0";
}

// The output's lines that begin with prefix, in order.
std::vector<std::string> lines_starting(const std::string& out, const std::string& prefix) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    start = end + 1;
  }
  return found;
}

class KelvoReverseInfer : public testing::Test {
 protected:
  kvo_test::FullAllocationStacks full_stacks_;
  std::string Reverse(const std::string& source, std::vector<std::string> options) {
    std::vector<std::string> args = {KELVO_CLI, "reverse", dsn(source), "--target", "171"};
    args.insert(args.end(), options.begin(), options.end());
    std::string out;
    EXPECT_EQ(run_program(args, &out), 0) << out;
    return out;
  }
};

TEST_F(KelvoReverseInfer, TablesWithOnlyIndexesGetKeysAndRelationships) {
  ASSERT_FALSE(dsn("infer_shop").empty());
  struct Case {
    const char* label;
    std::vector<std::string> options;
  } cases[] = {
      {"by indexes", {"--infer-keys", "--infer-relationships"}},
      {"by column names", {"--infer-keys", "--infer-relationships", "--infer-by-names"}},
  };
  for (const Case& c : cases) {
    std::string out = Reverse("infer_shop", c.options);
    for (const char* expected :
         {"entity CUSTOMER: CUSTNO(key) NAME\n", "entity ORDERS: ORDNO(key) CUSTNO(fk)\n",
          "entity ORDER_LINE: ORDNO(key,fk) LINENO(key) QTY\n",
          "table ORDER_LINE Dependent entity\n", "table ORDERS Independent entity\n"})
      EXPECT_NE(out.find(expected), std::string::npos) << c.label << ": " << expected << out;
    std::vector<std::string> relationships = lines_starting(out, "relates ");
    std::sort(relationships.begin(), relationships.end());
    EXPECT_EQ(relationships, (std::vector<std::string>{"relates CUSTOMER -> ORDERS Non-identifying",
                                                       "relates ORDERS -> ORDER_LINE Identifying"}))
        << c.label;
    EXPECT_EQ(
        lines_starting(out, "log: "),
        (std::vector<std::string>{key_line("CUSTOMER"), key_line("ORDERS"), key_line("ORDER_LINE"),
                                  relationship_line("ORDERS", "ORDER_LINE")}))
        << c.label;
    EXPECT_NE(out.find(counts_line(151, 3) + "\n" + counts_line(150, 1) + "\n"), std::string::npos)
        << c.label << ": " << out;
  }
}

TEST_F(KelvoReverseInfer, WithoutTheOptionsNothingIsInferred) {
  ASSERT_FALSE(dsn("infer_shop").empty());
  std::string out = Reverse("infer_shop", {});
  EXPECT_TRUE(lines_starting(out, "relates ").empty()) << out;
  EXPECT_TRUE(lines_starting(out, "log: ").empty()) << out;
  EXPECT_EQ(out.find(res_string(151)), std::string::npos) << out;
  EXPECT_NE(out.find("entity ORDERS: ORDNO CUSTNO\n"), std::string::npos) << out;
}

TEST_F(KelvoReverseInfer, ADeclaredForeignKeyStaysTheOnlyRelationshipOfItsTables) {
  ASSERT_FALSE(dsn("infer_declared").empty());
  std::string out = Reverse("infer_declared", {"--infer-keys", "--infer-relationships"});
  EXPECT_EQ(lines_starting(out, "relates "),
            (std::vector<std::string>{"relates CUSTOMER -> ORDERS Non-identifying"}))
      << out;
  EXPECT_EQ(lines_starting(out, "log: "), (std::vector<std::string>{key_line("ORDERS")})) << out;
  // The two questions about tables that already have keys were shown and answered Yes.
  EXPECT_NE(out.find(res_string(149)), std::string::npos) << out;
  EXPECT_NE(out.find(res_string(148)), std::string::npos) << out;
}

TEST_F(KelvoReverseInfer, ASelfReferencingTableKeepsItsNewIdentifyingParent) {
  ASSERT_FALSE(dsn("infer_parts").empty());
  std::string out = Reverse("infer_parts", {"--infer-keys", "--infer-relationships"});
  std::vector<std::string> relationships = lines_starting(out, "relates ");
  std::sort(relationships.begin(), relationships.end());
  EXPECT_EQ(relationships, (std::vector<std::string>{"relates CATALOG -> PART Identifying",
                                                     "relates PART -> PART Non-identifying"}))
      << out;
  EXPECT_EQ(lines_starting(out, "log: "),
            (std::vector<std::string>{key_line("CATALOG"), relationship_line("CATALOG", "PART")}))
      << out;
}

// The children's foreign keys were read before the parent had a key: the key inferred for
// the parent migrates into them through those relationships, each child holding it once
// as a copy of the key's datatype.
TEST_F(KelvoReverseInfer, AKeyInferredAfterTheChildrenMigratesIntoThem) {
  ASSERT_FALSE(dsn("infer_children_first").empty());
  std::string model = kvo_test::shared_odbc().dir().file("children_first.kv1");
  std::string out = Reverse("infer_children_first", {"--infer-keys", "--out", model});
  // The copies have the key's datatype.
  std::string ddl;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", model, "--target", "171"}, &ddl), 0) << ddl;
  size_t album = ddl.find("CREATE TABLE ALBUM"), tour = ddl.find("CREATE TABLE TOUR");
  ASSERT_TRUE(album != std::string::npos && tour != std::string::npos) << ddl;
  EXPECT_NE(ddl.find("ARTISTID             INTEGER", album), std::string::npos) << ddl;
  EXPECT_NE(ddl.find("ARTISTID             INTEGER", tour), std::string::npos) << ddl;
  EXPECT_EQ(ddl.find("CHAR(18)"), std::string::npos) << ddl;
  // The diagram's tables: the copy stands where the catalogue has the child's column.
  for (const char* expected :
       {"entity ARTIST: ARTISTID(key) NAME\n", "entity ALBUM: ALBUMID(key) ARTISTID(fk) TITLE\n",
        "entity TOUR: TOURNO(key) ARTISTID(fk)\n"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << out;
  std::vector<std::string> relationships = lines_starting(out, "relates ");
  std::sort(relationships.begin(), relationships.end());
  EXPECT_EQ(relationships, (std::vector<std::string>{"relates ARTIST -> ALBUM Non-identifying",
                                                     "relates ARTIST -> TOUR Non-identifying"}))
      << out;
  EXPECT_EQ(lines_starting(out, "log: "), (std::vector<std::string>{key_line("ARTIST")})) << out;
}

// The declared foreign key pairs the columns: a child column named apart from the key
// column it refers to (one column, and two in another order than the key's) becomes
// the copy, with its own name, place and datatype.
TEST_F(KelvoReverseInfer, AnInferredKeyMigratesIntoChildColumnsNamedApartFromIt) {
  ASSERT_FALSE(dsn("infer_named_apart").empty());
  std::string model = kvo_test::shared_odbc().dir().file("named_apart.kv1");
  std::string out = Reverse("infer_named_apart", {"--infer-keys", "--out", model});
  for (const char* expected :
       {"entity ARTIST: ARTISTID(key) NAME\n", "entity GIG: GIGNO(key) HEADLINER(fk) VENUE\n",
        "entity RELEASE: LABEL(key) CATNO(key) TITLE\n",
        "entity PRESSING: PRESSNO(key) OF_LABEL(fk) OF_CATNO(fk)\n"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << out;
  std::vector<std::string> relationships = lines_starting(out, "relates ");
  std::sort(relationships.begin(), relationships.end());
  EXPECT_EQ(relationships,
            (std::vector<std::string>{"relates ARTIST -> GIG Non-identifying",
                                      "relates RELEASE -> PRESSING Non-identifying"}))
      << out;
  std::string ddl;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", model, "--target", "171"}, &ddl), 0) << ddl;
  size_t gig = ddl.find("CREATE TABLE GIG"), pressing = ddl.find("CREATE TABLE PRESSING");
  ASSERT_TRUE(gig != std::string::npos && pressing != std::string::npos) << ddl;
  EXPECT_NE(ddl.find("HEADLINER            INTEGER NOT NULL", gig), std::string::npos) << ddl;
  // The copies stand at the catalogue's places, the key's order aside.
  size_t of_catno = ddl.find("OF_CATNO             INTEGER", pressing);
  size_t of_label = ddl.find("OF_LABEL             CHAR(4)", pressing);
  EXPECT_TRUE(of_catno != std::string::npos && of_label != std::string::npos && of_catno < of_label)
      << ddl;
  EXPECT_EQ(ddl.find("ARTISTID", gig), std::string::npos) << ddl;
  EXPECT_EQ(ddl.find(" LABEL ", pressing), std::string::npos) << ddl;
}

TEST_F(KelvoReverseInfer, AColumnReferringToAUniqueIndexStaysAndItsTableGetsTheKey) {
  ASSERT_FALSE(dsn("infer_unique_reference").empty());
  std::string out = Reverse("infer_unique_reference", {"--infer-keys"});
  // The columns stand in the catalogue's order.
  EXPECT_NE(out.find("entity EMP: EMPNO(key) MGR DEPTNO\n"), std::string::npos) << out;
  EXPECT_EQ(lines_starting(out, "relates "),
            (std::vector<std::string>{"relates EMP -> EMP Non-identifying"}))
      << out;
  EXPECT_EQ(lines_starting(out, "log: "), (std::vector<std::string>{key_line("EMP")})) << out;
}

}  // namespace
}  // namespace reverse_test
