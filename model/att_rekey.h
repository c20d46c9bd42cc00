// Promotion and demotion of attributes, and renames that follow the parent: each change
// cascades through the tree of copies with the migration walks.
#pragma once

#include "model/model_records.h"

// Moves the attribute to just before the first non-key attribute.
void AttMoveToKeyEnd(EntityRecord* entity, AttributeRecord* att);
// Makes the attribute a key where it stands (nothing for a copy through a recursive
// relationship) and migrates it.
void AttPromoteInPlace(EntityRecord* entity, AttributeRecord* att);
void AttPromoteToKey(EntityRecord* entity, AttributeRecord* att);
// Makes a key attribute non-key and removes its copies; with check, nothing for a copy
// that came through a relationship other than a non-identifying one.
void AttDemoteCascade(EntityRecord* entity, AttributeRecord* att, bool check);
void AttDemote(EntityRecord* entity, AttributeRecord* att);
// Renames an attribute and the copies that follow its name; role-named copies keep theirs.
void AttRenameGroup(AttributeRecord* att, const char* new_name);
// Gives a copy a role name; 0 when it already has exactly that name, else 1.
int AttSetRoleName(EntityRecord* entity, AttributeRecord* att, const char* name, int flags,
                   bool propagate);

// After the type of the relationship changed: the copies that came through it become
// non-key (new kind 100, keeping their order as the first non-key attributes) or keys
// (new kind 0, numbered in list order); their copies below follow.
void att_change_fk_type(EntityRecord* entity, int rel_id, int16_t new_kind);
// After the null option of the relationship changed: its copies take the default null
// option again, NOT NULL also when a copy unified with one is.
void att_change_fk_nonull(EntityRecord* entity, int rel_id);
