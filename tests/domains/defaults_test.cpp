// The diagram's named defaults: lookups and sort orders, the client built-ins, the
// defaults made from value texts for outside callers, deletion that leaves no set pointing
// at a freed row, the reference form of the model file, and the built-in defaults that a
// change of target takes out and brings in.
#include "domains/defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "dbms/builtin_defaults.h"
#include "diagram/diagram_window_fixture.h"
#include "domains/coldom.h"
#include "domains/coldom_objects.h"
#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/uds_stream.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "model/property_sets.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// A memory stream written, then read from its start.
struct Stream {
  // One buffer serves both directions: out fills it and in reads it back. It is created with the
  // object and freed with it.
  KvoMemStream* ms = kvoMemStreamNew();
  UdsStream out{}, in{};
  bool writing = false;
  ~Stream() { kvoMemStreamFree(ms); }
  UdsStream* Writer() {
    // Set up on the first call only, so later calls go on writing behind the earlier data.
    if (!writing) udsio_init_mem(&out, ms, 241);
    writing = true;
    return &out;
  }
  UdsStream* Reader() {
    // Each call starts again at the beginning, so a test that reads several values in a row has to
    // keep the pointer from one call.
    kvoMemStreamRewind(ms);
    udsio_init_mem(&in, ms, 241);
    return &in;
  }
};

class Defaults : public DiagramWindowFixture {
 protected:
  Defaults() : DiagramWindowFixture("defaults", "DefaultsWindow") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    KelvoSetClient(window, 0);  // no client built-ins unless a test asks for them
    table = DefaultsGetOrMake(window);
    // Deleted rows leave holes, which uds_compact closes after the pass; the loop ends once no row
    // is left. The tests can then count rows and slots from zero.
    while (uds_get_nrows(table) > 0) {
      for (int32_t i = 0; i < uds_get_nslots(table); ++i)
        if (UdsRow row = uds_row_by_index(table, i)) DefaultsDeleteRow(table, row, 0);
      uds_compact(table);
    }
  }
  UdsRow Add(const char* name, const char* server, const char* client = nullptr) {
    // A null server text makes a default without a server value. The client value is not among the
    // arguments here and is set on the finished row.
    UdsRow row =
        DefaultsAdd(table, kvostr_dup(name), server ? kvostr_dup(server) : nullptr, nullptr, 0, 0);
    if (client) DefaultSetClientValue(row, kvostr_dup(client));
    return row;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // A row without a name, such as the placeholder, is listed as --, so that its place in the
    // order can be checked.
    for (int32_t i = 0; i < uds_get_nslots(table); ++i)
      if (UdsRow row = uds_row_by_index(table, i))
        names.push_back(DefaultGetName(row) ? DefaultGetName(row) : "--");
    return names;
  }
  ColDom* Domain(const char* name) {
    ColDoms* sets = ColDomsGet(window);
    ColDom* set =
        ColDomNew(sets, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, ColDomsDefault(sets));
    return set;
  }
  // The value comes back as a number that is the row's address; zero becomes null, meaning no
  // default.
  static UdsRow ServerDefault(ColDom* set) {
    return reinterpret_cast<UdsRow>(ColDomGetDefaultValue(set, nullptr, nullptr, 1, nullptr));
  }
  HWND window = nullptr;
  UdsTable* table = nullptr;
};

