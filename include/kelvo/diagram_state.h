// The public diagram state and the host accessors of a diagram window. The host reads and
// changes a window's settings through kvoGetDiagramState / kvoSetDiagramState and a state
// id, without knowing where each setting is kept; the accessors below read and change one
// setting each, the level-dependent ones choosing the physical or the logical slot by the
// level shown (window property 40).
//
// Values that can be pointers are pointer-sized. Texts handed back by state ids 89 and 90
// are new heap strings the caller frees with kvoFreeMem; every other text or block handed
// back stays the library's.
#pragma once

#include <cstdint>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

struct ServerRecord;
struct DatatypeTableEntry;

// Public diagram-state ids. Ids 1 to 103 are the public numbering; the ids of that range
// not listed here are reserved (reading gives -1, writing does nothing).
enum : int32_t {
  DS_FILE_NAME = 1,
  DS_SAVED = 2,
  DS_SHOW_CARDINALITY = 4,
  DS_PHYSICAL_LEVEL = 6,
  DS_DISPLAY_PAIR_BIT1 = 7,
  DS_EDITOR_CHOICE = 8,
  DS_EDITOR_CHOICE_2 = 9,
  DS_PAGE_GRID = 10,
  DS_BOX_WIDTH_LIMIT = 11,
  DS_BOX_LINES_LIMIT = 12,
  DS_DISPLAY_LEVEL = 15,
  DS_ZOOM_CLASS = 16,
  DS_SNAP_GRID = 17,
  DS_GRID_STEP_X = 18,
  DS_GRID_STEP_Y = 19,
  DS_UNIQUE_NAMES_16 = 21,
  DS_MIGRATION_OPTION = 22,
  DS_FONT_TABLE = 60,
  DS_FONT_GROUP = 61,
  DS_SCHEMA_PREVIEW = 62,
  DS_UNIQUE_NAMES = 63,
  DS_DBMS_NAME = 64,
  DS_SCROLL_X = 65,
  DS_SCROLL_Y = 66,
  DS_TOOL = 67,
  DS_SHOW_UPDATED = 68,
  DS_REPOSITORY_TEXT = 69,
  DS_REPOSITORY_SESSION = 70,
  DS_REPOSITORY_WORD = 71,
  DS_REPOSITORY_BLOCK = 72,
  DS_WAIT_CURSOR = 73,
  DS_EDITOR_POPUP_SHOWN = 74,
  DS_DISPLAY_POPUP_SHOWN = 75,
  DS_SHOW_REL_NAMES = 76,
  DS_DISPLAY_OPTION_49834 = 77,
  DS_SHOW_ALTERNATE_KEYS = 78,
  DS_READ_ONLY = 79,
  DS_COLOR_TABLE = 80,
  DS_COLOR_GROUP = 81,
  DS_CURRENT_DBMS = 82,
  DS_CLIENT_NAME = 83,
  DS_DBMS_VERSION = 84,
  DS_DEFAULT_DATATYPE = 85,
  DS_NOTATION_LOGICAL = 86,
  DS_CASCADE_RADIO_BOX = 87,
  DS_REPORT_ITEMS = 88,
  DS_RI_DEFAULTS = 89,
  DS_SYNCH_OPTIONS = 90,
  DS_PRESENT = 91,
  DS_NULL_OPTION_BITS = 92,
  DS_LIST_FILTER = 93,
  DS_NOTATION_PHYSICAL = 94,
  DS_EDITOR_CHOICE_PHYSICAL = 95,
  DS_DISPLAY_LEVEL_PHYSICAL = 96,
  DS_OPTION_97 = 97,
  DS_OPTION_98 = 98,
  DS_OPTION_99 = 99,
  DS_OPTION_100 = 100,
  DS_OPTION_101 = 101,
  DS_OPTION_102 = 102,
  DS_DIMENSIONAL_RULES = 103,
  DS_FIRST = 1,
  DS_LAST = 103,
};

// The size of the buffer that state ids 64 and 85 write into: the host passes at least
// this many bytes; a longer text is cut to fit.
enum : size_t { kDiagramStateBufferSize = 256 };

KVO_EXTERN_C_BEGIN
// ---- Public diagram state ----
// The reading of id on window; -1 for an id outside 1 to 103 or without a reading. A
// window without property arrays reads 0 for every id it keeps in them.
KVO_API intptr_t kvoGetDiagramState(HWND window, int32_t id, intptr_t argument);
// The writing of id; 0, except for ids 60 and 80, which return the entry index of the
// font or colour table operation (-1 when nothing could be added). Ids without a writing,
// or a window without property arrays, change nothing.
KVO_API intptr_t kvoSetDiagramState(HWND window, int32_t id, intptr_t value, intptr_t argument);

