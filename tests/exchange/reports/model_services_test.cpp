// The model services of the reports: foreign-key parents resolved after a load, the
// diagram definition, and the schema report's part for one table.
#include "exchange/reports/model_services.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/checks/checks_fixture.h"
#include "exchange/reports/model_reports.h"
#include "foundation/memory.h"
#include "model/attribute.h"

namespace {

using Services = checks_test::ChecksTest;

TEST_F(Services, ForeignKeyParentsAreResolvedOnlyWhereTheCacheIsEmpty) {
  kvoSetCurrentWindow(window);
  EntityRecord* parent = Table("P", {"ID"});
  EntityRecord* child = Table("C", {"CID"});
  RelationshipRecord* r = Link(REL_NON_IDENTIFYING, parent, child);
  AttributeRecord* key = EntFirstAtt(parent);
  AttributeRecord* copy = nullptr;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
    if (a->path && *a->path) copy = a;
  ASSERT_NE(copy, nullptr);
  AttSetParentAtt(copy, nullptr);
  ModelResolveFKParents(window);
  EXPECT_EQ(copy->parent_att, key);
  // A copy whose relationship is gone keeps an empty cache.
  AttSetParentAtt(copy, nullptr);
  std::string path = copy->path;
  kvostr_set_new_string(&copy->path, kvostr_dup(".99999"));
  ModelResolveFKParents(window);
  EXPECT_EQ(copy->parent_att, nullptr);
  kvostr_set_new_string(&copy->path, kvostr_dup(path.c_str()));
  (void)r;
}

TEST_F(Services, ADiagramWithoutADefinitionHasNone) {
  EXPECT_EQ(DiagramGetDefinitionUdp(window), nullptr);
}

TEST_F(Services, TheSchemaReportPartOfATableListsItsColumns) {
  kvoSetCurrentWindow(window);
  EntityRecord* t = Table("ORDERS", {"ORDER_ID"}, {"PLACED"});
  hstring text = ModelReportTableText(t);
  ASSERT_NE(text, nullptr);
  std::string s = text;
  mem_free(text);
  EXPECT_NE(s.find("ORDER_ID"), std::string::npos) << s;
  EXPECT_NE(s.find("PLACED"), std::string::npos) << s;
  EXPECT_NE(s.find("INTEGER"), std::string::npos) << s;
  EXPECT_EQ(ModelReportTableText(Entity("EMPTY")), nullptr);
}

}  // namespace
