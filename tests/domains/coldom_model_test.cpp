// The property sets of a diagram set up as a host sets it up: the template, "<default>"
// and the built-in domains exist with the target's datatypes and follow a target change;
// the model's default datatype and null option live in the default domain.
#include <gtest/gtest.h>

#include <string>

#include "diagram/diagram_window_fixture.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "kelvo/diagram_state.h"

namespace {

class ColDomModel : public DiagramWindowFixture {
 protected:
  ColDomModel() : DiagramWindowFixture("coldom", "ColDomModelWindow") {}
  static std::string datatype(ColDom* set) {
    hstring text = ColDomGetDatatype(set, nullptr, nullptr, nullptr);
    std::string out = text ? text : "<null>";
    mem_free(text);
    return out;
  }
};

TEST_F(ColDomModel, NewDiagramHasTheBuiltinDomainsOfItsTarget) {
  HWND w = NewDiagram();
  ColDoms* table = ColDomsGet(w);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(uds_get_nrows(table), 6);
  EXPECT_EQ(datatype(ColDomsGetBuiltin(table, COLDOM_NUMBER)), "NUMBER");
  EXPECT_EQ(datatype(ColDomsGetBuiltin(table, COLDOM_STRING)), "VARCHAR2(20)");
  KelvoSetDBMS(w, DBMS_SQLSERVER);
  EXPECT_EQ(datatype(ColDomsGetBuiltin(table, COLDOM_DATETIME)), "datetime");
  EXPECT_EQ(uds_get_nrows(table), 6);

  KelvoSetDefaultDatatype(w, "CHAR(5)");
  KelvoSetDefaultNullOption(w, 1);
  ColDom* fallback = ColDomsDefault(table);
  EXPECT_EQ(datatype(fallback), "CHAR(5)");
  EXPECT_EQ(ColDomGetInt(fallback, CDT_NULL_OPTION), 1);
  hstring text = KelvoGetDefaultDatatype(w);
  EXPECT_STREQ(text, "CHAR(5)");
  mem_free(text);
}

}  // namespace
