// Index statements of schema generation for every target DBMS: CREATE INDEX and the index
// clause of CREATE TABLE, DROP INDEX, COMMENT ON INDEX, the Ingres MODIFY form and the
// index parts of the PRIMARY KEY constraint.
#include "indexes/index_ddl.h"

#include <cstring>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_names.h"
#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

// The kRes values are resource ids passed to res_string, and kDb2IndexType is the property id
// passed to epp_get_prop_by_id. The numbers must stay in step with the tables those calls read;
// nothing here checks them.
enum : int {
  kResConstraintKeyword = 903,
  kResAccessPKName = 2932,
  kResParadoxPKName = 2650,
  kResIndexUnique = 2651,
  kResIndexColumns = 2653,
  kDb2IndexType = 41,
  kRedBrickDomainSize = 11,
  kColumnWidth = 30,
};

// The version comes from the current window and not from the dbms argument of the callers, so each
// comparison below is paired with a test of the DBMS it is meant for.
int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }
bool on(int option) { return SchemaGenOptionOn(option); }
bool sqlserver(DbmsId dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }
// The first letter of the kind code decides, so "PK" is primary. A row without a code counts as
// not primary.
bool primary(UdsRow row) {
  const char* code = IndexCode(row);
  return code && code[0] == 'P';
}
// Codes starting with P or A are unique, so a primary key index passes this test as well as
// primary(). Callers that must tell the two apart have to ask both.
bool unique(UdsRow row) {
  const char* code = IndexCode(row);
  return code && (code[0] == 'P' || code[0] == 'A');
}
DbmsNameCallback name_callback(DbmsId dbms) {
  if (dbms != DBMS_PROGRESS) return nullptr;
  return &ProgressHyphenToUnderscore;
}
hstring indent(hstring text, int units) { return SchemaAppendIndent(text, units); }
// A piece into a statement being built, measured here so that a literal's length is known
// where it is written; a null piece appends nothing.
inline void put(SchemaText* text, const char* piece) {
  if (piece) SchemaTextAppend(text, piece, std::strlen(piece));
}
// The same units into a statement being built.
void append_indent(SchemaText* text, int units) {
  const char* unit = SchemaIndentText();
  size_t n = std::strlen(unit);
  for (int i = 0; i < units; ++i) SchemaTextAppend(text, unit, n);
}
hstring line_break(hstring text) { return SchemaAppendLineBreak(text); }
// DBMSValidateNameAppend into a statement being built.
void append_valid_name(SchemaText* text, hstring name, DbmsId dbms, uint16_t pad, int kind,
                       uint16_t quote, DbmsNameCallback callback) {
  // The name is handed over to DBMSValidateName: callers pass a fresh string and do not free it
  // afterwards. Only the validated result is freed here, once its characters are in the builder.
  if (hstring valid = DBMSValidateName(dbms, name, kind, pad, quote, callback)) {
    put(text, valid);
    mem_free(valid);
  }
}

// The Red Brick index kinds (STAR, PATTERN, TARGET) and the SQL Server/SYBASE clause
// writer belong to their target modules, as does the Access Basic index writer below.
// stand-in: targets
int red_brick_index_kind(UdsRow) { return 0; }
// stand-in: targets
hstring sqlserver_clause(hstring text, UdsTable*, DbmsId, const std::vector<int32_t>&,
                         const std::vector<int32_t>&, const char*, bool) {
  return text;
}

// Calls visit with each member of the index in member-table order.
template <typename Visit>
void for_each_member(UdsRow index, EntityRecord* table, Visit visit) {
  UdsTable* members = EntIndexMemberTable(table);
  const char* code = IndexCode(index);
  // A missing member table or a null code gives a count of 0, so visit is not called at all.
  int n = members && code ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    const char* mc = m ? uds_GetText(IM_CODE, m) : nullptr;
    // The whole code is compared, not a prefix, so members of an index whose code merely starts
    // the same way are not visited.
    if (mc && std::strcmp(mc, code) == 0) visit(m);
  }
}

// The members of the index in member-table order.
std::vector<UdsRow> members_of(UdsRow index, EntityRecord* table) {
  std::vector<UdsRow> out;
  for_each_member(index, table, [&](UdsRow m) { out.push_back(m); });
  return out;
}
AttributeRecord* member_column(UdsRow m) {
  return reinterpret_cast<AttributeRecord*>(uds_row_val(IM_COLUMN, m));
}

