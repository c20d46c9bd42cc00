// Staging lists of the catalogue import.
#include "reverse/catalog_lists.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "kelvo/dbms.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"

namespace {

// A dbms of 0 skips the lookup, and a reported length of zero or less is replaced too, so a list
// can be built before the DBMS is known: its name columns are then 128 wide.
int name_width(int32_t dbms, int kind) {
  int32_t n = dbms ? dbms_type_length(dbms, kind) : 0;
  return n > 0 ? n : 128;
}

// The place of a type in the braces is the number of its column, and readers use these numbers
// directly, so a type may be added at the end but not in between. Widths are left at 0.
UdsTable* table_of(std::initializer_list<uint16_t> types) {
  UdsTable* t = uds_create();
  for (uint16_t type : types) uds_add_col(t, type, nullptr, 0, nullptr, 0);
  return t;
}

}  // namespace

UdsTable* CatalogListNew(int type, int32_t dbms) {
  // The list type picks the name kind whose length sizes columns 0 and 2: -3 gives 6, -2 and 3
  // give 5, 0 gives 7, and any other type, such as 1, gives 0.
  int kind = type == -3 ? 6 : (type == -2 || type == 3) ? 5 : type == 0 ? 7 : 0;
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 10, nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 10, nullptr, 0);
  uds_set_col_compare(t, 2, uds_cmp_string_nocase);
  // A column list gets no caseless compare on its names, in line with CatalogListSort, which
  // leaves that type unsorted.
  if (type != -3) uds_set_col_compare(t, 0, uds_cmp_string_nocase);
  uds_set_block_limit(t, 2030);
  return t;
}

UdsTable* CatalogTableColumnListNew(int32_t dbms) {
  UdsTable* t = uds_create();
  for (int kind : {5, 0, 6})
    uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  return t;
}

UdsTable* CatalogOwnerNameListNew(int32_t dbms) {
  UdsTable* t = uds_create();
  for (int kind : {0, 7}) uds_add_col(t, UDS_STRING, nullptr, name_width(dbms, kind), nullptr, 0);
  return t;
}

UdsTable* ReCatalogNameList(ServerRecord* c) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, c ? name_width(static_cast<int32_t>(c->dbms), 6) : 128,
              nullptr, 0);
  return t;
}

void ReCatalogNameListAdd(UdsTable* list, const char* name) {
  if (list) udsrow_set_string_col(uds_append_new_row(list), 0, kvostr_dup_opt(name));
}

// ReNumberDuplicates relies on this layout: it reads columns 2 and 7 as numbers and columns 5 and
// 6 as texts.
UdsTable* ReForeignKeyListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_STRING, UDS_LONG,   UDS_BYTE,   UDS_STRING, UDS_STRING,
                   UDS_STRING, UDS_LONG,   UDS_INT,    UDS_INT,    UDS_INT,    UDS_LONG,
                   UDS_STRING, UDS_STRING, UDS_STRING, UDS_STRING, UDS_INT,    UDS_INT,
                   UDS_INT,    UDS_INT,    UDS_BYTE,   UDS_STRING, UDS_STRING, UDS_STRING,
                   UDS_STRING, UDS_INT});
}

UdsTable* ReFKColumnPairListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_INT, UDS_STRING, UDS_INT});
}

// Rows leading to the same table form a group: its first row keeps 0 and later ones get 1, 2 and
// so on in list order. Keys to A, B, A, A end up as 0, 0, 1, 2. With by_key the group is decided
// by the id in column 7, otherwise by table and owner name, compared with case.
void ReNumberDuplicates(UdsTable* list, int by_key) {
  if (!list) return;
  // A missing text compares as an empty one, so strcmp never receives null and two keys without an
  // owner can still match.
  auto text = [](UdsRow r, int col) {
    const char* s = reinterpret_cast<const char*>(uds_row_val(col, r));
    return s ? s : "";
  };
  int n = uds_get_nslots(list);
  std::vector<char> numbered(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    UdsRow first = uds_row_by_index(list, i);
    // A row that already carries a number other than 0 neither starts a group nor joins one, and
    // so keeps its number.
    if (!first || numbered[static_cast<size_t>(i)] || uds_row_val(2, first) != 0) continue;
    int next = 1;
    for (int j = i + 1; j < n; ++j) {
      UdsRow other = uds_row_by_index(list, j);
      if (!other || numbered[static_cast<size_t>(j)] || uds_row_val(2, other) != 0) continue;
      bool same = by_key ? uds_row_val(7, other) == uds_row_val(7, first)
                         : std::strcmp(text(other, 5), text(first, 5)) == 0 &&
                               std::strcmp(text(other, 6), text(first, 6)) == 0;
      if (!same) continue;
      udsrow_set_long_col(other, 2, next++);
      numbered[static_cast<size_t>(j)] = 1;
    }
  }
}

