// The entity-attribute interface: the flat exported functions through which the host and
// the model builders of other tools reach attributes, and the round trip of an entity's
// attribute list as two editable texts.
#include <cstdio>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/att_list_text.h"
#include "model/att_name_check.h"
#include "model/att_namesakes.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_text.h"
#include "model/neighbour_hooks.h"
#include "model/property_sets.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// Installs set as the attribute's property set: its old local override leaves the
// entity's table, and a local override given becomes the attribute's own.
void install_set(EntityRecord* entity, AttributeRecord* att, ColDom* set) {
  ColDom* local = AttGetOwnColDom(att);
  // Installing the attribute's own override again would free it before storing it.
  if (set == local && set) return;
  if (local) {
    if (!ColDomsRemove(entity ? entity->property_sets : nullptr, local)) ColDomFree(local);
  }
  const ColDom* previous = att->property_set;
  att->property_set = set;
  AttNamesakesSetReplaced(att, previous);
  if (set && set->kind == COLDOM_LOCAL) set->owner = att;
}

std::string strip_font_codes(const char* text) {
  std::string out;
  bool in_code = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == 27) {
      in_code = !in_code;
      continue;
    }
    if (!in_code) out += *p;
  }
  return out;
}

void cut_final_break(hstring text) {
  size_t n = text ? kvostr_len(text) : 0;
  if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n')
    text[n - 2] = '\0';
  else if (n >= 1 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
    text[n - 1] = '\0';
}

// The key-area text (kind 10) and the non-key-area text (kind 11) of the entity's display
// parameters, each rebuilt from the attribute list; out receives the two texts.
void EntBuildAttListTexts(EntityRecord* entity, std::string out[2]) {
  int dbms = ModelCurrentDbms();
  TextParams* areas[2] = {entity->label_defaults, entity->second_label_defaults};
  hstring texts[2] = {kvostr_dup(""), kvostr_dup("")};
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    int area = a->key_kind == KEY_PRIMARY ? 0 : 1;
    texts[area] = AttAppendDisplayLine(a, texts[area], dbms);
  }
  for (int i = 0; i < 2; ++i) {
    cut_final_break(texts[i]);
    out[i] = texts[i] ? texts[i] : "";
    if (areas[i]) {
      mem_free(GetTextParamsStringHandle(areas[i]));
      TextParamsSetString(areas[i], texts[i]);
    } else {
      mem_free(texts[i]);
    }
  }
}

}  // namespace

AttributeRecord* kvoInsertEA(HWND window, int32_t persistent_id, const char* name,
                             EntityRecord* entity, int position, int16_t key_kind, intptr_t,
                             ColDom* domain, ColDom* property_set, int validate) {
  if (!entity) {
    char text[600];
    std::snprintf(text, sizeof text, res_string(8514) ? res_string(8514) : "%s", name ? name : "");
    KelvoMessageBox(window, text, res_string(3004), MB_OK);
    return nullptr;
  }
  AttributeRecord* att = AttInsertByName(entity, name, key_kind, position, domain, validate != 0);
  if (!att) return nullptr;
  if (property_set) install_set(entity, att, property_set);
  att->persistent_id = persistent_id;
  if (att->key_kind == KEY_PRIMARY) KeyMigrateAtt(entity, att, att, 0, nullptr);
  return att;
}

intptr_t kvoGetEAProperty(HWND, EntityRecord* entity, AttributeRecord* att, int id,
                          int* must_free) {
  if (!att) return 0;
  switch (id) {
    case 1:
      return reinterpret_cast<intptr_t>(AttGetName(att, must_free));
    case 3:
      return reinterpret_cast<intptr_t>(kvoAttGetFieldName(att, ModelCurrentDbms(), entity));
    case 4:
      return reinterpret_cast<intptr_t>(AttGetColDom(att));
    default:
      return 0;
  }
}

void kvoSetEAProperty(HWND, EntityRecord* entity, AttributeRecord* att, int id, intptr_t value) {
  if (!att) return;
  switch (id) {
    case 3:
      ColDomSetStringValue(AttGetOrCreateLocalColDom(att, entity ? entity : att->owner),
                           CDT_FIELD_NAME, reinterpret_cast<const char*>(value), false, false);
      break;
    case 4:
      install_set(entity ? entity : att->owner, att, reinterpret_cast<ColDom*>(value));
      break;
    case 5:
      AttIndexSetPosition(att, static_cast<int16_t>(value));
      break;
    case 6:
      att->physical_pos = static_cast<int16_t>(value);
      break;
    default:
      break;
  }
}

