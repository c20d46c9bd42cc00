// The built-in datatype names of each DBMS that fill the datatype combo boxes of the
// editors. "()" marks where a length goes and "(,)" a precision and scale.
#include "dbms/builtin_types.h"

#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

#ifndef CB_SETEDITSEL
// Picks the datatype names that fit a DBMS and its version, and runs the combo boxes that offer
// them. kvoInitBuiltinDtype asks dbms_builtin_field_types for a list and passes it on to fill the
// combo; the choice falls on a version-bound list or on the DBMS's slot in a table that is filled
// on first use. When the user picks a name, kvoHandleBuiltinDtype selects what stands between its
// parentheses. The table and the flag that steers the handler are shared by all dialogs and are
// cleared on a reset.
#define CB_SETEDITSEL 0x0142
#endif
#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#endif

namespace {

// A null pointer ends this list and each of those below. No length is kept beside them, so a list
// without it would be read past its end.
const char* const kDb2[] = {"INTEGER",
                            "SMALLINT",
                            "FLOAT()",
                            "CHAR",
                            "CHAR()",
                            "DATE",
                            "TIME",
                            "TIMESTAMP",
                            "DECIMAL",
                            "DECIMAL(,)",
                            "REAL",
                            "FLOAT",
                            "CHARACTER",
                            "CHARACTER()",
                            "LONG VARCHAR",
                            "VARCHAR()",
                            "GRAPHIC",
                            "GRAPHIC()",
                            "LONG VARGRAPHIC",
                            "VARGRAPHIC()",
                            nullptr};

const char* const kSmartstar[] = {"INTEGER", "SMALLINT", "DECIMAL(,)", "CHAR()", "VARCHAR()",
                                  "DATE",    "DECIMAL",  "FLOAT",      nullptr};

// Serves SQL Server up to version 4 and also Sybase up to version 4.
const char* const kSqlServer[] = {
    "int",      "smallint",  "tinyint",     "float",         "char()", "varchar()",
    "text",     "binary()",  "varbinary()", "image",         "bit",    "money",
    "datetime", "timestamp", "smallmoney",  "smalldatetime", "real",   nullptr};

// For SQL Server above version 4. Unlike kSqlServer it has decimal and numeric, and it offers bare
// forms such as "char" beside "char()".
const char* const kSqlServer6[] = {
    "binary",     "binary()",  "varbinary", "varbinary()",   "char",    "char()",
    "varchar",    "varchar()", "datetime",  "smalldatetime", "decimal", "decimal()",
    "decimal(,)", "numeric",   "numeric()", "numeric(,)",    "float",   "float()",
    "real",       "int",       "smallint",  "tinyint",       "money",   "smallmoney",
    "bit",        "timestamp", "text",      "image",         nullptr};

// For Sybase above version 4: the 17 names of kSqlServer plus three forms each of decimal and
// numeric, 23 in all.
const char* const kSybase[] = {
    "int",      "smallint",  "tinyint",     "decimal",       "decimal()", "decimal(,)",
    "numeric",  "numeric()", "numeric(,)",  "float",         "char()",    "varchar()",
    "text",     "binary()",  "varbinary()", "image",         "bit",       "money",
    "datetime", "timestamp", "smallmoney",  "smalldatetime", "real",      nullptr};

// In "NUMBER(*)" the parentheses stand at positions 6 and 8, so picking it selects the star, from
// 7 to 8.
const char* const kOracle[] = {
    "CHAR()",       "CHARACTER()", "VARCHAR()",    "VARCHAR2()", "DATE",      "LONG",
    "LONG VARCHAR", "NUMBER",      "NUMBER()",     "NUMBER(,)",  "NUMBER(*)", "DECIMAL()",
    "DECIMAL(,)",   "FLOAT",       "INTEGER",      "SMALLINT",   "RAW()",     "LONG RAW",
    "ROWID",        "MLSLABEL",    "RAW MLSLABEL", nullptr};

const char* const kIngres[] = {"char()",   "varchar()", "c",        "text()",   "integer",
                               "integer4", "integer1",  "smallint", "integer2", "float",
                               "float8",   "float4",    "date",     "money",    nullptr};

// Replaces kIngres from version 1 on. It adds the three byte types, long varchar, decimal and
// float() to the names there.
const char* const kOpenIngres[] = {
    "byte",    "byte varying", "long byte", "char()",   "varchar()", "long varchar", "c",
    "decimal", "text()",       "integer",   "integer1", "integer4",  "smallint",     "integer2",
    "float",   "float4",       "float8",    "float()",  "date",      "money",        nullptr};

const char* const kSqlBase[] = {
    "CHAR()", "DATE",      "DATETIME",     "DECIMAL", "DECIMAL(,)", "DOUBLE PRECISION",
    "FLOAT",  "INTEGER",   "LONG VARCHAR", "NUMBER",  "NUMBER()",   "SMALLINT",
    "TIME",   "TIMESTAMP", "VARCHAR()",    nullptr};

// Fills two slots of kMainLists, 7 and 11, so a change here reaches two DBMS ids.
const char* const kDbase4[] = {"Character()", "Float(,)", "Numeric(,)", "Date",
                               "Logical",     "Memo",     nullptr};

// These names carry numbers where other lists have empty parentheses. Picking "DECIMAL(6,0)"
// selects "6,0", from 8 to 11, which the user can keep or type over.
const char* const kNetWareSql[] = {
    "AUTOINC(2)", "BFLOAT(4)",    "BIT(1)",     "CHARACTER(1)", "DATE(4)", "DECIMAL(6,0)",
    "FLOAT(4)",   "INT(2)",       "LOGICAL(1)", "LSTRING(1)",   "LVAR(2)", "MONEY(6,2)",
    "NOTE(1)",    "NUMERIC(6,0)", "TIME(4)",    "ZSTRING(1)",   nullptr};

// The words in angle brackets are left for the user to find and replace, as kvoHandleBuiltinDtype
// looks only for parentheses.
const char* const kInformix[] = {"char",
                                 "nchar",
                                 "character",
                                 "char()",
                                 "nchar()",
                                 "character()",
                                 "date",
                                 "datetime <large> to <small>",
                                 "decimal",
                                 "decimal(,)",
                                 "dec",
                                 "dec(,)",
                                 "numeric",
                                 "numeric(,)",
                                 "float",
                                 "float()",
                                 "double precision",
                                 "double precision()",
                                 "integer",
                                 "int",
                                 "interval <large> to <small>",
                                 "money",
                                 "money(,)",
                                 "serial",
                                 "serial(1)",
                                 "serial()",
                                 "smallfloat",
                                 "real",
                                 "smallint",
                                 "text",
                                 "byte",
                                 "varchar()",
                                 "nvarchar()",
                                 nullptr};

// The names of kDbase4 without Float(,). This list also fills two slots, 10 and 12.
const char* const kDbase3[] = {"Character()", "Numeric(,)", "Date", "Logical", "Memo", nullptr};

const char* const kRdb[] = {"CHAR",
                            "CHAR()",
                            "VARCHAR()",
                            "LONG VARCHAR",
                            "TINYINT",
                            "TINYINT()",
                            "SMALLINT",
                            "SMALLINT()",
                            "INTEGER",
                            "INTEGER()",
                            "BIGINT",
                            "BIGINT()",
                            "QUADWORD",
                            "QUADWORD()",
                            "LIST OF BYTE VARYING",
                            "LIST OF BYTE VARYING()",
                            "DECIMAL",
                            "DECIMAL()",
                            "DECIMAL(,)",
                            "NUMERIC",
                            "NUMERIC()",
                            "NUMERIC(,)",
                            "FLOAT",
                            "FLOAT()",
                            "REAL",
                            "DOUBLE PRECISION",
                            "DATE",
                            "DATE ANSI",
                            "DATE VMS",
                            "TIME",
                            "TIME()",
                            "TIMESTAMP",
                            "TIMESTAMP()",
                            "INTERVAL <large>",
                            "INTERVAL <large> TO <small>",
                            "NCHAR",
                            "NCHAR()",
                            "NCHAR VARYING",
                            "NCHAR VARYING()",
                            "NATIONAL CHAR",
                            "NATIONAL CHAR()",
                            "NATIONAL CHAR VARYING",
                            "NATIONAL CHAR VARYING()",
                            nullptr};

const char* const kAdabas[] = {"A()",     "AL()", "AV()", "B()",  "BL()", "BV()", "D",
                               "F()",     "G()",  "GL()", "GV()", "I()",  "L",    "N/U()",
                               "NS/US()", "P()",  "PS()", "T",    "TS",   "bb",   nullptr};

const char* const kWatcom[] = {
    "BINARY()",   "BIT",     "CHAR()",        "DATE",     "DATETIME",    "DECIMAL(,)",   "DOUBLE",
    "FLOAT",      "IMAGE",   "INT",           "INTEGER",  "LONG BINARY", "LONG VARCHAR", "MONEY",
    "NUMERIC(,)", "REAL",    "SMALLDATETIME", "SMALLINT", "SMALLMONEY",  "TEXT",         "TIME",
    "TIMESTAMP",  "TINYINT", "VARCHAR()",     nullptr};

const char* const kAccess[] = {"Text()", "Memo",       "Byte",      "Integer",  "Long Integer",
                               "Single", "Double",     "Date/Time", "Currency", "Counter",
                               "Yes/No", "OLE Object", nullptr};

const char* const kParadox[] = {"Alpha()",
                                "Number",
                                "Money",
                                "Short",
                                "Long Integer",
                                "BCD",
                                "BCD()",
                                "Date",
                                "Time",
                                "Timestamp",
                                "Memo()",
                                "Formatted Memo",
                                "Formatted Memo()",
                                "Graphic",
                                "Graphic()",
                                "OLE",
                                "OLE()",
                                "Logical",
                                "Autoincrement",
                                "Binary",
                                "Binary()",
                                "Bytes()",
                                nullptr};

// Has no slot in kMainLists; dbms_builtin_field_types returns it for Paradox up to version 4, and
// kParadox serves the versions above.
const char* const kParadox4[] = {"Alphanumeric()", "Short Number",   "Number",  "Date",
                                 "Binary",         "Formatted Memo", "Graphic", "OLE",
                                 "Memo",           "Currency",       nullptr};

const char* const kProgress[] = {
    "CHAR()",  "CHARACTER()", "INTEGER", "SMALLINT", "DECIMAL", "DECIMAL()", "DECIMAL(,)", "FLOAT",
    "FLOAT()", "DATE",        "LOGICAL", "REAL",     "NUMERIC", "NUMERIC()", "NUMERIC(,)", nullptr};

const char* const kAs400[] = {"INTEGER",
                              "INT",
                              "SMALLINT",
                              "FLOAT",
                              "FLOAT()",
                              "REAL",
                              "DOUBLE PRECISION",
                              "DECIMAL",
                              "DECIMAL()",
                              "DECIMAL(,)",
                              "DEC",
                              "DEC()",
                              "DEC(,)",
                              "NUMERIC",
                              "NUMERIC()",
                              "NUMERIC(,)",
                              "CHAR",
                              "CHAR()",
                              "CHARACTER",
                              "CHARACTER()",
                              "VARCHAR()",
                              "GRAPHIC",
                              "GRAPHIC()",
                              "VARGRAPHIC()",
                              "DATE",
                              "TIME",
                              "TIMESTAMP",
                              nullptr};

const char* const kTeradata[] = {
    "BYTE",         "BYTE()",     "VARBYTE()", "CHAR",         "CHAR()",           "VARCHAR()",
    "LONG VARCHAR", "DECIMAL",    "DECIMAL()", "DECIMAL(,)",   "BYTEINT",          "SMALLINT",
    "INTEGER",      "FLOAT",      "DATE",      "REAL",         "DOUBLE PRECISION", "NUMERIC",
    "NUMERIC()",    "NUMERIC(,)", "GRAPHIC()", "VARGRAPHIC()", "LONG VARGRAPHIC",  nullptr};

// For Teradata below version 2. It lacks eight names of kTeradata: REAL, DOUBLE PRECISION, the
// three forms of NUMERIC and the three graphic types.
const char* const kTeradata1[] = {"BYTE",      "BYTE()",     "VARBYTE()",    "CHAR",
                                  "CHAR()",    "VARCHAR()",  "LONG VARCHAR", "DECIMAL",
                                  "DECIMAL()", "DECIMAL(,)", "BYTEINT",      "SMALLINT",
                                  "INTEGER",   "FLOAT",      "DATE",         nullptr};

const char* const kRedBrick[] = {
    "CHAR",    "CHAR()",    "DATE",       "TIME",    "TIME()",    "TIMESTAMP",  "TIMESTAMP()",
    "INTEGER", "SMALLINT",  "TINYINT",    "DECIMAL", "DECIMAL()", "DECIMAL(,)", "DOUBLE PRECISION",
    "NUMERIC", "NUMERIC()", "NUMERIC(,)", "REAL",    "FLOAT",     nullptr};

const char* const kDb2Cs[] = {"INTEGER", "SMALLINT", "DOUBLE",    "DECIMAL(,)",   "NUMERIC(,)",
                              "CHAR",    "CHAR()",   "VARCHAR()", "LONG VARCHAR", "BLOB()",
                              "CLOB()",  "DBCLOB()", "GRAPHIC()", "VARGRAPHIC()", "LONG VARGRAPHIC",
                              "DATE",    "TIME",     "TIMESTAMP", nullptr};

// In "COMPUTED BY ()" the parentheses wait for an expression, not a length. They stand at 12 and
// 13, so picking the name puts the caret between them.
const char* const kInterBase[] = {"BLOB",       "CHAR()",    "COMPUTED BY ()", "DATE",
                                  "DECIMAL",    "DECIMAL()", "DECIMAL(,)",     "DOUBLE PRECISION",
                                  "FLOAT",      "INTEGER",   "NUMERIC",        "NUMERIC()",
                                  "NUMERIC(,)", "SMALLINT",  "VARCHAR()",      nullptr};

// Belongs to a repository kind, not to a DBMS, and so has no slot in kMainLists.
const char* const kRepository[] = {"CHAR()",   "DATE",   "IMAGE",    "INTEGER",   "INTEGER()",
                                   "MONEY(,)", "NUMBER", "NUMBER()", "NUMBER(,)", "PHOTOGRAPH",
                                   "SOUND",    "TEXT",   "TIME",     "TIMESTAMP", "VARCHAR2()",
                                   "VIDEO",    nullptr};

// The lists in id order from 170.
const char* const* const kMainLists[kDbmsCount] = {
    kDb2,        kSmartstar, kSqlServer, kSybase, kOracle,   kIngres,   kSqlBase, kDbase4,
    kNetWareSql, kInformix,  kDbase3,    kDbase4, kDbase3,   kRdb,      kAdabas,  kWatcom,
    kAccess,     kParadox,   kProgress,  kAs400,  kTeradata, kRedBrick, kDb2Cs,   kInterBase};

// A working copy of kMainLists, null until first use, which DbmsBuiltinTypeLists hands out.
const char* const* g_lists[kDbmsCount] = {};
// Has to change together with g_lists, as it is the only sign that the entries are there.
bool g_lists_filled = false;
// Set while the selection of a datatype combo waits for its edit field to follow.
bool g_selection_pending = false;

// Returns the lists and both flags to their state at program start. If the filled flag stayed set,
// DbmsBuiltinTypeLists would hand out null entries instead of filling them again.
void reset_lists() {
  for (auto& list : g_lists) list = nullptr;
  g_lists_filled = false;
  g_selection_pending = false;
}
const KvoResetRegistrar kReset(&reset_lists);

}  // namespace

