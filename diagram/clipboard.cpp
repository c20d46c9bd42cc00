// The clipboard store: one process-wide store of deep copies of model objects, filled from
// the selected boxes of a window and pasted into any window with new ids. A stored entity
// owns copies of everything it carries (names, texts, attributes by name and key kind, the
// name of each attribute's domain); a stored relationship names its two ends by their place
// in the store. Nothing in the store points into a model, so a paste can follow a copy from
// a window closed since, and emptying the store never touches a model.
//
// A foreign key whose parent is not copied becomes an attribute of the copy that owns it;
// one whose parent is copied comes back on paste by the migration of the copied
// relationship. A many-to-many relationship between two copied entities brings its
// associative table back the same way.
#include "kelvo/clipboard.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/selection.h"
#include "domains/coldom.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/foundation.h"
#include "kelvo/render.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

enum : int { kPropModified = 46, kPropSelectionList = 104 };
enum : int { kConvertMessage = 43 };
enum : int32_t { kDomainName = 33 };

struct StoredAtt {
  std::string name;
  int16_t key_kind;
  std::string domain;  // the logical name of its domain; empty for the default one
};

struct StoredEntity {
  int32_t old_id;
  int32_t kind;
  uint32_t flags;
  RECT box;
  std::string name;
  bool has_table_name;
  std::string table_name;
  bool has_definition;
  std::string definition;
  std::string comment;
  std::string owner;
  std::vector<StoredAtt> atts;
};

struct StoredRel {
  int32_t old_id;
  int32_t kind;
  size_t parent;  // places in the stored entities
  size_t child;
  std::string phrase, inverse_phrase, phys_name;
  bool has_phrase, has_inverse, has_phys_name;
  int32_t cardinality;
  int32_t null_option;
  int rules[6];
};

struct ClipStore {
  std::vector<StoredEntity> entities;
  std::vector<StoredRel> rels;
  POINT offset{0, 0};
  DbmsId source_dbms = 0;
  bool filled = false;
  void clear() {
    entities.clear();
    rels.clear();
    filled = false;
  }
};

ClipStore g_store;

bool is_symbol(int32_t kind) { return EntTypeIsSubtypeSymbol(kind); }

std::string text_of(const char* text) { return text ? text : ""; }

std::string take(hstring text) {
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

// The logical name of the attribute's domain, empty for the default one.
std::string domain_name(const AttributeRecord* att) {
  ColDom* domain = AttGetDomainColDom(att, false);
  if (!domain) return "";
  hstring owned = nullptr;
  const char* name = ColDomPlainTextRef(domain, kDomainName, &owned);
  std::string out = name ? name : "";
  mem_free(owned);
  return out;
}

// The domain of that logical name in the window's table, null when none.
ColDom* domain_named(HWND window, const std::string& name) {
  ColDoms* table = ColDomsGetIfAny(window);
  if (!table || name.empty()) return nullptr;
  ColDom* found = nullptr;
  ColDomsForEach(table, [&](ColDom* set) {
    if (found || !set) return !found;
    hstring owned = nullptr;
    const char* text = ColDomPlainTextRef(set, kDomainName, &owned);
    if (text && name == text) found = set;
    mem_free(owned);
    return !found;
  });
  return found;
}

// Whether the attribute comes back on paste by the migration of a copied relationship: the
// relationship it last migrated through has a copied parent.
bool migrates_inside(HWND window, const AttributeRecord* att,
                     const std::unordered_set<const EntityRecord*>& copied) {
  if (!att->path || !*att->path) return false;
  RelationshipRecord* rel = RelFindById(window, AttGetMigratingRelId(att->path));
  EntityRecord* parent = rel ? RelGetParent(rel) : nullptr;
  return parent && copied.count(parent);
}

// The selected boxes of the window, in selection order.
std::vector<EntityRecord*> selected_boxes(HWND window) {
  std::vector<EntityRecord*> out;
  SelListForEach(
      window,
      [](SelListNode* node, void* arg) {
        auto* list = static_cast<std::vector<EntityRecord*>*>(arg);
        list->push_back(static_cast<EntityRecord*>(node->object));
        return 1;
      },
      &out);
  std::unordered_set<EntityRecord*> in_list;
  std::vector<EntityRecord*> boxes;
  for (EntityRecord* e : out)
    if (e && in_list.insert(e).second && find_entity_by_id(window, e->id, 0, nullptr, nullptr) == e)
      boxes.push_back(e);
  return boxes;
}

template <typename F>
void each_rel(RelListHeader* list, F&& f) {
  for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
    if (n->rel) f(n->rel);
}

StoredEntity stored_entity(HWND window, EntityRecord* e,
                           const std::unordered_set<const EntityRecord*>& copied) {
  StoredEntity s{};
  s.old_id = e->id;
  s.kind = e->kind;
  s.flags = e->flags & (ENTF_LOGICAL_ONLY | ENTF_PHYSICAL_ONLY | ENTF_NOT_GENERATED);
  s.box = e->box;
  s.name = text_of(EntGetName(e));
  s.has_table_name = e->table_name && *e->table_name;
  s.table_name = text_of(e->table_name);
  s.has_definition = EntGetDef(e) != nullptr;
  s.definition = text_of(EntGetDef(e));
  s.comment = take(TableGetComment(e, false));
  s.owner = text_of(e->owner);
  std::unordered_set<std::string> names;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    if (migrates_inside(window, a, copied)) continue;
    int must_free = 0;
    hstring name = AttGetName(a, &must_free);
    std::string text = text_of(name);
    if (must_free) mem_free(name);
    // A foreign key cut from its parent that has the name of an owned attribute of the
    // entity would be a second attribute of that name: the owned one stays.
    if (!names.insert(text).second) continue;
    s.atts.push_back(StoredAtt{text, a->key_kind, domain_name(a)});
  }
  return s;
}

