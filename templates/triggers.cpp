// Table triggers: the eleven-column trigger table and the three-column update-column
// table, their stored forms, copies through memory streams, defaults by DBMS, update
// columns kept in step with the table's attributes, and the host's one-row tables.
#include "templates/triggers.h"

#include "foundation/mem_stream.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_prepared.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "templates/expander.h"
#include "templates/templates.h"

namespace {

// Both new update-column tables (TrgUpdColsNew) and those read from a stream pass through this one
// layout, so the columns have the same types whichever way a table came about.
void apply_update_column_layout(UdsTable* t) {
  static const UdsColumnSpec kColumns[] = {
      {UDS_INT, "Order", 0, nullptr, 0},
      {UDS_STRING, "Name", 0, nullptr, 0},
      {UDS_STRING, "Unifier", 0, nullptr, 0},
  };
  uds_define_cols(t, 3, kColumns, nullptr, nullptr, nullptr);
}

// Column 9 holds a whole update-column table stream; a null column writes an empty one.
void write_update_columns(UdsValue value, UdsStream* s, UdsRow) {
  // The handle column holds the table's pointer itself as a UdsValue, so the casts here and in the
  // reader must stay each other's reverse.
  auto* columns = reinterpret_cast<UdsTable*>(value);
  if (columns) {
    uds_write(columns, s, nullptr);
    return;
  }
  UdsTable* empty = TrgUpdColsNew();
  uds_write(empty, s, nullptr);
  uds_delete(empty);
}

void read_update_columns(UdsValue* out, UdsStream* s, UdsRow) {
  *out = reinterpret_cast<UdsValue>(uds_read(s, apply_update_column_layout));
}

// A trigger row owns its update-column table: whoever puts a table into column 9 gives it up, and
// must not delete it as well.
void free_update_columns(UdsValue value, UdsRow) {
  if (value) uds_delete(reinterpret_cast<UdsTable*>(value));
}

// The trigger layout applied to a table: stored columns keep their places and take the
// layout's types and operations; missing ones are added.
void apply_trigger_layout(UdsTable* t) {
  // The types stand in the order of the kTrg column numbers, so a new column needs its type at the
  // same index here and a larger kTrgColumns.
  static const uint16_t kTypes[kTrgColumns] = {UDS_STRING, UDS_INT,    UDS_INT,    UDS_INT,
                                               UDS_INT,    UDS_STRING, UDS_STRING, UDS_STRING,
                                               UDS_STRING, UDS_HANDLE, UDS_HANDLE};
  // The column count is asked again on each pass because adding a column raises it. A table with 8
  // columns has 0 to 7 retyped and then gains 8, 9 and 10; one without columns gains all eleven.
  for (int i = 0; i < kTrgColumns; ++i) {
    if (i < uds_get_ncols(t))
      uds_set_col_type(t, i, kTypes[i]);
    else
      uds_add_col(t, kTypes[i], nullptr, 0, nullptr, 0);
  }
  // This needs its own loop after the first, when all eleven columns exist. Only name, the two
  // aliases and body give their text; the others, the reserved string column 7 among them, show as
  // empty.
  for (int i = 0; i < kTrgColumns; ++i) {
    bool shown = i == kTrgName || i == kTrgOldAlias || i == kTrgNewAlias || i == kTrgBody;
    uds_set_col_to_string(t, i, shown ? uds_tostring_string : uds_tostring_empty);
  }
  uds_set_col_write(t, kTrgUpdateColumns, write_update_columns);
  uds_set_col_read(t, kTrgUpdateColumns, read_update_columns);
  uds_set_col_free(t, kTrgUpdateColumns, free_update_columns);
  UdpListInstallColumn(t, kTrgUdps);
}

// The row gets two names: the field name for the DBMS, and in the unifier column the attribute's
// own name. The unifier is the key by which TrgUpdColFind and TrgUpdColsResolve match rows to
// attributes later. It is stored as a duplicate because the name from AttGetName may be freed at
// the end here.
void set_update_column(UdsRow row, AttributeRecord* att, EntityRecord* table, DbmsId dbms) {
  int must_free = 0;
  hstring name = AttGetName(att, &must_free);
  udsrow_set_int_col(row, kTrgUpdOrder, AttGetPosition(att, 1));
  udsrow_set_string_col(row, kTrgUpdName, kvoAttGetFieldName(att, dbms, table));
  udsrow_set_string_col(row, kTrgUpdUnifier, kvostr_dup(name));
  if (must_free) mem_free(name);
}

}  // namespace

UdsTable* TriggersNew(void) {
  UdsTable* t = uds_create();
  if (t) apply_trigger_layout(t);
  return t;
}

UdsTable* TrgUpdColsNew(void) {
  UdsTable* t = uds_create();
  if (t) apply_update_column_layout(t);
  return t;
}

void TriggersDelete(UdsTable* table) { uds_delete(table); }

int TriggersWrite(UdsTable* table, UdsStream* stream) {
  if (table) return uds_write(table, stream, nullptr);
  return uds_write_kept_empty<TriggersNew>(stream);
}

UdsTable* TriggersRead(UdsStream* stream) { return uds_read(stream, apply_trigger_layout); }

// The copy is made by writing and reading back, so the column operations of the layout run too and
// each copied row gets an update-column table of its own. A failed write leaves the result null,
// and the memory stream is freed either way.
UdsTable* TriggersCopy(UdsTable* table) {
  if (!table) return nullptr;
  KvoMemStream* memory = kvoMemStreamNew();
  if (!memory) return nullptr;
  UdsStream stream;
  udsio_init_mem(&stream, memory, kTriggersCopyVersion);
  UdsTable* copy = nullptr;
  if (TriggersWrite(table, &stream)) {
    // Reading must start at the first byte written, and with the same format version as the
    // writing, or the reader would take the bytes for another layout.
    kvoMemStreamRewind(memory);
    udsio_init_mem(&stream, memory, kTriggersCopyVersion);
    copy = TriggersRead(&stream);
  }
  kvoMemStreamFree(memory);
  return copy;
}

