// The ODBC driver on real engines: SQLite files and the private PostgreSQL cluster through
// unixODBC, reached through the connection record and the dispatch of its kind.
#include <algorithm>
#include <string>
#include <vector>

#include "connect/connect_fixture.h"
#include "connect/odbc/odbc_driver.h"

namespace kvo_test {
namespace {

// Runs the ODBC calls against real engines and checks what comes back: fetched rows, prepared
// inserts, transactions, timestamps and messages. A test that covers both engines loops over
// engines(), opens a record for each with connect(), creates its own tables there and reads them
// back. write_rows and read_rows work as a pair on a table t with the columns n, s and x, which
// the calling test must create first. Messages pile up in messages(), so a test that judges them
// clears the list just before the statement under test.
struct Engine {
  const char* label;
  const char* dsn;
  int kind;
  DbmsId dbms;
};

class EnginesTest : public ConnectTest {
 protected:
  // The generic-ODBC surrogate on SQLite and DB2/CS on PostgreSQL. An engine that cannot
  // be had fails the test where live engines are required, else is left out with the
  // reason printed; each engine the test runs on is counted.
  std::vector<Engine> engines() {
    std::vector<Engine> list;
    struct Candidate {
      Engine engine;
      bool available;
      std::string reason;
    };
    // Asked before the candidates are built, because the answer decides both the availability and
    // whether a reason is fetched.
    bool postgres = with_postgres();
    const Candidate candidates[] = {
        {{"SQLite", "kvo_sqlite", 19, 171}, sqlite_driver_found(), kNoSqliteDriver},
        {{"PostgreSQL", "kvo_pg", 26, 192}, postgres, postgres ? "" : postgres_reason()},
    };
    // An engine that is left out only shortens the list, so the other one is still tested;
    // skipping with GTEST_SKIP would end the whole test for both.
    for (const Candidate& c : candidates) {
      if (c.available) {
        list.push_back(c.engine);
        live_test_ran(c.engine.label);
      } else if (live_engines_required()) {
        // ADD_FAILURE records the failure without returning, so the loop goes on to the next
        // engine.
        ADD_FAILURE() << live_engine_missing(c.engine.label, c.reason);
      } else {
        std::printf("[  SKIPPED ] on %s\n", live_engine_missing(c.engine.label, c.reason).c_str());
      }
    }
    return list;
  }
};

// Builds an empty table with one column for each pair of type and width. The order must be that of
// the select list that fills it. The caller owns the result and releases it with uds_delete.
UdsTable* table_of(std::vector<std::pair<uint16_t, int>> columns) {
  UdsTable* t = uds_create();
  for (auto [type, width] : columns) uds_add_col(t, type, nullptr, width, nullptr, ' ');
  return t;
}

TEST_F(EnginesTest, SurrogateRecordsConnectAndListThePrivateDataSources) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    char** names = nullptr;
    int count = 0;
    ASSERT_EQ(serverListDataSources(c, &names, &count), 0);
    // The names are copied into strings here because the array is released on the next line,
    // before the search.
    std::vector<std::string> listed(names, names + count);
    serverFreeDataSources(names, count);
    EXPECT_NE(std::find(listed.begin(), listed.end(), e.dsn), listed.end());
    // The same record must still run statements after its data sources were listed.
    EXPECT_TRUE(exec(c, "CREATE TABLE probe (n INTEGER)"));
  }
}

