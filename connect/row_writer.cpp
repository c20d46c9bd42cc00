// The row writer: the statement strings of a connection, statement parameters declared
// once per table and filled once per row, values as bound parameters on the kinds that
// bind and as literal SQL text on the kinds that cannot, and the whole-table operations.
#include <cstdio>
#include <cstring>

#include "connect/odbc/odbc_driver.h"
#include "connect/pending_drivers.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "schemagen/options.h"

namespace {

int kind_of(const ServerRecord* c) { return serverGetConnectKind(c); }
bool is_string_type(uint16_t type) { return type == UDS_STRING || type == UDS_STRING_REF; }
bool database_kind(int kind) { return kind >= 9 && kind <= 27; }
bool xbase_kind(int kind) { return kind >= 1 && kind <= 4; }
// These kinds get no bound values: each row becomes a full SQL statement in pendingRow, written
// piece by piece by the serverSetParam functions.
bool literal_kind(int kind) {
  return kind == kKindDbLib || kind == kKindCtLib || kind == kKindAccess;
}

// Appends "'", the text with every "'" doubled, and "'".
hstring append_quoted(hstring h, const char* text) {
  h = kvostr_append_char(h, '\'');
  for (const char* p = text; *p; ++p) {
    // O'Brien becomes 'O''Brien', so a quote inside the value does not end the literal.
    if (*p == '\'') h = kvostr_append_char(h, '\'');
    h = kvostr_append_char(h, *p);
  }
  return kvostr_append_char(h, '\'');
}

// Closes the row after the last declared parameter: with entryCount 3, positions 1 and 2 are
// followed by "," and position 3 by ")". All parameters must therefore be declared before the
// first value is added.
void end_value(ServerRecord* c, int position) {
  c->pendingRow = kvostr_append(c->pendingRow, position >= c->entryCount ? ")" : ",");
}

// The first value of a row copies the command, which on these kinds ends in "VALUES(" because no
// markers were added. The command itself stays unchanged for the next row.
void start_literal_row(ServerRecord* c) {
  if (!c->pendingRow) serverStartPendingRow(c);
}

const char* separator(const ServerRecord* c) {
  return c->dbms == DBMS_RDB && SchemaGenSlotGet(SGO_RDB_ONE_LINE) ? " " : "\n";
}

// Builds the statement in the connection's own strings, so a command prepared there before is
// lost, and both strings are empty afterwards. The filter must be a complete clause, since no
// WHERE is added; a null filter deletes every row.
int delete_from(ServerRecord* c, const char* table, const char* filter) {
  serverSetCommand(c, "DELETE FROM ");
  serverAppendToStatement(c, table);
  if (filter) {
    serverAppendToStatement(c, separator(c));
    serverAppendToStatement(c, filter);
  }
  bool drain = c->dbms == DBMS_SQLSERVER || c->dbms == DBMS_SYBASE;
  int ok = serverExecCurrentCommand(c, drain);
  serverFreeCommands(c);
  return ok ? 0 : 2;
}

int set_param_text(ServerRecord* c, const char* text, int position);

// Adds one text value by the way the kind writes rows. The file kinds get a quoted literal and a
// comma; database kinds take the next parameter position, and there the value is copied into the
// slot's buffer or bound from the caller's text, or written as a literal. Null text counts as
// empty.
int add_string(ServerRecord* c, const char* text, int quote, bool long_text) {
  if (!c) return 2;
  if (!text) text = "";
  int kind = kind_of(c);
  if (kind == kKindTextTables) return pending_driver_call(c);
  if (xbase_kind(kind)) {
    // Text values of the file kinds are always literals between quotes, so that a value
    // can never end the statement or add to it.
    (void)quote;
    serverAppendToStatement(c, nullptr);
    // Goes to the row if one has been started and otherwise to the command, the same choice
    // serverAppendToStatement makes.
    hstring* target = c->pendingRow ? &c->pendingRow : &c->command;
    *target = append_quoted(*target, text);
    *target = kvostr_append(*target, ",");
    return 0;
  }
  if (!database_kind(kind)) return 2;
  // Positions count from 1 and follow the order of the calls, so values must be added in the order
  // their parameters were declared.
  int position = ++c->paramCounter;
  ServerEntry* e = serverGetEntry(c, position);
  bool null = !*text && serverEmptyIsNull(c);
  if (e && e->data && (is_string_type(e->type) || e->type == UDS_TEXT || e->type == UDS_TEXT_REF)) {
    size_t n = std::strlen(text);
    // Longer text is cut to leave room for the terminator: with bufferSize 11, a text of 14
    // characters keeps 10 and the null goes to index 10.
    if (e->bufferSize && n >= e->bufferSize) n = e->bufferSize - 1;
    std::memcpy(e->data, text, n);
    static_cast<char*>(e->data)[n] = 0;
    e->length = null ? serverNullIndicator(c) : static_cast<intptr_t>(n);
  } else {
    auto length = static_cast<intptr_t>(std::strlen(text));
    // Two lengths are in use: for "abc" the slot's length is 3, while the bind call gets 4, with
    // the terminator. For a null the slot holds the null indicator and the call gets 0.
    intptr_t passed = length + 1;
    if (null) length = passed = serverNullIndicator(c);
    if (null) passed = 0;
    intptr_t* indicator = e ? &e->length : nullptr;
    if (e) e->length = length;
    int rc = long_text ? serverBindParamText(c, text, passed, position, indicator)
                       : serverBindParamString(c, text, passed, position, indicator);
    if (rc != 0) return rc;
  }
  // On literal kinds the bind call above did nothing and this call writes the value; on kinds that
  // bind it is the reverse, so one path serves both.
  return long_text ? serverSetParamText(c, text, position)
                   : serverSetParamString(c, text, position);
}

int set_param_text(ServerRecord* c, const char* text, int position) {
  if (!c || !literal_kind(kind_of(c))) return 0;  // bound kinds: the value is bound already
  start_literal_row(c);
  // The word is written without quotes, as SQL would take 'Null' for a four-letter string.
  if (!*text && serverEmptyIsNull(c))
    c->pendingRow = kvostr_append(c->pendingRow, "Null");
  else
    c->pendingRow = append_quoted(c->pendingRow, text);
  end_value(c, position);
  return 0;
}

}  // namespace

