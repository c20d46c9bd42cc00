// The handler of every macro id. A macro whose owner is not built yet has a marked handler
// that reads over its arguments, says so once on standard error and yields nothing, so a
// template that uses it keeps the text around it.
#include <cstdio>
#include <set>

#include "companions/templates/templates.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "templates/handlers.h"
#include "templates/trigger_generate.h"
#include "templates/trigger_templates.h"

namespace {

// The macros already told about in this process.
std::set<int>& told() {
  // A function-local static is built on the first call, so the set is usable however the globals
  // of the different translation units are ordered at start-up.
  static std::set<int> ids;
  return ids;
}
// The registered callback empties the set. After it has run every id counts as untold, and its
// message can appear once more.
const KvoResetRegistrar kToldReset([] { told().clear(); });

// Reads over one bracketed block when the text at p opens it; the cursor moves past it.
void skip_block(char** cursor, char opener, char closer, bool leading_white) {
  // The scan runs on a copy of the position, and the caller's cursor is written only after a whole
  // block was read. Otherwise the bracket, and any white space passed on the way to it, stays in
  // the text.
  char* p = *cursor;
  if (!p) return;
  // Without leading_white the opener must stand right at the cursor. For the text " (a)" a call
  // with '(' and false therefore stops at the space and skips nothing.
  if (leading_white)
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  // A different character means there is no such block, which is a normal case and not an error.
  if (*p != opener) return;
  ++p;
  // TmplReadBlock is called with p already past the opener and moves p on. A null block leaves the
  // cursor where it was, in front of the opener.
  if (hstring block = TmplReadBlock(&p, opener, closer)) {
    // The block's text is not used. It is read only to find where it ends, so it is released at
    // once.
    TmplBlockFree(block);
    *cursor = p;
  }
}

// The referential actions of the trigger's events over the table's relationships, and the
// templates of a table trigger's opening and closing parts.
TMPL_HANDLER(trigger_ri_actions) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  // Without a table or a trigger the macro yields nothing: the text so far goes back unchanged,
  // and the macro's name is not echoed.
  if (!objects.table || !objects.trigger) return result;
  return TrgRIActionsText(result, objects.table, objects.dbms, objects.trigger);
}
TMPL_HANDLER(trigger_header) {
  (void)cursor, (void)indent;
  // The header and the footer handler differ only in the purpose constant they pass. Neither takes
  // arguments, so the cursor is not moved and a bracket after the macro is left alone.
  return TrgPurposeExpand(result, objects.table, objects.trigger, objects.dbms,
                          kPurposeTriggerHeader, objects.att, vars, context);
}
TMPL_HANDLER(trigger_footer) {
  (void)cursor, (void)indent;
  return TrgPurposeExpand(result, objects.table, objects.trigger, objects.dbms,
                          kPurposeTriggerFooter, objects.att, vars, context);
}

// The user-defined property keys and values of the model's objects.
// stand-in: model
template <int Id>
TMPL_HANDLER(udp_macro) {
  (void)indent, (void)objects, (void)vars, (void)context;
  // A handler is not told which macro it serves, since its signature has no id. The template
  // parameter supplies it, giving one distinct function per id, which also lets TmplMacroIsBuilt
  // recognise these handlers by address. With body false only an argument list in parentheses is
  // skipped.
  return TmplMacroNotYet(result, cursor, Id, false);
}

}  // namespace

// Hands back the same result it was given, so the caller's ownership of the text does not change.
hstring TmplMacroNotYet(hstring result, char** cursor, int id, bool body) {
  // A null cursor is accepted: nothing is skipped then, but the message is still considered.
  if (cursor) {
    // The parentheses have to go first because the braces follow them. With "(a) {b}c" at the
    // cursor, body true leaves it at "c", while body false leaves it at " {b}c".
    skip_block(cursor, '(', ')', false);
    if (body) skip_block(cursor, '{', '}', true);
  }
  // insert() reports true in second only when the id was not in the set yet, so one call both
  // tests and records it.
  if (told().insert(id).second) {
    // The range is checked before the name table is indexed. An id outside it is reported with an
    // empty name.
    const char* name =
        id >= 0 && id < static_cast<int>(kTmplMacroCount) ? kTmplMacroRows[id].name : "";
    // In the format, "%%" prints one percent sign and the "%s" after it prints the name, so the
    // macro appears as it is written in a template.
    std::fprintf(stderr, "kelvo: the template macro %%%s is not built yet; it yields nothing\n",
                 name);
  }
  return result;
}

