// Key migration: primary-key attributes of a parent entity migrate into its children as
// copies that share the source's name item and record in their migration path the
// relationships they crossed (".12.15"). Down an identifying relationship a copy is part
// of the child's key, down a non-identifying one a non-key attribute, and through a
// subtype symbol the key of every subtype. A copy that is a key migrates on. Copies are
// unified with same-named owned attributes, named after their parent (unless given a role
// name), and deleted in cascade.
//
// Every walk over the relationship graph keeps the entities of its current chain: an
// entity reached again through a cycle (a recursive relationship is the shortest) is
// handled as the recursive case is, and the walk does not go on from it, so the walks end
// on any graph, also one read from a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/hstring.h"
#include "model/att_copy_index.h"
#include "model/model_records.h"

// Migration flags.
enum : int {
  MIGRATE_REPLACE_OWNED = 16,
  MIGRATE_NAMES_TEXTS = 0x20,
  MIGRATE_ALL_PROPS = 0x200,
  MIGRATE_FEATURES = 0x400,
};

// The relationship id after the last dot of a path; -1 for a null or empty path.
int AttGetMigratingRelId(const char* path);
// Cuts the path in place at its last dot.
void AttPathCutLast(hstring path);
// True when path ends with suffix; a suffix that is not empty begins with a dot, so the
// match falls on a component boundary.
bool AttPathEndsWith(const char* path, const char* suffix);

// The migrating relationship of a copy: the cached one, else the relationship of the
// path's last id in the current diagram (cached then); null when none.
RelationshipRecord* AttGetMigratingRel(AttributeRecord* copy);
AttributeRecord* AttFindParentAtt(AttributeRecord* copy, RelationshipRecord* rel);
AttributeRecord* AttGetFKParentAtt(AttributeRecord* copy, RelationshipRecord* rel);
AttributeRecord* AttGetFKParentAttAndRel(AttributeRecord* copy, RelationshipRecord** out_rel);
bool AttIsFromRecursiveRel(const AttributeRecord* copy, RelationshipRecord** out_rel);
bool AttIsMigratedVia(const EntityRecord* entity, const RelationshipRecord* rel,
                      const AttributeRecord* att);
bool AttMigratedNotNull(const AttributeRecord* copy, RelationshipRecord** out_rel);
// A primary-key attribute that came through a non-identifying relationship.
bool AttIsKeyFromNonIdentRel(const AttributeRecord* att);

// Role names.
bool AttIsRoleNamed(const AttributeRecord* att);
const char* AttGetBaseName(const AttributeRecord* att);
bool AttsHaveSameBaseName(const AttributeRecord* a, const AttributeRecord* b);
// The attribute from which a copy takes its name, and its entity; null when the copy is
// owned or role-named or its parent cannot be found.
AttributeRecord* AttFindRootAncestor(EntityRecord* entity, AttributeRecord* copy,
                                     EntityRecord** out_entity);
// Debug check: the walks up kept while every key is migrated again against fresh walks, and
// every root (and start's name) a walk read only where it needed it against the one found
// before the walk; the problems found, one a line.
std::string KeyMigrationCheck(void);
// Whether the window's copies stand as migrated: ModelCopiesInStep(window, rel), or the last
// step was a table's deletion from a model whose copies stood so (no relationship waiting for
// its keys), with no change to the copies since. Such a deletion takes the copies that came
// down through the table and its relationships, along with every copy below them, and nothing
// else of the copies, so that what is left stands as it was migrated (a table with a cycle of
// identifying relationships below it, KeyCycleBelow, leaves no such record, and copies that
// went round a cycle are never taken to stand); the attribute deletions
// it makes on the way note the copies lagging all the same.
bool KeyCopiesInStep(HWND window, const RelationshipRecord* rel);
// Whether a cycle of identifying or subtype relationships lies on the way down from the
// entity (or through it): copies that go round one never stand as migrated, as each walk
// round it places more, so no walk may be left out below such an entity.
bool KeyCycleBelow(const EntityRecord* entity);
// While it lives, KeyCycleBelow of the entity is found once: for a table's deletion, whose
// walks ask it before any of its relationships go (it is left before they go).
class KeyCycleKept {
 public:
  explicit KeyCycleKept(const EntityRecord* entity);
  ~KeyCycleKept();
  KeyCycleKept(const KeyCycleKept&) = delete;
  KeyCycleKept& operator=(const KeyCycleKept&) = delete;

