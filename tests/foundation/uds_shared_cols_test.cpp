// Shared column descriptors: tables read with one layout hold one descriptor array, and
// every change to one table's columns leaves the others as they were.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"

namespace {

constexpr int32_t kVersion = 230;

// A table of a string column "name" (width 20, format "-") and an integer column, with
// the given number of rows (numbered, without texts).
UdsTable* make_table(int rows) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, kvostr_dup("name"), 20, kvostr_dup("-"), '_');
  uds_add_col(t, UDS_INT, nullptr, 6, nullptr, 0);
  for (int r = 0; r < rows; ++r) {
    UdsRow row = uds_add_new_row(t);
    row[0] = 0;
    row[1] = r;
  }
  return t;
}

// The table written to a memory stream and read back, count times.
std::vector<UdsTable*> read_copies(UdsTable* source, int count) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream s;
  udsio_init_mem(&s, ms, kVersion);
  for (int i = 0; i < count; ++i) uds_write(source, &s, nullptr);
  kvoMemStreamRewind(ms);
  udsio_init_mem(&s, ms, kVersion);
  std::vector<UdsTable*> tables;
  for (int i = 0; i < count; ++i) tables.push_back(uds_read(&s, nullptr));
  kvoMemStreamFree(ms);
  return tables;
}

void delete_all(const std::vector<UdsTable*>& tables) {
  for (UdsTable* t : tables) uds_delete(t);
}

TEST(UdsSharedCols, TablesReadWithOneLayoutShareTheirDescriptors) {
  UdsTable* source = make_table(2);
  std::vector<UdsTable*> read = read_copies(source, 3);
  for (UdsTable* t : read) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->colsShared, 1);
    EXPECT_EQ(t->cols, read[0]->cols);
    EXPECT_STREQ(uds_get_col_name(t, 0), "name");
    EXPECT_EQ(uds_get_col_width(t, 1), 6);
    EXPECT_EQ(uds_get_nrows(t), 2);
  }
  // Another layout gets an array of its own.
  uds_set_col_width(source, 1, 7);
  std::vector<UdsTable*> other = read_copies(source, 1);
  EXPECT_NE(other[0]->cols, read[0]->cols);
  delete_all(read);
  delete_all(other);
  uds_delete(source);
}

// Every kind of column change on one of two sharing tables: the changed table sees it, the
// other keeps the layout read.
TEST(UdsSharedCols, AChangeCopiesTheDescriptorsFirst) {
  struct Case {
    const char* what;
    void (*change)(UdsTable*);
    bool (*seen)(UdsTable*);
  };
  const Case cases[] = {
      {"name", [](UdsTable* t) { uds_set_col_name(t, 0, "other"); },
       [](UdsTable* t) { return std::string(uds_get_col_name(t, 0)) == "other"; }},
      {"format", [](UdsTable* t) { uds_set_col_format(t, 0, "+"); },
       [](UdsTable* t) { return std::string(uds_get_col_format(t, 0)) == "+"; }},
      {"width", [](UdsTable* t) { uds_set_col_width(t, 1, 9); },
       [](UdsTable* t) { return uds_get_col_width(t, 1) == 9; }},
      {"type", [](UdsTable* t) { uds_set_col_type(t, 1, UDS_LONG); },
       [](UdsTable* t) { return uds_get_col_type(t, 1) == UDS_LONG; }},
      {"user", [](UdsTable* t) { uds_set_col_user(t, 1, 5); },
       [](UdsTable* t) { return uds_get_col_user(t, 1) == 5u; }},
      {"compare", [](UdsTable* t) { uds_set_col_compare(t, 0, uds_cmp_string_nocase); },
       [](UdsTable* t) { return t->cols[0].compare == uds_cmp_string_nocase; }},
      {"added column",
       [](UdsTable* t) { uds_add_col(t, UDS_INT, kvostr_dup("extra"), 3, nullptr, 0); },
       [](UdsTable* t) {
         return uds_get_ncols(t) == 3 && std::string(uds_get_col_name(t, 2)) == "extra";
       }},
      {"added after fewer columns",
       [](UdsTable* t) {
         uds_set_ncols(t, 1);
         uds_add_col(t, UDS_INT, kvostr_dup("second"), 3, nullptr, 0);
       },
       [](UdsTable* t) {
         return uds_get_ncols(t) == 2 && std::string(uds_get_col_name(t, 1)) == "second";
       }},
      {"fetch", [](UdsTable* t) { uds_set_col_fetch_value(t, 1, nullptr, 4); },
       [](UdsTable* t) { return t->cols[1].fetchValueContext == 4u; }},
      {"copied columns",
       [](UdsTable* t) {
         UdsTable* one = uds_create();
         uds_add_col(one, UDS_INT, kvostr_dup("only"), 1, nullptr, 0);
         uds_copy_cols(t, one);
         uds_delete(one);
       },
       [](UdsTable* t) { return std::string(uds_get_col_name(t, 0)) == "only"; }},
  };
  UdsTable* source = make_table(1);
  for (const Case& c : cases) {
    std::vector<UdsTable*> read = read_copies(source, 2);
    c.change(read[0]);
    EXPECT_TRUE(c.seen(read[0])) << c.what;
    EXPECT_EQ(read[0]->colsShared, 0) << c.what;
    EXPECT_EQ(read[1]->colsShared, 1) << c.what;
    EXPECT_STREQ(uds_get_col_name(read[1], 0), "name") << c.what;
    EXPECT_STREQ(uds_get_col_format(read[1], 0), "-") << c.what;
    EXPECT_EQ(uds_get_col_width(read[1], 1), 6) << c.what;
    EXPECT_EQ(uds_get_col_type(read[1], 1), UDS_INT) << c.what;
    EXPECT_EQ(read[1]->cols[0].compare, nullptr) << c.what;
    EXPECT_EQ(uds_get_ncols(read[1]), 2) << c.what;
    delete_all(read);
  }
  uds_delete(source);
}

