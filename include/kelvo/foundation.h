// The exported functions of the foundation: heap strings, message boxes, the string
// library, handle lists, struct strings, UDS tables and bitmaps, for hosts and outside
// callers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kelvo/win_types.h"

typedef char* hstring;
typedef intptr_t UdsValue;  // a table cell: an integer, a handle or a string pointer
typedef UdsValue* UdsRow;
typedef struct UdsTable UdsTable;

// A list of separately allocated pointer-sized cells; removal moves the last cell into
// the hole.
typedef struct HandleList {
  int32_t count;
  void** cells;
} HandleList;

KVO_EXTERN_C_BEGIN
// ---- Heap strings ----
// A new copy of text (null for null).
KVO_API hstring kvostr_copy(const char* text);
// Stores h in the slot after freeing what the slot held; a null slot is ignored.
KVO_API void kvostr_set_new_string(hstring* slot, hstring h);

// ---- Message boxes ----
// Shows text under caption with the 16-bit MB_ style plus MB_TASKMODAL and returns the
// button that closed the box; shows nothing and returns 0 when text or caption is null.
// The owner argument is not used: the box belongs to the active window.
KVO_API int KelvoMessageBox(HWND owner, const char* text, const char* caption, uint16_t style);

// ---- String library ----
// Two nulls 0; a null a 1; a null b -1; nocase: the case-insensitive compare; else bytes.
KVO_API int kvostr_cmp(const char* a, const char* b, int nocase);
// First occurrence of pattern; with wholeWord only one not joined to letters, digits or
// "_" on either side. Null when none.
KVO_API char* kvostrpmatch(const char* text, const char* pattern, int caseSensitive, int wholeWord);
KVO_API char* kvostr_upper(char* text);
// A piece of a path; see string_paths.cpp. 1 when it fitted (and was upper-cased).
KVO_API int kvostr_name_piece(char* dst, int size, const char* path, int withDir, int withExt,
                              int withName);
KVO_API hstring kvostr_substitute_at(hstring h, const char* replacement, size_t length,
                                     size_t offset, size_t oldLength);
KVO_API hstring kvoStrSubstitute(hstring h, const char* replacement, const char* pattern,
                                 int nocase, int wholeWord);
// Consumes text and returns it wrapped at width with single CR line breaks.
KVO_API hstring kvostr_wrap(hstring text, int width);
KVO_API hstring CopyLPSTRfromRC(int id);

// ---- Handle lists ----
KVO_API void HandleListInit(HandleList* list);
// Appends a pointer-sized cell holding handle; returns the cell, null when out of memory.
KVO_API void* HandleListAddHandle(HandleList* list, intptr_t handle);
// The handle in cell i; 0 when there is no such cell.
KVO_API intptr_t HandleListGetHandle(const HandleList* list, int i);
// Stores handle in cell i and returns it; 0 and no change when there is no such cell.
KVO_API intptr_t HandleListSetHandle(HandleList* list, int i, intptr_t handle);
// Frees every cell and the array; count 0; the record stays. Null is ignored.
KVO_API void HandleListDelete(HandleList* list);

// ---- Struct strings ----
// 2n + 1: the characters of the text of a record of n bytes.
KVO_API int ComputeSizeToStringizeStruct(uint16_t n);
// (length - 1) / 2: the bytes a text of length characters (terminator included) encodes.
KVO_API int ComputeSizeToStructizeString(int length);
// A new text of the record's first n bytes; a null record gives a shared static empty
// text. Free it with FreeStructString.
KVO_API char* StringizeStruct(const void* record, uint16_t n);
// Decodes 2n digits of text into the record's first n bytes. A group holding any other
// character, or cut short by the end of the text, decodes as zeros.
KVO_API void StructizeString(const char* text, void* record, uint16_t n);
KVO_API void FreeStructString(char* text);

// ---- UDS tables ----
KVO_API void kvoUdsDelete(UdsTable* t);
KVO_API UdsTable* kvoUdsCopy(UdsTable* t);
KVO_API int32_t kvoUdsGetNRows(UdsTable* t);    // slots, holes included
KVO_API int32_t kvoUdsGetNumRows(UdsTable* t);  // rows
KVO_API UdsRow kvoUdsAddRow(UdsTable* t);
KVO_API int kvoUdsRowInsert(UdsTable* t, UdsRow row);
KVO_API int uds_transfer_row(UdsTable* src, UdsTable* dst, UdsRow row);
KVO_API int uds_move_row(UdsTable* t, int from, int to);
KVO_API UdsRow* uds_row_ptr_by_index(UdsTable* t, int i);
KVO_API UdsRow kvoUdsRowByIndex(UdsTable* t, int i);
KVO_API UdsRow kvoUdsNthRow(UdsTable* t, int n);
// Global slot index of row; -1 when absent; a null row finds the first hole.
KVO_API int uds_row_index(UdsTable* t, UdsRow row);
KVO_API void uds_row_delete(UdsTable* t, UdsRow* slot);
KVO_API void uds_delete_row_handle(UdsTable* t, UdsRow row);
KVO_API void uds_delete_nth_row(UdsTable* t, int n);
KVO_API void kvoUdsRemoveRowHandle(UdsTable* t, UdsRow row);
KVO_API void uds_compact(UdsTable* t);
// Note the argument order: column first. 0 for a null row.
KVO_API UdsValue uds_row_val(int col, UdsRow row);
KVO_API char* uds_GetText(int col, UdsRow row);
KVO_API intptr_t uds_GetInt(int col, UdsRow row);
KVO_API UdsValue udsrow_set_int_col(UdsRow row, int col, UdsValue value);
KVO_API UdsValue udsrow_set_long_col(UdsRow row, int col, UdsValue value);
KVO_API UdsValue kvoUdsRowSetLongCol(UdsRow row, int col, UdsValue value);
KVO_API UdsValue udsrow_set_handle_col(UdsRow row, int col, UdsValue value);
KVO_API UdsValue udsrow_set_hstring_col(UdsRow row, int col, UdsValue value);
// Frees the old value and stores h, which the row then owns.
KVO_API void udsrow_set_string_col(UdsRow row, int col, hstring h);
KVO_API void udsrow_set_string_col_str(UdsRow row, int col, const char* text);
KVO_API int uds_GetTextVal(UdsTable* t, int i, const char** out, int n);

