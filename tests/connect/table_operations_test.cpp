// Whole-table operations, one-row selections and clones on a real SQLite file, and the
// dictionary layouts read from raw-data resources.
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "connect/connect_fixture.h"

namespace kvo_test {
namespace {

class TableOperationsTest : public ConnectTest {};

TEST_F(TableOperationsTest, SelectRowKeepsTheLastRowsTexts) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(exec(c, "CREATE TABLE names (a VARCHAR(10), b TEXT)"));
  ASSERT_TRUE(exec(c, "INSERT INTO names VALUES('first  ', 'one')"));
  ASSERT_TRUE(exec(c, "INSERT INTO names VALUES('last', 'two\nlines')"));
  hstring second = nullptr;
  hstring first = serverSelectRow(c, kvostr_dup("SELECT a, b FROM names ORDER BY a"), 1, 10,
                                  &second, 2, 0, 0, 1, nullptr, 0);
  EXPECT_STREQ(first, "last");
  EXPECT_STREQ(second, "two\r\nlines");
  mem_free(first);
  mem_free(second);
  EXPECT_EQ(serverSelectRow(c, kvostr_dup("SELECT a FROM nowhere"), 1, 10, nullptr, 0, 0, 0, 0,
                            nullptr, 0),
            nullptr);
}

TEST_F(TableOperationsTest, ReadTableAndDeleteRowsWorkOnTheNamedTable) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(exec(c, "CREATE TABLE DICT_T (DIAG_ID INTEGER, NAME VARCHAR(20))"));
  ASSERT_TRUE(exec(c, "INSERT INTO DICT_T VALUES(1, 'a')"));
  ASSERT_TRUE(exec(c, "INSERT INTO DICT_T VALUES(2, 'b')"));
  EXPECT_EQ(serverDeleteRows(c, "DICT_T", "WHERE DIAG_ID = 1"), 0);
  UdsTable* t = uds_create();
  uds_set_name(t, "DICT_T");
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, ' ');
  uds_add_col(t, UDS_STRING, nullptr, 20, nullptr, ' ');
  ServerFetchState state{};
  EXPECT_EQ(serverReadTable(c, t, &state, nullptr), 0);
  ASSERT_EQ(uds_get_nrows(t), 1);
  EXPECT_EQ(uds_nth_row(t, 0)[0], 2);
  EXPECT_STREQ(reinterpret_cast<char*>(uds_nth_row(t, 0)[1]), "b");
  EXPECT_EQ(state.fetched, 1u);
  uds_delete(t);
  EXPECT_EQ(serverDeleteAllRows(c, "DICT_T"), 0);
  EXPECT_EQ(serverSelectLong(c, nullptr, kvostr_dup("SELECT COUNT(*) FROM DICT_T"), 0), 0);
}

TEST_F(TableOperationsTest, PerValueCallbacksSeeAndCountEveryValue) {
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(exec(c, "CREATE TABLE v (n INTEGER)"));
  ASSERT_TRUE(exec(c, "INSERT INTO v VALUES(1)"));
  ASSERT_TRUE(exec(c, "INSERT INTO v VALUES(2)"));
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, ' ');
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, ' ');
  // Refuses every fetched value; makes the computed column ten times the fetched one.
  uds_set_col_fetch_value(
      t, 0, [](void*, uintptr_t) { return 0; }, 0);
  uds_set_col_fetch_value(
      t, 1,
      [](void* query, uintptr_t) {
        auto* s = static_cast<ServerFetchState*>(query);
        s->value = s->row[0] * 10;
        return 1;
      },
      0);
  ServerFetchState state{};
  state.computedCount = 1;
  ASSERT_EQ(serverParse(c, "SELECT n FROM v ORDER BY n"), 0);
  ASSERT_EQ(serverExecIntoUds(c, t, nullptr, nullptr, nullptr, 0, &state), 0);
  serverCloseResults(c);
  ASSERT_EQ(uds_get_nrows(t), 2);
  EXPECT_EQ(state.rejected, 2u);
  EXPECT_EQ(uds_nth_row(t, 1)[0], 2);
  EXPECT_EQ(uds_nth_row(t, 1)[1], 20);
  uds_delete(t);
}

TEST_F(TableOperationsTest, ACloneLogsOnWithTheSourcesSettings) {
  ServerRecord* source = connect("kvo_sqlite");
  ASSERT_NE(source, nullptr);
  kvostr_set_copy(&source->database, "kvo_sqlite");
  ServerRecord* clone = nullptr;
  ASSERT_EQ(serverCloneConnection(nullptr, 0, source, &clone), 1);
  open_.push_back(clone);
  EXPECT_STREQ(serverGetDatabase(clone), "kvo_sqlite");
  EXPECT_TRUE(serverIsConnected(clone));
  EXPECT_EQ(serverGetConnectKind(clone), 19);
  EXPECT_TRUE(exec(clone, "CREATE TABLE from_clone (n INTEGER)"));
}

TEST_F(TableOperationsTest, TextTablesNeverShowTheConnectDialog) {
  ServerRecord* c = nullptr;
  EXPECT_EQ(serverConnect(nullptr, 0, 5, 171, &c, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(c, nullptr);
  for (int i = 0; i < kvoAutoShownCount(); ++i)
    EXPECT_NE(kvoAutoShownAt(i)->kind, KVO_SHOWN_DIALOG);
}

// Raw-data resources this test serves: a well-formed layout, one cut short, one without
// its end.
std::vector<unsigned char> layout_bytes(bool cut, bool unterminated) {
  std::vector<unsigned char> b;
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto record = [&](uint16_t type, uint16_t width, const char* name) {
    u16(1), u16(type), u16(0), u16(width), u16(0);
    for (const char* p = name; *p; ++p) b.push_back(static_cast<unsigned char>(*p));
    b.push_back(0);
  };
  record(0, 4, "DIAG_ID");
  record(1, 30, "A_NAME_LONGER_THAN_TWENTY_NINE_CHARACTERS");
  record(2, 4096, "NOTE");
  if (!unterminated) u16(65535);
  if (cut) b.resize(b.size() - 9);
  return b;
}

TEST(TableLayout, RecordsAreReadFieldByFieldAndCheckedAgainstTheSize) {
  static std::vector<unsigned char> good = layout_bytes(false, false),
                                    cut = layout_bytes(true, false),
                                    open = layout_bytes(false, true);
  res_register_resource_kind(10, [](LPCSTR name, size_t* size) -> const void* {
    std::vector<unsigned char>* bytes = nullptr;
    switch (res_name_id(name)) {
      case 9001:
        bytes = &good;
        break;
      case 9002:
        bytes = &cut;
        break;
      case 9003:
        bytes = &open;
        break;
      default:
        return nullptr;
    }
    *size = bytes->size();
    return bytes->data();
  });
  int count = -1;
  DictColumnLayout* layout = serverLoadTableLayout(9001, &count);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(layout[0].name, "DIAG_ID");
  EXPECT_EQ(serverLayoutTypeToUds(layout[0].type), UDS_LONG);
  EXPECT_EQ(std::strlen(layout[1].name), 29u);
  EXPECT_EQ(layout[1].width, 30);
  EXPECT_EQ(serverLayoutTypeToUds(layout[2].type), UDS_TEXT);
  EXPECT_EQ(layout[3].first, 65535);
  mem_free(layout);
  for (int id : {9002, 9003, 9004}) {
    EXPECT_EQ(serverLoadTableLayout(id, &count), nullptr) << id;
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(serverLayoutTypeToUds(3), -1);
}

}  // namespace
}  // namespace kvo_test
