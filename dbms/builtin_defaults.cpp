// Built-in column defaults of the target DBMSs, one row per default in index order.
#include "dbms/builtin_defaults.h"

#include "companions/resources/resources.h"
#include "domains/defaults.h"
#include "state/current_window.h"

namespace {

// Keeps one table of the defaults each DBMS knows of its own and uses it to bring a diagram's
// default table in line with a new target. Lookups walk the table in order, filter by DBMS and in
// the indexed case by version, and report value, flags and label together.
// DefaultsRemoveDbmsBuiltins and DefaultsAddDbmsBuiltins both count an index up from 0 until the
// lookup gives null; the first drops rows of the old DBMS, the second updates or adds those of the
// new one.
enum : int { kResWithDefaultLabel = 8517 };

// A built-in default: its value text, the flag bits beyond "built-in", its label (a text,
// or a resource id in label_id), and the first DBMS version that knows it.
struct BuiltinDefault {
  DbmsId dbms;
  const char* value;
  // answer joins these to BUILTIN_DEFAULT, so the SQL Server rows with 1 report flags 2 | 1 = 3.
  int32_t bits;
  const char* label;
  // A non-zero id wins over label. With neither, the default goes by its value text.
  int label_id;
  // DB2 at version 3 has only WITH DEFAULT; from version 4 it also has NULL, USER and
  // CURRENT_SQLID.
  int32_t from_version;
};

// The order of rows within a DBMS is the index order of dbms_builtin_default_at, so a row put in
// between shifts the later ones of that DBMS.
const BuiltinDefault kDefaults[] = {
    {DBMS_DB2, "WITH DEFAULT", BUILTIN_WITH_DEFAULT, nullptr, kResWithDefaultLabel, 0},
    {DBMS_DB2, "NULL", 0, nullptr, 0, 4},
    {DBMS_DB2, "USER", 0, nullptr, 0, 4},
    {DBMS_DB2, "CURRENT_SQLID", 0, nullptr, 0, 4},
    {DBMS_SQLSERVER, "NULL", 1, nullptr, 0, 0},
    {DBMS_SQLSERVER, "USER", 1, nullptr, 0, 0},
    {DBMS_SQLSERVER, "CURRENT_USER", 1, nullptr, 0, 0},
    {DBMS_SQLSERVER, "SESSION_USER", 1, nullptr, 0, 0},
    {DBMS_SQLSERVER, "CURRENT_TIMESTAMP", 1, nullptr, 0, 0},
    {DBMS_INGRES, "with default", BUILTIN_WITH_DEFAULT, "System Generated", 0, 0},
    {DBMS_INGRES, "not default", BUILTIN_NOT_DEFAULT, "Not Default", 0, 0},
    {DBMS_INGRES, "null", 0, nullptr, 0, 1},
    {DBMS_INGRES, "user", 0, nullptr, 0, 1},
    {DBMS_INGRES, "system_user", 0, nullptr, 0, 1},
    {DBMS_INGRES, "current_user", 0, nullptr, 0, 1},
    {DBMS_SQLBASE, "WITH DEFAULT", BUILTIN_WITH_DEFAULT, nullptr, kResWithDefaultLabel, 0},
    {DBMS_TERADATA, "WITH DEFAULT", BUILTIN_WITH_DEFAULT, nullptr, kResWithDefaultLabel, 0},
    {DBMS_INFORMIX, "NULL", 0, nullptr, 0, 0},
    {DBMS_INFORMIX, "CURRENT", 0, nullptr, 0, 0},
    {DBMS_INFORMIX, "USER", 0, nullptr, 0, 0},
    {DBMS_INFORMIX, "TODAY", 0, nullptr, 0, 0},
    {DBMS_INFORMIX, "SITENAME", 0, nullptr, 0, 0},
    {DBMS_INFORMIX, "DBSERVERNAME", 0, nullptr, 0, 0},
    {DBMS_RDB, "NULL", 0, nullptr, 0, 0},
    {DBMS_RDB, "CURRENT_DATE", 0, nullptr, 0, 0},
    {DBMS_RDB, "CURRENT_TIME", 0, nullptr, 0, 0},
    {DBMS_RDB, "CURRENT_TIMESTAMP", 0, nullptr, 0, 0},
    {DBMS_RDB, "CURRENT_USER", 0, nullptr, 0, 0},
    {DBMS_RDB, "SESSION_USER", 0, nullptr, 0, 0},
    {DBMS_RDB, "SYSTEM_USER", 0, nullptr, 0, 0},
    {DBMS_RDB, "USER", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "NULL", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "AUTOINCREMENT", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "CURRENT DATE", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "CURRENT TIME", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "CURRENT TIMESTAMP", 0, nullptr, 0, 0},
    {DBMS_WATCOM, "USER", 0, nullptr, 0, 0},
    {DBMS_AS400, "WITH DEFAULT", BUILTIN_WITH_DEFAULT, nullptr, kResWithDefaultLabel, 0},
    {DBMS_AS400, "NULL", 0, nullptr, 0, 0},
    {DBMS_REDBRICK, "NULL", 0, nullptr, 0, 0},
    {DBMS_REDBRICK, "CURRENT_DATE", 0, nullptr, 0, 0},
    {DBMS_REDBRICK, "CURRENT_TIME", 0, nullptr, 0, 0},
    {DBMS_REDBRICK, "CURRENT_TIMESTAMP", 0, nullptr, 0, 0},
    {DBMS_REDBRICK, "CURRENT_USER", 0, nullptr, 0, 0},
    {DBMS_DB2CS, "WITH DEFAULT", BUILTIN_WITH_DEFAULT, nullptr, kResWithDefaultLabel, 0},
    {DBMS_DB2CS, "USER", 0, nullptr, 0, 0},
    {DBMS_DB2CS, "NULL", 0, nullptr, 0, 0},
    {DBMS_INTERBASE, "NULL", 0, nullptr, 0, 0},
    {DBMS_INTERBASE, "USER", 0, nullptr, 0, 0},
};

const char* answer(const BuiltinDefault& d, int32_t* flags, const char** label) {
  if (flags) *flags = BUILTIN_DEFAULT | d.bits;
  if (label) *label = d.label_id ? res_string(d.label_id) : d.label;
  return d.value;
}

// The first default of the DBMS carrying bit; null when it has none.
const char* keyword(DbmsId dbms, int32_t bit, int32_t* flags, const char** label) {
  // Both outputs are set before the search, so a miss still leaves them with defined values.
  if (flags) *flags = BUILTIN_DEFAULT;
  if (label) *label = nullptr;
  for (const BuiltinDefault& d : kDefaults)
    if (d.dbms == dbms && (d.bits & bit)) return answer(d, flags, label);
  return nullptr;
}

}  // namespace

