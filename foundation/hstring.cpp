// Heap strings over the program allocator.
#include "foundation/hstring.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

size_t dup_block_size(size_t len) { return ((len + 9) / 8) * 8 + 1; }

hstring dup_n(const char* text, size_t len) {
  auto* h = static_cast<hstring>(mem_alloc(MEM_MOVEABLE_ZEROINIT, dup_block_size(len)));
  if (!h) return nullptr;
  std::memcpy(h, text, len);
  h[len] = '\0';
  return h;
}

}  // namespace

hstring kvostr_empty(void) { return static_cast<hstring>(mem_shared_empty()); }

hstring kvostr_dup(const char* text) { return text ? dup_n(text, std::strlen(text)) : nullptr; }
hstring kvostr_dup_opt(const char* text) { return kvostr_dup(text); }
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
