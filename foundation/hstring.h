// Heap strings: NUL-terminated byte strings in program-heap blocks, sized with two bytes
// of slack so that short appends usually fit in place. A null pointer means "no string";
// one shared empty string is handed out and never freed. Builders take the old pointer and
// return the new one, which the caller stores over the old.
#pragma once

#include <cstddef>

#include "kelvo/api.h"
#include "kelvo/foundation.h"

// The shared empty string, allocated on first use; never freed or written.
hstring kvostr_empty(void);

// A new copy of text (null for null) in a block of ((len + 9) / 8) * 8 + 1 bytes.
hstring kvostr_dup(const char* text);
hstring kvostr_dup_opt(const char* text);
// The same for a text whose length (its strlen) the caller knows, so that it is not measured
// again: the same block and bytes as kvostr_dup(text).
hstring kvostr_dup_len(const char* text, size_t len);
// A one-character string; null when ch is 0.
hstring kvostr_from_char(char ch);

// Appends text; a null text returns h unchanged; a failed growth returns h still valid.
hstring kvostr_append(hstring h, const char* text);
hstring kvostr_append_opt(hstring h, const char* text);
// Appends the heap string h2 and frees it; a null h2 returns h unchanged.
hstring kvostr_append_free(hstring h, hstring h2);
hstring kvostr_append_char(hstring h, char ch);

// Frees h and returns a copy of text; a null or empty text returns h unchanged, unfreed.
hstring kvostr_assign(hstring h, const char* text);
hstring kvostr_assign_opt(hstring h, const char* text);
// Frees h and returns at most n bytes of text; n = 0 (or null text) returns h unchanged.
hstring kvostr_assign_n(hstring h, const char* text, size_t n);

// kvostr_set_new_string of the slot and a copy of text.
void kvostr_set_copy(hstring* slot, const char* text);

// Byte length; 0 for null or empty.
size_t kvostr_len(const char* text);
size_t kvostr_len_opt(const char* text);