const char* dbms_builtin_default_at(DbmsId dbms, int32_t version, int index, int32_t* flags,
                                    const char** label) {
  if (flags) *flags = BUILTIN_DEFAULT;
  if (label) *label = nullptr;
  int seen = 0;
  for (const BuiltinDefault& d : kDefaults) {
    if (d.dbms != dbms || version < d.from_version) continue;
    // Only rows of this DBMS that the version knows are counted. Ingres at version 0 has indexes 0
    // and 1, and index 2 ends the walk; at version 1, index 2 is the row with the text "null".
    if (seen++ == index) return answer(d, flags, label);
  }
  return nullptr;
}

const char* dbms_builtin_default_text(DbmsId dbms, int32_t* flags, const char** label) {
  // SQLBase, TERADATA, AS/400 and DB2/CS take DB2's keyword and label.
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_SQLBASE:
    case DBMS_AS400:
    case DBMS_TERADATA:
    case DBMS_DB2CS:
      // DB2's row answers for all five, whatever the version, with flags 2 | 8 = 10.
      return keyword(DBMS_DB2, BUILTIN_WITH_DEFAULT, flags, label);
    case DBMS_INGRES:
      return keyword(DBMS_INGRES, BUILTIN_WITH_DEFAULT, flags, label);
    default:
      if (flags) *flags = BUILTIN_DEFAULT;
      if (label) *label = nullptr;
      return nullptr;
  }
}

