// Builder operations for the import model, tables and columns: opening the model, finding
// and adding tables, making columns with their settings, column properties, name
// splitting and the problem text.
#include <cctype>
#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/datatype_table.h"
#include "dbms/dbms_descriptor.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "reverse/import_builder.h"
#include "state/current_window.h"

namespace {

// Turns requests about tables and columns into numbered kvoo calls on a model whose handles sit in
// one shared import state. sql_import_open_model must run first, because later calls read the
// library and the model from that state. To add a column, the name is looked up under the table,
// an attribute, a domain and a column are made if needed, and the setters then write datatype,
// null option, position and key flag. The state also carries the current table, the current column
// and the running column position. The three-part name parser at the end uses none of this and
// cuts its caller's buffer in place.
ImportState& S() { return import_state(); }

// The DBMSs whose catalogues identify tables by id.
bool id_keyed(int32_t dbms) { return dbms == 172 || dbms == 173 || dbms == 185 || dbms == 179; }

// A column setting goes to every same-named child of the column's owner when the column's
// attribute is shared, else to the column alone.
template <typename Fn>
void for_shared(intptr_t column, Fn fn) {
  if (!column) return;
  intptr_t attribute = sql_import_get_partner(column);
  if (attribute && kvoo(30, attribute)) {
    // The callback is a plain function pointer and cannot capture, so the address of fn travels
    // through the walk's argument. Both live in this stack frame and are valid just for the
    // duration of the call to slot 78.
    struct Walk {
      Fn* fn;
      static intptr_t step(intptr_t child, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t) {
        (*reinterpret_cast<Walk*>(arg)->fn)(child);
        return 1;
      }
    } walk{&fn};
    kvoo(78, sql_import_get_owner(column), kvoo_text(sql_import_api73(column)),
         reinterpret_cast<intptr_t>(&Walk::step), reinterpret_cast<intptr_t>(&walk));
    return;
  }
  fn(column);
}

intptr_t property_object(intptr_t column) { return column ? kvoo(35, column) : 0; }

}  // namespace

// The library comes first because the model is created from it. A null name falls back to the DBMS
// of the current window. The running column position is not touched here;
// sql_import_reset_position does that.
void sql_import_open_model(const char* dbms_name) {
  ImportState& s = S();
  HWND window = kvo_current_window();
  s.library = kvoo(5, kvoo_text("si_lib"));
  kvoo(6, s.library, reinterpret_cast<intptr_t>(window));
  const char* name = dbms_name ? dbms_name : get_dbms_name(KelvoGetDBMS(window));
  s.model = kvoo(1, kvoo_text(name), s.library);
  kvoo(3, s.model, reinterpret_cast<intptr_t>(window));
  // Handles of an earlier model mean nothing in the new one, so none may stay current.
  for (intptr_t& h : s.current) h = 0;
  mem_free(s.problems);
  s.problems = kvostr_dup("");
}

// The slots a caller reaches by number.
void sql_import_api37(intptr_t column, int catalog_column) { kvoo(37, column, catalog_column); }
int sql_import_api86(intptr_t object, const char* name) {
  return kvoo(86, object, kvoo_text(name), 0) ? 1 : 0;
}
int sql_import_api103(intptr_t object, const char* name, const char* dbms_name) {
  return kvoo(103, object, kvoo_text(name), kvoo_text(dbms_name)) ? 1 : 0;
}
void sql_import_api116(intptr_t table, int flag) { kvoo(116, table, flag); }
void sql_import_api117(intptr_t table, int flag) { kvoo(117, table, flag); }
intptr_t sql_import_api118(intptr_t view, int position) { return kvoo(118, view, position); }
void sql_import_api120(intptr_t column, int flag) { kvoo(120, column, flag); }
intptr_t sql_import_api99(HWND window, const char* path, int type) {
  return kvoo(99, reinterpret_cast<intptr_t>(window), kvoo_text(path), type, 0, 0);
}
int sql_import_api101(int property_code, int flag1, int flag2) {
  return static_cast<int>(kvoo(101, property_code, flag1, flag2));
}
intptr_t sql_import_api104(const char* name) { return kvoo(104, S().model, kvoo_text(name), 0, 0); }
intptr_t sql_import_api111(intptr_t column) { return column ? kvoo(111, column) : 0; }
// The name comes first in the slot's arguments.
intptr_t sql_import_api112(intptr_t table, const char* name) {
  return table ? kvoo(112, kvoo_text(name), table) : 0;
}
intptr_t sql_import_api123(const char* name) { return kvoo(123, S().model, kvoo_text(name)); }

