// Copy and paste of model objects between diagram windows of the headless host through the
// clipboard store: new ids per paste, relationships kept within each pasted set, foreign
// keys cut from their parents owned by the copy, the many-to-many's associative table, the
// datatype question between DBMSs, and an emptied store.
#include "kelvo/clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "support/odbc_env.h"

namespace {

// Set to 0 on a window before the tests close it or shut the host down, because they leave changed
// models behind.
constexpr int kPropModified = 46;

// Only the array from kvoGetEntityList is freed. The records still belong to the window's model,
// so the pointers are good only while that window is open.
std::vector<EntityRecord*> Entities(HWND window) {
  int32_t count = 0;
  EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 1, 1);
  std::vector<EntityRecord*> out(all, all + count);
  kvoFreeMem(all);
  return out;
}

std::vector<RelationshipRecord*> Rels(HWND window) {
  std::vector<RelationshipRecord*> out;
  // A lambda without captures can be passed as a plain callback, so the vector's address travels
  // through the first intptr_t argument and is cast back inside.
  kvoRelIterate(window, reinterpret_cast<intptr_t>(&out), 0, 0,
                [](intptr_t a, intptr_t, intptr_t, RelationshipRecord* r, KvoRelIterateView*) {
                  reinterpret_cast<std::vector<RelationshipRecord*>*>(a)->push_back(r);
                });
  return out;
}

// A box without a name gives an empty string, since a std::string must not be built from null.
std::string Name(EntityRecord* e) { return EntGetName(e) ? EntGetName(e) : ""; }

// Returns the first match, or null when there is none. After two pastes a name occurs twice, so
// use this only where names are unique, as in the source model.
EntityRecord* Named(HWND window, const std::string& name) {
  for (EntityRecord* e : Entities(window))
    if (Name(e) == name) return e;
  return nullptr;
}

// The attribute of that column name, with whether it is a foreign key.
AttributeRecord* Att(HWND window, EntityRecord* e, const std::string& column, bool* foreign) {
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(window, e, &count, 0);
  AttributeRecord* found = nullptr;
  for (int32_t i = 0; i < count && !found; ++i) {
    // The property text is handed over to the caller and must be freed in each round, whether or
    // not it matched.
    auto* text = reinterpret_cast<hstring>(kvoGetEAProperty(window, e, atts[i], 3, nullptr));
    if (text && column == text) found = atts[i];
    kvoFreeMem(text);
  }
  kvoFreeMem(atts);
  // foreign is written only when the column was found, so callers must check the result before
  // they read it.
  if (found && foreign) {
    AttributeRecord* parent = nullptr;
    RelationshipRecord* rel = nullptr;
    *foreign = kvoGetFKInfo(window, found, &parent, &rel, 0) && rel;
  }
  return found;
}

// The order model: customer places order, order contains order line (identifying), product
// is ordered on order line, customer prefers product (many-to-many).
bool BuildOrders(HWND window) {
  // The boxes are numbered by their place here, 0 to 3, and the links below refer to them by that
  // number.
  struct Table {
    const char* name;
    RECT box;
    const char* key;
    const char* other;
  } tables[] = {{"customer", {100, 100, 300, 200}, "customer_id", "customer_name"},
                {"order", {500, 100, 700, 200}, "order_number", "order_date"},
                {"order line", {500, 400, 700, 500}, "line_number", "quantity"},
                {"product", {100, 400, 300, 500}, "product_code", "description"}};
  EntityRecord* e[4] = {};
  for (int i = 0; i < 4; ++i) {
    e[i] = kvoInsertEntity(window, tables[i].name, 1, &tables[i].box, 1);
    if (!e[i] || !kvoInsertEA(window, 0, tables[i].key, e[i], 0, 0, 0, nullptr, nullptr, 1) ||
        !kvoInsertEA(window, 0, tables[i].other, e[i], 1, 100, 0, nullptr, nullptr, 1))
      return false;
  }
  struct Link {
    int32_t kind;
    int parent, child;
  } links[] = {{7, 0, 1}, {2, 1, 2}, {7, 3, 2}, {4, 0, 3}};
  // Kind 7 is non-identifying, 2 identifying and 4 many-to-many: {2, 1, 2} reads as order contains
  // order line.
  for (const Link& l : links) {
    RelationshipRecord* r =
        kvoInsertRelationship(window, l.kind, e[l.parent], e[l.child], 0, l.kind == 4);
    if (!r) return false;
    // The many-to-many is left out because product gets no key from customer. The keys of both go
    // to the associative table.
    if (l.kind != 4) kvoMigrateKeys(l.kind, e[l.parent], e[l.child]);
  }
  // order line was inserted with the same type as the others, so its type is brought up to date
  // once its identifying parent is linked.
  UpdateChildType(e[2]);
  return true;
}

