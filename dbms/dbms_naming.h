// DBMS naming rules: maximum name lengths per kind of object, making a name legal for a
// DBMS, identifier and literal quotes, and the tests that recognise names a DBMS
// generates by itself. A double-byte pair counts as one character and is never split.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/dbms.h"

// Cuts name in place after dbms_type_length characters; a negative limit or a shorter
// text leaves it alone. Returns name.
char* dbms_truncate_name(DbmsId dbms, int kind, char* name);
char* DBMSTruncateName(DbmsId dbms, int kind, char* name);

// Validating a name (DBMSValidateName): unless pad is set the trailing blanks go; every
// character of the DBMS's illegal set becomes '_'; the name is cut to the kind's length
// (its length L is then remembered); with quote it is enclosed in the identifier quotes,
// a closing quote inside the name written twice so the name cannot end the quoting
// early; with pad and L below 30, blanks fill it to 30 columns; a callback, when given,
// has the last word.
//
// Appends the validated name (taken over) to text and returns text.
hstring DBMSValidateNameAppend(hstring text, hstring name, DbmsId dbms, uint16_t pad, int kind,
                               uint16_t quote, DbmsNameCallback callback);

// Identifier quotes of the DBMS (static texts).
const char* dbms_identifier_quote(DbmsId dbms);
const char* dbms_identifier_quote_open(DbmsId dbms);
const char* dbms_identifier_quote_close(DbmsId dbms);
// The quote of comment texts in COMMENT statements, and of value literals.
char dbms_string_quote_char(DbmsId dbms);
char dbms_literal_quote_char(DbmsId dbms);

// Appends text enclosed in open and close, every close found in text written twice.
// Whether generated DDL must quote the name although quoting is off: a reserved word of SQL
// (any letter case) is a name only in quotes, so a script that wrote it bare could only fail.
// False outside schema generation and for a DBMS without identifier quotes.
bool dbms_name_needs_quotes(DbmsId dbms, const char* name, size_t length = static_cast<size_t>(-1));
hstring dbms_append_quoted_identifier(hstring out, const char* text, const char* open,
                                      const char* close);

bool dbms_check_name_is_system_generated(DbmsId dbms, const char* name);
// The resource string id of the DBMS's fixed primary-key index name.
int dbms_pk_index_name_string_id(DbmsId dbms);
