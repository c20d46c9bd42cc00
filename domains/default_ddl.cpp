// The DDL of named defaults: which defaults are objects of their own, the CREATE DEFAULT
// statement, the sp_bindefault binding and the DEFAULT clause with its optional named
// constraint, whose number counts up across generations.
#include "domains/default_ddl.h"

#include "dbms/dbms_sql_words.h"
#include "domains/defaults.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

int32_t version() { return KelvoGetDBMSVersion(kvo_current_window()); }

// These two bind a default object to a column or a datatype with sp_bindefault. Whether a given
// default is bound also depends on the version and on its flags.
bool bindable(DbmsId dbms) { return dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE; }

// The DBMSs that write a default as a clause of the column.
bool clause_dbms(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_SQLBASE:
    case DBMS_INFORMIX:
    case DBMS_RDB:
    case DBMS_WATCOM:
    case DBMS_PROGRESS:
    case DBMS_AS400:
    case DBMS_TERADATA:
    case DBMS_REDBRICK:
    case DBMS_DB2CS:
    case DBMS_INTERBASE:
      return true;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      // Up to version 4 a default can be bound but not written as a clause. From 5 on both forms
      // exist, and the default's own flag chooses.
      return version() >= 5;
    case DBMS_FOXPRO:
      return version() >= 3;
    default:
      return false;
  }
}

// The DBMSs whose default names are never quoted.
bool unquoted(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DBASE4:
    case DBMS_DBASE3:
    case DBMS_FOXPRO:
    case DBMS_CLIPPER:
    case DBMS_INFORMIX:
    case DBMS_REDBRICK:
    case DBMS_INTERBASE:
      return true;
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
      return version() <= 4;
    default:
      return false;
  }
}

// Appending can move the text, so the result must replace the caller's pointer. A null text starts
// a new one.
hstring line_break(hstring text) { return kvostr_append_newline(text, " "); }

// The Access Basic writer of a field's default value.
// stand-in: targets
void AccessSetFieldDefault(void*, const char*) {}

}  // namespace

bool DefaultIsGeneratedObject(UdsRow row, DbmsId dbms) {
  if (!row || DefaultIsPlaceholder(row) || !DefaultGetServerValue(row)) return false;
  int32_t flags = DefaultGetFlags(row);
  // A built-in value is part of the DBMS's own language, so there is nothing to create for it.
  if (flags & DEF_BUILTIN) return false;
  // The flag that chooses the clause counts here for SQL Server and SYBASE outside version 4. In
  // version 4 it is ignored, and a default with a value becomes an object even when the flag is
  // set.
  if (bindable(dbms) && version() != 4) return !(flags & DEF_NOT_BOUND);
  return true;
}

// Takes over the text and returns it, possibly moved. The name is a copy made for this call and is
// freed here; a missing name adds nothing.
hstring DefaultAppendPhysicalName(UdsRow row, DbmsId dbms, hstring text) {
  hstring name = DefaultGetPhysicalName(row, dbms);
  text = kvostr_append(text, name ? name : "");
  mem_free(name);
  return text;
}

void DefaultAppendCreateStatement(UdsRow row, DbmsId dbms, SchemaCommands* list) {
  if (!row || !list) return;
  // Quoting needs both the option and a DBMS that allows it, so the option has no effect on SQL
  // Server 4.
  bool quote = SchemaGenOptionOn(SGO_QUOTE_NAMES) && !unquoted(dbms);
  hstring text = line_break(nullptr);
  text = kvostr_append(text, "CREATE DEFAULT ");
  if (quote) text = kvostr_append(text, "\"");
  text = DefaultAppendPhysicalName(row, dbms, text);
  if (quote) text = kvostr_append(text, "\"");
  text = line_break(text);
  // The value goes on a line of its own: a default d_zero with value 0 becomes "CREATE DEFAULT
  // d_zero", then a tab and "AS 0".
  text = kvostr_append(text, "\tAS ");
  text = kvostr_append(text, DefaultGetServerValue(row) ? DefaultGetServerValue(row) : "");
  // The finished text goes to the list, which is why it is not freed here.
  SchemaCommandsAdd(list, SCT_CREATE_DEFAULT, SchemaAppendTerminator(text, dbms));
}

