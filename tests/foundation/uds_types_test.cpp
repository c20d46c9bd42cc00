// Column types: the default operations per type code and the ready-made callbacks.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "foundation/uds.h"

namespace {

// Packs the pointer itself into a column value; no characters are copied, so the string must
// outlive every use of the value, as a literal does. A null pointer becomes 0, which is why the
// tests use text(nullptr) and a plain 0 for the same thing.
UdsValue text(const char* s) { return reinterpret_cast<UdsValue>(s); }

// Folds a result to -1, 0 or 1, so the cases below fix the order and leave the magnitude open.
int sign(int v) { return (v > 0) - (v < 0); }

// The UDS_INT row with INT32_MIN works out as INT32_MIN - 1, which wraps to 2147483647: the
// smallest int sorts above 1. For UDS_BYTE, 0x1FF and 0x0FF share the low byte 0xFF and so are
// equal.
TEST(UdsTypes, DefaultComparesByType) {
  struct Case {
    uint16_t type;
    UdsValue a, b;
    int expected_sign;
  } cases[] = {
      {UDS_INT, 5, 3, 1},
      {UDS_INT, 3, 5, -1},
      {UDS_INT, INT32_MIN, 1, 1},  // the plain wrapping 32-bit difference
      {UDS_LONG, 3, 5, -1},
      {UDS_LONG, 9, 9, 0},
      {UDS_HANDLE, 1, 2, 1},  // a handle only tells equal from different:
      {UDS_HANDLE, 2, 1, 1},  // 1 both ways round
      {UDS_HANDLE, 7, 7, 0},
      {UDS_BYTE, 0x101, 0x002, -1},  // low bytes 1 - 2
      {UDS_BYTE, 0x1FF, 0x0FF, 0},
      {UDS_STRING, text("a"), text("b"), -1},
      {UDS_STRING, text(nullptr), text("zzz"), 1},  // null after every string
      {UDS_STRING, text("zzz"), text(nullptr), -1},
      {UDS_STRING, text(nullptr), text(nullptr), 0},
      {UDS_STRING, text("\xE0x"), text("Ax"), -1},  // bytes compare signed
      {UDS_STRING_REF, text("B"), text("a"), -1},   // and case matters
      {UDS_TEXT, text("x"), text("x"), 0},
      {UDS_TEXT_REF, text("y"), text("x"), 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sign(uds_compare_values(c.type, c.a, c.b, nullptr)), c.expected_sign)
        << "type " << c.type << " a " << c.a << " b " << c.b;
  // The magnitude differs by type: UDS_INT returns the difference, 7 - 3 = 4, while UDS_LONG
  // returns just 1.
  EXPECT_EQ(uds_compare_values(UDS_INT, 7, 3, nullptr), 4);
  EXPECT_EQ(uds_compare_values(UDS_LONG, 7, 3, nullptr), 1);
}

// Every test starts with an empty table and adds its own columns. The destructor deletes the table
// with the rows still in it, so whatever an owning column holds at the end of a test must be
// something the table may free.
struct TypedTable : ::testing::Test {
  UdsTable* t = uds_create();
  ~TypedTable() override { uds_delete(t); }
  // Appends a column, so its index is the new count less one. The format goes in as a heap copy
  // that is not freed here.
  int add(uint16_t type, const char* format = nullptr, uint8_t pad = 0, int width = 0) {
    uds_add_col(t, type, nullptr, width, format ? kvostr_dup(format) : nullptr, pad);
    return t->ncols - 1;
  }
  // Calls the conversion without a row. A null result shows as "<null>" to keep it apart from an
  // empty string, and mem_free also receives the shared empty string that an empty value yields.
  std::string to_string(int col, UdsValue v) {
    hstring h = uds_col_to_string(t, col, v, nullptr);
    std::string s = h ? h : "<null>";
    mem_free(h);
    return s;
  }
};

TEST_F(TypedTable, ACompareCallbackOverridesAndNullRestoresTheDefault) {
  int c = add(UDS_STRING);
  EXPECT_NE(uds_cmp_row_value(t, c, text("a"), nullptr), 0);  // no row: not equal
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, c, "ABC");
  EXPECT_NE(uds_cmp_row_value(t, c, text("abc"), row), 0);
  // The stored "ABC" stays the same; only the callback decides whether "abc" matches it.
  uds_set_col_compare(t, c, uds_cmp_string_nocase);
  EXPECT_EQ(uds_cmp_row_value(t, c, text("abc"), row), 0);
  uds_set_col_compare(t, c, nullptr);
  EXPECT_NE(uds_cmp_row_value(t, c, text("abc"), row), 0);
}

TEST_F(TypedTable, CopyOfOwnedStringsIsNewAndEmptyBecomesNull) {
  int owned = add(UDS_STRING), text_col = add(UDS_TEXT), ref = add(UDS_STRING_REF),
      n = add(UDS_INT);
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, owned, "");
  udsrow_set_string_col_str(row, text_col, "long");
  row[ref] = text("borrowed");
  row[n] = 42;
  EXPECT_EQ(uds_copy_value(t, owned, row), 0);
  auto copy = reinterpret_cast<char*>(uds_copy_value(t, text_col, row));
  EXPECT_STREQ(copy, "long");
  // A different address proves a second block. This copy is freed here, the original with the
  // table.
  EXPECT_NE(copy, reinterpret_cast<char*>(row[text_col]));
  mem_free(copy);
  // A reference column hands back the same pointer, so row and copy share the literal.
  EXPECT_EQ(uds_copy_value(t, ref, row), row[ref]);
  EXPECT_EQ(uds_copy_value(t, n, row), 42);
  row[ref] = 0;
}

