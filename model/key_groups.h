// Key groups: the alternate keys ("AK" and a number) and inversion entries ("IE" and a
// number) of an entity, each a list of member attributes mirrored by a membership link on
// every member attribute. Naming, membership changes, the rebuild that keeps both sides
// consistent, deletion, the marker text shown beside an attribute and stored with it, and
// the text-export form.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "model/model_records.h"

struct KeyGroupMember {
  int32_t word;
  hstring att_name;  // the attribute's name while it is not resolved
  AttributeRecord* att;
  KeyGroupMember* next;
  KeyGroupMember* prev;  // the previous member or the group's head
};

struct KeyGroupNode {
  hstring name;
  KeyGroupMember* members;  // empty head
  KeyGroupNode* next;
};

// One membership of an attribute: {group name (own copy), the member, next}.
struct KeyGroupLink {
  hstring group_name;
  KeyGroupMember* member;
  KeyGroupLink* next;
};

// Names.
// "AK" or "IE" followed only by decimal digits (none at all included).
bool KeyGroupIsValidName(const char* text);
// A new heap string: the prefix and one more than the largest number after it among the
// entity's group names.
hstring KeyGroupNextName(const EntityRecord* entity, bool alternate_key);
// A new heap string: "X", the group name and the table's name for the DBMS, cut to the
// DBMS's index-name length.
hstring KeyGroupIndexName(const EntityRecord* table, const char* group_name, DbmsId dbms);

// Groups and members.
KeyGroupNode* KeyGroupFindOrCreate(EntityRecord* entity, const char* name);
KeyGroupNode* KeyGroupFind(const EntityRecord* entity, const char* name);
KeyGroupMember* KeyGroupAddMember(EntityRecord* entity, AttributeRecord* att, KeyGroupNode* group);
KeyGroupMember* KeyGroupAddAttByName(EntityRecord* entity, AttributeRecord* att, const char* name);
KeyGroupNode* KeyGroupFirstAlternateKey(KeyGroupNode* groups);
typedef void (*KeyGroupMemberAction)(KeyGroupMember* member, EntityRecord* entity, void* argument);
void KeyGroupMembersForEachDistinct(KeyGroupNode* group, KeyGroupMemberAction action,
                                    EntityRecord* entity, void* argument);
// Adds the attribute to the groups named in a marker text such as "(AK1,IE2)"; the text is
// cut in place at its separators. Names that are not group names are skipped.
void KeyGroupsAddAttFromText(EntityRecord* entity, AttributeRecord* att, char* text);
// Cuts text at its first "(" (trimming the blanks before it) and returns the text after
// it; null when there is none.
char* KeyColumnsSplitAtParen(char* text);

// Rebuild.
// Ensures the membership links of every group member. An entity without groups has no
// link to ensure, which is told inline: a migration asks after every copy it places.
void KeyGroupsEnsureLinks(EntityRecord* entity);
inline void KeyGroupsRebuildMembership(EntityRecord* entity, int) {
  if (entity && entity->key_groups) KeyGroupsEnsureLinks(entity);
}
// Resolves the members known only by name (creating a non-key attribute when the entity
// has none of that name), then ensures the links.
void KeyGroupsResolveAll(EntityRecord* entity);

// Deletion.
void KeyGroupDelete(EntityRecord* entity, const char* name);
// Frees a whole link list of one attribute with its members, then deletes every group of
// the entity left without members.
void KeyGroupsDeleteAttLinks(EntityRecord* entity, KeyGroupLink* links);
// Frees the links of every attribute and every group of the entity.
void EntFreeKeyGroups(EntityRecord* entity);

// Texts.
// "(" name "," name ... ")" over the attribute's links, newest first; null when it has
// none. With for_display the groups whose index is hidden at the level are left out, with
// with_positions each name is followed by "." and the attribute's position in the index.
hstring KeyGroupMarkerText(const AttributeRecord* att, const EntityRecord* table, bool for_display,
                           bool physical, bool with_positions);
// Appends the ALTERNATE KEY / INVERSION ENTRY blocks of the structured text export.
hstring KeyGroupsAppendText(hstring string, const KeyGroupNode* groups, const EntityRecord* entity);