// ---- Host memory (a handle is the block pointer itself) ----
KVO_API void* kvoAllocMem(size_t size);
KVO_API void* kvoLockMem(void* handle);
KVO_API void kvoUnlockMem(void* handle);
KVO_API int kvoFreeMem(void* handle);
// A block of size + 8 bytes whose first word holds the block's own address; the result
// is the block address plus 8. kvoDelete frees such a block; any other pointer (or null)
// is left alone.
KVO_API void* kvoNew(size_t size);
KVO_API void kvoDelete(void* pointer);

// ---- Menus, accelerators and names ----
// The menu "KelvoJTR" of the resource library, a new handle each call (null when absent).
KVO_API HMENU kvoLoadMenu(void);
// The last popup of "KelvoJTR", detached; the rest is destroyed. Null when absent.
KVO_API HMENU kvoHelpMenu(void);
KVO_API HACCEL kvoAccelTable(void);
// "Torvane Kelvo/KVX".
KVO_API const char* kvoAppName(void);
// The menus "DisplayMenu" and "EditorMenu", loaded on first use and kept.
KVO_API HMENU KelvoGetDisplayMenu(void);
KVO_API HMENU KelvoGetEditorMenu(void);
// The window menu of the window's file record; 0 without a record.
KVO_API HMENU kvoGetMenu(HWND window);
KVO_API void kvoSetMenu(HWND window, HMENU menu);
// Toolbox bitmap n (1 to 8); 0 for any other n or before start-up.
KVO_API HBITMAP KelvoGetIcon(int n);

// ---- Current window and activation ----
KVO_API HWND kvoGetCurrentWindow(void);
// Makes window current (like kvoSetCurrentWindow, nothing for a null window) and stores a
// nonzero repository event callback in its file record when it has one.
KVO_API void kvoSetCurrentWindowEx(HWND window, void* callback);
// Applies the menu preferences (the menu argument taken as the previous preference word),
// the DBMS and client menus, the check marks and the page size.
KVO_API void kvoActivateMenu(HWND window, HMENU menu);
// With one window counted, rebuilds the menus for an empty preference word; otherwise
// removes the check marks. The window's preference word is kept.
KVO_API void kvoDeactivateMenu(HWND window);
KVO_API void kvoActivateToolBox(HWND window);
KVO_API void kvoServerRefresh(void);
// The outermost ancestor of window (window itself when it has no parent).
KVO_API HWND KelvoGetTopWindow(HWND window);
// A new list holding the current diagram window (empty when there is none); free it with
// HandleListDelete and kvoFreeMem.
KVO_API HandleList* kvoGetDiagrams(void);
// The same list, left empty when the current window has a diagram definition.
KVO_API HandleList* kvoGetDiagramsWithoutDefinitions(void);
KVO_API void AskAndDoLayout(HWND window);
// The layout hook, after the confirmation when ask is set.
KVO_API void LayoutModel(int ask);
// With an independent or dependent entity selected: align non-zero centres the selected
// boxes on its centre line (horizontal: one row; else one column); align zero spreads
// them, sorted by left (or top) edge, with one common gap of at least 34 units from the
// first box on. The diagram is then recomputed and repainted.
KVO_API void AlignOrSpace(HWND window, int16_t align, int16_t horizontal);

// ---- Settings ----
KVO_API uint32_t kvoPrefs(HWND window);
KVO_API struct ServerRecord* kvoGetSQLHandle(HWND window);
// Stores both repository window options in the file record; option2, or 0 without one.
KVO_API int32_t kvoQBSetWindowOptions(HWND window, int32_t option1, int32_t option2);
KVO_API int32_t DiagramGetReposOption1(HWND window);
KVO_API int32_t DiagramGetReposOption2(HWND window);
KVO_API int32_t kvoGetCurrentViewEditor(HWND window);
KVO_API void kvoSetCurrentViewEditor(HWND window, int32_t command_id);
KVO_API int KelvoIsDisplayingPhysicalLevel(HWND window);
KVO_API int KelvoIsDisplayingEntityIcons(HWND window);
KVO_API int KelvoIsDisplayingSmallEntityIcons(HWND window);

// Level-dependent settings: the physical slot while the physical level is shown.
KVO_API int32_t KelvoGetDisplayLevel(HWND window);
KVO_API void KelvoSetDisplayLevel(HWND window, int32_t level);
KVO_API int KelvoIsShowingCardinality(HWND window);
KVO_API void KelvoSetShowCardinality(HWND window, int on);
KVO_API int KelvoIsShowingRelationshipName(HWND window);
KVO_API void KelvoSetShowRelationshipName(HWND window, int on);
KVO_API int KelvoIsShowingAlternateKeys(HWND window);
KVO_API void KelvoSetShowAlternateKeys(HWND window, int on);
KVO_API int KelvoIsShowingRefIntegrity(HWND window);
KVO_API void KelvoSetShowRefIntegrity(HWND window, int on);

