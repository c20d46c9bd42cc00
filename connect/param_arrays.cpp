// Parameter arrays of the server layer: the ODBC kinds bind a prepared statement's
// parameters to arrays and run it once for all their rows; the other kinds have none and
// write row by row.
#include "connect/odbc/odbc_driver.h"
#include "connect/server.h"

bool serverHasParamArrays(ServerRecord* c) {
  return c && server_kind_is_odbc(serverGetConnectKind(c)) && OdbcHasParamArrays(c);
}

bool serverHasArrayInsert(ServerRecord* c) {
  return serverHasParamArrays(c) && OdbcHasArrayInsert(c);
}

int serverPrepareParamArray(ServerRecord* c, const char* text) {
  if (!serverHasParamArrays(c) || !text) return 2;
  return OdbcPrepareParamArray(c, text);
}

int serverBindParamArray(ServerRecord* c, int position, uint16_t type, void* values, intptr_t width,
                         intptr_t* lengths) {
  if (!serverHasParamArrays(c)) return 2;
  if (type == UDS_LONG || type == UDS_INT)
    return OdbcBindParamArray(c, position, SQL_C_LONG, SQL_INTEGER, values, 0, lengths);
  SQLSMALLINT sql_type = type == UDS_TEXT || type == UDS_TEXT_REF ? SQL_LONGVARCHAR : SQL_VARCHAR;
  return OdbcBindParamArray(c, position, SQL_C_CHAR, sql_type, values, width, lengths);
}

int serverExecuteParamArray(ServerRecord* c, uint32_t rows) {
  if (!serverHasParamArrays(c)) return 2;
  c->paramCounter = 0;
  return OdbcExecuteParamArray(c, rows);
}
