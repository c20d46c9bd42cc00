// The DDL forms of a validation rule: the CREATE RULE statement and its sp_bindrule
// binding (SQL Server, SYBASE), DB2's procedure clause, Ingres integrities and the CHECK
// constraint with its counted name, and the table check constraints built from them.
#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "dbms/dbms_sql_words.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

// Builds rule DDL as heap strings that each append call takes over and returns, so the result must
// replace the old pointer. ValidRuleAppendColumnCheck is the hub: DBMS, version and VRF_NOT_BOUND
// decide between sp_bindrule, DB2's procedure clause and append_check. The three TableConstraints
// functions walk a table's rule list and call the hub without a column, while
// kvoDomainAppendCreateRuleTo writes the rule object that a binding refers to. append_check raises
// VR_COUNTER in the rule row, so the order of generation settles which constraint gets which
// number.
enum : int {
  kResNotForReplication = 442,
  kResDb2ColumnProc = 700,
  kResDb2TableProc = 701,
  kResDb2ProcOpen = 702,
  kResLeadColumnBreak = 902,
  kResLeadTableBreak = 905,
  kResTrailColumnBreak = 908,
  kResTrailTableBreak = 911,
  kResIntegrityOpen = 1000,
  kResIntegrityBreak = 1001,
};

// The version is that of the current window's model, so the dbms passed to the functions here has
// to be that model's target.
int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }
bool bindable(DbmsId dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }
hstring line_break(hstring text) { return kvostr_append_newline(text, " "); }
const char* res(int id) {
  const char* text = res_string(id);
  return text ? text : "";
}

// The text with every line feed turned into the continuation text.
hstring append_lines(hstring out, const char* text, const char* continuation) {
  // With "a\nb" and the continuation "\n\t\t" the result is "a\n\t\tb". The rest after the last
  // line feed is appended as it stands, even when empty.
  for (const char* p = text;;) {
    const char* end = std::strchr(p, '\n');
    if (!end) return kvostr_append(out, p);
    hstring line = kvostr_dup_len(p, static_cast<size_t>(end - p));
    out = kvostr_append(kvostr_append(out, line), continuation);
    mem_free(line);
    p = end + 1;
  }
}

// The schema option must be on before the DBMS counts at all. Versions are whole numbers, so the
// SQL Server and SYBASE tests both mean 5 and later.
bool quote_rule_names(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_QUOTE_NAMES)) return false;
  switch (dbms) {
    case DBMS_DBASE4:
    case DBMS_DBASE3:
    case DBMS_FOXPRO:
    case DBMS_CLIPPER:
    case DBMS_INFORMIX:
    case DBMS_REDBRICK:
    case DBMS_INTERBASE:
      return false;
    case DBMS_SQLSERVER:
      return version() >= 5;
    case DBMS_SYBASE:
      return version() > 4;
    default:
      return true;
  }
}

// The DBMSs whose constraint names must differ per constraint: every use of a rule after
// the first gets the next number.
bool counts_names(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_INFORMIX:
    case DBMS_RDB:
    case DBMS_DB2:
    case DBMS_DB2CS:
    case DBMS_INTERBASE:
      return true;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return version() > 4;
    case DBMS_TERADATA:
      return version() >= 2;
    default:
      return false;
  }
}

// SQL Server, SYBASE and DB2 take a check only for a rule flagged VRF_NOT_BOUND and a recent
// enough version; their bound rules were already written by the caller in another form. A DBMS
// that isn't listed gets no check text.
bool check_form_dbms(DbmsId dbms, int32_t flags) {
  switch (dbms) {
    case DBMS_DB2:
      return version() >= 4 && (flags & VRF_NOT_BOUND);
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return version() > 4 && (flags & VRF_NOT_BOUND);
    case DBMS_DB2CS:
    case DBMS_TERADATA:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_INFORMIX:
    case DBMS_RDB:
    case DBMS_WATCOM:
    case DBMS_ACCESS:
    case DBMS_INTERBASE:
      return true;
    default:
      return false;
  }
}

