// The attribute-name dictionary.
#include "model/att_name_dict.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/counted_str.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/model_file_io.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/att_copy_index.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_text.h"
#include "state/current_window.h"

namespace {

// The lookup index built while a model file is loaded.
struct LoadIndex {
  AttNameDictItem** items;
  int32_t size;  // highest id read + 1
};
LoadIndex g_index = {nullptr, 0};
int32_t g_highest_read = 0;
int32_t g_items_read = 0;

// The index by id of the items the last AttNameDictRead added, filled as they were read,
// for AttNameDictBuildIndex: the items, each a block of its own, are not visited again. It
// holds while that dictionary's list is as the read left it; any change drops it.
struct ReadIndex {
  const AttNameDictItem* head = nullptr;
  const AttNameDictItem* tail = nullptr;       // the list's last item when the read ended
  const AttNameDictItem* first_new = nullptr;  // the first item read (head: none)
  AttNameDictItem** items = nullptr;           // by id; a block of at least size entries
  size_t size = 0;
};
ReadIndex g_read_index;

void forget_read_index() {
  mem_free(g_read_index.items);
  g_read_index = ReadIndex{};
}

// Puts item at its id in the read index, growing it; false (and no index) for an id
// further out than the items read so far can justify (the index would not be kept).
bool note_read_item(AttNameDictItem*** items, size_t* size, AttNameDictItem* item, int32_t count);

void reset_index() {
  AttNameDictFreeIndex();
  forget_read_index();
  g_highest_read = 0;
  g_items_read = 0;
}
const KvoResetRegistrar kReset(&reset_index);

// An index is worth its memory only when ids are not spread far wider than the items.
constexpr int32_t kIndexMinimumId = 25;
constexpr int64_t kIndexSlotsPerItem = 16;
constexpr int64_t kIndexSlack = 4096;

void append_tail(AttNameDictItem* head, AttNameDictItem* item) {
  item->prev = head->prev;
  item->next = head;
  head->prev->next = item;
  head->prev = item;
}

bool note_read_item(AttNameDictItem*** items, size_t* size, AttNameDictItem* item, int32_t count) {
  auto id = static_cast<size_t>(item->name_id);
  if (id >= *size) {
    if (static_cast<int64_t>(id) > (int64_t{count} + 1) * kIndexSlotsPerItem + kIndexSlack) {
      *items = static_cast<AttNameDictItem**>(mem_free(*items));
      return false;
    }
    size_t grown = std::max(id + 1, *size * 2);
    auto* block = static_cast<AttNameDictItem**>(
        *items ? mem_realloc(*items, grown * sizeof(void*), MEM_MOVEABLE_ZEROINIT)
               : mem_alloc(MEM_MOVEABLE_ZEROINIT, grown * sizeof(void*)));
    if (!block) {
      *items = static_cast<AttNameDictItem**>(mem_free(*items));
      return false;
    }
    *items = block;
    *size = grown;
  }
  (*items)[id] = item;
  return true;
}

void free_item(AttNameDictItem* item) {
  forget_read_index();
  ModelMarkForget(item);
  if (g_index.items) {
    for (int32_t i = 0; i < g_index.size; ++i)
      if (g_index.items[i] == item) g_index.items[i] = nullptr;
  }
  mem_free(item->paste_string);
  mem_free(item);
}

bool read_u32(intptr_t file, uint32_t* out) {
  unsigned char b[4];
  if (!kvo_model_file_take(file, b, 4) && !kvo_model_file_read(file, b, 4)) return false;
  *out = kvo_get_le32(b);
  return true;
}

// An id as the model file stores it: 4 bytes from format 178, before it 2 bytes widened
// with their sign.
bool read_id(intptr_t file, int version, int32_t* out) {
  if (version >= 178) {
    uint32_t value;
    if (!read_u32(file, &value)) return false;
    *out = static_cast<int32_t>(value);
    return true;
  }
  unsigned char b[2];
  if (!kvo_model_file_take(file, b, 2) && !kvo_model_file_read(file, b, 2)) return false;
  *out = static_cast<int16_t>(kvo_get_le16(b));
  return true;
}

int write_u32(intptr_t file, uint32_t value) {
  unsigned char b[4];
  kvo_put_le32(b, value);
  return kvo_model_file_write(file, b, 4);
}

void show_damaged_section() {
  const char* text = res_string(2190);
  char place[512] = "";
  kvo_model_file_name_place(place, sizeof place);  // the file being read, when one is
  std::string shown = std::string(text ? text : "") + place;
  KelvoMessageBox(kvo_current_window(), shown.c_str(), "Kelvo", MB_ICONEXCLAMATION);
}

}  // namespace

AttNameDictItem* AttNameDictHead(HWND window) {
  return reinterpret_cast<AttNameDictItem*>(GetWindowProp(window, WP_NAME_DICT));
}