// The derived name; without one from the name macro, the default "X<code><table>".
hstring derived_name(UdsRow index, EntityRecord* table, DbmsId dbms, bool quote) {
  // The quote flag is used for both the emptiness test and the fetch, so the two look at the same
  // form of the name. The caller owns the result.
  if (!IndexNameIsEmpty(index, quote ? 1 : 0)) {
    hstring name = IndexGetName(index, 1, table, dbms, quote ? 1 : 0);
    if (name && !kvostr_is_blank(name)) return name;
    // Reached when the fetched name is null or blank. It is released before the default name is
    // built, so a blank name never gets into a statement.
    mem_free(name);
  }
  // The run's own table name is read in place, not copied.
  hstring copy = nullptr;
  const char* table_name = SchemaTableNameRef(table, dbms, &copy);
  hstring fallback = XbaseDefaultIndexName(table_name ? table_name : "", IndexCode(index), dbms);
  // table_name may point into copy, so copy is freed only after the fallback name has been built
  // from it.
  mem_free(copy);
  return DBMSValidateName(dbms, fallback, DBMS_NAME_INDEX, 0, quote ? 1 : 0, nullptr);
}

// The DBMSs whose member lists have neither padded names nor sort orders.
bool bare_members(DbmsId dbms) {
  switch (dbms) {
    case DBMS_TERADATA:
    case DBMS_PARADOX:
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_REDBRICK:
    case DBMS_INTERBASE:
      return true;
    default:
      return false;
  }
}
bool pads(DbmsId dbms, bool ingres_modify, bool clustered) {
  if (ingres_modify || bare_members(dbms) || dbms == DBMS_ORACLE || dbms == DBMS_WATCOM)
    return false;
  // SQLBase pads member names only in an index that is not clustered; writes_sort makes the same
  // distinction for the sort order.
  if (dbms == DBMS_SQLBASE) return !clustered;
  // Progress pads only while the SQL mode option is off. A DBMS not dealt with above pads in every
  // case.
  return dbms != DBMS_PROGRESS || !SchemaGenOptionOn(SGO_SQL_MODE);
}
bool writes_sort(DbmsId dbms, bool ingres_modify, bool clustered) {
  if (ingres_modify || bare_members(dbms) || dbms == DBMS_PROGRESS) return false;
  return dbms != DBMS_SQLBASE || !clustered;
}
bool writes_physical_clause(DbmsId dbms) {
  switch (dbms) {
    case DBMS_ORACLE:
    case DBMS_SYBASE:
    case DBMS_DB2:
    case DBMS_INFORMIX:
    case DBMS_SQLSERVER:
    case DBMS_REDBRICK:
      return true;
    // Watcom is the one target here whose answer depends on the version: 4 gives no physical
    // clause, 5 does.
    case DBMS_WATCOM:
      return version() >= 5;
    default:
      return false;
  }
}

// Writes the column lines between the parentheses of the statement, or hands the columns to the
// Access Basic writer one by one. The brackets and all text around the list are the work of
// write_index_ddl.
void member_list(SchemaText* text, UdsRow index, EntityRecord* table, DbmsId dbms, bool standalone,
                 bool access_basic, bool ingres_modify, bool clustered, bool quote,
                 SchemaCommands* commands) {
  bool netware_pk = dbms == DBMS_NETWARESQL && primary(index);
  bool first = true;
  // What is the same for every member of the index, found once.
  uint16_t pad = pads(dbms, ingres_modify, clustered) ? 1 : 0;
  bool sort_written = writes_sort(dbms, ingres_modify, clustered);
  DbmsNameCallback callback = name_callback(dbms);
  SchemaText& st = *text;
  auto add = [&](const char* piece) { put(&st, piece); };
  for_each_member(index, table, [&](UdsRow m) {
    AttributeRecord* column = member_column(m);
    // Columns that are not physical are skipped before the separator is written. With members a,
    // b, c and b not physical, the list is "a, c" with no empty place or doubled comma.
    if (!column || !ColumnIsPhysical(column, table)) return;
    const char* name = uds_GetText(IM_NAME, m);
    const char* sort = IndexSortKeyword(uds_GetText(IM_SORT, m));
    // In Access Basic form the fields go to the command list and the builder stays untouched.
    // IndexSortKeyword returns DESC or ASC and never null, so reading the first letter is enough
    // to pass the direction.
    if (access_basic) {
      AccessIndexAddField(commands, name, sort[0] == 'D');
      return;
    }
    if (!first) {
      // The separator belongs to the member before it, so the last member gets none. A NetWare SQL
      // primary key on a and b becomes "a SEG," followed by b on the next line.
      if (netware_pk) add(" SEG");
      add(",");
    }
    SchemaTextAppendLineBreak(&st);
    first = false;
    // A clause inside CREATE TABLE is already indented by one unit, so its members take two; in a
    // statement of its own they take one.
    append_indent(&st, standalone ? 1 : 2);
    append_valid_name(&st, kvostr_dup(name ? name : ""), dbms, pad, DBMS_NAME_COLUMN, quote ? 1 : 0,
                      callback);
    // NetWare SQL members carry a table of extra keywords in IM_PROPS. These are written in place
    // of a sort order, each with a blank before it; entries without text are skipped.
    if (dbms == DBMS_NETWARESQL) {
      auto* extras = reinterpret_cast<UdsTable*>(uds_row_val(IM_PROPS, m));
      int n = extras ? uds_get_nslots(extras) : 0;
      for (int i = 0; i < n; ++i)
        if (UdsRow e = uds_row_by_index(extras, i); e && uds_GetText(0, e)) {
          add(" ");
          add(uds_GetText(0, e));
        }
    } else if (sort_written) {
      add(" ");
      add(sort);
    }
  });
}

}  // namespace

