// Value lists: each read finds the row a walk of the slots in order finds, through every
// change the lists' own operations make (stores, removals that leave a free slot at the
// end, copies, adoption of a list read from a file, replacement) and also for lists that
// other code changed behind the id summary, which the consistency check then reports.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbms/dbms_test_support.h"
#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "domains/coldom_read.h"
#include "domains/coldom_value_index.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_internal.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "model/property_sets.h"

namespace {

// The first row of each id as a walk of the slots finds it.
UdsRow walked_row(UdsTable* list, int32_t id) {
  int32_t n = list ? uds_get_nslots(list) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(list, i))
      if (static_cast<int32_t>(row[0]) == id) return row;
  return nullptr;
}

// Ids whose tags are equal (they share a summary byte), and ids that no list below holds.
std::vector<int32_t> ids_of_one_tag(int count) {
  std::vector<int32_t> ids;
  uint64_t tag = coldom_index::tag_of(CDT_ORDER);
  for (int32_t id = 1; id < 100000 && static_cast<int>(ids.size()) < count; ++id)
    if (coldom_index::tag_of(id) == tag) ids.push_back(id);
  return ids;
}

class ColDomValues : public dbms_test::DiagramWindowTest {
 protected:
  void TearDown() override {
    uds_delete(list);
    DiagramWindowTest::TearDown();
  }
  // Every id read through the summary gives the walked row, and the check finds nothing.
  void ExpectReadsAsWalks(UdsTable* l, const char* step) {
    SCOPED_TRACE(step);
    std::vector<int32_t> probes = ids_of_one_tag(12);
    for (int32_t id = 0; id < 60; ++id) probes.push_back(id);
    for (int32_t id : {1002, 1507, 2006, 3000, 3009, 99999}) probes.push_back(id);
    for (int32_t id : probes) {
      intptr_t value = -7;
      UdsRow row = ColDomValuesFindRow(l, id == CDT_DOMAIN_ICON ? CDT_INHERITED_ICON : id, &value);
      EXPECT_EQ(row, walked_row(l, id)) << id;
      EXPECT_EQ(value, row ? row[1] : -7) << id;
    }
    EXPECT_EQ(ColDomValuesCheck(l), "");
  }
  std::vector<std::pair<int32_t, intptr_t>> rows(UdsTable* l) {
    std::vector<std::pair<int32_t, intptr_t>> out;
    for (int32_t i = 0; i < uds_get_nslots(l); ++i)
      if (UdsRow row = uds_row_by_index(l, i))
        out.emplace_back(static_cast<int32_t>(row[0]), row[1]);
    return out;
  }
  UdsTable* list = nullptr;
};

