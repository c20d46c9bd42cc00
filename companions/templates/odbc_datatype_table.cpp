// The ODBC datatype table (resource id 4028): ODBC's SQL type names at the positions of the
// common order of every datatype table, so that a column's datatype converts from its
// DBMS's table to the names outside callers know. Positions without an ODBC type of their
// own name the type that holds such values, flagged never found. Decimal and numeric keep
// precision and scale; character and binary types keep a length.
#include "companions/templates/templates.h"

namespace {

enum : uint32_t {
  X = 0x1,   // never found by a lookup, never a conversion source
  A = 0x2,   // takes arguments
  K = 0x40,  // keep the scale when arguments are carried over
  S = 0x1000,
  N = 0x2000,
  T = 0x4000,
  B = 0x8000,
};

const TmplDatatypeRow kOdbc[] = {
    {"CHAR", 1, 1, A | S},            // 0 fixed character
    {"VARCHAR", 1, 1, A | S},         // 1 variable character
    {"LONGVARCHAR", 0, 16, S},        // 2 long character
    {"INTEGER", 0, 4, N},             // 3 integer
    {"SMALLINT", 0, 2, N},            // 4 small integer
    {"TINYINT", 0, 1, N},             // 5 tiny integer
    {"BIGINT", 0, 8, N},              // 6 big integer
    {"DECIMAL", 1, 8, A | K | N},     // 7 decimal
    {"NUMERIC", 1, 8, A | K | N},     // 8 numeric
    {"FLOAT", 0, 8, N},               // 9 float
    {"REAL", 0, 4, N},                // 10 real
    {"DOUBLE", 0, 8, N},              // 11 double precision
    {"DECIMAL(19,4)", 0, 8, X | N},   // 12 money
    {"DECIMAL(10,4)", 0, 4, X | N},   // 13 small money
    {"DATE", 0, 4, T},                // 14 date
    {"TIME", 0, 4, T},                // 15 time
    {"TIMESTAMP", 0, 8, T},           // 16 date and time
    {"TIMESTAMP", 0, 4, X | T},       // 17 small date and time
    {"TIMESTAMP", 0, 8, X | T},       // 18 timestamp
    {"INTERVAL", 0, 8, T},            // 19 interval
    {"BINARY", 1, 1, A | B},          // 20 fixed binary
    {"VARBINARY", 1, 1, A | B},       // 21 variable binary
    {"LONGVARBINARY", 0, 16, B},      // 22 long binary
    {"BIT", 0, 1, 0},                 // 23 bit / logical
    {"WCHAR", 2, 2, A | S},           // 24 graphic
    {"WVARCHAR", 2, 2, A | S},        // 25 variable graphic
    {"WLONGVARCHAR", 0, 16, S},       // 26 long graphic
    {"WCHAR", 2, 2, X | A | S},       // 27 national character
    {"WVARCHAR", 2, 2, X | A | S},    // 28 national varying character
    {"LONGVARCHAR", 0, 16, X | S},    // 29 character large object
    {"LONGVARBINARY", 0, 16, X | B},  // 30 binary large object
    {"WLONGVARCHAR", 0, 16, X | S},   // 31 double-byte large object
    {"INTEGER", 0, 4, X | N},         // 32 serial
    {"BINARY(8)", 0, 8, X | B},       // 33 row version
    {"CHAR(18)", 0, 18, X | S},       // 34 row id
    {"LONGVARBINARY", 0, 16, X | B},  // 35 OLE object / picture
};
static_assert(sizeof(kOdbc) / sizeof(kOdbc[0]) == kTmplDatatypePositions,
              "the ODBC datatype table must list every common position");
const TmplDatatypeTable kTable4028(4028, kOdbc, sizeof(kOdbc) / sizeof(kOdbc[0]));

}  // namespace
