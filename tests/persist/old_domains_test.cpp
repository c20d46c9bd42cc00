// Domains of files older than version 187, read from hand-built files: the user datatypes,
// the old domain table with its attribute-domain table, and what a damaged one does.
#include "domains/coldom_types.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model/property_sets.h"
#include "old_file_builder.h"
#include "old_tables.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

constexpr int32_t kOldIdOffset = 996;  // old value lists store each id less 996

// The user datatypes MONEY (not null) and CODE (nulls allowed), rows of seven cells;
// refs: MONEY's rule slot and CODE's default slot, none otherwise.
Bytes Udds(int version, bool refs = false) {
  OldFile t(version);
  t.table_head({UDS_STRING, UDS_STRING, UDS_INT, UDS_STRING, UDS_INT, UDS_INT, UDS_INT, UDS_HANDLE},
               2);
  const struct {
    const char* name;
    const char* datatype;
    uint32_t null_flag, rule, default_value;
  } rows[] = {{"MONEY", "DECIMAL(10,2)", 0, refs ? 2u : 0xFFFFu, 0xFFFF},
              {"CODE", "CHAR(4)", 1, 0xFFFF, refs ? 1u : 0xFFFFu}};
  for (const auto& r : rows) {
    t.id(7);
    t.str(r.name);
    t.str(r.datatype);
    t.id(r.null_flag);
    t.str("");
    t.id(0);
    t.id(r.rule);
    t.id(r.default_value);
  }
  return t.bytes;
}

// One old value list holding a datatype.
void OldValues(OldFile& t, const char* datatype) {
  t.table_head({UDS_INT, UDS_STRING}, 1);
  t.id(2);
  t.id(static_cast<uint32_t>(CDT_DATATYPE - kOldIdOffset));
  t.str(datatype);
}

// The old domain table: "(default)", ADDRESS under it, and an unnamed column set under
// ADDRESS; then the attribute-domain table: ADDRESS, the column set, and PRICE, which
// names the default domain and the user datatype MONEY. columns changes the column count
// of the second table (a damaged file).
Bytes OldDomains(int version, uint32_t att_domain_columns = 5) {
  OldFile t(version);
  t.table_head({UDS_STRING, UDS_INT, UDS_HANDLE, UDS_INT}, 3);
  const struct {
    const char* name;
    int16_t parent;
    const char* datatype;
  } sets[] = {{"(default)", -1, nullptr}, {"ADDRESS", 0, "VARCHAR(40)"}, {"", 1, "CHAR(10)"}};
  for (const auto& set : sets) {
    t.id(4);
    t.str(set.name);
    t.id(static_cast<uint16_t>(set.parent));
    if (set.datatype)
      OldValues(t, set.datatype);
    else
      t.table();
    t.id(0);
  }
  std::vector<uint16_t> types = {UDS_STRING, UDS_INT, UDS_INT, UDS_INT, UDS_INT};
  types.resize(att_domain_columns, UDS_INT);
  t.table_head(types, 3);
  const struct {
    const char* name;
    int16_t udd, set;
  } rows[] = {{"ADDRESS", -1, 1}, {"", -1, 2}, {"PRICE", 0, 0}};
  for (const auto& r : rows) {
    t.id(5);
    t.str(r.name);
    t.u16(static_cast<uint16_t>(r.udd));
    t.u16(static_cast<uint16_t>(r.set));
    t.u16(0xFFFF);
    t.id(0);
  }
  return t.bytes;
}

std::vector<OldEntity> Customer(int version) {
  std::vector<OldAttribute> atts = {{1, KEY_PRIMARY}, {2, KEY_NON_KEY}, {3, KEY_NON_KEY}};
  if (version == 176) {
    atts[0].domain_index = 1;  // CODE, the second user datatype
  } else {
    for (int16_t i = 0; i < 3; ++i) atts[static_cast<size_t>(i)].set_index = i;
  }
  return {{1, "CUSTOMER", ENT_INDEPENDENT, {10, 20, 110, 80}, atts}};
}

class OldDomainFile : public PersistTest {
 protected:
  // With tables, the file holds the rule table R0 to R3 and the default table D0 to D2.
  std::string Build(int version, const Bytes& udds, const Bytes& old_domains, bool tables = false) {
    OldFile f(version);
    f.udds = udds;
    f.old_domains = old_domains;
    if (tables) {
      f.rules = OldRuleTable(version, 4);
      f.defaults = OldDefaultTable(version, 3);
    }
    f.header(("V1." + std::to_string(version - 100)).c_str(), std::vector<uint32_t>(16, 0), {});
    f.model(Customer(version), {}, 3);
    std::string name = "old" + std::to_string(version) + ".KV1";
    WriteAll(Path(name), f.bytes);
    file = f.bytes;
    return name;
  }
  Bytes file;
};

