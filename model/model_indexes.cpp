// Indexes beside the model's lists.
#include "model/model_indexes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_file.h"
#include "domains/coldom_read.h"
#include "foundation/memory.h"
#include "foundation/pointer_map.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "kelvo/dbms.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "model/att_copy_index.h"
#include "model/att_inherit.h"
#include "model/att_name_dict.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/text_params.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Where and under which state of the relationship lists a re-sort bit was set.
struct ResortTag {
  const EntityRecord* start;
  uint64_t generation;
};

// A set of entity records in one flat open table of 16-byte slots (linear probing), each
// with a number it keeps for its record. A slot is taken while it bears the table's current
// stamp, so that emptying the set moves the stamp on instead of writing every slot; the
// slots are cleared only when the stamp wraps. It holds few records at a time (those of one
// step), and lives in a few lines that stay in the cache from step to step, where a
// node-based map writes a node of its own for every record.
class EntitySlots {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // The number kept for entity, or kNone.
  uint32_t find(const EntityRecord* entity) const {
    if (slots_.empty()) return kNone;
    for (size_t i = home(entity);; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.stamp != stamp_) return kNone;
      if (s.entity == entity) return s.value;
    }
  }
  // Keeps value for entity (which the set must not hold).
  void add(const EntityRecord* entity, uint32_t value) {
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    size_t i = home(entity);
    while (slots_[i].stamp == stamp_) i = (i + 1) & mask();
    slots_[i] = Slot{entity, stamp_, value};
    ++used_;
  }
  void clear() {
    used_ = 0;
    if (++stamp_ != 0) return;
    for (Slot& s : slots_) s.stamp = 0;  // the stamp wrapped: no old slot may bear it
    stamp_ = 1;
  }
  // Whether exactly the given records are held, each with its place among them.
  template <typename Entry>
  bool holds_exactly(const std::vector<Entry>& entries) const {
    size_t taken = 0;
    for (const Slot& s : slots_) taken += s.stamp == stamp_;
    if (taken != used_ || used_ != entries.size()) return false;
    for (size_t k = 0; k < entries.size(); ++k)
      if (find(entries[k].entity) != k) return false;
    return true;
  }

 private:
  struct Slot {
    const EntityRecord* entity;
    uint32_t stamp;
    uint32_t value;
  };
  size_t mask() const { return slots_.size() - 1; }
  size_t home(const EntityRecord* entity) const {
    uint64_t h = reinterpret_cast<uintptr_t>(entity) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 40) & mask();
  }
  void grow() {
    std::vector<Slot> held(slots_.empty() ? 16 : 2 * slots_.size(), Slot{nullptr, 0, 0});
    held.swap(slots_);
    uint32_t old_stamp = stamp_;
    stamp_ = 1;
    used_ = 0;
    for (const Slot& s : held)
      if (s.stamp == old_stamp) add(s.entity, s.value);
  }

  std::vector<Slot> slots_;
  uint32_t stamp_ = 1;
  size_t used_ = 0;
};

// The entities whose re-sort bit is set, in the order they were first flagged, each with
// the tag of its latest flag; the slots find an entity's place among them.
struct ResortSet {
  struct Entry {
    EntityRecord* entity;
    ResortTag tag;
  };
  std::vector<Entry> entries;
  EntitySlots places;

  bool holds(const EntityRecord* entity) const { return places.find(entity) != EntitySlots::kNone; }
  const Entry* find(const EntityRecord* entity) const {
    uint32_t k = places.find(entity);
    return k == EntitySlots::kNone ? nullptr : &entries[k];
  }
  void flag(EntityRecord* entity, ResortTag tag) {
    uint32_t k = places.find(entity);
    if (k != EntitySlots::kNone) {
      entries[k].tag = tag;
      return;
    }
    places.add(entity, static_cast<uint32_t>(entries.size()));
    entries.push_back({entity, tag});
  }
  void clear() {
    entries.clear();
    places.clear();
  }
  // Keeps only the entries that keep() answers true for, in their order.
  template <typename Keep>
  void keep_only(Keep keep) {
    size_t left = 0;
    for (const Entry& entry : entries)
      if (keep(entry)) entries[left++] = entry;
    if (left == entries.size()) return;
    entries.resize(left);
    places.clear();
    for (size_t k = 0; k < entries.size(); ++k)
      places.add(entries[k].entity, static_cast<uint32_t>(k));
  }
};

// The index of one singly linked list of records with ids behind a root record: each
// record's predecessor, the first record of each id and the highest id (found again by a
// walk once the record that held it has gone).
template <typename Record>
struct ListIndex {
  const Record* root = nullptr;  // the root it was built for
  // Flat maps: a model of 10,000 tables keeps them in a few hundred kilobytes, where a
  // node per record would spread them over the model's memory.
  FlatMap<const Record*, Record*> prev;
  FlatMap<int, Record*> by_id;
  int max_id = 0;
  bool max_stale = false;
  uint64_t builds = 0;  // counts the builds, so that indexes made from this one know

  void build(Record* list_root, int lowest_id) {
    ++builds;
    root = list_root;
    prev.clear();
    by_id.clear();
    max_id = lowest_id;
    max_stale = false;
    Record* before = list_root;
    for (Record* r = before ? before->next : nullptr; r; before = r, r = r->next) {
      prev[r] = before;
      bool first = false;
      Record*& of_id = by_id.emplace(r->id, &first);
      if (first) of_id = r;  // the first of an id wins, as in a walk
      max_id = std::max(max_id, r->id);
    }
  }
  void linked(Record* list_root, int lowest_id, Record* before, Record* record) {
    prev[record] = before;
    if (record->next) prev[record->next] = record;
    // A record linked before the first of its id becomes the first.
    if (!by_id.contains(record->id) || before == list_root)
      by_id[record->id] = record;
    else
      build(list_root, lowest_id);
    max_id = std::max(max_id, record->id);
  }
  void unlinked(Record* before, Record* record) {
    prev.erase(record);
    if (before->next) prev[before->next] = before;
    Record** found = by_id.find(record->id);
    if (found && *found == record) by_id.erase(record->id);
    if (record->id >= max_id) max_stale = true;
  }
  // The predecessor the index holds for record while the list links them so, else null.
  // The predecessor must still be linked before it is read.
  Record* indexed_prev(const Record* list_root, const Record* record) const {
    Record* const* found = prev.find(record);
    if (!found) return nullptr;
    Record* before = *found;
    return (before == list_root || prev.contains(before)) && before->next == record ? before
                                                                                    : nullptr;
  }
  // The predecessor of record, checked against the list; a walk when the index misses.
  Record* find_prev(Record* list_root, int lowest_id, const Record* record) {
    if (Record* before = indexed_prev(list_root, record)) return before;
    for (Record* r = list_root; r; r = r->next)
      if (r->next == record) {
        build(list_root, lowest_id);  // the index missed a linked record
        return r;
      }
    return nullptr;
  }
  Record* find_id(Record* list_root, int lowest_id, int id) {
    Record** found = by_id.find(id);
    if (found && (*found)->id == id && find_prev(list_root, lowest_id, *found)) return *found;
    for (Record* r = list_root ? list_root->next : nullptr; r; r = r->next)
      if (r->id == id) {
        build(list_root, lowest_id);  // the index missed it (an id given twice, or changed)
        return r;
      }
    return nullptr;
  }
  int highest(Record* list_root, int lowest_id) {
    if (max_stale) build(list_root, lowest_id);
    return max_id;
  }
  // Differences from a fresh walk, written to problems.
  void check(Record* list_root, int lowest_id, const char* what,
             std::ostringstream& problems) const {
    if (root != list_root) return;  // rebuilt at its next use
    ListIndex fresh;
    fresh.build(list_root, lowest_id);
    fresh.prev.for_each([&](const Record* record, Record* before) {
      Record* const* found = prev.find(record);
      if (!found || *found != before)
        problems << what << " " << record->id << ": predecessor not indexed\n";
    });
    if (fresh.prev.size() != prev.size())
      problems << what << " index holds " << prev.size() << " records, list " << fresh.prev.size()
               << "\n";
    if (!fresh.by_id.same_as(by_id)) problems << what << " ids differ from the list\n";
    if (!max_stale && fresh.max_id != max_id)
      problems << "highest " << what << " id " << max_id << ", list " << fresh.max_id << "\n";
  }
};

