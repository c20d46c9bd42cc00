// The public diagram state: state ids 1 to 103 mapped onto the window's property slots,
// bits of its option words, fields of its file record and operations of other modules.
// Ids that only read or write a slot or a bit are rows of data; the others have their
// own reader and writer. Reserved ids read -1 and write nothing.
#include "diagram/diagram_state.h"

#include <cstring>

#include "clienttools/client.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "diagram/host_accessors.h"
#include "diagram/lifecycle.h"
#include "diagram/menus.h"
#include "diagram/scrolling.h"
#include "diagram/tools.h"
#include "foundation/char_class.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/host_protocol.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "model/ri_rules.h"
#include "persist/model_file.h"
#include "render/font_table.h"
#include "render/shared_objects.h"
#include "reverse/sync.h"
#include "reverse/sync_context.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// ---- The window's font and colour table (K21) ----
// Counts are the capacities; indexes outside the table read as nothing and are not
// written.

template <typename Fn>
intptr_t with_mode(DiagramFontTable* t, bool replace, Fn add) {
  // The table's own replace_mode is saved and put back around the single add call, so the mode
  // asked for here does not leak into later adds made elsewhere.
  int16_t mode = t->replace_mode;
  t->replace_mode = replace ? 1 : 0;
  intptr_t index = add();
  t->replace_mode = mode;
  return index;
}
int32_t font_table_count(HWND w) {
  const DiagramFontTable* t = FontTableOf(w);
  return t ? t->font_capacity : 0;
}
// Returns a pointer into the table itself, not a copy, and null for an entry that is not in use.
const LOGFONT* font_table_entry(HWND w, int32_t i) {
  const FontEntry* e = FontTableEntry(FontTableOf(w), i);
  return e && e->used == 1 ? &e->logfont : nullptr;
}
intptr_t font_table_add(HWND w, const LOGFONT* font, int32_t index, bool replace) {
  DiagramFontTable* t = FontTableOf(w);
  if (!t) return -1;
  return with_mode(t, replace, [&] { return FontTableAdd(t, *font, index); });
}
// Gives the font index assigned to a group. 0 is also the answer for a missing table or a group
// out of range, so it does not prove that an assignment exists.
int32_t font_table_group_font(HWND w, int32_t group) {
  const DiagramFontTable* t = FontTableOf(w);
  return t && group >= 0 && group < kFontGroupCount ? t->group_fonts[group] : 0;
}
void font_table_set_group_font(HWND w, int32_t group, int32_t index) {
  DiagramFontTable* t = FontTableOf(w);
  if (t && group >= 0 && group < kFontGroupCount)
    t->group_fonts[group] = static_cast<int16_t>(index);
}
int32_t color_table_count(HWND w) {
  const DiagramFontTable* t = FontTableOf(w);
  return t ? t->color_capacity : 0;
}
// Colours have the form 0x00BBGGRR, so -1 for an unused entry cannot be mistaken for one.
intptr_t color_table_entry(HWND w, int32_t i) {
  const ColorEntry* e = ColorTableEntry(FontTableOf(w), i);
  return e && e->used == 1 ? static_cast<intptr_t>(e->color) : -1;
}
// Returns what ColorTableAdd reports, or -1 when the window has no table.
intptr_t color_table_add(HWND w, COLORREF colour, int32_t index, bool replace) {
  DiagramFontTable* t = FontTableOf(w);
  if (!t) return -1;
  return with_mode(t, replace, [&] { return ColorTableAdd(t, colour, index); });
}
int32_t color_table_group_color(HWND w, int32_t slot) {
  const DiagramFontTable* t = FontTableOf(w);
  return t && slot >= 0 && slot < kColorSlotCount ? t->color_slots[slot] : 0;
}
void color_table_set_group_color(HWND w, int32_t slot, int32_t index) {
  DiagramFontTable* t = FontTableOf(w);
  if (t && slot >= 0 && slot < kColorSlotCount) t->color_slots[slot] = static_cast<int16_t>(index);
}

// Writing a scroll position scrolls there as the thumb would: the position is clamped to the
// range and the view follows.
void scroll_to(HWND window, int bar, intptr_t position) {
  // Just the low 16 bits of the position are passed on, as in a thumb message: 300 arrives as 300,
  // while 65536 would arrive as 0.
  kvoScroll(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, SB_THUMBPOSITION,
            static_cast<uint16_t>(position & 0xFFFF));
}

