// Rows as literal SQL text on the kinds that cannot bind parameters, markers of the kinds
// that can, and the operations other drivers' kinds must refuse. These records need no
// database: their drivers are not set up, but the record and its statement strings are.
#include <string>
#include <vector>

#include "connect/connect_fixture.h"
#include "connect/odbc/odbc_driver.h"

namespace kvo_test {
namespace {

// is_long selects the field that counts: number for a long, text for a string. The other one is
// only a filler.
struct Value {
  bool is_long;
  int32_t number;
  const char* text;
};

// Builds the row of a three-column INSERT on a record of the kind; the statement text.
std::string build_row(int kind, DbmsId dbms, const std::vector<Value>& values) {
  // The result is ignored, since the driver of these kinds isn't set up and the call reports
  // failure, but the record is still there to build statements on.
  ServerRecord* c = nullptr;
  serverCreate(&c, 0, nullptr, kind, dbms, 0, nullptr);
  serverPrepareInsert(c, "t", static_cast<int>(values.size()));
  // The parameters are declared before the row starts, and the values then follow in the same
  // order. The number of columns given to serverPrepareInsert tells the record which value is the
  // last, and that one is followed by the closing parenthesis.
  for (const Value& v : values) serverDeclareParam(c, v.is_long ? UDS_LONG : UDS_STRING, 40);
  serverResetRow(c);
  for (const Value& v : values) {
    if (v.is_long)
      serverAddLongValue(c, v.number);
    else
      serverAddStringValue(c, v.text, 1);
  }
  // The text is copied into a std::string before serverCleanup ends the record it was read from.
  std::string text = serverGetCurrentStatement(c) ? serverGetCurrentStatement(c) : "";
  serverCleanup(&c);
  return text;
}

TEST(LiteralRows, ValuesBecomeQuotedLiterals) {
  // The two kinds treat an empty string differently: Access writes Null, DB-Library writes ''. An
  // apostrophe is doubled in both, so O'Neil becomes 'O''Neil'.
  struct Case {
    const char* label;
    int kind;
    DbmsId dbms;
    std::vector<Value> values;
    const char* expected;
  } cases[] = {
      {"Access: apostrophe doubled, empty is Null",
       27,
       DBMS_ACCESS,
       {{true, 1, nullptr}, {false, 0, "O'Neil"}, {false, 0, ""}},
       "INSERT INTO t VALUES(1,'O''Neil',Null)"},
      {"Access: an empty first value",
       27,
       DBMS_ACCESS,
       {{false, 0, ""}, {true, 2, nullptr}},
       "INSERT INTO t VALUES(Null,2)"},
      {"DB-Library: number and apostrophe",
       9,
       DBMS_SQLSERVER,
       {{true, -4, nullptr}, {false, 0, "it's"}},
       "INSERT INTO t VALUES(-4,'it''s')"},
      {"DB-Library: empty stays an empty string",
       9,
       DBMS_SQLSERVER,
       {{false, 0, ""}},
       "INSERT INTO t VALUES('')"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_row(c.kind, c.dbms, c.values), c.expected) << c.label;
}

TEST(LiteralRows, FileKindsAlwaysQuoteTextValues) {
  ServerRecord* c = nullptr;
  serverCreate(&c, 0, nullptr, 1, DBMS_DBASE3, 0, nullptr);
  serverSetCommand(c, "INSERT INTO t VALUES(");
  // Both apostrophes of x'),('y are doubled, so the text stays one literal and can't open a second
  // row. The last argument is 0 here, and the value is quoted all the same.
  EXPECT_EQ(serverAddStringValue(c, "x'),('y", 0), 0);
  EXPECT_EQ(serverAddLongValue(c, 3), 0);
  // The command was set as plain text, with no number of columns, so no value counts as the last
  // and the trailing comma stays.
  EXPECT_STREQ(serverGetCurrentStatement(c), "INSERT INTO t VALUES('x''),(''y',3,");
  serverCleanup(&c);
}

TEST(LiteralRows, PreparedInsertMarkersFollowTheKind) {
  // Kinds that bind get one numbered marker per column, three here. For the others the command
  // stops at the opening parenthesis, and each row's literals are added after it.
  struct Case {
    int kind;
    DbmsId dbms;
    const char* expected;
  } cases[] = {
      {13, DBMS_ORACLE, "INSERT INTO t VALUES(:1,:2,:3)"},
      {16, DBMS_SQLBASE, "INSERT INTO t VALUES(:1,:2,:3)"},
      {27, DBMS_ACCESS, "INSERT INTO t VALUES("},
      {9, DBMS_SQLSERVER, "INSERT INTO t VALUES("},
  };
  for (const Case& k : cases) {
    ServerRecord* c = nullptr;
    serverCreate(&c, 0, nullptr, k.kind, k.dbms, 0, nullptr);
    serverPrepareInsert(c, "t", 3);
    EXPECT_STREQ(serverGetCommand(c), k.expected) << k.kind;
    serverCleanup(&c);
  }
}

TEST(LiteralRows, OtherDriversBlocksNeverReachTheOdbcDriver) {
  for (int kind : {5, 9, 10, 13, 16, 17, 27}) {
    ServerRecord* c = nullptr;
    EXPECT_NE(serverCreate(&c, 0, nullptr, kind, 171, 0, nullptr), 0) << kind;
    int fake_block = 0;
    // The block is not null but isn't an ODBC one, so OdbcGetContext has to decide by the record's
    // kind; going by the pointer alone, it would read an int as its own structure.
    serverSetDriverData(c, &fake_block);
    EXPECT_EQ(OdbcGetContext(c), nullptr) << kind;
    double value = 0;
    intptr_t indicator = 0;
    if (kind != 27) {
      EXPECT_EQ(serverBindDouble(c, &value, 1, &indicator), 2) << kind;
    }
    if (kind == 17) {
      EXPECT_EQ(serverPrepare(c, "SELECT 1"), 2);
    }
    // The fake block is a local variable, so it is detached before cleanup can treat it as driver
    // data.
    serverSetDriverData(c, nullptr);
    serverCleanup(&c);
  }
}

TEST(LiteralRows, NullRecordsReadTheirDefaults) {
  EXPECT_EQ(serverGetConnectKind(nullptr), -1);
  EXPECT_EQ(serverGetDBMS(nullptr), -1);
  EXPECT_EQ(serverGetReposKind(nullptr), -1);
  EXPECT_EQ(serverGetLogin(nullptr), nullptr);
  // The buffer starts out non-empty, so an empty result proves that the call wrote to it.
  char buffer[8] = "x";
  serverCopyDatabase(nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(serverExecute(nullptr), 2);
  ServerRecord* none = nullptr;
  // Cleanup has to accept both a pointer to a null record and a null pointer.
  serverCleanup(&none);
  serverCleanup(nullptr);
}

TEST(OdbcTimestamps, BrokenDownTimeFollowsTheGregorianCalendar) {
  // tm_yday counts from 0, so 1 March is 31 + 29 = 60 in 2000 but 31 + 28 = 59 in 1900. tm_wday
  // counts from Sunday as 0.
  struct Case {
    OdbcTimestamp ts;
    int wday, yday;
  } cases[] = {
      {{2000, 3, 1, 0, 0, 0, 0}, 3, 60},   // 2000 is a leap year
      {{1900, 3, 1, 12, 0, 0, 0}, 4, 59},  // 1900 is not
      {{2100, 12, 31, 23, 59, 59, 0}, 5, 364}, {{2024, 2, 29, 13, 45, 30, 0}, 4, 59},
      {{1970, 1, 1, 0, 0, 0, 0}, 4, 0},
  };
  for (const Case& c : cases) {
    // The structure is left uninitialised, so each field compared below must be written by the
    // conversion. A tm_isdst of -1 means that daylight saving is unknown.
    struct tm out;
    OdbcTimestampToTm(&c.ts, &out);
    EXPECT_EQ(out.tm_wday, c.wday) << c.ts.year;
    EXPECT_EQ(out.tm_yday, c.yday) << c.ts.year;
    EXPECT_EQ(out.tm_year, c.ts.year - 1900);
    EXPECT_EQ(out.tm_mon, c.ts.month - 1);
    EXPECT_EQ(out.tm_isdst, -1);
  }
}

}  // namespace
}  // namespace kvo_test
