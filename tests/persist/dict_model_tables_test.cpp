// The model's own tables in the dictionary image (validation rules with their values, the
// defaults, the tables' check constraints): a model holding them comes back with the same
// rules, defaults and column and table checks through the KVX text file, SQLite and the
// private PostgreSQL cluster.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "connect/server.h"
#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "domains/coldom.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "indexes/udp_keys.h"
#include "kelvo/bitmaps.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/persist.h"
#include "kelvo/schemagen.h"
#include "kelvo/synonyms.h"
#include "kelvo/templates.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "kelvo/warehouse.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/text_params.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict_read_back.h"
#include "render/font_table.h"
#include "support/model_window.h"
#include "templates/triggers.h"

namespace kvo_test {
namespace {

class DictModelTablesTest : public DictReadBackTest {
 protected:
  // What the commands show of a model's rules, defaults and checks, and its dump.
  std::string shown(const std::string& model) {
    std::string rules, defaults;
    EXPECT_EQ(kelvo({"rules", model, "--target", "192", "--column", "T00001.C3=POS", "--table",
                     "T00003=EX"},
                    &rules),
              0)
        << rules;
    EXPECT_EQ(
        kelvo({"defaults", model, "--target", "192", "--column", "T00001.C2=ZERO"}, &defaults), 0)
        << defaults;
    return rules + defaults + dump(model);
  }
  // A model whose columns and tables use rules of each kind and defaults of each kind.
  std::string ruled_model() {
    std::string ruled = work_.file("ruled.kv1"), model = work_.file("model.kv1"), out;
    EXPECT_EQ(kelvo({"rules",    "gen:3",
                     "--target", "192",
                     "--rule",   "POS=min:1",
                     "--rule",   "RNG=range:1,9",
                     "--rule",   "COL=values:R,G,B",
                     "--rule",   "EX=expr:@var > 3,check",
                     "--rule",   "NEG=max:0,not,quote",
                     "--column", "T00001.C3=POS",
                     "--column", "T00002.C2=COL",
                     "--column", "T00002.C3=RNG",
                     "--table",  "T00003=EX",
                     "--table",  "T00003=NEG",
                     "--save",   ruled},
                    &out),
              0)
        << out;
    EXPECT_EQ(kelvo({"defaults", ruled, "--target", "192", "--default", "ZERO=0", "--default",
                     "NOW=CURRENT_TIMESTAMP,bound", "--column", "T00001.C2=ZERO", "--column",
                     "T00002.C4=NOW", "--save", model},
                    &out),
              0)
        << out;
    return model;
  }
};

TEST_F(DictModelTablesTest, RulesDefaultsAndChecksComeBackThroughEveryMedium) {
  std::string model = ruled_model(), expected = shown(model);
  kelvo_back_everywhere(
      model, "Ruled", [&](const std::string& f) { return shown(f); }, expected);
}

// The dump of a window's model, and what the dump leaves out of its triggers: each
// trigger's update columns.
std::string model_text(HWND w) {
  char* dump = kvoModelDumpText(w);
  std::string text = dump ? dump : "";
  kvoModelDumpFree(dump);
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    auto* triggers = static_cast<UdsTable*>(e->triggers);
    for (int i = 0, n = triggers ? kvoUdsGetNumRows(triggers) : 0; i < n; ++i) {
      UdsRow t = kvoUdsNthRow(triggers, i);
      auto* columns = reinterpret_cast<UdsTable*>(t[kTrgUpdateColumns]);
      for (int c = 0, m = columns ? kvoUdsGetNumRows(columns) : 0; c < m; ++c) {
        UdsRow col = kvoUdsNthRow(columns, c);
        text += "entity " + std::to_string(e->id) + " trigger " + std::to_string(i) + " column " +
                std::to_string(static_cast<int>(col[kTrgUpdOrder])) + " " +
                reinterpret_cast<const char*>(col[kTrgUpdName]) + " " +
                reinterpret_cast<const char*>(col[kTrgUpdUnifier]) + "\n";
      }
    }
  }
  return text;
}

// A trigger row of the given events, fire time and scope, with update columns.
void add_trigger(EntityRecord* e, const char* name, int32_t events, int32_t fire, int32_t scope,
                 const char* body, std::vector<std::pair<const char*, const char*>> columns) {
  if (!e->triggers) e->triggers = TriggersNew();
  UdsRow row = uds_append_new_row(static_cast<UdsTable*>(e->triggers));
  udsrow_set_string_col_str(row, kTrgName, name);
  row[kTrgEvents] = events;
  row[kTrgFire] = fire;
  row[kTrgScope] = scope;
  udsrow_set_string_col_str(row, kTrgOldAlias, "OLD_ROW");
  udsrow_set_string_col_str(row, kTrgNewAlias, "NEW_ROW");
  udsrow_set_string_col_str(row, kTrgBody, body);
  if (columns.empty()) return;
  UdsTable* list = TrgUpdColsNew();
  int order = 1;
  for (const auto& [column, unifier] : columns) {
    UdsRow entry = uds_append_new_row(list);
    entry[kTrgUpdOrder] = order++;
    udsrow_set_string_col_str(entry, kTrgUpdName, column);
    udsrow_set_string_col_str(entry, kTrgUpdUnifier, unifier);
  }
  row[kTrgUpdateColumns] = reinterpret_cast<UdsValue>(list);
}

TEST_F(DictModelTablesTest, TableTriggersComeBackWithTheirEventsBodiesAndUpdateColumns) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  // Insert and update, all three events, one event with a tab and line breaks in its body;
  // two tables, and two triggers of one table with their own update columns.
  add_trigger(first, "T_IU", 3, 1, 1, "BEGIN\r\n\tSET x = 1;\r\nEND", {{"C2", "c2"}, {"C3", "c3"}});
  add_trigger(first, "T_ALL", 7, 0, 0, "CALL audit()", {{"C4", "c4"}});
  add_trigger(first->next, "T_D", 4, 1, 0, "", {});
  std::string expected = model_text(w);
  read_back_everywhere(w, "Triggers", [&](HWND r) { EXPECT_EQ(model_text(r), expected); });
  fuzz::model_window_close(w);
}

