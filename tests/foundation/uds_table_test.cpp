// UDS tables: slot bookkeeping (holes, reuse, compaction, growth steps, chained blocks),
// global indexes across the chain, row and column operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_internal.h"

namespace {

// An owning table pointer for tests.
struct Table {
  UdsTable* t;
  explicit Table(UdsTable* table = uds_create()) : t(table) {}
  ~Table() { uds_delete(t); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  UdsTable* operator->() const { return t; }
  operator UdsTable*() const { return t; }
};

// A one-column integer table holding the given values (0 makes a hole).
void fill_ints(UdsTable* t, const std::vector<int>& values) {
  if (t->ncols == 0) uds_add_col(t, UDS_INT, nullptr, 8, nullptr, 0);
  for (int v : values) {
    UdsRow row = uds_append_new_row(t);
    row[0] = v;
  }
  for (int i = 0; i < static_cast<int>(values.size()); ++i)
    if (values[i] == 0) uds_delete_row_at(t, i);
}

// The column-0 values of every slot of the chain, 0 for a hole.
std::vector<int> slot_values(UdsTable* t) {
  std::vector<int> out;
  for (int i = 0; UdsRow* slot = uds_row_ptr_by_index(t, i); ++i)
    out.push_back(*slot ? static_cast<int>((*slot)[0]) : 0);
  return out;
}

TEST(UdsTable, NewTableIsEmptyAndNullTablesReadAsNothing) {
  Table t;
  EXPECT_EQ(t->ncols, 0);
  EXPECT_EQ(uds_get_nslots(t), 0);
  EXPECT_EQ(uds_is_empty(t), 1);
  EXPECT_EQ(uds_is_empty(nullptr), 1);
  EXPECT_EQ(uds_get_nrows(nullptr), 0);
  EXPECT_EQ(uds_row_index(nullptr, nullptr), -1);
  EXPECT_EQ(uds_row_by_index(nullptr, 0), nullptr);
  EXPECT_EQ(uds_row_ptr_by_index(t, -1), nullptr);
  uds_delete(nullptr);
}

TEST(UdsTable, DeletedMiddleRowLeavesAHoleThatTheNextRowFills) {
  Table t;
  fill_ints(t, {1, 2, 3});
  UdsRow third = uds_row_by_index(t, 2);
  uds_delete_row_at(t, 1);
  EXPECT_EQ(uds_get_nslots(t), 3);
  EXPECT_EQ(uds_get_nrows(t), 2);
  EXPECT_EQ(uds_row_index(t, third), 2);    // other rows keep their indexes
  EXPECT_EQ(uds_row_index(t, nullptr), 1);  // a null row finds the first hole
  UdsRow added = uds_add_new_row(t);
  EXPECT_EQ(uds_row_index(t, added), 1);
  EXPECT_EQ(uds_get_nslots(t), 3);
  EXPECT_EQ(uds_row_index(t, nullptr), -1);
}

TEST(UdsTable, AppendNewRowDoesNotReuseHoles) {
  Table t;
  fill_ints(t, {1, 0, 3});
  UdsRow added = uds_append_new_row(t);
  EXPECT_EQ(uds_row_index(t, added), 3);
}

TEST(UdsTable, HolesOpenedThroughSlotAddressesAreReused) {
  Table t;
  fill_ints(t, {1, 2, 3, 4});
  for (int i = 0; i < 4; ++i) uds_add_new_row(t);  // fills nothing: appends 4..7
  UdsRow* slot = uds_row_ptr_by_index(t, 2);
  UdsRow kept = *slot;
  *slot = nullptr;  // a caller takes the row out through the slot address
  UdsRow added = uds_add_new_row(t);
  EXPECT_EQ(uds_row_index(t, added), 2);
  uds_free_row(t, kept);
}

TEST(UdsTable, CompactMovesHolesToTheEndKeepingOrder) {
  Table t;
  fill_ints(t, {10, 0, 20, 0, 30});
  uds_compact(t);
  EXPECT_EQ(slot_values(t), (std::vector<int>{10, 20, 30, 0, 0}));
  EXPECT_EQ(uds_get_nslots(t), 5);
  EXPECT_EQ(uds_row_index(t, uds_add_new_row(t)), 3);
}

TEST(UdsTable, CompactWorksAcrossChainedBlocks) {
  Table t;
  uds_set_block_limit(t, 3);
  fill_ints(t, {1, 0, 2, 0, 0, 3, 4});
  ASSERT_NE(t->next, nullptr);
  uds_compact(t);
  EXPECT_EQ(slot_values(t), (std::vector<int>{1, 2, 3, 4, 0, 0, 0}));
  EXPECT_EQ(t->nslots, 3);
}

TEST(UdsTable, GrowthStepAllocatesSlotsAheadAsSpare) {
  struct Case {
    int rows;
    int spare;
    size_t slot_bytes;  // at least
  } cases[] = {
      {1, 9, 10 * sizeof(UdsRow)}, {10, 0, 10 * sizeof(UdsRow)}, {11, 9, 20 * sizeof(UdsRow)}};
  for (const auto& c : cases) {
    Table t;
    uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
    uds_set_grow_by(t, 10);
    for (int i = 0; i < c.rows; ++i) uds_add_new_row(t);
    EXPECT_EQ(t->spare, c.spare) << c.rows;
    EXPECT_GE(mem_block_size(t->slots), c.slot_bytes) << c.rows;
    EXPECT_EQ(t->nslots, c.rows);
  }
}

TEST(UdsTable, BlockLimitChainsTheRowAfterTheLimit) {
  struct Case {
    int growBy;
    int limit;
    int first_block;  // slots the first block holds before chaining
  } cases[] = {{0, 2030, 2030},
               {2030, 2030, 2030},
               {10, 2030, 2030},
               {30, 2030, 2010},
               // A step beyond the limit: no multiple of it fits, so a block fills to the
               // limit instead of chaining empty blocks without end.
               {30, 10, 10}};
  for (const auto& c : cases) {
    Table t;
    uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
    uds_set_grow_by(t, c.growBy);
    uds_set_block_limit(t, c.limit);
    uds_set_name(t, "big");
    std::vector<UdsRow> rows;
    for (int i = 0; i < c.first_block + 1; ++i) rows.push_back(uds_add_new_row(t));
    ASSERT_NE(t->next, nullptr) << c.growBy;
    EXPECT_EQ(t->nslots, c.first_block) << c.growBy;
    EXPECT_EQ(t->next->nslots, 1);
    EXPECT_EQ(t->next->blockLimit, c.limit);
    EXPECT_EQ(t->next->growBy, c.growBy);
    EXPECT_STREQ(t->next->name, "big");
    EXPECT_NE(t->next->name, t->name);  // each block owns its copy
    EXPECT_EQ(t->next->next, nullptr);
    EXPECT_EQ(uds_row_by_index(t, c.first_block), rows.back());
    EXPECT_EQ(uds_get_nslots(t), c.first_block + 1);
    EXPECT_EQ(uds_get_nrows(t), c.first_block + 1);
    EXPECT_EQ(uds_row_index(t, rows.back()), c.first_block);
    EXPECT_EQ(uds_nth_row(t, c.first_block), rows.back());
  }
}

TEST(UdsTable, ColumnSettingsReachEveryChainedBlock) {
  Table t;
  uds_add_col(t, UDS_STRING, kvostr_dup("name"), 10, nullptr, 0);
  uds_set_block_limit(t, 1);
  uds_add_new_row(t);
  uds_add_new_row(t);
  ASSERT_NE(t->next, nullptr);
  uds_set_col_name(t, 0, "label");
  uds_set_col_format(t, 0, "-");
  EXPECT_EQ(uds_set_col_width(t, 0, 20), 10);
  uds_set_col_compare(t, 0, uds_cmp_string_nocase);
  for (UdsTable* b = t; b; b = b->next) {
    EXPECT_STREQ(b->cols[0].name, "label");
    EXPECT_STREQ(b->cols[0].format, "-");
    EXPECT_EQ(b->cols[0].width, 20);
    EXPECT_EQ(b->cols[0].compare, uds_cmp_string_nocase);
  }
  EXPECT_NE(t->next->cols[0].name, t->cols[0].name);
}

TEST(UdsTable, InsertRowStoresOnceAndFillsTheFirstHole) {
  Table t;
  fill_ints(t, {1, 0, 3});
  UdsRow row = uds_alloc_row(t);
  EXPECT_EQ(uds_insert_row(t, row), 1);
  EXPECT_EQ(uds_row_index(t, row), 1);
  EXPECT_EQ(uds_insert_row(t, row), 1);  // already there: nothing changes
  EXPECT_EQ(uds_get_nslots(t), 3);
}

TEST(UdsTable, TransferMovesARowBetweenTables) {
  Table a, b;
  fill_ints(a, {1, 2});
  fill_ints(b, {});
  UdsRow row = uds_row_by_index(a, 0);
  EXPECT_EQ(uds_transfer_row(a, b, row), 1);
  EXPECT_EQ(uds_row_by_index(a, 0), nullptr);
  EXPECT_EQ(uds_row_index(b, row), 0);
}

TEST(UdsTable, MoveRowShiftsTheRowsBetween) {
  struct Case {
    int from, to, result;
    std::vector<int> after;
  } cases[] = {
      {0, 2, 1, {2, 3, 1, 4}}, {3, 1, 1, {1, 4, 2, 3}},  {1, 1, 0, {1, 2, 3, 4}},
      {0, 4, 0, {1, 2, 3, 4}}, {-1, 2, 0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Table t;
    fill_ints(t, {1, 2, 3, 4});
    EXPECT_EQ(uds_move_row(t, c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(slot_values(t), c.after) << c.from << "->" << c.to;
  }
}

TEST(UdsTable, InsertNewRowBeforeAnchor) {
  Table t;
  fill_ints(t, {1, 2, 3});
  UdsRow anchor = uds_row_by_index(t, 1);
  UdsRow row = uds_insert_new_row_before(t, anchor);
  row[0] = 9;
  EXPECT_EQ(slot_values(t), (std::vector<int>{1, 9, 2, 3}));

  Table holes;
  fill_ints(holes, {1, 0, 3, 4});
  row = uds_insert_new_row_before(holes, uds_row_by_index(holes, 3));
  row[0] = 9;  // added into the hole at 1, then moved just before the anchor
  EXPECT_EQ(slot_values(holes), (std::vector<int>{1, 3, 9, 4}));
}

TEST(UdsTable, CopyDropsHolesAndDuplicatesOwnedStrings) {
  Table t;
  uds_add_col(t, UDS_STRING, kvostr_dup("name"), 10, nullptr, 0);
  uds_add_col(t, UDS_STRING_REF, nullptr, 0, nullptr, 0);
  uds_set_name(t, "source");
  uds_set_grow_by(t, 10);
  static const char kBorrowed[] = "borrowed";
  for (const char* name : {"a", "", "c"}) {
    UdsRow row = uds_add_new_row(t);
    udsrow_set_string_col_str(row, 0, name);
    row[1] = reinterpret_cast<UdsValue>(kBorrowed);
  }
  uds_delete_row_at(t, 2);
  Table copy(uds_copy(t));
  ASSERT_NE(copy.t, nullptr);
  EXPECT_EQ(uds_get_nslots(copy), 2);
  EXPECT_EQ(copy->name, nullptr);
  EXPECT_EQ(copy->growBy, 0);
  EXPECT_STREQ(copy->cols[0].name, "name");
  UdsRow a = uds_row_by_index(copy, 0), empty = uds_row_by_index(copy, 1);
  EXPECT_STREQ(uds_GetText(0, a), "a");
  EXPECT_NE(uds_GetText(0, a), uds_GetText(0, uds_row_by_index(t, 0)));
  EXPECT_EQ(uds_GetText(0, empty), nullptr);  // an empty owned string copies as null
  EXPECT_EQ(uds_GetText(1, a), kBorrowed);    // borrowed strings are shared
}

TEST(UdsTable, ClearKeepsColumnsAndNameButDropsRows) {
  Table t;
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_set_name(t, "kept");
  udsrow_set_string_col_str(uds_add_new_row(t), 0, "freed");
  uds_clear(t);
  EXPECT_EQ(t->nslots, 0);
  EXPECT_EQ(t->slots, nullptr);
  EXPECT_EQ(t->ncols, 1);
  EXPECT_STREQ(uds_get_name(t), "kept");
  uds_set_name(t, "");
  EXPECT_EQ(uds_get_name(t), nullptr);
}

TEST(UdsTable, DeleteRowsLeavesHoles) {
  Table t;
  fill_ints(t, {1, 2});
  uds_delete_rows(t);
  EXPECT_EQ(uds_get_nslots(t), 2);
  EXPECT_EQ(uds_get_nrows(t), 0);
}

TEST(UdsTable, FreeSlotsAndShellLeaveRowsToTheirNewOwner) {
  UdsTable* t = uds_create();
  fill_ints(t, {1});
  UdsRow row = uds_row_by_index(t, 0);
  uds_free_shell(t);
  mem_free(row);  // the row survived the shell
}

TEST(UdsTable, OrdinalsSkipHolesAndRejectedRows) {
  Table t;
  fill_ints(t, {1, 0, 2, 3});
  UdsRow three = uds_row_by_index(t, 3);
  EXPECT_EQ(uds_nth_row(t, 2), three);
  EXPECT_EQ(uds_row_ordinal(t, three, nullptr), 2);
  auto odd_only = [](UdsTable*, UdsRow* slot) { return *slot && (*slot)[0] % 2 ? 1 : 0; };
  EXPECT_EQ(uds_row_ordinal(t, three, odd_only), 1);
  EXPECT_EQ(uds_row_ordinal(t, uds_row_by_index(t, 2), odd_only), -1);
  uds_delete_nth_row(t, 0);
  EXPECT_EQ(slot_values(t), (std::vector<int>{0, 0, 2, 3}));
}

TEST(UdsTable, ReindexPlacesRowsAtTheirColumnValue) {
  Table t;
  fill_ints(t, {3, 1});
  EXPECT_EQ(uds_reindex_by_col(t, 0), 1);
  EXPECT_EQ(slot_values(t), (std::vector<int>{0, 1, 0, 3}));
  EXPECT_EQ(t->spare, 0);

  Table clash;
  fill_ints(clash, {2, 2});
  EXPECT_EQ(uds_reindex_by_col(clash, 0), 0);  // two rows for one index: unchanged
  EXPECT_EQ(slot_values(clash), (std::vector<int>{2, 2}));
}

TEST(UdsTable, AddingAColumnGrowsExistingRows) {
  Table t;
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  row[0] = 7;
  for (int i = 0; i < 20; ++i) uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  row = uds_row_by_index(t, 0);
  EXPECT_EQ(row[0], 7);
  EXPECT_GE(mem_block_size(row), 21 * sizeof(UdsValue));
  udsrow_set_string_col_str(row, 20, "last");  // freed with the table
}

TEST(UdsTable, SetNcolsReturnsTheOldCount) {
  Table t;
  for (int i = 0; i < 3; ++i) uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  EXPECT_EQ(uds_set_ncols(t, 2), 3);
  EXPECT_EQ(uds_set_ncols(t, 3), 2);
  EXPECT_EQ(t->ncols, 3);
}

TEST(UdsTable, DefineColsFromSpecsAndCallbacks) {
  static const UdsColumnSpec kSpecs[] = {
      {UDS_STRING, "name", 20, "-", '_'},
      {UDS_LONG, "count", 6, nullptr, 0},
  };
  static const UdsToStringFn kToString[] = {uds_tostring_stripped, nullptr};
  Table t;
  uds_add_col(t, UDS_INT, kvostr_dup("old"), 1, nullptr, 0);
  EXPECT_EQ(uds_define_cols(t, 2, kSpecs, kToString, nullptr, nullptr), 2);
  ASSERT_EQ(t->ncols, 2);
  EXPECT_EQ(t->cols[0].type, UDS_STRING);
  EXPECT_STREQ(t->cols[0].name, "name");
  EXPECT_STREQ(t->cols[0].format, "-");
  EXPECT_EQ(t->cols[0].pad, '_');
  EXPECT_EQ(t->cols[0].toString, uds_tostring_stripped);
  EXPECT_STREQ(t->cols[1].name, "count");
  EXPECT_EQ(t->cols[1].width, 6);
}

TEST(UdsTable, FetchCallbacksSetOnTheFirstBlock) {
  Table t;
  EXPECT_EQ(uds_set_col_fetch_begin(t, 0, nullptr, 1), 0);  // no descriptors
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  auto fetch = [](void*, uintptr_t) { return 1; };
  EXPECT_EQ(uds_set_col_fetch_value(t, -1, fetch, 5), 1);  // -1: the last column
  EXPECT_EQ(t->cols[1].fetchValueContext, 5u);
  EXPECT_EQ(uds_set_col_fetch_end(t, 2, fetch, 5), 0);
}

TEST(UdsTable, AllColsListsEveryColumn) {
  Table t;
  for (int i = 0; i < 3; ++i) uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  int* cols = uds_all_cols(t);
  EXPECT_EQ(std::vector<int>(cols, cols + 4), (std::vector<int>{0, 1, 2, -1}));
  mem_free(cols);
}

TEST(UdsTable, StringColumnSettersOwnTheirStrings) {
  Table t;
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, 0, "first");
  udsrow_set_string_col_str(row, 0, uds_GetText(0, row));  // its own text
  EXPECT_STREQ(uds_GetText(0, row), "first");
  udsrow_set_string_col(row, 0, kvostr_dup("second"));
  EXPECT_STREQ(uds_GetText(0, row), "second");
}

TEST(UdsTable, GetTextValCopiesTheLeadingStringColumns) {
  Table t;
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, 0, "a");
  udsrow_set_string_col_str(row, 1, "b");
  const char* out[3] = {};
  EXPECT_EQ(uds_GetTextVal(t, 0, out, 3), 1);
  EXPECT_STREQ(out[0], "a");
  EXPECT_STREQ(out[1], "b");
  EXPECT_EQ(uds_GetTextVal(t, 0, out, 1), -1);  // the run is longer
  EXPECT_EQ(uds_GetTextVal(t, 0, out, 4), -1);  // above ncols
  EXPECT_EQ(uds_GetTextVal(t, 1, out, 3), 0);   // no row
}

TEST(UdsTable, FindEqualRowAndMergeMissingRows) {
  Table dst, src;
  fill_ints(dst, {1, 2});
  fill_ints(src, {2, 3, 0, 4});
  UdsRow probe = uds_alloc_row(src);
  probe[0] = 2;
  EXPECT_EQ(uds_find_equal_row(dst, probe), uds_row_by_index(dst, 1));
  probe[0] = 5;
  EXPECT_EQ(uds_find_equal_row(dst, probe), nullptr);
  mem_free(probe);
  uds_merge_missing_rows(dst, src, 0);
  EXPECT_EQ(slot_values(dst), (std::vector<int>{1, 2, 3, 4}));
}

TEST(UdsTable, AppendRowsFromMovesTheSlots) {
  Table dst, src;
  fill_ints(dst, {1});
  fill_ints(src, {2, 0, 3});
  EXPECT_EQ(uds_append_rows_from(dst, src), 1);
  EXPECT_EQ(slot_values(dst), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(src->nslots, 0);
  EXPECT_EQ(src->slots, nullptr);
}

TEST(UdsTable, AddRowsCopyUsesTheDestinationColumns) {
  Table dst, src;
  uds_add_col(dst, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(src, UDS_STRING, nullptr, 0, nullptr, 0);
  udsrow_set_string_col_str(uds_add_new_row(src), 0, "x");
  uds_add_rows_copy(dst, src);
  UdsRow row = uds_row_by_index(dst, 0);
  EXPECT_STREQ(uds_GetText(0, row), "x");
  EXPECT_NE(uds_GetText(0, row), uds_GetText(0, uds_row_by_index(src, 0)));
}

TEST(UdsTable, FailedAllocationLeavesTheTableUnchanged) {
  Table t;
  fill_ints(t, {1});
  mem_fail_next(1);
  EXPECT_EQ(uds_add_new_row(t), nullptr);
  EXPECT_EQ(uds_get_nslots(t), 1);
  mem_fail_next(0);
}

// ---- Tables holding their first slots and rows in their own block ----

// A one-column integer table with room for two slots and two rows in its own block.
UdsTable* inline_ints() {
  UdsTable* t = uds_create_inline(1, 2, 2);
  uds_add_col(t, UDS_INT, nullptr, 8, nullptr, 0);
  return t;
}

TEST(UdsTable, FirstRowsAndSlotsOfAnInlineTableLieInItsBlock) {
  Table t(inline_ints());
  fill_ints(t, {1, 2, 3});
  EXPECT_TRUE(uds_row_inline(t, uds_row_by_index(t, 0)));
  EXPECT_TRUE(uds_row_inline(t, uds_row_by_index(t, 1)));
  EXPECT_FALSE(uds_row_inline(t, uds_row_by_index(t, 2)));  // beyond the room: a block
  EXPECT_FALSE(uds_slots_inline(t));                        // three slots moved out
  EXPECT_EQ(slot_values(t), (std::vector<int>{1, 2, 3}));

  Table two(inline_ints());
  fill_ints(two, {4, 5});
  EXPECT_TRUE(uds_slots_inline(two));
  EXPECT_EQ(uds_create_inline(0, 2, 2), nullptr);  // no row width
  EXPECT_EQ(uds_create_inline(1, 2, 16), nullptr);
}

// Every operation gives an inline table the slots a plain table gets from the same steps,
// and frees (or keeps) its rows as the plain table does; the sanitizer build catches a row
// of the block freed on its own or read after its table moved it out.
TEST(UdsTable, InlineTablesBehaveAsPlainTablesThroughEveryOperation) {
  struct Case {
    const char* label;
    std::function<void(UdsTable*)> steps;
    std::vector<int> expected;
  } cases[] = {
      {"holes filled again",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_delete_row_at(t, 0);
         uds_add_new_row(t)[0] = 9;
       },
       {9, 2}},
      {"compacted after a removal",
       [](UdsTable* t) {
         fill_ints(t, {1, 2, 3});
         uds_delete_row_at(t, 0);
         uds_compact(t);
       },
       {2, 3, 0}},
      {"cleared and filled again",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_clear(t);
         fill_ints(t, {5, 6, 7});
       },
       {5, 6, 7}},
      {"rows deleted in place",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_delete_rows(t);
         fill_ints(t, {8});
       },
       {0, 0, 8}},
      {"a column added",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
         udsrow_set_string_col_str(uds_row_by_index(t, 1), 1, "kept");
         EXPECT_STREQ(uds_GetText(1, uds_row_by_index(t, 1)), "kept");
         fill_ints(t, {3});
       },
       {1, 2, 3}},
      {"sorted descending",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_set_col_compare(t, 0, uds_cmp_long_desc);
         int cols[] = {0, UDS_COLS_END};
         uds_sort(t, cols);
       },
       {2, 1}},
      {"reindexed by value",
       [](UdsTable* t) {
         fill_ints(t, {2, 1});
         uds_reindex_by_col(t, 0);
       },
       {0, 1, 2}},
      {"moved row",
       [](UdsTable* t) {
         fill_ints(t, {1, 2});
         uds_move_row(t, 0, 1);
       },
       {2, 1}},
      {"rows appended from another",
       [](UdsTable* t) {
         fill_ints(t, {1});
         Table other(inline_ints());
         fill_ints(other, {2, 3});
         EXPECT_EQ(uds_append_rows_from(t, other), 1);
         EXPECT_EQ(other->nslots, 0);
         fill_ints(other, {4});  // its room is given up, not handed out twice
       },
       {1, 2, 3}},
      {"rows appended to an empty one",
       [](UdsTable* t) {
         Table other(inline_ints());
         fill_ints(other, {2, 3});
         EXPECT_EQ(uds_append_rows_from(t, other), 1);
       },
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Table plain;
    uds_add_col(plain, UDS_INT, nullptr, 8, nullptr, 0);
    Table in_block(inline_ints());
    c.steps(plain);
    c.steps(in_block);
    EXPECT_EQ(slot_values(in_block), c.expected);
    EXPECT_EQ(slot_values(plain), c.expected);
    // A copy holds rows of its own, without the holes.
    Table copy(uds_copy(in_block));
    std::vector<int> rows;
    for (int v : c.expected)
      if (v) rows.push_back(v);
    EXPECT_EQ(slot_values(copy), rows);
  }
}

// An inline table growing by steps appends as a plain table of the same steps and block
// limit does: the same slots in each block and the same spare slots, its first rows taken
// from its room while the first block has a spare slot for them, and no more rows there
// than the room holds.
TEST(UdsTable, InlineTableGrowingByStepsAppendsAsAPlainTableDoes) {
  struct Case {
    const char* label;
    int32_t grow_by;
    int32_t block_limit;
    int rows;
    int in_room;  // rows that lie in the inline table's block
  } cases[] = {
      {"one step of two in the room", 2, 0, 2, 2},
      {"a second step beyond the room", 2, 0, 4, 2},
      {"a step of one", 1, 0, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Table plain;
    uds_add_col(plain, UDS_INT, nullptr, 8, nullptr, 0);
    Table in_block(inline_ints());
    int in_room = 0;
    for (UdsTable* t : {plain.t, in_block.t}) {
      uds_set_grow_by(t, c.grow_by);
      if (c.block_limit) uds_set_block_limit(t, c.block_limit);
      for (int r = 1; r <= c.rows; ++r) {
        UdsRow row = uds_append_new_row(t);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row[0], 0);
        row[0] = r;
        if (t == in_block.t && uds_row_inline(t, row)) ++in_room;
      }
    }
    EXPECT_EQ(in_room, c.in_room);
    EXPECT_EQ(slot_values(in_block), slot_values(plain));
    const UdsTable* p = plain.t;
    for (const UdsTable* b = in_block.t; b || p;
         b = b ? b->next : nullptr, p = p ? p->next : nullptr) {
      ASSERT_TRUE(b && p);
      EXPECT_EQ(b->nslots, p->nslots);
      EXPECT_EQ(b->spare, p->spare);
    }
  }
}

// A row of an inline table's own block is freed as one of that block's rows: were a block
// limit to move it into a chained block, freeing it there would free a block that is not
// one. Such a table keeps every row in its own chain of one block, through appends, rows
// put in holes and rows taken out, and is freed whole; a plain table chains as its limit
// says.
TEST(UdsTable, TableKeepingRowsInItsBlockTakesNoBlockLimit) {
  for (int32_t limit : {1, 3}) {
    SCOPED_TRACE(limit);
    Table in_block(inline_ints());
    Table plain;
    uds_add_col(plain, UDS_INT, nullptr, 8, nullptr, 0);
    for (UdsTable* t : {in_block.t, plain.t}) {
      uds_set_grow_by(t, 2);
      uds_set_block_limit(t, limit);
      for (int r = 1; r <= 5; ++r) {
        UdsRow row = r % 2 ? uds_append_new_row(t) : uds_add_new_row(t);
        ASSERT_NE(row, nullptr);
        row[0] = r;
      }
      uds_delete_row_at(t, 1);
      uds_delete_row_at(t, 0);
      for (int r = 6; r <= 8; ++r) {
        UdsRow row = uds_add_new_row(t);
        ASSERT_NE(row, nullptr);
        row[0] = r;
      }
      EXPECT_EQ(uds_get_nrows(t), 6);
    }
    EXPECT_EQ(in_block->blockLimit, 0);
    EXPECT_EQ(in_block->next, nullptr);
    EXPECT_NE(plain->next, nullptr);
  }
}

TEST(UdsTable, InlineRowThatCannotBeStoredIsHandedOutAgain) {
  Table t(uds_create_inline(1, 0, 2));  // rows in the block, slots in one of their own
  uds_add_col(t, UDS_INT, nullptr, 8, nullptr, 0);
  mem_fail_next(1);  // the slot array
  EXPECT_EQ(uds_add_new_row(t), nullptr);
  EXPECT_EQ(+t->inlineUsed, 0);
  UdsRow row = uds_append_new_row(t);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(uds_row_inline(t, row));
  EXPECT_EQ(row[0], 0);
}

TEST(UdsTable, InlineRowsStayWhenMovingThemOutFails) {
  Table t(inline_ints());
  fill_ints(t, {1, 2});
  UdsRow first = uds_row_by_index(t, 0);
  mem_fail_next(2);  // the slot array moves; the first row cannot
  EXPECT_EQ(uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0), 0);
  mem_fail_next(0);
  EXPECT_EQ(uds_row_by_index(t, 0), first);
  EXPECT_TRUE(uds_row_inline(t, first));
  EXPECT_EQ(slot_values(t), (std::vector<int>{1, 2}));
}

