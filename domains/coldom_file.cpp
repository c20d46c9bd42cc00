// Property-set tables in the model file: the current and the previous form, the nested
// value lists, and the resolution of stored parent indexes with the cycle check.
#include "domains/coldom_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "domains/coldom_lookup_cache.h"
#include "domains/coldom_types.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/bitmap_library.h"
#include "foundation/memory.h"
#include "foundation/model_file_io.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/reset.h"
#include "kelvo/udp.h"
#include "model/data_sources.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// Notes for the refusal of the load a table whose column count is not the one it must have.
void note_columns(const char* table, int found, int wanted) {
  char text[128];
  std::snprintf(text, sizeof text, "%s has %d columns instead of %d", table, found, wanted);
  kvo_model_file_note(text);
}

// A set of pointers in one open-addressed array (linear probing, deletion by moving the
// following entries back): a load marks and unmarks every property set it reads, once per
// column of the model, where a node-based set would allocate for each.
class PointerSet {
 public:
  size_t count(const ColDom* p) const {
    if (size_ == 0) return 0;
    for (size_t i = home(p);; i = next(i)) {
      if (slots_[i] == p) return 1;
      if (!slots_[i]) return 0;
    }
  }
  void insert(const ColDom* p) {
    if (!p) return;
    if ((size_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(p);
    for (; slots_[i]; i = next(i))
      if (slots_[i] == p) return;
    slots_[i] = p;
    ++size_;
  }
  void erase(const ColDom* p) {
    if (size_ == 0 || !p) return;
    size_t i = home(p);
    for (; slots_[i] != p; i = next(i))
      if (!slots_[i]) return;
    slots_[i] = nullptr;
    --size_;
    // Entries after the hole that could sit at or before it move back into it.
    for (size_t j = next(i); slots_[j]; j = next(j)) {
      size_t h = home(slots_[j]);
      bool movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
      if (!movable) continue;
      slots_[i] = slots_[j];
      slots_[j] = nullptr;
      i = j;
    }
  }
  void clear() {
    slots_.clear();
    size_ = 0;
  }

 private:
  size_t home(const ColDom* p) const {
    auto v = reinterpret_cast<uintptr_t>(p);
    return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ULL >> 20) & (slots_.size() - 1);
  }
  size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void grow() {
    std::vector<const ColDom*> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
    old.swap(slots_);
    size_ = 0;
    for (const ColDom* p : old)
      if (p) insert(p);
  }
  std::vector<const ColDom*> slots_;  // a power of two long, at most half full
  size_t size_ = 0;
};

// Sets whose column 0 still holds a stored parent index rather than a set. Walks up a
// parent chain stop at them.
PointerSet g_pending;
void reset_pending() { g_pending.clear(); }
const KvoResetRegistrar kReset(&reset_pending);

// Whether the diagram has an active repository session. No session is ever active
// without the repository client.
// stand-in: connect
int JtrSessionInactive(HWND) { return 1; }

// The load window when the stream reads a model file through it and n bytes at least are
// there; null otherwise.
KvoModelFileWindow* window_with(const UdsStream* s, size_t n) {
  KvoModelFileWindow& w = kvo_model_file_in;
  if (s->failed || s->kind != UDS_STREAM_FILE || s->version < UDS_VERSION_LONG_INTS ||
      s->target != w.file || w.filled - w.pos < n)
    return nullptr;
  return &w;
}

// ---- Value lists ----

bool is_reference(int32_t id, int32_t a, int32_t b) { return id == a || id == b; }

// Ids a previous-version file does not know: icons, UDP lists and the 3000 range.
bool is_new_id(int32_t id) { return (id >= 31 && id <= 40) || (id >= 3000 && id <= 3009); }

// Writes the integers little-endian: in one piece among a model-file save's gathered
// bytes when there is room (the sets write several per row, once per column of the model),
// else one by one through the stream.
template <class... Ints>
inline void write_ints(UdsStream* s, Ints... ints) {
  const int32_t values[] = {static_cast<int32_t>(ints)...};
  constexpr size_t n = sizeof values;
  unsigned char* at =
      s->kind == UDS_STREAM_FILE && !s->failed ? kvo_model_file_reserve(s->target, n) : nullptr;
  if (!at) {
    for (int32_t v : values) udsio_write_int32(s, v);
    return;
  }
  for (size_t i = 0; i < sizeof values / 4; ++i)
    kvo_put_le32(at + 4 * i, static_cast<uint32_t>(values[i]));
  kvo_model_file_commit(at + n);
}

// The server default and the client initial value refer to a row of the default table.
bool is_default_reference(int32_t id) { return id == CDT_DEFAULT || id == CDT_CLIENT_INITIAL; }
// The server and client validation refer to a row of the rule table.
bool is_rule_reference(int32_t id) { return id == CDT_VALIDATION || id == CDT_CLIENT_VALIDATION; }

// Rules, defaults, display formats and edit styles are referred to by their slot in the
// model-wide tables; of those the rule and default tables are kept yet, and a set refers to
// no row of the others.
bool is_table_reference(int32_t id) {
  return is_reference(id, CDT_VALIDATION, CDT_CLIENT_VALIDATION) ||
         is_reference(id, CDT_DEFAULT, CDT_CLIENT_INITIAL) ||
         is_reference(id, CDT_DISPLAY_FORMAT, CDT_CLIENT_FORMAT) || is_reference(id, 1015, 1016);
}

// How the value of a property id is stored: the slot of a row of a table not kept
// (0xFFFF), the slot of a picture library row, a user-defined property list, the data-source table,
// an integer, a counted text, or nothing (other handles are not stored). Known per id once: every
// row of every value list asks.
enum class ValueKind : uint8_t {
  kReference = 1,
  kPicture,
  kUdps,
  kDataSources,
  kInteger,
  kText,
  kNone
};

ValueKind classify(int32_t id) {
  if (is_reference(id, CDT_DOMAIN_ICON, CDT_ATT_ICON)) return ValueKind::kPicture;
  if (is_table_reference(id)) return ValueKind::kReference;
  if (id >= 37 && id <= 40) return ValueKind::kUdps;
  if (id == CDT_DATA_SOURCES) return ValueKind::kDataSources;
  switch (ColDomTypeUdsType(id)) {
    case CDT_INTEGER:
      return ValueKind::kInteger;
    case CDT_STRING:
    case CDT_LONG_TEXT:
      return ValueKind::kText;
    default:
      return ValueKind::kNone;
  }
}

constexpr int32_t kKnownIds = 4096;
std::atomic<uint8_t> g_known_kinds[kKnownIds];  // 0: not known yet

ValueKind value_kind(int32_t id) {
  bool kept = id >= 0 && id < kKnownIds;
  if (kept)
    if (uint8_t k = g_known_kinds[id].load(std::memory_order_relaxed))
      return static_cast<ValueKind>(k);
  ValueKind kind = classify(id);
  if (kept) g_known_kinds[id].store(static_cast<uint8_t>(kind), std::memory_order_relaxed);
  return kind;
}

// Whether the value of id goes out as the integer it is.
bool is_plain_integer(int32_t id) { return value_kind(id) == ValueKind::kInteger; }

void write_value(UdsValue value, UdsStream* s, UdsRow row) {
  switch (value_kind(static_cast<int32_t>(row[0]))) {
    case ValueKind::kReference:
      if (is_default_reference(static_cast<int32_t>(row[0])))
        DefaultRefWrite(reinterpret_cast<UdsRow>(value), s);
      else if (is_rule_reference(static_cast<int32_t>(row[0])))
        ValidRuleWriteRef(reinterpret_cast<UdsRow>(value), s);
      else
        udsio_write_u16(s, 0xFFFF);
      return;
    case ValueKind::kPicture:
      BitmapRefWrite(reinterpret_cast<UdsRow>(value), s);
      return;
    case ValueKind::kUdps:
      UdpListColumnWrite(value, s, row);
      return;
    case ValueKind::kDataSources:
      VksColSourcesWrite(reinterpret_cast<UdsTable*>(value), s);
      return;
    case ValueKind::kInteger:
      udsio_write_int32(s, static_cast<int32_t>(value));
      return;
    case ValueKind::kText:
      udsio_write_string(s, reinterpret_cast<const char*>(value));
      return;
    case ValueKind::kNone:
      return;
  }
}

void read_value(UdsValue* out, UdsStream* s, UdsRow row) {
  *out = 0;
  switch (value_kind(static_cast<int32_t>(row[0]))) {
    case ValueKind::kReference: {
      if (is_default_reference(static_cast<int32_t>(row[0]))) {
        *out = reinterpret_cast<UdsValue>(DefaultRefRead(s));
        return;
      }
      if (is_rule_reference(static_cast<int32_t>(row[0]))) {
        *out = reinterpret_cast<UdsValue>(ValidRuleReadRef(s));
        return;
      }
      uint16_t index;
      udsio_read_u16(s, &index);  // names no row of a table that is not kept: null
      return;
    }
    case ValueKind::kPicture:
      *out = reinterpret_cast<UdsValue>(BitmapRefRead(s));
      return;
    case ValueKind::kUdps:
      UdpListColumnRead(out, s, row);
      return;
    case ValueKind::kDataSources:
      *out = reinterpret_cast<UdsValue>(VksColSourcesRead(s));
      return;
    case ValueKind::kInteger: {
      int32_t v = 0;
      udsio_read_int(s, &v);
      *out = v;
      return;
    }
    case ValueKind::kText: {
      // A stored row holds a text: an empty one reads as the empty text, not as none.
      hstring text = udsio_read_string(s);
      *out = reinterpret_cast<UdsValue>(text || udsio_failed(s) ? text : kvostr_dup(""));
      return;
    }
    case ValueKind::kNone:
      return;
  }
}

void write_id(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_int32(s, static_cast<int32_t>(value));
}
void read_id(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = v;
}

// Value lists of models before version 187 store each id less 996.
constexpr int32_t kOldIdOffset = 996;
void read_old_id(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = static_cast<intptr_t>(v) + kOldIdOffset;
}

void install_values(UdsTable* t) {
  if (uds_get_ncols(t) != 2) return;  // refused by the reader below
  // The ids are plain integers whatever type the file declares: a column declared as an
  // owned text would otherwise have its ids freed as pointers when the list goes.
  uds_set_col_type(t, 0, UDS_INT);
  uds_set_col_write(t, 0, write_id);
  uds_set_col_read(t, 0, read_id);
  uds_set_col_write(t, 1, write_value);
  uds_set_col_read(t, 1, read_value);
  uds_set_col_free(
      t, 1, [](UdsValue v, UdsRow row) { ColDomValueFree(static_cast<int32_t>(row[0]), v); });
}

void install_old_values(UdsTable* t) {
  install_values(t);
  if (uds_get_ncols(t) == 2) uds_set_col_read(t, 0, read_old_id);
}

int keep_for_previous(UdsTable*, UdsRow row) { return !is_new_id(static_cast<int32_t>(row[0])); }

void write_values_cell(UdsValue value, UdsStream* s, UdsRow) {
  ColDomValuesWrite(reinterpret_cast<UdsTable*>(value), s);
}
void read_values_cell(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(ColDomValuesRead(s));
}

// ---- The current form ----

void write_int_cell(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_int32(s, static_cast<int32_t>(value));
}
void read_int_cell(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = v;
}
void write_parent_index(UdsValue, UdsStream* s, UdsRow row) {
  udsio_write_int32(s, static_cast<int32_t>(ColDomOfRow(row)->scratch));
}
void write_parent_kind(UdsValue, UdsStream* s, UdsRow row) {
  const ColDom* parent = ColDomOfRow(row)->parent;
  udsio_write_int32(s, parent ? static_cast<int32_t>(parent->kind) : 0);
}
void read_jtr(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t v = 0;
  udsio_read_int(s, &v);
  *out = JtrSessionInactive(kvo_current_window()) ? 0 : v;
}

const uint16_t kCurrentTypes[7] = {UDS_HANDLE, UDS_HANDLE, UDS_HANDLE, UDS_INT,
                                   UDS_INT,    UDS_LONG,   UDS_INT};

void install_current(UdsTable* t) {
  if (uds_get_ncols(t) != 7) return;
  for (int c = 0; c < 7; ++c) uds_set_col_type(t, c, kCurrentTypes[c]);
  uds_set_col_write(t, 0, write_parent_index);
  uds_set_col_read(t, 0, read_int_cell);
  uds_set_col_write(t, 1, write_values_cell);
  uds_set_col_read(t, 1, read_values_cell);
  uds_set_col_free(t, 1, [](UdsValue v, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(v)); });
  uds_set_col_write(t, 2, uds_write_nothing);
  uds_set_col_read(t, 2, uds_read_nothing);
  for (int c = 3; c <= 5; ++c) {
    uds_set_col_write(t, c, write_int_cell);
    uds_set_col_read(t, c, read_int_cell);
  }
  uds_set_col_read(t, 5, read_jtr);
  uds_set_col_write(t, 6, write_parent_kind);
  uds_set_col_read(t, 6, read_int_cell);
}

