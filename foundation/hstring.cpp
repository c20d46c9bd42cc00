// Heap strings over the program allocator.
#include "foundation/hstring.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory.h"

namespace {

size_t dup_block_size(size_t len) { return ((len + 9) / 8) * 8 + 1; }

// The len bytes (from sizeof(Word) to twice that) as a word from the start and one that
// ends with the last byte, which may overlap: both are loaded before either is stored.
template <typename Word>
inline void copy_ends(char* to, const char* from, size_t len) {
  Word first, last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, from + len - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(to + len - sizeof(Word), &last, sizeof(Word));
}

// memcpy of len bytes; most copies are names of up to 16 bytes, which two loads and stores
// that may overlap copy without a call.
inline void copy_bytes(char* to, const char* from, size_t len) {
  if (len > 16) {
    std::memcpy(to, from, len);
  } else if (len >= 8) {
    copy_ends<uint64_t>(to, from, len);
  } else if (len >= 4) {
    copy_ends<uint32_t>(to, from, len);
  } else if (len > 0) {
    char first = from[0], middle = from[len / 2], last = from[len - 1];
    to[0] = first;
    to[len / 2] = middle;
    to[len - 1] = last;
  }
}

// A copy of the len bytes of text in a block of dup_block_size(len) bytes, whose bytes after
// the text are zero as in any zero-filled block. The block is taken unfilled, so that the
// bytes the copy writes are not cleared first. It is rounded to m + 4 bytes, m the multiple
// of 8 in len + 2 .. len + 9: its last 16 bytes (its 12 when it has no more) hold every byte
// after the text, cleared by two 8-byte stores before the text is copied over the ones
// before it.
hstring dup_n(const char* text, size_t len) {
  size_t size = dup_block_size(len);
  auto* h = static_cast<hstring>(mem_alloc_unfilled(size));
  if (!h) return nullptr;
  size_t rounded = size + 3;
  static constexpr char kZero[8] = {};
  std::memcpy(h + rounded - 8, kZero, 8);
  std::memcpy(h + (rounded >= 16 ? rounded - 16 : 0), kZero, 8);
  copy_bytes(h, text, len);
  return h;
}

}  // namespace

hstring kvostr_empty(void) { return static_cast<hstring>(mem_shared_empty()); }

hstring kvostr_dup(const char* text) { return text ? dup_n(text, std::strlen(text)) : nullptr; }
hstring kvostr_dup_opt(const char* text) { return kvostr_dup(text); }
hstring kvostr_dup_len(const char* text, size_t len) { return text ? dup_n(text, len) : nullptr; }
hstring kvostr_copy(const char* text) { return kvostr_dup(text); }

hstring kvostr_from_char(char ch) {
  if (ch == 0) return nullptr;
  char text[2] = {ch, '\0'};
  return dup_n(text, 1);
}

hstring kvostr_append(hstring h, const char* text) {
  if (!text) return h;
  size_t add = std::strlen(text);
  size_t cur = h ? std::strlen(h) : 0;
  hstring grown;
  if (!h)
    grown = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, ((add + 9) & ~size_t{7}) + 1));
  else
    grown =
        static_cast<hstring>(mem_realloc(h, (cur + add + 9) & ~size_t{7}, MEM_MOVEABLE_ZEROINIT));
  if (!grown) return h;
  std::memcpy(grown + cur, text, add + 1);
  return grown;
}

hstring kvostr_append_opt(hstring h, const char* text) { return kvostr_append(h, text); }

hstring kvostr_append_free(hstring h, hstring h2) {
  if (!h2) return h;
  h = kvostr_append(h, h2);
  mem_free(h2);
  return h;
}

hstring kvostr_append_char(hstring h, char ch) {
  char text[2] = {ch, '\0'};
  return kvostr_append(h, text);
}

hstring kvostr_assign(hstring h, const char* text) {
  if (!text || !*text) return h;
  mem_free(h);
  return kvostr_dup(text);
}

hstring kvostr_assign_opt(hstring h, const char* text) { return kvostr_assign(h, text); }

hstring kvostr_assign_n(hstring h, const char* text, size_t n) {
  if (n == 0 || !text) return h;
  mem_free(h);
  auto* copy = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, dup_block_size(n)));
  if (!copy) return nullptr;
  size_t len = strnlen(text, n);
  std::memcpy(copy, text, len);
  copy[len] = '\0';
  return copy;
}

void kvostr_set_new_string(hstring* slot, hstring h) {
  if (!slot || *slot == h) return;  // storing the slot's own string must not free it
  mem_free(*slot);
  *slot = h;
}

void kvostr_set_copy(hstring* slot, const char* text) {
  kvostr_set_new_string(slot, kvostr_dup(text));
}

size_t kvostr_len(const char* text) { return text ? std::strlen(text) : 0; }
size_t kvostr_len_opt(const char* text) { return kvostr_len(text); }
