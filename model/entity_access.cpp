// Entity accessors: names and texts, the table's physical name and comment, the owned
// tables created on demand, the level tests and the flag setters.
#include "model/entity_access.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/text_params.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/expander.h"

namespace {

enum : int { kTableNameMacroSlot = 91 };
enum : uint32_t { kPrefOwner = 0x20000, kPrefOwnerUnlessUser = 0x40000 };
enum : uint32_t { kDisplayHideUngenerated = 0x8000 };

// The diagram's table-name macro (K91); a null or blank macro reads as "%EntityName".
// Reading never stores anything, so that asking for a name changes no window state.
const char* table_name_macro(HWND window) {
  auto macro = reinterpret_cast<const char*>(KelvoGetWindowProp(window, kTableNameMacroSlot));
  return kvostr_is_blank(macro) ? "%EntityName" : macro;
}

// Hides or shows the box with bit 4 when the diagram shows the given level.
void follow_level(EntityRecord* entity, bool at_physical, bool hide) {
  HWND window = kvo_current_window();
  bool physical = GetWindowProp(window, WP_PHYSICAL_LEVEL) != 0;
  if (physical != at_physical) return;
  EntSetDisplayFlag(window, entity, ENTF_HIDDEN, hide, 1, 0, 0, 0, nullptr);
}

}  // namespace

const char* EntGetName(const EntityRecord* entity) {
  return entity ? GetTextParamsStringHandle(entity->name_text) : nullptr;
}

void EntSetName(EntityRecord* entity, hstring string) {
  if (!entity) return;
  if (!entity->name_text) entity->name_text = TextParamsNew(entity->kind);
  if (!entity->name_text) {
    mem_free(string);
    return;
  }
  if (entity->name_text->string != string) mem_free(entity->name_text->string);
  entity->name_text->string = string;
  ModelIndexEntityRenamed(entity);  // filed again under its new name
}

const char* EntGetDef(const EntityRecord* entity) {
  const char* def = entity ? GetTextParamsStringHandle(entity->def_text) : nullptr;
  return text_blank(def) ? nullptr : def;
}

void EntSetDef(EntityRecord* entity, hstring string) {
  if (!entity) return;
  if (!entity->def_text) entity->def_text = TextParamsNew(12);
  if (!entity->def_text) {
    mem_free(string);
    return;
  }
  if (entity->def_text->string != string) mem_free(entity->def_text->string);
  entity->def_text->string = string;
}

hstring TableGetNameWithSA(const EntityRecord* entity, const void* subject_area, int dbms) {
  if (!entity) return nullptr;
  hstring name = entity->table_name ? kvostr_dup(entity->table_name)
                                    : TmplExpandTableName(table_name_macro(kvo_current_window()),
                                                          entity, subject_area, dbms);
  if (!name) return nullptr;
  kvostr_trim_right_blanks(name);
  kvostr_replace_chars(name, '_', dbms_illegal_chars(dbms));
  dbms_truncate_name(dbms, DBMS_NAME_TABLE, name);
  return name;
}

hstring TableGetNameForDBMS(const EntityRecord* entity, int dbms) {
  return TableGetNameWithSA(entity, nullptr, dbms);
}

hstring TableGetName(const EntityRecord* entity) {
  return TableGetNameWithSA(entity, nullptr, ModelCurrentDbms());
}

hstring TableSetName(EntityRecord* entity, const char* name) {
  if (!entity) return nullptr;
  hstring stored = nullptr;
  if (name) {
    stored = DBMSValidateName(ModelCurrentDbms(), kvostr_dup(name), DBMS_NAME_TABLE, 0, 0, nullptr);
  }
  kvostr_set_new_string(&entity->table_name, stored);
  ModelIndexTableNameChanged(entity);  // its table name is filed again
  return entity->table_name;
}

hstring TableGetQualifiedName(const EntityRecord* entity, int dbms) {
  if (!entity) return nullptr;
  HWND window = kvo_current_window();
  auto prefs = static_cast<uint32_t>(GetWindowProp(window, WP_PREFS));
  if ((prefs & kPrefOwner) && !kvostr_is_blank(entity->owner)) {
    hstring name = TableGetNameForDBMS(entity, dbms);
    // With the compare-with-user option the owner is left out when it is the user the
    // diagram's connection logged in as.
    const char* user = nullptr;
    if (prefs & kPrefOwnerUnlessUser) {
      const ServerRecord* connection = KelvoGetSQLHandle(window);
      user = serverGetUser(connection);
      if (kvostr_is_blank(user)) user = serverGetLogin(connection);
    }
    hstring text = sqlQualifyUnlessUser(name, entity->owner, user);
    if (text) {
      mem_free(name);
      return text;
    }
    if (name) return name;
  }
  return TableGetNameForDBMS(entity, dbms);
}

hstring TableGetComment(const EntityRecord* entity, bool use_definition) {
  if (!entity) return nullptr;
  const char* source = entity->comment;
  if (!source && use_definition) source = GetTextParamsStringHandle(entity->def_text);
  if (!source) return nullptr;
  hstring copy = kvostr_dup(source);
  return DBMSTruncateName(ModelCurrentDbms(), DBMS_NAME_COMMENT, copy);
}

