// The synonym table as data: its stream form (exact layout, round trips, damaged bytes
// refused), the editing copy and its commit, and the queries that hand synonyms to outside
// callers in runtime tables.
#include <string>
#include <vector>

#include "dbms/epp.h"
#include "dbms/epp_fixtures.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/index_fixture.h"
#include "indexes/synonyms.h"
#include "indexes/udp_list.h"
#include "kelvo/table_runtime.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

namespace index_test {
namespace {

using Bytes = std::vector<unsigned char>;

// The fixture has one table T with a key column ID, and the synonym table made for it on demand.
// The static helpers turn a synonym table into bytes and back, so a test can compare the bytes or
// damage them. The fixture does not free what Read or SynonymsCopy returns: a test that gets a
// table from them releases it with uds_delete.
class SynonymTableTest : public IndexTest {
 public:
  void SetUp() override {
    IndexTest::SetUp();
    table = Entity("T");
    Att(table, "ID");
    // The 1 asks for the table to be created; with 0 an entity that has no synonyms yields null.
    synonyms = TableGetSynonyms(table, 1);
  }
  // Gives back the row itself. New names are sorted in, so a row's slot number may change with the
  // next Add while the row pointer stays usable; tests keep the pointer and not the index.
  UdsRow Add(const char* name, int32_t qb_id = 0) {
    UdsRow row = SynonymsNewSynonym(synonyms, name);
    SynonymSetQBId(row, qb_id);
    return row;
  }
  // The lookup goes by system and numeric id, not by keyword, so a value is found only if SetProp
  // was given the same id.
  static const char* Prop(UdsRow row, DbmsId dbms, int32_t id) {
    return reinterpret_cast<const char*>(epp_get_prop_by_id(SynonymGetEpps(row, 0), dbms, id));
  }
  static void SetProp(UdsRow row, DbmsId dbms, const char* keyword, int32_t id, const char* value) {
    epp_put_prop(SynonymGetEpps(row, 1), dbms, keyword, value, 0, nullptr, true, id);
  }
  // Walks slots and not rows, because a deleted row leaves an empty slot behind. The holes do not
  // show in the result, so a test that cares about them compares uds_get_nslots as well. A null
  // table gives an empty list.
  static std::vector<std::string> Names(UdsTable* t) {
    std::vector<std::string> out;
    for (int i = 0; t && i < uds_get_nslots(t); ++i)
      if (UdsRow r = uds_row_by_index(t, i)) out.push_back(Str(SynonymGetName(r)));
    return out;
  }
  // The bytes SynonymsWrite gives in a memory stream.
  static Bytes Written(UdsTable* t, bool previous = false) {
    KvoMemStream* ms = kvoMemStreamNew();
    UdsStream s;
    // The stream version is 239 in both cases; only saveAsPrevious selects the older layout.
    udsio_init_mem(&s, ms, 239);
    s.saveAsPrevious = previous ? 1 : 0;
    EXPECT_EQ(SynonymsWrite(t, &s), 1);
    // The bytes are copied out before the stream is freed, since the block goes with it.
    Bytes out(ms->block, ms->block + ms->size);
    kvoMemStreamFree(ms);
    return out;
  }
  // SynonymsRead over the bytes; *failed tells whether the stream failed.
  static UdsTable* Read(const Bytes& bytes, bool* failed, bool* refused = nullptr,
                        int32_t version = 239) {
    KvoMemStream* ms = kvoMemStreamNew();
    if (!bytes.empty()) kvoMemStreamWrite(ms, bytes.data(), bytes.size());
    // Writing leaves the position at the end of the data, so without the rewind the reader would
    // find nothing to read.
    kvoMemStreamRewind(ms);
    UdsStream s;
    udsio_init_mem(&s, ms, version);
    UdsTable* t = SynonymsRead(&s, refused);
    *failed = udsio_failed(&s) != 0;
    // The failure state has to be taken from the stream before this point, as the stream works on
    // the memory freed here.
    kvoMemStreamFree(ms);
    return t;
  }
  // Appends the value low byte first: 7 becomes 07 00 00 00, and 0x7FFFFFFF becomes FF FF FF 7F.
  static void PutI32(Bytes* b, int32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<unsigned char>(v >> (8 * i)));
  }

