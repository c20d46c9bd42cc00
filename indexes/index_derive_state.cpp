// The derivation state of a table (see index_derive_state.h), the kept states and the
// check of every derivation that would be left out.
#include "indexes/index_derive_state.h"

#include <cstring>
#include <sstream>

#include "foundation/pointer_map.h"
#include "foundation/uds.h"
#include "indexes/index_tables.h"
#include "kelvo/reset.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "state/current_window.h"

namespace {

struct Kept {
  size_t used;
  uint64_t print;
};
PointerMap<Kept> g_kept;

// The 64-bit product of a and b folded to 64 bits.
uint64_t fold(uint64_t a, uint64_t b) {
  unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

void reset_kept() { g_kept.clear(); }
const KvoResetRegistrar kResetKept(&reset_kept);

// Takes the state's words one after another into a multiply-fold hash, two at a time, the
// running value entering every step so that no word is lost to a zero factor; the words
// themselves are not stored. A list is written with its count in front of it, so that two
// different lists never give the same words; a text by its length and bytes.
class StateWriter {
 public:
  void word(uint64_t v) {
    ++count_;
    if (!odd_) {
      pending_ = v;
      odd_ = true;
      return;
    }
    h_ = fold(pending_ ^ k0 ^ h_, v ^ k1) + h_ * k2;
    odd_ = false;
  }
  void ptr(const void* p) { word(reinterpret_cast<uintptr_t>(p)); }
  void text(const char* s) {
    if (!s)
      word(~uint64_t{0});
    else if (!s[0])
      word(0);
    else
      text(s, std::strlen(s));
  }
  // The length, then the bytes eight to a word, the last one padded with zero bytes.
  void text(const char* s, size_t n) {
    word(n);
    size_t whole = n / 8;
    for (size_t i = 0; i < whole; ++i) {
      uint64_t v;
      std::memcpy(&v, s + 8 * i, 8);
      word(v);
    }
    if (size_t rest = n % 8) {
      // The last bytes, the rest of the word zero.
      const auto* tail = reinterpret_cast<const unsigned char*>(s + 8 * whole);
      uint64_t v = 0;
      for (size_t i = 0; i < rest; ++i) v |= static_cast<uint64_t>(tail[i]) << (8 * i);
      word(v);
    }
  }
  size_t used() const { return count_; }
  uint64_t print() const {
    uint64_t h = odd_ ? fold(pending_ ^ k0 ^ h_, k1) + h_ * k2 : h_;
    return fold(h ^ k1, k3 ^ count_);
  }

 private:
  static constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull, k3 = 0x589965cc75374cc3ull;
  uint64_t h_ = k3;
  uint64_t pending_ = 0;
  bool odd_ = false;
  size_t count_ = 0;
};

// The sort of an index or member table reads its columns' types and comparisons.
void write_layout(StateWriter& w, const UdsTable* t, int sort_cols) {
  w.word(static_cast<uint64_t>(t->ncols));
  for (int c = 0; c < sort_cols && c < t->ncols; ++c) {
    w.word(t->cols[c].type);
    w.ptr(reinterpret_cast<const void*>(t->cols[c].compare));
  }
}

// The layout, then each block's slot count and hole hint and each slot (a hole, or the row
// as row writes it); false when row refuses a row.
template <typename Row>
bool write_rows(StateWriter& w, UdsTable* t, int sort_cols, Row row) {
  write_layout(w, t, sort_cols);
  for (UdsTable* b = t; b; b = b->next) {
    w.word(static_cast<uint32_t>(b->nslots) | static_cast<uint64_t>(b->holeHint) << 32);
    for (int32_t i = 0; i < b->nslots; ++i) {
      w.ptr(b->slots[i]);
      if (b->slots[i] && !row(b->slots[i])) return false;
    }
  }
  return true;
}

bool listed(const std::vector<const AttributeRecord*>& atts, const AttributeRecord* a) {
  for (const AttributeRecord* x : atts)
    if (x == a) return true;
  return false;
}

// Kept between calls for its storage.
std::vector<const AttributeRecord*> g_grouped;

const char* cell_string(UdsRow row, int col) { return reinterpret_cast<const char*>(row[col]); }

bool is_column_of(const EntityRecord* table, const AttributeRecord* column) {
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    if (a == column) return true;
  return false;
}

bool write_state(EntityRecord* table, DbmsId dbms, IndexDeriveState& out) {
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  if (!table || !indexes || !members || dbms_is_xbase(dbms)) return false;
  StateWriter w;
  w.ptr(kvo_current_window());
  w.word(static_cast<uint64_t>(dbms));
  w.ptr(table);
  w.word(static_cast<uint32_t>(table->id));
  w.ptr(indexes);
  w.ptr(members);

  // Key groups: names and member columns (compared by address only).
  g_grouped.clear();
  uint64_t groups = 0;
  for (KeyGroupNode* g = table->key_groups; g; g = g->next) ++groups;
  w.word(groups);
  for (KeyGroupNode* g = table->key_groups; g; g = g->next) {
    w.text(g->name);
    KeyGroupMember* first = g->members ? g->members->next : nullptr;
    uint64_t n = 0;
    for (KeyGroupMember* m = first; m; m = m->next) ++n;
    w.word(n);
    for (KeyGroupMember* m = first; m; m = m->next) {
      w.ptr(m->att);
      g_grouped.push_back(m->att);
    }
  }

  // Attributes in order: what the key, namesake and unification tests read, and the column
  // name of each one that can be a member. (The owner and name identity the ownership test
  // reads are written as its answer.) Each attribute starts with its address, never null, so
  // that a null word ends the list.
  int copies = 0;
  bool names = table->key_groups != nullptr;
  int name_limit = ModelDbmsNameLength(dbms, 6);
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    w.ptr(a);
    w.word(static_cast<uint16_t>(a->key_kind) |
           static_cast<uint64_t>(static_cast<uint32_t>(a->view_col_type)) << 16);
    // What the ownership test reads. A column it may find migrated (a path, or its owner
    // not the name's) is taken as one, with the owner and name identity; any other column
    // it finds owned, whatever its owner.
    EntityRecord* owner = a->owner;
    AttNameDictItem* item = a->name_item;
    bool path = a->path && a->path[0];
    w.ptr(item);
    w.text(a->path);
    bool copy = path || (owner && item && owner->id != item->owner_id);
    if (copy) {
      w.ptr(owner);
      if (owner && item)
        w.word(static_cast<uint32_t>(owner->id) | static_cast<uint64_t>(item->owner_id) << 32);
      RelationshipRecord* rel = AttGetMigratingRel(a);
      bool recursive = rel && RelIsRecursive(rel);
      w.ptr(rel);
      w.word(recursive ? 1 : 0);
      // The derivation reads names only to tell namesakes among migrated columns apart: a
      // migrated key or key-group column against those before it, a column migrated through
      // a relationship against later migrated ones, two migrated members of one index, a
      // copy through a recursive relationship against its original.
      names = names || ++copies > 1 || a->key_kind == KEY_PRIMARY || recursive;
    }
    if (a->key_kind == KEY_PRIMARY || copy || (!g_grouped.empty() && listed(g_grouped, a))) {
      size_t length = 0;
      const char* name = AttColumnNameRefWithin(a, name_limit, &length);
      name ? w.text(name, length) : w.word(~uint64_t{0});
    }
  }
  w.word(0);
  w.word(names ? 1 : 0);
  if (names)
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) w.text(AttNameRef(a));