char* ProgressHyphenToUnderscore(char* text, DbmsId dbms) {
  return dbms == DBMS_PROGRESS ? SchemaProgressFixName(text) : text;
}

hstring IndexSummaryText(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         int layout, UdsRow row) {
  const char* code = row ? IndexCode(row) : nullptr;
  // The prefix selects by kind: "P" matches "PK", and an empty prefix matches every index that has
  // a code. When nothing matches, text comes back unchanged, so the loop in the other overload can
  // pass it along from row to row.
  if (!table || !code || !prefix || std::strncmp(code, prefix, std::strlen(prefix)) != 0)
    return text;
  if (dbms_is_xbase(dbms)) {
    // Xbase indexes are shown by file, then " TAG " and the tag name. Either part may be absent;
    // no default name is made up here, unlike in the branch for the other DBMSs.
    if (const char* file = uds_GetText(IX_FILE, row); file && *file)
      text = kvostr_append(text, file);
    if (hstring name = IndexNameIsEmpty(row, 0) ? nullptr : IndexGetName(row, 1, table, dbms, 0)) {
      if (!kvostr_is_blank(name)) text = kvostr_append(kvostr_append(text, " TAG "), name);
      mem_free(name);
    }
  } else if (hstring name = derived_name(row, table, dbms, false)) {
    text = kvostr_append_free(text, DBMSValidateName(dbms, name, DBMS_NAME_INDEX, 0, 0, nullptr));
  }
  if (unique(row)) text = kvostr_append(text, res_string(kResIndexUnique));
  const char* cluster = dbms_cluster_option(dbms);
  if (IndexIsClustered(row) && cluster && *cluster)
    text = kvostr_append(kvostr_append(text, " "), cluster);
  text = kvostr_append(line_break(text), res_string(kResIndexColumns));
  bool first = true;
  for_each_member(row, table, [&](UdsRow m) {
    // Layout 2 puts the members on one line with commas between them; any other layout starts a
    // new line for each member after the first.
    if (!first) text = layout == 2 ? kvostr_append(text, ", ") : line_break(text);
    first = false;
    const char* name = uds_GetText(IM_NAME, m);
    text = kvostr_append(text, name ? name : "");
    if (dbms == DBMS_NETWARESQL) {
      auto* extras = reinterpret_cast<UdsTable*>(uds_row_val(IM_PROPS, m));
      int n = extras ? uds_get_nslots(extras) : 0;
      for (int i = 0; i < n; ++i)
        if (UdsRow e = uds_row_by_index(extras, i); e && uds_GetText(0, e))
          text = kvostr_append(kvostr_append(text, " "), uds_GetText(0, e));
    }
    if (dbms != DBMS_SQLSERVER && dbms != DBMS_SYBASE) {
      // The sort order is normalised on the member row itself before it is read. The text pointer
      // must be fetched after this call, or the summary could show the earlier value.
      IndexMemberNormaliseSortOrder(m, dbms);
      const char* sort = uds_GetText(IM_SORT, m);
      text = kvostr_append(kvostr_append(text, " "), sort ? sort : "");
    }
  });
  return line_break(text);
}

