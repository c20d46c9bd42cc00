// Stored-procedure and pre/post script templates of a diagram. Both kinds keep a
// schema-level and a table-level template list and a schema attachment list in the
// diagram's Kelvo properties, and one attachment list per table or view in its record;
// an attachment row points at a template row and is stored as the template's id. The two
// kinds differ only in data (slots, counter, name width, what "every new table" means),
// held in one row each of kFamilies.
#include "templates/procedure_templates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "companions/templates/templates.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "schemagen/command_list.h"
#include "schemagen/gen_target.h"
#include "state/current_window.h"
#include "targets/ddl_writers.h"
#include "templates/expander.h"

namespace {

// One row per kind of template. Most helpers below take the row number f and read slots, counter
// and attachment member from here, so both kinds run through the same code. The column layouts and
// the attachment reader take it as a template argument instead, because a column callback has no
// parameter that could carry the kind.
struct Family {
  int schema_slot;      // schema-level template list
  int table_slot;       // table-level template list
  int schema_att_slot;  // schema attachment list
  // Row number handed to ModelNextTemplateId when a template needs a fresh id.
  int counter_row;      // ModelNextTemplateId row
  int name_width;
  intptr_t family;  // the expansion context's template family
  // Pointer to member that lets entity_atts pick the record's list for this kind. The record holds
  // it as void*, and entity_atts gives it back as a table pointer.
  void* EntityRecord::*attachments;
};
// These values index kFamilies and g_state and match the <0> and <1> instantiations of the layout
// functions, so they must stay 0 and 1 in this order.
enum : int { kSp = 0, kTpp = 1 };
// The order follows the fields: schema list, table list, schema attachments. SPTmplsDetach and
// TppTmplsDetach repeat these slot numbers as literals, so a slot changed here must be changed
// there too.
const Family kFamilies[2] = {
    {24, 26, 25, 0, 35, 1, &EntityRecord::sp_templates},
    {50, 49, 52, 1, 26, 2, &EntityRecord::script_templates},
};
// Resource strings that can_delete uses as printf formats with the template name as the single
// argument. The table message is followed by the names of the tables.
enum : int { kMsgTablesAttached = 86, kMsgSchemaAttached = 87 };

// Module state per kind: the last attachment copy handed out for editing and the template
// list stored attachment ids resolve against while a model is read.
struct FamilyState {
  // Borrowed pointer to the last copy made by schema_atts or table_atts. Both levels share it, so
  // a new copy replaces the previous one here. delete_template removes rows from it, and
  // can_delete looks into it.
  UdsTable* edit_atts;
  // Borrowed pointer that read_attachment searches. read_lists moves it on from the schema list to
  // the table list, so what an id means depends on when it is read.
  UdsTable* read_list;
};
FamilyState g_state[2] = {};
// Forgets the pointers and deletes no table.
void reset_state() {
  g_state[0] = FamilyState{};
  g_state[1] = FamilyState{};
}
const KvoResetRegistrar kReset(&reset_state);

// Looks a list up without creating it; the result is null for a null window or an empty slot. Use
// get_list or schema_atts where a missing list has to come into being.
UdsTable* slot_table(HWND window, int slot) {
  return window ? reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, slot)) : nullptr;
}
// Overwrites the slot without deleting the table it held. A caller that wants the old table gone
// deletes it first, as free_lists does.
void set_slot(HWND window, int slot, UdsTable* table) {
  KelvoSetWindowProp(window, slot, reinterpret_cast<intptr_t>(table));
}

// Calls fn with each row and its slot number, passing over slots that have no row; a null table
// counts as empty. The slot count is taken once and the walk goes by index, so fn may delete a
// row, but uds_compact has to wait until the walk is over.
template <typename Fn>
void for_each_row(UdsTable* t, Fn fn) {
  int32_t slots = t ? uds_get_nslots(t) : 0;
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) fn(row, i);
}

// The code's text form: white space shown as blanks.
hstring code_to_string(UdsTable*, UdsValue value, int, UdsRow) {
  // The blanks go into a duplicate, so the stored code keeps its line breaks.
  hstring text = kvostr_dup(reinterpret_cast<const char*>(value));
  if (text) kvostr_replace_chars(text, ' ', "\t\n\v\f\r");
  return text;
}
// The repository id: 4 bytes, kept only in a repository session, which this library does
// not hold.
void write_jtr(UdsValue value, UdsStream* s, UdsRow) {
  udsio_write_int32(s, static_cast<int32_t>(value));
}
// The four bytes must be consumed so that the next column is read from the right place. Their
// value is dropped, and the cell is set to 0.
void read_jtr(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t id = 0;
  udsio_read_int32(s, &id);
  *out = 0;
}

template <int F>
void apply_list_layout(UdsTable* t) {
  static const uint16_t kTypes[] = {UDS_STRING, UDS_STRING, UDS_INT,
                                    UDS_LONG,   UDS_LONG,   UDS_HANDLE};
  const int widths[] = {kFamilies[F].name_width, 64, 9, 0, 0, 0};
  // Works on a fresh table and on one that has columns already: an existing column gets its type
  // set, a missing one is added. merge_pasted moves the same six cells by number, so a column
  // added here needs a change there as well.
  for (int i = 0; i < 6; ++i) {
    if (i < uds_get_ncols(t))
      uds_set_col_type(t, i, kTypes[i]);
    else
      uds_add_col(t, kTypes[i], kvostr_dup(""), widths[i], kvostr_dup(""), 0);
  }
  // The callbacks are set whether the columns were just added or were there before.
  uds_set_col_to_string(t, kProcCode, code_to_string);
  uds_set_col_write(t, kProcJtrId, write_jtr);
  uds_set_col_read(t, kProcJtrId, read_jtr);
  UdpListInstallColumn(t, kProcUdps);
}

