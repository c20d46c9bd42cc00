// Key migration, unification, role names and the cascading deletion of copies.
#include "model/key_migration.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/att_copy_index.h"
#include "model/att_inherit.h"
#include "model/att_list_text.h"
#include "model/att_name_dict.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_groups.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "state/current_window.h"

namespace {

// Counts the changes to attribute lists and copies that the walks make or that the model
// code reports through AttListsChanged.
uint64_t g_list_changes = 0;

// While every key of the model is migrated again, the walks up from the copies of one key
// meet the same ancestors again and again: the rest of a walk up from an ancestor, with
// the entity holding its end, is kept here. It is kept only while nothing has changed
// since it was started (no copy placed, re-linked or re-keyed, nothing lagging); after the
// first change it is dropped for the rest of the run and every walk goes up in full.
struct RootMemo {
  bool on = false;
  uint64_t list_changes = 0;
  uint64_t copies_changes = 0;
  struct Rest {
    EntityRecord* from_entity;  // the entity holding the ancestor the rest starts from
    AttributeRecord* end;
    EntityRecord* end_entity;
  };
  std::unordered_map<AttributeRecord*, Rest> rest;

  void start() {
    on = true;
    list_changes = g_list_changes;
    copies_changes = ModelCopiesStateChanges();
    rest.clear();
  }
  void stop() {
    on = false;
    rest.clear();
  }
  // Whether the kept walks still hold; they are dropped once they may not.
  bool holds() {
    if (!on) return false;
    if (list_changes == g_list_changes && copies_changes == ModelCopiesStateChanges()) return true;
    stop();
    return false;
  }
};
RootMemo g_root_memo;

// While every key of the model is migrated again, the walks of one key from each entity
// on its way down visit the copies below that entity again, as every walk from an
// ancestor did: a visit of copies that stand as migrated changes nothing once done. So two
// kinds of copies are kept here: a copy visited, with everything below it, with nothing
// changed and no cycle cut on the way (VISITED); and a copy from which a walk of its key
// started and ended so (BELOW: everything below it stands as visited, though a walk does
// not visit its start). A later walk of a key at a position other than 0 (a walk at 0 also
// takes the positions of every entity it passes) leaves a VISITED copy and everything
// below it as it stands, and what is below a BELOW copy. Kept only while nothing has
// changed since: any change (a copy placed, re-linked or re-keyed, a cache set) starts a
// new generation, in which none is kept.
//
// Each copy keeps its own kinds, with the generation they were kept in, in its record's
// scratch word (generation * 4 + kinds), which a visit reads beside the fields it reads
// anyway: a table of every copy of a large model would cost a cache miss per question. A
// word of an older generation (or 0, as records are made) keeps nothing; generations only
// grow, and a record made or freed while re-migrating comes with a change that starts a new
// one.
class VisitMemo {
 public:
  enum : uint64_t { VISITED = 1, BELOW = 2 };

  void start() {
    on_ = true;
    renew();
  }
  void stop() {
    on_ = false;
    renew();  // what was kept holds no more
  }
  bool on() const { return on_; }
  // The generation the kept copies hold for, renewed after any change.
  uint64_t generation() {
    if (list_changes_ != g_list_changes || copies_changes_ != ModelCopiesStateChanges()) renew();
    return generation_;
  }
  // The kinds x is kept as in this generation (none: 0).
  uint64_t kinds(const AttributeRecord* x) {
    auto word = static_cast<uint64_t>(x->scratch);
    return word >> 2 == generation() ? word & 3 : 0;
  }
  bool holds(const AttributeRecord* x, uint64_t kind) { return (kinds(x) & kind) != 0; }
  // x's walk or visit, begun in generation started_in, is done as kind.
  void add(AttributeRecord* x, uint64_t kind, uint64_t started_in) {
    if (started_in != generation()) return;
    x->scratch = static_cast<intptr_t>((generation_ << 2) | kinds(x) | kind);
  }
  // Every copy of the window's model kept in this generation, with its kinds.
  std::vector<std::pair<const AttributeRecord*, uint64_t>> kept(HWND window) {
    std::vector<std::pair<const AttributeRecord*, uint64_t>> atts;
    if (!on_) return atts;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        if (uint64_t k = kinds(a)) atts.push_back({a, k});
    return atts;
  }

 private:
  void renew() {
    ++generation_;
    list_changes_ = g_list_changes;
    copies_changes_ = ModelCopiesStateChanges();
  }
  bool on_ = false;
  uint64_t generation_ = 1;
  uint64_t list_changes_ = 0;
  uint64_t copies_changes_ = 0;
};
VisitMemo g_visit_memo;

// Debug builds: the roots found on demand that differ from the one the walk up found before
// the walk (see KeyRoot).
uint64_t g_roots_found_elsewhere = 0;
// The same for the names of walks' starts read only where a copy is placed (see kStartName).
uint64_t g_names_found_elsewhere = 0;

// The same for the hashes and short forms of paths taken from the copy index or from a
// longer path's that differ from those read from the path's text.
uint64_t g_paths_read_elsewhere = 0;

// The same for the visits a walk passed by as clear that would have changed something (see
// check_passed).
uint64_t g_passed_changes = 0;

// The same for the parents standing clear that a drop of clear marks left standing, as the
// entity it started from or went through was not marked as relied on (see relied_on).
uint64_t g_drops_missed = 0;
// The same for the entities left not standing clear after a migration step, by the child they
// stopped through, that would have stood clear (see settle_drop).
uint64_t g_settles_missed = 0;
// The same for the keys of a migration taken as still in their list, no record having left
// a list since they were taken, that are not.
uint64_t g_keys_gone_unseen = 0;
// The same for the hashes of names a placement took from the record the name was copied from
// that differ from the hash of the name's text.
uint64_t g_names_hashed_elsewhere = 0;

// Counts a hash and short form taken for path without reading it that differ from the ones
// its text gives (debug builds only: elsewhere it does nothing).
void check_path_forms([[maybe_unused]] std::string_view path, [[maybe_unused]] uint64_t hash,
                      [[maybe_unused]] const PathKey& key) {
#ifndef NDEBUG
  uint64_t read_hash = 0;
  PathKey read_key;
  AttPathHashAndKey(path, &read_hash, &read_key);
  if (read_hash != hash || read_key.known() != key.known() || (key.known() && !read_key.same(key)))
    ++g_paths_read_elsewhere;
#endif
}

// A table's deletion from a model whose copies stood as migrated leaves them so (see
// KeyCopiesStandAfterDeletion): the window, and the model's copy-state count as the deletion
// ended. It holds while that count has not moved since, so that any change to the copies
// after it (each moves the count) ends it.
struct DeletionInStep {
  HWND window = nullptr;
  uint64_t changes = 0;
};
DeletionInStep g_deletion_in_step;

bool deletion_left_in_step(HWND window) {
  return window && g_deletion_in_step.window == window &&
         g_deletion_in_step.changes == ModelCopiesStateChanges();
}

// The entity at which the current migration started; migrations do not nest.
EntityRecord* g_migration_start = nullptr;
// Counts the copies placed in the entity a migration started at (a walk comes back to it
// through a cycle): the only attributes of that entity a walk gives a position that stays.
uint64_t g_start_placements = 0;

void reset_migration() {
  g_migration_start = nullptr;
  g_roots_found_elsewhere = 0;
  g_names_found_elsewhere = 0;
  g_paths_read_elsewhere = 0;
  g_passed_changes = 0;
  g_drops_missed = 0;
  g_settles_missed = 0;
  g_keys_gone_unseen = 0;
  g_names_hashed_elsewhere = 0;
  g_deletion_in_step = {};
  KeyWalksForgetPlaced();
  g_root_memo.stop();
  g_visit_memo.stop();
}
const KvoResetRegistrar kReset(&reset_migration);

// A list that holds its first N items in itself and only more on the heap: the walks
// make one per key, and most hold a few items.
template <typename T, size_t N>
class InlineList {
 public:
  // Its items are written only as they are added: a list made value-initialized (as a
  // walk's chain is, with its walk) does not clear them first.
  InlineList() {}
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;

  void push_back(const T& item) {
    if (size_ < N)
      local_[size_] = item;
    else
      more_.push_back(item);
    ++size_;
  }
  void pop_back() {
    if (size_ > N) more_.pop_back();
    --size_;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return i < N ? local_[i] : more_[i - N]; }
  bool holds(const T& item) const {
    for (size_t i = 0; i < std::min(size_, N); ++i)
      if (local_[i] == item) return true;
    return std::find(more_.begin(), more_.end(), item) != more_.end();
  }

 private:
  T local_[N];
  size_t size_ = 0;
  std::vector<T> more_;
};

// The entities of the chain a walk is on, from its start to the current entity.
class Chain {
 public:
  Chain() {}  // as an InlineList, nothing cleared first
  bool holds(const EntityRecord* e) const { return entities_.holds(const_cast<EntityRecord*>(e)); }
  void push(EntityRecord* e) { entities_.push_back(e); }
  void pop() { entities_.pop_back(); }
  bool empty() const { return entities_.empty(); }

 private:
  InlineList<EntityRecord*, 24> entities_;
};

// Where logical positions may be placed, for the walks of visits through copies that stand
// as migrated: of all such a visit does, only the walk of the key at position 0 changes
// anything, the positions of the tables it passes (see AttMigrateDown). An entity stands
// clear (see stands_clear) while neither it nor anything such
// a walk reaches from it holds a position other than -1: every attribute of its own is known
// to hold -1 (AttIndexKnownUnplaced), so is every attribute of the child of each of its
// non-identifying relationships (while the copies stand as migrated, those copies are no
// keys, and a walk goes no further than that child), and the child of each other
// relationship stands clear. An entity is made clear only where a walk has just taken its
// positions and all that is read; it stops being clear, with every entity above it that
// stood clear through it, wherever one of those may no longer hold: the copy index reports
// where an entity's attributes stop being known to hold -1 (KeyWalksPlaced), and a
// relationship added to an entity's list reports itself. A new entity record (zeroed) is not
// clear, nor is any once the copy index forgets what it knew.
//
// Beside it each entity keeps whether a parent may stand clear through it (relied on): every
// entity made clear marks each child it read (see settle_clear), and a relationship added to
// a parent standing clear marks its child, so that a drop of clear marks reads the parents of
// a marked entity only; the mark of an entity whose every parent has been dropped is taken
// back. A third bit goes with standing clear: that the entity's parent list, read as it was
// made clear, holds no relationship of the entity to itself (kNoOwnRels), so that whether
// a walk of visits from it passes every child is known without its list being read (see
// passes_every_child); a relationship added to that list with the entity as its child takes
// the bit back. The bits are of one word of the entity record (walk_clear_generation: the
// generation times eight with the bits), so that a drop reads one line of an entity where it
// reads whether the entity stands clear; a word of an older generation holds none.
enum : uint32_t { kStandsClear = 1, kReliedOn = 2, kNoOwnRels = 4 };
constexpr uint32_t kClearBits = 7;
constexpr int kClearShift = 3;
// Below 2^29, so that the word holds it times eight; 0 is what a new record holds.
uint32_t g_clear_generation = 1;

uint32_t clear_bits(const EntityRecord* e) {
  uint32_t word = e->walk_clear_generation;
  return word >> kClearShift == g_clear_generation ? word & kClearBits : 0;
}
// Writes the word only where it changes, as most entities a walk reads keep theirs.
void set_clear_bits(EntityRecord* e, uint32_t bits) {
  uint32_t word = bits ? g_clear_generation << kClearShift | bits : 0;
  if (e->walk_clear_generation != word) e->walk_clear_generation = word;
}

bool stands_clear(const EntityRecord* e) { return (clear_bits(e) & kStandsClear) != 0; }
bool relied_on(const EntityRecord* e) { return (clear_bits(e) & kReliedOn) != 0; }
// Whether e stands clear with no relationship of its own to itself in its parent list.
bool stands_clear_alone(const EntityRecord* e) {
  return (clear_bits(e) & (kStandsClear | kNoOwnRels)) == (kStandsClear | kNoOwnRels);
}
void note_relied_on(EntityRecord* c) { set_clear_bits(c, clear_bits(c) | kReliedOn); }

// Whether a walk of visits would change nothing from the child of rel on.
bool passes_clear(EntityRecord* child, const RelationshipRecord* rel) {
  return stands_clear(child) || (rel->kind == REL_NON_IDENTIFYING && AttIndexKnownUnplaced(child));
}

// An entity that stopped standing clear; when it stopped as a child of it stopped, with the
// child and their relationship.
struct ClearDrop {
  EntityRecord* entity;
  EntityRecord* child;
  const RelationshipRecord* rel;
};

// While keys migrate from an entity (EntMigrateKeyAtts), the entities that stop standing
// clear, in the order they stop: most stop only as the keys take their positions in the
// start, or a walk gives a root its key's position, and those are all taken back at the end.
InlineList<ClearDrop, 16>* g_clear_drops = nullptr;

// Keeps the entities that stop standing clear while in scope.
class DropsKept {
 public:
  DropsKept() : outer_(g_clear_drops) { g_clear_drops = &drops_; }
  ~DropsKept() { g_clear_drops = outer_; }
  DropsKept(const DropsKept&) = delete;
  DropsKept& operator=(const DropsKept&) = delete;
  InlineList<ClearDrop, 16>& drops() { return drops_; }

 private:
  InlineList<ClearDrop, 16> drops_;
  InlineList<ClearDrop, 16>* outer_;
};

void note_drop(EntityRecord* e, EntityRecord* child = nullptr,
               const RelationshipRecord* rel = nullptr) {
  if (g_clear_drops && stands_clear(e)) g_clear_drops->push_back({e, child, rel});
  set_clear_bits(e, clear_bits(e) & ~(kStandsClear | kNoOwnRels));
}

// The parents of at that stand clear through it and stop standing so as at stops (with own,
// a non-identifying relationship's parent too), each passed to drop.
template <class Drop>
void clear_parents(EntityRecord* at, bool own, Drop drop) {
  for (RelListNode* node = at->child_rels ? at->child_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    EntityRecord* parent = rel ? rel->parent : nullptr;
    if (!parent || !stands_clear(parent)) continue;
    if (rel->kind == REL_NON_IDENTIFYING && !own) continue;
    drop(parent, rel);
  }
}

// Debug builds: a drop that read no parent of at, as none relies on it, against the parents
// it would have dropped (counted in g_drops_missed).
void check_unrelied([[maybe_unused]] EntityRecord* at, [[maybe_unused]] bool own) {
#ifndef NDEBUG
  clear_parents(at, own, [](EntityRecord*, const RelationshipRecord*) { ++g_drops_missed; });
#endif
}

// e stands clear no more, nor does anything above it that stood clear through it; with own
// (e's own attributes may now hold positions), nor the parent of any non-identifying
// relationship to e.
void drop_clear(EntityRecord* e, bool own) {
  // Most drops come as a migration's start takes its keys' positions one by one, after the
  // first has dropped it: neither standing clear nor relied on, it has nothing to drop.
  if (clear_bits(e) == 0) {
    check_unrelied(e, own);
    return;
  }
  note_drop(e);
  InlineList<EntityRecord*, 32> todo;
  todo.push_back(e);
  while (!todo.empty()) {
    EntityRecord* at = todo[todo.size() - 1];
    todo.pop_back();
    bool at_own = own && at == e;
    if (!relied_on(at)) {
      check_unrelied(at, at_own);
      continue;
    }
    // Every parent standing clear through e is dropped here: none relies on it after.
    if (at_own) set_clear_bits(at, clear_bits(at) & ~kReliedOn);
    clear_parents(at, at_own, [&](EntityRecord* parent, const RelationshipRecord* rel) {
      note_drop(parent, at, rel);
      todo.push_back(parent);
    });
  }
}

// After a walk of the key at position 0 has taken e's and those below: e stands clear when
// all that it needs is read (not the start of a walk while it keeps its key's position).
// Whether all that e needs to stand clear is read: its own attributes and each child pass;
// with mark, each child read is marked as relied on (a mark left where e is not made clear
// only costs a read). *own_rels is set when e's list holds a relationship to e itself.
bool may_stand_clear(EntityRecord* e, bool mark, bool* own_rels = nullptr) {
  if (!AttIndexKnownUnplaced(e)) return false;
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel) continue;
    EntityRecord* c = rel->child;
    if (c == e) {  // a recursive relationship: e's own attributes are read
      if (own_rels) *own_rels = true;
      continue;
    }
    if (!c || !passes_clear(c, rel)) return false;
    if (mark) note_relied_on(c);
  }
  return true;
}

