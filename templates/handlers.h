// The macro handlers built so far, by what they yield; the handler table maps every macro
// id to one of them, and to a marked stand-in each macro whose owner is not built yet.
#pragma once

#include "templates/expander.h"

// The domain a domain-value macro reads: the one its argument names, else the context's,
// else the domain of the attribute being expanded; null (the macro echoes) when the name
// is unknown or there is none.
ColDom* TmplValueDomain(char** cursor, const TmplObjects& objects, TmplVars* vars,
                        TmplContext* context);

#define TMPL_HANDLER(name)                                                                    \
  hstring name(hstring result, char** cursor, const char* indent, const TmplObjects& objects, \
               TmplVars* vars, TmplContext* context)

// Control, text and variables.
TMPL_HANDLER(tmpl_macro_self);     // 0
TMPL_HANDLER(tmpl_macro_nothing);  // 165, the end of the table
TMPL_HANDLER(tmpl_macro_if);       // 74
TMPL_HANDLER(tmpl_macro_concat);   // 73
TMPL_HANDLER(tmpl_macro_declare);  // 66
TMPL_HANDLER(tmpl_macro_get);      // 67
TMPL_HANDLER(tmpl_macro_set);      // 68

// Objects.
TMPL_HANDLER(tmpl_macro_att_name);         // 2
TMPL_HANDLER(tmpl_macro_table_name);       // 23
TMPL_HANDLER(tmpl_macro_column_name);      // 52, 164
TMPL_HANDLER(tmpl_macro_att_def);          // 82
TMPL_HANDLER(tmpl_macro_entity_name);      // 96
TMPL_HANDLER(tmpl_macro_dbms_name);        // 115
TMPL_HANDLER(tmpl_macro_domain_name);      // 123
TMPL_HANDLER(tmpl_macro_domain_datatype);  // 124
TMPL_HANDLER(tmpl_macro_domain_null);      // 125
TMPL_HANDLER(tmpl_macro_domain_def);       // 128
TMPL_HANDLER(tmpl_macro_att_domain);       // 129
TMPL_HANDLER(tmpl_macro_key_group);        // 136
TMPL_HANDLER(tmpl_macro_key_type);         // 147
TMPL_HANDLER(tmpl_macro_att_phys_domain);  // 163

// Named defaults (handlers_defaults.cpp).
TMPL_HANDLER(tmpl_macro_defaults);               // 119
TMPL_HANDLER(tmpl_macro_default_name);           // 120
TMPL_HANDLER(tmpl_macro_default_value);          // 121
TMPL_HANDLER(tmpl_macro_domain_server_default);  // 127

// Validation rules and valid values (handlers_rules.cpp).
TMPL_HANDLER(tmpl_macro_has_valid_values);    // 84
TMPL_HANDLER(tmpl_macro_valid_values);        // 85
TMPL_HANDLER(tmpl_macro_rule_expr);           // 92
TMPL_HANDLER(tmpl_macro_rules);               // 117
TMPL_HANDLER(tmpl_macro_rule_name);           // 118
TMPL_HANDLER(tmpl_macro_domain_server_rule);  // 126

// Comparison, logic, arithmetic, text and datatype macros.
TMPL_HANDLER(tmpl_macro_equal);              // 56
TMPL_HANDLER(tmpl_macro_differ);             // 57, 58
TMPL_HANDLER(tmpl_macro_ge);                 // 59
TMPL_HANDLER(tmpl_macro_le);                 // 60
TMPL_HANDLER(tmpl_macro_gt);                 // 61
TMPL_HANDLER(tmpl_macro_lt);                 // 62
TMPL_HANDLER(tmpl_macro_and);                // 63
TMPL_HANDLER(tmpl_macro_or);                 // 64
TMPL_HANDLER(tmpl_macro_not);                // 65
TMPL_HANDLER(tmpl_macro_add);                // 69
TMPL_HANDLER(tmpl_macro_sub);                // 70
TMPL_HANDLER(tmpl_macro_mul);                // 71
TMPL_HANDLER(tmpl_macro_div);                // 72
TMPL_HANDLER(tmpl_macro_substring);          // 78
TMPL_HANDLER(tmpl_macro_date);               // 80
TMPL_HANDLER(tmpl_macro_length);             // 88
TMPL_HANDLER(tmpl_macro_max);                // 89
TMPL_HANDLER(tmpl_macro_min);                // 90
TMPL_HANDLER(tmpl_macro_replace);            // 91
TMPL_HANDLER(tmpl_macro_upper);              // 111
TMPL_HANDLER(tmpl_macro_lower);              // 112
TMPL_HANDLER(tmpl_macro_choose);             // 130
TMPL_HANDLER(tmpl_macro_datatype_name);      // 131
TMPL_HANDLER(tmpl_macro_datatype_width);     // 132
TMPL_HANDLER(tmpl_macro_datatype_decimals);  // 133
TMPL_HANDLER(tmpl_macro_trigger_seq);        // 162

