// Subject areas, stored displays and the values of indexes and key groups in the dictionary
// image: a model's areas come back with their displays, members and boxes through the KVX
// text file, SQLite and the private PostgreSQL cluster; an image without subject areas shows
// every entity; index values whose reference one table has are applied, and those of a
// reference several tables share are told instead of going to the wrong table.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "connect/server.h"
#include "indexes/index_tables.h"
#include "indexes/udp_keys.h"
#include "kelvo/dictionary.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/udp.h"
#include "kelvo/udp_holders.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/lookups.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a text in order, and the lines that start with prefix, sorted.
std::vector<std::string> lines_of(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

class DictSubjectTest : public DictTest {
 protected:
  // What kelvo subject-areas shows of a model: its areas and displays as listed and the
  // members of the current display, then the members of each display named (shown as the
  // current one); members sorted.
  std::string shown(const std::string& model, const std::vector<std::string>& displays) {
    std::string out, all;
    EXPECT_EQ(kelvo({"subject-areas", model}, &out), 0) << out;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("entity ", 0) != 0) all += line + "\n";
    for (const std::string& line : lines_of(out, "entity ")) all += line + "\n";
    for (const std::string& d : displays) {
      EXPECT_EQ(kelvo({"subject-areas", model, "--current", d}, &out), 0) << out;
      all += "-- " + d + "\n";
      for (const std::string& line : lines_of(out, "entity ")) all += line + "\n";
    }
    return all;
  }
};

TEST_F(DictSubjectTest, SubjectAreasComeBackWithTheirDisplaysMembersAndBoxesThroughEveryMedium) {
  // Two areas besides the main one, one with two displays, one entity in both areas.
  std::string source = work_.file("areas.kv1"), out;
  ASSERT_EQ(kelvo({"subject-areas", "demo", "--add", "Sales=customer,order", "--add",
                   "Lines=order,order line", "--display", "Sales/Overview", "--display",
                   "Sales/Detail", "--display", "Lines/Only", "--save", source},
                  &out),
            0)
      << out;
  const std::vector<std::string> displays = {"Sales/Overview", "Sales/Detail", "Lines/Only"};
  std::string expected = shown(source, displays);
  ASSERT_NE(expected.find("area Sales entities 2 displays 2"), std::string::npos) << expected;
  ASSERT_NE(expected.find("area Lines entities 2 displays 1"), std::string::npos) << expected;

  {
    SCOPED_TRACE("KVX text file");
    std::string text = work_.file("areas.KVX"), back = work_.file("back.kv1");
    ASSERT_EQ(kelvo({"convert", source, text}, &out), 0) << out;
    EXPECT_EQ(shown(text, displays), expected);
    ASSERT_EQ(kelvo({"convert", text, back}, &out), 0) << out;
    EXPECT_EQ(shown(back, displays), expected);
  }
  for (const DictEngine& e : kDictEngines) {
    SCOPED_TRACE(e.label);
    KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
    std::string opened = work_.file("opened.kv1");
    ASSERT_EQ(kelvo({"dict", "create", "--connect", e.dsn}, &out), 0) << out;
    ASSERT_EQ(kelvo({"dict", "save", source, "--name", "Areas", "--connect", e.dsn}, &out), 0)
        << out;
    ASSERT_EQ(kelvo({"dict", "open", "Areas", "--connect", e.dsn, "--out", opened}, &out), 0)
        << out;
    EXPECT_EQ(shown(opened, displays), expected);
  }
}