TEST_F(EnginesTest, QueryRowsArriveByColumnType) {
  // Each row's text is a prefix of this string, which therefore gives both the value inserted and
  // the value expected. The longest row uses all 100,000 characters.
  const std::string big(100000, 'x');
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE v (k INTEGER, n INTEGER, s VARCHAR(20), t TEXT, b INTEGER)"));
    // The fields n, s and b go into the statement as they stand, so a string brings its own quotes
    // and NULL has none. The third row becomes VALUES(3,-3,'','xxx...',0) with 601 characters of
    // x.
    struct Row {
      const char* label;
      int k;
      const char* n;  // SQL literal
      const char* s;
      size_t text_length;
      const char* b;
    } rows[] = {
        {"NULL integer, blank string", 1, "NULL", "'   '", 599, "-1"},
        {"plain values", 2, "7", "'abc'", 600, "1"},
        {"text of 601 bytes", 3, "-3", "''", 601, "0"},
        {"text of 100,000 bytes", 4, "0", "NULL", 100000, "NULL"},
    };
    for (const Row& r : rows) {
      std::string sql = "INSERT INTO v VALUES(" + std::to_string(r.k) + "," + r.n + "," + r.s +
                        ",'" + big.substr(0, r.text_length) + "'," + r.b + ")";
      ASSERT_TRUE(exec(c, sql.c_str())) << r.label;
    }
    // The last column is an integer one byte wide, and -1 must come back from it as -1, not as
    // 255.
    UdsTable* t =
        table_of({{UDS_INT, 4}, {UDS_INT, 4}, {UDS_STRING, 20}, {UDS_TEXT, 0}, {UDS_INT, 1}});
    // Columns count from 0, so 1 is n and 4 is b. The NULL n of the first row therefore reads 5,
    // and the NULL b of the fourth row reads 9.
    uds_set_col_user(t, 1, 5);  // NULL reads 5
    uds_set_col_user(t, 4, 9);
    // The statement is handed over as a fresh copy from kvostr_dup and is not freed by the test.
    ASSERT_EQ(serverQueryToUds(c, t, kvostr_dup("SELECT k, n, s, t, b FROM v ORDER BY k"), nullptr,
                               nullptr, nullptr, 0),
              0);
    ASSERT_EQ(uds_get_nrows(t), 4);
    // Matched to rows by index, which holds because the query orders by k. Three blanks, an empty
    // string and NULL are all expected as a null pointer in the VARCHAR column.
    struct Expect {
      intptr_t n;
      const char* s;
      size_t text_length;
      intptr_t b;
    } expected[] = {
        {5, nullptr, 599, -1}, {7, "abc", 600, 1}, {-3, nullptr, 601, 0}, {0, nullptr, 100000, 9}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(rows[i].label);
      UdsRow row = uds_nth_row(t, i);
      EXPECT_EQ(row[1], expected[i].n);
      // A row keeps strings as pointers in integer slots, hence the cast. They are read before
      // uds_delete releases the table.
      const char* s = reinterpret_cast<const char*>(row[2]);
      if (expected[i].s)
        EXPECT_STREQ(s, expected[i].s);
      else
        EXPECT_EQ(s, nullptr);
      const char* text = reinterpret_cast<const char*>(row[3]);
      ASSERT_NE(text, nullptr);
      // Comparing whole strings checks length and content together, so a text cut at some buffer
      // size fails here.
      EXPECT_EQ(std::string(text), big.substr(0, expected[i].text_length));
      EXPECT_EQ(row[4], expected[i].b);
    }
    uds_delete(t);
  }
}

TEST_F(EnginesTest, AQueryWithoutRowsLeavesTheTableAndSucceeds) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE empty_t (n INTEGER)"));
    UdsTable* t = table_of({{UDS_LONG, 0}});
    EXPECT_EQ(
        serverQueryToUds(c, t, kvostr_dup("SELECT n FROM empty_t"), nullptr, nullptr, nullptr, 0),
        0);
    // No rows is a success with the result 0, the same as for a filled table, so only the row
    // count tells the two apart.
    EXPECT_EQ(uds_get_nrows(t), 0);
    uds_delete(t);
  }
}

