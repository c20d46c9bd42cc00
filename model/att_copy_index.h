// An index of each entity's attributes by name item and migration path, kept beside the
// attribute list, so that finding the copy of a key that came along one path costs the
// same in an entity of 50 attributes as in one of 5. The list stays the truth and keeps
// its order: the index answers only when exactly one attribute has the item and path,
// and a caller that needs the first of several walks the list.
//
// An entity's index is built from its list at its first lookup; the entity record points at
// it. The model code tells it where it links, unlinks or re-links an attribute, where it
// re-orders a list, and where it changes an attribute's path or name item (the index keeps
// both, so that a lookup reads no attribute record, and the list's order with each name
// item, so that a pass for a few items reads no other record); ModelIndexesRebuild drops
// every index (a list re-linked wholesale).
//
// Beside it each entity record knows whether every attribute of its list holds logical
// position -1 but for a few the index names, so that a migration step that takes every
// position of an entity it passes writes only those it gave a position since: the model
// code tells it where it gives an attribute a position.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/win_types.h"
#include "model/model_records.h"

// The attribute has just been linked into the entity's list, its link to the next set (or
// re-linked after an unlink, or moved in the list); unlinked: it has left the list (it is
// about to be freed or re-linked).
void AttIndexLinked(EntityRecord* entity, AttributeRecord* att);
void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att);
// The same, told the slot of att in the list order that AttIndexListOrder gave (slots keep
// their places while attributes only go), so that the order is not searched for it; a slot
// that no longer holds att, or kAttNoSlot, has it looked for.
constexpr uint32_t kAttNoSlot = ~uint32_t{0};
void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att, uint32_t slot);

// Asks the processor early for the lines AttIndexUnlinked(entity, att) will read and write
// for each of the n attributes at atts (of the entity's list), in steps, each reading only
// what the step before asked for: 0, the index's header; 1, the entries of the attributes
// and of the last one (which takes the place of one that goes); 2, the slots from where
// their hashes fall to the end (an erase moves those after its own one down). A deletion of
// several copies takes each step for all of them before the next, so that their lines
// arrive together instead of one after another; nothing changes.
void AttIndexFetchUnlink(EntityRecord* entity, AttributeRecord* const* atts, size_t n, int step);

// Drops the entity's index (the entity is being freed), or every index.
void AttIndexForget(EntityRecord* entity);
void AttIndexForgetAll(void);

// The exact short form of a path the index keeps beside each attribute, so that a lookup
// confirms a match without reading the attribute's path text: the ids of a plain path (steps
// of a dot and a decimal id without leading zeros, of at most nine digits) in 7-bit groups.
// Two paths that both have one are equal exactly when their forms are; a path of another
// shape, or whose form does not fit, has none and is compared by its text. The form holds
// fourteen steps of ids below 2,097,152: the paths of a model of 20,000 relationships
// whose identifying tree is fourteen deep.
struct PathKey {
  static constexpr uint8_t kBytes = 43;
  static constexpr uint8_t kNone = 0xFF;
  uint8_t size = 0;  // bytes used; kNone when the path has no short form
  uint8_t bytes[kBytes] = {};

  bool known() const { return size != kNone; }
  // One more step of the id (the path grows by a dot and the id's decimal text).
  void push(int64_t id) {
    if (size == kNone) return;
    if (id < 0 || id > 999999999) {
      size = kNone;
      return;
    }
    auto v = static_cast<uint64_t>(id);
    while (v >= 0x80) {
      if (size + 1 >= kBytes) {
        size = kNone;
        return;
      }
      bytes[size++] = static_cast<uint8_t>(v | 0x80);
      v >>= 7;
    }
    if (size == kBytes) {
      size = kNone;
      return;
    }
    bytes[size++] = static_cast<uint8_t>(v);
  }
  // The form of a path's text.
  static PathKey of(std::string_view path);
  // A path without a form.
  static PathKey none() {
    PathKey key;
    key.size = kNone;
    return key;
  }
  // Two known forms: whether their paths are equal.
  bool same(const PathKey& other) const {
    return size == other.size && std::memcmp(bytes, other.bytes, size) == 0;
  }
};

// Lookup result: no attribute of the entity has the item and path, exactly one has, or
// several have (the caller walks the list for the first).
enum class CopyLookup { None, One, Several };
// The attribute of entity with name item and path (null or "" for an owned record).
CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, AttributeRecord** found);
// The same with the path's hash (AttPathHash) and short form (PathKey::of) known already.
CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, uint64_t hash, AttributeRecord** found);
CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, uint64_t hash, const PathKey& key,
                              AttributeRecord** found);

