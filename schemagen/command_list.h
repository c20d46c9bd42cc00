// The typed command list every DDL writer appends to: one command per statement or script
// fragment, with its statement kind and, for a few targets, a second value the executor
// needs. A list is consumed whole: flushed into a script file, joined into one text for a
// preview, handed to a caller, or executed statement by statement.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

// Statement kinds (codes 16, 21, 22 and 49 are never written).
enum SchemaCommandType : uint32_t {
  SCT_SEPARATOR = 0,  // a line break; logged, never executed
  SCT_DROP_TABLE = 1,
  SCT_CREATE_TABLE = 2,
  SCT_COMMENT_TABLE = 3,
  SCT_COMMENT_COLUMN = 4,
  SCT_CREATE_INDEX = 5,
  SCT_REPOSITORY_OBJECT = 6,
  SCT_COLUMN_INTEGRITY = 7,
  SCT_TABLE_INTEGRITY = 8,
  SCT_BINDING = 9,
  SCT_PRIMARY_KEY = 10,
  SCT_FOREIGN_KEY = 11,
  SCT_CREATE_RULE = 12,
  SCT_CREATE_DEFAULT = 13,
  SCT_USER_DATATYPE = 14,
  SCT_TRIGGER = 15,
  SCT_ACCESS_HEADER_17 = 17,
  SCT_REPOSITORY_START = 18,
  SCT_ACCESS_HEADER_19 = 19,
  SCT_ACCESS_HEADER_20 = 20,
  SCT_CREATE_PROCEDURE = 23,
  SCT_DROP_PROCEDURE = 24,
  SCT_CREATE_TABLESPACE = 25,
  SCT_CREATE_STOGROUP = 26,
  SCT_CREATE_ROLLBACK_SEGMENT = 27,
  SCT_CREATE_DATABASE = 28,
  SCT_SCHEMA_PRE_SCRIPT = 29,
  SCT_SCHEMA_POST_SCRIPT = 30,
  SCT_OBJECT_PRE_SCRIPT = 31,
  SCT_OBJECT_POST_SCRIPT = 32,
  SCT_CONNECTION_SETTING = 33,
  SCT_COMMENT_UDD = 34,
  SCT_PROGRESS_TABLE = 35,
  SCT_PROGRESS_FIELDS = 36,
  SCT_PROGRESS_TRIGGER_FILE = 37,
  SCT_PROGRESS_PROCEDURE_FILE = 38,
  SCT_PROGRESS_INDEXES = 39,
  SCT_AS400_LABEL_COLUMN = 40,
  SCT_PROGRESS_TRIGGERS = 41,
  SCT_COMMENT_PHYSICAL = 42,
  SCT_COMMENT_FK = 43,
  SCT_SCRIPT_STATEMENT = 44,
  SCT_SCRIPT_INSERT = 45,
  SCT_SCRIPT_AFTER_INSERT = 46,
  SCT_SCRIPT_THIRD = 47,
  SCT_SCRIPT_REMARK = 48,  // logged, never executed
  SCT_AS400_LABEL_TABLE = 50,
  SCT_SYNONYM = 51,
  SCT_CREATE_SEGMENT = 52,
  SCT_PB_FORMAT = 53,
  SCT_CREATE_VIEW = 54,
  SCT_DROP_VIEW = 55,
  SCT_COMMENT_VIEW = 56,
  SCT_COMMENT_INDEX = 57,
  SCT_DROP_INDEX = 58,
};

// One command; all fields zero when allocated. The text and a heap-string payload are
// owned by the command; a table-handle payload is the model's.
struct SchemaCommand {
  hstring text;
  uint32_t type;
  intptr_t payload;
  uint32_t payload_value;
};

// The ordered list: the handle-list count and cells (each command a separately allocated
// cell, so a command pointer stays valid while the list grows) and the DBMS it is for.
struct SchemaCommands : HandleList {
  DbmsId dbms;
};

// A script file being written: the text goes to a temporary file beside the target, which
// replaces the target only when every byte was written and the file closed cleanly.
struct SchemaScriptFile;
struct SchemaText;

// Empties the list (existing cells are not freed) and stores the DBMS.
void SchemaCommandsInit(SchemaCommands* list, DbmsId dbms);
// Appends a zeroed command; null when out of memory.
SchemaCommand* SchemaCommandAlloc(SchemaCommands* list);
// Appends a command of the type owning text (which may be null: every consumer skips it).
// When no command can be made the text is freed and the result is null.
SchemaCommand* SchemaCommandsAdd(SchemaCommands* list, uint32_t type, hstring text);
// Appends a type-0 separator: one line break.
SchemaCommand* SchemaCommandsAddSeparator(SchemaCommands* list);

