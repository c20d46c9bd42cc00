// Builder operations for the properties of import objects: the generic setters and
// getters by value type and by kind, column properties by property code and by an
// owner.table.column path, defaults and checks on any property object, named text
// properties, and the slot wrappers that pass a call through unchanged.
#include <cstring>

#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "kelvo/reverse.h"
#include "reverse/import_builder.h"

namespace {

ImportState& S() { return import_state(); }

// Host call 35 turns a column into the object its column-level properties are set on. A zero
// column gives 0, which sql_import_set_prop_by_code and sql_import_set_domain_name take as nothing
// to do.
intptr_t property_object(intptr_t column) { return column ? kvoo(35, column) : 0; }

// The name under which a column-property code is passed to the host: the code's name in
// the column-property type catalogue; null for a code that is not there.
const char* code_name(int code) {
  // The record is accepted only if its own id equals the code, so a record that comes back for
  // some other code counts as not found.
  const ColDomTypeRecord* entry = ColDomTypeFindEntry(code);
  return entry && entry->id == code ? entry->name : nullptr;
}

}  // namespace

// ---- Generic setters and getters ----

void sql_import_set_str_prop(intptr_t object, const char* name, const char* text,
                             const char* dbms_name) {
  // The host call takes its arguments as integers, hence kvoo_text around each string. Slot 8 sets
  // text, slot 10 a number and slot 9 an object; with a zero object nothing is sent.
  if (object) kvoo(8, object, kvoo_text(name), kvoo_text(text), kvoo_text(dbms_name));
}
void sql_import_set_num_prop(intptr_t object, const char* name, int32_t value,
                             const char* dbms_name) {
  if (object) kvoo(10, object, kvoo_text(name), value, kvoo_text(dbms_name));
}
void sql_import_set_obj_prop(intptr_t object, const char* name, intptr_t value,
                             const char* dbms_name) {
  if (object) kvoo(9, object, kvoo_text(name), value, kvoo_text(dbms_name));
}

// The presence test gets the same name and dbms_name as the write that follows. The extra argument
// reaches the host only when the value is added to a held property; a first set ignores it.
void sql_import_set_prop_checked(intptr_t object, const char* name, const char* text,
                                 const char* dbms_name, intptr_t extra) {
  if (!object) return;
  // A property the object holds already gains the value; otherwise it is set.
  if (sql_import_api103(object, name, dbms_name))
    kvoo(113, object, kvoo_text(name), kvoo_text(text), kvoo_text(dbms_name), extra);
  else
    kvoo(8, object, kvoo_text(name), kvoo_text(text), kvoo_text(dbms_name));
}

// Kind and size tell the host what data can receive. When reading text, pass one byte less than a
// zero-filled buffer, as same_expression in import_rules.cpp does, so that the result stays
// terminated.
int sql_import_get_prop(intptr_t object, const char* name, int kind, int size, void* data) {
  if (!object || !data) return 0;
  return static_cast<int>(
      kvoo(80, object, kvoo_text(name), kind, size, reinterpret_cast<intptr_t>(data)));
}

// Reads back what sql_import_set_domain_default stores. For a column that link sits on its
// property object, not on the column itself, so pass the property object here.
intptr_t sql_import_get_domain_default(intptr_t object) {
  return object ? kvoo(16, object, kvoo_text("Domain Default")) : 0;
}
intptr_t sql_import_get_domain_rule(intptr_t object) {
  return object ? kvoo(16, object, kvoo_text("Domain Server Validation")) : 0;
}
intptr_t sql_import_get_owner_obj(intptr_t object) {
  return object ? kvoo(16, object, kvoo_text("Owner")) : 0;
}
int sql_import_has_prop(intptr_t object, const char* name) {
  return sql_import_api103(object, name, nullptr) ? 1 : 0;
}
// Differs from sql_import_has_prop in asking for the property under the current import's DBMS name
// instead of under none.
int sql_import_has_phys_prop(intptr_t object, const char* name) {
  return sql_import_api103(object, name, S().dbmsName) ? 1 : 0;
}