UdsTable* ReConstraintListNew(ServerRecord*) {
  return table_of({UDS_STRING, UDS_STRING, UDS_STRING});
}

// Empty arguments are passed on as null, so an empty text and a missing one are not told apart in
// the list.
void ReConstraintListAdd(UdsTable* list, const char* name, const char* text, const char* columns) {
  if (!list) return;
  UdsRow row = uds_append_new_row(list);
  udsrow_set_string_col(row, 0, kvostr_dup_opt(name && *name ? name : nullptr));
  udsrow_set_string_col(row, 1, kvostr_dup_opt(text && *text ? text : nullptr));
  udsrow_set_string_col(row, 2, kvostr_dup_opt(columns && *columns ? columns : nullptr));
}

// The count is the number of commas plus one: "A,B,C" gives 3. A null row and a null or empty text
// give 0.
int ReConstraintColumnCount(UdsRow row) {
  const char* columns = row ? reinterpret_cast<const char*>(uds_row_val(2, row)) : nullptr;
  if (!columns || !*columns) return 0;
  int n = 1;
  for (const char* p = columns; *p; ++p)
    if (*p == ',') ++n;
  return n;
}

void CatalogListSort(UdsTable* list, int type) {
  // A column list (type -3) keeps its catalogue order.
  if (list && type != -3) uds_sort_by_col0(list);
}

// ---- Lookups ----