void AttNameDictCreate(HWND window) {
  auto* head =
      static_cast<AttNameDictItem*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttNameDictItem)));
  if (!head) return;
  head->next = head->prev = head;
  head->owner_id = -1;
  head->name_id = 0;
  SetWindowProp(window, WP_NAME_DICT, reinterpret_cast<intptr_t>(head));
  ModelSyncNameIdCounter(window);
}

AttNameDictItem* AttNameDictItemNew(int32_t owner_id, const char*, int16_t) {
  HWND window = kvo_current_window();
  AttNameDictItem* head = AttNameDictHead(window);
  auto* item =
      static_cast<AttNameDictItem*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttNameDictItem)));
  if (!item) return nullptr;
  if (head)
    AttNameDictInsert(window, item, head);
  else
    item->next = item->prev = item;  // no dictionary: the item stands alone
  item->mark = 0;
  item->owner_id = owner_id;
  return item;
}

void AttNameDictInsert(HWND window, AttNameDictItem* item, AttNameDictItem* head) {
  if (!item || !head) return;
  forget_read_index();
  append_tail(head, item);
  item->name_id = ModelNextNameId(window);
  ModelSyncNameIdCounter(window);
}

void AttNameDictUnlink(AttNameDictItem* item) {
  if (!item || !item->next || !item->prev) return;
  forget_read_index();
  item->next->prev = item->prev;
  item->prev->next = item->next;
  item->next = item->prev = item;
}

void AttNameDictRelease(int32_t entity_id, AttNameDictItem* item) {
  if (!item) return;
  HWND window = kvo_current_window();
  if (GetWindowProp(window, WP_SELECTED_OBJECT) == reinterpret_cast<intptr_t>(item)) {
    SetWindowProp(window, WP_SELECTED_OBJECT, 0);
    SetWindowProp(window, WP_SELECTED_KIND, 0);
  }
  if (entity_id != item->owner_id) return;
  if (--item->use_count < 1) {
    AttNameDictUnlink(item);
    free_item(item);
  }
}

int32_t AttNameDictLastId(HWND window) {
  AttNameDictItem* head = AttNameDictHead(window);
  return head ? head->prev->name_id : 0;
}

void AttNameDictSetMarks(HWND window, int16_t value) {
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  if (value == 0) {
    // Only the items noted when marked can carry a mark.
    ModelMarksClear(window);
    return;
  }
  for (AttNameDictItem* item = head->next; item != head; item = item->next) item->mark = value;
  ModelMarkAllNoted(window);
}

void AttNameDictClearMarks(HWND window) {
  AttNameDictSetMarks(window, 0);
  ModelIndexesStepCheck(window);
}

void AttNameDictDropMarked(HWND window) {
  // The entities have been read; ids are looked up through the list from now on.
  AttNameDictFreeIndex();
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  for (AttNameDictItem* item = head->next; item != head;) {
    AttNameDictItem* next = item->next;
    if (item->mark != 0) {
      item->use_count = 1;
      AttNameDictRelease(item->owner_id, item);
    }
    item = next;
  }
}

void AttNameDictSortById(HWND window) {
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  std::vector<AttNameDictItem*> items;
  bool ascending = true;
  for (AttNameDictItem* item = head->next; item != head; item = item->next) {
    if (!items.empty() && item->name_id < items.back()->name_id) ascending = false;
    items.push_back(item);
  }
  if (ascending) return;
  forget_read_index();
  std::stable_sort(
      items.begin(), items.end(),
      [](const AttNameDictItem* a, const AttNameDictItem* b) { return a->name_id < b->name_id; });
  head->next = head->prev = head;
  for (AttNameDictItem* item : items) append_tail(head, item);
}

AttNameDictItem* AttNameDictFind(AttNameDictItem* head, int32_t name_id) {
  if (!head) return nullptr;
  if (g_index.items && name_id >= 0 && name_id < g_index.size) return g_index.items[name_id];
  for (AttNameDictItem* item = head->next; item != head; item = item->next)
    if (item->name_id == name_id) return item;
  return nullptr;
}

void AttNameDictFree(HWND window) {
  AttNameDictItem* head = AttNameDictHead(window);
  if (!head) return;
  AttNameDictFreeIndex();
  for (AttNameDictItem* item = head->next; item != head;) {
    AttNameDictItem* next = item->next;
    ModelMarkForget(item);
    mem_free(item->paste_string);
    mem_free(item);
    item = next;
  }
  mem_free(head);
  SetWindowProp(window, WP_NAME_DICT, 0);
}

namespace {

// What the file keeps of an item.
struct StoredItem {
  int32_t name_id, owner_id, file_word;
};

// The items taken from the back of the list while it is written, kept from one save to the
// next for their storage.
std::vector<StoredItem> g_from_back;

}  // namespace

