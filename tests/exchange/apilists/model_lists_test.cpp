// The model lists as an outside caller reads them, through the exported calls and handles,
// on small models: a two-column key, a recursive relationship, a many-to-many one, a view,
// datatypes that translate to ODBC names or do not, the client tools, and a table deleted
// after its item was built.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clienttools/client.h"
#include "companions/templates/templates.h"
#include "domains/coldom.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "exchange/checks/checks_fixture.h"
#include "kelvo/apilists.h"
#include "model/attribute.h"
#include "model/model_delete.h"
#include "schemagen/view_ddl.h"

namespace {

// One property copied out of the library by Walk, so it can still be compared after its item has
// been freed. Where kind is 'S' the value is in text; for the numeric ones the tests read number.
struct Prop {
  std::string section, key;
  int kind;
  int32_t number;
  std::string text;
};

// Uses position as the cursor: GetFirst sets it, GetNext moves it on, and a null handle ends the
// loop. The result keeps the list's order, which the tests of key order depend on. A failed read
// is recorded by EXPECT and the walk goes on.
std::vector<Prop> Walk(KvoApiObj item) {
  std::vector<Prop> out;
  int32_t position = 0;
  for (KvoApiObj p = ApiPropertyListGetFirst(item, &position); p;
       p = ApiPropertyListGetNext(item, &position)) {
    char section[64], key[64], text[256];
    Prop prop;
    EXPECT_EQ(ApiPropertyGetFields(p, section, sizeof section, key, sizeof key, &prop.kind,
                                   &prop.number, text, sizeof text, nullptr),
              KVO_API_DONE);
    prop.section = section;
    prop.key = key;
    prop.text = text;
    out.push_back(prop);
  }
  return out;
}

std::vector<std::string> Keys(KvoApiObj item, const char* section) {
  std::vector<std::string> keys;
  for (const Prop& p : Walk(item))
    if (p.section == section) keys.push_back(p.key);
  return keys;
}

// Looks at the key alone, whatever the section, and gives the first match. A caller that goes
// straight to ->text relies on the key being there; where a property may be missing, the test asks
// the optional first.
std::optional<Prop> Find(const std::vector<Prop>& props, const std::string& key) {
  for (const Prop& p : props)
    if (p.key == key) return p;
  return std::nullopt;
}

// Null slots are passed over, so the result can be shorter than ApiPtrArrayGetSize and its indices
// need not be those of the array.
std::vector<KvoApiObj> Items(KvoApiObj array) {
  std::vector<KvoApiObj> items;
  for (int32_t i = 0; i < ApiPtrArrayGetSize(array); ++i)
    if (KvoApiObj item = ApiPtrArrayGetAt(array, i)) items.push_back(item);
  return items;
}

// Gives each test a window with a known DBMS, a diagram item made from it and one array for entity
// items. EntityItem refills that array on each call, so the handles it gave before are dead
// afterwards; properties already copied by Walk are not affected.
class ModelLists : public checks_test::ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    KelvoSetDBMS(window, DBMS_SMARTSTAR);
    diagram = ApiDiagramItemNew(window);
    ASSERT_NE(diagram, 0u);
    list = ApiPtrArrayNew();
  }
  void TearDown() override {
    // The items go first, while the array still leads to them, then the array and the diagram
    // item. The base class comes last because diagram was made from its window.
    API_FreeEntityList(list, 0);
    ApiPtrArrayDelete(list);
    ApiDiagramItemDelete(diagram);
    ChecksTest::TearDown();
  }
  // The entity item of the table named name, from a fresh entity list.
  KvoApiObj EntityItem(const char* name) {
    // Building on a list that already has items frees those items, so take what is needed from one
    // entity before asking for the next.
    EXPECT_EQ(API_BuildEntityList(diagram, list), 0);
    for (KvoApiObj e : Items(list)) {
      std::optional<Prop> p = Find(Walk(e), "LOGICAL_NAME");
      if (p && p->text == name) return e;
    }
    return 0;
  }
  // The attribute items of the table, built into its own array.
  std::vector<KvoApiObj> AttributeItems(KvoApiObj entity) {
    // The array comes from the entity item and is not deleted here. Building appends to it, so a
    // second call for the same item would return its attributes twice; the tests pass a fresh item
    // from EntityItem.
    KvoApiObj atts = ApiEntityItemGetAttributes(entity);
    EXPECT_EQ(API_BuildAttributeList(window, entity, atts), 0);
    return Items(atts);
  }
  KvoApiObj diagram = 0, list = 0;
};