// Freeing rows (deleting, clearing or emptying a table) frees what each value owns exactly
// once: every row in slot order, its values in column order through the column's free
// operation, owned texts freed, borrowed ones and plain values left; holes are passed over.
// The leak checker and the sanitizer watch the texts; the free operation notes what it is
// given (rows are compared by address only, never read after they go).
struct FreedValue {
  UdsValue value;
  UdsRow row;
  bool operator==(const FreedValue&) const = default;
};
std::vector<FreedValue> g_freed;
void note_freed(UdsValue value, UdsRow row) { g_freed.push_back({value, row}); }

enum class Col { Int, Text, LongText, Ref, Noted };
enum class Emptying { Delete, Clear, DeleteRows };

struct FreeCase {
  const char* name;
  std::vector<Col> cols;
  int rows;
  std::vector<int> holes;  // slots deleted one by one before the table is emptied
  int block_limit;         // 0: one block
  bool inline_rows;
  Emptying how;
};

TEST(UdsTable, EmptyingATableFreesEachOwnedValueOnceInRowAndColumnOrder) {
  const std::vector<Col> mixed = {Col::Int,   Col::Text,     Col::Noted, Col::Ref,
                                  Col::Noted, Col::LongText, Col::Int};
  std::vector<Col> wide;  // more columns than a block notes its owning ones for
  for (int c = 0; c < 20; ++c)
    wide.push_back(c % 3 == 0 ? Col::Noted : c % 3 == 1 ? Col::Text : Col::Int);
  const FreeCase cases[] = {
      {"mixed", mixed, 5, {}, 0, false, Emptying::Delete},
      {"mixed with holes", mixed, 6, {0, 3, 5}, 0, false, Emptying::Delete},
      {"nothing owned", {Col::Int, Col::Ref, Col::Int}, 4, {1}, 0, false, Emptying::Delete},
      {"wide", wide, 3, {1}, 0, false, Emptying::Delete},
      {"chained", mixed, 7, {2}, 3, false, Emptying::Delete},
      {"inline rows", {Col::Int, Col::Noted}, 4, {0}, 0, true, Emptying::Delete},
      {"cleared", mixed, 4, {1}, 0, false, Emptying::Clear},
      {"cleared chained", wide, 5, {}, 2, false, Emptying::Clear},
      {"rows deleted", mixed, 4, {2}, 0, false, Emptying::DeleteRows},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int ncols = static_cast<int>(c.cols.size());
    UdsTable* t = c.inline_rows ? uds_create_inline(ncols, 4, 2) : uds_create();
    for (int col = 0; col < ncols; ++col) {
      Col kind = c.cols[static_cast<size_t>(col)];
      uint16_t type = kind == Col::Text       ? UDS_STRING
                      : kind == Col::LongText ? UDS_TEXT
                      : kind == Col::Ref      ? UDS_STRING_REF
                                              : UDS_INT;
      ASSERT_EQ(uds_add_col(t, type, nullptr, 8, nullptr, 0), 1);
      if (kind == Col::Noted) uds_set_col_free(t, col, note_freed);
    }
    if (c.block_limit) uds_set_block_limit(t, c.block_limit);
    std::vector<UdsRow> rows;
    for (int r = 0; r < c.rows; ++r) {
      UdsRow row = uds_append_new_row(t);
      ASSERT_NE(row, nullptr);
      for (int col = 0; col < ncols; ++col) {
        Col kind = c.cols[static_cast<size_t>(col)];
        row[col] = kind == Col::Text || kind == Col::LongText
                       ? reinterpret_cast<UdsValue>(kvostr_dup("owned"))
                   : kind == Col::Ref ? reinterpret_cast<UdsValue>("borrowed")
                                      : 100 * r + col;
      }
      rows.push_back(row);
    }
    EXPECT_EQ(c.inline_rows, uds_row_inline(t, rows[0]));
    // The holes' rows go first, in the order they were made, then the others block by
    // block in slot order: a deleted chain goes from its deepest block up.
    std::vector<int> order = c.holes;
    const int per_block = c.block_limit ? c.block_limit : c.rows;
    const int blocks = (c.rows + per_block - 1) / per_block;
    for (int k = 0; k < blocks; ++k) {
      int block = c.how == Emptying::Delete ? blocks - 1 - k : k;
      for (int r = block * per_block; r < c.rows && r < (block + 1) * per_block; ++r)
        if (std::find(c.holes.begin(), c.holes.end(), r) == c.holes.end()) order.push_back(r);
    }
    std::vector<FreedValue> expected;
    for (int r : order)
      for (int col = 0; col < ncols; ++col)
        if (c.cols[static_cast<size_t>(col)] == Col::Noted)
          expected.push_back({100 * r + col, rows[static_cast<size_t>(r)]});
    g_freed.clear();
    for (int hole : c.holes) uds_delete_row_at(t, hole);
    switch (c.how) {
      case Emptying::Delete:
        uds_delete_checked(t);
        t = nullptr;
        break;
      case Emptying::Clear:
        uds_clear(t);
        EXPECT_EQ(uds_get_nslots(t), 0);
        break;
      case Emptying::DeleteRows:
        uds_delete_rows(t);
        EXPECT_EQ(uds_get_nrows(t), 0);
        break;
    }
    EXPECT_EQ(g_freed, expected);
    if (t) {
      EXPECT_EQ(uds_get_ncols(t), ncols);  // the columns stay for rows added later
      UdsRow again = uds_append_new_row(t);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again[0], 0);
      uds_delete(t);
    }
  }
}