// An attachment cell is stored as its template's id and read back through the list read
// last; an id that is not there gives a null cell, which generates nothing.
void write_attachment(UdsValue value, UdsStream* s, UdsRow) {
  // The pointer has no meaning outside this session, so the id of the row goes to the stream. A
  // null cell is written as 0.
  auto tmpl = reinterpret_cast<UdsRow>(value);
  udsio_write_int32(s, tmpl ? static_cast<int32_t>(uds_GetInt(kProcId, tmpl)) : 0);
}
// Turns a stored id back into a row pointer: with 7 in the stream, the cell gets the first row of
// read_list whose id is 7. The list must therefore be in place before attachments are read. The
// same search serves both kinds, because it looks at nothing but the id column.
template <int F>
void read_attachment(UdsValue* out, UdsStream* s, UdsRow) {
  int32_t id = 0;
  *out = 0;
  // The cell was set to null beforehand, so a failed read leaves no stray pointer in it.
  if (!udsio_read_int32(s, &id)) return;
  *out = reinterpret_cast<UdsValue>(SPTmplsFindById(g_state[F].read_list, id));
}
// The row that an attachment cell points at belongs to a template list. Deleting an attachment
// list must therefore leave that row alone.
void free_nothing(UdsValue, UdsRow) {}
// A copied attachment list points at the same template rows as its source, which is why holds can
// compare pointers in the edit copy too.
UdsValue copy_pointer(int col, UdsRow source) { return source[col]; }

template <int F>
void apply_att_layout(UdsTable* t) {
  if (uds_get_ncols(t) < 1)
    uds_add_col(t, UDS_HANDLE, kvostr_dup(""), 0, nullptr, 0);
  else
    uds_set_col_type(t, 0, UDS_HANDLE);
  uds_set_col_write(t, 0, write_attachment);
  uds_set_col_read(t, 0, read_attachment<F>);
  uds_set_col_free(t, 0, free_nothing);
  uds_set_col_copy(t, 0, copy_pointer);
}

// Gives a table its columns and callbacks at birth. The result is null if uds_create fails.
UdsTable* new_table(void (*layout)(UdsTable*)) {
  UdsTable* t = uds_create();
  if (t) layout(t);
  return t;
}
UdsTable* new_list(int f) {
  return new_table(f == kSp ? apply_list_layout<0> : apply_list_layout<1>);
}
UdsTable* new_atts(int f) {
  return new_table(f == kSp ? apply_att_layout<0> : apply_att_layout<1>);
}

// Returns the diagram's own list, making and storing an empty one on first use. A nonzero which
// means the table level. With copy given, the caller also gets a duplicate to edit; its rows are
// other rows than the originals, so can_delete goes from one to the other by id.
UdsTable* get_list(int f, HWND window, int which, UdsTable** copy) {
  if (copy) *copy = nullptr;
  if (!window) return nullptr;
  int slot = which ? kFamilies[f].table_slot : kFamilies[f].schema_slot;
  UdsTable* list = slot_table(window, slot);
  if (!list && (list = new_list(f)) != nullptr) set_slot(window, slot, list);
  if (copy && list) *copy = uds_copy(list);
  return list;
}
UdsTable* schema_atts(int f, HWND window, UdsTable** copy) {
  if (copy) *copy = nullptr;
  if (!window) return nullptr;
  UdsTable* atts = slot_table(window, kFamilies[f].schema_att_slot);
  if (!atts && (atts = new_atts(f)) != nullptr)
    set_slot(window, kFamilies[f].schema_att_slot, atts);
  // The copy is remembered at the moment it is handed out, so that a template deleted during the
  // edit can be taken out of it as well. A call without copy leaves the remembered one alone.
  if (copy && atts) g_state[f].edit_atts = *copy = uds_copy(atts);
  return atts;
}
// Returns a reference, so that callers can replace or clear the record's list as well as read it.
// The entity must not be null, and the list itself may be.
UdsTable*& entity_atts(int f, EntityRecord* entity) {
  return reinterpret_cast<UdsTable*&>(entity->*kFamilies[f].attachments);
}
// Creates the table's list on first use, even for a caller that just looks. Code that must not
// create one, such as generation, goes through entity_atts instead.
UdsTable* table_atts(int f, EntityRecord* entity, UdsTable** copy) {
  if (copy) *copy = nullptr;
  if (!entity) return nullptr;
  UdsTable*& atts = entity_atts(f, entity);
  if (!atts) atts = new_atts(f);
  if (copy && atts) g_state[f].edit_atts = *copy = uds_copy(atts);
  return atts;
}

// Compares row pointers, not names or ids. A null tmpl would match a null cell, so the public
// wrappers test for it first.
bool holds(UdsTable* atts, UdsRow tmpl) {
  bool found = false;
  for_each_row(atts, [&](UdsRow row, int32_t) {
    found = found || reinterpret_cast<UdsRow>(row[0]) == tmpl;
  });
  return found;
}
// Does not look for an existing entry: adding the same template twice gives two rows, and its text
// would be generated twice.
void add_attachment(UdsTable* atts, UdsRow tmpl) {
  if (!atts) return;
  if (UdsRow row = uds_add_new_row(atts)) row[0] = reinterpret_cast<UdsValue>(tmpl);
}
// Removes the first match. The slot number is kept until the walk has ended, because compacting
// during it would disturb the indexes.
void remove_attachment(UdsTable* atts, UdsRow tmpl) {
  int32_t at = -1;
  for_each_row(atts, [&](UdsRow row, int32_t i) {
    if (at < 0 && reinterpret_cast<UdsRow>(row[0]) == tmpl) at = i;
  });
  if (at < 0) return;
  uds_delete_row_at(atts, at);
  uds_compact(atts);
}
// Needed because a list can hold the same template more than once. Each pass takes one row away,
// so the loop ends.
void remove_every_attachment(UdsTable* atts, UdsRow tmpl) {
  while (holds(atts, tmpl)) remove_attachment(atts, tmpl);
}

// Adds a template under the given id, or under the next free one when id is -1. A null list or
// name adds nothing, and a null code is stored as an empty string.
UdsRow add_with_id(int f, UdsTable* list, const char* name, const char* code, int32_t flags,
                   int32_t id) {
  if (!list || !name) return nullptr;
  UdsRow row = uds_add_new_row(list);
  if (!row) return nullptr;
  // The counter is the one of the current window, since neither the list nor the caller names a
  // window here.
  if (id == -1) id = ModelNextTemplateId(kvo_current_window(), kFamilies[f].counter_row);
  row[kProcName] = reinterpret_cast<UdsValue>(kvostr_dup(name));
  row[kProcCode] = reinterpret_cast<UdsValue>(kvostr_dup(code ? code : ""));
  row[kProcFlags] = flags;
  row[kProcId] = id;
  return row;
}

