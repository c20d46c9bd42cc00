// The Progress data-definition file: the datatype mapping, the field blocks with their
// format, mandatory and decimals lines, and the index blocks with their fields.
#include "targets/progress/progress_4gl.h"

#include <gtest/gtest.h>

#include <string>

#include "schemagen/ddl_fixture.h"

namespace schemagen_test {
namespace {

// The bracketed part is dropped here: CHAR(20) gives plain CHAR and DECIMAL(10,2) gives DEC. The
// script test below sees the length and scale again as FORMAT and DECIMALS lines. INTEGER, DATE
// and the empty string come back as they went in, while SMALLINT becomes INT.
TEST(Progress4gl, DatatypesMapByTheirBeginning) {
  struct Case {
    const char* datatype;
    const char* expected;
  } cases[] = {
      {"CHAR(20)", "CHAR"},
      {"CHARACTER", "CHAR"},
      {"SMALLINT", "INT"},
      {"FLOAT", "DEC"},
      {"DOUBLE PRECISION", "DEC"},
      {"REAL", "DEC"},
      {"NUMERIC(8,3)", "DEC"},
      {"DECIMAL(10,2)", "DEC"},
      {"INTEGER", "INTEGER"},
      {"DATE", "DATE"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(take(Prog4GLMapDatatype(c.datatype)), c.expected) << c.datatype;
}

class Progress4glScript : public DdlTest {};

TEST_F(Progress4glScript, TablesFieldsAndIndexesAsTheDefinitionFileTakesThem) {
  EntityRecord* orders = Table("ORDERS");
  AttributeRecord* id = Att(orders, "ID");
  SetProp(orders, id, CDT_DATATYPE, "INTEGER");
  // This setting is what brings the MANDATORY line into the ID block. NAME and TOTAL leave it
  // alone, and their expected blocks have no such line.
  ColDomSetIntValue(AttGetOrCreateLocalColDom(id, orders), CDT_NULL_OPTION, 1, 1);
  AttributeRecord* name = Att(orders, "NAME", KEY_NON_KEY);
  SetProp(orders, name, CDT_DATATYPE, "CHAR(20)");
  AttributeRecord* total = Att(orders, "TOTAL", KEY_NON_KEY);
  SetProp(orders, total, CDT_DATATYPE, "DECIMAL(10,2)");
  Target(DBMS_PROGRESS, 8);
  Option("SGO_SQL_MODE", 0);
  Option("SGO_TRIGGERS", 0);
  std::string script = Script();
  // Each piece is searched for on its own, so their order in the script is not checked. The blank
  // line that ends a field piece matters: one more line inside that block would break the match.
  for (const char* piece : {
           "ADD TABLE \"ORDERS\"\n",
           "ADD FIELD \"ID\" OF \"ORDERS\" AS INTEGER\n  MANDATORY\n\n",
           "ADD FIELD \"NAME\" OF \"ORDERS\" AS CHAR\n  FORMAT \"X(20)\"\n\n",
           "ADD FIELD \"TOTAL\" OF \"ORDERS\" AS DEC\n  DECIMALS 2\n\n",
           "ADD INDEX \"XPKORDERS\" ON \"ORDERS\"\n  UNIQUE\n  INDEX-FIELD \"ID\" ASCENDING\n",
       })
    EXPECT_NE(script.find(Crlf(piece)), std::string::npos) << piece << "\n" << script;
  // No SQL statement reaches the definition file.
  EXPECT_EQ(script.find("CREATE TABLE"), std::string::npos) << script;
  EXPECT_EQ(script.find("PRIMARY KEY"), std::string::npos) << script;
  // In SQL mode the SQL writers take the table again.
  Option("SGO_SQL_MODE", 1);
  // Only the option has changed since the first script. The model is the same, so the option alone
  // must decide which writer takes the table.
  EXPECT_NE(Script().find("CREATE TABLE"), std::string::npos);
}

TEST_F(Progress4glScript, DropTableComesFirstWhenAskedFor) {
  EntityRecord* orders = Table("ORDERS");
  SetProp(orders, Att(orders, "ID"), CDT_DATATYPE, "INTEGER");
  Target(DBMS_PROGRESS, 8);
  Option("SGO_SQL_MODE", 0);
  Option("SGO_DROP_TABLE", 1);
  std::string script = Script();
  // The offset is kept because the order is checked too: both searches run over the same script,
  // so the smaller offset is the earlier statement.
  size_t drop = script.find(Crlf("DROP TABLE \"ORDERS\"\n\n"));
  ASSERT_NE(drop, std::string::npos) << script;
  EXPECT_LT(drop, script.find("ADD TABLE"));
}

}  // namespace
}  // namespace schemagen_test
