// The DDL of single tables for companion tools: which statements reach which list, and the
// option words put back after every call, one that fails included.
#include "kelvo/fragments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kelvo/defaults.h"
#include "kelvo/rules.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "schemagen/command_list.h"
#include "schemagen/fragments.h"
#include "schemagen/options.h"
#include "schemagen/schemagen_fixture.h"
#include "templates/triggers.h"

namespace {

// Calls the fragment functions directly and reads back the commands they append. The list words
// start at zero and are filled only by MakeLists, so a test can also make a call before any list
// exists. The option words are global, and a full CREATE TABLE call does not go by all of the
// caller's values; tests therefore copy the words before the call and compare them afterwards.
class Fragments : public schemagen_test::SchemaGenTest {
 protected:
  void SetUp() override {
    SchemaGenTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }
  void TearDown() override {
    // The lists are deleted before the base fixture is torn down, and each word is zeroed so that
    // no stale pointer stays in it.
    for (intptr_t& word : lists) {
      kvoCommandsDelete(reinterpret_cast<SchemaCommands*>(word));
      word = 0;
    }
    SchemaGenTest::TearDown();
  }
  void MakeLists() {
    // The KVO_FRAGMENT constants index the array, and each word holds the address of a list as an
    // integer.
    for (int word :
         {KVO_FRAGMENT_MAIN, KVO_FRAGMENT_FK, KVO_FRAGMENT_PROCEDURES, KVO_FRAGMENT_TRIGGERS})
      lists[word] = reinterpret_cast<intptr_t>(kvoCommandsNew());
  }
  // The commands of one list as "TYPE first-line" entries, separators left out.
  std::vector<std::string> Commands(int word) {
    std::vector<std::string> out;
    auto* list = reinterpret_cast<SchemaCommands*>(lists[word]);
    for (int i = 0; i < kvoCommandsCount(list); ++i) {
      uint32_t type = 0;
      // The same call delivers text and type, so it has to come before the separator check.
      std::string text = kvoCommandAt(list, i, &type);
      if (type == SCT_SEPARATOR) continue;
      // Leading line breaks are skipped and the text is cut at the next one: a type 2 command
      // "\r\nCREATE TABLE C (\r\n..." becomes "2 CREATE TABLE C (".
      size_t start = text.find_first_not_of("\r\n");
      text = start == std::string::npos ? "" : text.substr(start);
      out.push_back(std::to_string(type) + " " + text.substr(0, text.find_first_of("\r\n")));
    }
    return out;
  }
  std::vector<int32_t> Words() const {
    // A copy is returned, so a snapshot taken before a call does not follow later changes to the
    // global array.
    return std::vector<int32_t>(g_schema_option_words,
                                g_schema_option_words + kSchemaGenOptionCount);
  }
  KvoFragmentLists lists = {};
};

TEST_F(Fragments, SqlServerTableGivesCreateAndKeysInMainAndForeignKeysApart) {
  Target(DBMS_SQLSERVER, 6);
  EntityRecord* parent = Table("P");
  Att(parent, "P_ID");
  EntityRecord* child = Table("C");
  Att(child, "C_ID");
  Rel(REL_NON_IDENTIFYING, parent, child);
  // Options the call must not follow: drops, comments and procedures are asked for.
  SchemaGenSetOption(SGO_DROP_TABLE, 1);
  SchemaGenSetOption(SGO_COMMENTS, 1);
  SchemaGenSetOption(SGO_PROCEDURES, 0x7FF);
  SchemaGenSetOption(SGO_TRIGGERS, 0);
  SchemaGenSetOption(SGO_SP_PRIMARYKEY, 0);
  SchemaGenSetOption(SGO_SP_FOREIGNKEY, 0);
  // Indexes are switched off because the main list is compared as a whole, and an index command
  // would be one entry too many.
  for (int index : {SGO_PK_INDEX, SGO_AK_INDEX, SGO_FK_INDEX, SGO_IE_INDEX})
    SchemaGenSetOption(index, 0);
  std::vector<int32_t> before = Words();
  MakeLists();
  ASSERT_EQ(KVO_AppendFullCreateTable(lists, child, 0), 1);
  EXPECT_EQ(Commands(KVO_FRAGMENT_MAIN),
            (std::vector<std::string>{"2 CREATE TABLE C (", "10 ALTER TABLE C"}));
  // The foreign key has a list to itself, so a caller can run it after all the tables exist.
  EXPECT_EQ(Commands(KVO_FRAGMENT_FK), (std::vector<std::string>{"11 ALTER TABLE C"}));
  EXPECT_TRUE(Commands(KVO_FRAGMENT_PROCEDURES).empty());
  EXPECT_TRUE(Commands(KVO_FRAGMENT_TRIGGERS).empty());
  EXPECT_EQ(Words(), before);
}

TEST_F(Fragments, EveryOptionWordIsBackAfterACallThatFailsOrStops) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* t = Table("T");
  Att(t, "T_ID");
  SchemaGenSetOption(SGO_DROP_TABLE, 1);
  // These settings are the reverse of what the call produces: table creation is off and dropping
  // is on, yet the result must begin with CREATE TABLE.
  SchemaGenSetOption(SGO_CREATE_TABLE, 0);
  SchemaGenSetOption(SGO_CREATE_SYNONYM, 1);
  std::vector<int32_t> before = Words();
  // MakeLists has not run yet, so the main list word is still zero and the call gives up with 0.
  EXPECT_EQ(KVO_AppendFullCreateTable(lists, t, 0), 0) << "no main list";
  EXPECT_EQ(Words(), before);
  MakeLists();
  EXPECT_EQ(KVO_AppendFullCreateTable(lists, nullptr, 1), 0);
  EXPECT_EQ(Words(), before);
  // A table that is not generated makes a run with nothing to write.
  t->flags |= ENTF_NOT_GENERATED;
  // The result is left unchecked on purpose; what matters here is that the option words return
  // even when there is nothing to write.
  KVO_AppendFullCreateTable(lists, t, 1);
  EXPECT_EQ(Words(), before);
  // The flag is cleared so that the same table can go through the successful call below.
  t->flags &= ~ENTF_NOT_GENERATED;
  ASSERT_EQ(KVO_AppendFullCreateTable(lists, t, 1), 1);
  EXPECT_EQ(Words(), before);
  std::vector<std::string> main = Commands(KVO_FRAGMENT_MAIN);
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.front(), "2 CREATE TABLE T (");
}

