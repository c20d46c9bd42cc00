// Property-set tables in the model file: the current and the previous form, value lists
// with references to tables not kept, and parents that would close a cycle.
#include "domains/coldom_file.h"

#include <gtest/gtest.h>

#include <string>

#include "dbms/dbms_test_support.h"
#include "domains/coldom.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "kelvo/udp.h"

namespace {

// Writes property-set tables to a memory stream and reads them back, in the current form (version
// 239) and the previous one (238). RoundTrip is the shared path: it stores parent indexes, writes,
// rewinds, reads and then points table at the table just read. Sets must therefore be looked up
// again with named after it, not used through pointers taken earlier. The value-list tests go
// below the table and call ColDomValuesWrite and ColDomValuesRead directly.
class ColDomFile : public dbms_test::DiagramWindowTest {
 protected:
  void SetUp() override {
    DiagramWindowTest::SetUp();
    target(174, 7);
    table = ColDomsGet(window);
    ASSERT_NE(table, nullptr);
    ColDomsCreateDefaultDomain(table, window);
    ms = kvoMemStreamNew();
  }
  void TearDown() override {
    kvoMemStreamFree(ms);
    // The window gives up its table while it still exists, before the base class tears down.
    ColDomsSet(window, nullptr);
    DiagramWindowTest::TearDown();
  }
  ColDom* domain(const char* name, ColDom* parent) {
    return ColDomNew(table, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, parent);
  }
  static void store(ColDom* set, int32_t id, const char* value) {
    ColDomSetStringValue(set, kvostr_dup(value), id, nullptr, 1, 1);
  }
  static std::string own_text(ColDom* set, int32_t id) {
    intptr_t v = 0;
    if (!ColDomFindLocalValue(set, id, &v)) return "<none>";
    return v ? reinterpret_cast<const char*>(v) : "<null>";
  }
  static bool own(ColDom* set, int32_t id) { return ColDomFindLocalValue(set, id, nullptr); }
  // Searches the table installed in the window, not the member table, so it also proves that a
  // read was installed. Gives null when no set has the name; the walk stops at the first match.
  ColDom* named(const char* name) {
    ColDom* found = nullptr;
    ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
      if (own_text(set, CDT_DOMAIN_NAME) == name) found = set;
      return !found;
    });
    return found;
  }
  // Writes the diagram's table and reads it back as the diagram's table.
  bool RoundTrip(bool previous) {
    UdsStream out;
    udsio_init_mem(&out, ms, 239);
    out.saveAsPrevious = previous;
    // Parents are pointers in memory but row indexes in the file, so the indexes must be brought
    // up to date before the write, or the reader would link sets by old numbers.
    ColDomsStoreParentIndexes(table, table);
    if (!ColDomsWrite(table, &out)) return false;
    kvoMemStreamRewind(ms);
    UdsStream in;
    // The previous form is written by a stream opened at 239 with saveAsPrevious set, but it must
    // be read as 238.
    udsio_init_mem(&in, ms, previous ? 238 : 239);
    table = ColDomsRead(&in, window, true, previous);
    EXPECT_EQ(ColDomsCheck(table), "");  // the lists read are summarised as they are
    return table != nullptr && ColDomsGetIfAny(window) == table;
  }
  // A user domain "Money" under "Base" with name, definition, note, flags, a UDP list
  // (38) and values of the 3000 range.
  void Fill() {
    ColDom* base = domain("Base", nullptr);
    ColDom* money = domain("Money", base);
    store(money, CDT_DATATYPE, "NUMBER(10,2)");
    store(money, CDT_DOMAIN_DEFINITION, "amounts");
    store(money, CDT_DOMAIN_NOTE, "a note");
    ColDomSetIntValue(money, CDT_DOMAIN_FLAGS, 1, 1);
    ColDomSetIntValue(money, 3007, 12, 1);
    store(money, 3001, "attribute definition");
    UdpList* udps = CreateUdpList();
    SetUdpListVal(udps, 4, "audited");
    // The set takes over the list, so it is not freed here.
    ColDomSetHandleValue(money, CDT_UDP_DOMAIN_8, reinterpret_cast<intptr_t>(udps), 1);
  }
  ColDoms* table = nullptr;
  KvoMemStream* ms = nullptr;
};

