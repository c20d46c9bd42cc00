// The ODBC catalogue readers. Every catalogue call runs on the connection's one statement
// and its wanted result columns are read as texts into rows, which the readers reshape
// into staging tables or hand to the import's builder operations. Read-ahead answers of
// one import (odbc_catalog_prefetch.cpp) are taken instead of a call when present, so
// both roads give the same rows.
#include "connect/odbc/odbc_catalog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "clienttools/client.h"
#include "connect/catalog/catalog_dispatch.h"
#include "connect/odbc/odbc_catalog_rows.h"
#include "connect/odbc/odbc_driver.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"
#include "reverse/import_table.h"
#include "state/current_window.h"

namespace {

// ODBC declares its text arguments as non-const SQLCHAR*, so the cast drops the const. A null
// pointer stays null, which means the argument is not given.
SQLCHAR* text_arg(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
// SQL_NTS makes the driver look for the terminator itself, so a name of any length passes without
// being measured. A null text goes with length 0.
SQLSMALLINT len_arg(const char* s) { return s ? static_cast<SQLSMALLINT>(SQL_NTS) : 0; }

// Null when the connection reports an owner name length of 0: the catalogue call then carries no
// owner at all instead of a name the data source could not match.
const char* owner_arg(ServerRecord* c, const char* owner) {
  return OdbcOwnerNameLength(c) ? owner : nullptr;
}

// Runs one catalogue call on the connection's statement and reads the rows; the results
// are closed after the fetch. 0, or 2 when the call failed (reported).
template <typename Call>
int run_call(ServerRecord* c, Call call, const std::vector<int>& positions, OdbcRows* rows) {
  // A missing context or connection and a statement that cannot be made all give 2 before the call
  // is tried, and nothing is reported here for them.
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection || OdbcEnsureStatement(c, ctx) != 0) return 2;
  SQLRETURN rc = call(ctx, ctx->statement);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    // ODBC keeps a failed call's diagnostics on the statement handle only until it is used again,
    // so the error is reported before the results are closed.
    OdbcReportError(ctx, c);
    serverCloseResults(c);
    return 2;
  }
  // The rows are copied out as texts before the close, so the caller may start another catalogue
  // call on the same statement while still working through them.
  OdbcFetchRows(ctx->api, ctx->statement, positions, rows);
  serverCloseResults(c);
  return 0;
}

// Builds an empty staging table with one unnamed column for each type. Columns are found by
// position alone, so the order of the types must match the OCL_, OIL_ or OIC_ enum that its
// readers use. The caller owns the table.
UdsTable* staging(std::initializer_list<uint16_t> types) {
  UdsTable* t = uds_create();
  for (uint16_t type : types) uds_add_col(t, type, nullptr, 0, nullptr, 0);
  return t;
}

// The row gets its own copy of the text, so it outlives the OdbcRows it came from. SQL NULL is
// stored as a null pointer, which keeps it apart from an empty text.
void put_text(UdsRow row, int col, const OdbcCell& cell) {
  udsrow_set_string_col(row, col, cell.null ? nullptr : kvostr_dup(cell.text.c_str()));
}
// NULL is stored as 0, so a reader of the staging table cannot tell it from a reported zero.
void put_int(UdsRow row, int col, const OdbcCell& cell) {
  udsrow_set_int_col(row, col, cell.null ? 0 : std::atol(cell.text.c_str()));
}

// The text still belongs to the row: don't free it or use it after the row is gone. Note that
// uds_row_val takes the column first, while the setters take the row first.
const char* text_of(UdsRow row, int col) {
  return reinterpret_cast<const char*>(uds_row_val(col, row));
}

// The casts to unsigned char matter, because isspace is undefined for negative values and bytes
// above 127 may be negative as plain char.
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

int32_t dbms_of(ServerRecord* c) { return static_cast<int32_t>(c->dbms); }

}  // namespace

// ---- Tables --------------------------------------------------------------------------