// The property set of the first table's first column.
ColDom* first_domain(HWND w) {
  EntityRecord* e = DiagramFirstEntity(w);
  AttributeRecord* a = e ? EntFirstAtt(e) : nullptr;
  return a ? a->property_set : nullptr;
}

// What a model shows of its synonyms and user-defined properties: its dump (the synonyms
// included), every key and every value of the tables, columns, relationships and the
// diagram, and the values of its first column's set's physical and logical domain lists.
std::string properties_text(HWND w) {
  std::string text = model_text(w);
  hstring lines = kvoUdpLines(w);
  text += lines ? lines : "(no keys or values)\n";
  mem_free(lines);
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    UdsTable* synonyms = TableGetSynonyms(e, 0);
    for (int i = 0, n = synonyms ? kvoUdsGetNumRows(synonyms) : 0; i < n; ++i) {
      UdsRow synonym = kvoUdsNthRow(synonyms, i);
      UdsTable* props = SynonymGetEpps(synonym, 0);
      for (int p = 0, m = props ? kvoUdsGetNumRows(props) : 0; p < m; ++p) {
        UdsRow prop = kvoUdsNthRow(props, p);
        text += std::string("synonym ") + SynonymGetName(synonym) + " " +
                reinterpret_cast<const char*>(prop[0]) + " " +
                std::to_string(static_cast<int>(prop[1])) + " " +
                reinterpret_cast<const char*>(prop[2]) + "\n";
      }
    }
  }
  if (ColDom* set = first_domain(w))
    for (int level : {0, 1}) {
      const UdpList* list = kvoDomainGetUdpHandle(set, w, 0, level);
      int32_t cursor = GetHeadUdpListVal(list);
      while (uint32_t key = GetNextUdpListVal(list, &cursor)) {
        text += "domain " + std::to_string(set->domain_id) + " level " + std::to_string(level) +
                " key " + std::to_string(key) + " " + GetUdpListVal(list, key) + "\n";
        if (!cursor) break;
      }
    }
  return text;
}