StoredRel stored_rel(RelationshipRecord* r, size_t parent, size_t child) {
  StoredRel s{};
  s.old_id = r->id;
  s.kind = r->kind;
  s.parent = parent;
  s.child = child;
  s.has_phrase = r->phrase && r->phrase->string;
  s.phrase = s.has_phrase ? r->phrase->string : "";
  s.has_inverse = r->inverse_phrase && r->inverse_phrase->string;
  s.inverse_phrase = s.has_inverse ? r->inverse_phrase->string : "";
  s.has_phys_name = r->phys_name && *r->phys_name;
  s.phys_name = text_of(r->phys_name);
  s.cardinality = r->cardinality;
  s.null_option = r->null_option;
  for (int i = 0; i < 6; ++i) s.rules[i] = RelGetRIRule(r, i);
  return s;
}

int message_yes_no(HWND window, DbmsId from, DbmsId to) {
  const char* format = res_string(kConvertMessage);
  char text[512];
  std::snprintf(text, sizeof text, format ? format : "%s %s", get_dbms_name(from),
                get_dbms_name(to));
  return KelvoMessageBox(window, text, "Kelvo", MB_YESNO | MB_ICONQUESTION);
}

}  // namespace

void ClearClipBoard(void) { g_store.clear(); }

void ClipSetCopyOffset(int dx, int dy) { g_store.offset = POINT{dx, dy}; }

int ClipStoreCount(int32_t* entities, int32_t* relationships) {
  if (entities) *entities = static_cast<int32_t>(g_store.entities.size());
  if (relationships) *relationships = static_cast<int32_t>(g_store.rels.size());
  return g_store.filled ? 1 : 0;
}

void kvoSelectBoxes(HWND window, EntityRecord* const* boxes, int count) {
  if (!window) return;
  SelListClear(window);
  for (int i = 0; boxes && i < count; ++i)
    if (boxes[i] && SelKindIsBox(boxes[i]->kind))
      SelListToggle(window, boxes[i], boxes[i]->kind, 0, 1, 1);
}

void ClipCopySelection(HWND window, int clear_first) {
  if (!window) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  if (clear_first) ClearClipBoard();
  ClipStore store;
  store.offset = g_store.offset;
  // The boxes copied: the selected ones but subtype symbols; the base tables of views; the
  // symbols under copied supertypes.
  std::vector<EntityRecord*> copied;
  std::unordered_set<const EntityRecord*> in_store;
  auto add = [&](EntityRecord* e) {
    if (e && in_store.insert(e).second) copied.push_back(e);
  };
  for (EntityRecord* e : selected_boxes(window)) {
    if (is_symbol(e->kind)) continue;
    if (e->kind == ENT_VIEW)
      each_rel(e->child_rels, [&](RelationshipRecord* r) { add(r->parent); });
    add(e);
  }
  // The associative table of a many-to-many relationship comes back with its relationship.
  std::unordered_set<const EntityRecord*> associative;
  for (EntityRecord* e : copied)
    each_rel(e->parent_rels, [&](RelationshipRecord* r) {
      if (r->kind == REL_MANY_TO_MANY && r->assoc_entity) associative.insert(r->assoc_entity);
    });
  for (size_t i = 0; i < copied.size(); ++i)
    each_rel(copied[i]->parent_rels, [&](RelationshipRecord* r) {
      if (r->child && is_symbol(r->child->kind)) add(r->child);
    });
  std::vector<EntityRecord*> kept;
  for (EntityRecord* e : copied)
    if (!associative.count(e) || !in_store.count(e)) kept.push_back(e);
  std::unordered_map<const EntityRecord*, size_t> place;
  for (EntityRecord* e : kept) {
    place[e] = store.entities.size();
    store.entities.push_back(stored_entity(window, e, in_store));
  }
  // Relationships that join two copied boxes, each once.
  std::unordered_set<const RelationshipRecord*> seen;
  for (EntityRecord* e : kept)
    each_rel(e->parent_rels, [&](RelationshipRecord* r) {
      if (!seen.insert(r).second || !place.count(r->parent) || !place.count(r->child)) return;
      store.rels.push_back(stored_rel(r, place[r->parent], place[r->child]));
    });
  store.source_dbms = KelvoGetDBMS(window);
  store.filled = true;
  g_store = std::move(store);
  kvoSetCurrentWindow(previous);
}