TEST_F(ColDomValues, ReadsFindTheWalkedRowThroughEveryChange) {
  list = ColDomValuesNew();
  ASSERT_NE(list, nullptr);
  ExpectReadsAsWalks(list, "empty");
  std::vector<int32_t> same_tag = ids_of_one_tag(4);
  ASSERT_EQ(same_tag.size(), 4u);
  // Integer-valued ids only, so that the values need no freeing.
  struct Step {
    const char* label;
    void (*change)(UdsTable* list, const std::vector<int32_t>& same_tag);
  } steps[] = {
      {"one value", [](UdsTable* l, const auto&) { ColDomValuesPut(l, CDT_NULL_OPTION, 1); }},
      {"ids of one tag",
       [](UdsTable* l, const auto& ids) {
         for (int32_t id : ids) ColDomValuesPut(l, id, id * 10);
       }},
      {"beyond the summarised slots",
       [](UdsTable* l, const auto&) {
         for (int32_t id : {int32_t{CDT_DECIMALS}, int32_t{CDT_EXTENT}, int32_t{CDT_ALLOCATE},
                            int32_t{CDT_LOGICAL_ONLY}, int32_t{1009}})
           ColDomValuesPut(l, id, id);
       }},
      {"a value replaced in place",
       [](UdsTable* l, const auto&) { ColDomValuesPut(l, CDT_EXTENT, 5); }},
      {"the first row removed",
       [](UdsTable* l, const auto&) { ColDomValuesRemove(l, CDT_NULL_OPTION); }},
      {"a middle row of the shared tag removed",
       [](UdsTable* l, const auto& ids) { ColDomValuesRemove(l, ids[1]); }},
      {"the freed slots refilled",
       [](UdsTable* l, const auto& ids) {
         ColDomValuesPut(l, ids[1], 11);
         ColDomValuesPut(l, CDT_NULL_OPTION, 2);
         ColDomValuesPut(l, CDT_ALLOW_ZERO, 'Y');
       }},
      {"a row past the summarised slots removed",
       [](UdsTable* l, const auto&) { ColDomValuesRemove(l, 1009); }},
      {"an id not held removed", [](UdsTable* l, const auto&) { ColDomValuesRemove(l, 1009); }},
  };
  for (const Step& s : steps) {
    s.change(list, same_tag);
    ExpectReadsAsWalks(list, s.label);
  }
  // A copy holds the same rows in the same slots and reads as they do.
  UdsTable* copy = ColDomValuesCopy(list);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(rows(copy), rows(list));
  ExpectReadsAsWalks(copy, "the copy");
  ColDomValuesRemove(copy, same_tag[0]);
  ExpectReadsAsWalks(copy, "the copy changed");
  ExpectReadsAsWalks(list, "the original after the copy changed");
  uds_delete(copy);
}

