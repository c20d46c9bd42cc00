// The builder operations through which catalogue readers and the script parser turn what
// they find into objects of the host's import model: tables and columns, key groups,
// members and relationships, rules and table constraints. Each makes the object it creates
// or finds current; setters ignore a null object unless a comment says otherwise.
#pragma once

#include <cstdint>

#include "connect/server.h"
#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "reverse/import_state.h"

// ---- The model, tables and columns ----
void sql_import_open_model(const char* dbms_name);
// Releases the model and the library (slot 14) and opens them again: a restarted run.
void sql_import_reopen_model(const char* name);
intptr_t sql_import_find_table(char* name, char* owner, int32_t table_id, int match_by_id,
                               intptr_t* synonym_out);
intptr_t sql_import_find_or_add_table(const char* name, const char* owner, int32_t table_id,
                                      int32_t dbms, int* created_out);
intptr_t sql_import_add_table(const char* name, const char* owner, int32_t table_id);
void sql_import_set_current_table(intptr_t table);
void sql_import_reset_position();
intptr_t sql_import_get_partner(intptr_t object);
intptr_t sql_import_get_owner(intptr_t object);
intptr_t sql_import_find_child(intptr_t owner, const char* name);
const char* sql_import_api73(intptr_t object);
// Slot 37: marks a column as read from the catalogue (1) or made for a foreign key (0).
void sql_import_api37(intptr_t column, int catalog_column);
// Slot 86: whether the object already has the property; slot 103: the same for a property
// of the DBMS (or of none); slot 116: marks a table a view; 117: marks a table a view
// definition made; 118: the view column at a position, or 0; 120: marks a view column an
// expression.
int sql_import_api86(intptr_t object, const char* name);
int sql_import_api103(intptr_t object, const char* name, const char* dbms_name);
void sql_import_api116(intptr_t table, int flag);
void sql_import_api117(intptr_t table, int flag);
intptr_t sql_import_api118(intptr_t view, int position);
void sql_import_api120(intptr_t column, int flag);
// Slot 99: imports a file of the type into the window through the host (0 on failure);
// 101: the option number that governs a column property code, or 0; 104: the model's
// object of the name that a physical property is set on, or 0; 111: a column's user
// datatype, or 0; 112: a table's key group of the name, or 0; 123: the model's object of
// the name a comment is for, or 0.
intptr_t sql_import_api99(HWND window, const char* path, int type);
int sql_import_api101(int property_code, int flag1, int flag2);
intptr_t sql_import_api104(const char* name);
intptr_t sql_import_api111(intptr_t column);
intptr_t sql_import_api112(intptr_t table, const char* name);
intptr_t sql_import_api123(const char* name);
void sql_import_api83(intptr_t object, const char* name);
int sql_import_is_loaded(intptr_t table);
void sql_import_set_loaded(intptr_t table, int flag);
intptr_t sql_import_new_column(intptr_t table, const char* name);
intptr_t sql_import_add_column(intptr_t table, const char* name, const char* datatype,
                               int null_option, int always_new, int try_udd);
