// The model's physical storage objects in the dictionary image: tablespaces, rollback
// segments, storage groups and databases with their properties, and the references of
// tables, indexes, synonyms and other objects to them, come back through the KVX text
// file, SQLite and the private PostgreSQL cluster, as do the client tool's display formats
// and edit styles; damaged object rows are skipped and named, and the open fails.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "connect/server.h"
#include "dbms/epp.h"
#include "dbms/epp_fixtures.h"
#include "dbms/physical_objects.h"
#include "domains/rules.h"
#include "indexes/index_tables.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/synonyms.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

using epp_test::dpo_class;
using epp_test::kEnd;
using epp_test::prop;

// ORACLE (tablespaces and rollback segments) and TERADATA (databases, a class name of
// mixed case) are the dbms suite's definitions. DB2-shaped: a tablespace lies in a
// database and uses a storage group; a table lies in a tablespace ("IN"), a keyword that
// is no class name.
const EppPropName kDb2Names[] = {
    {3000, "STOGROUP"}, {3001, "DATABASE"}, {3002, "IN"}, {3003, "PCTFREE"}, {0, ""},
};
const EppPropDesc kDb2Props[] = {
    prop(0, 10, EPP_OBJECT, epp_test::kOraE0, 0),
    prop(1, 20, EPP_OBJECT, epp_test::kOraE1, 1),
    prop(2, 30, EPP_OBJECT, epp_test::kOraE2, 2),
    prop(3, 40, EPP_TEXT, epp_test::kOraE3),
    kEnd,
};
const DpoClassRow kDb2Classes[] = {
    dpo_class(0, "STOGROUP", 0, -1, 0), dpo_class(1, "DATABASE", 0, -1, 0),
    dpo_class(2, "TABLESPACE", 0, -1, 0), dpo_class(-1, "", 0, 0, 0)};
const EppDefinition kDb2 = {kDb2Names, kDb2Props, kDb2Classes};

// A property table's rows as text: DBMS, keyword and the text or the name of the object.
std::string props_shown(HWND w, UdsTable* props) {
  std::string shown;
  for (int i = 0, n = props ? uds_get_nslots(props) : 0; i < n; ++i) {
    UdsRow p = uds_row_by_index(props, i);
    if (!p) continue;
    const char* keyword = reinterpret_cast<const char*>(p[EPP_COL_KEYWORD]);
    shown += " " + std::to_string(p[EPP_COL_SYSTEM]) + ":" + (keyword ? keyword : "") + "=";
    if (epp_value_is_number(p)) {
      UdsRow object =
          epp_dpo_find(dpo_table_of(w), static_cast<int32_t>(p[EPP_COL_SYSTEM]),
                       static_cast<int32_t>(p[EPP_COL_CLASS]), static_cast<int32_t>(p[2]));
      const char* name = object ? reinterpret_cast<const char*>(object[DPO_COL_NAME]) : nullptr;
      shown += "->" + std::string(object ? (name ? name : "<unnamed>") : "<missing>");
    } else {
      const char* text = reinterpret_cast<const char*>(p[EPP_COL_VALUE]);
      shown += "[" + std::string(text ? text : "") + "]";
    }
  }
  return shown;
}

