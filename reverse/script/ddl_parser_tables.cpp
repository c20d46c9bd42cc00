// The DDL script parser's table statements: CREATE TABLE with its columns, column and table
// constraints, ALTER TABLE's additions and column changes, and CREATE INDEX.
#include <strings.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/raw_data.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "kelvo/win_msgbox.h"
#include "model/ri_rules.h"
#include "reverse/import_builder.h"
#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_parser_internal.h"
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"
#include "state/current_window.h"

namespace ddl_parse {

std::vector<std::string> name_list() {
  std::vector<std::string> out;
  Nest nest;
  expect('(');
  if (accept(')')) return out;
  for (;;) {
    out.push_back(qualified_name().last());
    // ASC, DESC, lengths and other words after a column are read over.
    while (code() != ',' && code() != ')') {
      if (code() == TK_END) fail();
      if (code() == '(')
        skip_group();
      else
        take();
    }
    if (accept(')')) break;
    expect(',');
  }
  return out;
}

int rule_action(bool delete_event) {
  // After ON DELETE / ON UPDATE.
  int base = delete_event ? 10004 : 10000;
  if (accept(SK_CASCADE)) return base + 1;
  if (accept(SK_RESTRICT)) return base;
  if (accept(SK_NO)) {
    if (!accept(SK_ACTION)) fail();
    return base;
  }
  if (accept(SK_SET)) {
    if (accept(SK_NULL)) return base + 2;
    if (accept(SK_DEFAULT)) return base + 3;
    fail();
  }
  fail();
}

// REFERENCES parent [(columns)] [ON DELETE|UPDATE action] [MATCH ...] [DEFERRABLE ...]
PendingForeignKey references_clause() {
  expect(SK_REFERENCES);
  PendingForeignKey fk;
  fk.parentTable = qualified_name().joined();
  if (code() == '(') fk.parent = name_list();
  for (;;) {
    if (code() == SK_ON && (code(1) == SK_DELETE || code(1) == SK_UPDATE)) {
      take();
      bool del = take().code == SK_DELETE;
      int rule = rule_action(del);
      (del ? fk.deleteRule : fk.updateRule) = rule;
    } else if (accept(SK_MATCH)) {
      take();
    } else if (word_is(peek(), "NOT") && word_is(peek(1), "FOR")) {
      take();
      take();
      take();  // NOT FOR REPLICATION
    } else if (!accept_deferrable()) {
      break;
    }
  }
  return fk;
}

bool stops_default(const SqlToken& t) {
  switch (t.code) {
    case SK_NOT:
    case SK_NULL:
    case SK_CONSTRAINT:
    case SK_PRIMARY:
    case SK_UNIQUE:
    case SK_CHECK:
    case SK_REFERENCES:
    case SK_COLLATE:
    case SK_GENERATED:
    case SK_COMMENT:
    case SK_AUTOINCREMENT:
    case SK_IDENTITY:
    case SK_ON:
    case ',':
      return true;
    default:
      return false;
  }
}

bool stops_datatype(const SqlToken& t) {
  if (stops_default(t) || t.code == SK_DEFAULT || t.code == SK_WITH || t.code == ')' ||
      is_statement_end(t.code))
    return t.code != SK_WITH || code(1) == SK_DEFAULT;
  return false;
}

// The datatype as written: its words joined by blanks, then its parenthesised arguments.
std::string datatype_text() {
  std::string out;
  while (!stops_datatype(peek())) {
    const SqlToken& t = peek();
    if (t.code == TK_QUOTED && t.quote == '[' && !out.empty() && g.dbms == DBMS_SMARTSTAR) {
      out += "[" + take().text + "]";
      continue;
    }
    if (t.code == '(') {
      Nest nest;
      take();
      out += "(";
      bool first = true;
      while (code() != ')') {
        if (code() == TK_END) fail();
        SqlToken a = take();
        if (a.code == ',') {
          out += ",";
          first = true;
          continue;
        }
        if (!first) out += " ";
        out += literal(a);
        first = false;
      }
      take();
      out += ")";
      continue;
    }
    if (!is_name(t) && t.code != TK_NUMBER && t.code != '.') break;
    if (t.code == '.') {
      out += take().text;
      continue;
    }
    if (!out.empty() && out.back() != '.') out += " ";
    out += take().text;
  }
  return out;
}

// The text inside a parenthesised condition; the group is taken.
std::string group_text() {
  if (code() != '(') fail();
  size_t from = peek().end;
  skip_group();
  return squeeze(from, g.last.start);
}

// A column's check; it also becomes the column's rule: an IN list its valid values, a
// range its limits, any other text its expression.
void column_check(intptr_t column, const std::string& column_name, const std::string& name,
                  const std::string& condition) {
  if (!column) return;
  sql_import_set_col_check(column, condition.c_str(), nullptr, nullptr);
  sql_import_check_make();
  sql_import_check_analyse(condition.c_str(), column_name.c_str());
  hstring rule_name =
      sql_import_check_rule_name(name.empty() ? nullptr : name.c_str(), g.dbms, g.checkRules++);
  intptr_t rule = sql_import_rule_from_check(rule_name, condition.c_str(), 0, 1);
  sql_import_check_free();
  mem_free(rule_name);
  sql_import_link_col_rule(column, rule);
}

// The constraints and options after a column's datatype.
void column_constraints(intptr_t column, const std::string& column_name) {
  std::string constraint;
  intptr_t table = current_table();
  for (;;) {
    int32_t c = code();
    if (c == ',' || c == ')' || is_statement_end(c)) return;
    if (accept(SK_CONSTRAINT)) {
      constraint = qualified_name().last();
      continue;
    }
    if (c == SK_NOT && code(1) == SK_NULL) {
      take();
      take();
      sql_import_set_col_null_option(column, 1);
      // NOT NULL WITH DEFAULT: the DBMS's built-in default.
      if (code() == SK_WITH && code(1) == SK_DEFAULT) {
        take();
        take();
      }
    } else if (accept(SK_NULL)) {
      sql_import_set_col_null_option(column, 0);
    } else if (accept(SK_DEFAULT)) {
      std::string text;
      if (code() == SK_NULL) {
        text = take().text;
      } else {
        text = expression(stops_default);
      }
      if (!text.empty()) sql_import_set_col_default(column, text.c_str(), nullptr);
    } else if (c == SK_PRIMARY) {
      take();
      expect(SK_KEY);
      while (code() == SK_ASC || code() == SK_DESC || code() == SK_CLUSTERED ||
             code() == SK_NONCLUSTERED || code() == SK_AUTOINCREMENT)
        take();
      sql_import_add_pk_column(column, g.pkSequence++, table);
      if (!constraint.empty()) sql_import_api83(sql_import_get_pk(table, 0), constraint.c_str());
    } else if (c == SK_UNIQUE) {
      take();
      accept(SK_KEY);
      while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED) take();
      if (ReOption(67)) {
        intptr_t key =
            sql_import_add_key_group(constraint.empty() ? nullptr : constraint.c_str(), table, 0);
        sql_import_set_key_kind(key, table, 1, 0);
        sql_import_new_key_member(key, column);
      }
    } else if (c == SK_CHECK) {
      take();
      column_check(column, column_name, constraint, group_text());
    } else if (c == SK_REFERENCES) {
      PendingForeignKey fk = references_clause();
      fk.name = constraint;
      fk.childColumn = column;
      sqlimpor_fk_finish(std::move(fk));
    } else if (accept(SK_COLLATE)) {
      qualified_name();
    } else if (accept(SK_GENERATED)) {
      // GENERATED {ALWAYS|BY DEFAULT} AS IDENTITY [(options)] | AS (expression) [STORED]
      while (code() != SK_AS && !is_statement_end(code()) && code() != ',' && code() != ')') take();
      expect(SK_AS);
      if (code() == '(') skip_group();
      if (accept(SK_IDENTITY) && code() == '(') skip_group();
      if (word_is(peek(), "STORED") || word_is(peek(), "VIRTUAL")) take();
    } else if (accept(SK_IDENTITY)) {
      if (code() == '(') skip_group();
    } else if (accept(SK_AUTOINCREMENT)) {
    } else if (accept(SK_COMMENT)) {
      if (code() != TK_QUOTED) fail();
      sql_import_set_col_comment(column, take().text.c_str());
    } else if (c == SK_ON && code(1) == SK_UPDATE) {
      // ON UPDATE value (a column's automatic update).
      take();
      take();
      expression(stops_default);
    } else if (c == '(') {
      skip_group();
    } else if (is_name(peek()) || c == TK_NUMBER || c == TK_QUOTED) {
      take();  // options this import keeps nothing of
    } else {
      fail();
    }
    constraint.clear();
  }
}