ColDom* Named(HWND w, const char* name) {
  ColDom* set = nullptr;
  ColDomsHasNamedColDom(ColDomsGetIfAny(w), name, nullptr, &set, 1, nullptr);
  return set;
}
const char* Datatype(const ColDom* set) { return ColDomStringRef(set, CDT_DATATYPE); }

// The domain of an attribute: its set, or the parent of its own override.
const ColDom* DomainOf(const AttributeRecord* att) {
  const ColDom* set = att->property_set;
  return set && set->kind == COLDOM_LOCAL ? set->parent : set;
}

std::vector<AttributeRecord*> Atts(HWND w) {
  std::vector<AttributeRecord*> out;
  for (AttributeRecord* a = EntFirstAtt(DiagramEntityRoot(w)->next); a; a = a->next)
    out.push_back(a);
  return out;
}

TEST_F(OldDomainFile, TheOldDomainTableIsConvertedAndTheAttributesFindTheirSets) {
  ASSERT_EQ(Load(window, Build(177, Udds(177), OldDomains(177))), 1);
  ColDom* fallback = Named(window, "<default>");
  ColDom* address = Named(window, "ADDRESS");
  ColDom* money = Named(window, "MONEY");
  ColDom* code = Named(window, "CODE");
  ASSERT_TRUE(fallback && address && money && code);
  EXPECT_EQ(Named(window, "(default)"), nullptr);
  EXPECT_EQ(fallback->kind, COLDOM_DEFAULT);
  EXPECT_EQ(address->kind, COLDOM_USER);
  EXPECT_EQ(address->parent, fallback);
  EXPECT_STREQ(Datatype(address), "VARCHAR(40)");
  // PRICE names the default domain with a user datatype: a domain of that datatype is
  // made under it; the datatype no row names becomes a domain too.
  EXPECT_EQ(money->parent, fallback);
  EXPECT_STREQ(Datatype(money), "DECIMAL(10,2)");
  EXPECT_EQ(ColDomGetIntValue(money, CDT_NULL_OPTION, -1), 1);
  EXPECT_EQ(ColDomGetIntValue(money, CDT_DOMAIN_FLAGS, 0) & 1, 1);
  EXPECT_EQ(code->parent, fallback);
  EXPECT_EQ(ColDomGetIntValue(code, CDT_NULL_OPTION, -1), 0);

  std::vector<AttributeRecord*> atts = Atts(window);
  ASSERT_EQ(atts.size(), 3u);
  EXPECT_EQ(DomainOf(atts[0]), address);
  // The unnamed set is the column's own: it moved into the table's sets.
  ColDom* own = atts[1]->property_set;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->kind, COLDOM_LOCAL);
  EXPECT_EQ(own->owner, atts[1]);
  EXPECT_EQ(own->parent, address);
  EXPECT_STREQ(Datatype(own), "CHAR(10)");
  ColDoms* table = TableGetColDomsIfAny(DiagramEntityRoot(window)->next);
  EXPECT_GE(uds_row_index(table, ColDomRow(own)), 0);
  EXPECT_LT(uds_row_index(ColDomsGetIfAny(window), ColDomRow(own)), 0);
  EXPECT_EQ(DomainOf(atts[2]), money);
}

TEST_F(OldDomainFile, UserDatatypesOfOlderFilesBecomeDomains) {
  ASSERT_EQ(Load(window, Build(176, Udds(176), {})), 1);
  ColDom* money = Named(window, "MONEY");
  ColDom* code = Named(window, "CODE");
  ASSERT_TRUE(money && code);
  EXPECT_EQ(money->kind, COLDOM_USER);
  EXPECT_STREQ(Datatype(money), "DECIMAL(10,2)");
  EXPECT_STREQ(Datatype(code), "CHAR(4)");
  EXPECT_NE(Named(window, "<default>"), nullptr);
  // The first attribute names the second set by its domain index.
  std::vector<AttributeRecord*> atts = Atts(window);
  ASSERT_EQ(atts.size(), 3u);
  EXPECT_EQ(DomainOf(atts[0]), code);
  EXPECT_STREQ(Datatype(AttGetColDom(atts[0])), "CHAR(4)");
}

