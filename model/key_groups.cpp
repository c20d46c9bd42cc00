// Key groups of an entity and the membership links of its attributes.
#include "model/key_groups.h"

#include <cstring>
#include <vector>

#include "dbms/dbms_naming.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_tables.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_access.h"

namespace {

// Keeps each entity's alternate-key and inversion groups and the links that tie attributes to
// them. The same membership is held twice: a group owns a list of members pointing at attributes,
// and an attribute owns a list of links, each with a group name and a pointer to a member. Members
// belong to their group and links only refer to them, so removal has to settle both sides. Groups
// come from names or from parsed text, members still known by name are resolved to attributes, and
// links are then filled in from the members. Names compare by exact text, and a null name equals
// nothing, not even another null.
bool text_equal(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

KeyGroupMember* new_member(void) {
  return static_cast<KeyGroupMember*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(KeyGroupMember)));
}

// The first real member's prev is the group's header member, so taking out any member, even the
// first, needs no update of the group itself.
void unlink_member(KeyGroupMember* member) {
  if (member->prev) member->prev->next = member->next;
  if (member->next) member->next->prev = member->prev;
  member->prev = member->next = nullptr;
}

void free_member(KeyGroupMember* member) {
  if (!member) return;
  unlink_member(member);
  mem_free(member->att_name);
  mem_free(member);
}

// The header is freed apart from the members after it, since the walk starts at its next. Links
// still pointing at these members are not touched, so callers have to drop them first.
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

// The header does not count as a member: a group with the header alone is empty, as is one without
// a header.
bool group_is_empty(const KeyGroupNode* group) { return !group->members || !group->members->next; }

// Another attribute of the entity, not holding `skip`, whose links use the member.
AttributeRecord* other_holder(const EntityRecord* entity, const KeyGroupMember* member,
                              const KeyGroupLink* skip) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    // The list head identifies the attribute to leave out. With a null skip this passes over
    // attributes without links, which could not match anyway.
    if (a->key_groups == skip) continue;
    for (KeyGroupLink* l = a->key_groups; l; l = l->next)
      if (l->member == member) return a;
  }
  return nullptr;
}

// Frees one link of the attribute whose list is `list`. Its member goes with it unless a
// same-named twin in the entity shares it: the twin keeps the member, so that no link is
// left pointing at freed memory.
void release_link(EntityRecord* entity, KeyGroupLink* link, const KeyGroupLink* list) {
  // Without an entity no twin can be looked for, and the member is freed with the link. When a
  // twin is found the member is pointed at it, so it no longer refers to the attribute that is
  // giving it up.
  if (KeyGroupMember* member = link->member) {
    if (AttributeRecord* twin = entity ? other_holder(entity, member, list) : nullptr)
      member->att = twin;
    else
      free_member(member);
  }
  mem_free(link->group_name);
  mem_free(link);
}

void free_links(KeyGroupLink* link) {
  while (link) {
    KeyGroupLink* next = link->next;
    mem_free(link->group_name);
    mem_free(link);
    link = next;
  }
}

bool has_link(const AttributeRecord* att, const char* name) {
  for (const KeyGroupLink* l = att->key_groups; l; l = l->next)
    if (text_equal(l->group_name, name)) return true;
  return false;
}

// Gives the attribute at most one link per group name. KeyGroupAddAttByName hands back the
// existing member when the attribute, or one unified with it, is already in the group, so twins
// end up with links to one shared member.
void ensure_link(EntityRecord* entity, KeyGroupNode* group, AttributeRecord* att) {
  if (has_link(att, group->name)) return;
  KeyGroupMember* member = KeyGroupAddAttByName(entity, att, group->name);
  auto* link = static_cast<KeyGroupLink*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(KeyGroupLink)));
  if (!link) return;
  link->group_name = kvostr_dup(group->name);
  link->member = member;
  link->next = att->key_groups;
  att->key_groups = link;
}