// The columns a property-set table's rows are read with: those install_current gives a
// table read the general way.
UdsTable* set_reader() {
  struct Reader {
    UdsColumn cols[7] = {};
    UdsTable table = {};
    Reader() {
      for (int c = 0; c < 7; ++c) {
        cols[c].type = kCurrentTypes[c];
        cols[c].read = read_int_cell;
      }
      cols[1].read = read_values_cell;
      cols[1].free = [](UdsValue v, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(v)); };
      cols[2].read = uds_read_nothing;
      cols[5].read = read_jtr;
      table.ncols = 7;
      table.cols = cols;
      table.colCapacity = 7;
    }
  };
  static Reader reader;
  return &reader.table;
}

// A set of a property-set table as set_reader reads it, its integers taken from the load
// window directly: the row's value count, the stored parent index, the value list (read
// by the list reader), then domain id, kind, repository id and the parent's kind. Every
// cell is written, so the row is not cleared first.
int take_set_row(UdsRow* slot, UdsStream* s) {
  constexpr size_t kHead = 4 + 4, kTail = 4 * 4;
  KvoModelFileWindow* w = window_with(s, kHead);
  if (!w || kvo_get_le32(w->bytes + w->pos) != 7) return 0;  // a hole, or a shorter row
  intptr_t parent = static_cast<int32_t>(kvo_get_le32(w->bytes + w->pos + 4));
  w->pos += kHead;
  UdsTable* values = ColDomValuesRead(s);
  int32_t tail[4] = {0, 0, 0, 0};
  if (!s->failed) {
    if (KvoModelFileWindow* at = window_with(s, kTail)) {
      for (int i = 0; i < 4; ++i)
        tail[i] = static_cast<int32_t>(kvo_get_le32(at->bytes + at->pos + 4 * i));
      at->pos += kTail;
    } else {
      for (int32_t& v : tail) udsio_read_int(s, &v);
    }
  }
  UdsRow row = s->failed ? nullptr : static_cast<UdsRow>(mem_alloc_unfilled(7 * sizeof(UdsValue)));
  if (!row) {
    uds_delete(values);
    return -1;
  }
  row[0] = parent;
  row[1] = reinterpret_cast<UdsValue>(values);
  row[2] = 0;  // the owner is not stored
  row[3] = tail[0];
  row[4] = tail[1];
  row[5] = JtrSessionInactive(kvo_current_window()) ? 0 : tail[2];
  row[6] = tail[3];
  *slot = row;
  return 1;
}