TEST_F(Defaults, SortPutsSpecialRowsFirstThenNamesOrTypes) {
  Add("beta", "2");
  Add("Alpha", nullptr, "a");
  Add("both", "3", "b");
  Add("none", nullptr);
  UdsRow with = Add("WITH DEFAULT", "WITH DEFAULT");
  with[DEF_FLAGS] = DEF_BUILTIN | DEF_WITH;
  UdsRow not_default = Add("Not Default", "not default");
  not_default[DEF_FLAGS] = DEF_BUILTIN | DEF_NOT;
  DefaultsGetPlaceholder(table);
  DefaultsSort(table);
  // The nameless placeholder leads, then come the keyword rows by kind: WITH DEFAULT precedes Not
  // Default against the alphabet. The ordinary rows follow by name.
  EXPECT_EQ(Names(), (std::vector<std::string>{"--", "WITH DEFAULT", "Not Default", "Alpha", "beta",
                                               "both", "none"}));
  auto prefs = KelvoGetWindowProp(window, 20);
  // Bit 0x8000 of property 20 switches the sort from names to types.
  KelvoSetWindowProp(window, 20, prefs | 0x8000);
  DefaultsSort(table);
  // client only, server only, both, neither
  EXPECT_EQ(Names(), (std::vector<std::string>{"--", "WITH DEFAULT", "Not Default", "Alpha", "beta",
                                               "both", "none"}));
  // The four ordinary rows fall in the same order either way, so this one tells the sorts apart.
  // By name aaa would be at index 3; by type it follows the client-only Alpha, at 4.
  Add("aaa", "9");
  DefaultsSort(table);
  EXPECT_EQ(Names()[4], "aaa");  // among the server-only ones, before "beta"
  KelvoSetWindowProp(window, 20, prefs);
  DefaultsRemovePlaceholder(table);
  EXPECT_EQ(Names().front(), "WITH DEFAULT");
}

TEST_F(Defaults, AddWithDuplicateCheckAnswersTheRowOfThatNameInAnyCase) {
  UdsRow first = Add("Zero", "0");
  // Starts at 9 so that the 0 below shows that the call wrote it.
  uint16_t created = 9;
  EXPECT_EQ(DefaultsAdd(table, kvostr_dup("ZERO"), kvostr_dup("1"), &created, 1, 1), first);
  EXPECT_EQ(created, 0);
  EXPECT_STREQ(DefaultGetServerValue(first), "0");
  // Without a table nothing is added and the answer is null.
  EXPECT_EQ(DefaultsAdd(nullptr, kvostr_dup("x"), kvostr_dup("1"), &created, 0, 1), nullptr);
  // kvoInsertDefault finds it too, and marks it not bound even when it was bound.
  DefaultSetSPBind(first, 1);
  // The third argument goes into DEF_JTR of the row, even when that row was found and not made.
  EXPECT_EQ(kvoInsertDefault(window, "zero", 7), first);
  EXPECT_EQ(first[DEF_JTR], 7);
  EXPECT_NE(DefaultGetFlags(first) & DEF_NOT_BOUND, 0);
}

TEST_F(Defaults, ClientBuiltinsComeOnceAndKeepAUsersOwnValue) {
  // Takes the name of a client built-in beforehand, with a value of its own.
  UdsRow mine = Add(res_string(2400), nullptr, "00");
  DefaultsAddBuiltins(table);
  DefaultsAddBuiltins(table);
  // Three built-ins were added, since the fourth name was already taken, and the second call added
  // nothing.
  EXPECT_EQ(uds_get_nrows(table), 4);
  EXPECT_STREQ(DefaultGetClientValue(mine), "00");
  UdsRow empty = nullptr;
  ASSERT_TRUE(DefaultsFindByName(table, res_string(2398), nullptr, &empty));
  // A row that has lost its client value gets the built-in one again, unlike the row with 00,
  // which is left as it is.
  DefaultSetClientValue(empty, nullptr);
  DefaultsAddBuiltins(table);
  EXPECT_STREQ(DefaultGetClientValue(empty), res_string(2399));
}

