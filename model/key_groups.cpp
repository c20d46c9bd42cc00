// Freeing key groups and memberships.
#include "model/key_groups.h"

#include "foundation/memory.h"

namespace {

void free_member(KeyGroupMember* member) {
  if (!member) return;
  if (member->prev) member->prev->next = member->next;
  if (member->next) member->next->prev = member->prev;
  mem_free(member->att_name);
  mem_free(member);
}

void free_group(KeyGroupNode* group) {
  KeyGroupMember* member = group->members ? group->members->next : nullptr;
  while (member) {
    KeyGroupMember* next = member->next;
    mem_free(member->att_name);
    mem_free(member);
    member = next;
  }
  mem_free(group->members);
  mem_free(group->name);
  mem_free(group);
}

}  // namespace

void KeyGroupsRebuildMembership(EntityRecord*, int) {}

void KeyGroupsAddAttFromText(EntityRecord*, AttributeRecord*, char*) {}

void KeyGroupsDeleteAttLinks(EntityRecord* entity, KeyGroupLink* links) {
  while (links) {
    KeyGroupLink* next = links->next;
    free_member(links->member);
    mem_free(links->group_name);
    mem_free(links);
    links = next;
  }
  if (!entity) return;
  KeyGroupNode** link = &entity->key_groups;
  while (*link) {
    KeyGroupNode* group = *link;
    if (!group->members || !group->members->next) {
      *link = group->next;
      free_group(group);
      entity->change |= ENTC_KEYS;
    } else {
      link = &group->next;
    }
  }
}

void EntFreeKeyGroups(EntityRecord* entity) {
  if (!entity) return;
  if (entity->atts) {
    for (AttributeRecord* att = entity->atts->next; att; att = att->next) {
      KeyGroupLink* link = att->key_groups;
      while (link) {
        KeyGroupLink* next = link->next;
        mem_free(link->group_name);
        mem_free(link);
        link = next;
      }
      att->key_groups = nullptr;
    }
  }
  KeyGroupNode* group = entity->key_groups;
  while (group) {
    KeyGroupNode* next = group->next;
    free_group(group);
    group = next;
  }
  entity->key_groups = nullptr;
}