// Numbers the states of the box indexes of every window; never reset, so that a number
// names the contents of one index at one time.
uint64_t g_box_generation = 0;

// An entity in a cell of the box grid with its box as indexed (the same as the entity's
// while in step).
struct PlacedBox {
  const EntityRecord* entity;
  RECT box;
};

// The non-empty cells of the box grid by their position, in an open table (linear probing)
// of slots of one cache line each: a slot names its cell's list and holds the first boxes of
// it, so that asking a cell with few boxes reads one line. The cells of a row lie in
// consecutive slots, so that a row of cells is read in order. Beside the slots, a tag of
// two bytes a slot (0: free, else a few bits of its key) answers most asks of an empty cell
// (the usual ask of a corridor) from a small array instead of from the slot's own line.
class CellTable {
 public:
  static constexpr uint32_t kInline = 2;
  struct alignas(64) Slot {
    uint64_t key;
    const std::vector<PlacedBox>* cell;  // null: a free slot
    uint32_t count;                      // boxes in the cell
    RECT boxes[kInline];                 // its first boxes
  };
  static_assert(sizeof(Slot) == 64, "one cache line");

  size_t size() const { return used_; }
  const Slot* find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const uint16_t t = tag(key);
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      if (!tags_[i]) return nullptr;
      if (tags_[i] == t && slots_[i].key == key) return &slots_[i];
    }
  }
  // The cell at key holds what cell holds now (possibly nothing: then it leaves the table).
  void update(uint64_t key, const std::vector<PlacedBox>* cell) {
    if (cell->empty()) {
      erase(key);
      return;
    }
    if (2 * (used_ + 1) > slots_.size()) grow();
    size_t i = home(key);
    const uint16_t t = tag(key);
    while (tags_[i] && (tags_[i] != t || slots_[i].key != key)) i = (i + 1) & mask();
    Slot& s = slots_[i];
    if (!s.cell) ++used_;
    tags_[i] = t;
    s.key = key;
    s.cell = cell;
    s.count = static_cast<uint32_t>(cell->size());
    for (uint32_t k = 0; k < kInline && k < s.count; ++k) s.boxes[k] = (*cell)[k].box;
  }
  // Whether the slot of key names cell and holds its first boxes.
  bool holds(uint64_t key, const std::vector<PlacedBox>* cell) const {
    const Slot* s = find(key);
    if (!s || s->cell != cell || s->count != cell->size()) return false;
    for (uint32_t k = 0; k < kInline && k < s->count; ++k) {
      const RECT &a = s->boxes[k], &b = (*cell)[k].box;
      if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
        return false;
    }
    return true;
  }
  // Whether every slot's tag says what the slot holds.
  bool tags_in_step() const {
    if (tags_.size() != slots_.size()) return false;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (tags_[i] != (slots_[i].cell ? tag(slots_[i].key) : 0)) return false;
    return true;
  }

 private:
  size_t mask() const { return slots_.size() - 1; }
  // Never 0, which marks a free slot.
  static uint16_t tag(uint64_t key) {
    return static_cast<uint16_t>((key * 0xD6E8FEB86659FD93ull) >> 48) | 1;
  }
  // The row's place from its y, the cell's from there on by its x.
  size_t home(uint64_t key) const {
    uint64_t row = (key >> 32) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>((row >> 32) + static_cast<uint32_t>(key)) & mask();
  }
  void grow() {
    std::vector<Slot> held(slots_.empty() ? 64 : 2 * slots_.size(), Slot{0, nullptr, 0, {}});
    std::swap(held, slots_);
    tags_.assign(slots_.size(), 0);
    used_ = 0;
    for (const Slot& s : held)
      if (s.cell) update(s.key, s.cell);
  }
  void erase(uint64_t key) {
    if (slots_.empty()) return;
    size_t i = home(key);
    const uint16_t t = tag(key);
    while (tags_[i] && (tags_[i] != t || slots_[i].key != key)) i = (i + 1) & mask();
    if (!tags_[i]) return;
    --used_;
    // Backward shift: later slots of the run move up where their home allows.
    for (size_t j = (i + 1) & mask();; j = (j + 1) & mask()) {
      if (!tags_[j]) break;
      size_t h = home(slots_[j].key);
      // j's entry may fill i when its home is not in (i, j] cyclically.
      bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      tags_[i] = tags_[j];
      i = j;
    }
    slots_[i].cell = nullptr;
    tags_[i] = 0;
  }

  std::vector<Slot> slots_;
  std::vector<uint16_t> tags_;  // one a slot
  size_t used_ = 0;
};