bool every_block_current(const UdsTable* table) {
  for (const UdsTable* b = table; b; b = b->next)
    if (b->ncols != 7) return false;
  return true;
}

// Where the parents of the sets written are: with `compute`, each parent's slot in the
// local or the diagram table is found as its set is written; otherwise it was stored in
// the sets' scratch cell before the write.
struct ParentSlots {
  bool compute = false;
  ColDoms* local = nullptr;
  ColDoms* diagram = nullptr;
  intptr_t of(const ColDom* set) const {
    if (!compute) return set->scratch;
    if (!set->parent) return -1;
    ColDoms* holder = set->parent->kind == COLDOM_LOCAL ? local : diagram;
    return holder ? uds_row_index(holder, ColDomRow(set->parent)) : -1;
  }
};

// The current form in the table layout, written straight from the sets rather than by
// lending the file operations to the table's columns for a general write (this runs once
// per table and column of the model on every save): the seven column definitions with
// their file types, the slot count, then per set the stored parent index, the value list,
// nothing for the owner, the three integers and the parent's kind.
int write_current(UdsTable* table, UdsStream* s, const ParentSlots& parents) {
  udsio_write_int32(s, 7);
  UdsColumn cols[7];
  for (int c = 0; c < 7; ++c) {
    cols[c] = table->cols[c];
    cols[c].type = kCurrentTypes[c];
  }
  uds_write_col_defs(cols, 7, s);
  int32_t count = 0;
  for (UdsTable* b = table; b && b->nslots > 0; b = b->next) count += b->nslots;
  udsio_write_int32(s, count);
  for (UdsTable* b = table; b && b->nslots > 0 && !s->failed; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) {
        udsio_write_int32(s, 0);
        continue;
      }
      const ColDom* set = ColDomOfRow(row);
      write_ints(s, 7, parents.of(set));
      ColDomValuesWrite(set->values, s);
      write_ints(s, set->domain_id, set->kind, set->jtr_id, set->parent ? set->parent->kind : 0);
    }
  return !udsio_failed(s);
}

