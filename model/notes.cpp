// The notes list, the note-link table and the links' stored form.
#include "model/notes.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/model_file_io.h"
#include "foundation/pointer_map.h"
#include "foundation/string_lib.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/window_props.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

UdsTable* g_loading = nullptr;

// The rows of each object, in slot order, for one table as it was when the index was
// built; any change through this file drops it. The rows stand in one array, each with
// the place of its object's next row there, and each object has the places of its first
// and last row in one open-addressed map: a model with a link on every object costs two
// arrays and a map, not a node and a list per object. Dropping it keeps the arrays for
// the next build.
class LinkIndex {
 public:
  const UdsTable* table() const { return table_; }
  bool empty_for(const void* object) const {
    const Chain* chain = objects_.find(object);
    return !chain || chain->first < 0;
  }
  int32_t count(const void* object) const {
    const Chain* chain = objects_.find(object);
    return chain ? chain->count : 0;
  }
  // Calls fn(row) for the rows of the object, in slot order.
  template <typename Fn>
  void each(const void* object, Fn fn) const {
    const Chain* chain = objects_.find(object);
    for (int32_t at = chain ? chain->first : -1; at >= 0; at = next_[static_cast<size_t>(at)])
      fn(rows_[static_cast<size_t>(at)]);
  }
  // Builds the index of links when it is not the one held.
  void ready(const UdsTable* links) {
    if (table_ != links) build(links);
  }
  void build(const UdsTable* links) {
    drop();
    table_ = links;
    auto n = static_cast<size_t>(uds_get_nslots(const_cast<UdsTable*>(links)));
    rows_.reserve(n);
    next_.reserve(n);
    for (const UdsTable* b = links; b && b->nslots > 0; b = b->next)
      for (int32_t i = 0; i < b->nslots; ++i)
        if (UdsRow row = b->slots[i]) add(reinterpret_cast<const void*>(row[kLinkObject]), row);
  }
  // A row that comes last in slot order among the object's.
  void add(const void* object, UdsRow row) {
    auto at = static_cast<int32_t>(rows_.size());
    rows_.push_back(row);
    next_.push_back(-1);
    Chain& chain = objects_[object];
    if (chain.last >= 0)
      next_[static_cast<size_t>(chain.last)] = at;
    else
      chain.first = at;
    chain.last = at;
    ++chain.count;
  }
  // The object has no rows any more.
  void forget(const void* object) { objects_.erase(object); }
  void drop() {
    table_ = nullptr;
    rows_.clear();
    next_.clear();
    objects_.clear();
  }
  void release() {
    drop();
    std::vector<UdsRow>().swap(rows_);
    std::vector<int32_t>().swap(next_);
    objects_.reset();
  }

 private:
  struct Chain {
    int32_t first = -1, last = -1, count = 0;
  };
  const UdsTable* table_ = nullptr;
  std::vector<UdsRow> rows_;
  std::vector<int32_t> next_;  // -1 ends an object's rows
  PointerMap<Chain> objects_;
};
LinkIndex g_index;

// The notes list of a load in progress by number (the last note of each), for the links it
// reads: a load names a note per link, and looking each up in the list would cost the
// list's length per link. Made on the first link read, dropped when the load ends.
struct LoadNotes {
  const UdsTable* notes = nullptr;
  int32_t slots = 0;  // the list's slots when the map was made: a list grown is looked at anew
  FlatMap<int32_t, UdsRow> by_number;
  void drop() {
    notes = nullptr;
    slots = 0;
    by_number.reset();
  }
};
LoadNotes g_load_notes;

const KvoResetRegistrar kReset([] {
  uds_delete(g_loading);
  g_loading = nullptr;
  g_index.release();
  g_load_notes.drop();
});

void index_drop() { g_index.drop(); }

// The index of links, ready for questions; null without a table.
const LinkIndex* index_of(UdsTable* links) {
  if (!links) return nullptr;
  g_index.ready(links);
  return &g_index;
}

// A table of links grows its slots by half its size at a time, so that a link on every
// object of a large model moves its slot array a few times, not once per thousand links.
void grow_step(UdsTable* links) {
  int32_t slots = uds_get_nslots(links);
  if (links->growBy < slots / 2) uds_set_grow_by(links, slots / 2);
}

HWND current() { return kvo_current_window(); }

