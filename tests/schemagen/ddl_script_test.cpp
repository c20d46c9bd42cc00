// Whole scripts of the generated model: the golden scripts of two tables for ORACLE and
// SMARTSTAR SQL2, the order of the tables with DROP TABLE and keys inside CREATE TABLE,
// and the sections an entity list leaves out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ddl_fixture.h"
#include "kelvo/automation.h"
#include "model/lookups.h"
#include "model/model_indexes.h"

namespace schemagen_test {
namespace {

// Checks generated scripts as text, with no database: two complete golden scripts first, then
// searches for the order, presence or absence of statements. A test builds the model, picks the
// target, sets options and calls Script, and whatever it set stays in force for its later Script
// calls until the defaults are restored. The golden texts use plain line breaks and go through
// Crlf before the comparison. Their blank lines count, including the one straight after the
// opening of the raw string.
const char kOracleTwoTables[] = R"(
CREATE TABLE T00001 (
       T00001_ID            INTEGER NOT NULL,
       C1                   CHAR(18) NULL,
       C2                   VARCHAR(20) NULL,
       C3                   INTEGER NULL,
       C4                   DATE NULL,
       C5                   CHAR(18) NULL,
       C6                   VARCHAR(20) NULL,
       C7                   INTEGER NULL,
       C8                   DATE NULL
);

CREATE UNIQUE INDEX XPKT00001 ON T00001
(
       T00001_ID ASC
);
CREATE UNIQUE INDEX XAK1T00001 ON T00001
(
       C1 ASC
);

ALTER TABLE T00001
       ADD  ( PRIMARY KEY (T00001_ID) ) ;


CREATE TABLE T00002 (
       T00002_ID            INTEGER NOT NULL,
       T00001_ID            INTEGER NULL,
       C1                   CHAR(18) NULL,
       C2                   VARCHAR(20) NULL,
       C3                   INTEGER NULL,
       C4                   DATE NULL,
       C5                   CHAR(18) NULL,
       C6                   VARCHAR(20) NULL,
       C7                   INTEGER NULL,
       C8                   DATE NULL
);

CREATE UNIQUE INDEX XPKT00002 ON T00002
(
       T00002_ID ASC
);
CREATE UNIQUE INDEX XAK1T00002 ON T00002
(
       C1 ASC
);

ALTER TABLE T00002
       ADD  ( PRIMARY KEY (T00002_ID) ) ;


ALTER TABLE T00002
       ADD  ( FOREIGN KEY (T00001_ID)
              REFERENCES T00001 ) ;




)";

// The same model as above in another dialect: nullable columns carry no NULL word, index columns
// are padded to a fixed width before ASC, and the foreign key states its delete and update rules.
const char kSmartstarTwoTables[] = R"(
CREATE TABLE T00001 (
       T00001_ID            INTEGER NOT NULL,
       C1                   CHAR(18),
       C2                   VARCHAR(20),
       C3                   INTEGER,
       C4                   DATE,
       C5                   CHAR(18),
       C6                   VARCHAR(20),
       C7                   INTEGER,
       C8                   DATE
);

CREATE UNIQUE INDEX XPKT00001 ON T00001
(
       T00001_ID                      ASC
);
CREATE UNIQUE INDEX XAK1T00001 ON T00001
(
       C1                             ASC
);

ALTER TABLE T00001
       ADD PRIMARY KEY (T00001_ID);


CREATE TABLE T00002 (
       T00002_ID            INTEGER NOT NULL,
       T00001_ID            INTEGER,
       C1                   CHAR(18),
       C2                   VARCHAR(20),
       C3                   INTEGER,
       C4                   DATE,
       C5                   CHAR(18),
       C6                   VARCHAR(20),
       C7                   INTEGER,
       C8                   DATE
);

CREATE UNIQUE INDEX XPKT00002 ON T00002
(
       T00002_ID                      ASC
);
CREATE UNIQUE INDEX XAK1T00002 ON T00002
(
       C1                             ASC
);

ALTER TABLE T00002
       ADD PRIMARY KEY (T00002_ID);


ALTER TABLE T00002
       ADD FOREIGN KEY (T00001_ID)
              REFERENCES T00001
              ON DELETE SET NULL
              ON UPDATE SET NULL;

)";

