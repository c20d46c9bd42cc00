// Whole models through a save and a reload: the DDL script of the model read back is the
// script of the model saved, in the current and in the previous file form, and what the
// script does not show (triggers, index rows, the sets themselves) comes back too.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "indexes/index_derive_state.h"
#include "indexes/index_tables.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "model/property_sets.h"
#include "persist_fixture.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "schemagen/udd_ddl.h"
#include "templates/triggers.h"

namespace persist_test {
namespace {

constexpr DbmsId kOracle = 174;

class ModelRoundTrip : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    SchemaGenOptionsSetDefaults();
  }

  static void Target(HWND w) {
    kvoSetCurrentWindow(w);
    SetWindowProp(w, 98, kOracle);
    KelvoSetWindowProp(w, 55, 8);
  }

  // The whole script of the window's model.
  static std::string Script(HWND w) {
    kvoSetCurrentWindow(w);
    hstring text = SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
  }

  static EntityRecord* FindEntity(HWND w, const char* name) {
    for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
      if (e->name_text && e->name_text->string && std::string(e->name_text->string) == name)
        return e;
    return nullptr;
  }

  // The generated model with a user domain on one column, a column of its own datatype
  // and null option, and a trigger on the first table.
  void BuildModel(int tables) {
    Target(window);
    ASSERT_EQ(KelvoBuildGeneratedModel(window, tables), 1);
    ColDoms* sets = ColDomsGetIfAny(window);
    if (!sets) {
      sets = ColDomsNew();
      ColDomsSet(window, sets);
      ColDomsCreateDefaultDomain(sets, window);
    }
    ColDom* money = UddCreateDomain(sets, "money", "NUMBER(12,2)", 1);
    ASSERT_NE(money, nullptr);
    EntityRecord* e = DiagramEntityRoot(window)->next;
    ASSERT_NE(e, nullptr);
    first_table = e->name_text->string;
    AttributeRecord* a = EntFirstAtt(e);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->next, nullptr);
    AttSetDomainColDom(a->next, money);
    ASSERT_NE(a->next->next, nullptr);
    AttSetDatatypeFromText(a->next->next, "NUMBER(12,2)", e);
    for (EntityRecord* t = e; t; t = t->next) TableUpdateIndexes(t, false);
    ColDom* own = AttGetOrCreateLocalColDom(a, e);
    ColDomSetStringValue(own, CDT_ATT_NAME, "renamed_key", true, false);
    UdsTable* triggers = nullptr;
    UdsRow row = nullptr;
    ASSERT_EQ(CreateTempTrigger(&triggers, &row, "audit_insert", kTrgInsert, "OLD", "NEW",
                                "BEGIN NULL; END;", 0, 1, 2),
              1);
    TriggersDelete(static_cast<UdsTable*>(e->triggers));
    e->triggers = triggers;
  }

  // Saves the window's model as name (previous: in the previous form) and reads it into a
  // new window, which is returned.
  HWND RoundTrip(HWND from, const std::string& name, bool previous) {
    kvoSetCurrentWindow(from);
    intptr_t flags = GetWindowProp(from, 140);
    SetWindowProp(from, 140, previous ? (flags | 0x800000) : (flags & ~intptr_t{0x800000}));
    int saved = Save(from, name);
    SetWindowProp(from, 140, flags);
    EXPECT_NE(saved, 0) << name;
    HWND to = MakeWindow();
    EXPECT_EQ(Load(to, name), 1) << name;
    Target(to);
    return to;
  }

  // The lines of a script in order: a reload reverses the entity list, and so the order of
  // the tables' statements.
  static std::vector<std::string> SortedLines(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  static UdsRow FirstTrigger(EntityRecord* e) {
    auto* t = e ? static_cast<UdsTable*>(e->triggers) : nullptr;
    return t && uds_get_nslots(t) > 0 ? uds_row_by_index(t, 0) : nullptr;
  }

  static int IndexRows(EntityRecord* e) {
    auto* t = e ? static_cast<UdsTable*>(e->index_table) : nullptr;
    return t ? uds_get_nrows(t) : -1;
  }

  std::string first_table;
};