TEST_F(DictModelTablesTest, SynonymsAndUserDefinedPropertiesComeBackWithTheirKeysAndValues) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  // Two synonyms of one table (one with a quote and properties), one of another.
  SynonymsNewSynonym(TableGetSynonyms(first, 1), "ORDERS_ALIAS");
  SynonymsNewSynonym(TableGetSynonyms(first->next, 1), "SECOND");
  // Oracle's public synonym with its link; a property of another DBMS beside them.
  UdsRow quoted = SynonymsNewSynonym(TableGetSynonyms(first, 1), "O'SYN");
  epp_put_prop(SynonymGetEpps(quoted, 1), DBMS_ORACLE, "SYNPUBLIC", "Y", 0, nullptr, true, 66);
  epp_put_prop(SynonymGetEpps(quoted, 1), DBMS_ORACLE, "SYNDBLINK", "far'away", 0, nullptr, true,
               67);
  epp_put_prop(SynonymGetEpps(quoted, 1), DBMS_DB2, "SYN CMT", "It's", 0, nullptr, true, 39);
  // A key of each class that keeps values here, with definitions, defaults and choices; a
  // value of each, one with a tab, line breaks, quotes and a backslash.
  struct Key {
    uint32_t udp_class;
    const char* name;
    uint32_t type;
    const char* object;  // null: a property set's list
    const char* value;
  } keys[] = {
      {5, "Team", 2, "-", "core"},
      {1, "Steward", 1, "T00001", "3"},
      {2, "Owner", 2, "T00001", "o'ps, \"x\"\r\n\tnext \\ line"},
      {3, "Meaning", 2, "T00001.C2", "the second"},
      {4, "Mask", 6, "T00001.C1", "99-99"},
      {9, "Why", 2, "T00001>T00002", "because"},
      {12, "Constraint", 2, "T00001>T00002", "checked"},
      {8, "Storage", 2, nullptr, "fast"},
      {13, "Origin", 2, nullptr, "ledger"},
  };
  ColDom* domain = first_domain(w);
  ASSERT_NE(domain, nullptr);
  if (!kvoUdpKeysGet(w)) kvoUdpKeysSet(w, kvoUdpKeysCreate());
  uint32_t highest = 0;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    uint32_t id = AddUdpKeyRecord(w, GetUdpKeyList(w, k.udp_class), k.name, k.type, "what it is",
                                  k.type == 1 ? "7" : "none", k.type == 6 ? "a,b,c" : nullptr, 0);
    ASSERT_GT(id, 0u);
    highest = std::max(highest, id);
    int found = 0;
    UdpList* list = k.object ? kvoUdpObjectValues(w, k.udp_class, k.object, 1, &found)
                             : kvoDomainGetUdpHandle(domain, w, 1, k.udp_class == 8 ? 1 : 0);
    ASSERT_NE(list, nullptr);
    SetUdpListVal(list, id, k.value);
  }
  std::string expected = properties_text(w);
  ASSERT_NE(expected.find("O'SYN"), std::string::npos);
  ASSERT_NE(expected.find("synonym O'SYN SYNDBLINK"), std::string::npos) << expected;
  ASSERT_NE(expected.find("level 1 key"), std::string::npos);
  // A read model numbers its new keys after every stored one.
  auto check = [&](HWND r) {
    EXPECT_EQ(properties_text(r), expected);
    EXPECT_GT(AddUdpKeyRecord(r, GetUdpKeyList(r, 2), "Added", 2, nullptr, nullptr, nullptr, 0),
              highest);
  };
  read_back_everywhere(w, "Properties", check);
  fuzz::model_window_close(w);
}

// Every font and colour entry in use: slot, fields, face name and logical height.
std::string fonts_text(HWND w) {
  std::string text;
  DiagramFontTable* t = FontTableOf(w);
  for (int i = 0; t && i < t->font_capacity; ++i) {
    const FontEntry* f = FontTableEntry(t, i);
    if (!f || !f->used) continue;
    const LOGFONT& lf = f->logfont;
    text += "font " + std::to_string(i) + " " + std::to_string(lf.lfHeight) + " " +
            std::to_string(lf.lfWidth) + " " + std::to_string(lf.lfWeight) + " " +
            std::to_string(lf.lfItalic) + std::to_string(lf.lfUnderline) +
            std::to_string(lf.lfStrikeOut) + " " + std::to_string(lf.lfCharSet) + " " +
            std::to_string(lf.lfPitchAndFamily) + " \"" +
            std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) + "\" " +
            std::to_string(f->logical_height) + "\n";
  }
  for (int i = 0; t && i < t->color_capacity; ++i) {
    const ColorEntry* e = ColorTableEntry(t, i);
    if (e && e->used) text += "colour " + std::to_string(i) + " " + std::to_string(e->color) + "\n";
  }
  return text;
}