// ---- UDS sort and search ----
// Sorts the slots of the first block by the listed columns (holes last); chained blocks
// are not touched. One sort at a time: a compare callback must not sort.
KVO_API void uds_sort(UdsTable* t, const int* cols);
// Scans the rows in slot order for the first whose value in col compares equal to value;
// 1 with its ordinal and row, else 0 with ordinal -1 and row 0 (outputs optional).
KVO_API int uds_col_has_value(UdsTable* t, int col, UdsValue value, int* ordinalOut,
                              UdsRow* rowOut);

// ---- Device-independent bitmaps ----
// Reads a .bmp file into a new packed DIB (its size in *size_out when given); 0 when the
// file cannot be opened (shown as message 94 unless the quiet switch is on), is not a
// bitmap file with a 40-byte (or later) info header, or describes more than it holds.
KVO_API HGLOBAL LoadDIB(const char* path, DWORD* size_out);
// Frees the block; returns 0.
KVO_API int DestroyDIB(HGLOBAL dib);
// A screen bitmap of the DIB, realising palette in the screen context when given; 0 for a
// null DIB or on failure.
KVO_API HBITMAP DIBToBitmap(HGLOBAL dib, HPALETTE palette);
// ---- Window texts, prompts and file utilities ----
// A new heap string with the window's text, trailing blanks cut; 0 for an empty or blank
// text.
KVO_API hstring GetWindowString(HWND window);
// Sets the window's text; a null text sets the empty text.
KVO_API void SetWindowString(HWND window, const char* text);
// The window's text (up to 150 characters) used as a format with name as its argument.
KVO_API void WinSetTextName(HWND window, const char* name);
// The window's text (up to 100 characters) used as a format with the name of the current
// diagram's target DBMS.
KVO_API void WinSetTextDBMSName(HWND window, intptr_t unused);
// Subclasses a group box so that painting it repaints its next sibling.
KVO_API void subclass_check_gbx(HWND control);
// 1 when the interface language is Japanese or Korean, else 0.
KVO_API int isWindowsMBCS(void);
// Runs the object-name dialog to name a new object or rename one: 1 for OK (*name holds
// the final name), 0 for Cancel. See foundation/window_utils.h for the arguments.
KVO_API int ObjectNameEditFunction(HWND parent, hstring* name, const char* kind_text,
                                   int32_t validate, int16_t object_type, int32_t dbms,
                                   int32_t template_id, int32_t rename, UdsTable* duplicates,
                                   int32_t duplicate_column, int32_t confirm_duplicate,
                                   int32_t length_limit,
                                   int (*duplicate_test)(UdsTable*, const char*, void*),
                                   int (*duplicate_handler)(HWND, const char*), DLGPROC proc,
                                   intptr_t passed, UdsRow own_row);
// The choice an editor offers on closing: the chosen option's value, -1 when second is
// null or memory is short.
KVO_API int EditorClosePrompt(HWND window, const char* object, const char* second,
                              const char* third, int16_t no_keep, int16_t extra_option);
// 1 when the path does not exist or names a regular file (a link is followed); a
// directory, device, pipe or dangling link shows message 46 and gives 0.
KVO_API int FileCheckNotDirectory(const char* path);
// 1 with the product version's major and minor number when the file holds a version
// block; else 0 with both 0.
KVO_API int GetFileProductVersion(const char* path, uint16_t* major, uint16_t* minor);
// ---- Context help ----
// Opens the help topic of (id, kind) with HELP_CONTEXT; 0 when no help is shown. Kind 3
// with id 0 reads the dialog id from window.
KVO_API int KelvoDisplayContextHelp(HWND window, int32_t id, int kind);
// Calls the help engine; 1 on success, else message 102 is shown and the result is 0.
KVO_API int kvoWinHelp(HWND window, const char* help_file, UINT command, uintptr_t data);
// The host's help file name; the pointer is kept, not a copy.
KVO_API void KelvoSetHelpFileName(const char* name);
KVO_API const char* KelvoGetHelpFileName(void);
KVO_EXTERN_C_END