TEST_F(ModelRoundTrip, TwoReloadsGiveTheScriptOfTheSavedModelInBothForms) {
  BuildModel(12);
  std::string before = Script(window);
  ASSERT_NE(before.find("renamed_key"), std::string::npos);
  ASSERT_NE(before.find("NUMBER(12,2)"), std::string::npos);
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "previous form" : "current form");
    std::string tag = previous ? "p" : "c";
    HWND once = RoundTrip(window, tag + "1.KV1", previous);
    std::string after_one = Script(once);
    EXPECT_EQ(SortedLines(after_one), SortedLines(before));
    HWND twice = RoundTrip(once, tag + "2.KV1", previous);
    EXPECT_EQ(Script(twice), before);
    // Saves of a model read back repeat their bytes, every second one in the same order.
    HWND thrice = RoundTrip(twice, tag + "3.KV1", previous);
    RoundTrip(thrice, tag + "4.KV1", previous);
    EXPECT_EQ(ReadAll(Path(tag + "2.KV1")), ReadAll(Path(tag + "4.KV1")));
  }
}

TEST_F(ModelRoundTrip, SetsTriggersAndIndexRowsComeBack) {
  BuildModel(3);
  EntityRecord* saved = FindEntity(window, first_table.c_str());
  ASSERT_NE(saved, nullptr);
  int index_rows = IndexRows(saved);
  ASSERT_GT(index_rows, 0);
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "previous form" : "current form");
    HWND to = RoundTrip(window, previous ? "p.KV1" : "c.KV1", previous);
    EntityRecord* e = FindEntity(to, first_table.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(IndexRows(e), index_rows);
    UdsRow trigger = FirstTrigger(e);
    ASSERT_NE(trigger, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(trigger[kTrgName]), "audit_insert");
    EXPECT_STREQ(reinterpret_cast<const char*>(trigger[kTrgBody]), "BEGIN NULL; END;");
    EXPECT_EQ(trigger[kTrgEvents], kTrgInsert);
    AttributeRecord* key = EntFirstAtt(e);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(AttNameRef(key), "renamed_key");
    // The own set is the attribute's, in the table's own table; the domain is the
    // diagram's, with its datatype.
    ColDom* own = AttGetOwnColDom(key);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->owner, key);
    EXPECT_GE(uds_row_index(e->property_sets, ColDomRow(own)), 0);
    ColDom* domain = AttGetDomainColDom(key->next, false);
    ASSERT_NE(domain, nullptr);
    EXPECT_GE(uds_row_index(ColDomsGetIfAny(to), ColDomRow(domain)), 0);
    EXPECT_STREQ(ColDomStringRef(domain, CDT_DOMAIN_NAME), "money");
  }
}