// An attribute that owned_att accepts gets a link for itself alone; for others, every same-named
// attribute of the entity is linked too. Members without an attribute are passed over, which is
// why KeyGroupsResolveAll resolves names first. A member added during the walk goes to the tail
// and is visited in its turn.
void ensure_links(EntityRecord* entity) {
  for (KeyGroupNode* group = entity->key_groups; group; group = group->next) {
    for (KeyGroupMember* m = group->members ? group->members->next : nullptr; m; m = m->next) {
      AttributeRecord* att = m->att;
      if (!att) continue;
      if (owned_att(att)) {
        ensure_link(entity, group, att);
        continue;
      }
      const char* name = AttNameRef(att);
      for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
        if (a == att || AttIsSameNamed(a, name)) ensure_link(entity, group, a);
    }
  }
}

// The number after the prefix as the decimal reader takes it: an optional minus sign, then
// the digits up to the first other character; 0 when there are none.
long number_after(const char* text) {
  bool negative = *text == '-';
  if (negative) ++text;
  long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10 + (*text - '0');
  return negative ? -v : v;
}

const char* skip_blanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// The name as the text export writes it: outer blanks cut, inner blanks and line breaks
// turned into "-".
hstring append_export_name(hstring out, const char* name) {
  if (!name) return out;
  const char* begin = name;
  while (*begin == ' ' || *begin == '\r' || *begin == '\n') ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && (end[-1] == ' ' || end[-1] == '\r' || end[-1] == '\n')) --end;
  for (const char* p = begin; p < end; ++p)
    out = kvostr_append_char(out, *p == ' ' || *p == '\r' || *p == '\n' ? '-' : *p);
  return out;
}

}  // namespace

// Needs a capital AK or IE followed by digits only. "AK12" passes and "AK1x" does not; a bare "AK"
// passes, as there is no character after the prefix to refuse.
bool KeyGroupIsValidName(const char* text) {
  if (!text || !(std::strncmp(text, "AK", 2) == 0 || std::strncmp(text, "IE", 2) == 0))
    return false;
  for (const char* p = text + 2; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Takes one more than the largest number in use, so gaps are not filled: with AK1 and AK3 present
// the next is AK4. Inversion groups are counted separately, and an entity without groups, or a
// null one, starts at 1.
hstring KeyGroupNextName(const EntityRecord* entity, bool alternate_key) {
  const char* prefix = alternate_key ? "AK" : "IE";
  long largest = 0;
  for (const KeyGroupNode* g = entity ? entity->key_groups : nullptr; g; g = g->next)
    if (g->name && std::strncmp(g->name, prefix, 2) == 0) {
      long n = number_after(g->name + 2);
      if (n > largest) largest = n;
    }
  return kvostr_append_long(kvostr_dup(prefix), "", largest + 1);
}

// Joins "X", the group name and the table's name for the DBMS, so AK1 on a table named ORDERS
// gives XAK1ORDERS. Truncation comes last because the limit applies to the joined name.
hstring KeyGroupIndexName(const EntityRecord* table, const char* group_name, DbmsId dbms) {
  hstring name = kvostr_dup("X");
  name = kvostr_append_opt(name, group_name);
  name = kvostr_append_free(name, TableGetNameForDBMS(table, dbms));
  int kind = dbms == 177 || dbms == 181 ? 4 : dbms == 180 || dbms == 182 ? 3 : 5;
  if (name) DBMSTruncateName(dbms, kind, name);
  return name;
}

KeyGroupNode* KeyGroupFind(const EntityRecord* entity, const char* name) {
  for (KeyGroupNode* g = entity ? entity->key_groups : nullptr; g; g = g->next)
    if (text_equal(g->name, name)) return g;
  return nullptr;
}

KeyGroupNode* KeyGroupFindOrCreate(EntityRecord* entity, const char* name) {
  if (!entity || !name) return nullptr;
  if (KeyGroupNode* g = KeyGroupFind(entity, name)) return g;
  // Set before the allocations, so the entity is marked as changed even when creating the group
  // fails.
  entity->change |= ENTC_KEYS;
  auto* group = static_cast<KeyGroupNode*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(KeyGroupNode)));
  if (!group) return nullptr;
  group->members = new_member();
  group->name = kvostr_dup(name);
  // A group enters the list only with both its header member and its name, since KeyGroupAddMember
  // refuses a group without a header.
  if (!group->members || !group->name) {
    mem_free(group->members);
    mem_free(group->name);
    mem_free(group);
    return nullptr;
  }
  group->next = entity->key_groups;
  entity->key_groups = group;
  return group;
}