// The objects by id with their properties, then each table's, index's and synonym's
// physical properties, and whether the id counter reaches the highest id.
std::string physical_shown(HWND w) {
  std::map<int32_t, std::string> objects;
  UdsTable* t = dpo_table_of(w);
  for (int i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow o = uds_row_by_index(t, i)) {
      const char* name = reinterpret_cast<const char*>(o[DPO_COL_NAME]);
      objects[static_cast<int32_t>(o[DPO_COL_ID])] =
          std::to_string(o[DPO_COL_DBMS]) + " class " + std::to_string(o[DPO_COL_CLASS]) + " " +
          (name ? name : "<unnamed>") +
          props_shown(w, reinterpret_cast<UdsTable*>(o[DPO_COL_EPPS]));
    }
  std::string shown;
  for (const auto& [id, text] : objects)
    shown += "object " + std::to_string(id) + " " + text + "\n";
  shown += "counter reaches ids: " +
           std::string(KelvoGetWindowProp(w, kPropDpoCounter) >= dpo_max_id(t) ? "yes" : "no") +
           "\n";
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    shown +=
        "table " + std::to_string(e->id) + props_shown(w, static_cast<UdsTable*>(e->epps)) + "\n";
    UdsTable* indexes = EntIndexTable(e);
    for (int i = 0, n = indexes ? kvoUdsGetNumRows(indexes) : 0; i < n; ++i)
      if (UdsRow x = kvoUdsNthRow(indexes, i))
        if (x[IX_EPPS] && uds_get_nslots(reinterpret_cast<UdsTable*>(x[IX_EPPS])) > 0)
          shown += "  index " + std::string(reinterpret_cast<const char*>(x[IX_CODE])) +
                   props_shown(w, reinterpret_cast<UdsTable*>(x[IX_EPPS])) + "\n";
    UdsTable* synonyms = TableGetSynonyms(e, 0);
    for (int i = 0, n = synonyms ? kvoUdsGetNumRows(synonyms) : 0; i < n; ++i)
      if (UdsRow s = kvoUdsNthRow(synonyms, i))
        shown += "  synonym " + std::string(SynonymGetName(s)) +
                 props_shown(w, SynonymGetEpps(s, 0)) + "\n";
  }
  return shown;
}

class DictPhysicalObjectsTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    dbms_epps_install(DBMS_ORACLE, &epp_test::kOracle);
    dbms_epps_install(DBMS_TERADATA, &epp_test::kTeradata);
    dbms_epps_install(DBMS_DB2, &kDb2);
  }
  void TearDown() override {
    dbms_epps_install(DBMS_ORACLE, nullptr);
    dbms_epps_install(DBMS_TERADATA, nullptr);
    dbms_epps_install(DBMS_DB2, nullptr);
    DictTest::TearDown();
  }
  // A new object of the DBMS's class with its properties (keyword, value; a value that
  // starts with "->" names an object already made).
  UdsRow object(HWND w, DbmsId dbms, int32_t cls, const char* name,
                std::initializer_list<std::pair<const char*, const char*>> props = {}) {
    UdsRow o = dpo_add_row_in(w, dpo_window_table(w));
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    o[DPO_COL_DBMS] = dbms;
    o[DPO_COL_CLASS] = cls;
    o[DPO_COL_NAME] = reinterpret_cast<UdsValue>(name ? kvostr_dup(name) : nullptr);
    o[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
    put(w, reinterpret_cast<UdsTable*>(o[DPO_COL_EPPS]), dbms, props);
    return o;
  }
  // Stores the properties as the DBMS types them; a reference names its object by text.
  void put(HWND w, UdsTable* t, DbmsId dbms,
           std::initializer_list<std::pair<const char*, const char*>> props) {
    for (const auto& [keyword, value] : props) {
      UdsRow row = epp_put_prop(t, dbms, keyword, value, EPP_UNTYPED, nullptr, false, 0);
      ASSERT_NE(row, nullptr) << keyword;
      std::string v = value;
      if (v.rfind("->", 0) == 0) {
        // A reference by the object's id, as a page stores it.
        UdsRow target = nullptr;
        UdsTable* objects = dpo_table_of(w);
        for (int i = 0; objects && i < uds_get_nslots(objects) && !target; ++i)
          if (UdsRow o = uds_row_by_index(objects, i))
            if (o[DPO_COL_NAME] && v.substr(2) == reinterpret_cast<const char*>(o[DPO_COL_NAME]))
              target = o;
        ASSERT_NE(target, nullptr) << v;
        epp_row_set_value_text(row, nullptr);
        row[EPP_COL_VALUE] = target[DPO_COL_ID];
        row[EPP_COL_CLASS] = target[DPO_COL_CLASS];
      }
      ASSERT_TRUE(epp_row_resolve(t, row, dbms, dbms_epps(dbms))) << keyword;
    }
  }
  // A model of three tables holding objects of both DBMSs that refer to each other, and
  // tables, an index and a synonym that refer to them.
  HWND stored_model() {
    HWND w = fuzz::model_window_open();
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
    // An object that refers to one made after it, so the read must make every object
    // before it gives any its properties.
    UdsRow late = object(w, DBMS_DB2, 0, "SG_LATE");
    // Ids with a gap: the read keeps each object's id.
    late[DPO_COL_ID] = 40;
    KelvoSetWindowProp(w, kPropDpoCounter, 40);
    object(w, DBMS_DB2, 1, "DB1", {{"STOGROUP", "->SG_LATE"}});
    object(w, DBMS_ORACLE, 0, "USERS", {{"PCTFREE", "10"}});
    object(w, DBMS_ORACLE, 0, "O'Neil \"ts\"");
    object(w, DBMS_ORACLE, 1, "RBS1", {{"OPTIMAL", "4M"}});
    object(w, DBMS_DB2, 2, "TS1",
           {{"DATABASE", "->DB1"}, {"STOGROUP", "->SG_LATE"}, {"PCTFREE", "5"}});
    object(w, DBMS_ORACLE, 0, nullptr);  // no name
    object(w, DBMS_TERADATA, 0, "SALES", {{"SPOOL =", "5E6"}, {"DESCRIPTION", "It's \"big\""}});
    EntityRecord* first = DiagramFirstEntity(w);
    EXPECT_TRUE(first && first->next);
    if (!first || !first->next) return w;
    put(w, epp_table_epps(first, true), DBMS_ORACLE,
        {{"TABLESPACE", "->USERS"}, {"PCTFREE", "20"}});
    put(w, epp_table_epps(first->next, true), DBMS_DB2, {{"IN", "->TS1"}});
    put(w, epp_table_epps(first->next, true), DBMS_ORACLE, {{"TABLESPACE", "->O'Neil \"ts\""}});
    TableHasIndexes(first);
    UdsRow index = kvoUdsNthRow(EntIndexTable(first), 0);
    EXPECT_NE(index, nullptr);
    if (index) {
      if (!index[IX_EPPS]) index[IX_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
      put(w, reinterpret_cast<UdsTable*>(index[IX_EPPS]), DBMS_ORACLE, {{"TABLESPACE", "->USERS"}});
    }
    UdsRow synonym = SynonymsNewSynonym(TableGetSynonyms(first, 1), "ORDERS_SYN");
    put(w, SynonymGetEpps(synonym, 1), DBMS_ORACLE, {{"ROLLBACK SEGMENT", "->RBS1"}});
    return w;
  }
};

TEST_F(DictPhysicalObjectsTest, ObjectsAndEveryReferenceToThemComeBackThroughEveryMedium) {
  HWND w = stored_model();
  ASSERT_NE(w, nullptr);
  std::string expected = physical_shown(w);
  // What the model must show, so that a model that lost its objects cannot pass.
  for (const char* part : {"object 40 170 class 0 SG_LATE", "DB1 170:STOGROUP=->SG_LATE",
                           "174:TABLESPACE=->USERS 174:PCTFREE=[20]", "170:IN=->TS1",
                           "index PK 174:TABLESPACE=->USERS", "O'Neil \"ts\"", "<unnamed>",
                           "SALES 190:SPOOL ==[5E6] 190:DESCRIPTION=[It's \"big\"]"})
    ASSERT_NE(expected.find(part), std::string::npos) << part << "\n" << expected;
  read_back_everywhere(w, "Storage", [&](HWND r) { EXPECT_EQ(physical_shown(r), expected); });
  fuzz::model_window_close(w);
}

TEST_F(DictPhysicalObjectsTest, AnObjectOfNoClassTheImageCanNameStaysInTheModelAndIsLeftOut) {
  HWND w = stored_model();
  ASSERT_NE(w, nullptr);
  EntityRecord* third = DiagramFirstEntity(w)->next->next;
  ASSERT_NE(third, nullptr);
  std::string before = physical_shown(w);
  // A class the DBMS does not define, and a DBMS without physical objects: neither can be
  // named in the image, nor can the table property that refers to the first.
  UdsRow odd = object(w, DBMS_ORACLE, 7, "ODD");
  UdsRow lost = object(w, DBMS_INFORMIX, 0, "LOST");
  UdsRow ref = epp_put_prop(epp_table_epps(third, true), DBMS_ORACLE, "TABLESPACE", nullptr,
                            EPP_UNTYPED, nullptr, false, 0);
  ASSERT_NE(ref, nullptr);
  ref[EPP_COL_VALUE] = odd[DPO_COL_ID];
  ref[EPP_COL_CLASS] = 0;
  std::string saved = physical_shown(w);
  read_back_everywhere(w, "Odd", [&](HWND r) { EXPECT_EQ(physical_shown(r), before); });
  // The save changed nothing in the model.
  EXPECT_EQ(physical_shown(w), saved);
  EXPECT_NE(epp_row_index(dpo_table_of(w), lost), -1);
  fuzz::model_window_close(w);
}

// The display formats by name: client format, server format, type and change counter.
std::string formats_shown(HWND w) {
  std::map<std::string, std::string> by_name;
  UdsTable* list = PBFormatsGet(w);
  for (int i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i)
    if (const DisplayFormatRecord* r = FormatRowGetRecord(uds_row_by_index(list, i)))
      by_name[r->name ? r->name : "<unnamed>"] =
          std::string("[") + (r->format ? r->format : "") + "] [" +
          (r->server_format ? r->server_format : "") + "] type " + std::to_string(r->type) +
          " counter " + std::to_string(r->counter);
  std::string shown;
  for (const auto& [name, text] : by_name) shown += "format " + name + " " + text + "\n";
  return shown;
}

TEST_F(DictPhysicalObjectsTest, DisplayFormatsComeBackByNameWithTheirTextsTypeAndCounter) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 1), 1);
  UdsTable* list = PBFormatsGet(w);
  struct Format {
    const char* name;
    const char* client;
    const char* server;
    int32_t type, counter;
  } formats[] = {
      {"Money", "$#,##0.00;($#,##0.00)", "9G999D99", 81, 3},
      {"O'Brien \"date\"", "dd/mm/yyyy\thh", nullptr, 84, 0},
      {"Bare", nullptr, nullptr, 0, 0},
  };
  for (const Format& f : formats) {
    DisplayFormatRecord* r =
        FormatRowGetRecord(PBFormatsFindOrAdd(list, kvostr_dup(f.name), nullptr, 0));
    ASSERT_NE(r, nullptr) << f.name;
    r->format = f.client ? kvostr_dup(f.client) : nullptr;
    r->server_format = f.server ? kvostr_dup(f.server) : nullptr;
    r->type = f.type;
    r->counter = f.counter;
  }
  std::string expected = formats_shown(w);
  PBFormatsAddRow(list, 1);  // a format without a name is not kept
  ASSERT_NE(formats_shown(w).find("<unnamed>"), std::string::npos);
  ASSERT_NE(expected.find("Money [$#,##0.00;($#,##0.00)] [9G999D99] type 81 counter 3"),
            std::string::npos)
      << expected;
  read_back_everywhere(w, "Formats", [&](HWND r) { EXPECT_EQ(formats_shown(r), expected); });
  fuzz::model_window_close(w);
}