TEST_F(DdlTest, TwoTablesMatchTheGoldenScripts) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* golden;
  } cases[] = {
      {DBMS_ORACLE, 7, kOracleTwoTables},
      {DBMS_SMARTSTAR, 1, kSmartstarTwoTables},
  };
  // One model serves both cases, so generating the first script must not change what the second
  // one says.
  Generated(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    // Restoring the defaults keeps one case's options away from the next; the trigger option has
    // to be set again after it.
    SchemaGenOptionsSetDefaults();
    // The trigger section runs but finds no templates (its texts have golden tests of their
    // own).
    Option("SGO_TRIGGERS", 2);
    Target(c.dbms, c.version);
    EXPECT_EQ(Script(), Crlf(c.golden));
  }
}

// The positions of the statements that name each table, in script order.
std::vector<std::string> TableOrder(const std::string& script, const char* head) {
  std::vector<std::string> order;
  // The six characters after each match are the name, a T and five digits: "CREATE TABLE T00002 ("
  // gives T00002. A table named by several matching statements appears once for each.
  for (size_t at = script.find(head); at != std::string::npos; at = script.find(head, at + 1))
    order.push_back(script.substr(at + std::strlen(head), 6));
  return order;
}

TEST_F(DdlTest, DropTablePutsChildrenFirstUnlessKeysGoInsideCreateTable) {
  Generated(2);
  Target(DBMS_SMARTSTAR, 1);
  Option("SGO_DROP_TABLE", 1);
  std::string children_first = Script();
  // T00002 refers to T00001, so its DROP must come first, and the CREATE statements follow the
  // same reversed order.
  EXPECT_EQ(TableOrder(children_first, "CREATE TABLE "),
            (std::vector<std::string>{"T00002", "T00001"}));
  EXPECT_LT(children_first.find("DROP TABLE T00002"), children_first.find("DROP TABLE T00001"));
  // The foreign key still comes after every table.
  EXPECT_GT(children_first.find("FOREIGN KEY"), children_first.find("CREATE TABLE T00001"));

  // SGO_DROP_TABLE is still 1 here. A foreign key inside CREATE TABLE needs its parent to exist
  // already, and that requirement decides the order.
  Option("SGO_FK_IN_CREATE", 1);
  std::string parents_first = Script();
  EXPECT_EQ(TableOrder(parents_first, "CREATE TABLE "),
            (std::vector<std::string>{"T00001", "T00002"}));
  size_t create = parents_first.find("CREATE TABLE T00002");
  size_t clause = parents_first.find("FOREIGN KEY (T00001_ID)");
  // A missing clause would be npos, the largest size_t, and would pass the greater-than check
  // below; it is ruled out first.
  ASSERT_NE(clause, std::string::npos);
  EXPECT_GT(clause, create);
  // The search for the closing ");" starts at CREATE TABLE T00002, so the clause has to lie inside
  // that very statement.
  EXPECT_LT(clause, parents_first.find(");", create));
  // The key must not be written a second time as an ALTER TABLE.
  EXPECT_EQ(parents_first.find("ADD FOREIGN KEY"), std::string::npos);
}

TEST_F(DdlTest, KeysInsideCreateTableLeaveNoAlterTable) {
  Generated(3);
  Target(DBMS_SMARTSTAR, 1);
  Option("SGO_PK_IN_CREATE", 1);
  Option("SGO_FK_IN_CREATE", 1);
  std::string script = Script();
  EXPECT_EQ(script.find("ALTER TABLE"), std::string::npos);
  // T00003 refers to the table before it, T00002, so both clauses show up in one statement. The
  // space after the comma of the PRIMARY KEY line is part of the script and must match.
  EXPECT_NE(script.find(Crlf("       C8                   DATE,\n"
                             "       PRIMARY KEY (T00003_ID), \n"
                             "       FOREIGN KEY (T00002_ID)\n")),
            std::string::npos)
      << script;
}

TEST_F(DdlTest, ForeignKeysFollowEveryTableAndViewInTableOrder) {
  Generated(4);
  Target(DBMS_SMARTSTAR, 1);
  std::string script = Script();
  size_t last_table = script.rfind("CREATE TABLE ");
  std::vector<std::string> keys = TableOrder(script, "ALTER TABLE ");
  size_t first_fk = script.find("FOREIGN KEY");
  // The first foreign key lying after the last CREATE TABLE is enough to place all of them after
  // all tables.
  EXPECT_GT(first_fk, last_table);
  std::vector<std::string> fk_tables;
  for (size_t at = script.find("FOREIGN KEY"); at != std::string::npos;
       at = script.find("FOREIGN KEY", at + 1)) {
    // Primary keys are added by ALTER TABLE as well, so the search goes back from each FOREIGN KEY
    // to the nearest ALTER TABLE. The name starts 12 characters on, the length of "ALTER TABLE ".
    // T00001 is not expected, as it has no parent.
    size_t alter = script.rfind("ALTER TABLE ", at);
    fk_tables.push_back(script.substr(alter + 12, 6));
  }
  EXPECT_EQ(fk_tables, (std::vector<std::string>{"T00002", "T00003", "T00004"}));
}

