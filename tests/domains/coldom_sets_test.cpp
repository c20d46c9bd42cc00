// Property sets: inherited reads and the stores that keep only what differs from the
// parents, the built-in domains and the template defaults of a new model, the built-in
// datatypes a target change gives, and parent cycles from damaged files.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dbms/dbms_test_support.h"
#include "domains/coldom.h"
#include "domains/coldom_read.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/udp_list.h"

namespace {

// A diagram window with its property-set table; the table is freed with the window.
class ColDomSets : public dbms_test::DiagramWindowTest {
 protected:
  void SetUp() override {
    DiagramWindowTest::SetUp();
    target(174, 7);
    table = ColDomsGet(window);
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override {
    ColDomsSet(window, nullptr);
    DiagramWindowTest::TearDown();
  }
  ColDom* domain(const char* name, ColDom* parent) {
    return ColDomNew(table, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, parent);
  }
  ColDom* local(ColDom* parent) {
    return ColDomNew(table, nullptr, nullptr, 0, COLDOM_LOCAL, 0, parent);
  }
  // An override that is its own parent, as a damaged file may hold it.
  ColDom* looped_local() {
    ColDom* set = local(nullptr);
    set->parent = set;
    return set;
  }
  static std::string text(ColDom* set, int32_t id) {
    int is_copy = 0;
    hstring value = ColDomGetStringValue(set, id, nullptr, nullptr, nullptr, &is_copy);
    std::string out = value ? value : "<null>";
    if (is_copy) mem_free(value);
    return out;
  }
  static void store(ColDom* set, int32_t id, const char* value, int force = 0) {
    ColDomSetStringValue(set, value ? kvostr_dup(value) : nullptr, id, nullptr, force, 0);
  }
  static bool own(ColDom* set, int32_t id) {
    return ColDomFindLocalValue(set, id, nullptr) != nullptr;
  }
  ColDoms* table = nullptr;
};

TEST_F(ColDomSets, ColumnOverridesReadAndStoreThroughTheDomain) {
  ColDom* base = domain("Base", nullptr);
  store(base, CDT_DATATYPE, "CHAR(10)", 1);
  ColDomSetNullOption(base, 1, 1);
  ColDom* mine = domain("MyDomain", base);
  ColDom* column = local(mine);

  struct Step {
    const char* label;
    const char* stored;  // the datatype stored on the column, unforced
    bool own_after;
    const char* reads;
  } steps[] = {
      {"the inherited datatype is not kept", "CHAR(10)", false, "CHAR(10)"},
      {"another datatype is kept", "CHAR(12)", true, "CHAR(12)"},
      {"null removes it again", nullptr, false, "CHAR(10)"},
  };
  EXPECT_EQ(text(column, CDT_DATATYPE), "CHAR(10)");
  EXPECT_EQ(ColDomGetNullOption(column, nullptr, nullptr, 174), 1);
  for (const Step& s : steps) {
    store(column, CDT_DATATYPE, s.stored);
    EXPECT_EQ(own(column, CDT_DATATYPE), s.own_after) << s.label;
    EXPECT_EQ(text(column, CDT_DATATYPE), s.reads) << s.label;
  }
  store(column, CDT_DATATYPE, "CHAR(10)");
  EXPECT_EQ(ColDomValueDetach(column, CDT_DATATYPE), 0);
}

TEST_F(ColDomSets, NumbersAreStoredWhenNothingIsInherited) {
  ColDom* lone = domain("Lone", nullptr);
  ColDom* column = local(lone);
  ColDomSetIntValue(column, 3006, 0, 0);
  EXPECT_TRUE(own(column, 3006));
  ColDomSetIntValue(lone, 3006, 7, 1);
  ColDomSetIntValue(column, 3006, 7, 0);
  EXPECT_FALSE(own(column, 3006));
  ColDomSetHandleValue(column, CDT_VALIDATION, 0, 0);
  EXPECT_FALSE(own(column, CDT_VALIDATION));
}

TEST_F(ColDomSets, InheritedIconIsTheNearestIconUpTheChain) {
  ColDom* top = domain("Top", nullptr);
  ColDom* mid = domain("Mid", top);
  ColDomSetHandleValue(top, CDT_DOMAIN_ICON, 0x51, 1);
  uint16_t found = 9;
  EXPECT_EQ(ColDomGetHandle(mid, CDT_INHERITED_ICON, nullptr, &found, nullptr), 0x51);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ColDomGetHandle(mid, CDT_DOMAIN_ICON, nullptr, &found, nullptr), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(ColDomValuesRemove(top->values, CDT_INHERITED_ICON), 0);
}

TEST_F(ColDomSets, NamesFallBackAndNullOptionEightDependsOnTheTarget) {
  ColDom* column = local(domain("D", nullptr));
  store(column, CDT_ATT_NAME, "customer id", 1);
  store(column, CDT_FIELD_NAME, "  ", 1);
  EXPECT_EQ(text(column, CDT_FIELD_NAME), "customer id");
  ColDomSetNullOption(column, 8, 1);
  struct Case {
    DbmsId dbms;
    int32_t version;
    int reads;
  } cases[] = {{174, 7, 1}, {172, 4, 1}, {172, 6, 8}, {173, 4, 1}, {173, 11, 8}, {186, 7, 1}};
  for (const Case& c : cases) {
    target(c.dbms, c.version);
    EXPECT_EQ(ColDomGetNullOption(column, nullptr, nullptr, c.dbms), c.reads) << c.dbms;
  }
}

TEST_F(ColDomSets, UserDatatypeAncestorIsTheNearestDecidingSet) {
  ColDom* udd = domain("Money", nullptr);
  store(udd, CDT_DATATYPE, "DECIMAL(10,2)", 1);
  ColDomSetFlagBit(udd, 1, 1);
  ColDom* column = local(udd);
  ColDom* ancestor = nullptr;
  ColDomLookupInherited(column, CDT_NULL_OPTION, nullptr, nullptr, &ancestor, 0);
  EXPECT_EQ(ancestor, udd);
  store(column, CDT_DATATYPE, "INTEGER", 1);
  ColDomLookupInherited(column, CDT_NULL_OPTION, nullptr, nullptr, &ancestor, 0);
  EXPECT_EQ(ancestor, nullptr);
  // A set that holds the id read decides by itself.
  ColDom* plain = domain("Plain", nullptr);
  store(plain, CDT_DATATYPE, "CHAR(2)", 1);
  struct Case {
    const char* label;
    ColDom* set;
    ColDom* ancestor;
  } cases[] = {
      {"a user datatype read itself", udd, udd},
      {"a column with its own datatype", column, nullptr},
      {"a domain not generated as a user datatype", plain, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDom* holder = nullptr;
    ancestor = column;  // each read sets it
    EXPECT_EQ(ColDomLookupInherited(c.set, CDT_DATATYPE, nullptr, &holder, &ancestor, 0), 1);
    EXPECT_EQ(holder, c.set);
    EXPECT_EQ(ancestor, c.ancestor);
  }
}

TEST_F(ColDomSets, DatatypeDependentPropertiesApplyOnlyWhereTheDatatypeTakesThem) {
  target(189, 3);
  ColDom* set = domain("Sized", nullptr);
  ColDomSetIntValue(set, CDT_ALLOCATE, 40, 1);
  struct Case {
    const char* datatype;
    int32_t allocate;
    int kept;
  } cases[] = {{"VARCHAR(80)", 40, 1}, {"CHAR(80)", 0, 0}};
  for (const Case& c : cases) {
    store(set, CDT_DATATYPE, c.datatype, 1);
    EXPECT_EQ(ColDomGetAllocate(set, 0, nullptr), c.allocate) << c.datatype;
    EXPECT_EQ(ColDomCheckDatatypeProperty(set, CDT_ALLOCATE, 189), c.kept) << c.datatype;
    EXPECT_EQ(own(set, CDT_ALLOCATE), c.kept == 1) << c.datatype;
  }
  EXPECT_EQ(ColDomCheckDatatypeProperty(set, CDT_COMMENT, 189), 1);
}

TEST_F(ColDomSets, ServerAndClientPairsShareAnObjectOnlyWhenForcedWithBoth) {
  ColDom* set = domain("Paired", nullptr);
  UdsTable* rules = ValidRulesNew();
  const auto rule =
      reinterpret_cast<intptr_t>(ValidRulesAdd(rules, kvostr_dup("RULE"), nullptr, 0, 0));
  ColDomSetValidation(set, rule, 1, 1, 0);
  EXPECT_EQ(ColDomGetValidation(set, nullptr, nullptr, 1, nullptr), rule);
  EXPECT_EQ(ColDomGetValidation(set, nullptr, nullptr, 0, nullptr), 0);
  // A default with both values is shared by both ids; one with a server value only is not.
  UdsTable* defaults = DefaultsNew();
  UdsRow both = DefaultsAdd(defaults, kvostr_dup("BOTH"), kvostr_dup("0"), nullptr, 0, 0);
  DefaultSetClientValue(both, kvostr_dup("0"));
  auto handle = reinterpret_cast<intptr_t>(both);
  ColDomSetDefaultValue(set, handle, 0, 1, 1);
  EXPECT_EQ(ColDomGetDefaultValue(set, nullptr, nullptr, 1, nullptr), handle);
  EXPECT_EQ(ColDomGetDefaultValue(set, nullptr, nullptr, 0, nullptr), handle);
  ColDom* server_only_set = domain("ServerOnly", nullptr);
  UdsRow server = DefaultsAdd(defaults, kvostr_dup("SERVER"), kvostr_dup("1"), nullptr, 0, 0);
  ColDomSetDefaultValue(server_only_set, reinterpret_cast<intptr_t>(server), 1, 1, 1);
  EXPECT_EQ(ColDomGetDefaultValue(server_only_set, nullptr, nullptr, 0, nullptr), 0);
  uint16_t found = 9;
  EXPECT_EQ(ColDomGetDisplayFormat(set, nullptr, &found, 1), 0);
  EXPECT_EQ(found, 0);
  ColDomValueDetach(set, CDT_DEFAULT);
  ColDomValueDetach(set, CDT_CLIENT_INITIAL);
  ColDomValueDetach(server_only_set, CDT_DEFAULT);
  uds_delete(defaults);
  uds_delete(rules);
}

TEST_F(ColDomSets, YesNoValuesReadInEitherCase) {
  ColDom* set = domain("Flags", nullptr);
  ColDomPutValue(set, CDT_VISIBILITY, 'y');
  ColDomPutValue(set, CDT_BITMAP, 'n');
  EXPECT_EQ(ColDomGetBool(set, CDT_VISIBILITY, nullptr), 1);
  EXPECT_EQ(ColDomGetBool(set, CDT_BITMAP, nullptr), 0);
  EXPECT_EQ(ColDomGetBool(set, CDT_PHYSICAL_ONLY, nullptr), 0);
}

TEST_F(ColDomSets, TakenNamesReturnTheExistingSet) {
  ColDom* first = domain("Code", nullptr);
  uint8_t created[2] = {9, 9};
  EXPECT_EQ(ColDomNew(table, kvostr_dup("Code"), created, 0, COLDOM_USER, 0, nullptr), first);
  EXPECT_EQ(created[0], 0);
  int32_t index = -2;
  ColDom* found = nullptr;
  EXPECT_EQ(ColDomsHasNamedColDom(table, "Code", &index, &found, 1, nullptr), 1);
  EXPECT_EQ(found, first);
  EXPECT_EQ(index, 0);
}

// Every new set, named, unnamed or an override, takes the next number of the window's
// counter, and the counter keeps the last number given, whoever set it.
TEST_F(ColDomSets, EachNewSetTakesTheNextNumberOfTheWindowsCounter) {
  struct Case {
    const char* label;
    ColDom* (*make)(ColDoms* table);
  } cases[] = {
      {"a named domain",
       [](ColDoms* t) {
         return ColDomNew(t, kvostr_dup("Code"), nullptr, 0, COLDOM_USER, 0, nullptr);
       }},
      {"an unnamed set",
       [](ColDoms* t) { return ColDomNew(t, nullptr, nullptr, 0, COLDOM_LOCAL, 0, nullptr); }},
      {"an override", [](ColDoms* t) { return ColDomNewOverride(t); }},
      {"a second override", [](ColDoms* t) { return ColDomNewOverride(t); }},
  };
  KelvoSetWindowProp(window, kPropColDomCounter, 40);
  int32_t expected = 41;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDom* set = c.make(table);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->domain_id, expected);
    EXPECT_EQ(KelvoGetWindowProp(window, kPropColDomCounter), expected);
    ++expected;
  }
}

// A name stored unless held: a set holding an equal name of its own keeps its text (the same
// block, so that what was read of it holds); otherwise the copy is stored as a plain store
// puts it: in the place of another name, after the set's other values, or as the first value
// of a new list.
TEST_F(ColDomSets, NameStoredUnlessHeldKeepsAnEqualNameAndStoresAnyOther) {
  constexpr int32_t kNull = CDT_NULL_OPTION;
  constexpr int32_t kName = CDT_ATT_NAME;
  struct Case {
    const char* label;
    std::vector<std::pair<int32_t, const char*>> before;  // a null name: the null option
    bool stored;
    std::vector<int32_t> order;
  } cases[] = {
      {"a set without a list", {}, true, {kName}},
      {"a set of another value", {{kNull, nullptr}}, true, {kNull, kName}},
      {"another name ahead of a value", {{kName, "old"}, {kNull, nullptr}}, true, {kName, kNull}},
      {"a longer name", {{kNull, nullptr}, {kName, "id2"}}, true, {kNull, kName}},
      {"the same name", {{kNull, nullptr}, {kName, "id"}}, false, {kNull, kName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ColDom* set = ColDomNewOverride(table);
    ASSERT_NE(set, nullptr);
    for (const auto& [id, text] : c.before)
      ColDomPutValue(set, id, text ? reinterpret_cast<intptr_t>(kvostr_dup(text)) : 1);
    intptr_t held_before = 0;
    ColDomFindLocalValue(set, kName, &held_before);
    hstring stored = nullptr;
    EXPECT_EQ(ColDomPutNameUnlessHeld(set, "id", &stored), c.stored);
    intptr_t held = 0;
    ASSERT_NE(ColDomFindLocalValue(set, kName, &held), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(held), "id");
    EXPECT_EQ(held, c.stored ? reinterpret_cast<intptr_t>(stored) : held_before);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < uds_get_nslots(set->values); ++i)
      if (UdsRow row = uds_row_by_index(set->values, i))
        order.push_back(static_cast<int32_t>(row[0]));
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(ColDomsCheck(table), "");
  }
}

TEST_F(ColDomSets, NewModelHoldsTemplateDefaultAndBuiltins) {
  SetWindowProp(window, 114, 0x10001);
  ColDom* fallback = ColDomsCreateDefaultDomain(table, window);
  ASSERT_NE(fallback, nullptr);
  ColDom* templ = nullptr;
  ASSERT_TRUE(ColDomsFindByKind(table, COLDOM_TEMPLATE, &templ));
  EXPECT_EQ(templ->parent, nullptr);
  EXPECT_EQ(fallback->parent, templ);
  EXPECT_EQ(fallback->kind, COLDOM_DEFAULT);
  EXPECT_EQ(text(fallback, CDT_DOMAIN_NAME), "<default>");
  EXPECT_EQ(ColDomsDefault(table), fallback);
  struct Default {
    int32_t id;
    int32_t value;
  } numbers[] = {{CDT_NULL_OPTION, 1}, {1003, 23}, {1005, 25}, {1006, 23}, {1008, 26}};
  for (const Default& d : numbers) EXPECT_EQ(ColDomGetInt(templ, d.id), d.value) << d.id;
  EXPECT_EQ(ColDomGetBool(templ, 1506, nullptr), 1);
  EXPECT_EQ(ColDomGetBool(templ, 1012, nullptr), 0);
  int own_values = uds_get_nrows(templ->values);
  EXPECT_EQ(own_values, 16);
  EXPECT_EQ(text(templ, CDT_DATATYPE), "CHAR(18)");
  for (int32_t kind = COLDOM_STRING; kind <= COLDOM_BLOB; ++kind) {
    ColDom* builtin = nullptr;
    ASSERT_TRUE(ColDomsFindByKind(table, kind, &builtin)) << kind;
    EXPECT_EQ(builtin->parent, fallback);
  }
  EXPECT_EQ(uds_get_nrows(table), 6);
  // Running it again changes nothing.
  EXPECT_EQ(ColDomsCreateDefaultDomain(table, window), fallback);
  EXPECT_EQ(uds_get_nrows(table), 6);
  EXPECT_EQ(uds_get_nrows(templ->values), own_values);
}

TEST_F(ColDomSets, TargetChangeGivesTheBuiltinDatatypes) {
  ColDomsCreateDefaultDomain(table, window);
  struct Case {
    DbmsId dbms;
    const char* datatypes[4];
    const char* label;
  } cases[] = {
      {174, {"VARCHAR2(20)", "NUMBER", "DATE", "LONG RAW"}, "%AttName:"},
      {172, {"varchar(20)", "int", "datetime", "binary"}, "%AttName:"},
      {188, {nullptr, nullptr, nullptr, nullptr}, "%AttName"},
  };
  for (const Case& c : cases) {
    KelvoSetDBMS(window, c.dbms);
    for (int32_t kind = COLDOM_STRING; kind <= COLDOM_BLOB; ++kind) {
      const char* expected = c.datatypes[kind - COLDOM_STRING];
      if (expected) {
        EXPECT_EQ(text(ColDomsGetBuiltin(table, kind), CDT_DATATYPE), expected) << kind;
      }
    }
    EXPECT_EQ(text(ColDomsFindTemplate(table), CDT_LABEL), c.label) << c.dbms;
  }
}

TEST_F(ColDomSets, DefaultDomainKeepsItsPhysicalName) {
  ColDom* fallback = ColDomsCreateDefaultDomain(table, window);
  store(fallback, CDT_DOMAIN_PHYS_NAME, "dflt", 1);
  EXPECT_EQ(ColDomValueDetach(fallback, CDT_DOMAIN_PHYS_NAME), 0);
  EXPECT_TRUE(own(fallback, CDT_DOMAIN_PHYS_NAME));
}

TEST_F(ColDomSets, OwnedListsAreCopiedAndFreedWithTheirRows) {
  ColDom* set = domain("WithValues", nullptr);
  UdpList* values = CreateUdpList();
  SetUdpListVal(values, 4, "four");
  ColDomPutValue(set, CDT_UDP_LIST, reinterpret_cast<intptr_t>(values));
  ColDomPutValue(set, CDT_UDP_LIST,
                 reinterpret_cast<intptr_t>(CopyUdpList(values)));  // frees the first
  UdsTable* copy = ColDomValuesCopy(set->values);
  intptr_t copied = 0;
  ASSERT_TRUE(ColDomValuesFindRow(copy, CDT_UDP_LIST, &copied));
  intptr_t original = 0;
  ColDomValuesFindRow(set->values, CDT_UDP_LIST, &original);
  EXPECT_NE(copied, original);
  EXPECT_STREQ(GetUdpListVal(reinterpret_cast<UdpList*>(copied), 4), "four");
  uds_delete(copy);
}

TEST_F(ColDomSets, ParentCyclesEndEveryWalk) {
  ColDom* a = domain("A", nullptr);
  ColDom* b = domain("B", a);
  a->parent = b;  // as a damaged file could leave them
  ColDom* self = domain("Self", nullptr);
  self->parent = self;
  for (ColDom* set : {a, b, self}) {
    EXPECT_EQ(text(set, CDT_DATATYPE), "<null>");
    EXPECT_EQ(text(set, CDT_FIELD_NAME), "<null>");
    EXPECT_EQ(ColDomGetInt(set, CDT_NULL_OPTION), 0);
    EXPECT_EQ(ColDomGetHandle(set, CDT_ATT_ICON, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ColDomGetBool(set, CDT_PHYSICAL_ONLY, nullptr), 0);
    EXPECT_EQ(ColDomGetLogicalDomain(set), set == self ? nullptr : (set == a ? b : a));
    EXPECT_NE(ColDomGetNonLocalColDom(set), nullptr);
    EXPECT_EQ(ColDomGetBuiltinAncestor(set), nullptr);
    EXPECT_EQ(ColDomDatatypeText(set, nullptr), nullptr);
  }
  for (ColDom* set : {a, self}) {
    store(set, CDT_DATATYPE, "INT");
    EXPECT_TRUE(own(set, CDT_DATATYPE));
  }
  EXPECT_EQ(text(b, CDT_DATATYPE), "INT");
  ColDom* fallback = ColDomsCreateDefaultDomain(table, window);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(a->parent, b);  // sets that have a parent keep it
}

TEST_F(ColDomSets, ReadsDuringARunFollowEveryChange) {
  // A generation run keeps what shared sets answer; each change below must show in the
  // next read, exactly as it shows outside a run.
  ColDom* base = domain("Base", nullptr);
  ColDom* mine = domain("MyDomain", base);
  ColDom* other = domain("Other", nullptr);
  store(other, CDT_FIELD_NAME, "O1", 1);
  ColDom* column = local(mine);
  struct Step {
    const char* label;
    void (*change)(ColDom* base, ColDom* mine, ColDom* other, ColDom* column);
    const char* reads;                   // by the column
    const char* domain_reads = nullptr;  // by its domain; null: as the column
  } steps[] = {
      {"nothing held", [](ColDom*, ColDom*, ColDom*, ColDom*) {}, "<null>"},
      {"the top domain takes a value",
       [](ColDom* b, ColDom*, ColDom*, ColDom*) { store(b, CDT_FIELD_NAME, "B1", 1); }, "B1"},
      {"the top domain's value changes",
       [](ColDom* b, ColDom*, ColDom*, ColDom*) { store(b, CDT_FIELD_NAME, "B2", 1); }, "B2"},
      {"the nearer domain overrides it",
       [](ColDom*, ColDom* m, ColDom*, ColDom*) { store(m, CDT_FIELD_NAME, "M1"); }, "M1"},
      {"the override goes",
       [](ColDom*, ColDom* m, ColDom*, ColDom*) { ColDomValueDetach(m, CDT_FIELD_NAME); }, "B2"},
      {"the domain takes another parent",
       [](ColDom*, ColDom* m, ColDom* o, ColDom*) { ColDomSetLogicalDomain(m, o); }, "O1"},
      {"a parent link set directly, then announced",
       [](ColDom* b, ColDom* m, ColDom*, ColDom*) {
         m->parent = b;
         ColDomLookupCacheDrop();
       },
       "B2"},
      {"the column's own value",
       [](ColDom*, ColDom*, ColDom*, ColDom* c) { store(c, CDT_FIELD_NAME, "C1"); }, "C1", "B2"},
      {"the column's own value goes",
       [](ColDom*, ColDom*, ColDom*, ColDom* c) { ColDomValueDetach(c, CDT_FIELD_NAME); }, "B2"},
      {"a loop through the column, as a damaged file may hold it",
       [](ColDom* b, ColDom*, ColDom*, ColDom* c) {
         ColDomValueDetach(b, CDT_FIELD_NAME);
         b->parent = c;
         store(c, CDT_DATATYPE, "INT", 1);
       },
       "<null>"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    ColDomLookupCacheBegin();
    EXPECT_EQ(text(column, CDT_FIELD_NAME), text(column, CDT_FIELD_NAME));  // kept, then read
    s.change(base, mine, other, column);
    EXPECT_EQ(text(column, CDT_FIELD_NAME), s.reads);
    EXPECT_EQ(text(mine, CDT_FIELD_NAME), s.domain_reads ? s.domain_reads : s.reads);
    EXPECT_EQ(ColDomGetBool(column, CDT_PHYSICAL_ONLY, nullptr), 0);
    ColDomLookupCacheEnd();
    EXPECT_EQ(text(column, CDT_FIELD_NAME), s.reads);  // the same outside the run
  }
  base->parent = nullptr;
}

TEST_F(ColDomSets, EveryChainShapeReadsTheSameInARunAsOutside) {
  ColDom* base = domain("Base", nullptr);
  store(base, CDT_FIELD_NAME, "B1", 1);
  ColDom* lone = local(nullptr);  // an override without a parent
  ColDom* held = local(base);     // an override with a value of its own
  store(held, CDT_FIELD_NAME, "H1");
  ColDom* inner = local(base);
  ColDom* outer = local(inner);  // an override over an override
  ColDom* looped = looped_local();
  struct Case {
    const char* label;
    ColDom* set;
    const char* reads;
  } cases[] = {
      {"a lone override", lone, "<null>"},
      {"an override's own value", held, "H1"},
      {"an override over an override", outer, "B1"},
      {"an override that is its own parent", looped, "<null>"},
      {"the domain itself", base, "B1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(text(c.set, CDT_FIELD_NAME), c.reads);
    ColDomLookupCacheBegin();
    EXPECT_EQ(text(c.set, CDT_FIELD_NAME), c.reads);
    EXPECT_EQ(text(c.set, CDT_FIELD_NAME), c.reads);  // a second read from what was kept
    EXPECT_EQ(ColDomGetBool(c.set, CDT_PHYSICAL_ONLY, nullptr), 0);
    ColDomLookupCacheEnd();
  }
  looped->parent = nullptr;
}

TEST_F(ColDomSets, TextReadsInPlaceAnswerAsTheInheritedLookup) {
  ColDom* templ = ColDomNew(table, nullptr, nullptr, 0, COLDOM_TEMPLATE, 0, nullptr);
  store(templ, CDT_ATT_NAME, "%AttName", 1);
  store(templ, CDT_DEFINITION, "%Macro", 1);
  ColDom* base = domain("Base", templ);
  store(base, CDT_DEFINITION, "based", 1);
  ColDom* named = local(base);
  store(named, CDT_ATT_NAME, "own", 1);
  ColDom* bare = local(base);
  ColDom* looped = looped_local();
  struct Case {
    const char* label;
    ColDom* set;
    int32_t id;
    const char* reads;  // null: no text
  } cases[] = {
      {"an override's own name", named, CDT_ATT_NAME, "own"},
      {"a name only the template holds", bare, CDT_ATT_NAME, nullptr},
      {"the template's own text", templ, CDT_ATT_NAME, nullptr},
      {"a text of the domain above", bare, CDT_DEFINITION, "based"},
      {"a text no set holds", named, CDT_NOTE, nullptr},
      {"a text that is not inherited", bare, CDT_DOMAIN_NAME, nullptr},
      {"an override that is its own parent", looped, CDT_ATT_NAME, nullptr},
      {"no set", nullptr, CDT_ATT_NAME, nullptr},
  };
  for (int run = 0; run < 2; ++run) {
    if (run) ColDomLookupCacheBegin();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (run ? " in a run" : ""));
      intptr_t value = 0;
      ColDom* holder = nullptr;
      bool found = ColDomLookupInherited(c.set, c.id, &value, &holder, nullptr, 0);
      const char* expected =
          found && !ColDomIsTemplate(holder) ? reinterpret_cast<const char*>(value) : nullptr;
      EXPECT_EQ(ColDomTextRef(c.set, c.id), expected);
      if (c.reads)
        EXPECT_STREQ(ColDomTextRef(c.set, c.id), c.reads);
      else
        EXPECT_EQ(ColDomTextRef(c.set, c.id), nullptr);
    }
    if (run) ColDomLookupCacheEnd();
  }
  looped->parent = nullptr;
}

TEST_F(ColDomSets, AnswersKeptAboveOverridesReadAsTheInheritedLookup) {
  // Overrides of two domains over the template, read in turn through one kept answer per
  // id: each read must give what the inherited lookup gives, whichever override the kept
  // answer came from, in a run as outside one.
  ColDom* templ = ColDomNew(table, nullptr, nullptr, 0, COLDOM_TEMPLATE, 0, nullptr);
  store(templ, CDT_ATT_NAME, "%AttName", 1);
  ColDom* base = domain("Base", templ);
  store(base, CDT_DEFINITION, "based", 1);
  ColDomSetBool(base, CDT_LOGICAL_ONLY, 1);
  ColDom* other = domain("Other", nullptr);
  store(other, CDT_DEFINITION, "other", 1);
  ColDom* named = local(base);
  store(named, CDT_ATT_NAME, "own", 1);
  store(named, CDT_DEFINITION, "mine", 1);
  ColDom* bare = local(base);
  ColDom* also_bare = local(base);
  ColDom* of_other = local(other);
  ColDom* inner = local(base);
  ColDom* outer = local(inner);  // an override over an override
  ColDom* looped = looped_local();
  ColDom* lone = local(nullptr);
  struct Read {
    const char* label;
    ColDom* set;
  } reads[] = {
      {"an override of the domain", bare},
      {"an override with values of its own", named},
      {"another override of the domain", also_bare},
      {"an override of another domain", of_other},
      {"the first override again", bare},
      {"an override over an override", outer},
      {"the domain itself", base},
      {"an override that is its own parent", looped},
      {"an override without a parent", lone},
      {"no set", nullptr},
      {"the last override of the domain", also_bare},
  };
  for (int32_t id : {CDT_ATT_NAME, CDT_DEFINITION, CDT_LOGICAL_ONLY, CDT_NOTE, CDT_DOMAIN_NAME}) {
    for (int run = 0; run < 2; ++run) {
      if (run) ColDomLookupCacheBegin();
      ColDomAboveAnswer kept, kept_texts;
      for (const Read& r : reads) {
        SCOPED_TRACE(std::string(r.label) + " id " + std::to_string(id) + (run ? " in a run" : ""));
        intptr_t value = 0, expected_value = 0;
        ColDom *holder = nullptr, *expected_holder = nullptr;
        int expected =
            ColDomLookupInherited(r.set, id, &expected_value, &expected_holder, nullptr, 0);
        ASSERT_EQ(ColDomReadKept(r.set, id, &value, &holder, kept), expected);
        if (expected) {
          EXPECT_EQ(value, expected_value);
          EXPECT_EQ(holder, expected_holder);
        }
        EXPECT_EQ(ColDomTextRefKept(r.set, id, kept_texts), ColDomTextRef(r.set, id));
      }
      if (run) {
        ColDomLookupCacheEnd();
      } else {
        EXPECT_EQ(kept.shared, nullptr) << "nothing is kept outside a run";
      }
    }
  }
  EXPECT_EQ(ColDomAboveAnswerCheck(), "");
  looped->parent = nullptr;
}

TEST_F(ColDomSets, NullOptionsReadInPlaceAnswerAsTheFullRead) {
  // Stored words (none, plain codes, the identity code alone and with other bits, bits above
  // the low 16) on a column over a domain, read for a target with identity columns and for
  // one without.
  ColDom* base = domain("Base", nullptr);
  ColDomSetNullOption(base, 1, 1);
  ColDom* column = local(base);
  ColDom* lone = local(nullptr);
  struct Target {
    DbmsId dbms;
    int32_t version;
    bool identity;
  } targets[] = {{174, 7, false}, {172, 6, true}, {172, 4, false}, {173, 5, true}};
  const int32_t words[] = {-1, 0, 1, 2, 4, 8, 8 | 4, 8 | 0x10, 0x10008, 0x18000};
  for (const Target& t : targets) {
    target(t.dbms, t.version);
    for (int32_t word : words) {
      SCOPED_TRACE("target " + std::to_string(t.dbms) + " word " + std::to_string(word));
      for (ColDom* set : {column, lone}) {
        if (word < 0)
          ColDomValueDetach(set, CDT_NULL_OPTION);
        else
          ColDomSetIntValue(set, CDT_NULL_OPTION, word, 1);
        EXPECT_EQ(ColDomNullOptionRead(set, t.identity),
                  ColDomGetNullOption(set, nullptr, nullptr, t.dbms));
      }
    }
  }
  EXPECT_EQ(ColDomNullOptionRead(nullptr, true),
            ColDomGetNullOption(nullptr, nullptr, nullptr, 174));
}

TEST_F(ColDomSets, TextsReadForComparingAnswerAsTheCopyingRead) {
  ColDom* templ = ColDomNew(table, nullptr, nullptr, 0, COLDOM_TEMPLATE, 0, nullptr);
  store(templ, CDT_ATT_NAME, "%AttName", 1);
  ColDom* base = domain("Base", templ);
  store(base, CDT_DEFINITION, "based", 1);
  store(base, CDT_NOTE, "  \t", 1);
  store(base, CDT_DOMAIN_DEFINITION, "defined", 1);
  ColDom* named = local(base);
  store(named, CDT_ATT_NAME, "own", 1);
  ColDom* looped = looped_local();
  struct Case {
    ColDom* set;
    int32_t id;
    const char* label;
  } cases[] = {
      {named, CDT_ATT_NAME, "an own name"},
      {base, CDT_ATT_NAME, "a name the template holds"},
      {named, CDT_DEFINITION, "a text of the domain above"},
      {named, CDT_NOTE, "a blank text"},
      {named, CDT_FIELD_NAME, "a column name falling back on the name"},
      {base, CDT_DOMAIN_COMMENT, "a comment falling back on the definition"},
      {base, CDT_DOMAIN_PHYS_NAME, "a physical name falling back on the name"},
      {named, CDT_CHARTYPE, "a text no set holds"},
      {looped, CDT_ATT_NAME, "an override that is its own parent"},
      {nullptr, CDT_ATT_NAME, "no set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    hstring copy = ColDomGetStringValue(c.set, c.id, nullptr, nullptr, nullptr, nullptr);
    hstring owned = nullptr;
    const char* ref = ColDomPlainTextRef(c.set, c.id, &owned);
    EXPECT_EQ(ref == nullptr, copy == nullptr);
    if (ref && copy) {
      EXPECT_STREQ(ref, copy);
    }
    // Without an is-copy output the copying read answers a copy, even of an override's own
    // name that a column name falls back on.
    EXPECT_TRUE(!copy || copy != ColDomTextRef(c.set, CDT_ATT_NAME));
    EXPECT_TRUE(!owned || owned == ref);
    mem_free(owned);
    mem_free(copy);
  }
  // A store equal to what the parent gives keeps nothing; a blank inherited text counts as
  // none; any other text is kept, and the lists stay summarised.
  ColDom* fresh = local(named);
  store(fresh, CDT_ATT_NAME, "own");
  EXPECT_FALSE(own(fresh, CDT_ATT_NAME));
  store(fresh, CDT_DEFINITION, "based");
  EXPECT_FALSE(own(fresh, CDT_DEFINITION));
  store(fresh, CDT_NOTE, "  \t");
  EXPECT_TRUE(own(fresh, CDT_NOTE));
  store(fresh, CDT_ATT_NAME, "other");
  EXPECT_EQ(text(fresh, CDT_ATT_NAME), "other");
  store(looped, CDT_ATT_NAME, "loop");
  EXPECT_EQ(text(looped, CDT_ATT_NAME), "loop");
  EXPECT_EQ(ColDomsCheck(table), "");
  looped->parent = nullptr;
}

TEST_F(ColDomSets, ARunNestedInARunKeepsFollowingChanges) {
  ColDom* base = domain("Base", nullptr);
  ColDom* column = local(base);
  ColDomLookupCacheBegin();
  ColDomLookupCacheBegin();
  store(base, CDT_FIELD_NAME, "B1", 1);
  EXPECT_EQ(text(column, CDT_FIELD_NAME), "B1");
  ColDomLookupCacheEnd();
  store(base, CDT_FIELD_NAME, "B2", 1);
  EXPECT_EQ(text(column, CDT_FIELD_NAME), "B2");
  ColDomLookupCacheEnd();
  ColDomLookupCacheEnd();  // one end too many changes nothing
  store(base, CDT_FIELD_NAME, "B3", 1);
  EXPECT_EQ(text(column, CDT_FIELD_NAME), "B3");
}

}  // namespace