// The edit styles by name: kind, flag word, and each property the style holds under its tag
// (the rule and a format by name).
std::string styles_shown(HWND w) {
  std::map<std::string, std::string> by_name;
  UdsTable* list = PBStylesGet(w);
  for (int i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i) {
    const EditStyleRecord* r = StyleRowGetRecord(uds_row_by_index(list, i));
    if (!r) continue;
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08x", r->flags);
    std::string text = "kind " + std::to_string(r->kind) + " flags " + flags;
    for (int32_t p = -7, count = StyleTypeGetPropCount(r->kind); p < count; ++p) {
      intptr_t value = 0;
      if (p == -4 || p == -3 || !StyleGetPropValue(r, r->kind, p, &value)) continue;
      text += std::string(" ") + StyleTypeGetPropCode(r->kind, p) + "=";
      switch (StyleTypeGetPropKind(r->kind, p)) {
        case 1:
          text += "[" + std::string(reinterpret_cast<const char*>(value)) + "]";
          break;
        case 2:
          text += p == -1 ? ValidRuleText(reinterpret_cast<UdsRow>(value), VR_NAME)
                          : FormatRowGetRecord(reinterpret_cast<UdsRow>(value))->name;
          break;
        default:
          text += std::to_string(value);
      }
    }
    by_name[r->name ? r->name : "<unnamed>"] = text;
  }
  std::string shown;
  for (const auto& [name, text] : by_name) shown += "style " + name + " " + text + "\n";
  return shown;
}

