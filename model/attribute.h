// Attribute records and the ordered attribute list of an entity: creation and insertion,
// lookup by name, ordering by key kind and position, the link to the attribute's property
// set and the deletion of one record.
#pragma once

#include <cstring>
#include <string>

#include "domains/coldom_read.h"
#include "foundation/hstring.h"
#include "model/model_records.h"

struct ColDom;
struct NullOptionOfNew;

// Creates an attribute of key kind sharing item and links it after `after` (the list
// header for the head of the list). A domain given becomes the parent of a new local
// override. Null when the allocation fails.
AttributeRecord* AttCreate(EntityRecord* entity, int16_t key_kind, AttNameDictItem* item,
                           AttributeRecord* after, const char* name, ColDom* domain);
// AttCreate whose record's display takes the text parameters of display_kind (14: an owned
// attribute's, 15: a copy's) instead of those of the blank path it is made with: for a copy
// given its path just after, whose display would otherwise be set twice. With null_option,
// the null option the caller gives the copy right after is given with its default (see
// NullOptionOfNew).
AttributeRecord* AttCreateShownAs(EntityRecord* entity, int16_t key_kind, AttNameDictItem* item,
                                  AttributeRecord* after, const char* name, ColDom* domain,
                                  int display_kind, NullOptionOfNew* null_option = nullptr);
// While on, AttCreate gives a new attribute no default null option (and so no set of its
// own): a model file being read holds every attribute's sets. The previous setting.
bool AttCreateWithoutDefaultNull(bool on);
// The entity's attribute of that name, created when missing; null when the name is
// refused or already placed in this pass. Without validate a new attribute is always made.
AttributeRecord* AttInsertByName(EntityRecord* entity, const char* name, int16_t key_kind,
                                 int position, ColDom* domain, bool validate);

// owned_att for the records its path does not settle.
bool owned_att_by_owner(const AttributeRecord* att);
// True when the attribute's owner is its name item's owner and its path is blank; also
// for a null attribute and for a record without owner or name item. A record with an
// entity and an item whose path begins with a dot is a copy, answered without a call.
inline bool owned_att(const AttributeRecord* att) {
  if (att && att->owner && att->name_item && att->path && att->path[0] == '.') return false;
  return owned_att_by_owner(att);
}
// True when the two are one column of one entity.
bool AttsAreUnified(const AttributeRecord* a, const AttributeRecord* b);
// 0 for an owned attribute, else whether its name equals name exactly.
bool AttIsSameNamed(const AttributeRecord* att, const char* name);
bool AttNameEquals(const AttributeRecord* att, const char* name);

// The attribute-list header, with the entity's display parameters when full.
bool EntCreateAttList(EntityRecord* entity, bool full);
void EntFreeAttList(EntityRecord* entity);
AttributeRecord* EntFirstAtt(const EntityRecord* entity);
bool EntHasAtts(const EntityRecord* entity);
AttributeRecord* EntGetNthAtt(const EntityRecord* entity, int n);
AttributeRecord* EntGetNthDistinctAtt(EntityRecord* entity, int n);
bool EntHasKeyAtts(const EntityRecord* entity, int16_t key_kind, bool owned, bool migrated,
                   bool physical_only);
bool EntHasChildRelOfKind(const EntityRecord* entity, int32_t kind);
// The first attribute matching name at the logical level (exact) or by column name at the
// physical level (ignoring case); except and the attributes unified with it are skipped.
AttributeRecord* EntHasNamedAtt(const EntityRecord* entity, const char* name,
                                const AttributeRecord* except, bool logical, int dbms,
                                bool level_filter);
AttributeRecord* EntFindAttNamedLike(const AttributeRecord* att, const EntityRecord* entity,
                                     bool skip_same_item);
// The attribute before att in its entity's list (the header when it is first), or null.
AttributeRecord* EntAttPrev(const EntityRecord* entity, const AttributeRecord* att);
// Unlinks att from its entity's list; false when it is not in it.
bool EntUnlinkAtt(EntityRecord* entity, AttributeRecord* att);

