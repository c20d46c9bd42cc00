// Primary, alternate and foreign keys: their clauses and statements, the referential
// actions, the SQL Server and SYBASE registrations, and the column pairs of a foreign key.
#include "schemagen/key_ddl.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_neighbours.h"
#include "dbms/dbms_sql_words.h"
#include "domains/coldom.h"
#include "domains/default_ddl.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/relationship_access.h"
#include "model/ri_rules.h"
#include "schemagen/column_access.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

using schemagen::access_basic;
using schemagen::case_repository;
using schemagen::is_sqlserver;
using schemagen::is_xbase;
using schemagen::version;

namespace {

enum : int {
  kResUpdateAction = 3062,
  kResDeleteAction = 3063,
  kResRedBrickRestrictWord = 3073,
  kResRedBrickCascadeWord = 3074,
  kResRestrict = 3076,
  kResCascade = 3077,
};
enum : int { kLineWidth = 72 };
// Rule codes run from 10000 to 10023 in groups of four. The remainder after division by four gives
// the action, so the first group (10000 to 10003) and the second (10004 to 10007) repeat the same
// four words.
enum : uint16_t { kRuleFirst = 10000 };
// These are slots in a relationship's ri array. SchemaAppendRIActions also reads the slots above
// them, by plain number, for its rule lines.
enum : int { kRuleParentUpdate = 0, kRuleParentDelete = 1 };

// The length of the text's last line.
size_t last_line_length(const SchemaText& text) {
  // The scan runs back from the end to the last line break. For "AB", a line break and "CDE" the
  // length is 6, n stops at 3 and the result is 3; a text without a break counts in full.
  size_t n = text.length;
  while (n > 0 && text.text[n - 1] != '\n') --n;
  return text.length - n;
}

// The name of a key column: its column name (quoted, Progress fix-up) where the DBMS
// names columns in key clauses, else the logical name.
hstring key_column_name(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                        bool column_names) {
  // The result is a copy on both ways through, so the caller frees it. The fix-up runs before the
  // quoting test because the test has to judge the name that will really be written.
  if (!column_names) return kvostr_dup_opt(AttNameRef(att));
  hstring name = kvoAttGetFieldName(att, dbms, table);
  if (SchemaNameCallback fix = SchemaNameCallbackFor(dbms)) name = fix(name);
  if (!SchemaQuoteNames(dbms) && !dbms_name_needs_quotes(dbms, name)) return name;
  hstring quoted =
      dbms_append_quoted_identifier(nullptr, name ? name : "", dbms_identifier_quote_open(dbms),
                                    dbms_identifier_quote_close(dbms));
  mem_free(name);
  return quoted;
}

// The name key_column_name gives, read where it stands when neither quotes nor the
// Progress fix-up change it (the usual case), else the copy it makes.
class KeyColumnName {
 public:
  KeyColumnName(const AttributeRecord* att, const EntityRecord* table, DbmsId dbms,
                bool column_names) {
    if (!column_names) {
      text_ = AttNameRef(att);
      length_ = text_ ? std::strlen(text_) : 0;
    } else {
      // Three things can change the name: a fix-up for the DBMS, quotes around every name, and a
      // column name that has to be expanded. If one of them holds, the name is made by
      // key_column_name and kept in owned_; otherwise text_ points into the model and nothing is
      // allocated.
      bool plain =
          !SchemaNameCallbackFor(dbms) && !SchemaQuoteNames(dbms) && !AttColumnNameExpands(att);
      if (plain) text_ = AttColumnNameRef(att, dbms, &length_);  // cut to the DBMS's length
      // A reserved word is quoted all the same.
      if (!plain || (text_ && dbms_name_needs_quotes(dbms, text_, length_))) {
        owned_ = key_column_name(att, table, dbms, column_names);
        text_ = owned_;
        length_ = owned_ ? std::strlen(owned_) : 0;
      }
    }
    // A missing name ends up with length 0, which is what callers test before they write a
    // separator.
    if (!text_) length_ = 0;
  }
  ~KeyColumnName() { mem_free(owned_); }
  // A copy would share owned_, and both destructors would free it.
  KeyColumnName(const KeyColumnName&) = delete;
  KeyColumnName& operator=(const KeyColumnName&) = delete;
  const char* text() const { return text_; }
  size_t length() const { return length_; }

 private:
  const char* text_ = nullptr;
  size_t length_ = 0;
  hstring owned_ = nullptr;
};

// Appends the name after the separator, wrapping at the line width with one indent.
void append_wrapped(SchemaText* text, const KeyColumnName& name, const char* separator,
                    bool first) {
  // The separator is already on the line when the width is measured. With 66 characters there and
  // a name of 6 the sum is 72, so the name moves to a new line; with 65 it is 71 and stays. The
  // first name is written without a test, however long it is.
  if (!first) {
    SchemaTextAppend(text, separator);
    if (last_line_length(*text) + name.length() >= kLineWidth) {
      SchemaTextAppend(text, SchemaContinuationText());
      SchemaTextAppend(text, SchemaIndentText());
    }
  }
  SchemaTextAppend(text, name.text(), name.length());
}

// The physical primary-key columns, each name once.
template <typename Fn>
void for_each_pk_column(EntityRecord* table, Fn fn) {
  // Whether the table is physical is asked once and handed to each column's test, so the walk does
  // not repeat that question.
  bool physical = TableIsPhysical(table);
  // ForEachDistinctAtt's attributes, the kind looked at first: only a key column is asked
  // whether an earlier attribute has its name.
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next)
    if (att->key_kind == KEY_PRIMARY && !AttRepeatsEarlierName(table, att) &&
        SchemaColumnIsPhysical(att, table, physical))
      fn(att);
}

