// The kvostr string library over NUL-terminated byte strings and heap strings: comparing,
// searching, cutting and trimming in place, building heap strings piece by piece,
// substituting, wrapping, file-name pieces, numbers, resource texts, lines and unique ids.
// Wherever characters are stepped through, a double-byte pair (char_class.h) counts as
// one character and is never split. Builders take a heap string and return it, possibly
// moved; the caller stores the result over its old pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/char_class.h"
#include "foundation/hstring.h"
#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

struct HandleList;

// The white-space set: LF, blank, CR, tab, backspace, bell, form feed, vertical tab.
extern const char kKvoWhiteSet[];

// ---- Comparing ----
// Byte compare: the difference of the first differing bytes taken as signed bytes (null
// counts as the empty text).
int kvostr_strcmp(const char* a, const char* b);
int kvostr_cmp_raw(const char* a, const char* b);
// As kvostr_cmp for a non-null a; 0 when a is null.
int kvostr_cmp_opt(const char* a, const char* b, int nocase);
// The case-insensitive compare: letters of the ANSI page folded to lower case, then
// bytes compared unsigned (the collation of the original system compare is not kept).
int kvostr_lstrcmpi(const char* a, const char* b);
int kvostr_icmp(const char* a, const char* b);
int kvostr_cmp_rc(const char* a, int id, int nocase);
// Byte compare against a resource text; 0 when the resource is missing.
int kvostr_strcmp_rc(const char* a, int id);
// 0 when text ends with suffix; see string_compare.cpp for the other results.
int kvostr_cmp_suffix(const char* suffix, const char* text);
int kvostr_ncmp(const char* a, const char* b, size_t n);
// At most n characters, double-byte aware, single-byte letters compared in upper case.
int kvostr_nicmp(const char* a, const char* b, size_t n);
// Nulls as kvostr_cmp; 0 when both equal ref, -1 only a, 1 only b, -2 neither.
int kvostr_cmp_vs_ref(const char* a, const char* b, const char* ref);
// 1 when the first n bytes differ.
int kvostr_differs_n(const char* a, const char* b, size_t n);

// ---- Searching and testing (results point into the text) ----
char* kvostr_chr(const char* text, KvoChar ch);  // null when absent
char* kvostr_pbrk(const char* text, const char* set);
char* kvostr_spn(const char* text, const char* set);
char* kvostr_skip_set(const char* text, const char* set);
char* kvostr_skip_blanks(const char* text);
char* kvostr_find_space(const char* text);
char* kvostr_skip_number_chars(const char* text);
// The extension's ".": the last one after the last "/", "\" or ":"; null when none.
char* kvostr_find_ext(const char* path);
// The part after the last "/", "\" or ":"; the whole text when there is none.
char* kvostr_file_name_part(const char* path);
size_t kvostr_index_of(const char* text, KvoChar ch);
size_t kvostr_line_len(const char* text);
// The same search starting at start within base (the whole-word test looks at the byte
// before start).
char* kvostr_pmatch_from(const char* base, const char* start, const char* pattern,
                         int caseSensitive, int wholeWord);
hstring kvostr_prefix_before(const char* text, const char* pattern);
typedef int (*KvoBsearchCompare)(int mid, void* a, void* b);
int kvostr_bsearch(int low, int high, KvoBsearchCompare compare, void* a, void* b);
char kvostr_first_char(const char* text);
char kvostr_last_char(const char* text);
int kvostr_is_vowel(const char* p);
int kvostr_is_white(const char* text);
int kvostr_is_blank(const char* text);
int kvostr_is_number(const char* text);
int kvostr_is_enclosed(const char* text, char ch);

