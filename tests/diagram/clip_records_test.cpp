// A foreign key that comes back on paste by the migration of a copied relationship keeps
// what its record held in the source: its role name (a recursive relationship's above all),
// its own column properties and its key groups; each paste gives its own set of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram_window_fixture.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/clipboard.h"
#include "kelvo/model.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/property_sets.h"

namespace {

// Builds a source diagram with one recursive and one parent-child relationship, then checks what
// copies of it hold after pasting. The two foreign keys get a role name, or a datatype and a key
// group, before three different selections are copied. Each selection is pasted twice into a new
// window, where named picks the first or second entity of a name and describe turns it into text
// to compare. The clipboard store is not tied to a window, so it is emptied after the pastes of
// each case and again on teardown.
class ClipRecords : public DiagramWindowFixture {
 protected:
  ClipRecords() : DiagramWindowFixture("clip_records", "ClipRecordsDiagram") {}
  void TearDown() override {
    ClearClipBoard();
    for (HWND w : windows_) SetWindowProp(w, 46, 0);
    DiagramWindowFixture::TearDown();
  }
};

// One line per attribute: name, key kind, role-named, key groups and own datatype.
std::string describe(EntityRecord* e) {
  std::string out;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    int must_free = 0;
    hstring name = AttGetName(a, &must_free);
    hstring groups = KeyGroupMarkerText(a, e, false, false, false);
    // An attribute without a set of its own prints no datatype, as employee_no does in its own
    // entity.
    ColDom* own = AttGetOwnColDom(a);
    const char* datatype = own ? ColDomStringRef(own, CDT_DATATYPE) : nullptr;
    out += std::string(name ? name : "") + (a->key_kind == 0 ? " key" : "") +
           (a->path && *a->path ? " fk" : "") + (AttIsRoleNamed(a) ? " role" : "") +
           (groups && *groups ? std::string(" ") + groups : "") +
           (datatype ? std::string(" ") + datatype : "") + "\n";
    mem_free(groups);
    if (must_free) mem_free(name);
  }
  return out;
}

// The name is compared before skip is counted down, so other names use up nothing: skip 1 passes
// the first "badge" and returns the second. Null when there are too few.
EntityRecord* named(HWND window, const std::string& name, int skip = 0) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntGetName(e) && name == EntGetName(e) && skip-- == 0) return e;
  return nullptr;
}

TEST_F(ClipRecords, ForeignKeysKeepTheirRoleNamesPropertiesAndKeyGroups) {
  HWND source = NewDiagram();
  RECT a{100, 100, 300, 200}, b{100, 400, 300, 500};
  EntityRecord* employee = kvoInsertEntity(source, "employee", 1, &a, 1);
  EntityRecord* badge = kvoInsertEntity(source, "badge", 1, &b, 1);
  ASSERT_TRUE(employee && badge);
  kvoInsertEA(source, 0, "employee_no", employee, 0, 0, 0, nullptr, nullptr, 1);
  kvoInsertEA(source, 0, "badge_no", badge, 0, 0, 0, nullptr, nullptr, 1);
  ASSERT_NE(kvoInsertRelationship(source, REL_NON_IDENTIFYING, employee, badge, 0, 0), nullptr);
  kvoMigrateKeys(REL_NON_IDENTIFYING, employee, badge);
  // Here employee is both parent and child, so its key migrates into the entity that already holds
  // it; the role name below tells the two apart.
  ASSERT_NE(kvoInsertRelationship(source, REL_NON_IDENTIFYING, employee, employee, 0, 0), nullptr);
  kvoMigrateKeys(REL_NON_IDENTIFYING, employee, employee);
  for (AttributeRecord* x = EntFirstAtt(employee); x; x = x->next)
    if (x->path && *x->path) kvoRoleNameEA(source, "manager_no", employee, x, 0);
  for (AttributeRecord* x = EntFirstAtt(badge); x; x = x->next)
    if (x->path && *x->path) {
      // The datatype is set on the child's side only. The parent's key has none, so a paste that
      // merely migrated the key afresh would lose it.
      ColDomSetStringValue(AttGetOrCreateLocalColDom(x, badge), CDT_DATATYPE, "CHAR(7)", true,
                           false);
      char text[] = "(AK1)";
      KeyGroupsAddAttFromText(badge, x, text);
      KeyGroupsRebuildMembership(badge, 0);
    }
  const std::string employee_atts = "employee_no key\nmanager_no fk role\n";
  const std::string badge_atts = "badge_no key\nemployee_no fk (AK1) CHAR(7)\n";
  // Checking the source first keeps a badly built diagram from being taken for a paste failure.
  ASSERT_EQ(describe(employee), employee_atts);
  ASSERT_EQ(describe(badge), badge_atts);

  struct Case {
    const char* what;
    std::vector<EntityRecord*> boxes;
    const char *employee, *badge;  // the pasted lists; null: not pasted
  };
  const Case cases[] = {
      {"both ends", {employee, badge}, employee_atts.c_str(), badge_atts.c_str()},
      {"the recursive one alone", {employee}, employee_atts.c_str(), nullptr},
      {"the child alone owns its copy",
       {badge},
       nullptr,
       "badge_no key\nemployee_no (AK1) CHAR(7)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvoSelectBoxes(source, c.boxes.data(), static_cast<int>(c.boxes.size()));
    ClipCopySelection(source, 1);
    HWND target = NewDiagram();
    // Both pastes read the same store, which is emptied before the checks, so the pasted records
    // must stand without it.
    ClipPaste(target, 0, 0);
    ClipPaste(target, 0, 50);
    ClearClipBoard();
    for (int copy = 0; copy < 2; ++copy) {
      SCOPED_TRACE(copy);
      EntityRecord* e = named(target, "employee", copy);
      EntityRecord* t = named(target, "badge", copy);
      // A missing entity and a null expectation both become an empty text, so a box pasted when it
      // should not be fails here too.
      EXPECT_EQ(e ? describe(e) : "", c.employee ? c.employee : "");
      EXPECT_EQ(t ? describe(t) : "", c.badge ? c.badge : "");
      // Each copy's foreign keys come through its own set's relationships.
      if (e && t)
        for (AttributeRecord* x = EntFirstAtt(t); x; x = x->next)
          if (x->path && *x->path) {
            // The path gives the id of the relationship the key came through, looked up in the
            // target. The second badge must lead to the second employee, not the first.
            RelationshipRecord* via = RelFindById(target, AttGetMigratingRelId(x->path));
            ASSERT_NE(via, nullptr);
            EXPECT_EQ(via->parent, e);
          }
    }
  }
}

}  // namespace