void sql_import_set_col_datatype(intptr_t column, const char* datatype);
// The built-in domain the datatype belongs to becomes the object's parent domain.
void sql_import_set_builtin_parent(intptr_t object, const char* datatype);
void sql_import_set_col_null_option(intptr_t column, int null_option);
void sql_import_set_col_is_pk(intptr_t column, int flag);
void sql_import_set_col_position(intptr_t column, int position);
void sql_import_set_col_comment(intptr_t column, const char* text);
void sql_import_set_col_default(intptr_t column, const char* text, const char* second);
// Adds a check to the column's (a second one is joined to the first after 0x06).
void sql_import_set_col_check(intptr_t column, const char* a, const char* b, const char* c);
// Replaces the column's check text, packed in parts separated by 0x06.
void sql_import_set_check_text(intptr_t column, const char* text);
void sql_import_set_udd(intptr_t column, intptr_t udd);
void sql_import_set_col_rule(intptr_t column, intptr_t rule);
void sql_import_set_col_default_obj(intptr_t column, intptr_t def);
void sql_import_set_col_datatype_free(intptr_t column, char* datatype);  // frees the text
void sql_import_set_null_option(intptr_t column, int null_option);
void sql_import_set_col_comment_nz(intptr_t column, const char* text);  // an empty text skipped
void sql_import_set_col_domain_name(intptr_t column, const char* name);
void sql_import_set_col_warn(intptr_t column, const char* text);
int sql_import_col_is_pk(intptr_t column);
int sql_import_col_has_check(intptr_t column);
int sql_import_child_count(intptr_t table);
intptr_t sql_import_find_or_add_table_by_name(const char* name);
// Slot 100, first at the start of every import; slot 93, a value the script parser
// recorded for a foreign key.
void sql_import_host_begin();
intptr_t sql_import_api93(intptr_t relationship, intptr_t value);
// Column properties by property code (the code's name in the column-property type
// catalogue; a code not there sets nothing), on the column's property object or on a
// property object itself.
void sql_import_set_coldom_str(intptr_t column, const char* text, int code);
void sql_import_set_coldom_num(intptr_t column, int32_t value, int code);
void sql_import_set_coldom_obj(intptr_t column, intptr_t value, int code);
void sql_import_set_prop_by_code(intptr_t props, const char* text, int code);
// Column properties by an owner.table.column path: the table is found or added and made
// current, the column found or added; the comment form frees the path.
void sql_import_set_col_comment_by_path(char* path, const char* comment);
void sql_import_set_col_prop_by_path(char* path, const char* text, int heading);
// A domain's name (slot 45, and property 3000) and comment ("ExpDomCmnt").
void sql_import_set_domain_name(intptr_t domain, const char* name);
void sql_import_set_domain_comment(intptr_t object, const char* text);
// "Default" (text, 0x06, second part) and "Check" (the parts joined; added to a check the
// object holds) on any property object.
void sql_import_set_default(intptr_t object, const char* text, const char* second);
void sql_import_set_check(intptr_t object, const char* a, const char* b, const char* c);
int sql_import_has_check(intptr_t object);
// Generic setters by value type (slots 8, 10, 9) for a DBMS name or none, and the setter
// that adds to a property held already (slot 113) instead of replacing it.
void sql_import_set_str_prop(intptr_t object, const char* name, const char* text,
                             const char* dbms_name);
void sql_import_set_num_prop(intptr_t object, const char* name, int32_t value,
                             const char* dbms_name);
void sql_import_set_obj_prop(intptr_t object, const char* name, intptr_t value,
                             const char* dbms_name);
void sql_import_set_prop_checked(intptr_t object, const char* name, const char* text,
                                 const char* dbms_name, intptr_t extra);
// A property value by kind into data (slot 80); the "Owner" object; whether a general or
// a DBMS property is present (slot 103).
int sql_import_get_prop(intptr_t object, const char* name, int kind, int size, void* data);
intptr_t sql_import_get_owner_obj(intptr_t object);
// The default and the rule a property object is bound to (slot 16), or 0.
intptr_t sql_import_get_domain_default(intptr_t object);
intptr_t sql_import_get_domain_rule(intptr_t object);
int sql_import_has_prop(intptr_t object, const char* name);
int sql_import_has_phys_prop(intptr_t object, const char* name);
int sql_import_get_null_option(intptr_t props);
// The object's datatype text into a buffer of KVOO_DATATYPE_TEXT_SIZE bytes (slot 89).
void sql_import_get_datatype_into(intptr_t object, char* buffer);
hstring sql_import_get_datatype_text(intptr_t column);  // a copy of the column's datatype
// Named text properties through slot 88.
void sql_import_set_text_prop(intptr_t object, const char* name, const char* text);
void sql_import_set_comment(intptr_t object, const char* text);      // "Exp Cmnt"; null skipped
void sql_import_set_exp_comment(intptr_t object, const char* text);  // "Exp Cmnt"
void sql_import_set_label(intptr_t object, const char* text);
void sql_import_set_owner(intptr_t object, const char* text);
void sql_import_set_physical_name(intptr_t object, const char* text);
void sql_import_set_obj_comment(intptr_t object, const char* text);  // "Comment"
void sql_import_set_phys_str(intptr_t object, const char* name, const char* text);
// User properties (slots 124 to 126).
intptr_t sql_import_new_user_prop(const char* name, int kind, int size);
void sql_import_set_user_prop(intptr_t object, intptr_t definition, const char* text);
const char* sql_import_get_user_prop(intptr_t object, const char* name);
// Joins a, then 0x06 and b when b or c is given, then 0x06 and c when c is given.
hstring sql_import_join_default(const char* a, const char* b, const char* c);
// Splits text at its last '.': the owner out points at the head, the result at the tail.
char* sql_import_split_owner(char* text, char** owner_out);
// Removes one pair of enclosing quotes (brackets for Access) in place.
char* sql_import_unquote_name(char* text);
// Appends a line about the two objects to the problem text.
void sql_import_note_problem(intptr_t a, intptr_t b);

