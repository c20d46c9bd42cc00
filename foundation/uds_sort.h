// Reading a UDS table as a whole: sorting by a list of columns with the system's own
// quicksort, finding rows by value, rows as text lines, fixed-width fields, plain-text
// reports, and one-column tables used as plain lists of handles or strings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/api.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

// ---- Sorting ----
void uds_sort_by_col0(UdsTable* t);
typedef int (*KvoQsortCompare)(const void* a, const void* b);
// Sorts elements low to high (inclusive) of base in place, scratch being caller memory of
// one element used for swaps. 1 when sorted, 0 when the sort ended early (out of memory).
int qsort_range(void* base, int low, int high, size_t elementSize, KvoQsortCompare compare,
                void* scratch);
void uds_swap_row_values(UdsTable* t, int i, int j);

// ---- Searching ----
int uds_find_value(UdsTable* t, int col, UdsValue value, int* ordinalOut, UdsRow* rowOut);
int uds_has_duplicate_text(UdsTable* t, const char* text, int col, int nocase);
int uds_row_index_out(UdsTable* t, UdsRow row, int* out);

// ---- Text of rows ----
// The to-string texts of the listed columns joined by separator (the row-number pseudo-
// column gives a blank and number); an empty list gives the shared empty string.
hstring uds_row_to_string(UdsTable* t, UdsRow row, const int* cols, const char* separator,
                          int number);
// Sends message (wParam 0) to window once per row, in slot order across the chain and
// numbered from 1, with lParam the row's listed columns joined by blanks (uds_send_text.cpp).
void uds_send_rows_text(UdsTable* t, const int* cols, HWND window, UINT message);
// Sends the to-string text of the row's value in col with kvoSendTextMsg (no text: the
// empty text with wParam 0); the send's result.
LRESULT uds_send_col_text(HWND window, UINT message, WPARAM wParam, UdsTable* t, UdsRow row,
                          int col);
int uds_cols_count(const int* cols);
int uds_cols_width(const UdsTable* t, const int* cols);
// A new array of n cumulative widths (the last entry 0); null without descriptors.
int* uds_col_offsets(const UdsTable* t, const int* cols, int n);
// Fills out (room for every listed column) with cumulative widths of width + 3 each.
void uds_col_offsets_padded(const UdsTable* t, const int* cols, int* out);
// Copies at most width bytes of text into field (a pair never split) and, with pad,
// fills the field with blanks to width. Returns the bytes written; writes no terminator.
int uds_put_field(char* field, const char* text, int width, int pad);
// In two parallel lists ended by -1 swaps the entry whose 16-bit value is key16 with the
// entry whose 32-bit value is value32; returns the index at which a search ran into -1
// when either is missing, else the index the key16 entry moved to.
int uds_swap_pair(int32_t* list32, int16_t* list16, int16_t key16, int32_t value32);

// Counts how many characters of text fit a column of width average characters in the
// device context's font (without a device context: width).
int kvostr_fit_chars(HDC dc, const char* text, int width);
// The underscores that underline a column of width average characters.
int kvostr_underline_count(HDC dc, int width);
// Writes a plain-text report of the rows: header of column names, underlines, then each
// row with its cells wrapped side by side in fixed-width columns. To the file at path
// when given (resource message 47 when it cannot be opened), and appended to text when
// text is given; returns text.
hstring uds_report_text(UdsTable* t, const int* cols, const char* path, hstring text, HDC dc,
                        int keepBlanks);

// ---- Plain lists ----
UdsTable* uds_new_handle_list(void);
UdsRow uds_handle_list_add(UdsTable* t, UdsValue handle);
UdsTable* uds_new_string_list(void);
UdsRow uds_string_list_add(UdsTable* t, hstring h);
