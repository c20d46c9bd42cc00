// Attribute-list texts.
#include "model/att_list_text.h"

#include <string>

#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/relationship_access.h"
#include "state/current_window.h"

namespace {

// The pending non-key text of the entity whose texts are being applied.
struct Pending {
  const EntityRecord* entity;
  std::string text;
};
Pending g_pending;

void reset_pending() {
  g_pending.entity = nullptr;
  g_pending.text.clear();
}
const KvoResetRegistrar kReset(&reset_pending);

std::string trim_right(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The name a pending line stands for: after its last dot, up to "(", without trailing
// blanks.
std::string line_name(const std::string& line) {
  std::string name = line.substr(0, line.find('('));
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(dot + 1);
  return trim_right(name);
}

// Finds the line of the pending text that names the attribute: [begin, end) of the line.
bool find_pending_line(const AttributeRecord* att, const EntityRecord* entity, size_t* begin,
                       size_t* end) {
  if (!att || !entity || g_pending.entity != entity) return false;
  const char* name = AttNameRef(att);
  if (!name) return false;
  const std::string& text = g_pending.text;
  size_t at = 0;
  while (at <= text.size()) {
    size_t stop = text.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = text.size();
    if (line_name(text.substr(at, stop - at)) == name) {
      *begin = at;
      *end = stop;
      return true;
    }
    at = stop + 1;
  }
  return false;
}

}  // namespace

bool AttPendingTextHas(const AttributeRecord* att, const EntityRecord* entity) {
  size_t begin, end;
  return find_pending_line(att, entity, &begin, &end);
}

void AttPendingTextRemove(const AttributeRecord* att, const EntityRecord* entity) {
  size_t begin, end;
  if (!find_pending_line(att, entity, &begin, &end)) return;
  if (end < g_pending.text.size()) ++end;  // the line break goes with the line
  g_pending.text.erase(begin, end - begin);
}

namespace {

// Whether an entity that is freed next is the parent of one of its own relationships.
bool own_parent(const EntityRecord* entity) {
  for (RelListNode* node = entity->parent_rels ? entity->parent_rels->first : nullptr; node;
       node = node->next)
    if (RelIsRecursive(node->rel)) return true;
  return false;
}

// For an entity that is freed next, its emptied keys' cascade also takes the copies it holds
// and those they passed on below: the items of every copy of its list are marked beside its
// keys' (the marks each relationship to a parent sets when it goes). Each such relationship's
// deletion would walk the tables below again for the copies along it alone; one walk takes
// them all, as every copy that came down through the entity lies along one of those
// relationships (a copy whose path names none of them goes with the relationship below it
// all the same, as the relationship's deletion takes every copy along it). An entity that
// is its own parent is left to its relationships.
void mark_copies_for_cascade(EntityRecord* entity) {
  if (!own_parent(entity)) EntMarkCopyItems(entity);
}

// Applies one text of the entity (see EntApplyAttText); sort false leaves the list unsorted
// after a non-key text, for an entity whose order nothing reads again, and is freed next
// (see mark_copies_for_cascade).
void apply_att_text(EntityRecord* entity, const char* text, int16_t key_kind, int* counter,
                    bool sort) {
  if (!entity) return;
  EntMarkAttsForDeletion(entity, key_kind, false, false);
  std::string all = text ? text : "";
  size_t at = 0;
  while (at < all.size()) {
    size_t stop = all.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = all.size();
    std::string line = trim_right(all.substr(at, stop - at));
    if (!text_blank(line.c_str())) {
      AttInsertByName(entity, line.c_str(), key_kind, *counter, nullptr, true);
      ++*counter;
    }
    at = stop + 1;
  }
  // The keys' order is read by the migration below, so a key text always sorts.
  if (sort || key_kind == KEY_PRIMARY) EntSortAttributes(entity, 1, true);
  if (key_kind == KEY_PRIMARY) {
    if (sort) {
      EntMigrateKeys(entity, nullptr);
    } else {
      EntMigrateFirstKey(entity);
      mark_copies_for_cascade(entity);
    }
    AttDeleteMarkedCascade(entity, "");
  } else {
    EntDeleteMarkedByPath(entity, entity, "");
  }
}

void update_atts_from_text(EntityRecord* entity, const char* key_text, const char* non_key_text,
                           bool sort) {
  if (!entity) return;
  EntFreeKeyGroups(entity);
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) a->flags &= ~ATTF_PLACED;
  g_pending.entity = entity;
  g_pending.text = non_key_text ? non_key_text : "";
  int counter = 0;
  apply_att_text(entity, key_text, KEY_PRIMARY, &counter, sort);
  apply_att_text(entity, non_key_text, KEY_NON_KEY, &counter, sort);
  reset_pending();
  // No mark may outlive the pass: a later cascade would take it for its own.
  AttNameDictClearMarks(kvo_current_window());
  KeyGroupsRebuildMembership(entity, 1);
}

}  // namespace

void EntApplyAttText(EntityRecord* entity, const char* text, int16_t key_kind, int* counter) {
  apply_att_text(entity, text, key_kind, counter, true);
}

void EntUpdateAttsFromText(EntityRecord* entity, const char* key_text, const char* non_key_text) {
  update_atts_from_text(entity, key_text, non_key_text, true);
}

void EntClearAttsBeforeFree(EntityRecord* entity) { update_atts_from_text(entity, "", "", false); }

int kvoDeleteEA(HWND window, EntityRecord* entity, AttributeRecord* attribute) {
  if (!entity || !attribute || !attribute->name_item) return 0;
  attribute->name_item->mark = 1;
  ModelMarkNoted(attribute->name_item);
  AttDeleteMarkedCascade(entity, "");
  AttNameDictClearMarks(window);
  return 0;
}
