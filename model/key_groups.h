// Key groups: the alternate keys ("AK" and a number) and inversion entries ("IE" and a
// number) of an entity, each a list of member attributes mirrored by a membership link on
// every member attribute. The groups are built by the key-group module; the model core
// frees them with their entity and attributes and asks for the membership rebuild after
// it changes attribute lists. Until the key-group module lands, no entity has groups.
#pragma once

#include "foundation/hstring.h"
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

// Ensures the membership links of every group member (nothing while there are no groups).
void KeyGroupsRebuildMembership(EntityRecord* entity, int word);
// Adds the attribute to the groups named in a marker text such as "(AK1,IE2)"; nothing is
// added while the key-group module is not there.
void KeyGroupsAddAttFromText(EntityRecord* entity, AttributeRecord* att, char* text);
// Frees a whole link list of one attribute with its members, then deletes every group of
// the entity left without members.
void KeyGroupsDeleteAttLinks(EntityRecord* entity, KeyGroupLink* links);
// Frees the links of every attribute and every group of the entity.
void EntFreeKeyGroups(EntityRecord* entity);
