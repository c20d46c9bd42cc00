// The file form of a table's index tables: round trips in the current and previous
// versions, the old index columns of version 229, the physical-property lists of
// version 183, members whose column left the table and damaged streams.
#include "dbms/epp.h"
#include "dbms/epp_fixtures.h"
#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "indexes/index_fixture.h"
#include "indexes/udp_list.h"
#include "kelvo/udp.h"

namespace index_test {
namespace {

// Writes a table's index and member tables to a memory stream and checks what comes back when they
// are read. SetUp builds ORDERS with AK1 over column B and fills the cells of the AK1 row that the
// tests compare afterwards. Two tests go through RoundTrip; the others drive the stream
// themselves, two of them by swapping column writers so that a current table produces an old
// file's bytes. Index rows are written before member rows, and ms must be rewound between writing
// and reading, since both sides share its position. Rows are looked up again after a read.
class IndexFileTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    ms = kvoMemStreamNew();
    table = Entity("ORDERS");
    Att(table, "A");
    b = Att(table, "B", KEY_NON_KEY);
    kvoAltKeyEA(window, "AK1", table, b, 1);
    TableHasIndexes(table);
    UdsRow ak = Row(table, "AK1");
    udsrow_set_string_col_str(ak, IX_NAME, "AK_ORDERS");
    udsrow_set_string_col_str(ak, IX_DEFINITION, "the definition");
    udsrow_set_string_col_str(ak, IX_COMMENT, "the comment");
    ak[IX_GENERATE] = 2;
    ak[IX_FLAGS] = IXF_PHYSICAL_ONLY;
    epp_set_prop_by_name(IndexGetPhysProps(ak), DBMS_ORACLE, "PCTFREE", "10");
    UdpList* udps = CreateUdpList();
    SetUdpListVal(udps, 3, "owner");
    // The cell holds the list pointer itself; no test frees the list separately.
    ak[IX_UDPS] = reinterpret_cast<UdsValue>(udps);
  }
  void TearDown() override {
    kvoMemStreamFree(ms);
    IndexTest::TearDown();
  }
  // Writes the table's indexes, then reads them into a fresh table with the same columns.
  bool RoundTrip(int32_t version, bool previous, EntityRecord* into) {
    UdsStream out;
    udsio_init_mem(&out, ms, version);
    // The flag goes to the writer alone. The reader gets just the version number, so it has to
    // learn the narrower layout from the stream.
    out.saveAsPrevious = previous;
    if (!TableIndexesWrite(table, &out)) return false;
    kvoMemStreamRewind(ms);
    UdsStream in;
    udsio_init_mem(&in, ms, version);
    // Both callers pass the table that was written, so a successful read, reported as 1, lands on
    // that same table.
    return TableIndexesRead(into, &in) == 1;
  }
  // Returns the first member row with code AK1, passing over empty slots and the PK row for column
  // A. SetUp gives AK1 one member, so the first is the one wanted. The result is null when there
  // is no member table or no such row.
  UdsRow AkMember() {
    UdsTable* members = EntIndexMemberTable(table);
    for (int i = 0; members && i < uds_get_nslots(members); ++i)
      if (UdsRow m = uds_row_by_index(members, i); m && Str(uds_GetText(IM_CODE, m)) == "AK1")
        return m;
    return nullptr;
  }
  KvoMemStream* ms = nullptr;
  EntityRecord* table = nullptr;
  AttributeRecord* b = nullptr;
};

TEST_F(IndexFileTest, CurrentFormRoundTripsEveryStoredCell) {
  ASSERT_TRUE(RoundTrip(239, false, table));
  EXPECT_EQ(Indexes(table), (std::vector<std::string>{"PK: A 1", "AK1: B 1"}));
  UdsRow ak = Row(table, "AK1");
  EXPECT_EQ(Str(uds_GetText(IX_NAME, ak)), "AK_ORDERS");
  EXPECT_EQ(Str(uds_GetText(IX_DEFINITION, ak)), "the definition");
  EXPECT_EQ(Str(uds_GetText(IX_COMMENT, ak)), "the comment");
  EXPECT_EQ(ak[IX_GENERATE], 2);
  EXPECT_EQ(ak[IX_FLAGS], IXF_PHYSICAL_ONLY);
  EXPECT_EQ(Take(epp_get_prop_value_by_name(IndexGetPhysProps(ak), DBMS_ORACLE, "PCTFREE")), "10");
  ASSERT_NE(ak[IX_UDPS], 0);
  EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(ak[IX_UDPS]), 3), "owner");
  EXPECT_EQ(uds_get_ncols(EntIndexTable(table)), IX_NCOLS);
  // The member's column is found again by its place in the table.
  UdsRow member = AkMember();
  EXPECT_EQ(reinterpret_cast<AttributeRecord*>(member[IM_COLUMN]), b);
}

