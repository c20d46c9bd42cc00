// Moving, copying and deleting the marked attributes of an entity box.
#pragma once

struct EntityRecord;

// 1 when some marked attribute of the entity is owned (not a migrated copy).
int EntHasMarkedOwnedAtt(const EntityRecord* entity);
// Unmarks the marked attributes and deletes the owned ones with their migrated copies.
void EntDeleteMarkedAtts(EntityRecord* entity);