// The DDL text of a rule code; empty for no rule.
const char* rule_text(uint16_t code) {
  static const char* const kActions[] = {"RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"};
  // Code 10005 is 5 past the first, and 5 % 4 = 1 gives CASCADE; 10006 gives SET NULL. Codes
  // outside the range, 0 among them, give an empty string rather than null, so callers can test
  // the first character.
  if (code < kRuleFirst || code > kRuleFirst + 23) return "";
  return kActions[(code - kRuleFirst) % 4];
}
// The interface text of a rule code, for the rule lines.
const char* rule_label_text(uint16_t code) {
  // The order of these words has to match the one in rule_text, since both pick by the same
  // remainder.
  static const char* const kActions[] = {"Restrict", "Cascade", "Set Null", "Set Default"};
  if (code < kRuleFirst || code > kRuleFirst + 23) return "";
  return kActions[(code - kRuleFirst) % 4];
}

hstring append_action(hstring text, int resource, const char* rule) {
  // The continuation is written before the rule is looked at, so an empty rule still ends the
  // current line. The rule is read through its pointer and must not be null.
  text = SchemaAppendContinuation(text);
  if (!*rule) return text;
  text = SchemaAppendIndent(text, 2);
  text = SchemaAppendText(text, res_string(resource));
  return SchemaAppendText(text, rule);
}

bool has_on_update(DbmsId dbms) {
  // The answer can depend on the diagram's version: WATCOM 3 gives false and WATCOM 4 gives true.
  // The user's own ON UPDATE option is a separate test in SchemaAppendRIActions.
  switch (dbms) {
    case DBMS_SMARTSTAR:
    case DBMS_DB2CS:
      return true;
    case DBMS_WATCOM:
      return version() >= 4;
    case DBMS_AS400:
    case DBMS_ACCESS:
      return version() >= 3;
    default:
      return false;
  }
}

bool rel_wants_clause(const RelationshipRecord* rel, DbmsId dbms) {
  // Most targets skip a relationship that has no referential rules. INGRES from version 1 gets the
  // clause even then.
  return RelHasRIRules(rel) || (dbms == DBMS_INGRES && version() >= 1);
}

// Relationships in which the table is the child.
template <typename Fn>
void for_each_child_rel(EntityRecord* table, Fn fn) {
  // A table that is no one's child may have no list at all, and a node may lack its relationship;
  // both are passed over, so the callback can rely on a non-null rel.
  if (!table->child_rels) return;
  for (RelListNode* node = table->child_rels->first; node; node = node->next)
    if (node->rel) fn(node->rel);
}

// The comment statement of a foreign-key constraint.
// stand-in: model
void add_fk_comment(RelationshipRecord*, DbmsId, SchemaCommands*) {}
// The Access Basic relation writers and the repository writers of keys.
// stand-in: targets
void access_write_relation(SchemaCommands*, RelationshipRecord*) {}
// stand-in: targets
void case_gen_key(SchemaCommands*, EntityRecord*, RelationshipRecord*) {}
// The name of the table's primary-key index, and its alternate-key indexes.
hstring pk_index_name(const EntityRecord* table) {
  return PKConstraintIndexName(const_cast<EntityRecord*>(table),
                               KelvoGetDBMS(kvo_current_window()));
}
bool pk_index_is_clustered(const EntityRecord* table) {
  UdsRow pk = TableGetPKIndex(const_cast<EntityRecord*>(table), true);
  // A table without a primary-key index row counts as clustered, so pk_clause adds no NONCLUSTERED
  // word for it.
  return !pk || IndexIsClustered(pk);
}

// The "exec sp_bindrule " text of a column whose rule is bound: at version 4 every rule,
// else the rules not flagged for a CHECK constraint.
hstring append_rule_binding(hstring text, EntityRecord* table, AttributeRecord* att, DbmsId dbms) {
  ColDom* set = att ? att->property_set : nullptr;
  auto rule = reinterpret_cast<UdsRow>(
      set ? ColDomGetHandle(set, CDT_VALIDATION, nullptr, nullptr, nullptr) : 0);
  // Without a rule the text comes back as it was, so a null text stays null. SchemaAddBindings
  // relies on this to tell that no column had anything to bind.
  if (!rule) return text;
  if (version() != 4 && (ValidRuleFlags(rule) & VRF_NOT_BOUND)) return text;
  hstring table_name = TableGetNameForDBMS(table, dbms);
  text = ValidRuleAppendColumnCheck(rule, text, table_name, table, att, dbms, 1, 0);
  mem_free(table_name);
  return text;
}
// The "exec sp_bindefault " text of a column whose default is a bound object: not a
// built-in, not written as a clause (at version 4 every default is bound), and, with user
// datatypes, not the datatype's own.
hstring append_default_binding(hstring text, EntityRecord* table, AttributeRecord* att,
                               DbmsId dbms) {
  ColDom* set = att ? att->property_set : nullptr;
  ColDom* udd = nullptr;
  auto row =
      reinterpret_cast<UdsRow>(set ? ColDomGetDefaultValue(set, nullptr, nullptr, 1, &udd) : 0);
  if (!row || (udd && SchemaGenOptionOn(SGO_USE_UDD))) return text;
  int32_t flags = DefaultGetFlags(row);
  if ((flags & DEF_BUILTIN) || (version() != 4 && (flags & DEF_NOT_BOUND))) return text;
  // The table and column names are copies made for this one call, so both are freed once the
  // statement has been built.
  hstring table_name = TableGetNameForDBMS(table, dbms);
  hstring column = AttGetColumnName(att, dbms, false, 0, table, nullptr);
  text = DefaultAppendColumnDefault(row, text, table_name, column, dbms, 0, nullptr);
  mem_free(table_name);
  mem_free(column);
  return text;
}

