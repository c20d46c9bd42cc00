// The macro handlers built so far, by what they yield; the handler table maps every macro
// id to one of them, and the macros not listed here yield nothing.
#pragma once

#include "templates/expander.h"

#define TMPL_HANDLER(name)                                                                    \
  hstring name(hstring result, char** cursor, const char* indent, const TmplObjects& objects, \
               TmplVars* vars, TmplContext* context)

// Control, text and variables.
TMPL_HANDLER(tmpl_macro_self);     // 0
TMPL_HANDLER(tmpl_macro_nothing);  // not yet built, and 165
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
TMPL_HANDLER(tmpl_macro_domain_def);       // 128
TMPL_HANDLER(tmpl_macro_att_domain);       // 129
TMPL_HANDLER(tmpl_macro_key_group);        // 136
TMPL_HANDLER(tmpl_macro_key_type);         // 147
TMPL_HANDLER(tmpl_macro_att_phys_domain);  // 163