// New members go to the tail, so member order is the order of adding. Adding an attribute again
// returns its present member and leaves the order alone, though the entity is still marked as
// changed.
KeyGroupMember* KeyGroupAddMember(EntityRecord* entity, AttributeRecord* att, KeyGroupNode* group) {
  if (!entity || !group || !group->members) return nullptr;
  entity->change |= ENTC_KEYS;
  KeyGroupMember* last = group->members;
  for (KeyGroupMember* m = group->members->next; m; m = m->next) {
    // Same-named migrated twins are one column and share one member.
    if (m->att && (m->att == att || AttsAreUnified(m->att, att))) return m;
    last = m;
  }
  KeyGroupMember* member = new_member();
  if (!member) return nullptr;
  member->att = att;
  member->prev = last;
  last->next = member;
  return member;
}

KeyGroupMember* KeyGroupAddAttByName(EntityRecord* entity, AttributeRecord* att, const char* name) {
  return KeyGroupAddMember(entity, att, KeyGroupFindOrCreate(entity, name));
}

KeyGroupNode* KeyGroupFirstAlternateKey(KeyGroupNode* groups) {
  for (KeyGroupNode* g = groups; g; g = g->next)
    if (g->name && g->name[0] == 'A') return g;
  return nullptr;
}

// Calls the action for members whose attribute is the first in list order among those AttSetMark
// marks together. The marks serve only to collect these into the vector and are cleared before any
// action runs, so an action may use marks itself.
void KeyGroupMembersForEachDistinct(KeyGroupNode* group, KeyGroupMemberAction action,
                                    EntityRecord* entity, void* argument) {
  if (!group || !action || !entity || !group->members) return;
  std::vector<AttributeRecord*> distinct;
  EntClearAttMarks(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    distinct.push_back(a);
    AttSetMark(a, 1, -1, 0);
  }
  EntClearAttMarks(entity);
  for (KeyGroupMember* m = group->members->next; m;) {
    KeyGroupMember* next = m->next;  // the action may free the member
    for (AttributeRecord* a : distinct)
      if (a == m->att) {
        action(m, entity, argument);
        break;
      }
    m = next;
  }
}

// Cuts the caller's text in place, writing a terminator over each comma or closing parenthesis.
// "(AK1, IE2)" yields AK1, then IE2 after the blank is skipped, and stops at the terminator after
// the parenthesis. Pieces that are not valid group names are ignored.
void KeyGroupsAddAttFromText(EntityRecord* entity, AttributeRecord* att, char* text) {
  if (!entity || !text) return;
  char* p = text;
  if (*p == '(') ++p;
  while (*p) {
    char* piece = p;
    while (*p && *p != ',' && *p != ')') ++p;
    // Noted before the terminator is written below; afterwards a separator and the real end of the
    // text would look alike, and the step to p + 1 would run past the end.
    bool more = *p != '\0';
    *p = '\0';
    if (KeyGroupIsValidName(piece)) KeyGroupAddAttByName(entity, att, piece);
    if (!more) break;
    p = const_cast<char*>(skip_blanks(p + 1));
  }
}