void DefaultsAppendCreateStatements(UdsTable* table, DbmsId dbms, SchemaCommands* list) {
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(table, i); row && DefaultIsGeneratedObject(row, dbms))
      DefaultAppendCreateStatement(row, dbms, list);
}

hstring DefaultAppendColumnDefault(UdsRow row, hstring text, const char* name, const char* column,
                                   DbmsId dbms, int type_binding, void* access_context) {
  // Each early return hands the text back, as the caller has given it up and continues with the
  // result.
  if (!row) return text;
  int32_t flags = DefaultGetFlags(row);
  // These know only the built-in "WITH DEFAULT".
  if (((dbms == DBMS_DB2 && version() < 4) || dbms == DBMS_SQLBASE) && !(flags & DEF_WITH))
    return text;
  if (dbms == DBMS_ACCESS && !SchemaGenOptionOn(SGO_SQL_MODE) && access_context) {
    AccessSetFieldDefault(access_context, DefaultGetServerValue(row));
    return text;
  }
  // In version 4 every default comes this way, whatever its flag; in other versions those marked
  // as not bound skip it and become a clause.
  if (bindable(dbms) && (version() == 4 || !(flags & DEF_NOT_BOUND))) {
    if (flags & DEF_BUILTIN) {
      // A built-in value is no object to bind: it goes on as a clause.
    } else {
      text = line_break(text);
      text = kvostr_append(text, "exec sp_bindefault ");
      text = DefaultAppendPhysicalName(row, dbms, text);
      // A column is named as 'orders.qty' in quotes, and a user datatype stands bare, as in "exec
      // sp_bindefault d_zero, quantity". With no name given, the statement ends after the default.
      if (!type_binding && name && column) {
        text = kvostr_append(text, ", '");
        text = kvostr_append(text, name);
        text = kvostr_append(text, ".");
        text = kvostr_append(text, column);
        text = kvostr_append(text, "'");
      } else if (name) {
        text = kvostr_append(text, ", ");
        text = kvostr_append(text, name);
      }
      // Returning here keeps the two forms apart: a bound default must not get a DEFAULT clause as
      // well.
      return text;
    }
  }
  // A built-in value on SQL Server 4 ends here: it is not bound above, and that version writes no
  // clause, so the text stays as it was.
  if (!clause_dbms(dbms)) return text;
  if (SchemaGenOptionOn(SGO_CONSTRAINT_NAMES) && dbms == DBMS_SQLSERVER && version() >= 5) {
    text = line_break(text);
    text = kvostr_append_indent(text, 5);
    text = kvostr_append(text, dbms_constraint_keyword(dbms));
    text = kvostr_append(text, " ");
    // The counter holds how many names were used so far. With 0 stored, n is 1 and the plain name
    // is used; with 1 stored, n is 2 and the number is added, fitted into the DBMS's name length.
    long n = static_cast<long>(row[DEF_NAME_COUNTER]) + 1;
    hstring physical = DefaultGetPhysicalName(row, dbms);
    if (n > 1) physical = kvostr_append_num_fit(physical, n, 0, dbms_type_length(dbms, 0));
    text = kvostr_append(text, physical ? physical : "");
    mem_free(physical);
    // Generating writes to the row, so the next column with this default, in this run or a later
    // one, gets a new constraint name.
    row[DEF_NAME_COUNTER] = n;
    text = line_break(text);
    text = kvostr_append_indent(text, 6);
  } else {
    text = kvostr_append(text, " ");
  }
  // With either flag set the value brings its own wording, such as "WITH DEFAULT", so no keyword
  // goes before it. An ordinary value 0 becomes "DEFAULT 0".
  if (!(flags & (DEF_WITH | DEF_NOT))) text = kvostr_append(text, "DEFAULT ");
  return kvostr_append(text, DefaultGetServerValue(row) ? DefaultGetServerValue(row) : "");
}
