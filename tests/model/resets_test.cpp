/*
 * Exercises the id tables a diagram window keeps for migrated features and reset defaults, the
 * dialog that picks which definition migrates, and the reset request sent to the host window. Most
 * tests change a switch through its setter, then read both the getter and the raw window property
 * or table, so the two views are held against each other. A table carries one id in column 0 of
 * each row, and the expected vectors check row order as well. Stored tables pass through a memory
 * stream in a given format before they are read into the window.
 */
#include "model/resets.h"

#include "foundation/mem_stream.h"
#include "foundation/uds.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/startup.h"
#include "model/property_sets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using MigrateFeatures = ModelTest;

// Dialogs need the library started (its dialog class).
class DefinitionDialog : public ModelTest {
 protected:
  // The library start comes first; if it fails, the assertion returns before the base fixture
  // builds its window.
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    ModelTest::SetUp();
  }
};

// Walks slots rather than rows: an index that yields no row is skipped, and the remaining ids keep
// their table order.
std::vector<int32_t> Ids(UdsTable* table) {
  std::vector<int32_t> ids;
  for (int i = 0; i < uds_get_nslots(table); ++i)
    if (UdsRow row = uds_row_by_index(table, i)) ids.push_back(uds_row_val(0, row));
  return ids;
}

// The test switches nothing itself, so these are the rows of a fresh diagram. 3, 4, 2, 27 is their
// order in the table, not a sorted list, and feature 5 shows that an id without a row reads as 0.
TEST_F(MigrateFeatures, NewDiagramMigratesRuleDefaultDatatypeAndPhysicalOnly) {
  EXPECT_EQ(Ids(ResetsGet(window, KP_MIGRATE_FEATURES)), (std::vector<int32_t>{3, 4, 2, 27}));
  for (int32_t id : {2, 3, 4, 27}) EXPECT_EQ(kvoGetMigrateFeature(window, id), 1) << id;
  EXPECT_EQ(kvoGetMigrateFeature(window, 5), 0);
  EXPECT_EQ(Ids(ResetsGet(window, KP_RESET_DEFAULTS)), (std::vector<int32_t>{1}));
}

// Each call is made twice because the second must change nothing. Removing 2 from 3, 4, 2, 27
// leaves 3, 4, 27, and switching on 5 appends it at the end.
TEST_F(MigrateFeatures, SwitchingAFeatureAddsOrRemovesItsRowOnce) {
  kvoSetMigrateFeature(window, 2, 0);
  kvoSetMigrateFeature(window, 2, 0);
  kvoSetMigrateFeature(window, 5, 1);
  kvoSetMigrateFeature(window, 5, 1);
  kvoSetMigrateFeature(window, 0, 1);  // no property type: nothing
  EXPECT_EQ(Ids(ResetsGet(window, KP_MIGRATE_FEATURES)), (std::vector<int32_t>{3, 4, 27, 5}));
}

// The bit 0x200000 means that columns do not migrate, so cleared preferences read as switched on.
TEST_F(MigrateFeatures, ColumnPropertySwitchIsTheInverseOfItsPreferenceBit) {
  kvoSetMigrateColdom(window, 0);
  EXPECT_EQ(GetWindowProp(window, WP_PREFS) & 0x200000, 0x200000);
  EXPECT_EQ(kvoGetMigrateColdom(window), 0);
  kvoSetMigrateColdom(window, 1);
  EXPECT_EQ(GetWindowProp(window, WP_PREFS) & 0x200000, 0);
  EXPECT_EQ(kvoGetMigrateColdom(window), 1);
}

// The setter writes 7001 or 7003 only, but the getter also answers 1 for 7002. Passing the
// getter's answer back to the setter would therefore turn 7002 into 7001.
TEST_F(MigrateFeatures, DefinitionPreferenceTakesTheFirstOrTheLastChoice) {
  prefs_set_migrate_attribute_def(window, 1);
  EXPECT_EQ(GetWindowProp(window, WP_MIGRATE_DEFINITION), 7001);
  EXPECT_EQ(prefs_get_migrate_attribute_def(window), 1);
  prefs_set_migrate_attribute_def(window, 0);
  EXPECT_EQ(GetWindowProp(window, WP_MIGRATE_DEFINITION), 7003);
  EXPECT_EQ(prefs_get_migrate_attribute_def(window), 0);
  SetWindowProp(window, WP_MIGRATE_DEFINITION, 7002);
  EXPECT_EQ(prefs_get_migrate_attribute_def(window), 1);
}