TEST_F(DictSubjectTest, AnImageWithoutTheMainAreaOrAnyAreaStillShowsEveryEntityInTheMainOne) {
  std::string source = work_.file("areas.kv1"), text = work_.file("areas.KVX"), out;
  ASSERT_EQ(kelvo({"subject-areas", "demo", "--add", "Sales=customer", "--display",
                   "Sales/Overview", "--save", source},
                  &out),
            0)
      << out;
  ASSERT_EQ(kelvo({"convert", source, text}, &out), 0) << out;
  std::string demo;
  ASSERT_EQ(kelvo({"subject-areas", "demo"}, &demo), 0) << demo;
  const std::string image = read_file(text);
  struct Case {
    const char* label;
    bool every_area;   // drop every SUBJECT and DISPLAY row, else the main area's row only
    bool sales_stays;  // the other area comes back (and not as the main one)
  } cases[] = {
      {"no subject area at all", true, false},
      {"no row of the main area", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string kept;
    std::istringstream in(image);
    bool in_areas = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("/*", 0) == 0) {
        in_areas = line.find("SUBJECT") != std::string::npos ||
                   (c.every_area && line.find("DISPLAY") != std::string::npos);
      } else if (in_areas &&
                 (c.every_area || line.find("\"Main Subject Area\"") != std::string::npos)) {
        continue;
      }
      kept += line + "\n";
    }
    ASSERT_NE(kept, image);
    std::string bare = work_.file("bare.KVX");
    std::ofstream(bare, std::ios::binary) << kept;
    ASSERT_EQ(kelvo({"subject-areas", bare}, &out), 0) << out;
    EXPECT_NE(out.find("area Main Subject Area entities 5 displays 1 current"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("area Sales entities 1 displays 1\n") != std::string::npos, c.sales_stays)
        << out;
    EXPECT_EQ(lines_of(out, "entity "), lines_of(demo, "entity "));
  }
}

// ---- Index and key-group values ----

UdsRow index_of(EntityRecord* e, const char* code) {
  TableHasIndexes(e);
  UdsTable* t = EntIndexTable(e);
  for (int i = 0, n = t ? kvoUdsGetNumRows(t) : 0; i < n; ++i)
    if (UdsRow row = kvoUdsNthRow(t, i))
      if (IndexCode(row) && !std::strcmp(IndexCode(row), code)) return row;
  return nullptr;
}

EntityRecord* table_named(HWND w, const char* name) {
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    if (EntIsRealEntity(e) && EntGetName(e) && !std::strcmp(EntGetName(e), name)) return e;
  return nullptr;
}

const char* value_of(HWND w, const char* table, const char* code, uint32_t udp_class,
                     uint32_t key) {
  EntityRecord* e = table_named(w, table);
  UdsRow index = e ? index_of(e, code) : nullptr;
  if (!index) return nullptr;
  UdpList* list =
      udp_class == 6 ? kvoIndexGetUdpHandle(index, w, 0) : kvoKeyGroupGetUdpHandle(index, w, 0);
  return GetUdpListVal(list, key);
}

