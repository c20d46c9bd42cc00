// A diagram window with an empty model (entity and relationship roots, name dictionary),
// current for the model operations, and helpers that build models as the editors do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/att_column.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace model_test {

inline LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProc(w, m, wp, lp);
}

// Every model step of a test ends with the consistency check of the model's indexes
// against its lists; a problem it finds fails the test. Models larger than the tests' own
// (the generated ones) are checked where their tests call CheckIndexes and at teardown.
inline void report_index_problem(const char* problem) {
  ADD_FAILURE() << "model index out of step: " << problem;
}
constexpr size_t kStepCheckEntities = 64;

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "ModelTestWindow";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "ModelTestWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(window, nullptr);
    DiagramPropsCreate(window);
    kvoSetCurrentWindow(window);
    ASSERT_EQ(DiagramEntityRootCreate(window), 1);
    ASSERT_EQ(DiagramRelRootCreate(window), 1);
    AttNameDictCreate(window);
    // The default font and colour table, without the shadow record that the model tests
    // set up themselves.
    FontTableCreate();
    ColorTableCreate();
    mem_free(reinterpret_cast<void*>(KelvoGetWindowProp(window, kPropShadow)));
    KelvoSetWindowProp(window, kPropShadow, 0);
    ModelIndexesSetStepCheck(&report_index_problem, kStepCheckEntities);
  }
  void TearDown() override {
    CheckIndexes();
    ModelIndexesSetStepCheck(nullptr, 0);
    ModelFree(window);
    FontTableFree(window);
    DiagramPropsFree(window);
    DestroyWindow(window);
  }

  // True when a text carries the font and text colour defaults of kind.
  static bool HasDefaultsOf(const TextParams* p, int kind) {
    TextParams* d = TextParamsNew(kind);
    bool same = p && d && p->font_index == d->font_index &&
                p->text_color_index == d->text_color_index && p->font_mark == d->font_mark &&
                p->color_mark == d->color_mark;
    TextParamsFree(d);
    return same;
  }
  // The indexes of the model agree with a fresh walk of its lists.
  void CheckIndexes() const { EXPECT_EQ(ModelIndexesCheck(window), ""); }

  EntityRecord* Entity(const char* name, int32_t kind = ENT_INDEPENDENT) {
    EntityRecord* e = EntCreate(window, kind, false, false);
    if (e && name) EntSetNameChecked(e, name, false);
    CheckIndexes();
    return e;
  }
  // An owned attribute made as the interface makes one; a key migrates at once.
  // It is placed after the attributes already there; the copies below are re-sorted.
  AttributeRecord* Att(EntityRecord* e, const char* name, int16_t key_kind = KEY_PRIMARY) {
    AttributeRecord* a = AttInsertByName(e, name, key_kind, AttCount(e), nullptr, false);
    EntSortAttributes(e, 1, true);
    if (a && key_kind == KEY_PRIMARY) {
      KeyMigrateAtt(e, a, a, 0, nullptr);
      EntResortChanged(e);
    }
    CheckIndexes();
    return a;
  }
  // A relationship made as the relationship tool makes one: created, then the keys of the
  // parent migrate through it.
  RelationshipRecord* Rel(int32_t kind, EntityRecord* parent, EntityRecord* child,
                          int32_t null_option = NULLS_ALLOWED) {
    RelationshipRecord* r = RelCreate(window, nullptr, kind, parent, child, false, true);
    if (!r) return nullptr;
    r->null_option = null_option;
    auto_key_migrate(parent, child, kind, r);
    CheckIndexes();
    return r;
  }

  static std::string Path(const AttributeRecord* a) { return a && a->path ? a->path : ""; }
  static std::string Name(const AttributeRecord* a) {
    const char* n = AttNameRef(a);
    return n ? n : "";
  }
  static std::string Rid(const RelationshipRecord* r) { return "." + std::to_string(r->id); }

  // The attributes of an entity in list order as "name path key-kind".
  static std::vector<std::string> Describe(const EntityRecord* e) {
    std::vector<std::string> out;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      out.push_back(Name(a) + " " + (Path(a).empty() ? "-" : Path(a)) + " " +
                    std::to_string(a->key_kind));
    return out;
  }
  static AttributeRecord* Find(const EntityRecord* e, const char* name) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (Name(a) == name) return a;
    return nullptr;
  }
  static int AttCount(const EntityRecord* e) {
    int n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
    return n;
  }
  // The middle of an entity's box (divisions truncating).
  static POINT Centre(const EntityRecord* e) {
    return POINT{e->box.left + (e->box.right - e->box.left) / 2,
                 e->box.top + (e->box.bottom - e->box.top) / 2};
  }
  int EntityCount() const {
    int n = 0;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) ++n;
    return n;
  }
  int RelCount() const {
    int n = 0;
    for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) ++n;
    return n;
  }
  int DictCount() const {
    AttNameDictItem* head = AttNameDictHead(window);
    int n = 0;
    for (AttNameDictItem* i = head->next; i != head; i = i->next) ++n;
    return n;
  }

  HWND window = nullptr;
};

}  // namespace model_test
