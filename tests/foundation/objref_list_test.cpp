// Object-reference lists.
#include "foundation/objref_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds_sort.h"

namespace {

std::vector<std::string> sorted_names(int kind) {
  UdsTable* t = ObjRefListCreate(kind);
  struct Entry {
    const char* name;
    const char* display;
  } entries[] = {{"beta", nullptr}, {"Alpha", "zulu"}, {"gamma", "Delta"}};
  for (const auto& e : entries) {
    UdsRow row = uds_add_new_row(t);
    ObjRefSetName(row, e.name);
    if (e.display) udsrow_set_string_col_str(row, OBJREF_DISPLAY, e.display);
  }
  static const int kByName[] = {OBJREF_NAME, -1};
  uds_sort(t, kByName);
  std::vector<std::string> out;
  for (int i = 0; i < 3; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    hstring shown = uds_col_to_string(t, OBJREF_NAME, row[OBJREF_NAME], row);
    out.push_back(std::string(ObjRefGetName(row)) + "/" + shown);
    mem_free(shown);
  }
  ObjRefListDelete(t);
  return out;
}

TEST(ObjRefList, KindMinus3SortsNamesIgnoringCaseAndIgnoresDisplayTexts) {
  EXPECT_EQ(sorted_names(-3),
            (std::vector<std::string>{"Alpha/Alpha", "beta/beta", "gamma/gamma"}));
}

TEST(ObjRefList, OtherKindsShowAndSortByTheDisplayText) {
  EXPECT_EQ(sorted_names(1), (std::vector<std::string>{"beta/beta", "gamma/Delta", "Alpha/zulu"}));
}

TEST(ObjRefList, LayoutAndAccessors) {
  UdsTable* t = ObjRefListCreate(0);
  ASSERT_EQ(t->ncols, OBJREF_NCOLS);
  EXPECT_EQ(t->blockLimit, 2030);
  EXPECT_EQ(t->cols[OBJREF_NAME].width, 200);
  EXPECT_EQ(t->cols[OBJREF_KIND].type, UDS_LONG);
  EXPECT_EQ(t->cols[OBJREF_DISPLAY].type, UDS_STRING);
  EXPECT_EQ(t->cols[OBJREF_OBJECT].type, UDS_HANDLE);
  EXPECT_EQ(t->cols[OBJREF_OWNER].compare, uds_cmp_string_nocase);
  EXPECT_EQ(t->cols[OBJREF_NAME].name, nullptr);
  UdsRow row = uds_add_new_row(t);
  static const char kOwner[] = "dbo";
  ObjRefSetOwner(row, kOwner);
  ObjRefSetText(row, "second");
  ObjRefSetKind(row, 17);
  ObjRefSetObject(row, 1234);
  EXPECT_EQ(ObjRefGetOwner(row), kOwner);
  EXPECT_STREQ(ObjRefGetText(row), "second");
  EXPECT_EQ(ObjRefGetKind(row), 17);
  EXPECT_EQ(ObjRefGetObject(row), 1234);
  UdsRow found = nullptr;
  EXPECT_EQ(uds_col_has_value(t, OBJREF_OWNER, reinterpret_cast<UdsValue>("DBO"), nullptr, &found),
            1);
  EXPECT_EQ(found, row);
  ObjRefListDelete(t);
  ObjRefListDelete(nullptr);
}

}  // namespace