hstring IndexSummaryText(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         int layout) {
  if (!table) return text;
  TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(indexes, i))
      text = IndexSummaryText(text, table, dbms, prefix, layout, row);
  return text;
}

// stand-in: targets
void AccessIndexBegin(SchemaCommands*, const char*, EntityRecord*) {}
// stand-in: targets
void AccessIndexAddField(SchemaCommands*, const char*, int) {}
// stand-in: targets
void AccessIndexEnd(SchemaCommands*, int, int, int, int) {}

const char* IndexSortKeyword(const char* stored) {
  // Only the first letter counts, in either case. Null, empty or any other text gives ASC.
  return stored && (stored[0] == 'D' || stored[0] == 'd') ? "DESC" : "ASC";
}

// Returns a new string owned by the caller, or null when the form being written carries no index
// name. The name is left unquoted, because the callers quote it when they validate it into the
// statement; quoting here would do it twice.
hstring IndexDDLName(UdsRow index, DbmsId dbms, EntityRecord* table, bool standalone,
                     bool is_primary) {
  // With the system name option on, a primary key in Access or Paradox takes its name from the
  // resources, whatever name the index itself has.
  if ((dbms == DBMS_ACCESS || dbms == DBMS_PARADOX) && on(SGO_SYSTEM_PK_INDEX_NAME) && is_primary)
    return kvostr_dup(res_string(dbms == DBMS_ACCESS ? kResAccessPKName : kResParadoxPKName));
  if (dbms == DBMS_PARADOX) {
    std::vector<UdsRow> members = members_of(index, table);
    // A Paradox index with a single member is named after that column. With two or more members
    // the general rules below apply.
    if (members.size() == 1) {
      const char* name = uds_GetText(IM_NAME, members[0]);
      return name ? kvostr_dup(name) : nullptr;
    }
  }
  // Inside CREATE TABLE an index stays nameless, except for Teradata from version 2 on.
  if (!standalone && !(dbms == DBMS_TERADATA && version() >= 2)) return nullptr;
  return derived_name(index, table, dbms, false);
}

hstring IndexIngresModify(hstring text, EntityRecord* table, DbmsId dbms) {
  text = kvostr_append(text, "MODIFY ");
  text =
      SchemaAppendTableName(table, text, dbms, false, SchemaNameCallbackFor(dbms), false, nullptr);
  // The text ends at ON without an opening parenthesis. write_index_ddl relies on this and leaves
  // out the closing one for the Ingres form.
  return kvostr_append(text, " TO BTREE UNIQUE ON");
}

const char* IndexInterBaseOrder(UdsRow index, bool descending_only) {
  const char* sort = index ? uds_GetText(IX_SORT, index) : nullptr;
  if (!descending_only) return sort;
  // Returns the stored text, not a copy, and null for an ascending index, so the result also
  // serves as the test for whether DESC is to be written.
  return sort && (sort[0] == 'D' || sort[0] == 'd') ? sort : nullptr;
}

hstring IndexSizeRowsClause(hstring text, UdsRow index) {
  text = kvostr_append(line_break(text), "SIZE ");
  hstring rows = IndexPPGetSizeRows(IndexGetPhysProps(index));
  // Without a stored row count the clause reads "SIZE 100 ROWS".
  text = kvostr_append(text, rows ? rows : "100");
  mem_free(rows);
  return kvostr_append(text, " ROWS");
}

// Returns a new string the caller must free, or null when there is nothing to write, so callers
// can test the result before adding a line break. Phase 2 is the primary key constraint inside
// CREATE TABLE, phase 1 an index statement.
hstring IndexEppClauseText(UdsRow index, DbmsId dbms, int phase, int units) {
  UdsTable* props = index ? IndexGetPhysProps(index) : nullptr;
  if (!props) return nullptr;
  std::vector<int32_t> include, exclude;
  epp_version_excluded_ids(dbms, exclude);
  if (sqlserver(dbms)) {
    if (phase == 2) {
      include = {0, 1, 2, 3};
      // Property 9 is added for SYBASE above version 10 only: version 10 itself keeps the list 0
      // to 3, version 11 gets 0 to 3 and 9.
      if (dbms == DBMS_SYBASE && version() > 10) include.push_back(9);
    }
    bool clustered = IndexIsClustered(index);
    // A unique clustered index leaves out 6, 7 and 8; a clustered one that is not unique leaves
    // out 4 alone; one that is neither leaves out all four. These come on top of the ids already
    // excluded for the version.
    if (!clustered || unique(index)) exclude.insert(exclude.end(), {6, 7, 8});
    if (!unique(index)) exclude.push_back(4);
  }
  hstring prefix = indent(kvostr_dup(""), units);
  hstring text = kvostr_dup("");
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_ORACLE:
    case DBMS_INFORMIX:
    case DBMS_WATCOM:
    case DBMS_REDBRICK:
      text = epp_clause_text(text, prefix, props, dbms, nullptr, include.data(),
                             static_cast<int>(include.size()), exclude.data(),
                             static_cast<int>(exclude.size()), nullptr);
      break;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      text = sqlserver_clause(text, props, dbms, include, exclude, prefix, SchemaQuoteNames(dbms));
      break;
    default:
      break;
  }
  mem_free(prefix);
  if (!text || kvostr_is_blank(text)) {
    mem_free(text);
    return nullptr;
  }
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  return text;
}