  EntityRecord* table = nullptr;
  UdsTable* synonyms = nullptr;
};

// Asking with 0 must not leave an empty table behind as a side effect, hence the check of the
// field itself. A null entity yields null even when creation is asked for.
TEST_F(SynonymTableTest, TableWithoutSynonymsGetsNoneUnlessAsked) {
  EntityRecord* other = Entity("U");
  EXPECT_EQ(TableGetSynonyms(other, 0), nullptr);
  EXPECT_EQ(other->synonyms, nullptr);
  EXPECT_EQ(TableGetSynonyms(nullptr, 1), nullptr);
}

TEST_F(SynonymTableTest, StreamHoldsTheLayoutColumnByColumn) {
  Add("S", 7);
  Bytes b = Written(synonyms);
  // Column definitions {u16 type, counted name, u16 width, counted format, u8 pad}; a
  // memory stream counts texts in 32 bits.
  Bytes expected;
  PutI32(&expected, 5);
  const uint16_t types[] = {1, 2, 2, 4, 2};
  // Each definition takes 2 + 4 + 2 + 4 + 1 = 13 bytes when name and format are empty, so the slot
  // count begins at byte 4 + 5 * 13 = 69. DamagedStreamsAreRefusedWithNothingKept cuts the stream
  // at that same place. Only the first column has a width, 30.
  for (int c = 0; c < 5; ++c) {
    expected.insert(expected.end(), {static_cast<unsigned char>(types[c]), 0});
    PutI32(&expected, 0);
    expected.insert(expected.end(), {static_cast<unsigned char>(c == 0 ? 30 : 0), 0});
    PutI32(&expected, 0);
    expected.push_back(0);
  }
  PutI32(&expected, 1);  // one slot
  PutI32(&expected, 5);  // its value count
  // The name is a counted text: the length 1, then the single letter, with no terminating zero.
  PutI32(&expected, 1);
  expected.push_back('S');
  ASSERT_GT(b.size(), expected.size());
  // Only the start is compared byte for byte; the property table that comes next is left to the
  // round trip below.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + static_cast<long>(expected.size())), expected);
  // The properties follow (an empty property table), then no link, the id and an empty
  // value list.
  bool failed = false;
  UdsTable* back = Read(b, &failed);
  ASSERT_NE(back, nullptr);
  // The last eight bytes are two 32-bit numbers: the id 7 and a count of 0 for the value list.
  Bytes tail(b.end() - 8, b.end());
  Bytes id_and_list;
  PutI32(&id_and_list, 7);
  PutI32(&id_and_list, 0);
  EXPECT_EQ(tail, id_and_list);
  uds_delete(back);
}

TEST_F(SynonymTableTest, StreamRoundTripsNamesPropertiesIdsAndValues) {
  UdsRow b = Add("b", 11);
  UdsRow a = Add("A", 12);
  Add("C");
  // The sorted order is A, b, C, so slot 2 is C. Two rows in three slots remain, which is what the
  // slot count below has to reproduce.
  uds_delete_row_at(synonyms, 2);  // a hole keeps its slot through the stream
  // The list goes into the cell as a raw pointer and the test does not delete it: from here on it
  // belongs to the row.
  auto* values = new UdpList();
  values->set(3, "three");
  b[SYN_UDPS] = reinterpret_cast<UdsValue>(values);
  // The link is a pointer into memory and would mean nothing after reading, so the row read back
  // must hold 0 here.
  b[SYN_LINK] = reinterpret_cast<UdsValue>(a);  // a link is never stored

  bool failed = false;
  UdsTable* back = Read(Written(synonyms), &failed);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Names(back), Names(synonyms));
  EXPECT_EQ(uds_get_nslots(back), uds_get_nslots(synonyms));
  // Asking for "B" finds the row named "b", because the search ignores case.
  UdsRow b2 = SynonymsFindByName(back, "B");
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(uds_row_index(back, b2), uds_row_index(synonyms, b));
  EXPECT_EQ(SynonymGetQBId(b2), 11);
  EXPECT_EQ(b2[SYN_LINK], 0);
  auto* list = reinterpret_cast<UdpList*>(b2[SYN_UDPS]);
  ASSERT_NE(list, nullptr);
  // Key 3 was the one set above, so both the key and its text came through the stream.
  EXPECT_EQ(Str(list->get(3)), "three");
  // The second stream is the first one again.
  EXPECT_EQ(Written(back), Written(synonyms));
  uds_delete(back);
}

