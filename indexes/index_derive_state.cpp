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

// A multiply-fold hash of the words, two at a time; the running value enters every step,
// so that no word is lost to a zero factor.
uint64_t fingerprint(const uint64_t* w, size_t n) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                     k2 = 0x8ebc6af09c88c6e3ull, k3 = 0x589965cc75374cc3ull;
  uint64_t h = k3 ^ n;
  size_t i = 0;
  for (; i + 1 < n; i += 2) h = fold(w[i] ^ k0 ^ h, w[i + 1] ^ k1) + h * k2;
  if (i < n) h = fold(w[i] ^ k0 ^ h, k1) + h * k2;
  return fold(h ^ k1, k3 ^ n);
}

void reset_kept() { g_kept.clear(); }
const KvoResetRegistrar kResetKept(&reset_kept);

// Appends words to the state; a list whose length is not known in advance is written as a
// count put in front of it once it ends, so that two different lists never give the same
// words.
class StateWriter {
 public:
  explicit StateWriter(IndexDeriveState& out) : out_(out.words), used_(out.used) {
    if (out_.size() < 256) out_.resize(256);
    at_ = out_.data();
    end_ = at_ + out_.size();
  }
  ~StateWriter() { used_ = static_cast<size_t>(at_ - out_.data()); }
  void word(uint64_t v) {
    if (at_ == end_) [[unlikely]]
      grow(1);
    *at_++ = v;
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
  void text(const char* s, size_t n) {
    size_t words = (n + 7) / 8;
    if (static_cast<size_t>(end_ - at_) < words + 1) [[unlikely]]
      grow(words + 1);
    *at_++ = n;
    if (words) {
      at_[words - 1] = 0;  // the padding bytes are equal too
      std::memcpy(at_, s, n);
      at_ += words;
    }
  }
  size_t begin_list() {
    word(0);
    return static_cast<size_t>(at_ - out_.data()) - 1;
  }
  void end_list(size_t at, uint64_t count) { out_[at] = count; }

 private:
  [[gnu::noinline]] void grow(size_t more) {
    size_t used = static_cast<size_t>(at_ - out_.data());
    out_.resize((used + more) * 2);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  std::vector<uint64_t>& out_;
  size_t& used_;
  uint64_t* at_;
  uint64_t* end_;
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
  StateWriter w(out);
  w.ptr(kvo_current_window());
  w.word(static_cast<uint64_t>(dbms));
  w.ptr(table);
  w.word(static_cast<uint32_t>(table->id));
  w.ptr(indexes);
  w.ptr(members);

  // Key groups: names and member columns (compared by address only).
  g_grouped.clear();
  size_t groups_at = w.begin_list();
  uint64_t groups = 0;
  for (KeyGroupNode* g = table->key_groups; g; g = g->next, ++groups) {
    w.text(g->name);
    size_t at = w.begin_list();
    uint64_t n = 0;
    for (KeyGroupMember* m = g->members ? g->members->next : nullptr; m; m = m->next, ++n) {
      w.ptr(m->att);
      g_grouped.push_back(m->att);
    }
    w.end_list(at, n);
  }
  w.end_list(groups_at, groups);

  // Attributes in order: what the key, namesake and unification tests read, and the column
  // name of each one that can be a member. (The owner and name identity the ownership test
  // reads are written as its answer.)
  int copies = 0;
  bool names = table->key_groups != nullptr;
  int name_limit = ModelDbmsNameLength(dbms, 6);
  size_t atts_at = w.begin_list();
  uint64_t count = 0;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    ++count;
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
  w.end_list(atts_at, count);
  w.word(names ? 1 : 0);
  if (names)
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) w.text(AttNameRef(a));

  // The relationships of both lists, with what the child test and the codes read.
  for (RelListHeader* list : {table->parent_rels, table->child_rels}) {
    size_t at = w.begin_list();
    uint64_t n = 0;
    for (RelListNode* node = list ? list->first : nullptr; node; node = node->next, ++n) {
      w.ptr(node->rel);
      if (node->rel) {
        w.word(node->rel->child == table ? 1 : 0);
        w.word(static_cast<uint32_t>(node->rel->id));
      }
    }
    w.end_list(at, n);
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
  return write_rows(w, members, IM_POSITION + 1, [&](UdsRow m) {
    auto* column = reinterpret_cast<const AttributeRecord*>(m[IM_COLUMN]);
    if (column && !is_column_of(table, column)) return false;
    w.text(cell_string(m, IM_CODE));
    w.ptr(column);
    w.text(cell_string(m, IM_NAME));
    w.word(static_cast<uint64_t>(m[IM_POSITION]));
    w.word(static_cast<uint64_t>(m[IM_MARK]));
    return true;
  });
}

}  // namespace

bool IndexDeriveStateOf(EntityRecord* table, DbmsId dbms, IndexDeriveState& out) {
  if (!write_state(table, dbms, out)) return false;
  out.print = fingerprint(out.words.data(), out.used);
  return true;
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
  return used == other.used &&
         (used == 0 || std::memcmp(words.data(), other.words.data(), used * sizeof words[0]) == 0);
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