hstring IndexPhysicalClause(UdsRow index, hstring text, DbmsId dbms, int phase) {
  // Only SQL Server, SYBASE and Oracle have a physical clause on the constraint. For the others
  // text is returned as it came.
  if (!sqlserver(dbms) && dbms != DBMS_ORACLE) return text;
  hstring clause = IndexEppClauseText(index, dbms, phase, 2);
  if (!clause) return text;
  size_t n = std::strlen(clause);
  // Trailing breaks and blanks are cut so that the text following the constraint does not start
  // after empty lines.
  while (n > 0 && (clause[n - 1] == ' ' || clause[n - 1] == '\r' || clause[n - 1] == '\n'))
    clause[--n] = '\0';
  text = line_break(text);
  // Oracle needs the USING INDEX heading on its own line before the properties; SQL Server and
  // SYBASE take the clause directly.
  if (dbms == DBMS_ORACLE) text = line_break(kvostr_append(indent(text, 1), "USING INDEX"));
  text = kvostr_append(text, clause);
  mem_free(clause);
  return text;
}

namespace {

// IndexWriteDDL for an index known to have a physical member.
hstring write_index_ddl(UdsRow index, DbmsId dbms, EntityRecord* table, hstring text,
                        SchemaCommands* commands, int* xbase_flag, int mode) {
  // A null text asks for a statement of its own, a non-null one for a clause added to it. This has
  // to be read before text is replaced by an empty string below, or the Ingres and NetWare SQL
  // forms would lose the distinction.
  bool standalone = !text;
  bool is_primary = primary(index), is_unique = unique(index);
  // The Access Basic form needs a command list to write to; without one, Access gets the SQL form
  // even when the SQL mode option is off.
  bool access_basic = dbms == DBMS_ACCESS && !on(SGO_SQL_MODE) && commands;
  bool quote = SchemaQuoteNames(dbms);
  bool ingres_modify = is_primary && dbms == DBMS_INGRES && version() < 1;
  bool netware_pk = dbms == DBMS_NETWARESQL && is_primary;
  // A CREATE INDEX statement starts as an empty builder; the other forms append to a text.
  if (!access_basic && standalone && (ingres_modify || netware_pk)) text = kvostr_dup("");
  // DB2 clusters too, with CLUSTER after the column list rather than a keyword before INDEX.
  bool clustered = (dbms_has_cluster(dbms) || dbms == DBMS_DB2) && on(SGO_CLUSTERED) &&
                   IndexIsClustered(index) && dbms != DBMS_PROGRESS;
  bool leave_out_members = false;
  // The statement's builder from the head on; the texts of the writers that take a plain
  // text are measured into it.
  SchemaText st;
  if (ingres_modify) {
    st = SchemaTextFrom(IndexIngresModify(text, table, dbms));
  } else {
    if (netware_pk) {
      st = SchemaTextFrom(SchemaAppendText(text, "WITH INDEX ("));
    } else if (access_basic) {
      hstring name = is_primary && on(SGO_SYSTEM_PK_INDEX_NAME)
                         ? kvostr_dup(res_string(kResAccessPKName))
                         : derived_name(index, table, dbms, quote);
      if (name) {
        name = DBMSValidateName(dbms, name, DBMS_NAME_INDEX, 0, 0, nullptr);
        AccessIndexBegin(commands, name, table);
        mem_free(name);
      }
      st = SchemaTextFrom(text);
    } else {
      st = SchemaTextFrom(text);
      auto add = [&](const char* piece) { put(&st, piece); };
      bool keywords = false;
      // Puts a blank between keywords but not before the first. Standalone gives "CREATE UNIQUE
      // INDEX"; in a table clause the same calls give "UNIQUE INDEX" with no leading blank.
      auto word = [&](const char* w) {
        if (keywords) add(" ");
        add(w);
        keywords = true;
      };
      if (standalone) {
        add("CREATE");
        keywords = true;
      } else if (dbms == DBMS_TERADATA && mode == 1) {
        SchemaTextAppendLineBreak(&st);
        append_indent(&st, 1);
      } else if (dbms == DBMS_TERADATA && kvostr_is_blank(st.text)) {
        // The blank is part of this piece, so keywords stays false; setting it would put two
        // blanks before the next word.
        add("CREATE ");
      } else {
        add(",");
        SchemaTextAppendLineBreak(&st);
        append_indent(&st, 1);
      }
      if (dbms == DBMS_DB2 && version() >= 4 && on(SGO_INDEX_PHYSICAL)) {
        const char* type = reinterpret_cast<const char*>(
            epp_get_prop_by_id(IndexGetPhysProps(index), dbms, kDb2IndexType));
        size_t n = type ? std::strlen(type) : 0;
        // Only the last character of the property counts, and only 1 or 2 is accepted: a value
        // ending in 2 writes " TYPE 2". It must come before UNIQUE and INDEX in the DB2 statement.
        if (n > 0 && !kvostr_is_blank(type) && (type[n - 1] == '1' || type[n - 1] == '2')) {
          char digit[2] = {type[n - 1], '\0'};
          add(" TYPE ");
          add(digit);
        }
      }
      if (dbms == DBMS_REDBRICK) {
        int kind = red_brick_index_kind(index);
        const char* keyword = kind == 1                    ? "STAR"
                              : kind == 2 && version() < 5 ? "PATTERN"
                              : kind == 3                  ? "TARGET"
                                                           : nullptr;
        if (keyword) {
          add(" ");
          add(keyword);
        }
      }
      if (is_unique && dbms != DBMS_REDBRICK) {
        word("UNIQUE");
        bool not_null =
            (dbms == DBMS_AS400 && IndexPPGetProp(IndexGetPhysProps(index), "WHERE NOT NULL", 0)) ||
            (dbms == DBMS_DB2 && version() >= 4 &&
             epp_find_prop_by_name(IndexGetPhysProps(index), dbms, "WHERE NOT NULL"));
        if (not_null) add(" WHERE NOT NULL");
      }
      if (dbms == DBMS_INTERBASE && IndexInterBaseOrder(index, true)) word("DESC");
      // DB2 is left out because its CLUSTER follows the column list and is added further down.
      if (clustered && dbms != DBMS_DB2) word(dbms_cluster_option(dbms));
      if (keywords) add(" ");
      add("INDEX");
      // The name can be null, in which case the clause reads "INDEX (" directly. Otherwise
      // append_valid_name takes over the string, so it is not freed here.
      if (hstring name = IndexDDLName(index, dbms, table, standalone, is_primary)) {
        add(" ");
        append_valid_name(&st, name, dbms, 0, DBMS_NAME_INDEX, quote ? 1 : 0, nullptr);
      }
      if (standalone) {
        add(" ON ");
        SchemaTextAppendTableName(&st, table, dbms, quote, SchemaNameCallbackFor(dbms),
                                  SchemaOwnerPrefix(dbms));
        SchemaTextAppendLineBreak(&st);
      } else {
        add(" ");
      }
      add("(");
    }
  }
  // Red Brick's STAR form names the foreign-key constraint instead of the members; its
  // index kinds come with the Red Brick module, so the member list is always written.
  if (!leave_out_members)
    member_list(&st, index, table, dbms, standalone, access_basic, ingres_modify, clustered, quote,
                commands);
  // Access Basic wrote no SQL and the Ingres form opened no parenthesis, so neither gets a closing
  // one.
  if (!access_basic && !ingres_modify) {
    SchemaTextAppendLineBreak(&st);
    if (!standalone) append_indent(&st, 1);
    put(&st, ")");
  }
  // From here on the statement is a plain text again. The builder must not be used after this,
  // since the appends below may move the text it points to.
  text = st.text;
  if (dbms == DBMS_SQLBASE && clustered) text = IndexSizeRowsClause(text, index);
  if (dbms == DBMS_DB2 && clustered) text = SchemaAppendText(text, " CLUSTER");
  // The fields were collected by the member list, so the Access Basic index is closed here and the
  // function leaves before any SQL clause, terminator or command is added.
  if (access_basic) {
    UdsValue ignore = epp_get_prop_by_id(IndexGetPhysProps(index), dbms, 0);
    AccessIndexEnd(commands, clustered, is_primary, is_unique, ignore != 0);
    return text;
  }
  if (dbms == DBMS_TERADATA && mode == 1) text = line_break(text);
  if (writes_physical_clause(dbms) && on(SGO_INDEX_PHYSICAL))
    if (hstring clause = IndexEppClauseText(index, dbms, 1, 1)) {
      text = SchemaAppendText(line_break(text), clause);
      mem_free(clause);
    }
  if (standalone) {
    text = SchemaAppendTerminator(text, dbms);
    // A primary key for NetWare SQL is a WITH INDEX clause and not a CREATE INDEX statement, so it
    // is returned but not queued as a command.
    if (!(dbms == DBMS_NETWARESQL && is_primary) && commands) {
      bool xbase = dbms_is_xbase(dbms);
      SchemaCommand* command = SchemaCommandsAdd(commands, SCT_CREATE_INDEX, text);
      // An Xbase target outside SQL mode also gets a script for the same index, attached to the
      // command as its payload.
      if (command && xbase && !on(SGO_SQL_MODE))
        SchemaCommandSetPayload(command,
                                reinterpret_cast<intptr_t>(IndexXbaseScript(
                                    kvostr_dup(""), table, dbms, xbase_flag, index)),
                                0);
    }
    if (on(SGO_COMMENTS) && (dbms == DBMS_WATCOM || dbms == DBMS_RDB))
      IndexAppendComment(index, dbms, table, commands, standalone, is_primary);
  }
  return text;
}

}  // namespace