void SchemaCommandSetType(SchemaCommand* command, uint32_t type);
uint32_t SchemaCommandGetType(const SchemaCommand* command);
// Stores the pointer; the old text is not freed.
void SchemaCommandSetText(SchemaCommand* command, hstring text);
hstring SchemaCommandGetText(const SchemaCommand* command);
void SchemaCommandSetPayload(SchemaCommand* command, intptr_t payload, uint32_t value);
intptr_t SchemaCommandGetPayload(const SchemaCommand* command);
uint32_t SchemaCommandGetPayloadValue(const SchemaCommand* command);
// Appends text to the payload string (freeing text when take is set), or, without one,
// stores text itself (take) or a copy; then stores the value.
void SchemaCommandAppendPayload(SchemaCommand* command, hstring text, int take, uint32_t value);
// The same on the statement text.
void SchemaCommandAppendText(SchemaCommand* command, hstring text, int take);

// Moves every command of source to the end of target; source ends empty.
void SchemaCommandsAppendList(SchemaCommands* target, SchemaCommands* source);

// Joins the texts in order into a new heap string (null for an empty list), or, with a
// file, writes each text into it and returns null. With free set every text is freed and
// the cells released. When the joined text cannot be allocated, message 128 is shown.
hstring SchemaCommands2String(SchemaCommands* list, int free, SchemaScriptFile* file);
// The head (length bytes) followed by the texts of the list, joined as SchemaCommands2String
// joins them (null when there is no text at all; message 128 when it cannot be allocated).
// The list is left as it is.
hstring SchemaCommandsJoinAfter(const char* head, size_t length, const SchemaCommands* list);
// Takes a run's joined text out of its builder: null when nothing was written, and null
// after message 128 (the text freed) when a piece of it could not be allocated.
hstring SchemaCommandsJoinedText(SchemaText* joined);
// Asks for a file name with the save-as dialog and writes every text into it; 0 when the
// user cancels or the file cannot be written (message 47 then named it).
int SchemaCommandsToFile(SchemaCommands* list, HWND window, const char* pattern, const char* title,
                         int filter_id);
// Writes every text into the file at path (the texts stay); 1 on success. On any failure
// message 47 names the path, the result is 0 and a file already there is kept unchanged.
int SchemaCommandsWriteFile(SchemaCommands* list, const char* path);

// Hands every text in order to the builder, or (without one) to the script file, and
// releases each command as it goes: its text, the payload SchemaCommandsDelete would free,
// its cell. The list ends empty but keeps its cell array for the commands that follow (so
// that a list emptied after every table does not grow its array anew each time);
// SchemaCommandsDelete frees the array. With neither builder nor file the texts are only
// freed.
void SchemaCommandsDrain(SchemaCommands* list, SchemaText* into, SchemaScriptFile* file);

// Frees every text, and the payloads that are heap strings: all of them under the current
// diagram's repository kind 51 and for Access, the file names of Progress types 37 and 38,
// and the index texts (type 5) of the xBase DBMSs; table-handle payloads stay. Then
// releases the cells.
void SchemaCommandsDelete(SchemaCommands* list);

// Where the remarks met by SchemaCommandsNextStatement go (the status log of a run).
struct SchemaStatusLog {
  void (*append)(SchemaStatusLog* log, const char* text);
};
// From *index on, the text of the next command that has a text and whose type is neither 0
// nor 48; *index is left behind it and *command_out names it. Remarks (type 48) met on the
// way go to the log when one is given. Null at the end of the list.
hstring SchemaCommandsNextStatement(SchemaCommands* list, int* index, SchemaCommand** command_out,
                                    SchemaStatusLog* log);

struct ServerRecord;
// Runs one command on the connection, taking text over: a repository command (repository
// kind 51 with a payload) through the repository writer, an Access command with a payload
// (repository kinds other than 51 and 53) through the Access writer, every other text as a
// statement, in one batch for SQL Server and SYBASE. The executor's success value (1).
int16_t SchemaCommandExecute(SchemaCommand* command, ServerRecord* connection, hstring text,
                             DbmsId dbms);

// 0 for no command and for a TERADATA CREATE PROCEDURE, which runs as one statement.
int SchemaCommandIsSplittable(const SchemaCommand* command, DbmsId dbms);
// 0 when the DBMS is TERADATA and the list holds such a command.
int SchemaCommandsAllSplittable(const SchemaCommands* list, DbmsId dbms);
// 1 when text begins with "DROP", white space or control characters and "TABLE" (any
// case); SchemaTextIsInsert when it begins with "INSERT". Always 0 for Access.
int SchemaTextIsDropTable(const char* text, DbmsId dbms);
int SchemaTextIsInsert(const char* text, DbmsId dbms);

// The script file: opens a temporary file beside path; null (after message 47 with the
// path) when it cannot be created.
SchemaScriptFile* SchemaScriptFileOpen(const char* path);
// Writes text with carriage returns dropped and each line feed as CR LF; the text is
// gathered and handed to the file in large pieces (the rest at the close). False once any
// write of the file failed (later writes are not tried).
bool SchemaScriptFileWrite(SchemaScriptFile* file, const char* text);
// Marks the file as failed, as a failed write would: its close then reports it.
void SchemaScriptFileFail(SchemaScriptFile* file);
// Closes the file and puts it in place of the target; 1 on success. After a failed write,
// close or rename, message 47 names the path, the temporary file is removed, the target
// is left as it was and the result is 0. Frees the record.
int SchemaScriptFileClose(SchemaScriptFile* file);