// The boxes of the entities in a uniform grid of square cells, so that asking whether a
// rectangle is free of boxes looks at the cells it covers instead of at every entity.
// Every linked entity is held with the box it was indexed with; boxes without area are
// never in a cell (they overlap nothing).
class BoxIndex {
 public:
  bool built() const { return built_; }
  // Changes whenever the boxes held change (a number no other state of any index had).
  uint64_t generation() const { return generation_; }
  uint64_t list_build() const { return list_build_; }
  void drop() { *this = BoxIndex{}; }
  void build(EntityRecord* first, uint64_t list_build) {
    drop();
    built_ = true;
    list_build_ = list_build;
    generation_ = ++g_box_generation;
    for (EntityRecord* e = first; e; e = e->next) add(e);
  }
  void add(const EntityRecord* e) {
    auto [it, fresh] = boxes_.emplace(e, e->box);
    if (!fresh) return;
    generation_ = ++g_box_generation;
    visit_cells(
        e->box,
        [&](int64_t x, int64_t y) {
          std::vector<Placed>& cell = rows_[y][x];
          cell.push_back({e, e->box});
          cells_.update(cell_key(x, y), &cell);
        },
        [&] {
          wide_.push_back({e, e->box});
        });
  }
  void remove(const EntityRecord* e) {
    auto it = boxes_.find(e);
    if (it == boxes_.end()) return;
    generation_ = ++g_box_generation;
    auto drop_from = [e](std::vector<Placed>& list) {
      auto at =
          std::find_if(list.begin(), list.end(), [e](const Placed& p) { return p.entity == e; });
      if (at != list.end()) list.erase(at);
    };
    visit_cells(
        it->second,
        [&](int64_t x, int64_t y) {
          auto row = rows_.find(y);
          if (row == rows_.end()) return;
          auto cell = row->second.find(x);
          if (cell == row->second.end()) return;
          drop_from(cell->second);
          cells_.update(cell_key(x, y), &cell->second);
          if (!cell->second.empty()) return;
          row->second.erase(cell);
          if (row->second.empty()) rows_.erase(row);
        },
        [&] { drop_from(wide_); });
    boxes_.erase(it);
  }
  // The entity's box may have changed: indexed again when it differs from the index.
  void changed(const EntityRecord* e) {
    auto it = boxes_.find(e);
    if (it == boxes_.end() || same_rect(it->second, e->box)) return;
    remove(e);
    add(e);
  }
  // Whether some indexed box overlaps r; unknown (false in *answered) when r covers more
  // rows of cells than limit.
  bool overlaps(const RECT& r, size_t limit, bool* answered) const {
    *answered = true;
    for (const Placed& p : wide_)
      if (rect_overlaps(p.box, r)) return true;
    int64_t x0 = cell_of(r.left), x1 = cell_of(r.right - 1);
    int64_t y0 = cell_of(r.top), y1 = cell_of(r.bottom - 1);
    if (static_cast<uint64_t>(y1 - y0 + 1) > limit) {
      *answered = false;
      return false;
    }
    // The first cells of each row are looked up directly (a box is usually met among
    // them); the rest of a long row is walked in x order over its non-empty cells only.
    auto any_in = [&r](const std::vector<Placed>& cell) {
      for (const Placed& p : cell)
        if (rect_overlaps(p.box, r)) return true;
      return false;
    };
    // A cell's first boxes are in its slot; its list is read only when it holds more.
    auto slot_any_in = [&](const CellTable::Slot& slot) {
      for (uint32_t k = 0; k < CellTable::kInline && k < slot.count; ++k)
        if (rect_overlaps(slot.boxes[k], r)) return true;
      if (slot.count <= CellTable::kInline) return false;
      for (size_t k = CellTable::kInline; k < slot.count; ++k)
        if (rect_overlaps((*slot.cell)[k].box, r)) return true;
      return false;
    };
    for (int64_t y = y0; y <= y1; ++y) {
      int64_t probed_to = std::min(x1, x0 + kProbedCells - 1);
      for (int64_t x = x0; x <= probed_to; ++x) {
        const CellTable::Slot* slot = cells_.find(cell_key(x, y));
        if (slot && slot_any_in(*slot)) return true;
      }
      if (probed_to == x1) continue;
      auto row = rows_.find(y);
      if (row == rows_.end()) continue;
      for (auto cell = row->second.lower_bound(probed_to + 1);
           cell != row->second.end() && cell->first <= x1; ++cell)
        if (any_in(cell->second)) return true;
    }
    return false;
  }
  // How many shown entities' indexed boxes hold the point (x, y), their right and bottom
  // edges outside; the first two of them are written to found. Only the point's own cell
  // and the wide boxes are read.
  size_t holding(LONG x, LONG y, const EntityRecord** found) const {
    size_t n = 0;
    auto take = [&](const Placed& p) {
      if (!holds_point(p.box, x, y) || (p.entity->flags & ENTF_HIDDEN)) return;
      if (n < 2) found[n] = p.entity;
      ++n;
    };
    for (const Placed& p : wide_) take(p);
    auto row = rows_.find(cell_of(y));
    if (row == rows_.end()) return n;
    auto cell = row->second.find(cell_of(x));
    if (cell != row->second.end())
      for (const Placed& p : cell->second) take(p);
    return n;
  }
  // Differences from the list, written to problems.
  void check(EntityRecord* first, std::ostringstream& problems) const {
    size_t linked = 0;
    for (EntityRecord* e = first; e; e = e->next, ++linked) {
      auto it = boxes_.find(e);
      if (it == boxes_.end())
        problems << "entity " << e->id << ": box not indexed\n";
      else if (!same_rect(it->second, e->box))
        problems << "entity " << e->id << ": box moved without the index\n";
    }
    if (linked != boxes_.size())
      problems << "box index holds " << boxes_.size() << " entities, list " << linked << "\n";
    // The direct cell lookup names exactly the non-empty cells of the rows.
    size_t cells = 0;
    for (auto& [y, row] : rows_)
      for (auto& [x, cell] : row) {
        ++cells;
        if (cell.empty() || !cells_.holds(cell_key(x, y), &cell))
          problems << "box cell " << x << "," << y << " not looked up as held\n";
      }
    if (cells != cells_.size())
      problems << "box cell lookup holds " << cells_.size() << " cells, rows " << cells << "\n";
    if (!cells_.tags_in_step()) problems << "box cell tags differ from their slots\n";
  }

  static bool rect_overlaps(const RECT& box, const RECT& r) {
    return box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom;
  }
  // Whether the box holds the point, its right and bottom edges outside.
  static bool holds_point(const RECT& box, LONG x, LONG y) {
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
  }

 private:
  static constexpr int kCell = 256;
  // Boxes over more cells than this are kept aside and asked at every query.
  static constexpr int64_t kMaxCells = 64;
  // Cells of a query row looked up directly before the row's ordered cells are walked.
  static constexpr int64_t kProbedCells = 16;

  static uint64_t cell_key(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
  }

  static bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  static int64_t cell_of(LONG v) {
    return v >= 0 ? v / kCell : -((-static_cast<int64_t>(v) + kCell - 1) / kCell);
  }
  template <typename InCell, typename Wide>
  static void visit_cells(const RECT& b, InCell in_cell, Wide wide) {
    if (b.right <= b.left || b.bottom <= b.top) return;
    int64_t x0 = cell_of(b.left), x1 = cell_of(b.right - 1);
    int64_t y0 = cell_of(b.top), y1 = cell_of(b.bottom - 1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
      wide();
      return;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) in_cell(x, y);
  }

  bool built_ = false;
  uint64_t list_build_ = 0;
  uint64_t generation_ = 0;
  std::unordered_map<const EntityRecord*, RECT> boxes_;
  using Placed = PlacedBox;
  // Rows of cells by their y, each with its non-empty cells in x order.
  std::unordered_map<int64_t, std::map<int64_t, std::vector<Placed>>> rows_;
  // The same non-empty cells by their position (the map nodes stay where they are).
  CellTable cells_;
  std::vector<Placed> wide_;
};

