// User-defined property value lists: the list class, its stored forms and the column
// operations of the tables that hold lists.
#include "indexes/udp_list.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/memory.h"
#include "foundation/model_file_io.h"
#include "foundation/uds_stream.h"

namespace {

// One entry's value bytes of a stored form: the bytes are gathered in pieces, so that a
// length the stream cannot hold fails on the first short read instead of allocating it.
bool read_value_bytes(UdsStream* s, uint32_t length, std::string* out) {
  long left = udsio_remaining(s);
  if (left >= 0 && length > static_cast<unsigned long>(left)) return udsio_fail(s) != 0;
  out->clear();
  char piece[4096];
  while (length > 0) {
    uint32_t n = length < sizeof piece ? length : static_cast<uint32_t>(sizeof piece);
    if (!udsio_read(s, piece, n)) return false;
    out->append(piece, n);
    length -= n;
  }
  return true;
}

// Every stored entry takes at least 8 bytes (its key and its length); a count that the
// bytes left cannot hold fails the stream before anything is allocated.
bool count_fits(UdsStream* s, uint32_t count) {
  long left = udsio_remaining(s);
  if (left >= 0 && count > static_cast<unsigned long>(left) / 8) {
    udsio_fail(s);
    return false;
  }
  return true;
}

// A read list holds exactly its stored count. Where the stream cannot tell how many bytes
// are left, the count is not trusted for the first allocation and the list grows as
// entries are really read.
int32_t initial_capacity(UdsStream* s, uint32_t count) {
  if (udsio_remaining(s) >= 0 || count <= 256) return static_cast<int32_t>(count);
  return 256;
}

}  // namespace

UdpList::UdpList(int32_t capacity) {
  if (capacity > kOwnEntries) {
    entries_ = new (std::nothrow) UdpListEntry[capacity]();
    if (entries_)
      capacity_ = capacity;
    else
      entries_ = own_entries_;
  } else if (capacity > 0) {
    capacity_ = capacity;
  }
}

UdpList::UdpList(const UdpList& source) : UdpList(source.count_) {
  for (int32_t p = 0; p < source.count_ && p < capacity_; ++p) {
    char* copy = copy_text(source.entries_[p].value);
    if (!copy) break;
    entries_[count_++] = {source.entries_[p].key, copy};
  }
}

UdpList::~UdpList() {
  for (int32_t p = 0; p < count_; ++p) free_text(entries_[p].value);
  if (entries_ != own_entries_) delete[] entries_;
}

char* UdpList::text_room(size_t n) {
  if (n < kOwnText - text_used_) {
    char* at = text_ + text_used_;
    text_last_ = text_used_;
    text_used_ += static_cast<uint32_t>(n + 1);
    at[n] = '\0';
    return at;
  }
  char* block = new (std::nothrow) char[n + 1];
  if (block) block[n] = '\0';
  return block;
}