// The head of an ALTER TABLE that adds a key: a line break, "ALTER TABLE ", the name, a
// line break, one indent and the ADD keyword (ORACLE wraps the clause in " ( " and " ) ").
SchemaText alter_add_start(const EntityRecord* table, DbmsId dbms) {
  SchemaText text;
  SchemaTextAppendLineBreak(&text);
  SchemaTextAppend(&text, "ALTER TABLE ", 12);
  SchemaTextAppendTableName(&text, table, dbms, SchemaQuoteNames(dbms), SchemaNameCallbackFor(dbms),
                            SchemaOwnerPrefix(dbms));
  SchemaTextAppend(&text, SchemaContinuationText());
  SchemaTextAppend(&text, SchemaIndentText());
  SchemaTextAppend(&text, SchemaAddKeyword(dbms));
  // The parenthesis opened here is closed by alter_add_end, so the two functions are used as a
  // pair with the same DBMS. For ORACLE the key clause ends up between " ( " and " ) ".
  if (dbms == DBMS_ORACLE) SchemaTextAppend(&text, " ( ", 3);
  return text;
}
hstring alter_add_end(SchemaText* text, DbmsId dbms) {
  if (dbms == DBMS_ORACLE) SchemaTextAppend(text, " ) ", 3);
  SchemaTextEndStatement(text, dbms);
  // The buffer leaves the builder here and belongs to the caller, which hands it to the command
  // list.
  return text->text;
}

// This is the state that append_pair carries from one pair to the next through the untyped data
// pointer of SchemaForEachFKPair.
struct PairText {
  SchemaText text;
  const char* separator;
  bool column_names;
  EntityRecord* child;
  int written;
};

void append_pair(AttributeRecord*, AttributeRecord* child, int, DbmsId dbms, void* data) {
  auto* p = static_cast<PairText*>(data);
  KeyColumnName name(child, p->child, dbms, p->column_names);
  if (name.length()) {
    // The old count is tested before it goes up, so the first name gets no separator and each
    // later one does. A column without a name is passed over and leaves no stray comma.
    if (p->written++) SchemaTextAppend(&p->text, p->separator);
    SchemaTextAppend(&p->text, name.text(), name.length());
  }
}

}  // namespace

// Where this is false, key lists use logical names instead of column names, and referential rules
// come out as plain lines instead of ON DELETE and ON UPDATE. FOXPRO changes sides after version
// 2, so 2 gives false and 3 gives true; an invalid id gives false.
bool SchemaHasSqlKeyClauses(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DBASE4:
    case DBMS_DBASE3:
    case DBMS_CLIPPER:
      return false;
    case DBMS_FOXPRO:
      return version() > 2;
    default:
      return dbms_id_is_valid(dbms);
  }
}

const char* SchemaAddKeyword(DbmsId dbms) {
  // SQLBASE takes the key clause straight after the table name, so its keyword is empty. The other
  // two answers end in a blank because the clause is appended directly behind them.
  if (dbms == DBMS_SQLBASE) return "";
  if (dbms == DBMS_INFORMIX || dbms == DBMS_RDB) return "ADD CONSTRAINT ";
  return "ADD ";
}

int SchemaCountPKColumns(EntityRecord* table) {
  int n = 0;
  if (table) for_each_pk_column(table, [&](AttributeRecord*) { ++n; });
  return n;
}

bool SchemaHasPKColumns(EntityRecord* table) {
  if (!table) return false;
  // The walk ends at the first (key columns stand first).
  bool physical = TableIsPhysical(table);
  // The answer matches SchemaCountPKColumns being above zero, without walking the whole table. The
  // search for an earlier column of the same name comes last, so it runs just for physical key
  // columns.
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next)
    if (att->key_kind == KEY_PRIMARY && SchemaColumnIsPhysical(att, table, physical) &&
        !AttHasEarlierNamesake(table, att))
      return true;
  return false;
}

bool SchemaHasMigratedColumns(EntityRecord* table) {
  if (!table || !TableIsPhysical(table)) return false;
  // A column counts as migrated when its path is not empty, which means that it came through a
  // relationship. SchemaAddFKStatements uses this test to skip tables that can have no foreign-key
  // columns.
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next)
    if (att->path && *att->path && att->key_kind != KEY_VIEW_COLUMN &&
        SchemaColumnIsPhysical(att, table, true))
      return true;
  return false;
}