TEST_F(DictModelTablesTest, FontsAndColoursComeBackInTheirSlots) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  DiagramFontTable* t = FontTableOf(w);
  ASSERT_NE(t, nullptr);
  // A bold italic font of a face name of the full 31 characters and a colour of its own,
  // named by the first table's name.
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 1;
  lf.lfPitchAndFamily = 34;
  std::memcpy(lf.lfFaceName, "A face name of 31 characters...", LF_FACESIZE - 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->name_text, nullptr);
  first->name_text->font_index = FontTableAdd(t, lf, 0);
  first->name_text->text_color_index = ColorTableAdd(t, 0x123456, 0);
  ASSERT_GT(first->name_text->font_index, 0);
  std::string expected = fonts_text(w) + model_text(w);
  ASSERT_NE(expected.find("A face name of 31 characters...\""), std::string::npos) << expected;
  ASSERT_NE(expected.find(std::to_string(0x123456)), std::string::npos) << expected;
  read_back_everywhere(w, "Fonts",
                       [&](HWND r) { EXPECT_EQ(fonts_text(r) + model_text(r), expected); });
  // A face name longer than the font record holds is cut to its 31 characters, and told.
  char why[1024] = "";
  std::string text = work_.file("fonts.KVX");
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  std::ifstream in(text, std::ios::binary);
  std::string kvx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  size_t at = kvx.find("A face name of 31 characters...");
  ASSERT_NE(at, std::string::npos);
  kvx.insert(at + 31, " and nine more");
  std::ofstream(text, std::ios::binary) << kvx;
  HWND r = fuzz::model_window_open();
  ASSERT_EQ(kvoDictOpenTextFile(r, text.c_str(), why, sizeof why), 1) << why;
  EXPECT_EQ(fonts_text(r), fonts_text(w));
  EXPECT_NE(std::string(why).find("FONT row"), std::string::npos) << why;
  EXPECT_NE(std::string(why).find("cut to 31"), std::string::npos) << why;
  fuzz::model_window_close(r);
  fuzz::model_window_close(w);
}

// The rows of each table of the text form, by table name.
std::map<std::string, int> text_rows(const std::string& text) {
  std::map<std::string, int> rows;
  std::string table;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 3, "/* ") == 0)
      table = text.substr(at + 3, end - at - 6);
    else if (!table.empty())
      ++rows[table];
    at = end + 1;
  }
  return rows;
}

TEST_F(DictModelTablesTest, TablesOfManyRowsAndLongTextsAreWrittenWhole) {
  // More rows than one execution takes (attributes, property values), a row count that is
  // no multiple of a statement's rows, and texts whose arrays pass an execution's bytes:
  // each table's rows are written in several executions and come back whole.
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 113), 1);
  int n = 0;
  for (EntityRecord* e = DiagramFirstEntity(w); e && n < 4; e = e->next, ++n)
    EntSetDef(e, kvostr_dup(std::string(size_t{5} << 19, static_cast<char>('a' + n)).c_str()));
  std::string text = work_.file("many.KVX");
  char why[1024] = "";
  ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
  std::ifstream in(text, std::ios::binary);
  std::map<std::string, int> expected =
      text_rows(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ASSERT_GT(expected["KVO_ATT"], 1000);
  std::string dumped = model_text(w);
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(kvoDictCreate(c, why, sizeof why), 1) << why;
    KvoDictSave save{};
    save.name = "Many";
    ASSERT_EQ(kvoDictSave(c, w, &save), KVO_DICT_OK) << save.message;
    for (const auto& [table, rows] : expected) {
      int32_t stored = -1;
      std::string query =
          "SELECT COUNT(*) FROM " + table + " WHERE DIAG_ID = " + std::to_string(save.diagram_id);
      ASSERT_EQ(serverSelectLong(c, &stored, kvostr_dup(query.c_str()), 1), 1) << table;
      EXPECT_EQ(stored, rows) << table;
    }
    HWND r = fuzz::model_window_open();
    KvoDictOpen open{};
    open.name = "Many";
    ASSERT_EQ(kvoDictOpen(c, r, &open), KVO_DICT_OK) << open.message;
    std::string opened = model_text(r);
    EXPECT_EQ(opened.size(), dumped.size());
    EXPECT_TRUE(opened == dumped);  // texts of megabytes: not printed
    fuzz::model_window_close(r);
  }
  fuzz::model_window_close(w);
}