TEST_F(DictPhysicalObjectsTest, EditStylesOfEveryKindComeBackWithTheirPropertiesRuleAndFormats) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 1), 1);
  UdsTable* formats = PBFormatsGet(w);
  // A format without a name first, so that a style's format is not at the position its
  // row has in a list without the gap.
  PBFormatsAddRow(formats, 1);
  UdsRow money = PBFormatsFindOrAdd(formats, kvostr_dup("Money"), nullptr, 0);
  UdsRow date = PBFormatsFindOrAdd(formats, kvostr_dup("Date"), nullptr, 0);
  FormatRowGetRecord(money)->format = kvostr_dup("$#,##0.00");
  FormatRowGetRecord(date)->format = kvostr_dup("dd/mm/yyyy");
  UdsTable* rules = ValidRulesGetOrMake(w);
  ValidRulesAdd(rules, kvostr_dup("Other"), nullptr, 0, 0);
  UdsRow flags_rule = ValidRulesAdd(rules, kvostr_dup("Flags"), nullptr, 0, 0);
  ASSERT_NE(flags_rule, nullptr);
  struct Prop {
    const char* tag;
    int32_t number = 0;
    const char* text = nullptr;
    UdsRow reference = nullptr;
  };
  struct Style {
    const char* name;
    int32_t kind;
    std::vector<Prop> props;
  } styles[] = {
      {"Check", 0, {{"ESCLFT", 1}, {"ESC3D", 1}, {"ES_PTR", 3}}},
      {"Radio", 1, {{"ESR3D", 1}, {"ESRACC", 4}}},
      // "Always show list" without the editable flag: the list style the two make must not
      // clear it on the way back.
      {"List",
       2,
       {{"ESLSRT", 1},
        {"ESLLST", 1},
        {"ESLLIM", 40},
        {"ESLACC", 'k'},
        {"ESLCAS", 27},
        {"ESLMSK", 0, nullptr, money},
        {"ESLMUL", 1},
        {"ESLCOL", 3},
        {"ES_VLD", 0, nullptr, flags_rule}}},
      {"DropDown",
       3,
       {{"ESDARR", 1},
        {"ESDNAM", 0, "d_codes"},
        {"ESDDAT", 0, "code"},
        {"ESDDIS", 0, "O'Brien \"text\"\tend"},
        {"ESDWID", 120},
        {"ESDCAS", 28}}},
      {"Edit",
       4,
       {{"ESEFOR", 0, nullptr, date},
        {"ESELIM", 10},
        {"ESEBRD", 1},
        {"ESIMSK", 0, "99/99"},
        {"ESEPOS", 24},
        {"ESEPWD", '*'},
        {"ES_WDT", 0, "1.5in"},
        {"ES_HGT", 0, "0.25in"}}},
      {"Mask",
       5,
       {{"ESMSPN", 1},
        {"ESMMSK", 0, "###-##"},
        {"ESMMIN", 0, "0"},
        {"ESMMAX", 0, "999"},
        {"ESMTYP", 81},
        {"ESMFMT", 0, nullptr, money}}},
      {"Memo", 6, {{"ESEVBR", 1}, {"ESEWRP", 1}, {"ESELIM", -2}}},
      {"ListBox", 7, {{"ESLEDT", 1}, {"ESLVAL", 1}}},
      {"Picture", 8, {{"ESPFIT", 0, "fit"}, {"ESPDRM", 5}, {"ESPBRD", 0}, {"ESPALN", 2}}},
      {"Gauge", 9, {{"ESGSTY", 3}, {"ESGMIN", -5}, {"ESGMAX", 100}, {"ESGPIC", 0, "n.bmp"}}},
      {"Image", 10, {{"ESIBRD", 1}}},
      {"No kind", -1, {}},
  };
  UdsTable* list = PBStylesGet(w);
  for (const Style& s : styles) {
    EditStyleRecord* r =
        StyleRowGetRecord(PBStylesFindOrAdd(list, kvostr_dup(s.name), s.kind, nullptr, 0, 1));
    ASSERT_NE(r, nullptr) << s.name;
    for (const Prop& p : s.props)
      ASSERT_EQ(EditStyleSetProperty(r, p.tag, p.number, p.reference, p.text), 1) << p.tag;
  }
  std::string expected = styles_shown(w);
  // What the model must show, so that a model that lost its styles cannot pass. The border
  // is held inverted and shown as set.
  for (const char* part :
       {"style Check kind 0 flags a0000000 ES_PTR=3 ES_TYP=0 ESCLFT=1 ESC3ST=0 ESC3D=1",
        "ESLLST=1 ESLARR=0", "ESLLIM=40 ESLACC=107 ESLCAS=27 ESLMSK=Money", "ES_VLD=Flags",
        "ESLSTY=2", "ESDDIS=[O'Brien \"text\"\tend]", "ES_WDT=[1.5in] ES_HGT=[0.25in]",
        "ESEFOR=Date", "ESEBRD=1", "ESEPOS=24", "ESEPWD=42", "ESMFMT=Money", "ESELIM=-2",
        "ESPBRD=0", "ESGMIN=-5", "ESIBRD=1", "style No kind kind -1 flags 00000000\n"})
    ASSERT_NE(expected.find(part), std::string::npos) << part << "\n" << expected;
  read_back_everywhere(w, "Styles", [&](HWND r) { EXPECT_EQ(styles_shown(r), expected); });
  fuzz::model_window_close(w);
}

