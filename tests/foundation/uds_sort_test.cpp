// Sorting, searching, row texts, fixed-width fields, reports and plain lists.
#include "foundation/uds_sort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_env.h"
#include "foundation/uds.h"
#include "kelvo/automation.h"

namespace {

// Installs a string environment for one test and restores the previous one.
struct EnvScope {
  KvoStringEnv saved = kvostr_env();
  explicit EnvScope(const KvoStringEnv& env) { kvostr_set_env(env); }
  ~EnvScope() { kvostr_set_env(saved); }
};

// Owns one table for the length of a test; the conversion and the arrow let it stand wherever a
// UdsTable* is expected. It must not be copied, since both copies would delete the same table.
struct Table {
  UdsTable* t = uds_create();
  ~Table() { uds_delete(t); }
  operator UdsTable*() const { return t; }
  UdsTable* operator->() const { return t; }
};

// A table of one string column holding texts (null makes a hole).
void fill_strings(UdsTable* t, const std::vector<const char*>& texts, int width = 10) {
  uds_add_col(t, UDS_STRING, kvostr_dup("name"), width, nullptr, 0);
  // Rows for all texts come first, a null one as an empty string, so slot numbers match the
  // indexes in texts. Only then are the holes made: {"B", nullptr, "A"} fills slots 0 to 2, and
  // slot 1 is deleted afterwards.
  for (const char* s : texts) udsrow_set_string_col_str(uds_append_new_row(t), 0, s ? s : "");
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i]) uds_delete_row_at(t, static_cast<int>(i));
}

std::vector<std::string> slot_texts(UdsTable* t) {
  std::vector<std::string> out;
  // A null slot pointer marks the end of the table, while a hole is a valid slot whose row is
  // null. Testing the row instead would stop the loop at the first hole.
  for (int i = 0; UdsRow* slot = uds_row_ptr_by_index(t, i); ++i)
    out.push_back(*slot ? uds_GetText(0, *slot) : "<hole>");
  return out;
}

TEST(UdsSort, HolesEndUpBehindTheSortedRows) {
  Table t;
  fill_strings(t, {"B", nullptr, "A", nullptr, "C"});
  static const int kCols[] = {0, -1};
  uds_sort(t, kCols);
  EXPECT_EQ(slot_texts(t), (std::vector<std::string>{"A", "B", "C", "<hole>", "<hole>"}));
}

TEST(UdsSort, EmptyColumnListChangesNothing) {
  Table t;
  fill_strings(t, {"B", "A"});
  static const int kNone[] = {-1};
  uds_sort(t, kNone);
  EXPECT_EQ(slot_texts(t), (std::vector<std::string>{"B", "A"}));
}

TEST(UdsSort, LaterColumnsBreakTiesAndCallbacksSeeSlots) {
  Table t;
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_set_col_compare(t, 1, [](UdsValue a, UdsValue b, UdsRow* sa, UdsRow* sb) {
    EXPECT_NE(sa, nullptr);
    EXPECT_NE(sb, nullptr);
    return uds_cmp_long_desc(a, b, sa, sb);
  });
  int pairs[][2] = {{2, 1}, {1, 1}, {2, 5}, {1, 3}};
  for (auto& p : pairs) {
    UdsRow row = uds_add_new_row(t);
    row[0] = p[0];
    row[1] = p[1];
  }
  // Column 0 rises and its ties go to column 1, which falls: the two rows with 1 come first as 3,
  // 1, then the two with 2 as 5, 1.
  static const int kCols[] = {0, 1, -1};
  uds_sort(t, kCols);
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < 4; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    got.emplace_back(static_cast<int>(row[0]), static_cast<int>(row[1]));
  }
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 3}, {1, 1}, {2, 5}, {2, 1}}));
}

TEST(UdsSort, StringOrderPutsNullsLastAndHighBytesFirst) {
  Table t;
  uds_add_col(t, UDS_STRING_REF, nullptr, 0, nullptr, 0);
  const char* texts[] = {"Alpha", nullptr, "\xE0zeta", "alpha"};
  for (const char* s : texts) uds_add_new_row(t)[0] = reinterpret_cast<UdsValue>(s);
  uds_sort_by_col0(t);
  // This is the order of signed bytes: 0xE0 counts as -32 and comes before 'A' (65), which comes
  // before 'a' (97). The null text goes last.
  EXPECT_STREQ(uds_GetText(0, uds_row_by_index(t, 0)), "\xE0zeta");
  EXPECT_STREQ(uds_GetText(0, uds_row_by_index(t, 1)), "Alpha");
  EXPECT_STREQ(uds_GetText(0, uds_row_by_index(t, 2)), "alpha");
  EXPECT_EQ(uds_GetText(0, uds_row_by_index(t, 3)), nullptr);
}

