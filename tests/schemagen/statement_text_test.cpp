// Statement text: DROP TABLE per DBMS and version, comment statements with their
// literals, the quoting and owner rules and the statement ends.
#include "schemagen/statement_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "domains/coldom_neighbours.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "schemagen/schemagen_fixture.h"

namespace {

using schemagen_test::take;

// Adds a command list to the schema-generation fixture. The list has a DBMS of its own, which must
// agree with the window's, so it is rebuilt whenever the target changes.
class StatementText : public schemagen_test::SchemaGenTest {
 protected:
  void SetUp() override {
    SchemaGenTest::SetUp();
    SchemaCommandsInit(&list_, DBMS_ORACLE);
  }
  // Undoes SetUp in reverse. A command may still hold a table of the model as its payload, so the
  // list goes before the base fixture is torn down.
  void TearDown() override {
    SchemaCommandsDelete(&list_);
    SchemaGenTest::TearDown();
  }
  // Hides the base method and also replaces the list, so commands not yet read with Commands() are
  // lost. Call it before generating statements.
  void Target(DbmsId dbms, int32_t version) {
    SchemaGenTest::Target(dbms, version);
    SchemaCommandsDelete(&list_);
    SchemaCommandsInit(&list_, dbms);
  }
  // Property 25, set on the column's own override, is the text SchemaCommentColumn puts into its
  // statement.
  void SetColumnComment(EntityRecord* e, AttributeRecord* a, const char* text) {
    SetProp(e, a, 25, text);
  }
  // The texts of the list as "type|text", then empties it.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (int i = 0; i < list_.count; ++i) {
      auto* c = static_cast<SchemaCommand*>(HandleListGetCell(&list_, i));
      out.push_back(std::to_string(c->type) + "|" + (c->text ? c->text : ""));
    }
    // The DBMS is read before the list is deleted, so the new list does not depend on what
    // deletion leaves in the struct.
    DbmsId dbms = list_.dbms;
    SchemaCommandsDelete(&list_);
    SchemaCommandsInit(&list_, dbms);
    return out;
  }
  SchemaCommands list_;
};

TEST_F(StatementText, DropTableFollowsTheDbmsAndItsVersion) {
  // Each table has the owner "own", which shows only where the owner option is on and the DBMS
  // takes one. CASCADE CONSTRAINTS needs ORACLE 7; version 6 gets the bare statement. In SQL mode
  // Progress turns my-table into my_table and ends with a period.
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    int quote, owner, sql_mode;
    const char* name;
    std::string expected;
  } cases[] = {
      {"ORACLE 7", DBMS_ORACLE, 7, 0, 0, 0, "T", "\r\nDROP TABLE T CASCADE CONSTRAINTS;\r\n"},
      {"ORACLE 6", DBMS_ORACLE, 6, 0, 0, 0, "T", "\r\nDROP TABLE T;\r\n"},
      {"Rdb", DBMS_RDB, 6, 0, 0, 0, "T", "\r\nDROP TABLE T CASCADE;\r\n"},
      {"SQL Server", DBMS_SQLSERVER, 6, 0, 0, 0, "T", "\r\nDROP TABLE T\r\ngo\r\n"},
      {"ORACLE quoted with owner", DBMS_ORACLE, 7, 1, 1, 0, "T",
       "\r\nDROP TABLE \"own\".\"T\" CASCADE CONSTRAINTS;\r\n"},
      {"owner prefix without quotes", DBMS_DB2, 4, 0, 1, 0, "T", "\r\nDROP TABLE own.T;\r\n"},
      {"SQL Server 4 never quotes", DBMS_SQLSERVER, 4, 1, 0, 0, "T", "\r\nDROP TABLE T\r\ngo\r\n"},
      {"INFORMIX never quotes", DBMS_INFORMIX, 7, 1, 0, 0, "T", "\r\nDROP TABLE T;\r\n"},
      {"xBase takes no owner", DBMS_DBASE4, 1, 0, 1, 0, "T", "\r\nDROP TABLE T;\r\n"},
      {"Progress hyphens", DBMS_PROGRESS, 8, 0, 0, 1, "my-table", "\r\nDROP TABLE my_table.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    // The options are not tied to the table or the list, so all three are set in each pass;
    // otherwise a 1 from one row would carry over into the next.
    SchemaGenSetOption(SGO_QUOTE_NAMES, c.quote);
    SchemaGenSetOption(SGO_OWNER_PREFIX, c.owner);
    SchemaGenSetOption(SGO_SQL_MODE, c.sql_mode);
    EntityRecord* t = Table(c.name, "own");
    SchemaDropTable(t, 0, c.dbms, &list_);
    // Comparing the whole vector also proves that exactly one command, of type 1, was added.
    EXPECT_EQ(Commands(), std::vector<std::string>{"1|" + c.expected});
  }
}