// Each output pointer may be null. The flags are also the return value, so 0 can mean a null
// template as well as a template without flags; with a null template the outputs stay untouched.
int32_t get_tmpl(UdsRow tmpl, const char** name, const char** code, int32_t* flags) {
  if (!tmpl) return 0;
  if (name) *name = uds_GetText(kProcName, tmpl);
  if (code) *code = uds_GetText(kProcCode, tmpl);
  auto value = static_cast<int32_t>(uds_GetInt(kProcFlags, tmpl));
  if (flags) *flags = value;
  return value;
}
// A null name keeps the present one, while code and flags are set on each call. The id does not
// change, so stored attachments still find the template after a rename.
int32_t set_tmpl(UdsRow tmpl, const char* name, const char* code, int32_t flags) {
  if (!tmpl) return 0;
  if (name) {
    mem_free(reinterpret_cast<void*>(tmpl[kProcName]));
    tmpl[kProcName] = reinterpret_cast<UdsValue>(kvostr_dup(name));
  }
  tmpl[kProcCode] =
      reinterpret_cast<UdsValue>(kvostr_assign(reinterpret_cast<hstring>(tmpl[kProcCode]), code));
  tmpl[kProcFlags] = flags;
  return flags;
}

// Deletes a template of either list of the current diagram. It first leaves the
// attachment lists of its level and the attachment copy being edited, so that no list is
// left pointing at a freed row for the next generation to read.
void delete_template(int f, UdsTable* list, UdsRow tmpl) {
  if (!list || !tmpl) return;
  HWND window = kvo_current_window();
  // The level is found by comparing the list with the window's two slots. A list that is neither
  // of them, such as an edit copy, has no attachments of its own to clean, and just the remembered
  // copy is treated.
  if (window && list == slot_table(window, kFamilies[f].schema_slot)) {
    remove_every_attachment(slot_table(window, kFamilies[f].schema_att_slot), tmpl);
  } else if (window && list == slot_table(window, kFamilies[f].table_slot)) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      remove_every_attachment(entity_atts(f, e), tmpl);
  }
  // An open edit copy would otherwise bring the pointer to the freed row back when it is
  // committed.
  remove_every_attachment(g_state[f].edit_atts, tmpl);
  // The row is deleted by slot number within the walk, and the list is compacted once the walk is
  // done.
  for_each_row(list, [&](UdsRow row, int32_t i) {
    if (row == tmpl) uds_delete_row_at(list, i);
  });
  uds_compact(list);
}

// Gives the first match and passes over rows without a name. The nocase flag chooses between the
// two comparisons, both of which give 0 for equal names.
UdsRow find_by_name(UdsTable* list, const char* name, bool nocase) {
  UdsRow found = nullptr;
  if (!name) return nullptr;
  for_each_row(list, [&](UdsRow row, int32_t) {
    const char* own = uds_GetText(kProcName, row);
    if (!found && own && (nocase ? kvostr_icmp(own, name) : std::strcmp(own, name)) == 0)
      found = row;
  });
  return found;
}
// With table_first set, the table list is searched first and the schema list is the fallback.
// Without it the table list is not searched at all. Case counts here, unlike in SPTmplsFindByName.
UdsRow lookup_by_name(int f, HWND window, const char* name, int table_first) {
  if (!window || !name) return nullptr;
  UdsRow found = nullptr;
  if (table_first) found = find_by_name(slot_table(window, kFamilies[f].table_slot), name, false);
  if (!found) found = find_by_name(slot_table(window, kFamilies[f].schema_slot), name, false);
  return found;
}

// Builds a new attachment list for a table about to be created and returns it without storing it
// anywhere, so it passes to the caller.
UdsTable* defaults_for_new_table(int f) {
  HWND window = kvo_current_window();
  UdsTable* atts = new_atts(f);
  for_each_row(slot_table(window, kFamilies[f].table_slot), [&](UdsRow row, int32_t) {
    intptr_t flags = uds_GetInt(kProcFlags, row);
    // Stored procedures need flags equal to exactly 1, so a value of 3 does not qualify. Scripts
    // need the one bit, whatever other bits are set.
    if (f == kSp ? flags == 1 : (flags & kScriptForNewTables) != 0) add_attachment(atts, row);
  });
  return atts;
}

// Common path of both kinds into tmpl_expand. The context carries the template row and its family,
// which is how expansion knows which kind it works for. With neither code nor template there is
// nothing to expand, and text comes back as it was, or as an empty string if it was null.
hstring expand(int f, hstring text, const char* code, UdsRow tmpl, EntityRecord* object,
               DbmsId dbms, TmplVars* vars) {
  if (!text) text = kvostr_empty();
  if (!code && !tmpl) return text;
  TmplContext context;
  TmplContextInit(&context);
  context.templateRow = tmpl;
  context.templateFamily = kFamilies[f].family;
  return tmpl_expand(text, code, object, nullptr, dbms, nullptr, vars, &context);
}

hstring append_breaks(hstring text) {
  return kvostr_append_newline(kvostr_append_newline(text, " "), " ");
}

int write_lists(int f, HWND window, UdsStream* stream, int partial) {
  if (partial) {
    // The clipboard takes the distinct templates attached to the selected tables; this
    // library's clipboard copies no selection yet, so the section is an empty list.
    UdsTable* empty = new_list(f);
    int ok = uds_write(empty, stream, nullptr);
    uds_delete(empty);
    return ok;
  }
  // read_lists depends on this order: the schema attachments are stored as ids and can be resolved
  // only once the schema templates are there. Lists that do not exist yet are created on the way,
  // so the reader finds all three sections. The first failure ends the writing.
  return uds_write(get_list(f, window, 0, nullptr), stream, nullptr) &&
         uds_write(schema_atts(f, window, nullptr), stream, nullptr) &&
         uds_write(get_list(f, window, 1, nullptr), stream, nullptr);
}

// Deletes the window's three lists and empties their slots, so that a later lookup does not return
// a deleted table.
void free_lists(int f, HWND window) {
  // A table's own attachment lists go with the table (EntFreeTemplateAttachments).
  if (!window) return;
  for (int slot :
       {kFamilies[f].schema_att_slot, kFamilies[f].schema_slot, kFamilies[f].table_slot}) {
    uds_delete(slot_table(window, slot));
    set_slot(window, slot, nullptr);
  }
  // Both pointers may refer to tables that belong to the model just freed, so they are forgotten
  // with it.
  g_state[f].read_list = nullptr;
  g_state[f].edit_atts = nullptr;
}