// The two properties belong to different systems, and each is found again under its own system and
// id. The apostrophe is stored single; doubling it is left to the writing of the comment
// statement.
TEST_F(SynonymTableTest, StreamKeepsThePropertiesTheStatementsRead) {
  UdsRow a = Add("A", 1);
  SetProp(a, DBMS_ORACLE, "SYNDBLINK", 67, "L");
  SetProp(a, DBMS_DB2, "SYN CMT", 39, "It's");
  bool failed = false;
  UdsTable* back = Read(Written(synonyms), &failed);
  ASSERT_NE(back, nullptr);
  UdsRow a2 = uds_row_by_index(back, 0);
  EXPECT_EQ(Str(Prop(a2, DBMS_ORACLE, 67)), "L");
  EXPECT_EQ(Str(Prop(a2, DBMS_DB2, 39)), "It's");
  uds_delete(back);
}

TEST_F(SynonymTableTest, PreviousFormatHoldsAnEmptyOldTableForTheValues) {
  UdsRow a = Add("A", 5);
  auto* values = new UdpList();
  values->set(1, "v");
  a[SYN_UDPS] = reinterpret_cast<UdsValue>(values);
  // With saveAsPrevious set, the id 5 is followed by a count of 0 although the row has a value, so
  // the values are dropped in this format.
  Bytes b = Written(synonyms, true);
  Bytes tail(b.end() - 8, b.end());
  Bytes id_and_empty;
  PutI32(&id_and_empty, 5);
  PutI32(&id_and_empty, 0);
  EXPECT_EQ(tail, id_and_empty);
  bool failed = false;
  // The bytes must be read under an older version, here 235, so that the reader expects the old
  // table where the current format has the value list.
  UdsTable* back = Read(b, &failed, nullptr, 235);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(uds_row_by_index(back, 0)[SYN_UDPS], 0);
  uds_delete(back);
}

// A null table can still be written, and what it writes reads back as null without failing the
// stream. A null result therefore does not tell an absent table from a damaged one; the failure
// state does.
TEST_F(SynonymTableTest, StreamWithoutColumnsReadsAsNone) {
  bool failed = true;
  EXPECT_EQ(Read(Written(nullptr), &failed), nullptr);
  EXPECT_FALSE(failed);
}