namespace {

std::string folded(const char* text) {
  std::string out = text ? text : "";
  // The cast to unsigned char is needed because tolower is undefined for the negative values that
  // a plain char above 0x7F can have.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The index of one list: the rows by folded name and by id, with what the list looked like
// when it was built, so that a list whose rows were added, moved or renamed is indexed
// again before a lookup trusts it.
struct ListIndex {
  // No list has -1 slots, so a fresh entry fails the comparison in index_of and is built on first
  // use.
  int32_t slots = -1;
  UdsRow first = nullptr, last = nullptr;
  // Each row with its slot, which a lookup checks still holds it.
  std::unordered_multimap<std::string, std::pair<int, UdsRow>> by_name;
  std::unordered_map<int32_t, std::pair<int, UdsRow>> by_id;
};
// The key is the address of the list, which a later list may be given again. An entry therefore
// has to be dropped through CatalogListForget before its list is deleted.
std::unordered_map<const UdsTable*, ListIndex>& indexes() {
  static std::unordered_map<const UdsTable*, ListIndex> all;
  return all;
}

// Searching from the end passes over empty slots, so the result is null only when no slot holds a
// row.
UdsRow last_row(UdsTable* list) {
  for (int i = uds_get_nslots(list) - 1; i >= 0; --i)
    if (UdsRow row = uds_row_by_index(list, i)) return row;
  return nullptr;
}

ListIndex& index_of(UdsTable* list, bool rebuild) {
  ListIndex& index = indexes()[list];
  UdsRow first = uds_nth_row(list, 0);
  // Slot count, first row and last row are a quick test that does not notice a change in the
  // middle of the list. The lookups make up for this by checking each entry they use against its
  // slot.
  if (!rebuild && index.slots == uds_get_nslots(list) && index.first == first &&
      index.last == last_row(list))
    return index;
  index = ListIndex();
  index.slots = uds_get_nslots(list);
  index.first = first;
  index.last = last_row(list);
  for (int i = 0; i < index.slots; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    auto id = static_cast<int32_t>(uds_row_val(1, row));
    // Placeholder rows enter neither map. A row without a name is still indexed by its id.
    if (id == -1) continue;
    const char* name = reinterpret_cast<const char*>(uds_row_val(0, row));
    if (name) index.by_name.emplace(folded(name), std::make_pair(i, row));
    index.by_id.emplace(id, std::make_pair(i, row));  // the first row of an id wins
  }
  return index;
}

// The name must already be folded, as only the row's side is folded here. A null owner accepts any
// row, while an empty one is a real condition that a row with a null owner fails.
bool row_is(UdsRow row, const std::string& name, const char* owner) {
  const char* n = reinterpret_cast<const char*>(uds_row_val(0, row));
  if (!n || folded(n) != name || static_cast<int32_t>(uds_row_val(1, row)) == -1) return false;
  if (!owner) return true;
  const char* o = reinterpret_cast<const char*>(uds_row_val(2, row));
  return o && strcasecmp(o, owner) == 0;
}

// The first matching row in list order among the candidates.
UdsRow find_named(UdsTable* list, ListIndex& index, const std::string& key, const char* owner,
                  bool* stale) {
  UdsRow best = nullptr;
  int best_at = 0;
  auto range = index.by_name.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) {
    auto [at, row] = it->second;
    // The slot is compared before the row is read, since a row no longer in its slot may be gone.
    // One outdated entry ends the search, because the others can't be relied on either.
    if (uds_row_by_index(list, at) != row || !row_is(row, key, nullptr)) {
      *stale = true;
      return nullptr;
    }
    if (!row_is(row, key, owner)) continue;
    // Equal keys come out of the multimap in no promised order, so the lowest slot is kept:
    // matches at slots 7 and 3 give the row at 3.
    if (!best || at < best_at) {
      best = row;
      best_at = at;
    }
  }
  return best;
}

}  // namespace

UdsRow CatalogListFindByName(UdsTable* list, const char* name, const char* owner) {
  if (!list || !name) return nullptr;
  std::string key = folded(name);
  bool stale = false;
  UdsRow row = find_named(list, index_of(list, false), key, owner, &stale);
  // The rebuilt index is taken from the rows as they stand, so this second search is final.
  if (stale) row = find_named(list, index_of(list, true), key, owner, &stale);
  return row;
}

UdsRow CatalogListFindById(UdsTable* list, int32_t id) {
  if (!list || id == -1) return nullptr;
  // The first pass uses the kept index; a miss or an outdated entry leads to a second pass on a
  // rebuilt one. Looking up an id that is not in the list therefore costs a full rebuild.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ListIndex& index = index_of(list, attempt == 1);
    auto it = index.by_id.find(id);
    if (it == index.by_id.end()) {
      if (attempt == 0) continue;
      return nullptr;
    }
    auto [at, row] = it->second;
    if (uds_row_by_index(list, at) == row && static_cast<int32_t>(uds_row_val(1, row)) == id)
      return row;
  }
  return nullptr;
}

void CatalogListForget(UdsTable* list) { indexes().erase(list); }

// Items are added to whatever the box already holds. The item data are row handles, usable only
// while the rows exist.
int CatalogListFillListBox(UdsTable* list, HWND box, int combo) {
  if (!list || !box) return 0;
  UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
  UINT data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  int added = 0;
  for (int i = 0; i < uds_get_nslots(list); ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    const char* display = reinterpret_cast<const char*>(uds_row_val(3, row));
    const char* name = reinterpret_cast<const char*>(uds_row_val(0, row));
    const char* text = display && *display ? display : name ? name : "";
    // A sorted box may insert the item anywhere, so the returned position, not the loop counter,
    // says where the row handle goes.
    LRESULT at = SendMessage(box, add, 0, reinterpret_cast<LPARAM>(text));
    // A negative result is the control's error code; filling stops and the count covers the items
    // added so far.
    if (at < 0) break;
    SendMessage(box, data, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
    ++added;
  }
  return added;
}