hstring IndexWriteDDL(UdsRow index, DbmsId dbms, EntityRecord* table, hstring text,
                      SchemaCommands* commands, int* xbase_flag, int mode) {
  // An index without a physical member would give an empty column list, so text is returned
  // untouched; a null text stays null.
  if (!index || !IndexHasPhysicalMember(index, EntIndexMemberTable(table), true, table))
    return text;
  return write_index_ddl(index, dbms, table, text, commands, xbase_flag, mode);
}

hstring IndexesAppendDDL(hstring text, EntityRecord* table, DbmsId dbms, const char* prefix,
                         SchemaCommands* commands, int* xbase_flag, int mode) {
  if (!table || !TableHasIndexes(table)) return text;
  UdsTable* indexes = EntIndexTable(table);
  int n = indexes ? uds_get_nslots(indexes) : 0;
  size_t length = prefix ? std::strlen(prefix) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    const char* code = IndexCode(row);
    if (!code) continue;
    bool of_kind = std::strncmp(code, prefix ? prefix : "", length) == 0;
    // Mode 1 takes the clustered indexes whatever their kind, and mode 2 the remaining ones that
    // match the prefix, so a run of each does not write an index twice. Any other mode goes by the
    // prefix alone.
    bool selected = mode == 1   ? IndexIsClustered(row)
                    : mode == 2 ? !IndexIsClustered(row) && of_kind
                                : of_kind;
    // The kind first: whether an index is generated walks its members, and a generated
    // index has a physical member.
    if (!selected || !IndexIsGenerated(row, table)) continue;
    // The result is kept only when there was a text to begin with. If a standalone statement were
    // assigned to text, the next index would see a non-null text and be written as a table clause
    // after it.
    if (text)
      text = write_index_ddl(row, dbms, table, text, commands, xbase_flag, mode);
    else
      write_index_ddl(row, dbms, table, nullptr, commands, xbase_flag, mode);
  }
  return text;
}

