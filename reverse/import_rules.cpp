// Builder operations for validation rules, their valid values and table constraints.
#include <cstdio>
#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/reverse.h"
#include "reverse/import_builder.h"

namespace {

ImportState& S() { return import_state(); }

// The host gets the address of this function's own copy of the number, with 4 as the size of an
// int32_t. That address is good only during the call.
void set_num(int slot, intptr_t object, const char* name, int32_t value) {
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_NUMBER, 4, reinterpret_cast<intptr_t>(&value));
}

// True when the rule's "Server Expression" is the text (both absent counts as the same).
bool same_expression(intptr_t rule, const char* expression) {
  // One byte is held back for the terminator, so at most 4095 characters are read. A longer
  // expression cannot compare equal, and sql_import_find_or_add_rule then makes a new rule.
  char buffer[4096] = "";
  intptr_t found =
      kvoo(80, rule, kvoo_text("Server Expression"), KVOO_KIND_TEXT,
           static_cast<intptr_t>(sizeof buffer - 1), reinterpret_cast<intptr_t>(buffer));
  // A missing property and an empty one are treated alike, and so are a null and an empty
  // expression.
  if (!found || !*buffer) return !expression || !*expression;
  // The comparison is exact, including case and spacing: "x > 0" and "x>0" count as different
  // rules.
  return expression && std::strcmp(buffer, expression) == 0;
}

}  // namespace

// Makes the rule without looking for one of the same name. It starts as a server rule, not a
// client rule, and becomes the current rule.
intptr_t sql_import_new_rule(const char* name) {
  intptr_t rule = kvoo(66, S().library, kvoo_text(name));
  set_num(67, rule, "Is Server", 1);
  S().current[IC_RULE] = rule;
  set_num(88, rule, "Is Client", 0);
  return rule;
}

// A null name finds nothing, so sql_import_find_or_add_rule makes a new rule whenever it gets no
// name.
intptr_t sql_import_find_rule(const char* name) {
  return name ? kvoo(76, S().library, kvoo_text(name)) : 0;
}

// Creates the value in the library, ties it to the rule through slot 49 and the rule's "Valid
// Value" property, and makes it current. The result is returned so that the caller can add more
// properties to it.
intptr_t sql_import_add_valid_value(intptr_t rule, const char* value, int set_server_value,
                                    const char* property_name) {
  intptr_t valid = kvoo(68, S().library, kvoo_text(value));
  if (set_server_value && property_name)
    kvoo(8, valid, kvoo_text(property_name), kvoo_text(value), 0);
  kvoo(49, valid, rule);
  S().current[IC_VALID_VALUE] = valid;
  kvoo(9, rule, kvoo_text("Valid Value"), valid, 0);
  return valid;
}

// A rule the host knows by name is reused only when it holds the same expression; a
// different expression under a known name makes a rule of its own.
intptr_t sql_import_find_or_add_rule(const char* name, const char* expression,
                                     UdsTable* valid_values, int, const char* minimum,
                                     const char* maximum, uint32_t flags) {
  intptr_t rule = sql_import_find_rule(name);
  // If the known rule holds "x > 0" and "x > 1" is asked for, the match is dropped here and the
  // block below creates a second rule under the same name.
  if (rule && !same_expression(rule, expression)) rule = 0;
  // Limits, valid values and flags are applied only to a new rule. A reused one keeps what it has,
  // because the match looks at the expression alone.
  if (!rule) {
    rule = sql_import_new_rule(name);
    if (expression) kvoo(8, rule, kvoo_text("Server Expression"), kvoo_text(expression), 0);
    if (minimum) kvoo(8, rule, kvoo_text("Min Value"), kvoo_text(minimum), 0);
    if (maximum) kvoo(8, rule, kvoo_text("Max Value"), kvoo_text(maximum), 0);
    if (valid_values) {
      for (int i = 0; i < uds_get_nslots(valid_values); ++i) {
        UdsRow row = uds_row_by_index(valid_values, i);
        // The loop runs over slots, and a slot without a row is passed over.
        if (!row) continue;
        const char* server = reinterpret_cast<const char*>(uds_row_val(0, row));
        intptr_t valid = sql_import_add_valid_value(rule, server, 1, "Server Value");
        // Column 0 holds the server value, 1 the definition and 2 the client value. The last two
        // are read only if the table has at least three columns; with two, the definition is not
        // read either.
        if (uds_get_ncols(valid_values) > 2) {
          const char* definition = reinterpret_cast<const char*>(uds_row_val(1, row));
          const char* client = reinterpret_cast<const char*>(uds_row_val(2, row));
          if (definition)
            kvoo(88, valid, kvoo_text("Definition"), KVOO_KIND_TEXT,
                 static_cast<intptr_t>(std::strlen(definition)), kvoo_text(definition));
          if (client) kvoo(8, valid, kvoo_text("Client Value"), kvoo_text(client), 0);
        }
      }
    }
    if (flags & 64) set_num(10, rule, "Quote", 1);
  }
  // A new rule is already current; this line is needed for a reused one.
  S().current[IC_RULE] = rule;
  return rule;
}