// The reader's install may change, add and rename columns of the table being read, which
// holds its descriptors in a local array until the read ends; wide tables too share.
TEST(UdsSharedCols, InstallsAndWideTablesKeepTheirLayoutAfterTheRead) {
  struct Case {
    const char* what;
    int cols;
    UdsInstallFn install;
    int ncols_after;
  };
  const Case cases[] = {
      {"plain", 2, nullptr, 2},
      {"renames", 2, [](UdsTable* t) { uds_set_col_name(t, 0, "renamed"); }, 2},
      {"adds", 2,
       [](UdsTable* t) {
         for (int i = 0; i < 60; ++i) uds_add_col(t, UDS_INT, kvostr_dup("more"), 1, nullptr, 0);
       },
       62},
      {"wide", 70, nullptr, 70},
      {"copies columns", 2,
       [](UdsTable* t) {
         UdsTable* three = make_table(0);
         uds_add_col(three, UDS_INT, kvostr_dup("third"), 1, nullptr, 0);
         uds_copy_cols(t, three);
         uds_delete(three);
       },
       3},
  };
  for (const Case& c : cases) {
    UdsTable* source = make_table(2);
    for (int i = 2; i < c.cols; ++i) uds_add_col(source, UDS_INT, kvostr_dup("w"), 1, nullptr, 0);
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, ms, kVersion);
    uds_write(source, &s, nullptr);
    uds_write(source, &s, nullptr);
    kvoMemStreamRewind(ms);
    udsio_init_mem(&s, ms, kVersion);
    UdsTable* first = uds_read(&s, c.install);
    UdsTable* second = uds_read(&s, c.install);
    kvoMemStreamFree(ms);
    ASSERT_NE(first, nullptr) << c.what;
    ASSERT_NE(second, nullptr) << c.what;
    EXPECT_EQ(uds_get_ncols(first), c.ncols_after) << c.what;
    EXPECT_EQ(uds_get_nrows(first), 2) << c.what;
    EXPECT_EQ(first->cols, second->cols) << c.what;
    EXPECT_EQ(first->colsShared, 1) << c.what;
    uds_delete(first);
    EXPECT_EQ(uds_get_ncols(second), c.ncols_after) << c.what;
    uds_delete(second);
    uds_delete(source);
  }
}

TEST(UdsSharedCols, SettingTheValueAlreadyThereKeepsTheShare) {
  UdsTable* source = make_table(0);
  std::vector<UdsTable*> read = read_copies(source, 2);
  uds_set_col_width(read[0], 1, 6);
  uds_set_col_pad(read[0], 0, '_');
  uds_set_col_free(read[0], 1, nullptr);
  EXPECT_EQ(read[0]->colsShared, 1);
  EXPECT_EQ(read[0]->cols, read[1]->cols);
  delete_all(read);
  uds_delete(source);
}

TEST(UdsSharedCols, ThePoolOutlivesTheTablesInAnyOrder) {
  UdsTable* source = make_table(1);
  std::vector<UdsTable*> read = read_copies(source, 3);
  // The first table to have read the layout goes first; the others keep it.
  uds_delete(read[0]);
  EXPECT_STREQ(uds_get_col_name(read[1], 0), "name");
  uds_delete(read[2]);
  EXPECT_STREQ(uds_get_col_name(read[1], 0), "name");
  // A copy of a shared table owns its descriptors.
  UdsTable* copy = uds_copy(read[1]);
  uds_delete(read[1]);
  EXPECT_STREQ(uds_get_col_name(copy, 0), "name");
  EXPECT_EQ(uds_get_nrows(copy), 1);
  std::vector<UdsTable*> again = read_copies(source, 1);
  EXPECT_EQ(again[0]->colsShared, 1);
  delete_all(again);
  uds_delete(copy);
  uds_delete(source);
}

