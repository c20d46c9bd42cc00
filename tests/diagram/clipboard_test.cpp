// The clipboard store carries what a copied column names: its own datatype and other
// properties, its domain with the domains above it, the rules and defaults of its
// properties and its key-group memberships; a paste reuses what the target has of the same
// name and owns what it adds.
#include "kelvo/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbms/epp.h"
#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "indexes/synonyms.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "kelvo/synonyms.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/property_sets.h"

namespace {

// Copies entities out of a source diagram, pastes them into new windows and checks what the pasted
// records hold and point to. SetUp builds the shared source: an order and its order line, joined
// by an identifying relationship. A test adds domains, rules, synonyms or column values to it,
// calls Copy with entity names, pastes, and then finds the results by name, since they are new
// records. Comparing pointers shows whether a link leads to the target's own object or still to
// the source's.
class ClipboardStore : public DiagramWindowFixture {
 protected:
  ClipboardStore() : DiagramWindowFixture("clipboard", "ClipboardStoreDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the code below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    source_ = NewDiagram();
    RECT a{500, 100, 700, 200}, b{500, 400, 700, 500};
    EntityRecord* order = kvoInsertEntity(source_, "order", 1, &a, 1);
    EntityRecord* line = kvoInsertEntity(source_, "order line", 1, &b, 1);
    ASSERT_TRUE(order && line);
    ASSERT_NE(kvoInsertEA(source_, 0, "order_number", order, 0, 0, 0, nullptr, nullptr, 1),
              nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "order_date", order, 1, 100, 0, nullptr, nullptr, 1),
              nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "line_number", line, 0, 0, 0, nullptr, nullptr, 1), nullptr);
    ASSERT_NE(kvoInsertEA(source_, 0, "quantity", line, 1, 100, 0, nullptr, nullptr, 1), nullptr);
    ASSERT_NE(kvoInsertRelationship(source_, REL_IDENTIFYING, order, line, 0, 0), nullptr);
    // Inserting the relationship and migrating the key are two calls; this one brings order_number
    // into the order line.
    kvoMigrateKeys(REL_IDENTIFYING, order, line);
  }
  void TearDown() override {
    // TearDown runs even when an assertion ended the test early, so the store is emptied here for
    // tests that stop before their own ClearClipBoard or do not call it.
    ClearClipBoard();
    for (HWND w : windows_) SetWindowProp(w, 46, 0);
    DiagramWindowFixture::TearDown();
  }
  // Returns the first match only. After two pastes the target holds two entities of a name, so
  // tests that must see both walk Entities instead.
  EntityRecord* Named(HWND window, const std::string& name) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (EntGetName(e) && name == EntGetName(e)) return e;
    return nullptr;
  }
  // An unnamed entity gives an empty text, because a std::string must not be built from null.
  static std::string Name(EntityRecord* e) { return EntGetName(e) ? EntGetName(e) : ""; }
  static std::vector<EntityRecord*> Entities(HWND window) {
    std::vector<EntityRecord*> out;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) out.push_back(e);
    return out;
  }
  // The window and the flag are ignored; the attribute is found by name alone, and null means the
  // entity has none of that name.
  static AttributeRecord* Att(HWND, EntityRecord* e, const std::string& name, bool*) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (AttNameRef(a) && name == AttNameRef(a)) return a;
    return nullptr;
  }
  void Copy(const std::vector<std::string>& names) {
    std::vector<EntityRecord*> boxes;
    // A name the source does not have adds a null entry, which kvoSelectBoxes skips, so the copy
    // then holds fewer boxes.
    for (const std::string& n : names) boxes.push_back(Named(source_, n));
    kvoSelectBoxes(source_, boxes.data(), static_cast<int>(boxes.size()));
    ClipCopySelection(source_, 1);
  }
  HWND Open() { return NewDiagram(); }
  HWND source_ = nullptr;
};

// The count is what tells reuse from duplication, so the walk goes on after a match and the last
// match is returned. It is reset first, which lets a caller pass the same variable again; count
// must not be null.
ColDom* DomainNamed(HWND window, const std::string& name, int* count) {
  ColDom* found = nullptr;
  *count = 0;
  ColDomsForEach(ColDomsGetIfAny(window), [&](ColDom* set) {
    const char* text = set ? ColDomStringRef(set, CDT_DOMAIN_NAME) : nullptr;
    // Only user domains count; a set of another kind is passed over even if it carries the same
    // name.
    if (set && set->kind == COLDOM_USER && text && name == text) {
      found = set;
      ++*count;
    }
    return true;
  });
  return found;
}

