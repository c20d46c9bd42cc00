// The layout writes each relationship's two referential-integrity texts from its rules and
// remembers which texts it left, so that it reads them again only when the rules changed.
// View sources keep an alias in their first text, which the layout always reads; a text
// changed behind the layout's back is reported by the consistency check.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "model/model_hooks.h"
#include "render/geometry.h"
#include "tests/model/model_fixture.h"

namespace {

using RuleTexts = model_test::ModelTest;

std::string text_of(const RelationshipRecord* r, int t) { return r->texts[t] ? r->texts[t] : "~"; }

void lay_out(RelationshipRecord* r) { EntLayoutRelAnchors(r->parent, 8, 16, 1, 0, 0); }

TEST_F(RuleTexts, FollowTheRulesAndAreReportedWhenChangedElsewhere) {
  EntityRecord* a = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, b, 3000, 3000);
  RelationshipRecord* rel = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, false, false);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(ModelIndexesCheck(window), "");

  // The first text says the parent's delete, the child's insert and the parent's update
  // rules; the second the child's delete, the parent's insert and the child's update.
  struct Case {
    const char* name;
    uint16_t ri[6];
    const char* first;
    const char* second;
  } cases[] = {
      {"no rules", {0, 0, 0, 0, 0, 0}, "~", "~"},
      {"parent delete", {0, 10004, 0, 0, 0, 0}, "D:R", "~"},
      {"three at the parent", {10001, 10004, 10008, 0, 0, 0}, "D:R\r\nI:R\r\nU:C", "~"},
      {"child delete", {0, 10004, 0, 0, 10005, 0}, "D:R", "D:C"},
      {"the same again", {0, 10004, 0, 0, 10005, 0}, "D:R", "D:C"},
      {"none again", {0, 0, 0, 0, 0, 0}, "~", "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(std::begin(c.ri), std::end(c.ri), rel->ri);
    lay_out(rel);
    EXPECT_EQ(text_of(rel, 0), c.first);
    EXPECT_EQ(text_of(rel, 1), c.second);
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }

  // A text written behind the layout's back is found by the check, and the layout does not
  // take the rules' text as standing once the rules change.
  rel->ri[1] = 10004;
  lay_out(rel);
  kvostr_set_copy(&rel->texts[0], "written elsewhere");
  EXPECT_NE(ModelIndexesCheck(window).find("rule texts taken as known"), std::string::npos);
  rel->ri[1] = 10000;
  lay_out(rel);
  EXPECT_EQ(text_of(rel, 0), "U:R");
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A view source's first text is read at every layout, whatever the layout left there.
TEST_F(RuleTexts, AViewSourceTextIsReadEveryTime) {
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* view = EntCreate(window, ENT_VIEW, false, false);
  kvoMoveEntity(window, view, 3000, 3000);
  RelationshipRecord* rel = RelCreate(window, nullptr, REL_VIEW, table, view, false, false);
  ASSERT_NE(rel, nullptr);
  const uint16_t rules[6] = {0, 10004, 0, 0, 0, 0};
  std::copy(std::begin(rules), std::end(rules), rel->ri);
  lay_out(rel);
  ASSERT_EQ(text_of(rel, 0), "D:R");
  // Two aliases one after the other: the second may take the very block the layout's text
  // was in.
  for (const char* alias : {"first alias", "al"}) {
    kvostr_set_copy(&rel->texts[0], alias);
    lay_out(rel);
    EXPECT_EQ(text_of(rel, 0), "D:R") << alias;
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

}  // namespace