// Hands the model to slot 14 before the library it was made from, and clears both handles before
// new ones are opened.
void sql_import_reopen_model(const char* name) {
  ImportState& s = S();
  if (s.model) kvoo(14, s.model);
  if (s.library) kvoo(14, s.library);
  s.model = s.library = 0;
  sql_import_open_model(name);
}

// Cuts at the last dot: "a.b.c" gives the owner "a.b" and returns "c". Both results point into the
// caller's buffer, so neither is freed separately. Without a dot the text comes back whole and
// owner_out is left as it was, so the caller must initialise it.
char* sql_import_split_owner(char* text, char** owner_out) {
  if (!text) return text;
  char* dot = std::strrchr(text, '.');
  if (!dot) return text;
  *dot = 0;
  if (owner_out) *owner_out = text;
  return dot + 1;
}

// Works in place and may return a pointer one past the start, so a caller that owns the buffer
// must free it by the original pointer.
char* sql_import_unquote_name(char* text) {
  if (!text) return text;
  size_t n = std::strlen(text);
  auto strip = [&](char open, char close) {
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (n >= 2 && text[0] == open && text[n - 1] == close) {
      text[n - 1] = 0;
      ++text;
      n -= 2;
    }
  };
  if (S().dbms == DBMS_ACCESS) {
    strip('[', ']');
  } else {
    // The two strips run in turn on the shortened text, so double quotes around single quotes both
    // come off.
    strip('"', '"');
    strip('\'', '\'');
  }
  return text;
}

// May write into name, by cutting at the dot and at the closing quote, so callers pass a buffer of
// their own. A dot in the name is taken as an owner separator only when no owner was given.
intptr_t sql_import_find_table(char* name, char* owner, int32_t table_id, int match_by_id,
                               intptr_t* synonym_out) {
  if (!name) return 0;
  // An id that must not decide the match is passed on as 0.
  if (!match_by_id) table_id = 0;
  if (!owner && std::strchr(name, '.')) name = sql_import_split_owner(name, &owner);
  name = sql_import_unquote_name(name);
  intptr_t table = kvoo(4, S().model, kvoo_text(name), kvoo_text(owner), table_id,
                        reinterpret_cast<intptr_t>(synonym_out));
  // Slot 119 is a second lookup by name and owner, without the id, tried when slot 4 finds
  // nothing.
  if (!table) table = kvoo(119, S().model, kvoo_text(name), kvoo_text(owner));
  return table;
}

intptr_t sql_import_find_or_add_table(const char* name, const char* owner, int32_t table_id,
                                      int32_t dbms, int* created_out) {
  if (created_out) *created_out = 0;
  if (!name) return 0;
  // Splitting and unquoting write into the text, and the parameters are const, so both are copied.
  // n and o may end up inside name_copy, which is why the copies are freed by their own pointers
  // and after the last use of n and o.
  hstring name_copy = kvostr_dup(name);
  hstring owner_copy = kvostr_dup_opt(owner);
  char* n = name_copy;
  char* o = owner_copy;
  if (!o && std::strchr(n, '.')) n = sql_import_split_owner(n, &o);
  n = sql_import_unquote_name(n);
  intptr_t table = sql_import_find_table(n, o, table_id, id_keyed(dbms), nullptr);
  if (table) {
    // A table that was found is made current without reloading the column position;
    // sql_import_set_current_table does both.
    S().current[IC_TABLE] = table;
  } else {
    table = sql_import_add_table(n, o, table_id);
    if (created_out) *created_out = 1;
  }
  mem_free(name_copy);
  mem_free(owner_copy);
  return table;
}

// A table is stored as a pair, an entity from slot 17 and a table from slot 21. The name must
// already be free of owner and quotes, since it is used as given.
intptr_t sql_import_add_table(const char* name, const char* owner, int32_t table_id) {
  ImportState& s = S();
  intptr_t entity = kvoo(17, kvoo_text(name), s.model);
  intptr_t table = kvoo(21, kvoo_text(name), kvoo_text(owner), table_id, s.model);
  s.current[IC_TABLE] = table;
  // The link is set in both directions, so sql_import_get_partner works from either side.
  kvoo(11, table, entity);
  kvoo(11, entity, table);
  return table;
}