// Reads what write_lists wrote and returns 0 as soon as the stream has failed. The layouts are
// passed to uds_read so that the tables it builds get the callbacks of this kind.
int read_lists(int f, HWND window, UdsStream* stream, int partial) {
  void (*layout)(UdsTable*) = f == kSp ? apply_list_layout<0> : apply_list_layout<1>;
  void (*att_layout)(UdsTable*) = f == kSp ? apply_att_layout<0> : apply_att_layout<1>;
  if (partial) {
    UdsTable* pasted = uds_read(stream, layout);
    uds_delete(slot_table(window, kFamilies[f].table_slot));
    set_slot(window, kFamilies[f].table_slot, pasted);
    // Attachments of the pasted tables, read after this, find their templates in the pasted list.
    // merge_pasted later moves them to the diagram's own rows.
    g_state[f].read_list = pasted;
    return udsio_failed(stream) ? 0 : 1;
  }
  // Passing a null table just empties the slot.
  auto replace = [&](int slot, UdsTable* table) {
    uds_delete(slot_table(window, slot));
    set_slot(window, slot, table);
  };
  // The schema attachment list goes first: it points into the schema list replaced next.
  replace(kFamilies[f].schema_att_slot, nullptr);
  UdsTable* schema = uds_read(stream, layout);
  // The list goes into its slot before the stream is checked, so even a partly read list belongs
  // to the window and free_lists will delete it.
  replace(kFamilies[f].schema_slot, schema);
  // The attachment list read next looks its ids up here, so this has to be set before that read.
  g_state[f].read_list = schema;
  if (udsio_failed(stream)) return 0;
  replace(kFamilies[f].schema_att_slot, uds_read(stream, att_layout));
  if (udsio_failed(stream)) return 0;
  UdsTable* tables = uds_read(stream, layout);
  replace(kFamilies[f].table_slot, tables);
  // From here on ids mean table-level templates, which is what the attachment lists of the tables
  // need when they are read.
  g_state[f].read_list = tables;
  return udsio_failed(stream) ? 0 : 1;
}

// A table without a list gets an empty one written in its place, so the stream has a section for
// it either way. The record itself is not given a list.
int write_atts(int f, void* attachments, UdsStream* stream) {
  if (attachments) return uds_write(static_cast<UdsTable*>(attachments), stream, nullptr);
  UdsTable* empty = new_atts(f);
  int ok = uds_write(empty, stream, nullptr);
  uds_delete(empty);
  return ok;
}

// Without append the old list is deleted first, so tmpl ends up as the table's sole attachment.
// The cleared member makes table_atts create a new list.
void set_table_attached(int f, EntityRecord* entity, int append, UdsRow tmpl) {
  if (!entity) return;
  if (!append) {
    uds_delete(entity_atts(f, entity));
    entity_atts(f, entity) = nullptr;
  }
  add_attachment(table_atts(f, entity, nullptr), tmpl);
}
void clear_schema_attached(int f, HWND window) {
  if (!window) return;
  uds_delete(slot_table(window, kFamilies[f].schema_att_slot));
  set_slot(window, kFamilies[f].schema_att_slot, nullptr);
  // The edit copy is forgotten here, not deleted.
  g_state[f].edit_atts = nullptr;
}

// Points every table attachment of from at to.
void repoint(int f, HWND window, UdsRow from, UdsRow to) {
  // Visits all tables of the diagram, and those without attachments are walked as empty lists.
  // Rows that point elsewhere stay as they are.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    for_each_row(entity_atts(f, e), [&](UdsRow row, int32_t) {
      if (reinterpret_cast<UdsRow>(row[0]) == from) row[0] = reinterpret_cast<UdsValue>(to);
    });
}

// Merges pasted table-level templates into the diagram's list: an equal template (name
// and code) takes over the pasted one's attachments; a name already taken by another code
// gets the first free of "/2", "/3", ... so that no two templates share a name (the
// include macro would pick either); the pasted list goes with what it still holds.
void merge_pasted(int f, HWND window, UdsTable* pasted) {
  UdsTable* list = get_list(f, window, 1, nullptr);
  for_each_row(pasted, [&](UdsRow row, int32_t) {
    const char* name = uds_GetText(kProcName, row);
    const char* code = uds_GetText(kProcCode, row);
    UdsRow same = find_by_name(list, name, false);
    if (same &&
        std::strcmp(code ? code : "",
                    uds_GetText(kProcCode, same) ? uds_GetText(kProcCode, same) : "") == 0) {
      // The attachments have to leave the pasted row now, because that row is deleted with its
      // list at the end.
      repoint(f, window, row, same);
      return;
    }
    UdsRow moved = list ? uds_add_new_row(list) : nullptr;
    if (!moved) return;
    // The cells are moved, not copied: strings and handles now belong to the new row. Zeroing the
    // source keeps uds_delete(pasted) from freeing what the diagram's list has taken over.
    for (int c = 0; c < 6; ++c) {
      moved[c] = row[c];
      row[c] = 0;
    }
    if (same) {
      std::string base = name ? name : "";
      std::string unique;
      // If "Audit" is taken by other code, the pasted one becomes "Audit/2", or "Audit/3" if that
      // is in use too. Templates merged earlier in the same walk are already in the list and count
      // as taken.
      for (int n = 2; unique.empty() || find_by_name(list, unique.c_str(), false); ++n)
        unique = base + "/" + std::to_string(n);
      mem_free(reinterpret_cast<void*>(moved[kProcName]));
      moved[kProcName] = reinterpret_cast<UdsValue>(kvostr_dup(unique.c_str()));
    }
    // The pasted id was given out by another counter or at another time and may already be in use
    // here. Attachments are stored by id, so a repeated one would resolve to the wrong template.
    moved[kProcId] = ModelNextTemplateId(window, kFamilies[f].counter_row);
    repoint(f, window, row, moved);
  });
  uds_delete(pasted);
}

