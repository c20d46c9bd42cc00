// The layout writes each relationship's two referential-integrity texts from its rules and
// remembers which texts it left, so that it reads them again only when the rules changed.
// View sources keep an alias in their first text, which the layout always reads; a text
// changed behind the layout's back is reported by the consistency check.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "kelvo/win_gdi_backend.h"
#include "model/model_hooks.h"
#include "render/geometry.h"
#include "tests/model/model_fixture.h"

namespace {

using RuleTexts = model_test::ModelTest;

std::string text_of(const RelationshipRecord* r, int t) { return r->texts[t] ? r->texts[t] : "~"; }

void lay_out(RelationshipRecord* r) { EntLayoutRelAnchors(r->parent, 8, 16, 1, 0, 0); }

// A relationship of kind from a table to a box of child_kind apart from it, with rules.
RelationshipRecord* Joined(HWND window, int32_t child_kind, int32_t kind, const uint16_t* rules) {
  EntityRecord* table = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* child = EntCreate(window, child_kind, false, false);
  kvoMoveEntity(window, child, 3000, 3000);
  RelationshipRecord* rel = RelCreate(window, nullptr, kind, table, child, false, false);
  if (rel) std::copy(rules, rules + 6, rel->ri);
  return rel;
}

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
  const uint16_t rules[6] = {0, 10004, 0, 0, 0, 0};
  RelationshipRecord* rel = Joined(window, ENT_VIEW, REL_VIEW, rules);
  ASSERT_NE(rel, nullptr);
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

// The rule texts' sizes measured in one step serve the next steps in contexts of the same
// window while their mapping and font stay; a step in a context of another mapping measures
// them again, and one back in the first mapping finds the first sizes.
TEST_F(RuleTexts, AreMeasuredAgainInAContextOfAnotherMapping) {
  const uint16_t rules[6] = {0, 10004, 0, 0, 10005, 0};
  RelationshipRecord* rel = Joined(window, ENT_INDEPENDENT, REL_NON_IDENTIFYING, rules);
  ASSERT_NE(rel, nullptr);
  RelLayoutUnfix(rel);  // written by hand
  auto width_in_step = [&](int scale) {
    HDC dc = GetDC(window);
    if (scale != 1) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, scale, scale, nullptr);
      SetViewportExtEx(dc, 1, 1, nullptr);
    }
    HDC previous = RelLayoutSetDC(dc);
    lay_out(rel);
    RelLayoutSetDC(previous);
    ReleaseDC(window, dc);
    return rel->ri_labels[0].right - rel->ri_labels[0].left;
  };
  const LONG plain = width_in_step(1);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(width_in_step(1), plain);
  EXPECT_NE(width_in_step(2), plain) << "measured in the other mapping";
  EXPECT_EQ(width_in_step(1), plain);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A window's contexts measure text by the screen backend of their making: sizes kept from a
// step in one backend's context do not serve a step in the other's.
TEST_F(RuleTexts, AreMeasuredAgainWhenTheScreenMeasuresTextAnotherWay) {
  const uint16_t rules[6] = {0, 10004, 0, 0, 10005, 0};
  RelationshipRecord* rel = Joined(window, ENT_INDEPENDENT, REL_NON_IDENTIFYING, rules);
  ASSERT_NE(rel, nullptr);
  RelLayoutUnfix(rel);  // written by hand
  const int was = kvoGdiGetScreenBackend();
  auto width_in_step = [&](int backend) {
    kvoGdiSetScreenBackend(backend);
    HDC dc = GetDC(window);
    HDC previous = RelLayoutSetDC(dc);
    lay_out(rel);
    RelLayoutSetDC(previous);
    ReleaseDC(window, dc);
    return rel->ri_labels[0].right - rel->ri_labels[0].left;
  };
  const LONG fixed = width_in_step(KVO_GDI_RECORDING);
  const LONG measured = width_in_step(KVO_GDI_IMAGE);
  kvoGdiSetScreenBackend(was);
  EXPECT_GT(fixed, 0);
  EXPECT_NE(measured, fixed) << "the image backend's fonts measure unlike the fixed metrics";
  // The same font files again: the generation moves all the same, and what was measured
  // is measured again to the same sizes.
  const unsigned long long generation = kvoGdiFontGeneration();
  kvoGdiSetFontFolder(nullptr);
  EXPECT_NE(kvoGdiFontGeneration(), generation);
  EXPECT_EQ(width_in_step(KVO_GDI_IMAGE), measured);
  kvoGdiSetScreenBackend(was);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

}  // namespace