TEST_F(ColDomValues, ListsChangedBehindTheirSummaryAreReported) {
  list = ColDomValuesNew();
  for (int32_t id : {CDT_NULL_OPTION, CDT_ORDER, CDT_EXTENT}) ColDomValuesPut(list, id, id);
  struct Case {
    const char* label;
    void (*change)(UdsTable* list);
    bool recounted;  // the slot count changed: reads fall back to walking the slots
  } cases[] = {
      {"a row appended by other code",
       [](UdsTable* l) {
         UdsRow row = uds_append_new_row(l);
         row[0] = CDT_DECIMALS;
         row[1] = 4;
       },
       true},
      {"rows deleted and the rest moved up by other code",
       [](UdsTable* l) {
         uds_delete_row_at(l, 0);
         uds_delete_row_at(l, 1);
         uds_compact(l);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.change(list);
    if (c.recounted) {
      for (int32_t id : {CDT_NULL_OPTION, CDT_ORDER, CDT_EXTENT, CDT_DECIMALS, CDT_ALLOCATE})
        EXPECT_EQ(ColDomValuesFindRow(list, id, nullptr), walked_row(list, id)) << id;
    }
    EXPECT_NE(ColDomValuesCheck(list).find("id summary out of step"), std::string::npos);
    ColDomValuesIndex(list);
    ExpectReadsAsWalks(list, c.label);
  }
}

TEST_F(ColDomValues, ReplacedAndAdoptedListsAreSummarised) {
  ColDoms* table = ColDomsNew();
  ASSERT_NE(table, nullptr);
  ColDom* set = ColDomNew(table, nullptr, nullptr, 0, COLDOM_LOCAL, 0, nullptr);
  ASSERT_NE(set, nullptr);
  // A list filled by other code, handed over whole.
  UdsTable* handed = ColDomValuesNew();
  for (int32_t id : {CDT_ORDER, CDT_EXTENT}) {
    UdsRow row = uds_append_new_row(handed);
    row[0] = id;
    row[1] = id;
  }
  ColDomReplaceValueObject(set, handed);
  EXPECT_EQ(ColDomsCheck(table), "");
  intptr_t value = 0;
  EXPECT_EQ(ColDomLookupInherited(set, CDT_EXTENT, &value, nullptr, nullptr, 0), 1);
  EXPECT_EQ(value, CDT_EXTENT);
  // A two-column list as a file reader leaves it, adopted in place.
  UdsTable* read = ColDomValuesNew();
  for (int32_t id : {CDT_DECIMALS, CDT_ALLOCATE, CDT_NULL_OPTION}) {
    UdsRow row = uds_append_new_row(read);
    row[0] = id;
    row[1] = id + 1;
  }
  read->user = 0;
  ASSERT_TRUE(ColDomValuesAdopt(read));
  ExpectReadsAsWalks(read, "adopted");
  uds_delete(read);
  ColDomsDelete(table);
}

TEST_F(ColDomValues, LongChainsAndLongCyclesEndTheirWalks) {
  // Chains longer than a walk keeps on its stack, one ending in a cycle as a damaged file
  // may leave it.
  ColDoms* table = ColDomsNew();
  std::vector<ColDom*> chain;
  for (int i = 0; i < 20; ++i)
    chain.push_back(
        ColDomNew(table, nullptr, nullptr, 0, i == 0 ? COLDOM_LOCAL : COLDOM_USER, 0, nullptr));
  for (int i = 0; i + 1 < 20; ++i) chain[i]->parent = chain[i + 1];
  ColDomPutValue(chain[19], CDT_EXTENT, 19);
  ColDomLookupCacheDrop();
  for (bool run : {false, true}) {
    SCOPED_TRACE(run ? "in a run" : "outside a run");
    if (run) ColDomLookupCacheBegin();
    intptr_t value = 0;
    ColDom* holder = nullptr;
    EXPECT_EQ(ColDomLookupInherited(chain[0], CDT_EXTENT, &value, &holder, nullptr, 0), 1);
    EXPECT_EQ(holder, chain[19]);
    EXPECT_EQ(value, 19);
    EXPECT_EQ(ColDomFindHolder(chain[0], CDT_EXTENT, nullptr), chain[19]);
    EXPECT_EQ(ColDomLookupInherited(chain[0], CDT_DECIMALS, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(ColDomLookupCacheCheck(), "");
    if (run) ColDomLookupCacheEnd();
  }
  chain[19]->parent = chain[10];  // a cycle of ten sets at the end of the chain
  ColDomLookupCacheDrop();
  ColDom* udd = nullptr;
  EXPECT_EQ(ColDomLookupInherited(chain[0], CDT_DECIMALS, nullptr, nullptr, &udd, 0), 0);
  EXPECT_EQ(ColDomLookupInherited(chain[0], CDT_EXTENT, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(ColDomGetBuiltinAncestor(chain[0]), nullptr);
  chain[19]->parent = nullptr;
  ColDomsDelete(table);
}

TEST_F(ColDomValues, KeptAnswersOutOfStepAreReported) {
  ColDoms* table = ColDomsNew();
  ColDom* domain = ColDomNew(table, nullptr, nullptr, 0, COLDOM_USER, 0, nullptr);
  ColDom* column = ColDomNew(table, nullptr, nullptr, 0, COLDOM_LOCAL, 0, domain);
  ColDomPutValue(domain, CDT_EXTENT, 3);
  ColDomLookupCacheBegin();
  intptr_t value = 0;
  EXPECT_EQ(ColDomLookupInherited(column, CDT_EXTENT, &value, nullptr, nullptr, 0), 1);
  EXPECT_EQ(ColDomLookupCacheCheck(), "");
  // A value changed in its row without telling the memo.
  ColDomFindLocalValue(domain, CDT_EXTENT, nullptr)[1] = 4;
  EXPECT_NE(ColDomLookupCacheCheck(), "");
  ColDomLookupCacheDrop();
  EXPECT_EQ(ColDomLookupCacheCheck(), "");
  ColDomLookupCacheEnd();
  ColDomsDelete(table);
}

// ---- Column overrides whose first list lies in their own block ----

// The bytes ColDomsWrite gives for the table.
std::vector<unsigned char> written(ColDoms* table) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ColDomsStoreParentIndexes(table, table);
  EXPECT_EQ(ColDomsWrite(table, &out), 1);
  std::vector<unsigned char> bytes(ms->block, ms->block + ms->size);
  kvoMemStreamFree(ms);
  return bytes;
}

// The stores a column override usually gets, and more than its room holds.
void fill_override(ColDom* set, bool third) {
  ColDomSetIntValue(set, CDT_NULL_OPTION, 1, 1);
  ColDomSetStringValue(set, kvostr_dup("CUSTOMER_ID"), CDT_ATT_NAME, nullptr, 1, 0);
  if (third) ColDomSetStringValue(set, kvostr_dup("char(18)"), CDT_DATATYPE, nullptr, 1, 0);
}

TEST_F(ColDomValues, OverrideFirstListLiesInItsBlockAndReadsAndWritesAsAnyList) {
  for (bool third : {false, true}) {
    SCOPED_TRACE(third ? "three values" : "name and null option");
    ColDoms* roomy = ColDomsNew();
    ColDoms* plain = ColDomsNew();
    ColDom* a = ColDomNewOverride(roomy);
    ColDom* b = ColDomNew(plain, COLDOM_LOCAL, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, COLDOM_LOCAL);
    EXPECT_NE(a->domain_id, 0);
    b->domain_id = a->domain_id;  // the counter gave each table's set its own id
    fill_override(a, third);
    fill_override(b, third);
    ASSERT_NE(a->values, nullptr);
    EXPECT_EQ(static_cast<void*>(a->values), static_cast<void*>(a + 1));
    EXPECT_EQ(+a->values->headerEmbedded, 1);
    EXPECT_EQ(+b->values->headerEmbedded, 0);
    EXPECT_TRUE(uds_row_inline(a->values, uds_row_by_index(a->values, 1)));
    EXPECT_EQ(rows(a->values).size(), rows(b->values).size());
    EXPECT_STREQ(ColDomTextRef(a, CDT_ATT_NAME), "CUSTOMER_ID");
    ExpectReadsAsWalks(a->values, "in the room");
    EXPECT_EQ(written(roomy), written(plain));
    EXPECT_EQ(ColDomsCheck(roomy), "");

    // A copy of the table holds lists of its own.
    ColDoms* copy = static_cast<ColDoms*>(uds_copy(roomy));
    ColDom* copied = ColDomOfRow(uds_row_by_index(copy, 0));
    EXPECT_EQ(+copied->values->headerEmbedded, 0);
    EXPECT_EQ(rows(copied->values).size(), rows(a->values).size());
    EXPECT_EQ(ColDomsCheck(copy), "");
    ColDomsDelete(copy);

    // Emptied, replaced and stored again: the room serves again once no list lies there.
    ColDomValueDetach(a, CDT_NULL_OPTION);
    ColDomValueDetach(a, CDT_ATT_NAME);
    ColDomReplaceValueObject(a, ColDomValuesNewWith(CDT_NULL_OPTION, 2));
    EXPECT_EQ(+a->values->headerEmbedded, 0);
    ColDomReplaceValueObject(a, nullptr);
    ColDomSetIntValue(a, CDT_NULL_OPTION, 3, 1);
    EXPECT_EQ(static_cast<void*>(a->values), static_cast<void*>(a + 1));
    EXPECT_EQ(ColDomsCheck(roomy), "");
    // Out of its table, the override goes with its list (the sanitizer build sees the rest).
    EXPECT_TRUE(ColDomsRemove(roomy, a));
    ColDomsDelete(roomy);
    ColDomsDelete(plain);
  }
}

// Asking ahead for what deleting a table of sets reads, step by step, reads only what the
// table holds at each step and changes nothing: the table writes the same bytes after
// every step, whether its sets are overrides with their lists in their own room, sets with
// lists of their own that outgrew their room, sets without values or gaps left by sets
// taken out; and the steps end, once for every table.
TEST_F(ColDomValues, AskingAheadForATablesSetsChangesNothing) {
  struct Case {
    const char* label;
    int sets;
    bool taken_out;  // every fourth set leaves the table before the steps
  } cases[] = {
      {"empty table", 0, false},
      {"one override", 1, false},
      {"overrides and plain sets", 12, false},
      {"sets taken out between others", 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDoms* table = ColDomsNew();
    std::vector<ColDom*> sets;
    for (int i = 0; i < c.sets; ++i) {
      ColDom* set = i % 3 == 2 ? ColDomNew(table, COLDOM_LOCAL, nullptr) : ColDomNewOverride(table);
      ASSERT_NE(set, nullptr);
      if (i % 5 != 4) fill_override(set, i % 2 == 0);
      if (i % 3 == 0) {  // more values than the room holds: rows of their own
        for (int32_t id : {CDT_EXTENT, CDT_ORDER, CDT_VISIBILITY}) ColDomSetIntValue(set, id, i, 1);
      }
      sets.push_back(set);
    }
    for (size_t i = 1; c.taken_out && i < sets.size(); i += 4)
      EXPECT_TRUE(ColDomsRemove(table, sets[i]));
    const std::vector<unsigned char> before = written(table);
    int steps = 0;
    for (; ColDomsFetchAhead(table, steps); ++steps) {
      ASSERT_LT(steps, 1000) << "the steps do not end";
      EXPECT_EQ(written(table), before) << steps;
    }
    EXPECT_FALSE(ColDomsFetchAhead(table, steps + 1));
    EXPECT_FALSE(ColDomsFetchAhead(table, -1));
    EXPECT_EQ(steps > 0, c.sets > 0);
    EXPECT_EQ(ColDomsCheck(table), "");
    ColDomsDelete(table);
  }
  EXPECT_FALSE(ColDomsFetchAhead(nullptr, 0));
}

TEST_F(ColDomValues, ListLyingInAnotherSetsRoomIsReported) {
  ColDoms* table = ColDomsNew();
  ColDom* a = ColDomNewOverride(table);
  ColDom* b = ColDomNewOverride(table);
  ColDomSetIntValue(a, CDT_NULL_OPTION, 1, 1);
  b->values = a->values;  // handed over behind the sets' backs
  EXPECT_NE(ColDomsCheck(table).find("list lies in another block"), std::string::npos);
  b->values = nullptr;
  EXPECT_EQ(ColDomsCheck(table), "");
  ColDomsDelete(table);
}

// What a freed list lets go of: a list of the usual columns frees every text and owned list
// it holds (the sanitizer reports a leak or a second free otherwise), wherever its rows lie
// and with holes among them; a list whose value column was given another free operation is
// freed through that operation, value by value, as uds_delete frees any table.
int g_values_seen = 0;
void count_value(UdsValue value, UdsRow) { g_values_seen += value != 0; }

// A store fills the slot a removal left free at the end of a list before it adds one, in a
// set's room as in a list of its own; a list without a free slot grows by one.
TEST_F(ColDomValues, StoreFillsTheSlotARemovalFreedBeforeGrowing) {
  struct Case {
    const char* label;
    bool in_room;
    std::vector<int32_t> stored, removed;
    std::vector<int32_t> slots;  // ids slot by slot after storing CDT_ORDER, 0 for free
  } cases[] = {
      {"nothing removed, in the room", true, {CDT_NULL_OPTION}, {}, {CDT_NULL_OPTION, CDT_ORDER}},
      {"nothing removed",
       false,
       {CDT_NULL_OPTION, CDT_EXTENT},
       {},
       {CDT_NULL_OPTION, CDT_EXTENT, CDT_ORDER}},
      {"first removed, in the room",
       true,
       {CDT_NULL_OPTION, CDT_EXTENT},
       {CDT_NULL_OPTION},
       {CDT_EXTENT, CDT_ORDER}},
      {"last removed",
       false,
       {CDT_NULL_OPTION, CDT_EXTENT, CDT_DECIMALS},
       {CDT_DECIMALS},
       {CDT_NULL_OPTION, CDT_EXTENT, CDT_ORDER}},
      {"two removed, in the room",
       true,
       {CDT_NULL_OPTION, CDT_EXTENT},
       {CDT_EXTENT, CDT_NULL_OPTION},
       {CDT_ORDER, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDoms* table = ColDomsNew();
    ColDom* set = c.in_room ? ColDomNewOverride(table) : ColDomNew(table, COLDOM_LOCAL, nullptr);
    ASSERT_NE(set, nullptr);
    for (int32_t id : c.stored) ColDomSetIntValue(set, id, 1, 1);
    for (int32_t id : c.removed) ColDomValueDetach(set, id);
    ColDomSetIntValue(set, CDT_ORDER, 2, 1);
    std::vector<int32_t> slots;
    for (int32_t i = 0; i < uds_get_nslots(set->values); ++i) {
      UdsRow row = uds_row_by_index(set->values, i);
      slots.push_back(row ? static_cast<int32_t>(row[0]) : 0);
    }
    EXPECT_EQ(slots, c.slots);
    ExpectReadsAsWalks(set->values, "after the store");
    EXPECT_EQ(ColDomsCheck(table), "");
    ColDomsDelete(table);
  }
}

TEST_F(ColDomValues, FreedListsLetGoOfEveryValueThroughTheirColumns) {
  struct Case {
    const char* label;
    bool in_room;     // the list of an override, made in its set's block
    int extra_texts;  // texts beyond the name: rows past the list's own room
    bool hole;        // a row taken out, its slot left empty
    bool other_free;  // the value column frees through another operation
  } cases[] = {
      {"in its set's room", true, 0, false, false},
      {"in its set's room, rows beyond it", true, 3, false, false},
      {"a list of its own", false, 0, false, false},
      {"a list of its own with a hole", false, 4, true, false},
      {"another free operation", false, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDoms* table = ColDomsNew();
    ColDom* set = c.in_room ? ColDomNewOverride(table) : ColDomNew(table, COLDOM_LOCAL, nullptr);
    ASSERT_NE(set, nullptr);
    ColDomSetIntValue(set, CDT_NULL_OPTION, 1, 1);
    ColDomSetStringValue(set, kvostr_dup("CUSTOMER_ID"), CDT_ATT_NAME, nullptr, 1, 0);
    static const int32_t kTextIds[] = {CDT_DATATYPE, CDT_COMMENT, CDT_DEFINITION, CDT_NOTE};
    for (int i = 0; i < c.extra_texts && i < 4; ++i)
      ColDomValuesPut(set->values, kTextIds[i], reinterpret_cast<intptr_t>(kvostr_dup("text")));
    UdsTable* sources = uds_create();
    ColDomValuesPut(set->values, CDT_DATA_SOURCES, reinterpret_cast<intptr_t>(sources));
    ColDomValuesPut(set->values, CDT_UDP_DOMAIN_13, reinterpret_cast<intptr_t>(new UdpList(4)));
    UdsTable* values = set->values;
    int held = 0;
    for (int32_t i = 0; i < uds_get_nslots(values); ++i)
      held += uds_row_by_index(values, i) != nullptr;
    if (c.hole) {
      uds_delete_row_at(values, 1);  // the name goes; its slot stays empty
      --held;
    }
    g_values_seen = 0;
    if (c.other_free) {
      // Another operation owns the values now: those this module would free are freed
      // here, so that only the count tells which operation ran.
      uds_set_col_free(values, 1, count_value);
      for (int32_t i = 0; i < uds_get_nslots(values); ++i)
        if (UdsRow row = uds_row_by_index(values, i)) {
          ColDomValueFree(static_cast<int32_t>(row[0]), row[1]);
          if (row[0] != CDT_NULL_OPTION) row[1] = 0;
        }
    }
    set->values = nullptr;
    ColDomValuesFree(values);
    EXPECT_EQ(g_values_seen, c.other_free ? 1 : 0);  // only the null option's value is left
    EXPECT_GT(held, 3);
    ColDomsDelete(table);
  }
}

}  // namespace