// Whether the template may be deleted: a template the model does not hold yet may; one
// attached to the schema (its list or the copy being edited) or to tables asks first.
// The copy being edited is consulted at both levels, so that committing it never keeps a
// row on a freed template.
int can_delete(int f, HWND window, UdsTable* list, UdsRow edited, int table_level) {
  (void)list;
  // The edited row may come from a copy of the list, so the model's own row is found by its id.
  // Attachments point at the model's row, and comparing them with the edited one would find
  // nothing.
  UdsRow tmpl = edited ? SPTmplsFindById(get_list(f, window, table_level, nullptr),
                                         static_cast<int32_t>(uds_GetInt(kProcId, edited)))
                       : nullptr;
  if (!tmpl) return 1;
  const char* name = uds_GetText(kProcName, tmpl);
  std::string text;
  char buffer[256];
  if (!table_level) {
    if (!holds(slot_table(window, kFamilies[f].schema_att_slot), tmpl) &&
        !holds(g_state[f].edit_atts, tmpl))
      return 1;
    // The message must contain a single string placeholder for the name. A result longer than the
    // buffer is cut short.
    std::snprintf(buffer, sizeof buffer, res_string(kMsgSchemaAttached), name ? name : "");
    text = buffer;
  } else {
    std::string tables;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (!EntIsRealEntity(e) || !holds(entity_atts(f, e), tmpl)) continue;
      const char* table = EntGetName(e);
      // Builds a list such as "A, B", with no comma before the first name.
      tables += (tables.empty() ? "" : ", ") + std::string(table ? table : "");
    }
    if (tables.empty()) return 1;
    std::snprintf(buffer, sizeof buffer, res_string(kMsgTablesAttached), name ? name : "");
    text = buffer + tables;
  }
  // Returns 1 if the user agrees and 0 if the box is cancelled.
  return KelvoMessageBox(window, text.c_str(), "Torvane Kelvo/KVX",
                         MB_OKCANCEL | MB_ICONQUESTION) == IDOK
             ? 1
             : 0;
}

// ---- Procedure names ----
bool is_white(char c) {
  return c == '\n' || c == ' ' || c == '\r' || c == '\t' || c == '\b' || c == '\a' || c == '\f' ||
         c == '\v';
}
const char* skip_white(const char* p) {
  while (*p && is_white(*p)) ++p;
  return p;
}
// Compares a prefix and ignores case, so "PROC" also matches the start of "procedure". Callers
// that offer several words must put the longer one first.
bool starts(const char* p, const char* word) {
  return kvostr_nicmp(p, word, std::strlen(word)) == 0;
}

// The DROP statement of a procedure: the DBMS family's DROP template (the script-template
// resource at its base plus 3, {name NUL text NUL}) with the name and keyword put in.
hstring drop_text(DbmsId dbms, const char* name, const char* keyword) {
  HTMPLRES resource = tmpl_find_resource(dbms_script_resource_id(dbms) + 3);
  size_t size = 0;
  const uint8_t* bytes = tmpl_lock_resource(resource, &size);
  if (!bytes) return nullptr;
  const void* nul = std::memchr(bytes, 0, size);
  hstring text = nullptr;
  // The text starts one past the first NUL: with a two-letter name the NUL is at 2 and the text at
  // 3. If no second NUL follows, the text runs to the end of the resource.
  if (nul) {
    size_t from = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) + 1;
    const void* end = std::memchr(bytes + from, 0, size - from);
    size_t to = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes) : size;
    text = kvostr_assign_n(nullptr, reinterpret_cast<const char*>(bytes) + from, to - from);
  }
  // The text has been copied out by now, so the resource can be released on the success and
  // failure paths alike.
  tmpl_release_resource(resource);
  if (!text) return nullptr;
  text = kvostr_replace_all(text, name, "%ProcedureName", 0, 0);
  return kvostr_replace_all(text, keyword, "%ProcedureType", 0, 0);
}

// Expands each attached template and adds its DROP and CREATE texts to the generation target.
// Expansion comes first even when just dropping, because the procedure's name is read from the
// expanded text.
void generate(UdsTable* atts, EntityRecord* object, int create, int drop, DbmsId dbms) {
  for_each_row(atts, [&](UdsRow row, int32_t) {
    hstring text = sptmplExpandAttachment(row, object, dbms);
    if (drop) {
      hstring keyword = nullptr;
      // No name means that the text was not recognised as a procedure. Then no DROP is written,
      // but the CREATE part still goes ahead.
      hstring name = SPTextGetProcName(text, dbms, &keyword);
      if (name) {
        if (hstring statement = drop_text(dbms, name, keyword))
          SchemaGenTargetAdd(kvostr_append_newline(statement, " "), SCT_DROP_PROCEDURE);
      }
      mem_free(name);
      mem_free(keyword);
    }
    if (create && text) {
      if (dbms == DBMS_SQLBASE && !kvostr_is_blank(text)) {
        // A text whose last visible character is already ";" gets no second one.
        size_t n = std::strlen(text);
        while (n > 0 && is_white(text[n - 1])) --n;
        if (n > 0 && text[n - 1] != ';')
          text = kvostr_append_newline(kvostr_append(text, ";"), " ");
      } else if (dbms == DBMS_INTERBASE && !kvostr_is_blank(text)) {
        // The terminator is a string of its own, freed once it has been appended.
        hstring terminator = dbms_trigger_terminator(dbms, kvo_current_window());
        text = kvostr_append(text, terminator);
        mem_free(terminator);
      }
      SchemaGenTargetAdd(kvostr_append_newline(text, " "), SCT_CREATE_PROCEDURE);
      // The text has been handed to the target, so clearing the pointer keeps the mem_free below
      // from freeing it. When nothing was created, that call releases the text.
      text = nullptr;
    }
    mem_free(text);
  });
}