// The rules as a text: each rule's name, kind and text in table order, then each table's
// slots and dimensional type by entity id.
std::string data_rules_shown(HWND w) {
  std::string shown;
  UdsTable* rules = DataRulesGet(w);
  for (int32_t i = 0, n = rules ? kvoUdsGetNRows(rules) : 0; i < n; ++i) {
    UdsRow rule = kvoUdsRowByIndex(rules, i);
    if (!rule) continue;
    const char* name = DataRuleName(rule);
    const char* text = reinterpret_cast<const char*>(rule[2]);
    shown += "rule " + std::string(name ? name : "<none>") + " kind " +
             std::to_string(DataRuleTypeOf(rule)) + " [" + (text ? text : "<none>") + "]\n";
  }
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    shown += "table " + std::to_string(e->id) + " type " + std::to_string(TableGetVKSTableType(e));
    for (int32_t slot = 1; slot <= 6; ++slot) {
      const char* name = DataRuleName(TableGetDataRule(e, slot));
      if (TableGetDataRule(e, slot)) shown += " " + std::to_string(slot) + "=" + (name ? name : "");
    }
    shown += "\n";
  }
  return shown;
}

TEST_F(DictModelTablesTest, DataRulesComeBackWithTheirKindsTextsAndTableSlots) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_TRUE(first && first->next) << "two tables";
  // A rule of the first and the last kind, one of a kind past them (read back as none), one
  // without a name, and texts with a tab, line breaks, quotes and a backslash.
  UdsRow refresh = DataRuleAdd(w, "Nightly", 1, "reload\tall\r\nrows");
  UdsRow purge = DataRuleAdd(w, "Old'rows", 6, "delete \"where\" a\\b");
  DataRuleAdd(w, "Odd", 9, "kept");
  UdsRow unnamed = DataRuleAdd(w, nullptr, 3, nullptr);
  // One rule in two tables' slots; a table with every slot empty but its type set.
  TableSetDataRule(first, refresh, 1);
  TableSetDataRule(first, purge, 6);
  TableSetVKSTableType(first, 2);
  TableSetDataRule(first->next, refresh, 2);
  TableSetDataRule(first->next, unnamed, 3);
  std::string expected = data_rules_shown(w);
  ASSERT_NE(expected.find("kind 9"), std::string::npos);
  std::string unknown = expected;
  unknown.replace(unknown.find("kind 9"), 6, "kind 0");
  read_back_everywhere(w, "Rules", [&](HWND r) { EXPECT_EQ(data_rules_shown(r), unknown); });
  fuzz::model_window_close(w);
}

}  // namespace
}  // namespace kvo_test