// ---- The previous form ----

enum : int {
  PV_NAME = 0,
  PV_PARENT = 1,
  PV_VALUES = 2,
  PV_OWNER = 3,
  PV_DEFINITION = 4,
  PV_DOMAIN_ID = 5,
  PV_FLAGS = 6,
  PV_KIND = 7,
  PV_RESERVED = 8,
  PV_JTR = 9,
  PV_OLD_UDPS = 10,
  PV_PARENT_KIND = 11,
  PV_NOTE = 12,
  PV_NCOLS = 13,
};

const UdsColumnSpec kPreviousCols[PV_NCOLS] = {
    {UDS_STRING, nullptr, 40, "", 0},  {UDS_HANDLE, nullptr, 40, "", 0},
    {UDS_HANDLE, nullptr, 0, "", 0},   {UDS_HANDLE, nullptr, 0, "", 0},
    {UDS_STRING, nullptr, 100, "", 0}, {UDS_INT, nullptr, 0, "", 0},
    {UDS_INT, nullptr, 0, "", 0},      {UDS_INT, nullptr, 0, "", 0},
    {UDS_HANDLE, nullptr, 40, "", 0},  {UDS_LONG, nullptr, 0, "", 0},
    {UDS_HANDLE, nullptr, 0, "", 0},   {UDS_INT, nullptr, 0, "", 0},
    {UDS_STRING, nullptr, 0, "", 0},
};

void write_string_cell(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_string(s, reinterpret_cast<const char*>(value));
}
void read_string_cell(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(udsio_read_string(s));
}
void write_old_udps(UdsValue, UdsStream* s, UdsRow) { uds_write(nullptr, s, nullptr); }
void read_old_udps(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(UdpOldTableRead(s));
}
void free_table_cell(UdsValue v, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(v)); }

// The previous-form table in which the rows are read, or built for a write. With
// borrowed set, strings and the value list belong to the sets and are not freed.
void install_previous(UdsTable* t, bool borrowed) {
  if (uds_get_ncols(t) != PV_NCOLS) return;
  for (int c = 0; c < PV_NCOLS; ++c) {
    uds_set_col_type(t, c, kPreviousCols[c].type);
    uds_set_col_write(t, c, write_int_cell);
    uds_set_col_read(t, c, read_int_cell);
  }
  for (int c : {PV_NAME, PV_DEFINITION, PV_NOTE}) {
    uds_set_col_write(t, c, write_string_cell);
    uds_set_col_read(t, c, read_string_cell);
    uds_set_col_type(t, c, borrowed ? UDS_STRING_REF : UDS_STRING);
  }
  uds_set_col_write(t, PV_VALUES, write_values_cell);
  uds_set_col_read(t, PV_VALUES, read_values_cell);
  if (!borrowed) uds_set_col_free(t, PV_VALUES, free_table_cell);
  for (int c : {PV_OWNER, PV_RESERVED}) {
    uds_set_col_write(t, c, uds_write_nothing);
    uds_set_col_read(t, c, uds_read_nothing);
  }
  uds_set_col_read(t, PV_JTR, read_jtr);
  uds_set_col_write(t, PV_OLD_UDPS, write_old_udps);
  uds_set_col_read(t, PV_OLD_UDPS, read_old_udps);
  uds_set_col_free(t, PV_OLD_UDPS, free_table_cell);
}
void install_previous_read(UdsTable* t) { install_previous(t, false); }

UdsTable* previous_table(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  uds_define_cols(t, PV_NCOLS, kPreviousCols, nullptr, nullptr, nullptr);
  install_previous(t, true);
  return t;
}

const char* string_value(ColDom* set, int32_t id) {
  intptr_t v = 0;
  return ColDomFindLocalValue(set, id, &v) ? reinterpret_cast<const char*>(v) : nullptr;
}

// One previous-form row of a set: its texts and value list are borrowed.
void to_previous_row(ColDom* set, UdsRow row) {
  row[PV_PARENT] = set->scratch;
  row[PV_VALUES] = reinterpret_cast<UdsValue>(set->values);
  row[PV_DOMAIN_ID] = set->domain_id;
  row[PV_KIND] = set->kind;
  row[PV_JTR] = set->jtr_id;
  row[PV_PARENT_KIND] = set->parent ? set->parent->kind : 0;
  row[PV_NAME] = reinterpret_cast<UdsValue>(string_value(set, CDT_DOMAIN_NAME));
  row[PV_DEFINITION] = reinterpret_cast<UdsValue>(string_value(set, CDT_DOMAIN_DEFINITION));
  row[PV_NOTE] = reinterpret_cast<UdsValue>(string_value(set, CDT_DOMAIN_NOTE));
  intptr_t flags = 0;
  ColDomFindLocalValue(set, CDT_DOMAIN_FLAGS, &flags);
  row[PV_FLAGS] = flags;
}