// The attribute's path has changed; the second form is told the new path's hash
// (AttPathHash) and short form (PathKey::of). Its name item is taken again too. The first
// form is for a path written outside the migration walks: the model's copies no longer
// stand as migrated (ModelCopiesLag); the walks, which keep that mark themselves, use the
// second.
void AttIndexPathChanged(AttributeRecord* att);
void AttIndexPathChanged(AttributeRecord* att, uint64_t hash, const PathKey& key);
// The name item of att, an attribute of the entity's list, has changed.
void AttIndexItemChanged(EntityRecord* entity, AttributeRecord* att);

// The hash the index keeps of a path; a path one step longer hashes on from the shorter
// one's hash (FNV-1a), so that a walk down or up the relationships hashes each step once.
// Its state is of 32 bits (the value's high half is zero), all of it kept in each entry, so
// that a walk starting from an indexed attribute takes its path's hash from there.
uint64_t AttPathHash(std::string_view path);
uint64_t AttPathHashExtend(uint64_t hash, std::string_view more);
// Its starting value (the hash of the empty path) and the prime each byte is mixed in with:
// hash = (hash ^ byte) * prime, in 32 bits.
constexpr uint32_t kAttPathHashStart = 2166136261u;
constexpr uint32_t kAttPathHashPrime = 16777619u;
// The hash (AttPathHash) and short form (PathKey::of) of a path, read in one pass.
void AttPathHashAndKey(std::string_view path, uint64_t* hash, PathKey* key);

// The hash (AttPathHash) and short form (PathKey::of) of att's path as the index of its
// entity filed them, when that index is built and holds att: true then, so that a walk
// starting from att need not read its path again; false otherwise.
bool AttIndexPathForms(const AttributeRecord* att, uint64_t* hash, PathKey* key);
// The same from the index of the entity given, att's own, which the caller knows: att's
// record is read only for its place (not for its entity, on another line of it). False where
// that index does not hold att.
bool AttIndexPathForms(EntityRecord* entity, const AttributeRecord* att, uint64_t* hash,
                       PathKey* key);
// Asks the processor early for the lines AttIndexPathForms(entity, att) and a copy of att's
// path will read (its entry and its path text), and the line of att's record that holds its
// entity, so that a walk about to start from att, an attribute of the entity's list, finds
// them at hand; it reads nothing else and changes nothing.
void AttIndexFetchPathForms(const EntityRecord* entity, const AttributeRecord* att);

// Every attribute of the entity's list gets the logical position; through the index, whose
// records the processor can fetch side by side where the list is fetched one by one. For -1,
// while every attribute is known to hold -1 but those given a position through
// AttIndexSetPosition since, only those are written.
void AttIndexSetAllLogicalPositions(EntityRecord* entity, int16_t position);
// Some attribute of the entity's list may now hold a logical position other than -1 (code
// that writes positions by hand calls this); the second form writes att's position.
void AttIndexPositionsPlaced(EntityRecord* entity);
void AttIndexSetPosition(AttributeRecord* att, int16_t position);
// Whether every attribute of the entity's list is known to hold logical position -1 (a list
// without attributes is). Where an entity stops being so, the index tells the key migration
// walks (KeyWalksPlaced), and where it forgets what it knew of every entity too
// (KeyWalksForgetPlaced).
bool AttIndexKnownUnplaced(EntityRecord* entity);

// The attributes of the entity's list, in no particular order, appended to out: from its
// index when one is built, without reading their records, so that a pass reading one field
// of each can ask for them side by side instead of following the list's links one by one;
// otherwise from the list.
void AttIndexAtts(EntityRecord* entity, std::vector<AttributeRecord*>* out);

// An attribute of an entity's list as its index holds the list's order: its record and
// its name item, side by side with the others in list order.
struct AttListSlot {
  AttributeRecord* att;
  const AttNameDictItem* item;
};
// The entity's list in its order, from its index when one is built: size slots, the first
// attribute's first, among which the slots of attributes gone are empty (a null record),
// held until the list or its index next changes; null when no index is built (the list is
// walked then). A pass that wants the attributes of a few items reads their records only,
// and finds the record before each in the slot before it that is not empty (the list
// header before the first).
const AttListSlot* AttIndexListOrder(EntityRecord* entity, uint32_t* size);
// Asks the processor early for the slots AttIndexListOrder will give, while the entity
// record points at an index built for its list (otherwise it asks for nothing). It reads
// only the index and changes nothing.
void AttIndexFetchListOrder(const EntityRecord* entity);
// The entity's list holds the same attributes in another order (a sort re-linked it).
void AttIndexListReordered(EntityRecord* entity);

// Whether att is in the entity's list; att is compared, never read (it may be freed).
bool AttIndexHolds(EntityRecord* entity, const AttributeRecord* att);
// Counts every attribute record gone from a list (each unlink the index is told of, as
// every unlink is) and every index forgotten with its entity's list. While it stands still,
// a record seen in a list since is in it still, whatever was linked meanwhile.
uint64_t AttIndexRemovals(void);

// Debug check: every index built so far for the window's entities against its list; the
// problems found, one a line.
std::string AttIndexesCheck(HWND window);