namespace {

void key_columns(SchemaText* text, EntityRecord* table, const char* separator, DbmsId dbms) {
  bool column_names = SchemaHasSqlKeyClauses(dbms);
  bool first = true;
  for_each_pk_column(table, [&](AttributeRecord* att) {
    KeyColumnName name(att, table, dbms, column_names);
    // The flag is cleared after a name has really been written, so a nameless column at the front
    // does not make the list start with a separator.
    if (name.length()) {
      append_wrapped(text, name, separator, first);
      first = false;
    }
  });
}

void pk_clause(SchemaText* text, EntityRecord* table, DbmsId dbms, bool indent,
               bool inside_create) {
  if (indent) SchemaTextAppend(text, SchemaIndentText());
  // The key's index name is made only when constraint names are written.
  bool names = SchemaGenOptionOn(SGO_CONSTRAINT_NAMES);
  hstring name = names ? pk_index_name(table) : nullptr;
  // These targets take the constraint name behind the column list instead of in front of it.
  // SchemaAppendFKClause holds the same three cases for foreign keys, and the two lists have to
  // change together.
  bool after = dbms == DBMS_INFORMIX || (dbms == DBMS_RDB && version() < 5) ||
               (dbms == DBMS_ORACLE && version() == 6);
  bool named = names && !kvostr_is_blank(name);
  if (named && !after) {
    SchemaTextAppend(text, res_string(903));
    SchemaTextAppend(text, name);
    SchemaTextAppend(text, " ", 1);
    // Inside CREATE TABLE the key words move to a line of their own with two indents. In an ALTER
    // TABLE they stay on the line of the name if the DBMS has a primary-key clause.
    if (inside_create || !DBMS_Has_Primary_Key_Clause(dbms)) {
      SchemaTextAppend(text, SchemaContinuationText());
      SchemaTextAppend(text, SchemaIndentText());
      SchemaTextAppend(text, SchemaIndentText());
    }
  }
  SchemaTextAppend(text, "PRIMARY KEY ", 12);
  // The word is written for SQL Server targets from version 5, and just when the key's index is
  // not clustered; a clustered index gets no word at all.
  if (is_sqlserver(dbms) && version() >= 5 && !pk_index_is_clustered(table))
    SchemaTextAppend(text, "NONCLUSTERED ");
  SchemaTextAppend(text, "(", 1);
  key_columns(text, table, ", ", dbms);
  SchemaTextAppend(text, ")", 1);
  if (named && after) {
    SchemaTextAppend(text, " ", 1);
    SchemaTextAppend(text, res_string(903));
    SchemaTextAppend(text, name);
  }
  mem_free(name);
}

}  // namespace

hstring SchemaAppendKeyColumns(hstring text, EntityRecord* table, const char* separator,
                               DbmsId dbms, int) {
  if (!table) return text;
  // The builder takes over the incoming text, so the caller has to go on with the returned pointer
  // and forget the one it passed in.
  SchemaText built = SchemaTextFrom(text);
  key_columns(&built, table, separator, dbms);
  return built.text;
}

hstring SchemaAppendPKClause(hstring text, EntityRecord* table, DbmsId dbms, bool indent,
                             bool inside_create) {
  SchemaText built = SchemaTextFrom(text);
  pk_clause(&built, table, dbms, indent, inside_create);
  return built.text;
}

namespace {

// The DBMSs that take "CONSTRAINT name" before a key clause, at the diagram's version.
bool constraint_name_before(DbmsId dbms) {
  // The version decides for most targets: ORACLE 6 gives false and ORACLE 7 gives true. INFORMIX
  // is not listed and falls to the default, so unique_constraint_name gives no name for it.
  int32_t v = version();
  switch (dbms) {
    case DBMS_ORACLE:
      return v >= 7;
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
    case DBMS_RDB:
    case DBMS_REDBRICK:
      return v >= 5;
    case DBMS_AS400:
      return v >= 3;
    case DBMS_ACCESS:
      return v >= 2 && SchemaGenOptionOn(SGO_SQL_MODE);
    case DBMS_INGRES:
      return v >= 1;
    case DBMS_TERADATA:
      return v >= 2;
    case DBMS_INTERBASE:
    case DBMS_DB2CS:
      return true;
    default:
      return false;
  }
}

// The DBMSs whose key constraints carry the physical clause of their index.
bool unique_physical_clause(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_SYBASE:
    case DBMS_TERADATA:
    case DBMS_DB2:
    case DBMS_INFORMIX:
    case DBMS_SQLSERVER:
    case DBMS_PROGRESS:
    case DBMS_REDBRICK:
    case DBMS_ACCESS:
      return true;
    default:
      return false;
  }
}

// The constraint name of an alternate key, or null when none is written: constraint names
// on (always for Access from version 2 in SQL mode), a DBMS that names key clauses, and
// not a name the DBMS would make itself (Access in SQL mode writes even that one).
hstring unique_constraint_name(UdsRow index, EntityRecord* table, DbmsId dbms) {
  bool access_sql = dbms == DBMS_ACCESS && version() >= 2 && SchemaGenOptionOn(SGO_SQL_MODE);
  if (!(SchemaGenOptionOn(SGO_CONSTRAINT_NAMES) || access_sql) || !constraint_name_before(dbms))
    return nullptr;
  hstring name = IndexDDLName(index, dbms, table, true, false);
  // A blank name counts as none. It is freed here because the caller sees null and has nothing to
  // free.
  if (kvostr_is_blank(name)) {
    mem_free(name);
    return nullptr;
  }
  hstring table_copy = nullptr;
  const char* table_name = SchemaTableNameRef(table, dbms, &table_copy);
  bool system = dbms_index_name_is_generated_by_system(dbms, name, table_name) != 0;
  // The table name may point into this copy, so the copy is freed after the comparison and not
  // before it.
  mem_free(table_copy);
  if (system && !access_sql) {
    mem_free(name);
    return nullptr;
  }
  return DBMSValidateName(dbms, name, DBMS_NAME_INDEX, 0, SchemaQuoteNames(dbms) ? 1 : 0, nullptr);
}

}  // namespace