// Sets only these six columns; name, events, update columns and UDPs keep what they had. For
// DBMS_RDB the row ends with fire 0, scope 1 and the aliases oldrows and newrows; for Informix
// with fire 2, scope 1 and null aliases.
void TriggerSetDefaults(UdsRow row, DbmsId dbms) {
  if (!row) return;
  udsrow_set_int_col(row, kTrgDisabled, 0);
  udsrow_set_int_col(row, kTrgFire, dbms == DBMS_INFORMIX ? 2 : 0);
  udsrow_set_int_col(row, kTrgScope, dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE ? 0 : 1);
  bool rdb = dbms == DBMS_RDB;
  udsrow_set_string_col(row, kTrgOldAlias, rdb ? kvostr_dup("oldrows") : nullptr);
  udsrow_set_string_col(row, kTrgNewAlias, rdb ? kvostr_dup("newrows") : nullptr);
  // With the body cleared, trigger_get_body_code falls back to the built-in template.
  udsrow_set_string_col(row, kTrgBody, nullptr);
}

// The text may belong to the row, so it must not be freed, nor used after the row's body is
// replaced or the row deleted.
const char* trigger_get_body_code(UdsRow row) {
  const char* body = row ? uds_GetText(kTrgBody, row) : nullptr;
  if (!kvostr_is_blank(body)) return body;
  const char* builtin = TrgPurposeTemplateCode(kTrgBodyPurpose);
  return kvostr_is_blank(builtin) ? nullptr : builtin;
}

// The result is a string for the caller to own; without any code it is an empty string, not null.
hstring trigger_get_expanded_body(EntityRecord* table, UdsRow trigger, DbmsId dbms) {
  const char* code = trigger_get_body_code(trigger);
  if (!code) return kvostr_dup("");
  return tmpl_expand(kvostr_dup(""), code, table, trigger, dbms, nullptr, nullptr, nullptr);
}

void TrgUpdColSet(UdsTable*, UdsRow row, AttributeRecord* att, DbmsId dbms) {
  if (row && att) set_update_column(row, att, nullptr, dbms);
}

// Matches on the unifier and not on the field name, and stops at the first hit. A slot can be
// without a row, hence the null check.
UdsRow TrgUpdColFind(UdsTable* columns, AttributeRecord* att) {
  if (!columns || !att) return nullptr;
  int must_free = 0;
  hstring name = AttGetName(att, &must_free);
  UdsRow found = nullptr;
  int32_t slots = uds_get_nslots(columns);
  for (int32_t i = 0; i < slots && !found; ++i) {
    UdsRow row = uds_row_by_index(columns, i);
    if (row &&
        uds_cmp_row_value(columns, kTrgUpdUnifier, reinterpret_cast<UdsValue>(name), row) == 0)
      found = row;
  }
  // The comparisons in the loop use this name, so it can be freed only after them.
  if (must_free) mem_free(name);
  return found;
}

// An attribute is looked up by each row's unifier. With a null table, or for a row without a
// unifier, no attribute is found and the row is deleted, so a call with a null table removes every
// row.
void TrgUpdColsResolve(UdsTable* columns, EntityRecord* table, DbmsId dbms) {
  if (!columns) return;
  int32_t slots = uds_get_nslots(columns);
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(columns, i);
    if (!row) continue;
    // Borrowed from the row: set_update_column replaces this column, so the pointer must not be
    // used after that call.
    const char* unifier = uds_GetText(kTrgUpdUnifier, row);
    AttributeRecord* att =
        unifier && table ? EntHasNamedAtt(table, unifier, nullptr, true, dbms, false) : nullptr;
    if (att)
      set_update_column(row, att, table, dbms);
    else
      uds_delete_row_at(columns, i);
  }
}

// On success the caller owns the table, and the row lives inside it. The texts are duplicated, so
// the arguments need not outlive the call. Events are a sum of the kTrgDelete, kTrgInsert and
// kTrgUpdate bits, for example 3 for insert and update. On failure both outputs are null.
int CreateTempTrigger(UdsTable** table_out, UdsRow* row_out, const char* name, int32_t events,
                      const char* old_alias, const char* new_alias, const char* body,
                      int32_t disabled, int32_t fire, int32_t scope) {
  if (!table_out || !row_out) return 0;
  *table_out = nullptr;
  *row_out = nullptr;
  UdsTable* table = TriggersNew();
  UdsRow row = table ? uds_add_new_row(table) : nullptr;
  if (!row) {
    uds_delete(table);
    return 0;
  }
  udsrow_set_string_col(row, kTrgName, kvostr_dup(name));
  udsrow_set_int_col(row, kTrgEvents, events);
  udsrow_set_string_col(row, kTrgOldAlias, kvostr_dup(old_alias));
  udsrow_set_string_col(row, kTrgNewAlias, kvostr_dup(new_alias));
  udsrow_set_string_col(row, kTrgBody, kvostr_dup(body));
  udsrow_set_int_col(row, kTrgDisabled, disabled);
  udsrow_set_int_col(row, kTrgFire, fire);
  udsrow_set_int_col(row, kTrgScope, scope);
  // No update columns yet: free_update_columns skips a zero handle, and write_update_columns
  // stores an empty table for it.
  udsrow_set_handle_col(row, kTrgUpdateColumns, 0);
  *table_out = table;
  *row_out = row;
  return 1;
}