namespace kvo_test {
namespace {

// The picture library as a text: each picture's name, size, flag, repository id and bytes,
// then each table's two icons by name.
std::string pictures_shown(HWND w) {
  std::string shown;
  UdsTable* t = BitmapsGet(w, 0);
  for (int32_t i = 0, n = t ? kvoUdsGetNRows(t) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(t, i);
    if (!row || BitmapIsDetach(row)) continue;
    auto dib = reinterpret_cast<HGLOBAL>(row[kBitmapDib]);
    auto size = static_cast<size_t>(row[kBitmapDibSize]);
    const char* bytes = dib ? static_cast<const char*>(GlobalLock(dib)) : nullptr;
    shown += std::string("picture ") + (BitmapRowName(row) ? BitmapRowName(row) : "") + " size " +
             std::to_string(size) + " flag " + std::to_string(row[kBitmapFlag]) + " id " +
             std::to_string(row[kBitmapQbId]) + " " +
             (bytes ? std::to_string(std::hash<std::string>()(std::string(bytes, size))) : "-") +
             "\n";
    if (dib) GlobalUnlock(dib);
  }
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (int physical = 0; physical < 2; ++physical)
      if (UdsRow icon = KelvoEntGetIcon(e, physical))
        shown += "table " + std::to_string(e->id) + " icon " + std::to_string(physical) + " " +
                 BitmapRowName(icon) + "\n";
  auto set_icons = [&](ColDom* set) {
    for (int32_t id : {31, 3005}) {
      intptr_t value = 0;
      if (ColDomFindLocalValue(set, id, &value) && value)
        shown += "set " + std::to_string(set->domain_id) + " icon " + std::to_string(id) + " " +
                 BitmapRowName(reinterpret_cast<UdsRow>(value)) + "\n";
    }
    return true;
  };
  ColDomsForEach(ColDomsGetIfAny(w), set_icons);
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->property_set) set_icons(a->property_set);
  return shown;
}

TEST(DictPictureBytes, HexadecimalPairsGiveTheBytesAndAnythingElseIsDamage) {
  struct Case {
    const char* text;
    uint32_t size;
    bool read;
    std::string bytes;
  } cases[] = {
      {"4142", 2, true, "AB"},   {"00FF", 2, true, std::string("\0\xff", 2)},
      {"414243", 2, true, "AB"},  // digits past the size are not read
      {"4a42", 2, false, ""},     // lower case is no digit of the form
      {"41", 2, false, ""},       // shorter than the size
      {"4G", 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes;
    EXPECT_EQ(DictHexToBytes(c.text, c.size, &bytes), c.read);
    if (c.read) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

TEST_F(DictModelTablesTest, PicturesComeBackWithTheirBytesAndAsTheTablesIcons) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_TRUE(first && first->next) << "two tables";
  ASSERT_NE(BitmapsGet(w, 1), nullptr);
  // Two 1x1 pictures of 24 bits, one pixel apart; one is both icons of a table, the other
  // the second icon of another.
  auto picture = [&](const char* name, unsigned char blue, int32_t id) {
    unsigned char dib[44] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4};
    dib[40] = blue;
    dib[42] = 0xFF;
    return kvoSetBitmap(w, name, id, sizeof dib, dib, 1);
  };
  UdsRow star = picture("Star's", 0x10, 7), moon = picture("Moon", 0xE0, 0);
  ASSERT_TRUE(star && moon);
  KelvoEntSetIcon(w, first, 0, star);
  KelvoEntSetIcon(w, first, 1, star);
  KelvoEntSetIcon(w, first->next, 1, moon);
  // A column's own icon refers to a picture as well.
  ColDom* column = AttGetOrCreateLocalColDom(EntFirstAtt(first), first);
  ASSERT_NE(column, nullptr);
  ColDomPutValue(column, 3005, reinterpret_cast<intptr_t>(star));
  std::string expected = pictures_shown(w);
  ASSERT_NE(expected.find("table"), std::string::npos);
  ASSERT_NE(expected.find("icon 3005 Star's"), std::string::npos) << expected;
  read_back_everywhere(w, "Pictures", [&](HWND r) { EXPECT_EQ(pictures_shown(r), expected); });
  fuzz::model_window_close(w);
}

}  // namespace
}  // namespace kvo_test

namespace kvo_test {
namespace {

// Each table's physical properties: DBMS, keyword and value, in row order.
std::string table_props_shown(HWND w) {
  std::string shown;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next) {
    auto* props = static_cast<UdsTable*>(e->epps);
    for (int i = 0, n = props ? kvoUdsGetNumRows(props) : 0; i < n; ++i) {
      UdsRow p = kvoUdsNthRow(props, i);
      const char* keyword = p ? reinterpret_cast<const char*>(p[0]) : nullptr;
      if (!keyword) continue;
      const char* value = epp_value_is_number(p) ? "<object>" : reinterpret_cast<const char*>(p[2]);
      shown += "table " + std::to_string(e->id) + " " + std::to_string(p[1]) + " " + keyword +
               " [" + (value ? value : "") + "]\n";
    }
  }
  return shown;
}

TEST_F(DictModelTablesTest, TablePhysicalPropertiesComeBackForTheirOwnDbms) {
  HWND w = fuzz::model_window_open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(w, 3), 1);
  EntityRecord* first = DiagramFirstEntity(w);
  ASSERT_TRUE(first && first->next) << "two tables";
  struct Prop {
    EntityRecord* table;
    DbmsId dbms;
    const char* keyword;
    const char* value;
  } props[] = {
      {first, DBMS_ORACLE, "PCTFREE", "10"},
      {first, DBMS_ORACLE, "INITRANS", "2"},
      {first->next, DBMS_ORACLE, "PCTUSED", "40"},
  };
  for (const Prop& p : props) {
    UdsTable* t = epp_table_epps(p.table, true);
    ASSERT_NE(epp_put_prop(t, p.dbms, p.keyword, p.value, EPP_UNTYPED, nullptr, false, 0), nullptr)
        << p.keyword;
    epp_uds_drop_undefined(t, p.dbms, nullptr);  // types the rows as the DBMS defines them
  }
  std::string expected = table_props_shown(w);
  ASSERT_NE(expected.find("PCTUSED [40]"), std::string::npos) << expected;
  read_back_everywhere(w, "Physical", [&](HWND r) { EXPECT_EQ(table_props_shown(r), expected); });
  fuzz::model_window_close(w);
}

}  // namespace
}  // namespace kvo_test