TEST_F(StatementText, XbaseDropCarriesTheTableHandle) {
  Target(DBMS_FOXPRO, 3);
  EntityRecord* t = Table("T");
  SchemaDropTable(t, reinterpret_cast<intptr_t>(t), DBMS_FOXPRO, &list_);
  // Stops the test here if the list is empty, because the next line reads cell 0.
  ASSERT_EQ(list_.count, 1);
  EXPECT_EQ(SchemaCommandGetPayload(static_cast<SchemaCommand*>(HandleListGetCell(&list_, 0))),
            reinterpret_cast<intptr_t>(t));
  Commands();  // deleting keeps the table
}

TEST_F(StatementText, TableCommentsAreLiteralsOfTheDbms) {
  // The apostrophe is doubled only where it is also the delimiter: ORACLE writes 'It''s', while
  // SMARTSTAR writes "It's" unchanged. An empty expectation means no command at all, not a
  // statement with an empty literal.
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* comment;
    const char* definition;
    std::vector<std::string> expected;
  } cases[] = {
      {"ORACLE doubles the apostrophe",
       DBMS_ORACLE,
       "It's",
       nullptr,
       {"3|COMMENT ON TABLE T IS 'It''s';\r\n"}},
      {"SMARTSTAR quotes with double quotes",
       DBMS_SMARTSTAR,
       "It's",
       nullptr,
       {"3|COMMENT ON TABLE T IS \"It's\";\r\n"}},
      {"no comment takes the definition",
       DBMS_ORACLE,
       nullptr,
       "Orders",
       {"3|COMMENT ON TABLE T IS 'Orders';\r\n"}},
      {"neither gives nothing", DBMS_ORACLE, nullptr, nullptr, {}},
      {"Red Brick alters the table",
       DBMS_REDBRICK,
       "x",
       nullptr,
       {"3|ALTER TABLE T COMMENT 'x';\r\n"}},
      {"SQL Server",
       DBMS_SQLSERVER,
       "x",
       nullptr,
       {"3|SQLSERVER_COMMENT ON TABLE T IS \"x\"\r\ngo\r\n"}},
      {"xBase has none", DBMS_CLIPPER, "x", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, 7);
    EntityRecord* t = Table("T");
    if (c.comment) TableSetComment(t, c.comment);
    // EntSetDef is given a heap copy that the test does not free afterwards, whereas
    // TableSetComment gets the plain text.
    if (c.definition) EntSetDef(t, kvostr_dup(c.definition));
    SchemaCommentTable(t, c.dbms, &list_);
    EXPECT_EQ(Commands(), c.expected);
  }
}

TEST_F(StatementText, ColumnCommentsQuoteOnAShorterList) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    std::string expected;
  } cases[] = {
      {"ORACLE quotes both names", DBMS_ORACLE, 7, "4|COMMENT ON COLUMN \"T\".\"c\" IS 'x';\r\n"},
      {"SQL Server 6 quotes neither", DBMS_SQLSERVER, 6,
       "4|SQLSERVER_COMMENT ON COLUMN T.c IS \"x\"\r\ngo\r\n"},
      {"Red Brick alters the column", DBMS_REDBRICK, 5,
       "4|ALTER TABLE T ALTER COLUMN c COMMENT 'x';\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    // Quoting is on for every row, so the bare names of SQL Server 6 and Red Brick follow from the
    // DBMS and not from the option.
    SchemaGenSetOption(SGO_QUOTE_NAMES, 1);
    EntityRecord* t = Table("T");
    AttributeRecord* a = Att(t, "c", KEY_NON_KEY);
    SetColumnComment(t, a, "x");
    SchemaCommentColumn(t, a, c.dbms, &list_);
    EXPECT_EQ(Commands(), std::vector<std::string>{c.expected});
  }
  // The same SQL Server 6 quoting does quote the table's own statements.
  Target(DBMS_SQLSERVER, 6);
  // The quote option is still 1 from the last pass of the loop, which this check and the DROP
  // below rely on.
  EXPECT_TRUE(SchemaQuoteNames(DBMS_SQLSERVER));
  EntityRecord* t = Table("U");
  SchemaDropTable(t, 0, DBMS_SQLSERVER, &list_);
  std::vector<std::string> drop = Commands();
  ASSERT_EQ(drop.size(), 1u);
  EXPECT_NE(drop[0].find("DROP TABLE \"U\""), std::string::npos) << drop[0];
}