// Client tool names and ids.
const char* ClientGetName(int32_t client, int) { return dbms_client_tool_name(client); }
// Searches the names of ids 1 to 3 and gives -1 for no match, which set_client_name uses to reject
// unknown names.
int32_t ClientGetId(const char* name) {
  for (int32_t id = 1; id <= 3; ++id)
    if (kvostr_cmp(name, dbms_client_tool_name(id), 1) == 0) return id;
  return -1;
}

// ---- Slots and bits --------------------------------------------------------------------

enum : int {
  // The W and K slots live in separate arrays, so a number alone does not identify a slot. A row
  // using one of the K slots must set its kelvo field to true.
  kSlotModified = 46,         // W46
  kSlotDisplayPair = 42,      // W42
  kSlotEditorChoice = 52,     // W52
  kSlotEditorChoice2 = 54,    // W54
  kSlotZoom = 78,             // W78
  kSlotShowUpdated = 118,     // W118
  kSlotEditorPhysical = 77,   // K77
  kSlotLevelPhysical = 79,    // K79
  kSlotDimensional = 90,      // K90
  kSlotOptionOnlyLevel = 68,  // W68
};

// The presence of this property stands for a window whose slot arrays are set up. The two public
// entry points test it before calling a handler that needs them.
bool has_arrays(HWND window) { return GetWindowProp(window, kPropKelvoArray) != 0; }

// Internal display levels by public number, and back.
const int32_t kInternalLevels[8] = {0, 1, 3, 5, 6, 7, 9, 11};

// The inverse of kInternalLevels: internal 5 is found at index 3 and gives 3, while internal 2 is
// not in the table and gives -1.
intptr_t public_level(int32_t internal) {
  for (int i = 0; i < 8; ++i)
    if (kInternalLevels[i] == internal) return i;
  return -1;
}

// Declared ahead because the handler types below take a row, and the row in turn holds pointers to
// such handlers.
struct StateRow;
// The result is a number or a pointer carried in an intptr_t, depending on the id. The argument is
// an index, a group or a host buffer for the ids that use one and is ignored by the rest.
typedef intptr_t (*StateGetter)(HWND window, const StateRow& row, intptr_t argument);
typedef intptr_t (*StateSetter)(HWND window, const StateRow& row, intptr_t value,
                                intptr_t argument);

// Ties a public id to its handlers. The row is passed to the handler it names, which lets one
// generic function serve many ids by taking the slot, array and mask from it.
struct StateRow {
  int32_t id;
  StateGetter get;  // null: no reading
  StateSetter set;  // null: no writing
  int slot;         // the slot of the generic readers and writers
  bool kelvo;       // the slot is in the Kelvo array
  // May hold more than one bit: DS_SHOW_UPDATED uses 0x1 | 0x8, so both are passed to the bit
  // helper in one call.
  uint32_t mask;    // the bit of the bit readers and writers
  // True unless a row says otherwise. Set it to false only for a handler that can run on a window
  // without slot arrays, such as get_one.
  bool needs_arrays = true;
};

// The slot number and the array flag travel together here and in write_slot, so W and K slots go
// through the same generic handlers.
intptr_t read_slot(HWND w, const StateRow& r) { return WindowSlotGet(w, r.slot, r.kelvo); }
void write_slot(HWND w, const StateRow& r, intptr_t value) {
  WindowSlotSet(w, r.slot, r.kelvo, value);
}

// Generic readers.
intptr_t get_slot(HWND w, const StateRow& r, intptr_t) { return read_slot(w, r); }
intptr_t get_bit(HWND w, const StateRow& r, intptr_t) {
  return bits_get_flag(w, static_cast<uint16_t>(r.slot), r.mask, r.kelvo);
}
// For bits stored with the opposite sense of the public value: a set bit reads as 0 and a clear
// one as 1. It has to be paired with a writer that sets the bit for 0, or a written value would
// read back reversed.
intptr_t get_bit_clear(HWND w, const StateRow& r, intptr_t) {
  return bits_get_flag(w, static_cast<uint16_t>(r.slot), r.mask, r.kelvo) ? 0 : 1;
}

