// Physical storage object macros: the object's name, its properties walked by kind with
// their keywords and values, and the echo without an object.
#include <gtest/gtest.h>

#include <string>

#include "dbms/epp.h"
#include "dbms/epp_fixtures.h"
#include "dbms/physical_objects.h"
#include "kelvo/dbms.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

// Fixture for the object macros: one object row with three properties, two of kind EPP_TEXT and
// one EPP_FREE_KEYWORD. A template sees the object only through the TmplContext that ExpandObject
// fills, so a test chooses per call whether there is one.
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
    // The order column runs against the order of insertion: INITIAL is added first but gets 2,
    // NEXT gets 1. Output that lists NEXT first therefore proves the walk sorts by this column.
    a[EPP_COL_PROP_ID] = 101, a[EPP_COL_ORDER] = 2;
    b[EPP_COL_PROP_ID] = 102, b[EPP_COL_ORDER] = 1;
    c[EPP_COL_PROP_ID] = 103, c[EPP_COL_ORDER] = 3;
  }
  void TearDown() override {
    uds_delete(objects);
    TemplatesTest::TearDown();
  }
  // With with_object false, physObject keeps what TmplContextInit gave it, which is how the tests
  // reach the case without an object.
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
  // The parentheses hold the separator and the braces the body repeated for each property. NOTE is
  // absent because this macro takes the EPP_TEXT kind alone.
  EXPECT_EQ(ExpandObject("%<108>(\", \"){%<104> %<105>}"), "NEXT 2M, INITIAL 1M");
  EXPECT_EQ(ExpandObject("x %<108>(){%<104>}"), "x NEXT  INITIAL");  // indentation, no separator
  EXPECT_EQ(ExpandObject("%<109>(,){%<104>=%<105>}"), "NOTE=free");
  // Without an object the walking macro echoes itself with its arguments, while the name macro
  // below expands to nothing.
  EXPECT_EQ(ExpandObject("[%<108>(){%<104>}]", false), with_names("[<108>(){<104>}]"));
  EXPECT_EQ(ExpandObject("[%<107>]", false), "[]");
}

// An object whose properties the ORACLE definition knows, for the clause macros.
class PhysicalClauses : public PhysicalMacros {
 protected:
  void SetUp() override {
    PhysicalMacros::SetUp();
    dbms_epps_install(DBMS_ORACLE, &epp_test::kOracle);
    Version(7, 3);
    // The member object is pointed at a second row of the same table, so the inherited
    // ExpandObject now uses this one. It needs no deletion of its own, since TearDown deletes the
    // whole table.
    object = uds_add_new_row(objects);
    object[DPO_COL_DBMS] = DBMS_ORACLE;
    UdsTable* props = epp_uds_create();
    object[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(props);
    pctfree = epp_set_prop_by_name(props, DBMS_ORACLE, "PCTFREE", "10");
    epp_set_prop_by_name(props, DBMS_ORACLE, "INITIAL", "10K");
    epp_set_prop_by_name(props, DBMS_ORACLE, "TEMPORARY", nullptr);
  }
  std::string ExpandProperty(const std::string& text, UdsRow property) {
    TmplContext context;
    TmplContextInit(&context);
    context.physObject = object;
    context.physProperty = property;
    return Expand(text, nullptr, nullptr, &context);
  }
  // Major and minor are stored by separate calls, so both are written together to keep a
  // half-changed version from reaching a test.
  void Version(int32_t major, int32_t minor) {
    KelvoSetWindowProp(window, kVersionSlot, major);
    KelvoSetDBMSMinorVersion(window, minor);
  }
  enum : int { kVersionSlot = 55 };
  UdsRow pctfree = nullptr;
};

TEST_F(PhysicalClauses, OnePropertyByKeyword) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%<106>(PCTFREE)", "PCTFREE 10"},
      {"[%<106>(INITIAL)]", "[INITIAL 10K]"},
      {"[%<106>(FREELISTS)]", "[]"},
      {"[%<106>(TEMPORARY)]", "[TEMPORARY ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandObject(c.text), c.expected) << c.text;
  // An empty keyword takes the current property after the indentation.
  EXPECT_EQ(ExpandProperty("x %<106>()", pctfree), "x   PCTFREE 10");
  EXPECT_EQ(ExpandProperty("[%<106>()]", nullptr), "[]");
  // An argument list that is never closed echoes even though a current property is set.
  EXPECT_EQ(ExpandProperty("[%<106>(", pctfree), with_names("[<106>("));
  // No opening parenthesis: the macro echoes and the rest after the percent sign stays.
  EXPECT_EQ(ExpandObject("[%<106>] x"), with_names("[<106><106>] x"));
  EXPECT_EQ(ExpandObject("[%<106>(PCTFREE)]", false), with_names("[<106>(PCTFREE)]"));
}

TEST_F(PhysicalClauses, TemporaryNeedsOracleSevenThree) {
  struct Case {
    int32_t major, minor;
    const char* expected;
  } versions[] = {{7, 3, "TEMPORARY "}, {7, 2, ""}, {6, 9, ""}, {8, 0, "TEMPORARY "}};
  // Below 7.3 the keyword is refused in any case.
  for (const Case& v : versions) {
    // The properties were stored under 7.3 in SetUp and only the version changes here, so the
    // check must happen at expansion. 6.9 fails although 9 exceeds 3, and 8.0 passes although 0 is
    // below 3: the major number decides first.
    Version(v.major, v.minor);
    EXPECT_EQ(ExpandObject("%<106>(TEMPORARY)"), v.expected) << v.major << "." << v.minor;
  }
}

TEST_F(PhysicalClauses, ClauseOfTheObjectWithAHeadingBeforeAGroup) {
  // Both arguments are empty, so nothing is filtered and no heading is written: PCTFREE stands
  // alone and INITIAL goes inside the STORAGE group.
  EXPECT_EQ(ExpandObject("%<103>(,)"), "PCTFREE 10\r\nSTORAGE ( \r\n       INITIAL 10K\r\n) \r\n");
  EXPECT_EQ(ExpandObject("%<103>(STORAGE,\"-- storage\")"),
            "-- storage\r\nSTORAGE ( \r\nINITIAL 10K\r\n) \r\n");
  // A group prefix selects the groups alone; the heading comes only before a written
  // group, followed by the indentation.
  EXPECT_EQ(ExpandObject("  %<103>(PCT,\"-- free\")"), "  ");
  EXPECT_EQ(ExpandObject("  %<103>(STORAGE)"), "  STORAGE ( \r\n  INITIAL 10K\r\n  ) \r\n");
  // The heading may be written without quotes. The two columns of "x " become two blanks before
  // each following line.
  EXPECT_EQ(ExpandObject("x %<103>(STORAGE,-- s)"),
            "x -- s\r\n  STORAGE ( \r\n  INITIAL 10K\r\n  ) \r\n");
  // No group matches this prefix, so the heading is left out too.
  EXPECT_EQ(ExpandObject("[%<103>(FREELIST,head)]"), "[]");
  EXPECT_EQ(ExpandObject("[%<103>(,)]", false), with_names("[<103>(,)]"));
}

}  // namespace