// A "Default" value text finds a not-bound default of that value or makes one named after
// the value; a name another value holds takes the first free number.
TEST_F(Defaults, DomainDefaultTextsMakeOneDefaultPerValue) {
  KelvoSetDBMS(window, DBMS_ORACLE);
  // In a name, 1-5 turns into 1_5. DEFAULT_1_5 already stands for another value, so a 2 is
  // appended: DEFAULT_1_52. In the last text, character 6 separates the value 0 from the name
  // ZERO.
  struct Case {
    const char* text;
    const char* name;
    const char* value;
  } cases[] = {
      {"5", "DEFAULT_5", "5"},        {"1.5", nullptr, "1.5"},  {"1_5", "DEFAULT_1_5", "1_5"},
      {"1-5", "DEFAULT_1_52", "1-5"},  // made legal, its name is taken by "1_5"
      {"1.5", nullptr, "1.5"},        {"0\6ZERO", "ZERO", "0"},
  };
  UdsRow first_one_five = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ColDom* set = Domain(c.text);
    kvoSetDomainPV(window, set, "Default", reinterpret_cast<intptr_t>(c.text), nullptr, nullptr,
                   DBMS_ORACLE);
    UdsRow row = ServerDefault(set);
    ASSERT_NE(row, nullptr);
    if (c.name) {
      EXPECT_STREQ(DefaultGetName(row), c.name);
    } else {
      // No name is laid down for 1.5; its two rounds only have to reach the same row.
      if (!first_one_five) first_one_five = row;
      EXPECT_EQ(row, first_one_five);  // found again by its value
    }
    EXPECT_STREQ(DefaultGetServerValue(row), c.value);
    EXPECT_NE(DefaultGetFlags(row) & DEF_NOT_BOUND, 0);
  }
  // Six texts make five rows, since 1.5 comes twice.
  EXPECT_EQ(uds_get_nrows(table), 5);
  ColDom* named = Domain("named");
  kvoSetDomainPV(window, named, "Domain Logical Name", reinterpret_cast<intptr_t>("Renamed"),
                 nullptr, nullptr, DBMS_ORACLE);
  intptr_t own = 0;
  // Looks in the domain's own values, so a name that was merely inherited would not pass.
  ASSERT_TRUE(ColDomValuesFindRow(named->values, CDT_DOMAIN_NAME, &own));
  EXPECT_STREQ(reinterpret_cast<const char*>(own), "Renamed");
  // Starts at 9 to show that the call sets it. A result of 0 means that the text belongs to the
  // set and the caller must not free it.
  int is_copy = 9;
  hstring read =
      kvoGetColDomStringValue(named, nullptr, nullptr, DBMS_ORACLE, 0, CDT_DOMAIN_NAME, &is_copy);
  EXPECT_STREQ(read, "Renamed");
  EXPECT_EQ(is_copy, 0);  // the stored text itself
  kvoSetDomainPV(window, named, "Name", reinterpret_cast<intptr_t>("x"), nullptr, nullptr,
                 DBMS_ORACLE);  // no catalogue record: nothing
  EXPECT_FALSE(ColDomValuesFindRow(named->values, CDT_FIELD_NAME, &own));
}

TEST_F(Defaults, NextDomainSkipsHolesAndEndsPastTheLastSlot) {
  ColDoms* sets = ColDomsGet(window);
  ColDom* a = Domain("A");
  ColDom* hole = Domain("Hole");
  ColDom* b = Domain("B");
  // Leaves an empty slot between A and B, which the walk has to step over.
  ColDomsRemove(sets, hole);
  std::vector<ColDom*> seen;
  int32_t cursor = -1;
  for (ColDom* set = kvoGetFirstDomain(window, nullptr, &cursor); set;
       set = kvoGetNextDomain(window, nullptr, &cursor))
    seen.push_back(set);
  // The diagram may hold other sets before these, so only the last two are compared.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2], a);
  EXPECT_EQ(seen.back(), b);
  // The walk ends one past the last slot, and a further call from there answers null again instead
  // of starting over.
  EXPECT_EQ(cursor, uds_get_nslots(sets));
  EXPECT_EQ(kvoGetNextDomain(window, nullptr, &cursor), nullptr);
}