void from_previous_row(UdsRow row, ColDom* set, HWND window) {
  set->parent = reinterpret_cast<ColDom*>(row[PV_PARENT]);
  set->values = reinterpret_cast<UdsTable*>(row[PV_VALUES]);
  row[PV_VALUES] = 0;
  set->domain_id = row[PV_DOMAIN_ID];
  set->kind = row[PV_KIND];
  set->jtr_id = row[PV_JTR];
  set->scratch = row[PV_PARENT_KIND];
  g_pending.insert(set);
  if (const char* name = reinterpret_cast<const char*>(row[PV_NAME])) {
    const char* stored = set->kind == COLDOM_DEFAULT ? "<unknown>" : name;
    ColDomSetStringValue(set, CDT_DOMAIN_NAME, stored, true, false);
  }
  if (row[PV_DEFINITION])
    ColDomSetStringValue(set, CDT_DOMAIN_DEFINITION,
                         reinterpret_cast<const char*>(row[PV_DEFINITION]), true, true);
  if (row[PV_NOTE])
    ColDomSetStringValue(set, CDT_DOMAIN_NOTE, reinterpret_cast<const char*>(row[PV_NOTE]), true,
                         true);
  if (row[PV_FLAGS] & 1)
    ColDomSetIntValue(set, CDT_DOMAIN_FLAGS, static_cast<int32_t>(row[PV_FLAGS]), 1);
  if (auto* old = reinterpret_cast<UdsTable*>(row[PV_OLD_UDPS]))
    if (UdpList* udps = kvoUdpListConvertOld(window, old, 8))
      ColDomSetHandleValue(set, CDT_UDP_DOMAIN_8, reinterpret_cast<intptr_t>(udps), 1);
}

ColDoms* read_previous(UdsStream* s, HWND window) {
  UdsTable* rows = uds_read(s, install_previous_read);
  if (!rows) return nullptr;
  if (uds_get_ncols(rows) != PV_NCOLS) {
    uds_delete(rows);
    udsio_fail(s);
    return nullptr;
  }
  ColDoms* table = ColDomsNew();
  int n = uds_get_nslots(rows);
  for (int i = 0; table && i < n; ++i) {
    UdsRow row = uds_row_by_index(rows, i);
    // Holes keep their slots, since parents are stored as slot indexes.
    UdsRow target = row ? uds_append_new_row(table) : nullptr;
    if (!row) {
      uds_append_new_row(table);
      uds_delete_row_at(table, uds_get_nslots(table) - 1);  // a hole keeps the slot
      continue;
    }
    if (target) from_previous_row(row, ColDomOfRow(target), window);
  }
  uds_delete(rows);
  return table;
}

// The set of a stored index in the table, or null.
ColDom* set_at(ColDoms* table, intptr_t index) {
  if (!table || index < 0 || index >= uds_get_nslots(table)) return nullptr;
  return ColDomOfRow(uds_row_by_index(table, static_cast<int>(index)));
}

// True when giving set the parent would close a cycle. Only sets of the two tables are
// followed, and a set whose parent is still a stored index ends the walk.
// The sets of up to three tables, gathered (sorted, for lookups) only when a cycle check
// first asks: most sets read have no parent to check.
class KnownSets {
 public:
  KnownSets(ColDoms* a, ColDoms* b, ColDoms* c = nullptr) : tables_{a, b, c} {}
  bool contains(const ColDom* set) {
    gather();
    return std::binary_search(sets_.begin(), sets_.end(), set);
  }
  size_t size() {
    gather();
    return sets_.size();
  }

 private:
  void gather() {
    if (gathered_) return;
    gathered_ = true;
    for (ColDoms* t : tables_)
      ColDomsForEach(t, [&](ColDom* set) {
        sets_.push_back(set);
        return true;
      });
    std::sort(sets_.begin(), sets_.end());
  }
  ColDoms* tables_[3];
  std::vector<const ColDom*> sets_;
  bool gathered_ = false;
};

// A walk up from parent that meets only known, resolved sets either reaches set or, after
// more steps than there are such sets, goes round a loop without it.
bool closes_cycle(const ColDom* set, const ColDom* parent, KnownSets& known) {
  size_t steps = 0;
  for (const ColDom* p = parent; p; p = p->parent) {
    if (p == set) return true;
    if (!known.contains(p) || g_pending.count(p) || ++steps > known.size()) return false;
  }
  return false;
}

// With diagram_table the sets are the diagram's own, which never have a local parent: such
// a stored parent gives none. Otherwise a local parent without a local table waits for the
// resolution with the table record's table.
void resolve_one(ColDom* set, ColDoms* local, ColDoms* diagram, bool diagram_table,
                 KnownSets& known) {
  if (!g_pending.count(set)) return;
  intptr_t index = reinterpret_cast<intptr_t>(set->parent);
  bool local_parent = set->scratch == COLDOM_LOCAL;
  if (index != -1 && local_parent && !local && !diagram_table) return;
  g_pending.erase(set);
  ColDom* parent = index == -1 ? nullptr : set_at(local_parent ? local : diagram, index);
  if (parent && closes_cycle(set, parent, known)) {
    ColDom* fallback = nullptr;
    ColDomsFindByKind(diagram, COLDOM_DEFAULT, &fallback);
    parent =
        fallback && fallback != set && !closes_cycle(set, fallback, known) ? fallback : nullptr;
  }
  ColDomLinkParent(set, parent);
  set->scratch = 0;
}

}  // namespace

// ---- Value lists ----