const char* dbms_builtin_not_default_text(DbmsId dbms, int32_t* flags, const char** label) {
  if (dbms == DBMS_INGRES) return keyword(DBMS_INGRES, BUILTIN_NOT_DEFAULT, flags, label);
  if (flags) *flags = BUILTIN_DEFAULT;
  if (label) *label = nullptr;
  return nullptr;
}

namespace {

// Has to name the same DBMSs as dbms_builtin_default_text; otherwise the removal pass could keep a
// keyword that the new DBMS does not have.
bool knows_with_default(DbmsId dbms) {
  switch (dbms) {
    case DBMS_DB2:
    case DBMS_INGRES:
    case DBMS_SQLBASE:
    case DBMS_AS400:
    case DBMS_TERADATA:
    case DBMS_DB2CS:
      return true;
    default:
      return false;
  }
}

// Both passes use the version the current window holds when they are called, whichever DBMS they
// are given.
int32_t current_version() { return KelvoGetDBMSVersion(kvo_current_window()); }

}  // namespace

void DefaultsRemoveDbmsBuiltins(DbmsId old_dbms, UdsTable* table, DbmsId new_dbms) {
  if (!table) return;
  int32_t version = current_version();
  int32_t flags = 0;
  const char* label = nullptr;
  for (int i = 0; const char* value = dbms_builtin_default_at(old_dbms, version, i, &flags, &label);
       ++i) {
    UdsRow row = nullptr;
    // A built-in row is looked up under its label, or under its value when it has none, which is
    // how DefaultsAddDbmsBuiltins names new rows.
    if (!DefaultsFindByNameAndValue(table, label ? label : value, value, nullptr, &row) || !row)
      continue;
    int32_t own = DefaultGetFlags(row);
    // An unused row goes. A used one stays unless it carries a keyword the new DBMS lacks: coming
    // from DB2, a used WITH DEFAULT stays for TERADATA but goes for Oracle, while a used USER
    // stays for both.
    bool keep = DefaultIsUsed(row, nullptr) &&
                (!(own & BUILTIN_WITH_DEFAULT) || knows_with_default(new_dbms)) &&
                (!(own & BUILTIN_NOT_DEFAULT) || new_dbms == DBMS_INGRES);
    if (!keep) DefaultsDetachAndDelete(table, row);
  }
  uds_compact(table);
}

void DefaultsAddDbmsBuiltins(DbmsId dbms, UdsTable* table) {
  if (!table) return;
  int32_t version = current_version();
  int32_t flags = 0;
  const char* label = nullptr;
  bool made = false;
  for (int i = 0; const char* value = dbms_builtin_default_at(dbms, version, i, &flags, &label);
       ++i) {
    UdsRow row = nullptr;
    // Finds a keyword row by its flag bit, not its text, so a "with default" row left from Ingres
    // is found when DB2 brings "WITH DEFAULT". Empty slots are skipped.
    auto has = [&](int32_t bit) {
      for (int32_t s = 0, n = uds_get_nslots(table); s < n; ++s)
        if (UdsRow r = uds_row_by_index(table, s); r && (DefaultGetFlags(r) & bit)) {
          row = r;
          return true;
        }
      return false;
    };
    bool found = (flags & BUILTIN_WITH_DEFAULT) ? has(BUILTIN_WITH_DEFAULT)
                 : (flags & BUILTIN_NOT_DEFAULT)
                     ? has(BUILTIN_NOT_DEFAULT)
                     : DefaultsFindByServerValue(table, value, nullptr, &row, 0) != 0;
    // The row found is rewritten in place, so whatever uses it now gets the new DBMS's spelling.
    if (found && row) {
      if (label) DefaultSetName(row, kvostr_dup(label));
      DefaultSetServerValue(row, kvostr_dup(value));
      continue;
    }
    uint16_t created = 0;
    row = DefaultsAdd(table, kvostr_dup(label ? label : value), kvostr_dup(value), &created, 0, 0);
    if (row) {
      // The bits stored here are what later has searches and the removal pass go by.
      row[DEF_FLAGS] = flags;
      made = true;
    }
  }
  if (made) DefaultsSort(table);
}