TEST_F(IndexFileTest, PreviousVersionWritesTwentyColumnsAndReadsNullPropertyLists) {
  ASSERT_TRUE(RoundTrip(239, true, table));
  EXPECT_EQ(uds_get_ncols(EntIndexTable(table)), IX_NCOLS);
  UdsRow ak = Row(table, "AK1");
  // SetUp stored a list in IX_UDPS, so zero here shows that the cell was left out of the file
  // rather than never filled.
  EXPECT_EQ(ak[IX_UDPS], 0);
  EXPECT_EQ(ak[IX_KEY_UDPS], 0);
  EXPECT_EQ(Str(uds_GetText(IX_COMMENT, ak)), "the comment");
  // The stored column count is 20.
  kvoMemStreamRewind(ms);
  int32_t ncols = 0;
  kvoMemStreamRead(ms, &ncols, 4);
  EXPECT_EQ(ncols, IX_PREVIOUS_NCOLS);
}

TEST_F(IndexFileTest, OldFilesHoldIntegersInColumnsFourteenAndFifteen) {
  // The bytes of a version-229 file: columns 14 and 15 hold integers.
  UdsTable* indexes = EntIndexTable(table);
  // The writer ignores the cell and puts a nonzero number in its place, so a reader that kept the
  // integer would miss the zeros expected below.
  auto write_int = [](UdsValue, UdsStream* s, UdsRow) { udsio_write_int32(s, 77); };
  uds_set_col_write(indexes, IX_LINK, write_int);
  uds_set_col_write(indexes, IX_DEFINITION, write_int);
  UdsStream out;
  udsio_init_mem(&out, ms, 229);
  int32_t kept = uds_set_ncols(indexes, IX_PREVIOUS_NCOLS);  // no property lists before 230
  ASSERT_TRUE(uds_write(indexes, &out, nullptr));
  uds_set_ncols(indexes, kept);
  // A null table stands where the member table follows the index table, which is why no member
  // table exists after the read.
  ASSERT_TRUE(uds_write(nullptr, &out, nullptr));
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 229);
  ASSERT_EQ(TableIndexesRead(table, &in), 1);
  UdsRow ak = Row(table, "AK1");
  EXPECT_EQ(ak[IX_DEFINITION], 0);
  EXPECT_EQ(ak[IX_LINK], 0);
  EXPECT_EQ(Str(uds_GetText(IX_COMMENT, ak)), "the comment");
  EXPECT_EQ(EntIndexMemberTable(table), nullptr);
}

