// A role name as a picture shows it: a model built through the exported calls, with the
// migrated customer_id of an order playing the role buyer_id, drawn on a cairo SVG picture
// whose texts are read back. The child's box shows the role name, and with the option of
// role base names the role name followed by the base name it plays.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "support/odbc_env.h"
#include "support/read_file.h"

namespace {

enum : int { kPropRoleBaseNames = 68 };

class RoleNamePicture : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    kvoSetCurrentWindow(w_);
  }
  // The texts of the window's model drawn on an SVG picture.
  std::vector<std::string> Texts() {
    std::string path = dir_.file("roles.svg");
    HDC dc = kvoCreateSvgDC(path.c_str(), 800, 600, 96);
    EXPECT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    UnitPairs logical = GetLogicalDpi();
    SetWindowExtEx(dc, logical.x, logical.y, nullptr);
    ScaleDeviceUnits(dc, 0, 0);
    UpdateDiagram(w_, dc, 1);
    RECT all{0, 0, 800, 600};
    kvoPaint(w_, dc, &all, 1);
    EXPECT_TRUE(kvoFinishDC(dc));
    DeleteDC(dc);
    std::string svg = kvo_test::read_file(path);
    std::vector<std::string> texts;
    static const std::regex text(R"re(<text [^>]*>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
      texts.push_back((*it)[1]);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    for (const std::string& x : texts)
      if (x == t) return true;
    return false;
  }
  kvo_test::TempDir dir_{"kelvo-role-picture"};
};

TEST_F(RoleNamePicture, TheChildShowsTheRoleNameAndWithTheOptionItsBaseName) {
  EntityRecord* customer = kvoInsertEntity(w_, "customer", 1, nullptr, 1);
  EntityRecord* order = kvoInsertEntity(w_, "order", 1, nullptr, 1);
  ASSERT_NE(kvoInsertEA(w_, 0, "customer_id", customer, 0, 0, 0, nullptr, nullptr, 0), nullptr);
  ASSERT_NE(kvoInsertEA(w_, 0, "order_number", order, 0, 0, 0, nullptr, nullptr, 0), nullptr);
  ASSERT_NE(kvoInsertRelationship(w_, 7, customer, order, 0, 0), nullptr);
  ASSERT_EQ(kvoMigrateKeys(7, customer, order), 1);
  kvoMoveEntity(w_, customer, 40, 40);
  kvoMoveEntity(w_, order, 400, 40);
  AttributeRecord* migrated = nullptr;
  for (AttributeRecord* a = EntFirstAtt(order); a; a = a->next)
    if (std::string(AttNameRef(a)) == "customer_id") migrated = a;
  ASSERT_NE(migrated, nullptr);
  ASSERT_EQ(kvoRoleNameEA(w_, "buyer_id", order, migrated, 0), 1);
  struct Case {
    const char* label;
    int base_names;
    std::vector<std::string> shown, not_shown;
  } cases[] = {
      {"the role name alone", 0, {"buyer_id (FK)", "customer_id"}, {"buyer_id.customer_id (FK)"}},
      {"the role name with the base name it plays",
       1,
       {"buyer_id.customer_id (FK)"},
       {"buyer_id (FK)"}},
  };
  for (const Case& c : cases) {
    SetWindowProp(w_, kPropRoleBaseNames, c.base_names);
    std::vector<std::string> texts = Texts();
    for (const std::string& t : c.shown) EXPECT_TRUE(Has(texts, t)) << c.label << ": " << t;
    for (const std::string& t : c.not_shown) EXPECT_FALSE(Has(texts, t)) << c.label << ": " << t;
  }
}

}  // namespace