// A file read after a model whose tables' index derivations were being left out gives its
// own script and bytes, though its tables may take the addresses of the tables before.
TEST_F(ModelRoundTrip, AFileReadAfterSettledTablesGivesItsOwnScriptAndBytes) {
  // The tables whose derivation the next script or save leaves out.
  auto settled = [](HWND w) {
    int n = 0;
    IndexDeriveState now;
    for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
      n += IndexDeriveStateOf(e, KelvoGetDBMS(w), now) && IndexDeriveStateIsKept(e, now) ? 1 : 0;
    return n;
  };
  Target(window);
  ASSERT_EQ(KelvoBuildGeneratedModel(window, 4), 1);
  std::string script = Script(window);
  ASSERT_EQ(Script(window), script);
  ASSERT_EQ(Save(window, "first.KV1"), 1);
  ASSERT_GT(settled(window), 0);

  // A second alternate key on the last table, settled in turn, before the model goes.
  EntityRecord* last = DiagramEntityRoot(window)->next;
  while (last->next) last = last->next;
  kvoAltKeyEA(window, "AK2", last, EntFirstAtt(last)->next, 1);
  std::string with_key = Script(window);
  ASSERT_NE(with_key, script);
  ASSERT_EQ(Script(window), with_key);
  kvoSetCurrentWindow(window);
  ModelFree(window);

  HWND opened = MakeWindow();
  ASSERT_EQ(Load(opened, "first.KV1"), 1);
  Target(opened);
  EXPECT_EQ(Script(opened), script);
  EXPECT_EQ(Script(opened), script);
  EXPECT_GT(settled(opened), 0);
  ASSERT_EQ(Save(opened, "again.KV1"), 1);
  EXPECT_EQ(ModelIndexesCheck(opened), "");
  // What a window that never left a derivation out saves of the same file.
  HWND fresh = MakeWindow();
  ASSERT_EQ(Load(fresh, "first.KV1"), 1);
  Target(fresh);
  ASSERT_EQ(Save(fresh, "fresh.KV1"), 1);
  EXPECT_EQ(ReadAll(Path("again.KV1")), ReadAll(Path("fresh.KV1")));
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// A file many times the reader's window (a quarter of a megabyte) reads whole: saves of the
// model read back repeat their bytes; cut in a later window, it fails cleanly.
TEST_F(ModelRoundTrip, AFileLargerThanTheReadWindowReadsWholeAndFailsCleanlyWhenCut) {
  BuildModel(400);
  HWND once = RoundTrip(window, "big1.KV1", false);
  Bytes first = ReadAll(Path("big1.KV1"));
  ASSERT_GT(first.size(), size_t{3} << 18);
  HWND twice = RoundTrip(once, "big2.KV1", false);
  HWND thrice = RoundTrip(twice, "big3.KV1", false);
  RoundTrip(thrice, "big4.KV1", false);
  EXPECT_EQ(ReadAll(Path("big2.KV1")), ReadAll(Path("big4.KV1")));
  HWND other = MakeWindow();
  Target(other);
  for (size_t n : {size_t{1} << 18, (size_t{1} << 18) + 1, first.size() / 2, first.size() - 1}) {
    WriteAll(Path("cut.KV1"), Bytes(first.begin(), first.begin() + static_cast<long>(n)));
    kvoAutoClearRecord();
    EXPECT_EQ(Load(other, "cut.KV1"), 0) << n;
    EXPECT_LE(kvoAutoMessageBoxCount(), 1) << n;
    EXPECT_EQ(EntityCount(other), 0) << n;
  }
}

// A save of several blocks that the file-size limit cuts short, in the first block, just
// after the first block has gone out, half-way or at the last byte, fails with one message
// and leaves the old file as it was and no temporary file; the next save writes the same
// bytes as before.
TEST_F(ModelRoundTrip, ASaveCutShortInAnyBlockKeepsTheOldFile) {
  BuildModel(400);
  ASSERT_EQ(Save(window, "model.KV1"), 1);
  Bytes whole = ReadAll(Path("model.KV1"));
  ASSERT_GT(whole.size(), size_t{3} << 18);
  Bytes old = {'o', 'l', 'd'};
  for (size_t limit : {size_t{100}, (size_t{1} << 18) + 10, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(limit);
    WriteAll(Path("model.KV1"), old);
    kvoAutoClearRecord();
    EXPECT_EQ(SaveWithSizeLimit(window, "model.KV1", limit), 0);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
    EXPECT_EQ(ReadAll(Path("model.KV1")), old);
    EXPECT_EQ(FileCount(), 1);
  }
  ASSERT_EQ(Save(window, "model.KV1"), 1);
  EXPECT_EQ(ReadAll(Path("model.KV1")), whole);
}

// Cut anywhere in the sets, indexes or triggers, a file fails with at most one message and
// the window keeps its model and its own property sets.
TEST_F(ModelRoundTrip, EveryTruncationOfAFullModelFailsCleanly) {
  BuildModel(2);
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "previous form" : "current form");
    std::string name = previous ? "full_p.KV1" : "full_c.KV1";
    RoundTrip(window, name, previous);
    Bytes full = ReadAll(Path(name));
    HWND other = MakeWindow();
    Target(other);
    ColDoms* own = ColDomsNew();
    ColDomsSet(other, own);
    for (size_t n = 0; n < full.size(); n += 1 + n / 128) {
      WriteAll(Path("cut.KV1"), Bytes(full.begin(), full.begin() + static_cast<long>(n)));
      kvoAutoClearRecord();
      ASSERT_EQ(Load(other, "cut.KV1"), 0) << n;
      EXPECT_LE(kvoAutoMessageBoxCount(), 1) << n;
      ASSERT_EQ(EntityCount(other), 0) << n;
      ASSERT_EQ(ColDomsGetIfAny(other), own) << n;
    }
  }
}

}  // namespace
}  // namespace persist_test