TEST_F(Fragments, ColumnClauseHasNoBreakOrTerminator) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* t = Table("T");
  AttributeRecord* key = Att(t, "T_ID");
  std::string clause = schemagen_test::take(KVO_GetColumnClause(t, key));
  // rfind with position 0 tests for a prefix: the clause must start with the column name and a
  // space.
  EXPECT_EQ(clause.rfind("T_ID ", 0), 0u) << clause;
  EXPECT_NE(clause.find("NOT NULL"), std::string::npos) << clause;
  EXPECT_EQ(clause.find_first_of("\r\n;"), std::string::npos) << clause;
  EXPECT_EQ(KVO_GetColumnClause(t, nullptr), nullptr);
  // Asking for the clause must leave the chosen target as it was.
  EXPECT_EQ(KVO_dbms_get(), DBMS_ORACLE);
}

// Single objects on SQL Server: a rule and a default become their CREATE objects, a
// parent's DELETE trigger its RI trigger; missing objects append nothing.
TEST_F(Fragments, SingleObjectsAppendTheirOwnStatements) {
  Target(DBMS_SQLSERVER, 6);
  EntityRecord* parent = Table("P");
  Att(parent, "P_ID");
  EntityRecord* child = Table("C");
  Att(child, "C_ID");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, child);
  rel->ri[1] = 10005;  // parent delete: cascade
  UdsRow rule = kvoValidRuleAdd(window, "POS", 0, 0);
  kvoValidRuleSetMinValue(window, rule, "1");
  UdsRow zero = kvoInsertDefault(window, "ZERO", 0);
  kvoDefaultSetServerVal(window, zero, "0");
  MakeLists();
  // All three objects go into one list, so the order of the calls fixes main[0], main[1] and
  // main[2] below.
  auto* list = reinterpret_cast<SchemaCommands*>(lists[KVO_FRAGMENT_MAIN]);
  EXPECT_EQ(KVO_AppendCreateValidation(list, rule), 1);
  EXPECT_EQ(KVO_AppendCreateDefault(list, zero), 1);
  EXPECT_EQ(KVO_AppendCreateTrigger(list, parent, nullptr, kTrgDelete, DBMS_SQLSERVER), 1);
  std::vector<std::string> main = Commands(KVO_FRAGMENT_MAIN);
  // This is fatal because the next lines index the three entries.
  ASSERT_EQ(main.size(), 3u);
  // The text after the first space is compared, which leaves the type number out of the check.
  EXPECT_EQ(main[0].substr(main[0].find(' ') + 1), "CREATE RULE POS");
  EXPECT_NE(main[1].find("CREATE DEFAULT ZERO"), std::string::npos) << main[1];
  EXPECT_NE(main[2].find("create trigger P_1_DEL on P for DELETE"), std::string::npos) << main[2];
  // Each call lacks its list or its object. The whole braced list is evaluated before the loop
  // body first runs.
  for (int result :
       {KVO_AppendCreateValidation(list, nullptr), KVO_AppendCreateDefault(list, nullptr),
        KVO_AppendCreateTrigger(nullptr, parent, nullptr, kTrgDelete, DBMS_SQLSERVER),
        KVO_AppendCreatePhyObj(list, nullptr), KVO_AppendCreateUdd(list, nullptr),
        KVO_AppendCreateSynonym(list, nullptr, parent),
        KVO_AppendCreateIndex(list, parent, nullptr)})
    EXPECT_EQ(result, 0);
  // This count includes separators, unlike Commands, so 3 shows that the failed calls added
  // nothing at all.
  EXPECT_EQ(kvoCommandsCount(list), 3);
}