void settle_clear(EntityRecord* e) {
  if (stands_clear(e)) return;
  bool own_rels = false;
  if (may_stand_clear(e, true, &own_rels))
    set_clear_bits(e, clear_bits(e) | kStandsClear | (own_rels ? 0u : uint32_t{kNoOwnRels}));
}

// settle_clear for an entity that stopped standing clear in a migration step: one that
// stopped as a child of it stopped stays so while that child still does not pass, without
// the rest of what it needs being read (debug builds read it, and count in g_settles_missed
// one that would have stood clear). The relationship is read only where no client listens
// to the step: one that does may have deleted it meanwhile.
void settle_drop(const ClearDrop& drop) {
  EntityRecord* e = drop.entity;
  if (drop.child && !stands_clear(e) && !JtrEventsObserved() && drop.rel->parent == e &&
      drop.rel->child == drop.child && !passes_clear(drop.child, drop.rel)) {
#ifndef NDEBUG
    if (may_stand_clear(e, false)) ++g_settles_missed;
#endif
    return;
  }
  settle_clear(e);
}

// The path with one more step: a dot and the relationship id, built in one allocation.
std::string extend(const std::string& path, int id) {
  char step[16] = {'.'};
  char* end = std::to_chars(step + 1, step + sizeof step, id).ptr;
  std::string longer;
  longer.reserve(path.size() + static_cast<size_t>(end - step));
  longer.append(path).append(step, end);
  return longer;
}

std::string path_text(const char* path) { return path ? path : ""; }

// A path text that grows and shrinks at its end, held in itself up to the length of a
// long path, so that a walk allocates nothing for it.
class PathText {
 public:
  explicit PathText(std::string_view start) { append(start); }
  PathText(const PathText& other) { append(other.view()); }
  PathText& operator=(const PathText&) = delete;

  const char* c_str() const { return on_heap_ ? more_.data() : local_; }
  std::string_view view() const { return {c_str(), size_}; }
  size_t size() const { return size_; }
  void append(std::string_view text) {
    std::memcpy(tail(text.size()), text.data(), text.size());
    grown(text.size());
  }
  void resize(size_t size) {
    size_ = size;
    (on_heap_ ? more_.data() : local_)[size] = '\0';
  }
  // Room for more bytes at the end, which the caller writes and then counts with grown.
  char* tail(size_t more) {
    size_t need = size_ + more + 1;
    if (!on_heap_ && need > sizeof local_) {
      more_.resize(std::max(need, 2 * sizeof local_));
      std::memcpy(more_.data(), local_, size_);
      on_heap_ = true;
    } else if (on_heap_ && need > more_.size()) {
      more_.resize(std::max(need, 2 * more_.size()));
    }
    return (on_heap_ ? more_.data() : local_) + size_;
  }
  void grown(size_t more) { resize(size_ + more); }

 private:
  char local_[112];
  size_t size_ = 0;
  bool on_heap_ = false;
  std::vector<char> more_;
};

// The prime of the path hash (FNV-1a, AttPathHash): the walk hashes the bytes it writes or
// reads anyway; KeyMigrationCheck reports a hash that differs from the index's.
constexpr uint32_t kPathHashPrime = kAttPathHashPrime;

// The migration path a walk is at, with its hash and short form for the copy index: a
// step down appends ".id" and hashes on from the shorter path's hash, a step back cuts
// them all again.
class WalkPath {
 public:
  explicit WalkPath(const char* start) : text_(start ? start : "") {
    AttPathHashAndKey(text_.view(), &hash_, &key_);
  }
  // The path of the attribute a walk starts from: its hash and short form as its entity's
  // index filed them, read from the text only where the index does not hold the attribute.
  // The entity is start's, whose index is asked.
  WalkPath(EntityRecord* entity, const AttributeRecord* start)
      : text_(start->path ? start->path : "") {
    if (AttIndexPathForms(entity, start, &hash_, &key_))
      check_path_forms(text_.view(), hash_, key_);
    else
      AttPathHashAndKey(text_.view(), &hash_, &key_);
  }
  std::string_view text() const { return text_.view(); }
  const char* c_str() const { return text_.c_str(); }
  uint64_t hash() const { return hash_; }
  const PathKey& key() const { return key_; }

  struct Mark {
    size_t size;
    uint64_t hash;
    uint8_t key_size;
  };
  Mark push(int id) {
    Mark mark{text_.size(), hash_, key_.size};
    char step[16] = {'.'};
    auto size = static_cast<size_t>(std::to_chars(step + 1, step + sizeof step, id).ptr - step);
    // The step's bytes go into the text and the hash (AttPathHashExtend's) in one pass.
    char* out = text_.tail(size);
    auto hash = static_cast<uint32_t>(hash_);
    for (size_t i = 0; i < size; ++i) {
      out[i] = step[i];
      hash = (hash ^ static_cast<unsigned char>(step[i])) * kPathHashPrime;
    }
    text_.grown(size);
#ifndef NDEBUG
    if (hash != AttPathHashExtend(hash_, std::string_view(step, size))) ++g_paths_read_elsewhere;
#endif
    hash_ = hash;
    key_.push(id);
    return mark;
  }
  void pop(Mark mark) {
    text_.resize(mark.size);
    hash_ = mark.hash;
    key_.size = mark.key_size;  // a form is the form of its shorter path and more bytes
  }

 private:
  PathText text_;
  uint64_t hash_ = 0;
  PathKey key_;
};

// The window's display defaults held while in scope (see TextParamsHoldDefaults).
class DefaultsHeld {
 public:
  explicit DefaultsHeld(HWND window) { TextParamsHoldDefaults(window); }
  ~DefaultsHeld() { TextParamsReleaseDefaults(); }
  DefaultsHeld(const DefaultsHeld&) = delete;
  DefaultsHeld& operator=(const DefaultsHeld&) = delete;
};

// Gives att the path (its text, whose length is known); a record that had one before may no
// longer stand as a migration leaves it.
bool put_path(AttributeRecord* att, const char* path, size_t length, bool fresh) {
  if (!fresh) ModelCopiesLag(kvo_current_window());
  hstring copy = kvostr_dup_len(path, length);
  if (!copy) return false;
  mem_free(att->path);
  att->path = copy;
  return true;
}
void set_path(AttributeRecord* att, const char* path, bool fresh = false) {
  if (!put_path(att, path, path ? std::strlen(path) : 0, fresh)) return;
  uint64_t hash = 0;
  PathKey key;
  AttPathHashAndKey(att->path, &hash, &key);
  AttIndexPathChanged(att, hash, key);
}
// The same with the path the walk is at, whose length, hash and short form the walk knows:
// the index takes them as they are.
void set_path(AttributeRecord* att, const WalkPath& path, bool fresh = false) {
  if (put_path(att, path.c_str(), path.text().size(), fresh))
    AttIndexPathChanged(att, path.hash(), path.key());
}

hstring name_copy(const AttributeRecord* att) { return kvostr_dup(AttNameRef(att)); }

void replace_name(hstring* name, const char* text) {
  if (*name && text && text_equal(*name, text)) return;  // already this text
  hstring copy = kvostr_dup(text);
  mem_free(*name);
  *name = copy;
}

bool same_domain(const AttributeRecord* a, const AttributeRecord* b) {
  return AttGetDomainColDom(a, true) == AttGetDomainColDom(b, true);
}

// The window settings a walk reads, asked once in a walk where first needed (most walks
// need none): nothing the walk does changes them.
class WalkSettings {
 public:
  // The attribute's null option as the current DBMS reads it.
  int null_option_of(const AttributeRecord* att) {
    return ColDomGetNullOption(AttGetColDom(att), dbms());
  }
  // The current DBMS.
  int dbms() {
    if (dbms_ < 0) dbms_ = ModelCurrentDbms();
    return dbms_;
  }
  // Whether the current DBMS keeps the identity code in the null options it reads.
  bool identity_columns() { return ColDomIdentityColumns(dbms()); }
  // Whether the name is the text of a new in-place item at the current level.
  bool is_placeholder_name(const char* name) {
    if (!placeholder_known_) {
      bool physical = GetWindowProp(kvo_current_window(), WP_PHYSICAL_LEVEL) != 0;
      placeholder_ = res_string(physical ? 147 : 146);
      placeholder_known_ = true;
    }
    return placeholder_ && text_equal(name, placeholder_);
  }

 private:
  int dbms_ = -1;
  bool placeholder_known_ = false;
  const char* placeholder_ = nullptr;
};

void set_local_null_option(AttributeRecord* att, int value) {
  ColDomSetIntValue(AttGetOrCreateLocalColDom(att, att->owner), CDT_NULL_OPTION, value, true);
}

bool has_path(const AttributeRecord* a, const char* path) {
  return text_equal(a->path ? a->path : "", path);
}

// The first attribute of e's list with item and exactly this path: what the copy index
// answers when it holds several.
AttributeRecord* first_in_list(EntityRecord* e, const AttNameDictItem* item,
                               std::string_view path) {
  std::string text(path);
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    if (a->name_item == item && has_path(a, text.c_str())) return a;
  return nullptr;
}

// The first attribute of e with item and exactly this path (whose hash is given), through
// the copy index.
AttributeRecord* first_with_path(EntityRecord* e, const AttNameDictItem* item,
                                 std::string_view path, uint64_t hash, const PathKey& key) {
  AttributeRecord* found = nullptr;
  if (EntFindCopyIndexed(e, item, path, hash, key, &found) != CopyLookup::Several) return found;
  return first_in_list(e, item, path);
}

// The copy of X in C: the attribute with item and exactly this path. With reset_positions
// every attribute of C loses its logical position first.
AttributeRecord* find_copy(EntityRecord* c, const AttNameDictItem* item, const WalkPath& path,
                           bool reset_positions) {
  if (reset_positions) AttIndexSetAllLogicalPositions(c, -1);
  return first_with_path(c, item, path.text(), path.hash(), path.key());
}

// owned_att, with the record's item read before its path: a record whose item belongs to
// another entity is a copy whatever its path holds, and the items, one per owned attribute
// and shared by its copies, are fewer than the copies' paths.
bool owned_by_item(const AttributeRecord* a) {
  if (a->owner && a->name_item && a->owner->id != a->name_item->owner_id) return false;
  return owned_att(a);
}

// Key-kind check of a copy after placement (the repository client is told first).
void check_key_kind(AttributeRecord* x, RelationshipRecord* rel, AttributeRecord* previous,
                    int16_t* key_kind) {
  bool was_key = x->key_kind == KEY_PRIMARY;
  JtrEventHandle(1, rel, x, previous);
  if (was_key) {
    if (!RelIsRecursive(rel)) {
      x->key_kind = KEY_PRIMARY;
      *key_kind = KEY_PRIMARY;
    }
  } else {
    x->key_kind = KEY_NON_KEY;
    if (rel && rel->kind == REL_NON_IDENTIFYING) *key_kind = KEY_NON_KEY;
  }
}

#ifndef NDEBUG
// What name_copy_from_parent finds through the name index, found by walking the lists of
// p's entity and of the child: whether a key of p's entity unified with p has a copy in the
// child that carries p's name.
bool parent_name_kept_by_walk(const AttributeRecord* p, EntityRecord* child, const char* p_name,
                              uint32_t p_hash) {
  std::vector<const AttributeRecord*> unified;
  bool p_copy = !owned_att(p) && p->key_kind != KEY_VIEW_COLUMN;
  for (AttributeRecord* q = child ? EntFirstAtt(p->owner) : nullptr; q; q = q->next) {
    if (q == p || q->key_kind != KEY_PRIMARY || !AttNameIs(q, p_name, p_hash) || owned_att(q))
      continue;
    if (p_copy || AttsAreUnified(q, p)) unified.push_back(q);
  }
  for (AttributeRecord* c = unified.empty() ? nullptr : EntFirstAtt(child); c; c = c->next)
    if (std::find(unified.begin(), unified.end(), c->parent_att) != unified.end() &&
        AttNameIs(c, p_name, p_hash))
      return true;
  return false;
}
#endif

// Stores a copy of name as the copy's own attribute name in its override local, as the
// model's text store does for a text type (an empty name leaves the override without one),
// without asking the type of the name's id. A forced store of the name the copy holds already
// leaves it (and what was read of it). A forced store of a new text is kept in the copy's
// record as its first read would keep it, with the hash given (name's AttNameHashOf, which
// the caller has from the parent's record or its own lookups; 0 when not known), so that the
// text the copy was given is neither found in its set again nor hashed.
void store_copy_name(AttributeRecord* copy, ColDom* local, const char* name, uint32_t hash,
                     bool force) {
  if (!local) return;
  if (!*name) {
    ColDomValueDetach(local, CDT_ATT_NAME);
  } else if (force) {
    hstring text = nullptr;
    if (!ColDomPutNameUnlessHeld(local, name, &text)) return;
    if (hash) AttNameKeepStored(copy, text, hash);
  } else {
    ColDomSetStringValue(local, kvostr_dup(name), CDT_ATT_NAME, nullptr, 0, 0);
  }
}

// The hash of name as parent's record keeps it, when name is the name it keeps; 0 when not
// kept (the text is then not hashed here, as nothing may read the copy's name).
uint32_t kept_hash(const AttributeRecord* parent, const char* name) {
  return AttNameKept(parent) && parent->name_memo == name ? parent->name_memo_hash : 0;
}

// AttResetInheritedName for a copy whose parent attribute is known: the copy takes the
// parent's name in its own override, forced where both have the same domain. The name is read
// once the override is there; known_name, when it is that name, brings its hash.
void reset_name_from(AttributeRecord* copy, AttributeRecord* parent, const char* known_name,
                     uint32_t known_hash) {
  ColDom* local = AttGetOrCreateLocalColDom(copy, copy->owner);
  const char* name = AttNameRef(parent);
  if (!name) {
    ColDomValueDetach(local, CDT_ATT_NAME);
    return;
  }
  uint32_t hash = name == known_name ? known_hash : kept_hash(parent, name);
  store_copy_name(copy, local, name, hash, same_domain(copy, parent));
}

// Names a new or renamed copy after its parent attribute.
void name_copy_from_parent(AttributeRecord* n, RelationshipRecord* rel) {
  AttributeRecord* p = n->parent_att;
  if (!p) {
    AttResetInheritedName(n);
    return;
  }
  const char* p_name = AttNameRef(p);
  uint32_t p_hash = AttNameKept(p) ? p->name_memo_hash : AttNameHashOf(p_name);
  bool keep_parent_name = false;
  EntityRecord* rel_child = rel ? rel->child : nullptr;
  // The keys of p's entity unified with p (copies of p's name: AttsAreUnified asks for equal
  // names in every case), found first among p's namesakes: most keys have none (which the
  // name index mostly tells without a lookup), and then nothing of the child is read. The
  // checks are pure and the keys are a set, so that the order the name index gives them in
  // does not matter.
  // Scratch lists kept from call to call (nothing here calls back in), so that a copy
  // allocates nothing for them.
  static std::vector<AttributeRecord*> named;
  static std::vector<const AttributeRecord*> unified;
  named.clear();
  unified.clear();
  bool p_copy = !owned_att(p) && p->key_kind != KEY_VIEW_COLUMN;
  if (rel_child && p->owner && EntMayHoldOtherNamed(p->owner, p))
    EntAttsNamed(p->owner, p_name, p_hash, &named);
  for (AttributeRecord* q : named) {
    if (q == p || q->key_kind != KEY_PRIMARY || owned_att(q)) continue;
    if (!p_copy && !AttsAreUnified(q, p)) continue;
    unified.push_back(q);
  }
  // One of them has its own copy in the child (the attribute there whose parent it is)
  // that still carries p's name: one of the child's attributes of that name.
  named.clear();
  if (!unified.empty()) EntAttsNamed(rel_child, p_name, p_hash, &named);
  for (AttributeRecord* c : named)
    if (std::find(unified.begin(), unified.end(), c->parent_att) != unified.end())
      keep_parent_name = true;
#ifndef NDEBUG
  if (keep_parent_name != parent_name_kept_by_walk(p, rel_child, p_name, p_hash))
    AttNamesakesNoteDifference();
#endif
  if (keep_parent_name) {
    ColDom* local = AttGetOrCreateLocalColDom(n, n->owner);
    store_copy_name(n, local, p_name, p_hash, true);
  } else {
    reset_name_from(n, p, p_name, p_hash);
  }
}

bool root_is_moot(EntityRecord* entity, const AttributeRecord* att, const RelationshipRecord* rel);