// The old strings are freed before the new text is copied, so text must not point into the current
// command or pending row. Null or empty text leaves the command null.
void serverSetCommand(ServerRecord* c, const char* text) {
  if (!c) return;
  serverFreeCommands(c);
  if (text && *text) c->command = kvostr_dup(text);
}
void serverSetPendingRow(ServerRecord* c, const char* text) {
  if (c) kvostr_set_copy(&c->pendingRow, text);
}
// Without a command the pending row is left as it was.
void serverStartPendingRow(ServerRecord* c) {
  if (c && c->command) kvostr_set_copy(&c->pendingRow, c->command);
}
// Once a row has been started, text is added to the row only, so the command it was copied from
// can be used again. Null text changes nothing.
void serverAppendToStatement(ServerRecord* c, const char* text) {
  if (!c || !text) return;
  if (c->pendingRow)
    c->pendingRow = kvostr_append(c->pendingRow, text);
  else
    c->command = c->command ? kvostr_append(c->command, text) : kvostr_dup(text);
}
// Unlike start_literal_row, this does not copy the command: with no pending row, the row begins
// with text alone.
void serverAppendToPendingRow(ServerRecord* c, const char* text) {
  if (!c || !text) return;
  c->pendingRow = c->pendingRow ? kvostr_append(c->pendingRow, text) : kvostr_dup(text);
}
// The row wins over the command. The pointer still belongs to the connection and holds only until
// either string is next changed or freed.
const char* serverGetCurrentStatement(const ServerRecord* c) {
  return c ? (c->pendingRow ? c->pendingRow : c->command) : nullptr;
}
const char* serverGetCommand(const ServerRecord* c) { return c ? c->command : nullptr; }
const char* serverGetPendingRow(const ServerRecord* c) { return c ? c->pendingRow : nullptr; }
void serverClearPendingRow(ServerRecord* c) {
  if (!c) return;
  mem_free(c->pendingRow);
  c->pendingRow = nullptr;
}
void serverFreeCommands(ServerRecord* c) {
  if (!c) return;
  mem_free(c->command);
  c->command = nullptr;
  serverClearPendingRow(c);
}