// Generic writers.
intptr_t set_slot(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  write_slot(w, r, value);
  return 0;
}
// Keeps the low 16 bits with their sign, so 0xFFFF is stored as -1. Slot 92 is reachable through
// two ids: DS_UNIQUE_NAMES_16 narrows this way, DS_UNIQUE_NAMES stores the value whole.
intptr_t set_slot_int16(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  write_slot(w, r, static_cast<int16_t>(value & 0xFFFF));
  return 0;
}
// Keeps the low 16 bits without a sign, so 0xFFFF is stored as 65535. The grid steps use this
// writer.
intptr_t set_slot_uint16(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  write_slot(w, r, value & 0xFFFF);
  return 0;
}
// The bit helper takes the value's low 16 bits as its on flag.
intptr_t set_bit(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  bits_set_flag(w, static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(r.slot), r.mask,
                r.kelvo);
  return 0;
}
// Tests the whole value, unlike set_bit: 0x10000 turns the bit on here, but its low 16 bits are 0
// and would turn it off there.
intptr_t set_bit_nonzero(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  bits_set_flag(w, value != 0, static_cast<uint16_t>(r.slot), r.mask, r.kelvo);
  return 0;
}
// The writing side of get_bit_clear: writing 0 sets the bit, which then reads back as 0.
intptr_t set_bit_when_zero(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  bits_set_flag(w, value == 0, static_cast<uint16_t>(r.slot), r.mask, r.kelvo);
  return 0;
}
// Editor choices: the old choice loses its check mark in the Editor menu first.
intptr_t set_editor_choice(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  // The slot holds the menu command id of the choice, so the old item can be found only before the
  // slot is overwritten. Without a menu the choice is still stored.
  if (HMENU menu = KelvoGetEditorMenu())
    CheckMenuItem(menu, static_cast<UINT>(read_slot(w, r)), MF_BYCOMMAND | MF_UNCHECKED);
  write_slot(w, r, value);
  return 0;
}
// A menu-layout preference bit of W116, set while the popup is not shown; the menus are
// rebuilt when the word changed.
intptr_t set_menu_layout_bit(HWND w, const StateRow& r, intptr_t value, intptr_t) {
  // The whole old word is kept because MenusApplyPrefs needs it to see what changed.
  auto old = static_cast<uint32_t>(GetWindowProp(w, kSlotPrefs));
  bits_set_flag(w, value == 0, kSlotPrefs, r.mask, 0);
  // Writing the value already in force leaves the word equal and skips the rebuild. With the word
  // at 0x8 and mask 0x10, writing 0 gives 0x18, so the menus are updated and told that the old
  // word was 0x8.
  if (static_cast<uint32_t>(GetWindowProp(w, kSlotPrefs)) != old) MenusApplyPrefs(w, old);
  return 0;
}

// ---- Ids with their own reading or writing -----------------------------------------------

intptr_t get_file_name(HWND w, const StateRow&, intptr_t) {
  return reinterpret_cast<intptr_t>(KelvoGetFileName(w));
}
// The slot records modified, the public id reports saved, so the sense is reversed here and in
// set_saved.
intptr_t get_saved(HWND w, const StateRow&, intptr_t) {
  return GetWindowProp(w, kSlotModified) == 0 ? 1 : 0;
}
// Writing 0 marks the diagram modified; any other value clears the mark.
intptr_t set_saved(HWND w, const StateRow&, intptr_t value, intptr_t) {
  SetWindowProp(w, kSlotModified, value == 0 ? 1 : 0);
  return 0;
}

intptr_t get_cardinality(HWND w, const StateRow&, intptr_t) { return KelvoIsShowingCardinality(w); }
intptr_t set_cardinality(HWND w, const StateRow&, intptr_t value, intptr_t) {
  KelvoSetShowCardinality(w, value != 0);
  // The menu check marks are refreshed after the store so that they reflect the new setting. The
  // other display options below keep the same order.
  KelvoCheckMenus(w, MF_CHECKED);
  return 0;
}
intptr_t get_rel_names(HWND w, const StateRow&, intptr_t) {
  return KelvoIsShowingRelationshipName(w);
}
intptr_t set_rel_names(HWND w, const StateRow&, intptr_t value, intptr_t) {
  KelvoSetShowRelationshipName(w, value != 0);
  KelvoCheckMenus(w, MF_CHECKED);
  return 0;
}
intptr_t get_alternate_keys(HWND w, const StateRow&, intptr_t) {
  return KelvoIsShowingAlternateKeys(w);
}
intptr_t set_alternate_keys(HWND w, const StateRow&, intptr_t value, intptr_t) {
  KelvoSetShowAlternateKeys(w, value != 0);
  KelvoCheckMenus(w, MF_CHECKED);
  return 0;
}
intptr_t set_option_49834(HWND w, const StateRow&, intptr_t value, intptr_t) {
  // Stores 0 or 1 whatever non-zero value is given. Reading needs no handler of its own and goes
  // through get_slot.
  SetWindowProp(w, kSlotOptionOnlyLevel, value != 0);
  KelvoCheckMenus(w, MF_CHECKED);
  return 0;
}