void IndexesAppendDrop(EntityRecord* table, DbmsId dbms, const char* prefix,
                       SchemaCommands* commands) {
  if (!table || !TableHasIndexes(table)) return;
  UdsTable* indexes = EntIndexTable(table);
  // Without a command list the count is 0, as the drop statements have no other way out.
  int n = indexes && commands ? uds_get_nslots(indexes) : 0;
  size_t length = prefix ? std::strlen(prefix) : 0;
  bool quote = SchemaQuoteNames(dbms);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    const char* code = IndexCode(row);
    if (!code || std::strncmp(code, prefix ? prefix : "", length) != 0) continue;
    if (!IndexIsGenerated(row, table)) continue;
    hstring text = kvostr_dup("DROP INDEX ");
    // The forms differ by target: SQL Server and Watcom write owner, table and index name with
    // dots between, SYBASE table and index, Informix and DBMS_DB2CS owner and index, the others
    // the index name alone. The owner appears only when owner prefixes are in use.
    bool owner_dbms = dbms == DBMS_INFORMIX || dbms == DBMS_DB2CS || dbms == DBMS_SQLSERVER ||
                      dbms == DBMS_WATCOM;
    if (owner_dbms && SchemaOwnerPrefix(dbms))
      text = SchemaAppendOwner(table, text, dbms, quote, ".");
    if (sqlserver(dbms) || dbms == DBMS_WATCOM) {
      text = SchemaAppendTableName(table, text, dbms, quote, SchemaNameCallbackFor(dbms), false,
                                   nullptr);
      text = kvostr_append(text, ".");
    }
    // The name is already validated and quoted by derived_name, so it is appended as it is.
    if (hstring name = derived_name(row, table, dbms, quote)) {
      text = kvostr_append(text, name);
      mem_free(name);
    }
    SchemaCommandsAdd(commands, SCT_DROP_INDEX, SchemaAppendTerminator(text, dbms));
  }
}