// False for kinds 9, 10 and Access, the same three as literal_kind; kinds below 9 answer true.
bool serverCanBindParams(const ServerRecord* c) {
  int kind = kind_of(c);
  return (kind < 9 || kind >= 11) && kind != kKindAccess;
}
bool serverEmptyIsNull(const ServerRecord* c) {
  int kind = kind_of(c);
  return (kind == kKindOracle && c->dbmsVersion == 6) || kind == kKindAccessOdbc ||
         kind == kKindAccess;
}
// Gives the value stored as the length of a null parameter. Outside the Access ODBC kind it is 0,
// the length of an empty string.
intptr_t serverNullIndicator(const ServerRecord* c) {
  return kind_of(c) == kKindAccessOdbc ? OdbcNullDataLength() : 0;
}

// Takes the next free slot and returns its position counted from 1, or 0 on failure: with 3 slots
// in use the new one is index 3, position 4. The array is never enlarged here, so entryCapacity is
// a hard limit. No buffers are allocated for strings or texts.
int serverDeclareEntry(ServerRecord* c, uint16_t type, uint32_t length) {
  if (!c || !c->entries || c->entryCount >= c->entryCapacity) return 0;
  int position = c->entryCount + 1;
  if (serverInitEntry(&c->entries[position - 1], type, length, 0, 0) != 0) return 0;
  c->entryCount = position;
  return position;
}

// Integers are bound once, here, to the slot's own storage; for each row serverAddLongValue then
// only changes the number in it. Strings and texts are bound when their value is added. The
// entries array must not move while such a binding is in use.
int serverDeclareParam(ServerRecord* c, uint16_t type, uint32_t length) {
  int position = serverDeclareEntry(c, type, length);
  if (!position) return 0;
  ServerEntry* e = &c->entries[position - 1];
  if (e->data && (type == UDS_INT || type == UDS_LONG) &&
      serverBindParamLong(c, e->data, position, &e->length) != 0) {
    // The slot is given back by lowering the count; an integer slot holds no memory, so there is
    // nothing to release.
    --c->entryCount;
    return 0;
  }
  return position;
}

ServerEntry* serverGetEntry(ServerRecord* c, int position) {
  if (!c || !c->entries) return nullptr;
  // 0 stands for the parameter that the next value will fill: after two values paramCounter is 2
  // and the slot is the one at position 3.
  if (position == 0) position = c->paramCounter + 1;
  if (position < 1 || position > c->entryCount) return nullptr;
  return &c->entries[position - 1];
}

// Empties the slots but keeps the array and its capacity, so that parameters for another table can
// be declared from position 1 again.
void serverReleaseEntries(ServerRecord* c) {
  if (!c || !c->entries) return;
  for (int i = 0; i < c->entryCount; ++i) serverReleaseEntry(&c->entries[i]);
  c->entryCount = 0;
  c->paramCounter = 0;
}

// Hands over memory that must live as long as the next parameter's value. It has to be called
// before that value is added, because adding moves the counter on. The memory is freed by
// serverFlushRow, by a release or by a later call for the same slot; with no such slot it is freed
// at once.
void serverSetEntryOwnedValue(ServerRecord* c, void* value) {
  if (ServerEntry* e = serverGetEntry(c, 0)) {
    mem_free(e->ownedValue);
    e->ownedValue = value;
  } else {
    mem_free(value);
  }
}