 private:
  const EntityRecord* entity_;
  int8_t cycle_;
};
// The deletion of a table (with the deletions it nests) that began while KeyCopiesInStep held
// and no client listened to the walks' events has ended in the window.
void KeyCopiesStandAfterDeletion(HWND window);
// An attribute list was re-linked or an attribute created or renamed: what the walks up
// have kept about the lists no longer holds.
void AttListsChanged(void);
// The copy takes its parent attribute's name again (its own name is removed when the
// parent is not known).
void AttResetInheritedName(AttributeRecord* copy);

// Migrates one primary-key attribute into every descendant of entity.
void KeyMigrateAtt(EntityRecord* entity, AttributeRecord* root, AttributeRecord* source, int flags,
                   const char* old_name);
// After a relationship is made or changed: re-migrates the keys of the parent (of the
// supertype for a subtype link).
void auto_key_migrate(EntityRecord* parent, EntityRecord* child, int32_t kind,
                      RelationshipRecord* rel);
void EntMigrateKeys(EntityRecord* entity, RelationshipRecord* rel);
// EntMigrateKeys of every relationship for an entity whose keys' copies are deleted next:
// while the model's copies are known to stand as migrated and no cycle of identifying
// relationships lies below the entity (KeyCycleBelow), only the walk of the key at
// position 0 is made, the one that takes the logical positions of the tables it passes;
// the walks of the others would only find the copies standing as migrated, which go right
// after. Otherwise every key walks, placing the copies missing.
void EntMigrateFirstKey(EntityRecord* entity);
void EntMigrateKeyAtts(EntityRecord* entity, int start, RelationshipRecord* rel);
void AttMigrateFromRoot(EntityRecord* entity, AttributeRecord* att, int flags);
// EntMigrateKeys for every independent and dependent entity of the current diagram.
void ModelRemigrateAllKeys(void);

// What the walks keep of where logical positions may be placed, so that a walk that only
// takes the positions of copies standing as migrated passes by the entities whose
// positions are all -1 already, with everything it would reach from them: the copy index
// tells them where an entity's attributes stop being known to hold -1 (placed) and where it
// forgets what it knew of every entity; the relationship lists, where a relationship is
// added to an entity's list of relationships to children.
void KeyWalksPlaced(EntityRecord* entity);
void KeyWalksForgetPlaced(void);
void KeyWalksRelAdded(EntityRecord* parent, RelationshipRecord* rel);
// Whether such a walk passes the entity by: neither it nor anything the walk reaches from it
// holds a position other than -1.
bool KeyWalksPassBy(const EntityRecord* entity);
// Moves the copies of old_item below entity to new_item (see the walk rules above).
void AttRetarget(AttNameDictItem* old_item, EntityRecord* entity, int32_t rel_kind,
                 AttNameDictItem* new_item, const char* base_path, bool rebase, bool delete_mode);

// Deletion marks and cascades.
// Marks (1) the name item of every copy the entity holds: an item another entity owns, or
// one it holds along a path.
void EntMarkCopyItems(EntityRecord* entity);
void EntMarkAttsForDeletion(EntityRecord* entity, int16_t key_kind, bool all_migrated,
                            bool spare_owned);
void AttDeleteMarkedCascade(EntityRecord* entity, const char* path);
void EntDeleteMarkedByPath(EntityRecord* entity, const EntityRecord* start, const char* path);
void EntRemoveRelAtts(EntityRecord* child, int rel_id);
// Debug check: the problems the deletion walks counted (one a line; empty when none).
std::string AttDeletionCheck(void);