// P's two key columns move into C through an identifying relationship; the relation item must
// report both, in the order in which C holds them.
TEST_F(ModelLists, ATwoColumnKeyMigratesAsTwoNamesAndIds) {
  EntityRecord* parent = Table("P", {"a", "b"});
  EntityRecord* child = Table("C", {"c"});
  Link(REL_IDENTIFYING, parent, child);
  KvoApiObj rels = ApiPtrArrayNew();
  ASSERT_EQ(API_BuildRelationList(diagram, rels), 0);
  std::vector<KvoApiObj> items = Items(rels);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(ApiRelationItemGetFKCount(items[0]), 2);
  char name[32], base[32];
  std::vector<std::string> names;  // in the child's list order
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ApiRelationItemGetFKName(items[0], i, name, sizeof name), 0);
    ASSERT_EQ(ApiRelationItemGetFKBaseName(items[0], i, base, sizeof base), 0);
    names.push_back(name);
    EXPECT_STREQ(base, name);
    EXPECT_GT(ApiRelationItemGetFKNameId(items[0], i), 0);
  }
  // A non-empty path marks a column that came in through the relationship. C's own column c has
  // none, so this leaves P's two keys in C's order.
  std::vector<std::string> child_order;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
    if (a->path && *a->path) child_order.push_back(AttNameRef(a));
  EXPECT_EQ(names, child_order);
  // With a count of 2 the valid indices are 0 and 1, so 2 is the first that must be refused.
  EXPECT_EQ(ApiRelationItemGetFKName(items[0], 2, name, sizeof name), KVO_API_BAD_ARGUMENT);
  std::vector<Prop> props = Walk(items[0]);
  std::vector<std::string> keys;
  for (const Prop& p : props) keys.push_back(p.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"NAME", "ID", "PARENT_ENTITY", "CHILD_ENTITY",
                                            "RelationCardinality", "RelationType", "ParentInsert",
                                            "ParentUpdate", "ParentDelete", "ChildInsert",
                                            "ChildUpdate", "ChildDelete"}));
  EXPECT_EQ(Find(props, "PARENT_ENTITY")->number, parent->id);
  EXPECT_EQ(Find(props, "RelationType")->number, REL_IDENTIFYING);
  // Built again on the same list: one set of items.
  ASSERT_EQ(API_BuildRelationList(diagram, rels), 0);
  EXPECT_EQ(Items(rels).size(), 1u);
  API_FreeEntityList(rels, 0);
  ApiPtrArrayDelete(rels);
}

// E is its own parent, so k1 and k2 come back into E as two copies.
TEST_F(ModelLists, ARecursiveRelationshipCountsItsRoleNamedCopiesUpToAPlainOne) {
  EntityRecord* e = Table("E", {"k1", "k2"});
  Link(REL_NON_IDENTIFYING, e, e);
  std::vector<AttributeRecord*> copies;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    if (a->path && *a->path) copies.push_back(a);
  ASSERT_EQ(copies.size(), 2u);
  // Renaming the first copy makes it role-named, while the second keeps its plain name and ends
  // the count. The relation item therefore reports 1 foreign key column, not 2.
  AttSetName(copies[0], "parent_k1");
  ASSERT_TRUE(AttIsRoleNamed(copies[0]));
  KvoApiObj rels = ApiPtrArrayNew();
  ASSERT_EQ(API_BuildRelationList(diagram, rels), 0);
  ASSERT_EQ(Items(rels).size(), 1u);
  EXPECT_EQ(ApiRelationItemGetFKCount(Items(rels)[0]), 1);
  char name[32];
  ApiRelationItemGetFKName(Items(rels)[0], 0, name, sizeof name);
  EXPECT_STREQ(name, "parent_k1");
  API_FreeEntityList(rels, 0);
  ApiPtrArrayDelete(rels);
}

// The build still succeeds with 0 and just leaves the relationship out. With no items made, the
// array alone has to be deleted.
TEST_F(ModelLists, AManyToManyRelationshipIsNoItem) {
  EntityRecord* a = Table("A", {"a"});
  EntityRecord* b = Table("B", {"b"});
  RelCreate(window, nullptr, REL_MANY_TO_MANY, a, b, true, false);
  KvoApiObj rels = ApiPtrArrayNew();
  ASSERT_EQ(API_BuildRelationList(diagram, rels), 0);
  EXPECT_TRUE(Items(rels).empty());
  ApiPtrArrayDelete(rels);
}

