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
  enum Kind { TEXT, NUMBER, OBJECT } kind;
  std::string keyword, text;
  intptr_t object = 0;
};

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool is_word(const SqlToken& t) { return is_name(t) && t.code != TK_QUOTED; }

// The clause words whose value is the single name, number or text after them.
bool takes_value(const std::string& keyword) {
  static const char* const kWords[] = {
      "TABLESPACE", "PCTFREE",  "PCTUSED",        "INITRANS",  "MAXTRANS",   "FILLFACTOR",
      "USING",      "ENGINE",   "AUTO_INCREMENT", "CHARSET",   "COLLATE",    "ROW_FORMAT",
      "COMMENT",    "PAGESIZE", "PREALLOCATE",    "THRESHOLD", "BUFFERPOOL", "CLOSE",
      "LOCKSIZE",   "SEGSIZE",  "PRIQTY",         "SECQTY",    "FREEPAGE",   "PARTITIONS"};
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

// The clauses after a table's column list or an index's: what the model keeps of them as
// physical properties, each named by its keyword. A storage object they name is found or
// made. What keeps nothing is read over; the statement end is not taken.
std::vector<PhysProperty> storage_clauses(bool index, bool storage_object = false) {
  std::vector<PhysProperty> out;
  bool segments = g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE;
  while (!is_statement_end(code())) {
    if (oracle_range_partition_follows()) {
      // PARTITION BY RANGE: the partition list's text as the "PARTITION" property.
      hstring text = oracle_range_partitions(index);
      if (text) out.push_back({PhysProperty::TEXT, "PARTITION", text});
      mem_free(text);
      continue;
    }
    const SqlToken& t = peek();
    if (segments && t.code == SK_ON && is_name(peek(1))) {
      // ON segment: the table's or the index's segment.
      take();
      out.push_back(object_property("SEGMENT", 0, name_part()));
      continue;
    }
    if (!index && g.dbms == DBMS_DB2 && t.code == SK_IN) {
      // IN database.tablespace, IN DATABASE database, IN tablespace.
      take();
      // IN DATABASE names the database, as IN does in a tablespace statement.
      bool database = word_is(peek(), "DATABASE") && is_name(peek(1));
      if (database) take();
      if (database || storage_object) {
        out.push_back(object_property("IN DATABASE", 1, name_part()));
        continue;
      }
      QualifiedName q = qualified_name();
      if (q.parts.size() >= 2) out.push_back(object_property("IN DATABASE", 1, q.owner()));
      out.push_back(object_property("IN TABLESPACE", 2, q.last()));
      continue;
    }
    if (!index && g.dbms == DBMS_INFORMIX && t.code == SK_IN) {
      take();
      out.push_back({PhysProperty::TEXT, "<<STORAGE OPTION>>", "<<IN DBSPACE>>"});
      out.push_back({PhysProperty::TEXT, "IN", name_part()});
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
               keyword == "EXTENT SIZE" || keyword == "NEXT SIZE" || keyword == "LOCK MODE") {
      if (is_statement_end(code())) fail();
      out.push_back({PhysProperty::TEXT, keyword, clause_value()});
    } else {
      out.push_back({PhysProperty::NUMBER, keyword, ""});
    }
  }
  return out;
}

// Stores the properties on the table, inside an index clause on the current key group, or
// inside a storage-object statement on the current storage object.
void store_phys_properties(const std::vector<PhysProperty>& properties, bool index,
                           bool storage_object = false) {
  if (properties.empty()) return;
  sql_import_set_parser_place(index ? 1 : 0, storage_object ? 1 : 0, 0);
  for (const PhysProperty& p : properties) {
    switch (p.kind) {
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
      return word_is(t, "TABLESPACE") ? 0 : -1;
    case DBMS_TERADATA:
      return word_is(t, "DATABASE") ? 0 : -1;
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
      return word_is(t, "DBSPACE") ? 0 : -1;
    default:
      return -1;
  }
}

void create_storage_object(int class_index) {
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
  sqlimpor_table_begin(name);
  if (code() == SK_PARTITION && code(1) == SK_OF) {
    skip_statement();
    return;
  }
  if (code() == SK_AS) {
    skip_statement();
    return;
  }
  element_list(true);
  store_phys_properties(storage_clauses(false), false);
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
  if (!ReOption(67)) return;
  intptr_t table = sqlimpor_use_table(table_name);
  if (!table) return;
  intptr_t key = sql_import_add_key_group(name.empty() ? nullptr : name.c_str(), table, 0);
  S().current[IC_KEY_GROUP] = key;
  store_phys_properties(properties, true);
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
