// The key registry and the key lists of user-defined properties: the class and type
// vocabulary, the registry of a diagram, and the key operations. A removed key keeps its
// row, id and name (live flag clear, sequence 0), so that adding the name again revives
// it with the same id.
#include "indexes/udp_keys.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "indexes/udp_list.h"
#include "kelvo/win_msgbox.h"
#include "state/current_window.h"

namespace {

// The position in `kClasses` is the class id less one, so rows must not be reordered or inserted
// in the middle: the id numbers are written out in `kSided` and in the switches of the holders.
struct ClassRow {
  const char* name;
  // Used when classes are listed by family. Classes 15 to 23 and 26 all become "Physical Object",
  // and class 7 changes from "Key Group" to "Attribute Group".
  const char* grouped;
  int side;  // 1 logical, 2 physical, 3 both, 0 neither
  // Set exactly for the rows whose `side` includes the logical side (1 or 3), so a class on both
  // sides counts as logical.
  int logical;
};

// By class id from 1.
const ClassRow kClasses[] = {
    {"Entity", "Entity", 1, 1},
    {"Table", "Table", 2, 0},
    {"Attribute", "Attribute", 1, 1},
    {"Column", "Column", 2, 0},
    {"Diagram", "Diagram", 3, 1},
    {"Index", "Index", 2, 0},
    {"Key Group", "Attribute Group", 1, 1},
    {"Domain", "Domain", 2, 0},
    {"Relationship", "Relationship", 1, 1},
    {"Stored Display", "Stored Display", 3, 1},
    {"Subject Area", "Subject Area", 3, 1},
    {"Relationship", "Relationship", 2, 0},
    {"Domain", "Domain", 1, 1},
    {"Library", "Library", 0, 0},
    {"Physical Object", "Physical Object", 0, 0},
    {"Default", "Physical Object", 0, 0},
    {"Display Format", "Physical Object", 0, 0},
    {"Edit Style", "Physical Object", 0, 0},
    {"Pre/Post", "Physical Object", 0, 0},
    {"Stored Procedure", "Physical Object", 0, 0},
    {"Trigger Template", "Physical Object", 0, 0},
    {"Valid Rule", "Physical Object", 0, 0},
    {"Valid Value", "Physical Object", 0, 0},
    {"Synonym", "Synonym", 0, 0},
    {"Text Block", "Text Block", 0, 0},
    {"Trigger", "Physical Object", 0, 0},
};
// Derived from the table, so the range check in `class_row` follows when a row is appended.
constexpr uint32_t kClassCount = sizeof kClasses / sizeof kClasses[0];

// Type codes count from 1, as class ids do: code 1 is "Integer" and code 6 is "List". The bound in
// `kvoUdpKeysGetTypeText` is a literal 6 and has to grow with this array.
const char* const kTypes[] = {"Integer", "Text", "Date", "Command", "Real", "List"};
const char kInternalError[] = "<Internal Error>";

const ClassRow* class_row(uint32_t udp_class) {
  // Id 0 and ids past the table give null, which the callers turn into an error text or a zero.
  return udp_class >= 1 && udp_class <= kClassCount ? &kClasses[udp_class - 1] : nullptr;
}

// The key list's columns, in order.
const struct {
  // The order must match the `UDPK_` column numbers, because cells are addressed by those numbers
  // and not by these names.
  const char* name;
  int type;
} kKeyColumns[UDPK_NCOLS] = {
    {"Key ID", KVO_RT_NUMBER},  {"Key Name", KVO_RT_TEXT},   {"Key Flags", KVO_RT_NUMBER},
    {"Key Def", KVO_RT_TEXT},   {"Key Type", KVO_RT_NUMBER}, {"Key Default", KVO_RT_TEXT},
    {"Key Seq", KVO_RT_NUMBER}, {"Key List", KVO_RT_TEXT},   {"Key QBId", KVO_RT_NUMBER},
};

// Gives -1 for a null list or an unknown id. Removed keys are found too, since their rows remain;
// callers that want live keys only must test `live` as well.
int key_row(const UdpKeyList* list, uint32_t key) {
  return list ? kvoRtFindRow(list, UDPK_ID, static_cast<intptr_t>(key)) : -1;
}

intptr_t cell(const UdpKeyList* list, int row, int col) { return kvoRtGetValue(list, row, col); }
const char* text_cell(const UdpKeyList* list, int row, int col) {
  return reinterpret_cast<const char*>(kvoRtGetValue(list, row, col));
}

// Shared by the setters that write one whole column. An unknown key is ignored and no row is added
// for it, so a key must exist before its properties are set.
void set_key_value(UdpKeyList* list, uint32_t key, int col, intptr_t value) {
  int row = key_row(list, key);
  if (row >= 0) kvoRtSetValue(list, row, col, value);
}

bool live(const UdpKeyList* list, int row) {
  return (cell(list, row, UDPK_FLAGS) & UDPK_LIVE) != 0;
}

// Scans every row; removed keys hold 0 and so do not raise the result. A list without rows gives
// 0, which makes the first key's sequence 1.
int32_t largest_seq(const UdpKeyList* list) {
  int32_t largest = 0;
  for (int r = 0; r < kvoRtRowCount(list); ++r)
    largest = std::max(largest, static_cast<int32_t>(cell(list, r, UDPK_SEQ)));
  return largest;
}

}  // namespace

