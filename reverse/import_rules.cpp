// Builder operations for validation rules, their valid values and table constraints.
#include <cstring>

#include "foundation/memory.h"
#include "reverse/import_builder.h"

namespace {

ImportState& S() { return import_state(); }

void set_num(int slot, intptr_t object, const char* name, int32_t value) {
  kvoo(slot, object, kvoo_text(name), KVOO_KIND_NUMBER, 4, reinterpret_cast<intptr_t>(&value));
}

// True when the rule's "Server Expression" is the text (both absent counts as the same).
bool same_expression(intptr_t rule, const char* expression) {
  char buffer[4096] = "";
  intptr_t found =
      kvoo(80, rule, kvoo_text("Server Expression"), KVOO_KIND_TEXT,
           static_cast<intptr_t>(sizeof buffer - 1), reinterpret_cast<intptr_t>(buffer));
  if (!found || !*buffer) return !expression || !*expression;
  return expression && std::strcmp(buffer, expression) == 0;
}

}  // namespace

intptr_t sql_import_new_rule(const char* name) {
  intptr_t rule = kvoo(66, S().library, kvoo_text(name));
  set_num(67, rule, "Is Server", 1);
  S().current[IC_RULE] = rule;
  set_num(88, rule, "Is Client", 0);
  return rule;
}

intptr_t sql_import_find_rule(const char* name) {
  return name ? kvoo(76, S().library, kvoo_text(name)) : 0;
}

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
  if (rule && !same_expression(rule, expression)) rule = 0;
  if (!rule) {
    rule = sql_import_new_rule(name);
    if (expression) kvoo(8, rule, kvoo_text("Server Expression"), kvoo_text(expression), 0);
    if (minimum) kvoo(8, rule, kvoo_text("Min Value"), kvoo_text(minimum), 0);
    if (maximum) kvoo(8, rule, kvoo_text("Max Value"), kvoo_text(maximum), 0);
    if (valid_values) {
      for (int i = 0; i < uds_get_nslots(valid_values); ++i) {
        UdsRow row = uds_row_by_index(valid_values, i);
        if (!row) continue;
        const char* server = reinterpret_cast<const char*>(uds_row_val(0, row));
        intptr_t valid = sql_import_add_valid_value(rule, server, 1, "Server Value");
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
  S().current[IC_RULE] = rule;
  return rule;
}

intptr_t sql_import_rule_from_check(const char* name, const char* expression, uint32_t flags,
                                    int use_expression) {
  intptr_t rule = 0;
  if (CheckRule* analysed = sql_import_check_take()) {
    const char* text = analysed->serverExpression;
    if (!text && use_expression) text = expression;
    rule = sql_import_find_or_add_rule(name, text, analysed->validValues, 1, analysed->minimum,
                                       analysed->maximum, analysed->flags | flags);
    sql_import_check_free();
  } else if (expression) {
    rule = sql_import_find_or_add_rule(name, expression, nullptr, 1, nullptr, nullptr, flags);
  }
  if (rule) sql_import_set_rule_sp_bind(rule, 1);
  return rule;
}

void sql_import_set_rule_sp_bind(intptr_t rule, int flag) {
  if (rule) kvoo(10, rule, kvoo_text("Generate as sp_bind"), flag, 0);
}

intptr_t sql_import_add_constraint(intptr_t table, const char* name, const char* text, intptr_t,
                                   int check_flag) {
  intptr_t rule = sql_import_new_rule(name);
  if (text) kvoo(8, rule, kvoo_text("Server Expression"), kvoo_text(text), 0);
  kvoo(9, table, kvoo_text("Table Constraint"), rule, 0);
  if (check_flag) sql_import_set_rule_sp_bind(rule, 0);
  return rule;
}