// The entities of a window by a name of theirs folded to lower case (as the lookups without
// case compare, A-Z only): the entity name, or the table name derived from it. A lookup by
// name reads the few entities of one name instead of the whole list. Each entity is filed
// under the hash of its folded name with an order number that grows along the list, and
// each name's entities are kept in that order, so the first of them that matches is the
// first a walk of the list would find. Built at the first lookup; entities linked at either
// end of the list and unlinked ones are kept in step, a rename moves its entity, and any
// other change of the list drops the index until the next lookup.
class NameIndex {
 public:
  // The key an entity is filed under (0: no name, in no name's list).
  typedef uint64_t (*KeyOf)(const EntityRecord* entity);
  // what: the index's name in the problems its check reports.
  NameIndex(KeyOf key_of, const char* what) : key_of_(key_of), what_(what) {}
  static uint64_t key(const char* name) {
    if (!name) return 0;  // no name: a key of its own, never asked for
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
      unsigned char c = *p;
      if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
      h = (h ^ c) * 0x100000001b3ull;
    }
    return h | 1;
  }
  // The entities filed under one key, in list order: most keys have one, kept in place.
  class Named {
   public:
    const EntityRecord* const* begin() const { return many_.empty() ? &one_ : many_.data(); }
    const EntityRecord* const* end() const {
      return many_.empty() ? &one_ + (one_ ? 1 : 0) : many_.data() + many_.size();
    }
    bool empty() const { return !one_ && many_.empty(); }
    size_t size() const { return many_.empty() ? (one_ ? 1 : 0) : many_.size(); }
    // entity goes in before the first filed after it (after(e): whether e comes after it).
    template <typename After>
    void insert(const EntityRecord* entity, After after) {
      if (empty()) {
        one_ = entity;
        return;
      }
      if (many_.empty()) many_.push_back(one_);
      many_.insert(std::find_if(many_.begin(), many_.end(), after), entity);
      one_ = many_.front();
    }
    void remove(const EntityRecord* entity) {
      if (many_.empty()) {
        if (one_ == entity) one_ = nullptr;
        return;
      }
      auto at = std::find(many_.begin(), many_.end(), entity);
      if (at != many_.end()) many_.erase(at);
      one_ = many_.front();
      if (many_.size() == 1) many_.clear();  // one left: back in place
    }

   private:
    const EntityRecord* one_ = nullptr;      // the first, or the only one
    std::vector<const EntityRecord*> many_;  // all of them, when more than one
  };

  // Whether the index holds what it was built from the list of the given build.
  bool built_for(uint64_t list_build) const { return built_ && list_build_ == list_build; }
  bool built() const { return built_; }
  void build(const EntityRecord* first, uint64_t list_build) {
    drop();
    built_ = true;
    list_build_ = list_build;
    for (const EntityRecord* e = first; e; e = e->next) file(e, back_++);
  }
  // Dropped when built (else nothing to do).
  void forget() {
    if (built_) drop();
  }
  void drop() {
    built_ = false;
    filed_.reset();
    by_name_.reset();
    front_ = -1;
    back_ = 0;
  }
  // entity has just been linked at the front or the back of the list (else the index is
  // dropped).
  void linked(const EntityRecord* entity, bool at_front, bool at_back) {
    if (!built_) return;
    if (filed_.contains(entity) || (!at_front && !at_back)) return drop();
    file(entity, at_front ? front_-- : back_++);
  }
  void unlinked(const EntityRecord* entity) {
    if (built_) unfile(entity);
  }
  // entity's name may have changed: filed again under its name at its place.
  void renamed(const EntityRecord* entity) {
    const Filed* found = filed_.find(entity);
    if (!found) return;
    int64_t order = found->order;
    unfile(entity);
    file(entity, order);
  }
  // The entities filed under the hash of name, in list order.
  const Named* named(const char* name) const { return by_name_.find(key(name)); }
  bool holds(const EntityRecord* entity) const { return filed_.contains(entity); }
  // Differences from the list, written to problems.
  void check(const EntityRecord* first, uint64_t list_build, std::ostringstream& problems) const {
    if (!built_for(list_build)) return;  // built again at its next use
    size_t listed = 0;
    int64_t last = INT64_MIN;
    for (const EntityRecord* e = first; e; e = e->next, ++listed) {
      const Filed* found = filed_.find(e);
      if (!found) {
        problems << "entity " << e->id << ": not in the " << what_ << "\n";
        continue;
      }
      // An entity without a name (its name text freed on its way out, before its table
      // name) is not asked for on its way, whatever it is filed under.
      if (EntGetName(e) && found->key != key_of_(e))
        problems << "entity " << e->id << ": filed in the " << what_ << " under another name\n";
      if (found->order <= last)
        problems << "entity " << e->id << ": " << what_ << " order differs from the list\n";
      last = found->order;
    }
    if (listed != filed_.size())
      problems << what_ << " holds " << filed_.size() << " entities, list " << listed << "\n";
    size_t in_names = 0;
    bool apart = false;
    by_name_.for_each([&](uint64_t name_key, const Named& entities) {
      in_names += entities.size();
      if (entities.empty()) apart = true;
      int64_t before = INT64_MIN;
      for (const EntityRecord* e : entities) {
        const Filed* found = filed_.find(e);
        if (!found || found->key != name_key || found->order <= before) {
          apart = true;
          break;
        }
        before = found->order;
      }
    });
    if (apart) problems << what_ << ": a name's entities are not those filed, in list order\n";
    size_t unnamed = 0;
    filed_.for_each([&](const EntityRecord*, const Filed& filed) { unnamed += filed.key == 0; });
    if (in_names + unnamed != filed_.size()) problems << what_ << ": names and entities differ\n";
  }

 private:
  struct Filed {
    uint64_t key;
    int64_t order;
  };
  void file(const EntityRecord* entity, int64_t order) {
    uint64_t k = key_of_(entity);
    filed_[entity] = Filed{k, order};
    // Entities without a name are never asked for (a lookup of no name walks the list):
    // they are filed for their order alone, in no name's list.
    if (k == 0) return;
    by_name_[k].insert(
        entity, [this, order](const EntityRecord* e) { return order < filed_.find(e)->order; });
  }
  void unfile(const EntityRecord* entity) {
    const Filed* found = filed_.find(entity);
    if (!found) return;
    if (found->key)
      if (Named* same = by_name_.find(found->key)) {
        same->remove(entity);
        if (same->empty()) by_name_.erase(found->key);
      }
    filed_.erase(entity);
  }

  KeyOf key_of_;
  const char* what_;
  bool built_ = false;
  uint64_t list_build_ = 0;
  int64_t front_ = -1, back_ = 0;  // the next order numbers at either end
  FlatMap<const EntityRecord*, Filed> filed_;
  FlatMap<uint64_t, Named> by_name_;
};

// The keys of the two name indexes: the entity name, and the table name (TableGetName).
uint64_t entity_name_key(const EntityRecord* entity) { return NameIndex::key(EntGetName(entity)); }
uint64_t table_name_key(const EntityRecord* entity) {
  hstring name = TableGetName(entity);
  uint64_t k = NameIndex::key(name);
  mem_free(name);
  return k;
}

// The window's table-name macro (K91). While it is blank, a table name is derived from the
// entity's own table name or entity name, the DBMS and its table-name length alone, so
// that the table-name index holds what TableGetName gives; a macro of the user's may read
// anything, and its lookups walk the list.
constexpr int kTableNameMacroSlot = 91;
bool table_name_macro_blank() {
  return kvostr_is_blank(
      reinterpret_cast<const char*>(KelvoGetWindowProp(kvo_current_window(), kTableNameMacroSlot)));
}

// What the derived table names of an index were made with: the DBMS and its table-name
// length (which the DBMS version and the generation options may change).
struct TableNameInputs {
  int dbms = -1;
  int32_t length = 0;
  bool operator==(const TableNameInputs&) const = default;
};
TableNameInputs current_table_name_inputs() {
  int dbms = ModelCurrentDbms();
  return {dbms, dbms_type_length(static_cast<DbmsId>(dbms), DBMS_NAME_TABLE)};
}