hstring SchemaAppendUniqueClauses(hstring text, EntityRecord* table, DbmsId dbms) {
  // A table without indexes returns the text untouched, with no trailing comma.
  if (!table || !TableHasIndexes(table)) return text;
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  int n = indexes ? uds_get_nslots(indexes) : 0;
  int n_members = members ? uds_get_nslots(members) : 0;
  bool clustered_option = SchemaGenOptionOn(SGO_CLUSTERED);
  bool teradata_clustered = dbms == DBMS_TERADATA && version() >= 2 && clustered_option;
  for (int i = 0; i < n; ++i) {
    UdsRow index = uds_row_by_index(indexes, i);
    const char* code = IndexCode(index);
    // Alternate keys are the indexes whose code starts with A in either case, such as AK1. Other
    // codes are passed over.
    if (!code || (code[0] != 'A' && code[0] != 'a')) continue;
    if (teradata_clustered && IndexIsClustered(index)) continue;  // inside CREATE TABLE
    if (!IndexIsGenerated(index, table)) continue;
    // Each clause brings its own leading comma, so something must already stand before it in the
    // text, and nothing has to be trimmed after the last one.
    text = SchemaAppendText(text, ",");
    if (hstring name = unique_constraint_name(index, table, dbms)) {
      text = SchemaAppendIndent(SchemaAppendLineBreak(text), 1);
      text = SchemaAppendText(text, "CONSTRAINT ");
      text = SchemaAppendText(text, name);
      mem_free(name);
    }
    text = SchemaAppendIndent(SchemaAppendLineBreak(text), 1);
    text = SchemaAppendText(text, "UNIQUE");
    // The cluster word needs three things at once: a DBMS that knows it, the option, and an index
    // marked as clustered.
    if (dbms_has_cluster(dbms) && clustered_option && IndexIsClustered(index)) {
      text = SchemaAppendText(text, " ");
      text = SchemaAppendText(text, dbms_cluster_option(dbms));
    }
    text = SchemaAppendLineBreak(SchemaAppendText(text, " ("));
    bool first = true;
    // Members of every index lie in one table and are matched by the index code. The comparison
    // respects case, so a member stored as ak1 does not belong to an index AK1.
    for (int m = 0; m < n_members; ++m) {
      UdsRow member = uds_row_by_index(members, m);
      const char* member_code = member ? uds_GetText(IM_CODE, member) : nullptr;
      if (!member_code || std::strcmp(member_code, code) != 0) continue;
      auto* column = reinterpret_cast<AttributeRecord*>(uds_row_val(IM_COLUMN, member));
      if (!column || !ColumnIsPhysical(column, table)) continue;
      KeyColumnName name(column, table, dbms, true);
      // The name is tested before the comma is written, so a skipped column leaves no empty line
      // in the list.
      if (!name.length()) continue;
      if (!first) text = SchemaAppendLineBreak(SchemaAppendText(text, ","));
      first = false;
      text = SchemaAppendIndent(text, 2);
      text = SchemaAppendText(text, name.text());
    }
    text = SchemaAppendIndent(SchemaAppendLineBreak(text), 1);
    text = SchemaAppendText(text, ")");
    // The physical clause belongs after the closing parenthesis. It depends on its own option as
    // well as on the DBMS.
    if (SchemaGenOptionOn(SGO_INDEX_PHYSICAL) && unique_physical_clause(dbms))
      text = IndexPhysicalClause(index, text, dbms, 2);
  }
  return text;
}

void SchemaForEachFKPair(RelationshipRecord* rel, EntityRecord* child, SchemaFKPairFn pair,
                         void* data) {
  if (!rel || !child || !pair) return;
  EntityRecord* parent = RelGetParent(rel);
  if (!parent) return;
  // A migrated copy's path is its key's path, the parent's category relationship when the
  // parent is a subtype symbol, and the relationship.
  char tail[32];
  // The tail holds at most two numbers. A category takes up to 11 characters with its dot and the
  // relationship id up to 12, so 23 and the end mark fit into the 32 bytes.
  char* end = tail;
  auto number = [&](int32_t value) {
    *end++ = '.';
    end = std::to_chars(end, tail + sizeof tail - 1, value).ptr;
  };
  int category = CategoryGetParentRelId(rel->parent);
  // A negative number means that the parent end has no category relationship. For relationship 7
  // without a category the tail is ".7"; with category 5 it is ".5.7".
  if (category >= 0) number(category);
  number(rel->id);
  *end = '\0';
  DbmsId dbms = SchemaRunDbms();
  int index = 0;
  bool child_physical = TableIsPhysical(child);
  // The parent's key order sets the order of the pairs, so the child's columns line up with the
  // referenced key even if they stand differently in the child table.
  for_each_pk_column(parent, [&](AttributeRecord* key) {
    const char* key_path = key->path ? key->path : "";
    size_t key_length = std::strlen(key_path);
    for (AttributeRecord* att = EntFirstAtt(child); att; att = att->next) {
      // The cheap comparison of the name item comes first and removes most columns before any path
      // is read. A column without a path did not migrate and cannot match.
      if (att->name_item != key->name_item || !att->path) continue;
      if (std::strncmp(att->path, key_path, key_length) != 0) continue;
      // The prefix test above has shown that the path is at least as long as the key's, so this
      // offset stays inside the string. The rest must equal the tail exactly: for a key path ".3"
      // and relationship 7, ".3.7" matches and ".3.7.9" does not.
      if (std::strcmp(att->path + key_length, tail) != 0) continue;
      if (!SchemaColumnIsPhysical(att, child, child_physical)) continue;
      // The index counts pairs that were found, so a key column without a match in the child
      // leaves no gap in the numbering.
      pair(key, att, index++, dbms, data);
      // One child column per key column is enough; going on could report the same key twice.
      break;
    }
  });
}