// Files.
TMPL_HANDLER(tmpl_macro_translate);  // 1
TMPL_HANDLER(tmpl_macro_include);    // 93
TMPL_HANDLER(tmpl_macro_to_file);    // 142

// Relationships and the current trigger.
TMPL_HANDLER(tmpl_macro_child_table_name);    // 18
TMPL_HANDLER(tmpl_macro_parent_table_name);   // 53
TMPL_HANDLER(tmpl_macro_rel_id);              // 97
TMPL_HANDLER(tmpl_macro_cardinality);         // 77
TMPL_HANDLER(tmpl_macro_rel_mandatory);       // 100
TMPL_HANDLER(tmpl_macro_ri_action);           // 141
TMPL_HANDLER(tmpl_macro_ri_test);             // 75
TMPL_HANDLER(tmpl_macro_trigger_name);        // 31
TMPL_HANDLER(tmpl_macro_trigger_events);      // 25
TMPL_HANDLER(tmpl_macro_trigger_events_sep);  // 24
TMPL_HANDLER(tmpl_macro_trigger_fire);        // 35
TMPL_HANDLER(tmpl_macro_trigger_refs);        // 36
TMPL_HANDLER(tmpl_macro_trigger_scope);       // 37
TMPL_HANDLER(tmpl_macro_trigger_old);         // 101
TMPL_HANDLER(tmpl_macro_trigger_new);         // 102

// The table name of macro 23 when "%TriggerSeq" follows at once (consumed): true with the
// name and number appended when the trigger sequence number is above 1.
bool TmplTableNameWithSequence(char** cursor, const TmplObjects& objects,
                               const TmplContext* context, hstring* result);

// Column lists.
TMPL_HANDLER(tmpl_macro_key_list);                // 28
TMPL_HANDLER(tmpl_macro_key_list_update);         // 40
TMPL_HANDLER(tmpl_macro_parent_key_list);         // 6
TMPL_HANDLER(tmpl_macro_parent_key_list_update);  // 38
TMPL_HANDLER(tmpl_macro_child_key_list);          // 10
TMPL_HANDLER(tmpl_macro_nonkey_list);             // 43
TMPL_HANDLER(tmpl_macro_parent_nonkey_list);      // 8
TMPL_HANDLER(tmpl_macro_child_nonkey_list);       // 14
TMPL_HANDLER(tmpl_macro_column_list);             // 41
TMPL_HANDLER(tmpl_macro_parent_column_list);      // 3
TMPL_HANDLER(tmpl_macro_child_column_list);       // 160
TMPL_HANDLER(tmpl_macro_fk_list);                 // 12
TMPL_HANDLER(tmpl_macro_fk_list_update);          // 39
TMPL_HANDLER(tmpl_macro_key_decl);                // 27
TMPL_HANDLER(tmpl_macro_parent_key_decl);         // 5
TMPL_HANDLER(tmpl_macro_child_key_decl);          // 9
TMPL_HANDLER(tmpl_macro_nonkey_decl);             // 42
TMPL_HANDLER(tmpl_macro_parent_nonkey_decl);      // 7
TMPL_HANDLER(tmpl_macro_child_nonkey_decl);       // 13
TMPL_HANDLER(tmpl_macro_fk_decl);                 // 11
TMPL_HANDLER(tmpl_macro_twice_decl);              // 30
TMPL_HANDLER(tmpl_macro_parent_twice_decl);       // 17
TMPL_HANDLER(tmpl_macro_child_twice_decl);        // 16
TMPL_HANDLER(tmpl_macro_trigger_twice);           // 29
TMPL_HANDLER(tmpl_macro_fk_join);                 // 19
TMPL_HANDLER(tmpl_macro_key_join);                // 20
TMPL_HANDLER(tmpl_macro_fk_assign);               // 21
TMPL_HANDLER(tmpl_macro_fk_nullable);             // 15
TMPL_HANDLER(tmpl_macro_parent_key_assign);       // 22