UdsTable* links_now() { return NoteLinksGet(current()); }
UdsTable* notes_now() { return NotesListGet(current()); }

int32_t note_number(UdsRow note) { return note ? static_cast<int32_t>(note[kNoteNumber]) : -1; }

void define_links(UdsTable* links) {
  for (int c = 0; c < 3; ++c) uds_add_col(links, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_set_grow_by(links, 1024);  // a link on every object: no slot array grown per row
}

template <typename Match>
void delete_links(UdsTable* links, Match match) {
  if (!links) return;
  bool changed = false;
  for (int32_t i = 0, n = kvoUdsGetNRows(links); i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(links, i);
    if (row && match(row)) {
      uds_delete_row_at(links, i);
      changed = true;
    }
  }
  if (changed) index_drop();
}

}  // namespace

void NotesListDefine(UdsTable* notes) {
  if (!notes || uds_get_ncols(notes) >= 2) return;
  uds_add_col(notes, UDS_INT, kvostr_dup("Note"), -1, nullptr, 0);
  uds_add_col(notes, UDS_STRING, kvostr_dup("Text"), -1, nullptr, 0);
}

UdsTable* NotesListCreate(HWND window) {
  UdsTable* notes = uds_create();
  NotesListDefine(notes);
  uds_delete(reinterpret_cast<UdsTable*>(GetWindowProp(window, kNotesProp)));
  SetWindowProp(window, kNotesProp, reinterpret_cast<intptr_t>(notes));
  return notes;
}

UdsTable* NoteLinksCreate(HWND window) {
  UdsTable* links = uds_create();
  if (links) define_links(links);
  auto* old = reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp));
  if (old != links) uds_delete(old);
  index_drop();
  SetWindowProp(window, kNoteLinksProp, reinterpret_cast<intptr_t>(links));
  return links;
}

UdsTable* NotesListGet(HWND window) {
  auto* notes = reinterpret_cast<UdsTable*>(GetWindowProp(window, kNotesProp));
  if (!notes && window) notes = NotesListCreate(window);
  NotesListDefine(notes);
  return notes;
}

UdsTable* NoteLinksGet(HWND window) {
  auto* links = reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp));
  return links || !window ? links : NoteLinksCreate(window);
}

int32_t NoteLinksFind(void* object, UdsTable* owner, UdsRow note) {
  UdsTable* links = links_now();
  int32_t ordinal = 0;
  for (int32_t i = 0, n = links ? kvoUdsGetNRows(links) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(links, i);
    if (!row) continue;
    if (reinterpret_cast<void*>(row[kLinkObject]) == object &&
        reinterpret_cast<UdsTable*>(row[kLinkOwner]) == owner &&
        reinterpret_cast<UdsRow>(row[kLinkNote]) == note)
      return ordinal;
    ++ordinal;
  }
  return -1;
}

namespace {

// Adds the link unless it is there (asked of the index, which the new row joins); the
// link's row.
UdsRow link_add(void* object, UdsTable* owner, UdsRow note) {
  UdsTable* links = links_now();
  if (!links) return nullptr;
  UdsRow found = nullptr;
  index_of(links)->each(object, [&](UdsRow row) {
    if (!found && reinterpret_cast<UdsTable*>(row[kLinkOwner]) == owner &&
        reinterpret_cast<UdsRow>(row[kLinkNote]) == note)
      found = row;
  });
  if (found) return found;
  grow_step(links);
  int32_t slots = uds_get_nslots(links);
  UdsRow row = uds_add_new_row(links);
  if (!row) return nullptr;
  row[kLinkObject] = reinterpret_cast<UdsValue>(object);
  row[kLinkOwner] = reinterpret_cast<UdsValue>(owner);
  row[kLinkNote] = reinterpret_cast<UdsValue>(note);
  // A row appended comes last in slot order and joins the index; one that took an empty
  // slot may stand before others of its object: the index is then built again when next
  // asked.
  if (uds_get_nslots(links) > slots && g_index.table() == links)
    g_index.add(object, row);
  else
    index_drop();
  return row;
}

}  // namespace

int32_t NoteLinksAdd(void* object, UdsTable* owner, UdsRow note) {
  return link_add(object, owner, note) ? NoteLinksFind(object, owner, note) : -1;
}