TEST_F(DdlTest, CommentsAreWrittenWhenTheDbmsTakesThem) {
  Generated(1);
  Target(DBMS_DB2CS, 2);
  Option("SGO_COMMENTS", 1);
  // The comment text is "table 1's comment"; its apostrophe is doubled inside the SQL literal.
  EXPECT_NE(Script().find(Crlf("COMMENT ON TABLE T00001 IS 'table 1''s comment';\n")),
            std::string::npos);
  // Only the target changes. SGO_COMMENTS is still 1, so the missing statement is due to the DBMS.
  Target(DBMS_SQLSERVER, 6);
  EXPECT_EQ(Script().find("COMMENT ON"), std::string::npos);
}

TEST_F(DdlTest, AnEntityListLeavesOutTheSchemaSections) {
  Generated(2);
  Target(DBMS_SQLSERVER, 6);
  Option("SGO_CREATE_UDD", 1);
  // The null option 1 appears in the script as "NOT NULL".
  ASSERT_NE(Udd("Money", "int", 1), nullptr);
  std::string all = Script();
  EXPECT_NE(all.find(Crlf("\nexec sp_addtype Money, \"int\", \"NOT NULL\"\ngo\n")),
            std::string::npos)
      << all;

  HandleList list;
  HandleListInit(&list);
  EntityRecord* first = nullptr;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (std::string(EntGetName(e)) == "T00001") first = e;
  // The list holds entities as integers, so the record's address is cast. It must be initialised
  // before this call.
  HandleListAddHandle(&list, reinterpret_cast<intptr_t>(first));
  // Options and target are the same as for the full script, so the entity list alone accounts for
  // what is missing.
  std::string only = Script(&list);
  EXPECT_EQ(only.find("exec sp_addtype"), std::string::npos);
  EXPECT_NE(only.find("CREATE TABLE T00001"), std::string::npos);
  EXPECT_EQ(only.find("CREATE TABLE T00002"), std::string::npos);
  // The checks since HandleListInit are EXPECTs, so a failing one still gets here and the list is
  // deleted.
  HandleListDelete(&list);
}

// A run reuses the blocks of the statements it has written; more tables than it keeps
// blocks for, run after run and into a file, must give the same script every time.
TEST_F(DdlTest, RepeatedRunsAndTheScriptFileGiveOneScript) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* option;  // set to 1 for the case, or null
  } cases[] = {
      {DBMS_ORACLE, 7, nullptr},
      {DBMS_SMARTSTAR, 1, "SGO_FK_IN_CREATE"},
      {DBMS_DB2CS, 2, "SGO_COMMENTS"},
      {DBMS_ORACLE, 7, "SGO_DROP_TABLE"},
  };
  Generated(70);
  std::string tmpl = "/tmp/kelvo_ddl_runs_XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the script
  // path can be built only afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::string path = tmpl + "/script.sql";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    // Two cases share ORACLE and differ only in their option, so a value left over from an earlier
    // case would blur them.
    SchemaGenOptionsSetDefaults();
    Target(c.dbms, c.version);
    if (c.option) Option(c.option, 1);
    std::string first = Script();
    // Two scripts cut short at the same place would also be equal; finding the last table shows
    // that the run got to the end.
    ASSERT_NE(first.find("CREATE TABLE T00070"), std::string::npos);
    EXPECT_EQ(Script(), first);
    ASSERT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
    // Binary mode keeps each "\r\n" as it was written, where a text stream could translate it on
    // some platforms.
    std::ifstream in(path, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, first);
    // One more run after the file was written shows that writing to a file leaves nothing behind
    // that alters the next script.
    EXPECT_EQ(Script(), first);
    // The derivations the runs kept as settled are what a derivation gives now.
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
  // rmdir removes only an empty directory, so the script file has to go first.
  std::remove(path.c_str());
  rmdir(tmpl.c_str());
}

}  // namespace
}  // namespace schemagen_test
