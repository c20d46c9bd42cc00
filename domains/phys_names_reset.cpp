// The drop of explicit physical names after the target DBMS changed: the host's reset
// dialog asks which names go (column, table, relationship and index names), and the names
// chosen are freed so that the name macros and the DBMS's rules give them again.
#include "domains/domain_editor.h"
#include "indexes/index_tables.h"
#include "kelvo/model.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "model/resets.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPropModified = 46 };
// The reset dialog's mode for a target change.
enum : int { kModeTargetChange = 3 };

}  // namespace

void PhysNamesResetAfterTarget(HWND owner, int32_t dbms) {
  UdsTable* resets = ResetsNew();
  if (!resets) return;
  ResetsSetType(resets, CDT_FIELD_NAME, true);
  // The host writes its four answers through these words: column names (acts when 1),
  // table, relationship and index names (each acts when not 0).
  intptr_t columns = 0, tables = 0, relationships = 0, indexes = 0;
  int answer = ResetFunction(
      owner, resets, 0, nullptr, kModeTargetChange, reinterpret_cast<intptr_t>(&columns),
      reinterpret_cast<intptr_t>(&tables), reinterpret_cast<intptr_t>(&relationships),
      reinterpret_cast<intptr_t>(&indexes), 0, dbms, 0);
  if (answer == 1) {
    HWND window = kvo_current_window();
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    if (columns == 1 || tables || indexes)
      for (EntityRecord* table = DiagramFirstEntity(window); table; table = table->next) {
        if (!EntIsRealEntity(table)) continue;
        if (tables) TableSetName(table, nullptr);
        if (columns == 1)
          for (AttributeRecord* column = EntFirstAtt(table); column; column = column->next)
            AttResetLocalValues(column, resets, table);
        if (indexes) TableClearIndexNames(table);
      }
    if (relationships)
      for (RelationshipRecord* rel = DiagramFirstRel(window); rel; rel = rel->next)
        RelSetPhysNameRaw(rel, nullptr);
    SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW));
    SetWindowProp(window, kPropModified, 1);
  }
  uds_delete(resets);
}