// The position in this array is the macro id, so an entry inserted or removed in the middle would
// shift every later id to the wrong handler. The numbers at the right are only comments and are
// not checked by the compiler. Too many entries fail to compile, but too few would leave null
// pointers at the end. One handler may serve several ids, as at 57 and 58 or at 52 and 164.
const TmplMacroHandler TmplMacroHandlerTable[kTmplHandlerCount] = {
    tmpl_macro_self,                    // 0
    tmpl_macro_translate,               // 1
    tmpl_macro_att_name,                // 2
    tmpl_macro_parent_column_list,      // 3
    tmpl_macro_parent_att,              // 4
    tmpl_macro_parent_key_decl,         // 5
    tmpl_macro_parent_key_list,         // 6
    tmpl_macro_parent_nonkey_decl,      // 7
    tmpl_macro_parent_nonkey_list,      // 8
    tmpl_macro_child_key_decl,          // 9
    tmpl_macro_child_key_list,          // 10
    tmpl_macro_fk_decl,                 // 11
    tmpl_macro_fk_list,                 // 12
    tmpl_macro_child_nonkey_decl,       // 13
    tmpl_macro_child_nonkey_list,       // 14
    tmpl_macro_fk_nullable,             // 15
    tmpl_macro_child_twice_decl,        // 16
    tmpl_macro_parent_twice_decl,       // 17
    tmpl_macro_child_table_name,        // 18
    tmpl_macro_fk_join,                 // 19
    tmpl_macro_key_join,                // 20
    tmpl_macro_fk_assign,               // 21
    tmpl_macro_parent_key_assign,       // 22
    tmpl_macro_table_name,              // 23
    tmpl_macro_trigger_events_sep,      // 24
    tmpl_macro_trigger_events,          // 25
    tmpl_macro_rel_phrase,              // 26
    tmpl_macro_key_decl,                // 27
    tmpl_macro_key_list,                // 28
    tmpl_macro_trigger_twice,           // 29
    tmpl_macro_twice_decl,              // 30
    tmpl_macro_trigger_name,            // 31
    trigger_ri_actions,                 // 32
    trigger_header,                     // 33
    trigger_footer,                     // 34
    tmpl_macro_trigger_fire,            // 35
    tmpl_macro_trigger_refs,            // 36
    tmpl_macro_trigger_scope,           // 37
    tmpl_macro_parent_key_list_update,  // 38
    tmpl_macro_fk_list_update,          // 39
    tmpl_macro_key_list_update,         // 40
    tmpl_macro_column_list,             // 41
    tmpl_macro_nonkey_decl,             // 42
    tmpl_macro_nonkey_list,             // 43
    tmpl_macro_parent_rels,             // 44
    tmpl_macro_child_rels,              // 45
    tmpl_macro_ri_templates,            // 46
    tmpl_macro_attributes,              // 47
    tmpl_macro_migrated_columns,        // 48
    tmpl_macro_att_is_key,              // 49
    tmpl_macro_att_migrated,            // 50
    tmpl_macro_att_null_option,         // 51
    tmpl_macro_column_name,             // 52
    tmpl_macro_parent_table_name,       // 53
    tmpl_macro_att_width,               // 54
    tmpl_macro_att_ddl_datatype,        // 55
    tmpl_macro_equal,                   // 56
    tmpl_macro_differ,                  // 57
    tmpl_macro_differ,                  // 58
    tmpl_macro_ge,                      // 59
    tmpl_macro_le,                      // 60
    tmpl_macro_gt,                      // 61
    tmpl_macro_lt,                      // 62
    tmpl_macro_and,                     // 63
    tmpl_macro_or,                      // 64
    tmpl_macro_not,                     // 65
    tmpl_macro_declare,                 // 66
    tmpl_macro_get,                     // 67
    tmpl_macro_set,                     // 68
    tmpl_macro_add,                     // 69
    tmpl_macro_sub,                     // 70
    tmpl_macro_mul,                     // 71
    tmpl_macro_div,                     // 72
    tmpl_macro_concat,                  // 73
    tmpl_macro_if,                      // 74
    tmpl_macro_ri_test,                 // 75
    tmpl_macro_rel_constraint,          // 76
    tmpl_macro_cardinality,             // 77
    tmpl_macro_substring,               // 78
    tmpl_macro_att_datatype,            // 79
    tmpl_macro_date,                    // 80
    tmpl_macro_att_default_name,        // 81
    tmpl_macro_att_def,                 // 82
    tmpl_macro_att_rule_name,           // 83
    tmpl_macro_has_valid_values,        // 84
    tmpl_macro_valid_values,            // 85
    tmpl_macro_valid_value_def,         // 86
    tmpl_macro_valid_value,             // 87
    tmpl_macro_length,                  // 88
    tmpl_macro_max,                     // 89
    tmpl_macro_min,                     // 90
    tmpl_macro_replace,                 // 91
    tmpl_macro_rule_expr,               // 92
    tmpl_macro_include,                 // 93
    tmpl_macro_entity_id,               // 94
    tmpl_macro_att_name_id,             // 95
    tmpl_macro_entity_name,             // 96
    tmpl_macro_rel_id,                  // 97
    tmpl_macro_att_role_named,          // 98
    tmpl_macro_rel_dict_code,           // 99
    tmpl_macro_rel_mandatory,           // 100
    tmpl_macro_trigger_old,             // 101
    tmpl_macro_trigger_new,             // 102
    tmpl_macro_phys_clause,             // 103
    tmpl_macro_phys_keyword,            // 104
    tmpl_macro_phys_value,              // 105
    tmpl_macro_phys_prop_clause,        // 106
    tmpl_macro_phys_object_name,        // 107
    tmpl_macro_phys_props,              // 108
    tmpl_macro_phys_free_keywords,      // 109
    tmpl_macro_sp_template_name,        // 110
    tmpl_macro_upper,                   // 111
    tmpl_macro_lower,                   // 112
    tmpl_macro_terminator,              // 113
    tmpl_macro_trigger_terminator,      // 114
    tmpl_macro_dbms_name,               // 115
    tmpl_macro_entities,                // 116
    tmpl_macro_rules,                   // 117
    tmpl_macro_rule_name,               // 118
    tmpl_macro_defaults,                // 119
    tmpl_macro_default_name,            // 120
    tmpl_macro_default_value,           // 121
    tmpl_macro_user_datatypes,          // 122
    tmpl_macro_domain_name,             // 123
    tmpl_macro_domain_datatype,         // 124
    tmpl_macro_domain_null,             // 125
    tmpl_macro_domain_server_rule,      // 126
    tmpl_macro_domain_server_default,   // 127
    tmpl_macro_domain_def,              // 128
    tmpl_macro_att_domain,              // 129
    tmpl_macro_choose,                  // 130
    tmpl_macro_datatype_name,           // 131
    tmpl_macro_datatype_width,          // 132
    tmpl_macro_datatype_decimals,       // 133
    tmpl_macro_index_members,           // 134
    tmpl_macro_indexes,                 // 135
    tmpl_macro_key_group,               // 136
    tmpl_macro_phys_index_members,      // 137
    tmpl_macro_phys_indexes,            // 138
    tmpl_macro_index_name,              // 139
    tmpl_macro_index_kind,              // 140
    tmpl_macro_ri_action,               // 141
    tmpl_macro_to_file,                 // 142
    tmpl_macro_connection_user,         // 143
    tmpl_macro_connection_database,     // 144
    tmpl_macro_connection_server,       // 145
    tmpl_macro_model_path,              // 146
    tmpl_macro_key_type,                // 147
    udp_macro<148>,                     // 148
    udp_macro<149>,                     // 149
    udp_macro<150>,                     // 150
    udp_macro<151>,                     // 151
    udp_macro<152>,                     // 152
    udp_macro<153>,                     // 153
    udp_macro<154>,                     // 154
    udp_macro<155>,                     // 155
    udp_macro<156>,                     // 156
    udp_macro<157>,                     // 157
    udp_macro<158>,                     // 158
    udp_macro<159>,                     // 159
    tmpl_macro_child_column_list,       // 160
    tmpl_macro_table_owner,             // 161
    tmpl_macro_trigger_seq,             // 162
    tmpl_macro_att_phys_domain,         // 163
    tmpl_macro_column_name,             // 164
    tmpl_macro_nothing,                 // 165
};

// Decides by the handler found in the table and not by the id itself, so putting a real handler
// into the table is enough to change the answer for that id.
bool TmplMacroIsBuilt(int id) {
  // The bounds are checked first because the id is used as an array index below. An unknown id
  // counts as not built.
  if (id < 0 || id >= kTmplHandlerCount) return false;
  // Built once, on the first call. A further handler that merely calls TmplMacroNotYet has to be
  // added here too, or its macro would be taken for a built one.
  static const std::set<TmplMacroHandler> kStandIns = {
      udp_macro<148>, udp_macro<149>, udp_macro<150>, udp_macro<151>,
      udp_macro<152>, udp_macro<153>, udp_macro<154>, udp_macro<155>,
      udp_macro<156>, udp_macro<157>, udp_macro<158>, udp_macro<159>,
  };
  // For example, id 150 finds udp_macro<150>, which is in the set, and gives false; id 147 finds
  // tmpl_macro_key_type, which is not, and gives true.
  return kStandIns.count(TmplMacroHandlerTable[id]) == 0;
}
