// Table triggers: defaults by DBMS, stored forms (current and two-byte integers), copies,
// bodies, update columns, the host's one-row tables; the code expansion for the host and
// the small utilities the template modules share.
#include "templates/triggers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/mem_stream.h"
#include "foundation/uds_stream.h"
#include "kelvo/triggers.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"
#include "templates/template_utils.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

class Triggers : public templates_test::TemplatesTest {
 protected:
  // Writes the table to a memory stream of the version and reads it back.
  UdsTable* RoundTrip(UdsTable* table, int32_t version = kTriggersCopyVersion) {
    KvoMemStream* memory = kvoMemStreamNew();
    UdsStream s;
    udsio_init_mem(&s, memory, version);
    EXPECT_EQ(TriggersWrite(table, &s), 1);
    kvoMemStreamRewind(memory);
    udsio_init_mem(&s, memory, version);
    UdsTable* read = TriggersRead(&s);
    kvoMemStreamFree(memory);
    return read;
  }
};

TEST_F(Triggers, NewTriggersTakeTheDefaultsOfTheDbms) {
  struct Case {
    DbmsId dbms;
    intptr_t fire, scope;
    const char *old_alias, *new_alias;
  } cases[] = {
      {DBMS_INFORMIX, 2, 1, nullptr, nullptr}, {DBMS_SQLSERVER, 0, 0, nullptr, nullptr},
      {DBMS_SYBASE, 0, 0, nullptr, nullptr},   {DBMS_RDB, 0, 1, "oldrows", "newrows"},
      {DBMS_ORACLE, 0, 1, nullptr, nullptr},
  };
  UdsTable* table = TriggersNew();
  for (const Case& c : cases) {
    UdsRow row = uds_add_new_row(table);
    udsrow_set_int_col(row, kTrgDisabled, 1);
    TriggerSetDefaults(row, c.dbms);
    EXPECT_EQ(uds_GetInt(kTrgDisabled, row), 0) << c.dbms;
    EXPECT_EQ(uds_GetInt(kTrgFire, row), c.fire) << c.dbms;
    EXPECT_EQ(uds_GetInt(kTrgScope, row), c.scope) << c.dbms;
    EXPECT_STREQ(uds_GetText(kTrgOldAlias, row), c.old_alias) << c.dbms;
    EXPECT_STREQ(uds_GetText(kTrgNewAlias, row), c.new_alias) << c.dbms;
  }
  TriggersDelete(table);
}

TEST_F(Triggers, StoredTablesReadBackWholeAndCopiesShareNothing) {
  // A null trigger table is written as an empty table, not as an absent one.
  UdsTable* empty = RoundTrip(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(uds_get_ncols(empty), kTrgColumns);
  EXPECT_EQ(uds_get_nrows(empty), 0);
  TriggersDelete(empty);

  UdsTable* table = nullptr;
  UdsRow row = nullptr;
  ASSERT_EQ(CreateTempTrigger(&table, &row, "trg_orders", kTrgInsert | kTrgUpdate, "o", "n",
                              "body %DBMS", 0, 1, 1),
            1);
  UdsTable* columns = TrgUpdColsNew();
  UdsRow column = uds_add_new_row(columns);
  udsrow_set_int_col(column, kTrgUpdOrder, 3);
  udsrow_set_string_col(column, kTrgUpdName, kvostr_dup("QTY"));
  udsrow_set_string_col(column, kTrgUpdUnifier, kvostr_dup("qty"));
  udsrow_set_handle_col(row, kTrgUpdateColumns, reinterpret_cast<UdsValue>(columns));
  udsrow_set_string_col(row, kTrgReserved, kvostr_dup("kept"));

  UdsTable* copy = TriggersCopy(table);
  ASSERT_NE(copy, nullptr);
  UdsRow copied = uds_row_by_index(copy, 0);
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(uds_GetText(kTrgName, copied), "trg_orders");
  EXPECT_EQ(uds_GetInt(kTrgEvents, copied), 3);
  EXPECT_EQ(uds_GetInt(kTrgFire, copied), 1);
  EXPECT_STREQ(uds_GetText(kTrgOldAlias, copied), "o");
  EXPECT_STREQ(uds_GetText(kTrgReserved, copied), "kept");
  EXPECT_STREQ(uds_GetText(kTrgBody, copied), "body %DBMS");
  auto* copied_columns = reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, copied));
  ASSERT_NE(copied_columns, nullptr);
  EXPECT_NE(copied_columns, columns);
  EXPECT_NE(uds_GetText(kTrgName, copied), uds_GetText(kTrgName, row));
  EXPECT_STREQ(uds_GetText(kTrgUpdName, uds_row_by_index(copied_columns, 0)), "QTY");
  // Deleting the original leaves the copy whole (the sanitizer sees any sharing).
  TriggersDelete(table);
  EXPECT_STREQ(uds_GetText(kTrgUpdUnifier, uds_row_by_index(copied_columns, 0)), "qty");
  TriggersDelete(copy);
}

