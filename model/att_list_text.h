// An entity's attribute list as two editable texts, one line per attribute: the key part
// and the non-key part. Applying the texts keeps the attributes that are named again,
// creates the new ones, migrates the keys and deletes what disappeared with its copies.
#pragma once

#include "model/model_records.h"

// Rebuilds the entity's attribute list from the two texts.
void EntUpdateAttsFromText(EntityRecord* entity, const char* key_text, const char* non_key_text);
// Applies one text with key kind, numbering positions from *counter on.
void EntApplyAttText(EntityRecord* entity, const char* text, int16_t key_kind, int* counter);
// Empties the list of an entity that is freed next, as empty texts would, with its copies
// below; the list is not sorted again once its keys have gone, as nothing reads its order
// between this pass and the freeing.
void EntClearAttsBeforeFree(EntityRecord* entity);

// While the entity's texts are applied: whether the pending non-key text names the
// attribute, and the removal of that line.
bool AttPendingTextHas(const AttributeRecord* att, const EntityRecord* entity);
void AttPendingTextRemove(const AttributeRecord* att, const EntityRecord* entity);