TEST(UdsSort, ChainedBlocksAreNotMoved) {
  Table t;
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  // With two rows to a block, 3 and 2 fill the first and 1 goes into a chained one. Only the rows
  // inside the first block change places, which gives 2, 3, 1.
  uds_set_block_limit(t, 2);
  for (int v : {3, 2, 1}) uds_add_new_row(t)[0] = v;
  uds_sort_by_col0(t);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(t, 0)), 2);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(t, 1)), 3);
  EXPECT_EQ(uds_row_val(0, uds_row_by_index(t, 2)), 1);
}

TEST(UdsSort, QuicksortMatchesTheStandardSortOnManyInputs) {
  std::mt19937 rng(7);
  auto less = [](const void* a, const void* b) {
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
  };
  for (int n : {0, 1, 2, 3, 10, 257, 5000}) {
    for (int distinct : {1, 3, 1000000}) {
      std::vector<int> v(static_cast<size_t>(n));
      for (int& x : v) x = static_cast<int>(rng() % static_cast<unsigned>(distinct));
      std::vector<int> expected = v;
      std::sort(expected.begin(), expected.end());
      int scratch;
      // The upper bound is the index of the last element, so n = 0 would pass -1. An empty vector
      // is therefore only compared with its expected copy.
      if (n > 0) {
        EXPECT_EQ(qsort_range(v.data(), 0, n - 1, sizeof(int), less, &scratch), 1);
      }
      EXPECT_EQ(v, expected) << n << " values of " << distinct;
    }
  }
  std::vector<int> sorted(2000);
  for (int i = 0; i < 2000; ++i) sorted[static_cast<size_t>(i)] = 2000 - i;  // reversed
  int scratch;
  qsort_range(sorted.data(), 0, 1999, sizeof(int), less, &scratch);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

// Two elements, the smallest range the quicksort partitions: a pair whose keys compare
// equal changes places, as the pivot's partition leaves it (callers' orders of equal rows
// depend on it).
TEST(UdsSort, TwoElementsTakeThePartitionsOrderAlsoWhenEqual) {
  struct Tagged {
    int key;
    char tag;
  };
  auto by_key = [](const void* a, const void* b) {
    int x = static_cast<const Tagged*>(a)->key, y = static_cast<const Tagged*>(b)->key;
    return (x > y) - (x < y);
  };
  struct Case {
    Tagged in[2];
    const char* tags;
  } cases[] = {
      {{{1, 'a'}, {2, 'b'}}, "ab"},
      {{{2, 'a'}, {1, 'b'}}, "ba"},
      {{{1, 'a'}, {1, 'b'}}, "ba"},
  };
  for (Case& c : cases) {
    Tagged scratch;
    EXPECT_EQ(qsort_range(c.in, 0, 1, sizeof(Tagged), by_key, &scratch), 1);
    EXPECT_EQ(std::string() + c.in[0].tag + c.in[1].tag, c.tags);
  }
}

TEST(UdsSort, SortsOnlyTheGivenRange) {
  int v[] = {9, 3, 2, 1, 0};
  int scratch;
  auto less = [](const void* a, const void* b) {
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  };
  // Both bounds are inclusive: indexes 1 to 3 become 1, 2, 3, while 9 and 0 stay at the ends
  // although they are out of order.
  qsort_range(v, 1, 3, sizeof(int), less, &scratch);
  EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{9, 1, 2, 3, 0}));
}

TEST(UdsSort, SortStackFailureShowsTheMessageAndLeavesAValidOrder) {
  int v[] = {3, 1, 2};
  int scratch;
  auto less = [](const void* a, const void* b) {
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
  };
  mem_fail_next(1);
  EXPECT_EQ(qsort_range(v, 0, 2, sizeof(int), less, &scratch), 0);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 2u);  // the allocator's message, then the sort's
  EXPECT_EQ(shown[1].text.rfind("0. ", 0), 0u);
  EXPECT_EQ(shown[1].style & 0xFFu, 48u);
  // A sort that gave up promises no order, so a sorted copy is compared: it shows that 1, 2 and 3
  // are still there, none lost or doubled.
  std::vector<int> after(v, v + 3);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<int>{1, 2, 3}));
}