// Exposes just the lowest bit of the slot; this id has no writer.
intptr_t get_display_pair_bit1(HWND w, const StateRow&, intptr_t) {
  return GetWindowProp(w, kSlotDisplayPair) & 1;
}

// A level missing from kInternalLevels reads as -1.
intptr_t get_display_level(HWND w, const StateRow&, intptr_t) {
  return public_level(KelvoGetDisplayLevel(w));
}
// Takes the public number and stores the internal one: 3 is stored as 5, and get_display_level
// turns 5 back into 3.
intptr_t set_display_level(HWND w, const StateRow&, intptr_t value, intptr_t) {
  // A public number outside 0 to 7 names no internal level: nothing is stored.
  if (value >= 0 && value < 8) KelvoSetDisplayLevel(w, kInternalLevels[value]);
  return 0;
}
intptr_t get_physical_display_level(HWND w, const StateRow&, intptr_t) {
  auto internal = static_cast<int32_t>(KelvoGetWindowProp(w, kSlotLevelPhysical));
  // Internal level 7 is withheld and reads as -1, although the table would give 5 for it.
  return internal == 7 ? -1 : public_level(internal);
}

// Folds the zoom slot into three classes: 2 gives 1, 4 gives 2 and everything else gives 0. The
// zoom value cannot be recovered from the class.
intptr_t get_zoom_class(HWND w, const StateRow&, intptr_t) {
  intptr_t zoom = GetWindowProp(w, kSlotZoom);
  return zoom == 2 ? 1 : zoom == 4 ? 2 : 0;
}

// A negative argument asks for the capacity, any other is an index counted from 0. With a capacity
// of 10, -1 gives 10 and 10 gives 0; an unused entry also gives 0, as a null pointer.
intptr_t get_font_table(HWND w, const StateRow&, intptr_t argument) {
  int32_t count = font_table_count(w);
  if (argument < 0) return count;
  if (argument >= count) return 0;
  return reinterpret_cast<intptr_t>(font_table_entry(w, static_cast<int32_t>(argument)));
}
// The font comes in through the argument, and the value says where it goes. 0 adds without
// replacing; a positive value counts from 1, so 3 replaces index 2. Reading counts from 0, so an
// index that was read needs 1 added before it is written back.
intptr_t set_font_table(HWND w, const StateRow&, intptr_t value, intptr_t argument) {
  const auto* font = reinterpret_cast<const LOGFONT*>(argument);
  if (!font || value < 0) return -1;
  if (value == 0) return font_table_add(w, font, 0, false);
  return font_table_add(w, font, static_cast<int32_t>(value - 1), true);
}
intptr_t get_font_group(HWND w, const StateRow&, intptr_t argument) {
  return font_table_group_font(w, static_cast<int32_t>(argument));
}
// On writing, the value is the group and the argument the font index; on reading, the argument is
// the group.
intptr_t set_font_group(HWND w, const StateRow&, intptr_t value, intptr_t argument) {
  font_table_set_group_font(w, static_cast<int32_t>(value), static_cast<int32_t>(argument));
  return 0;
}
intptr_t get_color_table(HWND w, const StateRow&, intptr_t argument) {
  int32_t count = color_table_count(w);
  if (argument < 0) return count;
  // Past the end the answer is 0, which is also the colour black, so a caller has to compare its
  // index with the capacity to tell them apart. An unused entry inside the table gives -1.
  if (argument >= count) return 0;
  return color_table_entry(w, static_cast<int32_t>(argument));
}
// Uses the same numbering as set_font_table. The argument is a plain colour, so 0 is accepted as
// black where the font writer refuses a null pointer.
intptr_t set_color_table(HWND w, const StateRow&, intptr_t value, intptr_t argument) {
  if (value < 0) return -1;
  auto colour = static_cast<COLORREF>(argument);
  if (value == 0) return color_table_add(w, colour, 0, false);
  return color_table_add(w, colour, static_cast<int32_t>(value - 1), true);
}
intptr_t get_color_group(HWND w, const StateRow&, intptr_t argument) {
  return color_table_group_color(w, static_cast<int32_t>(argument));
}
// The value selects the colour slot and the argument is the colour index stored in it.
intptr_t set_color_group(HWND w, const StateRow&, intptr_t value, intptr_t argument) {
  color_table_set_group_color(w, static_cast<int32_t>(value), static_cast<int32_t>(argument));
  return 0;
}