// A fetch that retypes a table's text columns never changes the descriptors another
// table of the same layout shares with it.
TEST_F(EnginesTest, AFetchLeavesALayoutSharedWithAnotherTableAlone) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE shared_t (n INTEGER, t TEXT)"));
    ASSERT_TRUE(exec(c, "INSERT INTO shared_t VALUES(1, 'one')"));
    UdsTable* fetched = table_of({{UDS_INT, 4}, {UDS_TEXT, 0}});
    UdsTable* other = table_of({{UDS_INT, 4}, {UDS_TEXT, 0}});
    ASSERT_EQ(uds_share_cols(fetched), 1);
    ASSERT_EQ(uds_share_cols(other), 1);
    // Proves that both tables point at one descriptor array. Without this the checks on the other
    // table below would pass even if nothing were shared.
    ASSERT_EQ(fetched->cols, other->cols);
    ASSERT_EQ(serverQueryToUds(c, fetched, kvostr_dup("SELECT n, t FROM shared_t"), nullptr,
                               nullptr, nullptr, 0),
              0);
    ASSERT_EQ(uds_get_nrows(fetched), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(uds_nth_row(fetched, 0)[1]), "one");
    // No query was run into this table, so its text column must still have the type and width it
    // was created with.
    EXPECT_EQ(other->cols[1].type, UDS_TEXT);
    EXPECT_EQ(other->cols[1].width, 0);
    uds_delete(fetched);
    uds_delete(other);
  }
}

// Writes rows through the prepared INSERT of the row writer.
void write_rows(ServerRecord* c,
                const std::vector<std::tuple<int, std::string, std::string>>& rows) {
  // The ASSERT macros need a function returning void, and a failing one leaves only write_rows;
  // the calling test goes on. The count of 3 becomes the three question marks checked next.
  ASSERT_EQ(serverPrepareInsert(c, "t", 3), 0);
  EXPECT_STREQ(serverGetCommand(c), "INSERT INTO t VALUES(?,?,?)");
  // Each declaration returns the parameter's position, counted from 1. The INSERT names no
  // columns, so the order must be that of the table: n, s, x.
  ASSERT_EQ(serverDeclareParam(c, UDS_LONG, 0), 1);
  ASSERT_EQ(serverDeclareParam(c, UDS_STRING, 40), 2);
  ASSERT_EQ(serverDeclareParam(c, UDS_TEXT, 4096), 3);
  for (const auto& [n, s, text] : rows) {
    // The statement is prepared once and reused: each row is reset, given its three values in the
    // declared order and then flushed.
    serverResetRow(c);
    ASSERT_EQ(serverAddLongValue(c, n), 0);
    ASSERT_EQ(serverAddStringValue(c, s.c_str(), 1), 0);
    ASSERT_EQ(serverAddTextValue(c, text.c_str(), 1), 0);
    ASSERT_EQ(serverFlushRow(c), 0);
  }
  serverReleaseEntries(c);
}

// Gives each row as n|s|x, with a dash for a null string, so the values 7, kept, kept read
// "7|kept|kept". A failed query and an empty table both give an empty list.
std::vector<std::string> read_rows(ServerRecord* c) {
  UdsTable* t = table_of({{UDS_LONG, 0}, {UDS_STRING, 40}, {UDS_TEXT, 0}});
  std::vector<std::string> out;
  if (serverQueryToUds(c, t, kvostr_dup("SELECT n, s, x FROM t ORDER BY n"), nullptr, nullptr,
                       nullptr, 0) == 0)
    for (int i = 0; i < uds_get_nrows(t); ++i) {
      UdsRow row = uds_nth_row(t, i);
      auto text = [](UdsValue v) { return v ? std::string(reinterpret_cast<char*>(v)) : "-"; };
      out.push_back(std::to_string(row[0]) + "|" + text(row[1]) + "|" + text(row[2]));
    }
  uds_delete(t);
  return out;
}