// The datatype table of the target DBMS (Kelvo property 76), and its reload.
KVO_API const struct DatatypeTableEntry* KelvoGetDatatypeTable(HWND window);
KVO_API void KelvoLoadDatatypeTable(HWND window, int32_t dbms, int32_t version);

// Naming macros and defaults of the physical model. Each setter frees the old text and
// stores a copy of the new one (null clears it).
KVO_API const char* KelvoGetIndexNameMacro(HWND window);
KVO_API void KelvoSetIndexNameMacro(HWND window, const char* text);
// "%EntityName" when no macro is set (stored so from then on).
KVO_API const char* KelvoGetTableNameMacro(HWND window);
// Stored with every "%EntityName" replaced by "%TableName", ignoring case.
KVO_API void KelvoSetTableNameMacro(HWND window, const char* text);
// The stored owner; without one and with use_builtin, the DBMS's built-in owner.
KVO_API const char* KelvoGetDefaultOwner(HWND window, int use_builtin, int32_t dbms);
KVO_API void KelvoSetDefaultOwner(HWND window, const char* name);
KVO_API const char* KelvoGetDBMSTriggerDelim(HWND window);
KVO_API void KelvoSetDBMSTriggerDelim(HWND window, const char* text);
// A new heap string: the default domain's datatype, else the DBMS's default datatype.
KVO_API hstring KelvoGetDefaultDatatype(HWND window);
KVO_API void KelvoSetDefaultDatatype(HWND window, const char* text);
KVO_API void KelvoSetDefaultNullOption(HWND window, int32_t option);

// ---- Menu-layout, shadow and preview preferences of the current diagram window ----
// W116 bit 0x4 := on.
KVO_API void SetCascadeRadioBox(int on);
// Applies the menu-layout preferences of the current W116.
KVO_API void PrefUpdate(void);
// W116 bit 0x20 := on, then the report items of the window menu follow it.
KVO_API void ShowSMLMenu(int on);
// 0 (the cascaded, editor and display menus are never checked).
KVO_API int IsCascadeCheck(void);
KVO_API int IsEditorCheck(void);
KVO_API int IsDisplayCheck(void);
// 1 when W116 bit 0x20 is set.
KVO_API int IsReportCheck(void);
// The shadow offsets (K28) into the point; returns y (0 without shadow settings).
KVO_API int GetShadowPos(POINT* point);
// Stores the point as the shadow offsets (16 bits each); repaints when shadows are on.
KVO_API void SetShadowPos(const POINT* point);
// W140 bit 0x2; setting it posts WM_COMMAND 166 to the current window.
KVO_API int IsPreviewCheck(void);
KVO_API void SetPreviewCheck(int on);
// 1 when the window's page grid (W56) is on.
KVO_API int IsPageGridOn(HWND window);
// Makes every shown relationship path automatic (ClearAllUserDefRels).
KVO_API void ClearAllMenuRelsFlag(void);

// ---- Display and synchronisation preferences (on is tested in its low 16 bits) ----
KVO_API int kvoPrefsGetDisplayOwner(HWND window);
KVO_API void kvoPrefsSetDisplayOwner(HWND window, int on);
KVO_API int kvoPrefsGetDisplayConn(HWND window);
KVO_API void kvoPrefsSetDisplayConn(HWND window, int on);
KVO_API int kvoprefs_get_synch_diff_only(HWND window);
KVO_API void kvoprefs_set_synch_diff_only(HWND window, int on);
KVO_API int kvoprefs_get_synch_newkelvo(HWND window);
KVO_API void kvoprefs_set_synch_newkelvo(HWND window, int on);
KVO_API int kvoprefs_get_synch_newdb(HWND window);
KVO_API void kvoprefs_set_synch_newdb(HWND window, int on);
KVO_API int kvoprefs_get_match_owner(HWND window);
KVO_API void kvoprefs_set_match_owner(HWND window, int on);
KVO_API int kvoprefs_get_match_db_id(HWND window);
KVO_API void kvoprefs_set_match_db_id(HWND window, int on);
KVO_API int kvoprefs_get_include_sys_tables(HWND window);
KVO_API void kvoprefs_set_include_sys_tables(HWND window, int on);
KVO_API int kvoprefs_get_synch_owned_only(HWND window);
KVO_API void kvoprefs_set_synch_owned_only(HWND window, int on);
// The filter texts kept in Kelvo properties 65, 84 and 85.
KVO_API intptr_t kvoprefs_get_only_prop(HWND window, int slot);
// Stores a copy of text in one of the filter slots 65, 84 and 85 (upper-cased for the
// DBMSs that fold names to upper case); any other slot is left alone.
KVO_API void kvoprefs_set_only_prop(HWND window, const char* text, int slot);
KVO_EXTERN_C_END