// Copies text into a host buffer of kDiagramStateBufferSize bytes, cut to fit with
// double-byte pairs kept whole.
void copy_to_buffer(char* buffer, size_t size, const char* text) {
  size_t n = 0;
  // One byte is held back for the terminator, so the size must be at least 1. With a size of 4,
  // "abcd" is cut to "abc".
  while (text[n] && n + 1 < size) {
    bool pair = text[n + 1] && kvostr_is_dbcs_pair(static_cast<unsigned char>(text[n]),
                                                   static_cast<unsigned char>(text[n + 1]));
    // A pair needs two bytes plus the terminator. With a size of 4 and n at 2 it does not fit, so
    // copying stops at 2 rather than leaving half a character.
    if (pair && n + 2 >= size) break;
    n += pair ? 2 : 1;
  }
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

// The argument is the host's buffer, which must hold kDiagramStateBufferSize bytes. Its address is
// returned on success and 0 when it is null.
intptr_t get_dbms_name(HWND w, const StateRow&, intptr_t argument) {
  auto* buffer = reinterpret_cast<char*>(argument);
  if (!buffer) return 0;
  // The name is formatted at its full size first and then cut to the host's buffer.
  char name[kDbmsFormatNameSize];
  dbms_format_name(name, KelvoGetDBMS(w), KelvoGetDBMSVersion(w));
  copy_to_buffer(buffer, kDiagramStateBufferSize, name);
  return argument;
}
intptr_t set_dbms_name(HWND w, const StateRow&, intptr_t value, intptr_t) {
  DiagramSetTargetFromName(w, reinterpret_cast<const char*>(value));
  return 0;
}

intptr_t get_scroll_x(HWND w, const StateRow&, intptr_t) { return GetScrollPos(w, SB_HORZ); }
intptr_t get_scroll_y(HWND w, const StateRow&, intptr_t) { return GetScrollPos(w, SB_VERT); }
intptr_t set_scroll_x(HWND w, const StateRow&, intptr_t value, intptr_t) {
  // Goes through the scroll handler rather than setting the bar's position directly, which would
  // move the thumb but not the view.
  scroll_to(w, SB_HORZ, value);
  return 0;
}
intptr_t set_scroll_y(HWND w, const StateRow&, intptr_t value, intptr_t) {
  scroll_to(w, SB_VERT, value);
  return 0;
}

// File-record fields: the window must be set up; without a record nothing is read or
// written.
intptr_t get_tool(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  return record ? record->current_tool : 0;
}
intptr_t set_tool(HWND w, const StateRow&, intptr_t value, intptr_t) {
  // The value is a command id, and the tool is chosen by running that command. The record field
  // that get_tool reads is not written here.
  kvoCommand(w, static_cast<UINT>(value));
  return 0;
}
intptr_t get_repository_text(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  // Points at the record's own text, so it is valid no longer than the record and shows later
  // writes.
  return record ? reinterpret_cast<intptr_t>(record->repository_text) : 0;
}
// A null text is stored as an empty one, which is how a host clears the field.
intptr_t set_repository_text(HWND w, const StateRow&, intptr_t value, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  const auto* text = reinterpret_cast<const char*>(value);
  // A longer text is cut to the field (pairs kept whole); nothing is written past it.
  if (record) copy_to_buffer(record->repository_text, kFileRecordReposTextSize, text ? text : "");
  return 0;
}
intptr_t get_repository_session(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  return record ? record->repository_session : 0;
}
intptr_t set_repository_session(HWND w, const StateRow&, intptr_t value, intptr_t) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(w))
    record->repository_session = static_cast<int32_t>(value);
  return 0;
}
intptr_t get_repository_word(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  return record ? record->repository_word : 0;
}
intptr_t set_repository_word(HWND w, const StateRow&, intptr_t value, intptr_t) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(w))
    record->repository_word = static_cast<int32_t>(value);
  return 0;
}
intptr_t get_repository_block(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  return record ? reinterpret_cast<intptr_t>(record->repository_block) : 0;
}
intptr_t set_repository_block(HWND w, const StateRow&, intptr_t value, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  const void* words = reinterpret_cast<const void*>(value);
  // The caller must supply as many bytes as the record's block holds, since the full size is
  // copied. A null pointer leaves the block as it was.
  if (record && words)
    std::memcpy(record->repository_block, words, sizeof record->repository_block);
  return 0;
}
intptr_t get_list_filter(HWND w, const StateRow&, intptr_t) {
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  return record ? record->list_filter : 0;
}
intptr_t set_list_filter(HWND w, const StateRow&, intptr_t value, intptr_t) {
  if (DiagramFileRecord* record = DiagramGetFileRecord(w))
    record->list_filter = static_cast<int32_t>(value);
  return 0;
}