// Globals, because the message box hook is a plain function. SetUp resets them for each test.
int g_questions = 0;
int g_answer = IDNO;
int Answer(HWND, LPCSTR, LPCSTR, UINT style, void*) {
  // The low four bits hold the button set, so icon flags do not matter: MB_YESNO with
  // MB_ICONQUESTION is 0x24, and 0x24 & 0xF is 4, MB_YESNO. Other boxes get 0 and are not counted.
  if ((style & 0xF) == MB_YESNO) {
    ++g_questions;
    return g_answer;
  }
  return 0;
}

// Starts a host for each test with the order model in source_, and keeps the windows from Open in
// windows_ for the cleanup.
class Clipboard : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KELVO_HOME", home_.path().c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    source_ = Open();
    ASSERT_TRUE(BuildOrders(source_));
    kvoAutoOnMessageBox(&Answer, nullptr);
    g_questions = 0;
    g_answer = IDNO;
  }
  // The clipboard store belongs to no window, so it is emptied here to keep one test's copy from
  // reaching the next. The windows in windows_ must still be open at this point.
  void TearDown() override {
    kvoAutoOnMessageBox(nullptr, nullptr);
    ClearClipBoard();
    for (HWND w : windows_) SetWindowProp(w, kPropModified, 0);
    EXPECT_TRUE(host_.shutdown());
  }
  HWND Open() {
    HWND w = host_.open_diagram(nullptr);
    windows_.push_back(w);
    kvoSetCurrentWindow(w);
    return w;
  }
  void Copy(std::vector<std::string> names) {
    std::vector<EntityRecord*> boxes;
    // The names must exist in the source model, as Named would put a null into the selection.
    for (const std::string& n : names) boxes.push_back(Named(source_, n));
    kvoSelectBoxes(source_, boxes.data(), static_cast<int>(boxes.size()));
    ClipCopySelection(source_, 1);
  }
  kvo_test::TempDir home_{"kelvo-clip"};
  kvo_host::Host host_;
  HWND source_ = nullptr;
  std::vector<HWND> windows_;
};

TEST_F(Clipboard, EachPasteIsASetOfItsOwnWithNewIds) {
  Copy({"order", "order line"});
  HWND target = Open();
  // The target already holds three entities, so pasted ids can clash with those as well as with
  // the other paste's.
  ASSERT_TRUE(KelvoBuildGeneratedModel(target, 3));
  ClipPaste(target, 0, 0);
  ClipPaste(target, 0, 0);
  std::vector<EntityRecord*> all = Entities(target);
  EXPECT_EQ(all.size(), 3u + 4u);
  std::set<int32_t> ids;
  for (EntityRecord* e : all) EXPECT_TRUE(ids.insert(kvoGetEntId(e)).second) << Name(e);
  // Each pasted "contains" joins an order and an order line of the same paste: the ids of
  // a paste are consecutive.
  int contains = 0;
  for (RelationshipRecord* r : Rels(target)) {
    EntityRecord* parent = kvoGetRelParent(r);
    EntityRecord* child = kvoGetRelChild(r);
    // Passes over the relationships of the generated model, which have no parent called order.
    if (Name(parent) != "order") continue;
    ++contains;
    EXPECT_EQ(Name(child), "order line");
    EXPECT_EQ(std::abs(kvoGetEntId(parent) - kvoGetEntId(child)), 1);
    bool foreign = false;
    ASSERT_NE(Att(target, child, "order_number", &foreign), nullptr);
    EXPECT_TRUE(foreign) << "order_number migrates into order line";
    ASSERT_NE(Att(target, parent, "customer_id", &foreign), nullptr);
    EXPECT_FALSE(foreign) << "cut from customer, the copy owns it";
  }
  // One per paste. It also keeps the loop from passing without having checked a single pair.
  EXPECT_EQ(contains, 2);
  EXPECT_EQ(g_questions, 0) << "the same DBMS asks nothing";
}

TEST_F(Clipboard, RelationshipsOnlyJoinCopiedBoxes) {
  // The many-to-many counts three times, once itself and once for each parent of the associative
  // table. Everything therefore has 3 + 3 = 6 relationships among 4 + 1 = 5 entities.
  struct Case {
    const char* label;
    std::vector<std::string> copied;
    int entities;
    int relationships;
  } cases[] = {
      {"one entity", {"customer"}, 1, 0},
      {"an identifying pair", {"order", "order line"}, 2, 1},
      {"the many-to-many brings its associative table", {"customer", "product"}, 3, 3},
      {"everything", {"customer", "order", "order line", "product"}, 5, 6},
  };
  for (const Case& c : cases) {
    // The store is not cleared between cases, so the counts hold only if a new copy replaces the
    // last.
    Copy(c.copied);
    HWND target = Open();
    ClipPaste(target, 0, 0);
    EXPECT_EQ(Entities(target).size(), static_cast<size_t>(c.entities)) << c.label;
    EXPECT_EQ(Rels(target).size(), static_cast<size_t>(c.relationships)) << c.label;
  }
}