// The attribute a walk migrates copies from: the root ancestor of its key, given, or found
// only where the walk first needs it. A walk of a key at a position other than 0, with no
// flags and no old name, needs it only to place over a copy that is there already (whose
// properties it takes from the root) and to tell the root from an owned record of the key's
// item that it meets while unifying; most walks need it nowhere. The answer found then is the
// one found before the walk: the walk up reads only records of the key's item at paths no
// longer than the key's own, and until the root is found such a walk only places or re-paths
// records at longer paths, changes no position (that is done only at position 0), and changes
// the item or path only of owned records of other items. Its item is the key's (every step up
// keeps it), and while found only on demand it holds the key's position from the time it is
// found, as it would from the start.
class KeyRoot {
 public:
  explicit KeyRoot(AttributeRecord* root) : root_(root) {}
  // Found on demand from key in entity, for a walk at position (the key's own, unless the
  // key is given it only where the walk needs it: see Migration::give_start_key); with
  // moot_rel, as the root of a walk limited to that relationship, which is the key itself
  // where root_is_moot holds.
  KeyRoot(EntityRecord* entity, AttributeRecord* key, const RelationshipRecord* moot_rel,
          int16_t position)
      : entity_(entity),
        key_(key),
        moot_rel_(moot_rel),
        item_(key->name_item),
        position_(position) {
#ifndef NDEBUG
    before_ = walk_up();  // checked against the root found on demand (KeyMigrationCheck)
#endif
  }
  KeyRoot(const KeyRoot&) = delete;
  KeyRoot& operator=(const KeyRoot&) = delete;

  AttributeRecord* get() {
    if (!root_) find();
    return root_;
  }
  AttNameDictItem* item() const { return root_ ? root_->name_item : item_; }
  int16_t position() const { return root_ ? root_->logical_pos : position_; }
  // Whether o is the root; a record of another item is not, and is told so without the root.
  bool is(const AttributeRecord* o) {
    if (!root_ && o->name_item != item_) return false;
    return o == get();
  }
  // The walk is done: a root found on demand gets its own position back.
  void finish() {
    if (found_on_demand_) AttIndexSetPosition(root_, saved_position_);
  }

 private:
  AttributeRecord* walk_up() const {
    if (moot_rel_ && root_is_moot(entity_, key_, moot_rel_)) return key_;
    AttributeRecord* up = AttFindRootAncestor(entity_, key_, nullptr);
    return up ? up : key_;
  }
  void find() {
    AttributeRecord* root = walk_up();
#ifndef NDEBUG
    if (root != before_) ++g_roots_found_elsewhere;
#endif
    root_ = root;
    found_on_demand_ = true;
    saved_position_ = root->logical_pos;
    AttIndexSetPosition(root, position_);
  }

  AttributeRecord* root_ = nullptr;
  EntityRecord* entity_ = nullptr;
  AttributeRecord* key_ = nullptr;
  const RelationshipRecord* moot_rel_ = nullptr;
  AttNameDictItem* item_ = nullptr;
  int16_t position_ = -1;
  int16_t saved_position_ = -1;
  bool found_on_demand_ = false;
#ifndef NDEBUG
  AttributeRecord* before_ = nullptr;
#endif
};

struct Migration {
  // Each member is set as it is made, none cleared first (the chain and the path hold
  // their own room for many steps).
  Migration(KeyRoot& key_root, int walk_flags, const char* walk_old_name, EntityRecord* entity,
            AttributeRecord* start, const RelationshipRecord* only, bool copies_stand,
            const RelationshipRecord* full)
      : root(key_root),
        flags(walk_flags),
        old_name(walk_old_name),
        path(entity, start),
        only_rel(only),
        in_step(copies_stand),
        full_rel(full) {}

  KeyRoot& root;
  int flags;
  const char* old_name;
  Chain chain;
  // The path of the entity the walk is at.
  WalkPath path;
  WalkSettings settings;
  // When set, the walk leaves its start only through this relationship (see
  // EntMigrateKeyAtts).
  const RelationshipRecord* only_rel;
  // When in_step is set, the copies the walk meets stand as migrated: from its start it
  // places copies only through full_rel (or through none when that is null) and only
  // visits the copies it finds elsewhere (see visit_in_step).
  bool in_step;
  const RelationshipRecord* full_rel;
  // KeyCopiesInStep(full_rel) as last asked, and the model's copy-state changes then: it
  // holds while no change has come since.
  bool copies_in_step = false;
  uint64_t copies_asked = ~uint64_t{0};
  // Whether the walk keeps and reads its visits (VisitMemo): a walk of visits through every
  // relationship; and the cycles it has cut so far (a visit that cut one is not kept, as
  // a walk from further down may not cut it).
  bool memo = false;
  uint64_t cycles = 0;
  // Whether the walk's visits may pass by what stands clear (see stands_clear): while no
  // client listens to their events, a visit of copies that stand as migrated changes nothing
  // but positions, and those only for the key at position 0 (takes_positions).
  bool passes_by = false;
  bool takes_positions = false;
  // The attribute the walk starts from, whose name kStartName stands for (see name_copy_given).
  AttributeRecord* source = nullptr;
  // A key that walks at a position it does not hold (held_key, which holds -1): it is given
  // its position only where the walk reaches its entity again (give_start_key), and takes -1
  // back when the walk is done (see migrate_held).
  AttributeRecord* held_key = nullptr;
  int16_t held_position = -1;
  bool held_given = false;
#ifndef NDEBUG
  std::string start_name{};  // its name when the walk began, checked where it is read
#endif

  // The walk is about to step into its start again (through a relationship to it): the key
  // takes its position there, as every record of the start is read as it stands.
  void give_start_key() {
    if (!held_key || held_given) return;
    held_given = true;
    AttIndexSetPosition(held_key, held_position);
  }

  bool copies_still_in_step() {
    uint64_t changes = ModelCopiesStateChanges();
    if (changes != copies_asked) {
      copies_in_step = KeyCopiesInStep(kvo_current_window(), full_rel);
      copies_asked = changes;
    }
    return copies_in_step;
  }
};

// The relationship a key migration from its start is limited to, set around one key by
// EntMigrateKeyAtts; and whether the copies stand as migrated everywhere but through the
// relationship it walks in full (none when null).
const RelationshipRecord* g_only_rel = nullptr;
bool g_in_step = false;
const RelationshipRecord* g_full_rel = nullptr;
// KeyCopiesInStep(g_full_rel) as EntMigrateKeyAtts last asked it, and the model's
// copy-state changes then (none asked: all ones), which the walk takes as its own answer.
bool g_copies_in_step = false;
uint64_t g_copies_asked = ~uint64_t{0};

// The relationships a walk down from a parent follows: identifying, subtype and
// non-identifying ones.
bool walk_follows_kind(const RelationshipRecord* rel) {
  return rel->kind == REL_IDENTIFYING || rel->kind == REL_SUBTYPE ||
         rel->kind == REL_NON_IDENTIFYING;
}

// Only tables hold copies; views, symbols and text blocks are passed over.
bool holds_copies(const EntityRecord* e) {
  return e->kind == ENT_INDEPENDENT || e->kind == ENT_DEPENDENT;
}

// The first attribute of c's list that unification with owned attributes under this name
// matches while no repository client answers for it: an owned attribute of the name that is
// no view column and not the root; null when there is none, as for most copies. Through the
// name index, which gives the few owned attributes of the name in list order; or, where the
// caller has every attribute of c with the name (named, as EntAttsNamed gives them, in no
// particular order), from those, while at most one of them can be such an attribute.
AttributeRecord* first_owned_namesake(EntityRecord* c, const char* name, uint32_t hash,
                                      KeyRoot& root,
                                      const std::vector<AttributeRecord*>* named = nullptr) {
  AttributeRecord* first = nullptr;
  size_t candidates = 0;
  if (named)
    for (AttributeRecord* a : *named)
      if (a->key_kind != KEY_VIEW_COLUMN && owned_att(a) && !root.is(a)) {
        first = a;
        ++candidates;
      }
  if (!named || candidates > 1) {
    static std::vector<AttributeRecord*> owned;  // scratch kept from call to call
    owned.clear();
    EntOwnedNamesakes(c, name, hash, &owned);
    first = nullptr;
    for (AttributeRecord* o : owned)
      if (!root.is(o)) {
        first = o;
        break;
      }
  }
#ifndef NDEBUG
  // The same found by a walk of the list, asking the root about the same records.
  AttributeRecord* walked = EntFirstAtt(c);
  while (walked && (walked->key_kind == KEY_VIEW_COLUMN || !owned_by_item(walked) ||
                    !AttNameIs(walked, name, hash) || root.is(walked)))
    walked = walked->next;
  if (walked != first) AttNamesakesNoteDifference();
#endif
  return first;
}

// Unifies the copy to be placed with same-named owned attributes of c (hash is the name's
// AttNameHashOf); the caller has checked that c holds no named copy of its own yet.
// named: every attribute of c with the name, as EntAttsNamed gives them, when the caller has
// them (null otherwise).
bool AttUnifyWithOwned(EntityRecord* c, const char* name, uint32_t hash, int16_t* key_kind,
                       int32_t rel_kind, KeyRoot& root, const WalkPath& path, bool delete_mode,
                       RelationshipRecord* rel, AttributeRecord* previous,
                       const std::vector<AttributeRecord*>* named) {
  bool matched = false;
  // A repository client is asked about every owned attribute but the root. Otherwise only
  // owned namesakes match, and the pass starts at the first: the records before it match
  // nothing, and nothing has changed before a match.
  AttributeRecord* o =
      JtrEventsObserved() ? EntFirstAtt(c) : first_owned_namesake(c, name, hash, root, named);
  while (o) {
    AttributeRecord* next = o->next;
    // The checks are pure: those that read only o's record go first.
    if (o->key_kind == KEY_VIEW_COLUMN || !owned_by_item(o) || root.is(o)) {
      o = next;
      continue;
    }
    int answer = JtrEventHandle(13, o, rel, previous);
    bool match = answer ? answer > 0 : AttNameIs(o, name, hash);
    if (match) {
      matched = true;
      if (rel_kind == REL_IDENTIFYING) o->key_kind = KEY_PRIMARY;
      *key_kind = o->key_kind;
      if (o->key_kind == KEY_PRIMARY)
        AttRetarget(o->name_item, c, rel_kind, root.item(), path.c_str(), true, delete_mode);
      if (delete_mode) {
        EntUnlinkAtt(c, o);
        AttDelete(c, o);
        // The re-targeting may have deleted copies in this entity too: start over.
        next = EntFirstAtt(c);
      } else {
        AttNameDictRelease(c->id, o->name_item);
        o->name_item = root.item();
        // In the item's own entity (a recursive relationship) the record is one more use.
        if (o->name_item && o->name_item->owner_id == c->id) ++o->name_item->use_count;
        set_path(o, path);
        TextParamsInitForKind(o->display, 15);
      }
      if (ModelImportActive() && !delete_mode) break;
    }
    o = next;
  }
  return matched;
}

#ifndef NDEBUG
// The placement's answers from the indexes against the pass over c's list they stand for:
// the first attribute with the root's item and the walk's path (x, when given as found),
// the null options of the item's attributes named name before it (when accumulated is
// given, for no x) and the list's last record (when last is given). Differences are counted.
void check_placement_lookups(Migration& m, EntityRecord* c, const char* name, AttributeRecord* x,
                             const int* accumulated, AttributeRecord* const* last) {
  int walked_accumulated = 0;
  AttributeRecord* walked_x = nullptr;
  AttributeRecord* walked_last = nullptr;
  uint32_t hash = AttNameHashOf(name);
  const AttNameDictItem* item = m.root.item();
  for (AttributeRecord* a = EntFirstAtt(c); a; a = a->next) {
    walked_last = a;
    if (a->name_item != item) continue;
    if (has_path(a, m.path.c_str())) {
      walked_x = a;
      break;
    }
    if (AttNameIs(a, name, hash)) walked_accumulated |= m.settings.null_option_of(a);
  }
  bool differs = walked_x != x;
  if (accumulated) differs |= walked_accumulated != *accumulated;
  if (last) differs |= (walked_last ? walked_last : c->atts) != *last;
  if (differs) AttNamesakesNoteDifference();
}
#endif

// known_hash: *name's AttNameHashOf where the caller has it from the record it copied the name
// from, else 0 (the name is hashed here where it is needed).
int16_t AttMigrateIntoEntity(Migration& m, EntityRecord* c, int16_t key_kind, int32_t rel_kind,
                             hstring* name, uint32_t known_hash, int flags, RelationshipRecord* rel,
                             AttributeRecord** previous) {
  KeyRoot& root = m.root;
  const WalkPath& path = m.path;
  ++g_list_changes;
  c->change |= ENTC_ATTS;
  // Nothing to unify when c already holds this copy under a name of its own (not the
  // placeholder of a new in-place item).
  AttributeRecord* existing = find_copy(c, root.item(), path, root.position() == 0);
  int16_t unified_kind = key_kind;
  const char* existing_name = existing ? AttNameRef(existing) : nullptr;
  bool unify = !existing || m.settings.is_placeholder_name(existing_name);
  // The name's hash, for the unification and, where the copy is placed (only after a
  // unification, which leaves the name as it is), for its namesakes.
  uint32_t name_hash = unify ? (known_hash ? known_hash : AttNameHashOf(*name)) : 0;
#ifndef NDEBUG
  if (known_hash && known_hash != AttNameHashOf(*name)) ++g_names_hashed_elsewhere;
#endif
  // A new copy's unification and placement both ask for c's attributes of the name: they are
  // looked up once, for both, unless a repository client answers for the unification (it
  // may change anything). A unification that matches nothing changes nothing.
  static std::vector<AttributeRecord*> named;  // scratch kept from call to call
  bool named_taken = unify && !existing && !JtrEventsObserved();
  if (named_taken) {
    named.clear();
    EntAttsNamed(c, *name, name_hash, &named);
  }
  bool unified = unify && AttUnifyWithOwned(c, *name, name_hash, &unified_kind, rel_kind, root,
                                            path, (flags & MIGRATE_REPLACE_OWNED) != 0, rel,
                                            *previous, named_taken ? &named : nullptr);
  if (unified && key_kind != KEY_PRIMARY) key_kind = unified_kind;

  // The copy is the first attribute of c with the item and path: the one find_copy found
  // unless unification changed the list (it may have turned an owned attribute into it).
  AttributeRecord* x =
      unified ? first_with_path(c, root.item(), path.text(), path.hash(), path.key()) : existing;
#ifndef NDEBUG
  if (unify) check_placement_lookups(m, c, *name, x, nullptr, nullptr);
#endif

  if (x) {
    if (*previous != x) AttSetParentAtt(x, *previous);
    // The name read above still holds unless the walk re-linked the list or x is renamed.
    const char* x_name = unify ? AttNameRef(x) : existing_name;
    if (m.old_name && text_equal(x_name, m.old_name)) {
      if (AttIsFromRecursiveRel(x, nullptr)) AttPendingTextRemove(x, c);
      name_copy_from_parent(x, rel);
      x_name = AttNameRef(x);
    }
    replace_name(name, x_name);
    if (c == g_migration_start && AttIsFromRecursiveRel(x, nullptr)) flags = 0;
    AttInheritProps(c, x, root.get(), flags);
    if (!x->migrating_rel) x->migrating_rel = rel;
    int16_t found_kind = x->key_kind;
    int16_t checked = key_kind;
    check_key_kind(x, rel, *previous, &checked);
    *previous = x;
    return found_kind;
  }

  // Here unify holds (as x does otherwise). The null options of the attributes of the
  // item named like the copy add up: none has its path, so that each counts, in any order.
  int accumulated = 0;
  const AttNameDictItem* item = root.item();  // nothing here finds the root
  if (!named_taken || unified || JtrEventsObserved()) {
    named.clear();
    EntAttsNamed(c, *name, name_hash, &named);
  }
  for (AttributeRecord* a : named)
    if (a->name_item == item) accumulated |= m.settings.null_option_of(a);
  // A copy that is no key goes after the list's last record.
  AttributeRecord* last = key_kind == KEY_PRIMARY ? nullptr : EntLastAtt(c);
#ifndef NDEBUG
  check_placement_lookups(m, c, *name, nullptr, &accumulated,
                          key_kind == KEY_PRIMARY ? nullptr : &last);
#endif
  // The new copy's display is set as the record is made, as a copy's: it gets its path
  // below. It takes the window's defaults looked up once.
  DefaultsHeld defaults(kvo_current_window());
  AttributeRecord* after = key_kind == KEY_PRIMARY ? c->atts : nullptr;
  if (!after) after = last ? last : c->atts;
  // The null option the copy takes over its default: NOT NULL where the attributes of its
  // name add up to it or the relationship allows no nulls, and through a recursive
  // relationship its parent attribute's (the copy's parent is *previous). It reads nothing
  // of the copy but the word its default gives, so that it is worked out before the copy is
  // made and stored with the default, once.
  if (rel && rel->null_option == NULLS_NOT_ALLOWED) accumulated |= 1;
  NullOptionOfNew null_option;
  null_option.not_null = accumulated;
  if (accumulated & 1) null_option.identity = m.settings.identity_columns();
  null_option.has_last = RelIsRecursive(rel) && *previous;
  if (null_option.has_last) null_option.last = m.settings.null_option_of(*previous);
  AttributeRecord* n = AttCreateShownAs(c, key_kind, root.item(), after, nullptr,
                                        AttGetDomainColDom(*previous, true), 15, &null_option);
  if (!n) return key_kind;
  if (c == g_migration_start) ++g_start_placements;
  c->change |= ENTC_KEYS;
  if (*previous != n) AttSetParentAtt(n, *previous);
  set_path(n, path, true);
  n->migrating_rel = rel;
  name_copy_from_parent(n, rel);
  if (null_option.pending) {
    // The default left the copy's set without a null option: the word goes after the name.
    set_local_null_option(n, null_option.word);
  } else if (!null_option.given) {
    if ((accumulated & 1) && !(m.settings.null_option_of(n) & 1))
      set_local_null_option(n, accumulated);
    if (RelIsRecursive(rel) && n->parent_att)
      set_local_null_option(n, m.settings.null_option_of(n->parent_att));
  }
  AttInheritProps(c, n, *previous ? *previous : root.get(), MIGRATE_ALL_PROPS,
                  {*name, name_hash, &named}, m.settings.dbms());
  AttIndexSetPosition(n, root.position());
  c->change |= ENTC_RESORT;
  ModelResortFlagged(kvo_current_window(), c, g_migration_start);
  check_key_kind(n, rel, *previous, &key_kind);
  replace_name(name, AttNameRef(n));
  *previous = n;
  KeyGroupsRebuildMembership(c, 0);
  return key_kind;
}