// The result is the shared array itself, indexed by DBMS id minus kDbmsFirst. A pointer kept
// across a reset sees null entries until the lists are filled again.
const char* const* const* DbmsBuiltinTypeLists(void) {
  if (!g_lists_filled) dbms_builtin_type_lists_init();
  return g_lists;
}

// Copies without looking at the flag, so a repeated call just writes the same pointers again.
void dbms_builtin_type_lists_init(void) {
  for (int i = 0; i < kDbmsCount; ++i) g_lists[i] = kMainLists[i];
  g_lists_filled = true;
}

// The version-bound lists are tried before the main table, which holds one list per DBMS id. The
// result is static data that the caller must not free; it is null for an invalid id.
const char* const* dbms_builtin_field_types(DbmsId dbms, int32_t version) {
  // Tested before the id, so a window with this repository kind gets the repository's types even
  // when dbms is not valid.
  if (dbms_repository_kind(dbms_current_window()) == 51) return kRepository;
  // Guards the subscript in the last line, which an id outside the range would carry past the
  // table.
  if (!dbms_id_is_valid(dbms)) return nullptr;
  if (dbms == DBMS_SQLSERVER && version > 4) return kSqlServer6;
  // Sybase 4 gets kSqlServer here, while Sybase 5 falls through to its own slot, kSybase.
  if (dbms == DBMS_SYBASE && version <= 4) return kSqlServer;
  if (dbms == DBMS_INGRES && version >= 1) return kOpenIngres;
  if (dbms == DBMS_PARADOX && version <= 4) return kParadox4;
  if (dbms == DBMS_TERADATA && version < 2) return kTeradata1;
  // With a first id of 170, id 174 takes slot 4, which is kOracle.
  return DbmsBuiltinTypeLists()[dbms - kDbmsFirst];
}