TEST_F(Clipboard, TableNamesOfTheSourceComeWithTheCopy) {
  HWND generated = Open();
  ASSERT_TRUE(KelvoBuildGeneratedModel(generated, 2));
  std::vector<EntityRecord*> all = Entities(generated);
  kvoSelectBoxes(generated, all.data(), static_cast<int>(all.size()));
  ClipCopySelection(generated, 1);
  HWND target = Open();
  ClipPaste(target, 0, 0);
  // A multiset, so that a table name pasted twice shows up as a count of 2 and not only a missing
  // one as 0.
  std::multiset<std::string> after;
  for (EntityRecord* e : Entities(target)) {
    hstring name = kvoGetTableName(target, e);
    after.insert(name ? name : "");
    kvoFreeMem(name);
  }
  for (EntityRecord* e : all) {
    hstring name = kvoGetTableName(generated, e);
    EXPECT_EQ(after.count(name ? name : ""), 1u) << (name ? name : "");
    kvoFreeMem(name);
  }
}

TEST_F(Clipboard, ASubtypeSymbolComesOnlyWithASubtype) {
  HWND model = Open();
  RECT at{100, 100, 200, 160}, below{100, 300, 200, 360}, symbol_at{140, 220, 160, 240};
  EntityRecord* super = kvoInsertEntity(model, "party", 1, &at, 1);
  EntityRecord* sub = kvoInsertEntity(model, "person", 1, &below, 1);
  // The symbol is a box of its own, of type 3 and without a name. One relationship joins it to the
  // supertype and another to the subtype.
  EntityRecord* symbol = kvoInsertEntity(model, "", 3, &symbol_at, 1);
  ASSERT_TRUE(super && sub && symbol);
  ASSERT_TRUE(kvoInsertEA(model, 0, "party_id", super, 0, 0, 0, nullptr, nullptr, 1));
  ASSERT_NE(kvoInsertRelationship(model, 9, super, symbol, 0, 0), nullptr);
  ASSERT_NE(kvoInsertRelationship(model, 9, symbol, sub, 0, 0), nullptr);
  struct Case {
    const char* label;
    std::vector<EntityRecord*> copied;
    size_t boxes;  // pasted, the symbol counted
  } cases[] = {
      {"only the symbol: nothing", {symbol}, 0},
      {"the supertype alone leaves no symbol", {super}, 1},
      {"supertype and subtype bring the symbol", {super, sub}, 3},
  };
  for (const Case& c : cases) {
    kvoSelectBoxes(model, c.copied.data(), static_cast<int>(c.copied.size()));
    ClipCopySelection(model, 1);
    HWND target = Open();
    ClipPaste(target, 0, 0);
    int count = 0;
    // Counts all boxes visited, the symbol included: selecting two entities in the last case gives
    // 3.
    kvoEntIterate(target, reinterpret_cast<intptr_t>(&count), 0, 0,
                  [](intptr_t a, intptr_t, intptr_t, EntityRecord*, EntViewRec*) {
                    ++*reinterpret_cast<int*>(a);
                  });
    EXPECT_EQ(static_cast<size_t>(count), c.boxes) << c.label;
  }
}

TEST_F(Clipboard, AnotherDbmsAsksWhetherToConvert) {
  Copy({"customer"});
  // The first case takes the source's own DBMS, so its IDYES is never asked for. With 172 a single
  // question covers both attributes of customer.
  struct Case {
    DbmsId dbms;
    int answer;
    int questions;
  } cases[] = {{KelvoGetDBMS(source_), IDYES, 0}, {172, IDNO, 1}, {172, IDYES, 1}};
  for (const Case& c : cases) {
    HWND target = Open();
    KelvoSetDBMS(target, c.dbms);
    // Reset after the window is open and its DBMS set, so that only questions from the paste are
    // counted.
    g_questions = 0;
    g_answer = c.answer;
    ClipPaste(target, 0, 0);
    EXPECT_EQ(g_questions, c.questions) << c.dbms;
    EXPECT_EQ(Entities(target).size(), 1u) << "the paste goes on either way";
  }
}

TEST_F(Clipboard, AnEmptiedStorePastesNothing) {
  Copy({"customer", "order"});
  int32_t entities = 0, rels = 0;
  EXPECT_EQ(ClipStoreCount(&entities, &rels), 1);
  EXPECT_EQ(entities, 2);
  // Only customer places order has both ends in the copy.
  EXPECT_EQ(rels, 1);
  ClearClipBoard();
  EXPECT_EQ(ClipStoreCount(&entities, &rels), 0);
  HWND target = Open();
  ClipPaste(target, 0, 0);
  EXPECT_TRUE(Entities(target).empty());
  // The store holds copies: a paste after the source closed still works.
  Copy({"order line"});
  SetWindowProp(source_, kPropModified, 0);
  ASSERT_TRUE(host_.request_close(source_));
  // SetUp opened source_ first, so it is the first element. It must leave the list because
  // TearDown sets a property on each window there. source_ itself still names the closed window,
  // so no Copy may follow.
  windows_.erase(windows_.begin());
  ClipPaste(target, 10, 10);
  // The paste from the emptied store left the target empty, so the one entity is order line.
  EXPECT_EQ(Entities(target).size(), 1u);
}

}  // namespace