// AttMigrateIntoEntity for a copy that stands as migrated, with flags 0 and no old name:
// of the placement only what it does to such a copy is done (the logical positions, the
// change bit, the caches and the key-kind check); the names, which only new copies and
// unification below would read, are left unread. False, with nothing changed, when c
// holds no such copy: the caller places it in full.
//
// With the walk's visits kept, *kept is set to x when x may be kept once its visit is done
// (the only copy of its item and path in c), and *done is set when x is kept already: then
// nothing is done here, nor below x.
bool visit_in_step(Migration& m, EntityRecord* c, RelationshipRecord* rel,
                   AttributeRecord** previous, int16_t* found_kind, AttributeRecord** kept,
                   bool* done) {
  // Anything the walk has changed on the way (a unification, a deletion) ends the visits.
  if (!m.copies_still_in_step()) return false;
  AttNameDictItem* item = m.root.item();
  int16_t position = m.root.position();
  AttributeRecord* x = nullptr;
  CopyLookup found = EntFindCopyIndexed(c, item, m.path.text(), m.path.hash(), m.path.key(), &x);
  if (found == CopyLookup::Several) x = first_in_list(c, item, m.path.text());
  if (!x) return false;
  if (m.memo && found == CopyLookup::One) {
    *kept = x;
    if (position != 0 && g_visit_memo.holds(x, VisitMemo::VISITED)) {
      *done = true;
      *previous = x;
      return true;
    }
  }
  c->change |= ENTC_ATTS;
  if (position == 0) AttIndexSetAllLogicalPositions(c, -1);
  if (*previous != x && x->parent_att != *previous) {
    AttSetParentAtt(x, *previous);
    ++g_list_changes;
  }
  if (c == g_migration_start) AttIsFromRecursiveRel(x, nullptr);  // caches its relationship
  if (!x->migrating_rel) x->migrating_rel = rel;
  *found_kind = x->key_kind;
  int16_t checked = KEY_PRIMARY;
  check_key_kind(x, rel, *previous, &checked);
  *previous = x;
  return true;
}

// Handed down in place of the name of the walk's start, which is then read only where a
// copy is placed (most walks only visit copies that stand): a walk with no flags and no old
// name, with no client listening to its events, renames only the copies it places, never its
// start, so that the name read then is the one it had when the walk began. Compared by its
// address.
const char kStartName[] = "";

// A copy of a name a placement may rename, with the name's hash where the record it is read
// from keeps it (see kept_hash), so that the placement does not hash the text again; 0 where
// the name is not read from a record that keeps it.
struct NameCopy {
  hstring text;
  uint32_t hash;
};
// AttNameRef, with the hash its record keeps of it (0 where it is not kept), asking once
// whether it is kept.
const char* name_and_kept_hash(const AttributeRecord* att, uint32_t* hash) {
  if (AttNameKept(att)) {
    *hash = att->name_memo_hash;
    return att->name_memo;
  }
  const char* name = AttNameRead(att);
  *hash = name ? kept_hash(att, name) : 0;
  return name;
}
NameCopy name_copy_of(const AttributeRecord* att) {
  uint32_t hash = 0;
  hstring text = kvostr_dup(name_and_kept_hash(att, &hash));
  return {text, text ? hash : 0};
}
// The same for the name handed down: the start's where kStartName stands for it, read from
// its record only now, or the one given.
NameCopy name_copy_given(const Migration& m, const char* name) {
  if (name != kStartName) return {kvostr_dup(name), 0};
  uint32_t hash = 0;
  const char* now = name_and_kept_hash(m.source, &hash);
#ifndef NDEBUG
  if (m.start_name != (now ? now : "")) ++g_names_found_elsewhere;
#endif
  hstring text = kvostr_dup(now);
  return {text, text ? hash : 0};
}

#ifndef NDEBUG
// Debug builds: visit_in_step of a walk of visits, read only. The copy of the
// walk's key at its path in c, counting in g_passed_changes a visit that would change
// anything: a copy missing, one the visit would re-link, re-key or give a cache, or an
// attribute of c holding a position.
AttributeRecord* check_visit(Migration& m, EntityRecord* c, AttributeRecord* previous) {
  AttributeRecord* x = nullptr;
  if (EntFindCopyIndexed(c, m.root.item(), m.path.text(), m.path.hash(), m.path.key(), &x) ==
      CopyLookup::Several)
    x = first_in_list(c, m.root.item(), m.path.text());
  bool changes = !x || c == g_migration_start || !(c->change & ENTC_ATTS);
  if (x && ((previous != x && x->parent_att != previous) || !x->migrating_rel ||
            (x->key_kind != KEY_PRIMARY && x->key_kind != KEY_NON_KEY)))
    changes = true;
  for (AttributeRecord* a = EntFirstAtt(c); a; a = a->next)
    changes = changes || a->logical_pos != -1;
  if (changes) ++g_passed_changes;
  return x;
}

void check_down(Migration& m, EntityRecord* e, const RelationshipRecord* via,
                AttributeRecord* previous);

// The step of a walk of visits from the copy previous through rel to c, read only.
void check_step(Migration& m, EntityRecord* c, const RelationshipRecord* rel,
                AttributeRecord* previous, bool closes_cycle) {
  WalkPath::Mark back = m.path.push(rel->id);
  if (rel->kind == REL_NON_IDENTIFYING) {
    AttributeRecord* x = check_visit(m, c, previous);
    if (x && x->key_kind == KEY_PRIMARY && !closes_cycle) check_down(m, c, rel, x);
  } else {
    check_down(m, c, rel, previous);
  }
  m.path.pop(back);
}

// AttMigrateDown of a walk of visits below e, read only (see check_visit).
void check_down(Migration& m, EntityRecord* e, const RelationshipRecord* via,
                AttributeRecord* previous) {
  if (e->kind == ENT_VIEW) return;
  if (via->kind != REL_NON_IDENTIFYING && e != g_migration_start && holds_copies(e)) {
    previous = check_visit(m, e, previous);
    if (!previous) return;
  }
  m.chain.push(e);
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || !rel->child) continue;
    if (!walk_follows_kind(rel)) continue;
    EntityRecord* c = rel->child;
    bool closes_cycle = c == e || m.chain.holds(c);
    if (rel->kind != REL_NON_IDENTIFYING && closes_cycle) continue;
    if (rel->kind == REL_NON_IDENTIFYING && !holds_copies(c)) continue;
    check_step(m, c, rel, previous, closes_cycle);
  }
  m.chain.pop();
}
#endif

// Debug builds: the visit a walk of visits passed by at c, through rel from
// the copy previous, walked read only: whatever it would have changed is counted in
// g_passed_changes (KeyMigrationCheck reports it). A child through a non-identifying
// relationship that is no table has no visit (release builds never read its kind here).
void check_passed([[maybe_unused]] Migration& m, [[maybe_unused]] EntityRecord* c,
                  [[maybe_unused]] const RelationshipRecord* rel,
                  [[maybe_unused]] AttributeRecord* previous, [[maybe_unused]] bool closes_cycle) {
#ifndef NDEBUG
  if (rel->kind == REL_NON_IDENTIFYING && !holds_copies(c)) return;
  check_step(m, c, rel, previous, closes_cycle);
#endif
}

// With visit set, the copies below e stand as migrated (see visit_in_step) and name_in is
// not read; a copy found missing there is placed in full, and so is everything below it.
void AttMigrateDown(Migration& m, EntityRecord* e, const char* name_in, int flags,
                    RelationshipRecord* via, AttributeRecord* previous, bool visit = false) {
  if (!e || e->kind == ENT_VIEW) return;
  // The copy visited here, kept once everything below it is visited with nothing changed
  // (from the generation and cycle count taken before its visit).
  AttributeRecord* kept = nullptr;
  uint64_t memo_from = 0;
  uint64_t memo_cycles = 0;
  if (e == g_migration_start) e->change |= ENTC_ATTS;
  int32_t via_kind = via ? via->kind : REL_IDENTIFYING;
  bool places = via_kind != REL_NON_IDENTIFYING && e != g_migration_start && holds_copies(e);
  // The name is copied only where a placement here may rename it; elsewhere the name given
  // is handed down as it is.
  bool copied = places && !visit;
  NameCopy name_copied = copied ? name_copy_given(m, name_in) : NameCopy{nullptr, 0};
  hstring name = name_copied.text;
  if (places) {
    int16_t found = 0;
    bool done = false;
    if (visit && m.memo) {
      memo_from = g_visit_memo.generation();
      memo_cycles = m.cycles;
    }
    if (visit && !visit_in_step(m, e, via, &previous, &found, &kept, &done)) {
      // The name handed down is the name of the copy above.
      visit = false;
      kept = nullptr;
      name_copied = name_copy_of(previous);
      name = name_copied.text;
      copied = true;
    }
    if (done) return;
    if (!visit)
      AttMigrateIntoEntity(m, e, KEY_PRIMARY, REL_IDENTIFYING, &name, name_copied.hash, flags, via,
                           &previous);
  }
  AttributeRecord* e_copy = previous;
  const char* down_name = copied ? name : name_in;
  // Below a copy that a walk of its own started from, all stands visited.
  if (kept && m.root.position() != 0 && g_visit_memo.holds(kept, VisitMemo::BELOW)) {
    if (m.cycles == memo_cycles) g_visit_memo.add(kept, VisitMemo::VISITED, memo_from);
    return;
  }

  const RelationshipRecord* only = m.chain.empty() ? m.only_rel : nullptr;
  bool visit_others = visit || (m.chain.empty() && m.in_step);
  m.chain.push(e);
  // The walk may add relationships' copies but never changes the relationship lists.
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || (only && rel != only) || !rel->child) continue;
    if (!walk_follows_kind(rel)) continue;
    EntityRecord* c = rel->child;
    bool closes_cycle = c == e || m.chain.holds(c);
    if (closes_cycle) ++m.cycles;
    if (rel->kind != REL_NON_IDENTIFYING && closes_cycle) continue;
    bool visit_rel = visit_others && (visit || rel != m.full_rel);
    // A visit passes by what holds no position (not the walk's start, reached again through
    // a cycle, whose visit caches more). Nothing below is visited, so nothing above it is
    // kept as visited (as where a cycle is cut).
    bool passes = visit_rel && m.passes_by && c != g_migration_start && passes_clear(c, rel) &&
                  m.copies_still_in_step();
    // Through a non-identifying relationship a child that is no table is left out. One that
    // passes is left out all the same, so that its kind (a line of the record passes_clear
    // does not read) is read only where the walk keeps its visits, whose count of cut cycles
    // tells a child passed by from one left out.
    if (rel->kind == REL_NON_IDENTIFYING && !(passes && !m.memo) && !holds_copies(c)) continue;
    if (passes) {
      check_passed(m, c, rel, e_copy, closes_cycle);
      ++m.cycles;
      continue;
    }
    if (c == g_migration_start) m.give_start_key();
    WalkPath::Mark back = m.path.push(rel->id);
    if (rel->kind == REL_NON_IDENTIFYING) {
      hstring child_name = nullptr;
      AttributeRecord* child_previous = e_copy;
      int16_t kind = 0;
      AttributeRecord* child_kept = nullptr;
      bool child_done = false;
      uint64_t child_from = m.memo ? g_visit_memo.generation() : 0;
      uint64_t child_cycles = m.cycles;
      if (!visit_rel ||
          !visit_in_step(m, c, rel, &child_previous, &kind, &child_kept, &child_done)) {
        visit_rel = false;
        child_kept = nullptr;
        NameCopy copied_name = visit ? name_copy_of(e_copy) : name_copy_given(m, down_name);
        child_name = copied_name.text;
        kind = AttMigrateIntoEntity(m, c, KEY_NON_KEY, REL_NON_IDENTIFYING, &child_name,
                                    copied_name.hash, flags, rel, &child_previous);
      }
      // Below a copy that a walk of its own started from, all stands visited.
      bool below_done =
          child_kept && m.root.position() != 0 && g_visit_memo.holds(child_kept, VisitMemo::BELOW);
      if (!child_done && !below_done && kind == KEY_PRIMARY && !closes_cycle)
        AttMigrateDown(m, c, child_name, flags, rel, child_previous, visit_rel);
      if (child_kept && !child_done && !closes_cycle && m.cycles == child_cycles)
        g_visit_memo.add(child_kept, VisitMemo::VISITED, child_from);
      mem_free(child_name);
    } else {
      AttMigrateDown(m, c, down_name, flags, rel, e_copy, visit_rel);
    }
    m.path.pop(back);
  }
  m.chain.pop();
  mem_free(name);
  if (kept && m.cycles == memo_cycles) g_visit_memo.add(kept, VisitMemo::VISITED, memo_from);
  if (visit && m.takes_positions) settle_clear(e);
}

}  // namespace

int AttGetMigratingRelId(const char* path) {
  if (!path || !*path) return -1;
  const char* dot = std::strrchr(path, '.');
  if (!dot) return -1;
  return static_cast<int>(std::strtol(dot + 1, nullptr, 10));
}

void AttPathCutLast(hstring path) {
  if (!path) return;
  if (char* dot = std::strrchr(path, '.')) *dot = '\0';
}

bool AttPathEndsWith(const char* path, const char* suffix) {
  size_t n = kvostr_len(path), k = kvostr_len(suffix);
  if (k == 0) return true;
  return k <= n && std::memcmp(path + n - k, suffix, k) == 0;
}

RelationshipRecord* AttGetMigratingRel(AttributeRecord* copy) {
  if (!copy) return nullptr;
  if (copy->migrating_rel) return copy->migrating_rel;
  int id = AttGetMigratingRelId(copy->path);
  if (id < 0) return nullptr;
  copy->migrating_rel = RelFindById(kvo_current_window(), id);
  return copy->migrating_rel;
}

namespace {

// The inverse of the path hash's prime in 32 bits: a byte is taken back out of a hash as
// hash = (hash * inverse) ^ byte, so that a path cut at its end has its hash without a pass
// over the rest.
constexpr uint32_t kPathHashInverse = 0x359C449Bu;
static_assert(kPathHashInverse * kPathHashPrime == 1u);

// The hash and short form of a path with its last step (a dot and the id's digits, given)
// cut, from the longer path's.
void cut_step(std::string_view step, uint64_t* hash, PathKey* key) {
  auto h = static_cast<uint32_t>(*hash);
  for (size_t i = step.size(); i-- > 0;)
    h = (h * kPathHashInverse) ^ static_cast<unsigned char>(step[i]);
  *hash = h;
  // The form ends with the step's id, its last byte the one without the high bit.
  if (key->size == 0) return;
  uint8_t size = key->size - 1;
  while (size > 0 && (key->bytes[size - 1] & 0x80)) --size;
  key->size = size;
}

}  // namespace