// The two sides of relationships and domains share a display name.
const struct {
  // Searched before the class table in both directions, so the four classes whose plain names
  // collide can be told apart: class 12 becomes "Relationship (physical)" and that text leads back
  // to 12.
  const char* name;
  uint32_t udp_class;
} kSided[] = {{"Relationship (logical)", 9},
              {"Relationship (physical)", 12},
              {"Domain (physical)", 8},
              {"Domain (logical)", 13}};

const char* UdpClassName(uint32_t udp_class) {
  for (const auto& s : kSided)
    if (s.udp_class == udp_class) return s.name;
  return kvoUdpKeysGetClassText(udp_class, 0);
}

uint32_t UdpClassFromName(const char* name) {
  if (!name) return 0;
  for (const auto& s : kSided)
    if (!std::strcmp(name, s.name)) return s.udp_class;
  // The first match wins, so a plain "Relationship" resolves to class 9 and a plain "Domain" to
  // class 8. The match is case-sensitive and ignores the grouped names: "Attribute Group" gives 0.
  for (uint32_t c = 1; c <= kClassCount; ++c)
    if (!std::strcmp(name, kClasses[c - 1].name)) return c;
  return 0;
}

// ---- Vocabulary ----

const char* kvoUdpKeysGetTypeText(uint32_t type) {
  return type >= 1 && type <= 6 ? kTypes[type - 1] : kInternalError;
}

const char* kvoUdpKeysGetClassText(uint32_t udp_class, int grouped) {
  const ClassRow* row = class_row(udp_class);
  if (!row) return kInternalError;
  return grouped ? row->grouped : row->name;
}

int kvoUdpKeysGetLogicalPhysical(uint32_t udp_class) {
  const ClassRow* row = class_row(udp_class);
  return row ? row->side : 0;
}

int kvoUdpKeysGetClassIsLogical(uint32_t udp_class) {
  const ClassRow* row = class_row(udp_class);
  return row ? row->logical : 0;
}

// ---- Registry ----

UdpKeys* kvoUdpKeysCreate(void) {
  // Ids start at 1 because 0 means "no key" in lookups and additions.
  auto* keys = new (std::nothrow) UdpKeys{kvoRtCreate("UDPKeys"), 1};
  if (!keys) return nullptr;
  // The returned positions are checked because the rest of the registry code addresses these
  // columns with the literals 0 (class) and 1 (key list).
  if (!keys->table || kvoRtAddColumn(keys->table, "Key Class", KVO_RT_NUMBER) != 0 ||
      kvoRtAddColumn(keys->table, "Key List", KVO_RT_OBJECT) != 1) {
    UdpKeysDelete(keys);
    return nullptr;
  }
  return keys;
}

void UdpKeysDelete(UdpKeys* keys) {
  if (!keys) return;
  // The class lists have to go before the table, whose cells hold the pointers used to reach them.
  for (int r = 0; r < kvoRtRowCount(keys->table); ++r)
    DestroyUdpKeyList(reinterpret_cast<UdpKeyList*>(kvoRtGetValue(keys->table, r, 1)));
  kvoRtDelete(keys->table);
  delete keys;
}