  // The relationships of both lists, with what the child test and the codes read.
  for (RelListHeader* list : {table->parent_rels, table->child_rels}) {
    RelListNode* first = list ? list->first : nullptr;
    uint64_t n = 0;
    for (RelListNode* node = first; node; node = node->next) ++n;
    w.word(n);
    for (RelListNode* node = first; node; node = node->next) {
      w.ptr(node->rel);
      if (node->rel) {
        w.word(node->rel->child == table ? 1 : 0);
        w.word(static_cast<uint32_t>(node->rel->id));
      }
    }
  }

  // The index rows: every cell the derivation compares, sorts by or sets, slot by slot.
  write_rows(w, indexes, 4, [&](UdsRow r) {
    w.text(cell_string(r, IX_CODE));
    w.text(cell_string(r, IX_NAME));
    w.word(static_cast<uint64_t>(r[IX_NMEMBERS]));
    w.text(cell_string(r, IX_UNIQUE));
    w.word(static_cast<uint64_t>(r[IX_MARK]));
    w.word(static_cast<uint64_t>(r[IX_CLUSTERED]));
    w.word(r[IX_EPPS] ? 1 : 0);
    return true;
  });
  // The member rows; a member's column is compared by address, and the unification test
  // reads it, so it must be one of the table's attributes.
  bool described = write_rows(w, members, IM_POSITION + 1, [&](UdsRow m) {
    auto* column = reinterpret_cast<const AttributeRecord*>(m[IM_COLUMN]);
    if (column && !is_column_of(table, column)) return false;
    w.text(cell_string(m, IM_CODE));
    w.ptr(column);
    w.text(cell_string(m, IM_NAME));
    w.word(static_cast<uint64_t>(m[IM_POSITION]));
    w.word(static_cast<uint64_t>(m[IM_MARK]));
    return true;
  });
  if (!described) return false;
  out.used = w.used();
  out.print = w.print();
  return true;
}

}  // namespace

