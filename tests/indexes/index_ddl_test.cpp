// Index statements for the targets: CREATE INDEX heads, member lists and tails per DBMS,
// DROP INDEX, COMMENT ON INDEX, and the sort orders as they may be stored.
#include "indexes/index_ddl.h"

#include <functional>

#include "dbms/epp.h"
#include "indexes/index_fixture.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"

namespace index_test {
namespace {

// ORDERS (owner SALES): key ID, alternate key AK1 on A, B named XAK1ORDERS.
class IndexDdlTest : public IndexTest {
 public:
  void SetUp() override {
    IndexTest::SetUp();
    SchemaGenOptionsSetDefaults();
    table = Entity("ORDERS");
    table->table_name = kvostr_dup("ORDERS");
    table->owner = kvostr_dup("SALES");
    Att(table, "ID");
    a = Att(table, "A", KEY_NON_KEY);
    b = Att(table, "B", KEY_NON_KEY);
    kvoAltKeyEA(window, "AK1", table, a, 1);
    kvoAltKeyEA(window, "AK1", table, b, 1);
    // This call derives the index rows from the key groups, so it must come after the kvoAltKeyEA
    // calls and before Row looks for AK1.
    ASSERT_EQ(TableHasIndexes(table), 1);
    ak = Row(table, "AK1");
    ASSERT_NE(ak, nullptr);
    udsrow_set_string_col_str(ak, IX_NAME, "XAK1ORDERS");
  }
  void Target(DbmsId dbms, int32_t version) {
    KelvoSetDBMS(window, dbms);
    KelvoSetDBMSVersion(window, version);
  }
  // Searches the members of AK1 alone, so \"ID\" gives nullptr although the table has that column.
  // Empty slots are skipped. Callers pass the result straight to a setter, so they must name A or
  // B.
  UdsRow Member(const char* column) {
    UdsTable* members = EntIndexMemberTable(table);
    for (int i = 0; i < uds_get_nslots(members); ++i) {
      UdsRow m = uds_row_by_index(members, i);
      if (m && Str(uds_GetText(IM_CODE, m)) == "AK1" && Str(uds_GetText(IM_NAME, m)) == column)
        return m;
    }
    return nullptr;
  }
  // The texts of the commands one call adds, joined.
  std::string Commands(const std::function<void(SchemaCommands*)>& add, uint32_t* type = nullptr) {
    SchemaCommands list;
    HandleListInit(&list);
    // The list is set up for the window's current DBMS, so Target has to be called before
    // Commands.
    SchemaCommandsInit(&list, KelvoGetDBMS(window));
    add(&list);
    std::string out;
    for (int i = 0; i < list.count; ++i) {
      auto* c = static_cast<SchemaCommand*>(list.cells[i]);
      out += Str(SchemaCommandGetText(c));
      // Overwritten on each pass, so the caller gets the type of the last command; with no
      // commands it keeps its starting value.
      if (type) *type = SchemaCommandGetType(c);
    }
    // The texts were copied into out above, so the list can go before the return.
    SchemaCommandsDelete(&list);
    return out;
  }
  // With no text to append to, the statement lands in the command list, where Commands picks it
  // up.
  std::string Create() {
    return Commands([&](SchemaCommands* list) {
      IndexWriteDDL(ak, KelvoGetDBMS(window), table, nullptr, list, nullptr, 0);
    });
  }
  EntityRecord* table = nullptr;
  AttributeRecord *a = nullptr, *b = nullptr;
  UdsRow ak = nullptr;
};

TEST_F(IndexDdlTest, SummariesListTheIndexesOfAKindWithTheirMembers) {
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* prefix;
    int layout;
    std::string expected;
  } cases[] = {
      {"one line of members", DBMS_ORACLE, "AK", 2,
       "XAK1ORDERS (unique)\r\nColumns:A ASC, B ASC\r\n"},
      {"a member a line", DBMS_ORACLE, "AK", 1,
       "XAK1ORDERS (unique)\r\nColumns:A ASC\r\nB ASC\r\n"},
      {"no sort orders", DBMS_SQLSERVER, "AK", 2, "XAK1ORDERS (unique)\r\nColumns:A, B\r\n"},
      {"another kind", DBMS_ORACLE, "IE", 2, ""},
  };
  for (const Case& c : cases) {
    Target(c.dbms, c.dbms == DBMS_ORACLE ? 7 : 6);
    // The string passed in is handed over: the call returns the one to use, and only that one is
    // freed.
    hstring text = IndexSummaryText(kvostr_dup(""), table, c.dbms, c.prefix, c.layout);
    EXPECT_EQ(Str(text), c.expected) << c.label;
    mem_free(text);
  }
}

// The cases run in turn on one table. The loop resets the options, the clustered mark and the
// members' sort orders, but the index's own sort order and physical properties stay as a case left
// them, so the position of a new case matters.
TEST_F(IndexDdlTest, EachTargetWritesItsHeadMembersAndTail) {
  struct Case {
    const char* what;
    DbmsId dbms;
    int32_t version;
    std::function<void(IndexDdlTest*)> arrange;
    const char* expected;  // found in the statement
    const char* absent;    // not found in it (null: nothing checked)
  } cases[] = {
      {"SQL Server clustered", DBMS_SQLSERVER, 6,
       [](IndexDdlTest* t) { index_uds_update_clustered(EntIndexTable(t->table), t->ak, 0, 1); },
       "CREATE UNIQUE CLUSTERED INDEX XAK1ORDERS ON ORDERS\r\n(\r\n       A,\r\n       B\r\n)",
       nullptr},
      {"ORACLE sort orders", DBMS_ORACLE, 7,
       [](IndexDdlTest* t) { udsrow_set_string_col_str(t->Member("A"), IM_SORT, "DESC"); },
       "(\r\n       A DESC,\r\n       B ASC\r\n);\r\n", nullptr},
      {"stored text is ASC", DBMS_ORACLE, 7,
       [](IndexDdlTest* t) {
         // The stored text is read as a choice between two orders and not copied, so everything
         // after ASC must be missing from the statement.
         udsrow_set_string_col_str(t->Member("A"), IM_SORT, "ASC); DROP TABLE T");
       },
       "       A ASC,\r\n", "DROP TABLE"},
      {"lower-case d is DESC", DBMS_ORACLE, 7,
       [](IndexDdlTest* t) { udsrow_set_string_col_str(t->Member("B"), IM_SORT, "desc"); },
       "       B DESC\r\n", nullptr},
      {"DB2 padded, type 2", DBMS_DB2, 4,
       [](IndexDdlTest* t) {
         // The property alone is stored on the index; this option is switched on with it, and the
         // type then stands between CREATE and UNIQUE.
         SchemaGenSetOption(SGO_INDEX_PHYSICAL, 1);
         epp_put_prop(IndexGetPhysProps(t->ak), DBMS_DB2, "INDEX TYPE", "TYPE 2", 0, nullptr, true,
                      41);
       },
       "CREATE TYPE 2 UNIQUE INDEX XAK1ORDERS ON ORDERS\r\n(\r\n       A                           "
       "   "
       "ASC,",
       nullptr},
      {"DB2 clustered", DBMS_DB2, 3,
       [](IndexDdlTest* t) { index_uds_update_clustered(EntIndexTable(t->table), t->ak, 0, 1); },
       "CREATE UNIQUE INDEX XAK1ORDERS ON ORDERS\r\n", "CLUSTER INDEX"},
      {"AS/400 where not null", DBMS_AS400, 3,
       [](IndexDdlTest* t) { IndexPPSetYesNo(IndexGetPhysProps(t->ak), "WHERE NOT NULL", 1); },
       "CREATE UNIQUE WHERE NOT NULL INDEX XAK1ORDERS ON ORDERS", nullptr},
      {"owner and quotes", DBMS_ORACLE, 7,
       [](IndexDdlTest*) {
         // Owner and table are quoted one by one, with the dot outside the quotes.
         SchemaGenSetOption(SGO_OWNER_PREFIX, 1);
         SchemaGenSetOption(SGO_QUOTE_NAMES, 1);
       },
       "CREATE UNIQUE INDEX \"XAK1ORDERS\" ON \"SALES\".\"ORDERS\"\r\n(\r\n       \"A\" ASC,",
       nullptr},
      {"InterBase descending", DBMS_INTERBASE, 4,
       [](IndexDdlTest* t) { udsrow_set_string_col_str(t->ak, IX_SORT, "descending"); },
       "CREATE UNIQUE DESC INDEX XAK1ORDERS ON ORDERS\r\n(\r\n       A,", "descending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must run before arrange, which may switch options on; otherwise the quotes of one case would
    // show up in the next.
    SchemaGenOptionsSetDefaults();
    Target(c.dbms, c.version);
    c.arrange(this);
    std::string text = Create();
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    if (c.absent) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
    // For this version the clustering word follows the member list, so the head is checked to lack
    // it and the tail to have it.
    if (c.dbms == DBMS_DB2 && c.version == 3) {
      EXPECT_NE(text.find("\r\n) CLUSTER;"), std::string::npos) << text;
    }
    index_uds_update_clustered(EntIndexTable(table), ak, 0, 0);
    for (const char* col : {"A", "B"}) udsrow_set_string_col_str(Member(col), IM_SORT, "ASC");
  }
}

TEST_F(IndexDdlTest, TheIngresPrimaryKeyIsModifiedBeforeVersionOne) {
  Target(DBMS_INGRES, 0);
  std::string text = Commands([&](SchemaCommands* list) {
    IndexWriteDDL(Row(table, "PK"), DBMS_INGRES, table, nullptr, list, nullptr, 0);
  });
  // A result of 0 means the text begins with the statement, not just that it occurs somewhere.
  // This form has no parentheses at all, around the columns or elsewhere.
  EXPECT_EQ(text.find("MODIFY ORDERS TO BTREE UNIQUE ON\r\n       ID"), 0u) << text;
  EXPECT_EQ(text.find("("), std::string::npos) << text;
  Target(DBMS_INGRES, 1);
  text = Commands([&](SchemaCommands* list) {
    IndexWriteDDL(Row(table, "PK"), DBMS_INGRES, table, nullptr, list, nullptr, 0);
  });
  EXPECT_EQ(text.find("CREATE UNIQUE INDEX"), 0u) << text;
}

TEST_F(IndexDdlTest, SqlBaseClusteredIndexStoresAndWritesTheDefaultSize) {
  Target(DBMS_SQLBASE, 5);
  index_uds_update_clustered(EntIndexTable(table), ak, 0, 1);
  std::string text = Create();
  EXPECT_NE(text.find(")\r\nSIZE 100 ROWS"), std::string::npos) << text;
  // The test never sets a size: writing the statement stores 100 in the index's properties, so
  // this read has to follow Create.
  EXPECT_EQ(Take(IndexPPGetSizeRows(IndexGetPhysProps(ak))), "100");
}

TEST_F(IndexDdlTest, NetWarePrimaryKeyJoinsTheCreateTableText) {
  Target(DBMS_NETWARESQL, 2);
  // A second key column is needed because the expected \" SEG,\" has a comma, which separates two
  // members. The derivation is then run again to bring ID2 into the PK index.
  Att(table, "ID2");
  TableHasIndexes(table);
  hstring text = kvostr_dup("CREATE TABLE ORDERS (...)");
  std::string commands = Commands([&](SchemaCommands* list) {
    // The returned string replaces the one passed in, and the index goes into that text, so the
    // command list stays empty.
    text = IndexesAppendDDL(text, table, DBMS_NETWARESQL, "PK", list, nullptr, 0);
  });
  std::string out = Take(text);
  EXPECT_TRUE(commands.empty());
  EXPECT_NE(out.find("WITH INDEX (\r\n              ID"), std::string::npos) << out;
  EXPECT_NE(out.find(" SEG,\r\n"), std::string::npos) << out;
}

TEST_F(IndexDdlTest, AnIndexWithoutPhysicalMembersKeepsTheCallersText) {
  UdsRow pk = Row(table, "PK");
  UdsTable* members = EntIndexMemberTable(table);
  for (int i = uds_get_nslots(members) - 1; i >= 0; --i) {
    UdsRow m = uds_row_by_index(members, i);
    // A zero column cell leaves the member without a physical column. Once this is done for every
    // PK member, the index has nothing to list.
    if (m && Str(uds_GetText(IM_CODE, m)) == "PK") m[IM_COLUMN] = 0;
  }
  hstring text = kvostr_dup("CREATE TABLE X");
  // The very same pointer must come back, not an equal copy, and a null text stays null. Neither
  // call has a command list, so nothing may depend on one.
  EXPECT_EQ(IndexWriteDDL(pk, DBMS_ORACLE, table, text, nullptr, nullptr, 0), text);
  EXPECT_EQ(Take(text), "CREATE TABLE X");
  EXPECT_EQ(IndexWriteDDL(pk, DBMS_ORACLE, table, nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(IndexDdlTest, DropNamesOwnerAndTableWhereTheTargetWantsThem) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* expected;
  } cases[] = {
      {DBMS_SQLSERVER, 6, "DROP INDEX SALES.ORDERS.XAK1ORDERS"},
      {DBMS_ORACLE, 7, "DROP INDEX XAK1ORDERS;\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms, c.version);
    // The owner option is on for both targets, yet only SQL Server's name becomes
    // owner.table.index; ORACLE's statement keeps the bare index name.
    SchemaGenSetOption(SGO_OWNER_PREFIX, 1);
    uint32_t type = 0;
    std::string text = Commands(
        [&](SchemaCommands* list) { IndexesAppendDrop(table, c.dbms, "AK", list); }, &type);
    EXPECT_EQ(text.find(c.expected), 0u) << text;
    EXPECT_EQ(type, static_cast<uint32_t>(SCT_DROP_INDEX));
  }
}

TEST_F(IndexDdlTest, WatcomWritesTheCommentAfterTheIndex) {
  Target(DBMS_WATCOM, 4);
  SchemaGenSetOption(SGO_COMMENTS, 1);
  udsrow_set_string_col_str(ak, IX_COMMENT, "It's unique");
  uint32_t type = 0;
  std::string text = Commands(
      [&](SchemaCommands* list) {
        IndexWriteDDL(ak, DBMS_WATCOM, table, nullptr, list, nullptr, 0);
      },
      &type);
  // The comment text stands in double quotes here, so the apostrophe in \"It's\" is not doubled.
  EXPECT_NE(text.find("COMMENT ON INDEX XAK1ORDERS IS \"It's unique\""), std::string::npos) << text;
  // Commands reports the last type, so this also shows that the comment comes after CREATE INDEX.
  EXPECT_EQ(type, static_cast<uint32_t>(SCT_COMMENT_INDEX));
}

}  // namespace
}  // namespace index_test

namespace {

TEST(IndexNames, OnlyProgressTurnsHyphensIntoUnderscores) {
  struct Case {
    DbmsId dbms;
    const char* expected;
  } cases[] = {{DBMS_PROGRESS, "order_line_x"}, {DBMS_ORACLE, "order-line-x"}};
  for (const Case& c : cases) {
    // A writable array made anew for each case, since a literal could not be changed in place and
    // one case must not see the other's result.
    char text[] = "order-line-x";
    EXPECT_STREQ(ProgressHyphenToUnderscore(text, c.dbms), c.expected) << c.dbms;
  }
}

}  // namespace