// kTrailing writes the constraint name after the check and kLeading before it. kIntegrity is a
// whole statement ending in a semicolon, and kTeradataOld is the bare expression without CHECK or
// parentheses.
enum class Form { kTrailing, kIntegrity, kTeradataOld, kLeading };

// Takes over text and returns it extended. It picks the form first, since indents, continuation
// text and naming hang on it, then prepares the parts and joins them in the form's order. A
// nonzero datatype suppresses the constraint name and the expansion for a column; name is used by
// the integrity form only.
hstring append_check(UdsRow rule, hstring text, const char* name, EntityRecord* table,
                     AttributeRecord* column, DbmsId dbms, int column_level, int datatype) {
  int32_t v = version(), flags = ValidRuleFlags(rule);
  bool naming = SchemaGenOptionOn(SGO_CONSTRAINT_NAMES) && !datatype;
  Form form = Form::kLeading;
  int indent = column_level ? 5 : 1;
  int breaks = column_level ? kResLeadColumnBreak : kResLeadTableBreak;
  // The first test that matches wins and the rest stay kLeading. Oracle 6 writes its name behind
  // the check, for example, while Oracle 7 writes it in front.
  if ((dbms == DBMS_RDB && v < 5) || dbms == DBMS_INFORMIX || (dbms == DBMS_ORACLE && v == 6)) {
    form = Form::kTrailing;
    indent = column_level ? 5 : 2;
    breaks = column_level ? kResTrailColumnBreak : kResTrailTableBreak;
  } else if (dbms == DBMS_INGRES && (v == 0 || !(flags & VRF_NOT_BOUND))) {
    // Ingres gets the integrity form for version 0 or a bound rule; a later version with
    // VRF_NOT_BOUND set keeps the leading check.
    form = Form::kIntegrity;
    breaks = kResIntegrityBreak;
  } else if (dbms == DBMS_TERADATA && v < 2 && column_level) {
    form = Form::kTeradataOld;
    breaks = kResLeadColumnBreak;
  }
  bool named_form = form == Form::kTrailing || form == Form::kLeading;
  hstring prefix = nullptr, opening = nullptr;
  if (named_form) {
    if (naming) {
      // Whichever part comes second goes one step deeper. At column level the leading form has the
      // name at 5 and CHECK at 6, the trailing form has CHECK at 5 and the name at 6.
      prefix = kvostr_append_indent(kvostr_dup(""), form == Form::kTrailing ? indent + 1 : indent);
      prefix = kvostr_append(kvostr_append(prefix, dbms_constraint_keyword(dbms)), " ");
    }
    opening = kvostr_append_indent(kvostr_dup(""),
                                   form == Form::kLeading && naming ? indent + 1 : indent);
    opening = kvostr_append(opening, "CHECK ");
    // The replication clause has to stand between CHECK and the opening parenthesis.
    if (dbms == DBMS_SQLSERVER && v >= 5 && (flags & VRF_NOT_FOR_REPLICATION))
      opening = kvostr_append(opening, res(kResNotForReplication));
    opening = kvostr_append(opening, "(");
  } else if (form == Form::kIntegrity) {
    opening = kvostr_dup(res(kResIntegrityOpen));
  } else {
    opening = kvostr_dup(" ");
  }
  // Only column checks break the line here. For table checks the TableConstraints functions have
  // already set the break or separator.
  if (column_level && form != Form::kTeradataOld && form != Form::kIntegrity)
    text = line_break(text);
  hstring constraint = nullptr;
  // The prefix is written only together with a constraint name, so Watcom, which gets none here,
  // has an unnamed check.
  if (naming && dbms != DBMS_WATCOM && named_form) {
    constraint = ValidRuleGetPhysicalName(rule, dbms);
    // A name the system would generate is dropped, which leaves the check unnamed and the counter
    // as it was.
    if (constraint && dbms_check_name_is_system_generated(dbms, constraint)) {
      mem_free(constraint);
      constraint = nullptr;
    }
    if (constraint && counts_names(dbms)) {
      // With the counter at 0 the first use gives n = 1 and keeps the plain name; the second gives
      // n = 2 and adds the number, fitted into the DBMS's name length. The counter is stored in
      // the rule row, so it carries over to later calls.
      long n = static_cast<long>(rule[VR_COUNTER]) + 1;
      if (n > 1) constraint = kvostr_append_num_fit(constraint, n, 0, dbms_type_length(dbms, 0));
      rule[VR_COUNTER] = n;
    }
  }
  // The stored expression, else the built one, expanded for the column when there is one.
  hstring expression =
      DomainGetExpandedRule(rule, 1, table, datatype ? nullptr : column, dbms, datatype);
  // append_lines searches the text with strchr, which can't take null.
  if (!expression) expression = kvostr_dup("");
  const char* continuation = res(breaks);
  switch (form) {
    case Form::kTrailing:
      text = kvostr_append(text, opening);
      text = kvostr_append(append_lines(text, expression, continuation), ")");
      if (constraint) {
        text = line_break(text);
        text = kvostr_append(kvostr_append(text, prefix), constraint);
      }
      break;
    case Form::kLeading:
    case Form::kTeradataOld:
      if (constraint && form == Form::kLeading) {
        text = kvostr_append(kvostr_append(text, prefix), constraint);
        text = line_break(text);
      }
      text = kvostr_append(text, opening);
      text = append_lines(text, expression, continuation);
      if (form == Form::kLeading) text = kvostr_append(text, ")");
      break;
    case Form::kIntegrity:
      // The integrity names its table first, then breaks the line before IS and the expression.
      text = kvostr_append(kvostr_append(text, opening), name ? name : "");
      text = kvostr_append(line_break(text), "IS ");
      text = kvostr_append(append_lines(text, expression, continuation), ";");
      text = line_break(text);
      break;
  }
  if (dbms == DBMS_RDB && datatype) text = kvostr_append(text, " NOT DEFERRABLE");
  mem_free(prefix);
  mem_free(opening);
  mem_free(constraint);
  mem_free(expression);
  return text;
}

