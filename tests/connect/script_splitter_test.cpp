// The script statement splitter: each case cuts a whole script and lists the statements
// in order with the body flag and the procedure name of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/connect_services.h"
#include "kelvo/reset.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// Cuts whole scripts into statements and checks each one's text and whether it counts as a body.
// split() calls serverScriptNextStatement on one buffer until it gives null, asking
// ScriptStatementIsBlock() after each call, since the answer belongs to the statement just cut.
// Separate tests cover the two decisions beneath this: what kind of body a text begins, and which
// terminator ends it. Options are library state, so the fixture resets the library before and
// after each test.
struct Piece {
  std::string text;
  int block;
  bool operator==(const Piece& o) const { return text == o.text && block == o.block; }
};
// gtest finds this through the namespace of Piece and prints readable pieces on a failure instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{\"" << p.text << "\", " << p.block << "}";
}

// A null terminator leaves the choice to the DBMS. The script is copied because the splitter works
// its way through the buffer it is given.
std::vector<Piece> split(const std::string& script, int32_t dbms, const char* terminator) {
  hstring buffer = kvostr_copy(script.c_str());
  std::vector<Piece> pieces;
  // The limit of 50 ends the loop if the splitter stops advancing; the comparison then fails
  // instead of the test hanging.
  for (int guard = 0; guard < 50; ++guard) {
    hstring s = serverScriptNextStatement(buffer, terminator, dbms);
    if (!s) break;
    // The text is copied into the piece before s is freed, and the flag is read before the next
    // call can change it.
    pieces.push_back({s, ScriptStatementIsBlock()});
    mem_free(s);
  }
  mem_free(buffer);
  return pieces;
}

class ScriptSplitter : public testing::Test {
 protected:
  void SetUp() override { kvoResetLibraryState(); }
  void TearDown() override { kvoResetLibraryState(); }
};

TEST_F(ScriptSplitter, CutsBodiesAtTheirTerminatorsAndStatementsAtTheDbmsTerminator) {
  struct Case {
    const char* label;
    int32_t dbms;
    const char* terminator;
    std::string script;
    std::vector<Piece> expected;
  } cases[] = {
      {"Oracle procedure keeps END; and loses the / line, then a select",
       174,
       nullptr,
       "CREATE OR REPLACE PROCEDURE p1 IS\r\nBEGIN\r\n  NULL;\r\nEND;\r\n/\r\nSELECT 1 FROM "
       "dual;\r\n",
       {{"CREATE OR REPLACE PROCEDURE p1 IS\r\nBEGIN\r\n  NULL;\r\nEND;", 1},
        {"SELECT 1 FROM dual", 0}}},
      {"SQL Server EXEC is a body but ends at the go line",
       172,
       nullptr,
       "EXEC sp_help\r\ngo\r\nSELECT 1\r\ngo\r\n",
       {{"EXEC sp_help", 1}, {"SELECT 1", 0}}},
      {"Informix DBA procedure cut after end procedure;",
       179,
       nullptr,
       "CREATE DBA PROCEDURE p()\r\n  LET x = 1;\r\nend procedure;\r\nCREATE TABLE t (a "
       "int);\r\n",
       {{"CREATE DBA PROCEDURE p()\r\n  LET x = 1;\r\nend procedure;", 1},
        {"CREATE TABLE t (a int)", 0}}},
      {"Informix trigger loses its ; line",
       179,
       nullptr,
       "CREATE TRIGGER tr INSERT ON t\r\n  (EXECUTE PROCEDURE p());\r\n;\r\nSELECT 1;\r\n",
       {{"CREATE TRIGGER tr INSERT ON t\r\n  (EXECUTE PROCEDURE p());", 1}, {"SELECT 1", 0}}},
      {"Rdb with splitting off keeps the terminator",
       183,
       nullptr,
       "CREATE TABLE a (x int);\r\nCREATE TABLE b (y int);\r\n",
       {{"CREATE TABLE a (x int);\r\n", 0}, {"CREATE TABLE b (y int);\r\n", 0}}},
      {"a leading line comment does not hide the body",
       174,
       nullptr,
       "-- the procedure\r\nCREATE PROCEDURE p2 AS\r\nBEGIN NULL; END;\r\n/\r\n",
       {{"-- the procedure\r\nCREATE PROCEDURE p2 AS\r\nBEGIN NULL; END;", 1}}},
      {"a leading block comment does not hide the body",
       174,
       nullptr,
       "/* note */ CREATE TRIGGER t1 BEFORE INSERT ON t BEGIN NULL; END;\r\n/\r\n",
       {{"/* note */ CREATE TRIGGER t1 BEFORE INSERT ON t BEGIN NULL; END;", 1}}},
      {"a doubled terminator gives no empty statement",
       171,
       nullptr,
       "A;\r\n;\r\nB;\r\n",
       {{"A", 0}, {"B", 0}}},
      {"a last statement without terminator after a blank piece is returned",
       171,
       nullptr,
       ";\r\nB",
       {{"B", 0}}},
      {"a caller's terminator, matched in any case",
       171,
       "\r\nGO\r\n",
       "one\r\ngo\r\ntwo",
       {{"one", 0}, {"two", 0}}},
      {"PROCESS counts as PROC: a prefix test",
       172,
       nullptr,
       "CREATE PROCESS x\r\ngo\r\n",
       {{"CREATE PROCESS x", 1}}},
      {"a blank buffer gives nothing", 171, nullptr, " \r\n\t ", {}},
  };
  // Decides the Rdb case, number 183: with 0 each statement keeps its semicolon and line end.
  SchemaGenSetOption(SGO_RDB_SPLIT, 0);
  for (const Case& c : cases)
    EXPECT_EQ(split(c.script, c.dbms, c.terminator), c.expected) << c.label;
}