namespace {

bool unnamed(const UdsColumn& col) {
  return (!col.name || !*col.name) && (!col.format || !*col.format);
}

// The usual list (one block, unnamed columns, values that are integers, texts or
// user-defined property lists) of the current form, put among a model-file save's gathered bytes in
// one piece: the same bytes as the write cell by cell below. False, with nothing written, for any
// other list or when the bytes do not fit there.
bool write_list_gathered(UdsTable* list, UdsStream* s) {
  constexpr size_t kColDef = 2 + 2 + 2 + 2 + 1;
  constexpr size_t kCountedStrCap = 32767;  // the cap of udsio_write_string
  // The kinds and text lengths of the first rows, found once for both passes.
  constexpr int32_t kKnownRows = 16;
  ValueKind kinds[kKnownRows];
  size_t lengths[kKnownRows];
  if (s->kind != UDS_STREAM_FILE || s->failed || s->saveAsPrevious || list->next ||
      !unnamed(list->cols[0]) || !unnamed(list->cols[1]))
    return false;
  size_t n = 4 + 2 * kColDef + 4;
  for (int32_t i = 0; i < list->nslots; ++i) {
    UdsRow row = list->slots[i];
    if (!row) {
      n += 4;
      continue;
    }
    ValueKind kind = value_kind(static_cast<int32_t>(row[0]));
    if (kind != ValueKind::kInteger && kind != ValueKind::kText && kind != ValueKind::kUdps)
      return false;
    size_t len = 0;
    if (kind == ValueKind::kInteger) {
      n += 12;
    } else if (kind == ValueKind::kUdps) {
      n += 8 + UdpList::file_size(reinterpret_cast<const UdpList*>(row[1]));
    } else {
      const char* text = reinterpret_cast<const char*>(row[1]);
      len = text ? std::strlen(text) : 0;
      if (len > kCountedStrCap) return false;
      n += 8 + 2 + len;
    }
    if (i < kKnownRows) {
      kinds[i] = kind;
      lengths[i] = len;
    }
  }
  unsigned char* at = kvo_model_file_reserve(s->target, n);
  if (!at) return false;
  kvo_put_le32(at, 2);
  at += 4;
  for (int c = 0; c < 2; ++c) {
    const UdsColumn& col = list->cols[c];
    kvo_put_le16(at, col.type);
    kvo_put_le16(at + 2, 0);
    kvo_put_le16(at + 4, static_cast<uint16_t>(col.width));
    kvo_put_le16(at + 6, 0);
    at[8] = col.pad;
    at += kColDef;
  }
  kvo_put_le32(at, static_cast<uint32_t>(list->nslots));
  at += 4;
  for (int32_t i = 0; i < list->nslots; ++i) {
    UdsRow row = list->slots[i];
    if (!row) {
      kvo_put_le32(at, 0);
      at += 4;
      continue;
    }
    auto id = static_cast<int32_t>(row[0]);
    kvo_put_le32(at, static_cast<uint32_t>(list->ncols));
    kvo_put_le32(at + 4, static_cast<uint32_t>(id));
    at += 8;
    bool known = i < kKnownRows;
    ValueKind kind = known ? kinds[i] : value_kind(id);
    if (kind == ValueKind::kInteger) {
      kvo_put_le32(at, static_cast<uint32_t>(static_cast<int32_t>(row[1])));
      at += 4;
      continue;
    }
    if (kind == ValueKind::kUdps) {
      at = UdpList::put_file(reinterpret_cast<const UdpList*>(row[1]), at);
      continue;
    }
    const char* text = reinterpret_cast<const char*>(row[1]);
    size_t len = known ? lengths[i] : text ? std::strlen(text) : 0;
    kvo_put_le16(at, static_cast<uint16_t>(len));
    if (len) std::memcpy(at + 2, text, len);
    at += 2 + len;
  }
  kvo_model_file_commit(at);
  return true;
}

}  // namespace

std::string ColDomFileCheck(void) {
  std::string problems;
  for (int32_t id = 0; id < kKnownIds; ++id) {
    uint8_t k = g_known_kinds[id].load(std::memory_order_relaxed);
    if (k && static_cast<ValueKind>(k) != classify(id))
      problems += "property " + std::to_string(id) + ": kept value kind differs\n";
  }
  return problems;
}

int ColDomValuesWrite(UdsTable* list, UdsStream* s) {
  if (!list) return uds_write(nullptr, s, nullptr);
  if (s && list->ncols == 2 && write_list_gathered(list, s)) return 1;
  if (s && list->ncols == 2) {
    // The table form of the list, written directly with the file operations of its two
    // cells rather than by lending them to its columns for a general write.
    bool previous = s->saveAsPrevious != 0;
    write_ints(s, 2);
    uds_write_col_defs(list->cols, 2, s);
    int32_t count = 0;
    for (UdsTable* b = list; b && b->nslots > 0; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i)
        if (!previous || !b->slots[i] || keep_for_previous(list, b->slots[i])) ++count;
    udsio_write_int32(s, count);
    for (UdsTable* b = list; b && b->nslots > 0 && !s->failed; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i) {
        UdsRow row = b->slots[i];
        if (previous && row && !keep_for_previous(list, row)) continue;
        if (!row) {
          udsio_write_int32(s, 0);
          continue;
        }
        auto id = static_cast<int32_t>(row[0]);
        if (is_plain_integer(id)) {
          write_ints(s, b->ncols, id, row[1]);
          continue;
        }
        write_ints(s, b->ncols, id);
        write_value(row[1], s, row);
      }
    return !udsio_failed(s);
  }
  UdsWriteFn kept0 = uds_set_col_write(list, 0, write_id);
  UdsWriteFn kept1 = uds_set_col_write(list, 1, write_value);
  int ok = uds_write(list, s, s->saveAsPrevious ? keep_for_previous : nullptr);
  uds_set_col_write(list, 0, kept0);
  uds_set_col_write(list, 1, kept1);
  return ok;
}

UdsTable* ColDomValuesRead(UdsStream* s) { return ColDomValuesReadForm(s, false); }

namespace {

// Whether the last value list read became a set's list in place.
bool g_list_adopted = false;

void adopt_read_list(UdsTable* list) { g_list_adopted = ColDomValuesAdopt(list); }

}  // namespace