// DB2's table walk: takes the rule when select accepts it, at most one.
template <class Select, class Emit>
void walk(UdsTable* list, Select select, Emit emit, bool one) {
  // A null list counts as empty.
  for (int32_t i = 0, n = list ? uds_get_nslots(list) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    // The list's rows aren't rules themselves: their first cell holds the address of the rule's
    // row.
    auto rule = row ? reinterpret_cast<UdsRow>(row[0]) : nullptr;
    if (!rule || !select(rule)) continue;
    // A rule that produced no text doesn't use up the single turn, so the walk goes on to the next
    // one.
    if (emit(rule) && one) return;
  }
}

}  // namespace

int ValidRuleCountsNames(DbmsId dbms) { return counts_names(dbms) ? 1 : 0; }

// Takes over text and returns it, unchanged when the rule has no name, isn't a server rule or has
// nothing to write for this DBMS. The tests run from the special forms to the general one, so
// append_check sees only what binding and DB2's procedure clause left over.
hstring ValidRuleAppendColumnCheck(UdsRow rule, hstring text, const char* name, EntityRecord* table,
                                   AttributeRecord* column, DbmsId dbms, int column_level,
                                   int datatype) {
  if (!rule || !ValidRuleText(rule, VR_NAME) || !ValidRuleIsServer(rule)) return text;
  bool content = ValidRuleText(rule, VR_SERVER) || ValidRuleValues(rule) ||
                 ValidRuleText(rule, VR_MIN) || ValidRuleText(rule, VR_MAX);
  // DB2 goes on without any content because its procedure clause needs no more than the rule's
  // name.
  if (!content && dbms != DBMS_DB2) return text;
  int32_t v = version(), flags = ValidRuleFlags(rule);
  // Teradata before version 2 gets text only for a rule that has both bounds.
  if (dbms == DBMS_TERADATA && v < 2 &&
      !(ValidRuleText(rule, VR_MIN) && ValidRuleText(rule, VR_MAX)))
    return text;
  // Version 4 binds every rule whatever its flag says; in other versions VRF_NOT_BOUND sends the
  // rule on to the check form.
  if (bindable(dbms) && (v == 4 || !(flags & VRF_NOT_BOUND))) {
    text = kvostr_append(line_break(text), "exec sp_bindrule ");
    hstring physical = ValidRuleGetPhysicalName(rule, dbms);
    text = kvostr_append(text, physical ? physical : "");
    mem_free(physical);
    hstring field = column && !datatype ? kvoAttGetFieldName(column, dbms, table) : nullptr;
    // Rule R bound to field F of table T gives "exec sp_bindrule R, 'T.F'", where the dot makes
    // the quotes necessary. A datatype, or a call without a field, gives the bare name: "exec
    // sp_bindrule R, T".
    if (datatype || !name || !field) {
      text = kvostr_append(kvostr_append(text, ", "), name ? name : "");
    } else {
      text = kvostr_append(kvostr_append(kvostr_append(text, ", '"), name), ".");
      text = kvostr_append(kvostr_append(text, field), "'");
    }
    mem_free(field);
    return text;
  }
  // DB2 from version 4 with VRF_NOT_BOUND set passes this block and gets a check instead.
  if (dbms == DBMS_DB2 && !(v >= 4 && (flags & VRF_NOT_BOUND))) {
    hstring physical = ValidRuleGetPhysicalName(rule, dbms);
    // The column clause breaks the line itself and may carry the stored expression in parentheses.
    // The table clause is just its keyword text and the rule's name, since the walks below add the
    // break.
    if (column_level) {
      text = kvostr_append(line_break(text), res(kResDb2ColumnProc));
      text = kvostr_append(text, physical ? physical : "");
      if (const char* stored = ValidRuleText(rule, VR_SERVER)) {
        text = kvostr_append(line_break(text), res(kResDb2ProcOpen));
        text = kvostr_append(append_lines(text, stored, res(kResLeadColumnBreak)), ")");
      }
    } else {
      text = kvostr_append(kvostr_append(text, res(kResDb2TableProc)), physical ? physical : "");
    }
    mem_free(physical);
    return text;
  }
  if (!check_form_dbms(dbms, flags)) return text;
  return append_check(rule, text, name, table, column, dbms, column_level, datatype);
}