TEST_F(StatementText, UnifiedForeignKeyColumnsAreCommentedOnce) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* c = UnifiedChild();
  // C has three attributes: two unified copies of id, and note. Each copy gets the comment, so a
  // copy that was not recognised as a duplicate would show up as a third statement.
  for (AttributeRecord* att = EntFirstAtt(c); att; att = att->next) SetColumnComment(c, att, "k");
  SchemaCommentColumns(c, DBMS_ORACLE, &list_);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"4|COMMENT ON COLUMN C.id IS 'k';\r\n",
                                                  "4|COMMENT ON COLUMN C.note IS 'k';\r\n"}));
}

TEST_F(StatementText, StatementsEndWithTheTerminatorAndAnEmptyLine) {
  // Ending a statement normally adds the terminator and one more break. NETWARESQL is the
  // exception: its terminator is ";" but ending a statement leaves "x" as it was. Progress writes
  // its period only in SQL mode.
  struct Case {
    DbmsId dbms;
    int sql_mode;
    std::string terminated, ended;
  } cases[] = {
      {DBMS_ORACLE, 0, "x;\r\n", "x;\r\n\r\n"},
      {DBMS_SQLSERVER, 0, "x\r\ngo\r\n", "x\r\ngo\r\n\r\n"},
      {DBMS_PROGRESS, 0, "x\r\n", "x\r\n\r\n"},
      {DBMS_PROGRESS, 1, "x.\r\n", "x.\r\n\r\n"},
      {DBMS_NETWARESQL, 0, "x;\r\n", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    SchemaGenSetOption(SGO_SQL_MODE, c.sql_mode);
    EXPECT_EQ(take(SchemaAppendTerminator(kvostr_dup("x"), c.dbms)), c.terminated);
    EXPECT_EQ(take(SchemaEndStatement(kvostr_dup("x"), c.dbms)), c.ended);
  }
  SchemaGenSetLfFlag(1);
  EXPECT_EQ(take(SchemaEndStatement(kvostr_dup("x"), DBMS_ORACLE)), "x;\n\n");
}

TEST_F(StatementText, BreaksAndIndentsFollowTheTargetInsideAndOutsideARun) {
  // The blank after a continuation break appears for SQL Server and Sybase when the script goes to
  // a file; with to_file 0 SQL Server gets the bare break. Two indent levels are 14 blanks, or 4
  // for Progress outside SQL mode.
  struct Case {
    DbmsId dbms;
    int sql_mode, to_file, lf;
    std::string continuation, indent2;
  } cases[] = {
      {DBMS_ORACLE, 0, 1, 0, "\r\n", std::string(14, ' ')},
      {DBMS_SQLSERVER, 0, 1, 0, "\r\n ", std::string(14, ' ')},
      {DBMS_SQLSERVER, 0, 0, 0, "\r\n", std::string(14, ' ')},
      {DBMS_SYBASE, 0, 1, 1, "\n ", std::string(14, ' ')},
      {DBMS_PROGRESS, 0, 0, 0, "\r\n", "    "},
      {DBMS_PROGRESS, 1, 0, 1, "\n", std::string(14, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    SchemaGenSetOption(SGO_SQL_MODE, c.sql_mode);
    SchemaGenSetScriptToFile(c.to_file);
    SchemaGenSetLfFlag(c.lf);
    for (bool run : {false, true}) {
      // A run answers from its own DBMS, whatever the window says meanwhile.
      Target(run ? DBMS_ORACLE : c.dbms, 7);
      if (run) SchemaRunDbmsKeep(true, c.dbms);
      EXPECT_EQ(take(SchemaAppendContinuation(kvostr_dup("x"))), "x" + c.continuation);
      EXPECT_EQ(take(SchemaAppendLineBreak(kvostr_dup("x"))), c.lf ? "x\n" : "x\r\n");
      EXPECT_EQ(take(SchemaAppendIndent(kvostr_dup("x"), 2)), "x" + c.indent2);
      // Half of indent2 is one level, so three levels give 14 + 7 = 21 blanks, or 4 + 2 = 6 for
      // Progress outside SQL mode.
      EXPECT_EQ(take(SchemaAppendIndent(kvostr_dup("x"), 3)),
                "x" + c.indent2 + c.indent2.substr(0, c.indent2.size() / 2));
      SchemaRunDbmsKeep(false, 0);
    }
    // Outside a run the same as the string library's own breaks and indents.
    Target(c.dbms, 7);
    EXPECT_EQ(take(SchemaAppendContinuation(kvostr_dup("x"))),
              take(kvostr_append_newline(kvostr_dup("x"), " ")));
    EXPECT_EQ(take(SchemaAppendIndent(kvostr_dup("x"), 2)),
              take(kvostr_append_indent(kvostr_dup("x"), 2)));
  }
  SchemaGenSetScriptToFile(0);
}

TEST_F(StatementText, ARunKeepsWhatItReadOfTheWindowAtItsStart) {
  Target(DBMS_SQLSERVER, 6);
  // The DBMS is passed in, but the version is not: it is read from the window during this call.
  // The window must therefore already show the run's target.
  SchemaRunDbmsKeep(true, DBMS_SQLSERVER);
  // The window changes meanwhile; the run keeps the values it started with.
  Target(DBMS_ORACLE, 7);
  EXPECT_EQ(SchemaRunDbms(), DBMS_SQLSERVER);
  EXPECT_EQ(SchemaRunVersion(), 6);
  EXPECT_FALSE(SchemaRunMapsDatatypes());
  SchemaRunDbmsKeep(false, 0);
  // Outside a run each is read afresh.
  EXPECT_EQ(SchemaRunDbms(), DBMS_ORACLE);
  EXPECT_EQ(SchemaRunVersion(), 7);
  EXPECT_EQ(SchemaRunMapsDatatypes(), KelvoGetRepos(window) != KelvoGetOldRepos(window));
}

// The run's names stand in blocks of their own: a name handed out early stays valid and
// unchanged while later tables' names fill further blocks, and long names get room; the
// next run's names are those of the model then.
TEST_F(StatementText, ARunsTableNamesStayWhereTheyWereHandedOut) {
  std::vector<EntityRecord*> tables;
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    // Names of about 120 bytes: the 600 of them need more than one block.
    std::string name = "T" + std::to_string(i) + "_" + std::string(110 + i % 7, 'n');
    tables.push_back(Table(name.c_str()));
    names.push_back(name);
  }
  Target(DBMS_WATCOM, 5);
  // The second pass repeats the run after table 1 has been renamed. A name kept over from the
  // first run would differ from what TableGetNameWithSA reads from the model.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    SchemaTableNamesCache(true);
    // These pointers belong to the name cache and may be used only until
    // SchemaTableNamesCache(false).
    std::vector<const char*> handed;
    for (size_t i = 0; i < tables.size(); ++i) {
      hstring copy = nullptr;
      // A copy that stays null shows that the text belongs to the run and the caller has nothing
      // to free. Comparing the returned pointers compares addresses, not characters.
      handed.push_back(SchemaTableNameRef(tables[i], DBMS_WATCOM, &copy));
      EXPECT_EQ(copy, nullptr);
      // Asked again, the same text in the same place.
      EXPECT_EQ(SchemaTableNameRef(tables[i], DBMS_WATCOM, &copy), handed.back());
    }
    std::string expected_first = take(TableGetNameWithSA(tables[0], nullptr, DBMS_WATCOM));
    ASSERT_NE(handed[0], nullptr);
    EXPECT_EQ(std::string(handed[0]), expected_first);
    // Checked only after all 600 names, some 70,000 bytes, have been handed out. An early name
    // that was moved or overwritten when a later block was started would fail here.
    for (size_t i = 0; i < tables.size(); ++i) {
      std::string expected = take(TableGetNameWithSA(tables[i], nullptr, DBMS_WATCOM));
      ASSERT_NE(handed[i], nullptr);
      EXPECT_EQ(std::string(handed[i]), expected) << "table " << i;
      EXPECT_EQ(take(SchemaTableName(tables[i], DBMS_WATCOM)), expected);
    }
    SchemaTableNamesCache(false);
    // Renamed between runs: the next run names the table anew.
    mem_free(tables[1]->table_name);
    // Changed only while the cache is closed, since a name already handed out stays unchanged
    // during a run. The second pass puts the first name back.
    tables[1]->table_name = kvostr_dup(run == 0 ? "RENAMED" : names[1].c_str());
  }
}

TEST_F(StatementText, ARunTakesTheBlocksOfReleasedStatementsAgain) {
  SchemaRunDbmsKeep(true, DBMS_ORACLE);
  hstring first = SchemaAppendText(nullptr, "CREATE TABLE T1 (x INT);");
  void* cell = mem_alloc(MEM_MOVEABLE_ZEROINIT, 24);
  // From here on the test must not read through first; it serves only as an address to compare
  // with the next block.
  SchemaRunRecycleText(first);
  SchemaRunRecycleCell(cell);
  // The next statement starts in the block the first left, holding only its own text.
  hstring next = SchemaAppendText(nullptr, "x");
  EXPECT_EQ(next, first);
  // The reused block held a longer text, so this shows that the old characters are cut off and not
  // appended to.
  EXPECT_STREQ(next, "x");
  EXPECT_EQ(SchemaRunTakeCell(24), cell);
  // A single cell was released, so it can be taken once. Null tells the caller that no kept cell
  // is left.
  EXPECT_EQ(SchemaRunTakeCell(24), nullptr);
  // Both blocks are handed back, because the run frees only what it holds when it ends.
  SchemaRunRecycleText(next);
  SchemaRunRecycleCell(cell);
  // Ending the run frees what it kept (the sanitizer reports a leak otherwise); outside a
  // run released blocks go straight back to the heap.
  SchemaRunDbmsKeep(false, 0);
  EXPECT_EQ(SchemaRunTakeCell(24), nullptr);
  SchemaRunRecycleText(SchemaAppendText(nullptr, "y"));
  SchemaRunRecycleCell(mem_alloc(MEM_MOVEABLE_ZEROINIT, 24));
  EXPECT_EQ(SchemaRunTakeCell(24), nullptr);
}

TEST_F(StatementText, StatementTextsGrowFromAnyStart) {
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += std::to_string(i) + ",";
  for (int start = 0; start < 3; ++start) {
    // The three starts are no text, an empty heap string and the shared empty string. The last
    // belongs to no caller, so appending must move to a block of its own.
    hstring text = start == 0 ? nullptr : start == 1 ? kvostr_dup("") : kvostr_empty();
    // The result is assigned back each time because growing to 1090 characters can move the text.
    // The old pointer must not be kept.
    for (int i = 0; i < 300; ++i) text = SchemaAppendText(text, (std::to_string(i) + ",").c_str());
    text = SchemaAppendText(text, nullptr);
    text = SchemaAppendTextFree(text, kvostr_dup("end"));
    EXPECT_EQ(take(text), expected + "end");
  }
  EXPECT_STREQ(kvostr_empty(), "");  // the shared empty string is never written
  // Appending nothing to nothing allocates no block, so there is nothing to free.
  EXPECT_EQ(SchemaAppendText(nullptr, nullptr), nullptr);
  EXPECT_EQ(take(SchemaAppendTextFree(nullptr, kvostr_dup("a"))), "a");
}

TEST_F(StatementText, BuiltTextsKeepTheirLengthFromAnyStart) {
  std::string pieces;
  for (int i = 0; i < 200; ++i) pieces += std::to_string(i) + (i % 2 ? "," : "") + "   ";
  // Each start is used up by its pass: SchemaTextFrom takes it over, and the finished text is
  // freed at the end. The second member is what that start contributes to the result.
  struct Case {
    hstring first;
    std::string before;
  } cases[] = {
      {nullptr, ""}, {kvostr_dup(""), ""}, {kvostr_empty(), ""}, {kvostr_dup("pre"), "pre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    SchemaText text = SchemaTextFrom(c.first);
    for (int i = 0; i < 200; ++i) {
      std::string number = std::to_string(i);
      SchemaTextAppend(&text, number.c_str(), number.size());
      if (i % 2) SchemaTextAppend(&text, ",");
      // Zero bytes of "xyz" padded to width 3 give just three blanks, so the letters must not
      // appear in the result.
      SchemaTextAppendPadded(&text, "xyz", 0, 3);
    }
    std::string expected = c.before + pieces;
    // Appends rely on the stored length to find the end. If it differed from the real one, the
    // next piece would land in the wrong place.
    EXPECT_EQ(text.length, std::strlen(text.text));
    EXPECT_EQ(std::string(text.text), expected);
    // A writer of plain texts in between: the length is measured anew.
    SchemaTextApply(&text, [](hstring plain) { return SchemaAppendText(plain, "!"); });
    SchemaTextAppend(&text, "?", 1);
    // Two more characters than expected: the "!" added by the plain writer and the "?" after it.
    // Had the length not been measured again, the "?" would have overwritten the "!".
    EXPECT_EQ(text.length, expected.size() + 2);
    EXPECT_EQ(take(text.text), expected + "!?");
  }
  EXPECT_STREQ(kvostr_empty(), "");  // the shared empty string is never written
}

TEST_F(StatementText, LinesWithPrefixAndSmallPieces) {
  // Each source line after the first gets a break and the prefix, and a lone line feed in the
  // source becomes \r\n. With first_too the first line gets them as well. A null source adds
  // nothing, even then.
  struct Case {
    const char* source;
    bool first_too;
    std::string expected;
  } cases[] = {
      {"a\r\nb\nc", false, "<a\r\n-- b\r\n-- c"},
      {"a", true, "<\r\n-- a"},
      {nullptr, true, "<"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(take(StrAppendLinesWithPrefix(kvostr_dup("<"), c.source, "-- ", c.first_too)),
              c.expected);
  // The last argument decides on the break: 1 adds the text alone, 2 adds a break after it.
  EXPECT_EQ(take(SchemaAppendWithBreak(kvostr_dup("a"), "b", DBMS_ORACLE, 1)), "ab");
  EXPECT_EQ(take(SchemaAppendWithBreak(kvostr_dup("a"), "b", DBMS_ORACLE, 2)), "ab\r\n");
  EXPECT_EQ(take(SchemaAppendCloseParen(kvostr_dup("a"), DBMS_ORACLE, ")")), "a\r\n)");
}

TEST_F(StatementText, ReportFieldSeparatorByCode) {
  EXPECT_STREQ(ReportFieldSeparator(), ",");
  struct Case {
    int code;
    int lf;
    const char* separator;
  } cases[] = {{0, 0, ","},  {1, 0, "\t"}, {4, 0, "\t"}, {2, 0, "\r\n"},
               {2, 1, "\n"}, {3, 0, " "},  {-1, 0, " "}};
  for (const Case& c : cases) {
    // The flag is set before the code, so code 2 gives \r\n with 0 and \n with 1.
    SchemaGenSetLfFlag(c.lf);
    EXPECT_STREQ(ReportSetFieldSeparator(c.code), c.separator) << c.code;
    EXPECT_STREQ(ReportFieldSeparator(), c.separator) << c.code;
  }
}

}  // namespace

TEST_F(StatementText, PaddedPiecesTakeTheirBytesAndFillTheWidth) {
  // At most n bytes of the piece are taken, then blanks up to the width. The width counts the
  // piece and not the text before it: "C1" at width 6 after "x" gives seven characters.
  struct Case {
    const char* start;  // null: no text yet
    const char* piece;
    size_t n, width;
    std::string expected;
  } cases[] = {
      {"x", "C1", 2, 6, "xC1    "},
      {"x", "COLUMN_NAME", 6, 4, "xCOLUMN"},  // cut, longer than the
                                              // width: no blanks
      {"x", "AB", 2, 0, "xAB"},
      {nullptr, "AB", 1, 3, "A  "},
      {"", "", 0, 2, "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    hstring text = c.start ? kvostr_dup(c.start) : nullptr;
    EXPECT_EQ(take(SchemaAppendPadded(text, c.piece, c.n, c.width)), c.expected);
  }
  // Growing across blocks keeps what was written.
  hstring text = nullptr;
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    text = SchemaAppendPadded(text, "NAME", 4, 20);
    expected += "NAME" + std::string(16, ' ');
  }
  EXPECT_EQ(take(text), expected);
  // A null piece adds nothing, not even the five blanks of its width. An empty piece with n = 0
  // does get its blanks, as the last row above shows.
  EXPECT_EQ(take(SchemaAppendPadded(kvostr_dup("x"), nullptr, 0, 5)), "x");
}