namespace {

// The columns a value list's rows are read with: those install_values and
// install_old_values give a list read the general way (the ids as integers, the values
// by their ids, freed by their ids when a row's read fails).
UdsTable* list_reader(bool old_form) {
  struct Reader {
    UdsColumn cols[2] = {};
    UdsTable table = {};
    explicit Reader(UdsReadFn read_ids) {
      cols[0].type = UDS_INT;
      cols[0].read = read_ids;
      cols[1].type = UDS_INT;
      cols[1].read = read_value;
      cols[1].free = [](UdsValue v, UdsRow row) {
        ColDomValueFree(static_cast<int32_t>(row[0]), v);
      };
      table.ncols = 2;
      table.cols = cols;
      table.colCapacity = 2;
    }
  };
  static Reader current(read_id), old(read_old_id);
  return old_form ? &old.table : &current.table;
}

// Whether the rows of a list read in place can stay its rows: no holes and no repeated
// ids (the conditions of ColDomValuesAdopt).
bool list_adoptable(const UdsTable* list) {
  constexpr int32_t kLongList = 64;
  if (list->nslots > kLongList) return false;
  for (int32_t i = 0; i < list->nslots; ++i) {
    UdsRow row = list->slots[i];
    if (!row) return false;
    for (int32_t k = 0; k < i; ++k)
      if (list->slots[k][0] == row[0]) return false;
  }
  return true;
}

// The rows of a list with holes or repeated ids moved into a new list in order, a later
// value of an id replacing the earlier one; the list read goes.
UdsTable* list_rebuilt(UdsTable* read) {
  UdsTable* list = ColDomValuesNew();
  int n = uds_get_nslots(read);
  for (int i = 0; list && i < n; ++i)
    if (UdsRow row = uds_row_by_index(read, i)) {
      ColDomValuesPut(list, static_cast<int32_t>(row[0]), row[1]);
      row[1] = 0;
    }
  uds_delete(read);
  return list;
}

}  // namespace

namespace {

// A row of a value list as the list reader reads it, taken from the load window in one
// step when it is whole there and holds an integer or a text, as nearly every row does (an
// id stored less 996 in the old form). The row and the text are written over whole, so
// they are not cleared first.
template <bool kOldForm>
int take_list_row(UdsRow* slot, UdsStream* s) {
  constexpr size_t kHead = 4 + 4, kInteger = 4, kLength = 2;
  KvoModelFileWindow* w = window_with(s, kHead + kInteger);
  if (!w) return 0;
  const unsigned char* p = w->bytes + w->pos;
  if (kvo_get_le32(p) != 2) return 0;  // a hole, or a row of one value
  intptr_t id = static_cast<int32_t>(kvo_get_le32(p + 4));
  if (kOldForm) id += kOldIdOffset;
  ValueKind kind = value_kind(static_cast<int32_t>(id));
  size_t size = kHead + kInteger;
  size_t len = 0;
  UdpList* udps = nullptr;
  if (kind == ValueKind::kText) {
    len = kvo_get_le16(p + kHead);
    size = kHead + kLength + len;
    if (w->filled - w->pos < size) return 0;
  } else if (kind == ValueKind::kUdps && s->version >= UDP_VERSION_LISTS) {
    size_t used = UdpList::take_file(p + kHead, w->filled - w->pos - kHead, &udps);
    if (!used) return 0;
    size = kHead + used;
  } else if (kind != ValueKind::kInteger) {
    return 0;
  }
  auto* row = static_cast<UdsRow>(mem_alloc_unfilled(2 * sizeof(UdsValue)));
  if (!row) {
    DestroyUdpList(udps);
    return -1;
  }
  row[0] = id;
  if (kind == ValueKind::kUdps) {
    row[1] = reinterpret_cast<UdsValue>(udps);
  } else if (kind == ValueKind::kInteger) {
    row[1] = static_cast<int32_t>(kvo_get_le32(p + kHead));
  } else {
    // An empty stored text reads as the empty text.
    char* text = static_cast<char*>(len ? mem_alloc_unfilled(len + 1) : kvostr_dup(""));
    if (!text) {
      mem_free(row);
      return -1;
    }
    if (len) {
      std::memcpy(text, p + kHead + kLength, len);
      text[len] = '\0';
    }
    row[1] = reinterpret_cast<UdsValue>(text);
  }
  w->pos += size;
  *slot = row;
  return 1;
}

}  // namespace

UdsTable* ColDomValuesReadForm(UdsStream* s, bool old_form) {
  // A list of the usual two columns is read straight into a new list, without a
  // descriptor array of its own.
  if (uds_take_file_head(s, 2)) {
    UdsTable* list = ColDomValuesNew();
    if (!list) {
      udsio_fail(s);
      return nullptr;
    }
    if (!uds_read_rows_into(list, list_reader(old_form), s,
                            old_form ? take_list_row<true> : take_list_row<false>)) {
      // The rows read so far are freed by their ids, as every value list's rows are.
      ColDomValuesFree(list);
      return nullptr;
    }
    if (!list_adoptable(list)) return list_rebuilt(list);
    ColDomValuesIndex(list);
    coldom_lookup_cache_drop();
    return list;
  }
  g_list_adopted = false;
  UdsTable* read =
      uds_read_finished(s, old_form ? install_old_values : install_values, adopt_read_list);
  bool adopted = g_list_adopted;
  g_list_adopted = false;
  if (!read) return nullptr;
  if (uds_get_ncols(read) != 2) {
    note_columns("a property value list", uds_get_ncols(read), 2);
    ColDomValuesFree(read);
    udsio_fail(s);
    return nullptr;
  }
  // The list read becomes the set's list; one with holes or repeated ids moves its rows into
  // a new list instead, whose operations free and copy values by their ids.
  if (adopted) return read;
  return list_rebuilt(read);
}

// ---- Parents ----