AttributeRecord* AttFindParentAtt(AttributeRecord* copy, RelationshipRecord* rel) {
  if (!copy || !rel) return nullptr;
  EntityRecord* parent = RelGetParent(rel);
  if (!parent) return nullptr;
  int link = rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind)
                 ? CategoryGetParentRelId(rel->parent)
                 : -1;
  // The parent's key has the copy's path without the relationship's (and the subtype
  // link's) step; the index answers unless several records share that path. The cut path's
  // hash and form come from the copy's as its index filed them, each cut step taken out.
  std::string_view prefix(copy->path ? copy->path : "");
  uint64_t prefix_hash = 0;
  PathKey prefix_key;
  // A path without a short form may be cut to one with a form: that one is read again.
  bool forms = AttIndexPathForms(copy, &prefix_hash, &prefix_key) && prefix_key.known();
  for (int i = 0; i < (link >= 0 ? 2 : 1); ++i) {
    char step[16] = {'.'};
    std::string_view suffix(
        step, static_cast<size_t>(
                  std::to_chars(step + 1, step + sizeof step, i == 0 ? rel->id : link).ptr - step));
    if (!prefix.ends_with(suffix)) return nullptr;
    prefix.remove_suffix(suffix.size());
    if (forms) cut_step(suffix, &prefix_hash, &prefix_key);
  }
  if (forms)
    check_path_forms(prefix, prefix_hash, prefix_key);
  else
    AttPathHashAndKey(prefix, &prefix_hash, &prefix_key);
  AttributeRecord* indexed = nullptr;
  if (EntFindCopyIndexed(parent, copy->name_item, prefix, prefix_hash, prefix_key, &indexed) !=
      CopyLookup::Several)
    return indexed && indexed->key_kind == KEY_PRIMARY ? indexed : nullptr;
  std::string expected;
  for (AttributeRecord* p = EntFirstAtt(parent); p; p = p->next) {
    if (p->key_kind != KEY_PRIMARY || p->name_item != copy->name_item) continue;
    expected = path_text(p->path);
    if (link >= 0) expected = extend(expected, link);
    expected = extend(expected, rel->id);
    if (text_equal(expected.c_str(), path_text(copy->path).c_str())) return p;
  }
  return nullptr;
}

AttributeRecord* AttGetFKParentAtt(AttributeRecord* copy, RelationshipRecord* rel) {
  if (!copy) return nullptr;
  if (!copy->parent_att && rel) AttSetParentAtt(copy, AttFindParentAtt(copy, rel));
  return copy->parent_att;
}

AttributeRecord* AttGetFKParentAttAndRel(AttributeRecord* copy, RelationshipRecord** out_rel) {
  if (!copy) return nullptr;
  if (!copy->parent_att && AttGetMigratingRelId(copy->path) >= 0) {
    RelationshipRecord* rel = AttGetMigratingRel(copy);
    if (rel) AttSetParentAtt(copy, AttFindParentAtt(copy, rel));
  }
  if (out_rel) *out_rel = copy->migrating_rel;
  return copy->parent_att;
}

bool AttIsFromRecursiveRel(const AttributeRecord* copy, RelationshipRecord** out_rel) {
  RelationshipRecord* rel = AttGetMigratingRel(const_cast<AttributeRecord*>(copy));
  if (out_rel) *out_rel = rel;
  return rel && RelIsRecursive(rel);
}

bool AttIsMigratedVia(const EntityRecord* entity, const RelationshipRecord* rel,
                      const AttributeRecord* att) {
  if (!entity || !rel || !att) return false;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (a == att) return AttGetMigratingRelId(att->path) == rel->id;
  return false;
}

bool AttMigratedNotNull(const AttributeRecord* copy, RelationshipRecord** out_rel) {
  RelationshipRecord* rel = AttGetMigratingRel(const_cast<AttributeRecord*>(copy));
  if (out_rel) *out_rel = rel;
  return rel && rel->null_option == NULLS_NOT_ALLOWED;
}

bool AttIsKeyFromNonIdentRel(const AttributeRecord* att) {
  if (!att || att->key_kind != KEY_PRIMARY) return false;
  RelationshipRecord* rel = AttGetMigratingRel(const_cast<AttributeRecord*>(att));
  return rel && rel->kind == REL_NON_IDENTIFYING;
}

bool AttIsRoleNamed(const AttributeRecord* att) {
  return att && att->parent_att && !AttNamesEqual(att, att->parent_att);
}

const char* AttGetBaseName(const AttributeRecord* att) {
  if (att && !owned_att(att) && att->parent_att) return AttNameRef(att->parent_att);
  return AttNameRef(att);
}

bool AttsHaveSameBaseName(const AttributeRecord* a, const AttributeRecord* b) {
  if (a == b) return true;
  const AttributeRecord* x = a && !owned_att(a) && a->parent_att ? a->parent_att : a;
  const AttributeRecord* y = b && !owned_att(b) && b->parent_att ? b->parent_att : b;
  return AttNamesEqual(x, y);
}

namespace {

// The steps of the path of a copy that a walk up takes, parsed once: where each shorter
// path ends, its hash and the relationship id of its last step. Only a plain path (a dot
// and at most nine digits per step) is parsed; the walk cuts any other one step at a time.
class PathSteps {
 public:
  explicit PathSteps(const char* path) : text_(path ? path : "") {
    ends_[0] = 0;
    hashes_[0] = AttPathHash("");
    key_sizes_[0] = 0;
    ids_[0] = -1;  // no step: as AttGetMigratingRelId reads an empty path
    size_t i = 0;
    int level = 0;
    while (text_[i]) {
      if (text_[i] != '.' || level + 1 >= kMaxSteps) return;
      size_t start = i++;
      int32_t id = 0;
      int digits = 0;
      for (; text_[i] >= '0' && text_[i] <= '9'; ++i) {
        if (++digits > 9) return;
        id = id * 10 + (text_[i] - '0');
      }
      if (digits == 0) return;
      ++level;
      ends_[level] = i;
      hashes_[level] =
          AttPathHashExtend(hashes_[level - 1], std::string_view(text_ + start, i - start));
      // A step of a leading zero has a text of its own: no short form from there on.
      if (digits > 1 && text_[start + 1] == '0') key_.size = PathKey::kNone;
      key_.push(id);
      key_sizes_[level] = key_.size;
      ids_[level] = id;
    }
    top_ = level;
  }
  // -1 when the path is not plain.
  int top() const { return top_; }
  int id(int level) const { return ids_[level]; }
  std::string_view prefix(int level) const { return {text_, ends_[level]}; }
  uint64_t hash(int level) const { return hashes_[level]; }
  // The short form of prefix(level): the whole path's form cut where that step ends.
  PathKey key(int level) const {
    PathKey k = key_;
    k.size = key_sizes_[level];
    return k;
  }

 private:
  static constexpr int kMaxSteps = 48;
  const char* text_;
  int top_ = -1;
  size_t ends_[kMaxSteps];
  uint64_t hashes_[kMaxSteps];
  uint8_t key_sizes_[kMaxSteps];
  PathKey key_;
  int32_t ids_[kMaxSteps];
};

// One step up from x in e: the parent attribute x was copied from, and its entity. With
// steps, x's path is the one of steps at *level, which then becomes the parent's level.
AttributeRecord* step_up(EntityRecord* e, AttributeRecord* x, EntityRecord** out_entity,
                         const PathSteps& steps, int* level) {
  bool plain = *level >= 0;
  int id = plain ? steps.id(*level) : AttGetMigratingRelId(x->path);
  RelationshipRecord* rel = RelListFindById(e->child_rels, id);
  if (!rel) return nullptr;
  EntityRecord* parent = RelGetParent(rel);
  if (!parent) return nullptr;
  // The path without its last step (and the subtype link's before it), as AttPathCutLast
  // cuts it.
  int cuts = rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind) ? 2 : 1;
  AttributeRecord* found = nullptr;
  if (plain) {
    int up = std::max(*level - cuts, 0);
    found = first_with_path(parent, x->name_item, steps.prefix(up), steps.hash(up), steps.key(up));
    if (found) *level = up;
  } else {
    std::string_view expected(x->path ? x->path : "");
    for (int i = 0; i < cuts; ++i) {
      size_t dot = expected.rfind('.');
      if (dot != std::string_view::npos) expected = expected.substr(0, dot);
    }
    uint64_t hash = 0;
    PathKey key;
    AttPathHashAndKey(expected, &hash, &key);
    found = first_with_path(parent, x->name_item, expected, hash, key);
  }
  if (found) *out_entity = parent;
  return found;
}

}  // namespace

namespace {

// AttIsRoleNamed for the steps of one walk up: a name and its parent's, once found equal,
// are known equal while both are kept (AttNamesEqual), without their texts being read.
class RoleNameReader {
 public:
  bool role_named(const AttributeRecord* att) {
    return att && att->parent_att && !AttNamesEqual(att, att->parent_att);
  }
};

}  // namespace

namespace {

// owned_att for a record whose path is known to be the plain path of steps at level (at
// least one step: it begins with a dot), without its text being read; for level -1 (not
// plain) and 0 as owned_att.
bool owned_at_level(const AttributeRecord* att, int level) {
  if (level > 0 && att->owner && att->name_item) return false;
  return owned_att(att);
}

// The rest of a walk up from an ancestor in at whose path is the one of steps at level:
// the ancestor the walk ends at, with its entity in at.
AttributeRecord* walk_up_rest(AttributeRecord* ancestor, EntityRecord** at, const PathSteps& steps,
                              int level, RoleNameReader& names, bool memo) {
  // The ancestors met on the way, whose rest of the walk is the rest of this one.
  std::pair<AttributeRecord*, EntityRecord*> met[32];
  size_t met_count = 0;
  // Each step drops a path component, so the walk ends.
  for (;;) {
    if (memo) {
      auto kept = g_root_memo.rest.find(ancestor);
      if (kept != g_root_memo.rest.end()) {
        ancestor = kept->second.end;
        *at = kept->second.end_entity;
        break;
      }
      if (met_count < std::size(met)) met[met_count++] = {ancestor, *at};
    }
    if (owned_at_level(ancestor, level) || names.role_named(ancestor)) break;
    EntityRecord* up_entity = *at;
    int up_level = level;
    AttributeRecord* up = step_up(*at, ancestor, &up_entity, steps, &up_level);
    if (!up) break;
    // On a plain path both paths are the steps' prefixes (the index compared them exactly).
    if (level >= 0 ? steps.prefix(up_level).size() >= steps.prefix(level).size()
                   : kvostr_len(up->path) >= kvostr_len(ancestor->path))
      break;
    ancestor = up;
    *at = up_entity;
    level = up_level;
  }
  for (size_t i = 0; i < met_count; ++i)
    g_root_memo.rest[met[i].first] = {met[i].second, ancestor, *at};
  return ancestor;
}

}  // namespace

AttributeRecord* AttFindRootAncestor(EntityRecord* entity, AttributeRecord* copy,
                                     EntityRecord** out_entity) {
  RoleNameReader names;
  if (!entity || !copy || owned_att(copy) || names.role_named(copy)) return nullptr;
  EntityRecord* at = entity;
  // Every record met on the way up has the copy's path cut by the steps taken.
  PathSteps steps(copy->path);
  int level = steps.top();
  AttributeRecord* ancestor = step_up(at, copy, &at, steps, &level);
  if (!ancestor) return nullptr;
  ancestor = walk_up_rest(ancestor, &at, steps, level, names, g_root_memo.holds());
  if (out_entity) *out_entity = at;
  return ancestor;
}

namespace {

// The kept visits against the copies they stand for: each is in its entity's list with its
// caches set and a key kind a visit leaves as it is, and each copy a visit below it would
// reach in a table (a step further along its path, through the relationships a walk
// takes) is there, taken from it, and kept too.
std::string visit_memo_problems() {
  std::string problems;
  for (auto& [x, kinds] : g_visit_memo.kept(kvo_current_window())) {
    EntityRecord* e = x->owner;
    if (!e || !AttIndexHolds(e, x) ||
        ((kinds & VisitMemo::VISITED) &&
         (!x->migrating_rel || !(e->change & ENTC_ATTS) ||
          (x->key_kind != KEY_PRIMARY && x->key_kind != KEY_NON_KEY)))) {
      problems += "key migration: a visit kept while re-migrating no longer stands\n";
      continue;
    }
    // A copy that is no key, reached through a non-identifying relationship, ends its walk.
    if (x->key_kind != KEY_PRIMARY && x->migrating_rel &&
        x->migrating_rel->kind == REL_NON_IDENTIFYING)
      continue;
    for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
         node = node->next) {
      RelationshipRecord* rel = node->rel;
      if (!rel || !rel->child || rel->child == e) continue;
      if (rel->kind != REL_IDENTIFYING && rel->kind != REL_NON_IDENTIFYING) continue;
      EntityRecord* c = rel->child;
      if (!holds_copies(c)) continue;
      WalkPath path(x->path);
      path.push(rel->id);
      AttributeRecord* y = nullptr;
      if (EntFindCopyIndexed(c, x->name_item, path.text(), path.hash(), path.key(), &y) !=
              CopyLookup::One ||
          y->parent_att != x || !g_visit_memo.holds(y, VisitMemo::VISITED))
        problems += "key migration: a visit kept while re-migrating misses a copy below it\n";
    }
  }
  return problems;
}

// Every entity of the window that stands clear against a fresh read of what it needs (see
// stands_clear).
std::string clear_problems() {
  auto unplaced = [](const EntityRecord* e) {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->logical_pos != -1) return false;
    return true;
  };
  for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e; e = e->next) {
    if (!stands_clear(e)) continue;
    if (stands_clear_alone(e))
      for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
           node = node->next)
        if (node->rel && node->rel->child == e)
          return "key migration: an entity kept as without a relationship to itself has one\n";
    bool holds = unplaced(e) && AttIndexKnownUnplaced(e);
    for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; holds && node;
         node = node->next) {
      RelationshipRecord* rel = node->rel;
      EntityRecord* c = rel ? rel->child : nullptr;
      if (!rel || c == e) continue;
      holds = c && (stands_clear(c) ||
                    (rel->kind == REL_NON_IDENTIFYING && unplaced(c) && AttIndexKnownUnplaced(c)));
      if (holds && !relied_on(c))
        return "key migration: an entity stands clear through a child not marked so\n";
    }
    if (!holds) return "key migration: an entity stands clear of positions but holds one\n";
  }
  return {};
}

// Whether the path takes the relationship: one of its steps is the id.
bool path_takes(std::string_view path, int id) {
  char step[16] = {'.'};
  auto size = static_cast<size_t>(std::to_chars(step + 1, step + sizeof step, id).ptr - step);
  std::string_view wanted(step, size);
  for (size_t at = path.find(wanted); at != std::string_view::npos; at = path.find(wanted, at + 1))
    if (at + size == path.size() || path[at + size] == '.') return true;
  return false;
}

// Which entities reach a cycle of the relationships that carry keys into their children's
// keys (identifying and subtype ones) going down, the entity's own cycle included. Copies
// that go round such a cycle stand as no walk leaves them: each walk of a key round it
// places another round of copies. Kept for one question (or one check) at a time.
class KeyCycleReach {
 public:
  // Each question (or check) takes a generation of its own: what an entity record keeps of an
  // older one no longer holds, so that nothing is cleared and no visited set is allocated.
  KeyCycleReach() {
    if (++g_generation >= 1u << 30) g_generation = 1;
    generation_ = g_generation;
  }
  bool reaches(const EntityRecord* e) {
    uint32_t& word = e->cycle_reach_word;
    if (word >> 2 == generation_) return (word & 3) != kClear;  // kOnWay: the walk came round
    word = generation_ << 2 | kOnWay;
    bool cycle = false;
    for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
         node = node->next) {
      const RelationshipRecord* rel = node->rel;
      if (!rel || !rel->child || (rel->kind != REL_IDENTIFYING && rel->kind != REL_SUBTYPE))
        continue;
      if (reaches(rel->child)) cycle = true;
    }
    word = generation_ << 2 | (cycle ? kCycle : kClear);
    return cycle;
  }

 private:
  enum : uint32_t { kOnWay = 1, kClear = 2, kCycle = 3 };
  static inline uint32_t g_generation = 0;
  uint32_t generation_;
};

