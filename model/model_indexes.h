// Indexes kept beside the lists of a diagram's model, so that what a user repeats per
// object costs the same in a model of 10,000 tables as in one of 100: the predecessor of
// each entity and relationship in its list, the relationships by id, the entities by
// name, the highest ids in use, the entities waiting for a re-sort of their copies
// (change bit 0x4), the attribute-name items that may carry a deletion mark and, in a
// large model, the entity boxes by where they lie. The lists stay what they are and
// remain the truth: a lookup by id or predecessor checks what the index answers against
// the list, and one the index cannot answer falls back to walking the list (and rebuilds
// the index when the walk finds what the index missed). The name index has no such
// fallback: a name it does not hold is not there, so it must be told of every link,
// unlink and rename.
//
// The model code keeps the indexes in step where it links, unlinks or re-links records
// and where it sets a re-sort bit or a mark; code that moves or sizes a box says so. Code that
// links records by hand (a file reader), re-links a whole list or changes ids in place
// calls ModelIndexesRebuild afterwards, before any lookup by name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kelvo/win_types.h"
#include "model/model_records.h"

// Entity list. Linked: entity now follows prev. Unlinked: prev->next has been set past
// entity.
void ModelIndexEntityLinked(HWND window, EntityRecord* prev, EntityRecord* entity);
void ModelIndexEntityUnlinked(HWND window, EntityRecord* prev, EntityRecord* entity);
// The record before entity in the window's list (the root for the first), or null.
EntityRecord* ModelIndexEntityPrev(HWND window, const EntityRecord* entity);
// The first entity of the list with the id, or null.
EntityRecord* ModelIndexEntityById(HWND window, int id);
// The first entity of the list, in list order, among those whose name equals name without
// case (A-Z) that match accepts, or null. match is asked only of such entities (of every
// entity, walking the list, when name is null). Unlike the lookups by id, a name not
// found is not looked for again by a walk: the index is kept in step by the links,
// unlinks and renames it is told of, and built again when the list is rebuilt.
typedef bool (*ModelNameMatch)(const EntityRecord* entity, const char* name, const void* context);
EntityRecord* ModelIndexFirstNamed(HWND window, const char* name, ModelNameMatch match,
                                   const void* context);
// The entity's name text has been written: EntSetName says so, and so does any other code
// that writes a linked entity's name text.
void ModelIndexEntityRenamed(const EntityRecord* entity);
// The highest entity id in the list, at least 0.
int ModelIndexEntityMaxId(HWND window);

// The first entity of the list, in list order, among those whose table name (TableGetName)
// equals text without case (A-Z) that match accepts, or null; match is asked only of such
// entities. While the window's table-name macro is blank, the table names are indexed: an
// entity's table name is filed again when its name or its own table name is written
// (TableSetName says so through ModelIndexTableNameChanged), and the index is made again
// when the DBMS or its table-name length differs from what it was made with. With a macro
// of the user's, or without a text, the list is walked.
EntityRecord* ModelIndexFirstTableNamed(HWND window, const char* text, ModelNameMatch match,
                                        const void* context);
void ModelIndexTableNameChanged(const EntityRecord* entity);

// Whether the property-set table of a real entity (EntIsRealEntity) of the window holds a
// set whose own attribute name is name, as ColDomsFindAttName over each entity's table
// answers. The index behind it learns of sets from the model and the property sets:
// SetOfEntity: an attribute's override has been made in entity's table. NameStored: name
// is about to be stored as the set's own attribute name. Named: the set may hold another
// name of its own (its value list replaced). Placed: the set has been put into a table by
// other means. Gone: the set is being freed.
bool ModelIndexEntitySetNamed(HWND window, const char* name);
void ModelIndexSetOfEntity(const EntityRecord* entity, const ColDom* set);
void ModelIndexSetNameStored(const ColDom* set, const char* name);
void ModelIndexSetNamed(const ColDom* set);
void ModelIndexSetPlaced(const ColDom* set);
void ModelIndexSetGone(const ColDom* set);

// Entity boxes: the entity's box may have changed (any code that moves or sizes a linked
// entity's box says so). Overlap: whether the box of some entity of the window overlaps r
// with a positive area, as a walk of the list answers.
void ModelIndexEntityBoxChanged(const EntityRecord* entity);
// walked, when given, is set when the answer came from a walk of the list instead of the
// index.
bool ModelIndexBoxesOverlap(HWND window, const RECT& r, bool* walked = nullptr);
// The first entity of the window's list whose box holds the point (x, y), its right and
// bottom edges outside, hidden entities passed over, as a walk of the list answers; walked
// as for ModelIndexBoxesOverlap (the list is walked where several boxes hold the point).
EntityRecord* ModelIndexEntityAtPoint(HWND window, int x, int y, bool* walked = nullptr);
// A number naming what the window's box index holds now: while it stays the same, every
// query the index answers (one that does not report a walk) answers as before. 0 while
// the window has no index (a small model, or none asked yet).
uint64_t ModelIndexBoxesState(HWND window);