// Returns 1 when it has dealt with a selection in the given control, and 0 for other commands or
// when it has posted the message for another pass. command and control_window are the two
// parameters of WM_COMMAND.
int kvoHandleBuiltinDtype(HWND dialog, int control, WPARAM command, HWND control_window) {
  if (LOWORD(command) != static_cast<WORD>(control) || HIWORD(command) != CBN_SELCHANGE) return 0;
  // A pass that does the work leaves the flag set, so the next selection is posted back and the
  // flag dropped. The posted copy then finds it clear, does the work and sets it again.
  if (g_selection_pending) {
    // Windows sends CBN_SELCHANGE before the combo's edit field takes the new text. A posted
    // message is handled later, when GetWindowText can read the name just picked.
    PostMessage(dialog, WM_COMMAND, command, reinterpret_cast<LPARAM>(control_window));
    g_selection_pending = false;
    return 0;
  }
  // Select the length or precision between the parentheses, ready to be typed over.
  char text[256];
  // A longer text is cut to 255 characters and a NUL. A length of 0, from an empty field or a
  // failed read, skips the search.
  int len = GetWindowText(control_window, text, static_cast<int>(sizeof text));
  const char* open = len > 0 ? std::strchr(text, '(') : nullptr;
  // The search starts at the opening parenthesis, so a closing one before it is ignored and the
  // end cannot fall before the start.
  const char* close = open ? std::strchr(open, ')') : nullptr;
  if (open && close) {
    // Positions count from 0 and the end is excluded. "CHAR()" has its parentheses at 4 and 5,
    // giving 5 to 5, a bare caret; "DECIMAL(,)" has them at 7 and 9, giving 8 to 9, which selects
    // the comma.
    auto start = static_cast<WORD>(open - text + 1);
    auto end = static_cast<WORD>(close - text);
    // CB_SETEDITSEL takes both positions in one parameter, the start in the low word and the end
    // in the high word.
    SendMessage(control_window, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
  }
  g_selection_pending = true;
  return 1;
}

// The version is read from the current window even when dbms is given, so a version-bound list for
// another DBMS is chosen by the window's version number.
int kvoInitBuiltinDtype(HWND dialog, int control, DbmsId dbms, intptr_t extra) {
  HWND current = dbms_current_window();
  // -1 asks for the current window's DBMS and is replaced first, since the list is looked up by a
  // real id.
  if (dbms == -1) dbms = KelvoGetDBMS(current);
  const char* const* names = dbms_builtin_field_types(dbms, KelvoGetDBMSVersion(current));
  // For an invalid id names is null, and it is passed on as it is.
  return dbms_set_builtin_ftypes(dialog, control, names, extra);
}
