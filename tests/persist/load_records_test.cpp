// What a load leaves of its records: the merge of equal fonts and the condense after a
// load, taken from the texts as the records are read, give what a walk of the whole model
// gives; a foreign-owned attribute read from a file is still mended; attribute records
// come back whole whether they are read at once (the usual plain record) or field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/automation.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/relationship_access.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

LOGFONT Font(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  LogfontSetFace(&lf, "Face", 4);
  return lf;
}

// The fields of a text a load may change.
struct TextState {
  int16_t font, colour;
  uint16_t object;
  uint8_t font_mark, colour_mark;
  bool operator==(const TextState&) const = default;
};

std::vector<TextState> Texts(HWND w) {
  std::vector<TextState> out;
  auto take = [&out](const TextParams* p) {
    if (p)
      out.push_back(
          {p->font_index, p->text_color_index, p->object_color_index, p->font_mark, p->color_mark});
    else
      out.push_back({-99, -99, 0, 0, 0});
  };
  for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next) {
    take(e->name_text);
    take(e->def_text);
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) take(a->display);
  }
  for (RelationshipRecord* r = DiagramRelRoot(w)->next; r; r = r->next) {
    take(r->phrase);
    take(r->inverse_phrase);
  }
  return out;
}

// The entries' states, what they merged into, whether they hold a font, and the counts.
std::vector<int> Table(HWND w) {
  DiagramFontTable* t = FontTableOf(w);
  std::vector<int> out{t->font_capacity, t->color_capacity, t->fonts_in_use, t->colors_in_use};
  for (int i = 0; i < t->font_capacity; ++i) {
    out.push_back(t->fonts[i].used);
    out.push_back(t->fonts[i].merged_into);
    out.push_back(t->fonts[i].font != nullptr);
  }
  for (int i = 0; i < t->color_capacity; ++i) out.push_back(t->colors[i].used);
  for (int16_t g : t->group_fonts) out.push_back(g);
  for (int16_t s : t->color_slots) out.push_back(s);
  return out;
}

class LoadTexts : public PersistTest {
 protected:
  void TearDown() override {
    FontTableUseLoadMarks(true);
    PersistTest::TearDown();
  }

  // Reads name into a new window, the texts taken as read (marks) or by the walk.
  HWND Read(const std::string& name, bool marks) {
    FontTableUseLoadMarks(marks);
    HWND w = MakeWindow();
    EXPECT_EQ(Load(w, name), 1);
    FontTableUseLoadMarks(true);
    return w;
  }

  void ExpectSameLoads(const std::string& name) {
    HWND walked = Read(name, false);
    HWND marked = Read(name, true);
    EXPECT_EQ(Texts(marked), Texts(walked)) << name;
    EXPECT_EQ(Table(marked), Table(walked)) << name;
    ASSERT_EQ(Save(walked, name + ".walked"), 1);
    ASSERT_EQ(Save(marked, name + ".marked"), 1);
    EXPECT_EQ(ReadAll(Path(name + ".marked")), ReadAll(Path(name + ".walked"))) << name;
  }
};

