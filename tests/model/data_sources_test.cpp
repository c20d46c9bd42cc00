// Data sources and lineage: deleting sources, tables and columns takes their references
// out of the columns' source lists first; stored references resolve whole (a piece
// missing, not a number or out of range is none); the editor's copy merges back by
// identity, not by name; imported references match names case-sensitively; the tree and
// the lists survive save and reopen and stay out of the previous form.
#include "model/data_sources.h"

#include <gtest/gtest.h>

#include <string>

#include "../persist/persist_fixture.h"
#include "domains/coldom_types.h"
#include "kelvo/warehouse.h"

namespace persist_test {
namespace {

// Fixture that builds one small lineage per test and reads it back as text, so that one string
// compares the tree and the columns' lists together. The three records belong to the model in
// window; a model loaded into another window has its own.
class DataSources : public PersistTest {
 protected:
  // ORDERS with ORDER_ID and STATUS; CRM.CUSTOMER.{ID, KEY} and ERP.ORDERS.ID as sources.
  void SetUp() override {
    PersistTest::SetUp();
    orders = Entity("ORDERS");
    order_id = Att(orders, "ORDER_ID");
    status = Att(orders, "STATUS", KEY_NON_KEY);
    // Adding lineage also makes the source, table and column it names where they are missing, so
    // this order fixes their places: CRM is source 0 with ID as column 0 and KEY as column 1, and
    // ERP is source 1. The reference texts tested below count on it.
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.ORDER_ID", "CRM.CUSTOMER.ID"), 1);
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.ORDER_ID", "CRM.CUSTOMER.KEY"), 1);
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.STATUS", "ERP.ORDERS.ID"), 1);
  }
  std::string Lines(HWND w) {
    hstring text = kvoLineageLines(w);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
  }
  UdsRow Source(const char* name) {
    return DataSourceFindRowWithName(kvoVksSrcsGet(window), name, VKS_SRC_NAME);
  }
  // A row keeps its nested table as a pointer in an integer slot, so the slot is cast back before
  // the search. The row must not be null: in nested calls the outer one reads through what the
  // inner one found.
  static UdsRow Child(UdsRow row, int list_col, const char* name) {
    return DataSourceFindRowWithName(reinterpret_cast<UdsTable*>(row[list_col]), name, 0);
  }
  // An entry found with a null value counts as no list.
  bool HasList(AttributeRecord* a) {
    intptr_t value = 0;
    return ColDomFindLocalValue(AttGetColDom(a), CDT_DATA_SOURCES, &value) && value;
  }
  EntityRecord* orders = nullptr;
  AttributeRecord* order_id = nullptr;
  AttributeRecord* status = nullptr;
};

// ORDER_ID draws both its references from CRM, STATUS its single one from ERP. Deleting CRM
// therefore empties the first list and deleting ERP.ORDERS the second, while deleting KEY leaves
// ORDER_ID one reference, CRM.CUSTOMER.ID, and so its list.
TEST_F(DataSources, DeletingTakesTheReferencesOutFirstAndAnEmptyListGoes) {
  struct Case {
    const char* label;
    int what;  // 0 source CRM, 1 table ERP.ORDERS, 2 column CRM.CUSTOMER.KEY
    const char* left;
    bool order_id_list, status_list;
  } cases[] = {
      {"a source", 0, "lineage ORDERS.STATUS ERP.ORDERS.ID\n", false, true},
      {"a table", 1,
       "lineage ORDERS.ORDER_ID CRM.CUSTOMER.ID\nlineage ORDERS.ORDER_ID CRM.CUSTOMER.KEY\n", true,
       false},
      // Columns print in the table's list order.
      {"a column", 2,
       "lineage ORDERS.STATUS ERP.ORDERS.ID\nlineage ORDERS.ORDER_ID CRM.CUSTOMER.ID\n", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.what == 0) kvoVksDeleteDataSource(window, Source("CRM"));
    if (c.what == 1) kvoVksDeleteDataSourceTable(Child(Source("ERP"), VKS_SRC_TABLES, "ORDERS"));
    if (c.what == 2)
      kvoVksDeleteDataSourceColumn(
          Child(Child(Source("CRM"), VKS_SRC_TABLES, "CUSTOMER"), VKS_TBL_COLUMNS, "KEY"));
    EXPECT_EQ(Lines(window), c.left);
    EXPECT_EQ(HasList(order_id), c.order_id_list);
    EXPECT_EQ(HasList(status), c.status_list);
    // What is left saves and reopens whole.
    ASSERT_EQ(Save(window, "d.KV1"), 1);
    // Reopening checks that the places stored for the remaining references fit the tree after a
    // deletion: in the first case ERP has lost the source before it.
    HWND again = MakeWindow();
    ASSERT_EQ(Load(again, "d.KV1"), 1);
    EXPECT_EQ(Lines(again), c.left);
    // The next case starts from the full lineage.
    kvoSetCurrentWindow(window);
    // Tree and lists are reset together: a list left over from this case, such as that of STATUS
    // after CRM is deleted, would still refer to a row of the old tree.
    VksSourcesSet(window, nullptr);
    for (AttributeRecord* a : {order_id, status})
      ColDomValueDetach(AttGetColDom(a), CDT_DATA_SOURCES);
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.ORDER_ID", "CRM.CUSTOMER.ID"), 1);
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.ORDER_ID", "CRM.CUSTOMER.KEY"), 1);
    ASSERT_EQ(kvoLineageAdd(window, "ORDERS.STATUS", "ERP.ORDERS.ID"), 1);
  }
}

// A reference text is three zero-based places joined by dots: the source, the table in it and the
// column in that. If one of them fails the answer is no row, not the source or table that did
// resolve.
TEST_F(DataSources, AReferenceTextResolvesWholeOrNotAtAll) {
  UdsRow table = Child(Source("CRM"), VKS_SRC_TABLES, "CUSTOMER");
  // ID and KEY hold places 0 and 1, so starting at 2 makes the number in a name equal its place.
  // The table ends with 12 columns: 11 is the last valid place and 12 the first past the end.
  for (int i = 2; i < 12; ++i)
    DataSourceTableAddColumn(table, ("C" + std::to_string(i)).c_str(), nullptr, nullptr);
  UdsTable* tree = kvoVksSrcsGet(window);
  struct Case {
    const char* text;
    const char* column;  // null: no reference
  } cases[] = {
      {"0.0.0", "ID"},
      {"0.0.11", "C11"},
      {"000000000.00.11", "C11"},  // longer than 14 characters: read whole
      {"1.0.0", "ID"},             // ERP.ORDERS.ID
      {"0.0.12", nullptr},
      {"2.0.0", nullptr},
      {"0.0", nullptr},
      {"0..1", nullptr},
      {"a.0.0", nullptr},
      {"0.0.1x", nullptr},
      {"-1.0.0", nullptr},
      {"0.0.99999999999", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    UdsRow row = VksSrcResolveRefText(tree, c.text);
    const char* name = row ? reinterpret_cast<const char*>(row[VKS_COL_NAME]) : nullptr;
    EXPECT_EQ(name ? std::string(name) : "-", c.column ? c.column : "-") << c.text;
  }
}

// CRM is renamed in the copy, so a merge by name would take SALES for a new source and CRM for a
// deleted one, and ORDER_ID would lose its references. Matching by identity keeps the rows, and
// the lineage shows the new name.
TEST_F(DataSources, TheEditorsCopyMergesBackByIdentity) {
  UdsTable* copy = MakeTmpVksSrcCopy(kvoVksSrcsGet(window));
  ASSERT_NE(copy, nullptr);
  // ERP deleted in the editor, CRM renamed, a new source with a table and a column added.
  UdsRow erp = DataSourceFindRowWithName(copy, "ERP", VKS_SRC_NAME);
  ASSERT_NE(erp, nullptr);
  uds_delete_row_at(copy, uds_row_index(copy, erp));
  UdsRow crm = DataSourceFindRowWithName(copy, "CRM", VKS_SRC_NAME);
  ASSERT_NE(crm, nullptr);
  mem_free(reinterpret_cast<void*>(crm[VKS_SRC_NAME]));
  crm[VKS_SRC_NAME] = reinterpret_cast<UdsValue>(kvostr_dup("SALES"));
  UdsRow added = uds_add_new_row(copy);
  added[VKS_SRC_NAME] = reinterpret_cast<UdsValue>(kvostr_dup("HR"));
  DataSourceTableAddColumn(DataSourceAddTable(added, "STAFF"), "NAME", "varchar", "who");
  // Takes what the merge removes: ERP held one column with one reference to it, so one row is
  // expected.
  UdsTable* removed = vks_src_col_sources_new();

  MergeVksSrcTree(kvoVksSrcsGet(window), copy, removed, nullptr, GetVksSrcType(0));
  uds_delete(copy);
  EXPECT_EQ(
      Lines(window),
      "lineage ORDERS.ORDER_ID SALES.CUSTOMER.ID\nlineage ORDERS.ORDER_ID SALES.CUSTOMER.KEY\n");
  EXPECT_FALSE(HasList(status));
  EXPECT_EQ(uds_get_nrows(removed), 1);
  uds_delete(removed);
  UdsRow hr = Source("HR");
  ASSERT_NE(hr, nullptr);
  UdsRow staff = Child(hr, VKS_SRC_TABLES, "STAFF");
  ASSERT_NE(staff, nullptr);
  // The copy is already freed here, so the parent pointers of the added rows must lead to rows of
  // the model's own tree; ones carried over from the copy would point to freed memory.
  EXPECT_EQ(reinterpret_cast<UdsRow>(staff[VKS_TBL_SOURCE]), hr);
  UdsRow name = Child(staff, VKS_TBL_COLUMNS, "NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(reinterpret_cast<UdsRow>(name[VKS_COL_TABLE]), staff);
  EXPECT_STREQ(reinterpret_cast<const char*>(name[VKS_COL_TEXT1]), "varchar");
  EXPECT_EQ(Source("ERP"), nullptr);
}

TEST_F(DataSources, ImportedReferencesMatchNamesCaseSensitively) {
  // The other diagram's tree: CRM.ORDERS.ID beside this one's CRM.CUSTOMER.
  UdsTable* other = VksSourcesNew();
  UdsRow crm = uds_add_new_row(other);
  crm[VKS_SRC_NAME] = reinterpret_cast<UdsValue>(kvostr_dup("CRM"));
  UdsRow lower =
      DataSourceTableAddColumn(DataSourceAddTable(crm, "Customer"), "ID", nullptr, nullptr);
  UdsRow same = DataSourceTableAddColumn(Child(Source("CRM"), VKS_SRC_TABLES, "CUSTOMER"), "X",
                                         nullptr, nullptr);
  (void)same;
  UdsRow upper =
      DataSourceTableAddColumn(DataSourceAddTable(crm, "CUSTOMER"), "ID", nullptr, nullptr);
  UdsTable* refs = vks_src_col_sources_new();
  uds_add_new_row(refs)[VKS_CS_COLUMN] = reinterpret_cast<UdsValue>(lower);
  uds_add_new_row(refs)[VKS_CS_COLUMN] = reinterpret_cast<UdsValue>(upper);

  // The result keeps the order of refs, but its rows point into this diagram's tree: CUSTOMER.ID
  // is found there, while Customer.ID has to be added.
  UdsTable* merged = DataSourceMerge(kvoVksSrcsGet(window), refs, nullptr);
  ASSERT_EQ(uds_get_nrows(merged), 2);
  UdsRow crm_here = Source("CRM");
  UdsRow first = reinterpret_cast<UdsRow>(uds_row_by_index(merged, 0)[VKS_CS_COLUMN]);
  UdsRow second = reinterpret_cast<UdsRow>(uds_row_by_index(merged, 1)[VKS_CS_COLUMN]);
  EXPECT_EQ(second, Child(Child(crm_here, VKS_SRC_TABLES, "CUSTOMER"), VKS_TBL_COLUMNS, "ID"));
  UdsRow customer_lower = Child(crm_here, VKS_SRC_TABLES, "Customer");
  ASSERT_NE(customer_lower, nullptr);  // a second table beside CUSTOMER
  EXPECT_EQ(first, Child(customer_lower, VKS_TBL_COLUMNS, "ID"));
  int32_t count = -1;
  // Still CRM and ERP, because the imported CRM joined the source of that name. The array is the
  // caller's to free; the rows it points to stay with the tree.
  UdsRow* sources = kvoGetDataSourceList(window, &count);
  EXPECT_EQ(count, 2);
  mem_free(sources);
  uds_delete(merged);
  uds_delete(refs);
  uds_delete(other);
}

// The count starts at -1 so that a 0 proves it was written even when no list is returned. A row
// just added has no tables, and a null table or name finds nothing.
TEST_F(DataSources, ListsOfWhatIsMissingAreNoneWithCountZero) {
  UdsRow bare = uds_add_new_row(kvoVksSrcsGet(window));
  int32_t count = -1;
  EXPECT_EQ(kvoGetDataSourceTableList(window, bare, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(DataSourceFindRowWithName(nullptr, "CRM", 0), nullptr);
  EXPECT_EQ(DataSourceFindRowWithName(kvoVksSrcsGet(window), nullptr, 0), nullptr);
  count = -1;
  UdsRow* tables = kvoGetDataSourceTableList(window, Source("CRM"), &count);
  EXPECT_EQ(count, 1);
  mem_free(tables);
}

TEST_F(DataSources, TheTreeAndListsReopenAndThePreviousFormHoldsNone) {
  DataSourceSetVersionById(Source("CRM"), 176, 0);  // no such version: the default's number
  std::string saved = Lines(window);
  ASSERT_EQ(Save(window, "s.KV1"), 1);
  HWND again = MakeWindow();
  kvoAutoClearRecord();
  ASSERT_EQ(Load(again, "s.KV1"), 1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
  EXPECT_EQ(Lines(again), saved);
  UdsRow crm = DataSourceFindRowWithName(kvoVksSrcsGet(again), "CRM", VKS_SRC_NAME);
  ASSERT_NE(crm, nullptr);
  EXPECT_NE(crm[VKS_SRC_VERSION], 0);
  UdsRow customer = Child(crm, VKS_SRC_TABLES, "CUSTOMER");
  EXPECT_EQ(reinterpret_cast<UdsRow>(customer[VKS_TBL_SOURCE]), crm);  // rebuilt on reading

  kvoSetCurrentWindow(window);
  // This bit makes the save write the previous form; it is added to the flags already set so that
  // the rest stay as they are.
  SetWindowProp(window, 140, GetWindowProp(window, 140) | 0x800000);
  ASSERT_EQ(Save(window, "p.KV1"), 1);
  HWND previous = MakeWindow();
  ASSERT_EQ(Load(previous, "p.KV1"), 1);
  EXPECT_EQ(Lines(previous), "");
  UdsTable* tree = kvoVksSrcsGet(previous);
  ASSERT_NE(tree, nullptr);  // an older file gives an empty tree
  EXPECT_EQ(uds_get_nrows(tree), 0);
}

}  // namespace
}  // namespace persist_test
