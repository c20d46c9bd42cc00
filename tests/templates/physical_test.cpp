// Physical storage object macros: the object's name, its properties walked by kind with
// their keywords and values, and the echo without an object.
#include <gtest/gtest.h>

#include <string>

#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

class PhysicalMacros : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    objects = dpo_uds_create();
    object = uds_add_new_row(objects);
    object[DPO_COL_DBMS] = DBMS_ORACLE;
    object[DPO_COL_NAME] = reinterpret_cast<UdsValue>(kvostr_dup("TS1"));
    UdsTable* props = epp_uds_create();
    object[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(props);
    UdsRow a = epp_put_prop(props, DBMS_ORACLE, "INITIAL", "1M", EPP_TEXT, nullptr, false, 0);
    UdsRow b = epp_put_prop(props, DBMS_ORACLE, "NEXT", "2M", EPP_TEXT, nullptr, false, 0);
    UdsRow c =
        epp_put_prop(props, DBMS_ORACLE, "NOTE", "free", EPP_FREE_KEYWORD, nullptr, false, 0);
    a[EPP_COL_PROP_ID] = 101, a[EPP_COL_ORDER] = 2;
    b[EPP_COL_PROP_ID] = 102, b[EPP_COL_ORDER] = 1;
    c[EPP_COL_PROP_ID] = 103, c[EPP_COL_ORDER] = 3;
  }
  void TearDown() override {
    uds_delete(objects);
    TemplatesTest::TearDown();
  }
  std::string ExpandObject(const std::string& text, bool with_object = true) {
    TmplContext context;
    TmplContextInit(&context);
    if (with_object) context.physObject = object;
    return Expand(text, nullptr, nullptr, &context);
  }
  UdsTable* objects = nullptr;
  UdsRow object = nullptr;
};

TEST_F(PhysicalMacros, PropertiesByKindInDisplayOrder) {
  EXPECT_EQ(ExpandObject("%<107>"), "TS1");
  EXPECT_EQ(ExpandObject("%<108>(\", \"){%<104> %<105>}"), "NEXT 2M, INITIAL 1M");
  EXPECT_EQ(ExpandObject("x %<108>(){%<104>}"), "x NEXT  INITIAL");  // indentation, no separator
  EXPECT_EQ(ExpandObject("%<109>(,){%<104>=%<105>}"), "NOTE=free");
  EXPECT_EQ(ExpandObject("[%<108>(){%<104>}]", false), with_names("[<108>(){<104>}]"));
  EXPECT_EQ(ExpandObject("[%<107>]", false), "[]");
}

}  // namespace