TEST_F(LoadTexts, MergedFontsAndCondenseMatchTheWalkOfTheModel) {
  DiagramFontTable* t = FontTableOf(window);
  ASSERT_EQ(FontTableAdd(t, Font(12), 0), 1);
  ASSERT_EQ(FontTableAdd(t, Font(14), 0), 2);
  ASSERT_EQ(FontTableAdd(t, Font(16), 0), 3);
  // Entry 4 equals entry 1: the load merges it, and the texts naming it name 1.
  t->replace_mode = 1;
  ASSERT_EQ(FontTableAdd(t, Font(12), 4), 4);
  t->replace_mode = 0;
  ASSERT_EQ(ColorTableAdd(t, RGB(1, 2, 3), 0), 2);
  ASSERT_EQ(ColorTableAdd(t, RGB(4, 5, 6), 0), 3);
  t->group_fonts[3] = 4;
  EntityRecord* parent = Entity("parent");
  EntityRecord* child = Entity("child");
  AttributeRecord* key = Att(parent, "id");
  AttributeRecord* plain = Att(parent, "label", KEY_NON_KEY);
  AttributeRecord* far = Att(child, "far", KEY_NON_KEY);
  ASSERT_TRUE(key && plain && far);
  auto set = [](TextParams* p, int16_t font, int16_t colour) {
    p->font_index = font;
    p->font_mark = 0;
    p->text_color_index = colour;
    p->color_mark = 0;
  };
  set(parent->name_text, 4, 2);
  parent->name_text->object_color_index = 3;
  set(child->name_text, 2, 40);               // a colour outside the table: repaired to 0
  child->name_text->object_color_index = 77;  // outside: 0
  set(key->display, 4, 0);
  set(plain->display, 40, 3);   // a font outside the table: repaired to 0
  far->display->font_mark = 2;  // inherited: its index is left alone
  far->display->font_index = 4;
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, parent, child);
  ASSERT_NE(r, nullptr);
  RelSetName(r, "has", 1, 1);
  RelSetName(r, "belongs to", 1, 0);
  set(r->phrase, 4, 2);
  if (r->inverse_phrase) set(r->inverse_phrase, 3, 0);
  TextParamsNoteChange();
  ASSERT_EQ(Save(window, "fonts.kv1"), 1);
  ExpectSameLoads("fonts.kv1");

  HWND marked = Read("fonts.kv1", true);
  DiagramFontTable* m = FontTableOf(marked);
  EXPECT_EQ(m->group_fonts[3], 1);
  EntityRecord* read_parent = DiagramEntityRoot(marked)->next;
  while (read_parent && std::string(read_parent->name_text->string) != "parent")
    read_parent = read_parent->next;
  ASSERT_NE(read_parent, nullptr);
  EXPECT_EQ(read_parent->name_text->font_index, 1);
}

TEST_F(LoadTexts, AnOwnedAttributeOnAnotherTablesItemIsStillMendedAfterALoad) {
  EntityRecord* a = Entity("a");
  EntityRecord* b = Entity("b");
  AttributeRecord* own = Att(a, "shared", KEY_NON_KEY);
  ASSERT_NE(own, nullptr);
  // b's column claims a's item while its path says it is b's own.
  AttributeRecord* borrowed = AttCreate(b, KEY_NON_KEY, own->name_item, nullptr, nullptr, nullptr);
  ASSERT_NE(borrowed, nullptr);
  ASSERT_EQ(Save(window, "owners.kv1"), 1);
  ExpectSameLoads("owners.kv1");
  size_t shown = ui::shown_messages().size();
  HWND w = Read("owners.kv1", true);
  EXPECT_EQ(ui::shown_messages().size(), shown + 1);  // the mending is told
  for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
    for (AttributeRecord* att = EntFirstAtt(e); att; att = att->next) {
      ASSERT_NE(att->name_item, nullptr);
      EXPECT_EQ(att->name_item->owner_id, e->id) << EntGetName(e);
    }
}