// The version 4 exception mirrors the binding test in ValidRuleAppendColumnCheck: a rule that will
// be bound has to be created first. For DBMSs other than SQL Server and SYBASE the flag isn't
// looked at.
int ValidRuleNeedsCreateRule(UdsRow rule, DbmsId dbms) {
  if (!rule || !ValidRuleIsServer(rule) || ValidRuleIsPlaceholder(rule)) return 0;
  if (bindable(dbms) && version() != 4) return (ValidRuleFlags(rule) & VRF_NOT_BOUND) ? 0 : 1;
  return 1;
}

// Returns 0 and adds no command when the rule has no server text, otherwise 1.
int kvoDomainAppendCreateRuleTo(UdsRow rule, DbmsId dbms, SchemaCommands* list) {
  hstring expression = ValidRuleGetServerText(rule, nullptr, nullptr, dbms);
  if (!expression) return 0;
  // The statement belongs to no single column, so @col becomes the %AttFieldName macro rather than
  // a field's name.
  expression = kvostr_replace_all(expression, "@col", "%AttFieldName", 1, 0);
  hstring text = line_break(kvostr_dup(""));
  text = kvostr_append(text, "CREATE RULE ");
  hstring physical = ValidRuleGetPhysicalName(rule, dbms);
  bool quoted = quote_rule_names(dbms);
  if (quoted) text = kvostr_append(text, "\"");
  text = kvostr_append(text, physical ? physical : "");
  if (quoted) text = kvostr_append(text, "\"");
  mem_free(physical);
  text = kvostr_append(line_break(text), "\tAS ");
  text = append_lines(text, expression, "\n\t\t");
  mem_free(expression);
  // The command list takes over the text, so it isn't freed here.
  SchemaCommandsAdd(list, SCT_CREATE_RULE, SchemaAppendTerminator(text, dbms));
  return 1;
}