void IndexAppendComment(UdsRow index, DbmsId dbms, EntityRecord* table, SchemaCommands* commands,
                        bool standalone, bool is_primary) {
  const char* comment = index ? IndexGetComment(index, 1) : nullptr;
  if (!comment || !commands) return;
  hstring name = IndexDDLName(index, dbms, table, standalone, is_primary);
  // The name is checked before the statement text is allocated, so this early return has nothing
  // to free.
  if (!name) return;
  bool quote = SchemaQuoteNames(dbms);
  hstring text = kvostr_dup("COMMENT ON INDEX ");
  if (SchemaOwnerPrefix(dbms)) text = SchemaAppendOwner(table, text, dbms, quote, ".");
  text = DBMSValidateNameAppend(text, name, dbms, 0, DBMS_NAME_INDEX, quote ? 1 : 0, nullptr);
  text = kvostr_append(text, " IS ");
  // The comment is written as a string literal with the quote character of the target DBMS.
  text = kvostr_append_quoted(text, comment, dbms_string_quote_char(dbms), 1);
  SchemaCommandsAdd(commands, SCT_COMMENT_INDEX, SchemaAppendTerminator(text, dbms));
}

// The caller owns the result. Null means the table has no index with code "PK".
hstring PKConstraintIndexName(EntityRecord* table, DbmsId dbms) {
  if (!table || !TableHasIndexes(table)) return nullptr;
  UdsRow pk = IndexesFindByKindCode(EntIndexTable(table), "PK");
  return pk ? derived_name(pk, table, dbms, SchemaQuoteNames(dbms)) : nullptr;
}

hstring PKConstraintNameClause(hstring text, EntityRecord* table, DbmsId dbms, int units,
                               bool trailing_blank) {
  hstring name = PKConstraintIndexName(table, dbms);
  if (name && !kvostr_is_blank(name)) {
    if (units) text = indent(line_break(text), units);
    char keyword[20] = {};
    // The buffer starts zeroed and at most 19 characters are copied, so it is terminated even for
    // a longer resource text, which is cut. Nothing is put between keyword and name, so a blank
    // there has to come from the resource.
    std::strncpy(keyword, res_string(kResConstraintKeyword), sizeof keyword - 1);
    text = kvostr_append(kvostr_append(text, keyword), name);
    if (trailing_blank) text = kvostr_append(text, " ");
  }
  mem_free(name);
  return text;
}

hstring PKNonClusteredClause(hstring text, EntityRecord* table, DbmsId dbms) {
  if (!sqlserver(dbms) || version() < 5 || !table || !TableHasIndexes(table)) return text;
  UdsRow pk = IndexesFindByKindCode(EntIndexTable(table), "PK");
  // Only the nonclustered case is spelled out, as SQL Server and SYBASE make a primary key
  // clustered by default. The trailing blank lets the column list follow directly.
  if (pk && !IndexIsClustered(pk)) text = kvostr_append(text, "NONCLUSTERED ");
  return text;
}

hstring PKPhysicalClause(hstring text, EntityRecord* table, DbmsId dbms) {
  if (!table || !TableHasIndexes(table)) return text;
  UdsRow pk = IndexesFindByKindCode(EntIndexTable(table), "PK");
  // Phase 2 selects the property set for a constraint; write_index_ddl uses phase 1 for the index
  // statement.
  return pk ? IndexPhysicalClause(pk, text, dbms, 2) : text;
}