TEST_F(DictSubjectTest, IndexValuesGoToTheOneTableOfTheirReferenceAndASharedReferenceIsTold) {
  // Every generated table has PK and AK1; some cases give tables a second key AK2.
  struct Case {
    const char* label;
    int tables;                    // of the generated model
    std::vector<const char*> ak2;  // the tables given an alternate key AK2
    const char* table;             // the table holding the values
    const char* code;              // of its index
    bool applied;                  // the values come back on it
    const char* told;              // the line of a reference not applied, or null
  } cases[] = {
      {"an alternate key of one table", 3, {"T00002"}, "T00002", "AK2", true, nullptr},
      {"an alternate key in two tables",
       3,
       {"T00001", "T00002"},
       "T00002",
       "AK2",
       false,
       "index reference AK2 names an index of 2 tables; its 2 values are not applied"},
      {"the first alternate key of every table",
       3,
       {},
       "T00001",
       "AK1",
       false,
       "index reference AK1 names an index of 3 tables; its 2 values are not applied"},
      {"the primary key of every table",
       3,
       {},
       "T00003",
       "PK",
       false,
       "index reference PK names an index of 3 tables; its 2 values are not applied"},
      {"the primary key of the only table", 1, {}, "T00001", "PK", true, nullptr},
  };
  // One new dictionary on each engine holds every case's model.
  std::map<std::string, ServerRecord*> connections;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HWND w = fuzz::model_window_open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(KelvoBuildGeneratedModel(w, c.tables), 1);
    for (const char* name : c.ak2) {
      EntityRecord* e = table_named(w, name);
      ASSERT_NE(e, nullptr);
      AttributeRecord* a = EntFirstAtt(e);
      while (a && a->next) a = a->next;  // a non-key column
      ASSERT_NE(a, nullptr);
      ASSERT_NE(KeyGroupAddAttByName(e, a, "AK2"), nullptr);
      KeyGroupsRebuildMembership(e, 0);
    }
    if (!kvoUdpKeysGet(w)) kvoUdpKeysSet(w, kvoUdpKeysCreate());
    uint32_t index_key =
        AddUdpKeyRecord(w, GetUdpKeyList(w, 6), "Tablespace", 2, nullptr, nullptr, nullptr, 0);
    uint32_t group_key =
        AddUdpKeyRecord(w, GetUdpKeyList(w, 7), "Purpose", 2, nullptr, nullptr, nullptr, 0);
    ASSERT_GT(index_key, 0u);
    ASSERT_GT(group_key, 0u);
    EntityRecord* holder = table_named(w, c.table);
    ASSERT_NE(holder, nullptr);
    UdsRow index = index_of(holder, c.code);
    ASSERT_NE(index, nullptr);
    SetUdpListVal(kvoIndexGetUdpHandle(index, w, 1), index_key, "fast disk");
    SetUdpListVal(kvoKeyGroupGetUdpHandle(index, w, 1), group_key, "lookup");
    ASSERT_STREQ(value_of(w, c.table, c.code, 6, index_key), "fast disk");

    // What a model read back holds of the values, and what the read told (why).
    auto check = [&](HWND r, const std::string& why) {
      const char* index_value = value_of(r, c.table, c.code, 6, index_key);
      const char* group_value = value_of(r, c.table, c.code, 7, group_key);
      if (c.applied) {
        EXPECT_STREQ(index_value, "fast disk");
        EXPECT_STREQ(group_value, "lookup");
      } else {
        EXPECT_EQ(index_value, nullptr);
        EXPECT_EQ(group_value, nullptr);
        // No other table got them either.
        for (EntityRecord* e = DiagramFirstEntity(r); e; e = e->next)
          if (EntIsRealEntity(e)) {
            UdsRow other = index_of(e, c.code);
            EXPECT_EQ(other ? GetUdpListVal(kvoIndexGetUdpHandle(other, r, 0), index_key) : nullptr,
                      nullptr)
                << EntGetName(e);
          }
      }
      if (c.told)
        EXPECT_NE(why.find(c.told), std::string::npos) << why;
      else
        EXPECT_EQ(why.find("index reference"), std::string::npos) << why;
    };
    char why[2048] = "";
    std::string text = work_.file("indexes.KVX");
    ASSERT_EQ(kvoDictSaveTextFile(w, text.c_str(), why, sizeof why), 1) << why;
    {
      SCOPED_TRACE("KVX text file");
      HWND r = fuzz::model_window_open();
      ASSERT_EQ(kvoDictOpenTextFile(r, text.c_str(), why, sizeof why), 1) << why;
      check(r, why);
      fuzz::model_window_close(r);
    }
    for (const DictEngine& e : kDictEngines) {
      SCOPED_TRACE(e.label);
      KVO_LIVE_ENGINE(e.label, engine_ready(e), e.label + std::string(" is not available"));
      ServerRecord*& connection = connections[e.dsn];
      if (!connection) {
        connection = connect(e.dsn);
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(kvoDictCreate(connection, why, sizeof why), 1) << why;
      }
      KvoDictSave save{};
      save.name = c.label;
      ASSERT_EQ(kvoDictSave(connection, w, &save), KVO_DICT_OK) << save.message;
      HWND r = fuzz::model_window_open();
      KvoDictOpen open{};
      open.name = c.label;
      ASSERT_EQ(kvoDictOpen(connection, r, &open), KVO_DICT_OK) << open.message;
      check(r, open.message);
      fuzz::model_window_close(r);
    }
    fuzz::model_window_close(w);
  }
}

}  // namespace
}  // namespace kvo_test