// Each datatype becomes a column c0, c1 and so on, and its translated properties are compared as
// an ordered list: for DECIMAL(10,2) the name, then scale 2, then precision 10. INTEGER gives the
// name alone, and a datatype that the table lacks gives none of the three.
TEST_F(ModelLists, DatatypesTranslateToOdbcNamesWithPrecisionAndScaleInThatOrder) {
  struct Case {
    const char* datatype;
    std::vector<std::pair<std::string, std::string>> expected;  // key, value
  } cases[] = {
      {"DECIMAL(10,2)",
       {{"AttributeODBCDatatype", "DECIMAL"},
        {"AttributeScale", "2"},
        {"AttributePrecision", "10"}}},
      {"CHAR(18)", {{"AttributeODBCDatatype", "CHAR"}, {"AttributePrecision", "18"}}},
      {"INTEGER", {{"AttributeODBCDatatype", "INTEGER"}}},
      {"NVARCHAR(5)", {}},  // no such datatype in the target's table
  };
  EntityRecord* t = Table("T", {"id"});
  for (size_t i = 0; i < std::size(cases); ++i)
    Column(t, ("c" + std::to_string(i)).c_str(), KEY_NON_KEY, cases[i].datatype, 0);
  KvoApiObj entity = EntityItem("T");
  ASSERT_NE(entity, 0u);
  std::vector<KvoApiObj> atts = AttributeItems(entity);
  ASSERT_EQ(atts.size(), std::size(cases) + 1);
  std::map<std::string, KvoApiObj> by_name;
  for (KvoApiObj a : atts) by_name[Find(Walk(a), "DISPLAY_NAME")->text] = a;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::pair<std::string, std::string>> got;
    // The translated properties are picked by their common prefix; AttributeDefinition shares it
    // and is left out. Numbers are turned into text so that both kinds compare with the expected
    // strings.
    for (const Prop& p : Walk(by_name["c" + std::to_string(i)]))
      if (p.key.rfind("Attribute", 0) == 0 && p.key != "AttributeDefinition")
        got.emplace_back(p.key, p.kind == 'S' ? p.text : std::to_string(p.number));
    EXPECT_EQ(got, cases[i].expected) << cases[i].datatype;
  }
  std::vector<Prop> key = Walk(by_name["id"]);
  EXPECT_EQ(Find(key, "ATTRIB_TYPE")->text, "AT_PK");
  EXPECT_EQ(Find(Walk(by_name["c0"]), "ATTRIB_TYPE")->text, "AT_NK");
  EXPECT_EQ(Find(key, "RELATION_ID")->number, -1);
  // Each call appends: every attribute twice.
  ASSERT_EQ(API_BuildAttributeList(window, entity, ApiEntityItemGetAttributes(entity)), 0);
  // atts was filled before the second call and still counts 5, four cases and the key, while the
  // array now holds 10.
  EXPECT_EQ(Items(ApiEntityItemGetAttributes(entity)).size(), 2 * atts.size());
}