// ---- Changing a text in place ----
char* kvostr_lower(char* text);
char* kvostr_title_case(char* text);
char* kvostr_trim_right(char* text, size_t len);
char* kvostr_trim_right_blanks(char* text);
char* kvostr_trim_right_blanks_opt(char* text);
char* kvostr_trim_right_set(char* text, const char* set);
// Cuts a text of n bytes or more to n-1 (a pair at byte n-1) or n-2 bytes, pairs whole.
char* kvostr_cut(char* text, int n);
char* kvostr_cut_chars(char* text, int n);
char* kvostr_cut_crlf_end(char* text);
char* kvostr_cut_at_white(char* text);
size_t kvostr_cut_fraction(char* text, double f);
char* kvostr_remove_char(char* text, KvoChar ch);
char* kvostr_remove_set(char* text, const char* set);
char* kvostr_replace_chars_n(char* text, KvoChar ch, const char* set, size_t n);
char* kvostr_replace_chars(char* text, KvoChar ch, const char* set);
char* kvostr_replace_white(char* text, char ch);
char* kvostr_collapse_white(char* text, int replace, char ch);
char* kvostr_delete_range(char* text, size_t start, size_t end);
char* kvostr_move_tail(char* text, size_t from, size_t to);
char* kvostr_unwrap(char* text, char open, char close, int* flagOut);
size_t kvostr_lcpy(char* dst, size_t size, const char* src);
size_t kvostr_lcat(char* dst, size_t size, const char* src);
char* kvostr_ncpy(char* dst, const char* src, int size);
void* kvostr_copy_bytes(void* dst, const void* src, size_t n);
void* kvo_memzero(void* p, size_t n);
// Pads field (room for width + 1 bytes) with blanks to width; a longer text gets a blank
// at width-1 and ends at width.
char* kvostr_pad_field(char* field, int width);
int kvostr_digit_count(long v);
char* kvostr_put_digits(char* buffer, long v, int count);
long kvostr_atol(const char* text);
long kvostr_atol_trim(const char* text);

// ---- Building heap strings ----
hstring kvostr_append_blank(hstring h);
hstring kvostr_append_blank2(hstring h);
hstring kvostr_append_blanks(hstring h, int from, int to);
hstring kvostr_pad_right(hstring h, int width);
hstring kvostr_append_long(hstring h, const char* prefix, long v);
hstring kvostr_cat_num(const char* text, char sep, long v);
hstring kvostr_append_num_fit(hstring h, long v, int objectKind, int max);
hstring kvostr_from_long(long v, int useDefault, long def);
hstring kvostr_from_num(long v, int isSigned, int useDefault, long def);
hstring kvostr_from_double(double v, int useDefault, double def);
hstring kvostr_append_quoted(hstring h, const char* text, char quote, int doubleQuotes);
hstring kvostr_double_char(hstring h, char ch);
hstring kvostr_squote(hstring h);
hstring kvostr_dquote(hstring h);
hstring kvostr_set_ext(hstring h, const char* ext);
// LF (LF-only switch) or CR LF; then terminator for DBMS 172/173 with the switch on.
hstring kvostr_append_newline(hstring h, const char* terminator);
hstring kvostr_append_indent(hstring h, int n);
hstring kvostr_append_wrapped(hstring h, const char* piece, int width, const char* suffix);
hstring kvostr_append3(hstring h, const char* prefix, hstring h2, int freeIt);
hstring kvostr_concat(const char* p1, hstring s1, int f1, const char* p2, hstring s2, int f2,
                      const char* p3, hstring s3, int f3, const char* p4, hstring s4, int f4,
                      const char* suffix);
hstring kvostr_dup_replace_crlf(const char* text, char ch, size_t n);
hstring kvostr_replace_all(hstring h, const char* replacement, const char* pattern, int nocase,
                           int wholeWord);
hstring kvostr_subst_marker_var(hstring h, const char* value, char marker);
hstring kvostr_make_unique_id(void);

// ---- User texts from the resource library ----
// Copy or append the resource into buffer (size bytes); null when missing.
char* kvostr_load_rc(char* buffer, size_t size, int id);
char* kvostr_cat_rc(char* buffer, size_t size, int id);
hstring kvostr_assign_rc(hstring h, int id);
hstring kvostr_append_rc(hstring h, int id);
int kvostr_load_rc_list(int id, HandleList* list);
hstring kvostr_replace_rc(hstring h, int newId, int patternId, int nocase);
struct KvoKeywordEntry {
  int id;
  const char* keyword;
};
enum : int { KVO_KW_SKIP_LEAD = 1, KVO_KW_NOCASE = 2, KVO_KW_WHOLE = 4 };
hstring kvostr_translate_keyword(const char* text, const KvoKeywordEntry* table, int flags);
// Set a window's text or a dialog control's text to the resource (window_text.cpp); 0
// when the resource is missing or the window refused the text, else 1.
int kvostr_set_window_text_rc(HWND window, int id);
int kvostr_set_dlg_item_text_rc(HWND dialog, int item, int id);

// ---- Lines and comments ----
char* kvostr_next_line(char* text);
int kvostr_count_lines(const char* text);
size_t kvostr_last_line_len(const char* text);
char* kvostr_skip_comments(const char* text);
// Width of the widest line and summed height of all lines (lines end at LF) in the device
// context, with tab expansion when tabbed.
void kvoMeasureMultilineText(const char* text, HDC dc, int* widthOut, int* heightOut, int tabbed,
                             int tabCount, const int* tabs);
