#include "model/entity_record.h"

#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/diagram_state.h"
#include "model/entity_lists.h"
#include "model/model_delete.h"
#include "model/text_params.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using EntityRecords = ModelTest;

TEST_F(EntityRecords, DefaultPlacementFillsColumnsOfTen) {
  std::vector<EntityRecord*> made;
  for (int i = 0; i < 11; ++i) made.push_back(Entity(nullptr));
  struct Case {
    int index;
    LONG left, top;
  } cases[] = {{0, 200, 100}, {1, 200, 500}, {9, 200, 3700}, {10, 1000, 100}};
  // Each new box is sized around its placement point.
  for (const auto& c : cases) {
    EXPECT_EQ(Centre(made[c.index]).x, c.left) << c.index;
    EXPECT_EQ(Centre(made[c.index]).y, c.top) << c.index;
  }
  EXPECT_EQ(GetWindowProp(window, WP_DEFAULT_PLACED), 11);
}

TEST_F(EntityRecords, RequestedPositionReplacesNegativeCoordinates) {
  struct Case {
    LONG x, y, left, top;
  } cases[] = {{-5, -5, 200, 100}, {300, 40, 300, 40}, {-1, 700, 200, 700}};
  for (const auto& c : cases) {
    EntSetRequestedPosition(c.x, c.y);
    EntityRecord* e = Entity(nullptr);
    EntClearRequestedPosition();
    EXPECT_EQ(Centre(e).x, c.left);
    EXPECT_EQ(Centre(e).y, c.top);
  }
  // Requested positions do not count as default placements.
  EXPECT_EQ(GetWindowProp(window, WP_DEFAULT_PLACED), 0);
}

TEST_F(EntityRecords, PlacementKeepsTheStoredBoxSize) {
  EntityRecord* e = Entity(nullptr);
  e->box = {0, 0, 150, 80};
  EntSetRequestedPosition(400, 300);
  EntPlaceAtDefaultPosition(window, e);
  EntClearRequestedPosition();
  EXPECT_EQ(e->box.left, 400);
  EXPECT_EQ(e->box.top, 300);
  EXPECT_EQ(e->box.right, 550);
  EXPECT_EQ(e->box.bottom, 380);
}

TEST_F(EntityRecords, DefaultNamesFollowTheKind) {
  struct Case {
    int32_t kind;
    const char* prefix;  // followed by the id, or the whole name when exact
    bool exact;
  } cases[] = {
      {ENT_INDEPENDENT, "E/", false},   {ENT_DEPENDENT, "E/", false},
      {ENT_VIEW, "V/", false},          {ENT_TEXT_BLOCK, "*", true},
      {ENT_SUBTYPE_COMPLETE, "", true}, {ENT_SUBTYPE_INCOMPLETE_2, "", true},
  };
  for (const auto& c : cases) {
    EntityRecord* e = EntCreate(window, c.kind, false, false);
    ASSERT_NE(e, nullptr);
    std::string expected = c.exact ? c.prefix : c.prefix + std::to_string(e->id);
    ASSERT_NE(EntGetName(e), nullptr) << c.kind;
    EXPECT_EQ(std::string(EntGetName(e)), expected) << c.kind;
  }
}

TEST_F(EntityRecords, DefaultNamesSpellEveryDigitOfTheId) {
  std::vector<EntityRecord*> made;
  for (int i = 0; i < 1001; ++i)
    made.push_back(EntCreate(window, i % 2 ? ENT_VIEW : ENT_INDEPENDENT, false, false));
  struct Case {
    size_t index;  // ids run from 1
    const char* name;
  } cases[] = {{0, "E/1"},    {8, "E/9"},      {9, "V/10"},     {98, "E/99"},
               {99, "V/100"}, {999, "V/1000"}, {1000, "E/1001"}};
  for (const auto& c : cases) {
    ASSERT_NE(EntGetName(made[c.index]), nullptr) << c.name;
    EXPECT_STREQ(EntGetName(made[c.index]), c.name);
  }
}