UdpKeys* kvoUdpKeysGet(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  return record ? static_cast<UdpKeys*>(record->udp_keys) : nullptr;
}

void kvoUdpKeysSet(HWND window, UdpKeys* keys) {
  // Only swaps the pointer; the previous registry is not freed. `kvoUdpKeysDestroy` is the call
  // that frees it and clears the record.
  if (DiagramFileRecord* record = DiagramGetFileRecord(window)) record->udp_keys = keys;
}

KvoRtTable* kvoUdpKeysGetRtm(HWND window) {
  UdpKeys* keys = kvoUdpKeysGet(window);
  return keys ? keys->table : nullptr;
}

void kvoUdpKeysDestroy(HWND window) {
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  if (!record) return;
  UdpKeysDelete(static_cast<UdpKeys*>(record->udp_keys));
  // Cleared so that `kvoUdpKeysGet` reports no registry afterwards instead of a freed one.
  record->udp_keys = nullptr;
}

uint32_t kvoUdpCurrIDGet(HWND window) {
  UdpKeys* keys = kvoUdpKeysGet(window);
  return keys ? keys->next_id : 0;
}

void kvoUdpCurrIDSet(HWND window, uint32_t id) {
  // The value is the next id to be handed out. It must lie above every id in use in any class of
  // this registry, or `kvoUdpKeysGetNextID` will repeat one.
  if (UdpKeys* keys = kvoUdpKeysGet(window)) keys->next_id = id;
}

// One counter serves all classes, so ids are unique across the registry and not just within a
// list. With the counter at 7 the caller gets 7 and 8 is left for the next.
uint32_t kvoUdpKeysGetNextID(UdpKeys* keys) { return keys ? keys->next_id++ : 0; }

UdpKeyList* UdpKeysGetClassList(UdpKeys* keys, uint32_t udp_class) {
  if (!keys) return nullptr;
  int row = kvoRtFindRow(keys->table, 0, static_cast<intptr_t>(udp_class));
  if (row >= 0) {
    // A class row may exist with a null list, after a failed creation or `SetUdpKeyList` with
    // null. It then falls through and a new list goes into the same row, so a class keeps a single
    // row.
    if (auto* list = reinterpret_cast<UdpKeyList*>(kvoRtGetValue(keys->table, row, 1))) return list;
  } else {
    row = kvoRtAddRow(keys->table);
    if (row < 0) return nullptr;
    kvoRtSetValue(keys->table, row, 0, static_cast<intptr_t>(udp_class));
  }
  // If creation fails, null is stored and returned, and the next request tries again.
  UdpKeyList* list = CreateUdpKeyList();
  kvoRtSetValue(keys->table, row, 1, reinterpret_cast<intptr_t>(list));
  return list;
}

UdpKeyList* GetUdpKeyList(HWND window, uint32_t udp_class) {
  // Reading can create: the first request for a class adds its row and an empty list to the
  // registry.
  return UdpKeysGetClassList(kvoUdpKeysGet(window), udp_class);
}

void SetUdpKeyList(HWND window, uint32_t udp_class, UdpKeyList* list) {
  UdpKeys* keys = kvoUdpKeysGet(window);
  if (!keys) return;
  int row = kvoRtFindRow(keys->table, 0, static_cast<intptr_t>(udp_class));
  if (row < 0) {
    row = kvoRtAddRow(keys->table);
    if (row < 0) return;
    kvoRtSetValue(keys->table, row, 0, static_cast<intptr_t>(udp_class));
  }
  // The registry takes over the list, since `UdpKeysDelete` destroys whatever is stored here. The
  // list that was there before is not freed.
  kvoRtSetValue(keys->table, row, 1, reinterpret_cast<intptr_t>(list));
}

// ---- Key lists ----