// A features table as a model file of the format stores it.
std::vector<int32_t> ReadBack(HWND window, int32_t format, std::vector<int32_t> stored,
                              bool* read) {
  UdsTable* table = ResetsNew();
  for (int32_t id : stored) udsrow_set_int_col(uds_append_new_row(table), 0, id);
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream out;
  udsio_init_mem(&out, ms, format);
  uds_write(table, &out, nullptr);
  // Freed before reading, so the ids returned below can come only from the stream.
  uds_delete(table);
  // Writing leaves the position behind the table; reading has to start at its first byte.
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, format);
  *read = ResetsReadMigrateFeatures(window, &in, format);
  kvoMemStreamFree(ms);
  // Reads the raw property because ResetsGet would fill in the defaults and hide an empty result.
  auto* kept = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, KP_MIGRATE_FEATURES));
  return kept ? Ids(kept) : std::vector<int32_t>{};
}

// At format 180 the ids from 6 are raised by 996, so 6 becomes 1002 and 7 becomes 1003, while a -1
// row stays as it is. Its absence switches column migration off; at 187 its absence means nothing.
TEST_F(MigrateFeatures, OlderFilesKeepTheColumnSwitchAsAMinusOneRow) {
  struct Case {
    const char* label;
    int32_t format;
    std::vector<int32_t> stored, ids;
    int migrate_coldom;
  } cases[] = {
      {"format 180 with -1: columns keep migrating", 180, {-1, 6}, {-1, 1002}, 1},
      {"format 180 without: column migration is off", 180, {6, 7}, {1002, 1003}, 0},
      {"format 187 is read as it is", 187, {3, 4}, {3, 4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The second case leaves the column bit set. Without this reset the third case would inherit
    // it and read 0 instead of 1.
    SetWindowProp(window, WP_PREFS, 0);
    bool read = false;
    EXPECT_EQ(ReadBack(window, c.format, c.stored, &read), c.ids);
    EXPECT_TRUE(read);
    EXPECT_EQ(kvoGetMigrateColdom(window), c.migrate_coldom);
  }
}

TEST_F(MigrateFeatures, AMinusOneRowPushesNothingDown) {
  bool read = false;
  // The window's table now holds -1 and 1002 in place of the defaults.
  ReadBack(window, 180, {-1, 6}, &read);
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  AttributeRecord* id = Att(a, "id");
  Rel(REL_IDENTIFYING, a, b);
  // B was given no attributes of its own, so its first one is the key that the relationship
  // brought down from A.
  AttributeRecord* copy = EntFirstAtt(b);
  ASSERT_NE(copy, nullptr);
  std::vector<int32_t> before = ColDomOwnTypes(AttGetOwnColDom(copy));
  KeyMigrateAtt(a, id, id, MIGRATE_FEATURES, nullptr);
  // Neither the -1 row nor the raised id names a property the key has: nothing changes.
  EXPECT_EQ(ColDomOwnTypes(AttGetOwnColDom(copy)), before);
}

// The stream is empty, so the read fails and the property stays 0 instead of holding a partial
// table.
TEST_F(MigrateFeatures, UnreadableTableLeavesThePropertyEmpty) {
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream in;
  udsio_init_mem(&in, ms, 190);
  EXPECT_FALSE(ResetsReadMigrateFeatures(window, &in, 190));
  kvoMemStreamFree(ms);
  EXPECT_EQ(KelvoGetWindowProp(window, KP_MIGRATE_FEATURES), 0);
  // The defaults come back on first use.
  EXPECT_EQ(kvoGetMigrateFeature(window, 27), 1);
}

TEST_F(DefinitionDialog, StoresAClickAndCancelRestoresTheOpeningChoice) {
  struct Case {
    const char* label;
    int button;
    intptr_t stored;
    intptr_t modified;
  } cases[] = {
      {"OK keeps the click and marks the model changed", 2002, 7001, 1},
      {"Cancel puts back what the dialog found", 2, 7003, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetWindowProp(window, WP_MIGRATE_DEFINITION, 7003);
    SetWindowProp(window, WP_MODIFIED, 0);
    intptr_t during = 0;
    // The script is registered before the dialog runs, since the call below returns only after a
    // button has closed it. The click already reaches the property while the dialog is open, so
    // Cancel has to write 7003 back.
    ui::on_dialog(IDD_MIGRATE_DEFINITION, [&](HWND dlg) {
      ui::click(dlg, 7001);
      during = GetWindowProp(window, WP_MIGRATE_DEFINITION);
      ui::press(dlg, c.button);
    });
    EXPECT_EQ(MigrateDefinitionDialog(window), c.button);
    EXPECT_EQ(during, 7001);
    EXPECT_EQ(GetWindowProp(window, WP_MIGRATE_DEFINITION), c.stored);
    EXPECT_EQ(GetWindowProp(window, WP_MODIFIED), c.modified);
  }
}

TEST_F(MigrateFeatures, ResetRequestCarriesTheTextsAndTheLocalValuesOfTheSet) {
  EntityRecord* a = Entity("A");
  AttributeRecord* id = Att(a, "id");
  ColDom* set = AttGetOrCreateLocalColDom(id, a);
  // This definition is the one value the test puts into the local set; the request is expected to
  // list it as the single id 3001.
  ColDomSetStringValue(set, CDT_DEFINITION, "the key", true, true);
  std::vector<std::string> texts;
  std::vector<int32_t> ids;
  intptr_t logical = -1;
  // The host's window procedure answers message 1037.
  static std::function<LRESULT(LPARAM)> answer;
  // Texts and ids are copied while the message is being handled, so the checks do not depend on
  // how long the request block lives.
  answer = [&](LPARAM lp) -> LRESULT {
    auto* block = reinterpret_cast<KvoResetRequest*>(lp);
    for (const char* t : block->texts) texts.push_back(t ? t : "");
    ids = Ids(block->resets);
    logical = block->logical;
    return 412;
  };
  // A window procedure must be a plain function pointer, so this lambda captures nothing and
  // reaches the handler through static storage.
  SetWindowLongPtr(window, GWLP_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                     if (m == KVO_MSG_RESET_PROPERTIES) return answer(lp);
                     return DefWindowProc(w, m, wp, lp);
                   }));
  UdsTable* resets = ResetsNew();
  // The 412 returned by the handler comes back as the result of the whole call.
  EXPECT_EQ(ResetFunction(window, resets, reinterpret_cast<intptr_t>(a), set, 0, 0, 0, 0, 0, 0,
                          KelvoGetDBMS(window), 1),
            412);
  uds_delete(resets);
  EXPECT_EQ(texts, (std::vector<std::string>{"Reset Properties - Entity A.id : ", "Attribute: id",
                                             "Entity: A", "Logical properties",
                                             "Reset the logical properties to their inherited "
                                             "values."}));
  EXPECT_EQ(ids, (std::vector<int32_t>{3001}));
  EXPECT_EQ(logical, 1);
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

// Feature 2 is on in a fresh diagram but reads 0 here, because without a table there are no
// defaults to consult. The setter must accept such windows too.
TEST(MigrateFeaturesWithoutDiagram, NothingIsKeptOrLeaked) {
  // A window without the diagram's property arrays keeps no table.
  HWND plain = CreateWindowEx(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (HWND w : {static_cast<HWND>(nullptr), plain}) {
    EXPECT_EQ(ResetsGet(w, KP_MIGRATE_FEATURES), nullptr);
    EXPECT_EQ(kvoGetMigrateFeature(w, 2), 0);
    kvoSetMigrateFeature(w, 2, 1);
  }
  DestroyWindow(plain);
}

}  // namespace
}  // namespace model_test