TEST_F(EntityRecords, ListRunsFromNewestToOldest) {
  EntityRecord* first = Entity(nullptr);
  EntityRecord* second = Entity(nullptr);
  EntityRecord* third = Entity(nullptr);
  EXPECT_EQ(DiagramFirstEntity(window), third);
  EXPECT_EQ(third->next, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_LT(first->id, second->id);
  EXPECT_LT(second->id, third->id);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(GetWindowProp(window, WP_ENTITY_ID_COUNTER), 3);
}

TEST_F(EntityRecords, NewEntityCarriesItsDefaults) {
  EntityRecord* e = Entity(nullptr);
  EXPECT_EQ(e->kind, ENT_INDEPENDENT);
  EXPECT_EQ(e->display_membership, 1);
  EXPECT_EQ(e->change & (ENTC_KEYS | ENTC_ATTS), ENTC_KEYS | ENTC_ATTS);
  EXPECT_TRUE(e->flags & ENTF_GEOMETRY);
  ASSERT_NE(e->name_text, nullptr);
  EXPECT_TRUE(HasDefaultsOf(e->name_text, ENT_INDEPENDENT));
  ASSERT_NE(e->def_text, nullptr);
  EXPECT_TRUE(HasDefaultsOf(e->def_text, 12));
  EXPECT_TRUE(HasDefaultsOf(e->label_defaults, 10));
  EXPECT_TRUE(HasDefaultsOf(e->second_label_defaults, 11));
  ASSERT_NE(e->atts, nullptr);
  EXPECT_TRUE(HasDefaultsOf(e->atts->display, 14));
  EXPECT_STREQ(e->display_name, EntGetName(e));
  EXPECT_EQ(e->sp_templates, nullptr);
}

TEST_F(EntityRecords, TextBlockStartsEmpty) {
  EntityRecord* block = EntCreate(window, ENT_TEXT_BLOCK, false, false);
  EXPECT_TRUE(HasDefaultsOf(block->def_text, ENT_TEXT_BLOCK));
  const char* text = block->def_text->string;
  EXPECT_TRUE(!text || !*text);
}

TEST_F(EntityRecords, RealEntityTestByKindAndAuxiliaryBit) {
  struct Case {
    int32_t kind;
    uint32_t flags;
    bool real;
  } cases[] = {
      {1, 0, true},  {6, 0, true},   {17, 0, true},  {3, 0, false},   {5, 0, false},
      {8, 0, false}, {18, 0, false}, {19, 0, false}, {1, 256, false}, {17, 256, false},
  };
  for (const auto& c : cases) {
    EntityRecord e{};
    e.kind = c.kind;
    e.flags = c.flags;
    EXPECT_EQ(EntIsRealEntity(&e) != 0, c.real) << c.kind << " " << c.flags;
    EXPECT_EQ(EntIsReal(&e), EntIsRealEntity(&e));
    if (c.real) {
      EXPECT_EQ(EntIsRealEntity(&e), c.kind);
    }
  }
}

TEST_F(EntityRecords, RefusedNameShowsMessageAndKeepsTheOldName) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 3);
  EntityRecord* a = Entity("Customer");
  EntityRecord* b = Entity("Order");
  kvoAutoClearRecord();
  EXPECT_EQ(EntSetNameChecked(b, "Customer", false), nullptr);
  EXPECT_STREQ(EntGetName(b), "Order");
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The name is not accepted: Customer");
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_STREQ(EntGetName(a), "Customer");
}

TEST_F(EntityRecords, RefusedDefaultNameLeavesTheNewRecordUnnamed) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 3);
  Entity("E/2");  // id 1, named like the next default name
  kvoAutoClearRecord();
  EntityRecord* second = EntCreate(window, ENT_INDEPENDENT, false, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->id, 2);
  const char* name = EntGetName(second);
  EXPECT_TRUE(!name || !*name);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_EQ(DiagramFirstEntity(window), second);
}

TEST_F(EntityRecords, NumberedOptionNumbersAnEntityName) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  Entity("Customer");
  EntityRecord* b = Entity("Customer");
  EXPECT_STREQ(EntGetName(b), "Customer/2");
}

TEST_F(EntityRecords, DisplayNameFollowsTheNameAtTheLogicalLevel) {
  EntityRecord* e = Entity("Customer");
  EXPECT_STREQ(e->display_name, "Customer");
  SetWindowProp(window, WP_PHYSICAL_LEVEL, 1);
  EntSetNameChecked(e, "Client", false);
  EXPECT_STREQ(e->display_name, "Customer");  // not refreshed at the physical level
  TableSetName(e, "CLIENT_T");
  EntSetNameChecked(e, "Client2", true);
  EXPECT_STREQ(e->display_name, "CLIENT_T");
}