// Works on the cursor for the whole process, so the window is ignored and the row does not ask for
// slot arrays.
intptr_t set_wait_cursor(HWND, const StateRow&, intptr_t value, intptr_t) {
  const DiagramSharedObjects& shared = diagram_shared_objects();
  HCURSOR cursor = value != 0 ? LoadCursor(nullptr, IDC_WAIT) : shared.arrow_cursor;
  // Covers a missing shared arrow as well as a wait cursor that failed to load, so that a null
  // handle does not hide the pointer.
  if (!cursor) cursor = LoadCursor(nullptr, IDC_ARROW);
  // The cursor is recorded as well as shown, because SetCursor alone lasts only until the next
  // call that sets another one.
  KelvoSetCurrentCursor(cursor);
  SetCursor(cursor);
  return 0;
}

// The diagram counts as read-only while a locked path is recorded for its window.
intptr_t get_read_only(HWND w, const StateRow&, intptr_t) {
  return FileGetLockedPath(w) != nullptr ? 1 : 0;
}

intptr_t get_current_dbms(HWND, const StateRow&, intptr_t) {
  // Answers for the current window, not for the one passed in.
  return KelvoGetDBMS(kvo_current_window());
}
intptr_t get_client_name(HWND w, const StateRow&, intptr_t) {
  return reinterpret_cast<intptr_t>(ClientGetName(KelvoGetClient(w), 0));
}
intptr_t set_client_name(HWND w, const StateRow&, intptr_t value, intptr_t) {
  const auto* name = reinterpret_cast<const char*>(value);
  if (!name) return 0;
  int32_t client = ClientGetId(name);
  if (client < 0) return 0;  // an unknown name leaves the client tool as it is
  // The name has been checked by now, so neither the menus nor the window's client change for a
  // null or unknown one.
  ClientUpdateMenus(client);
  KelvoSetClient(w, client);
  return 0;
}
intptr_t get_dbms_version(HWND w, const StateRow&, intptr_t) { return KelvoGetDBMSVersion(w); }

intptr_t get_default_datatype(HWND w, const StateRow&, intptr_t argument) {
  auto* buffer = reinterpret_cast<char*>(argument);
  if (!buffer) return 0;
  // The string belongs to this function: it is copied to the host's buffer and then freed. When
  // there is no datatype the result is 0 and the buffer is left untouched.
  hstring datatype = KelvoGetDefaultDatatype(w);
  if (!datatype) return 0;
  copy_to_buffer(buffer, kDiagramStateBufferSize, datatype);
  mem_free(datatype);
  return argument;
}
intptr_t set_default_datatype(HWND w, const StateRow&, intptr_t value, intptr_t) {
  KelvoSetDefaultDatatype(w, reinterpret_cast<const char*>(value));
  return 0;
}

// Lets DS_CASCADE_RADIO_BOX be written while its reading stays 0 whatever the bit holds.
intptr_t get_zero(HWND, const StateRow&, intptr_t) { return 0; }
// Backs DS_PRESENT, which answers 1 even for a window without slot arrays.
intptr_t get_one(HWND, const StateRow&, intptr_t) { return 1; }