hstring SchemaAppendFKColumns(RelationshipRecord* rel, EntityRecord* child, hstring text, DbmsId,
                              bool column_names, const char* separator) {
  // The list names the child's columns, because append_pair ignores the parent's side of each
  // pair.
  PairText p{SchemaTextFrom(text), separator, column_names, child, 0};
  SchemaForEachFKPair(rel, child, &append_pair, &p);
  return p.text.text;
}

int RelHasPhysicalFKColumns(RelationshipRecord* rel, EntityRecord* child, DbmsId) {
  int found = 0;
  SchemaForEachFKPair(
      rel, child,
      [](AttributeRecord* parent, AttributeRecord*, int, DbmsId, void* data) {
        // One pair is enough to set the result to 1. The walk still runs to its end, since the
        // pair callback has no way to stop it.
        if (parent) *static_cast<int*>(data) = 1;
      },
      &found);
  return found;
}

hstring SchemaAppendReferences(hstring text, RelationshipRecord* rel, DbmsId dbms, int) {
  EntityRecord* parent = RelGetParent(rel);
  if (!parent) return text;
  // A parent synonym replaces the parent's name for Red Brick alone; for other targets it stays
  // null.
  hstring synonym = dbms == DBMS_REDBRICK && rel->parent_synonym
                        ? SynonymLegalName(static_cast<UdsRow>(rel->parent_synonym), dbms)
                        : nullptr;
  text = dbms_fk_references(dbms, text, parent, 1, synonym);
  mem_free(synonym);
  if (SchemaNameCallback fix = SchemaNameCallbackFor(dbms)) text = fix(text);
  // These three targets name the referenced columns after the parent table. The list comes from
  // the parent's own key, in the order that SchemaForEachFKPair uses for the child's columns.
  if (dbms == DBMS_ACCESS || dbms == DBMS_WATCOM || dbms == DBMS_RDB) {
    text = SchemaAppendText(text, "  (");
    text = SchemaAppendKeyColumns(text, parent, ", ", dbms, kSchemaContextDdl);
    text = SchemaAppendText(text, ")");
  }
  return text;
}

hstring SchemaAppendRIActions(hstring text, const RelationshipRecord* rel, DbmsId dbms,
                              int context) {
  if (!rel) return text;
  // Outside DDL, or for a DBMS without SQL key clauses, the rules are listed as six labelled lines
  // and the options for ON DELETE and ON UPDATE are not asked.
  if (!SchemaHasSqlKeyClauses(dbms) || context != kSchemaContextDdl) {
    struct Line {
      const char* label;
      int slot;
    };
    // The printed order differs from the order of the slots, so each label carries its slot
    // number: the deletion of a parent is printed third but read from slot 1.
    static const Line kLines[] = {{"U - ", 0},  {"I - ", 2},  {"D - ", 1},
                                  {"CU - ", 3}, {"PI - ", 5}, {"CD - ", 4}};
    text = SchemaAppendContinuation(text);
    for (const Line& line : kLines) {
      if (context == 2) text = SchemaAppendText(text, "    ");
      text = SchemaAppendText(text, line.label);
      text = SchemaAppendText(text, rule_label_text(rel->ri[line.slot]));
      text = SchemaAppendContinuation(text);
    }
    return text;
  }
  uint16_t del = rel->ri[kRuleParentDelete];
  bool on_delete = SchemaGenOptionOn(SGO_ON_DELETE);
  // Delete rules use the second group of codes. ORACLE and INFORMIX keep the clause for 10005
  // (CASCADE) alone. Both Red Brick and DB2CS drop it for 10007 (SET DEFAULT), and Red Brick also
  // for 10006 (SET NULL).
  if ((dbms == DBMS_ORACLE || dbms == DBMS_INFORMIX) && del != kRuleFirst + 5) on_delete = false;
  if ((dbms == DBMS_REDBRICK || dbms == DBMS_DB2CS) && del == kRuleFirst + 7) on_delete = false;
  if (dbms == DBMS_REDBRICK && del == kRuleFirst + 6) on_delete = false;
  if (on_delete) {
    const char* rule = rule_text(del);
    if (dbms == DBMS_REDBRICK) {
      // The two remaining actions are swapped for Red Brick's own words. The comparison is with
      // resource texts, so those have to match the words in rule_text letter for letter.
      if (!std::strcmp(rule, res_string(kResRestrict)))
        rule = res_string(kResRedBrickRestrictWord);
      else if (!std::strcmp(rule, res_string(kResCascade)))
        rule = res_string(kResRedBrickCascadeWord);
    }
    text = append_action(text, kResDeleteAction, rule);
  }
  uint16_t upd = rel->ri[kRuleParentUpdate];
  bool on_update = has_on_update(dbms) && SchemaGenOptionOn(SGO_ON_UPDATE);
  // Update rules use the first group of codes. Here 10001 (CASCADE) and 10002 (SET NULL) are
  // dropped; DB2CS then loses 10003 (SET DEFAULT) as well, which leaves it RESTRICT out of the
  // four.
  if ((dbms == DBMS_AS400 || dbms == DBMS_DB2CS) &&
      (upd == kRuleFirst + 1 || upd == kRuleFirst + 2))
    on_update = false;
  if (dbms == DBMS_DB2CS && upd == kRuleFirst + 3) on_update = false;
  if (on_update) text = append_action(text, kResUpdateAction, rule_text(upd));
  return text;
}