void ValidRuleAppendCreateRules(UdsTable* rules, DbmsId dbms, SchemaCommands* list) {
  for (int32_t i = 0, n = rules ? uds_get_nslots(rules) : 0; i < n; ++i) {
    UdsRow rule = uds_row_by_index(rules, i);
    if (rule && ValidRuleNeedsCreateRule(rule, dbms)) kvoDomainAppendCreateRuleTo(rule, dbms, list);
  }
}

hstring TableConstraintsAppendInline(UdsTable* list, hstring text, const char* table_name,
                                     EntityRecord* table, DbmsId dbms) {
  int32_t v = version();
  // For DB2 this is the exact opposite of the test in TableConstraintsAppendDB2, and for Ingres of
  // the one in TableConstraintsAddStatements. Each such rule is therefore picked by one of the
  // pair; changing one test means changing the other.
  auto select = [&](UdsRow rule) {
    bool flagged = ValidRuleFlags(rule) & VRF_NOT_BOUND;
    if (dbms == DBMS_DB2) return flagged && v >= 4;
    if (dbms == DBMS_INGRES) return flagged && v > 0;
    if (bindable(dbms)) return flagged;
    return true;
  };
  walk(
      list, select,
      [&](UdsRow rule) {
        // The piece is built apart from text, so the comma is written only once there is something
        // to follow it.
        hstring piece = ValidRuleAppendColumnCheck(rule, kvostr_dup(""), table_name, table, nullptr,
                                                   dbms, 0, 0);
        bool emitted = piece && !kvostr_is_blank(piece);
        if (emitted) {
          if (dbms == DBMS_DB2)
            text = line_break(kvostr_append(text, ","));
          else
            text = SchemaAppendWithBreak(text, ",", dbms, 5);
          text = kvostr_append(text, piece);
        }
        mem_free(piece);
        return emitted;
      },
      dbms == DBMS_DB2);
  return text;
}

// Places the procedure clause behind a line break instead of a comma and stops after the first
// rule that yields text. For other DBMSs text comes back as it was.
hstring TableConstraintsAppendDB2(UdsTable* list, hstring text, const char* table_name,
                                  EntityRecord* table, DbmsId dbms) {
  if (dbms != DBMS_DB2) return text;
  int32_t v = version();
  walk(
      list, [&](UdsRow rule) { return !(ValidRuleFlags(rule) & VRF_NOT_BOUND) || v < 4; },
      [&](UdsRow rule) {
        hstring piece = ValidRuleAppendColumnCheck(rule, kvostr_dup(""), table_name, table, nullptr,
                                                   dbms, 0, 0);
        bool emitted = piece && !kvostr_is_blank(piece);
        if (emitted) text = kvostr_append(line_break(text), piece);
        mem_free(piece);
        return emitted;
      },
      true);
  return text;
}

void TableConstraintsAddStatements(UdsTable* list, const char* table_name, EntityRecord* table,
                                   DbmsId dbms, SchemaCommands* commands) {
  int32_t v = version();
  walk(
      list,
      [&](UdsRow rule) {
        return !(dbms == DBMS_INGRES && v > 0 && (ValidRuleFlags(rule) & VRF_NOT_BOUND));
      },
      [&](UdsRow rule) {
        // The piece starts with a line break, so an empty result shows up as blank text rather
        // than as a null or empty string.
        hstring piece = ValidRuleAppendColumnCheck(rule, line_break(kvostr_dup("")), table_name,
                                                   table, nullptr, dbms, 0, 0);
        bool emitted = piece && !kvostr_is_blank(piece);
        // The command list takes over a piece it is given; only a blank one is freed here.
        if (emitted)
          SchemaCommandsAdd(commands, SCT_TABLE_INTEGRITY, piece);
        else
          mem_free(piece);
        return emitted;
      },
      dbms == DBMS_DB2);
}