// ---- Key groups and members ----
// Slot 38: a new key group of the table under the name.
intptr_t sql_import_new_key_group(const char* name, intptr_t table);
intptr_t sql_import_add_key_group(const char* name, intptr_t table, int generated);
void sql_import_set_key_kind(intptr_t key_group, intptr_t table, int unique, int primary);
void sql_import_key_group_setup(intptr_t key_group, int unique, int primary);
void sql_import_set_key_clustered(intptr_t key_group, int flag);
int sql_import_key_is_pk(intptr_t key_group);
void sql_import_mark_unique(intptr_t key_group);
intptr_t sql_import_get_pk(intptr_t table, int create);
intptr_t sql_import_add_key_member(intptr_t key_group, const char* column_name);
intptr_t sql_import_new_key_member(intptr_t key_group, intptr_t column);
intptr_t sql_import_find_member_by_name(intptr_t key_group, const char* column_name);
intptr_t sql_import_find_member_by_column(intptr_t key_group, intptr_t column);
void sql_import_set_member_keyword(intptr_t member, const char* keyword);
// A member for the column of that name (made, as a char(18) column, when the table lacks
// it), with the member sequence counter as its sequence, which advances.
intptr_t sql_import_add_member_by_name(intptr_t key_group, const char* column_name);
// "Sort Order" ASC or DESC for a keyword starting so, else a text property of that name.
void sql_import_set_member_prop(intptr_t member, const char* text, const char* value,
                                const char* dbms_name);
void sql_import_set_member_order(intptr_t member, int ascending);
void sql_import_set_member_seq(intptr_t member, int32_t number);
intptr_t sql_import_member_column(intptr_t member);
// Key-group properties through slot 59, and the DBMS's own ones through slots 8 and 10.
void sql_import_set_key_clustered_flag(intptr_t key_group, int flag);
void sql_import_set_key_generated(intptr_t key_group, int flag);
void sql_import_set_key_sort_order(intptr_t key_group, const char* text);
void sql_import_set_key_prop_if(intptr_t key_group, int flag, const char* keyword);
void sql_import_set_key_abbreviated(intptr_t key_group);
void sql_import_set_key_where_not_null(intptr_t key_group);
void sql_import_set_key_constraint_name(intptr_t key_group, const char* name);
void sql_import_add_pk_column(intptr_t column, int sequence, intptr_t table);
void sql_import_add_pk_column_by_name(const char* name, int sequence, intptr_t table);
// With the primary-key sequence counter, which then advances; the name is freed.
void sql_import_add_pk_column_next(char* name, intptr_t table);
// The member's column at the current primary-key sequence (not advanced); Oracle makes it
// NOT NULL.
void sql_import_add_member_to_pk(intptr_t member, intptr_t unused, intptr_t table);
// Every named member column of the key group into the table's primary key at the member's
// own sequence.
void sql_import_members_to_pk(intptr_t key_group, intptr_t table);
// A unique key group whose members are the table's primary-key columns in key order: the
// index the database keeps for the primary key.
bool sql_import_key_is_pk_index(intptr_t key_group);
// Marks the primary key as having its own index in the script read, to be written again.
void sql_import_set_key_own_index(intptr_t key_group);
void sql_import_begin_key_collect();
void sql_import_end_key_collect(const char* table_name);

// ---- Relationships ----
intptr_t sql_import_add_relationship(intptr_t parent, intptr_t child);
intptr_t sql_import_add_subtype_relationship(intptr_t parent, intptr_t child);
// The parent and child found by name, owner and id; "Parent Synonym" when the parent was
// reached through one.
intptr_t sql_import_relate_tables(char* parent_name, char* parent_owner, int32_t parent_id,
                                  char* child_name, char* child_owner, int32_t child_id);