// Lists built one after another translate by the tables in force when each is built: after
// the window's DBMS changes and back, and after the ODBC table is replaced and put back.
TEST_F(ModelLists, DatatypesFollowTheTablesInForceWhenEachListIsBuilt) {
  EntityRecord* t = Table("T", {"id"});
  Column(t, "d", KEY_NON_KEY, "DECIMAL(10,2)", 0);
  Column(t, "n", KEY_NON_KEY, "NVARCHAR(5)", 0);
  // Builds the list anew on each call, so the datatype is translated by the tables of that moment.
  // An untranslated datatype gives an empty text and a missing column gives "no column", so the
  // two can be told apart.
  auto odbc_of = [&](const char* column) {
    for (KvoApiObj a : AttributeItems(EntityItem("T"))) {
      std::vector<Prop> props = Walk(a);
      if (Find(props, "DISPLAY_NAME")->text != column) continue;
      std::optional<Prop> odbc = Find(props, "AttributeODBCDatatype");
      return odbc ? odbc->text : std::string();
    }
    return std::string("no column");
  };
  EXPECT_EQ(odbc_of("d"), "DECIMAL");
  EXPECT_EQ(odbc_of("n"), "");
  KelvoSetDBMS(window, DBMS_SQLSERVER);
  EXPECT_EQ(odbc_of("d"), "DECIMAL");
  KelvoSetDBMS(window, DBMS_SMARTSTAR);
  EXPECT_EQ(odbc_of("n"), "");
  EXPECT_EQ(odbc_of("d"), "DECIMAL");

  const uint32_t kOdbcTable = 4028;
  HTMPLRES resource = tmpl_find_resource(kOdbcTable);
  ASSERT_NE(resource, nullptr);
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  const std::vector<uint8_t> original(bytes, bytes + size);
  tmpl_release_resource(resource);
  std::vector<uint8_t> renamed = original;
  // The length of 8 takes in the terminating zero, so the search cannot stop at a longer name that
  // merely begins with DECIMAL.
  const std::string decimal("DECIMAL", sizeof "DECIMAL");  // with its terminator
  auto at = std::search(renamed.begin(), renamed.end(), decimal.begin(), decimal.end());
  ASSERT_NE(at, renamed.end());
  // Seven letters replace seven, so the terminator and everything behind it stay in place. The
  // name is made up, so finding it in the list shows that the changed table was used.
  std::copy_n("NUMERIX", 7, at);
  tmpl_set_test_resource(kOdbcTable, renamed.data(), renamed.size());
  EXPECT_EQ(odbc_of("d"), "NUMERIX");
  tmpl_set_test_resource(kOdbcTable, original.data(), original.size());
  EXPECT_EQ(odbc_of("d"), "DECIMAL");
  EXPECT_EQ(tmpl_outstanding_locks(), 0);
}

// The view gets id and qty by reference from T and the expression column total. Datatypes are set
// on qty and total but not on id, which makes id the column without view-column properties.
TEST_F(ModelLists, AViewIsAnEntityOfKindSeventeenWithItsColumnsTypes) {
  EntityRecord* t = Table("T", {"id"}, {"qty"});
  EntityRecord* view = Entity("V", ENT_VIEW);
  view->table_name = kvostr_dup("V");
  ViewAddSource(view, t, nullptr);
  AttributeRecord* expr = ViewAddExpression(view, "total", "qty * 2");
  ColDomSetStringValue(AttGetOrCreateLocalColDom(expr, view), CDT_DATATYPE, "INTEGER", true, false);
  // A reference column shows its view-column properties once its datatype translates; the
  // other one, with no datatype of its own, gets none of them.
  for (AttributeRecord* c = EntFirstAtt(view); c; c = c->next)
    if (c != expr && kvostr_cmp(AttNameRef(c), "qty", 0) == 0)
      ColDomSetStringValue(AttGetOrCreateLocalColDom(c, view), CDT_DATATYPE, "INTEGER", true,
                           false);
  KvoApiObj v = EntityItem("V");
  ASSERT_NE(v, 0u);
  std::vector<Prop> props = Walk(v);
  EXPECT_EQ(Find(props, "Ent_Type")->number, ENT_VIEW);
  ASSERT_TRUE(Find(props, "View_Type"));
  // This call rebuilds the list and ends v; props was copied before, and V is fetched again for
  // its attributes below.
  std::vector<Prop> table = Walk(EntityItem("T"));
  EXPECT_FALSE(Find(table, "View_Type"));
  EXPECT_FALSE(Find(table, "View_SQL"));
  // The checks in the loop would pass unnoticed if one kind of column never turned up, so these
  // record that both did.
  bool expression_seen = false, reference_seen = false;
  for (KvoApiObj a : AttributeItems(EntityItem("V"))) {
    std::vector<Prop> col = Walk(a);
    EXPECT_EQ(Find(col, "ATTRIB_TYPE")->text, "");
    std::optional<Prop> type = Find(col, "ViewColType");
    if (!type) {
      EXPECT_EQ(Find(col, "DISPLAY_NAME")->text, "id");
      continue;
    }
    if (type->number == 2) {
      expression_seen = true;
      ASSERT_TRUE(Find(col, "ViewColUserExpr"));
      EXPECT_EQ(Find(col, "ViewColUserExpr")->text, "qty * 2");
    } else {
      reference_seen = true;
      ASSERT_TRUE(Find(col, "ViewColTableRef"));
      EXPECT_EQ(Find(col, "ViewColTableRef")->text, "T");
      ASSERT_TRUE(Find(col, "ViewColColRef"));
      EXPECT_EQ(Find(col, "ViewColColRef")->text, "qty");
    }
  }
  EXPECT_TRUE(expression_seen);
  EXPECT_TRUE(reference_seen);
}