namespace {

// Builds the table type argument of SQLTables. With views and system_tables set and no_tables
// clear it gives 'VIEW','TABLE','SYSTEM TABLE' with the quotes. InterBase gets the words VIEW and
// TABLE without quotes.
std::string type_list(ServerRecord* c, int system_tables, int views, int no_tables) {
  bool bare = dbms_of(c) == DBMS_INTERBASE;
  std::string list;
  auto add = [&](const char* word) {
    if (!list.empty()) list += ",";
    list += word;
  };
  if (views) add(bare ? "VIEW" : "'VIEW'");
  if (!no_tables) {
    add(bare ? "TABLE" : "'TABLE'");
    if (system_tables && dbms_of(c) != DBMS_AS400) add("'SYSTEM TABLE'");
  }
  return list;
}

}  // namespace

int OdbcTables(ServerRecord* c, int system_tables, const char* table, const char* owner, int views,
               int no_tables, OdbcRows* rows) {
  // The string must live until the driver has read it. The lambda below holds it by reference,
  // which works because run_call invokes the lambda before it returns.
  std::string types = type_list(c, system_tables, views, no_tables);
  owner = owner_arg(c, owner);
  return run_call(
      c,
      [&](OdbcContext* ctx, SQLHSTMT s) {
        auto fn = reinterpret_cast<OdbcTablesFn>(ctx->api.SQLTables);
        return fn(s, nullptr, 0, text_arg(owner), len_arg(owner), text_arg(table), len_arg(table),
                  text_arg(types.c_str()), SQL_NTS);
      },
      kOdbcTablePositions, rows);
}