void column_definition(bool always_new) {
  std::string name = qualified_name().last();
  std::string type = datatype_text();
  intptr_t table = current_table();
  intptr_t column =
      sql_import_add_column(table, name.c_str(), type.empty() ? nullptr : type.c_str(), 0,
                            always_new ? 1 : 0, try_udd() ? 1 : 0);
  S().current[IC_COLUMN] = column;
  column_constraints(column, name);
}

// Reads what follows a table constraint up to the next element.
void constraint_tail() {
  while (code() != ',' && code() != ')' && !is_statement_end(code())) {
    if (code() == '(')
      skip_group();
    else
      take();
  }
}

void key_members(intptr_t key, const std::vector<std::string>& columns) {
  for (const std::string& c : columns) sql_import_add_key_member(key, c.c_str());
}

void primary_key_clause(const std::string& name) {
  take();
  expect(SK_KEY);
  bool clustered = false;
  while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED)
    clustered = take().code == SK_CLUSTERED;
  if (code() == SK_USING) {
    take();
    take();
  }
  std::vector<std::string> columns = name_list();
  intptr_t table = current_table();
  if (!table) return;
  intptr_t pk = sql_import_get_pk(table, 1);
  if (!name.empty()) sql_import_api83(pk, name.c_str());
  if (clustered) sql_import_set_key_clustered(pk, 1);
  int sequence = 1;
  for (const std::string& c : columns) {
    sql_import_add_pk_column_by_name(c.c_str(), sequence++, table);
    if (g.dbms == DBMS_ORACLE)
      sql_import_set_col_null_option(sql_import_find_child(table, c.c_str()), 1);
  }
  g.pkSequence = sequence;
  merge_pending_pk_indexes(table);
}

// A table constraint after its optional CONSTRAINT name; false when the tokens start none.
bool table_constraint(const std::string& name) {
  intptr_t table = current_table();
  int32_t c = code();
  if (c == SK_PRIMARY) {
    primary_key_clause(name);
  } else if (c == SK_UNIQUE) {
    take();
    if (code() == SK_KEY || code() == SK_INDEX) take();
    bool clustered = false;
    while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED)
      clustered = take().code == SK_CLUSTERED;
    std::string key_name = name;
    if (code() != '(') key_name = qualified_name().last();
    std::vector<std::string> columns = name_list();
    if (ReOption(67) && table) {
      intptr_t key =
          sql_import_add_key_group(key_name.empty() ? nullptr : key_name.c_str(), table, 0);
      sql_import_set_key_kind(key, table, 1, 0);
      if (clustered) sql_import_set_key_clustered(key, 1);
      key_members(key, columns);
    }
  } else if (c == SK_FOREIGN) {
    take();
    expect(SK_KEY);
    std::string fk_name = name;
    if (code() != '(') fk_name = qualified_name().last();
    std::vector<std::string> child = name_list();
    PendingForeignKey fk = references_clause();
    fk.name = fk_name;
    fk.child = child;
    sqlimpor_fk_finish(std::move(fk));
  } else if (c == SK_CHECK) {
    take();
    std::string text = group_text();
    if (table)
      sql_import_add_constraint(table, name.empty() ? nullptr : name.c_str(), text.c_str(), 0, 1);
  } else if ((c == SK_KEY || c == SK_INDEX) && (is_name(peek(1)) || code(1) == '(')) {
    // An index inside the table's definition.
    take();
    std::string key_name;
    if (code() != '(') key_name = qualified_name().last();
    std::vector<std::string> columns = name_list();
    if (ReOption(67) && table) {
      intptr_t key =
          sql_import_add_key_group(key_name.empty() ? nullptr : key_name.c_str(), table, 0);
      sql_import_set_key_kind(key, table, 0, 0);
      key_members(key, columns);
    }
  } else if (word_is(peek(), "EXCLUDE")) {
    take();
  } else {
    return false;
  }
  constraint_tail();
  return true;
}

void table_element(bool always_new) {
  if (accept(SK_CONSTRAINT)) {
    std::string name = qualified_name().last();
    if (!table_constraint(name)) fail();
    return;
  }
  int32_t c = code();
  bool constraint =
      c == SK_PRIMARY || c == SK_FOREIGN || (c == SK_CHECK && code(1) == '(') ||
      (c == SK_UNIQUE && (code(1) == '(' || code(1) == SK_KEY || code(1) == SK_INDEX ||
                          code(1) == SK_CLUSTERED || code(1) == SK_NONCLUSTERED)) ||
      ((c == SK_KEY || c == SK_INDEX) && code(2) == '(') ||
      (word_is(peek(), "EXCLUDE") && code(1) == SK_USING);
  if (constraint) {
    table_constraint("");
    return;
  }
  if (c == SK_LIKE) {
    constraint_tail();
    return;
  }
  column_definition(always_new);
}