TEST_F(ColDomFile, CurrentFormKeepsSetsTextsFlagsParentsAndNewIds) {
  Fill();
  int before = uds_get_nrows(table);
  ASSERT_TRUE(RoundTrip(false));
  EXPECT_EQ(uds_get_nrows(table), before);
  ColDom* money = named("Money");
  ASSERT_NE(money, nullptr);
  // Both sides come from the table just read, so this compares the rebuilt link, not an old
  // pointer.
  EXPECT_EQ(money->parent, named("Base"));
  EXPECT_EQ(money->kind, COLDOM_USER);
  EXPECT_EQ(own_text(money, CDT_DATATYPE), "NUMBER(10,2)");
  EXPECT_EQ(own_text(money, CDT_DOMAIN_DEFINITION), "amounts");
  EXPECT_EQ(own_text(money, CDT_DOMAIN_NOTE), "a note");
  intptr_t v = 0;
  ASSERT_TRUE(ColDomFindLocalValue(money, CDT_DOMAIN_FLAGS, &v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(ColDomFindLocalValue(money, 3007, &v));
  EXPECT_EQ(v, 12);
  EXPECT_EQ(own_text(money, 3001), "attribute definition");
  ASSERT_TRUE(ColDomFindLocalValue(money, CDT_UDP_DOMAIN_8, &v));
  EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(v), 4), "audited");
  ColDom* fallback = nullptr;
  EXPECT_EQ(ColDomsFindByKind(table, COLDOM_DEFAULT, &fallback), 1);
  // A set saved without a parent comes back without one, although the table has a default domain;
  // compare the refused parent in the cycle test, which is replaced by that domain.
  EXPECT_EQ(named("Base")->parent, nullptr);
}

TEST_F(ColDomFile, PreviousFormLosesOnlyTheNewIdsAndRenamesTheDefaultDomain) {
  Fill();
  ASSERT_TRUE(RoundTrip(true));
  ColDom* money = named("Money");
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->parent, named("Base"));
  EXPECT_EQ(own_text(money, CDT_DATATYPE), "NUMBER(10,2)");
  EXPECT_EQ(own_text(money, CDT_DOMAIN_DEFINITION), "amounts");
  EXPECT_EQ(own_text(money, CDT_DOMAIN_NOTE), "a note");
  // The flags survive the previous form, while the values of the 3000 range and the UDP list are
  // left out of it.
  EXPECT_TRUE(own(money, CDT_DOMAIN_FLAGS));
  EXPECT_FALSE(own(money, 3007));
  EXPECT_FALSE(own(money, 3001));
  EXPECT_FALSE(own(money, CDT_UDP_DOMAIN_8));
  ColDom* fallback = nullptr;
  ASSERT_EQ(ColDomsFindByKind(table, COLDOM_DEFAULT, &fallback), 1);
  // The default domain is still found by its kind; only its name differs after the previous form.
  EXPECT_EQ(own_text(fallback, CDT_DOMAIN_NAME), "<unknown>");
}

TEST_F(ColDomFile, ReferencesToTablesNotKeptReadAsNull) {
  ColDom* money = domain("Money", nullptr);
  // These rows exist with a null value. After the read each id must still be present with 0, which
  // is not the same as an absent id.
  ColDomPutValue(money, CDT_VALIDATION, 0);
  ColDomPutValue(money, CDT_DEFAULT, 0);
  ColDomPutValue(money, CDT_DATA_SOURCES, 0);
  store(money, CDT_DATATYPE, "");
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ASSERT_TRUE(ColDomValuesWrite(money->values, &out));
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 239);
  UdsTable* list = ColDomValuesRead(&in);
  ASSERT_NE(list, nullptr);
  // Starts at 1, so the 0 expected below has to be written by the look-up.
  intptr_t v = 1;
  ASSERT_TRUE(ColDomValuesFindRow(list, CDT_VALIDATION, &v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(ColDomValuesFindRow(list, CDT_DATA_SOURCES, &v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(ColDomValuesFindRow(list, CDT_DATATYPE, &v));
  EXPECT_STREQ(reinterpret_cast<const char*>(v), "");
  uds_delete(list);
}

// A stored list is kept as read when it is a proper list; one with a hole or an id twice
// becomes a list of one row per id, the later value winning. Either writes as a new list.
TEST_F(ColDomFile, StoredValueListsReadAsListsOfOneRowPerId) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, const char*>> rows;  // a null text stands for a hole
    std::vector<std::pair<int32_t, std::string>> read;
  } cases[] = {
      {"proper",
       {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}},
       {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}}},
      {"hole",
       {{CDT_DATATYPE, "INT"}, {0, nullptr}, {CDT_DOMAIN_NOTE, "n"}},
       {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}}},
      {"id twice",
       {{CDT_DATATYPE, "INT"}, {CDT_DOMAIN_NOTE, "n"}, {CDT_DATATYPE, "CHAR"}},
       {{CDT_DATATYPE, "CHAR"}, {CDT_DOMAIN_NOTE, "n"}}},
  };
  for (const Case& c : cases) {
    // Rows are appended by hand because ColDomValuesPut keeps one row per id and could not build
    // the hole or the repeated id.
    UdsTable* stored = ColDomValuesNew();
    for (const auto& [id, text] : c.rows) {
      UdsRow row = uds_append_new_row(stored);
      ASSERT_NE(row, nullptr);
      row[0] = id;
      row[1] = reinterpret_cast<UdsValue>(text ? kvostr_dup(text) : nullptr);
      // Deleting the row just appended leaves its slot behind: the "hole" case then has three
      // slots but two rows.
      if (!text) uds_delete_row_at(stored, uds_get_nslots(stored) - 1);
    }
    // Each case needs an empty stream; TearDown frees the last one.
    kvoMemStreamFree(ms);
    ms = kvoMemStreamNew();
    UdsStream out;
    udsio_init_mem(&out, ms, 239);
    ASSERT_TRUE(ColDomValuesWrite(stored, &out)) << c.what;
    uds_delete(stored);
    kvoMemStreamRewind(ms);
    UdsStream in;
    udsio_init_mem(&in, ms, 239);
    UdsTable* list = ColDomValuesRead(&in);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(ColDomValuesCheck(list), "") << c.what;
    std::vector<std::pair<int32_t, std::string>> read;
    for (int i = 0; i < uds_get_nslots(list); ++i)
      if (UdsRow row = uds_row_by_index(list, i))
        read.emplace_back(static_cast<int32_t>(row[0]), reinterpret_cast<const char*>(row[1]));
    // Order counts as well: in "id twice" the later CHAR takes the place of INT in the first row,
    // ahead of the note, and no third row remains.
    EXPECT_EQ(read, c.read) << c.what;
    // The list read and a new list of the same values write the same bytes.
    UdsTable* fresh = ColDomValuesNew();
    for (const auto& [id, text] : c.read)
      ColDomValuesPut(fresh, id, reinterpret_cast<intptr_t>(kvostr_dup(text.c_str())));
    std::vector<std::string> bytes;
    // Both lists are deleted inside this loop, so neither may be used after it.
    for (UdsTable* t : {list, fresh}) {
      KvoMemStream* m = kvoMemStreamNew();
      UdsStream w;
      udsio_init_mem(&w, m, 239);
      ASSERT_TRUE(ColDomValuesWrite(t, &w));
      std::string b;
      kvoMemStreamRewind(m);
      for (char ch; kvoMemStreamRead(m, &ch, 1);) b += ch;
      bytes.push_back(b);
      kvoMemStreamFree(m);
      uds_delete(t);
    }
    EXPECT_EQ(bytes[0], bytes[1]) << c.what;
  }
}

