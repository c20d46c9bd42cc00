// Handle lists.
#include "foundation/handle_list.h"

#include <gtest/gtest.h>

#include "foundation/memory.h"

namespace {

// Exercises lists of cells that hold handles: access by index, removal, search, appending and a
// failed allocation. The struct below ties a list's setup and release to a scope, so a test that
// stops early still frees its cells. An append moves cells out of the source list and leaves it
// with a null array, which keeps two destructors from releasing the same memory.
struct List : HandleList {
  List() { HandleListInit(this); }
  ~List() { HandleListDelete(this); }
};

TEST(HandleList, CellsHoldPointerSizedHandles) {
  List list;
  int a, b;
  HandleListAddHandle(&list, reinterpret_cast<intptr_t>(&a));
  HandleListAddHandle(&list, reinterpret_cast<intptr_t>(&b));
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(HandleListGetHandle(&list, 1), reinterpret_cast<intptr_t>(&b));
  EXPECT_EQ(HandleListGetHandle(&list, 2), 0);
  EXPECT_EQ(HandleListGetHandle(&list, -1), 0);
  // Setting returns the value stored, or 0 for an index outside the list, so storing 0 could not
  // be told from a failure by the result.
  EXPECT_EQ(HandleListSetHandle(&list, 0, 7), 7);
  EXPECT_EQ(HandleListGetHandle(&list, 0), 7);
  EXPECT_EQ(HandleListSetHandle(&list, 5, 7), 0);
  EXPECT_EQ(HandleListIndexOf(&list, HandleListLastCell(&list)), 1);
}

TEST(HandleList, RemovalMovesTheLastCellIntoTheHole) {
  List list;
  for (intptr_t h : {10, 20, 30}) HandleListAddHandle(&list, h);
  HandleListRemoveAt(&list, 0);
  EXPECT_EQ(list.count, 2);
  // Order is not kept: 10, 20, 30 without index 0 becomes 30, 20. An index held for the last cell
  // is stale after a removal.
  EXPECT_EQ(HandleListGetHandle(&list, 0), 30);
  EXPECT_EQ(HandleListGetHandle(&list, 1), 20);
  HandleListRemoveAt(&list, 7);  // invalid: nothing
  EXPECT_EQ(list.count, 2);
}

TEST(HandleList, RemovingTheOnlyCellFreesTheArray) {
  List list;
  HandleListAddHandle(&list, 1);
  HandleListRemoveAt(&list, 0);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.cells, nullptr);
  EXPECT_EQ(HandleListLastCell(&list), nullptr);
  EXPECT_EQ(HandleListIndexOf(&list, nullptr), -1);
}

TEST(HandleList, HasHandleStopsAtTheFirstEmptyCell) {
  List list;
  for (intptr_t h : {1, 0, 3}) HandleListAddHandle(&list, h);
  EXPECT_EQ(HandleListHasHandle(&list, 1), 1);
  // The 3 is in the list, but the search ends at the 0 before it. A stored 0 therefore hides what
  // follows.
  EXPECT_EQ(HandleListHasHandle(&list, 3), 0);
}

TEST(HandleList, AddCellAndAppendList) {
  List a, b;
  auto* cell = static_cast<char*>(HandleListAddCell(&a, 3));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell[0] | cell[1] | cell[2], 0);
  HandleListSetHandle(&a, 0, 0x010203);  // only the cell's bytes are written
  EXPECT_EQ(HandleListGetHandle(&a, 0) & 0xFFFFFF, 0x010203);
  HandleListAddHandle(&b, 5);
  HandleListAddHandle(&b, 6);
  HandleListAppendList(&a, &b);
  // One cell of its own and two taken over make 3, with the 6 at index 2.
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(HandleListGetHandle(&a, 2), 6);
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.cells, nullptr);
  List empty;
  HandleListAppendList(&empty, &a);  // takes the array over
  EXPECT_EQ(empty.count, 3);
  EXPECT_EQ(a.cells, nullptr);
}

TEST(HandleList, OutOfMemoryLeavesTheListAsItWas) {
  List list;
  HandleListAddHandle(&list, 1);
  // Makes the next allocation fail, so the second add cannot get its memory.
  mem_fail_next(1);
  EXPECT_EQ(HandleListAddHandle(&list, 2), nullptr);
  EXPECT_EQ(list.count, 1);
  HandleListDelete(nullptr);
}

}  // namespace
