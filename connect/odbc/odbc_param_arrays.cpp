// Parameter arrays of the ODBC driver: a prepared statement's parameters bound column-wise
// to arrays of values, and one execution for every set of them, so that a table of many
// rows is written in a few round trips instead of one per row. The statement is set back
// to one parameter set after each such execution, so that the row-at-a-time calls that
// follow work as before.
#include "companions/resources/catalog_queries.h"
#include "connect/odbc/odbc_catalog.h"
#include "connect/odbc/odbc_driver.h"

namespace {

bool statement_of(ServerRecord* c, OdbcContext** ctx) {
  *ctx = OdbcGetContext(c);
  return *ctx && (*ctx)->statement && (*ctx)->api.SQLSetStmtAttr && (*ctx)->api.SQLBindParameter;
}

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

SQLRETURN set_attr(OdbcContext* ctx, SQLINTEGER attribute, SQLPOINTER value) {
  return ctx->api.SQLSetStmtAttr(ctx->statement, attribute, value, 0);
}

// One parameter set, none counted: the statement as the single-row calls expect it.
void back_to_one_set(OdbcContext* ctx) {
  set_attr(ctx, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}));
  set_attr(ctx, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr);
}

}  // namespace

bool OdbcHasParamArrays(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->api.SQLSetStmtAttr || !ctx->api.SQLBindParameter) return false;
  // Only the engines whose drivers are known to run and count every set: a driver that took
  // the attribute and ran one set would lose rows without a word.
  int engine = OdbcEngineOf(c);
  return engine == CATALOG_ENGINE_POSTGRES || engine == CATALOG_ENGINE_SQLITE;
}

bool OdbcHasArrayInsert(ServerRecord* c) {
  // PostgreSQL takes a whole column as one array value and spreads it into rows with
  // unnest: one statement and one parameter per column for many rows.
  return OdbcHasParamArrays(c) && OdbcEngineOf(c) == CATALOG_ENGINE_POSTGRES;
}

int OdbcBindParamArray(ServerRecord* c, int number, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                       void* values, SQLLEN width, SQLLEN* lengths) {
  OdbcContext* ctx;
  if (number < 1 || !statement_of(c, &ctx)) return 2;
  SQLULEN size = c_type == SQL_C_CHAR ? static_cast<SQLULEN>(width > 1 ? width - 1 : 1) : 0;
  SQLRETURN rc = ctx->api.SQLBindParameter(ctx->statement, static_cast<SQLUSMALLINT>(number),
                                           SQL_PARAM_INPUT, c_type, sql_type, size, 0, values,
                                           c_type == SQL_C_CHAR ? width : 0, lengths);
  if (!ok(rc)) OdbcReportError(ctx, c);
  return ok(rc) ? 0 : 2;
}

int OdbcPrepareParamArray(ServerRecord* c, const char* text) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (ctx && ctx->statement) ctx->api.SQLFreeStmt(ctx->statement, SQL_RESET_PARAMS);
  return OdbcPrepare(c, text);
}

int OdbcExecuteParamArray(ServerRecord* c, SQLULEN rows) {
  OdbcContext* ctx;
  if (!statement_of(c, &ctx) || rows == 0) return 2;
  SQLULEN processed = 0;
  if (!ok(set_attr(ctx, SQL_ATTR_PARAM_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN))) ||
      !ok(set_attr(ctx, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows))) ||
      !ok(set_attr(ctx, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed))) {
    back_to_one_set(ctx);
    return 2;
  }
  int rc = OdbcExecute(c);
  back_to_one_set(ctx);
  // A driver that took the attributes but ran fewer sets has not written every row.
  if (rc == 0 && processed != rows) rc = 2;
  return rc;
}