// Deleting a default that sets still name detaches it from them first.
TEST_F(Defaults, DeleteDetachesTheDefaultFromEverySet) {
  UdsRow zero = Add("ZERO", "0", "0");
  ColDom* a = Domain("A");
  ColDom* b = Domain("B");
  // The third argument picks the side, 1 for the server and 0 for the client; a 1 in the fourth
  // covers the other side too.
  ColDomSetDefaultValue(a, reinterpret_cast<intptr_t>(zero), 1, 1, 1);
  ColDomSetDefaultValue(b, reinterpret_cast<intptr_t>(zero), 0, 0, 1);
  hstring names = nullptr;
  EXPECT_EQ(DefaultIsUsed(zero, &names), 1);
  // B is not named, because it holds the default as its client value only and the question here is
  // about server defaults.
  EXPECT_STREQ(names, "Domain 'A'");
  mem_free(names);
  // A holds it on both sides, B as its client initial value only.
  for (int server : {1, 0}) {
    UdsTable* holders = DefaultGetDomainReferences(zero, window, server);
    ASSERT_EQ(uds_get_nrows(holders), server ? 1 : 2) << server;
    // The first field of a holder row is the address of the set.
    EXPECT_EQ(reinterpret_cast<ColDom*>(uds_row_by_index(holders, 0)[0]), a);
    if (!server) {
      EXPECT_EQ(reinterpret_cast<ColDom*>(uds_row_by_index(holders, 1)[0]), b);
    }
    // The holder table is made for the caller, who has to delete it.
    uds_delete(holders);
  }
  kvoDeleteDefault(window, zero);
  EXPECT_EQ(uds_get_nrows(table), 0);
  for (ColDom* set : {a, b}) {
    intptr_t value = 0;
    // The set may have no value table at all, so the pointer is tested before the search.
    EXPECT_FALSE(set->values && ColDomValuesFindRow(set->values, CDT_DEFAULT, &value));
    EXPECT_FALSE(set->values && ColDomValuesFindRow(set->values, CDT_CLIENT_INITIAL, &value));
  }
  UdsRow unused = Add("ONE", "1");
  EXPECT_EQ(DefaultIsUsed(unused, &names), 0);
  // The variable still held the address of the freed text, so null shows that an unused default
  // resets it.
  EXPECT_EQ(names, nullptr);
}

// A reference is the row's slot, holes counted; a slot past the table, -1 and a hole read
// as no default.
TEST_F(Defaults, ReferencesResolveToTheirSlotsAndNothingElse) {
  UdsRow a = Add("A", "1");
  UdsRow gone = Add("GONE", "2");
  UdsRow c = Add("C", "3");
  // Leaves slot 1 empty without moving C, which stays at slot 2.
  DefaultsDeleteRow(table, gone, 0);
  struct Case {
    const char* label;
    int16_t index;
    UdsRow want;
  } cases[] = {{"first", 0, a},          {"hole", 1, nullptr},          {"third", 2, c},
               {"one past", 3, nullptr}, {"far past", 0x7FFF, nullptr}, {"none", -1, nullptr},
               {"negative", -2, nullptr}};
  // DefaultRefRead and DefaultRefWrite are given no table, so they resolve slots in the one set
  // here. The setting is shared, and the test clears it at its end so that it does not outlast the
  // table.
  DefaultsSetStreamTable(table);
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.label);
    Stream m;
    // The index goes out as raw 16 bits: -1 is written as 0xFFFF and has to read back as no
    // default, not as slot 65535.
    udsio_write_u16(m.Writer(), static_cast<uint16_t>(cs.index));
    EXPECT_EQ(DefaultRefRead(m.Reader()), cs.want);
  }
  Stream m;
  DefaultRefWrite(c, m.Writer());
  DefaultRefWrite(nullptr, m.Writer());
  // One reader serves both reads: a second call to Reader would rewind and give C again.
  UdsStream* r = m.Reader();
  EXPECT_EQ(DefaultRefRead(r), c);
  EXPECT_EQ(DefaultRefRead(r), nullptr);
  DefaultsSetStreamTable(nullptr);
}