// ---- Tables made in a room like a model ----

// Where a table's rows and slots lie and what its growth has left, with its block's
// addresses as offsets: two tables made in two rooms by the same steps compare equal.
struct Shape {
  int32_t ncols, nslots, spare, growBy, inlineUsed;
  const UdsColumn* cols;
  bool slots_inline;
  std::vector<long> rows;  // offset of each slot's row in the room, -1 outside it
  std::vector<int> values;
  bool operator==(const Shape&) const = default;
};

Shape shape_of(UdsTable* t) {
  Shape s{t->ncols, t->nslots,           t->spare, t->growBy,     t->inlineUsed,
          t->cols,  uds_slots_inline(t), {},       slot_values(t)};
  for (int32_t i = 0; i < t->nslots; ++i) {
    UdsRow row = t->slots[i];
    s.rows.push_back(
        uds_row_inline(t, row) ? reinterpret_cast<char*>(row) - reinterpret_cast<char*>(t) : -1);
  }
  return s;
}

// A table made like a model takes the first row the ordinary steps give it (a room, the
// model's layout, its growth step and one append) and then grows as they do; a model it
// cannot follow is refused and the caller takes those steps. A room's table holds its own
// hold on the shared columns: the model goes first and the table still reads them (the
// sanitizer build sees an array freed under it).
TEST(UdsTable, TableMadeLikeAModelGrowsAsTheOrdinaryStepsMakeIt) {
  static const uint16_t kTypes[3] = {UDS_INT, UDS_INT, UDS_INT};
  struct Case {
    const char* label;
    int32_t stride, slots, rows, grow_by, limit;
    bool shared;
    bool follows;
  } cases[] = {
      {"two slots growing by two", 2, 2, 2, 2, 0, true, true},
      {"growing by one", 2, 2, 2, 1, 0, true, true},
      {"room of one row and three slots", 3, 3, 1, 3, 0, true, true},
      {"growth beyond the room's slots", 2, 2, 2, 3, 0, true, false},
      {"no growth step", 2, 2, 2, 0, 0, true, false},
      {"a block limit, which a table of inline rows does not take", 2, 2, 2, 2, 4, true, true},
      {"columns of its own", 2, 2, 2, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A model made by the ordinary steps, with an array pooled but held by no plain layout
    // for good, so that only the tables' own holds keep it.
    UdsTable* model = uds_create_inline(c.stride, c.slots, c.rows);
    uds_reserve_cols(model, c.stride);
    for (int32_t k = 0; k < c.stride; ++k) uds_add_col(model, kTypes[k], nullptr, 8, nullptr, 0);
    if (c.shared) {
      ASSERT_EQ(uds_share_cols(model), 1);
    }
    uds_set_grow_by(model, c.grow_by);
    uds_set_block_limit(model, c.limit);
    size_t size = uds_inline_size(c.stride, c.slots, c.rows);
    std::vector<uint64_t> like_room(size / 8 + 1, ~uint64_t{0}), plain_room(size / 8 + 1);
    // The size asked for once and handed over makes the same table as the unsized call.
    size_t like_size = uds_inline_like_size(model);
    EXPECT_EQ(like_size, c.follows ? size : 0);
    std::vector<uint64_t> sized_room(size / 8 + 1, ~uint64_t{0});
    UdsRow sized_first = uds_create_inline_at_like_sized(sized_room.data(), size, model, like_size);
    EXPECT_EQ(sized_first != nullptr, c.follows);
    EXPECT_EQ(uds_create_inline_at_like_sized(sized_room.data(), size - 8, model, like_size),
              nullptr);
    UdsRow first = uds_create_inline_at_like(like_room.data(), size, model);
    EXPECT_EQ(first != nullptr, c.follows);
    EXPECT_EQ(uds_create_inline_at_like(like_room.data(), size - 8, model), nullptr);
    if (!first) {
      uds_delete(model);
      continue;
    }
    auto* like = reinterpret_cast<UdsTable*>(like_room.data());
    auto* sized = reinterpret_cast<UdsTable*>(sized_room.data());
    EXPECT_EQ(shape_of(sized), shape_of(like));
    uds_delete(sized);
    UdsTable* plain = uds_create_inline_at(plain_room.data(), size, c.stride, c.slots, c.rows);
    uds_reserve_cols(plain, c.stride);
    for (int32_t k = 0; k < c.stride; ++k) uds_add_col(plain, kTypes[k], nullptr, 8, nullptr, 0);
    ASSERT_EQ(uds_share_cols(plain), 1);
    uds_set_grow_by(plain, c.grow_by);
    UdsRow plain_first = uds_append_new_row(plain);
    EXPECT_EQ(first[0], 0);
    first[0] = plain_first[0] = 1;
    EXPECT_EQ(+like->headerEmbedded, 1);
    EXPECT_EQ(shape_of(like), shape_of(plain));
    uds_delete(model);  // the tables keep the columns
    for (int v = 2; v <= 5; ++v) {
      uds_append_new_row(like)[0] = v;
      uds_add_new_row(plain)[0] = v;
      EXPECT_EQ(shape_of(like), shape_of(plain)) << v;
    }
    EXPECT_EQ(uds_get_col_type(like, c.stride - 1), UDS_INT);
    uds_delete(plain);
    uds_delete(like);
  }
}

}  // namespace