// The attribute names the property sets of the entities hold themselves, so that asking
// whether a name is in use reads the few entities that may hold it instead of every set
// of the model. Each entity is filed under the hash of each such name (exact, as the sets
// are asked), and each set in an entity's table is known with its entity, so that a name
// stored in a set files its entity under it. Entries are never taken out: an entity
// filed under a name it no longer holds, or one no longer linked, is refuted by the look
// at its table that every lookup makes of the entities it offers. A set that leaves (freed)
// is forgotten, so that a set made later at its place is not taken for it; a set the index
// does not know that gains a name (one in no entity's table, or put in one by other means
// than an attribute's override) makes every window's entities filed again at the next
// lookup. The index records nothing until its first lookup, so that a model built without
// the unique-name rule pays nothing for it; it is one for every window, since a set does
// not know its window, and each window's list is walked into it once.
struct SetNames {
  bool active = false;
  bool unknown = false;  // a set unknown to the index gained a name
  uint64_t epoch = 1;    // moves when the index is emptied
  size_t filed = 0;      // entries made since the index was emptied
  size_t filed_after_walk = 0;
  std::unordered_map<const ColDom*, const EntityRecord*> entity_of;
  std::unordered_map<uint32_t, std::vector<const EntityRecord*>> by_name;  // by AttNameHashOf

  // The attribute name the set holds itself, null when none.
  static const char* own_name(const ColDom* set) {
    intptr_t value = 0;
    if (!ColDomFindLocalValue(const_cast<ColDom*>(set), CDT_ATT_NAME, &value)) return nullptr;
    return reinterpret_cast<const char*>(value);
  }
  void file(const EntityRecord* entity, const char* name) {
    if (!name) return;
    std::vector<const EntityRecord*>& entities = by_name[AttNameHashOf(name)];
    if (!entities.empty() && entities.back() == entity) return;
    entities.push_back(entity);
    ++filed;
  }
  // A set of the entity's table known with it, and the name it holds filed.
  void add_set(const EntityRecord* entity, const ColDom* set) {
    entity_of[set] = entity;
    ++filed;
    file(entity, own_name(set));
  }
  void add_entity(const EntityRecord* entity) {
    ColDomsForEach(entity->property_sets, [&](ColDom* set) {
      add_set(entity, set);
      return true;
    });
  }
  void clear() {
    unknown = false;
    ++epoch;
    filed = filed_after_walk = 0;
    entity_of.clear();
    by_name.clear();
  }
  // Entries made since the last walk beyond those it left, so many that the index is made
  // afresh instead of growing on: most are the refuted ones.
  bool overgrown() const { return filed > 2 * filed_after_walk + 65536; }
};
SetNames g_set_names;

// Below this many entities a walk of the list answers box queries as fast as the grid.
constexpr size_t kBoxIndexMinEntities = 256;

constexpr int kLowestEntityId = 0;
constexpr int kLowestRelId = -1;

struct WindowIndexes {
  ListIndex<EntityRecord> entities;
  ListIndex<RelationshipRecord> rels;
  BoxIndex boxes;
  NameIndex names{&entity_name_key, "name index"};
  // The table names, while the table-name macro is blank, with what they were derived with.
  NameIndex table_names{&table_name_key, "table-name index"};
  TableNameInputs table_name_inputs;
  // The epoch of the set-name index and the list build its walk of this window's list was
  // made at (0: not walked).
  uint64_t set_names_epoch = 0;
  uint64_t set_names_build = 0;
  // Entities whose re-sort bit is set.
  ResortSet resort;
  // The entity flagged last with its tag while resort still holds it so: a migration flags
  // one entity for each copy it places there.
  const EntityRecord* last_flagged = nullptr;
  ResortTag last_tag{};
  // Every dictionary item may carry a mark.
  bool all_marked = false;
  // Copies may not stand as a migration leaves them; a relationship awaiting its keys.
  bool copies_lag = false;
  const RelationshipRecord* unmigrated = nullptr;
};

// Whether a table name derived now is of the kind the window's table-name index holds.
bool table_names_current(const WindowIndexes& ix) {
  return table_name_macro_blank() && ix.table_name_inputs == current_table_name_inputs();
}

// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, WindowIndexes>& g_windows = *new std::unordered_map<HWND, WindowIndexes>;
// The record of the window asked last (the map's records stay where they are until erased):
// nearly every lookup asks for the current window's.
HWND g_last_window = nullptr;
WindowIndexes* g_last_indexes = nullptr;

[[gnu::noinline]] WindowIndexes& window_indexes_look_up(HWND window) {
  WindowIndexes& ix = g_windows[window];
  g_last_window = window;
  g_last_indexes = &ix;
  return ix;
}

inline WindowIndexes& window_indexes(HWND window) {
  if (g_last_indexes && window == g_last_window) return *g_last_indexes;
  return window_indexes_look_up(window);
}

void forget_last_window() {
  g_last_window = nullptr;
  g_last_indexes = nullptr;
}
// Counts every change that may change an answer of ModelCopiesInStep.
uint64_t g_copies_state_changes = 0;
// Items whose mark may be other than 0, with the window they were marked in.
std::unordered_map<AttNameDictItem*, HWND> g_marked;
ModelCheckReporter g_reporter = nullptr;
size_t g_step_check_limit = 0;

void reset_indexes() {
  ++g_copies_state_changes;
  g_set_names.clear();
  g_set_names.active = false;
  g_windows.clear();
  forget_last_window();
  g_marked.clear();
  g_reporter = nullptr;
}
const KvoResetRegistrar kReset(&reset_indexes);

// Whether the window's entity list holds nothing but the entity, which has neither
// attributes nor relationships: a model that holds no copy.
bool holds_only_bare(HWND window, const EntityRecord* entity) {
  return entity && DiagramFirstEntity(window) == entity && !entity->next && !EntFirstAtt(entity) &&
         !(entity->parent_rels && entity->parent_rels->first) &&
         !(entity->child_rels && entity->child_rels->first);
}

// indexes() for a window whose list roots have changed.
[[gnu::noinline]] WindowIndexes& indexes_of_new_model(HWND window, WindowIndexes& ix,
                                                      const EntityRecord* linked) {
  if (ix.entities.root != DiagramEntityRoot(window)) {
    ++g_copies_state_changes;
    // Another model in the window: only an empty one is known to be in step, or one whose
    // only entity, bare, has just been linked (the first entity of a new model).
    if (DiagramFirstEntity(window) && !holds_only_bare(window, linked)) ix.copies_lag = true;
    ix.entities.build(DiagramEntityRoot(window), kLowestEntityId);
  }
  if (ix.rels.root != DiagramRelRoot(window)) ix.rels.build(DiagramRelRoot(window), kLowestRelId);
  return ix;
}

// The window's indexes, rebuilt when the list roots are not those they were built for
// (a new model in the window). linked is an entity just linked into the list, which the
// caller is about to index.
inline WindowIndexes& indexes(HWND window, const EntityRecord* linked = nullptr) {
  WindowIndexes& ix = window_indexes(window);
  if (ix.entities.root == DiagramEntityRoot(window) && ix.rels.root == DiagramRelRoot(window))
    return ix;
  return indexes_of_new_model(window, ix, linked);
}

// Generation of the relationship lists and kinds; a re-sort tag of an older generation
// no longer proves that its entity is reached from its start.
uint64_t g_rel_generation = 1;

