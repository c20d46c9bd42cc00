// Rows of the ODBC catalogue calls as texts, shared by the readers and by the read-ahead
// of one import, which asks the same calls over extra connections at once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "connect/odbc/odbc_driver.h"

struct OdbcCell {
  bool null;
  std::string text;
};
using OdbcRow = std::vector<OdbcCell>;
using OdbcRows = std::vector<OdbcRow>;

typedef SQLRETURN (*OdbcTablesFn)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                  SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
typedef SQLRETURN (*OdbcColumnsFn)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                   SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
typedef SQLRETURN (*OdbcStatisticsFn)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                      SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT);
typedef SQLRETURN (*OdbcPrimaryKeysFn)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                       SQLCHAR*, SQLSMALLINT);
typedef SQLRETURN (*OdbcForeignKeysFn)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                       SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                       SQLSMALLINT, SQLCHAR*, SQLSMALLINT);

// The result columns each call reads, in row order.
// SQLColumns: schema, table, COLUMN_NAME, DATA_TYPE, TYPE_NAME, COLUMN_SIZE, DECIMAL_DIGITS,
// NULLABLE, REMARKS, COLUMN_DEF. The read-ahead may add two cells from the engine's own catalogue:
// the column's exact type text (kOdbcExactType) and the name of its domain (kOdbcDomainName, null
// for a column of a plain type).
inline const std::vector<int> kOdbcColumnPositions = {2, 3, 4, 5, 6, 7, 9, 11, 12, 13};
enum : size_t { kOdbcColumnDefault = 9, kOdbcExactType = 10, kOdbcDomainName = 11 };
// SQLStatistics: INDEX_NAME, TYPE, NON_UNIQUE, ORDINAL_POSITION, COLUMN_NAME, ASC_OR_DESC.
inline const std::vector<int> kOdbcStatisticsPositions = {6, 7, 4, 8, 9, 10};
// SQLPrimaryKeys: COLUMN_NAME, KEY_SEQ.
inline const std::vector<int> kOdbcPrimaryKeyPositions = {4, 5};
// SQLForeignKeys: PK schema, table, column; FK schema, table, column; KEY_SEQ, UPDATE_RULE,
// DELETE_RULE, FK_NAME.
inline const std::vector<int> kOdbcForeignKeyPositions = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12};

// SQLTables: schema, TABLE_NAME, REMARKS.
inline const std::vector<int> kOdbcTablePositions = {2, 3, 5};

// Reads every row of the open result: the wanted columns as texts (NULL marked).
void OdbcFetchRows(const OdbcEntries& api, SQLHSTMT statement, const std::vector<int>& positions,
                   OdbcRows* rows);

enum OdbcAsk : int {
  ODBC_ASK_COLUMNS,
  ODBC_ASK_PRIMARY_KEYS,
  ODBC_ASK_STATISTICS,
  ODBC_ASK_FOREIGN_KEYS,
  ODBC_ASK_TABLES,
  ODBC_ASK_COUNT
};
// SQLTables on the connection's statement: the tables (and views) of the owner matching the
// name pattern (null: all), system tables with them when asked; 0, or 2 when the call fails.
int OdbcTables(ServerRecord* c, int system_tables, const char* table, const char* owner, int views,
               int no_tables, OdbcRows* rows);

// SQLColumns of the table (only its own rows: the name is a pattern to the call), with the
// exact types on PostgreSQL; SQLStatistics of every index of the table; SQLForeignKeys of
// the keys leaving the table (reversed: reaching it). 0, or 2 when the call fails.
int OdbcColumns(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows);
int OdbcStatistics(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows);
int OdbcForeignKeys(ServerRecord* c, const char* table, const char* owner, int reversed,
                    OdbcRows* rows);

// On PostgreSQL (SQL_DBMS_NAME), adds to the table's column rows the exact type texts and
// domain names of its catalogue, read once per connection; nothing on other data sources.
void OdbcAddExactTypes(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows);

// On PostgreSQL (SQL_DBMS_NAME), the rows SQLPrimaryKeys, SQLStatistics (every index) or
// SQLForeignKeys (the keys leaving a table) give for every table of the schema, read by one
// catalogue query in the call's own layout and row order, the result columns at the positions kept;
// by table name. False on other data sources, for other asks, or when the query fails.
bool OdbcPostgresKeyRows(ServerRecord* c, OdbcAsk ask, const std::string& owner,
                         const std::vector<int>& positions,
                         std::map<std::string, OdbcRows>* by_table);

// The rows read ahead for the table and owner: true (rows filled) when there are.
bool OdbcCatalogAnswer(ServerRecord* c, OdbcAsk ask, const char* table, const char* owner,
                       OdbcRows* rows);