// Two attributes of a form-177 file that name one unnamed (column) set: the first takes it
// as its own, the second gets a copy, and deleting either leaves the other's intact.
TEST_F(OldDomainFile, AColumnSetNamedByTwoAttributesIsCopiedForTheSecond) {
  for (int deleted : {0, 1}) {
    SCOPED_TRACE(deleted);
    OldFile f(177);
    f.udds = Udds(177);
    f.old_domains = OldDomains(177);
    std::vector<OldEntity> entities = Customer(177);
    entities[0].atts[2].set_index = 1;  // the unnamed set of the second attribute
    f.header("V1.77", std::vector<uint32_t>(16, 0), {});
    f.model(entities, {}, 3);
    WriteAll(Path("shared177.KV1"), f.bytes);
    HWND w = MakeWindow();
    ASSERT_EQ(Load(w, "shared177.KV1"), 1);
    std::vector<AttributeRecord*> atts = Atts(w);
    ASSERT_EQ(atts.size(), 3u);
    ColDom* second = AttGetOwnColDom(atts[1]);
    ColDom* third = AttGetOwnColDom(atts[2]);
    ASSERT_TRUE(second && third);
    EXPECT_NE(second, third);
    EXPECT_EQ(second->owner, atts[1]);
    EXPECT_EQ(third->owner, atts[2]);
    EXPECT_STREQ(Datatype(second), "CHAR(10)");
    EXPECT_STREQ(Datatype(third), "CHAR(10)");
    EXPECT_EQ(second->parent, third->parent);
    EntityRecord* e = DiagramEntityRoot(w)->next;
    AttributeRecord* stays = atts[deleted == 0 ? 2 : 1];
    kvoDeleteEA(w, e, atts[deleted == 0 ? 1 : 2]);
    EXPECT_STREQ(Datatype(AttGetOwnColDom(stays)), "CHAR(10)");
    EntityDelete(w, e, true);
  }
}

// A record's own datatype text of a form-177 file: dropped when its row of the
// attribute-domain table names a user datatype (PRICE, MONEY), kept as the column's own
// datatype otherwise (ADDRESS).
TEST_F(OldDomainFile, ADatatypeTextGivesWayToTheUserDatatypeOfItsRow) {
  OldFile f(177);
  f.udds = Udds(177);
  f.old_domains = OldDomains(177);
  std::vector<OldEntity> entities = Customer(177);
  entities[0].atts[0].datatype = "CHAR(8)";
  entities[0].atts[2].datatype = "INTEGER";
  f.header("V1.77", std::vector<uint32_t>(16, 0), {});
  f.model(entities, {}, 3);
  WriteAll(Path("datatype177.KV1"), f.bytes);
  ASSERT_EQ(Load(window, "datatype177.KV1"), 1);
  std::vector<AttributeRecord*> atts = Atts(window);
  ASSERT_EQ(atts.size(), 3u);
  ColDom* address_own = AttGetOwnColDom(atts[0]);
  ASSERT_NE(address_own, nullptr);
  EXPECT_STREQ(Datatype(address_own), "CHAR(8)");
  EXPECT_EQ(DomainOf(atts[0]), Named(window, "ADDRESS"));
  intptr_t own_datatype = 0;
  ColDom* price_own = AttGetOwnColDom(atts[2]);
  EXPECT_FALSE(price_own && ColDomFindLocalValue(price_own, CDT_DATATYPE, &own_datatype) &&
               own_datatype);
  EXPECT_EQ(DomainOf(atts[2]), Named(window, "MONEY"));
  EXPECT_STREQ(ColDomStringRef(AttGetColDom(atts[2]), CDT_DATATYPE), "DECIMAL(10,2)");
}

// The rule and default slots of the user datatypes become the server rule and server
// default of the domains they become, whichever way the file's form converts them (176: each
// datatype a domain; 177: a domain made for an attribute-domain row, and one for the datatype
// no row names); saved and read again they stay. Slots without a table give none.
TEST_F(OldDomainFile, TheRuleAndDefaultOfAUserDatatypeBecomeItsDomains) {
  for (int version : {176, 177}) {
    SCOPED_TRACE(version);
    HWND w = MakeWindow();
    std::string name =
        Build(version, Udds(version, true), version == 177 ? OldDomains(177) : Bytes{}, true);
    kvoAutoClearRecord();
    ASSERT_EQ(Load(w, name), 1) << (kvoAutoMessageBoxCount() ? kvoAutoMessageBoxAt(0)->text : "");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "as read" : "saved and read again");
      ColDom* money = Named(w, "MONEY");
      ColDom* code = Named(w, "CODE");
      ASSERT_TRUE(money && code);
      EXPECT_STREQ(OwnRefName(money, CDT_VALIDATION), "R2");
      EXPECT_EQ(OwnRefName(money, CDT_DEFAULT), nullptr);
      EXPECT_EQ(OwnRefName(code, CDT_VALIDATION), nullptr);
      EXPECT_STREQ(OwnRefName(code, CDT_DEFAULT), "D1");
      EXPECT_EQ(OwnRefName(Named(w, "<default>"), CDT_VALIDATION), nullptr);
      if (version == 177) {
        EXPECT_EQ(OwnRefName(Named(w, "ADDRESS"), CDT_DEFAULT), nullptr);
      }
      ASSERT_EQ(Save(w, "again.KV1"), 1);
      w = MakeWindow();
      ASSERT_EQ(Load(w, "again.KV1"), 1);
    }
  }
  // A file without the tables: the slots name nothing.
  ASSERT_EQ(Load(window, Build(176, Udds(176, true), {})), 1);
  EXPECT_EQ(OwnRefName(Named(window, "MONEY"), CDT_VALIDATION), nullptr);
  EXPECT_EQ(OwnRefName(Named(window, "CODE"), CDT_DEFAULT), nullptr);
}

