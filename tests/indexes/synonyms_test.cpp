// Synonyms: the statements of each target from the synonym's properties, the names made
// legal and quoted, the sorted table, and deletions that leave no relationship pointing at
// a freed row.
#include "indexes/synonyms.h"

#include "dbms/epp.h"
#include "indexes/index_fixture.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"

namespace index_test {
namespace {

class SynonymTest : public IndexTest {
 public:
  void SetUp() override {
    IndexTest::SetUp();
    // The options are shared by the whole program, so they are reset here; otherwise the name
    // quoting switched on by one test would carry over into the next.
    SchemaGenOptionsSetDefaults();
    table = Entity("T");
    table->table_name = kvostr_dup("T");
    Att(table, "ID");
    synonyms = TableGetSynonyms(table, 1);
    syn = SynonymsNewSynonym(synonyms, "S");
  }
  // Setting the same system and id again replaces the value, which lets a test run the same
  // statement with several values.
  void Prop(DbmsId dbms, const char* keyword, int32_t id, const char* value) {
    epp_put_prop(SynonymGetEpps(syn, 1), dbms, keyword, value, 0, nullptr, true, id);
  }
  // Runs one of the statement writers for the given system and version and joins the texts of its
  // commands. The writers return nothing, so an empty string is how a test sees that no statement
  // was made.
  std::string Run(DbmsId dbms, int32_t version,
                  void (*write)(UdsRow, DbmsId, SchemaCommands*, EntityRecord*)) {
    KelvoSetDBMS(window, dbms);
    KelvoSetDBMSVersion(window, version);
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, dbms);
    write(syn, dbms, &list, table);
    std::string out;
    for (int i = 0; i < list.count; ++i) {
      auto* c = static_cast<SchemaCommand*>(list.cells[i]);
      EXPECT_EQ(SchemaCommandGetType(c), static_cast<uint32_t>(SCT_SYNONYM));
      out += Str(SchemaCommandGetText(c));
    }
    SchemaCommandsDelete(&list);
    return out;
  }
  EntityRecord* table = nullptr;
  UdsTable* synonyms = nullptr;
  UdsRow syn = nullptr;
};

TEST_F(SynonymTest, OracleWritesPublicSynonymsWithTheirLink) {
  Prop(DBMS_ORACLE, "SYNPUBLIC", 66, "Y");
  Prop(DBMS_ORACLE, "SYNDBLINK", 67, "L");
  EXPECT_EQ(Run(DBMS_ORACLE, 7, SynonymAppendCreate), "CREATE PUBLIC SYNONYM S FOR T@L;\r\n\r\n");
  EXPECT_EQ(Run(DBMS_ORACLE, 7, SynonymAppendDrop), "DROP PUBLIC SYNONYM S;\r\n\r\n");
  // The semicolon would end the statement early, so it is turned into an underscore and S;X is
  // written as S_X.
  SynonymSetName(syn, "S;X");
  EXPECT_EQ(Run(DBMS_ORACLE, 7, SynonymAppendDrop), "DROP PUBLIC SYNONYM S_X;\r\n\r\n");
}

TEST_F(SynonymTest, InformixAndDb2QualifyTheTable) {
  Prop(DBMS_INFORMIX, "SYN TYPE", 15, "V");
  Prop(DBMS_INFORMIX, "SYN DB", 18, "D");
  // Comparing the position with 0 checks only how the text begins. The qualifiers D and D: must
  // both give D:T, with a single colon.
  EXPECT_EQ(Run(DBMS_INFORMIX, 5, SynonymAppendCreate).find("CREATE V SYNONYM S FOR D:T"), 0u);
  Prop(DBMS_INFORMIX, "SYN DB", 18, "D:");
  EXPECT_EQ(Run(DBMS_INFORMIX, 5, SynonymAppendCreate).find("CREATE V SYNONYM S FOR D:T"), 0u);
  // The qualifier gets one point, whether or not it already ends with one.
  for (const char* db : {"A.", "A"}) {
    SCOPED_TRACE(db);
    Prop(DBMS_DB2, "SYN DB", 40, db);
    EXPECT_EQ(Run(DBMS_DB2, 3, SynonymAppendCreate), "CREATE SYNONYM S FOR A.T;\r\n\r\n");
  }
}

TEST_F(SynonymTest, CommentsUnlessSuppressedOrBlank) {
  struct Case {
    DbmsId dbms;
    const char* comment;
    bool suppress;
    const char* expected;
  } cases[] = {
      {DBMS_DB2, "It's", false, "COMMENT ON SYNONYM S IS 'It''s';\r\n\r\n"},
      {DBMS_DB2, "It's", true, ""},
      {DBMS_DB2, "  ", false, ""},
      {DBMS_REDBRICK, "c", false, "ALTER SYNONYM S COMMENT 'c';\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case starts without properties. The cell must be zeroed after the delete, or the next
    // Prop would write into the freed table.
    uds_delete(SynonymGetEpps(syn, 0));
    syn[SYN_EPPS] = 0;
    Prop(c.dbms, "SYN CMT", c.dbms == DBMS_DB2 ? 39 : 19, c.comment);
    if (c.suppress) Prop(DBMS_DB2, "GEN SYN", 38, "Y");
    EXPECT_EQ(Run(c.dbms, 5, SynonymAppendComment), c.expected);
  }
}

// The lengths 15 and 17 take in the carriage return, which proves that the name ends there and
// that version 4 adds no closing quote.
TEST_F(SynonymTest, SqlServerQuotesFromVersionFive) {
  SchemaGenSetOption(SGO_QUOTE_NAMES, 1);
  EXPECT_EQ(Run(DBMS_SQLSERVER, 4, SynonymAppendDrop).substr(0, 15), "DROP SYNONYM S\r");
  EXPECT_EQ(Run(DBMS_SQLSERVER, 6, SynonymAppendDrop).substr(0, 17), "DROP SYNONYM \"S\"\r");
}

TEST_F(SynonymTest, NamesSortWithoutCaseAndDeletesClearRelationships) {
  UdsRow lower = SynonymsNewSynonym(synonyms, "b");
  UdsRow upper = SynonymsNewSynonym(synonyms, "A");
  // The names went in as S, b, A and stand as A, b, S; by character code, b would have come last.
  EXPECT_EQ(uds_row_by_index(synonyms, 0), upper);
  EXPECT_EQ(SynonymsFindByName(synonyms, "B"), lower);
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, table, child);
  EXPECT_EQ(RelAttachParentSynonym(rel, lower), 1);
  // F belongs to the child's synonym table, so it cannot serve as the parent synonym. The attach
  // returns 0 and the earlier choice stays.
  UdsRow foreign = SynonymsNewSynonym(TableGetSynonyms(child, 1), "F");
  EXPECT_EQ(RelAttachParentSynonym(rel, foreign), 0);
  EXPECT_EQ(rel->parent_synonym, lower);
  SynonymsDeleteSynonym(synonyms, lower);
  EXPECT_EQ(rel->parent_synonym, nullptr);
  EXPECT_EQ(RelAttachParentSynonym(rel, upper), 1);
  // Setting null drops the whole table with its rows, so a relationship that points at one of them
  // has to be cleared too.
  TableSetSynonyms(table, nullptr);
  EXPECT_EQ(rel->parent_synonym, nullptr);
}

}  // namespace
}  // namespace index_test