// Iteration.
TMPL_HANDLER(tmpl_macro_parent_rels);         // 44
TMPL_HANDLER(tmpl_macro_child_rels);          // 45
TMPL_HANDLER(tmpl_macro_ri_templates);        // 46
TMPL_HANDLER(tmpl_macro_attributes);          // 47
TMPL_HANDLER(tmpl_macro_migrated_columns);    // 48
TMPL_HANDLER(tmpl_macro_parent_att);          // 4
TMPL_HANDLER(tmpl_macro_indexes);             // 135
TMPL_HANDLER(tmpl_macro_phys_indexes);        // 138
TMPL_HANDLER(tmpl_macro_index_members);       // 134
TMPL_HANDLER(tmpl_macro_phys_index_members);  // 137

// Values of the attribute, relationship, entity, physical object and model.
TMPL_HANDLER(tmpl_macro_att_is_key);          // 49
TMPL_HANDLER(tmpl_macro_att_migrated);        // 50
TMPL_HANDLER(tmpl_macro_att_role_named);      // 98
TMPL_HANDLER(tmpl_macro_att_name_id);         // 95
TMPL_HANDLER(tmpl_macro_att_width);           // 54
TMPL_HANDLER(tmpl_macro_entity_id);           // 94
TMPL_HANDLER(tmpl_macro_rel_phrase);          // 26
TMPL_HANDLER(tmpl_macro_rel_constraint);      // 76
TMPL_HANDLER(tmpl_macro_trigger_terminator);  // 114
TMPL_HANDLER(tmpl_macro_model_path);          // 146
TMPL_HANDLER(tmpl_macro_index_kind);          // 140
TMPL_HANDLER(tmpl_macro_phys_object_name);    // 107
TMPL_HANDLER(tmpl_macro_valid_value);         // 87
TMPL_HANDLER(tmpl_macro_valid_value_def);     // 86
TMPL_HANDLER(tmpl_macro_att_null_option);     // 51
TMPL_HANDLER(tmpl_macro_att_ddl_datatype);    // 55
TMPL_HANDLER(tmpl_macro_att_datatype);        // 79
TMPL_HANDLER(tmpl_macro_terminator);          // 113
TMPL_HANDLER(tmpl_macro_phys_prop_clause);    // 106
TMPL_HANDLER(tmpl_macro_phys_clause);         // 103

// Values kept by other owners: named defaults and rules, dictionary codes, stored-procedure
// templates and the diagram's connection record.
TMPL_HANDLER(tmpl_macro_att_default_name);     // 81
TMPL_HANDLER(tmpl_macro_att_rule_name);        // 83
TMPL_HANDLER(tmpl_macro_rel_dict_code);        // 99
TMPL_HANDLER(tmpl_macro_sp_template_name);     // 110
TMPL_HANDLER(tmpl_macro_connection_user);      // 143
TMPL_HANDLER(tmpl_macro_connection_database);  // 144
TMPL_HANDLER(tmpl_macro_connection_server);    // 145

// Physical storage objects.
TMPL_HANDLER(tmpl_macro_phys_props);          // 108
TMPL_HANDLER(tmpl_macro_phys_free_keywords);  // 109
TMPL_HANDLER(tmpl_macro_phys_keyword);        // 104
TMPL_HANDLER(tmpl_macro_phys_value);          // 105
TMPL_HANDLER(tmpl_macro_index_name);          // 139
TMPL_HANDLER(tmpl_macro_table_owner);         // 161
TMPL_HANDLER(tmpl_macro_user_datatypes);      // 122
TMPL_HANDLER(tmpl_macro_entities);            // 116

// A macro whose owner is not built yet: its arguments in parentheses (and, with body, the
// block in braces after them) are read over, the first meeting of each such macro is told
// on standard error, and it yields nothing.
hstring TmplMacroNotYet(hstring result, char** cursor, int id, bool body);
// False for the macros that stand in for an owner not built yet.
bool TmplMacroIsBuilt(int id);
