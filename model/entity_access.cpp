// Entity accessors.
#include "model/entity_access.h"

#include "foundation/memory.h"
#include "model/entity_record.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/text_params.h"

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

hstring TableGetName(const EntityRecord* entity) {
  if (!entity) return nullptr;
  if (entity->table_name) return kvostr_dup(entity->table_name);
  return kvostr_dup(EntGetName(entity));
}

hstring TableGetNameForDBMS(const EntityRecord* entity, int) { return TableGetName(entity); }

hstring TableSetName(EntityRecord* entity, const char* name) {
  if (!entity) return nullptr;
  kvostr_set_new_string(&entity->table_name, kvostr_dup(name));
  return entity->table_name;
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