// The text of a KVX file with one table's rows replaced.
std::string with_rows(const std::string& text, const std::string& table, const std::string& rows) {
  size_t start = text.find("/* " + table + " ");
  if (start == std::string::npos) start = text.find("/*" + table);
  EXPECT_NE(start, std::string::npos) << table;
  if (start == std::string::npos) return text;
  size_t body = text.find("*/", start) + 2;
  size_t end = text.find("/*", body);
  return text.substr(0, body) + "\n" + rows + "\n" + text.substr(end);
}

TEST_F(DictPhysicalObjectsTest, AnEditStylePropertyItsKindDoesNotKnowChangesNothing) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 1), 1);
  char why[2048] = "";
  std::string path = work_.file("base.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, path.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An edit style whose kind row comes after its other rows.
  const std::string style = "3,\"CP_EST\",0,\"TD_OR\",\"Edit\"";
  const std::string known =
      "3,\"CP_EST\",0,\"ESELIM\",0,12,\"\"\n3,\"CP_EST\",0,\"ESESEL\",0,1,\"\"\n"
      "3,\"CP_EST\",0,\"ES_TYP\",0,4,\"\"";
  auto read = [&](const std::string& rows) {
    std::string file = work_.file("styles.KVX");
    std::ofstream(file, std::ios::binary)
        << with_rows(with_rows(text, "PHYS_OBJ", style), "POBJPV", rows);
    HWND r = fuzz::model_window_open();
    EXPECT_EQ(kvoDictOpenTextFile(r, file.c_str(), why, sizeof why), 1) << why;
    std::string shown = styles_shown(r);
    fuzz::model_window_close(r);
    return shown;
  };
  std::string plain = read(known);
  ASSERT_NE(plain.find("style Edit kind 4 flags 20000000"), std::string::npos) << plain;
  ASSERT_NE(plain.find("ESESEL=1"), std::string::npos) << plain;
  ASSERT_NE(plain.find("ESELIM=12"), std::string::npos) << plain;
  struct Case {
    const char* label;
    const char* row;
  } cases[] = {
      {"a list's tag", "3,\"CP_EST\",0,\"ESLSRT\",0,1,\"\""},
      {"a gauge's text", "3,\"CP_EST\",0,\"ESGPIC\",0,0,\"n.bmp\""},
      {"no tag at all", "3,\"CP_EST\",0,\"ESZZZZ\",0,1,\"x\""},
      {"the unknown tag", "3,\"CP_EST\",0,\"ES_???\",0,1,\"x\""},
      {"a lower-case tag", "3,\"CP_EST\",0,\"eselim\",0,99,\"\""},
      {"a rule of no position", "3,\"CP_EST\",0,\"ES_VLD\",7,0,\"\""},
      {"a format of no number", "3,\"CP_EST\",0,\"ESEFOR\",5,0,\"\""},
      {"a property of another style", "8,\"CP_EST\",0,\"ESELIM\",0,77,\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read(known + "\n" + c.row), plain);
  }
}

TEST_F(DictPhysicalObjectsTest, DamagedObjectRowsAreSkippedAndNamedAndTheOpenFails) {
  HWND w = stored_model();
  ASSERT_NE(w, nullptr);
  char why[2048] = "";
  std::string path = work_.file("good.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, path.c_str(), why, sizeof why), 1) << why;
  fuzz::model_window_close(w);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(text.find("PHYS_OBJ"), std::string::npos);
  struct Case {
    const char* label;
    const char* table;
    const char* rows;
    const char* named;
  } cases[] = {
      {"object number 0", "PHYS_OBJ", "0,\"PP_TSP\",0,\"TD_OR\",\"A\"", "PHYS_OBJ row 1"},
      {"negative object number", "PHYS_OBJ", "-3,\"PP_TSP\",0,\"TD_OR\",\"A\"", "PHYS_OBJ row 1"},
      {"unknown DBMS code", "PHYS_OBJ", "5,\"PP_TSP\",0,\"TD_ZZ\",\"A\"", "column 4 \"TD_ZZ\""},
      {"DBMS without objects", "PHYS_OBJ", "5,\"PP_TSP\",0,\"TD_IX\",\"A\"", "column 4 \"TD_IX\""},
      {"class the DBMS lacks", "PHYS_OBJ", "5,\"PP_DSP\",0,\"TD_OR\",\"A\"", "column 2 \"PP_DSP\""},
      {"lower-case class code", "PHYS_OBJ", "5,\"pp_tsp\",0,\"TD_OR\",\"A\"",
       "column 2 \"pp_tsp\""},
      {"number given twice", "PHYS_OBJ",
       "5,\"PP_TSP\",0,\"TD_OR\",\"A\"\n5,\"PP_TSP\",0,\"TD_OR\",\"B\"", "PHYS_OBJ row 2"},
      {"property of no object", "POBJPV", "99,\"PP_TSP\",0,\"PP_PCF\",0,0,\"\"", "POBJPV row 1"},
      {"reference to no object", "POBJPV", "5,\"D2_TSP\",0,\"D2_DSG\",77,0,\"\"",
       "column 5 \"77\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string damaged = with_rows(text, c.table, c.rows);
    if (std::string(c.table) == "POBJPV")  // the object the properties belong to
      damaged = with_rows(damaged, "PHYS_OBJ", "5,\"D2_TSP\",0,\"TD_DB\",\"TS\"");
    std::string file = work_.file("damaged.KVX");
    std::ofstream(file, std::ios::binary) << damaged;
    HWND r = fuzz::model_window_open();
    EXPECT_EQ(kvoDictOpenTextFile(r, file.c_str(), why, sizeof why), 0);
    EXPECT_NE(std::string(why).find(c.named), std::string::npos) << why;
    fuzz::model_window_close(r);
  }
}

}  // namespace
}  // namespace kvo_test