void sql_import_set_current_table(intptr_t table) {
  // The position counter is taken from the table itself, so columns added next are numbered from
  // the value slot 22 gives.
  S().position = static_cast<int32_t>(kvoo(22, table));
  S().current[IC_TABLE] = table;
}

void sql_import_reset_position() { S().position = 0; }

intptr_t sql_import_get_partner(intptr_t object) { return object ? kvoo(12, object) : 0; }
intptr_t sql_import_get_owner(intptr_t object) { return object ? kvoo(13, object) : 0; }
intptr_t sql_import_find_child(intptr_t owner, const char* name) {
  return owner && name ? kvoo(20, owner, kvoo_text(name)) : 0;
}
const char* sql_import_api73(intptr_t object) {
  return object ? reinterpret_cast<const char*>(kvoo(73, object)) : nullptr;
}
void sql_import_api83(intptr_t object, const char* name) { kvoo(83, object, kvoo_text(name)); }
int sql_import_is_loaded(intptr_t table) { return table && kvoo(23, table) ? 1 : 0; }
void sql_import_set_loaded(intptr_t table, int flag) {
  if (table) kvoo(24, table, flag);
}

// Builds three objects: an attribute under the table's partner entity, a domain tied to that
// attribute, and the column made with that domain. The order matters because each step needs
// handles from the one before. Position, null option and key flag are left to
// sql_import_add_column.
intptr_t sql_import_new_column(intptr_t table, const char* name) {
  ImportState& s = S();
  intptr_t attribute = kvoo(55, kvoo_text(name), sql_import_get_partner(table));
  intptr_t domain = kvoo(54, 0, s.model, 2, s.defaultDomain[0]);
  kvoo(46, domain, attribute);
  intptr_t column = kvoo(52, kvoo_text(name), table, domain);
  kvoo(11, column, attribute);
  kvoo(11, attribute, column);
  sql_import_set_domain_name(domain, name);
  s.current[IC_COLUMN] = column;
  return column;
}

// Reuses a column of the same name unless always_new is set; the settings are then written again
// on the existing one. A null datatype leaves the datatype alone.
intptr_t sql_import_add_column(intptr_t table, const char* name, const char* datatype,
                               int null_option, int always_new, int try_udd) {
  ImportState& s = S();
  intptr_t column = 0;
  bool was_pk = false;
  if (!always_new) {
    column = sql_import_find_child(table, name);
    if (column) {
      s.current[IC_COLUMN] = column;
      // Read before the setters run: a reused column that already belongs to the key keeps its
      // flag, while others have it cleared at the end.
      was_pk = kvoo(26, sql_import_get_partner(column)) != 0;
    }
  }
  if (!column) column = sql_import_new_column(table, name);
  if (datatype) {
    // With try_udd the name is first sought as a user datatype in the library, and the built-in
    // datatype is the fallback.
    intptr_t udd = try_udd ? kvoo(74, s.library, kvoo_text(datatype)) : 0;
    if (udd)
      sql_import_set_udd(column, udd);
    else
      sql_import_set_col_datatype(column, datatype);
  }
  sql_import_set_col_null_option(column, null_option);
  // The counter moves on for reused columns too: at 3 this column gets 3 and the next one 4.
  sql_import_set_col_position(column, s.position++);
  if (!was_pk) sql_import_set_col_is_pk(column, 0);
  return column;
}

void sql_import_set_col_datatype(intptr_t column, const char* datatype) {
  if (!datatype) return;
  for_shared(column, [&](intptr_t c) {
    intptr_t props = property_object(c);
    sql_import_set_builtin_parent(props, datatype);
    kvoo(44, props, kvoo_text(datatype), S().model);
  });
}

void sql_import_set_builtin_parent(intptr_t object, const char* datatype) {
  if (!object || !datatype) return;
  ImportState& s = S();
  const DatatypeTableEntry* entry =
      DataTypeTableFind(datatype, KelvoGetDatatypeTable(kvo_current_window()), true);
  int kind = entry ? DataTypeDomainKind(entry) : 0;
  // Kinds start at 4, so kind 4 uses entry 0 and kind 5 entry 1. An unknown datatype gives kind 0
  // and takes entry 0 as well. A nonzero kind below 4 would index before the array.
  intptr_t parent = kind ? s.defaultDomain[kind - 4] : s.defaultDomain[0];
  if (parent) kvoo(47, object, parent);
}