hstring SchemaAppendFKClause(hstring text, RelationshipRecord* rel, EntityRecord* child,
                             const char* first_separator, const char* column_separator,
                             bool with_rules, DbmsId dbms, int context, bool indent) {
  bool quote = SchemaQuoteNames(dbms);
  // The child's name comes from the run's names (the clause start would make it anew).
  hstring name = dbms_rel_phys_name_copy(rel, dbms, quote ? 1 : 0);
  hstring child_copy = nullptr;
  const char* child_name = SchemaTableNameRef(child, dbms, &child_copy);
  // The clause is built strictly from left to right: its start with the names, the child's
  // columns, the reference to the parent, the rules, and for some targets the constraint name at
  // the end. Each step appends to the text of the one before.
  text = dbms_fk_clause_start_named(dbms, text, first_separator, name, child_name, indent ? 1 : 0);
  mem_free(name);
  mem_free(child_copy);
  text =
      SchemaAppendFKColumns(rel, child, text, dbms, SchemaHasSqlKeyClauses(dbms), column_separator);
  text = SchemaAppendReferences(text, rel, dbms, context);
  if (with_rules) text = SchemaAppendRIActions(text, rel, dbms, context);
  bool after = dbms == DBMS_INFORMIX || (dbms == DBMS_ORACLE && version() == 6) ||
               (dbms == DBMS_RDB && version() < 5);
  // A name written here stands behind the rules, and it depends on the constraint-name option just
  // as the primary key's does.
  if (after && SchemaGenOptionOn(SGO_CONSTRAINT_NAMES))
    text = RelAppendConstraintName(rel, text, dbms, quote ? 1 : 0, 1);
  return text;
}

hstring SchemaAppendFKClauses(hstring text, EntityRecord* table, const char* separator, DbmsId dbms,
                              int context, SchemaCommands* list) {
  if (!table) return text;
  for_each_child_rel(table, [&](RelationshipRecord* rel) {
    // Both tests have to pass: the relationship must produce a constraint, and the target must
    // want a clause for its rules.
    if (!RelGeneratesFKConstraint(rel) || !rel_wants_clause(rel, dbms)) return;
    // With a list each clause becomes a command of its own and the text comes back unchanged.
    // Without one the clauses are joined to the text, as CREATE TABLE needs them.
    if (list) {
      hstring clause =
          SchemaAppendFKClause(nullptr, rel, table, ", ", separator, true, dbms, context, true);
      SchemaCommandsAdd(list, SCT_FOREIGN_KEY, clause);
      add_fk_comment(rel, dbms, list);
    } else {
      text = SchemaAppendFKClause(text, rel, table, ", ", separator, true, dbms, context, true);
    }
  });
  return text;
}

void SchemaAddPKStatement(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  // A table without physical key columns gets no statement, since "PRIMARY KEY ()" would not be
  // valid SQL.
  if (!table || !list || access_basic(dbms) || !SchemaHasPKColumns(table)) return;
  // In repository mode the key goes to the repository writer instead, and no ALTER TABLE is made.
  if (case_repository()) {
    if (SchemaGenOptionOn(SGO_PK)) case_gen_key(list, table, nullptr);
    return;
  }
  SchemaText text = alter_add_start(table, dbms);
  // The indent is turned off because alter_add_start has already written one before the ADD
  // keyword.
  pk_clause(&text, table, dbms, false, false);
  SchemaCommandsAdd(list, SCT_PRIMARY_KEY, alter_add_end(&text, dbms));
}

void SchemaAddFKStatement(RelationshipRecord* rel, EntityRecord* child, DbmsId dbms,
                          SchemaCommands* list) {
  // No option is asked here, so a direct call writes the statement whatever the foreign-key option
  // says. SchemaAddFKStatements does that check for a whole table.
  if (!rel || !child || !list) return;
  SchemaText text = alter_add_start(child, dbms);
  // The clause function works on a plain string, so the builder lends it its text for the call.
  // The first separator is empty because the clause stands alone after ADD, with nothing before it
  // to set it off from.
  SchemaTextApply(&text, [&](hstring plain) {
    return SchemaAppendFKClause(plain, rel, child, "", ", ", true, dbms, kSchemaContextDdl, false);
  });
  SchemaCommandsAdd(list, SCT_FOREIGN_KEY, alter_add_end(&text, dbms));
}