void sql_import_set_parent_synonym(intptr_t relationship, intptr_t synonym);
void sql_import_set_rel_name(intptr_t relationship, const char* name);
void sql_import_set_verb_phrase(int parent_to_child, intptr_t relationship, const char* text);
void sql_import_set_rel_kind(intptr_t relationship, int kind);
void sql_import_set_ri_rule(intptr_t relationship, const char* rule_name, int value);
void sql_import_set_definition(intptr_t object, const char* text);
void sql_import_set_nulls_allowed(intptr_t relationship, int flag);
void sql_import_migrate_column(intptr_t relationship, intptr_t parent_column,
                               intptr_t child_column);
intptr_t sql_import_api108(intptr_t table, intptr_t relationship);
void sql_import_api109(intptr_t category, intptr_t relationship);
intptr_t sql_import_api115(intptr_t table, const char* name);

// ---- Rules and table constraints ----
intptr_t sql_import_new_rule(const char* name);
intptr_t sql_import_find_rule(const char* name);
// valid_values: rows of three texts (server value, definition, client value), or null.
intptr_t sql_import_find_or_add_rule(const char* name, const char* expression,
                                     UdsTable* valid_values, int always_new, const char* minimum,
                                     const char* maximum, uint32_t flags);
intptr_t sql_import_add_valid_value(intptr_t rule, const char* value, int set_server_value,
                                    const char* property_name);
intptr_t sql_import_rule_from_check(const char* name, const char* expression, uint32_t flags,
                                    int use_expression);
void sql_import_set_rule_sp_bind(intptr_t rule, int flag);
void sql_import_set_rule_is_client(intptr_t rule, int flag);
void sql_import_set_rule_quote(intptr_t rule, int flag);
void sql_import_set_rule_server_expr(intptr_t rule, const char* text);
void sql_import_set_rule_warning(intptr_t rule, const char* text);
void sql_import_set_rule_warning2(intptr_t rule, const char* text);
void sql_import_set_rule_min(intptr_t rule, const char* text);
void sql_import_set_rule_max(intptr_t rule, const char* text);
intptr_t sql_import_add_constraint(intptr_t table, const char* name, const char* text,
                                   intptr_t unused, int check_flag);
intptr_t sql_import_add_table_constraint(intptr_t table, const char* name, const char* text,
                                         intptr_t unused, int check_flag);

// ---- Defaults ----
intptr_t sql_import_new_default(const char* name);
void sql_import_set_default_value(intptr_t def, const char* text);
void sql_import_set_default_sp_bind(intptr_t def, int flag);
intptr_t sql_import_find_default(const char* name);
intptr_t sql_import_find_default_by_value(const char* value);
intptr_t sql_import_find_or_add_default(const char* name, const char* value, int always_new,
                                        intptr_t unused);

// ---- Binding rules and defaults ----
// The target is [owner.]table.column, or a user datatype's name when it holds no '.'.
void sql_import_bind_rule(const char* rule_name, const char* target);
void sql_import_bind_default(const char* default_name, const char* target);
void sql_import_link_col_rule(intptr_t column, intptr_t rule);
void sql_import_link_udd_rule(intptr_t udd, intptr_t rule);
void sql_import_link_udd_default(intptr_t udd, intptr_t def);
void sql_import_set_domain_rule(intptr_t object, intptr_t rule);
void sql_import_set_domain_default(intptr_t object, intptr_t def);

// ---- User datatypes and display formats ----
intptr_t sql_import_new_udd(const char* name);
void sql_import_set_udd_datatype(intptr_t udd, const char* datatype);
void sql_import_set_udd_null_option(intptr_t udd, int null_option);
intptr_t sql_import_find_udd(const char* name);
intptr_t sql_import_find_or_add_udd(const char* name, const char* datatype, int null_option,
                                    int look_up_first, int* created_out);
intptr_t sql_import_new_display_format(const char* name);
void sql_import_set_format_string(intptr_t format, const char* text);
intptr_t sql_import_find_display_format(const char* text);
intptr_t sql_import_find_or_add_display_format(const char* text);
hstring sql_import_default_name(const char* name, const char* prefix, int32_t number);
int32_t sql_import_next_format_number();