void NoteLinksDelete(void* object, UdsTable* owner, UdsRow note) {
  delete_links(links_now(), [&](UdsRow row) {
    return reinterpret_cast<void*>(row[kLinkObject]) == object &&
           reinterpret_cast<UdsTable*>(row[kLinkOwner]) == owner &&
           reinterpret_cast<UdsRow>(row[kLinkNote]) == note;
  });
}

void NoteLinksDeleteForObject(void* object) {
  if (!object) return;
  // The window's table as it is (none is made here: the model's teardown calls this for
  // every object it frees), and the one of a load in progress.
  HWND window = current();
  auto* own = window ? reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp)) : nullptr;
  for (UdsTable* links : {g_loading, own}) {
    const LinkIndex* index = index_of(links);
    if (!index || index->empty_for(object)) continue;
    // Deleting leaves holes, so the index stays right for every other object.
    index->each(object, [&](UdsRow row) { uds_delete_row_at(links, uds_row_index(links, row)); });
    g_index.forget(object);
  }
}

void NotesListFree(HWND window) {
  uds_delete(reinterpret_cast<UdsTable*>(GetWindowProp(window, kNotesProp)));
  SetWindowProp(window, kNotesProp, 0);
}

void NoteLinksFree(HWND window) {
  auto* links = reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp));
  if (g_index.table() == links) index_drop();
  uds_delete(links);
  SetWindowProp(window, kNoteLinksProp, 0);
}

void NoteLinksDeleteForOwner(UdsTable* owner) {
  delete_links(links_now(),
               [&](UdsRow row) { return reinterpret_cast<UdsTable*>(row[kLinkOwner]) == owner; });
}

void NoteLinksDeleteForNote(UdsRow note) {
  delete_links(links_now(),
               [&](UdsRow row) { return reinterpret_cast<UdsRow>(row[kLinkNote]) == note; });
}

UdsRow NotesAdd(int32_t number, hstring text) {
  UdsTable* notes = notes_now();
  UdsRow row = notes ? uds_add_new_row(notes) : nullptr;
  if (!row) {
    mem_free(text);
    return nullptr;
  }
  udsrow_set_int_col(row, kNoteNumber, number);
  udsrow_set_hstring_col(row, kNoteText, reinterpret_cast<UdsValue>(text));
  return row;
}

UdsRow NotesAddNew(const char* text) {
  UdsRow row = NotesAdd(0, kvostr_dup(text ? text : ""));
  if (row) udsrow_set_int_col(row, kNoteNumber, uds_row_index(notes_now(), row));
  return row;
}

UdsRow NotesFind(int32_t number) {
  UdsTable* notes = notes_now();
  UdsRow found = nullptr;
  for (int32_t i = 0, n = notes ? kvoUdsGetNRows(notes) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(notes, i);
    if (row && note_number(row) == number) found = row;
  }
  return found;
}

void NotesDelete(int32_t number) {
  UdsTable* notes = notes_now();
  for (int32_t i = 0, n = notes ? kvoUdsGetNRows(notes) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(notes, i);
    if (!row || note_number(row) != number) continue;
    NoteLinksDeleteForNote(row);
    uds_delete_row_at(notes, i);
  }
}

int NoteAttach(void* object, int32_t number) {
  UdsRow note = NotesFind(number);
  if (!note) return 0;
  link_add(object, notes_now(), note);
  return 1;
}

hstring NoteNumbersForObject(const void* object) {
  UdsTable* notes = notes_now();
  const LinkIndex* index = index_of(links_now());
  std::string out;
  if (index)
    index->each(object, [&](UdsRow row) {
      if (reinterpret_cast<UdsTable*>(row[kLinkOwner]) != notes) return;
      if (!out.empty()) out += ",";
      out += std::to_string(note_number(reinterpret_cast<UdsRow>(row[kLinkNote])) + 1);
    });
  return out.empty() ? nullptr : kvostr_dup(out.c_str());
}

hstring NoteTextWrap(hstring text) {
  if (!text || !*text) {
    mem_free(text);
    return nullptr;
  }
  std::string out;
  size_t s = 0, r = 0;
  for (size_t i = 0; text[i]; ++i) {
    char c = text[i];
    bool line_end = c == '\r' || c == '\n';
    if (!line_end && i - s >= 65 - r) {
      out += "\r\n";
      s = i + 1;
      r = 2;
    }
    if (line_end) {
      s = i + 1;
      r = 2;
    }
    out += c;
  }
  mem_free(text);
  return kvostr_dup(out.c_str());
}