TEST_F(EnginesTest, PreparedInsertRowsReadBackEqual) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE t (n INTEGER, s VARCHAR(40), x TEXT)"));
    // The quote in O'Neil would end a literal if it were pasted into the statement, so it shows
    // that the values travel as parameters. The 5000 characters exceed the 4096 declared for the
    // text and must still arrive whole.
    write_rows(c, {{1, "O'Neil", "line one\nline two"}, {2, "plain", std::string(5000, 'y')}});
    // The bare line feed that was written is expected back as a carriage return and line feed.
    EXPECT_EQ(read_rows(c), (std::vector<std::string>{"1|O'Neil|line one\r\nline two",
                                                      "2|plain|" + std::string(5000, 'y')}));
  }
}

TEST_F(EnginesTest, RollbackUndoesAndBulkRowsSurviveReopening) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE t (n INTEGER, s VARCHAR(40), x TEXT)"));

    ASSERT_EQ(serverBeginTransaction(c), 0);
    ASSERT_TRUE(exec(c, "INSERT INTO t VALUES(1, 'gone', 'gone')"));
    ASSERT_EQ(serverRollback(c), 0);
    EXPECT_TRUE(read_rows(c).empty());

    // Success is 1 here, unlike the neighbouring calls, which give 0.
    EXPECT_EQ(serverBeginBulk(c), 1);
    write_rows(c, {{7, "kept", "kept"}});
    serverEndBulk(c);
    // Closing and reopening the same record gives a new connection, which sees only what was
    // committed. The row rolled back above must be absent as well.
    ASSERT_EQ(serverCloseDatabase(c), 0);
    ASSERT_EQ(serverOpenDatabase(c, e.dsn, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(read_rows(c), (std::vector<std::string>{"7|kept|kept"}));
  }
}

TEST_F(EnginesTest, TimestampParametersSendTheCallersValue) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(exec(c, "CREATE TABLE ts (d TIMESTAMP)"));
    ASSERT_EQ(serverParse(c, "INSERT INTO ts VALUES(?)"), 0);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024. The 29th exists
    // because 2024 is a leap year, so a month off by one or a wrong year shows.
    struct tm when = {};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 29;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 30;
    // The value and its indicator are passed by address and stay in scope until the statement has
    // run.
    intptr_t indicator = 0;
    ASSERT_EQ(serverBindParamTimestamp(c, &when, 1, &indicator), 0);
    ASSERT_EQ(serverExecute(c), 0);
    ASSERT_EQ(serverCloseResults(c), 0);
    UdsTable* t = table_of({{UDS_STRING, 40}});
    ASSERT_EQ(serverQueryToUds(c, t, kvostr_dup("SELECT d FROM ts"), nullptr, nullptr, nullptr, 0),
              0);
    ASSERT_EQ(uds_get_nrows(t), 1);
    // The first 19 characters are the date and time to the second; a fraction that a driver may
    // add after them is ignored.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(uds_nth_row(t, 0)[0])).substr(0, 19),
              "2024-02-29 13:45:30");
    uds_delete(t);
  }
}

TEST_F(EnginesTest, AFailingStatementReachesTheCallbackWithItsState) {
  for (const Engine& e : engines()) {
    SCOPED_TRACE(e.label);
    ServerRecord* c = connect(e.dsn, e.kind, e.dbms);
    ASSERT_NE(c, nullptr);
    // Drops whatever connecting reported, so that front() is the message of the failing statement.
    messages().clear();
    EXPECT_FALSE(exec(c, "SELECT x FROM no_such_table"));
    ASSERT_FALSE(messages().empty());
    const ServerMessage& m = messages().front();
    // An SQLSTATE has five characters. Only the length is checked, as the code itself depends on
    // the engine's driver.
    EXPECT_EQ(m.state.size(), 5u) << m.state;
    EXPECT_NE(m.text.find("no_such_table"), std::string::npos) << m.text;
    // Every line feed must follow a carriage return. The test of i > 0 makes a text that starts
    // with a line feed fail instead of reading before its beginning.
    for (size_t i = 0; i < m.text.size(); ++i) {
      if (m.text[i] == '\n') {
        EXPECT_TRUE(i > 0 && m.text[i - 1] == '\r') << m.text;
      }
    }
    EXPECT_TRUE(message_boxes().empty());
  }
}

