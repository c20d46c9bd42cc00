// The window test, result tables, name keys and the sort the model checks share.
#include "exchange/checks/check_lists.h"

#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/render.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace kvo_checks {

bool CheckWindow(HWND window) {
  return DiagramPropsOwned(window) && DiagramEntityRoot(window) && DiagramRelRoot(window);
}

MarksCleared::~MarksCleared() {
  if (entity_) EntClearAttMarks(entity_);
}

namespace {

// kvostr_cmp ignoring case, with the ASCII part of the two texts compared here: a byte
// below 0x80 is a character of its own in every code page, and folds as the library folds
// it; from the first other byte on the library's comparison takes over, where the two
// texts still stand on a character boundary. A sort compares names many times; most are
// ASCII.
int compare_names(const char* a, const char* b) {
  if (!a || !b) return kvostr_cmp(a, b, 1);
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    unsigned cx = *x, cy = *y;
    if (cx >= 0x80 || cy >= 0x80)
      return kvostr_cmp(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y), 1);
    if (cx >= 'A' && cx <= 'Z') cx += 32;
    if (cy >= 'A' && cy <= 'Z') cy += 32;
    if (cx != cy) return cx < cy ? -1 : 1;
    if (!cx) return 0;
  }
}

// The first eight bytes of a name folded, big-endian, so that two prefixes compare as
// the names' first eight characters do; complete when the name ends within them. A name
// with a byte of 0x80 or above in them gets no prefix (its characters are left to the
// library's comparison). A sort then reads the names themselves only where the prefixes
// tie, instead of following two pointers into the model for every comparison.
struct Prefix {
  uint64_t bytes = 0;
  bool usable = false;
  bool complete = false;
};

Prefix prefix_of(const char* name) {
  Prefix p;
  if (!name) return p;
  const auto* c = reinterpret_cast<const unsigned char*>(name);
  for (int i = 0; i < 8; ++i) {
    unsigned b = c[i];
    if (b >= 0x80) return Prefix{};
    if (b >= 'A' && b <= 'Z') b += 32;
    p.bytes |= static_cast<uint64_t>(b) << (56 - 8 * i);
    if (!b) {
      p.complete = true;
      break;
    }
  }
  p.usable = true;
  return p;
}

// compare_names, decided by the prefixes where they can decide it.
int compare_keys(const char* a, const Prefix& pa, const char* b, const Prefix& pb) {
  if (pa.usable && pb.usable) {
    if (pa.bytes != pb.bytes) return pa.bytes < pb.bytes ? -1 : 1;
    if (pa.complete) return 0;  // both ended at the same place
  }
  return compare_names(a, b);
}

}  // namespace

void SortEntries(std::vector<Entry>* entries) {
  struct Sorted {
    Prefix first, second;
    const Entry* entry;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(entries->size());
  for (const Entry& e : *entries) sorted.push_back({prefix_of(e.first), prefix_of(e.second), &e});
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    int r = compare_keys(a.entry->first, a.first, b.entry->first, b.first);
    if (r == 0) r = compare_keys(a.entry->second, a.second, b.entry->second, b.second);
    return r < 0;
  });
  std::vector<Entry> result;
  result.reserve(entries->size());
  for (const Sorted& s : sorted) result.push_back(*s.entry);
  entries->swap(result);
}

UdsTable* HandleListFill(UdsTable* list, const std::vector<Entry>& entries) {
  if (!list) return nullptr;
  for (const Entry& e : entries) {
    if (!uds_handle_list_add(list, reinterpret_cast<UdsValue>(e.object))) {
      uds_delete(list);
      return nullptr;
    }
  }
  return list;
}

UdsTable* HandleListOf(const std::vector<Entry>& entries) {
  return HandleListFill(uds_new_handle_list(), entries);
}

UdsTable* RefListOf(const std::vector<Entry>& entries) {
  UdsTable* list = RefListCreate();
  if (!list) return nullptr;
  for (const Entry& e : entries) {
    if (!RefListAdd(list, e.owner, e.object)) {
      uds_delete(list);
      return nullptr;
    }
  }
  return list;
}

namespace {

int32_t rels_counted(HWND window) {
  int32_t n = 0;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_IDENTIFYING || r->kind == REL_MANY_TO_MANY ||
        r->kind == REL_NON_IDENTIFYING || rel_is_subcat_child(r))
      ++n;
  }
  return n;
}

}  // namespace

UdsTable* RelHandleListCreate(HWND window) {
  UdsTable* list = uds_new_handle_list();
  int32_t n = rels_counted(window);
  if (list && n > 0) uds_set_grow_by(list, n);
  return list;
}

Key EntityNameKey(const EntityRecord* entity, bool logical) {
  if (logical) return Key::Borrowed(EntGetName(entity));
  return Key::Made(TableGetName(entity));
}

Key AttributeNameKey(const AttributeRecord* att, const EntityRecord* entity, bool logical,
                     DbmsId dbms) {
  if (logical) return Key::Borrowed(AttNameRef(att));
  return Key::Made(kvoAttGetFieldName(att, dbms, entity));
}

Key RelationshipNameKey(const RelationshipRecord* rel, bool logical, int which) {
  switch (which) {
    case 1:
    case 2:
      if (logical)
        return Key::Borrowed(
            GetTextParamsStringHandle(which == 1 ? rel->phrase : rel->inverse_phrase));
      return Key::Made(RelGetPhysNameCopy(rel, KelvoGetDBMS(kvo_current_window()), 0));
    case 3:
      return EntityNameKey(kvoGetRelParent(rel), logical);
    case 4:
      return EntityNameKey(rel->child, logical);
    default:
      return Key{};
  }
}

bool EntityOfLevel(const EntityRecord* entity, bool logical) {
  return logical ? EntityIsLogical(entity) : TableIsPhysical(entity);
}

}  // namespace kvo_checks