void ColDomStoreParentIndex(ColDom* set, ColDoms* local, ColDoms* diagram) {
  if (!set) return;
  int index = -1;
  if (set->parent) {
    ColDoms* holder = set->parent->kind == COLDOM_LOCAL ? local : diagram;
    index = holder ? uds_row_index(holder, ColDomRow(set->parent)) : -1;
  }
  set->scratch = index;
}

void ColDomsStoreParentIndexes(ColDoms* table, ColDoms* diagram) {
  ColDomsForEach(table, [&](ColDom* set) {
    ColDomStoreParentIndex(set, table, diagram);
    return true;
  });
}

void ColDomResolveParent(ColDom* set, ColDoms* local, ColDoms* diagram) {
  KnownSets known(local, diagram);
  resolve_one(set, local, diagram, false, known);
}

void ColDomMarkParentStored(ColDom* set, intptr_t index, int32_t parent_kind) {
  if (!set) return;
  set->parent = reinterpret_cast<ColDom*>(index);
  set->scratch = parent_kind;
  g_pending.insert(set);
}

bool ColDomParentClosesCycle(const ColDom* set, const ColDom* parent, ColDoms* table) {
  KnownSets known(table, nullptr);
  return closes_cycle(set, parent, known);
}

void ColDomsResolveParents(ColDoms* table, ColDoms* local, ColDoms* diagram) {
  KnownSets known(local, diagram, table);
  bool diagram_table = table == diagram && !local;
  ColDomsForEach(table, [&](ColDom* set) {
    resolve_one(set, local, diagram, diagram_table, known);
    return true;
  });
}

// ---- Tables ----

namespace {

int write_table(ColDoms* table, UdsStream* s, const ParentSlots& parents) {
  if (!s->saveAsPrevious) {
    if (uds_get_ncols(table) != 7) return udsio_fail(s);
    if (every_block_current(table)) return write_current(table, s, parents);
    if (parents.compute)
      ColDomsForEach(table, [&](ColDom* set) {
        set->scratch = parents.of(set);
        return true;
      });
    // The table keeps its own operations; the file ones apply for this write.
    if (!uds_own_cols(table)) return udsio_fail(s);
    std::vector<UdsColumn> blocks;
    for (UdsTable* b = table; b; b = b->next) blocks.resize(blocks.size() + 7);
    UdsColumn* kept = blocks.data();
    size_t k = 0;
    for (UdsTable* b = table; b; b = b->next, k += 7) {
      std::copy_n(b->cols, 7, kept + k);
      install_current(b);
    }
    int ok = uds_write(table, s, nullptr);
    k = 0;
    for (UdsTable* b = table; b; b = b->next, k += 7) std::copy_n(kept + k, 7, b->cols);
    return ok;
  }
  if (parents.compute)
    ColDomsForEach(table, [&](ColDom* set) {
      set->scratch = parents.of(set);
      return true;
    });
  UdsTable* rows = previous_table();
  if (!rows) return udsio_fail(s);
  ColDomsForEach(table, [&](ColDom* set) {
    if (UdsRow row = uds_append_new_row(rows)) to_previous_row(set, row);
    return true;
  });
  int ok = uds_write(rows, s, nullptr);
  // The borrowed cells are cleared before the temporary table goes.
  int n = uds_get_nslots(rows);
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(rows, i))
      for (int c : {PV_NAME, PV_VALUES, PV_DEFINITION, PV_NOTE}) row[c] = 0;
  uds_delete(rows);
  return ok;
}

}  // namespace

int ColDomsWrite(ColDoms* table, UdsStream* s) {
  if (!s) return 0;
  if (!table) return uds_write(nullptr, s, nullptr);
  uds_compact(table);
  return write_table(table, s, ParentSlots{});
}

int ColDomsWriteWithParents(ColDoms* table, ColDoms* diagram, UdsStream* s) {
  if (!s) return 0;
  if (!table) return uds_write(nullptr, s, nullptr);
  uds_compact(table);
  return write_table(table, s, ParentSlots{true, table, diagram});
}

ColDoms* ColDomsRead(UdsStream* s, HWND window, bool install, bool previous_form) {
  ColDoms* table = nullptr;
  if (previous_form) {
    table = read_previous(s, window);
  } else if (uds_take_file_head(s, 7)) {
    // The usual seven columns: the rows go straight into a table of the ordinary layout.
    UdsTable* read = uds_create();
    if (read) read->ncols = 7;
    table = read ? ColDomsAdopt(read) : nullptr;
    if (!table) {
      uds_delete(read);
      udsio_fail(s);
    } else if (uds_read_rows_into(table, set_reader(), s, take_set_row)) {
      ColDomsForEach(table, [](ColDom* set) {
        g_pending.insert(set);
        return true;
      });
    }
  } else if (UdsTable* read = uds_read_unshared(s, install_current)) {
    if (uds_get_ncols(read) != 7) {
      note_columns("the property-set table", uds_get_ncols(read), 7);
      uds_delete(read);
      udsio_fail(s);
    } else {
      // The table read takes the ordinary layout of a property-set table in place; its
      // holes keep their slots, since parents are stored as slot indexes.
      table = ColDomsAdopt(read);
      if (!table) uds_delete(read);
      ColDomsForEach(table, [](ColDom* set) {
        g_pending.insert(set);
        return true;
      });
    }
  }
  if (udsio_failed(s)) {
    ColDomsForEach(table, [](ColDom* set) {
      g_pending.erase(set);
      set->parent = nullptr;
      return true;
    });
    ColDomsDelete(table);
    return nullptr;
  }
  if (install) {
    if (!table) table = ColDomsNew();
    ColDomsResolveParents(table, nullptr, table);
    ColDomsSet(window, table);
  }
  return table;
}