// Whether the copies of x a key's walk from start reaches below e (x's entity, or a symbol the
// walk passes through on its way from it) stand as the walk leaves them: in each table one
// step further along x's path (a step per symbol), a copy of x's item with x as its parent
// attribute, its migrating relationship cached and a key kind a visit leaves as it is. Views
// are left out, and so is a table of the chain reached again down any relationship but a
// non-identifying one, as the walk does. A copy that came round a cycle of identifying
// relationships has as many copies below it as the walks from each entity of the cycle have
// placed, so that a step its path has taken already is not read, nor one back into the
// entity whose attribute the copies are of.
bool copies_stand_below(EntityRecord* start, EntityRecord* e, AttributeRecord* x, WalkPath& path,
                        Chain& chain) {
  chain.push(e);
  bool stand = true;
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; stand && node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || !rel->child || !walk_follows_kind(rel)) continue;
    EntityRecord* c = rel->child;
    if (c->kind == ENT_VIEW) continue;
    bool non_identifying = rel->kind == REL_NON_IDENTIFYING;
    if (!non_identifying && (c == start || chain.holds(c))) continue;
    if ((!holds_copies(c) && non_identifying) || path_takes(path.text(), rel->id) ||
        (x->name_item && c->id == x->name_item->owner_id))
      continue;
    WalkPath::Mark back = path.push(rel->id);
    if (!holds_copies(c)) {
      stand = copies_stand_below(start, c, x, path, chain);
    } else {
      AttributeRecord* y = nullptr;
      if (EntFindCopyIndexed(c, x->name_item, path.text(), path.hash(), path.key(), &y) ==
          CopyLookup::Several)
        y = first_in_list(c, x->name_item, path.text());
      stand = y && y->parent_att == x && y->migrating_rel &&
              (y->key_kind == KEY_PRIMARY || y->key_kind == KEY_NON_KEY);
    }
    path.pop(back);
  }
  chain.pop();
  return stand;
}

// Every key of every table of the window against the copies its walk reaches a step below
// (see copies_stand_below): what holds while the copies stand as migrated.
std::string copies_stand_problems(HWND window) {
  KeyCycleReach cycles;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!holds_copies(e) || cycles.reaches(e)) continue;
    for (AttributeRecord* x = EntFirstAtt(e); x; x = x->next) {
      if (x->key_kind != KEY_PRIMARY) continue;
      WalkPath path(x->path);
      Chain chain;
      if (!copies_stand_below(e, e, x, path, chain))
        return "key migration: a table's deletion left the copies in step, but a key of entity " +
               std::to_string(e->id) + " misses a copy below it\n";
    }
  }
  return {};
}

}  // namespace

std::string KeyMigrationCheck(void) {
  std::string problems = visit_memo_problems();
  if (deletion_left_in_step(kvo_current_window()))
    problems += copies_stand_problems(kvo_current_window());
  if (g_roots_found_elsewhere)
    problems += "key migration: a root found on demand differs from the one found before\n";
  if (g_names_found_elsewhere)
    problems += "key migration: a walk's start was renamed before its name was read\n";
  if (g_paths_read_elsewhere)
    problems += "key migration: a path read in one pass differs from its indexed form\n";
  if (g_passed_changes)
    problems += "key migration: a walk passed by as clear what its visit would have changed\n";
  if (g_settles_missed)
    problems += "key migration: an entity was left not standing clear where it could\n";
  if (g_drops_missed)
    problems += "key migration: a drop of clear marks left a parent standing clear\n";
  if (g_keys_gone_unseen)
    problems += "key migration: a key taken as still in its list had left it\n";
  if (g_names_hashed_elsewhere)
    problems += "key migration: a name's hash taken from its record differs from its text's\n";
  problems += clear_problems();
  if (!g_root_memo.holds()) return problems;
  for (auto& [from, kept] : g_root_memo.rest) {
    EntityRecord* at = kept.from_entity;
    PathSteps steps(from->path);
    RoleNameReader names;
    AttributeRecord* end = walk_up_rest(from, &at, steps, steps.top(), names, false);
    if (end != kept.end || at != kept.end_entity)
      problems += "key migration: a walk up kept while re-migrating ends elsewhere now\n";
  }
  return problems;
}

void AttListsChanged(void) { ++g_list_changes; }

bool KeyCopiesInStep(HWND window, const RelationshipRecord* rel) {
  return ModelCopiesInStep(window, rel) || deletion_left_in_step(window);
}

namespace {
// The table whose deletion is under way and what KeyCycleBelow found for it (-1: not asked
// yet): its walks before its relationships go ask it more than once.
struct KnownCycle {
  const EntityRecord* entity = nullptr;
  int8_t cycle = -1;
};
KnownCycle g_known_cycle;
void reset_known_cycle() { g_known_cycle = {}; }
const KvoResetRegistrar kResetKnownCycle(&reset_known_cycle);

bool find_cycle_below(const EntityRecord* entity) {
  KeyCycleReach reach;
  return reach.reaches(entity);
}
}  // namespace

bool KeyCycleBelow(const EntityRecord* entity) {
  if (!entity) return false;
  if (entity != g_known_cycle.entity) return find_cycle_below(entity);
  if (g_known_cycle.cycle < 0) g_known_cycle.cycle = find_cycle_below(entity) ? 1 : 0;
  return g_known_cycle.cycle == 1;
}

KeyCycleKept::KeyCycleKept(const EntityRecord* entity)
    : entity_(g_known_cycle.entity), cycle_(g_known_cycle.cycle) {
  g_known_cycle = {entity, -1};
}

KeyCycleKept::~KeyCycleKept() { g_known_cycle = {entity_, cycle_}; }

void KeyCopiesStandAfterDeletion(HWND window) {
  g_deletion_in_step = {window, ModelCopiesStateChanges()};
}

void AttResetInheritedName(AttributeRecord* copy) {
  if (!copy) return;
  AttributeRecord* parent =
      copy->parent_att ? copy->parent_att : AttGetFKParentAttAndRel(copy, nullptr);
  if (!parent) {
    ColDomValueDetach(AttGetOwnColDom(copy), CDT_ATT_NAME);
    return;
  }
  reset_name_from(copy, parent, nullptr, 0);
}

namespace {

// KeyMigrateAtt with its root given or found on demand; entity, root and source are set.
void migrate_key(EntityRecord* entity, KeyRoot& root, AttributeRecord* source, int flags,
                 const char* old_name, bool held = false) {
  g_migration_start = entity;
  Migration m(root, flags, old_name, entity, source, g_only_rel,
              g_in_step && flags == 0 && !old_name, g_full_rel);
  if (held) {
    m.held_key = source;
    m.held_position = root.position();
  }
  m.memo = g_visit_memo.on() && m.in_step && !m.only_rel && !m.full_rel;
  m.passes_by = m.in_step && !JtrEventsObserved();
  m.takes_positions = m.passes_by && root.position() == 0;
  g_only_rel = nullptr;
  g_in_step = false;
  g_full_rel = nullptr;
  m.copies_in_step = g_copies_in_step;
  m.copies_asked = g_copies_asked;
  g_copies_asked = ~uint64_t{0};
  m.source = source;
  bool name_on_demand = flags == 0 && !old_name && !JtrEventsObserved();
#ifndef NDEBUG
  if (const char* start_name = AttNameRef(source)) m.start_name = start_name;
#endif
  hstring name = name_on_demand ? nullptr : name_copy(source);
  uint64_t memo_from = m.memo ? g_visit_memo.generation() : 0;
  AttMigrateDown(m, entity, name_on_demand ? kStartName : name, flags, nullptr, source);
  if (m.memo && m.cycles == 0) g_visit_memo.add(source, VisitMemo::BELOW, memo_from);
  mem_free(name);
  root.finish();
  if (m.held_given) AttIndexSetPosition(source, -1);
}

// AttMigrateFromRoot; with moot_rel, for a walk limited to that relationship, whose root is
// the key itself where root_is_moot holds. A walk of a key at a position other than 0 with
// no flags finds its root only where it needs it (see KeyRoot); not while a client listens
// to the walk's events, as it may change anything.
void migrate_from_root(EntityRecord* entity, AttributeRecord* att, int flags,
                       const RelationshipRecord* moot_rel) {
  if (!entity || !att || entity->kind == ENT_VIEW) return;
  if (flags == 0 && att->logical_pos != 0 && !JtrEventsObserved()) {
    KeyRoot root(entity, att, moot_rel, att->logical_pos);
    migrate_key(entity, root, att, flags, nullptr);
    ModelIndexesStepCheck(kvo_current_window());
    return;
  }
  AttributeRecord* root = nullptr;
  if (moot_rel && root_is_moot(entity, att, moot_rel))
    root = att;
  else
    root = AttFindRootAncestor(entity, att, nullptr);
  KeyMigrateAtt(entity, root ? root : att, att, flags, nullptr);
}

// migrate_from_root with no flags, while no client listens, for a key of an entity (no view)
// that holds -1 and walks at a position other than 0 and -1, without the key being given
// that position around the walk: the walk reads the key's position only as its root's (see
// KeyRoot, which gives the root found on demand the walk's position, the key itself too) and
// where it steps into its start again, where the key is given it (give_start_key). Every
// record of the walk thus reads what it would read with the position given, and the start's
// copy index is told of no position that is taken back right after.
void migrate_held(EntityRecord* entity, AttributeRecord* att, int16_t position,
                  const RelationshipRecord* moot_rel) {
  KeyRoot root(entity, att, moot_rel, position);
  migrate_key(entity, root, att, 0, nullptr, true);
  ModelIndexesStepCheck(kvo_current_window());
}

}  // namespace

void KeyMigrateAtt(EntityRecord* entity, AttributeRecord* root, AttributeRecord* source, int flags,
                   const char* old_name) {
  if (!entity || !root || !source || entity->kind == ENT_VIEW) return;
  int16_t saved_position = root->logical_pos;
  AttIndexSetPosition(root, source->logical_pos);
  KeyRoot given(root);
  migrate_key(entity, given, source, flags, old_name);
  AttIndexSetPosition(root, saved_position);
  ModelIndexesStepCheck(kvo_current_window());
}

void auto_key_migrate(EntityRecord* parent, EntityRecord*, int32_t kind, RelationshipRecord* rel) {
  EntityRecord* start = nullptr;
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 16:
    case 18:
    case 19:
      start = parent;
      break;
    case REL_SUBTYPE:
      start = CategoryGetGenericParent(parent);
      break;
    default:
      return;
  }
  if (start) EntMigrateKeys(start, rel);
}

namespace {

// EntMigrateKeyAtts; first_key_only: only the key at position 0 walks (the calls the walks
// below make migrate every key).
void migrate_key_atts(EntityRecord* entity, int start, RelationshipRecord* rel,
                      bool first_key_only);

// EntMigrateKeys, with first_key_only as for migrate_key_atts.
void migrate_keys(EntityRecord* entity, RelationshipRecord* rel, bool first_key_only) {
  if (!entity) return;
  HWND window = kvo_current_window();
  // Every re-sort bit of the diagram is cleared (only the flagged entities carry one).
  ModelResortClearAll(window);
  migrate_key_atts(entity, 0, rel, first_key_only);
  EntResortChanged(entity);
  if (rel) ModelRelMigrated(window, rel);
  ModelIndexesStepCheck(window);
}

}  // namespace

void EntMigrateFirstKey(EntityRecord* entity) {
  // A client listening to the walks' events sees every key's; copies not known to stand
  // as migrated are placed by every key's walk, which may turn a child's own attribute of
  // a key's name into a copy that goes with the others.
  migrate_keys(entity, nullptr,
               entity && !JtrEventsObserved() && KeyCopiesInStep(kvo_current_window(), nullptr) &&
                   !KeyCycleBelow(entity));
}

void EntMigrateKeys(EntityRecord* entity, RelationshipRecord* rel) {
  migrate_keys(entity, rel, false);
}

namespace {

// Whether the entity c lies on the way up from att along its path, the way
// AttFindRootAncestor's steps go (att's own entity first): the root ancestor is the
// attribute of one of these entities.
bool on_way_up(EntityRecord* entity, const AttributeRecord* att, const EntityRecord* c) {
  if (c == entity) return true;
  // A plain path is parsed once; any other is cut step by step.
  PathSteps steps(att->path);
  if (int level = steps.top(); level >= 0) {
    for (EntityRecord* e = entity; level > 0;) {
      RelationshipRecord* rel = RelListFindById(e->child_rels, steps.id(level));
      EntityRecord* parent = rel ? RelGetParent(rel) : nullptr;
      if (!parent) return false;
      if (parent == c) return true;
      int cuts = rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind) ? 2 : 1;
      level = std::max(level - cuts, 0);
      e = parent;
    }
    return false;
  }
  std::string path = path_text(att->path);
  for (EntityRecord* e = entity; !path.empty();) {
    RelationshipRecord* rel = RelListFindById(e->child_rels, AttGetMigratingRelId(path.c_str()));
    EntityRecord* parent = rel ? RelGetParent(rel) : nullptr;
    if (!parent) return false;
    if (parent == c) return true;
    int cuts = rel->parent && EntTypeIsSubtypeSymbol(rel->parent->kind) ? 2 : 1;
    for (int i = 0; i < cuts; ++i) {
      size_t dot = path.rfind('.');
      path.resize(dot == std::string::npos ? 0 : dot);
    }
    e = parent;
  }
  return false;
}

// A migration of a key with flags 0 limited to rel reaches rel's child and, when the child
// is the parent of no relationship, nothing beyond it, not even through a re-targeting.
// When the child is off the key's way up, the root ancestor lies in an entity the walk
// never enters, so that it only lends the key's own name item and, for the walk, the key's
// position: migrating from the key itself does the same, without the walk up.
bool root_is_moot(EntityRecord* entity, const AttributeRecord* att, const RelationshipRecord* rel) {
  EntityRecord* child = rel->child;
  if (!child || (child->parent_rels && child->parent_rels->first)) return false;
  return !on_way_up(entity, att, child);
}

// Whether a walk of visits from the entity passes by the child of every relationship it
// would take (see AttMigrateDown). Every child but the entity itself of one that stands
// clear passes (see stands_clear): then the children's records are not read (debug builds
// read them, and count one that does not pass in g_passed_changes).
bool passes_every_child(EntityRecord* entity) {
  bool clear = stands_clear(entity);
  // Of an entity standing clear only a relationship to itself is read, and one that has
  // none in its list passes them all: its list is not read (debug builds read it, and count
  // a child that does not pass in g_passed_changes).
#ifdef NDEBUG
  if (clear && stands_clear_alone(entity)) return true;
#else
  bool alone = clear && stands_clear_alone(entity);
#endif
  for (RelListNode* node = entity->parent_rels ? entity->parent_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || !rel->child) continue;
    if (!walk_follows_kind(rel)) continue;
    EntityRecord* c = rel->child;
    if (rel->kind != REL_NON_IDENTIFYING && c == entity) continue;  // a cycle, cut
    if (c != entity && clear) {
#ifndef NDEBUG
      if (!passes_clear(c, rel)) ++g_passed_changes;
#endif
      continue;
    }
    if (c != entity && passes_clear(c, rel)) continue;
    // A child that is no table, through a non-identifying relationship, has no walk: its
    // kind, on a line of its record passes_clear does not read, is read only here.
    if (rel->kind != REL_NON_IDENTIFYING || holds_copies(c)) {
#ifndef NDEBUG
      if (alone) ++g_passed_changes;
#endif
      return false;
    }
  }
  return true;
}

// The key's walk of visits from the entity, every child passed by: of it only the entity's
// change bit is left. Debug builds walk it and count anything else it changes in
// g_passed_changes.
void pass_walk(EntityRecord* entity, [[maybe_unused]] AttributeRecord* att,
               [[maybe_unused]] int flags, [[maybe_unused]] int16_t position) {
#ifndef NDEBUG
  uint64_t lists = g_list_changes;
  uint64_t copies = ModelCopiesStateChanges();
  uint64_t passed = g_passed_changes;
  int16_t own = att->logical_pos;
  AttIndexSetPosition(att, position);
  migrate_from_root(entity, att, flags, nullptr);
  AttIndexSetPosition(att, own);
  if (lists != g_list_changes || copies != ModelCopiesStateChanges() ||
      passed != g_passed_changes || !(entity->change & ENTC_ATTS))
    ++g_passed_changes;
#endif
  entity->change |= ENTC_ATTS;
}

// Whether every key's walk of visits from the entity would pass by every child (see
// pass_walk) with nothing to take back after it: no client listens, every attribute of the
// entity is known to hold -1, and the copies stand as migrated.
bool keys_pass_by(EntityRecord* entity) {
  return !JtrEventsObserved() && AttIndexKnownUnplaced(entity) && passes_every_child(entity) &&
         KeyCopiesInStep(kvo_current_window(), nullptr);
}