// For three parameters the calls build ":1,:2,:3)" on Oracle and SQLBase and "?,?,?)" on the other
// kinds that bind. Literal kinds get nothing, so their command stays open for end_value to
// complete.
void serverAppendParamMarker(ServerRecord* c, int position, int count) {
  int kind = kind_of(c);
  char marker[16] = "";
  if (kind == kKindOracle || kind == kKindSqlBase)
    std::snprintf(marker, sizeof marker, ":%d", position);
  else if (database_kind(kind) && !literal_kind(kind))
    std::snprintf(marker, sizeof marker, "?");
  if (!*marker) return;
  serverAppendToStatement(c, marker);
  serverAppendToStatement(c, position >= count ? ")" : ",");
}

// Leaves a command that ends in markers on kinds that bind, or in "VALUES(" on literal kinds, as
// the base for all rows that follow. Kinds outside the database range return 0 with their strings
// untouched.
int serverPrepareInsert(ServerRecord* c, const char* table, int count) {
  if (!database_kind(kind_of(c))) return 0;
  serverSetCommand(c, "INSERT INTO ");
  serverAppendToStatement(c, table);
  serverAppendToStatement(c, " VALUES(");
  for (int i = 1; i <= count; ++i) serverAppendParamMarker(c, i, count);
  return serverPrepareCurrentCommand(c);
}

void serverResetRow(ServerRecord* c) {
  int kind = kind_of(c);
  // These kinds keep their pending row, as their values are collected there or handled by the
  // text-table library.
  if (kind >= 1 && kind <= 5) return;
  serverClearPendingRow(c);
}

int serverAddLongValue(ServerRecord* c, int32_t value) {
  if (!c) return 2;
  int kind = kind_of(c);
  if (kind == kKindTextTables) return pending_driver_call(c);
  // Room enough for the longest value, "-2147483648", which takes 12 bytes with its terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  if (xbase_kind(kind)) {
    serverAppendToStatement(c, digits);
    serverAppendToStatement(c, ",");
    return 0;
  }
  if (!database_kind(kind)) return 2;
  int position = ++c->paramCounter;
  // On kinds that bind, storing the number is all that is needed: the driver reads it from this
  // address when the statement runs.
  if (ServerEntry* e = serverGetEntry(c, position)) e->inlineValue = value;
  return serverSetParamLong(c, value, position);
}

int serverSetParamLong(ServerRecord* c, int32_t value, int position) {
  if (!c || !literal_kind(kind_of(c))) return 0;  // bound kinds: the slot holds the value
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  start_literal_row(c);
  c->pendingRow = kvostr_append(c->pendingRow, digits);
  end_value(c, position);
  return 0;
}

// Null is passed on as empty text, which the kinds that treat empty as null then write as Null.
int serverSetParamString(ServerRecord* c, const char* text, int position) {
  return set_param_text(c, text ? text : "", position);
}
int serverSetParamText(ServerRecord* c, const char* text, int position) {
  return set_param_text(c, text ? text : "", position);
}

// The last two arguments are not used here; apart from text tables, this is the same as adding a
// plain string.
int serverAddStringOrNull(ServerRecord* c, const char* text, int quote, intptr_t, intptr_t) {
  if (kind_of(c) == kKindTextTables) return pending_driver_call(c);
  return serverAddStringValue(c, text, quote);
}
int serverAddTextOrNull(ServerRecord* c, const char* text, int quote, intptr_t, intptr_t) {
  if (kind_of(c) == kKindTextTables) return pending_driver_call(c);
  return serverAddTextValue(c, text, quote);
}
int serverTextTableControl(ServerRecord* c, intptr_t) {
  return kind_of(c) == kKindTextTables ? pending_driver_call(c) : 0;
}

int serverAddStringValue(ServerRecord* c, const char* text, int quote) {
  return add_string(c, text, quote, false);
}
int serverAddTextValue(ServerRecord* c, const char* text, int quote) {
  return add_string(c, text, quote, true);
}

// Runs the row and clears it, so the next literal value starts again from the command. The slots'
// owned values are freed whether or not the row was written.
int serverFlushRow(ServerRecord* c) {
  if (!c) return 2;
  int kind = kind_of(c);
  int rc;
  if (kind == kKindTextTables) {
    rc = pending_driver_call(c);
  } else {
    bool drain = c->dbms == DBMS_SQLSERVER || c->dbms == DBMS_SYBASE;
    rc = serverExecPendingRow(c, drain) ? 0 : 2;
    serverClearPendingRow(c);
  }
  // Must come after the execution, since bound parameters may still point into these values until
  // then.
  for (int i = 0; i < c->entryCount; ++i) {
    mem_free(c->entries[i].ownedValue);
    c->entries[i].ownedValue = nullptr;
  }
  return rc;
}