// Prefers the result of a check analysis, if one is waiting, over the raw expression. With
// neither, no rule is made and 0 is returned.
intptr_t sql_import_rule_from_check(const char* name, const char* expression, uint32_t flags,
                                    int use_expression) {
  intptr_t rule = 0;
  if (CheckRule* analysed = sql_import_check_take()) {
    const char* text = analysed->serverExpression;
    // The raw text stands in only if the caller allows it. Otherwise the rule gets no server
    // expression and carries just the limits and valid values found.
    if (!text && use_expression) text = expression;
    rule = sql_import_find_or_add_rule(name, text, analysed->validValues, 1, analysed->minimum,
                                       analysed->maximum, analysed->flags | flags);
    // Must come after the rule is built, since the texts and the valid-value table passed above
    // belong to the analysis.
    sql_import_check_free();
  } else if (expression) {
    rule = sql_import_find_or_add_rule(name, expression, nullptr, 1, nullptr, nullptr, flags);
  }
  // Applies to reused rules too, so a rule found by name is also switched to sp_bind generation.
  if (rule) sql_import_set_rule_sp_bind(rule, 1);
  return rule;
}

void sql_import_set_rule_sp_bind(intptr_t rule, int flag) {
  if (rule) kvoo(10, rule, kvoo_text("Generate as sp_bind"), flag, 0);
}

// Each call makes a new rule, even under a name already in use. A nonzero check_flag turns sp_bind
// generation off; with zero that property is not written at all.
intptr_t sql_import_add_constraint(intptr_t table, const char* name, const char* text, intptr_t,
                                   int check_flag) {
  intptr_t rule = sql_import_new_rule(name);
  if (text) kvoo(8, rule, kvoo_text("Server Expression"), kvoo_text(text), 0);
  kvoo(9, table, kvoo_text("Table Constraint"), rule, 0);
  if (check_flag) sql_import_set_rule_sp_bind(rule, 0);
  return rule;
}

void sql_import_set_rule_is_client(intptr_t rule, int flag) {
  if (rule) set_num(88, rule, "Is Client", flag);
}
void sql_import_set_rule_quote(intptr_t rule, int flag) {
  if (rule) set_num(10, rule, "Quote", flag);
}
// Null text keeps the expression already stored, while an empty string is written. The warning,
// minimum and maximum setters follow the same rule.
void sql_import_set_rule_server_expr(intptr_t rule, const char* text) {
  if (rule && text) kvoo(8, rule, kvoo_text("Server Expression"), kvoo_text(text), 0);
}
void sql_import_set_rule_warning(intptr_t rule, const char* text) {
  if (rule && text) kvoo(8, rule, kvoo_text("Server Warning"), kvoo_text(text), 0);
}
void sql_import_set_rule_warning2(intptr_t rule, const char* text) {
  sql_import_set_rule_warning(rule, text);
}
void sql_import_set_rule_min(intptr_t rule, const char* text) {
  if (rule && text) kvoo(8, rule, kvoo_text("Min Value"), kvoo_text(text), 0);
}
void sql_import_set_rule_max(intptr_t rule, const char* text) {
  if (rule && text) kvoo(8, rule, kvoo_text("Max Value"), kvoo_text(text), 0);
}

// ---- Defaults ----

intptr_t sql_import_new_default(const char* name) {
  // The name may be null: sql_import_find_or_add_default passes null for an unnamed default.
  intptr_t def = kvoo(70, S().library, kvoo_text(name));
  S().current[IC_DEFAULT] = def;
  return def;
}

void sql_import_set_default_value(intptr_t def, const char* text) {
  if (def && text) kvoo(8, def, kvoo_text("Server Value"), kvoo_text(text), 0);
}

void sql_import_set_default_sp_bind(intptr_t def, int flag) {
  if (def) kvoo(10, def, kvoo_text("Generate as sp_bind"), flag, 0);
}