int RowsNamed(UdsTable* table, int col, const std::string& name) {
  int n = 0;
  // The loop runs over slots rather than rows, and a slot that yields no row is skipped. A null
  // table counts as 0 rows.
  for (int32_t i = 0; table && i < uds_get_nslots(table); ++i)
    if (UdsRow row = uds_row_by_index(table, i))
      if (row[col] && name == reinterpret_cast<const char*>(row[col])) ++n;
  return n;
}

// A copy carries each attribute's own datatype, its domain (with the domain above it), the
// rule and default its properties name and its key-group memberships. A second paste reuses
// the domain, rule and default the first one added, and the target's rows own their texts:
// emptying the store leaves them whole.
TEST_F(ClipboardStore, ColumnPropertiesDomainsRulesAndDefaultsComeWithTheCopy) {
  EntityRecord* order = Named(source_, "order");
  EntityRecord* line = Named(source_, "order line");
  ASSERT_TRUE(order && line);
  AttributeRecord* date = Att(source_, order, "order_date", nullptr);
  AttributeRecord* quantity = Att(source_, line, "quantity", nullptr);
  ASSERT_TRUE(date && quantity);
  ColDoms* sets = ColDomsGetIfAny(source_);
  ASSERT_NE(sets, nullptr);
  ColDom* amount = kvoInsertDomain(source_, 0, "Amount", COLDOM_USER, nullptr);
  ColDom* money = kvoInsertDomain(source_, 0, "Money", COLDOM_USER, nullptr);
  ASSERT_TRUE(amount && money);
  // The child comes first: Money gets Amount as its parent. Only Amount holds the datatype, so
  // quantity reaches it in two steps, through Money.
  ColDomLinkParent(money, amount);
  ColDomSetStringValue(amount, CDT_DATATYPE, "DECIMAL(12,2)", true, false);
  UdsRow positive =
      ValidRulesAdd(ValidRulesGetOrMake(source_), kvostr_dup("positive"), nullptr, 1, 0);
  ASSERT_NE(positive, nullptr);
  ValidRuleSetText(positive, VR_SERVER, kvostr_dup("@col > 0"));
  ValidValuesAdd(ValidRuleGetValidValues(positive), "1");
  UdsRow today = DefaultsAdd(DefaultsGetOrMake(source_), kvostr_dup("today"),
                             kvostr_dup("CURRENT_DATE"), nullptr, 1, 0);
  ASSERT_NE(today, nullptr);
  AttSetDomainColDom(quantity, money);
  ColDom* own = AttGetOrCreateLocalColDom(quantity, line);
  // The value stored is the address of the source's rule row. A paste cannot keep it as it stands
  // and must put the target's row in its place.
  ColDomPutValue(own, CDT_VALIDATION, reinterpret_cast<intptr_t>(positive));
  ColDom* date_own = AttGetOrCreateLocalColDom(date, order);
  ColDomSetStringValue(date_own, CDT_DATATYPE, "DATE", true, false);
  ColDomPutValue(date_own, CDT_DEFAULT, reinterpret_cast<intptr_t>(today));
  ASSERT_NE(KeyGroupAddAttByName(order, date, "AK1"), nullptr);

  Copy({"order", "order line"});
  HWND target = Open();
  ClipPaste(target, 0, 0);
  ClipPaste(target, 0, 0);
  ClearClipBoard();
  int count = 0;
  // Each of the two pastes brings Money along, so a count of 2 would mean that the second added
  // its own instead of reusing the first.
  ColDom* pasted_money = DomainNamed(target, "Money", &count);
  EXPECT_EQ(count, 1);
  ColDom* pasted_amount = DomainNamed(target, "Amount", &count);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(pasted_money && pasted_amount);
  EXPECT_EQ(pasted_money->parent, pasted_amount);
  EXPECT_EQ(RowsNamed(ValidRulesGet(target), VR_NAME, "positive"), 1);
  EXPECT_EQ(RowsNamed(DefaultsGet(target), DEF_NAME, "today"), 1);
  int orders = 0;
  for (EntityRecord* e : Entities(target)) {
    if (Name(e) == "order line") {
      AttributeRecord* q = Att(target, e, "quantity", nullptr);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(AttGetDomainColDom(q, false), pasted_money);
      // No datatype was set on the column itself. The lookup starts at its own set and climbs
      // through Money to Amount, so this fails if either link is lost.
      EXPECT_STREQ(ColDomStringRef(AttGetOwnColDom(q), CDT_DATATYPE), "DECIMAL(12,2)");
      auto rule = reinterpret_cast<UdsRow>(
          ColDomGetHandle(AttGetOwnColDom(q), CDT_VALIDATION, nullptr, nullptr, nullptr));
      ASSERT_NE(rule, nullptr);
      EXPECT_NE(rule, positive);
      EXPECT_STREQ(ValidRuleText(rule, VR_SERVER), "@col > 0");
      // The rule had one valid value and was pasted twice; a second paste that added its values
      // again to the reused rule would give 2.
      EXPECT_EQ(uds_get_nrows(ValidRuleValues(rule)), 1);
    }
    if (Name(e) != "order") continue;
    ++orders;
    AttributeRecord* d = Att(target, e, "order_date", nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(ColDomStringRef(AttGetOwnColDom(d), CDT_DATATYPE), "DATE");
    auto value = reinterpret_cast<UdsRow>(
        ColDomGetHandle(AttGetOwnColDom(d), CDT_DEFAULT, nullptr, nullptr, nullptr));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(DefaultGetServerValue(value), "CURRENT_DATE");
    hstring groups = KeyGroupMarkerText(d, e, false, false, false);
    // The marker text can hold more than the group's name, such as parentheses, so it is searched
    // rather than compared whole.
    EXPECT_NE(std::string(groups ? groups : "").find("AK1"), std::string::npos);
    mem_free(groups);
  }
  // Without this count the checks in the loop would pass unseen if no order had been pasted.
  EXPECT_EQ(orders, 2);
}

// A value a column inherits from its model's default set is every model's own: the pasted
// column's own set holds only what the source's own held, and inherits the target's.
TEST_F(ClipboardStore, ValuesOfTheSourcesDefaultSetStayBehind) {
  EntityRecord* line = Named(source_, "order line");
  ASSERT_NE(line, nullptr);
  AttributeRecord* quantity = Att(source_, line, "quantity", nullptr);
  ASSERT_NE(quantity, nullptr);
  ColDom* source_default = ColDomsDefault(ColDomsGet(source_));
  ASSERT_NE(source_default, nullptr);
  // The column now inherits CHAR(7) without holding it, which is the value that must not travel.
  ColDomSetStringValue(source_default, CDT_DATATYPE, "CHAR(7)", true, false);
  ColDom* own = AttGetOrCreateLocalColDom(quantity, line);
  ASSERT_NE(own, nullptr);
  // One value of the column's own gives the paste something it must carry, so an own set left
  // empty by the copy cannot pass.
  ColDomSetIntValue(own, CDT_NULL_OPTION, 1, 1);

  Copy({"order line"});
  HWND target = Open();
  ColDom* target_default = ColDomsDefault(ColDomsGet(target));
  ASSERT_NE(target_default, nullptr);
  // Set before the paste and different from the source's, so the target already has a datatype for
  // the column to inherit.
  ColDomSetStringValue(target_default, CDT_DATATYPE, "INTEGER", true, false);
  ClipPaste(target, 0, 0);
  EntityRecord* pasted = Named(target, "order line");
  ASSERT_NE(pasted, nullptr);
  AttributeRecord* q = Att(target, pasted, "quantity", nullptr);
  ASSERT_NE(q, nullptr);
  ColDom* pasted_own = AttGetOwnColDom(q);
  ASSERT_NE(pasted_own, nullptr);
  intptr_t value = 0;
  // ColDomFindLocalValue looks at the set's own values and does not climb as ColDomStringRef does.
  // A null result means that the inherited CHAR(7) was not written into the pasted column.
  EXPECT_EQ(ColDomFindLocalValue(pasted_own, CDT_DATATYPE, &value), nullptr);
  ASSERT_NE(ColDomFindLocalValue(pasted_own, CDT_NULL_OPTION, &value), nullptr);
  EXPECT_EQ(value, 1);
}

// A copied table brings its synonyms and physical properties, and a copied relationship
// the synonym of its parent it goes through.
TEST_F(ClipboardStore, SynonymsAndPhysicalPropertiesComeWithTheCopy) {
  EntityRecord* order = Named(source_, "order");
  ASSERT_NE(order, nullptr);
  UdsTable* own = TableGetSynonyms(order, 1);
  SynonymsNewSynonym(own, "ORD");
  // With two synonyms in the table, the pasted relationship has to find the right one and not just
  // the only one.
  UdsRow sales = SynonymsNewSynonym(own, "SALES_ORDER");
  ASSERT_NE(sales, nullptr);
  RelationshipRecord* contains = nullptr;
  // The loop ends on the last relationship; SetUp made a single one, so that is the one between
  // order and order line.
  for (RelationshipRecord* r = DiagramFirstRel(source_); r; r = r->next) contains = r;
  ASSERT_NE(contains, nullptr);
  contains->parent_synonym = sales;
  // The property table is made on demand, and one that already exists is kept.
  if (!order->epps) order->epps = epp_uds_create();
  epp_put_prop(static_cast<UdsTable*>(order->epps), DBMS_ORACLE, "PCTFREE", "20", 0, nullptr, false,
               0);
  Copy({"order", "order line"});
  HWND target = Open();
  ClipPaste(target, 0, 0);
  ClearClipBoard();
  EntityRecord* pasted = Named(target, "order");
  ASSERT_NE(pasted, nullptr);
  UdsTable* synonyms = TableGetSynonyms(pasted, 0);
  ASSERT_NE(synonyms, nullptr);
  EXPECT_NE(SynonymsFindByName(synonyms, "ORD"), nullptr);
  UdsRow pasted_sales = SynonymsFindByName(synonyms, "SALES_ORDER");
  ASSERT_NE(pasted_sales, nullptr);
  RelationshipRecord* pasted_rel = DiagramFirstRel(target);
  ASSERT_NE(pasted_rel, nullptr);
  // Equal pointers show that the relationship names the row in the pasted order's own table, not a
  // copy elsewhere or the source's row.
  EXPECT_EQ(pasted_rel->parent_synonym, pasted_sales);
  hstring value =
      epp_get_prop_value_by_name(static_cast<UdsTable*>(pasted->epps), DBMS_ORACLE, "PCTFREE");
  EXPECT_STREQ(value, "20");
  mem_free(value);
}

// A column's own values come back in the pasted column's own set as its own, whether the set
// holds numbers and texts alone (an empty text among them) or also names an object, and with
// or without a domain above it; each of two pastes owns its copies, and the pasted box keeps
// the copied one's place and size.
TEST_F(ClipboardStore, OwnValuesOfAColumnComeBackAsItsOwn) {
  struct Case {
    const char* label;
    const char* datatype;    // null: none of its own
    int null_option;         // -1: none of its own
    const char* definition;  // null: none
    const char* note;        // null: none
    bool with_default;
    bool with_domain;
  };
  // The cases share one source column, and the domain link is not undone between them. The case
  // with a domain therefore has to stay last, or those after it would have one too.
  const Case cases[] = {
      {"datatype and null option", "VARCHAR(40)", 1, nullptr, nullptr, false, false},
      {"texts alone, one empty", nullptr, -1, "the quantity ordered", "", false, false},
      {"null option alone", nullptr, 0, nullptr, nullptr, false, false},
      {"a default beside the texts", "DATE", 1, "when", nullptr, true, false},
      {"under a domain", "DECIMAL(9,2)", 1, "an amount", nullptr, false, true},
  };
  // The same list clears the column before each case and drives the comparison after it, so a
  // value type added to Case must be added here as well.
  const int32_t kTypes[] = {CDT_DATATYPE, CDT_NULL_OPTION, CDT_DEFINITION, CDT_NOTE, CDT_DEFAULT};
  UdsRow today = DefaultsAdd(DefaultsGetOrMake(source_), kvostr_dup("today"),
                             kvostr_dup("CURRENT_DATE"), nullptr, 1, 0);
  ASSERT_NE(today, nullptr);
  ColDom* amount = kvoInsertDomain(source_, 0, "Amount", COLDOM_USER, nullptr);
  ASSERT_NE(amount, nullptr);
  EntityRecord* line = Named(source_, "order line");
  ASSERT_NE(line, nullptr);
  AttributeRecord* quantity = Att(source_, line, "quantity", nullptr);
  ASSERT_NE(quantity, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.with_domain) AttSetDomainColDom(quantity, amount);
    ColDom* own = AttGetOrCreateLocalColDom(quantity, line);
    ASSERT_NE(own, nullptr);
    // Clears what the previous case left. Otherwise "texts alone" would still hold the VARCHAR(40)
    // of the first case.
    for (int32_t type : kTypes) ColDomValueDetach(own, type);
    if (c.datatype) ColDomSetStringValue(own, CDT_DATATYPE, c.datatype, true, false);
    // 0 is a real null option, as in "null option alone", so absence is marked by -1 and the test
    // is not for zero.
    if (c.null_option >= 0) ColDomSetIntValue(own, CDT_NULL_OPTION, c.null_option, 1);
    if (c.definition) ColDomSetStringValue(own, CDT_DEFINITION, c.definition, true, true);
    // The test is for null, not for emptiness: the empty note of the second case is set and must
    // come back as a value.
    if (c.note) ColDomSetStringValue(own, CDT_NOTE, c.note, true, true);
    if (c.with_default) ColDomPutValue(own, CDT_DEFAULT, reinterpret_cast<intptr_t>(today));

    Copy({"order line"});
    // A new window for each case starts without pasted boxes, so the count of 2 below belongs to
    // this case alone.
    HWND target = Open();
    ClipPaste(target, 0, 0);
    ClipPaste(target, 0, 0);
    ClearClipBoard();
    int pasted = 0;
    for (EntityRecord* e : Entities(target)) {
      if (Name(e) != "order line") continue;
      ++pasted;
      // Both pastes use 0, 0, so both boxes must lie exactly on the source's place.
      EXPECT_EQ(e->box.left, line->box.left);
      EXPECT_EQ(e->box.top, line->box.top);
      EXPECT_EQ(e->box.right, line->box.right);
      EXPECT_EQ(e->box.bottom, line->box.bottom);
      AttributeRecord* q = Att(target, e, "quantity", nullptr);
      ASSERT_NE(q, nullptr);
      ColDom* pasted_own = AttGetOwnColDom(q);
      ASSERT_NE(pasted_own, nullptr);
      for (int32_t type : kTypes) {
        SCOPED_TRACE(type);
        intptr_t held = 0, copied = 0;
        // Presence is kept apart from the value, because a null option of 0 is held and yet equals
        // the starting value of held.
        bool has = ColDomFindLocalValue(own, type, &held) != nullptr;
        bool pasted_has = ColDomFindLocalValue(pasted_own, type, &copied) != nullptr;
        // A new column takes the model's null option for new columns of its own.
        if (!has && type == CDT_NULL_OPTION) continue;
        // Works both ways: a value that was lost fails, and so does one the source column never
        // held itself, such as a datatype taken from its domain.
        ASSERT_EQ(pasted_has, has);
        if (!has) continue;
        if (type == CDT_NULL_OPTION) {
          // The null option is a plain number and can be compared directly. The other types hold
          // addresses, which differ between the windows, so their texts or names are compared.
          EXPECT_EQ(copied, held);
        } else if (type == CDT_DEFAULT) {
          ASSERT_NE(copied, 0);
          EXPECT_STREQ(DefaultGetName(reinterpret_cast<UdsRow>(copied)), "today");
        } else {
          ASSERT_NE(copied, 0);
          EXPECT_NE(copied, held);  // a copy of the target's own
          EXPECT_STREQ(reinterpret_cast<const char*>(copied), reinterpret_cast<const char*>(held));
        }
      }
      int count = 0;
      ColDom* domain = DomainNamed(target, "Amount", &count);
      // Without a domain both sides may be null and so equal; the added test of domain turns that
      // into false, which matches with_domain.
      EXPECT_EQ(AttGetDomainColDom(q, false) == domain && domain, c.with_domain);
    }
    EXPECT_EQ(pasted, 2);
  }
}
}  // namespace
