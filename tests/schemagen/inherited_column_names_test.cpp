// A column name that columns inherit from their domain as a template ("%AttName_CD") names
// each column by its own attribute: in kvoAttGetFieldName, in the CREATE TABLE script, and
// wherever a template asks for the column's name (%AttFieldName, as triggers do).
#include <gtest/gtest.h>

#include <string>

#include "ddl_fixture.h"
#include "kelvo/model.h"
#include "model/attribute.h"
#include "templates/expander.h"

namespace schemagen_test {
namespace {

class InheritedColumnNames : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Target(DBMS_ORACLE, 8);
    table = Table("CUSTOMER");
    key = Att(table, "cust", KEY_PRIMARY);
    region = Att(table, "region", KEY_NON_KEY);
    plain = Att(table, "note", KEY_NON_KEY);
    ColDom* coded = ColDomNew(Sets(), COLDOM_USER, nullptr);
    ColDomSetStringValue(coded, CDT_DOMAIN_NAME, "CODED", true, false);
    ColDomSetStringValue(coded, CDT_DATATYPE, "CHAR(4)", true, false);
    ColDomSetStringValue(coded, CDT_FIELD_NAME, "%AttName_cd", true, false);
    AttSetDomainColDom(key, coded);
    AttSetDomainColDom(region, coded);
  }
  std::string FieldName(AttributeRecord* att) {
    return take(kvoAttGetFieldName(att, DBMS_ORACLE, table));
  }

 public:
  EntityRecord* table = nullptr;
  AttributeRecord *key = nullptr, *region = nullptr, *plain = nullptr;
};

TEST_F(InheritedColumnNames, EachColumnExpandsTheTemplateForItself) {
  struct Case {
    const char* what;
    AttributeRecord* InheritedColumnNames::*att;
    const char* own_name;  // set on the column's own set first, or null
    std::string expected;
  } cases[] = {
      {"key column of the domain", &InheritedColumnNames::key, nullptr, "cust_cd"},
      {"second column of the domain", &InheritedColumnNames::region, nullptr, "region_cd"},
      {"column without domain", &InheritedColumnNames::plain, nullptr, "note"},
      {"own name over the template", &InheritedColumnNames::region, "area", "area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttributeRecord* att = this->*c.att;
    if (c.own_name) SetProp(table, att, CDT_FIELD_NAME, c.own_name);
    EXPECT_EQ(FieldName(att), c.expected);
    // The column-name macro of templates (the one trigger bodies use) reads the same.
    std::string source = std::string("%") + "AttFieldName";
    EXPECT_EQ(take(tmpl_expand(kvostr_dup(""), source.c_str(), table, nullptr, DBMS_ORACLE, att,
                               nullptr, nullptr)),
              c.expected);
  }
}

TEST_F(InheritedColumnNames, TheScriptNamesTheColumnsAfterTheirAttributes) {
  std::string script = Script();
  for (const char* name : {"cust_cd", "region_cd", "note"})
    EXPECT_NE(script.find(name), std::string::npos) << name << "\n" << script;
  EXPECT_EQ(script.find('%'), std::string::npos) << script;
  EXPECT_NE(script.find("PRIMARY KEY (cust_cd)"), std::string::npos) << script;
}

}  // namespace
}  // namespace schemagen_test
