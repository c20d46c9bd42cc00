// An index of each entity's attributes by name, kept beside the attribute list, so that
// finding the attributes named like one (its namesakes, whose property sets follow its
// own) costs the number of those attributes instead of the length of the list: every new
// copy a key migration makes asks for its namesakes.
//
// An entity's index is built from its list at its first lookup; the entity record points
// at it. It holds each attribute of the list either by the hash of the name that its own
// set holds (a kept name, AttNameKept) or, while its name is not kept, among the few whose
// names are read again at each lookup. A kept name changes only with a shared change of
// names (ColDomSharedNameChanges), which makes the index read every name again at its next
// lookup, with a change of the one attribute's own name (AttOwnNameChanged), or with a new
// property set, of which the model code tells it (AttNamesakesSetChanged): either moves
// that attribute alone among the unsettled. It learns of links and unlinks through the copy index's
// notifications (model/att_copy_index.h). The list stays the truth: what the index offers
// is checked against each record before it is answered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domains/coldom_read.h"
#include "kelvo/win_types.h"
#include "model/attribute.h"
#include "model/model_records.h"

// The attribute has been linked into the entity's list, or has left it. With fresh, the
// caller knows that att was not in the list before (the copy index built for the list did
// not hold it), so that the index does not look for it among what it holds; debug builds
// look all the same and count a record found as a difference.
void AttNamesakesLinked(EntityRecord* entity, AttributeRecord* att, bool fresh = false);
void AttNamesakesUnlinked(EntityRecord* entity, AttributeRecord* att);
// Asks the processor early for the lines AttNamesakesUnlinked(entity, att) will read for each
// of the n attributes at atts, in steps as AttIndexFetchUnlink takes them: 0, the entity's
// index; 1, the slots where their kept hashes put them and the unsettled ones. Nothing
// changes.
void AttNamesakesFetchUnlink(EntityRecord* entity, AttributeRecord* const* atts, size_t n,
                             int step);
// The attribute's property_set now names another set (its name may have changed with it).
void AttNamesakesSetChanged(AttributeRecord* att);
// The same after att's property_set has been replaced, given the set it named before: only
// an attribute whose record keeps the name of the set it left (name_memo_set) can be held
// by the hash of that name, so that no other is looked for. Its keep ends with it, so that
// a set made later at the address of the one it left is not taken for it. A column's own
// override taken over from another attribute (or from none) may still be kept by the one
// that owned it, which a change of its name would not reach (it reaches the owner only):
// every keep ends.
// The attribute's kept name ends: its stamp, and its place in its table's name index.
inline void AttNameKeepEnded(AttributeRecord* att) {
  AttNamesakesSetChanged(att);
  att->name_memo_stamp = 0;
}
inline void AttNamesakesSetReplaced(AttributeRecord* att, const ColDom* previous) {
  if (previous && att->name_memo_set == previous) AttNameKeepEnded(att);
  const ColDom* now = att->property_set;
  if (now && now->kind == COLDOM_LOCAL && now->owner != att) ColDomNamesChanged();
}
// The name set holds itself has been replaced or removed. Only the attribute that owns a
// column's own override keeps its name (AttNameRead): while that attribute still has the
// set, it drops what it kept and leaves its entity's index settled by it; any other set
// may be kept by many, and every keep ends (ColDomNamesChanged).
void AttOwnNameChanged(const ColDom* set);
// The attribute's own override (its property set, owned by it) has just been given text as
// its name, whose AttNameHashOf is hash: its record keeps the name from now on as its next
// AttNameRead would keep it, so that the first read of a new copy's name neither finds it in
// the set again nor hashes the text. Nothing is kept unless the set holds text itself (a
// store that failed leaves it without).
void AttNameKeepStored(AttributeRecord* att, const char* text, uint32_t hash);
// Drops the entity's index (the entity is being freed), or every index.
void AttNamesakesForget(EntityRecord* entity);
void AttNamesakesForgetAll(void);