TEST_F(ColDomFile, AParentThatClosesACycleIsRefusedAndTheSetKeepsTheDefaultDomain) {
  ColDom* a = domain("A", nullptr);
  ColDom* b = domain("B", a);
  // B is already under A, so the two now form a ring in memory, and climbing the parents from
  // either would not end.
  a->parent = b;  // what a damaged file describes
  ASSERT_TRUE(RoundTrip(false));
  ColDom* ra = named("A");
  ColDom* rb = named("B");
  ColDom* fallback = nullptr;
  ColDomsFindByKind(table, COLDOM_DEFAULT, &fallback);
  ASSERT_NE(fallback, nullptr);
  // A is linked first and gets B. Linking B to A would then close the ring, so B goes under the
  // default domain and every climb ends there.
  EXPECT_EQ(ra->parent, rb);
  EXPECT_EQ(rb->parent, fallback);
  // Lookups end.
  EXPECT_FALSE(ColDomLookupInherited(ra, CDT_DATATYPE, nullptr, nullptr, nullptr, 0) == -1);
}

TEST_F(ColDomFile, DamagedStreamsFailAndKeepTheWindowsTable) {
  Fill();
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ColDomsStoreParentIndexes(table, table);
  ASSERT_TRUE(ColDomsWrite(table, &out));
  kvoMemStreamRewind(ms);
  std::string bytes;
  char c;
  while (kvoMemStreamRead(ms, &c, 1)) bytes.push_back(c);
  // The bytes are of the current form, cut after 2 bytes, after a third and one byte short of the
  // end. Both readers must fail on each, the previous one too.
  for (bool previous : {false, true})
    for (size_t cut : {size_t{2}, bytes.size() / 3, bytes.size() - 1}) {
      KvoMemStream* part = kvoMemStreamNew();
      kvoMemStreamWrite(part, bytes.data(), cut);
      kvoMemStreamRewind(part);
      UdsStream in;
      udsio_init_mem(&in, part, previous ? 238 : 239);
      EXPECT_EQ(ColDomsRead(&in, window, true, previous), nullptr) << cut;
      // A failed read must leave the same table installed, so the new one may replace it only once
      // the whole stream has been read.
      EXPECT_EQ(ColDomsGetIfAny(window), table);
      kvoMemStreamFree(part);
    }
}

TEST_F(ColDomFile, NullTableIsWrittenAsNoColumnsAndInstallsAnEmptyOne) {
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ASSERT_TRUE(ColDomsWrite(nullptr, &out));
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 239);
  // A table without columns is valid input, unlike a cut stream: the result is an empty table, not
  // null.
  ColDoms* read = ColDomsRead(&in, window, true, false);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ColDomsGetIfAny(window), read);
  // Keeps the fixture's pointer on the table the window now has.
  table = read;
}

}  // namespace
