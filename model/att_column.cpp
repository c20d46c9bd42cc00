// Column view of an attribute.
#include "model/att_column.h"

#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "state/current_window.h"

bool ColumnIsPhysicalOnly(const AttributeRecord* att) {
  return ColDomGetBool(AttGetColDom(att), CDT_PHYSICAL_ONLY, false);
}

bool AttributeIsLogical(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att || ColumnIsPhysicalOnly(att) || att->key_kind == KEY_VIEW_COLUMN) return false;
  return entity ? EntityIsLogical(entity) : true;
}

bool ColumnIsPhysical(const AttributeRecord* att, const EntityRecord* entity) {
  if (!att || AttGetLogicalOnly(att)) return false;
  if (entity && !TableIsPhysical(entity)) return false;
  // A view column that shows a column follows its source; the chain of sources is short
  // but may have been read from a file, so it is followed a bounded number of steps.
  int steps = 0;
  while (att->view_col_type == 1 && att->source_column && steps++ < 64) {
    att = att->source_column;
    if (AttGetLogicalOnly(att)) return false;
    if (att->owner && !TableIsPhysical(att->owner)) return false;
  }
  return true;
}

hstring kvoAttGetFieldName(const AttributeRecord* att, int dbms, const EntityRecord* entity) {
  int steps = 0;
  while (att) {
    const char* column = ColDomStringRef(AttGetColDom(att), CDT_FIELD_NAME);
    const char* name = !text_blank(column) ? column : AttNameRef(att);
    if (!text_blank(name) || att->view_col_type != 1 || !att->source_column || steps++ >= 64) {
      hstring result = kvostr_dup(name);
      int limit = ModelDbmsNameLength(dbms, 6);
      if (result && limit > 0 && static_cast<int>(kvostr_len(result)) > limit) result[limit] = '\0';
      return result;
    }
    entity = att->source_table;
    att = att->source_column;
  }
  (void)entity;
  return nullptr;
}

int NullOptionMaskForDBMS(int word, int dbms) { return word & (dbms == 178 ? 0xF4 : 0x0B); }

int AttGetNullOption(const AttributeRecord* att, int dbms) {
  return NullOptionMaskForDBMS(ColDomGetNullOption(AttGetColDom(att), dbms), dbms);
}

void AttSetNullOptionPart(AttributeRecord* att, int dbms, int value, AttributeRecord* target,
                          EntityRecord* entity) {
  if (!att || !target) return;
  int word = ColDomGetNullOption(AttGetColDom(att), dbms);
  int mask = dbms == 178 ? 0xF4 : 0x0B;
  word = (word & ~mask) | (value & mask);
  ColDomSetIntValue(AttGetOrCreateLocalColDom(target, entity ? entity : target->owner),
                    CDT_NULL_OPTION, word, true);
}

void AttSetDefaultNullOption(AttributeRecord* att, AttributeRecord* target, EntityRecord* entity,
                             bool force) {
  if (!att || !target) return;
  if (att->key_kind == KEY_PRIMARY || AttMigratedNotNull(att, nullptr)) {
    AttSetNullOptionPart(att, 170, 1, target, entity);
    AttSetNullOptionPart(target, 178, 0, target, entity);
    return;
  }
  auto model_default =
      static_cast<int>(GetWindowProp(kvo_current_window(), WP_DEFAULT_NULL_OPTION) & 0xFFFF);
  ColDomSetIntValue(AttGetOrCreateLocalColDom(target, entity ? entity : target->owner),
                    CDT_NULL_OPTION, model_default, force);
}