// Expands the scripts of one phase and sends them on. A null object means schema scripts, which go
// straight to the generation target, while an object's scripts go to list.
void append_scripts(int pre, UdsTable* atts, EntityRecord* object, DbmsId dbms,
                    SchemaCommands* list) {
  for_each_row(atts, [&](UdsRow row, int32_t) {
    auto tmpl = reinterpret_cast<UdsRow>(row[0]);
    if (!tmpl) return;
    // A script without the pre bit counts as a post script, so each template runs in exactly one
    // of the two phases.
    bool is_pre = (uds_GetInt(kProcFlags, tmpl) & kScriptPre) != 0;
    if (is_pre != (pre != 0)) return;
    hstring text =
        tppExpandCode(nullptr, uds_GetText(kProcCode, tmpl), tmpl, object, dbms, nullptr);
    if (dbms == DBMS_ACCESS && list) {
      // Access runs each script as one statement: no trailing blanks or terminators.
      if (text) {
        // White space goes first and semicolons second, so "RUN;; " becomes "RUN".
        size_t n = std::strlen(text);
        while (n > 0 && is_white(text[n - 1])) --n;
        while (n > 0 && text[n - 1] == ';') --n;
        text[n] = '\0';
      }
      // Tested after the trimming, so a script made up of semicolons alone is dropped too.
      if (kvostr_is_blank(text)) {
        mem_free(text);
        return;
      }
      AccessAddSqlCommand(list, text);
      return;
    }
    text = append_breaks(text);
    if (object) {
      // An object's script has no other place to go than the list, so without one, or when blank,
      // it is freed here.
      if (!list || kvostr_is_blank(text)) {
        mem_free(text);
        return;
      }
      SchemaCommandsAdd(list, pre ? SCT_OBJECT_PRE_SCRIPT : SCT_OBJECT_POST_SCRIPT, text);
    } else {
      SchemaGenTargetAdd(text, pre ? SCT_SCHEMA_PRE_SCRIPT : SCT_SCHEMA_POST_SCRIPT);
    }
  });
}

}  // namespace

// ---- Stored-procedure templates ----
UdsTable* SPTmplsNewList(void) { return new_list(kSp); }
UdsTable* SPTmplAttsNewList(void) { return new_atts(kSp); }
UdsTable* SPTmplsGet(HWND window, int which, UdsTable** copy) {
  return get_list(kSp, window, which, copy);
}
UdsTable* SPTmplSchemaAttGet(HWND window, UdsTable** copy) {
  return schema_atts(kSp, window, copy);
}
// Stores list and returns the one that was there, without deleting it. With a null list nothing is
// replaced, and the call just tells what is stored.
UdsTable* SPTmplSchemaAttSet(HWND window, UdsTable* list) {
  UdsTable* previous = slot_table(window, kFamilies[kSp].schema_att_slot);
  if (list && window) set_slot(window, kFamilies[kSp].schema_att_slot, list);
  return previous;
}
UdsTable* SPTmplAttGetFromEntity(EntityRecord* entity, UdsTable** copy) {
  return table_atts(kSp, entity, copy);
}
int sptmplIsRowInInstance(UdsRow tmpl, UdsTable* attachments) {
  return tmpl && holds(attachments, tmpl) ? 1 : 0;
}
void SPTmplAttsAdd(UdsTable* attachments, UdsRow tmpl) { add_attachment(attachments, tmpl); }
void SPTmplAttsRemove(UdsTable* attachments, UdsRow tmpl) { remove_attachment(attachments, tmpl); }
UdsRow SPTmplsAddWithId(UdsTable* list, const char* name, const char* code, int32_t flags,
                        int32_t id) {
  return add_with_id(kSp, list, name, code, flags, id);
}
UdsRow SPTmplsAdd(UdsTable* list, const char* name, const char* code, int32_t flags) {
  // The -1 asks add_with_id for the next id of the current diagram.
  return add_with_id(kSp, list, name, code, flags, -1);
}
int32_t SPTmplsGetTmpl(UdsRow tmpl, const char** name, const char** code, int32_t* flags) {
  return get_tmpl(tmpl, name, code, flags);
}
const char* SPTmplsGetName(UdsRow tmpl) { return tmpl ? uds_GetText(kProcName, tmpl) : nullptr; }
int32_t SPTmplsSetTmpl(UdsRow tmpl, const char* name, const char* code, int32_t flags) {
  return set_tmpl(tmpl, name, code, flags);
}
void SPTmplsDeleteTemplate(UdsTable* list, UdsRow tmpl) { delete_template(kSp, list, tmpl); }
void kvoDeleteSchemaStoredProc(UdsTable* list, UdsRow tmpl) { delete_template(kSp, list, tmpl); }
// Finds the counterpart of a row in another list, for example from an edit copy to the diagram's
// list, by the id that both share.
UdsRow SPTmplFindTemplateById(UdsRow tmpl, UdsTable* list) {
  return tmpl ? SPTmplsFindById(list, static_cast<int32_t>(uds_GetInt(kProcId, tmpl))) : nullptr;
}
// Returns the first row with that id, or null for a missing list or an unknown id. Script lists
// are searched with it too.
UdsRow SPTmplsFindById(UdsTable* list, int32_t id) {
  UdsRow found = nullptr;
  for_each_row(list, [&](UdsRow row, int32_t) {
    if (!found && static_cast<int32_t>(uds_GetInt(kProcId, row)) == id) found = row;
  });
  return found;
}
// Ignores case, unlike SPTmplsLookupByName, and searches just the list it is given.
UdsRow SPTmplsFindByName(UdsTable* list, const char* name) {
  return find_by_name(list, name, true);
}
UdsRow SPTmplsLookupByName(HWND window, const char* name, int table_first) {
  return lookup_by_name(kSp, window, name, table_first);
}
UdsTable* SPTmplAttsDefaultForNewTable(void) { return defaults_for_new_table(kSp); }

// Expands for the DBMS of the current window; sptmplExpandAttachment takes the DBMS from its
// caller instead.
hstring sptmplExpandCode(hstring text, const char* code, UdsRow tmpl, EntityRecord* object,
                         int two_breaks, TmplVars* vars) {
  text = expand(kSp, text, code, tmpl, object, KelvoGetDBMS(kvo_current_window()), vars);
  return two_breaks ? append_breaks(text) : text;
}
hstring sptmplGetTemplateExpansion(hstring text, UdsRow tmpl, EntityRecord* object,
                                   int two_breaks) {
  if (!tmpl) return text ? text : kvostr_empty();
  return sptmplExpandCode(text, uds_GetText(kProcCode, tmpl), tmpl, object, two_breaks, nullptr);
}
// A null attachment or a null cell gives null, not an empty string, and generate then writes
// nothing for that row.
hstring sptmplExpandAttachment(UdsRow attachment, EntityRecord* object, DbmsId dbms) {
  auto tmpl = attachment ? reinterpret_cast<UdsRow>(attachment[0]) : nullptr;
  if (!tmpl) return nullptr;
  hstring code = kvostr_dup(uds_GetText(kProcCode, tmpl));
  hstring text = expand(kSp, nullptr, code, tmpl, object, dbms, nullptr);
  mem_free(code);
  return text;
}

