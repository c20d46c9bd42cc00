// The few types, constants and entry-point signatures of the ODBC call interface that the
// driver uses. The driver manager is loaded at run time and its entry points are looked up
// by name, so nothing here links against it. Handles are pointer-sized and length
// indicators are SQLLEN, as the 64-bit driver managers define them.
#pragma once

#include <cstdint>

typedef int16_t SQLRETURN;
typedef int16_t SQLSMALLINT;
typedef uint16_t SQLUSMALLINT;
typedef int32_t SQLINTEGER;
typedef uint32_t SQLUINTEGER;
typedef intptr_t SQLLEN;
typedef uintptr_t SQLULEN;
typedef unsigned char SQLCHAR;
typedef void* SQLPOINTER;
typedef void* SQLHANDLE;
typedef SQLHANDLE SQLHENV;
typedef SQLHANDLE SQLHDBC;
typedef SQLHANDLE SQLHSTMT;
typedef void* SQLHWND;

// The C library's timestamp record as the data sources exchange it (16 bytes).
struct OdbcTimestamp {
  SQLSMALLINT year;
  SQLUSMALLINT month;
  SQLUSMALLINT day;
  SQLUSMALLINT hour;
  SQLUSMALLINT minute;
  SQLUSMALLINT second;
  SQLUINTEGER fraction;
};
static_assert(sizeof(OdbcTimestamp) == 16);

enum : SQLRETURN {
  SQL_SUCCESS = 0,
  SQL_SUCCESS_WITH_INFO = 1,
  SQL_NO_DATA_FOUND = 100,
  SQL_ERROR = -1,
  SQL_INVALID_HANDLE = -2,
};

enum : SQLLEN { SQL_NULL_DATA = -1, SQL_NO_TOTAL = -4, SQL_NTS = -3 };

// C types and SQL types.
enum : SQLSMALLINT {
  SQL_C_CHAR = 1,
  SQL_C_LONG = 4,
  SQL_C_SHORT = 5,
  SQL_C_DOUBLE = 8,
  SQL_C_TINYINT = -6,
  SQL_C_BINARY = -2,
  SQL_C_DEFAULT = 99,
  SQL_C_TIMESTAMP = 11,
  SQL_CHAR = 1,
  SQL_DECIMAL = 3,
  SQL_INTEGER = 4,
  SQL_SMALLINT = 5,
  SQL_TIMESTAMP = 11,
  SQL_VARCHAR = 12,
  SQL_LONGVARCHAR = -1,
  SQL_LONGVARBINARY = -2,
  SQL_VARBINARY = -3,
  SQL_TINYINT = -6,
};

enum : SQLUSMALLINT {
  SQL_DROP = 1,
  SQL_COMMIT = 0,
  SQL_ROLLBACK = 1,
  SQL_FETCH_NEXT = 1,
  SQL_FETCH_FIRST = 2,
  SQL_DRIVER_NOPROMPT = 0,
  SQL_DATABASE_NAME = 16,
  SQL_DBMS_NAME = 17,
  SQL_DBMS_VER = 18,
  SQL_IDENTIFIER_QUOTE_CHAR = 29,
  SQL_MAX_OWNER_NAME_LEN = 32,
  SQL_API_SQLFOREIGNKEYS = 60,
  SQL_API_SQLPRIMARYKEYS = 65,
  SQL_AUTOCOMMIT = 102,
  SQL_COLUMN_NAME = 1,
  SQL_COLUMN_TYPE = 2,
  SQL_PARAM_INPUT = 1,
  SQL_PARAM_INPUT_OUTPUT = 2,
};

// Entry points, in the order the driver looks them up.
typedef SQLRETURN (*OdbcAllocConnectFn)(SQLHENV, SQLHDBC*);
typedef SQLRETURN (*OdbcAllocEnvFn)(SQLHENV*);
typedef SQLRETURN (*OdbcAllocStmtFn)(SQLHDBC, SQLHSTMT*);
typedef SQLRETURN (*OdbcFreeHandleFn)(SQLHANDLE);
typedef SQLRETURN (*OdbcFreeStmtFn)(SQLHSTMT, SQLUSMALLINT);
typedef SQLRETURN (*OdbcConnectFn)(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                   SQLSMALLINT);
typedef SQLRETURN (*OdbcDriverConnectFn)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                                         SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT);
typedef SQLRETURN (*OdbcDisconnectFn)(SQLHDBC);
typedef SQLRETURN (*OdbcErrorFn)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                                 SQLSMALLINT, SQLSMALLINT*);
typedef SQLRETURN (*OdbcStmtFn)(SQLHSTMT);
typedef SQLRETURN (*OdbcPrepareFn)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
typedef SQLRETURN (*OdbcDataSourcesFn)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                       SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
typedef SQLRETURN (*OdbcGetDataFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                   SQLLEN*);
typedef SQLRETURN (*OdbcGetInfoFn)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
typedef SQLRETURN (*OdbcBindColFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                   SQLLEN*);
typedef SQLRETURN (*OdbcTransactFn)(SQLHENV, SQLHDBC, SQLUSMALLINT);
typedef SQLRETURN (*OdbcGetFunctionsFn)(SQLHDBC, SQLUSMALLINT, SQLUSMALLINT*);
typedef SQLRETURN (*OdbcSetParamFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN,
                                    SQLSMALLINT, SQLPOINTER, SQLLEN*);
typedef SQLRETURN (*OdbcNumResultColsFn)(SQLHSTMT, SQLSMALLINT*);
typedef SQLRETURN (*OdbcBindParameterFn)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                         SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN,
                                         SQLLEN*);
typedef SQLRETURN (*OdbcColAttributesFn)(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER,
                                         SQLSMALLINT, SQLSMALLINT*, SQLLEN*);
typedef SQLRETURN (*OdbcSetConnectOptionFn)(SQLHDBC, SQLUSMALLINT, SQLULEN);
typedef SQLRETURN (*OdbcSetStmtAttrFn)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);

// Statement attributes of parameter arrays (bound column-wise: one array per parameter).
enum : SQLINTEGER {
  SQL_ATTR_PARAM_BIND_TYPE = 18,
  SQL_ATTR_PARAM_STATUS_PTR = 20,
  SQL_ATTR_PARAMS_PROCESSED_PTR = 21,
  SQL_ATTR_PARAMSET_SIZE = 22,
};
enum : SQLULEN { SQL_PARAM_BIND_BY_COLUMN = 0 };
enum : SQLUSMALLINT { SQL_RESET_PARAMS = 3 };