// Relationship list, as for entities.
void ModelIndexRelLinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel);
void ModelIndexRelUnlinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel);
RelationshipRecord* ModelIndexRelPrev(HWND window, const RelationshipRecord* rel);
// The first relationship of the list with the id, or null.
RelationshipRecord* ModelIndexRelById(HWND window, int id);
// The highest relationship id in the list, at least -1.
int ModelIndexRelMaxId(HWND window);

// A relationship was added to or removed from an entity's relationship list, or changed
// its kind.
void ModelIndexRelListsChanged(void);

// Whether every copy of the window's model stands as a key migration through its path
// would leave it (the copies exist, with their caches of parent attribute and migrating
// relationship, and no relationship waits for its keys), so that a migration for a new
// relationship need not walk the copies the others already hold. Anything that may leave
// copies otherwise (an attribute deleted, unlinked or re-keyed, a path or key kind
// changed, a relationship left unmigrated or unlinked, a model read or re-linked) calls
// ModelCopiesLag; the model stays so until it is freed.
void ModelCopiesLag(HWND window);
// A migrating relationship has been added to its parent's list; its keys have been
// migrated.
void ModelRelAwaitsMigration(HWND window, const RelationshipRecord* rel);
void ModelRelMigrated(HWND window, const RelationshipRecord* rel);
// True when the copies are in step and no relationship but rel waits for its keys.
bool ModelCopiesInStep(HWND window, const RelationshipRecord* rel);
// A count that moves on with every change that may change an answer of ModelCopiesInStep
// (in any window), so that a walk asking it at every step asks again only after one.
uint64_t ModelCopiesStateChanges(void);

// Drops and rebuilds every index of the window from its lists.
void ModelIndexesRebuild(HWND window);
// The whole model is about to go (ModelDeleteAllEntities): the indexes that are made again
// at their next use (by entity name, by table name, by box) are dropped at once instead of
// being kept in step with each entity that goes; so are every entity's copy and namesake
// indexes (AttIndexForgetAll).
void ModelIndexesTeardownBegin(HWND window);
// Forgets the window's indexes (the model is being freed).
void ModelIndexesFree(HWND window);

// Re-sort bits (ENTC_RESORT). Flagged: the bit has just been set on entity by a key
// migration started at start. An entity going away is forgotten in every window.
void ModelResortFlagged(HWND window, EntityRecord* entity, const EntityRecord* start);
void ModelResortForget(EntityRecord* entity);
// Clears the bit of every flagged entity of the window.
void ModelResortClearAll(HWND window);
// Re-sorts (EntPlaceUnpositioned) and clears the flagged entities that the re-sort walk
// from entity reaches: the descendants of entity along its parent relationships other
// than many-to-many ones; entity itself is never among them.
void ModelResortBelow(HWND window, EntityRecord* entity);

// Deletion marks of the attribute-name dictionary: an item whose mark is set to anything
// but 0 is noted (with the current window); every item of the window gets a mark when
// all is true. Clearing visits only the noted items.
void ModelMarkNoted(AttNameDictItem* item);
void ModelMarkAllNoted(HWND window);
void ModelMarksClear(HWND window);
void ModelMarkForget(AttNameDictItem* item);
// Every item noted as marked, of any window, into items: each item whose mark is not 0 is
// among them. False (items left empty) while some window's items may all carry a mark.
bool ModelMarkedItems(std::vector<AttNameDictItem*>* items);

// Debug consistency check: compares every index of the window with a fresh walk of its
// lists; the problems found, one a line, or an empty string. Nothing calls it in the
// library itself except through the step check below.
std::string ModelIndexesCheck(HWND window);
// When a reporter is set (debug builds only), each model step that changes the lists ends
// by running the check on its diagram and passing each problem to it, while the diagram
// has at most max_entities entity records (larger models are checked by their callers).
typedef void (*ModelCheckReporter)(const char* problem);
void ModelIndexesSetStepCheck(ModelCheckReporter reporter, size_t max_entities);
void ModelIndexesStepCheck(HWND window);