void SchemaAddFKStatements(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  if (!table || !list) return;
  if (dbms == DBMS_ACCESS && version() < 2 && !access_basic(dbms)) return;
  bool repository = case_repository();
  // The quick test for migrated columns saves walking the relationships of tables that have no
  // foreign-key columns. The repository writer is spared this test and gets every relationship
  // that produces a constraint.
  if (!repository && !SchemaHasMigratedColumns(table)) return;
  bool basic = access_basic(dbms);
  // Separate statements are written if the keys are wanted and were not already placed inside
  // CREATE TABLE. For Access Basic the in-create option does not count.
  bool written =
      SchemaGenOptionOn(SGO_FK) &&
      ((DBMS_Has_Foreign_Key_Clause(dbms) && !SchemaGenOptionOn(SGO_FK_IN_CREATE)) || basic);
  for_each_child_rel(table, [&](RelationshipRecord* rel) {
    if (!RelGeneratesFKConstraint(rel)) return;
    if (basic && SchemaGenOptionOn(SGO_ACCESS_RELATIONS)) access_write_relation(list, rel);
    if (written && !repository) {
      if (basic) {
        access_write_relation(list, rel);
      } else if (rel_wants_clause(rel, dbms)) {
        SchemaAddFKStatement(rel, table, dbms, list);
        add_fk_comment(rel, dbms, list);
      }
    } else if (repository && SchemaGenOptionOn(SGO_FK)) {
      case_gen_key(list, table, rel);
    }
  });
}

hstring SchemaSpSeparator(void) {
  // The text is a comma, a line break and seven blanks. The caller owns it and frees it after use.
  hstring text = kvostr_dup(",");
  text = SchemaAppendLineBreak(text);
  return SchemaAppendText(text, "       ");
}

void SchemaAddSpPrimaryKey(EntityRecord* table, DbmsId dbms, const char* separator,
                           SchemaCommands* list) {
  if (!table || !list || !SchemaHasPKColumns(table)) return;
  hstring text = kvostr_dup("exec sp_primarykey ");
  text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
  // This separator stands between the table name and the first column, so the loop adds one just
  // from the second column on. For keys A and B the arguments are the table, A and B.
  text = SchemaAppendText(text, separator);
  bool first = true;
  for_each_pk_column(table, [&](AttributeRecord* att) {
    hstring name = key_column_name(att, table, dbms, true);
    if (name && *name) {
      if (!first) text = SchemaAppendText(text, separator);
      text = SchemaAppendText(text, name);
      first = false;
    }
    mem_free(name);
  });
  SchemaCommandsAdd(list, SCT_PRIMARY_KEY, SchemaAppendTerminator(text, dbms));
}

void SchemaAddSpForeignKeys(EntityRecord* table, DbmsId dbms, const char* separator,
                            SchemaCommands* list) {
  if (!table || !list) return;
  for_each_child_rel(table, [&](RelationshipRecord* rel) {
    // Just the test for a constraint is made here. A relationship without referential rules is
    // still registered, although the ALTER TABLE path would skip it for most targets.
    if (!RelGeneratesFKConstraint(rel)) return;
    EntityRecord* parent = RelGetParent(rel);
    hstring text = SchemaAppendLineBreak(nullptr);
    text = SchemaAppendText(text, "exec sp_foreignkey ");
    text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms), nullptr,
                                 SchemaOwnerPrefix(dbms), nullptr);
    text = SchemaAppendText(text, ", ");
    text = SchemaAppendTableName(parent, text, dbms, SchemaQuoteNames(dbms), nullptr,
                                 SchemaOwnerPrefix(dbms), nullptr);
    text = SchemaAppendText(text, separator);
    // The table comes first, then its parent, then the child's columns in the order of the
    // parent's key.
    text = SchemaAppendFKColumns(rel, table, text, dbms, true, separator);
    SchemaCommandsAdd(list, SCT_FOREIGN_KEY, SchemaAppendTerminator(text, dbms));
  });
}

void SchemaAddBindings(EntityRecord* table, DbmsId dbms, SchemaCommands* list) {
  if (!table || !list || !is_sqlserver(dbms)) return;
  bool checks = SchemaGenOptionOn(SGO_CHECKS), defaults = SchemaGenOptionOn(SGO_DEFAULTS);
  if (!checks && !defaults) return;
  hstring text = nullptr;
  // Marks left by an earlier walk would make columns be passed over here, so they are cleared
  // before the loop reads them.
  EntClearAttMarks(table);
  for (AttributeRecord* att = EntFirstAtt(table); att; att = att->next) {
    if (att->mark) continue;
    AttSetMark(att, 1, -1, 0);
    if (!ColumnIsPhysical(att, table)) continue;
    // The bindings of every column are gathered in one text, rule before default for each column,
    // and become a single command after the loop.
    if (checks) text = append_rule_binding(text, table, att, dbms);
    if (defaults) text = append_default_binding(text, table, att, dbms);
  }
  // The text is still null when no column had a bound rule or default, and then no empty command
  // is added.
  if (text) SchemaCommandsAdd(list, SCT_BINDING, SchemaAppendTerminator(text, dbms));
}