intptr_t get_ri_defaults(HWND w, const StateRow&, intptr_t) {
  return reinterpret_cast<intptr_t>(RefintegDefaultsToString(w));
}
intptr_t set_ri_defaults(HWND w, const StateRow&, intptr_t value, intptr_t) {
  RefintegDefaultsFromString(w, reinterpret_cast<const char*>(value));
  return 0;
}
intptr_t get_synch_options(HWND w, const StateRow&, intptr_t) {
  return reinterpret_cast<intptr_t>(SyncSettingsGetState(w));
}
intptr_t set_synch_options(HWND w, const StateRow&, intptr_t value, intptr_t) {
  SyncSettingsSetState(w, reinterpret_cast<const char*>(value));
  // Runs after the new settings are in place, so the reset does not work from the old ones.
  kvoResetSynchTypeUds(1);
  return 0;
}

// One row per id that has a reading or a writing, in id order.
const StateRow kStateRows[] = {
    {DS_FILE_NAME, get_file_name, nullptr, 0, false, 0, false},
    {DS_SAVED, get_saved, set_saved, 0, false, 0},
    {DS_SHOW_CARDINALITY, get_cardinality, set_cardinality, 0, false, 0},
    {DS_PHYSICAL_LEVEL, get_slot, set_slot, 40, false, 0},
    {DS_DISPLAY_PAIR_BIT1, get_display_pair_bit1, nullptr, 0, false, 0},
    {DS_EDITOR_CHOICE, get_slot, set_editor_choice, kSlotEditorChoice, false, 0},
    {DS_EDITOR_CHOICE_2, get_slot, set_editor_choice, kSlotEditorChoice2, false, 0},
    {DS_PAGE_GRID, get_slot, set_slot, 56, false, 0},
    {DS_BOX_WIDTH_LIMIT, get_slot, set_slot, 64, false, 0},
    {DS_BOX_LINES_LIMIT, get_slot, set_slot, 66, false, 0},
    {DS_DISPLAY_LEVEL, get_display_level, set_display_level, 0, false, 0},
    {DS_ZOOM_CLASS, get_zoom_class, nullptr, 0, false, 0},
    {DS_SNAP_GRID, get_slot, set_slot_int16, 80, false, 0},
    {DS_GRID_STEP_X, get_slot, set_slot_uint16, 82, false, 0},
    {DS_GRID_STEP_Y, get_slot, set_slot_uint16, 84, false, 0},
    {DS_UNIQUE_NAMES_16, get_slot, set_slot_int16, 92, false, 0},
    {DS_MIGRATION_OPTION, get_slot, set_slot, 102, false, 0},
    {DS_FONT_TABLE, get_font_table, set_font_table, 0, false, 0},
    {DS_FONT_GROUP, get_font_group, set_font_group, 0, false, 0},
    {DS_SCHEMA_PREVIEW, get_bit, set_bit, kSlotDisplayBits, false, 0x2},
    {DS_UNIQUE_NAMES, get_slot, set_slot, 92, false, 0},
    {DS_DBMS_NAME, get_dbms_name, set_dbms_name, 0, false, 0},
    {DS_SCROLL_X, get_scroll_x, set_scroll_x, 0, false, 0},
    {DS_SCROLL_Y, get_scroll_y, set_scroll_y, 0, false, 0},
    {DS_TOOL, get_tool, set_tool, 0, false, 0},
    {DS_SHOW_UPDATED, nullptr, set_bit, kSlotShowUpdated, false, 0x1 | 0x8},
    {DS_REPOSITORY_TEXT, get_repository_text, set_repository_text, 0, false, 0},
    {DS_REPOSITORY_SESSION, get_repository_session, set_repository_session, 0, false, 0},
    {DS_REPOSITORY_WORD, get_repository_word, set_repository_word, 0, false, 0},
    {DS_REPOSITORY_BLOCK, get_repository_block, set_repository_block, 0, false, 0},
    {DS_WAIT_CURSOR, nullptr, set_wait_cursor, 0, false, 0, false},
    {DS_EDITOR_POPUP_SHOWN, get_bit_clear, set_menu_layout_bit, kSlotPrefs, false, 0x10},
    {DS_DISPLAY_POPUP_SHOWN, get_bit_clear, set_menu_layout_bit, kSlotPrefs, false, 0x8},
    {DS_SHOW_REL_NAMES, get_rel_names, set_rel_names, 0, false, 0},
    {DS_DISPLAY_OPTION_49834, get_slot, set_option_49834, kSlotOptionOnlyLevel, false, 0},
    {DS_SHOW_ALTERNATE_KEYS, get_alternate_keys, set_alternate_keys, 0, false, 0},
    {DS_READ_ONLY, get_read_only, nullptr, 0, false, 0},
    {DS_COLOR_TABLE, get_color_table, set_color_table, 0, false, 0},
    {DS_COLOR_GROUP, get_color_group, set_color_group, 0, false, 0},
    {DS_CURRENT_DBMS, get_current_dbms, nullptr, 0, false, 0, false},
    {DS_CLIENT_NAME, get_client_name, set_client_name, 0, false, 0},
    {DS_DBMS_VERSION, get_dbms_version, nullptr, 0, false, 0},
    {DS_DEFAULT_DATATYPE, get_default_datatype, set_default_datatype, 0, false, 0},
    {DS_NOTATION_LOGICAL, get_slot, set_slot, 58, true, 0},
    {DS_CASCADE_RADIO_BOX, get_zero, set_bit, kSlotPrefs, false, 0x4},
    {DS_REPORT_ITEMS, get_bit, set_bit_nonzero, kSlotPrefs, false, 0x20},
    {DS_RI_DEFAULTS, get_ri_defaults, set_ri_defaults, 0, false, 0},
    {DS_SYNCH_OPTIONS, get_synch_options, set_synch_options, 0, false, 0},
    {DS_PRESENT, get_one, nullptr, 0, false, 0, false},
    {DS_NULL_OPTION_BITS, get_slot, set_slot, 114, false, 0},
    {DS_LIST_FILTER, get_list_filter, set_list_filter, 0, false, 0},
    {DS_NOTATION_PHYSICAL, get_slot, set_slot, 75, true, 0},
    {DS_EDITOR_CHOICE_PHYSICAL, get_slot, set_editor_choice, kSlotEditorPhysical, true, 0},
    {DS_DISPLAY_LEVEL_PHYSICAL, get_physical_display_level, nullptr, 0, false, 0},
    {DS_OPTION_97, get_bit, set_bit, kSlotDisplayBits, false, 0x40000},
    {DS_OPTION_98, get_bit_clear, set_bit_when_zero, kSlotDisplayBits, false, 0x80000},
    {DS_OPTION_99, get_bit, set_bit, kSlotDisplayBits, false, 0x100000},
    {DS_OPTION_100, get_bit_clear, set_bit_when_zero, kSlotDisplayBits, false, 0x2000000},
    {DS_OPTION_101, get_bit, set_bit, kSlotDisplayBits, false, 0x4000000},
    {DS_OPTION_102, get_bit_clear, set_bit_when_zero, kSlotDisplayBits, false, 0x8000000},
    {DS_DIMENSIONAL_RULES, get_bit, set_bit, kSlotDimensional, true, 0x1},
};