TEST(UdsSearch, ColHasValueReportsOrdinalAndRow) {
  Table t;
  fill_strings(t, {"a", nullptr, "b"});
  // The outputs start with values that no check expects, which proves that the call writes them,
  // on a miss as well as on a hit.
  int ordinal = 7;
  UdsRow row = reinterpret_cast<UdsRow>(1);
  EXPECT_EQ(uds_col_has_value(t, 0, reinterpret_cast<UdsValue>("b"), &ordinal, &row), 1);
  // The ordinal counts rows and skips holes: "b" is in slot 2 but is the second row, hence 1.
  EXPECT_EQ(ordinal, 1);
  EXPECT_EQ(row, uds_row_by_index(t, 2));
  EXPECT_EQ(uds_col_has_value(t, 0, reinterpret_cast<UdsValue>("B"), &ordinal, &row), 0);
  EXPECT_EQ(ordinal, -1);
  EXPECT_EQ(row, nullptr);
  ordinal = 7;
  EXPECT_EQ(uds_col_has_value(nullptr, 0, 0, &ordinal, nullptr), 0);
  EXPECT_EQ(ordinal, -1);
}

TEST(UdsSearch, DuplicateTextNeedsTwoMatches) {
  Table t;
  fill_strings(t, {"Name", "other", "NAME"});
  // The last argument of 1 ignores case, so "name" matches Name and NAME. With 0 only the exact
  // "Name" matches, and a single match is no duplicate.
  EXPECT_EQ(uds_has_duplicate_text(t, "name", 0, 1), 1);
  EXPECT_EQ(uds_has_duplicate_text(t, "Name", 0, 0), 0);
  int index = 0;
  EXPECT_EQ(uds_row_index_out(t, nullptr, &index), 0);
  EXPECT_EQ(index, -1);
}

TEST(UdsText, RowToStringJoinsColumnsAndRowNumbers) {
  Table t;
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, 0, "name");
  row[1] = 42;
  // In these lists -1 is the end and -2 stands for the row number, which is passed as 3 below and
  // comes out as " 3".
  static const int kCols[] = {-2, 0, 1, -1};
  hstring s = uds_row_to_string(t, row, kCols, "\t", 3);
  EXPECT_STREQ(s, " 3\tname\t42");
  mem_free(s);
  static const int kNone[] = {-1};
  EXPECT_EQ(uds_row_to_string(t, row, kNone, " ", 1), kvostr_empty());
}

TEST(UdsText, WidthsAndOffsets) {
  Table t;
  uds_add_col(t, UDS_INT, nullptr, 5, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 7, nullptr, 0);
  static const int kCols[] = {0, -2, 1, -1};
  EXPECT_EQ(uds_cols_count(kCols), 3);
  EXPECT_EQ(uds_cols_width(t, kCols), 16);
  int* offsets = uds_col_offsets(t, kCols, 3);
  // An offset is where the next column starts: 5, then 5 + 4 = 9, as the row number takes 4. The
  // last column has none after it and gets 0.
  EXPECT_EQ(std::vector<int>(offsets, offsets + 3), (std::vector<int>{5, 9, 0}));
  mem_free(offsets);
  int padded[3];
  uds_col_offsets_padded(t, kCols, padded);
  // The padded form adds 3 to each column and keeps the last end: 5 + 3 = 8, 8 + 4 + 3 = 15, 15 +
  // 7 + 3 = 25.
  EXPECT_EQ(std::vector<int>(padded, padded + 3), (std::vector<int>{8, 15, 25}));
  Table bare;
  EXPECT_EQ(uds_col_offsets(bare, kCols, 3), nullptr);
}

TEST(UdsText, PutFieldKeepsPairsWhole) {
  struct Case {
    const char* text;
    int width, pad;
    std::string field;
  } cases[] = {
      {"abcdef", 4, 0, "abcd"},
      {"ab", 4, 1, "ab  "},
      {"ab", 4, 0, "ab"},
      {"a\x82\x4F", 2, 1, "a "},  // the pair would not fit
  };
  for (const auto& c : cases) {
    char field[16] = {};
    // The result is the number of bytes put into the field, and the check reads just that many. In
    // the last case 'a' leaves one byte of two, too little for the pair, so a blank fills it.
    int n = uds_put_field(field, c.text, c.width, c.pad);
    EXPECT_EQ(std::string(field, static_cast<size_t>(n)), c.field) << c.text;
  }
}