intptr_t sql_import_find_default(const char* name) {
  return name ? kvoo(75, S().library, kvoo_text(name)) : 0;
}

intptr_t sql_import_find_default_by_value(const char* value) {
  return value ? kvoo(77, S().library, kvoo_text(value)) : 0;
}

namespace {

// True when the default's "Server Value" is the text.
bool same_value(intptr_t def, const char* value) {
  char buffer[4096] = "";
  intptr_t found =
      kvoo(80, def, kvoo_text("Server Value"), KVOO_KIND_TEXT,
           static_cast<intptr_t>(sizeof buffer - 1), reinterpret_cast<intptr_t>(buffer));
  // Unlike in same_expression, a stored value that is present but empty matches an empty text and
  // not a null one.
  if (!found) return !value || !*value;
  return value && std::strcmp(buffer, value) == 0;
}

}  // namespace

// A default the host knows by name is reused only when it holds the same value; another
// value under a known name makes a default of its own.
intptr_t sql_import_find_or_add_default(const char* name, const char* value, int always_new,
                                        intptr_t) {
  // With a name, a match by name and value comes first, then, unless always_new is set, any
  // default with the same value. So asking for "d1" with value 0 can return "d2" if "d1" holds 1
  // and "d2" holds 0. Without a name only the value is searched, whatever always_new says.
  intptr_t def = 0;
  if (name && *name) {
    def = sql_import_find_default(name);
    if (def && !same_value(def, value)) def = 0;
    if (!def && !always_new) {
      intptr_t by_value = sql_import_find_default_by_value(value);
      // The host's answer by value is compared again before a named request accepts it; the
      // unnamed branch below takes it as it comes.
      if (by_value && same_value(by_value, value)) def = by_value;
    }
  } else {
    def = sql_import_find_default_by_value(value);
  }
  if (!def) {
    // An empty name is turned into null, so the host sees one form for unnamed defaults.
    def = sql_import_new_default(name && *name ? name : nullptr);
    sql_import_set_default_value(def, value);
  }
  S().current[IC_DEFAULT] = def;
  return def;
}

// ---- Binding to columns and user datatypes ----

void sql_import_set_domain_rule(intptr_t object, intptr_t rule) {
  // A zero rule is ignored, so this call cannot be used to remove a binding.
  if (object && rule) kvoo(9, object, kvoo_text("Domain Server Validation"), rule, 0);
}
void sql_import_set_domain_default(intptr_t object, intptr_t def) {
  if (object && def) kvoo(9, object, kvoo_text("Domain Default"), def, 0);
}
// A column's rule is held by its property object, hence slot 35. A user datatype carries the rule
// itself and is passed on directly.
void sql_import_link_col_rule(intptr_t column, intptr_t rule) {
  if (column) sql_import_set_domain_rule(kvoo(35, column), rule);
}
void sql_import_link_udd_rule(intptr_t udd, intptr_t rule) {
  sql_import_set_domain_rule(udd, rule);
}
void sql_import_link_udd_default(intptr_t udd, intptr_t def) {
  sql_import_set_domain_default(udd, def);
}

namespace {

// The object a rule or default is bound to: a table's column for [owner.]table.column, a
// user datatype for a plain name; 0 when it is missing.
intptr_t bind_target(const char* target, bool* is_column) {
  *is_column = false;
  if (!target || !*target) return 0;
  // The dot alone decides: "money_t" is looked up as a user datatype, "orders.total" as a column.
  if (!std::strchr(target, '.')) return kvoo(74, S().library, kvoo_text(target));
  *is_column = true;
  // The parser takes a writable string and target is const, so it works on a copy. The copy is
  // released only after the last use of the parts.
  hstring copy = kvostr_dup(target);
  char *first = nullptr, *second = nullptr, *third = nullptr;
  intptr_t column = 0;
  if (sqlimpor_parse_owner_table_column(copy, S().dbms, &first, &second, &third) && second &&
      third) {
    // Unlike column_at_path in import_props.cpp, binding creates nothing: a missing table or
    // column gives 0 and the caller skips the bind.
    intptr_t table = sql_import_find_table(second, first, 0, 0, nullptr);
    if (table) column = sql_import_find_child(table, third);
  }
  mem_free(copy);
  return column;
}

}  // namespace

void sql_import_bind_rule(const char* rule_name, const char* target) {
  intptr_t rule = sql_import_find_rule(rule_name);
  bool column = false;
  // The target is resolved only if the rule exists. The column flag can be true even when nothing
  // was found, so the object has to be tested first.
  intptr_t object = rule ? bind_target(target, &column) : 0;
  if (!object) return;
  if (column)
    sql_import_link_col_rule(object, rule);
  else
    sql_import_link_udd_rule(object, rule);
}

