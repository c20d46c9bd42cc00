// Runtime tables: columns found by name, text cells that own their copy, cells outside the
// table answered as none, and rows found by value.
#include "kelvo/table_runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RuntimeTableTest : public ::testing::Test {
 protected:
  // googletest makes a new fixture object for each test, so every test starts with its own empty
  // table and deletes it here.
  void TearDown() override { kvoRtDelete(t); }
  // Cells are integers, and in a text column the integer is a string's address. Null becomes
  // "(none)" so that a missing text fails a comparison instead of crashing it.
  static std::string Text(intptr_t value) {
    const char* text = reinterpret_cast<const char*>(value);
    return text ? text : "(none)";
  }
  KvoRtTable* t = kvoRtCreate("Synonyms");
};

TEST_F(RuntimeTableTest, ColumnsAreFoundByNameAndKeepTheirType) {
  EXPECT_EQ(Text(reinterpret_cast<intptr_t>(kvoRtTableName(t))), "Synonyms");
  EXPECT_EQ(kvoRtAddColumn(t, "Name", KVO_RT_TEXT), 0);
  EXPECT_EQ(kvoRtAddColumn(t, "QB Id", KVO_RT_NUMBER), 1);
  struct Case {
    const char* label;
    const char* name;
    int type;
  } refused[] = {
      {"no name", nullptr, KVO_RT_TEXT}, {"empty name", "", KVO_RT_TEXT}, {"unknown type", "X", 9}};
  // A refused column returns -1 and takes no index, so the count below is still 2.
  for (const Case& c : refused) EXPECT_EQ(kvoRtAddColumn(t, c.name, c.type), -1) << c.label;
  EXPECT_EQ(kvoRtColumnCount(t), 2);
  EXPECT_EQ(kvoRtFindColumn(t, "QB Id"), 1);
  EXPECT_EQ(kvoRtFindColumn(t, "qb id"), -1);  // names compare exactly
  EXPECT_EQ(kvoRtColumnType(t, 1), KVO_RT_NUMBER);
  EXPECT_EQ(kvoRtColumnType(t, 2), 0);
  EXPECT_EQ(Text(reinterpret_cast<intptr_t>(kvoRtColumnName(t, 0))), "Name");
  EXPECT_EQ(kvoRtColumnName(t, -1), nullptr);
}

TEST_F(RuntimeTableTest, TextCellsOwnTheirCopy) {
  kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
  kvoRtAddColumn(t, "Value Object", KVO_RT_OBJECT);
  int row = kvoRtAddRow(t);
  char name[] = "S1";
  EXPECT_EQ(kvoRtSetValue(t, row, 0, reinterpret_cast<intptr_t>(name)), 1);
  // Changing the caller's buffer after the call shows that the cell kept a copy and not the
  // address.
  name[1] = '2';
  EXPECT_EQ(Text(kvoRtGetValue(t, row, 0)), "S1");
  // An object cell keeps the number as given. 0x1234 is no usable address, so the table must not
  // read through it.
  EXPECT_EQ(kvoRtSetValue(t, row, 1, 0x1234), 1);
  EXPECT_EQ(kvoRtGetValue(t, row, 1), 0x1234);
  // A column added later gives existing rows an empty cell.
  kvoRtAddColumn(t, "String", KVO_RT_TEXT);
  EXPECT_EQ(kvoRtGetValue(t, row, 2), 0);
  // Storing 0 in a text cell empties it.
  EXPECT_EQ(kvoRtSetValue(t, row, 0, 0), 1);
  EXPECT_EQ(kvoRtGetValue(t, row, 0), 0);
}

TEST_F(RuntimeTableTest, CellsOutsideTheTableAreNone) {
  kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
  kvoRtAddRow(t);
  struct Case {
    int row, col;
  } outside[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // With one row and one column only cell (0, 0) exists, and each case lies one step outside it.
  // The bounds have to be checked before the value is used: in this text column 7 would be read as
  // a string's address.
  for (const Case& c : outside) {
    EXPECT_EQ(kvoRtSetValue(t, c.row, c.col, 7), 0) << c.row << "," << c.col;
    EXPECT_EQ(kvoRtGetValue(t, c.row, c.col), 0);
  }
  EXPECT_EQ(kvoRtRowCount(nullptr), 0);
  EXPECT_EQ(kvoRtAddRow(nullptr), -1);
  EXPECT_EQ(kvoRtFindColumn(nullptr, "Name"), -1);
}

TEST_F(RuntimeTableTest, RowsAreFoundByValue) {
  kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
  kvoRtAddColumn(t, "Id", KVO_RT_NUMBER);
  for (const char* name : {"A", "B"}) {
    int row = kvoRtAddRow(t);
    kvoRtSetValue(t, row, 0, reinterpret_cast<intptr_t>(name));
    kvoRtSetValue(t, row, 1, row + 10);
  }
  kvoRtAddRow(t);  // a row without a name
  // The cell holds its own copy at another address, so text is matched by content.
  EXPECT_EQ(kvoRtFindRow(t, 0, reinterpret_cast<intptr_t>("B")), 1);
  // Searching for 0 finds the first cell without a value, here the nameless row 2.
  EXPECT_EQ(kvoRtFindRow(t, 0, 0), 2);
  EXPECT_EQ(kvoRtFindRow(t, 1, 10), 0);
  EXPECT_EQ(kvoRtFindRow(t, 1, 99), -1);
  // A column that does not exist gives -1, the same answer as a value not found.
  EXPECT_EQ(kvoRtFindRow(t, 5, 10), -1);
}

}  // namespace