// Runs the same one-column table under three clients. The expected keys are just the leading ones,
// since more may follow for clients 1 and 3; client 2 must have its three and no more.
TEST_F(ModelLists, ColumnPropertiesFollowTheClientTool) {
  Table("T", {"id"});
  struct Case {
    int client;
    std::vector<std::string> first;  // the column properties that lead
  } cases[] = {
      {2, {"CD_NAM", "CD_TYP", "CD_NUL"}},
      {1, {"CD_NAM", "CD_TYP", "CD_NUL", "CD_PBT"}},
      {3, {"CD_NAM", "CD_TYP", "CD_NUL"}},
  };
  for (const Case& c : cases) {
    KelvoSetClient(window, c.client);
    KvoApiObj e = EntityItem("T");
    std::vector<KvoApiObj> atts = AttributeItems(e);
    ASSERT_EQ(atts.size(), 1u);
    ASSERT_EQ(API_BuildAttributePropList(e, atts[0], 0), 0);
    std::vector<std::string> keys = Keys(atts[0], "COL_PROP");
    // When the DBMS uses type 6, a CD_ALZ key can stand among the others; it is taken out so the
    // expected lists need not vary with the DBMS.
    if (ColDomTypeIsUsedByDBMS(6, KelvoGetDBMS(window)))
      keys.erase(std::remove(keys.begin(), keys.end(), "CD_ALZ"), keys.end());
    // Guards the next comparison, which would otherwise step past the end of a shorter list.
    ASSERT_GE(keys.size(), c.first.size()) << c.client;
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + c.first.size()), c.first)
        << c.client;
    if (c.client == 2) {
      EXPECT_EQ(keys.size(), c.first.size());
    }
    EXPECT_EQ(ApiAttributeItemGetBuilt(atts[0]), 1);
    // The item is marked as built now, so the repeated call must return success and leave the
    // number of properties as it was, though its last argument differs.
    size_t before = Walk(atts[0]).size();
    ASSERT_EQ(API_BuildAttributePropList(e, atts[0], 1), 0);
    EXPECT_EQ(Walk(atts[0]).size(), before) << "a second call adds nothing";
    EXPECT_NE(ApiItemGetPublished(atts[0]), 0u);
  }
}

// B's record goes while the handles of its items are still held. The calls that build from the
// record or ask for its name are refused, while the item's property list can still be walked.
TEST_F(ModelLists, ADeletedTableIsRefusedAndTheNextListHoldsTheRest) {
  Table("A", {"a"});
  EntityRecord* b = Table("B", {"b"});
  KvoApiObj item = EntityItem("B");
  std::vector<KvoApiObj> atts = AttributeItems(item);
  ASSERT_EQ(atts.size(), 1u);
  EntityDelete(window, b, true);
  KvoApiObj more = ApiPtrArrayNew();
  EXPECT_EQ(API_BuildAttributeList(window, item, more), KVO_API_BAD_HANDLE);
  EXPECT_EQ(API_AddAttributeProps(window, item, atts[0]), KVO_API_BAD_HANDLE);
  EXPECT_EQ(API_BuildAttributePropList(item, atts[0], 0), KVO_API_BAD_HANDLE);
  char name[16];
  EXPECT_EQ(ApiEntityItemGetName(item, name, sizeof name), KVO_API_BAD_HANDLE);
  // What was built stays readable.
  EXPECT_EQ(Find(Walk(item), "LOGICAL_NAME")->text, "B");
  ApiPtrArrayDelete(more);
  // Rebuilding frees the old entity items, so this comes after the last read of item; its handle
  // then has kind 0.
  ASSERT_EQ(API_BuildEntityList(diagram, list), 0);
  std::vector<std::string> names;
  for (KvoApiObj e : Items(list)) names.push_back(Find(Walk(e), "LOGICAL_NAME")->text);
  EXPECT_EQ(names, (std::vector<std::string>{"A"}));
  EXPECT_EQ(kvoApiObjKind(item), 0) << "rebuilding the list freed the old items";
}