char* UdpList::copy_text(const char* text) {
  size_t n = std::strlen(text);
  char* copy = text_room(n);
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void UdpList::free_text(char* text) {
  if (!own_text(text)) {
    delete[] text;
    return;
  }
  // The list's own bytes are given back only from the last text handed out, and all of
  // them once no entry is left.
  if (text == text_ + text_last_) text_used_ = text_last_;
}

int32_t UdpList::find(uint32_t key) const {
  for (int32_t p = 0; p < count_; ++p)
    if (entries_[p].key == key) return p;
  return -1;
}

bool UdpList::append(uint32_t key, char* owned) {
  if (count_ == capacity_) {
    int32_t grown_capacity = capacity_ + kGrowStep;
    if (grown_capacity > kOwnEntries) {
      auto* grown = new (std::nothrow) UdpListEntry[grown_capacity]();
      if (!grown) return false;
      for (int32_t p = 0; p < count_; ++p) grown[p] = entries_[p];
      if (entries_ != own_entries_) delete[] entries_;
      entries_ = grown;
    }
    capacity_ = grown_capacity;
  }
  entries_[count_++] = {key, owned};
  return true;
}

void UdpList::set(uint32_t key, const char* text) {
  if (!text || !*text) {
    remove(key);
    return;
  }
  char* copy = copy_text(text);
  if (!copy) return;
  int32_t p = find(key);
  if (p >= 0) {
    free_text(entries_[p].value);
    entries_[p].value = copy;
  } else if (!append(key, copy)) {
    free_text(copy);
  }
}

const char* UdpList::get(uint32_t key) const {
  int32_t p = find(key);
  return p >= 0 ? entries_[p].value : nullptr;
}

void UdpList::remove(uint32_t key) {
  int32_t p = find(key);
  if (p < 0) return;
  free_text(entries_[p].value);
  for (; p + 1 < count_; ++p) entries_[p] = entries_[p + 1];
  if (--count_ == 0) text_used_ = text_last_ = 0;
}

// ---- Stored forms ----

UdpList* UdpList::read_header(UdsStream* s, uint32_t* total) {
  int32_t present = 0, count = 0;
  if (!udsio_read_int32(s, &present) || present == 0) return nullptr;
  if (!udsio_read_int32(s, &count) || !count_fits(s, static_cast<uint32_t>(count))) return nullptr;
  *total = static_cast<uint32_t>(count);
  int32_t capacity = initial_capacity(s, *total);
  auto* list = new (std::nothrow) UdpList(capacity);
  if (!list || list->capacity_ < capacity) {
    delete list;
    udsio_fail(s);
    return nullptr;
  }
  return list;
}

int UdpList::write_file(const UdpList* list, UdsStream* s) {
  if (!list || list->count_ == 0) return udsio_write_int32(s, 0);
  int ok = udsio_write_int32(s, 1) && udsio_write_int32(s, list->count_);
  for (int32_t p = 0; ok && p < list->count_; ++p) {
    const UdpListEntry& e = list->entries_[p];
    uint32_t length = static_cast<uint32_t>(std::strlen(e.value));
    ok = udsio_write_int32(s, static_cast<int32_t>(e.key)) &&
         udsio_write_int32(s, static_cast<int32_t>(length)) && udsio_write(s, e.value, length);
  }
  return ok;
}

UdpList* UdpList::read_file(UdsStream* s) {
  uint32_t total = 0;
  UdpList* list = read_header(s, &total);
  if (!list) return nullptr;
  std::string long_value;
  for (uint32_t i = 0; i < total; ++i) {
    int32_t key = 0, length = 0;
    if (!udsio_read_int32(s, &key) || !udsio_read_int32(s, &length)) {
      delete list;
      return nullptr;
    }
    // A value the stream can hold is read straight into its place; a longer one is
    // gathered in pieces first, so that a length the stream cannot hold fails on the
    // first short read instead of allocating it.
    auto n = static_cast<uint32_t>(length);
    long left = udsio_remaining(s);
    char* copy = nullptr;
    if (left >= 0 && n <= static_cast<unsigned long>(left)) {
      copy = list->text_room(n);
      if (copy && !udsio_read(s, copy, n)) {
        list->free_text(copy);
        delete list;
        return nullptr;
      }
    } else {
      if (!read_value_bytes(s, n, &long_value)) {
        delete list;
        return nullptr;
      }
      copy = list->copy_text(long_value.c_str());
    }
    if (!copy) {
      delete list;
      udsio_fail(s);
      return nullptr;
    }
    // A value is a text: it ends at its first NUL. Empty values and repeated keys break
    // the list's rules and are dropped.
    if (!*copy || list->find(static_cast<uint32_t>(key)) >= 0) {
      list->free_text(copy);
      continue;
    }
    if (!list->append(static_cast<uint32_t>(key), copy)) {
      list->free_text(copy);
      delete list;
      udsio_fail(s);
      return nullptr;
    }
  }
  return list;
}

size_t UdpList::file_size(const UdpList* list) {
  if (!list || list->count_ == 0) return 4;
  size_t n = 8;
  for (int32_t p = 0; p < list->count_; ++p) n += 8 + std::strlen(list->entries_[p].value);
  return n;
}

unsigned char* UdpList::put_file(const UdpList* list, unsigned char* at) {
  if (!list || list->count_ == 0) {
    kvo_put_le32(at, 0);
    return at + 4;
  }
  kvo_put_le32(at, 1);
  kvo_put_le32(at + 4, static_cast<uint32_t>(list->count_));
  at += 8;
  for (int32_t p = 0; p < list->count_; ++p) {
    const UdpListEntry& e = list->entries_[p];
    size_t length = std::strlen(e.value);
    kvo_put_le32(at, e.key);
    kvo_put_le32(at + 4, static_cast<uint32_t>(length));
    std::memcpy(at + 8, e.value, length);
    at += 8 + length;
  }
  return at;
}

size_t UdpList::take_file(const unsigned char* p, size_t room, UdpList** out) {
  *out = nullptr;
  if (room < 4) return 0;
  if (kvo_get_le32(p) == 0) return 4;
  if (room < 8) return 0;
  uint32_t total = kvo_get_le32(p + 4);
  // First the whole list is found there, then it is made.
  if (total > (room - 8) / 8) return 0;
  size_t at = 8;
  for (uint32_t i = 0; i < total; ++i) {
    if (room - at < 8) return 0;
    uint32_t length = kvo_get_le32(p + at + 4);
    if (length > room - at - 8) return 0;
    at += 8 + size_t{length};
  }
  auto* list = new (std::nothrow) UdpList(static_cast<int32_t>(total));
  if (!list || list->capacity_ < static_cast<int32_t>(total)) {
    delete list;
    return 0;
  }
  at = 8;
  for (uint32_t i = 0; i < total; ++i) {
    uint32_t key = kvo_get_le32(p + at), length = kvo_get_le32(p + at + 4);
    const unsigned char* bytes = p + at + 8;
    at += 8 + size_t{length};
    // As read_file: the value ends at its first NUL; empty values and repeated keys go.
    if (length == 0 || bytes[0] == 0 || list->find(key) >= 0) continue;
    char* copy = list->text_room(length);
    if (!copy || !list->append(key, copy)) {
      if (copy) list->free_text(copy);
      delete list;
      return 0;
    }
    std::memcpy(copy, bytes, length);
  }
  *out = list;
  return at;
}

int UdpList::write_memory(const UdpList* list, UdsStream* s) {
  if (!list) return udsio_write_int32(s, 0);
  int ok = udsio_write_int32(s, 1) && udsio_write_int32(s, list->count_);
  for (int32_t p = 0; ok && p < list->count_; ++p)
    ok = udsio_write_int32(s, static_cast<int32_t>(list->entries_[p].key)) &&
         udsio_write_string(s, list->entries_[p].value);
  return ok;
}

UdpList* UdpList::read_memory(UdsStream* s) {
  uint32_t total = 0;
  UdpList* list = read_header(s, &total);
  if (!list) return nullptr;
  for (uint32_t i = 0; i < total; ++i) {
    int32_t key = 0;
    if (!udsio_read_int32(s, &key)) {
      delete list;
      return nullptr;
    }
    hstring text = udsio_read_string(s);
    if (udsio_failed(s)) {
      mem_free(text);
      delete list;
      return nullptr;
    }
    if (text && *text && list->find(static_cast<uint32_t>(key)) < 0) {
      char* copy = list->copy_text(text);
      if (copy && !list->append(static_cast<uint32_t>(key), copy)) list->free_text(copy);
    }
    mem_free(text);
  }
  return list;
}

// ---- Column operations ----

namespace {

UdpList* list_of(UdsValue value) { return reinterpret_cast<UdpList*>(value); }

// Column 2 of an old-form row: a 16-bit kind tag, then the object id (kind 5), a nested
// table (kinds 8 and 9) or a counted string. The value is discarded at once.
void skip_tagged_value(UdsValue* out, UdsStream* s, UdsRow) {
  *out = 0;
  uint16_t kind = 0;
  if (!udsio_read_u16(s, &kind)) return;
  if (kind == 5) {
    int32_t id;
    udsio_read_int32(s, &id);
  } else if (kind == 8 || kind == 9) {
    UdpOldTableSkip(s);
  } else {
    mem_free(udsio_read_string(s));
  }
}

void install_old_table(UdsTable* t) {
  if (uds_get_ncols(t) > 2) uds_set_col_read(t, 2, skip_tagged_value);
}

}  // namespace

void UdpOldTableSkip(UdsStream* s) { uds_delete(UdpOldTableRead(s)); }

UdsTable* UdpOldTableRead(UdsStream* s) { return uds_read(s, install_old_table); }

void UdpListColumnWrite(UdsValue value, UdsStream* s, UdsRow) {
  if (s->kind == UDS_STREAM_MEMORY)
    UdpList::write_memory(list_of(value), s);
  else
    UdpList::write_file(list_of(value), s);
}

void UdpListColumnRead(UdsValue* out, UdsStream* s, UdsRow) {
  *out = 0;
  UdpList* list = nullptr;
  if (s->version < UDP_VERSION_LISTS)
    UdpOldTableSkip(s);
  else if (s->kind == UDS_STREAM_MEMORY)
    list = UdpList::read_memory(s);
  else
    list = UdpList::read_file(s);
  *out = reinterpret_cast<UdsValue>(list);
}

void UdpListColumnFree(UdsValue value, UdsRow) { delete list_of(value); }

UdsValue UdpListColumnCopy(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(CopyUdpList(list_of(source[col])));
}

void UdpListInstallColumn(UdsTable* t, int col) {
  uds_set_col_write(t, col, UdpListColumnWrite);
  uds_set_col_read(t, col, UdpListColumnRead);
  uds_set_col_free(t, col, UdpListColumnFree);
  uds_set_col_copy(t, col, UdpListColumnCopy);
}