void sql_import_set_col_null_option(intptr_t column, int null_option) {
  for_shared(column, [&](intptr_t c) {
    intptr_t props = property_object(c);
    // On SQL Server above version 4, a column whose slot 43 value is 8 keeps its null option. The
    // return leaves just the lambda, so other columns sharing the attribute are still handled.
    if (S().dbms == DBMS_SQLSERVER && KelvoGetDBMSVersion(kvo_current_window()) > 4 &&
        kvoo(43, props) == 8)
      return;
    kvoo(48, props, null_option);
  });
}

// The key flag is written on the partner attribute, not on the column's property object as the
// null option is.
void sql_import_set_col_is_pk(intptr_t column, int flag) {
  for_shared(column, [&](intptr_t c) { kvoo(29, sql_import_get_partner(c), flag); });
}

void sql_import_set_col_position(intptr_t column, int position) {
  for_shared(column, [&](intptr_t c) { kvoo(34, c, position); });
}

void sql_import_set_col_comment(intptr_t column, const char* text) {
  if (!text) return;
  for_shared(column, [&](intptr_t c) {
    kvoo(8, property_object(c), kvoo_text("ExpColCmnt"), kvoo_text(text), 0);
  });
}

// Joins up to three parts with the character 6 between them and returns a new string that the
// caller owns. A missing middle part still keeps its place: "x", null, "z" gives x, two
// separators, z. With the first part alone there is no separator.
hstring sql_import_join_default(const char* a, const char* b, const char* c) {
  hstring out = kvostr_dup(a ? a : "");
  if (b || c) {
    out = kvostr_append_char(out, '\x06');
    out = kvostr_append(out, b ? b : "");
  }
  if (c) {
    out = kvostr_append_char(out, '\x06');
    out = kvostr_append(out, c);
  }
  return out;
}

// Unlike the comment or the datatype, the default goes to this column's property object alone,
// with no walk over same-named columns.
void sql_import_set_col_default(intptr_t column, const char* text, const char* second) {
  if (column) sql_import_set_default(property_object(column), text, second);
}

void sql_import_set_col_check(intptr_t column, const char* a, const char* b, const char* c) {
  if (column) sql_import_set_check(property_object(column), a, b, c);
}

void sql_import_set_check_text(intptr_t column, const char* text) {
  if (column && text) kvoo(8, property_object(column), kvoo_text("Check"), kvoo_text(text), 0);
}

// Uses slot 47, as sql_import_set_builtin_parent does, so a column is given either a user datatype
// or a built-in parent.
void sql_import_set_udd(intptr_t column, intptr_t udd) {
  if (column && udd) kvoo(47, property_object(column), udd);
}
void sql_import_set_col_rule(intptr_t column, intptr_t rule) {
  if (column && rule)
    kvoo(9, property_object(column), kvoo_text("Domain Server Validation"), rule, 0);
}
void sql_import_set_col_default_obj(intptr_t column, intptr_t def) {
  if (column && def) kvoo(9, property_object(column), kvoo_text("Domain Default"), def, 0);
}

void sql_import_set_text_prop(intptr_t object, const char* name, const char* text) {
  kvoo(88, object, kvoo_text(name), KVOO_KIND_TEXT, static_cast<intptr_t>(kvostr_len(text)),
       kvoo_text(text));
}
void sql_import_set_comment(intptr_t object, const char* text) {
  if (text) sql_import_set_text_prop(object, "Exp Cmnt", text);
}
void sql_import_set_phys_str(intptr_t object, const char* name, const char* text) {
  if (object && text) kvoo(8, object, kvoo_text(name), kvoo_text(text), import_dbms_name());
}

intptr_t sql_import_new_user_prop(const char* name, int kind, int size) {
  return kvoo(124, S().library, kvoo_text(name), kind, size);
}
void sql_import_set_user_prop(intptr_t object, intptr_t definition, const char* text) {
  if (object) kvoo(125, object, definition, kvoo_text(text));
}
const char* sql_import_get_user_prop(intptr_t object, const char* name) {
  return object ? reinterpret_cast<const char*>(kvoo(126, object, kvoo_text(name))) : nullptr;
}