hstring NotesToText(void) {
  UdsTable* notes = notes_now();
  hstring text = nullptr;
  for (int32_t i = 0, n = notes ? kvoUdsGetNRows(notes) : 0; i < n; ++i) {
    UdsRow row = kvoUdsRowByIndex(notes, i);
    if (!row) continue;
    text = kvostr_append(text, (std::to_string(note_number(row) + 1) + ". ").c_str());
    const char* own = reinterpret_cast<const char*>(row[kNoteText]);
    hstring wrapped = NoteTextWrap(kvostr_dup(own ? own : ""));
    // The first line follows the number; the others come after a line break and "- ".
    text = StrAppendLinesWithPrefix(text, wrapped, "- ", false);
    mem_free(wrapped);
    text = kvostr_append_newline(text, " ");
  }
  if (text && !*text) {
    mem_free(text);
    return nullptr;
  }
  return text;
}

void NotesReindex(void) {
  UdsTable* notes = notes_now();
  int32_t largest = 0, n = notes ? kvoUdsGetNRows(notes) : 0;
  std::vector<UdsRow> rows;
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = kvoUdsRowByIndex(notes, i)) {
      rows.push_back(row);
      if (note_number(row) > largest) largest = note_number(row);
    }
  if (largest == 0) return;
  std::vector<UdsRow> slots(static_cast<size_t>(largest) + 1, nullptr);
  std::vector<UdsRow> extra;
  for (UdsRow row : rows) {
    int32_t k = note_number(row);
    if (k >= 0 && !slots[static_cast<size_t>(k)])
      slots[static_cast<size_t>(k)] = row;
    else
      extra.push_back(row);  // a second note of a number, or a negative one: after the rest
  }
  for (int32_t i = 0; i < n; ++i)
    if (kvoUdsRowByIndex(notes, i)) uds_clear_slot(notes, i);  // the rows stay in rows
  size_t need = slots.size() + extra.size();
  while (static_cast<size_t>(uds_get_nslots(notes)) < need) {
    UdsRow filler = uds_append_new_row(notes);
    if (!filler) return;
    uds_delete_row_at(notes, uds_row_index(notes, filler));
  }
  for (size_t k = 0; k < need; ++k) {
    UdsRow row = k < slots.size() ? slots[k] : extra[k - slots.size()];
    if (row) *uds_row_ptr_by_index(notes, static_cast<int>(k)) = row;
  }
}

int NoteLinksWriteForObject(UdsStream* s, const void* object) {
  const LinkIndex* index = index_of(links_now());
  int ok = udsio_write_int32(s, index ? index->count(object) : 0);
  if (index)
    index->each(object, [&](UdsRow row) {
      ok = ok && udsio_write_int32(s, 3) && udsio_write_int32(s, 0) && udsio_write_u16(s, 0) &&
           udsio_write_int32(s, note_number(reinterpret_cast<UdsRow>(row[kLinkNote])));
    });
  return ok;
}

size_t NoteLinksStoredSize(const void* object) {
  const LinkIndex* index = index_of(links_now());
  return kNoteLinksCountSize +
         (index ? static_cast<size_t>(index->count(object)) * kNoteLinkStoredSize : 0);
}

unsigned char* NoteLinksStore(const void* object, unsigned char* at) {
  const LinkIndex* index = index_of(links_now());
  kvo_put_le32(at, static_cast<uint32_t>(index ? index->count(object) : 0));
  at += kNoteLinksCountSize;
  if (index)
    index->each(object, [&](UdsRow row) {
      kvo_put_le32(at, 3);
      kvo_put_le32(at + 4, 0);
      kvo_put_le16(at + 8, 0);
      kvo_put_le32(at + 10,
                   static_cast<uint32_t>(note_number(reinterpret_cast<UdsRow>(row[kLinkNote]))));
      at += kNoteLinkStoredSize;
    });
  return at;
}