// Little-endian pieces of a hand-built stream.
void put16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// A column definition of a version-170 file: type, counted name, width, counted format,
// pad.
void column_def(std::vector<uint8_t>& out, uint16_t type) {
  put16(out, static_cast<int16_t>(type));
  put16(out, 0);  // name
  put16(out, 0);  // width
  put16(out, 0);  // format
  out.push_back(' ');
}

TEST_F(Triggers, FilesBeforeVersion178ReadTwoByteIntegers) {
  // Version 170: every integer of the stream is two bytes, strings have 16-bit lengths.
  std::vector<uint8_t> bytes;
  put16(bytes, 9);  // a table stored with nine columns: the rest is added on reading
  const uint16_t types[9] = {UDS_STRING, UDS_INT,    UDS_INT,    UDS_INT,   UDS_INT,
                             UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING};
  for (uint16_t type : types) column_def(bytes, type);
  put16(bytes, 1);  // one row slot
  put16(bytes, 9);  // the row's column count
  put16(bytes, 3);
  bytes.insert(bytes.end(), {'t', 'r', 'g'});
  for (int16_t v : {4, 1, 1, 0}) put16(bytes, v);
  put16(bytes, 0);  // old alias
  put16(bytes, 0);  // new alias
  put16(bytes, 0);  // reserved
  put16(bytes, 4);
  bytes.insert(bytes.end(), {'c', 'o', 'd', 'e'});
  // The model file reader takes a descriptor: the bytes go through a temporary file.
  char path[] = "/tmp/kelvo_triggers_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  lseek(fd, 0, SEEK_SET);
  UdsStream s;
  udsio_init_file(&s, fd, 170);
  UdsTable* table = TriggersRead(&s);
  close(fd);
  unlink(path);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(uds_get_ncols(table), kTrgColumns);
  UdsRow row = uds_row_by_index(table, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(uds_GetText(kTrgName, row), "trg");
  EXPECT_EQ(uds_GetInt(kTrgEvents, row), 4);
  EXPECT_EQ(uds_GetInt(kTrgDisabled, row), 1);
  EXPECT_EQ(uds_GetInt(kTrgFire, row), 1);
  EXPECT_EQ(uds_GetInt(kTrgScope, row), 0);
  EXPECT_STREQ(uds_GetText(kTrgBody, row), "code");
  EXPECT_EQ(uds_row_val(kTrgUpdateColumns, row), 0);
  TriggersDelete(table);
}

TEST_F(Triggers, BlankBodiesHaveNoCodeAndExpandToNothing) {
  EntityRecord* orders = Entity("ORDERS");
  UdsTable* table = nullptr;
  UdsRow row = nullptr;
  ASSERT_EQ(CreateTempTrigger(&table, &row, "t", 1, nullptr, nullptr, "  \r\n ", 0, 0, 1), 1);
  // A blank body takes the built-in body template; without one it has no code.
  EXPECT_NE(trigger_get_body_code(row), nullptr);
  ASSERT_EQ(kvoDiagramAttachTemplate(window, "Table Trigger Body", nullptr, nullptr, 0), 1);
  EXPECT_EQ(trigger_get_body_code(row), nullptr);
  EXPECT_EQ(take(trigger_get_expanded_body(orders, row, DBMS_ORACLE)), "");
  udsrow_set_string_col(row, kTrgBody, kvostr_dup(with_names("on %<23> for %<115>").c_str()));
  EXPECT_EQ(take(trigger_get_expanded_body(orders, row, DBMS_ORACLE)), "on ORDERS for ORACLE");
  EXPECT_EQ(uds_row_val(kTrgUpdateColumns, row), 0);
  EXPECT_EQ(uds_GetText(kTrgReserved, row), nullptr);
  TriggersDelete(table);
  // The code expansion for the host.
  EXPECT_EQ(GetExpandedCode(DBMS_ORACLE, nullptr, orders, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(take(GetExpandedCode(DBMS_INFORMIX, with_names("%<115>").c_str(), orders, nullptr,
                                 nullptr, 0)),
            "INFORMIX");
  EXPECT_EQ(CreateTempTrigger(nullptr, &row, "t", 1, nullptr, nullptr, nullptr, 0, 0, 1), 0);
}

TEST_F(Triggers, UpdateColumnsFollowTheTablesAttributes) {
  EntityRecord* orders = Entity("ORDERS");
  AttributeRecord* qty = Att(orders, "qty", KEY_NON_KEY);
  AttributeRecord* price = Att(orders, "price", KEY_NON_KEY);
  UdsTable* columns = TrgUpdColsNew();
  for (AttributeRecord* att : {qty, price})
    TrgUpdColSet(columns, uds_add_new_row(columns), att, DBMS_ORACLE);
  EXPECT_EQ(TrgUpdColFind(columns, price), uds_row_by_index(columns, 1));
  EXPECT_STREQ(uds_GetText(kTrgUpdName, uds_row_by_index(columns, 1)), "price");
  // A renamed attribute leaves the update columns when they are resolved.
  AttSetName(qty, "quantity");
  TrgUpdColsResolve(columns, orders, DBMS_ORACLE);
  EXPECT_EQ(uds_get_nrows(columns), 1);
  EXPECT_EQ(TrgUpdColFind(columns, qty), nullptr);
  EXPECT_NE(TrgUpdColFind(columns, price), nullptr);
  uds_delete(columns);
}

TEST_F(Triggers, TemplateUtilities) {
  UdsTable* order = uds_create();
  uds_add_col(order, UDS_HANDLE, nullptr, 0, nullptr, 0);
  for (intptr_t v : {30, 10, 20}) udsrow_set_handle_col(uds_add_new_row(order), 0, v);
  struct Case {
    UdsValue a, b;
    int expected;
  } cases[] = {{30, 10, -1}, {20, 10, 1}, {10, 10, 0}, {77, 88, 0}, {10, 77, -1}, {77, 10, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(TUCompareAttOrder(order, c.a, c.b), c.expected) << c.a << " " << c.b;
  uds_delete(order);

  // Editing a row twice and rolling back restores the text from before the first edit.
  UdsTable* rows = uds_create();
  uds_add_col(rows, UDS_STRING, nullptr, 0, nullptr, 0);
  UdsRow row = uds_add_new_row(rows);
  udsrow_set_string_col(row, 0, kvostr_dup("first"));
  UdsTable* undo = TUGetUndo();
  TUUndoSetText(row, "second", undo, 0);
  TUUndoSetText(row, "third", undo, 0);
  TUUndoEnd(undo, 0, 0);
  EXPECT_STREQ(uds_GetText(0, row), "first");
  undo = TUGetUndo();
  TUUndoSetText(row, "kept", undo, 0);
  TUUndoEnd(undo, 1, 0);
  EXPECT_STREQ(uds_GetText(0, row), "kept");
  EXPECT_EQ(TUFindRowByName("kept", rows), row);
  EXPECT_EQ(TUFindRowByName("other", rows), nullptr);
  uds_delete(rows);
}

TEST_F(Triggers, AttachingAndDetachingListItems) {
  HWND list = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, window,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (intptr_t data : {11, 22, 33}) {
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item"));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
  }
  UdsTable* table = uds_create();
  uds_add_col(table, UDS_HANDLE, nullptr, 0, nullptr, 0);
  TUAttachSel(table, list, 1, 0, 1);
  EXPECT_EQ(uds_get_nrows(table), 3);
  SendMessage(list, LB_SETSEL, TRUE, 1);
  TUAttachSel(table, list, 0, 0, 0);
  EXPECT_EQ(uds_get_nrows(table), 2);
  EXPECT_FALSE(uds_col_has_value(table, 0, 22, nullptr, nullptr));
  // Detaching an item the table does not hold changes nothing.
  TUAttachSel(table, list, 0, 0, 0);
  EXPECT_EQ(uds_get_nrows(table), 2);
  uds_delete(table);
  DestroyWindow(list);
}

// Rows whose column 0 is attached (nonzero).
int attached(UdsTable*, UdsRow* slot) { return *slot && uds_GetInt(0, *slot) != 0; }

TEST_F(Triggers, AttachListsSplitTheRowsAndKeepMovedItemsSelected) {
  UdsTable* table = uds_create();
  uds_add_col(table, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(table, UDS_STRING, nullptr, 10, nullptr, 0);
  UdsRow rows[3];
  const char* names[] = {"alpha", "beta", "gamma"};
  for (int i = 0; i < 3; ++i) {
    rows[i] = uds_add_new_row(table);
    udsrow_set_int_col(rows[i], 0, i == 1);
    udsrow_set_string_col(rows[i], 1, kvostr_dup(names[i]));
  }
  auto list = [this] {
    return CreateWindowEx(0, "LISTBOX", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, window,
                          nullptr, nullptr, nullptr);
  };
  HWND a = list(), b = list();
  TUFillAttachLists1(a, b, table, attached, 0);
  EXPECT_EQ(SendMessage(a, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(b, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(a, LB_GETITEMDATA, 0, 0), reinterpret_cast<LRESULT>(rows[1]));
  // "gamma" selected in the right list moves to the left one and stays selected there.
  SendMessage(b, LB_SETSEL, TRUE, 1);
  udsrow_set_int_col(rows[2], 0, 1);
  TUFillAttachLists1(a, b, table, attached, 1);
  EXPECT_EQ(SendMessage(a, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(a, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(b, LB_GETSELCOUNT, 0, 0), 0);
  // Without a predicate both lists stay empty.
  TUFillAttachLists1(a, b, table, nullptr, 0);
  EXPECT_EQ(SendMessage(a, LB_GETCOUNT, 0, 0) + SendMessage(b, LB_GETCOUNT, 0, 0), 0);
  DestroyWindow(a);
  DestroyWindow(b);
  uds_delete(table);
}

TEST_F(Triggers, ATablesTriggersGoWithIt) {
  // The sanitizer's leak check sees the trigger table, its strings and update columns
  // freed with the model.
  EntityRecord* orders = Entity("ORDERS");
  UdsTable* table = nullptr;
  UdsRow row = nullptr;
  ASSERT_EQ(CreateTempTrigger(&table, &row, "t", 1, "o", "n", "body", 0, 0, 1), 1);
  udsrow_set_handle_col(row, kTrgUpdateColumns, reinterpret_cast<UdsValue>(TrgUpdColsNew()));
  orders->triggers = table;
}

}  // namespace