// The table is searched from the start and the first match wins, so an id must have a single row.
// Null means a reserved or unknown id, and each public function below turns it into its own
// answer.
const StateRow* row_for(int32_t id) {
  for (const StateRow& row : kStateRows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

// Lets a caller tell an id without a reading from one whose value happens to be -1, since
// kvoGetDiagramState returns -1 for both.
int DiagramStateHasReading(int32_t id) {
  const StateRow* row = row_for(id);
  return row && row->get ? 1 : 0;
}

// Useful before a write, because kvoSetDiagramState returns 0 for an id without a writer just as
// many writers do on success.
int DiagramStateHasWriting(int32_t id) {
  const StateRow* row = row_for(id);
  return row && row->set ? 1 : 0;
}

intptr_t kvoGetDiagramState(HWND window, int32_t id, intptr_t argument) {
  const StateRow* row = row_for(id);
  // The row is checked before the window, so an id without a reading gives -1 even on a window
  // that is not set up. A readable id that needs the missing arrays gives 0.
  if (!row || !row->get) return -1;
  if (row->needs_arrays && !has_arrays(window)) return 0;
  return row->get(window, *row, argument);
}

// Finds the row and hands the value to its writer. Writing 3 to DS_DISPLAY_LEVEL reaches
// set_display_level, which passes on internal level 5. For the font and colour tables the result
// is that of the add; the other writers return 0.
intptr_t kvoSetDiagramState(HWND window, int32_t id, intptr_t value, intptr_t argument) {
  const StateRow* row = row_for(id);
  if (!row || !row->set) return 0;
  if (row->needs_arrays && !has_arrays(window)) {
    // Nothing to keep a value in; the table operations report that nothing was added.
    return id == DS_FONT_TABLE || id == DS_COLOR_TABLE ? -1 : 0;
  }
  return row->set(window, *row, value, argument);
}