// The window's box index when it has one made with the current entity-list index.
BoxIndex* built_boxes(WindowIndexes& ix) {
  if (!ix.boxes.built()) return nullptr;
  if (ix.boxes.list_build() != ix.entities.builds) {
    ix.boxes.drop();  // the list was re-read: made again at the next query
    return nullptr;
  }
  return &ix.boxes;
}

// The box index a query reads: built now for a model large enough to want one, null for a
// smaller model (whose list is walked).
BoxIndex* queried_boxes(HWND window, WindowIndexes& ix) {
  BoxIndex* boxes = built_boxes(ix);
  if (!boxes && ix.entities.prev.size() >= kBoxIndexMinEntities) {
    ix.boxes.build(DiagramFirstEntity(window), ix.entities.builds);
    boxes = &ix.boxes;
  }
  return boxes;
}

}  // namespace

void ModelIndexEntityLinked(HWND window, EntityRecord* prev, EntityRecord* entity) {
  if (!prev || !entity) return;
  LayoutInputsNoteChange();  // a box in the corridors of side choices
  WindowIndexes& ix = indexes(window, entity);
  ix.entities.linked(DiagramEntityRoot(window), kLowestEntityId, prev, entity);
  const bool at_front = prev == DiagramEntityRoot(window);
  ix.names.linked(entity, at_front, !entity->next);
  if (ix.table_names.built()) {
    if (table_names_current(ix))
      ix.table_names.linked(entity, at_front, !entity->next);
    else
      ix.table_names.forget();  // its table name is not of the index's kind
  }
  // An entity linked with its table (one put back, or read) brings the names its sets hold.
  if (g_set_names.active && ix.set_names_epoch == g_set_names.epoch) g_set_names.add_entity(entity);
  if (BoxIndex* boxes = built_boxes(ix)) boxes->add(entity);
}

void ModelIndexEntityUnlinked(HWND window, EntityRecord* prev, EntityRecord* entity) {
  if (!prev || !entity) return;
  LayoutInputsNoteChange();  // a box in the corridors of side choices
  WindowIndexes& ix = indexes(window);
  ix.entities.unlinked(prev, entity);
  ix.names.unlinked(entity);
  ix.table_names.unlinked(entity);
  if (BoxIndex* boxes = built_boxes(ix)) boxes->remove(entity);
}

void ModelIndexEntityBoxChanged(const EntityRecord* entity) {
  if (!entity) return;
  LayoutInputsNoteChange();  // a box the layout reads
  for (auto& [window, ix] : g_windows)
    if (BoxIndex* boxes = built_boxes(ix)) boxes->changed(entity);
}

uint64_t ModelIndexBoxesState(HWND window) {
  BoxIndex* boxes = built_boxes(indexes(window));
  return boxes ? boxes->generation() : 0;
}

bool ModelIndexBoxesOverlap(HWND window, const RECT& r, bool* walked) {
  if (walked) *walked = false;
  if (r.right <= r.left || r.bottom <= r.top) return false;
  WindowIndexes& ix = indexes(window);
  size_t count = ix.entities.prev.size();
  BoxIndex* boxes = queried_boxes(window, ix);
  if (boxes) {
    bool answered = false;
    // A row of cells costs about as much as looking at a few entities of the list.
    bool found = boxes->overlaps(r, std::max<size_t>(64, count / 4), &answered);
    if (answered) return found;
  }
  if (walked) *walked = true;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (BoxIndex::rect_overlaps(e->box, r)) return true;
  return false;
}

EntityRecord* ModelIndexEntityAtPoint(HWND window, int x, int y, bool* walked) {
  if (walked) *walked = false;
  BoxIndex* boxes = queried_boxes(window, indexes(window));
  // One box holding the point is the answer; of several (boxes overlap there) the list
  // tells which comes first.
  const EntityRecord* found[2] = {nullptr, nullptr};
  if (boxes) {
    size_t n = boxes->holding(x, y, found);
    if (n < 2) return const_cast<EntityRecord*>(found[0]);
  }
  if (walked) *walked = true;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!(e->flags & ENTF_HIDDEN) && BoxIndex::holds_point(e->box, x, y)) return e;
  return nullptr;
}

EntityRecord* ModelIndexEntityPrev(HWND window, const EntityRecord* entity) {
  if (!entity) return nullptr;
  return indexes(window).entities.find_prev(DiagramEntityRoot(window), kLowestEntityId, entity);
}

EntityRecord* ModelIndexEntityById(HWND window, int id) {
  return indexes(window).entities.find_id(DiagramEntityRoot(window), kLowestEntityId, id);
}

namespace {

// The first entity of the list that matches, by a walk.
EntityRecord* first_walked(HWND window, const char* text, ModelNameMatch match,
                           const void* context) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (match(e, text, context)) return e;
  return nullptr;
}

// The first of an index's entities of a text (in list order) that matches.
EntityRecord* first_filed(const NameIndex::Named* named, const char* text, ModelNameMatch match,
                          const void* context) {
  if (named)
    for (const EntityRecord* e : *named)
      if (match(e, text, context)) return const_cast<EntityRecord*>(e);
  return nullptr;
}

}  // namespace

EntityRecord* ModelIndexFirstNamed(HWND window, const char* name, ModelNameMatch match,
                                   const void* context) {
  // Entities without a name are not told apart by the index.
  if (!name) return first_walked(window, name, match, context);
  WindowIndexes& ix = indexes(window);
  if (!ix.names.built_for(ix.entities.builds))
    ix.names.build(DiagramFirstEntity(window), ix.entities.builds);
  return first_filed(ix.names.named(name), name, match, context);
}

void ModelIndexEntityRenamed(const EntityRecord* entity) {
  for (auto& [window, ix] : g_windows) ix.names.renamed(entity);
  ModelIndexTableNameChanged(entity);  // the table name follows the name
}

void ModelIndexTableNameChanged(const EntityRecord* entity) {
  // Under a macro of the user's, or another DBMS than the index was made for, the new table
  // name is not of the index's kind: the index goes, to be made again at the next lookup.
  for (auto& [window, ix] : g_windows) {
    if (!ix.table_names.holds(entity)) continue;
    if (table_names_current(ix))
      ix.table_names.renamed(entity);
    else
      ix.table_names.forget();
  }
}

EntityRecord* ModelIndexFirstTableNamed(HWND window, const char* text, ModelNameMatch match,
                                        const void* context) {
  if (!text || !table_name_macro_blank()) return first_walked(window, text, match, context);
  WindowIndexes& ix = indexes(window);
  TableNameInputs inputs = current_table_name_inputs();
  if (!ix.table_names.built_for(ix.entities.builds) || !(ix.table_name_inputs == inputs)) {
    ix.table_names.build(DiagramFirstEntity(window), ix.entities.builds);
    ix.table_name_inputs = inputs;
  }
  return first_filed(ix.table_names.named(text), text, match, context);
}

void ModelIndexSetOfEntity(const EntityRecord* entity, const ColDom* set) {
  if (g_set_names.active && entity && set) g_set_names.add_set(entity, set);
}

void ModelIndexSetNamed(const ColDom* set) {
  if (g_set_names.active && set) ModelIndexSetNameStored(set, SetNames::own_name(set));
}

void ModelIndexSetNameStored(const ColDom* set, const char* name) {
  if (!g_set_names.active || !set || !name) return;
  auto found = g_set_names.entity_of.find(set);
  if (found == g_set_names.entity_of.end())
    g_set_names.unknown = true;
  else
    g_set_names.file(found->second, name);
}