// The attributes of the entity's list other than att that are no view column and not
// owned (owned_att) and whose name is name (hash: its AttNameHashOf), in list order,
// appended to out.
void EntNamesakes(EntityRecord* entity, const AttributeRecord* att, const char* name, uint32_t hash,
                  std::vector<AttributeRecord*>* out);

// Every attribute of the entity's list whose name is name (hash: its AttNameHashOf),
// whatever its kind or owner, appended to out in no particular order.
void EntAttsNamed(EntityRecord* entity, const char* name, uint32_t hash,
                  std::vector<AttributeRecord*>* out);
// Whether the entity's list may hold an attribute other than att named as att is now (att
// keeping its name): false where EntAttsNamed would find none but att, as its index tells
// without looking the name up in most tables: it holds every attribute settled, att among
// them by the tag of the hash att keeps, and no two of them bear one tag.
bool EntMayHoldOtherNamed(EntityRecord* entity, const AttributeRecord* att);
// The owned attributes (owned_att) of the entity's list that are no view column and whose
// name is name, in list order, appended to out.
void EntOwnedNamesakes(EntityRecord* entity, const char* name, uint32_t hash,
                       std::vector<AttributeRecord*>* out);
// Every attribute of the entity's list that may share its name with another (each that
// does, perhaps with a few that do not), appended to out in address order, when the index
// tells: then it is built and of the current names, and true is returned; false where it
// cannot tell without reading the names again. Attributes whose name reads as none share
// the empty name's hash, so two of them may be among them. Of the records only those the
// index holds unsettled are read.
bool EntNamesakeCandidates(EntityRecord* entity, std::vector<const AttributeRecord*>* out);
// The last record of the entity's list (its header when the list is empty; null without a
// list): kept beside the index, so that placing a copy at the end reads no other record.
AttributeRecord* EntLastAtt(EntityRecord* entity);

// Debug builds: the key migration's placement and the numbering of a sorted list compare
// what they take from these lookups with what a walk of the list finds, and count each
// difference here; the check below reports any.
void AttNamesakesNoteDifference(void);

// Debug check: every index of the window's entities that is still of the current names
// against their lists and the names their records keep; the problems found, one a line.
std::string AttNamesakesCheck(HWND window);

// Debug builds: asks AttHasEarlierNamesake about an attribute EarlierNames answered without
// it, and keeps a different answer for AttEarlierNamesCheck.
void AttEarlierNamesRecheck(const EntityRecord* entity, const AttributeRecord* att);
// The attributes EarlierNames took as the first of their names wrongly, one a line.
std::string AttEarlierNamesCheck(void);

// AttHasEarlierNamesake for the attributes of a walk of an entity's list in list order, each
// asked once, by a walk that changes no name on the way. The names the walk has passed (no
// view columns) are kept as a 512-bit filter of their kept hashes: an attribute whose kept
// name hashes to a bit none of them set has no earlier namesake, which is told without
// reading its path, its name item or any earlier record again. Any other attribute, and
// every one after a name that was not kept, is asked AttHasEarlierNamesake.
class EarlierNames {
 public:
  bool has_earlier(const EntityRecord* entity, const AttributeRecord* att) {
    if (!pass(att)) return AttHasEarlierNamesake(entity, att);
#ifndef NDEBUG
    AttEarlierNamesRecheck(entity, att);
#endif
    return false;
  }
  // Takes att's name into the filter without asking; true when no name passed before can be
  // att's: att is a view column, or its name is kept, of a bit no earlier name set, and
  // every earlier name was kept.
  bool pass(const AttributeRecord* att) {
    if (att->key_kind == KEY_VIEW_COLUMN) return true;
    if (!AttNameKept(att)) {
      unkept_ = true;
      return false;
    }
    // The top nine bits of the hash choose the bit (its lowest bit is always set).
    uint32_t at = att->name_memo_hash >> 23;
    uint64_t bit = uint64_t{1} << (at & 63);
    uint64_t& word = seen_[at >> 6];
    bool clear = !unkept_ && !(word & bit);
    word |= bit;
    return clear;
  }

 private:
  uint64_t seen_[8] = {};
  bool unkept_ = false;
};