// Marks of the distinct-attribute walks.
void EntClearAttMarks(EntityRecord* entity);
// Stores the mark and, when position is not negative, the logical (which 1) or physical
// (which 2) position, also on every following same-named migrated copy.
void AttSetMark(AttributeRecord* att, uint16_t mark, int position, int which);
// Whether AttSetMark on an attribute before att in the entity's list marks att as its
// namesake (att of another owner, named as an earlier attribute that is no view column).
// A walk that clears the marks and then marks each unmarked attribute skips exactly these.
bool AttHasEarlierNamesake(const EntityRecord* entity, const AttributeRecord* att);

// Positions: which 1 logical, 2 physical.
int AttGetPosition(const AttributeRecord* att, int which);
void AttSetPosition(AttributeRecord* att, int which_bits, int value);
// Re-links the list: mode 1 logical (key attributes first), mode 2 physical.
void EntSortAttributes(EntityRecord* entity, int mode, bool fill_physical);
// What sorting into physical order and back into logical order (modes 2 and 1, filling
// physical numbers) does to a table whose attributes already stand in key-first logical
// order numbered 0, 1, 2, ..., each without a physical number or with the same one, none
// a namesake of one before it: every physical number becomes the logical one and every
// attribute is marked, without a sort or a second read of the names. True when the table
// was such a table and that is done; false, the table untouched, when the sorts must run.
bool EntNumberPhysicalAsLogical(EntityRecord* entity);
void EntPlaceUnpositioned(EntityRecord* entity);
// Re-sorts the descendants whose copies wait for it (change bit 0x4).
void EntResortChanged(EntityRecord* entity);

// Property sets.
ColDom* AttGetColDom(const AttributeRecord* att);
ColDom* AttGetOwnColDom(const AttributeRecord* att);
ColDom* AttGetDomainColDom(const AttributeRecord* att, bool use_default);
void AttSetDomainColDom(AttributeRecord* att, ColDom* domain);
ColDom* AttGetOrCreateLocalColDom(AttributeRecord* att, EntityRecord* entity);

// The name (borrowed), or null. The name the attribute's own set holds is kept in the
// record (name_memo) once read, so that reading it again goes to the text alone, not
// through the set, its value list and the list's row. The name of a column's own override
// is kept only by the attribute that owns the set, to which a change of it is told
// (AttOwnNameChanged); any other set's name is kept till the next shared change.
const char* AttNameRead(const AttributeRecord* att);
// Whether the record keeps its name now (name_memo and name_memo_hash hold).
inline bool AttNameKept(const AttributeRecord* att) {
  return att && att->name_memo_stamp > ColDomSharedNameChanges() &&
         att->name_memo_set == att->property_set;
}
inline const char* AttNameRef(const AttributeRecord* att) {
  return AttNameKept(att) ? att->name_memo : AttNameRead(att);
}
// The hash kept with a name: equal texts hash alike; null hashes to 0, a text never does.
inline uint32_t AttNameHashOf(const char* text) {
  if (!text) return 0;
  uint32_t h = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    h = (h ^ *p) * 16777619u;
  return h | 1u;
}
// Whether att's name is text (exactly, null only for null), whose AttNameHashOf is given: a
// kept name of another hash is told apart without reading its text.
inline bool AttNameIs(const AttributeRecord* att, const char* text, uint32_t hash) {
  const char* name = AttNameRef(att);
  if (name == text) return true;
  if (!name || !text || (AttNameKept(att) && att->name_memo_hash != hash)) return false;
  return std::strcmp(name, text) == 0;
}
// Whether the two attributes' names are equal (exactly, null only for null); kept names of
// different hashes are told apart without reading their texts.
// Two kept names found equal once are equal while both are kept as they were: the first
// remembers the second's text and takes a new stamp, so that the text is trusted while the
// second keeps a name it kept before (an older stamp). A kept text is freed or replaced
// only with a change that ends its keep, and a keep taken again takes a newer stamp: a
// text remembered of a keep that has ended since is never trusted, even where another text
// now lies at its address.
inline bool AttNamesEqual(const AttributeRecord* a, const AttributeRecord* b) {
  const char* x = AttNameRef(a);
  const char* y = AttNameRef(b);
  if (x == y) return true;
  if (!x || !y) return false;
  bool kept = AttNameKept(a) && AttNameKept(b);
  if (kept) {
    if (a->name_memo_hash != b->name_memo_hash) return false;
    if (a->name_same_text == y && a->name_memo_stamp > b->name_memo_stamp) return true;
    if (b->name_same_text == x && b->name_memo_stamp > a->name_memo_stamp) return true;
  }
  if (std::strcmp(x, y) != 0) return false;
  if (kept) {
    auto* keeper = const_cast<AttributeRecord*>(a);
    keeper->name_same_text = y;
    keeper->name_memo_stamp = ColDomNameStamp();
  }
  return true;
}
// Debug consistency check: every kept name of the window's attributes against a fresh read;
// the problems found, one a line, or an empty string.
std::string AttNameMemoCheck(HWND window);
// New copies of the name, definition and note; *must_free tells whether to free them.
hstring AttGetName(const AttributeRecord* att, int* must_free);
hstring AttGetDef(const AttributeRecord* att, int* must_free);
hstring AttGetNote(const AttributeRecord* att, int* must_free);
hstring AttGetRoleName(const AttributeRecord* att, int* must_free);
// Stores a copy of name; a null name on a copy with a known parent takes the inherited one.
void AttSetName(AttributeRecord* att, const char* name);
void AttSetDef(AttributeRecord* att, const char* text);
void AttSetNote(AttributeRecord* att, const char* text);
void AttSetLogicalOnly(AttributeRecord* att, bool on);
bool AttGetLogicalOnly(const AttributeRecord* att);