void ModelIndexSetPlaced(const ColDom* set) {
  if (!g_set_names.active || !set) return;
  g_set_names.entity_of.erase(set);
  g_set_names.unknown = true;
}

void ModelIndexSetGone(const ColDom* set) {
  if (g_set_names.active) g_set_names.entity_of.erase(set);
}

bool ModelIndexEntitySetNamed(HWND window, const char* name) {
  if (!name) return false;
  SetNames& sn = g_set_names;
  sn.active = true;
  if (sn.unknown || sn.overgrown()) sn.clear();
  WindowIndexes& ix = indexes(window);
  if (ix.set_names_epoch != sn.epoch || ix.set_names_build != ix.entities.builds) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) sn.add_entity(e);
    ix.set_names_epoch = sn.epoch;
    ix.set_names_build = ix.entities.builds;
    sn.filed_after_walk = sn.filed;
  }
  auto found = sn.by_name.find(AttNameHashOf(name));
  if (found == sn.by_name.end()) return false;
  EntityRecord* root = DiagramEntityRoot(window);
  for (const EntityRecord* e : found->second) {
    // Only a linked entity's table is read: the others may be gone.
    if (!ix.entities.indexed_prev(root, e)) continue;
    if (EntIsRealEntity(e) && ColDomsFindByAttName(e->property_sets, name)) return true;
  }
  return false;
}

int ModelIndexEntityMaxId(HWND window) {
  return indexes(window).entities.highest(DiagramEntityRoot(window), kLowestEntityId);
}

void ModelIndexRelLinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel) {
  if (!prev || !rel) return;
  indexes(window).rels.linked(DiagramRelRoot(window), kLowestRelId, prev, rel);
  ++g_rel_generation;
}

void ModelIndexRelUnlinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel) {
  if (!prev || !rel) return;
  indexes(window).rels.unlinked(prev, rel);
  ++g_rel_generation;
}

RelationshipRecord* ModelIndexRelPrev(HWND window, const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  return indexes(window).rels.find_prev(DiagramRelRoot(window), kLowestRelId, rel);
}

RelationshipRecord* ModelIndexRelById(HWND window, int id) {
  return indexes(window).rels.find_id(DiagramRelRoot(window), kLowestRelId, id);
}

int ModelIndexRelMaxId(HWND window) {
  return indexes(window).rels.highest(DiagramRelRoot(window), kLowestRelId);
}

void ModelIndexRelListsChanged(void) { ++g_rel_generation; }

void ModelIndexesRebuild(HWND window) {
  LayoutInputsNoteChange();  // records linked by hand
  WindowIndexes& ix = window_indexes(window);
  ix.entities.build(DiagramEntityRoot(window), kLowestEntityId);
  ix.rels.build(DiagramRelRoot(window), kLowestRelId);
  ix.boxes.drop();
  // Records linked by hand (a model read, lists re-linked) may hold copies of any state;
  // an emptied model holds none.
  ix.copies_lag = DiagramFirstEntity(window) != nullptr;
  ix.unmigrated = nullptr;
  ++g_copies_state_changes;
  AttIndexForgetAll();
  ++g_rel_generation;
}

void ModelIndexesTeardownBegin(HWND window) {
  WindowIndexes& ix = indexes(window);
  ix.names.forget();
  ix.table_names.forget();
  if (ix.boxes.built()) ix.boxes.drop();
  // The entities' copy and namesake indexes go in one sweep, instead of a lookup for each
  // entity as it goes; the rebuild at the teardown's end drops them again in any case.
  AttIndexForgetAll();
}

void ModelCopiesLag(HWND window) {
  indexes(window).copies_lag = true;
  ++g_copies_state_changes;
}

void ModelRelAwaitsMigration(HWND window, const RelationshipRecord* rel) {
  ++g_copies_state_changes;
  WindowIndexes& ix = indexes(window);
  if (ix.unmigrated && ix.unmigrated != rel) ix.copies_lag = true;  // left without its keys
  ix.unmigrated = rel;
}

void ModelRelMigrated(HWND window, const RelationshipRecord* rel) {
  ++g_copies_state_changes;
  WindowIndexes& ix = indexes(window);
  if (ix.unmigrated == rel) ix.unmigrated = nullptr;
}

bool ModelCopiesInStep(HWND window, const RelationshipRecord* rel) {
  WindowIndexes& ix = indexes(window);
  return !ix.copies_lag && (!ix.unmigrated || ix.unmigrated == rel);
}

uint64_t ModelCopiesStateChanges(void) { return g_copies_state_changes; }

void ModelIndexesFree(HWND window) {
  ++g_copies_state_changes;
  for (auto it = g_marked.begin(); it != g_marked.end();)
    it = it->second == window ? g_marked.erase(it) : std::next(it);
  g_windows.erase(window);
  forget_last_window();
  AttIndexForgetAll();
}

void ModelResortFlagged(HWND window, EntityRecord* entity, const EntityRecord* start) {
  if (!entity) return;
  // A migration flags its entity again for every copy it places there. A flag that repeats
  // the last one changes nothing, and is told from the window's indexes as they stand,
  // without first asking the window whether they are of the model it holds (the set of
  // waiting entities is kept through such a change anyway; the next use that changes the
  // indexes asks).
  const WindowIndexes& held = window_indexes(window);
  if (held.last_flagged == entity && held.last_tag.start == start &&
      held.last_tag.generation == g_rel_generation)
    return;
  WindowIndexes& ix = indexes(window);
  ix.resort.flag(entity, {start, g_rel_generation});
  ix.last_flagged = entity;
  ix.last_tag = {start, g_rel_generation};
}

void ModelResortForget(EntityRecord* entity) {
  for (auto& [window, ix] : g_windows)
    if (ix.resort.holds(entity)) {
      ix.resort.keep_only([entity](const ResortSet::Entry& e) { return e.entity != entity; });
      ix.last_flagged = nullptr;
    }
}

void ModelResortClearAll(HWND window) {
  WindowIndexes& ix = indexes(window);
  for (const ResortSet::Entry& e : ix.resort.entries)
    e.entity->change &= static_cast<uint16_t>(~ENTC_RESORT);
  ix.resort.clear();
  ix.last_flagged = nullptr;
}