UdpKeyList* CreateUdpKeyList(void) {
  UdpKeyList* list = kvoRtCreate("UdpKeyList");
  if (!list) return nullptr;
  for (int c = 0; c < UDPK_NCOLS; ++c) {
    // Each column must land at its own index, otherwise the `UDPK_` numbers would address the
    // wrong cells; a list that fails this is discarded whole.
    if (kvoRtAddColumn(list, kKeyColumns[c].name, kKeyColumns[c].type) != c) {
      kvoRtDelete(list);
      return nullptr;
    }
  }
  return list;
}

void DestroyUdpKeyList(UdpKeyList* list) { kvoRtDelete(list); }

UdpKeyList* CopyUdpKeyList(const UdpKeyList* list) {
  if (!list) {
    MessageBox(nullptr, "Copied NULL KeyList", "UDP", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // Copies the layout and then every row, removed keys included, so ids, sequences and the ability
  // to revive a name carry over. Any failed step discards the whole copy rather than returning
  // part of it.
  UdpKeyList* copy = kvoRtCreate(kvoRtTableName(list));
  if (!copy) return nullptr;
  int ncols = kvoRtColumnCount(list);
  bool ok = true;
  for (int c = 0; c < ncols && ok; ++c)
    ok = kvoRtAddColumn(copy, kvoRtColumnName(list, c), kvoRtColumnType(list, c)) == c;
  for (int r = 0; r < kvoRtRowCount(list) && ok; ++r) {
    int row = kvoRtAddRow(copy);
    // Rows must arrive at the same index as in the source, because the cells are then read and
    // written by that index.
    ok = row == r;
    for (int c = 0; c < ncols && ok; ++c) ok = kvoRtSetValue(copy, row, c, cell(list, r, c)) != 0;
  }
  if (!ok) {
    kvoRtDelete(copy);
    return nullptr;
  }
  return copy;
}

uint32_t UdpKeyListAddKey(UdpKeys* keys, UdpKeyList* list, const char* name) {
  // Returns the id in each of three cases: a live name is left untouched, a removed one is revived
  // under its old id, and a new one draws the next id. Returns 0 on failure.
  if (!list || !name) return 0;
  int row = kvoRtFindRow(list, UDPK_NAME, reinterpret_cast<intptr_t>(name));
  if (row >= 0 && live(list, row)) return static_cast<uint32_t>(cell(list, row, UDPK_ID));
  if (row >= 0) {
    kvoRtSetValue(list, row, UDPK_FLAGS, cell(list, row, UDPK_FLAGS) | UDPK_LIVE);
  } else {
    // The id is drawn before the row is added, so a failed addition skips a number but leaves no
    // row without an id.
    uint32_t id = kvoUdpKeysGetNextID(keys);
    if (!id) return 0;
    row = kvoRtAddRow(list);
    if (row < 0) return 0;
    kvoRtSetValue(list, row, UDPK_ID, static_cast<intptr_t>(id));
    kvoRtSetValue(list, row, UDPK_NAME, reinterpret_cast<intptr_t>(name));
    kvoRtSetValue(list, row, UDPK_FLAGS, UDPK_LIVE);
  }
  // A new or revived key goes to the end. With A, B, C at 1, 2, 3, removing A leaves B at 1 and C
  // at 2; adding A again puts it at 3.
  kvoRtSetValue(list, row, UDPK_SEQ, largest_seq(list) + 1);
  // The type goes back to text on revival too, while the definition, default and choice list of
  // the old row stay. Callers that want another type set it afterwards.
  kvoRtSetValue(list, row, UDPK_TYPE, UDP_TYPE_TEXT);
  return static_cast<uint32_t>(cell(list, row, UDPK_ID));
}

uint32_t AddKeyToUdpKeyList(UdpKeyList* list, const char* name) {
  // New ids come from the current window's registry, so the list must belong to that same registry
  // for its ids to stay unique.
  return UdpKeyListAddKey(kvoUdpKeysGet(kvo_current_window()), list, name);
}

void RemoveKeyFromUdpKeyList(UdpKeyList* list, uint32_t key) {
  int removed = key_row(list, key);
  if (removed < 0) return;
  intptr_t seq = cell(list, removed, UDPK_SEQ);
  // Closes the gap the key leaves, since `GetNextUdpKey` stops at the first number it cannot find.
  // Removing 2 from 1, 2, 3 turns 3 into 2.
  for (int r = 0; r < kvoRtRowCount(list); ++r) {
    if (r != removed && live(list, r) && cell(list, r, UDPK_SEQ) > seq)
      kvoRtSetValue(list, r, UDPK_SEQ, cell(list, r, UDPK_SEQ) - 1);
  }
  // Clears just the live bit; other flags such as `UDPK_SYSTEM` stay on the row and are there
  // again if the key is revived.
  kvoRtSetValue(list, removed, UDPK_FLAGS, cell(list, removed, UDPK_FLAGS) & ~intptr_t{UDPK_LIVE});
  kvoRtSetValue(list, removed, UDPK_SEQ, 0);
}

uint32_t AddUdpKeyRecord(HWND window, UdpKeyList* list, const char* name, uint32_t type,
                         const char* definition, const char* default_value, const char* choices,
                         int system) {
  if (!list || !name) return 0;
  // The lookup sees live keys only, so a removed name gives 0 here and is revived by the next
  // call. An existing live key is updated in place.
  uint32_t key = UdpKeyListLookupID(list, name);
  if (!key) key = UdpKeyListAddKey(kvoUdpKeysGet(window), list, name);
  if (!key) return 0;
  // A null text means "leave as is", so calling again for an existing key with nulls keeps its
  // texts.
  if (definition) SetUdpKeyDef(list, key, definition);
  if (default_value) SetUdpKeyDefault(list, key, default_value);
  if (choices) SetUdpKeyChoiceList(list, key, choices);
  // Written unconditionally, and after the key is added, because the addition sets the type to
  // text.
  SetUdpKeyType(list, key, type);
  // The system bit can only be added here: a zero `system` leaves a bit that is already set.
  if (system) SetUdpKeyFlags(list, key, GetUdpKeyFlags(list, key) | UDPK_SYSTEM);
  return key;
}

void SetUdpKeyName(UdpKeyList* list, uint32_t key, const char* text) {
  // Values are stored under the key's id, so renaming keeps every value attached.
  set_key_value(list, key, UDPK_NAME, reinterpret_cast<intptr_t>(text));
}
const char* GetUdpKeyName(const UdpKeyList* list, uint32_t key) {
  // An unknown key reaches `kvoRtGetValue` as row -1. `ClipCopyUDPList` takes a null name as a
  // sign that the list does not define the key.
  return text_cell(list, key_row(list, key), UDPK_NAME);
}
void SetUdpKeyDef(UdpKeyList* list, uint32_t key, const char* text) {
  set_key_value(list, key, UDPK_DEF, reinterpret_cast<intptr_t>(text));
}
const char* GetUdpKeyDef(const UdpKeyList* list, uint32_t key) {
  return text_cell(list, key_row(list, key), UDPK_DEF);
}
void SetUdpKeyDefault(UdpKeyList* list, uint32_t key, const char* text) {
  set_key_value(list, key, UDPK_DEFAULT, reinterpret_cast<intptr_t>(text));
}
const char* GetUdpKeyDefault(const UdpKeyList* list, uint32_t key) {
  return text_cell(list, key_row(list, key), UDPK_DEFAULT);
}
void SetUdpKeyChoiceList(UdpKeyList* list, uint32_t key, const char* text) {
  set_key_value(list, key, UDPK_LIST, reinterpret_cast<intptr_t>(text));
}
const char* GetUdpKeyChoiceList(const UdpKeyList* list, uint32_t key) {
  return text_cell(list, key_row(list, key), UDPK_LIST);
}
void SetUdpKeyType(UdpKeyList* list, uint32_t key, uint32_t type) {
  set_key_value(list, key, UDPK_TYPE, static_cast<intptr_t>(type));
}
uint32_t GetUdpKeyType(const UdpKeyList* list, uint32_t key) {
  return static_cast<uint32_t>(cell(list, key_row(list, key), UDPK_TYPE));
}
void SetUdpKeySeq(UdpKeyList* list, uint32_t key, int32_t seq) {
  // Writes the number as given and shifts no other row. Callers must keep the live keys numbered
  // from 1 without gaps or repeats, or the walk with `GetNextUdpKey` ends early or skips a key.
  set_key_value(list, key, UDPK_SEQ, seq);
}
int32_t GetUdpKeySeq(const UdpKeyList* list, uint32_t key) {
  return static_cast<int32_t>(cell(list, key_row(list, key), UDPK_SEQ));
}
void SetUdpKeyFlags(UdpKeyList* list, uint32_t key, uint32_t flags) {
  // Replaces the whole word, the live bit included. To add one flag, combine it with the current
  // value as `AddUdpKeyRecord` does, or use `SetUdpKeyFlag`.
  set_key_value(list, key, UDPK_FLAGS, static_cast<intptr_t>(flags));
}
uint32_t GetUdpKeyFlags(const UdpKeyList* list, uint32_t key) {
  return static_cast<uint32_t>(cell(list, key_row(list, key), UDPK_FLAGS));
}
void SetUdpKeyQBId(UdpKeyList* list, uint32_t key, int32_t id) {
  set_key_value(list, key, UDPK_QBID, id);
}
int32_t GetUdpKeyQBId(const UdpKeyList* list, uint32_t key) {
  return static_cast<int32_t>(cell(list, key_row(list, key), UDPK_QBID));
}

void SetUdpKeyFlag(UdpKeyList* list, uint32_t key, int bit_index, int on) {
  // The argument is a bit position, not a mask: 3 stands for the value 8. Positions outside 0 to
  // 31 are refused because shifting a 32-bit value by them is undefined.
  if (bit_index < 0 || bit_index > 31) return;
  int row = key_row(list, key);
  if (row < 0) return;
  uint32_t bit = 1u << bit_index;
  auto flags = static_cast<uint32_t>(cell(list, row, UDPK_FLAGS));
  kvoRtSetValue(list, row, UDPK_FLAGS, static_cast<intptr_t>(on ? flags | bit : flags & ~bit));
}

int GetUdpKeyFlag(const UdpKeyList* list, uint32_t key, int bit_index) {
  if (bit_index < 0 || bit_index > 31) return 0;
  int row = key_row(list, key);
  // A clear bit, an unknown key and a position out of range all read as 0, so the result cannot
  // tell whether the key exists.
  if (row < 0) return 0;
  return (static_cast<uint32_t>(cell(list, row, UDPK_FLAGS)) >> bit_index) & 1u;
}

void SwapUdpKeySeq(UdpKeyList* list, uint32_t a, uint32_t b) {
  int ra = key_row(list, a), rb = key_row(list, b);
  if (ra < 0 || rb < 0) return;
  // Exchanging two numbers leaves the set of numbers in use unchanged, so the order stays free of
  // gaps. The first is saved because the next line overwrites it.
  intptr_t seq = cell(list, ra, UDPK_SEQ);
  kvoRtSetValue(list, ra, UDPK_SEQ, cell(list, rb, UDPK_SEQ));
  kvoRtSetValue(list, rb, UDPK_SEQ, seq);
}

int GetHeadUdpKey(const UdpKeyList* list) {
  // The result is a starting cursor for `GetNextUdpKey`, not a key id: 1 when some key has a place
  // in the order, 0 when there is nothing to walk.
  for (int r = 0; r < kvoRtRowCount(list); ++r)
    if (cell(list, r, UDPK_SEQ) > 0) return 1;
  return 0;
}

uint32_t GetNextUdpKey(const UdpKeyList* list, int32_t* cursor) {
  if (!cursor) return 0;
  // The cursor is the sequence number to visit next. Requiring it to be positive keeps removed
  // keys, which sit at 0, out of the walk.
  int row = *cursor > 0 && list ? kvoRtFindRow(list, UDPK_SEQ, *cursor) : -1;
  if (row < 0) {
    *cursor = 0;
    return 0;
  }
  *cursor = *cursor >= largest_seq(list) ? 0 : *cursor + 1;
  // The cursor has already moved on while `row` still marks the key to return. With three keys and
  // cursor 1, the calls leave it at 2, 3 and then 0; the third still returns its key, so callers
  // test the id before the cursor.
  return static_cast<uint32_t>(cell(list, row, UDPK_ID));
}

uint32_t UdpKeyListLookupID(const UdpKeyList* list, const char* name) {
  if (!list || !name) return 0;
  int row = kvoRtFindRow(list, UDPK_NAME, reinterpret_cast<intptr_t>(name));
  // A removed key's name is still in the list, so finding the row is not enough; without the live
  // test its old id would come back.
  return row >= 0 && live(list, row) ? static_cast<uint32_t>(cell(list, row, UDPK_ID)) : 0;
}

uint32_t UdpClassLookupID(HWND window, uint32_t udp_class, const char* name) {
  UdpKeys* keys = kvoUdpKeysGet(window);
  // Checked first because `UdpKeysGetClassList` would add a row for an unknown class, and a mere
  // lookup should not grow the registry.
  if (!keys || kvoRtFindRow(keys->table, 0, static_cast<intptr_t>(udp_class)) < 0) return 0;
  return UdpKeyListLookupID(UdpKeysGetClassList(keys, udp_class), name);
}

const char* UdpKeyListLookupVal(const UdpKeyList* list, const UdpList* values, const char* name) {
  uint32_t key = UdpKeyListLookupID(list, name);
  if (!key) return nullptr;
  // The object's own value comes first and the key's default fills in for it. Null means the name
  // has no live key, or there is neither a value nor a default.
  if (const char* value = GetUdpListVal(values, key)) return value;
  return GetUdpKeyDefault(list, key);
}

// Makes an id present without knowing its name. The id comes from the caller and the registry's
// counter is not moved, so the caller must keep the counter above it.
void UdpKeyListEnsureId(UdpKeyList* list, uint32_t key) {
  if (!list) return;
  int row = key_row(list, key);
  if (row >= 0) {
    kvoRtSetValue(list, row, UDPK_FLAGS, cell(list, row, UDPK_FLAGS) | UDPK_LIVE);
    return;
  }
  int32_t seq = largest_seq(list) + 1;
  row = kvoRtAddRow(list);
  if (row < 0) return;
  // No name is written, so name lookups cannot find the key until `SetUdpKeyName` is called.
  kvoRtSetValue(list, row, UDPK_ID, static_cast<intptr_t>(key));
  kvoRtSetValue(list, row, UDPK_FLAGS, UDPK_LIVE);
  kvoRtSetValue(list, row, UDPK_SEQ, seq);
}

// Carries values from one registry to another by key name, since ids are local to a registry: if
// "Owner" is key 4 in the source and key 9 in the target, the value under 4 is stored under 9.
UdpList* ClipCopyUDPList(UdpKeys* from, UdpKeys* to, const UdpList* list, uint32_t udp_class) {
  UdpKeyList* source = UdpKeysGetClassList(from, udp_class);
  UdpKeyList* target = UdpKeysGetClassList(to, udp_class);
  // An empty list gives null rather than an empty copy, so null does not by itself mean failure.
  if (!list || !list->count() || !source || !target) return nullptr;
  UdpList* copy = CreateUdpList();
  if (!copy) return nullptr;
  for (int32_t p = 0; p < list->count(); ++p) {
    uint32_t key = list->key_at(p);
    const char* name = GetUdpKeyName(source, key);
    if (!name) continue;  // a value under a key the source does not define
    // A name already live in the target keeps the target's definition, type and choices; only the
    // value is brought over.
    uint32_t target_key = UdpKeyListLookupID(target, name);
    if (!target_key) {
      target_key = UdpKeyListAddKey(to, target, name);
      // A key that cannot be added costs just its own value; the rest are still copied.
      if (!target_key) continue;
      SetUdpKeyDef(target, target_key, GetUdpKeyDef(source, key));
      SetUdpKeyDefault(target, target_key, GetUdpKeyDefault(source, key));
      SetUdpKeyChoiceList(target, target_key, GetUdpKeyChoiceList(source, key));
      // Must follow the addition, which sets the type to text.
      SetUdpKeyType(target, target_key, GetUdpKeyType(source, key));
      SetUdpKeyFlags(target, target_key, GetUdpKeyFlags(source, key));
    }
    SetUdpListVal(copy, target_key, list->value_at(p));
  }
  // The new list belongs to the caller. It can be empty when every key was skipped.
  return copy;
}