TEST_F(PersistTest, AttributeRecordsComeBackWholeInEveryShape) {
  EntityRecord* source = Entity("source");
  AttributeRecord* source_key = Att(source, "code");
  EntityRecord* table = Entity("table");
  struct Case {
    const char* label;
    const char* name;
    int16_t key_kind;
    const char* last_column;  // a text makes the record be read field by field
    uint16_t flags;
    int32_t view_type;
  } cases[] = {
      {"a plain column", "plain", KEY_NON_KEY, nullptr, 0, 0},
      {"a key column", "key", KEY_PRIMARY, nullptr, 0, 0},
      {"a column with its last database name", "renamed", KEY_NON_KEY, "OLD_NAME", 0, 0},
      {"a column with flags", "flagged", KEY_NON_KEY, nullptr, 0x5, 0},
      {"a view column over a source", "viewed", KEY_NON_KEY, nullptr, 0, 1},
      {"a view column with flags and a last name", "both", KEY_NON_KEY, "V", 0x2, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    AttributeRecord* a = Att(table, c.name, c.key_kind);
    ASSERT_NE(a, nullptr) << c.label;
    a->logical_pos = static_cast<int16_t>(n);
    a->physical_pos = static_cast<int16_t>(20 - n);
    a->column_id = 1000 + n;
    a->persistent_id = -(7 + n);
    a->flags = c.flags;
    if (c.last_column) a->last_db_col_name = kvostr_dup(c.last_column);
    if (c.view_type == 1) {
      a->view_col_type = 1;
      a->source_table = source;
      a->source_column = source_key;
    }
    a->display->font_index = -2;
    a->display->font_mark = 2;
    ++n;
  }
  ASSERT_EQ(Save(window, "shapes.kv1"), 1);
  HWND w = MakeWindow();
  ASSERT_EQ(Load(w, "shapes.kv1"), 1);
  EntityRecord* read = DiagramEntityRoot(w)->next;
  while (read && std::string(EntGetName(read)) != "table") read = read->next;
  ASSERT_NE(read, nullptr);
  n = 0;
  for (const Case& c : cases) {
    AttributeRecord* a = EntFirstAtt(read);
    while (a && std::string(AttNameRef(a) ? AttNameRef(a) : "") != c.name) a = a->next;
    ASSERT_NE(a, nullptr) << c.label;
    EXPECT_STREQ(AttNameRef(a), c.name) << c.label;
    EXPECT_EQ(a->key_kind, c.key_kind) << c.label;
    EXPECT_EQ(a->logical_pos, n) << c.label;
    EXPECT_EQ(a->physical_pos, 20 - n) << c.label;
    EXPECT_EQ(a->column_id, 1000 + n) << c.label;
    EXPECT_EQ(a->persistent_id, -(7 + n)) << c.label;
    EXPECT_EQ(a->flags, c.flags) << c.label;
    EXPECT_EQ(a->view_col_type, c.view_type) << c.label;
    EXPECT_STREQ(a->last_db_col_name, c.last_column) << c.label;
    EXPECT_EQ(a->display->font_mark, 2) << c.label;
    EXPECT_EQ(a->display->font_index, -2) << c.label;
    ++n;
  }
}

// The previous form keeps a role name in the record with ".0" after it and the logical-only
// switch in flag bit 0x200; reading that file gives the name without the suffix and the
// switch back, and the flag word the attribute had. The current form keeps both in the set.
TEST_F(PersistTest, RoleNamesAndTheLogicalOnlySwitchComeBackFromBothForms) {
  EntityRecord* parent = Entity("parent");
  EntityRecord* child = Entity("child");
  ASSERT_NE(Att(parent, "code"), nullptr);
  AttributeRecord* own = Att(child, "note", KEY_NON_KEY);
  ASSERT_NE(own, nullptr);
  RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, parent, child);
  ASSERT_NE(rel, nullptr);
  auto_key_migrate(parent, child, REL_NON_IDENTIFYING, rel);
  AttributeRecord* copy = nullptr;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
    if (a->path && *a->path) copy = a;
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(AttSetRoleName(child, copy, "buyer_code", 0, true), 1);
  AttSetLogicalOnly(own, true);
  own->flags = 0x4;
  for (bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "previous form" : "current form");
    kvoSetCurrentWindow(window);
    intptr_t bits = GetWindowProp(window, 140) & ~static_cast<intptr_t>(0x800000);
    SetWindowProp(window, 140, bits | (previous ? 0x800000 : 0));
    ASSERT_EQ(Save(window, "roles.kv1"), 1);
    SetWindowProp(window, 140, bits);
    HWND w = MakeWindow();
    ASSERT_EQ(Load(w, "roles.kv1"), 1);
    EntityRecord* read = DiagramEntityRoot(w)->next;
    while (read && std::string(EntGetName(read)) != "child") read = read->next;
    ASSERT_NE(read, nullptr);
    std::vector<std::string> names;
    AttributeRecord* note = nullptr;
    for (AttributeRecord* a = EntFirstAtt(read); a; a = a->next) {
      names.push_back(AttNameRef(a) ? AttNameRef(a) : "");
      if (names.back() == "note") note = a;
      if (names.back() == "buyer_code") {
        EXPECT_TRUE(AttIsRoleNamed(a));
        EXPECT_FALSE(AttGetLogicalOnly(a));
      }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"buyer_code", "note"}));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(AttGetLogicalOnly(note));
    EXPECT_EQ(note->flags, 0x4);
  }
}

}  // namespace
}  // namespace persist_test