void ModelResortBelow(HWND window, EntityRecord* entity) {
  if (!entity) return;
  WindowIndexes& ix = indexes(window);
  if (ix.resort.entries.empty()) return;
  // Scratch kept from one call to the next (a re-sort starts no other).
  thread_local std::vector<EntityRecord*> reached;
  thread_local EntitySlots visited;
  reached.clear();
  bool all_from_here = true;
  size_t waiting = 0;
  for (const ResortSet::Entry& e : ix.resort.entries) {
    if (e.entity == entity) continue;
    ++waiting;
    if (e.tag.start != entity || e.tag.generation != g_rel_generation) all_from_here = false;
  }
  if (waiting == 0) return;
  if (all_from_here) {
    // A migration from entity set these bits, walking the relationship lists as they still
    // are, so the re-sort walk reaches every one of them. The entities flagged last are
    // re-sorted first: their records are the likeliest to be in the caches still.
    for (size_t k = ix.resort.entries.size(); k-- > 0;)
      if (ix.resort.entries[k].entity != entity) reached.push_back(ix.resort.entries[k].entity);
  } else {
    // The walk from entity, ended once it has met every waiting entity.
    visited.clear();
    visited.add(entity, 0);
    std::vector<EntityRecord*> stack{entity};
    size_t left = waiting;
    while (!stack.empty() && left > 0) {
      EntityRecord* current = stack.back();
      stack.pop_back();
      if (!current->parent_rels) continue;
      for (RelListNode* node = current->parent_rels->first; node; node = node->next) {
        RelationshipRecord* rel = node->rel;
        if (!rel || rel->kind == REL_MANY_TO_MANY || !rel->child) continue;
        EntityRecord* child = rel->child;
        if (visited.find(child) != EntitySlots::kNone) continue;
        visited.add(child, 0);
        if (child->change & ENTC_RESORT) {
          reached.push_back(child);
          --left;
        }
        stack.push_back(child);
      }
    }
  }
  bool sorted = false;
  for (size_t k = 0; k < reached.size(); ++k) {
    EntityRecord* e = reached[k];
    // The next entity's list order is asked for while this one is sorted.
    if (k + 1 < reached.size()) AttIndexFetchListOrder(reached[k + 1]);
    if (!(e->change & ENTC_RESORT)) continue;
    EntPlaceUnpositioned(e);
    e->change &= static_cast<uint16_t>(~ENTC_RESORT);
    sorted = true;
  }
  if (!sorted) return;
  // The entities just re-sorted leave the set; the others keep their order.
  ix.resort.keep_only(
      [](const ResortSet::Entry& e) { return (e.entity->change & ENTC_RESORT) != 0; });
  ix.last_flagged = nullptr;
}

void ModelMarkNoted(AttNameDictItem* item) {
  if (item) g_marked[item] = kvo_current_window();
}

void ModelMarkAllNoted(HWND window) { indexes(window).all_marked = true; }

void ModelMarksClear(HWND window) {
  WindowIndexes& ix = indexes(window);
  AttNameDictItem* head = AttNameDictHead(window);
  if (ix.all_marked) {
    if (head)
      for (AttNameDictItem* item = head->next; item != head; item = item->next) item->mark = 0;
    ix.all_marked = false;
  }
  for (auto it = g_marked.begin(); it != g_marked.end();) {
    if (it->second != window) {
      ++it;
      continue;
    }
    it->first->mark = 0;
    it = g_marked.erase(it);
  }
}

void ModelMarkForget(AttNameDictItem* item) { g_marked.erase(item); }

bool ModelMarkedItems(std::vector<AttNameDictItem*>* items) {
  items->clear();
  for (auto& [window, ix] : g_windows)
    if (ix.all_marked) return false;
  for (auto& [item, window] : g_marked) items->push_back(item);
  return true;
}

std::string ModelIndexesCheck(HWND window) {
  std::ostringstream problems;
  // The property sets' value-list summaries and lookup memo, whatever is indexed here.
  problems << ColDomLookupCacheCheck() << ColDomAboveAnswerCheck() << ColDomFileCheck()
           << ColDomsCheck(ColDomsGetIfAny(window));
  problems << uds_col_defs_memo_check();  // the column definitions a save keeps
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    problems << ColDomsCheck(TableGetColDomsIfAny(e));
  // Each table whose index derivation would be left out, derived on copies and compared.
  problems << IndexDerivationsCheck(window) << AttNameMemoCheck(window) << AttNamesakesCheck(window)
           << AttEarlierNamesCheck() << AttHeirsCheck(window) << AttCopyPropsCheck();
  problems << DiagramPropsCheck();
  if (size_t amiss = mem_pool_problems())
    problems << "memory pool: " << amiss << " blocks found on the free lists against its counts\n";
  if (g_last_indexes) {
    auto last = g_windows.find(g_last_window);
    if (last == g_windows.end() || &last->second != g_last_indexes)
      problems << "window indexes asked last: not the record of that window\n";
  }
  auto it = g_windows.find(window);
  if (it == g_windows.end()) return problems.str();  // nothing indexed yet: a fresh build is exact
  WindowIndexes& ix = it->second;
  ix.entities.check(DiagramEntityRoot(window), kLowestEntityId, "entity", problems);
  ix.rels.check(DiagramRelRoot(window), kLowestRelId, "relationship", problems);
  ix.names.check(DiagramFirstEntity(window), ix.entities.builds, problems);
  if (table_names_current(ix))
    ix.table_names.check(DiagramFirstEntity(window), ix.entities.builds, problems);
  if (g_set_names.active && !g_set_names.unknown && ix.set_names_epoch == g_set_names.epoch &&
      ix.set_names_build == ix.entities.builds)
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      ColDomsForEach(e->property_sets, [&](ColDom* set) {
        const char* name = SetNames::own_name(set);
        if (!name) return true;
        auto of = g_set_names.entity_of.find(set);
        if (of == g_set_names.entity_of.end() || of->second != e)
          problems << "entity " << e->id << ": a named set not known with its entity\n";
        auto filed = g_set_names.by_name.find(AttNameHashOf(name));
        if (filed == g_set_names.by_name.end() ||
            std::find(filed->second.begin(), filed->second.end(), e) == filed->second.end())
          problems << "entity " << e->id << ": not filed under the name \"" << name
                   << "\" a set of its table holds\n";
        return true;
      });
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (((e->change & ENTC_RESORT) != 0) != ix.resort.holds(e))
      problems << "entity " << e->id << ": re-sort bit and index differ\n";
  if (BoxIndex* boxes = built_boxes(ix)) boxes->check(DiagramFirstEntity(window), problems);
  for (const ResortSet::Entry& e : ix.resort.entries)
    if (!ix.entities.prev.contains(e.entity))
      problems << "re-sort index names an entity not in the list\n";
  if (!ix.resort.places.holds_exactly(ix.resort.entries))
    problems << "re-sort index: its slots do not find each flagged entity at its place\n";
  if (ix.last_flagged) {
    const ResortSet::Entry* flagged = ix.resort.find(ix.last_flagged);
    if (!flagged || flagged->tag.start != ix.last_tag.start ||
        flagged->tag.generation != ix.last_tag.generation)
      problems << "entity flagged last: re-sort index no longer holds its tag\n";
  }
  if (!ix.all_marked)
    if (AttNameDictItem* head = AttNameDictHead(window))
      for (AttNameDictItem* item = head->next; item != head; item = item->next)
        if (item->mark != 0) {
          auto found = g_marked.find(item);
          if (found == g_marked.end() || found->second != window)
            problems << "name item " << item->name_id << ": mark not noted\n";
        }
  problems << AttIndexesCheck(window);
  problems << KeyMigrationCheck() << AttDeletionCheck();
  problems << RelLayoutCachesCheck(window);
  return problems.str();
}

void ModelIndexesSetStepCheck(ModelCheckReporter reporter, size_t max_entities) {
  g_reporter = reporter;
  g_step_check_limit = max_entities;
}

void ModelIndexesStepCheck(HWND window) {
#ifndef NDEBUG
  if (!g_reporter || !window) return;
  auto it = g_windows.find(window);
  if (it != g_windows.end() && it->second.entities.prev.size() > g_step_check_limit) return;
  std::string problems = ModelIndexesCheck(window);
  std::istringstream lines(problems);
  for (std::string line; std::getline(lines, line);) g_reporter(line.c_str());
#else
  (void)window;
#endif
}