// Answering 0 for the literal kinds lets add_string go on to write the value as text; an error
// here would stop it before that.
int serverBindParamString(ServerRecord* c, const char* text, intptr_t length, int position,
                          intptr_t* indicator) {
  int kind = kind_of(c);
  if (kind == kKindTextTables || literal_kind(kind)) return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamString(c, text, length, position, indicator);
}
int serverBindParamText(ServerRecord* c, const char* text, intptr_t length, int position,
                        intptr_t* indicator) {
  int kind = kind_of(c);
  if (kind == kKindTextTables || literal_kind(kind)) return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamText(c, text, length, position, indicator);
}
int serverBindParamLong(ServerRecord* c, void* value, int position, intptr_t* indicator) {
  int kind = kind_of(c);
  if (kind == kKindTextTables || literal_kind(kind)) return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamLong(c, value, position, indicator);
}
// The kinds passed over differ from those for long values: SQLBase is among them and Access is
// not, so Access goes on to pending_driver_call.
int serverBindParamShort(ServerRecord* c, void* value, int position, intptr_t* indicator) {
  int kind = kind_of(c);
  if (kind == kKindTextTables || kind == kKindDbLib || kind == kKindCtLib || kind == kKindSqlBase)
    return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamShort(c, value, position, indicator);
}
int serverBindParamTinyint(ServerRecord* c, void* value, int position, intptr_t* indicator) {
  int kind = kind_of(c);
  if (kind == kKindTextTables || kind == kKindDbLib || kind == kKindCtLib || kind == kKindSqlBase)
    return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamTinyint(c, value, position, indicator);
}
// value must point to a struct tm, which the ODBC layer receives through the cast. No kind is
// passed over here: all but the ODBC kinds go to pending_driver_call.
int serverBindParamTimestamp(ServerRecord* c, const void* value, int position,
                             intptr_t* indicator) {
  int kind = kind_of(c);
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  return OdbcBindParamTimestamp(c, static_cast<const struct tm*>(value), position, indicator);
}

int serverSelectTable(ServerRecord* c, const char* table) {
  if (kind_of(c) == kKindTextTables) return pending_driver_call(c);
  hstring text = kvostr_append(kvostr_dup("SELECT * FROM "), table);
  int rc = serverParse(c, text);
  mem_free(text);
  return rc;
}

int serverSelectTableFiltered(ServerRecord* c, const char* table, const char* filter) {
  // Without a filter, or on a kind outside the database range, the whole table is selected.
  if (!database_kind(kind_of(c)) || !filter) return serverSelectTable(c, table);
  hstring text = kvostr_append(kvostr_dup("SELECT * FROM "), table);
  text = kvostr_append(text, separator(c));
  // The filter is added as it stands after a separator, so it must bring its own keyword, such as
  // WHERE or ORDER BY.
  text = kvostr_append(text, filter);
  int rc = serverParse(c, text);
  mem_free(text);
  return rc;
}

int serverDeleteAllRows(ServerRecord* c, const char* table) {
  if (!c) return 2;
  if (kind_of(c) == kKindTextTables) return pending_driver_call(c);
  return delete_from(c, table, nullptr);
}

int serverDeleteRows(ServerRecord* c, const char* table, const char* filter) {
  if (!c) return 2;
  if (!database_kind(kind_of(c))) return serverDeleteAllRows(c, table);
  return delete_from(c, table, filter);
}

// Ends a read begun by serverSelectTable or serverSelectTableFiltered; text tables have no result
// set of the server layer to close, so their own library is called.
int serverCloseTableRead(ServerRecord* c) {
  return kind_of(c) == kKindTextTables ? pending_driver_call(c) : serverCloseResults(c);
}
