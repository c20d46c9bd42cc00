// xBase indexes: tag and file names by target, key expressions from the member datatypes,
// index script lines and the attributes set by the dictionary reader.
#include "indexes/index_fixture.h"
#include "kelvo/diagram_state.h"
#include "model/property_sets.h"
#include "schemagen/options.h"

namespace index_test {
namespace {

// Checks how index rows turn into xBase names, key expressions and script lines. SetUp gives
// ORDERS a two-column AK1 and a name macro; a test then chooses the target with KelvoSetDBMS
// before TableHasIndexes, which fills missing names, files and MDX flags for that target. The
// script and expression functions work from those rows. Schema options outlast a single call, so
// TearDown restores their defaults.
class IndexXbaseTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    KelvoSetIndexNameMacro(window, "X%KeyType%TableName");
    table = Entity("ORDERS");
    id = Att(table, "ORDERNO");
    custno = Att(table, "CUSTNO", KEY_NON_KEY);
    date = Att(table, "ORDERDATE", KEY_NON_KEY);
    amount = Att(table, "AMOUNT", KEY_NON_KEY);
    kvoAltKeyEA(window, "AK1", table, custno, 1);
    kvoAltKeyEA(window, "AK1", table, date, 1);
  }
  void TearDown() override {
    SchemaGenOptionsSetDefaults();
    IndexTest::TearDown();
  }
  void Type(AttributeRecord* a, const char* datatype) {
    ColDomSetStringValue(AttGetOrCreateLocalColDom(a, table), CDT_DATATYPE, datatype, true, false);
  }
  std::string Script(UdsRow row, DbmsId dbms) {
    int use = 0;
    return Take(IndexXbaseScript(kvostr_dup(""), table, dbms, &use, row));
  }
  EntityRecord* table = nullptr;
  AttributeRecord *id = nullptr, *custno = nullptr, *date = nullptr, *amount = nullptr;
};

TEST_F(IndexXbaseTest, TagAndFileNamesByTarget) {
  // dBASE IV keeps the full ten characters of XAK1ORDERS and names the file after the table. The
  // other two cut the name to eight, XAK1ORDE, and use it for the file too. Clipper writes a TO
  // file although its flag is YES, and it listens to the tags option.
  struct Case {
    DbmsId dbms;
    const char* name;
    const char* file;
    const char* mdx;
    const char* form;  // " TAG " or " TO "
    int option;        // the option slot that decides whether it is written
  } cases[] = {
      {DBMS_DBASE4, "XAK1ORDERS", "ORDERS", "YES", " TAG XAK1ORDERS", SGO_XBASE_INDEX_TAGS},
      {DBMS_DBASE3, "XAK1ORDE", "XAK1ORDE", "NO", " TO XAK1ORDE", SGO_XBASE_INDEX_FILES},
      {DBMS_CLIPPER, "XAK1ORDE", "XAK1ORDE", "YES", " TO XAK1ORDE", SGO_XBASE_INDEX_TAGS},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dbms);
    KelvoSetDBMS(window, k.dbms);
    // Values from the previous target must go first: TableHasIndexes fills in what is missing and
    // would otherwise leave them.
    TableClearIndexNames(table);
    UdsRow ak = Row(table, "AK1");
    udsrow_set_string_col(ak, IX_MDX, nullptr);
    udsrow_set_string_col(ak, IX_FILE, nullptr);
    TableHasIndexes(table);
    EXPECT_EQ(Str(uds_GetText(IX_NAME, ak)), k.name);
    EXPECT_EQ(Str(uds_GetText(IX_FILE, ak)), k.file);
    EXPECT_EQ(Str(uds_GetText(IX_MDX, ak)), k.mdx);

    SchemaGenSetOption(SGO_AK_INDEX, 1);
    SchemaGenSetOption(SGO_XBASE_INDEX_TAGS, 0);
    SchemaGenSetOption(SGO_XBASE_INDEX_FILES, 0);
    EXPECT_EQ(Script(ak, k.dbms), "");
    SchemaGenSetOption(k.option, 1);
    std::string script = Script(ak, k.dbms);
    EXPECT_NE(script.find("USE ORDERS"), std::string::npos) << script;
    EXPECT_NE(script.find("INDEX ON CUSTNO+ORDERDATE" + std::string(k.form)), std::string::npos)
        << script;
    EXPECT_NE(script.find(" UNIQUE "), std::string::npos);
  }
}