int AttNameDictWrite(AttNameDictItem* head, intptr_t file) {
  if (!head) return write_u32(file, 0);
  bool previous = (GetWindowProp(kvo_current_window(), WP_DISPLAY_BITS) & 0x800000) != 0;
  auto put = [&](const StoredItem& item) {
    // An item of the current format goes out in one piece where the save gathers its bytes.
    if (unsigned char* at = previous ? nullptr : kvo_model_file_reserve(file, 12)) {
      kvo_put_le32(at, static_cast<uint32_t>(item.name_id));
      kvo_put_le32(at + 4, static_cast<uint32_t>(item.owner_id));
      kvo_put_le32(at + 8, static_cast<uint32_t>(item.file_word));
      kvo_model_file_commit(at + 12);
      return 1;
    }
    int ok = write_u32(file, static_cast<uint32_t>(item.name_id)) &&
             write_u32(file, static_cast<uint32_t>(item.owner_id));
    if (ok && previous) ok = kvoFileWriteCountedStr(file, nullptr);
    return ok && write_u32(file, static_cast<uint32_t>(item.file_word)) ? 1 : 0;
  };
  auto stored = [](const AttNameDictItem* item) {
    return StoredItem{item->name_id, item->owner_id, item->file_word};
  };
  // The items lie scattered through memory, each found through the one before: the list is
  // walked from both ends at once, so that two waits for memory overlap, and the back half,
  // kept aside, goes out after the front half. The back walk goes on only while each item's
  // links agree with its neighbour's; where they do not, the front walk takes the rest.
  std::vector<StoredItem>& back = g_from_back;
  back.clear();
  int ok = 1;
  AttNameDictItem* front = head->next;
  AttNameDictItem* last = head->prev;  // the last item not yet taken from the back
  if (front != head && last != head && last->next == head) {
    while (ok) {
      ok = put(stored(front));
      if (front == last || front->next == last) {
        if (front != last) back.push_back(stored(last));
        front = head;  // every item is taken
        break;
      }
      back.push_back(stored(last));
      AttNameDictItem* before = last->prev;
      front = front->next;
      if (before->next != last) {
        back.clear();  // the front walk meets them in their turn
        break;
      }
      last = before;
    }
  }
  for (; front != head && ok; front = front->next) ok = put(stored(front));
  for (size_t i = back.size(); i-- > 0 && ok;) ok = put(back[i]);
  return ok && write_u32(file, 0);
}

int AttNameDictRead(HWND window, AttNameDictItem* head, intptr_t file, int version) {
  if (!head) return 0;
  AttNameDictFreeIndex();
  forget_read_index();
  g_highest_read = 0;
  g_items_read = 0;
  AttNameDictItem** by_id = nullptr;
  size_t by_id_size = 0;
  bool indexing = true;
  AttNameDictItem* last_before = head->prev;
  // Ids must not repeat. Files hold them in rising order, and an id above every id so far
  // is new; the set of ids is made only for an id that is not.
  int32_t top = 0;
  for (AttNameDictItem* item = head->next; item != head; item = item->next)
    top = std::max(top, item->name_id);
  std::unordered_set<int32_t> seen;
  bool seen_made = false;
  auto is_new = [&](int32_t name_id) {
    if (name_id > top) {
      top = name_id;
      if (seen_made) seen.insert(name_id);
      return true;
    }
    if (!seen_made) {
      for (AttNameDictItem* item = head->next; item != head; item = item->next)
        seen.insert(item->name_id);
      seen_made = true;
    }
    return seen.insert(name_id).second;
  };
  enum class Outcome { kDone, kTruncated, kReported, kDamaged, kNoMemory };
  Outcome outcome = Outcome::kDone;
  int32_t highest = 0;
  int32_t count = 0;
  for (;;) {
    int32_t name_id, owner_id = 0, file_word = 0;
    if (!read_id(file, version, &name_id)) {
      outcome = Outcome::kTruncated;
      break;
    }
    if (name_id == 0) break;
    if (!read_id(file, version, &owner_id)) {
      outcome = Outcome::kTruncated;
      break;
    }
    if (version < 239) {
      hstring discarded = nullptr;
      bool ok = file_read_counted(file, &discarded);
      mem_free(discarded);
      if (!ok) {
        outcome = Outcome::kReported;  // the string reader has shown the message
        break;
      }
    }
    if (version >= 161) {
      uint32_t word;
      if (!read_u32(file, &word)) {
        outcome = Outcome::kTruncated;
        break;
      }
      file_word = static_cast<int32_t>(word);
    }
    if (name_id < 0 || !is_new(name_id)) {
      outcome = Outcome::kDamaged;
      break;
    }
    auto* item =
        static_cast<AttNameDictItem*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(AttNameDictItem)));
    if (!item) {
      outcome = Outcome::kNoMemory;  // the allocator has shown its message
      break;
    }
    item->name_id = name_id;
    item->owner_id = owner_id;
    item->file_word = file_word;
    append_tail(head, item);
    if (indexing) indexing = note_read_item(&by_id, &by_id_size, item, count);
    highest = std::max(highest, name_id);
    ++count;
  }
  if (outcome != Outcome::kDone) {
    // Drop what this section added; the dictionary stays as it was.
    while (head->prev != last_before) {
      AttNameDictItem* item = head->prev;
      AttNameDictUnlink(item);
      free_item(item);
    }
    if (outcome == Outcome::kTruncated) kvo_model_file_report_eof(file);
    if (outcome == Outcome::kDamaged) show_damaged_section();
    mem_free(by_id);
    return 0;
  }
  g_highest_read = highest;
  g_items_read = count;
  if (indexing) g_read_index = ReadIndex{head, head->prev, last_before->next, by_id, by_id_size};
  ModelSyncNameIdCounter(window);
  return 1;
}