void element_list(bool always_new) {
  Nest nest;
  expect('(');
  if (accept(')')) return;
  for (;;) {
    table_element(always_new);
    if (accept(')')) return;
    expect(',');
  }
}

// ---- Storage clauses ----

namespace {

// One physical property of a storage clause: a text, a number (a keyword whose presence is
// the value, 0) or a storage object.
struct PhysProperty {
  // SEGMENT_NAME: a Red Brick index segment, kept by name or as an object by the table kind.
  enum Kind { TEXT, NUMBER, OBJECT, SEGMENT_NAME } kind;
  std::string keyword, text;
  intptr_t object = 0;
};

// The keyword of a row of the DBMS's physical-property keyword rows; empty when none.
std::string row_keyword(int row) {
  const char* keyword = sql_import_epp_keyword(row);
  return keyword ? keyword : "";
}

// Red Brick keeps segments by name from version 5 on and for a MAJOR table, else as objects.
bool redbrick_segments_by_name(bool major) {
  HWND window = kvo_current_window();
  return major || (window && KelvoGetDBMSVersion(window) >= 5);
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool is_word(const SqlToken& t) { return is_name(t) && t.code != TK_QUOTED; }

// The clause words whose value is the single name, number or text after them.
bool takes_value(const std::string& keyword) {
  static const char* const kWords[] = {"TABLESPACE",     "PCTFREE",     "PCTUSED",     "INITRANS",
                                       "MAXTRANS",       "FILLFACTOR",  "USING",       "ENGINE",
                                       "AUTO_INCREMENT", "CHARSET",     "COLLATE",     "ROW_FORMAT",
                                       "COMMENT",        "PAGESIZE",    "PREALLOCATE", "THRESHOLD",
                                       "BUFFERPOOL",     "CLOSE",       "LOCKSIZE",    "SEGSIZE",
                                       "PRIQTY",         "SECQTY",      "FREEPAGE",    "PARTITIONS",
                                       "NUMPARTS",       "MAXSEGMENTS", "VCAT"};
  for (const char* w : kWords)
    if (keyword == w) return true;
  return false;
}

// A clause's value: a group's text, or one name (qualified), number or quoted text.
std::string clause_value() {
  if (code() == '(') {
    size_t from = peek().start;
    skip_group();
    return squeeze(from, g.last.end);
  }
  if (is_name(peek()) && peek().quote != '\'') return qualified_name().joined();
  return literal(take());
}

PhysProperty object_property(const char* keyword, int class_index, const std::string& name) {
  PhysProperty p{PhysProperty::OBJECT, keyword, name};
  p.object = sql_import_find_or_add_physobj(class_index, name.c_str(), nullptr, 0);
  return p;
}

std::string upper_text(const SqlToken& t) { return upper(t.text); }

// DB2's USING STOGROUP name or USING VCAT name (USING taken) with the space values after
// it, as one text; the storage group is found or made.
std::string db2_using_text(intptr_t* stogroup) {
  std::string text;
  if (word_is(peek(), "STOGROUP")) {
    take();
    std::string name = name_part();
    text = std::string(res_string(719)) + name;
    if (stogroup) *stogroup = sql_import_find_or_add_physobj(0, name.c_str(), nullptr, 0);
  } else if (word_is(peek(), "VCAT")) {
    take();
    text = std::string(res_string(720)) + name_part();
  } else {
    fail();
  }
  for (;;) {
    const SqlToken& t = peek();
    if (word_is(t, "PRIQTY") || word_is(t, "SECQTY") || word_is(t, "ERASE") ||
        word_is(t, "FREEPAGE") || word_is(t, "PCTFREE")) {
      std::string keyword = upper_text(take());
      if (is_statement_end(code()) || code() == ',' || code() == ')' || code() == '(') fail();
      text += " " + keyword + " " + upper_text(take());
    } else {
      return text;
    }
  }
}

// DB2's list of partitions: "(" PART n and its options ... ")", each part "PART " n with
// its VALUES list and space values, joined by ",\r\n".
std::string db2_part_list() {
  Nest nest;
  expect('(');
  std::string text = "(";
  bool first = true;
  for (;;) {
    if (!word_is(peek(), "PART")) fail();
    take();
    std::string part = "PART " + take().text;
    while (code() != ',' && code() != ')') {
      if (is_statement_end(code())) fail();
      const SqlToken& t = peek();
      if (word_is(t, "VALUES")) {
        take();
        expect('(');
        part += " VALUES ( ";
        bool first_value = true;
        for (;;) {
          const SqlToken& v = take();
          if (v.code == TK_END) fail();
          if (!first_value) part += ",";
          first_value = false;
          part += v.code == TK_QUOTED && v.quote == '\'' ? "'" + v.text + "'" : v.text;
          if (accept(')')) break;
          expect(',');
        }
        part += " )";
      } else if (t.code == SK_USING) {
        take();
        part += " " + db2_using_text(nullptr);
      } else if (is_name(t) && t.code != TK_QUOTED) {
        std::string keyword = upper_text(take());
        part += " " + keyword;
        if (is_name(peek()) || code() == TK_NUMBER) part += " " + upper_text(take());
      } else {
        fail();
      }
    }
    text += (first ? "" : ",\r\n") + part;
    first = false;
    if (accept(')')) break;
    expect(',');
  }
  return text + ")";
}

// ORACLE's file clauses after DATAFILE, TEMPFILE or LOGFILE: 'name' [SIZE n] [REUSE]
// [AUTOEXTEND ...], groups and further files after commas, as one text.
std::string oracle_file_specs() {
  size_t from = peek().start, to = from;
  auto spec_word = [](const SqlToken& t) {
    static const char* const kWords[] = {"SIZE", "REUSE",   "AUTOEXTEND", "ON",   "OFF",
                                         "NEXT", "MAXSIZE", "UNLIMITED",  "GROUP"};
    for (const char* w : kWords)
      if (word_is(t, w)) return true;
    return false;
  };
  for (;;) {
    const SqlToken& t = peek();
    if ((t.code == TK_QUOTED && t.quote == '\'') || t.code == TK_NUMBER || spec_word(t)) {
      take();
    } else if (t.code == '(') {
      skip_group();
    } else if (t.code == ',' && ((peek(1).code == TK_QUOTED && peek(1).quote == '\'') ||
                                 word_is(peek(1), "GROUP"))) {
      take();
    } else {
      break;
    }
    to = g.last.end;
  }
  if (to == from) fail();
  return squeeze(from, to);
}

// ORACLE's STORAGE (...) group: each of its values as the property of its own keyword.
void oracle_storage_group(std::vector<PhysProperty>& out) {
  Nest nest;
  expect('(');
  while (!accept(')')) {
    if (!is_word(peek())) fail();
    std::string keyword = upper_text(take());
    if (keyword == "FREELIST" && word_is(peek(), "GROUPS")) {
      take();
      keyword = "FREELIST GROUPS";
    }
    if (is_statement_end(code()) || code() == ')' || code() == '(') fail();
    out.push_back({PhysProperty::TEXT, keyword, take().text});
  }
}

// INFORMIX's fragmentation after FRAGMENT BY: ROUND ROBIN IN the dbspaces, joined by ",";
// or EXPRESSION items "expression IN dbspace" joined by ", ", a REMAINDER item's dbspace
// being the object of the REMAINDER IN property instead.
void informix_fragments(std::vector<PhysProperty>& out) {
  if (word_is(peek(), "ROUND") && word_is(peek(1), "ROBIN")) {
    take();
    take();
    expect(SK_IN);
    bool grouped = accept('(');
    std::string list;
    for (;;) {
      list += (list.empty() ? "" : ",") + name_part();
      if (!(code() == ',' && is_name(peek(1)))) break;
      take();
    }
    if (grouped) expect(')');
    out.push_back({PhysProperty::TEXT, row_keyword(10), row_keyword(13)});
    out.push_back({PhysProperty::TEXT, row_keyword(2), list});
    return;
  }
  if (!word_is(peek(), "EXPRESSION")) fail();
  take();
  std::string text;
  for (;;) {
    std::string expression_text = expression([](const SqlToken& t) { return t.code == SK_IN; });
    expect(SK_IN);
    std::string dbspace = name_part();
    if (strcasecmp(expression_text.c_str(), "remainder") == 0)
      out.push_back(object_property(row_keyword(1).c_str(), 0, dbspace));
    else
      text += (text.empty() ? "" : ", ") + expression_text + " IN " + dbspace;
    if (code() != ',') break;
    take();
  }
  out.push_back({PhysProperty::TEXT, row_keyword(10), row_keyword(14)});
  if (!text.empty()) out.push_back({PhysProperty::TEXT, row_keyword(3), text});
}

// Appends a TERADATA journal option's words to the journal text, after a blank.
void sqlimpor_journal_append(std::string& journal, const std::string& words) {
  journal += (journal.empty() ? "" : " ") + words;
}

// TERADATA's table option of a keyword alone (MINIMUM or MAXIMUM DATABLOCKSIZE): the
// keyword, a blank and the data block size keyword.
PhysProperty sqlimpor_teradata_option(const std::string& keyword) {
  std::string value = keyword + " " + res_string(4418);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return {PhysProperty::TEXT, row_keyword(10), value};
}

// TERADATA's table option with values (DATABLOCKSIZE = n [unit]).
PhysProperty sqlimpor_teradata_option_value(const std::string& first, const std::string& second) {
  std::string value = std::string(res_string(4418)) + "= " + first;
  if (!second.empty()) value += " " + second;
  return {PhysProperty::TEXT, row_keyword(10), value};
}

// ON segment (SQL Server, SYBASE): the table's or, inside an index clause, the index's
// segment.
PhysProperty sqlimpor_segment_clause(const std::string& segment, bool) {
  return object_property("SEGMENT", 0, segment);
}

// Red Brick's table segments: the data (a) and primary-index (b) segments by name, or as
// objects while a minor table's segments are objects before version 5; the star-index
// segments (c) by name.
void sqlimpor_redbrick_table_options(const std::string& a, const std::string& b,
                                     const std::string& c, std::vector<PhysProperty>& out) {
  bool by_name = redbrick_segments_by_name(g.objectKind == "MAJOR");
  if (!a.empty())
    out.push_back(by_name ? PhysProperty{PhysProperty::TEXT, row_keyword(16), a}
                          : object_property(row_keyword(6).c_str(), 0, a));
  if (!b.empty())
    out.push_back(by_name ? PhysProperty{PhysProperty::TEXT, row_keyword(17), b}
                          : object_property(row_keyword(7).c_str(), 0, b));
  if (!c.empty()) out.push_back({PhysProperty::TEXT, row_keyword(18), c});
}

// Appends a name to the accumulated name list, after a blank.
void sqlimpor_names_append(std::string& names, const std::string& name) {
  names += (names.empty() ? "" : " ") + name;
}

// Stores the accumulated name list as the string of physical-property row 4 of the clause
// target (the current key group or storage object), unless it is blank, and drops it.
void sqlimpor_names_to_epp(std::string& names, std::vector<PhysProperty>& out) {
  if (names.find_first_not_of(" \t\r\n") != std::string::npos)
    out.push_back({PhysProperty::TEXT, row_keyword(4), names});
  names.clear();
}

// Red Brick's segmentation text: "SEGMENT BY " column " " keyword " (" ranges ")" and the
// qualifier after a blank when there is one.
std::string sqlimpor_redbrick_segment_text(const std::string& column, const std::string& keyword,
                                           const std::string& list, const std::string& qualifier) {
  std::string text = "SEGMENT BY " + column + " " + keyword + " (" + list + ")";
  if (!qualifier.empty()) text += " " + qualifier;
  return text;
}

// One range of a Red Brick segmentation: its keywords and texts joined by blanks, the last
// two texts only when written.
std::string sqlimpor_redbrick_range_text(const std::string& keyword1, const std::string& text1,
                                         const std::string& keyword2, const std::string& text2,
                                         const std::string& text3, const std::string& text4) {
  std::string text;
  for (const std::string* part : {&keyword1, &text1, &keyword2, &text2, &text3, &text4})
    if (!part->empty()) text += (text.empty() ? "" : " ") + *part;
  return text;
}

// Red Brick's SEGMENT BY after the two words taken: HASH, or [VALUES OF] (column) or a
// column, the ranges' keyword and its list of ranges, and an optional qualifier word (ON or
// OFF may follow it). Each range's tokens fill the range text's parts in order, the last part
// keeping what is left.
std::string redbrick_segment_by() {
  if (word_is(peek(), "HASH")) {
    take();
    return "SEGMENT BY HASH";
  }
  size_t from = peek().start;
  if (word_is(peek(), "VALUES") && word_is(peek(1), "OF")) {
    take();
    take();
  }
  if (code() == '(')
    skip_group();
  else
    qualified_name();
  std::string column = squeeze(from, g.last.end);
  if (!is_word(peek()) || code(1) != '(') fail();
  std::string keyword = upper_text(take());
  std::string list;
  {
    Nest nest;
    expect('(');
    while (code() != ')') {
      std::vector<std::string> parts;
      while (code() != ',' && code() != ')') {
        if (code() == TK_END || is_statement_end(code())) fail();
        std::string part;
        if (code() == '(') {
          size_t start = peek().start;
          skip_group();
          part = squeeze(start, g.last.end);
        } else {
          part = literal(take());
        }
        if (parts.size() < 6)
          parts.push_back(part);
        else
          parts.back() += " " + part;
      }
      parts.resize(6);
      std::string range =
          sqlimpor_redbrick_range_text(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
      if (!range.empty()) list += (list.empty() ? "" : ", ") + range;
      if (code() == ',') take();
    }
    expect(')');
  }
  std::string qualifier;
  if (is_word(peek()) && (is_statement_end(code(1)) || code(1) == ',' || word_is(peek(1), "ON") ||
                          word_is(peek(1), "OFF"))) {
    qualifier = upper_text(take());
    if (word_is(peek(), "ON") || word_is(peek(), "OFF")) qualifier += " " + upper_text(take());
  }
  return sqlimpor_redbrick_segment_text(column, keyword, list, qualifier);
}

// TERADATA's journal option words after the keyword taken: [NO | DUAL | LOCAL | NOT LOCAL]
// [BEFORE | AFTER] JOURNAL, not JOURNAL TABLE. True when they form one; its words are then
// appended to the journal text after a blank.
bool teradata_journal_option(const std::string& keyword, std::string& journal) {
  static const char* const kWords[] = {"NO", "DUAL", "LOCAL", "NOT", "BEFORE", "AFTER"};
  auto option_word = [](const std::string& w) {
    for (const char* k : kWords)
      if (w == k) return true;
    return false;
  };
  size_t k = 0;
  if (keyword != "JOURNAL") {
    if (!option_word(keyword)) return false;
    while (is_name(peek(k)) && option_word(upper_text(peek(k)))) ++k;
    if (!word_is(peek(k), "JOURNAL")) return false;
    ++k;
  }
  if (word_is(peek(k), "TABLE")) return false;
  std::string words = keyword;
  for (size_t i = 0; i < k; ++i) words += " " + upper_text(take());
  sqlimpor_journal_append(journal, words);
  return true;
}

// The clauses after a table's column list or an index's: what the model keeps of them as
// physical properties, each named by its keyword. A storage object they name is found or
// made. What keeps nothing is read over; the statement end is not taken.
// TERADATA's table options before the column list (leading) are separated by commas and end
// at the list.
std::vector<PhysProperty> storage_clauses(bool index, bool storage_object = false,
                                          bool leading = false) {
  std::vector<PhysProperty> out;
  bool segments = g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE;
  bool redbrick = g.dbms == DBMS_REDBRICK;
  std::string journal;                       // TERADATA's journal options so far
  std::string data_in, primary_in, star_in;  // Red Brick's table segments
  while (!is_statement_end(code())) {
    if (leading) {
      if (code() == '(') break;
      if (accept(',')) continue;
    }
    if (oracle_range_partition_follows()) {
      // PARTITION BY RANGE: the partition list's text as the "PARTITION" property.
      hstring text = oracle_range_partitions(index);
      if (text) out.push_back({PhysProperty::TEXT, "PARTITION", text});
      mem_free(text);
      continue;
    }
    const SqlToken& t = peek();
    if (segments && t.code == SK_ON && is_name(peek(1))) {
      take();
      out.push_back(sqlimpor_segment_clause(name_part(), index));
      continue;
    }
    if (!index && g.dbms == DBMS_DB2 && t.code == SK_IN) {
      // IN database.tablespace, IN DATABASE database, IN tablespace.
      take();
      // IN DATABASE names the database, as IN does in a tablespace statement.
      bool database = word_is(peek(), "DATABASE") && is_name(peek(1));
      if (database) take();
      if (database) {
        out.push_back(object_property("IN DATABASE", 1, name_part()));
        continue;
      }
      if (storage_object) {
        // A tablespace's database is its IN property.
        out.push_back(object_property(row_keyword(3).c_str(), 1, name_part()));
        continue;
      }
      QualifiedName q = qualified_name();
      if (q.parts.size() >= 2) out.push_back(object_property("IN DATABASE", 1, q.owner()));
      out.push_back(object_property("IN TABLESPACE", 2, q.last()));
      continue;
    }
    if (g.dbms == DBMS_INFORMIX && word_is(t, "FRAGMENT") && code(1) == SK_BY) {
      take();
      take();
      informix_fragments(out);
      continue;
    }
    if (g.dbms == DBMS_INFORMIX && t.code == SK_IN) {
      take();
      out.push_back({PhysProperty::TEXT, "<<STORAGE OPTION>>", "<<IN DBSPACE>>"});
      out.push_back({PhysProperty::TEXT, "IN", name_part()});
      continue;
    }
    if (g.dbms == DBMS_DB2 && t.code == '(' && word_is(peek(1), "PART")) {
      // NUMPARTS n (PART 1 ..., PART 2 ...): the partitions as one text.
      out.push_back({PhysProperty::TEXT, row_keyword(6), db2_part_list()});
      continue;
    }
    if (g.dbms == DBMS_TERADATA &&
        (t.code == SK_PRIMARY || (t.code == SK_UNIQUE && code(1) == SK_PRIMARY))) {
      // [UNIQUE] PRIMARY INDEX [name] (columns): the table's distribution, no storage.
      while (!is_statement_end(code()) && code() != '(') take();
      if (code() == '(') skip_group();
      continue;
    }
    if (redbrick && t.code == SK_PRIMARY && code(1) == SK_INDEX && code(2) == SK_IN) {
      take();
      take();
      take();
      primary_in = clause_value();
      continue;
    }
    if (redbrick && index && t.code == SK_IN) {
      // The index's segment.
      take();
      out.push_back({PhysProperty::SEGMENT_NAME, "", name_part()});
      continue;
    }
    if (!is_word(t)) {
      if (t.code == '(')
        skip_group();
      else
        take();
      continue;
    }
    std::string keyword = upper(take().text);
    if (segments && index && keyword == "WITH" && code() != '(') {
      // WITH IGNORE_DUP_ROW, FILLFACTOR = n, ...: the duplicate-row word as "DUP_ROW".
      for (;;) {
        if (!is_word(peek())) break;
        std::string option = upper_text(take());
        if (option.size() > 8 && option.compare(option.size() - 8, 8, "_DUP_ROW") == 0)
          out.push_back({PhysProperty::TEXT, "DUP_ROW", option});
        else if (accept('='))
          out.push_back({PhysProperty::TEXT, option, clause_value()});
        else
          out.push_back({PhysProperty::NUMBER, option, ""});
        if (!(code() == ',' && is_word(peek(1)))) break;
        take();
      }
      continue;
    }
    if (storage_object && keyword == "DESCRIPTION" &&
        (peek().code == TK_QUOTED || (code() == '=' && peek(1).code == TK_QUOTED))) {
      accept('=');
      out.push_back({PhysProperty::TEXT, "DESCRIPTION", undouble(take().text, '\'')});
      continue;
    }
    if (g.dbms == DBMS_DB2 && storage_object && keyword == "VOLUMES" && code() == '(') {
      // VOLUMES (name, ...): the names as the accumulated name list.
      std::string names;
      Nest nest;
      take();
      while (code() != ')') {
        if (code() == TK_END || is_statement_end(code())) fail();
        if (code() == ',')
          take();
        else
          sqlimpor_names_append(names, take().text);
      }
      take();
      sqlimpor_names_to_epp(names, out);
      continue;
    }
    if (g.dbms == DBMS_ORACLE) {
      // TABLESPACE names the tablespace object; STORAGE and DEFAULT STORAGE give their
      // values one by one; LOGGING and NOLOGGING are the choice of LOGGING_GRP; files,
      // PARALLEL and CHARACTER SET keep their texts; ONLINE and the like keep nothing.
      if (keyword == "TABLESPACE" && is_name(peek())) {
        out.push_back(object_property(keyword.c_str(), 0, name_part()));
        continue;
      }
      if (keyword == "DEFAULT" && word_is(peek(), "STORAGE") && code(1) == '(') {
        take();
        keyword = "STORAGE";
      }
      if (keyword == "STORAGE" && code() == '(') {
        oracle_storage_group(out);
        continue;
      }
      if (keyword == "LOGGING" || keyword == "NOLOGGING") {
        out.push_back({PhysProperty::TEXT, row_keyword(69), keyword});
        continue;
      }
      if (keyword == "DATAFILE" || keyword == "TEMPFILE" || keyword == "LOGFILE") {
        out.push_back({PhysProperty::TEXT, keyword == "TEMPFILE" ? "DATAFILE" : keyword,
                       oracle_file_specs()});
        continue;
      }
      if (keyword == "PARALLEL") {
        // PARALLEL n, PARALLEL (DEGREE n INSTANCES m): the degree and instances text.
        std::string value;
        if (code() == '(') {
          size_t from = peek().start;
          skip_group();
          value = squeeze(from + 1, g.last.start);
        } else if (code() == TK_NUMBER) {
          value = take().text;
        }
        if (!value.empty()) out.push_back({PhysProperty::TEXT, keyword, value});
        continue;
      }
      if (keyword == "CHARACTER" && word_is(peek(), "SET") && is_name(peek(1))) {
        take();
        out.push_back({PhysProperty::TEXT, "CHARACTER SET", name_part()});
        continue;
      }
      if (keyword == "CONTROLFILE" && word_is(peek(), "REUSE")) {
        take();
        out.push_back({PhysProperty::NUMBER, "CONTROLFILE REUSE", ""});
        continue;
      }
      if (keyword == "ONLINE" || keyword == "PERMANENT" || keyword == "NOPARALLEL" ||
          keyword == "NOCACHE")
        continue;
    }
    if (g.dbms == DBMS_DB2) {
      // USING STOGROUP or VCAT with its space values as the <using> text, a tablespace's
      // storage group also as its STOGROUP object; YES options as flags; an index's
      // CLUSTER with its partitions.
      if (keyword == "USING" && (word_is(peek(), "STOGROUP") || word_is(peek(), "VCAT"))) {
        intptr_t stogroup = 0;
        out.push_back({PhysProperty::TEXT, row_keyword(4), db2_using_text(&stogroup)});
        if (storage_object && stogroup) {
          PhysProperty p{PhysProperty::OBJECT, row_keyword(20), ""};
          p.object = stogroup;
          out.push_back(p);
        }
        continue;
      }
      if ((keyword == "COMPRESS" || keyword == "DEFER" || keyword == "ERASE") &&
          word_is(peek(), "YES")) {
        take();
        out.push_back({PhysProperty::NUMBER, keyword + " YES", ""});
        continue;
      }
      if (index && keyword == "CLUSTER") {
        out.push_back({PhysProperty::NUMBER, keyword, ""});
        if (code() == '(' && word_is(peek(1), "PART"))
          out.push_back({PhysProperty::TEXT, row_keyword(6), db2_part_list()});
        continue;
      }
    }
    if (redbrick) {
      // DATA IN, STAR INDEX IN: the table's segments; MAXROWS [PER SEGMENT] n; WITH
      // FILLFACTOR and DOMAIN SIZE of an index; SEGMENT name; a segment's STORAGE list.
      if (keyword == "DATA" && peek().code == SK_IN) {
        take();
        data_in = clause_value();
        continue;
      }
      if (keyword == "STAR" && code() == SK_INDEX && code(1) == SK_IN) {
        take();
        take();
        star_in = clause_value();
        continue;
      }
      if (keyword == "MAXROWS") {
        if (word_is(peek(), "PER") && word_is(peek(1), "SEGMENT")) {
          take();
          take();
        }
        out.push_back({PhysProperty::TEXT, row_keyword(8), clause_value()});
        continue;
      }
      if (index && code() != '=' &&
          ((keyword == "WITH" && word_is(peek(), "FILLFACTOR")) ||
           (keyword == "DOMAIN" && word_is(peek(), "SIZE")))) {
        take();
        out.push_back(
            {PhysProperty::TEXT, row_keyword(keyword == "WITH" ? 10 : 11), clause_value()});
        continue;
      }
      if (!index && !storage_object && keyword == "SEGMENT" && code() == SK_BY) {
        take();
        out.push_back({PhysProperty::TEXT, "SEGMENT BY", redbrick_segment_by()});
        continue;
      }
      if (!index && !storage_object && keyword == "SEGMENT" && is_name(peek())) {
        out.push_back(object_property("SEGMENT", 0, name_part()));
        continue;
      }
      if (storage_object && keyword == "STORAGE" && peek().code == TK_QUOTED) {
        // STORAGE 'file' [MAXSIZE n] [INITSIZE n] [EXTENDSIZE n], STORAGE ...
        std::string storages = "STORAGE '" + take().text + "'";
        for (;;) {
          if (word_is(peek(), "MAXSIZE") || word_is(peek(), "INITSIZE") ||
              word_is(peek(), "EXTENDSIZE")) {
            std::string word = upper_text(take());
            storages += " " + word + " " + take().text;
          } else if (code() == ',' && word_is(peek(1), "STORAGE") && peek(2).code == TK_QUOTED) {
            take();
            take();
            storages += ", STORAGE '" + take().text + "'";
          } else {
            break;
          }
        }
        out.push_back({PhysProperty::TEXT, row_keyword(5), storages});
        continue;
      }
    }
    if (keyword == "ON") {
      // ON COMMIT of a temporary table: no storage.
      while (is_word(peek())) take();
      continue;
    }
    if (index && (keyword == "WHERE" || keyword == "INCLUDE" || keyword == "CLUSTER")) {
      // A partial index's condition, its included columns and the clustering word belong to
      // the index itself, not to its storage.
      while (!is_statement_end(code()) && !(is_word(peek()) && takes_value(upper(peek().text))))
        code() == '(' ? skip_group() : (void)take();
      continue;
    }
    if (g.dbms == DBMS_TERADATA) {
      // NO FALLBACK keeps nothing; FALLBACK is a property with no value; FROM names the
      // owning database; AS PERMANENT and the like read as two words; a keyword given a
      // value with '=' keeps the '=' in its name.
      if (keyword == "NO" && word_is(peek(), "FALLBACK")) {
        take();
        if (word_is(peek(), "PROTECTION")) take();
        continue;
      }
      if (teradata_journal_option(keyword, journal)) continue;
      if ((keyword == "DEFAULT" || keyword == "WITH") && word_is(peek(), "JOURNAL") &&
          word_is(peek(1), "TABLE")) {
        // DEFAULT JOURNAL TABLE = name of a database, WITH JOURNAL TABLE = name of a table.
        take();
        take();
        expect('=');
        std::string name = qualified_name().joined();
        out.push_back({PhysProperty::TEXT,
                       keyword == "DEFAULT" ? "DEFAULT JOURNAL TABLE =" : row_keyword(8), name});
        continue;
      }
      if (keyword == "FREESPACE" && accept('=')) {
        std::string value = take().text;
        if (word_is(peek(), "PERCENT")) value += " " + upper_text(take());
        out.push_back({PhysProperty::TEXT, row_keyword(9), value});
        continue;
      }
      if (keyword == "DATABLOCKSIZE" && accept('=')) {
        // DATABLOCKSIZE = n [BYTES | KBYTES | KILOBYTES]
        std::string size = take().text, unit;
        if (word_is(peek(), "BYTES") || word_is(peek(), "KBYTES") || word_is(peek(), "KILOBYTES"))
          unit = upper_text(take());
        out.push_back(sqlimpor_teradata_option_value(size, unit));
        continue;
      }
      if ((keyword == "MINIMUM" || keyword == "MAXIMUM") && word_is(peek(), "DATABLOCKSIZE")) {
        take();
        out.push_back(sqlimpor_teradata_option(keyword));
        continue;
      }
      if (keyword == "FALLBACK") {
        out.push_back({PhysProperty::TEXT, "FALLBACK PROTECTION", ""});
        continue;
      }
      if (keyword == "FROM" && is_name(peek())) {
        out.push_back({PhysProperty::TEXT, keyword, name_part()});
        continue;
      }
      if (keyword == "AS" && is_word(peek())) keyword += " " + upper(take().text);
      if (accept('=')) {
        if (is_statement_end(code())) fail();
        out.push_back({PhysProperty::TEXT, keyword + " =", clause_value()});
        continue;
      }
    }
    // Two-word keywords: DEFAULT CHARSET, WITHOUT ROWID, EXTENT SIZE, LOCK MODE, ... BY.
    if (is_word(peek()) &&
        (keyword == "DEFAULT" || keyword == "WITHOUT" || word_is(peek(), "SIZE") ||
         word_is(peek(), "BY") || (keyword == "LOCK" && word_is(peek(), "MODE")))) {
      keyword += " " + upper(take().text);
    }
    if (keyword.size() > 3 && keyword.compare(keyword.size() - 3, 3, " BY") == 0) {
      // PARTITION BY RANGE (columns) (partitions): its method and groups as one text.
      size_t from = peek().start, to = from;
      if (is_word(peek())) {
        take();
        to = g.last.end;
      }
      while (code() == '(') {
        skip_group();
        to = g.last.end;
      }
      out.push_back({PhysProperty::TEXT, keyword, squeeze(from, to)});
      continue;
    }
    if (accept('=')) {
      if (is_statement_end(code())) fail();
      out.push_back({PhysProperty::TEXT, keyword, clause_value()});
    } else if (code() == '(' ||
               (!is_statement_end(code()) && code() != ',' && takes_value(keyword)) ||
               code() == TK_NUMBER || keyword == "EXTENT SIZE" || keyword == "NEXT SIZE" ||
               keyword == "LOCK MODE") {
      if (is_statement_end(code())) fail();
      out.push_back({PhysProperty::TEXT, keyword, clause_value()});
    } else {
      out.push_back({PhysProperty::NUMBER, keyword, ""});
    }
  }
  if (!journal.empty()) out.push_back({PhysProperty::TEXT, row_keyword(4), journal});
  sqlimpor_redbrick_table_options(data_in, primary_in, star_in, out);
  return out;
}

// Stores the properties on the table, inside an index clause on the current key group, or
// inside a storage-object statement on the current storage object.
void store_phys_properties(const std::vector<PhysProperty>& properties, bool index,
                           bool storage_object = false, bool major = false) {
  if (properties.empty()) return;
  sql_import_set_parser_place(index ? 1 : 0, storage_object ? 1 : 0, 0);
  for (const PhysProperty& p : properties) {
    if (p.kind != PhysProperty::SEGMENT_NAME && p.keyword.empty()) continue;
    switch (p.kind) {
      case PhysProperty::SEGMENT_NAME:
        // A Red Brick index segment: its name, or the segment object of a minor table.
        if (redbrick_segments_by_name(major)) {
          std::string keyword = row_keyword(15);
          if (!keyword.empty()) sql_import_set_phys_str_by_keyword(keyword.c_str(), p.text.c_str());
        } else if (intptr_t segment =
                       sql_import_find_or_add_physobj(0, p.text.c_str(), nullptr, 0)) {
          std::string keyword = row_keyword(9);
          if (!keyword.empty()) sql_import_set_phys_obj_by_name(keyword.c_str(), segment);
        }
        break;
      case PhysProperty::TEXT:
        sql_import_set_phys_str_by_keyword(p.keyword.c_str(), p.text.c_str());
        break;
      case PhysProperty::NUMBER:
        sql_import_set_phys_num_by_name(p.keyword.c_str(), 0);
        break;
      case PhysProperty::OBJECT:
        if (p.object) sql_import_set_phys_obj_by_name(p.keyword.c_str(), p.object);
        break;
    }
  }
  sql_import_set_parser_place(0, 0, 0);
}

}  // namespace

// ---- Statements ----

int storage_object_class(const SqlToken& t) {
  switch (g.dbms) {
    case DBMS_DB2:
      if (word_is(t, "STOGROUP")) return 0;
      if (word_is(t, "DATABASE")) return 1;
      if (word_is(t, "TABLESPACE")) return 2;
      return -1;
    case DBMS_ORACLE:
      if (word_is(t, "TABLESPACE")) return 0;
      if (word_is(t, "ROLLBACK") && word_is(peek(1), "SEGMENT")) return 1;
      return word_is(t, "DATABASE") ? 2 : -1;
    case DBMS_TERADATA:
      return word_is(t, "DATABASE") ? 0 : -1;
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
      return word_is(t, "DBSPACE") ? 0 : -1;
    case DBMS_REDBRICK:
      return word_is(t, "SEGMENT") ? 0 : -1;
    default:
      return -1;
  }
}

void create_storage_object(int class_index) {
  if (word_is(peek(), "ROLLBACK")) take();
  take();
  std::string name = name_part();
  intptr_t object = sql_import_find_or_add_physobj(class_index, name.c_str(), nullptr, 1);
  std::vector<PhysProperty> properties = storage_clauses(false, true);
  if (object) store_phys_properties(properties, false, true);
}

void create_table() {
  if (code() == SK_IF) {
    take();
    expect(SK_NOT);
    expect(SK_EXISTS);
  }
  QualifiedName name = qualified_name();
  intptr_t table = sqlimpor_table_begin(name);
  if (code() == SK_PARTITION && code(1) == SK_OF) {
    skip_statement();
    return;
  }
  if (code() == SK_AS) {
    skip_statement();
    return;
  }
  std::vector<PhysProperty> properties;
  if (g.dbms == DBMS_TERADATA && code() == ',') properties = storage_clauses(false, false, true);
  if (g.dbms == DBMS_REDBRICK && (g.objectKind == "MAJOR" || g.objectKind == "MINOR")) {
    // CREATE MAJOR TABLE, CREATE MINOR TABLE: the table's kind.
    properties.push_back({PhysProperty::TEXT, row_keyword(4), g.objectKind});
    if (g.objectKind == "MAJOR" && table) g.majorTables.insert(table);
  }
  element_list(true);
  for (PhysProperty& p : storage_clauses(false)) properties.push_back(std::move(p));
  store_phys_properties(properties, false);
}

void alter_column(intptr_t table) {
  accept(SK_COLUMN);
  std::string name = qualified_name().last();
  intptr_t column = table ? sql_import_find_child(table, name.c_str()) : 0;
  if (code() == SK_SET && code(1) == SK_DEFAULT) {
    take();
    take();
    std::string text = expression([](const SqlToken& t) { return t.code == ','; });
    if (column && !text.empty()) sql_import_set_col_default(column, text.c_str(), nullptr);
  } else if (code() == SK_SET && code(1) == SK_NOT && code(2) == SK_NULL) {
    take();
    take();
    take();
    sql_import_set_col_null_option(column, 1);
  } else if (code() == SK_DROP && code(1) == SK_NOT && code(2) == SK_NULL) {
    take();
    take();
    take();
    sql_import_set_col_null_option(column, 0);
  }
  constraint_tail();
}

void alter_table() {
  if (code() == SK_IF) {
    take();
    expect(SK_EXISTS);
  }
  accept(SK_ONLY);
  QualifiedName name = qualified_name();
  accept('*');
  // The table is made only by an action that builds on it: OWNER TO names sequences too.
  intptr_t table = 0;
  auto use = [&]() {
    if (table) return;
    table = sqlimpor_use_table(name);
    sql_import_reset_position();
    sql_import_set_current_table(table);
  };
  for (;;) {
    if (is_statement_end(code())) return;
    if (code() == SK_ADD || code() == SK_ALTER) use();
    if (accept(SK_ADD)) {
      if (code() == SK_CONSTRAINT) {
        take();
        std::string cname = qualified_name().last();
        if (!table_constraint(cname)) fail();
      } else if (!table_constraint("")) {
        if (code() == '(') {
          element_list(false);
        } else {
          accept(SK_COLUMN);
          if (code() == SK_IF) {
            take();
            expect(SK_NOT);
            expect(SK_EXISTS);
          }
          column_definition(false);
        }
      }
    } else if (accept(SK_ALTER)) {
      alter_column(table);
    } else {
      // OWNER TO, ATTACH PARTITION, ENABLE TRIGGER, RENAME, DROP, ...: kept nothing of.
      constraint_tail();
    }
    if (!accept(',')) {
      if (!is_statement_end(code())) fail();
      return;
    }
  }
}

void create_index(bool unique, bool clustered) {
  if (word_is(peek(), "CONCURRENTLY")) take();
  if (code() == SK_IF) {
    take();
    expect(SK_NOT);
    expect(SK_EXISTS);
  }
  std::string name;
  if (code() != SK_ON) name = qualified_name().last();
  expect(SK_ON);
  accept(SK_ONLY);
  QualifiedName table_name = qualified_name();
  if (accept(SK_USING)) take();
  struct Member {
    std::string name, keyword;
  };
  std::vector<Member> members;
  {
    Nest nest;
    expect('(');
    for (;;) {
      Member m;
      if (is_name(peek()) && code(1) != '(') m.name = qualified_name().last();
      while (code() != ',' && code() != ')') {
        if (code() == TK_END) fail();
        if (code() == SK_ASC || code() == SK_DESC)
          m.keyword = take().text;
        else if (code() == '(')
          skip_group();
        else
          take();
      }
      if (!m.name.empty()) members.push_back(m);
      if (accept(')')) break;
      expect(',');
    }
  }
  std::vector<PhysProperty> properties = storage_clauses(true);
  if (g.dbms == DBMS_REDBRICK && !g.objectKind.empty())
    properties.push_back({PhysProperty::TEXT, row_keyword(0), g.objectKind});
  if (!ReOption(67)) return;
  intptr_t table = sqlimpor_use_table(table_name);
  if (!table) return;
  intptr_t key = sql_import_add_key_group(name.empty() ? nullptr : name.c_str(), table, 0);
  S().current[IC_KEY_GROUP] = key;
  store_phys_properties(properties, true, false, g.majorTables.count(table) != 0);
  sql_import_set_key_kind(key, table, unique ? 1 : 0, 0);
  if (clustered) sql_import_set_key_clustered(key, 1);
  for (const Member& m : members) {
    intptr_t member = sql_import_add_key_member(key, m.name.c_str());
    if (member && !m.keyword.empty()) sql_import_set_member_keyword(member, m.keyword.c_str());
  }
  if (unique && !merge_pk_index(table, key, name) && !sql_import_get_pk(table, 0))
    g.uniqueIndexes.push_back({table, key, name});
}

}  // namespace ddl_parse