// ---- Triggers ----
// A copy of the text with every '%' doubled (macro texts keep a single one).
hstring sql_import_double_percents(const char* text);
// The condition line ("WHEN (c)", for Ingres "WHERE c", and a line break), or null.
hstring sql_import_trigger_condition(const char* condition, int32_t dbms);
intptr_t sql_import_add_trigger(const char* name, intptr_t unused, int32_t type, int32_t disabled,
                                int32_t fire, int32_t scope, const char* old_name,
                                const char* new_name, const char* condition, const char* code);
intptr_t sql_import_new_trigger(intptr_t table, const char* name);
void sql_import_set_trigger_code(intptr_t trigger, const char* text);
void sql_import_set_trigger_old(intptr_t trigger, const char* text);
void sql_import_set_trigger_new(intptr_t trigger, const char* text);
void sql_import_set_trigger_type(intptr_t trigger, int32_t value);
void sql_import_set_trigger_disabled(intptr_t trigger, int32_t value);
void sql_import_set_trigger_fire(intptr_t trigger, int32_t value);
void sql_import_set_trigger_scope(intptr_t trigger, int32_t value);
void sql_import_add_trigger_column(const char* column_name, intptr_t trigger, int index);
void sql_import_link_trigger_column(intptr_t trigger, const char* column_name, int index);
void sql_import_new_trigger_column_list();
void sql_import_stage_trigger_column(const char* name);
void sql_import_flush_trigger_columns(intptr_t trigger);

// ---- Procedures ----
intptr_t sql_import_new_procedure(const char* name);
void sql_import_set_template_code(intptr_t procedure, const char* text);
void sql_import_set_procedure_is_schema(intptr_t procedure, int flag);
intptr_t sql_import_add_procedure_text(const char* text, const char* name);
// Stages a procedure read from the database as a template of the model (id -1).
void sql_import_stage_sp(const char* name, const char* text);
// Attaches the table-level template of that name to the object, staging a new template
// with a new id when the diagram has none of that name: 1 then, else 0 (also for no object).
int sql_import_stage_sp_template(const char* name, const char* text, const EntityRecord* object);
// Stages "CREATE MACRO name[\r\n(parameters)][ AS\r\n(body);]"; frees parameters and body.
void sql_import_stage_macro(const char* name, char* parameters, char* body);
// The comment of a staged object of that name, its doubled quotes made single; frees both.
void sql_import_set_staged_row_text(char* name, char* text);

// ---- Views, synonyms and physical storage objects ----
intptr_t sql_import_add_view(const char* name, const char* owner, int32_t id);
intptr_t sql_import_find_view(char* name, char* owner, int32_t id, int match_by_id);
intptr_t sql_import_add_view_column(intptr_t view, const char* name);
void sql_import_set_view_where(intptr_t view, const char* text);
void sql_import_set_view_group_by(intptr_t view, const char* text);
void sql_import_set_view_having(intptr_t view, const char* text);
void sql_import_set_view_order_by(intptr_t view, const char* text);
void sql_import_set_view_distinct(intptr_t view, int value);
void sql_import_set_view_check(intptr_t view, int value);
void sql_import_set_view_col_seq(intptr_t column, int value);
void sql_import_set_view_outer(intptr_t column, int value);
void sql_import_set_view_select(intptr_t column, const char* text);
intptr_t sql_import_relate_view(intptr_t table, intptr_t view);
void sql_import_set_body(intptr_t object, const char* text);
// "CREATE VIEW [owner.]view(columns) AS", a line break and the select text; the columns
// are the view's in the catalogue.
hstring sql_import_build_view_text(ServerRecord* c, int32_t dbms, const char* owner,
                                   const char* view, const char* select);
intptr_t sql_import_add_synonym(intptr_t table, const char* name);