void AttNameDictBuildIndex(AttNameDictItem* head) {
  AttNameDictFreeIndex();
  ReadIndex read = g_read_index;
  g_read_index = ReadIndex{};
  int64_t highest = g_highest_read;
  int64_t bound = static_cast<int64_t>(g_items_read) * kIndexSlotsPerItem + kIndexSlack;
  if (!head || highest < kIndexMinimumId || highest > bound) {
    mem_free(read.items);
    g_highest_read = 0;
    return;
  }
  auto size = static_cast<size_t>(highest + 1);
  auto place = [highest](AttNameDictItem** items, AttNameDictItem* item) {
    if (item->name_id >= 0 && item->name_id <= highest && !items[item->name_id])
      items[item->name_id] = item;
  };
  if (read.items && read.head == head && head->prev == read.tail && read.size >= size) {
    // The read's index holds its items; the items held before it are added, the first of
    // an id winning as in a walk of the list (the read's ids are all new).
    for (AttNameDictItem* item = head->next; item != read.first_new; item = item->next)
      place(read.items, item);
    g_index = {read.items, static_cast<int32_t>(size)};
    return;
  }
  mem_free(read.items);
  auto* items =
      static_cast<AttNameDictItem**>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size * sizeof(void*)));
  if (!items) {
    g_highest_read = 0;
    return;
  }
  for (AttNameDictItem* item = head->next; item != head; item = item->next) place(items, item);
  g_index = {items, static_cast<int32_t>(size)};
}

void AttNameDictFreeIndex(void) {
  mem_free(g_index.items);
  g_index = {nullptr, 0};
}

int32_t AttNameDictIndexSize(void) { return g_index.size; }

bool AttOwnershipNeedsMending(const EntityRecord* entity, const AttributeRecord* att) {
  return !att->name_item || (text_blank(att->path) && att->name_item->owner_id != entity->id);
}

void ModelAttOwnershipHolds(HWND window) {
  // The records may come straight from a file, linked and given their items there: the
  // copy indexes are built again from the lists as they are.
  AttIndexForgetAll();
  ModelCopiesLag(window);
}

void ModelCheckAttOwnership(HWND window) {
  ModelAttOwnershipHolds(window);
  for (EntityRecord* entity = DiagramFirstEntity(window); entity; entity = entity->next) {
    if (!EntIsRealEntity(entity)) continue;
    for (AttributeRecord* att = EntFirstAtt(entity); att;) {
      AttributeRecord* next = att->next;
      if (!AttOwnershipNeedsMending(entity, att)) {
        att = next;
        continue;
      }
      if (!att->name_item) {
        EntUnlinkAtt(entity, att);
        AttDelete(entity, att);
      } else {
        AttNameDictItem* old_item = att->name_item;
        const char* name = AttNameRef(att);
        AttNameDictItem* fresh = AttNameDictItemNew(entity->id, name, att->key_kind);
        if (fresh) {
          std::string text;
          for (int id : {51, -1, 2346, -2, -3, -1, 2610, -2, -4}) {
            if (id == -1)
              text += "\n";
            else if (id == -2)
              text += ": ";
            else if (id == -3)
              text += EntGetName(entity) ? EntGetName(entity) : "";
            else if (id == -4)
              text += name ? name : "";
            else if (const char* part = res_string(id))
              text += part;
          }
          KelvoMessageBox(window, text.c_str(), "Kelvo", MB_ICONEXCLAMATION);
          if (att->key_kind == KEY_PRIMARY)
            AttRetarget(old_item, entity, REL_NON_IDENTIFYING, fresh, "", false, false);
          att->name_item = fresh;
          AttIndexItemChanged(entity, att);
          ++fresh->use_count;
        }
      }
      att = next;
    }
  }
}