int sql_import_child_count(intptr_t table) { return table ? static_cast<int>(kvoo(22, table)) : 0; }
// The question goes to the column's partner object, not to the column, and the answer is reduced
// to 0 or 1.
int sql_import_col_is_pk(intptr_t column) {
  return column && kvoo(26, sql_import_get_partner(column)) ? 1 : 0;
}
int sql_import_get_null_option(intptr_t props) {
  return props ? static_cast<int>(kvoo(43, props)) : 0;
}

// The buffer is emptied first, so a zero object leaves an empty string. No size goes to the host:
// the buffer must hold the longest text it can write, for which sql_import_get_datatype_text
// reserves KVOO_DATATYPE_TEXT_SIZE bytes.
void sql_import_get_datatype_into(intptr_t object, char* buffer) {
  if (!buffer) return;
  *buffer = 0;
  if (object) kvoo(89, object, reinterpret_cast<intptr_t>(buffer));
}
// Returns a new string that the caller releases with mem_free. A zero column gives an empty
// string.
hstring sql_import_get_datatype_text(intptr_t column) {
  char buffer[KVOO_DATATYPE_TEXT_SIZE] = {};
  sql_import_get_datatype_into(property_object(column), buffer);
  // Ends the text inside the array even if the host filled it to the last byte, so the copy below
  // stops there.
  buffer[sizeof buffer - 1] = 0;
  return kvostr_dup(buffer);
}

// ---- Column properties by code and by path ----

void sql_import_set_prop_by_code(intptr_t props, const char* text, int code) {
  // An unknown code, a zero object or a null text drops the call silently. An empty text is still
  // written.
  if (const char* name = code_name(code); props && name && text)
    kvoo(8, props, kvoo_text(name), kvoo_text(text), 0);
}
void sql_import_set_coldom_str(intptr_t column, const char* text, int code) {
  sql_import_set_prop_by_code(property_object(column), text, code);
}
// Zero is a value like any other here and is written, while sql_import_set_coldom_obj treats a
// zero value as no object and skips it.
void sql_import_set_coldom_num(intptr_t column, int32_t value, int code) {
  if (const char* name = code_name(code); column && name)
    kvoo(10, property_object(column), kvoo_text(name), value, 0);
}
void sql_import_set_coldom_obj(intptr_t column, intptr_t value, int code) {
  if (const char* name = code_name(code); column && name && value)
    kvoo(9, property_object(column), kvoo_text(name), value, 0);
}

namespace {

// The column an owner.table.column path names, found or added, its table made current;
// 0 when the path does not split.
intptr_t column_at_path(char* path) {
  // The parts the parser hands out are used up before this function returns, so a caller may
  // release path straight afterwards.
  char *owner = nullptr, *table_name = nullptr, *column_name = nullptr;
  // Table and column are required. The owner may stay null and is then passed on as null to the
  // table lookup.
  if (!path ||
      !sqlimpor_parse_owner_table_column(path, S().dbms, &owner, &table_name, &column_name) ||
      !table_name || !column_name)
    return 0;
  int created = 0;
  intptr_t table = sql_import_find_or_add_table(table_name, owner, 0, 0, &created);
  if (!table) return 0;
  // Set before the column lookup, so the table is current whether the column is found or has to be
  // added.
  sql_import_set_current_table(table);
  intptr_t column = sql_import_find_child(table, column_name);
  return column ? column : sql_import_add_column(table, column_name, nullptr, 0, 0, 0);
}

}  // namespace

// Takes over path and releases it on each route, also when no column came out of it. The caller
// must pass a heap string and not use it again.
void sql_import_set_col_comment_by_path(char* path, const char* comment) {
  if (intptr_t column = column_at_path(path)) sql_import_set_col_comment(column, comment);
  mem_free(path);
}
// Leaves path with the caller, unlike sql_import_set_col_comment_by_path. A nonzero heading picks
// code 1002, zero picks 1004.
void sql_import_set_col_prop_by_path(char* path, const char* text, int heading) {
  if (intptr_t column = column_at_path(path))
    sql_import_set_coldom_str(column, text, heading ? 1002 : 1004);
}