// ---- Physical properties ----
// Each is specific to the import's DBMS; a null object does nothing.
void sql_import_set_phys_str2(intptr_t object, const char* keyword, const char* text);
void sql_import_set_phys_str_nz(intptr_t object, const char* keyword, const char* text);
void sql_import_set_phys_num(intptr_t object, const char* keyword, int32_t number);
void sql_import_set_phys_num2(intptr_t object, const char* keyword, int32_t number);
void sql_import_set_phys_num3(intptr_t object, const char* keyword, int32_t number);
void sql_import_set_phys_obj(intptr_t object, const char* keyword, intptr_t value);
void sql_import_set_phys_obj2(intptr_t object, const char* keyword, intptr_t value);
void sql_import_set_phys_obj3(intptr_t object, const char* keyword, intptr_t value);
// Where the DDL parser stands, which decides where a property given by keyword goes.
void sql_import_set_parser_place(int index_clause, int physobj_statement, int staged_block);
// By keyword: inside a staged block staged; inside an index clause on the current key
// group (dropped while options are used and option 67 is off); inside a physical-object
// statement on the current storage object; otherwise on the current table.
void sql_import_set_phys_str_by_keyword(const char* keyword, const char* text);
void sql_import_set_phys_num_by_name(const char* keyword, int32_t number);
void sql_import_set_phys_obj_by_name(const char* keyword, intptr_t value);
// The segment-attribute table a staged block writes into (the parser's; not owned), null
// outside one. Staged values are set on it for the import's DBMS and typed from its
// definition: by property id, by the keyword of a parser token code, by keyword text.
void sql_import_set_staged_epps(UdsTable* epps);
UdsTable* sql_import_staged_epps();
void sql_import_stage_epp_num(int32_t code, int32_t number);
void sql_import_stage_epp_by_keyword(int32_t code, const char* text);
void sql_import_stage_epp_str(const char* keyword, const char* text);
// The keyword of a row of the import DBMS's physical-property keyword rows, null when it
// has no such row or the row is a value control; and the setters by that row.
const char* sql_import_epp_keyword(int row);
void sql_import_set_phys_str_by_index(intptr_t object, int row, const char* text);
void sql_import_set_phys_num_by_index(intptr_t object, int row, int32_t number);
void sql_import_set_phys_obj_by_index(intptr_t object, int row, intptr_t value);
// By a parser keyword code (its keyword as the DBMS's keyword table spells it), routed as
// the setters by keyword are; an unknown code does nothing.
void sql_import_set_phys_str_by_code(int32_t code, const char* text);
void sql_import_set_phys_num_by_keyword(int32_t code, int32_t number);
void sql_import_set_phys_obj_by_keyword(int32_t code, intptr_t value);
intptr_t sql_import_new_physobj(const char* name, const char* dbms_name, const char* keyword);
intptr_t sql_import_lookup_physobj(const char* name, const char* dbms_name, const char* keyword);
// The storage object of the import DBMS's class (its index in the DBMS's class list) by
// name, made when missing (*created_out 1); made current when asked.
// 0 for no name or a class the DBMS lacks.
intptr_t sql_import_find_or_add_physobj(int class_index, const char* name, int* created_out,
                                        int make_current);
// The storage object of that class and name when the import has it; 0 otherwise.
intptr_t sql_import_find_physobj(int class_index, const char* name);

// ---- Check-constraint analyser ----
// The working rule of the last analysis.
struct CheckRule {
  hstring name;
  hstring serverExpression;
  UdsTable* validValues;  // server values in column 0, or null
  uint32_t flags;         // 8 NOT, 32 a value was read, 64 a value was quoted
  hstring minimum;
  hstring maximum;
};
enum : uint32_t { CHECK_NOT = 8, CHECK_VALUE_READ = 32, CHECK_QUOTED = 64 };
int sql_import_check_analyse(const char* text, const char* column);
// Reads one value of the text before end at *cursor: quoted (a doubled quote stays part of
// it) or up to the stop character, a ')' or the end; the cursor moves past it and the
// blanks after it. Null, with the analysis failed, for an unterminated quote.
hstring sql_import_check_read_value(const char** cursor, const char* end, char stop);
// One bound of a check after its operator (text starts with the operator): ok when the
// value stands alone or is followed by the joiner (ignoring case), more when the joiner
// follows; the value without one pair of enclosing single quotes (quoted then set). The
// rest after the joiner, without one pair of enclosing parentheses, as a new text; null
// when nothing follows or the shape is not a bound.
hstring sql_import_check_read_bound(const char* text, const char* op, const char* joiner, int* ok,
                                    int* more, hstring* value, int* quoted);
// The analysed rule when the analysis is valid and the rule has no valid values or at
// least two; null otherwise. Owned by the analyser until sql_import_check_free.
CheckRule* sql_import_check_take();
void sql_import_check_make();
void sql_import_check_free();
// The name of the rule a check becomes: its own name unless the DBMS made it, else
// "VALID_RULE" and the rule table's slot count + 1.
hstring sql_import_check_rule_name(const char* name, int32_t dbms, int rule_slots);