TEST_F(TypedTable, DeletingARowFreesOnlyOwnedStrings) {
  int owned = add(UDS_STRING), text_col = add(UDS_TEXT), ref = add(UDS_STRING_REF);
  // Not a heap block, so freeing it by mistake would be a bad free.
  static char borrowed[] = "borrowed";
  UdsRow row = uds_add_new_row(t);
  udsrow_set_string_col_str(row, owned, "owned");
  udsrow_set_string_col_str(row, text_col, "text");
  row[ref] = text(borrowed);
  uds_delete_row_at(t, 0);  // a leak or a bad free fails under the sanitizers
  EXPECT_STREQ(borrowed, "borrowed");
}

TEST_F(TypedTable, DefaultToStringForms) {
  int n = add(UDS_INT), l = add(UDS_LONG), b = add(UDS_BYTE), s = add(UDS_STRING),
      f = add(UDS_STRING, "-", '_'), h = add(UDS_HANDLE);
  EXPECT_EQ(to_string(n, -12), "-12");
  EXPECT_EQ(to_string(l, 0x7FFFFFFF), "2147483647");
  EXPECT_EQ(to_string(b, 0x101), "257");  // the whole value
  // Leading blanks and line breaks go, while the trailing blank stays.
  EXPECT_EQ(to_string(s, text("  \r\n  x y ")), "x y ");
  EXPECT_EQ(to_string(s, 0), "");
  // The format lists "-" and the pad is '_', so each listed character is replaced.
  EXPECT_EQ(to_string(f, text("a-b")), "a_b");
  EXPECT_EQ(to_string(h, text("handle text")), "handle text");
  // Called directly because the helper copies the characters, which would hide which pointer came
  // back.
  hstring shared = uds_col_to_string(t, s, 0, nullptr);
  EXPECT_EQ(shared, kvostr_empty());
}

TEST_F(TypedTable, ReadyMadeToStringCallbacks) {
  // Stripping drops the "-" that the default would turn into '_'. The width of 4 bounds the
  // single-line callback: in "a\r\nb\nc" the break at bytes 1 and 2 becomes two blanks, the one at
  // byte 4 stays.
  int f = add(UDS_STRING, "-", '_', 4);
  struct Case {
    UdsToStringFn fn;
    const char* in;
    const char* out;
  } cases[] = {
      {uds_tostring_stripped, "a-b", "ab"},
      {uds_tostring_quoted, "a-b", "\"a_b\""},
      {uds_tostring_quoted, "\"q\"", "\"q\""},
      {uds_tostring_single_line, "a\r\nb\nc", "a  b\nc"},  // within the first 4 bytes
      {uds_tostring_single_line, nullptr, ""},
      {uds_tostring_empty, "anything", ""},
  };
  for (const auto& c : cases) {
    uds_set_col_to_string(t, f, c.fn);
    EXPECT_EQ(to_string(f, text(c.in)), c.out) << (c.in ? c.in : "null");
  }
  uds_set_col_to_string(t, f, uds_tostring_long_cb);
  // The callback wins over the column type: 77 is printed as a number in a string column and never
  // read as an address.
  EXPECT_EQ(to_string(f, 77), "77");
}

TEST(UdsTypesCallbacks, ReadyMadeCompares) {
  EXPECT_EQ(uds_cmp_string_nocase(text("abc"), text("ABC"), nullptr, nullptr), 0);
  EXPECT_GT(uds_cmp_string_nocase(0, text("a"), nullptr, nullptr), 0);
  // Descending order: 3 against 5 is positive, so 5 comes first.
  EXPECT_GT(uds_cmp_long_desc(3, 5, nullptr, nullptr), 0);
  const char* detach = "--  --  --";
  EXPECT_LT(uds_cmp_detach_first(text(detach), text("a"), nullptr, nullptr), 0);
  EXPECT_GT(uds_cmp_detach_first(text("a"), text(detach), nullptr, nullptr), 0);
  EXPECT_EQ(uds_cmp_detach_first(text(detach), text(detach), nullptr, nullptr), 0);
  // Case is ignored here; by byte value 'a' (97) would come after 'B' (66).
  EXPECT_LT(uds_cmp_detach_first(text("alpha"), text("BETA"), nullptr, nullptr), 0);
  EXPECT_GT(uds_cmp_detach_first(0, text("a"), nullptr, nullptr), 0);
}

TEST_F(TypedTable, NestedTablesAreFreedWithTheirRow) {
  int c = add(UDS_HANDLE);
  // The free callback makes the handle column own its tables, so deleting the outer table also
  // deletes the nested one with its rows. No expectation checks this; a leak or double free shows
  // only under a memory checker.
  uds_set_col_free(t, c, uds_delete_checked);
  UdsRow row = uds_add_new_row(t);
  UdsTable* nested = uds_create();
  uds_add_col(nested, UDS_STRING, kvostr_dup("inner"), 0, nullptr, 0);
  udsrow_set_string_col_str(uds_add_new_row(nested), 0, "freed with the outer row");
  row[c] = reinterpret_cast<UdsValue>(nested);
  uds_add_new_row(t);  // a null nested table is skipped
}

}  // namespace