// ---- Column settings ----

void sql_import_set_col_datatype_free(intptr_t column, char* datatype) {
  // The datatype string is taken over: it is released after the call, so the caller must not touch
  // it again.
  sql_import_set_col_datatype(column, datatype);
  mem_free(datatype);
}
void sql_import_set_null_option(intptr_t column, int null_option) {
  sql_import_set_col_null_option(column, null_option);
}
// Null or empty text leaves the comment the column already has.
void sql_import_set_col_comment_nz(intptr_t column, const char* text) {
  if (text && *text) sql_import_set_col_comment(column, text);
}
void sql_import_set_col_domain_name(intptr_t column, const char* name) {
  sql_import_set_domain_name(property_object(column), name);
}
// The name is stored twice, by slot 45 and as the property with code 3000. The second store is
// skipped for a null name.
void sql_import_set_domain_name(intptr_t domain, const char* name) {
  if (!domain) return;
  kvoo(45, domain, kvoo_text(name));
  sql_import_set_prop_by_code(domain, name, 3000);
}
void sql_import_set_domain_comment(intptr_t object, const char* text) {
  if (object && text) kvoo(8, object, kvoo_text("ExpDomCmnt"), kvoo_text(text), 0);
}

// ---- Defaults and checks ----

void sql_import_set_default(intptr_t object, const char* text, const char* second) {
  // A null text leaves the present default alone. The joined string belongs to this function and
  // is released once the host call is over.
  if (!object || !text) return;
  hstring value = sql_import_join_default(text, second, nullptr);
  kvoo(8, object, kvoo_text("Default"), kvoo_text(value), 0);
  mem_free(value);
}
void sql_import_set_check(intptr_t object, const char* a, const char* b, const char* c) {
  if (!object) return;
  hstring value = sql_import_join_default(a, b, c);
  // A check the object holds already gains the new one instead of being replaced.
  if (sql_import_has_check(object))
    kvoo(113, object, kvoo_text("Check"), kvoo_text(value), 0, 0);
  else
    kvoo(8, object, kvoo_text("Check"), kvoo_text(value), 0);
  mem_free(value);
}
void sql_import_set_col_warn(intptr_t column, const char* text) {
  if (column && text) kvoo(8, property_object(column), kvoo_text("Warn"), kvoo_text(text), 0);
}
int sql_import_has_check(intptr_t object) {
  return sql_import_api103(object, "Check", nullptr) ? 1 : 0;
}
int sql_import_col_has_check(intptr_t column) {
  return sql_import_has_check(property_object(column));
}

// ---- Named text properties ----

void sql_import_set_exp_comment(intptr_t object, const char* text) {
  sql_import_set_text_prop(object, "Exp Cmnt", text);
}
void sql_import_set_label(intptr_t object, const char* text) {
  sql_import_set_text_prop(object, "Label", text);
}
void sql_import_set_owner(intptr_t object, const char* text) {
  sql_import_set_text_prop(object, "Owner", text);
}
void sql_import_set_physical_name(intptr_t object, const char* text) {
  sql_import_set_text_prop(object, "Physical Name", text);
}
void sql_import_set_obj_comment(intptr_t object, const char* text) {
  sql_import_set_text_prop(object, "Comment", text);
}

// ---- Tables and slot wrappers ----

intptr_t sql_import_find_or_add_table_by_name(const char* name) {
  // The lookup needs somewhere to report a new table, but callers of this short form are not told
  // whether one was made. No owner is given either.
  int created = 0;
  return sql_import_find_or_add_table(name, nullptr, 0, 0, &created);
}
void sql_import_host_begin() { kvoo(100); }
intptr_t sql_import_api93(intptr_t relationship, intptr_t value) {
  return relationship ? kvoo(93, relationship, value) : 0;
}