// Splits "CUST_ID (AK1,IE2)" into "CUST_ID", left in text with its trailing blanks cut, and the
// returned "AK1,IE2)". The opening parenthesis is dropped, which KeyGroupsAddAttFromText accepts.
// Text without a parenthesis is left as it was and gives null.
char* KeyColumnsSplitAtParen(char* text) {
  if (!text) return nullptr;
  char* paren = std::strchr(text, '(');
  if (!paren) return nullptr;
  *paren = '\0';
  for (char* end = paren; end > text && end[-1] == ' ';) *--end = '\0';
  return paren + 1;
}

void KeyGroupsEnsureLinks(EntityRecord* entity) {
  if (entity) ensure_links(entity);
}

// Turns members known only by name into members with an attribute, creating a non-key attribute
// when the entity has none of that name. A member whose attribute cannot be created keeps its
// name, and KeyGroupsAppendText still writes it from there.
void KeyGroupsResolveAll(EntityRecord* entity) {
  if (!entity) return;
  for (KeyGroupNode* group = entity->key_groups; group; group = group->next) {
    for (KeyGroupMember* m = group->members ? group->members->next : nullptr; m; m = m->next) {
      if (m->att || !m->att_name) continue;
      AttributeRecord* found = nullptr;
      // Starts at the list's own head so that an entity without attributes still has a place to
      // insert after. The walk goes on past a match, but last is used only when nothing matched,
      // and is then the final attribute.
      AttributeRecord* last = entity->atts;
      for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
        if (!found && text_equal(AttNameRef(a), m->att_name)) found = a;
        last = a;
      }
      if (!found && last) {
        AttNameDictItem* item = AttNameDictItemNew(entity->id, m->att_name, KEY_NON_KEY);
        found = AttCreate(entity, KEY_NON_KEY, item, last, m->att_name, nullptr);
        // The dictionary item was made for this attribute, so it is given back when the attribute
        // could not be created.
        if (!found && item) AttNameDictRelease(entity->id, item);
      }
      if (!found) continue;
      m->att = found;
      mem_free(m->att_name);
      m->att_name = nullptr;
    }
  }
  ensure_links(entity);
}

// Links are removed before the group, because freeing the group frees the members they point at.
// Links with this name are removed even when the entity has no such group.
void KeyGroupDelete(EntityRecord* entity, const char* name) {
  if (!entity || !name) return;
  KeyGroupNode** slot = &entity->key_groups;
  while (*slot && !text_equal((*slot)->name, name)) slot = &(*slot)->next;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    KeyGroupLink** l = &a->key_groups;
    while (*l) {
      KeyGroupLink* link = *l;
      if (text_equal(link->group_name, name)) {
        *l = link->next;
        // The group's members all go with the group below; a link to a group the entity
        // no longer has is released on its own.
        if (*slot) {
          // free_links frees a whole chain, so the link is cut off first; otherwise the
          // attribute's remaining links would go with it.
          link->next = nullptr;
          free_links(link);
        } else {
          release_link(entity, link, a->key_groups);
        }
      } else {
        l = &link->next;
      }
    }
  }
  entity->change |= ENTC_KEYS;
  if (KeyGroupNode* group = *slot) {
    *slot = group->next;
    free_group(group);
  }
}

// Releases a whole link list, then removes every group of the entity that is empty, not just those
// these links belonged to. With a null entity only the links and their members are freed.
void KeyGroupsDeleteAttLinks(EntityRecord* entity, KeyGroupLink* links) {
  const KeyGroupLink* list = links;
  while (links) {
    KeyGroupLink* next = links->next;
    release_link(entity, links, list);
    links = next;
  }
  if (!entity) return;
  KeyGroupNode** slot = &entity->key_groups;
  while (*slot) {
    KeyGroupNode* group = *slot;
    if (group_is_empty(group)) {
      *slot = group->next;
      free_group(group);
      entity->change |= ENTC_KEYS;
    } else {
      slot = &group->next;
    }
  }
}