TEST_F(Defaults, TableReadBackKeepsHolesFlagsAndValues) {
  UdsRow a = Add("A", "1", "one");
  a[DEF_FLAGS] = DEF_NOT_BOUND;
  a[DEF_NAME_COUNTER] = 5;
  UdsRow gone = Add("GONE", "2");
  Add("C", nullptr, "c");
  DefaultsDeleteRow(table, gone, 0);
  Stream m;
  ASSERT_EQ(DefaultsWrite(table, m.Writer()), 1);
  uint32_t size = m.ms->size;
  UdsTable* back = DefaultsRead(m.Reader());
  ASSERT_NE(back, nullptr);
  // Three slots for two rows. If the hole were closed, C would move from 2 to 1 and references
  // stored as slots would name the wrong row.
  EXPECT_EQ(uds_get_nslots(back), 3);
  EXPECT_EQ(uds_row_by_index(back, 1), nullptr);
  UdsRow ra = uds_row_by_index(back, 0);
  EXPECT_STREQ(DefaultGetName(ra), "A");
  EXPECT_STREQ(DefaultGetClientValue(ra), "one");
  EXPECT_EQ(DefaultGetFlags(ra), DEF_NOT_BOUND);
  EXPECT_EQ(ra[DEF_NAME_COUNTER], 0);  // not stored
  EXPECT_EQ(DefaultGetServerValue(uds_row_by_index(back, 2)), nullptr);
  uds_delete(back);
  // A cut table reads as none.
  m.ms->size = size / 2;
  // Reader rewinds, so the read begins with good data and runs out halfway; the half that was read
  // must not be handed out as a table.
  EXPECT_EQ(DefaultsRead(m.Reader()), nullptr);
  m.ms->size = size;
}

// A model read into a window whose sets still name rows of its old table: those rows move
// to the table read, the others go with the old table.
TEST_F(Defaults, ReadTableTakesOverTheRowsSetsStillName) {
  UdsRow kept = Add("KEPT", "1");
  Add("DROPPED", "2");
  ColDomSetDefaultValue(Domain("Holder"), reinterpret_cast<intptr_t>(kept), 1, 0, 1);
  UdsTable* incoming = DefaultsNew();
  DefaultsAdd(incoming, kvostr_dup("READ"), kvostr_dup("3"), nullptr, 0, 0);
  // From here on the window uses the incoming table and the old one is gone, so table is fetched
  // anew. The pointer kept stays valid because the row itself moves over, not a copy of it.
  DefaultsAdopt(window, incoming);
  table = DefaultsGet(window);
  ASSERT_EQ(table, incoming);
  EXPECT_EQ(Names(), (std::vector<std::string>{"READ", "KEPT"}));
  EXPECT_STREQ(DefaultGetServerValue(kept), "1");
}

// ---- A change of target ----

class BuiltinSwap : public Defaults {
 protected:
  UdsRow Find(const char* name, const char* value) {
    UdsRow row = nullptr;
    return DefaultsFindByNameAndValue(table, name, value, nullptr, &row) ? row : nullptr;
  }
  UdsRow WithBit(int32_t bit) {
    for (int32_t i = 0; i < uds_get_nslots(table); ++i)
      if (UdsRow row = uds_row_by_index(table, i); row && (DefaultGetFlags(row) & bit)) return row;
    return nullptr;
  }
  void Use(UdsRow row, const char* domain) {
    // A failed ASSERT_NE returns from this helper only. The test goes on, but no domain is given
    // the null row.
    ASSERT_NE(row, nullptr) << domain;
    ColDomSetDefaultValue(Domain(domain), reinterpret_cast<intptr_t>(row), 1, 0, 1);
  }
};

TEST_F(BuiltinSwap, IngresToOracleDropsBothKeywordsAndKeepsAUsedNull) {
  KelvoSetDBMS(window, DBMS_INGRES);
  KelvoSetDBMSVersion(window, 1);
  DefaultsAddDbmsBuiltins(DBMS_INGRES, table);  // at version 1 the rest come in too
  UdsRow with = Find("System Generated", "with default");
  UdsRow not_default = Find("Not Default", "not default");
  UdsRow null = Find("null", "null");
  Use(with, "W");
  Use(not_default, "N");
  Use(null, "Null");
  ASSERT_NE(Find("user", "user"), nullptr);
  // The change of target does the swap by itself. The two keyword rows go although W and N use
  // them, the unused user goes as well, and null stays because a domain names it: one row is left.
  KelvoSetDBMS(window, DBMS_ORACLE);
  EXPECT_EQ(WithBit(DEF_WITH), nullptr);
  EXPECT_EQ(WithBit(DEF_NOT), nullptr);
  EXPECT_EQ(Find("null", "null"), null);
  EXPECT_EQ(Find("user", "user"), nullptr);
  EXPECT_EQ(uds_get_nrows(table), 1);
  hstring users = nullptr;
  // Shows that the domain still names the very same row. The text listing the users is the
  // caller's to free.
  EXPECT_EQ(ColDomsDefaultIsUsed(reinterpret_cast<intptr_t>(null), &users), 1);
  mem_free(users);
}