// Reads the procedure name out of a CREATE text and returns null if the text has another form.
// States: 1 expects CREATE or REPLACE, 2 has passed it, 3 has read Oracle's OR and requires
// REPLACE, 4 has read both. Comments are skipped in every state. "CREATE OR REPLACE PROCEDURE"
// goes 1, 2, 3, 4 and stops at PROCEDURE. The caller frees both the name and the keyword.
hstring SPTextGetProcName(const char* text, DbmsId dbms, hstring* keyword) {
  if (keyword) *keyword = nullptr;
  if (!text) return nullptr;
  const char* p = skip_white(text);
  int state = 1;
  for (bool stop = false; !stop;) {
    if (!*p) return nullptr;
    if (p[0] == '-' && p[1] == '-') {
      const char* end = std::strchr(p, '\n');
      if (!end) return nullptr;
      p = end + 1;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return nullptr;
      p = end + 2;
    } else if (state == 1) {
      // SQLBase texts, and Teradata ones that start with CM, have no leading CREATE. The state
      // moves on without consuming anything, so the word is still there for the keyword test
      // below.
      if (dbms == DBMS_SQLBASE || (dbms == DBMS_TERADATA && starts(p, "CM"))) {
        state = 2;
        continue;
      }
      if (starts(p, "CREATE"))
        p += 6;
      else if (starts(p, "REPLACE"))
        p += 7;
      else
        return nullptr;
      state = 2;
    } else if (state == 3) {
      if (!starts(p, "REPLACE")) return nullptr;
      p += 7;
      state = 4;
    } else if (state == 2 && dbms == DBMS_ORACLE && starts(p, "OR")) {
      p += 2;
      state = 3;
    } else if (state == 2 && dbms == DBMS_INFORMIX && starts(p, "DBA ")) {
      // The state stays 2, since DBA is an optional word in front of the keyword.
      p += 4;
    } else {
      stop = true;
      continue;
    }
    p = skip_white(p);
  }
  const char* long_word = dbms == DBMS_TERADATA ? "MACRO" : "PROCEDURE";
  const char* short_word = dbms == DBMS_TERADATA ? "CM" : "PROC";
  const char* word = nullptr;
  // The order matters because starts compares prefixes: with PROC first, "PROCEDURE" would match
  // it and the keyword would be cut to four letters.
  for (const char* candidate : {long_word, short_word, "FUNCTION", "STORE"})
    if (!word && starts(p, candidate)) word = candidate;
  if (!word) return nullptr;
  size_t word_len = std::strlen(word);
  // Whatever is left of the word up to the next white space is passed over, so that q lands on the
  // name.
  const char* q = p + word_len;
  while (*q && !is_white(*q)) ++q;
  q = skip_white(q);
  const char* illegal = dbms_illegal_chars(dbms);
  const char* legal = dbms_legal_chars(dbms);
  // strcspn stops at the final NUL if it meets none of the characters. A NUL at q[n] therefore
  // means that no end was found this way, and another one is looked for.
  size_t n = illegal ? std::strcspn(q, illegal) : std::strlen(q);
  if (!illegal || !q[n]) {
    size_t m = legal ? std::strcspn(q, legal) : std::strlen(q);
    if (legal && q[m]) {
      n = m;
    } else {
      n = 0;
      while (q[n] && !is_white(q[n])) ++n;
    }
  }
  hstring name = kvostr_assign_n(nullptr, q, n);
  // Keeps what follows the last dot, so "a.b.c" gives "c".
  if (const char* dot = name ? std::strrchr(name, '.') : nullptr) {
    hstring bare = kvostr_dup(dot + 1);
    mem_free(name);
    name = bare;
  }
  // The keyword is copied from the text, so "create proc p" gives "proc" in the writer's own
  // spelling. It is set on success alone and stays null on the earlier returns.
  if (keyword) *keyword = kvostr_assign_n(nullptr, p, word_len);
  return name;
}

// Looks the list up without creating it, so generating does not add an empty list to the diagram.
void SPTmplsGenSchema(int create, int drop, DbmsId dbms) {
  generate(slot_table(kvo_current_window(), kFamilies[kSp].schema_att_slot), nullptr, create, drop,
           dbms);
}
void SPTmplsGenObject(int create, int drop, EntityRecord* object, DbmsId dbms) {
  if (object) generate(entity_atts(kSp, object), object, create, drop, dbms);
}

int SPTmplsWrite(HWND window, UdsStream* stream, int partial) {
  return write_lists(kSp, window, stream, partial);
}
int SPTmplsRead(HWND window, UdsStream* stream, int partial) {
  return read_lists(kSp, window, stream, partial);
}
int SPTmplAttsWrite(void* attachments, UdsStream* stream) {
  return write_atts(kSp, attachments, stream);
}
// The ids are resolved against the list that SPTmplsRead read last, so that call has to come
// first.
UdsTable* SPTmplAttsRead(UdsStream* stream) { return uds_read(stream, apply_att_layout<0>); }
void SPTmplsFree(HWND window) { free_lists(kSp, window); }
int SPTmplsCanDeleteTemplate(HWND window, UdsTable* list, UdsRow edited, int table_level) {
  return can_delete(kSp, window, list, edited, table_level);
}
void SPTmplsMergePasted(HWND window, UdsTable* pasted) { merge_pasted(kSp, window, pasted); }
// Empties the slots but deletes nothing, unlike SPTmplsFree. The lists live on for a caller that
// has kept their pointers; without such a pointer they can no longer be reached.
void SPTmplsDetach(HWND window) {
  if (!window) return;
  for (int slot : {24, 25, 26}) set_slot(window, slot, nullptr);
}
void kvoSetTableStoredProcAttached(HWND, EntityRecord* entity, int append, UdsRow tmpl) {
  set_table_attached(kSp, entity, append, tmpl);
}
// Deletes the table's list and clears the member, so the next use starts a new one. The templates
// themselves stay. Returns the entity, or null if none was given.
EntityRecord* kvoClearTableStoredProcAttached(HWND, EntityRecord* entity) {
  if (!entity) return nullptr;
  uds_delete(entity_atts(kSp, entity));
  entity_atts(kSp, entity) = nullptr;
  return entity;
}
// With append 0 the present list is deleted first, and schema_atts then creates the new one that
// takes tmpl. A null window changes nothing.
void kvoSetSchemaStoredProcAttached(HWND window, int append, UdsRow tmpl) {
  if (!append) clear_schema_attached(kSp, window);
  add_attachment(schema_atts(kSp, window, nullptr), tmpl);
}
void kvoClearSchemaStoredProcAttached(HWND window) { clear_schema_attached(kSp, window); }