void TableSetComment(EntityRecord* entity, const char* text) {
  if (entity) kvostr_set_new_string(&entity->comment, text ? kvostr_dup(text) : nullptr);
}

void TableSetExpandedComment(EntityRecord* entity, const char* text) {
  if (!entity) return;
  if (!entity->comment && entity->kind != ENT_VIEW)
    EntSetDef(entity, text ? kvostr_dup(text) : nullptr);
  else
    TableSetComment(entity, text);
}

hstring EntTypeStrCopy(const EntityRecord* entity) {
  if (!entity) return nullptr;
  int id = 0;
  switch (entity->kind) {
    case ENT_INDEPENDENT:
      id = 2463;
      break;
    case ENT_DEPENDENT:
      id = 2464;
      break;
    case ENT_TEXT_BLOCK:
      id = 2465;
      break;
    case ENT_SUBTYPE_COMPLETE:
    case ENT_SUBTYPE_COMPLETE_2:
    case ENT_SUBTYPE_INCOMPLETE_2:
      id = 2466;
      break;
    case ENT_SUBTYPE_INCOMPLETE:
      id = 2467;
      break;
    case ENT_VIEW:
      id = 8518;
      break;
    default:
      return nullptr;
  }
  const char* text = res_string(id);
  return text ? kvostr_dup(text) : nullptr;
}

hstring EntAppendChildNames(const EntityRecord* entity, hstring text, const char* separator,
                            int* count) {
  if (!entity || !entity->parent_rels) return text;
  int n = 0;
  for (RelListNode* node = entity->parent_rels->first; node; node = node->next) {
    if (!node->rel || !node->rel->child) continue;
    if (count && n > 0 && separator) text = kvostr_append(text, separator);
    const char* name = EntGetName(node->rel->child);
    text = kvostr_append(text, name ? name : "");
    ++n;
  }
  if (count) *count = n;
  return text;
}

ColDoms* TableGetColDoms(EntityRecord* entity) {
  if (!entity) return nullptr;
  if (!entity->property_sets) entity->property_sets = ColDomsNew();
  return entity->property_sets;
}

ColDoms* TableGetColDomsIfAny(const EntityRecord* entity) {
  return entity ? entity->property_sets : nullptr;
}

RelationshipRecord* TableGetManyToMany(const EntityRecord* entity) {
  return entity ? entity->many_to_many : nullptr;
}

void TableSetManyToMany(EntityRecord* entity, RelationshipRecord* rel) {
  if (entity) entity->many_to_many = rel;
}

int32_t EntGetDisplayMembership(const EntityRecord* entity) {
  return entity ? entity->display_membership : 0;
}

bool EntGetFlag(const EntityRecord* entity, uint32_t bits) {
  return entity && (entity->flags & bits) == bits;
}

void EntSetFlag(EntityRecord* entity, uint32_t bits, bool on) {
  if (!entity) return;
  if (on)
    entity->flags |= bits;
  else
    entity->flags &= ~bits;
}

void EntSetFlagAll(HWND window, uint32_t bits, bool on) {
  auto* root = reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_ENTITY_ROOT));
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next) EntSetFlag(e, bits, on);
}

bool EntityIsLogical(const EntityRecord* entity) {
  if (!entity || entity->kind == ENT_VIEW) return false;
  if (entity->flags & (ENTF_PHYSICAL_ONLY | ENTF_AUXILIARY)) return false;
  return entity->many_to_many == nullptr;
}

bool TableIsPhysical(const EntityRecord* entity) {
  if (!entity) return false;
  bool boxed = EntIsRealEntity(entity) || entity->kind == ENT_TEXT_BLOCK ||
               EntTypeIsSubtypeSymbol(entity->kind);
  if (!boxed || (entity->flags & ENTF_LOGICAL_ONLY)) return false;
  if (entity->many_to_many) return !(entity->many_to_many->flags & RELF_LOGICAL_ONLY);
  return true;
}

bool EntityIsDependent(const EntityRecord* entity) {
  return entity && entity->kind == ENT_DEPENDENT;
}

void TableSetGenerate(EntityRecord* table, bool generate, bool redraw) {
  if (!table) return;
  bool was_generated = !(table->flags & ENTF_NOT_GENERATED);
  if (was_generated == generate) return;
  EntSetFlag(table, ENTF_NOT_GENERATED, !generate);
  if (!redraw) return;
  auto display = static_cast<uint32_t>(GetWindowProp(kvo_current_window(), WP_DISPLAY_BITS));
  if (display & kDisplayHideUngenerated) follow_level(table, true, !generate);
}

void TableSetPhysicalOnly(EntityRecord* table, bool on, bool redraw) {
  if (!table) return;
  EntSetFlag(table, ENTF_PHYSICAL_ONLY, on);
  if (redraw) follow_level(table, false, on);
}

void EntSetLogicalOnly(EntityRecord* entity, bool on, bool redraw) {
  if (!entity) return;
  EntSetFlag(entity, ENTF_LOGICAL_ONLY, on);
  if (redraw) follow_level(entity, true, on);
}