TEST_F(IndexFileTest, Version183PropertyListsConvertToTheCurrentDbms) {
  dbms_epps_install(DBMS_ORACLE, &epp_test::kOracle);
  UdsTable* indexes = EntIndexTable(table);
  auto write_old_list = [](UdsValue, UdsStream* s, UdsRow) {
    UdsTable* old_list = uds_create();
    uds_add_col(old_list, UDS_STRING, nullptr, 0, nullptr, 0);
    uds_add_col(old_list, UDS_STRING, nullptr, 0, nullptr, 0);
    uds_add_col(old_list, UDS_INT, nullptr, 0, nullptr, 0);
    // A dbms of 0 means the current target, which the base fixture sets to Oracle. PCTFREE
    // therefore comes back as an Oracle property, PCTFULL is not found under Oracle, and the DB2
    // row keeps its own target.
    struct {
      const char* keyword;
      const char* value;
      int32_t dbms;
    } rows[] = {{"PCTFREE", "20", 0}, {"PCTFULL", "1", 0}, {"TABLESPACE", "TS", DBMS_DB2}};
    for (const auto& r : rows) {
      UdsRow row = uds_append_new_row(old_list);
      row[0] = reinterpret_cast<UdsValue>(kvostr_dup(r.keyword));
      row[1] = reinterpret_cast<UdsValue>(kvostr_dup(r.value));
      row[2] = r.dbms;
    }
    // The old list is a whole table written in the middle of the index row, at the place of the
    // IX_EPPS cell.
    uds_write(old_list, s, nullptr);
    uds_delete(old_list);
  };
  uds_set_col_write(indexes, IX_EPPS, write_old_list);
  auto write_int = [](UdsValue, UdsStream* s, UdsRow) { udsio_write_int32(s, 0); };
  uds_set_col_write(indexes, IX_LINK, write_int);  // integers there before 230
  uds_set_col_write(indexes, IX_DEFINITION, write_int);
  UdsStream out;
  udsio_init_mem(&out, ms, 183);
  int32_t kept = uds_set_ncols(indexes, IX_PREVIOUS_NCOLS);
  ASSERT_TRUE(uds_write(indexes, &out, nullptr));
  uds_set_ncols(indexes, kept);
  ASSERT_TRUE(uds_write(nullptr, &out, nullptr));
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 183);
  ASSERT_EQ(TableIndexesRead(table, &in), 1);
  UdsTable* epps = IndexGetPhysProps(Row(table, "AK1"));
  // The value is 20 from the old list, not the 10 set in SetUp, because the replacement writer
  // never looks at the cell.
  EXPECT_EQ(Take(epp_get_prop_value_by_name(epps, DBMS_ORACLE, "PCTFREE")), "20");
  EXPECT_EQ(epp_get_prop_value_by_name(epps, DBMS_ORACLE, "PCTFULL"), nullptr);
  EXPECT_EQ(Take(epp_get_prop_value_by_name(epps, DBMS_DB2, "TABLESPACE")), "TS");
  dbms_epps_install(DBMS_ORACLE, nullptr);
}

TEST_F(IndexFileTest, MemberWhoseColumnLeftTheTableIsWrittenMinusOneAndReadNull) {
  UdsTable* members = EntIndexMemberTable(table);
  UdsRow member = AkMember();
  // A member's column is stored as its place in the table. Z belongs to OTHER and has no place in
  // ORDERS.
  AttributeRecord* stranger = Att(Entity("OTHER"), "Z");
  member[IM_COLUMN] = reinterpret_cast<UdsValue>(stranger);
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ASSERT_TRUE(uds_write(EntIndexTable(table), &out, nullptr));
  ASSERT_TRUE(IndexMembersWrite(table, members, &out));
  kvoMemStreamRewind(ms);
  UdsStream in;
  udsio_init_mem(&in, ms, 239);
  ASSERT_EQ(TableIndexesRead(table, &in), 1);
  member = AkMember();
  EXPECT_EQ(member[IM_COLUMN], 0);
  EXPECT_EQ(Str(uds_GetText(IM_CODE, member)), "AK1");
  // The member without a column is not offered as a member.
  HandleList* list = IndexGetIndexMembers(Row(table, "AK1"), table, 1);
  EXPECT_EQ(list->count, 0);
  HandleListDelete(list);
  mem_free(list);
}

TEST_F(IndexFileTest, DamagedStreamsFailAndKeepTheTablesThere) {
  UdsStream out;
  udsio_init_mem(&out, ms, 239);
  ASSERT_TRUE(TableIndexesWrite(table, &out));
  // Cut the stream short: every prefix fails cleanly and leaves the tables in place.
  kvoMemStreamRewind(ms);
  std::vector<char> bytes;
  char c;
  while (kvoMemStreamRead(ms, &c, 1)) bytes.push_back(c);
  // The cuts are an empty stream, one ending inside the four-byte column count, one at half length
  // and one lacking just the last byte.
  for (size_t cut : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    KvoMemStream* part = kvoMemStreamNew();
    kvoMemStreamWrite(part, bytes.data(), cut);
    kvoMemStreamRewind(part);
    UdsStream in;
    udsio_init_mem(&in, part, 239);
    UdsTable* kept = EntIndexTable(table);
    EXPECT_EQ(TableIndexesRead(table, &in), 0);
    EXPECT_EQ(EntIndexTable(table), kept);
    kvoMemStreamFree(part);
  }
}

}  // namespace
}  // namespace index_test