TEST_F(BuiltinSwap, SqlbaseToDb2CsKeepsAUsedWithDefaultUnderDb2sLabel) {
  KelvoSetDBMS(window, DBMS_SQLBASE);
  UdsRow with = WithBit(DEF_WITH);
  ASSERT_NE(with, nullptr);
  Use(with, "W");
  KelvoSetDBMS(window, DBMS_DB2CS);
  // The row itself is kept and only renamed, so the domain W goes on pointing at it.
  EXPECT_EQ(WithBit(DEF_WITH), with);
  EXPECT_STREQ(DefaultGetName(with), res_string(8517));
  EXPECT_NE(Find("USER", "USER"), nullptr);
  EXPECT_NE(Find("NULL", "NULL"), nullptr);
  // The kept WITH DEFAULT plus USER and NULL make three, so no second WITH DEFAULT row was added
  // beside the old one.
  EXPECT_EQ(uds_get_nrows(table), 3);
}

TEST_F(BuiltinSwap, Db2ComesWithItsFourAndLeavesOnlyWithDefaultForAdabas) {
  KelvoSetDBMS(window, DBMS_ORACLE);
  // Oracle brings in none, so the four rows below come with DB2.
  EXPECT_EQ(uds_get_nrows(table), 0);
  KelvoSetDBMS(window, DBMS_DB2);
  std::vector<std::string> names = Names();
  EXPECT_EQ(names, (std::vector<std::string>{res_string(8517), "CURRENT_SQLID", "NULL", "USER"}));
  KelvoSetDBMS(window, DBMS_ADABAS);
  // The keyword row is taken out, while the other three are still there without a domain using
  // them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"CURRENT_SQLID", "NULL", "USER"}));
}

TEST_F(BuiltinSwap, LogicalListLeavesOutUnusedBuiltinsOfTheTarget) {
  KelvoSetDBMS(window, DBMS_DB2CS);
  UdsRow user = Find("USER", "USER");
  // Of the three DB2/CS built-ins only USER gets a holder. The list must therefore give USER and
  // ZERO, two rows, and leave out NULL and WITH DEFAULT.
  Use(user, "U");
  UdsRow zero = kvoInsertDefault(window, "ZERO", 0);
  kvoDefaultSetServerVal(window, zero, "0");
  KvoRtTable* rt = kvoRtCreate("list");
  int name = kvoRtAddColumn(rt, "Name", KVO_RT_TEXT);
  int bind = kvoRtAddColumn(rt, "SPBind", KVO_RT_NUMBER);
  ASSERT_EQ(kvoGetDefaultList(window, rt, 0), 2);
  std::vector<std::string> listed;
  for (int r = 0; r < 2; ++r)
    listed.push_back(reinterpret_cast<const char*>(kvoRtGetValue(rt, r, name)));
  EXPECT_EQ(listed, (std::vector<std::string>{"USER", "ZERO"}));
  // Row 1 is ZERO, which kvoInsertDefault made as not bound.
  EXPECT_EQ(kvoRtGetValue(rt, 1, bind), 0);
  kvoRtDelete(rt);
  EXPECT_EQ(uds_get_nrows(table), 4);     // the built-ins are back
  EXPECT_EQ(Find("USER", "USER"), user);  // a used one stays the row its users name
}

}  // namespace