// ---- Pre/post script templates ----
UdsTable* TppTmplsNewList(void) { return new_list(kTpp); }
UdsTable* TppAttsNewList(void) { return new_atts(kTpp); }
UdsTable* TPPGet(HWND window, int which, UdsTable** copy) {
  return get_list(kTpp, window, which, copy);
}
UdsTable* TPPSchemaAttGet(HWND window, UdsTable** copy) { return schema_atts(kTpp, window, copy); }
UdsTable* TPPAttGetFromEntity(EntityRecord* entity, UdsTable** copy) {
  return table_atts(kTpp, entity, copy);
}
int tppIsTmpltInAtt(UdsRow tmpl, UdsTable* attachments) {
  return tmpl && holds(attachments, tmpl) ? 1 : 0;
}
void TppAttsAdd(UdsTable* attachments, UdsRow tmpl) { add_attachment(attachments, tmpl); }
void TppAttsRemove(UdsTable* attachments, UdsRow tmpl) { remove_attachment(attachments, tmpl); }
UdsRow TppTmplsAddWithId(UdsTable* list, const char* name, const char* code, int32_t flags,
                         int32_t id) {
  return add_with_id(kTpp, list, name, code, flags, id);
}
UdsRow TPPAdd(UdsTable* list, const char* name, const char* code, int32_t flags) {
  return add_with_id(kTpp, list, name, code, flags, -1);
}
int32_t TPPGetTmpl(UdsRow tmpl, const char** name, const char** code, int32_t* flags) {
  return get_tmpl(tmpl, name, code, flags);
}
const char* TPPGetName(UdsRow tmpl) { return tmpl ? uds_GetText(kProcName, tmpl) : nullptr; }
int32_t TPPSetTmpl(UdsRow tmpl, const char* name, const char* code, int32_t flags) {
  return set_tmpl(tmpl, name, code, flags);
}
void TPPDeleteTemplate(UdsTable* list, UdsRow tmpl) { delete_template(kTpp, list, tmpl); }
void kvoDeleteTemplate(UdsTable* list, UdsRow tmpl) { delete_template(kTpp, list, tmpl); }
UdsRow TppLookupByName(HWND window, const char* name, int table_first) {
  return lookup_by_name(kTpp, window, name, table_first);
}
UdsTable* TppAttsDefaultForNewTable(void) { return defaults_for_new_table(kTpp); }
// Takes the DBMS from the caller, so scripts can be generated for a target other than the current
// window's.
hstring tppExpandCode(hstring text, const char* code, UdsRow tmpl, EntityRecord* object,
                      DbmsId dbms, TmplVars* vars) {
  return expand(kTpp, text, code, tmpl, object, dbms, vars);
}
// Without a template the text comes back unchanged, or as an empty string if it was null, so the
// caller need not treat that case apart.
hstring TPPGetTemplateExpansion(hstring text, UdsRow tmpl, EntityRecord* object) {
  if (!tmpl) return text ? text : kvostr_empty();
  return tppExpandCode(text, uds_GetText(kProcCode, tmpl), tmpl, object,
                       KelvoGetDBMS(kvo_current_window()), nullptr);
}
void TppAppendObjectScripts(int pre, EntityRecord* object, DbmsId dbms, SchemaCommands* list) {
  // The check matters because append_scripts takes a null object to mean schema scripts and would
  // send the text to the wrong place.
  if (object) append_scripts(pre, entity_atts(kTpp, object), object, dbms, list);
}
void TppAppendSchemaScripts(int pre, SchemaCommands* list, DbmsId dbms) {
  append_scripts(pre, slot_table(kvo_current_window(), kFamilies[kTpp].schema_att_slot), nullptr,
                 dbms, list);
}
int TppTmplsWrite(HWND window, UdsStream* stream, int partial) {
  return write_lists(kTpp, window, stream, partial);
}
int TppTmplsRead(HWND window, UdsStream* stream, int partial) {
  return read_lists(kTpp, window, stream, partial);
}
int TppTmplAttsWrite(void* attachments, UdsStream* stream) {
  return write_atts(kTpp, attachments, stream);
}
// Resolves ids against the script list that TppTmplsRead read last, apart from the one for stored
// procedures.
UdsTable* TppTmplAttsRead(UdsStream* stream) { return uds_read(stream, apply_att_layout<1>); }
void TppTmplsFree(HWND window) { free_lists(kTpp, window); }
int TPPCanDeleteTemplate(HWND window, UdsTable* list, UdsRow edited, int table_level) {
  return can_delete(kTpp, window, list, edited, table_level);
}
void TppTmplsMergePasted(HWND window, UdsTable* pasted) { merge_pasted(kTpp, window, pasted); }
// The script counterpart of SPTmplsDetach: the slots are emptied and the tables are left
// undeleted.
void TppTmplsDetach(HWND window) {
  if (!window) return;
  for (int slot : {50, 49, 52}) set_slot(window, slot, nullptr);
}
void kvoSetTablePrePostAttached(HWND, EntityRecord* entity, int append, UdsRow tmpl) {
  set_table_attached(kTpp, entity, append, tmpl);
}
EntityRecord* kvoClearTablePrePostAttached(HWND, EntityRecord* entity) {
  if (!entity) return nullptr;
  uds_delete(entity_atts(kTpp, entity));
  entity_atts(kTpp, entity) = nullptr;
  return entity;
}
void kvoSetSchemaPrePostAttached(HWND window, int append, UdsRow tmpl) {
  if (!append) clear_schema_attached(kTpp, window);
  add_attachment(schema_atts(kTpp, window, nullptr), tmpl);
}
void kvoClearSchemaPrePostAttached(HWND window) { clear_schema_attached(kTpp, window); }

// Releases the attachment lists of both kinds when a table goes. free_lists does not touch them,
// so without this call they would stay allocated. The template rows they point at survive, because
// free_nothing guards the cells.
void EntFreeTemplateAttachments(EntityRecord* entity) {
  if (!entity) return;
  for (int f : {kSp, kTpp}) {
    uds_delete(entity_atts(f, entity));
    entity_atts(f, entity) = nullptr;
  }
}