bool IndexDeriveStateOf(EntityRecord* table, DbmsId dbms, IndexDeriveState& out) {
  return write_state(table, dbms, out);
}

bool IndexDeriveStateHasKept(const EntityRecord* table) { return g_kept.contains(table); }

bool IndexDeriveStateIsKept(const EntityRecord* table, const IndexDeriveState& state) {
  const Kept* kept = g_kept.find(table);
  return kept && kept->used == state.used && kept->print == state.print;
}

void IndexDeriveStateKeep(const EntityRecord* table, const IndexDeriveState& state) {
  g_kept.emplace(table) = Kept{state.used, state.print};
}

bool IndexDeriveState::operator==(const IndexDeriveState& other) const {
  return used == other.used && print == other.print;
}

void IndexDeriveStateForget(const EntityRecord* table) { g_kept.erase(table); }

namespace {

std::string cell_text(UdsRow row, int col) {
  const char* s = uds_GetText(col, row);
  return s ? "\"" + std::string(s) + "\"" : "none";
}

// The rows of a table without its holes.
std::vector<UdsRow> rows_of(UdsTable* t) {
  std::vector<UdsRow> out;
  for (UdsTable* b = t; b; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (b->slots[i]) out.push_back(b->slots[i]);
  return out;
}

void compare_rows(const EntityRecord* table, const char* what, UdsTable* kept, UdsTable* derived,
                  const std::vector<int>& texts, const std::vector<int>& values,
                  std::ostringstream& problems) {
  std::vector<UdsRow> a = rows_of(kept), b = rows_of(derived);
  if (a.size() != b.size()) {
    problems << "table " << table->id << ": " << a.size() << " " << what << " rows kept, "
             << b.size() << " derived\n";
    return;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    for (int col : texts)
      if (cell_text(a[i], col) != cell_text(b[i], col))
        problems << "table " << table->id << ": " << what << " row " << i << " column " << col
                 << " kept " << cell_text(a[i], col) << ", derived " << cell_text(b[i], col)
                 << "\n";
    for (int col : values)
      if (a[i][col] != b[i][col])
        problems << "table " << table->id << ": " << what << " row " << i << " column " << col
                 << " kept " << a[i][col] << ", derived " << b[i][col] << "\n";
  }
}

// Derives the table's indexes into copies of its tables and compares them with its own,
// leaving the table, its attributes' marks and its change word as they were.
void check_table(EntityRecord* table, std::ostringstream& problems) {
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  UdsTable* index_copy = uds_copy(indexes);
  UdsTable* member_copy = uds_copy(members);
  if (!index_copy || !member_copy) {
    uds_delete(index_copy);
    uds_delete(member_copy);
    return;
  }
  std::vector<std::pair<uint16_t, uint16_t>> marks;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    marks.emplace_back(a->mark, a->name_item ? a->name_item->display_mark : 0);
  uint16_t change = table->change;
  table->index_table = index_copy;
  table->index_member_table = member_copy;
  TableUpdateIndexes(table, false);
  compare_rows(table, "index", indexes, EntIndexTable(table),
               {IX_CODE, IX_NAME, IX_UNIQUE, IX_KEY_EXPR, IX_SORT, IX_MDX, IX_FILE},
               {IX_NMEMBERS, IX_MARK, IX_CLUSTERED, IX_GENERATE, IX_FLAGS}, problems);
  compare_rows(table, "member", members, EntIndexMemberTable(table), {IM_CODE, IM_NAME, IM_SORT},
               {IM_COLUMN, IM_POSITION, IM_MARK}, problems);
  std::vector<UdsRow> kept = rows_of(indexes), derived = rows_of(EntIndexTable(table));
  for (size_t i = 0; i < kept.size() && i < derived.size(); ++i)
    if ((kept[i][IX_EPPS] != 0) != (derived[i][IX_EPPS] != 0))
      problems << "table " << table->id << ": index row " << i << " physical properties differ\n";
  uds_delete(EntIndexTable(table));
  uds_delete(EntIndexMemberTable(table));
  table->index_table = indexes;
  table->index_member_table = members;
  table->change = change;
  size_t k = 0;
  for (AttributeRecord* a = EntFirstAtt(table); a && k < marks.size(); a = a->next, ++k) {
    a->mark = marks[k].first;
    if (a->name_item) a->name_item->display_mark = marks[k].second;
  }
}

}  // namespace

std::string IndexDerivationsCheck(HWND window) {
  std::ostringstream problems;
  if (g_kept.empty()) return {};
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  IndexDeriveState now;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (IndexDeriveStateHasKept(e) && IndexDeriveStateOf(e, dbms, now) &&
        IndexDeriveStateIsKept(e, now))
      check_table(e, problems);
  }
  return problems.str();
}
