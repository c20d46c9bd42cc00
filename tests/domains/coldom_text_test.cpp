// Names and column texts from property sets: domain-qualified datatypes, the domain and
// datatype fragment, physical names of built-in and user domains made legal per DBMS,
// and names read through an expansion context.
#include <gtest/gtest.h>

#include <string>

#include "dbms/dbms_test_support.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/model_records.h"

namespace {

// Each test works on a diagram aimed at DBMS 174, version 7, with a default domain made in the
// window's table. That domain is the root the other sets inherit from, for example the datatype
// CHAR(18).
class ColDomText : public dbms_test::DiagramWindowTest {
 protected:
  void SetUp() override {
    DiagramWindowTest::SetUp();
    target(174, 7);
    table = ColDomsGet(window);
    fallback = ColDomsCreateDefaultDomain(table, window);
    ASSERT_NE(fallback, nullptr);
  }
  void TearDown() override {
    // The table is taken off the window before the base class tears the window down, so this order
    // must stay.
    ColDomsSet(window, nullptr);
    DiagramWindowTest::TearDown();
  }
  // A null datatype stores none, which leaves the domain to inherit one from its parent. Texts are
  // handed over as fresh copies.
  ColDom* domain(const char* name, ColDom* parent, const char* datatype) {
    ColDom* set = ColDomNew(table, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, parent);
    if (datatype) ColDomSetDatatype(set, kvostr_dup(datatype), nullptr);
    return set;
  }
  // A column's set has no name and no values at first, so whatever is read from it comes from the
  // parent chain until a test stores something.
  ColDom* column(ColDom* parent) {
    return ColDomNew(table, nullptr, nullptr, 0, COLDOM_LOCAL, 0, parent);
  }
  // Copies the text and then frees it, so it may be given only texts that the caller owns. A null
  // result shows up as "<null>" in a failed comparison and not as a crash.
  static std::string take(hstring text) {
    std::string out = text ? text : "<null>";
    mem_free(text);
    return out;
  }
  ColDoms* table = nullptr;
  ColDom* fallback = nullptr;
};

// The column has no datatype of its own, so the lookup ends at MyDomain and the text names that
// domain, with a colon in one function and a slash in the other. A datatype stored on the column
// hides the domain's, and the bare CHAR(4) is left. A datatype found on the default domain is also
// shown without a domain name.
TEST_F(ColDomText, DatatypeTextNamesTheDomainThatHoldsIt) {
  ColDom* mine = domain("MyDomain", fallback, "CHAR(10)");
  ColDom* col = column(mine);
  EXPECT_EQ(take(ColDomDatatypeText(col, nullptr)), "MyDomain:CHAR(10)");
  EXPECT_EQ(take(ColDomAppendDatatypeOrDomain(col, nullptr, 174)), "MyDomain/CHAR(10)");
  // The text passed in becomes the start of the result; the test frees only what comes back.
  EXPECT_EQ(take(ColDomAppendDatatypeOrDomain(col, kvostr_dup("x "), 174)), "x MyDomain/CHAR(10)");
  ColDomSetDatatype(col, kvostr_dup("CHAR(4)"), nullptr);
  EXPECT_EQ(take(ColDomDatatypeText(col, nullptr)), "CHAR(4)");

  ColDom* plain = column(fallback);
  EXPECT_EQ(take(ColDomDatatypeText(plain, nullptr)), "CHAR(18)");
  EXPECT_EQ(take(ColDomAppendDatatypeOrDomain(plain, nullptr, 174)), "CHAR(18)");
  // The table's own conversion of a cell to text gives the column's datatype as well.
  hstring cell = uds_col_to_string(table, 0, 0, ColDomRow(col));
  EXPECT_EQ(take(cell), "CHAR(4)");
}

TEST_F(ColDomText, PhysicalNamesOfBuiltinAndUserDomains) {
  ColDom* number = ColDomsGetBuiltin(table, COLDOM_NUMBER);
  // A different physical name is stored on the built-in set so that the first case can show it is
  // ignored: the answer stays "Number".
  ColDomSetStringValue(number, kvostr_dup("num_t"), CDT_DOMAIN_PHYS_NAME, nullptr, 1, 0);
  struct Case {
    const char* label;
    ColDom* set;
    DbmsId dbms;
    const char* expected;
  } cases[] = {
      {"built-in name whatever is stored", number, 174, "Number"},
      {"the default domain", fallback, 174, "<default>"},
      {"logical name made legal", domain("My Dom", fallback, nullptr), 174, "My_Dom"},
      {"a name in angle brackets stays", domain("<My Dom>", fallback, nullptr), 174, "<My Dom>"},
  };
  for (const Case& c : cases) {
    int is_copy = -1;
    // With the last argument given, the function may return a text it still owns, and is_copy says
    // whether the caller has to free it.
    hstring name = ColDomGetDomainPhysicalName(c.set, c.dbms, nullptr, &is_copy);
    EXPECT_STREQ(name, c.expected) << c.label;
    if (is_copy) mem_free(name);
    // With a null in place of is_copy the caller could not tell who owns the text, so the result
    // is one that take may free.
    EXPECT_EQ(take(ColDomGetDomainPhysicalName(c.set, c.dbms, nullptr, nullptr)), c.expected)
        << c.label;
  }
}

// No comment is stored here, only a definition, and that text is returned in its place.
TEST_F(ColDomText, CommentsFallBackToTheDefinition) {
  ColDom* d = domain("Defined", fallback, nullptr);
  ColDomSetStringValue(d, kvostr_dup("what it means"), CDT_DOMAIN_DEFINITION, nullptr, 1, 0);
  EXPECT_EQ(take(ColDomGetDomainComment(d, 174)), "what it means");
}

TEST_F(ColDomText, NamesThroughAContext) {
  ColDom* col = column(domain("D", fallback, nullptr));
  ColDomSetAttName(col, kvostr_dup("order date"));
  ColDomExpandCtx context;
  // The context is made with 0 for the attribute, so the first read has only the property set to
  // take a name from.
  ColDomExpandCtxInit(&context, 0, 0, 174, col);
  // Without an attribute the inherited "%AttName" yields nothing, so the column takes the
  // set's attribute name, made legal for the DBMS.
  EXPECT_EQ(take(ColDomGetFieldName(col, &context, nullptr)), "order_date");
  // The context's attribute-name text is what "%AttName" yields.
  context.words[4] = reinterpret_cast<intptr_t>("ship date");
  // The text in the context wins over the set's own "order date", and its space becomes an
  // underscore in the same way.
  EXPECT_EQ(take(ColDomGetFieldName(col, &context, nullptr)), "ship_date");
  // Cleared so that the reads below no longer see the literal.
  context.words[4] = 0;
  // Without a context an inherited text is copied as it is stored.
  EXPECT_EQ(take(ColDomGetFieldName(col, nullptr, nullptr)), "%AttName");
  // A field name stored on the column itself replaces the inherited "%AttName". It is still made
  // legal: the hyphen turns into an underscore and the trailing space is dropped, giving ORDER_DT.
  ColDomSetFieldName(col, kvostr_dup("ORDER-DT "), nullptr);
  EXPECT_EQ(take(ColDomGetFieldName(col, &context, nullptr)), "ORDER_DT");
  // No null option has been set on this column, and the text for that state is NULL; the last
  // argument is put between it and the text passed in.
  EXPECT_EQ(take(ColDomAppendNullOption(col, 174, kvostr_dup("x"), 0, " ")), "x NULL");
}

// Builds a view column over a source column by linking records and sets in both directions: each
// set's owner is its record and each record's property_set is its set. The view's set also has the
// source's set as parent. The view's own attribute name, "price", must lose to the source's "unit
// price".
TEST_F(ColDomText, ViewColumnShowsItsSourceColumnsName) {
  AttributeRecord source{}, view{};
  EntityRecord source_table{};
  ColDom* source_set = column(fallback);
  source_set->owner = &source;
  source.property_set = source_set;
  ColDomSetAttName(source_set, kvostr_dup("unit price"));
  ColDom* view_set = column(source_set);
  view_set->owner = &view;
  view.property_set = view_set;
  view.key_kind = KEY_VIEW_COLUMN;
  view.view_col_type = 1;
  view.source_column = &source;
  view.source_table = &source_table;
  ColDomSetAttName(view_set, kvostr_dup("price"));
  ColDomExpandCtx context;
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(&view), 0, 174, view_set);
  EXPECT_EQ(take(ColDomGetFieldName(view_set, &context, nullptr)), "unit_price");
  // Reading the name moves the context from the view column to the column and table it shows, so a
  // context is changed by use.
  EXPECT_EQ(context.words[0], reinterpret_cast<intptr_t>(&source));
  EXPECT_EQ(context.words[1], reinterpret_cast<intptr_t>(&source_table));
  // With a name of its own the view column keeps it.
  ColDomSetFieldName(view_set, kvostr_dup("PRICE"), nullptr);
  // Set up again because the read above left the context pointing at the source.
  ColDomExpandCtxInit(&context, reinterpret_cast<intptr_t>(&view), 0, 174, view_set);
  EXPECT_EQ(take(ColDomGetFieldName(view_set, &context, nullptr)), "PRICE");
  // Columns that refer to each other end the walk.
  source.key_kind = KEY_VIEW_COLUMN;
  source.view_col_type = 1;
  // Now the view refers to the source and the source back to the view, and the parents of the two
  // sets form the same loop.
  source.source_column = &view;
  source_set->parent = view_set;
  // The stored PRICE would answer at once, so it is removed to send the read round the loop.
  ColDomValueDetach(view_set, CDT_FIELD_NAME);
  // The name itself is not checked; the test passes when the call returns.
  hstring name = ColDomGetFieldName(view_set, &context, nullptr);
  mem_free(name);
}

}  // namespace