// What the walks of every key of such an entity leave (see keys_pass_by): each walk that is
// passed by sets the entity's change bit, and a key kept as visited has it set already by
// its visit, so that the list is read only while the bit is clear, up to its first key.
// Every position stays -1, so that none is taken back; the entity may stand clear.
[[maybe_unused]] void pass_keys_by(EntityRecord* entity) {
  if (!(entity->change & ENTC_ATTS))
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
      if (a->key_kind == KEY_PRIMARY) {
        entity->change |= ENTC_ATTS;
        break;
      }
  settle_clear(entity);
}

void migrate_key_atts(EntityRecord* entity, int start, RelationshipRecord* rel,
                      bool first_key_only) {
  if (!entity) return;
  if (rel && rel->kind == REL_VIEW) {
    ViewRelMigrate(rel);
    return;
  }
  int flags = KeyRemigrationActive() ? 15 : 0;
  // A migration of every key whose walks would all be passed by reads none of the keys
  // (release builds). Debug builds take every key's walk as below and count in
  // g_passed_changes any of them that did more than pass_keys_by does.
  [[maybe_unused]] bool all_pass = flags == 0 && !rel && !first_key_only && keys_pass_by(entity);
#ifdef NDEBUG
  if (all_pass) {
    pass_keys_by(entity);
    return;
  }
#endif
  // The keys are taken before migrating: a recursive relationship adds copies to this list.
  // (A key with the position it walks at: a plain pair of fields, which the list's room
  // leaves unwritten till it is added.)
  struct KeyAt {
    AttributeRecord* att;
    int position;
  };
  InlineList<KeyAt, 32> keys;
  int counter = start;
  // Whether every attribute holds logical position -1, read beside the key kinds.
  bool unplaced = true;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->key_kind == KEY_PRIMARY) {
      keys.push_back({a, counter});
      // Read where its walk starts; only the key at position 0 walks when it alone does.
      if (!first_key_only || counter == 0) AttIndexFetchPathForms(entity, a);
    }
    unplaced = unplaced && a->logical_pos == -1;
    if (counter != -1) ++counter;
  }
  // While the model's copies stand as migrated (KeyCopiesInStep), a key's walk through
  // the entity's other relationships finds the copies they hold and leaves them as they
  // are; of that walk only the key at position 0 has an effect there, as it takes the
  // logical positions of every entity it passes. So once that key has walked everything,
  // the other keys of a migration for one relationship from this entity go through that
  // relationship alone (not while re-migrating, which copies properties into the copies
  // it finds).
  bool limit = rel && rel->parent == entity && flags == 0 &&
               (rel->kind == REL_IDENTIFYING || rel->kind == REL_NON_IDENTIFYING);
  bool walked_all = false;
  uint64_t placements_taken = g_start_placements;
  uint64_t keys_taken = g_list_changes;
  uint64_t copies_taken = ModelCopiesStateChanges();
  uint64_t removals_taken = AttIndexRemovals();
  // KeyCopiesInStep(rel) as last asked, and the model's copy-state changes then: the answer
  // holds while no change has come since.
  bool copies_in_step = false;
  uint64_t copies_asked = ~uint64_t{0};
  DropsKept kept;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto [att, position] = keys[i];
    if (first_key_only && position != 0) continue;
    // A key the walks before may have deleted is looked for in the list, unless nothing
    // has changed since the keys were taken (an unlink or deletion moves the copies'
    // state count) or no record has left a list since: the copies the walks add leave
    // every key where it was.
    bool unchanged = (g_list_changes == keys_taken && ModelCopiesStateChanges() == copies_taken) ||
                     AttIndexRemovals() == removals_taken;
#ifndef NDEBUG
    if (unchanged && !AttIndexHolds(entity, att)) ++g_keys_gone_unseen;
#endif
    if ((!unchanged && !AttIndexHolds(entity, att)) || att->key_kind != KEY_PRIMARY) continue;
    int16_t own = att->logical_pos;
    // Asked again for each key after a change: the walks before may have re-keyed records.
    if (flags == 0 && (!rel || limit) && copies_asked != ModelCopiesStateChanges()) {
      copies_asked = ModelCopiesStateChanges();
      copies_in_step = KeyCopiesInStep(kvo_current_window(), rel);
    }
    bool in_step = flags == 0 && (!rel || limit) && copies_in_step;
    g_only_rel = limit && walked_all && in_step ? rel : nullptr;
    // Otherwise, while the copies stand as migrated, the walk only visits those it finds
    // through the entity's other relationships (through all of them when there is none).
    g_in_step = in_step;
    g_full_rel = rel;
    g_copies_in_step = copies_in_step;
    g_copies_asked = copies_asked;
    // While every key is migrated again, a key whose copy here a walk from further up has
    // visited since the last change, with everything below it, stands as migrated below
    // this entity: its own walk from here, at a position other than 0, would change
    // nothing, and its walk up finds only what that walk's root is (see VisitMemo).
    bool stands = in_step && !rel && position != 0 && g_visit_memo.on() &&
                  g_visit_memo.holds(att, VisitMemo::VISITED);
    // A walk of visits that passes by every child of this entity changes nothing but its
    // change bits: it is not walked. A key that is walked holds its position while it walks,
    // or, where it holds -1, wherever its walk reads it (migrate_held).
    if (stands) {
#ifndef NDEBUG
      // pass_keys_by leaves such a key's change bit as its visit set it.
      if (all_pass && !(entity->change & ENTC_ATTS)) ++g_passed_changes;
#endif
    } else if (all_pass ||
               (in_step && !rel && !JtrEventsObserved() && passes_every_child(entity))) {
      // (Once all pass, each pass changes nothing that the next key's answer reads; debug
      // builds check each pass with a walk that gives positions, which may stop parents or
      // a cycle's entities standing clear until the end of the step.)
      pass_walk(entity, att, flags, static_cast<int16_t>(position));
    } else if (flags == 0 && own == -1 && position > 0 && entity->kind != ENT_VIEW &&
               !JtrEventsObserved()) {
      migrate_held(entity, att, static_cast<int16_t>(position), g_only_rel ? rel : nullptr);
    } else {
      AttIndexSetPosition(att, static_cast<int16_t>(position));
      migrate_from_root(entity, att, flags, g_only_rel ? rel : nullptr);
      AttIndexSetPosition(att, own);
    }
    g_only_rel = nullptr;
    g_in_step = false;
    g_full_rel = nullptr;
    g_copies_asked = ~uint64_t{0};
    if (position == 0) walked_all = true;
  }
  // Each key got its own position back, and a root found on demand its own. When every
  // attribute held -1 and no copy was placed here since (a walk gives a position that stays
  // only to a copy it places; one that a client listens to may do anything), every one holds
  // -1 again: the copy index is told so while the records are still at hand, so that a walk
  // passing this entity later writes none of them.
  if (unplaced && !keys.empty() && g_start_placements == placements_taken && !JtrEventsObserved())
    AttIndexSetAllLogicalPositions(entity, -1);
  // With the positions taken back, the start and what stopped standing clear on the way stand
  // clear again where all they need is read again (the start first: the others are above it).
  settle_clear(entity);
  for (size_t i = 0; i < kept.drops().size(); ++i) settle_drop(kept.drops()[i]);
}

}  // namespace

void EntMigrateKeyAtts(EntityRecord* entity, int start, RelationshipRecord* rel) {
  migrate_key_atts(entity, start, rel, false);
}

void KeyWalksPlaced(EntityRecord* entity) {
  if (entity) drop_clear(entity, true);
}

bool KeyWalksPassBy(const EntityRecord* entity) { return entity && stands_clear(entity); }

void KeyWalksForgetPlaced(void) {
  if (++g_clear_generation >= 1u << (32 - kClearShift)) g_clear_generation = 1;
}

void KeyWalksRelAdded(EntityRecord* parent, RelationshipRecord* rel) {
  if (!parent || !rel || !stands_clear(parent)) return;
  EntityRecord* child = rel->child;
  if (child == parent) {
    // Clear still (a walk reads the parent's own attributes), but no longer alone.
    set_clear_bits(parent, clear_bits(parent) & ~kNoOwnRels);
    return;
  }
  if (!child || !passes_clear(child, rel))
    drop_clear(parent, false);
  else
    note_relied_on(child);
}

void AttMigrateFromRoot(EntityRecord* entity, AttributeRecord* att, int flags) {
  migrate_from_root(entity, att, flags, nullptr);
}

namespace {

// ModelRemigrateAllKeys's migration of the keys of each table whose every key's walk would be
// passed by (keys_pass_by), in release builds, with what migrate_keys asks of the window
// around it asked only where the answer may have changed: such a table's pass changes
// nothing those answers read. Each migration clears the re-sort set as it starts and a pass
// flags nothing, so that the re-sort after it finds nothing waiting: the set is cleared once
// before the first pass after a migration in full. Whether the copies stand as migrated is
// asked again once the copies' state has changed. Debug builds migrate every table in full.
//
// A pass reads a few lines of each table's record: a scout a few tables ahead on the list
// asks for them, so that the tables' records are read together rather than one after
// another. It goes back to the current table after a migration in full.
class QuickPasses {
 public:
  explicit QuickPasses(HWND window) : window_(window) {
#ifdef NDEBUG
    on_ = !JtrEventsObserved() && !KeyRemigrationActive();
#endif
  }
  // Asks for the lines a pass reads of the tables ahead of e, the current one.
  void read_ahead(EntityRecord* e) {
    if (!on_) return;
    if (!scout_) {
      scout_ = e;
      distance_ = 0;
      fetch(e);
    } else {
      --distance_;
    }
    // The scout's own line was asked for as it got there.
    while (distance_ < kAhead && scout_->next) {
      scout_ = scout_->next;
      fetch(scout_);
      ++distance_;
    }
  }
  // Whether the keys of the table e were migrated here, passed by.
  bool passed(EntityRecord* e) {
    if (!on_) return false;
    if (asked_ != ModelCopiesStateChanges()) {
      in_step_ = KeyCopiesInStep(window_, nullptr);
      asked_ = ModelCopiesStateChanges();
    }
    // One standing clear alone passes every child: asked here, inline, as most tables of a
    // settled model do, without the call that asks it first too.
    if (!in_step_ || !AttIndexKnownUnplaced(e) || !(stands_clear_alone(e) || passes_every_child(e)))
      return false;
    if (!resort_cleared_) {
      ModelResortClearAll(window_);
      resort_cleared_ = true;
    }
    pass_keys_by(e);
    return true;
  }
  // The table's keys were migrated in full, which may have flagged tables for re-sorting.
  void migrated_in_full() {
    resort_cleared_ = false;
    scout_ = nullptr;
  }

 private:
  static constexpr int kAhead = 8;
  static void fetch(const EntityRecord* e) {
    PrefetchLine(e);
    PrefetchLine(&e->unplaced_generation);
    PrefetchLine(&e->walk_clear_generation);
    PrefetchLine(&e->change);
  }
  HWND window_;
  bool on_ = false;
  bool in_step_ = false;
  uint64_t asked_ = ~uint64_t{0};
  bool resort_cleared_ = false;
  EntityRecord* scout_ = nullptr;
  int distance_ = 0;
};

}  // namespace

void ModelRemigrateAllKeys(void) {
  HWND window = kvo_current_window();
  intptr_t saved = GetWindowProp(window, WP_MIGRATE_DEFINITION);
  SetWindowProp(window, WP_MIGRATE_DEFINITION, 7003);
  g_root_memo.start();
  // A visit left unwalked raises no event, so visits are kept only while no client listens.
  if (!JtrEventsObserved()) g_visit_memo.start();
  QuickPasses quick(window);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    quick.read_ahead(e);
    if (!holds_copies(e) || quick.passed(e)) continue;
    EntMigrateKeys(e, nullptr);
    quick.migrated_in_full();
  }
  g_visit_memo.stop();
  g_root_memo.stop();
  SetWindowProp(window, WP_MIGRATE_DEFINITION, saved);
}

namespace {

void retarget_in(EntityRecord* e, AttNameDictItem* old_item, AttNameDictItem* new_item,
                 const std::string& expected, bool rebase, bool delete_mode,
                 const RelationshipRecord* via) {
  for (AttributeRecord* a = EntFirstAtt(e); a;) {
    AttributeRecord* next = a->next;
    // Owned records (blank path) are the caller's own; only copies are moved.
    if (a->name_item == old_item && !text_blank(a->path) &&
        AttPathEndsWith(expected.c_str(), a->path)) {
      if (delete_mode) {
        EntUnlinkAtt(e, a);
        AttDelete(e, a);
      } else {
        if (rebase) {
          AttNameDictRelease(e->id, old_item);
          set_path(a, expected.c_str());
        }
        a->name_item = new_item;
        AttIndexItemChanged(e, a);
        ModelCopiesLag(kvo_current_window());
        if (via && via->kind == REL_IDENTIFYING) a->key_kind = KEY_PRIMARY;
      }
    }
    a = next;
  }
}

// Whether the walk has to go on below c: copies reach an entity only through a copy in
// its parent, so an entity without a matching copy has none below it either (a subtype
// symbol holds no attributes and is always passed through).
template <typename Match>
bool walk_continues(const EntityRecord* c, Match match) {
  if (EntTypeIsSubtypeSymbol(c->kind)) return true;
  for (AttributeRecord* a = EntFirstAtt(c); a; a = a->next)
    if (match(a)) return true;
  return false;
}

void retarget_walk(EntityRecord* e, Chain& chain, AttNameDictItem* old_item,
                   AttNameDictItem* new_item, const std::string& path, bool rebase,
                   bool delete_mode) {
  chain.push(e);
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;
       node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || !rel->child) continue;
    EntityRecord* c = rel->child;
    std::string expected = extend(path, rel->id);
    bool below = !chain.holds(c) && walk_continues(c, [&](const AttributeRecord* a) {
      return a->name_item == old_item && !text_blank(a->path) &&
             AttPathEndsWith(expected.c_str(), a->path);
    });
    retarget_in(c, old_item, new_item, expected, rebase, delete_mode, rel);
    if (below) retarget_walk(c, chain, old_item, new_item, expected, rebase, delete_mode);
  }
  chain.pop();
}

// The items a cascade may delete copies of, taken when it starts: every item whose mark is
// not 0 is among them, as marks are noted where they are set and the cascade sets none, so
// that an attribute of any other item is passed without its item being read. When any item
// may carry a mark (all were marked), every item is read.
class MarkedItems {
 public:
  MarkedItems() {
    known_ = ModelMarkedItems(&items_);
    if (items_.size() <= kFew) return;
    // Many (every item a table copies): an open table of twice as many places, so that an
    // attribute of an unmarked item is told apart in a probe or two.
    size_t places = 16;
    while (places < 2 * items_.size()) places *= 2;
    table_.assign(places, nullptr);
    for (AttNameDictItem* item : items_) {
      size_t i = place_of(item);
      while (table_[i] && table_[i] != item) i = (i + 1) & (places - 1);
      table_[i] = item;
    }
  }
  bool marked(const AttNameDictItem* item) const {
    if (!item) return false;
    if (known_ && !holds(item)) return false;
    return item->mark != 0;
  }

 private:
  // A cascade marks a few items: those are compared one by one, more are looked up.
  static constexpr size_t kFew = 8;
  size_t place_of(const AttNameDictItem* item) const {
    uint64_t mixed = reinterpret_cast<uintptr_t>(item) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & (table_.size() - 1);
  }
  bool holds(const AttNameDictItem* item) const {
    if (items_.size() <= kFew) return std::find(items_.begin(), items_.end(), item) != items_.end();
    for (size_t i = place_of(item); table_[i]; i = (i + 1) & (table_.size() - 1))
      if (table_[i] == item) return true;
    return false;
  }
  bool known_ = false;
  std::vector<AttNameDictItem*> items_;
  std::vector<AttNameDictItem*> table_;  // open addressing; null marks a free place
};

// Debug builds: the copies that a cascade left out as holding nothing to delete would have
// deleted, counted by a walk made anyway without deleting (AttDeletionCheck reports them).
uint64_t g_cascades_skipped_wrongly = 0;
void reset_deletion_counts() { g_cascades_skipped_wrongly = 0; }
const KvoResetRegistrar kResetDeletion(&reset_deletion_counts);