void ClipPaste(HWND window, int dx, int dy) {
  if (!window || !g_store.filled) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  DbmsId target = KelvoGetDBMS(window);
  bool convert = false;
  if (target != g_store.source_dbms)
    convert = message_yes_no(window, g_store.source_dbms, target) == IDYES;
  (void)convert;  // the store carries domains by name: nothing of a datatype to convert
  SetWindowProp(window, kPropModified, 1);
  intptr_t unique = GetWindowProp(window, 92);
  SetWindowProp(window, 92, 0);
  SelListClear(window);
  std::vector<EntityRecord*> made(g_store.entities.size(), nullptr);
  for (size_t i = 0; i < g_store.entities.size(); ++i) {
    const StoredEntity& s = g_store.entities[i];
    RECT box{s.box.left + dx, s.box.top + dy, s.box.right + dx, s.box.bottom + dy};
    EntityRecord* e = kvoInsertEntity(window, s.name.c_str(), s.kind, &box, !s.has_table_name);
    if (!e) continue;
    made[i] = e;
    if (s.has_table_name) TableSetName(e, s.table_name.c_str());
    if (s.has_definition) EntSetDef(e, kvostr_dup(s.definition.c_str()));
    if (!s.comment.empty()) TableSetComment(e, s.comment.c_str());
    if (!s.owner.empty()) kvostr_set_new_string(&e->owner, kvostr_dup(s.owner.c_str()));
    e->flags |= s.flags;
    int position = 0;
    for (const StoredAtt& a : s.atts) {
      AttributeRecord* att =
          kvoInsertEA(window, 0, a.name.c_str(), e, position++, a.key_kind, 0, nullptr, nullptr, 0);
      if (!att) continue;
      if (ColDom* domain = domain_named(window, a.domain)) AttSetDomainColDom(att, domain);
    }
    // The box the copy had, moved by the offset.
    e->box = box;
    ModelIndexEntityBoxChanged(e);
  }
  for (const StoredRel& s : g_store.rels) {
    EntityRecord* parent = made[s.parent];
    EntityRecord* child = made[s.child];
    if (!parent || !child) continue;
    RelationshipRecord* r =
        kvoInsertRelationship(window, s.kind, parent, child, 0, s.kind == REL_MANY_TO_MANY);
    if (!r) continue;
    if (s.has_phrase) RelSetName(r, s.phrase.c_str(), 1, 1);
    if (s.has_inverse) RelSetName(r, s.inverse_phrase.c_str(), 1, 0);
    if (s.has_phys_name) RelSetName(r, s.phys_name.c_str(), 0, 0);
    r->cardinality = s.cardinality;
    r->null_option = s.null_option;
    for (int i = 0; i < 6; ++i)
      if (s.rules[i]) RelSetRIRule(r, i, s.rules[i]);
    if (s.kind != REL_MANY_TO_MANY) kvoMigrateKeys(s.kind, parent, child);
    if (s.kind == REL_IDENTIFYING || s.kind == REL_NON_IDENTIFYING) UpdateChildType(child);
  }
  // A subtype symbol that came only with its supertype, without a subtype, goes again.
  for (EntityRecord*& e : made)
    if (e && is_symbol(e->kind) && !(e->parent_rels && e->parent_rels->first)) {
      kvoDeleteEntity(window, e);
      e = nullptr;
    }
  // Every attribute list in key order, as the migrations left them.
  for (EntityRecord* e : made)
    if (e) EntSortAttributes(e, 1, true);
  SetWindowProp(window, 92, unique);
  // The pasted boxes are laid out when the window is next drawn.
  InvalidateRect(window, nullptr, TRUE);
  SetWindowProp(window, kPropModified, 1);
  kvoSetCurrentWindow(previous);
}