// Files before 232 knew no built-in domains: after the load a domain under "<default>"
// with a datatype of its own goes under the built-in domain its datatype belongs to for
// the target DBMS; a datatype the DBMS does not list leaves it where it was.
TEST_F(OldDomainFile, DomainsOfOldFilesGoUnderTheBuiltinDomainOfTheirDatatype) {
  for (int version : {176, 177}) {
    SCOPED_TRACE(version);
    HWND w = MakeWindow();
    KelvoSetDBMS(w, DBMS_ORACLE);
    std::string name = Build(version, Udds(version), version == 177 ? OldDomains(177) : Bytes{});
    ASSERT_EQ(Load(w, name), 1);
    ColDom* money = Named(w, "MONEY");
    ColDom* code = Named(w, "CODE");
    ASSERT_TRUE(money && code && money->parent && code->parent);
    EXPECT_EQ(money->parent->kind, COLDOM_NUMBER);  // DECIMAL(10,2)
    EXPECT_EQ(code->parent->kind, COLDOM_STRING);   // CHAR(4)
    if (version == 177) {
      // The column's own set keeps its parent, a domain of the file.
      EXPECT_EQ(Atts(w)[1]->property_set->parent, Named(w, "ADDRESS"));
    }
  }
  // A file of the current form keeps the parents it holds: a domain put back under
  // "<default>" stays there across a save and a load.
  KelvoSetDBMS(window, DBMS_ORACLE);
  ASSERT_EQ(Load(window, Build(176, Udds(176), {})), 1);
  ColDom* fallback = Named(window, "<default>");
  ASSERT_NE(fallback, nullptr);
  ColDomLinkParent(Named(window, "CODE"), fallback);
  ASSERT_EQ(Save(window, "current.KV1"), 1);
  HWND again = MakeWindow();
  KelvoSetDBMS(again, DBMS_ORACLE);
  ASSERT_EQ(Load(again, "current.KV1"), 1);
  ColDom* code = Named(again, "CODE");
  ASSERT_TRUE(code && code->parent);
  EXPECT_EQ(code->parent->kind, COLDOM_DEFAULT);
  EXPECT_EQ(Named(again, "MONEY")->parent->kind, COLDOM_NUMBER);
}

// A cut or damaged old table fails the load with one message; the window keeps its model
// and its own table.
TEST_F(OldDomainFile, DamagedOldTablesFailTheLoadAndLeaveTheWindow) {
  Entity("KEPT");
  ColDoms* before = ColDomsGet(window);
  struct Case {
    const char* what;
    int version;
    bool damaged_columns;
    int keep;  // bytes of the old section left in the file; -1 all (in a file cut after it)
  } cases[] = {
      {"attribute-domain table of four columns", 177, true, -1},
      {"attribute-domain table cut", 177, false, -9},
      {"old domain table cut", 177, false, 20},
      {"user datatypes cut", 176, false, -5},
  };
  for (const Case& c : cases) {
    Bytes udds = Udds(c.version);
    Bytes domains = c.version == 176 ? Bytes{} : OldDomains(c.version, c.damaged_columns ? 4 : 5);
    std::string name = Build(c.version, udds, domains);
    if (c.keep != -1) {
      const Bytes& section = c.version == 176 ? udds : domains;
      auto at = std::search(file.begin(), file.end(), section.begin(), section.end());
      ASSERT_NE(at, file.end()) << c.what;
      auto kept = c.keep < 0 ? static_cast<ptrdiff_t>(section.size()) + c.keep : c.keep;
      file.resize(static_cast<size_t>(at - file.begin() + kept));
      WriteAll(Path(name), file);
    }
    kvoAutoClearRecord();
    EXPECT_EQ(Load(window, name), 0) << c.what;
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1) << c.what;
    EXPECT_EQ(ColDomsGetIfAny(window), before) << c.what;
    EXPECT_EQ(EntityNames(window), std::vector<std::string>{"KEPT"}) << c.what;
  }
}

}  // namespace
}  // namespace persist_test