// The catalogue query of the primary-key constraint name: INFORMIX by table id, InterBase
// by the name as a literal whose apostrophes are doubled, so a name cannot end the literal
// early; other kinds and a nameless InterBase call have no query.
TEST_F(Fragments, PrimaryKeyConstraintQueryQuotesTheTableName) {
  struct Case {
    int kind;
    const char* name;
    int32_t id;
    const char* ends;  // null: no query
    int length;
  } cases[] = {
      {17, "CUSTOMER", 42, "WHERE constrtype = 'P' AND tabid = 42", 200},
      {18, nullptr, 7, "AND tabid = 7", 200},
      {21, "CUSTOMER", 0, "RDB$RELATION_NAME = 'CUSTOMER'", 31},
      {21, "O'NEIL", 0, "RDB$RELATION_NAME = 'O''NEIL'", 31},
      {21, "X' OR '1'='1", 0, "RDB$RELATION_NAME = 'X'' OR ''1''=''1'", 31},
      {21, "''", 0, "RDB$RELATION_NAME = ''''''", 31},
      {21, nullptr, 3, nullptr, 0},
      {19, "CUSTOMER", 42, nullptr, 0},
      {9, "CUSTOMER", 42, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A null name is shown as "-", since a std::string must not be built from a null pointer.
    SCOPED_TRACE(std::to_string(c.kind) + " " + (c.name ? c.name : "-"));
    int length = 0;
    hstring query = PKConstraintNameQuery(c.kind, c.name, c.id, &length);
    if (!c.ends) {
      EXPECT_EQ(query, nullptr);
      continue;
    }
    std::string text = schemagen_test::take(query);
    // With a shorter text the subtraction below would wrap round to a huge position and substr
    // would throw.
    ASSERT_GE(text.size(), std::strlen(c.ends)) << text;
    // Only the tail is compared, which is where the name or table id ends up. For O'NEIL it is
    // 'O''NEIL', and a name of two apostrophes gives four between the enclosing pair, six in all.
    EXPECT_EQ(text.substr(text.size() - std::strlen(c.ends)), c.ends) << text;
    EXPECT_EQ(text.rfind("SELECT ", 0), 0u) << text;
    // The length depends on the kind and not on the name or the query text: 200 for 17 and 18, 31
    // for 21.
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(Fragments, PrimaryKeyConstraintNameWithoutConnectionCopiesNothing) {
  char buffer[8] = "kept";
  EXPECT_EQ(KVO_GetPKConstraintName(buffer, "T", 1), 0);
  // The buffer keeps its old content, so a caller has to look at the result 0 and not at the text.
  EXPECT_STREQ(buffer, "kept");
  EXPECT_EQ(KVO_GetPKConstraintName(nullptr, "T", 1), 0);
}

TEST_F(Fragments, DatabaseSynchronisationPreferenceIsTheClearBit) {
  // The stored bit is inverted: a window where 4096 is clear reads as 1.
  EXPECT_EQ(KVO_prefs_get_db_synch_pb(), 1);
  KVO_prefs_set_db_synch_pb(0);
  // Switching the preference off sets the bit, so the property and the getter show opposite
  // values.
  EXPECT_EQ(GetWindowProp(window, 116) & 4096, 4096);
  EXPECT_EQ(KVO_prefs_get_db_synch_pb(), 0);
  KVO_prefs_set_db_synch_pb(1);
  EXPECT_EQ(KVO_prefs_get_db_synch_pb(), 1);
}

}  // namespace