bool NoteLinksReadNumbers(UdsStream* s, std::vector<int32_t>* numbers) {
  if (s->version < 152) return true;
  int32_t count = 0;
  if (!udsio_read_int(s, &count)) return false;
  if (count == 0) return true;
  int int_size = udsio_int_size(s);
  size_t owner_size = s->version == 175 || s->version == 177 ? 4 : 2;
  long left = udsio_remaining(s);
  if (count < 0 ||
      (left >= 0 && static_cast<size_t>(count) * (2 * int_size) > static_cast<size_t>(left)))
    return udsio_fail(s) != 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t values = 0, ignored = 0, number = 0;
    if (!udsio_read_int(s, &values)) return false;
    if (values == 0) continue;      // a stored empty slot
    if (values != 3) return false;  // the other values' sizes are not known: damaged
    unsigned char owner[4];
    if (!udsio_read_int(s, &ignored) || !udsio_read(s, owner, owner_size) ||
        !udsio_read_int(s, &number))
      return false;
    numbers->push_back(number);
  }
  return true;
}

namespace {

// The last note of the number in notes, or null.
UdsRow note_of_number(UdsTable* links, UdsTable* notes, int32_t number) {
  if (!notes) return nullptr;
  if (links == g_loading) {
    if (g_load_notes.notes != notes || g_load_notes.slots != uds_get_nslots(notes)) {
      g_load_notes.drop();
      g_load_notes.notes = notes;
      g_load_notes.slots = uds_get_nslots(notes);
      for (const UdsTable* b = notes; b && b->nslots > 0; b = b->next)
        for (int32_t i = 0; i < b->nslots; ++i)
          if (UdsRow row = b->slots[i]) g_load_notes.by_number[note_number(row)] = row;
    }
    const UdsRow* found = g_load_notes.by_number.find(number);
    return found ? *found : nullptr;
  }
  UdsRow note = nullptr;
  for (int32_t k = 0, n = kvoUdsGetNRows(notes); k < n; ++k) {
    UdsRow row = kvoUdsRowByIndex(notes, k);
    if (row && note_number(row) == number) note = row;
  }
  return note;
}

}  // namespace

void NoteLinksAttachRead(void* object, const std::vector<int32_t>& numbers, UdsTable* links,
                         UdsTable* notes) {
  if (numbers.empty() || !links) return;
  int32_t known = -1;  // the number of note: an object's links mostly name one note
  UdsRow note = nullptr;
  for (int32_t number : numbers) {
    // The last note of that number; none makes a link with a null note.
    if (number != known) {
      known = number;
      note = note_of_number(links, notes, number);
    }
    grow_step(links);
    UdsRow row = uds_add_new_row(links);
    if (!row) continue;
    row[kLinkObject] = reinterpret_cast<UdsValue>(object);
    row[kLinkOwner] = reinterpret_cast<UdsValue>(notes);
    row[kLinkNote] = reinterpret_cast<UdsValue>(note);
  }
  if (g_index.table() == links) index_drop();
}

bool NoteLinksReadForObject(UdsStream* s, void* object, UdsTable* links, UdsTable* notes) {
  std::vector<int32_t> numbers;
  if (!NoteLinksReadNumbers(s, &numbers)) return false;
  NoteLinksAttachRead(object, numbers, links, notes);
  return true;
}

bool NoteLinksInModel(HWND window) {
  auto* links =
      window ? reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp)) : nullptr;
  return links && uds_get_nrows(links) > 0;
}

bool NoteLinksAny(const void* object) {
  HWND window = current();
  auto* links =
      window ? reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp)) : nullptr;
  if (!links) return false;
  return !index_of(links)->empty_for(object);
}

UdsTable* NoteLinksLoading(void) {
  if (!g_loading) {
    g_loading = uds_create();
    if (g_loading) define_links(g_loading);
  }
  return g_loading;
}

void NoteLinksLoadApply(HWND window) {
  UdsTable* links = g_loading;
  g_loading = nullptr;
  if (!links) {
    NoteLinksCreate(window);
    return;
  }
  auto* old = reinterpret_cast<UdsTable*>(GetWindowProp(window, kNoteLinksProp));
  if (old != links) uds_delete(old);
  index_drop();
  g_load_notes.drop();
  SetWindowProp(window, kNoteLinksProp, reinterpret_cast<intptr_t>(links));
}

void NoteLinksLoadDrop(void) {
  uds_delete(g_loading);
  g_loading = nullptr;
  index_drop();
  g_load_notes.drop();
}