int32_t AttGetColId(const AttributeRecord* att);
void AttSetColId(AttributeRecord* att, int32_t id);
const char* AttGetLastDBColName(const AttributeRecord* att);
void AttSetLastDBColName(AttributeRecord* att, hstring name);
AttributeRecord* AttSetFlag(AttributeRecord* att, uint16_t bits, bool on);
uint16_t SetShowDatatype(uint16_t* word, bool on);
uint16_t SetShowUDD(uint16_t* word, bool on);
bool GetShowDatatype(uint16_t word);
bool GetShowUDD(uint16_t word);

// Frees an attribute that its caller has unlinked, with everything it owns.
void AttDelete(EntityRecord* entity, AttributeRecord* att);
// AttDelete for a caller that has also taken the attribute out of its entity's indexes
// (AttIndexUnlinked) and noted the copies lagging (ModelCopiesLag): a second removal would
// search the indexes whole for a record they no longer hold.
void AttDeleteUnlinked(EntityRecord* entity, AttributeRecord* att);
// Asks the processor early, together, for the lines that unlinking and deleting the n
// attributes of entity's list at atts (AttIndexUnlinked, then AttDeleteUnlinked, one after
// another) will read and write: their records, their own property sets and value lists, and
// what the entity's indexes and set table hold of them. It reads only the records, indexes
// and sets it asked for a step before, and changes nothing; a deletion of a few dozen copies
// of one table calls it before the first, so that their lines arrive at once instead of
// each when its deletion comes to it.
void AttFetchForDeletion(EntityRecord* entity, AttributeRecord* const* atts, size_t n);
// Asks the processor early for the whole block the attribute lies in (its display
// parameters after the record, and the pool's header before it, which its free reads); it
// reads nothing.
void AttFetchBlock(const AttributeRecord* att);
// Sets the copy's cached parent attribute, keeping the heir counts of the old and the new
// parent in step.
void AttSetParentAtt(AttributeRecord* copy, AttributeRecord* parent);
// Debug check: every attribute's heir count against the records naming it as parent; the
// problems found, one a line.
std::string AttHeirsCheck(HWND window);