// AttPathEndsWith with the suffix's length known: the walks below compare every attribute
// of an entity with one suffix.
inline bool path_ends_with(const char* path, const char* suffix, size_t k) {
  if (k == 0) return true;
  size_t n = path ? std::strlen(path) : 0;
  return k <= n && std::memcmp(path + n - k, suffix, k) == 0;
}

// Appends one step of a path (a dot and the relationship's id) to path in place: the text
// extend gives.
void append_step(std::string& path, int id) {
  char step[16] = {'.'};
  char* end = std::to_chars(step + 1, step + sizeof step, id).ptr;
  path.append(step, end);
}

// Deletes the copy a of entity, the record before it in the list being prev; slot: where the
// list order of the entity's index held it when it was found (AttIndexUnlinked checks that it
// still does).
void delete_copy(EntityRecord* entity, AttributeRecord* prev, AttributeRecord* a, uint32_t slot) {
  if (AttIsFromRecursiveRel(a, nullptr)) AttPendingTextRemove(a, entity);
  prev->next = a->next;
  a->next = nullptr;
  AttIndexUnlinked(entity, a, slot);
  ModelCopiesLag(kvo_current_window());
  AttDeleteUnlinked(entity, a);
}

// What the deletion walk finds in a child: whether it holds a match, and whether one of
// them is a primary-key attribute (the scan stops at the first that is).
struct ChildMatches {
  bool any = false;
  bool key = false;
};

// A copy the walk's pass over a child table found to delete, with the record before it in the
// list then: the child's copies are deleted after everything below it, from this, without a
// second pass over its list.
struct Found {
  AttributeRecord* att;
  AttributeRecord* prev;
  uint32_t slot;  // its slot in the list order of the table's index (kAttNoSlot: none)
};
// The copies found in the tables of the walk's chain, each table's in list order after those
// of the tables above it (each walk takes its own off again).
std::vector<Found> g_found;
// Counts the passes over entities of the chain reached again through a cycle: such a pass may
// delete from a table whose copies were found before, which is then passed over again.
uint64_t g_chain_passes = 0;

// A child's records, asked for together: taken from its index, they are fetched side by side,
// and a pass over them or along its list finds them at hand. The array is the caller's until
// the next call.
const std::vector<AttributeRecord*>& fetch_atts(EntityRecord* c) {
  static std::vector<AttributeRecord*> atts;
  atts.clear();
  AttIndexAtts(c, &atts);
  for (AttributeRecord* a : atts) __builtin_prefetch(a);
  return atts;
}

// What the walk reads first of each child of e (its kind, its list header and index, its own
// relationships), then each child's list order from its index, asked for together before the
// first child is passed over: the children lie far apart in a large model, and the loads of
// one overlap with those of the others and with the pass over the first.
void fetch_children(const EntityRecord* e) {
  RelListNode* first = e->parent_rels ? e->parent_rels->first : nullptr;
  if (!first || !first->next) return;  // a single child: its pass asks for its records itself
  for (RelListNode* node = first; node; node = node->next)
    if (const RelationshipRecord* rel = node->rel; rel && rel->child) {
      PrefetchLine(rel->child);
      PrefetchLine(&rel->child->copy_index);
      PrefetchLine(&rel->child->parent_rels);
    }
  for (RelListNode* node = first; node; node = node->next)
    if (const RelationshipRecord* rel = node->rel;
        rel && rel->child && rel->kind != REL_MANY_TO_MANY)
      AttIndexFetchListOrder(rel->child);
}

// The attributes of an entity's list that a pass for marked items reads, in list order, with
// the record before each: from the entity's index, whose list order names each attribute's
// item beside its record, only those of the items wanted (their records asked for together,
// then their paths, before the first is read); from the list, where no index is built, every
// one. The array is the caller's until the next call.
template <class Wanted>
const std::vector<Found>& atts_of_items(EntityRecord* entity, Wanted wanted) {
  static std::vector<Found> atts;
  atts.clear();
  uint32_t size = 0;
  if (const AttListSlot* order = AttIndexListOrder(entity, &size)) {
    AttributeRecord* prev = entity->atts;
    for (uint32_t i = 0; i < size; ++i) {
      AttributeRecord* a = order[i].att;
      if (!a) continue;  // an empty slot
      if (wanted(order[i].item)) {
        atts.push_back({a, prev, i});
        PrefetchLine(a);
      }
      prev = a;
    }
    for (const Found& f : atts) PrefetchLine(f.att->path);
    return atts;
  }
  AttributeRecord* prev = entity->atts;
  for (AttributeRecord* a = EntFirstAtt(entity); a; prev = a, a = a->next)
    if (wanted(a->name_item)) atts.push_back({a, prev, kAttNoSlot});
  return atts;
}

// The pass over a child table c that the walk reaches along path: the copies of marked items
// along it are appended to g_found (those it deletes: c is not the cascade's start, which is
// on the chain), and what it holds is told as the scan of a child tells it. Only the records
// of marked items are read.
ChildMatches find_in_table(EntityRecord* c, const std::string& path, const MarkedItems& items) {
  AttIndexFetchListOrder(c);
  ChildMatches found;
  for (Found f :
       atts_of_items(c, [&](const AttNameDictItem* item) { return items.marked(item); })) {
    AttributeRecord* a = f.att;
    if (!path_ends_with(a->path, path.c_str(), path.size())) continue;
    found.any = true;
    found.key = found.key || a->key_kind == KEY_PRIMARY;
    if (a->name_item->mark == 1 || a->name_item->mark == 2) g_found.push_back(f);
  }
  return found;
}

// Deletes the copies g_found holds for the table from begin to end, in list order; counted:
// null to delete them, otherwise they stay and are counted there. A copy's record before it
// is the one found then, unless that went just before it, whose own is then.
void delete_found(EntityRecord* entity, size_t begin, size_t end, uint64_t* counted) {
  if (counted) {
    *counted += end - begin;
    return;
  }
  // What their unlinking and deletion read is asked for together first, so that each
  // deletion finds its lines at hand.
  static std::vector<AttributeRecord*> atts;
  atts.clear();
  for (size_t i = begin; i < end; ++i) atts.push_back(g_found[i].att);
  AttFetchForDeletion(entity, atts.data(), atts.size());
  // And the slots of the index's list order that their unlinking empties: the pass that
  // found them read those lines before the walk went down below the table.
  uint32_t slots = 0;
  if (const AttListSlot* order = AttIndexListOrder(entity, &slots))
    for (size_t i = begin; i < end; ++i)
      if (g_found[i].slot < slots) __builtin_prefetch(&order[g_found[i].slot], 1);
  AttributeRecord* gone = nullptr;       // the copy deleted last
  AttributeRecord* gone_prev = nullptr;  // the record before it
  for (size_t i = begin; i < end; ++i) {
    Found f = g_found[i];
    AttributeRecord* a = f.att;
    AttributeRecord* prev = f.prev == gone && gone ? gone_prev : f.prev;
    delete_copy(entity, prev, a, f.slot);
    gone = a;
    gone_prev = prev;
  }
}

// EntDeleteMarkedByPath, with the items that may be marked known. counted: null to delete
// the matches; otherwise they stay and are counted there. The matches are found first, with
// the record before each, and deleted after the pass (delete_found), so that what their
// deletion reads is asked for together.
void delete_marked_in(EntityRecord* entity, const EntityRecord* start, const char* path,
                      const MarkedItems* items, uint64_t* counted = nullptr) {
  if (!entity) return;
  if (!holds_copies(entity) && entity->kind != ENT_VIEW) return;
  const size_t begin = g_found.size();
  const size_t length = kvostr_len(path);
  auto marked = [&](const AttNameDictItem* item) {
    return (!items || items->marked(item)) && item &&
           (item->mark == 1 || (item->mark == 2 && entity != start));
  };
  for (Found f : atts_of_items(entity, marked))
    if (path_ends_with(f.att->path, path, length)) g_found.push_back(f);
  delete_found(entity, begin, g_found.size(), counted);
  g_found.resize(begin);
}

// keys_below: whether e holds a primary-key match (or may pass copies on, as the start and
// a subtype symbol do). Only a primary key migrates on, so the tables below an entity whose
// matches are all non-key (foreign keys that came down a non-identifying relationship) hold
// no copy of them, and are not read; views, symbols and the entities of the chain are
// visited as ever (a table of the chain below a key match is read as a child is, and walked
// below where a key came round to it).
//
// path is the walk's one buffer: each level appends its step for a child and takes it off
// again before the next, so that no path of a child is a string of its own; it holds e's
// path again when the walk returns.
//
// found: where e's copies to delete begin in g_found when a pass over e found them before the
// walk came down to it (they end where g_found ends as it comes); none: e's list is passed over
// at the end.
constexpr size_t kNoneFound = ~size_t{0};
void delete_marked_walk(EntityRecord* e, const EntityRecord* start, Chain& chain, std::string& path,
                        const MarkedItems& items, bool keys_below, uint64_t* counted = nullptr,
                        size_t found = kNoneFound) {
  chain.push(e);
  const size_t own = path.size();
  const size_t found_end = found == kNoneFound ? kNoneFound : g_found.size();
  const uint64_t chain_passes = g_chain_passes;
  fetch_children(e);
  for (RelListNode* node = e->parent_rels ? e->parent_rels->first : nullptr; node;) {
    RelListNode* next = node->next;
    RelationshipRecord* rel = node->rel;
    if (rel && rel->child && rel->kind != REL_MANY_TO_MANY) {
      EntityRecord* c = rel->child;
      append_step(path, rel->id);
      std::string& expected = path;
      bool table = holds_copies(c);
      if (chain.holds(c) && table && keys_below && c != start) {
        // A table of the chain reached again: the copies that came round the cycle to it go,
        // and where one of them is a key, first those it passed on further round, whose
        // paths are longer again (the walk ends where no copy along its path is left).
        ++g_chain_passes;
        size_t begin = g_found.size();
        ChildMatches matches = find_in_table(c, expected, items);
        if (matches.key) {
          delete_marked_walk(c, start, chain, expected, items, true, counted, begin);
        } else {
          delete_found(c, begin, g_found.size(), counted);
          g_found.resize(begin);
        }
      } else if (chain.holds(c)) {
        ++g_chain_passes;
        delete_marked_in(c, start, expected.c_str(), &items, counted);
      } else if (EntTypeIsSubtypeSymbol(c->kind)) {
        delete_marked_walk(c, start, chain, expected, items, true, counted);
      } else if (table && keys_below) {
        size_t begin = g_found.size();
        ChildMatches matches = find_in_table(c, expected, items);
        if (matches.any)
          delete_marked_walk(c, start, chain, expected, items, matches.key, counted, begin);
      } else if (!table) {
        const std::vector<AttributeRecord*>& atts = fetch_atts(c);
        ChildMatches matches;
        for (size_t i = 0; i < atts.size() && !matches.key; ++i) {
          AttributeRecord* a = atts[i];
          if (items.marked(a->name_item) &&
              path_ends_with(a->path, expected.c_str(), expected.size())) {
            matches.any = true;
            matches.key = a->key_kind == KEY_PRIMARY;
          }
        }
        if (matches.any) delete_marked_walk(c, start, chain, expected, items, matches.key, counted);
      }
      path.resize(own);
    }
    node = next;
  }
  chain.pop();
  if (found != kNoneFound && g_chain_passes == chain_passes) {
    delete_found(e, found, found_end, counted);
    g_found.resize(found);
    return;
  }
  if (found != kNoneFound) g_found.resize(found);
  delete_marked_in(e, start, path.c_str(), &items, counted);
}

// What a table holds of copies whose paths end with path (a step or more): the only records
// of it that a cascade along path deletes. Copies reach an entity only through a copy in its
// parent, and only a primary key migrates on, so that a table without one has none below it
// along the path either, and one whose copies along it are all non-key has none in the
// tables below it (as the walk takes it for every table it passes).
enum class Along { None, NonKey, Key };
Along copies_along(const EntityRecord* table, const std::string& path) {
  Along found = Along::None;
  for (const AttributeRecord* a = EntFirstAtt(table); a && found != Along::Key; a = a->next)
    if (path_ends_with(a->path, path.c_str(), path.size()))
      found = a->key_kind == KEY_PRIMARY ? Along::Key : Along::NonKey;
  return found;
}

// Debug builds: what a cascade from start along path would find with keys_below as given
// against what it finds walking every table below, counted as copies left out.
void count_left_out([[maybe_unused]] EntityRecord* start, [[maybe_unused]] const std::string& path,
                    [[maybe_unused]] bool keys_below) {
#ifndef NDEBUG
  MarkedItems items;
  uint64_t walked = 0, every = 0;
  Chain first, second;
  std::string walk_path = path;
  delete_marked_walk(start, start, first, walk_path, items, keys_below, &walked);
  delete_marked_walk(start, start, second, walk_path, items, true, &every);
  g_cascades_skipped_wrongly += every - walked;
#endif
}

}  // namespace

void AttRetarget(AttNameDictItem* old_item, EntityRecord* entity, int32_t,
                 AttNameDictItem* new_item, const char* base_path, bool rebase, bool delete_mode) {
  if (!entity || !old_item) return;
  Chain chain;
  retarget_walk(entity, chain, old_item, new_item, path_text(base_path), rebase, delete_mode);
}

void EntMarkCopyItems(EntityRecord* entity) {
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
    if (AttNameDictItem* item = a->name_item;
        item && (item->owner_id != entity->id || !text_blank(a->path))) {
      item->mark = 1;
      ModelMarkNoted(item);
    }
}

void EntMarkAttsForDeletion(EntityRecord* entity, int16_t key_kind, bool all_migrated,
                            bool spare_owned) {
  if (!entity || entity->kind == ENT_VIEW) return;
  if (all_migrated) {
    // An item is marked when any record of this entity that uses it is a copy, whatever
    // the order of the records.
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
      if (a->name_item) a->name_item->mark = 0;
    EntMarkCopyItems(entity);
    return;
  }
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    AttNameDictItem* item = a->name_item;
    if (!item) continue;
    bool foreign = item->owner_id != entity->id;
    bool copy = !text_blank(a->path);
    if (a->key_kind != key_kind) {
      if (!copy || foreign) item->mark = 0;
    } else if (spare_owned || foreign) {
      item->mark = 0;
    } else if (copy) {
      item->mark = item->use_count < 2 ? 1 : 0;
    } else if (key_kind != KEY_PRIMARY) {
      item->mark = 1;
    } else {
      item->mark = AttPendingTextHas(a, entity) && item->use_count < 2 ? 2 : 1;
    }
    if (item->mark != 0) ModelMarkNoted(item);
  }
}

void EntDeleteMarkedByPath(EntityRecord* entity, const EntityRecord* start, const char* path) {
  delete_marked_in(entity, start, path, nullptr);
}

void AttDeleteMarkedCascade(EntityRecord* entity, const char* path) {
  if (!entity) return;
  Chain chain;
  MarkedItems items;
  std::string walk_path = path_text(path);
  delete_marked_walk(entity, entity, chain, walk_path, items, true);
}

void EntRemoveRelAtts(EntityRecord* child, int rel_id) {
  if (!child) return;
  std::string path = extend("", rel_id);
  // A table that holds no copy along the relationship (its copies went with its parent's
  // keys before the relationship itself goes) has nothing to delete, nor anything below it:
  // it is neither marked nor walked. One whose copies along it are all non-key (foreign
  // keys of a non-identifying relationship) has only itself read of the tables (views and
  // symbols below are visited as ever). Debug builds walk the rest anyway, deleting
  // nothing, and count what that walk finds.
  bool table = holds_copies(child);
  Along along = table ? copies_along(child, path) : Along::Key;
  if (along == Along::None) {
#ifndef NDEBUG
    EntMarkAttsForDeletion(child, KEY_PRIMARY, true, false);
    MarkedItems items;
    Chain chain;
    delete_marked_walk(child, child, chain, path, items, true, &g_cascades_skipped_wrongly);
#endif
    AttNameDictClearMarks(kvo_current_window());
    return;
  }
  EntMarkAttsForDeletion(child, KEY_PRIMARY, true, false);
  bool keys_below = along == Along::Key;
  if (!keys_below) count_left_out(child, path, keys_below);
  Chain chain;
  MarkedItems items;
  delete_marked_walk(child, child, chain, path, items, keys_below);
  AttNameDictClearMarks(kvo_current_window());
}

std::string AttDeletionCheck(void) {
  std::string problems = ColDomHeirsCheck();  // the overrides removed with the attributes
  if (!g_cascades_skipped_wrongly) return problems;
  return problems + "attribute deletion: a relationship's cascade left out had " +
         std::to_string(g_cascades_skipped_wrongly) + " copies to delete\n";
}