// The default name: "X", the kind code and the table name, cut to the target's length.
TEST_F(IndexXbaseTest, DefaultNameJoinsCodeAndTableAndIsCut) {
  const std::string long_table(200, 'T');
  // Eight pairs in sixteen bytes. With a limit of eight characters, XAK1 leaves room for four
  // pairs or eight bytes, and X alone for seven pairs or fourteen bytes.
  const std::string pairs = "\x82\xA0\x82\xA1\x82\xA2\x82\xA3\x82\xA4\x82\xA5\x82\xA6\x82\xA7";
  // The expected lengths follow from the targets' limits: 30 for Oracle is XIF12 plus 25 letters,
  // 128 for Watcom is XIF12 plus 123. A null table or code just drops out of the name.
  struct Case {
    const char* table;
    const char* code;
    DbmsId dbms;
    std::string expected;
  } cases[] = {
      {"ORDERS", "AK1", DBMS_ORACLE, "XAK1ORDERS"},
      {"ORDERS", "AK1", DBMS_DBASE3, "XAK1ORDE"},
      {nullptr, "PK", DBMS_ORACLE, "XPK"},
      {"ORDERS", nullptr, DBMS_ORACLE, "XORDERS"},
      {long_table.c_str(), "IF12", DBMS_ORACLE, "XIF12" + std::string(25, 'T')},
      {long_table.c_str(), "IF12", DBMS_WATCOM, "XIF12" + std::string(123, 'T')},
      // Cut by characters: a double-byte pair counts as one and is never split.
      {pairs.c_str(), "AK1", DBMS_DBASE3, "XAK1" + pairs.substr(0, 8)},
      {pairs.c_str(), nullptr, DBMS_DBASE3, "X" + pairs.substr(0, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Take(XbaseDefaultIndexName(c.table, c.code, c.dbms)), c.expected);
  }
}

TEST_F(IndexXbaseTest, ProductionFlagNoKeepsNamesAndOneColumnTakesTheColumnName) {
  KelvoSetDBMS(window, DBMS_DBASE4);
  KelvoSetIndexNameMacro(window, "");  // no name derived: one column gives its name
  kvoAltKeyEA(window, "IE1", table, amount, 1);
  TableHasIndexes(table);
  EXPECT_EQ(Str(uds_GetText(IX_NAME, Row(table, "IE1"))), "AMOUNT");
  UdsRow ak = Row(table, "AK1");
  // A flag of NO marks an index in a file of its own, so neither MINE nor F may be replaced by
  // names taken from the table.
  udsrow_set_string_col_str(ak, IX_MDX, "NO");
  udsrow_set_string_col_str(ak, IX_NAME, "MINE");
  udsrow_set_string_col_str(ak, IX_FILE, "F");
  TableHasIndexes(table);
  EXPECT_EQ(Str(uds_GetText(IX_NAME, ak)), "MINE");
  EXPECT_EQ(Str(uds_GetText(IX_FILE, ak)), "F");
}

TEST_F(IndexXbaseTest, KeyExpressionConvertsMixedTypes) {
  Type(custno, "CHAR(10)");
  Type(date, "DATE");
  Type(amount, "NUMERIC(10,2)");
  // A third member makes the key a mix of character, date and number, which forces conversion to
  // text. The date function depends on the target, and STR takes the width and decimals from
  // NUMERIC(10,2).
  kvoAltKeyEA(window, "AK1", table, amount, 1);
  struct Case {
    DbmsId dbms;
    const char* expected;
  } cases[] = {
      {DBMS_DBASE4, "CUSTNO+DTOS(ORDERDATE)+STR(AMOUNT,10,2)"},
      {DBMS_DBASE3, "CUSTNO+DTOC(ORDERDATE)+STR(AMOUNT,10,2)"},
  };
  for (const Case& k : cases) {
    KelvoSetDBMS(window, k.dbms);
    TableHasIndexes(table);
    EXPECT_EQ(Take(XbaseKeyExpression(EntIndexTable(table), EntIndexMemberTable(table),
                                      Row(table, "AK1"), table, k.dbms)),
              k.expected);
  }
  // Without decimals STR gets the width alone. The window is still set to DBMS_DBASE3 from the
  // loop; the target passed in decides.
  Type(amount, "NUMERIC(8)");
  EXPECT_EQ(Take(XbaseKeyExpression(EntIndexTable(table), EntIndexMemberTable(table),
                                    Row(table, "AK1"), table, DBMS_DBASE4)),
            "CUSTNO+DTOS(ORDERDATE)+STR(AMOUNT,8)");
  // One type throughout is simply joined; a stored expression loses its line breaks.
  Type(date, "CHAR(8)");
  Type(amount, "CHAR(8)");
  EXPECT_EQ(Take(XbaseKeyExpression(EntIndexTable(table), EntIndexMemberTable(table),
                                    Row(table, "AK1"), table, DBMS_DBASE4)),
            "CUSTNO+ORDERDATE+AMOUNT");
  // A stored expression replaces the derived one, so AMOUNT no longer appears. The blanks around
  // the plus sign go along with the line break.
  udsrow_set_string_col_str(Row(table, "AK1"), IX_KEY_EXPR, "UPPER(CUSTNO)\r\n + ORDERDATE");
  EXPECT_EQ(Take(XbaseKeyExpression(EntIndexTable(table), EntIndexMemberTable(table),
                                    Row(table, "AK1"), table, DBMS_DBASE4)),
            "UPPER(CUSTNO)+ORDERDATE");
}

TEST_F(IndexXbaseTest, FoxProIndexInItsOwnFileIsCompactAndStoresTheSwitch) {
  KelvoSetDBMS(window, DBMS_FOXPRO);
  TableHasIndexes(table);
  UdsRow ak = Row(table, "AK1");
  udsrow_set_string_col_str(ak, IX_MDX, "NO");
  udsrow_set_string_col_str(ak, IX_FOR, "AMOUNT > 0");
  std::string line = Take(XbaseIndexOnStatement(kvostr_dup(""), EntIndexTable(table), ak, table));
  EXPECT_NE(line.find(" TO "), std::string::npos) << line;
  EXPECT_NE(line.find(" FOR AMOUNT > 0"), std::string::npos) << line;
  EXPECT_NE(line.find(" COMPACT "), std::string::npos) << line;
  // The switch was not set beforehand: building the statement applies the default and stores it,
  // so this check has to come after the call.
  EXPECT_EQ(Take(physprop_list_get_value(IndexGetPhysProps(ak), DBMS_FOXPRO, "COMPACT")), "Y");
}

TEST_F(IndexXbaseTest, DictionaryAttributesAreStoredOrReleased) {
  KelvoSetDBMS(window, DBMS_DBASE4);
  // The lookup ignores case, so ak1 reaches the AK1 row. The call takes over the three copies, and
  // the extension is dropped from the file name.
  XbaseSetIndexAttributes(table, "ak1", kvostr_dup("CUSTNO"), kvostr_dup("NO"),
                          kvostr_dup("ORDIDX.NDX"));
  UdsRow ak = Row(table, "AK1");
  EXPECT_EQ(Str(uds_GetText(IX_KEY_EXPR, ak)), "CUSTNO");
  EXPECT_EQ(Str(uds_GetText(IX_MDX, ak)), "NO");
  EXPECT_EQ(Str(uds_GetText(IX_FILE, ak)), "ORDIDX");
  // No such index: the strings are freed (the leak check of the suite sees them).
  XbaseSetIndexAttributes(table, "IE9", kvostr_dup("X"), kvostr_dup("YES"), kvostr_dup("F"));
}

TEST_F(IndexXbaseTest, FoxProFlagColumnIndex) {
  KelvoSetDBMS(window, DBMS_FOXPRO);
  // The function returns the xBase command and hands a second string, the SQL form, back through
  // this pointer; the caller frees both.
  hstring statement = nullptr;
  std::string text = Take(FoxProRiFlagIndex(table, DBMS_FOXPRO, &statement));
  EXPECT_NE(text.find("INDEX ON R_i_f_l_ag TAG R_i_f_l_ag OF ORDERS"), std::string::npos) << text;
  std::string s = Take(statement);
  EXPECT_EQ(s.rfind("CREATE INDEX ", 0), 0u) << s;
  EXPECT_NE(s.find("r_i_f_l_ag"), std::string::npos) << s;
}

}  // namespace
}  // namespace index_test
