// Deleting entities, relationships and the whole model. Deleting a record takes what it
// owns with it: an entity its attributes, key groups and relationships; a relationship the
// attributes that migrated through it, and a subtype symbol or associative table that has
// lost its purpose. The deletion guard (W26) names the entity whose deletion a cascade is
// running, so that no cascade deletes it twice.
#pragma once

#include "kelvo/model.h"
#include "model/model_records.h"

// Removes the entity from the window's model and frees it; nothing when it is not in the
// window's list.
void EntityDelete(HWND window, EntityRecord* entity, bool delete_associated);
// Removes the relationship from the window's model and frees it; nothing when it is not
// in the window's list.
void RelationshipDelete(HWND window, RelationshipRecord* rel, bool delete_association);
// Frees a relationship record (or a root or template record) and what it owns, without
// unlinking it. Null is ignored.
void RelationshipFree(RelationshipRecord* rel);
// Deletes every relationship of one of an entity's lists (many-to-many ones last) and
// frees the header.
void RelDeleteList(HWND window, RelListHeader* list);
// Clears the current diagram's selection when it names the record.
void DiagramClearSelectedObject(const void* record);
// Deletes every entity of the window, and so every relationship.
void ModelDeleteAllEntities(HWND window);
// True while ModelDeleteAllEntities runs: the records go all together, so a deletion
// frees only what each owns and leaves the records still to go as they are.
bool ModelTeardownActive(void);
// Frees the whole model and the per-diagram tables of the window.
void ModelFree(HWND window);
// Frees what the window's file record holds of user-defined properties: the key registry
// and the diagram's and library's values (ModelFree does; so does replacing the record).
void ModelFreeFileRecordUdps(HWND window);