// Links are freed without their members, which go once each with their group even when several
// attributes share one.
void EntFreeKeyGroups(EntityRecord* entity) {
  if (!entity) return;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    free_links(a->key_groups);
    a->key_groups = nullptr;
  }
  KeyGroupNode* group = entity->key_groups;
  while (group) {
    KeyGroupNode* next = group->next;
    free_group(group);
    group = next;
  }
  entity->key_groups = nullptr;
}

void kvoDeleteAttGroup(EntityRecord* entity, const char* name) {
  KeyGroupDelete(entity, name);
  KeyGroupsRebuildMembership(entity, 0);
}

// Adding works from the group side and creates the group if needed; removing works from the
// attribute's links, so an attribute without a link of that name loses nothing. Membership is
// rebuilt in both cases.
void kvoAltKeyEA(HWND, const char* name, EntityRecord* entity, AttributeRecord* att, int add) {
  if (!entity || !att || !name) return;
  if (add) {
    hstring copy = kvostr_dup(name);
    KeyGroupAddAttByName(entity, att, copy);
    mem_free(copy);
  } else {
    for (KeyGroupLink** l = &att->key_groups; *l; l = &(*l)->next) {
      KeyGroupLink* link = *l;
      if (!text_equal(link->group_name, name)) continue;
      *l = link->next;
      // The link is already out of the list, so the current head still identifies this attribute
      // and keeps it from being taken for its own twin.
      release_link(entity, link, att->key_groups);
      entity->change |= ENTC_KEYS;
      break;
    }
  }
  KeyGroupsRebuildMembership(entity, 0);
}

// The display form leaves out the groups whose index is hidden at the level (logical-only
// ones at the physical level, physical-only ones at the logical level); the position form
// follows each name with the attribute's position in the group's index.
hstring KeyGroupMarkerText(const AttributeRecord* att, const EntityRecord* table, bool for_display,
                           bool physical, bool with_positions) {
  // Null means there is nothing to show, which is also the result when every group is hidden, so
  // no empty "()" is made. Without a table nothing is hidden and no positions are added.
  if (!att || !att->key_groups) return nullptr;
  auto* t = const_cast<EntityRecord*>(table);
  hstring out = nullptr;
  for (const KeyGroupLink* l = att->key_groups; l; l = l->next) {
    if (!l->group_name) continue;
    if (for_display && t &&
        (physical ? KeyGroupFlagBit1(t, l->group_name) : KeyGroupFlagBit2(t, l->group_name)))
      continue;
    // The parenthesis is opened by the first group actually shown, not the first in the list, so
    // hidden groups leave no stray comma: "(AK1,IE2)".
    out = kvostr_append(out, out ? "," : "(");
    out = kvostr_append(out, l->group_name);
    if (with_positions && t) out = IndexMemberAppendPosition(t, l->group_name, out, att);
  }
  return out ? kvostr_append(out, ")") : nullptr;
}

hstring KeyGroupsAppendText(hstring string, const KeyGroupNode* groups, const EntityRecord*) {
  for (const KeyGroupNode* g = groups; g; g = g->next) {
    if (group_is_empty(g) || !g->name) continue;
    bool inversion = g->name[0] == 'I';
    string = kvostr_append_newline(string, " ");
    string = kvostr_append(string, inversion ? "  INVERSION ENTRY " : "  ALTERNATE KEY ");
    // Drops the two-letter prefix and keeps the number; a name of two characters or fewer has
    // none, and the heading ends without it.
    string = kvostr_append(string, std::strlen(g->name) > 2 ? g->name + 2 : "");
    for (const KeyGroupMember* m = g->members->next; m; m = m->next) {
      string = kvostr_append_newline(string, " ");
      string = kvostr_append(string, "    ");
      string = append_export_name(string, m->att ? AttNameRef(m->att) : m->att_name);
    }
    string = kvostr_append_newline(string, " ");
    string = kvostr_append(string, inversion ? "  ENDINVERSION" : "  ENDALTERNATE");
  }
  return string;
}