TEST_F(SynonymTableTest, DamagedStreamsAreRefusedWithNothingKept) {
  UdsRow a = Add("A", 1);
  SetProp(a, DBMS_ORACLE, "SYNDBLINK", 67, "L");
  Bytes good = Written(synonyms);
  // Every cut short of the whole fails the stream; nothing half-read is returned (and the
  // sanitizer sees no leak).
  for (size_t n = 1; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    bool failed = false;
    EXPECT_EQ(Read(Bytes(good.begin(), good.begin() + static_cast<long>(n)), &failed), nullptr);
    EXPECT_TRUE(failed);
  }
  // The four bytes are the column count, low byte first: FF FF FF FF is -1, and 00 00 00 10 is
  // 0x10000000, or 268435456. The refused flag stays false for both, as it is kept for an intact
  // table of the wrong shape.
  struct Case {
    const char* label;
    Bytes bytes;
    bool refused;
  } cases[] = {
      {"negative column count", {0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"column count past the end", {0x00, 0x00, 0x00, 0x10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both flags start at the opposite of the expected value, so a reader that left them untouched
    // would fail the test.
    bool failed = false, refused = true;
    EXPECT_EQ(Read(c.bytes, &failed, &refused), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_EQ(refused, c.refused);
  }
  // A row count far beyond the bytes is refused before anything is allocated for it.
  Bytes huge(good.begin(), good.begin() + 4 + 5 * 13);
  PutI32(&huge, 0x7FFFFFFF);
  bool failed = false;
  EXPECT_EQ(Read(huge, &failed), nullptr);
  EXPECT_TRUE(failed);
}

TEST_F(SynonymTableTest, TableOfAnotherShapeIsRefused) {
  UdsTable* other = uds_create();
  // Four columns stand against the five of a synonym table. The writer takes the table as it is,
  // so the shape has to be checked when reading.
  for (int c = 0; c < 4; ++c) uds_add_col(other, UDS_STRING, nullptr, 0, nullptr, 0);
  udsrow_set_string_col_str(uds_add_new_row(other), 0, "x");
  bool failed = false, refused = false;
  // The bytes themselves are undamaged. Both flags are set: failed, as for broken data, and
  // refused, which names the reason.
  EXPECT_EQ(Read(Written(other), &failed, &refused), nullptr);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(refused);
  uds_delete(other);
}

TEST_F(SynonymTableTest, CommitAppliesTheEditedCopy) {
  UdsRow keep = Add("KEEP", 21);
  UdsRow gone = Add("GONE", 22);
  SetProp(keep, DBMS_ORACLE, "SYNDBLINK", 67, "OLD");
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, table, child);
  // The relationship points at the row that the edit will remove, so the commit has to clear the
  // pointer before the row is gone.
  ASSERT_EQ(RelAttachParentSynonym(rel, gone), 1);

  UdsTable* copy = SynonymsCopy(synonyms, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Names(copy), Names(synonyms));
  UdsRow keep_copy = SynonymsFindByName(copy, "KEEP");
  EXPECT_EQ(SynonymGetQBId(keep_copy), 0);  // ids and values stay with the model
  // The link from the copied row to its source is what lets the commit recognise a row after its
  // name has changed.
  EXPECT_EQ(reinterpret_cast<UdsRow>(keep_copy[SYN_LINK]), keep);
  EXPECT_NE(SynonymGetEpps(keep_copy, 0), SynonymGetEpps(keep, 0));  // a deep copy
  SynonymSetName(keep_copy, "RENAMED");
  SetProp(keep_copy, DBMS_ORACLE, "SYNDBLINK", 67, "NEW");
  uds_delete_row_at(copy, uds_row_index(copy, SynonymsFindByName(copy, "GONE")));
  SynonymsNewSynonym(copy, "ADDED");

  SynonymsCommit(copy, synonyms);
  // RENAMED stands before ADDED, so the result of a commit must not be taken to be in alphabetical
  // order.
  EXPECT_EQ(Names(synonyms), (std::vector<std::string>{"RENAMED", "ADDED"}));
  // The old pointer is still good: the commit changed the row in place. The id 21 survives
  // although the copy held 0.
  EXPECT_EQ(SynonymGetQBId(keep), 21);
  EXPECT_EQ(Str(Prop(keep, DBMS_ORACLE, 67)), "NEW");
  EXPECT_EQ(rel->parent_synonym, nullptr);
  UdsRow added = SynonymsFindByName(synonyms, "ADDED");
  // The commit links the new row of the copy to the row it made in the model. Without that, the
  // second commit would add ADDED again.
  EXPECT_EQ(reinterpret_cast<UdsRow>(SynonymsFindByName(copy, "ADDED")[SYN_LINK]), added);
  // A second commit of the same copy changes nothing more.
  SynonymsCommit(copy, synonyms);
  EXPECT_EQ(Names(synonyms), (std::vector<std::string>{"RENAMED", "ADDED"}));
  uds_delete(copy);
  // A null copy means no edit at all and not an empty table, so the two rows stay.
  SynonymsCommit(nullptr, synonyms);
  EXPECT_EQ(uds_get_nrows(synonyms), 2);
  EXPECT_EQ(SynonymsCopy(nullptr, 1), nullptr);
}

TEST_F(SynonymTableTest, DeleteByNameClearsTheRelationshipsFirst) {
  UdsRow s = Add("S");
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, table, child);
  UdsRow child_side = SynonymsNewSynonym(TableGetSynonyms(child, 1), "CS");
  ASSERT_EQ(kvoRelationshipAttachParentSynonym(window, rel, s), 1);
  // The child side is set directly in the record, while the parent side went through the attach
  // call. Deletion has to clear either one.
  rel->child_synonym = child_side;
  // The lower-case name finds S, as the search ignores case.
  SynonymsDeleteSynonymByName(synonyms, "s");
  EXPECT_EQ(rel->parent_synonym, nullptr);
  EXPECT_EQ(uds_get_nrows(synonyms), 0);
  SynonymsDeleteSynonymByName(TableGetSynonyms(child, 0), "CS");
  EXPECT_EQ(rel->child_synonym, nullptr);
  EXPECT_EQ(kvoRelationshipAttachParentSynonym(window, nullptr, nullptr), 0);
  // A null synonym is accepted and returns 1, whereas a null relationship returns 0.
  EXPECT_EQ(kvoRelationshipAttachParentSynonym(window, rel, nullptr), 1);
}

// The host's synonym lists: the list box with a selection, the combo box with the table's
// own name first for choosing a relationship's parent synonym.
TEST_F(SynonymTableTest, DialogListsShowTheNamesInTableOrder) {
  kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SynonymListParent";
  RegisterClass(&wc);
  HWND parent = CreateWindowEx(0, "SynonymListParent", "", WS_POPUP, 0, 0, 300, 300, nullptr,
                               nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control id, by which the list functions below
  // find the control in the parent.
  auto make = [&](const char* cls, int id, DWORD style) {
    return CreateWindowEx(0, cls, "", WS_CHILD | style, 0, 0, 200, 200, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  HWND list = make("LISTBOX", 10, LBS_NOTIFY);
  HWND combo = make("COMBOBOX", 11, CBS_DROPDOWNLIST);
  auto items = [](HWND control, bool is_combo) {
    std::vector<std::string> out;
    LRESULT n = SendMessage(control, is_combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      // LB_GETTEXT and CB_GETLBTEXT copy the text without being told the buffer size, so names
      // used in this test must stay below 64 characters.
      char text[64] = {};
      SendMessage(control, is_combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                  reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  };
  table->table_name = kvostr_dup("T_PHYS");
  Add("b");
  Add("A");
  // Neither control has a sorting style, so the order seen is the order in which the names were
  // put in. The selected entry 1 is b, although b was added first.
  SynonymsDraw(parent, synonyms, 10, 1, 0, 1);
  EXPECT_EQ(items(list, false), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // The first entry comes from table_name, T_PHYS, and not from the entity's name T. CB_ERR means
  // that filling the combo selects nothing.
  TableSynonymsFillCombo(table, 1, parent, 11);
  EXPECT_EQ(items(combo, true), (std::vector<std::string>{"T_PHYS", "A", "b"}));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // The second fill replaces the earlier entries; otherwise five names would be listed.
  TableSynonymsFillCombo(table, 0, parent, 11);
  EXPECT_EQ(items(combo, true), (std::vector<std::string>{"A", "b"}));
  // The controls go with their parent, and the class can be unregistered only when no window of it
  // is left.
  DestroyWindow(parent);
  UnregisterClass("SynonymListParent", nullptr);
}

class SynonymQueryTest : public SynonymTableTest {
 public:
  void TearDown() override {
    kvoRtDelete(rt);
    SynonymTableTest::TearDown();
  }
  // Replaces the runtime table of an earlier call, so a test holds one at a time and must not use
  // cells taken from the former one.
  KvoRtTable* Runtime(std::initializer_list<std::pair<const char*, int>> columns) {
    kvoRtDelete(rt);
    rt = kvoRtCreate("list");
    for (const auto& [name, type] : columns) kvoRtAddColumn(rt, name, type);
    return rt;
  }
  // A cell is a plain integer that holds a pointer in text columns. Value returns the same cell
  // unconverted, for numbers, objects and cells left at 0.
  std::string Text(int row, const char* column) const {
    return Str(reinterpret_cast<const char*>(kvoRtGetValue(rt, row, kvoRtFindColumn(rt, column))));
  }
  intptr_t Value(int row, const char* column) const {
    return kvoRtGetValue(rt, row, kvoRtFindColumn(rt, column));
  }
  KvoRtTable* rt = nullptr;
};

TEST_F(SynonymQueryTest, TableSynonymsComeOnePerRow) {
  Runtime({{"Name", KVO_RT_TEXT},
           {"Public", KVO_RT_NUMBER},
           {"Kv1 Handle", KVO_RT_OBJECT},
           {"QB Id", KVO_RT_NUMBER}});
  kvoRtAddRow(rt);  // a row the caller had already
  EntityRecord* none = Entity("U");
  // The result is the number of rows the table then has, not the number added: the caller's row
  // makes it 1 here, and two synonyms make it 3 below.
  EXPECT_EQ(kvoGetTableSynonyms(window, none, rt, 0), 1);
  UdsRow b = Add("b", 2);
  UdsRow a = Add("A", 1);
  SetProp(a, DBMS_ORACLE, "SYNPUBLIC", 66, "Y");
  EXPECT_EQ(kvoGetTableSynonyms(window, table, rt, 0), 3);
  EXPECT_EQ(Text(1, "Name"), "A");
  EXPECT_EQ(Value(1, "Public"), 0);  // never set, even for a public synonym
  EXPECT_EQ(Value(1, "Kv1 Handle"), reinterpret_cast<intptr_t>(a));
  EXPECT_EQ(Value(2, "Kv1 Handle"), reinterpret_cast<intptr_t>(b));
  EXPECT_EQ(Value(2, "QB Id"), 2);
  EXPECT_EQ(kvoGetTableSynonyms(window, table, nullptr, 0), 0);
  // A table without some of the columns gets the others.
  Runtime({{"Name", KVO_RT_TEXT}});
  EXPECT_EQ(kvoGetTableSynonyms(window, table, rt, 0), 2);
  EXPECT_EQ(Text(0, "Name"), "A");
}

TEST_F(SynonymQueryTest, RelationshipSynonymsAreNamedBySide) {
  Runtime({{"Name", KVO_RT_TEXT},
           {"System Name", KVO_RT_TEXT},
           {"String", KVO_RT_TEXT},
           {"Value Object", KVO_RT_OBJECT}});
  EntityRecord* child = Entity("C");
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, table, child);
  EXPECT_EQ(kvoGetRelSynonyms(window, rel, rt), 0);
  UdsRow cs = SynonymsNewSynonym(TableGetSynonyms(child, 1), "CS");
  rel->child_synonym = cs;
  EXPECT_EQ(kvoGetRelSynonyms(window, rel, rt), 1);
  EXPECT_EQ(Text(0, "Name"), "Child Synonym");
  EXPECT_EQ(Value(0, "Value Object"), reinterpret_cast<intptr_t>(cs));
  EXPECT_EQ(Value(0, "String"), 0);
  UdsRow ps = Add("PS");
  ASSERT_EQ(RelAttachParentSynonym(rel, ps), 1);
  // The second call appends to the first one's row: row 0 is the old child entry, and rows 1 and 2
  // are the parent and child sides just added.
  EXPECT_EQ(kvoGetRelSynonyms(window, rel, rt), 3);
  EXPECT_EQ(Text(1, "Name"), "Parent Synonym");
  EXPECT_EQ(Text(2, "Name"), "Child Synonym");
}

TEST_F(SynonymQueryTest, PropertiesAreSetByDbmsName) {
  // The keyword list for the system must be installed first, since a property is recognised by
  // looking its keyword up there.
  dbms_epps_install(DBMS_ORACLE, &epp_test::kOracle);
  UdsRow s = Add("S");
  UdsTable* props = SynonymGetEpps(s, 1);
  struct Case {
    const char* dbms;
    const char* keyword;
    int result;
    int rows_after;
  } cases[] = {
      {"No Such System", "PCTFREE", 0, 0},
      {"ORACLE", "PCTFREE", 1, 1},
      {"ORACLE", "NOT A KEYWORD", 0, 2},  // stored untyped all the same
  };
  // The cases share one property table and run in order, so rows_after is a running total. A
  // result of 0 does not mean that nothing was stored: the last case returns 0 and still adds a
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(kvoSetSynonymPhysProp(props, c.dbms, c.keyword, "10"), c.result);
    EXPECT_EQ(uds_get_nrows(props), c.rows_after);
  }
  EXPECT_EQ(Str(Prop(s, DBMS_ORACLE, 0)), "10");
  EXPECT_EQ(kvoSetSynonymPhysProp(nullptr, "ORACLE", "PCTFREE", "10"), 0);
  Runtime({{"Name", KVO_RT_TEXT}});
  // Both rows come back by keyword, the untyped one as stored.
  ASSERT_EQ(kvoGetSynonymPhysicalProps(window, s, rt, 0), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoRtGetValue(rt, 0, 0)), "PCTFREE");
  EXPECT_STREQ(reinterpret_cast<const char*>(kvoRtGetValue(rt, 1, 0)), "NOT A KEYWORD");
}

}  // namespace
}  // namespace index_test