TEST_F(ScriptSplitter, ClassifiesTheBeginningOfABody) {
  // The kind depends on the DBMS as well as the text: EXEC begins a procedure on 173 but nothing
  // on 174. Case and leading blanks do not matter, and a package counts as a trigger. A comment
  // with nothing after it, or one left open, gives no body.
  struct Case {
    const char* text;
    int32_t dbms;
    int kind;
  } cases[] = {
      {"  CREATE OR REPLACE PACKAGE pk", 174, SCRIPT_BLOCK_TRIGGER},
      {"CREATE OR REPLACE FUNCTION f", 174, SCRIPT_BLOCK_FUNCTION},
      {"CREATE OR TABLE", 174, SCRIPT_BLOCK_NONE},
      {"DECLARE x int", 175, SCRIPT_BLOCK_PROCEDURE},
      {"EXEC p", 174, SCRIPT_BLOCK_NONE},
      {"exec p", 173, SCRIPT_BLOCK_PROCEDURE},
      {"CREATE TABLE t", 172, SCRIPT_BLOCK_NONE},
      {"-- only a comment", 174, SCRIPT_BLOCK_NONE},
      {"/* open comment", 174, SCRIPT_BLOCK_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(serverScriptBlockKind(c.text, c.dbms), c.kind) << c.text << " on " << c.dbms;
}

TEST_F(ScriptSplitter, BodyTerminatorsKeepTheirLeadingCharacters) {
  // The keep field tells how many leading characters of the terminator stay with the statement.
  // For ";\r\n/\r\n" it is 1, so a body keeps its last semicolon and loses the slash line; for
  // "end procedure;\r\n" it is 14, the whole text without the line end.
  struct Case {
    int kind;
    int32_t dbms;
    const char* text;
    int keep;
  } cases[] = {
      {1, 174, ";\r\n/\r\n", 1}, {2, 175, "end;\r\n", 3},
      {1, 179, "\r\n;\r\n", 0},  {3, 179, "end procedure;\r\n", 14},
      {2, 185, "end\r\n", 3},    {2, 171, nullptr, 0},
      {0, 174, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves it unwritten fails even where there
    // is no terminator and 0 is due.
    int keep = -1;
    hstring t = serverScriptBlockTerminator(c.kind, c.dbms, &keep);
    // A missing terminator is compared as "(none)", because a std::string cannot be made from a
    // null pointer.
    EXPECT_EQ(t ? std::string(t) : std::string("(none)"), c.text ? c.text : "(none)");
    EXPECT_EQ(keep, c.keep) << c.dbms;
    mem_free(t);
  }
}

TEST_F(ScriptSplitter, RdbWithSplittingOnCutsTheTerminator) {
  SchemaGenSetOption(SGO_RDB_SPLIT, 1);
  // The same DBMS with the option on: "A;\r\n" now comes back as "A".
  EXPECT_EQ(split("A;\r\nB;\r\n", 183, nullptr), (std::vector<Piece>{{"A", 0}, {"B", 0}}));
}

}  // namespace