void sql_import_note_problem(intptr_t a, intptr_t b) {
  ImportState& s = S();
  // Lets a problem be noted even before a model was opened.
  if (!s.problems) s.problems = kvostr_dup("");
  s.problems = kvostr_append(s.problems, "\r\n");
  s.problems = kvostr_append(s.problems, res_string(2674));
  const char* name_a = sql_import_api73(a);
  const char* name_b = sql_import_api73(b);
  // The names are added only as a pair; if either object is 0 or has no name, the general sentence
  // stands alone.
  if (name_a && name_b) {
    s.problems = kvostr_append(s.problems, res_string(2675));
    s.problems = kvostr_append(s.problems, name_a);
    s.problems = kvostr_append(s.problems, res_string(2676));
    s.problems = kvostr_append(s.problems, name_b);
  }
  s.problems = kvostr_append(s.problems, "\r\n");
}

namespace {

bool is_delimiter(char ch, const char* illegal) {
  if (ch == '.') return true;
  // Quote characters are left out even if the DBMS lists them as illegal, because next_delimiter
  // handles quoting. A NUL must not be passed, since strchr would match the terminator.
  return illegal && ch != '"' && ch != '[' && ch != ']' && std::strchr(illegal, ch) != nullptr;
}

char* strip_quotes(char* part, int32_t dbms) {
  if (!part) return part;
  size_t n = std::strlen(part);
  char open = dbms == DBMS_ACCESS ? '[' : '"', close = dbms == DBMS_ACCESS ? ']' : '"';
  if (n >= 2 && part[0] == open && part[n - 1] == close) {
    part[n - 1] = 0;
    ++part;
  }
  return part;
}

// The next delimiter outside quotes, or null.
char* next_delimiter(char* p, int32_t dbms, const char* illegal) {
  char open = dbms == DBMS_ACCESS ? '[' : '"', close = dbms == DBMS_ACCESS ? ']' : '"';
  bool quoted = false;
  for (; *p; ++p) {
    // The opening test comes first and asks for !quoted, so the same character can open and close:
    // a double quote simply toggles the state.
    if (!quoted && *p == open) {
      quoted = true;
    } else if (quoted && *p == close) {
      quoted = false;
    } else if (!quoted && is_delimiter(*p, illegal)) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

// Returns pointers into text, filled from the right: "name" sets third alone, "emp.name" sets
// second and third, and "scott.emp.name" sets all three. Parts that are absent stay null. A null
// text or a delimiter after the second dot gives 0.
extern "C" KVO_API int sqlimpor_parse_owner_table_column(char* text, int32_t dbms, char** first,
                                                         char** second, char** third) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  if (third) *third = nullptr;
  if (!text) return 0;
  const char* illegal = dbms_illegal_chars(dbms);
  // Trim, one pair of enclosing parentheses, trim again.
  auto trim = [](char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = std::strlen(p);
    while (n && std::isspace(static_cast<unsigned char>(p[n - 1]))) p[--n] = 0;
    return p;
  };
  char* p = trim(text);
  size_t n = std::strlen(p);
  if (n >= 2 && p[0] == '(' && p[n - 1] == ')') {
    p[n - 1] = 0;
    p = trim(p + 1);
  }
  char* parts[3] = {p, nullptr, nullptr};
  int count = 1;
  char* d1 = next_delimiter(p, dbms, illegal);
  // A first delimiter other than a dot ends the splitting, and the whole text is then treated as
  // one part.
  if (d1 && *d1 == '.') {
    *d1 = 0;
    parts[1] = d1 + 1;
    count = 2;
    char* d2 = next_delimiter(parts[1], dbms, illegal);
    if (d2 && *d2 == '.') {
      *d2 = 0;
      parts[2] = d2 + 1;
      count = 3;
      // By now the buffer has been cut at two dots, so after this failure the caller's text is no
      // longer whole, though the outputs are still null.
      if (next_delimiter(parts[2], dbms, illegal)) return 0;
    }
  }
  char** outs[3] = {first, second, third};
  for (int i = 0; i < count; ++i) {
    // Right-aligns the parts: with a count of 2, part 0 goes to index 1 and part 1 to index 2.
    char** out = outs[3 - count + i];
    if (out) *out = strip_quotes(parts[i], dbms);
  }
  return 1;
}