int kvoRoleNameEA(HWND, const char* name, EntityRecord* entity, AttributeRecord* att,
                  int propagate) {
  return AttSetRoleName(entity, att, name, 0, propagate != 0);
}

int kvoUpdateEAName(HWND, EntityRecord* entity, AttributeRecord* att, const char* name,
                    int unique) {
  if (!att) return 0;
  if (unique) {
    if (text_equal(AttNameRef(att), name)) return 0;
    return AttRenameChecked(entity, att, name);
  }
  AttSetName(att, name);
  return 1;
}

AttributeRecord* kvoFindEAByPhysName(EntityRecord* entity, const char* text) {
  if (!entity || !text) return nullptr;
  int dbms = ModelCurrentDbms();
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    hstring column = kvoAttGetFieldName(a, dbms, entity);
    bool match = text_equal(column, text);
    mem_free(column);
    if (match) return a;
  }
  return nullptr;
}

int kvoIsPrimaryEA(HWND, EntityRecord*, AttributeRecord* att) {
  return att && att->key_kind == KEY_PRIMARY ? 1 : 0;
}

void kvoPromoteEA(HWND, EntityRecord* entity, AttributeRecord* att) {
  if (att && att->key_kind == KEY_NON_KEY) AttPromoteInPlace(entity, att);
}

void kvoDemoteEA(HWND, EntityRecord* entity, AttributeRecord* att) {
  if (att && att->key_kind == KEY_PRIMARY) AttDemoteCascade(entity, att, false);
}

ColDom* kvoAttGetLocalDomain(AttributeRecord* att, EntityRecord* entity) {
  return AttGetOrCreateLocalColDom(att, entity);
}

ColDom* kvoAttGetNonLocalColDom(AttributeRecord* att) { return AttGetDomainColDom(att, true); }

void kvoAttSetDef(AttributeRecord* att, hstring text) {
  AttSetDef(att, text);
  mem_free(text);
}

void* kvoShowDiagram(HWND window, int sort, int clear) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (sort) EntSortAttributes(e, 1, true);
    if (clear) e->change &= static_cast<uint16_t>(~ENTC_KEYS);
  }
  return nullptr;
}

LRESULT AttPropertyFunction(HWND window, EntityRecord* entity, AttributeRecord* att, int) {
  KvoAttPropertyRequest block{};
  block.entity = entity;
  block.attribute = att;
  block.window = window;
  block.one = 1;
  bool physical6 = KelvoIsDisplayingPhysicalLevel(window) && KelvoGetDisplayLevel(window) == 6;
  block.logical = physical6 ? 0 : 1;
  return SendMessage(window, KVO_MSG_ATTRIBUTE_PROPERTIES, 0, reinterpret_cast<LPARAM>(&block));
}

LRESULT EntAttPropertyPage(HWND window, void* const* pair) {
  auto* entity = pair ? static_cast<EntityRecord*>(pair[0]) : nullptr;
  if (!entity || !EntHasAtts(entity)) return 25000;
  return AttPropertyFunction(window, entity, static_cast<AttributeRecord*>(pair[1]), 22510);
}

int kvoGetEntityAttributes(HWND, EntityRecord* entity, hstring* key_text, hstring* non_key_text) {
  if (key_text) *key_text = nullptr;
  if (non_key_text) *non_key_text = nullptr;
  if (!entity || !key_text || !non_key_text) return 0;
  std::string texts[2];
  EntBuildAttListTexts(entity, texts);
  *key_text = kvostr_dup(strip_font_codes(texts[0].c_str()).c_str());
  *non_key_text = kvostr_dup(strip_font_codes(texts[1].c_str()).c_str());
  return 1;
}

int kvoUpdateEntityAttributes(HWND, EntityRecord* entity, const char* key_text,
                              const char* non_key_text) {
  if (!entity) return 0;
  EntUpdateAttsFromText(entity, key_text, non_key_text);
  return 1;
}