TEST(UdsSharedCols, PlainLayoutsAreSharedAndOperationsApplyToTheTable) {
  const uint16_t types[2] = {UDS_INT, UDS_STRING};
  const int16_t widths[2] = {4, 0};
  auto operations = [](UdsTable* t) { uds_set_col_compare(t, 1, uds_cmp_string_nocase); };
  UdsTable* source = make_table(1);
  std::vector<UdsTable*> read = read_copies(source, 2);
  for (UdsTable* t : read) ASSERT_EQ(uds_set_plain_layout(t, 2, types, widths, operations), 1);
  EXPECT_EQ(read[0]->cols, read[1]->cols);
  EXPECT_EQ(uds_get_col_name(read[0], 0), nullptr);
  EXPECT_EQ(uds_get_col_width(read[0], 0), 4);
  EXPECT_EQ(uds_get_col_type(read[0], 1), UDS_STRING);
  EXPECT_EQ(read[0]->cols[1].compare, uds_cmp_string_nocase);
  // A layout of another column count is refused, the table unchanged.
  EXPECT_EQ(uds_set_plain_layout(read[0], 3, types, widths, nullptr), 0);
  EXPECT_EQ(uds_get_ncols(read[0]), 2);
  delete_all(read);
  uds_delete(source);
}

// Plain layouts hand out holds taken a batch at a time: tables made across many batches
// share one array, which stays whole whatever order they go in, and serves new tables after.
TEST(UdsSharedCols, ManyPlainLayoutTablesShareOneArrayAcrossBatchesOfHolds) {
  static const uint16_t types[2] = {UDS_INT, UDS_INT};
  auto make = [] {
    UdsTable* t = uds_create();
    t->ncols = 2;
    EXPECT_EQ(uds_set_plain_layout(t, 2, types, nullptr, nullptr), 1);
    return t;
  };
  std::vector<UdsTable*> tables;
  for (int i = 0; i < 700; ++i) tables.push_back(make());
  for (UdsTable* t : tables) {
    EXPECT_EQ(t->cols, tables[0]->cols);
    EXPECT_EQ(t->colsShared, 1);
  }
  const UdsColumn* cols = tables[0]->cols;
  for (size_t i = 0; i < tables.size(); i += 2) uds_delete(tables[i]);
  for (size_t i = 1; i < tables.size(); i += 2) EXPECT_EQ(uds_get_col_type(tables[i], 1), UDS_INT);
  for (size_t i = 1; i < tables.size(); i += 2) uds_delete(tables[i]);
  UdsTable* later = make();
  EXPECT_EQ(later->cols, cols);
  EXPECT_EQ(uds_get_col_width(later, 0), 0);
  uds_delete(later);
}

// The holds of plain layouts go back wherever their tables go: a thread that keeps the
// layout takes them back itself, another thread through the pool. Tables deleted on either
// side in any mix leave the shared array whole for the tables left and for new ones.
TEST(UdsSharedCols, PlainLayoutHoldsComeBackFromEveryThread) {
  static const uint16_t types[3] = {UDS_INT, UDS_STRING, UDS_INT};
  auto make = [] {
    UdsTable* t = uds_create();
    t->ncols = 3;
    EXPECT_EQ(uds_set_plain_layout(t, 3, types, nullptr, nullptr), 1);
    return t;
  };
  struct Case {
    const char* name;
    int made_here, made_there;  // tables made on this thread and on another
    bool delete_there;          // this thread's tables go on the other one, and back
  };
  const Case cases[] = {
      {"here, deleted here", 300, 0, false},
      {"here, deleted there", 300, 0, true},
      {"both, crossed", 150, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UdsTable*> here, there;
    for (int i = 0; i < c.made_here; ++i) here.push_back(make());
    std::thread([&] {
      for (int i = 0; i < c.made_there; ++i) there.push_back(make());
    }).join();
    const UdsColumn* cols = here.empty() ? there[0]->cols : here[0]->cols;
    for (UdsTable* t : there) EXPECT_EQ(t->cols, cols);
    if (c.delete_there) {
      std::thread([&] {
        for (size_t i = 0; i < here.size(); i += 2) uds_delete(here[i]);
      }).join();
      for (UdsTable* t : there) uds_delete(t);
    } else {
      for (size_t i = 0; i < here.size(); i += 2) uds_delete(here[i]);
    }
    for (size_t i = 1; i < here.size(); i += 2) {
      EXPECT_EQ(here[i]->cols, cols);
      EXPECT_EQ(uds_get_col_type(here[i], 1), UDS_STRING);
      uds_delete(here[i]);
    }
    UdsTable* later = make();
    EXPECT_EQ(later->cols, cols);
    EXPECT_EQ(uds_get_col_type(later, 2), UDS_INT);
    uds_delete(later);
  }
}

}  // namespace