namespace {

class PhysicalValues : public Defaults {
 protected:
  struct Row {
    std::string name, string;
    intptr_t object = 0, number = 0, copy = 0;
  };
  std::vector<Row> Values(ColDom* set, int physical, DbmsId dbms) {
    KvoRtTable* rt = kvoRtCreate("values");
    const char* names[] = {"Name", "System Name", "String", "Value Object", "Number", "Copy"};
    int types[] = {KVO_RT_TEXT,   KVO_RT_TEXT,   KVO_RT_TEXT,
                   KVO_RT_OBJECT, KVO_RT_NUMBER, KVO_RT_NUMBER};
    // The reads below go by the order in which the columns are added: 0 is the name, 2 the string,
    // 3 the object, 4 the number and 5 the copy flag.
    for (int i = 0; i < 6; ++i) kvoRtAddColumn(rt, names[i], types[i]);
    kvoDomainGetPhysicalPVs(window, set, rt, physical, nullptr, nullptr, dbms);
    std::vector<Row> rows;
    for (int r = 0; r < kvoRtRowCount(rt); ++r) {
      Row row;
      auto text = [&](int c) {
        auto v = reinterpret_cast<const char*>(kvoRtGetValue(rt, r, c));
        // An empty cell may be null, from which a std::string cannot be built.
        return std::string(v ? v : "");
      };
      row.name = text(0);
      row.string = text(2);
      row.object = kvoRtGetValue(rt, r, 3);
      row.number = kvoRtGetValue(rt, r, 4);
      row.copy = kvoRtGetValue(rt, r, 5);
      if (row.copy) {
        // With the copy flag set, the number is the address of a text made for this caller. It has
        // to be copied into string before it is freed; after that, row.number must not be used as
        // an address.
        row.string = reinterpret_cast<const char*>(row.number);
        mem_free(reinterpret_cast<void*>(row.number));  // the caller's to free
      }
      rows.push_back(row);
    }
    kvoRtDelete(rt);
    return rows;
  }
  static const Row* Named(const std::vector<Row>& rows, const std::string& name) {
    // The answer points into the vector, so the rows have to outlive it.
    for (const Row& r : rows)
      if (r.name == name) return &r;
    return nullptr;
  }
};

// A bound default is handed over as the object itself; a default written as a clause, as
// its value text under "Default".
TEST_F(PhysicalValues, DefaultsAreObjectsOrTextsByHowTheyAreWritten) {
  UdsRow zero = Add("ZERO", "0");
  ColDom* set = Domain("Money");
  ColDomSetDefaultValue(set, reinterpret_cast<intptr_t>(zero), 1, 0, 1);
  ColDomSetStringValue(set, CDT_DATATYPE, "NUMBER(10,2)", true, false);
  // Asked with physical 0, the list gives the default as the address of its row.
  std::vector<Row> own = Values(set, 0, DBMS_SQLSERVER);
  const Row* handle = Named(own, ColDomTypeGetName(CDT_DEFAULT));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->object, reinterpret_cast<intptr_t>(zero));
  KelvoSetDBMS(window, DBMS_SQLSERVER);
  KelvoSetDBMSVersion(window, 6);
  // On SQL Server 6 the default is a bound object, so the physical list hands over the same row
  // address.
  std::vector<Row> bound = Values(set, 1, DBMS_SQLSERVER);
  ASSERT_NE(Named(bound, ColDomTypeGetName(CDT_DEFAULT)), nullptr);
  EXPECT_EQ(Named(bound, ColDomTypeGetName(CDT_DEFAULT))->object, reinterpret_cast<intptr_t>(zero));
  // A domain reports no clause text; a column's own set does.
  DefaultSetSPBind(zero, 0);
  EXPECT_EQ(Named(Values(set, 1, DBMS_SQLSERVER), "Default"), nullptr);
  // The override set is given no default of its own; it gets ZERO through the link to its parent,
  // and that is enough for the clause text to appear.
  ColDom* column = ColDomNewOverride(ColDomsGet(window));
  ASSERT_NE(column, nullptr);
  ColDomLinkParent(column, set);
  std::vector<Row> values = Values(column, 1, DBMS_SQLSERVER);
  const Row* clause = Named(values, "Default");
  ASSERT_NE(clause, nullptr);
  EXPECT_EQ(clause->string, "0");
  EXPECT_EQ(clause->copy, 0);  // the default's own text
  ColDomsRemove(ColDomsGet(window), column);
}

}  // namespace