TEST_F(ModelLists, ListsStayReadableAfterTheirDiagramItemIsDeleted) {
  Table("T", {"id"});
  KvoApiObj e = EntityItem("T");
  std::vector<KvoApiObj> atts = AttributeItems(e);
  ASSERT_EQ(API_BuildAttributePropList(e, atts[0], 0), 0);
  // Reading needs no more than the items, but building needs the diagram item, so the first works
  // after this delete and the second is refused.
  ASSERT_EQ(ApiDiagramItemDelete(diagram), 0);
  EXPECT_EQ(Find(Walk(atts[0]), "DISPLAY_NAME")->text, "id");
  EXPECT_EQ(API_BuildAttributePropList(e, atts[0], 0), KVO_API_BAD_HANDLE);
  // TearDown deletes diagram, so it is given a live handle again.
  diagram = ApiDiagramItemNew(window);
}

// Columns a and c use the same rule and the same default, b a rule of its own with a lower bound.
// The lists of a and c must therefore match entry for entry, whichever is built first.
TEST_F(ModelLists, ColumnsShareTheItemsOfTheirRuleValuesAndInitialValue) {
  KelvoSetClient(window, 1);
  EntityRecord* t = Table("T", {"a"}, {"b", "c"});
  UdsTable* rules = ValidRulesGetOrMake(window);
  UdsRow listed = ValidRulesAdd(rules, kvostr_dup("LISTED"), nullptr, 1, 1);
  UdsTable* values = ValidRuleGetValidValues(listed);
  for (const char* v : {"1", "2"}) ValidValuesAdd(values, v);
  // The first value gets a client text and the second does not, so their keys below are "one" and
  // empty. The row holds the duplicated text from here on; the test does not free it.
  uds_row_by_index(values, 0)[VV_CLIENT] = reinterpret_cast<UdsValue>(kvostr_dup("one"));
  UdsRow bounded = ValidRulesAdd(rules, kvostr_dup("BOUNDED"), nullptr, 1, 1);
  ValidRuleSetText(bounded, VR_MIN, kvostr_dup("1,000"));
  UdsRow zero =
      DefaultsAdd(DefaultsGetOrMake(window), kvostr_dup("ZERO"), kvostr_dup("0"), nullptr, 1, 0);
  // The default's own value is 0, but the item must show the client's text, nought.
  DefaultSetClientValue(zero, kvostr_dup("nought"));
  auto set_of = [&](const char* name) { return AttGetOrCreateLocalColDom(FindAtt(t, name), t); };
  for (const char* name : {"a", "c"}) {
    ColDomSetValidation(set_of(name), reinterpret_cast<intptr_t>(listed), 0, 0, 1);
    ColDomSetDefaultValue(set_of(name), reinterpret_cast<intptr_t>(zero), 0, 0, 1);
  }
  ColDomSetValidation(set_of("b"), reinterpret_cast<intptr_t>(bounded), 0, 0, 1);

  KvoApiObj e = EntityItem("T");
  std::vector<KvoApiObj> atts = AttributeItems(e);
  ASSERT_EQ(atts.size(), 3u);
  std::map<std::string, std::vector<std::string>> seen;  // column -> section:key=text
  for (KvoApiObj att : atts) {
    ASSERT_EQ(API_BuildAttributePropList(e, att, 0), 0);
    std::string column = Find(Walk(att), "DISPLAY_NAME")->text;
    for (const Prop& p : Walk(att))
      if (p.section == "COL_VLD_RULE" || p.section == "COL_VLD_VALUE" || p.section == "INIT_VALUE")
        seen[column].push_back(p.section + ":" + p.key + "=" + p.text);
  }
  // The values 1 and 2 are joined by OR into the rule's expression, and each also gets an entry of
  // its own, keyed by its client text.
  const std::vector<std::string> listed_items = {
      "COL_VLD_RULE:NAME=LISTED",
      "COL_VLD_RULE:RULE=GetText() = 1 OR GetText() = 2",
      "COL_VLD_RULE:MESSAGE=The value does not pass the validation test.",
      "COL_VLD_VALUE:one=1",
      "COL_VLD_VALUE:=2",
      "INIT_VALUE:NAME=ZERO",
      "INIT_VALUE:VALUE=nought",
  };
  EXPECT_EQ(seen["a"], listed_items);
  EXPECT_EQ(seen["c"], listed_items) << "the second column imports the same items";
  const std::vector<std::string>& b = seen["b"];
  EXPECT_NE(std::find(b.begin(), b.end(), "COL_VLD_RULE:MIN_VALUE=1000"), b.end())
      << "a bound loses its commas";
  EXPECT_EQ(std::count_if(b.begin(), b.end(),
                          [](const std::string& x) { return x.rfind("COL_VLD_VALUE", 0) == 0; }),
            0);
}

}  // namespace