// The new box's top-left corner lies midway between the middles of the facing sides.
TEST_F(EntityRecords, CreateBetweenPutsTheCornerMidwayBetweenTheFacingSides) {
  RECT a{0, 0, 100, 100}, b{400, 0, 500, 100};
  EntityRecord* e = EntCreateBetween(window, ENT_INDEPENDENT, a, b);
  EXPECT_EQ(e->box.left, 250);
  EXPECT_EQ(e->box.top, 50);
}

TEST_F(EntityRecords, FailedAllocationReturnsNullAndLinksNothing) {
  mem_fail_next(1);
  EXPECT_EQ(EntCreate(window, ENT_INDEPENDENT, false, false), nullptr);
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(GetWindowProp(window, WP_DEFAULT_PLACED), 0);
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Entities imported together take the grid slots they were created at, with their final
// sizes: a box too tall for its slot moves the next boxes of its column down, a column too
// wide moves the next column right, entities kept by the flag keep their boxes, and no two
// placed boxes overlap.
TEST_F(EntityRecords, ImportedEntitiesTakeTheirSlotsApartOnceSized) {
  KelvoSetDisplayLevel(window, 1);
  struct Case {
    const char* label;
    int count;
    int tall;  // the entity given 60 attributes, -1 none
    int wide;  // the entity given a name of 150 characters, -1 none
    int kept;  // the entity with the kept flag, -1 none
  } cases[] = {
      {"small boxes take the grid's slots", 3, -1, -1, -1},
      {"a tall box moves the next one down", 3, 0, -1, -1},
      {"a wide column moves the next column right", 12, -1, 4, -1},
      {"an entity there before keeps its box", 3, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetWindowProp(window, WP_DEFAULT_PLACED, 0);
    std::vector<EntityRecord*> made;
    UdsTable* list = EntListNew();
    for (int i = 0; i < c.count; ++i) {
      std::string name = i == c.wide ? std::string(150, 'w') : "E" + std::to_string(i);
      EntityRecord* e = Entity(name.c_str());
      if (i == c.tall)
        for (int a = 0; a < 60; ++a) Att(e, ("a" + std::to_string(a)).c_str(), KEY_NON_KEY);
      made.push_back(e);
      EntListAppend(list, e);
    }
    EntListAppend(list, made[0]);  // listed twice, placed once
    RECT kept_box{};
    if (c.kept >= 0) {
      made[static_cast<size_t>(c.kept)]->flags |= 64;
      made[static_cast<size_t>(c.kept)]->box = kept_box = RECT{5000, 5000, 5100, 5050};
    }
    EntListPlaceAtDefaultPositions(window, list, 64);
    for (size_t i = 0; i < made.size(); ++i) {
      const RECT& b = made[i]->box;
      if (static_cast<int>(i) == c.kept) {
        EXPECT_EQ(b.left, kept_box.left);
        EXPECT_EQ(b.top, kept_box.top);
        continue;
      }
      for (size_t j = i + 1; j < made.size(); ++j)
        EXPECT_FALSE(Overlap(b, made[j]->box)) << i << " and " << j;
    }
    if (c.kept != 0) {
      EXPECT_EQ(made[0]->box.left, 200);
      EXPECT_EQ(made[0]->box.top, 100);
    }
    if (c.tall < 0) {
      EXPECT_EQ(made[1]->box.top, 500);
    }
    if (c.tall == 0) {
      EXPECT_GT(made[0]->box.bottom, 500);
      EXPECT_EQ(made[1]->box.top, made[0]->box.bottom + 60);
    }
    if (c.wide >= 0) {
      EXPECT_GT(made[static_cast<size_t>(c.wide)]->box.right, 1000);
      EXPECT_EQ(made[10]->box.left, made[static_cast<size_t>(c.wide)]->box.right + 60);
      EXPECT_EQ(made[10]->box.top, 100);
    }
    if (c.kept == 0) {  // the kept entity's slot stays its own
      EXPECT_EQ(made[2]->box.top, 900);
    }
    uds_delete(list);
    for (EntityRecord* e : made) EntityDelete(window, e, true);
  }
}

}  // namespace
}  // namespace model_test