UdsTable* OdbcReadTableList(ServerRecord* c, int system_tables, int use_owner, UdsTable* list,
                            int views, int no_tables) {
  if (!c || !list) return list;
  std::vector<std::string> owners;
  bool any_owner = false;
  if (use_owner) {
    const char* filter =
        reinterpret_cast<const char*>(kvoprefs_get_only_prop(kvo_current_window(), 65));
    // Without a filter preference the connection's user is the only owner asked for, and without a
    // user either the text stays empty and no owner filter applies.
    std::string text = filter && *filter ? filter : (serverGetUser(c) ? serverGetUser(c) : "");
    // Every owner of a comma list is asked on its own: one pattern holding the whole
    // list matches no owner.
    size_t start = 0;
    // Blank items are dropped, so "a, ,b" gives the owners a and b. The <= lets an empty text, or
    // one ending in a comma, pass through once more; find then returns npos and the loop ends.
    while (start <= text.size()) {
      size_t end = text.find(',', start);
      std::string item = trimmed(text.substr(start, end == std::string::npos ? end : end - start));
      if (!item.empty()) owners.push_back(item);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    any_owner = !owners.empty();
  }
  // One empty entry makes the loop below run exactly once; any_owner stays false, so that single
  // call passes a null owner and asks for the tables of all owners.
  if (!any_owner) owners.assign(1, std::string());
  for (const std::string& owner : owners) {
    OdbcRows rows;
    // A failed call only loses that owner's tables; the other owners are still asked and the list
    // is returned with what was found.
    if (OdbcTables(c, system_tables, nullptr, any_owner ? owner.c_str() : nullptr, views, no_tables,
                   &rows) != 0)
      continue;
    for (const OdbcRow& r : rows) {
      UdsRow row = uds_append_new_row(list);
      put_text(row, 2, r[0]);
      put_text(row, 0, r[1]);
    }
  }
  // PowerBuilder keeps its catalogue in tables named pbcat...; they are not model tables.
  if (KelvoGetClient(kvo_current_window()) == 1 && !system_tables) {
    bool removed = false;
    // The index is not stepped back after a deletion: the loop relies on the slot staying in
    // place, hence the test for a null row and the single uds_compact at the end.
    for (int i = 0; i < uds_get_nslots(list); ++i) {
      UdsRow row = uds_row_by_index(list, i);
      const char* name = row ? text_of(row, 0) : nullptr;
      if (name && strncasecmp(name, "pbcat", 5) == 0) {
        uds_delete_row_at(list, i);
        removed = true;
      }
    }
    if (removed) uds_compact(list);
  }
  return list;
}

// The result is a flag, unlike the 0 and 2 of most readers here: 1 when a row with a table name
// came back, 0 when none did or the call failed. System tables are always included in the search.
int OdbcFindTable(ServerRecord* c, const char* table, const char* owner, int views, int no_tables) {
  OdbcRows rows;
  if (OdbcTables(c, 1, table, owner, views, no_tables, &rows) != 0) return 0;
  for (const OdbcRow& r : rows)
    if (!r[1].null && !r[1].text.empty()) return 1;
  return 0;
}

void OdbcApplyTableRemarks(ServerRecord* c, intptr_t imported, const char* table, const char* owner,
                           int views, int no_tables) {
  OdbcRows rows;
  // The read-ahead answer serves only the plain table request. When views are wanted or tables are
  // left out, the driver is asked with the matching type list.
  bool ahead = !views && !no_tables && OdbcCatalogAnswer(c, ODBC_ASK_TABLES, table, owner, &rows);
  if (!ahead && OdbcTables(c, 1, table, owner, views, no_tables, &rows) != 0) return;
  // The name goes to SQLTables as a pattern, where "_" matches any character: only the
  // rows of this very table count.
  const char* wanted_owner = owner_arg(c, owner);
  // Points into a cell of rows, so it is valid only while rows is neither changed nor destroyed.
  // If several rows match, the last one with a remark wins.
  const char* remarks = nullptr;
  for (const OdbcRow& r : rows)
    if (table && !r[1].null && r[1].text == table &&
        (!wanted_owner || (!r[0].null && r[0].text == wanted_owner)) && !r[2].null &&
        !r[2].text.empty())
      remarks = r[2].text.c_str();
  // Without a remark the imported object's comment is left untouched rather than cleared.
  if (remarks) sql_import_set_comment(imported, remarks);
}

// ---- Columns -------------------------------------------------------------------------

int OdbcColumns(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows) {
  // A read-ahead answer is returned as it is: the name filter and the exact type step below are
  // not applied to it, so it must already hold finished rows.
  if (OdbcCatalogAnswer(c, ODBC_ASK_COLUMNS, table, owner, rows)) return 0;
  owner = owner_arg(c, owner);
  OdbcRows all;
  int rc = run_call(
      c,
      [&](OdbcContext* ctx, SQLHSTMT s) {
        auto fn = reinterpret_cast<OdbcColumnsFn>(ctx->api.SQLColumns);
        return fn(s, nullptr, 0, text_arg(owner), len_arg(owner), text_arg(table), len_arg(table),
                  nullptr, 0);
      },
      kOdbcColumnPositions, &all);
  // The table name is a pattern to SQLColumns: only the rows of this very table count.
  for (OdbcRow& r : all)
    if (!r[1].null && table && r[1].text == table) rows->push_back(std::move(r));
  // Runs on the filtered rows only. It may leave them longer than the driver's own columns, which
  // is why OdbcReadColumns tests r.size() before it touches the default, exact type and domain
  // cells.
  if (rc == 0) OdbcAddExactTypes(c, table, owner, rows);
  return rc;
}

int OdbcReadColumns(ServerRecord* c, const char* table, const char* owner, UdsTable** out,
                    const char* column) {
  // Cleared first, so that a caller finds null after every failure.
  if (out) *out = nullptr;
  OdbcRows rows;
  if (OdbcColumns(c, table, owner, &rows) != 0) return 2;
  // With no out pointer the call only tells whether the columns can be read.
  if (!out) return 0;
  // One named column: exactly that one, never a pattern match (a "_" or "%" in a name
  // matches any character to SQLColumns).
  if (column) {
    OdbcRows named;
    for (OdbcRow& r : rows)
      if (!r[2].null && r[2].text == column) named.push_back(std::move(r));
    rows.swap(named);
  }
  // Nine types, in step with OCL_NAME to OCL_DEFAULT; a new OCL_ entry needs its type at the same
  // place here.
  UdsTable* list = staging({UDS_STRING, UDS_INT, UDS_STRING, UDS_LONG, UDS_INT, UDS_INT, UDS_STRING,
                            UDS_STRING, UDS_STRING});
  for (const OdbcRow& r : rows) {
    UdsRow row = uds_append_new_row(list);
    put_text(row, OCL_NAME, r[2]);
    put_int(row, OCL_TYPE, r[3]);
    put_int(row, OCL_NULLABLE, r[7]);
    put_text(row, OCL_REMARKS, r[8]);
    if (r.size() > kOdbcColumnDefault) put_text(row, OCL_DEFAULT, r[kOdbcColumnDefault]);
    if (r.size() > kOdbcExactType && !r[kOdbcExactType].null) {
      // The engine's own type text is the column's type as it was written: it takes no
      // length or scale from the driver's figures.
      put_text(row, OCL_TYPE_NAME, r[kOdbcExactType]);
      // Type 0 replaces the driver's code set above and is the sign to OdbcImportColumn to add no
      // length. A type text such as "numeric(10,2)" therefore arrives unchanged.
      udsrow_set_int_col(row, OCL_TYPE, 0);
      if (r.size() > kOdbcDomainName) put_text(row, OCL_DOMAIN, r[kOdbcDomainName]);
      continue;
    }
    put_text(row, OCL_TYPE_NAME, r[4]);
    put_int(row, OCL_PRECISION, r[5]);
    put_int(row, OCL_SCALE, r[6]);
  }
  // Works on the finished list, as it corrects the defaults of the staged columns in place.
  OdbcFixColumnDefaults(c, table, list);
  *out = list;
  return 0;
}

// Decides by type code, and for some codes by DBMS too. Code 3 takes no length on Access or
// Paradox, while code 2 is refused only on Access and so keeps its length on Paradox. A code not
// listed takes one.
bool OdbcTypeTakesLength(int32_t dbms, int type) {
  switch (type) {
    case -7:
    case -6:
    case -5:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      return false;
    case -4:
    case -1:
      return !(dbms == 170 || dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182 ||
               dbms == 183 || dbms == 186 || dbms == 187);
    case 2:
      return dbms != DBMS_ACCESS;
    case 3:
      return dbms != DBMS_ACCESS && dbms != DBMS_PARADOX;
    default:
      return true;
  }
}

intptr_t OdbcImportColumn(ServerRecord* c, UdsRow row, intptr_t imported_table, UdsTable* pk_names,
                          const char* owner, const char* table) {
  if (!row) return 0;
  int32_t dbms = dbms_of(c);
  // Takes the type text over from the row: the slot is cleared because kvostr_append may move the
  // text and mem_free releases it below, which would leave the row with a dangling pointer. The
  // row therefore has no type name after this call and cannot be imported a second time.
  hstring type = reinterpret_cast<hstring>(uds_row_val(OCL_TYPE_NAME, row));
  udsrow_set_val(row, OCL_TYPE_NAME, 0);
  int odbc_type = static_cast<int>(uds_row_val(OCL_TYPE, row));
  bool takes = type && odbc_type != 0 && OdbcTypeTakesLength(dbms, odbc_type);
  if (takes && dbms == DBMS_INGRES && strcasecmp(type, "money") == 0) takes = false;
  // A type name that already carries its arguments keeps them as they are.
  if (takes && std::strchr(type, '(')) takes = false;
  auto precision = static_cast<long>(uds_row_val(OCL_PRECISION, row));
  auto scale = static_cast<long>(uds_row_val(OCL_SCALE, row));
  // Precision 10 with scale 2 gives "(10,2)", precision 30 with scale 0 gives "(30)", and a
  // precision of 0 leaves the bare type name. Two positive 64-bit numbers need at most 42 bytes
  // with punctuation and terminator, so 48 are enough.
  if (takes && precision > 0) {
    char args[48];
    if (scale > 0)
      std::snprintf(args, sizeof args, "(%ld,%ld)", precision, scale);
    else
      std::snprintf(args, sizeof args, "(%ld)", precision);
    type = kvostr_append(type, args);
  }
  // The sense is turned round here: NULLABLE 0 becomes null option 1, which means not null, and
  // every other value becomes 0.
  int null_option = uds_row_val(OCL_NULLABLE, row) == 0 ? 1 : 0;
  const char* name = text_of(row, OCL_NAME);
  // 100 marks an ordinary column and 0 a primary key column. A given name list decides alone;
  // without one serverReadPrimaryKey is asked for this single column, and without a table name too
  // the column stays ordinary.
  int key_kind = 100;
  if (pk_names) {
    if (name && uds_col_has_value(pk_names, 0, reinterpret_cast<UdsValue>(name), nullptr, 0))
      key_kind = 0;
  } else if (table) {
    if (serverReadPrimaryKey(c, table, 0, owner, nullptr, name) == 0) key_kind = 0;
  }
  if (dbms == DBMS_ACCESS && key_kind == 0) null_option = 1;
  const char* remarks = text_of(row, OCL_REMARKS);
  if (remarks && !*remarks) remarks = nullptr;  // an empty remark is no comment
  // A key column is never null, whatever the driver says of it (SQLite's INTEGER PRIMARY
  // KEY is reported nullable).
  if (key_kind == 0) null_option = 1;
  const char* default_text = text_of(row, OCL_DEFAULT);
  intptr_t column = ReDbObjectCreate(imported_table, name, type, null_option, 0, key_kind, remarks,
                                     default_text, nullptr, 0, 0, 0, nullptr, nullptr, nullptr);
  mem_free(type);
  // The domain is a property of the created column, so it can only be set once ReDbObjectCreate
  // has returned its handle.
  if (const char* domain = text_of(row, OCL_DOMAIN))
    sql_import_set_phys_str(column, "Domain Name", domain);
  return column;
}

int OdbcReadViewColumns(ServerRecord* c, const char* view, UdsTable* names, const char* owner) {
  OdbcRows rows;
  if (OdbcColumns(c, view, owner, &rows) != 0) return 2;
  int position = 0;
  for (const OdbcRow& r : rows) {
    UdsRow row = uds_append_new_row(names);
    put_text(row, 0, r[2]);
    // Positions count from 1 in the order of the rows, and are written only when the caller's list
    // has a second column to hold them.
    if (uds_get_ncols(names) > 1) udsrow_set_int_col(row, 1, ++position);
  }
  return 0;
}

// ---- Keys and indexes ----------------------------------------------------------------

int OdbcPrimaryKeyRows(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows) {
  if (OdbcCatalogAnswer(c, ODBC_ASK_PRIMARY_KEYS, table, owner, rows)) return 0;
  owner = owner_arg(c, owner);
  return run_call(
      c,
      [&](OdbcContext* ctx, SQLHSTMT s) {
        auto fn = reinterpret_cast<OdbcPrimaryKeysFn>(ctx->api.SQLPrimaryKeys);
        return fn(s, nullptr, 0, text_arg(owner), len_arg(owner), text_arg(table), len_arg(table));
      },
      kOdbcPrimaryKeyPositions, rows);
}

int OdbcPrimaryKeys(ServerRecord* c, const char* table, const char* owner, UdsTable* names) {
  // 2 tells the caller that the key is unknown, whereas a table without a primary key gives 0 and
  // adds no names.
  if (!OdbcHasPrimaryKeys(c)) return 2;
  OdbcRows rows;
  if (OdbcPrimaryKeyRows(c, table, owner, &rows) != 0) return 2;
  // The names in key order (KEY_SEQ), whatever order the rows come in.
  std::vector<std::pair<long, const std::string*>> ordered;
  // The pairs point at the texts inside rows, which must stay unchanged until the names are added.
  // A missing KEY_SEQ counts as 0 and sorts first.
  for (const OdbcRow& r : rows)
    if (!r[0].null)
      ordered.emplace_back(r.size() > 1 && !r[1].null ? std::atol(r[1].text.c_str()) : 0,
                           &r[0].text);
  // Rows (2, B) and (1, A) come out as A, B. The sort is stable, so rows with equal or missing
  // sequence numbers keep the driver's order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : ordered) ReCatalogNameListAdd(names, entry.second->c_str());
  return 0;
}

int OdbcStatistics(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows) {
  if (OdbcCatalogAnswer(c, ODBC_ASK_STATISTICS, table, owner, rows)) return 0;
  owner = owner_arg(c, owner);
  return run_call(
      c,
      [&](OdbcContext* ctx, SQLHSTMT s) {
        auto fn = reinterpret_cast<OdbcStatisticsFn>(ctx->api.SQLStatistics);
        return fn(s, nullptr, 0, text_arg(owner), len_arg(owner), text_arg(table), len_arg(table),
                  1, 0);
      },
      kOdbcStatisticsPositions, rows);
}

// SQLStatistics gives a row for every index column, and this reduces them to one row per index. An
// index on A and B arrives as sequence 1 and 2, and only the first is kept. Null means the call
// failed; a table without indexes gives an empty list.
UdsTable* OdbcReadIndexList(ServerRecord* c, const char* table, const char* owner) {
  OdbcRows rows;
  if (OdbcStatistics(c, table, owner, &rows) != 0) return nullptr;
  UdsTable* list = staging({UDS_STRING, UDS_INT, UDS_INT, UDS_INT});
  bool access = dbms_of(c) == DBMS_ACCESS;
  std::string last;
  for (const OdbcRow& r : rows) {
    // rows: 0 INDEX_NAME, 1 TYPE, 2 NON_UNIQUE, 3 SEQ_IN_INDEX, 4 COLUMN_NAME, 5 COLLATION
    if (r[0].null || r[0].text.empty() || r[1].null || std::atoi(r[1].text.c_str()) == 0) continue;
    // On Access the first row of an index is found by a change of name rather than by
    // SEQ_IN_INDEX, so the rows of one index must come together. Indexes whose names begin with
    // "Reference" are left out.
    if (access) {
      if (strcasecmp(r[0].text.c_str(), last.c_str()) == 0 ||
          strncasecmp(r[0].text.c_str(), "Reference", 9) == 0)
        continue;
      last = r[0].text;
    } else if (r[3].null || std::atoi(r[3].text.c_str()) != 1) {
      continue;
    }
    UdsRow row = uds_append_new_row(list);
    put_text(row, OIL_NAME, r[0]);
    put_int(row, OIL_TYPE, r[1]);
    put_int(row, OIL_NON_UNIQUE, r[2]);
    put_int(row, OIL_POSITION, r[3]);
  }
  return list;
}

intptr_t OdbcImportIndex(ServerRecord*, UdsRow index_row, intptr_t imported_table) {
  if (!index_row) return 0;
  intptr_t group = sql_import_add_key_group(text_of(index_row, OIL_NAME), imported_table, 0);
  // ODBC reports non-uniqueness, so the flag is reversed: NON_UNIQUE 0 passes 1 for a unique key.
  sql_import_set_key_kind(group, imported_table, uds_row_val(OIL_NON_UNIQUE, index_row) == 0, 0);
  if (uds_row_val(OIL_TYPE, index_row) == 1) sql_import_set_key_clustered(group, 1);
  return group;
}

int OdbcReadIndexColumns(ServerRecord* c, UdsRow index_row, const char* table, const char* owner,
                         UdsTable** out) {
  if (out) *out = nullptr;
  OdbcRows rows;
  // The statistics are asked for again, because the staged index row holds only the name, type,
  // uniqueness and first position, not the columns.
  if (!index_row || OdbcStatistics(c, table, owner, &rows) != 0) return 2;
  const char* index = text_of(index_row, OIL_NAME);
  UdsTable* list = staging({UDS_STRING, UDS_INT, UDS_STRING, UDS_BYTE});
  for (const OdbcRow& r : rows) {
    if (r[1].null || std::atoi(r[1].text.c_str()) == 0 || r[0].null || !index ||
        strcasecmp(r[0].text.c_str(), index) != 0)
      continue;
    UdsRow row = uds_append_new_row(list);
    put_text(row, OIC_INDEX, r[0]);
    put_int(row, OIC_TYPE, r[1]);
    put_text(row, OIC_COLUMN, r[4]);
    // The collation is kept as its character code, so "D" is stored as 68, and 0 means that the
    // driver gave no sort order. OdbcImportIndexColumn turns it back into a letter.
    udsrow_set_int_col(row, OIC_COLLATION, r[5].null || r[5].text.empty() ? 0 : r[5].text[0]);
  }
  // Without an out pointer nobody would own the list, so it is released here; the result still
  // tells that the read worked.
  if (out)
    *out = list;
  else
    uds_delete(list);
  return 0;
}

intptr_t OdbcImportIndexColumn(ServerRecord*, UdsRow column_row, intptr_t key_group) {
  if (!column_row) return 0;
  intptr_t member = sql_import_add_key_member(key_group, text_of(column_row, OIC_COLUMN));
  if (std::toupper(static_cast<int>(uds_row_val(OIC_COLLATION, column_row))) == 'D')
    sql_import_set_member_keyword(member, "DESC");
  return member;
}

// ---- Foreign keys --------------------------------------------------------------------

int OdbcDeleteRuleCode(int rule) {
  switch (rule) {
    case 0:
      return 10005;  // cascade
    case 2:
      return 10006;  // set null
    case 4:
      return 10007;  // set default
    default:
      return 10004;  // restrict, and no action (3)
  }
}
// Unlike the delete codes, a rule without a case gets no explicit restrict code here but 0.
int OdbcUpdateRuleCode(int rule) {
  switch (rule) {
    case 0:
      return 10001;
    case 2:
      return 10002;
    case 4:
      return 10003;
    default:
      return 0;  // restrict and no action: the importer's default for update
  }
}

int OdbcForeignKeys(ServerRecord* c, const char* table, const char* owner, int reversed,
                    OdbcRows* rows) {
  if (!OdbcHasForeignKeys(c)) return 2;
  // Read-ahead answers exist only for the keys a table holds itself; the reversed question, which
  // keys refer to the table, goes to the driver.
  if (!reversed && OdbcCatalogAnswer(c, ODBC_ASK_FOREIGN_KEYS, table, owner, rows)) return 0;
  owner = owner_arg(c, owner);
  return run_call(
      c,
      [&](OdbcContext* ctx, SQLHSTMT s) {
        auto fn = reinterpret_cast<OdbcForeignKeysFn>(ctx->api.SQLForeignKeys);
        // The side on which the table is passed sets the direction. As the primary key table it
        // returns the keys of other tables that refer to it; as the foreign key table it returns
        // its own keys.
        if (reversed)
          return fn(s, nullptr, 0, text_arg(owner), len_arg(owner), text_arg(table), len_arg(table),
                    nullptr, 0, nullptr, 0, nullptr, 0);
        return fn(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, text_arg(owner),
                  len_arg(owner), text_arg(table), len_arg(table));
      },
      kOdbcForeignKeyPositions, rows);
}

namespace {

// Foreign-key rows: 0 PKTABLE_SCHEM, 1 PKTABLE_NAME, 2 PKCOLUMN_NAME, 3 FKTABLE_SCHEM,
// 4 FKTABLE_NAME, 5 FKCOLUMN_NAME, 6 KEY_SEQ, 7 UPDATE_RULE, 8 DELETE_RULE, 9 FK_NAME.
const std::string& other_owner(const OdbcRow& r, int reversed) { return r[reversed ? 3 : 0].text; }
// The table at the far end of the key: the parent for a table's own keys, the referring child when
// reversed.
const OdbcCell& other_table(const OdbcRow& r, int reversed) { return r[reversed ? 4 : 1]; }

// Null and empty count as the same, since an empty owner is staged as null and must still match
// its row when the columns are read. Other texts are compared with case.
bool same_text(const char* a, const OdbcCell& b) {
  if (b.null || b.text.empty()) return !a || !*a;
  return a && b.text == a;
}

}  // namespace

namespace {

// A foreign key written without a column list (REFERENCES parent) refers to the parent's
// primary key: SQLite then reports no parent columns, and the pairs take the parent's key
// columns in key order.
void name_parent_key_columns(ServerRecord* c, const char* parent, const char* parent_owner,
                             UdsTable* pairs) {
  auto unnamed = [](UdsRow row) { return !text_of(row, 2) || !*text_of(row, 2); };
  bool missing = false;
  for (int i = 0; i < uds_get_nslots(pairs); ++i)
    if (UdsRow row = uds_row_by_index(pairs, i); row && unnamed(row)) missing = true;
  if (!missing || !parent) return;
  // The parent's key is looked up only when a pair lacks its column, which saves a catalogue call
  // for every fully reported foreign key.
  UdsTable* names = ReCatalogNameList(c);
  if (OdbcPrimaryKeys(c, parent, parent_owner, names) == 0) {
    int key = 0;
    for (int i = 0; i < uds_get_nslots(pairs); ++i) {
      UdsRow row = uds_row_by_index(pairs, i);
      if (!row) continue;
      // Pairs beyond the parent's key columns find no name and stay unnamed.
      UdsRow name = key < uds_get_nslots(names) ? uds_row_by_index(names, key) : nullptr;
      // Counts pairs that already have a name as well, so the second pair always takes the
      // parent's second key column.
      ++key;
      if (unnamed(row) && name && text_of(name, 0)) {
        udsrow_set_string_col(row, 2, kvostr_dup(text_of(name, 0)));
      }
    }
  }
  uds_delete(names);
}

}  // namespace

int OdbcReadForeignKeys(ServerRecord* c, const char* table, const char* owner, UdsTable* fk_list,
                        int reversed) {
  OdbcRows rows;
  int rc = OdbcForeignKeys(c, table, owner, reversed, &rows);
  if (rc != 0) return rc;
  for (const OdbcRow& r : rows) {
    // A key of three columns gives three rows with KEY_SEQ 1 to 3; keeping only the first lists
    // each key once. OdbcReadForeignKeyColumns fetches the column pairs later.
    if (r[6].null || std::atoi(r[6].text.c_str()) != 1) continue;
    UdsRow row = uds_append_new_row(fk_list);
    put_text(row, 0, r[9]);  // the constraint name, when the data source gives one
    udsrow_set_string_col(row, 1, kvostr_dup_opt(owner));
    put_text(row, 5, other_table(r, reversed));
    OdbcCell o{other_owner(r, reversed).empty(), other_owner(r, reversed)};
    put_text(row, 6, o);
    // A missing rule is passed as 1, which falls to the default branch and gives 10004 here and 0
    // for the update. Passing 0 would turn it into a cascade.
    udsrow_set_int_col(row, 8, OdbcDeleteRuleCode(r[8].null ? 1 : std::atoi(r[8].text.c_str())));
    udsrow_set_int_col(row, 9, OdbcUpdateRuleCode(r[7].null ? 1 : std::atoi(r[7].text.c_str())));
  }
  // Has to wait until every key is in the list, since only then can repeated entries be
  // recognised.
  ReNumberDuplicates(fk_list, 0);
  return 0;
}

int OdbcReadForeignKeyColumns(ServerRecord* c, UdsRow fk_row, UdsTable* pairs, const char* table,
                              const char* owner, int reversed) {
  if (!fk_row) return 2;
  OdbcRows rows;
  int rc = OdbcForeignKeys(c, table, owner, reversed, &rows);
  if (rc != 0) return rc;
  const char* other = text_of(fk_row, 5);
  const char* other_owner_name = text_of(fk_row, 6);
  const char* key_name = text_of(fk_row, 0);
  // The key's number, from 0, among keys to the same other table; it is used only when the key has
  // no name.
  auto number = static_cast<int>(uds_row_val(2, fk_row));
  int ordinal = -1;
  long previous = -1;
  for (const OdbcRow& r : rows) {
    if (!same_text(other, other_table(r, reversed))) continue;
    OdbcCell o{other_owner(r, reversed).empty(), other_owner(r, reversed)};
    if (!same_text(other_owner_name, o)) continue;
    bool mine;
    if (key_name && *key_name) {
      // Keys with names are told apart by name, whatever order the rows come in.
      mine = same_text(key_name, r[9]);
    } else {
      // Unnamed keys to one table are told apart by their place within each KEY_SEQ. Two keys of
      // two columns arrive as 1, 1, 2, 2 and get the ordinals 0, 1, 0, 1, so number 1 takes the
      // second and fourth rows. This needs rows sorted by KEY_SEQ, and the counting must follow
      // the table and owner tests so that other tables' rows don't shift it.
      long sequence = r[6].null ? 0 : std::atol(r[6].text.c_str());
      ordinal = sequence != previous ? 0 : ordinal + 1;
      previous = sequence;
      mine = ordinal == number;
    }
    if (!mine) continue;
    UdsRow row = uds_append_new_row(pairs);
    // Column 0 takes the column of the table asked about and column 2 that of the other table, so
    // the two source cells swap when reversed.
    put_text(row, 0, r[reversed ? 2 : 5]);
    put_text(row, 2, r[reversed ? 5 : 2]);
  }
  // Only in this direction is the other table the parent. When reversed, column 2 holds the
  // child's columns, which the child's own primary key must not fill.
  if (!reversed) name_parent_key_columns(c, other, other_owner_name, pairs);
  return 0;
}