TEST(UdsText, SwapPairExchangesEntriesOfBothLists) {
  int32_t ids[] = {100, 200, 300, -1};
  int16_t keys[] = {1, 2, 3, -1};
  // Key 1 is at index 0 and id 300 at index 2, so entries 0 and 2 change places in both lists and
  // the ids stay with their keys.
  EXPECT_EQ(uds_swap_pair(ids, keys, 1, 300), 2);
  EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{300, 200, 100}));
  EXPECT_EQ(std::vector<int16_t>(keys, keys + 3), (std::vector<int16_t>{3, 2, 1}));
  EXPECT_EQ(uds_swap_pair(ids, keys, 9, 300), 3);  // the key is missing
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(UdsReport, LongCellsWrapAtBlanksOverSeveralLines) {
  // With no callbacks set, lines end in \r\n. The scope is declared before the table, so the table
  // is deleted while this environment is still in force.
  EnvScope empty_model(KvoStringEnv{});
  Table t;
  fill_strings(t, {"aaaaaaaa bbbbbbbb ccccccc"}, 10);
  static const int kCols[] = {0, -1};
  // The call takes over the text passed in and returns the one to use and free from then on. At
  // width 10 two words of 8 and a blank would need 17, so each word gets its own line.
  hstring text = uds_report_text(t, kCols, nullptr, kvostr_dup(""), nullptr, 0);
  ASSERT_NE(text, nullptr);
  std::string expected =
      "name      \t\r\n"
      "__________\t\r\n"
      "\r\n"
      "aaaaaaaa  \t\r\n"
      "bbbbbbbb  \t\r\n"
      "ccccccc   \t\r\n"
      "\r\n";
  EXPECT_EQ(std::string(text), expected);
  mem_free(text);
}

TEST(UdsReport, CellsSideBySideWithRowNumbersAndLineFeeds) {
  Table t;
  fill_strings(t, {"one\r\ntwo", "x"}, 5);
  static const int kCols[] = {-2, 0, -1};
  KvoStringEnv env{};
  env.lf_only = [] { return 1; };
  EnvScope lf_only(env);
  // The report is added behind the text passed in. The line break inside the first cell starts a
  // second line, where the row number column stays blank.
  hstring text = uds_report_text(t, kCols, nullptr, kvostr_dup("Report\n"), nullptr, 0);
  std::string expected =
      "Report\n"
      "    \tname \t\n"
      "____\t_____\t\n"
      "\n"
      "1   \tone  \t\n"  // leading blanks are skipped
      "    \ttwo  \t\n"
      "\n"
      "2   \tx    \t\n"
      "\n";
  EXPECT_EQ(std::string(text), expected);
  mem_free(text);
}

TEST(UdsReport, WritesTheSameReportToAFile) {
  Table t;
  fill_strings(t, {"abc"}, 4);
  static const int kCols[] = {0, -1};
  char path[] = "/tmp/kelvo_report_XXXXXX";
  close(mkstemp(path));
  hstring text = uds_report_text(t, kCols, path, kvostr_dup(""), nullptr, 0);
  EXPECT_EQ(read_file(path), std::string(text));
  mem_free(text);
  unlink(path);
}

TEST(UdsReport, UnopenableFileShowsMessage47AndWritesNothing) {
  Table t;
  fill_strings(t, {"abc"});
  static const int kCols[] = {0, -1};
  hstring text = kvostr_dup("kept");
  // The directory doesn't exist, so opening fails. The text then comes back as it was, without the
  // report, and is still the test's to free.
  text = uds_report_text(t, kCols, "/nonexistent-dir/report.txt", text, nullptr, 0);
  EXPECT_STREQ(text, "kept");
  mem_free(text);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("/nonexistent-dir/report.txt"), std::string::npos);
  EXPECT_EQ(shown[0].caption, "Kelvo");
}

TEST(UdsReport, ZeroWidthColumnsShowNothingAndEnd) {
  EnvScope empty_model(KvoStringEnv{});
  Table t;
  fill_strings(t, {"hidden"}, 0);
  static const int kCols[] = {0, -1};
  hstring text = uds_report_text(t, kCols, nullptr, kvostr_dup(""), nullptr, 0);
  // No character fits a column of width 0, so wrapping must end without using up the text. Name,
  // underline and cell each leave a lone tab and line end.
  EXPECT_STREQ(text, "\t\r\n\t\r\n\r\n\t\r\n\r\n");
  mem_free(text);
}

TEST(UdsLists, HandleAndStringListsAppendRows) {
  UdsTable* handles = uds_new_handle_list();
  ASSERT_EQ(handles->ncols, 1);
  EXPECT_EQ(handles->cols[0].type, UDS_HANDLE);
  uds_handle_list_add(handles, 5);
  uds_delete_row_at(handles, 0);
  UdsRow row = uds_handle_list_add(handles, 6);
  EXPECT_EQ(uds_row_index(handles, row), 1);  // holes are not reused
  uds_delete(handles);

  UdsTable* strings = uds_new_string_list();
  EXPECT_EQ(strings->cols[0].type, UDS_STRING);
  uds_string_list_add(strings, kvostr_dup("owned"));
  uds_delete(strings);
}

}  // namespace