TEST_F(EnginesTest, ANoticeIsSuccessAndReachesTheCallback) {
  KVO_LIVE_ENGINE("PostgreSQL", with_postgres(), postgres_reason());
  ServerRecord* c = connect("kvo_pg", 26, 192);
  ASSERT_NE(c, nullptr);
  messages().clear();
  // PostgreSQL answers the drop of a missing table with a notice and still succeeds, so one
  // statement must give both a true result and a message.
  EXPECT_TRUE(exec(c, "DROP TABLE IF EXISTS nosuch"));
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(messages().front().text.find("nosuch"), std::string::npos);
}

TEST_F(EnginesTest, BlankStatementsAreDoneAndCloseThenOpenReconnects) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  // A statement of blanks and a null one both count as done and give 1.
  EXPECT_EQ(serverExecStatement(c, kvostr_dup(" \r\n\t "), 1, nullptr, 0), 1);
  EXPECT_EQ(serverExecStatement(c, nullptr, 1, nullptr, 0), 1);
  ASSERT_EQ(serverCloseDatabase(c), 0);
  // The record outlives its connection: a statement on it now fails, and opening it again makes it
  // usable.
  EXPECT_FALSE(exec(c, "CREATE TABLE after_close (n INTEGER)"));
  ASSERT_EQ(serverOpenDatabase(c, "kvo_sqlite", nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(exec(c, "CREATE TABLE after_reopen (n INTEGER)"));
}

TEST_F(EnginesTest, SelectLongCountsRowsAndKeepsTheLastValue) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(exec(c, "CREATE TABLE n (v INTEGER)"));
  int32_t out = -1;
  // With no rows the count is 0 and the output is set to 0; starting it at -1 shows that it was
  // written.
  EXPECT_EQ(serverSelectLong(c, &out, kvostr_dup("SELECT v FROM n"), 1), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(serverSelectLong(c, nullptr, kvostr_dup("SELECT v FROM n"), 0), 0);
  ASSERT_TRUE(exec(c, "INSERT INTO n VALUES(4)"));
  ASSERT_TRUE(exec(c, "INSERT INTO n VALUES(70000)"));
  // With the last argument 1 the result is the number of rows, 2, and the output holds the last
  // value read, 70000, which needs more than 16 bits.
  EXPECT_EQ(serverSelectLong(c, &out, kvostr_dup("SELECT v FROM n ORDER BY v"), 1), 2);
  EXPECT_EQ(out, 70000);
  // With the last argument 0 the result is the value itself: in descending order the rows are
  // 70000 and 4, and the last one wins.
  EXPECT_EQ(serverSelectLong(c, nullptr, kvostr_dup("SELECT v FROM n ORDER BY v DESC"), 0), 4);
}

}  // namespace
}  // namespace kvo_test

namespace kvo_test {
namespace {

TEST_F(EnginesTest, AccessOverOdbcCountsFailuresQuietlyAndSendsEmptyTextAsNull) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  ServerRecord* c = connect("kvo_sqlite", 14, DBMS_ACCESS);
  ASSERT_NE(c, nullptr);
  messages().clear();
  // The statement fails as it does on the other kinds, but here neither the callback nor a message
  // box may hear of it.
  EXPECT_FALSE(exec(c, "SELECT x FROM no_such_table"));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(message_boxes().empty());

  ASSERT_TRUE(exec(c, "CREATE TABLE t (n INTEGER, s VARCHAR(40), x TEXT)"));
  // SQLite keeps an empty string apart from NULL, so the count below is 1 only if the empty s was
  // sent as NULL; stored as an empty string it would give 0.
  write_rows(c, {{1, "", "text"}});
  EXPECT_EQ(serverSelectLong(c, nullptr, kvostr_dup("SELECT COUNT(*) FROM t WHERE s IS NULL"), 0),
            1);
}

}  // namespace
}  // namespace kvo_test