void sql_import_bind_default(const char* default_name, const char* target) {
  intptr_t def = sql_import_find_default(default_name);
  bool column = false;
  intptr_t object = def ? bind_target(target, &column) : 0;
  if (!object) return;
  // A column's default goes on its property object, a user datatype's on the datatype itself.
  sql_import_set_domain_default(column ? kvoo(35, object) : object, def);
}

// ---- User datatypes ----

intptr_t sql_import_new_udd(const char* name) {
  intptr_t udd = kvoo(54, kvoo_text(name), S().library, 1, S().defaultDomain[0]);
  kvoo(10, udd, kvoo_text("Generate as user datatype"), 1, 0);
  S().current[IC_UDD] = udd;
  return udd;
}

void sql_import_set_udd_datatype(intptr_t udd, const char* datatype) {
  if (!udd || !datatype) return;
  sql_import_set_builtin_parent(udd, datatype);
  kvoo(44, udd, kvoo_text(datatype), S().model);
}

void sql_import_set_udd_null_option(intptr_t udd, int null_option) {
  if (udd) kvoo(48, udd, null_option);
}

intptr_t sql_import_find_udd(const char* name) {
  return name ? kvoo(74, S().library, kvoo_text(name)) : 0;
}

// An existing datatype is returned unchanged, with datatype and null_option ignored. With
// look_up_first zero a new one is made without a search. created_out may be null.
intptr_t sql_import_find_or_add_udd(const char* name, const char* datatype, int null_option,
                                    int look_up_first, int* created_out) {
  intptr_t udd = look_up_first ? sql_import_find_udd(name) : 0;
  int created = 0;
  if (!udd) {
    udd = sql_import_new_udd(name);
    sql_import_set_udd_datatype(udd, datatype);
    sql_import_set_udd_null_option(udd, null_option);
    created = 1;
  }
  if (created_out) *created_out = created;
  return udd;
}

// ---- Display formats ----

namespace {
// Only sql_import_next_format_number changes the counter. It starts at 0, so the first number
// given out is 1, and it is not set back between imports.
int32_t g_format_number = 0;  // lives as long as the library
}

int32_t sql_import_next_format_number() { return ++g_format_number; }

// A given name wins and prefix and number are ignored; otherwise "FORMAT" and 3 give "FORMAT3".
// The caller owns the result and releases it with mem_free.
hstring sql_import_default_name(const char* name, const char* prefix, int32_t number) {
  if (name && *name) return kvostr_dup(name);
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  hstring out = kvostr_dup(prefix ? prefix : "");
  // The appended string is the one returned here, so out must not be used after this call.
  return kvostr_append(out, text);
}

intptr_t sql_import_new_display_format(const char* name) {
  intptr_t format = kvoo(90, S().library, kvoo_text(name));
  const char* type = res_string(4007);
  // Without the resource string the type property is left unset, and the format is still created.
  if (type)
    kvoo(88, format, kvoo_text("Display Format Type"), KVOO_KIND_TEXT,
         static_cast<intptr_t>(std::strlen(type)), kvoo_text(type));
  set_num(88, format, "Display Format Counter", 0);
  S().current[IC_DISPLAY_FORMAT] = format;
  return format;
}

void sql_import_set_format_string(intptr_t format, const char* text) {
  if (format && text) kvoo(8, format, kvoo_text("Server Format String"), kvoo_text(text), 0);
}

intptr_t sql_import_find_display_format(const char* text) {
  return text ? kvoo(91, S().library, kvoo_text(text)) : 0;
}

// Formats are matched by their text, and a number is used up only when none is found. Null text
// matches nothing, so it yields a new numbered format without a format string.
intptr_t sql_import_find_or_add_display_format(const char* text) {
  if (intptr_t found = sql_import_find_display_format(text)) return found;
  hstring name = sql_import_default_name(nullptr, "FORMAT", sql_import_next_format_number());
  intptr_t format = sql_import_new_display_format(name);
  mem_free(name);
  sql_import_set_format_string(format, text);
  return format;
}

// Follows sql_import_add_constraint in full: a new rule each time, which is then the current one.
intptr_t sql_import_add_table_constraint(intptr_t table, const char* name, const char* text,
                                         intptr_t value, int check_flag) {
  return sql_import_add_constraint(table, name, text, value, check_flag);
}
